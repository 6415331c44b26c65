#include "corelib/mimetypes/zmimemagicrule_p.h"
#include "corelib/text/zhexdigit_p.h"

#include <cstring>

// Construction decodes everything once:
//  1. string rules: the value's escapes into `pattern`, the "0x..." mask into one byte per
//     pattern byte (0xFF each without a mask);
//  2. numeric rules: value and mask as numbers, brought into the machine's byte order, so a
//     test reads the data bytes with a plain copy and compares under the mask.
// A rule that breaks these forms gets no test at all.

namespace {

typedef bool (*MatchFunction)(const ZMimeMagicRulePrivate *d, const char *data, int dataSize);

struct TypeName
{
    ZMimeMagicRule::Type type;
    const char *name;
};

const TypeName typeNames[] = {
    { ZMimeMagicRule::Invalid, "invalid" },
    { ZMimeMagicRule::String, "string" },
    { ZMimeMagicRule::Host16, "host16" },
    { ZMimeMagicRule::Host32, "host32" },
    { ZMimeMagicRule::Big16, "big16" },
    { ZMimeMagicRule::Big32, "big32" },
    { ZMimeMagicRule::Little16, "little16" },
    { ZMimeMagicRule::Little32, "little32" },
    { ZMimeMagicRule::Byte, "byte" },
};

constexpr bool littleEndianHost = __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__;

inline bool isOctal(char c) { return c >= '0' && c <= '7'; }

ZByteArray decodeValue(const ZByteArray &value)
{
    ZByteArray out;
    out.reserve(value.size());
    const char *p = value.constData();
    const char *const end = p + value.size();
    while (p < end) {
        char c = *p++;
        if (c != '\\') {
            out.append(c);
            continue;
        }
        // A trailing lone backslash stands for itself.
        if (p == end) {
            out.append('\\');
            break;
        }
        c = *p++;
        if (c == 'x') {
            unsigned byte = 0;
            for (int i = 0; i < 2 && p < end; ++i, ++p) {
                const int digit = ZoPrivate::hexDigitValue(*p);
                if (digit >= 0)
                    byte = byte * 16 + unsigned(digit);
            }
            out.append(char(byte & 0xff));
        } else if (isOctal(c)) {
            unsigned byte = unsigned(c - '0');
            const bool threeDigits = c <= '3';
            if (p < end && isOctal(*p)) {
                byte = byte * 8 + unsigned(*p++ - '0');
                if (threeDigits && p < end && isOctal(*p))
                    byte = byte * 8 + unsigned(*p++ - '0');
            }
            out.append(char(byte));
        } else if (c == 'n') {
            out.append('\n');
        } else if (c == 'r') {
            out.append('\r');
        } else {
            out.append(c);
        }
    }
    return out;
}

// "0x" and exactly two hex digits per pattern byte, else no mask can be read.
bool decodeStringMask(const ZByteArray &text, int patternSize, ZByteArray *mask)
{
    if (text.size() != 2 + 2 * zint64(patternSize) || !text.startsWith("0x"))
        return false;
    mask->resize(patternSize);
    const char *digits = text.constData() + 2;
    for (int i = 0; i < patternSize; ++i) {
        const int hi = ZoPrivate::hexDigitValue(digits[2 * i]);
        const int lo = ZoPrivate::hexDigitValue(digits[2 * i + 1]);
        if (hi < 0 || lo < 0)
            return false;
        (*mask)[i] = char(hi * 16 + lo);
    }
    return true;
}

inline zuint16 swap16(zuint32 v) { return zuint16(((v & 0xff) << 8) | ((v >> 8) & 0xff)); }

} // namespace

class ZMimeMagicRulePrivate
{
public:
    ZMimeMagicRule::Type type;
    ZByteArray value;
    int startPos;
    int endPos;
    ZByteArray mask;
    ZByteArray pattern;
    zuint32 number = 0;
    zuint32 numberMask = 0;
    MatchFunction matchFunction = nullptr;

    bool operator==(const ZMimeMagicRulePrivate &o) const
    {
        return type == o.type && value == o.value && startPos == o.startPos && endPos == o.endPos
                && mask == o.mask && pattern == o.pattern && number == o.number
                && numberMask == o.numberMask && matchFunction == o.matchFunction;
    }
};

namespace {

bool matchString(const ZMimeMagicRulePrivate *d, const char *data, int dataSize)
{
    const zint64 rangeLength = zint64(d->endPos) - d->startPos + 1;
    if (rangeLength <= 0)
        return false;
    return ZMimeMagicRule::matchSubstring(data, dataSize, d->startPos,
                                          int(zMin<zint64>(rangeLength, INT_MAX)),
                                          d->pattern.size(), d->pattern.constData(),
                                          d->mask.constData());
}

template <typename T>
bool matchNumber(const ZMimeMagicRulePrivate *d, const char *data, int dataSize)
{
    const T value = T(d->number);
    const T mask = T(d->numberMask);
    // Candidates are the starts where sizeof(T) bytes fit; 64-bit bounds keep huge ranges
    // from overflowing.
    const zint64 last = zMin<zint64>(d->endPos, zint64(dataSize) - zint64(sizeof(T)));
    for (zint64 pos = d->startPos; pos <= last; ++pos) {
        T read;
        memcpy(&read, data + pos, sizeof(T));
        if ((read & mask) == (value & mask))
            return true;
    }
    return false;
}

} // namespace

ZMimeMagicRule::ZMimeMagicRule(Type type, const ZByteArray &value, int startPos, int endPos,
                               const ZByteArray &mask)
    : d(new ZMimeMagicRulePrivate)
{
    d->type = type;
    d->value = value;
    d->startPos = startPos;
    d->endPos = endPos;
    d->mask = mask;

    // Unreadable definitions never match; a negative start would read before the data.
    if (value.isEmpty() || startPos < 0)
        return;

    if (type >= Host16 && type <= Byte) {
        bool ok = false;
        d->number = value.toUInt(&ok, 0);
        if (!ok)
            return;
        d->numberMask = mask.isEmpty() ? 0 : mask.toUInt(nullptr, 0);
    }

    switch (type) {
    case String:
        d->pattern = decodeValue(value);
        if (mask.isEmpty()) {
            d->mask.fill(char(-1), d->pattern.size());
        } else if (!decodeStringMask(mask, d->pattern.size(), &d->mask)) {
            d->mask = mask;
            return;
        }
        d->matchFunction = matchString;
        break;
    case Byte:
        if (d->number <= 0xff) {
            if (d->numberMask == 0)
                d->numberMask = 0xff;
            d->matchFunction = matchNumber<zuint8>;
        }
        break;
    case Big16:
    case Host16:
    case Little16:
        if (d->number <= 0xffff) {
            if (d->numberMask == 0)
                d->numberMask = 0xffff;
            if ((type == Big16) == littleEndianHost && type != Host16) {
                d->number = swap16(d->number);
                d->numberMask = swap16(d->numberMask);
            }
            d->matchFunction = matchNumber<zuint16>;
        }
        break;
    case Big32:
    case Host32:
    case Little32:
        if (d->numberMask == 0)
            d->numberMask = 0xffffffff;
        if ((type == Big32) == littleEndianHost && type != Host32) {
            d->number = __builtin_bswap32(d->number);
            d->numberMask = __builtin_bswap32(d->numberMask);
        }
        d->matchFunction = matchNumber<zuint32>;
        break;
    case Invalid:
        break;
    }
}

ZMimeMagicRule::ZMimeMagicRule(const ZMimeMagicRule &other)
    : subRules(other.subRules), d(new ZMimeMagicRulePrivate(*other.d))
{
}

ZMimeMagicRule::~ZMimeMagicRule()
{
    delete d;
}

ZMimeMagicRule &ZMimeMagicRule::operator=(const ZMimeMagicRule &other)
{
    if (this != &other) {
        *d = *other.d;
        subRules = other.subRules;
    }
    return *this;
}

bool ZMimeMagicRule::operator==(const ZMimeMagicRule &other) const
{
    return d == other.d || *d == *other.d;
}

ZMimeMagicRule::Type ZMimeMagicRule::type() const
{
    return d->type;
}

ZByteArray ZMimeMagicRule::value() const
{
    return d->value;
}

int ZMimeMagicRule::startPos() const
{
    return d->startPos;
}

int ZMimeMagicRule::endPos() const
{
    return d->endPos;
}

ZByteArray ZMimeMagicRule::mask() const
{
    if (d->type != String || !d->matchFunction)
        return d->mask;
    static const char hex[] = "0123456789abcdef";
    ZByteArray text("0x");
    text.reserve(2 + 2 * d->mask.size());
    for (char c : d->mask) {
        const uchar byte = uchar(c);
        text.append(hex[byte >> 4]);
        text.append(hex[byte & 0xf]);
    }
    return text;
}

bool ZMimeMagicRule::isValid() const
{
    return d->matchFunction != nullptr;
}

bool ZMimeMagicRule::matches(const ZByteArray &data) const
{
    if (!d->matchFunction || !d->matchFunction(d, data.constData(), data.size()))
        return false;
    if (subRules.isEmpty())
        return true;
    for (const ZMimeMagicRule &rule : subRules) {
        if (rule.matches(data))
            return true;
    }
    return false;
}

ZMimeMagicRule::Type ZMimeMagicRule::type(const ZByteArray &name)
{
    for (const TypeName &entry : typeNames) {
        if (entry.type != Invalid && name == entry.name)
            return entry.type;
    }
    return Invalid;
}

ZByteArray ZMimeMagicRule::typeName(Type type)
{
    for (const TypeName &entry : typeNames) {
        if (entry.type == type)
            return ZByteArray(entry.name);
    }
    return ZByteArray(typeNames[0].name);
}

bool ZMimeMagicRule::matchSubstring(const char *data, int dataSize, int rangeStart, int rangeLength,
                                    int valueLength, const char *valueData, const char *mask)
{
    if (valueLength <= 0 || rangeLength <= 0 || dataSize <= 0)
        return false;
    const zint64 first = zMax<zint64>(rangeStart, 0);
    const zint64 last = zMin<zint64>(zint64(rangeStart) + rangeLength - 1, zint64(dataSize) - valueLength);
    for (zint64 pos = first; pos <= last; ++pos) {
        const char *candidate = data + pos;
        if (!mask) {
            if (memcmp(candidate, valueData, size_t(valueLength)) == 0)
                return true;
            continue;
        }
        int i = 0;
        while (i < valueLength && ((candidate[i] ^ valueData[i]) & mask[i]) == 0)
            ++i;
        if (i == valueLength)
            return true;
    }
    return false;
}
