#ifndef ZTIMER_TESTCLASSES_H
#define ZTIMER_TESTCLASSES_H

// Objects for the timer, notifier and thread-affinity tests; zmoc writes their tables.

#include "corelib/kernel/zcoreevent.h"
#include "corelib/kernel/zobject.h"
#include "corelib/kernel/ztimer.h"

#include <functional>
#include <vector>

// Counts calls of its slots and keeps the timer ids and event types it saw.
class TimerReceiver : public ZObject
{
    Z_OBJECT
public:
    explicit TimerReceiver(ZObject *parent = nullptr) : ZObject(parent) {}

    int hits = 0;
    std::vector<int> timerIds;
    std::vector<int> eventTypes;
    std::vector<ZByteArray> propertyEvents;
    std::function<void()> onHit;

    bool event(ZEvent *e) override
    {
        eventTypes.push_back(int(e->type()));
        if (e->type() == ZEvent::DynamicPropertyChange)
            propertyEvents.push_back(static_cast<ZDynamicPropertyChangeEvent *>(e)->propertyName());
        return ZObject::event(e);
    }

public Z_SLOTS:
    void hit()
    {
        ++hits;
        if (onHit)
            onHit();
    }

Z_SIGNALS:
    void poked();

protected:
    void timerEvent(ZTimerEvent *e) override { timerIds.push_back(e->timerId()); }
};

#endif // ZTIMER_TESTCLASSES_H
