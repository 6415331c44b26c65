#ifndef ZPPMHANDLER_P_H
#define ZPPMHANDLER_P_H

#include "corelib/text/zbytearray.h"
#include "gui/image/zimageiohandler.h"

// Reads all six portable bitmap, grey map and pixel map types and writes the three raw ones.
class Z_GUI_EXPORT ZPpmHandler : public ZImageIOHandler
{
public:
    ZPpmHandler();

    bool canRead() const override;
    bool read(ZImage *image) override;
    bool write(const ZImage &image) override;

    ZByteArray name() const override;

    static bool canRead(ZIODevice *device, ZByteArray *subType = nullptr);

    ZVariant option(ImageOption option) const override;
    void setOption(ImageOption option, const ZVariant &value) override;
    bool supportsOption(ImageOption option) const override;

private:
    bool readHeader();

    enum State { Ready, ReadHeader, Error };
    State state;
    char type;
    int width;
    int height;
    int mcc;
    mutable ZByteArray subType;
};

#endif // ZPPMHANDLER_P_H
