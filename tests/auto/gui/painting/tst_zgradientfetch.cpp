// Gradient sources against pixman's gradients: the same stops, spread and inverse transform must
// give the same colours, up to the sampling of the stops into the 1024-entry table.
#include "gui/painting/zdrawhelper_fetch_p.h"

#include "auto/gui/shared/pixmanfixture.h"

#include <gtest/gtest.h>
#include <pixman.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

enum { Pad = 0, Reflect = 1, Repeat = 2 };

struct Stop
{
    double pos;
    unsigned int argb; // opaque
};

// Entry i holds the stops' colour at i / 1023, channel by channel.
std::vector<unsigned int> tableFromStops(const std::vector<Stop> &stops)
{
    std::vector<unsigned int> table(GRADIENT_STOPTABLE_SIZE);
    for (int i = 0; i < GRADIENT_STOPTABLE_SIZE; ++i) {
        const double t = i / double(GRADIENT_STOPTABLE_SIZE - 1);
        size_t k = 0;
        while (k + 1 < stops.size() && stops[k + 1].pos < t)
            ++k;
        const Stop &a = stops[k];
        const Stop &b = stops[k + 1 < stops.size() ? k + 1 : k];
        const double f = b.pos > a.pos ? std::min(1.0, std::max(0.0, (t - a.pos) / (b.pos - a.pos)))
                                       : 0.0;
        unsigned int c = 0;
        for (int shift = 0; shift < 32; shift += 8) {
            const double ca = (a.argb >> shift) & 0xff;
            const double cb = (b.argb >> shift) & 0xff;
            c |= unsigned(std::lround(ca + (cb - ca) * f)) << shift;
        }
        table[i] = c;
    }
    return table;
}

std::vector<Stop> randomStops(std::mt19937 &rng)
{
    // Stops at least 0.15 apart keep a table step within one unit of colour per channel.
    std::uniform_int_distribution<int> count(2, 5);
    std::uniform_int_distribution<unsigned int> colour(0, 0xffffff);
    const int n = count(rng);
    std::vector<Stop> stops;
    for (int i = 0; i < n; ++i)
        stops.push_back({n == 1 ? 0.0 : i / double(n - 1), 0xff000000u | colour(rng)});
    return stops;
}

// Device to gradient space; only the projective one leaves the fixed-point path.
const ZoInverse kTransforms[] = {
    {"identity", 1, 0, 0, 0, 1, 0, 0, 0, 1, true},
    {"scaled", zo_fx16(0.75), 0, 0, 0, zo_fx16(1.5), 0, zo_fx16(-3.25), zo_fx16(2.5), 1, true},
    {"rotated", zo_fx16(0.8660254), zo_fx16(0.5), 0, zo_fx16(-0.5), zo_fx16(0.8660254), 0,
     zo_fx16(10), zo_fx16(-6), 1, true},
    {"projective", zo_fx16(1.1), zo_fx16(0.05), zo_fx16(0.002), zo_fx16(-0.1), zo_fx16(0.9),
     zo_fx16(0.001), 4, 3, 1, false},
};

void applyInverse(ZSpanData &d, const ZoInverse &m)
{
    zo_setInverseMatrix(d, m);
    d.fastMatrix = m.fast;
}

std::vector<pixman_gradient_stop_t> pixmanStops(const std::vector<Stop> &stops)
{
    std::vector<pixman_gradient_stop_t> out;
    for (const Stop &s : stops) {
        pixman_gradient_stop_t p;
        p.x = pixman_double_to_fixed(s.pos);
        p.color.alpha = uint16_t(((s.argb >> 24) & 0xff) * 257);
        p.color.red = uint16_t(((s.argb >> 16) & 0xff) * 257);
        p.color.green = uint16_t(((s.argb >> 8) & 0xff) * 257);
        p.color.blue = uint16_t((s.argb & 0xff) * 257);
        out.push_back(p);
    }
    return out;
}

const pixman_repeat_t kPixmanRepeat[3] = {PIXMAN_REPEAT_PAD, PIXMAN_REPEAT_REFLECT,
                                          PIXMAN_REPEAT_NORMAL};

enum { W = 96, H = 64, X0 = -20, Y0 = -10 };

std::vector<uint32_t> renderPixman(pixman_image_t *src, const ZoInverse &m, int spread)
{
    const pixman_transform_t t = zo_pixmanTransform(m);
    pixman_image_set_transform(src, &t);
    pixman_image_set_repeat(src, kPixmanRepeat[spread]);
    std::vector<uint32_t> bits = zo_pixmanRender(src, X0, Y0, W, H);
    pixman_image_unref(src);
    return bits;
}

// Repeated gradients jump from the last stop to the first where t crosses an integer; the
// table's half-entry rounding moves that seam, so pixels that close to it are not compared.
bool nearRepeatSeam(double t) { return std::fabs(t - std::round(t)) < 1.5 / 1023; }

// The table repeats every 1024 entries (reflects every 2048), t every 1 (2): one entry of drift
// per period. Within one period either side of 0..1 that stays inside the tolerance.
bool comparable(int spread, double t)
{
    if (spread == Pad)
        return true;
    return t >= -1 && t <= 2 && !(spread == Repeat && nearRepeatSeam(t));
}

struct GradientCase
{
    const ZoInverse *m;
    int spread;
};

std::vector<GradientCase> allCases()
{
    std::vector<GradientCase> cases;
    for (const ZoInverse &m : kTransforms)
        for (int spread : {Pad, Reflect, Repeat})
            cases.push_back({&m, spread});
    return cases;
}

// Device pixel centre into gradient space.
void mapCentre(const ZoInverse &m, int x, int y, double &gx, double &gy)
{
    const double cx = x + 0.5, cy = y + 0.5;
    const double w = m.m13 * cx + m.m23 * cy + m.m33;
    gx = (m.m11 * cx + m.m21 * cy + m.dx) / w;
    gy = (m.m12 * cx + m.m22 * cy + m.dy) / w;
}

TEST(GradientFetchTest, LinearMatchesPixman)
{
    std::mt19937 rng(43);
    std::uniform_real_distribution<double> coord(-30, 120);
    for (const GradientCase &c : allCases()) {
        for (int round = 0; round < 4; ++round) {
            const std::vector<Stop> stops = randomStops(rng);
            const std::vector<unsigned int> table = tableFromStops(stops);
            ZSpanData d;
            d.type = ZSpanData::LinearGradient;
            applyInverse(d, *c.m);
            d.gradient.spread = c.spread;
            do {
                d.gradient.linear.origin = {coord(rng), coord(rng)};
                d.gradient.linear.end = {coord(rng), coord(rng)};
            } while (std::hypot(d.gradient.linear.end.x - d.gradient.linear.origin.x,
                                d.gradient.linear.end.y - d.gradient.linear.origin.y)
                     < 40);
            d.gradient.colorTable = table.data();
            ZBlendOperator op;
            linearGradientSetup(&op.linear, &d);

            const pixman_point_fixed_t p1 = {pixman_double_to_fixed(d.gradient.linear.origin.x),
                                             pixman_double_to_fixed(d.gradient.linear.origin.y)};
            const pixman_point_fixed_t p2 = {pixman_double_to_fixed(d.gradient.linear.end.x),
                                             pixman_double_to_fixed(d.gradient.linear.end.y)};
            // pixman takes its end points in 16.16; use the same ones.
            d.gradient.linear.origin = {pixman_fixed_to_double(p1.x), pixman_fixed_to_double(p1.y)};
            d.gradient.linear.end = {pixman_fixed_to_double(p2.x), pixman_fixed_to_double(p2.y)};
            linearGradientSetup(&op.linear, &d);
            const auto ps = pixmanStops(stops);
            const std::vector<uint32_t> expected = renderPixman(
                    pixman_image_create_linear_gradient(&p1, &p2, ps.data(), int(ps.size())),
                    *c.m, c.spread);

            int compared = 0;
            unsigned int buffer[buffer_size];
            for (int j = 0; j < H; ++j) {
                const unsigned int *got = fetchLinearGradient(buffer, &op, &d, Y0 + j, X0, W);
                for (int i = 0; i < W; ++i) {
                    double gx, gy;
                    mapCentre(*c.m, X0 + i, Y0 + j, gx, gy);
                    const double t = op.linear.dx * gx + op.linear.dy * gy + op.linear.off;
                    if (!comparable(c.spread, t))
                        continue;
                    ++compared;
                    ASSERT_LE(zo_maxChannelDiff(got[i], expected[j * W + i]), 2)
                            << c.m->name << " spread " << c.spread << " at " << i << "," << j
                            << std::hex << " got " << got[i] << " pixman "
                            << expected[j * W + i];
                }
            }
            EXPECT_GT(compared, W * H / 3) << c.m->name;
        }
    }
}

TEST(GradientFetchTest, RadialMatchesPixman)
{
    std::mt19937 rng(1043);
    std::uniform_real_distribution<double> centre(10, 70);
    std::uniform_real_distribution<double> radius(20, 60);
    std::uniform_real_distribution<double> unit(-0.6, 0.6);
    int outsideSeen = 0;
    for (const GradientCase &c : allCases()) {
        for (int round = 0; round < 4; ++round) {
            const std::vector<Stop> stops = randomStops(rng);
            const std::vector<unsigned int> table = tableFromStops(stops);
            // Focal point inside the circle; every other round a focal radius, which makes the
            // gradient extended (pixels outside its cone are transparent in both).
            const double cx = zo_fx16(centre(rng)), cy = zo_fx16(centre(rng));
            const double r = zo_fx16(radius(rng));
            // The last round puts the focal circle outside: a cone, with transparent pixels.
            const double fx = zo_fx16(cx + (round == 3 ? 1.3 : unit(rng)) * r);
            const double fy = zo_fx16(cy + unit(rng) * r);
            const double fr = round % 2 ? zo_fx16(r * 0.1) : 0.0;
            ZSpanData d;
            d.type = ZSpanData::RadialGradient;
            applyInverse(d, *c.m);
            d.gradient.spread = c.spread;
            d.gradient.radial.center = {cx, cy};
            d.gradient.radial.cradius = r;
            d.gradient.radial.focal = {fx, fy};
            d.gradient.radial.fradius = fr;
            d.gradient.colorTable = table.data();
            ZBlendOperator op;
            radialGradientSetup(&op.radial, &d);
            EXPECT_EQ(op.radial.extended, fr != 0);

            const pixman_point_fixed_t inner = {pixman_double_to_fixed(fx),
                                                pixman_double_to_fixed(fy)};
            const pixman_point_fixed_t outer = {pixman_double_to_fixed(cx),
                                                pixman_double_to_fixed(cy)};
            const auto ps = pixmanStops(stops);
            const std::vector<uint32_t> expected = renderPixman(
                    pixman_image_create_radial_gradient(&inner, &outer, pixman_double_to_fixed(fr),
                                                        pixman_double_to_fixed(r), ps.data(),
                                                        int(ps.size())),
                    *c.m, c.spread);

            int compared = 0;
            int outside = 0;
            unsigned int buffer[buffer_size];
            for (int j = 0; j < H; ++j) {
                const unsigned int *got = zo_radialGradientFetch(buffer, &op, &d, Y0 + j, X0, W);
                for (int i = 0; i < W; ++i) {
                    double gx, gy;
                    mapCentre(*c.m, X0 + i, Y0 + j, gx, gy);
                    // The largest s with the point on circle s: a quadratic in s.
                    const double px = gx - fx, py = gy - fy;
                    const double b = op.radial.dx * px + op.radial.dy * py + op.radial.dr * fr;
                    const double disc = b * b + op.radial.a * (px * px + py * py - fr * fr);
                    const double r0 = disc < 0 ? -1e9 : (std::sqrt(disc) - b) / op.radial.a;
                    const double r1 = disc < 0 ? -1e9 : (-std::sqrt(disc) - b) / op.radial.a;
                    const double s = std::max(r0, r1);
                    const double other = std::min(r0, r1);
                    if (std::fabs(disc) < 1e-3 || std::fabs(fr + op.radial.dr * s) < 0.01)
                        continue; // on the cone's edge
                    if (fr + op.radial.dr * s < 0 && fr + op.radial.dr * other >= 0)
                        continue; // pixman falls back to the smaller root here
                    if (fr + op.radial.dr * s < 0) {
                        // Outside the cone of an extended gradient: transparent in both.
                        ++outside;
                        ASSERT_EQ(got[i], 0u) << i << "," << j;
                        ASSERT_EQ(expected[j * W + i], 0u) << i << "," << j;
                        continue;
                    }
                    if (!comparable(c.spread, s) || fr + op.radial.dr * s < 0.01)
                        continue;
                    ++compared;
                    ASSERT_LE(zo_maxChannelDiff(got[i], expected[j * W + i]), 2)
                            << c.m->name << " spread " << c.spread << " round " << round << " at "
                            << i << "," << j << std::hex << " got " << got[i] << " pixman "
                            << expected[j * W + i];
                }
            }
            EXPECT_GT(compared + outside, 100) << c.m->name;
            if (round != 3) {
                EXPECT_GT(compared, W * H / 5) << c.m->name;
            }
            if (fr == 0) {
                EXPECT_EQ(outside, 0);
            }
            outsideSeen += outside;
        }
    }
    EXPECT_GT(outsideSeen, 0);
}

// A table whose entry i is i itself, so that a fetched colour names its table entry.
struct IndexTable
{
    std::vector<unsigned int> table;
    IndexTable() : table(GRADIENT_STOPTABLE_SIZE)
    {
        for (int i = 0; i < GRADIENT_STOPTABLE_SIZE; ++i)
            table[i] = 0xff000000u | unsigned(i);
    }
    static int index(unsigned int c) { return int(c & 0xffffff); }
};

TEST(GradientFetchTest, ClampTableBySpread)
{
    const struct
    {
        int spread;
        int in;
        int out;
    } cases[] = {
        {Pad, 0, 0},        {Pad, 1023, 1023},   {Pad, -5, 0},         {Pad, 5000, 1023},
        {Pad, 1024, 1023},  {Repeat, 1024, 0},   {Repeat, -1, 1023},   {Repeat, 2050, 2},
        {Repeat, -1025, 1023}, {Reflect, 1024, 1023}, {Reflect, 2047, 0}, {Reflect, -1, 0},
        {Reflect, -1024, 1023}, {Reflect, 2048, 0}, {Reflect, 3000, 952}, {Reflect, 3100, 995},
        {Repeat, INT_MIN, 0}, {Reflect, INT_MAX, 0}, {Pad, INT_MIN, 0},
    };
    for (const auto &c : cases) {
        ZGradientData g{};
        g.spread = c.spread;
        EXPECT_EQ(gradientClamp(&g, c.in), c.out) << "spread " << c.spread << " in " << c.in;
    }
}

TEST(GradientFetchTest, TableLookupsRoundAndShift)
{
    IndexTable t;
    ZGradientData g{};
    g.colorTable = t.table.data();
    g.spread = Pad;
    EXPECT_EQ(IndexTable::index(gradientPixel(&g, 0.5)), 512);
    EXPECT_EQ(IndexTable::index(gradientPixel(&g, 1.0)), 1023);
    EXPECT_EQ(IndexTable::index(gradientPixel(&g, -0.0004)), 0);
    EXPECT_EQ(IndexTable::index(gradientPixelFixed(&g, -129)), 0);
    EXPECT_EQ(IndexTable::index(gradientPixelFixed(&g, 127)), 0);
    EXPECT_EQ(IndexTable::index(gradientPixelFixed(&g, 128)), 1);
    g.spread = Repeat;
    EXPECT_EQ(IndexTable::index(gradientPixelFixed(&g, -129)), 1023);
    // Positions beyond int's range still land in the table.
    EXPECT_EQ(IndexTable::index(gradientPixel(&g, 1e300)), gradientClamp(&g, INT_MAX));
    g.spread = Pad;
    EXPECT_EQ(IndexTable::index(gradientPixel(&g, std::nan(""))), 0);
}

struct LinearFixture : ::testing::Test
{
    IndexTable t;
    ZSpanData d;
    ZBlendOperator op;
    unsigned int buffer[buffer_size];

    void setLine(double x0, double y0, double x1, double y1, int spread)
    {
        d.type = ZSpanData::LinearGradient;
        d.gradient.spread = spread;
        d.gradient.linear.origin = {x0, y0};
        d.gradient.linear.end = {x1, y1};
        d.gradient.colorTable = t.table.data();
        linearGradientSetup(&op.linear, &d);
    }
};

TEST_F(LinearFixture, PixelCentresPickTheNextEntry)
{
    setLine(0, 0, 1023, 0, Pad);
    const unsigned int *got = fetchLinearGradient(buffer, &op, &d, 7, 0, 1100);
    for (int x = 0; x < 1023; ++x)
        ASSERT_EQ(IndexTable::index(got[x]), x + 1) << x;
    for (int x = 1023; x < 1100; ++x)
        ASSERT_EQ(IndexTable::index(got[x]), 1023) << x;
}

TEST_F(LinearFixture, DegenerateAndConstantRuns)
{
    setLine(5, 5, 5, 5, Reflect);
    const unsigned int *got = fetchLinearGradient(buffer, &op, &d, 3, -50, 200);
    for (int x = 0; x < 200; ++x)
        ASSERT_EQ(IndexTable::index(got[x]), 0);
    // Vertical gradient: constant along a line, one entry per line.
    setLine(0, 0, 0, 1023, Pad);
    got = fetchLinearGradient(buffer, &op, &d, 100, -500, 2048);
    for (int x = 0; x < 2048; ++x)
        ASSERT_EQ(IndexTable::index(got[x]), 101);
}

TEST_F(LinearFixture, LongRunsLeaveFixedPointWithTheSameColours)
{
    // 4092 table units a pixel: 2048 pixels pass 2^22 and take the double path, 1000 do not.
    setLine(0, 0, 0.25, 0, Repeat);
    std::vector<unsigned int> fixedRun(1000);
    const unsigned int *got = fetchLinearGradient(buffer, &op, &d, 0, 0, 1000);
    std::copy(got, got + 1000, fixedRun.begin());
    got = fetchLinearGradient(buffer, &op, &d, 0, 0, 2048);
    for (int x = 0; x < 1000; ++x) {
        const int a = IndexTable::index(got[x]), b = IndexTable::index(fixedRun[x]);
        const int diff = std::abs(a - b);
        ASSERT_TRUE(diff <= 1 || diff == 1023) << x << ": " << a << " vs " << b;
    }
    // The double path still follows t: pixel x is at t = 4 (x + 0.5).
    for (int x = 1000; x < 2048; ++x) {
        const int expected = int(std::fmod(4092.0 * (x + 0.5) + 0.5, 1024.0));
        const int diff = std::abs(IndexTable::index(got[x]) - expected);
        ASSERT_TRUE(diff <= 1 || diff == 1023) << x;
    }
    // A run that ends inside the fixed-point range but starts 12 million units out.
    setLine(3000, 0, 3000.25, 0, Repeat);
    got = fetchLinearGradient(buffer, &op, &d, 0, 0, 2048);
    for (int x = 0; x < 2048; ++x) {
        double expected = std::fmod(4092.0 * (x + 0.5 - 3000) + 0.5, 1024.0);
        if (expected < 0)
            expected += 1024;
        const int diff = std::abs(IndexTable::index(got[x]) - int(expected));
        ASSERT_TRUE(diff <= 1 || diff >= 1022) << x << ": " << IndexTable::index(got[x]);
    }
}

TEST_F(LinearFixture, ProjectiveWeightZeroStepsOver)
{
    // Weight 0 at pixel 3 of the run: the fetcher steps past it instead of dividing by 0.
    setLine(0, 0, 1023, 0, Pad);
    d.m13 = 1;
    d.m33 = -3.5;
    d.fastMatrix = false;
    const unsigned int *got = fetchLinearGradient(buffer, &op, &d, 0, 0, 8);
    // Pixel i maps to (i + 0.5) / w with w = i - 3, and w = 1 where it would be 0.
    const int expected[8] = {0, 0, 0, 4, 2, 2, 2, 2};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(IndexTable::index(got[x]), expected[x]) << x;
}

TEST(GradientFetchTest, RadialExtendedAndFocalPixel)
{
    IndexTable t;
    ZSpanData d;
    d.type = ZSpanData::RadialGradient;
    d.gradient.spread = Pad;
    d.gradient.colorTable = t.table.data();
    d.gradient.radial.center = {10.5, 10.5};
    d.gradient.radial.cradius = 10;
    d.gradient.radial.focal = {10.5, 10.5};
    d.gradient.radial.fradius = 0;
    ZBlendOperator op;
    radialGradientSetup(&op.radial, &d);
    EXPECT_FALSE(op.radial.extended);
    unsigned int buffer[buffer_size];
    // A run through the focal point: entry 0 there, growing by about 102.3 a pixel either side.
    const unsigned int *got = zo_radialGradientFetch(buffer, &op, &d, 10, 0, 21);
    EXPECT_EQ(IndexTable::index(got[10]), 0);
    for (int x = 0; x < 21; ++x)
        EXPECT_NEAR(IndexTable::index(got[x]), std::min(1023.0, std::abs(x - 10) * 102.3), 1)
                << x;

    d.gradient.radial.fradius = 0.5;
    radialGradientSetup(&op.radial, &d);
    EXPECT_TRUE(op.radial.extended);

    // Focal radius equal to the radius and the same centre: a is 0, every pixel transparent.
    d.gradient.radial.fradius = 10;
    radialGradientSetup(&op.radial, &d);
    got = zo_radialGradientFetch(buffer, &op, &d, 10, 0, 21);
    for (int x = 0; x < 21; ++x)
        EXPECT_EQ(got[x], 0u);
}

TEST(GradientFetchTest, ConicalFollowsTheAngle)
{
    IndexTable t;
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> angle(-3, 3);
    for (const ZoInverse &m : kTransforms) {
        ZSpanData d;
        d.type = ZSpanData::ConicalGradient;
        applyInverse(d, m);
        d.gradient.spread = Pad;
        d.gradient.colorTable = t.table.data();
        d.gradient.conical.center = {20.25, 15.75};
        d.gradient.conical.angle = angle(rng);
        ZBlendOperator op{};
        unsigned int buffer[buffer_size];
        for (int y = -5; y < 40; y += 3) {
            const unsigned int *got = fetchConicalGradient(buffer, &op, &d, y, -10, 60);
            for (int i = 0; i < 60; ++i) {
                double gx, gy;
                mapCentre(m, i - 10, y, gx, gy);
                const double a = std::atan2(gy - 15.75, gx - 20.25) + d.gradient.conical.angle;
                const double pos = (1 - a / (2 * M_PI)) * 1023;
                // Away from rounding ties, the entry is the rounded position, padded.
                if (std::fabs(pos - std::floor(pos) - 0.5) < 1e-3)
                    continue;
                const int expected = std::max(0, std::min(1023, int(std::floor(pos + 0.5))));
                ASSERT_EQ(IndexTable::index(got[i]), expected) << m.name << " " << i << "," << y;
            }
        }
    }

    // Angle 0: straight right is t = 1, straight below (positive y) t = 0.75.
    ZSpanData d;
    d.type = ZSpanData::ConicalGradient;
    d.gradient.spread = Pad;
    d.gradient.colorTable = t.table.data();
    d.gradient.conical.center = {0.5, 0.5};
    d.gradient.conical.angle = 0;
    ZBlendOperator op{};
    unsigned int buffer[buffer_size];
    EXPECT_EQ(IndexTable::index(fetchConicalGradient(buffer, &op, &d, 0, 5, 1)[0]), 1023);
    EXPECT_EQ(IndexTable::index(fetchConicalGradient(buffer, &op, &d, 5, 0, 1)[0]), 767);
}

} // namespace
