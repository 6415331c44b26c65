#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zvariant.h"
#include "gui/painting/zpen.h"
#include "gui/painting/zpen_p.h"
#include "shared/messagecapture.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>

namespace {

const std::string d0 = "0000000000000000";
const std::string d1 = "3ff0000000000000";
const std::string d2 = "4000000000000000";
const std::string d2_5 = "4004000000000000";
const std::string d3 = "4008000000000000";
const std::string d4 = "4010000000000000";
const std::string identity = d1 + d0 + d0 + d0 + d1 + d0 + d0 + d0 + d1;
const std::string blackSolid7 = "01" "01ffff0000000000000000";
const std::string redSolid7 = "01" "01ffffffff000000000000";

ZVector<double> pattern(std::initializer_list<double> values)
{
    ZVector<double> v;
    for (double d : values)
        v << d;
    return v;
}

ZByteArray streamed(const ZPen &p, int version)
{
    ZByteArray bytes;
    ZDataStream out(&bytes, ZIODevice::WriteOnly);
    out.setVersion(version);
    out << p;
    return bytes;
}

const ZBrush black(Zo::black, Zo::SolidPattern);

TEST(ZPen, ConstructorsShareOrMakeRecords)
{
    ZPen a, b;
    EXPECT_EQ(a.data_ptr(), b.data_ptr());
    EXPECT_EQ(a.style(), Zo::SolidLine);
    EXPECT_EQ(a.widthF(), 1);
    EXPECT_EQ(a.capStyle(), Zo::SquareCap);
    EXPECT_EQ(a.joinStyle(), Zo::BevelJoin);
    EXPECT_EQ(a.brush(), black);
    EXPECT_EQ(a.miterLimit(), 2);
    EXPECT_EQ(a.dashOffset(), 0);
    EXPECT_FALSE(a.isCosmetic());
    EXPECT_TRUE(a.isSolid());
    EXPECT_TRUE(a.data_ptr()->defaultWidth);

    // Same values, separate records: equal.
    ZPen solid(Zo::SolidLine);
    EXPECT_NE(solid.data_ptr(), a.data_ptr());
    EXPECT_EQ(solid, a);
    ZPen n1(Zo::NoPen), n2(Zo::NoPen);
    EXPECT_EQ(n1.data_ptr(), n2.data_ptr());
    EXPECT_EQ(n1.style(), Zo::NoPen);
    EXPECT_NE(n1, a);

    const ZPen red(ZColor(Zo::red));
    EXPECT_EQ(red.color(), ZColor(Zo::red));
    EXPECT_EQ(red.brush().style(), Zo::SolidPattern);
    EXPECT_TRUE(const_cast<ZPen &>(red).data_ptr()->defaultWidth);

    ZPen full(ZBrush(Zo::blue, Zo::Dense2Pattern), 3.5, Zo::DotLine, Zo::RoundCap, Zo::SvgMiterJoin);
    EXPECT_EQ(full.widthF(), 3.5);
    EXPECT_EQ(full.style(), Zo::DotLine);
    EXPECT_EQ(full.capStyle(), Zo::RoundCap);
    EXPECT_EQ(full.joinStyle(), Zo::SvgMiterJoin);
    EXPECT_FALSE(full.isSolid());
    EXPECT_FALSE(full.data_ptr()->defaultWidth);
    // A full-constructor pen of width 1 is not the default pen: the width was chosen.
    EXPECT_NE(ZPen(black, 1, Zo::SolidLine, Zo::SquareCap, Zo::BevelJoin), ZPen());
}

TEST(ZPen, SettersDetach)
{
    ZPen a(ZColor(Zo::red));
    ZPen b = a;
    EXPECT_FALSE(a.isDetached());
    b.setWidthF(3);
    EXPECT_TRUE(a.isDetached());
    EXPECT_EQ(a.widthF(), 1);
    EXPECT_EQ(b.widthF(), 3);

    struct Case
    {
        const char *what;
        void (*apply)(ZPen &);
    };
    const Case cases[] = {
        {"style", [](ZPen &p) { p.setStyle(Zo::DashLine); }},
        {"pattern", [](ZPen &p) { p.setDashPattern(pattern({1, 2})); }},
        {"offset", [](ZPen &p) { p.setDashOffset(2); }},
        {"miter", [](ZPen &p) { p.setMiterLimit(4); }},
        {"width", [](ZPen &p) { p.setWidth(5); }},
        {"cap", [](ZPen &p) { p.setCapStyle(Zo::FlatCap); }},
        {"join", [](ZPen &p) { p.setJoinStyle(Zo::RoundJoin); }},
        {"color", [](ZPen &p) { p.setColor(Zo::green); }},
        {"brush", [](ZPen &p) { p.setBrush(ZBrush(Zo::green, Zo::CrossPattern)); }},
        {"cosmetic", [](ZPen &p) { p.setCosmetic(true); }},
    };
    for (const Case &c : cases) {
        const ZPen original(ZColor(Zo::red));
        ZPen copy = original;
        c.apply(copy);
        EXPECT_NE(copy, original) << c.what;
        EXPECT_EQ(original, ZPen(ZColor(Zo::red))) << c.what;
        EXPECT_TRUE(copy.isDetached()) << c.what;
    }

    ZPen m1(Zo::DotLine), m2(Zo::DashLine);
    m1.swap(m2);
    EXPECT_EQ(m1.style(), Zo::DashLine);
    m2 = std::move(m1);
    EXPECT_EQ(m2.style(), Zo::DashLine);
}

TEST(ZPen, DashPatterns)
{
    struct Case
    {
        Zo::PenStyle style;
        ZVector<double> expected;
    };
    const Case cases[] = {
        {Zo::NoPen, {}},
        {Zo::SolidLine, {}},
        {Zo::DashLine, pattern({4, 2})},
        {Zo::DotLine, pattern({1, 2})},
        {Zo::DashDotLine, pattern({4, 2, 1, 2})},
        {Zo::DashDotDotLine, pattern({4, 2, 1, 2, 1, 2})},
        {Zo::CustomDashLine, {}},
    };
    for (const Case &c : cases)
        EXPECT_EQ(ZPen(c.style).dashPattern(), c.expected) << c.style;

    ZPen p(Zo::DashDotLine);
    p.setStyle(Zo::DotLine);
    EXPECT_EQ(p.dashPattern(), pattern({1, 2}));

    {
        ZoTest::WarningCapture warnings;
        p.setDashPattern(pattern({3, 1, 5}));
        EXPECT_EQ(warnings.last(), "ZPen::setDashPattern: Pattern not of even length");
        EXPECT_EQ(p.dashPattern(), pattern({3, 1, 5, 1}));
        EXPECT_EQ(p.style(), Zo::CustomDashLine);
    }
    ZPen untouched(Zo::DotLine);
    untouched.setDashPattern(ZVector<double>());
    EXPECT_EQ(untouched.style(), Zo::DotLine);

    // Setting a style drops a stored pattern and the offset.
    p.setDashOffset(5);
    p.setStyle(Zo::DashLine);
    EXPECT_EQ(p.dashPattern(), pattern({4, 2}));
    EXPECT_EQ(p.dashOffset(), 0);

    // An offset on a built-in style stores that pattern as a custom one.
    ZPen dashed(Zo::DashLine);
    dashed.setDashOffset(3);
    EXPECT_EQ(dashed.style(), Zo::CustomDashLine);
    EXPECT_EQ(dashed.dashPattern(), pattern({4, 2}));
    EXPECT_EQ(dashed.dashOffset(), 3);
    ZPen fresh(Zo::DashLine);
    fresh.setDashOffset(0);
    EXPECT_EQ(fresh.style(), Zo::DashLine);

    // Custom patterns compare element by element; other styles' patterns do not count.
    ZPen c1(Zo::SolidLine), c2(Zo::SolidLine);
    c1.setDashPattern(pattern({1, 2}));
    c2.setDashPattern(pattern({1, 3}));
    EXPECT_NE(c1, c2);
    c2.setDashPattern(pattern({1, 2}));
    EXPECT_EQ(c1, c2);
    c2.setDashOffset(1);
    EXPECT_NE(c1, c2);
}

TEST(ZPen, WidthsAndCosmetic)
{
    ZPen p;
    {
        ZoTest::WarningCapture warnings;
        p.setWidth(-1);
        EXPECT_EQ(warnings.last(),
                  "ZPen::setWidth: Setting a pen width with a negative value is not defined");
        EXPECT_EQ(p.widthF(), -1);
        EXPECT_TRUE(p.data_ptr()->defaultWidth); // setWidth leaves the bit alone
    }
    {
        ZoTest::WarningCapture warnings;
        ZPen q;
        q.setWidthF(-1);
        EXPECT_EQ(warnings.last(),
                  "ZPen::setWidthF: Setting a pen width with a negative value is not defined");
        EXPECT_EQ(q.widthF(), 1);
    }
    ZPen close;
    close.setWidthF(1 + 1e-9);
    EXPECT_EQ(close.widthF(), 1);
    EXPECT_TRUE(close.data_ptr()->defaultWidth);
    EXPECT_EQ(close.data_ptr(), ZPen().data_ptr()); // nothing changed, nothing detached
    close.setWidthF(1.5);
    EXPECT_FALSE(close.data_ptr()->defaultWidth);
    EXPECT_EQ(close.width(), 2);
    close.setWidthF(2.5);
    EXPECT_EQ(close.width(), 3);

    // Widths beyond int (as a stream may carry) round to the nearest end, NaN to 0.
    struct Rounding
    {
        double width;
        int rounded;
    };
    const Rounding roundings[] = {
        {1e300, INT_MAX}, {-1e300, INT_MIN}, {std::nan(""), 0}, {-2.5, -2}, {0.49, 0}};
    for (const Rounding &r : roundings)
        EXPECT_EQ(ZPen(black, r.width, Zo::SolidLine, Zo::FlatCap, Zo::MiterJoin).width(), r.rounded)
            << r.width;

    ZPen hair(black, 0, Zo::SolidLine, Zo::FlatCap, Zo::MiterJoin);
    EXPECT_TRUE(hair.isCosmetic());
    ZPen wide(black, 2, Zo::SolidLine, Zo::FlatCap, Zo::MiterJoin);
    EXPECT_FALSE(wide.isCosmetic());
    wide.setCosmetic(true);
    EXPECT_TRUE(wide.isCosmetic());

    // Under the compatible-painting hint a pen whose width was never chosen is cosmetic.
    const int compat = ZPainter::Zo4CompatiblePainting;
    EXPECT_TRUE(zo_pen_is_cosmetic(ZPen(), compat));
    EXPECT_FALSE(zo_pen_is_cosmetic(ZPen(), 0));
    EXPECT_FALSE(zo_pen_is_cosmetic(ZPen(black, 1, Zo::SolidLine, Zo::FlatCap, Zo::MiterJoin),
                                    compat));
    EXPECT_TRUE(zo_pen_is_cosmetic(hair, 0));
}

TEST(ZPen, StreamFormsByVersion)
{
    const ZPen svg(ZBrush(Zo::red, Zo::SolidPattern), 2.5, Zo::SolidLine, Zo::RoundCap,
                   Zo::SvgMiterJoin);
    ZPen offset(black, 1, Zo::DashLine, Zo::FlatCap, Zo::MiterJoin);
    offset.setDashOffset(3);
    ZPen hair(black, 0, Zo::DashLine, Zo::FlatCap, Zo::RoundJoin);
    hair.setCosmetic(true);
    ZPen hairRead(Zo::DashLine); // width 0 reads back as a default width before version 13
    hairRead.setWidth(0);
    hairRead.setCapStyle(Zo::FlatCap);
    hairRead.setJoinStyle(Zo::RoundJoin);
    hairRead.setCosmetic(true);
    const ZPen chosen(black, 1, Zo::SolidLine, Zo::SquareCap, Zo::BevelJoin);

    struct Case
    {
        ZPen pen;
        int version;
        std::string hex;
        ZPen readBack;
    };
    const Case cases[] = {
        {ZPen(), 2, "0101ff000000", ZPen(black, 1, Zo::SolidLine, Zo::FlatCap, Zo::MiterJoin)},
        {ZPen(), 6, "5101ff000000", chosen},
        {ZPen(), 7, "51" + d1 + blackSolid7 + d2 + "00000000", chosen},
        {ZPen(), 9, "0051" "00" + d1 + blackSolid7 + identity + d2 + "00000000" + d0, chosen},
        {ZPen(), 13, "0051" "00" + d1 + blackSolid7 + identity + d2 + "00000000" + d0 + "01",
         ZPen()},
        {ZPen(Zo::DashDotLine), 7, "54" + d1 + blackSolid7 + d2 + "00000004" + d4 + d2 + d1 + d2,
         ZPen(black, 1, Zo::DashDotLine, Zo::SquareCap, Zo::BevelJoin)},
        // The byte forms lose SvgMiterJoin; version 6 keeps a rounded width and the colour.
        {svg, 8, "21" + d2_5 + redSolid7 + d2 + "00000000",
         ZPen(ZBrush(Zo::red, Zo::SolidPattern), 2.5, Zo::SolidLine, Zo::RoundCap, Zo::MiterJoin)},
        {svg, 6, "2103ffff0000",
         ZPen(ZBrush(Zo::red, Zo::SolidPattern), 3, Zo::SolidLine, Zo::RoundCap, Zo::MiterJoin)},
        {svg, 15, "0121" "00" + d2_5 + redSolid7 + identity + d2 + "00000000" + d0 + "00", svg},
        {offset, 9, "0006" "00" + d1 + blackSolid7 + identity + d2 + "00000002" + d4 + d2 + d3,
         offset},
        {hair, 12, "0082" "01" + d0 + blackSolid7 + identity + d2 + "00000002" + d4 + d2 + d0,
         hairRead},
    };
    for (const Case &c : cases) {
        const ZByteArray bytes = streamed(c.pen, c.version);
        EXPECT_EQ(std::string(bytes.toHex().constData()), c.hex) << c.version;
        ZDataStream in(bytes);
        in.setVersion(c.version);
        ZPen back(ZColor(Zo::green));
        in >> back;
        EXPECT_EQ(in.status(), ZDataStream::Ok) << c.version;
        EXPECT_TRUE(in.atEnd()) << c.version;
        EXPECT_EQ(back, c.readBack) << c.version << ' ' << c.hex;
    }

    // Reading writes into a private record: a copy made before keeps its values.
    ZPen target(ZColor(Zo::green));
    const ZPen before = target;
    ZDataStream in(streamed(svg, 15));
    in.setVersion(15);
    in >> target;
    EXPECT_EQ(before, ZPen(ZColor(Zo::green)));
    EXPECT_EQ(target, svg);
}

// Bytes no writer of that version makes: the read keeps what the version can write back.
TEST(ZPen, StreamReadsThatMustWriteBack)
{
    const std::string nanBits = "fff8000000000001";
    const std::string nanTransform = d1 + d0 + d0 + d0 + d1 + nanBits + d0 + d0 + d1;
    const ZPen solidFlat(black, 1, Zo::SolidLine, Zo::FlatCap, Zo::MiterJoin);
    struct Case
    {
        const char *what;
        int version;
        std::string hex;
        std::string rewritten;
        Zo::PenStyle style;
        int cap;
        int join;
    };
    const Case cases[] = {
        // The style byte of versions 1 and 2 has no cap or join.
        {"cap and join bits at version 1", 1, "f101ff000000", "0101ff000000", Zo::SolidLine, 0, 0},
        {"cap bits at version 2", 2, "3601ff000000", "0601ff000000", Zo::CustomDashLine, 0, 0},
        // From version 3 the bits are stored and kept as read, outside the enumerations too.
        {"cap and join bits at version 3", 3, "f101ff000000", "f101ff000000", Zo::SolidLine, 0x30,
         0xc0},
        {"unknown join at version 9", 9,
         "01c3" "00" + d1 + blackSolid7 + identity + d2 + "00000000" + d0,
         "01c3" "00" + d1 + blackSolid7 + identity + d2 + "00000002" + d1 + d2 + d0,
         Zo::DotLine, 0, 0x1c0},
        // A NaN in the brush's transform is written back bit for bit.
        {"NaN in the brush transform", 17,
         "0051" "00" + d1 + blackSolid7 + nanTransform + d2 + "00000000" + d0 + "01",
         "0051" "00" + d1 + blackSolid7 + nanTransform + d2 + "00000000" + d0 + "01",
         Zo::SolidLine, 0x10, 0x40},
    };
    for (const Case &c : cases) {
        ZDataStream in(ZByteArray::fromHex(ZByteArray(c.hex.c_str())));
        in.setVersion(c.version);
        ZPen p(ZColor(Zo::green));
        in >> p;
        EXPECT_EQ(in.status(), ZDataStream::Ok) << c.what;
        EXPECT_TRUE(in.atEnd()) << c.what;
        EXPECT_EQ(p.style(), c.style) << c.what;
        EXPECT_EQ(int(p.capStyle()), c.cap) << c.what;
        EXPECT_EQ(int(p.joinStyle()), c.join) << c.what;
        const ZByteArray out = streamed(p, c.version);
        EXPECT_EQ(std::string(out.toHex().constData()), c.rewritten) << c.what;
        ZDataStream again(out);
        again.setVersion(c.version);
        ZPen back;
        again >> back;
        EXPECT_EQ(std::string(streamed(back, c.version).toHex().constData()), c.rewritten)
            << c.what;
    }
    // Without NaN, what was read reads back equal.
    ZDataStream in(ZByteArray::fromHex("f101ff000000"));
    in.setVersion(1);
    ZPen p;
    in >> p;
    EXPECT_EQ(p, solidFlat);
}

TEST(ZPen, DebugFormAndVariant)
{
    ZString text;
    {
        ZDebug dbg(&text);
        dbg << ZPen(Zo::DashLine);
    }
    // The brush switches spacing back on; the pattern and what follows are compact again.
    EXPECT_EQ(text.toStdString(), "ZPen(1,ZBrush(ZColor(ARGB 1, 0, 0, 0),SolidPattern) , DashLine , "
                                  "16 , 64 , ZVector(4, 2),0,2) ");

    ZPen p(ZBrush(Zo::red, Zo::Dense5Pattern), 4, Zo::DotLine, Zo::FlatCap, Zo::RoundJoin);
    const ZVariant v = p;
    EXPECT_EQ(v.userType(), 76);
    EXPECT_EQ(v.value<ZPen>(), p);
    EXPECT_NE(v, ZVariant(ZPen()));
    EXPECT_EQ(v, ZVariant(ZPen(ZBrush(Zo::red, Zo::Dense5Pattern), 4, Zo::DotLine, Zo::FlatCap,
                               Zo::RoundJoin)));
}

} // namespace
