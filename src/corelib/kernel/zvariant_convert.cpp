// Variant conversion: canConvert, in-place convert, the typed accessors and the convert
// slot of the core handler. The slot is one table keyed by target id; each row says which
// sources below id 31 it accepts (bit n for source n) and which function converts. The
// change that builds a type adds its row here.

#include "corelib/kernel/zvariant_p.h"
#include "corelib/kernel/zvariant_iterable.h"

#include "corelib/text/zchar.h"
#include "corelib/text/zregexp.h"
#include "corelib/text/zregularexpression.h"
#include "corelib/tools/zbitarray.h"
#include "corelib/tools/zeasingcurve.h"
#include "corelib/tools/zline.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

#include <array>
#include <cstring>

namespace {

typedef ZVariant::Private Private;
typedef bool (*ConvertFunction)(const Private *d, int t, void *result, bool *ok);

// Whether a floating value rounds to a 64-bit integer at all; NaN and values beyond the
// range have no integer reading (the plain cast would be undefined).
template <typename F>
bool fitsIn64(F x)
{
    return x >= F(-9223372036854775808.0) && x < F(9223372036854775808.0);
}

// Halves away from zero for positive values and toward it for negative ones, done in the
// precision of the argument. 0 for a value without a 64-bit reading.
template <typename F>
zlonglong roundTo64(F x)
{
    if (!fitsIn64(x))
        return 0;
    if (x >= F(0))
        return zlonglong(x + F(0.5));
    const zlonglong k = zlonglong(x - F(1));
    return zlonglong(x - F(k) + F(0.5)) + k;
}

// A JSON value stands for its number, 0 for any other kind.
double jsonNumber(const Private *d)
{
    return ZVariantStorage<ZJsonValue>::value(d)->toDouble(0);
}

// long and ulong are 64 bits here and are read whole.
zlonglong signedReading(const Private *d)
{
    switch (d->type) {
    case ZMetaType::ZJsonValue: {
        // Truncated toward zero; a number beyond 64 bits has no reading.
        const double x = jsonNumber(d);
        return fitsIn64(x) ? zlonglong(x) : 0;
    }
    case ZMetaType::Int: return d->data.i;
    case ZMetaType::Long: return d->data.l;
    case ZMetaType::LongLong: return d->data.ll;
    case ZMetaType::Short: return d->data.s;
    case ZMetaType::Char: return d->data.c;
    case ZMetaType::SChar: return d->data.sc;
    case ZMetaType::Double: return roundTo64(d->data.d);
    case ZMetaType::Float: return roundTo64(d->data.f);
    default: return 0;
    }
}

zulonglong unsignedReading(const Private *d)
{
    switch (d->type) {
    case ZMetaType::UInt: return d->data.u;
    case ZMetaType::ULong: return d->data.ul;
    case ZMetaType::ULongLong: return d->data.ull;
    case ZMetaType::UShort: return d->data.us;
    case ZMetaType::UChar: return d->data.uc;
    default: return 0;
    }
}

enum class NumberKind { None, Signed, Unsigned };

NumberKind numberKind(uint type)
{
    switch (type) {
    case ZMetaType::Int:
    case ZMetaType::LongLong:
    case ZMetaType::Double:
    case ZMetaType::Long:
    case ZMetaType::Short:
    case ZMetaType::Char:
    case ZMetaType::Float:
    case ZMetaType::SChar:
    case ZMetaType::ZJsonValue:
        return NumberKind::Signed;
    case ZMetaType::UInt:
    case ZMetaType::ULongLong:
    case ZMetaType::ULong:
    case ZMetaType::UShort:
    case ZMetaType::UChar:
        return NumberKind::Unsigned;
    default:
        return NumberKind::None;
    }
}

const ZString *heldString(const Private *d)
{
    return static_cast<const ZString *>(ZVariantInternal::valueAddress(d));
}

const ZByteArray *heldBytes(const Private *d)
{
    return static_cast<const ZByteArray *>(ZVariantInternal::valueAddress(d));
}

// An enumeration is read by its size; false for any other type.
bool readEnumeration(const Private *d, bool isSigned, zulonglong *out)
{
    if (!(ZMetaType::typeFlags(int(d->type)) & ZMetaType::EnumerationType))
        return false;
    const void *p = ZVariantInternal::valueAddress(d);
    switch (ZMetaType::sizeOf(int(d->type))) {
    case 1:
        *out = isSigned ? zulonglong(*static_cast<const signed char *>(p))
                        : zulonglong(*static_cast<const uchar *>(p));
        return true;
    case 2:
        *out = isSigned ? zulonglong(*static_cast<const short *>(p))
                        : zulonglong(*static_cast<const ushort *>(p));
        return true;
    case 4:
        *out = isSigned ? zulonglong(*static_cast<const int *>(p))
                        : zulonglong(*static_cast<const uint *>(p));
        return true;
    case 8:
        *out = *static_cast<const zulonglong *>(p);
        return true;
    default:
        return false;
    }
}

// The number a value stands for, in 64 bits; ok false (and 0) when it stands for none.
zulonglong numberOf(const Private *d, bool isSigned, bool *ok)
{
    *ok = true;
    switch (d->type) {
    case ZMetaType::Bool:
        return d->data.b ? 1 : 0;
    case ZMetaType::ZChar:
        return static_cast<const ZChar *>(ZVariantInternal::valueAddress(d))->unicode();
    case ZMetaType::ZString:
        return isSigned ? zulonglong(heldString(d)->toLongLong(ok))
                        : heldString(d)->toULongLong(ok);
    case ZMetaType::ZByteArray:
        return isSigned ? zulonglong(heldBytes(d)->toLongLong(ok))
                        : heldBytes(d)->toULongLong(ok);
    default:
        break;
    }
    if ((d->type == ZMetaType::Double && !fitsIn64(d->data.d))
        || (d->type == ZMetaType::Float && !fitsIn64(d->data.f))) {
        *ok = false;
        return 0;
    }
    switch (numberKind(d->type)) {
    case NumberKind::Signed:
        return zulonglong(signedReading(d));
    case NumberKind::Unsigned:
        return unsignedReading(d);
    case NumberKind::None:
        break;
    }
    zulonglong value = 0;
    if (readEnumeration(d, isSigned, &value))
        return value;
    *ok = false;
    return 0;
}

bool toInteger(const Private *d, int t, void *result, bool *ok)
{
    bool localOk = true;
    bool *okp = ok ? ok : &localOk;
    const bool isSigned = t == ZMetaType::Int || t == ZMetaType::Long || t == ZMetaType::Short
            || t == ZMetaType::Char || t == ZMetaType::SChar || t == ZMetaType::LongLong;
    const zulonglong n = numberOf(d, isSigned, okp);
    switch (t) {
    case ZMetaType::Int: *static_cast<int *>(result) = int(n); break;
    case ZMetaType::Long: *static_cast<long *>(result) = long(n); break;
    case ZMetaType::Short: *static_cast<short *>(result) = short(n); break;
    case ZMetaType::Char: *static_cast<char *>(result) = char(n); break;
    case ZMetaType::SChar: *static_cast<signed char *>(result) = static_cast<signed char>(n); break;
    case ZMetaType::LongLong: *static_cast<zlonglong *>(result) = zlonglong(n); break;
    case ZMetaType::UInt: *static_cast<uint *>(result) = uint(n); break;
    case ZMetaType::ULong: *static_cast<ulong *>(result) = ulong(n); break;
    case ZMetaType::UShort: *static_cast<ushort *>(result) = ushort(n); break;
    case ZMetaType::UChar: *static_cast<uchar *>(result) = uchar(n); break;
    case ZMetaType::ULongLong: *static_cast<zulonglong *>(result) = n; break;
    default: return false;
    }
    return *okp;
}

// Empty, "0" and "false" in any case are false; every other text is true.
template <typename Text>
bool textToBool(const Text &text)
{
    const Text lower = text.toLower();
    return !(lower.isEmpty() || lower == Text("0") || lower == Text("false"));
}

bool toBool(const Private *d, int, void *result, bool *)
{
    bool *b = static_cast<bool *>(result);
    switch (d->type) {
    case ZMetaType::ZString: *b = textToBool(*heldString(d)); return true;
    case ZMetaType::ZByteArray: *b = textToBool(*heldBytes(d)); return true;
    case ZMetaType::ZChar:
        *b = !static_cast<const ZChar *>(ZVariantInternal::valueAddress(d))->isNull();
        return true;
    case ZMetaType::ZJsonValue:
        *b = ZVariantStorage<ZJsonValue>::value(d)->toBool(false);
        return true;
    default:
        break;
    }
    switch (numberKind(d->type)) {
    case NumberKind::Signed: *b = signedReading(d) != 0; return true;
    case NumberKind::Unsigned: *b = unsignedReading(d) != 0; return true;
    case NumberKind::None: break;
    }
    *b = false;
    return false;
}

// Shared by double and float: F is the target's type.
template <typename F>
bool toFloating(const Private *d, int, void *result, bool *ok)
{
    F *f = static_cast<F *>(result);
    switch (d->type) {
    case ZMetaType::ZString:
        *f = sizeof(F) == sizeof(float) ? F(heldString(d)->toFloat(ok)) : F(heldString(d)->toDouble(ok));
        return true;
    case ZMetaType::ZByteArray:
        *f = sizeof(F) == sizeof(float) ? F(heldBytes(d)->toFloat(ok)) : F(heldBytes(d)->toDouble(ok));
        return true;
    case ZMetaType::Bool: *f = d->data.b ? F(1) : F(0); return true;
    case ZMetaType::Float: *f = F(d->data.f); return true;
    case ZMetaType::Double: *f = F(d->data.d); return true;
    case ZMetaType::ZJsonValue: *f = F(jsonNumber(d)); return true;
    default:
        break;
    }
    switch (numberKind(d->type)) {
    case NumberKind::Signed: *f = F(signedReading(d)); return true;
    case NumberKind::Unsigned: *f = F(unsignedReading(d)); return true;
    case NumberKind::None: break;
    }
    *f = F(0);
    return false;
}

bool toChar(const Private *d, int, void *result, bool *)
{
    if (d->type == ZMetaType::Bool || d->type == ZMetaType::Double || d->type == ZMetaType::ZJsonValue)
        return false;
    switch (numberKind(d->type)) {
    case NumberKind::Signed: *static_cast<ZChar *>(result) = ZChar(ushort(signedReading(d))); return true;
    case NumberKind::Unsigned: *static_cast<ZChar *>(result) = ZChar(ushort(unsignedReading(d))); return true;
    case NumberKind::None: break;
    }
    return false;
}

// A number as text; the byte array gets the same text in its own encoding.
template <typename Text>
bool numberToText(const Private *d, Text *text)
{
    switch (d->type) {
    case ZMetaType::Bool: *text = Text(d->data.b ? "true" : "false"); return true;
    case ZMetaType::Double: *text = Text::number(d->data.d, 'g', 15); return true;
    case ZMetaType::Float: *text = Text::number(double(d->data.f), 'g', 6); return true;
    case ZMetaType::Int:
    case ZMetaType::LongLong:
    case ZMetaType::Long:
    case ZMetaType::Short:
        *text = Text::number(signedReading(d));
        return true;
    case ZMetaType::UInt:
    case ZMetaType::ULongLong:
    case ZMetaType::ULong:
    case ZMetaType::UShort:
        *text = Text::number(unsignedReading(d));
        return true;
    default:
        return false;
    }
}

bool toString(const Private *d, int, void *result, bool *)
{
    ZString *s = static_cast<ZString *>(result);
    if (numberToText(d, s))
        return true;
    switch (d->type) {
    case ZMetaType::ZChar:
        *s = ZString(*static_cast<const ZChar *>(ZVariantInternal::valueAddress(d)));
        return true;
    case ZMetaType::Char:
    case ZMetaType::UChar:
    case ZMetaType::SChar:
        *s = ZString(ZChar(ZLatin1Char(d->data.c)));
        return true;
    case ZMetaType::ZStringList: {
        const ZStringList *list =
                static_cast<const ZStringList *>(ZVariantInternal::valueAddress(d));
        if (list->size() == 1)
            *s = list->at(0);
        return true;
    }
    case ZMetaType::ZByteArray:
        *s = ZString::fromUtf8(*heldBytes(d));
        return true;
    case ZMetaType::ZUrl:
        *s = ZVariantStorage<ZUrl>::value(d)->toString();
        return true;
    case ZMetaType::ZJsonValue:
        *s = ZVariantStorage<ZJsonValue>::value(d)->toString(ZString());
        return true;
    case ZMetaType::ZUuid:
        *s = ZVariantStorage<ZUuid>::value(d)->toString();
        return true;
    case ZMetaType::ZDate:
        *s = ZVariantStorage<ZDate>::value(d)->toString(Zo::ISODate);
        return true;
    case ZMetaType::ZTime:
        *s = ZVariantStorage<ZTime>::value(d)->toString(Zo::ISODate);
        return true;
    case ZMetaType::ZDateTime:
        *s = ZVariantStorage<ZDateTime>::value(d)->toString(Zo::ISODate);
        return true;
    default:
        return false;
    }
}

bool toByteArray(const Private *d, int, void *result, bool *)
{
    ZByteArray *bytes = static_cast<ZByteArray *>(result);
    if (numberToText(d, bytes))
        return true;
    switch (d->type) {
    case ZMetaType::ZString: *bytes = heldString(d)->toUtf8(); return true;
    case ZMetaType::Char:
    case ZMetaType::UChar:
    case ZMetaType::SChar:
        *bytes = ZByteArray(1, d->data.c);
        return true;
    default:
        return false;
    }
}

bool toStringList(const Private *d, int, void *result, bool *)
{
    ZStringList *list = static_cast<ZStringList *>(result);
    if (d->type == ZMetaType::ZVariantList) {
        const ZVariantList *src =
                static_cast<const ZVariantList *>(ZVariantInternal::valueAddress(d));
        list->clear();
        list->reserve(src->size());
        for (int i = 0; i < src->size(); ++i)
            list->append(src->at(i).toString());
        return true;
    }
    if (d->type == ZMetaType::ZString) {
        *list = ZStringList(*heldString(d));
        return true;
    }
    return false;
}

// Text becomes a URL as the tolerant parser reads it.
bool toUrl(const Private *d, int, void *result, bool *)
{
    if (d->type != ZMetaType::ZString)
        return false;
    static_cast<ZUrl *>(result)->setUrl(*heldString(d), ZUrl::LenientMode);
    return true;
}

// Dates and times read text in the ISO form; the result's validity is the verdict.
bool toDate(const Private *d, int, void *result, bool *)
{
    ZDate *date = static_cast<ZDate *>(result);
    if (d->type == ZMetaType::ZDateTime)
        *date = ZVariantStorage<ZDateTime>::value(d)->date();
    else if (d->type == ZMetaType::ZString)
        *date = ZDate::fromString(*heldString(d), Zo::ISODate);
    else
        return false;
    return date->isValid();
}

bool toTime(const Private *d, int, void *result, bool *)
{
    ZTime *time = static_cast<ZTime *>(result);
    if (d->type == ZMetaType::ZDateTime)
        *time = ZVariantStorage<ZDateTime>::value(d)->time();
    else if (d->type == ZMetaType::ZString)
        *time = ZTime::fromString(*heldString(d), Zo::ISODate);
    else
        return false;
    return time->isValid();
}

bool toDateTime(const Private *d, int, void *result, bool *)
{
    ZDateTime *dateTime = static_cast<ZDateTime *>(result);
    if (d->type == ZMetaType::ZDate)
        *dateTime = ZDateTime(*ZVariantStorage<ZDate>::value(d));
    else if (d->type == ZMetaType::ZString)
        *dateTime = ZDateTime::fromString(*heldString(d), Zo::ISODate);
    else
        return false;
    return dateTime->isValid();
}

// Unparsable text gives the null identifier, and the conversion still succeeds.
bool toUuid(const Private *d, int, void *result, bool *)
{
    if (d->type != ZMetaType::ZString)
        return false;
    *static_cast<ZUuid *>(result) = ZUuid(*heldString(d));
    return true;
}

bool hasRegisteredName(const Private *d, const char *name)
{
    const char *typeName = ZMetaType::typeName(int(d->type));
    return typeName && std::strcmp(typeName, name) == 0;
}

bool toList(const Private *d, int, void *result, bool *)
{
    ZVariantList *list = static_cast<ZVariantList *>(result);
    if (d->type == ZMetaType::ZStringList) {
        const ZStringList *src =
                static_cast<const ZStringList *>(ZVariantInternal::valueAddress(d));
        list->clear();
        list->reserve(src->size());
        for (int i = 0; i < src->size(); ++i)
            list->append(ZVariant(src->at(i)));
        return true;
    }
    if (hasRegisteredName(d, "ZList<ZVariant>")) {
        *list = *static_cast<const ZVariantList *>(ZVariantInternal::valueAddress(d));
        return true;
    }
    return false;
}

bool toMap(const Private *d, int, void *result, bool *)
{
    if (!hasRegisteredName(d, "ZMap<ZString, ZVariant>"))
        return false;
    *static_cast<ZVariantMap *>(result) =
            *static_cast<const ZVariantMap *>(ZVariantInternal::valueAddress(d));
    return true;
}

bool toHash(const Private *d, int, void *result, bool *)
{
    if (!hasRegisteredName(d, "ZHash<ZString, ZVariant>"))
        return false;
    *static_cast<ZVariantHash *>(result) =
            *static_cast<const ZVariantHash *>(ZVariantInternal::valueAddress(d));
    return true;
}

// Each geometry type converts from its integer or floating partner: exactly one way,
// by the type's own rounding the other.
ZRect geometryPartner(const ZRectF &r) { return r.toRect(); }
ZRectF geometryPartner(const ZRect &r) { return ZRectF(r); }
ZSize geometryPartner(const ZSizeF &s) { return s.toSize(); }
ZSizeF geometryPartner(const ZSize &s) { return ZSizeF(s); }
ZLine geometryPartner(const ZLineF &l) { return l.toLine(); }
ZLineF geometryPartner(const ZLine &l) { return ZLineF(l); }
ZPoint geometryPartner(const ZPointF &p) { return p.toPoint(); }
ZPointF geometryPartner(const ZPoint &p) { return ZPointF(p); }

template <typename From>
bool toGeometry(const Private *d, int, void *result, bool *)
{
    if (d->type != uint(zTypeIdOf<From>()))
        return false;
    typedef decltype(geometryPartner(std::declval<const From &>())) To;
    *static_cast<To *>(result) = geometryPartner(*ZVariantStorage<From>::value(d));
    return true;
}

struct ConversionRow
{
    int target;
    uint sourcesBelow31; // bit n: source id n converts (canConvert, ids below 31)
    ConvertFunction convert;
};

constexpr ConversionRow conversionTable[] = {
    {ZMetaType::Bool, 0x14fc, toBool},
    {ZMetaType::Int, 0x14fa, toInteger},
    {ZMetaType::UInt, 0x14f6, toInteger},
    {ZMetaType::LongLong, 0x14ee, toInteger},
    {ZMetaType::ULongLong, 0x14de, toInteger},
    {ZMetaType::Double, 0x143e, toFloating<double>},
    {ZMetaType::ZChar, 0x3c, toChar},
    {ZMetaType::ZVariantMap, 0, toMap},
    {ZMetaType::ZVariantList, 0x800, toList},
    {ZMetaType::ZString, 0x4003d8fe, toString},
    {ZMetaType::ZStringList, 0x600, toStringList},
    {ZMetaType::ZByteArray, 0x47e, toByteArray},
    {ZMetaType::ZDate, 0x10400, toDate},
    {ZMetaType::ZTime, 0x10400, toTime},
    {ZMetaType::ZDateTime, 0x4400, toDateTime},
    {ZMetaType::ZUrl, 0x400, toUrl},
    {ZMetaType::ZUuid, 0x400, toUuid},
    {ZMetaType::ZVariantHash, 0, toHash},
    {ZMetaType::Long, 0, toInteger},
    {ZMetaType::Short, 0, toInteger},
    {ZMetaType::Char, 0, toInteger},
    {ZMetaType::ULong, 0, toInteger},
    {ZMetaType::UShort, 0, toInteger},
    {ZMetaType::UChar, 0, toInteger},
    {ZMetaType::Float, 0, toFloating<float>},
    {ZMetaType::SChar, 0, toInteger},
    {ZMetaType::ZRect, 0x100000, toGeometry<ZRectF>},
    {ZMetaType::ZRectF, 0x80000, toGeometry<ZRect>},
    {ZMetaType::ZSize, 0x400000, toGeometry<ZSizeF>},
    {ZMetaType::ZSizeF, 0x200000, toGeometry<ZSize>},
    {ZMetaType::ZLine, 0x1000000, toGeometry<ZLineF>},
    {ZMetaType::ZLineF, 0x800000, toGeometry<ZLine>},
    {ZMetaType::ZPoint, 0x4000000, toGeometry<ZPointF>},
    {ZMetaType::ZPointF, 0x2000000, toGeometry<ZPoint>},
};

constexpr int conversionIndexSize = ZMetaType::LastCoreType + 1;

constexpr std::array<signed char, conversionIndexSize> buildConversionIndex()
{
    std::array<signed char, conversionIndexSize> index{};
    for (int i = 0; i < conversionIndexSize; ++i)
        index[i] = -1;
    for (int i = 0; i < int(sizeof(conversionTable) / sizeof(conversionTable[0])); ++i)
        index[conversionTable[i].target] = static_cast<signed char>(i);
    return index;
}

constexpr std::array<signed char, conversionIndexSize> conversionIndex = buildConversionIndex();

const ConversionRow *conversionRow(int target)
{
    if (target < 0 || target >= conversionIndexSize || conversionIndex[target] < 0)
        return nullptr;
    return &conversionTable[conversionIndex[target]];
}

bool isEnumeration(int type)
{
    return (ZMetaType::typeFlags(type) & ZMetaType::EnumerationType) != 0;
}

// Object pointers convert when both types point at objects. Only the null pointer is
// decided here: walking an object's class chain needs the meta-object reader.
bool canConvertObjectPointer(const Private *d, int target)
{
    if (!(ZMetaType::typeFlags(int(d->type)) & ZMetaType::PlainPointerToZObject)
        || !(ZMetaType::typeFlags(target) & ZMetaType::PlainPointerToZObject))
        return false;
    return d->data.o == nullptr;
}

// Sources beyond the matrix, per target (ids 31 and up on either side).
bool canConvertBeyondMatrix(const Private *d, int current, int target)
{
    const auto oneOf = [current](std::initializer_list<int> ids) {
        for (int id : ids) {
            if (current == id)
                return true;
        }
        return false;
    };
    switch (target) {
    case ZMetaType::Int:
        if (current == ZMetaType::ZKeySequence)
            return true;
        [[fallthrough]];
    case ZMetaType::UInt:
    case ZMetaType::LongLong:
    case ZMetaType::ULongLong:
        return oneOf({ZMetaType::Long, ZMetaType::Short, ZMetaType::Char, ZMetaType::ULong,
                      ZMetaType::UShort, ZMetaType::UChar, ZMetaType::SChar})
                || isEnumeration(current);
    case ZMetaType::ZString:
        return oneOf({ZMetaType::ZKeySequence, ZMetaType::ZFont, ZMetaType::ZColor});
    case ZMetaType::ZByteArray:
        return current == ZMetaType::ZColor;
    case ZMetaType::Long:
    case ZMetaType::Short:
    case ZMetaType::ULong:
    case ZMetaType::UShort:
    case ZMetaType::UChar:
        return oneOf({ZMetaType::Bool, ZMetaType::Int, ZMetaType::UInt, ZMetaType::LongLong,
                      ZMetaType::ULongLong, ZMetaType::Double, ZMetaType::ZChar,
                      ZMetaType::ZString, ZMetaType::ZByteArray})
                || isEnumeration(current);
    case ZMetaType::ZObjectStar:
        return canConvertObjectPointer(d, target);
    case ZMetaType::ZFont:
        return current == ZMetaType::ZString;
    case ZMetaType::ZPixmap:
        return oneOf({ZMetaType::ZImage, ZMetaType::ZBitmap, ZMetaType::ZBrush});
    case ZMetaType::ZBrush:
        return oneOf({ZMetaType::ZColor, ZMetaType::ZPixmap});
    case ZMetaType::ZColor:
        return oneOf({ZMetaType::ZString, ZMetaType::ZByteArray, ZMetaType::ZBrush});
    case ZMetaType::ZImage:
        return oneOf({ZMetaType::ZPixmap, ZMetaType::ZBitmap});
    case ZMetaType::ZBitmap:
        return oneOf({ZMetaType::ZPixmap, ZMetaType::ZImage});
    case ZMetaType::ZKeySequence:
        return oneOf({ZMetaType::ZString, ZMetaType::Int});
    default:
        return false;
    }
}

// The value of a typed accessor: the held value, a registered converter's result, or what
// the convert slot of the held type's handler makes of a default value.
template <typename T>
T valueOf(const Private &d, int t)
{
    if (d.type == uint(t))
        return *static_cast<const T *>(ZVariantInternal::valueAddress(&d));
    T ret;
    if ((d.type >= ZVariant::UserType || t >= ZVariant::UserType)
        && ZMetaType::convert(ZVariantInternal::valueAddress(&d), int(d.type), &ret, t))
        return ret;
    ZVariantInternal::handlerFor(d.type)->convert(&d, t, &ret, nullptr);
    return ret;
}

template <typename T>
T numberOf(const Private &d, int t, bool *ok)
{
    if (ok)
        *ok = true;
    if (d.type == uint(t))
        return *static_cast<const T *>(ZVariantInternal::valueAddress(&d));
    T ret = 0;
    if ((d.type >= ZVariant::UserType || t >= ZVariant::UserType)
        && ZMetaType::convert(ZVariantInternal::valueAddress(&d), int(d.type), &ret, t))
        return ret;
    if (!ZVariantInternal::handlerFor(d.type)->convert(&d, t, &ret, ok) && ok)
        *ok = false;
    return ret;
}

} // namespace

bool ZVariantInternal::coreConvert(const Private *d, int t, void *result, bool *ok)
{
    Z_ASSERT(d->type != uint(t));
    Z_ASSERT(result);
    if (d->type >= ZVariant::UserType || t >= ZVariant::UserType) {
        const bool converted = ZMetaType::convert(valueAddress(d), int(d->type), result, t);
        if (ok)
            *ok = converted;
        if (converted)
            return true;
    }
    const ConversionRow *row = conversionRow(t);
    return row && row->convert(d, t, result, ok);
}

bool ZVariantInternal::customConvert(const Private *d, int t, void *result, bool *ok)
{
    if (d->type >= ZVariant::UserType || t >= ZVariant::UserType) {
        if (ZMetaType::convert(valueAddress(d), int(d->type), result, t)) {
            if (ok)
                *ok = true;
            return true;
        }
    }
    return coreConvert(d, t, result, ok);
}

bool ZVariant::canConvert(int targetTypeId) const
{
    int current = int(d.type);
    if (targetTypeId == List
        && (current == List || current == StringList
            || ZMetaType::hasRegisteredConverterFunction(
                    current, zTypeIdOf<ZoMetaTypePrivate::ZSequentialIterableImpl>())))
        return true;
    if ((targetTypeId == Map || targetTypeId == Hash)
        && (current == Map || current == Hash
            || ZMetaType::hasRegisteredConverterFunction(
                    current, zTypeIdOf<ZoMetaTypePrivate::ZAssociativeIterableImpl>())))
        return true;
    if (targetTypeId == zTypeIdOf<ZVariantPair>()
        && ZMetaType::hasRegisteredConverterFunction(
                current, zTypeIdOf<ZoMetaTypePrivate::ZPairVariantInterfaceImpl>()))
        return true;
    if ((current >= UserType || targetTypeId >= UserType)
        && ZMetaType::hasRegisteredConverterFunction(current, targetTypeId))
        return true;

    if (current == ZMetaType::Float)
        current = ZMetaType::Double;
    else if (current == ZMetaType::SChar || current == ZMetaType::Char)
        current = ZMetaType::UInt;
    if (targetTypeId == ZMetaType::SChar || targetTypeId == ZMetaType::Char)
        targetTypeId = ZMetaType::UInt;
    else if (targetTypeId == ZMetaType::Float)
        targetTypeId = ZMetaType::Double;

    if (current == targetTypeId)
        return true;
    if (targetTypeId < 0)
        return false;
    if (targetTypeId >= UserType) {
        if (!isEnumeration(targetTypeId))
            return canConvertObjectPointer(&d, targetTypeId);
        targetTypeId = Int;
    }
    if (current == ZMetaType::ZJsonValue)
        return (targetTypeId >= Bool && targetTypeId <= Double) || targetTypeId == String
               || (targetTypeId >= ZMetaType::Long && targetTypeId <= ZMetaType::Float)
               || targetTypeId == ZMetaType::SChar;
    if (current < 31 && targetTypeId < 31) {
        if (targetTypeId == String && current == StringList)
            return static_cast<const ZStringList *>(constData())->size() == 1;
        const ConversionRow *row = conversionRow(targetTypeId);
        return row && (row->sourcesBelow31 & (1u << current));
    }
    return canConvertBeyondMatrix(&d, current, targetTypeId);
}

bool ZVariant::convert(int targetTypeId)
{
    if (d.type == uint(targetTypeId))
        return true;
    ZVariant oldValue = *this;
    clear();
    if (!oldValue.canConvert(targetTypeId))
        return false;
    create(targetTypeId, nullptr);
    if (oldValue.isNull())
        return false;
    if ((ZMetaType::typeFlags(oldValue.userType()) & ZMetaType::PlainPointerToZObject)
        && (ZMetaType::typeFlags(targetTypeId) & ZMetaType::PlainPointerToZObject)) {
        create(targetTypeId, &oldValue.d.data.o);
        return true;
    }
    bool isOk = true;
    const int converterType = zMax(oldValue.userType(), targetTypeId);
    if (!ZVariantInternal::handlerFor(uint(converterType))
                 ->convert(&oldValue.d, targetTypeId, data(), &isOk))
        isOk = false;
    d.is_null = !isOk;
    return isOk;
}

bool ZVariant::convert(int targetTypeId, void *ptr) const
{
    return ZVariantInternal::handlerFor(uint(targetTypeId))->convert(&d, targetTypeId, ptr, nullptr);
}

int ZVariant::toInt(bool *ok) const { return numberOf<int>(d, Int, ok); }
uint ZVariant::toUInt(bool *ok) const { return numberOf<uint>(d, UInt, ok); }
zlonglong ZVariant::toLongLong(bool *ok) const { return numberOf<zlonglong>(d, LongLong, ok); }
zulonglong ZVariant::toULongLong(bool *ok) const { return numberOf<zulonglong>(d, ULongLong, ok); }
double ZVariant::toDouble(bool *ok) const { return numberOf<double>(d, Double, ok); }
float ZVariant::toFloat(bool *ok) const { return numberOf<float>(d, ZMetaType::Float, ok); }

bool ZVariant::toBool() const
{
    if (d.type == Bool)
        return d.data.b;
    bool res = false;
    ZVariantInternal::handlerFor(d.type)->convert(&d, Bool, &res, nullptr);
    return res;
}

ZString ZVariant::toString() const { return valueOf<ZString>(d, String); }
ZStringList ZVariant::toStringList() const { return valueOf<ZStringList>(d, StringList); }
ZByteArray ZVariant::toByteArray() const { return valueOf<ZByteArray>(d, ByteArray); }
ZBitArray ZVariant::toBitArray() const { return valueOf<ZBitArray>(d, BitArray); }
ZChar ZVariant::toChar() const { return valueOf<ZChar>(d, Char); }
ZDate ZVariant::toDate() const { return valueOf<ZDate>(d, Date); }
ZTime ZVariant::toTime() const { return valueOf<ZTime>(d, Time); }
ZDateTime ZVariant::toDateTime() const { return valueOf<ZDateTime>(d, DateTime); }
ZEasingCurve ZVariant::toEasingCurve() const { return valueOf<ZEasingCurve>(d, EasingCurve); }
ZLocale ZVariant::toLocale() const { return valueOf<ZLocale>(d, Locale); }
ZRegExp ZVariant::toRegExp() const { return valueOf<ZRegExp>(d, RegExp); }
ZRegularExpression ZVariant::toRegularExpression() const
{
    return valueOf<ZRegularExpression>(d, RegularExpression);
}
ZUrl ZVariant::toUrl() const { return valueOf<ZUrl>(d, Url); }
ZUuid ZVariant::toUuid() const { return valueOf<ZUuid>(d, Uuid); }
ZModelIndex ZVariant::toModelIndex() const { return valueOf<ZModelIndex>(d, ModelIndex); }
ZPoint ZVariant::toPoint() const { return valueOf<ZPoint>(d, Point); }
ZPointF ZVariant::toPointF() const { return valueOf<ZPointF>(d, PointF); }
ZRect ZVariant::toRect() const { return valueOf<ZRect>(d, Rect); }
ZRectF ZVariant::toRectF() const { return valueOf<ZRectF>(d, RectF); }
ZLine ZVariant::toLine() const { return valueOf<ZLine>(d, Line); }
ZLineF ZVariant::toLineF() const { return valueOf<ZLineF>(d, LineF); }
ZSize ZVariant::toSize() const { return valueOf<ZSize>(d, Size); }
ZSizeF ZVariant::toSizeF() const { return valueOf<ZSizeF>(d, SizeF); }
ZVariantList ZVariant::toList() const { return valueOf<ZVariantList>(d, List); }
ZVariantMap ZVariant::toMap() const { return valueOf<ZVariantMap>(d, Map); }
ZVariantHash ZVariant::toHash() const { return valueOf<ZVariantHash>(d, Hash); }
ZJsonValue ZVariant::toJsonValue() const { return valueOf<ZJsonValue>(d, ZMetaType::ZJsonValue); }
ZJsonObject ZVariant::toJsonObject() const { return valueOf<ZJsonObject>(d, ZMetaType::ZJsonObject); }
ZJsonArray ZVariant::toJsonArray() const { return valueOf<ZJsonArray>(d, ZMetaType::ZJsonArray); }
ZJsonDocument ZVariant::toJsonDocument() const
{
    return valueOf<ZJsonDocument>(d, ZMetaType::ZJsonDocument);
}
