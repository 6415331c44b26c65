#ifndef CONTROLLER_H
#define CONTROLLER_H

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zobject.h"

#include <cstdio>

// Lives in the main thread: asks the worker for a count on each timer tick and ends
// the program once every answer and the pool's sum are in.
class Controller : public ZObject
{
    Z_OBJECT
public:
    using ZObject::ZObject;

    static constexpr int Requests = 3;
    int answers = 0;
    bool sumDone = false;
    bool wrong = false;

public Z_SLOTS:
    void tick()
    {
        if (asked < Requests)
            countRequested(1000 * ++asked);
    }

    void onCounted(int limit, int primes)
    {
        // Slots of a queued connection run in the receiver's thread, here the main one.
        const bool inMainThread = thread() == ZCoreApplication::instance()->thread();
        std::printf("primes below %d: %d%s\n", limit, primes, inMainThread ? "" : " (wrong thread)");
        static const int expected[] = { 168, 303, 430 };
        if (!inMainThread || primes != expected[limit / 1000 - 1])
            wrong = true;
        ++answers;
        finishIfDone();
    }

    void onSumFinished(long long sum, long long expected)
    {
        std::printf("sum from the thread pool: %lld\n", sum);
        if (sum != expected)
            wrong = true;
        sumDone = true;
        finishIfDone();
    }

    // Never wait forever on a lost answer.
    void giveUp()
    {
        std::fprintf(stderr, "events: gave up waiting (%d answers, sum %s)\n", answers,
                     sumDone ? "done" : "missing");
        ZCoreApplication::exit(2);
    }

Z_SIGNALS:
    void countRequested(int limit);

private:
    void finishIfDone()
    {
        if (answers == Requests && sumDone)
            ZCoreApplication::exit(wrong ? 1 : 0);
    }

    int asked = 0;
};

#endif // CONTROLLER_H
