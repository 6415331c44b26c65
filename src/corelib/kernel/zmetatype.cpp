// The name side of the registry: the built-in name table, the custom-type table and
// registration of types and typedefs.
//
// 1. Built-in names are constant data and are looked up without a lock.
// 2. The custom-type table only grows; id = 1024 + position. A typedef takes a position
//    too, and that position's id is never handed out.
// 3. Look-up and append happen under one write lock, so concurrent registrations of one
//    new name get one id. The size and flag checks against an earlier registration run
//    after the lock is released.
// 4. After the table is destroyed at exit, look-ups find nothing and registrations fail.

#include "corelib/kernel/zmetatype_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/global/zlogging.h"
#include "corelib/thread/zreadwritelock.h"
#include "corelib/tools/zvector.h"

#include <atomic>
#include <cstring>

namespace {

struct BuiltinName
{
    const char *name;
    int length;
    int id;
};

#define Z_METATYPE_NAME_ENTRY(Enumerator, Id, Name, CppType, Flags, Kind) \
    {Name, int(sizeof(Name)) - 1, Id},
#define Z_METATYPE_ALIAS_ENTRY(Name, Id) {Name, int(sizeof(Name)) - 1, Id},
constexpr BuiltinName builtinNames[] = {
    Z_FOR_EACH_BUILTIN_METATYPE(Z_METATYPE_NAME_ENTRY)
    Z_FOR_EACH_METATYPE_ALIAS(Z_METATYPE_ALIAS_ENTRY)
    {nullptr, 0, 0}
};
#undef Z_METATYPE_NAME_ENTRY
#undef Z_METATYPE_ALIAS_ENTRY
constexpr int builtinNameCount = int(sizeof(builtinNames) / sizeof(builtinNames[0])) - 1;
static_assert(builtinNameCount == 90, "the built-in name table has 90 entries");

// Canonical name per built-in id, filled at compile time: the first table entry of the id.
struct CanonicalNames
{
    const char *names[ZMetaType::HighestInternalId + 1] = {};
    constexpr CanonicalNames()
    {
        for (int i = builtinNameCount - 1; i >= 0; --i)
            names[builtinNames[i].id] = builtinNames[i].name;
        names[0] = nullptr;
    }
};
constexpr CanonicalNames canonicalNames;

typedef ZVector<ZCustomTypeRecord> CustomTypeTable;
Z_GLOBAL_STATIC(CustomTypeTable, customTypeTable)
Z_GLOBAL_STATIC(ZReadWriteLock, customTypeLock)

std::atomic<ZMetaTypeNameNormalizer> nameNormalizer{nullptr};

ZByteArray normalizedName(const char *name)
{
    ZMetaTypeNameNormalizer normalize = nameNormalizer.load(std::memory_order_acquire);
    return normalize ? normalize(name) : ZByteArray(name);
}

// Caller holds the custom-type lock.
int customTypeId(const CustomTypeTable *table, const char *name, int length)
{
    if (!table)
        return 0;
    const int count = table->size();
    const ZCustomTypeRecord *records = table->constData();
    for (int i = 0; i < count; ++i) {
        const ZByteArray &n = records[i].typeName;
        if (n.size() == length && std::memcmp(n.constData(), name, size_t(length)) == 0)
            return records[i].alias >= 0 ? records[i].alias : ZMetaType::User + i;
    }
    return 0;
}

const char *nameOrEmpty(const char *name) { return name ? name : ""; }

void *voidCreate(const void *) { return nullptr; }
void voidDelete(void *) {}
void *voidConstruct(void *, const void *) { return nullptr; }
void voidDestruct(void *) {}

ZCustomTypeRecord freshRecord(const ZByteArray &name)
{
    ZCustomTypeRecord r;
    r.creator = voidCreate;
    r.deleter = voidDelete;
    r.saveOp = nullptr;
    r.loadOp = nullptr;
    r.constructor = voidConstruct;
    r.destructor = voidDestruct;
    r.size = 0;
    r.flags = ZMetaType::ByteMovable;
    r.metaObject = nullptr;
    r.typeName = name;
    r.alias = -1;
    return r;
}

} // namespace

namespace ZMetaTypeInternal {
ZVector<ZCustomTypeRecord> *customTypes() { return customTypeTable(); }
ZReadWriteLock *customTypesLock() { return customTypeLock(); }

bool customInterface(int type, ZMetaTypeInterface *out)
{
    ZVector<ZCustomTypeRecord> *table = customTypeTable();
    ZReadWriteLock *lock = customTypeLock();
    if (!table || !lock)
        return false;
    ZReadLocker locker(lock);
    const int pos = type - ZMetaType::User;
    if (pos < 0 || pos >= table->size())
        return false;
    *out = table->at(pos);
    return true;
}
} // namespace ZMetaTypeInternal

int zMetaTypeBuiltinId(const char *name, int length)
{
    for (const BuiltinName *e = builtinNames; e->name; ++e) {
        if (e->length == length && std::memcmp(e->name, name, size_t(length)) == 0)
            return e->id;
    }
    return 0;
}

int zMetaTypeBuiltinNameCount()
{
    return builtinNameCount;
}

const char *zMetaTypeBuiltinNameAt(int index, int *id)
{
    if (uint(index) >= uint(builtinNameCount)) {
        *id = 0;
        return nullptr;
    }
    *id = builtinNames[index].id;
    return builtinNames[index].name;
}

void zSetMetaTypeNameNormalizer(ZMetaTypeNameNormalizer normalizer)
{
    nameNormalizer.store(normalizer, std::memory_order_release);
}

ZByteArray zMetaTypeNormalizedTypeName(const char *typeName)
{
    return normalizedName(typeName);
}

namespace {

// The id of a built-in or registered name; with retryNormalized a miss is looked up again
// in the spelling the installed normaliser gives, under the same read lock.
int typeIdOfName(const char *name, bool retryNormalized)
{
    const int length = name ? int(std::strlen(name)) : 0;
    if (!length)
        return 0;
    if (int id = zMetaTypeBuiltinId(name, length))
        return id;
    ZReadWriteLock *lock = customTypeLock();
    if (!lock)
        return 0;
    ZReadLocker locker(lock);
    const CustomTypeTable *table = customTypeTable();
    if (int id = customTypeId(table, name, length))
        return id;
    if (!retryNormalized || !nameNormalizer.load(std::memory_order_acquire))
        return 0;
    // The normaliser takes no registry lock, so calling it under the read lock is safe.
    const ::ZByteArray normalized = normalizedName(name);
    if (int id = zMetaTypeBuiltinId(normalized.constData(), normalized.size()))
        return id;
    return customTypeId(table, normalized.constData(), normalized.size());
}

} // namespace

int zMetaTypeIdOfNormalizedName(const char *name)
{
    return typeIdOfName(name, false);
}

int ZMetaType::type(const char *name)
{
    return typeIdOfName(name, true);
}

const char *ZMetaType::typeName(int type)
{
    if (uint(type) <= uint(HighestInternalId))
        return canonicalNames.names[type];
    if (uint(type) < uint(User))
        return nullptr;
    ZReadWriteLock *lock = customTypeLock();
    if (!lock)
        return nullptr;
    ZReadLocker locker(lock);
    const CustomTypeTable *table = customTypeTable();
    const uint pos = uint(type) - uint(User);
    if (!table || pos >= uint(table->size()))
        return nullptr;
    const ::ZByteArray &name = table->at(int(pos)).typeName;
    return name.isEmpty() ? nullptr : name.constData();
}

bool ZMetaType::isRegistered(int type)
{
    if ((type >= FirstCoreType && type <= LastCoreType)
        || (type >= FirstGuiType && type <= LastGuiType) || type == FirstWidgetsType)
        return true;
    if (type < User)
        return false;
    ZReadWriteLock *lock = customTypeLock();
    if (!lock)
        return false;
    ZReadLocker locker(lock);
    const CustomTypeTable *table = customTypeTable();
    const int pos = type - User;
    return table && pos < table->size() && !table->at(pos).typeName.isEmpty();
}

int ZMetaType::registerType(const char *typeName, Deleter deleter, Creator creator)
{
    return registerType(typeName, deleter, creator, voidDestruct, voidConstruct, 0,
                        TypeFlags(), nullptr);
}

int ZMetaType::registerType(const char *typeName, Deleter deleter, Creator creator,
                            Destructor destructor, Constructor constructor, int size,
                            TypeFlags flags, const ::ZMetaObject *metaObject)
{
    return registerNormalizedType(normalizedName(typeName), deleter, creator, destructor,
                                  constructor, size, flags, metaObject);
}

int ZMetaType::registerNormalizedType(const ::ZByteArray &name, Deleter deleter,
                                      Creator creator, Destructor destructor,
                                      Constructor constructor, int size, TypeFlags flags,
                                      const ::ZMetaObject *metaObject)
{
    CustomTypeTable *table = customTypeTable();
    ZReadWriteLock *lock = customTypeLock();
    if (!table || !lock || name.isEmpty() || !deleter || !creator || !destructor
        || !constructor)
        return -1;

    int id = zMetaTypeBuiltinId(name.constData(), name.size());
    int previousSize = 0;
    int previousFlags = 0;
    if (id) {
        previousSize = sizeOf(id);
        previousFlags = int(typeFlags(id));
    } else {
        ZWriteLocker locker(lock);
        id = customTypeId(table, name.constData(), name.size());
        if (!id) {
            ZCustomTypeRecord r = freshRecord(name);
            r.creator = creator;
            r.deleter = deleter;
            r.constructor = constructor;
            r.destructor = destructor;
            r.size = size;
            r.flags = flags;
            r.metaObject = metaObject;
            const int newId = User + table->size();
            table->append(r);
            return newId;
        }
        // A typedef may name any int, so the id found need not be inside the table.
        if (id >= User && id - User < table->size()) {
            const ZCustomTypeRecord &r = table->at(id - User);
            previousSize = r.size;
            previousFlags = int(r.flags);
        } else {
            locker.unlock();
            previousSize = sizeOf(id);
            previousFlags = int(typeFlags(id));
        }
    }

    if (previousSize != size) {
        zFatal("ZMetaType::registerType: Binary compatibility break -- Size mismatch for "
               "type '%s' [%i]. Previously registered size %i, now registering size %i.",
               name.constData(), id, previousSize, size);
    }
    const int newFlags = int(flags) | DeclaredMetaType;
    previousFlags |= DeclaredMetaType;
    if (previousFlags != newFlags) {
        const char *hint = ((previousFlags ^ newFlags) & 0x7)
            ? "\nIt seems that the type was registered at least twice in a different "
              "translation units, but Z_DECLARE_TYPEINFO is not visible from all the "
              "translations unit or different flags were used.Remember that "
              "Z_DECLARE_TYPEINFO should be declared before ZMetaType registration, "
              "preferably it should be placed just after the type declaration and before "
              "Z_DECLARE_METATYPE"
            : "";
        zFatal("ZMetaType::registerType: Binary compatibility break. \n"
               "Type flags for type '%s' [%i] don't match. Previously registered "
               "TypeFlags(0x%x), now registering TypeFlags(0x%x). This is an ODR break, "
               "which means that your application depends on a C++ undefined behavior.\n"
               "Hint: %s",
               name.constData(), id, uint(previousFlags), uint(newFlags), hint);
    }
    return id;
}

int ZMetaType::registerTypedef(const char *typeName, int aliasId)
{
    return registerNormalizedTypedef(normalizedName(typeName), aliasId);
}

int ZMetaType::registerNormalizedTypedef(const ::ZByteArray &name, int aliasId)
{
    CustomTypeTable *table = customTypeTable();
    ZReadWriteLock *lock = customTypeLock();
    if (!table || !lock || name.isEmpty())
        return -1;

    int id = zMetaTypeBuiltinId(name.constData(), name.size());
    if (!id) {
        ZWriteLocker locker(lock);
        id = customTypeId(table, name.constData(), name.size());
        if (!id) {
            ZCustomTypeRecord r = freshRecord(name);
            r.creator = nullptr;
            r.deleter = nullptr;
            r.alias = aliasId;
            table->append(r);
            return aliasId;
        }
    }
    if (id != aliasId) {
        zWarning("ZMetaType::registerTypedef: -- Type name '%s' previously registered as "
                 "typedef of '%s' [%i], now registering as typedef of '%s' [%i].",
                 name.constData(), nameOrEmpty(typeName(id)), id, nameOrEmpty(typeName(aliasId)),
                 aliasId);
    }
    return id;
}
