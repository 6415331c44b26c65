#ifndef ZP_COREDISPATCHER_H
#define ZP_COREDISPATCHER_H

// The main view's dispatcher: a queue of callbacks that any thread may add to and
// that only the process's main thread drains, inside the framework's event loop.

#include "platform/zplatformglobal.h"

#include <functional>

namespace zp {

struct CoreDispatcher;

enum class ProcessOption {
    OneIfPresent = 1, // run the first queued callback, if any
    AllIfPresent = 3  // run the callbacks queued when the call starts; later ones wait for the next call
};

// Returns 0 and the main view's dispatcher (it lives as long as the process), or an
// errno value when it cannot be obtained (tests force this through testhooks_p.h).
ZP_EXPORT int captureCoreDispatcher(CoreDispatcher **dispatcher);

// True on the main thread, the only one that may process the queue.
ZP_EXPORT bool hasThreadAccess(const CoreDispatcher *dispatcher);
// True on the thread that owns the main view (the process's first thread).
ZP_EXPORT bool isMainViewThread();

// Queues callback from any thread, then calls the notifier. Returns 0, or EINVAL
// for a null dispatcher or an empty callback.
ZP_EXPORT int runAsync(CoreDispatcher *dispatcher, std::function<void()> callback);

// Runs queued callbacks on the calling thread, which must have access (EPERM
// otherwise, and nothing runs). A callback may queue more or process recursively.
ZP_EXPORT int processEvents(CoreDispatcher *dispatcher, ProcessOption option);

// Called after every runAsync, on the queuing thread, so that a waiting loop wakes
// up. Null removes it; once this returns, the previous notifier is not running.
typedef void (*QueueNotifier)(void *userData);
ZP_EXPORT void setQueueNotifier(CoreDispatcher *dispatcher, QueueNotifier notifier, void *userData);

} // namespace zp

#endif
