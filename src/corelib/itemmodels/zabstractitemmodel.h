#ifndef ZABSTRACTITEMMODEL_H
#define ZABSTRACTITEMMODEL_H

// Item models: indexes that address items, persistent indexes that follow structural
// changes, the abstract model with its change protocol, and the table and list bases.

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zvariant.h"
#include "corelib/text/zstringlist.h"
#include "corelib/tools/zhash.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zmap.h"
#include "corelib/tools/zsize.h"
#include "corelib/tools/zvector.h"

namespace Zo {
Z_DECLARE_FLAGS(ItemFlags, ItemFlag)
Z_DECLARE_FLAGS(DropActions, DropAction)
Z_DECLARE_FLAGS(MatchFlags, MatchFlag)
} // namespace Zo
Z_DECLARE_OPERATORS_FOR_FLAGS(Zo::ItemFlags)
Z_DECLARE_OPERATORS_FOR_FLAGS(Zo::DropActions)
Z_DECLARE_OPERATORS_FOR_FLAGS(Zo::MatchFlags)

class ZAbstractItemModel;
class ZAbstractItemModelPrivate;
class ZDataStream;
class ZDebug;
class ZMimeData;
class ZPersistentModelIndexData;

// Names an item for the moment only: any structural change of the model may leave it
// pointing elsewhere. Made only by a model (createIndex).
class Z_CORE_EXPORT ZModelIndex
{
    friend class ZAbstractItemModel;

public:
    constexpr ZModelIndex() noexcept : r(-1), c(-1), i(0), m(nullptr) {}

    constexpr int row() const noexcept { return r; }
    constexpr int column() const noexcept { return c; }
    constexpr zuintptr internalId() const noexcept { return i; }
    void *internalPointer() const noexcept { return reinterpret_cast<void *>(i); }
    constexpr const ZAbstractItemModel *model() const noexcept { return m; }
    constexpr bool isValid() const noexcept { return (r >= 0) && (c >= 0) && (m != nullptr); }

    inline ZModelIndex parent() const;
    inline ZModelIndex sibling(int row, int column) const;
    inline ZModelIndex child(int row, int column) const;
    inline ZVariant data(int role = Zo::DisplayRole) const;
    inline Zo::ItemFlags flags() const;

    constexpr bool operator==(const ZModelIndex &other) const noexcept
    {
        return (other.r == r) && (other.i == i) && (other.c == c) && (other.m == m);
    }
    constexpr bool operator!=(const ZModelIndex &other) const noexcept { return !(*this == other); }
    bool operator<(const ZModelIndex &other) const noexcept
    {
        if (r != other.r)
            return r < other.r;
        if (c != other.c)
            return c < other.c;
        if (i != other.i)
            return i < other.i;
        return zuintptr(m) < zuintptr(other.m);
    }

private:
    ZModelIndex(int arow, int acolumn, void *ptr, const ZAbstractItemModel *amodel) noexcept
        : r(arow), c(acolumn), i(reinterpret_cast<zuintptr>(ptr)), m(amodel) {}
    constexpr ZModelIndex(int arow, int acolumn, zuintptr id, const ZAbstractItemModel *amodel) noexcept
        : r(arow), c(acolumn), i(id), m(amodel) {}

    int r, c;
    zuintptr i;
    const ZAbstractItemModel *m;
};
Z_DECLARE_TYPEINFO(ZModelIndex, Z_RELOCATABLE_TYPE);

typedef ZList<ZModelIndex> ZModelIndexList;

Z_CORE_EXPORT ZDebug operator<<(ZDebug, const ZModelIndex &);

// Follows its item through insertions, removals and moves; dies (invalid, null model) when
// the item, the model's content or the model itself goes. Handles on one item share data.
class Z_CORE_EXPORT ZPersistentModelIndex
{
public:
    ZPersistentModelIndex() noexcept : d(nullptr) {}
    ZPersistentModelIndex(const ZModelIndex &index);
    ZPersistentModelIndex(const ZPersistentModelIndex &other);
    ZPersistentModelIndex(ZPersistentModelIndex &&other) noexcept : d(other.d) { other.d = nullptr; }
    ~ZPersistentModelIndex();

    ZPersistentModelIndex &operator=(const ZPersistentModelIndex &other);
    ZPersistentModelIndex &operator=(ZPersistentModelIndex &&other) noexcept
    {
        swap(other);
        return *this;
    }
    ZPersistentModelIndex &operator=(const ZModelIndex &other);
    void swap(ZPersistentModelIndex &other) noexcept
    {
        ZPersistentModelIndexData *t = d;
        d = other.d;
        other.d = t;
    }

    operator const ZModelIndex &() const;

    bool operator<(const ZPersistentModelIndex &other) const;
    bool operator==(const ZPersistentModelIndex &other) const;
    bool operator!=(const ZPersistentModelIndex &other) const { return !operator==(other); }
    bool operator==(const ZModelIndex &other) const;
    bool operator!=(const ZModelIndex &other) const;

    int row() const;
    int column() const;
    void *internalPointer() const;
    zuintptr internalId() const;
    ZModelIndex parent() const;
    ZModelIndex sibling(int row, int column) const;
    ZModelIndex child(int row, int column) const;
    ZVariant data(int role = Zo::DisplayRole) const;
    Zo::ItemFlags flags() const;
    const ZAbstractItemModel *model() const;
    bool isValid() const;

private:
    ZPersistentModelIndexData *d;
    friend Z_CORE_EXPORT uint zHash(const ZPersistentModelIndex &, uint seed) noexcept;
    friend Z_CORE_EXPORT ZDebug operator<<(ZDebug, const ZPersistentModelIndex &);
};
Z_DECLARE_TYPEINFO(ZPersistentModelIndex, Z_RELOCATABLE_TYPE);

Z_CORE_EXPORT uint zHash(const ZPersistentModelIndex &index, uint seed = 0) noexcept;
Z_CORE_EXPORT ZDebug operator<<(ZDebug, const ZPersistentModelIndex &);

// Seed xor ((row * 16) + column + internal value), in wrapping 32-bit arithmetic.
inline uint zHash(const ZModelIndex &index, uint seed = 0) noexcept
{
    return seed ^ uint((uint(index.row()) << 4) + uint(index.column()) + uint(index.internalId()));
}

class Z_CORE_EXPORT ZAbstractItemModel : public ZObject
{
    Z_OBJECT
    Z_ENUM(LayoutChangeHint)

    friend class ZPersistentModelIndexData;
    friend class ZAbstractProxyModel;

public:
    explicit ZAbstractItemModel(ZObject *parent = nullptr);
    virtual ~ZAbstractItemModel();

    bool hasIndex(int row, int column, const ZModelIndex &parent = ZModelIndex()) const;
    virtual ZModelIndex index(int row, int column, const ZModelIndex &parent = ZModelIndex()) const = 0;
    virtual ZModelIndex parent(const ZModelIndex &child) const = 0;

    virtual ZModelIndex sibling(int row, int column, const ZModelIndex &idx) const;
    virtual int rowCount(const ZModelIndex &parent = ZModelIndex()) const = 0;
    virtual int columnCount(const ZModelIndex &parent = ZModelIndex()) const = 0;
    virtual bool hasChildren(const ZModelIndex &parent = ZModelIndex()) const;

    virtual ZVariant data(const ZModelIndex &index, int role = Zo::DisplayRole) const = 0;
    virtual bool setData(const ZModelIndex &index, const ZVariant &value, int role = Zo::EditRole);

    virtual ZVariant headerData(int section, Zo::Orientation orientation, int role = Zo::DisplayRole) const;
    virtual bool setHeaderData(int section, Zo::Orientation orientation, const ZVariant &value,
                               int role = Zo::EditRole);

    virtual ZMap<int, ZVariant> itemData(const ZModelIndex &index) const;
    virtual bool setItemData(const ZModelIndex &index, const ZMap<int, ZVariant> &roles);

    virtual ZStringList mimeTypes() const;
    virtual ZMimeData *mimeData(const ZModelIndexList &indexes) const;
    virtual bool canDropMimeData(const ZMimeData *data, Zo::DropAction action, int row, int column,
                                 const ZModelIndex &parent) const;
    virtual bool dropMimeData(const ZMimeData *data, Zo::DropAction action, int row, int column,
                              const ZModelIndex &parent);
    virtual Zo::DropActions supportedDropActions() const;
    virtual Zo::DropActions supportedDragActions() const;
    void setSupportedDragActions(Zo::DropActions actions);

    virtual bool insertRows(int row, int count, const ZModelIndex &parent = ZModelIndex());
    virtual bool insertColumns(int column, int count, const ZModelIndex &parent = ZModelIndex());
    virtual bool removeRows(int row, int count, const ZModelIndex &parent = ZModelIndex());
    virtual bool removeColumns(int column, int count, const ZModelIndex &parent = ZModelIndex());
    virtual bool moveRows(const ZModelIndex &sourceParent, int sourceRow, int count,
                          const ZModelIndex &destinationParent, int destinationChild);
    virtual bool moveColumns(const ZModelIndex &sourceParent, int sourceColumn, int count,
                             const ZModelIndex &destinationParent, int destinationChild);

    inline bool insertRow(int row, const ZModelIndex &parent = ZModelIndex())
    { return insertRows(row, 1, parent); }
    inline bool insertColumn(int column, const ZModelIndex &parent = ZModelIndex())
    { return insertColumns(column, 1, parent); }
    inline bool removeRow(int row, const ZModelIndex &parent = ZModelIndex())
    { return removeRows(row, 1, parent); }
    inline bool removeColumn(int column, const ZModelIndex &parent = ZModelIndex())
    { return removeColumns(column, 1, parent); }
    inline bool moveRow(const ZModelIndex &sourceParent, int sourceRow, const ZModelIndex &destinationParent,
                        int destinationChild)
    { return moveRows(sourceParent, sourceRow, 1, destinationParent, destinationChild); }
    inline bool moveColumn(const ZModelIndex &sourceParent, int sourceColumn,
                           const ZModelIndex &destinationParent, int destinationChild)
    { return moveColumns(sourceParent, sourceColumn, 1, destinationParent, destinationChild); }

    virtual void fetchMore(const ZModelIndex &parent);
    virtual bool canFetchMore(const ZModelIndex &parent) const;
    virtual Zo::ItemFlags flags(const ZModelIndex &index) const;
    virtual void sort(int column, Zo::SortOrder order = Zo::AscendingOrder);
    virtual ZModelIndex buddy(const ZModelIndex &index) const;
    virtual ZModelIndexList match(const ZModelIndex &start, int role, const ZVariant &value, int hits = 1,
                                  Zo::MatchFlags flags = Zo::MatchFlags(Zo::MatchStartsWith | Zo::MatchWrap)) const;
    virtual ZSize span(const ZModelIndex &index) const;

    virtual ZHash<int, ZByteArray> roleNames() const;

    enum LayoutChangeHint { NoLayoutChangeHint, VerticalSortHint, HorizontalSortHint };

Z_SIGNALS:
    void dataChanged(const ZModelIndex &topLeft, const ZModelIndex &bottomRight,
                     const ZVector<int> &roles = ZVector<int>());
    void headerDataChanged(Zo::Orientation orientation, int first, int last);
    void layoutChanged(const ZList<ZPersistentModelIndex> &parents = ZList<ZPersistentModelIndex>(),
                       ZAbstractItemModel::LayoutChangeHint hint = ZAbstractItemModel::NoLayoutChangeHint);
    void layoutAboutToBeChanged(const ZList<ZPersistentModelIndex> &parents = ZList<ZPersistentModelIndex>(),
                                ZAbstractItemModel::LayoutChangeHint hint = ZAbstractItemModel::NoLayoutChangeHint);

    void rowsAboutToBeInserted(const ZModelIndex &parent, int first, int last, ZPrivateSignal);
    void rowsInserted(const ZModelIndex &parent, int first, int last, ZPrivateSignal);

    void rowsAboutToBeRemoved(const ZModelIndex &parent, int first, int last, ZPrivateSignal);
    void rowsRemoved(const ZModelIndex &parent, int first, int last, ZPrivateSignal);

    void columnsAboutToBeInserted(const ZModelIndex &parent, int first, int last, ZPrivateSignal);
    void columnsInserted(const ZModelIndex &parent, int first, int last, ZPrivateSignal);

    void columnsAboutToBeRemoved(const ZModelIndex &parent, int first, int last, ZPrivateSignal);
    void columnsRemoved(const ZModelIndex &parent, int first, int last, ZPrivateSignal);

    void modelAboutToBeReset(ZPrivateSignal);
    void modelReset(ZPrivateSignal);

    void rowsAboutToBeMoved(const ZModelIndex &sourceParent, int sourceStart, int sourceEnd,
                            const ZModelIndex &destinationParent, int destinationRow, ZPrivateSignal);
    void rowsMoved(const ZModelIndex &parent, int start, int end, const ZModelIndex &destination, int row,
                   ZPrivateSignal);

    void columnsAboutToBeMoved(const ZModelIndex &sourceParent, int sourceStart, int sourceEnd,
                               const ZModelIndex &destinationParent, int destinationColumn, ZPrivateSignal);
    void columnsMoved(const ZModelIndex &parent, int start, int end, const ZModelIndex &destination, int column,
                      ZPrivateSignal);

public Z_SLOTS:
    virtual bool submit();
    virtual void revert();

protected Z_SLOTS:
    // Runs at the end of a reset, after the persistent indexes died and before modelReset;
    // reached by name, so a subclass's own slot of this name is the one that runs.
    void resetInternalData();

protected:
    ZAbstractItemModel(ZAbstractItemModelPrivate &dd, ZObject *parent = nullptr);

    inline ZModelIndex createIndex(int row, int column, void *data = nullptr) const
    { return ZModelIndex(row, column, data, this); }
    inline ZModelIndex createIndex(int row, int column, zuintptr id) const
    { return ZModelIndex(row, column, id, this); }

    void encodeData(const ZModelIndexList &indexes, ZDataStream &stream) const;
    bool decodeData(int row, int column, const ZModelIndex &parent, ZDataStream &stream);

    void beginInsertRows(const ZModelIndex &parent, int first, int last);
    void endInsertRows();

    void beginRemoveRows(const ZModelIndex &parent, int first, int last);
    void endRemoveRows();

    bool beginMoveRows(const ZModelIndex &sourceParent, int sourceFirst, int sourceLast,
                       const ZModelIndex &destinationParent, int destinationRow);
    void endMoveRows();

    void beginInsertColumns(const ZModelIndex &parent, int first, int last);
    void endInsertColumns();

    void beginRemoveColumns(const ZModelIndex &parent, int first, int last);
    void endRemoveColumns();

    bool beginMoveColumns(const ZModelIndex &sourceParent, int sourceFirst, int sourceLast,
                          const ZModelIndex &destinationParent, int destinationColumn);
    void endMoveColumns();

    void reset();
    void beginResetModel();
    void endResetModel();

    void changePersistentIndex(const ZModelIndex &from, const ZModelIndex &to);
    void changePersistentIndexList(const ZModelIndexList &from, const ZModelIndexList &to);
    ZModelIndexList persistentIndexList() const;

    void setRoleNames(const ZHash<int, ZByteArray> &roleNames);

private:
    Z_DECLARE_PRIVATE(ZAbstractItemModel)
    Z_DISABLE_COPY(ZAbstractItemModel)
};

// A flat table: every index is top level; subclasses give the counts and the data.
class Z_CORE_EXPORT ZAbstractTableModel : public ZAbstractItemModel
{
    Z_OBJECT

public:
    explicit ZAbstractTableModel(ZObject *parent = nullptr);
    ~ZAbstractTableModel();

    ZModelIndex index(int row, int column, const ZModelIndex &parent = ZModelIndex()) const override;
    // Dropped onto an item, the records overwrite the cells from that item on.
    bool dropMimeData(const ZMimeData *data, Zo::DropAction action, int row, int column,
                      const ZModelIndex &parent) override;
    Zo::ItemFlags flags(const ZModelIndex &index) const override;

protected:
    ZAbstractTableModel(ZAbstractItemModelPrivate &dd, ZObject *parent);

private:
    Z_DISABLE_COPY(ZAbstractTableModel)
    ZModelIndex parent(const ZModelIndex &child) const override;
    bool hasChildren(const ZModelIndex &parent) const override;
};

// A single column of top-level rows.
class Z_CORE_EXPORT ZAbstractListModel : public ZAbstractItemModel
{
    Z_OBJECT

public:
    explicit ZAbstractListModel(ZObject *parent = nullptr);
    ~ZAbstractListModel();

    ZModelIndex index(int row, int column = 0, const ZModelIndex &parent = ZModelIndex()) const override;
    bool dropMimeData(const ZMimeData *data, Zo::DropAction action, int row, int column,
                      const ZModelIndex &parent) override;
    Zo::ItemFlags flags(const ZModelIndex &index) const override;

protected:
    ZAbstractListModel(ZAbstractItemModelPrivate &dd, ZObject *parent);

private:
    Z_DISABLE_COPY(ZAbstractListModel)
    ZModelIndex parent(const ZModelIndex &child) const override;
    int columnCount(const ZModelIndex &parent) const override;
    bool hasChildren(const ZModelIndex &parent) const override;
};

inline ZModelIndex ZModelIndex::parent() const
{
    return m ? m->parent(*this) : ZModelIndex();
}

inline ZModelIndex ZModelIndex::sibling(int arow, int acolumn) const
{
    if (!m)
        return ZModelIndex();
    if (arow == r && acolumn == c)
        return *this;
    return m->sibling(arow, acolumn, *this);
}

inline ZModelIndex ZModelIndex::child(int arow, int acolumn) const
{
    return m ? m->index(arow, acolumn, *this) : ZModelIndex();
}

inline ZVariant ZModelIndex::data(int arole) const
{
    return m ? m->data(*this, arole) : ZVariant();
}

inline Zo::ItemFlags ZModelIndex::flags() const
{
    return m ? m->flags(*this) : Zo::ItemFlags();
}

#endif // ZABSTRACTITEMMODEL_H
