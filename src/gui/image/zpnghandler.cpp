#include "gui/image/zpnghandler_p.h"
#include "gui/image/zpnghandler_priv_p.h"

#include "gui/image/zimage.h"
#include "gui/painting/zcolor.h"
#include "corelib/global/zlogging.h"
#include "corelib/io/ziodevice.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zsize.h"

#include <algorithm>
#include <csetjmp>
#include <cstdlib>
#include <cstring>

void zo_png_warning(png_structp /*png*/, png_const_charp message)
{
    zWarning("libpng warning: %s", message);
}

ZPngHandlerPrivate::ZPngHandlerPrivate(ZPngHandler *owner)
    : gamma(0.0f), quality(2), png(nullptr), info(nullptr), endInfo(nullptr),
      rowPointers(nullptr), accRow(nullptr), inRow(nullptr), outRow(nullptr), streamOffset(0),
      nextChunk(8), state(Ready),
      handler(owner), scaledRead(false)
{
}

ZPngHandlerPrivate::~ZPngHandlerPrivate()
{
    destroyStructs();
    releaseRows();
}

void ZPngHandlerPrivate::destroyStructs()
{
    if (png)
        png_destroy_read_struct(&png, info ? &info : nullptr, endInfo ? &endInfo : nullptr);
    png = nullptr;
    info = nullptr;
    endInfo = nullptr;
}

void ZPngHandlerPrivate::releaseRows()
{
    std::free(rowPointers);
    std::free(accRow);
    std::free(inRow);
    std::free(outRow);
    rowPointers = nullptr;
    accRow = nullptr;
    inRow = nullptr;
    outRow = nullptr;
}

// libpng reserves a whole non-IDAT chunk before reading it, and only warns when the declared
// length is absurd. A chunk longer than what the device can still give cannot load anyway, so
// it fails before that reservation; a sequential device is held to libpng's own chunk limit.
static const zint64 zo_png_sequential_chunk_max = 8000000;

static void zo_png_check_chunk(png_structp png, ZPngHandlerPrivate *d, ZIODevice *in,
                               png_const_bytep header)
{
    const zint64 length = (zint64(header[0]) << 24) | (zint64(header[1]) << 16)
        | (zint64(header[2]) << 8) | zint64(header[3]);
    d->nextChunk += 12 + length;
    if (std::memcmp(header + 4, "IDAT", 4) == 0)
        return;
    const zint64 limit = in->isSequential() ? zo_png_sequential_chunk_max : in->size() - in->pos();
    if (length > limit)
        png_error(png, "Chunk too long");
}

// libpng jumps out of this on a short read; it must hold no object with a destructor.
static void zo_png_read_fn(png_structp png, png_bytep data, png_size_t length)
{
    ZPngHandlerPrivate *d = static_cast<ZPngHandlerPrivate *>(png_get_io_ptr(png));
    ZIODevice *in = d->handler->device();

    // Files that lack the check value of their end chunk still load from random-access devices.
    if (d->state == ZPngHandlerPrivate::ReadingEnd && !in->isSequential()
        && in->size() - in->pos() < 4 && length == 4) {
        static const uchar endCrc[4] = {0xae, 0x42, 0x60, 0x82};
        std::memcpy(data, endCrc, 4);
        d->streamOffset += 4;
        in->seek(in->size());
        return;
    }

    // libpng reads every byte in order and each chunk header in one 8-byte call.
    const bool chunkHeader = length == 8 && d->streamOffset == d->nextChunk;
    png_bytep start = data;
    d->streamOffset += zint64(length);
    while (length) {
        const zint64 nr = in->read(reinterpret_cast<char *>(data), zint64(length));
        if (nr <= 0) {
            png_error(png, "Read Error");
            return;
        }
        data += nr;
        length -= png_size_t(nr);
    }
    if (chunkHeader)
        zo_png_check_chunk(png, d, in, start);
}

void ZPngHandlerPrivate::collectTexts(png_infop from)
{
    png_textp texts = nullptr;
    int count = 0;
    png_get_text(png, from, &texts, &count);
    for (int i = 0; i < count; ++i) {
        const ZString key = ZString::fromLatin1(texts[i].key);
        ZString value;
        if (texts[i].itxt_length != 0)
            value = ZString::fromUtf8(texts[i].text, int(texts[i].itxt_length));
        else
            value = ZString::fromLatin1(texts[i].text, int(texts[i].text_length));
        if (!description.isEmpty())
            description += ZLatin1String("\n\n");
        description += key + ZLatin1String(": ") + value.simplified();
        readTexts.append(key);
        readTexts.append(value);
    }
}

// Kept apart from readHeader so that the frame holding the jump point has only plain locals.
static bool zo_png_read_info(ZPngHandlerPrivate *d)
{
    if (setjmp(png_jmpbuf(d->png))) {
        d->destroyStructs();
        return false;
    }
    png_set_read_fn(d->png, d, zo_png_read_fn);
    png_read_info(d->png, d->info);
    d->collectTexts(d->info);
    return true;
}

bool ZPngHandlerPrivate::readHeader()
{
    state = Error;
    png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_set_error_fn(png, nullptr, nullptr, zo_png_warning);

    info = png_create_info_struct(png);
    endInfo = info ? png_create_info_struct(png) : nullptr;
    if (!info || !endInfo) {
        destroyStructs();
        return false;
    }
    streamOffset = 0;
    nextChunk = 8;
    if (!zo_png_read_info(this))
        return false;
    state = ReadHeader;
    return true;
}

ZImage::Format ZPngHandlerPrivate::detectFormat() const
{
    const int colorType = png_get_color_type(png, info);
    const int depth = png_get_bit_depth(png, info);
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS);
    png_colorp palette = nullptr;
    int paletteCount = 0;
    if (colorType == PNG_COLOR_TYPE_GRAY) {
        if (depth == 1 && png_get_channels(png, info) == 1)
            return ZImage::Format_Mono;
        if (depth == 16 && trns)
            return ZImage::Format_ARGB32;
        return ZImage::Format_Indexed8;
    }
    if (colorType == PNG_COLOR_TYPE_PALETTE
        && png_get_PLTE(png, info, &palette, &paletteCount) && paletteCount <= 256)
        return depth == 1 ? ZImage::Format_Mono : ZImage::Format_Indexed8;
    if ((colorType & PNG_COLOR_MASK_ALPHA) || trns)
        return ZImage::Format_ARGB32;
    return ZImage::Format_RGB32;
}

static bool zo_png_make_image(ZImage *image, int w, int h, ZImage::Format format)
{
    if (image->size() != ZSize(w, h) || image->format() != format)
        *image = ZImage(w, h, format);
    return !image->isNull();
}

// libpng refuses a second info update per image, so every transform is chosen from the
// header before the single png_read_update_info call.
bool ZPngHandlerPrivate::setupDecoding(ZImage *image)
{
    scaledRead = false;
    if (gamma != 0.0f && png_get_valid(png, info, PNG_INFO_gAMA)) {
        double fileGamma = 0.0;
        png_get_gAMA(png, info, &fileGamma);
        png_set_gamma(png, double(gamma), fileGamma);
    }

    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0, interlace = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, &interlace, nullptr, nullptr);
    png_set_interlace_handling(png);

    const int w = int(width), h = int(height);
    png_bytep transAlpha = nullptr;
    int transCount = 0;
    png_color_16p transColor = nullptr;
    const bool trns = png_get_valid(png, info, PNG_INFO_tRNS);
    if (trns)
        png_get_tRNS(png, info, &transAlpha, &transCount, &transColor);
    png_colorp palette = nullptr;
    int paletteCount = 0;

    if (colorType == PNG_COLOR_TYPE_GRAY && depth == 1 && png_get_channels(png, info) == 1) {
        png_set_invert_mono(png);
        png_read_update_info(png, info);
        if (!zo_png_make_image(image, w, h, ZImage::Format_Mono))
            return false;
        image->setColorCount(2);
        image->setColor(1, zRgb(0, 0, 0));
        image->setColor(0, zRgb(255, 255, 255));
        if (trns && transColor) {
            if (transColor->gray == 0)
                image->setColor(1, zRgba(0, 0, 0, 0));
            else if (transColor->gray == 1)
                image->setColor(0, zRgba(255, 255, 255, 0));
        }
    } else if (colorType == PNG_COLOR_TYPE_GRAY && depth == 16 && trns) {
        png_set_expand(png);
        png_set_strip_16(png);
        png_set_gray_to_rgb(png);
        png_read_update_info(png, info);
        if (!zo_png_make_image(image, w, h, ZImage::Format_ARGB32))
            return false;
    } else if (colorType == PNG_COLOR_TYPE_GRAY) {
        if (depth == 16)
            png_set_strip_16(png);
        else if (depth < 8)
            png_set_packing(png);
        png_read_update_info(png, info);
        if (!zo_png_make_image(image, w, h, ZImage::Format_Indexed8))
            return false;
        const int n = depth < 8 ? 1 << depth : 256;
        image->setColorCount(n);
        for (int i = 0; i < n; ++i) {
            const int g = i * 255 / (n - 1);
            image->setColor(i, zRgba(g, g, g, 255));
        }
        if (trns && transColor && transColor->gray < n)
            image->setColor(transColor->gray, zRgba(0, 0, 0, 0));
    } else if (colorType == PNG_COLOR_TYPE_PALETTE
               && png_get_PLTE(png, info, &palette, &paletteCount) && paletteCount <= 256) {
        if (depth != 1)
            png_set_packing(png);
        png_read_update_info(png, info);
        if (!zo_png_make_image(image, w, h,
                               depth == 1 ? ZImage::Format_Mono : ZImage::Format_Indexed8))
            return false;
        image->setColorCount(paletteCount);
        for (int i = 0; i < paletteCount; ++i) {
            const int alpha = (transAlpha && i < transCount) ? transAlpha[i] : 255;
            image->setColor(i, zRgba(palette[i].red, palette[i].green, palette[i].blue, alpha));
        }
    } else {
        if (depth == 16)
            png_set_strip_16(png);
        png_set_expand(png);
        if (colorType == PNG_COLOR_TYPE_GRAY_ALPHA)
            png_set_gray_to_rgb(png);
        ZImage::Format format = ZImage::Format_ARGB32;
        if (!(colorType & PNG_COLOR_MASK_ALPHA) && !trns) {
            png_set_filler(png, 0xff, PNG_FILLER_AFTER);
            format = ZImage::Format_RGB32;
        }
        png_read_update_info(png, info);
        int ow = w, oh = h;
        if (!scaledSize.isEmpty() && scaledSize.width() <= w && scaledSize.height() <= h
            && interlace == PNG_INTERLACE_NONE) {
            ow = scaledSize.width();
            oh = scaledSize.height();
            scaledRead = true;
        }
        if (!zo_png_make_image(image, ow, oh, format))
            return false;
    }
    png_set_bgr(png);
    // Rows are decoded straight into the image: refuse a layout that would not fit.
    const png_size_t rowBytes = png_get_rowbytes(png, info);
    if (!scaledRead && rowBytes > png_size_t(image->bytesPerLine()))
        return false;
    if (scaledRead && rowBytes != png_size_t(4) * png_size_t(w))
        return false;
    return true;
}

// Integer box filter over 4-byte pixels while the rows are decoded.
bool ZPngHandlerPrivate::readScaled(ZImage *image)
{
    const png_uint_32 iw = png_get_image_width(png, info);
    const png_uint_32 ih = png_get_image_height(png, info);
    const int ow = image->width(), oh = image->height();
    if (ow <= 0 || oh <= 0 || iw == 0 || ih == 0)
        return true;
    const size_t rb = size_t(iw) * 4;
    accRow = static_cast<zuint32 *>(std::calloc(rb, sizeof(zuint32)));
    inRow = static_cast<uchar *>(std::calloc(rb, 1));
    outRow = static_cast<uchar *>(std::calloc(rb, 1));
    if (!accRow || !inRow || !outRow)
        return false;

    zint64 r = 0;
    for (int y = 0; y < oh; ++y) {
        for (size_t i = 0; i < rb; ++i)
            accRow[i] = zuint32(r * inRow[i]);
        r = zint64(ih) - r;
        while (r > 0) {
            png_read_row(png, inRow, nullptr);
            const zuint32 weight = zuint32(std::min<zint64>(oh, r));
            for (size_t i = 0; i < rb; ++i)
                accRow[i] += weight * inRow[i];
            r -= oh;
        }
        r = -r;
        for (size_t i = 0; i < rb; ++i)
            outRow[i] = uchar(accRow[i] / ih);

        uchar *dst = image->scanLine(y);
        zint64 c = ow;
        size_t k = 0;
        for (int x = 0; x < ow; ++x) {
            zuint64 sum[4];
            for (int i = 0; i < 4; ++i)
                sum[i] = zuint64(c) * outRow[k + size_t(i)];
            c = zint64(iw) - c;
            while (c > 0) {
                k += 4;
                if (k >= rb)
                    break;
                const zuint64 weight = zuint64(std::min<zint64>(ow, c));
                for (int i = 0; i < 4; ++i)
                    sum[i] += weight * outRow[k + size_t(i)];
                c -= ow;
            }
            c = -c;
            if (k >= rb)
                k = rb - 4;
            for (int i = 0; i < 4; ++i)
                dst[4 * x + i] = uchar(sum[i] / iw);
        }
    }
    return true;
}

static bool zo_png_decode(ZPngHandlerPrivate *d, ZImage *image)
{
    png_structp png = d->png;
    png_infop info = d->info;
    if (setjmp(png_jmpbuf(png))) {
        d->destroyStructs();
        d->releaseRows();
        d->state = ZPngHandlerPrivate::Error;
        return false;
    }
    if (!d->setupDecoding(image) || image->isNull()) {
        d->destroyStructs();
        d->releaseRows();
        d->state = ZPngHandlerPrivate::Error;
        return false;
    }

    png_uint_32 width = 0, height = 0;
    int depth = 0, colorType = 0;
    png_get_IHDR(png, info, &width, &height, &depth, &colorType, nullptr, nullptr, nullptr);
    png_int_32 offsetX = 0, offsetY = 0;
    int unit = PNG_OFFSET_PIXEL;
    png_get_oFFs(png, info, &offsetX, &offsetY, &unit);
    const int xdpm = int(png_get_x_pixels_per_meter(png, info));
    const int ydpm = int(png_get_y_pixels_per_meter(png, info));

    if (d->scaledRead) {
        if (!d->readScaled(image)) {
            d->destroyStructs();
            d->releaseRows();
            d->state = ZPngHandlerPrivate::Error;
            return false;
        }
        d->releaseRows();
        const zint64 ow = image->width(), oh = image->height();
        if (xdpm > 0)
            image->setDotsPerMeterX(int(zint64(xdpm) * ow / zint64(width)));
        if (ydpm > 0)
            image->setDotsPerMeterY(int(zint64(ydpm) * oh / zint64(height)));
        if (unit == PNG_OFFSET_PIXEL)
            image->setOffset(ZPoint(int(zint64(offsetX) * ow / zint64(width)),
                                    int(zint64(offsetY) * oh / zint64(height))));
    } else {
        d->rowPointers = static_cast<png_bytep *>(std::malloc(sizeof(png_bytep) * height));
        if (!d->rowPointers) {
            d->destroyStructs();
            d->state = ZPngHandlerPrivate::Error;
            return false;
        }
        for (png_uint_32 y = 0; y < height; ++y)
            d->rowPointers[y] = image->scanLine(int(y));
        png_read_image(png, d->rowPointers);
        d->releaseRows();
        if (xdpm > 0)
            image->setDotsPerMeterX(xdpm);
        if (ydpm > 0)
            image->setDotsPerMeterY(ydpm);
        if (unit == PNG_OFFSET_PIXEL)
            image->setOffset(ZPoint(offsetX, offsetY));

        // Indexes past the colour table would read outside it.
        const int colors = image->colorCount();
        if (colorType == PNG_COLOR_TYPE_PALETTE && image->format() == ZImage::Format_Indexed8) {
            for (int y = 0; y < image->height(); ++y) {
                uchar *p = image->scanLine(y);
                for (int x = 0; x < image->width(); ++x) {
                    if (p[x] >= colors)
                        p[x] = 0;
                }
            }
        } else if (colorType == PNG_COLOR_TYPE_PALETTE && image->format() == ZImage::Format_Mono
                   && colors < 2) {
            for (int y = 0; y < image->height(); ++y)
                std::memset(image->scanLine(y), 0, size_t((image->width() + 7) / 8));
        }
    }

    d->state = ZPngHandlerPrivate::ReadingEnd;
    png_read_end(png, d->endInfo);
    d->collectTexts(d->endInfo);
    return true;
}

bool ZPngHandlerPrivate::readImage(ZImage *image)
{
    if (state == Error)
        return false;
    if (state == Ready && !readHeader()) {
        state = Error;
        return false;
    }
    if (!zo_png_decode(this, image))
        return false;

    for (int i = 0; i + 1 < readTexts.size(); i += 2)
        image->setText(readTexts.at(i), readTexts.at(i + 1));
    destroyStructs();
    releaseRows();
    state = Ready;

    if (scaledSize.isValid() && image->size() != scaledSize)
        *image = image->scaled(scaledSize, Zo::IgnoreAspectRatio, Zo::SmoothTransformation);
    return true;
}

ZPngHandler::ZPngHandler() : d(new ZPngHandlerPrivate(this)) {}

ZPngHandler::~ZPngHandler()
{
    delete d;
}

bool ZPngHandler::canRead() const
{
    if (d->state == ZPngHandlerPrivate::Ready && !canRead(device()))
        return false;
    if (d->state == ZPngHandlerPrivate::Error)
        return false;
    setFormat("png");
    return true;
}

bool ZPngHandler::canRead(ZIODevice *device)
{
    if (!device) {
        zWarning("ZPngHandler::canRead() called with no device");
        return false;
    }
    static const char signature[8] = {char(137), 80, 78, 71, 13, 10, 26, 10};
    char head[8];
    if (device->peek(head, 8) != 8)
        return false;
    return std::memcmp(head, signature, 8) == 0;
}

bool ZPngHandler::read(ZImage *image)
{
    if (!canRead())
        return false;
    return d->readImage(image);
}

ZByteArray ZPngHandler::name() const
{
    return "png";
}

ZVariant ZPngHandler::option(ImageOption option) const
{
    if (d->state == ZPngHandlerPrivate::Error)
        return ZVariant();
    if (d->state == ZPngHandlerPrivate::Ready && !d->readHeader())
        return ZVariant();

    switch (option) {
    case Gamma:
        return ZVariant(d->gamma);
    case Quality:
        return ZVariant(d->quality);
    case Description:
        return ZVariant(d->description);
    case Size:
        return ZVariant(ZSize(int(png_get_image_width(d->png, d->info)),
                              int(png_get_image_height(d->png, d->info))));
    case ScaledSize:
        return ZVariant(d->scaledSize);
    case ImageFormat:
        return ZVariant(int(d->detectFormat()));
    default:
        break;
    }
    return ZVariant();
}

void ZPngHandler::setOption(ImageOption option, const ZVariant &value)
{
    switch (option) {
    case Gamma:
        d->gamma = value.toFloat();
        break;
    case Quality:
        d->quality = value.toInt();
        break;
    case Description:
        d->description = value.toString();
        break;
    case ScaledSize:
        d->scaledSize = value.toSize();
        break;
    default:
        break;
    }
}

bool ZPngHandler::supportsOption(ImageOption option) const
{
    return option == Size || option == Description || option == ScaledSize || option == Gamma
        || option == Quality || option == ImageFormat;
}

bool ZPngHandler::write(const ZImage &image)
{
    int level = d->quality;
    if (level >= 0)
        level = (100 - std::min(level, 100)) * 9 / 91;
    ZPNGImageWriter writer(device());
    writer.setGamma(d->gamma);
    return writer.writeImage(image, level, d->description);
}
