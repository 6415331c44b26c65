#ifndef ZGLOBALSTATIC_H
#define ZGLOBALSTATIC_H

#include "corelib/global/zglobal.h"
#include "corelib/thread/zmutex.h"

#include <atomic>

// Lazily created process-lifetime objects. The guard goes 0 (not created) -> -1
// (created) -> -2 (destroyed at exit); after destruction the accessor gives null.
namespace ZGlobalStaticInternal {
enum GuardValues { Destroyed = -2, Initialized = -1, Uninitialized = 0 };
}

template <typename T, typename Creator>
class ZGlobalStatic
{
public:
    typedef T Type;

    bool isDestroyed() const { return guard.load(std::memory_order_relaxed) == ZGlobalStaticInternal::Destroyed; }
    bool exists() const { return guard.load(std::memory_order_relaxed) == ZGlobalStaticInternal::Initialized; }

    operator Type *() { return instance(); }
    Type *operator()() { return instance(); }
    Type *operator->()
    {
        Z_ASSERT_X(!isDestroyed(), "Z_GLOBAL_STATIC", "The global static was used after being destroyed");
        return instance();
    }
    Type &operator*()
    {
        Z_ASSERT_X(!isDestroyed(), "Z_GLOBAL_STATIC", "The global static was used after being destroyed");
        return *instance();
    }

private:
    struct Cleanup {
        ~Cleanup()
        {
            delete object;
            object = nullptr;
            guard.store(ZGlobalStaticInternal::Destroyed, std::memory_order_release);
        }
    };

    static Type *instance()
    {
        int g = guard.load(std::memory_order_acquire);
        if (g == ZGlobalStaticInternal::Destroyed)
            return nullptr;
        if (g >= ZGlobalStaticInternal::Uninitialized) {
            ZMutexLocker locker(&mutex);
            if (guard.load(std::memory_order_relaxed) == ZGlobalStaticInternal::Uninitialized) {
                object = Creator::create();
                // A function-local static registers the exit-time destructor exactly once,
                // with this library's own exit handlers.
                static Cleanup cleanup;
                guard.store(ZGlobalStaticInternal::Initialized, std::memory_order_release);
            }
        }
        return object;
    }

    static inline std::atomic<int> guard{ZGlobalStaticInternal::Uninitialized};
    static inline Type *object = nullptr;
    static inline ZBasicMutex mutex; // zero-filled: unlocked
};

#define Z_GLOBAL_STATIC_WITH_ARGS(TYPE, NAME, ARGS) \
    namespace { struct Z_GS_Creator_##NAME { static TYPE *create() { return new TYPE ARGS; } }; } \
    static ZGlobalStatic<TYPE, Z_GS_Creator_##NAME> NAME;

#define Z_GLOBAL_STATIC(TYPE, NAME) Z_GLOBAL_STATIC_WITH_ARGS(TYPE, NAME, ())

#endif // ZGLOBALSTATIC_H
