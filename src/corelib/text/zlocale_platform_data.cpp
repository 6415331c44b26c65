// The platform's locale calls answered from the compiled-in locale tables, so that the
// system locale on this machine follows the record of the user's locale name. Values the
// tables cannot give in the platform's own form are declined, and the system locale then
// falls back on the table data.

#include "corelib/text/zlocale_platform_p.h"

#include "corelib/text/zlocale_data_p.h"
#include "platform/systemlocale.h"

#include <string>

namespace {

const ZLocaleData *recordOf(const char16_t *locale)
{
    std::u16string name(locale);
    for (char16_t &c : name)
        if (c == u'-')
            c = u'_';
    ZLocale::Language lang;
    ZLocale::Script script;
    ZLocale::Country country;
    ZLocalePrivate::getLangAndCountry(name.data(), zsizetype(name.size()), lang, script, country);
    if (lang == ZLocale::C && name != u"C")
        return nullptr;   // a name the tables do not know
    return ZLocaleData::findByName(name.data(), zsizetype(name.size()));
}

// Entry index (0-based) of a ';'-terminated list.
bool listEntry(const char16_t *table, zuint16 idx, zuint16 size, int index, std::u16string *out)
{
    const char16_t *p = table + idx;
    const char16_t *end = p + size;
    for (int i = 0; p < end; ++i) {
        const char16_t *start = p;
        while (p < end && *p != u';')
            ++p;
        if (i == index) {
            out->assign(start, size_t(p - start));
            return true;
        }
        ++p;
    }
    return false;
}

bool text(const char16_t *table, zuint16 idx, zuint16 size, std::u16string *out)
{
    if (!size)
        return false;
    out->assign(table + idx, size);
    return true;
}

bool code(int length, const char *buf, std::u16string *out)
{
    if (length <= 0)
        return false;
    out->assign(buf, buf + length);
    return true;
}

bool info(const char16_t *locale, unsigned type, std::u16string *out)
{
    const ZLocaleData *d = recordOf(locale);
    if (!d)
        return false;
    char buf[ZLocaleId::NameCapacity];
    switch (type) {
    case 0x59:
        return code(ZLocalePrivate::languageToCode(ZLocale::Language(d->m_language_id), buf), buf, out);
    case 0x5A:
        return code(ZLocalePrivate::countryToCode(ZLocale::Country(d->m_country_id), buf), buf, out);
    case 0x0E: *out = char16_t(d->m_decimal); return true;
    case 0x0F: *out = char16_t(d->m_group); return true;
    case 0x50: *out = char16_t(d->m_plus); return true;
    case 0x51: *out = char16_t(d->m_minus); return true;
    case 0x13:
        out->clear();
        for (int i = 0; i < 10; ++i)
            out->push_back(char16_t(d->m_zero + i));
        return true;
    case 0x1014:
        *out = d->m_zero == '0' ? u"1" : u"2";
        return true;
    case 0x0D: {
        const ZLocale::Country c = ZLocale::Country(d->m_country_id);
        *out = c == ZLocale::UnitedStates || c == ZLocale::Liberia || c == ZLocale::Myanmar ? u"1" : u"0";
        return true;
    }
    case 0x100C:
        *out = char16_t(u'0' + (d->m_first_day_of_week + 6) % 7);
        return true;
    case 0x28: return text(am_data, d->m_am_idx, d->m_am_size, out);
    case 0x29: return text(pm_data, d->m_pm_idx, d->m_pm_size, out);
    case 0x04: return text(endonyms_data, d->m_language_endonym_idx, d->m_language_endonym_size, out);
    case 0x08: return text(endonyms_data, d->m_country_endonym_idx, d->m_country_endonym_size, out);
    case 0x14:
        return text(currency_symbol_data, d->m_currency_symbol_idx, d->m_currency_symbol_size, out);
    case 0x15:
        if (!d->m_currency_iso_code[0])
            return false;
        out->assign(d->m_currency_iso_code, d->m_currency_iso_code + 3);
        return true;
    case 0x1008:
        return listEntry(currency_display_name_data, d->m_currency_display_name_idx,
                         d->m_currency_display_name_size, 0, out);
    case 0x19:
        *out = char16_t(u'0' + d->m_currency_digits);
        return true;
    default:
        break;
    }
    // Day names run from Monday in the platform's numbering, from Sunday in the tables.
    if (type >= 0x2A && type <= 0x30)
        return listEntry(days_data, d->m_long_day_names_idx, d->m_long_day_names_size,
                         int(type - 0x2A + 1) % 7, out);
    if (type >= 0x31 && type <= 0x37)
        return listEntry(days_data, d->m_short_day_names_idx, d->m_short_day_names_size,
                         int(type - 0x31 + 1) % 7, out);
    if (type >= 0x38 && type <= 0x43)
        return listEntry(months_data, d->m_long_month_names_idx, d->m_long_month_names_size,
                         int(type - 0x38), out);
    if (type >= 0x44 && type <= 0x4F)
        return listEntry(months_data, d->m_short_month_names_idx, d->m_short_month_names_size,
                         int(type - 0x44), out);
    return false;
}

bool lcidName(unsigned lcid, std::u16string *out)
{
    const char *name = languageCodeToName(int(lcid));
    if (!name)
        return false;
    out->clear();
    for (const char *p = name; *p; ++p)
        out->push_back(*p == '_' ? u'-' : char16_t(*p));
    return true;
}

const zp::LocaleAnswers tableAnswers = { nullptr, info, lcidName, nullptr, nullptr, nullptr };

} // namespace

void zo_registerPlatformLocaleData()
{
    zp::setLocaleProvider(&tableAnswers);
}
