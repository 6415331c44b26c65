#include "concurrent/zoconcurrentblocksizemanager.h"

#include "corelib/thread/zthreadpool.h"
#include "platform/perfcounter.h"

#include <algorithm>

namespace ZoConcurrent {

namespace {

const int MedianWindow = 7;
// Bookkeeping below 1 % of the user work leaves the block size alone.
const double TargetRatio = 100;

// A failed read counts as 0 ticks.
zint64 getticks()
{
    long long count = 0;
    if (!zp::queryPerformanceCounter(&count))
        return 0;
    return count;
}

double elapsed(zint64 after, zint64 before)
{
    return double(after - before);
}

int blockSizeLimitFor(int iterationCount)
{
    // A pool allowed no threads would divide by zero: then no block grows.
    const int maxThreads = ZThreadPool::globalInstance()->maxThreadCount();
    if (maxThreads <= 0)
        return 0;
    return int(zint64(iterationCount) / (2 * zint64(maxThreads)));
}

} // namespace

RunningMedian::RunningMedian(int capacity)
    : samples(size_t(capacity), 0.0), cachedMedian(0), capacity(capacity), position(0),
      filled(false), stale(true)
{
}

void RunningMedian::add(double value)
{
    position = (position + 1) % capacity;
    if (!filled && position == 0)
        filled = true;
    const double old = samples[size_t(position)];
    // Crossing the cached median moves it; so does replacing the very sample that was
    // the median by a different value.
    if ((old > cachedMedian && cachedMedian > value) || (cachedMedian > old && value > cachedMedian)
        || (old == cachedMedian && value != old))
        stale = true;
    samples[size_t(position)] = value;
}

double RunningMedian::median()
{
    if (stale) {
        stale = false;
        std::vector<double> sorted = samples;
        const auto middle = sorted.begin() + capacity / 2;
        std::nth_element(sorted.begin(), middle, sorted.end());
        cachedMedian = *middle;
    }
    return cachedMedian;
}

void RunningMedian::reset()
{
    std::fill(samples.begin(), samples.end(), 0.0);
    position = 0;
    filled = false;
    stale = true;
}

BlockSizeManager::BlockSizeManager(int iterationCount)
    : blockSizeLimit(blockSizeLimitFor(iterationCount)), userStart(0), userEnd(0),
      controlTimes(MedianWindow), userTimes(MedianWindow), currentBlockSize(1)
{
}

BlockSizeManager::~BlockSizeManager() = default;

void BlockSizeManager::timeBeforeUser()
{
    if (blockSizeMaxed())
        return;
    userStart = getticks();
    controlTimes.add(elapsed(userStart, userEnd));
}

void BlockSizeManager::timeAfterUser()
{
    if (blockSizeMaxed())
        return;
    userEnd = getticks();
    userTimes.add(elapsed(userEnd, userStart));

    if (!controlTimes.isFull())
        return;
    const double controlMedian = controlTimes.median();
    if (userTimes.median() > controlMedian * TargetRatio)
        return;

    currentBlockSize = std::min(currentBlockSize * 2, blockSizeLimit);
    // The next decision rests on samples taken with the new block size.
    controlTimes.reset();
    userTimes.reset();
}

} // namespace ZoConcurrent
