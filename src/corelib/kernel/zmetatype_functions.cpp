// Registries of the optional per-type functions: converters (keyed by the ordered pair of
// ids), comparators and debug-stream operators (keyed by id). Each has its own lock, held
// only for the hash access; the registered function always runs after the lock is
// released, so a converter may convert through other converters.

#include "corelib/kernel/zmetatype_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/global/zlogging.h"
#include "corelib/thread/zreadwritelock.h"
#include "corelib/tools/zhash.h"

#include <utility>

namespace {

template <typename Function, typename Key>
class FunctionRegistry
{
public:
    ~FunctionRegistry()
    {
        ZWriteLocker locker(&lock);
        map.clear();
    }

    // False, leaving the first entry in force, when the key has one already.
    bool insertIfNotContains(const Key &key, const Function *f)
    {
        ZWriteLocker locker(&lock);
        const Function *&slot = map[key];
        if (slot)
            return false;
        slot = f;
        return true;
    }

    bool contains(const Key &key) const
    {
        ZReadLocker locker(&lock);
        return map.contains(key);
    }

    const Function *function(const Key &key) const
    {
        ZReadLocker locker(&lock);
        return map.value(key, nullptr);
    }

    void remove(const Key &key)
    {
        ZWriteLocker locker(&lock);
        map.remove(key);
    }

private:
    mutable ZReadWriteLock lock;
    ZHash<Key, const Function *> map;
};

typedef std::pair<int, int> ConverterKey;
typedef FunctionRegistry<ZoPrivate::AbstractConverterFunction, ConverterKey> ConverterRegistry;
typedef FunctionRegistry<ZoPrivate::AbstractComparatorFunction, int> ComparatorRegistry;
typedef FunctionRegistry<ZoPrivate::AbstractDebugStreamFunction, int> DebugStreamRegistry;

Z_GLOBAL_STATIC(ConverterRegistry, customTypesConversionRegistry)
Z_GLOBAL_STATIC(ComparatorRegistry, customTypesComparatorRegistry)
Z_GLOBAL_STATIC(DebugStreamRegistry, customTypesDebugStreamRegistry)

const char *nameOrEmpty(const char *name) { return name ? name : ""; }

} // namespace

const ZoPrivate::AbstractConverterFunction *zMetaTypeConverter(int from, int to)
{
    ConverterRegistry *r = customTypesConversionRegistry();
    return r ? r->function(ConverterKey(from, to)) : nullptr;
}

const ZoPrivate::AbstractComparatorFunction *zMetaTypeComparator(int type)
{
    ComparatorRegistry *r = customTypesComparatorRegistry();
    return r ? r->function(type) : nullptr;
}

bool ZMetaType::registerConverterFunction(const ZoPrivate::AbstractConverterFunction *f,
                                          int from, int to)
{
    ConverterRegistry *r = customTypesConversionRegistry();
    if (!r)
        return false;
    if (!r->insertIfNotContains(ConverterKey(from, to), f)) {
        zWarning("Type conversion already registered from type %s to type %s",
                 nameOrEmpty(typeName(from)), nameOrEmpty(typeName(to)));
        return false;
    }
    return true;
}

void ZMetaType::unregisterConverterFunction(int from, int to)
{
    // Converter objects unregister from their destructors, which may run after the
    // registry is gone at exit.
    if (customTypesConversionRegistry.isDestroyed())
        return;
    if (ConverterRegistry *r = customTypesConversionRegistry())
        r->remove(ConverterKey(from, to));
}

bool ZMetaType::hasRegisteredConverterFunction(int fromTypeId, int toTypeId)
{
    ConverterRegistry *r = customTypesConversionRegistry();
    return r && r->contains(ConverterKey(fromTypeId, toTypeId));
}

bool ZMetaType::convert(const void *from, int fromTypeId, void *to, int toTypeId)
{
    const ZoPrivate::AbstractConverterFunction *f = zMetaTypeConverter(fromTypeId, toTypeId);
    return f && f->convert(f, from, to);
}

bool ZMetaType::registerComparatorFunction(const ZoPrivate::AbstractComparatorFunction *f,
                                           int type)
{
    ComparatorRegistry *r = customTypesComparatorRegistry();
    if (!r)
        return false;
    if (!r->insertIfNotContains(type, f)) {
        zWarning("Comparators already registered for type %s", nameOrEmpty(typeName(type)));
        return false;
    }
    return true;
}

bool ZMetaType::hasRegisteredComparators(int typeId)
{
    ComparatorRegistry *r = customTypesComparatorRegistry();
    return r && r->contains(typeId);
}

bool ZMetaType::compare(const void *lhs, const void *rhs, int typeId, int *result)
{
    const ZoPrivate::AbstractComparatorFunction *f = zMetaTypeComparator(typeId);
    if (!f)
        return false;
    if (f->equals(f, lhs, rhs))
        *result = 0;
    else
        *result = f->lessThan(f, lhs, rhs) ? -1 : 1;
    return true;
}

bool ZMetaType::registerDebugStreamOperatorFunction(
    const ZoPrivate::AbstractDebugStreamFunction *f, int type)
{
    DebugStreamRegistry *r = customTypesDebugStreamRegistry();
    if (!r)
        return false;
    if (!r->insertIfNotContains(type, f)) {
        zWarning("Debug stream operator already registered for type %s",
                 nameOrEmpty(typeName(type)));
        return false;
    }
    return true;
}

bool ZMetaType::hasRegisteredDebugStreamOperator(int typeId)
{
    DebugStreamRegistry *r = customTypesDebugStreamRegistry();
    return r && r->contains(typeId);
}

bool ZMetaType::debugStream(ZDebug &dbg, const void *rhs, int typeId)
{
    DebugStreamRegistry *r = customTypesDebugStreamRegistry();
    const ZoPrivate::AbstractDebugStreamFunction *f = r ? r->function(typeId) : nullptr;
    if (!f)
        return false;
    f->stream(f, dbg, rhs);
    return true;
}
