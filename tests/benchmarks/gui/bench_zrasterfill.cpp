// Anti-aliased solid fills into an ARGB32 premultiplied image: mapper, outline filler and the
// solid span function against cairo filling the same paths into the same memory.
#include "peerratio.h"

#include "gui/image/zimage.h"
#include "gui/painting/zbrush.h"
#include "gui/painting/zoutlinemapper_p.h"
#include "gui/painting/zpainter.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/zrasterfill_p.h"

#include <cairo.h>

#include <random>
#include <vector>

namespace {

enum { Size = 1024 };

struct Target
{
    ZImage image{Size, Size, ZImage::Format_ARGB32_Premultiplied};
    ZRasterBuffer rb;
    ZSpanData data;
    ZOutlineMapper mapper;
    ZOutlineFiller filler;
    cairo_surface_t *surface = nullptr;
    cairo_t *cr = nullptr;

    Target()
    {
        image.fill(0xff000000u);
        rb.prepare(&image);
        rb.compositionMode = ZPainter::CompositionMode_SourceOver;
        data.init(&rb);
        data.setup(ZBrush(ZColor(40, 160, 220, 200), Zo::SolidPattern), 256, rb.compositionMode);
        mapper.setMatrix(ZTransform());
        mapper.setClipRect(ZRect(0, 0, Size, Size));
        filler.setDeviceRect(ZRect(0, 0, Size, Size));
        surface = cairo_image_surface_create_for_data(image.bits(), CAIRO_FORMAT_ARGB32, Size,
                                                      Size, int(image.bytesPerLine()));
        cr = cairo_create(surface);
        cairo_set_source_rgba(cr, 40 / 255.0, 160 / 255.0, 220 / 255.0, 200 / 255.0);
        cairo_set_antialias(cr, CAIRO_ANTIALIAS_DEFAULT);
    }
    ~Target()
    {
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }

    void ours(const std::vector<ZPolygonF> &polys)
    {
        for (const ZPolygonF &p : polys) {
            ZPainterPath path;
            path.addPolygon(p);
            path.closeSubpath();
            if (const ZO_FT_Outline *o = mapper.convertPath(path))
                filler.fill(o, data.blend, &data);
        }
    }
    void peer(const std::vector<ZPolygonF> &polys)
    {
        for (const ZPolygonF &p : polys) {
            cairo_move_to(cr, p.at(0).x(), p.at(0).y());
            for (int i = 1; i < p.size(); ++i)
                cairo_line_to(cr, p.at(i).x(), p.at(i).y());
            cairo_close_path(cr);
            cairo_fill(cr);
        }
        cairo_surface_flush(surface);
    }
};

std::vector<ZPolygonF> randomPolygons(int count, int corners, double extent)
{
    std::mt19937 rng(17);
    std::uniform_real_distribution<double> pos(0, Size - extent), off(0, extent);
    std::vector<ZPolygonF> out;
    for (int i = 0; i < count; ++i) {
        const double x = pos(rng), y = pos(rng);
        ZPolygonF p;
        for (int k = 0; k < corners; ++k)
            p << ZPointF(x + off(rng), y + off(rng));
        out.push_back(p);
    }
    return out;
}

std::vector<ZPolygonF> smallRects(int count)
{
    std::mt19937 rng(23);
    std::uniform_real_distribution<double> pos(0, Size - 20), len(2, 12);
    std::vector<ZPolygonF> out;
    for (int i = 0; i < count; ++i) {
        const double x = pos(rng), y = pos(rng), w = len(rng), h = len(rng);
        ZPolygonF p;
        p << ZPointF(x, y) << ZPointF(x + w, y) << ZPointF(x + w, y + h) << ZPointF(x, y + h);
        out.push_back(p);
    }
    return out;
}

void run(benchmark::State &state, const std::vector<ZPolygonF> &polys)
{
    Target t;
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { t.ours(polys); });
        ratio.peer([&] { t.peer(polys); });
    }
    ratio.report(state);
}

void BM_RandomPolygons1k(benchmark::State &state)
{
    run(state, randomPolygons(1000, 8, 200));
}

void BM_SmallRects10k(benchmark::State &state)
{
    run(state, smallRects(10000));
}

} // namespace

BENCHMARK(BM_RandomPolygons1k)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SmallRects10k)->Iterations(7)->Unit(benchmark::kMillisecond);
