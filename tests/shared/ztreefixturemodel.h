#ifndef ZTREEFIXTUREMODEL_H
#define ZTREEFIXTUREMODEL_H

// A small editable tree for model tests: every parent has its own rows and columns,
// children hang under column 0, and each cell holds a unique number (its display data),
// so an item can be recognised wherever it moves. Every change goes through the model's
// begin/end protocol; applyRandomChange drives long random sequences.

#include "corelib/itemmodels/zabstractitemmodel.h"

#include <algorithm>
#include <memory>
#include <random>
#include <vector>

class ZTreeFixtureModel : public ZAbstractItemModel
{
public:
    struct Node
    {
        Node *parent = nullptr;
        std::vector<ZVariant> cells; // one per column of the parent
        std::vector<std::unique_ptr<Node>> children;
        int columns = 1; // of the children
    };

    explicit ZTreeFixtureModel(ZObject *parent = nullptr) : ZAbstractItemModel(parent), root(new Node) {}

    // Fills the tree at once (no signals): rows per level, depth below the top level.
    void build(int rowsPerLevel, int depth, int columns = 1)
    {
        root.reset(new Node);
        root->columns = columns;
        fill(root.get(), rowsPerLevel, depth, columns);
    }

    // ---- the model interface ----
    ZModelIndex index(int row, int column, const ZModelIndex &parent = ZModelIndex()) const override
    {
        const Node *p = nodeFor(parent);
        if (!p || row < 0 || column < 0 || row >= int(p->children.size()) || column >= p->columns)
            return ZModelIndex();
        return createIndex(row, column, const_cast<Node *>(p));
    }
    ZModelIndex parent(const ZModelIndex &child) const override
    {
        if (!child.isValid() || child.model() != this)
            return ZModelIndex();
        const Node *p = static_cast<const Node *>(child.internalPointer());
        if (p == root.get())
            return ZModelIndex();
        return createIndex(rowOf(p), 0, p->parent);
    }
    int rowCount(const ZModelIndex &parent = ZModelIndex()) const override
    {
        const Node *p = nodeFor(parent);
        return p ? int(p->children.size()) : 0;
    }
    int columnCount(const ZModelIndex &parent = ZModelIndex()) const override
    {
        const Node *p = nodeFor(parent);
        return p ? p->columns : 0;
    }
    ZVariant data(const ZModelIndex &index, int role = Zo::DisplayRole) const override
    {
        const Node *n = itemAt(index);
        if (!n || (role != Zo::DisplayRole && role != Zo::EditRole))
            return ZVariant();
        return n->cells[size_t(index.column())];
    }
    bool setData(const ZModelIndex &index, const ZVariant &value, int role = Zo::EditRole) override
    {
        Node *n = itemAt(index);
        if (!n || (role != Zo::DisplayRole && role != Zo::EditRole))
            return false;
        n->cells[size_t(index.column())] = value;
        dataChanged(index, index, ZVector<int>() << role);
        return true;
    }
    Zo::ItemFlags flags(const ZModelIndex &index) const override
    {
        Zo::ItemFlags f = ZAbstractItemModel::flags(index);
        if (index.isValid())
            f |= Zo::ItemIsEditable;
        return f;
    }

    bool insertRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override
    {
        Node *p = nodeFor(parent);
        if (!p || row < 0 || count < 1 || row > int(p->children.size()))
            return false;
        beginInsertRows(parent, row, row + count - 1);
        for (int i = 0; i < count; ++i) {
            std::unique_ptr<Node> n(new Node);
            n->parent = p;
            for (int c = 0; c < p->columns; ++c)
                n->cells.push_back(ZVariant(nextValue++));
            p->children.insert(p->children.begin() + row + i, std::move(n));
        }
        endInsertRows();
        return true;
    }
    bool removeRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override
    {
        Node *p = nodeFor(parent);
        if (!p || row < 0 || count < 1 || row + count > int(p->children.size()))
            return false;
        beginRemoveRows(parent, row, row + count - 1);
        p->children.erase(p->children.begin() + row, p->children.begin() + row + count);
        endRemoveRows();
        return true;
    }
    bool insertColumns(int column, int count, const ZModelIndex &parent = ZModelIndex()) override
    {
        Node *p = nodeFor(parent);
        if (!p || column < 0 || count < 1 || column > p->columns)
            return false;
        beginInsertColumns(parent, column, column + count - 1);
        p->columns += count;
        for (auto &child : p->children) {
            for (int i = 0; i < count; ++i)
                child->cells.insert(child->cells.begin() + column + i, ZVariant(nextValue++));
        }
        endInsertColumns();
        return true;
    }
    // Column 0 carries the children, so it stays.
    bool removeColumns(int column, int count, const ZModelIndex &parent = ZModelIndex()) override
    {
        Node *p = nodeFor(parent);
        if (!p || column < 1 || count < 1 || column + count > p->columns)
            return false;
        beginRemoveColumns(parent, column, column + count - 1);
        p->columns -= count;
        for (auto &child : p->children)
            child->cells.erase(child->cells.begin() + column, child->cells.begin() + column + count);
        endRemoveColumns();
        return true;
    }
    bool moveRows(const ZModelIndex &sourceParent, int sourceRow, int count, const ZModelIndex &destinationParent,
                  int destinationChild) override
    {
        Node *from = nodeFor(sourceParent);
        Node *to = nodeFor(destinationParent);
        if (!from || !to || count < 1 || sourceRow < 0 || sourceRow + count > int(from->children.size())
            || destinationChild < 0 || destinationChild > int(to->children.size()) || from->columns != to->columns)
            return false;
        if (!beginMoveRows(sourceParent, sourceRow, sourceRow + count - 1, destinationParent, destinationChild))
            return false;
        std::vector<std::unique_ptr<Node>> taken;
        for (int i = 0; i < count; ++i)
            taken.push_back(std::move(from->children[size_t(sourceRow + i)]));
        from->children.erase(from->children.begin() + sourceRow, from->children.begin() + sourceRow + count);
        int at = destinationChild;
        if (from == to && destinationChild > sourceRow)
            at -= count;
        for (int i = 0; i < count; ++i) {
            taken[size_t(i)]->parent = to;
            to->children.insert(to->children.begin() + at + i, std::move(taken[size_t(i)]));
        }
        endMoveRows();
        return true;
    }
    // Within one parent only.
    bool moveColumns(const ZModelIndex &sourceParent, int sourceColumn, int count, const ZModelIndex &destinationParent,
                     int destinationChild) override
    {
        Node *p = nodeFor(sourceParent);
        if (!p || sourceParent != destinationParent || count < 1 || sourceColumn < 1
            || sourceColumn + count > p->columns || destinationChild < 1 || destinationChild > p->columns)
            return false;
        if (!beginMoveColumns(sourceParent, sourceColumn, sourceColumn + count - 1, destinationParent,
                              destinationChild))
            return false;
        int at = destinationChild > sourceColumn ? destinationChild - count : destinationChild;
        for (auto &child : p->children) {
            std::vector<ZVariant> taken(child->cells.begin() + sourceColumn,
                                        child->cells.begin() + sourceColumn + count);
            child->cells.erase(child->cells.begin() + sourceColumn, child->cells.begin() + sourceColumn + count);
            child->cells.insert(child->cells.begin() + at, taken.begin(), taken.end());
        }
        endMoveColumns();
        return true;
    }

    // Replaces the content through a reset.
    void resetTo(int rowsPerLevel, int depth, int columns = 1)
    {
        beginResetModel();
        build(rowsPerLevel, depth, columns);
        endResetModel();
    }

    // Reverses the rows under a parent as a layout change, moving persistent indexes along.
    void reverseRows(const ZModelIndex &parent)
    {
        Node *p = nodeFor(parent);
        if (!p)
            return;
        ZList<ZPersistentModelIndex> parents;
        if (parent.isValid())
            parents << ZPersistentModelIndex(parent);
        layoutAboutToBeChanged(parents, ZAbstractItemModel::VerticalSortHint);
        const int n = int(p->children.size());
        ZModelIndexList from, to;
        for (const ZModelIndex &idx : persistentIndexList()) {
            if (idx.parent() == parent && idx.model() == this) {
                from << idx;
                to << createIndex(n - 1 - idx.row(), idx.column(), p);
            }
        }
        std::reverse(p->children.begin(), p->children.end());
        changePersistentIndexList(from, to);
        layoutChanged(parents, ZAbstractItemModel::VerticalSortHint);
    }

    // One random change among inserts, removals, moves, column changes, data changes,
    // layout changes and (rarely) resets. Returns a short name of what it did.
    const char *applyRandomChange(std::mt19937 &rng)
    {
        std::vector<ZModelIndex> parents;
        collectParents(ZModelIndex(), &parents);
        auto pick = [&](int n) { return n <= 0 ? 0 : int(std::uniform_int_distribution<int>(0, n - 1)(rng)); };
        const ZModelIndex parent = parents[size_t(pick(int(parents.size())))];
        const int rows = rowCount(parent);
        switch (pick(20)) {
        case 0: case 1: case 2: case 3: {
            const int count = 1 + pick(3);
            insertRows(pick(rows + 1), count, parent);
            return "insertRows";
        }
        case 4: case 5: case 6:
            if (rows > 0) {
                const int first = pick(rows);
                removeRows(first, 1 + pick(zMin(3, rows - first)), parent);
            }
            return "removeRows";
        case 7: case 8: case 9: case 10: {
            if (rows == 0)
                return "moveRows";
            const int first = pick(rows);
            const int count = 1 + pick(zMin(2, rows - first));
            const ZModelIndex destination = parents[size_t(pick(int(parents.size())))];
            moveRows(parent, first, count, destination, pick(rowCount(destination) + 1));
            return "moveRows";
        }
        case 11:
            insertColumns(pick(columnCount(parent) + 1), 1, parent);
            return "insertColumns";
        case 12:
            if (columnCount(parent) > 1)
                removeColumns(1 + pick(columnCount(parent) - 1), 1, parent);
            return "removeColumns";
        case 13: {
            const int columns = columnCount(parent);
            if (columns > 2)
                moveColumns(parent, 1 + pick(columns - 1), 1, parent, 1 + pick(columns));
            return "moveColumns";
        }
        case 14: case 15: case 16:
            if (rows > 0)
                setData(index(pick(rows), pick(columnCount(parent)), parent), ZVariant(nextValue++));
            return "setData";
        case 17: case 18:
            reverseRows(parent);
            return "layout";
        default:
            if (pick(4) == 0) {
                resetTo(3, 2, 1 + pick(2));
                return "reset";
            }
            return "none";
        }
    }

    Node *rootNode() const { return root.get(); }
    using ZAbstractItemModel::persistentIndexList;

private:
    Node *nodeFor(const ZModelIndex &parent) const
    {
        if (!parent.isValid())
            return root.get();
        if (parent.model() != this || parent.column() != 0)
            return nullptr;
        return itemAt(parent);
    }
    Node *itemAt(const ZModelIndex &index) const
    {
        if (!index.isValid() || index.model() != this)
            return nullptr;
        Node *p = static_cast<Node *>(index.internalPointer());
        if (index.row() >= int(p->children.size()) || index.column() >= p->columns)
            return nullptr;
        return p->children[size_t(index.row())].get();
    }
    static int rowOf(const Node *n)
    {
        const Node *p = n->parent;
        for (size_t i = 0; i < p->children.size(); ++i) {
            if (p->children[i].get() == n)
                return int(i);
        }
        return -1;
    }
    void fill(Node *p, int rows, int depth, int columns)
    {
        for (int r = 0; r < rows; ++r) {
            std::unique_ptr<Node> n(new Node);
            n->parent = p;
            n->columns = columns;
            for (int c = 0; c < p->columns; ++c)
                n->cells.push_back(ZVariant(nextValue++));
            if (depth > 0)
                fill(n.get(), rows, depth - 1, columns);
            p->children.push_back(std::move(n));
        }
    }
    void collectParents(const ZModelIndex &parent, std::vector<ZModelIndex> *out) const
    {
        out->push_back(parent);
        for (int r = 0; r < rowCount(parent); ++r)
            collectParents(index(r, 0, parent), out);
    }

    std::unique_ptr<Node> root;
    int nextValue = 1;
};

#endif // ZTREEFIXTUREMODEL_H
