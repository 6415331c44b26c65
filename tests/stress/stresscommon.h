// What every stress program shares: its command line, a gate that starts the workers together,
// and the closing report of counts that must hold.
//   program [--seconds N]   run the work for N seconds (default 2; ctest passes 1, tsan.sh 3)
// Exit code 0 only when every "must be zero" count is zero and every "must be non-zero" count is not.
#ifndef ZO_STRESS_COMMON_H
#define ZO_STRESS_COMMON_H

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ZoStress {

struct Options
{
    double seconds = 2.0;
};

inline Options parseOptions(int argc, char **argv)
{
    Options o;
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--seconds") == 0 && i + 1 < argc) {
            o.seconds = std::atof(argv[++i]);
        } else {
            std::fprintf(stderr, "usage: %s [--seconds N]\n", argv[0]);
            std::exit(2);
        }
    }
    return o;
}

// Releases all waiting workers at once, so their first steps overlap.
class StartGate
{
public:
    void wait()
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        m_cond.wait(lock, [this] { return m_open; });
    }
    void open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_cond.notify_all();
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cond;
    bool m_open = false;
};

class Deadline
{
public:
    explicit Deadline(double seconds)
        : m_end(std::chrono::steady_clock::now()
                + std::chrono::microseconds(static_cast<long long>(seconds * 1e6)))
    {}
    bool passed() const { return std::chrono::steady_clock::now() >= m_end; }

private:
    std::chrono::steady_clock::time_point m_end;
};

// Runs work(index) on count threads released together, and waits for all of them.
template <typename Work>
void runTogether(int count, Work work)
{
    StartGate gate;
    std::vector<std::thread> threads;
    for (int i = 0; i < count; ++i)
        threads.emplace_back([&gate, &work, i] {
            gate.wait();
            work(i);
        });
    gate.open();
    for (std::thread &t : threads)
        t.join();
}

// A run still going after the given time has hung (a lost wake-up, a waiter never released):
// end it with the message and a failure code instead of waiting for ever.
inline void failIfStuckAfter(double seconds, const char *message)
{
    std::thread([seconds, message] {
        std::this_thread::sleep_for(std::chrono::duration<double>(seconds));
        std::printf("%s\n", message);
        std::fflush(stdout);
        std::_Exit(1);
    }).detach();
}

// Collects the closing counts; finish() prints them and gives the exit code.
class Report
{
public:
    explicit Report(const char *name) : m_name(name) {}

    // Work done: printed, and must be non-zero (a run that did nothing proves nothing).
    void work(const char *what, long long n) { add(what, n, n != 0, "must be > 0"); }
    // A fault: must be zero.
    void fault(const char *what, long long n) { add(what, n, n == 0, "must be 0"); }

    int finish()
    {
        std::printf("%s: %s\n", m_name, m_ok ? "ok" : "FAILED");
        std::fflush(stdout);
        return m_ok ? 0 : 1;
    }

private:
    void add(const char *what, long long n, bool holds, const char *rule)
    {
        std::printf("  %-40s %lld%s\n", what, n, holds ? "" : (std::string("  <- ") + rule).c_str());
        m_ok = m_ok && holds;
    }
    const char *m_name;
    bool m_ok = true;
};

} // namespace ZoStress

#endif
