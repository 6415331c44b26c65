// Text codecs against glibc iconv(3): decoding 1 MiB of typical text to UTF-16 and
// encoding it back, for UTF-8, ISO-8859-1, Shift_JIS and GB18030.
//
// 1. The input of each encoding is generated once as UTF-16 from a weighted pool of
//    words and separators typical of that encoding, then encoded by iconv until the
//    byte form reaches 1 MiB.
// 2. Before timing, each case converts once and compares with iconv's own result, and
//    skips with an error when they differ: a faster wrong answer would mean nothing.
// 3. Both sides allocate a fresh output buffer per conversion, as a caller wanting a
//    new string would. Bytes processed are bytes of the encoded form in both
//    directions, so decode and encode of one encoding read on the same scale; items
//    processed are UTF-16 code units.
#include "corelib/codecs/ztextcodec.h"

#include <benchmark/benchmark.h>

#include <cerrno>
#include <cstring>
#include <iconv.h>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

const size_t InputBytes = 1024 * 1024;

struct Token
{
    int weight;
    const char16_t *text;
};

struct EncodingCase
{
    const char *name;       // our codec
    const char *iconvName;
    std::vector<Token> words;
    std::vector<Token> separators;
};

// Weights give the mix of each text; ASCII backslash and tilde are left out of the
// Shift_JIS text because iconv reads those bytes as yen sign and overline there.
const std::vector<EncodingCase> &encodingCases()
{
    static const std::vector<EncodingCase> cases = {
        { "UTF-8", "UTF-8",
          { { 30, u"the" }, { 12, u"of" }, { 10, u"and" }, { 8, u"text" }, { 8, u"which" },
            { 6, u"converted" }, { 6, u"between" }, { 5, u"characters" }, { 5, u"Unicode" },
            { 5, u"encoding" }, { 4, u"written" }, { 4, u"language" }, { 3, u"2014" },
            { 3, u"café" }, { 2, u"naïve" }, { 2, u"Übergröße" }, { 2, u"señor" },
            { 2, u"façade" }, { 1, u"Ångström" }, { 1, u"déjà" },
            { 3, u"привет" }, { 2, u"Москва" }, { 2, u"программа" }, { 1, u"язык" },
            { 2, u"日本語" }, { 2, u"中文" }, { 1, u"東京" }, { 1, u"北京大学" },
            { 1, u"😀" } },
          { { 80, u" " }, { 8, u", " }, { 6, u". " }, { 2, u".\n" }, { 2, u" (" }, { 2, u") " } } },
        { "ISO-8859-1", "ISO-8859-1",
          { { 20, u"le" }, { 12, u"la" }, { 10, u"der" }, { 10, u"el" }, { 8, u"et" },
            { 6, u"château" }, { 6, u"était" }, { 5, u"très" }, { 4, u"élégant" }, { 4, u"garçon" },
            { 4, u"Straße" }, { 4, u"Größe" }, { 4, u"über" }, { 3, u"für" }, { 3, u"Öl" },
            { 4, u"mañana" }, { 3, u"niño" }, { 3, u"año" }, { 3, u"está" }, { 2, u"¿Qué" },
            { 6, u"maison" }, { 6, u"Haus" }, { 6, u"casa" }, { 2, u"où" }, { 2, u"à" },
            { 1, u"«citation»" }, { 1, u"©" }, { 1, u"1998" } },
          { { 80, u" " }, { 8, u", " }, { 6, u". " }, { 3, u".\n" }, { 1, u"; " } } },
        { "Shift_JIS", "SHIFT_JIS",
          { { 12, u"の" }, { 10, u"は" }, { 8, u"を" }, { 8, u"に" }, { 6, u"私" },
            { 5, u"東京" }, { 5, u"日本語" }, { 4, u"文章" }, { 4, u"書きます" },
            { 4, u"住んでいます" }, { 4, u"今日" }, { 3, u"天気" }, { 3, u"とても" },
            { 3, u"良いです" }, { 4, u"コンピュータ" }, { 3, u"プログラム" }, { 3, u"データ" },
            { 2, u"「会議」" }, { 2, u"ｶﾀｶﾅ" }, { 2, u"１２３" }, { 2, u"Windows" },
            { 2, u"API" }, { 2, u"2014年" }, { 1, u"OK" } },
          { { 70, u"" }, { 12, u"、" }, { 8, u"。" }, { 4, u"。\n" }, { 4, u" " }, { 2, u"　" } } },
        { "GB18030", "GB18030",
          { { 12, u"的" }, { 8, u"是" }, { 8, u"在" }, { 6, u"我们" }, { 6, u"中国" },
            { 5, u"北京" }, { 5, u"发展" }, { 5, u"经济" }, { 4, u"社会" }, { 4, u"人民" },
            { 4, u"今天" }, { 3, u"天气" }, { 3, u"很好" }, { 3, u"计算机" }, { 3, u"程序" },
            { 2, u"《红楼梦》" }, { 2, u"“你好”" }, { 2, u"Linux" }, { 2, u"2014年" },
            { 1, u"CPU" }, { 1, u"Käse" }, { 1, u"𠮷" } },
          { { 70, u"" }, { 14, u"，" }, { 8, u"。" }, { 4, u"。\n" }, { 2, u"、" }, { 2, u" " } } },
    };
    return cases;
}

const char *const Utf16 = "UTF-16LE";

// Converts in one call; false when iconv rejects the input or the output does not fit.
bool iconvConvert(const char *to, const char *from, const char *in, size_t length,
                  std::string *out)
{
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1))
        return false;
    out->assign(4 * length + 16, '\0');
    char *inPtr = const_cast<char *>(in);
    char *outPtr = &(*out)[0];
    size_t inLeft = length, outLeft = out->size();
    const size_t r = iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft);
    iconv_close(cd);
    if (r == size_t(-1) || inLeft != 0)
        return false;
    out->resize(out->size() - outLeft);
    return true;
}

size_t pick(const std::vector<Token> &tokens, std::mt19937 &rng)
{
    int total = 0;
    for (const Token &t : tokens)
        total += t.weight;
    int r = int(rng() % uint(total));
    for (size_t i = 0; i < tokens.size(); ++i) {
        if (r < tokens[i].weight)
            return i;
        r -= tokens[i].weight;
    }
    return tokens.size() - 1;
}

// Encoded length of every token, or an empty list when iconv rejects one.
std::vector<size_t> encodedLengths(const EncodingCase &c, const std::vector<Token> &tokens)
{
    std::vector<size_t> lengths;
    for (const Token &t : tokens) {
        const std::u16string s(t.text);
        std::string bytes;
        if (!iconvConvert(c.iconvName, Utf16, reinterpret_cast<const char *>(s.data()),
                          2 * s.size(), &bytes))
            return {};
        lengths.push_back(bytes.size());
    }
    return lengths;
}

struct Corpus
{
    std::string error;
    std::u16string text;    // as generated
    std::string encoded;    // iconv: text -> encoding, about InputBytes long
    std::string decoded;    // iconv: encoded -> UTF-16LE
    size_t encodeCapacity = 0;
    size_t decodeCapacity = 0;
};

Corpus makeCorpus(const EncodingCase &c)
{
    Corpus corpus;
    const std::vector<size_t> wordLengths = encodedLengths(c, c.words);
    const std::vector<size_t> separatorLengths = encodedLengths(c, c.separators);
    if (wordLengths.empty() || separatorLengths.empty()) {
        corpus.error = std::string("iconv cannot encode a word of the ") + c.name + " text";
        return corpus;
    }
    std::mt19937 rng(20140613);
    size_t bytes = 0;
    while (bytes < InputBytes) {
        const size_t w = pick(c.words, rng);
        const size_t sep = pick(c.separators, rng);
        corpus.text += c.words[w].text;
        corpus.text += c.separators[sep].text;
        bytes += wordLengths[w] + separatorLengths[sep];
    }
    const char *utf16 = reinterpret_cast<const char *>(corpus.text.data());
    if (!iconvConvert(c.iconvName, Utf16, utf16, 2 * corpus.text.size(), &corpus.encoded)
        || !iconvConvert(Utf16, c.iconvName, corpus.encoded.data(), corpus.encoded.size(),
                         &corpus.decoded)) {
        corpus.error = std::string("iconv cannot convert the ") + c.name + " text";
    }
    // Worst cases: one UTF-16 unit per input byte; four bytes per unit (GB18030).
    corpus.decodeCapacity = 2 * corpus.encoded.size() + 16;
    corpus.encodeCapacity = 4 * corpus.text.size() + 16;
    return corpus;
}

const Corpus &corpusFor(size_t index)
{
    static std::vector<std::unique_ptr<Corpus>> corpora(encodingCases().size());
    if (!corpora[index])
        corpora[index].reset(new Corpus(makeCorpus(encodingCases()[index])));
    return *corpora[index];
}

void setCounters(benchmark::State &state, const Corpus &corpus)
{
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(corpus.encoded.size()));
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(corpus.text.size()));
}

ZTextCodec *codecOrSkip(benchmark::State &state, const EncodingCase &c, const Corpus &corpus)
{
    if (!corpus.error.empty()) {
        state.SkipWithError(corpus.error.c_str());
        return nullptr;
    }
    ZTextCodec *codec = ZTextCodec::codecForName(c.name);
    if (!codec)
        state.SkipWithError("codec not found");
    return codec;
}

void decodeZo(benchmark::State &state, size_t index)
{
    const EncodingCase &c = encodingCases()[index];
    const Corpus &corpus = corpusFor(index);
    ZTextCodec *codec = codecOrSkip(state, c, corpus);
    if (!codec)
        return;
    const char *in = corpus.encoded.data();
    const int length = int(corpus.encoded.size());
    {
        const ZString check = codec->toUnicode(in, length);
        if (size_t(check.size()) * 2 != corpus.decoded.size()
            || std::memcmp(check.utf16(), corpus.decoded.data(), corpus.decoded.size()) != 0) {
            state.SkipWithError("decoded text differs from iconv's");
            return;
        }
    }
    for (auto _ : state) {
        ZString s = codec->toUnicode(in, length);
        benchmark::DoNotOptimize(s.constData());
    }
    setCounters(state, corpus);
}

void encodeZo(benchmark::State &state, size_t index)
{
    const EncodingCase &c = encodingCases()[index];
    const Corpus &corpus = corpusFor(index);
    ZTextCodec *codec = codecOrSkip(state, c, corpus);
    if (!codec)
        return;
    const ZString text(reinterpret_cast<const ZChar *>(corpus.text.data()), int(corpus.text.size()));
    {
        const ZByteArray check = codec->fromUnicode(text.constData(), text.size());
        if (size_t(check.size()) != corpus.encoded.size()
            || std::memcmp(check.constData(), corpus.encoded.data(), corpus.encoded.size()) != 0) {
            state.SkipWithError("encoded bytes differ from iconv's");
            return;
        }
    }
    for (auto _ : state) {
        ZByteArray b = codec->fromUnicode(text.constData(), text.size());
        benchmark::DoNotOptimize(b.constData());
    }
    setCounters(state, corpus);
}

// One conversion with an open descriptor into a fresh buffer; returns the bytes
// written, or -1 on failure.
long iconvOnce(iconv_t cd, const std::string &in, size_t capacity, std::unique_ptr<char[]> *buffer)
{
    buffer->reset(new char[capacity]);
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    char *inPtr = const_cast<char *>(in.data());
    char *outPtr = buffer->get();
    size_t inLeft = in.size(), outLeft = capacity;
    if (iconv(cd, &inPtr, &inLeft, &outPtr, &outLeft) == size_t(-1) || inLeft != 0)
        return -1;
    return long(capacity - outLeft);
}

void runIconv(benchmark::State &state, const Corpus &corpus, const char *to, const char *from,
              const std::string &in, const std::string &expected, size_t capacity)
{
    if (!corpus.error.empty()) {
        state.SkipWithError(corpus.error.c_str());
        return;
    }
    iconv_t cd = iconv_open(to, from);
    if (cd == iconv_t(-1)) {
        state.SkipWithError("iconv_open failed");
        return;
    }
    std::unique_ptr<char[]> buffer;
    const long n = iconvOnce(cd, in, capacity, &buffer);
    if (n != long(expected.size()) || std::memcmp(buffer.get(), expected.data(), size_t(n)) != 0) {
        iconv_close(cd);
        state.SkipWithError("iconv output is not repeatable");
        return;
    }
    for (auto _ : state) {
        benchmark::DoNotOptimize(iconvOnce(cd, in, capacity, &buffer));
        benchmark::DoNotOptimize(buffer.get());
    }
    iconv_close(cd);
    setCounters(state, corpus);
}

void decodeIconv(benchmark::State &state, size_t index)
{
    const Corpus &corpus = corpusFor(index);
    runIconv(state, corpus, Utf16, encodingCases()[index].iconvName, corpus.encoded,
             corpus.decoded, corpus.decodeCapacity);
}

void encodeIconv(benchmark::State &state, size_t index)
{
    const Corpus &corpus = corpusFor(index);
    const std::string utf16(reinterpret_cast<const char *>(corpus.text.data()), 2 * corpus.text.size());
    runIconv(state, corpus, encodingCases()[index].iconvName, Utf16, utf16, corpus.encoded,
             corpus.encodeCapacity);
}

// Ours and iconv's next to each other for every encoding and direction.
bool registerAll()
{
    for (size_t i = 0; i < encodingCases().size(); ++i) {
        const std::string name = encodingCases()[i].name;
        benchmark::RegisterBenchmark(("Decode/" + name + "/Zo").c_str(), decodeZo, i);
        benchmark::RegisterBenchmark(("Decode/" + name + "/iconv").c_str(), decodeIconv, i);
        benchmark::RegisterBenchmark(("Encode/" + name + "/Zo").c_str(), encodeZo, i);
        benchmark::RegisterBenchmark(("Encode/" + name + "/iconv").c_str(), encodeIconv, i);
    }
    return true;
}

[[maybe_unused]] const bool registered = registerAll();

} // namespace
