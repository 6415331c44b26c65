// Mutexes locked by many threads at once and destroyed by the thread that took the lock
// last, right after its unlock ("lock, unlock, delete"): an unlock still under way in
// another thread must not touch the mutex once a later locker can own it. Half the
// mutexes are recursive; timed tryLock runs beside plain lock.
// Counts mutual-exclusion violations, lost unlocks (a thread stuck for good), and
// warnings (a mutex destroyed while it looked locked).

#include "stress/stresscommon.h"

#include "corelib/global/zlogging.h"
#include "corelib/text/zstring.h"
#include "corelib/thread/zmutex.h"

#include <algorithm>
#include <deque>
#include <memory>
#include <random>
#include <thread>

namespace {

constexpr int ThreadCount = 8;
// Few mutexes, each locked several times by every thread: the threads keep meeting.
constexpr int CellsPerBatch = 4;
constexpr int VisitsPerThread = 8;
constexpr int VisitsPerCell = ThreadCount * VisitsPerThread;

std::atomic<long long> exclusionViolations{0};
std::atomic<long long> counterMismatches{0};
std::atomic<long long> locksTaken{0};
std::atomic<long long> recursiveLocks{0};
std::atomic<long long> timedFailures{0};
std::atomic<long long> timedSuccesses{0};
std::atomic<long long> mutexesDestroyed{0};
std::atomic<long long> warnings{0};
std::atomic<long long> progress{0};

struct Cell
{
    explicit Cell(ZMutex::RecursionMode mode) : mutex(mode) {}
    ZMutex mutex;
    std::atomic<int> inside{0};
    int visits = 0;    // guarded by mutex
    int remaining = VisitsPerCell; // guarded by mutex
};

struct Batch
{
    explicit Batch(bool recursive)
    {
        for (int i = 0; i < CellsPerBatch; ++i)
            cells.push_back(new Cell(recursive ? ZMutex::Recursive : ZMutex::NonRecursive));
    }
    std::vector<Cell *> cells;
    std::atomic<int> threadsDone{0};
};

std::mutex batchesMutex;
std::deque<Batch *> batches;
bool ending = false;

// Null once the run is over. Every batch made is finished by every thread, so every cell
// gets its last visitor: the end is the count of batches made when the time was up.
Batch *batchAt(size_t k, const ZoStress::Deadline &deadline)
{
    std::lock_guard<std::mutex> lock(batchesMutex);
    if (!ending && deadline.passed())
        ending = true;
    if (ending)
        return k < batches.size() ? batches[k] : nullptr;
    while (batches.size() <= k)
        batches.push_back(new Batch(batches.size() % 2 == 1));
    return batches[k];
}

void acquire(Cell *cell, std::mt19937 &rng)
{
    switch (rng() % 4) {
    case 0: {
        static const int timeouts[] = {0, 1, 2};
        while (!cell->mutex.tryLock(timeouts[rng() % 3]))
            ++timedFailures;
        ++timedSuccesses;
        break;
    }
    default:
        cell->mutex.lock();
        break;
    }
}

// Holds the lock; returns true when this thread was the cell's last visitor.
bool critical(Cell *cell, int depth)
{
    if (cell->inside.fetch_add(1) != 0)
        ++exclusionViolations;
    const int before = cell->visits;
    for (int i = 0; i < 20; ++i)
        std::atomic_signal_fence(std::memory_order_seq_cst);
    cell->visits = before + 1;
    if (depth > 1) {
        // The owner relocks at once, whatever the time-out.
        if (!cell->mutex.tryLock(0))
            ++exclusionViolations;
        else
            cell->mutex.unlock();
    }
    const bool last = --cell->remaining == 0;
    if (last && cell->visits != VisitsPerCell)
        ++counterMismatches;
    cell->inside.fetch_sub(1);
    return last;
}

void visit(Cell *cell, bool recursive, std::mt19937 &rng)
{
    const int depth = recursive ? 1 + int(rng() % 3) : 1;
    acquire(cell, rng);
    for (int i = 1; i < depth; ++i) {
        cell->mutex.lock();
        ++recursiveLocks;
    }
    const bool last = critical(cell, depth);
    for (int i = 0; i < depth; ++i)
        cell->mutex.unlock();
    ++locksTaken;
    if (last) {
        // Straight after our own unlock, while another thread's unlock may still run.
        delete cell;
        ++mutexesDestroyed;
    }
}

void worker(int index, const ZoStress::Deadline &deadline)
{
    std::mt19937 rng(777u + unsigned(index));
    std::vector<int> order;
    for (int c = 0; c < CellsPerBatch; ++c)
        order.insert(order.end(), VisitsPerThread, c);
    for (size_t k = 0;; ++k) {
        Batch *batch = batchAt(k, deadline);
        if (!batch)
            break;
        const bool recursive = k % 2 == 1;
        std::shuffle(order.begin(), order.end(), rng);
        for (int at : order) {
            visit(batch->cells[size_t(at)], recursive, rng);
            ++progress;
        }
        if (batch->threadsDone.fetch_add(1) + 1 == ThreadCount) {
            std::lock_guard<std::mutex> lock(batchesMutex);
            delete batch;
            batches[k] = nullptr;
        }
    }
}

void countWarnings(ZoMsgType type, const ZMessageLogContext &, const ZString &message)
{
    ++warnings;
    std::fprintf(stderr, "message %d: %s\n", int(type), message.toStdString().c_str());
}

} // namespace

int main(int argc, char **argv)
{
    const ZoStress::Options options = ZoStress::parseOptions(argc, argv);
    ZoStress::Report report("stress_mutex");
    zInstallMessageHandler(countWarnings);

    // A lost unlock leaves threads asleep for ever: report it instead of hanging.
    std::atomic<bool> finished{false};
    std::thread watchdog([&] {
        long long seen = -1;
        int still = 0;
        while (!finished.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
            const long long now = progress.load();
            still = now == seen ? still + 1 : 0;
            seen = now;
            if (still >= 300) {
                std::printf("stress_mutex: FAILED (no progress for 30 s: a lost unlock)\n");
                std::fflush(stdout);
                std::_Exit(1);
            }
        }
    });

    const ZoStress::Deadline deadline(options.seconds);
    ZoStress::runTogether(ThreadCount, [&](int i) { worker(i, deadline); });
    finished = true;
    watchdog.join();

    long long batchesLeft = 0;
    for (Batch *b : batches)
        batchesLeft += b != nullptr;

    report.work("locks taken", locksTaken.load());
    report.work("mutexes destroyed by their last locker", mutexesDestroyed.load());
    report.work("nested recursive locks", recursiveLocks.load());
    report.work("timed tryLock successes", timedSuccesses.load());
    report.work("timed tryLock time-outs", timedFailures.load());
    report.fault("mutual-exclusion violations", exclusionViolations.load());
    report.fault("cells with a wrong visit count", counterMismatches.load());
    report.fault("batches not freed (a visit missing)", batchesLeft);
    report.fault("warnings", warnings.load());
    zInstallMessageHandler(nullptr);
    return report.finish();
}
