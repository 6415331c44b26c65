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

// Spins (yielding) until pred holds or ms milliseconds pass; false on time-out.
template <typename Pred>
bool waitUntil(Pred pred, int ms = LongWaitMs)
{
    const auto start = Clock::now();
    while (!pred()) {
        if (msSince(start) > ms)
            return false;
        std::this_thread::yield();
    }
    return true;
}

} // namespace ZoTest

#endif
