#ifndef ZXBMHANDLER_P_H
#define ZXBMHANDLER_P_H

#include "gui/image/zimageiohandler.h"
#include "corelib/text/zstring.h"

class ZImage;

// X bitmaps: monochrome images kept as C source, two #define lines and a byte array.
class Z_GUI_EXPORT ZXbmHandler : public ZImageIOHandler
{
public:
    ZXbmHandler();

    bool canRead() const override;
    bool read(ZImage *image) override;
    bool write(const ZImage &image) override;

    ZByteArray name() const override;

    static bool canRead(ZIODevice *device);

    ZVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const ZVariant &value) override;
    bool supportsOption(ImageOption option) const override;

private:
    bool readHeader();

    enum State { Ready, ReadHeader, Error };
    State state;
    int width;
    int height;
    ZString fileName;
};

#endif // ZXBMHANDLER_P_H
