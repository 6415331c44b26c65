#ifndef ZTIMER_H
#define ZTIMER_H

#include "corelib/kernel/zobject.h"

// Emits timeout() every interval, or once when single-shot, while its thread runs an
// event loop.
class Z_CORE_EXPORT ZTimer : public ZObject
{
    Z_OBJECT
    Z_PROPERTY(bool singleShot READ isSingleShot WRITE setSingleShot)
    Z_PROPERTY(int interval READ interval WRITE setInterval)
    Z_PROPERTY(int remainingTime READ remainingTime)
    Z_PROPERTY(Zo::TimerType timerType READ timerType WRITE setTimerType)
    Z_PROPERTY(bool active READ isActive)

public:
    explicit ZTimer(ZObject *parent = nullptr);
    ~ZTimer() override;

    bool isActive() const { return id >= 0; }
    int timerId() const { return id; }

    // Restarts an active timer, so counting starts again.
    void setInterval(int msec);
    int interval() const { return inter; }

    // -1 when inactive.
    int remainingTime() const;

    // Takes effect at the next start.
    void setTimerType(Zo::TimerType atype) { type = uint(atype); }
    Zo::TimerType timerType() const { return Zo::TimerType(type); }

    // Read each time the timer fires.
    void setSingleShot(bool singleShot) { single = singleShot; }
    bool isSingleShot() const { return single; }

    // Calls member (a SLOT or SIGNAL signature) of receiver once after msec; a zero delay
    // queues the call instead of starting a timer. Below 2000 ms the timer is precise.
    static void singleShot(int msec, const ZObject *receiver, const char *member);
    static void singleShot(int msec, Zo::TimerType timerType, const ZObject *receiver, const char *member);

public Z_SLOTS:
    void start(int msec);
    void start();
    void stop();

Z_SIGNALS:
    void timeout(ZPrivateSignal);

protected:
    void timerEvent(ZTimerEvent *) override;

private:
    Z_DISABLE_COPY(ZTimer)

    // Hide the object's own timers: a ZTimer manages exactly one.
    int startTimer(int) { return -1; }
    void killTimer(int) {}

    int id;
    int inter;
    uint single : 1;
    uint type : 2;
};

#endif // ZTIMER_H
