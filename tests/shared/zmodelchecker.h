#ifndef ZMODELCHECKER_H
#define ZMODELCHECKER_H

// Watches an item model and reports every breach of the model contract as a test failure:
//  - about-to signals come before the storage changes: inside each about-to slot the live
//    model is compared with the picture taken after the previous change;
//  - each done signal matches its about-to signal, and afterwards the model equals the
//    picture with the announced change applied (new items may hold anything);
//  - counts and parent/child links are consistent everywhere (index, parent, sibling,
//    rowCount, columnCount, hasChildren, flags);
//  - persistent indexes on every cell land where the change says, or die with their item;
//    across layout changes they keep naming the same item (same display data) or die.
// Checks run when the outermost change ends; nested begin/end pairs are checked as a whole.
// Meant for small models: every signal walks the whole model.
//
//   ZTreeFixtureModel model; ZModelChecker checker(&model); ... EXPECT_EQ(checker.failures(), 0);

#include "corelib/itemmodels/zabstractitemmodel.h"
#include "corelib/kernel/zobject.h"
#include "corelib/text/zstring.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

class ZModelChecker
{
public:
    explicit ZModelChecker(ZAbstractItemModel *model, int maximumCells = 20000)
        : m(model), guard(new ZObject), maxCells(maximumCells)
    {
        connectSignals();
        checkStructure();
        takePicture();
    }
    ~ZModelChecker() { delete guard; }

    ZModelChecker(const ZModelChecker &) = delete;
    ZModelChecker &operator=(const ZModelChecker &) = delete;

    int failures() const { return failureCount; }
    int changesSeen() const { return changes; }
    const std::vector<std::string> &messages() const { return log; }

    // Checks the whole model now (structure, and the picture unless a change is pending).
    void verify()
    {
        checkStructure();
        if (pending.empty())
            compareWithPicture("verify");
    }

private:
    // One item (a row under a parent, all its columns) of the picture.
    struct Item
    {
        Item *parent = nullptr;
        std::vector<ZVariant> cells;
        std::vector<int> cellIds; // identity of each cell across column changes
        std::vector<std::unique_ptr<Item>> children;
        int columns = 0;
        bool unknown = false; // made by a pending insertion: content not predicted
    };
    struct Tracked
    {
        ZPersistentModelIndex index;
        Item *item;
        int cellId;
        ZVariant value;
    };
    enum Kind { InsertRows, RemoveRows, InsertColumns, RemoveColumns, MoveRows, MoveColumns, Reset, Layout };
    struct Change
    {
        Kind kind;
        ZModelIndex parent;
        int first, last;
        ZModelIndex destination;
        int destinationChild;
        // Rows from the top to each parent, taken before the change (indexes go stale).
        std::vector<int> parentPath = {};
        std::vector<int> destinationPath = {};
    };

    void fail(const std::string &what)
    {
        ++failureCount;
        if (log.size() < 50)
            log.push_back(what);
        ADD_FAILURE() << "model checker: " << what;
    }

    static std::string describe(const ZModelIndex &idx)
    {
        std::ostringstream s;
        s << "(" << idx.row() << "," << idx.column() << ")";
        return s.str();
    }

    // ---- signals ----
    void connectSignals()
    {
        typedef ZAbstractItemModel M;
        ZObject::connect(m, &M::rowsAboutToBeInserted, guard, [this](const ZModelIndex &p, int f, int l) {
            about({InsertRows, p, f, l, ZModelIndex(), 0}, "rowsAboutToBeInserted");
        });
        ZObject::connect(m, &M::rowsInserted, guard, [this](const ZModelIndex &p, int f, int l) {
            done({InsertRows, p, f, l, ZModelIndex(), 0}, "rowsInserted");
        });
        ZObject::connect(m, &M::rowsAboutToBeRemoved, guard, [this](const ZModelIndex &p, int f, int l) {
            about({RemoveRows, p, f, l, ZModelIndex(), 0}, "rowsAboutToBeRemoved");
        });
        ZObject::connect(m, &M::rowsRemoved, guard, [this](const ZModelIndex &p, int f, int l) {
            done({RemoveRows, p, f, l, ZModelIndex(), 0}, "rowsRemoved");
        });
        ZObject::connect(m, &M::columnsAboutToBeInserted, guard, [this](const ZModelIndex &p, int f, int l) {
            about({InsertColumns, p, f, l, ZModelIndex(), 0}, "columnsAboutToBeInserted");
        });
        ZObject::connect(m, &M::columnsInserted, guard, [this](const ZModelIndex &p, int f, int l) {
            done({InsertColumns, p, f, l, ZModelIndex(), 0}, "columnsInserted");
        });
        ZObject::connect(m, &M::columnsAboutToBeRemoved, guard, [this](const ZModelIndex &p, int f, int l) {
            about({RemoveColumns, p, f, l, ZModelIndex(), 0}, "columnsAboutToBeRemoved");
        });
        ZObject::connect(m, &M::columnsRemoved, guard, [this](const ZModelIndex &p, int f, int l) {
            done({RemoveColumns, p, f, l, ZModelIndex(), 0}, "columnsRemoved");
        });
        ZObject::connect(m, &M::rowsAboutToBeMoved, guard,
                         [this](const ZModelIndex &sp, int f, int l, const ZModelIndex &dp, int d) {
                             about({MoveRows, sp, f, l, dp, d}, "rowsAboutToBeMoved");
                         });
        ZObject::connect(m, &M::rowsMoved, guard,
                         [this](const ZModelIndex &sp, int f, int l, const ZModelIndex &dp, int d) {
                             done({MoveRows, sp, f, l, dp, d}, "rowsMoved");
                         });
        ZObject::connect(m, &M::columnsAboutToBeMoved, guard,
                         [this](const ZModelIndex &sp, int f, int l, const ZModelIndex &dp, int d) {
                             about({MoveColumns, sp, f, l, dp, d}, "columnsAboutToBeMoved");
                         });
        ZObject::connect(m, &M::columnsMoved, guard,
                         [this](const ZModelIndex &sp, int f, int l, const ZModelIndex &dp, int d) {
                             done({MoveColumns, sp, f, l, dp, d}, "columnsMoved");
                         });
        ZObject::connect(m, &M::modelAboutToBeReset, guard,
                         [this]() { about({Reset, ZModelIndex(), 0, 0, ZModelIndex(), 0}, "modelAboutToBeReset"); });
        ZObject::connect(m, &M::modelReset, guard,
                         [this]() { done({Reset, ZModelIndex(), 0, 0, ZModelIndex(), 0}, "modelReset"); });
        ZObject::connect(m, static_cast<void (M::*)(const ZList<ZPersistentModelIndex> &, M::LayoutChangeHint)>(
                                &M::layoutAboutToBeChanged),
                         guard, [this]() { about({Layout, ZModelIndex(), 0, 0, ZModelIndex(), 0}, "layoutAboutToBeChanged"); });
        ZObject::connect(m, static_cast<void (M::*)(const ZList<ZPersistentModelIndex> &, M::LayoutChangeHint)>(
                                &M::layoutChanged),
                         guard, [this]() { done({Layout, ZModelIndex(), 0, 0, ZModelIndex(), 0}, "layoutChanged"); });
        ZObject::connect(m, static_cast<void (M::*)(const ZModelIndex &, const ZModelIndex &, const ZVector<int> &)>(
                                &M::dataChanged),
                         guard, [this](const ZModelIndex &tl, const ZModelIndex &br) { dataChanged(tl, br); });
        ZObject::connect(m, &M::headerDataChanged, guard, [this](Zo::Orientation o, int f, int l) {
            const int count = o == Zo::Horizontal ? m->columnCount() : m->rowCount();
            if (f < 0 || l < f || l >= count)
                fail("headerDataChanged with sections out of range");
        });
    }

    void about(Change c, const char *signal)
    {
        c.parentPath = pathOf(c.parent);
        c.destinationPath = pathOf(c.destination);
        if (pending.empty()) {
            // The model must not have changed yet.
            compareWithPicture(std::string(signal) + " (storage changed before the about-to signal)");
            checkArguments(c, signal);
        }
        pending.push_back(c);
    }

    void done(const Change &c, const char *signal)
    {
        ++changes;
        if (pending.empty()) {
            fail(std::string(signal) + " without a matching about-to signal");
            checkStructure();
            takePicture();
            return;
        }
        const Change before = pending.back();
        pending.pop_back();
        if (before.kind != c.kind || before.first != c.first || before.last != c.last
            || (c.kind == MoveRows || c.kind == MoveColumns ? before.destinationChild != c.destinationChild : false))
            fail(std::string(signal) + " does not match its about-to signal");
        if (c.kind == InsertRows || c.kind == RemoveRows || c.kind == InsertColumns || c.kind == RemoveColumns) {
            if (before.parent != c.parent)
                fail(std::string(signal) + ": parent differs from the about-to signal");
        }
        if (!pending.empty()) {
            nested = true;
            return;
        }
        checkStructure();
        if (!nested)
            predictAndCompare(before, signal);
        else
            checkTrackedLoosely(signal);
        nested = false;
        takePicture();
    }

    void dataChanged(const ZModelIndex &tl, const ZModelIndex &br)
    {
        if (!tl.isValid() || !br.isValid() || tl.model() != m || br.model() != m)
            fail("dataChanged with an invalid corner or an index of another model");
        else if (tl.parent() != br.parent() || tl.row() > br.row() || tl.column() > br.column())
            fail("dataChanged corners are not an ordered range under one parent");
        if (pending.empty()) {
            checkStructure();
            takePicture();
        }
    }

    void checkArguments(const Change &c, const char *signal)
    {
        if (c.kind == Reset || c.kind == Layout)
            return;
        if (c.parent.isValid() && c.parent.model() != m)
            fail(std::string(signal) + ": parent of another model");
        const bool rows = (c.kind == InsertRows || c.kind == RemoveRows || c.kind == MoveRows);
        const int count = rows ? m->rowCount(c.parent) : m->columnCount(c.parent);
        if (c.first < 0 || c.last < c.first)
            fail(std::string(signal) + ": bad range");
        if ((c.kind == InsertRows || c.kind == InsertColumns) && c.first > count)
            fail(std::string(signal) + ": insertion beyond the end");
        if ((c.kind == RemoveRows || c.kind == RemoveColumns || c.kind == MoveRows || c.kind == MoveColumns)
            && c.last >= count)
            fail(std::string(signal) + ": range beyond the end");
        if (c.kind == MoveRows || c.kind == MoveColumns) {
            const int destinationCount = rows ? m->rowCount(c.destination) : m->columnCount(c.destination);
            if (c.destinationChild < 0 || c.destinationChild > destinationCount)
                fail(std::string(signal) + ": destination out of range");
        }
    }

    // ---- structure ----
    void checkStructure()
    {
        int budget = maxCells;
        checkLevel(ZModelIndex(), 0, &budget);
    }

    void checkLevel(const ZModelIndex &parent, int depth, int *budget)
    {
        if (depth > 64) {
            fail("the tree is deeper than 64 levels (a parent loop?)");
            return;
        }
        const int rows = m->rowCount(parent);
        const int columns = m->columnCount(parent);
        if (rows < 0 || columns < 0) {
            fail("negative count under " + describe(parent));
            return;
        }
        if (!m->canFetchMore(parent) && m->hasChildren(parent) != (rows > 0 && columns > 0))
            fail("hasChildren disagrees with the counts under " + describe(parent));
        if (m->index(rows, 0, parent).isValid() || m->index(0, columns, parent).isValid()
            || m->index(-1, 0, parent).isValid() || m->index(0, -1, parent).isValid())
            fail("index out of range is valid under " + describe(parent));
        for (int r = 0; r < rows && *budget > 0; ++r) {
            for (int c = 0; c < columns && *budget > 0; ++c, --*budget) {
                const ZModelIndex idx = m->index(r, c, parent);
                if (!idx.isValid() || idx.row() != r || idx.column() != c || idx.model() != m) {
                    fail("index(" + std::to_string(r) + "," + std::to_string(c) + ") under " + describe(parent)
                         + " is wrong");
                    continue;
                }
                if (m->parent(idx) != parent)
                    fail("parent of " + describe(idx) + " is not the parent it was made under");
                if (idx.sibling(r, c) != idx || (c > 0 && m->sibling(r, 0, idx) != m->index(r, 0, parent)))
                    fail("sibling of " + describe(idx) + " is wrong");
                m->data(idx, Zo::DisplayRole);
                m->flags(idx);
                if (c == 0 && m->hasChildren(idx))
                    checkLevel(idx, depth + 1, budget);
            }
        }
    }

    // ---- the picture ----
    void takePicture()
    {
        tracked.clear();
        root.reset(new Item);
        nextCellId = 0;
        int budget = maxCells;
        picture(root.get(), ZModelIndex(), &budget);
        tooBig = budget <= 0;
        if (tooBig)
            tracked.clear();
    }

    void picture(Item *item, const ZModelIndex &parent, int *budget)
    {
        item->columns = m->columnCount(parent);
        const int rows = m->rowCount(parent);
        for (int r = 0; r < rows && *budget > 0; ++r) {
            std::unique_ptr<Item> child(new Item);
            child->parent = item;
            for (int c = 0; c < item->columns; ++c, --*budget) {
                const ZModelIndex idx = m->index(r, c, parent);
                child->cells.push_back(m->data(idx, Zo::DisplayRole));
                child->cellIds.push_back(nextCellId++);
                tracked.push_back(Tracked{ZPersistentModelIndex(idx), child.get(), child->cellIds.back(),
                                          child->cells.back()});
            }
            const ZModelIndex first = m->index(r, 0, parent);
            child->columns = first.isValid() ? m->columnCount(first) : 0;
            if (first.isValid() && m->hasChildren(first))
                picture(child.get(), first, budget);
            item->children.push_back(std::move(child));
        }
    }

    // The live model equals the picture (unknown items match anything below them).
    void compareWithPicture(const std::string &when)
    {
        if (tooBig)
            return;
        std::string where;
        if (!sameAs(root.get(), ZModelIndex(), &where))
            fail(when + ": the model differs from what was announced at " + where);
    }

    bool sameAs(const Item *item, const ZModelIndex &parent, std::string *where)
    {
        const int rows = m->rowCount(parent);
        const int columns = m->columnCount(parent);
        if (rows != int(item->children.size()) || columns != item->columns) {
            *where = describe(parent) + ": " + std::to_string(rows) + "x" + std::to_string(columns) + " rows x columns, expected "
                     + std::to_string(item->children.size()) + "x" + std::to_string(item->columns);
            return false;
        }
        for (int r = 0; r < rows; ++r) {
            const Item *child = item->children[size_t(r)].get();
            if (child->unknown)
                continue;
            for (int c = 0; c < columns; ++c) {
                if (size_t(c) >= child->cells.size() || child->cellIds[size_t(c)] < 0)
                    continue;
                if (m->data(m->index(r, c, parent), Zo::DisplayRole) != child->cells[size_t(c)]) {
                    *where = "cell (" + std::to_string(r) + "," + std::to_string(c) + ") under " + describe(parent);
                    return false;
                }
            }
            const ZModelIndex first = m->index(r, 0, parent);
            if (!child->children.empty() || (first.isValid() && m->rowCount(first) > 0)) {
                if (!sameAs(child, first, where))
                    return false;
            }
        }
        return true;
    }

    static std::vector<int> pathOf(ZModelIndex index)
    {
        std::vector<int> path;
        for (int depth = 0; index.isValid() && depth < 64; ++depth) {
            path.insert(path.begin(), index.row());
            index = index.parent();
        }
        return path;
    }

    Item *itemFor(const std::vector<int> &path)
    {
        Item *item = root.get();
        for (int row : path) {
            if (row < 0 || row >= int(item->children.size()))
                return nullptr;
            item = item->children[size_t(row)].get();
        }
        return item;
    }

    static int rowOf(const Item *item)
    {
        const Item *p = item->parent;
        for (size_t i = 0; i < p->children.size(); ++i) {
            if (p->children[i].get() == item)
                return int(i);
        }
        return -1;
    }
    bool attached(const Item *item) const
    {
        while (item->parent) {
            if (rowOf(item) < 0)
                return false;
            item = item->parent;
        }
        return item == root.get();
    }

    // Applies the announced change to the picture and compares it and the tracked
    // persistent indexes with the live model.
    void predictAndCompare(const Change &c, const char *signal)
    {
        if (tooBig)
            return;
        if (c.kind == Reset) {
            for (const Tracked &t : tracked) {
                if (t.index.isValid())
                    fail(std::string(signal) + ": a persistent index survived the reset");
            }
            return;
        }
        if (c.kind == Layout) {
            checkTrackedLoosely(signal);
            return;
        }
        // Parents were taken before the change, so the picture resolves them.
        Item *parent = itemFor(c.parentPath);
        std::vector<std::unique_ptr<Item>> graveyard; // removed items stay allocated for lookups
        if (!parent) {
            fail(std::string(signal) + ": unknown parent");
            return;
        }
        const int n = c.last - c.first + 1;
        switch (c.kind) {
        case InsertRows:
            for (int i = 0; i < n; ++i) {
                std::unique_ptr<Item> it(new Item);
                it->parent = parent;
                it->unknown = true;
                parent->children.insert(parent->children.begin() + c.first + i, std::move(it));
            }
            break;
        case RemoveRows:
            for (int i = c.first; i <= c.last && size_t(i) < parent->children.size(); ++i)
                graveyard.push_back(std::move(parent->children[size_t(i)]));
            parent->children.erase(parent->children.begin() + c.first,
                                   parent->children.begin() + zMin(int(parent->children.size()), c.last + 1));
            break;
        case InsertColumns:
            parent->columns += n;
            for (auto &child : parent->children) {
                child->cells.insert(child->cells.begin() + zMin(c.first, int(child->cells.size())), size_t(n),
                                    ZVariant());
                child->cellIds.insert(child->cellIds.begin() + zMin(c.first, int(child->cellIds.size())),
                                      size_t(n), -1);
            }
            break;
        case RemoveColumns:
            parent->columns -= n;
            for (auto &child : parent->children) {
                const int from = zMin(c.first, int(child->cells.size()));
                const int to = zMin(c.last + 1, int(child->cells.size()));
                child->cells.erase(child->cells.begin() + from, child->cells.begin() + to);
                child->cellIds.erase(child->cellIds.begin() + from, child->cellIds.begin() + to);
                if (c.first == 0)
                    child->unknown = true; // the children hung under the removed column
            }
            break;
        case MoveRows: {
            Item *destination = itemFor(c.destinationPath);
            if (!destination) {
                fail(std::string(signal) + ": unknown destination");
                return;
            }
            std::vector<std::unique_ptr<Item>> taken;
            for (int i = c.first; i <= c.last; ++i)
                taken.push_back(std::move(parent->children[size_t(i)]));
            parent->children.erase(parent->children.begin() + c.first, parent->children.begin() + c.last + 1);
            int at = c.destinationChild;
            if (destination == parent && at > c.last)
                at -= n;
            for (int i = 0; i < n; ++i) {
                taken[size_t(i)]->parent = destination;
                destination->children.insert(destination->children.begin() + at + i, std::move(taken[size_t(i)]));
            }
            break;
        }
        case MoveColumns: {
            Item *destination = itemFor(c.destinationPath);
            if (destination != parent) {
                checkTrackedLoosely(signal); // between parents: only identity is checked
                return;
            }
            const int at = c.destinationChild > c.last ? c.destinationChild - n : c.destinationChild;
            for (auto &child : parent->children) {
                std::vector<ZVariant> cells(child->cells.begin() + c.first, child->cells.begin() + c.last + 1);
                std::vector<int> ids(child->cellIds.begin() + c.first, child->cellIds.begin() + c.last + 1);
                child->cells.erase(child->cells.begin() + c.first, child->cells.begin() + c.last + 1);
                child->cellIds.erase(child->cellIds.begin() + c.first, child->cellIds.begin() + c.last + 1);
                child->cells.insert(child->cells.begin() + at, cells.begin(), cells.end());
                child->cellIds.insert(child->cellIds.begin() + at, ids.begin(), ids.end());
            }
            break;
        }
        default:
            break;
        }
        compareWithPicture(std::string("after ") + signal);

        // Where each tracked persistent index should be now.
        for (const Tracked &t : tracked) {
            bool alive = attached(t.item);
            int column = -1;
            if (alive) {
                auto pos = std::find(t.item->cellIds.begin(), t.item->cellIds.end(), t.cellId);
                alive = pos != t.item->cellIds.end();
                column = alive ? int(pos - t.item->cellIds.begin()) : -1;
            }
            // Items under an item whose column 0 went are not predicted.
            for (const Item *up = t.item->parent; alive && up; up = up->parent) {
                if (up->unknown)
                    alive = false, column = -2;
            }
            if (column == -2)
                continue;
            if (!alive) {
                if (t.index.isValid())
                    fail(std::string(signal) + ": a persistent index of a removed item is still valid at "
                         + describe(t.index));
                continue;
            }
            std::vector<int> path;
            for (const Item *up = t.item; up->parent; up = up->parent)
                path.push_back(rowOf(up));
            ZModelIndex expected;
            for (size_t i = path.size(); i-- > 0;)
                expected = m->index(path[i], i == 0 ? column : 0, expected);
            if (t.index != expected)
                fail(std::string(signal) + ": a persistent index landed at " + describe(t.index) + ", expected "
                     + describe(expected));
        }
    }

    // Without a prediction: every surviving persistent index still names its item.
    void checkTrackedLoosely(const char *signal)
    {
        for (const Tracked &t : tracked) {
            if (t.index.isValid() && (t.index.model() != m || t.index.data(Zo::DisplayRole) != t.value))
                fail(std::string(signal) + ": a persistent index names another item at " + describe(t.index));
        }
    }

    ZAbstractItemModel *m;
    ZObject *guard;
    int maxCells;
    std::unique_ptr<Item> root;
    std::vector<Tracked> tracked;
    std::vector<Change> pending;
    std::vector<std::string> log;
    int nextCellId = 0;
    int failureCount = 0;
    int changes = 0;
    bool tooBig = false;
    bool nested = false;
};

#endif // ZMODELCHECKER_H
