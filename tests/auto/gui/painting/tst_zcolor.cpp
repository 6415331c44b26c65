#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"
#include "gui/painting/zcolor.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

namespace {

// Channels as stored, read back through the 16-bit float getters.
int raw(double f)
{
    return zRound(f * 65535);
}

int rawHue(double f)
{
    return f == -1.0 ? -1 : zRound(f * 36000);
}

// The colorsys grid: each conversion within one 16-bit step of Python's, and most exact
// (truncating instead of rounding would miss about half).
TEST(ZColor, ConversionsMatchColorsysGrid)
{
    std::ifstream in(ZO_TEST_DATA_DIR "/gui/color_grid.txt");
    ASSERT_TRUE(in.is_open());
    std::string line;
    int rows = 0, exact = 0;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        std::string kind;
        int a, b, c, x, y, z;
        fields >> kind >> a >> b >> c >> x >> y >> z;
        ASSERT_FALSE(fields.fail()) << line;
        int got[3];
        if (kind == "rgb2hsv" || kind == "rgb2hsl") {
            const ZColor rgb = ZColor::fromRgbF(a / 65535.0, b / 65535.0, c / 65535.0);
            if (kind == "rgb2hsv") {
                const ZColor hsv = rgb.toHsv();
                ASSERT_EQ(hsv.spec(), ZColor::Hsv);
                got[0] = rawHue(hsv.hsvHueF()), got[1] = raw(hsv.hsvSaturationF());
                got[2] = raw(hsv.valueF());
            } else {
                const ZColor hsl = rgb.toHsl();
                ASSERT_EQ(hsl.spec(), ZColor::Hsl);
                got[0] = rawHue(hsl.hslHueF()), got[1] = raw(hsl.hslSaturationF());
                got[2] = raw(hsl.lightnessF());
            }
            // Hue 0 and 36000 are one angle.
            if (x >= 0 && got[0] >= 0 && std::abs(got[0] - x) > 18000)
                got[0] += got[0] > x ? -36000 : 36000;
        } else {
            ZColor from;
            const double h = a == 65535 ? -1.0 : a / 36000.0;
            if (kind == "hsv2rgb")
                from.setHsvF(h, b / 65535.0, c / 65535.0);
            else if (kind == "hsl2rgb")
                from.setHslF(h, b / 65535.0, c / 65535.0);
            else
                FAIL() << line;
            ASSERT_TRUE(from.isValid()) << line;
            const ZColor rgb = from.toRgb();
            got[0] = raw(rgb.redF()), got[1] = raw(rgb.greenF()), got[2] = raw(rgb.blueF());
        }
        const int want[3] = {x, y, z};
        bool same = true;
        for (int i = 0; i < 3; ++i) {
            EXPECT_LE(std::abs(got[i] - want[i]), 1) << line << " channel " << i;
            same = same && got[i] == want[i];
        }
        ++rows;
        exact += same;
    }
    EXPECT_GT(rows, 1000);
    EXPECT_GE(exact * 100, rows * 95) << exact << " of " << rows << " exact";
}

TEST(ZColor, CmykConversions)
{
    const ZColor black = ZColor(0, 0, 0).toCmyk();
    int c, m, y, k;
    black.getCmyk(&c, &m, &y, &k);
    EXPECT_EQ(raw(black.cyanF()), 65535);
    EXPECT_EQ(raw(black.magentaF()), 65535);
    EXPECT_EQ(raw(black.yellowF()), 65535);
    EXPECT_EQ(raw(black.blackF()), 65535);
    ZColor(255, 128, 0).getCmyk(&c, &m, &y, &k);
    EXPECT_EQ(c, 0);
    EXPECT_EQ(m, 127); // 1 - 32896/65535, stored 32639
    EXPECT_EQ(y, 255);
    EXPECT_EQ(k, 0);
    EXPECT_EQ(ZColor(ZColor::Cmyk).rgba(), 0xffffffffu);

    // RGB -> CMYK -> RGB comes back within one step of 65535.
    for (int r = 0; r < 256; r += 17)
        for (int g = 0; g < 256; g += 51)
            for (int b = 0; b < 256; b += 85) {
                const ZColor rgb(r, g, b, 200);
                const ZColor back = rgb.toCmyk().toRgb();
                EXPECT_LE(std::abs(raw(back.redF()) - r * 257), 1) << r << ' ' << g << ' ' << b;
                EXPECT_LE(std::abs(raw(back.greenF()) - g * 257), 1);
                EXPECT_LE(std::abs(raw(back.blueF()) - b * 257), 1);
                EXPECT_EQ(back.alpha(), 200);
            }
}

TEST(ZColor, ChannelStorageAndSpecialValues)
{
    EXPECT_EQ(ZColor(255, 255, 255).rgba(), 0xffffffffu);
    EXPECT_EQ(ZColor(ZRgb(0x80ff0000)).rgba(), 0xffff0000u);
    ZColor c;
    c.setRgba(0x80ff0000);
    EXPECT_EQ(c.alpha(), 128);
    EXPECT_EQ(ZColor::fromRgb(ZRgb(0x80ff0000)).alpha(), 255);
    EXPECT_EQ(ZColor::fromRgba(0x80ff0000).alpha(), 128);

    c.setRgbF(0, 0.5, 0);
    EXPECT_EQ(c.green(), 128);
    EXPECT_DOUBLE_EQ(c.greenF(), 32768 / 65535.0);

    const ZColor grey(77, 77, 77);
    EXPECT_EQ(grey.hsvHue(), -1);
    EXPECT_EQ(grey.hsvHueF(), -1.0);
    EXPECT_EQ(grey.hsvSaturation(), 0);
    EXPECT_EQ(grey.toHsv().toRgb(), grey);
    EXPECT_EQ(grey.toHsl().toRgb(), grey);

    c.setHsv(360, 255, 255);
    EXPECT_EQ(c.hsvHue(), 0);
    c.setHsv(725, 255, 255);
    EXPECT_EQ(c.hsvHue(), 5);
    EXPECT_DOUBLE_EQ(c.hsvHueF(), 500 / 36000.0);
    c.setHsvF(0.34293, 1, 1);
    EXPECT_EQ(c.hsvHue(), 123); // 12345 hundredths read as whole degrees

    c.setHsvF(1.0, 1, 1);
    EXPECT_DOUBLE_EQ(c.hsvHueF(), 1.0); // stored 36000
    EXPECT_EQ(c.toRgb().rgba(), 0xffff0000u);
    EXPECT_EQ(c, ZColor::fromHsv(0, 255, 255)); // 0 and 360 degrees compare equal
    EXPECT_EQ(ZColor::fromHslF(1.0, 1, 0.5).hslHueF(), 0.0);
    ZColor hsl;
    hsl.setHslF(1.0, 1, 0.5);
    EXPECT_DOUBLE_EQ(hsl.hslHueF(), 1.0);
    EXPECT_EQ(hsl.toRgb().rgba(), 0xffff0000u);

    struct SpecCase
    {
        ZColor::Spec spec;
        ZRgb rgba;
    };
    const SpecCase specs[] = {{ZColor::Rgb, 0xff000000}, {ZColor::Hsv, 0xff000000},
                              {ZColor::Hsl, 0xff000000}, {ZColor::Cmyk, 0xffffffff}};
    for (const SpecCase &s : specs) {
        const ZColor made(s.spec);
        EXPECT_EQ(made.spec(), s.spec);
        EXPECT_EQ(made.rgba(), s.rgba) << s.spec;
    }
    const ZColor invalid(ZColor::Invalid);
    EXPECT_FALSE(invalid.isValid());
    EXPECT_EQ(invalid.alpha(), 255);
    EXPECT_EQ(invalid.red(), 0);
    EXPECT_EQ(invalid.convertTo(ZColor::Invalid), invalid);
    EXPECT_EQ(invalid.toHsv().spec(), ZColor::Invalid);
    EXPECT_FALSE(ZColor(1, 2, 3).convertTo(ZColor::Spec(9)).isValid());

    EXPECT_EQ(ZColor(Zo::gray).rgba(), 0xffa0a0a4u);
    EXPECT_EQ(ZColor(Zo::transparent).rgba(), 0u);
    ZColor assigned;
    assigned = Zo::darkYellow;
    EXPECT_EQ(assigned.rgba(), 0xff808000u);

    // get functions do nothing when a required pointer is missing.
    int r = -7, g = -7;
    ZColor(1, 2, 3).getRgb(&r, &g, nullptr);
    EXPECT_EQ(r, -7);
    int k = -7;
    ZColor(1, 2, 3).getCmyk(&r, &g, &r, nullptr, &k);
    EXPECT_EQ(k, -7);
}

TEST(ZColor, SingleChannelSettersConvertOtherSpecsToRgb)
{
    ZColor c = ZColor::fromHsv(120, 255, 255, 100);
    c.setRed(10);
    EXPECT_EQ(c.spec(), ZColor::Rgb);
    EXPECT_EQ(c.rgba(), zRgba(10, 255, 0, 100));
    ZColor inv;
    inv.setBlueF(1.0);
    EXPECT_EQ(inv.spec(), ZColor::Rgb);
    EXPECT_EQ(inv.rgba(), 0xff0000ffu);
    c.setAlpha(7);
    EXPECT_EQ(c.spec(), ZColor::Rgb);
    EXPECT_EQ(c.alpha(), 7);
}

TEST(ZColor, LighterAndDarker)
{
    const ZColor red(255, 0, 0);
    const ZColor lit = red.light(150);
    EXPECT_EQ(lit.spec(), ZColor::Rgb);
    // Value would pass 65535 by 32767 steps: saturation loses that much instead.
    EXPECT_NEAR(raw(lit.toHsv().hsvSaturationF()), 65535 - 32767, 1);
    EXPECT_EQ(raw(lit.toHsv().valueF()), 65535);
    EXPECT_EQ(red.light(50), red.dark(200));
    EXPECT_EQ(red.dark(50), red.light(200));
    EXPECT_EQ(red.light(0), red);
    EXPECT_EQ(red.dark(-5), red);
    const ZColor hsvGrey = ZColor::fromHsv(-1, 0, 100);
    const ZColor dim = hsvGrey.darker(200);
    EXPECT_EQ(dim.spec(), ZColor::Hsv);
    EXPECT_EQ(raw(dim.valueF()), 100 * 257 / 2);
    EXPECT_EQ(ZColor(0, 0, 0).lighter(), ZColor(0, 0, 0));
}

TEST(ZColor, HslEqualityHasATolerance)
{
    ZColor a, b;
    a.setHslF(0.5, 20000 / 65535.0, 30000 / 65535.0);
    b.setHslF(0.5, 20049 / 65535.0, 30000 / 65535.0);
    EXPECT_EQ(a, b);
    b.setHslF(0.5, 20050 / 65535.0, 30000 / 65535.0);
    EXPECT_NE(a, b);
    b.setHslF(0.5, 20000 / 65535.0, 30049 / 65535.0);
    EXPECT_EQ(a, b);
    b.setHslF(0.5, 20000 / 65535.0, 30050 / 65535.0);
    EXPECT_NE(a, b);
    // At lightness 0 or 65535 saturation does not matter.
    a.setHslF(0.5, 0, 1);
    b.setHslF(0.5, 1, 1);
    EXPECT_EQ(a, b);
    a.setHslF(0.0, 0.5, 0.5);
    b.setHslF(1.0, 0.5, 0.5);
    EXPECT_EQ(a, b);
    // Colours in the other models compare exactly, the model included.
    EXPECT_NE(ZColor(1, 2, 3), ZColor(1, 2, 3).toHsv());
    EXPECT_NE(ZColor(1, 2, 3), ZColor(1, 2, 4));
    EXPECT_NE(ZColor(1, 2, 3, 4), ZColor(1, 2, 3, 5));
}

TEST(ZColor, OutOfRangeInputWarns)
{
    struct Case
    {
        const char *text;
        void (*call)(ZColor &);
        bool becomesInvalid; // otherwise unchanged
    };
    const Case cases[] = {
        {"ZColor::setRgb: RGB parameters out of range", [](ZColor &c) { c.setRgb(0, -1, 0); },
         true},
        {"ZColor::setRgbF: RGB parameters out of range",
         [](ZColor &c) { c.setRgbF(0, 0, 1.5); }, true},
        {"ZColor::setHsv: HSV parameters out of range", [](ZColor &c) { c.setHsv(-2, 0, 0); },
         true},
        {"ZColor::setHsvF: HSV parameters out of range",
         [](ZColor &c) { c.setHsvF(-0.5, 0, 0); }, false},
        {"ZColor::setCmyk: CMYK parameters out of range",
         [](ZColor &c) { c.setCmyk(0, 0, 0, 256); }, false},
        {"ZColor::setCmykF: CMYK parameters out of range",
         [](ZColor &c) { c.setCmykF(0, 0, 0, 0, 2); }, false},
        {"ZColor::setHsl: HSL parameters out of range", [](ZColor &c) { c.setHsl(0, 300, 0); },
         true},
        {"ZColor::setHslF: HSL parameters out of range",
         [](ZColor &c) { c.setHslF(0, 0, -1); }, false},
    };
    for (const Case &t : cases) {
        ZoTest::WarningCapture warnings;
        ZColor c(10, 20, 30);
        t.call(c);
        ASSERT_EQ(warnings.seen.size(), 1u) << t.text;
        EXPECT_EQ(warnings.seen[0], t.text);
        EXPECT_EQ(c, t.becomesInvalid ? ZColor() : ZColor(10, 20, 30)) << t.text;
    }

    struct Factory
    {
        const char *text;
        ZColor (*call)();
    };
    const Factory factories[] = {
        {"ZColor::fromRgb: RGB parameters out of range", [] { return ZColor::fromRgb(256, 0, 0); }},
        {"ZColor::fromRgbF: RGB parameters out of range",
         [] { return ZColor::fromRgbF(0, -0.1, 0); }},
        {"ZColor::fromHsv: HSV parameters out of range", [] { return ZColor::fromHsv(360, 0, 0); }},
        {"ZColor::fromHsvF: HSV parameters out of range",
         [] { return ZColor::fromHsvF(0, 0, 0, 1.1); }},
        {"ZColor::fromCmyk: CMYK parameters out of range",
         [] { return ZColor::fromCmyk(0, 0, -1, 0); }},
        {"ZColor::fromCmykF: CMYK parameters out of range",
         [] { return ZColor::fromCmykF(0, 0, 0, 1.5); }},
        {"ZColor::fromHsl: HSL parameters out of range", [] { return ZColor::fromHsl(400, 0, 0); }},
        {"ZColor::fromHslF: HSL parameters out of range",
         [] { return ZColor::fromHslF(2, 0, 0); }},
    };
    for (const Factory &f : factories) {
        ZoTest::WarningCapture warnings;
        EXPECT_FALSE(f.call().isValid()) << f.text;
        ASSERT_EQ(warnings.seen.size(), 1u) << f.text;
        EXPECT_EQ(warnings.seen[0], f.text);
    }

    ZoTest::WarningCapture warnings;
    ZColor c = ZColor::fromHsv(200, 10, 10);
    c.setAlpha(300);
    EXPECT_EQ(c.alpha(), 255);
    EXPECT_EQ(c.spec(), ZColor::Hsv);
    c.setAlphaF(-1);
    EXPECT_EQ(c.alpha(), 0);
    c.setRed(-4);
    EXPECT_EQ(c.red(), 0);
    c.setGreenF(1.25);
    EXPECT_EQ(c.green(), 255);
    ASSERT_EQ(warnings.seen.size(), 4u);
    EXPECT_EQ(warnings.seen[0], "\"ZColor::setAlpha\": invalid value 300");
    EXPECT_EQ(warnings.seen[1], "\"ZColor::setAlphaF\": invalid value -1");
    EXPECT_EQ(warnings.seen[2], "\"ZColor::setRed\": invalid value -4");
    EXPECT_EQ(warnings.seen[3], "\"ZColor::setGreenF\": invalid value 1.25");
}

TEST(ZColor, ParsingNamesAndHexForms)
{
    struct Case
    {
        const char *text;
        bool ok;
        ZRgb rgba; // when ok
    };
    const Case cases[] = {
        {"#F0F", true, 0xffff00ff},
        {"#80ff0000", true, 0x80ff0000},
        {"#123456", true, 0xff123456},
        {"#fffffffff", true, 0xffffffff},
        {"#12x34x56x", true, 0xff123456},   // the third digit of a group is not read
        {"#1234abcdEF01", true, 0xff12abef},
        {"#12zz34zz56zz", true, 0xff123456},
        {"#1g3", false, 0},
        {"#12345", false, 0},
        {"#", false, 0},
        {"#1234567", false, 0},
        {"#12345678901234", false, 0},      // more than 13 characters
        {"#12345g", false, 0},
        {"Dark Slate Grey\t", true, 0xff2f4f4f},
        {"LIGHTSKYBLUE", true, 0xff87cefa},
        {"light sky blue", true, 0xff87cefa},
        {"transparent", true, 0x00000000},
        {"gray", true, 0xff808080},
        {"green", true, 0xff008000},
        {"aliceblue", true, 0xfff0f8ff},
        {"yellowgreen", true, 0xff9acd32},
        {"zzz", false, 0},
        {"a", false, 0},
        {"bluex", false, 0},
        {"blu", false, 0},
    };
    for (const Case &c : cases) {
        ZColor color(1, 2, 3);
        color.setNamedColor(ZString::fromLatin1(c.text));
        EXPECT_EQ(color.isValid(), c.ok) << c.text;
        EXPECT_EQ(ZColor::isValidColor(ZString::fromLatin1(c.text)), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(color.rgba(), c.rgba) << c.text;
        }
        EXPECT_EQ(ZColor(c.text).isValid(), c.ok) << c.text;
    }
    EXPECT_FALSE(ZColor("").isValid());
    EXPECT_FALSE(ZColor::isValidColor(ZString()));
    // A long name fails before its spaces are removed.
    EXPECT_FALSE(ZColor::isValidColor(ZString(252, ZLatin1Char(' ')) + ZString::fromLatin1("blue")));
    EXPECT_TRUE(ZColor::isValidColor(ZString(251, ZLatin1Char(' ')) + ZString::fromLatin1("blue")));
    // Characters outside Latin-1 never match, whatever their low byte (U+0165 ends in 'e').
    const ZChar wide[] = {ZLatin1Char('r'), ZChar(ushort(0x0165)), ZLatin1Char('d')};
    EXPECT_FALSE(ZColor::isValidColor(ZString(wide, 3)));
    const ZChar hash[] = {ZLatin1Char('#'), ZChar(ushort(0x0166)), ZLatin1Char('0'), ZLatin1Char('f')};
    EXPECT_FALSE(ZColor::isValidColor(ZString(hash, 4))); // U+0166 ends in 'f'

    EXPECT_EQ(zo_get_named_rgb("tomato"), 0xffff6347u);
    EXPECT_EQ(zo_get_named_rgb("nosuch"), 0u);
    ZRgb rgb = 0;
    EXPECT_TRUE(zo_get_hex_rgb("#0a0B0c", &rgb));
    EXPECT_EQ(rgb, 0xff0a0b0cu);
    EXPECT_FALSE(zo_get_hex_rgb("0a0b0c", &rgb));
}

TEST(ZColor, NamedTableIsSortedAndComplete)
{
    const ZStringList names = ZColor::colorNames();
    ASSERT_EQ(names.size(), 148);
    for (int i = 1; i < names.size(); ++i)
        EXPECT_LT(names.at(i - 1).toStdString(), names.at(i).toStdString());
    const int t = names.indexOf(ZString::fromLatin1("transparent"));
    ASSERT_GT(t, 0);
    EXPECT_EQ(names.at(t - 1).toStdString(), "tomato");
    EXPECT_EQ(names.at(t + 1).toStdString(), "turquoise");
    // Every name finds itself, opaque except "transparent"; both spellings of grey agree.
    for (const ZString &n : names) {
        const ZColor c(n);
        ASSERT_TRUE(c.isValid()) << n.toStdString();
        EXPECT_EQ(c.alpha(), n == ZString::fromLatin1("transparent") ? 0 : 255);
        ZString other = n;
        other.replace(ZString::fromLatin1("gray"), ZString::fromLatin1("grey"));
        EXPECT_EQ(ZColor(other), c) << n.toStdString();
    }
}

TEST(ZColor, NameForms)
{
    EXPECT_EQ(ZColor().name().toStdString(), "#000000");
    EXPECT_EQ(ZColor(255, 0, 0).name(ZColor::HexArgb).toStdString(), "#ffff0000");
    EXPECT_EQ(ZColor(0xab, 0x0c, 0xde, 0x10).name().toStdString(), "#ab0cde");
    EXPECT_EQ(ZColor(0xab, 0x0c, 0xde, 0x10).name(ZColor::HexArgb).toStdString(), "#10ab0cde");
    EXPECT_TRUE(ZColor(1, 2, 3).name(ZColor::NameFormat(5)).isEmpty());
    EXPECT_EQ(ZColor::fromHsv(120, 255, 255).name().toStdString(), "#00ff00");
}

ZByteArray streamed(const ZColor &c, int version)
{
    ZByteArray bytes;
    ZDataStream out(&bytes, ZIODevice::WriteOnly);
    out.setVersion(version);
    out << c;
    return bytes;
}

ZColor unstreamed(const ZByteArray &bytes, int version)
{
    ZDataStream in(bytes);
    in.setVersion(version);
    ZColor c(9, 9, 9);
    in >> c;
    return c;
}

TEST(ZColor, StreamForms)
{
    struct Case
    {
        ZColor color;
        int version;
        const char *hex;
        ZColor readBack;
    };
    const ZColor hsv = ZColor::fromHsv(100, 50, 25, 10);
    const Case cases[] = {
        {ZColor(), 6, "49000000", ZColor()},
        {ZColor(0x12, 0x34, 0x56, 0x78), 6, "ff123456", ZColor(0x12, 0x34, 0x56)},
        {ZColor(0x12, 0x34, 0x56, 0x78), 1, "ff563412", ZColor(0x12, 0x34, 0x56)},
        {ZColor(), 7, "00ffff0000000000000000", ZColor()},
        {ZColor(0x12, 0x34, 0x56, 0x78), 7, "0178781212343456560000",
         ZColor(0x12, 0x34, 0x56, 0x78)},
        {hsv, 12, "020a0a2710323219190000", hsv},
    };
    for (const Case &c : cases) {
        const ZByteArray bytes = streamed(c.color, c.version);
        EXPECT_EQ(std::string(bytes.toHex().constData()), c.hex) << c.version;
        const ZColor back = unstreamed(bytes, c.version);
        EXPECT_EQ(back, c.readBack) << c.version;
        EXPECT_EQ(back.isValid(), c.readBack.isValid()) << c.version;
    }
    // A colour-model byte that names no model reads back and writes out unchanged.
    const ZByteArray odd = ZByteArray::fromHex("09ffff0001000200030004");
    const ZColor weird = unstreamed(odd, 7);
    EXPECT_EQ(int(weird.spec()), 9);
    EXPECT_EQ(streamed(weird, 7), odd);
    EXPECT_EQ(weird.name().toStdString(), "#000000"); // read without faulting

    // A stored hue past a full turn converts as the same angle within the turn.
    const ZColor past = unstreamed(ZByteArray::fromHex("02ffff9c408000ffff0000"), 7);
    const ZColor within = unstreamed(ZByteArray::fromHex("02ffff0fa08000ffff0000"), 7);
    EXPECT_EQ(past.toRgb(), within.toRgb());
    EXPECT_EQ(within.toRgb().rgba(), ZColor::fromHsvF(40.0 / 360, 0.5, 1).rgba());
}

TEST(ZColor, DebugFormAndVariant)
{
    struct Case
    {
        ZColor color;
        const char *text;
    };
    const Case cases[] = {
        {ZColor(), "ZColor(Invalid) "},
        {ZColor(255, 0, 0), "ZColor(ARGB 1, 1, 0, 0) "},
        {ZColor::fromHsvF(0.5, 1, 0, 0), "ZColor(AHSV 0, 0.5, 1, 0) "},
        {ZColor::fromCmykF(1, 0, 0, 1), "ZColor(ACMYK 1, 1, 0, 0, 1) "},
        {ZColor::fromHslF(-1, 0, 1), "ZColor(AHSL 1, -1, 0, 1) "},
    };
    for (const Case &c : cases) {
        ZString text;
        {
            ZDebug dbg(&text);
            dbg << c.color;
        }
        EXPECT_EQ(text.toStdString(), c.text);
    }
    const ZColor color(1, 2, 3, 4);
    const ZVariant v = color;
    EXPECT_EQ(v.userType(), 67);
    EXPECT_EQ(v.value<ZColor>(), color);
}

TEST(ZRgbHelpers, PackingAndPremultiplication)
{
    EXPECT_EQ(zRgb(0x112, 0x34, 0x56), 0xff123456u);
    EXPECT_EQ(zRgba(1, 2, 3, 0x180), 0x80010203u);
    EXPECT_EQ(zGray(255, 0, 0), 87);
    EXPECT_EQ(zGray(0xff101010), 16);
    EXPECT_TRUE(zIsGray(0x80404040));
    EXPECT_FALSE(zIsGray(0x80404041));
    EXPECT_EQ(zo_inv_premul_factor[0], 0u);
    EXPECT_EQ(zo_inv_premul_factor[1], 0x00ff00ffu);
    EXPECT_EQ(zo_inv_premul_factor[255], 0x00010001u);

    // Every channel and alpha: within one of c * a / 255, and unpremultiplying comes back
    // within the step that the premultiplied value can no longer tell apart.
    for (unsigned a = 0; a < 256; ++a) {
        for (unsigned c = 0; c < 256; ++c) {
            const ZRgb p = (a << 24) | (c << 16) | ((255 - c) << 8) | c;
            const ZRgb q = zPremultiply(p);
            ASSERT_EQ(unsigned(zAlpha(q)), a);
            ASSERT_LT(std::abs(int(zRed(q)) * 255 - int(c * a)), 255) << a << ' ' << c;
            ASSERT_LT(std::abs(int(zGreen(q)) * 255 - int((255 - c) * a)), 255);
            ASSERT_EQ(zBlue(q), zRed(q));
            const ZRgb u = zUnpremultiply(q);
            if (a == 0) {
                ASSERT_EQ(u, 0u);
            } else {
                ASSERT_LE(std::abs(zRed(u) - int(c)), int(255 / a) + 1) << a << ' ' << c;
                ASSERT_EQ(unsigned(zAlpha(u)), a);
            }
        }
    }
    EXPECT_EQ(zPremultiply(0xff123456), 0xff123456u);
    EXPECT_EQ(zUnpremultiply(0xff123456), 0xff123456u);

    // 5-6-5 round trip is exact, and the widening repeats the high bits.
    for (unsigned v = 0; v < 0x10000; ++v)
        ASSERT_EQ(rgb32ToRgb565(rgb565ToRgb32((unsigned short)v)), v);
    EXPECT_EQ(rgb565ToRgb32(0xffff), 0xffffffffu);
    EXPECT_EQ(rgb565ToRgb32(0x8410), 0xff848284u);
    EXPECT_EQ(rgb32ToRgb565(0x80ffffff), 0xffffu);
}

} // namespace
