#include "gui/painting/zpolygon.h"
#include "gui/painting/zregion.h"
#include "shared/messagecapture.h"
#include "tst_zregion_util.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>

namespace {

ZRect rc(int l, int t, int r, int b)
{
    return ZRect(ZPoint(l, t), ZPoint(r, b));
}

// Exact point-in-polygon on a lattice of scale `scale`: the sample is (sx, sy) / scale.
// Edges hold their upper end and not their lower one; a crossing at or left of the sample
// counts.
bool insideAt(const ZPolygon &poly, zint64 sx, zint64 sy, int scale, Zo::FillRule rule)
{
    int winding = 0;
    for (int i = 0; i < poly.size(); ++i) {
        ZPoint a = poly.at(i == 0 ? poly.size() - 1 : i - 1), b = poly.at(i);
        int dir = 1;
        if (a.y() == b.y())
            continue;
        if (a.y() > b.y()) {
            std::swap(a, b);
            dir = -1;
        }
        const zint64 ay = zint64(a.y()) * scale, by = zint64(b.y()) * scale;
        if (sy < ay || sy >= by)
            continue;
        const zint64 dx = zint64(b.x()) - a.x(), dy = zint64(b.y()) - a.y();
        // crossing x (scaled) = a.x*scale + (sy - ay) * dx / dy; compare with sx
        const zint64 lhs = (sy - ay) * dx, rhs = (sx - zint64(a.x()) * scale) * dy;
        if (lhs <= rhs)
            winding += dir;
    }
    return rule == Zo::WindingFill ? winding != 0 : (winding & 1) != 0;
}

// Distance from (px, py) to the nearest edge of the polygon.
double edgeDistance(const ZPolygon &poly, double px, double py)
{
    double best = 1e300;
    for (int i = 0; i < poly.size(); ++i) {
        const ZPoint a = poly.at(i == 0 ? poly.size() - 1 : i - 1), b = poly.at(i);
        const double vx = b.x() - a.x(), vy = b.y() - a.y();
        const double len2 = vx * vx + vy * vy;
        double t = len2 > 0 ? ((px - a.x()) * vx + (py - a.y()) * vy) / len2 : 0;
        t = std::max(0.0, std::min(1.0, t));
        const double dx = a.x() + t * vx - px, dy = a.y() + t * vy - py;
        best = std::min(best, std::sqrt(dx * dx + dy * dy));
    }
    return best;
}

// The converter samples each pixel at its top-left corner.
PixelModel cornerReference(const ZPolygon &poly, Zo::FillRule rule)
{
    PixelModel m;
    for (int y = PixelModel::Origin; y < PixelModel::Origin + PixelModel::Size; ++y)
        for (int x = PixelModel::Origin; x < PixelModel::Origin + PixelModel::Size; ++x)
            m.at(x, y) = insideAt(poly, x, y, 1, rule);
    return m;
}

// cairo's aliased fill samples pixel centres.
PixelModel cairoFill(const ZPolygon &poly, Zo::FillRule rule)
{
    return cairoModel([&](cairo_t *cr) {
        cairo_set_fill_rule(cr, rule == Zo::WindingFill ? CAIRO_FILL_RULE_WINDING
                                                        : CAIRO_FILL_RULE_EVEN_ODD);
        for (int i = 0; i < poly.size(); ++i) {
            if (i == 0)
                cairo_move_to(cr, poly.at(i).x(), poly.at(i).y());
            else
                cairo_line_to(cr, poly.at(i).x(), poly.at(i).y());
        }
        cairo_close_path(cr);
        cairo_fill(cr);
    });
}

ZPolygon randomPolygon(std::mt19937 &rng, bool rectilinear)
{
    std::uniform_int_distribution<int> coord(-100, 250), count(3, 14);
    ZPolygon p;
    const int n = count(rng);
    ZPoint cur(coord(rng), coord(rng));
    p << cur;
    for (int i = 1; i < n; ++i) {
        if (rectilinear) {
            cur = ZPoint(coord(rng), cur.y());
            p << cur;
            cur = ZPoint(cur.x(), coord(rng));
        } else {
            cur = ZPoint(coord(rng), coord(rng));
        }
        p << cur;
    }
    if (rectilinear) // back along a row, then up the first column
        p << ZPoint(p.first().x(), cur.y());
    return p;
}

TEST(ZRegionScan, RectilinearPolygonsEqualCairosAliasedFill)
{
    for (unsigned seed = 1; seed <= 60; ++seed) {
        std::mt19937 rng(seed);
        const ZPolygon poly = randomPolygon(rng, true);
        for (Zo::FillRule rule : {Zo::OddEvenFill, Zo::WindingFill}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " rule " << int(rule));
            const ZRegion r(poly, rule);
            ASSERT_TRUE(bandsHold(r));
            ASSERT_TRUE(PixelModel::of(r) == cairoFill(poly, rule));
        }
    }
}

TEST(ZRegionScan, SlantedPolygonsFollowTheCornerSampleRule)
{
    int differing = 0;
    for (unsigned seed = 100; seed < 130; ++seed) {
        std::mt19937 rng(seed);
        const ZPolygon poly = randomPolygon(rng, false);
        for (Zo::FillRule rule : {Zo::OddEvenFill, Zo::WindingFill}) {
            SCOPED_TRACE(testing::Message() << "seed " << seed << " rule " << int(rule));
            const ZRegion r(poly, rule);
            ASSERT_TRUE(bandsHold(r));
            const PixelModel got = PixelModel::of(r);
            ASSERT_TRUE(got == cornerReference(poly, rule));
            // cairo samples near the centre with edges in fixed point: where it differs, an edge
            // passes within a pixel of the centre.
            const PixelModel oracle = cairoFill(poly, rule);
            for (int y = PixelModel::Origin; y < PixelModel::Origin + PixelModel::Size; ++y) {
                for (int x = PixelModel::Origin; x < PixelModel::Origin + PixelModel::Size; ++x) {
                    if (got.at(x, y) == oracle.at(x, y))
                        continue;
                    ++differing;
                    ASSERT_LE(edgeDistance(poly, x + 0.5, y + 0.5), 1.0) << x << "," << y;
                }
            }
        }
    }
    EXPECT_GT(differing, 0); // the two rules do differ on slanted edges
}

TEST(ZRegionScan, ShapesWithKnownResults)
{
    ZPolygon square;
    square << ZPoint(0, 0) << ZPoint(10, 0) << ZPoint(10, 10) << ZPoint(0, 10);
    ZPolygon closed = square;
    closed << ZPoint(0, 0);
    ZPolygon sixPoint;
    sixPoint << ZPoint(0, 0) << ZPoint(5, 0) << ZPoint(10, 0) << ZPoint(10, 10) << ZPoint(0, 10)
             << ZPoint(0, 5);
    ZPolygon flat;
    flat << ZPoint(3, 0) << ZPoint(3, 0) << ZPoint(3, 10) << ZPoint(3, 10);
    ZPolygon horizontal;
    horizontal << ZPoint(0, 4) << ZPoint(10, 4) << ZPoint(20, 4);
    const struct
    {
        const char *name;
        ZPolygon poly;
        ZVector<ZRect> expected;
    } cases[] = {
        {"rectangle", square, ZVector<ZRect>() << rc(0, 0, 9, 9)},
        {"closed rectangle", closed, ZVector<ZRect>() << rc(0, 0, 9, 9)},
        {"six-point rectangle", sixPoint, ZVector<ZRect>() << rc(0, 0, 9, 9)},
        {"zero width", flat, ZVector<ZRect>()},
        {"all horizontal", horizontal, ZVector<ZRect>()},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const ZRegion r(c.poly);
        EXPECT_EQ(r.rects(), c.expected);
        EXPECT_EQ(r.isEmpty(), c.expected.isEmpty());
    }
    EXPECT_TRUE(ZRegion(ZPolygon() << ZPoint(0, 0) << ZPoint(5, 5)).isEmpty());
}

TEST(ZRegionScan, StarCentreDependsOnTheRule)
{
    ZPolygon star;
    star << ZPoint(50, 0) << ZPoint(80, 100) << ZPoint(0, 35) << ZPoint(100, 35) << ZPoint(20, 100);
    const ZRegion oddEven(star, Zo::OddEvenFill), winding(star, Zo::WindingFill);
    EXPECT_FALSE(oddEven.contains(ZPoint(50, 55)));
    EXPECT_TRUE(winding.contains(ZPoint(50, 55)));
    EXPECT_TRUE(oddEven.contains(ZPoint(50, 10)));
    EXPECT_TRUE(winding.contains(ZPoint(50, 10)));
}

TEST(ZRegionScan, PolygonsTallerThanTheLimitAreRefused)
{
    const struct { int rows; bool refused; } cases[] = {{100000, false}, {100001, true}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.rows);
        ZPolygon tri;
        tri << ZPoint(0, 0) << ZPoint(10, 0) << ZPoint(17, c.rows) << ZPoint(-3, c.rows);
        ZoTest::WarningCapture capture;
        const ZRegion r(tri);
        EXPECT_EQ(r.isEmpty(), c.refused);
        EXPECT_EQ(capture.last(), c.refused ? "ZRegion: creating region from big polygon failed...!" : "");
        if (!c.refused) {
            EXPECT_EQ(r.boundingRect().top(), 0);
            EXPECT_EQ(r.boundingRect().bottom(), c.rows - 1);
            EXPECT_TRUE(bandsHold(r));
        }
    }
}

// cairo's aliased fill of the true ellipse: the region comes from a flattened, rounded
// polygon sampled at corners, so it may differ only next to the outline.
TEST(ZRegionScan, EllipsesFollowCairosAliasedEllipse)
{
    const ZRect boxes[] = {ZRect(0, 0, 10, 10), ZRect(-40, 10, 121, 37), ZRect(5, -60, 30, 200),
                           ZRect(3, 3, 1, 1), ZRect(0, 0, 250, 250)};
    for (const ZRect &box : boxes) {
        SCOPED_TRACE(testing::Message() << box.x() << "," << box.y() << " " << box.width() << "x" << box.height());
        const ZRegion r(box, ZRegion::Ellipse);
        ASSERT_TRUE(bandsHold(r));
        EXPECT_FALSE(r.isEmpty());
        EXPECT_TRUE(box.contains(r.boundingRect()));
        if (box.width() > 2) {
            EXPECT_NE(r, ZRegion(box)) << "an ellipse, not its box";
        }

        const PixelModel theirs = cairoModel([&](cairo_t *cr) {
            cairo_translate(cr, box.x() + box.width() / 2.0, box.y() + box.height() / 2.0);
            cairo_scale(cr, box.width() / 2.0, box.height() / 2.0);
            cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
            cairo_fill(cr);
        });
        const PixelModel got = PixelModel::of(r);
        const double cx = box.x() + box.width() / 2.0, cy = box.y() + box.height() / 2.0;
        const double rx = box.width() / 2.0, ry = box.height() / 2.0;
        int differing = 0;
        for (int py = PixelModel::Origin; py < PixelModel::Origin + PixelModel::Size; ++py) {
            for (int px = PixelModel::Origin; px < PixelModel::Origin + PixelModel::Size; ++px) {
                if (theirs.at(px, py) == got.at(px, py))
                    continue;
                ++differing;
                // distance of the pixel centre from the outline, in pixels (approximately)
                const double u = (px + 0.5 - cx) / rx, v = (py + 0.5 - cy) / ry;
                const double gap = std::abs(std::sqrt(u * u + v * v) - 1) * std::min(rx, ry);
                EXPECT_LE(gap, 1.5) << px << "," << py;
            }
        }
        EXPECT_LE(differing, 2 * (box.width() + box.height()));
    }
}

} // namespace
