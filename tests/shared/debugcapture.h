#ifndef ZO_TESTS_DEBUGCAPTURE_H
#define ZO_TESTS_DEBUGCAPTURE_H

// Collects the lines written to the platform's debugger output while alive.

#include "platform/testhooks_p.h"
#include "shared/waituntil.h"

#include <chrono>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ZoTest {

class DebugCapture
{
public:
    DebugCapture() { previous = zp::setDebugOutputHook(&DebugCapture::hook, this); }
    ~DebugCapture() { zp::setDebugOutputHook(previous); }
    DebugCapture(const DebugCapture &) = delete;
    DebugCapture &operator=(const DebugCapture &) = delete;

    // Number of captured lines containing text.
    int count(const std::string &text)
    {
        std::lock_guard<std::mutex> g(lock);
        int n = 0;
        for (const std::string &line : lines)
            n += line.find(text) != std::string::npos;
        return n;
    }

    int total()
    {
        std::lock_guard<std::mutex> g(lock);
        return int(lines.size());
    }

    std::vector<std::string> all()
    {
        std::lock_guard<std::mutex> g(lock);
        return lines;
    }

private:
    static void hook(const char *text, void *self)
    {
        DebugCapture *c = static_cast<DebugCapture *>(self);
        std::lock_guard<std::mutex> g(c->lock);
        c->lines.emplace_back(text);
    }
    zp::DebugOutputHook previous;
    std::mutex lock;
    std::vector<std::string> lines;
};

} // namespace ZoTest

#endif
