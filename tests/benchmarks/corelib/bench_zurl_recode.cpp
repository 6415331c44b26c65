// The URL percent recoder on long paths against the byte-array route (percent-decode the
// Latin-1 bytes, then UTF-8) and a plain decoding loop; encoding against toPercentEncoding.
#include "corelib/io/zurl.h"
#include "corelib/io/zurlrecode_p.h"

#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"

#include <benchmark/benchmark.h>

#include <random>
#include <string>

namespace {

// A path of words with encoded spaces, encoded UTF-8 letters and encoded delimiters, about
// one escape in four characters.
ZString encodedPath(int size)
{
    static const char *const pieces[] = {"docs", "%20", "caf%C3%A9", "report", "%2F", "2024",
                                         "%E4%B8%AD%E6%96%87", "notes", "%F0%9F%98%80", "a-b_c.txt"};
    std::mt19937 rng(11);
    std::string s;
    while (int(s.size()) < size) {
        s += '/';
        for (int k = 1 + int(rng() % 3); k > 0; --k)
            s += pieces[rng() % (sizeof pieces / sizeof *pieces)];
    }
    return ZString::fromLatin1(s.data(), int(s.size()));
}

const ZString &input(int size)
{
    static const ZString small = encodedPath(4 * 1024);
    static const ZString large = encodedPath(64 * 1024);
    static const ZString huge = encodedPath(1024 * 1024);
    return size <= 4 * 1024 ? small : size <= 64 * 1024 ? large : huge;
}

// Time per input character, which should not climb with the length of the input.
void reportNsPerByte(benchmark::State &state, zint64 bytes)
{
    state.counters["ns_per_byte"] = benchmark::Counter(double(state.iterations()) * double(bytes),
                                                       benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void BM_Decode_Recoder(benchmark::State &state)
{
    const ZString &text = input(int(state.range(0)));
    for (auto _ : state) {
        ZString out;
        benchmark::DoNotOptimize(zo_percentRecode(out, text.constBegin(), text.constEnd(), 0, nullptr));
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    reportNsPerByte(state, text.size());
}

void BM_Decode_PlainDecoder(benchmark::State &state)
{
    const ZString &text = input(int(state.range(0)));
    for (auto _ : state) {
        ZString out;
        benchmark::DoNotOptimize(
            zo_percentRecode(out, text.constBegin(), text.constEnd(), ZUrl::FullyDecoded, nullptr));
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    reportNsPerByte(state, text.size());
}

void BM_Decode_ByteArrayThenUtf8(benchmark::State &state)
{
    const ZString &text = input(int(state.range(0)));
    for (auto _ : state) {
        const ZString out = ZString::fromUtf8(ZByteArray::fromPercentEncoding(text.toLatin1()));
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    reportNsPerByte(state, text.size());
}

int hexValue(ushort c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c |= 0x20;
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

// Decodes every escape into bytes, then UTF-8 to UTF-16; no validation beyond the codec's.
void BM_Decode_PlainLoop(benchmark::State &state)
{
    const ZString &text = input(int(state.range(0)));
    for (auto _ : state) {
        std::string bytes;
        bytes.reserve(size_t(text.size()));
        const ZChar *p = text.constBegin();
        const ZChar *end = text.constEnd();
        while (p != end) {
            int hi, lo;
            if (p->unicode() == '%' && end - p >= 3 && (hi = hexValue(p[1].unicode())) >= 0
                    && (lo = hexValue(p[2].unicode())) >= 0) {
                bytes += char(hi << 4 | lo);
                p += 3;
            } else {
                bytes += char(p->unicode());
                ++p;
            }
        }
        const ZString out = ZString::fromUtf8(bytes.data(), int(bytes.size()));
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    reportNsPerByte(state, text.size());
}

// Already in its stored form: scanned without writing.
void BM_NoChange_Recoder(benchmark::State &state)
{
    const ZString &text = input(int(state.range(0)));
    for (auto _ : state) {
        ZString out;
        benchmark::DoNotOptimize(zo_percentRecode(out, text.constBegin(), text.constEnd(),
                                                  ZUrl::SpacesAsPercent | ZUrl::UnicodeAsPercent, nullptr));
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    reportNsPerByte(state, text.size());
}

ZString plainDecoded(const ZString &text)
{
    return ZString::fromUtf8(ZByteArray::fromPercentEncoding(text.toLatin1()));
}

const ZString &decodedInput(int size)
{
    static const ZString small = plainDecoded(input(4 * 1024));
    static const ZString large = plainDecoded(input(64 * 1024));
    static const ZString huge = plainDecoded(input(1024 * 1024));
    return size <= 4 * 1024 ? small : size <= 64 * 1024 ? large : huge;
}

// 4 KiB pieces of a 1 MiB text, recoded in turn from the first state.range(0) of them: one
// piece repeated lets the branch predictor learn its escapes, sixteen (128 KiB of input)
// still sit in the core's cache, 256 spread over the whole text as the 1 MiB run does.
void recodePieces(benchmark::State &state, const ZString &text, int options)
{
    const int pieces = int(state.range(0));
    const int size = 4 * 1024;
    int next = 0;
    for (auto _ : state) {
        const ZChar *begin = text.constBegin() + zsizetype(next) * size;
        next = next + 1 == pieces ? 0 : next + 1;
        // A cut escape would make the recoder repair and rewrite the whole piece.
        const ZChar *end = begin + size;
        while (end[-1] == u'%' || end[-2] == u'%')
            --end;
        ZString out;
        benchmark::DoNotOptimize(zo_percentRecode(out, begin, end, options, nullptr));
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * size);
    reportNsPerByte(state, size);
}

void BM_Decode_RecoderPieces(benchmark::State &state)
{
    recodePieces(state, input(1024 * 1024), 0);
}

void BM_NoChange_RecoderPieces(benchmark::State &state)
{
    recodePieces(state, input(1024 * 1024), ZUrl::SpacesAsPercent | ZUrl::UnicodeAsPercent);
}

void BM_Encode_RecoderPieces(benchmark::State &state)
{
    recodePieces(state, decodedInput(1024 * 1024), ZUrl::SpacesAsPercent | ZUrl::UnicodeAsPercent);
}

void BM_Encode_Recoder(benchmark::State &state)
{
    const ZString &text = decodedInput(int(state.range(0)));
    for (auto _ : state) {
        ZString out;
        benchmark::DoNotOptimize(zo_percentRecode(out, text.constBegin(), text.constEnd(),
                                                  ZUrl::SpacesAsPercent | ZUrl::UnicodeAsPercent, nullptr));
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    reportNsPerByte(state, text.size());
}

void BM_Encode_Utf8ThenByteArray(benchmark::State &state)
{
    const ZString &text = decodedInput(int(state.range(0)));
    const ZByteArray keep("/");
    for (auto _ : state) {
        const ZString out = ZString::fromLatin1(text.toUtf8().toPercentEncoding(keep));
        benchmark::DoNotOptimize(out.constData());
    }
    state.SetBytesProcessed(state.iterations() * text.size());
    reportNsPerByte(state, text.size());
}

} // namespace

BENCHMARK(BM_Decode_Recoder)->Arg(4 * 1024)->Arg(64 * 1024)->Arg(1024 * 1024);
BENCHMARK(BM_Decode_PlainDecoder)->Arg(4 * 1024)->Arg(64 * 1024)->Arg(1024 * 1024);
BENCHMARK(BM_Decode_ByteArrayThenUtf8)->Arg(4 * 1024)->Arg(64 * 1024)->Arg(1024 * 1024);
BENCHMARK(BM_Decode_PlainLoop)->Arg(4 * 1024)->Arg(64 * 1024)->Arg(1024 * 1024);
BENCHMARK(BM_NoChange_Recoder)->Arg(4 * 1024)->Arg(64 * 1024)->Arg(1024 * 1024);
BENCHMARK(BM_Encode_Recoder)->Arg(4 * 1024)->Arg(64 * 1024)->Arg(1024 * 1024);
BENCHMARK(BM_Encode_Utf8ThenByteArray)->Arg(4 * 1024)->Arg(64 * 1024)->Arg(1024 * 1024);
BENCHMARK(BM_NoChange_RecoderPieces)->Arg(1)->Arg(16)->Arg(256);
BENCHMARK(BM_Decode_RecoderPieces)->Arg(1)->Arg(16)->Arg(256);
BENCHMARK(BM_Encode_RecoderPieces)->Arg(1)->Arg(16)->Arg(256);
