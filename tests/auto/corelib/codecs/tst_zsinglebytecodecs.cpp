#include "corelib/codecs/zlatincodec_p.h"
#include "corelib/codecs/zsimplecodec_p.h"

#include <gtest/gtest.h>

#include <iconv.h>

#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

// Codecs belong to the registry once constructed: one of each for all tests.
struct Codecs
{
    Codecs()
    {
        for (int i = 0; i < ZSimpleCodecRowCount; ++i)
            simple.push_back(new ZSimpleTextCodec(i));
    }
    ZTextCodec *latin1 = new ZLatin1Codec;
    ZTextCodec *latin15 = new ZLatin15Codec;
    std::vector<ZSimpleTextCodec *> simple;

    std::vector<ZTextCodec *> all() const
    {
        std::vector<ZTextCodec *> v{latin1, latin15};
        v.insert(v.end(), simple.begin(), simple.end());
        return v;
    }
    ZTextCodec *byName(const char *name) const
    {
        for (ZTextCodec *c : all())
            if (c->name() == name)
                return c;
        return nullptr;
    }
};

const Codecs &codecs()
{
    static Codecs c;
    return c;
}

ZString decodeByte(const ZTextCodec *codec, int b)
{
    const char c = char(b);
    return codec->toUnicode(&c, 1);
}

// The byte a single character encodes to, and how many characters the state counted.
std::pair<int, int> encodeChar(const ZTextCodec *codec, ushort u,
                               ZTextCodec::ConversionFlags flags = ZTextCodec::NoConversionFlags)
{
    ZTextCodec::ConverterState state(flags);
    const ZChar ch(u);
    const ZByteArray out = codec->fromUnicode(&ch, 1, &state);
    return {out.size() == 1 ? int(uchar(out.at(0))) : -1, state.invalidCount};
}

// glibc's converter for the same encoding, one byte at a time; U+FFFD where it refuses.
struct IconvDecoder
{
    explicit IconvDecoder(const char *name) : cd(iconv_open("UCS-4LE", name)) {}
    ~IconvDecoder() { if (ok()) iconv_close(cd); }
    bool ok() const { return cd != iconv_t(-1); }
    uint decode(int b)
    {
        char in = char(b);
        uint out = 0;
        char *ip = &in, *op = reinterpret_cast<char *>(&out);
        size_t il = 1, ol = sizeof out;
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        if (iconv(cd, &ip, &il, &op, &ol) == size_t(-1))
            return 0xfffd;
        // Some converters hold a base letter back for composition until flushed.
        if (iconv(cd, nullptr, nullptr, &op, &ol) == size_t(-1) || ol != 0)
            return 0xfffd;
        return out;
    }
    iconv_t cd;
};

struct Exception
{
    const char *codec;
    int byte;
    ushort ours;
    uint glibc;
};

// Where this codec deliberately maps a byte differently from glibc.
const Exception statedDifferences[] = {
    // The 2003 additions to the Greek table are not taken.
    {"ISO-8859-7", 0xa4, 0xfffd, 0x20ac},
    {"ISO-8859-7", 0xa5, 0xfffd, 0x20af},
    {"ISO-8859-7", 0xaa, 0xfffd, 0x037a},
    // The older Hebrew table: overline, no direction marks.
    {"ISO-8859-8", 0xaf, 0x203e, 0x00af},
    {"ISO-8859-8", 0xfd, 0xfffd, 0x200e},
    {"ISO-8859-8", 0xfe, 0xfffd, 0x200f},
    // Thai takes the vendor's punctuation in the C1 range.
    {"TIS-620", 0x80, 0x20ac, 0xfffd},
    {"TIS-620", 0x85, 0x2026, 0xfffd},
    {"TIS-620", 0x91, 0x2018, 0xfffd},
    {"TIS-620", 0x92, 0x2019, 0xfffd},
    {"TIS-620", 0x93, 0x201c, 0xfffd},
    {"TIS-620", 0x94, 0x201d, 0xfffd},
    {"TIS-620", 0x95, 0x2022, 0xfffd},
    {"TIS-620", 0x96, 0x2013, 0xfffd},
    {"TIS-620", 0x97, 0x2014, 0xfffd},
    // The Mac OS Roman mapping table predates the euro and maps the Apple logo to nothing.
    {"macintosh", 0xbd, 0x2126, 0x03a9},
    {"macintosh", 0xc6, 0x2206, 0x0394},
    {"macintosh", 0xdb, 0x00a4, 0x20ac},
    {"macintosh", 0xf0, 0xfffd, 0xe01e},
};

// hp-roman8 leaves the C1 range without characters; glibc passes it through.
bool isStatedDifference(const std::string &codec, int b, ushort ours, uint glibc)
{
    if (codec == "hp-roman8" && b >= 0x80 && b <= 0x9f)
        return ours == 0xfffd && glibc == uint(b);
    for (const Exception &e : statedDifferences)
        if (codec == e.codec && b == e.byte)
            return ours == e.ours && glibc == e.glibc;
    return false;
}

const char *glibcName(const std::string &name)
{
    static const std::pair<const char *, const char *> names[] = {
        {"IBM874", "WINDOWS-874"}, {"macintosh", "MACINTOSH"}, {"hp-roman8", "HP-ROMAN8"},
    };
    for (const auto &n : names)
        if (name == n.first)
            return n.second;
    return nullptr;
}

} // namespace

TEST(ZSingleByteCodecs, DecodingMatchesGlibcExceptWhereStated)
{
    std::set<std::pair<std::string, int>> seen;
    for (ZTextCodec *codec : codecs().all()) {
        const std::string name(codec->name().constData());
        SCOPED_TRACE(name);
        const char *gname = glibcName(name);
        IconvDecoder glibc(gname ? gname : name.c_str());
        ASSERT_TRUE(glibc.ok()) << "glibc has no converter for " << name;
        for (int b = 0; b < 256; ++b) {
            const ZString s = decodeByte(codec, b);
            ASSERT_EQ(s.size(), 1);
            const ushort ours = s.at(0).unicode();
            const uint theirs = glibc.decode(b);
            if (ours == theirs)
                continue;
            EXPECT_TRUE(isStatedDifference(name, b, ours, theirs))
                << std::hex << "byte 0x" << b << ": U+" << ours << ", glibc U+" << theirs;
            seen.insert({name, b});
        }
    }
    // Every listed difference was actually met: a table change cannot hide behind the list.
    for (const Exception &e : statedDifferences)
        EXPECT_TRUE(seen.count({e.codec, e.byte})) << e.codec << std::hex << " 0x" << e.byte;
    EXPECT_EQ(seen.size(), std::size(statedDifferences) + 32); // + the roman8 C1 range
}

TEST(ZSingleByteCodecs, EveryMappedCharacterRoundTripsAndNothingElseEncodes)
{
    // Every BMP code unit in one string, so one call per codec covers the whole range.
    std::vector<ushort> units(0x10000);
    for (uint u = 0; u < 0x10000; ++u)
        units[u] = ushort(u);

    for (ZTextCodec *codec : codecs().all()) {
        SCOPED_TRACE(codec->name().constData());
        std::vector<int> byteOf(0x10000, -1);
        for (int b = 0; b < 256; ++b) {
            const ushort u = decodeByte(codec, b).at(0).unicode();
            if (u != 0xfffd)
                byteOf[u] = b;
        }
        ZTextCodec::ConverterState state;
        const ZByteArray out = codec->fromUnicode(reinterpret_cast<const ZChar *>(units.data()), 0x10000, &state);
        ASSERT_EQ(out.size(), 0x10000);
        int unmapped = 0;
        for (uint u = 0; u < 0x10000; ++u) {
            const int expected = byteOf[u] >= 0 ? byteOf[u] : '?';
            unmapped += byteOf[u] < 0;
            ASSERT_EQ(uchar(out.at(int(u))), expected) << std::hex << "U+" << u;
        }
        EXPECT_EQ(state.invalidCount, unmapped);
        EXPECT_EQ(state.pendingCount, 0);
    }
}

TEST(ZSingleByteCodecs, ReplacementAndInvalidCount)
{
    const Codecs &c = codecs();
    struct Case {
        const char *codec;
        ushort ch;
        int byte;     // -1: unmappable
    } cases[] = {
        {"ISO-8859-1", 0x0100, -1},
        {"ISO-8859-1", 0x00ff, 0xff},
        {"ISO-8859-15", 0x00a4, -1},
        {"ISO-8859-15", 0x00bd, -1},
        {"ISO-8859-15", 0x20ac, 0xa4},
        {"ISO-8859-15", 0x0178, 0xbe},
        {"ISO-8859-15", 0x00a5, 0xa5},
        {"windows-1252", 0xfffd, -1},
        {"ISO-8859-8", 0x00af, -1},
        {"ISO-8859-8", 0x203e, 0xaf},
        {"macintosh", 0xfb02, 0xdf},
        {"KOI8-R", 0xd800, -1}, // a lone surrogate unit is just another unmappable unit
    };
    for (const Case &t : cases) {
        SCOPED_TRACE(::testing::Message() << t.codec << std::hex << " U+" << t.ch);
        const ZTextCodec *codec = c.byName(t.codec);
        ASSERT_TRUE(codec);
        const auto plain = encodeChar(codec, t.ch);
        const auto zero = encodeChar(codec, t.ch, ZTextCodec::InvalidAsZero);
        if (t.byte < 0) {
            EXPECT_EQ(plain, std::make_pair(int('?'), 1));
            EXPECT_EQ(zero, std::make_pair(0, 1));
            EXPECT_FALSE(codec->canEncode(ZChar(t.ch)));
        } else {
            EXPECT_EQ(plain, std::make_pair(t.byte, 0));
            EXPECT_EQ(zero, std::make_pair(t.byte, 0));
            EXPECT_TRUE(codec->canEncode(ZChar(t.ch)));
        }
    }

    // U+0000 is a character like any other; a null state just omits the count.
    for (ZTextCodec *codec : c.all()) {
        EXPECT_EQ(encodeChar(codec, 0), std::make_pair(0, 0)) << codec->name().constData();
        const ZChar bad(ushort(0xffff));
        EXPECT_EQ(codec->fromUnicode(&bad, 1), ZByteArray("?"));
    }
}

TEST(ZSingleByteCodecs, EncoderCountsAcrossChunksAndDecodingCountsNothing)
{
    const ZTextCodec *latin15 = codecs().byName("ISO-8859-15");
    ZTextEncoder enc(latin15);
    EXPECT_EQ(enc.fromUnicode(ZString::fromLatin1("a\xa4")), ZByteArray("a?"));
    EXPECT_TRUE(enc.hasFailure());
    const ZChar euro(ushort(0x20ac));
    EXPECT_EQ(enc.fromUnicode(&euro, 1), ZByteArray("\xa4"));
    EXPECT_TRUE(enc.hasFailure()); // stays set after a clean chunk

    // Unassigned bytes decode to U+FFFD without being counted, also with InvalidAsZero.
    const ZTextCodec *cp1252 = codecs().byName("windows-1252");
    ZTextCodec::ConverterState state(ZTextCodec::InvalidAsZero);
    const ZString s = cp1252->toUnicode("\x81" "A\x80", 3, &state);
    ASSERT_EQ(s.size(), 3);
    EXPECT_EQ(s.at(0).unicode(), 0xfffd);
    EXPECT_EQ(s.at(1).unicode(), 'A');
    EXPECT_EQ(s.at(2).unicode(), 0x20ac);
    EXPECT_EQ(state.invalidCount, 0);

    ZTextDecoder dec(latin15);
    EXPECT_EQ(dec.toUnicode("\xa4\xbe", 2).size(), 2);
    EXPECT_FALSE(dec.hasFailure());
}

TEST(ZSingleByteCodecs, NullAndEmptyInput)
{
    const Codecs &c = codecs();
    for (ZTextCodec *codec : c.all()) {
        SCOPED_TRACE(codec->name().constData());
        EXPECT_TRUE(codec->toUnicode(nullptr, 0, nullptr).isNull());
        EXPECT_TRUE(codec->toUnicode(ZByteArray("")).isEmpty());
        EXPECT_TRUE(codec->fromUnicode(ZString()).isEmpty());
    }
    // The Latin codecs tell an empty input from a null one; the table codecs do not.
    EXPECT_FALSE(c.latin1->toUnicode("", 0, nullptr).isNull());
    EXPECT_FALSE(c.latin15->toUnicode("", 0, nullptr).isNull());
    EXPECT_TRUE(c.simple[0]->toUnicode("", 0, nullptr).isNull());
}

TEST(ZSingleByteCodecs, NamesAliasesAndMibs)
{
    const Codecs &c = codecs();
    EXPECT_EQ(c.latin1->mib(), 4);
    ZList<ZByteArray> latin1Aliases = c.latin1->aliases();
    ASSERT_EQ(latin1Aliases.size(), 5);
    EXPECT_EQ(latin1Aliases.at(0), ZByteArray("latin1"));
    EXPECT_EQ(latin1Aliases.at(4), ZByteArray("csISOLatin1"));
    EXPECT_EQ(c.latin15->mib(), 111);
    EXPECT_EQ(c.latin15->aliases().size(), 1);

    // Row order is the codec's identity; names and MIBs are unique across all codecs.
    EXPECT_EQ(c.simple[0]->name(), ZByteArray("KOI8-R"));
    EXPECT_EQ(c.simple[29]->name(), ZByteArray("hp-roman8"));
    EXPECT_EQ(c.simple[6]->aliases().size(), 6);
    EXPECT_TRUE(c.simple[11]->aliases().isEmpty());
    EXPECT_EQ(c.simple[15]->mib(), -874);
    std::set<std::string> names;
    std::set<int> mibs;
    for (ZTextCodec *codec : c.all()) {
        names.insert(codec->name().constData());
        for (const ZByteArray &alias : codec->aliases())
            names.insert(alias.constData());
        mibs.insert(codec->mib());
    }
    EXPECT_EQ(mibs.size(), c.all().size());
    size_t aliasCount = 0;
    for (ZTextCodec *codec : c.all())
        aliasCount += size_t(codec->aliases().size()) + 1;
    EXPECT_EQ(names.size(), aliasCount);
}

TEST(ZSingleByteCodecs, FirstEncodingFromTwoThreads)
{
    // A codec of its own, so that no earlier test has built its reverse table.
    ZSimpleTextCodec *codec = new ZSimpleTextCodec(26);
    ASSERT_FALSE(codec->hasReverseTable());
    const ushort text[] = {'M', 0xe9, 0xfb02, 0x2122, 0x0100};
    const ZByteArray expected("M\x8e\xdf\xaa?");
    ZByteArray results[2];
    std::thread t1([&] { results[0] = codec->fromUnicode(reinterpret_cast<const ZChar *>(text), 5); });
    std::thread t2([&] { results[1] = codec->fromUnicode(reinterpret_cast<const ZChar *>(text), 5); });
    t1.join();
    t2.join();
    EXPECT_EQ(results[0], expected);
    EXPECT_EQ(results[1], expected);
    EXPECT_TRUE(codec->hasReverseTable());
}
