// Case mapping, padding and the whole-string tests and transforms of ZString.

#include "corelib/text/zstring.h"

#include "corelib/text/zstringalgorithms_p.h"
#include "corelib/text/zunicodetables_p.h"

#include <cstring>

namespace {

enum class CaseKind { Lower, Upper, Fold };

inline int caseDifference(const ZUnicodeTables::Properties *p, CaseKind kind)
{
    switch (kind) {
    case CaseKind::Lower: return p->lowerCaseOffset;
    case CaseKind::Upper: return p->upperCaseOffset;
    case CaseKind::Fold: break;
    }
    return p->caseFoldOffset;
}

inline bool caseSpecial(const ZUnicodeTables::Properties *p, CaseKind kind)
{
    switch (kind) {
    case CaseKind::Lower: return p->caseSpecialFlags & ZUnicodeTables::LowerCaseSpecial;
    case CaseKind::Upper: return p->caseSpecialFlags & ZUnicodeTables::UpperCaseSpecial;
    case CaseKind::Fold: break;
    }
    return p->caseSpecialFlags & ZUnicodeTables::CaseFoldSpecial;
}

inline const ushort *units(const ZString &s)
{
    return reinterpret_cast<const ushort *>(s.constData());
}

inline ushort *units(ZString &s)
{
    return reinterpret_cast<ushort *>(s.data());
}

ZString convertCase(const ZString &str, CaseKind kind)
{
    const ushort *p = units(str);
    const int length = str.size();

    // Trailing high surrogates have no partner to map with; they are kept as they are.
    int e = length;
    while (e > 0 && ZChar::isHighSurrogate(p[e - 1]))
        --e;

    // Nothing is copied until the first unit that changes.
    int i = 0;
    for (; i < e; ++i) {
        uint c = p[i];
        if (ZChar::isHighSurrogate(c) && ZChar::isLowSurrogate(p[i + 1])) {
            ++i;
            c = ZChar::surrogateToUcs4(ushort(c), p[i]);
        }
        if (caseDifference(ZUnicodeTables::properties(c), kind) != 0)
            break;
    }
    if (i >= e)
        return str;
    if (ZChar::isLowSurrogate(p[i]) && i > 0 && ZChar::isHighSurrogate(p[i - 1]))
        --i;

    ZString result(length, Zo::Uninitialized);
    ushort *out = units(result);
    std::memcpy(out, p, size_t(i) * sizeof(ushort));
    int o = i;
    while (i < e) {
        uint c = p[i];
        if (ZChar::isHighSurrogate(c) && ZChar::isLowSurrogate(p[i + 1])) {
            out[o++] = p[i];
            ++i;
            c = ZChar::surrogateToUcs4(ushort(c), p[i]);
        }
        const ZUnicodeTables::Properties *props = ZUnicodeTables::properties(c);
        const int difference = caseDifference(props, kind);
        if (!caseSpecial(props, kind)) {
            out[o++] = ushort(p[i] + difference);
        } else {
            const ushort *special = ZUnicodeTables::specialCaseTable + difference;
            const int n = special[0];
            if (kind == CaseKind::Fold) {
                Z_ASSERT(n == 1);
                out[o++] = special[1];
            } else {
                if (n != 1) {
                    result.resize(result.size() + n - 1);
                    out = units(result);
                }
                for (int k = 1; k <= n; ++k)
                    out[o++] = special[k];
            }
        }
        ++i;
    }
    std::memcpy(out + o, p + e, size_t(length - e) * sizeof(ushort));
    return result;
}

} // namespace

ZString ZString::toLower() const
{
    return convertCase(*this, CaseKind::Lower);
}

ZString ZString::toUpper() const
{
    return convertCase(*this, CaseKind::Upper);
}

ZString ZString::toCaseFolded() const
{
    return convertCase(*this, CaseKind::Fold);
}

ZString ZString::leftJustified(int width, ZChar fill, bool truncate) const
{
    const int length = size();
    const int padding = width - length;
    if (padding > 0) {
        ZString result(width, Zo::Uninitialized);
        ushort *out = units(result);
        std::memcpy(out, units(*this), size_t(length) * sizeof(ushort));
        for (int i = length; i < width; ++i)
            out[i] = fill.unicode();
        return result;
    }
    // A negative width keeps the whole text, like taking a negative count from the left.
    if (truncate && width >= 0 && width < length)
        return ZString(constData(), width);
    return *this;
}

ZString ZString::rightJustified(int width, ZChar fill, bool truncate) const
{
    const int length = size();
    const int padding = width - length;
    if (padding > 0) {
        ZString result(width, Zo::Uninitialized);
        ushort *out = units(result);
        for (int i = 0; i < padding; ++i)
            out[i] = fill.unicode();
        std::memcpy(out + padding, units(*this), size_t(length) * sizeof(ushort));
        return result;
    }
    if (truncate && width >= 0 && width < length)
        return ZString(constData(), width);
    return *this;
}

ZString ZString::repeated(int times) const
{
    const int length = size();
    if (length == 0)
        return *this;
    if (times <= 1) {
        if (times == 1)
            return *this;
        return ZString();
    }
    const zint64 total = zint64(length) * times;
    if (total > 0x7fffffff - 1)
        return ZString();

    const int resultLength = int(total);
    ZString result;
    result.reserve(resultLength);
    if (result.capacity() != resultLength)
        return ZString();
    result.resize(resultLength);

    ushort *out = units(result);
    std::memcpy(out, units(*this), size_t(length) * sizeof(ushort));
    int copied = length;
    // Doubling the copied prefix needs only log(times) block copies.
    while (copied <= resultLength / 2) {
        std::memcpy(out + copied, out, size_t(copied) * sizeof(ushort));
        copied *= 2;
    }
    std::memcpy(out + copied, out, size_t(resultLength - copied) * sizeof(ushort));
    return result;
}

bool ZString::isSimpleText() const
{
    const ushort *p = units(*this);
    for (int i = 0; i < size(); ++i) {
        const ushort u = p[i];
        if (u >= 0x590 && (u < 0x1100 || u > 0xfb0f))
            return false;
    }
    return true;
}

bool ZString::isRightToLeft() const
{
    const ushort *p = units(*this);
    const int length = size();
    for (int i = 0; i < length; ++i) {
        uint c = p[i];
        if (ZChar::isHighSurrogate(c) && i + 1 < length && ZChar::isLowSurrogate(p[i + 1])) {
            c = ZChar::surrogateToUcs4(ushort(c), p[i + 1]);
            ++i;
        }
        switch (ZChar::direction(c)) {
        case ZChar::DirL:
            return false;
        case ZChar::DirR:
        case ZChar::DirAL:
            return true;
        default:
            break;
        }
    }
    return false;
}

ZString ZString::toHtmlEscaped() const
{
    const ushort *p = units(*this);
    const int length = size();
    int resultLength = 0;
    for (int i = 0; i < length; ++i) {
        switch (p[i]) {
        case '<': case '>': resultLength += 4; break;
        case '&': resultLength += 5; break;
        case '"': resultLength += 6; break;
        default: ++resultLength; break;
        }
    }
    ZString result(resultLength, Zo::Uninitialized);
    ushort *out = units(result);
    auto put = [&out](const char *entity) {
        while (*entity)
            *out++ = ushort(*entity++);
    };
    for (int i = 0; i < length; ++i) {
        switch (p[i]) {
        case '<': put("&lt;"); break;
        case '>': put("&gt;"); break;
        case '&': put("&amp;"); break;
        case '"': put("&quot;"); break;
        default: *out++ = p[i]; break;
        }
    }
    return result;
}

// No collation service takes part here: the order is that of the units.
int ZString::localeAwareCompare_helper(const ZChar *data1, int length1, const ZChar *data2,
                                       int length2)
{
    return ZoPrivate::compareUnits(data1, length1, data2, length2);
}
