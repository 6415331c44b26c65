// events: a timer in the main thread asks a worker thread for counts through queued
// connections, while a thread-pool job reports a sum through a future. The program
// quits its event loop once every answer is in.

#include "controller.h"
#include "sumengine.h"
#include "worker.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/ztimer.h"
#include "corelib/thread/zfuturewatcher.h"
#include "corelib/thread/zthread.h"
#include "corelib/thread/zthreadpool.h"

int main(int argc, char **argv)
{
    ZCoreApplication app(argc, argv);
    Controller controller;

    // The worker belongs to the thread's event loop from here on; it has no parent,
    // because a parent must live in the same thread.
    ZThread workerThread;
    Worker *worker = new Worker;
    worker->moveToThread(&workerThread);
    ZObject::connect(&workerThread, &ZThread::finished, worker, &ZObject::deleteLater);
    // Queued both ways: the call and its arguments travel as events to the other thread.
    ZObject::connect(&controller, &Controller::countRequested, worker, &Worker::countPrimes,
                     Zo::QueuedConnection);
    ZObject::connect(worker, &Worker::counted, &controller, &Controller::onCounted, Zo::QueuedConnection);
    workerThread.start();

    ZTimer timer;
    timer.setInterval(10);
    ZObject::connect(&timer, &ZTimer::timeout, &controller, &Controller::tick);
    timer.start();

    const long long n = 1000000;
    SumEngine engine(n);
    // The watcher turns the future's finish, which happens in a pool thread, into a
    // signal in this thread.
    ZFutureWatcher<long long> watcher;
    ZObject::connect(&watcher, &ZFutureWatcherBase::finished, &controller,
                     [&] { controller.onSumFinished(watcher.result(), n * (n + 1) / 2); });
    watcher.setFuture(engine.launch());

    ZTimer::singleShot(10000, &controller, SLOT(giveUp()));
    const int code = ZCoreApplication::exec();

    timer.stop();
    workerThread.quit();
    workerThread.wait();
    // A pool thread may still be returning from the engine's last run.
    ZThreadPool::globalInstance()->waitForDone();
    return code;
}
