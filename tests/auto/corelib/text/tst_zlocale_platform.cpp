#include "corelib/text/zlocale_platform_p.h"

#include "corelib/text/zstringlist.h"
#include "corelib/time/zdatetime.h"
#include "platform/systemlocale.h"
#include "platform/testhooks_p.h"
#include "shared/childprocess.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

std::string str(const ZByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

std::string utf8(const ZString &s)
{
    return str(s.toUtf8());
}

// ---- picture translation and language codes ------------------------------------------

TEST(ZLocalePlatform, TranslatesPictures)
{
    const struct { const char *picture, *expected; } cases[] = {
        { "h:mm:ss tt", "h:mm:ss AP" },
        { "d/M/y", "d/M/yy" },
        { "yyyyy", "yyyy" },
        { "yyy", "yyyy" },            // three become two, the rest is a run of one
        { "yyyyyyy", "yyyyyy" },      // five become four, then a run of two
        { "yy yyyy", "yy yyyy" },
        { "gg yyyy", " yyyy" },
        { "g yyyy", "g yyyy" },
        { "ggg", "g" },
        { "t", "AP" },
        { "ttt", "APAP" },
        { "dddd, MMMM dd", "dddd, MMMM dd" },
        { "'de'", "'de'" },
        { "d 'de' MMMM 'de' yyyy", "d 'de' MMMM 'de' yyyy" },
        { "''", "''" },
        { "h''mm", "h''mm" },
        { "'it''s' d", "'it''s' d" },  // the quote inside stays one literal quote
        { "'tt y'", "'tt y'" },        // quoted letters are not translated
        { "'open", "'open'" },         // an unterminated section is closed
        { "'", "''" },
        { "", "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(utf8(translateFormatPicture(ZString::fromUtf8(c.picture))), c.expected) << c.picture;
}

TEST(ZLocalePlatform, LanguageCodeToName)
{
    const struct { int code; const char *name; } cases[] = {
        { 0x0401, "ar_SA" }, { 0x500A, "es_PR" }, { 0x0409, "en_US" }, { 0x0C0A, "es" },
        { 0x0814, "no" }, { 0x2409, "en" }, { 0x0458, "mt" }, { 0x0801, "ar_IQ" },
        { 0x0400, nullptr }, { 0x0417, nullptr }, { 0x0424, nullptr }, { 0x500B, nullptr },
        { 0, nullptr }, { -1, nullptr }, { 0x7fffffff, nullptr },
    };
    for (const auto &c : cases) {
        const char *name = languageCodeToName(c.code);
        if (c.name)
            EXPECT_STREQ(name, c.name) << std::hex << c.code;
        else
            EXPECT_EQ(name, nullptr) << std::hex << c.code;
    }
}

// ---- the platform's answers, injected --------------------------------------------------

// Answers from a table; a type missing from it fails the read. Counts reads per type.
struct FakePlatform
{
    std::u16string userName = u"xx-YY";
    std::map<unsigned, std::u16string> info;
    std::map<unsigned, int> reads;
    bool dateOk = true;
    std::u16string currency = u"$1.00";
    bool sawFormat = false;
    zp::CurrencyFormat lastFormat = {};
    std::u16string lastNumber;
    std::u16string lastDecimalSep;
    std::u16string lastSymbol;
};
FakePlatform *g_fake = nullptr;

bool fakeUserName(std::u16string *out)
{
    *out = g_fake->userName;
    return true;
}

bool fakeInfo(const char16_t *, unsigned type, std::u16string *out)
{
    ++g_fake->reads[type];
    auto it = g_fake->info.find(type);
    if (it == g_fake->info.end())
        return false;
    *out = it->second;
    return true;
}

std::u16string twoDigits(int v)
{
    std::u16string s;
    s.push_back(char16_t(u'0' + v / 10));
    s.push_back(char16_t(u'0' + v % 10));
    return s;
}

bool fakeDate(const char16_t *, unsigned flags, const zp::LocaleTime &t, std::u16string *out)
{
    if (!g_fake->dateOk)
        return false;
    *out = (flags == 2 ? u"L " : u"S ") + twoDigits(t.day) + u"." + twoDigits(t.month) + u"." +
        twoDigits(t.year % 100);
    return true;
}

bool fakeTime(const char16_t *, unsigned flags, const zp::LocaleTime &t, std::u16string *out)
{
    *out = twoDigits(t.hour) + u":" + twoDigits(t.minute);
    if (!(flags & 2))
        *out += u":" + twoDigits(t.second);
    return true;
}

bool fakeCurrency(const char16_t *, const char16_t *number, const zp::CurrencyFormat *format,
                  std::u16string *out)
{
    g_fake->sawFormat = format != nullptr;
    g_fake->lastNumber = number;
    if (format) {
        g_fake->lastFormat = *format;
        g_fake->lastDecimalSep = format->decimalSep;
        g_fake->lastSymbol = format->currencySymbol;
    }
    *out = g_fake->currency;
    return true;
}

const zp::LocaleAnswers fakeAnswers = { fakeUserName, fakeInfo, nullptr, fakeDate, fakeTime, fakeCurrency };
const zp::LocaleAnswers nameOnlyAnswers = { fakeUserName, nullptr, nullptr, nullptr, nullptr, nullptr };

class ZLocalePlatformQuery : public ::testing::Test
{
protected:
    void SetUp() override
    {
        g_fake = &fake;
        previous = zp::setLocaleAnswerHook(&fakeAnswers);
        refresh();
    }
    void TearDown() override
    {
        zp::setLocaleAnswerHook(previous);
        refresh();
        g_fake = nullptr;
    }
    void refresh() { zo_platformLocaleQuery(ZSystemLocale::QueryLocaleChanged, ZVariant()); }
    ZVariant query(ZSystemLocale::QueryType type, const ZVariant &in = ZVariant())
    {
        return zo_platformLocaleQuery(type, in);
    }

    FakePlatform fake;
    const zp::LocaleAnswers *previous = nullptr;
};

TEST_F(ZLocalePlatformQuery, NamesFromPlatformParts)
{
    const struct {
        const char16_t *language;   // null: the read fails
        const char16_t *ilanguage;
        const char16_t *country;
        const char *expected;
    } cases[] = {
        { u"de", u"0407", u"DE", "de_DE" },
        { u"no", u"0814", u"NO", "nn_NO" },       // the platform's code for Nynorsk
        { u"no", u"814", u"NO", "nn_NO" },
        { u"no", u"0814x", u"NO", "no_NO" },      // the code must parse completely
        { u"no", nullptr, u"NO", "no_NO" },
        { u"de", u"0407", nullptr, "de" },        // no country: no separator
        { u"de", u"0407", u"", "de" },
        { nullptr, nullptr, u"DE", "_DE" },
        { nullptr, nullptr, nullptr, "" },
    };
    for (const auto &c : cases) {
        fake.info.clear();
        if (c.language)
            fake.info[0x59] = c.language;
        if (c.ilanguage)
            fake.info[0x01] = c.ilanguage;
        if (c.country)
            fake.info[0x5A] = c.country;
        EXPECT_EQ(str(platformLocaleName(nullptr)), c.expected);
        EXPECT_EQ(str(platformLocaleName(u"")), c.expected);
        EXPECT_EQ(str(platformLocaleName(u"any-NAME")), c.expected);
    }
}

TEST_F(ZLocalePlatformQuery, LanguageAndCountry)
{
    fake.info[0x59] = u"de";
    fake.info[0x5A] = u"AT";
    EXPECT_EQ(query(ZSystemLocale::QueryLanguage).toInt(), int(ZLocale::German));
    EXPECT_EQ(query(ZSystemLocale::QueryCountry).toInt(), int(ZLocale::Austria));
    fake.info.erase(0x5A);
    EXPECT_EQ(query(ZSystemLocale::QueryCountry).toInt(), int(ZLocale::AnyCountry));
    fake.info[0x59] = u"zz";
    EXPECT_EQ(query(ZSystemLocale::QueryLanguage).toInt(), int(ZLocale::C));
    const ZVariant script = query(ZSystemLocale::QueryScript);
    EXPECT_EQ(script.userType(), int(ZMetaType::Int));
    EXPECT_EQ(script.toInt(), 0);
}

TEST_F(ZLocalePlatformQuery, SymbolsAndNames)
{
    fake.info = { { 0x0E, u",x" }, { 0x0F, u"." }, { 0x51, u"\u2212" }, { 0x50, u"" },
                  { 0x2A, u"Montag" }, { 0x30, u"Sonntag" }, { 0x37, u"So" },
                  { 0x38, u"Januar" }, { 0x43, u"Dezember" }, { 0x4F, u"Dez" },
                  { 0x04, u"Deutsch" }, { 0x08, u"Deutschland" } };
    EXPECT_EQ(query(ZSystemLocale::QueryDecimalPoint), ZVariant(ZChar(u',')));
    EXPECT_EQ(query(ZSystemLocale::QueryGroupSeparator), ZVariant(ZChar(u'.')));
    EXPECT_EQ(query(ZSystemLocale::QueryNegativeSign), ZVariant(ZChar(0x2212)));
    // An empty value and a failed read both give the null character.
    EXPECT_EQ(query(ZSystemLocale::QueryPositiveSign), ZVariant(ZChar()));
    EXPECT_EQ(query(ZSystemLocale::QueryZeroDigit), ZVariant(ZChar()));

    const struct { ZSystemLocale::QueryType type; int arg; const char *expected; } names[] = {
        { ZSystemLocale::QueryLongDayName, 1, "Montag" },
        { ZSystemLocale::QueryLongDayName, 7, "Sonntag" },
        { ZSystemLocale::QueryShortDayName, 7, "So" },
        { ZSystemLocale::QueryLongMonthName, 1, "Januar" },
        { ZSystemLocale::QueryLongMonthName, 12, "Dezember" },
        { ZSystemLocale::QueryLongStandaloneMonthName, 12, "Dezember" },
        { ZSystemLocale::QueryShortMonthName, 12, "Dez" },
        { ZSystemLocale::QueryShortStandaloneMonthName, 12, "Dez" },
    };
    for (const auto &n : names)
        EXPECT_EQ(utf8(query(n.type, n.arg).toString()), n.expected) << n.type << " " << n.arg;
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryNativeLanguageName).toString()), "Deutsch");
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryNativeCountryName).toString()), "Deutschland");

    // Out of range: a variant holding a null string, not a null variant.
    const struct { ZSystemLocale::QueryType type; int arg; } outside[] = {
        { ZSystemLocale::QueryLongDayName, 0 }, { ZSystemLocale::QueryLongDayName, 8 },
        { ZSystemLocale::QueryShortDayName, -1 }, { ZSystemLocale::QueryLongMonthName, 13 },
        { ZSystemLocale::QueryShortMonthName, 0 },
    };
    const int readsBefore = int(fake.reads.size());
    for (const auto &o : outside) {
        const ZVariant v = query(o.type, o.arg);
        EXPECT_TRUE(v.isValid()) << o.type << " " << o.arg;
        EXPECT_EQ(v.userType(), int(ZMetaType::ZString));
        EXPECT_TRUE(v.toString().isNull());
    }
    EXPECT_EQ(int(fake.reads.size()), readsBefore);   // nothing was read for them
}

TEST_F(ZLocalePlatformQuery, UnansweredQueries)
{
    const int types[] = { ZSystemLocale::QueryWeekdays, ZSystemLocale::QueryStandardQuotation,
                          ZSystemLocale::QueryAlternateQuotation, ZSystemLocale::QueryJoinedList,
                          ZSystemLocale::QueryLocaleChanged, 40, 1000 };
    for (int t : types)
        EXPECT_TRUE(query(ZSystemLocale::QueryType(t), ZString::fromLatin1("x")).isNull()) << t;
    // AM/PM: a failed read is no answer; values longer than the 15-unit buffer fail too.
    EXPECT_TRUE(query(ZSystemLocale::QueryAmText).isNull());
    fake.info[0x28] = u"vorm.";
    fake.info[0x29] = u"0123456789abcdef";
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryAmText).toString()), "vorm.");
    EXPECT_TRUE(query(ZSystemLocale::QueryPmText).isNull());
}

TEST_F(ZLocalePlatformQuery, Formats)
{
    fake.info[0x20] = u"dddd, d. MMMM yyyy";
    fake.info[0x1F] = u"d/M/y";
    fake.info[0x1003] = u"h:mm:ss tt";
    fake.info[0x79] = u"HH:mm";
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryLongDateFormat).toString()), "dddd, d. MMMM yyyy");
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryShortDateFormat).toString()), "d/M/yy");
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryLongTimeFormat).toString()), "h:mm:ss AP");
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryShortTimeFormat).toString()), "HH:mm");
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryLongDateTimeFormat).toString()),
              "dddd, d. MMMM yyyy h:mm:ss AP");
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryShortDateTimeFormat).toString()), "d/M/yy HH:mm");

    // A picture longer than the 64-unit first buffer is read whole.
    std::u16string longPicture = u"dddd";
    while (longPicture.size() < 150)
        longPicture += u" 'literal text'";
    fake.info[0x20] = longPicture;
    const ZString read = query(ZSystemLocale::QueryLongDateFormat).toString();
    EXPECT_EQ(read.size(), int(longPicture.size()));
    EXPECT_EQ(read, ZString(reinterpret_cast<const ZChar *>(longPicture.data()), int(longPicture.size())));
}

TEST_F(ZLocalePlatformQuery, MeasurementAndFirstDay)
{
    const struct { const char16_t *text; int expected; } measures[] = {
        { u"1", 1 }, { u"0", 0 }, { u"2", 0 }, { u"10", 0 } /* too long for 2 units */, { nullptr, 0 },
    };
    for (const auto &m : measures) {
        fake.info.erase(0x0D);
        if (m.text)
            fake.info[0x0D] = m.text;
        EXPECT_EQ(query(ZSystemLocale::QueryMeasurementSystem).toInt(), m.expected);
    }
    const struct { const char16_t *text; int type; uint expected; } days[] = {
        { u"0", ZMetaType::UInt, 1 }, { u"6", ZMetaType::UInt, 7 }, { u"x", ZMetaType::UInt, 1 },
        { u"1234", ZMetaType::Int, 1 } /* too long: failed read */, { nullptr, ZMetaType::Int, 1 },
    };
    for (const auto &d : days) {
        fake.info.erase(0x100C);
        if (d.text)
            fake.info[0x100C] = d.text;
        const ZVariant v = query(ZSystemLocale::QueryFirstDayOfWeek);
        EXPECT_EQ(v.userType(), d.type);
        EXPECT_EQ(v.toUInt(), d.expected);
    }
}

TEST_F(ZLocalePlatformQuery, CurrencySymbols)
{
    fake.info[0x15] = u"EUR";
    fake.info[0x14] = u"\u20ac";
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryCurrencySymbol, 0u).toString()), "EUR");
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryCurrencySymbol, 1u).toString()), "\u20ac");
    EXPECT_TRUE(query(ZSystemLocale::QueryCurrencySymbol, 2u).isNull());
    EXPECT_TRUE(query(ZSystemLocale::QueryCurrencySymbol, 3u).isNull());
    // The display name gets one more read with a 255-unit buffer.
    std::u16string longName(100, u'n');
    fake.info[0x1008] = longName;
    EXPECT_EQ(query(ZSystemLocale::QueryCurrencySymbol, 2u).toString().size(), 100);
    fake.info[0x1008] = std::u16string(300, u'n');
    EXPECT_TRUE(query(ZSystemLocale::QueryCurrencySymbol, 2u).isNull());
    fake.info[0x15] = u"EURO12345";   // 9 units do not fit a 9-unit buffer with its terminator
    EXPECT_TRUE(query(ZSystemLocale::QueryCurrencySymbol, 0u).isNull());
}

TEST_F(ZLocalePlatformQuery, CurrencyText)
{
    fake.info = { { 0x19, u"2" }, { 0x12, u"1" }, { 0x16, u"," }, { 0x17, u"." },
                  { 0x1C, u"8" }, { 0x1B, u"3" } };
    using Arg = ZSystemLocale::CurrencyToStringArgument;
    const struct { const char16_t *grouping; unsigned expected; } groupings[] = {
        { u"3;0", 3 }, { u"3;2;0", 32 }, { u"3", 30 }, { u"0", 0 }, { u"x", 0 },
    };
    for (const auto &g : groupings) {
        fake.info[0x18] = g.grouping;
        const ZVariant v = query(ZSystemLocale::QueryCurrencyText,
                                 ZVariant::fromValue(Arg(ZVariant(zlonglong(-1234)), ZString::fromLatin1("EUR"))));
        EXPECT_EQ(utf8(v.toString()), "$1.00");
        ASSERT_TRUE(fake.sawFormat);
        EXPECT_EQ(fake.lastFormat.grouping, g.expected);
        EXPECT_EQ(fake.lastFormat.numDigits, 2u);
        EXPECT_EQ(fake.lastFormat.negativeOrder, 8u);
        EXPECT_EQ(fake.lastFormat.positiveOrder, 3u);
        EXPECT_TRUE(fake.lastDecimalSep == u",");
        EXPECT_TRUE(fake.lastSymbol == u"EUR");
        EXPECT_TRUE(fake.lastNumber == u"-1234");
    }

    const struct { ZVariant amount; const char16_t *number; } amounts[] = {
        { ZVariant(42), u"42" }, { ZVariant(42u), u"42" },
        { ZVariant(zulonglong(18446744073709551615ull)), u"18446744073709551615" },
        // Precision -1 is six decimals; the platform rounds to the currency digits.
        { ZVariant(1234.5), u"1234.500000" }, { ZVariant(-0.25), u"-0.250000" },
    };
    for (const auto &a : amounts) {
        const ZVariant v = query(ZSystemLocale::QueryCurrencyText, ZVariant::fromValue(Arg(a.amount, ZString())));
        EXPECT_FALSE(v.isNull());
        EXPECT_FALSE(fake.sawFormat);   // no symbol: the locale's own format
        EXPECT_EQ(utf8(ZString(reinterpret_cast<const ZChar *>(fake.lastNumber.data()), int(fake.lastNumber.size()))),
                  utf8(ZString(reinterpret_cast<const ZChar *>(a.number), -1)));
    }
    // Unsupported amounts and arguments that are no currency argument give no answer.
    EXPECT_TRUE(query(ZSystemLocale::QueryCurrencyText,
                      ZVariant::fromValue(Arg(ZVariant(ZString::fromLatin1("12")), ZString()))).isNull());
    EXPECT_TRUE(query(ZSystemLocale::QueryCurrencyText, ZVariant(12)).isNull());

    // A text longer than the 64-unit buffer is fetched whole.
    fake.currency = std::u16string(100, u'9');
    EXPECT_EQ(query(ZSystemLocale::QueryCurrencyText, ZVariant::fromValue(Arg(ZVariant(1), ZString())))
                  .toString().size(), 100);
}

TEST_F(ZLocalePlatformQuery, NativeDigitsInTexts)
{
    const ZDate date(2024, 3, 9);
    const ZTime time(7, 5, 3);
    const struct { const char16_t *mode; const char16_t *digits; const char *date; const char *time; } cases[] = {
        { u"1", u"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669", "L 09.03.24", "07:05:03" },
        { u"0", u"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669", "L 09.03.24", "07:05:03" },
        { u"2", u"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669",
          "L \u0660\u0669.\u0660\u0663.\u0662\u0664", "\u0660\u0667:\u0660\u0665:\u0660\u0663" },
        // Not one of 0, 1, 2: always when it is the native digit two.
        { u"\u0662", u"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669",
          "L \u0660\u0669.\u0660\u0663.\u0662\u0664", "\u0660\u0667:\u0660\u0665:\u0660\u0663" },
        { u"\u0663", u"\u0660\u0661\u0662\u0663\u0664\u0665\u0666\u0667\u0668\u0669", "L 09.03.24", "07:05:03" },
    };
    for (const auto &c : cases) {
        fake.info[0x1014] = c.mode;
        fake.info[0x13] = c.digits;
        refresh();
        EXPECT_EQ(utf8(query(ZSystemLocale::QueryLongDateText, ZVariant::fromValue(date)).toString()), c.date);
        EXPECT_EQ(utf8(query(ZSystemLocale::QueryLongTimeText, ZVariant::fromValue(time)).toString()), c.time);
    }
    fake.info[0x1014] = u"0";
    refresh();
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryShortDateText, ZVariant::fromValue(date)).toString()), "S 09.03.24");
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryShortTimeText, ZVariant::fromValue(time)).toString()), "07:05");
    const ZDateTime dt(date, time);
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryLongDateTimeText, ZVariant::fromValue(dt)).toString()),
              "L 09.03.24 07:05:03");
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryShortDateTimeText, ZVariant::fromValue(dt)).toString()),
              "S 09.03.24 07:05");
    fake.dateOk = false;
    // A failed call is no answer, so the locale's own formats are used.
    EXPECT_FALSE(query(ZSystemLocale::QueryLongDateText, ZVariant::fromValue(date)).isValid());
    EXPECT_FALSE(query(ZSystemLocale::QueryShortDateTimeText, ZVariant::fromValue(dt)).isValid());
}

TEST_F(ZLocalePlatformQuery, LocaleChangedRereadsCaches)
{
    fake.info[0x13] = u"0123456789";
    EXPECT_EQ(query(ZSystemLocale::QueryZeroDigit), ZVariant(ZChar(u'0')));
    EXPECT_EQ(query(ZSystemLocale::QueryZeroDigit), ZVariant(ZChar(u'0')));
    EXPECT_EQ(fake.reads[0x13], 1);   // cached
    fake.info[0x13] = u"\u0966\u0967";
    EXPECT_EQ(query(ZSystemLocale::QueryZeroDigit), ZVariant(ZChar(u'0')));
    refresh();
    EXPECT_EQ(query(ZSystemLocale::QueryZeroDigit), ZVariant(ZChar(0x0966)));
    EXPECT_EQ(fake.reads[0x13], 2);

    // The locale name is read again as well.
    fake.userName = u"first-NAME";
    refresh();
    ZStringList ui = query(ZSystemLocale::QueryUiLanguages).toStringList();
    ASSERT_EQ(ui.size(), 1);
    EXPECT_EQ(utf8(ui.at(0)), "first-NAME");
    fake.userName = u"second-NAME";
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryUiLanguages).toStringList().at(0)), "first-NAME");
    refresh();
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryUiLanguages).toStringList().at(0)), "second-NAME");
}

// ---- the answers from the locale tables -------------------------------------------------

class ZLocalePlatformTables : public ZLocalePlatformQuery
{
protected:
    void SetUp() override
    {
        g_fake = &fake;
        previous = zp::setLocaleAnswerHook(&nameOnlyAnswers);
    }
    void use(const char16_t *name)
    {
        fake.userName = name;
        refresh();
    }
};

TEST_F(ZLocalePlatformTables, AnswersFromRecordOfName)
{
    use(u"de-DE");
    EXPECT_EQ(str(platformLocaleName(nullptr)), "de_DE");
    EXPECT_EQ(query(ZSystemLocale::QueryLanguage).toInt(), int(ZLocale::German));
    EXPECT_EQ(query(ZSystemLocale::QueryCountry).toInt(), int(ZLocale::Germany));
    EXPECT_EQ(query(ZSystemLocale::QueryDecimalPoint), ZVariant(ZChar(u',')));
    EXPECT_EQ(query(ZSystemLocale::QueryGroupSeparator), ZVariant(ZChar(u'.')));
    EXPECT_EQ(query(ZSystemLocale::QueryZeroDigit), ZVariant(ZChar(u'0')));
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryLongDayName, 1).toString()), "Montag");
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryLongDayName, 7).toString()), "Sonntag");
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryLongMonthName, 3).toString()), "M\u00e4rz");
    EXPECT_EQ(query(ZSystemLocale::QueryFirstDayOfWeek).toUInt(), 1u);
    EXPECT_EQ(query(ZSystemLocale::QueryMeasurementSystem).toInt(), 0);
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryCurrencySymbol, 0u).toString()), "EUR");
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryNativeLanguageName).toString()), "Deutsch");

    use(u"en-US");
    EXPECT_EQ(str(platformLocaleName(nullptr)), "en_US");
    EXPECT_EQ(query(ZSystemLocale::QueryMeasurementSystem).toInt(), 1);
    EXPECT_EQ(query(ZSystemLocale::QueryFirstDayOfWeek).toUInt(), 7u);
    EXPECT_EQ(utf8(query(ZSystemLocale::QueryAmText).toString()), "AM");

    // A locale with native digits substitutes them.
    use(u"ar-EG");
    EXPECT_EQ(query(ZSystemLocale::QueryZeroDigit), ZVariant(ZChar(0x0660)));

    // Names the tables do not know are declined.
    use(u"qq-ZZ");
    EXPECT_EQ(str(platformLocaleName(nullptr)), "");
    EXPECT_TRUE(query(ZSystemLocale::QueryDecimalPoint) == ZVariant(ZChar()));
    use(u"C");
    EXPECT_EQ(str(platformLocaleName(nullptr)), "C");
    EXPECT_EQ(query(ZSystemLocale::QueryLanguage).toInt(), int(ZLocale::C));
}

// ---- the user's locale from the environment, each setting in its own process -----------

std::string runSelf(const std::vector<std::string> &settings, int *status)
{
    std::vector<std::string> env;
    for (char **e = environ; *e; ++e) {
        const std::string entry = *e;
        if (entry.compare(0, 3, "LC_") == 0 || entry.compare(0, 5, "LANG=") == 0)
            continue;
        env.push_back(entry);
    }
    env.insert(env.end(), settings.begin(), settings.end());
    std::vector<char *> envp;
    for (std::string &e : env)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);

    std::string self(4096, '\0');
    const ssize_t len = ::readlink("/proc/self/exe", &self[0], self.size() - 1);
    if (len <= 0)
        return "no self";
    self.resize(size_t(len));
    return runChild({ self, "--gtest_filter=DISABLED_ZLocalePlatformChild.PrintsSystemLocale",
                      "--gtest_also_run_disabled_tests" },
                    envp.data(), status);
}

// Runs only in the children that SystemLocaleFromEnvironment starts.
TEST(DISABLED_ZLocalePlatformChild, PrintsSystemLocale)
{
    const ZByteArray name = platformLocaleName(nullptr);
    const int language = zo_platformLocaleQuery(ZSystemLocale::QueryLanguage, ZVariant()).toInt();
    const int country = zo_platformLocaleQuery(ZSystemLocale::QueryCountry, ZVariant()).toInt();
    const ZString decimal = zo_platformLocaleQuery(ZSystemLocale::QueryDecimalPoint, ZVariant()).toString();
    std::printf("@name=%s language=%d country=%d decimal=%s@\n", name.constData(), language, country,
                decimal.toUtf8().constData());
    std::fflush(stdout);
}

TEST(ZLocalePlatformEnvironment, SystemLocaleFromEnvironment)
{
    const struct {
        std::vector<std::string> settings;
        const char *name;
        int language, country;
        const char *decimal;
    } cases[] = {
        { { "LANG=de_DE.UTF-8@euro" }, "de_DE", ZLocale::German, ZLocale::Germany, "," },
        { { "LANG=fr_FR" }, "fr_FR", ZLocale::French, ZLocale::France, "," },
        { { "LANG=en_US.UTF-8" }, "en_US", ZLocale::English, ZLocale::UnitedStates, "." },
        { { "LANG=de_DE", "LC_ALL=fr_CH.UTF-8" }, "fr_CH", ZLocale::French, ZLocale::Switzerland, "," },
        { { "LANG=de_DE", "LC_MESSAGES=sv_SE" }, "sv_SE", ZLocale::Swedish, ZLocale::Sweden, "," },
        { { "LANG=de_DE", "LC_ALL=" }, "de_DE", ZLocale::German, ZLocale::Germany, "," },
        { { "LC_CTYPE=nb_NO.UTF-8" }, "nb_NO", ZLocale::NorwegianBokmal, ZLocale::Norway, "," },
        { { "LANG=C" }, "C", ZLocale::C, ZLocale::AnyCountry, "." },
        { { "LANG=POSIX" }, "C", ZLocale::C, ZLocale::AnyCountry, "." },
        { { "LANG=C.UTF-8" }, "C", ZLocale::C, ZLocale::AnyCountry, "." },
        { {}, "C", ZLocale::C, ZLocale::AnyCountry, "." },
        { { "LANG=" }, "C", ZLocale::C, ZLocale::AnyCountry, "." },
        { { "LANG=de" }, "de_DE", ZLocale::German, ZLocale::Germany, "," },   // the record adds the likely country
        { { "LANG=xx_YY" }, "", ZLocale::C, ZLocale::AnyCountry, "" },   // unknown: every read declined
        { { "LANG=1031" }, "", ZLocale::C, ZLocale::AnyCountry, "" },    // numeric codes are no names here
    };
    for (const auto &c : cases) {
        std::string label;
        for (const std::string &s : c.settings)
            label += s + " ";
        int status = -1;
        const std::string out = runSelf(c.settings, &status);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << label << out;
        char expected[256];
        std::snprintf(expected, sizeof expected, "@name=%s language=%d country=%d decimal=%s@", c.name,
                      c.language, c.country, c.decimal);
        EXPECT_NE(out.find(expected), std::string::npos) << label << "\nexpected " << expected << "\n" << out;
    }
}

TEST(ZLocalePlatformEnvironment, StandInReadsNameBuffers)
{
    char16_t small[3];
    const zp::LocaleAnswers *previous = zp::setLocaleAnswerHook(&nameOnlyAnswers);
    FakePlatform fake;
    g_fake = &fake;
    fake.userName = u"de-DE";
    EXPECT_EQ(zp::getUserDefaultLocaleName(nullptr, 0), 6);
    EXPECT_EQ(zp::getUserDefaultLocaleName(small, 3), 0);
    EXPECT_EQ(zp::lastLocaleError(), int(zp::ErrorInsufficientBuffer));
    char16_t buf[zp::LocaleNameMaxLength];
    EXPECT_EQ(zp::getUserDefaultLocaleName(buf, zp::LocaleNameMaxLength), 6);
    EXPECT_TRUE(std::u16string(buf) == u"de-DE");
    // The platform's names hold at most 84 units.
    fake.userName = std::u16string(85, u'a');
    EXPECT_EQ(zp::getUserDefaultLocaleName(buf, zp::LocaleNameMaxLength), 0);
    zp::setLocaleAnswerHook(previous);
    g_fake = nullptr;
}

} // namespace
