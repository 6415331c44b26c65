#ifndef ZO_TESTS_HTTPSCRIPTEDPEER_H
#define ZO_TESTS_HTTPSCRIPTEDPEER_H

// A small HTTP peer on plain POSIX sockets, in its own thread: it parses each request
// (head and Content-Length body), asks a script for the answer, records what it saw and
// counts connections. Requests that arrive together (pipelined) are answered in order.

#include "shared/waituntil.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cstring>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace HttpPeer {

struct Seen
{
    int connection = 0;   // 0-based, in accept order
    int onConnection = 0; // 0-based request number on that connection
    std::string head;     // request line and fields, without the blank line
    std::string body;

    std::string method() const { return head.substr(0, head.find(' ')); }
    std::string target() const
    {
        const size_t a = head.find(' ') + 1;
        return head.substr(a, head.find(' ', a) - a);
    }
    // The value of the first field of that name (case-insensitive), or "" when missing.
    std::string field(const std::string &name) const
    {
        size_t pos = head.find("\r\n");
        while (pos != std::string::npos && pos + 2 < head.size()) {
            const size_t start = pos + 2;
            const size_t end = head.find("\r\n", start);
            const std::string line = head.substr(start, end == std::string::npos ? std::string::npos : end - start);
            const size_t colon = line.find(':');
            if (colon != std::string::npos && colon == name.size()
                && std::equal(name.begin(), name.end(), line.begin(),
                              [](char a, char b) { return tolower(a) == tolower(b); }))
                return line.substr(line.find_first_not_of(' ', colon + 1));
            pos = end;
        }
        return std::string();
    }
};

struct Answer
{
    std::string bytes;
    bool closeAfter = false; // close the connection once the bytes are sent
    bool reset = false;      // close with a reset instead of a FIN
};

using Script = std::function<Answer(const Seen &)>;

inline std::string ok(const std::string &body, const std::string &extra = std::string())
{
    return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(body.size()) + "\r\n" + extra + "\r\n" + body;
}

class ScriptedPeer
{
public:
    explicit ScriptedPeer(Script script, bool ipv6 = false) : script(std::move(script))
    {
        listenFd = ::socket(ipv6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        setsockopt(listenFd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        if (ipv6) {
            sockaddr_in6 a{};
            a.sin6_family = AF_INET6;
            a.sin6_addr = in6addr_loopback;
            ::bind(listenFd, reinterpret_cast<sockaddr *>(&a), sizeof a);
            ::listen(listenFd, 64);
            socklen_t len = sizeof a;
            getsockname(listenFd, reinterpret_cast<sockaddr *>(&a), &len);
            port = ntohs(a.sin6_port);
        } else {
            sockaddr_in a{};
            a.sin_family = AF_INET;
            a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::bind(listenFd, reinterpret_cast<sockaddr *>(&a), sizeof a);
            ::listen(listenFd, 64);
            socklen_t len = sizeof a;
            getsockname(listenFd, reinterpret_cast<sockaddr *>(&a), &len);
            port = ntohs(a.sin_port);
        }
        if (::pipe2(wake, O_CLOEXEC) != 0)
            wake[0] = wake[1] = -1;
        thread = std::thread([this] { run(); });
    }
    ~ScriptedPeer() { stop(); }

    void stop()
    {
        if (!thread.joinable())
            return;
        stopping = true;
        const char c = 0;
        (void)!::write(wake[1], &c, 1);
        thread.join();
        ::close(listenFd);
        ::close(wake[0]);
        ::close(wake[1]);
    }

    std::vector<Seen> seen() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return requests;
    }
    int requestCount() const
    {
        std::lock_guard<std::mutex> lock(mutex);
        return int(requests.size());
    }

    int port = 0;
    std::atomic<int> connections{0};
    std::atomic<int> mostOpenAtOnce{0};
    std::atomic<long long> bytesReceived{0};

private:
    struct Conn
    {
        int fd;
        int index;
        int requests = 0;
        std::string buffer;
    };

    void run()
    {
        std::vector<Conn> conns;
        while (!stopping) {
            std::vector<pollfd> fds;
            fds.push_back({ wake[0], POLLIN, 0 });
            fds.push_back({ listenFd, POLLIN, 0 });
            for (const Conn &c : conns)
                fds.push_back({ c.fd, POLLIN, 0 });
            if (::poll(fds.data(), fds.size(), 1000) <= 0)
                continue;
            if (fds[0].revents)
                break;
            if (fds[1].revents & POLLIN) {
                const int fd = ::accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC);
                if (fd >= 0) {
                    conns.push_back({ fd, connections++, 0, std::string() });
                    mostOpenAtOnce = std::max<int>(mostOpenAtOnce, int(conns.size()));
                }
            }
            std::vector<int> closing;
            for (size_t i = 2; i < fds.size(); ++i) {
                if (!fds[i].revents)
                    continue;
                Conn &c = conns[i - 2];
                char data[65536];
                const ssize_t n = ::recv(c.fd, data, sizeof data, 0);
                if (n <= 0) {
                    closing.push_back(c.fd);
                    continue;
                }
                bytesReceived += n;
                c.buffer.append(data, size_t(n));
                if (!serve(c))
                    closing.push_back(c.fd);
            }
            for (int fd : closing) {
                ::close(fd);
                conns.erase(std::remove_if(conns.begin(), conns.end(), [fd](const Conn &c) { return c.fd == fd; }),
                            conns.end());
            }
        }
        for (const Conn &c : conns)
            ::close(c.fd);
    }

    // Answers every complete request in the buffer; false when the connection is to close.
    bool serve(Conn &c)
    {
        for (;;) {
            const size_t end = c.buffer.find("\r\n\r\n");
            if (end == std::string::npos)
                return true;
            Seen s;
            s.connection = c.index;
            s.onConnection = c.requests;
            s.head = c.buffer.substr(0, end);
            const std::string length = s.field("Content-Length");
            const size_t bodySize = length.empty() ? 0 : size_t(std::stoull(length));
            if (c.buffer.size() < end + 4 + bodySize)
                return true;
            s.body = c.buffer.substr(end + 4, bodySize);
            c.buffer.erase(0, end + 4 + bodySize);
            ++c.requests;
            {
                std::lock_guard<std::mutex> lock(mutex);
                requests.push_back(s);
            }
            const Answer a = script(s);
            size_t sent = 0;
            while (sent < a.bytes.size()) {
                const ssize_t n = ::send(c.fd, a.bytes.data() + sent, a.bytes.size() - sent, MSG_NOSIGNAL);
                if (n <= 0)
                    return false;
                sent += size_t(n);
            }
            if (a.reset) {
                linger l{ 1, 0 };
                setsockopt(c.fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
            }
            if (a.closeAfter || a.reset)
                return false;
        }
    }

    Script script;
    int listenFd = -1;
    int wake[2] = { -1, -1 };
    std::atomic<bool> stopping{false};
    std::thread thread;
    mutable std::mutex mutex;
    std::vector<Seen> requests;
};

} // namespace HttpPeer

#endif
