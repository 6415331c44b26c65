#ifndef ZOCONCURRENTBLOCKSIZEMANAGER_H
#define ZOCONCURRENTBLOCKSIZEMANAGER_H

#include "concurrent/zoconcurrent_global.h"

#include <vector>

namespace ZoConcurrent {

// A fixed window of samples whose median is recomputed only when a new sample may have
// moved it.
class Z_CONCURRENT_EXPORT RunningMedian
{
public:
    explicit RunningMedian(int capacity);

    void add(double value);
    bool isFull() const { return filled; }
    double median();
    void reset();

private:
    std::vector<double> samples;
    double cachedMedian;
    int capacity;
    int position;
    bool filled;
    bool stale;
};

// Chooses how many iterations a worker claims at a time: the block doubles while the
// engine's own bookkeeping is not negligible against the user work, up to a limit set
// by the iteration count and the pool size. Used by one thread at a time.
class Z_CONCURRENT_EXPORT BlockSizeManager
{
public:
    explicit BlockSizeManager(int iterationCount);
    ~BlockSizeManager();

    void timeBeforeUser();
    void timeAfterUser();
    int blockSize() const { return currentBlockSize; }

private:
    bool blockSizeMaxed() const { return currentBlockSize >= blockSizeLimit; }

    const int blockSizeLimit;
    zint64 userStart;
    zint64 userEnd;
    RunningMedian controlTimes;
    RunningMedian userTimes;
    int currentBlockSize;

    Z_DISABLE_COPY(BlockSizeManager)
};

} // namespace ZoConcurrent

#endif // ZOCONCURRENTBLOCKSIZEMANAGER_H
