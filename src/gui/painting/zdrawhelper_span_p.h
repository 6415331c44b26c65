#ifndef ZDRAWHELPER_SPAN_P_H
#define ZDRAWHELPER_SPAN_P_H

// The generic source path: adjacent spans of a line are fetched as one run, in passes of at most
// buffer_size pixels, and each span is then composed with its own coverage.

#include "gui/painting/zdrawhelper_p.h"

#include <algorithm>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

// Source-over runs, four pixels a step where SSE2 is there. Each gives the same bits as the word
// formula s + byteMul(d, 255 - alpha(s)), whatever the input (carries between channels too).
Z_GUI_EXPORT void zo_sourceOverRun(unsigned int *dest, const unsigned int *src, int length);
// The source scaled first by byteMul(s, ca).
Z_GUI_EXPORT void zo_sourceOverRunConstAlpha(unsigned int *dest, const unsigned int *src,
                                             int length, unsigned int ca);
// One colour c over a run: c + byteMul(d, 255 - alpha(c)).
Z_GUI_EXPORT void zo_solidSourceOverRun(unsigned int *dest, int length, unsigned int c);

#if defined(__SSE2__)
// byteMul on 16-bit lanes: each lane x * a with the same div-255 rounding; lanes stay below
// 65408, so nothing wraps.
inline __m128i zo_byteMul16(__m128i x16, __m128i a16)
{
    __m128i t = _mm_mullo_epi16(x16, a16);
    t = _mm_add_epi16(t, _mm_srli_epi16(t, 8));
    t = _mm_add_epi16(t, _mm_set1_epi16(0x80));
    return _mm_srli_epi16(t, 8);
}

// Four pixels of d times their own factor in 16-bit lanes (a in the low byte of each lane).
inline __m128i zo_byteMul4(__m128i d, __m128i aLo, __m128i aHi)
{
    const __m128i zero = _mm_setzero_si128();
    return _mm_packus_epi16(zo_byteMul16(_mm_unpacklo_epi8(d, zero), aLo),
                            zo_byteMul16(_mm_unpackhi_epi8(d, zero), aHi));
}

// s + byteMul(d, 255 - alpha(s)) on four pixels.
inline __m128i zo_sourceOver4(__m128i s, __m128i d)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i ff = _mm_set1_epi16(0xff);
    const __m128i sLo = _mm_unpacklo_epi8(s, zero);
    const __m128i sHi = _mm_unpackhi_epi8(s, zero);
    const __m128i iaLo = _mm_xor_si128(
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(sLo, 0xff), 0xff), ff);
    const __m128i iaHi = _mm_xor_si128(
        _mm_shufflehi_epi16(_mm_shufflelo_epi16(sHi, 0xff), 0xff), ff);
    return _mm_add_epi32(s, zo_byteMul4(d, iaLo, iaHi));
}
#endif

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
