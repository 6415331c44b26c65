// Local sockets and servers: socket files, their modes, names, stale files, the state and
// error signals, and connections between two processes.

#include "network/socket/zlocalserver.h"
#include "network/socket/zlocalsocket.h"

#include "corelib/kernel/zvariant.h"
#include "shared/childprocess.h"
#include "shared/messagecapture.h"
#include "sockettest.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <ftw.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <thread>
#include <utility>
#include <vector>

extern char **environ;

using namespace SocketTest;

namespace {

const auto localErrorSignal =
    static_cast<void (ZLocalSocket::*)(ZLocalSocket::LocalSocketError)>(&ZLocalSocket::error);

int removeEntry(const char *path, const struct stat *, int, FTW *)
{
    return ::remove(path);
}

std::string bytes(const ZByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

std::string pathOf(const ZString &s)
{
    return s.toStdString();
}

bool isSocketFile(const std::string &path, mode_t *mode = nullptr)
{
    struct stat st;
    if (::lstat(path.c_str(), &st) != 0 || !S_ISSOCK(st.st_mode))
        return false;
    if (mode)
        *mode = st.st_mode & 0777;
    return true;
}

// Every test gets its own runtime folder, so names never meet other runs' files.
class LocalSocketTest : public EventLoopFixture
{
protected:
    void SetUp() override
    {
        char pattern[] = "/tmp/zo-localtest-XXXXXX";
        ASSERT_NE(::mkdtemp(pattern), nullptr);
        runtime = pattern;
        const char *old = ::getenv("XDG_RUNTIME_DIR");
        hadRuntime = old != nullptr;
        if (old)
            oldRuntime = old;
        // The library's environment, which child processes inherit too.
        ASSERT_TRUE(zputenv("XDG_RUNTIME_DIR", ZByteArray(runtime.c_str())));
        EventLoopFixture::SetUp();
    }
    void TearDown() override
    {
        EventLoopFixture::TearDown();
        if (hadRuntime)
            zputenv("XDG_RUNTIME_DIR", ZByteArray(oldRuntime.c_str()));
        else
            zunsetenv("XDG_RUNTIME_DIR");
        ::nftw(runtime.c_str(), removeEntry, 16, FTW_DEPTH | FTW_PHYS);
    }

    std::string folder() const { return runtime + "/zo-localserver"; }

    std::string runtime;
    std::string oldRuntime;
    bool hadRuntime = false;
};

// A child running one disabled test of this program, which it can be killed in the middle of.
struct Child
{
    explicit Child(const char *test)
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0)
            return;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        std::string filter = std::string("--gtest_filter=") + test;
        char exe[] = "/proc/self/exe";
        char all[] = "--gtest_also_run_disabled_tests";
        char *argv[] = { exe, all, &filter[0], nullptr };
        if (::posix_spawn(&pid, exe, &actions, nullptr, argv, environ) != 0)
            pid = -1;
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        out = fds[0];
    }
    ~Child()
    {
        if (pid > 0) {
            ::kill(pid, SIGKILL);
            ::waitpid(pid, nullptr, 0);
        }
        if (out >= 0)
            ::close(out);
    }
    // Reads the child's output until it contains word; false at its end or after the limit.
    bool waitFor(const std::string &word)
    {
        char buffer[512];
        while (text.find(word) == std::string::npos) {
            pollfd p{ out, POLLIN, 0 };
            if (::poll(&p, 1, ZoTest::LongWaitMs) != 1)
                return false;
            const ssize_t n = ::read(out, buffer, sizeof buffer);
            if (n <= 0)
                return false;
            text.append(buffer, size_t(n));
        }
        return true;
    }
    pid_t pid = -1;
    int out = -1;
    std::string text;
};

} // namespace

TEST_F(LocalSocketTest, ExchangesDataBothWaysThroughTheUsersFolder)
{
    ZLocalServer server;
    int newConnections = 0;
    ZObject::connect(&server, &ZLocalServer::newConnection, &server, [&] { ++newConnections; });
    ASSERT_TRUE(server.listen(ZString("echo")));
    EXPECT_TRUE(server.isListening());
    EXPECT_EQ(server.serverName(), ZString("echo"));
    EXPECT_EQ(pathOf(server.fullServerName()), folder() + "/echo");
    EXPECT_TRUE(isSocketFile(folder() + "/echo"));
    struct stat st;
    ASSERT_EQ(::lstat(folder().c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, ::geteuid());

    ZLocalSocket client;
    std::vector<int> states;
    int connected = 0;
    ZObject::connect(&client, &ZLocalSocket::stateChanged, &client,
                     [&](ZLocalSocket::LocalSocketState s) { states.push_back(int(s)); });
    ZObject::connect(&client, &ZLocalSocket::connected, &client, [&] { ++connected; });
    // The prefixed form names the same server.
    client.connectToServer(ZString("ZLocalServer/echo"));
    ASSERT_TRUE(spinUntil([&] { return client.state() == ZLocalSocket::ConnectedState && newConnections == 1; }));
    EXPECT_EQ(states, (std::vector<int>{ ZLocalSocket::ConnectingState, ZLocalSocket::ConnectedState }));
    EXPECT_EQ(connected, 1);
    EXPECT_EQ(pathOf(client.fullServerName()), folder() + "/echo");
    EXPECT_TRUE(client.isValid());

    ZLocalSocket *peer = server.nextPendingConnection();
    ASSERT_NE(peer, nullptr);
    EXPECT_EQ(server.nextPendingConnection(), nullptr);
    EXPECT_EQ(peer->state(), ZLocalSocket::ConnectedState);
    EXPECT_TRUE(peer->serverName().isEmpty());

    const std::string up(300000, 'u');
    ASSERT_EQ(client.write(up.data(), zint64(up.size())), zint64(up.size()));
    std::string got;
    ASSERT_TRUE(spinUntil([&] {
        got += bytes(peer->readAll());
        return got.size() >= up.size();
    }));
    EXPECT_EQ(got, up);

    ASSERT_EQ(peer->write("line one\nrest", 13), 13);
    ASSERT_TRUE(spinUntil([&] { return client.canReadLine(); }));
    EXPECT_EQ(bytes(client.readLine()), "line one\n");
    ASSERT_TRUE(spinUntil([&] { return client.bytesAvailable() == 4; }));
    EXPECT_EQ(bytes(client.readAll()), "rest");

    // The peer's end reaches the client as its error and a disconnect.
    std::vector<int> errors;
    int disconnected = 0;
    ZObject::connect(&client, localErrorSignal, &client, [&](ZLocalSocket::LocalSocketError e) { errors.push_back(int(e)); });
    ZObject::connect(&client, &ZLocalSocket::disconnected, &client, [&] { ++disconnected; });
    peer->disconnectFromServer();
    ASSERT_TRUE(spinUntil([&] { return client.state() == ZLocalSocket::UnconnectedState; }));
    EXPECT_EQ(errors, std::vector<int>{ ZLocalSocket::PeerClosedError });
    EXPECT_EQ(client.errorString().toStdString(), "ZLocalSocket: Remote closed");
    EXPECT_EQ(disconnected, 1);
    EXPECT_TRUE(client.serverName().isEmpty());

    server.close();
    EXPECT_FALSE(server.isListening());
    EXPECT_FALSE(isSocketFile(folder() + "/echo"));
}

TEST_F(LocalSocketTest, SocketFileModeFollowsTheAccessOptions)
{
    const mode_t mask = ::umask(022);
    ::umask(mask);
    const struct {
        ZLocalServer::SocketOptions options;
        mode_t mode;
    } cases[] = {
        { ZLocalServer::NoOptions, mode_t(0777 & ~mask) },
        { ZLocalServer::UserAccessOption, 0700 },
        { ZLocalServer::GroupAccessOption, 0070 },
        { ZLocalServer::OtherAccessOption, 0007 },
        { ZLocalServer::UserAccessOption | ZLocalServer::GroupAccessOption, 0770 },
        { ZLocalServer::WorldAccessOption, 0777 },
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(int(c.options));
        const std::string path = runtime + "/moded";
        ZLocalServer server;
        server.setSocketOptions(c.options);
        EXPECT_EQ(server.property("socketOptions").toInt(), int(c.options));
        ASSERT_TRUE(server.listen(ZString::fromStdString(path)));
        mode_t mode = 0;
        ASSERT_TRUE(isSocketFile(path, &mode));
        EXPECT_EQ(mode, c.mode);
        server.close();
        EXPECT_FALSE(isSocketFile(path));
    }
}

TEST_F(LocalSocketTest, HostileNamesAreRefusedWithoutTouchingFiles)
{
    const std::string longName(sizeof(sockaddr_un().sun_path), 'n');
    const std::string longPath = "/tmp/" + std::string(sizeof(sockaddr_un().sun_path), 'p');
    const char *names[] = { "", "../x", "a/b", ".", "..", "ZLocalServer/../x", longName.c_str(), longPath.c_str() };
    for (const char *name : names) {
        SCOPED_TRACE(name);
        ZLocalServer server;
        EXPECT_FALSE(server.listen(ZString(name)));
        EXPECT_FALSE(server.isListening());
        EXPECT_EQ(server.serverError(), ZAbstractSocket::HostNotFoundError);
        EXPECT_EQ(server.errorString().toStdString(), "ZLocalServer::listen: Name error");

        ZLocalSocket client;
        std::vector<int> errors;
        ZObject::connect(&client, localErrorSignal, &client,
                         [&](ZLocalSocket::LocalSocketError e) { errors.push_back(int(e)); });
        client.connectToServer(ZString(name));
        EXPECT_EQ(errors, std::vector<int>{ ZLocalSocket::ServerNotFoundError });
        EXPECT_EQ(client.error(), ZLocalSocket::ServerNotFoundError);
        EXPECT_EQ(client.state(), ZLocalSocket::UnconnectedState);
    }
    // Nothing escaped the user's folder.
    struct stat st;
    EXPECT_NE(::lstat((runtime + "/x").c_str(), &st), 0);
    EXPECT_NE(::lstat((folder() + "/a").c_str(), &st), 0);
}

TEST_F(LocalSocketTest, NameInUseKeepsTheFirstServer)
{
    ZLocalServer first;
    ASSERT_TRUE(first.listen(ZString("busy")));
    ZLocalServer second;
    {
        ZoTest::WarningCapture warnings;
        EXPECT_FALSE(second.listen(ZString("busy")));
        EXPECT_EQ(warnings.last(), "ZLocalServer::listen: server name is already in use.");
    }
    EXPECT_FALSE(second.isListening());
    EXPECT_TRUE(second.serverName().isEmpty());

    // The first still answers on its file.
    ZLocalSocket client;
    client.connectToServer(ZString("busy"));
    EXPECT_TRUE(client.waitForConnected(ZoTest::LongWaitMs));
    ASSERT_TRUE(spinUntil([&] { return first.hasPendingConnections(); }));

    // A file that is not a server's is in use too, and removeServer leaves it alone.
    const std::string plain = runtime + "/plain";
    ::close(::open(plain.c_str(), O_CREAT | O_WRONLY | O_CLOEXEC, 0600));
    {
        ZoTest::WarningCapture warnings;
        EXPECT_FALSE(second.listen(ZString::fromStdString(plain)));
        EXPECT_EQ(warnings.last(), "ZLocalServer::listen: server name is already in use.");
    }
    EXPECT_TRUE(ZLocalServer::removeServer(ZString::fromStdString(plain)));
    struct stat st;
    EXPECT_EQ(::lstat(plain.c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST_F(LocalSocketTest, StaleFileAfterAKilledServerNeedsRemoveServer)
{
    {
        Child child("ZLocalSocketChild.DISABLED_ListensUntilKilled");
        ASSERT_GT(child.pid, 0);
        ASSERT_TRUE(child.waitFor("listening")) << child.text;
        ASSERT_EQ(::kill(child.pid, SIGKILL), 0);
        int status = 0;
        ASSERT_EQ(::waitpid(child.pid, &status, 0), child.pid);
        child.pid = -1;
        ASSERT_TRUE(WIFSIGNALED(status));
    }
    ASSERT_TRUE(isSocketFile(folder() + "/stale"));

    ZLocalSocket client;
    std::vector<int> errors;
    ZObject::connect(&client, localErrorSignal, &client, [&](ZLocalSocket::LocalSocketError e) { errors.push_back(int(e)); });
    client.connectToServer(ZString("stale"));
    ASSERT_TRUE(spinUntil([&] { return !errors.empty(); }));
    EXPECT_EQ(errors.front(), ZLocalSocket::ConnectionRefusedError);
    EXPECT_EQ(client.errorString().toStdString(), "ZLocalSocket: Connection refused");
    EXPECT_EQ(client.state(), ZLocalSocket::UnconnectedState);

    ZLocalServer server;
    {
        ZoTest::WarningCapture warnings;
        EXPECT_FALSE(server.listen(ZString("stale")));
        EXPECT_EQ(warnings.last(), "ZLocalServer::listen: server name is already in use.");
    }
    EXPECT_TRUE(ZLocalServer::removeServer(ZString("stale")));
    EXPECT_FALSE(isSocketFile(folder() + "/stale"));
    EXPECT_TRUE(ZLocalServer::removeServer(ZString("stale")));
    ASSERT_TRUE(server.listen(ZString("stale")));
    ZLocalSocket again;
    again.connectToServer(ZString("stale"));
    EXPECT_TRUE(again.waitForConnected(ZoTest::LongWaitMs));
}

// Run by the test above in a process of its own.
TEST(ZLocalSocketChild, DISABLED_ListensUntilKilled)
{
    char arg0[] = "child";
    char *argv[] = { arg0, nullptr };
    int argc = 1;
    ZCoreApplication app(argc, argv);
    ZLocalServer server;
    ASSERT_TRUE(server.listen(ZString("stale")));
    std::printf("listening\n");
    std::fflush(stdout);
    for (;;)
        ::pause();
}

TEST_F(LocalSocketTest, StateAndErrorSignalsFollowTheTable)
{
    ZLocalSocket client;
    std::vector<std::pair<char, int>> events;
    ZObject::connect(&client, &ZLocalSocket::stateChanged, &client,
                     [&](ZLocalSocket::LocalSocketState s) { events.push_back({ 's', int(s) }); });
    ZObject::connect(&client, localErrorSignal, &client,
                     [&](ZLocalSocket::LocalSocketError e) { events.push_back({ 'e', int(e) }); });

    // No server under the name: connecting, the error, unconnected, all at once.
    client.connectToServer(ZString("nobody"));
    const std::vector<std::pair<char, int>> notFound = { { 's', ZLocalSocket::ConnectingState },
                                                         { 'e', ZLocalSocket::ServerNotFoundError },
                                                         { 's', ZLocalSocket::UnconnectedState } };
    EXPECT_EQ(events, notFound);
    EXPECT_EQ(client.errorString().toStdString(), "ZLocalSocket::connectToServer: Invalid name");
    EXPECT_EQ(client.error(), ZLocalSocket::ServerNotFoundError);
    EXPECT_FALSE(client.isOpen());
    EXPECT_TRUE(client.serverName().isEmpty());
    EXPECT_FALSE(client.waitForConnected(10));
    EXPECT_FALSE(client.waitForReadyRead(10));
    {
        ZoTest::WarningCapture warnings;
        EXPECT_FALSE(client.waitForDisconnected(10));
        EXPECT_EQ(warnings.last(), "ZLocalSocket::waitForDisconnected() is not allowed in UnconnectedState");
    }

    ZLocalServer server;
    ASSERT_TRUE(server.listen(ZString("table")));
    events.clear();
    client.connectToServer(ZString("table"));
    ASSERT_TRUE(client.waitForConnected(ZoTest::LongWaitMs));
    EXPECT_TRUE(client.isOpen());

    // Connecting again is refused and changes nothing.
    events.clear();
    {
        ZoTest::WarningCapture warnings; // the name is not taken while connected
        client.connectToServer(ZString("table"));
        EXPECT_EQ(warnings.last(), "ZLocalSocket::setServerName() called while not in unconnected state");
    }
    EXPECT_EQ(events, (std::vector<std::pair<char, int>>{ { 'e', ZLocalSocket::OperationError } }));
    EXPECT_EQ(client.errorString().toStdString(), "Trying to connect while connection is in progress");
    EXPECT_EQ(client.state(), ZLocalSocket::ConnectedState);
    {
        ZoTest::WarningCapture warnings;
        client.setServerName(ZString("other"));
        EXPECT_EQ(warnings.last(), "ZLocalSocket::setServerName() called while not in unconnected state");
    }
    EXPECT_EQ(client.serverName(), ZString("table"));

    // Closing walks through closing to unconnected and forgets the name.
    events.clear();
    client.disconnectFromServer();
    EXPECT_EQ(client.state(), ZLocalSocket::UnconnectedState);
    EXPECT_EQ(events, (std::vector<std::pair<char, int>>{ { 's', ZLocalSocket::ClosingState },
                                                          { 's', ZLocalSocket::UnconnectedState } }));
    EXPECT_TRUE(client.serverName().isEmpty());
    EXPECT_TRUE(client.fullServerName().isEmpty());
}

TEST_F(LocalSocketTest, ServerWaitsForAConnectionFromAnotherProcess)
{
    ZLocalServer server;
    ASSERT_TRUE(server.listen(ZString("blocking")));
    int status = -1;
    std::string out;
    std::thread child([&] {
        out = runChild({ "/proc/self/exe", "--gtest_also_run_disabled_tests",
                         "--gtest_filter=ZLocalSocketChild.DISABLED_EchoesThroughBlockingWaits" },
                       environ, &status);
    });
    bool timedOut = true;
    const bool got = server.waitForNewConnection(ZoTest::LongWaitMs, &timedOut);
    ZLocalSocket *peer = got ? server.nextPendingConnection() : nullptr;
    // The child sends 1 MiB and expects it back in reverse byte order of each 4 KiB piece.
    std::string received;
    const size_t total = 1 << 20;
    while (peer && received.size() < total && peer->waitForReadyRead(ZoTest::LongWaitMs))
        received += bytes(peer->readAll());
    if (peer && received.size() == total) {
        std::string back(received.rbegin(), received.rend());
        peer->write(back.data(), zint64(back.size()));
        while (peer->bytesToWrite() > 0 && peer->waitForBytesWritten(ZoTest::LongWaitMs)) {
        }
        peer->waitForReadyRead(ZoTest::LongWaitMs); // the child's end
    }
    child.join();
    ASSERT_TRUE(got);
    EXPECT_FALSE(timedOut);
    ASSERT_NE(peer, nullptr);
    ASSERT_EQ(received.size(), total);
    for (size_t i = 0; i < total; ++i) {
        if (received[i] != patternByte(i))
            FAIL() << "byte " << i;
    }
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << out;
    EXPECT_NE(out.find("[       OK ] ZLocalSocketChild.DISABLED_EchoesThroughBlockingWaits"), std::string::npos)
        << out;
}

// Run by the test above: no application object, so only the blocking waits move anything.
TEST(ZLocalSocketChild, DISABLED_EchoesThroughBlockingWaits)
{
    ZLocalSocket socket;
    socket.connectToServer(ZString("blocking"));
    ASSERT_TRUE(socket.waitForConnected(ZoTest::LongWaitMs)) << socket.errorString().toStdString();
    const size_t total = 1 << 20;
    std::string data(total, '\0');
    for (size_t i = 0; i < total; ++i)
        data[i] = patternByte(i);
    ASSERT_EQ(socket.write(data.data(), zint64(total)), zint64(total));
    while (socket.bytesToWrite() > 0)
        ASSERT_TRUE(socket.waitForBytesWritten(ZoTest::LongWaitMs));
    std::string back;
    while (back.size() < total && socket.waitForReadyRead(ZoTest::LongWaitMs))
        back += bytes(socket.readAll());
    ASSERT_EQ(back.size(), total);
    EXPECT_TRUE(std::equal(back.begin(), back.end(), data.rbegin()));
    socket.disconnectFromServer();
    if (socket.state() != ZLocalSocket::UnconnectedState) {
        EXPECT_TRUE(socket.waitForDisconnected(ZoTest::LongWaitMs));
    }
}
