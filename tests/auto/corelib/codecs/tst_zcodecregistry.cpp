#include "corelib/codecs/ztextcodec.h"
#include "corelib/codecs/ztextcodec_p.h"
#include "corelib/codecs/zisciicodec_p.h"
#include "corelib/codecs/zsimplecodec_p.h"
#include "corelib/kernel/zcoreprocessdata_p.h"

#include "shared/childcheck.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

// The registry is process-wide and its built-in set depends on what was registered
// before the first look-up, so this program has no other tests, and the cases that need
// a registry in a given state run in a fresh process of their own.

namespace {

// A codec of the application: widens bytes, narrows characters.
class AppCodec : public ZTextCodec
{
public:
    AppCodec(const char *n, int m, const char *alias = nullptr) : nm(n), mb(m), al(alias) {}
    ZByteArray name() const override { return nm; }
    ZList<ZByteArray> aliases() const override
    {
        ZList<ZByteArray> l;
        if (al)
            l.append(ZByteArray(al));
        return l;
    }
    int mib() const override { return mb; }

protected:
    ZString convertToUnicode(const char *in, int length, ConverterState *) const override
    { return ZString::fromLatin1(in, length); }
    ZByteArray convertFromUnicode(const ZChar *in, int length, ConverterState *) const override
    { return ZString(in, length).toLatin1(); }

private:
    const char *nm;
    int mb;
    const char *al;
};

std::string nameOf(const ZTextCodec *c)
{
    return c ? std::string(c->name().constData()) : std::string("(null)");
}

std::vector<std::string> toStd(const ZList<ZByteArray> &l)
{
    std::vector<std::string> v;
    for (const ZByteArray &b : l)
        v.emplace_back(b.constData(), size_t(b.size()));
    return v;
}

class ZCodecRegistryFresh : public ::testing::Test
{
protected:
    void SetUp() override { GTEST_FLAG_SET(death_test_style, "threadsafe"); }
};

} // namespace

TEST(ZCodecRegistry, BuiltInSetNewestFirst)
{
    const ZList<int> mibs = ZTextCodec::availableMibs();
    // The codecs that exist: all fifty-nine built-in codecs: TSCII, nine ISCII scripts, 30 table
    // rows, three GB, three Japanese, two Korean and two Big5 codecs, six UTF-16/32 forms,
    // Latin-9, Latin-1, UTF-8.
    ASSERT_EQ(mibs.size(), ZSimpleCodecRowCount + 29);
    const std::vector<int> head = {106, 4, 111, 1019, 1018, 1017, 1014, 1013, 1015};
    for (size_t i = 0; i < head.size(); ++i)
        EXPECT_EQ(mibs.at(int(i)), head[i]) << "position " << i;
    // Then the Chinese, Japanese and Korean codecs, newest first: Big5-HKSCS, Big5, windows-949,
    // EUC-KR, Shift_JIS, ISO-2022-JP, EUC-JP, GB2312, GBK, GB18030.
    const std::vector<int> cjk = {2101, 2026, -949, 38, 17, 39, 18, 2025, 113, 114};
    for (size_t i = 0; i < cjk.size(); ++i)
        EXPECT_EQ(mibs.at(int(head.size() + i)), cjk[i]) << "position " << head.size() + i;
    EXPECT_EQ(mibs.at(int(head.size() + cjk.size())), 2004); // hp-roman8, the last row
    // The rows follow in reverse, the last row first, then the ISCII scripts and TSCII at the end.
    const int indic = ZIsciiCodec::ScriptCount + 1;
    EXPECT_EQ(mibs.last(), 2107);   // TSCII
    EXPECT_EQ(mibs.at(mibs.size() - 2), -3000); // iscii-dev
    EXPECT_EQ(mibs.at(mibs.size() - 1 - indic), 2084); // KOI8-R, the first row
    EXPECT_EQ(mibs.at(mibs.size() - indic - ZSimpleCodecRowCount), 2004); // hp-roman8, the last row

    // availableCodecs: each name followed by its aliases, in list order.
    const std::vector<std::string> names = toStd(ZTextCodec::availableCodecs());
    ASSERT_GE(names.size(), 3u);
    EXPECT_EQ(names[0], "UTF-8");
    EXPECT_EQ(names[1], "ISO-8859-1");
    EXPECT_EQ(names[2], "latin1");
    EXPECT_EQ(names.back(), "TSCII");
    EXPECT_EQ(names[names.size() - 2], "iscii-dev");
    EXPECT_EQ(names[names.size() - indic - 1], "csKOI8R");
    EXPECT_EQ(names[names.size() - indic - 2], "KOI8-R");
}

TEST(ZCodecRegistry, EveryNameAliasAndMibOfTheTableRows)
{
    ZTextCodec::availableMibs(); // creates the built-in set
    const ZList<ZTextCodec *> all = ZCoreProcessData::instance()->allCodecs;
    ASSERT_GE(all.size(), int(ZSimpleCodecRowCount));
    for (int row = 0; row < ZSimpleCodecRowCount; ++row) {
        // The rows were created right after TSCII and the ISCII scripts, so they sit just before them.
        const ZSimpleTextCodec *codec =
            dynamic_cast<const ZSimpleTextCodec *>(all.at(all.size() - 2 - ZIsciiCodec::ScriptCount - row));
        ASSERT_NE(codec, nullptr) << "row " << row;
        EXPECT_EQ(codec->row(), row);
        const ZByteArray name = codec->name();
        EXPECT_EQ(ZTextCodec::codecForMib(codec->mib()), codec) << name.constData();
        EXPECT_EQ(ZTextCodec::codecForName(name), codec) << name.constData();
        EXPECT_EQ(ZTextCodec::codecForName(name.toUpper()), codec) << name.constData();
        for (const ZByteArray &alias : codec->aliases()) {
            EXPECT_EQ(ZTextCodec::codecForName(alias), codec) << alias.constData();
            EXPECT_EQ(ZTextCodec::codecForName(alias.toLower()), codec) << alias.constData();
        }
    }
}

TEST(ZCodecRegistry, NamesAliasesAndMibsOfTheOtherCodecs)
{
    struct Case { const char *request; const char *name; int mib; };
    const Case cases[] = {
        {"UTF-8", "UTF-8", 106},
        {"ISO-8859-1", "ISO-8859-1", 4},
        {"latin1", "ISO-8859-1", 4},
        {"CP819", "ISO-8859-1", 4},
        {"IBM819", "ISO-8859-1", 4},
        {"iso-ir-100", "ISO-8859-1", 4},
        {"csISOLatin1", "ISO-8859-1", 4},
        {"ISO-8859-15", "ISO-8859-15", 111},
        {"UTF-16", "UTF-16", 1015},
        {"UTF-16BE", "UTF-16BE", 1013},
        {"UTF-16LE", "UTF-16LE", 1014},
        {"UTF-32", "UTF-32", 1017},
        {"UTF-32BE", "UTF-32BE", 1018},
        {"UTF-32LE", "UTF-32LE", 1019},
    };
    for (const Case &c : cases) {
        ZTextCodec *byName = ZTextCodec::codecForName(c.request);
        EXPECT_EQ(nameOf(byName), c.name) << c.request;
        EXPECT_EQ(ZTextCodec::codecForMib(c.mib), byName) << c.request;
    }
    // Every alias a codec reports leads back to a codec answering to it (the list is
    // scanned through aliases, not only names).
    ZTextCodec *latin9 = ZTextCodec::codecForMib(111);
    ASSERT_NE(latin9, nullptr);
    ASSERT_FALSE(latin9->aliases().isEmpty());
    for (const ZByteArray &alias : latin9->aliases())
        EXPECT_EQ(nameOf(ZTextCodec::codecForName(alias)), "ISO-8859-15") << alias.constData();
}

TEST(ZCodecRegistry, NameMatchingRules)
{
    struct Case { const char *request; const char *expected; };
    const Case cases[] = {
        {"utf8", "UTF-8"},
        {"utf-8", "UTF-8"},
        {"Utf_8", "UTF-8"},
        {" UTF 8 ", "UTF-8"},
        {"utf-8-", "UTF-8"},
        {"latin-1", "ISO-8859-1"},
        {"iso-8859-1 ", "ISO-8859-1"},
        {"ISO 8859-1", "ISO-8859-1"},
        {"KOI8R", "KOI8-R"},
        {"koi8_u", "KOI8-U"},
        {"UTF 16", "UTF-16"},
        {"utf16le", "UTF-16LE"},
        {"WINDOWS1251", "windows-1251"},
        // Digits count: neither request is mistaken for ISO-8859-1, found before them.
        {"ISO-8859-15", "ISO-8859-15"},
        {"ISO-8859-11", "TIS-620"},
        // Unknown names.
        {"UTF-8x", "(null)"},
        {"UTF-", "(null)"},
        {"ISO-8859-1-1", "TIS-620"}, // punctuation never counts
        {"ISO-8859-111", "(null)"},
        {"no-such-codec", "(null)"},
        {"-", "(null)"},
    };
    for (const Case &c : cases)
        EXPECT_EQ(nameOf(ZTextCodec::codecForName(c.request)), c.expected) << '"' << c.request << '"';

    EXPECT_EQ(ZTextCodec::codecForName(ZByteArray()), nullptr);
    EXPECT_EQ(ZTextCodec::codecForName(ZByteArray("")), nullptr);
    EXPECT_EQ(ZTextCodec::codecForName(static_cast<const char *>(nullptr)), nullptr);
}

TEST(ZCodecRegistry, MibLookups)
{
    struct Case { int mib; const char *expected; };
    const Case cases[] = {
        {106, "UTF-8"}, {4, "ISO-8859-1"}, {111, "ISO-8859-15"}, {1013, "UTF-16BE"},
        {1015, "UTF-16"}, {1017, "UTF-32"}, {2084, "KOI8-R"}, {2004, "hp-roman8"},
        {-874, "IBM874"}, {-168, "macintosh"},
        {-3000, "iscii-dev"}, {0, "(null)"}, {3, "(null)"}, {-2999, "(null)"}, {12345, "(null)"},
    };
    for (const Case &c : cases) {
        EXPECT_EQ(nameOf(ZTextCodec::codecForMib(c.mib)), c.expected) << c.mib;
        // The second look-up comes from the cache and must agree.
        EXPECT_EQ(nameOf(ZTextCodec::codecForMib(c.mib)), c.expected) << c.mib;
    }
    EXPECT_EQ(ZTextCodec::codecForTr(), ZTextCodec::codecForMib(106));
}

TEST(ZCodecRegistry, LocaleCodecIsUtf8AndCanBeReplaced)
{
    ZTextCodec *utf8 = ZTextCodec::codecForMib(106);
    ZTextCodec *latin1 = ZTextCodec::codecForMib(4);
    ASSERT_NE(utf8, nullptr);
    ASSERT_NE(latin1, nullptr);
    EXPECT_EQ(ZTextCodec::codecForLocale(), utf8);

    const ZString eAcute(ZChar(0xE9));
    EXPECT_EQ(ZString::fromLocal8Bit("\xC3\xA9"), eAcute);
    EXPECT_EQ(eAcute.toLocal8Bit(), ZByteArray("\xC3\xA9"));

    ZTextCodec::setCodecForLocale(latin1);
    EXPECT_EQ(ZTextCodec::codecForLocale(), latin1);
    EXPECT_EQ(ZString::fromLocal8Bit("\xE9"), eAcute);
    EXPECT_EQ(ZString::fromLocal8Bit(ZByteArray("\xE9")), eAcute);
    EXPECT_EQ(eAcute.toLocal8Bit(), ZByteArray("\xE9"));

    // Null makes the next call choose again.
    ZTextCodec::setCodecForLocale(nullptr);
    EXPECT_EQ(ZTextCodec::codecForLocale(), utf8);
    EXPECT_EQ(ZString::fromLocal8Bit("\xC3\xA9"), eAcute);

    // The empty and null forms are unchanged by going through the codec.
    EXPECT_TRUE(ZString::fromLocal8Bit(static_cast<const char *>(nullptr)).isNull());
    EXPECT_FALSE(ZString::fromLocal8Bit("").isNull());
    EXPECT_TRUE(ZString::fromLocal8Bit("").isEmpty());
    EXPECT_EQ(ZString::fromLocal8Bit("ab\xC3\xA9z", 4), ZString::fromUtf8("ab\xC3\xA9"));
}

TEST(ZCodecRegistry, UtfTextDetection)
{
    ZTextCodec *fallback = ZTextCodec::codecForMib(2084);
    struct Case { std::vector<uchar> data; const char *expected; };
    const Case cases[] = {
        {{0x00, 0x00, 0xFE, 0xFF, 0x00}, "UTF-32BE"},
        {{0xFF, 0xFE, 0x00, 0x00}, "UTF-32LE"},
        {{0xFF, 0xFE, 0x41, 0x00}, "UTF-16LE"},
        {{0xFE, 0xFF, 0x00, 0x41}, "UTF-16BE"},
        {{0xFE, 0xFF}, "UTF-16BE"},
        {{0xEF, 0xBB, 0xBF}, "UTF-8"},
        {{0xEF, 0xBB, 0xBF, 0x41}, "UTF-8"},
        {{0xEF, 0xBB}, "KOI8-R"},
        {{0xFF}, "KOI8-R"},
        {{}, "KOI8-R"},
        {{0x00, 0x00, 0xFE}, "KOI8-R"},
        {{0x41, 0x42, 0x43, 0x44}, "KOI8-R"},
    };
    for (const Case &c : cases) {
        const ZByteArray ba(reinterpret_cast<const char *>(c.data.data()), int(c.data.size()));
        EXPECT_EQ(nameOf(ZTextCodec::codecForUtfText(ba, fallback)), c.expected) << "case of " << c.data.size() << " bytes";
    }
    // Without a default, Latin-1 is the answer when there is no mark.
    EXPECT_EQ(nameOf(ZTextCodec::codecForUtfText(ZByteArray("abc"))), "ISO-8859-1");
    EXPECT_EQ(ZTextCodec::codecForUtfText(ZByteArray("x"), nullptr), nullptr);
}

TEST(ZCodecRegistry, HtmlDetection)
{
    ZTextCodec *fallback = ZTextCodec::codecForMib(2084);
    const std::string pad(520, ' ');
    struct Case { std::string html; const char *expected; };
    const Case cases[] = {
        {"<html><head><meta charset=\"utf-8\"></head>", "UTF-8"},
        {"<META CHARSET=UTF-8>", "UTF-8"},
        {"<meta charset='Windows-1251'/>", "windows-1251"},
        {"<meta http-equiv=\"Content-Type\" content=\"text/html; charset=koi8-u\">", "KOI8-U"},
        // The declaration must start within the first 512 bytes and end within them too.
        {pad + "<meta charset=\"utf-8\">", "hp-roman8"},
        {std::string(495, ' ') + "<meta charset=\"utf-8\">", "hp-roman8"},
        {std::string(480, ' ') + "<meta charset=\"utf-8\">", "UTF-8"},
        // "meta " must come before "charset=".
        {"<body charset=\"utf-8\">", "hp-roman8"},
        {"charset=utf-8 <meta >", "hp-roman8"},
        {"<meta charset=utf-8", "hp-roman8"},
        {"<meta charset=\"no-such\">", "hp-roman8"},
        // A terminator right after "=" is part of the name, which runs to the next one.
        {"<meta charset=\"\">", "hp-roman8"},
        {"<meta charset=>utf-8>", "UTF-8"},
        // A byte-order mark wins over the declaration.
        {"\xEF\xBB\xBF<meta charset=\"koi8-r\">", "UTF-8"},
        {std::string("\xFF\xFE<\0", 4), "UTF-16LE"},
    };
    ZTextCodec *roman8 = ZTextCodec::codecForMib(2004);
    for (const Case &c : cases) {
        const ZByteArray ba(c.html.data(), int(c.html.size()));
        EXPECT_EQ(nameOf(ZTextCodec::codecForHtml(ba, roman8)), c.expected) << c.html;
    }
    EXPECT_EQ(nameOf(ZTextCodec::codecForHtml(ZByteArray("<p>plain</p>"))), "ISO-8859-1");
    EXPECT_EQ(ZTextCodec::codecForHtml(ZByteArray("<meta charset=utf-8>"), fallback),
              ZTextCodec::codecForMib(106));
}

TEST_F(ZCodecRegistryFresh, ApplicationCodecsAfterTheBuiltInSet)
{
    EXPECT_EXIT({
        // Look-ups so far: one name and one MIB key, cached from the built-in set.
        ZTextCodec *builtIn = ZTextCodec::codecForName("IBM850");
        CHILD_CHECK(nameOf(builtIn) == "IBM850");
        // A name shaped like a MIB key is just an unknown name until that key is cached.
        CHILD_CHECK(ZTextCodec::codecForName("MIB: 4") == nullptr);
        ZTextCodec *latin1 = ZTextCodec::codecForMib(4);
        CHILD_CHECK(ZTextCodec::codecForName("MIB: 4") == latin1);

        ZList<ZTextCodec *> before = ZCoreProcessData::instance()->allCodecs;
        AppCodec *app = new AppCodec("IBM 850", 2009, "x-app");
        // Joined at the front; the built-in set stays.
        CHILD_CHECK(ZCoreProcessData::instance()->allCodecs.size() == before.size() + 1);
        CHILD_CHECK(ZCoreProcessData::instance()->allCodecs.first() == app);
        CHILD_CHECK(ZTextCodec::availableMibs().first() == 2009);
        CHILD_CHECK(toStd(ZTextCodec::availableCodecs())[0] == "IBM 850");
        CHILD_CHECK(toStd(ZTextCodec::availableCodecs())[1] == "x-app");
        // New requests find the newest codec; the cached spelling keeps the old one.
        CHILD_CHECK(ZTextCodec::codecForName("ibm-850") == app);
        CHILD_CHECK(ZTextCodec::codecForName("X_APP") == app);
        CHILD_CHECK(ZTextCodec::codecForName("IBM850") == builtIn);
        CHILD_CHECK(ZTextCodec::codecForMib(2009) == app);
        CHILD_CHECK(ZTextCodec::codecForMib(4) == latin1);

        // A codec named "System" becomes the locale codec when it is chosen again.
        CHILD_CHECK(nameOf(ZTextCodec::codecForLocale()) == "UTF-8");
        AppCodec *system = new AppCodec("System", -1);
        CHILD_CHECK(nameOf(ZTextCodec::codecForLocale()) == "UTF-8");
        ZTextCodec::setCodecForLocale(nullptr);
        CHILD_CHECK(ZTextCodec::codecForLocale() == system);
        CHILD_CHECK(ZString::fromLocal8Bit("\xE9") == ZString(ZChar(0xE9)));
        std::exit(0);
    }, ::testing::ExitedWithCode(0), "");
}

TEST_F(ZCodecRegistryFresh, ApplicationCodecBeforeTheFirstLookUp)
{
    EXPECT_EXIT({
        // A codec registered before any look-up leaves the list non-empty, so the
        // built-in set is never created.
        AppCodec *app = new AppCodec("x-first", 3000);
        CHILD_CHECK(ZTextCodec::codecForName("x-first") == app);
        CHILD_CHECK(ZTextCodec::codecForName("UTF-8") == nullptr);
        CHILD_CHECK(ZTextCodec::codecForMib(106) == nullptr);
        CHILD_CHECK(ZTextCodec::availableMibs().size() == 1);
        CHILD_CHECK(ZTextCodec::availableCodecs().size() == 1);
        CHILD_CHECK(ZTextCodec::codecForLocale() == nullptr);
        CHILD_CHECK(ZTextCodec::codecForUtfText(ZByteArray("\xEF\xBB\xBF")) == nullptr);
        // Without a locale codec the local 8-bit forms stay UTF-8.
        CHILD_CHECK(ZString::fromLocal8Bit("\xC3\xA9") == ZString(ZChar(0xE9)));
        CHILD_CHECK(ZString(ZChar(0xE9)).toLocal8Bit() == ZByteArray("\xC3\xA9"));
        std::exit(0);
    }, ::testing::ExitedWithCode(0), "");
}

static void concurrentFirstLookUps()
{
    const int n = 8;
    std::vector<ZTextCodec *> byName(n), byMib(n), locale(n);
    std::atomic<int> ready{0};
    std::vector<std::thread> threads;
    for (int i = 0; i < n; ++i) {
        threads.emplace_back([&, i] {
            ready.fetch_add(1);
            while (ready.load() < n) {}
            const size_t k = size_t(i);
            if (i % 2)
                locale[k] = ZTextCodec::codecForLocale();
            byName[k] = ZTextCodec::codecForName(i % 3 ? "utf8" : "UTF-8");
            byMib[k] = ZTextCodec::codecForMib(106);
        });
    }
    for (std::thread &t : threads)
        t.join();
    CHILD_CHECK(ZTextCodec::availableMibs().size() == ZSimpleCodecRowCount + 29);
    for (int i = 0; i < n; ++i) {
        const size_t k = size_t(i);
        CHILD_CHECK(byName[k] != nullptr && byName[k] == byName[0] && byMib[k] == byName[0]);
        CHILD_CHECK(i % 2 == 0 || locale[k] == byName[0]);
    }
}

TEST_F(ZCodecRegistryFresh, ConcurrentFirstLookUpsCreateTheBuiltInSetOnce)
{
    EXPECT_EXIT({
        concurrentFirstLookUps();
        std::exit(0);
    }, ::testing::ExitedWithCode(0), "");
}

TEST(ZCodecRegistry, NameMatchHelper)
{
    struct Case { const char *a; const char *b; bool match; };
    const Case cases[] = {
        {"UTF-8", "utf-8", true},   {"UTF-8", "UTF8", true},     {"UTF-8", "__u.t.f 8", true},
        {"UTF-8", "UTF-88", false}, {"UTF-88", "UTF-8", false},  {"ISO-8859-1", "ISO-8859-11", false},
        {"a-", "A", true},          {"", "", true},              {"", "-", true},
        {"x", "", false},           {"a\xC4", "A", true},       {"8859-1", "88591", true},
    };
    for (const Case &c : cases)
        EXPECT_EQ(zTextCodecNameMatch(ZByteArray(c.a), ZByteArray(c.b)), c.match) << c.a << " / " << c.b;
}
