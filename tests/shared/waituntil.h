#ifndef ZO_TESTS_WAITUNTIL_H
#define ZO_TESTS_WAITUNTIL_H

// The one polling helper of the tests. Its limits are generous on purpose: they only end a test
// that would otherwise hang, and a loaded or sanitized machine may need many seconds.

#include <chrono>
#include <thread>

namespace ZoTest {

using Clock = std::chrono::steady_clock;

// A limit for waiting on work that another thread will surely finish; never a speed bound.
constexpr int LongWaitMs = 60000;

inline long long msSince(Clock::time_point start)
{
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
}

// Polls until pred holds or ms milliseconds pass; false on time-out. It yields for the
// first millisecond, then sleeps between polls, so that on a loaded machine it does not
// take the processor from the threads it waits for.
template <typename Pred>
bool waitUntil(Pred pred, int ms = LongWaitMs)
{
    const auto start = Clock::now();
    while (!pred()) {
        const long long waited = msSince(start);
        if (waited > ms)
            return false;
        if (waited < 1)
            std::this_thread::yield();
        else
            std::this_thread::sleep_for(std::chrono::microseconds(500));
    }
    return true;
}

} // namespace ZoTest

#endif
