#include <concurrent/zoconcurrentblocksizemanager.h>
#include <concurrent/zoconcurrentthreadengine.h>
#include <corelib/thread/zthreadpool.h>

#include <atomic>
#include <cstdio>

namespace {

// Sums 1..n over the global pool.
class SumEngine : public ZoConcurrent::ThreadEngineBase
{
public:
    explicit SumEngine(int n) : n(n) {}
    std::atomic<long long> sum { 0 };

protected:
    void asyncFinish() override {}
    ZoConcurrent::ThreadFunctionResult threadFunction() override
    {
        const int i = next.fetch_add(1);
        if (i >= n)
            return ZoConcurrent::Finished;
        sum.fetch_add(i + 1);
        return ZoConcurrent::Throttle;
    }

private:
    std::atomic<int> next { 0 };
    int n;
};

} // namespace

int main()
{
    SumEngine engine(10000);
    engine.startBlocking();
    // A worker may still be returning from its last release; let it end before exit.
    ZThreadPool::globalInstance()->waitForDone();
    ZoConcurrent::BlockSizeManager manager(100);
    manager.timeBeforeUser();
    manager.timeAfterUser();
    if (engine.sum.load() != 10000LL * 10001 / 2 || manager.blockSize() != 1) {
        std::fprintf(stderr, "wrong result: %lld\n", engine.sum.load());
        return 1;
    }
    std::puts("ok");
    return 0;
}
