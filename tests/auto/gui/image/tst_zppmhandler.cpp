#include "corelib/io/zbuffer.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zsize.h"
#include "gui/image/zimage.h"
#include "gui/image/zppmhandler_p.h"
#include "gui/painting/zcolor.h"

#include "xhandler_helpers.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

std::string ppmPath(const std::string &name)
{
    return std::string(ZO_TEST_DATA_DIR) + "/gui/images/ppm/" + name;
}

ZByteArray ppmFileBytes(const std::string &path)
{
    std::ifstream f(path, std::ios::binary);
    std::stringstream ss;
    ss << f.rdbuf();
    const std::string s = ss.str();
    return ZByteArray(s.data(), int(s.size()));
}

ZByteArray bytesOf(const std::string &s)
{
    return ZByteArray(s.data(), int(s.size()));
}

bool readPpm(const ZByteArray &bytes, ZImage *image)
{
    ZByteArray copy = bytes;
    ZBuffer buffer(&copy);
    buffer.open(ZIODevice::ReadOnly);
    ZPpmHandler handler;
    handler.setDevice(&buffer);
    return handler.read(image);
}

ZByteArray writePpm(const ZImage &image, const char *subType)
{
    ZByteArray out;
    ZBuffer buffer(&out);
    buffer.open(ZIODevice::WriteOnly);
    ZPpmHandler handler;
    handler.setDevice(&buffer);
    handler.setOption(ZImageIOHandler::SubType, ZByteArray(subType));
    EXPECT_TRUE(handler.write(image)) << subType;
    return out;
}

void expectImagePixels(const ZImage &image, const std::vector<ZRgb> &pixels, int w, int h, const char *what)
{
    ASSERT_EQ(image.width(), w) << what;
    ASSERT_EQ(image.height(), h) << what;
    ASSERT_EQ(pixels.size(), size_t(w) * size_t(h)) << what;
    int mismatches = 0;
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const ZRgb want = pixels[size_t(y) * size_t(w) + size_t(x)];
            const ZRgb got = image.pixel(x, y);
            if (got != want && ++mismatches < 5)
                ADD_FAILURE() << what << " pixel " << x << "," << y << ": got " << std::hex << got << " want "
                              << want;
        }
    }
    EXPECT_EQ(mismatches, 0) << what;
}

} // namespace

struct PpmFileCase
{
    const char *name;
    ZImage::Format format;
    int colorCount;
};

class PpmFiles : public ::testing::TestWithParam<PpmFileCase>
{
};

TEST_P(PpmFiles, DecodesAsPillowDoes)
{
    const PpmFileCase c = GetParam();
    ZImage image;
    ASSERT_TRUE(readPpm(ppmFileBytes(ppmPath(c.name)), &image));
    EXPECT_EQ(image.format(), c.format);
    EXPECT_EQ(image.colorCount(), c.colorCount);

    const ZByteArray e = ppmFileBytes(ppmPath(std::string(c.name) + ".rgba"));
    ASSERT_GE(e.size(), 8);
    const uchar *p = reinterpret_cast<const uchar *>(e.constData());
    int w, h;
    std::memcpy(&w, p, 4);
    std::memcpy(&h, p + 4, 4);
    std::vector<ZRgb> pixels;
    for (int i = 8; i + 3 < e.size(); i += 4)
        pixels.push_back(zRgba(p[i], p[i + 1], p[i + 2], p[i + 3]));
    expectImagePixels(image, pixels, w, h, c.name);
}

INSTANTIATE_TEST_SUITE_P(
    Types, PpmFiles,
    ::testing::Values(PpmFileCase{"plain.pbm", ZImage::Format_Mono, 2}, PpmFileCase{"raw.pbm", ZImage::Format_Mono, 2},
                      PpmFileCase{"plain_m1.pgm", ZImage::Format_Indexed8, 2},
                      PpmFileCase{"plain_m15.pgm", ZImage::Format_Indexed8, 16},
                      PpmFileCase{"plain_m255.pgm", ZImage::Format_Indexed8, 256},
                      PpmFileCase{"raw_m15.pgm", ZImage::Format_Indexed8, 16},
                      PpmFileCase{"raw_m255.pgm", ZImage::Format_Indexed8, 256},
                      PpmFileCase{"raw_m65535.pgm", ZImage::Format_Indexed8, 256},
                      PpmFileCase{"plain_m15.ppm", ZImage::Format_RGB32, 0},
                      PpmFileCase{"plain_m255.ppm", ZImage::Format_RGB32, 0},
                      PpmFileCase{"raw.ppm", ZImage::Format_RGB32, 0},
                      PpmFileCase{"raw_m65535.ppm", ZImage::Format_RGB32, 0}),
    [](const ::testing::TestParamInfo<PpmFileCase> &info) {
        std::string n = info.param.name;
        for (char &ch : n) {
            if (ch == '.')
                ch = '_';
        }
        return n;
    });

TEST(ZPpmHandler, GreySamplesAboveTheMaximumClampToIt)
{
    // Indexes past the m + 1 table entries would read colours the table does not have.
    const struct
    {
        const char *what;
        std::string data;
    } cases[] = {
        {"text", "P2\n4 1\n15\n3 16 200 15\n"},
        {"raw", std::string("P5\n4 1\n15\n") + std::string("\x03\x10\xc8\x0f", 4)},
    };
    for (const auto &c : cases) {
        ZImage image;
        ASSERT_TRUE(readPpm(bytesOf(c.data), &image)) << c.what;
        ASSERT_EQ(image.colorCount(), 16) << c.what;
        const int want[] = {3, 15, 15, 15};
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(image.pixelIndex(x, 0), want[x]) << c.what << " x " << x;
        EXPECT_EQ(image.pixel(1, 0), zRgb(255, 255, 255)) << c.what;
        EXPECT_EQ(image.pixel(0, 0), zRgb(51, 51, 51)) << c.what;
    }
}

TEST(ZPpmHandler, WideRawGreySamplesTakeTwoBytesAndScale)
{
    // Four 16-bit samples; one byte per sample would shift every pixel after the first.
    const std::string data = std::string("P5\n4 1\n65535\n") + std::string("\xff\xff\x80\x00\x00\xff\x01\x00", 8);
    ZImage image;
    ASSERT_TRUE(readPpm(bytesOf(data), &image));
    ASSERT_EQ(image.format(), ZImage::Format_Indexed8);
    ASSERT_EQ(image.colorCount(), 256);
    // ((v + 1) * 256) / (m + 1) - 1, never below 0.
    const int want[] = {255, 127, 0, 0};
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(image.pixelIndex(x, 0), want[x]) << x;

    // A maximum of 1000: 1000 is full white, 500 about half.
    const std::string mid = std::string("P5\n2 1\n1000\n") + std::string("\x03\xe8\x01\xf4", 4);
    ASSERT_TRUE(readPpm(bytesOf(mid), &image));
    EXPECT_EQ(image.pixelIndex(0, 0), 255);
    EXPECT_EQ(image.pixelIndex(1, 0), 127);

    // Two bytes per sample: a body of one byte per sample is short.
    EXPECT_FALSE(readPpm(bytesOf(std::string("P5\n4 1\n65535\n") + std::string(4, '\x10')), &image));
}

TEST(ZPpmHandler, OverlongNumbersSaturate)
{
    // Sample numbers saturate at 65535 instead of overflowing; with maximum 65535 that is full white.
    ZImage image;
    ASSERT_TRUE(readPpm(bytesOf("P3\n2 1\n65535\n99999999999999999999 0 65535  1 2 3\n"), &image));
    EXPECT_EQ(image.pixel(0, 0), zRgb(255, 0, 255));
    EXPECT_EQ(image.pixel(1, 0), zRgb(0, 0, 0));

    ASSERT_TRUE(readPpm(bytesOf("P2\n1 1\n65535\n123456789012345678901234567890\n"), &image));
    EXPECT_EQ(image.pixelIndex(0, 0), 255);
}

TEST(ZPpmHandler, HeaderValuesStayWithinLimits)
{
    const struct
    {
        const char *header;
        bool ok;
    } cases[] = {
        {"P4\n32767 1\n", true},
        {"P4\n32768 1\n", false},
        {"P4\n1 32768\n", false},
        {"P4\n99999999999999999999 1\n", false},
        {"P4\n0 1\n", false},
        {"P5\n1 1\n0\n", false},
        {"P5\n1 1\n32767\n", true},
        // An overlong maximum saturates at 65535, a valid 16-bit maximum.
        {"P5\n1 1\n99999999999\n", true},
        {"P5\n-1 1\n255\n", false},
        {"P7\n1 1\n255\n", false},
        {"P5x1 1\n255\n", false},
        {"P5\n1 # comment\n1\n255\n", true},
    };
    for (const auto &c : cases) {
        std::string data = c.header;
        data.append(4096 + 4, '\0');
        ZImage image;
        EXPECT_EQ(readPpm(bytesOf(data), &image), c.ok) << c.header;

        ZByteArray copy = bytesOf(data);
        ZBuffer buffer(&copy);
        buffer.open(ZIODevice::ReadOnly);
        ZPpmHandler handler;
        handler.setDevice(&buffer);
        EXPECT_EQ(handler.option(ZImageIOHandler::Size).isValid(), c.ok) << c.header;
    }
}

TEST(ZPpmHandler, DetectionAndOptions)
{
    const struct
    {
        const char *head;
        const char *subType;
    } cases[] = {{"P1", "pbm"}, {"P4", "pbm"}, {"P2", "pgm"}, {"P5", "pgm"}, {"P3", "ppm"}, {"P6", "ppm"},
                 {"P7", nullptr}, {"Q6", nullptr}, {"P", nullptr}};
    for (const auto &c : cases) {
        ZByteArray bytes(c.head);
        ZBuffer buffer(&bytes);
        buffer.open(ZIODevice::ReadOnly);
        ZByteArray sub;
        EXPECT_EQ(ZPpmHandler::canRead(&buffer, &sub), c.subType != nullptr) << c.head;
        if (c.subType) {
            EXPECT_EQ(sub, ZByteArray(c.subType)) << c.head;
        }
        EXPECT_EQ(buffer.pos(), 0) << c.head;
    }

    ZByteArray bytes = ppmFileBytes(ppmPath("raw_m15.pgm"));
    ZBuffer buffer(&bytes);
    buffer.open(ZIODevice::ReadOnly);
    ZPpmHandler handler;
    handler.setDevice(&buffer);
    EXPECT_EQ(handler.name(), ZByteArray("ppm"));
    EXPECT_TRUE(handler.canRead());
    EXPECT_EQ(handler.format(), ZByteArray("pgm"));
    EXPECT_EQ(handler.name(), ZByteArray("pgm"));
    EXPECT_EQ(handler.option(ZImageIOHandler::Size).toSize(), ZSize(11, 4));
    EXPECT_EQ(handler.option(ZImageIOHandler::ImageFormat).toInt(), int(ZImage::Format_Indexed8));
    // The header was read for the options; the read continues from the body.
    ZImage image;
    ASSERT_TRUE(handler.read(&image));
    EXPECT_EQ(image.size(), ZSize(11, 4));
    handler.setOption(ZImageIOHandler::SubType, ZByteArray("PPMRaw"));
    EXPECT_EQ(handler.option(ZImageIOHandler::SubType).toByteArray(), ZByteArray("ppmraw"));
}

TEST(ZPpmHandler, WritesWhatPillowReadsBack)
{
    ZImage rgb(9, 4, ZImage::Format_ARGB32);
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x)
            rgb.setPixel(x, y, zRgba(x * 28, y * 60, (x * y * 13) & 0xff, 0xff));
    ZImage pal(9, 4, ZImage::Format_Indexed8);
    pal.setColorCount(5);
    for (int i = 0; i < 5; ++i)
        pal.setColor(i, zRgb(i * 60, 255 - i * 50, i * 9));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 9; ++x)
            pal.setPixel(x, y, uint((x + y * 2) % 5));
    // Black as colour 0: 1 bits must still come out as the dark pixels.
    ZImage mono(10, 3, ZImage::Format_Mono);
    mono.setColorCount(2);
    mono.setColor(0, zRgb(0, 0, 0));
    mono.setColor(1, zRgb(255, 255, 255));
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 10; ++x)
            mono.setPixel(x, y, uint((x * 3 + y) % 4 == 0));
    const ZImage rgb565 = rgb.convertToFormat(ZImage::Format_RGB565);

    struct Case
    {
        const char *what;
        ZImage image;
        const char *subType;
        char type;
    };
    const Case cases[] = {
        {"argb32 ppm", rgb, "ppm", '6'},   {"argb32 pgm", rgb, "pgm", '5'}, {"indexed ppm", pal, "ppm", '6'},
        {"indexed pgm", pal, "pgmraw", '5'}, {"mono pbm", mono, "pbm", '4'}, {"mono ppm", mono, "ppm", '6'},
        {"rgb565 ppm", rgb565, "ppmraw", '6'},
    };
    for (const Case &c : cases) {
        const ZByteArray bytes = writePpm(c.image, c.subType);
        ASSERT_GT(bytes.size(), 3) << c.what;
        EXPECT_EQ(bytes[1], c.type) << c.what;
        int w, h;
        const std::vector<ZRgb> px = xtest::pillowPixels(bytes, ".ppm", &w, &h);
        const ZImage src = c.image.convertToFormat(ZImage::Format_RGB32);
        ZImage expected = src;
        if (c.type == '5') {
            for (int y = 0; y < src.height(); ++y)
                for (int x = 0; x < src.width(); ++x) {
                    const int g = zGray(src.pixel(x, y));
                    expected.setPixel(x, y, zRgb(g, g, g));
                }
        }
        expectImagePixels(expected, px, w, h, c.what);

        // Our own reader gives the written pixels back.
        ZImage back;
        ASSERT_TRUE(readPpm(bytes, &back)) << c.what;
        for (int y = 0; y < expected.height(); ++y)
            for (int x = 0; x < expected.width(); ++x)
                ASSERT_EQ(back.pixel(x, y), expected.pixel(x, y)) << c.what << " " << x << "," << y;
    }
}

TEST(ZPpmHandler, HostileInputIsDeterministic)
{
    const char *names[] = {"plain.pbm", "raw.pbm", "plain_m15.pgm", "raw_m65535.pgm", "plain_m15.ppm",
                           "raw_m65535.ppm"};
    std::mt19937 rng(4243);
    for (const char *name : names) {
        const ZByteArray full = ppmFileBytes(ppmPath(name));
        ASSERT_GT(full.size(), 0) << name;
        std::vector<ZByteArray> inputs;
        for (int n = 0; n < full.size(); ++n)
            inputs.push_back(full.left(n));
        for (int i = 0; i < 200; ++i) {
            ZByteArray flipped = full;
            flipped[int(rng() % zuint32(full.size()))] = char(rng() & 0xff);
            inputs.push_back(flipped);
        }
        int decoded = 0;
        for (const ZByteArray &in : inputs) {
            ZImage a;
            if (!readPpm(in, &a) || a.isNull() || a.width() * zint64(a.height()) > 1 << 20)
                continue;
            ++decoded;
            // A second read into an image full of junk must give the same bytes.
            ZImage b(a.size(), a.format());
            std::memset(b.bits(), 0xCD, size_t(b.byteCount()));
            ASSERT_TRUE(readPpm(in, &b)) << name;
            ASSERT_EQ(a.colorTable(), b.colorTable()) << name;
            for (int y = 0; y < a.height(); ++y) {
                const int used = a.depth() == 1 ? (a.width() + 7) / 8 : a.width() * (a.depth() / 8);
                ASSERT_EQ(std::memcmp(a.constScanLine(y), b.constScanLine(y), size_t(used)), 0) << name << " row " << y;
            }
        }
        EXPECT_GT(decoded, 0) << name;
    }
}

TEST(ZPpmHandler, RawRowsThatAreNotThereFailBeforeAllocating)
{
    // A short raw row fails the read; a header declaring far more rows than the data holds
    // must fail without first allocating the image it declares.
    const struct
    {
        const char *header;
        int dataBytes;
        bool ok;
    } cases[] = {
        {"P6\n4000 4000\n255\n", 12, false},
        {"P6\n4000 4000\n65535\n", 4000 * 4000 * 3, false},
        {"P5\n4000 4000\n65535\n", 4000 * 2, false},
        {"P4\n32767 32767\n", 4096, false},
        {"P6\n2 2\n255\n", 12, true},
        {"P5\n3 2\n65535\n", 12, true},
        {"P4\n9 2\n", 4, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.header);
        std::string data = c.header;
        data.append(size_t(c.dataBytes), '\x7f');
        ZImage image;
        EXPECT_EQ(readPpm(bytesOf(data), &image), c.ok);
        EXPECT_EQ(image.isNull(), !c.ok);
    }
}

TEST(ZPpmHandler, TextSamplesMustBeBackedByData)
{
    // Text that ends early still reads (missing samples land as -1), but beyond 1 MiB of
    // text the data present must hold at least a 64th of the two bytes each sample needs.
    const struct
    {
        const char *header;
        int dataBytes;
        bool ok;
    } cases[] = {
        {"P2\n12212 923\n5\n", 6, false},
        {"P3\n1000 1000\n255\n", 3 * 2 * 1000 * 1000 / 64, true},
        {"P3\n1000 1000\n255\n", 3 * 2 * 1000 * 1000 / 64 - 2, false},
        {"P1\n1024 512\n", 0, true},
        {"P2\n3 2\n5\n", 2, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.header << c.dataBytes);
        std::string data = c.header;
        for (int i = 0; i < c.dataBytes; ++i)
            data.push_back(i % 2 ? ' ' : '1');
        ZImage image;
        EXPECT_EQ(readPpm(bytesOf(data), &image), c.ok);
        EXPECT_EQ(image.isNull(), !c.ok);
    }
}
