// The system locale's answers from the platform's national-language services.
//
//  1. One backend per process holds the user's locale name and two caches (the digit
//     substitution mode and the native zero digit); every other answer is read anew.
//  2. A failed platform read becomes the answer the query would give without data: a
//     null string or variant, metric measurement, Monday as first day.
//  3. Date, time and currency texts get native digits only when the locale always
//     substitutes them.

#include "corelib/text/zlocale_platform_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/text/zlocale_data_p.h"
#include "corelib/text/zstringlist.h"
#include "corelib/time/zdatetime.h"
#include "platform/systemlocale.h"

#include <vector>

namespace {

// LOCALE_* types of the queries.
enum : unsigned {
    LocaleSNativeLangName = 0x04,
    LocaleSNativeCtryName = 0x08,
    LocaleIMeasure = 0x0D,
    LocaleSDecimal = 0x0E,
    LocaleSThousand = 0x0F,
    LocaleILZero = 0x12,
    LocaleSNativeDigits = 0x13,
    LocaleSCurrency = 0x14,
    LocaleSIntlSymbol = 0x15,
    LocaleSMonDecimalSep = 0x16,
    LocaleSMonThousandSep = 0x17,
    LocaleSMonGrouping = 0x18,
    LocaleICurrDigits = 0x19,
    LocaleICurrency = 0x1B,
    LocaleINegCurr = 0x1C,
    LocaleSShortDate = 0x1F,
    LocaleSLongDate = 0x20,
    LocaleS1159 = 0x28,
    LocaleS2359 = 0x29,
    LocaleSDayName1 = 0x2A,
    LocaleSAbbrevDayName1 = 0x31,
    LocaleSMonthName1 = 0x38,
    LocaleSAbbrevMonthName1 = 0x44,
    LocaleSPositiveSign = 0x50,
    LocaleSNegativeSign = 0x51,
    LocaleSShortTime = 0x79,
    LocaleSTimeFormat = 0x1003,
    LocaleSNativeCurrName = 0x1008,
    LocaleIFirstDayOfWeek = 0x100C,
    LocaleIDigitSubstitution = 0x1014
};

enum : unsigned { DateShortDate = 1, DateLongDate = 2, TimeNoSeconds = 2 };

class ZSystemLocaleBackend
{
public:
    enum SubstitutionType { SubstitutionUnknown, SubstitutionContext, SubstitutionAlways, SubstitutionNever };

    ZSystemLocaleBackend() { readName(); }

    ZString infoText(unsigned type, int maxLength) const
    {
        if (maxLength == 0)
            maxLength = 64;
        char16_t stackBuf[64];
        std::vector<char16_t> heapBuf;
        char16_t *buf = stackBuf;
        if (maxLength > 64) {
            heapBuf.resize(size_t(maxLength));
            buf = heapBuf.data();
        }
        int n = zp::getLocaleInfoEx(m_name, type, buf, maxLength);
        if (n <= 0) {
            if (zp::lastLocaleError() != zp::ErrorInsufficientBuffer)
                return ZString();
            const int needed = zp::getLocaleInfoEx(m_name, type, nullptr, 0);
            if (needed <= 0)
                return ZString();
            heapBuf.assign(size_t(needed), 0);
            buf = heapBuf.data();
            n = zp::getLocaleInfoEx(m_name, type, buf, needed);
            if (n <= 0)
                return ZString();
        }
        return textOf(buf, n);
    }

    int infoInt(unsigned type, int maxLength) const
    {
        bool ok = false;
        const int value = infoText(type, maxLength).toInt(&ok, 10);
        return ok ? value : 0;
    }

    ZChar infoChar(unsigned type) const
    {
        const ZString text = infoText(type, 0);
        return text.isEmpty() ? ZChar() : text.at(0);
    }

    // A read into a fixed buffer of size units; a longer value fails like any read.
    ZString fixedText(unsigned type, int size) const
    {
        char16_t buf[64];
        const int n = zp::getLocaleInfoEx(m_name, type, buf, size);
        return n > 0 ? textOf(buf, n) : ZString();
    }

    SubstitutionType digitSubstitution()
    {
        if (m_substitution != SubstitutionUnknown)
            return m_substitution;
        const ZString mode = fixedText(LocaleIDigitSubstitution, 8);
        SubstitutionType result = SubstitutionNever;
        if (!mode.isNull()) {
            const ushort first = mode.isEmpty() ? 0 : mode.at(0).unicode();
            if (first == '1') {
                result = SubstitutionNever;
            } else if (first == '0') {
                result = SubstitutionContext;
            } else if (first == '2') {
                result = SubstitutionAlways;
            } else {
                const ZString digits = fixedText(LocaleSNativeDigits, 11);
                if (!digits.isNull() && !digits.isEmpty() && first == digits.at(0).unicode() + 2)
                    result = SubstitutionAlways;
            }
        }
        m_substitution = result;
        return result;
    }

    ZChar nativeZeroDigit()
    {
        if (m_zero.isNull())
            m_zero = infoChar(LocaleSNativeDigits);
        return m_zero;
    }

    void applyNativeDigits(ZString &text)
    {
        const ushort zero = nativeZeroDigit().unicode();
        ushort *p = reinterpret_cast<ushort *>(text.data());
        for (int i = 0; i < text.size(); ++i)
            if (p[i] >= '0' && p[i] <= '9')
                p[i] = ushort(zero + (p[i] - '0'));
    }

    void substitute(ZString &text)
    {
        if (!text.isNull() && digitSubstitution() == SubstitutionAlways)
            applyNativeDigits(text);
    }

    void refresh()
    {
        readName();
        m_substitution = SubstitutionUnknown;
        m_zero = ZChar();
    }

    ZString dateText(const ZDate &date, bool longFormat)
    {
        zp::LocaleTime st = {};
        st.year = zuint16(date.year());
        st.month = zuint16(date.month());
        st.day = zuint16(date.day());
        char16_t buf[255];
        const int n = zp::getDateFormatEx(m_name, longFormat ? DateLongDate : DateShortDate, &st, buf, 255);
        ZString text = n > 0 ? textOf(buf, n) : ZString();
        substitute(text);
        return text;
    }

    ZString timeText(const ZTime &time, bool longFormat)
    {
        zp::LocaleTime st = {};
        st.hour = zuint16(time.hour());
        st.minute = zuint16(time.minute());
        st.second = zuint16(time.second());
        char16_t buf[255];
        const int n = zp::getTimeFormatEx(m_name, longFormat ? 0u : unsigned(TimeNoSeconds), &st, buf, 255);
        ZString text = n > 0 ? textOf(buf, n) : ZString();
        substitute(text);
        return text;
    }

    ZVariant currencySymbol(uint format) const
    {
        ZString text;
        switch (format) {
        case ZLocale::CurrencyIsoCode:
            text = fixedText(LocaleSIntlSymbol, 9);
            break;
        case ZLocale::CurrencySymbol:
            text = fixedText(LocaleSCurrency, 13);
            break;
        case ZLocale::CurrencyDisplayName: {
            char16_t buf[255];
            int n = zp::getLocaleInfoEx(m_name, LocaleSNativeCurrName, buf, 64);
            if (n <= 0 && zp::lastLocaleError() == zp::ErrorInsufficientBuffer)
                n = zp::getLocaleInfoEx(m_name, LocaleSNativeCurrName, buf, 255);
            if (n > 0)
                text = textOf(buf, n);
            break;
        }
        default:
            break;
        }
        return text.isNull() ? ZVariant() : ZVariant(text);
    }

    ZVariant currencyText(const ZSystemLocale::CurrencyToStringArgument &arg);

    const char16_t *name() const { return m_name; }

private:
    static ZString textOf(const char16_t *buf, int written)
    {
        int len = 0;
        while (len < written && buf[len])
            ++len;
        return ZString(reinterpret_cast<const ZChar *>(buf), len);
    }

    void readName()
    {
        if (zp::getUserDefaultLocaleName(m_name, zp::LocaleNameMaxLength) <= 0)
            m_name[0] = 0;
    }

    char16_t m_name[zp::LocaleNameMaxLength];
    SubstitutionType m_substitution = SubstitutionUnknown;
    ZChar m_zero;
};

ZVariant ZSystemLocaleBackend::currencyText(const ZSystemLocale::CurrencyToStringArgument &arg)
{
    const ZVariant &amount = arg.value;
    ZString number;
    switch (amount.userType()) {
    case ZMetaType::Int:
        number = ZLocaleData::formatInteger('0', ',', '+', '-', amount.toInt(), -1, 10, -1,
                                            ZLocaleData::AlternateForm);
        break;
    case ZMetaType::LongLong:
        number = ZLocaleData::formatInteger('0', ',', '+', '-', amount.toLongLong(), -1, 10, -1,
                                            ZLocaleData::AlternateForm);
        break;
    case ZMetaType::UInt:
    case ZMetaType::ULongLong:
        number = ZLocaleData::formatUnsigned('0', ',', '+', amount.toULongLong(), -1, 10, -1,
                                             ZLocaleData::AlternateForm);
        break;
    case ZMetaType::Double:
        number = ZLocaleData::formatDouble('0', '+', '-', ' ', ',', '.', amount.toDouble(), -1,
                                           ZLocaleData::DecimalForm, -1, ZLocaleData::AlternateForm);
        break;
    default:
        return ZVariant();
    }

    // The record's texts live until the formatting call has returned.
    zp::CurrencyFormat format = {};
    ZString decimalSep, thousandSep, symbol;
    const zp::CurrencyFormat *formatPtr = nullptr;
    if (!arg.symbol.isEmpty()) {
        format.numDigits = uint(infoInt(LocaleICurrDigits, 0));
        format.leadingZero = uint(infoInt(LocaleILZero, 0));
        decimalSep = infoText(LocaleSMonDecimalSep, 0);
        thousandSep = infoText(LocaleSMonThousandSep, 0);
        format.negativeOrder = uint(infoInt(LocaleINegCurr, 0));
        format.positiveOrder = uint(infoInt(LocaleICurrency, 0));
        symbol = arg.symbol;
        ZString grouping = infoText(LocaleSMonGrouping, 0);
        grouping.remove(ZLatin1Char(';'));
        bool ok = false;
        int g = grouping.toInt(&ok, 10);
        if (!ok)
            g = 0;
        format.grouping = uint(g % 10 == 0 ? g / 10 : g * 10);
        format.decimalSep = reinterpret_cast<const char16_t *>(decimalSep.utf16());
        format.thousandSep = reinterpret_cast<const char16_t *>(thousandSep.utf16());
        format.currencySymbol = reinterpret_cast<const char16_t *>(symbol.utf16());
        formatPtr = &format;
    }

    const char16_t *numberText = reinterpret_cast<const char16_t *>(number.utf16());
    std::vector<char16_t> buf(64);
    int n = zp::getCurrencyFormatEx(m_name, 0, numberText, formatPtr, buf.data(), 64);
    if (n <= 0 && zp::lastLocaleError() == zp::ErrorInsufficientBuffer) {
        const int needed = zp::getCurrencyFormatEx(m_name, 0, numberText, formatPtr, nullptr, 0);
        if (needed > 0) {
            buf.assign(size_t(needed), 0);
            n = zp::getCurrencyFormatEx(m_name, 0, numberText, formatPtr, buf.data(), needed);
        }
    }
    // A call that fails for good is no answer, so the locale's own data is used instead
    // of an empty amount.
    if (n <= 0)
        return ZVariant();
    ZString text = textOf(buf.data(), n);
    substitute(text);
    return text;
}

struct BackendHolder
{
    BackendHolder() { zo_registerPlatformLocaleData(); }
    ZSystemLocaleBackend backend;
};

Z_GLOBAL_STATIC(BackendHolder, backendHolder)

ZString toLanguageCountryName(ZLocale::Language *lang, ZLocale::Country *country)
{
    const ZString name = ZString::fromLatin1(platformLocaleName(nullptr));
    ZLocale::Script script;
    ZLocalePrivate::getLangAndCountry(reinterpret_cast<const char16_t *>(name.utf16()), name.size(),
                                      *lang, script, *country);
    return name;
}

ZVariant nameOf(ZSystemLocaleBackend *b, unsigned first, int index, int count)
{
    if (index < 1 || index > count)
        return ZString();
    return b->infoText(first + unsigned(index - 1), 0);
}

} // namespace

ZVariant zo_platformLocaleQuery(ZSystemLocale::QueryType type, const ZVariant &in)
{
    if (backendHolder.isDestroyed())
        return ZVariant();
    ZSystemLocaleBackend *b = &backendHolder()->backend;

    switch (type) {
    case ZSystemLocale::QueryLanguage: {
        ZLocale::Language lang;
        ZLocale::Country country;
        toLanguageCountryName(&lang, &country);
        return int(lang);
    }
    case ZSystemLocale::QueryCountry: {
        ZLocale::Language lang;
        ZLocale::Country country;
        toLanguageCountryName(&lang, &country);
        return int(country);   // AnyCountry: ZSystemLocale::query asks the fallback

    }
    case ZSystemLocale::QueryDecimalPoint:
        return b->infoChar(LocaleSDecimal);
    case ZSystemLocale::QueryGroupSeparator:
        return b->infoChar(LocaleSThousand);
    case ZSystemLocale::QueryZeroDigit:
        return b->nativeZeroDigit();
    case ZSystemLocale::QueryNegativeSign:
        return b->infoChar(LocaleSNegativeSign);
    case ZSystemLocale::QueryPositiveSign:
        return b->infoChar(LocaleSPositiveSign);
    case ZSystemLocale::QueryLongDateFormat:
        return translateFormatPicture(b->infoText(LocaleSLongDate, 0));
    case ZSystemLocale::QueryShortDateFormat:
        return translateFormatPicture(b->infoText(LocaleSShortDate, 0));
    case ZSystemLocale::QueryLongTimeFormat:
        return translateFormatPicture(b->infoText(LocaleSTimeFormat, 0));
    case ZSystemLocale::QueryShortTimeFormat:
        return translateFormatPicture(b->infoText(LocaleSShortTime, 0));
    case ZSystemLocale::QueryLongDateTimeFormat:
    case ZSystemLocale::QueryShortDateTimeFormat: {
        const bool longFormat = type == ZSystemLocale::QueryLongDateTimeFormat;
        ZString text = translateFormatPicture(b->infoText(longFormat ? LocaleSLongDate : LocaleSShortDate, 0));
        text += ZLatin1Char(' ');
        text += translateFormatPicture(b->infoText(longFormat ? LocaleSTimeFormat : LocaleSShortTime, 0));
        return text;
    }
    case ZSystemLocale::QueryLongDayName:
        return nameOf(b, LocaleSDayName1, in.toInt(), 7);
    case ZSystemLocale::QueryShortDayName:
        return nameOf(b, LocaleSAbbrevDayName1, in.toInt(), 7);
    case ZSystemLocale::QueryLongMonthName:
    case ZSystemLocale::QueryLongStandaloneMonthName:
        return nameOf(b, LocaleSMonthName1, in.toInt(), 12);
    case ZSystemLocale::QueryShortMonthName:
    case ZSystemLocale::QueryShortStandaloneMonthName:
        return nameOf(b, LocaleSAbbrevMonthName1, in.toInt(), 12);
    // A formatting call that fails is no answer (a null variant), so the locale's own
    // formats are used rather than an empty text.
    case ZSystemLocale::QueryLongDateText:
    case ZSystemLocale::QueryShortDateText: {
        const ZString text = b->dateText(in.value<ZDate>(), type == ZSystemLocale::QueryLongDateText);
        return text.isNull() ? ZVariant() : ZVariant(text);
    }
    case ZSystemLocale::QueryLongTimeText:
    case ZSystemLocale::QueryShortTimeText: {
        const ZString text = b->timeText(in.value<ZTime>(), type == ZSystemLocale::QueryLongTimeText);
        return text.isNull() ? ZVariant() : ZVariant(text);
    }
    case ZSystemLocale::QueryLongDateTimeText:
    case ZSystemLocale::QueryShortDateTimeText: {
        const bool longFormat = type == ZSystemLocale::QueryLongDateTimeText;
        const ZDateTime dt = in.value<ZDateTime>();
        ZString text = b->dateText(dt.date(), longFormat);
        const ZString time = b->timeText(dt.time(), longFormat);
        if (text.isNull() || time.isNull())
            return ZVariant();
        text += ZLatin1Char(' ');
        text += time;
        return text;
    }
    case ZSystemLocale::QueryMeasurementSystem: {
        const ZString text = b->fixedText(LocaleIMeasure, 2);
        return int(text == ZLatin1String("1") ? ZLocale::ImperialUSSystem : ZLocale::MetricSystem);
    }
    case ZSystemLocale::QueryAmText:
    case ZSystemLocale::QueryPmText: {
        const ZString text = b->fixedText(type == ZSystemLocale::QueryAmText ? LocaleS1159 : LocaleS2359, 15);
        return text.isNull() ? ZVariant() : ZVariant(text);
    }
    case ZSystemLocale::QueryFirstDayOfWeek: {
        const ZString text = b->fixedText(LocaleIFirstDayOfWeek, 4);
        if (text.isNull())
            return int(1);
        bool ok = false;
        uint day = text.toUInt(&ok, 10);
        if (!ok)
            day = 0;
        return uint(day + 1);
    }
    case ZSystemLocale::QueryCurrencySymbol:
        return b->currencySymbol(in.toUInt());
    case ZSystemLocale::QueryCurrencyText:
        return b->currencyText(in.value<ZSystemLocale::CurrencyToStringArgument>());
    case ZSystemLocale::QueryUiLanguages: {
        ZStringList list;
        list.append(ZString(reinterpret_cast<const ZChar *>(b->name()), -1));
        return list;
    }
    case ZSystemLocale::QueryScript:
        return int(0);
    case ZSystemLocale::QueryLocaleChanged:
        b->refresh();
        return ZVariant();
    case ZSystemLocale::QueryNativeLanguageName:
        return b->infoText(LocaleSNativeLangName, 0);
    case ZSystemLocale::QueryNativeCountryName:
        return b->infoText(LocaleSNativeCtryName, 0);
    case ZSystemLocale::QueryWeekdays:
    case ZSystemLocale::QueryStandardQuotation:
    case ZSystemLocale::QueryAlternateQuotation:
    case ZSystemLocale::QueryJoinedList:
        break;
    }
    return ZVariant();
}
