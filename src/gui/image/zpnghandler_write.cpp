#include "gui/image/zpnghandler_p.h"
#include "gui/image/zpnghandler_priv_p.h"

#include "gui/image/zimage.h"
#include "gui/painting/zcolor.h"
#include "corelib/global/zlogging.h"
#include "corelib/io/ziodevice.h"
#include "corelib/text/zbytearray.h"

#include <algorithm>
#include <csetjmp>
#include <map>
#include <vector>

namespace {

// Everything with a destructor lives here, outside the frame that libpng may jump back to.
struct WriteJob
{
    const ZImage *image = nullptr;
    int quality = -1;
    float gamma = 0.0f;
    ZPoint offset;
    int colorType = PNG_COLOR_TYPE_RGB;
    int depth = 8;
    std::vector<png_color> palette;
    std::vector<png_byte> alphas;
    std::vector<ZByteArray> textData;
    std::vector<png_text> texts;
    std::vector<png_bytep> rows;
    ZImage row;

    void prepareRow(int y, ZImage::Format target)
    {
        row = image->copy(0, y, image->width(), 1).convertToFormat(target);
    }
};

bool needsInternationalText(const ZString &value)
{
    for (int i = 0; i < value.size(); ++i) {
        const ushort c = value.at(i).unicode();
        if (c > 0xff || (c < 0x20 && c != '\n') || (c >= 0x7f && c <= 0x9f))
            return true;
    }
    return false;
}

void collectTexts(const ZImage &image, const ZString &description, WriteJob *job)
{
    std::map<ZString, ZString> pairs;
    const ZStringList keys = image.textKeys();
    for (const ZString &key : keys) {
        if (!key.isEmpty())
            pairs[key] = image.text(key);
    }
    const ZStringList parts = description.split(ZLatin1String("\n\n"));
    for (const ZString &part : parts) {
        const int colon = part.indexOf(ZChar(ushort(':')));
        const int space = part.indexOf(ZChar(ushort(' ')));
        if (colon >= 0 && space > colon) {
            const ZString key = part.left(colon);
            if (!key.simplified().isEmpty())
                pairs[key] = part.mid(colon + 2).simplified();
        } else {
            const ZString text = part.simplified();
            if (!text.isEmpty())
                pairs[ZString::fromLatin1("Description")] = text;
        }
    }

    // Three byte arrays per entry, kept alive until libpng has copied them.
    job->textData.reserve(pairs.size() * 3);
    for (const auto &pair : pairs) {
        png_text text;
        std::memset(&text, 0, sizeof(text));
        const bool international = needsInternationalText(pair.second);
        const bool shortValue = pair.second.size() < 40;
        job->textData.push_back(pair.first.left(79).toLatin1());
        text.key = job->textData.back().data();
        if (international) {
            text.compression = shortValue ? PNG_ITXT_COMPRESSION_NONE : PNG_ITXT_COMPRESSION_zTXt;
            job->textData.push_back(pair.second.toUtf8());
            text.text = job->textData.back().data();
            text.itxt_length = png_size_t(job->textData.back().size());
            text.lang = const_cast<char *>("UTF-8");
            job->textData.push_back(pair.first.toUtf8());
            text.lang_key = job->textData.back().data();
        } else {
            text.compression = shortValue ? PNG_TEXT_COMPRESSION_NONE : PNG_TEXT_COMPRESSION_zTXt;
            job->textData.push_back(pair.second.toLatin1());
            text.text = job->textData.back().data();
            text.text_length = png_size_t(job->textData.back().size());
        }
        job->texts.push_back(text);
    }
}

void zo_png_write_fn(png_structp png, png_bytep data, png_size_t length)
{
    ZPNGImageWriter *writer = static_cast<ZPNGImageWriter *>(png_get_io_ptr(png));
    ZIODevice *out = writer->device();
    if (!out || out->write(reinterpret_cast<const char *>(data), zint64(length)) != zint64(length))
        png_error(png, "Write Error");
}

void zo_png_flush_fn(png_structp /*png*/) {}

bool isDirectRowFormat(ZImage::Format f)
{
    return f == ZImage::Format_Mono || f == ZImage::Format_MonoLSB || f == ZImage::Format_Indexed8
        || f == ZImage::Format_RGB32 || f == ZImage::Format_ARGB32 || f == ZImage::Format_RGB888;
}

// Only plain locals here: libpng's errors jump back into this frame.
bool zo_png_encode(png_structp png, png_infop info, ZPNGImageWriter *writer, WriteJob *job)
{
    if (setjmp(png_jmpbuf(png)))
        return false;

    const ZImage &image = *job->image;
    const ZImage::Format format = image.format();
    if (job->quality >= 0)
        png_set_compression_level(png, job->quality);
    png_set_write_fn(png, writer, zo_png_write_fn, zo_png_flush_fn);
    png_set_IHDR(png, info, png_uint_32(image.width()), png_uint_32(image.height()), job->depth,
                 job->colorType, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    if (job->gamma != 0.0f)
        png_set_gAMA(png, info, 1.0 / double(job->gamma));
    if (format == ZImage::Format_MonoLSB)
        png_set_packswap(png);
    if (job->colorType == PNG_COLOR_TYPE_PALETTE) {
        png_set_PLTE(png, info, job->palette.data(), int(job->palette.size()));
        if (!job->alphas.empty())
            png_set_tRNS(png, info, job->alphas.data(), int(job->alphas.size()), nullptr);
    }
    if (format != ZImage::Format_RGB888)
        png_set_bgr(png);
    if (job->offset.x() != 0 || job->offset.y() != 0)
        png_set_oFFs(png, info, job->offset.x(), job->offset.y(), PNG_OFFSET_PIXEL);
    if (image.dotsPerMeterX() > 0 || image.dotsPerMeterY() > 0)
        png_set_pHYs(png, info, png_uint_32(std::max(0, image.dotsPerMeterX())),
                     png_uint_32(std::max(0, image.dotsPerMeterY())), PNG_RESOLUTION_METER);
    if (!job->texts.empty())
        png_set_text(png, info, job->texts.data(), int(job->texts.size()));
    png_write_info(png, info);

    if (image.depth() != 1)
        png_set_packing(png);
    if (job->colorType == PNG_COLOR_TYPE_RGB && format != ZImage::Format_RGB888)
        png_set_filler(png, 0, PNG_FILLER_AFTER);

    if (isDirectRowFormat(format)) {
        png_write_image(png, job->rows.data());
    } else {
        const ZImage::Format target =
            image.hasAlphaChannel() ? ZImage::Format_ARGB32 : ZImage::Format_RGB32;
        for (int y = 0; y < image.height(); ++y) {
            job->prepareRow(y, target);
            png_bytep row = job->row.bits();
            png_write_rows(png, &row, 1);
        }
    }
    png_write_end(png, info);
    return true;
}

} // namespace

ZPNGImageWriter::ZPNGImageWriter(ZIODevice *device) : m_device(device), m_gamma(0.0f) {}

ZPNGImageWriter::~ZPNGImageWriter() = default;

bool ZPNGImageWriter::writeImage(const ZImage &image, int quality, const ZString &description)
{
    return writeImage(image, quality, description, 0, 0);
}

bool ZPNGImageWriter::writeImage(const ZImage &image, int quality, const ZString &description,
                                 int offsetX, int offsetY)
{
    if (image.isNull())
        return false;
    WriteJob job;
    job.image = &image;
    job.gamma = m_gamma;
    job.offset = image.offset() + ZPoint(offsetX, offsetY);
    if (quality > 9) {
        zWarning("PNG: Quality %d out of range", quality);
        quality = 9;
    }
    job.quality = quality;

    if (image.colorCount() > 0) {
        if (image.depth() == 8 && image.isGrayscale()) {
            job.colorType = PNG_COLOR_TYPE_GRAY;
            job.depth = 8;
        } else {
            job.colorType = PNG_COLOR_TYPE_PALETTE;
            job.depth = image.depth() == 1 ? 1 : 8;
            const ZVector<ZRgb> table = image.colorTable();
            const int n = std::min(256, int(table.size()));
            int alphaCount = 0;
            for (int i = 0; i < n; ++i) {
                const ZRgb c = table.at(i);
                job.palette.push_back(
                    png_color{png_byte(zRed(c)), png_byte(zGreen(c)), png_byte(zBlue(c))});
                job.alphas.push_back(png_byte(zAlpha(c)));
                if (zAlpha(c) != 255)
                    alphaCount = i + 1;
            }
            job.alphas.resize(size_t(alphaCount));
        }
    } else {
        job.colorType = image.hasAlphaChannel() ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB;
        job.depth = 8;
    }
    collectTexts(image, description, &job);
    if (isDirectRowFormat(image.format())) {
        for (int y = 0; y < image.height(); ++y)
            job.rows.push_back(const_cast<png_bytep>(image.constScanLine(y)));
    }

    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_set_error_fn(png, nullptr, nullptr, zo_png_warning);
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    const bool ok = zo_png_encode(png, info, this, &job);
    png_destroy_write_struct(&png, &info);
    return ok;
}
