// Gradient span functions of the 32-bit and 16-bit targets. A vertical linear gradient has one
// colour per line, so its spans are filled as solid colours without fetching a source run.
#include "gui/painting/zdrawhelper_fetch_p.h"

#include "gui/image/zimage.h"
#include "gui/painting/zbrush.h"
#include "gui/painting/zpainter.h"

#include <cstdint>

typedef unsigned int uint;

namespace {

// The per-line table position of a vertical gradient: yinc * y + off, 8 fractional bits.
struct VerticalGradient
{
    std::int64_t yinc;
    std::int64_t off;
};

bool verticalGradient(const ZSpanData *data, VerticalGradient *v)
{
    if (data->txop >= 3 || data->type != ZSpanData::LinearGradient
        || data->gradient.linear.end.x != data->gradient.linear.origin.x)
        return false;
    ZLinearGradientSetup setup;
    linearGradientSetup(&setup, data);
    const double yinc = setup.dy * data->m22 * 1023 * 256;
    const double off = ((data->m22 * 0.5 + data->dy) * setup.dy + setup.off) * 1023 * 256;
    // A step or offset beyond int has no fixed-point form; the general path takes doubles there.
    // The product with y is taken in 64 bits: tall targets would overflow int.
    if (!(yinc > -2147483648.0 && yinc < 2147483648.0 && off > -2147483648.0
          && off < 2147483648.0))
        return false;
    v->yinc = int(yinc);
    v->off = int(off);
    return true;
}

// The colour of line y, as gradientPixelFixed would give it for the exact position: positions
// beyond int are first brought to an equivalent one (2048 table units repeat every spread).
uint lineColor(const ZSpanData *data, const VerticalGradient &v, int y)
{
    const std::int64_t f = v.yinc * y + v.off;
    if (f >= -(std::int64_t(1) << 30) && f < (std::int64_t(1) << 30))
        return gradientPixelFixed(&data->gradient, int(f));
    std::int64_t pos = (f + 128) >> 8;
    if (data->gradient.spread == ZGradient::RepeatSpread
        || data->gradient.spread == ZGradient::ReflectSpread) {
        pos %= 2048;
        if (pos < 0)
            pos += 2048;
    } else {
        pos = pos < 0 ? -1 : GRADIENT_STOPTABLE_SIZE;
    }
    return gradientPixelFixed(&data->gradient, int(pos) * 256);
}

// One span of a solid colour on a 5-6-5 target, as the solid-colour span function fills it.
void fillSpanRgb565(ZRasterBuffer *rb, const ZO_FT_Span &span, uint color)
{
    int mode = rb->compositionMode;
    if (mode == ZPainter::CompositionMode_SourceOver && (color >> 24) == 255)
        mode = ZPainter::CompositionMode_Source;
    unsigned short *target = reinterpret_cast<unsigned short *>(rb->scanLine(span.y)) + span.x;
    const uint coverage = span.coverage;

    if (mode == ZPainter::CompositionMode_Source) {
        const unsigned short c16 = rgb32ToRgb565(color);
        if (coverage == 255) {
            zo_fill16(target, c16, span.len);
            return;
        }
        const unsigned short cc = byteMulRgb565(c16, coverage);
        const uint ic = 255 - coverage;
        for (int j = 0; j < span.len; ++j)
            target[j] = static_cast<unsigned short>(cc + byteMulRgb565(target[j], ic));
        return;
    }

    if (mode == ZPainter::CompositionMode_SourceOver) {
        sourceOverRgb565(target, span.len, byteMul(color, coverage));
        return;
    }

    // Any other mode composes through the format's reader and writer.
    const ZCompSolidFunc func = zo_activeCompSolidFuncs[mode];
    const ZDestFetchFunc fetch = zo_destFetchers[rb->format];
    const ZDestStoreFunc store = zo_destStorers[rb->format];
    uint buffer[buffer_size];
    int x = span.x;
    int length = span.len;
    while (length > 0) {
        const int l = std::min(int(buffer_size), length);
        uint *dest = const_cast<uint *>(fetch(buffer, rb, x, span.y, l));
        func(dest, l, color, coverage);
        if (store)
            store(rb, x, span.y, dest, l);
        x += l;
        length -= l;
    }
}

} // namespace

void gradientSpanArgb32(int count, const ZO_FT_Span *spans, void *userData)
{
    const ZSpanData *data = static_cast<const ZSpanData *>(userData);
    ZRasterBuffer *rb = data->rasterBuffer;
    VerticalGradient v;
    // Table colours are premultiplied: a non-premultiplied target needs the general path's
    // conversion on store.
    if (rb->format == ZImage::Format_ARGB32 || !verticalGradient(data, &v)) {
        blendSourceGeneric(count, spans, userData);
        return;
    }
    const ZCompSolidFunc func = zo_activeCompSolidFuncs[rb->compositionMode];
    for (int i = 0; i < count; ++i) {
        const ZO_FT_Span &s = spans[i];
        uint *target = reinterpret_cast<uint *>(rb->scanLine(s.y)) + s.x;
        func(target, s.len, lineColor(data, v, s.y), s.coverage);
    }
}

void gradientSpanRgb565(int count, const ZO_FT_Span *spans, void *userData)
{
    const ZSpanData *data = static_cast<const ZSpanData *>(userData);
    VerticalGradient v;
    if (!verticalGradient(data, &v)) {
        blendSourceGeneric(count, spans, userData);
        return;
    }
    for (int i = 0; i < count; ++i)
        fillSpanRgb565(data->rasterBuffer, spans[i], lineColor(data, v, spans[i].y));
}
