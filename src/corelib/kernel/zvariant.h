#ifndef ZVARIANT_H
#define ZVARIANT_H

// A value of any type the meta-type registry knows. Small byte-movable values live in the
// variant itself; others live in a reference-counted block shared between copies. Every
// type-dependent step goes through the handler of the id's module (core, GUI, widgets,
// custom), so the GUI and widgets libraries serve their own types.

#include "corelib/kernel/zmetatype.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zmap.h"

#include <utility>

class ZBitArray;
class ZDate;
class ZTime;
class ZDateTime;
class ZEasingCurve;
class ZLocale;
class ZRegExp;
class ZRegularExpression;
class ZJsonValue;
class ZJsonObject;
class ZJsonArray;
class ZJsonDocument;
class ZUuid;
class ZModelIndex;
class ZDebug;
class ZUrl;
class ZVariant;

// The pair of the internal pair meta-type; the standard pair serves until the framework
// has a pair class of its own.
template <typename T1, typename T2>
using ZPair = std::pair<T1, T2>;

template <typename T>
inline T zvariant_cast(const ZVariant &v);

class Z_CORE_EXPORT ZVariant
{
public:
    // Type ids as the variant names them; custom types all report UserType from type().
    enum Type {
        Invalid = ZMetaType::UnknownType,
        Bool = ZMetaType::Bool,
        Int = ZMetaType::Int,
        UInt = ZMetaType::UInt,
        LongLong = ZMetaType::LongLong,
        ULongLong = ZMetaType::ULongLong,
        Double = ZMetaType::Double,
        Char = ZMetaType::ZChar,
        Map = ZMetaType::ZVariantMap,
        List = ZMetaType::ZVariantList,
        String = ZMetaType::ZString,
        StringList = ZMetaType::ZStringList,
        ByteArray = ZMetaType::ZByteArray,
        BitArray = ZMetaType::ZBitArray,
        Date = ZMetaType::ZDate,
        Time = ZMetaType::ZTime,
        DateTime = ZMetaType::ZDateTime,
        Url = ZMetaType::ZUrl,
        Locale = ZMetaType::ZLocale,
        Rect = ZMetaType::ZRect,
        RectF = ZMetaType::ZRectF,
        Size = ZMetaType::ZSize,
        SizeF = ZMetaType::ZSizeF,
        Line = ZMetaType::ZLine,
        LineF = ZMetaType::ZLineF,
        Point = ZMetaType::ZPoint,
        PointF = ZMetaType::ZPointF,
        RegExp = ZMetaType::ZRegExp,
        Hash = ZMetaType::ZVariantHash,
        EasingCurve = ZMetaType::ZEasingCurve,
        Uuid = ZMetaType::ZUuid,
        ModelIndex = ZMetaType::ZModelIndex,
        RegularExpression = ZMetaType::ZRegularExpression,
        UserType = ZMetaType::User,
        LastType = 0x3fffffff
    };

    // Block of a shared value: the value pointer, then the count. Core types keep the
    // value right behind these two fields; custom types point at a registry-made object.
    struct SharedBlock
    {
        void *ptr;
        ZBasicAtomicInt ref;
    };

    struct Private
    {
        union Data {
            bool b;
            char c;
            uchar uc;
            signed char sc;
            short s;
            ushort us;
            int i;
            uint u;
            long l;
            ulong ul;
            zlonglong ll;
            zulonglong ull;
            float f;
            double d;
            void *ptr;
            ZObject *o;
            SharedBlock *shared;
        } data;
        uint type : 30;
        uint is_shared : 1;
        uint is_null : 1;
    };

    typedef void (*f_construct)(Private *, const void *);
    typedef void (*f_clear)(Private *);
    typedef bool (*f_null)(const Private *);
    typedef bool (*f_compare)(const Private *, const Private *);
    typedef bool (*f_convert)(const ZVariant::Private *d, int t, void *, bool *);
    typedef void (*f_debugStream)(ZDebug, const ZVariant &);
    typedef void (*f_reserved)();

    struct Handler
    {
        f_construct construct;
        f_clear clear;
        f_null isNull;
        f_reserved reserved4;
        f_reserved reserved5;
        f_compare compare;
        f_convert convert;
        f_reserved reserved8;
        f_debugStream debugStream;
    };

    ZVariant() noexcept : d() { d.is_null = true; }
    ~ZVariant();
    ZVariant(Type type);
    ZVariant(int typeId, const void *copy);
    ZVariant(int typeId, const void *copy, uint flags);
    ZVariant(const ZVariant &other);
    ZVariant(ZVariant &&other) noexcept : d(other.d)
    {
        other.d = Private();
        other.d.is_null = true;
    }

    ZVariant(bool b);
    ZVariant(int i);
    ZVariant(uint ui);
    ZVariant(zlonglong ll);
    ZVariant(zulonglong ull);
    ZVariant(double d);
    ZVariant(float f);
    ZVariant(const char *str);
    ZVariant(ZLatin1String string);
    ZVariant(ZChar c);
    ZVariant(const ZString &string);
    ZVariant(const ZStringList &stringlist);
    ZVariant(const ZByteArray &bytearray);
    ZVariant(const ZBitArray &bitarray);
    ZVariant(const ZDate &date);
    ZVariant(const ZTime &time);
    ZVariant(const ZDateTime &datetime);
    ZVariant(const ZEasingCurve &easing);
    ZVariant(const ZLocale &locale);
    ZVariant(const ZRegExp &regExp);
    ZVariant(const ZRegularExpression &re);
    ZVariant(const ZUrl &url);
    ZVariant(const ZUuid &uuid);
    ZVariant(const ZModelIndex &modelIndex);
    ZVariant(const ZPoint &pt);
    ZVariant(const ZPointF &pt);
    ZVariant(const ZRect &rect);
    ZVariant(const ZRectF &rect);
    ZVariant(const ZLine &line);
    ZVariant(const ZLineF &line);
    ZVariant(const ZSize &size);
    ZVariant(const ZSizeF &size);
    ZVariant(const ZVariantList &list);
    ZVariant(const ZVariantMap &map);
    ZVariant(const ZVariantHash &hash);
    ZVariant(const ZJsonValue &jsonValue);
    ZVariant(const ZJsonObject &jsonObject);
    ZVariant(const ZJsonArray &jsonArray);
    ZVariant(const ZJsonDocument &jsonDocument);

    ZVariant &operator=(const ZVariant &other);
    ZVariant &operator=(ZVariant &&other) noexcept
    {
        std::swap(d, other.d);
        return *this;
    }
    void swap(ZVariant &other) noexcept { std::swap(d, other.d); }

    Type type() const;
    int userType() const { return int(d.type); }
    const char *typeName() const;

    bool canConvert(int targetTypeId) const;
    bool convert(int targetTypeId);
    bool convert(int targetTypeId, void *ptr) const;

    bool isValid() const { return d.type != Invalid; }
    bool isNull() const;

    void clear();

    void detach();
    bool isDetached() const;

    int toInt(bool *ok = nullptr) const;
    uint toUInt(bool *ok = nullptr) const;
    zlonglong toLongLong(bool *ok = nullptr) const;
    zulonglong toULongLong(bool *ok = nullptr) const;
    bool toBool() const;
    double toDouble(bool *ok = nullptr) const;
    float toFloat(bool *ok = nullptr) const;
    zreal toReal(bool *ok = nullptr) const { return toDouble(ok); }
    ZByteArray toByteArray() const;
    ZBitArray toBitArray() const;
    ZString toString() const;
    ZStringList toStringList() const;
    ZChar toChar() const;
    ZDate toDate() const;
    ZTime toTime() const;
    ZDateTime toDateTime() const;
    ZEasingCurve toEasingCurve() const;
    ZLocale toLocale() const;
    ZRegExp toRegExp() const;
    ZRegularExpression toRegularExpression() const;
    ZUrl toUrl() const;
    ZUuid toUuid() const;
    ZModelIndex toModelIndex() const;
    ZPoint toPoint() const;
    ZPointF toPointF() const;
    ZRect toRect() const;
    ZRectF toRectF() const;
    ZLine toLine() const;
    ZLineF toLineF() const;
    ZSize toSize() const;
    ZSizeF toSizeF() const;
    ZVariantList toList() const;
    ZVariantMap toMap() const;
    ZVariantHash toHash() const;
    ZJsonValue toJsonValue() const;
    ZJsonObject toJsonObject() const;
    ZJsonArray toJsonArray() const;
    ZJsonDocument toJsonDocument() const;

    static const char *typeToName(int typeId);
    static Type nameToType(const char *name);

    void *data();
    const void *constData() const
    {
        return d.is_shared ? d.data.shared->ptr : static_cast<const void *>(&d.data);
    }
    const void *data() const { return constData(); }

    template <typename T>
    void setValue(const T &value)
    {
        *this = fromValue(value);
    }
    template <typename T>
    T value() const
    {
        return zvariant_cast<T>(*this);
    }
    template <typename T>
    static ZVariant fromValue(const T &value)
    {
        return ZVariant(zTypeIdOf<T>(), &value, ZTypeInfo<T>::isPointer);
    }
    template <typename T>
    bool canConvert() const
    {
        return canConvert(zTypeIdOf<T>());
    }

    bool operator==(const ZVariant &v) const { return cmp(v); }
    bool operator!=(const ZVariant &v) const { return !cmp(v); }
    bool operator<(const ZVariant &v) const { return compare(v) < 0; }
    bool operator<=(const ZVariant &v) const { return compare(v) <= 0; }
    bool operator>(const ZVariant &v) const { return compare(v) > 0; }
    bool operator>=(const ZVariant &v) const { return compare(v) >= 0; }

    // The stream form: type, null flag, custom type name, then the value.
    void load(ZDataStream &stream);
    void save(ZDataStream &stream) const;

    Private &data_ptr() { return d; }
    const Private &data_ptr() const { return d; }

protected:
    void create(int type, const void *copy);
    bool cmp(const ZVariant &other) const;
    int compare(const ZVariant &other) const;

private:
    Private d;
};

Z_CORE_EXPORT ZDebug operator<<(ZDebug dbg, const ZVariant &v);
Z_CORE_EXPORT ZDebug operator<<(ZDebug dbg, const ZVariant::Type p);

Z_DECLARE_TYPEINFO(ZVariant, Z_RELOCATABLE_TYPE);

Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &s, ZVariant &p);
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZVariant &p);
Z_CORE_EXPORT ZDataStream &operator>>(ZDataStream &s, ZVariant::Type &p);
Z_CORE_EXPORT ZDataStream &operator<<(ZDataStream &s, const ZVariant::Type p);

class Z_CORE_EXPORT ZVariantPrivate
{
public:
    // Module slots: 0 core, 1 GUI, 2 widgets, 3 custom. Replaces what the slot held.
    static void registerHandler(int name, const ZVariant::Handler *handler);
};

// The core handler, for libraries whose handlers fall back to it.
Z_CORE_EXPORT const ZVariant::Handler *zcoreVariantHandler();

template <typename T>
inline T zvariant_cast(const ZVariant &v)
{
    const int vid = zTypeIdOf<T>();
    if (vid == v.userType())
        return *static_cast<const T *>(v.constData());
    T t{};
    if (v.convert(vid, &t))
        return t;
    return T();
}

template <>
inline ZVariant zvariant_cast<ZVariant>(const ZVariant &v)
{
    if (v.userType() == ZMetaType::ZVariant)
        return *static_cast<const ZVariant *>(v.constData());
    return v;
}

// The object a variant holds, if any; null for every other value.
template <>
Z_CORE_EXPORT ZObject *zvariant_cast<ZObject *>(const ZVariant &v);

namespace ZoMetaTypePrivate {

// One element of a container or pair as the iterable and pair views hand it out.
struct ZVariantDataRef
{
    int typeId;
    const void *data;
    uint flags;
};

// Variant of an element: a copy when the element is a variant itself.
Z_CORE_EXPORT ZVariant zVariantFromDataRef(const ZVariantDataRef &ref);

struct Z_CORE_EXPORT ZPairVariantInterfaceImpl
{
    typedef ZVariantDataRef (*getFunc)(const void *const *p, int metaTypeId, uint flags);

    const void *_pair;
    int _metaType_id_first;
    uint _metaType_flags_first;
    int _metaType_id_second;
    uint _metaType_flags_second;
    getFunc _getFirst;
    getFunc _getSecond;

    ZPairVariantInterfaceImpl()
        : _pair(nullptr), _metaType_id_first(0), _metaType_flags_first(0),
          _metaType_id_second(0), _metaType_flags_second(0), _getFirst(nullptr),
          _getSecond(nullptr)
    {
    }

    ZVariantDataRef first() const
    {
        return _getFirst(&_pair, _metaType_id_first, _metaType_flags_first);
    }
    ZVariantDataRef second() const
    {
        return _getSecond(&_pair, _metaType_id_second, _metaType_flags_second);
    }
};

} // namespace ZoMetaTypePrivate

Z_DECLARE_METATYPE(ZoMetaTypePrivate::ZPairVariantInterfaceImpl)

namespace ZoMetaTypePrivate {

// Registers the converter from the pair of variants to the pair interface, once.
Z_CORE_EXPORT bool zRegisterVariantPairConverter(int pairTypeId);
Z_CORE_EXPORT int zVariantPairTypeId();

} // namespace ZoMetaTypePrivate

typedef ZPair<ZVariant, ZVariant> ZVariantPair;
Z_DECLARE_TYPEINFO(ZVariantPair, Z_RELOCATABLE_TYPE);

// The pair of variants registers under a name built from its element names.
template <>
struct ZMetaTypeId<ZPair<ZVariant, ZVariant>>
{
    enum { Defined = 1 };
    static int zt_metatype_id() { return ZoMetaTypePrivate::zVariantPairTypeId(); }
};

namespace ZoMetaTypePrivate {
template <>
struct ZMetaTypeConverterHooks<ZPair<ZVariant, ZVariant>, void>
{
    static void sequential(int) {}
    static void associative(int) {}
    static void pair(int id) { zRegisterVariantPairConverter(id); }
    static void smartPointer(int) {}
};
} // namespace ZoMetaTypePrivate

#endif // ZVARIANT_H
