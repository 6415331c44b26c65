#ifndef IMAGEIOFIXTURE_H
#define IMAGEIOFIXTURE_H

// What the image reader and writer tests share: the test plug-ins on the library path,
// a sample image, a sequential device and a temporary folder.
#include "corelib/io/zfile.h"
#include "corelib/io/ziodevice.h"
#include "corelib/io/ztemporarydir.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/text/zstringlist.h"
#include "gui/image/zimage.h"
#include "testimagehandler.h"

#include <gtest/gtest.h>
#include <cstdlib>
#include <string>

namespace ImageIoTest {

inline ZString zs(const char *s) { return ZString::fromLatin1(s); }
inline std::string str(const ZString &s) { return s.toUtf8().constData(); }
inline std::string str(const ZByteArray &b) { return std::string(b.constData(), size_t(b.size())); }
inline ZByteArray cat(ZByteArray a, const ZByteArray &b) { return a.append(b); }

// Set before any loader exists: the loaders scan the library paths when first used.
struct PluginPath
{
    PluginPath() { ZCoreApplication::setLibraryPaths(ZStringList() << zs(ZO_TEST_IMAGE_PLUGIN_DIR)); }
};

// A gradient with distinct pixels, so that a wrong clip or offset shows.
inline ZImage sampleImage(int w = 40, int h = 30)
{
    ZImage image(w, h, ZImage::Format_ARGB32);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.setPixel(x, y, zRgba(x * 6, y * 8, (x + y) * 3, 255 - x));
    return image;
}

inline bool writeFile(const ZString &name, const ZByteArray &data)
{
    ZFile file(name);
    return file.open(ZIODevice::WriteOnly) && file.write(data) == data.size();
}

// A pipe-like device: no seeking, so a probe that consumes data loses it.
class SequentialDevice : public ZIODevice
{
public:
    explicit SequentialDevice(const ZByteArray &data) : data(data) {}
    bool isSequential() const override { return true; }
    zint64 bytesAvailable() const override { return data.size() - offset + ZIODevice::bytesAvailable(); }

protected:
    zint64 readData(char *out, zint64 maxSize) override
    {
        const zint64 n = zMin<zint64>(maxSize, data.size() - offset);
        memcpy(out, data.constData() + offset, size_t(n));
        offset += int(n);
        return n;
    }
    zint64 writeData(const char *, zint64) override { return -1; }

private:
    ZByteArray data;
    int offset = 0;
};

} // namespace ImageIoTest

#endif
