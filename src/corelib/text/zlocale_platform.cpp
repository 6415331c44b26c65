// Platform locale names and date/time pictures in the framework's forms.
//
// On this system the user's default name comes from the environment (the platform layer
// reads LC_ALL, LC_* and LANG in that order), so LANG is not consulted here a second time
// and its numeric language-code form does not apply.

#include "corelib/text/zlocale_platform_p.h"
#include "corelib/text/zlocale_datetime_p.h"

#include "corelib/text/zlocale_tools_p.h"
#include "platform/systemlocale.h"

namespace {

// LOCALE_* types this file reads.
enum : unsigned { LocaleILanguage = 0x01, LocaleISO639LangName = 0x59, LocaleISO3166CtryName = 0x5A };

struct LanguageCodeRow
{
    zuint16 code;
    char name[6];
};
static_assert(sizeof(LanguageCodeRow) == 8, "rows are 8 bytes");

const LanguageCodeRow languageCodeTable[] = {
    { 0x0401, "ar_SA" }, { 0x0402, "bg" }, { 0x0403, "ca" }, { 0x0404, "zh_TW" }, { 0x0405, "cs" },
    { 0x0406, "da" }, { 0x0407, "de" }, { 0x0408, "el" }, { 0x0409, "en_US" }, { 0x040A, "es" },
    { 0x040B, "fi" }, { 0x040C, "fr" }, { 0x040D, "he" }, { 0x040E, "hu" }, { 0x040F, "is" },
    { 0x0410, "it" }, { 0x0411, "ja" }, { 0x0412, "ko" }, { 0x0413, "nl" }, { 0x0414, "no" },
    { 0x0415, "pl" }, { 0x0416, "pt_BR" }, { 0x0418, "ro" }, { 0x0419, "ru" }, { 0x041A, "hr" },
    { 0x041C, "sq" }, { 0x041D, "sv" }, { 0x041E, "th" }, { 0x041F, "tr" }, { 0x0420, "ur" },
    { 0x0421, "in" }, { 0x0422, "uk" }, { 0x0423, "be" }, { 0x0425, "et" }, { 0x0426, "lv" },
    { 0x0427, "lt" }, { 0x0429, "fa" }, { 0x042A, "vi" }, { 0x042D, "eu" }, { 0x042F, "mk" },
    { 0x0436, "af" }, { 0x0438, "fo" }, { 0x0439, "hi" }, { 0x043E, "ms" }, { 0x0458, "mt" },
    { 0x0801, "ar_IQ" }, { 0x0804, "zh_CN" }, { 0x0807, "de_CH" }, { 0x0809, "en_GB" },
    { 0x080A, "es_MX" }, { 0x080C, "fr_BE" }, { 0x0810, "it_CH" }, { 0x0812, "ko" },
    { 0x0813, "nl_BE" }, { 0x0814, "no" }, { 0x0816, "pt" }, { 0x081A, "sr" }, { 0x081D, "sv_FI" },
    { 0x0C01, "ar_EG" }, { 0x0C04, "zh_HK" }, { 0x0C07, "de_AT" }, { 0x0C09, "en_AU" },
    { 0x0C0A, "es" }, { 0x0C0C, "fr_CA" }, { 0x0C1A, "sr" }, { 0x1001, "ar_LY" }, { 0x1004, "zh_SG" },
    { 0x1007, "de_LU" }, { 0x1009, "en_CA" }, { 0x100A, "es_GT" }, { 0x100C, "fr_CH" },
    { 0x1401, "ar_DZ" }, { 0x1407, "de_LI" }, { 0x1409, "en_NZ" }, { 0x140A, "es_CR" },
    { 0x140C, "fr_LU" }, { 0x1801, "ar_MA" }, { 0x1809, "en_IE" }, { 0x180A, "es_PA" },
    { 0x1C01, "ar_TN" }, { 0x1C09, "en_ZA" }, { 0x1C0A, "es_DO" }, { 0x2001, "ar_OM" },
    { 0x2009, "en_JM" }, { 0x200A, "es_VE" }, { 0x2401, "ar_YE" }, { 0x2409, "en" },
    { 0x240A, "es_CO" }, { 0x2801, "ar_SY" }, { 0x2809, "en_BZ" }, { 0x280A, "es_PE" },
    { 0x2C01, "ar_JO" }, { 0x2C09, "en_TT" }, { 0x2C0A, "es_AR" }, { 0x3001, "ar_LB" },
    { 0x300A, "es_EC" }, { 0x3401, "ar_KW" }, { 0x340A, "es_CL" }, { 0x3801, "ar_AE" },
    { 0x380A, "es_UY" }, { 0x3C01, "ar_BH" }, { 0x3C0A, "es_PY" }, { 0x4001, "ar_QA" },
    { 0x400A, "es_BO" }, { 0x440A, "es_SV" }, { 0x480A, "es_HN" }, { 0x4C0A, "es_NI" },
    { 0x500A, "es_PR" },
};
static_assert(sizeof(languageCodeTable) / sizeof(languageCodeTable[0]) == 108, "108 rows");

// One GetLocaleInfoEx read into a 255-unit buffer; null on failure.
ZString readInfo(const char16_t *name, unsigned type)
{
    char16_t buf[255];
    const int n = zp::getLocaleInfoEx(name, type, buf, 255);
    if (n <= 0)
        return ZString();
    return ZString(reinterpret_cast<const ZChar *>(buf), n - 1);
}

} // namespace

const char *languageCodeToName(int code)
{
    const int rows = int(sizeof(languageCodeTable) / sizeof(languageCodeTable[0]));
    if (code < languageCodeTable[0].code)
        return nullptr;
    if (code == languageCodeTable[0].code)
        return languageCodeTable[0].name;
    int lo = 0;
    int hi = rows;
    while (hi - lo > 1) {
        const int mid = (lo + hi) / 2;
        if (code < languageCodeTable[mid].code)
            hi = mid;
        else if (code > languageCodeTable[mid].code)
            lo = mid;
        else
            return languageCodeTable[mid].name;
    }
    return nullptr;
}

ZString isoLanguageOf(const char16_t *name)
{
    const ZString code = readInfo(name, LocaleILanguage);
    if (!code.isNull()) {
        const ZByteArray latin = code.toLatin1();
        const char *end = nullptr;
        bool ok = false;
        const zuint64 value = zstrtoull(latin.constData(), &end, 16, &ok);
        if (ok && end && *end == '\0' && end != latin.constData() && value == 0x814)
            return ZString::fromLatin1("nn");
    }
    return readInfo(name, LocaleISO639LangName);
}

ZString isoCountryOf(const char16_t *name)
{
    return readInfo(name, LocaleISO3166CtryName);
}

ZByteArray platformLocaleName(const char16_t *name)
{
    zo_registerPlatformLocaleData();
    char16_t userName[zp::LocaleNameMaxLength];
    if (!name || !*name) {
        if (zp::getUserDefaultLocaleName(userName, zp::LocaleNameMaxLength) <= 0)
            userName[0] = 0;
        name = userName;
    }
    ZByteArray result = isoLanguageOf(name).toLatin1();
    const ZString country = isoCountryOf(name);
    if (!country.isEmpty()) {
        result += '_';
        result += country.toLatin1();
    }
    return result;
}

ZString translateFormatPicture(const ZString &picture)
{
    ZString result;
    const int size = picture.size();
    int i = 0;
    while (i < size) {
        const ZChar c = picture.at(i);
        if (c == ZLatin1Char('\'')) {
            const ZString section = zo_readQuotedText(picture, &i);
            if (section == ZLatin1String("'")) {
                result += ZLatin1String("''");
            } else {
                // A quote kept inside the section is doubled so that it reads back as one.
                ZString escaped = section;
                escaped.replace(ZLatin1String("'"), ZLatin1String("''"));
                result += ZLatin1Char('\'');
                result += escaped;
                result += ZLatin1Char('\'');
            }
            continue;
        }
        int n = zo_countRepeats(picture, i);
        switch (c.unicode()) {
        case 'y':
            if (n > 5)
                n = 5;
            else if (n == 3)
                n = 2;
            if (n == 1)
                result += ZLatin1String("yy");
            else if (n == 5)
                result += ZLatin1String("yyyy");
            else
                result += ZString(n, c);
            break;
        case 'g':
            if (n > 2)
                n = 2;
            if (n == 1)
                result += ZLatin1Char('g');
            break;
        case 't':
            if (n > 2)
                n = 2;
            result += ZLatin1String("AP");
            break;
        default:
            result += ZString(n, c);
            break;
        }
        i += n;
    }
    return result;
}
