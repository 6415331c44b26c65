#ifndef ZFUTURE_H
#define ZFUTURE_H

// The consumer's handle to the result of an asynchronous computation. Copies share
// the computation; a default-constructed future is already canceled and finished.

#include "corelib/thread/zfutureinterface.h"

template <typename T> class ZFutureWatcher;

template <typename T>
class ZFuture
{
public:
    ZFuture() : d(ZFutureInterface<T>::canceledResult()) {}
    explicit ZFuture(ZFutureInterface<T> *p) : d(*p) {}

    bool operator==(const ZFuture &other) const { return d == other.d; }
    bool operator!=(const ZFuture &other) const { return d != other.d; }

    void cancel() { d.cancel(); }
    bool isCanceled() const { return d.isCanceled(); }

    void setPaused(bool paused) { d.setPaused(paused); }
    bool isPaused() const { return d.isPaused(); }
    void pause() { setPaused(true); }
    void resume() { setPaused(false); }
    void togglePaused() { d.togglePaused(); }

    bool isStarted() const { return d.isStarted(); }
    bool isFinished() const { return d.isFinished(); }
    bool isRunning() const { return d.isRunning(); }

    int resultCount() const { return d.resultCount(); }
    int progressValue() const { return d.progressValue(); }
    int progressMinimum() const { return d.progressMinimum(); }
    int progressMaximum() const { return d.progressMaximum(); }
    ZString progressText() const { return d.progressText(); }

    // Throws again, in the calling thread, the exception the producer reported.
    void waitForFinished() { d.waitForFinished(); }

    // Block until the result is ready; throw the producer's exception if there is one.
    // A computation that ended without that result gives a default-constructed value.
    T result() const { return resultAt(0); }
    T resultAt(int index) const
    {
        d.waitForResult(index);
        const T *p = d.resultPointer(index);
        return p ? *p : T();
    }
    bool isResultReadyAt(int index) const { return d.isResultReadyAt(index); }
    ZList<T> results() const { return d.results(); }

private:
    friend class ZFutureWatcher<T>;
    mutable ZFutureInterface<T> d;
};

template <typename T>
inline ZFuture<T> ZFutureInterface<T>::future()
{
    return ZFuture<T>(this);
}

#endif // ZFUTURE_H
