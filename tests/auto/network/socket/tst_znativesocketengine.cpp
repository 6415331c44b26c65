#include "sockettest.h"

#include "network/kernel/zhostaddress.h"
#include "network/kernel/znetworkinterface.h"
#include "network/socket/znativesocketengine_p.h"
#include "network/socket/ztcpserver.h"
#include "network/socket/ztcpsocket.h"
#include "network/socket/zudpsocket.h"
#include "platform/testhooks_p.h"
#include "shared/messagecapture.h"

#include <cerrno>

using namespace SocketTest;

namespace {

TEST(NativeSocketEngine, DescriptorsAreFreshAcrossEngines)
{
    ZNativeSocketEngine a, b;
    ASSERT_TRUE(a.initialize(ZAbstractSocket::TcpSocket, ZAbstractSocket::IPv4Protocol));
    ASSERT_TRUE(b.initialize(ZAbstractSocket::UdpSocket, ZAbstractSocket::IPv4Protocol));
    const zintptr first = a.socketDescriptor();
    EXPECT_GE(first, 1);
    EXPECT_EQ(b.socketDescriptor(), first + 1);
    ASSERT_TRUE(a.initialize(ZAbstractSocket::TcpSocket, ZAbstractSocket::IPv4Protocol));
    EXPECT_EQ(a.socketDescriptor(), first + 2);
    EXPECT_EQ(a.state(), ZAbstractSocket::UnconnectedState);
}

TEST(NativeSocketEngine, UnknownDescriptorIsRefused)
{
    ZNativeSocketEngine engine;
    EXPECT_FALSE(engine.initialize(zintptr(1 << 30), ZAbstractSocket::ConnectedState));
    EXPECT_EQ(engine.error(), ZAbstractSocket::UnsupportedSocketOperationError);
    EXPECT_EQ(engine.errorString(), ZString::fromLatin1("Invalid socket descriptor"));
}

TEST(NativeSocketEngine, MisuseWarnsAndFails)
{
    ZoTest::WarningCapture warnings;
    ZNativeSocketEngine invalid;
    EXPECT_FALSE(invalid.listen());
    EXPECT_EQ(warnings.last(), "ZNativeSocketEngine::listen() was called on an uninitialized socket device");
    EXPECT_EQ(invalid.accept(), -1);
    EXPECT_EQ(warnings.last(), "ZNativeSocketEngine::accept() was called on an uninitialized socket device");
    bool timedOut = false;
    EXPECT_FALSE(invalid.waitForRead(10, &timedOut));
    EXPECT_EQ(warnings.last(), "ZNativeSocketEngine::waitForRead() was called on an uninitialized socket device");

    ZNativeSocketEngine tcp;
    ASSERT_TRUE(tcp.initialize(ZAbstractSocket::TcpSocket, ZAbstractSocket::IPv4Protocol));
    EXPECT_FALSE(tcp.listen());
    EXPECT_EQ(warnings.last(), "ZNativeSocketEngine::listen() was not called in ZAbstractSocket::BoundState");
    EXPECT_EQ(tcp.accept(), -1);
    EXPECT_EQ(warnings.last(), "ZNativeSocketEngine::accept() was not called in ZAbstractSocket::ListeningState");

    ZNativeSocketEngine udp;
    ASSERT_TRUE(udp.initialize(ZAbstractSocket::UdpSocket, ZAbstractSocket::IPv4Protocol));
    ASSERT_TRUE(udp.bind(ZHostAddress(ZHostAddress::LoopbackIPv4), 0));
    EXPECT_FALSE(udp.listen());
    EXPECT_EQ(warnings.last(),
              "ZNativeSocketEngine::listen() was called by a socket other than ZAbstractSocket::TcpSocket");
    char c;
    EXPECT_EQ(udp.read(&c, 1), -1);
    EXPECT_EQ(udp.bytesAvailable(), -1);
    EXPECT_EQ(tcp.readDatagram(&c, 1), -1);
    EXPECT_FALSE(udp.joinMulticastGroup(ZHostAddress(ZString::fromLatin1("239.1.1.1")), ZNetworkInterface()));
    EXPECT_NE(warnings.last().find(": Unimplemented code."), std::string::npos);
}

TEST(NativeSocketEngine, OptionTable)
{
    ZNativeSocketEngine tcp, udp;
    ASSERT_TRUE(tcp.initialize(ZAbstractSocket::TcpSocket, ZAbstractSocket::IPv4Protocol));
    ASSERT_TRUE(udp.initialize(ZAbstractSocket::UdpSocket, ZAbstractSocket::IPv4Protocol));
    for (ZNativeSocketEngine *e : { &tcp, &udp }) {
        EXPECT_EQ(e->option(ZAbstractSocketEngine::ReceiveBufferSizeOption), -1);
        EXPECT_EQ(e->option(ZAbstractSocketEngine::NonBlockingSocketOption), 1);
        EXPECT_TRUE(e->setOption(ZAbstractSocketEngine::BroadcastSocketOption, 5));
        EXPECT_FALSE(e->setOption(ZAbstractSocketEngine::ReceiveOutOfBandData, 0));
        EXPECT_FALSE(e->setOption(ZAbstractSocketEngine::MulticastTtlOption, 1));
    }
    EXPECT_EQ(udp.option(ZAbstractSocketEngine::LowDelayOption), -1);
    EXPECT_FALSE(udp.setOption(ZAbstractSocketEngine::KeepAliveOption, 1));
}

class NativeEngineLoop : public EventLoopFixture
{
};

// Counts what reaches the receiver.
struct CountingReceiver : ZAbstractSocketEngineReceiver
{
    int reads = 0, writes = 0, closes = 0, connections = 0;
    void readNotification() { ++reads; }
    void writeNotification() { ++writes; }
    void closeNotification() { ++closes; }
    void exceptionNotification() {}
    void connectionNotification() { ++connections; }
};

TEST_F(NativeEngineLoop, UnreadBytesQueueInArrivalOrder)
{
    PosixListener peer;
    ZNativeSocketEngine engine;
    CountingReceiver receiver;
    engine.setReceiver(&receiver);
    ASSERT_TRUE(engine.initialize(ZAbstractSocket::TcpSocket, ZAbstractSocket::IPv4Protocol));
    ASSERT_TRUE(engine.connectToHost(ZHostAddress(ZString::fromLatin1("127.0.0.1")), zuint16(peer.port)));
    EXPECT_EQ(engine.state(), ZAbstractSocket::ConnectedState);
    EXPECT_EQ(receiver.connections, 0);
    const int fd = peer.accept();
    char buf[16];
    EXPECT_EQ(engine.read(buf, sizeof buf), 0); // nothing yet is not an error
    ASSERT_TRUE(writeAll(fd, "abc", 3));
    ASSERT_TRUE(spinUntil([&] { return engine.bytesAvailable() == 3; }));
    ASSERT_TRUE(writeAll(fd, "defgh", 5));
    ASSERT_TRUE(spinUntil([&] { return engine.bytesAvailable() == 8; }));
    ASSERT_TRUE(spinUntil([&] { return receiver.reads >= 2; }));
    EXPECT_EQ(engine.read(buf, 2), 2);
    EXPECT_EQ(engine.read(buf + 2, 16), 6);
    EXPECT_EQ(std::string(buf, 8), "abcdefgh");
    // Writable at once, once.
    engine.setWriteNotificationEnabled(true);
    EXPECT_EQ(receiver.writes, 1);
    EXPECT_FALSE(engine.isWriteNotificationEnabled());
    ::close(fd);
}

TEST_F(NativeEngineLoop, WaitForReadSemantics)
{
    PosixListener peer;
    ZNativeSocketEngine engine;
    ASSERT_TRUE(engine.initialize(ZAbstractSocket::TcpSocket, ZAbstractSocket::IPv4Protocol));
    ASSERT_TRUE(engine.connectToHost(ZHostAddress(ZString::fromLatin1("127.0.0.1")), zuint16(peer.port)));
    const int fd = peer.accept();
    bool timedOut = false;
    EXPECT_FALSE(engine.waitForRead(20, &timedOut));
    EXPECT_TRUE(timedOut);
    EXPECT_EQ(engine.error(), ZAbstractSocket::SocketTimeoutError);
    EXPECT_EQ(engine.errorString(), ZString::fromLatin1("Network operation timed out"));
    // Bytes already there end a wait of 0 ms.
    engine.setReadNotificationEnabled(false);
    ASSERT_TRUE(writeAll(fd, "x", 1));
    EXPECT_TRUE(engine.waitForRead(ZoTest::LongWaitMs, &timedOut));
    EXPECT_FALSE(timedOut);
    EXPECT_TRUE(engine.waitForRead(0, &timedOut));
    ::close(fd);
}

// Each stand-in failure reaches the socket layer as its error and text.
class StandInHooks : public EventLoopFixture
{
protected:
    void TearDown() override
    {
        for (int c = 0; c < zp::SocketHookCallCount; ++c)
            zp::setSocketCallFails(zp::SocketHookCall(c), 0);
        EventLoopFixture::TearDown();
    }
    std::pair<ZAbstractSocket::SocketError, ZString> connectAndRecord(ZTcpSocket &socket, int port)
    {
        std::pair<ZAbstractSocket::SocketError, ZString> seen{ ZAbstractSocket::UnknownSocketError, ZString() };
        bool got = false;
        const ZMetaObject::Connection c = ZObject::connect(&socket, errorSignal, &socket, [&](ZAbstractSocket::SocketError e) {
            if (!got)
                seen = { e, socket.errorString() };
            got = true;
        });
        socket.connectToHost(ZString::fromLatin1("127.0.0.1"), zuint16(port));
        spinUntil([&] { return got || socket.state() == ZAbstractSocket::ConnectedState; });
        ZObject::disconnect(c);
        return seen;
    }
};

TEST_F(StandInHooks, CreateConnectBindListenReadWriteSend)
{
    ZoTest::WarningCapture quiet;
    PosixListener peer;
    struct Row
    {
        const char *name;
        zp::SocketHookCall call;
        int code;
        ZAbstractSocket::SocketError error;
        const char *text;
    };
    const Row rows[] = {
        { "create", zp::SocketCreate, EMFILE, ZAbstractSocket::SocketResourceError, "Out of resources" },
        { "connect", zp::SocketConnect, ETIMEDOUT, ZAbstractSocket::NetworkError, "Connection timed out" },
        { "bind", zp::SocketBind, EADDRINUSE, ZAbstractSocket::AddressInUseError, "The bound address is already in use" },
        { "listen", zp::SocketListen, EACCES, ZAbstractSocket::SocketAccessError, "Permission denied" },
        { "read", zp::SocketRead, EIO, ZAbstractSocket::NetworkError, "Unable to receive a message" },
        { "write", zp::SocketWrite, EPIPE, ZAbstractSocket::RemoteHostClosedError, "The remote host closed the connection" },
        { "send", zp::SocketSend, EMSGSIZE, ZAbstractSocket::DatagramTooLargeError, "Datagram was too large to send" },
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        std::pair<ZAbstractSocket::SocketError, ZString> seen{ ZAbstractSocket::UnknownSocketError, ZString() };
        switch (row.call) {
        case zp::SocketCreate:
        case zp::SocketConnect: {
            zp::setSocketCallFails(row.call, row.code);
            ZTcpSocket socket;
            seen = connectAndRecord(socket, peer.port);
            break;
        }
        case zp::SocketBind: {
            zp::setSocketCallFails(row.call, row.code);
            ZUdpSocket socket;
            EXPECT_FALSE(socket.bind(ZHostAddress(ZHostAddress::LoopbackIPv4), 0));
            seen = { socket.error(), socket.errorString() };
            break;
        }
        case zp::SocketListen: {
            zp::setSocketCallFails(row.call, row.code);
            ZTcpServer server;
            EXPECT_FALSE(server.listen(ZHostAddress(ZHostAddress::LoopbackIPv4), 0));
            seen = { server.serverError(), server.errorString() };
            break;
        }
        case zp::SocketRead:
        case zp::SocketWrite: {
            ZTcpSocket socket;
            bool disconnected = false;
            ZObject::connect(&socket, &ZAbstractSocket::disconnected, &socket, [&] { disconnected = true; });
            connectAndRecord(socket, peer.port);
            const int fd = peer.accept();
            ASSERT_EQ(socket.state(), ZAbstractSocket::ConnectedState);
            bool got = false;
            ZObject::connect(&socket, errorSignal, &socket, [&](ZAbstractSocket::SocketError e) {
                if (!got)
                    seen = { e, socket.errorString() };
                got = true;
            });
            zp::setSocketCallFails(row.call, row.code);
            if (row.call == zp::SocketRead)
                writeAll(fd, "x", 1);
            else
                socket.write("x", 1);
            EXPECT_TRUE(spinUntil([&] { return got; }));
            if (row.call == zp::SocketRead) {
                EXPECT_TRUE(spinUntil([&] { return disconnected; }));
            }
            EXPECT_EQ(socket.state(), ZAbstractSocket::UnconnectedState);
            ::close(fd);
            break;
        }
        case zp::SocketSend: {
            zp::setSocketCallFails(row.call, row.code);
            ZUdpSocket socket;
            EXPECT_EQ(socket.writeDatagram(ZByteArray("x"), ZHostAddress(ZString::fromLatin1("127.0.0.1")), 9), -1);
            seen = { socket.error(), socket.errorString() };
            break;
        }
        default:
            break;
        }
        zp::setSocketCallFails(row.call, 0);
        EXPECT_EQ(seen.first, row.error);
        EXPECT_EQ(seen.second, ZString::fromLatin1(row.text));
    }
}

// Completions held past the engine's destruction find no engine when they finally run.
TEST_F(NativeEngineLoop, EnginesDestroyedWithCompletionsPending)
{
    PosixListener peer;
    ZTcpServer server;
    ASSERT_TRUE(server.listen(ZHostAddress(ZHostAddress::LoopbackIPv4), 0));
    const int accepted = connectTo(server.serverPort());
    ZTcpSocket *client = new ZTcpSocket;
    client->connectToHost(ZString::fromLatin1("127.0.0.1"), zuint16(peer.port));
    ASSERT_TRUE(spinUntil([&] { return client->state() == ZAbstractSocket::ConnectedState; }));
    ASSERT_TRUE(spinUntil([&] { return server.hasPendingConnections(); }));
    const int fd = peer.accept();

    zp::setSocketCompletionsHeld(true);
    // One read completes (held); destroying the sockets cancels the rest (held too).
    ASSERT_TRUE(writeAll(fd, "late", 4));
    ASSERT_TRUE(writeAll(accepted, "late", 4));
    ASSERT_TRUE(ZoTest::waitUntil([] { return zp::heldSocketCompletions() >= 2; }));
    delete client;
    server.close();
    const int held = zp::heldSocketCompletions();
    zp::setSocketCompletionsHeld(false);
    zp::releaseSocketCompletions();
    EXPECT_GE(held, 2);
    EXPECT_EQ(zp::heldSocketCompletions(), 0);
    for (int i = 0; i < 20; ++i)
        ZCoreApplication::processEvents();
    ::close(fd);
    ::close(accepted);
}

} // namespace
