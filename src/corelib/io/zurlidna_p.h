#ifndef ZURLIDNA_P_H
#define ZURLIDNA_P_H

#include "corelib/global/zglobal.h"
#include "corelib/text/zchar.h"
#include "corelib/text/zstring.h"

// What a domain conversion produces for non-ASCII labels.
enum class DomainConversion { AceForm = 0, DisplayForm = 1 };

// Whether a domain may start with a separator (suffixes such as ".co.uk").
enum class LeadingDot { Allowed = 0, Forbidden = 1 };

// Converts a domain label by label; an empty string means failure.
Z_CORE_EXPORT ZString zo_convertDomain(const ZString &domain, DomainConversion conversion, LeadingDot leadingDot);

// Whether [units, units + count) is a domain that conversion hands back unchanged in either
// form: lower-case ASCII labels of letters, digits, '-' and '_' that pass the LDH rules, no
// "xn--" label, and no empty label other than a trailing one (or a lone dot when allowed).
Z_CORE_EXPORT bool zo_isPreparedAsciiDomain(const ZChar *units, int count, LeadingDot leadingDot);

// Nameprep in place from position from to the end; on failure text is cut back to from.
Z_CORE_EXPORT void zo_nameprepLabel(ZString &text, int from);

// Appends the ACE form of one label; on overflow output keeps its length at entry.
Z_CORE_EXPORT void zo_punycodeEncode(const ZChar *units, int count, ZString &output);

// Decodes an "xn--" label; other labels come back unchanged, failure gives an empty string.
Z_CORE_EXPORT ZString zo_punycodeDecode(const ZString &label);

// Hyphen, digit, letter or low line, no hyphen at either end, at most 63 units.
Z_CORE_EXPORT bool zo_checkLdhLabel(const ZChar *units, int count);

// Whether the domain's top-level label may be shown in Unicode.
Z_CORE_EXPORT bool zo_idnAllowedForDomain(const ZString &domain);

#endif // ZURLIDNA_P_H
