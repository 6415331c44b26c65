// 10,000 random one-pixel lines in a 1024 x 1024 premultiplied ARGB32 image, one drawing call
// each, aliased and anti-aliased: our cosmetic stroker on its direct 32-bit path (solid pen,
// source-over, as the raster engine sets it up) or through spans into the solid span function
// (the road of a clipped pen), against cairo stroking each line with width 1 on an image
// surface of the same format (antialias none or default).
#include "peerratio.h"

#include "gui/image/zimage.h"
#include "gui/painting/zcosmeticstroker_p.h"
#include "gui/painting/zpaintengine_raster_p.h"

#include <cairo.h>

#include <random>
#include <vector>

namespace {

const int kSize = 1024;
const int kLines = 10000;

struct Line
{
    double x1, y1, x2, y2;
};

std::vector<Line> randomLines()
{
    std::mt19937 rng(5);
    std::uniform_real_distribution<double> coord(0, kSize);
    std::vector<Line> lines(kLines);
    for (Line &l : lines)
        l = { coord(rng), coord(rng), coord(rng), coord(rng) };
    return lines;
}

void unusedSpans(int, const ZO_FT_Span *, void *) {}

void BM_CosmeticLinesVsCairo(benchmark::State &state)
{
    const bool antialiased = state.range(0) != 0;
    const bool viaSpans = state.range(1) != 0;
    zo_initDrawHelpers();
    const std::vector<Line> lines = randomLines();
    const unsigned int colour = 0xc0402010u; // premultiplied

    std::vector<unsigned int> ours(size_t(kSize) * kSize, 0xffffffffu);
    ZRasterBuffer buffer;
    buffer.format = ZImage::Format_ARGB32_Premultiplied;
    buffer.width = kSize;
    buffer.height = kSize;
    buffer.bytesPerLine = kSize * 4;
    buffer.buffer = reinterpret_cast<unsigned char *>(ours.data());
    ZRasterPaintEngineState rs;
    rs.lastPen = ZPen(ZBrush(ZColor(0x40, 0x20, 0x10, 0xc0)), 0, Zo::SolidLine, Zo::SquareCap,
                      Zo::BevelJoin);
    rs.renderHints = antialiased ? ZPainter::RenderHints(ZPainter::Antialiasing) : ZPainter::RenderHints();
    rs.penData.rasterBuffer = &buffer;
    rs.penData.type = ZSpanData::Solid;
    rs.penData.solidColor = colour;
    buffer.compositionMode = ZPainter::CompositionMode_SourceOver;
    rs.penData.blend = viaSpans ? blendSolidArgb32 : unusedSpans;
    rs.penData.unclipped_blend = viaSpans ? nullptr : unusedSpans;
    rs.flags = ZRasterPaintEngineState::FastPen
               | (antialiased ? ZRasterPaintEngineState::Antialiased : 0);
    const ZRect device(0, 0, kSize, kSize);

    cairo_surface_t *surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, kSize, kSize);
    cairo_t *cr = cairo_create(surface);
    cairo_set_source_rgba(cr, 0x40 / 192.0, 0x20 / 192.0, 0x10 / 192.0, 0xc0 / 255.0);
    cairo_set_line_width(cr, 1.0);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_SQUARE);
    cairo_set_antialias(cr, antialiased ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);

    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (const Line &l : lines) {
                ZCosmeticStroker stroker(&rs, device, device);
                stroker.drawLine(ZPointF(l.x1, l.y1), ZPointF(l.x2, l.y2));
            }
        });
        ratio.peer([&] {
            for (const Line &l : lines) {
                cairo_move_to(cr, l.x1, l.y1);
                cairo_line_to(cr, l.x2, l.y2);
                cairo_stroke(cr);
            }
            cairo_surface_flush(surface);
        });
        benchmark::DoNotOptimize(ours.data());
    }
    ratio.report(state);
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
}

} // namespace

BENCHMARK(BM_CosmeticLinesVsCairo)
    ->ArgNames({ "antialiased", "spans" })
    ->Args({ 0, 0 })
    ->Args({ 1, 0 })
    ->Args({ 0, 1 })
    ->Args({ 1, 1 })
    ->Iterations(7)
    ->Unit(benchmark::kMillisecond);
