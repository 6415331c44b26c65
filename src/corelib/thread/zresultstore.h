#ifndef ZRESULTSTORE_H
#define ZRESULTSTORE_H

#include "corelib/global/zglobal.h"

#include "corelib/tools/zmap.h"

namespace ZoPrivate {

// One stored entry: a single result (count 0), a vector of count results at
// consecutive indices, or (null result) a run of filtered-away indices.
class ResultItem
{
public:
    ResultItem(const void *_result, int _count) : m_count(_count), result(_result) {}
    explicit ResultItem(const void *_result) : m_count(0), result(_result) {}
    ResultItem() : m_count(0), result(nullptr) {}

    bool isValid() const { return result != nullptr; }
    bool isVector() const { return m_count != 0; }
    // Number of indices the item covers.
    int count() const { return (m_count == 0) ? 1 : m_count; }

    int m_count;
    const void *result;
};

typedef ZMap<int, ResultItem> ResultItemMap;

class Z_CORE_EXPORT ResultIteratorBase
{
public:
    ResultIteratorBase();
    ResultIteratorBase(ResultItemMap::const_iterator _mapIterator, int _vectorIndex = 0);
    ResultIteratorBase(const ResultIteratorBase &) = default;
    ResultIteratorBase &operator=(const ResultIteratorBase &) = default;

    int vectorIndex() const;
    int resultIndex() const;

    // Advances by one result; returns a copy of the advanced iterator.
    ResultIteratorBase operator++();
    int batchSize() const;
    void batchedAdvance();
    bool operator==(const ResultIteratorBase &other) const;
    bool operator!=(const ResultIteratorBase &other) const;
    bool isVector() const;
    bool canIncrementVectorIndex() const;

    const void *result() const; // the current item's result pointer (first of a vector)

protected:
    ResultItemMap::const_iterator mapIterator;
    int m_vectorIndex;
};

// Results of an asynchronous computation by index, untyped: the pointers are
// owned by the typed layer above. Keys are store indices, which skip the
// indices that filtering removed.
class Z_CORE_EXPORT ResultStoreBase
{
public:
    ResultStoreBase();
    ResultStoreBase(const ResultStoreBase &) = default;
    ResultStoreBase &operator=(const ResultStoreBase &) = default;
    virtual ~ResultStoreBase();

    void setFilterMode(bool enable);
    bool filterMode() const;

    // index -1 places the result at the insert index; returns the placing index.
    int addResult(int index, const void *result);
    int addResults(int index, const void *results, int vectorSize, int logicalCount);

    ResultIteratorBase begin() const;
    ResultIteratorBase end() const;
    bool hasNextResult() const;
    ResultIteratorBase resultAt(int index) const;
    bool contains(int index) const;
    // Consecutive results available from index 0.
    int count() const;

protected:
    int insertResultItem(int index, ResultItem &resultItem);
    void insertResultItemIfValid(int index, ResultItem &resultItem);
    void syncPendingResults();
    void syncResultCount();
    int updateInsertIndex(int index, int _count);

    ResultItemMap m_results;
    int insertIndex;
    int m_resultCount;
    bool m_filterMode;
    ResultItemMap pendingResults;
    int filteredResults;
};

} // namespace ZoPrivate

#endif
