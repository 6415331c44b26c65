#ifndef ZTIMELINE_H
#define ZTIMELINE_H

#include "corelib/kernel/zobject.h"
#include "corelib/tools/zeasingcurve.h"

class ZTimeLinePrivate;

// Runs a time from 0 to its duration (or back) on its own object timer and maps it through
// an easing curve to a value and a frame. Late timer events lower the update rate only:
// the time is read from a clock at each event.
class Z_CORE_EXPORT ZTimeLine : public ZObject
{
    Z_OBJECT
    Z_PROPERTY(int duration READ duration WRITE setDuration)
    Z_PROPERTY(int updateInterval READ updateInterval WRITE setUpdateInterval)
    Z_PROPERTY(int currentTime READ currentTime WRITE setCurrentTime)
    Z_PROPERTY(Direction direction READ direction WRITE setDirection)
    Z_PROPERTY(int loopCount READ loopCount WRITE setLoopCount)
    Z_PROPERTY(CurveShape curveShape READ curveShape WRITE setCurveShape)
    Z_PROPERTY(ZEasingCurve easingCurve READ easingCurve WRITE setEasingCurve)
    Z_DECLARE_PRIVATE(ZTimeLine)

public:
    enum State { Stopped = 0, Paused = 1, Running = 2 };
    enum Direction { Forward = 0, Backward = 1 };
    enum CurveShape {
        EaseInShape = 0,
        EaseOutShape = 1,
        EaseInOutShape = 2,
        LinearShape = 3,
        SineShape = 4,
        CosineShape = 5
    };

    explicit ZTimeLine(int duration = 1000, ZObject *parent = nullptr);
    ~ZTimeLine() override;

    State state() const;

    // 0 loops for ever.
    int loopCount() const;
    void setLoopCount(int count);

    Direction direction() const;
    void setDirection(Direction direction);

    int duration() const;
    void setDuration(int duration);

    int startFrame() const;
    void setStartFrame(int frame);
    int endFrame() const;
    void setEndFrame(int frame);
    void setFrameRange(int startFrame, int endFrame);

    // Takes effect at the next start, resume or unpause.
    int updateInterval() const;
    void setUpdateInterval(int interval);

    CurveShape curveShape() const;
    void setCurveShape(CurveShape shape);

    ZEasingCurve easingCurve() const;
    void setEasingCurve(const ZEasingCurve &curve);

    int currentTime() const;
    int currentFrame() const;
    double currentValue() const;

    int frameForTime(int msec) const;
    virtual double valueForTime(int msec) const;

Z_SIGNALS:
    void valueChanged(double x, ZPrivateSignal);
    void frameChanged(int, ZPrivateSignal);
    void stateChanged(ZTimeLine::State newState, ZPrivateSignal);
    void finished(ZPrivateSignal);

public Z_SLOTS:
    void start();
    void resume();
    void stop();
    void setPaused(bool paused);
    void setCurrentTime(int msec);
    void toggleDirection();

protected:
    void timerEvent(ZTimerEvent *event) override;

private:
    Z_DISABLE_COPY(ZTimeLine)
};

#endif // ZTIMELINE_H
