#include "corelib/text/zlocale_data_p.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

std::u16string u16(const char *latin1)
{
    std::u16string s;
    for (; *latin1; ++latin1)
        s += char16_t(static_cast<unsigned char>(*latin1));
    return s;
}

std::u16string text(const char16_t *table, zuint16 index, zuint16 size)
{
    return std::u16string(table + index, size);
}

ZLocale::Language toLanguage(const char *code)
{
    const std::u16string s = u16(code);
    return ZLocalePrivate::codeToLanguage(s.data(), zsizetype(s.size()));
}

ZLocale::Script toScript(const char *code)
{
    const std::u16string s = u16(code);
    return ZLocalePrivate::codeToScript(s.data(), zsizetype(s.size()));
}

ZLocale::Country toCountry(const char *code)
{
    const std::u16string s = u16(code);
    return ZLocalePrivate::codeToCountry(s.data(), zsizetype(s.size()));
}

std::string idName(ZLocaleId id, char sep = '-')
{
    char buf[ZLocaleId::NameCapacity];
    const int n = id.name(sep, buf);
    EXPECT_EQ(std::string(buf).size(), size_t(n));
    return std::string(buf, size_t(n));
}

ZLocaleId id(ZLocale::Language l, ZLocale::Script s, ZLocale::Country c)
{
    return ZLocaleId::fromIds(l, s, c);
}

const ZLocaleData *byName(const char *name)
{
    const std::u16string s = u16(name);
    return ZLocaleData::findByName(s.data(), zsizetype(s.size()));
}

std::tuple<ZLocale::Language, ZLocale::Script, ZLocale::Country> langAndCountry(const char *name)
{
    const std::u16string s = u16(name);
    ZLocale::Language l;
    ZLocale::Script sc;
    ZLocale::Country c;
    ZLocalePrivate::getLangAndCountry(s.data(), zsizetype(s.size()), l, sc, c);
    return { l, sc, c };
}

} // namespace

TEST(ZLocaleCodes, EveryValueRoundTrips)
{
    char code[8];
    for (int v = 2; v <= ZLocale::LastLanguage; ++v) {
        const int n = ZLocalePrivate::languageToCode(ZLocale::Language(v), code);
        ASSERT_TRUE(n == 2 || n == 3) << v;
        EXPECT_EQ(toLanguage(code), v) << code;
    }
    for (int v = 1; v <= ZLocale::LastScript; ++v) {
        ASSERT_EQ(ZLocalePrivate::scriptToCode(ZLocale::Script(v), code), 4) << v;
        EXPECT_EQ(toScript(code), v) << code;
    }
    for (int v = 1; v <= ZLocale::LastCountry; ++v) {
        const int n = ZLocalePrivate::countryToCode(ZLocale::Country(v), code);
        ASSERT_TRUE(n == 2 || n == 3) << v;
        EXPECT_EQ(toCountry(code), v) << code;
    }
}

TEST(ZLocaleCodes, SpecialValuesAndBounds)
{
    char code[8];
    EXPECT_EQ(ZLocalePrivate::languageToCode(ZLocale::AnyLanguage, code), 0);
    EXPECT_STREQ(code, "");
    EXPECT_EQ(ZLocalePrivate::languageToCode(ZLocale::C, code), 1);
    EXPECT_STREQ(code, "C");
    EXPECT_EQ(ZLocalePrivate::languageToCode(ZLocale::Language(315), code), 0);
    EXPECT_EQ(ZLocalePrivate::languageToCode(ZLocale::Kikuyu, code), 2);
    EXPECT_STREQ(code, "ki");
    EXPECT_EQ(ZLocalePrivate::languageToCode(ZLocale::SwissGerman, code), 3);
    EXPECT_STREQ(code, "gsw");
    EXPECT_EQ(ZLocalePrivate::scriptToCode(ZLocale::AnyScript, code), 0);
    EXPECT_EQ(ZLocalePrivate::scriptToCode(ZLocale::Script(105), code), 0);
    EXPECT_EQ(ZLocalePrivate::countryToCode(ZLocale::AnyCountry, code), 0);
    EXPECT_EQ(ZLocalePrivate::countryToCode(ZLocale::Country(258), code), 0);
    EXPECT_EQ(ZLocalePrivate::countryToCode(ZLocale::LatinAmericaAndTheCaribbean, code), 3);
    EXPECT_STREQ(code, "419");
}

TEST(ZLocaleCodes, CodeToValue)
{
    struct { const char *code; int language; } languages[] = {
        { "en", ZLocale::English }, { "EN", ZLocale::English }, { "Gsw", ZLocale::SwissGerman },
        { "no", ZLocale::NorwegianBokmal }, { "tl", ZLocale::Filipino }, { "sh", 100 }, { "mo", 95 },
        { "e", ZLocale::C }, { "engl", ZLocale::C }, { "", ZLocale::C }, { "xx", ZLocale::C },
        { "zgh", ZLocale::StandardMoroccanTamazight },
    };
    for (const auto &c : languages)
        EXPECT_EQ(toLanguage(c.code), c.language) << c.code;

    EXPECT_EQ(toScript("latn"), ZLocale::LatinScript);
    EXPECT_EQ(toScript("LATN"), ZLocale::LatinScript);
    EXPECT_EQ(toScript("Hira"), ZLocale::HiraganaScript);
    EXPECT_EQ(toScript("Zzzz"), ZLocale::AnyScript);
    EXPECT_EQ(toScript("Lat"), ZLocale::AnyScript);
    EXPECT_EQ(toScript("Qaaa"), ZLocale::AnyScript);

    EXPECT_EQ(toCountry("us"), ZLocale::UnitedStates);
    EXPECT_EQ(toCountry("419"), ZLocale::LatinAmericaAndTheCaribbean);
    EXPECT_EQ(toCountry("ZZ"), ZLocale::AnyCountry);
    EXPECT_EQ(toCountry("QQ"), ZLocale::AnyCountry);
    EXPECT_EQ(toCountry("USA1"), ZLocale::AnyCountry);
}

TEST(ZLocaleNames, DisplayNames)
{
    struct { int value; const char *name; } languages[] = {
        { 0, "Default" }, { 1, "C" }, { ZLocale::English, "English" }, { 83, "Nauru" },
        { 38, "Western Frisian" }, { 102, "Southern Sotho" }, { 167, "Swiss German" },
        { 168, "Sichuan Yi" }, { 170, "Low German" }, { 171, "South Ndebele" },
        { 172, "Northern Sotho" }, { 173, "Northern Sami" }, { 181, "North Ndebele" },
        { 208, "Koyra Chiini" }, { 212, "Central Morocco Tamazight" }, { 213, "Koyraboro Senni" },
        { 224, "Hiri Motu" }, { 250, "Congo Swahili" }, { 314, "Standard Moroccan Tamazight" },
        { ZLocale::NorwegianBokmal, "NorwegianBokmal" }, { 315, "Unknown" }, { 0xffff, "Unknown" },
    };
    for (const auto &c : languages)
        EXPECT_STREQ(ZLocalePrivate::languageToName(ZLocale::Language(c.value)), c.name) << c.value;

    struct { int value; const char *name; } countries[] = {
        { 0, "Default" }, { 149, "Nauru" }, { 244, "Saint Barthelemy" }, { 245, "Saint Martin" },
        { ZLocale::UnitedStates, "UnitedStates" }, { ZLocale::Kosovo, "Kosovo" }, { 258, "Unknown" },
    };
    for (const auto &c : countries)
        EXPECT_STREQ(ZLocalePrivate::countryToName(ZLocale::Country(c.value)), c.name) << c.value;

    struct { int value; const char *name; } scripts[] = {
        { 0, "Default" }, { 5, "Simplified Han" }, { 50, "Egyptian Hieroglyphs" },
        { 104, "Hiragana" }, { 105, "Unknown" },
    };
    for (const auto &c : scripts)
        EXPECT_STREQ(ZLocalePrivate::scriptToName(ZLocale::Script(c.value)), c.name) << c.value;
}

TEST(ZLocaleTable, RecordOrdering)
{
    ASSERT_GT(locale_data_count, 1);
    EXPECT_EQ(locale_data[0].m_language_id, ZLocale::C);
    // The zero record ends the table.
    EXPECT_EQ(locale_data[locale_data_count].m_language_id, 0);
    EXPECT_EQ(locale_data[locale_data_count].m_country_id, 0);

    std::set<std::tuple<int, int, int>> triples;
    for (zsizetype i = 0; i < locale_data_count; ++i) {
        const ZLocaleData &d = locale_data[i];
        EXPECT_TRUE(triples.insert({ d.m_language_id, d.m_script_id, d.m_country_id }).second) << i;
        if (i > 1) {
            EXPECT_LE(locale_data[i - 1].m_language_id, d.m_language_id) << i;
        }
        EXPECT_GE(d.m_language_id, 1);
        EXPECT_LE(d.m_language_id, ZLocale::LastLanguage);
        EXPECT_LE(d.m_script_id, ZLocale::LastScript);
        EXPECT_LE(d.m_country_id, ZLocale::LastCountry);
    }

    EXPECT_EQ(locale_index[ZLocale::AnyLanguage], 0);
    EXPECT_EQ(locale_index[ZLocale::C], 0);
    for (int l = 2; l <= ZLocale::LastLanguage; ++l) {
        const uint idx = locale_index[l];
        if (idx == 0) {
            for (zsizetype i = 0; i < locale_data_count; ++i)
                EXPECT_NE(locale_data[i].m_language_id, l) << "language " << l << " has records";
            continue;
        }
        ASSERT_LT(zsizetype(idx), locale_data_count);
        EXPECT_EQ(locale_data[idx].m_language_id, l);
        EXPECT_NE(locale_data[idx - 1].m_language_id, l);

        // The first record is the one the language alone completes to, when that record exists.
        const ZLocaleId full = id(ZLocale::Language(l), ZLocale::AnyScript, ZLocale::AnyCountry)
                                   .withLikelySubtagsAdded();
        bool present = false;
        for (const ZLocaleData *d = locale_data + idx; d->m_language_id == l; ++d)
            present = present || d->id() == full;
        if (present) {
            EXPECT_EQ(locale_data[idx].id(), full) << "language " << l;
        }
    }

    const ZLocaleData *en = locale_data + locale_index[ZLocale::English];
    EXPECT_EQ(idName(en->id()), "en-Latn-US");
}

TEST(ZLocaleTable, LikelySubtagsTableShape)
{
    ASSERT_GT(likely_subtags_count, 0);
    for (zsizetype i = 0; i < likely_subtags_count; ++i) {
        const ZLocaleId key = likely_subtags[2 * i], full = likely_subtags[2 * i + 1];
        EXPECT_FALSE(key == id(ZLocale::AnyLanguage, ZLocale::AnyScript, ZLocale::AnyCountry)) << i;
        EXPECT_TRUE(full.language_id > 1 && full.script_id && full.country_id) << i;
        if (key.language_id) {
            EXPECT_EQ(key.language_id, full.language_id) << i;
        }
    }
}

TEST(ZLocaleId, AddLikelySubtags)
{
    struct {
        ZLocaleId in;
        const char *out;
    } cases[] = {
        { id(ZLocale::English, ZLocale::AnyScript, ZLocale::AnyCountry), "en-Latn-US" },
        { id(ZLocale::Chinese, ZLocale::AnyScript, ZLocale::AnyCountry), "zh-Hans-CN" },
        { id(ZLocale::Afar, ZLocale::AnyScript, ZLocale::AnyCountry), "aa-Latn-ET" },
        { id(ZLocale::Chinese, ZLocale::AnyScript, ZLocale::Taiwan), "zh-Hant-TW" },
        { id(ZLocale::AnyLanguage, ZLocale::ArabicScript, ZLocale::AnyCountry), "ar-Arab-EG" },
        { id(ZLocale::AnyLanguage, ZLocale::AnyScript, ZLocale::Andorra), "ca-Latn-AD" },
        { id(ZLocale::Serbian, ZLocale::LatinScript, ZLocale::AnyCountry), "sr-Latn-RS" },
        // Step 2: the country is kept over the completion of (en, 0, 0).
        { id(ZLocale::English, ZLocale::AnyScript, ZLocale::Canada), "en-Latn-CA" },
        // Step 4: both kept over the language's completion.
        { id(ZLocale::English, ZLocale::CyrillicScript, ZLocale::Germany), "en-Cyrl-DE" },
        // Completions may name a language without records.
        { id(ZLocale::AnyLanguage, ZLocale::ImperialAramaicScript, ZLocale::AnyCountry), "arc-Armi-IR" },
        // Nothing to complete.
        { id(ZLocale::C, ZLocale::AnyScript, ZLocale::AnyCountry), "C" },
        { id(ZLocale::AnyLanguage, ZLocale::AnyScript, ZLocale::AnyCountry), "" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(idName(c.in.withLikelySubtagsAdded()), c.out) << idName(c.in);

    EXPECT_EQ(idName(id(ZLocale::Serbian, ZLocale::LatinScript, ZLocale::Serbia), '_'), "sr_Latn_RS");
}

TEST(ZLocaleId, RemoveLikelySubtags)
{
    struct {
        ZLocaleId in;
        const char *out;
    } cases[] = {
        { id(ZLocale::English, ZLocale::LatinScript, ZLocale::UnitedStates), "en" },
        { id(ZLocale::English, ZLocale::LatinScript, ZLocale::UnitedKingdom), "en-GB" },
        { id(ZLocale::German, ZLocale::LatinScript, ZLocale::Germany), "de" },
        { id(ZLocale::Chinese, ZLocale::TraditionalHanScript, ZLocale::Taiwan), "zh-TW" },
        { id(ZLocale::Serbian, ZLocale::LatinScript, ZLocale::Serbia), "sr-Latn" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(idName(c.in.withLikelySubtagsRemoved()), c.out) << idName(c.in);
}

TEST(ZLocaleData, CRecord)
{
    const ZLocaleData *c = ZLocaleData::c();
    EXPECT_EQ(c, locale_data);
    EXPECT_EQ(c->m_language_id, ZLocale::C);
    EXPECT_EQ(c->m_script_id, 0);
    EXPECT_EQ(c->m_country_id, 0);
    EXPECT_EQ(c->m_decimal, u'.');
    EXPECT_EQ(c->m_group, u',');
    EXPECT_EQ(c->m_list, u';');
    EXPECT_EQ(c->m_percent, u'%');
    EXPECT_EQ(c->m_zero, u'0');
    EXPECT_EQ(c->m_minus, u'-');
    EXPECT_EQ(c->m_plus, u'+');
    EXPECT_EQ(c->m_exponential, u'e');
    EXPECT_EQ(c->m_quotation_start, 0x22);
    EXPECT_EQ(c->m_quotation_end, 0x22);
    EXPECT_EQ(c->m_alt_quotation_start, 0x27);
    EXPECT_EQ(c->m_alt_quotation_end, 0x27);
#define TEXT(table, field) text(table, c->field##_idx, c->field##_size)
    EXPECT_EQ(TEXT(list_pattern_part_data, m_list_pattern_start), u"%1, %2");
    EXPECT_EQ(TEXT(list_pattern_part_data, m_list_pattern_mid), u"%1, %2");
    EXPECT_EQ(TEXT(list_pattern_part_data, m_list_pattern_end), u"%1, %2");
    EXPECT_EQ(TEXT(list_pattern_part_data, m_list_pattern_two), u"%1, %2");
    EXPECT_EQ(TEXT(date_format_data, m_short_date_format), u"d MMM yyyy");
    EXPECT_EQ(TEXT(date_format_data, m_long_date_format), u"dddd, d MMMM yyyy");
    EXPECT_EQ(TEXT(time_format_data, m_short_time_format), u"HH:mm:ss");
    EXPECT_EQ(TEXT(time_format_data, m_long_time_format), u"HH:mm:ss t");
    const std::u16string shortMonths = u"Jan;Feb;Mar;Apr;May;Jun;Jul;Aug;Sep;Oct;Nov;Dec;";
    const std::u16string longMonths =
        u"January;February;March;April;May;June;July;August;September;October;November;December;";
    EXPECT_EQ(TEXT(months_data, m_standalone_short_month_names), shortMonths);
    EXPECT_EQ(TEXT(months_data, m_short_month_names), shortMonths);
    EXPECT_EQ(TEXT(months_data, m_standalone_long_month_names), longMonths);
    EXPECT_EQ(TEXT(months_data, m_long_month_names), longMonths);
    EXPECT_EQ(TEXT(months_data, m_standalone_narrow_month_names), u"J;F;M;A;M;J;J;A;S;O;N;D;");
    EXPECT_EQ(TEXT(months_data, m_narrow_month_names), u"1;2;3;4;5;6;7;8;9;10;11;12;");
    const std::u16string shortDays = u"Sun;Mon;Tue;Wed;Thu;Fri;Sat;";
    const std::u16string longDays = u"Sunday;Monday;Tuesday;Wednesday;Thursday;Friday;Saturday;";
    EXPECT_EQ(TEXT(days_data, m_standalone_short_day_names), shortDays);
    EXPECT_EQ(TEXT(days_data, m_short_day_names), shortDays);
    EXPECT_EQ(TEXT(days_data, m_standalone_long_day_names), longDays);
    EXPECT_EQ(TEXT(days_data, m_long_day_names), longDays);
    EXPECT_EQ(TEXT(days_data, m_standalone_narrow_day_names), u"S;M;T;W;T;F;S;");
    EXPECT_EQ(TEXT(days_data, m_narrow_day_names), u"7;1;2;3;4;5;6;");
    EXPECT_EQ(TEXT(am_data, m_am), u"AM");
    EXPECT_EQ(TEXT(pm_data, m_pm), u"PM");
    EXPECT_EQ(c->m_currency_iso_code[0], 0);
    EXPECT_EQ(c->m_currency_iso_code[1], 0);
    EXPECT_EQ(c->m_currency_iso_code[2], 0);
    EXPECT_EQ(c->m_currency_symbol_size, 0);
    EXPECT_EQ(TEXT(currency_display_name_data, m_currency_display_name), u";;;;;;;");
    EXPECT_EQ(TEXT(currency_format_data, m_currency_format), u"%1%2");
    EXPECT_EQ(c->m_currency_negative_format_size, 0);
    EXPECT_EQ(c->m_language_endonym_size, 0);
    EXPECT_EQ(c->m_country_endonym_size, 0);
#undef TEXT
    EXPECT_EQ(c->m_currency_digits, 2);
    EXPECT_EQ(c->m_currency_rounding, 1);
    EXPECT_EQ(c->m_first_day_of_week, 1);
    EXPECT_EQ(c->m_weekend_start, 6);
    EXPECT_EQ(c->m_weekend_end, 7);
}

TEST(ZLocaleData, EnglishUnitedStates)
{
    const ZLocaleData *d = ZLocaleData::findLocaleData(ZLocale::English, ZLocale::AnyScript, ZLocale::AnyCountry);
    ASSERT_EQ(idName(d->id()), "en-Latn-US");
#define TEXT(table, field) text(table, d->field##_idx, d->field##_size)
    EXPECT_EQ(d->m_quotation_start, 0x201C);
    EXPECT_EQ(d->m_quotation_end, 0x201D);
    EXPECT_EQ(d->m_alt_quotation_start, 0x2018);
    EXPECT_EQ(d->m_alt_quotation_end, 0x2019);
    EXPECT_EQ(TEXT(list_pattern_part_data, m_list_pattern_start), u"%1, %2");
    EXPECT_EQ(TEXT(list_pattern_part_data, m_list_pattern_mid), u"%1, %2");
    EXPECT_EQ(TEXT(list_pattern_part_data, m_list_pattern_end), u"%1, and %2");
    EXPECT_EQ(TEXT(list_pattern_part_data, m_list_pattern_two), u"%1 and %2");
    EXPECT_EQ(TEXT(date_format_data, m_short_date_format), u"M/d/yy");
    EXPECT_EQ(TEXT(date_format_data, m_long_date_format), u"dddd, MMMM d, yyyy");
    EXPECT_EQ(TEXT(time_format_data, m_short_time_format), u"h:mm AP");
    EXPECT_EQ(TEXT(time_format_data, m_long_time_format), u"h:mm:ss AP t");
    EXPECT_EQ(TEXT(months_data, m_narrow_month_names), u"J;F;M;A;M;J;J;A;S;O;N;D;");
    EXPECT_EQ(std::string(d->m_currency_iso_code, 3), "USD");
    EXPECT_EQ(TEXT(currency_symbol_data, m_currency_symbol), u"$");
    EXPECT_EQ(TEXT(currency_display_name_data, m_currency_display_name), u"US Dollar;;US dollar;;;;US dollars;");
    EXPECT_EQ(TEXT(currency_format_data, m_currency_format), u"%2%1");
    EXPECT_EQ(TEXT(endonyms_data, m_language_endonym), u"American English");
    EXPECT_EQ(TEXT(endonyms_data, m_country_endonym), u"United States");
#undef TEXT
    EXPECT_EQ(d->m_first_day_of_week, 7);
    EXPECT_EQ(d->m_weekend_start, 6);
    EXPECT_EQ(d->m_weekend_end, 7);
}

TEST(ZLocaleData, NumberSymbolsOfRealLocales)
{
    struct {
        ZLocale::Language language;
        ZLocale::Country country;
        const char *name;
        char16_t decimal, group, zero;
    } cases[] = {
        { ZLocale::German, ZLocale::Germany, "de-Latn-DE", u',', u'.', u'0' },
        { ZLocale::Arabic, ZLocale::Egypt, "ar-Arab-EG", 0x066B, 0x066C, 0x0660 },
        { ZLocale::Hindi, ZLocale::India, "hi-Deva-IN", u'.', u',', u'0' },
    };
    for (const auto &c : cases) {
        const ZLocaleData *d = ZLocaleData::findLocaleData(c.language, ZLocale::AnyScript, c.country);
        EXPECT_EQ(idName(d->id()), c.name);
        EXPECT_EQ(d->m_decimal, c.decimal) << c.name;
        EXPECT_EQ(d->m_group, c.group) << c.name;
        EXPECT_EQ(d->m_zero, c.zero) << c.name;
    }
}

TEST(ZLocaleName, Split)
{
    struct {
        const char *name;
        bool ok;
        const char *language, *script, *country;
    } cases[] = {
        { "en_US", true, "en", "", "US" },
        { "en-US", true, "en", "", "US" },
        { "en_US.UTF-8", true, "en", "", "US" },
        { "en_US@euro", true, "en", "", "US" },
        { "en_Latn_US", true, "en", "Latn", "US" },
        { "sr_Latn", true, "sr", "Latn", "" },
        // The script test is case-sensitive: "latn" is taken as the country.
        { "sr_latn", true, "sr", "", "latn" },
        { "C", false, "C", "", "" },
        { "", false, "", "", "" },
        { "_US", false, "", "", "" },
        { "e!_US", false, "", "", "" },
        { "en_U!S", true, "en", "", "" },
        // A ninth tag character ends the language without storing it...
        { "abcdefghi_US", false, "", "", "" },
        // ...and cuts a longer country to eight characters.
        { "en_abcdefghij", true, "en", "", "abcdefgh" },
        { "en+US", false, "", "", "" },
        { "kok_IN", true, "kok", "", "IN" },
    };
    for (const auto &c : cases) {
        const std::u16string name = u16(c.name);
        ZLocaleNameParts parts;
        EXPECT_EQ(zo_splitLocaleName(name.data(), zsizetype(name.size()), parts), c.ok) << c.name;
        EXPECT_EQ(std::u16string(parts.language, parts.languageLength), u16(c.language)) << c.name;
        EXPECT_EQ(std::u16string(parts.script, parts.scriptLength), u16(c.script)) << c.name;
        EXPECT_EQ(std::u16string(parts.country, parts.countryLength), u16(c.country)) << c.name;
    }
}

TEST(ZLocaleName, LangAndCountry)
{
    for (const char *name : { "en_US", "en-US", "en_US.UTF-8", "en_US@euro", "EN_us" }) {
        EXPECT_EQ(langAndCountry(name),
                  std::make_tuple(ZLocale::English, ZLocale::AnyScript, ZLocale::UnitedStates)) << name;
    }
    EXPECT_EQ(langAndCountry("en_Latn_US"),
              std::make_tuple(ZLocale::English, ZLocale::LatinScript, ZLocale::UnitedStates));
    EXPECT_EQ(langAndCountry("C"), std::make_tuple(ZLocale::C, ZLocale::AnyScript, ZLocale::AnyCountry));
    // An unknown language drops the rest of the name.
    EXPECT_EQ(langAndCountry("xx_Latn_US"), std::make_tuple(ZLocale::C, ZLocale::AnyScript, ZLocale::AnyCountry));
    EXPECT_EQ(langAndCountry("ja_Hira"),
              std::make_tuple(ZLocale::Japanese, ZLocale::HiraganaScript, ZLocale::AnyCountry));
}

TEST(ZLocaleData, FindByName)
{
    struct { const char *name; const char *record; } cases[] = {
        { "ja_Hira", "ja-Jpan-JP" },   // no record has that script
        { "en_XK", "en-Latn-US" },     // no English record has that country
        { "en_CA", "en-Latn-CA" },
        { "sr_Latn", "sr-Latn-RS" },
        { "zh_TW", "zh-Hant-TW" },
        { "zh", "zh-Hans-CN" },
        { "de_CH", "de-Latn-CH" },
        { "ab", "C" },                 // a language without records
        { "C", "C" },
        { "", "C" },
        { "xx_YY", "C" },
    };
    for (const auto &c : cases)
        EXPECT_EQ(idName(byName(c.name)->id()), c.record) << c.name;
    EXPECT_EQ(byName("ab"), ZLocaleData::c());
}

TEST(ZLocaleData, Bcp47Name)
{
    struct { const char *locale; const char *bcp47; } cases[] = {
        { "en_US", "en" }, { "en_GB", "en-GB" }, { "de_DE", "de" }, { "zh_TW", "zh-TW" },
        { "sr_Latn_RS", "sr-Latn" }, { "C", "C" },
    };
    char buf[ZLocaleId::NameCapacity];
    for (const auto &c : cases) {
        const ZLocalePrivate p(byName(c.locale));
        EXPECT_EQ(std::string(buf, size_t(p.bcp47Name('-', buf))), c.bcp47) << c.locale;
    }
    // The terminator record is the only one with language 0.
    const ZLocalePrivate any(locale_data + locale_data_count);
    EXPECT_EQ(any.bcp47Name('-', buf), 0);
    EXPECT_STREQ(buf, "");
}

TEST(ZLocaleData, MatchingLocales)
{
    std::vector<const ZLocaleData *> out(size_t(locale_data_count) + 1);
    const zsizetype cap = zsizetype(out.size());

    ASSERT_EQ(zo_matchingLocaleData(ZLocale::C, ZLocale::AnyScript, ZLocale::AnyCountry, out.data(), cap), 1);
    EXPECT_EQ(out[0], ZLocaleData::c());

    ASSERT_EQ(zo_matchingLocaleData(ZLocale::AnyLanguage, ZLocale::AnyScript, ZLocale::AnyCountry, out.data(), cap),
              locale_data_count);
    EXPECT_EQ(out[0], ZLocaleData::c());

    const zsizetype english =
        zo_matchingLocaleData(ZLocale::English, ZLocale::AnyScript, ZLocale::AnyCountry, out.data(), cap);
    ASSERT_GT(english, 1);
    EXPECT_EQ(idName(out[0]->id()), "en-Latn-US");
    for (zsizetype i = 0; i < english; ++i)
        EXPECT_EQ(out[size_t(i)]->m_language_id, ZLocale::English);

    const zsizetype swiss =
        zo_matchingLocaleData(ZLocale::AnyLanguage, ZLocale::AnyScript, ZLocale::Switzerland, out.data(), cap);
    std::set<std::string> names;
    for (zsizetype i = 0; i < swiss; ++i) {
        EXPECT_EQ(out[size_t(i)]->m_country_id, ZLocale::Switzerland);
        names.insert(idName(out[size_t(i)]->id()));
    }
    EXPECT_TRUE(names.count("de-Latn-CH") && names.count("fr-Latn-CH") && names.count("it-Latn-CH"));

    EXPECT_EQ(zo_matchingLocaleData(ZLocale::Serbian, ZLocale::LatinScript, ZLocale::AnyCountry, out.data(), 1),
              zo_matchingLocaleData(ZLocale::Serbian, ZLocale::LatinScript, ZLocale::AnyCountry, out.data(), cap));
    EXPECT_EQ(out[0]->m_script_id, ZLocale::LatinScript);

    EXPECT_EQ(zo_matchingLocaleData(ZLocale::Abkhazian, ZLocale::AnyScript, ZLocale::AnyCountry, out.data(), cap), 0);
    EXPECT_EQ(zo_matchingLocaleData(ZLocale::Language(315), ZLocale::AnyScript, ZLocale::AnyCountry, out.data(), cap), 0);
    EXPECT_EQ(zo_matchingLocaleData(ZLocale::English, ZLocale::Script(105), ZLocale::AnyCountry, out.data(), cap), 0);
    EXPECT_EQ(zo_matchingLocaleData(ZLocale::English, ZLocale::AnyScript, ZLocale::Country(258), out.data(), cap), 0);
}

TEST(ZLocaleData, CountriesForLanguage)
{
    ZLocale::Country out[300];
    ASSERT_EQ(zo_countriesForLanguage(ZLocale::C, out, 300), 1);
    EXPECT_EQ(out[0], ZLocale::AnyCountry);
    EXPECT_EQ(zo_countriesForLanguage(ZLocale::AnyLanguage, out, 300), 0);
    EXPECT_EQ(zo_countriesForLanguage(ZLocale::Abkhazian, out, 300), 0);
    EXPECT_EQ(zo_countriesForLanguage(ZLocale::Language(315), out, 300), 0);

    // Serbian has Cyrillic and Latin records for the same countries: each country once.
    const zsizetype n = zo_countriesForLanguage(ZLocale::Serbian, out, 300);
    ASSERT_GT(n, 1);
    EXPECT_EQ(out[0], ZLocale::Serbia);
    EXPECT_EQ(std::set<int>(out, out + n).size(), size_t(n));
    // The count does not depend on the room given.
    EXPECT_EQ(zo_countriesForLanguage(ZLocale::Serbian, out, 1), n);
}
