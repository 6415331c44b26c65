#ifndef TESTIMAGEHANDLER_H
#define TESTIMAGEHANDLER_H

// The "ZTIMG" format of the tests: magic, an option byte, width and height (16-bit little
// endian), the quality it was written with, ARGB32 words, then the description text.
// The option byte says which reader options the handler claims: 1 ClipRect, 2 ScaledSize,
// 4 ScaledClipRect, 8 Description. Read images carry the plug-in's class name in the
// text "plugin", and "handlerScaled" when the handler applied a scaled size.
#include "corelib/io/ziodevice.h"
#include "corelib/kernel/zvariant.h"
#include "gui/image/zimage.h"
#include "gui/image/zimageiohandler.h"

class TestImageHandler : public ZImageIOHandler
{
public:
    enum { HeaderSize = 11 };

    explicit TestImageHandler(const char *plugin) : plugin(plugin) {}

    // Alpha serves "tst" (read and write) and "tsx" (read only); Beta serves "tst" and
    // writes "png". Both recognise ZTIMG data by content.
    static ZImageIOPlugin::Capabilities capabilities(const char *plugin, ZIODevice *device,
                                                     const ZByteArray &format)
    {
        const bool alpha = ZByteArray(plugin) == "TestImageAlpha";
        ZImageIOPlugin::Capabilities caps;
        if (format == "tst")
            caps = ZImageIOPlugin::CanRead | ZImageIOPlugin::CanWrite;
        else if (format == "tsx" && alpha)
            caps = ZImageIOPlugin::CanRead;
        else if (format == "png" && !alpha)
            caps = ZImageIOPlugin::CanWrite;
        else if (format.isEmpty() && device && hasMagic(device))
            caps = ZImageIOPlugin::CanRead;
        return caps;
    }

    static bool hasMagic(ZIODevice *device) { return device->peek(5) == "ZTIMG"; }

    static ZByteArray encode(const ZImage &source, int options, int quality, const ZByteArray &description)
    {
        const ZImage image = source.convertToFormat(ZImage::Format_ARGB32);
        ZByteArray out("ZTIMG");
        out.append(char(options));
        for (int v : {image.width(), image.height()}) {
            out.append(char(v & 0xff));
            out.append(char(v >> 8));
        }
        out.append(char(quality));
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const ZRgb p = image.pixel(x, y);
                for (int b = 0; b < 4; ++b)
                    out.append(char((p >> (8 * b)) & 0xff));
            }
        }
        out.append(description);
        return out;
    }

    bool canRead() const override
    {
        if (!device() || !hasMagic(device()))
            return false;
        setFormat("tst");
        return true;
    }

    bool read(ZImage *image) override
    {
        const ZByteArray header = device()->read(HeaderSize);
        if (header.size() < HeaderSize || !header.startsWith("ZTIMG"))
            return false;
        const int w = uchar(header[6]) | uchar(header[7]) << 8;
        const int h = uchar(header[8]) | uchar(header[9]) << 8;
        const ZByteArray pixels = device()->read(zint64(w) * h * 4);
        if (pixels.size() != w * h * 4)
            return false;
        ZImage result(w, h, ZImage::Format_ARGB32);
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const uchar *p = reinterpret_cast<const uchar *>(pixels.constData()) + (y * w + x) * 4;
                result.setPixel(x, y, p[0] | p[1] << 8 | p[2] << 16 | ZRgb(p[3]) << 24);
            }
        }
        device()->readAll();
        if (!clipRect.isNull())
            result = result.copy(clipRect);
        if (scaledSize.isValid()) {
            result = result.scaled(scaledSize, Zo::IgnoreAspectRatio, Zo::SmoothTransformation);
            result.setText(ZString::fromLatin1("handlerScaled"), ZString::fromLatin1("1"));
        }
        result.setText(ZString::fromLatin1("plugin"), ZString::fromLatin1(plugin));
        *image = result;
        return true;
    }

    bool write(const ZImage &image) override
    {
        const ZByteArray data = encode(image, 0, quality, description.toLatin1());
        return device()->write(data) == data.size();
    }

    int options() const
    {
        const ZByteArray header = device() ? device()->peek(HeaderSize) : ZByteArray();
        return header.size() == HeaderSize ? uchar(header[5]) : 0;
    }

    bool supportsOption(ImageOption option) const override
    {
        switch (option) {
        case ClipRect: return options() & 1;
        case ScaledSize: return options() & 2;
        case ScaledClipRect: return options() & 4;
        case Description: return (options() & 8) || !device() || device()->isWritable();
        case Size:
        case Quality: return true;
        default: return false;
        }
    }

    ZVariant option(ImageOption option) const override
    {
        if (option == Description) {
            const ZByteArray all = device()->peek(1 << 20);
            if (all.size() < HeaderSize)
                return ZVariant();
            const int w = uchar(all[6]) | uchar(all[7]) << 8;
            const int h = uchar(all[8]) | uchar(all[9]) << 8;
            return ZVariant(ZString::fromLatin1(all.mid(HeaderSize + w * h * 4)));
        }
        return ZVariant();
    }

    void setOption(ImageOption option, const ZVariant &value) override
    {
        if (option == ClipRect)
            clipRect = value.value<ZRect>();
        else if (option == ScaledSize)
            scaledSize = value.value<ZSize>();
        else if (option == Quality)
            quality = value.toInt();
        else if (option == Description)
            description = value.toString();
    }

private:
    const char *plugin;
    ZRect clipRect;
    ZSize scaledSize;
    int quality = -100;
    ZString description;
};

#endif
