// The variant record and its lifecycle: the handler registry, the core, placeholder and
// custom-type handlers, and the construct, clear, null-test and equality steps of the
// built-in types.

#include "corelib/kernel/zvariant_p.h"

#include "corelib/global/zlogging.h"
#include "corelib/text/zchar.h"
#include "corelib/text/zregexp.h"
#include "corelib/text/zregularexpression.h"
#include "corelib/tools/zbitarray.h"
#include "corelib/tools/zeasingcurve.h"
#include "corelib/tools/zline.h"
#include "corelib/tools/zpoint.h"
#include "corelib/tools/zrect.h"
#include "corelib/tools/zsize.h"

#include <type_traits>

namespace {

// ---- construct ----

class ZVariantConstructor
{
public:
    ZVariantConstructor(ZVariant::Private *d, const void *copy) : m_d(d), m_copy(copy) {}

    template <typename T>
    void delegate(const T *)
    {
        typedef ZVariantStorage<T> Storage;
        if constexpr (Storage::isInline) {
            constructAt<T>(&m_d->data);
            m_d->is_shared = false;
        } else {
            typename Storage::Block *block = new typename Storage::Block;
            block->head.ptr = block->storage;
            block->head.ref.store(1);
            constructAt<T>(block->storage);
            m_d->data.shared = &block->head;
            m_d->is_shared = true;
        }
        m_d->is_null = !m_copy;
    }

    void delegate(void *)
    {
        zWarning("Trying to create a ZVariant instance of ZMetaType::Void type, an invalid "
                 "ZVariant will be constructed instead");
        m_d->type = ZMetaType::UnknownType;
        m_d->is_shared = false;
        m_d->is_null = !m_copy;
    }

    void delegate(ZMetaTypeSwitcher::UnknownType)
    {
        if (m_d->type != ZMetaType::UnknownType) {
            zWarning("Trying to construct an instance of an invalid type, type id: %i",
                     int(m_d->type));
            m_d->type = ZMetaType::UnknownType;
        }
        m_d->is_shared = false;
        m_d->is_null = !m_copy;
    }

    // Only reached when another library's handler falls back to the core.
    void delegate(ZMetaTypeSwitcher::GuiTypeTag) { m_d->type = ZMetaType::UnknownType; }

    void delegate(ZMetaTypeSwitcher::CustomTypeTag)
    {
        Z_ASSERT_X(false, "ZVariantConstructor", "Custom types belong to the custom handler");
    }

private:
    // A copy of m_copy, or a default value when there is none.
    template <typename T>
    void constructAt(void *where) const
    {
        if (m_copy)
            new (where) T(*static_cast<const T *>(m_copy));
        else
            new (where) T();
    }

    ZVariant::Private *m_d;
    const void *m_copy;
};

// ---- clear ----

class ZVariantClearVisitor
{
public:
    explicit ZVariantClearVisitor(ZVariant::Private *d) : m_d(d) {}

    template <typename T>
    void delegate(const T *)
    {
        typedef ZVariantStorage<T> Storage;
        if constexpr (Storage::isInline) {
            reinterpret_cast<T *>(&m_d->data)->~T();
        } else {
            typename Storage::Block *block =
                    reinterpret_cast<typename Storage::Block *>(m_d->data.shared);
            reinterpret_cast<T *>(block->storage)->~T();
            delete block;
        }
    }

    void delegate(ZMetaTypeSwitcher::UnknownType) {}

    void delegate(void *) { Z_ASSERT_X(false, "ZVariantClearVisitor", "void is never held"); }
    void delegate(ZMetaTypeSwitcher::GuiTypeTag)
    {
        Z_ASSERT_X(false, "ZVariantClearVisitor", "GUI values are cleared by their handler");
    }
    void delegate(ZMetaTypeSwitcher::CustomTypeTag)
    {
        Z_ASSERT_X(false, "ZVariantClearVisitor", "Custom types belong to the custom handler");
    }

private:
    ZVariant::Private *m_d;
};

// ---- null test ----

// Types whose variant is null when the held value is null by its own test; every other
// type answers with the record's flag.
template <typename T> struct ValueDecidesNull : std::false_type {};
template <> struct ValueDecidesNull<ZChar> : std::true_type {};
template <> struct ValueDecidesNull<ZString> : std::true_type {};
template <> struct ValueDecidesNull<ZByteArray> : std::true_type {};
template <> struct ValueDecidesNull<ZBitArray> : std::true_type {};
template <> struct ValueDecidesNull<ZVariant> : std::true_type {};
template <> struct ValueDecidesNull<ZRect> : std::true_type {};
template <> struct ValueDecidesNull<ZRectF> : std::true_type {};
template <> struct ValueDecidesNull<ZSize> : std::true_type {};
template <> struct ValueDecidesNull<ZSizeF> : std::true_type {};
template <> struct ValueDecidesNull<ZLine> : std::true_type {};
template <> struct ValueDecidesNull<ZLineF> : std::true_type {};
template <> struct ValueDecidesNull<ZPoint> : std::true_type {};
template <> struct ValueDecidesNull<ZPointF> : std::true_type {};
template <> struct ValueDecidesNull<ZUuid> : std::true_type {};

class ZVariantNullVisitor
{
public:
    explicit ZVariantNullVisitor(const ZVariant::Private *d) : m_d(d) {}

    template <typename T>
    bool delegate(const T *)
    {
        return test(ZVariantStorage<T>::value(m_d), ValueDecidesNull<T>());
    }

    bool delegate(ZMetaTypeSwitcher::UnknownType) { return m_d->is_null; }
    bool delegate(ZMetaTypeSwitcher::GuiTypeTag) { return m_d->is_null; }
    bool delegate(void *)
    {
        Z_ASSERT_X(false, "ZVariantNullVisitor", "void is never held");
        return m_d->is_null;
    }
    bool delegate(ZMetaTypeSwitcher::CustomTypeTag)
    {
        Z_ASSERT_X(false, "ZVariantNullVisitor", "Custom types belong to the custom handler");
        return m_d->is_null;
    }

private:
    template <typename T>
    bool test(const T *value, std::true_type) const { return value->isNull(); }
    template <typename T>
    bool test(const T *, std::false_type) const { return m_d->is_null; }

    const ZVariant::Private *m_d;
};

// ---- equality ----

bool mapsEqual(const ZVariantMap &a, const ZVariantMap &b)
{
    if (a.size() != b.size())
        return false;
    if (a.isSharedWith(b))
        return true;
    ZVariantMap::const_iterator it1 = a.constBegin();
    ZVariantMap::const_iterator it2 = b.constBegin();
    for (; it1 != a.constEnd(); ++it1, ++it2) {
        if (!(it1.value() == it2.value()))
            return false;
        if (it1.key() < it2.key() || it2.key() < it1.key())
            return false;
    }
    return true;
}

bool listsEqual(const ZVariantList &a, const ZVariantList &b)
{
    if (a.size() != b.size())
        return false;
    if (a.isSharedWith(b))
        return true;
    for (int i = a.size() - 1; i >= 0; --i) {
        if (!(a.at(i) == b.at(i)))
            return false;
    }
    return true;
}

// Entries under one key must match in order, so runs of equal keys are walked together.
bool hashesEqual(const ZVariantHash &a, const ZVariantHash &b)
{
    if (a.size() != b.size())
        return false;
    if (a.isSharedWith(b))
        return true;
    ZVariantHash::const_iterator it = a.constBegin();
    while (it != a.constEnd()) {
        const ZString &akey = it.key();
        ZVariantHash::const_iterator it2 = b.constFind(akey);
        do {
            if (it2 == b.constEnd() || !(it2.key() == akey))
                return false;
            if (!(it.value() == it2.value()))
                return false;
            ++it;
            ++it2;
        } while (it != a.constEnd() && it.key() == akey);
    }
    return true;
}

class ZVariantEqualVisitor
{
public:
    ZVariantEqualVisitor(const ZVariant::Private *a, const ZVariant::Private *b)
        : m_a(a), m_b(b)
    {
        Z_ASSERT(a->type == b->type);
    }

    template <typename T>
    bool delegate(const T *)
    {
        return equal(*ZVariantStorage<T>::value(m_a), *ZVariantStorage<T>::value(m_b));
    }

    bool delegate(ZMetaTypeSwitcher::UnknownType) { return true; }
    bool delegate(ZMetaTypeSwitcher::CustomTypeTag) { return false; }
    bool delegate(void *)
    {
        Z_ASSERT_X(false, "ZVariantEqualVisitor", "void is never held");
        return true;
    }
    bool delegate(ZMetaTypeSwitcher::GuiTypeTag)
    {
        Z_ASSERT_X(false, "ZVariantEqualVisitor", "GUI values are compared by their handler");
        return false;
    }

private:
    template <typename T>
    static bool equal(const T &a, const T &b) { return a == b; }
    static bool equal(const ZVariantMap &a, const ZVariantMap &b) { return mapsEqual(a, b); }
    static bool equal(const ZVariantList &a, const ZVariantList &b) { return listsEqual(a, b); }
    static bool equal(const ZVariantHash &a, const ZVariantHash &b) { return hashesEqual(a, b); }
    // Floating rectangles and sizes agree to about 12 digits per field.
    static bool equal(const ZRectF &a, const ZRectF &b)
    {
        return zFuzzyCompare(a.x(), b.x()) && zFuzzyCompare(a.y(), b.y())
                && zFuzzyCompare(a.width(), b.width()) && zFuzzyCompare(a.height(), b.height());
    }
    static bool equal(const ZSizeF &a, const ZSizeF &b)
    {
        return zFuzzyCompare(a.width(), b.width()) && zFuzzyCompare(a.height(), b.height());
    }

    const ZVariant::Private *m_a;
    const ZVariant::Private *m_b;
};

// ---- handlers ----

void coreConstruct(ZVariant::Private *d, const void *copy)
{
    ZVariantConstructor visitor(d, copy);
    zVariantSwitch(d->type, visitor);
}

void coreClear(ZVariant::Private *d)
{
    ZVariantClearVisitor visitor(d);
    zVariantSwitch(d->type, visitor);
    d->type = ZMetaType::UnknownType;
    d->is_null = true;
    d->is_shared = false;
}

bool coreIsNull(const ZVariant::Private *d)
{
    ZVariantNullVisitor visitor(d);
    return zVariantSwitch(d->type, visitor);
}

constexpr ZVariant::Handler coreHandler = {
    coreConstruct, coreClear, coreIsNull, nullptr, nullptr,
    ZVariantInternal::coreCompare, ZVariantInternal::coreConvert, nullptr,
    ZVariantInternal::coreDebugStream};

void placeholderConstruct(ZVariant::Private *, const void *) {}
void placeholderClear(ZVariant::Private *) {}
bool placeholderIsNull(const ZVariant::Private *d) { return d->is_null; }
bool placeholderCompare(const ZVariant::Private *, const ZVariant::Private *) { return false; }
bool placeholderConvert(const ZVariant::Private *, int, void *, bool *) { return false; }

constexpr ZVariant::Handler placeholderHandler = {
    placeholderConstruct, placeholderClear, placeholderIsNull, nullptr, nullptr,
    placeholderCompare, placeholderConvert, nullptr, nullptr};

bool isInlineCustom(const ZMetaType &type, int size)
{
    return size <= int(sizeof(ZVariant::Private::Data))
            && (type.flags() & (ZMetaType::ByteMovable | ZMetaType::EnumerationType));
}

void customConstruct(ZVariant::Private *d, const void *copy)
{
    const ZMetaType type(d->type);
    const int size = type.sizeOf();
    if (!size) {
        zWarning("Trying to construct an instance of an invalid type, type id: %i",
                 int(d->type));
        d->type = ZMetaType::UnknownType;
        return;
    }
    if (isInlineCustom(type, size)) {
        type.construct(&d->data, copy);
        d->is_shared = false;
    } else {
        void *value = type.create(copy);
        ZVariant::SharedBlock *block = new ZVariant::SharedBlock;
        block->ptr = value;
        block->ref.store(1);
        d->data.shared = block;
        d->is_shared = true;
    }
}

void customClear(ZVariant::Private *d)
{
    if (!d->is_shared) {
        ZMetaType::destruct(d->type, &d->data);
    } else {
        ZMetaType::destroy(d->type, d->data.shared->ptr);
        delete d->data.shared;
    }
}

bool customIsNull(const ZVariant::Private *d) { return d->is_null; }

constexpr ZVariant::Handler customHandler = {
    customConstruct, customClear, customIsNull, nullptr, nullptr,
    ZVariantInternal::customCompare, ZVariantInternal::customConvert, nullptr,
    ZVariantInternal::customDebugStream};

const ZVariant::Handler *handlers[4] = {
    &coreHandler, &placeholderHandler, &placeholderHandler, &customHandler};

// Drops this record's hold on its value; ids up to ZChar are plain bytes.
inline void release(ZVariant::Private *d)
{
    if (d->is_shared) {
        if (!d->data.shared->ref.deref())
            ZVariantInternal::handlerFor(d->type)->clear(d);
    } else if (d->type > ZMetaType::ZChar) {
        ZVariantInternal::handlerFor(d->type)->clear(d);
    }
}

} // namespace

const ZVariant::Handler *ZVariantInternal::handlerFor(uint type)
{
    if (type <= ZMetaType::LastCoreType)
        return handlers[0];
    if (type >= ZMetaType::FirstGuiType && type <= ZMetaType::LastGuiType)
        return handlers[1];
    if (type == ZMetaType::FirstWidgetsType)
        return handlers[2];
    return handlers[3];
}

void ZVariantPrivate::registerHandler(int name, const ZVariant::Handler *handler)
{
    handlers[name] = handler;
}

const ZVariant::Handler *zcoreVariantHandler()
{
    return &coreHandler;
}

ZVariant::~ZVariant()
{
    release(&d);
}

void ZVariant::create(int type, const void *copy)
{
    d.type = uint(type);
    ZVariantInternal::handlerFor(d.type)->construct(&d, copy);
}

ZVariant::ZVariant(Type type) : d()
{
    d.is_null = true;
    create(int(type), nullptr);
}

ZVariant::ZVariant(int typeId, const void *copy) : d()
{
    create(typeId, copy);
    d.is_null = false;
}

ZVariant::ZVariant(int typeId, const void *copy, uint flags) : d()
{
    if (flags) {
        d.type = uint(typeId);
        d.data.ptr = *static_cast<void *const *>(copy);
    } else {
        create(typeId, copy);
    }
    d.is_null = false;
}

ZVariant::ZVariant(const ZVariant &other) : d(other.d)
{
    if (d.is_shared) {
        d.data.shared->ref.ref();
    } else if (other.d.type > ZMetaType::ZChar) {
        ZVariantInternal::handlerFor(other.d.type)->construct(&d, other.constData());
        d.is_null = other.d.is_null;
    }
}

ZVariant &ZVariant::operator=(const ZVariant &other)
{
    if (this == &other)
        return *this;
    clear();
    if (other.d.is_shared) {
        other.d.data.shared->ref.ref();
        d = other.d;
    } else if (other.d.type > ZMetaType::ZChar) {
        d.type = other.d.type;
        ZVariantInternal::handlerFor(d.type)->construct(&d, other.constData());
        d.is_null = other.d.is_null;
    } else {
        d = other.d;
    }
    return *this;
}

ZVariant::ZVariant(bool b) : d()
{
    d.type = Bool;
    d.data.b = b;
}

ZVariant::ZVariant(int i) : d()
{
    d.type = Int;
    d.data.i = i;
}

ZVariant::ZVariant(uint ui) : d()
{
    d.type = UInt;
    d.data.u = ui;
}

ZVariant::ZVariant(zlonglong ll) : d()
{
    d.type = LongLong;
    d.data.ll = ll;
}

ZVariant::ZVariant(zulonglong ull) : d()
{
    d.type = ULongLong;
    d.data.ull = ull;
}

ZVariant::ZVariant(double val) : d()
{
    d.type = Double;
    d.data.d = val;
}

ZVariant::ZVariant(float val) : d()
{
    d.type = ZMetaType::Float;
    d.data.f = val;
}

ZVariant::ZVariant(ZChar c) : d()
{
    d.type = Char;
    new (&d.data) ZChar(c);
}

ZVariant::ZVariant(const char *str) : d()
{
    const ZString s = ZString::fromUtf8(str);
    create(String, &s);
}

ZVariant::ZVariant(ZLatin1String string) : d()
{
    const ZString s(string);
    create(String, &s);
}

ZVariant::ZVariant(const ZString &string) : d() { create(String, &string); }
ZVariant::ZVariant(const ZStringList &list) : d() { create(StringList, &list); }
ZVariant::ZVariant(const ZByteArray &bytes) : d() { create(ByteArray, &bytes); }
ZVariant::ZVariant(const ZBitArray &bits) : d() { create(BitArray, &bits); }
ZVariant::ZVariant(const ZDate &date) : d() { create(Date, &date); }
ZVariant::ZVariant(const ZTime &time) : d() { create(Time, &time); }
ZVariant::ZVariant(const ZDateTime &dateTime) : d() { create(DateTime, &dateTime); }
ZVariant::ZVariant(const ZEasingCurve &easing) : d() { create(EasingCurve, &easing); }
ZVariant::ZVariant(const ZLocale &locale) : d() { create(Locale, &locale); }
ZVariant::ZVariant(const ZRegExp &regExp) : d() { create(RegExp, &regExp); }
ZVariant::ZVariant(const ZRegularExpression &re) : d() { create(RegularExpression, &re); }
ZVariant::ZVariant(const ZUrl &url) : d() { create(Url, &url); }
ZVariant::ZVariant(const ZUuid &uuid) : d() { create(Uuid, &uuid); }
ZVariant::ZVariant(const ZModelIndex &modelIndex) : d() { create(ModelIndex, &modelIndex); }
ZVariant::ZVariant(const ZPoint &pt) : d() { create(Point, &pt); }
ZVariant::ZVariant(const ZPointF &pt) : d() { create(PointF, &pt); }
ZVariant::ZVariant(const ZRect &rect) : d() { create(Rect, &rect); }
ZVariant::ZVariant(const ZRectF &rect) : d() { create(RectF, &rect); }
ZVariant::ZVariant(const ZLine &line) : d() { create(Line, &line); }
ZVariant::ZVariant(const ZLineF &line) : d() { create(LineF, &line); }
ZVariant::ZVariant(const ZSize &size) : d() { create(Size, &size); }
ZVariant::ZVariant(const ZSizeF &size) : d() { create(SizeF, &size); }
ZVariant::ZVariant(const ZVariantList &list) : d() { create(List, &list); }
ZVariant::ZVariant(const ZVariantMap &map) : d() { create(Map, &map); }
ZVariant::ZVariant(const ZVariantHash &hash) : d() { create(Hash, &hash); }
ZVariant::ZVariant(const ZJsonValue &jsonValue) : d() { create(ZMetaType::ZJsonValue, &jsonValue); }
ZVariant::ZVariant(const ZJsonObject &jsonObject) : d() { create(ZMetaType::ZJsonObject, &jsonObject); }
ZVariant::ZVariant(const ZJsonArray &jsonArray) : d() { create(ZMetaType::ZJsonArray, &jsonArray); }
ZVariant::ZVariant(const ZJsonDocument &jsonDocument) : d()
{
    create(ZMetaType::ZJsonDocument, &jsonDocument);
}

void ZVariant::clear()
{
    release(&d);
    d.type = Invalid;
    d.is_shared = false;
    d.is_null = true;
}

void ZVariant::detach()
{
    if (!d.is_shared || d.data.shared->ref.load() == 1)
        return;
    Private fresh = Private();
    fresh.type = d.type;
    ZVariantInternal::handlerFor(d.type)->construct(&fresh, constData());
    // The clear slot may reset the record it is given, so it gets a copy.
    Private old = d;
    if (!old.data.shared->ref.deref())
        ZVariantInternal::handlerFor(old.type)->clear(&old);
    d.data.shared = fresh.data.shared;
}

bool ZVariant::isDetached() const
{
    return !d.is_shared || d.data.shared->ref.load() == 1;
}

void *ZVariant::data()
{
    detach();
    return const_cast<void *>(constData());
}

ZVariant::Type ZVariant::type() const
{
    return d.type >= UserType ? UserType : Type(d.type);
}

const char *ZVariant::typeName() const
{
    return ZMetaType::typeName(int(d.type));
}

const char *ZVariant::typeToName(int typeId)
{
    return ZMetaType::typeName(typeId);
}

ZVariant::Type ZVariant::nameToType(const char *name)
{
    const int id = ZMetaType::type(name);
    return id >= UserType ? UserType : Type(id);
}

bool ZVariant::isNull() const
{
    return ZVariantInternal::handlerFor(d.type)->isNull(&d);
}

bool ZVariantInternal::coreCompare(const ZVariant::Private *a, const ZVariant::Private *b)
{
    ZVariantEqualVisitor visitor(a, b);
    return zVariantSwitch(a->type, visitor);
}
