#include "corelib/itemmodels/zabstractitemmodel.h"
#include "corelib/itemmodels/zabstractitemmodel_p.h"

#include "corelib/global/zglobalstatic.h"
#include "corelib/io/zdebug.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zvariant_iterable.h"

// ---- ZModelIndex ----

ZDebug operator<<(ZDebug dbg, const ZModelIndex &idx)
{
    // The object writer pads with spaces: write it apart, then insert it trimmed.
    ZString modelText;
    operator<<(ZDebug(&modelText), static_cast<const ZObject *>(idx.model()));
    dbg.nospace() << "ZModelIndex(" << idx.row() << ',' << idx.column() << ',' << idx.internalPointer() << ','
                  << modelText.trimmed().toUtf8().constData() << ')';
    return dbg.space();
}

// ---- ZPersistentModelIndexData ----

ZPersistentModelIndexData *ZPersistentModelIndexData::obtain(const ZModelIndex &index)
{
    Z_ASSERT(index.isValid());
    ZAbstractItemModel *model = const_cast<ZAbstractItemModel *>(index.model());
    ZAbstractItemModelPrivate *d = model->d_func();
    auto it = d->persistentIndexes.constFind(index);
    if (it != d->persistentIndexes.constEnd())
        return it.value();
    ZPersistentModelIndexData *data = new ZPersistentModelIndexData(index);
    d->appendPersistentEntry(index, data);
    return data;
}

void ZPersistentModelIndexData::dispose(ZPersistentModelIndexData *data)
{
    Z_ASSERT(data);
    Z_ASSERT(data->refCount.load() == 0);
    if (data->model) {
        ZAbstractItemModel *model = const_cast<ZAbstractItemModel *>(data->model);
        model->d_func()->removePersistentIndexData(data);
    }
    delete data;
}

// ---- ZPersistentModelIndex ----

ZPersistentModelIndex::ZPersistentModelIndex(const ZModelIndex &index) : d(nullptr)
{
    if (index.isValid()) {
        d = ZPersistentModelIndexData::obtain(index);
        d->refCount.ref();
    }
}

ZPersistentModelIndex::ZPersistentModelIndex(const ZPersistentModelIndex &other) : d(other.d)
{
    if (d)
        d->refCount.ref();
}

ZPersistentModelIndex::~ZPersistentModelIndex()
{
    if (d && !d->refCount.deref())
        ZPersistentModelIndexData::dispose(d);
    d = nullptr;
}

ZPersistentModelIndex &ZPersistentModelIndex::operator=(const ZPersistentModelIndex &other)
{
    if (d == other.d)
        return *this;
    if (d && !d->refCount.deref())
        ZPersistentModelIndexData::dispose(d);
    d = other.d;
    if (d)
        d->refCount.ref();
    return *this;
}

ZPersistentModelIndex &ZPersistentModelIndex::operator=(const ZModelIndex &other)
{
    if (d && !d->refCount.deref())
        ZPersistentModelIndexData::dispose(d);
    d = nullptr;
    if (other.isValid()) {
        d = ZPersistentModelIndexData::obtain(other);
        d->refCount.ref();
    }
    return *this;
}

ZPersistentModelIndex::operator const ZModelIndex &() const
{
    // Never destroyed: a handle may be read during exit.
    static const ZModelIndex *const invalid = new ZModelIndex;
    return d ? d->index : *invalid;
}

bool ZPersistentModelIndex::operator<(const ZPersistentModelIndex &other) const
{
    if (d && other.d)
        return d->index < other.d->index;
    return zuintptr(d) < zuintptr(other.d);
}

bool ZPersistentModelIndex::operator==(const ZPersistentModelIndex &other) const
{
    if (d && other.d)
        return d->index == other.d->index;
    return d == other.d;
}

bool ZPersistentModelIndex::operator==(const ZModelIndex &other) const
{
    return d ? d->index == other : !other.isValid();
}

bool ZPersistentModelIndex::operator!=(const ZModelIndex &other) const
{
    return d ? d->index != other : other.isValid();
}

int ZPersistentModelIndex::row() const { return d ? d->index.row() : -1; }
int ZPersistentModelIndex::column() const { return d ? d->index.column() : -1; }
void *ZPersistentModelIndex::internalPointer() const { return d ? d->index.internalPointer() : nullptr; }
zuintptr ZPersistentModelIndex::internalId() const { return d ? d->index.internalId() : 0; }
ZModelIndex ZPersistentModelIndex::parent() const { return d ? d->index.parent() : ZModelIndex(); }

ZModelIndex ZPersistentModelIndex::sibling(int row, int column) const
{
    return d ? d->index.sibling(row, column) : ZModelIndex();
}

ZModelIndex ZPersistentModelIndex::child(int row, int column) const
{
    return d ? d->index.child(row, column) : ZModelIndex();
}

ZVariant ZPersistentModelIndex::data(int role) const { return d ? d->index.data(role) : ZVariant(); }
Zo::ItemFlags ZPersistentModelIndex::flags() const { return d ? d->index.flags() : Zo::ItemFlags(); }
const ZAbstractItemModel *ZPersistentModelIndex::model() const { return d ? d->index.model() : nullptr; }
bool ZPersistentModelIndex::isValid() const { return d && d->index.isValid(); }

uint zHash(const ZPersistentModelIndex &index, uint seed) noexcept
{
    return index.d ? zHash(index.d->index, seed) : zHash(ZModelIndex(), seed);
}

ZDebug operator<<(ZDebug dbg, const ZPersistentModelIndex &idx)
{
    return operator<<(dbg, idx.d ? idx.d->index : ZModelIndex());
}

// ---- ZAbstractItemModelPrivate ----

namespace {
struct DefaultRoleNames : ZHash<int, ZByteArray>
{
    DefaultRoleNames()
    {
        insert(Zo::DisplayRole, ZByteArray("display"));
        insert(Zo::DecorationRole, ZByteArray("decoration"));
        insert(Zo::EditRole, ZByteArray("edit"));
        insert(Zo::ToolTipRole, ZByteArray("toolTip"));
        insert(Zo::StatusTipRole, ZByteArray("statusTip"));
        insert(Zo::WhatsThisRole, ZByteArray("whatsThis"));
    }
};

// The model that stands in for a missing one: no rows, no columns, no data.
class ZEmptyItemModel : public ZAbstractItemModel
{
public:
    explicit ZEmptyItemModel(ZObject *parent = nullptr) : ZAbstractItemModel(parent) {}
    ~ZEmptyItemModel() override {}
    ZModelIndex index(int, int, const ZModelIndex &) const override { return ZModelIndex(); }
    ZModelIndex parent(const ZModelIndex &) const override { return ZModelIndex(); }
    int rowCount(const ZModelIndex &) const override { return 0; }
    int columnCount(const ZModelIndex &) const override { return 0; }
    bool hasChildren(const ZModelIndex &) const override { return false; }
    ZVariant data(const ZModelIndex &, int) const override { return ZVariant(); }
};
} // namespace

Z_GLOBAL_STATIC(DefaultRoleNames, zDefaultRoleNames)
Z_GLOBAL_STATIC(ZEmptyItemModel, zEmptyModel)

ZAbstractItemModelPrivate::ZAbstractItemModelPrivate()
    : dragActionsOverride(Zo::DropActions(-1)), roleNameTable(defaultRoleNames())
{
}

ZAbstractItemModelPrivate::~ZAbstractItemModelPrivate() {}

const ZHash<int, ZByteArray> &ZAbstractItemModelPrivate::defaultRoleNames()
{
    static const ZHash<int, ZByteArray> none;
    const DefaultRoleNames *names = zDefaultRoleNames();
    return names ? *names : none;
}

ZAbstractItemModel *ZAbstractItemModelPrivate::staticEmptyModel()
{
    return zEmptyModel();
}

namespace {
// 0: compared as integers, 1: as reals, 2: as strings.
int variantSortClass(const ZVariant &v)
{
    switch (v.userType()) {
    case ZMetaType::Bool:
    case ZMetaType::Int:
    case ZMetaType::UInt:
    case ZMetaType::LongLong:
    case ZMetaType::ULongLong:
    case ZMetaType::ZChar:
    case ZMetaType::Long:
    case ZMetaType::Short:
    case ZMetaType::ULong:
    case ZMetaType::UShort:
    case ZMetaType::UChar:
        return 0;
    case ZMetaType::Double:
    case ZMetaType::Float:
        return 1;
    default:
        return 2;
    }
}
} // namespace

bool ZAbstractItemModelPrivate::variantLessThan(const ZVariant &v1, const ZVariant &v2)
{
    switch (zMax(variantSortClass(v1), variantSortClass(v2))) {
    case 0:
        return v1.toLongLong() < v2.toLongLong();
    case 1:
        return v1.toReal() < v2.toReal();
    default:
        return v1.toString().localeAwareCompare(v2.toString()) < 0;
    }
}

void ZAbstractItemModelPrivate::appendPersistentEntry(const ZModelIndex &key, ZPersistentModelIndexData *data)
{
    // The multimap puts a new entry ahead of its equal keys: walk it to the back of the run.
    auto it = persistentIndexes.insertMulti(key, data);
    auto next = it;
    ++next;
    while (next != persistentIndexes.end() && next.key() == key) {
        ZPersistentModelIndexData *t = it.value();
        it.value() = next.value();
        next.value() = t;
        it = next;
        ++next;
    }
}

// ---- ZAbstractItemModel: construction ----

namespace {
// The roles argument of dataChanged, so that the signal can be queued to other threads.
void registerRolesType()
{
    static const int id = zRegisterNormalizedMetaType<ZVector<int>>(
        ZByteArray("ZVector<int>"), reinterpret_cast<ZVector<int> *>(zuintptr(-1)));
    Z_UNUSED(id);
}
} // namespace

ZAbstractItemModel::ZAbstractItemModel(ZObject *parent) : ZObject(*new ZAbstractItemModelPrivate, parent)
{
    registerRolesType();
}

ZAbstractItemModel::ZAbstractItemModel(ZAbstractItemModelPrivate &dd, ZObject *parent) : ZObject(dd, parent)
{
    registerRolesType();
}

ZAbstractItemModel::~ZAbstractItemModel()
{
    d_func()->invalidatePersistentIndexes();
}

// ---- ZAbstractItemModel: defaults of the virtual interface ----

bool ZAbstractItemModel::hasIndex(int row, int column, const ZModelIndex &parent) const
{
    if (row < 0 || column < 0)
        return false;
    return row < rowCount(parent) && column < columnCount(parent);
}

ZModelIndex ZAbstractItemModel::sibling(int row, int column, const ZModelIndex &idx) const
{
    return (row == idx.row() && column == idx.column()) ? idx : index(row, column, parent(idx));
}

bool ZAbstractItemModel::hasChildren(const ZModelIndex &parent) const
{
    return (rowCount(parent) > 0) && (columnCount(parent) > 0);
}

bool ZAbstractItemModel::setData(const ZModelIndex &, const ZVariant &, int) { return false; }

ZVariant ZAbstractItemModel::headerData(int section, Zo::Orientation, int role) const
{
    if (role == Zo::DisplayRole)
        return ZVariant(section + 1);
    return ZVariant();
}

bool ZAbstractItemModel::setHeaderData(int, Zo::Orientation, const ZVariant &, int) { return false; }

ZMap<int, ZVariant> ZAbstractItemModel::itemData(const ZModelIndex &index) const
{
    ZMap<int, ZVariant> roles;
    for (int role = 0; role < Zo::UserRole; ++role) {
        ZVariant v = data(index, role);
        if (v.isValid())
            roles.insert(role, v);
    }
    return roles;
}

bool ZAbstractItemModel::setItemData(const ZModelIndex &index, const ZMap<int, ZVariant> &roles)
{
    bool ok = true;
    for (auto it = roles.begin(); it != roles.end() && ok; ++it)
        ok = setData(index, it.value(), it.key());
    return ok;
}

bool ZAbstractItemModel::canDropMimeData(const ZMimeData *, Zo::DropAction, int, int, const ZModelIndex &) const
{
    return true;
}

Zo::DropActions ZAbstractItemModel::supportedDropActions() const { return Zo::CopyAction; }

Zo::DropActions ZAbstractItemModel::supportedDragActions() const
{
    Z_D(const ZAbstractItemModel);
    if (int(d->dragActionsOverride) != -1)
        return d->dragActionsOverride;
    return supportedDropActions();
}

void ZAbstractItemModel::setSupportedDragActions(Zo::DropActions actions)
{
    d_func()->doSetSupportedDragActions(actions);
}

bool ZAbstractItemModel::insertRows(int, int, const ZModelIndex &) { return false; }
bool ZAbstractItemModel::insertColumns(int, int, const ZModelIndex &) { return false; }
bool ZAbstractItemModel::removeRows(int, int, const ZModelIndex &) { return false; }
bool ZAbstractItemModel::removeColumns(int, int, const ZModelIndex &) { return false; }
bool ZAbstractItemModel::moveRows(const ZModelIndex &, int, int, const ZModelIndex &, int) { return false; }
bool ZAbstractItemModel::moveColumns(const ZModelIndex &, int, int, const ZModelIndex &, int) { return false; }

void ZAbstractItemModel::fetchMore(const ZModelIndex &) {}
bool ZAbstractItemModel::canFetchMore(const ZModelIndex &) const { return false; }

Zo::ItemFlags ZAbstractItemModel::flags(const ZModelIndex &index) const
{
    Z_D(const ZAbstractItemModel);
    if (!d->indexValid(index))
        return Zo::ItemFlags();
    return Zo::ItemIsSelectable | Zo::ItemIsEnabled;
}

void ZAbstractItemModel::sort(int, Zo::SortOrder) {}
ZModelIndex ZAbstractItemModel::buddy(const ZModelIndex &index) const { return index; }
ZSize ZAbstractItemModel::span(const ZModelIndex &) const { return ZSize(1, 1); }

ZHash<int, ZByteArray> ZAbstractItemModel::roleNames() const
{
    Z_D(const ZAbstractItemModel);
    return d->roleNameTable;
}

void ZAbstractItemModel::setRoleNames(const ZHash<int, ZByteArray> &roleNames)
{
    d_func()->doSetRoleNames(roleNames);
}

bool ZAbstractItemModel::submit() { return true; }
void ZAbstractItemModel::revert() {}
void ZAbstractItemModel::resetInternalData() {}
