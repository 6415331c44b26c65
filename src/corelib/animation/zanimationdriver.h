#ifndef ZANIMATIONDRIVER_H
#define ZANIMATIONDRIVER_H

// The source of a thread's animation ticks. The thread's unified timer starts its driver
// when animations want frames and stops it when they do not; a running driver calls
// advance() whenever the animations should move on (for instance once per frame).

#include "corelib/kernel/zobject.h"

class ZAnimationDriverPrivate;

class Z_CORE_EXPORT ZAnimationDriver : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZAnimationDriver)

public:
    explicit ZAnimationDriver(ZObject *parent = nullptr);
    // A driver destroyed while installed hands over to the default driver.
    ~ZAnimationDriver() override;

    virtual void advance();

    // Becomes the calling thread's driver; refused while another custom driver is installed.
    void install();
    void uninstall();

    bool isRunning() const;

    // Current time in ms, in the time base of the thread's animation clock.
    virtual zint64 elapsed() const;

    void setStartTime(zint64 startTime);
    zint64 startTime() const;

Z_SIGNALS:
    void started();
    void stopped();

protected:
    // With -1 the unified timer reads the time from elapsed(); otherwise timeStep is the
    // current time in the same base.
    void advanceAnimation(zint64 timeStep = -1);
    virtual void start();
    virtual void stop();

    ZAnimationDriver(ZAnimationDriverPrivate &dd, ZObject *parent = nullptr);

private:
    friend class ZUnifiedTimer;
    Z_DISABLE_COPY(ZAnimationDriver)
};

#endif // ZANIMATIONDRIVER_H
