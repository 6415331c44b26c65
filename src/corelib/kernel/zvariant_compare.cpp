// Variant equality and ordering. Values of different types meet in the left operand's
// type; numbers of different types compare by value, custom types through the
// comparator registry and otherwise by their bytes.

#include "corelib/kernel/zvariant_p.h"

#include "corelib/global/zlogging.h"

#include <cstring>

namespace {

bool isNumericType(uint type)
{
    return (type >= ZMetaType::Bool && type <= ZMetaType::Double)
            || (type >= ZMetaType::Long && type <= ZMetaType::Float);
}

bool isFloatingType(uint type)
{
    return type == ZMetaType::Double || type == ZMetaType::Float;
}

// Replaces v by its conversion to type when that succeeds.
bool convertInPlace(const ZVariant &v, int type, ZVariant *out)
{
    ZVariant copy = v;
    if (!copy.canConvert(type) || !copy.convert(type))
        return false;
    *out = std::move(copy);
    return true;
}

int sign(int n)
{
    return n < 0 ? -1 : (n > 0 ? 1 : 0);
}

} // namespace

bool ZVariant::cmp(const ZVariant &other) const
{
    ZVariant converted;
    const ZVariant *right = &other;
    if (d.type != other.d.type) {
        if (isNumericType(d.type) && isNumericType(other.d.type)) {
            if (!isFloatingType(d.type) && !isFloatingType(other.d.type))
                return toLongLong() == other.toLongLong();
            return zFuzzyCompare(toReal(), other.toReal());
        }
        if (!convertInPlace(other, int(d.type), &converted))
            return false;
        right = &converted;
    }
    if (d.type >= UserType) {
        int result = 0;
        if (ZMetaType::compare(constData(), right->constData(), int(d.type), &result))
            return result == 0;
    }
    return ZVariantInternal::handlerFor(d.type)->compare(&d, &right->d);
}

int ZVariant::compare(const ZVariant &other) const
{
    if (cmp(other))
        return 0;
    ZVariant leftConverted;
    ZVariant rightConverted;
    const ZVariant *left = this;
    const ZVariant *right = &other;
    if (left->d.type != right->d.type) {
        if (convertInPlace(*right, int(left->d.type), &rightConverted))
            right = &rightConverted;
        if (left->d.type != right->d.type
            && convertInPlace(*left, int(right->d.type), &leftConverted))
            left = &leftConverted;
        // Types that meet in neither direction are ordered by their text, as it compares.
        if (left->d.type != right->d.type)
            return left->toString().compare(right->toString(), Zo::CaseInsensitive);
    }
    if (left->d.type >= UserType) {
        int result = 0;
        if (ZMetaType::compare(left->constData(), right->constData(), int(left->d.type),
                               &result))
            return result;
    }
    if (!isNumericType(left->d.type))
        return sign(left->toString().compare(right->toString(), Zo::CaseInsensitive));
    if (!isFloatingType(left->d.type))
        return left->toLongLong() < right->toLongLong() ? -1 : 1;
    return left->toReal() < right->toReal() ? -1 : 1;
}

bool ZVariantInternal::customCompare(const ZVariant::Private *a, const ZVariant::Private *b)
{
    const char *const typeName = ZMetaType::typeName(int(a->type));
    if (!typeName && !ZMetaType::isRegistered(int(a->type)))
        zFatal("ZVariant::compare: type %d unknown to ZVariant.", int(a->type));

    const void *aValue = valueAddress(a);
    const void *bValue = valueAddress(b);
    const size_t nameLength = typeName ? std::strlen(typeName) : 0;
    if (nameLength > 0 && typeName[nameLength - 1] == '*')
        return *static_cast<void *const *>(aValue) == *static_cast<void *const *>(bValue);
    if (a->is_null && b->is_null)
        return true;
    return !std::memcmp(aValue, bValue, size_t(ZMetaType::sizeOf(int(a->type))));
}
