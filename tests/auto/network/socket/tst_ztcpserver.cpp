#include "sockettest.h"

#include "network/kernel/zhostaddress.h"
#include "network/socket/zabstractsocketengine_p.h"
#include "network/socket/znativesocketengine_p.h"
#include "network/socket/ztcpserver.h"
#include "network/socket/ztcpsocket.h"
#include "shared/messagecapture.h"

#include <vector>

using namespace SocketTest;

namespace {

class TcpServerTest : public EventLoopFixture
{
};

TEST_F(TcpServerTest, BeforeListenAndListeningTwice)
{
    ZTcpServer server;
    EXPECT_TRUE(server.serverAddress().isNull());
    EXPECT_EQ(server.serverPort(), 0);
    EXPECT_EQ(server.socketDescriptor(), -1);
    ASSERT_TRUE(server.listen(ZHostAddress(ZHostAddress::LoopbackIPv4), 0));
    const zuint16 port = server.serverPort();
    EXPECT_NE(port, 0);
    EXPECT_EQ(server.serverAddress().toString(), ZString::fromLatin1("127.0.0.1"));
    ZoTest::WarningCapture warnings;
    EXPECT_FALSE(server.listen(ZHostAddress(ZHostAddress::LoopbackIPv4), 0));
    EXPECT_EQ(warnings.last(), "ZTcpServer::listen() called when already listening");
    EXPECT_EQ(server.serverPort(), port);
    EXPECT_TRUE(server.isListening());
}

TEST_F(TcpServerTest, AnyAddressListensOnAnEphemeralPortOfBothFamilies)
{
    ZTcpServer server;
    ASSERT_TRUE(server.listen());
    EXPECT_NE(server.serverPort(), 0);
    const int fd = connectTo(server.serverPort());
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(spinUntil([&] { return server.hasPendingConnections(); }));
    ZTcpSocket *socket = server.nextPendingConnection();
    ASSERT_NE(socket, nullptr);
    EXPECT_EQ(socket->peerAddress().toString(), ZString::fromLatin1("127.0.0.1"));
    EXPECT_EQ(socket->state(), ZAbstractSocket::ConnectedState);
    ::close(fd);
}

// With a limit of 2, five clients give two connections; each one taken lets one more in.
TEST_F(TcpServerTest, PendingLimitHoldsBackTheRest)
{
    ZTcpServer server;
    server.setMaxPendingConnections(2);
    int newConnections = 0;
    ZObject::connect(&server, &ZTcpServer::newConnection, &server, [&] { ++newConnections; });
    ASSERT_TRUE(server.listen(ZHostAddress(ZHostAddress::LoopbackIPv4), 0));
    std::vector<int> clients;
    for (int i = 0; i < 5; ++i)
        clients.push_back(connectTo(server.serverPort()));
    ASSERT_TRUE(spinUntil([&] { return newConnections == 2; }));
    for (int i = 0; i < 50; ++i)
        ZCoreApplication::processEvents();
    EXPECT_EQ(newConnections, 2);
    std::vector<ZTcpSocket *> taken;
    for (int expected = 3; expected <= 5; ++expected) {
        taken.push_back(server.nextPendingConnection());
        ASSERT_TRUE(spinUntil([&] { return newConnections == expected; })) << expected;
    }
    while (ZTcpSocket *s = server.nextPendingConnection())
        taken.push_back(s);
    EXPECT_EQ(taken.size(), 5u);
    EXPECT_EQ(newConnections, 5);
    for (int fd : clients)
        ::close(fd);
}

// Bytes a client sends before the server takes its connection are read by the adopting socket.
TEST_F(TcpServerTest, AcceptedConnectionKeepsItsEarlyBytes)
{
    ZTcpServer server;
    ASSERT_TRUE(server.listen(ZHostAddress(ZHostAddress::LoopbackIPv4), 0));
    const int fd = connectTo(server.serverPort());
    ASSERT_TRUE(writeAll(fd, "early", 5));
    ASSERT_TRUE(spinUntil([&] { return server.hasPendingConnections(); }));
    ZTcpSocket *socket = server.nextPendingConnection();
    ZByteArray got;
    ASSERT_TRUE(spinUntil([&] {
        got += socket->readAll();
        return got.size() >= 5;
    }));
    EXPECT_EQ(got, ZByteArray("early"));
    ASSERT_TRUE(writeAll(fd, "late", 4));
    ASSERT_TRUE(spinUntil([&] {
        got += socket->readAll();
        return got.size() >= 9;
    }));
    EXPECT_EQ(got, ZByteArray("earlylate"));
    ::close(fd);
}

TEST_F(TcpServerTest, SlotDeletingTheServerEndsAccepting)
{
    ZTcpServer *server = new ZTcpServer;
    ASSERT_TRUE(server->listen(ZHostAddress(ZHostAddress::LoopbackIPv4), 0));
    int calls = 0;
    ZObject::connect(server, &ZTcpServer::newConnection, server, [&] {
        ++calls;
        delete server;
        server = nullptr;
    });
    const int a = connectTo(server->serverPort());
    const int b = connectTo(server->serverPort());
    ASSERT_TRUE(spinUntil([&] { return server == nullptr; }));
    for (int i = 0; i < 20; ++i)
        ZCoreApplication::processEvents();
    EXPECT_EQ(calls, 1);
    ::close(a);
    ::close(b);
}

TEST(TcpServerNoEventLoop, WaitForNewConnection)
{
    ZTcpServer server;
    ASSERT_TRUE(server.listen(ZHostAddress(ZHostAddress::LoopbackIPv4), 0));
    bool timedOut = false;
    EXPECT_FALSE(server.waitForNewConnection(0, &timedOut));
    EXPECT_TRUE(timedOut);
    const int fd = connectTo(server.serverPort());
    EXPECT_TRUE(server.waitForNewConnection(ZoTest::LongWaitMs, &timedOut));
    EXPECT_FALSE(timedOut);
    ZTcpSocket *socket = server.nextPendingConnection();
    ASSERT_NE(socket, nullptr);
    // A connection already there is taken with 0 ms.
    const int fd2 = connectTo(server.serverPort());
    ASSERT_TRUE(ZoTest::waitUntil([&] { return server.waitForNewConnection(0); }));
    EXPECT_NE(server.nextPendingConnection(), nullptr);
    ::close(fd);
    ::close(fd2);
}

// An engine whose accept fails for real, offered by a registered handler.
class FailingAcceptEngine : public ZNativeSocketEngine
{
public:
    explicit FailingAcceptEngine(ZObject *parent) : ZNativeSocketEngine(parent) {}
    int accept()
    {
        ++accepts;
        if (fail) {
            setError(ZAbstractSocket::SocketResourceError, ZString::fromLatin1("Out of resources"));
            return -1;
        }
        return ZNativeSocketEngine::accept();
    }
    static int accepts;
    static bool fail;
};
int FailingAcceptEngine::accepts = 0;
bool FailingAcceptEngine::fail = true;

class FailingAcceptHandler : public ZSocketEngineHandler
{
public:
    ZAbstractSocketEngine *createSocketEngine(zintptr, ZObject *) { return nullptr; }
    ZAbstractSocketEngine *createSocketEngine(ZAbstractSocket::SocketType, const ZNetworkProxy &, ZObject *parent)
    {
        return new FailingAcceptEngine(parent);
    }
};

TEST_F(TcpServerTest, AcceptErrorIsReportedOnceAndPausesAccepting)
{
    FailingAcceptHandler handler;
    FailingAcceptEngine::accepts = 0;
    FailingAcceptEngine::fail = true;
    ZTcpServer server;
    std::vector<ZAbstractSocket::SocketError> errors;
    ZObject::connect(&server, &ZTcpServer::acceptError, &server,
                     [&](ZAbstractSocket::SocketError e) { errors.push_back(e); });
    ASSERT_TRUE(server.listen(ZHostAddress(ZHostAddress::LoopbackIPv4), 0));
    const int a = connectTo(server.serverPort());
    ASSERT_TRUE(spinUntil([&] { return !errors.empty(); }));
    const int b = connectTo(server.serverPort());
    for (int i = 0; i < 50; ++i)
        ZCoreApplication::processEvents();
    EXPECT_EQ(errors, std::vector<ZAbstractSocket::SocketError>{ ZAbstractSocket::SocketResourceError });
    EXPECT_EQ(FailingAcceptEngine::accepts, 1);
    EXPECT_EQ(server.serverError(), ZAbstractSocket::SocketResourceError);
    EXPECT_EQ(server.errorString(), ZString::fromLatin1("Out of resources"));
    FailingAcceptEngine::fail = false;
    server.resumeAccepting();
    const int c = connectTo(server.serverPort());
    ASSERT_TRUE(spinUntil([&] { return server.hasPendingConnections(); }));
    EXPECT_EQ(errors.size(), 1u);
    ::close(a);
    ::close(b);
    ::close(c);
}

} // namespace
