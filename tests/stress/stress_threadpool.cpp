// Thread pools under concurrent use: tasks started, tryStarted and run inside reserved
// threads while other threads change the limit, wait with short time-outs (a successful
// wait resets the pool and deletes its workers), destroy pools and make new ones, and
// restart plain thread objects with wait then start.
// Every accepted task must run exactly once, none after its pool is gone, and at the end
// no task, pool worker or thread object may be left alive.

#include "stress/stresscommon.h"

#include "corelib/thread/zthread.h"
#include "corelib/thread/zthreadpool.h"

#include <fstream>
#include <memory>
#include <random>
#include <thread>

namespace {

constexpr int ThreadCount = 8;
constexpr int SharedPools = 3;

std::atomic<long long> tasksAccepted{0};
std::atomic<long long> tasksRun{0};
std::atomic<long long> tasksRunTwice{0};
std::atomic<long long> tasksDeletedUnrun{0};
std::atomic<long long> tasksRunAfterPoolGone{0};
std::atomic<long long> tasksAlive{0};
std::atomic<long long> tryStartRefused{0};
std::atomic<long long> successfulWaits{0};
std::atomic<long long> poolsDestroyed{0};
std::atomic<long long> threadRestarts{0};
std::atomic<long long> threadRunsMissing{0};
std::atomic<long long> threadObjectsAlive{0};

// Outlives its pool on purpose (freed at the end), so a late task can still say so.
struct PoolRecord
{
    ZThreadPool *pool = nullptr;
    std::atomic<bool> gone{false};
};

std::mutex recordsMutex;
std::vector<std::unique_ptr<PoolRecord>> allRecords;

PoolRecord *newRecord(ZThreadPool *pool)
{
    std::lock_guard<std::mutex> lock(recordsMutex);
    allRecords.push_back(std::make_unique<PoolRecord>());
    allRecords.back()->pool = pool;
    return allRecords.back().get();
}

class Task : public ZRunnable
{
public:
    Task(PoolRecord *record, bool nest) : m_record(record), m_nest(nest) { ++tasksAlive; }
    ~Task() override
    {
        if (m_runs.load() == 0 && m_accepted)
            ++tasksDeletedUnrun;
        --tasksAlive;
    }

    void run() override
    {
        if (m_runs.fetch_add(1) != 0)
            ++tasksRunTwice;
        if (m_record->gone.load())
            ++tasksRunAfterPoolGone;
        ++tasksRun;
        if (m_nest) {
            // The pool is alive while one of its tasks runs.
            Task *t = new Task(m_record, false);
            ++tasksAccepted;
            m_record->pool->start(t, 1);
        }
        std::this_thread::yield();
    }

    bool m_accepted = true; // false once a refused tryStart gives it back

private:
    PoolRecord *m_record;
    bool m_nest;
    std::atomic<int> m_runs{0};
};

// A pool shared by the workers; the last holder destroys it, from whichever thread.
struct SharedPool
{
    SharedPool()
        : pool(new ZThreadPool), record(newRecord(pool))
    {
        pool->setMaxThreadCount(2);
        // Short expiry: workers retire and are restarted all the time.
        pool->setExpiryTimeout(2);
    }
    ~SharedPool()
    {
        delete pool;
        record->gone = true;
        ++poolsDestroyed;
    }
    ZThreadPool *pool;
    PoolRecord *record;
};

class CountingThread : public ZThread
{
public:
    CountingThread() { ++threadObjectsAlive; }
    ~CountingThread() override { --threadObjectsAlive; }
    std::atomic<int> runs{0};

protected:
    void run() override { ++runs; }
};

std::mutex slotsMutex;
std::shared_ptr<SharedPool> slots[SharedPools];
PoolRecord *globalRecord = nullptr;

std::shared_ptr<SharedPool> pickShared(std::mt19937 &rng)
{
    std::lock_guard<std::mutex> lock(slotsMutex);
    return slots[rng() % SharedPools];
}

void startOn(ZThreadPool *pool, PoolRecord *record, std::mt19937 &rng)
{
    // Counted before the pool sees it: an accepted task may be gone when start returns.
    Task *t = new Task(record, rng() % 8 == 0);
    ++tasksAccepted;
    if (rng() % 3 == 0) {
        if (!pool->tryStart(t)) {
            --tasksAccepted;
            ++tryStartRefused;
            t->m_accepted = false;
            delete t;
        }
        return;
    }
    pool->start(t, int(rng() % 4));
}

void worker(int index, const ZoStress::Deadline &deadline)
{
    std::mt19937 rng(1234u + unsigned(index));
    while (!deadline.passed()) {
        const unsigned op = rng() % 100;
        if (op < 40) {
            std::shared_ptr<SharedPool> p = pickShared(rng);
            startOn(p->pool, p->record, rng);
        } else if (op < 48) {
            startOn(ZThreadPool::globalInstance(), globalRecord, rng);
        } else if (op < 58) {
            std::shared_ptr<SharedPool> p = pickShared(rng);
            p->pool->setMaxThreadCount(1 + int(rng() % 4));
        } else if (op < 70) {
            static const int timeouts[] = {0, 1, 5};
            std::shared_ptr<SharedPool> p = pickShared(rng);
            if (p->pool->waitForDone(timeouts[rng() % 3]))
                ++successfulWaits;
        } else if (op < 76) {
            std::shared_ptr<SharedPool> p = pickShared(rng);
            p->pool->reserveThread();
            startOn(p->pool, p->record, rng);
            p->pool->releaseThread();
        } else if (op < 80) {
            // Replace a shared pool; the old one dies with its last holder.
            auto fresh = std::make_shared<SharedPool>();
            std::lock_guard<std::mutex> lock(slotsMutex);
            slots[rng() % SharedPools] = std::move(fresh);
        } else if (op < 88) {
            // A private pool destroyed with work still queued.
            ZThreadPool *pool = new ZThreadPool;
            PoolRecord *record = newRecord(pool);
            pool->setMaxThreadCount(1 + int(rng() % 2));
            pool->setExpiryTimeout(int(rng() % 3));
            for (int i = 0; i < 4; ++i)
                startOn(pool, record, rng);
            if (rng() % 2 && pool->waitForDone())
                ++successfulWaits;
            if (rng() % 2)
                startOn(pool, record, rng);
            delete pool;
            record->gone = true;
            ++poolsDestroyed;
        } else {
            CountingThread *t = new CountingThread;
            const int times = 1 + int(rng() % 3);
            for (int i = 0; i < times; ++i) {
                t->start();
                if (!t->wait())
                    ++threadRunsMissing;
            }
            if (t->runs.load() != times)
                ++threadRunsMissing;
            threadRestarts += times;
            // Sometimes deleted with its last run just finished, unwaited.
            if (rng() % 2) {
                t->start();
                ++threadRestarts;
                while (!t->isFinished())
                    std::this_thread::yield();
                if (t->runs.load() != times + 1)
                    ++threadRunsMissing;
            }
            delete t;
        }
    }
}

int threadsInProcess()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line)) {
        if (line.compare(0, 8, "Threads:") == 0)
            return std::atoi(line.c_str() + 8);
    }
    return -1;
}

} // namespace

int main(int argc, char **argv)
{
    const ZoStress::Options options = ZoStress::parseOptions(argc, argv);
    ZoStress::Report report("stress_threadpool");

    // A lost task leaves a pool's destructor waiting for ever: fail instead of hanging.
    ZoStress::failIfStuckAfter(options.seconds + 60,
                               "stress_threadpool: FAILED (stuck for 60 s past the deadline)");

    ZThreadPool::globalInstance()->setExpiryTimeout(2);
    globalRecord = newRecord(ZThreadPool::globalInstance());
    // No pool worker is left after this wait: the thread count below is the baseline.
    ZThreadPool::globalInstance()->waitForDone();
    const int threadsBefore = threadsInProcess();

    for (auto &slot : slots)
        slot = std::make_shared<SharedPool>();

    const ZoStress::Deadline deadline(options.seconds);
    ZoStress::runTogether(ThreadCount, [&](int i) { worker(i, deadline); });

    for (auto &slot : slots)
        slot.reset();
    const bool globalDone = ZThreadPool::globalInstance()->waitForDone();
    const int threadsAfter = threadsInProcess();

    report.work("tasks accepted", tasksAccepted.load());
    report.work("tasks run", tasksRun.load());
    report.work("tryStart refused", tryStartRefused.load());
    report.work("successful waitForDone (pool reset)", successfulWaits.load());
    report.work("pools destroyed", poolsDestroyed.load());
    report.work("thread restarts", threadRestarts.load());
    report.fault("accepted tasks not run", tasksAccepted.load() - tasksRun.load());
    report.fault("tasks run twice", tasksRunTwice.load());
    report.fault("accepted tasks deleted unrun", tasksDeletedUnrun.load());
    report.fault("tasks run after their pool was gone", tasksRunAfterPoolGone.load());
    report.fault("tasks alive at the end", tasksAlive.load());
    report.fault("thread runs missing", threadRunsMissing.load());
    report.fault("thread objects alive at the end", threadObjectsAlive.load());
    report.fault("global pool not done", globalDone ? 0 : 1);
    report.fault("threads left over", threadsAfter - threadsBefore);
    return report.finish();
}
