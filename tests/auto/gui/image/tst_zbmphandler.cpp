#include "corelib/io/zbuffer.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zsize.h"
#include "gui/image/zbmphandler_p.h"
#include "gui/image/zimage.h"
#include "gui/painting/zcolor.h"

#include "xhandler_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

std::string dataPath(const std::string &name)
{
    return std::string(ZO_TEST_DATA_DIR) + "/gui/images/bmp/" + name;
}

ZByteArray fileBytes(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string s = ss.str();
    return ZByteArray(s.data(), int(s.size()));
}

struct Expected
{
    int width = 0;
    int height = 0;
    std::vector<ZRgb> pixels;
};

Expected readExpected(const std::string &path)
{
    const ZByteArray b = fileBytes(path);
    Expected e;
    if (b.size() < 8)
        return e;
    const uchar *p = reinterpret_cast<const uchar *>(b.constData());
    std::memcpy(&e.width, p, 4);
    std::memcpy(&e.height, p + 4, 4);
    for (int i = 8; i + 3 < b.size(); i += 4)
        e.pixels.push_back(zRgba(p[i], p[i + 1], p[i + 2], p[i + 3]));
    return e;
}

bool readBmp(const ZByteArray &bytes, ZImage *image, ZBmpHandler::Form form = ZBmpHandler::BmpForm)
{
    ZByteArray copy = bytes;
    ZBuffer buffer(&copy);
    buffer.open(ZIODevice::ReadOnly);
    ZBmpHandler handler(form);
    handler.setDevice(&buffer);
    return handler.read(image);
}

ZByteArray writeBmp(const ZImage &image, ZBmpHandler::Form form = ZBmpHandler::BmpForm)
{
    ZByteArray out;
    ZBuffer buffer(&out);
    buffer.open(ZIODevice::WriteOnly);
    ZBmpHandler handler(form);
    handler.setDevice(&buffer);
    EXPECT_TRUE(handler.write(image));
    return out;
}

void expectPixels(const ZImage &image, const std::vector<ZRgb> &pixels, int w, int h)
{
    ASSERT_EQ(image.width(), w);
    ASSERT_EQ(image.height(), h);
    ASSERT_EQ(pixels.size(), size_t(w) * size_t(h));
    int mismatches = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const ZRgb want = pixels[size_t(y) * size_t(w) + size_t(x)];
            const ZRgb got = image.pixel(x, y);
            if (got != want && ++mismatches < 5)
                ADD_FAILURE() << "pixel " << x << "," << y << ": got " << std::hex << got << " want " << want;
        }
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace

struct BmpFileCase
{
    const char *name;
    ZImage::Format format;
};

class BmpFiles : public ::testing::TestWithParam<BmpFileCase>
{
};

TEST_P(BmpFiles, DecodesAsPillowDoes)
{
    const BmpFileCase c = GetParam();
    ZImage image;
    ASSERT_TRUE(readBmp(fileBytes(dataPath(std::string(c.name) + ".bmp")), &image));
    EXPECT_EQ(image.format(), c.format);
    const Expected e = readExpected(dataPath(std::string(c.name) + ".rgba"));
    expectPixels(image, e.pixels, e.width, e.height);
}

INSTANTIATE_TEST_SUITE_P(
    Formats, BmpFiles,
    ::testing::Values(BmpFileCase{"mono1", ZImage::Format_Mono}, BmpFileCase{"mono1_bw", ZImage::Format_Mono},
                      BmpFileCase{"pal4", ZImage::Format_Indexed8}, BmpFileCase{"pal8", ZImage::Format_Indexed8},
                      BmpFileCase{"grey8", ZImage::Format_Indexed8},
                      BmpFileCase{"pal8_topdown", ZImage::Format_Indexed8},
                      BmpFileCase{"os2_8", ZImage::Format_Indexed8}, BmpFileCase{"rle4", ZImage::Format_Indexed8},
                      BmpFileCase{"rle8", ZImage::Format_Indexed8}, BmpFileCase{"rgb16_555", ZImage::Format_RGB32},
                      BmpFileCase{"bf16_565", ZImage::Format_RGB32}, BmpFileCase{"rgb24", ZImage::Format_RGB32},
                      BmpFileCase{"rgb32", ZImage::Format_RGB32}, BmpFileCase{"argb32_v4", ZImage::Format_ARGB32},
                      BmpFileCase{"argb32_v5", ZImage::Format_ARGB32}),
    [](const ::testing::TestParamInfo<BmpFileCase> &info) { return std::string(info.param.name); });

TEST(ZBmpHandler, OptionsReportHeaderValuesAndDibFormSkipsFileHeader)
{
    ZByteArray bytes = fileBytes(dataPath("argb32_v4.bmp"));
    ZBuffer buffer(&bytes);
    buffer.open(ZIODevice::ReadOnly);
    ZBmpHandler handler;
    handler.setDevice(&buffer);
    EXPECT_TRUE(handler.canRead());
    EXPECT_EQ(handler.format(), ZByteArray("bmp"));
    EXPECT_EQ(handler.option(ZImageIOHandler::ImageFormat).toInt(), int(ZImage::Format_RGB32));
    EXPECT_EQ(handler.option(ZImageIOHandler::Size).toSize(), ZSize(7, 5));
    EXPECT_FALSE(handler.option(ZImageIOHandler::Gamma).isValid());
    ZImage image;
    ASSERT_TRUE(handler.read(&image));
    EXPECT_EQ(image.format(), ZImage::Format_ARGB32);

    // Top-down rows: the Size option stays positive.
    ZByteArray top = fileBytes(dataPath("pal8_topdown.bmp"));
    ZBuffer topBuffer(&top);
    topBuffer.open(ZIODevice::ReadOnly);
    ZBmpHandler topHandler;
    topHandler.setDevice(&topBuffer);
    EXPECT_EQ(topHandler.option(ZImageIOHandler::Size).toSize(), ZSize(7, 5));

    // The same bitmap without its 14-byte file header reads in the DIB form.
    ZImage viaBmp, viaDib;
    const ZByteArray rgb = fileBytes(dataPath("rgb24.bmp"));
    ASSERT_TRUE(readBmp(rgb, &viaBmp));
    ASSERT_TRUE(readBmp(rgb.mid(14), &viaDib, ZBmpHandler::DibForm));
    EXPECT_EQ(viaBmp, viaDib);
    EXPECT_FALSE(readBmp(rgb.mid(14), &viaDib));
}

TEST(ZBmpHandler, MonoWithDarkSecondColourIsInverted)
{
    ZImage image;
    ASSERT_TRUE(readBmp(fileBytes(dataPath("mono1_bw.bmp")), &image));
    ASSERT_EQ(image.colorCount(), 2);
    EXPECT_EQ(image.color(0), zRgb(255, 255, 255));
    EXPECT_EQ(image.color(1), zRgb(0, 0, 0));
    // Pixel (0,0) was stored as index 0 (black): now index 1.
    EXPECT_EQ(image.pixelIndex(0, 0), 1);
    EXPECT_EQ(image.pixelIndex(1, 0), 0);
}

namespace {

ZByteArray bmp32(zuint32 redMask, zuint32 pixel, int w = 1, int h = 1)
{
    ZByteArray b;
    auto put = [&b](zuint32 v, int n) {
        for (int i = 0; i < n; ++i)
            b.append(char((v >> (8 * i)) & 0xff));
    };
    const int offset = 14 + 40 + 12;
    b.append("BM");
    put(zuint32(offset + 4 * w * h), 4);
    put(0, 4);
    put(offset, 4);
    put(40, 4);
    put(zuint32(w), 4);
    put(zuint32(h), 4);
    put(1, 2);
    put(32, 2);
    put(3, 4);
    put(0, 4);
    put(0, 4);
    put(0, 4);
    put(0, 4);
    put(0, 4);
    put(redMask, 4);
    put(0x0000FF00, 4);
    put(0x000000FF, 4);
    for (int i = 0; i < w * h; ++i)
        put(pixel, 4);
    return b;
}

} // namespace

TEST(ZBmpHandler, BitFieldMasks)
{
    struct Case
    {
        zuint32 redMask;
        zuint32 pixel;
        ZRgb expected;
    };
    const Case cases[] = {
        {0x00FF0000, 0x00123456, zRgb(0x12, 0x34, 0x56)},
        // Every bit in the red mask: the channel's top byte, without a division by zero.
        {0xFFFFFFFF, 0xAB003456, zRgb(0xAB, 0x34, 0x56)},
        {0x00000000, 0x00FF3456, zRgb(0, 0x34, 0x56)},
    };
    for (const Case &c : cases) {
        ZImage image;
        ASSERT_TRUE(readBmp(bmp32(c.redMask, c.pixel), &image)) << std::hex << c.redMask;
        EXPECT_EQ(image.format(), ZImage::Format_RGB32);
        EXPECT_EQ(image.pixel(0, 0), c.expected) << std::hex << c.redMask;
    }
}

TEST(ZBmpHandler, HeaderRejections)
{
    const ZByteArray good = fileBytes(dataPath("rgb24.bmp"));
    struct Case
    {
        int offset;
        std::vector<uchar> bytes;
        const char *why;
    };
    const Case cases[] = {
        {0, {'B', 'N'}, "signature"},
        {28, {23, 0}, "bit count"},
        {26, {2, 0}, "planes"},
        {30, {1, 0, 0, 0}, "eight-bit run length with 24 bits"},
        {30, {4, 0, 0, 0}, "compression value"},
    };
    for (const Case &c : cases) {
        ZByteArray bad = good;
        for (size_t i = 0; i < c.bytes.size(); ++i)
            bad[c.offset + int(i)] = char(c.bytes[i]);
        ZImage image;
        EXPECT_FALSE(readBmp(bad, &image)) << c.why;
    }

    // 257 colours are refused; colours used 0 with 8 bits gives 256 entries.
    ZByteArray pal = fileBytes(dataPath("pal8_topdown.bmp"));
    ZImage image;
    ASSERT_TRUE(readBmp(pal, &image));
    EXPECT_EQ(image.colorCount(), 256);
    pal[46] = char(1);
    pal[47] = char(1);
    EXPECT_FALSE(readBmp(pal, &image));
}

TEST(ZBmpHandler, TruncatedDataLeavesUnreachedRowsCleared)
{
    // A caller's image of the same size and format is reused; what the data does not
    // reach must not keep the caller's old pixels.
    // The cut drops the last stored row (the image's top row) whole.
    const struct
    {
        const char *name;
        int cut;
    } cases[] = {{"rgb24", 24}, {"pal8", 8}, {"rle8", 4}, {"rle4", 4}, {"mono1_bw", 4}};
    for (const auto &c : cases) {
        const char *name = c.name;
        const ZByteArray full = fileBytes(dataPath(std::string(name) + ".bmp"));
        ZImage reference;
        ASSERT_TRUE(readBmp(full, &reference));
        // Cut inside the pixel data: the bottom (first stored) rows survive.
        const ZByteArray cut = full.left(full.size() - c.cut);
        ZImage image(reference.size(), reference.format());
        image.setColorTable(reference.colorTable());
        std::memset(image.bits(), 0xAB, size_t(image.byteCount()));
        ASSERT_TRUE(readBmp(cut, &image)) << name << " " << cut.size();
        const int bpl = image.bytesPerLine();
        const int topUsed = image.format() == ZImage::Format_Mono ? (image.width() + 7) / 8
            : image.format() == ZImage::Format_Indexed8 ? image.width() : bpl;
        // The top row is stored last, so it is never reached.
        for (int i = 0; i < topUsed; ++i)
            ASSERT_EQ(image.constScanLine(0)[i], name == std::string("mono1_bw") ? 0xFF : 0) << name << " byte " << i;
        // The bottom row decoded as in the whole file.
        EXPECT_EQ(std::memcmp(image.constScanLine(image.height() - 1), reference.constScanLine(reference.height() - 1),
                              size_t(topUsed)), 0) << name;
    }
}

TEST(ZBmpHandler, WritesWhatPillowReadsBack)
{
    ZImage rgb(9, 4, ZImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x)
            rgb.setPixel(x, y, zRgba(x * 28, y * 60, (x * y * 13) & 0xff, 0x80));
    ZImage pal16 = ZImage(9, 4, ZImage::Format_Indexed8);
    ZImage pal17 = ZImage(9, 4, ZImage::Format_Indexed8);
    pal16.setColorCount(16);
    pal17.setColorCount(17);
    for (int i = 0; i < 17; ++i) {
        if (i < 16)
            pal16.setColor(i, zRgb(i * 16, 255 - i * 16, i * 5));
        pal17.setColor(i, zRgb(i * 15, 255 - i * 15, i * 3));
    }
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x) {
            pal16.setPixel(x, y, uint((x + y * 3) % 16));
            pal17.setPixel(x, y, uint((x * 2 + y) % 17));
        }
    ZImage mono = ZImage(9, 4, ZImage::Format_MonoLSB);
    mono.setColorCount(2);
    mono.setColor(0, zRgb(0, 0, 0));
    mono.setColor(1, zRgb(255, 255, 255));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x)
            mono.setPixel(x, y, uint((x ^ y) & 1));
    ZImage rgb565 = rgb.convertToFormat(ZImage::Format_RGB565);
    rgb565.setDotsPerMeterX(0);

    struct Case
    {
        const char *what;
        ZImage image;
        int bitCount;
    };
    const Case cases[] = {
        {"argb32", rgb, 24}, {"16 colours", pal16, 4}, {"17 colours", pal17, 8},
        {"mono lsb", mono, 1}, {"rgb565", rgb565, 24},
    };
    for (const Case &c : cases) {
        const ZByteArray bytes = writeBmp(c.image);
        ASSERT_GT(bytes.size(), 54) << c.what;
        EXPECT_EQ(int(uchar(bytes[28])), c.bitCount) << c.what;
        int w, h;
        const std::vector<ZRgb> px = xtest::pillowPixels(bytes, ".bmp", &w, &h);
        // Written files carry no alpha.
        const ZImage expected = c.image.convertToFormat(ZImage::Format_RGB32);
        expectPixels(expected, px, w, h);
    }
    // The resolution travels in both fields.
    ZImage dense = rgb;
    dense.setDotsPerMeterX(5000);
    dense.setDotsPerMeterY(6000);
    const ZByteArray bytes = writeBmp(dense);
    zint32 xres, yres;
    std::memcpy(&xres, bytes.constData() + 38, 4);
    std::memcpy(&yres, bytes.constData() + 42, 4);
    EXPECT_EQ(xres, 5000);
    EXPECT_EQ(yres, 6000);
}

TEST(ZBmpHandler, HostileInputIsDeterministic)
{
    const char *names[] = {"rle4", "rle8", "argb32_v5", "pal4", "os2_8"};
    std::mt19937 rng(4242);
    for (const char *name : names) {
        const ZByteArray full = fileBytes(dataPath(std::string(name) + ".bmp"));
        std::vector<ZByteArray> inputs;
        for (int n = 0; n < full.size(); ++n)
            inputs.push_back(full.left(n));
        for (int i = 0; i < 200; ++i) {
            ZByteArray flipped = full;
            flipped[int(rng() % zuint32(full.size()))] = char(rng() & 0xff);
            inputs.push_back(flipped);
        }
        for (const ZByteArray &in : inputs) {
            ZImage a;
            if (!readBmp(in, &a) || a.isNull() || a.width() * zint64(a.height()) > 1 << 20)
                continue;
            // A second read into an image full of junk must give the same bytes.
            ZImage b(a.size(), a.format());
            std::memset(b.bits(), 0xCD, size_t(b.byteCount()));
            ASSERT_TRUE(readBmp(in, &b)) << name;
            ASSERT_EQ(a.colorTable(), b.colorTable()) << name;
            ASSERT_EQ(std::memcmp(a.constBits(), b.constBits(), size_t(a.byteCount())), 0) << name;
        }
    }
}

namespace {

void put16(ZByteArray &b, int v)
{
    b.append(char(v & 0xff));
    b.append(char((v >> 8) & 0xff));
}

void put32(ZByteArray &b, zint64 v)
{
    for (int i = 0; i < 4; ++i)
        b.append(char((v >> (8 * i)) & 0xff));
}

// A file header and an info header without colour table, then `dataBytes` of rows: the
// 40-byte header, or the 12-byte one with 16-bit sizes.
ZByteArray uncompressedFile(int w, int h, int bits, int dataBytes, bool oldForm = false)
{
    const int headerSize = oldForm ? 12 : 40;
    ZByteArray b("BM");
    put32(b, 14 + headerSize + dataBytes);
    put32(b, 0);
    put32(b, 14 + headerSize);
    put32(b, headerSize);
    if (oldForm) {
        put16(b, w);
        put16(b, h);
    } else {
        put32(b, w);
        put32(b, h);
    }
    put16(b, 1);
    put16(b, bits);
    for (int i = 0; i < (oldForm ? 0 : 6); ++i)
        put32(b, 0);
    b.append(ZByteArray(dataBytes, char(0x40)));
    return b;
}

} // namespace

TEST(ZBmpHandler, ImagesWithoutColourTableWriteWhatReadersAccept)
{
    // Colours used 0 means a full table to every reader, so it must be there.
    ZImage indexed(7, 5, ZImage::Format_Indexed8);
    indexed.setColorCount(0);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            indexed.scanLine(y)[x] = uchar(x * 37 + y);
    ZImage mono(9, 3, ZImage::Format_Mono);
    mono.fill(0);
    mono.setPixel(1, 1, 1);
    mono.setColorCount(0);
    ZImage fromFuzzer;
    ASSERT_TRUE(readBmp(fileBytes(std::string(ZO_TEST_DATA_DIR) + "/../fuzz/corpus/image_bmp/empty_table_8bit_unreadable_after_write"),
                        &fromFuzzer));
    ASSERT_EQ(fromFuzzer.colorCount(), 0);

    const struct
    {
        const char *what;
        ZImage image;
        int bitCount;
        int tableSize;
    } cases[] = {{"indexed", indexed, 8, 256}, {"mono", mono, 1, 2}, {"read without table", fromFuzzer, 8, 256}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        const ZByteArray bytes = writeBmp(c.image);
        ASSERT_GT(bytes.size(), 54);
        EXPECT_EQ(int(uchar(bytes[28])), c.bitCount);
        zint32 used, offset;
        std::memcpy(&used, bytes.constData() + 46, 4);
        std::memcpy(&offset, bytes.constData() + 10, 4);
        EXPECT_EQ(used, c.tableSize);
        EXPECT_EQ(offset, 54 + 4 * c.tableSize);
        ZImage back;
        ASSERT_TRUE(readBmp(bytes, &back));
        ASSERT_EQ(back.size(), c.image.size());
        EXPECT_EQ(back.colorCount(), c.tableSize);
        for (int y = 0; y < back.height(); ++y)
            for (int x = 0; x < back.width(); ++x) {
                ASSERT_EQ(back.pixelIndex(x, y), c.image.pixelIndex(x, y)) << x << "," << y;
                ASSERT_EQ(back.pixel(x, y), zRgb(0, 0, 0));
            }
        int w, h;
        const std::vector<ZRgb> px = xtest::pillowPixels(bytes, ".bmp", &w, &h);
        EXPECT_EQ(w, c.image.width());
        EXPECT_EQ(h, c.image.height());
        EXPECT_EQ(px, std::vector<ZRgb>(size_t(w) * size_t(h), zRgb(0, 0, 0)));
    }
}

TEST(ZBmpHandler, DeclaredSizeMustBeBackedByData)
{
    // Missing rows are kept cleared, but only within reason: beyond 1 MiB of rows the data
    // present must hold at least a 64th of them, or the read fails before allocating.
    const int mib = 1 << 20;
    const struct
    {
        const char *what;
        ZByteArray bytes;
        bool ok;
    } cases[] = {
        {"tall, one pixel present", uncompressedFile(7, 2097157, 32, 4), false},
        {"1 MiB of rows, one pixel present", uncompressedFile(512, 512, 32, 4), true},
        {"4 MiB of rows, a 64th present", uncompressedFile(1024, 1024, 32, 4 * mib / 64), true},
        {"4 MiB of rows, less than a 64th", uncompressedFile(1024, 1024, 32, 4 * mib / 64 - 4), false},
        {"24 bits, 16-bit sizes, a few bytes", uncompressedFile(32767, 32767, 24, 40, true), false},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ZImage image;
        EXPECT_EQ(readBmp(c.bytes, &image), c.ok);
        // A refused file allocates nothing.
        EXPECT_EQ(image.isNull(), !c.ok);
    }
    // The handler still reports the declared size.
    ZByteArray tall = uncompressedFile(7, 2097157, 32, 0);
    ZBuffer buffer(&tall);
    buffer.open(ZIODevice::ReadOnly);
    ZBmpHandler handler;
    handler.setDevice(&buffer);
    EXPECT_EQ(handler.option(ZImageIOHandler::Size).toSize(), ZSize(7, 2097157));
}
