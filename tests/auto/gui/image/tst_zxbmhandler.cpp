#include "gui/image/zxbmhandler_p.h"

#include "corelib/io/zbuffer.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zsize.h"
#include "gui/image/zimage.h"
#include "gui/painting/zcolor.h"
#include "xhandler_helpers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>

namespace {

ZByteArray cat(std::initializer_list<ZByteArray> parts)
{
    ZByteArray r;
    for (const ZByteArray &p : parts)
        r.append(p);
    return r;
}

const std::string xbmDir = std::string(ZO_X_IMAGES_DIR) + "/xbm/";

// Pillow shows a 1 bit as white; an X bitmap draws its 1 bits in black.
ZImage pillowBits(const ZImage &pillow)
{
    ZImage img = pillow;
    img.invertPixels();
    return img;
}

bool readXbm(const ZByteArray &data, ZImage *image)
{
    ZBuffer buf;
    buf.setData(data);
    buf.open(ZIODevice::ReadOnly);
    ZXbmHandler h;
    h.setDevice(&buf);
    return h.read(image);
}

ZByteArray writeXbm(const ZImage &image, const ZString &name = ZString())
{
    ZByteArray out;
    ZBuffer buf(&out);
    buf.open(ZIODevice::WriteOnly);
    ZXbmHandler h;
    h.setDevice(&buf);
    if (!name.isEmpty())
        h.setOption(ZImageIOHandler::Name, name);
    EXPECT_TRUE(h.write(image));
    return out;
}

} // namespace

TEST(ZXbmHandler, readsLikePillow)
{
    const struct { const char *file; int w, h; } cases[] = {
        {"rand_1x1", 1, 1}, {"rand_8x3", 8, 3}, {"rand_10x2", 10, 2},
        {"rand_17x5", 17, 5}, {"rand_33x9", 33, 9}, {"upper", 12, 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        ZImage img;
        ASSERT_TRUE(readXbm(xtest::readFile(xbmDir + c.file + ".xbm"), &img));
        EXPECT_EQ(img.format(), ZImage::Format_MonoLSB);
        EXPECT_EQ(img.color(0), zRgb(255, 255, 255));
        EXPECT_EQ(img.color(1), zRgb(0, 0, 0));
        const ZImage ref = pillowBits(xtest::rgbaImage(xtest::readFile(xbmDir + c.file + ".rgba"), c.w, c.h));
        ASSERT_FALSE(ref.isNull());
        EXPECT_TRUE(xtest::samePixels(img, ref));
    }
}

TEST(ZXbmHandler, headers)
{
    const ZByteArray body = "static char x_bits[] = {\n 0x01, 0x02, 0x03, 0x04 };\n";
    const ZByteArray comments = ZByteArray("/* a comment line of some length */\n").repeated(120);
    const struct { const char *what; ZByteArray head; bool ok; int w, h; } cases[] = {
        {"plain", "#define x_width 10\n#define x_height 2\n", true, 10, 2},
        {"comment first", "/* c */\n#define x_width 10\n#define x_height 2\n", true, 10, 2},
        {"tabs, dotted name", "#define\tx.y_w\t10\n#define x.y_h 2\n", true, 10, 2},
        {"4096 bytes before the header", cat({comments, "#define x_width 10\n#define x_height 2\n"}), false, 0, 0},
        {"width 0", "#define x_width 0\n#define x_height 2\n", false, 0, 0},
        {"height 40000", "#define x_width 10\n#define x_height 40000\n", false, 0, 0},
        {"comment after the number", "#define x_width 10 /* w */\n#define x_height 2\n", false, 0, 0},
        {"no number", "#define x_width ten\n#define x_height 2\n", false, 0, 0},
        {"no height line", "#define x_width 10\n", false, 0, 0},
        {"blank line first", "\n#define x_width 10\n#define x_height 2\n", true, 10, 2},
        {"over-long line", cat({ZByteArray(299, 'a'), "\n#define x_width 10\n#define x_height 2\n"}), false, 0, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ZImage img;
        const bool ok = readXbm(cat({c.head, body}), &img);
        EXPECT_EQ(ok, c.ok);
        if (ok && c.ok) {
            EXPECT_EQ(img.size(), ZSize(c.w, c.h));
            // 10 pixels wide is two bytes a row: the four bytes fill both rows.
            EXPECT_EQ(img.constScanLine(0)[0], 0x01);
            EXPECT_EQ(img.constScanLine(0)[1], 0x02);
            EXPECT_EQ(img.constScanLine(1)[0], 0x03);
            EXPECT_EQ(img.constScanLine(1)[1], 0x04);
        }
    }
    ZImage img;
    EXPECT_FALSE(readXbm("#define x_width 10\n#define x_height 2\nno data here\n", &img));
}

// Rows the data does not reach are white, even when the target held black pixels.
TEST(ZXbmHandler, truncatedDataLeavesZeroRows)
{
    const ZByteArray data = "#define t_width 8\n#define t_height 4\nstatic char t_bits[] = {\n 0xff, 0x01,";
    ZImage img(8, 4, ZImage::Format_MonoLSB);
    img.fill(1);
    ASSERT_TRUE(readXbm(data, &img));
    EXPECT_EQ(img.constScanLine(0)[0], 0xff);
    EXPECT_EQ(img.constScanLine(1)[0], 0x01);
    for (int y = 2; y < 4; ++y)
        for (int x = 0; x < 8; ++x)
            EXPECT_EQ(img.pixel(x, y), zRgb(255, 255, 255)) << x << "," << y;
}

TEST(ZXbmHandler, errorStateIsFinal)
{
    ZBuffer buf;
    buf.setData("#define x_width 0\n#define x_height 2\n");
    buf.open(ZIODevice::ReadOnly);
    ZXbmHandler h;
    h.setDevice(&buf);
    ZImage img;
    EXPECT_FALSE(h.read(&img));
    EXPECT_FALSE(h.canRead());
    EXPECT_FALSE(h.option(ZImageIOHandler::Size).isValid());
    EXPECT_EQ(h.option(ZImageIOHandler::ImageFormat).toInt(), int(ZImage::Format_MonoLSB));
}

TEST(ZXbmHandler, probeAndOptions)
{
    const ZByteArray file = xtest::readFile(xbmDir + "rand_10x2.xbm");
    ZBuffer buf;
    buf.setData(file);
    buf.open(ZIODevice::ReadOnly);
    buf.seek(0);
    EXPECT_TRUE(ZXbmHandler::canRead(&buf));
    EXPECT_EQ(buf.pos(), 0);
    EXPECT_FALSE(ZXbmHandler::canRead(nullptr));

    xtest::SequentialBuffer seq;
    seq.setData(file);
    seq.open(ZIODevice::ReadOnly);
    EXPECT_FALSE(ZXbmHandler::canRead(&seq));

    ZXbmHandler h;
    h.setDevice(&buf);
    EXPECT_TRUE(h.canRead());
    EXPECT_EQ(h.format(), ZByteArray("xbm"));
    EXPECT_EQ(h.name(), ZByteArray("xbm"));
    EXPECT_EQ(h.option(ZImageIOHandler::Size).toSize(), ZSize(10, 2));
    // The header was read for the size; read goes on with the body.
    ZImage img;
    EXPECT_TRUE(h.read(&img));
    EXPECT_EQ(img.size(), ZSize(10, 2));
    EXPECT_TRUE(h.supportsOption(ZImageIOHandler::Name));
    EXPECT_FALSE(h.supportsOption(ZImageIOHandler::Quality));
}

TEST(ZXbmHandler, writesTheLayout)
{
    ZImage img(17, 1, ZImage::Format_MonoLSB);
    img.setColorCount(2);
    img.setColor(0, zRgb(255, 255, 255));
    img.setColor(1, zRgb(0, 0, 0));
    img.fill(0);
    img.setPixel(0, 0, 1);
    img.setPixel(16, 0, 1);
    EXPECT_EQ(writeXbm(img, ZString::fromLatin1("ab")),
              ZByteArray("#define ab_width 17\n#define ab_height 1\nstatic char ab_bits[] = {\n"
                         " 0x01,0x00,0x01 };\n"));
    // No name: every macro and the array start with the underscore.
    EXPECT_TRUE(writeXbm(img).startsWith("#define _width 17\n#define _height 1\nstatic char _bits[]"));

    // Fifteen entries with a comma make a line.
    ZImage wide(8 * 16, 1, ZImage::Format_MonoLSB);
    wide.setColorCount(2);
    wide.setColor(0, zRgb(255, 255, 255));
    wide.setColor(1, zRgb(0, 0, 0));
    wide.fill(0);
    const ZByteArray out = writeXbm(wide, ZString::fromLatin1("w"));
    const ZByteArray data = out.mid(out.indexOf("{\n") + 2);
    EXPECT_EQ(data, cat({" ", ZByteArray("0x00,").repeated(15), "\n 0x00 };\n"}));

    // A long name is kept whole.
    const ZString longName = ZString::fromLatin1("a_rather_long_bitmap_name_of_forty_chars");
    EXPECT_TRUE(writeXbm(img, longName).contains("static char a_rather_long_bitmap_name_of_forty_chars_bits[] = {\n 0x01"));
}

TEST(ZXbmHandler, writesBlackAsOneBits)
{
    ZImage img(9, 3, ZImage::Format_MonoLSB);
    img.setColorCount(2);
    img.setColor(0, zRgb(0, 0, 0));
    img.setColor(1, zRgb(255, 255, 255));
    img.fill(1);
    img.setPixel(3, 1, 0);
    img.setPixel(8, 2, 0);
    const ZByteArray out = writeXbm(img, ZString::fromLatin1("inv"));
    ZImage back;
    ASSERT_TRUE(readXbm(out, &back));
    EXPECT_TRUE(xtest::samePixels(back, img));
    const ZImage pil = xtest::pillowDecode(out, ".xbm");
    ASSERT_FALSE(pil.isNull());
    EXPECT_TRUE(xtest::samePixels(pillowBits(pil), img));
}

TEST(ZXbmHandler, writesWhatPillowReads)
{
    std::mt19937 rnd(5);
    for (const ZSize size : {ZSize(1, 1), ZSize(7, 2), ZSize(16, 3), ZSize(23, 11), ZSize(40, 2)}) {
        SCOPED_TRACE(size.width());
        ZImage img(size, ZImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                img.setPixel(x, y, rnd() & 1 ? zRgb(0, 0, 0) : zRgb(255, 255, 255));
        const ZByteArray out = writeXbm(img, ZString::fromLatin1("r"));
        const ZImage pil = xtest::pillowDecode(out, ".xbm");
        ASSERT_FALSE(pil.isNull());
        EXPECT_TRUE(xtest::samePixels(pillowBits(pil), img));
    }
}

// Prefixes and byte flips: no fault, and the pixels do not depend on what the target held.
TEST(ZXbmHandler, hostileInput)
{
    std::mt19937 rnd(42);
    int readOk = 0;
    for (const char *name : {"rand_10x2", "rand_33x9", "upper"}) {
        const ZByteArray file = xtest::readFile(xbmDir + name + ".xbm");
        std::vector<ZByteArray> inputs;
        for (int n = 0; n <= file.size(); ++n)
            inputs.push_back(file.left(n));
        for (int i = 0; i < 300; ++i) {
            ZByteArray f = file;
            for (int k = 0; k < 3; ++k)
                f[int(rnd() % unsigned(f.size()))] = char(rnd() & 0xff);
            inputs.push_back(f);
        }
        for (const ZByteArray &in : inputs) {
            ZImage a;
            const bool ok = readXbm(in, &a);
            if (!ok)
                continue;
            ++readOk;
            ZImage b(a.size(), a.format());
            b.fill(1);
            ASSERT_TRUE(readXbm(in, &b));
            ASSERT_EQ(a, b) << in.constData();
        }
    }
    EXPECT_GT(readOk, 0);
}

// Through the image's file access: detection by content, and the writer sets no name.
TEST(ZXbmHandler, throughReaderAndWriter)
{
    const ZByteArray file = xtest::readFile(xbmDir + "rand_17x5.xbm");
    ZImage img;
    ASSERT_TRUE(img.loadFromData(file));
    const ZImage ref = pillowBits(xtest::rgbaImage(xtest::readFile(xbmDir + "rand_17x5.rgba"), 17, 5));
    EXPECT_TRUE(xtest::samePixels(img, ref));

    ZByteArray out;
    ZBuffer buf(&out);
    buf.open(ZIODevice::WriteOnly);
    ASSERT_TRUE(img.save(&buf, "xbm"));
    EXPECT_TRUE(out.startsWith("#define _width 17\n#define _height 5\n"));
    ZImage back;
    ASSERT_TRUE(back.loadFromData(out, "xbm"));
    EXPECT_TRUE(xtest::samePixels(back, ref));
}
