#ifndef ZMETATYPE_P_H
#define ZMETATYPE_P_H

// Internal entry points of the meta-type registry, shared by its own files and by the
// variant, which serves ids through the same records.

#include "corelib/kernel/zmetatype.h"
#include "corelib/text/zbytearray.h"

// One custom type or typedef. Records are only appended, never removed, so a function
// pointer copied out under the lock stays valid after it is released.
struct ZCustomTypeRecord : ZMetaTypeInterface
{
    ZByteArray typeName;
    int alias; // -1 for a type; the aliased id for a typedef
};

// Fills info (which the caller zeroed) with the record of any id: core, void, helper
// table or custom. Returns whether the record describes a type (has a creator).
Z_CORE_EXPORT bool zMetaTypeInterfaceForId(int type, ZMetaTypeInterface *info);

// The record a core id's operations use (ids 1 to 48; 43 gives the void record); null for
// other ids. A core row whose class is not built yet has a record with its flags and no
// functions.
Z_CORE_EXPORT const ZMetaTypeInterface *zMetaTypeCoreInterface(int type);

// Built-in name look-up (constant data, no lock): the id, or 0.
Z_CORE_EXPORT int zMetaTypeBuiltinId(const char *name, int length);

// Number of entries of the built-in name table and the entry at index (null name past the
// end); for tests that walk the table.
Z_CORE_EXPORT int zMetaTypeBuiltinNameCount();
Z_CORE_EXPORT const char *zMetaTypeBuiltinNameAt(int index, int *id);

// Normaliser of type names used by registration and the retried look-up. The meta-object
// code installs its signature normaliser here; until one is installed, names are used as
// given and the look-up does not retry.
typedef ZByteArray (*ZMetaTypeNameNormalizer)(const char *name);
Z_CORE_EXPORT void zSetMetaTypeNameNormalizer(ZMetaTypeNameNormalizer normalizer);

// Converter look-up by id pair and comparator look-up by id: null when none is registered.
Z_CORE_EXPORT const ZoPrivate::AbstractConverterFunction *zMetaTypeConverter(int from, int to);
Z_CORE_EXPORT const ZoPrivate::AbstractComparatorFunction *zMetaTypeComparator(int type);

// Registry parts shared between the registry's own files.
class ZReadWriteLock;
template <typename T> class ZVector;
namespace ZMetaTypeInternal {
ZVector<ZCustomTypeRecord> *customTypes();
ZReadWriteLock *customTypesLock();
// Copies a custom type's functions out under the read lock, so they run without it;
// false when the id is not in the table (or the table is gone).
bool customInterface(int type, ZMetaTypeInterface *out);
}

// Grants tests and the registration templates access to the private registration of
// comparators and debug-stream operators.
struct ZMetaTypeFunctionAccess
{
    static bool registerComparator(const ZoPrivate::AbstractComparatorFunction *f, int type)
    { return ZMetaType::registerComparatorFunction(f, type); }
    static bool registerDebugStreamOperator(const ZoPrivate::AbstractDebugStreamFunction *f,
                                            int type)
    { return ZMetaType::registerDebugStreamOperatorFunction(f, type); }
    static ZMetaType typeInfo(int type) { return ZMetaType::typeInfo(type); }
};

#endif // ZMETATYPE_P_H
