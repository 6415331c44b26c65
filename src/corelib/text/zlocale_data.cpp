#include "corelib/text/zlocale_data_p.h"

// Lookups are linear scans over small static tables: they run rarely (when a locale is
// constructed) and need no start-up work or locking.

namespace {

const char16_t *const nullName = u"";

inline char16_t asciiLower(char16_t c) { return (c >= 'A' && c <= 'Z') ? char16_t(c + 32) : c; }
inline char16_t asciiUpper(char16_t c) { return (c >= 'a' && c <= 'z') ? char16_t(c - 32) : c; }

inline bool isAsciiLetterOrDigit(char16_t c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

inline bool isNameSeparator(char16_t c) { return c == '_' || c == '-' || c == '.' || c == '@'; }

const ZLocale::Language LastLanguage = ZLocale::StandardMoroccanTamazight;
const ZLocale::Script LastScript = ZLocale::HiraganaScript;
const ZLocale::Country LastCountry = ZLocale::Kosovo;

// Finds the pair whose key equals id in all three fields and replaces id by its completion.
bool addLikelySubtags(ZLocaleId &id)
{
    for (zsizetype i = 0; i < likely_subtags_count; ++i) {
        if (likely_subtags[2 * i] == id) {
            id = likely_subtags[2 * i + 1];
            return true;
        }
    }
    return false;
}

int threeLetterCode(const unsigned char *entry, char *out)
{
    const int length = entry[2] ? 3 : 2;
    for (int i = 0; i < length; ++i)
        out[i] = char(entry[i]);
    out[length] = '\0';
    return length;
}

} // namespace

ZLocale::Language ZLocalePrivate::codeToLanguage(const char16_t *code, zsizetype length)
{
    if (length != 2 && length != 3)
        return ZLocale::C;
    const char16_t c0 = asciiLower(code[0]), c1 = asciiLower(code[1]);
    const char16_t c2 = length == 3 ? asciiLower(code[2]) : char16_t(0);

    const unsigned char *c = language_code_list;
    for (; *c != 0; c += 3) {
        if (c0 == c[0] && c1 == c[1] && c2 == c[2])
            return ZLocale::Language((c - language_code_list) / 3);
    }
    // Codes retired from the standard still name their successors.
    if (c2 == 0) {
        if (c0 == 'n' && c1 == 'o')
            return ZLocale::NorwegianBokmal;
        if (c0 == 't' && c1 == 'l')
            return ZLocale::Filipino;
        if (c0 == 's' && c1 == 'h')
            return ZLocale::SerboCroatian;
        if (c0 == 'm' && c1 == 'o')
            return ZLocale::Moldavian;
    }
    return ZLocale::C;
}

ZLocale::Script ZLocalePrivate::codeToScript(const char16_t *code, zsizetype length)
{
    if (length != 4)
        return ZLocale::AnyScript;
    const char16_t c0 = asciiUpper(code[0]), c1 = asciiLower(code[1]);
    const char16_t c2 = asciiLower(code[2]), c3 = asciiLower(code[3]);
    for (int i = 0; i <= LastScript; ++i) {
        const unsigned char *c = script_code_list + 4 * i;
        if (c0 == c[0] && c1 == c[1] && c2 == c[2] && c3 == c[3])
            return ZLocale::Script(i);
    }
    return ZLocale::AnyScript;
}

ZLocale::Country ZLocalePrivate::codeToCountry(const char16_t *code, zsizetype length)
{
    if (length != 2 && length != 3)
        return ZLocale::AnyCountry;
    const char16_t c0 = asciiUpper(code[0]), c1 = asciiUpper(code[1]);
    const char16_t c2 = length == 3 ? asciiUpper(code[2]) : char16_t(0);

    for (const unsigned char *c = country_code_list; *c != 0; c += 3) {
        if (c0 == c[0] && c1 == c[1] && c2 == c[2])
            return ZLocale::Country((c - country_code_list) / 3);
    }
    return ZLocale::AnyCountry;
}

int ZLocalePrivate::languageToCode(ZLocale::Language language, char *out)
{
    if (language == ZLocale::AnyLanguage || language > LastLanguage) {
        out[0] = '\0';
        return 0;
    }
    if (language == ZLocale::C) {
        out[0] = 'C';
        out[1] = '\0';
        return 1;
    }
    return threeLetterCode(language_code_list + 3 * language, out);
}

int ZLocalePrivate::scriptToCode(ZLocale::Script script, char *out)
{
    if (script == ZLocale::AnyScript || script > LastScript) {
        out[0] = '\0';
        return 0;
    }
    const unsigned char *c = script_code_list + 4 * script;
    for (int i = 0; i < 4; ++i)
        out[i] = char(c[i]);
    out[4] = '\0';
    return 4;
}

int ZLocalePrivate::countryToCode(ZLocale::Country country, char *out)
{
    if (country == ZLocale::AnyCountry || country > LastCountry) {
        out[0] = '\0';
        return 0;
    }
    return threeLetterCode(country_code_list + 3 * country, out);
}

const char *ZLocalePrivate::languageToName(ZLocale::Language language)
{
    if (language > LastLanguage)
        return "Unknown";
    return language_name_list + language_name_index[language];
}

const char *ZLocalePrivate::scriptToName(ZLocale::Script script)
{
    if (script > LastScript)
        return "Unknown";
    return script_name_list + script_name_index[script];
}

const char *ZLocalePrivate::countryToName(ZLocale::Country country)
{
    if (country > LastCountry)
        return "Unknown";
    return country_name_list + country_name_index[country];
}

bool zo_splitLocaleName(const char16_t *name, zsizetype length, ZLocaleNameParts &parts)
{
    parts = ZLocaleNameParts{ nullName, 0, nullName, 0, nullName, 0 };
    enum ParserState { LanguageState, ScriptState, CountryState, Done };
    ParserState state = LanguageState;
    // The script codes as one text: a 4-letter tag is a script when it sits on an entry boundary.
    const unsigned char *scriptCodes = script_code_list;
    const int scriptCodesLength = 4 * (LastScript + 1);

    zsizetype i = 0;
    while (i < length && state != Done) {
        const zsizetype start = i;
        bool ok = true;
        while (i < length && !isNameSeparator(name[i]) && i - start < 8) {
            if (!isAsciiLetterOrDigit(name[i])) {
                ok = false;
                break;
            }
            ++i;
        }
        const zsizetype tagLength = i - start;
        if (!ok || tagLength == 0)
            break;
        const char16_t *tag = name + start;
        const bool hasSeparator = i < length;

        switch (state) {
        case LanguageState:
            if (hasSeparator && !isNameSeparator(name[i])) {
                state = Done;
                break;
            }
            parts.language = tag;
            parts.languageLength = tagLength;
            state = i == length ? Done : ScriptState;
            break;
        case ScriptState: {
            bool isScript = false;
            if (tagLength == 4) {
                for (int pos = 0; pos < scriptCodesLength && !isScript; pos += 4) {
                    isScript = tag[0] == scriptCodes[pos] && tag[1] == scriptCodes[pos + 1]
                        && tag[2] == scriptCodes[pos + 2] && tag[3] == scriptCodes[pos + 3];
                }
            }
            if (isScript) {
                parts.script = tag;
                parts.scriptLength = tagLength;
                state = CountryState;
            } else {
                parts.country = tag;
                parts.countryLength = tagLength;
                state = Done;
            }
            break;
        }
        case CountryState:
            parts.country = tag;
            parts.countryLength = tagLength;
            state = Done;
            break;
        case Done:
            Z_UNREACHABLE();
        }
        ++i;
    }
    return parts.languageLength == 2 || parts.languageLength == 3;
}

void ZLocalePrivate::getLangAndCountry(const char16_t *name, zsizetype length, ZLocale::Language &lang,
                                       ZLocale::Script &script, ZLocale::Country &country)
{
    lang = ZLocale::C;
    script = ZLocale::AnyScript;
    country = ZLocale::AnyCountry;

    ZLocaleNameParts parts;
    if (!zo_splitLocaleName(name, length, parts))
        return;
    lang = codeToLanguage(parts.language, parts.languageLength);
    if (lang == ZLocale::C)
        return;
    script = codeToScript(parts.script, parts.scriptLength);
    country = codeToCountry(parts.country, parts.countryLength);
}

int ZLocalePrivate::bcp47Name(char separator, char *out) const
{
    if (m_data->m_language_id == ZLocale::AnyLanguage) {
        out[0] = '\0';
        return 0;
    }
    if (m_data->m_language_id == ZLocale::C) {
        out[0] = 'C';
        out[1] = '\0';
        return 1;
    }
    return m_data->id().withLikelySubtagsRemoved().name(separator, out);
}

ZLocaleId ZLocaleId::withLikelySubtagsAdded() const
{
    ZLocaleId id = *this;
    if (language_id || script_id || country_id) {
        if (addLikelySubtags(id))
            return id;
    }
    if (country_id) {
        id = fromIds(language_id, script_id, 0);
        if (addLikelySubtags(id)) {
            id.country_id = country_id;
            return id;
        }
    }
    if (script_id) {
        id = fromIds(language_id, 0, country_id);
        if (addLikelySubtags(id)) {
            id.script_id = script_id;
            return id;
        }
    }
    if (script_id && country_id) {
        id = fromIds(language_id, 0, 0);
        if (addLikelySubtags(id)) {
            id.script_id = script_id;
            id.country_id = country_id;
            return id;
        }
    }
    return *this;
}

ZLocaleId ZLocaleId::withLikelySubtagsRemoved() const
{
    const ZLocaleId max = withLikelySubtagsAdded();
    ZLocaleId id = fromIds(language_id, 0, 0);
    if (id.withLikelySubtagsAdded() == max)
        return id;
    if (country_id) {
        id = fromIds(language_id, 0, country_id);
        if (id.withLikelySubtagsAdded() == max)
            return id;
    }
    if (script_id) {
        id = fromIds(language_id, script_id, 0);
        if (id.withLikelySubtagsAdded() == max)
            return id;
    }
    return max;
}

int ZLocaleId::name(char separator, char *out) const
{
    if (language_id == ZLocale::AnyLanguage) {
        out[0] = '\0';
        return 0;
    }
    if (language_id == ZLocale::C) {
        out[0] = 'C';
        out[1] = '\0';
        return 1;
    }
    // Ids past the last value have no code: they give an empty name, never table bytes
    // from beyond the end.
    int n = ZLocalePrivate::languageToCode(ZLocale::Language(language_id), out);
    if (n == 0)
        return 0;
    char code[ZLocalePrivate::ScriptCodeCapacity];
    if (script_id && ZLocalePrivate::scriptToCode(ZLocale::Script(script_id), code)) {
        out[n++] = separator;
        for (int i = 0; i < 4; ++i)
            out[n++] = code[i];
    }
    if (country_id) {
        const int len = ZLocalePrivate::countryToCode(ZLocale::Country(country_id), code);
        if (len) {
            out[n++] = separator;
            for (int i = 0; i < len; ++i)
                out[n++] = code[i];
        }
    }
    out[n] = '\0';
    return n;
}

const ZLocaleData *ZLocaleData::c()
{
    return locale_data;
}

const ZLocaleData *ZLocaleData::findLocaleData(ZLocale::Language language, ZLocale::Script script,
                                               ZLocale::Country country)
{
    const ZLocaleId localeId = ZLocaleId::fromIds(language, script, country).withLikelySubtagsAdded();
    if (localeId.language_id > LastLanguage)
        return locale_data;
    const uint idx = locale_index[localeId.language_id];
    if (idx == 0)
        return locale_data;

    const ZLocaleData *data = locale_data + idx;
    Z_ASSERT(data->m_language_id == localeId.language_id);

    ushort scriptId = localeId.script_id;
    const ushort countryId = localeId.country_id;
    if (scriptId != ZLocale::AnyScript && countryId != ZLocale::AnyCountry) {
        for (const ZLocaleData *d = data; d->m_language_id == localeId.language_id; ++d) {
            if (d->m_script_id == scriptId && d->m_country_id == countryId)
                return d;
        }
        scriptId = ZLocale::AnyScript;
    }
    if (scriptId == ZLocale::AnyScript && countryId == ZLocale::AnyCountry)
        return data;
    if (scriptId == ZLocale::AnyScript) {
        for (const ZLocaleData *d = data; d->m_language_id == localeId.language_id; ++d) {
            if (d->m_country_id == countryId)
                return d;
        }
    } else if (countryId == ZLocale::AnyCountry) {
        for (const ZLocaleData *d = data; d->m_language_id == localeId.language_id; ++d) {
            if (d->m_script_id == scriptId)
                return d;
        }
    }
    return data;
}

const ZLocaleData *ZLocaleData::findByName(const char16_t *name, zsizetype length)
{
    ZLocale::Language language;
    ZLocale::Script script;
    ZLocale::Country country;
    ZLocalePrivate::getLangAndCountry(name, length, language, script, country);
    return findLocaleData(language, script, country);
}

zsizetype zo_matchingLocaleData(ZLocale::Language language, ZLocale::Script script,
                                ZLocale::Country country, const ZLocaleData **out, zsizetype capacity)
{
    if (language > LastLanguage || script > LastScript || country > LastCountry)
        return 0;
    if (language == ZLocale::C) {
        if (capacity > 0)
            out[0] = ZLocaleData::findLocaleData(ZLocale::C, ZLocale::AnyScript, ZLocale::AnyCountry);
        return 1;
    }
    zsizetype count = 0;
    const ZLocaleData *d = locale_data + locale_index[language];
    if (language != ZLocale::AnyLanguage && d == locale_data)
        return 0;
    for (; d->m_language_id != 0; ++d) {
        if (language != ZLocale::AnyLanguage && d->m_language_id != language)
            break;
        if ((script == ZLocale::AnyScript || d->m_script_id == script)
            && (country == ZLocale::AnyCountry || d->m_country_id == country)) {
            if (count < capacity)
                out[count] = d;
            ++count;
        }
    }
    return count;
}

zsizetype zo_countriesForLanguage(ZLocale::Language language, ZLocale::Country *out, zsizetype capacity)
{
    if (language > LastLanguage || language == ZLocale::AnyLanguage)
        return 0;
    if (language == ZLocale::C) {
        if (capacity > 0)
            out[0] = ZLocale::AnyCountry;
        return 1;
    }
    const uint idx = locale_index[language];
    if (idx == 0)
        return 0;
    zsizetype count = 0;
    const ZLocaleData *first = locale_data + idx;
    for (const ZLocaleData *d = first; d->m_language_id == language; ++d) {
        // Checked against the table, not the output, so the count is right for any capacity.
        bool seen = false;
        for (const ZLocaleData *e = first; e != d && !seen; ++e)
            seen = e->m_country_id == d->m_country_id;
        if (seen)
            continue;
        if (count < capacity)
            out[count] = ZLocale::Country(d->m_country_id);
        ++count;
    }
    return count;
}
