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
#include "corelib/text/zlocale.h"
#include "corelib/text/zstring.h"
#include "corelib/thread/zatomic.h"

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

    // --- number formatting and parsing ---
    // Number text with a record's symbols. The static forms take the symbols as
    // arguments; the member forms read them from the record. Bases run from 2 to 36.
    enum DoubleForm { ExponentForm = 0, DecimalForm = 1, SignificantDigitsForm = 2 };
    enum Flags : uint {
        NoFlags = 0,
        AlternateForm = 0x01,
        ZeroPad = 0x02,
        LeftAdjust = 0x04,
        BlankBeforePositive = 0x08,
        AlwaysSign = 0x10,
        GroupThousands = 0x20,
        UppercaseText = 0x40,
        ShowBase = 0x80,
        UppercaseBase = 0x100
    };
    enum GroupSeparatorMode { GroupSeparatorsFail = 0, GroupSeparatorsParse = 1 };
    enum NumberMode { IntegerMode = 0, DoubleStandardMode = 1, DoubleScientificMode = 2 };

    // The record strings and byte arrays format and parse numbers with.
    static const ZLocaleData *forCLocale() { return c(); }

    static ZString formatDouble(ushort zero, ushort plus, ushort minus, ushort exponent,
                                ushort group, ushort decimal, double value, int precision,
                                DoubleForm form, int width, uint flags);
    static ZString formatInteger(ushort zero, ushort group, ushort plus, ushort minus,
                                 zint64 value, int precision, int base, int width, uint flags);
    static ZString formatUnsigned(ushort zero, ushort group, ushort plus, zuint64 value,
                                  int precision, int base, int width, uint flags);

    ZString formatDouble(double value, int precision, DoubleForm form, int width, uint flags) const;
    ZString formatInteger(zint64 value, int precision, int base, int width, uint flags) const;
    ZString formatUnsigned(zuint64 value, int precision, int base, int width, uint flags) const;
    // The signed form under its other name.
    ZString formatSigned(zint64 value, int precision, int base, int width, uint flags) const
    { return formatInteger(value, precision, base, width, flags); }

    // Canonical byte of one unit ('0'..'9', '+', '-', '.', ',', 'e'), or 0.
    char canonicalChar(ushort unit) const;
    // Maps text to a NUL-terminated canonical byte text in *out; false when some unit has
    // no meaning in numbers or group separators stand where they may not.
    class Z_CORE_EXPORT CanonicalBuffer
    {
    public:
        CanonicalBuffer() : m_data(m_inline), m_size(0), m_capacity(int(sizeof m_inline)) {}
        ~CanonicalBuffer();
        CanonicalBuffer(const CanonicalBuffer &) = delete;
        CanonicalBuffer &operator=(const CanonicalBuffer &) = delete;

        void clear() { m_size = 0; }
        void append(char c)
        {
            if (Z_UNLIKELY(m_size == m_capacity))
                grow();
            m_data[m_size++] = c;
        }
        const char *data() const { return m_data; }
        int size() const { return m_size; }

    private:
        void grow();
        char *m_data;
        int m_size;
        int m_capacity;
        char m_inline[256];
    };
    bool toCanonicalNumber(const ZChar *text, int length, GroupSeparatorMode mode,
                           CanonicalBuffer *out) const;

    double parseDouble(const ZChar *text, int length, bool *ok, GroupSeparatorMode mode) const;
    zint64 parseInteger(const ZChar *text, int length, int base, bool *ok,
                        GroupSeparatorMode mode) const;
    zuint64 parseUnsigned(const ZChar *text, int length, int base, bool *ok,
                          GroupSeparatorMode mode) const;
    zint64 parseSigned(const ZChar *text, int length, int base, bool *ok,
                       GroupSeparatorMode mode) const
    { return parseInteger(text, length, base, ok, mode); }

    // Conversions of canonical text; ok and overflow may be null.
    static double bytearrayToDouble(const char *num, bool *ok, bool *overflow = nullptr);
    static zint64 bytearrayToLongLong(const char *num, int base, bool *ok,
                                      bool *overflow = nullptr);
    static zuint64 bytearrayToUnsLongLong(const char *num, int base, bool *ok);
    // A double read from text as a float: beyond the largest float gives 0 and *ok false
    // (ok may be null); infinity stays infinite.
    static float narrowToFloat(double d, bool *ok);

    // Checks text typed into a number field and writes its canonical form (group
    // separators dropped) to *out; decimals -1 allows any number of decimals.
    bool validateChars(const ZString &text, NumberMode mode, ZByteArray *out,
                       int decimals = -1) const;
    // --- end of number formatting and parsing ---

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

    explicit ZLocalePrivate(const ZLocaleData *data, ushort numberOptions = 0)
        : m_data(data), ref(1), m_numberOptions(numberOptions) { }

    static const ZLocalePrivate *get(const ZLocale &locale) { return locale.d; }

    // A new private with one reference, for a ZLocale to adopt.
    static ZLocalePrivate *create(const ZLocaleData *data, ushort numberOptions = 0)
    { return new ZLocalePrivate(data, numberOptions); }

    // Name of the record's triple with likely subtags removed; same contract as ZLocaleId::name.
    int bcp47Name(char separator, char *out) const;

    // Rebuilds the system record from the answering ZSystemLocale.
    static void updateSystemPrivate();

    // The record, rebuilt first when it is the stale system record.
    const ZLocaleData *data() const;

    ZLocale::MeasurementSystem measurementSystem() const;

    // Renders a date-time, a date or a time (the one valid argument) with a format.
    ZString dateTimeToString(const ZString &format, const ZDateTime &datetime, const ZDate &dateOnly,
                             const ZTime &timeOnly, const ZLocale *q) const;

    const ZLocaleData *m_data;
    ZBasicAtomicInt ref;
    ushort m_numberOptions;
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
