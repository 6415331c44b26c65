#include "zjpeghandler_p.h"

#include "gui/image/zimage.h"
#include "corelib/global/zlogging.h"
#include "corelib/io/ziodevice.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zsize.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include <jpeglib.h>

// libjpeg reports fatal errors through error_exit, which by default calls exit(). Ours
// jumps back into the function that called setjmp; those functions keep only plain values
// (no destructors are skipped), and everything with a destructor lives in their callers.
namespace {

struct ErrorManager
{
    jpeg_error_mgr pub;
    jmp_buf jump;
};

void errorExit(j_common_ptr cinfo)
{
    longjmp(reinterpret_cast<ErrorManager *>(cinfo->err)->jump, 1);
}

// Corrupt-data warnings come once per damaged segment; the read goes on and succeeds.
void outputMessage(j_common_ptr) {}

void initErrors(ErrorManager *err)
{
    jpeg_std_error(&err->pub);
    err->pub.error_exit = errorExit;
    err->pub.output_message = outputMessage;
}

enum class Layout { Rgb, Grey, Cmyk };

// Starts a decompressor on the bytes and reads the header. On failure the decompressor
// is already destroyed.
bool startHeader(jpeg_decompress_struct *cinfo, ErrorManager *err, const uchar *data, unsigned long size)
{
    initErrors(err);
    cinfo->err = &err->pub;
    if (setjmp(err->jump)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    jpeg_create_decompress(cinfo);
    jpeg_mem_src(cinfo, data, size);
    jpeg_read_header(cinfo, TRUE);
    return true;
}

Layout layoutOf(const jpeg_decompress_struct *cinfo)
{
    switch (cinfo->jpeg_color_space) {
    case JCS_GRAYSCALE:
        return Layout::Grey;
    case JCS_CMYK:
    case JCS_YCCK:
        return Layout::Cmyk;
    default:
        return Layout::Rgb;
    }
}

inline uint cmykToRgb(const uchar *p, bool inverted)
{
    // Adobe's files store inverted inks: the stored value is 255 minus the ink.
    const uint c = inverted ? p[0] : 255 - p[0];
    const uint m = inverted ? p[1] : 255 - p[1];
    const uint y = inverted ? p[2] : 255 - p[2];
    const uint k = inverted ? p[3] : 255 - p[3];
    return 0xff000000u | ((c * k + 127) / 255) << 16 | ((m * k + 127) / 255) << 8 | ((y * k + 127) / 255);
}

// Decodes every line into the image's memory; destroys the decompressor in any case.
bool decode(jpeg_decompress_struct *cinfo, ErrorManager *err, uchar *bits, long bytesPerLine, Layout layout)
{
    if (setjmp(err->jump)) {
        jpeg_destroy_decompress(cinfo);
        return false;
    }
    if (layout == Layout::Grey)
        cinfo->out_color_space = JCS_GRAYSCALE;
    else if (layout == Layout::Cmyk)
        cinfo->out_color_space = JCS_CMYK;
    else
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        cinfo->out_color_space = JCS_EXT_BGRA;
#else
        cinfo->out_color_space = JCS_EXT_ARGB;
#endif
    jpeg_start_decompress(cinfo);
    JSAMPARRAY cmyk = nullptr;
    if (layout == Layout::Cmyk)
        cmyk = (*cinfo->mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(cinfo), JPOOL_IMAGE,
                                           cinfo->output_width * 4, 1);
    while (cinfo->output_scanline < cinfo->output_height) {
        uchar *line = bits + long(cinfo->output_scanline) * bytesPerLine;
        if (layout != Layout::Cmyk) {
            JSAMPROW row = line;
            jpeg_read_scanlines(cinfo, &row, 1);
            continue;
        }
        jpeg_read_scanlines(cinfo, cmyk, 1);
        uint *out = reinterpret_cast<uint *>(line);
        for (JDIMENSION x = 0; x < cinfo->output_width; ++x)
            out[x] = cmykToRgb(cmyk[0] + 4 * x, cinfo->saw_Adobe_marker);
    }
    jpeg_finish_decompress(cinfo);
    jpeg_destroy_decompress(cinfo);
    return true;
}

// Compresses the lines; the output buffer is libjpeg's and the caller frees it.
bool encode(const uchar *bits, long bytesPerLine, int width, int height, bool grey, int quality,
            uchar **out, unsigned long *outSize)
{
    jpeg_compress_struct cinfo;
    ErrorManager err;
    initErrors(&err);
    cinfo.err = &err.pub;
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    jpeg_mem_dest(&cinfo, out, outSize);
    cinfo.image_width = JDIMENSION(width);
    cinfo.image_height = JDIMENSION(height);
    if (grey) {
        cinfo.input_components = 1;
        cinfo.in_color_space = JCS_GRAYSCALE;
    } else {
        cinfo.input_components = 4;
#if __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
        cinfo.in_color_space = JCS_EXT_BGRX;
#else
        cinfo.in_color_space = JCS_EXT_XRGB;
#endif
    }
    jpeg_set_defaults(&cinfo);
    jpeg_set_quality(&cinfo, quality, TRUE);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        JSAMPROW row = const_cast<uchar *>(bits + long(cinfo.next_scanline) * bytesPerLine);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

// Truncated scans decode (libjpeg pads them), but a header alone must not make us allocate
// and decode a huge image. Every 8 x 8 block costs at least one bit of scan data, so a
// scan of n bytes encodes at most 512 n pixels; up to 1 MiB of image is always allowed,
// beyond it the data present must back at least a 64th of the pixels.
bool scanCanBack(zint64 pixels, zint64 scanBytes)
{
    constexpr zint64 alwaysTolerated = (zint64(1) << 20) / 4;
    constexpr zint64 pixelsPerByte = 512;
    constexpr zint64 ratio = 64;
    return pixels <= alwaysTolerated || pixels / (pixelsPerByte * ratio) <= scanBytes;
}

// Enough for the markers before the frame header of nearly every file.
constexpr zint64 HeaderPeek = 64 * 1024;

} // namespace

ZJpegHandler::ZJpegHandler() = default;
ZJpegHandler::~ZJpegHandler() = default;

bool ZJpegHandler::canRead(ZIODevice *device)
{
    if (!device) {
        zWarning("ZJpegHandler::canRead() called with no device");
        return false;
    }
    const ZByteArray head = device->peek(3);
    return head.size() == 3 && uchar(head.at(0)) == 0xff && uchar(head.at(1)) == 0xd8 && uchar(head.at(2)) == 0xff;
}

bool ZJpegHandler::canRead() const
{
    if (!canRead(device()))
        return false;
    setFormat("jpeg");
    return true;
}

ZByteArray ZJpegHandler::name() const
{
    return "jpeg";
}

bool ZJpegHandler::read(ZImage *image)
{
    if (!image || !device() || !canRead(device()))
        return false;
    const ZByteArray data = device()->readAll();
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    if (!startHeader(&cinfo, &err, reinterpret_cast<const uchar *>(data.constData()), (unsigned long)data.size()))
        return false;
    if (!scanCanBack(zint64(cinfo.image_width) * cinfo.image_height, zint64(cinfo.src->bytes_in_buffer))) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    const Layout layout = layoutOf(&cinfo);
    ZImage result(int(cinfo.image_width), int(cinfo.image_height),
                  layout == Layout::Grey ? ZImage::Format_Indexed8 : ZImage::Format_RGB32);
    if (result.isNull()) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    if (layout == Layout::Grey) {
        ZVector<ZRgb> table;
        for (int i = 0; i < 256; ++i)
            table.append(zRgb(i, i, i));
        result.setColorTable(table);
    }
    if (!decode(&cinfo, &err, result.bits(), result.bytesPerLine(), layout))
        return false;
    *image = result;
    return true;
}

bool ZJpegHandler::write(const ZImage &source)
{
    if (!device() || source.isNull())
        return false;
    const bool grey = source.isGrayscale();
    ZImage image;
    if (grey && source.format() == ZImage::Format_Indexed8 && source.allGray()
        && source.colorCount() == 256) {
        image = source;
        const ZVector<ZRgb> table = source.colorTable();
        bool identity = true;
        for (int i = 0; i < 256 && identity; ++i)
            identity = zRed(table.at(i)) == i;
        if (!identity)
            image = ZImage();
    }
    std::vector<uchar> greyBits;
    const uchar *bits;
    long bytesPerLine;
    if (grey && image.isNull()) {
        // Any other grey image: one byte per pixel taken from its red channel.
        const ZImage rgb = source.convertToFormat(ZImage::Format_RGB32);
        greyBits.resize(size_t(rgb.width()) * size_t(rgb.height()));
        for (int y = 0; y < rgb.height(); ++y) {
            const uint *line = reinterpret_cast<const uint *>(rgb.scanLine(y));
            for (int x = 0; x < rgb.width(); ++x)
                greyBits[size_t(y) * size_t(rgb.width()) + size_t(x)] = uchar(zRed(line[x]));
        }
        bits = greyBits.data();
        bytesPerLine = rgb.width();
    } else if (grey) {
        bits = image.bits();
        bytesPerLine = image.bytesPerLine();
    } else {
        // The encoder skips the fourth byte, so these need no copy.
        image = source.format() == ZImage::Format_RGB32 || source.format() == ZImage::Format_ARGB32
            ? source : source.convertToFormat(ZImage::Format_RGB32);
        if (image.isNull())
            return false;
        bits = image.bits();
        bytesPerLine = image.bytesPerLine();
    }
    const int q = quality < 0 ? 75 : (quality > 100 ? 100 : quality);
    uchar *out = nullptr;
    unsigned long outSize = 0;
    const bool ok = encode(bits, bytesPerLine, source.width(), source.height(), grey, q, &out, &outSize);
    const bool written = ok && device()->write(reinterpret_cast<const char *>(out), zint64(outSize)) == zint64(outSize);
    free(out);
    return written;
}

ZVariant ZJpegHandler::option(ImageOption option) const
{
    if (option == Quality)
        return quality;
    if ((option != Size && option != ImageFormat) || !device() || !canRead(device()))
        return ZVariant();
    // Only peeked: the read still finds the whole file.
    const ZByteArray head = device()->peek(HeaderPeek);
    jpeg_decompress_struct cinfo;
    ErrorManager err;
    if (!startHeader(&cinfo, &err, reinterpret_cast<const uchar *>(head.constData()), (unsigned long)head.size()))
        return ZVariant();
    const ZSize size(int(cinfo.image_width), int(cinfo.image_height));
    const Layout layout = layoutOf(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    if (option == Size)
        return size;
    return int(layout == Layout::Grey ? ZImage::Format_Indexed8 : ZImage::Format_RGB32);
}

void ZJpegHandler::setOption(ImageOption option, const ZVariant &value)
{
    if (option == Quality)
        quality = value.toInt();
}

bool ZJpegHandler::supportsOption(ImageOption option) const
{
    return option == Quality || option == Size || option == ImageFormat;
}
