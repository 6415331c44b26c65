#ifndef ZBASICTIMER_H
#define ZBASICTIMER_H

// The lightest timer: an id registered with the calling thread's dispatcher. Start and
// stop it in the thread of the object that receives its events.

#include "corelib/global/zglobal.h"
#include "corelib/global/zonamespace.h"

class ZObject;

class Z_CORE_EXPORT ZBasicTimer
{
public:
    ZBasicTimer() noexcept : id(0) {}
    ~ZBasicTimer();
    ZBasicTimer(const ZBasicTimer &other) noexcept : id(other.id) {}
    ZBasicTimer &operator=(const ZBasicTimer &other) noexcept
    {
        id = other.id;
        return *this;
    }

    bool isActive() const noexcept { return id != 0; }
    int timerId() const noexcept { return id; }

    // A null object stops the timer and leaves it inactive.
    void start(int msec, ZObject *object);
    void start(int msec, Zo::TimerType timerType, ZObject *object);
    void stop();

private:
    int id;
};

#endif // ZBASICTIMER_H
