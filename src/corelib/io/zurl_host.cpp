// ZUrl hosts: IP literals, IPv4 addresses and registered names, and the IDN entry points.
// Only IP literals are stored with a leading '['; every reader of the host relies on it.

#include "corelib/io/zurl_p.h"

#include "corelib/io/zipaddress_p.h"
#include "corelib/io/ztldalgorithm_p.h"
#include "corelib/io/zurlidna_p.h"
#include "corelib/io/zurlrecode_p.h"

namespace {

// Whether text may be an IPv4 address in some accepted form: only number characters
// (any base, with the prefix, sign and leading blanks the number reader takes) and dots.
// Names fail at their first letter past 'f' without the reader's copy and conversion.
bool mayBeIp4(const ZChar *begin, const ZChar *end)
{
    for (const ZChar *p = begin; p != end; ++p) {
        const ushort c = p->unicode();
        const bool numberChar = (c >= '0' && c <= '9') || ((c | 0x20) >= 'a' && (c | 0x20) <= 'f')
                || (c | 0x20) == 'x' || c == '.' || c == '+' || c == '-' || c == ' '
                || (c >= '\t' && c <= '\r');
        if (!numberChar)
            return false;
    }
    return true;
}

bool parseIp4IfNumeric(ZIPAddressUtils::IPv4Address &address, const ZChar *begin, const ZChar *end)
{
    return mayBeIp4(begin, end) && ZIPAddressUtils::parseIp4(address, begin, end);
}

inline bool isAsciiHex(ushort c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F');
}

inline bool isIpFutureChar(ushort c)
{
    if ((c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9'))
        return true;
    switch (c) {
    case '!': case '$': case '&': case '\'': case '(': case ')': case '*': case '+': case ',':
    case ';': case '=': case ':': case '-': case '.': case '_': case '~':
        return true;
    default:
        return false;
    }
}

// [begin, end) is the whole literal, brackets included; null on success, else the bad character.
const ZChar *parseIpFuture(ZString &host, const ZChar *begin, const ZChar *end, ZUrl::ParsingMode mode)
{
    const ZChar *const versionChar = begin + 2;
    if (begin[3].unicode() != '.')
        return &begin[3];
    if (!isAsciiHex(versionChar->unicode()))
        return versionChar;

    host.append(begin, 4);
    const ushort version = versionChar->unicode();
    if (version >= 'a' && version <= 'f')
        host[host.size() - 2] = ZChar(ushort(version - 0x20));

    begin += 4;
    --end;

    ZString decoded;
    bool wasDecoded = false;
    if (mode == ZUrl::LenientMode
            && zo_percentRecode(decoded, begin, end, ZUrl::FullyDecoded, nullptr)) {
        begin = decoded.constBegin();
        end = decoded.constEnd();
        wasDecoded = true;
    }

    for (; begin != end; ++begin) {
        if (!isIpFutureChar(begin->unicode()))
            return wasDecoded ? versionChar : begin;
        host += *begin;
    }
    host += ZLatin1Char(']');
    return nullptr;
}

// [begin, end) is the text between the brackets; null on success, else the bad character
// (end when the text was incomplete).
const ZChar *parseIp6(ZString &host, const ZChar *begin, const ZChar *end, ZUrl::ParsingMode mode)
{
    ZIPAddressUtils::IPv6Address address;
    const ZChar *ret = ZIPAddressUtils::parseIp6(address, begin, end);
    if (ret) {
        if (mode == ZUrl::LenientMode) {
            // Colons may have been percent-encoded; one decoding pass is enough, so the
            // second attempt runs without it.
            static const ushort decodeColon[] = { ushort(':'), 0 };
            ZString decoded;
            if (zo_percentRecode(decoded, begin, end, 0, decodeColon)) {
                if (!parseIp6(host, decoded.constBegin(), decoded.constEnd(), ZUrl::ValidatingMode))
                    return nullptr;
                return end;
            }
        }
        return ret;
    }

    host.reserve(host.size() + 41);
    host += ZLatin1Char('[');
    ZIPAddressUtils::toString(host, address);
    host += ZLatin1Char(']');
    return nullptr;
}

} // namespace

bool ZUrlPrivate::setHost(const ZString &value, int from, int iend, ZUrl::ParsingMode mode)
{
    const ZChar *const base = value.constData();
    const ZChar *begin = base + from;
    const ZChar *end = base + iend;
    const int len = iend - from;

    host.clear();
    presentSections |= Host;
    if (len == 0)
        return true;

    if (begin[0].unicode() == '[') {
        if (end[-1].unicode() != ']') {
            setError(MissingBracketError, value);
            return false;
        }

        if (len > 5 && begin[1].unicode() == 'v') {
            const ZChar *c = parseIpFuture(host, begin, end, mode);
            if (c)
                setError(IPvFutureError, value, int(c - base));
            return !c;
        } else if (begin[1].unicode() == 'v') {
            setError(IPvFutureError, value, from);
        }

        const ZChar *c = parseIp6(host, begin + 1, end - 1, mode);
        if (!c)
            return true;

        if (c == end - 1)
            setError(IPv6AddressError, value, from);
        else
            setError(IPv6CharacterError, value, int(c - base));
        return false;
    }

    ZIPAddressUtils::IPv4Address ip4;
    if (parseIp4IfNumeric(ip4, begin, end)) {
        ZIPAddressUtils::toString(host, ip4);
        return true;
    }

    // A name already in normal form is kept as it stands, without a conversion's copies.
    if (zo_isPreparedAsciiDomain(begin, len, LeadingDot::Forbidden)) {
        host = (from == 0 && len == value.size()) ? value : value.mid(from, len);
        return true;
    }

    if (mode == ZUrl::LenientMode) {
        // A percent-encoded host is decoded and then held to the strict rules.
        ZString recoded;
        if (zo_percentRecode(recoded, begin, end, 0, nullptr)) {
            const int percent = recoded.indexOf(ZLatin1Char('%'));
            if (percent != -1) {
                setError(HostNameError, recoded, percent);
                return false;
            }
            return setHost(recoded, 0, recoded.size(), ZUrl::ValidatingMode);
        }
    }

    // A copy, not a raw view: the conversion may hand its input back unchanged.
    const ZString converted = zo_convertDomain(value.mid(from, len),
                                               DomainConversion::DisplayForm, LeadingDot::Forbidden);
    if (converted.isEmpty()) {
        setError(HostNameError, value);
        return false;
    }

    // Name preparation can turn other characters into digits and dots.
    if (parseIp4IfNumeric(ip4, converted.constBegin(), converted.constEnd()))
        ZIPAddressUtils::toString(host, ip4);
    else
        host = converted;
    return true;
}

void ZUrlPrivate::appendHost(ZString &appendTo, Options options) const
{
    if (host.isEmpty())
        return;
    if ((int(options) & ZUrl::FullyDecoded) == ZUrl::FullyDecoded)
        options = Options();
    else
        options &= ZUrl::UnicodeAsPercent;

    if (host.at(0).unicode() == '[') {
        appendTo += host;
        return;
    }
    if (options & ZUrl::UnicodeAsPercent)
        appendTo += zo_convertDomain(host, DomainConversion::AceForm, LeadingDot::Allowed);
    else
        appendTo += host;
}

void ZUrl::setHost(const ZString &host, ParsingMode mode)
{
    detach();
    d->clearError();

    ZString data = host;
    if (mode == DecodedMode) {
        data.replace(ZLatin1Char('%'), ZLatin1String("%25"));
        mode = LenientMode;
    }

    if (d->setHost(data, 0, data.size(), mode)) {
        if (host.isNull())
            d->presentSections &= ~ZUrlPrivate::Host;
        return;
    }

    if (!data.startsWith(ZLatin1Char('['))) {
        // An IPv6 or IPvFuture address given without its brackets.
        data.prepend(ZLatin1Char('['));
        data.append(ZLatin1Char(']'));
        if (d->setHost(data, 0, data.size(), mode)) {
            d->clearError();
        } else if (host.contains(ZLatin1Char(':'))) {
            // Keep the first attempt's source and position.
            d->error->code = ZUrlPrivate::IPv6AddressError;
        }
    }
}

ZString ZUrl::host(ComponentFormattingOptions options) const
{
    if (!d)
        return ZString();
    ZString result;
    d->appendHost(result, FormattingOptions(options));
    if (result.startsWith(ZLatin1Char('[')))
        return result.mid(1, result.size() - 2);
    return result;
}

ZString ZUrl::topLevelDomain(ComponentFormattingOptions options) const
{
    ZString tld = zTopLevelDomain(host(FullyDecoded));
    if (options & UnicodeAsPercent)
        return zo_convertDomain(tld, DomainConversion::AceForm, LeadingDot::Allowed);
    return tld;
}

ZByteArray ZUrl::toAce(const ZString &domain)
{
    return zo_convertDomain(domain, DomainConversion::AceForm, LeadingDot::Forbidden).toLatin1();
}

ZString ZUrl::fromAce(const ZByteArray &domain)
{
    return zo_convertDomain(ZString::fromLatin1(domain), DomainConversion::DisplayForm, LeadingDot::Forbidden);
}

ZByteArray ZUrl::toPunycode(const ZString &uc)
{
    return toAce(uc);
}

ZString ZUrl::fromPunycode(const ZByteArray &pc)
{
    return fromAce(pc);
}
