#ifndef ZTESTEVENTLOOP_H
#define ZTESTEVENTLOOP_H

// Runs a nested event loop until exitLoop() or a time-out, and tells which one ended it.

#include "testlib/ztest_global.h"
#include "corelib/kernel/zobject.h"

class ZTestEventLoopPrivate;

class Z_TESTLIB_EXPORT ZTestEventLoop : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZTestEventLoop)

public:
    explicit ZTestEventLoop(ZObject *parent = nullptr);
    ~ZTestEventLoop() override;

    void enterLoop(int secs) { enterLoopMSecs(secs * 1000); }
    // Precondition: no loop runs on this object.
    void enterLoopMSecs(int ms);
    // Restarts the time-out with a new length; a running loop goes on.
    void changeInterval(int secs);
    // Stays true after a timed-out run until the next enterLoopMSecs.
    bool timeout() const;

    // The shared instance, a child of the application object; made again after it is deleted.
    static ZTestEventLoop &instance();

public Z_SLOTS:
    void exitLoop();

protected:
    void timerEvent(ZTimerEvent *e) override;

private:
    Z_DISABLE_COPY(ZTestEventLoop)
};

#endif // ZTESTEVENTLOOP_H
