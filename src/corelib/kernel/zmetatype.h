#ifndef ZMETATYPE_H
#define ZMETATYPE_H

// The process-wide registry of value types: every type that travels in a variant, is a
// signal argument or a property has an int id. Built-in ids come from zmetatypelist.h;
// custom types get ids from 1024 up, in registration order, for the life of the process.

#include "corelib/global/zglobal.h"
#include "corelib/global/zflags.h"
#include "corelib/global/ztypeinfo.h"
#include "corelib/kernel/zmetatypelist.h"
#include "corelib/text/zbytearray.h"
#include "corelib/thread/zatomic.h"

#include <new>
#include <type_traits>

class ZDataStream;
class ZDebug;
struct ZMetaObject;
struct ZMetaTypeInterface;

// The classes of the built rows, so that their ids are known without their headers.
class ZObject;
class ZChar;
class ZString;
class ZStringList;
class ZBitArray;
class ZDate;
class ZTime;
class ZDateTime;
class ZUrl;
class ZLocale;
class ZRegExp;
class ZRegularExpression;
class ZEasingCurve;
class ZUuid;
class ZModelIndex;
class ZRect;
class ZRectF;
class ZSize;
class ZSizeF;
class ZLine;
class ZLineF;
class ZPoint;
class ZPointF;
class ZVariant;
class ZJsonValue;
class ZJsonObject;
class ZJsonArray;
class ZJsonDocument;
template <typename T> class ZList;
template <class Key, class T> class ZMap;
template <class Key, class T> class ZHash;
typedef ZList<ZVariant> ZVariantList;
typedef ZMap<ZString, ZVariant> ZVariantMap;
typedef ZHash<ZString, ZVariant> ZVariantHash;

namespace ZoPrivate {

// Function objects registered by type declarations. The registries keep only pointers;
// the registering code owns the object and may keep its own state after these fields.
struct AbstractConverterFunction
{
    typedef bool (*Converter)(const AbstractConverterFunction *, const void *, void *);
    explicit AbstractConverterFunction(Converter c) : convert(c) {}
    Converter convert;
};

struct AbstractComparatorFunction
{
    typedef bool (*LessThan)(const AbstractComparatorFunction *, const void *, const void *);
    typedef bool (*Equals)(const AbstractComparatorFunction *, const void *, const void *);
    AbstractComparatorFunction(LessThan lt, Equals e) : lessThan(lt), equals(e) {}
    LessThan lessThan;
    Equals equals;
};

struct AbstractDebugStreamFunction
{
    typedef void (*Stream)(const AbstractDebugStreamFunction *, ZDebug &, const void *);
    explicit AbstractDebugStreamFunction(Stream s) : stream(s) {}
    Stream stream;
};

} // namespace ZoPrivate

class Z_CORE_EXPORT ZMetaType
{
public:
#define Z_METATYPE_ENUMERATOR(Enumerator, Id, Name, CppType, Flags, Kind) Enumerator = Id,
    enum Type {
        Z_FOR_EACH_BUILTIN_METATYPE(Z_METATYPE_ENUMERATOR)
        UnknownType = 0,
        FirstCoreType = Bool,
        LastCoreType = ZJsonDocument,
        FirstGuiType = ZFont,
        LastGuiType = ZPolygonF,
        FirstWidgetsType = ZSizePolicy,
        LastWidgetsType = ZSizePolicy,
        HighestInternalId = LastWidgetsType,
        User = 1024
    };
#undef Z_METATYPE_ENUMERATOR

    enum TypeFlag {
        ConstructorRequired = 0x1,
        DestructorRequired = 0x2,
        ByteMovable = 0x4,
        PlainPointerToZObject = 0x8,
        EnumerationType = 0x10,
        SharedPointerToZObject = 0x20,
        WeakPointerToZObject = 0x40,
        TrackingPointerToZObject = 0x80,
        DeclaredMetaType = 0x100
    };
    Z_DECLARE_FLAGS(TypeFlags, TypeFlag)

    // Each bit sends one member of the value object to its fallback, which answers as
    // for an absent type.
    enum ExtensionFlag {
        NoExtensionFlags = 0,
        CreateEx = 0x1,
        DestroyEx = 0x2,
        ConstructEx = 0x4,
        DestructEx = 0x8,
        SizeEx = 0x20,
        CtorEx = 0x40,
        DtorEx = 0x80,
        FlagsEx = 0x100,
        MetaObjectEx = 0x200
    };

    typedef void *(*Creator)(const void *copy);
    typedef void (*Deleter)(void *data);
    typedef void (*SaveOperator)(::ZDataStream &, const void *);
    typedef void (*LoadOperator)(::ZDataStream &, void *);
    typedef void *(*Constructor)(void *where, const void *copy);
    typedef void (*Destructor)(void *data);

    // Registration. All return the id the name now stands for, or -1.
    static int registerType(const char *typeName, Deleter deleter, Creator creator);
    static int registerType(const char *typeName, Deleter deleter, Creator creator,
                            Destructor destructor, Constructor constructor, int size,
                            TypeFlags flags, const ::ZMetaObject *metaObject);
    static int registerNormalizedType(const ::ZByteArray &normalizedTypeName, Deleter deleter,
                                      Creator creator, Destructor destructor,
                                      Constructor constructor, int size, TypeFlags flags,
                                      const ::ZMetaObject *metaObject);
    static int registerTypedef(const char *typeName, int aliasId);
    static int registerNormalizedTypedef(const ::ZByteArray &normalizedTypeName, int aliasId);

    // Look-ups between names and ids; names stay valid for the life of the process.
    static int type(const char *typeName);
    static const char *typeName(int type);
    static bool isRegistered(int type);

    // Per-id operations; an id that names no type gives null, 0 or nothing.
    static void *create(int type, const void *copy = nullptr);
    static void destroy(int type, void *data);
    static void *construct(int type, void *where, const void *copy);
    static void destruct(int type, void *where);
    static int sizeOf(int type);
    static TypeFlags typeFlags(int type);
    static const ::ZMetaObject *metaObjectForType(int type);

    // Optional operations registered per type or per pair of types. The registries call
    // the function after releasing their lock, so it may use the registries itself.
    static bool registerConverterFunction(const ZoPrivate::AbstractConverterFunction *f,
                                          int from, int to);
    static void unregisterConverterFunction(int from, int to);
    static bool hasRegisteredConverterFunction(int fromTypeId, int toTypeId);
    static bool convert(const void *from, int fromTypeId, void *to, int toTypeId);
    static bool hasRegisteredComparators(int typeId);
    static bool compare(const void *lhs, const void *rhs, int typeId, int *result);
    static bool hasRegisteredDebugStreamOperator(int typeId);
    static bool debugStream(::ZDebug &dbg, const void *rhs, int typeId);

    // Binary streaming by id: false when the type has no stream form (nothing is read or
    // written then). A read error shows in the stream's status only.
    static bool save(::ZDataStream &stream, int type, const void *data);
    static bool load(::ZDataStream &stream, int type, void *data);
    static void registerStreamOperators(int type, SaveOperator saveOp, LoadOperator loadOp);
    static void registerStreamOperators(const char *typeName, SaveOperator saveOp,
                                        LoadOperator loadOp);

    // The value object: a snapshot of one type's operations.
    explicit ZMetaType(int type);
    ~ZMetaType();

    bool isValid() const { return m_typeId != 0; }
    bool isRegistered() const { return m_typeId != 0; }
    bool isExtended(ExtensionFlag flag) const { return (m_extensionFlags & uint(flag)) != 0; }
    int id() const { return m_typeId; }

    void *create(const void *copy = nullptr) const;
    void destroy(void *data) const;
    void *construct(void *where, const void *copy = nullptr) const;
    void destruct(void *data) const;
    int sizeOf() const;
    TypeFlags flags() const;
    const ::ZMetaObject *metaObject() const;

private:
    ZMetaType(uint extensionFlags, const ::ZMetaTypeInterface *info, Creator creator,
              Deleter deleter, SaveOperator saveOp, LoadOperator loadOp,
              Constructor constructor, Destructor destructor, uint size, uint theTypeFlags,
              int typeId, const ::ZMetaObject *metaObject);
    ZMetaType(const ZMetaType &other);
    ZMetaType &operator=(const ZMetaType &other);

    static ZMetaType typeInfo(int type);
    static bool registerComparatorFunction(const ZoPrivate::AbstractComparatorFunction *f,
                                           int type);
    static bool registerDebugStreamOperatorFunction(
        const ZoPrivate::AbstractDebugStreamFunction *f, int type);

    void ctor(const ::ZMetaTypeInterface *info);
    void dtor();
    void *createExtended(const void *copy = nullptr) const;
    void destroyExtended(void *data) const;
    void *constructExtended(void *where, const void *copy = nullptr) const;
    void destructExtended(void *data) const;
    uint sizeExtended() const;
    TypeFlags flagsExtended() const;
    const ::ZMetaObject *metaObjectExtended() const;

    friend struct ZMetaTypeFunctionAccess;

    Creator m_creator;
    Deleter m_deleter;
    SaveOperator m_saveOp;
    LoadOperator m_loadOp;
    Constructor m_constructor;
    Destructor m_destructor;
    uint m_size;
    uint m_typeFlags;
    uint m_extensionFlags;
    int m_typeId;
    const ::ZMetaObject *m_metaObject;
};

Z_DECLARE_OPERATORS_FOR_FLAGS(ZMetaType::TypeFlags)

// The record of one type's operations: the entries of the GUI and widgets helper tables,
// the type-info record of a built-in id, and the head of a custom type's registry record.
struct ZMetaTypeInterface
{
    ZMetaType::Creator creator;
    ZMetaType::Deleter deleter;
    ZMetaType::SaveOperator saveOp;
    ZMetaType::LoadOperator loadOp;
    ZMetaType::Constructor constructor;
    ZMetaType::Destructor destructor;
    int size;
    ZMetaType::TypeFlags flags;
    const ZMetaObject *metaObject;
};

// Set by the GUI library (entry n for id 64 + n) and the widgets library (entry 0 for
// id 121) while they load; read afresh on every call, never written by the core.
extern Z_CORE_EXPORT const ZMetaTypeInterface *zMetaTypeGuiHelper;
extern Z_CORE_EXPORT const ZMetaTypeInterface *zMetaTypeWidgetsHelper;

// The name look-up without the retry under the normalised name.
Z_CORE_EXPORT int zMetaTypeIdOfNormalizedName(const char *normalizedTypeName);

// The name as registration stores it: normalised by the installed normaliser, if any.
Z_CORE_EXPORT ZByteArray zMetaTypeNormalizedTypeName(const char *typeName);

// Ids of declared types. A built-in row's class has its fixed id; any other type gets its
// id from the registry the first time it is asked for (Z_DECLARE_METATYPE), then cached.
template <typename T>
struct ZMetaTypeId
{
    enum { Defined = 0 };
};

template <typename T>
struct ZMetaTypeId2
{
    enum { Defined = ZMetaTypeId<T>::Defined, IsBuiltIn = false, Flags = 0 };
    static inline int zt_metatype_id() { return ZMetaTypeId<T>::zt_metatype_id(); }
};

#define Z_METATYPE_ID2_Built(Id, CppType, TypeFlags) \
    template <> \
    struct ZMetaTypeId2<CppType> \
    { \
        enum { Defined = 1, IsBuiltIn = true, MetaType = Id, Flags = TypeFlags }; \
        static inline constexpr int zt_metatype_id() { return Id; } \
    };
#define Z_METATYPE_ID2_Open(Id, CppType, TypeFlags)
#define Z_METATYPE_ID2_Void(Id, CppType, TypeFlags)
#define Z_METATYPE_ID2_Gui(Id, CppType, TypeFlags)
#define Z_METATYPE_ID2_Widgets(Id, CppType, TypeFlags)
#define Z_METATYPE_ID2(Enumerator, Id, Name, CppType, TypeFlags, Kind) \
    Z_METATYPE_ID2_##Kind(Id, CppType, TypeFlags)
Z_FOR_EACH_BUILTIN_METATYPE(Z_METATYPE_ID2)
#undef Z_METATYPE_ID2
#undef Z_METATYPE_ID2_Built
#undef Z_METATYPE_ID2_Open
#undef Z_METATYPE_ID2_Void
#undef Z_METATYPE_ID2_Gui
#undef Z_METATYPE_ID2_Widgets

template <typename T>
inline int zTypeIdOf()
{
    static_assert(ZMetaTypeId2<T>::Defined,
                  "Type is not registered, please use the Z_DECLARE_METATYPE macro to make it "
                  "known to ZVariant.");
    return ZMetaTypeId2<T>::zt_metatype_id();
}

namespace ZoMetaTypePrivate {

// The four life-cycle operations the registry keeps for a declared type.
template <typename T>
struct ZMetaTypeFunctionHelper
{
    static void Delete(void *t) { delete static_cast<T *>(t); }
    static void *Create(const void *t)
    {
        return t ? new T(*static_cast<const T *>(t)) : new T();
    }
    static void Destruct(void *t)
    {
        Z_UNUSED(t);
        static_cast<T *>(t)->~T();
    }
    static void *Construct(void *where, const void *t)
    {
        return t ? new (where) T(*static_cast<const T *>(t)) : new (where) T();
    }
};

template <typename T>
struct ZMetaTypeFlagsOf
{
    enum {
        value = (ZTypeInfo<T>::isComplex ? (ZMetaType::ConstructorRequired
                                            | ZMetaType::DestructorRequired) : 0)
                | (!ZTypeInfo<T>::isStatic ? ZMetaType::ByteMovable : 0)
                | (std::is_enum<T>::value ? ZMetaType::EnumerationType : 0)
    };
};

// Converters a type registers with its new id: to the sequential-iterable, the
// associative-iterable and the pair interfaces, and one left for smart pointers. The
// variant headers specialise these for containers and pairs.
template <typename T, typename = void>
struct ZMetaTypeConverterHooks
{
    static void sequential(int) {}
    static void associative(int) {}
    static void pair(int) {}
    static void smartPointer(int) {}
};

template <typename T, bool Defined = ZMetaTypeId2<T>::Defined>
struct ZMetaTypeIdHelper
{
    static int id() { return ZMetaTypeId2<T>::zt_metatype_id(); }
};

template <typename T>
struct ZMetaTypeIdHelper<T, false>
{
    static int id() { return -1; }
};

} // namespace ZoMetaTypePrivate

// Registers T under a name that is already normalised. A null marker makes the name an
// alias of T's id when T is declared; otherwise T is registered as a type.
template <typename T>
int zRegisterNormalizedMetaType(const ZByteArray &normalizedTypeName, T *dummy = nullptr,
                                bool defined = ZMetaTypeId2<T>::Defined)
{
    Z_ASSERT_X(normalizedTypeName == zMetaTypeNormalizedTypeName(normalizedTypeName.constData()),
               "zRegisterNormalizedMetaType",
               "zRegisterNormalizedMetaType was called with a not normalized type name, please "
               "call zRegisterMetaType instead.");
    const int typedefOf = dummy ? -1 : ZoMetaTypePrivate::ZMetaTypeIdHelper<T>::id();
    if (typedefOf != -1)
        return ZMetaType::registerNormalizedTypedef(normalizedTypeName, typedefOf);

    typedef ZoMetaTypePrivate::ZMetaTypeFunctionHelper<T> Fn;
    int flags = ZoMetaTypePrivate::ZMetaTypeFlagsOf<T>::value;
    if (defined)
        flags |= ZMetaType::DeclaredMetaType;
    const int id = ZMetaType::registerNormalizedType(
        normalizedTypeName, Fn::Delete, Fn::Create, Fn::Destruct, Fn::Construct, int(sizeof(T)),
        ZMetaType::TypeFlags(ZFlag(flags)), nullptr);
    if (id > 0) {
        typedef ZoMetaTypePrivate::ZMetaTypeConverterHooks<T> Hooks;
        Hooks::sequential(id);
        Hooks::associative(id);
        Hooks::pair(id);
        Hooks::smartPointer(id);
    }
    return id;
}

template <typename T>
int zRegisterMetaType(const char *typeName, T *dummy = nullptr,
                      bool defined = ZMetaTypeId2<T>::Defined)
{
    return zRegisterNormalizedMetaType<T>(zMetaTypeNormalizedTypeName(typeName), dummy, defined);
}

// Declares TYPE as a meta-type: its id is registered on first use and cached. Two threads
// that race both register; the registry hands both the same id for the same name.
#define Z_DECLARE_METATYPE(TYPE) \
    template <> \
    struct ZMetaTypeId<TYPE> \
    { \
        enum { Defined = 1 }; \
        static int zt_metatype_id() \
        { \
            static ZBasicAtomicInt metatype_id(0); \
            if (const int id = metatype_id.loadAcquire()) \
                return id; \
            const int newId = zRegisterMetaType<TYPE>( \
                #TYPE, reinterpret_cast<TYPE *>(zuintptr(-1))); \
            metatype_id.storeRelease(newId); \
            return newId; \
        } \
    };

#endif // ZMETATYPE_H
