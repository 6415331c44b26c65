#ifndef ZFUTUREWATCHER_H
#define ZFUTUREWATCHER_H

// Turns the call-outs of a future, which happen in the producer's thread, into signals
// emitted in the watcher's own thread.

#include "corelib/kernel/zobject.h"
#include "corelib/thread/zfuture.h"

class ZEvent;
class ZFutureWatcherBasePrivate;

class Z_CORE_EXPORT ZFutureWatcherBase : public ZObject
{
    Z_OBJECT
    Z_DECLARE_PRIVATE(ZFutureWatcherBase)

public:
    explicit ZFutureWatcherBase(ZObject *parent = nullptr);
    ~ZFutureWatcherBase() override;

    int progressValue() const;
    int progressMinimum() const;
    int progressMaximum() const;
    ZString progressText() const;

    bool isStarted() const;
    // True only once this watcher has emitted finished, whatever the future's state.
    bool isFinished() const;
    bool isRunning() const;
    bool isCanceled() const;
    bool isPaused() const;

    void waitForFinished();

    // How many results-ready events may wait for delivery before the producer is throttled.
    void setPendingResultsLimit(int limit);

    bool event(ZEvent *event) override;

Z_SIGNALS:
    void started();
    void finished();
    void canceled();
    void paused();
    void resumed();
    void resultReadyAt(int resultIndex);
    void resultsReadyAt(int beginIndex, int endIndex);
    void progressRangeChanged(int minimum, int maximum);
    void progressValueChanged(int progressValue);
    void progressTextChanged(const ZString &progressText);

public Z_SLOTS:
    void cancel();
    void setPaused(bool paused);
    void pause();
    void resume();
    void togglePaused();

protected:
    void connectNotify(const ZMetaMethod &signal) override;
    void disconnectNotify(const ZMetaMethod &signal) override;

    // Replays the future's state to this watcher, then keeps it informed.
    void connectOutputInterface();
    // pendingAssignment: another future follows, so forget what this one left behind.
    void disconnectOutputInterface(bool pendingAssignment = false);

private:
    virtual ZFutureInterfaceBase &watchedInterface() = 0;
    virtual const ZFutureInterfaceBase &watchedInterface() const = 0;

    Z_DISABLE_COPY(ZFutureWatcherBase)
    friend class ZFutureWatcherBasePrivate;
};

template <typename T>
class ZFutureWatcher : public ZFutureWatcherBase
{
public:
    explicit ZFutureWatcher(ZObject *parent = nullptr) : ZFutureWatcherBase(parent) {}
    ~ZFutureWatcher() override { disconnectOutputInterface(); }

    // Stops watching the previous future; the new one's state so far is replayed.
    void setFuture(const ZFuture<T> &future)
    {
        if (future == m_future)
            return;
        disconnectOutputInterface(true);
        m_future = future;
        connectOutputInterface();
    }
    ZFuture<T> future() const { return m_future; }

    T result() const { return m_future.result(); }
    T resultAt(int index) const { return m_future.resultAt(index); }

private:
    ZFutureInterfaceBase &watchedInterface() override { return m_future.d; }
    const ZFutureInterfaceBase &watchedInterface() const override { return m_future.d; }

    ZFuture<T> m_future;
};

#endif // ZFUTUREWATCHER_H
