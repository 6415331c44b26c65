// Objects hop between event-loop threads carrying running timers and posted events, while
// their timers are killed around the move and the objects are deleted soon after it.
//   - a timer killed in the new thread before its queued re-registration, or from the old
//     thread right after the move, must never fire again (and never into a dead object);
//   - an object deleted before its queued re-registration runs leaves no timer behind;
//   - every event posted to a live object reaches it, in its current thread.
// Deliveries to dead objects are caught before they reach the object (the delivery hook
// keeps the addresses of deleted objects), so they are counted instead of crashing.

#include "stress/stresscommon.h"

#include "corelib/global/zlogging.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zobject.h"
#include "corelib/kernel/ztimer.h"
#include "corelib/thread/zthread.h"

#include <atomic>
#include <chrono>
#include <mutex>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <unordered_set>
#include <vector>

namespace {

constexpr int ThreadCount = 4;
constexpr int Population = 24; // objects alive at once

const ZEvent::Type HopEvent = ZEvent::Type(ZEvent::User + 1);
const ZEvent::Type PayloadEvent = ZEvent::Type(ZEvent::User + 2);
const ZEvent::Type KillEvent = ZEvent::Type(ZEvent::User + 3);

struct KillTimerEvent : public ZEvent
{
    explicit KillTimerEvent(int id) : ZEvent(KillEvent), timerId(id) {}
    int timerId;
};

std::atomic<long long> hops{0}, moves{0}, payloads{0}, timerEvents{0}, killsInNewThread{0},
    killsFromOldThread{0}, deletedBeforeReregistration{0}, deletedAfterMove{0};
std::atomic<long long> deadDeliveries{0}, strayTimerEvents{0}, wrongThread{0}, lostPayloads{0},
    unexpectedWarnings{0};
std::atomic<int> live{0};
std::atomic<bool> stopping{false};
std::vector<ZThread *> threads;

// Addresses of deleted objects, until a new object takes the address.
std::mutex deadLock;
std::unordered_set<const void *> dead;

void markAlive(const void *o)
{
    std::lock_guard<std::mutex> g(deadLock);
    dead.erase(o);
}

void markDead(const void *o)
{
    std::lock_guard<std::mutex> g(deadLock);
    dead.insert(o);
}

bool deliveryHook(void **data)
{
    std::lock_guard<std::mutex> g(deadLock);
    if (dead.count(data[0]) == 0)
        return false;
    ++deadDeliveries;
    *static_cast<bool *>(data[2]) = true;
    return true; // swallowed: the receiver is gone
}

std::mutex firstWarningLock;
std::string firstWarning;

void messageHandler(ZoMsgType type, const ZMessageLogContext &, const ZString &text)
{
    if (type == ZtDebugMsg)
        return;
    const std::string t = text.toStdString();
    // The one refusal this program provokes on purpose.
    if (t == "ZObject::killTimer: timers cannot be stopped from another thread")
        return;
    ++unexpectedWarnings;
    std::lock_guard<std::mutex> g(firstWarningLock);
    if (firstWarning.empty())
        firstWarning = t;
}

unsigned rnd()
{
    thread_local std::minstd_rand r(unsigned(std::hash<std::thread::id>()(std::this_thread::get_id())));
    return unsigned(r());
}

class Mover : public ZObject
{
public:
    Mover()
    {
        markAlive(this);
        child = new ZTimer(this);
        markAlive(child);
        ++live;
    }
    ~Mover() override
    {
        // Every event posted before the deletion was asked for arrives before it.
        if (received != expected)
            lostPayloads += expected - received;
        markDead(this);
        markDead(child);
        --live;
    }

    // Starts work on a new object in the calling thread.
    static void spawn()
    {
        Mover *m = new Mover;
        ZCoreApplication::postEvent(m, new ZEvent(HopEvent));
    }

protected:
    bool event(ZEvent *e) override
    {
        if (thread() != ZThread::currentThread())
            ++wrongThread;
        switch (int(e->type())) {
        case int(HopEvent):
            hop();
            return true;
        case int(PayloadEvent):
            ++received;
            ++payloads;
            return true;
        case int(KillEvent): {
            const int id = static_cast<KillTimerEvent *>(e)->timerId;
            killTimer(id);
            owned.erase(id);
            if (rnd() % 2)
                child->stop();
            ++killsInNewThread;
            return true;
        }
        default:
            return ZObject::event(e);
        }
    }

    void timerEvent(ZTimerEvent *e) override
    {
        ++timerEvents;
        if (owned.count(e->timerId()) == 0)
            ++strayTimerEvents;
    }

private:
    ZThread *otherThread()
    {
        ZThread *here = ZThread::currentThread();
        for (;;) {
            ZThread *t = threads[rnd() % threads.size()];
            if (t != here)
                return t;
        }
    }

    void post(ZEvent *e) { ZCoreApplication::postEvent(this, e); }

    void postPayloads()
    {
        const int n = 1 + int(rnd() % 3);
        for (int i = 0; i < n; ++i) {
            ++expected;
            post(new ZEvent(PayloadEvent));
        }
    }

    static void retire()
    {
        if (!stopping.load())
            spawn();
    }

    void hop()
    {
        ++hops;
        const int id = startTimer(int(rnd() % 3));
        if (id)
            owned.insert(id);
        if (!child->isActive())
            child->start(1 + int(rnd() % 2));
        postPayloads();
        if (stopping.load() || rnd() % 16 == 0) {
            retire();
            deleteLater();
            return;
        }

        // Once the object is in the target thread and has work there, that thread may delete
        // it: each case below ends its use of the object with the call that hands it over.
        ZThread *target = otherThread();
        switch (rnd() % 4) {
        case 0:
            // Killed in the new thread, ahead of the queued re-registration.
            post(new KillTimerEvent(id));
            moveToThread(target);
            ++moves;
            post(new ZEvent(HopEvent));
            break;
        case 1:
            // Killed from here right after the move: not this thread's timer any more.
            moveToThread(target);
            ++moves;
            killTimer(id);
            ++killsFromOldThread;
            post(new ZEvent(HopEvent));
            break;
        case 2:
            // Deleted in the new thread before its timers are registered there.
            ++moves;
            ++deletedBeforeReregistration;
            deleteLater();
            moveToThread(target);
            retire();
            break;
        default:
            // Deleted soon after the move, asked from the old thread.
            ++moves;
            ++deletedAfterMove;
            moveToThread(target);
            deleteLater();
            retire();
            break;
        }
    }

    ZTimer *child;
    std::set<int> owned; // timers started and not killed; used in the object's thread only
    long long expected = 0;
    long long received = 0;
};

class LoopThread : public ZThread
{
public:
    explicit LoopThread(ZoStress::StartGate &g) : gate(g) {}

protected:
    void run() override
    {
        gate.wait();
        exec();
    }

private:
    ZoStress::StartGate &gate;
};

} // namespace

int main(int argc, char **argv)
{
    const ZoStress::Options options = ZoStress::parseOptions(argc, argv);
    int appArgc = 1;
    ZCoreApplication app(appArgc, argv);
    ZtMessageHandler previous = zInstallMessageHandler(&messageHandler);
    ZInternal::registerCallback(ZInternal::EventDeliveryCallback, &deliveryHook);

    ZoStress::StartGate gate;
    std::vector<LoopThread *> loops;
    for (int i = 0; i < ThreadCount; ++i) {
        loops.push_back(new LoopThread(gate));
        threads.push_back(loops.back());
        loops.back()->start();
    }
    // The first objects carry their first work into their threads.
    for (int i = 0; i < Population; ++i) {
        Mover *m = new Mover;
        ZCoreApplication::postEvent(m, new ZEvent(HopEvent));
        m->moveToThread(threads[size_t(i % ThreadCount)]);
    }
    gate.open();

    ZoStress::Deadline deadline(options.seconds);
    while (!deadline.passed())
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    stopping.store(true);
    ZoStress::Deadline grace(30);
    while (live.load() != 0 && !grace.passed())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    // Timers left behind by dead objects have time to fire before the loops end.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));

    for (LoopThread *t : loops)
        t->quit();
    for (LoopThread *t : loops)
        t->wait();
    for (LoopThread *t : loops)
        delete t;
    ZInternal::unregisterCallback(ZInternal::EventDeliveryCallback, &deliveryHook);
    zInstallMessageHandler(previous);

    ZoStress::Report report("stress_movetothread");
    report.work("hops", hops);
    report.work("moves", moves);
    report.work("payload events delivered", payloads);
    report.work("timer events delivered", timerEvents);
    report.work("timers killed in the new thread", killsInNewThread);
    report.work("timers killed from the old thread", killsFromOldThread);
    report.work("deleted before re-registration", deletedBeforeReregistration);
    report.work("deleted right after a move", deletedAfterMove);
    report.fault("deliveries to dead objects", deadDeliveries);
    report.fault("timer events of killed timers", strayTimerEvents);
    report.fault("deliveries in the wrong thread", wrongThread);
    report.fault("posted events lost", lostPayloads);
    report.fault("objects left alive", live.load());
    report.fault("unexpected warnings", unexpectedWarnings);
    if (!firstWarning.empty())
        std::printf("  first unexpected warning: %s\n", firstWarning.c_str());
    return report.finish();
}
