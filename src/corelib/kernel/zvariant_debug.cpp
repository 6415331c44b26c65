// Debug text of variants: a frame with the type name around the value, which the core
// handler writes per type and the custom-type handler through the registry.

#include "corelib/io/zdebug.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/kernel/zvariant_p.h"
#include "corelib/text/zregexp.h"
#include "corelib/text/zregularexpression.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zbitarray.h"
#include "corelib/tools/zeasingcurve.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zline.h"
#include "corelib/tools/zmap.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

#include <type_traits>
#include <utility>

namespace {

template <typename T, typename = void>
struct HasDebugOperator : std::false_type {};
template <typename T>
struct HasDebugOperator<T, decltype(void(std::declval<ZDebug>() << std::declval<const T &>()))>
    : std::true_type {};

template <typename Container>
void writeAssociative(ZDebug dbg, const char *name, const Container &c)
{
    const bool oldSetting = dbg.autoInsertSpaces();
    dbg.nospace() << name;
    for (auto it = c.constBegin(); it != c.constEnd(); ++it) {
        dbg << '(' << it.key() << ", ";
        ZDebug(dbg) << it.value();
        // Copies share the spacing flag, which the value's writer switched back on.
        dbg.nospace() << ')';
    }
    dbg << ')';
    dbg.setAutoInsertSpaces(oldSetting);
    dbg.maybeSpace();
}

class ZVariantDebugVisitor
{
public:
    ZVariantDebugVisitor(const ZDebug &dbg, const ZVariant::Private *d) : m_dbg(dbg), m_d(d) {}

    template <typename T>
    void delegate(const T *)
    {
        ZDebug dbg(m_dbg);
        dbg.nospace();
        write(dbg, *ZVariantStorage<T>::value(m_d));
    }
    void delegate(const void *)
    {
        Z_ASSERT_X(false, "ZVariantDebugVisitor", "no variant holds the id of void");
    }
    void delegate(ZMetaTypeSwitcher::UnknownType)
    {
        ZDebug dbg(m_dbg);
        dbg.nospace() << "ZVariant::Invalid";
    }
    void delegate(ZMetaTypeSwitcher::CustomTypeTag)
    {
        Z_ASSERT_X(false, "ZVariantDebugVisitor", "custom types have a handler of their own");
    }
    void delegate(ZMetaTypeSwitcher::GuiTypeTag)
    {
        Z_ASSERT_X(false, "ZVariantDebugVisitor", "GUI types have a handler of their own");
    }

private:
    template <typename T>
    static void write(ZDebug &dbg, const T &value)
    {
        if constexpr (HasDebugOperator<T>::value)
            dbg << value;
    }
    static void write(ZDebug &dbg, uchar value) { dbg << int(value); }
    static void write(ZDebug &dbg, signed char value) { dbg << int(value); }
    static void write(ZDebug &dbg, void *value) { dbg << static_cast<const void *>(value); }
    static void write(ZDebug &dbg, ZObject *value) { dbg << static_cast<const ZObject *>(value); }
    static void write(ZDebug &dbg, const ZVariantMap &map) { writeAssociative(dbg, "ZMap(", map); }
    static void write(ZDebug &dbg, const ZVariantHash &hash) { writeAssociative(dbg, "ZHash(", hash); }
    static void write(ZDebug &dbg, const ZVariantList &list)
    {
        const bool oldSetting = dbg.autoInsertSpaces();
        dbg.nospace() << '(';
        for (int i = 0; i < list.size(); ++i) {
            if (i)
                dbg << ", ";
            ZDebug(dbg) << list.at(i);
            dbg.nospace();
        }
        dbg << ')';
        dbg.setAutoInsertSpaces(oldSetting);
        dbg.maybeSpace();
    }

    ZDebug m_dbg;
    const ZVariant::Private *m_d;
};

} // namespace

void ZVariantInternal::coreDebugStream(ZDebug dbg, const ZVariant &v)
{
    ZVariantDebugVisitor visitor(dbg, &v.data_ptr());
    zVariantSwitch(int(v.data_ptr().type), visitor);
}

void ZVariantInternal::customDebugStream(ZDebug dbg, const ZVariant &v)
{
    const int typeId = v.userType();
    if (ZMetaType::typeFlags(typeId) & ZMetaType::PlainPointerToZObject) {
        dbg.nospace() << *static_cast<ZObject *const *>(valueAddress(&v.data_ptr()));
    }
}

ZDebug operator<<(ZDebug dbg, const ZVariant &v)
{
    dbg.nospace() << "ZVariant(";
    const int typeId = v.userType();
    if (typeId == ZMetaType::UnknownType) {
        dbg << "Invalid";
    } else {
        dbg << ZMetaType::typeName(typeId) << ", ";
        bool written = false;
        if (typeId >= ZMetaType::User) {
            written = ZMetaType::debugStream(dbg, ZVariantInternal::valueAddress(&v.data_ptr()), typeId);
            if (!written && v.canConvert(ZMetaType::ZString)) {
                dbg << v.toString();
                written = true;
            }
        }
        if (!written) {
            const ZVariant::Handler *handler = ZVariantInternal::handlerFor(uint(typeId));
            if (handler->debugStream)
                handler->debugStream(dbg, v);
        }
    }
    dbg.nospace() << ')';
    return dbg.space();
}

ZDebug operator<<(ZDebug dbg, const ZVariant::Type p)
{
    dbg.nospace() << "ZVariant::"
                  << (int(p) != int(ZMetaType::UnknownType) ? ZMetaType::typeName(p) : "Invalid");
    return dbg.space();
}
