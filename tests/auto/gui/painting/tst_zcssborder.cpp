#include "auto/gui/painting/blittertestsupport.h"
#include "auto/gui/shared/guiapplicationfixture.h"

#include "gui/painting/zcssutil_p.h"

#include <gtest/gtest.h>

namespace {

using namespace ZCss;

constexpr int W = 80, H = 60;
const ZRect kBox(10, 10, 60, 40);

ZImage render(const std::function<void(ZPainter &)> &scene)
{
    ZImage img(W, H, ZImage::Format_ARGB32_Premultiplied);
    img.fill(0u);
    paintOn(&img, scene);
    return img;
}

struct Border
{
    BorderStyle styles[4] = { BorderStyle_None, BorderStyle_None, BorderStyle_None, BorderStyle_None };
    int widths[4] = { 0, 0, 0, 0 };
    ZBrush brushes[4];
    ZSize radii[4];

    Border &side(Edge e, BorderStyle s, int w, const ZColor &c)
    {
        styles[e] = s;
        widths[e] = w;
        brushes[e] = ZBrush(c);
        return *this;
    }
    Border &all(BorderStyle s, int w, const ZColor &c)
    {
        for (int e = 0; e < 4; ++e)
            side(Edge(e), s, w, c);
        return *this;
    }
    Border &corners(const ZSize &r)
    {
        for (ZSize &x : radii)
            x = r;
        return *this;
    }
    void draw(ZPainter &p) const { zDrawBorder(&p, kBox, styles, widths, brushes, radii); }
};

void fillRectF(ZPainter &p, const ZColor &c, double x1, double y1, double x2, double y2)
{
    p.save();
    p.setPen(Zo::NoPen);
    p.setBrush(c);
    p.drawRect(ZRectF(x1, y1, x2 - x1, y2 - y1));
    p.restore();
}

void fillQuad(ZPainter &p, const ZColor &c, std::initializer_list<ZPointF> pts)
{
    p.save();
    p.setPen(Zo::NoPen);
    p.setBrush(c);
    p.drawConvexPolygon(pts.begin(), int(pts.size()));
    p.restore();
}

class CssBorderTest : public GuiApplicationFixture
{
};

TEST(CssBorderHelpers, radiiAreClampedToTheBox)
{
    const struct {
        const char *name;
        ZRect box;
        ZSize in[4];
        ZSize out[4];
    } rows[] = {
        { "fit", ZRect(0, 0, 40, 30), { { 5, 5 }, { 6, 4 }, { 7, 3 }, { 8, 2 } },
          { { 5, 5 }, { 6, 4 }, { 7, 3 }, { 8, 2 } } },
        { "top corners too wide", ZRect(0, 0, 15, 40), { { 10, 10 }, { 10, 10 }, { 2, 2 }, { 3, 3 } },
          { { 0, 0 }, { 0, 0 }, { 2, 2 }, { 3, 3 } } },
        { "negative dimension", ZRect(0, 0, 40, 40), { { -5, 3 }, { 0, 0 }, { 0, 0 }, { 0, -1 } },
          { { 0, 3 }, { 0, 0 }, { 0, 0 }, { 0, 0 } } },
        { "left side too tall", ZRect(0, 0, 40, 10), { { 2, 6 }, { 2, 2 }, { 2, 6 }, { 2, 2 } },
          { { 0, 0 }, { 2, 2 }, { 0, 0 }, { 2, 2 } } },
        // Clearing the bottom pair first leaves the right side short enough.
        { "earlier tests feed later ones", ZRect(0, 0, 20, 20), { { 1, 1 }, { 1, 15 }, { 12, 1 }, { 12, 15 } },
          { { 1, 1 }, { 1, 15 }, { 0, 0 }, { 0, 0 } } },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        ZSize tl, tr, bl, br;
        zNormalizeRadii(row.box, row.in, &tl, &tr, &bl, &br);
        EXPECT_EQ(tl, row.out[0]);
        EXPECT_EQ(tr, row.out[1]);
        EXPECT_EQ(bl, row.out[2]);
        EXPECT_EQ(br, row.out[3]);
    }
}

TEST(CssBorderHelpers, penForEachStyle)
{
    const struct {
        BorderStyle style;
        double width;
        Zo::PenStyle pen;
    } rows[] = {
        { BorderStyle_Dotted, 3, Zo::DotLine },       { BorderStyle_Dashed, 3, Zo::DashLine },
        { BorderStyle_Dashed, 1, Zo::DotLine },       { BorderStyle_DotDash, 2, Zo::DashDotLine },
        { BorderStyle_DotDotDash, 2, Zo::DashDotDotLine }, { BorderStyle_Solid, 2, Zo::SolidLine },
        { BorderStyle_Inset, 2, Zo::SolidLine },      { BorderStyle_Outset, 2, Zo::SolidLine },
        { BorderStyle_Double, 2, Zo::NoPen },         { BorderStyle_Groove, 2, Zo::NoPen },
        { BorderStyle_None, 2, Zo::NoPen },           { NumKnownBorderStyles, 2, Zo::NoPen },
    };
    const ZBrush brush(ZColor(1, 2, 3));
    for (const auto &row : rows) {
        SCOPED_TRACE(int(row.style));
        const ZPen pen = zPenForBorderStyle(brush, row.width, row.style);
        EXPECT_EQ(pen.style(), row.pen);
        EXPECT_EQ(pen.widthF(), row.width);
        EXPECT_EQ(pen.capStyle(), Zo::FlatCap);
        EXPECT_EQ(pen.joinStyle(), Zo::BevelJoin);
        EXPECT_EQ(pen.brush(), brush);
    }
}

TEST(CssBorderHelpers, whichSideOwnsAJoin)
{
    const ZBrush red(Zo::red), blue(Zo::blue), clear(Zo::transparent);
    const struct {
        const char *name;
        BorderStyle s1, s2;
        ZBrush b1, b2;
        bool covers;
    } rows[] = {
        { "neighbour none", BorderStyle_Dashed, BorderStyle_None, red, blue, true },
        { "neighbour transparent", BorderStyle_Groove, BorderStyle_Solid, red, clear, true },
        { "both solid, same brush", BorderStyle_Solid, BorderStyle_Solid, red, red, true },
        { "both solid, other brush", BorderStyle_Solid, BorderStyle_Solid, red, blue, false },
        { "same brush, not both solid", BorderStyle_Solid, BorderStyle_Dotted, red, red, false },
        { "outset pair", BorderStyle_Outset, BorderStyle_Outset, red, red, false },
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const BorderStyle styles[4] = { row.s1, row.s2, BorderStyle_None, BorderStyle_None };
        const ZBrush brushes[4] = { row.b1, row.b2, ZBrush(), ZBrush() };
        EXPECT_EQ(zBorderSideCoversJoin(styles, brushes, TopEdge, RightEdge), row.covers);
    }
}

struct BorderScene
{
    const char *name;
    Border border;
    std::function<void(ZPainter &)> shapes; // the same border drawn shape by shape
};

TEST_F(CssBorderTest, bordersEqualTheirShapesDrawnDirectly)
{
    const ZColor red(220, 20, 20), green(20, 180, 40), blue(30, 40, 200), gold(230, 200, 10);
    const double x1 = 10, y1 = 10, x2 = 70, y2 = 50;
    const std::vector<BorderScene> scenes = {
        { "solid, one brush: four plain rectangles", Border().all(BorderStyle_Solid, 6, red),
          [&](ZPainter &p) {
              fillRectF(p, red, x1, y2 - 6, x2, y2);
              fillRectF(p, red, x2 - 6, y1, x2, y2);
              fillRectF(p, red, x1, y1, x1 + 6, y2);
              fillRectF(p, red, x1, y1, x2, y1 + 6);
          } },
        { "solid, four brushes: mitred quadrilaterals",
          Border()
              .side(TopEdge, BorderStyle_Solid, 6, red)
              .side(RightEdge, BorderStyle_Solid, 6, green)
              .side(BottomEdge, BorderStyle_Solid, 6, blue)
              .side(LeftEdge, BorderStyle_Solid, 6, gold),
          [&](ZPainter &p) {
              fillQuad(p, blue, { { 16, 44 }, { 10, 50 }, { 70, 50 }, { 64, 44 } });
              fillQuad(p, green, { { 64, 16 }, { 64, 44 }, { 70, 50 }, { 70, 10 } });
              fillQuad(p, gold, { { 10, 10 }, { 10, 50 }, { 16, 44 }, { 16, 16 } });
              fillQuad(p, red, { { 10, 10 }, { 16, 16 }, { 64, 16 }, { 70, 10 } });
          } },
        { "dashed 4 wide, and dashed 1 wide drawn dotted",
          Border().side(TopEdge, BorderStyle_Dashed, 4, red).side(LeftEdge, BorderStyle_Dashed, 1, blue),
          [&](ZPainter &p) {
              p.save();
              p.setPen(ZPen(ZBrush(blue), 1, Zo::DotLine, Zo::FlatCap, Zo::BevelJoin));
              p.drawLine(ZPointF(10, 10), ZPointF(10, 49));
              p.setPen(ZPen(ZBrush(red), 4, Zo::DashLine, Zo::FlatCap, Zo::BevelJoin));
              p.drawLine(ZPointF(12, 12), ZPointF(68, 12));
              p.restore();
          } },
        { "dot-dash and dot-dot-dash",
          Border().side(BottomEdge, BorderStyle_DotDash, 3, green).side(RightEdge, BorderStyle_DotDotDash, 5, gold),
          [&](ZPainter &p) {
              p.save();
              p.setPen(ZPen(ZBrush(green), 3, Zo::DashDotLine, Zo::FlatCap, Zo::BevelJoin));
              p.drawLine(ZPointF(11.5, 48.5), ZPointF(68.5, 48.5));
              p.setPen(ZPen(ZBrush(gold), 5, Zo::DashDotDotLine, Zo::FlatCap, Zo::BevelJoin));
              p.drawLine(ZPointF(67.5, 12.5), ZPointF(67.5, 47.5));
              p.restore();
          } },
        { "double 3 wide: two bands and a gap", Border().side(TopEdge, BorderStyle_Double, 3, red),
          [&](ZPainter &p) {
              fillRectF(p, red, x1, y1, x2, y1 + 1);
              fillRectF(p, red, x1, y1 + 2, x2, y1 + 3);
          } },
        { "double 2 wide: one band", Border().side(LeftEdge, BorderStyle_Double, 2, red),
          [&](ZPainter &p) { fillRectF(p, red, x1, y1, x1 + 2, y2); } },
        { "double 9 wide with joins",
          Border().side(TopEdge, BorderStyle_Double, 9, red).side(LeftEdge, BorderStyle_Solid, 6, blue),
          [&](ZPainter &p) {
              // The left side owns no join with a double top.
              fillQuad(p, blue, { { 10, 10 }, { 10, 50 }, { 16, 50 }, { 16, 19 } });
              // Outer third, join widths round(6 / 3) = 2 and 0, then the inner third.
              fillQuad(p, red, { { 10, 10 }, { 12, 13 }, { 70, 13 }, { 70, 10 } });
              fillQuad(p, red, { { 14, 16 }, { 16, 19 }, { 70, 19 }, { 70, 16 } });
          } },
        { "outset: top and left lit", Border().all(BorderStyle_Outset, 4, blue),
          [&](ZPainter &p) {
              const ZColor lit = blue.lighter(150);
              fillQuad(p, blue, { { 14, 46 }, { 10, 50 }, { 70, 50 }, { 66, 46 } });
              fillQuad(p, blue, { { 66, 14 }, { 66, 46 }, { 70, 50 }, { 70, 10 } });
              fillQuad(p, lit, { { 10, 10 }, { 10, 50 }, { 14, 46 }, { 14, 14 } });
              fillQuad(p, lit, { { 10, 10 }, { 14, 14 }, { 66, 14 }, { 70, 10 } });
          } },
        { "groove on top: inset half outside, outset half inside", Border().side(TopEdge, BorderStyle_Groove, 6, green),
          [&](ZPainter &p) {
              fillRectF(p, green, x1, y1, x2, y1 + 3);
              fillRectF(p, green.lighter(150), x1, y1 + 3, x2, y1 + 6);
          } },
        { "ridge on the right", Border().side(RightEdge, BorderStyle_Ridge, 6, green),
          [&](ZPainter &p) {
              fillRectF(p, green, x2 - 3, y1, x2, y2); // outset's first half, unlit on the right
              fillRectF(p, green.lighter(150), x2 - 6, y1, x2 - 3, y2);
          } },
        { "solid top with rounded corners",
          Border().side(TopEdge, BorderStyle_Solid, 4, red).corners(ZSize(10, 10)),
          [&](ZPainter &p) {
              fillRectF(p, red, 20, 10, 60, 14);
              p.save();
              p.setBrush(Zo::NoBrush);
              p.setPen(ZPen(ZBrush(red), 4, Zo::SolidLine, Zo::SquareCap, Zo::BevelJoin));
              p.drawArc(ZRectF(12, 12, 16, 16), 2160, -720);
              p.drawArc(ZRectF(52, 12, 16, 16), 720, 720);
              p.restore();
          } },
        { "dotted bottom with rounded corners",
          Border().side(BottomEdge, BorderStyle_Dotted, 2, blue).corners(ZSize(8, 6)),
          [&](ZPainter &p) {
              p.save();
              p.setPen(ZPen(ZBrush(blue), 2, Zo::DotLine, Zo::FlatCap, Zo::BevelJoin));
              p.drawLine(ZPointF(19, 49), ZPointF(61, 49));
              p.setBrush(Zo::NoBrush);
              p.setPen(ZPen(ZBrush(blue), 2, Zo::DotLine, Zo::SquareCap, Zo::BevelJoin));
              p.drawArc(ZRectF(11, 39, 14, 10), -1440, -720);
              p.drawArc(ZRectF(55, 39, 14, 10), -1440, 720);
              p.restore();
          } },
        { "outset left with rounded corners",
          Border().side(LeftEdge, BorderStyle_Outset, 4, gold).corners(ZSize(6, 8)),
          [&](ZPainter &p) {
              const ZColor lit = gold.lighter(150);
              fillRectF(p, lit, 10, 18, 14, 42);
              p.save();
              p.setBrush(Zo::NoBrush);
              p.setPen(ZPen(ZBrush(lit), 4, Zo::SolidLine, Zo::SquareCap, Zo::BevelJoin));
              p.drawArc(ZRectF(12, 12, 8, 12), 2160, 720);
              p.drawArc(ZRectF(12, 36, 8, 12), 2880, 720);
              p.restore();
          } },
        { "double top with rounded corners",
          Border().side(TopEdge, BorderStyle_Double, 6, red).corners(ZSize(10, 10)),
          [&](ZPainter &p) {
              fillRectF(p, red, 20, 10, 60, 12);
              fillRectF(p, red, 20, 14, 60, 16);
              p.save();
              p.setBrush(Zo::NoBrush);
              p.setPen(ZPen(ZBrush(red), 2, Zo::SolidLine, Zo::SquareCap, Zo::BevelJoin));
              p.drawArc(ZRectF(11, 11, 18, 18), 2160, -720);
              p.drawArc(ZRectF(51, 11, 18, 18), 720, 720);
              p.drawArc(ZRectF(11, 15, 18, 18), 2160, -720);
              p.drawArc(ZRectF(51, 15, 18, 18), 720, 720);
              p.restore();
          } },
        { "ridge right with rounded corners",
          Border().side(RightEdge, BorderStyle_Ridge, 6, green).corners(ZSize(8, 8)),
          [&](ZPainter &p) {
              const ZColor lit = green.lighter(150);
              fillRectF(p, green, 67, 18, 70, 42);
              fillRectF(p, lit, 64, 18, 67, 42);
              p.save();
              p.setBrush(Zo::NoBrush);
              // First half outset (unlit on the right) over (67..70), second inset (lit) over (64..67).
              p.setPen(ZPen(ZBrush(green), 3, Zo::SolidLine, Zo::SquareCap, Zo::BevelJoin));
              p.drawArc(ZRectF(55.5, 11.5, 13, 13), 720, -720);
              p.drawArc(ZRectF(55.5, 35.5, 13, 13), 5040, 720);
              p.setPen(ZPen(ZBrush(lit), 3, Zo::SolidLine, Zo::SquareCap, Zo::BevelJoin));
              p.drawArc(ZRectF(52.5, 11.5, 13, 13), 720, -720);
              p.drawArc(ZRectF(52.5, 35.5, 13, 13), 5040, 720);
              p.restore();
          } },
        { "a side of width 0 or style none draws nothing",
          Border().side(TopEdge, BorderStyle_Solid, 0, red).side(LeftEdge, BorderStyle_None, 5, red),
          [&](ZPainter &) {} },
        { "unknown style draws nothing", Border().all(BorderStyle(0), 5, red), [&](ZPainter &) {} },
    };
    const ZImage blank = render([](ZPainter &) {});
    for (const BorderScene &sc : scenes) {
        SCOPED_TRACE(sc.name);
        const ZImage viaBorder = render([&](ZPainter &p) { sc.border.draw(p); });
        const ZImage viaShapes = render(sc.shapes);
        EXPECT_EQ(viaBorder, viaShapes);
        bool drawsNothing = true;
        for (int e = 0; e < 4; ++e)
            drawsNothing &= sc.border.widths[e] <= 0 || sc.border.styles[e] == BorderStyle_None
                            || sc.border.styles[e] == BorderStyle(0);
        EXPECT_EQ(viaBorder == blank, drawsNothing);
    }
}

TEST_F(CssBorderTest, everyStyleStaysInTheBoxAndLeavesThePainterAsItWas)
{
    for (int style = BorderStyle_Dotted; style < NumKnownBorderStyles; ++style) {
        for (const ZSize radius : { ZSize(0, 0), ZSize(12, 9) }) {
            SCOPED_TRACE(style * 100 + radius.width());
            Border b;
            b.side(TopEdge, BorderStyle(style), 7, ZColor(200, 0, 0))
                .side(RightEdge, BorderStyle(style), 5, ZColor(0, 200, 0))
                .side(BottomEdge, BorderStyle(style), 3, ZColor(0, 0, 200))
                .side(LeftEdge, BorderStyle(style), 6, ZColor(200, 200, 0))
                .corners(radius);
            const ZPen pen(ZColor(1, 2, 3));
            const ZBrush brush(ZColor(4, 5, 6));
            const ZImage img = render([&](ZPainter &p) {
                p.setPen(pen);
                p.setBrush(brush);
                b.draw(p);
                EXPECT_EQ(p.pen(), pen);
                EXPECT_EQ(p.brush(), brush);
            });
            // The square caps of dashes on a corner arc may reach one pixel past the box.
            const ZRect bound = radius.isEmpty() ? kBox : kBox.adjusted(-1, -1, 1, 1);
            int inside = 0, outside = 0;
            for (int y = 0; y < H; ++y)
                for (int x = 0; x < W; ++x) {
                    const bool painted = img.pixel(x, y) != 0u;
                    (bound.contains(x, y) ? inside : outside) += painted;
                }
            EXPECT_GT(inside, 0);
            EXPECT_EQ(outside, 0);
        }
    }
}

} // namespace
