#include "corelib/thread/zresultstore.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using ZoPrivate::ResultIteratorBase;
using ZoPrivate::ResultStoreBase;

// Exposes the counter of filtered-away indices.
class Store : public ResultStoreBase
{
public:
    int filtered() const { return filteredResults; }
    int pending() const { return int(pendingResults.size()); }
};

int values[16] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
int q = 100;

// The value at a store index, through the iterator (vectors hold int arrays).
int valueAt(const ResultStoreBase &store, int index)
{
    ResultIteratorBase it = store.resultAt(index);
    if (it == store.end())
        return -1;
    return static_cast<const int *>(it.result())[it.vectorIndex()];
}

TEST(ResultStoreBase, emptyStore)
{
    Store store;
    EXPECT_FALSE(store.hasNextResult());
    EXPECT_EQ(store.count(), 0);
    EXPECT_TRUE(store.resultAt(0) == store.end());
    EXPECT_FALSE(store.contains(0));
    EXPECT_FALSE(store.filterMode());
}

TEST(ResultStoreBase, outOfOrderSinglesCountFromZero)
{
    struct Step
    {
        int index;
        int expectedCount;
    };
    const Step steps[] = {{2, 0}, {0, 1}, {1, 3}};
    Store store;
    for (const Step &s : steps) {
        EXPECT_EQ(store.addResult(s.index, &values[s.index]), s.index);
        EXPECT_EQ(store.count(), s.expectedCount) << "after adding " << s.index;
    }
    EXPECT_TRUE(store.hasNextResult());
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(valueAt(store, i), i);
    EXPECT_FALSE(store.contains(3));
}

TEST(ResultStoreBase, appendPlacesAtInsertIndex)
{
    Store store;
    EXPECT_EQ(store.addResult(-1, &values[0]), 0);
    EXPECT_EQ(store.addResult(-1, &values[1]), 1);
    EXPECT_EQ(store.addResult(-1, &values[2]), 2);
    EXPECT_EQ(store.addResults(-1, &values[3], 3, 3), 3);
    EXPECT_EQ(store.addResult(-1, &values[6]), 6);
    EXPECT_EQ(store.count(), 7);
    // An explicit index moves the insert index past it.
    EXPECT_EQ(store.addResult(10, &values[10]), 10);
    EXPECT_EQ(store.addResult(-1, &values[11]), 11);
    EXPECT_EQ(store.count(), 7);
}

TEST(ResultStoreBase, vectorLookupAndIteration)
{
    Store store;
    store.addResults(0, &values[0], 3, 3);
    store.addResult(3, &values[3]);
    store.addResults(4, &values[4], 2, 2);
    EXPECT_EQ(store.count(), 6);

    ResultIteratorBase it = store.resultAt(2);
    ASSERT_TRUE(it != store.end());
    EXPECT_EQ(it.vectorIndex(), 2);
    EXPECT_EQ(it.resultIndex(), 2);
    EXPECT_TRUE(it.isVector());
    EXPECT_EQ(it.batchSize(), 3);
    EXPECT_FALSE(it.canIncrementVectorIndex());
    EXPECT_EQ(valueAt(store, 3), 3);
    EXPECT_FALSE(store.resultAt(3).isVector());
    EXPECT_TRUE(store.resultAt(6) == store.end()); // past the last vector
    EXPECT_TRUE(store.resultAt(-1) == store.end());

    // One result at a time through vectors and singles, in index order.
    std::vector<int> seen;
    for (ResultIteratorBase i = store.begin(); i != store.end(); ++i)
        seen.push_back(static_cast<const int *>(i.result())[i.vectorIndex()]);
    EXPECT_EQ(seen, (std::vector<int>{0, 1, 2, 3, 4, 5}));

    // Batch by batch.
    std::vector<int> batches;
    for (ResultIteratorBase i = store.begin(); i != store.end(); i.batchedAdvance())
        batches.push_back(i.batchSize());
    EXPECT_EQ(batches, (std::vector<int>{3, 1, 2}));
}

TEST(ResultStoreBase, singleAfterGapIsNotFoundInside)
{
    Store store;
    store.addResult(0, &values[0]);
    store.addResult(5, &values[5]);
    EXPECT_TRUE(store.resultAt(1) == store.end()); // a single covers one index only
    EXPECT_TRUE(store.resultAt(6) == store.end());
    EXPECT_EQ(valueAt(store, 5), 5);
    EXPECT_EQ(store.count(), 1);
}

TEST(ResultStoreBase, filteredBatchShiftsLaterResults)
{
    Store store;
    store.setFilterMode(true);
    EXPECT_TRUE(store.filterMode());
    // Two indices reported, one kept.
    EXPECT_EQ(store.addResults(0, &values[0], 1, 2), 1);
    EXPECT_EQ(store.addResult(2, &q), 2);
    EXPECT_EQ(store.count(), 2);
    EXPECT_EQ(valueAt(store, 1), q);
    EXPECT_EQ(store.filtered(), 1);
}

TEST(ResultStoreBase, wholeBatchFilteredAway)
{
    Store store;
    store.setFilterMode(true);
    store.addResults(0, &values[0], 0, 3);
    EXPECT_EQ(store.filtered(), 3);
    EXPECT_FALSE(store.hasNextResult());
    store.addResult(3, &values[3]);
    EXPECT_EQ(store.count(), 1);
    EXPECT_EQ(valueAt(store, 0), 3);
}

TEST(ResultStoreBase, earlyResultWaitsUntilGapIsReported)
{
    Store store;
    store.setFilterMode(true);
    EXPECT_EQ(store.addResult(5, &values[5]), 5);
    EXPECT_EQ(store.pending(), 1);
    EXPECT_EQ(store.count(), 0);
    EXPECT_FALSE(store.hasNextResult());

    store.addResult(0, &values[0]);
    store.addResults(1, &values[1], 2, 2);
    store.addResults(3, nullptr, 0, 1); // index 3 filtered away
    EXPECT_EQ(store.pending(), 1);
    store.addResult(4, &values[4]);
    // Index 5 joins under store index 4 (one index was filtered before it).
    EXPECT_EQ(store.pending(), 0);
    EXPECT_EQ(store.count(), 5);
    EXPECT_EQ(valueAt(store, 3), 4);
    EXPECT_EQ(valueAt(store, 4), 5);
}

TEST(ResultStoreBase, copiesAreIndependent)
{
    Store store;
    store.addResult(0, &values[0]);
    Store copy(store);
    copy.addResult(1, &values[1]);
    EXPECT_EQ(store.count(), 1);
    EXPECT_EQ(copy.count(), 2);
    store = copy;
    EXPECT_EQ(store.count(), 2);
    EXPECT_EQ(valueAt(store, 1), 1);
}

} // namespace
