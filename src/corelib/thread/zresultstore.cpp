#include "corelib/thread/zresultstore.h"

namespace ZoPrivate {

ResultIteratorBase::ResultIteratorBase()
    : mapIterator(), m_vectorIndex(0)
{
}

ResultIteratorBase::ResultIteratorBase(ResultItemMap::const_iterator _mapIterator, int _vectorIndex)
    : mapIterator(_mapIterator), m_vectorIndex(_vectorIndex)
{
}

int ResultIteratorBase::vectorIndex() const
{
    return m_vectorIndex;
}

int ResultIteratorBase::resultIndex() const
{
    return mapIterator.key() + m_vectorIndex;
}

ResultIteratorBase ResultIteratorBase::operator++()
{
    if (canIncrementVectorIndex()) {
        ++m_vectorIndex;
    } else {
        ++mapIterator;
        m_vectorIndex = 0;
    }
    return *this;
}

int ResultIteratorBase::batchSize() const
{
    return mapIterator.value().count();
}

void ResultIteratorBase::batchedAdvance()
{
    ++mapIterator;
    m_vectorIndex = 0;
}

bool ResultIteratorBase::operator==(const ResultIteratorBase &other) const
{
    return mapIterator == other.mapIterator && m_vectorIndex == other.m_vectorIndex;
}

bool ResultIteratorBase::operator!=(const ResultIteratorBase &other) const
{
    return !operator==(other);
}

bool ResultIteratorBase::isVector() const
{
    return mapIterator.value().isVector();
}

bool ResultIteratorBase::canIncrementVectorIndex() const
{
    return m_vectorIndex + 1 < mapIterator.value().m_count;
}

const void *ResultIteratorBase::result() const
{
    return mapIterator.value().result;
}

ResultStoreBase::ResultStoreBase()
    : insertIndex(0), m_resultCount(0), m_filterMode(false), filteredResults(0)
{
}

ResultStoreBase::~ResultStoreBase()
{
    // The results are owned by the typed store above.
}

void ResultStoreBase::setFilterMode(bool enable)
{
    m_filterMode = enable;
}

bool ResultStoreBase::filterMode() const
{
    return m_filterMode;
}

void ResultStoreBase::syncResultCount()
{
    ResultIteratorBase it = resultAt(m_resultCount);
    while (it != end()) {
        m_resultCount += it.batchSize();
        it = resultAt(m_resultCount);
    }
}

void ResultStoreBase::insertResultItemIfValid(int index, ResultItem &resultItem)
{
    if (resultItem.isValid()) {
        m_results[index] = resultItem;
        syncResultCount();
    } else {
        filteredResults += resultItem.count();
    }
}

int ResultStoreBase::insertResultItem(int index, ResultItem &resultItem)
{
    int storeIndex;
    if (m_filterMode && index != -1 && index > insertIndex) {
        // Ahead of its turn: wait until the indices before it were reported.
        pendingResults[index] = resultItem;
        storeIndex = index;
    } else {
        storeIndex = updateInsertIndex(index, resultItem.count());
        insertResultItemIfValid(storeIndex - filteredResults, resultItem);
    }
    syncPendingResults();
    return storeIndex;
}

void ResultStoreBase::syncPendingResults()
{
    // Pending results join once every index before them is accounted for.
    while (!pendingResults.isEmpty()) {
        ResultItemMap::iterator it = pendingResults.begin();
        const int index = it.key();
        if (index != m_resultCount + filteredResults)
            break;
        ResultItem result = it.value();
        insertResultItemIfValid(index - filteredResults, result);
        pendingResults.erase(it);
    }
}

int ResultStoreBase::addResult(int index, const void *result)
{
    ResultItem resultItem(result, 0);
    return insertResultItem(index, resultItem);
}

int ResultStoreBase::addResults(int index, const void *results, int vectorSize, int logicalCount)
{
    if (!m_filterMode || vectorSize == logicalCount) {
        ResultItem resultItem(results, vectorSize);
        return insertResultItem(index, resultItem);
    }
    if (vectorSize > 0) {
        ResultItem filteredIn(results, vectorSize);
        insertResultItem(index, filteredIn);
    }
    ResultItem filteredAway(nullptr, logicalCount - vectorSize);
    return insertResultItem(index + vectorSize, filteredAway);
}

ResultIteratorBase ResultStoreBase::begin() const
{
    return ResultIteratorBase(m_results.constBegin());
}

ResultIteratorBase ResultStoreBase::end() const
{
    return ResultIteratorBase(m_results.constEnd());
}

bool ResultStoreBase::hasNextResult() const
{
    return begin() != end();
}

ResultIteratorBase ResultStoreBase::resultAt(int index) const
{
    if (m_results.isEmpty())
        return end();
    ResultItemMap::const_iterator it = m_results.lowerBound(index);

    if (it == m_results.constEnd()) {
        // Past the last key: only a vector there can still cover index.
        --it;
        if (!it.value().isVector())
            return end();
    } else if (it.key() > index) {
        if (it == m_results.constBegin())
            return end();
        --it;
    }

    const int vectorIndex = index - it.key();
    if (vectorIndex >= it.value().count())
        return end();
    if (!it.value().isVector() && vectorIndex != 0)
        return end();
    return ResultIteratorBase(it, vectorIndex);
}

bool ResultStoreBase::contains(int index) const
{
    return resultAt(index) != end();
}

int ResultStoreBase::count() const
{
    return m_resultCount;
}

int ResultStoreBase::updateInsertIndex(int index, int _count)
{
    if (index == -1) {
        index = insertIndex;
        insertIndex += _count;
    } else {
        insertIndex = zMax(index + _count, insertIndex);
    }
    return index;
}

} // namespace ZoPrivate
