#ifndef SUMENGINE_H
#define SUMENGINE_H

#include "concurrent/zoconcurrentthreadengine.h"
#include "corelib/thread/zfuture.h"
#include "corelib/thread/zfutureinterface.h"

#include <atomic>

// Adds 1..n on the global thread pool in blocks and hands the total to a future. The
// pool's threads join and leave as they are free; the last one out reports the result.
class SumEngine : public ZoConcurrent::ThreadEngineBase
{
public:
    explicit SumEngine(long long n) : n(n) { future = &promise; }

    ZFuture<long long> launch()
    {
        promise.reportStarted();
        ZFuture<long long> result = promise.future();
        startThread();
        return result;
    }

protected:
    ZoConcurrent::ThreadFunctionResult threadFunction() override
    {
        const long long first = next.fetch_add(Block);
        if (first > n)
            return ZoConcurrent::Finished;
        long long part = 0;
        for (long long i = first; i < first + Block && i <= n; ++i)
            part += i;
        sum.fetch_add(part);
        return ZoConcurrent::Throttle;
    }

    void asyncFinish() override
    {
        // Every other participant has left by now, so the sum is complete.
        const long long total = sum.load();
        promise.reportFinished(&total);
    }

private:
    static constexpr long long Block = 1000;
    const long long n;
    std::atomic<long long> next { 1 };
    std::atomic<long long> sum { 0 };
    ZFutureInterface<long long> promise;
};

#endif // SUMENGINE_H
