#ifndef ZSYSTEMLOCALE_P_H
#define ZSYSTEMLOCALE_P_H

// The user's locale settings as the platform gives them.
//
//  1. One ZSystemLocale answers at a time: the installed one, else the built-in instance.
//  2. The system record starts as a copy of fallbackUiLocale()'s record; the answers to the
//     language, country, script and number symbol queries are written over it. Everything
//     the record cannot hold is asked query by query by the ZLocale operations.
//  3. Installing or uninstalling marks the record stale; it is rebuilt on next use, in
//     place, so locales already on it see the new values.
//  4. No lock guards the installed object or the record: install before other threads
//     use locales.
//
// The base class's query() and fallbackUiLocale() are the platform's answers; a platform
// without locale services declines every query and falls back on the C locale.

#include "corelib/global/zglobal.h"
#include "corelib/global/zonamespace.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zstringref.h"

struct ZLocaleData;

class Z_CORE_EXPORT ZSystemLocale
{
public:
    // Input of QueryCurrencyText: the amount (signed or unsigned 64-bit, or double) and a
    // symbol, null for the locale's own.
    struct CurrencyToStringArgument
    {
        CurrencyToStringArgument() {}
        CurrencyToStringArgument(const ZVariant &v, const ZString &s) : value(v), symbol(s) {}
        ZVariant value;
        ZString symbol;
    };

    // A null answer means "no answer": the table data is used instead.
    enum QueryType {
        QueryLanguage = 0,                  // -> int ZLocale::Language
        QueryCountry = 1,                   // -> int ZLocale::Country
        QueryDecimalPoint = 2,              // -> text or character; its first unit counts
        QueryGroupSeparator = 3,
        QueryZeroDigit = 4,
        QueryNegativeSign = 5,
        QueryLongDateFormat = 6,            // -> format text
        QueryShortDateFormat = 7,
        QueryLongTimeFormat = 8,
        QueryShortTimeFormat = 9,
        QueryLongDayName = 10,              // int day 1 (Monday)..7 -> text
        QueryShortDayName = 11,
        QueryLongMonthName = 12,            // int month 1..12 -> text
        QueryShortMonthName = 13,
        QueryLongDateText = 14,             // ZDate -> text
        QueryShortDateText = 15,
        QueryLongTimeText = 16,             // ZTime -> text
        QueryShortTimeText = 17,
        QueryLongDateTimeFormat = 18,       // -> format text
        QueryShortDateTimeFormat = 19,
        QueryLongDateTimeText = 20,         // ZDateTime -> text
        QueryShortDateTimeText = 21,
        QueryMeasurementSystem = 22,        // -> int ZLocale::MeasurementSystem
        QueryPositiveSign = 23,
        QueryAmText = 24,
        QueryPmText = 25,
        QueryFirstDayOfWeek = 26,           // -> unsigned Zo::DayOfWeek
        QueryWeekdays = 27,                 // -> ZList<Zo::DayOfWeek>
        QueryCurrencySymbol = 28,           // int ZLocale::CurrencySymbolFormat -> text
        QueryCurrencyText = 29,             // CurrencyToStringArgument -> text
        QueryUiLanguages = 30,              // -> ZStringList; empty counts as no answer
        QueryStandardQuotation = 31,        // ZStringRef -> text
        QueryAlternateQuotation = 32,
        QueryScript = 33,                   // -> int ZLocale::Script
        QueryJoinedList = 34,               // ZStringList -> text
        QueryLocaleChanged = 35,            // answer ignored; refresh what is cached
        QueryNativeLanguageName = 36,
        QueryNativeCountryName = 37,
        QueryLongStandaloneMonthName = 38,  // int month -> text
        QueryShortStandaloneMonthName = 39
    };

    // Deletes the previously installed object, installs this one and marks the record stale.
    ZSystemLocale();
    // Constructs without installing (the built-in instance).
    explicit ZSystemLocale(bool);
    // Uninstalls this object when it is the installed one.
    virtual ~ZSystemLocale();

    virtual ZVariant query(QueryType type, ZVariant in) const;
    virtual ZLocale fallbackUiLocale() const;

private:
    ZSystemLocale(const ZSystemLocale &) = delete;
    ZSystemLocale &operator=(const ZSystemLocale &) = delete;
};

Z_DECLARE_METATYPE(ZSystemLocale::CurrencyToStringArgument)
Z_DECLARE_METATYPE(ZStringRef)
Z_DECLARE_METATYPE(ZList<Zo::DayOfWeek>)

// The object that answers: the installed one, else the built-in instance (null only
// after the library's static objects are gone).
Z_CORE_EXPORT const ZSystemLocale *zo_systemLocale();

// The process-wide system record, rebuilt first when it is missing or stale.
Z_CORE_EXPORT const ZLocaleData *zo_systemLocaleData();

#endif // ZSYSTEMLOCALE_P_H
