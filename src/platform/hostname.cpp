#include "platform/hostname.h"
#include "platform/testhooks_p.h"

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>

#include <net/if.h>
#include <netdb.h>
#include <netinet/in.h>
#include <resolv.h>
#include <sys/socket.h>
#include <unistd.h>

namespace zp {

namespace {

struct Hooks
{
    std::mutex lock;
    std::condition_variable released;
    int failure = 0;
    std::map<std::string, std::vector<ResolvedAddress>> fixed;
    bool holding = false;
    int passes = 0;   // held resolutions allowed through
    int waiting = 0;
};

Hooks &hooks()
{
    // Never destroyed: resolutions may still run on pool threads at exit.
    static Hooks *h = new Hooks;
    return *h;
}

std::atomic<int> g_started{0};

std::string eaiText(int code)
{
    if (code == EAI_SYSTEM)
        return std::strerror(errno);
    return gai_strerror(code);
}

ResolveStatus statusOf(int code)
{
    return code == EAI_NONAME || code == EAI_NODATA ? ResolveNotFound : ResolveFailed;
}

Resolution failure(int code)
{
    Resolution r;
    r.status = statusOf(code);
    r.code = code;
    r.errorText = eaiText(code);
    return r;
}

} // namespace

void setHostNameResolutionFails(int eaiCode)
{
    std::lock_guard<std::mutex> g(hooks().lock);
    hooks().failure = eaiCode;
}

void setFixedHostAddresses(const char *name, const ResolvedAddress *list, int count)
{
    Hooks &h = hooks();
    std::lock_guard<std::mutex> g(h.lock);
    if (!name) {
        h.fixed.clear();
        return;
    }
    if (count < 0)
        h.fixed.erase(name);
    else
        h.fixed[name].assign(list, list + count);
}

void holdHostNameResolutions()
{
    std::lock_guard<std::mutex> g(hooks().lock);
    hooks().holding = true;
}

void releaseHostNameResolutions(int n)
{
    Hooks &h = hooks();
    {
        std::lock_guard<std::mutex> g(h.lock);
        if (n < 0) {
            h.holding = false;
            h.passes = 0;
        } else {
            h.passes += n;
        }
    }
    h.released.notify_all();
}

int heldHostNameResolutionCount()
{
    std::lock_guard<std::mutex> g(hooks().lock);
    return hooks().waiting;
}

int hostNameResolutionCount()
{
    return g_started.load();
}

Resolution resolveHostName(const std::string &name)
{
    g_started.fetch_add(1);
    Hooks &h = hooks();
    {
        std::unique_lock<std::mutex> g(h.lock);
        if (h.holding) {
            ++h.waiting;
            h.released.wait(g, [&h] { return !h.holding || h.passes > 0; });
            if (h.holding)
                --h.passes;
            --h.waiting;
        }
        const auto fixed = h.fixed.find(name);
        if (fixed != h.fixed.end()) {
            Resolution r;
            r.addresses = fixed->second;
            return r;
        }
        if (h.failure)
            return failure(h.failure);
    }

    addrinfo hints;
    std::memset(&hints, 0, sizeof(hints));
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    hints.ai_flags = AI_ADDRCONFIG;
    addrinfo *list = nullptr;
    const int rc = ::getaddrinfo(name.c_str(), nullptr, &hints, &list);
    if (rc != 0)
        return failure(rc);

    Resolution r;
    for (const addrinfo *ai = list; ai; ai = ai->ai_next) {
        ResolvedAddress a;
        if (ai->ai_family == AF_INET) {
            a.family = 4;
            std::memcpy(a.address, &reinterpret_cast<const sockaddr_in *>(ai->ai_addr)->sin_addr, 4);
        } else if (ai->ai_family == AF_INET6) {
            const sockaddr_in6 *sa = reinterpret_cast<const sockaddr_in6 *>(ai->ai_addr);
            a.family = 6;
            std::memcpy(a.address, &sa->sin6_addr, 16);
            if (sa->sin6_scope_id) {
                char ifname[IF_NAMESIZE] = {};
                a.scopeId = if_indextoname(sa->sin6_scope_id, ifname) ? std::string(ifname)
                                                                      : std::to_string(sa->sin6_scope_id);
            }
        } else {
            continue;
        }
        r.addresses.push_back(a);
    }
    ::freeaddrinfo(list);
    return r;
}

std::string localHostName()
{
    char name[256] = {};
    if (::gethostname(name, sizeof(name) - 1) != 0)
        return std::string();
    return name;
}

std::string localDomainName()
{
    struct __res_state state;
    std::memset(&state, 0, sizeof(state));
    if (res_ninit(&state) != 0)
        return std::string();
    const std::string domain = state.defdname;
    res_nclose(&state);
    return domain;
}

} // namespace zp
