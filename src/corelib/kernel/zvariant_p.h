#ifndef ZVARIANT_P_H
#define ZVARIANT_P_H

// Shared between the variant's files: the handler look-up, the value location of the
// built-in types and the switch that routes an id to a visitor's per-type entry point.

#include "corelib/kernel/zvariant.h"
// Built rows of the type table must be complete wherever the switch below is expanded.
#include "corelib/io/zurl.h"
#include "corelib/itemmodels/zabstractitemmodel.h"
#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/plugin/zuuid.h"
#include "corelib/text/zlocale.h"
#include "corelib/time/zdatetime.h"

#include <new>

namespace ZVariantInternal {

// Which handler serves an id: three range tests and an array index.
const ZVariant::Handler *handlerFor(uint type);

// The convert slot of the core handler; the custom-type handler falls back to it.
bool coreConvert(const ZVariant::Private *d, int t, void *result, bool *ok);
// The compare slot of the core handler.
bool coreCompare(const ZVariant::Private *a, const ZVariant::Private *b);
// The convert and compare slots of the custom-type handler.
bool customConvert(const ZVariant::Private *d, int t, void *result, bool *ok);
bool customCompare(const ZVariant::Private *a, const ZVariant::Private *b);

// The debugStream slots of the core and the custom-type handler.
void coreDebugStream(ZDebug dbg, const ZVariant &v);
void customDebugStream(ZDebug dbg, const ZVariant &v);

inline const void *valueAddress(const ZVariant::Private *d)
{
    return d->is_shared ? d->data.shared->ptr : static_cast<const void *>(&d->data);
}

} // namespace ZVariantInternal

namespace ZMetaTypeSwitcher {
struct UnknownType {};
struct CustomTypeTag {};
// An id of the GUI or widgets library, whose values the core cannot build.
struct GuiTypeTag {};
} // namespace ZMetaTypeSwitcher

// A built-in type lives in the record when it fits its 8 bytes and may move by a byte
// copy; the same rule the custom-type handler applies to registered types.
template <typename T>
struct ZVariantStorage
{
    static constexpr bool isInline = sizeof(T) <= sizeof(ZVariant::Private::Data)
            && (int(ZMetaTypeId2<T>::Flags) & ZMetaType::ByteMovable) != 0;

    // A core shared block: header first, the value in the same allocation.
    struct Block
    {
        ZVariant::SharedBlock head;
        alignas(T) unsigned char storage[sizeof(T)];
    };

    static const T *value(const ZVariant::Private *d)
    {
        if constexpr (isInline)
            return reinterpret_cast<const T *>(&d->data);
        return static_cast<const T *>(d->data.shared->ptr);
    }
    static T *value(ZVariant::Private *d)
    {
        if constexpr (isInline)
            return reinterpret_cast<T *>(&d->data);
        return static_cast<T *>(d->data.shared->ptr);
    }
};

// Calls v.delegate with a null pointer of the id's class, or one of the tags. Rows of the
// type table whose class is not built yet count as unknown ids.
#define Z_VARIANT_SWITCH_CASE_Built(Id, CppType) \
    case Id: \
        return v.delegate(static_cast<CppType *>(nullptr));
#define Z_VARIANT_SWITCH_CASE_Open(Id, CppType)
#define Z_VARIANT_SWITCH_CASE_Void(Id, CppType) \
    case Id: \
        return v.delegate(static_cast<void *>(nullptr));
#define Z_VARIANT_SWITCH_CASE_Gui(Id, CppType) \
    case Id: \
        return v.delegate(ZMetaTypeSwitcher::GuiTypeTag());
#define Z_VARIANT_SWITCH_CASE_Widgets(Id, CppType) Z_VARIANT_SWITCH_CASE_Gui(Id, CppType)
#define Z_VARIANT_SWITCH_CASE(Enumerator, Id, Name, CppType, Flags, Kind) \
    Z_VARIANT_SWITCH_CASE_##Kind(Id, CppType)

template <typename Visitor>
inline auto zVariantSwitch(int type, Visitor &v)
        -> decltype(v.delegate(ZMetaTypeSwitcher::UnknownType()))
{
    switch (type) {
        Z_FOR_EACH_BUILTIN_METATYPE(Z_VARIANT_SWITCH_CASE)
    default:
        break;
    }
    if (type >= ZMetaType::User)
        return v.delegate(ZMetaTypeSwitcher::CustomTypeTag());
    return v.delegate(ZMetaTypeSwitcher::UnknownType());
}

#undef Z_VARIANT_SWITCH_CASE
#undef Z_VARIANT_SWITCH_CASE_Built
#undef Z_VARIANT_SWITCH_CASE_Open
#undef Z_VARIANT_SWITCH_CASE_Void
#undef Z_VARIANT_SWITCH_CASE_Gui
#undef Z_VARIANT_SWITCH_CASE_Widgets

#endif // ZVARIANT_P_H
