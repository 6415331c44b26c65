// Emission racing object death: workers emit queued and blocking-queued calls into event-loop
// threads and back, while receivers and senders die (deleted, deleteLater'ed, deleting
// themselves mid-emission) and other threads cut connections; direct emissions run while
// other threads cut the functors they call.
// Counts: deliveries to dead objects, calls lost to receivers that stayed alive, objects left.

#include "stress/stresscommon.h"
#include "stress_signals.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/thread/zthread.h"
#include "corelib/thread/zthread_p.h"

#include <memory>
#include <random>
#include <thread>

namespace StressSignals {

Registry &registry()
{
    static Registry r;
    return r;
}

} // namespace StressSignals

namespace {

using StressSignals::registry;
using Counter = std::shared_ptr<std::atomic<int>>;

constexpr int Emissions = 8;
constexpr std::chrono::seconds SettleTime(10);

struct Totals
{
    std::atomic<long long> iterations{0};
    std::atomic<long long> blockingDelivered{0};
    std::atomic<long long> queuedDelivered{0};
    std::atomic<long long> disconnects{0};
    std::atomic<long long> lostBlocking{0};
    std::atomic<long long> lostQueued{0};
    std::atomic<long long> neverDied{0};
    std::atomic<long long> directEmissions{0};
    std::atomic<long long> directCuts{0};
    std::atomic<long long> freedFunctorCalls{0};
};

// Connections that other threads cut at random.
class DisconnectPool
{
public:
    void add(const ZMetaObject::Connection &c)
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_handles.push_back(c);
    }
    bool cutOne(std::mt19937 &rng)
    {
        ZMetaObject::Connection c;
        {
            std::lock_guard<std::mutex> g(m_mutex);
            if (m_handles.empty())
                return false;
            const size_t at = rng() % m_handles.size();
            c = m_handles[at];
            m_handles[at] = m_handles.back();
            m_handles.pop_back();
        }
        return ZObject::disconnect(c);
    }
    void clear()
    {
        std::lock_guard<std::mutex> g(m_mutex);
        m_handles.clear();
    }

private:
    std::mutex m_mutex;
    std::vector<ZMetaObject::Connection> m_handles;
};

// Delivers the worker's own posted events until pred holds or the settle time passes.
template <typename Pred>
bool pumpUntil(Pred pred)
{
    const auto end = std::chrono::steady_clock::now() + SettleTime;
    while (!pred()) {
        if (std::chrono::steady_clock::now() >= end)
            return false;
        ZCoreApplication::sendPostedEvents();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

bool waitGone(const void *p)
{
    return pumpUntil([p] { return !registry().alive(p); });
}

// A functor slot that counts and checks that its context object is alive.
auto countingSlot(const Probe *context, Counter counter)
{
    return [context, counter](int) {
        if (!registry().alive(context)) {
            ++registry().deadDeliveries;
            return;
        }
        ++*counter;
    };
}

// Counts itself while alive; reads false once destroyed (for as long as its memory is not
// reused, and the address sanitizer reports the read anyway).
struct Canary
{
    static std::atomic<long long> &live()
    {
        static std::atomic<long long> n{0};
        return n;
    }
    Canary() { ++live(); }
    ~Canary()
    {
        alive = false;
        --live();
    }
    std::atomic<bool> alive{true};
};

// Emissions call functors without the sender's lock: a functor cut from another thread
// (through its handle, by signature, or by its context's death) during a direct emission
// must not be freed before that emission is done with it.
void cutDuringDirectEmissions(std::mt19937 &rng, Probe *sender, Totals &totals)
{
    Probe *context = new Probe;
    auto canary = std::make_shared<Canary>();
    Totals *t = &totals;
    ZMetaObject::Connection c = ZObject::connect(sender, &Probe::fired, context, [canary, t](int) {
        if (!canary->alive)
            ++t->freedFunctorCalls;
    }, Zo::DirectConnection);
    canary.reset();
    std::this_thread::yield();
    switch (rng() % 3) {
    case 0:
        ZObject::disconnect(c);
        break;
    case 1:
        ZObject::disconnect(sender, SIGNAL(fired(int)), context, nullptr);
        break;
    default:
        break; // cut as the context dies
    }
    delete context;
    ++totals.directCuts;
}

// Fates of a receiver in an event-loop thread.
enum Fate { Stays, DeletesItself, DeleteLaterFromEmitter, DeleteLaterFromSlot, FateCount };

// The worker emits; the receiver lives in a loop thread.
void emitIntoLoop(std::mt19937 &rng, ZThread *loop, DisconnectPool &pool, Totals &totals)
{
    auto *sender = new Probe;
    auto *receiver = new Probe;
    receiver->moveToThread(loop);
    const Fate fate = Fate(rng() % FateCount);
    const int dieAt = 1 + int(rng() % Emissions);
    if (fate == DeletesItself)
        receiver->dieAtHit = dieAt;
    else if (fate == DeleteLaterFromSlot)
        receiver->onHit = [dieAt](Probe *p) {
            if (p->hits.load() == dieAt)
                p->deleteLater();
        };

    Counter blocking = std::make_shared<std::atomic<int>>(0);
    Counter queued = std::make_shared<std::atomic<int>>(0);
    // Kept: they count what must arrive. The method connection drives the fates.
    ZObject::connect(sender, &Probe::fired, receiver, &Probe::hit, Zo::QueuedConnection);
    ZObject::connect(sender, &Probe::fired, receiver, countingSlot(receiver, blocking), Zo::BlockingQueuedConnection);
    ZObject::connect(sender, &Probe::fired, receiver, countingSlot(receiver, queued), Zo::QueuedConnection);
    // Cut by other threads at any time.
    Counter spare = std::make_shared<std::atomic<int>>(0);
    pool.add(ZObject::connect(sender, &Probe::fired, receiver, countingSlot(receiver, spare), Zo::BlockingQueuedConnection));
    pool.add(ZObject::connect(sender, &Probe::fired, receiver, countingSlot(receiver, spare), Zo::QueuedConnection));
    pool.add(ZObject::connect(sender, &Probe::fired, receiver, &Probe::hit, Zo::BlockingQueuedConnection));

    for (int i = 0; i < Emissions; ++i) {
        if (fate == DeleteLaterFromEmitter && i == dieAt - 1)
            receiver->deleteLater(); // still alive: only its own deleteLater can end it
        sender->emitFired(i);
        if (fate == Stays && blocking->load() != i + 1)
            ++totals.lostBlocking;
        if (fate == DeleteLaterFromEmitter && i == dieAt - 1)
            break; // from here on the receiver may be gone
    }
    totals.blockingDelivered += blocking->load();

    if (fate == Stays) {
        if (!pumpUntil([&] { return queued->load() == Emissions; }))
            ++totals.lostQueued;
        totals.queuedDelivered += queued->load();
        receiver->deleteLater();
    }
    if (!waitGone(receiver))
        ++totals.neverDied;
    // Events still queued for the dead receiver must not be delivered anywhere.
    delete sender;
}

// A sender in a loop thread emits into the worker and into another loop thread, and may
// delete itself during the emission.
void emitFromLoop(std::mt19937 &rng, ZThread *senderLoop, ZThread *receiverLoop, DisconnectPool &pool,
                  Totals &totals)
{
    auto *sender = new Probe;
    auto *local = new Probe;    // lives in this worker
    auto *remote = new Probe;   // lives in the receiver loop
    const int mode = int(rng() % 3);
    const int dieAt = 1 + int(rng() % Emissions);
    // 0: the sender outlives its burst; 1: a slot deletes the sender mid-burst;
    // 2: the sender deleteLater()s itself after the burst.
    sender->afterBurst = mode == 2 ? Probe::DeleteLater : Probe::Keep;
    if (mode == 1) {
        Counter calls = std::make_shared<std::atomic<int>>(0);
        ZObject::connect(sender, &Probe::fired, sender, [sender, calls, dieAt](int) {
            if (++*calls == dieAt)
                delete sender;
        }, Zo::DirectConnection);
    }
    // The remote receiver deletes itself only when every emission is sure to reach it.
    const bool remoteDies = mode != 1 && rng() % 2;
    if (remoteDies)
        remote->dieAtHit = dieAt;

    Counter blocking = std::make_shared<std::atomic<int>>(0);
    Counter queued = std::make_shared<std::atomic<int>>(0);
    ZObject::connect(sender, &Probe::fired, local, countingSlot(local, blocking), Zo::BlockingQueuedConnection);
    ZObject::connect(sender, &Probe::fired, local, countingSlot(local, queued), Zo::QueuedConnection);
    ZObject::connect(sender, &Probe::fired, remote, &Probe::hit, Zo::QueuedConnection);
    ZObject::connect(sender, &Probe::fired, remote, &Probe::hit, Zo::BlockingQueuedConnection);
    pool.add(ZObject::connect(sender, &Probe::fired, local, &Probe::hit, Zo::BlockingQueuedConnection));
    pool.add(ZObject::connect(sender, &Probe::fired, remote, &Probe::hit, Zo::QueuedConnection));

    const std::shared_ptr<std::atomic<bool>> burstDone = sender->burstDone;
    remote->moveToThread(receiverLoop);
    sender->moveToThread(senderLoop);
    ZMetaObject::invokeMethod(sender, "burst", Zo::QueuedConnection, Z_ARG(int, Emissions));
    if (!pumpUntil([&] { return burstDone->load(); }))
        ++totals.neverDied;
    totals.blockingDelivered += blocking->load();
    if (mode != 1) {
        // Every emission ran to its end: the blocking calls arrived, the queued ones follow.
        if (blocking->load() != Emissions)
            ++totals.lostBlocking;
        if (!pumpUntil([&] { return queued->load() == Emissions; }))
            ++totals.lostQueued;
        totals.queuedDelivered += queued->load();
    }
    if (mode == 0)
        sender->deleteLater();
    if (!waitGone(sender))
        ++totals.neverDied;
    if (!remoteDies)
        remote->deleteLater();
    if (!waitGone(remote))
        ++totals.neverDied;
    delete local;
}

} // namespace

int main(int argc, char **argv)
{
    const ZoStress::Options options = ZoStress::parseOptions(argc, argv);
    constexpr int Workers = 6;
    constexpr int Disconnectors = 2;

    // A run that hangs (a blocking emitter never woken) fails instead of waiting forever.
    ZoStress::failIfStuckAfter(options.seconds + 120, "stress_signals: FAILED (hung)");

    // Event loops in threads run only alongside an application object.
    int appArgc = 1;
    ZCoreApplication app(appArgc, argv);

    ZThread receiverLoops[2];
    ZThread senderLoops[2];
    for (ZThread &t : receiverLoops)
        t.start();
    for (ZThread &t : senderLoops)
        t.start();

    Totals totals;
    DisconnectPool pool;
    ZoStress::StartGate gate;
    ZoStress::Deadline deadline(options.seconds);
    std::atomic<int> workersLeft{Workers};
    std::vector<std::thread> threads;
    // Shared by the direct emitters and the threads that cut functors on it.
    auto directSender = std::make_unique<Probe>();
    for (int e = 0; e < 2; ++e) {
        threads.emplace_back([&] {
            gate.wait();
            while (!deadline.passed()) {
                directSender->emitFired(1);
                ++totals.directEmissions;
            }
            ZThreadData::finishCurrentThread();
        });
    }
    for (int c = 0; c < 2; ++c) {
        threads.emplace_back([&, c] {
            std::mt19937 rng(unsigned(3000 + c));
            gate.wait();
            while (!deadline.passed())
                cutDuringDirectEmissions(rng, directSender.get(), totals);
            ZThreadData::finishCurrentThread();
        });
    }
    for (int w = 0; w < Workers; ++w) {
        threads.emplace_back([&, w] {
            std::mt19937 rng(unsigned(1000 + w));
            gate.wait();
            while (!deadline.passed()) {
                if (rng() % 2)
                    emitIntoLoop(rng, &receiverLoops[rng() % 2], pool, totals);
                else
                    emitFromLoop(rng, &senderLoops[rng() % 2], &receiverLoops[rng() % 2], pool, totals);
                ++totals.iterations;
            }
            ZCoreApplication::sendPostedEvents();
            ZThreadData::finishCurrentThread();
            --workersLeft;
        });
    }
    for (int d = 0; d < Disconnectors; ++d) {
        threads.emplace_back([&, d] {
            std::mt19937 rng(unsigned(2000 + d));
            gate.wait();
            while (workersLeft.load() > 0) {
                if (pool.cutOne(rng))
                    ++totals.disconnects;
                else
                    std::this_thread::yield();
            }
        });
    }
    gate.open();
    for (std::thread &t : threads)
        t.join();
    pool.clear();
    directSender.reset();
    for (ZThread &t : receiverLoops) {
        t.quit();
        t.wait();
    }
    for (ZThread &t : senderLoops) {
        t.quit();
        t.wait();
    }

    ZoStress::Report report("stress_signals");
    report.work("iterations", totals.iterations);
    report.work("blocking-queued calls delivered", totals.blockingDelivered);
    report.work("queued calls delivered", totals.queuedDelivered);
    report.work("connections cut by other threads", totals.disconnects);
    report.work("direct emissions", totals.directEmissions);
    report.work("functors cut during direct emissions", totals.directCuts);
    report.fault("deliveries to dead objects", registry().deadDeliveries);
    report.fault("blocking calls lost (receiver alive)", totals.lostBlocking);
    report.fault("queued calls lost (receiver alive)", totals.lostQueued);
    report.fault("objects that never died", totals.neverDied);
    report.fault("calls to freed functors", totals.freedFunctorCalls);
    report.fault("functors never freed", Canary::live().load());
    report.fault("objects alive at the end", static_cast<long long>(registry().count()));
    return report.finish();
}
