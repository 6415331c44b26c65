// Selection ranges and selections. A range's derived values are read from its persistent
// corners as they are now, so a range follows the model's structural changes and turns
// invalid when its items are removed. Selections keep their ranges in the order added.

#include "corelib/itemmodels/zitemselectionmodel.h"
#include "corelib/itemmodels/zitemselectionmodel_p.h"

#include "corelib/io/zdebug.h"

#include <algorithm>

namespace {

inline bool isSelectableAndEnabled(const ZModelIndex &index)
{
    const Zo::ItemFlags flags = index.flags();
    return (flags & Zo::ItemIsSelectable) && (flags & Zo::ItemIsEnabled);
}

} // namespace

bool ZItemSelectionRange::contains(const ZModelIndex &index) const
{
    return parent() == index.parent() && top() <= index.row() && index.row() <= bottom()
           && left() <= index.column() && index.column() <= right();
}

bool ZItemSelectionRange::contains(int row, int column, const ZModelIndex &parentIndex) const
{
    return parent() == parentIndex && top() <= row && row <= bottom() && left() <= column
           && column <= right();
}

bool ZItemSelectionRange::intersects(const ZItemSelectionRange &other) const
{
    return isValid() && other.isValid() && parent() == other.parent() && model() == other.model()
           && ((top() <= other.top() && other.top() <= bottom())
               || (other.top() <= top() && top() <= other.bottom()))
           && ((left() <= other.left() && other.left() <= right())
               || (other.left() <= left() && left() <= other.right()));
}

ZItemSelectionRange ZItemSelectionRange::intersected(const ZItemSelectionRange &other) const
{
    const ZAbstractItemModel *m = model();
    if (m != other.model() || parent() != other.parent())
        return ZItemSelectionRange();
    if (!m)
        return ZItemSelectionRange();
    const ZModelIndex p = other.parent();
    const ZModelIndex topLeft =
        m->index(std::max(top(), other.top()), std::max(left(), other.left()), p);
    const ZModelIndex bottomRight =
        m->index(std::min(bottom(), other.bottom()), std::min(right(), other.right()), p);
    return ZItemSelectionRange(topLeft, bottomRight);
}

bool ZItemSelectionRange::isValid() const
{
    return tl.isValid() && br.isValid() && tl.parent() == br.parent() && top() <= bottom()
           && left() <= right();
}

bool ZItemSelectionRange::isEmpty() const
{
    if (!isValid() || !model())
        return true;
    const ZAbstractItemModel *m = model();
    const ZModelIndex p = parent();
    for (int column = left(); column <= right(); ++column) {
        for (int row = top(); row <= bottom(); ++row) {
            if (isSelectableAndEnabled(m->index(row, column, p)))
                return false;
        }
    }
    return true;
}

ZList<ZModelIndex> ZItemSelectionRange::indexes() const
{
    ZList<ZModelIndex> result;
    if (!isValid() || !model())
        return result;
    for (int row = top(); row <= bottom(); ++row) {
        const ZModelIndex leading = tl.sibling(row, left());
        for (int column = left(); column <= right(); ++column) {
            const ZModelIndex index = leading.sibling(row, column);
            if (isSelectableAndEnabled(index))
                result.append(index);
        }
    }
    return result;
}

bool ZItemSelectionRange::operator<(const ZItemSelectionRange &other) const
{
    const zuintptr m = reinterpret_cast<zuintptr>(model());
    const zuintptr om = reinterpret_cast<zuintptr>(other.model());
    if (m != om)
        return m < om;
    const ZModelIndex p = parent();
    const ZModelIndex op = other.parent();
    if (p != op)
        return p < op;
    if (top() != other.top())
        return top() < other.top();
    if (left() != other.left())
        return left() < other.left();
    if (bottom() != other.bottom())
        return bottom() < other.bottom();
    return right() < other.right();
}

ZDebug operator<<(ZDebug debug, const ZItemSelectionRange &range)
{
    debug.nospace() << "ZItemSelectionRange(" << range.topLeft() << ',' << range.bottomRight()
                    << ')';
    return debug.space();
}

ZItemSelection::ZItemSelection(const ZModelIndex &topLeft, const ZModelIndex &bottomRight)
{
    select(topLeft, bottomRight);
}

void ZItemSelection::select(const ZModelIndex &topLeft, const ZModelIndex &bottomRight)
{
    if (!topLeft.isValid() || !bottomRight.isValid())
        return;
    if (topLeft.model() != bottomRight.model() || topLeft.parent() != bottomRight.parent()) {
        zWarning("Can't select indexes from different model or with different parents");
        return;
    }
    if (topLeft.row() <= bottomRight.row() && topLeft.column() <= bottomRight.column()) {
        append(ZItemSelectionRange(topLeft, bottomRight));
        return;
    }
    const int top = std::min(topLeft.row(), bottomRight.row());
    const int bottom = std::max(topLeft.row(), bottomRight.row());
    const int left = std::min(topLeft.column(), bottomRight.column());
    const int right = std::max(topLeft.column(), bottomRight.column());
    append(ZItemSelectionRange(topLeft.sibling(top, left), bottomRight.sibling(bottom, right)));
}

bool ZItemSelection::contains(const ZModelIndex &index) const
{
    if (!(index.flags() & Zo::ItemIsSelectable))
        return false;
    for (const ZItemSelectionRange &range : *this) {
        if (range.contains(index))
            return true;
    }
    return false;
}

ZList<ZModelIndex> ZItemSelection::indexes() const
{
    ZList<ZModelIndex> result;
    for (const ZItemSelectionRange &range : *this)
        result += range.indexes();
    return result;
}

void zo_cutSelectionAround(ZItemSelection &list, const ZItemSelectionRange &cut)
{
    int i = 0;
    while (i < list.count()) {
        if (list.at(i).intersects(cut)) {
            // A copy: appending the pieces may move the list's storage.
            const ZItemSelectionRange range = list.at(i);
            ZItemSelection::split(range, cut, &list);
            list.removeAt(i);
        } else {
            ++i;
        }
    }
}

void ZItemSelection::merge(const ZItemSelection &other, ZItemSelectionModel::SelectionFlags command)
{
    if (other.isEmpty()
        || !(command
             & (ZItemSelectionModel::Select | ZItemSelectionModel::Deselect
                | ZItemSelectionModel::Toggle)))
        return;

    ZItemSelection incoming = other;
    for (int i = incoming.count() - 1; i >= 0; --i) {
        if (!incoming.at(i).isValid())
            incoming.removeAt(i);
    }

    ZItemSelection intersections;
    for (const ZItemSelectionRange &n : std::as_const(incoming)) {
        for (int t = 0; t < count(); ++t) {
            if (n.intersects(at(t)))
                intersections.append(at(t).intersected(n));
        }
    }

    for (const ZItemSelectionRange &cut : std::as_const(intersections)) {
        zo_cutSelectionAround(*this, cut);
        if (command & ZItemSelectionModel::Toggle)
            zo_cutSelectionAround(incoming, cut);
    }

    if (!(command & ZItemSelectionModel::Deselect))
        operator+=(incoming);
}

void ZItemSelection::split(const ZItemSelectionRange &range, const ZItemSelectionRange &other,
                           ZItemSelection *result)
{
    if (range.parent() != other.parent() || range.model() != other.model())
        return;
    const ZAbstractItemModel *model = range.model();
    // Without a model there is no item to make the pieces of.
    if (!model)
        return;
    const ZModelIndex parent = other.parent();

    int top = range.top();
    int left = range.left();
    int bottom = range.bottom();
    int right = range.right();
    const int otherTop = other.top();
    const int otherLeft = other.left();
    const int otherBottom = other.bottom();
    const int otherRight = other.right();

    if (otherTop > top) {
        result->append(ZItemSelectionRange(model->index(top, left, parent),
                                           model->index(otherTop - 1, right, parent)));
        top = otherTop;
    }
    if (otherBottom < bottom) {
        result->append(ZItemSelectionRange(model->index(otherBottom + 1, left, parent),
                                           model->index(bottom, right, parent)));
        bottom = otherBottom;
    }
    if (otherLeft > left) {
        result->append(ZItemSelectionRange(model->index(top, left, parent),
                                           model->index(bottom, otherLeft - 1, parent)));
        left = otherLeft;
    }
    if (otherRight < right) {
        result->append(ZItemSelectionRange(model->index(top, otherRight + 1, parent),
                                           model->index(bottom, right, parent)));
    }
}
