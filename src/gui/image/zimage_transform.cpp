// Mirroring, red/blue exchange, scaling and transformation of images, with exact paths for
// flips, quarter turns and nearest-neighbour scales of index images.

#include "gui/image/zimage_p.h"

#include "corelib/global/zlogging.h"
#include "gui/image/zimage_conversions_p.h"
#include "gui/painting/zdrawhelper_p.h"
#include "gui/painting/zimagescale_p.h"
#include "gui/painting/zmatrix.h"
#include "gui/painting/zmemrotate_p.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/zpolygon.h"
#include "gui/painting/ztransform.h"

#include <cstring>

namespace {

template <int Size>
struct Unit
{
    uchar b[Size];
};

template <typename T>
void mirrorUnits(ZImageData *dst, const ZImageData *src, int w, bool horizontal, bool vertical)
{
    const int h = src->height;
    const int dstX0 = horizontal ? w - 1 : 0;
    const int dstXIncr = horizontal ? -1 : 1;
    const int dstY0 = vertical ? h - 1 : 0;
    const int dstYIncr = vertical ? -1 : 1;

    if (dst != src) {
        for (int sy = 0, dy = dstY0; sy < h; ++sy, dy += dstYIncr) {
            const T *s = reinterpret_cast<const T *>(src->data + sy * src->bytes_per_line);
            T *d = reinterpret_cast<T *>(dst->data + dy * dst->bytes_per_line);
            for (int sx = 0, dx = dstX0; sx < w; ++sx, dx += dstXIncr)
                d[dx] = s[sx];
        }
        return;
    }

    // In place: every exchange moves both units to where the copying form would put them.
    if (horizontal && vertical) {
        // Walk the upper half of the lines (and the left half of an odd middle line).
        for (int y = 0; y < (h + 1) / 2; ++y) {
            T *a = reinterpret_cast<T *>(dst->data + y * dst->bytes_per_line);
            T *b = reinterpret_cast<T *>(dst->data + (h - 1 - y) * dst->bytes_per_line);
            const int xEnd = (a == b) ? w / 2 : w;
            for (int x = 0; x < xEnd; ++x)
                std::swap(a[x], b[w - 1 - x]);
        }
    } else if (horizontal) {
        for (int y = 0; y < h; ++y) {
            T *a = reinterpret_cast<T *>(dst->data + y * dst->bytes_per_line);
            for (int x = 0; x < w / 2; ++x)
                std::swap(a[x], a[w - 1 - x]);
        }
    } else {
        for (int y = 0; y < h / 2; ++y) {
            T *a = reinterpret_cast<T *>(dst->data + y * dst->bytes_per_line);
            T *b = reinterpret_cast<T *>(dst->data + (h - 1 - y) * dst->bytes_per_line);
            for (int x = 0; x < w; ++x)
                std::swap(a[x], b[x]);
        }
    }
}

void mirrorImage(ZImageData *dst, const ZImageData *src, bool horizontal, bool vertical)
{
    Z_ASSERT(src->width == dst->width && src->height == dst->height && src->depth == dst->depth);
    int w = src->width;
    switch (src->depth) {
    case 32:
        mirrorUnits<Unit<4>>(dst, src, w, horizontal, vertical);
        break;
    case 24:
        mirrorUnits<Unit<3>>(dst, src, w, horizontal, vertical);
        break;
    case 16:
        mirrorUnits<Unit<2>>(dst, src, w, horizontal, vertical);
        break;
    case 8:
        mirrorUnits<Unit<1>>(dst, src, w, horizontal, vertical);
        break;
    case 1:
        w = (w + 7) / 8;
        mirrorUnits<Unit<1>>(dst, src, w, horizontal, vertical);
        break;
    default:
        Z_ASSERT(false);
        return;
    }

    if (src->depth != 1 || !horizontal)
        return;
    // The bytes are mirrored, their bits not yet; then the line moves back by the padding.
    Z_ASSERT(dst->format == ZImage::Format_Mono || dst->format == ZImage::Format_MonoLSB);
    const int shift = 8 - (dst->width % 8);
    const bool msbFirst = dst->format == ZImage::Format_Mono;
    for (int y = 0; y < dst->height; ++y) {
        uchar *p = dst->data + y * dst->bytes_per_line;
        const int bpl = dst->bytes_per_line;
        for (int i = 0; i < bpl; ++i)
            p[i] = zo_bitflip[p[i]];
        if (shift == 8)
            continue;
        for (int i = 1; i < bpl; ++i) {
            for (int k = 0; k < shift; ++k) {
                if (msbFirst)
                    p[i - 1] = uchar((p[i - 1] << 1) | ((p[i] >> (7 - k)) & 1));
                else
                    p[i - 1] = uchar((p[i - 1] >> 1) | (((p[i] >> k) & 1) << 7));
            }
        }
        p[bpl - 1] = msbFirst ? uchar(p[bpl - 1] << shift) : uchar(p[bpl - 1] >> shift);
    }
}

inline ZRgb swapWord(ZRgb c)
{
    return ((c << 16) & 0xff0000) | ((c >> 16) & 0xff) | (c & 0xff00ff00);
}

inline ushort swap565(ushort c)
{
    return ushort(((c << 11) & 0xf800) | ((c >> 11) & 0x1f) | (c & 0x07e0));
}

void rgbSwapGeneric(int width, int height, const ZImageData *src, ZImageData *dst)
{
    const ZPixelFormatLayout *layout = &zo_pixelLayouts[src->format];
    Z_ASSERT(layout->redWidth == layout->blueWidth);
    const uint redBlue = (1u << layout->redWidth) - 1;
    const uint alphaGreen = (((1u << layout->alphaWidth) - 1) << layout->alphaShift)
                            | (((1u << layout->greenWidth) - 1) << layout->greenShift);
    uint buffer[buffer_size];
    for (int y = 0; y < height; ++y) {
        const uchar *s = src->data + y * src->bytes_per_line;
        uchar *d = dst->data + y * dst->bytes_per_line;
        for (int x = 0; x < width; x += buffer_size) {
            const int n = width - x < buffer_size ? width - x : buffer_size;
            const uint *values = zo_fetchPixels[layout->bpp](buffer, s, x, n);
            if (values != buffer) {
                memcpy(buffer, values, size_t(n) * sizeof(uint));
                values = buffer;
            }
            for (int i = 0; i < n; ++i) {
                const uint v = buffer[i];
                const uint r = (v >> layout->redShift) & redBlue;
                const uint b = (v >> layout->blueShift) & redBlue;
                buffer[i] = (v & alphaGreen) | (r << layout->blueShift) | (b << layout->redShift);
            }
            zo_storePixels[layout->bpp](d, buffer, x, n);
        }
    }
}

// Samples the source at the centre of each destination pixel through the inverse matrix, in
// 20.12 fixed point; positions outside the source leave the destination as it is.
bool transferNearest(const ZTransform &trueMat, int xoffset, bool msbFirst, int depth, uchar *dptr,
                     int dbpl, int p_inc, int dHeight, const uchar *sptr, int sbpl, int sWidth,
                     int sHeight)
{
    const int fixedShift = 12;
    const int m11 = int(trueMat.m11() * 4096.0);
    const int m12 = int(trueMat.m12() * 4096.0);
    const int m21 = int(trueMat.m21() * 4096.0);
    const int m22 = int(trueMat.m22() * 4096.0);
    const int dx = zRound(trueMat.dx() * 4096.0);
    const int dy = zRound(trueMat.dy() * 4096.0);

    int m21ydx = dx + (xoffset << 16) + (m11 + m21) / 2;
    int m22ydy = dy + (m12 + m22) / 2;
    const uint maxws = uint(sWidth) << fixedShift;
    const uint maxhs = uint(sHeight) << fixedShift;

    for (int y = 0; y < dHeight; ++y) {
        int trigx = m21ydx;
        int trigy = m22ydy;
        uchar *maxp = dptr + dbpl;
        if (depth == 8) {
            while (dptr < maxp) {
                if (uint(trigx) < maxws && uint(trigy) < maxhs)
                    *dptr = sptr[sbpl * (trigy >> fixedShift) + (trigx >> fixedShift)];
                trigx += m11;
                trigy += m12;
                ++dptr;
            }
        } else {
            while (dptr < maxp) {
                for (int k = 0; k < 8; ++k) {
                    const int sx = trigx + k * m11;
                    const int sy = trigy + k * m12;
                    if (uint(sx) < maxws && uint(sy) < maxhs) {
                        const uchar byte = sptr[sbpl * (sy >> fixedShift) + (sx >> 15)];
                        const int bit = (sx >> fixedShift) & 7;
                        const bool set = msbFirst ? (byte >> (7 - bit)) & 1 : (byte >> bit) & 1;
                        if (set)
                            *dptr |= msbFirst ? uchar(0x80 >> k) : uchar(1 << k);
                    }
                }
                trigx += 8 * m11;
                trigy += 8 * m12;
                ++dptr;
            }
        }
        m21ydx += m21;
        m22ydy += m22;
        dptr += p_inc;
    }
    return true;
}

} // namespace

ZImage ZImage::mirrored_helper(bool horizontal, bool vertical) const
{
    if (!d)
        return ZImage();
    if ((d->width <= 1 && d->height <= 1) || (!horizontal && !vertical))
        return *this;

    ZImage result(d->width, d->height, d->format);
    if (result.isNull()) {
        zWarning("ZImage: out of memory, returning null image");
        return result;
    }
    result.d->colortable = d->colortable;
    result.d->hasAlphaInColorTable = d->hasAlphaInColorTable;
    result.d->devicePixelRatio = d->devicePixelRatio;
    result.d->dpmx = d->dpmx;
    result.d->dpmy = d->dpmy;
    mirrorImage(result.d, d, horizontal, vertical);
    return result;
}

void ZImage::mirrored_inplace(bool horizontal, bool vertical)
{
    if (!d || (d->width <= 1 && d->height <= 1) || (!horizontal && !vertical))
        return;
    detach();
    if (!d)
        return;
    mirrorImage(d, d, horizontal, vertical);
}

ZImage ZImage::rgbSwapped_helper() const
{
    if (!d)
        return ZImage();
    switch (d->format) {
    case Format_Mono:
    case Format_MonoLSB:
    case Format_Indexed8: {
        ZImage result = copy();
        if (result.isNull())
            return result;
        for (int i = 0; i < result.d->colortable.size(); ++i)
            result.d->colortable[i] = swapWord(result.d->colortable.at(i));
        return result;
    }
    case Format_RGB32:
    case Format_ARGB32:
    case Format_ARGB32_Premultiplied:
    case Format_RGBX8888:
    case Format_RGBA8888:
    case Format_RGBA8888_Premultiplied: {
        ZImage result(d->width, d->height, d->format);
        if (result.isNull()) {
            zWarning("ZImage: out of memory, returning null image");
            return result;
        }
        for (int y = 0; y < d->height; ++y) {
            const ZRgb *s = reinterpret_cast<const ZRgb *>(d->data + y * d->bytes_per_line);
            ZRgb *q = reinterpret_cast<ZRgb *>(result.d->data + y * result.d->bytes_per_line);
            for (int x = 0; x < d->width; ++x)
                q[x] = swapWord(s[x]);
        }
        return result;
    }
    case Format_RGB565: {
        ZImage result(d->width, d->height, d->format);
        if (result.isNull()) {
            zWarning("ZImage: out of memory, returning null image");
            return result;
        }
        for (int y = 0; y < d->height; ++y) {
            const ushort *s = reinterpret_cast<const ushort *>(d->data + y * d->bytes_per_line);
            ushort *q = reinterpret_cast<ushort *>(result.d->data + y * result.d->bytes_per_line);
            for (int x = 0; x < d->width; ++x)
                q[x] = swap565(s[x]);
        }
        return result;
    }
    default: {
        ZImage result(d->width, d->height, d->format);
        if (result.isNull())
            return result;
        rgbSwapGeneric(d->width, d->height, d, result.d);
        return result;
    }
    }
}

void ZImage::rgbSwapped_inplace()
{
    if (!d)
        return;
    detach();
    if (!d)
        return;
    switch (d->format) {
    case Format_Mono:
    case Format_MonoLSB:
    case Format_Indexed8:
        for (int i = 0; i < d->colortable.size(); ++i)
            d->colortable[i] = swapWord(d->colortable.at(i));
        break;
    case Format_RGB32:
    case Format_ARGB32:
    case Format_ARGB32_Premultiplied:
    case Format_RGBX8888:
    case Format_RGBA8888:
    case Format_RGBA8888_Premultiplied:
        for (int y = 0; y < d->height; ++y) {
            ZRgb *p = reinterpret_cast<ZRgb *>(d->data + y * d->bytes_per_line);
            for (int x = 0; x < d->width; ++x)
                p[x] = swapWord(p[x]);
        }
        break;
    case Format_RGB565:
        for (int y = 0; y < d->height; ++y) {
            ushort *p = reinterpret_cast<ushort *>(d->data + y * d->bytes_per_line);
            for (int x = 0; x < d->width; ++x)
                p[x] = swap565(p[x]);
        }
        break;
    default:
        rgbSwapGeneric(d->width, d->height, d, d);
        break;
    }
}

ZImage ZImage::scaled(const ZSize &s, Zo::AspectRatioMode aspectMode, Zo::TransformationMode mode) const
{
    if (!d) {
        zWarning("ZImage::scaled: Image is a null image");
        return ZImage();
    }
    if (s.isEmpty())
        return ZImage();
    ZSize newSize = size().scaled(s, aspectMode);
    newSize.rwidth() = newSize.width() < 1 ? 1 : newSize.width();
    newSize.rheight() = newSize.height() < 1 ? 1 : newSize.height();
    if (newSize == size())
        return *this;
    const ZTransform wm = ZTransform::fromScale(double(newSize.width()) / width(),
                                                double(newSize.height()) / height());
    return transformed(wm, mode);
}

ZImage ZImage::scaledToWidth(int w, Zo::TransformationMode mode) const
{
    if (!d) {
        zWarning("ZImage::scaleWidth: Image is a null image");
        return ZImage();
    }
    if (w <= 0)
        return ZImage();
    const double factor = double(w) / width();
    return transformed(ZTransform::fromScale(factor, factor), mode);
}

ZImage ZImage::scaledToHeight(int h, Zo::TransformationMode mode) const
{
    if (!d) {
        zWarning("ZImage::scaleHeight: Image is a null image");
        return ZImage();
    }
    if (h <= 0)
        return ZImage();
    const double factor = double(h) / height();
    return transformed(ZTransform::fromScale(factor, factor), mode);
}

ZMatrix ZImage::trueMatrix(const ZMatrix &matrix, int w, int h)
{
    return trueMatrix(ZTransform(matrix), w, h).toAffine();
}

ZTransform ZImage::trueMatrix(const ZTransform &matrix, int w, int h)
{
    const ZRectF rect(0, 0, w, h);
    const ZRect mapped = matrix.mapRect(rect).toAlignedRect();
    const ZPoint delta = mapped.topLeft();
    return matrix * ZTransform().translate(-delta.x(), -delta.y());
}

ZImage ZImage::transformed(const ZMatrix &matrix, Zo::TransformationMode mode) const
{
    return transformed(ZTransform(matrix), mode);
}

static ZImage rotated90(const ZImage &image);
static ZImage rotated270(const ZImage &image);
static ZImage smoothScaled(const ZImage &source, int w, int h);

ZImage ZImage::transformed(const ZTransform &matrix, Zo::TransformationMode mode) const
{
    if (!d)
        return ZImage();

    const ZTransform mat = trueMatrix(matrix, d->width, d->height);
    const int ws = width();
    const int hs = height();
    int wd;
    int hd;
    bool complex_xform = false;
    bool scale_xform = false;
    if (mat.type() <= ZTransform::TxScale) {
        if (mat.type() == ZTransform::TxNone)
            return *this;
        if (mat.m11() == -1. && mat.m22() == -1.)
            return mirrored(true, true);
        if (mode == Zo::FastTransformation) {
            hd = zRound(zAbs(mat.m22()) * hs);
            wd = zRound(zAbs(mat.m11()) * ws);
        } else {
            hd = int(zAbs(mat.m22()) * hs + 0.9999);
            wd = int(zAbs(mat.m11()) * ws + 0.9999);
        }
        scale_xform = true;
    } else {
        if (mat.type() <= ZTransform::TxRotate && mat.m11() == 0 && mat.m22() == 0) {
            if (mat.m12() == 1. && mat.m21() == -1.)
                return rotated90(*this);
            if (mat.m12() == -1. && mat.m21() == 1.)
                return rotated270(*this);
        }
        const ZPolygonF a(ZRectF(0, 0, ws, hs));
        const ZRect r = mat.map(a).boundingRect().toAlignedRect();
        wd = r.width();
        hd = r.height();
        complex_xform = true;
    }
    if (wd == 0 || hd == 0)
        return ZImage();

    if (scale_xform && mode == Zo::SmoothTransformation) {
        if (mat.m11() < 0.0F && mat.m22() < 0.0F)
            return smoothScaled(mirrored(true, true), wd, hd);
        if (mat.m11() < 0.0F)
            return smoothScaled(mirrored(true, false), wd, hd);
        if (mat.m22() < 0.0F)
            return smoothScaled(mirrored(false, true), wd, hd);
        return smoothScaled(*this, wd, hd);
    }

    const int bpp = depth();
    Format target_format = d->format;
    if (complex_xform || mode == Zo::SmoothTransformation) {
        if (d->format < Format_RGB32 || !hasAlphaChannel()) {
            switch (d->format) {
            case Format_RGB565:
                target_format = Format_ARGB8565_Premultiplied;
                break;
            case Format_RGB666:
                target_format = Format_ARGB6666_Premultiplied;
                break;
            case Format_RGB555:
                target_format = Format_ARGB8555_Premultiplied;
                break;
            case Format_RGB444:
                target_format = Format_ARGB4444_Premultiplied;
                break;
            case Format_RGBX8888:
                target_format = Format_RGBA8888_Premultiplied;
                break;
            default:
                target_format = Format_ARGB32_Premultiplied;
                break;
            }
        }
    }

    ZImage dImage(wd, hd, target_format);
    if (dImage.isNull()) {
        zWarning("ZImage: out of memory, returning null image");
        return dImage;
    }
    if (target_format == Format_MonoLSB || target_format == Format_Mono || target_format == Format_Indexed8) {
        dImage.d->colortable = d->colortable;
        dImage.d->hasAlphaInColorTable = d->hasAlphaInColorTable | complex_xform;
    }
    dImage.d->dpmx = dotsPerMeterX();
    dImage.d->dpmy = dotsPerMeterY();
    dImage.d->devicePixelRatio = devicePixelRatio();

    switch (bpp) {
    case 8:
        if (dImage.d->colortable.size() < 256) {
            dImage.d->colortable.append(ZRgb(0));
            memset(dImage.d->data, dImage.d->colortable.size() - 1, size_t(dImage.d->nbytes));
        } else {
            memset(dImage.d->data, 0, size_t(dImage.d->nbytes));
        }
        break;
    default:
        memset(dImage.d->data, 0x00, size_t(dImage.d->nbytes));
        break;
    }

    if (target_format >= Format_RGB32) {
        ZPainter p(&dImage);
        if (mode == Zo::SmoothTransformation) {
            p.setRenderHint(ZPainter::Antialiasing);
            p.setRenderHint(ZPainter::SmoothPixmapTransform);
        }
        p.setTransform(mat);
        p.drawImage(ZPointF(0, 0), *this);
        return dImage;
    }

    bool invertible;
    const ZTransform inverse = mat.inverted(&invertible);
    if (!invertible)
        return ZImage();
    const bool msbFirst = d->format == Format_Mono;
    transferNearest(inverse, 0, msbFirst, bpp, dImage.d->data, dImage.d->bytes_per_line, 0, hd,
                    d->data, bytesPerLine(), ws, hs);
    return dImage;
}

// Quarter turns keep the format and the colour table, nothing else.
static ZImage quarterTurn(const ZImage &image, bool clockwise)
{
    const int w = image.width();
    const int h = image.height();
    ZImage out(h, w, image.format());
    if (out.isNull())
        return out;
    if (image.colorCount())
        out.setColorTable(image.colorTable());
    const uchar *src = image.constBits();
    const int sbpl = image.bytesPerLine();
    uchar *dst = out.bits();
    const int dbpl = out.bytesPerLine();
    switch (image.format()) {
    case ZImage::Format_Indexed8:
        if (clockwise)
            zo_memrotate270(src, w, h, sbpl, dst, dbpl);
        else
            zo_memrotate90(src, w, h, sbpl, dst, dbpl);
        return out;
    case ZImage::Format_RGB565:
    case ZImage::Format_RGB555:
    case ZImage::Format_ARGB4444_Premultiplied:
        if (clockwise)
            zo_memrotate270(reinterpret_cast<const zuint16 *>(src), w, h, sbpl,
                            reinterpret_cast<zuint16 *>(dst), dbpl);
        else
            zo_memrotate90(reinterpret_cast<const zuint16 *>(src), w, h, sbpl,
                           reinterpret_cast<zuint16 *>(dst), dbpl);
        return out;
    case ZImage::Format_ARGB8565_Premultiplied:
    case ZImage::Format_RGB666:
    case ZImage::Format_ARGB6666_Premultiplied:
    case ZImage::Format_ARGB8555_Premultiplied:
    case ZImage::Format_RGB888:
        if (clockwise)
            zo_memrotate270(reinterpret_cast<const zuint24 *>(src), w, h, sbpl,
                            reinterpret_cast<zuint24 *>(dst), dbpl);
        else
            zo_memrotate90(reinterpret_cast<const zuint24 *>(src), w, h, sbpl,
                           reinterpret_cast<zuint24 *>(dst), dbpl);
        return out;
    case ZImage::Format_RGB32:
    case ZImage::Format_ARGB32:
    case ZImage::Format_ARGB32_Premultiplied:
    case ZImage::Format_RGBX8888:
    case ZImage::Format_RGBA8888:
    case ZImage::Format_RGBA8888_Premultiplied:
        if (clockwise)
            zo_memrotate270(reinterpret_cast<const zuint32 *>(src), w, h, sbpl,
                            reinterpret_cast<zuint32 *>(dst), dbpl);
        else
            zo_memrotate90(reinterpret_cast<const zuint32 *>(src), w, h, sbpl,
                           reinterpret_cast<zuint32 *>(dst), dbpl);
        return out;
    default:
        break;
    }
    const bool indexed = image.colorCount() > 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const uint v = indexed ? uint(image.pixelIndex(x, y)) : image.pixel(x, y);
            if (clockwise)
                out.setPixel(h - 1 - y, x, v);
            else
                out.setPixel(y, w - 1 - x, v);
        }
    }
    return out;
}

static ZImage rotated90(const ZImage &image)
{
    return quarterTurn(image, true);
}

static ZImage rotated270(const ZImage &image)
{
    return quarterTurn(image, false);
}

static ZImage smoothScaled(const ZImage &source, int w, int h)
{
    ZImage src = source;
    switch (src.format()) {
    case ZImage::Format_RGB32:
    case ZImage::Format_ARGB32_Premultiplied:
    case ZImage::Format_RGBX8888:
    case ZImage::Format_RGBA8888_Premultiplied:
        break;
    default:
        src = src.convertToFormat(src.hasAlphaChannel() ? ZImage::Format_ARGB32_Premultiplied
                                                        : ZImage::Format_RGB32);
        break;
    }
    return zSmoothScaleImage(src, w, h);
}
