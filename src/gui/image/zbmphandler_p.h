#ifndef ZBMPHANDLER_P_H
#define ZBMPHANDLER_P_H

#include "gui/image/zimageiohandler.h"

class ZDataStream;

// Windows bitmap header, 14 bytes on disk; only present in the file form.
struct BMP_FILEHDR
{
    char bfType[2];
    zint32 bfSize;
    zint16 bfReserved1;
    zint16 bfReserved2;
    zint32 bfOffBits;
};

// Device-independent bitmap info header as held in memory.
struct BMP_INFOHDR
{
    zint32 biSize;
    zint32 biWidth;
    zint32 biHeight;
    zint16 biPlanes;
    zint16 biBitCount;
    zint32 biCompression;
    zint32 biSizeImage;
    zint32 biXPelsPerMeter;
    zint32 biYPelsPerMeter;
    zint32 biClrUsed;
    zint32 biClrImportant;
};

// Reads and writes Windows bitmaps, with the 14-byte file header ("bmp") or without it ("dib").
class Z_GUI_EXPORT ZBmpHandler : public ZImageIOHandler
{
public:
    enum Form { DibForm = 0, BmpForm = 1 };

    explicit ZBmpHandler(Form form = BmpForm);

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

    Form m_form;
    enum State { Ready, ReadHeader, Error };
    State state;
    BMP_FILEHDR fileHeader;
    BMP_INFOHDR infoHeader;
    zint64 startpos;
};

#endif // ZBMPHANDLER_P_H
