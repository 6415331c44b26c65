// What the FTP tests run against:
//   FtpServer        pyftpdlib on 127.0.0.1 or ::1 (tests/data/network/ftpserver.py) with a
//                    temporary root and a log of every command line it received
//   ScriptedControl  one connection on plain POSIX sockets, answered line by line by the test
// and helpers that pump the test thread's events while waiting.
#ifndef ZO_TESTS_FTPFIXTURE_H
#define ZO_TESTS_FTPFIXTURE_H

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/text/zbytearray.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include <sys/types.h>

namespace ftptest {

inline std::string bytes(const ZByteArray &a)
{
    return std::string(a.constData(), size_t(a.size()));
}

template <typename Pred>
bool pumpUntil(Pred pred, int ms = ZoTest::LongWaitMs)
{
    return ZoTest::waitUntil([&] {
        ZCoreApplication::processEvents();
        return pred();
    }, ms);
}

class FtpServer
{
public:
    static constexpr const char *UserName = "zouser";
    static constexpr const char *Password = "zo secret";

    // host "127.0.0.1" or "::1"; masquerade: the address its 227 replies name instead of its own.
    explicit FtpServer(const std::string &host = "127.0.0.1", const std::string &masquerade = std::string());
    ~FtpServer();
    bool start();
    void stop();

    uint16_t port() const { return serverPort; }
    const std::string &root() const { return rootDir; }
    std::string error() const { return problem; }

    // Command lines received so far, each "<client port> <line>" (logins: "<port> LOGIN <user>").
    std::vector<std::string> log() const;
    // Log lines whose command part starts with prefix.
    std::vector<std::string> commands(const std::string &prefix) const;
    void clearLog() const;

    bool writeFile(const std::string &name, const std::string &bytes) const;
    std::string readFile(const std::string &name) const;

private:
    std::string host, masquerade, rootDir, logDir, problem;
    pid_t pid = -1;
    int stdoutFd = -1;
    uint16_t serverPort = 0;
};

// A control server for one client connection. The test thread drives it with non-blocking
// steps while pumping its own events, so no extra thread is needed.
class ScriptedControl
{
public:
    explicit ScriptedControl(int family = 2 /* AF_INET */);
    ~ScriptedControl();

    uint16_t port() const { return listenPort; }
    bool accept();
    bool send(const std::string &bytes);
    // The next line the client sent (without CR LF); empty on time-out or close.
    std::string readLine(int ms = ZoTest::LongWaitMs);
    // True when the client sent nothing more within ms.
    bool quietFor(int ms);
    // True once the client has closed the connection.
    bool closedByPeer(int ms = ZoTest::LongWaitMs);

    int listenFd = -1;
    int connFd = -1;

private:
    uint16_t listenPort = 0;
    std::string pending;
};

// A POSIX listener on 127.0.0.1 (kernel port), for data connections in scripted tests.
struct PlainListener
{
    PlainListener();
    ~PlainListener();
    bool hasPending() const;
    int fd = -1;
    uint16_t port = 0;
};

std::string patternBytes(size_t size, unsigned seed = 1);

} // namespace ftptest

#endif
