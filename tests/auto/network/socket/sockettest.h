#ifndef ZO_TESTS_SOCKETTEST_H
#define ZO_TESTS_SOCKETTEST_H

// Loopback peers written with plain POSIX calls, and a fixture with a real event loop.

#include "corelib/kernel/zcoreapplication.h"
#include "network/socket/zabstractsocket.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>

namespace SocketTest {

// The error signal, apart from the error() reader of the same name.
const auto errorSignal = static_cast<void (ZAbstractSocket::*)(ZAbstractSocket::SocketError)>(&ZAbstractSocket::error);

inline sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

// A listening TCP socket on 127.0.0.1 with a free port.
class PosixListener
{
public:
    PosixListener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        const int on = 1;
        setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
        sockaddr_in a = loopback(0);
        ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        ::listen(fd, 64);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~PosixListener() { ::close(fd); }
    // The next connection's descriptor, or -1 after ms milliseconds.
    int accept(int ms = ZoTest::LongWaitMs) const
    {
        pollfd p{ fd, POLLIN, 0 };
        if (::poll(&p, 1, ms) != 1)
            return -1;
        return ::accept4(fd, nullptr, nullptr, SOCK_CLOEXEC);
    }
    int fd = -1;
    int port = 0;
};

inline int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(port);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

// A port on which nothing listens (bound, then released).
inline int closedPort()
{
    const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a = loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    ::close(fd);
    return ntohs(a.sin_port);
}

inline bool writeAll(int fd, const char *data, size_t size)
{
    while (size > 0) {
        const ssize_t n = ::send(fd, data, size, MSG_NOSIGNAL);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

inline bool readAll(int fd, char *data, size_t size)
{
    while (size > 0) {
        pollfd p{ fd, POLLIN, 0 };
        if (::poll(&p, 1, ZoTest::LongWaitMs) != 1)
            return false;
        const ssize_t n = ::recv(fd, data, size, 0);
        if (n <= 0)
            return false;
        data += n;
        size -= size_t(n);
    }
    return true;
}

// Closes with a reset instead of a FIN.
inline void resetClose(int fd)
{
    linger l{ 1, 0 };
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &l, sizeof l);
    ::close(fd);
}

// Byte i of a test stream.
inline char patternByte(size_t i)
{
    return char((i * 131 + (i >> 12)) & 0xff);
}

// One application object with the platform's event dispatcher.
class EventLoopFixture : public ::testing::Test
{
protected:
    void SetUp() override { app.reset(new ZCoreApplication(argc, argv)); }
    void TearDown() override { app.reset(); }

    // Processes events until pred holds; false after the long limit.
    template <typename Pred>
    bool spinUntil(Pred pred, int ms = ZoTest::LongWaitMs)
    {
        return ZoTest::waitUntil([&] {
            ZCoreApplication::processEvents();
            return pred();
        }, ms);
    }

    char arg0[16] = "tst_socket";
    char *argv[2] = { arg0, nullptr };
    int argc = 1;
    std::unique_ptr<ZCoreApplication> app;
};

} // namespace SocketTest

#endif
