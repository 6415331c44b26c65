// Per-id operations and the ZMetaType value object. Every operation first picks the
// provider of the id:
//   1. core ids 1..48 except 43: the core record of the id (constant data, no lock);
//   2. 43 (Void): fixed answers, which differ from the void record's own;
//   3. GUI ids 64..86 and the widgets id 121: the helper table the library installed,
//      read afresh on every call; no table means no operations;
//   4. ids from 1024: the custom-type record, read under the custom-type read lock. The
//      lock is released before the type's function runs, so that function may register
//      types itself;
//   5. anything else: no type.

#include "corelib/kernel/zmetatype_p.h"
#include "corelib/kernel/zobject.h"

#include "corelib/thread/zreadwritelock.h"
#include "corelib/tools/zvector.h"

const ZMetaTypeInterface *zMetaTypeGuiHelper = nullptr;
const ZMetaTypeInterface *zMetaTypeWidgetsHelper = nullptr;

namespace {

enum class Provider { None, Core, Void, Helper, Custom };

inline Provider providerOf(int type)
{
    if (type >= ZMetaType::FirstCoreType && type <= ZMetaType::LastCoreType)
        return type == ZMetaType::Void ? Provider::Void : Provider::Core;
    if ((type >= ZMetaType::FirstGuiType && type <= ZMetaType::LastGuiType)
        || type == ZMetaType::FirstWidgetsType)
        return Provider::Helper;
    if (type >= ZMetaType::User)
        return Provider::Custom;
    return Provider::None;
}

// Record of a core or helper-table id; null when the library's table is not installed.
inline const ZMetaTypeInterface *fixedRecord(int type)
{
    if (type >= ZMetaType::FirstGuiType && type <= ZMetaType::LastGuiType) {
        const ZMetaTypeInterface *table = zMetaTypeGuiHelper;
        return table ? table + (type - ZMetaType::FirstGuiType) : nullptr;
    }
    if (type == ZMetaType::FirstWidgetsType) {
        const ZMetaTypeInterface *table = zMetaTypeWidgetsHelper;
        return table ? table + (type - ZMetaType::FirstWidgetsType) : nullptr;
    }
    return zMetaTypeCoreInterface(type);
}

// Copies one field of a custom record out under the read lock; false when the id is not
// in the table (or the table is gone).
template <typename Field>
bool customField(int type, Field ZMetaTypeInterface::*field, Field *out)
{
    ZMetaTypeInterface record{};
    if (!ZMetaTypeInternal::customInterface(type, &record))
        return false;
    *out = record.*field;
    return true;
}

// A custom id handed out by registration always carries its functions; reaching one
// without is a programming error.
template <typename Function>
Function customFunction(int type, Function ZMetaTypeInterface::*field, const char *signature)
{
    Function f = nullptr;
    if (!customField(type, field, &f))
        return nullptr;
    Z_ASSERT_X(f, signature, "The type was not properly registered");
    return f;
}

// Field of the id's record for the value queries; 0 or null when there is none.
template <typename Field>
Field recordField(int type, Field ZMetaTypeInterface::*field)
{
    switch (providerOf(type)) {
    case Provider::Core:
    case Provider::Helper:
        if (const ZMetaTypeInterface *r = fixedRecord(type))
            return r->*field;
        break;
    case Provider::Custom: {
        Field value{};
        if (customField(type, field, &value))
            return value;
        break;
    }
    case Provider::Void:
    case Provider::None:
        break;
    }
    return Field{};
}

} // namespace

bool zMetaTypeInterfaceForId(int type, ZMetaTypeInterface *info)
{
    switch (providerOf(type)) {
    case Provider::Core:
    case Provider::Void:
    case Provider::Helper:
        if (const ZMetaTypeInterface *r = fixedRecord(type))
            *info = *r;
        break;
    case Provider::Custom: {
        ZVector<ZCustomTypeRecord> *table = ZMetaTypeInternal::customTypes();
        ZReadWriteLock *lock = ZMetaTypeInternal::customTypesLock();
        if (!table || !lock)
            break;
        ZReadLocker locker(lock);
        const int pos = type - ZMetaType::User;
        if (pos < table->size())
            *info = static_cast<const ZMetaTypeInterface &>(table->at(pos));
        break;
    }
    case Provider::None:
        break;
    }
    return info->creator != nullptr;
}

void *ZMetaType::create(int type, const void *copy)
{
    switch (providerOf(type)) {
    case Provider::Core:
    case Provider::Helper: {
        const ZMetaTypeInterface *r = fixedRecord(type);
        return r && r->creator ? r->creator(copy) : nullptr;
    }
    case Provider::Custom:
        if (Creator f = customFunction(type, &ZMetaTypeInterface::creator,
                                       "void *ZMetaType::create(int type, const void *copy)"))
            return f(copy);
        return nullptr;
    case Provider::Void:
    case Provider::None:
        break;
    }
    return nullptr;
}

void ZMetaType::destroy(int type, void *data)
{
    switch (providerOf(type)) {
    case Provider::Core:
    case Provider::Helper:
        if (const ZMetaTypeInterface *r = fixedRecord(type)) {
            if (r->deleter)
                r->deleter(data);
        }
        break;
    case Provider::Custom:
        if (Deleter f = customFunction(type, &ZMetaTypeInterface::deleter,
                                       "void ZMetaType::destroy(int type, void *data)"))
            f(data);
        break;
    case Provider::Void:
    case Provider::None:
        break;
    }
}

void *ZMetaType::construct(int type, void *where, const void *copy)
{
    if (!where)
        return nullptr;
    switch (providerOf(type)) {
    case Provider::Core:
    case Provider::Helper: {
        const ZMetaTypeInterface *r = fixedRecord(type);
        return r && r->constructor ? r->constructor(where, copy) : nullptr;
    }
    case Provider::Custom: {
        if (Constructor f = customFunction(
                type, &ZMetaTypeInterface::constructor,
                "void *ZMetaType::construct(int type, void *where, const void *copy)"))
            return f(where, copy);
        return nullptr;
    }
    case Provider::Void:
    case Provider::None:
        break;
    }
    return where;
}

void ZMetaType::destruct(int type, void *where)
{
    if (!where)
        return;
    switch (providerOf(type)) {
    case Provider::Core:
    case Provider::Helper:
        if (const ZMetaTypeInterface *r = fixedRecord(type)) {
            if (r->destructor)
                r->destructor(where);
        }
        break;
    case Provider::Custom:
        if (Destructor f = customFunction(type, &ZMetaTypeInterface::destructor,
                                          "void ZMetaType::destruct(int type, void *where)"))
            f(where);
        break;
    case Provider::Void:
    case Provider::None:
        break;
    }
}

int ZMetaType::sizeOf(int type)
{
    return recordField(type, &ZMetaTypeInterface::size);
}

ZMetaType::TypeFlags ZMetaType::typeFlags(int type)
{
    return recordField(type, &ZMetaTypeInterface::flags);
}

const ZMetaObject *ZMetaType::metaObjectForType(int type)
{
    // The helper tables are not read for meta-objects: GUI and widgets types have none.
    if (providerOf(type) == Provider::Helper)
        return nullptr;
    // The core table is constant data built before any class record; the object pointer
    // is the one core type with a record.
    if (type == ZMetaType::ZObjectStar)
        return &ZObject::staticMetaObject;
    return recordField(type, &ZMetaTypeInterface::metaObject);
}

ZMetaType ZMetaType::typeInfo(int type)
{
    ZMetaTypeInterface info = {};
    if (!zMetaTypeInterfaceForId(type, &info))
        return ZMetaType(UnknownType);
    return ZMetaType(0, nullptr, info.creator, info.deleter, info.saveOp, info.loadOp,
                     info.constructor, info.destructor, uint(info.size), uint(int(info.flags)),
                     type, info.metaObject);
}

ZMetaType::ZMetaType(int type)
    : m_creator(nullptr), m_deleter(nullptr), m_saveOp(nullptr), m_loadOp(nullptr),
      m_constructor(nullptr), m_destructor(nullptr), m_size(0), m_typeFlags(0),
      m_extensionFlags(0), m_typeId(type), m_metaObject(nullptr)
{
    if (type != UnknownType)
        *this = typeInfo(type);
    if (m_typeId == UnknownType)
        m_extensionFlags = ~0u;
    else if (m_typeId == Void)
        m_extensionFlags = CreateEx | DestroyEx | ConstructEx | DestructEx;
}

ZMetaType::ZMetaType(uint extensionFlags, const ZMetaTypeInterface *info, Creator creator,
                     Deleter deleter, SaveOperator saveOp, LoadOperator loadOp,
                     Constructor constructor, Destructor destructor, uint size,
                     uint theTypeFlags, int typeId, const ZMetaObject *metaObject)
    : m_creator(creator), m_deleter(deleter), m_saveOp(saveOp), m_loadOp(loadOp),
      m_constructor(constructor), m_destructor(destructor), m_size(size),
      m_typeFlags(theTypeFlags), m_extensionFlags(extensionFlags), m_typeId(typeId),
      m_metaObject(metaObject)
{
    if ((m_extensionFlags & CtorEx) || m_typeId == Void)
        ctor(info);
}

ZMetaType::ZMetaType(const ZMetaType &other) = default;
ZMetaType &ZMetaType::operator=(const ZMetaType &other) = default;

ZMetaType::~ZMetaType()
{
    if (m_extensionFlags & DtorEx)
        dtor();
}

void ZMetaType::ctor(const ZMetaTypeInterface *)
{
    m_extensionFlags = CreateEx | DestroyEx | ConstructEx | DestructEx;
}

void ZMetaType::dtor() {}

void *ZMetaType::createExtended(const void *) const { return nullptr; }
void ZMetaType::destroyExtended(void *) const {}
void *ZMetaType::constructExtended(void *, const void *) const { return nullptr; }
void ZMetaType::destructExtended(void *) const {}
uint ZMetaType::sizeExtended() const { return 0; }
ZMetaType::TypeFlags ZMetaType::flagsExtended() const { return TypeFlags(); }
const ZMetaObject *ZMetaType::metaObjectExtended() const { return nullptr; }

void *ZMetaType::create(const void *copy) const
{
    return isExtended(CreateEx) ? createExtended(copy) : m_creator(copy);
}

void ZMetaType::destroy(void *data) const
{
    if (isExtended(DestroyEx))
        destroyExtended(data);
    else
        m_deleter(data);
}

void *ZMetaType::construct(void *where, const void *copy) const
{
    return isExtended(ConstructEx) ? constructExtended(where, copy) : m_constructor(where, copy);
}

void ZMetaType::destruct(void *data) const
{
    if (isExtended(DestructEx))
        destructExtended(data);
    else if (data)
        m_destructor(data);
}

int ZMetaType::sizeOf() const
{
    return int(isExtended(SizeEx) ? sizeExtended() : m_size);
}

ZMetaType::TypeFlags ZMetaType::flags() const
{
    return isExtended(FlagsEx) ? flagsExtended() : TypeFlags(ZFlag(int(m_typeFlags)));
}

const ZMetaObject *ZMetaType::metaObject() const
{
    return isExtended(MetaObjectEx) ? metaObjectExtended() : m_metaObject;
}
