#ifndef ZFUTUREINTERFACE_H
#define ZFUTUREINTERFACE_H

// The shared state of one asynchronous computation: the producer reports through it,
// consumers query and wait on it from any thread. ZFutureInterface<T> adds typed results.

#include "corelib/global/zglobal.h"
#include "corelib/text/zstring.h"
#include "corelib/thread/zexception.h"
#include "corelib/thread/zmutex.h"
#include "corelib/thread/zresultstore.h"
#include "corelib/tools/zlist.h"
#include "corelib/tools/zvector.h"

class ZFutureInterfaceRecord;
class ZRunnable;
template <typename T> class ZFuture;

class Z_CORE_EXPORT ZFutureInterfaceBase
{
public:
    enum State {
        NoState = 0x00,
        Running = 0x01,
        Started = 0x02,
        Finished = 0x04,
        Canceled = 0x08,
        Paused = 0x10,
        Throttled = 0x20
    };

    ZFutureInterfaceBase(State initialState = NoState);
    ZFutureInterfaceBase(const ZFutureInterfaceBase &other);
    virtual ~ZFutureInterfaceBase();
    ZFutureInterfaceBase &operator=(const ZFutureInterfaceBase &other);

    // Producer side.
    void reportStarted();
    void reportFinished();
    void reportCanceled();
    void reportException(const ZException &e);
    // The caller holds mutex() and has added the results [beginIndex, endIndex).
    void reportResultsReady(int beginIndex, int endIndex);

    void setRunnable(ZRunnable *runnable);
    void setFilterMode(bool enable);
    void setProgressRange(int minimum, int maximum);
    void setProgressValue(int progressValue);
    void setProgressValueAndText(int progressValue, const ZString &progressText);
    void setExpectedResultCount(int resultCount);
    int expectedResultCount();
    bool isProgressUpdateNeeded() const;

    // A producer calls this between results; it blocks while the future is paused.
    void waitForResume();
    void setThrottled(bool enable);

    // Consumer side.
    int progressValue() const;
    int progressMinimum() const;
    int progressMaximum() const;
    ZString progressText() const;
    int resultCount() const;
    bool isResultReadyAt(int index) const;

    bool isRunning() const;
    bool isStarted() const;
    bool isCanceled() const;
    bool isFinished() const;
    bool isPaused() const;
    bool isThrottled() const;
    bool queryState(State state) const;

    void cancel();
    void setPaused(bool paused);
    void togglePaused();

    // Each throws again the exception the producer reported, if any.
    void waitForFinished();
    // index -1 waits for the end of the computation.
    void waitForResult(int resultIndex);
    // False when the computation ended (or was canceled) without a result.
    bool waitForNextResult();

    ZMutex *mutex() const;
    ZoPrivate::ExceptionStore &exceptionStore();
    ZoPrivate::ResultStoreBase &resultStoreBase();
    const ZoPrivate::ResultStoreBase &resultStoreBase() const;

    bool operator==(const ZFutureInterfaceBase &other) const { return d == other.d; }
    bool operator!=(const ZFutureInterfaceBase &other) const { return d != other.d; }

    // The second count that typed layers keep beside the handle count; true while non-zero.
    bool refT() const;
    bool derefT() const;

private:
    ZFutureInterfaceRecord *d;
    friend class ZFutureInterfaceRecord;
};

namespace ZoPrivate {

// Typed results in an untyped store: a single result is a heap T, a batch a heap ZVector<T>.
template <typename T>
class ResultStore
{
public:
    static int addResult(ResultStoreBase &store, int index, const T *result)
    {
        if (result == nullptr)
            return store.addResult(index, nullptr);
        return store.addResult(index, new T(*result));
    }

    static int addResults(ResultStoreBase &store, int index, const ZVector<T> *results,
                          int totalCount)
    {
        if (store.filterMode() == false && results->isEmpty())
            return -1;
        if (results->isEmpty())
            return store.addResults(index, nullptr, 0, totalCount);
        return store.addResults(index, new ZVector<T>(*results), results->count(), totalCount);
    }

    static const T &value(const ResultIteratorBase &it)
    {
        if (it.isVector())
            return static_cast<const ZVector<T> *>(it.result())->at(it.vectorIndex());
        return *static_cast<const T *>(it.result());
    }

    // Deletes every stored result, the ones still waiting their turn included.
    static void clear(ResultStoreBase &store)
    {
        ResultItemMap &results = store.*Access::results();
        ResultItemMap &pending = store.*Access::pending();
        deleteAll(results);
        deleteAll(pending);
        const bool filter = store.filterMode();
        store = ResultStoreBase();
        store.setFilterMode(filter);
    }

private:
    // Reaches the store's protected maps without a cast to a type the store is not.
    struct Access : ResultStoreBase
    {
        static ResultItemMap ResultStoreBase::*results() { return &Access::m_results; }
        static ResultItemMap ResultStoreBase::*pending() { return &Access::pendingResults; }
    };

    static void deleteAll(ResultItemMap &map)
    {
        for (auto it = map.constBegin(); it != map.constEnd(); ++it) {
            if (!it.value().isValid())
                continue;
            if (it.value().isVector())
                delete static_cast<const ZVector<T> *>(it.value().result);
            else
                delete static_cast<const T *>(it.value().result);
        }
        map.clear();
    }
};

} // namespace ZoPrivate

template <typename T>
class ZFutureInterface : public ZFutureInterfaceBase
{
public:
    ZFutureInterface(State initialState = NoState) : ZFutureInterfaceBase(initialState) { refT(); }
    ZFutureInterface(const ZFutureInterface &other) : ZFutureInterfaceBase(other) { refT(); }
    ~ZFutureInterface() override
    {
        if (!derefT())
            ZoPrivate::ResultStore<T>::clear(resultStoreBase());
    }
    ZFutureInterface &operator=(const ZFutureInterface &other)
    {
        other.refT();
        if (!derefT())
            ZoPrivate::ResultStore<T>::clear(resultStoreBase());
        ZFutureInterfaceBase::operator=(other);
        return *this;
    }

    static ZFutureInterface canceledResult()
    { return ZFutureInterface(State(Started | Finished | Canceled)); }

    inline ZFuture<T> future();

    // index -1 appends after the last result reported without an index.
    void reportResult(const T *result, int index = -1);
    void reportResult(const T &result, int index = -1) { reportResult(&result, index); }
    // count is the number of indices the batch stands for (results that a filter dropped
    // included); -1 means the batch's size.
    void reportResults(const ZVector<T> &results, int beginIndex = -1, int count = -1);
    void reportFinished(const T *result = nullptr)
    {
        if (result)
            reportResult(result);
        ZFutureInterfaceBase::reportFinished();
    }

    // The result must be ready (see waitForResult).
    const T &resultReference(int index) const
    {
        ZMutexLocker lock(mutex());
        return ZoPrivate::ResultStore<T>::value(resultStoreBase().resultAt(index));
    }
    const T *resultPointer(int index) const
    {
        ZMutexLocker lock(mutex());
        ZoPrivate::ResultIteratorBase it = resultStoreBase().resultAt(index);
        return it == resultStoreBase().end() ? nullptr : &ZoPrivate::ResultStore<T>::value(it);
    }
    // Waits for the end, then every result in index order.
    ZList<T> results()
    {
        if (isCanceled()) {
            exceptionStore().throwPossibleException();
            return ZList<T>();
        }
        ZFutureInterfaceBase::waitForResult(-1);
        ZList<T> res;
        ZMutexLocker lock(mutex());
        const ZoPrivate::ResultStoreBase &store = resultStoreBase();
        for (ZoPrivate::ResultIteratorBase it = store.begin(); it != store.end(); ++it)
            res.append(ZoPrivate::ResultStore<T>::value(it));
        return res;
    }
};

template <typename T>
void ZFutureInterface<T>::reportResult(const T *result, int index)
{
    ZMutexLocker locker(mutex());
    if (queryState(Canceled) || queryState(Finished))
        return;
    ZoPrivate::ResultStoreBase &store = resultStoreBase();
    if (store.filterMode()) {
        // Filtering may release several results waiting behind this one.
        const int countBefore = store.count();
        ZoPrivate::ResultStore<T>::addResult(store, index, result);
        reportResultsReady(countBefore, store.count());
    } else {
        const int insertIndex = ZoPrivate::ResultStore<T>::addResult(store, index, result);
        reportResultsReady(insertIndex, insertIndex + 1);
    }
}

template <typename T>
void ZFutureInterface<T>::reportResults(const ZVector<T> &results, int beginIndex, int count)
{
    ZMutexLocker locker(mutex());
    if (queryState(Canceled) || queryState(Finished))
        return;
    ZoPrivate::ResultStoreBase &store = resultStoreBase();
    if (store.filterMode()) {
        const int countBefore = store.count();
        ZoPrivate::ResultStore<T>::addResults(store, beginIndex, &results,
                                              count == -1 ? results.count() : count);
        reportResultsReady(countBefore, store.count());
    } else {
        const int insertIndex = ZoPrivate::ResultStore<T>::addResults(store, beginIndex, &results,
                                                                      count == -1 ? results.count() : count);
        if (insertIndex != -1)
            reportResultsReady(insertIndex, insertIndex + results.count());
    }
}

#endif // ZFUTUREINTERFACE_H
