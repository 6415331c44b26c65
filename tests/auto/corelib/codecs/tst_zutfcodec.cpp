#include "corelib/codecs/zutfcodec_p.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

typedef std::vector<uchar> Bytes;
typedef std::vector<ushort> Units;

Units units(const ZString &s)
{
    return Units(reinterpret_cast<const ushort *>(s.constData()),
                 reinterpret_cast<const ushort *>(s.constData()) + s.size());
}

Bytes bytes(const ZByteArray &b)
{
    return Bytes(reinterpret_cast<const uchar *>(b.constData()),
                 reinterpret_cast<const uchar *>(b.constData()) + b.size());
}

const char *chars(const Bytes &b)
{
    return reinterpret_cast<const char *>(b.data());
}

const ZChar *zchars(const Units &u)
{
    return reinterpret_cast<const ZChar *>(u.data());
}

// Codecs belong to the registry once constructed: one of each for all tests.
struct Codecs
{
    ZTextCodec *utf8 = new ZUtf8Codec;
    ZTextCodec *utf16 = new ZUtf16Codec;
    ZTextCodec *utf16be = new ZUtf16BECodec;
    ZTextCodec *utf16le = new ZUtf16LECodec;
    ZTextCodec *utf32 = new ZUtf32Codec;
    ZTextCodec *utf32be = new ZUtf32BECodec;
    ZTextCodec *utf32le = new ZUtf32LECodec;
    std::vector<ZTextCodec *> all() const { return {utf8, utf16, utf16be, utf16le, utf32, utf32be, utf32le}; }
};

const Codecs &codecs()
{
    static Codecs c;
    return c;
}

// Random text of valid code points, neither surrogates nor U+FEFF (which a decoder may
// take for a byte-order mark at the start).
Units randomText(std::mt19937 &rng, int count)
{
    std::uniform_int_distribution<int> kind(0, 3);
    Units out;
    for (int i = 0; i < count; ++i) {
        uint c;
        switch (kind(rng)) {
        case 0: c = std::uniform_int_distribution<uint>(0x20, 0x7E)(rng); break;
        case 1: c = std::uniform_int_distribution<uint>(0x80, 0x7FF)(rng); break;
        case 2: c = std::uniform_int_distribution<uint>(0x800, 0xFFFD)(rng); break;
        default: c = std::uniform_int_distribution<uint>(0x10000, 0x10FFFF)(rng); break;
        }
        if ((c >= 0xD800 && c <= 0xDFFF) || c == 0xFEFF)
            c = 'x';
        if (c >= 0x10000) {
            out.push_back(ZChar::highSurrogate(c));
            out.push_back(ZChar::lowSurrogate(c));
        } else {
            out.push_back(ushort(c));
        }
    }
    return out;
}

Units decodeInChunks(const ZTextCodec *codec, const Bytes &in, const std::vector<size_t> &cuts,
                     ZTextCodec::ConverterState *state)
{
    Units out;
    size_t from = 0;
    for (size_t i = 0; i <= cuts.size(); ++i) {
        const size_t to = i < cuts.size() ? cuts[i] : in.size();
        const Units part = units(codec->toUnicode(chars(in) + from, int(to - from), state));
        out.insert(out.end(), part.begin(), part.end());
        from = to;
    }
    return out;
}

} // namespace

TEST(ZUtfCodecs, NamesAndMibs)
{
    struct Case { const ZTextCodec *codec; const char *name; int mib; };
    const Codecs &c = codecs();
    const Case cases[] = {
        {c.utf8, "UTF-8", 106}, {c.utf16, "UTF-16", 1015}, {c.utf16be, "UTF-16BE", 1013},
        {c.utf16le, "UTF-16LE", 1014}, {c.utf32, "UTF-32", 1017}, {c.utf32be, "UTF-32BE", 1018},
        {c.utf32le, "UTF-32LE", 1019},
    };
    for (const Case &k : cases) {
        EXPECT_EQ(std::string(k.codec->name().constData()), k.name);
        EXPECT_EQ(k.codec->mib(), k.mib) << k.name;
        EXPECT_TRUE(k.codec->aliases().isEmpty()) << k.name;
    }
}

// --- UTF-8 ---

TEST(ZUtf8Converter, OneShotDecoding)
{
    // Stateless form (the string type's) and the codec's null-state form side by side:
    // they differ only at the end of input and for a mark after an invalid byte.
    struct Case { Bytes in; Units stateless; Units codec; };
    const std::vector<Case> cases = {
        {{0xEF, 0xBB, 0xBF}, {}, {}},
        {{0xEF, 0xBB}, {0xFFFD, 0xFFFD}, {0xFFFD, 0xFFFD}},
        {{0xC0, 0x80}, {0xFFFD, 0xFFFD}, {0xFFFD, 0xFFFD}},
        {{0xED, 0xA0, 0x80}, {0xFFFD, 0xFFFD, 0xFFFD}, {0xFFFD, 0xFFFD, 0xFFFD}},
        {{0xF4, 0x90, 0x80, 0x80}, Units(4, 0xFFFD), Units(4, 0xFFFD)},
        {{0xF5}, {0xFFFD}, {0xFFFD}},
        {{0xEF, 0xBF, 0xBE}, {0xFFFE}, {0xFFFE}},
        {{0xE2, 0x82, 0x41}, {0xFFFD, 0xFFFD, 'A'}, {0xFFFD, 0xFFFD, 'A'}},
        {{0xF0, 0x9F, 0x98, 0x80}, {0xD83D, 0xDE00}, {0xD83D, 0xDE00}},
        {{'A', 0xF0, 0x9F, 0x98}, {'A', 0xFFFD, 0xFFFD, 0xFFFD}, {'A', 0xFFFD, 0xFFFD, 0xFFFD}},
        {{0x80, 0xEF, 0xBB, 0xBF, 'A'}, {0xFFFD, 0xFEFF, 'A'}, {0xFFFD, 'A'}},
        {{'A', 0xEF, 0xBB, 0xBF}, {'A', 0xFEFF}, {'A', 0xFEFF}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(units(ZUtf8Converter::decode(chars(c.in), int(c.in.size()))), c.stateless) << "case " << i;
        EXPECT_EQ(units(ZUtf8Converter::decode(chars(c.in), int(c.in.size()), nullptr)), c.codec) << "case " << i;
    }
}

TEST(ZUtf8Converter, StatefulDecoding)
{
    // Each chunk with its expected output; "null" marks a call that must return a null
    // string (a held sequence still not complete).
    struct Chunk { Bytes in; Units out; bool null; };
    struct Case {
        const char *what;
        ZTextCodec::ConversionFlags flags;
        std::vector<Chunk> chunks;
        int pending; int invalid; bool headerDone;
    };
    const auto none = ZTextCodec::NoConversionFlags;
    const std::vector<Case> cases = {
        {"held bytes dropped with one replacement", none,
         {{{0xE2, 0x82}, {}, false}, {{0x41}, {0xFFFD, 'A'}, false}}, 0, 1, true},
        {"two held bytes completed", none,
         {{{0xE2, 0x82}, {}, false}, {{0xAC}, {0x20AC}, false}}, 0, 0, true},
        {"one byte at a time", none,
         {{{0xE2}, {}, false}, {{0x82}, {}, true}, {{0xAC}, {0x20AC}, false}}, 0, 0, true},
        {"four bytes split, rest of input decoded after", none,
         {{{'a', 0xF0, 0x9F}, {'a'}, false}, {{0x98, 0x80, 'b'}, {0xD83D, 0xDE00, 'b'}, false}}, 0, 0, true},
        {"held lead rejected, new bytes examined again", none,
         {{{0xF0}, {}, false}, {{0x90, 0x80, 'A'}, {0xFFFD, 0xFFFD, 0xFFFD, 'A'}, false}}, 0, 3, true},
        {"empty input ends a held sequence", none,
         {{{0xE2, 0x82}, {}, false}, {{}, {0xFFFD}, false}}, 0, 1, false},
        {"mark removed only at the start of the stream", none,
         {{{0xEF, 0xBB, 0xBF, 'A'}, {'A'}, false}, {{0xEF, 0xBB, 0xBF}, {0xFEFF}, false}}, 0, 0, true},
        {"mark split across calls", none,
         {{{0xEF}, {}, false}, {{0xBB}, {}, true}, {{0xBF, 'A'}, {'A'}, false}}, 0, 0, true},
        {"invalid byte is not the header", none,
         {{{0x80}, {0xFFFD}, false}, {{0xEF, 0xBB, 0xBF, 'A'}, {'A'}, false}}, 0, 1, true},
        {"header already done keeps the mark", ZTextCodec::HeaderDone,
         {{{0xEF, 0xBB, 0xBF}, {0xFEFF}, false}}, 0, 0, true},
        {"invalid as zero", ZTextCodec::InvalidAsZero,
         {{{0xC0, 'A', 0xED, 0xA0, 0x80}, {0, 'A', 0, 0, 0}, false}}, 0, 4, true},
        {"invalid as zero for dropped held bytes", ZTextCodec::InvalidAsZero,
         {{{0xE2, 0x82}, {}, false}, {{'A'}, {0, 'A'}, false}}, 0, 1, true},
        {"tail held at the end", none,
         {{{'A', 0xF0, 0x9F, 0x98}, {'A'}, false}}, 3, 0, true},
    };
    for (const Case &c : cases) {
        ZTextCodec::ConverterState state(c.flags);
        for (size_t i = 0; i < c.chunks.size(); ++i) {
            const Chunk &k = c.chunks[i];
            const ZString out = ZUtf8Converter::decode(chars(k.in), int(k.in.size()), &state);
            EXPECT_EQ(units(out), k.out) << c.what << ", chunk " << i;
            EXPECT_EQ(out.isNull(), k.null) << c.what << ", chunk " << i;
        }
        EXPECT_EQ(state.pendingCount, c.pending) << c.what;
        EXPECT_EQ(state.invalidCount, c.invalid) << c.what;
        EXPECT_EQ(state.flags.testFlag(ZTextCodec::HeaderDone), c.headerDone) << c.what;
    }
}

TEST(ZUtf8Converter, HeldBytesAreKeptInStateWords)
{
    ZTextCodec::ConverterState state;
    EXPECT_TRUE(ZUtf8Converter::decode("\xF0\x9F", 2, &state).isEmpty());
    ASSERT_EQ(state.pendingCount, 2);
    const uchar *held = reinterpret_cast<const uchar *>(state.stateData);
    EXPECT_EQ(held[0], 0xF0);
    EXPECT_EQ(held[1], 0x9F);
    // Still incomplete: the state grows without other changes.
    EXPECT_TRUE(ZUtf8Converter::decode("\x98", 1, &state).isNull());
    EXPECT_EQ(state.pendingCount, 3);
    EXPECT_EQ(held[2], 0x98);
    EXPECT_FALSE(state.flags.testFlag(ZTextCodec::HeaderDone));
}

TEST(ZUtf8Converter, ChunkedValidInputMatchesOneShot)
{
    std::mt19937 rng(8);
    for (int round = 0; round < 20; ++round) {
        const Units text = randomText(rng, 12);
        const ZByteArray encoded = ZString(zchars(text), int(text.size())).toUtf8();
        const Bytes in = bytes(encoded);
        ASSERT_EQ(units(ZString::fromUtf8(encoded)), text);
        for (size_t cut = 0; cut <= in.size(); ++cut) {
            ZTextCodec::ConverterState state;
            EXPECT_EQ(decodeInChunks(codecs().utf8, in, {cut}, &state), text) << "cut at " << cut;
            EXPECT_EQ(state.pendingCount, 0);
            EXPECT_EQ(state.invalidCount, 0);
        }
        std::unique_ptr<ZTextDecoder> dec(codecs().utf8->makeDecoder());
        Units out;
        for (uchar b : in) {
            const Units part = units(dec->toUnicode(reinterpret_cast<const char *>(&b), 1));
            out.insert(out.end(), part.begin(), part.end());
        }
        EXPECT_EQ(out, text);
        EXPECT_FALSE(dec->hasFailure());
    }
}

TEST(ZUtf8Converter, ChunkedInvalidInputKeepsEveryGoodCharacter)
{
    // Pieces never start with EF, so no byte-order mark can form.
    const std::vector<Bytes> pieces = {
        {'A'}, {0xC3, 0xA9}, {0xE2, 0x82, 0xAC}, {0xF0, 0x9F, 0x98, 0x80},
        {0x80}, {0xBF}, {0xC0}, {0xE2, 0x82}, {0xF0, 0x9F}, {0xF0, 0x9F, 0x98},
        {0xED, 0xA0, 0x80}, {0xF5}, {0xFF}, {0xE0, 0x80, 0x80}, {0xF4, 0x90, 0x80, 0x80},
    };
    // A split may merge the replacements of one bad run (held bytes go with a single
    // one) but never loses, adds or moves a good character.
    auto collapse = [](const Units &u) {
        Units out;
        for (ushort c : u)
            if (c != 0xFFFD || out.empty() || out.back() != 0xFFFD)
                out.push_back(c);
        return out;
    };
    std::mt19937 rng(3);
    for (int round = 0; round < 60; ++round) {
        Bytes in;
        for (int i = 0; i < 6; ++i) {
            const Bytes &p = pieces[rng() % pieces.size()];
            in.insert(in.end(), p.begin(), p.end());
        }
        const Units oneShot = units(ZUtf8Converter::decode(chars(in), int(in.size())));
        const size_t oneShotBad = size_t(std::count(oneShot.begin(), oneShot.end(), 0xFFFD));
        for (size_t cut = 0; cut <= in.size(); ++cut) {
            ZTextCodec::ConverterState state;
            Units out = decodeInChunks(codecs().utf8, in, {cut}, &state);
            const Units flush = units(codecs().utf8->toUnicode("", 0, &state)); // end of stream
            out.insert(out.end(), flush.begin(), flush.end());
            const int bad = int(std::count(out.begin(), out.end(), 0xFFFD));
            EXPECT_EQ(collapse(out), collapse(oneShot)) << "round " << round << ", cut " << cut;
            EXPECT_EQ(state.invalidCount, bad) << "round " << round << ", cut " << cut;
            EXPECT_LE(size_t(bad), oneShotBad);
            EXPECT_EQ(state.pendingCount, 0);
        }
    }
}

TEST(ZUtf8Converter, StatefulEncoding)
{
    struct Case {
        const char *what;
        ZTextCodec::ConversionFlags flags;
        std::vector<Units> chunks;
        std::vector<Bytes> out;
        int pending; int invalid;
    };
    const auto done = ZTextCodec::HeaderDone;
    const std::vector<Case> cases = {
        {"mark before the first chunk only", ZTextCodec::NoConversionFlags,
         {{'A'}, {'B'}}, {{0xEF, 0xBB, 0xBF, 'A'}, {'B'}}, 0, 0},
        {"mark written even for empty input", ZTextCodec::NoConversionFlags,
         {{}, {'A'}}, {{0xEF, 0xBB, 0xBF}, {'A'}}, 0, 0},
        {"unpaired high surrogate", done, {{0xD800, 'A'}}, {{'?', 'A'}}, 0, 1},
        {"lone low surrogate", done, {{0xDC00, 'A'}}, {{'?', 'A'}}, 0, 1},
        {"pair", done, {{0xD83D, 0xDE00}}, {{0xF0, 0x9F, 0x98, 0x80}}, 0, 0},
        {"pair split across calls", done, {{'a', 0xD83D}, {0xDE00, 'b'}},
         {{'a'}, {0xF0, 0x9F, 0x98, 0x80, 'b'}}, 0, 0},
        {"held surrogate alone completes (room for it)", done, {{0xDBFF}, {0xDFFF}},
         {{}, {0xF4, 0x8F, 0xBF, 0xBF}}, 0, 0},
        {"held surrogate not followed by low", done, {{0xD83D}, {'A'}}, {{}, {'?', 'A'}}, 0, 1},
        {"held surrogate then another high", done, {{0xD83D}, {0xD83D}}, {{}, {'?'}}, 1, 1},
        {"held surrogate survives an empty call", done, {{0xD83D}, {}, {0xDE00}},
         {{}, {}, {0xF0, 0x9F, 0x98, 0x80}}, 0, 0},
        {"trailing low surrogate held, then rejected", done, {{'A', 0xDC00}, {'B'}}, {{'A'}, {'?', 'B'}}, 0, 1},
        {"invalid as zero", done | ZTextCodec::InvalidAsZero, {{0xDC00, 'A', 0xD800, 'B'}},
         {{0, 'A', 0, 'B'}}, 0, 2},
    };
    for (const Case &c : cases) {
        ZTextCodec::ConverterState state(c.flags);
        for (size_t i = 0; i < c.chunks.size(); ++i) {
            const Units &u = c.chunks[i];
            EXPECT_EQ(bytes(ZUtf8Converter::encode(zchars(u), int(u.size()), &state)), c.out[i])
                    << c.what << ", chunk " << i;
        }
        EXPECT_EQ(state.pendingCount, c.pending) << c.what;
        EXPECT_EQ(state.invalidCount, c.invalid) << c.what;
        EXPECT_TRUE(state.flags.testFlag(ZTextCodec::HeaderDone)) << c.what;
    }
    ZTextCodec::ConverterState held(done);
    const Units high = {0xD83D};
    ZUtf8Converter::encode(zchars(high), 1, &held);
    EXPECT_EQ(held.stateData[0], 0xD83Du);
}

TEST(ZUtf8Converter, OneShotEncodingReplacesATrailingSurrogate)
{
    // Stateless and null-state forms agree: nothing can complete the surrogate later.
    const std::vector<std::pair<Units, Bytes>> cases = {
        {{'A', 0xD800}, {'A', '?'}},
        {{0xDC00}, {'?'}},
        {{0xD800, 'A'}, {'?', 'A'}},
        {{0xD83D, 0xDE00}, {0xF0, 0x9F, 0x98, 0x80}},
        {{0xFEFF}, {0xEF, 0xBB, 0xBF}},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(bytes(ZUtf8Converter::encode(zchars(c.first), int(c.first.size()))), c.second);
        EXPECT_EQ(bytes(ZUtf8Converter::encode(zchars(c.first), int(c.first.size()), nullptr)), c.second);
        EXPECT_EQ(bytes(codecs().utf8->fromUnicode(zchars(c.first), int(c.first.size()))), c.second);
    }
}

// --- UTF-16 and UTF-32 ---

TEST(ZUtf16And32, OneShotEncodingStartsWithTheMark)
{
    const Codecs &k = codecs();
    const Units text = {'A', 0xD83D, 0xDE00, 0xDC00};
    struct Case { const ZTextCodec *codec; int mark; Bytes out; };
    const std::vector<Case> cases = {
        {k.utf16, 2, {0xFF, 0xFE, 'A', 0, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xDC}},
        {k.utf16le, 2, {0xFF, 0xFE, 'A', 0, 0x3D, 0xD8, 0x00, 0xDE, 0x00, 0xDC}},
        {k.utf16be, 2, {0xFE, 0xFF, 0, 'A', 0xD8, 0x3D, 0xDE, 0x00, 0xDC, 0x00}},
        // A lone surrogate becomes U+FFFD in UTF-32.
        {k.utf32, 4, {0xFF, 0xFE, 0, 0, 'A', 0, 0, 0, 0x00, 0xF6, 0x01, 0, 0xFD, 0xFF, 0, 0}},
        {k.utf32le, 4, {0xFF, 0xFE, 0, 0, 'A', 0, 0, 0, 0x00, 0xF6, 0x01, 0, 0xFD, 0xFF, 0, 0}},
        {k.utf32be, 4, {0, 0, 0xFE, 0xFF, 0, 0, 0, 'A', 0, 0x01, 0xF6, 0x00, 0, 0, 0xFF, 0xFD}},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(bytes(c.codec->fromUnicode(zchars(text), int(text.size()))), c.out) << c.codec->name().constData();
        // Even an empty one-shot conversion writes the mark.
        EXPECT_EQ(bytes(c.codec->fromUnicode(ZString())), Bytes(c.out.begin(), c.out.begin() + c.mark))
                << c.codec->name().constData();
        // Through an encoder: the mark before the first chunk only, nothing counted.
        std::unique_ptr<ZTextEncoder> enc(c.codec->makeEncoder());
        Bytes streamed = bytes(enc->fromUnicode(zchars(text), 2));
        const Bytes rest = bytes(enc->fromUnicode(zchars(text) + 2, int(text.size()) - 2));
        streamed.insert(streamed.end(), rest.begin(), rest.end());
        EXPECT_EQ(streamed, c.out) << c.codec->name().constData();
        EXPECT_FALSE(enc->hasFailure());
        std::unique_ptr<ZTextEncoder> noMark(c.codec->makeEncoder(ZTextCodec::HeaderDone));
        EXPECT_EQ(bytes(noMark->fromUnicode(zchars(text), int(text.size()))),
                  Bytes(c.out.begin() + c.mark, c.out.end()));
    }
}

TEST(ZUtf16And32, DecodingWithByteOrders)
{
    const Codecs &k = codecs();
    struct Case { const ZTextCodec *codec; Bytes in; Units out; };
    const std::vector<Case> cases = {
        {k.utf16, {0xFE, 0xFF, 0, 'A'}, {'A'}},
        {k.utf16, {0xFF, 0xFE, 'A', 0}, {'A'}},
        {k.utf16, {'A', 0}, {'A'}},                          // no mark: little-endian
        {k.utf16, {'A', 0, 'B'}, {'A'}},                     // odd byte dropped
        {k.utf16, {0xFE, 0xFF, 0xFE, 0xFF, 0, 'A'}, {0xFEFF, 'A'}},
        {k.utf16be, {0xFE, 0xFF, 0, 'A'}, {'A'}},
        {k.utf16be, {0, 'A', 0xFE, 0xFF}, {'A', 0xFEFF}},
        {k.utf16be, {0xFF, 0xFE}, {0xFFFE}},
        {k.utf16le, {0xFF, 0xFE, 'A', 0}, {'A'}},
        {k.utf16le, {0x3D, 0xD8}, {0xD83D}},                  // units are not validated
        {k.utf32, {0xFF, 0xFE, 0, 0, 'A', 0, 0, 0}, {'A'}},
        {k.utf32, {0, 0, 0xFE, 0xFF, 0, 0, 0, 'A', 0, 0, 0xFE, 0xFF}, {'A', 0xFEFF}},
        {k.utf32, {'A', 0, 0, 0, 0xFF, 0xFE, 0, 0}, {'A', 0xFEFF}},
        {k.utf32, {'A', 0, 0, 0, 'B', 0}, {'A'}},            // partial unit dropped
        {k.utf32be, {0, 0x01, 0xF6, 0x00}, {0xD83D, 0xDE00}},
        {k.utf32be, {0, 0, 0xFE, 0xFF, 0, 0, 0, 'A'}, {'A'}},
        {k.utf32le, {0xFF, 0xFE, 0, 0, 0, 0xF6, 0x01, 0}, {0xD83D, 0xDE00}},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        const Case &c = cases[i];
        EXPECT_EQ(units(c.codec->toUnicode(chars(c.in), int(c.in.size()))), c.out)
                << c.codec->name().constData() << " case " << i;
    }
    // The string type's forms: a leading U+FFFE swaps the bytes of the rest.
    const Units swapped = {0xFFFE, 0x4100, 0xAC20};
    EXPECT_EQ(units(ZString::fromUtf16(swapped.data(), 3)), (Units{'A', 0x20AC}));
    const Units marked = {0xFEFF, 'A'};
    EXPECT_EQ(units(ZString::fromUtf16(marked.data(), 2)), Units{'A'});
}

TEST(ZUtf16And32, DecoderStateCarriesOrderAndPartialUnits)
{
    const Codecs &k = codecs();
    {
        ZTextCodec::ConverterState s;
        EXPECT_TRUE(ZUtf16Converter::decode("\xFE", 1, &s, DetectByteOrder).isEmpty());
        EXPECT_EQ(s.pendingCount, 1);
        EXPECT_EQ(s.stateData[1], 0xFEu);
        EXPECT_TRUE(ZUtf16Converter::decode("\xFF\x00", 2, &s, DetectByteOrder).isEmpty());
        EXPECT_EQ(s.stateData[0], uint(BigEndianByteOrder));
        EXPECT_TRUE(s.flags.testFlag(ZTextCodec::HeaderDone));
        EXPECT_EQ(units(ZUtf16Converter::decode("A", 1, &s, DetectByteOrder)), Units{'A'});
        EXPECT_EQ(s.pendingCount, 0);
        EXPECT_EQ(s.invalidCount, 0);
    }
    {
        ZTextCodec::ConverterState s;
        EXPECT_TRUE(ZUtf32Converter::decode("\x00\x00\xFE", 3, &s, DetectByteOrder).isEmpty());
        EXPECT_EQ(s.pendingCount, 3);
        EXPECT_EQ(units(ZUtf32Converter::decode("\xFF\x00\x01\xF6\x00\x00\x00", 7, &s, DetectByteOrder)),
                  (Units{0xD83D, 0xDE00}));
        EXPECT_EQ(s.stateData[0], uint(BigEndianByteOrder));
        EXPECT_EQ(s.pendingCount, 2);
        const uchar *group = reinterpret_cast<const uchar *>(&s.stateData[1]);
        EXPECT_EQ(group[0], 0x00);
        EXPECT_EQ(group[1], 0x00);
        EXPECT_EQ(units(ZUtf32Converter::decode("\x00\x41", 2, &s, DetectByteOrder)), Units{'A'});
    }
    // A header already done: no mark is stripped and the order defaults to little-endian.
    {
        ZTextCodec::ConverterState s(ZTextCodec::HeaderDone);
        EXPECT_EQ(units(k.utf16->toUnicode("\xFF\xFE" "A\x00", 4, &s)), (Units{0xFEFF, 'A'}));
        ZTextCodec::ConverterState t(ZTextCodec::HeaderDone);
        EXPECT_EQ(units(k.utf32->toUnicode("\xFF\xFE\x00\x00", 4, &t)), Units{0xFEFF});
    }
    // An encoder completes a UTF-32 pair split between calls; a lone one still becomes U+FFFD.
    {
        std::unique_ptr<ZTextEncoder> enc(k.utf32be->makeEncoder(ZTextCodec::HeaderDone));
        const Units a = {'A', 0xD83D}, b = {0xDE00, 0xD800}, c = {'B'};
        EXPECT_EQ(bytes(enc->fromUnicode(zchars(a), 2)), (Bytes{0, 0, 0, 'A'}));
        EXPECT_EQ(bytes(enc->fromUnicode(zchars(b), 2)), (Bytes{0, 0x01, 0xF6, 0x00}));
        EXPECT_EQ(bytes(enc->fromUnicode(zchars(c), 1)), (Bytes{0, 0, 0xFF, 0xFD, 0, 0, 0, 'B'}));
        EXPECT_FALSE(enc->hasFailure());
    }
}

TEST(ZUtfCodecs, DecoderFedByteByByteMatchesWholeInput)
{
    std::mt19937 rng(21);
    for (const ZTextCodec *codec : codecs().all()) {
        for (int round = 0; round < 5; ++round) {
            const Units text = randomText(rng, 10);
            const Bytes encoded = bytes(codec->fromUnicode(zchars(text), int(text.size())));
            std::unique_ptr<ZTextDecoder> whole(codec->makeDecoder());
            EXPECT_EQ(units(whole->toUnicode(chars(encoded), int(encoded.size()))), text) << codec->name().constData();
            std::unique_ptr<ZTextDecoder> single(codec->makeDecoder());
            Units out;
            for (uchar b : encoded) {
                const Units part = units(single->toUnicode(reinterpret_cast<const char *>(&b), 1));
                out.insert(out.end(), part.begin(), part.end());
            }
            EXPECT_EQ(out, text) << codec->name().constData();
            EXPECT_FALSE(single->hasFailure());
        }
    }
}
