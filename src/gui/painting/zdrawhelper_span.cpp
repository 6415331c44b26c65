// Span functions of the solid colour and the generic source path, the blend set-up, the
// per-format draw-helper table and the binding of a raster buffer to an image.
#include "gui/painting/zdrawhelper_span_p.h"

#include "corelib/global/zprocessordetection.h"
#include "gui/image/zimage.h"
#include "gui/painting/zpainter.h"

#include <cstdint>
#include <cstring>

typedef unsigned int uint;

ZBlendOperator prepareBlendOperator(const ZSpanData *data, const ZO_FT_Span *spans, int count)
{
    ZBlendOperator op;
    std::memset(static_cast<void *>(&op), 0, sizeof(op));
    bool opaque = false;
    switch (data->type) {
    case ZSpanData::Solid:
        opaque = (data->solidColor >> 24) == 255;
        break;
    case ZSpanData::LinearGradient:
        linearGradientSetup(&op.linear, data);
        op.srcFetch = fetchLinearGradient;
        opaque = !data->gradient.alphaColor;
        break;
    case ZSpanData::RadialGradient:
        radialGradientSetup(&op.radial, data);
        op.srcFetch = zo_radialGradientFetch;
        opaque = !data->gradient.alphaColor;
        break;
    case ZSpanData::ConicalGradient:
        op.srcFetch = fetchConicalGradient;
        opaque = !data->gradient.alphaColor;
        break;
    case ZSpanData::Texture:
        op.srcFetch = zo_sourceFetchers[textureBlendType(data)][data->texture.format];
        opaque = !data->texture.hasAlpha;
        break;
    default:
        break;
    }

    const ZRasterBuffer *rb = data->rasterBuffer;
    op.mode = rb->compositionMode;
    if (op.mode == ZPainter::CompositionMode_SourceOver && opaque)
        op.mode = ZPainter::CompositionMode_Source;

    op.destFetch = zo_destFetchers[rb->format];
    // The two 32-bit formats are read in place at no cost; the others skip the read when every
    // pixel of the batch is overwritten.
    if (op.mode == ZPainter::CompositionMode_Source && rb->format != ZImage::Format_RGB32
        && rb->format != ZImage::Format_ARGB32_Premultiplied
        && (data->type != ZSpanData::Texture || data->texture.const_alpha == 256)) {
        bool full = true;
        for (int i = 0; i < count && full; ++i)
            full = spans[i].coverage == 255;
        if (full)
            op.destFetch = nullptr;
    }
    op.destStore = zo_destStorers[rb->format];
    op.solidFunc = zo_activeCompSolidFuncs[op.mode];
    op.func = zo_activeCompFuncs[op.mode];
    return op;
}

void blendSolidGeneric(int count, const ZO_FT_Span *spans, void *userData)
{
    const ZSpanData *data = static_cast<const ZSpanData *>(userData);
    const ZBlendOperator op = prepareBlendOperator(data, spans, count);
    ZRasterBuffer *rb = data->rasterBuffer;
    uint buffer[buffer_size];
    for (int i = 0; i < count; ++i) {
        int x = spans[i].x;
        int length = spans[i].len;
        const int y = spans[i].y;
        while (length > 0) {
            const int l = std::min(int(buffer_size), length);
            uint *dest = op.destFetch
                             ? const_cast<uint *>(op.destFetch(buffer, rb, x, y, l))
                             : buffer;
            op.solidFunc(dest, l, data->solidColor, spans[i].coverage);
            if (op.destStore)
                op.destStore(rb, x, y, dest, l);
            x += l;
            length -= l;
        }
    }
}

void blendSolidArgb32(int count, const ZO_FT_Span *spans, void *userData)
{
    const ZSpanData *data = static_cast<const ZSpanData *>(userData);
    const ZBlendOperator op = prepareBlendOperator(data, spans, count);
    ZRasterBuffer *rb = data->rasterBuffer;
    const uint color = data->solidColor;
    if (op.mode == ZPainter::CompositionMode_Source) {
        for (int i = 0; i < count; ++i) {
            uint *target = reinterpret_cast<uint *>(rb->scanLine(spans[i].y)) + spans[i].x;
            const uint coverage = spans[i].coverage;
            if (coverage == 255) {
                zo_fill32(target, color, spans[i].len);
                continue;
            }
            const uint c = byteMul(color, coverage);
            const uint ic = 255 - coverage;
            for (int j = 0; j < spans[i].len; ++j)
                target[j] = c + byteMul(target[j], ic);
        }
        return;
    }
    for (int i = 0; i < count; ++i) {
        uint *target = reinterpret_cast<uint *>(rb->scanLine(spans[i].y)) + spans[i].x;
        op.solidFunc(target, spans[i].len, color, spans[i].coverage);
    }
}

void blendSolidRgb565(int count, const ZO_FT_Span *spans, void *userData)
{
    const ZSpanData *data = static_cast<const ZSpanData *>(userData);
    ZRasterBuffer *rb = data->rasterBuffer;
    const uint color = data->solidColor;
    int mode = rb->compositionMode;
    if (mode == ZPainter::CompositionMode_SourceOver && (color >> 24) == 255)
        mode = ZPainter::CompositionMode_Source;

    if (mode == ZPainter::CompositionMode_Source) {
        const unsigned short c16 = rgb32ToRgb565(color);
        for (int i = 0; i < count; ++i) {
            unsigned short *target =
                reinterpret_cast<unsigned short *>(rb->scanLine(spans[i].y)) + spans[i].x;
            const uint coverage = spans[i].coverage;
            if (coverage == 255) {
                zo_fill16(target, c16, spans[i].len);
                continue;
            }
            const unsigned short cc = byteMulRgb565(c16, coverage);
            const uint ic = 255 - coverage;
            for (int j = 0; j < spans[i].len; ++j)
                target[j] = static_cast<unsigned short>(cc + byteMulRgb565(target[j], ic));
        }
        return;
    }

    if (mode != ZPainter::CompositionMode_SourceOver) {
        blendSolidGeneric(count, spans, userData);
        return;
    }

    for (int i = 0; i < count; ++i) {
        unsigned short *target =
            reinterpret_cast<unsigned short *>(rb->scanLine(spans[i].y)) + spans[i].x;
        sourceOverRgb565(target, spans[i].len, byteMul(color, spans[i].coverage));
    }
}

void blendSourceGeneric(int count, const ZO_FT_Span *spans, void *userData)
{
    const ZSpanData *data = static_cast<const ZSpanData *>(userData);
    SourceSpanBlender blender(data, prepareBlendOperator(data, spans, count));
    processSourceSpans(count, spans, data, blender);
}

void zo_initDrawHelpers()
{
    if (zo_cpu_features.load(std::memory_order_relaxed) == 0) {
        zDetectCpuFeatures();
        Z_ASSERT(zo_cpu_features.load(std::memory_order_relaxed) != 0);
    }
    // Only the portable composition functions exist; the active tables keep pointing at them.
}

#define ZO_GENERIC_ENTRY { blendSolidGeneric, blendSourceGeneric, nullptr, nullptr, nullptr, nullptr }

const ZDrawHelperEntry zo_drawHelpers[ZPixelFormatCount] = {
    { nullptr, nullptr, nullptr, nullptr, nullptr, nullptr }, // Invalid
    ZO_GENERIC_ENTRY,                                         // Mono
    ZO_GENERIC_ENTRY,                                         // MonoLSB
    ZO_GENERIC_ENTRY,                                         // Indexed8
    { blendSolidArgb32, gradientSpanArgb32, bitmapBlit32, alphaMapBlitArgb32, alphaRgbBlitArgb32,
      fillRect32 }, // RGB32
    { blendSolidGeneric, gradientSpanArgb32, bitmapBlit32, alphaMapBlitArgb32, alphaRgbBlitArgb32,
      fillRectArgb32 }, // ARGB32
    { blendSolidArgb32, gradientSpanArgb32, bitmapBlit32, alphaMapBlitArgb32, alphaRgbBlitArgb32,
      fillRect32 }, // ARGB32 premultiplied
    { blendSolidRgb565, gradientSpanRgb565, bitmapBlitRgb565, alphaMapBlitRgb565, nullptr,
      fillRectRgb565 }, // RGB565
    ZO_GENERIC_ENTRY, // ARGB8565 premultiplied
    ZO_GENERIC_ENTRY, // RGB666
    ZO_GENERIC_ENTRY, // ARGB6666 premultiplied
    ZO_GENERIC_ENTRY, // RGB555
    ZO_GENERIC_ENTRY, // ARGB8555 premultiplied
    ZO_GENERIC_ENTRY, // RGB888
    ZO_GENERIC_ENTRY, // RGB444
    ZO_GENERIC_ENTRY, // ARGB4444 premultiplied
    { blendSolidGeneric, blendSourceGeneric, bitmapBlitRgba8888, alphaMapBlitRgba8888, nullptr,
      fillRectRgba8888Pm }, // RGBX8888
    { blendSolidGeneric, blendSourceGeneric, bitmapBlitRgba8888, alphaMapBlitRgba8888, nullptr,
      fillRectRgba8888 }, // RGBA8888
    { blendSolidGeneric, blendSourceGeneric, bitmapBlitRgba8888, alphaMapBlitRgba8888, nullptr,
      fillRectRgba8888Pm }, // RGBA8888 premultiplied
};

#undef ZO_GENERIC_ENTRY

// Exported here: the record itself is declared without the export macro.
Z_GUI_EXPORT void ZRasterBuffer::prepare(ZImage *image)
{
    format = image->format();
    drawHelper = &zo_drawHelpers[format];
    width = image->width();
    height = image->height();
    bytesPerLine = image->bytesPerLine();
    buffer = image->bits();
    monoDestinationWithClut = false;
    destColor0 = 0;
    destColor1 = 0;
    if (image->depth() == 1 && image->colorCount() == 2) {
        const ZVector<ZRgb> table = image->colorTable();
        monoDestinationWithClut = true;
        destColor0 = zPremultiply(table.at(0));
        destColor1 = zPremultiply(table.at(1));
    }
}
