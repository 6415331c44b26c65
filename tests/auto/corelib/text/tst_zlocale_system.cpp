#include "corelib/text/zsystemlocale_p.h"

#include "corelib/text/zlocale_data_p.h"
#include "corelib/text/zstringlist.h"
#include "corelib/time/zdatetime.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

std::string s(const ZString &text)
{
    return text.toStdString();
}

// Answers the queries it was given, records every query asked, and reports its death.
class AnsweringLocale : public ZSystemLocale
{
public:
    explicit AnsweringLocale(const ZLocale &fallback = ZLocale::c(), bool *destroyed = nullptr)
        : fallback(fallback), destroyed(destroyed) {}
    ~AnsweringLocale() override
    {
        if (destroyed)
            *destroyed = true;
    }

    ZVariant query(QueryType type, ZVariant in) const override
    {
        asked.push_back(type);
        inputs[type] = in;
        const auto it = answers.find(type);
        return it == answers.end() ? ZVariant() : it->second;
    }
    ZLocale fallbackUiLocale() const override { return fallback; }

    int count(QueryType type) const
    {
        int n = 0;
        for (QueryType t : asked)
            n += t == type;
        return n;
    }

    std::map<QueryType, ZVariant> answers;
    mutable std::vector<QueryType> asked;
    mutable std::map<QueryType, ZVariant> inputs;
    ZLocale fallback;
    bool *destroyed;
};

// Each test installs its own answering object and leaves the built-in one in charge.
class ZSystemLocaleTest : public ::testing::Test
{
protected:
    AnsweringLocale *install(const char *fallbackName)
    {
        current = new AnsweringLocale(ZLocale(ZString::fromLatin1(fallbackName)));
        return current;
    }
    void TearDown() override { delete current; }

    AnsweringLocale *current = nullptr;
};

void expectSameSymbols(const ZLocale &a, const ZLocale &b)
{
    EXPECT_EQ(a.language(), b.language());
    EXPECT_EQ(a.script(), b.script());
    EXPECT_EQ(a.country(), b.country());
    EXPECT_EQ(a.decimalPoint(), b.decimalPoint());
    EXPECT_EQ(a.groupSeparator(), b.groupSeparator());
    EXPECT_EQ(a.percent(), b.percent());
    EXPECT_EQ(a.zeroDigit(), b.zeroDigit());
    EXPECT_EQ(a.negativeSign(), b.negativeSign());
    EXPECT_EQ(a.positiveSign(), b.positiveSign());
    EXPECT_EQ(a.exponential(), b.exponential());
    EXPECT_EQ(a.dateFormat(), b.dateFormat());
    EXPECT_EQ(a.timeFormat(ZLocale::ShortFormat), b.timeFormat(ZLocale::ShortFormat));
    EXPECT_EQ(a.monthName(3), b.monthName(3));
    // Short, not narrow: a system record asks the platform for the short name for both.
    EXPECT_EQ(a.standaloneDayName(7, ZLocale::ShortFormat), b.standaloneDayName(7, ZLocale::ShortFormat));
    EXPECT_EQ(a.quoteString(ZString::fromLatin1("q"), ZLocale::AlternateQuotation),
              b.quoteString(ZString::fromLatin1("q"), ZLocale::AlternateQuotation));
    EXPECT_EQ(a.toCurrencyString(-1234.5), b.toCurrencyString(-1234.5));
    EXPECT_EQ(a.uiLanguages(), b.uiLanguages());
    EXPECT_EQ(a.name(), b.name());
}

// The test program runs with LC_ALL=C, so the platform names the C locale.
TEST_F(ZSystemLocaleTest, InACEnvironmentTheSystemLocaleIsTheCLocale)
{
    const ZLocale sys = ZLocale::system();
    expectSameSymbols(sys, ZLocale::c());
    // Separate record, so not equal.
    EXPECT_NE(sys, ZLocale::c());
    EXPECT_EQ(sys, ZLocale::system());
    // Until setDefault the default locale is the system locale.
    EXPECT_EQ(ZLocale(), sys);
}

TEST_F(ZSystemLocaleTest, SilentSubclassCopiesItsFallbackLocale)
{
    AnsweringLocale *sys = install("de_CH");
    const ZLocale system = ZLocale::system();
    expectSameSymbols(system, ZLocale(ZString::fromLatin1("de_CH")));
    EXPECT_NE(system, ZLocale(ZString::fromLatin1("de_CH")));
    // Building the record asked the locale-changed notice and the record's queries.
    EXPECT_EQ(sys->count(ZSystemLocale::QueryLocaleChanged), 1);
    for (ZSystemLocale::QueryType q : { ZSystemLocale::QueryLanguage, ZSystemLocale::QueryCountry,
                                        ZSystemLocale::QueryScript, ZSystemLocale::QueryDecimalPoint,
                                        ZSystemLocale::QueryGroupSeparator, ZSystemLocale::QueryZeroDigit,
                                        ZSystemLocale::QueryNegativeSign, ZSystemLocale::QueryPositiveSign })
        EXPECT_GE(sys->count(q), 1) << int(q);
}

TEST_F(ZSystemLocaleTest, AnsweredSymbolsReplaceTheFallbackOnes)
{
    AnsweringLocale *sys = install("en_US");
    sys->answers[ZSystemLocale::QueryDecimalPoint] = ZVariant(ZString::fromLatin1(",x"));
    sys->answers[ZSystemLocale::QueryGroupSeparator] = ZVariant::fromValue(ZChar(0x2009));
    sys->answers[ZSystemLocale::QueryNegativeSign] = ZVariant(ZString::fromLatin1(""));

    const ZLocale system = ZLocale::system();
    EXPECT_EQ(system.decimalPoint(), ZChar(','));
    EXPECT_EQ(system.groupSeparator(), ZChar(0x2009));
    EXPECT_EQ(system.negativeSign().unicode(), 0);
    EXPECT_EQ(system.percent(), ZChar('%'));
    EXPECT_EQ(system.zeroDigit(), ZChar('0'));
    EXPECT_EQ(system.language(), ZLocale::English);
    EXPECT_EQ(system.script(), ZLocale::LatinScript);

    EXPECT_EQ(s(system.toString(1.5, 'f', 1)), "1,5");
    EXPECT_EQ(system.toString(1234567), ZString::fromLatin1("1") + ZChar(0x2009) + ZString::fromLatin1("234")
                                            + ZChar(0x2009) + ZString::fromLatin1("567"));
    bool ok = false;
    EXPECT_EQ(system.toDouble(ZString::fromLatin1("2,25"), &ok), 2.25);
    EXPECT_TRUE(ok);
}

TEST_F(ZSystemLocaleTest, LanguageOrCountryAnswersClearTheScript)
{
    AnsweringLocale *sys = install("sr_Latn_RS");
    EXPECT_EQ(ZLocale::system().script(), ZLocale::LatinScript);
    delete current;

    sys = install("sr_Latn_RS");
    sys->answers[ZSystemLocale::QueryCountry] = ZVariant(int(ZLocale::Montenegro));
    const ZLocale system = ZLocale::system();
    EXPECT_EQ(system.script(), ZLocale::AnyScript);
    EXPECT_EQ(system.country(), ZLocale::Montenegro);
    EXPECT_EQ(system.language(), ZLocale::Serbian);
    delete current;

    sys = install("sr_Latn_RS");
    sys->answers[ZSystemLocale::QueryLanguage] = ZVariant(int(ZLocale::Bosnian));
    sys->answers[ZSystemLocale::QueryScript] = ZVariant(int(ZLocale::CyrillicScript));
    EXPECT_EQ(ZLocale::system().language(), ZLocale::Bosnian);
    EXPECT_EQ(ZLocale::system().script(), ZLocale::CyrillicScript);
}

TEST_F(ZSystemLocaleTest, RecordIsRebuiltInPlaceWhenTheAnsweringObjectChanges)
{
    const ZLocale before = ZLocale::system();
    EXPECT_EQ(before.decimalPoint(), ZChar('.'));

    AnsweringLocale *sys = install("C");
    sys->answers[ZSystemLocale::QueryDecimalPoint] = ZVariant(ZString::fromLatin1(","));
    // A locale from before the change sees the new record.
    EXPECT_EQ(before.decimalPoint(), ZChar(','));
    EXPECT_EQ(sys->count(ZSystemLocale::QueryLocaleChanged), 1);
    EXPECT_EQ(before.decimalPoint(), ZChar(','));
    EXPECT_EQ(sys->count(ZSystemLocale::QueryLocaleChanged), 1); // not stale: no rebuild

    delete current;
    current = nullptr;
    // Back to the built-in answers at the next access.
    EXPECT_EQ(before.decimalPoint(), ZChar('.'));
}

TEST_F(ZSystemLocaleTest, InstallingASecondObjectDeletesTheFirst)
{
    bool firstDestroyed = false;
    new AnsweringLocale(ZLocale(ZString::fromLatin1("de_DE")), &firstDestroyed);
    EXPECT_EQ(ZLocale::system().language(), ZLocale::German);
    EXPECT_FALSE(firstDestroyed);

    current = new AnsweringLocale(ZLocale(ZString::fromLatin1("ja_JP")));
    EXPECT_TRUE(firstDestroyed);
    EXPECT_EQ(ZLocale::system().language(), ZLocale::Japanese);

    // An object constructed without installing answers nothing.
    bool spareDestroyed = false;
    {
        struct Spare : ZSystemLocale
        {
            Spare(bool *flag) : ZSystemLocale(true), flag(flag) {}
            ~Spare() override { *flag = true; }
            ZLocale fallbackUiLocale() const override { return ZLocale(ZString::fromLatin1("fr_FR")); }
            bool *flag;
        } spare(&spareDestroyed);
        EXPECT_EQ(ZLocale::system().language(), ZLocale::Japanese);
    }
    EXPECT_TRUE(spareDestroyed);
    EXPECT_EQ(ZLocale::system().language(), ZLocale::Japanese);
}

TEST_F(ZSystemLocaleTest, LanguageAnswerZeroRebuildsAtEveryAccess)
{
    AnsweringLocale *sys = install("de_DE");
    sys->answers[ZSystemLocale::QueryLanguage] = ZVariant(0);
    const ZLocale system = ZLocale::system();
    const int afterFirst = sys->count(ZSystemLocale::QueryLocaleChanged);
    system.monthName(1);
    system.monthName(1);
    EXPECT_GE(sys->count(ZSystemLocale::QueryLocaleChanged), afterFirst + 2);
}

TEST_F(ZSystemLocaleTest, AnswersOverrideTheRecordTexts)
{
    AnsweringLocale *sys = install("en_US");
    const ZString marked = ZString::fromLatin1("<<x>>");
    sys->answers[ZSystemLocale::QueryLongDateFormat] = ZVariant(ZString::fromLatin1("yyyy-MM-dd"));
    sys->answers[ZSystemLocale::QueryShortTimeFormat] = ZVariant(ZString::fromLatin1("HH.mm"));
    sys->answers[ZSystemLocale::QueryLongMonthName] = ZVariant(ZString::fromLatin1("Month"));
    sys->answers[ZSystemLocale::QueryShortStandaloneMonthName] = ZVariant(ZString::fromLatin1("SM"));
    sys->answers[ZSystemLocale::QueryShortDayName] = ZVariant(ZString::fromLatin1("Dy"));
    sys->answers[ZSystemLocale::QueryShortMonthName] = ZVariant(ZString::fromLatin1("Mo"));
    sys->answers[ZSystemLocale::QueryAmText] = ZVariant(ZString::fromLatin1("vorm."));
    sys->answers[ZSystemLocale::QueryFirstDayOfWeek] = ZVariant(uint(Zo::Wednesday));
    ZList<Zo::DayOfWeek> workdays;
    workdays.append(Zo::Tuesday);
    workdays.append(Zo::Thursday);
    sys->answers[ZSystemLocale::QueryWeekdays] = ZVariant::fromValue(workdays);
    sys->answers[ZSystemLocale::QueryMeasurementSystem] = ZVariant(int(ZLocale::ImperialUKSystem));
    sys->answers[ZSystemLocale::QueryNativeCountryName] = ZVariant(ZString::fromLatin1("Land"));
    sys->answers[ZSystemLocale::QueryCurrencySymbol] = ZVariant(ZString::fromLatin1("CUR"));
    sys->answers[ZSystemLocale::QueryJoinedList] = ZVariant(ZString::fromLatin1("joined"));
    sys->answers[ZSystemLocale::QueryCurrencyText] = ZVariant(ZString::fromLatin1("money"));
    sys->answers[ZSystemLocale::QueryStandardQuotation] = marked;

    const ZLocale system = ZLocale::system();
    EXPECT_EQ(s(system.dateFormat()), "yyyy-MM-dd");
    EXPECT_EQ(s(system.dateFormat(ZLocale::ShortFormat)), "M/d/yy");
    EXPECT_EQ(s(system.timeFormat(ZLocale::ShortFormat)), "HH.mm");
    // Not answered: the date format and time format of the record, joined by a blank.
    EXPECT_EQ(s(system.dateTimeFormat()), "yyyy-MM-dd h:mm:ss AP t");
    EXPECT_EQ(s(system.monthName(2)), "Month");
    EXPECT_EQ(sys->inputs[ZSystemLocale::QueryLongMonthName].toInt(), 2);
    // Narrow names ask the short query.
    EXPECT_EQ(s(system.monthName(2, ZLocale::NarrowFormat)), "Mo");
    EXPECT_EQ(s(system.standaloneMonthName(4, ZLocale::NarrowFormat)), "SM");
    EXPECT_EQ(sys->inputs[ZSystemLocale::QueryShortStandaloneMonthName].toInt(), 4);
    EXPECT_EQ(s(system.standaloneMonthName(4)), "April");
    EXPECT_EQ(s(system.dayName(7, ZLocale::ShortFormat)), "Dy");
    EXPECT_EQ(sys->inputs[ZSystemLocale::QueryShortDayName].toInt(), 7);
    EXPECT_EQ(s(system.standaloneDayName(7, ZLocale::NarrowFormat)), "Dy");
    EXPECT_EQ(s(system.dayName(7)), "Sunday");
    EXPECT_EQ(s(system.amText()), "vorm.");
    EXPECT_EQ(s(system.pmText()), "PM");
    EXPECT_EQ(system.firstDayOfWeek(), Zo::Wednesday);
    EXPECT_EQ(system.weekdays(), workdays);
    EXPECT_EQ(system.measurementSystem(), ZLocale::ImperialUKSystem);
    EXPECT_EQ(s(system.nativeCountryName()), "Land");
    EXPECT_EQ(s(system.nativeLanguageName()), "American English");
    EXPECT_EQ(s(system.currencySymbol(ZLocale::CurrencyIsoCode)), "CUR");
    EXPECT_EQ(sys->inputs[ZSystemLocale::QueryCurrencySymbol].toInt(), int(ZLocale::CurrencyIsoCode));

    ZStringList items;
    items << ZString::fromLatin1("a") << ZString::fromLatin1("b");
    EXPECT_EQ(s(system.createSeparatedList(items)), "joined");
    EXPECT_EQ(sys->inputs[ZSystemLocale::QueryJoinedList].toStringList(), items);

    EXPECT_EQ(s(system.toCurrencyString(-12, ZString::fromLatin1("EUR"))), "money");
    const ZSystemLocale::CurrencyToStringArgument arg =
        sys->inputs[ZSystemLocale::QueryCurrencyText].value<ZSystemLocale::CurrencyToStringArgument>();
    EXPECT_EQ(arg.value.toLongLong(), -12);
    EXPECT_EQ(s(arg.symbol), "EUR");
    system.toCurrencyString(2.5);
    const ZSystemLocale::CurrencyToStringArgument realArg =
        sys->inputs[ZSystemLocale::QueryCurrencyText].value<ZSystemLocale::CurrencyToStringArgument>();
    EXPECT_EQ(realArg.value.toDouble(), 2.5);
    EXPECT_TRUE(realArg.symbol.isNull());

    // An alternate request falls back on the standard answer.
    const ZString quoted = ZString::fromLatin1("word");
    EXPECT_EQ(s(system.quoteString(quoted, ZLocale::AlternateQuotation)), "<<x>>");
    EXPECT_EQ(sys->count(ZSystemLocale::QueryAlternateQuotation), 1);
    const ZStringRef asked = sys->inputs[ZSystemLocale::QueryStandardQuotation].value<ZStringRef>();
    EXPECT_EQ(asked.toString(), quoted);

    // Locales on table records never ask.
    const size_t before = sys->asked.size();
    const ZLocale us(ZString::fromLatin1("en_US"));
    EXPECT_EQ(s(us.monthName(2)), "February");
    EXPECT_EQ(s(us.dateFormat()), "dddd, MMMM d, yyyy");
    EXPECT_EQ(sys->asked.size(), before);
}

TEST_F(ZSystemLocaleTest, OutOfRangeNamesAndEmptyUiLanguagesAskNothingOrFallBack)
{
    AnsweringLocale *sys = install("de_DE");
    sys->answers[ZSystemLocale::QueryLongMonthName] = ZVariant(ZString::fromLatin1("M"));
    sys->answers[ZSystemLocale::QueryLongDayName] = ZVariant(ZString::fromLatin1("D"));
    sys->answers[ZSystemLocale::QueryUiLanguages] = ZVariant(ZStringList());
    const ZLocale system = ZLocale::system();
    system.decimalPoint(); // builds the record
    const size_t before = sys->asked.size();
    EXPECT_TRUE(system.monthName(13).isEmpty());
    EXPECT_TRUE(system.standaloneMonthName(0).isEmpty());
    EXPECT_TRUE(system.dayName(8).isEmpty());
    EXPECT_EQ(sys->asked.size(), before);

    // An empty list is no answer.
    EXPECT_EQ(system.uiLanguages(), ZLocale(ZString::fromLatin1("de_DE")).uiLanguages());
    ZStringList answered;
    answered << ZString::fromLatin1("x-test");
    sys->answers[ZSystemLocale::QueryUiLanguages] = ZVariant(answered);
    EXPECT_EQ(system.uiLanguages(), answered);
}

TEST_F(ZSystemLocaleTest, QueryArgumentTypesAreRegistered)
{
    install("C");
    EXPECT_NE(ZMetaType::type("ZSystemLocale::CurrencyToStringArgument"), 0);
    EXPECT_NE(ZMetaType::type("ZStringRef"), 0);
    EXPECT_NE(ZMetaType::type("ZList<Zo::DayOfWeek>"), 0);
}

} // namespace
