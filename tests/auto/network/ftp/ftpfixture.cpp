#include "ftpfixture.h"

#include "httpfixtures_p.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <fstream>
#include <sstream>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace ftptest {

using namespace ZoTest::HttpFixturesDetail;

FtpServer::FtpServer(const std::string &h, const std::string &m) : host(h), masquerade(m)
{
}

FtpServer::~FtpServer()
{
    stop();
}

bool FtpServer::start()
{
    rootDir = makeTempDir("zo-ftproot");
    logDir = makeTempDir("zo-ftplog");
    if (rootDir.empty() || logDir.empty()) {
        problem = "mkdtemp failed";
        return false;
    }
    int fds[2];
    if (::pipe2(fds, O_CLOEXEC) != 0) {
        problem = std::string("pipe: ") + std::strerror(errno);
        return false;
    }
    const int errFd = ::open((logDir + "/stderr.log").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    std::vector<std::string> args = {"/usr/bin/python3", "-u", std::string(ZO_TEST_DATA_DIR) + "/network/ftpserver.py",
                                     "--root", rootDir, "--log", logDir + "/commands.log", "--host", host};
    if (!masquerade.empty()) {
        args.push_back("--masquerade");
        args.push_back(masquerade);
    }
    pid = spawn(args, {}, false, fds[1], errFd);
    ::close(fds[1]);
    if (errFd >= 0)
        ::close(errFd);
    stdoutFd = fds[0];
    if (pid < 0) {
        problem = "cannot start python3";
        return false;
    }
    std::string line;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (line.find('\n') == std::string::npos) {
        const long long left = std::chrono::duration_cast<std::chrono::milliseconds>(
                                       limit - std::chrono::steady_clock::now()).count();
        if (left <= 0) {
            problem = "ftpserver.py printed no port: " + line + ::ZoTest::HttpFixturesDetail::readFile(logDir + "/stderr.log");
            stop();
            return false;
        }
        pollfd p{stdoutFd, POLLIN, 0};
        if (::poll(&p, 1, int(left)) <= 0)
            continue;
        char buffer[256];
        const ssize_t n = ::read(stdoutFd, buffer, sizeof buffer);
        if (n <= 0) {
            problem = "ftpserver.py ended: " + ::ZoTest::HttpFixturesDetail::readFile(logDir + "/stderr.log");
            stop();
            return false;
        }
        line.append(buffer, size_t(n));
    }
    if (line.compare(0, 5, "PORT ") != 0) {
        problem = "unexpected first line: " + line;
        stop();
        return false;
    }
    serverPort = uint16_t(std::stoi(line.substr(5)));
    return true;
}

void FtpServer::stop()
{
    if (pid > 0) {
        terminate(pid);
        pid = -1;
    }
    if (stdoutFd >= 0) {
        ::close(stdoutFd);
        stdoutFd = -1;
    }
    for (std::string *dir : {&rootDir, &logDir}) {
        if (!dir->empty()) {
            const std::string cmd = "rm -rf '" + *dir + "'";
            if (std::system(cmd.c_str()) != 0)
                ADD_FAILURE() << "cannot remove " << *dir;
            dir->clear();
        }
    }
}

std::vector<std::string> FtpServer::log() const
{
    std::vector<std::string> lines;
    std::ifstream in(logDir + "/commands.log");
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

std::vector<std::string> FtpServer::commands(const std::string &prefix) const
{
    std::vector<std::string> out;
    for (const std::string &l : log()) {
        const size_t space = l.find(' ');
        if (space != std::string::npos && l.compare(space + 1, prefix.size(), prefix) == 0)
            out.push_back(l.substr(space + 1));
    }
    return out;
}

void FtpServer::clearLog() const
{
    std::ofstream(logDir + "/commands.log", std::ios::trunc);
}

bool FtpServer::writeFile(const std::string &name, const std::string &bytes) const
{
    return ::ZoTest::HttpFixturesDetail::writeFile(rootDir + "/" + name, bytes);
}

std::string FtpServer::readFile(const std::string &name) const
{
    return ::ZoTest::HttpFixturesDetail::readFile(rootDir + "/" + name);
}

static bool readable(int fd, int ms)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, ms) == 1;
}

ScriptedControl::ScriptedControl(int family)
{
    std::string error;
    listenFd = listenOnLoopback(family, &listenPort, &error, 8);
    EXPECT_GE(listenFd, 0) << error;
}

ScriptedControl::~ScriptedControl()
{
    if (connFd >= 0)
        ::close(connFd);
    if (listenFd >= 0)
        ::close(listenFd);
}

bool ScriptedControl::accept()
{
    if (!pumpUntil([this] { return readable(listenFd, 0); }))
        return false;
    // Non-blocking, so that a send the client is slow to take never stops the test's events.
    connFd = ::accept4(listenFd, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
    return connFd >= 0;
}

bool ScriptedControl::send(const std::string &bytes)
{
    size_t done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::send(connFd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n < 0 && errno == EAGAIN) {
            ZCoreApplication::processEvents();
            continue;
        }
        if (n <= 0)
            return false;
        done += size_t(n);
    }
    return true;
}

std::string ScriptedControl::readLine(int ms)
{
    bool closed = false;
    pumpUntil([&] {
        if (pending.find('\n') != std::string::npos)
            return true;
        while (readable(connFd, 0)) {
            char buf[4096];
            const ssize_t n = ::recv(connFd, buf, sizeof buf, 0);
            if (n <= 0) {
                closed = true;
                return true;
            }
            pending.append(buf, size_t(n));
        }
        return pending.find('\n') != std::string::npos;
    }, ms);
    const size_t nl = pending.find('\n');
    if (nl == std::string::npos)
        return std::string();
    std::string line = pending.substr(0, nl);
    pending.erase(0, nl + 1);
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    (void)closed;
    return line;
}

bool ScriptedControl::quietFor(int ms)
{
    const auto start = ZoTest::Clock::now();
    while (ZoTest::msSince(start) < ms) {
        ZCoreApplication::processEvents();
        if (!pending.empty() || readable(connFd, 5)) {
            char c;
            if (pending.empty() && ::recv(connFd, &c, 1, MSG_PEEK) == 0)
                return true; // closed: nothing sent
            return false;
        }
    }
    return true;
}

bool ScriptedControl::closedByPeer(int ms)
{
    return pumpUntil([this] {
        if (!readable(connFd, 0))
            return false;
        char buf[4096];
        const ssize_t n = ::recv(connFd, buf, sizeof buf, 0);
        if (n > 0)
            pending.append(buf, size_t(n));
        return n == 0 || (n < 0 && errno == ECONNRESET);
    }, ms);
}

PlainListener::PlainListener()
{
    std::string error;
    fd = listenOnLoopback(2, &port, &error, 8);
    EXPECT_GE(fd, 0) << error;
}

PlainListener::~PlainListener()
{
    if (fd >= 0)
        ::close(fd);
}

bool PlainListener::hasPending() const
{
    return readable(fd, 0);
}

std::string patternBytes(size_t size, unsigned seed)
{
    std::string s(size, '\0');
    uint32_t x = seed * 2654435761u + 1;
    for (size_t i = 0; i < size; ++i) {
        x = x * 1103515245u + 12345u;
        s[i] = char(x >> 24);
    }
    return s;
}

} // namespace ftptest
