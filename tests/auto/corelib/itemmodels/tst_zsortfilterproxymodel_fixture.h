#ifndef TST_ZSORTFILTERPROXYMODEL_FIXTURE_H
#define TST_ZSORTFILTERPROXYMODEL_FIXTURE_H

// A small editable tree of variant cells that reports every change through the item-model
// protocol, and a recorder of a model's signals. Children hang under column 0 only.

#include "corelib/itemmodels/zabstractitemmodel.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class SourceTree : public ZAbstractItemModel
{
public:
    struct Node
    {
        Node *parent = nullptr;
        std::vector<ZVariant> values;
        std::vector<std::unique_ptr<Node>> children;
    };

    explicit SourceTree(int columns = 2) : cols(columns) {}

    ZModelIndex index(int row, int column, const ZModelIndex &parent = ZModelIndex()) const override
    {
        const Node *p = nodeOf(parent);
        if (!p || row < 0 || column < 0 || row >= int(p->children.size()) || column >= cols)
            return ZModelIndex();
        return createIndex(row, column, const_cast<Node *>(p));
    }
    ZModelIndex parent(const ZModelIndex &child) const override
    {
        if (!child.isValid())
            return ZModelIndex();
        const Node *p = static_cast<const Node *>(child.internalPointer());
        if (p == &root)
            return ZModelIndex();
        return createIndex(rowOf(p), 0, p->parent);
    }
    int rowCount(const ZModelIndex &parent = ZModelIndex()) const override
    {
        const Node *p = nodeOf(parent);
        return p ? int(p->children.size()) : 0;
    }
    int columnCount(const ZModelIndex & = ZModelIndex()) const override { return cols; }
    ZVariant data(const ZModelIndex &index, int role = Zo::DisplayRole) const override
    {
        if (!index.isValid() || (role != Zo::DisplayRole && role != Zo::EditRole))
            return ZVariant();
        return itemOf(index)->values[size_t(index.column())];
    }
    bool setData(const ZModelIndex &index, const ZVariant &value, int role = Zo::EditRole) override
    {
        if (!index.isValid() || role != Zo::EditRole)
            return false;
        itemOf(index)->values[size_t(index.column())] = value;
        dataChanged(index, index);
        return true;
    }
    bool removeRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override
    {
        ++removeCalls;
        removeLog.push_back({row, count});
        if (refuseRemovals || row < 0 || count <= 0 || row + count > rowCount(parent))
            return false;
        remove(parent, row, count);
        return true;
    }
    bool insertRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override
    {
        insertLog.push_back({row, count});
        if (row < 0 || count <= 0 || row > rowCount(parent))
            return false;
        insert(parent, row, std::vector<std::vector<ZVariant>>(size_t(count), std::vector<ZVariant>(size_t(cols))));
        return true;
    }

    // The row's node, whatever the column.
    static Node *itemOf(const ZModelIndex &index)
    {
        return static_cast<Node *>(index.internalPointer())->children[size_t(index.row())].get();
    }
    // The node whose children hang under the index: only column 0 has any.
    Node *nodeOf(const ZModelIndex &index) const
    {
        if (!index.isValid())
            return const_cast<Node *>(&root);
        if (index.column() != 0)
            return nullptr;
        const Node *p = static_cast<const Node *>(index.internalPointer());
        return p->children[size_t(index.row())].get();
    }
    static int rowOf(const Node *n)
    {
        const auto &siblings = n->parent->children;
        for (size_t i = 0; i < siblings.size(); ++i) {
            if (siblings[i].get() == n)
                return int(i);
        }
        return -1;
    }

    void insert(const ZModelIndex &parent, int row, const std::vector<std::vector<ZVariant>> &rows)
    {
        Node *p = nodeOf(parent);
        beginInsertRows(parent, row, row + int(rows.size()) - 1);
        for (size_t i = 0; i < rows.size(); ++i) {
            auto n = std::make_unique<Node>();
            n->parent = p;
            n->values = rows[i];
            n->values.resize(size_t(cols));
            p->children.insert(p->children.begin() + row + std::ptrdiff_t(i), std::move(n));
        }
        endInsertRows();
    }
    void append(const ZModelIndex &parent, const std::vector<ZVariant> &values)
    {
        insert(parent, rowCount(parent), {values});
    }
    void remove(const ZModelIndex &parent, int row, int count)
    {
        Node *p = nodeOf(parent);
        beginRemoveRows(parent, row, row + count - 1);
        p->children.erase(p->children.begin() + row, p->children.begin() + row + count);
        endRemoveRows();
    }
    // Moves one row; the destination row is counted before the move, as the protocol wants.
    bool move(const ZModelIndex &from, int row, const ZModelIndex &to, int destRow)
    {
        if (!beginMoveRows(from, row, row, to, destRow))
            return false;
        Node *src = nodeOf(from);
        Node *dst = nodeOf(to);
        std::unique_ptr<Node> n = std::move(src->children[size_t(row)]);
        src->children.erase(src->children.begin() + row);
        if (src == dst && destRow > row)
            --destRow;
        n->parent = dst;
        dst->children.insert(dst->children.begin() + destRow, std::move(n));
        endMoveRows();
        return true;
    }
    // Columns are shared by every parent; only the root's change is announced.
    void insertRootColumns(int column, int count)
    {
        beginInsertColumns(ZModelIndex(), column, column + count - 1);
        cols += count;
        forEach(&root, [&](Node *n) { n->values.insert(n->values.begin() + column, size_t(count), ZVariant()); });
        endInsertColumns();
    }
    void removeRootColumns(int column, int count)
    {
        beginRemoveColumns(ZModelIndex(), column, column + count - 1);
        cols -= count;
        forEach(&root, [&](Node *n) { n->values.erase(n->values.begin() + column, n->values.begin() + column + count); });
        endRemoveColumns();
    }
    static void forEach(Node *n, const std::function<void(Node *)> &f)
    {
        for (auto &child : n->children) {
            f(child.get());
            forEach(child.get(), f);
        }
    }
    void set(const ZModelIndex &index, const ZVariant &value) { setData(index, value, Zo::EditRole); }
    // Reverses the children of a parent as a layout change, moving persistent indexes along.
    void reverseChildren(const ZModelIndex &parent)
    {
        Node *p = nodeOf(parent);
        const int n = int(p->children.size());
        layoutAboutToBeChanged({ZPersistentModelIndex(parent)});
        ZModelIndexList from, to;
        for (const ZModelIndex &idx : persistentIndexList()) {
            if (idx.parent() == parent && idx.model() == this) {
                from.append(idx);
                to.append(index(n - 1 - idx.row(), idx.column(), parent));
            }
        }
        std::reverse(p->children.begin(), p->children.end());
        changePersistentIndexList(from, to);
        layoutChanged({ZPersistentModelIndex(parent)});
    }
    void resetWith(const std::function<void(Node &)> &fill)
    {
        beginResetModel();
        root.children.clear();
        fill(root);
        endResetModel();
    }
    void emitDataChanged(const ZModelIndex &a, const ZModelIndex &b) { dataChanged(a, b); }
    void emitHeaderDataChanged(Zo::Orientation o, int first, int last) { headerDataChanged(o, first, last); }
    // Tells the removal without the about-to signal, as a faulty source would.
    void removeSilently(const ZModelIndex &parent, int row, int count)
    {
        Node *p = nodeOf(parent);
        p->children.erase(p->children.begin() + row, p->children.begin() + row + count);
        rowsRemovedHook(parent, row, row + count - 1);
    }
    std::function<void(const ZModelIndex &, int, int)> rowsRemovedHook;

    Node root;
    int cols;
    bool refuseRemovals = false;
    int removeCalls = 0;
    std::vector<std::pair<int, int>> removeLog;
    std::vector<std::pair<int, int>> insertLog;
};

// Records a model's signals as text, in order.
class SignalLog
{
public:
    explicit SignalLog(ZAbstractItemModel *model)
    {
        using M = ZAbstractItemModel;
        auto range = [this](const char *name) {
            return [this, name](const ZModelIndex &p, int a, int b) {
                lines.push_back(std::string(name) + "(" + where(p) + "," + std::to_string(a) + ","
                                + std::to_string(b) + ")");
            };
        };
        ZObject::connect(model, &M::rowsAboutToBeInserted, range("rowsAboutToBeInserted"));
        ZObject::connect(model, &M::rowsInserted, range("rowsInserted"));
        ZObject::connect(model, &M::rowsAboutToBeRemoved, range("rowsAboutToBeRemoved"));
        ZObject::connect(model, &M::rowsRemoved, range("rowsRemoved"));
        ZObject::connect(model, &M::columnsAboutToBeInserted, range("columnsAboutToBeInserted"));
        ZObject::connect(model, &M::columnsInserted, range("columnsInserted"));
        ZObject::connect(model, &M::columnsAboutToBeRemoved, range("columnsAboutToBeRemoved"));
        ZObject::connect(model, &M::columnsRemoved, range("columnsRemoved"));
        ZObject::connect(model, &M::dataChanged, [this](const ZModelIndex &a, const ZModelIndex &b) {
            lines.push_back("dataChanged(" + cell(a) + "," + cell(b) + ")");
        });
        ZObject::connect(model, &M::headerDataChanged, [this](Zo::Orientation o, int a, int b) {
            lines.push_back(std::string("headerDataChanged(") + (o == Zo::Horizontal ? "H" : "V") + ","
                            + std::to_string(a) + "," + std::to_string(b) + ")");
        });
        auto layout = [this](const char *name) {
            return [this, name](const ZList<ZPersistentModelIndex> &parents, M::LayoutChangeHint hint) {
                std::string text = std::string(name) + "(";
                for (const ZPersistentModelIndex &p : parents)
                    text += where(p) + ";";
                lines.push_back(text + "hint" + std::to_string(int(hint)) + ")");
            };
        };
        ZObject::connect(model, &M::layoutAboutToBeChanged, layout("layoutAboutToBeChanged"));
        ZObject::connect(model, &M::layoutChanged, layout("layoutChanged"));
        ZObject::connect(model, &M::modelAboutToBeReset, [this]() { lines.push_back("modelAboutToBeReset"); });
        ZObject::connect(model, &M::modelReset, [this]() { lines.push_back("modelReset"); });
    }
    static std::string where(const ZModelIndex &p)
    {
        return p.isValid() ? "r" + std::to_string(p.row()) : "root";
    }
    static std::string cell(const ZModelIndex &i)
    {
        return std::to_string(i.row()) + ":" + std::to_string(i.column());
    }
    std::vector<std::string> take()
    {
        std::vector<std::string> out;
        out.swap(lines);
        return out;
    }
    std::vector<std::string> lines;
};

#endif // TST_ZSORTFILTERPROXYMODEL_FIXTURE_H
