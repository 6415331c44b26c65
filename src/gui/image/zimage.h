#ifndef ZIMAGE_H
#define ZIMAGE_H

#include "corelib/global/zflags.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zvector.h"
#include "gui/kernel/zguiglobal.h"
#include "gui/painting/zcolor.h"
#include "gui/painting/zpaintdevice.h"

class ZDataStream;
class ZDebug;
class ZIODevice;
class ZMatrix;
class ZTransform;
class ZVariant;
struct ZImageData;

namespace Zo {
enum TransformationMode { FastTransformation = 0, SmoothTransformation = 1 };
enum MaskMode { MaskInColor = 0, MaskOutColor = 1 };
// How a conversion that loses colours or alpha decides; only the ditherer reads these bits.
enum ImageConversionFlag {
    ColorMode_Mask = 0x00000003,
    AutoColor = 0x00000000,
    ColorOnly = 0x00000003,
    MonoOnly = 0x00000002,

    AlphaDither_Mask = 0x0000000c,
    ThresholdAlphaDither = 0x00000000,
    OrderedAlphaDither = 0x00000004,
    DiffuseAlphaDither = 0x00000008,
    NoAlpha = 0x0000000c,

    Dither_Mask = 0x00000030,
    DiffuseDither = 0x00000000,
    OrderedDither = 0x00000010,
    ThresholdDither = 0x00000020,

    DitherMode_Mask = 0x000000c0,
    AutoDither = 0x00000000,
    PreferDither = 0x00000040,
    AvoidDither = 0x00000080,

    NoOpaqueDetection = 0x00000100,
    NoFormatConversion = 0x00000200
};
Z_DECLARE_FLAGS(ImageConversionFlags, ImageConversionFlag)
}
Z_DECLARE_OPERATORS_FOR_FLAGS(Zo::ImageConversionFlags)

// A text key with its language, for the byte-string text interface.
struct Z_GUI_EXPORT ZImageTextKeyLang
{
    ZImageTextKeyLang(const char *k, const char *l) : key(k), lang(l) {}
    ZImageTextKeyLang() {}

    ZByteArray key;
    ZByteArray lang;

    bool operator<(const ZImageTextKeyLang &other) const
    {
        return key < other.key || (key == other.key && lang < other.lang);
    }
    bool operator==(const ZImageTextKeyLang &other) const
    {
        return key == other.key && lang == other.lang;
    }
    bool operator!=(const ZImageTextKeyLang &other) const { return !operator==(other); }
};

// A rectangle of pixels in one of eighteen formats, in one buffer of scan lines;
// implicitly shared, and every write detaches.
class Z_GUI_EXPORT ZImage : public ZPaintDevice
{
public:
    enum InvertMode { InvertColorChannels, InvertAllChannels };
    enum Format {
        Format_Invalid,
        Format_Mono,
        Format_MonoLSB,
        Format_Indexed8,
        Format_RGB32,
        Format_ARGB32,
        Format_ARGB32_Premultiplied,
        Format_RGB565,
        Format_ARGB8565_Premultiplied,
        Format_RGB666,
        Format_ARGB6666_Premultiplied,
        Format_RGB555,
        Format_ARGB8555_Premultiplied,
        Format_RGB888,
        Format_RGB444,
        Format_ARGB4444_Premultiplied,
        Format_RGBX8888,
        Format_RGBA8888,
        Format_RGBA8888_Premultiplied,
        FormatCount
    };

    ZImage() noexcept;
    ZImage(const ZSize &size, Format format);
    ZImage(int width, int height, Format format);
    ZImage(uchar *data, int width, int height, Format format,
           void (*cleanupFunction)(void *) = nullptr, void *cleanupInfo = nullptr);
    ZImage(const uchar *data, int width, int height, Format format,
           void (*cleanupFunction)(void *) = nullptr, void *cleanupInfo = nullptr);
    ZImage(uchar *data, int width, int height, int bytesPerLine, Format format,
           void (*cleanupFunction)(void *) = nullptr, void *cleanupInfo = nullptr);
    ZImage(const uchar *data, int width, int height, int bytesPerLine, Format format,
           void (*cleanupFunction)(void *) = nullptr, void *cleanupInfo = nullptr);
    explicit ZImage(const char *const xpm[]);
    explicit ZImage(const ZString &fileName, const char *format = nullptr);

    ZImage(const ZImage &other);
    ZImage(ZImage &&other) noexcept : ZPaintDevice(), d(nullptr) { std::swap(d, other.d); }
    ~ZImage();

    ZImage &operator=(const ZImage &other);
    ZImage &operator=(ZImage &&other) noexcept { std::swap(d, other.d); return *this; }
    void swap(ZImage &other) noexcept { std::swap(d, other.d); }

    bool isNull() const { return d == nullptr; }

    int devType() const override;

    bool operator==(const ZImage &other) const;
    bool operator!=(const ZImage &other) const { return !(*this == other); }

    operator ZVariant() const;
    void detach();
    bool isDetached() const;

    ZImage copy(const ZRect &rect = ZRect()) const;
    ZImage copy(int x, int y, int w, int h) const { return copy(ZRect(x, y, w, h)); }

    Format format() const;

    ZImage convertToFormat(Format f, Zo::ImageConversionFlags flags = Zo::AutoColor) const
    {
        return convertToFormat_helper(f, flags);
    }
    ZImage convertToFormat(Format f, const ZVector<ZRgb> &colorTable,
                           Zo::ImageConversionFlags flags = Zo::AutoColor) const;

    int width() const;
    int height() const;
    ZSize size() const;
    ZRect rect() const;

    int depth() const;
    int colorCount() const;
    int bitPlaneCount() const;

    ZRgb color(int i) const;
    void setColor(int i, ZRgb c);
    void setColorCount(int n);

    bool allGray() const;
    bool isGrayscale() const;

    uchar *bits();
    const uchar *bits() const;
    const uchar *constBits() const;
    int byteCount() const;

    uchar *scanLine(int i);
    const uchar *scanLine(int i) const;
    const uchar *constScanLine(int i) const;
    int bytesPerLine() const;

    bool valid(int x, int y) const;
    bool valid(const ZPoint &pt) const { return valid(pt.x(), pt.y()); }

    int pixelIndex(int x, int y) const;
    int pixelIndex(const ZPoint &pt) const { return pixelIndex(pt.x(), pt.y()); }

    ZRgb pixel(int x, int y) const;
    ZRgb pixel(const ZPoint &pt) const { return pixel(pt.x(), pt.y()); }

    void setPixel(int x, int y, uint indexOrRgb);
    void setPixel(const ZPoint &pt, uint indexOrRgb) { setPixel(pt.x(), pt.y(), indexOrRgb); }

    ZVector<ZRgb> colorTable() const;
    void setColorTable(const ZVector<ZRgb> colors);

    double devicePixelRatio() const;
    void setDevicePixelRatio(double scaleFactor);

    void fill(uint pixel);
    void fill(const ZColor &color);
    void fill(Zo::GlobalColor color);

    bool hasAlphaChannel() const;
    void setAlphaChannel(const ZImage &alphaChannel);
    ZImage alphaChannel() const;
    ZImage createAlphaMask(Zo::ImageConversionFlags flags = Zo::AutoColor) const;
    ZImage createHeuristicMask(bool clipTight = true) const;
    ZImage createMaskFromColor(ZRgb color, Zo::MaskMode mode = Zo::MaskInColor) const;

    ZImage scaled(int w, int h, Zo::AspectRatioMode aspectMode = Zo::IgnoreAspectRatio,
                  Zo::TransformationMode mode = Zo::FastTransformation) const
    {
        return scaled(ZSize(w, h), aspectMode, mode);
    }
    ZImage scaled(const ZSize &size, Zo::AspectRatioMode aspectMode = Zo::IgnoreAspectRatio,
                  Zo::TransformationMode mode = Zo::FastTransformation) const;
    ZImage scaledToWidth(int w, Zo::TransformationMode mode = Zo::FastTransformation) const;
    ZImage scaledToHeight(int h, Zo::TransformationMode mode = Zo::FastTransformation) const;
    ZImage transformed(const ZMatrix &matrix, Zo::TransformationMode mode = Zo::FastTransformation) const;
    static ZMatrix trueMatrix(const ZMatrix &matrix, int w, int h);
    ZImage transformed(const ZTransform &matrix, Zo::TransformationMode mode = Zo::FastTransformation) const;
    static ZTransform trueMatrix(const ZTransform &matrix, int w, int h);

    ZImage mirrored(bool horizontally = false, bool vertically = true) const
    {
        return mirrored_helper(horizontally, vertically);
    }
    ZImage rgbSwapped() const { return rgbSwapped_helper(); }
    void mirrored_inplace(bool horizontal, bool vertical);
    void rgbSwapped_inplace();
    bool convertToFormat_inplace(Format format, Zo::ImageConversionFlags flags);

    void invertPixels(InvertMode mode = InvertColorChannels);

    bool load(ZIODevice *device, const char *format);
    bool load(const ZString &fileName, const char *format = nullptr);
    bool loadFromData(const uchar *buf, int len, const char *format = nullptr);
    bool loadFromData(const ZByteArray &data, const char *format = nullptr);

    bool save(const ZString &fileName, const char *format = nullptr, int quality = -1) const;
    bool save(ZIODevice *device, const char *format = nullptr, int quality = -1) const;

    static ZImage fromData(const uchar *data, int size, const char *format = nullptr);
    static ZImage fromData(const ZByteArray &data, const char *format = nullptr);

    // Older names.
    int numColors() const { return colorCount(); }
    void setNumColors(int n) { setColorCount(n); }
    int numBytes() const { return byteCount(); }

    zint64 cacheKey() const;
    int serialNumber() const;

    ZPaintEngine *paintEngine() const override;

    int dotsPerMeterX() const;
    int dotsPerMeterY() const;
    void setDotsPerMeterX(int x);
    void setDotsPerMeterY(int y);
    ZPoint offset() const;
    void setOffset(const ZPoint &offset);

    ZStringList textKeys() const;
    ZString text(const ZString &key = ZString()) const;
    void setText(const ZString &key, const ZString &value);

    ZString text(const char *key, const char *lang = nullptr) const;
    ZList<ZImageTextKeyLang> textList() const;
    ZStringList textLanguages() const;
    ZString text(const ZImageTextKeyLang &kl) const;
    void setText(const char *key, const char *lang, const ZString &value);

    typedef ZImageData *DataPtr;
    DataPtr &data_ptr() { return d; }

protected:
    int metric(PaintDeviceMetric metric) const override;
    ZImage mirrored_helper(bool horizontal, bool vertical) const;
    ZImage rgbSwapped_helper() const;
    ZImage convertToFormat_helper(Format format, Zo::ImageConversionFlags flags) const;

private:
    ZImageData *d;

    friend struct ZImageData;
    friend Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZImage &image);
};

Z_GUI_DECLARE_BUILTIN_METATYPE(ZImage, 70)

Z_GUI_EXPORT ZDataStream &operator<<(ZDataStream &stream, const ZImage &image);
Z_GUI_EXPORT ZDataStream &operator>>(ZDataStream &stream, ZImage &image);
Z_GUI_EXPORT ZDebug operator<<(ZDebug dbg, const ZImage &image);

#endif // ZIMAGE_H
