#ifndef ZIMAGE_P_H
#define ZIMAGE_P_H

#include "corelib/thread/zatomic.h"
#include "corelib/tools/zmap.h"
#include "gui/image/zimage.h"

#include <climits>

class ZImageWriter;

// A table of line pointers is built over an image's lines, so its height must keep that
// table's byte size within int.
constexpr int ZIMAGE_MAX_HEIGHT = INT_MAX / int(sizeof(void *));

// Logical resolution of a new image until the font subsystem supplies its own.
constexpr int ZIMAGE_DEFAULT_DPI = 96;

// The shared record behind ZImage.
struct Z_GUI_EXPORT ZImageData
{
    ZImageData();
    ZImageData(const ZImageData &other) = default;
    ZImageData &operator=(const ZImageData &other) = default;
    ~ZImageData();

    static ZImageData *create(const ZSize &size, ZImage::Format format, int colorCount = 0);
    static ZImageData *create(uchar *data, int width, int height, int bytesPerLine,
                              ZImage::Format format, bool readOnly,
                              void (*cleanupFunction)(void *) = nullptr, void *cleanupInfo = nullptr);

    ZAtomicInt ref;

    int width;
    int height;
    int depth;
    int nbytes;
    double devicePixelRatio;
    ZVector<ZRgb> colortable;
    uchar *data;
    ZImage::Format format;
    int bytes_per_line;
    int serialNumber;
    int detachCount;

    double dpmx;
    double dpmy;
    ZPoint offset;

    uint ownsData : 1;
    uint readOnly : 1;
    uint hasAlphaInColorTable : 1;
    uint cachedAsPixmap : 1;
    uint locked : 1;

    void (*cleanupFunction)(void *);
    void *cleanupInfo;

    ZMap<ZString, ZString> text;

    ZPaintEngine *paintEngine;

    bool checkForAlphaPixels() const;
    bool convertInPlace(ZImage::Format newFormat, Zo::ImageConversionFlags flags);
    bool doImageIO(const ZImage *image, ZImageWriter *writer, int quality) const;
};

// Bits per pixel in the buffer; 0 for values past the last format.
Z_GUI_EXPORT int zo_depthForFormat(ZImage::Format format);

// Line stride and byte count of a new w x h buffer of the given depth, or false when
// either side or the total is out of range (the height limit included).
Z_GUI_EXPORT bool zo_imageSizeFits(int width, int height, int depth, int *bytesPerLine = nullptr);

#endif // ZIMAGE_P_H
