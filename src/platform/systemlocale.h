#ifndef ZP_SYSTEMLOCALE_H
#define ZP_SYSTEMLOCALE_H

// The platform's national-language services, called with a hyphenated locale name
// ("de-DE"). Each call writes a zero-terminated text into the caller's buffer and returns
// the units written including the terminator, or 0 on failure (lastLocaleError() says
// why: ErrorInsufficientBuffer when the buffer was too short). A null buffer with size 0
// asks for the length needed.
//
// The user's locale comes from LC_ALL, then LC_MESSAGES, LC_TIME, LC_NUMERIC, LC_MONETARY,
// LC_COLLATE, LC_CTYPE, then LANG, with codeset and modifier stripped; "C", "POSIX" and
// nothing set give "C". The other answers come from a provider the core registers (its
// compiled-in locale data); with none the calls fail. A test hook (testhooks_p.h) answers
// first.
#include "platform/zplatformglobal.h"

#include <string>

namespace zp {

enum {
    LocaleNameMaxLength = 85,
    ErrorInsufficientBuffer = 122,
    ErrorInvalidParameter = 87,
    ErrorNoAnswer = 1168   // the locale has no such value
};

struct LocaleTime
{
    unsigned short year, month, dayOfWeek, day, hour, minute, second, milliseconds;
};

struct CurrencyFormat
{
    unsigned numDigits, leadingZero, grouping;
    const char16_t *decimalSep;
    const char16_t *thousandSep;
    unsigned negativeOrder, positiveOrder;
    const char16_t *currencySymbol;
};

// Whoever answers: each member gives the text, or false to make the call fail (a null
// member declines). Date and time flags: 1 short date, 2 long date; 2 no seconds.
struct LocaleAnswers
{
    bool (*userLocaleName)(std::u16string *out);
    bool (*info)(const char16_t *locale, unsigned type, std::u16string *out);
    bool (*lcidName)(unsigned lcid, std::u16string *out);
    bool (*dateText)(const char16_t *locale, unsigned flags, const LocaleTime &t, std::u16string *out);
    bool (*timeText)(const char16_t *locale, unsigned flags, const LocaleTime &t, std::u16string *out);
    bool (*currencyText)(const char16_t *locale, const char16_t *number, const CurrencyFormat *format,
                         std::u16string *out);
};

// The core's answers from its locale tables; set once, before the first call.
ZP_EXPORT void setLocaleProvider(const LocaleAnswers *provider);

ZP_EXPORT int lastLocaleError();
ZP_EXPORT int getUserDefaultLocaleName(char16_t *buf, int size);
ZP_EXPORT int getLocaleInfoEx(const char16_t *locale, unsigned type, char16_t *buf, int size);
ZP_EXPORT int lcidToLocaleName(unsigned lcid, char16_t *buf, int size, unsigned flags);
ZP_EXPORT int getDateFormatEx(const char16_t *locale, unsigned flags, const LocaleTime *date,
                              char16_t *buf, int size);
ZP_EXPORT int getTimeFormatEx(const char16_t *locale, unsigned flags, const LocaleTime *time,
                              char16_t *buf, int size);
ZP_EXPORT int getCurrencyFormatEx(const char16_t *locale, unsigned flags, const char16_t *number,
                                  const CurrencyFormat *format, char16_t *buf, int size);

// The environment's locale name in the platform's form ("de_DE.UTF-8@euro" gives "de-DE").
ZP_EXPORT std::u16string localeNameFromEnvironment();

} // namespace zp

#endif
