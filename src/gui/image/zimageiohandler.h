#ifndef ZIMAGEIOHANDLER_H
#define ZIMAGEIOHANDLER_H

// The base of every image format handler, and of the root object of an image-format
// plug-in. Reader and writer drive handlers only through these operations.
#include "gui/kernel/zguiglobal.h"
#include "corelib/global/zflags.h"
#include "corelib/kernel/zobject.h"
#include "corelib/text/zbytearray.h"
#include "corelib/tools/zrect.h"

class ZImage;
class ZIODevice;
class ZVariant;
class ZImageIOHandlerPrivate;

class Z_GUI_EXPORT ZImageIOHandler
{
    Z_DECLARE_PRIVATE(ZImageIOHandler)

public:
    // The numbers are exchanged between reader, writer and handlers; 10 and 11 stay free.
    enum ImageOption {
        Size = 0,
        ClipRect = 1,
        Description = 2,
        ScaledClipRect = 3,
        ScaledSize = 4,
        Compression = 5,
        Gamma = 6,
        Quality = 7,
        Name = 8,
        SubType = 9,
        Animation = 12,
        BackgroundColor = 13,
        ImageFormat = 14
    };

    ZImageIOHandler();
    virtual ~ZImageIOHandler();

    // The device is neither opened, closed nor deleted by the handler.
    void setDevice(ZIODevice *device);
    ZIODevice *device() const;

    void setFormat(const ZByteArray &format);
    // Lets a handler record the sub-format it finds during its read-only probe.
    void setFormat(const ZByteArray &format) const;
    ZByteArray format() const;

    virtual ZByteArray name() const;

    // Must only peek: the data stays in the device for the read.
    virtual bool canRead() const = 0;
    virtual bool read(ZImage *image) = 0;
    virtual bool write(const ZImage &image);

    virtual ZVariant option(ImageOption option) const;
    virtual void setOption(ImageOption option, const ZVariant &value);
    virtual bool supportsOption(ImageOption option) const;

    // Animation; only plug-in handlers offer it. loopCount: repeats after the first pass, -1 for ever.
    virtual bool jumpToNextImage();
    virtual bool jumpToImage(int imageNumber);
    virtual int loopCount() const;
    virtual int imageCount() const;
    virtual int nextImageDelay() const;
    virtual int currentImageNumber() const;
    virtual ZRect currentImageRect() const;

protected:
    explicit ZImageIOHandler(ZImageIOHandlerPrivate &dd);
    ZImageIOHandlerPrivate *d_ptr;

private:
    ZImageIOHandler(const ZImageIOHandler &) = delete;
    ZImageIOHandler &operator=(const ZImageIOHandler &) = delete;
};

#define ZImageIOHandlerFactoryInterface_iid "org.zoproject.Zo.ZImageIOHandlerFactoryInterface"

class Z_GUI_EXPORT ZImageIOPlugin : public ZObject
{
    Z_OBJECT

public:
    enum Capability { CanRead = 0x1, CanWrite = 0x2 };
    Z_DECLARE_FLAGS(Capabilities, Capability)

    explicit ZImageIOPlugin(ZObject *parent = nullptr);
    ~ZImageIOPlugin() override;

    // Asked three ways: device and empty format (judge the data without consuming it),
    // device and format, no device and format (for listing).
    virtual Capabilities capabilities(ZIODevice *device, const ZByteArray &format) const = 0;
    // The caller owns the handler.
    virtual ZImageIOHandler *create(ZIODevice *device, const ZByteArray &format = ZByteArray()) const = 0;
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZImageIOPlugin::Capabilities)

#endif // ZIMAGEIOHANDLER_H
