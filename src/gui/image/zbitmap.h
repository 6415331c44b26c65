#ifndef ZBITMAP_H
#define ZBITMAP_H

#include "gui/image/zpixmap.h"

class ZMatrix;
class ZTransform;

// A 1-bit pixmap for masks: value 0 is color0 (white, background), value 1 color1 (black).
class Z_GUI_EXPORT ZBitmap : public ZPixmap
{
public:
    ZBitmap();
    ZBitmap(const ZPixmap &pixmap);
    ZBitmap(int width, int height);
    explicit ZBitmap(const ZSize &size);
    explicit ZBitmap(const ZString &fileName, const char *format = nullptr);
    ZBitmap(const ZBitmap &other) = default;
    ~ZBitmap() override;

    ZBitmap &operator=(const ZPixmap &pixmap);
    ZBitmap &operator=(const ZBitmap &other)
    {
        ZPixmap::operator=(other);
        return *this;
    }
    void swap(ZBitmap &other) { ZPixmap::swap(other); }

    operator ZVariant() const;

    void clear() { fill(Zo::color0); }

    static ZBitmap fromImage(const ZImage &image, Zo::ImageConversionFlags flags = Zo::AutoColor);
    static ZBitmap fromData(const ZSize &size, const uchar *bits,
                            ZImage::Format monoFormat = ZImage::Format_MonoLSB);

    ZBitmap transformed(const ZMatrix &matrix) const;
    ZBitmap transformed(const ZTransform &matrix) const;
};

Z_GUI_DECLARE_BUILTIN_METATYPE(ZBitmap, 73)

#endif // ZBITMAP_H
