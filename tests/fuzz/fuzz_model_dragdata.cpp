// Item-model drag data from outside: the default drops of a table, a list and a plain
// model decode the bytes. A refused payload leaves the model untouched; an accepted one
// grows the model by no more rows than the payload has records, and never crashes.
//
// Input: a mode byte (bits 0-1: plain model at the end, table at the end, table onto an
// item, list onto an item), then the payload.

#include "fuzz_common.h"

#include "corelib/itemmodels/zabstractitemmodel.h"
#include "corelib/kernel/zmimedata.h"

#include <vector>

namespace {

// Rows of cells that keep whatever is written; counts the rows it was asked to insert.
template <typename Base>
class Grid : public Base
{
public:
    Grid(int rows, int columns) : cells(size_t(rows), std::vector<ZVariant>(size_t(columns))), columnTotal(columns) {}

    int rowCount(const ZModelIndex &parent = ZModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(cells.size());
    }
    int columnCount(const ZModelIndex &parent = ZModelIndex()) const override
    {
        return parent.isValid() ? 0 : columnTotal;
    }
    ZModelIndex index(int row, int column, const ZModelIndex &parent = ZModelIndex()) const override
    {
        return this->hasIndex(row, column, parent) ? this->createIndex(row, column) : ZModelIndex();
    }
    ZModelIndex parent(const ZModelIndex &) const override { return ZModelIndex(); }
    ZVariant data(const ZModelIndex &index, int role) const override
    {
        if (!index.isValid() || role != 0)
            return ZVariant();
        return cells[size_t(index.row())][size_t(index.column())];
    }
    bool setData(const ZModelIndex &index, const ZVariant &value, int) override
    {
        if (!index.isValid() || index.row() >= int(cells.size()) || index.column() >= columnTotal)
            return false;
        cells[size_t(index.row())][size_t(index.column())] = value;
        return true;
    }
    bool insertRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override
    {
        FUZZ_CHECK(count > 0);
        if (parent.isValid() || row < 0 || row > int(cells.size()))
            return false;
        inserted += count;
        this->beginInsertRows(parent, row, row + count - 1);
        cells.insert(cells.begin() + row, size_t(count), std::vector<ZVariant>(size_t(columnTotal)));
        this->endInsertRows();
        return true;
    }
    bool insertColumns(int, int, const ZModelIndex &) override { return false; }

    std::vector<std::vector<ZVariant>> cells;
    int columnTotal;
    int inserted = 0;
};

// A list has one column whatever the grid says.
class ListGrid : public Grid<ZAbstractListModel>
{
public:
    ListGrid() : Grid<ZAbstractListModel>(4, 1) {}
};

template <typename Model>
void drop(Model &model, const ZMimeData &data, int row, int column, const ZModelIndex &parent, size_t payloadSize)
{
    const auto before = model.cells;
    const bool accepted = model.dropMimeData(&data, Zo::CopyAction, row, column, parent);
    if (!accepted) {
        FUZZ_CHECK(model.inserted == 0);
        FUZZ_CHECK(model.cells == before);
    }
    // A record takes at least 12 bytes; each may need one row.
    FUZZ_CHECK(size_t(model.inserted) <= payloadSize / 12 * 2);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    FuzzInput in(data, size);
    const int mode = in.byte() & 3;
    const ZByteArray payload = in.rest();
    ZMimeData mime;
    mime.setData(ZString::fromLatin1("application/x-zabstractitemmodeldatalist"), payload);

    switch (mode) {
    case 0: {
        Grid<ZAbstractItemModel> model(3, 3);
        drop(model, mime, -1, -1, ZModelIndex(), size_t(payload.size()));
        break;
    }
    case 1: {
        Grid<ZAbstractTableModel> model(3, 3);
        drop(model, mime, 1, 0, ZModelIndex(), size_t(payload.size()));
        break;
    }
    case 2: {
        Grid<ZAbstractTableModel> model(3, 3);
        drop(model, mime, -1, -1, model.index(1, 1), size_t(payload.size()));
        FUZZ_CHECK(model.inserted == 0);
        break;
    }
    default: {
        ListGrid model;
        drop(model, mime, -1, -1, model.index(2, 0), size_t(payload.size()));
        FUZZ_CHECK(model.inserted == 0);
        break;
    }
    }
    return 0;
}
