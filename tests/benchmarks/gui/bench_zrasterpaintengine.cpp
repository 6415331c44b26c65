// The painter on the raster engine against cairo, both drawing into 512 x 512 premultiplied
// ARGB32 images.
#include "gui/image/zimage.h"
#include "gui/painting/zbrush.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zpen.h"

#include "peerratio.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

namespace {

const int Size = 512;
const double Pi = 3.14159265358979323846;

struct Target
{
    Target() : image(Size, Size, ZImage::Format_ARGB32_Premultiplied)
    {
        image.fill(0u);
        surface = cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, Size, Size,
                                                      int(image.bytesPerLine()));
    }
    ~Target() { cairo_surface_destroy(surface); }
    ZImage image;
    cairo_surface_t *surface;
};

struct Rect
{
    double x, y, w, h;
};

std::vector<Rect> smallRects(int n)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> pos(0, Size - 12), ext(2, 12);
    std::vector<Rect> r(static_cast<size_t>(n));
    for (Rect &q : r)
        q = {pos(rng), pos(rng), ext(rng), ext(rng)};
    return r;
}

void BM_SmallAntialiasedRects(benchmark::State &state)
{
    Target t;
    const std::vector<Rect> rects = smallRects(10000);
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            ZPainter p(&t.image);
            p.setRenderHint(ZPainter::Antialiasing);
            p.setPen(Zo::NoPen);
            p.setBrush(ZColor(30, 90, 200, 180));
            for (const Rect &r : rects)
                p.drawRect(ZRectF(r.x, r.y, r.w, r.h));
        });
        ratio.peer([&] {
            cairo_t *cr = cairo_create(t.surface);
            cairo_set_source_rgba(cr, 30 / 255.0, 90 / 255.0, 200 / 255.0, 180 / 255.0);
            for (const Rect &r : rects) {
                cairo_rectangle(cr, r.x, r.y, r.w, r.h);
                cairo_fill(cr);
            }
            cairo_destroy(cr);
        });
    }
    benchmark::DoNotOptimize(t.image.constBits());
    ratio.report(state);
}

void BM_StrokedPath10kSegments(benchmark::State &state)
{
    Target t;
    // A random walk in small steps, as a chart's line: segments crossing the whole image
    // would measure overdraw rather than stroking.
    std::mt19937 rng(11);
    std::uniform_real_distribution<double> step(-6, 6);
    std::vector<ZPointF> pts(10001);
    double x = Size / 2.0, y = Size / 2.0;
    for (ZPointF &p : pts) {
        x = std::min(Size - 4.0, std::max(4.0, x + step(rng)));
        y = std::min(Size - 4.0, std::max(4.0, y + step(rng)));
        p = ZPointF(x, y);
    }
    ZPainterPath path;
    path.moveTo(pts[0]);
    for (size_t i = 1; i < pts.size(); ++i)
        path.lineTo(pts[i]);
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            ZPainter p(&t.image);
            p.setRenderHint(ZPainter::Antialiasing);
            p.setPen(ZPen(ZBrush(ZColor(0, 0, 0)), 2.0, Zo::SolidLine, Zo::FlatCap, Zo::BevelJoin));
            p.drawPath(path);
        });
        ratio.peer([&] {
            cairo_t *cr = cairo_create(t.surface);
            cairo_set_source_rgb(cr, 0, 0, 0);
            cairo_set_line_width(cr, 2.0);
            cairo_set_line_join(cr, CAIRO_LINE_JOIN_BEVEL);
            cairo_move_to(cr, pts[0].x(), pts[0].y());
            for (size_t i = 1; i < pts.size(); ++i)
                cairo_line_to(cr, pts[i].x(), pts[i].y());
            cairo_stroke(cr);
            cairo_destroy(cr);
        });
    }
    ratio.report(state);
}

void BM_GradientFill(benchmark::State &state)
{
    Target t;
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            ZPainter p(&t.image);
            ZLinearGradient g(0, 0, Size, Size / 3.0);
            g.setColorAt(0, ZColor(255, 0, 0));
            g.setColorAt(0.5, ZColor(0, 255, 0, 128));
            g.setColorAt(1, ZColor(0, 0, 255));
            g.setSpread(ZGradient::ReflectSpread);
            p.fillRect(ZRectF(0, 0, Size, Size), ZBrush(g));
        });
        ratio.peer([&] {
            cairo_t *cr = cairo_create(t.surface);
            cairo_pattern_t *g = cairo_pattern_create_linear(0, 0, Size, Size / 3.0);
            cairo_pattern_add_color_stop_rgb(g, 0, 1, 0, 0);
            cairo_pattern_add_color_stop_rgba(g, 0.5, 0, 1, 0, 128 / 255.0);
            cairo_pattern_add_color_stop_rgb(g, 1, 0, 0, 1);
            cairo_pattern_set_extend(g, CAIRO_EXTEND_REFLECT);
            cairo_set_source(cr, g);
            cairo_rectangle(cr, 0, 0, Size, Size);
            cairo_fill(cr);
            cairo_pattern_destroy(g);
            cairo_destroy(cr);
        });
    }
    ratio.report(state);
}

ZImage sourceImage()
{
    ZImage img(200, 150, ZImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < img.height(); ++y) {
        unsigned *line = reinterpret_cast<unsigned *>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = 0xff000000u | unsigned((x * 7) & 255) << 16 | unsigned((y * 5) & 255) << 8 | unsigned((x ^ y) & 255);
    }
    return img;
}

// range(0): 0 scaled, 1 rotated; range(1): smooth sampling.
void BM_DrawImage(benchmark::State &state)
{
    Target t;
    ZImage src = sourceImage();
    cairo_surface_t *s = cairo_image_surface_create_for_data(src.bits(), CAIRO_FORMAT_ARGB32, src.width(),
                                                             src.height(), int(src.bytesPerLine()));
    const bool rotated = state.range(0) == 1;
    const bool smooth = state.range(1) == 1;
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            ZPainter p(&t.image);
            p.setRenderHint(ZPainter::SmoothPixmapTransform, smooth);
            p.setRenderHint(ZPainter::Antialiasing, smooth);
            if (rotated) {
                p.translate(256, 40);
                p.rotate(35);
            }
            p.drawImage(ZRectF(0, 0, 400, 300), src, ZRectF(0, 0, 200, 150));
        });
        ratio.peer([&] {
            cairo_t *cr = cairo_create(t.surface);
            if (!smooth)
                cairo_set_antialias(cr, CAIRO_ANTIALIAS_NONE);
            if (rotated) {
                cairo_translate(cr, 256, 40);
                cairo_rotate(cr, 35 * Pi / 180);
            }
            cairo_scale(cr, 2, 2);
            cairo_set_source_surface(cr, s, 0, 0);
            cairo_pattern_set_filter(cairo_get_source(cr), smooth ? CAIRO_FILTER_BILINEAR : CAIRO_FILTER_NEAREST);
            cairo_rectangle(cr, 0, 0, 200, 150);
            cairo_fill(cr);
            cairo_destroy(cr);
        });
    }
    cairo_surface_destroy(s);
    ratio.report(state);
}

// Panels, buttons with rounded corners and borders, a few separators and icons: a window's
// worth of widgets without their text.
void BM_UserInterfaceScene(benchmark::State &state)
{
    Target t;
    ZImage icon = sourceImage().copy(0, 0, 16, 16);
    cairo_surface_t *is = cairo_image_surface_create_for_data(icon.bits(), CAIRO_FORMAT_ARGB32, 16, 16,
                                                              int(icon.bytesPerLine()));
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            ZPainter p(&t.image);
            p.fillRect(ZRectF(0, 0, Size, Size), ZColor(240, 240, 240));
            p.setRenderHint(ZPainter::Antialiasing);
            for (int row = 0; row < 16; ++row) {
                for (int col = 0; col < 6; ++col) {
                    const ZRectF r(8 + col * 84, 8 + row * 31, 76, 24);
                    ZLinearGradient g(r.topLeft(), r.bottomLeft());
                    g.setColorAt(0, ZColor(250, 250, 250));
                    g.setColorAt(1, ZColor(210, 210, 215));
                    p.setBrush(ZBrush(g));
                    p.setPen(ZPen(ZBrush(ZColor(120, 120, 130)), 1.0));
                    ZPainterPath rr;
                    rr.addRoundedRect(r.adjusted(0.5, 0.5, -0.5, -0.5), 4, 4);
                    p.drawPath(rr);
                    p.drawImage(ZPointF(r.x() + 4, r.y() + 4), icon);
                }
                p.setPen(ZPen(ZBrush(ZColor(180, 180, 180)), 1.0));
                p.drawLine(ZLineF(4, 36.5 + row * 31, Size - 4, 36.5 + row * 31));
            }
        });
        ratio.peer([&] {
            cairo_t *cr = cairo_create(t.surface);
            cairo_set_source_rgb(cr, 240 / 255.0, 240 / 255.0, 240 / 255.0);
            cairo_paint(cr);
            for (int row = 0; row < 16; ++row) {
                for (int col = 0; col < 6; ++col) {
                    const double x = 8 + col * 84 + 0.5, y = 8 + row * 31 + 0.5, w = 75, h = 23, rad = 4;
                    cairo_new_path(cr);
                    cairo_arc(cr, x + w - rad, y + rad, rad, -Pi / 2, 0);
                    cairo_arc(cr, x + w - rad, y + h - rad, rad, 0, Pi / 2);
                    cairo_arc(cr, x + rad, y + h - rad, rad, Pi / 2, Pi);
                    cairo_arc(cr, x + rad, y + rad, rad, Pi, 3 * Pi / 2);
                    cairo_close_path(cr);
                    cairo_pattern_t *g = cairo_pattern_create_linear(0, y - 0.5, 0, y + 23.5);
                    cairo_pattern_add_color_stop_rgb(g, 0, 250 / 255.0, 250 / 255.0, 250 / 255.0);
                    cairo_pattern_add_color_stop_rgb(g, 1, 210 / 255.0, 210 / 255.0, 215 / 255.0);
                    cairo_set_source(cr, g);
                    cairo_fill_preserve(cr);
                    cairo_pattern_destroy(g);
                    cairo_set_source_rgb(cr, 120 / 255.0, 120 / 255.0, 130 / 255.0);
                    cairo_set_line_width(cr, 1);
                    cairo_stroke(cr);
                    cairo_set_source_surface(cr, is, x + 3.5, y + 3.5);
                    cairo_paint(cr);
                }
                cairo_set_source_rgb(cr, 180 / 255.0, 180 / 255.0, 180 / 255.0);
                cairo_move_to(cr, 4, 36.5 + row * 31);
                cairo_line_to(cr, Size - 4, 36.5 + row * 31);
                cairo_stroke(cr);
            }
            cairo_destroy(cr);
        });
    }
    cairo_surface_destroy(is);
    ratio.report(state);
}

} // namespace

BENCHMARK(BM_SmallAntialiasedRects)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StrokedPath10kSegments)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_GradientFill)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_DrawImage)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UserInterfaceScene)->Iterations(7)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
