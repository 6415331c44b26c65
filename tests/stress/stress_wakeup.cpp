// Posting into a thread that keeps going to sleep: producers post in bursts with short pauses,
// so the receiver's loop alternates between delivering and waiting, and a post that skips the
// wake-up because the receiver looked awake must still be delivered. Every event must arrive;
// a lost wake-up leaves events queued behind a sleeping loop and the run hangs (and fails).

#include "stresscommon.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zeventqueue_p.h"
#include "corelib/thread/zthread.h"
#include "corelib/thread/zthread_p.h"

#include <atomic>
#include <random>

namespace {

class Counter : public ZObject
{
public:
    std::atomic<long long> received{0};
    bool event(ZEvent *e) override
    {
        if (e->type() == ZEvent::User) {
            received.fetch_add(1, std::memory_order_relaxed);
            return true;
        }
        return ZObject::event(e);
    }
};

} // namespace

int main(int argc, char **argv)
{
    const ZoStress::Options options = ZoStress::parseOptions(argc, argv);
    int appArgc = 1;
    ZCoreApplication app(appArgc, argv);

    ZThread loop;
    loop.start();
    Counter counter;
    counter.moveToThread(&loop);

    const int Producers = 2;
    std::atomic<long long> posted{0};
    std::atomic<long long> sleepsSeen{0};
    ZoStress::Deadline deadline(options.seconds);
    ZoStress::runTogether(Producers, [&](int index) {
        std::mt19937 rng(unsigned(77 + index));
        while (!deadline.passed()) {
            const int burst = 1 + int(rng() % 64);
            for (int i = 0; i < burst; ++i)
                ZCoreApplication::postEvent(&counter, new ZEvent(ZEvent::User));
            posted.fetch_add(burst, std::memory_order_relaxed);
            // Pauses of different lengths catch the receiver busy, about to sleep, and asleep.
            switch (rng() % 4) {
            case 0:
                break;
            case 1:
                std::this_thread::yield();
                break;
            default:
                // Now and then wait for the receiver to deliver all posted so far, so that it
                // goes back to sleep while this thread is about to post again; on a slow
                // machine the pauses alone may never let it catch up.
                if (rng() % 8 == 0) {
                    const long long target = posted.load();
                    while (counter.received.load() < target && !deadline.passed())
                        std::this_thread::sleep_for(std::chrono::microseconds(50));
                    if (counter.received.load() >= target)
                        sleepsSeen.fetch_add(1, std::memory_order_relaxed);
                }
                std::this_thread::sleep_for(std::chrono::microseconds(rng() % 200));
                break;
            }
        }
        ZThreadData::finishCurrentThread();
    });

    // Without another post, only the wake-ups already given can bring the rest in.
    ZoStress::failIfStuckAfter(30, "stress_wakeup: events stayed queued behind a sleeping loop");
    const long long total = posted.load();
    while (counter.received.load() != total)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));

    loop.quit();
    loop.wait();
    ZoStress::Report report("stress_wakeup");
    report.work("events posted", total);
    report.work("times the receiver had caught up", sleepsSeen.load());
    report.fault("events lost or repeated", counter.received.load() - total);
    return report.finish();
}
