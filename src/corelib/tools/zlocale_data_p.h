#ifndef ZLOCALE_DATA_P_H
#define ZLOCALE_DATA_P_H

// Compiled-in locale database: the record layout, the tables the generator emits and
// the routines that map codes, names and triples to records.
//
//  1. Text fields of a record are (index, size) pairs into one of the UTF-16 text tables
//     below; texts carry no terminator and (0, 0) is the empty text.
//  2. Records are grouped by ascending language; locale_index[language] is the first record
//     of a language (0 when it has none). Record 0 is the C locale; a zero record ends the table.
//  3. likely_subtags holds likely_subtags_count pairs (partial triple, completion), unsorted.
//
// Routines taking text work on UTF-16 units; the string-class overloads sit on top of them.

#include "corelib/global/zglobal.h"
#include "corelib/tools/zlocale.h"

struct Z_CORE_EXPORT ZLocaleId
{
    // Room for the longest name: 3 + 1 + 4 + 1 + 3 bytes and a terminator.
    enum { NameCapacity = 16 };

    static ZLocaleId fromIds(ushort language, ushort script, ushort country)
    {
        ZLocaleId id = { language, script, country };
        return id;
    }

    bool operator==(ZLocaleId other) const
    {
        return language_id == other.language_id && script_id == other.script_id
            && country_id == other.country_id;
    }
    bool operator!=(ZLocaleId other) const { return !operator==(other); }

    ZLocaleId withLikelySubtagsAdded() const;
    ZLocaleId withLikelySubtagsRemoved() const;

    // Writes the name ("C", "en", "sr_Latn_RS" with '_') NUL-terminated into out, which
    // must hold NameCapacity bytes; returns its length (0 for language 0).
    int name(char separator, char *out) const;

    ushort language_id, script_id, country_id;
};

struct Z_CORE_EXPORT ZLocaleData
{
    static const ZLocaleData *findLocaleData(ZLocale::Language language, ZLocale::Script script,
                                             ZLocale::Country country);
    static const ZLocaleData *findByName(const char16_t *name, zsizetype length);
    static const ZLocaleData *c();

    ZLocaleId id() const { return ZLocaleId::fromIds(m_language_id, m_script_id, m_country_id); }

    zuint16 m_language_id, m_script_id, m_country_id;

    zuint16 m_decimal, m_group, m_list, m_percent, m_zero, m_minus, m_plus, m_exponential;
    zuint16 m_quotation_start, m_quotation_end;
    zuint16 m_alt_quotation_start, m_alt_quotation_end;

    zuint16 m_list_pattern_start_idx, m_list_pattern_start_size;
    zuint16 m_list_pattern_mid_idx, m_list_pattern_mid_size;
    zuint16 m_list_pattern_end_idx, m_list_pattern_end_size;
    zuint16 m_list_pattern_two_idx, m_list_pattern_two_size;
    zuint16 m_short_date_format_idx, m_short_date_format_size;
    zuint16 m_long_date_format_idx, m_long_date_format_size;
    zuint16 m_short_time_format_idx, m_short_time_format_size;
    zuint16 m_long_time_format_idx, m_long_time_format_size;
    zuint16 m_standalone_short_month_names_idx, m_standalone_short_month_names_size;
    zuint16 m_standalone_long_month_names_idx, m_standalone_long_month_names_size;
    zuint16 m_standalone_narrow_month_names_idx, m_standalone_narrow_month_names_size;
    zuint16 m_short_month_names_idx, m_short_month_names_size;
    zuint16 m_long_month_names_idx, m_long_month_names_size;
    zuint16 m_narrow_month_names_idx, m_narrow_month_names_size;
    zuint16 m_standalone_short_day_names_idx, m_standalone_short_day_names_size;
    zuint16 m_standalone_long_day_names_idx, m_standalone_long_day_names_size;
    zuint16 m_standalone_narrow_day_names_idx, m_standalone_narrow_day_names_size;
    zuint16 m_short_day_names_idx, m_short_day_names_size;
    zuint16 m_long_day_names_idx, m_long_day_names_size;
    zuint16 m_narrow_day_names_idx, m_narrow_day_names_size;
    zuint16 m_am_idx, m_am_size;
    zuint16 m_pm_idx, m_pm_size;

    char m_currency_iso_code[3];
    zuint16 m_currency_symbol_idx, m_currency_symbol_size;
    zuint16 m_currency_display_name_idx, m_currency_display_name_size;
    zuint8 m_currency_format_idx, m_currency_format_size;
    zuint8 m_currency_negative_format_idx, m_currency_negative_format_size;
    zuint16 m_language_endonym_idx, m_language_endonym_size;
    zuint16 m_country_endonym_idx, m_country_endonym_size;

    zuint16 m_currency_digits : 2;
    zuint16 m_currency_rounding : 3;
    zuint16 m_first_day_of_week : 3;
    zuint16 m_weekend_start : 3;
    zuint16 m_weekend_end : 3;
};

// The string-returning forms belong to the locale object; these are the table-level parts.
class Z_CORE_EXPORT ZLocalePrivate
{
public:
    enum { LanguageCodeCapacity = 4, ScriptCodeCapacity = 5, CountryCodeCapacity = 4 };

    static ZLocale::Language codeToLanguage(const char16_t *code, zsizetype length);
    static ZLocale::Script codeToScript(const char16_t *code, zsizetype length);
    static ZLocale::Country codeToCountry(const char16_t *code, zsizetype length);

    // Write the code NUL-terminated into out (room for the capacity above); return its length.
    static int languageToCode(ZLocale::Language language, char *out);
    static int scriptToCode(ZLocale::Script script, char *out);
    static int countryToCode(ZLocale::Country country, char *out);

    // Latin-1 display names from the name pools; "Unknown" past the last value.
    static const char *languageToName(ZLocale::Language language);
    static const char *scriptToName(ZLocale::Script script);
    static const char *countryToName(ZLocale::Country country);

    static void getLangAndCountry(const char16_t *name, zsizetype length, ZLocale::Language &lang,
                                  ZLocale::Script &script, ZLocale::Country &country);

    explicit ZLocalePrivate(const ZLocaleData *data) : m_data(data) { }

    // Name of the record's triple with likely subtags removed; same contract as ZLocaleId::name.
    int bcp47Name(char separator, char *out) const;

    const ZLocaleData *m_data;
};

// The parts of a locale name as views into the name it was split from.
struct ZLocaleNameParts
{
    const char16_t *language;
    zsizetype languageLength;
    const char16_t *script;
    zsizetype scriptLength;
    const char16_t *country;
    zsizetype countryLength;
};

Z_CORE_EXPORT bool zo_splitLocaleName(const char16_t *name, zsizetype length, ZLocaleNameParts &parts);

// Table walks behind ZLocale::matchingLocales and ZLocale::countriesForLanguage: write at most
// capacity entries and return how many there are in all.
Z_CORE_EXPORT zsizetype zo_matchingLocaleData(ZLocale::Language language, ZLocale::Script script,
                                              ZLocale::Country country, const ZLocaleData **out,
                                              zsizetype capacity);
Z_CORE_EXPORT zsizetype zo_countriesForLanguage(ZLocale::Language language, ZLocale::Country *out,
                                                zsizetype capacity);

// Generated tables.
Z_CORE_EXPORT extern const ZLocaleData locale_data[];
Z_CORE_EXPORT extern const zsizetype locale_data_count;   // records before the zero record
Z_CORE_EXPORT extern const zuint16 locale_index[];
Z_CORE_EXPORT extern const ZLocaleId likely_subtags[];
Z_CORE_EXPORT extern const zsizetype likely_subtags_count;
Z_CORE_EXPORT extern const unsigned char language_code_list[];
Z_CORE_EXPORT extern const unsigned char script_code_list[];
Z_CORE_EXPORT extern const unsigned char country_code_list[];
Z_CORE_EXPORT extern const char language_name_list[];
Z_CORE_EXPORT extern const zuint16 language_name_index[];
Z_CORE_EXPORT extern const char script_name_list[];
Z_CORE_EXPORT extern const zuint16 script_name_index[];
Z_CORE_EXPORT extern const char country_name_list[];
Z_CORE_EXPORT extern const zuint16 country_name_index[];
Z_CORE_EXPORT extern const char16_t list_pattern_part_data[];
Z_CORE_EXPORT extern const char16_t date_format_data[];
Z_CORE_EXPORT extern const char16_t time_format_data[];
Z_CORE_EXPORT extern const char16_t months_data[];
Z_CORE_EXPORT extern const char16_t days_data[];
Z_CORE_EXPORT extern const char16_t am_data[];
Z_CORE_EXPORT extern const char16_t pm_data[];
Z_CORE_EXPORT extern const char16_t currency_symbol_data[];
Z_CORE_EXPORT extern const char16_t currency_display_name_data[];
Z_CORE_EXPORT extern const char16_t currency_format_data[];
Z_CORE_EXPORT extern const char16_t endonyms_data[];

#endif // ZLOCALE_DATA_P_H
