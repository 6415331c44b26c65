#include "corelib/text/zlocale.h"

#include "corelib/io/zbuffer.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/io/ztextstream.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zlocale_data_p.h"
#include "corelib/text/zstring_format_p.h"
#include "corelib/text/zstringlist.h"
#include "corelib/text/zstringref.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <string>
#include <vector>

namespace {

std::string s(const ZString &text)
{
    return text.toStdString();
}

// UTF-8 literals in the tables below.
ZString u(const char *utf8)
{
    return ZString::fromUtf8(utf8);
}

std::vector<std::string> strings(const ZStringList &list)
{
    std::vector<std::string> result;
    for (const ZString &item : list)
        result.push_back(item.toStdString());
    return result;
}

std::vector<int> days(const ZList<Zo::DayOfWeek> &list)
{
    std::vector<int> result;
    for (Zo::DayOfWeek d : list)
        result.push_back(int(d));
    return result;
}

ZStringList list(std::initializer_list<const char *> items)
{
    ZStringList result;
    for (const char *item : items)
        result.append(ZString::fromUtf8(item));
    return result;
}

// ---- names and construction ----

struct NameCase
{
    const char *input;
    ZLocale::Language language;
    ZLocale::Script script;
    ZLocale::Country country;
    const char *name;
    const char *bcp47;
};

TEST(ZLocale, NamesGiveRecordsAndTheirNames)
{
    const NameCase cases[] = {
        { "C", ZLocale::C, ZLocale::AnyScript, ZLocale::AnyCountry, "C", "C" },
        { "de_DE", ZLocale::German, ZLocale::LatinScript, ZLocale::Germany, "de_DE", "de" },
        { "de_CH", ZLocale::German, ZLocale::LatinScript, ZLocale::Switzerland, "de_CH", "de-CH" },
        { "de", ZLocale::German, ZLocale::LatinScript, ZLocale::Germany, "de_DE", "de" },
        { "en_US.UTF-8", ZLocale::English, ZLocale::LatinScript, ZLocale::UnitedStates, "en_US", "en" },
        { "en-GB", ZLocale::English, ZLocale::LatinScript, ZLocale::UnitedKingdom, "en_GB", "en-GB" },
        { "EN_us", ZLocale::English, ZLocale::LatinScript, ZLocale::UnitedStates, "en_US", "en" },
        // The script is never part of the name.
        { "sr_Latn_RS", ZLocale::Serbian, ZLocale::LatinScript, ZLocale::Serbia, "sr_RS", "sr-Latn" },
        { "zh_TW", ZLocale::Chinese, ZLocale::TraditionalHanScript, ZLocale::Taiwan, "zh_TW", "zh-TW" },
        { "zh", ZLocale::Chinese, ZLocale::SimplifiedHanScript, ZLocale::China, "zh_CN", "zh" },
        { "ar_EG", ZLocale::Arabic, ZLocale::ArabicScript, ZLocale::Egypt, "ar_EG", "ar" },
        { "ja_JP", ZLocale::Japanese, ZLocale::JapaneseScript, ZLocale::Japan, "ja_JP", "ja" },
        // No English record for Kosovo: the language's first record.
        { "en_XK", ZLocale::English, ZLocale::LatinScript, ZLocale::UnitedStates, "en_US", "en" },
        // Unknown names give the C locale.
        { "xx", ZLocale::C, ZLocale::AnyScript, ZLocale::AnyCountry, "C", "C" },
        { "", ZLocale::C, ZLocale::AnyScript, ZLocale::AnyCountry, "C", "C" },
        { "ab", ZLocale::C, ZLocale::AnyScript, ZLocale::AnyCountry, "C", "C" },
        { "english", ZLocale::C, ZLocale::AnyScript, ZLocale::AnyCountry, "C", "C" },
    };
    for (const NameCase &c : cases) {
        SCOPED_TRACE(c.input);
        const ZLocale locale(ZString::fromLatin1(c.input));
        EXPECT_EQ(locale.language(), c.language);
        EXPECT_EQ(locale.script(), c.script);
        EXPECT_EQ(locale.country(), c.country);
        EXPECT_EQ(s(locale.name()), c.name);
        EXPECT_EQ(s(locale.bcp47Name()), c.bcp47);
        EXPECT_EQ(locale.numberOptions(), ZLocale::NumberOptions());
    }
}

TEST(ZLocale, UnknownNamesAndTheCNameAreTheCLocale)
{
    EXPECT_EQ(ZLocale(ZString::fromLatin1("C")), ZLocale::c());
    EXPECT_EQ(ZLocale(ZString::fromLatin1("xx")), ZLocale::c());
    EXPECT_EQ(ZLocale(ZLocale::C, ZLocale::Germany), ZLocale::c());
    EXPECT_NE(ZLocale(ZString::fromLatin1("de_DE")), ZLocale::c());
}

TEST(ZLocale, LanguageScriptAndCountryFindRecords)
{
    const ZLocale swiss(ZLocale::German, ZLocale::Switzerland);
    EXPECT_EQ(s(swiss.name()), "de_CH");
    EXPECT_EQ(swiss, ZLocale(ZString::fromLatin1("de_CH")));

    const ZLocale canada(ZLocale::English, ZLocale::Canada);
    EXPECT_EQ(s(canada.name()), "en_CA");

    const ZLocale latinSerbian(ZLocale::Serbian, ZLocale::LatinScript, ZLocale::Serbia);
    EXPECT_EQ(latinSerbian.script(), ZLocale::LatinScript);
    const ZLocale cyrillicSerbian(ZLocale::Serbian, ZLocale::CyrillicScript, ZLocale::Serbia);
    EXPECT_EQ(cyrillicSerbian.script(), ZLocale::CyrillicScript);
    EXPECT_NE(latinSerbian, cyrillicSerbian);

    // A language with an unknown country: the language's first record.
    EXPECT_EQ(s(ZLocale(ZLocale::German, ZLocale::Japan).name()), "de_DE");
}

// setDefault writes process-wide state: every test that calls it restores what it found.
class DefaultLocaleTest : public ::testing::Test
{
protected:
    void SetUp() override { saved = ZLocale(); }
    void TearDown() override
    {
        ZLocale::setDefault(saved);
        // The string formatting keeps its own C default in the other tests.
        ZoStringFormat::setDefaultLocaleData(nullptr, 0);
    }
    ZLocale saved;
};

TEST_F(DefaultLocaleTest, RequestsMatchingNothingGiveTheDefaultLocaleWithItsOptions)
{
    ZLocale german(ZString::fromLatin1("de_DE"));
    german.setNumberOptions(ZLocale::OmitGroupSeparator);
    ZLocale::setDefault(german);

    const ZLocale unmatched(ZLocale::AnyLanguage, ZLocale::AnyScript, ZLocale::AnyCountry);
    EXPECT_EQ(unmatched, german);
    EXPECT_EQ(unmatched.numberOptions(), ZLocale::NumberOptions(ZLocale::OmitGroupSeparator));
    // A language without records matches nothing either.
    EXPECT_EQ(ZLocale(ZLocale::Abkhazian, ZLocale::AnyCountry), german);
}

TEST_F(DefaultLocaleTest, SetDefaultChangesLaterDefaultLocalesOnly)
{
    const ZLocale before;
    const ZLocale japanese(ZString::fromLatin1("ja_JP"));
    ZLocale::setDefault(japanese);

    EXPECT_EQ(ZLocale(), japanese);
    EXPECT_EQ(before, saved);
    EXPECT_NE(before, japanese);

    // The %L escapes of strings follow the default locale.
    ZLocale german(ZString::fromLatin1("de_DE"));
    ZLocale::setDefault(german);
    EXPECT_EQ(s(ZString::fromLatin1("%L1").arg(1234567)), "1.234.567");
    EXPECT_EQ(s(ZString::fromLatin1("%1").arg(1234567)), "1234567");
}

TEST(ZLocale, CopiesShareUntilTheNumberOptionsChange)
{
    const ZLocale original(ZString::fromLatin1("de_DE"));
    ZLocale copy = original;
    EXPECT_EQ(copy, original);

    copy.setNumberOptions(ZLocale::OmitGroupSeparator);
    EXPECT_NE(copy, original);
    EXPECT_EQ(original.numberOptions(), ZLocale::NumberOptions());
    EXPECT_EQ(copy.language(), original.language());

    // The C locale's shared private is never written through a copy.
    ZLocale c = ZLocale::c();
    c.setNumberOptions(ZLocale::RejectGroupSeparator);
    EXPECT_EQ(ZLocale::c().numberOptions(), ZLocale::NumberOptions());
    EXPECT_NE(c, ZLocale::c());

    ZLocale assigned;
    assigned = copy;
    EXPECT_EQ(assigned, copy);
    EXPECT_EQ(zHash(assigned), zHash(copy));
}

TEST(ZLocale, DisplayNamesAndTableQueries)
{
    EXPECT_EQ(s(ZLocale::languageToString(ZLocale::German)), "German");
    EXPECT_EQ(s(ZLocale::languageToString(ZLocale::Language(315))), "Unknown");
    EXPECT_EQ(s(ZLocale::scriptToString(ZLocale::AnyScript)), "Default");
    EXPECT_EQ(s(ZLocale::scriptToString(ZLocale::TraditionalHanScript)), "Traditional Han");
    EXPECT_EQ(s(ZLocale::countryToString(ZLocale::UnitedStates)), "UnitedStates");

    const ZList<ZLocale> all = ZLocale::matchingLocales(ZLocale::AnyLanguage, ZLocale::AnyScript,
                                                        ZLocale::AnyCountry);
    ASSERT_EQ(all.size(), int(locale_data_count));
    EXPECT_EQ(all.at(0), ZLocale::c());
    EXPECT_EQ(ZLocale::matchingLocales(ZLocale::C, ZLocale::AnyScript, ZLocale::AnyCountry).size(), 1);
    EXPECT_TRUE(ZLocale::matchingLocales(ZLocale::Language(400), ZLocale::AnyScript,
                                         ZLocale::AnyCountry).isEmpty());

    const ZList<ZLocale> german = ZLocale::matchingLocales(ZLocale::German, ZLocale::AnyScript,
                                                           ZLocale::Switzerland);
    ASSERT_EQ(german.size(), 1);
    EXPECT_EQ(s(german.at(0).name()), "de_CH");

    const ZList<ZLocale::Country> countries = ZLocale::countriesForLanguage(ZLocale::German);
    EXPECT_TRUE(countries.contains(ZLocale::Germany));
    EXPECT_TRUE(countries.contains(ZLocale::Austria));
    EXPECT_TRUE(countries.contains(ZLocale::Switzerland));
    EXPECT_EQ(countries.at(0), ZLocale::Germany);
    const ZList<ZLocale::Country> c = ZLocale::countriesForLanguage(ZLocale::C);
    ASSERT_EQ(c.size(), 1);
    EXPECT_EQ(c.at(0), ZLocale::AnyCountry);
    EXPECT_TRUE(ZLocale::countriesForLanguage(ZLocale::AnyLanguage).isEmpty());
}

// ---- symbols and numbers ----

struct SymbolCase
{
    const char *name;
    ushort decimal, group, percent, zero, minus, plus, exponential;
};

TEST(ZLocale, SymbolsOfTheRecord)
{
    const SymbolCase cases[] = {
        { "C", '.', ',', '%', '0', '-', '+', 'e' },
        { "de_DE", ',', '.', '%', '0', '-', '+', 'e' },
        { "ja_JP", '.', ',', '%', '0', '-', '+', 'e' },
        { "ar_EG", 0x066b, 0x066c, 0x066a, 0x0660, '-', '+', 0x0627 },
    };
    for (const SymbolCase &c : cases) {
        SCOPED_TRACE(c.name);
        const ZLocale locale(ZString::fromLatin1(c.name));
        EXPECT_EQ(locale.decimalPoint().unicode(), c.decimal);
        EXPECT_EQ(locale.groupSeparator().unicode(), c.group);
        EXPECT_EQ(locale.percent().unicode(), c.percent);
        EXPECT_EQ(locale.zeroDigit().unicode(), c.zero);
        EXPECT_EQ(locale.negativeSign().unicode(), c.minus);
        EXPECT_EQ(locale.positiveSign().unicode(), c.plus);
        EXPECT_EQ(locale.exponential().unicode(), c.exponential);
    }
}

struct NumberTextCase
{
    const char *name;
    zlonglong integer;
    const char *integerText;
    double real;
    char format;
    int precision;
    const char *realText;
};

TEST(ZLocale, NumberTextUsesTheLocaleSymbols)
{
    const NumberTextCase cases[] = {
        { "C", 1234567, "1,234,567", 1234.5, 'f', 2, "1,234.50" },
        { "C", -5, "-5", 1234.5, 'E', 2, "1.23E+03" },
        { "C", 0, "0", 123456789.0, 'g', 6, "1.23457e+08" },
        { "de_DE", 1234567, "1.234.567", 1234567.5, 'f', 1, "1.234.567,5" },
        { "de_DE", -1234, "-1.234", 0.5, 'e', 1, "5,0e-01" },
        { "ja_JP", 1234567, "1,234,567", -0.25, 'g', 6, "-0.25" },
        { "ar_EG", 1234, "\xd9\xa1\xd9\xac\xd9\xa2\xd9\xa3\xd9\xa4", 12.5, 'f', 1,
          "\xd9\xa1\xd9\xa2\xd9\xab\xd9\xa5" },
        { "ar_EG", -7, "-\xd9\xa7", 1e10, 'e', 1, "\xd9\xa1\xd9\xab\xd9\xa0\xd8\xa7+\xd9\xa1\xd9\xa0" },
    };
    for (const NumberTextCase &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.integerText);
        const ZLocale locale(ZString::fromLatin1(c.name));
        EXPECT_EQ(s(locale.toString(c.integer)), c.integerText);
        EXPECT_EQ(s(locale.toString(c.real, c.format, c.precision)), c.realText);
    }

    // The narrower overloads write the same texts.
    const ZLocale german(ZString::fromLatin1("de_DE"));
    EXPECT_EQ(s(german.toString(short(-1234))), "-1.234");
    EXPECT_EQ(s(german.toString(ushort(65535))), "65.535");
    EXPECT_EQ(s(german.toString(int(INT_MIN))), "-2.147.483.648");
    EXPECT_EQ(s(german.toString(uint(UINT_MAX))), "4.294.967.295");
    EXPECT_EQ(s(german.toString(zulonglong(ULLONG_MAX))), "18.446.744.073.709.551.615");
    EXPECT_EQ(s(german.toString(1.5f, 'f', 1)), "1,5");
}

TEST(ZLocale, NumberOptionsControlGroupSeparators)
{
    ZLocale c = ZLocale::c();
    c.setNumberOptions(ZLocale::OmitGroupSeparator);
    EXPECT_EQ(s(c.toString(1234567)), "1234567");
    EXPECT_EQ(s(c.toString(1234567.0, 'f', 0)), "1234567");
    bool ok = false;
    EXPECT_EQ(c.toInt(ZString::fromLatin1("1,234"), &ok), 1234); // omitting is not rejecting
    EXPECT_TRUE(ok);

    c.setNumberOptions(ZLocale::RejectGroupSeparator);
    EXPECT_EQ(s(c.toString(1234567)), "1,234,567");
    EXPECT_EQ(c.toInt(ZString::fromLatin1("1,234"), &ok), 0);
    EXPECT_FALSE(ok);
    EXPECT_EQ(c.toInt(ZString::fromLatin1("1234"), &ok), 1234);
    EXPECT_TRUE(ok);
}

struct ParseCase
{
    const char *name;
    const char *text;
    bool ok;
    double value;
};

TEST(ZLocale, ParsingReadsTheLocaleSymbols)
{
    const ParseCase cases[] = {
        { "C", "1,234", true, 1234 },
        { "C", "  42  ", true, 42 },
        { "C", "-1,234.5", true, -1234.5 },
        { "C", "1,23", false, 0 },
        { "C", "1.234,5", false, 0 },
        { "de_DE", "1.234,5", true, 1234.5 },
        { "de_DE", "1,5", true, 1.5 },
        { "de_DE", "1,234.5", false, 0 },
        { "ar_EG", "\xd9\xa1\xd9\xac\xd9\xa2\xd9\xa3\xd9\xa4", true, 1234 },
        { "ar_EG", "\xd9\xa1\xd9\xa2\xd9\xab\xd9\xa5", true, 12.5 },
        { "ar_EG", "42", true, 42 }, // ASCII digits are read by every locale
        { "ja_JP", "1,234.5", true, 1234.5 },
        { "ja_JP", "abc", false, 0 },
    };
    for (const ParseCase &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + c.text);
        const ZLocale locale(ZString::fromLatin1(c.name));
        bool ok = !c.ok;
        EXPECT_EQ(locale.toDouble(u(c.text), &ok), c.value);
        EXPECT_EQ(ok, c.ok);
        // The ZStringRef form reads a part of a longer text.
        const ZString padded = ZString::fromLatin1("[") + u(c.text) + ZString::fromLatin1("]");
        const ZStringRef inner(&padded, 1, padded.size() - 2);
        ok = !c.ok;
        EXPECT_EQ(locale.toDouble(inner, &ok), c.value);
        EXPECT_EQ(ok, c.ok);
    }
}

TEST(ZLocale, IntegerReadersCheckTheirRange)
{
    const ZLocale c = ZLocale::c();
    struct Case
    {
        const char *text;
        bool shortOk, ushortOk, intOk, uintOk, longLongOk, ulongLongOk;
    } cases[] = {
        { "32767", true, true, true, true, true, true },
        { "32768", false, true, true, true, true, true },
        { "-32768", true, false, true, false, true, false },
        { "65536", false, false, true, true, true, true },
        { "-1", true, false, true, false, true, false },
        { "2147483648", false, false, false, true, true, true },
        { "4294967296", false, false, false, false, true, true },
        { "9223372036854775808", false, false, false, false, false, true },
        { "-9223372036854775808", false, false, false, false, true, false },
        { "0x10", false, false, false, false, false, false },
    };
    for (const auto &k : cases) {
        SCOPED_TRACE(k.text);
        const ZString text = ZString::fromLatin1(k.text);
        bool ok = false;
        const short sv = c.toShort(text, &ok);
        EXPECT_EQ(ok, k.shortOk);
        if (!ok) {
            EXPECT_EQ(sv, 0);
        }
        const ushort usv = c.toUShort(text, &ok);
        EXPECT_EQ(ok, k.ushortOk);
        if (!ok) {
            EXPECT_EQ(usv, 0);
        }
        const int iv = c.toInt(text, &ok);
        EXPECT_EQ(ok, k.intOk);
        if (!ok) {
            EXPECT_EQ(iv, 0);
        }
        const uint uiv = c.toUInt(text, &ok);
        EXPECT_EQ(ok, k.uintOk);
        if (!ok) {
            EXPECT_EQ(uiv, 0u);
        }
        const zlonglong llv = c.toLongLong(text, &ok);
        EXPECT_EQ(ok, k.longLongOk);
        if (ok) {
            EXPECT_EQ(ZString::number(llv), text);
        }
        c.toULongLong(text, &ok);
        EXPECT_EQ(ok, k.ulongLongOk);
    }
}

TEST(ZLocale, FloatReaderKeepsInfinityAndRejectsOverflow)
{
    const ZLocale c = ZLocale::c();
    bool ok = true;
    EXPECT_EQ(c.toFloat(ZString::fromLatin1("1e39"), &ok), 0.0f);
    EXPECT_FALSE(ok);
    EXPECT_TRUE(std::isinf(c.toFloat(ZString::fromLatin1("inf"), &ok)));
    EXPECT_TRUE(ok);
    EXPECT_TRUE(std::isnan(c.toFloat(ZString::fromLatin1("NaN"), &ok)));
    EXPECT_TRUE(ok);
    EXPECT_EQ(c.toFloat(ZString::fromLatin1("1.5"), &ok), 1.5f);
    EXPECT_TRUE(ok);
    EXPECT_EQ(c.toDouble(ZString::fromLatin1("1e400"), &ok), 0.0);
    EXPECT_FALSE(ok);
}

// ---- names of months and days, formats ----

TEST(ZLocale, MonthAndDayNamesByForm)
{
    const ZLocale c = ZLocale::c();
    EXPECT_EQ(s(c.monthName(1)), "January");
    EXPECT_EQ(s(c.monthName(12, ZLocale::ShortFormat)), "Dec");
    EXPECT_EQ(s(c.monthName(10, ZLocale::NarrowFormat)), "10");
    EXPECT_EQ(s(c.standaloneMonthName(1, ZLocale::NarrowFormat)), "J");
    EXPECT_EQ(s(c.dayName(7)), "Sunday");
    EXPECT_EQ(s(c.dayName(1)), "Monday");
    EXPECT_EQ(s(c.dayName(6, ZLocale::ShortFormat)), "Sat");
    EXPECT_EQ(s(c.dayName(1, ZLocale::NarrowFormat)), "1");
    EXPECT_EQ(s(c.dayName(7, ZLocale::NarrowFormat)), "7");
    EXPECT_EQ(s(c.standaloneDayName(7, ZLocale::NarrowFormat)), "S");

    // Out of range numbers and forms give empty texts.
    for (int bad : { 0, 13, -1, INT_MIN }) {
        EXPECT_TRUE(c.monthName(bad).isEmpty());
        EXPECT_TRUE(c.standaloneMonthName(bad).isEmpty());
    }
    for (int bad : { 0, 8 }) {
        EXPECT_TRUE(c.dayName(bad).isEmpty());
        EXPECT_TRUE(c.standaloneDayName(bad).isEmpty());
    }
    EXPECT_TRUE(c.monthName(1, ZLocale::FormatType(3)).isEmpty());
    EXPECT_TRUE(c.dayName(1, ZLocale::FormatType(3)).isEmpty());

    const ZLocale german(ZString::fromLatin1("de_DE"));
    EXPECT_EQ(s(german.monthName(3)), "M\xc3\xa4rz");
    EXPECT_EQ(s(german.dayName(7)), "Sonntag");
    const ZLocale japanese(ZString::fromLatin1("ja_JP"));
    EXPECT_EQ(s(japanese.monthName(1)), "1\xe6\x9c\x88");
    EXPECT_EQ(s(japanese.dayName(1, ZLocale::ShortFormat)), "\xe6\x9c\x88");
}

TEST(ZLocale, StandaloneNamesFallBackToTheNamesInDates)
{
    // Every locale that has a name in dates has a standalone one as well.
    const ZList<ZLocale> all = ZLocale::matchingLocales(ZLocale::AnyLanguage, ZLocale::AnyScript,
                                                        ZLocale::AnyCountry);
    int fallbacks = 0;
    for (const ZLocale &locale : all) {
        const ZLocaleData *data = ZLocalePrivate::get(locale)->m_data;
        if (data->m_standalone_long_month_names_size == 0 && data->m_long_month_names_size != 0) {
            ++fallbacks;
            EXPECT_EQ(locale.standaloneMonthName(5), locale.monthName(5)) << s(locale.name());
        }
        for (int f = ZLocale::LongFormat; f <= ZLocale::NarrowFormat; ++f) {
            for (int m = 1; m <= 12; ++m) {
                if (!locale.monthName(m, ZLocale::FormatType(f)).isEmpty()) {
                    ASSERT_FALSE(locale.standaloneMonthName(m, ZLocale::FormatType(f)).isEmpty())
                        << s(locale.name()) << " " << m;
                }
            }
            for (int d = 1; d <= 7; ++d) {
                if (!locale.dayName(d, ZLocale::FormatType(f)).isEmpty()) {
                    ASSERT_FALSE(locale.standaloneDayName(d, ZLocale::FormatType(f)).isEmpty())
                        << s(locale.name()) << " " << d;
                }
            }
        }
    }
    RecordProperty("localesWithoutStandaloneMonths", fallbacks);
}

TEST(ZLocale, DateAndTimeFormats)
{
    const ZLocale c = ZLocale::c();
    EXPECT_EQ(s(c.dateFormat()), "dddd, d MMMM yyyy");
    EXPECT_EQ(s(c.dateFormat(ZLocale::ShortFormat)), "d MMM yyyy");
    EXPECT_EQ(s(c.dateFormat(ZLocale::NarrowFormat)), "d MMM yyyy"); // only long and short exist
    EXPECT_EQ(s(c.timeFormat()), "HH:mm:ss t");
    EXPECT_EQ(s(c.timeFormat(ZLocale::ShortFormat)), "HH:mm:ss");
    EXPECT_EQ(s(c.dateTimeFormat()), "dddd, d MMMM yyyy HH:mm:ss t");
    EXPECT_EQ(s(c.dateTimeFormat(ZLocale::ShortFormat)), "d MMM yyyy HH:mm:ss");
    EXPECT_EQ(s(c.amText()), "AM");
    EXPECT_EQ(s(c.pmText()), "PM");

    const ZLocale us(ZString::fromLatin1("en_US"));
    EXPECT_EQ(s(us.dateFormat(ZLocale::ShortFormat)), "M/d/yy");
    EXPECT_EQ(s(us.dateFormat()), "dddd, MMMM d, yyyy");
    EXPECT_EQ(s(us.timeFormat(ZLocale::ShortFormat)), "h:mm AP");
    EXPECT_EQ(s(us.nativeLanguageName()), "American English");
    EXPECT_EQ(s(us.nativeCountryName()), "United States");
    EXPECT_TRUE(c.nativeLanguageName().isEmpty());
}

TEST(ZLocale, WeekDaysAndMeasurementSystems)
{
    EXPECT_EQ(ZLocale::c().firstDayOfWeek(), Zo::Monday);
    EXPECT_EQ(ZLocale(ZString::fromLatin1("en_US")).firstDayOfWeek(), Zo::Sunday);

    const std::vector<int> mondayToFriday = { 1, 2, 3, 4, 5 };
    EXPECT_EQ(days(ZLocale::c().weekdays()), mondayToFriday);
    // Weekend Friday to Saturday.
    EXPECT_EQ(days(ZLocale(ZString::fromLatin1("ar_EG")).weekdays()), (std::vector<int>{ 1, 2, 3, 4, 7 }));
    // Weekend Sunday alone.
    EXPECT_EQ(days(ZLocale(ZString::fromLatin1("hi_IN")).weekdays()), (std::vector<int>{ 1, 2, 3, 4, 5, 6 }));

    const struct {
        const char *name;
        ZLocale::MeasurementSystem system;
    } systems[] = {
        { "en_US", ZLocale::ImperialUSSystem }, { "es_US", ZLocale::ImperialUSSystem },
        { "haw_US", ZLocale::ImperialUSSystem }, { "en_UM", ZLocale::ImperialUSSystem },
        { "en_GB", ZLocale::ImperialUKSystem }, { "en_CA", ZLocale::MetricSystem },
        { "de_DE", ZLocale::MetricSystem }, { "C", ZLocale::MetricSystem },
    };
    for (const auto &k : systems)
        EXPECT_EQ(ZLocale(ZString::fromLatin1(k.name)).measurementSystem(), k.system) << k.name;
}

TEST(ZLocale, TextDirectionFollowsTheScript)
{
    const struct {
        const char *name;
        Zo::LayoutDirection direction;
    } cases[] = {
        { "ar_EG", Zo::RightToLeft }, { "he_IL", Zo::RightToLeft }, { "fa_IR", Zo::RightToLeft },
        { "ur_PK", Zo::RightToLeft }, { "ps_AF", Zo::RightToLeft }, { "de_DE", Zo::LeftToRight },
        { "ja_JP", Zo::LeftToRight }, { "C", Zo::LeftToRight },
    };
    for (const auto &k : cases)
        EXPECT_EQ(ZLocale(ZString::fromLatin1(k.name)).textDirection(), k.direction) << k.name;
}

TEST(ZLocale, UiLanguagesFromMinimalToMaximal)
{
    const struct {
        const char *name;
        std::vector<std::string> languages;
    } cases[] = {
        { "en_US", { "en", "en-US", "en-Latn-US" } },
        { "de_DE", { "de", "de-DE", "de-Latn-DE" } },
        { "de_CH", { "de-CH", "de-Latn-CH" } },
        { "zh_TW", { "zh-TW", "zh-Hant-TW" } },
        { "sr_Latn_RS", { "sr-Latn", "sr-Latn-RS" } },
        { "C", { "C" } },
    };
    for (const auto &k : cases)
        EXPECT_EQ(strings(ZLocale(ZString::fromLatin1(k.name)).uiLanguages()), k.languages) << k.name;
}

TEST(ZLocale, CaseMappingIsPlainUnicode)
{
    const ZLocale turkish(ZString::fromLatin1("tr_TR"));
    EXPECT_EQ(s(turkish.toUpper(ZString::fromLatin1("istanbul"))), "ISTANBUL");
    EXPECT_EQ(s(turkish.toLower(ZString::fromLatin1("I"))), "i");
}

// ---- quoting, lists, currency ----

TEST(ZLocale, QuotingWithStandardAndAlternateMarks)
{
    const ZString text = ZString::fromLatin1("abc");
    EXPECT_EQ(s(ZLocale::c().quoteString(text)), "\"abc\"");
    EXPECT_EQ(s(ZLocale::c().quoteString(text, ZLocale::AlternateQuotation)), "'abc'");

    const ZLocale us(ZString::fromLatin1("en_US"));
    EXPECT_EQ(s(us.quoteString(text)), "\xe2\x80\x9c" "abc" "\xe2\x80\x9d");
    EXPECT_EQ(s(us.quoteString(text, ZLocale::AlternateQuotation)), "\xe2\x80\x98" "abc" "\xe2\x80\x99");

    const ZLocale german(ZString::fromLatin1("de_DE"));
    const ZString longer = ZString::fromLatin1("xabcx");
    EXPECT_EQ(s(german.quoteString(ZStringRef(&longer, 1, 3))), "\xe2\x80\x9e" "abc" "\xe2\x80\x9c");
    EXPECT_EQ(s(german.quoteString(ZString())), "\xe2\x80\x9e\xe2\x80\x9c");
}

TEST(ZLocale, SeparatedListsUseTheListPatterns)
{
    const ZLocale us(ZString::fromLatin1("en_US"));
    EXPECT_EQ(s(us.createSeparatedList(ZStringList())), "");
    EXPECT_EQ(s(us.createSeparatedList(list({ "a" }))), "a");
    EXPECT_EQ(s(us.createSeparatedList(list({ "a", "b" }))), "a and b");
    EXPECT_EQ(s(us.createSeparatedList(list({ "a", "b", "c" }))), "a, b, and c");
    EXPECT_EQ(s(us.createSeparatedList(list({ "a", "b", "c", "d" }))), "a, b, c, and d");
    EXPECT_EQ(s(ZLocale::c().createSeparatedList(list({ "a", "b", "c" }))), "a, b, c");
    // Items that look like placeholders are not substituted again.
    EXPECT_EQ(s(us.createSeparatedList(list({ "%1", "%2", "x" }))), "%1, %2, and x");
    EXPECT_EQ(s(ZLocale(ZString::fromLatin1("de_DE")).createSeparatedList(list({ "a", "b", "c" }))),
              "a, b und c");
}

TEST(ZLocale, CurrencySymbolsAndTexts)
{
    const ZLocale us(ZString::fromLatin1("en_US"));
    EXPECT_EQ(s(us.currencySymbol()), "$");
    EXPECT_EQ(s(us.currencySymbol(ZLocale::CurrencyIsoCode)), "USD");
    EXPECT_EQ(s(us.currencySymbol(ZLocale::CurrencyDisplayName)), "US Dollar");
    EXPECT_TRUE(us.currencySymbol(ZLocale::CurrencySymbolFormat(7)).isEmpty());
    EXPECT_TRUE(ZLocale::c().currencySymbol(ZLocale::CurrencyIsoCode).isEmpty());
    EXPECT_TRUE(ZLocale::c().currencySymbol(ZLocale::CurrencyDisplayName).isEmpty());

    // "%2%1" and no negative pattern: the number keeps its own sign.
    EXPECT_EQ(s(us.toCurrencyString(-5)), "$-5");
    EXPECT_EQ(s(us.toCurrencyString(-5, ZString::fromLatin1(""))), "USD-5");
    EXPECT_EQ(s(us.toCurrencyString(1234567, ZString::fromLatin1("US$"))), "US$1,234,567");
    EXPECT_EQ(s(us.toCurrencyString(zulonglong(ULLONG_MAX))), "$18,446,744,073,709,551,615");
    EXPECT_EQ(s(us.toCurrencyString(1234.5)), "$1,234.50");
    EXPECT_EQ(s(us.toCurrencyString(1234.5f)), "$1,234.50");
    EXPECT_EQ(s(us.toCurrencyString(short(7))), "$7");
    EXPECT_EQ(s(us.toCurrencyString(uint(7))), "$7");

    const ZLocale german(ZString::fromLatin1("de_DE"));
    EXPECT_EQ(s(german.toCurrencyString(1234.5)), "1.234,50\xc2\xa0\xe2\x82\xac");

    // The C locale has no symbol and no code.
    EXPECT_EQ(s(ZLocale::c().toCurrencyString(12)), "12");
}

TEST(ZLocale, NegativeCurrencyPatternsCarryTheSign)
{
    const ZString sym = ZString::fromLatin1("S");
    const ZLocale dutch(ZString::fromLatin1("nl_NL"));
    EXPECT_EQ(s(dutch.toCurrencyString(-5, sym)), "S\xc2\xa0-5");
    EXPECT_EQ(s(dutch.toCurrencyString(5, sym)), "S\xc2\xa0" "5");
    EXPECT_EQ(s(dutch.toCurrencyString(-1234.5, sym)), "S\xc2\xa0-1.234,50");
    EXPECT_EQ(s(dutch.toCurrencyString(zlonglong(LLONG_MIN), sym)), "S\xc2\xa0-9.223.372.036.854.775.808");
    EXPECT_EQ(s(ZLocale(ZString::fromLatin1("fy_NL")).toCurrencyString(-5, sym)), "S\xc2\xa0" "5-");

    // Every negative pattern gets the magnitude, the most negative amount included.
    const ZList<ZLocale> all = ZLocale::matchingLocales(ZLocale::AnyLanguage, ZLocale::AnyScript,
                                                        ZLocale::AnyCountry);
    int checked = 0;
    for (const ZLocale &locale : all) {
        const ZLocaleData *data = ZLocalePrivate::get(locale)->m_data;
        if (data->m_currency_negative_format_size == 0)
            continue;
        ++checked;
        const ZString text = locale.toCurrencyString(-5, sym);
        EXPECT_TRUE(text.contains(locale.toString(5))) << s(locale.name());
        EXPECT_NE(text, locale.toCurrencyString(5, sym)) << s(locale.name());
        // The most negative amount has a magnitude too.
        const ZString most = locale.toCurrencyString(zlonglong(LLONG_MIN), sym);
        EXPECT_TRUE(most.contains(locale.toString(zulonglong(1) << 63))) << s(locale.name()) << " " << s(most);
    }
    EXPECT_GT(checked, 0);
}

// ---- stream, debug, variant, text stream ----

TEST(ZLocale, DataStreamHoldsTheNameOnly)
{
    ZLocale german(ZString::fromLatin1("de_CH"));
    german.setNumberOptions(ZLocale::OmitGroupSeparator);

    ZByteArray bytes;
    {
        ZDataStream out(&bytes, ZIODevice::WriteOnly);
        out << german << ZLocale::c();
    }
    ZByteArray expected;
    {
        ZDataStream out(&expected, ZIODevice::WriteOnly);
        out << ZString::fromLatin1("de_CH") << ZString::fromLatin1("C");
    }
    EXPECT_EQ(bytes, expected);

    ZDataStream in(bytes);
    ZLocale first, second;
    in >> first >> second;
    EXPECT_EQ(in.status(), ZDataStream::Ok);
    EXPECT_EQ(first, ZLocale(ZString::fromLatin1("de_CH")));
    EXPECT_EQ(first.numberOptions(), ZLocale::NumberOptions());
    EXPECT_EQ(second, ZLocale::c());

    // A truncated stream reads a null name: the C locale.
    ZDataStream truncated(bytes.left(3));
    ZLocale third(ZString::fromLatin1("ja_JP"));
    truncated >> third;
    EXPECT_NE(truncated.status(), ZDataStream::Ok);
    EXPECT_EQ(third, ZLocale::c());
}

TEST(ZLocale, DebugFormNamesLanguageScriptAndCountry)
{
    ZString out;
    ZDebug(&out) << ZLocale(ZString::fromLatin1("de_DE")) << 1;
    EXPECT_EQ(s(out), "ZLocale(German, Latin, Germany) 1 ");
    out.clear();
    ZDebug(&out) << ZLocale::c();
    EXPECT_EQ(s(out), "ZLocale(C, Default, Default) ");
}

TEST(ZLocale, TravelsInVariants)
{
    const ZLocale german(ZString::fromLatin1("de_DE"));
    const ZVariant v = ZVariant::fromValue(german);
    EXPECT_EQ(v.userType(), int(ZMetaType::ZLocale));
    EXPECT_EQ(v.value<ZLocale>(), german);
    EXPECT_EQ(v, ZVariant::fromValue(ZLocale(ZLocale::German, ZLocale::Germany)));
    EXPECT_NE(v, ZVariant::fromValue(ZLocale::c()));
    EXPECT_EQ(ZMetaType::type("ZLocale"), int(ZMetaType::ZLocale));
}

TEST(ZLocale, TextStreamWritesAndReadsWithItsLocale)
{
    ZString text;
    ZTextStream out(&text, ZIODevice::WriteOnly);
    EXPECT_EQ(out.locale(), ZLocale::c());
    out << 1234567 << ' ';
    ZLocale german(ZString::fromLatin1("de_DE"));
    out.setLocale(german);
    EXPECT_EQ(out.locale(), german);
    out << 1234567 << ' ' << -1234567 << ' ' << 2.5 << ' ';
    german.setNumberOptions(ZLocale::OmitGroupSeparator);
    out.setLocale(german);
    out << 1234567;
    out.flush();
    EXPECT_EQ(s(text), "1234567 1.234.567 -1.234.567 2,5 1234567");

    ZString input = ZString::fromLatin1("1.234 7");
    ZTextStream in(&input, ZIODevice::ReadOnly);
    in.setLocale(ZLocale(ZString::fromLatin1("de_DE")));
    int a = 0, b = 0;
    in >> a >> b;
    EXPECT_EQ(a, 1234);
    EXPECT_EQ(b, 7);

    ZString rejected = ZString::fromLatin1("1.234");
    ZTextStream strict(&rejected, ZIODevice::ReadOnly);
    ZLocale strictGerman(ZString::fromLatin1("de_DE"));
    strictGerman.setNumberOptions(ZLocale::RejectGroupSeparator);
    strict.setLocale(strictGerman);
    int c = 0;
    strict >> c;
    EXPECT_EQ(c, 1);
}

} // namespace
