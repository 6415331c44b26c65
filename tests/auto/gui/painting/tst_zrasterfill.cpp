// The anti-aliased outline filler: its pool growth and skip count, its failure beyond the pool
// limit, and whole fills from brush through mapper, filler and span functions against cairo.
#include "gui/painting/zrasterfill_p.h"

#include "corelib/global/zlogging.h"
#include "gui/image/zimage.h"
#include "gui/painting/zbrush.h"
#include "gui/painting/zoutlinemapper_p.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/zpainterpath.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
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

void collect(int count, const ZO_FT_Span *spans, void *user)
{
    auto *out = static_cast<std::vector<Span> *>(user);
    for (int i = 0; i < count; ++i)
        out->push_back({spans[i].x, spans[i].len, spans[i].y, spans[i].coverage});
}

struct Shape
{
    std::vector<ZO_FT_Vector> points;
    std::vector<char> tags;
    std::vector<int> contours;
    ZO_FT_Outline outline = {};

    void rect(double x, double y, double w, double h)
    {
        for (const auto &p : {std::make_pair(x, y), std::make_pair(x + w, y),
                              std::make_pair(x + w, y + h), std::make_pair(x, y + h)}) {
            points.push_back({int(std::lround(p.first * 64)), int(std::lround(p.second * 64))});
            tags.push_back(ZO_FT_CURVE_TAG_ON);
        }
        contours.push_back(int(points.size()) - 1);
    }
    const ZO_FT_Outline *get()
    {
        outline = {int(contours.size()), int(points.size()), points.data(), tags.data(),
                   contours.data(), 0};
        return &outline;
    }
};

// Spans of a render with a pool large enough for anything here.
std::vector<Span> renderWithLargePool(const ZO_FT_Outline *outline, const ZO_FT_BBox &clip)
{
    std::vector<unsigned char> pool((1 << 23) + 16);
    unsigned char *p = pool.data() + (16 - reinterpret_cast<uintptr_t>(pool.data()) % 16) % 16;
    ZO_FT_Raster raster = nullptr;
    EXPECT_EQ(zo_ft_gray_raster_new(&raster), 0);
    zo_ft_gray_raster_reset(raster, p, 1 << 23);
    std::vector<Span> spans;
    ZO_FT_Raster_Params params = {};
    params.source = outline;
    params.flags = ZO_FT_RASTER_FLAG_AA | ZO_FT_RASTER_FLAG_DIRECT | ZO_FT_RASTER_FLAG_CLIP;
    params.gray_spans = collect;
    params.user = &spans;
    params.clip_box = clip;
    EXPECT_EQ(zo_ft_gray_raster_render(raster, &params), 0);
    zo_ft_gray_raster_done(raster);
    return spans;
}

std::vector<std::string> g_warnings;
void captureWarnings(ZoMsgType type, const ZMessageLogContext &, const ZString &msg)
{
    if (type == ZtWarningMsg)
        g_warnings.push_back(msg.toStdString());
}

struct WarningCapture
{
    WarningCapture() { g_warnings.clear(); previous = zInstallMessageHandler(captureWarnings); }
    ~WarningCapture() { zInstallMessageHandler(previous); }
    ZtMessageHandler previous;
};

// A tall bar with one row that crosses count thin rectangles: that row alone needs
// many cells, rows above it few.
Shape comb(int count, double row)
{
    Shape s;
    s.rect(0.5, 0, 3.7, 400);
    for (int i = 0; i < count; ++i)
        s.rect(10 + i * 2, row + 0.3, 1.3, 0.4);
    return s;
}

} // namespace

TEST(OutlineFillerTest, GrownPoolGivesTheSameSpansOnceEach)
{
    for (int count : {20, 600, 3000}) {
        SCOPED_TRACE(testing::Message() << count << " rectangles");
        Shape s = comb(count, 350);
        const ZRect device(0, 0, 8000, 500);
        const std::vector<Span> expected =
            renderWithLargePool(s.get(), {0, 0, device.width(), device.height()});
        ASSERT_FALSE(expected.empty());

        ZOutlineFiller filler;
        filler.setDeviceRect(device);
        std::vector<Span> got;
        WarningCapture capture;
        EXPECT_TRUE(filler.fill(s.get(), collect, &got));
        EXPECT_TRUE(g_warnings.empty());
        EXPECT_EQ(got, expected) << "a retry must skip what the failed attempts delivered";
        if (count == 20) {
            EXPECT_EQ(filler.lastAttempts(), 1);
            EXPECT_EQ(filler.lastPoolSize(), long(ZOutlineFiller::InitialPoolSize));
        } else {
            EXPECT_GT(filler.lastAttempts(), 1);
            EXPECT_GT(filler.lastPoolSize(), long(ZOutlineFiller::InitialPoolSize));
        }
        // The grown pool stays: the same shape again renders at once, to the same spans,
        // and so does a small one.
        const long grown = filler.lastPoolSize();
        got.clear();
        EXPECT_TRUE(filler.fill(s.get(), collect, &got));
        EXPECT_EQ(filler.lastAttempts(), 1);
        EXPECT_EQ(filler.lastPoolSize(), grown);
        EXPECT_EQ(got, expected);
        Shape small = comb(3, 10);
        got.clear();
        EXPECT_TRUE(filler.fill(small.get(), collect, &got));
        EXPECT_EQ(filler.lastPoolSize(), grown);
        EXPECT_EQ(got, renderWithLargePool(small.get(), {0, 0, device.width(), device.height()}));
    }
}

TEST(OutlineFillerTest, ShapeBeyondThePoolLimitWarnsAndDrawsNothing)
{
    // One row crossing 30000 rectangles: over 60000 cells of 24 bytes cannot fit in 1 MiB,
    // and there is no earlier row that could have been delivered.
    Shape s;
    for (int i = 0; i < 30000; ++i)
        s.rect(1 + i * 2, 0.2, 1.3, 0.6);
    ZOutlineFiller filler;
    filler.setDeviceRect(ZRect(0, 0, 61000, 60));
    std::vector<Span> got;
    WarningCapture capture;
    EXPECT_FALSE(filler.fill(s.get(), collect, &got));
    EXPECT_TRUE(got.empty());
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_EQ(g_warnings[0], "ZPainter: Rasterization of primitive failed");
    EXPECT_EQ(filler.lastAttempts(), 8) << "8, 16, ..., 1024 KiB";
    EXPECT_EQ(filler.lastPoolSize(), 0);

    // The filler stays usable afterwards, back on its small pool.
    Shape small = comb(3, 10);
    got.clear();
    EXPECT_TRUE(filler.fill(small.get(), collect, &got));
    EXPECT_FALSE(got.empty());
    EXPECT_EQ(filler.lastPoolSize(), long(ZOutlineFiller::InitialPoolSize));
}

TEST(OutlineFillerTest, FailedAllocationTakesTheSameWayOut)
{
    Shape s = comb(3000, 350);
    ZOutlineFiller filler;
    filler.setDeviceRect(ZRect(0, 0, 8000, 500));
    filler.setAllocationLimit(16384);
    std::vector<Span> got;
    WarningCapture capture;
    EXPECT_FALSE(filler.fill(s.get(), collect, &got));
    ASSERT_EQ(g_warnings.size(), 1u);
    EXPECT_EQ(g_warnings[0], "ZPainter: Rasterization of primitive failed");
    filler.setAllocationLimit(-1);
    got.clear();
    EXPECT_TRUE(filler.fill(s.get(), collect, &got));
}

// ---------------------------------------------------------------------------------------------
// Whole fills: brush set-up, mapper, filler and span functions against cairo's fill.

namespace {

enum { W = 96, H = 96 };

ZPainterPath testPath()
{
    ZPainterPath p;
    p.moveTo(8.3, 10.1);
    p.lineTo(85.7, 20.4);
    p.cubicTo(60, 50, 95, 70, 70.2, 88.9);
    p.lineTo(12.6, 80.5);
    p.closeSubpath();
    p.addEllipse(ZPointF(40, 45), 18.5, 12.25);
    p.setFillRule(Zo::OddEvenFill);
    return p;
}

void cairoPath(cairo_t *cr)
{
    cairo_move_to(cr, 8.3, 10.1);
    cairo_line_to(cr, 85.7, 20.4);
    cairo_curve_to(cr, 60, 50, 95, 70, 70.2, 88.9);
    cairo_line_to(cr, 12.6, 80.5);
    cairo_close_path(cr);
    cairo_save(cr);
    cairo_translate(cr, 40, 45);
    cairo_scale(cr, 18.5, 12.25);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * M_PI);
    cairo_restore(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
}

ZImage drawOurs(const ZBrush &brush, ZRgb background)
{
    ZImage image(W, H, ZImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    ZRasterBuffer rb;
    rb.prepare(&image);
    rb.compositionMode = ZPainter::CompositionMode_SourceOver;
    ZSpanData data;
    data.init(&rb);
    data.setup(brush, 256, rb.compositionMode);
    ZOutlineMapper mapper;
    mapper.setMatrix(ZTransform());
    mapper.setClipRect(ZRect(0, 0, W, H));
    const ZO_FT_Outline *outline = mapper.convertPath(testPath());
    EXPECT_NE(outline, nullptr);
    ZOutlineFiller filler;
    filler.setDeviceRect(ZRect(0, 0, W, H));
    EXPECT_NE(data.blend, nullptr);
    if (outline && data.blend) {
        EXPECT_TRUE(filler.fill(outline, data.blend, &data));
    }
    return image;
}

ZImage drawCairo(const std::function<void(cairo_t *)> &source, ZRgb background)
{
    ZImage image(W, H, ZImage::Format_ARGB32_Premultiplied);
    image.fill(background);
    cairo_surface_t *surface = cairo_image_surface_create_for_data(
        image.bits(), CAIRO_FORMAT_ARGB32, W, H, int(image.bytesPerLine()));
    cairo_t *cr = cairo_create(surface);
    source(cr);
    cairoPath(cr);
    cairo_fill(cr);
    cairo_destroy(cr);
    cairo_surface_flush(surface);
    cairo_surface_destroy(surface);
    return image;
}

struct Difference
{
    double mean = 0; // per channel, 0..255
    int max = 0;
};

Difference compare(const ZImage &a, const ZImage &b)
{
    Difference d;
    double sum = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            const ZRgb p = a.pixel(x, y), q = b.pixel(x, y);
            for (int shift = 0; shift < 32; shift += 8) {
                const int diff = std::abs(int((p >> shift) & 0xff) - int((q >> shift) & 0xff));
                sum += diff;
                d.max = std::max(d.max, diff);
            }
        }
    d.mean = sum / (W * H * 4.0);
    return d;
}

} // namespace

TEST(WholeFillTest, BrushesFillLikeCairo)
{
    const ZRgb background = 0xff204060u;
    ZLinearGradient linear(10, 5, 80, 90);
    linear.setColorAt(0, ZColor(255, 0, 0));
    linear.setColorAt(0.4, ZColor(0, 200, 40));
    linear.setColorAt(1, ZColor(10, 20, 250));
    ZRadialGradient radial(ZPointF(45, 40), 35);
    radial.setColorAt(0, ZColor(250, 250, 0));
    radial.setColorAt(1, ZColor(0, 60, 120));
    radial.setSpread(ZGradient::ReflectSpread);
    ZImage tex(7, 5, ZImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < 5; ++y)
        for (int x = 0; x < 7; ++x)
            tex.setPixel(x, y, 0xff000000u | unsigned(x * 36) << 16 | unsigned(y * 60) << 8 | 0x80u);

    struct Case
    {
        const char *name;
        ZBrush brush;
        std::function<void(cairo_t *)> source;
        // Tolerated mean and largest channel difference, out of 255. Gradients and textures
        // measured below 0.1 mean and 24 max (edges only); the bounds leave room for rounding.
        double mean;
        int max;
    };
    const Case cases[] = {
        {"solid", ZBrush(ZColor(200, 120, 40, 180), Zo::SolidPattern),
         [](cairo_t *cr) { cairo_set_source_rgba(cr, 200 / 255.0, 120 / 255.0, 40 / 255.0, 180 / 255.0); },
         1.0, 32},
        {"linear", ZBrush(linear),
         [](cairo_t *cr) {
             cairo_pattern_t *p = cairo_pattern_create_linear(10, 5, 80, 90);
             cairo_pattern_add_color_stop_rgb(p, 0, 1, 0, 0);
             cairo_pattern_add_color_stop_rgb(p, 0.4, 0, 200 / 255.0, 40 / 255.0);
             cairo_pattern_add_color_stop_rgb(p, 1, 10 / 255.0, 20 / 255.0, 250 / 255.0);
             cairo_set_source(cr, p);
             cairo_pattern_destroy(p);
         },
         0.5, 24},
        {"radial", ZBrush(radial),
         [](cairo_t *cr) {
             cairo_pattern_t *p = cairo_pattern_create_radial(45, 40, 0, 45, 40, 35);
             cairo_pattern_add_color_stop_rgb(p, 0, 250 / 255.0, 250 / 255.0, 0);
             cairo_pattern_add_color_stop_rgb(p, 1, 0, 60 / 255.0, 120 / 255.0);
             cairo_pattern_set_extend(p, CAIRO_EXTEND_REFLECT);
             cairo_set_source(cr, p);
             cairo_pattern_destroy(p);
         },
         0.5, 24},
        {"texture", ZBrush(tex),
         [&tex](cairo_t *cr) {
             cairo_surface_t *s = cairo_image_surface_create_for_data(
                 const_cast<unsigned char *>(tex.constBits()), CAIRO_FORMAT_ARGB32, 7, 5,
                 int(tex.bytesPerLine()));
             cairo_pattern_t *p = cairo_pattern_create_for_surface(s);
             cairo_pattern_set_extend(p, CAIRO_EXTEND_REPEAT);
             cairo_pattern_set_filter(p, CAIRO_FILTER_NEAREST);
             cairo_set_source(cr, p);
             cairo_pattern_destroy(p);
             cairo_surface_destroy(s);
         },
         0.5, 32},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        const ZImage ours = drawOurs(c.brush, background);
        const ZImage theirs = drawCairo(c.source, background);
        const Difference d = compare(ours, theirs);
        RecordProperty(std::string(c.name) + "_mean", std::to_string(d.mean));
        RecordProperty(std::string(c.name) + "_max", d.max);
        EXPECT_LE(d.mean, c.mean) << "max " << d.max;
        EXPECT_LE(d.max, c.max) << "mean " << d.mean;
        // Something was drawn: the fill differs from the background.
        EXPECT_NE(ours.pixel(30, 30), background);
    }
}
