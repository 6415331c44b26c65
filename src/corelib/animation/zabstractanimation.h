#ifndef ZABSTRACTANIMATION_H
#define ZABSTRACTANIMATION_H

#include "corelib/kernel/zmetatype.h"
#include "corelib/kernel/zobject.h"

class ZAnimationGroup;
class ZAbstractAnimationPrivate;

// Base of every animation: the time over all loops, the loop index and direction, the
// Stopped / Paused / Running life cycle, and the hand-over to the thread's animation timer.
// A subclass gives the length of one loop and reacts to the loop time.
class Z_CORE_EXPORT ZAbstractAnimation : public ZObject
{
    Z_OBJECT
    Z_PROPERTY(State state READ state NOTIFY stateChanged)
    Z_PROPERTY(int loopCount READ loopCount WRITE setLoopCount)
    Z_PROPERTY(int currentTime READ currentTime WRITE setCurrentTime)
    Z_PROPERTY(int currentLoop READ currentLoop NOTIFY currentLoopChanged)
    Z_PROPERTY(Direction direction READ direction WRITE setDirection NOTIFY directionChanged)
    Z_PROPERTY(int duration READ duration)
    Z_ENUM(State)
    Z_ENUM(Direction)
    Z_DECLARE_PRIVATE(ZAbstractAnimation)

public:
    enum Direction { Forward = 0, Backward = 1 };
    enum State { Stopped = 0, Paused = 1, Running = 2 };
    enum DeletionPolicy { KeepAfterStop = 0, DeleteAfterStop = 1 };

    explicit ZAbstractAnimation(ZObject *parent = nullptr);
    // A running or paused animation reports Stopped and leaves the timer; no finished().
    ~ZAbstractAnimation() override;

    State state() const;
    ZAnimationGroup *group() const;

    Direction direction() const;
    void setDirection(Direction direction);

    int currentTime() const;
    int currentLoopTime() const;

    // -1 loops for ever; 0 never starts.
    int loopCount() const;
    void setLoopCount(int loopCount);
    int currentLoop() const;

    // Length of one loop in ms; -1 for an animation without a fixed end.
    virtual int duration() const = 0;
    // duration() x loopCount(), saturated at the largest int; -1 when unbounded.
    int totalDuration() const;

Z_SIGNALS:
    void finished();
    void stateChanged(ZAbstractAnimation::State newState, ZAbstractAnimation::State oldState);
    void currentLoopChanged(int currentLoop);
    void directionChanged(ZAbstractAnimation::Direction);

public Z_SLOTS:
    void start(ZAbstractAnimation::DeletionPolicy policy = KeepAfterStop);
    void pause();
    void resume();
    void setPaused(bool paused);
    void stop();
    void setCurrentTime(int msecs);

protected:
    ZAbstractAnimation(ZAbstractAnimationPrivate &dd, ZObject *parent = nullptr);
    bool event(ZEvent *event) override;

    // Called with the loop time each time the time changes.
    virtual void updateCurrentTime(int currentTime) = 0;
    virtual void updateState(ZAbstractAnimation::State newState, ZAbstractAnimation::State oldState);
    virtual void updateDirection(ZAbstractAnimation::Direction direction);

private:
    Z_DISABLE_COPY(ZAbstractAnimation)
};

// Registered on first use as "ZAbstractAnimation*": the sequential group's current animation
// travels in signals and properties.
Z_DECLARE_METATYPE(ZAbstractAnimation *)

#endif // ZABSTRACTANIMATION_H
