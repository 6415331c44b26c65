// The png handler against libpng driven directly, Pillow and pngfix.

#include "gui/image/zpnghandler_p.h"

#include "gui/image/zimage.h"
#include "gui/painting/zcolor.h"
#include "corelib/io/zbuffer.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zsize.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>
#include <png.h>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <ostream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#if defined(__SANITIZE_ADDRESS__)
// Provided by the address sanitizer's runtime.
extern "C" int __sanitizer_install_malloc_and_free_hooks(void (*mallocHook)(const volatile void *, size_t),
                                                         void (*freeHook)(const volatile void *));
#define ZO_WATCH_ALLOCATIONS 1
#endif

namespace {

const std::string kDir = std::string(ZO_TEST_DATA_DIR) + "/gui/images/png/";

ZByteArray fileBytes(const std::string &name)
{
    std::ifstream in(kDir + name, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string s = ss.str();
    EXPECT_FALSE(s.empty()) << name;
    return ZByteArray(s.data(), int(s.size()));
}

struct Decoded
{
    bool ok = false;
    ZImage image;
};

Decoded decode(const ZByteArray &bytes, ZSize scaled = ZSize(), float gamma = 0.0f)
{
    ZByteArray copy = bytes;
    ZBuffer buffer(&copy);
    buffer.open(ZIODevice::ReadOnly);
    ZPngHandler handler;
    handler.setDevice(&buffer);
    if (scaled.isValid())
        handler.setOption(ZImageIOHandler::ScaledSize, scaled);
    if (gamma != 0.0f)
        handler.setOption(ZImageIOHandler::Gamma, gamma);
    Decoded d;
    d.ok = handler.read(&d.image);
    return d;
}

// libpng's own decoding of a file into 8-bit blue, green, red, alpha.
struct Oracle
{
    bool ok = false;
    int width = 0, height = 0;
    std::vector<png_byte> bgra;
};

struct MemReader
{
    const ZByteArray *bytes;
    size_t pos;
};

void oracleRead(png_structp png, png_bytep out, png_size_t n)
{
    MemReader *r = static_cast<MemReader *>(png_get_io_ptr(png));
    if (r->pos + n > size_t(r->bytes->size()))
        png_error(png, "short");
    std::memcpy(out, r->bytes->constData() + r->pos, n);
    r->pos += n;
}

bool oracleDecode(const ZByteArray &bytes, Oracle *o, double screenGamma)
{
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    MemReader reader{&bytes, 0};
    std::vector<png_bytep> *rows = new std::vector<png_bytep>;
    if (setjmp(png_jmpbuf(png))) {
        delete rows;
        png_destroy_read_struct(&png, &info, nullptr);
        return false;
    }
    png_set_read_fn(png, &reader, oracleRead);
    png_read_info(png, info);
    double fileGamma = 0;
    if (screenGamma != 0 && png_get_gAMA(png, info, &fileGamma))
        png_set_gamma(png, screenGamma, fileGamma);
    png_set_expand(png);
    png_set_strip_16(png);
    png_set_gray_to_rgb(png);
    png_set_add_alpha(png, 0xff, PNG_FILLER_AFTER);
    png_set_bgr(png);
    png_set_interlace_handling(png);
    png_read_update_info(png, info);
    o->width = int(png_get_image_width(png, info));
    o->height = int(png_get_image_height(png, info));
    o->bgra.assign(size_t(o->width) * size_t(o->height) * 4, 0);
    for (int y = 0; y < o->height; ++y)
        rows->push_back(o->bgra.data() + size_t(y) * size_t(o->width) * 4);
    png_read_image(png, rows->data());
    png_read_end(png, nullptr);
    delete rows;
    png_destroy_read_struct(&png, &info, nullptr);
    o->ok = true;
    return true;
}

// Fully transparent pixels may differ in colour; everything else must match exactly.
void expectSamePixels(const ZImage &image, const Oracle &o, const std::string &what)
{
    ASSERT_EQ(image.width(), o.width) << what;
    ASSERT_EQ(image.height(), o.height) << what;
    int mismatches = 0;
    for (int y = 0; y < o.height; ++y) {
        for (int x = 0; x < o.width; ++x) {
            const png_byte *p = &o.bgra[(size_t(y) * size_t(o.width) + size_t(x)) * 4];
            const ZRgb want = zRgba(p[2], p[1], p[0], p[3]);
            const ZRgb got = image.pixel(x, y);
            if (zAlpha(want) == 0 && zAlpha(got) == 0)
                continue;
            if (got != want && mismatches++ < 3)
                ADD_FAILURE() << what << " at " << x << "," << y << ": " << std::hex << got
                              << " != " << want;
        }
    }
    EXPECT_EQ(mismatches, 0) << what;
}

struct FileCase
{
    const char *file;
    ZImage::Format format;
};

const FileCase kFiles[] = {
    {"gray1.png", ZImage::Format_Mono},
    {"gray1_trns.png", ZImage::Format_Mono},
    {"gray1_trns0.png", ZImage::Format_Mono},
    {"gray1_interlaced.png", ZImage::Format_Mono},
    {"gray2.png", ZImage::Format_Indexed8},
    {"gray2_trns.png", ZImage::Format_Indexed8},
    {"gray2_interlaced.png", ZImage::Format_Indexed8},
    {"gray4.png", ZImage::Format_Indexed8},
    {"gray4_trns.png", ZImage::Format_Indexed8},
    {"gray4_interlaced.png", ZImage::Format_Indexed8},
    {"gray8.png", ZImage::Format_Indexed8},
    {"gray8_trns.png", ZImage::Format_Indexed8},
    {"gray8_interlaced.png", ZImage::Format_Indexed8},
    {"gray16.png", ZImage::Format_Indexed8},
    {"gray16_trns.png", ZImage::Format_ARGB32},
    {"gray16_interlaced.png", ZImage::Format_Indexed8},
    {"graya8.png", ZImage::Format_ARGB32},
    {"graya16.png", ZImage::Format_ARGB32},
    {"rgb8.png", ZImage::Format_RGB32},
    {"rgb8_trns.png", ZImage::Format_ARGB32},
    {"rgb8_interlaced.png", ZImage::Format_RGB32},
    {"rgb16.png", ZImage::Format_RGB32},
    {"rgb16_trns.png", ZImage::Format_ARGB32},
    {"rgb16_interlaced.png", ZImage::Format_RGB32},
    {"rgba8.png", ZImage::Format_ARGB32},
    {"rgba8_interlaced.png", ZImage::Format_ARGB32},
    {"rgba16.png", ZImage::Format_ARGB32},
    {"rgba16_interlaced.png", ZImage::Format_ARGB32},
    {"palette1.png", ZImage::Format_Mono},
    {"palette1_trns.png", ZImage::Format_Mono},
    {"palette1_interlaced.png", ZImage::Format_Mono},
    {"palette2.png", ZImage::Format_Indexed8},
    {"palette2_trns.png", ZImage::Format_Indexed8},
    {"palette4.png", ZImage::Format_Indexed8},
    {"palette4_interlaced.png", ZImage::Format_Indexed8},
    {"palette8.png", ZImage::Format_Indexed8},
    {"palette8_trns.png", ZImage::Format_Indexed8},
    {"palette8_interlaced.png", ZImage::Format_Indexed8},
    {"rgb8_chunks.png", ZImage::Format_RGB32},
    {"pillow_rgb.png", ZImage::Format_RGB32},
    {"pillow_rgba.png", ZImage::Format_ARGB32},
    {"pillow_p.png", ZImage::Format_Indexed8},
    {"pillow_l.png", ZImage::Format_Indexed8},
    {"pillow_1.png", ZImage::Format_Mono},
};

TEST(ZPngHandler, everyColourTypeAndDepthMatchesLibpng)
{
    for (const FileCase &c : kFiles) {
        const ZByteArray bytes = fileBytes(c.file);
        const Decoded d = decode(bytes);
        ASSERT_TRUE(d.ok) << c.file;
        EXPECT_EQ(d.image.format(), c.format) << c.file;
        Oracle o;
        ASSERT_TRUE(oracleDecode(bytes, &o, 0)) << c.file;
        expectSamePixels(d.image, o, c.file);

        // The header-only answer agrees with the decoded image.
        ZByteArray copy = bytes;
        ZBuffer buffer(&copy);
        buffer.open(ZIODevice::ReadOnly);
        ZPngHandler handler;
        handler.setDevice(&buffer);
        EXPECT_EQ(handler.option(ZImageIOHandler::ImageFormat).toInt(), int(c.format)) << c.file;
        EXPECT_EQ(handler.option(ZImageIOHandler::Size).toSize(), d.image.size()) << c.file;
        ZImage again;
        ASSERT_TRUE(handler.read(&again)) << c.file;
        EXPECT_EQ(again, d.image) << c.file;
    }
}

TEST(ZPngHandler, greyTablesAndTransparency)
{
    const Decoded g2 = decode(fileBytes("gray2.png"));
    ASSERT_TRUE(g2.ok);
    const ZVector<ZRgb> t = g2.image.colorTable();
    ASSERT_EQ(t.size(), 4);
    EXPECT_EQ(t.at(0), zRgb(0, 0, 0));
    EXPECT_EQ(t.at(1), zRgb(85, 85, 85));
    EXPECT_EQ(t.at(2), zRgb(170, 170, 170));
    EXPECT_EQ(t.at(3), zRgb(255, 255, 255));

    // libpng inverts 1-bit grey so that bit 0 is white.
    const Decoded g1 = decode(fileBytes("gray1.png"));
    ASSERT_TRUE(g1.ok);
    EXPECT_EQ(g1.image.color(0), zRgb(255, 255, 255));
    EXPECT_EQ(g1.image.color(1), zRgb(0, 0, 0));
    const Decoded g1t = decode(fileBytes("gray1_trns.png")); // white transparent
    EXPECT_EQ(g1t.image.color(0), zRgba(255, 255, 255, 0));
    EXPECT_EQ(g1t.image.color(1), zRgb(0, 0, 0));
    const Decoded g1t0 = decode(fileBytes("gray1_trns0.png")); // black transparent
    EXPECT_EQ(g1t0.image.color(0), zRgb(255, 255, 255));
    EXPECT_EQ(g1t0.image.color(1), zRgba(0, 0, 0, 0));

    const Decoded g8t = decode(fileBytes("gray8_trns.png"));
    ASSERT_EQ(g8t.image.colorCount(), 256);
    EXPECT_EQ(zAlpha(g8t.image.color(85)), 0);
    EXPECT_EQ(zAlpha(g8t.image.color(84)), 255);

    const Decoded p = decode(fileBytes("palette8_trns.png"));
    ASSERT_EQ(p.image.colorCount(), 20);
    EXPECT_EQ(zAlpha(p.image.color(0)), 0);
    EXPECT_EQ(zAlpha(p.image.color(1)), 128);
    EXPECT_EQ(zAlpha(p.image.color(2)), 255);
    EXPECT_EQ(zAlpha(p.image.color(19)), 255);
}

TEST(ZPngHandler, paletteIndexesPastTheTableBecomeZero)
{
    const Decoded d = decode(fileBytes("palette8_outofrange.png"));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.image.colorCount(), 3);
    for (int y = 0; y < d.image.height(); ++y) {
        for (int x = 0; x < d.image.width(); ++x) {
            const int want = (x + y) % 6;
            EXPECT_EQ(d.image.pixelIndex(x, y), want < 3 ? want : 0) << x << "," << y;
        }
    }
}

TEST(ZPngHandler, gammaCorrectionFollowsLibpng)
{
    const ZByteArray bytes = fileBytes("rgb8_gamma.png");
    const Decoded plain = decode(bytes);
    // The file's gamma is 1 / 2.2, so a screen gamma of 1 changes the pixels.
    const Decoded corrected = decode(bytes, ZSize(), 1.0f);
    ASSERT_TRUE(plain.ok);
    ASSERT_TRUE(corrected.ok);
    EXPECT_NE(plain.image, corrected.image);
    Oracle o;
    ASSERT_TRUE(oracleDecode(bytes, &o, 1.0));
    expectSamePixels(corrected.image, o, "screen gamma 1");
    Oracle raw;
    ASSERT_TRUE(oracleDecode(bytes, &raw, 0));
    expectSamePixels(plain.image, raw, "no gamma");
}

TEST(ZPngHandler, chunksBecomeResolutionOffsetAndTexts)
{
    ZByteArray bytes = fileBytes("rgb8_chunks.png");
    ZBuffer buffer(&bytes);
    buffer.open(ZIODevice::ReadOnly);
    ZPngHandler handler;
    handler.setDevice(&buffer);
    // The description simplifies white space; the image text keeps it.
    EXPECT_EQ(handler.option(ZImageIOHandler::Description).toString(),
              ZString::fromLatin1("Title: A spaced title\n\nAuthor: Zo"));
    ZImage image;
    ASSERT_TRUE(handler.read(&image));
    EXPECT_EQ(image.dotsPerMeterX(), 3780);
    EXPECT_EQ(image.dotsPerMeterY(), 7560);
    EXPECT_EQ(image.offset(), ZPoint(10, -4));
    EXPECT_EQ(image.text("Title"), ZString::fromLatin1("A   spaced    title "));
    EXPECT_EQ(image.text("Author"), ZString::fromLatin1("Zo"));

    const Decoded p = decode(fileBytes("pillow_rgb.png"));
    ASSERT_TRUE(p.ok);
    EXPECT_EQ(p.image.text("Comment"), ZString::fromLatin1("made by Pillow"));
    EXPECT_EQ(p.image.text("Caption"), ZString::fromUtf8("gr\xc3\xbc\xc3\x9f" "e \xe2\x98\xba"));
}

class SequentialBuffer : public ZIODevice
{
public:
    explicit SequentialBuffer(const ZByteArray &data) : m_data(data) { open(ReadOnly); }
    bool isSequential() const override { return true; }

protected:
    zint64 readData(char *data, zint64 maxSize) override
    {
        const zint64 n = std::min<zint64>(maxSize, m_data.size() - m_pos);
        std::memcpy(data, m_data.constData() + m_pos, size_t(n));
        m_pos += n;
        return n;
    }
    zint64 writeData(const char *, zint64) override { return -1; }

private:
    ZByteArray m_data;
    zint64 m_pos = 0;
};

TEST(ZPngHandler, missingEndCheckValueLoadsOnlyFromRandomAccess)
{
    const ZByteArray cut = fileBytes("rgb8_cut.png");
    const Decoded fromBuffer = decode(cut);
    ASSERT_TRUE(fromBuffer.ok);
    Oracle o;
    ASSERT_TRUE(oracleDecode(fileBytes("rgb8_chunks.png"), &o, 0));
    expectSamePixels(fromBuffer.image, o, "cut file");

    SequentialBuffer seq(cut);
    ZPngHandler handler;
    handler.setDevice(&seq);
    ZImage image;
    EXPECT_FALSE(handler.read(&image));
    // An error is final: the options need a readable header too.
    EXPECT_FALSE(handler.canRead());
    for (auto opt : {ZImageIOHandler::Gamma, ZImageIOHandler::Quality,
                     ZImageIOHandler::Description, ZImageIOHandler::Size})
        EXPECT_FALSE(handler.option(opt).isValid()) << int(opt);
}

TEST(ZPngHandler, scaledReads)
{
    // Non-interlaced RGB decodes straight at the scaled size with a box filter.
    const ZByteArray bytes = fileBytes("rgb100.png");
    const Decoded d = decode(bytes, ZSize(50, 50));
    ASSERT_TRUE(d.ok);
    ASSERT_EQ(d.image.size(), ZSize(50, 50));
    EXPECT_EQ(d.image.dotsPerMeterX(), 2000);
    EXPECT_EQ(d.image.dotsPerMeterY(), 1000);
    EXPECT_EQ(d.image.offset(), ZPoint(10, 20));
    Oracle o;
    ASSERT_TRUE(oracleDecode(bytes, &o, 0));
    for (int y = 0; y < 50; ++y) {
        for (int x = 0; x < 50; ++x) {
            // Rows are averaged first and truncated, then columns.
            int px[4];
            for (int i = 0; i < 4; ++i) {
                int cols[2];
                for (int dx = 0; dx < 2; ++dx) {
                    const size_t at = (size_t(2 * x + dx)) * 4 + size_t(i);
                    cols[dx] = (o.bgra[size_t(2 * y) * 400 + at] + o.bgra[size_t(2 * y + 1) * 400 + at]) / 2;
                }
                px[i] = (cols[0] + cols[1]) / 2;
            }
            const ZRgb want = zRgba(px[2], px[1], px[0], px[3]);
            ASSERT_EQ(d.image.pixel(x, y), want) << x << "," << y;
        }
    }

    // Uneven ratios stay inside the image and still give the requested size.
    const Decoded odd = decode(bytes, ZSize(33, 7));
    ASSERT_TRUE(odd.ok);
    EXPECT_EQ(odd.image.size(), ZSize(33, 7));

    // Interlaced and palette files are decoded whole and then scaled.
    for (const char *file : {"rgb100_interlaced.png", "palette8.png"}) {
        const Decoded s = decode(fileBytes(file), ZSize(5, 4));
        ASSERT_TRUE(s.ok) << file;
        EXPECT_EQ(s.image.size(), ZSize(5, 4)) << file;
        const Decoded full = decode(fileBytes(file));
        EXPECT_EQ(s.image, full.image.scaled(ZSize(5, 4), Zo::IgnoreAspectRatio,
                                             Zo::SmoothTransformation))
            << file;
    }
}

TEST(ZPngHandler, canReadPeeksTheSignature)
{
    ZByteArray bytes = fileBytes("rgb8.png");
    ZBuffer buffer(&bytes);
    buffer.open(ZIODevice::ReadOnly);
    EXPECT_TRUE(ZPngHandler::canRead(&buffer));
    EXPECT_EQ(buffer.pos(), 0);
    ZByteArray notPng = bytes;
    notPng[1] = 'Q';
    ZBuffer other(&notPng);
    other.open(ZIODevice::ReadOnly);
    EXPECT_FALSE(ZPngHandler::canRead(&other));
    ZByteArray shortData = bytes.left(7);
    ZBuffer tiny(&shortData);
    tiny.open(ZIODevice::ReadOnly);
    EXPECT_FALSE(ZPngHandler::canRead(&tiny));

    ZoTest::WarningCapture warnings;
    EXPECT_FALSE(ZPngHandler::canRead(nullptr));
    EXPECT_EQ(warnings.last(), "ZPngHandler::canRead() called with no device");

    ZPngHandler handler;
    handler.setDevice(&buffer);
    EXPECT_TRUE(handler.canRead());
    EXPECT_EQ(handler.format(), ZByteArray("png"));
    EXPECT_EQ(handler.name(), ZByteArray("png"));
    for (auto opt : {ZImageIOHandler::Size, ZImageIOHandler::Description,
                     ZImageIOHandler::ScaledSize, ZImageIOHandler::Gamma,
                     ZImageIOHandler::Quality, ZImageIOHandler::ImageFormat})
        EXPECT_TRUE(handler.supportsOption(opt)) << int(opt);
    for (auto opt : {ZImageIOHandler::ClipRect, ZImageIOHandler::Compression,
                     ZImageIOHandler::Name, ZImageIOHandler::Animation})
        EXPECT_FALSE(handler.supportsOption(opt)) << int(opt);
}

// Every prefix and a run of random byte flips: no fault, and the same bytes give the same result.
TEST(ZPngHandler, hostileInputIsDeterministic)
{
    std::mt19937 rng(20261218);
    for (const char *file : {"rgb8_chunks.png", "palette4_interlaced.png", "gray16_trns.png",
                             "rgba16_interlaced.png"}) {
        const ZByteArray bytes = fileBytes(file);
        std::vector<ZByteArray> inputs;
        for (int n = 0; n < bytes.size(); ++n)
            inputs.push_back(bytes.left(n));
        for (int i = 0; i < 200; ++i) {
            ZByteArray flipped = bytes;
            const int flips = 1 + int(rng() % 4);
            for (int f = 0; f < flips; ++f)
                flipped[int(rng() % zuint32(bytes.size()))] = char(rng() & 0xff);
            inputs.push_back(flipped);
        }
        ZoTest::WarningCapture quiet;
        for (const ZByteArray &input : inputs) {
            const Decoded a = decode(input);
            const Decoded b = decode(input);
            ASSERT_EQ(a.ok, b.ok) << file;
            if (a.ok) {
                ASSERT_EQ(a.image, b.image) << file;
                // Converting reads every pixel: uninitialised bytes would show under the sanitizers.
                const ZImage argb = a.image.convertToFormat(ZImage::Format_ARGB32);
                zuint32 sum = 0;
                for (int y = 0; y < argb.height(); ++y)
                    for (int x = 0; x < argb.width(); ++x)
                        sum += argb.pixel(x, y);
                (void)sum;
            }
        }
    }
}

#ifdef ZO_WATCH_ALLOCATIONS
std::atomic<size_t> largestAllocation{0};

void onMalloc(const volatile void *, size_t size)
{
    size_t seen = largestAllocation.load(std::memory_order_relaxed);
    while (size > seen && !largestAllocation.compare_exchange_weak(seen, size))
        ;
}
void onFree(const volatile void *) {}

ZByteArray hexBytes(const char *hex)
{
    ZByteArray out;
    for (const char *p = hex; p[0] && p[1]; p += 2)
        out.append(char(std::stoi(std::string(p, 2), nullptr, 16)));
    return out;
}
#endif

// Short files declaring text chunks of almost 2 GB: reading them must fail without reserving
// anything near that, from random-access and sequential devices alike.
TEST(ZPngHandler, hugeDeclaredChunksFailWithoutReservingThem)
{
#ifndef ZO_WATCH_ALLOCATIONS
    GTEST_SKIP() << "allocation sizes are watched through the address sanitizer";
#else
    static const bool installed = __sanitizer_install_malloc_and_free_hooks(onMalloc, onFree) != 0;
    ASSERT_TRUE(installed);
    static const char *const files[] = {
        // a cut tEXt after a pHYs with a bad check value
        "89504e470d0a1a0a0000000d494844520000000d0000000b08020000002bd09036000000097048597300000ec400001d"
        "0100606000027338001a74455874540000606000003c4269746c6500412020207370616365642020202074202082",
        // the same after two damaged ancillary chunks
        "89504e470d0a1a0a0000000d494844520000000d0000000b08020000002bd09036000000097048735900000ec400001d"
        "7d01d787133b000000096f4646730000000afffbfc00ff690970487359001a744558745469746c65004120202073a7a6"
        "5959595959595959595959595959595959595959595959595959",
        // a second text chunk after a stray signature, image data later
        "89504e470d0a1a0a0000000d494844520000000d0000000b08020000002bd09036000000097048597300000ec400001d"
        "88006941ce890000001a744558745469746c6500412020207370616365643a89504e470d0a1a0a000000117474417409"
        "74455874419474686f72005a6f76f239d0000001084944415478da0dca311140110080611d0c1a18ed02d8fc0ddce940"
        "0664202082",
    };
    for (const char *hex : files) {
        const ZByteArray bytes = hexBytes(hex);
        for (bool sequential : {false, true}) {
            ZoTest::WarningCapture quiet;
            largestAllocation = 0;
            ZImage image;
            bool ok = false;
            if (sequential) {
                SequentialBuffer seq(bytes);
                ZPngHandler handler;
                handler.setDevice(&seq);
                ok = handler.read(&image);
            } else {
                ok = decode(bytes).ok;
            }
            EXPECT_FALSE(ok) << hex;
            EXPECT_LT(largestAllocation.load(), size_t(16) << 20) << hex << " sequential " << sequential;
        }
    }
#endif
}

// --- writing ---

ZByteArray encode(const ZImage &image, int quality = 2, float gamma = 0.0f,
                  const ZString &description = ZString())
{
    ZByteArray out;
    ZBuffer buffer(&out);
    buffer.open(ZIODevice::WriteOnly);
    ZPngHandler handler;
    handler.setDevice(&buffer);
    handler.setOption(ZImageIOHandler::Quality, quality);
    if (gamma != 0.0f)
        handler.setOption(ZImageIOHandler::Gamma, gamma);
    if (!description.isEmpty())
        handler.setOption(ZImageIOHandler::Description, description);
    EXPECT_TRUE(handler.write(image));
    return out;
}

struct Header
{
    int depth = -1, colorType = -1;
    std::vector<png_byte> trns;
    double gamma = 0;
    std::vector<std::string> textKeys;
    std::vector<int> textCompression;
    std::vector<std::string> textLang;
};

Header inspect(const ZByteArray &bytes)
{
    Header h;
    png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png_create_info_struct(png);
    MemReader reader{&bytes, 0};
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_read_struct(&png, &info, nullptr);
        ADD_FAILURE() << "libpng rejected our output";
        return Header();
    }
    png_set_read_fn(png, &reader, oracleRead);
    png_read_info(png, info);
    h.depth = png_get_bit_depth(png, info);
    h.colorType = png_get_color_type(png, info);
    png_bytep alpha = nullptr;
    int count = 0;
    if (png_get_tRNS(png, info, &alpha, &count, nullptr) && alpha)
        h.trns.assign(alpha, alpha + count);
    png_get_gAMA(png, info, &h.gamma);
    png_textp texts = nullptr;
    int n = 0;
    png_get_text(png, info, &texts, &n);
    for (int i = 0; i < n; ++i) {
        h.textKeys.push_back(texts[i].key);
        h.textCompression.push_back(texts[i].compression);
        h.textLang.push_back(texts[i].lang ? texts[i].lang : "");
    }
    png_destroy_read_struct(&png, &info, nullptr);
    return h;
}

ZImage sampleImage(ZImage::Format format)
{
    ZImage argb(9, 7, ZImage::Format_ARGB32);
    for (int y = 0; y < 7; ++y)
        for (int x = 0; x < 9; ++x)
            argb.setPixel(x, y, zRgba(x * 28, y * 36, (x * y * 7) & 0xff, 255 - x * 20));
    return argb.convertToFormat(format);
}

TEST(ZPngWriter, colourTypeAndDepthFollowTheImage)
{
    ZImage mono(10, 3, ZImage::Format_Mono);
    mono.setColorCount(2);
    mono.setColor(0, zRgb(0, 0, 0));
    mono.setColor(1, zRgb(255, 255, 255));
    mono.fill(0);
    mono.setPixel(3, 1, 1);

    ZImage grey(6, 4, ZImage::Format_Indexed8);
    grey.setColorCount(256);
    for (int i = 0; i < 256; ++i)
        grey.setColor(i, zRgb(i, i, i));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 6; ++x)
            grey.setPixel(x, y, uint(x * 40 + y));

    ZImage pal(5, 5, ZImage::Format_Indexed8);
    pal.setColorCount(6);
    for (int i = 0; i < 6; ++i)
        pal.setColor(i, zRgba(i * 40, 255 - i * 40, 9, i == 4 ? 128 : 255));
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            pal.setPixel(x, y, uint((x + y) % 6));

    struct Case
    {
        const char *what;
        ZImage image;
        int colorType, depth;
        std::vector<png_byte> trns;
    } cases[] = {
        {"mono", mono, PNG_COLOR_TYPE_PALETTE, 1, {}},
        {"monolsb", mono.convertToFormat(ZImage::Format_MonoLSB), PNG_COLOR_TYPE_PALETTE, 1, {}},
        {"grey ramp", grey, PNG_COLOR_TYPE_GRAY, 8, {}},
        {"palette", pal, PNG_COLOR_TYPE_PALETTE, 8, {255, 255, 255, 255, 128}},
        {"rgb32", sampleImage(ZImage::Format_RGB32), PNG_COLOR_TYPE_RGB, 8, {}},
        {"argb32", sampleImage(ZImage::Format_ARGB32), PNG_COLOR_TYPE_RGB_ALPHA, 8, {}},
        {"premultiplied", sampleImage(ZImage::Format_ARGB32_Premultiplied),
         PNG_COLOR_TYPE_RGB_ALPHA, 8, {}},
        {"rgb888", sampleImage(ZImage::Format_RGB888), PNG_COLOR_TYPE_RGB, 8, {}},
        {"rgb565", sampleImage(ZImage::Format_RGB565), PNG_COLOR_TYPE_RGB, 8, {}},
    };
    for (const Case &c : cases) {
        const ZByteArray bytes = encode(c.image);
        const Header h = inspect(bytes);
        EXPECT_EQ(h.colorType, c.colorType) << c.what;
        EXPECT_EQ(h.depth, c.depth) << c.what;
        EXPECT_EQ(h.trns, c.trns) << c.what;
        // Round trip through our reader, compared as unpremultiplied colours.
        const Decoded back = decode(bytes);
        ASSERT_TRUE(back.ok) << c.what;
        const ZImage want = c.image.convertToFormat(ZImage::Format_ARGB32);
        const ZImage got = back.image.convertToFormat(ZImage::Format_ARGB32);
        EXPECT_EQ(got, want) << c.what;
    }
}

// The zlib stream's level class (its header's top two flag bits: 0 fastest, 2 default, 3
// best), and whether its first deflate block is stored, as only level 0 makes it.
struct ZlibLevel
{
    int levelClass;
    bool stored;
    bool operator==(const ZlibLevel &o) const { return levelClass == o.levelClass && stored == o.stored; }
};

std::ostream &operator<<(std::ostream &os, const ZlibLevel &l)
{
    return os << "class " << l.levelClass << (l.stored ? " stored" : "");
}

ZlibLevel zlibLevel(const ZByteArray &png)
{
    const int idat = png.indexOf("IDAT");
    if (idat < 0)
        return {-1, false};
    return {uchar(png.at(idat + 5)) >> 6, ((uchar(png.at(idat + 6)) >> 1) & 3) == 0};
}

TEST(ZPngWriter, qualityBecomesTheCompressionLevel)
{
    const ZImage image = sampleImage(ZImage::Format_RGB32);
    const ZlibLevel none{0, true}, best{3, false}, usual{2, false};
    EXPECT_EQ(zlibLevel(encode(image, 100)), none);
    EXPECT_EQ(zlibLevel(encode(image, 150)), none);
    EXPECT_EQ(zlibLevel(encode(image, 90)), none);
    EXPECT_EQ(zlibLevel(encode(image, 50)), ZlibLevel({1, false})); // level 4
    EXPECT_EQ(zlibLevel(encode(image, 2)), best);
    EXPECT_EQ(zlibLevel(encode(image, 0)), best);
    EXPECT_EQ(zlibLevel(encode(image, -1)), usual); // libpng's default level

    ZByteArray out;
    ZBuffer buffer(&out);
    buffer.open(ZIODevice::WriteOnly);
    ZPNGImageWriter writer(&buffer);
    ZoTest::WarningCapture warnings;
    ASSERT_TRUE(writer.writeImage(image, 12, ZString()));
    EXPECT_EQ(warnings.last(), "PNG: Quality 12 out of range");
    EXPECT_EQ(zlibLevel(out), best);
}

TEST(ZPngWriter, gammaOffsetAndResolutionChunks)
{
    ZImage image = sampleImage(ZImage::Format_RGB32);
    image.setDotsPerMeterX(2835);
    image.setDotsPerMeterY(5670);
    image.setOffset(ZPoint(3, 4));
    ZByteArray out;
    ZBuffer buffer(&out);
    buffer.open(ZIODevice::WriteOnly);
    ZPNGImageWriter writer(&buffer);
    writer.setGamma(2.2f);
    ASSERT_TRUE(writer.writeImage(image, 9, ZString(), 10, -20));
    EXPECT_NEAR(inspect(out).gamma, 1.0 / 2.2, 1e-5);
    const Decoded back = decode(out);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.image.offset(), ZPoint(13, -16));
    EXPECT_EQ(back.image.dotsPerMeterX(), 2835);
    EXPECT_EQ(back.image.dotsPerMeterY(), 5670);

    EXPECT_EQ(inspect(encode(image)).gamma, 0.0); // no chunk without a gamma
}

TEST(ZPngWriter, textsFromImageAndDescription)
{
    ZImage image = sampleImage(ZImage::Format_RGB32);
    const ZString longKey = ZString(100, ZChar(ushort('k')));
    image.setText(longKey, ZString::fromLatin1("v"));
    image.setText(ZString::fromLatin1("Long"), ZString(40, ZChar(ushort('x'))));
    image.setText(ZString::fromLatin1("Smile"), ZString::fromUtf8("\xe2\x98\xba"));
    image.setText(ZString::fromLatin1("Author"), ZString::fromLatin1("image"));
    const ZString description = ZString::fromLatin1(
        "Author: Jane   Doe\n\nA sentence, without a colon.\n\n\n\n\t: blank key");
    const ZByteArray bytes = encode(image, 2, 0.0f, description);
    const Header h = inspect(bytes);
    const std::vector<std::string> keys = {"Author", "Description", "Long", "Smile",
                                           std::string(79, 'k')};
    ASSERT_EQ(h.textKeys, keys);
    EXPECT_EQ(h.textCompression[0], PNG_TEXT_COMPRESSION_NONE);
    EXPECT_EQ(h.textCompression[2], PNG_TEXT_COMPRESSION_zTXt);
    EXPECT_EQ(h.textCompression[3], PNG_ITXT_COMPRESSION_NONE);
    EXPECT_EQ(h.textLang[3], "UTF-8");

    const Decoded back = decode(bytes);
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.image.text("Author"), ZString::fromLatin1("Jane Doe"));
    EXPECT_EQ(back.image.text("Description"), ZString::fromLatin1("A sentence, without a colon."));
    EXPECT_EQ(back.image.text("Smile"), ZString::fromUtf8("\xe2\x98\xba"));
    EXPECT_EQ(back.image.text("Long"), ZString(40, ZChar(ushort('x'))));
}

class FullDevice : public ZIODevice
{
public:
    explicit FullDevice(int room) : m_room(room) { open(WriteOnly); }
    bool isSequential() const override { return true; }

protected:
    zint64 readData(char *, zint64) override { return -1; }
    zint64 writeData(const char *, zint64 n) override
    {
        const zint64 taken = std::min<zint64>(n, m_room);
        m_room -= int(taken);
        return taken == 0 ? -1 : taken;
    }

private:
    int m_room;
};

TEST(ZPngWriter, shortDeviceWriteFails)
{
    const ZImage image = sampleImage(ZImage::Format_ARGB32_Premultiplied);
    ZoTest::WarningCapture quiet;
    for (int room : {0, 8, 40, 100}) {
        FullDevice device(room);
        ZPNGImageWriter writer(&device);
        EXPECT_FALSE(writer.writeImage(image, 9, ZString())) << room;
    }
}

// Our output read back by Pillow, pixel for pixel, and accepted by pngfix.
std::string run(const std::string &cmd)
{
    std::string out;
    FILE *p = popen(cmd.c_str(), "r");
    if (!p)
        return out;
    char buf[4096];
    size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0)
        out.append(buf, n);
    const int status = pclose(p);
    return status == 0 ? out : "exit " + std::to_string(status) + ": " + out;
}

TEST(ZPngWriter, pillowAndPngfixAcceptOurOutput)
{
    if (run("command -v pngfix >/dev/null && /usr/bin/python3 -c 'import PIL' && echo yes") != "yes\n")
        GTEST_SKIP() << "pngfix or Pillow missing";
    char dir[] = "/tmp/zpngXXXXXX";
    ASSERT_NE(mkdtemp(dir), nullptr);
    const ZImage images[] = {sampleImage(ZImage::Format_RGB32), sampleImage(ZImage::Format_ARGB32),
                             sampleImage(ZImage::Format_Indexed8),
                             sampleImage(ZImage::Format_Mono)};
    int i = 0;
    for (const ZImage &image : images) {
        const std::string path = std::string(dir) + "/" + std::to_string(i++) + ".png";
        const ZByteArray bytes = encode(image);
        {
            std::ofstream f(path, std::ios::binary);
            f.write(bytes.constData(), bytes.size());
        }
        EXPECT_EQ(run("pngfix -q --strip=none " + path + " 2>&1"), "") << path;
        const std::string hex = run("/usr/bin/python3 -c \"import sys; from PIL import Image; "
                                    "sys.stdout.write(Image.open('" + path
                                    + "').convert('RGBA').tobytes().hex())\"");
        const ZImage argb = image.convertToFormat(ZImage::Format_ARGB32);
        std::string want;
        char buf[9];
        for (int y = 0; y < argb.height(); ++y)
            for (int x = 0; x < argb.width(); ++x) {
                const ZRgb c = argb.pixel(x, y);
                std::snprintf(buf, sizeof buf, "%02x%02x%02x%02x", zRed(c), zGreen(c), zBlue(c),
                              zAlpha(c));
                want += buf;
            }
        EXPECT_EQ(hex, want) << path;
        std::remove(path.c_str());
    }
    rmdir(dir);
}

} // namespace

namespace {

// Through the image's own members: detection by content, the writer's quality, the reader's texts.
TEST(ZPngThroughImage, loadAndSaveUseThePngHandler)
{
    const ZByteArray bytes = fileBytes("rgb8_chunks.png");
    ZImage image;
    ASSERT_TRUE(image.loadFromData(bytes));
    Oracle o;
    ASSERT_TRUE(oracleDecode(bytes, &o, 0));
    expectSamePixels(image, o, "loadFromData");
    EXPECT_EQ(image.text("Title"), ZString::fromLatin1("A   spaced    title "));

    ZByteArray out;
    ZBuffer buffer(&out);
    buffer.open(ZIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "png", 100));
    EXPECT_EQ(zlibLevel(out), ZlibLevel({0, true}));
    const ZImage back = ZImage::fromData(out, "png");
    EXPECT_EQ(back, image);
    EXPECT_EQ(back.text("Author"), ZString::fromLatin1("Zo"));
}

} // namespace

namespace {

zuint32 chunkCrc(const ZByteArray &typeAndData)
{
    zuint32 c = 0xffffffffu;
    for (int i = 0; i < typeAndData.size(); ++i) {
        c ^= uchar(typeAndData.at(i));
        for (int k = 0; k < 8; ++k)
            c = (c >> 1) ^ (0xedb88320u & (0u - (c & 1u)));
    }
    return ~c;
}

ZByteArray bigEndian(zuint32 v)
{
    const char b[4] = {char(v >> 24), char(v >> 16), char(v >> 8), char(v)};
    return ZByteArray(b, 4);
}

} // namespace

// A genuine text chunk past libpng's size limit still loads when the device can give all of
// it; a sequential device holds it to the limit, and a declared length past the end fails.
TEST(ZPngHandler, longTextChunksAgainstWhatTheDeviceHolds)
{
    const ZByteArray good = fileBytes("rgb8_chunks.png");
    const int afterHeader = 8 + 25;
    const ZByteArray value(9000000, 'v');
    ZByteArray body("tEXtBig", 7);
    body.append('\0').append(value);
    ZByteArray chunk = bigEndian(zuint32(body.size() - 4));
    chunk.append(body).append(bigEndian(chunkCrc(body)));
    ZByteArray withText = good.left(afterHeader);
    withText.append(chunk).append(good.mid(afterHeader));
    ZByteArray cut = good.left(afterHeader);
    cut.append(chunk.left(4096));

    struct Case { const char *name; ZByteArray bytes; bool sequential; bool ok; };
    const Case cases[] = {
        {"random access", withText, false, true},
        {"sequential", withText, true, false},
        {"declared past the end", cut, false, false},
    };
    for (const Case &c : cases) {
        ZoTest::WarningCapture quiet;
        ZImage image;
        ZByteArray copy = c.bytes;
        ZBuffer buffer(&copy);
        buffer.open(ZIODevice::ReadOnly);
        SequentialBuffer seq(c.bytes);
        ZPngHandler handler;
        handler.setDevice(c.sequential ? static_cast<ZIODevice *>(&seq) : &buffer);
        EXPECT_EQ(handler.read(&image), c.ok) << c.name;
        if (c.ok) {
            EXPECT_EQ(image.text("Big").size(), value.size()) << c.name;
            EXPECT_EQ(image, decode(good).image) << c.name;
        }
    }
}
