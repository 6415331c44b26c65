#include "platform/socket.h"
#include "platform/testhooks_p.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstddef>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <deque>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <utility>

namespace zp {

namespace {

std::atomic<int> g_callFails[SocketHookCallCount];

int hookError(SocketHookCall call)
{
    return g_callFails[call].load(std::memory_order_relaxed);
}

struct HeldCompletion
{
    AsyncOp op;
    AsyncStatus status;
    int error;
    std::size_t result;
};

std::mutex g_heldLock;
bool g_held = false;
std::deque<HeldCompletion> g_heldQueue;

} // namespace

void setSocketCallFails(SocketHookCall call, int error)
{
    if (call >= 0 && call < SocketHookCallCount)
        g_callFails[call].store(error, std::memory_order_relaxed);
}

void setSocketCompletionsHeld(bool held)
{
    std::lock_guard<std::mutex> g(g_heldLock);
    g_held = held;
}

int heldSocketCompletions()
{
    std::lock_guard<std::mutex> g(g_heldLock);
    return int(g_heldQueue.size());
}

// ---- operations ----------------------------------------------------------------------

struct AsyncOperation::State
{
    mutable std::mutex lock;
    mutable std::condition_variable ended;
    AsyncStatus status = AsyncStatus::Started;
    int error = 0;
    std::size_t result = 0;
    bool finishing = false; // finish() was called (possibly held)
    CompletionHandler handler;
};

AsyncOperation::AsyncOperation() : s(new State) {}
AsyncOperation::~AsyncOperation() = default;

AsyncStatus AsyncOperation::status() const
{
    std::lock_guard<std::mutex> g(s->lock);
    return s->status;
}

int AsyncOperation::errorCode() const
{
    std::lock_guard<std::mutex> g(s->lock);
    return s->error;
}

std::size_t AsyncOperation::result() const
{
    std::lock_guard<std::mutex> g(s->lock);
    return s->result;
}

bool AsyncOperation::setCompleted(CompletionHandler handler)
{
    std::unique_lock<std::mutex> g(s->lock);
    if (s->handler)
        return false;
    if (s->status == AsyncStatus::Started) {
        s->handler = std::move(handler);
        return true;
    }
    g.unlock();
    handler(*this);
    return true;
}

bool AsyncOperation::wait(int ms) const
{
    std::unique_lock<std::mutex> g(s->lock);
    auto done = [this] { return s->status != AsyncStatus::Started; };
    if (ms < 0) {
        s->ended.wait(g, done);
        return true;
    }
    return s->ended.wait_for(g, std::chrono::milliseconds(ms), done);
}

namespace {
void finishNow(AsyncOperation &op, AsyncStatus status, int error, std::size_t result);
}

void AsyncOperation::finish(AsyncStatus status, int error, std::size_t result)
{
    {
        std::lock_guard<std::mutex> g(s->lock);
        if (s->finishing)
            return;
        s->finishing = true;
    }
    {
        std::lock_guard<std::mutex> g(g_heldLock);
        if (g_held) {
            g_heldQueue.push_back({ shared_from_this(), status, error, result });
            return;
        }
    }
    CompletionHandler handler;
    {
        std::lock_guard<std::mutex> g(s->lock);
        s->status = status;
        s->error = error;
        s->result = result;
        handler = std::move(s->handler);
        s->handler = nullptr;
        s->ended.notify_all();
    }
    if (handler)
        handler(*this);
}

namespace {
void finishNow(AsyncOperation &op, AsyncStatus status, int error, std::size_t result)
{
    op.finish(status, error, result);
}
} // namespace

void releaseSocketCompletions()
{
    std::deque<HeldCompletion> queue;
    {
        std::lock_guard<std::mutex> g(g_heldLock);
        queue.swap(g_heldQueue);
    }
    for (HeldCompletion &h : queue) {
        // Clear the mark so that finish() runs for real, unless holding is still on.
        {
            std::lock_guard<std::mutex> g(h.op->s->lock);
            h.op->s->finishing = false;
        }
        finishNow(*h.op, h.status, h.error, h.result);
    }
}

// ---- addresses -----------------------------------------------------------------------

namespace {

Endpoint endpointOf(const sockaddr_storage &ss)
{
    Endpoint e;
    char text[INET6_ADDRSTRLEN] = {};
    if (ss.ss_family == AF_INET) {
        const sockaddr_in *in = reinterpret_cast<const sockaddr_in *>(&ss);
        inet_ntop(AF_INET, &in->sin_addr, text, sizeof text);
        e.port = ntohs(in->sin_port);
    } else if (ss.ss_family == AF_INET6) {
        const sockaddr_in6 *in6 = reinterpret_cast<const sockaddr_in6 *>(&ss);
        if (IN6_IS_ADDR_V4MAPPED(&in6->sin6_addr))
            inet_ntop(AF_INET, in6->sin6_addr.s6_addr + 12, text, sizeof text);
        else
            inet_ntop(AF_INET6, &in6->sin6_addr, text, sizeof text);
        e.port = ntohs(in6->sin6_port);
    } else {
        return e;
    }
    e.address = text;
    return e;
}

// Resolves host and service into one socket address; an empty host is the any-address
// of both families (IPv6 dual-stack), a host starting with "/" a local socket's path.
// Names are resolved on the calling thread.
int resolve(const std::string &host, const std::string &service, int socketType, sockaddr_storage *out,
            socklen_t *outLen)
{
    std::memset(out, 0, sizeof *out);
    char *end = nullptr;
    const long port = service.empty() ? 0 : std::strtol(service.c_str(), &end, 10);
    if ((!service.empty() && (!end || *end)) || port < 0 || port > 65535)
        return EINVAL;
    if (!host.empty() && host[0] == '/') {
        // A local socket's file; the service does not apply.
        sockaddr_un *un = reinterpret_cast<sockaddr_un *>(out);
        if (host.size() >= sizeof un->sun_path)
            return ENAMETOOLONG;
        if (host.find('\0') != std::string::npos)
            return EINVAL;
        un->sun_family = AF_UNIX;
        std::memcpy(un->sun_path, host.data(), host.size());
        *outLen = socklen_t(offsetof(sockaddr_un, sun_path) + host.size() + 1);
        return 0;
    }
    if (host.empty()) {
        sockaddr_in6 *in6 = reinterpret_cast<sockaddr_in6 *>(out);
        in6->sin6_family = AF_INET6;
        in6->sin6_addr = in6addr_any;
        in6->sin6_port = htons(uint16_t(port));
        *outLen = sizeof(sockaddr_in6);
        return 0;
    }
    // Address literals, the common case, without the resolver's machinery.
    sockaddr_in *in = reinterpret_cast<sockaddr_in *>(out);
    if (inet_pton(AF_INET, host.c_str(), &in->sin_addr) == 1) {
        in->sin_family = AF_INET;
        in->sin_port = htons(uint16_t(port));
        *outLen = sizeof(sockaddr_in);
        return 0;
    }
    sockaddr_in6 *in6 = reinterpret_cast<sockaddr_in6 *>(out);
    if (host.find('%') == std::string::npos && inet_pton(AF_INET6, host.c_str(), &in6->sin6_addr) == 1) {
        in6->sin6_family = AF_INET6;
        in6->sin6_port = htons(uint16_t(port));
        *outLen = sizeof(sockaddr_in6);
        return 0;
    }
    std::memset(out, 0, sizeof *out);
    addrinfo hints;
    std::memset(&hints, 0, sizeof hints);
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = socketType;
    hints.ai_flags = AI_NUMERICHOST;
    addrinfo *res = nullptr;
    int rc = getaddrinfo(host.c_str(), nullptr, &hints, &res);
    if (rc == EAI_NONAME) {
        hints.ai_flags = 0;
        rc = getaddrinfo(host.c_str(), nullptr, &hints, &res);
    }
    if (rc != 0 || !res)
        return rc == EAI_SYSTEM ? errno : EHOSTUNREACH;
    std::memcpy(out, res->ai_addr, res->ai_addrlen);
    *outLen = res->ai_addrlen;
    freeaddrinfo(res);
    if (out->ss_family == AF_INET)
        reinterpret_cast<sockaddr_in *>(out)->sin_port = htons(uint16_t(port));
    else
        reinterpret_cast<sockaddr_in6 *>(out)->sin6_port = htons(uint16_t(port));
    return 0;
}

// An IPv4 destination for a dual-stack IPv6 socket becomes its mapped form.
void mapForFamily(int family, sockaddr_storage *addr, socklen_t *len)
{
    if (family != AF_INET6 || addr->ss_family != AF_INET)
        return;
    const sockaddr_in in = *reinterpret_cast<const sockaddr_in *>(addr);
    sockaddr_in6 *in6 = reinterpret_cast<sockaddr_in6 *>(addr);
    std::memset(in6, 0, sizeof *in6);
    in6->sin6_family = AF_INET6;
    in6->sin6_port = in.sin_port;
    in6->sin6_addr.s6_addr[10] = 0xff;
    in6->sin6_addr.s6_addr[11] = 0xff;
    std::memcpy(in6->sin6_addr.s6_addr + 12, &in.sin_addr, 4);
    *len = sizeof(sockaddr_in6);
}

AsyncOp endedOp(AsyncStatus status, int error, std::size_t result = 0)
{
    AsyncOp op = std::make_shared<AsyncOperation>();
    op->finish(status, error, result);
    return op;
}

} // namespace

// ---- the epoll thread ----------------------------------------------------------------

class SocketCore : public std::enable_shared_from_this<SocketCore>
{
public:
    enum Kind { KindStream, KindDatagram, KindListener };
    explicit SocketCore(Kind k) : kind(k) {}
    ~SocketCore();

    // Creates the descriptor for family (when there is none yet) and registers it.
    int ensureDescriptor(int family);
    void adopt(int descriptor);
    void handle(uint32_t events);
    void close();

    AsyncOp connect(const std::string &host, const std::string &service);
    AsyncOp bind(const std::string &host, const std::string &service);
    AsyncOp read(const std::shared_ptr<std::vector<char>> &buffer, std::size_t count);
    AsyncOp write(const char *data, std::size_t size, const sockaddr_storage *to, socklen_t toLen);

    Endpoint endpoint(bool peer) const;
    int intOption(int level, int name) const;
    bool setIntOption(int level, int name, int value);

    const Kind kind;
    std::uint64_t id = 0;
    mutable std::mutex lock;
    int fd = -1;
    int family = 0;
    AsyncOp connectOp;
    AsyncOp readOp;
    std::size_t readCount = 0;
    AsyncOp writeOp;
    std::vector<char> writeData;
    std::size_t writeOffset = 0;
    std::function<void(Datagram &&)> onMessage;
    std::function<void(std::shared_ptr<StreamSocket>)> onConnection;
    // A connect or a partial write waits for the socket to become writable.
    std::atomic<bool> waitingForRoom{ false };

private:
    // Each returns with lock held; finished operations are collected for after unlock.
    struct Finished { AsyncOp op; AsyncStatus status; int error; std::size_t result; };
    void tryConnect(std::vector<Finished> &done);
    void tryRead(std::vector<Finished> &done);
    void tryWrite(std::vector<Finished> &done);
    friend class StreamSocket;
};

namespace {

class Reactor
{
public:
    static Reactor &instance()
    {
        // Never destroyed: completions may still run while static objects go at exit.
        static Reactor *r = new Reactor;
        return *r;
    }

    void add(const std::shared_ptr<SocketCore> &core)
    {
        std::lock_guard<std::mutex> g(lock);
        core->id = ++lastId;
        cores[core->id] = core;
        epoll_event ev;
        std::memset(&ev, 0, sizeof ev);
        // Datagram sends and listeners never wait for room, so only streams watch it.
        ev.events = EPOLLIN | EPOLLRDHUP | EPOLLET;
        if (core->kind == SocketCore::KindStream)
            ev.events |= EPOLLOUT;
        ev.data.u64 = core->id;
        epoll_ctl(ep, EPOLL_CTL_ADD, core->fd, &ev);
    }

    void remove(SocketCore *core)
    {
        std::lock_guard<std::mutex> g(lock);
        if (core->fd >= 0)
            epoll_ctl(ep, EPOLL_CTL_DEL, core->fd, nullptr);
        cores.erase(core->id);
    }

    // Has the epoll thread try the core's operations once, soon.
    void kick(const std::shared_ptr<SocketCore> &core)
    {
        bool wake;
        {
            std::lock_guard<std::mutex> g(lock);
            kicks.push_back(core);
            wake = std::this_thread::get_id() != threadId;
        }
        if (wake) {
            const std::uint64_t one = 1;
            ssize_t n = ::write(wakeFd, &one, sizeof one);
            (void)n;
        }
    }

private:
    Reactor()
    {
        ep = epoll_create1(EPOLL_CLOEXEC);
        wakeFd = eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        epoll_event ev;
        std::memset(&ev, 0, sizeof ev);
        ev.events = EPOLLIN;
        ev.data.u64 = 0;
        epoll_ctl(ep, EPOLL_CTL_ADD, wakeFd, &ev);
        std::thread t(&Reactor::run, this);
        threadId = t.get_id();
        t.detach();
    }

    void run()
    {
        epoll_event events[64];
        for (;;) {
            bool pending;
            {
                std::lock_guard<std::mutex> g(lock);
                pending = !kicks.empty();
            }
            const int n = epoll_wait(ep, events, 64, pending ? 0 : -1);
            for (int i = 0; i < n; ++i) {
                // epoll_event is packed: copy the key out rather than bind a reference to it.
                const std::uint64_t key = events[i].data.u64;
                if (key == 0) {
                    std::uint64_t value;
                    while (::read(wakeFd, &value, sizeof value) > 0) {
                    }
                    continue;
                }
                std::shared_ptr<SocketCore> core;
                {
                    std::lock_guard<std::mutex> g(lock);
                    auto it = cores.find(key);
                    if (it != cores.end())
                        core = it->second.lock();
                }
                if (core)
                    core->handle(events[i].events);
            }
            std::vector<std::weak_ptr<SocketCore>> now;
            {
                std::lock_guard<std::mutex> g(lock);
                now.swap(kicks);
            }
            for (const std::weak_ptr<SocketCore> &w : now) {
                if (std::shared_ptr<SocketCore> core = w.lock())
                    core->handle(EPOLLIN | EPOLLOUT);
            }
        }
    }

    std::mutex lock;
    int ep = -1;
    int wakeFd = -1;
    std::thread::id threadId;
    std::uint64_t lastId = 0;
    std::unordered_map<std::uint64_t, std::weak_ptr<SocketCore>> cores;
    std::vector<std::weak_ptr<SocketCore>> kicks;
};

} // namespace

SocketCore::~SocketCore()
{
    if (fd >= 0) {
        Reactor::instance().remove(this);
        ::close(fd);
    }
}

int SocketCore::ensureDescriptor(int fam)
{
    if (fd >= 0)
        return 0;
    const int type = kind == KindDatagram ? SOCK_DGRAM : SOCK_STREAM;
    int s = ::socket(fam, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (s < 0 && fam == AF_INET6 && (errno == EAFNOSUPPORT || errno == EPROTONOSUPPORT)) {
        fam = AF_INET;
        s = ::socket(fam, type | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    }
    if (s < 0)
        return errno;
    if (fam == AF_INET6) {
        const int off = 0;
        setsockopt(s, IPPROTO_IPV6, IPV6_V6ONLY, &off, sizeof off);
    }
    fd = s;
    family = fam;
    Reactor::instance().add(shared_from_this());
    return 0;
}

void SocketCore::adopt(int descriptor)
{
    sockaddr_storage ss;
    socklen_t len = sizeof ss;
    family = getsockname(descriptor, reinterpret_cast<sockaddr *>(&ss), &len) == 0 ? ss.ss_family : AF_INET;
    fd = descriptor;
    Reactor::instance().add(shared_from_this());
}

void SocketCore::close()
{
    std::vector<AsyncOp> cancelled;
    {
        std::lock_guard<std::mutex> g(lock);
        if (fd >= 0) {
            Reactor::instance().remove(this);
            ::close(fd);
            fd = -1;
        }
        for (AsyncOp *op : { &connectOp, &readOp, &writeOp }) {
            if (*op)
                cancelled.push_back(std::move(*op));
            op->reset();
        }
    }
    for (const AsyncOp &op : cancelled)
        op->finish(AsyncStatus::Canceled, 0, 0);
}

AsyncOp SocketCore::connect(const std::string &host, const std::string &service)
{
    sockaddr_storage to;
    socklen_t len = 0;
    int error = resolve(host, service, kind == KindDatagram ? SOCK_DGRAM : SOCK_STREAM, &to, &len);
    if (error)
        return endedOp(AsyncStatus::Error, error);
    if (const int hook = hookError(SocketConnect))
        return endedOp(AsyncStatus::Error, hook);
    AsyncOp op = std::make_shared<AsyncOperation>();
    {
        std::lock_guard<std::mutex> g(lock);
        if ((error = ensureDescriptor(to.ss_family)) != 0)
            return endedOp(AsyncStatus::Error, error);
        mapForFamily(family, &to, &len);
        if (::connect(fd, reinterpret_cast<sockaddr *>(&to), len) == 0) {
            op->finish(AsyncStatus::Completed, 0, 0);
            return op;
        }
        if (errno != EINPROGRESS || kind == KindDatagram)
            return endedOp(AsyncStatus::Error, errno);
        connectOp = op;
        waitingForRoom.store(true, std::memory_order_release);
    }
    Reactor::instance().kick(shared_from_this());
    return op;
}

AsyncOp SocketCore::bind(const std::string &host, const std::string &service)
{
    sockaddr_storage at;
    socklen_t len = 0;
    int error = resolve(host, service, kind == KindDatagram ? SOCK_DGRAM : SOCK_STREAM, &at, &len);
    if (error)
        return endedOp(AsyncStatus::Error, error);
    if (const int hook = hookError(SocketBind))
        return endedOp(AsyncStatus::Error, hook);
    {
        std::lock_guard<std::mutex> g(lock);
        if ((error = ensureDescriptor(at.ss_family)) != 0)
            return endedOp(AsyncStatus::Error, error);
        mapForFamily(family, &at, &len);
        if (kind == KindListener) {
            const int on = 1;
            setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        }
        if (::bind(fd, reinterpret_cast<sockaddr *>(&at), len) != 0)
            return endedOp(AsyncStatus::Error, errno);
        if (kind == KindListener) {
            if (const int hook = hookError(SocketListen))
                return endedOp(AsyncStatus::Error, hook);
            if (::listen(fd, SOMAXCONN) != 0)
                return endedOp(AsyncStatus::Error, errno);
        }
    }
    // Connections or datagrams may already wait.
    Reactor::instance().kick(shared_from_this());
    return endedOp(AsyncStatus::Completed, 0);
}

AsyncOp SocketCore::read(const std::shared_ptr<std::vector<char>> &buffer, std::size_t count)
{
    AsyncOp op = std::make_shared<AsyncOperation>();
    op->buf = buffer;
    {
        std::lock_guard<std::mutex> g(lock);
        if (fd < 0 || readOp)
            return endedOp(AsyncStatus::Error, fd < 0 ? ENOTCONN : EBUSY);
        if (buffer->size() < count)
            buffer->resize(count);
        readOp = op;
        readCount = count;
    }
    Reactor::instance().kick(shared_from_this());
    return op;
}

AsyncOp SocketCore::write(const char *data, std::size_t size, const sockaddr_storage *to, socklen_t toLen)
{
    if (const int hook = hookError(kind == KindDatagram && to ? SocketSend : SocketWrite))
        return endedOp(AsyncStatus::Error, hook);
    AsyncOp op = std::make_shared<AsyncOperation>();
    std::vector<Finished> done;
    {
        std::lock_guard<std::mutex> g(lock);
        if (fd < 0)
            return endedOp(AsyncStatus::Error, ENOTCONN);
        if (kind == KindDatagram) {
            // One datagram, whole or not at all.
            sockaddr_storage target;
            socklen_t len = toLen;
            if (to) {
                target = *to;
                mapForFamily(family, &target, &len);
            }
            for (;;) {
                const ssize_t n = to ? ::sendto(fd, data, size, 0, reinterpret_cast<sockaddr *>(&target), len)
                                     : ::send(fd, data, size, 0);
                if (n >= 0)
                    return endedOp(AsyncStatus::Completed, 0, std::size_t(n));
                if (errno != EAGAIN && errno != EINTR)
                    return endedOp(AsyncStatus::Error, errno);
                std::this_thread::yield();
            }
        }
        if (writeOp)
            return endedOp(AsyncStatus::Error, EBUSY);
        writeData.assign(data, data + size);
        writeOffset = 0;
        writeOp = op;
        tryWrite(done);
        if (writeOp)
            waitingForRoom.store(true, std::memory_order_release);
    }
    for (Finished &f : done)
        f.op->finish(f.status, f.error, f.result);
    if (op->status() == AsyncStatus::Started)
        Reactor::instance().kick(shared_from_this());
    return op;
}

void SocketCore::tryConnect(std::vector<Finished> &done)
{
    int error = 0;
    socklen_t len = sizeof error;
    if (getsockopt(fd, SOL_SOCKET, SO_ERROR, &error, &len) != 0)
        error = errno;
    if (error == 0) {
        // Still in progress when the peer is neither reached nor refused yet.
        sockaddr_storage ss;
        socklen_t sl = sizeof ss;
        if (getpeername(fd, reinterpret_cast<sockaddr *>(&ss), &sl) != 0)
            return;
        done.push_back({ std::move(connectOp), AsyncStatus::Completed, 0, 0 });
    } else {
        done.push_back({ std::move(connectOp), AsyncStatus::Error, error, 0 });
    }
    connectOp.reset();
}

void SocketCore::tryRead(std::vector<Finished> &done)
{
    if (const int hook = hookError(SocketRead)) {
        done.push_back({ std::move(readOp), AsyncStatus::Error, hook, 0 });
        readOp.reset();
        return;
    }
    std::vector<char> &buffer = *readOp->buffer();
    for (;;) {
        const ssize_t n = ::recv(fd, buffer.data(), readCount, 0);
        if (n >= 0) {
            done.push_back({ std::move(readOp), AsyncStatus::Completed, 0, std::size_t(n) });
        } else if (errno == EINTR) {
            continue;
        } else if (errno == EAGAIN) {
            return;
        } else {
            done.push_back({ std::move(readOp), AsyncStatus::Error, errno, 0 });
        }
        readOp.reset();
        return;
    }
}

void SocketCore::tryWrite(std::vector<Finished> &done)
{
    while (writeOffset < writeData.size()) {
        const ssize_t n = ::send(fd, writeData.data() + writeOffset, writeData.size() - writeOffset, MSG_NOSIGNAL);
        if (n > 0) {
            writeOffset += std::size_t(n);
        } else if (n < 0 && errno == EINTR) {
            continue;
        } else if (n < 0 && errno == EAGAIN) {
            return;
        } else {
            done.push_back({ std::move(writeOp), AsyncStatus::Error, n < 0 ? errno : EPIPE, 0 });
            writeOp.reset();
            return;
        }
    }
    done.push_back({ std::move(writeOp), AsyncStatus::Completed, 0, writeData.size() });
    writeOp.reset();
    std::vector<char>().swap(writeData);
}

void SocketCore::handle(uint32_t events)
{
    std::vector<Finished> done;
    std::vector<Datagram> datagrams;
    std::vector<int> accepted;
    std::function<void(Datagram &&)> messageHandler;
    std::function<void(std::shared_ptr<StreamSocket>)> connectionHandler;
    // Room freed by acknowledgements wakes this thread often; without an operation that waits
    // for it, the socket's lock is left to its writer.
    if (kind == KindStream && !(events & (EPOLLIN | EPOLLRDHUP | EPOLLERR | EPOLLHUP))
        && !waitingForRoom.load(std::memory_order_acquire))
        return;
    {
        std::lock_guard<std::mutex> g(lock);
        if (fd < 0)
            return;
        if (connectOp && (events & (EPOLLOUT | EPOLLERR | EPOLLHUP)))
            tryConnect(done);
        if (kind == KindStream && !connectOp) {
            if (readOp && (events & (EPOLLIN | EPOLLRDHUP | EPOLLERR | EPOLLHUP)))
                tryRead(done);
            if (writeOp && (events & (EPOLLOUT | EPOLLERR | EPOLLHUP)))
                tryWrite(done);
        } else if (kind == KindDatagram && (events & EPOLLIN) && onMessage) {
            static thread_local std::vector<char> scratch(65536);
            for (;;) {
                sockaddr_storage from;
                socklen_t len = sizeof from;
                const ssize_t n = ::recvfrom(fd, scratch.data(), scratch.size(), 0,
                                             reinterpret_cast<sockaddr *>(&from), &len);
                if (n < 0) {
                    if (errno == EINTR)
                        continue;
                    break;
                }
                Datagram d;
                d.sender = endpointOf(from);
                d.data.assign(scratch.data(), scratch.data() + n);
                datagrams.push_back(std::move(d));
            }
            messageHandler = onMessage;
        } else if (kind == KindListener && (events & EPOLLIN) && onConnection) {
            for (;;) {
                const int s = ::accept4(fd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
                if (s < 0) {
                    if (errno == EINTR || errno == ECONNABORTED)
                        continue;
                    break;
                }
                accepted.push_back(s);
            }
            connectionHandler = onConnection;
        }
        if (!connectOp && !writeOp)
            waitingForRoom.store(false, std::memory_order_release);
    }
    for (Finished &f : done)
        f.op->finish(f.status, f.error, f.result);
    for (Datagram &d : datagrams)
        messageHandler(std::move(d));
    for (int s : accepted) {
        std::shared_ptr<StreamSocket> socket(new StreamSocket);
        socket->core->adopt(s);
        connectionHandler(std::move(socket));
    }
}

Endpoint SocketCore::endpoint(bool peer) const
{
    std::lock_guard<std::mutex> g(lock);
    if (fd < 0)
        return Endpoint();
    sockaddr_storage ss;
    socklen_t len = sizeof ss;
    const int rc = peer ? getpeername(fd, reinterpret_cast<sockaddr *>(&ss), &len)
                        : getsockname(fd, reinterpret_cast<sockaddr *>(&ss), &len);
    return rc == 0 ? endpointOf(ss) : Endpoint();
}

int SocketCore::intOption(int level, int name) const
{
    std::lock_guard<std::mutex> g(lock);
    int value = 0;
    socklen_t len = sizeof value;
    if (fd < 0 || getsockopt(fd, level, name, &value, &len) != 0)
        return -1;
    return value;
}

bool SocketCore::setIntOption(int level, int name, int value)
{
    std::lock_guard<std::mutex> g(lock);
    return fd >= 0 && setsockopt(fd, level, name, &value, sizeof value) == 0;
}

// ---- public classes ------------------------------------------------------------------

StreamSocket::StreamSocket() : core(std::make_shared<SocketCore>(SocketCore::KindStream)) {}
StreamSocket::~StreamSocket() { core->close(); }

std::shared_ptr<StreamSocket> StreamSocket::create(int *error)
{
    if (const int hook = hookError(SocketCreate)) {
        if (error)
            *error = hook;
        return nullptr;
    }
    return std::shared_ptr<StreamSocket>(new StreamSocket);
}

AsyncOp StreamSocket::connectAsync(const std::string &host, const std::string &service)
{
    return core->connect(host, service);
}

AsyncOp StreamSocket::readAsync(const std::shared_ptr<std::vector<char>> &buffer, std::size_t count)
{
    return core->read(buffer, count);
}

AsyncOp StreamSocket::writeAsync(const char *data, std::size_t size)
{
    return core->write(data, size, nullptr, 0);
}

void StreamSocket::close() { core->close(); }
Endpoint StreamSocket::localEndpoint() const { return core->endpoint(false); }
Endpoint StreamSocket::remoteEndpoint() const { return core->endpoint(true); }
namespace {
int asFlag(int value) { return value < 0 ? -1 : (value ? 1 : 0); }
} // namespace

int StreamSocket::noDelay() const { return asFlag(core->intOption(IPPROTO_TCP, TCP_NODELAY)); }
bool StreamSocket::setNoDelay(bool on) { return core->setIntOption(IPPROTO_TCP, TCP_NODELAY, on ? 1 : 0); }
int StreamSocket::keepAlive() const { return asFlag(core->intOption(SOL_SOCKET, SO_KEEPALIVE)); }
bool StreamSocket::setKeepAlive(bool on) { return core->setIntOption(SOL_SOCKET, SO_KEEPALIVE, on ? 1 : 0); }
int StreamSocket::outboundBufferSize() const { return core->intOption(SOL_SOCKET, SO_SNDBUF); }
bool StreamSocket::setOutboundBufferSize(int size) { return core->setIntOption(SOL_SOCKET, SO_SNDBUF, size); }

DatagramSocket::DatagramSocket() : core(std::make_shared<SocketCore>(SocketCore::KindDatagram)) {}
DatagramSocket::~DatagramSocket() { core->close(); }

std::shared_ptr<DatagramSocket> DatagramSocket::create(int *error)
{
    if (const int hook = hookError(SocketCreate)) {
        if (error)
            *error = hook;
        return nullptr;
    }
    return std::shared_ptr<DatagramSocket>(new DatagramSocket);
}

void DatagramSocket::setMessageReceived(std::function<void(Datagram &&)> handler)
{
    std::lock_guard<std::mutex> g(core->lock);
    core->onMessage = std::move(handler);
}

AsyncOp DatagramSocket::bindAsync(const std::string &host, const std::string &service)
{
    return core->bind(host, service);
}

AsyncOp DatagramSocket::connectAsync(const std::string &host, const std::string &service)
{
    return core->connect(host, service);
}

AsyncOp DatagramSocket::sendAsync(const std::string &host, const std::string &service, const char *data,
                                  std::size_t size)
{
    sockaddr_storage to;
    socklen_t len = 0;
    if (const int error = resolve(host, service, SOCK_DGRAM, &to, &len))
        return endedOp(AsyncStatus::Error, error);
    {
        std::lock_guard<std::mutex> g(core->lock);
        if (const int error = core->ensureDescriptor(AF_INET6))
            return endedOp(AsyncStatus::Error, error);
    }
    return core->write(data, size, &to, len);
}

AsyncOp DatagramSocket::writeAsync(const char *data, std::size_t size)
{
    return core->write(data, size, nullptr, 0);
}

void DatagramSocket::close() { core->close(); }
Endpoint DatagramSocket::localEndpoint() const { return core->endpoint(false); }
Endpoint DatagramSocket::remoteEndpoint() const { return core->endpoint(true); }

StreamListener::StreamListener() : core(std::make_shared<SocketCore>(SocketCore::KindListener)) {}
StreamListener::~StreamListener() { core->close(); }

std::shared_ptr<StreamListener> StreamListener::create(int *error)
{
    if (const int hook = hookError(SocketCreate)) {
        if (error)
            *error = hook;
        return nullptr;
    }
    return std::shared_ptr<StreamListener>(new StreamListener);
}

void StreamListener::setConnectionReceived(std::function<void(std::shared_ptr<StreamSocket>)> handler)
{
    {
        std::lock_guard<std::mutex> g(core->lock);
        core->onConnection = std::move(handler);
    }
    if (core->fd >= 0)
        Reactor::instance().kick(core);
}

AsyncOp StreamListener::bindAsync(const std::string &host, const std::string &service)
{
    return core->bind(host, service);
}

void StreamListener::close() { core->close(); }
Endpoint StreamListener::localEndpoint() const { return core->endpoint(false); }

} // namespace zp
