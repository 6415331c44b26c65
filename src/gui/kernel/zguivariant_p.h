#ifndef ZGUIVARIANT_P_H
#define ZGUIVARIANT_P_H

// The library's share of the variant and meta-type tables: ids 64 to 86. Each value type
// registers its row from its own file with a static ZGuiVariantRegistrar<T>; rows of types
// not built yet stay empty and count as unknown ids.

#include "corelib/io/zdatastream.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zvariant.h"
#include "gui/kernel/zguiglobal.h"

#include <new>

namespace ZGuiVariant {

// Per-type variant operations; the value always lives in a shared block.
struct TypeOps
{
    void (*construct)(ZVariant::Private *d, const void *copy);
    void (*clear)(ZVariant::Private *d);
    bool (*compare)(const ZVariant::Private *a, const ZVariant::Private *b);
    // Conversions to other ids; null when the type converts to nothing.
    bool (*convert)(const ZVariant::Private *d, int type, void *result, bool *ok);
    void (*debugStream)(ZDebug dbg, const ZVariant &v);
};

// Installs a row; id within [ZMetaType::FirstGuiType, ZMetaType::LastGuiType].
Z_GUI_EXPORT void registerType(int id, const TypeOps &ops, const ZMetaTypeInterface &meta);

template <typename T>
struct Ops
{
    struct Block
    {
        ZVariant::SharedBlock head;
        alignas(T) unsigned char storage[sizeof(T)];
    };

    static const T &value(const ZVariant::Private *d)
    {
        return *static_cast<const T *>(d->data.shared->ptr);
    }
    static void construct(ZVariant::Private *d, const void *copy)
    {
        Block *block = new Block;
        block->head.ptr = copy ? new (block->storage) T(*static_cast<const T *>(copy))
                               : new (block->storage) T();
        block->head.ref.store(1);
        d->data.shared = &block->head;
        d->is_shared = true;
    }
    static void clear(ZVariant::Private *d)
    {
        Block *block = reinterpret_cast<Block *>(d->data.shared);
        reinterpret_cast<T *>(block->storage)->~T();
        delete block;
        d->type = ZMetaType::UnknownType;
        d->is_null = true;
        d->is_shared = false;
    }
    static bool compare(const ZVariant::Private *a, const ZVariant::Private *b)
    {
        return value(a) == value(b);
    }
    static void debugStream(ZDebug dbg, const ZVariant &v)
    {
        dbg << *static_cast<const T *>(v.constData());
    }
    static void save(ZDataStream &s, const void *t) { s << *static_cast<const T *>(t); }
    static void load(ZDataStream &s, void *t) { s >> *static_cast<T *>(t); }
};

template <typename T>
struct Registrar
{
    explicit Registrar(bool (*convert)(const ZVariant::Private *, int, void *, bool *) = nullptr)
    {
        typedef ZoMetaTypePrivate::ZMetaTypeFunctionHelper<T> Fn;
        const TypeOps ops = {Ops<T>::construct, Ops<T>::clear, Ops<T>::compare, convert,
                             Ops<T>::debugStream};
        const ZMetaTypeInterface meta = {
            Fn::Create, Fn::Delete, Ops<T>::save, Ops<T>::load, Fn::Construct, Fn::Destruct,
            int(sizeof(T)),
            ZMetaType::TypeFlags(ZFlag(ZoMetaTypePrivate::ZMetaTypeFlagsOf<T>::value
                                       | ZMetaType::DeclaredMetaType)),
            nullptr};
        registerType(ZMetaTypeId2<T>::MetaType, ops, meta);
    }
};

} // namespace ZGuiVariant

#endif // ZGUIVARIANT_P_H
