// The locale object: a shared private holding one record of the locale tables (or the
// system record) and the number options.
//
//  1. Copies share the private; setNumberOptions detaches first. The C locale's private is
//     a static that always holds one reference of its own, so it is never written or freed.
//  2. The default locale's private is made on first use from the default record (the system
//     record until setDefault) and lives until the library is unloaded.
//  3. A locale on the system record asks the installed ZSystemLocale first wherever the
//     record cannot hold the answer (formats, names, currency and list texts); those
//     operations are in zlocale_system.cpp, the date and time conversions in
//     zlocale_datetime.cpp.

#include "corelib/text/zlocale.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/text/zlocale_data_p.h"
#include "corelib/text/zlocale_p.h"
#include "corelib/text/zlocale_tools_p.h"
#include "corelib/text/zstring_format_p.h"
#include "corelib/text/zstringlist.h"
#include "corelib/text/zstringref.h"
#include "corelib/text/zsystemlocale_p.h"

#include <climits>
#include <vector>

namespace {

const ZLocaleData *g_defaultRecord = nullptr;
ushort g_defaultNumberOptions = 0;

ZLocalePrivate *cLocalePrivate()
{
    static ZLocalePrivate c(locale_data, 0);
    return &c;
}

const ZLocaleData *defaultRecord()
{
    if (!g_defaultRecord)
        g_defaultRecord = zo_systemLocaleData();
    return g_defaultRecord;
}

struct DefaultLocaleHolder
{
    DefaultLocaleHolder() : p(ZLocalePrivate::create(defaultRecord(), g_defaultNumberOptions)) {}
    ~DefaultLocaleHolder()
    {
        if (!p->ref.deref())
            delete p;
    }
    ZLocalePrivate *p;
};

} // namespace

Z_GLOBAL_STATIC(DefaultLocaleHolder, defaultLocalePrivate)

namespace {

ZLocalePrivate *sharedDefault()
{
    if (defaultLocalePrivate.isDestroyed()) {
        Z_ASSERT_X(false, "Z_GLOBAL_STATIC", "The global static was used after being destroyed");
        return cLocalePrivate();
    }
    return defaultLocalePrivate->p;
}

ZLocalePrivate *localePrivateByName(const ZString &name)
{
    if (name == ZLatin1String("C"))
        return cLocalePrivate();
    const ZLocaleData *data = ZLocaleData::findByName(
        reinterpret_cast<const char16_t *>(name.constData()), name.size());
    return ZLocalePrivate::create(data);
}

ZLocalePrivate *findLocalePrivate(ZLocale::Language language, ZLocale::Script script,
                                  ZLocale::Country country)
{
    if (language == ZLocale::C)
        return cLocalePrivate();
    const ZLocaleData *data = ZLocaleData::findLocaleData(language, script, country);
    // A request that matched nothing gives the default locale, options included.
    if (data == locale_data)
        return ZLocalePrivate::create(defaultRecord(), g_defaultNumberOptions);
    return ZLocalePrivate::create(data);
}

inline ZLocaleData::GroupSeparatorMode groupMode(ushort options)
{
    return (options & ZLocale::RejectGroupSeparator) ? ZLocaleData::GroupSeparatorsFail
                                                      : ZLocaleData::GroupSeparatorsParse;
}

inline uint groupFlag(ushort options)
{
    return (options & ZLocale::OmitGroupSeparator) ? 0u : uint(ZLocaleData::GroupThousands);
}

} // namespace

// ---- construction and identity ----

ZLocale::ZLocale(ZLocalePrivate *dd) noexcept : d(dd) {}

ZLocale::ZLocale() : d(sharedDefault())
{
    d->ref.ref();
}

ZLocale::ZLocale(const ZString &name) : d(localePrivateByName(name))
{
    if (d == cLocalePrivate())
        d->ref.ref();
}

ZLocale::ZLocale(Language language, Country country)
    : d(findLocalePrivate(language, AnyScript, country))
{
    if (d == cLocalePrivate())
        d->ref.ref();
}

ZLocale::ZLocale(Language language, Script script, Country country)
    : d(findLocalePrivate(language, script, country))
{
    if (d == cLocalePrivate())
        d->ref.ref();
}

ZLocale::ZLocale(const ZLocale &other) noexcept : d(other.d)
{
    d->ref.ref();
}

ZLocale &ZLocale::operator=(const ZLocale &other) noexcept
{
    other.d->ref.ref();
    if (!d->ref.deref())
        delete d;
    d = other.d;
    return *this;
}

ZLocale::~ZLocale()
{
    if (!d->ref.deref())
        delete d;
}

bool ZLocale::operator==(const ZLocale &other) const
{
    return d->m_data == other.d->m_data && d->m_numberOptions == other.d->m_numberOptions;
}

uint zHash(const ZLocale &key, uint seed) noexcept
{
    // Equal locales share a record, so they have equal ids.
    uint h = seed ^ 0x9e3779b9u;
    const uint parts[] = { uint(key.language()), uint(key.script()), uint(key.country()),
                           uint(key.numberOptions()) };
    for (uint p : parts)
        h = (h ^ p) * 0x01000193u + (h >> 13);
    return h;
}

ZLocale::Language ZLocale::language() const
{
    return Language(d->data()->m_language_id);
}

ZLocale::Script ZLocale::script() const
{
    return Script(d->data()->m_script_id);
}

ZLocale::Country ZLocale::country() const
{
    return Country(d->data()->m_country_id);
}

ZString ZLocale::name() const
{
    char code[ZLocalePrivate::LanguageCodeCapacity];
    const Language lang = language();
    ZString result = ZString::fromLatin1(code, ZLocalePrivate::languageToCode(lang, code));
    const Country ctry = country();
    if (lang == C || ctry == AnyCountry)
        return result;
    char ccode[ZLocalePrivate::CountryCodeCapacity];
    result += ZLatin1Char('_');
    result += ZString::fromLatin1(ccode, ZLocalePrivate::countryToCode(ctry, ccode));
    return result;
}

ZString ZLocale::bcp47Name() const
{
    char buffer[ZLocaleId::NameCapacity];
    d->data(); // a stale system record is rebuilt first
    return ZString::fromLatin1(buffer, d->bcp47Name('-', buffer));
}

ZString ZLocale::languageToString(Language language)
{
    return ZString::fromLatin1(ZLocalePrivate::languageToName(language));
}

ZString ZLocale::countryToString(Country country)
{
    return ZString::fromLatin1(ZLocalePrivate::countryToName(country));
}

ZString ZLocale::scriptToString(Script script)
{
    return ZString::fromLatin1(ZLocalePrivate::scriptToName(script));
}

void ZLocale::setNumberOptions(NumberOptions options)
{
    if (d->ref.load() != 1) {
        ZLocalePrivate *copy = ZLocalePrivate::create(d->m_data, d->m_numberOptions);
        if (!d->ref.deref())
            delete d;
        d = copy;
    }
    d->m_numberOptions = ushort(int(options));
}

ZLocale::NumberOptions ZLocale::numberOptions() const
{
    return NumberOptions(ZFlag(int(d->m_numberOptions)));
}

// ---- process-wide locales ----

void ZLocale::setDefault(const ZLocale &locale)
{
    g_defaultRecord = locale.d->m_data;
    g_defaultNumberOptions = locale.d->m_numberOptions;
    if (defaultLocalePrivate.exists()) {
        DefaultLocaleHolder *holder = defaultLocalePrivate;
        locale.d->ref.ref();
        if (!holder->p->ref.deref())
            delete holder->p;
        holder->p = locale.d;
    }
    // The %L escapes of strings format with the default locale too.
    ZoStringFormat::setDefaultLocaleData(g_defaultRecord, g_defaultNumberOptions);
}

ZLocale ZLocale::c()
{
    return ZLocale(C, AnyCountry);
}

ZLocale ZLocale::system()
{
    return ZLocale(ZLocalePrivate::create(zo_systemLocaleData()));
}

ZList<ZLocale> ZLocale::matchingLocales(Language language, Script script, Country country)
{
    ZList<ZLocale> result;
    if (language == C) {
        if (script <= LastScript && country <= LastCountry)
            result.append(ZLocale(C, AnyCountry));
        return result;
    }
    const zsizetype count = zo_matchingLocaleData(language, script, country, nullptr, 0);
    if (count == 0)
        return result;
    std::vector<const ZLocaleData *> records(size_t(count), nullptr);
    zo_matchingLocaleData(language, script, country, records.data(), count);
    result.reserve(int(count));
    for (const ZLocaleData *record : records)
        result.append(ZLocale(ZLocalePrivate::create(record)));
    return result;
}

ZList<ZLocale::Country> ZLocale::countriesForLanguage(Language language)
{
    ZList<Country> result;
    const zsizetype count = zo_countriesForLanguage(language, nullptr, 0);
    if (count == 0)
        return result;
    std::vector<Country> countries(size_t(count), AnyCountry);
    zo_countriesForLanguage(language, countries.data(), count);
    result.reserve(int(count));
    for (Country c : countries)
        result.append(c);
    return result;
}

// ---- symbols and numbers ----

ZChar ZLocale::decimalPoint() const { return ZChar(d->data()->m_decimal); }
ZChar ZLocale::groupSeparator() const { return ZChar(d->data()->m_group); }
ZChar ZLocale::percent() const { return ZChar(d->data()->m_percent); }
ZChar ZLocale::zeroDigit() const { return ZChar(d->data()->m_zero); }
ZChar ZLocale::negativeSign() const { return ZChar(d->data()->m_minus); }
ZChar ZLocale::positiveSign() const { return ZChar(d->data()->m_plus); }
ZChar ZLocale::exponential() const { return ZChar(d->data()->m_exponential); }

ZString ZLocale::toString(zlonglong i) const
{
    return d->data()->formatInteger(i, -1, 10, -1, groupFlag(d->m_numberOptions));
}

ZString ZLocale::toString(zulonglong i) const
{
    return d->data()->formatUnsigned(i, -1, 10, -1, groupFlag(d->m_numberOptions));
}

ZString ZLocale::toString(short i) const { return toString(zlonglong(i)); }
ZString ZLocale::toString(ushort i) const { return toString(zulonglong(i)); }
ZString ZLocale::toString(int i) const { return toString(zlonglong(i)); }
ZString ZLocale::toString(uint i) const { return toString(zulonglong(i)); }

ZString ZLocale::toString(double i, char f, int prec) const
{
    uint flags = groupFlag(d->m_numberOptions);
    if (f >= 'A' && f <= 'Z') {
        flags |= ZLocaleData::UppercaseText;
        f = char(f + ('a' - 'A'));
    }
    const ZLocaleData::DoubleForm form = f == 'e' ? ZLocaleData::ExponentForm
                                       : f == 'g' ? ZLocaleData::SignificantDigitsForm
                                                  : ZLocaleData::DecimalForm;
    return d->data()->formatDouble(i, prec, form, -1, flags);
}

ZString ZLocale::toString(float i, char f, int prec) const
{
    return toString(double(i), f, prec);
}

namespace {

zint64 parseSigned(const ZLocalePrivate *d, const ZChar *text, int length, bool *ok)
{
    return d->data()->parseInteger(text, length, 10, ok, groupMode(d->m_numberOptions));
}

zuint64 parseUnsignedText(const ZLocalePrivate *d, const ZChar *text, int length, bool *ok)
{
    return d->data()->parseUnsigned(text, length, 10, ok, groupMode(d->m_numberOptions));
}

double parseDoubleText(const ZLocalePrivate *d, const ZChar *text, int length, bool *ok)
{
    return d->data()->parseDouble(text, length, ok, groupMode(d->m_numberOptions));
}

} // namespace

#define ZLOCALE_NUMBER_READERS(TEXT, DATA, SIZE) \
    short ZLocale::toShort(TEXT s, bool *ok) const \
    { \
        bool valid = false; \
        const zint64 v = parseSigned(d, s.DATA(), s.SIZE(), &valid); \
        return zo_narrowed<short, zint64>(v, valid, ok, SHRT_MIN, SHRT_MAX); \
    } \
    ushort ZLocale::toUShort(TEXT s, bool *ok) const \
    { \
        bool valid = false; \
        const zuint64 v = parseUnsignedText(d, s.DATA(), s.SIZE(), &valid); \
        return zo_narrowed<ushort, zuint64>(v, valid, ok, 0, USHRT_MAX); \
    } \
    int ZLocale::toInt(TEXT s, bool *ok) const \
    { \
        bool valid = false; \
        const zint64 v = parseSigned(d, s.DATA(), s.SIZE(), &valid); \
        return zo_narrowed<int, zint64>(v, valid, ok, INT_MIN, INT_MAX); \
    } \
    uint ZLocale::toUInt(TEXT s, bool *ok) const \
    { \
        bool valid = false; \
        const zuint64 v = parseUnsignedText(d, s.DATA(), s.SIZE(), &valid); \
        return zo_narrowed<uint, zuint64>(v, valid, ok, 0, UINT_MAX); \
    } \
    zlonglong ZLocale::toLongLong(TEXT s, bool *ok) const \
    { \
        return parseSigned(d, s.DATA(), s.SIZE(), ok); \
    } \
    zulonglong ZLocale::toULongLong(TEXT s, bool *ok) const \
    { \
        return parseUnsignedText(d, s.DATA(), s.SIZE(), ok); \
    } \
    double ZLocale::toDouble(TEXT s, bool *ok) const \
    { \
        return parseDoubleText(d, s.DATA(), s.SIZE(), ok); \
    } \
    float ZLocale::toFloat(TEXT s, bool *ok) const \
    { \
        return ZLocaleData::narrowToFloat(toDouble(s, ok), ok); \
    }

ZLOCALE_NUMBER_READERS(const ZString &, constData, size)
ZLOCALE_NUMBER_READERS(const ZStringRef &, unicode, size)

#undef ZLOCALE_NUMBER_READERS

// ---- text ----

ZString ZLocale::toUpper(const ZString &str) const
{
    return str.toUpper();
}

ZString ZLocale::toLower(const ZString &str) const
{
    return str.toLower();
}

Zo::LayoutDirection ZLocale::textDirection() const
{
    switch (script()) {
    case ArabicScript:
    case HebrewScript:
    case ThaanaScript:
    case SyriacScript:
    case AvestanScript:
    case CypriotScript:
    case ImperialAramaicScript:
    case InscriptionalPahlaviScript:
    case InscriptionalParthianScript:
    case KharoshthiScript:
    case LydianScript:
    case MandaeanScript:
    case MeroiticScript:
    case MeroiticCursiveScript:
    case NkoScript:
    case OldSouthArabianScript:
    case OrkhonScript:
    case PhoenicianScript:
    case SamaritanScript:
        return Zo::RightToLeft;
    default:
        return Zo::LeftToRight;
    }
}

ZLocale::MeasurementSystem ZLocalePrivate::measurementSystem() const
{
    static const struct {
        ushort language;
        ushort country;
        ZLocale::MeasurementSystem system;
    } table[] = {
        { ZLocale::English, ZLocale::UnitedStates, ZLocale::ImperialUSSystem },
        { ZLocale::English, ZLocale::UnitedStatesMinorOutlyingIslands, ZLocale::ImperialUSSystem },
        { ZLocale::Spanish, ZLocale::UnitedStates, ZLocale::ImperialUSSystem },
        { ZLocale::Hawaiian, ZLocale::UnitedStates, ZLocale::ImperialUSSystem },
        { ZLocale::English, ZLocale::UnitedKingdom, ZLocale::ImperialUKSystem },
    };
    for (const auto &row : table) {
        if (row.language == data()->m_language_id && row.country == data()->m_country_id)
            return row.system;
    }
    return ZLocale::MetricSystem;
}

// ---- stream and debug forms ----

ZDataStream &operator<<(ZDataStream &out, const ZLocale &locale)
{
    out << locale.name();
    return out;
}

ZDataStream &operator>>(ZDataStream &in, ZLocale &locale)
{
    ZString name;
    in >> name;
    locale = ZLocale(name);
    return in;
}

ZDebug operator<<(ZDebug dbg, const ZLocale &locale)
{
    const bool spacing = dbg.autoInsertSpaces();
    dbg.nospace() << "ZLocale(" << ZLocalePrivate::languageToName(locale.language()) << ", "
                  << ZLocalePrivate::scriptToName(locale.script()) << ", "
                  << ZLocalePrivate::countryToName(locale.country()) << ")";
    dbg.setAutoInsertSpaces(spacing);
    return dbg.maybeSpace();
}

// ---- texts of the record, or of the system locale ----

ZString zo_localeTableText(const char16_t *table, zuint16 index, zuint16 size)
{
    if (size == 0)
        return ZString();
    return ZString(reinterpret_cast<const ZChar *>(table + index), size);
}

ZString zo_readListEntry(const char16_t *table, zuint16 index, zuint16 size, int n)
{
    const char16_t *p = table + index;
    const char16_t *const end = p + size;
    for (; n > 0 && p < end; ++p) {
        if (*p == u';')
            --n;
    }
    const char16_t *stop = p;
    while (stop < end && *stop != u';')
        ++stop;
    return stop == p ? ZString() : ZString(reinterpret_cast<const ZChar *>(p), int(stop - p));
}

namespace {

using Query = ZSystemLocale::QueryType;

inline bool isLong(ZLocale::FormatType format)
{
    return format == ZLocale::LongFormat;
}

// A list field of a record, chosen by form: long, short or narrow; null for other values.
struct ListField
{
    zuint16 ZLocaleData::*index;
    zuint16 ZLocaleData::*size;
};

const ListField *listFieldFor(ZLocale::FormatType format, const ListField (&fields)[3])
{
    switch (format) {
    case ZLocale::LongFormat:
        return &fields[0];
    case ZLocale::ShortFormat:
        return &fields[1];
    case ZLocale::NarrowFormat:
        return &fields[2];
    }
    return nullptr;
}

const ListField monthFields[3] = {
    { &ZLocaleData::m_long_month_names_idx, &ZLocaleData::m_long_month_names_size },
    { &ZLocaleData::m_short_month_names_idx, &ZLocaleData::m_short_month_names_size },
    { &ZLocaleData::m_narrow_month_names_idx, &ZLocaleData::m_narrow_month_names_size },
};
const ListField standaloneMonthFields[3] = {
    { &ZLocaleData::m_standalone_long_month_names_idx, &ZLocaleData::m_standalone_long_month_names_size },
    { &ZLocaleData::m_standalone_short_month_names_idx, &ZLocaleData::m_standalone_short_month_names_size },
    { &ZLocaleData::m_standalone_narrow_month_names_idx, &ZLocaleData::m_standalone_narrow_month_names_size },
};
const ListField dayFields[3] = {
    { &ZLocaleData::m_long_day_names_idx, &ZLocaleData::m_long_day_names_size },
    { &ZLocaleData::m_short_day_names_idx, &ZLocaleData::m_short_day_names_size },
    { &ZLocaleData::m_narrow_day_names_idx, &ZLocaleData::m_narrow_day_names_size },
};
const ListField standaloneDayFields[3] = {
    { &ZLocaleData::m_standalone_long_day_names_idx, &ZLocaleData::m_standalone_long_day_names_size },
    { &ZLocaleData::m_standalone_short_day_names_idx, &ZLocaleData::m_standalone_short_day_names_size },
    { &ZLocaleData::m_standalone_narrow_day_names_idx, &ZLocaleData::m_standalone_narrow_day_names_size },
};

ZString listEntry(const ZLocaleData *data, const char16_t *table, ZLocale::FormatType format,
                  const ListField (&fields)[3], int n)
{
    const ListField *field = listFieldFor(format, fields);
    if (!field)
        return ZString();
    return zo_readListEntry(table, data->*field->index, data->*field->size, n);
}

// Day lists begin with Sunday.
inline int dayListIndex(int day)
{
    return day == 7 ? 0 : day;
}

// The system locale's text when d is on it and it answers, else the locale's own;
// the own text is worked out only when needed.
template <typename OwnText>
ZString systemTextOr(const ZLocalePrivate *d, ZSystemLocale::QueryType type, const ZVariant &in,
                     OwnText ownText)
{
    const ZVariant res = zo_systemLocaleAnswer(d, type, in);
    return res.isNull() ? ZString(ownText()) : res.toString();
}

} // namespace

ZString ZLocale::dateFormat(FormatType format) const
{
    return systemTextOr(d, isLong(format) ? ZSystemLocale::QueryLongDateFormat
                                          : ZSystemLocale::QueryShortDateFormat, ZVariant(), [&] {
        const ZLocaleData *data = d->data();
        return isLong(format)
            ? zo_localeTableText(date_format_data, data->m_long_date_format_idx, data->m_long_date_format_size)
            : zo_localeTableText(date_format_data, data->m_short_date_format_idx, data->m_short_date_format_size);
    });
}

ZString ZLocale::timeFormat(FormatType format) const
{
    return systemTextOr(d, isLong(format) ? ZSystemLocale::QueryLongTimeFormat
                                          : ZSystemLocale::QueryShortTimeFormat, ZVariant(), [&] {
        const ZLocaleData *data = d->data();
        return isLong(format)
            ? zo_localeTableText(time_format_data, data->m_long_time_format_idx, data->m_long_time_format_size)
            : zo_localeTableText(time_format_data, data->m_short_time_format_idx, data->m_short_time_format_size);
    });
}

ZString ZLocale::dateTimeFormat(FormatType format) const
{
    return systemTextOr(d, isLong(format) ? ZSystemLocale::QueryLongDateTimeFormat
                                          : ZSystemLocale::QueryShortDateTimeFormat, ZVariant(), [&] {
        return dateFormat(format) + ZLatin1Char(' ') + timeFormat(format);
    });
}

ZString ZLocale::monthName(int month, FormatType format) const
{
    if (month < 1 || month > 12)
        return ZString();
    return systemTextOr(d, isLong(format) ? ZSystemLocale::QueryLongMonthName
                                          : ZSystemLocale::QueryShortMonthName, ZVariant(month), [&] {
        return listEntry(d->data(), months_data, format, monthFields, month - 1);
    });
}

ZString ZLocale::standaloneMonthName(int month, FormatType format) const
{
    if (month < 1 || month > 12)
        return ZString();
    return systemTextOr(d, isLong(format) ? ZSystemLocale::QueryLongStandaloneMonthName
                                          : ZSystemLocale::QueryShortStandaloneMonthName, ZVariant(month), [&] {
        const ZString name = listEntry(d->data(), months_data, format, standaloneMonthFields, month - 1);
        return name.isEmpty() ? monthName(month, format) : name;
    });
}

ZString ZLocale::dayName(int day, FormatType format) const
{
    if (day < 1 || day > 7)
        return ZString();
    return systemTextOr(d, isLong(format) ? ZSystemLocale::QueryLongDayName
                                          : ZSystemLocale::QueryShortDayName, ZVariant(day), [&] {
        return listEntry(d->data(), days_data, format, dayFields, dayListIndex(day));
    });
}

ZString ZLocale::standaloneDayName(int day, FormatType format) const
{
    if (day < 1 || day > 7)
        return ZString();
    return systemTextOr(d, isLong(format) ? ZSystemLocale::QueryLongDayName
                                          : ZSystemLocale::QueryShortDayName, ZVariant(day), [&] {
        const ZString name = listEntry(d->data(), days_data, format, standaloneDayFields, dayListIndex(day));
        return name.isEmpty() ? dayName(day, format) : name;
    });
}

ZString ZLocale::amText() const
{
    return systemTextOr(d, ZSystemLocale::QueryAmText, ZVariant(), [&] {
        return zo_localeTableText(am_data, d->data()->m_am_idx, d->data()->m_am_size);
    });
}

ZString ZLocale::pmText() const
{
    return systemTextOr(d, ZSystemLocale::QueryPmText, ZVariant(), [&] {
        return zo_localeTableText(pm_data, d->data()->m_pm_idx, d->data()->m_pm_size);
    });
}

Zo::DayOfWeek ZLocale::firstDayOfWeek() const
{
    const ZVariant res = zo_systemLocaleAnswer(d, ZSystemLocale::QueryFirstDayOfWeek);
    if (!res.isNull())
        return Zo::DayOfWeek(res.toUInt());
    return Zo::DayOfWeek(d->data()->m_first_day_of_week);
}

ZList<Zo::DayOfWeek> ZLocale::weekdays() const
{
    const ZVariant res = zo_systemLocaleAnswer(d, ZSystemLocale::QueryWeekdays);
    if (!res.isNull())
        return res.value<ZList<Zo::DayOfWeek>>();
    ZList<Zo::DayOfWeek> result;
    const int s = d->data()->m_weekend_start;
    const int e = d->data()->m_weekend_end;
    for (int day = Zo::Monday; day <= Zo::Sunday; ++day) {
        if ((e >= s && (day < s || day > e)) || (e < s && day > e && day < s))
            result.append(Zo::DayOfWeek(day));
    }
    return result;
}

ZLocale::MeasurementSystem ZLocale::measurementSystem() const
{
    const ZVariant res = zo_systemLocaleAnswer(d, ZSystemLocale::QueryMeasurementSystem);
    if (!res.isNull())
        return MeasurementSystem(res.toInt());
    return d->measurementSystem();
}

ZString ZLocale::nativeLanguageName() const
{
    return systemTextOr(d, ZSystemLocale::QueryNativeLanguageName, ZVariant(), [&] {
        return zo_localeTableText(endonyms_data, d->data()->m_language_endonym_idx,
                                  d->data()->m_language_endonym_size);
    });
}

ZString ZLocale::nativeCountryName() const
{
    return systemTextOr(d, ZSystemLocale::QueryNativeCountryName, ZVariant(), [&] {
        return zo_localeTableText(endonyms_data, d->data()->m_country_endonym_idx,
                                  d->data()->m_country_endonym_size);
    });
}

ZStringList ZLocale::uiLanguages() const
{
    const ZVariant res = zo_systemLocaleAnswer(d, ZSystemLocale::QueryUiLanguages);
    if (!res.isNull()) {
        const ZStringList answer = res.toStringList();
        if (!answer.isEmpty())
            return answer;
    }
    char name[ZLocaleId::NameCapacity];
    ZStringList result;
    ZLocaleId id = d->data()->id();
    const ZLocaleId max = id.withLikelySubtagsAdded();
    const ZLocaleId min = max.withLikelySubtagsRemoved();
    result.append(ZString::fromLatin1(name, min.name('-', name)));
    if (id.script_id) {
        id.script_id = 0;
        if (id != min && id.withLikelySubtagsAdded() == max)
            result.append(ZString::fromLatin1(name, id.name('-', name)));
    }
    if (max != min && max != id)
        result.append(ZString::fromLatin1(name, max.name('-', name)));
    return result;
}

ZString ZLocale::quoteString(const ZString &str, QuotationStyle style) const
{
    return quoteString(ZStringRef(&str), style);
}

ZString ZLocale::quoteString(const ZStringRef &str, QuotationStyle style) const
{
    ZVariant res;
    if (style == AlternateQuotation)
        res = zo_systemLocaleAnswer(d, ZSystemLocale::QueryAlternateQuotation, ZVariant::fromValue(str));
    if (res.isNull() || style == StandardQuotation)
        res = zo_systemLocaleAnswer(d, ZSystemLocale::QueryStandardQuotation, ZVariant::fromValue(str));
    if (!res.isNull())
        return res.toString();
    const bool standard = style == StandardQuotation;
    ZString result;
    result.reserve(str.size() + 2);
    result += ZChar(standard ? d->data()->m_quotation_start : d->data()->m_alt_quotation_start);
    result += ZString(str.unicode(), str.size());
    result += ZChar(standard ? d->data()->m_quotation_end : d->data()->m_alt_quotation_end);
    return result;
}

ZString ZLocale::createSeparatedList(const ZStringList &list) const
{
    const ZVariant res = zo_systemLocaleAnswer(d, ZSystemLocale::QueryJoinedList, ZVariant(list));
    if (!res.isNull())
        return res.toString();
    const int size = list.size();
    if (size == 0)
        return ZString();
    if (size == 1)
        return list.at(0);
    const ZLocaleData *data = d->data();
    if (size == 2) {
        return zo_localeTableText(list_pattern_part_data, data->m_list_pattern_two_idx,
                                  data->m_list_pattern_two_size)
            .arg(list.at(0), list.at(1));
    }
    const ZString start = zo_localeTableText(list_pattern_part_data, data->m_list_pattern_start_idx,
                                             data->m_list_pattern_start_size);
    const ZString mid = zo_localeTableText(list_pattern_part_data, data->m_list_pattern_mid_idx,
                                           data->m_list_pattern_mid_size);
    const ZString end = zo_localeTableText(list_pattern_part_data, data->m_list_pattern_end_idx,
                                           data->m_list_pattern_end_size);
    ZString result = start.arg(list.at(0), list.at(1));
    for (int i = 2; i < size - 1; ++i)
        result = mid.arg(result, list.at(i));
    return end.arg(result, list.at(size - 1));
}

// ---- currency ----

ZString ZLocale::currencySymbol(CurrencySymbolFormat format) const
{
    const ZVariant res = zo_systemLocaleAnswer(d, ZSystemLocale::QueryCurrencySymbol, ZVariant(int(format)));
    if (!res.isNull())
        return res.toString();
    const ZLocaleData *data = d->data();
    switch (format) {
    case CurrencyIsoCode: {
        int size = 0;
        while (size < 3 && data->m_currency_iso_code[size] != 0)
            ++size;
        return ZString::fromLatin1(data->m_currency_iso_code, size);
    }
    case CurrencySymbol:
        return zo_localeTableText(currency_symbol_data, data->m_currency_symbol_idx,
                                  data->m_currency_symbol_size);
    case CurrencyDisplayName:
        return zo_readListEntry(currency_display_name_data, data->m_currency_display_name_idx,
                                data->m_currency_display_name_size, 0);
    }
    return ZString();
}

namespace {

ZString currencyPattern(const ZLocaleData *data, bool negative)
{
    if (negative)
        return zo_localeTableText(currency_format_data, data->m_currency_negative_format_idx,
                                  data->m_currency_negative_format_size);
    return zo_localeTableText(currency_format_data, data->m_currency_format_idx,
                              data->m_currency_format_size);
}

ZVariant systemCurrencyText(const ZLocalePrivate *d, const ZVariant &value, const ZString &symbol)
{
    return zo_systemLocaleAnswer(
        d, ZSystemLocale::QueryCurrencyText,
        ZVariant::fromValue(ZSystemLocale::CurrencyToStringArgument(value, symbol)));
}

// A null symbol means the locale's own; an empty one falls back to the ISO code.
ZString shownCurrencySymbol(const ZLocale &locale, const ZString &symbol)
{
    ZString sym = symbol;
    if (sym.isNull())
        sym = locale.currencySymbol(ZLocale::CurrencySymbol);
    if (sym.isEmpty())
        sym = locale.currencySymbol(ZLocale::CurrencyIsoCode);
    return sym;
}

} // namespace

ZString ZLocale::toCurrencyString(zlonglong value, const ZString &symbol) const
{
    const ZVariant res = systemCurrencyText(d, ZVariant(value), symbol);
    if (!res.isNull())
        return res.toString();
    const ZLocaleData *data = d->data();
    const bool negative = data->m_currency_negative_format_size != 0 && value < 0;
    const ZString pattern = currencyPattern(data, negative);
    // The negative pattern carries the sign; the magnitude wraps like the integer text.
    const ZString number = negative ? toString(zulonglong(0) - zulonglong(value)) : toString(value);
    return pattern.arg(number, shownCurrencySymbol(*this, symbol));
}

ZString ZLocale::toCurrencyString(zulonglong value, const ZString &symbol) const
{
    const ZVariant res = systemCurrencyText(d, ZVariant(value), symbol);
    if (!res.isNull())
        return res.toString();
    const ZString pattern = currencyPattern(d->data(), false);
    return pattern.arg(toString(value), shownCurrencySymbol(*this, symbol));
}

ZString ZLocale::toCurrencyString(double value, const ZString &symbol) const
{
    const ZVariant res = systemCurrencyText(d, ZVariant(value), symbol);
    if (!res.isNull())
        return res.toString();
    const ZLocaleData *data = d->data();
    const bool negative = data->m_currency_negative_format_size != 0 && value < 0;
    const ZString pattern = currencyPattern(data, negative);
    const ZString number = toString(negative ? -value : value, 'f', int(data->m_currency_digits));
    return pattern.arg(number, shownCurrencySymbol(*this, symbol));
}

ZString ZLocale::toCurrencyString(short value, const ZString &symbol) const
{ return toCurrencyString(zlonglong(value), symbol); }
ZString ZLocale::toCurrencyString(ushort value, const ZString &symbol) const
{ return toCurrencyString(zulonglong(value), symbol); }
ZString ZLocale::toCurrencyString(int value, const ZString &symbol) const
{ return toCurrencyString(zlonglong(value), symbol); }
ZString ZLocale::toCurrencyString(uint value, const ZString &symbol) const
{ return toCurrencyString(zulonglong(value), symbol); }
ZString ZLocale::toCurrencyString(float value, const ZString &symbol) const
{ return toCurrencyString(double(value), symbol); }
