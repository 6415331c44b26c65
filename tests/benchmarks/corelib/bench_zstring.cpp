// UTF-8 and Latin-1 conversion of strings against plain loops over the standard strings.

#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// Mostly ASCII with some two-, three- and four-byte sequences, like ordinary text.
std::string sampleUtf8(size_t bytes, int nonAsciiPercent)
{
    std::mt19937 rng(7);
    std::string s;
    while (s.size() < bytes) {
        const int r = int(rng() % 100);
        if (r >= nonAsciiPercent) {
            s += char('a' + rng() % 26);
        } else if (r % 3 == 0) {
            s += "\xc3\xa9";
        } else if (r % 3 == 1) {
            s += "\xe2\x82\xac";
        } else {
            s += "\xf0\x9f\x98\x80";
        }
    }
    return s;
}

// A straightforward decoder, the reference for "the same work".
std::u16string plainDecode(const std::string &in)
{
    std::u16string out;
    out.resize(in.size());
    size_t o = 0;
    const unsigned char *p = reinterpret_cast<const unsigned char *>(in.data());
    const unsigned char *e = p + in.size();
    while (p < e) {
        unsigned c = *p++;
        if (c < 0x80) {
            out[o++] = char16_t(c);
        } else if (c < 0xE0) {
            out[o++] = char16_t(((c & 0x1F) << 6) | (*p++ & 0x3F));
        } else if (c < 0xF0) {
            unsigned v = ((c & 0x0F) << 12) | ((p[0] & 0x3F) << 6) | (p[1] & 0x3F);
            p += 2;
            out[o++] = char16_t(v);
        } else {
            unsigned v = ((c & 0x07) << 18) | ((p[0] & 0x3F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F);
            p += 3;
            out[o++] = char16_t((v >> 10) + 0xD7C0);
            out[o++] = char16_t((v & 0x3FF) | 0xDC00);
        }
    }
    out.resize(o);
    return out;
}

std::string plainEncode(const std::u16string &in)
{
    std::string out;
    out.resize(in.size() * 3);
    size_t o = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        unsigned u = in[i];
        if (u < 0x80) {
            out[o++] = char(u);
        } else if (u < 0x800) {
            out[o++] = char(0xC0 | (u >> 6));
            out[o++] = char(0x80 | (u & 0x3F));
        } else if (u >= 0xD800 && u < 0xDC00 && i + 1 < in.size()) {
            unsigned c = 0x10000 + ((u - 0xD800) << 10) + (in[++i] - 0xDC00);
            out[o++] = char(0xF0 | (c >> 18));
            out[o++] = char(0x80 | ((c >> 12) & 0x3F));
            out[o++] = char(0x80 | ((c >> 6) & 0x3F));
            out[o++] = char(0x80 | (c & 0x3F));
        } else {
            out[o++] = char(0xE0 | (u >> 12));
            out[o++] = char(0x80 | ((u >> 6) & 0x3F));
            out[o++] = char(0x80 | (u & 0x3F));
        }
    }
    out.resize(o);
    return out;
}

void BM_FromUtf8_ZString(benchmark::State &state)
{
    const std::string text = sampleUtf8(size_t(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ZString::fromUtf8(text.data(), int(text.size())));
    state.SetBytesProcessed(zint64(state.iterations()) * zint64(text.size()));
}

void BM_FromUtf8_PlainLoop(benchmark::State &state)
{
    const std::string text = sampleUtf8(size_t(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        benchmark::DoNotOptimize(plainDecode(text));
    state.SetBytesProcessed(zint64(state.iterations()) * zint64(text.size()));
}

void BM_ToUtf8_ZString(benchmark::State &state)
{
    const ZString s = ZString::fromStdString(sampleUtf8(size_t(state.range(0)), int(state.range(1))));
    for (auto _ : state)
        benchmark::DoNotOptimize(s.toUtf8());
    state.SetItemsProcessed(zint64(state.iterations()) * s.size());
}

void BM_ToUtf8_PlainLoop(benchmark::State &state)
{
    const std::u16string s = plainDecode(sampleUtf8(size_t(state.range(0)), int(state.range(1))));
    for (auto _ : state)
        benchmark::DoNotOptimize(plainEncode(s));
    state.SetItemsProcessed(zint64(state.iterations()) * zint64(s.size()));
}

void BM_FromLatin1_ZString(benchmark::State &state)
{
    const std::string text(size_t(state.range(0)), 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(ZString::fromLatin1(text.data(), int(text.size())));
    state.SetBytesProcessed(zint64(state.iterations()) * zint64(text.size()));
}

void BM_FromLatin1_U16String(benchmark::State &state)
{
    const std::string text(size_t(state.range(0)), 'x');
    for (auto _ : state)
        benchmark::DoNotOptimize(std::u16string(text.begin(), text.end()));
    state.SetBytesProcessed(zint64(state.iterations()) * zint64(text.size()));
}

} // namespace

// Arguments: bytes, percent of non-ASCII characters.
BENCHMARK(BM_FromUtf8_ZString)->Args({64, 0})->Args({65536, 0})->Args({65536, 20});
BENCHMARK(BM_FromUtf8_PlainLoop)->Args({64, 0})->Args({65536, 0})->Args({65536, 20});
BENCHMARK(BM_ToUtf8_ZString)->Args({64, 0})->Args({65536, 0})->Args({65536, 20});
BENCHMARK(BM_ToUtf8_PlainLoop)->Args({64, 0})->Args({65536, 0})->Args({65536, 20});
BENCHMARK(BM_FromLatin1_ZString)->Arg(64)->Arg(65536);
BENCHMARK(BM_FromLatin1_U16String)->Arg(64)->Arg(65536);
