// Operations of the core built-in types: one set of four functions per type, reached by
// id through one switch. Scalars and plain value classes differ from classes with a
// destructor only in what the compiler generates for the same four expressions.

#include "corelib/kernel/zmetatype_p.h"
#include "corelib/kernel/zvariant.h"

#include "corelib/io/zurl.h"
#include "corelib/itemmodels/zabstractitemmodel.h"
#include "corelib/json/zjsonarray.h"
#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"
#include "corelib/plugin/zuuid.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zchar.h"
#include "corelib/text/zlocale.h"
#include "corelib/text/zregexp.h"
#include "corelib/text/zregularexpression.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "corelib/time/zdatetime.h"
#include "corelib/tools/zbitarray.h"
#include "corelib/tools/zeasingcurve.h"
#include "corelib/tools/zline.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

#include <new>

class ZObject;

namespace {

template <typename T>
struct CoreTypeFunctions
{
    // Without a copy a new value is value-initialised: scalars become zero.
    static void *create(const void *copy)
    {
        return copy ? new T(*static_cast<const T *>(copy)) : new T();
    }
    static void destroy(void *data) { delete static_cast<T *>(data); }
    // Without a copy a scalar keeps the bytes the storage held; classes are
    // default-constructed.
    static void *construct(void *where, const void *copy)
    {
        if (!where)
            return nullptr;
        return copy ? new (where) T(*static_cast<const T *>(copy)) : new (where) T;
    }
    static void destruct(void *data) { static_cast<T *>(data)->~T(); }
};

void *voidCreate(const void *) { return nullptr; }
void voidDelete(void *) {}
void *voidConstruct(void *, const void *) { return nullptr; }
void voidDestruct(void *) {}

} // namespace

#define Z_METATYPE_CORE_CASE_Built(Id, CppType, Flags) \
    case Id: { \
        typedef CoreTypeFunctions<CppType> Fn; \
        static constexpr ZMetaTypeInterface record = { \
            Fn::create, Fn::destroy, nullptr, nullptr, Fn::construct, Fn::destruct, \
            int(sizeof(CppType)), ZMetaType::TypeFlags(ZFlag(Flags)), nullptr}; \
        return &record; \
    }
#define Z_METATYPE_CORE_CASE_Open(Id, CppType, Flags) \
    case Id: { \
        static constexpr ZMetaTypeInterface record = { \
            nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, \
            0, ZMetaType::TypeFlags(ZFlag(Flags)), nullptr}; \
        return &record; \
    }
// The void record says ByteMovable although ZMetaType::typeFlags(Void) is 0.
#define Z_METATYPE_CORE_CASE_Void(Id, CppType, Flags) \
    case Id: { \
        static constexpr ZMetaTypeInterface record = { \
            voidCreate, voidDelete, nullptr, nullptr, voidConstruct, voidDestruct, \
            0, ZMetaType::TypeFlags(ZMetaType::ByteMovable), nullptr}; \
        return &record; \
    }
#define Z_METATYPE_CORE_CASE_Gui(Id, CppType, Flags)
#define Z_METATYPE_CORE_CASE_Widgets(Id, CppType, Flags)
#define Z_METATYPE_CORE_CASE(Enumerator, Id, Name, CppType, Flags, Kind) \
    Z_METATYPE_CORE_CASE_##Kind(Id, CppType, Flags)

const ZMetaTypeInterface *zMetaTypeCoreInterface(int type)
{
    switch (type) {
        Z_FOR_EACH_BUILTIN_METATYPE(Z_METATYPE_CORE_CASE)
    default:
        return nullptr;
    }
}

#undef Z_METATYPE_CORE_CASE
#undef Z_METATYPE_CORE_CASE_Built
#undef Z_METATYPE_CORE_CASE_Open
#undef Z_METATYPE_CORE_CASE_Void
#undef Z_METATYPE_CORE_CASE_Gui
#undef Z_METATYPE_CORE_CASE_Widgets
