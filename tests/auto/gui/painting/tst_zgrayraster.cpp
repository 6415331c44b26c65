// The gray rasteriser on hand-built outlines: its error codes, both fill rules, quadratic
// contours, clamping, rendering in bands within a small pool and the retry after running out.
#include "gui/painting/zgrayraster_p.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <functional>
#include <random>
#include <vector>

namespace {

struct Span
{
    int x, len, y, coverage;
    bool operator==(const Span &o) const
    {
        return x == o.x && len == o.len && y == o.y && coverage == o.coverage;
    }
};

struct Collector
{
    std::vector<Span> spans;
    int calls = 0;
};

void collect(int count, const ZO_FT_Span *spans, void *user)
{
    Collector *c = static_cast<Collector *>(user);
    ++c->calls;
    for (int i = 0; i < count; ++i)
        c->spans.push_back({spans[i].x, spans[i].len, spans[i].y, spans[i].coverage});
}

// An outline that owns its arrays.
struct Shape
{
    std::vector<ZO_FT_Vector> points;
    std::vector<char> tags;
    std::vector<int> contours;
    int flags = 0;
    ZO_FT_Outline outline = {};

    // Pixel coordinates, converted to 26.6.
    void add(double x, double y, char tag = ZO_FT_CURVE_TAG_ON)
    {
        points.push_back({int(std::lround(x * 64)), int(std::lround(y * 64))});
        tags.push_back(tag);
    }
    void endContour() { contours.push_back(int(points.size()) - 1); }
    const ZO_FT_Outline *get()
    {
        outline = {int(contours.size()), int(points.size()), points.data(), tags.data(),
                   contours.data(), flags};
        return &outline;
    }
};

struct Raster
{
    explicit Raster(long poolSize) : pool(size_t(poolSize) + 16)
    {
        EXPECT_EQ(zo_ft_gray_raster_new(&raster), 0);
        unsigned char *p = pool.data();
        p += (16 - reinterpret_cast<uintptr_t>(p) % 16) % 16;
        zo_ft_gray_raster_reset(raster, p, poolSize);
    }
    ~Raster() { zo_ft_gray_raster_done(raster); }
    Raster(const Raster &) = delete;
    Raster &operator=(const Raster &) = delete;

    int render(const ZO_FT_Outline *outline, Collector *c, const ZO_FT_BBox *clip = nullptr,
               int skip = 0, int flags = ZO_FT_RASTER_FLAG_AA | ZO_FT_RASTER_FLAG_DIRECT)
    {
        ZO_FT_Raster_Params params = {};
        params.source = outline;
        params.flags = flags;
        params.gray_spans = collect;
        params.user = c;
        params.skip_spans = skip;
        if (clip) {
            params.flags |= ZO_FT_RASTER_FLAG_CLIP;
            params.clip_box = *clip;
        }
        return zo_ft_gray_raster_render(raster, &params);
    }

    std::vector<unsigned char> pool;
    ZO_FT_Raster raster = nullptr;
};

Shape rect(double x0, double y0, double x1, double y1)
{
    Shape s;
    s.add(x0, y0);
    s.add(x1, y0);
    s.add(x1, y1);
    s.add(x0, y1);
    s.endContour();
    return s;
}

std::vector<unsigned char> toImage(const std::vector<Span> &spans, int w, int h)
{
    std::vector<unsigned char> img(size_t(w) * h, 0);
    for (const Span &s : spans) {
        EXPECT_TRUE(s.y >= 0 && s.y < h && s.x >= 0 && s.x + s.len <= w) << s.x << "," << s.y;
        if (s.y < 0 || s.y >= h || s.x < 0 || s.x + s.len > w)
            continue;
        for (int x = s.x; x < s.x + s.len; ++x)
            img[size_t(s.y) * w + x] = (unsigned char)s.coverage;
    }
    return img;
}

TEST(GrayRasterTest, ErrorCodes)
{
    Shape good = rect(1, 1, 5, 5);
    Shape mismatch = rect(1, 1, 5, 5);
    mismatch.contours[0] = 2; // n_points is 4
    Shape cubicStart = rect(1, 1, 5, 5);
    cubicStart.tags[0] = ZO_FT_CURVE_TAG_CUBIC;
    Shape loneCubic = rect(1, 1, 5, 5);
    loneCubic.tags[2] = ZO_FT_CURVE_TAG_CUBIC; // a cubic control must come in pairs
    Shape badContour; // second contour ends before the first: walks off the points
    badContour.add(1, 1);
    badContour.add(5, 1);
    badContour.add(5, 5);
    badContour.add(1, 5);
    badContour.contours = {2, 1, 3};
    Shape empty;

    struct Case
    {
        const char *name;
        std::function<int(Raster &, Collector &)> run;
        int expected;
    };
    const Case cases[] = {
        {"no outline", [](Raster &r, Collector &c) { return r.render(nullptr, &c); }, -1},
        {"points differ from last contour end", [&](Raster &r, Collector &c) { return r.render(mismatch.get(), &c); }, -1},
        {"empty outline", [&](Raster &r, Collector &c) { return r.render(empty.get(), &c); }, 0},
        {"missing AA flag", [&](Raster &r, Collector &c) {
             return r.render(good.get(), &c, nullptr, 0, ZO_FT_RASTER_FLAG_DIRECT); }, -2},
        {"no target without direct", [&](Raster &r, Collector &c) {
             return r.render(good.get(), &c, nullptr, 0, ZO_FT_RASTER_FLAG_AA); }, -3},
        {"contour starting with a cubic control", [&](Raster &r, Collector &c) { return r.render(cubicStart.get(), &c); }, 1},
        {"lone cubic control", [&](Raster &r, Collector &c) { return r.render(loneCubic.get(), &c); }, 1},
        {"contour ends out of order", [&](Raster &r, Collector &c) { return r.render(badContour.get(), &c); }, 1},
        {"valid", [&](Raster &r, Collector &c) { return r.render(good.get(), &c); }, 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        Raster raster(16384);
        Collector spans;
        EXPECT_EQ(c.run(raster, spans), c.expected);
        if (c.expected != 0 || c.name == std::string("empty outline")) {
            EXPECT_TRUE(spans.spans.empty());
        }
    }

    // Pool and raster problems.
    Collector c;
    ZO_FT_Raster_Params params = {};
    params.source = good.get();
    params.flags = ZO_FT_RASTER_FLAG_AA | ZO_FT_RASTER_FLAG_DIRECT;
    params.gray_spans = collect;
    params.user = &c;
    EXPECT_EQ(zo_ft_gray_raster_render(nullptr, &params), -3);
    ZO_FT_Raster raster = nullptr;
    ASSERT_EQ(zo_ft_gray_raster_new(&raster), 0);
    EXPECT_EQ(zo_ft_gray_raster_render(raster, &params), -3) << "no pool";
    alignas(16) static unsigned char small[8191];
    zo_ft_gray_raster_reset(raster, small, sizeof(small));
    EXPECT_EQ(zo_ft_gray_raster_render(raster, &params), -6) << "pool under 8192 bytes";
    EXPECT_EQ(zo_ft_gray_rendered_spans(raster), 0);
    alignas(16) static unsigned char minimum[8192];
    zo_ft_gray_raster_reset(raster, minimum, sizeof(minimum));
    EXPECT_EQ(zo_ft_gray_raster_render(raster, &params), 0) << "the minimum pool";
    EXPECT_FALSE(c.spans.empty());
    zo_ft_gray_raster_reset(raster, nullptr, 0);
    EXPECT_EQ(zo_ft_gray_raster_render(raster, &params), -3) << "pool unbound";
    zo_ft_gray_raster_done(raster);
}

TEST(GrayRasterTest, FillRulesOnAShapeDrawnTwiceOverItself)
{
    for (int flags : {0, int(ZO_FT_OUTLINE_EVEN_ODD_FILL)}) {
        Shape s;
        for (int k = 0; k < 2; ++k) {
            s.add(2, 2);
            s.add(12, 2);
            s.add(12, 12);
            s.add(2, 12);
            s.endContour();
        }
        s.flags = flags;
        Raster r(16384);
        Collector c;
        ASSERT_EQ(r.render(s.get(), &c), 0);
        const std::vector<unsigned char> img = toImage(c.spans, 16, 16);
        for (int y = 0; y < 16; ++y) {
            for (int x = 0; x < 16; ++x) {
                const bool inside = x >= 2 && x < 12 && y >= 2 && y < 12;
                const int expected = inside && !flags ? 255 : 0;
                ASSERT_EQ(img[size_t(y) * 16 + x], expected) << x << "," << y << " flags " << flags;
            }
        }
    }
}

TEST(GrayRasterTest, PartialCoverageOfPixelEdges)
{
    // Edges at quarter and half pixels: coverage is the exact covered area.
    Shape s = rect(1.25, 1.5, 3.75, 3);
    Raster r(16384);
    Collector c;
    ASSERT_EQ(r.render(s.get(), &c), 0);
    const std::vector<unsigned char> img = toImage(c.spans, 5, 5);
    const int expected[5][5] = {{0, 0, 0, 0, 0},
                                {0, 96, 128, 96, 0},
                                {0, 192, 255, 192, 0},
                                {0, 0, 0, 0, 0},
                                {0, 0, 0, 0, 0}};
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_NEAR(img[size_t(y) * 5 + x], expected[y][x], 1) << x << "," << y;
}

TEST(GrayRasterTest, ShapeOutsideTheClipBoxDeliversNothing)
{
    Shape s = rect(50, 50, 60, 60);
    Raster r(16384);
    Collector c;
    const ZO_FT_BBox clip = {0, 0, 40, 40};
    EXPECT_EQ(r.render(s.get(), &c, &clip), 0);
    EXPECT_EQ(c.calls, 0);
    // Partly inside: only spans within the box.
    Shape partly = rect(30, 30, 60, 60);
    ASSERT_EQ(r.render(partly.get(), &c, &clip), 0);
    ASSERT_FALSE(c.spans.empty());
    for (const Span &sp : c.spans) {
        EXPECT_GE(sp.x, 30);
        EXPECT_LE(sp.x + sp.len, 40);
        EXPECT_LT(sp.y, 40);
    }
}

TEST(GrayRasterTest, ContourStartingAndEndingWithQuadraticControls)
{
    // The contour starts at the midpoint of its first and last points, both controls.
    Shape implicit;
    implicit.add(20, 4, ZO_FT_CURVE_TAG_CONIC);
    implicit.add(36, 20, ZO_FT_CURVE_TAG_CONIC);
    implicit.add(20, 36, ZO_FT_CURVE_TAG_CONIC);
    implicit.add(4, 20, ZO_FT_CURVE_TAG_CONIC);
    implicit.endContour();
    Shape explicitStart; // the same shape with its on-points spelled out
    // Midpoints of consecutive controls: (12,12), (28,12), (28,28), (12,28).
    explicitStart.add(12, 12);
    explicitStart.add(20, 4, ZO_FT_CURVE_TAG_CONIC);
    explicitStart.add(28, 12);
    explicitStart.add(36, 20, ZO_FT_CURVE_TAG_CONIC);
    explicitStart.add(28, 28);
    explicitStart.add(20, 36, ZO_FT_CURVE_TAG_CONIC);
    explicitStart.add(12, 28);
    explicitStart.add(4, 20, ZO_FT_CURVE_TAG_CONIC);
    explicitStart.endContour();

    Raster r(65536);
    Collector a, b;
    ASSERT_EQ(r.render(implicit.get(), &a), 0);
    ASSERT_EQ(r.render(explicitStart.get(), &b), 0);
    ASSERT_FALSE(a.spans.empty());
    EXPECT_EQ(a.spans, b.spans);

    // And both match cairo's fill of the same quadratic arcs (raised to cubics).
    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_A8, 40, 40);
    cairo_t *cr = cairo_create(surface);
    cairo_move_to(cr, 12, 12);
    const double seq[][4] = {{20, 4, 28, 12}, {36, 20, 28, 28}, {20, 36, 12, 28}, {4, 20, 12, 12}};
    double px = 12, py = 12;
    for (const auto &q : seq) {
        cairo_curve_to(cr, px + 2.0 / 3 * (q[0] - px), py + 2.0 / 3 * (q[1] - py),
                       q[2] + 2.0 / 3 * (q[0] - q[2]), q[3] + 2.0 / 3 * (q[1] - q[3]), q[2], q[3]);
        px = q[2];
        py = q[3];
    }
    cairo_fill(cr);
    cairo_surface_flush(surface);
    const unsigned char *data = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    const std::vector<unsigned char> img = toImage(a.spans, 40, 40);
    double sum = 0;
    int maxDiff = 0;
    for (int y = 0; y < 40; ++y) {
        for (int x = 0; x < 40; ++x) {
            const int d = std::abs(int(img[size_t(y) * 40 + x]) - int(data[y * stride + x]));
            sum += d;
            maxDiff = std::max(maxDiff, d);
        }
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    EXPECT_LE(sum / (40 * 40), 1.0);
    EXPECT_LE(maxDiff, 32);
}

TEST(GrayRasterTest, SpanColumnsPastTheLimitAreClamped)
{
    Shape s = rect(32768.5, 0, 32790, 2);
    Raster r(16384);
    Collector c;
    const ZO_FT_BBox clip = {32700, 0, 40000, 4};
    ASSERT_EQ(r.render(s.get(), &c, &clip), 0);
    ASSERT_FALSE(c.spans.empty());
    for (const Span &sp : c.spans)
        EXPECT_EQ(sp.x, 32767);
    EXPECT_EQ(c.spans.front().coverage, 128);
}

// A tall shape with many edges: a jagged comb of spikes with curved tips.
Shape comb(int spikes, double height, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_real_distribution<double> jitter(-0.4, 0.4);
    Shape s;
    s.add(1, 1);
    for (int i = 0; i < spikes; ++i) {
        const double x = 2 + i * 3;
        s.add(x + jitter(rng), height + jitter(rng) * 10);
        s.add(x + 1, height + 6, ZO_FT_CURVE_TAG_CUBIC);
        s.add(x + 2, height + 6, ZO_FT_CURVE_TAG_CUBIC);
        s.add(x + 3 + jitter(rng), height + jitter(rng) * 10);
        s.add(x + 3, 3 + jitter(rng));
    }
    s.add(2 + spikes * 3 + 2, 1);
    s.endContour();
    s.add(10, 20);
    s.add(10, height - 20, ZO_FT_CURVE_TAG_CONIC);
    s.add(60, height - 20);
    s.endContour();
    return s;
}

TEST(GrayRasterTest, BandsInASmallPoolDeliverTheSameSpans)
{
    for (int flags : {0, int(ZO_FT_OUTLINE_EVEN_ODD_FILL)}) {
        Shape s = comb(30, 700, 11);
        s.flags = flags;
        Raster big(1 << 20);
        Raster small(8192);
        Collector a, b;
        ASSERT_EQ(big.render(s.get(), &a), 0);
        ASSERT_EQ(small.render(s.get(), &b), 0);
        ASSERT_FALSE(a.spans.empty());
        // The minimum pool holds about 170 cells; the comb has over 60 edges a row.
        EXPECT_EQ(a.spans, b.spans) << "flags " << flags;
    }
}

TEST(GrayRasterTest, RowTooWideForThePoolFailsAndARetrySkipsDeliveredSpans)
{
    // Early rows are simple (three spans each, so batches are flushed before the failure);
    // one later row crosses hundreds of edges.
    Shape s;
    s.add(0.5, 0);
    s.add(4, 0);
    s.add(4.5, 400);
    s.add(0, 400);
    s.endContour();
    for (int i = 0; i < 600; ++i) {
        const double x = 10 + i * 2;
        s.add(x, 350.3);
        s.add(x + 1.3, 350.3);
        s.add(x + 1.3, 350.7);
        s.add(x, 350.7);
        s.endContour();
    }
    Raster reference(1 << 22);
    Collector expected;
    ASSERT_EQ(reference.render(s.get(), &expected), 0);

    // The engine's protocol: on -6 retry with a larger pool, skipping what was delivered.
    Collector got;
    long size = 8192;
    int skip = 0;
    int rc = -6;
    int attempts = 0;
    while (rc == -6 && size <= (1 << 22)) {
        Raster r(size);
        rc = r.render(s.get(), &got, nullptr, skip);
        if (rc == -6)
            skip += zo_ft_gray_rendered_spans(r.raster);
        size *= 2;
        ++attempts;
    }
    ASSERT_EQ(rc, 0);
    EXPECT_GT(attempts, 1) << "the minimum pool must not hold the wide row";
    EXPECT_GT(skip, 0) << "rows above the wide one were delivered before the failure";
    EXPECT_EQ(got.spans, expected.spans);
}

TEST(GrayRasterTest, BitmapTargetsUpAndDown)
{
    Shape s = rect(1, 0, 3, 1);
    for (int pitch : {4, -4}) {
        std::vector<unsigned char> buffer(16, 0);
        ZO_FT_Bitmap bitmap = {};
        bitmap.rows = 4;
        bitmap.width = 4;
        bitmap.pitch = pitch;
        bitmap.buffer = buffer.data();
        Raster r(16384);
        ZO_FT_Raster_Params params = {};
        params.target = &bitmap;
        params.source = s.get();
        params.flags = ZO_FT_RASTER_FLAG_AA;
        ASSERT_EQ(zo_ft_gray_raster_render(r.raster, &params), 0);
        // Positive pitch: rows stored bottom-up, so row 0 is the last in memory.
        const int memRow = pitch > 0 ? 3 : 0;
        for (int i = 0; i < 16; ++i) {
            const bool on = i / 4 == memRow && (i % 4 == 1 || i % 4 == 2);
            EXPECT_EQ(buffer[size_t(i)], on ? 255 : 0) << "pitch " << pitch << " byte " << i;
        }
    }
}

} // namespace
