// Objects for stress_signals: every one registers itself while alive, so a slot can tell
// whether it runs on a live object.
#ifndef STRESS_SIGNALS_H
#define STRESS_SIGNALS_H

#include "corelib/kernel/zobject.h"
#include "corelib/kernel/zmetaobject.h"

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <set>

namespace StressSignals {

struct Registry
{
    std::mutex mutex;
    std::set<const void *> live;
    std::atomic<long long> deadDeliveries{0};

    void add(const void *p)
    {
        std::lock_guard<std::mutex> g(mutex);
        live.insert(p);
    }
    void remove(const void *p)
    {
        std::lock_guard<std::mutex> g(mutex);
        live.erase(p);
    }
    bool alive(const void *p)
    {
        std::lock_guard<std::mutex> g(mutex);
        return live.count(p) != 0;
    }
    size_t count()
    {
        std::lock_guard<std::mutex> g(mutex);
        return live.size();
    }
};

Registry &registry();

} // namespace StressSignals

class Probe : public ZObject
{
    Z_OBJECT
public:
    Probe() { StressSignals::registry().add(this); }
    ~Probe() override
    {
        gone->store(true);
        StressSignals::registry().remove(this);
    }

    enum AfterBurst { Keep, DeleteLater };

    std::atomic<int> hits{0};
    // Deletes itself at this hit (0: never).
    int dieAtHit = 0;
    // Runs in hit(), in the receiver's thread.
    std::function<void(Probe *)> onHit;
    AfterBurst afterBurst = Keep;
    // Shared, so that they can be read after the object is gone.
    std::shared_ptr<std::atomic<bool>> gone = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<bool>> burstDone = std::make_shared<std::atomic<bool>>(false);

    void emitFired(int v) { fired(v); }

Z_SIGNALS:
    void fired(int value);

public Z_SLOTS:
    void hit(int value)
    {
        if (!StressSignals::registry().alive(this)) {
            ++StressSignals::registry().deadDeliveries;
            return;
        }
        (void)value;
        const int n = ++hits;
        if (onHit)
            onHit(this);
        if (dieAtHit && n == dieAtHit)
            delete this;
    }
    // Emits fired() n times from the thread the object lives in; a slot may delete it meanwhile.
    void burst(int n)
    {
        const std::shared_ptr<std::atomic<bool>> dead = gone;
        const std::shared_ptr<std::atomic<bool>> done = burstDone;
        for (int i = 0; i < n && !dead->load(); ++i)
            fired(i);
        if (!dead->load() && afterBurst == DeleteLater)
            deleteLater();
        done->store(true);
    }
};

#endif
