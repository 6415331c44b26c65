#ifndef ZDRAWHELPER_SPAN_P_H
#define ZDRAWHELPER_SPAN_P_H

// The generic source path: adjacent spans of a line are fetched as one run, in passes of at most
// buffer_size pixels, and each span is then composed with its own coverage.

#include "gui/painting/zdrawhelper_p.h"

#include <algorithm>

// Composes a source run into the destination; the handler of processSourceSpans.
struct SourceSpanBlender
{
    SourceSpanBlender(const ZSpanData *d, const ZBlendOperator &o) : data(d), op(o) {}

    // Reads the destination (unless the operator says it need not) and the source of a pass.
    void fetch(int x, int y, int length)
    {
        dest = op.destFetch
                   ? const_cast<unsigned int *>(
                         op.destFetch(destBuffer, data->rasterBuffer, x, y, length))
                   : destBuffer;
        src = op.srcFetch(srcBuffer, &op, data, y, x, length);
    }
    void process(int offset, int length, unsigned int coverage)
    {
        op.func(dest + offset, src + offset, length, coverage);
    }
    void store(int x, int y, int length)
    {
        if (op.destStore)
            op.destStore(data->rasterBuffer, x, y, dest, length);
    }

    const ZSpanData *data;
    ZBlendOperator op;
    unsigned int *dest = nullptr;
    const unsigned int *src = nullptr;
    unsigned int destBuffer[buffer_size];
    unsigned int srcBuffer[buffer_size];
};

// Handler: fetch(x, y, length) for each pass, process(offset, length, coverage) for each piece of
// a span inside it, store(x, y, length) after it.
template <typename Handler>
void processSourceSpans(int count, const ZO_FT_Span *spans, const ZSpanData *data,
                        Handler &handler)
{
    const int constAlpha = data->type == ZSpanData::Texture ? data->texture.const_alpha : 256;
    const ZO_FT_Span *const end = spans + count;
    unsigned int coverage = 0;
    while (spans < end) {
        int x = spans->x;
        const int y = spans->y;
        int right = x + spans->len;
        for (const ZO_FT_Span *s = spans + 1; s < end && s->y == y && s->x == right; ++s)
            right += s->len;
        int length = right - x;

        while (length > 0) {
            const int l = std::min(int(buffer_size), length);
            length -= l;
            const int passX = x;
            handler.fetch(passX, y, l);
            int offset = 0;
            int remaining = l;
            while (remaining > 0) {
                // A span straddling two passes keeps the coverage taken at its start.
                if (x == spans->x)
                    coverage = (unsigned(spans->coverage) * unsigned(constAlpha)) >> 8;
                const int spanEnd = spans->x + spans->len;
                const int pl = std::min(remaining, spanEnd - x);
                handler.process(offset, pl, coverage);
                x += pl;
                offset += pl;
                remaining -= pl;
                if (x == spanEnd)
                    ++spans;
            }
            handler.store(passX, y, l);
        }
    }
}

#endif
