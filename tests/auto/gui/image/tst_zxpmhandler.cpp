#include "gui/image/zxpmhandler_p.h"

#include "corelib/io/zbuffer.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/tools/zsize.h"
#include "gui/image/zimage.h"
#include "gui/painting/zcolor.h"
#include "xhandler_helpers.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

namespace {

const std::string xpmDir = std::string(ZO_X_IMAGES_DIR) + "/xpm/";

bool readXpm(const ZByteArray &data, ZImage *image)
{
    ZBuffer buf;
    buf.setData(data);
    buf.open(ZIODevice::ReadOnly);
    ZXpmHandler h;
    h.setDevice(&buf);
    return h.read(image);
}

ZByteArray writeXpm(const ZImage &image, const ZString &name = ZString(), bool *ok = nullptr)
{
    ZByteArray out;
    ZBuffer buf(&out);
    buf.open(ZIODevice::WriteOnly);
    ZXpmHandler h;
    h.setDevice(&buf);
    if (!name.isEmpty())
        h.setOption(ZImageIOHandler::Name, name);
    const bool written = h.write(image);
    if (ok)
        *ok = written;
    else
        EXPECT_TRUE(written);
    return out;
}

// A file with the given colour strings and rows.
ZByteArray xpm(const char *values, std::initializer_list<const char *> strings)
{
    ZByteArray s = "/* XPM */\nstatic char *x[] = {\n\"";
    s += values;
    s += "\"";
    for (const char *t : strings) {
        s += ",\n\"";
        s += t;
        s += "\"";
    }
    s += "};\n";
    return s;
}

} // namespace

TEST(ZXpmHandler, readsReferenceFiles)
{
    const struct { const char *file; int w, h; ZImage::Format format; } cases[] = {
        {"cpp1", 13, 7, ZImage::Format_Indexed8},  // Pillow's decoding
        {"cpp2", 9, 11, ZImage::Format_Indexed8},
        {"many", 20, 16, ZImage::Format_ARGB32},    // 300 colours, one of them None
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        ZImage img;
        ASSERT_TRUE(readXpm(xtest::readFile(xpmDir + c.file + ".xpm"), &img));
        EXPECT_EQ(img.format(), c.format);
        const ZImage ref = xtest::rgbaImage(xtest::readFile(xpmDir + c.file + ".rgba"), c.w, c.h);
        ASSERT_FALSE(ref.isNull());
        EXPECT_TRUE(xtest::samePixels(img, ref));
    }
}

TEST(ZXpmHandler, colourSpecifications)
{
    const struct { const char *spec; bool ok; ZRgb colour; } cases[] = {
        {"a c #FF0000 s red", true, zRgb(255, 0, 0)},           // the symbolic part ends the value
        {"a c light goldenrod yellow", true, zRgb(250, 250, 210)},
        {"a c #11223344", true, zRgb(0x11, 0x22, 0x33)},       // trailing alpha dropped
        {"a c #1234", true, zRgb(0x11, 0x22, 0x33)},
        {"a c #111122223333", true, zRgb(0x11, 0x22, 0x33)},
        {"a c Gray50", true, zRgb(127, 127, 127)},
        {"a c maroon", true, zRgb(176, 48, 96)},
        {"a c navy blue", true, zRgb(0, 0, 128)},
        {"a m white g4 black", true, zRgb(0, 0, 0)},            // grey levels come before mono
        {"a m #00ff00", true, zRgb(0, 255, 0)},
        {"a s blue", false, 0},                                // no context key
        {"a c", false, 0},                                     // no value
        {"a c s red", false, 0},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.spec);
        ZImage img;
        const bool ok = readXpm(xpm("2 1 1 1", {c.spec, "aa"}), &img);
        ASSERT_EQ(ok, c.ok);
        if (ok) {
            EXPECT_EQ(img.pixel(0, 0), c.colour | 0xff000000u);
            EXPECT_EQ(img.pixel(1, 0), c.colour | 0xff000000u);
        }
    }
}

TEST(ZXpmHandler, keys)
{
    ZImage img;
    // Five characters a pixel: only the last four count, so these two keys are one.
    ASSERT_TRUE(readXpm(xpm("2 1 2 5", {"abcde c #ff0000", "Xbcde c #0000ff", "abcdeXbcde"}), &img));
    EXPECT_EQ(img.pixel(0, 0), img.pixel(1, 0));
    // Characters above 127 are keys like any other.
    ASSERT_TRUE(readXpm(xpm("3 1 2 1", {"\xe9 c #ff0000", "\xff c #00ff00", "\xff\xe9\xff"}), &img));
    EXPECT_EQ(img.pixel(0, 0), zRgb(0, 255, 0));
    EXPECT_EQ(img.pixel(1, 0), zRgb(255, 0, 0));
    EXPECT_EQ(img.pixel(2, 0), zRgb(0, 255, 0));
}

// Short rows warn and end in index 0; a last group shorter than the key is no key.
TEST(ZXpmHandler, shortRows)
{
    ZImage img;
    ASSERT_TRUE(readXpm(xpm("4 2 2 2", {"aa c #ff0000", "bb c #0000ff", "bbbb", "bbb"}), &img));
    EXPECT_EQ(img.pixel(0, 0), zRgb(0, 0, 255));
    EXPECT_EQ(img.pixel(2, 0), zRgb(255, 0, 0));
    EXPECT_EQ(img.constScanLine(0)[2], 0);
    EXPECT_EQ(img.constScanLine(1)[0], 1);
    EXPECT_EQ(img.constScanLine(1)[1], 0);  // the lone "b"
    EXPECT_EQ(img.constScanLine(1)[3], 0);

    // With 32-bit pixels the short group is the transparent pixel.
    ZByteArray file = "/* XPM */\n\"3 1 257 2\"";
    for (int i = 0; i < 257; ++i) {
        file.append(",\"").append(char('A' + i / 26)).append(char('a' + i % 26));
        file.append(i == 1 ? " c None\"" : " c #102030\"");
    }
    file.append(",\"AaA\"};\n");
    ASSERT_TRUE(readXpm(file, &img));
    ASSERT_EQ(img.format(), ZImage::Format_ARGB32);
    EXPECT_EQ(img.pixel(0, 0), zRgb(0x10, 0x20, 0x30));
    EXPECT_EQ(img.pixel(1, 0), 0u);
    EXPECT_EQ(img.pixel(2, 0), 0u);
}

TEST(ZXpmHandler, failures)
{
    const struct { const char *what; ZByteArray data; } cases[] = {
        {"three values", xpm("2 1 1", {"a c #fff", "aa"})},
        {"key size 16", xpm("2 1 1 16", {"a c #fff", "aa"})},
        {"missing colour", xpm("2 1 2 1", {"a c #fff"})},
        {"missing row", xpm("2 2 1 1", {"a c #fff", "aa"})},
        {"not an XPM", "/* XBM */ \"2 1 1 1\",\"a c #fff\",\"aa\""},
        {"no strings", "/* XPM */\n"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.what);
        ZImage img;
        EXPECT_FALSE(readXpm(c.data, &img));
    }
}

TEST(ZXpmHandler, deviceEndsAfterTheArray)
{
    ZByteArray file = xpm("1 1 1 1", {"a c #ff0000", "a"});
    file.append("TRAILER");
    ZBuffer buf;
    buf.setData(file);
    buf.open(ZIODevice::ReadOnly);
    ZXpmHandler h;
    h.setDevice(&buf);
    EXPECT_TRUE(h.canRead());
    EXPECT_EQ(h.format(), ZByteArray("xpm"));
    EXPECT_EQ(h.option(ZImageIOHandler::Size).toSize(), ZSize(1, 1));
    EXPECT_EQ(h.option(ZImageIOHandler::ImageFormat).toInt(), int(ZImage::Format_Indexed8));
    ZImage img;
    ASSERT_TRUE(h.read(&img));
    EXPECT_EQ(buf.readAll(), ZByteArray("TRAILER"));
}

TEST(ZXpmHandler, compiledInArrays)
{
    static const char *const icon[] = {"3 2 3 1", "  c None", ". c #000000", "+ c white", " .+", "+. "};
    ZImage img;
    ASSERT_TRUE(read_xpm_array(icon, img));
    EXPECT_EQ(img.size(), ZSize(3, 2));
    EXPECT_EQ(zAlpha(img.pixel(0, 0)), 0);
    EXPECT_EQ(img.pixel(1, 0), zRgb(0, 0, 0));
    EXPECT_EQ(img.pixel(2, 0), zRgb(255, 255, 255));
    ZImage untouched(2, 2, ZImage::Format_RGB32);
    EXPECT_TRUE(read_xpm_array(nullptr, untouched));
    EXPECT_EQ(untouched.size(), ZSize(2, 2));
}

TEST(ZXpmHandler, writesTransparencyOnlyWithAlpha)
{
    ZImage argb(2, 1, ZImage::Format_ARGB32);
    argb.setPixel(0, 0, 0);
    argb.setPixel(1, 0, zRgb(1, 2, 3));
    const ZByteArray out = writeXpm(argb);
    EXPECT_EQ(out, ZByteArray("/* XPM */\nstatic char *dummy[]={\n\"2 1 2 1\",\n\". c None\",\n"
                              "\"# c #010203\",\n\".#\"};\n"));
    const ZByteArray rgb = writeXpm(argb.convertToFormat(ZImage::Format_RGB32));
    EXPECT_FALSE(rgb.contains("None"));
    ZImage back;
    ASSERT_TRUE(readXpm(out, &back));
    EXPECT_TRUE(xtest::samePixels(back, argb));
}

TEST(ZXpmHandler, names)
{
    ZImage img(1, 1, ZImage::Format_RGB32);
    img.fill(0u);
    const struct { const char *name; const char *array; } cases[] = {
        {"", "dummy"},
        {"/home/user/icons/my-icon.xpm", "my"},
        {"C:\\icons\\open_file2.xpm", "open_file2"},
        {"---", "dummy"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ZByteArray out = writeXpm(img, ZString::fromLatin1(c.name));
        EXPECT_TRUE(out.contains(ZByteArray("static char *").append(c.array).append("[]={\n").constData()));
    }
}

TEST(ZXpmHandler, writesWideKeys)
{
    // 65 colours need two characters; the first colour seen is named "Zo".
    ZImage img(65, 1, ZImage::Format_RGB32);
    for (int x = 0; x < 65; ++x)
        img.setPixel(x, 0, zRgb(x, 255 - x, 7));
    const ZByteArray out = writeXpm(img);
    EXPECT_TRUE(out.contains("\"65 1 65 2\""));
    EXPECT_TRUE(out.contains("\"Zo c #00ff07\""));
    const int row = out.lastIndexOf(",\n\"");
    EXPECT_TRUE(out.mid(row + 3).startsWith("Zo.#"));
    ZImage back;
    ASSERT_TRUE(readXpm(out, &back));
    EXPECT_TRUE(xtest::samePixels(back, img));
}

TEST(ZXpmHandler, writesWhatPillowReads)
{
    std::mt19937 rnd(9);
    const ZRgb palette[] = {zRgb(0, 0, 0), zRgb(255, 255, 255), zRgb(200, 10, 30), zRgb(1, 2, 3),
                            zRgba(0, 0, 0, 0), zRgb(90, 180, 45)};
    for (const ZSize size : {ZSize(1, 1), ZSize(5, 3), ZSize(31, 7)}) {
        ZImage img(size, ZImage::Format_ARGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x)
                img.setPixel(x, y, palette[rnd() % 6]);
        const ZImage pil = xtest::pillowDecode(writeXpm(img), ".xpm");
        ASSERT_FALSE(pil.isNull());
        EXPECT_TRUE(xtest::samePixels(pil, img));
    }
}

// Four characters of a 64-letter alphabet name 16777216 colours; one more is refused.
TEST(ZXpmHandler, refusesMoreColoursThanNames)
{
    const int w = 4097, h = 4096;
    ZImage img(w, h, ZImage::Format_ARGB32);
    ASSERT_FALSE(img.isNull());
    for (int y = 0; y < h; ++y) {
        ZRgb *line = reinterpret_cast<ZRgb *>(img.scanLine(y));
        for (int x = 0; x < w; ++x)
            line[x] = ZRgb(y * w + x) * 2654435761u;  // all distinct
    }
    bool ok = true;
    const ZByteArray out = writeXpm(img, ZString(), &ok);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(out.isEmpty());
}

TEST(ZXpmHandler, hostileInput)
{
    std::mt19937 rnd(43);
    int readOk = 0;
    for (const char *name : {"cpp1", "cpp2"}) {
        const ZByteArray file = xtest::readFile(xpmDir + name + ".xpm");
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
            if (!readXpm(in, &a))
                continue;
            ++readOk;
            ZImage b(a.size(), a.format());
            if (a.format() == ZImage::Format_Indexed8)
                b.setColorCount(a.colorCount());
            b.fill(0x5a);
            ASSERT_TRUE(readXpm(in, &b));
            ASSERT_EQ(a, b);
        }
    }
    EXPECT_GT(readOk, 0);
}

// Through the image's file access: detection by content, and the writer sets no name.
TEST(ZXpmHandler, throughReaderAndWriter)
{
    const ZByteArray file = xtest::readFile(xpmDir + "cpp1.xpm");
    ZImage img;
    ASSERT_TRUE(img.loadFromData(file));
    const ZImage ref = xtest::rgbaImage(xtest::readFile(xpmDir + "cpp1.rgba"), 13, 7);
    EXPECT_TRUE(xtest::samePixels(img, ref));

    ZByteArray out;
    ZBuffer buf(&out);
    buf.open(ZIODevice::WriteOnly);
    // Indexed images are written as RGB32, without transparency; ARGB32 keeps it.
    ASSERT_TRUE(img.convertToFormat(ZImage::Format_ARGB32).save(&buf, "xpm"));
    EXPECT_TRUE(out.startsWith("/* XPM */\nstatic char *dummy[]={\n"));
    ZImage back;
    ASSERT_TRUE(back.loadFromData(out, "xpm"));
    EXPECT_TRUE(xtest::samePixels(back, ref));
}

TEST(ZXpmHandler, writeNeedsAWritableDevice)
{
    ZImage img(1, 1, ZImage::Format_RGB32);
    img.fill(0u);
    ZBuffer buf;
    buf.open(ZIODevice::ReadOnly);
    ZXpmHandler h;
    h.setDevice(&buf);
    EXPECT_FALSE(h.write(img));
    EXPECT_FALSE(ZXpmHandler::canRead(nullptr));
}
