#include "platform/debugoutput.h"
#include "platform/testhooks_p.h"

#include <atomic>
#include <cstdio>
#include <cstring>
#include <unistd.h>

namespace zp {

namespace {
std::atomic<DebugOutputHook> g_hook{nullptr};
std::atomic<void *> g_hookData{nullptr};
}

void outputDebugString(const char *utf8Text)
{
    if (!utf8Text)
        return;
    if (DebugOutputHook hook = g_hook.load(std::memory_order_acquire)) {
        hook(utf8Text, g_hookData.load(std::memory_order_acquire));
        return;
    }
    // One write call per line, so that lines of concurrent threads do not interleave.
    size_t len = std::strlen(utf8Text);
    while (len > 0) {
        ssize_t n = ::write(STDERR_FILENO, utf8Text, len);
        if (n <= 0)
            break;
        utf8Text += n;
        len -= size_t(n);
    }
}

DebugOutputHook setDebugOutputHook(DebugOutputHook hook, void *userData)
{
    g_hookData.store(userData, std::memory_order_release);
    return g_hook.exchange(hook, std::memory_order_acq_rel);
}

} // namespace zp
