// The aliased rasteriser against a plain per-pixel scan converter with the same sample rule:
// a pixel is filled when its centre is inside, centres on left and top edges count, those on
// right and bottom edges do not.
#include "gui/painting/zrasterizer_p.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

// Counts how often each pixel of a window is covered, and checks every span's rules.
struct Grid
{
    ZRect window;
    std::vector<int> hits;
    int badSpans = 0;

    explicit Grid(const ZRect &w) : window(w), hits(size_t(w.width()) * size_t(w.height()), 0) {}
    int &at(int x, int y)
    {
        return hits[size_t(y - window.top()) * size_t(window.width()) + size_t(x - window.left())];
    }
    static void collect(int count, const ZO_FT_Span *spans, void *user)
    {
        Grid *g = static_cast<Grid *>(user);
        for (int i = 0; i < count; ++i) {
            const ZO_FT_Span &s = spans[i];
            if (s.len == 0 || s.coverage != 255 || !g->window.contains(s.x, s.y)
                || !g->window.contains(s.x + s.len - 1, s.y)) {
                ++g->badSpans;
                continue;
            }
            for (int x = s.x; x < s.x + s.len; ++x)
                ++g->at(x, s.y);
        }
    }
};

// Winding number at (px, py), counting the crossings at or left of the point of the edges whose
// half-open vertical extent [top, bottom) holds it.
int windingAt(const std::vector<ZPointF> &poly, double px, double py)
{
    int w = 0;
    for (size_t i = 0; i < poly.size(); ++i) {
        ZPointF a = poly[i], b = poly[(i + 1) % poly.size()];
        int dir = 1;
        if (a.y() > b.y()) {
            std::swap(a, b);
            dir = -1;
        }
        if (a.y() == b.y() || py < a.y() || py >= b.y())
            continue;
        const double x = a.x() + (py - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
        if (x <= px)
            w += dir;
    }
    return w;
}

void expectMatchesReference(const std::vector<ZPointF> &poly, Zo::FillRule rule,
                            const ZRect &clip, const ZRect &window)
{
    Grid grid(window);
    ZRasterizer r;
    r.setClipRect(clip);
    r.initialize(Grid::collect, &grid);
    r.rasterize(poly.data(), int(poly.size()), rule);
    EXPECT_EQ(grid.badSpans, 0);
    int mismatches = 0, filled = 0;
    for (int y = window.top(); y <= window.bottom(); ++y) {
        for (int x = window.left(); x <= window.right(); ++x) {
            const int w = windingAt(poly, x + 0.5, y + 0.5);
            const bool inside = clip.contains(x, y) && (rule == Zo::WindingFill ? w != 0 : (w & 1));
            filled += inside;
            if (grid.at(x, y) != (inside ? 1 : 0)) {
                if (++mismatches <= 5)
                    ADD_FAILURE() << "pixel " << x << "," << y << " hit " << grid.at(x, y)
                                  << " times, winding " << w;
            }
        }
    }
    EXPECT_EQ(mismatches, 0);
}

} // namespace

TEST(RasterizerTest, RandomPolygonsMatchThePerPixelReference)
{
    std::mt19937 rng(4711);
    const ZRect window(-4, -4, 72, 72);
    const ZRect clips[] = {ZRect(0, 0, 64, 64), ZRect(10, 5, 30, 41), ZRect(-4, -4, 72, 72)};
    for (int iter = 0; iter < 120; ++iter) {
        const int n = 3 + int(rng() % 12);
        std::vector<ZPointF> poly;
        // Every third polygon sits on the half-pixel grid, so edges run through centres.
        const bool onCentres = iter % 3 == 0;
        std::uniform_real_distribution<double> coord(-10, 74);
        for (int i = 0; i < n; ++i) {
            double x = coord(rng), y = coord(rng);
            if (onCentres) {
                x = std::round(x * 2) / 2;
                y = std::round(y * 2) / 2;
            }
            poly.emplace_back(x, y);
        }
        for (Zo::FillRule rule : {Zo::OddEvenFill, Zo::WindingFill}) {
            SCOPED_TRACE(testing::Message() << "polygon " << iter << " rule " << rule);
            expectMatchesReference(poly, rule, clips[iter % 3], window);
        }
    }
}

TEST(RasterizerTest, CoordinatesNearTheEndsOfTheDeviceRange)
{
    std::mt19937 rng(99);
    // Shapes far larger than the clip, around both corners of the 16-bit device space.
    struct Case { ZRect clip; double cx, cy; };
    const Case cases[] = {
        {ZRect(32700, 32700, 67, 67), 32700, 32700},
        {ZRect(-32768, -32768, 60, 60), -32740, -32740},
        {ZRect(-30, 32740, 60, 28), 0, 32767},
    };
    for (const Case &c : cases) {
        for (int iter = 0; iter < 10; ++iter) {
            std::uniform_real_distribution<double> d(-200000, 200000);
            std::vector<ZPointF> poly;
            poly.emplace_back(c.cx + d(rng) / 1000, c.cy + d(rng) / 1000);
            for (int i = 0; i < 5; ++i)
                poly.emplace_back(c.cx + d(rng), c.cy + d(rng));
            for (Zo::FillRule rule : {Zo::OddEvenFill, Zo::WindingFill}) {
                SCOPED_TRACE(testing::Message() << "case at " << c.cx << "," << c.cy << " #" << iter);
                expectMatchesReference(poly, rule, c.clip, c.clip);
            }
        }
    }
}

TEST(RasterizerTest, AbuttingShapesCoverEachPixelOnce)
{
    // A 40x40 square cut at fractional positions into rectangles, each split into two triangles
    // along a diagonal: every pixel centre of the square must be hit exactly once.
    const ZRect window(0, 0, 48, 48);
    Grid grid(window);
    ZRasterizer r;
    r.setClipRect(window);
    r.initialize(Grid::collect, &grid);
    const double xs[] = {2.5, 7.25, 13.5, 13.75, 20.0, 31.3, 42.5};
    const double ys[] = {2.5, 4.0, 11.6, 25.5, 30.01, 42.5};
    for (size_t i = 0; i + 1 < std::size(xs); ++i) {
        for (size_t j = 0; j + 1 < std::size(ys); ++j) {
            const ZPointF a(xs[i], ys[j]), b(xs[i + 1], ys[j]), c(xs[i + 1], ys[j + 1]),
                d(xs[i], ys[j + 1]);
            const ZPointF t1[] = {a, b, c};
            const ZPointF t2[] = {a, c, d};
            const ZPointF rect[] = {a, b, c, d};
            if ((i + j) % 2) {
                r.rasterize(t1, 3, Zo::WindingFill);
                r.rasterize(t2, 3, Zo::OddEvenFill);
            } else {
                r.rasterize(rect, 4, Zo::WindingFill);
            }
        }
    }
    EXPECT_EQ(grid.badSpans, 0);
    for (int y = 0; y < 48; ++y)
        for (int x = 0; x < 48; ++x) {
            const bool inside = x >= 2 && x < 42 && y >= 2 && y < 42;
            EXPECT_EQ(grid.at(x, y), inside ? 1 : 0) << x << "," << y;
        }
}

TEST(RasterizerTest, OutlinesMatchTheirPolygonsAndFollowTheirFillFlag)
{
    // A self-crossing star in 26.6: the outline's even-odd flag leaves its core empty.
    std::vector<ZPointF> star;
    for (int i = 0; i < 5; ++i) {
        const double a = i * 4 * M_PI / 5;
        star.emplace_back(std::round((32 + 28 * std::sin(a)) * 64) / 64,
                          std::round((32 - 28 * std::cos(a)) * 64) / 64);
    }
    std::vector<ZO_FT_Vector> pts;
    for (const ZPointF &p : star)
        pts.push_back({int(std::lround(p.x() * 64)), int(std::lround(p.y() * 64))});
    std::vector<char> tags(pts.size(), ZO_FT_CURVE_TAG_ON);
    int last = int(pts.size()) - 1;
    const ZRect window(0, 0, 64, 64);
    for (int flags : {0, int(ZO_FT_OUTLINE_EVEN_ODD_FILL)}) {
        ZO_FT_Outline outline = {1, int(pts.size()), pts.data(), tags.data(), &last, flags};
        Grid fromOutline(window), fromPolygon(window);
        ZRasterizer r;
        r.setClipRect(window);
        r.initialize(Grid::collect, &fromOutline);
        r.rasterize(&outline);
        r.initialize(Grid::collect, &fromPolygon);
        r.rasterize(star.data(), int(star.size()), flags ? Zo::OddEvenFill : Zo::WindingFill);
        EXPECT_EQ(fromOutline.hits, fromPolygon.hits) << "flags " << flags;
        EXPECT_EQ(fromOutline.at(32, 32), flags ? 0 : 1);
    }
}

TEST(RasterizerTest, CurvedOutlinesAreFlattened)
{
    // A circle of radius 20 from four cubic arcs, and the same from eight conic arcs with
    // implied on-curve points: both fill about pi r^2 pixels, all within the circle's bounds.
    const double k = 0.5522847498 * 20;
    const double cx = 32, cy = 32, rad = 20;
    auto v = [](double x, double y) { return ZO_FT_Vector{int(std::lround(x * 64)), int(std::lround(y * 64))}; };
    std::vector<ZO_FT_Vector> cubic = {
        v(cx + rad, cy),     v(cx + rad, cy + k), v(cx + k, cy + rad), v(cx, cy + rad),
        v(cx - k, cy + rad), v(cx - rad, cy + k), v(cx - rad, cy),     v(cx - rad, cy - k),
        v(cx - k, cy - rad), v(cx, cy - rad),     v(cx + k, cy - rad), v(cx + rad, cy - k)};
    std::vector<char> cubicTags;
    for (int i = 0; i < 4; ++i)
        cubicTags.insert(cubicTags.end(), {ZO_FT_CURVE_TAG_ON, ZO_FT_CURVE_TAG_CUBIC, ZO_FT_CURVE_TAG_CUBIC});
    // Conic control points only: the on-curve points are their midpoints.
    std::vector<ZO_FT_Vector> conic;
    const double rc = rad / std::cos(M_PI / 8);
    for (int i = 0; i < 8; ++i)
        conic.push_back(v(cx + rc * std::cos(i * M_PI / 4 + M_PI / 8), cy + rc * std::sin(i * M_PI / 4 + M_PI / 8)));
    std::vector<char> conicTags(8, ZO_FT_CURVE_TAG_CONIC);

    const ZRect window(0, 0, 64, 64);
    struct Case { std::vector<ZO_FT_Vector> *pts; std::vector<char> *tags; };
    for (const Case &c : {Case{&cubic, &cubicTags}, Case{&conic, &conicTags}}) {
        int last = int(c.pts->size()) - 1;
        ZO_FT_Outline outline = {1, int(c.pts->size()), c.pts->data(), c.tags->data(), &last, 0};
        Grid grid(window);
        ZRasterizer r;
        r.setClipRect(window);
        r.initialize(Grid::collect, &grid);
        r.rasterize(&outline);
        int count = 0;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x) {
                count += grid.at(x, y);
                const double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
                if (d < rad - 1) {
                    EXPECT_EQ(grid.at(x, y), 1) << x << "," << y;
                }
                if (d > rad + 1) {
                    EXPECT_EQ(grid.at(x, y), 0) << x << "," << y;
                }
            }
        EXPECT_NEAR(count, M_PI * rad * rad, 40);
    }
}

TEST(RasterizerTest, DegenerateInputDrawsNothing)
{
    const ZRect window(0, 0, 16, 16);
    Grid grid(window);
    ZRasterizer r;
    r.setClipRect(window);
    r.initialize(Grid::collect, &grid);
    const double nan = std::nan("");
    const std::vector<std::vector<ZPointF>> cases = {
        {},
        {ZPointF(1, 1), ZPointF(10, 10)},                   // a line encloses nothing
        {ZPointF(1, 1), ZPointF(10, 1), ZPointF(5, 1)},     // flat
        {ZPointF(nan, 1), ZPointF(10, nan), ZPointF(5, 9)}, // edges through NaN are dropped
    };
    for (const auto &poly : cases)
        r.rasterize(poly.data(), int(poly.size()), Zo::WindingFill);
    r.setClipRect(ZRect());
    const ZPointF big[] = {ZPointF(-5, -5), ZPointF(30, -5), ZPointF(30, 30), ZPointF(-5, 30)};
    r.rasterize(big, 4, Zo::WindingFill);
    for (int h : grid.hits)
        EXPECT_EQ(h, 0);
    EXPECT_EQ(grid.badSpans, 0);
}
