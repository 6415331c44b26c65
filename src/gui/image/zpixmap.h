#ifndef ZPIXMAP_H
#define ZPIXMAP_H

#include "corelib/tools/zshareddata.h"
#include "gui/image/zimage.h"

class ZBitmap;
class ZImageReader;
class ZMatrix;
class ZObject;
class ZPlatformPixmap;
class ZRegion;
class ZTransform;

// The image type for on-screen drawing: an implicitly shared handle on platform storage.
// Pixmaps belong to the GUI thread unless the platform says otherwise.
class Z_GUI_EXPORT ZPixmap : public ZPaintDevice
{
public:
    ZPixmap();
    explicit ZPixmap(ZPlatformPixmap *data);
    ZPixmap(int w, int h);
    explicit ZPixmap(const ZSize &size);
    ZPixmap(const ZString &fileName, const char *format = nullptr,
            Zo::ImageConversionFlags flags = Zo::AutoColor);
    explicit ZPixmap(const char *const xpm[]);
    ZPixmap(const ZPixmap &other);
    ~ZPixmap() override;

    ZPixmap &operator=(const ZPixmap &other);
    ZPixmap &operator=(ZPixmap &&other) noexcept
    {
        // A painter is using our storage: refuse (with the warning) as a copy would.
        if (paintingActive())
            return operator=(static_cast<const ZPixmap &>(other));
        swap(other);
        return *this;
    }
    void swap(ZPixmap &other) noexcept { data.swap(other.data); }

    operator ZVariant() const;

    bool isNull() const;
    int devType() const override;

    int width() const;
    int height() const;
    ZSize size() const;
    ZRect rect() const;
    int depth() const;

    static int defaultDepth();

    void fill(const ZColor &fillColor = ZColor(Zo::white));
    void fill(const ZPaintDevice *device, const ZPoint &ofs);
    void fill(const ZPaintDevice *device, int xofs, int yofs) { fill(device, ZPoint(xofs, yofs)); }

    ZBitmap mask() const;
    void setMask(const ZBitmap &mask);

    double devicePixelRatio() const;
    void setDevicePixelRatio(double scaleFactor);

    bool hasAlpha() const;
    bool hasAlphaChannel() const;

    ZBitmap createHeuristicMask(bool clipTight = true) const;
    ZBitmap createMaskFromColor(const ZColor &maskColor, Zo::MaskMode mode = Zo::MaskInColor) const;

    static ZPixmap grabWidget(ZObject *widget, const ZRect &rect);
    static ZPixmap grabWidget(ZObject *widget, int x = 0, int y = 0, int w = -1, int h = -1)
    {
        return grabWidget(widget, ZRect(x, y, w, h));
    }

    ZPixmap scaled(int w, int h, Zo::AspectRatioMode aspectMode = Zo::IgnoreAspectRatio,
                   Zo::TransformationMode mode = Zo::FastTransformation) const
    {
        return scaled(ZSize(w, h), aspectMode, mode);
    }
    ZPixmap scaled(const ZSize &s, Zo::AspectRatioMode aspectMode = Zo::IgnoreAspectRatio,
                   Zo::TransformationMode mode = Zo::FastTransformation) const;
    ZPixmap scaledToWidth(int w, Zo::TransformationMode mode = Zo::FastTransformation) const;
    ZPixmap scaledToHeight(int h, Zo::TransformationMode mode = Zo::FastTransformation) const;
    ZPixmap transformed(const ZMatrix &matrix, Zo::TransformationMode mode = Zo::FastTransformation) const;
    static ZMatrix trueMatrix(const ZMatrix &m, int w, int h);
    ZPixmap transformed(const ZTransform &transform,
                        Zo::TransformationMode mode = Zo::FastTransformation) const;
    static ZTransform trueMatrix(const ZTransform &m, int w, int h);

    ZImage toImage() const;
    static ZPixmap fromImage(const ZImage &image, Zo::ImageConversionFlags flags = Zo::AutoColor);
    static ZPixmap fromImage(ZImage &&image, Zo::ImageConversionFlags flags = Zo::AutoColor)
    {
        return fromImageInPlace(image, flags);
    }
    static ZPixmap fromImageReader(ZImageReader *imageReader,
                                   Zo::ImageConversionFlags flags = Zo::AutoColor);

    bool load(const ZString &fileName, const char *format = nullptr,
              Zo::ImageConversionFlags flags = Zo::AutoColor);
    bool loadFromData(const uchar *buf, uint len, const char *format = nullptr,
                      Zo::ImageConversionFlags flags = Zo::AutoColor);
    bool loadFromData(const ZByteArray &data, const char *format = nullptr,
                      Zo::ImageConversionFlags flags = Zo::AutoColor)
    {
        return loadFromData(reinterpret_cast<const uchar *>(data.constData()), uint(data.size()),
                            format, flags);
    }
    bool save(const ZString &fileName, const char *format = nullptr, int quality = -1) const;
    bool save(ZIODevice *device, const char *format = nullptr, int quality = -1) const;

    bool convertFromImage(const ZImage &img, Zo::ImageConversionFlags flags = Zo::AutoColor);

    ZPixmap copy(int x, int y, int width, int height) const { return copy(ZRect(x, y, width, height)); }
    ZPixmap copy(const ZRect &rect = ZRect()) const;

    void scroll(int dx, int dy, int x, int y, int width, int height, ZRegion *exposed = nullptr)
    {
        scroll(dx, dy, ZRect(x, y, width, height), exposed);
    }
    void scroll(int dx, int dy, const ZRect &rect, ZRegion *exposed = nullptr);

    int serialNumber() const { return int(cacheKey() >> 32); }
    zint64 cacheKey() const;

    bool isDetached() const;
    void detach();

    bool isZBitmap() const;

    ZPaintEngine *paintEngine() const override;

    bool operator!() const { return isNull(); }

    ZPixmap alphaChannel() const;
    void setAlphaChannel(const ZPixmap &alphaChannel);

    typedef ZExplicitlySharedDataPointer<ZPlatformPixmap> DataPtr;
    DataPtr &data_ptr() { return data; }
    ZPlatformPixmap *handle() const;

protected:
    int metric(PaintDeviceMetric metric) const override;
    static ZPixmap fromImageInPlace(ZImage &image, Zo::ImageConversionFlags flags = Zo::AutoColor);

private:
    ZPixmap(const ZSize &s, int type);
    void doInit(int w, int h, int type);

    DataPtr data;

    friend class ZBitmap;
    friend class ZPlatformPixmap;
    friend class ZRasterPlatformPixmap;
    friend Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZPixmap &pixmap);
};

Z_GUI_DECLARE_BUILTIN_METATYPE(ZPixmap, 65)

Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &stream, const ZPixmap &pixmap);
Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZPixmap &pixmap);
Z_GUI_EXPORT ZDebug operator<<(ZDebug dbg, const ZPixmap &pixmap);

#endif // ZPIXMAP_H
