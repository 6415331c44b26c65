// The variant handler of the GUI ids. The core routes every id from 64 to 86 here; a row
// that no type has registered behaves as an unknown id.

#include "gui/kernel/zguivariant_p.h"

namespace {

constexpr int RowCount = ZMetaType::LastGuiType - ZMetaType::FirstGuiType + 1;

// Zero until a type registers: static storage, so rows may arrive in any order of
// initialisation, before or after the handler is installed.
ZGuiVariant::TypeOps rows[RowCount];
ZMetaTypeInterface metaRows[RowCount];

const ZGuiVariant::TypeOps *rowFor(uint type)
{
    if (type < uint(ZMetaType::FirstGuiType) || type > uint(ZMetaType::LastGuiType))
        return nullptr;
    const ZGuiVariant::TypeOps *row = &rows[type - ZMetaType::FirstGuiType];
    return row->construct ? row : nullptr;
}

void guiConstruct(ZVariant::Private *d, const void *copy)
{
    if (const ZGuiVariant::TypeOps *row = rowFor(d->type)) {
        row->construct(d, copy);
        return;
    }
    zWarning("Trying to construct an instance of an invalid type, type id: %i", int(d->type));
    d->type = ZMetaType::UnknownType;
    d->is_shared = false;
    d->is_null = !copy;
}

void guiClear(ZVariant::Private *d)
{
    if (const ZGuiVariant::TypeOps *row = rowFor(d->type))
        row->clear(d);
}

bool guiIsNull(const ZVariant::Private *d)
{
    return d->is_null;
}

bool guiCompare(const ZVariant::Private *a, const ZVariant::Private *b)
{
    const ZGuiVariant::TypeOps *row = rowFor(a->type);
    return row && a->type == b->type && row->compare(a, b);
}

// Reached for conversions whose larger id is a GUI id: either side may be ours.
bool guiConvert(const ZVariant::Private *d, int t, void *result, bool *ok)
{
    const ZGuiVariant::TypeOps *row = rowFor(d->type);
    if (!row)
        row = rowFor(uint(t));
    if (row && row->convert)
        return row->convert(d, t, result, ok);
    return false;
}

void guiDebugStream(ZDebug dbg, const ZVariant &v)
{
    if (const ZGuiVariant::TypeOps *row = rowFor(v.userType()))
        row->debugStream(dbg, v);
}

constexpr ZVariant::Handler guiHandler = {
    guiConstruct, guiClear, guiIsNull, nullptr, nullptr,
    guiCompare, guiConvert, nullptr, guiDebugStream};

// Installed when the library loads; the core keeps no reference to undo at unload.
struct Installer
{
    Installer()
    {
        zMetaTypeGuiHelper = metaRows;
        ZVariantPrivate::registerHandler(1, &guiHandler);
    }
} installer;

} // namespace

void ZGuiVariant::registerType(int id, const TypeOps &ops, const ZMetaTypeInterface &meta)
{
    Z_ASSERT(id >= ZMetaType::FirstGuiType && id <= ZMetaType::LastGuiType);
    rows[id - ZMetaType::FirstGuiType] = ops;
    metaRows[id - ZMetaType::FirstGuiType] = meta;
}
