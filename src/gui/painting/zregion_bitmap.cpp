// Regions from one-bit masks: runs of set bits, row by row, appended in band order.

#include "gui/image/zbitmap.h"
#include "gui/painting/zregion.h"
#include "gui/painting/zregion_p.h"

namespace {

ZRegionPrivate *RegionFromBitmap(const ZBitmap &bitmap)
{
    const ZImage image = bitmap.toImage();
    ZRegionPrivate *region = new ZRegionPrivate;
    const bool lsbFirst = image.format() == ZImage::Format_MonoLSB;
    const int w = image.width();

    auto addRun = [region](int x1, int x2, int y) {
        AddRectToRegion(ZRect(ZPoint(x1, y), ZPoint(x2, y)), region, *region);
    };

    for (int y = 0; y < image.height(); ++y) {
        const uchar *line = image.constScanLine(y);
        bool inRun = false;
        int runStart = -1;
        int x = 0;
        while (x < w) {
            const uchar byte = line[x / 8];
            // A whole byte that continues the current state needs no bit walk.
            if (x > w - 8 || byte != (inRun ? 0xff : 0x00)) {
                for (int b = 0; b < 8 && x < w; ++b) {
                    const bool set = lsbFirst ? (byte & (1 << b)) : (byte & (0x80 >> b));
                    if (set && !inRun) {
                        runStart = x;
                        inRun = true;
                    } else if (!set && inRun) {
                        addRun(runStart, x - 1, y);
                        inRun = false;
                    }
                    ++x;
                }
            } else {
                x += 8;
            }
        }
        if (inRun)
            addRun(runStart, x - 1, y);
    }
    return region;
}

} // namespace

ZRegion::ZRegion(const ZBitmap &bitmap)
{
    if (bitmap.isNull()) {
        d = &shared_empty;
        d->refCount.ref();
        return;
    }
    d = new ZRegionData;
    d->refCount.store(1);
    d->store = RegionFromBitmap(bitmap);
}
