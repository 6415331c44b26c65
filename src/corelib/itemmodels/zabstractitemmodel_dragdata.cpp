// Drag data of item models (encode, decode, default drops) and the search by value.

#include "corelib/itemmodels/zabstractitemmodel.h"
#include "corelib/itemmodels/zabstractitemmodel_p.h"

#include "corelib/io/zdatastream.h"
#include "corelib/kernel/zmimedata.h"
#include "corelib/text/zregexp.h"
#include "corelib/tools/zbitarray.h"

#include <algorithm>
#include <climits>

namespace {
const char dataListFormat[] = "application/x-zabstractitemmodeldatalist";

// The largest grid of cells a drop may ask for; a payload beyond it is refused.
const zint64 maximumDropCells = zint64(1) << 24;

struct DragRecords
{
    ZVector<int> rows;
    ZVector<int> columns;
    ZVector<ZMap<int, ZVariant>> data;
    int top = INT_MAX;
    int left = INT_MAX;
    int bottom = 0;
    int right = 0;
};

void readRoleMap(ZDataStream &stream, ZMap<int, ZVariant> &map)
{
    const ZDataStream::Status before = stream.status();
    stream.resetStatus();
    map.clear();
    zuint32 count = 0;
    stream >> count;
    for (zuint32 i = 0; i < count && stream.status() == ZDataStream::Ok; ++i) {
        int role = 0;
        ZVariant value;
        stream >> role >> value;
        if (stream.status() != ZDataStream::Ok)
            break;
        map.insertMulti(role, value);
    }
    if (stream.status() != ZDataStream::Ok)
        map.clear();
    if (before != ZDataStream::Ok)
        stream.setStatus(before);
}

// Reads every record; false for a payload that cannot be placed: none at all, a damaged
// record, or a negative row or column.
bool readRecords(ZDataStream &stream, DragRecords &records)
{
    while (!stream.atEnd()) {
        int row = -1;
        int column = -1;
        ZMap<int, ZVariant> map;
        stream >> row >> column;
        readRoleMap(stream, map);
        if (stream.status() != ZDataStream::Ok || row < 0 || column < 0)
            return false;
        records.rows.append(row);
        records.columns.append(column);
        records.data.append(map);
        records.top = zMin(records.top, row);
        records.left = zMin(records.left, column);
        records.bottom = zMax(records.bottom, row);
        records.right = zMax(records.right, column);
    }
    return !records.rows.isEmpty();
}

// Rows compacted from the sorted distinct rows: record rows become top + their rank.
int compactRows(DragRecords &records)
{
    ZVector<int> distinct = records.rows;
    std::sort(distinct.begin(), distinct.end());
    distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
    for (int &row : records.rows)
        row = records.top + int(std::lower_bound(distinct.begin(), distinct.end(), row) - distinct.begin());
    return distinct.size();
}
} // namespace

ZStringList ZAbstractItemModel::mimeTypes() const
{
    ZStringList types;
    types << ZString::fromLatin1(dataListFormat);
    return types;
}

ZMimeData *ZAbstractItemModel::mimeData(const ZModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    const ZStringList types = mimeTypes();
    if (types.isEmpty())
        return nullptr;
    ZMimeData *data = new ZMimeData();
    const ZString format = types.at(0);
    ZByteArray encoded;
    ZDataStream stream(&encoded, ZIODevice::WriteOnly);
    encodeData(indexes, stream);
    data->setData(format, encoded);
    return data;
}

void ZAbstractItemModel::encodeData(const ZModelIndexList &indexes, ZDataStream &stream) const
{
    for (const ZModelIndex &index : indexes) {
        const ZMap<int, ZVariant> roles = itemData(index);
        stream << index.row() << index.column() << zuint32(roles.size());
        auto it = roles.end();
        while (it != roles.begin()) {
            --it;
            stream << it.key() << it.value();
        }
    }
}

bool ZAbstractItemModel::dropMimeData(const ZMimeData *data, Zo::DropAction action, int row, int column,
                                      const ZModelIndex &parent)
{
    if (!data || !(action == Zo::CopyAction || action == Zo::MoveAction))
        return false;
    const ZStringList types = mimeTypes();
    if (types.isEmpty())
        return false;
    const ZString format = types.at(0);
    if (!data->hasFormat(format))
        return false;
    const int rows = rowCount(parent);
    if (row > rows || row == -1)
        row = rows;
    if (column == -1)
        column = 0;
    ZByteArray encoded = data->data(format);
    ZDataStream stream(&encoded, ZIODevice::ReadOnly);
    return decodeData(row, column, parent, stream);
}

bool ZAbstractItemModel::decodeData(int row, int column, const ZModelIndex &parent, ZDataStream &stream)
{
    // The payload may come from another program: everything is checked before the model
    // is touched.
    DragRecords records;
    if (!readRecords(stream, records))
        return false;

    const zint64 span = zint64(records.right) - records.left + 1;
    int rowCount = compactRows(records);
    // Every record may collide and need a row of its own behind the drag's rows.
    const zint64 cells = (zint64(rowCount) + records.rows.size()) * span;
    if (span > maximumDropCells || cells > maximumDropCells)
        return false;
    if (zint64(row) + rowCount + records.rows.size() > INT_MAX)
        return false;
    const int columnSpan = int(span);

    ZBitArray written(rowCount * columnSpan);
    int columns = columnCount(parent);
    if (columns == 0) {
        insertColumns(0, columnSpan, parent);
        columns = columnCount(parent);
    }
    insertRows(row, rowCount, parent);

    row = zMax(0, row);
    column = zMax(0, column);

    ZVector<ZPersistentModelIndex> targets(records.rows.size());
    for (int j = 0; j < records.rows.size(); ++j) {
        const int relativeRow = records.rows.at(j) - records.top;
        const int relativeColumn = records.columns.at(j) - records.left;
        int destinationRow = relativeRow + row;
        int destinationColumn = relativeColumn + column;
        int cell = relativeRow * columnSpan + relativeColumn;
        if (destinationColumn >= columns || written.testBit(cell)) {
            destinationColumn = zMax(column, zMin(destinationColumn, columns - 1));
            destinationRow = row + rowCount;
            insertRows(row + rowCount, 1, parent);
            cell = rowCount * columnSpan + relativeColumn;
            ++rowCount;
            written.resize(rowCount * columnSpan);
        }
        if (!written.testBit(cell)) {
            targets[j] = index(destinationRow, destinationColumn, parent);
            written.setBit(cell);
        }
    }

    for (int j = 0; j < targets.size(); ++j) {
        if (targets.at(j).isValid())
            setItemData(targets.at(j), records.data.at(j));
    }
    return true;
}

ZModelIndexList ZAbstractItemModel::match(const ZModelIndex &start, int role, const ZVariant &value, int hits,
                                          Zo::MatchFlags flags) const
{
    ZModelIndexList result;
    const uint matchType = uint(int(flags)) & 0x0F;
    const Zo::CaseSensitivity cs = (flags & Zo::MatchCaseSensitive) ? Zo::CaseSensitive : Zo::CaseInsensitive;
    const bool recurse = flags & Zo::MatchRecursive;
    const bool wrap = flags & Zo::MatchWrap;
    const bool allHits = (hits == -1);
    ZString text; // filled on first use
    const ZModelIndex p = parent(start);
    int from = start.row();
    int to = rowCount(p);

    for (int pass = 0; pass < 2; ++pass) {
        for (int r = from; r < to && (allHits || result.size() < hits); ++r) {
            const ZModelIndex idx = index(r, start.column(), p);
            if (!idx.isValid())
                continue;
            const ZVariant v = data(idx, role);
            if (matchType == Zo::MatchExactly) {
                if (value == v)
                    result.append(idx);
            } else {
                if (text.isEmpty())
                    text = value.toString();
                const ZString t = v.toString();
                bool matched = false;
                switch (matchType) {
                case Zo::MatchRegExp:
                    matched = ZRegExp(text, cs, ZRegExp::StandardRegExp).exactMatch(t);
                    break;
                case Zo::MatchWildcard:
                    matched = ZRegExp(text, cs, ZRegExp::GlobPattern).exactMatch(t);
                    break;
                case Zo::MatchStartsWith:
                    matched = t.startsWith(text, cs);
                    break;
                case Zo::MatchEndsWith:
                    matched = t.endsWith(text, cs);
                    break;
                case Zo::MatchFixedString:
                    matched = t.compare(text, cs) == 0;
                    break;
                case Zo::MatchContains:
                default:
                    matched = t.contains(text, cs);
                    break;
                }
                if (matched)
                    result.append(idx);
            }
            if (recurse && hasChildren(idx)) {
                result += match(index(0, idx.column(), idx), role, text.isEmpty() ? value : ZVariant(text),
                                allHits ? -1 : hits - result.size(), flags);
            }
        }
        if (!wrap)
            break;
        from = 0;
        to = start.row();
    }
    return result;
}
