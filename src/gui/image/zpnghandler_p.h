#ifndef ZPNGHANDLER_P_H
#define ZPNGHANDLER_P_H

#include "gui/image/zimageiohandler.h"

class ZIODevice;
class ZImage;
class ZString;
class ZPngHandlerPrivate;

// Built-in handler for the "png" format, decoding through libpng.
class Z_GUI_EXPORT ZPngHandler : public ZImageIOHandler
{
public:
    ZPngHandler();
    ~ZPngHandler() override;

    bool canRead() const override;
    bool read(ZImage *image) override;
    bool write(const ZImage &image) override;

    ZByteArray name() const override;

    ZVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const ZVariant &value) override;
    bool supportsOption(ImageOption option) const override;

    static bool canRead(ZIODevice *device);

private:
    ZPngHandlerPrivate *d;
    ZPngHandler(const ZPngHandler &) = delete;
    ZPngHandler &operator=(const ZPngHandler &) = delete;
};

// Encodes one image as PNG onto a device.
class Z_GUI_EXPORT ZPNGImageWriter
{
public:
    explicit ZPNGImageWriter(ZIODevice *device);
    ~ZPNGImageWriter();

    void setGamma(float gamma) { m_gamma = gamma; }
    float gamma() const { return m_gamma; }
    ZIODevice *device() const { return m_device; }

    bool writeImage(const ZImage &image, int quality, const ZString &description);
    bool writeImage(const ZImage &image, int quality, const ZString &description, int offsetX,
                    int offsetY);

private:
    ZIODevice *m_device;
    float m_gamma;
};

#endif
