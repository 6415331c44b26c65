#ifndef ZJPEGHANDLER_P_H
#define ZJPEGHANDLER_P_H

#include "gui/image/zimageiohandler.h"

class ZIODevice;
class ZImage;

// Reads and writes JPEG through libjpeg. Colour images read as RGB32, greyscale ones as
// Indexed8 with a grey table; CMYK is converted to RGB32.
class ZJpegHandler : public ZImageIOHandler
{
public:
    ZJpegHandler();
    ~ZJpegHandler() override;

    bool canRead() const override;
    bool read(ZImage *image) override;
    bool write(const ZImage &image) override;

    ZByteArray name() const override;

    ZVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const ZVariant &value) override;
    bool supportsOption(ImageOption option) const override;

    // Peeks at the start-of-image marker; nothing is consumed.
    static bool canRead(ZIODevice *device);

private:
    int quality = -1;
};

#endif
