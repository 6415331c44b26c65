// Outlines from untrusted input, straight into the gray rasteriser and, as paths with a
// transform, through the outline mapper. Whatever the outline, every span must lie inside
// the clip box with a coverage of 1 to 255, and a render in the minimum pool must deliver
// exactly the spans of a render in a large one.

#include "fuzz_common.h"

#include "gui/painting/zgrayraster_p.h"
#include "gui/painting/zoutlinemapper_p.h"
#include "gui/painting/zpainterpath.h"
#include "gui/painting/ztransform.h"

#include <cstdint>
#include <vector>

namespace {

struct Spans
{
    ZO_FT_BBox clip;
    std::vector<ZO_FT_Span> all;
};

void collect(int count, const ZO_FT_Span *spans, void *user)
{
    Spans *s = static_cast<Spans *>(user);
    FUZZ_CHECK(count > 0);
    for (int i = 0; i < count; ++i) {
        const ZO_FT_Span &sp = spans[i];
        FUZZ_CHECK(sp.coverage > 0);
        FUZZ_CHECK(sp.len > 0);
        FUZZ_CHECK(sp.y >= s->clip.yMin && sp.y < s->clip.yMax);
        FUZZ_CHECK(sp.x >= s->clip.xMin && sp.x + sp.len <= s->clip.xMax);
        s->all.push_back(sp);
    }
}

bool sameSpans(const std::vector<ZO_FT_Span> &a, const std::vector<ZO_FT_Span> &b)
{
    if (a.size() != b.size())
        return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (a[i].x != b[i].x || a[i].len != b[i].len || a[i].y != b[i].y || a[i].coverage != b[i].coverage)
            return false;
    }
    return true;
}

int render(const ZO_FT_Outline *outline, long poolSize, Spans &out)
{
    static std::vector<unsigned char> pool(1 << 20);
    ZO_FT_Raster raster = nullptr;
    FUZZ_CHECK(zo_ft_gray_raster_new(&raster) == 0);
    zo_ft_gray_raster_reset(raster, pool.data(), poolSize);
    ZO_FT_Raster_Params params = {};
    params.source = outline;
    params.flags = ZO_FT_RASTER_FLAG_AA | ZO_FT_RASTER_FLAG_DIRECT | ZO_FT_RASTER_FLAG_CLIP;
    params.gray_spans = collect;
    params.user = &out;
    params.clip_box = out.clip;
    const int rc = zo_ft_gray_raster_render(raster, &params);
    zo_ft_gray_raster_done(raster);
    return rc;
}

void rasterBothWays(const ZO_FT_Outline *outline, const ZO_FT_BBox &clip)
{
    Spans big{clip, {}};
    const int rcBig = render(outline, 1 << 20, big);
    FUZZ_CHECK(rcBig == 0 || rcBig == 1 || rcBig == -1 || rcBig == -6);
    Spans small{clip, {}};
    const int rcSmall = render(outline, 8192, small);
    if (rcBig == 0 && rcSmall == 0)
        FUZZ_CHECK(sameSpans(big.all, small.all));
}

int coordinate(FuzzInput &in, int scale)
{
    const int v = int(int16_t(uint16_t(in.byte() | (in.byte() << 8))));
    return v * scale;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static bool silenced = (fuzzSilenceMessages(), true);
    (void)silenced;
    FuzzInput in(data, size);
    const int mode = in.byte();
    const int scale = 1 + (in.byte() & 63); // reach far beyond the clip box
    const ZO_FT_BBox clip = {-int(in.byte()), -int(in.byte()), 1 + in.byte() * 2, 1 + in.byte() * 2};

    if (mode & 1) {
        // A raw outline: points, tags and contour ends as given.
        const int nPoints = in.byte() % 96;
        const int nContours = 1 + in.byte() % 6;
        std::vector<ZO_FT_Vector> points(size_t(nPoints) + 1);
        std::vector<char> tags(size_t(nPoints) + 1);
        for (int i = 0; i < nPoints; ++i) {
            points[size_t(i)] = {coordinate(in, scale), coordinate(in, scale)};
            tags[size_t(i)] = char(in.byte());
        }
        std::vector<int> contours(static_cast<size_t>(nContours));
        for (int i = 0; i < nContours; ++i)
            contours[size_t(i)] = nPoints ? in.byte() % nPoints : 0;
        if (mode & 2)
            contours[size_t(nContours - 1)] = nPoints - 1; // passes the first check
        ZO_FT_Outline outline = {nContours, nPoints, points.data(), tags.data(), contours.data(),
                                 (mode & 4) ? ZO_FT_OUTLINE_EVEN_ODD_FILL : 0};
        rasterBothWays(&outline, clip);
        return 0;
    }

    // A path through the mapper, under an affine or projective transform.
    ZPainterPath path;
    path.setFillRule((mode & 4) ? Zo::WindingFill : Zo::OddEvenFill);
    const int elements = in.byte() % 64;
    for (int i = 0; i < elements && in.remaining(); ++i) {
        const int kind = in.byte() % 3;
        const double x = coordinate(in, scale) / 4.0, y = coordinate(in, scale) / 4.0;
        if (kind == 0) {
            path.moveTo(x, y);
        } else if (kind == 1) {
            path.lineTo(x, y);
        } else {
            const double x2 = coordinate(in, scale) / 4.0, y2 = coordinate(in, scale) / 4.0;
            const double x3 = coordinate(in, scale) / 4.0, y3 = coordinate(in, scale) / 4.0;
            path.cubicTo(x, y, x2, y2, x3, y3);
        }
    }
    if (path.isEmpty())
        return 0;
    ZTransform t(1 + (int8_t(in.byte()) / 64.0), int8_t(in.byte()) / 64.0,
                 (mode & 8) ? int8_t(in.byte()) / 8192.0 : 0, int8_t(in.byte()) / 64.0,
                 1 + (int8_t(in.byte()) / 64.0), (mode & 8) ? int8_t(in.byte()) / 8192.0 : 0,
                 int8_t(in.byte()), int8_t(in.byte()), 1);
    ZOutlineMapper mapper;
    mapper.setMatrix(t);
    mapper.setClipRect(ZRect(clip.xMin, clip.yMin, clip.xMax - clip.xMin, clip.yMax - clip.yMin));
    if (const ZO_FT_Outline *outline = mapper.convertPath(path)) {
        for (int i = 0; i < outline->n_points; ++i) {
            // Shapes beyond the limit were clipped to the clip rectangle first.
            FUZZ_CHECK(outline->points[i].x >= -32767 * 64 - 64 && outline->points[i].x <= 32767 * 64 + 64);
            FUZZ_CHECK(outline->points[i].y >= -32767 * 64 - 64 && outline->points[i].y <= 32767 * 64 + 64);
        }
        rasterBothWays(outline, clip);
    }
    return 0;
}
