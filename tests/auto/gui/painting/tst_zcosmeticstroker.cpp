// One-pixel lines, paths and points: aliased pixels against a plain reference of the pixel
// rules, anti-aliased coverage against cairo's one-pixel hairlines, and the fast 32-bit path
// against the span path.

#include "gui/image/zimage.h"
#include "gui/painting/zcosmeticstroker_p.h"
#include "gui/painting/zpaintengine_raster_p.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zrasterclip_p.h"
#include "gui/painting/zvectorpath_p.h"

#include "shared/messagecapture.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <set>
#include <utility>
#include <vector>

namespace {

// The target: a small image whose span function records, per pixel, how often it was written
// and with which coverage, or blends a colour source-over when colour mode is on.
struct Canvas
{
    int width, height;
    std::vector<int> hits;
    std::vector<int> coverage;
    std::vector<unsigned int> argb;
    bool blendColour = false;
    unsigned int colour = 0xff000000u;
    ZRasterBuffer buffer;
    bool ordered = true; // spans of each batch came in increasing y, then x

    Canvas(int w, int h)
        : width(w), height(h), hits(size_t(w) * h), coverage(size_t(w) * h), argb(size_t(w) * h)
    {
        buffer.format = ZImage::Format_ARGB32_Premultiplied;
        buffer.width = w;
        buffer.height = h;
        buffer.bytesPerLine = w * 4;
        buffer.buffer = reinterpret_cast<unsigned char *>(argb.data());
    }
    int hitAt(int x, int y) const { return hits[size_t(y) * width + x]; }
    int coverageAt(int x, int y) const { return coverage[size_t(y) * width + x]; }
    std::set<std::pair<int, int>> drawn() const
    {
        std::set<std::pair<int, int>> s;
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < width; ++x)
                if (hitAt(x, y))
                    s.insert({ x, y });
        return s;
    }
};

Canvas *g_canvas = nullptr;

void recordSpans(int count, const ZO_FT_Span *spans, void *userData)
{
    Canvas *c = g_canvas;
    ASSERT_TRUE(c);
    ASSERT_TRUE(userData);
    for (int i = 0; i < count; ++i) {
        const ZO_FT_Span &s = spans[i];
        if (i > 0 && (s.y < spans[i - 1].y || (s.y == spans[i - 1].y && s.x < spans[i - 1].x + spans[i - 1].len)))
            c->ordered = false;
        for (int k = 0; k < s.len; ++k) {
            const int x = s.x + k;
            ASSERT_TRUE(x >= 0 && x < c->width && s.y >= 0 && s.y < c->height) << x << "," << s.y;
            const size_t at = size_t(s.y) * c->width + x;
            ++c->hits[at];
            c->coverage[at] = std::min(255, c->coverage[at] + s.coverage);
            if (c->blendColour) {
                const unsigned int src = byteMul(c->colour, s.coverage);
                c->argb[at] = src + byteMul(c->argb[at], 255 - (src >> 24));
            }
        }
    }
}

void otherSpans(int, const ZO_FT_Span *, void *) {}

// A stroker state for the canvas. fast: blend and unclipped blend agree, so that the fast path
// is taken for a solid ARGB32PM target.
struct StrokerState
{
    ZRasterPaintEngineState state;
    StrokerState(Canvas &c, const ZPen &pen, bool antialiased, bool fast = false)
    {
        state.lastPen = pen;
        state.renderHints = antialiased ? ZPainter::RenderHints(ZPainter::Antialiasing) : ZPainter::RenderHints();
        state.penData.rasterBuffer = &c.buffer;
        state.penData.type = ZSpanData::Solid;
        state.penData.solidColor = c.colour;
        state.penData.blend = recordSpans;
        state.penData.unclipped_blend = fast ? recordSpans : otherSpans;
        state.flags = antialiased ? ZRasterPaintEngineState::Antialiased : 0;
        if (fast)
            state.flags |= ZRasterPaintEngineState::FastPen;
    }
};

ZPen penWith(Zo::PenCapStyle cap, const std::vector<double> &dashes = {}, double offset = 0)
{
    ZPen pen(ZBrush(ZColor(0, 0, 0)), 0, Zo::SolidLine, cap, Zo::BevelJoin);
    if (!dashes.empty()) {
        ZVector<double> list;
        for (double d : dashes)
            list.append(d);
        pen.setDashPattern(list);
        pen.setDashOffset(offset);
    }
    return pen;
}

// The reference of an aliased line: the pixel of every row (steep) or column (flat) whose
// centre lies in the line's extent, at the exact position of the line at that centre.
// Positions within the 16.16 stepping error of a pixel boundary may land on either side.
struct RefPixel
{
    int x, y;
    int altX, altY; // the other acceptable pixel, or the same
};

// A fresh stroker's last direction is rightward, so a leftward line counts as a reversal and
// gets its start cap even with a flat-capped pen.
std::vector<RefPixel> referenceLine(double fx1, double fy1, double fx2, double fy2, bool caps,
                                    bool compatibleRounding = false, double extraBand = 0)
{
    const int bias = compatibleRounding ? 31 : 0;
    std::int64_t x1 = std::int64_t(fx1 * 64) + bias, y1 = std::int64_t(fy1 * 64) + bias;
    std::int64_t x2 = std::int64_t(fx2 * 64) + bias, y2 = std::int64_t(fy2 * 64) + bias;
    const bool steep = std::llabs(x2 - x1) < std::llabs(y2 - y1);
    if (!steep) {
        std::swap(x1, y1);
        std::swap(x2, y2);
    }
    // now walking along "y" (the major axis); caller's direction kept by reversing at the end
    const bool reversed = y1 > y2;
    const bool startCap = caps || (!steep && reversed);
    if (reversed) {
        std::swap(x1, x2);
        std::swap(y1, y2);
    }
    std::vector<RefPixel> out;
    if (y1 == y2)
        return out;
    const bool capLo = reversed ? caps : startCap;
    const bool capHi = reversed ? startCap : caps;
    const std::int64_t lo = capLo ? y1 - 32 : y1;
    const std::int64_t hi = capHi ? y2 + 32 : y2;
    const std::int64_t rows = (hi - lo) / 64 + 2;
    for (std::int64_t row = (lo - 64) / 64 - 1; row <= hi / 64 + 1; ++row) {
        const std::int64_t centre = row * 64 + 32;
        if (!(centre > lo && centre <= hi))
            continue;
        // minor position in 26.6 as a fraction over (y2 - y1)
        const double pos = double(x1) + double(centre - y1) * double(x2 - x1) / double(y2 - y1);
        const double px = pos / 64.0;
        const int pixel = int(std::floor(px));
        const double frac = px - pixel;
        const double band = double(rows + 4) / 65536.0 + extraBand;
        int alt = pixel;
        if (frac < band)
            alt = pixel - 1;
        else if (1 - frac < band)
            alt = pixel + 1;
        RefPixel p = steep ? RefPixel{ pixel, int(row), alt, int(row) }
                           : RefPixel{ int(row), pixel, int(row), alt };
        out.push_back(p);
    }
    if (reversed)
        std::reverse(out.begin(), out.end());
    return out;
}

// Compares the drawn pixels with the reference, each written once; dash decides per reference
// index (in the caller's direction) whether the pixel is expected; clip limits the comparison.
testing::AssertionResult matchesReference(const Canvas &c, const std::vector<RefPixel> &ref,
                                          const ZRect &clip,
                                          const std::function<bool(int)> &dash = nullptr)
{
    std::set<std::pair<int, int>> drawn = c.drawn();
    for (const auto &p : drawn)
        if (c.hitAt(p.first, p.second) != 1)
            return testing::AssertionFailure() << "pixel " << p.first << "," << p.second
                                               << " written " << c.hitAt(p.first, p.second) << " times";
    auto inClip = [&](int x, int y) {
        return x >= clip.left() && x <= clip.right() && y >= clip.top() && y <= clip.bottom();
    };
    size_t expected = 0;
    for (size_t i = 0; i < ref.size(); ++i) {
        const RefPixel &r = ref[i];
        if (dash && !dash(int(i)))
            continue;
        const bool a = inClip(r.x, r.y) && drawn.erase({ r.x, r.y });
        const bool b = !a && inClip(r.altX, r.altY) && drawn.erase({ r.altX, r.altY });
        if (inClip(r.x, r.y) && !a && !b)
            return testing::AssertionFailure() << "missing pixel " << r.x << "," << r.y
                                               << " (reference index " << i << ")";
        expected += a || b;
    }
    if (!drawn.empty())
        return testing::AssertionFailure() << "unexpected pixel " << drawn.begin()->first << ","
                                           << drawn.begin()->second << " (" << drawn.size()
                                           << " extra, " << expected << " matched)";
    return testing::AssertionSuccess();
}

struct LineCase
{
    const char *name;
    double x1, y1, x2, y2;
};

// All eight octants, both axes, near-axis drifts and sub-pixel ends.
const LineCase kLines[] = {
    { "east-shallow", 3.2, 10.7, 52.9, 21.3 },   { "east-steep", 10.3, 2.6, 25.8, 55.1 },
    { "west-shallow", 58.4, 40.2, 4.9, 30.6 },   { "west-steep", 40.7, 60.2, 22.1, 5.5 },
    { "south-west", 55.5, 3.3, 6.1, 48.8 },      { "south-west-steep", 30.2, 4.4, 18.6, 59.9 },
    { "north-east", 4.6, 59.1, 57.7, 12.2 },     { "north-east-steep", 12.9, 61.3, 29.4, 1.7 },
    { "horizontal", 2.5, 30.5, 60.5, 30.5 },     { "vertical", 20.5, 60.5, 20.5, 1.5 },
    { "near-horizontal", 0.5, 10.5, 62.5, 11.5 }, { "near-vertical", 33.1, 0.9, 33.9, 63.0 },
    { "diagonal", 1.0, 1.0, 60.0, 60.0 },        { "anti-diagonal", 61.3, 2.2, 2.2, 61.3 },
    { "short", 10.1, 10.1, 11.6, 10.4 },         { "half-pixel", 7.5, 7.5, 7.5, 8.1 },
};

class CosmeticAliased : public testing::TestWithParam<bool> // caps
{
};

TEST_P(CosmeticAliased, LinesMatchReferenceInEveryOctant)
{
    const bool caps = GetParam();
    for (const LineCase &lc : kLines) {
        SCOPED_TRACE(lc.name);
        Canvas c(64, 64);
        g_canvas = &c;
        StrokerState s(c, penWith(caps ? Zo::SquareCap : Zo::FlatCap), false);
        ZCosmeticStroker stroker(&s.state, ZRect(0, 0, 64, 64), ZRect(0, 0, 64, 64));
        stroker.drawLine(ZPointF(lc.x1, lc.y1), ZPointF(lc.x2, lc.y2));
        EXPECT_TRUE(c.ordered);
        EXPECT_TRUE(matchesReference(c, referenceLine(lc.x1, lc.y1, lc.x2, lc.y2, caps),
                                     ZRect(0, 0, 64, 64)));
    }
}

INSTANTIATE_TEST_SUITE_P(Caps, CosmeticAliased, testing::Values(false, true));

TEST(CosmeticStroker, CompatibleRoundingShiftsPixelSelection)
{
    // At a whole coordinate a line sits on the pixel edge; the bias moves it into the pixel.
    for (bool compat : { false, true }) {
        Canvas c(32, 32);
        g_canvas = &c;
        StrokerState s(c, penWith(Zo::FlatCap), false);
        ZCosmeticStroker stroker(&s.state, ZRect(0, 0, 32, 32), ZRect(0, 0, 32, 32));
        stroker.setCompatibleRounding(compat);
        stroker.drawLine(ZPointF(2, 5), ZPointF(20, 9));
        EXPECT_TRUE(matchesReference(c, referenceLine(2, 5, 20, 9, false, compat), ZRect(0, 0, 32, 32)))
            << "compatible rounding " << compat;
    }
}

TEST(CosmeticStroker, LinesAcrossEverySideAreClippedWithTheirTrueSlope)
{
    const LineCase crossing[] = {
        { "left", -40.3, 10.2, 30.7, 25.9 },   { "right", 20.4, 40.1, 110.6, 12.3 },
        { "top", 12.2, -70.5, 40.8, 30.3 },    { "bottom", 50.1, 20.9, 3.3, 140.2 },
        { "through", -20.2, -15.7, 90.4, 85.1 }, { "outside", -30.0, -5.0, 90.0, -2.0 },
    };
    const ZRect device(0, 0, 64, 64);
    const ZRect narrow(8, 6, 40, 44);
    for (const ZRect &clip : { device, narrow }) {
        for (const LineCase &lc : crossing) {
            SCOPED_TRACE(std::string(lc.name) + (clip == device ? " device" : " narrow"));
            Canvas c(64, 64);
            g_canvas = &c;
            StrokerState s(c, penWith(Zo::SquareCap), false);
            ZCosmeticStroker stroker(&s.state, clip, device);
            stroker.drawLine(ZPointF(lc.x1, lc.y1), ZPointF(lc.x2, lc.y2));
            // the clipped ends are truncated to 1/64 pixel, which may tilt the line that much
            EXPECT_TRUE(matchesReference(c, referenceLine(lc.x1, lc.y1, lc.x2, lc.y2, true, false, 1.0 / 64), clip));
        }
    }
}

TEST(CosmeticStroker, RectangleClipDataNarrowsTheClipAndTakesTheUnclippedFunction)
{
    struct Case
    {
        const char *name;
        bool region;
        bool enabled;
        bool narrowed;
    } cases[] = {
        { "rectangle", false, true, true },
        { "disabled", false, false, false },
        { "region", true, true, false },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(64, 64);
        g_canvas = &c;
        StrokerState s(c, penWith(Zo::FlatCap), false);
        // the clipping function stands for the engine's span clipper: it draws nothing itself
        s.state.penData.blend = otherSpans;
        s.state.penData.unclipped_blend = recordSpans;
        s.state.penData.type = ZSpanData::None; // keeps the fast path out
        ZClipData clipData(64);
        if (k.region)
            clipData.setClipRegion(ZRegion(ZRect(10, 10, 20, 20)));
        else
            clipData.setClipRect(ZRect(10, 10, 20, 20));
        clipData.enabled = k.enabled;
        s.state.clip = &clipData;
        ZCosmeticStroker stroker(&s.state, ZRect(0, 0, 64, 64), ZRect(0, 0, 64, 64));
        EXPECT_EQ(stroker.clip, k.narrowed ? ZRect(10, 10, 20, 20) : ZRect(0, 0, 64, 64));
        stroker.drawLine(ZPointF(0.5, 0.5), ZPointF(63.5, 63.5));
        if (k.narrowed)
            EXPECT_TRUE(matchesReference(c, referenceLine(0.5, 0.5, 63.5, 63.5, false), ZRect(10, 10, 20, 20)));
        else
            EXPECT_TRUE(c.drawn().empty());
    }
}

TEST(CosmeticStroker, ClipLineMovesEndpointsOntoBoundsOrRejects)
{
    Canvas c(10, 10);
    g_canvas = &c;
    StrokerState s(c, penWith(Zo::FlatCap), false);
    ZCosmeticStroker stroker(&s.state, ZRect(0, 0, 10, 10), ZRect(0, 0, 10, 10));
    // bounds: -1 .. 11 both ways (right and bottom are inclusive 9, plus 2)
    double x1 = -11, y1 = 0, x2 = 9, y2 = 10;
    EXPECT_FALSE(stroker.clipLine(x1, y1, x2, y2));
    EXPECT_DOUBLE_EQ(x1, -1);
    EXPECT_DOUBLE_EQ(y1, 5);
    stroker.lastPixel = { 3, 3 };
    x1 = 0, y1 = 0, x2 = 0, y2 = 20;
    EXPECT_FALSE(stroker.clipLine(x1, y1, x2, y2));
    EXPECT_DOUBLE_EQ(y2, 11);
    EXPECT_EQ(stroker.lastPixel.x, -1) << "clipping the far end forgets the last pixel";
    stroker.lastPixel = { 3, 3 };
    x1 = -5, y1 = 2, x2 = -1, y2 = 8;
    EXPECT_TRUE(stroker.clipLine(x1, y1, x2, y2));
    EXPECT_EQ(stroker.lastPixel.x, -1);
    x1 = 2, y1 = 12, x2 = 5, y2 = 30;
    EXPECT_TRUE(stroker.clipLine(x1, y1, x2, y2));
}

struct DashCase
{
    const char *name;
    std::vector<double> pattern;
    double offset;
    LineCase line;
};

TEST(CosmeticStroker, DashesFollowThePatternFromEachEndWithOffset)
{
    const DashCase cases[] = {
        { "dash-east", { 4, 2 }, 0, { "", 2.3, 5.6, 60.2, 20.1 } },
        { "dash-west", { 4, 2 }, 0, { "", 60.2, 20.1, 2.3, 5.6 } },
        { "offset-south", { 3, 1, 1, 2 }, 3, { "", 10.4, 1.2, 22.7, 61.9 } },
        { "offset-north", { 3, 1, 1, 2 }, 3, { "", 22.7, 61.9, 10.4, 1.2 } },
        { "long-offset", { 5, 3 }, 13, { "", 1.1, 50.2, 62.3, 40.8 } },
        { "caps-north-west", { 2, 2 }, 1, { "", 58.7, 59.1, 4.2, 3.3 } },
    };
    for (const DashCase &dc : cases) {
        SCOPED_TRACE(dc.name);
        for (Zo::PenCapStyle cap : { Zo::FlatCap, Zo::SquareCap }) {
            Canvas c(64, 64);
            g_canvas = &c;
            StrokerState s(c, penWith(cap, dc.pattern, dc.offset), false);
            ZCosmeticStroker stroker(&s.state, ZRect(0, 0, 64, 64), ZRect(0, 0, 64, 64));
            const LineCase &l = dc.line;
            stroker.drawLine(ZPointF(l.x1, l.y1), ZPointF(l.x2, l.y2));
            // the centre of the k-th pixel in the caller's direction sits k + 1/2 pixels into
            // the dash pattern, shifted by the offset; whole lengths never hit an edge
            double total = 0;
            for (double d : dc.pattern)
                total += d;
            auto on = [&](int k) {
                double pos = std::fmod(dc.offset + k + 0.5, total);
                for (size_t i = 0; i < dc.pattern.size(); ++i) {
                    if (pos < dc.pattern[i])
                        return i % 2 == 0;
                    pos -= dc.pattern[i];
                }
                return false;
            };
            EXPECT_TRUE(matchesReference(c, referenceLine(l.x1, l.y1, l.x2, l.y2, cap != Zo::FlatCap),
                                         ZRect(0, 0, 64, 64), on));
        }
    }
}

TEST(CosmeticStroker, ZeroDashEntriesAdvanceAtMostOneEntryAPixel)
{
    // entries of 0 count 1/64 pixel: a pattern shorter than a pixel walks one entry per pixel,
    // so the pixels alternate instead of all falling on one parity
    Canvas c(64, 8);
    g_canvas = &c;
    StrokerState s(c, penWith(Zo::FlatCap, { 0, 0 }), false);
    ZCosmeticStroker stroker(&s.state, ZRect(0, 0, 64, 8), ZRect(0, 0, 64, 8));
    EXPECT_EQ(stroker.patternLength, 2);
    stroker.drawLine(ZPointF(0.5, 3.5), ZPointF(40.5, 3.5));
    int drawn = 0, gaps = 0;
    for (int x = 1; x <= 40; ++x)
        (c.hitAt(x, 3) ? drawn : gaps)++;
    EXPECT_EQ(drawn, 20);
    EXPECT_EQ(gaps, 20);
    for (int x = 2; x <= 40; ++x)
        EXPECT_NE(c.hitAt(x, 3), c.hitAt(x - 1, 3)) << x;
}

TEST(CosmeticStroker, OpacityFollowsPenWidth)
{
    struct Case
    {
        double width;
        bool cosmetic;
        double scale;
        int opacity;
    } cases[] = {
        { 0, false, 3, 256 }, { 0.5, true, 1, 128 }, { 3, true, 1, 256 },
        { 0.5, false, 0.5, 64 }, { 0.25, false, 2, 128 },
    };
    for (const Case &k : cases) {
        Canvas c(8, 8);
        g_canvas = &c;
        ZPen pen(ZBrush(ZColor(0, 0, 0)), k.width, Zo::SolidLine, Zo::FlatCap, Zo::BevelJoin);
        pen.setCosmetic(k.cosmetic);
        StrokerState s(c, pen, false);
        s.state.txscale = k.scale;
        ZCosmeticStroker stroker(&s.state, ZRect(0, 0, 8, 8), ZRect(0, 0, 8, 8));
        EXPECT_EQ(stroker.opacity, k.opacity) << k.width << " " << k.scale;
        stroker.drawLine(ZPointF(0.5, 2.5), ZPointF(6.5, 2.5));
        EXPECT_EQ(c.coverageAt(3, 2), (255 * k.opacity) >> 8);
    }
}

TEST(CosmeticStroker, PointsRoundHalvesUpAndEqualEndsDrawOnePixel)
{
    Canvas c(16, 16);
    g_canvas = &c;
    StrokerState s(c, penWith(Zo::SquareCap), false);
    s.state.deviceTransform = ZTransform::fromTranslate(1, 2);
    ZCosmeticStroker stroker(&s.state, ZRect(0, 0, 16, 16), ZRect(0, 0, 16, 16));
    const ZPointF pf[] = { { 2.5, 3.49 }, { 10.2, 0.5 }, { 40, 3 }, { -1.6, 4 } };
    stroker.drawPoints(pf, 4);
    const ZPoint pi[] = { { 5, 9 } };
    stroker.drawPoints(pi, 1);
    stroker.drawLine(ZPointF(7.3, 10.6), ZPointF(7.3 + 1e-13, 10.6));
    const std::set<std::pair<int, int>> expected = { { 4, 5 }, { 11, 3 }, { 6, 11 }, { 8, 13 } };
    EXPECT_EQ(c.drawn(), expected);
    EXPECT_EQ(c.coverageAt(8, 13), 255);
}

// Pixels of a path drawn aliased: each once, and the whole 8-connected.
testing::AssertionResult continuous(const Canvas &c)
{
    const auto drawn = c.drawn();
    if (drawn.empty())
        return testing::AssertionFailure() << "nothing drawn";
    for (const auto &p : drawn)
        if (c.hitAt(p.first, p.second) != 1)
            return testing::AssertionFailure() << "pixel " << p.first << "," << p.second << " written "
                                               << c.hitAt(p.first, p.second) << " times";
    std::set<std::pair<int, int>> seen = { *drawn.begin() };
    std::vector<std::pair<int, int>> todo = { *drawn.begin() };
    while (!todo.empty()) {
        const auto p = todo.back();
        todo.pop_back();
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx) {
                const std::pair<int, int> q = { p.first + dx, p.second + dy };
                if (drawn.count(q) && seen.insert(q).second)
                    todo.push_back(q);
            }
    }
    if (seen.size() != drawn.size())
        return testing::AssertionFailure() << drawn.size() - seen.size() << " pixels cut off";
    return testing::AssertionSuccess();
}

void drawPolyline(Canvas &c, const std::vector<ZPointF> &pts, unsigned hints, bool fast = false,
                  bool elements = false)
{
    g_canvas = &c;
    StrokerState s(c, penWith(Zo::FlatCap), false, fast);
    ZCosmeticStroker stroker(&s.state, ZRect(0, 0, c.width, c.height), ZRect(0, 0, c.width, c.height));
    std::vector<double> coords;
    std::vector<ZPainterPath::ElementType> types;
    for (const ZPointF &p : pts) {
        coords.push_back(p.x());
        coords.push_back(p.y());
        types.push_back(types.empty() ? ZPainterPath::MoveToElement : ZPainterPath::LineToElement);
    }
    ZVectorPath path(coords.data(), int(pts.size()), elements ? types.data() : nullptr, hints);
    stroker.drawPath(path);
}

TEST(CosmeticStroker, PolylinesJoinWithoutDoubledOrMissingPixels)
{
    const std::vector<std::vector<ZPointF>> lines = {
        { { 2.3, 2.2 }, { 15.6, 40.4 }, { 35.1, 3.3 } },                       // reverses vertically
        { { 2.3, 2.2 }, { 15.6, 40.7 }, { 35.1, 3.3 } },
        { { 2.2, 10.5 }, { 50.4, 20.1 }, { 4.1, 35.6 } },                      // reverses horizontally
        { { 2.5, 2.5 }, { 30.5, 2.9 }, { 31.2, 40.5 }, { 60.1, 41.1 } },        // near-axis staircase
        { { 2.5, 2.5 }, { 20.5, 3.5 }, { 21.5, 30.5 }, { 40.5, 31.5 }, { 41.5, 60.5 } },
        { { 5.1, 60.2 }, { 20.7, 30.3 }, { 35.5, 55.9 }, { 50.2, 8.8 }, { 62.1, 61.4 } },
    };
    for (size_t i = 0; i < lines.size(); ++i) {
        for (bool elements : { false, true }) {
            Canvas c(64, 64);
            drawPolyline(c, lines[i], ZVectorPath::ShapePolygon, false, elements);
            EXPECT_TRUE(continuous(c)) << "polyline " << i << " elements " << elements;
        }
    }
}

TEST(CosmeticStroker, DiagonalStepBetweenNearlyAxisAlignedSegmentsGetsOneFiller)
{
    // right along row 10 to (10,10), then down from (11,11): the corner (11,10) is filled
    Canvas c(64, 64);
    drawPolyline(c, { { 2.5, 10.5 }, { 11.0, 10.5 }, { 11.6, 30.5 } }, ZVectorPath::ShapePolygon);
    std::set<std::pair<int, int>> expected;
    for (int x = 3; x <= 11; ++x)
        expected.insert({ x, 10 });
    for (int y = 11; y <= 30; ++y)
        expected.insert({ 11, y });
    EXPECT_EQ(c.drawn(), expected);
    EXPECT_TRUE(continuous(c));
}

TEST(CosmeticStroker, DashPhaseCarriesAcrossTheSegmentsOfAPath)
{
    // a straight line cut into segments dashes exactly as the whole line does, either way
    const std::vector<std::vector<ZPointF>> runs = {
        { { 2.5, 10.5 }, { 20.5, 10.5 }, { 41.5, 10.5 }, { 60.5, 10.5 } },
        { { 60.5, 30.5 }, { 33.5, 30.5 }, { 2.5, 30.5 } },
        { { 20.5, 1.5 }, { 20.5, 17.5 }, { 20.5, 62.5 } },
    };
    for (const auto &run : runs) {
        Canvas whole(64, 64), segmented(64, 64);
        g_canvas = &whole;
        StrokerState a(whole, penWith(Zo::FlatCap, { 3, 2, 1, 2 }, 1), false);
        ZCosmeticStroker(&a.state, ZRect(0, 0, 64, 64), ZRect(0, 0, 64, 64)).drawLine(run.front(), run.back());
        g_canvas = &segmented;
        StrokerState b(segmented, penWith(Zo::FlatCap, { 3, 2, 1, 2 }, 1), false);
        ZCosmeticStroker stroker(&b.state, ZRect(0, 0, 64, 64), ZRect(0, 0, 64, 64));
        std::vector<double> coords;
        for (const ZPointF &p : run) {
            coords.push_back(p.x());
            coords.push_back(p.y());
        }
        stroker.drawPath(ZVectorPath(coords.data(), int(run.size()), nullptr, ZVectorPath::ShapePolygon));
        EXPECT_GT(whole.drawn().size(), 20u);
        EXPECT_EQ(segmented.drawn(), whole.drawn());
    }
}

TEST(CosmeticStroker, ClosedOutlinesDoNotDoubleTheClosingPixel)
{
    const std::vector<ZPointF> triangle = { { 5.3, 4.6 }, { 58.2, 20.1 }, { 20.4, 57.7 } };
    const std::vector<ZPointF> diamond = { { 32.2, 3.1 }, { 60.6, 31.9 }, { 31.7, 60.4 }, { 3.4, 32.3 } };
    for (const auto &shape : { triangle, diamond }) {
        // a plain polygon with the implicit close
        Canvas implicit(64, 64);
        drawPolyline(implicit, shape, ZVectorPath::polygonFlags(ZVectorPath::OddEvenMode));
        EXPECT_TRUE(continuous(implicit));
        // an element path closed by repeating its first point
        std::vector<ZPointF> closed = shape;
        closed.push_back(shape.front());
        Canvas explicitClose(64, 64);
        drawPolyline(explicitClose, closed, ZVectorPath::ShapePolygon, false, true);
        EXPECT_TRUE(continuous(explicitClose));
        EXPECT_EQ(implicit.drawn(), explicitClose.drawn());
    }
}

TEST(CosmeticStroker, FastAliasedPenMergesSegmentsThatAddNoPixel)
{
    // a curve flattened into tiny steps: the fast pen strokes from the last point that drew
    std::vector<ZPointF> pts;
    for (int i = 0; i <= 200; ++i)
        pts.push_back(ZPointF(4 + i * 0.25, 30 + 20 * std::sin(i * 0.03)));
    Canvas fast(64, 64);
    fast.blendColour = true;
    drawPolyline(fast, pts, ZVectorPath::ShapePolygon, true);
    // in the fast path nothing goes through spans: read the pixels back
    for (size_t i = 0; i < fast.argb.size(); ++i)
        fast.hits[i] = fast.argb[i] ? 1 : 0;
    EXPECT_TRUE(continuous(fast));
    EXPECT_EQ(fast.argb[size_t(30) * 64 + 4], 0xff000000u);
}

TEST(CosmeticStroker, CurvesAreFlattenedIntoOneContinuousStroke)
{
    Canvas c(64, 64);
    g_canvas = &c;
    StrokerState s(c, penWith(Zo::FlatCap), false);
    ZCosmeticStroker stroker(&s.state, ZRect(0, 0, 64, 64), ZRect(0, 0, 64, 64));
    const double coords[] = { 4.5, 60.5, 4.5, 2.0, 60.5, 2.0, 60.5, 60.5 };
    const ZPainterPath::ElementType types[] = { ZPainterPath::MoveToElement, ZPainterPath::CurveToElement,
                                                ZPainterPath::CurveToDataElement,
                                                ZPainterPath::CurveToDataElement };
    stroker.drawPath(ZVectorPath(coords, 4, types));
    EXPECT_TRUE(continuous(c));
    // the arch peaks at three quarters of the control height (y 16.625), on the middle column
    EXPECT_EQ(c.hitAt(32, 16), 1);
    EXPECT_EQ(c.hitAt(4, 59), 1);
    EXPECT_EQ(c.hitAt(60, 59), 1);
}

TEST(CosmeticStroker, MalformedElementSequencesStopThePath)
{
    const double coords[] = { 2.5, 2.5, 30.5, 2.5, 30.5, 30.5, 2.5, 30.5, 2.5, 50.5 };
    using E = ZPainterPath;
    struct Case
    {
        const char *name;
        std::vector<ZPainterPath::ElementType> types;
        int count;
    } cases[] = {
        { "stray curve data", { E::MoveToElement, E::LineToElement, E::CurveToDataElement, E::LineToElement, E::LineToElement }, 5 },
        { "truncated curve", { E::MoveToElement, E::LineToElement, E::CurveToElement, E::CurveToDataElement }, 4 },
        { "line first", { E::LineToElement, E::LineToElement, E::LineToElement, E::LineToElement, E::LineToElement }, 5 },
        { "unknown type", { E::MoveToElement, E::LineToElement, ZPainterPath::ElementType(7), E::LineToElement, E::LineToElement }, 5 },
    };
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        Canvas c(64, 64);
        g_canvas = &c;
        StrokerState s(c, penWith(Zo::FlatCap), false);
        ZCosmeticStroker stroker(&s.state, ZRect(0, 0, 64, 64), ZRect(0, 0, 64, 64));
        stroker.drawPath(ZVectorPath(coords, k.count, k.types.data()));
        // what came before the fault is drawn, nothing after it
        for (int y = 3; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(c.hitAt(x, y), 0) << x << "," << y;
        if (k.types[0] == E::MoveToElement)
            EXPECT_EQ(c.hitAt(20, 2), 1);
        else
            EXPECT_TRUE(c.drawn().empty());
    }
}

void *failingAlloc(std::size_t) { return nullptr; }

TEST(CosmeticStroker, FailedDashAllocationDropsTheShapeWithAWarning)
{
    for (bool fail : { false, true }) {
        Canvas c(32, 32);
        g_canvas = &c;
        StrokerState s(c, penWith(Zo::FlatCap, { 3, 1 }), false);
        ZoTest::WarningCapture warnings;
        const ZCosmeticStrokerAlloc previous = zo_setCosmeticStrokerAlloc(fail ? failingAlloc : nullptr);
        ZCosmeticStroker stroker(&s.state, ZRect(0, 0, 32, 32), ZRect(0, 0, 32, 32));
        zo_setCosmeticStrokerAlloc(previous);
        EXPECT_EQ(stroker.failed(), fail);
        stroker.drawLine(ZPointF(1.5, 1.5), ZPointF(30.5, 20.5));
        const ZPointF pt(5, 5);
        stroker.drawPoints(&pt, 1);
        const double coords[] = { 1, 10, 30, 12 };
        stroker.drawPath(ZVectorPath(coords, 2));
        if (fail) {
            EXPECT_TRUE(c.drawn().empty());
            ASSERT_EQ(warnings.seen.size(), 1u);
            EXPECT_EQ(warnings.last(), "ZPainter: Rasterization of primitive failed");
        } else {
            EXPECT_GT(c.drawn().size(), 30u);
            EXPECT_TRUE(warnings.seen.empty());
        }
    }
}

TEST(CosmeticStroker, FastPathMatchesTheSpanPath)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-10, 74);
    for (bool aa : { false, true }) {
        for (bool dashed : { false, true }) {
            SCOPED_TRACE(std::string(aa ? "aa" : "aliased") + (dashed ? " dashed" : ""));
            Canvas viaSpans(64, 64), direct(64, 64);
            for (Canvas *c : { &viaSpans, &direct }) {
                c->blendColour = true;
                c->colour = 0xc0603010u;
                std::fill(c->argb.begin(), c->argb.end(), 0xff808080u);
            }
            std::mt19937 local = rng;
            for (int i = 0; i < 40; ++i) {
                const ZPointF a(coord(local), coord(local)), b(coord(local), coord(local));
                for (Canvas *c : { &viaSpans, &direct }) {
                    g_canvas = c;
                    StrokerState s(*c, penWith(Zo::SquareCap, dashed ? std::vector<double>{ 3, 2 } : std::vector<double>{}),
                            aa, c == &direct);
                    ZCosmeticStroker stroker(&s.state, ZRect(0, 0, 64, 64), ZRect(0, 0, 64, 64));
                    stroker.drawLine(a, b);
                }
            }
            EXPECT_TRUE(viaSpans.argb == direct.argb);
            int changed = 0;
            for (unsigned int p : direct.argb)
                changed += p != 0xff808080u;
            EXPECT_GT(changed, 500);
            // the direct path wrote no spans
            EXPECT_TRUE(direct.drawn().empty());
        }
    }
}

// Anti-aliased lines against cairo's one-pixel hairlines with the same caps.
struct CoverageStats
{
    double mean = 0;
    int max = 0;
};

CoverageStats compareWithCairo(const std::vector<LineCase> &lines, Zo::PenCapStyle cap)
{
    const int w = 96, h = 96;
    CoverageStats total;
    long count = 0;
    double sum = 0;
    for (const LineCase &lc : lines) {
        Canvas c(w, h);
        g_canvas = &c;
        StrokerState s(c, penWith(cap), true);
        ZCosmeticStroker stroker(&s.state, ZRect(0, 0, w, h), ZRect(0, 0, w, h));
        stroker.drawLine(ZPointF(lc.x1, lc.y1), ZPointF(lc.x2, lc.y2));

        cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, w, h);
        cairo_t *cr = cairo_create(surface);
        cairo_set_line_width(cr, 1.0);
        cairo_set_line_cap(cr, cap == Zo::FlatCap ? CAIRO_LINE_CAP_BUTT : CAIRO_LINE_CAP_SQUARE);
        cairo_move_to(cr, lc.x1, lc.y1);
        cairo_line_to(cr, lc.x2, lc.y2);
        cairo_stroke(cr);
        cairo_destroy(cr);
        cairo_surface_flush(surface);
        const unsigned char *data = cairo_image_surface_get_data(surface);
        const int stride = cairo_image_surface_get_stride(surface);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const int d = std::abs(c.coverageAt(x, y) - data[y * stride + x]);
                // compare where either side drew
                if (c.coverageAt(x, y) || data[y * stride + x]) {
                    sum += d;
                    ++count;
                    total.max = std::max(total.max, d);
                }
            }
        cairo_surface_destroy(surface);
    }
    total.mean = count ? sum / count : 0;
    return total;
}

TEST(CosmeticStroker, AntialiasedLinesMatchCairoHairlines)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> coord(4, 92);
    std::vector<LineCase> lines;
    for (int i = 0; i < 200; ++i)
        lines.push_back({ "", coord(rng), coord(rng), coord(rng), coord(rng) });
    for (Zo::PenCapStyle cap : { Zo::FlatCap, Zo::SquareCap }) {
        const CoverageStats st = compareWithCairo(lines, cap);
        RecordProperty(cap == Zo::FlatCap ? "flat_mean" : "square_mean", std::to_string(st.mean));
        std::printf("cap %d: mean |d| %.2f/255 over touched pixels, max %d/255\n", int(cap), st.mean, st.max);
        // Measured (200 random lines): flat caps mean 14.1/255, max 88/255; square caps mean
        // 14.2/255, max 69/255. cairo's rows of a diagonal line sum to 1/cos of its angle, ours
        // to one pixel.
        EXPECT_LE(st.mean, 16.0);
        EXPECT_LE(st.max, 100);
    }
}

TEST(CosmeticStroker, AntialiasedCapsOnlyLengthenTheLine)
{
    // the rows (or columns) that both draw get the same coverage with and without caps
    const LineCase cases[] = {
        { "steep, start low in its row", 10.3, 5.7, 30.6, 50.2 },
        { "steep, start high in its row", 10.3, 5.2, 30.6, 50.9 },
        { "flat, upward", 3.1, 40.4, 58.8, 12.6 },
        { "flat, leftward", 58.8, 12.6, 3.7, 40.4 },
    };
    for (const LineCase &lc : cases) {
        SCOPED_TRACE(lc.name);
        Canvas flat(64, 64), square(64, 64);
        for (Canvas *c : { &flat, &square }) {
            g_canvas = c;
            StrokerState s(*c, penWith(c == &flat ? Zo::FlatCap : Zo::SquareCap), true);
            ZCosmeticStroker(&s.state, ZRect(0, 0, 64, 64), ZRect(0, 0, 64, 64))
                .drawLine(ZPointF(lc.x1, lc.y1), ZPointF(lc.x2, lc.y2));
        }
        const bool steep = std::fabs(lc.x2 - lc.x1) < std::fabs(lc.y2 - lc.y1);
        const double lo = steep ? std::min(lc.y1, lc.y2) : std::min(lc.x1, lc.x2);
        const double hi = steep ? std::max(lc.y1, lc.y2) : std::max(lc.x1, lc.x2);
        int compared = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                const int major = steep ? y : x;
                if (major <= int(lo) + 1 || major >= int(hi) - 1)
                    continue;
                ASSERT_EQ(square.coverageAt(x, y), flat.coverageAt(x, y)) << x << "," << y;
                compared += flat.coverageAt(x, y) > 0;
            }
        EXPECT_GT(compared, 40);
    }
}

TEST(CosmeticStroker, SteepAntialiasedLineInsideOneRowScalesByTheRowFraction)
{
    Canvas c(16, 16);
    g_canvas = &c;
    StrokerState s(c, penWith(Zo::FlatCap), true);
    ZCosmeticStroker stroker(&s.state, ZRect(0, 0, 16, 16), ZRect(0, 0, 16, 16));
    // half a pixel left of the line is 5.25: left pixel 5 weighs 3/4, right pixel 6 a quarter,
    // and the line spans 40/64 of the row
    stroker.drawLine(ZPointF(5.75, 7.125), ZPointF(5.75, 7.75));
    const int a = 0x40; // bits 8..15 of x
    EXPECT_EQ(c.coverageAt(5, 7), ((255 - a) * 40) >> 6);
    EXPECT_EQ(c.coverageAt(6, 7), (a * 40) >> 6);
    EXPECT_EQ(c.drawn().size(), 2u);
}

} // namespace
