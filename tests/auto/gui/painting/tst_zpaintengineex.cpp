#include "recordingengine.h"

#include "../shared/coveragefixture.h"
#include "corelib/tools/zline.h"
#include "gui/image/zpixmap.h"
#include "gui/kernel/zguiapplication.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>

using namespace ZoTest;
using Log = std::vector<std::string>;

class EngineEx : public testing::Test
{
protected:
    void SetUp() override
    {
        state.pen = ZPen(Zo::black);
        state.brush = ZBrush(Zo::red);
        engine.setState(&state);
    }
    RecordingEngineEx engine;
    ZPainterState state;
};

TEST_F(EngineEx, DeclaresEveryFeatureAndIsExtended)
{
    EXPECT_TRUE(engine.isExtended());
    EXPECT_TRUE(engine.hasFeature(ZPaintEngine::RasterOpModes));
    EXPECT_EQ(engine.flags(), 0u);
    EXPECT_EQ(engine.state(), &state);
    std::unique_ptr<ZPainterState> fresh(engine.createState(nullptr));
    EXPECT_EQ(fresh->opacity, 1.0);
    state.opacity = 0.5;
    state.changesSinceSave = 3;
    std::unique_ptr<ZPainterState> copy(engine.createState(&state));
    EXPECT_EQ(copy->opacity, 0.5);
    EXPECT_EQ(copy->changesSinceSave, 0u);
    EXPECT_FALSE(engine.requiresPretransformedGlyphPositions(nullptr, ZTransform::fromScale(3, 3)));
    ZTransform projective;
    projective.rotate(30, Zo::YAxis);
    EXPECT_TRUE(engine.requiresPretransformedGlyphPositions(nullptr, projective));
}

// Each primitive, reduced to fill and stroke calls with the vector path's hints and points.
struct Reduction {
    const char *name;
    void (*call)(ZPaintEngineEx *e);
    Log expected;
};

static const Reduction zt_reductions[] = {
    {"float rect", [](ZPaintEngineEx *e) { const ZRectF r(1, 2, 3, 4); e->drawRects(&r, 1); },
     {"fill 0x11 5 1,2 4,2 4,6 1,6 1,2", "stroke 0x11 5 1,2 4,2 4,6 1,6 1,2"}},
    {"integer rect ends at x + width", [](ZPaintEngineEx *e) { const ZRect r(1, 2, 3, 4); e->drawRects(&r, 1); },
     {"fill 0x11 5 1,2 4,2 4,6 1,6 1,2", "stroke 0x11 5 1,2 4,2 4,6 1,6 1,2"}},
    {"convex polygon", [](ZPaintEngineEx *e) {
         const ZPointF p[3] = {ZPointF(0, 0), ZPointF(4, 0), ZPointF(0, 4)};
         e->drawPolygon(p, 3, ZPaintEngine::ConvexMode);
     },
     {"fill 0x4001 3 0,0 4,0 0,4", "stroke 0x4001 3 0,0 4,0 0,4"}},
    {"winding polygon", [](ZPaintEngineEx *e) {
         const ZPoint p[3] = {ZPoint(0, 0), ZPoint(4, 0), ZPoint(0, 4)};
         e->drawPolygon(p, 3, ZPaintEngine::WindingMode);
     },
     {"fill 0x6003 3 0,0 4,0 0,4", "stroke 0x6003 3 0,0 4,0 0,4"}},
    {"polyline strokes only", [](ZPaintEngineEx *e) {
         const ZPointF p[3] = {ZPointF(0, 0), ZPointF(4, 0), ZPointF(0, 4)};
         e->drawPolygon(p, 3, ZPaintEngine::PolylineMode);
     },
     {"stroke 0x3 3 0,0 4,0 0,4"}},
    {"rounded rect, relative radii cut to half the size", [](ZPaintEngineEx *e) {
         e->drawRoundedRect(ZRectF(0, 0, 40, 20), 100, 100, Zo::RelativeSize);
     },
     {"fill 0x5 17 M20,0 L20,0 C31.046,0 c40,4.477 c40,10 L40,10 C40,15.523 c31.046,20 c20,20 L20,20 "
      "C8.954,20 c0,15.523 c0,10 L0,10 C0,4.477 c8.954,0 c20,0",
      "stroke 0x5 17 M20,0 L20,0 C31.046,0 c40,4.477 c40,10 L40,10 C40,15.523 c31.046,20 c20,20 L20,20 "
      "C8.954,20 c0,15.523 c0,10 L0,10 C0,4.477 c8.954,0 c20,0"}},
    {"fillRect with a colour", [](ZPaintEngineEx *e) { e->fillRect(ZRectF(1, 1, 2, 2), ZColor(Zo::blue)); },
     {"fill 0x11 4 1,1 3,1 3,3 1,3"}},
};

class Reductions : public EngineEx, public testing::WithParamInterface<int>
{
};

TEST_P(Reductions, ReachFillAndStroke)
{
    const Reduction &r = zt_reductions[GetParam()];
    r.call(&engine);
    EXPECT_EQ(engine.log, r.expected) << r.name;
}

INSTANTIATE_TEST_SUITE_P(Table, Reductions,
                         testing::Range(0, int(sizeof(zt_reductions) / sizeof(zt_reductions[0]))));

TEST_F(EngineEx, DrawSkipsWhatHasNoBrushOrPen)
{
    state.brush = ZBrush();
    const ZRectF r(0, 0, 1, 1);
    engine.drawRects(&r, 1);
    state.brush = ZBrush(Zo::red);
    state.pen = ZPen(Zo::NoPen);
    engine.drawRects(&r, 1);
    state.pen = ZPen(ZBrush(), 1);
    engine.drawRects(&r, 1);
    ASSERT_EQ(engine.log.size(), 3u);
    EXPECT_EQ(engine.log[0].substr(0, 6), "stroke");
    EXPECT_EQ(engine.log[1].substr(0, 4), "fill");
    EXPECT_EQ(engine.log[2].substr(0, 4), "fill");
}

TEST_F(EngineEx, EllipseIsAStartPointAndFourCurves)
{
    state.pen = ZPen(Zo::NoPen);
    engine.drawEllipse(ZRect(0, 0, 20, 10));
    ASSERT_EQ(engine.log.size(), 1u);
    EXPECT_EQ(engine.log[0].substr(0, 27), "fill 0x5 13 M20,5 C20,7.761");
}

TEST_F(EngineEx, LinesAreStrokedSixteenAtATime)
{
    std::vector<ZLineF> lines(17, ZLineF(0, 0, 1, 1));
    engine.drawLines(lines.data(), 17);
    std::vector<ZLine> ilines(17, ZLine(0, 0, 2, 2));
    engine.drawLines(ilines.data(), 17);
    ASSERT_EQ(engine.log.size(), 4u);
    EXPECT_EQ(engine.log[0].substr(0, 17), "stroke 0x8 32 M0,");
    EXPECT_EQ(engine.log[1], "stroke 0x8 2 M0,0 L1,1");
    EXPECT_EQ(engine.log[2].substr(0, 14), "stroke 0x8 32 ");
    EXPECT_EQ(engine.log[3], "stroke 0x8 2 M0,0 L2,2");
}

TEST_F(EngineEx, PointsBatchWhenOpaqueAndGoOneByOneWhenNot)
{
    state.pen = ZPen(ZBrush(Zo::black), 3, Zo::SolidLine, Zo::FlatCap);
    std::vector<ZPointF> pts(17, ZPointF(2, 3));
    engine.drawPoints(pts.data(), 17);
    ASSERT_EQ(engine.log.size(), 2u);
    EXPECT_EQ(engine.log[1], "stroke 0x8 2 M2,3 L2.016,3");
    EXPECT_EQ(engine.strokePens[0].capStyle(), Zo::SquareCap); // a flat cap would cover nothing

    engine.log.clear();
    state.pen = ZPen(ZColor(0, 0, 0, 128));
    engine.drawPoints(pts.data(), 17);
    ASSERT_EQ(engine.log.size(), 17u);
    EXPECT_EQ(engine.log[0], "stroke 0x7 2 2,3 2.016,3");
}

TEST_F(EngineEx, RegionClipsByRectCount)
{
    engine.clip(ZRegion(1, 2, 3, 4), Zo::ReplaceClip);
    EXPECT_EQ(engine.log, Log({"clipRect 1,2 3x4", "clip 1 0x11 5 1,2 4,2 4,6 1,6 1,2"}));

    engine.log.clear();
    engine.clip(ZRegion(), Zo::IntersectClip);
    EXPECT_EQ(engine.log, Log({"clip 2 0x7 0 "})); // over the stack array: not a null path

    engine.log.clear();
    engine.clip(ZPainterPath(), Zo::IntersectClip);
    EXPECT_EQ(engine.log, Log({"clip 2 0x7 0 null"}));

    engine.log.clear();
    ZRegion two = ZRegion(0, 0, 2, 2) | ZRegion(10, 10, 2, 2);
    engine.clip(two, Zo::ReplaceClip);
    EXPECT_EQ(engine.log, Log({"clip 1 0x7 8 M0,0 L2,0 L2,2 L0,2 M10,10 L12,10 L12,12 L10,12"}));

    engine.log.clear();
    ZRegion many;
    for (int i = 0; i < 33; ++i)
        many |= ZRegion(0, 3 * i, 2, 1);
    ASSERT_EQ(many.rectCount(), 33);
    engine.clip(many, Zo::ReplaceClip);
    EXPECT_EQ(engine.log, Log({"clip 1 0x7 132 "}));
}

TEST_F(EngineEx, ReplayedClipsCarryTheirTransforms)
{
    state.painter = reinterpret_cast<ZPainter *>(&state); // only tested for null
    state.deviceTransform = ZTransform::fromTranslate(1, 1);
    ZPainterClipEntry a(ZRectF(0, 0, 2, 2), Zo::ReplaceClip);
    a.transform = ZTransform::fromTranslate(5, 0);
    ZPainterClipEntry b(ZRect(1, 1, 1, 1), Zo::IntersectClip);
    b.transform = ZTransform::fromTranslate(5, 0);
    state.clipEntries << a << b;
    engine.privateData()->replayClipOperations();
    EXPECT_EQ(engine.log, Log({"transformChanged 5,0", "clip 1 0x11 4 0,0 2,0 2,2 0,2", "clipRect 1,1 1x1",
                               "clip 2 0x11 5 1,1 2,1 2,2 1,2 1,1", "transformChanged 1,1"}));
    EXPECT_TRUE(engine.privateData()->hasClipOperations());
    state.painter = nullptr;
    EXPECT_FALSE(engine.privateData()->hasClipOperations());
}

TEST_F(EngineEx, StrokerIsReconfiguredOnlyForADifferentPen)
{
    engine.strokeThroughBase = true;
    const double pts[4] = {0, 0, 10, 0};
    ZVectorPath line(pts, 2);
    ZPen pen(ZBrush(Zo::black), 2);
    ZPen copy = pen;
    engine.stroke(line, pen);
    EXPECT_EQ(engine.privateData()->strokerPen.data_ptr(), pen.data_ptr());
    engine.stroke(line, copy);
    EXPECT_EQ(engine.privateData()->strokerPen.data_ptr(), pen.data_ptr());
    ZPen equal(ZBrush(Zo::black), 2);
    ASSERT_EQ(equal, pen);
    engine.stroke(line, equal);
    EXPECT_EQ(engine.privateData()->strokerPen.data_ptr(), equal.data_ptr());
    ZPen none(Zo::NoPen);
    engine.log.clear();
    engine.stroke(line, none);
    EXPECT_EQ(engine.log.size(), 1u); // logged, but nothing filled
}

// The outline the generic stroker fills, checked by its bounds under several pens and transforms.
TEST_F(EngineEx, StrokeOutlineBounds)
{
    struct Case {
        const char *name;
        ZPen pen;
        ZTransform transform;
        ZRectF bounds; // of the filled outline, in the space fill receives it
        bool deviceSpace;
    } cases[] = {
        {"wide flat", ZPen(ZBrush(Zo::black), 4, Zo::SolidLine, Zo::FlatCap), ZTransform(),
         ZRectF(0, -2, 10, 4), false},
        {"wide square under scale", ZPen(ZBrush(Zo::black), 4, Zo::SolidLine, Zo::SquareCap),
         ZTransform::fromScale(2, 2), ZRectF(-2, -2, 14, 4), false},
        {"width 0 is one device pixel", ZPen(ZBrush(Zo::black), 0, Zo::SolidLine, Zo::FlatCap),
         ZTransform::fromScale(3, 3), ZRectF(0, -0.5, 30, 1), true},
        {"cosmetic 2 under translation", [] {
             ZPen p(ZBrush(Zo::black), 2, Zo::SolidLine, Zo::FlatCap);
             p.setCosmetic(true);
             return p;
         }(), ZTransform::fromTranslate(5, 5), ZRectF(5, 4, 10, 2), true},
    };
    engine.strokeThroughBase = true;
    const double pts[4] = {0, 0, 10, 0};
    for (const Case &c : cases) {
        engine.fillPaths.clear();
        engine.fillTransforms.clear();
        engine.log.clear();
        state.deviceTransform = c.transform;
        ZVectorPath line(pts, 2);
        engine.stroke(line, c.pen);
        ASSERT_EQ(engine.fillPaths.size(), 1u) << c.name;
        const ZRectF b = engine.fillPaths[0].boundingRect();
        EXPECT_NEAR(b.x(), c.bounds.x(), 1e-6) << c.name;
        EXPECT_NEAR(b.y(), c.bounds.y(), 1e-6) << c.name;
        EXPECT_NEAR(b.width(), c.bounds.width(), 1e-6) << c.name;
        EXPECT_NEAR(b.height(), c.bounds.height(), 1e-6) << c.name;
        if (!c.transform.isIdentity()) {
            EXPECT_EQ(engine.fillTransforms[0].isIdentity(), c.deviceSpace) << c.name;
        }
        EXPECT_EQ(state.deviceTransform, c.transform) << c.name; // restored
        const size_t changes = std::count(engine.log.begin(), engine.log.end(), std::string("transformChanged 0,0"));
        EXPECT_EQ(changes >= 1, c.deviceSpace) << c.name;
    }
}

TEST_F(EngineEx, DashedCosmeticStrokeStaysInsideTheDevice)
{
    engine.strokeThroughBase = true;
    engine.privateData()->exDeviceRect = ZRect(0, 0, 100, 100);
    ZPen pen(ZBrush(Zo::black), 0, Zo::DashLine, Zo::FlatCap);
    const double pts[4] = {-1e6, 50, 1e6, 50};
    ZVectorPath line(pts, 2);
    engine.stroke(line, pen);
    ASSERT_EQ(engine.fillPaths.size(), 1u);
    const ZRectF b = engine.fillPaths[0].boundingRect();
    EXPECT_GT(b.left(), -50);
    EXPECT_LT(b.right(), 150);
    // A long run of dashes, not one long stroke.
    EXPECT_GT(engine.fillPaths[0].elementCount(), 40);
}

TEST_F(EngineEx, ProjectiveCosmeticStrokeFillsInDeviceSpace)
{
    engine.strokeThroughBase = true;
    ZTransform t;
    t.rotate(20, Zo::YAxis);
    state.deviceTransform = t;
    ZPen pen(ZBrush(Zo::black), 0);
    const double pts[4] = {0, 0, 10, 0};
    ZVectorPath line(pts, 2);
    engine.stroke(line, pen);
    ASSERT_EQ(engine.fillPaths.size(), 1u);
    EXPECT_TRUE(engine.fillTransforms[0].isIdentity());
    EXPECT_FALSE(engine.fillPaths[0].isEmpty());
    EXPECT_EQ(state.deviceTransform, t);
}

// The dashed wide outline the engine fills must cover what cairo's dashed stroke covers.
TEST_F(EngineEx, DashedWideStrokeCoversLikeCairo)
{
    engine.strokeThroughBase = true;
    ZPen pen(ZBrush(Zo::black), 6, Zo::DashLine, Zo::FlatCap, Zo::MiterJoin);
    const double pts[6] = {10, 10, 90, 10, 90, 60};
    ZVectorPath path(pts, 3);
    engine.stroke(path, pen);
    ASSERT_EQ(engine.fillPaths.size(), 1u);

    ZoCoverageCanvas canvas;
    canvas.width = 100;
    canvas.height = 80;
    ZPainterPath outline = engine.fillPaths[0];
    outline.setFillRule(Zo::WindingFill);
    EXPECT_TRUE(zo_compareCoverage(canvas, outline.toFillPolygons(ZTransform()), [](cairo_t *cr) {
        cairo_set_line_width(cr, 6);
        cairo_set_line_cap(cr, CAIRO_LINE_CAP_BUTT);
        cairo_set_line_join(cr, CAIRO_LINE_JOIN_MITER);
        const double dashes[2] = {4 * 6, 2 * 6};
        cairo_set_dash(cr, dashes, 2, 0);
        cairo_move_to(cr, 10, 10);
        cairo_line_to(cr, 90, 10);
        cairo_line_to(cr, 90, 60);
        cairo_stroke(cr);
    }));
}

TEST_F(EngineEx, PixmapFragmentsSetAndRestoreOpacityAndTransform)
{
    int argc = 1;
    char name[] = "tst";
    char *argv[] = {name, nullptr};
    ZGuiApplication app(argc, argv);

    state.opacity = 0.5;
    state.deviceTransform = ZTransform::fromTranslate(1, 2);
    ZPainter::PixmapFragment f = {10, 20, 1, 2, 4, 6, 2, 0.5, 0, 0.5};

    engine.drawPixmapFragments(&f, 1, ZPixmap(), ZPainter::PixmapFragmentHints());
    EXPECT_TRUE(engine.log.empty());

    ZPixmap pm(8, 8);
    engine.drawPixmapFragments(&f, 1, pm, ZPainter::PixmapFragmentHints());
    EXPECT_EQ(engine.log, Log({"opacityChanged 0.25", "transformChanged 11,22", "pixmap -4,-1.5 8x3 8x8 1,2 4x6",
                               "opacityChanged 0.5", "transformChanged 1,2"}));
    EXPECT_EQ(state.opacity, 0.5);

    engine.log.clear();
    engine.drawPixmap(ZPointF(3, 4), pm);
    EXPECT_EQ(engine.log, Log({"pixmap 3,4 8x8 8x8 0,0 8x8"}));
}

TEST_F(EngineEx, TiledPixmapIsATextureFillAnchoredAtTheOffset)
{
    int argc = 1;
    char name[] = "tst";
    char *argv[] = {name, nullptr};
    ZGuiApplication app(argc, argv);
    ZPixmap pm(8, 4);
    pm.fill(Zo::blue);
    state.pen = ZPen(Zo::red);
    engine.drawTiledPixmap(ZRectF(10, 20, 30, 40), pm, ZPointF(3, 1));
    EXPECT_EQ(engine.log, Log({"fill 0x11 4 10,20 40,20 40,60 10,60"}));
    ASSERT_EQ(engine.fillBrushes.size(), 1u);
    EXPECT_EQ(engine.fillBrushes[0].style(), Zo::TexturePattern);
    EXPECT_EQ(engine.fillBrushes[0].transform(), ZTransform::fromTranslate(7, 19));
    EXPECT_EQ(engine.fillBrushes[0].textureImage().size(), ZSize(8, 4));
}

TEST_F(EngineEx, ImageAtAPointTakesItsLogicalSize)
{
    ZImage image(8, 6, ZImage::Format_ARGB32);
    image.setDevicePixelRatio(2);
    engine.drawImage(ZPointF(1, 2), image);
    EXPECT_EQ(engine.log, Log({"image 1,2 4x3 8x6 0,0 8x6"}));
}

TEST_F(EngineEx, StrokingNoPointsReadsNothing)
{
    engine.strokeThroughBase = true;
    std::unique_ptr<double[]> nothing(new double[0]); // a pointer with no points behind it
    for (bool cosmetic : {false, true}) {
        ZPen pen(ZBrush(Zo::black), cosmetic ? 0 : 2);
        ZVectorPath vp(nothing.get(), 0);
        engine.stroke(vp, pen);
    }
    const ZPointF *none = reinterpret_cast<const ZPointF *>(nothing.get());
    engine.drawPolygon(none, 0, ZPaintEngine::PolylineMode);
    EXPECT_EQ(engine.fillPaths.size(), 1u); // the cosmetic route fills its (empty) outline
    EXPECT_TRUE(engine.fillPaths[0].isEmpty());
}
