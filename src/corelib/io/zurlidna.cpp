// Domain-name conversion between Unicode and ASCII-compatible encoding (IDNA with
// nameprep and punycode), and the top-level domains whose names may be shown in Unicode.
//
// Notes:
//  1. Punycode works on UTF-16 units: a character above U+FFFF is two units, and a decoded
//     value above 0xFFFF is an error rather than being cut to 16 bits.
//  2. A decoded "xn--" label is shown only when encoding it again gives the same ACE label,
//     so no ACE label can be displayed as a different name (RFC 3490, ToUnicode step 7).

#include "corelib/io/zurlidna_p.h"
#include "corelib/io/zurl.h"
#include "corelib/text/zstringlist.h"

#include <algorithm>
#include <cstring>

namespace {

const char acePrefix[] = "xn--";
const int acePrefixLength = 4;

const uint punyBase = 36;
const uint punyTMin = 1;
const uint punyTMax = 26;
const uint punySkew = 38;
const uint punyDamp = 700;
const uint punyInitialBias = 72;
const uint punyInitialN = 128;
const uint punyMaxInt = 2147483647;

inline uint threshold(uint k, uint bias)
{
    if (k <= bias)
        return punyTMin;
    if (k >= bias + punyTMax)
        return punyTMax;
    return k - bias;
}

inline ushort encodeDigit(uint d)
{
    return ushort(d < 26 ? 'a' + d : '0' + d - 26);
}

inline uint decodeDigit(ushort c)
{
    if (uint(c - '0') < 10u)
        return c - '0' + 26;
    if (uint(c - 'A') < 26u)
        return c - 'A';
    if (uint(c - 'a') < 26u)
        return c - 'a';
    return punyBase;
}

uint adapt(uint delta, uint count, bool first)
{
    delta = first ? delta / punyDamp : delta / 2;
    delta += delta / count;
    uint k = 0;
    while (delta > ((punyBase - punyTMin) * punyTMax) / 2) {
        delta /= punyBase - punyTMin;
        k += punyBase;
    }
    return k + (punyBase - punyTMin + 1) * delta / (delta + punySkew);
}

void appendVariableLengthInteger(ZString &output, uint q, uint bias)
{
    for (uint k = punyBase;; k += punyBase) {
        const uint t = threshold(k, bias);
        if (q < t)
            break;
        output += ZChar(encodeDigit(t + (q - t) % (punyBase - t)));
        q = (q - t) / (punyBase - t);
    }
    output += ZChar(encodeDigit(q));
}

inline bool hasAcePrefix(const ZChar *s, int size)
{
    return size >= acePrefixLength && s[0] == ZChar('x') && s[1] == ZChar('n')
           && s[2] == ZChar('-') && s[3] == ZChar('-');
}

// Failure gives an empty string that is not null.
ZString decodeFailure()
{
    return ZString::fromLatin1("");
}

inline ushort asciiLower(ushort c)
{
    return uint(c - 'A') < 26u ? ushort(c + 0x20) : c;
}

bool equalsIgnoringAsciiCase(const ZString &a, const ZString &b)
{
    if (a.size() != b.size())
        return false;
    for (int i = 0; i < a.size(); ++i) {
        if (asciiLower(a.at(i).unicode()) != asciiLower(b.at(i).unicode()))
            return false;
    }
    return true;
}

inline bool isLabelSeparator(ushort c)
{
    return c == 0x002E || c == 0x3002 || c == 0xFF0E || c == 0xFF61;
}

// Whether an "xn--" label from outside decodes to a name that shows what it encodes: the
// name holds no label separator and comes back unchanged through nameprep and encoding.
bool isFaithfulDecoding(const ZString &decoded, const ZString &ace)
{
    for (const ZChar c : decoded) {
        if (isLabelSeparator(c.unicode()))
            return false;
    }
    ZString prepared = decoded;
    zo_nameprepLabel(prepared, 0);
    if (prepared.isEmpty())
        return false;
    ZString again;
    again.reserve(ace.size());
    zo_punycodeEncode(prepared.constData(), prepared.size(), again);
    return again == ace;
}

// Top-level labels shown in Unicode unless a list is configured; sorted for bisection.
const char *const builtinWhitelist[] = {
    "ac", "ar", "asia", "at", "biz", "br", "cat", "ch", "cl", "cn", "com", "de", "dk", "es",
    "fi", "gr", "hu", "il", "info", "io", "ir", "is", "jp", "kr", "li", "lt", "lu", "lv",
    "museum", "name", "net", "no", "nu", "nz", "org", "pl", "pr", "se", "sh", "tel", "th",
    "tm", "tw", "ua", "vn",
    "xn--fiqs8s",        // China
    "xn--fiqz9s",        // China
    "xn--fzc2c9e2c",     // Sri Lanka
    "xn--j6w193g",       // Hong Kong
    "xn--kprw13d",       // Taiwan
    "xn--kpry57d",       // Taiwan
    "xn--mgba3a4f16a",   // Iran
    "xn--mgba3a4fra",    // Iran
    "xn--mgbaam7a8h",    // UAE
    "xn--mgbayh7gpa",    // Jordan
    "xn--mgberp4a5d4ar", // Saudi Arabia
    "xn--ogbpf8fl",      // Syria
    "xn--p1ai",          // Russian Federation
    "xn--wgbh1c",        // Egypt
    "xn--wgbl6a",        // Qatar
    "xn--xkc2al3hye2a",  // Sri Lanka
};
const int builtinWhitelistCount = int(sizeof(builtinWhitelist) / sizeof(builtinWhitelist[0]));

// Ordinal comparison of UTF-16 units against the bytes of a whitelist entry.
int compareWithEntry(const ZString &label, const char *entry)
{
    const int size = label.size();
    int i = 0;
    for (; i < size && entry[i]; ++i) {
        const ushort a = label.at(i).unicode();
        const ushort b = uchar(entry[i]);
        if (a != b)
            return a < b ? -1 : 1;
    }
    if (i < size)
        return 1;
    return entry[i] ? -1 : 0;
}

bool inBuiltinWhitelist(const ZString &label)
{
    int low = 0;
    int high = builtinWhitelistCount - 1;
    while (low <= high) {
        const int mid = low + (high - low) / 2;
        const int c = compareWithEntry(label, builtinWhitelist[mid]);
        if (c == 0)
            return true;
        if (c < 0)
            high = mid - 1;
        else
            low = mid + 1;
    }
    return false;
}

// Created by the first setIdnWhitelist call and kept until the process ends; it is meant
// to be set once at start-up, so it is not locked.
ZStringList *configuredWhitelist = nullptr;

} // namespace

ZStringList ZUrl::idnWhitelist()
{
    if (configuredWhitelist)
        return *configuredWhitelist;
    ZStringList list;
    for (const char *entry : builtinWhitelist)
        list.append(ZString::fromLatin1(entry));
    return list;
}

void ZUrl::setIdnWhitelist(const ZStringList &list)
{
    if (!configuredWhitelist)
        configuredWhitelist = new ZStringList;
    *configuredWhitelist = list;
}

bool zo_checkLdhLabel(const ZChar *units, int count)
{
    if (count == 0)
        return true;
    if (count > 63 || units[0] == ZChar('-') || units[count - 1] == ZChar('-'))
        return false;
    for (int i = 0; i < count; ++i) {
        const ushort c = units[i].unicode();
        if (c == '-' || c == '_' || uint(c - '0') < 10u || uint(c - 'A') < 26u || uint(c - 'a') < 26u)
            continue;
        return false;
    }
    return true;
}

bool zo_isPreparedAsciiDomain(const ZChar *units, int count, LeadingDot leadingDot)
{
    const ushort *in = reinterpret_cast<const ushort *>(units);
    int labelStart = 0;
    for (int i = 0; i <= count; ++i) {
        const ushort c = i < count ? in[i] : ushort('.');
        if (c != '.') {
            if (uint(c - 'a') < 26u || uint(c - '0') < 10u || c == '-' || c == '_')
                continue;
            return false;
        }
        const int length = i - labelStart;
        if (length == 0) {
            // A trailing dot ends the name; an empty label elsewhere is an error, or the
            // lone leading dot of a suffix.
            if (i == count && count > 0)
                return true;
            if (i != 0 || leadingDot == LeadingDot::Forbidden)
                return false;
        } else if (length > 63 || in[labelStart] == '-' || in[i - 1] == '-'
                   || hasAcePrefix(units + labelStart, length)) {
            return false;
        }
        labelStart = i + 1;
    }
    return count > 0;
}

void zo_punycodeEncode(const ZChar *units, int count, ZString &output)
{
    const int outputStart = output.size();
    uint h = 0;
    for (int i = 0; i < count; ++i) {
        if (units[i].unicode() < 0x80) {
            output += units[i];
            ++h;
        }
    }
    if (h == uint(count))
        return;

    const uint basicCount = h;
    if (h > 0)
        output += ZChar('-');
    uint n = punyInitialN;
    uint delta = 0;
    uint bias = punyInitialBias;
    while (h < uint(count)) {
        uint m = 0xFFFF;
        for (int i = 0; i < count; ++i) {
            const uint c = units[i].unicode();
            if (c >= n && c < m)
                m = c;
        }
        if (m - n > (punyMaxInt - delta) / (h + 1)) {
            output.truncate(outputStart);
            return;
        }
        delta += (m - n) * (h + 1);
        n = m;
        for (int i = 0; i < count; ++i) {
            const uint c = units[i].unicode();
            if (c < n) {
                if (++delta == 0) {
                    output.truncate(outputStart);
                    return;
                }
            }
            if (c == n) {
                appendVariableLengthInteger(output, delta, bias);
                bias = adapt(delta, h + 1, h == basicCount);
                delta = 0;
                ++h;
            }
        }
        ++delta;
        ++n;
    }
    output.insert(outputStart, ZLatin1String(acePrefix, acePrefixLength));
}

ZString zo_punycodeDecode(const ZString &label)
{
    const ZChar *in = label.constData();
    const int size = label.size();
    if (!hasAcePrefix(in, size))
        return label;

    const int delimiter = label.lastIndexOf(ZChar('-'));
    ZString output;
    output.reserve(size);
    if (delimiter > acePrefixLength)
        output.append(in + acePrefixLength, delimiter - acePrefixLength);
    int pos = delimiter + 1;

    uint n = punyInitialN;
    uint i = 0;
    uint bias = punyInitialBias;
    while (pos < size) {
        const uint oldi = i;
        uint w = 1;
        for (uint k = punyBase; pos < size; k += punyBase) {
            const uint digit = decodeDigit(in[pos++].unicode());
            if (digit >= punyBase || digit > (punyMaxInt - i) / w)
                return decodeFailure();
            i += digit * w;
            const uint t = threshold(k, bias);
            if (digit < t)
                break;
            if (w > punyMaxInt / (punyBase - t))
                return decodeFailure();
            w *= punyBase - t;
        }
        const uint length = uint(output.size()) + 1;
        bias = adapt(i - oldi, length, oldi == 0);
        if (i / length > punyMaxInt - n)
            return decodeFailure();
        n += i / length;
        if (n > 0xFFFF)
            return decodeFailure();
        i %= length;
        output.insert(int(i), ZChar(ushort(n)));
        ++i;
    }

    // Several ACE texts decode to the same units (other letter case aside); only the one
    // the encoder writes stands for them, any other stays in ACE form.
    if (!output.isEmpty()) {
        ZString again;
        again.reserve(size);
        zo_punycodeEncode(output.constData(), output.size(), again);
        if (!equalsIgnoringAsciiCase(again, label))
            return label;
    }
    return output;
}

bool zo_idnAllowedForDomain(const ZString &domain)
{
    const int dot = domain.lastIndexOf(ZChar('.'));
    if (dot < 0)
        return false;
    ZString label = domain.mid(dot + 1);
    zo_nameprepLabel(label, 0);
    if (configuredWhitelist)
        return configuredWhitelist->contains(label, Zo::CaseSensitive);
    return inBuiltinWhitelist(label);
}

ZString zo_convertDomain(const ZString &domain, DomainConversion conversion, LeadingDot leadingDot)
{
    if (domain.isEmpty())
        return domain;
    // Hosts are nearly always in this form already.
    if (zo_isPreparedAsciiDomain(domain.constData(), domain.size(), leadingDot))
        return domain;

    const bool showUnicode = conversion == DomainConversion::DisplayForm
                             && zo_idnAllowedForDomain(domain);
    const ZChar *in = domain.constData();
    const int size = domain.size();
    ZString result;
    result.reserve(size);
    ZString scratch;

    int pos = 0;
    for (bool firstLabel = true;; firstLabel = false) {
        int end = pos;
        while (end < size && !isLabelSeparator(in[end].unicode()))
            ++end;
        const int labelLength = end - pos;
        if (labelLength == 0) {
            if (end == size)
                break;
            if (leadingDot == LeadingDot::Forbidden || !firstLabel)
                return ZString();
        }

        const int labelStart = result.size();
        result.append(in + pos, labelLength);
        bool ascii = true;
        ZChar *label = result.data() + labelStart;
        for (int i = 0; i < labelLength; ++i) {
            const ushort c = label[i].unicode();
            if (c >= 0x80)
                ascii = false;
            else if (uint(c - 'A') < 26u)
                label[i] = ZChar(ushort(c + 0x20));
        }
        if (ascii && labelLength > 6 && hasAcePrefix(label, labelLength))
            ascii = false;

        if (ascii) {
            if (!zo_checkLdhLabel(label, labelLength))
                return ZString();
        } else {
            zo_nameprepLabel(result, labelStart);
            const int preparedLength = result.size() - labelStart;
            scratch.truncate(0);
            if (scratch.capacity() < preparedLength + 10)
                scratch.reserve(preparedLength + 10);
            zo_punycodeEncode(result.constData() + labelStart, preparedLength, scratch);
            if (scratch.isEmpty() || !zo_checkLdhLabel(scratch.constData(), scratch.size()))
                return ZString();
            result.truncate(labelStart);
            if (showUnicode) {
                ZString decoded = zo_punycodeDecode(scratch);
                if (decoded.isEmpty())
                    return ZString();
                // An ACE label from outside (it encodes to itself) is shown only when the
                // name it decodes to leads back to it.
                const bool fromOutside = scratch.size() == preparedLength;
                if (fromOutside && decoded != scratch && !isFaithfulDecoding(decoded, scratch))
                    result += scratch;
                else
                    result += decoded;
            } else {
                result += scratch;
            }
        }

        if (end == size)
            break;
        pos = end + 1;
        result += ZChar('.');
    }
    return result;
}
