#include "sockettest.h"

#include "corelib/thread/zthread.h"
#include "network/bearer/znetworkconfiguration.h"
#include "network/bearer/znetworksession.h"
#include "network/bearer/znetworksession_p.h"
#include "network/kernel/zhostaddress.h"
#include "network/kernel/zhostinfo_p.h"
#include "network/socket/znativesocketengine_p.h"
#include "network/socket/zabstractsocket_p.h"
#include "network/socket/ztcpsocket.h"
#include "platform/hostname.h"
#include "platform/testhooks_p.h"
#include "shared/messagecapture.h"

#include <netdb.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <vector>

using namespace SocketTest;

namespace {

// Records the socket's signals as one line each, in order.
struct SignalLog : ZObject
{
    std::vector<std::string> events;
    ZAbstractSocket::SocketError lastError = ZAbstractSocket::UnknownSocketError;
    ZString lastErrorText;

    void attach(ZAbstractSocket *s)
    {
        ZObject::connect(s, &ZAbstractSocket::hostFound, this, [this] { events.push_back("hostFound"); });
        ZObject::connect(s, &ZAbstractSocket::connected, this, [this] { events.push_back("connected"); });
        ZObject::connect(s, &ZAbstractSocket::disconnected, this, [this] { events.push_back("disconnected"); });
        ZObject::connect(s, &ZAbstractSocket::stateChanged, this,
                         [this](ZAbstractSocket::SocketState st) { events.push_back("state" + std::to_string(int(st))); });
        ZObject::connect(s, errorSignal, this, [this, s](ZAbstractSocket::SocketError e) {
            lastError = e;
            lastErrorText = s->errorString();
            events.push_back("error" + std::to_string(int(e)));
        });
    }
    bool has(const std::string &e) const { return std::find(events.begin(), events.end(), e) != events.end(); }
    size_t indexOf(const std::string &e) const { return size_t(std::find(events.begin(), events.end(), e) - events.begin()); }
};

class TcpSocketTest : public EventLoopFixture
{
};

TEST_F(TcpSocketTest, ConnectsToALiteralAddressWithoutALookUp)
{
    PosixListener peer;
    ZTcpSocket socket;
    SignalLog log;
    log.attach(&socket);
    socket.connectToHost(ZString::fromLatin1("127.0.0.1"), zuint16(peer.port));
    ASSERT_TRUE(spinUntil([&] { return socket.state() == ZAbstractSocket::ConnectedState; }));
    const int fd = peer.accept();
    ASSERT_GE(fd, 0);
    EXPECT_EQ(log.events, (std::vector<std::string>{ "state1", "state2", "hostFound", "state3", "connected" }));
    EXPECT_EQ(socket.peerAddress().toString(), ZString::fromLatin1("127.0.0.1"));
    EXPECT_EQ(socket.peerPort(), zuint16(peer.port));
    EXPECT_NE(socket.localPort(), 0);
    EXPECT_GE(socket.socketDescriptor(), 1);
    ::close(fd);
}

TEST_F(TcpSocketTest, RefusedPortReportsTheErrorWithoutDisconnected)
{
    ZTcpSocket socket;
    SignalLog log;
    log.attach(&socket);
    socket.connectToHost(ZHostAddress(ZString::fromLatin1("127.0.0.1")), zuint16(closedPort()));
    ASSERT_TRUE(spinUntil([&] { return log.has("error0"); }));
    EXPECT_EQ(socket.state(), ZAbstractSocket::UnconnectedState);
    EXPECT_EQ(socket.error(), ZAbstractSocket::ConnectionRefusedError);
    EXPECT_EQ(socket.errorString(), ZString::fromLatin1("Connection refused"));
    EXPECT_FALSE(log.has("disconnected"));
    EXPECT_FALSE(log.has("connected"));
    EXPECT_EQ(log.events.back(), "error0");
}

TEST_F(TcpSocketTest, ConnectingWhileConnectedWarnsAndKeepsTheConnection)
{
    PosixListener peer;
    ZTcpSocket socket;
    socket.connectToHost(ZString::fromLatin1("127.0.0.1"), zuint16(peer.port));
    ASSERT_TRUE(spinUntil([&] { return socket.state() == ZAbstractSocket::ConnectedState; }));
    ZoTest::WarningCapture warnings;
    SignalLog log;
    log.attach(&socket);
    socket.connectToHost(ZString::fromLatin1("127.0.0.1"), zuint16(peer.port));
    EXPECT_EQ(socket.state(), ZAbstractSocket::ConnectedState);
    EXPECT_EQ(socket.error(), ZAbstractSocket::OperationError);
    EXPECT_EQ(socket.errorString(), ZString::fromLatin1("Trying to connect while connection is in progress"));
    EXPECT_EQ(log.events, std::vector<std::string>{ "error19" });
    EXPECT_NE(warnings.last().find("already looking up or connecting/connected to \"127.0.0.1\""), std::string::npos);
}

TEST_F(TcpSocketTest, WriteBeforeConnectingFails)
{
    ZTcpSocket socket;
    socket.open(ZIODevice::ReadWrite);
    EXPECT_EQ(socket.write("x", 1), -1);
    EXPECT_EQ(socket.errorString(), ZString::fromLatin1("Socket is not connected"));
}

// 16 MiB each way at once: our socket writes while a peer thread echoes it back.
TEST_F(TcpSocketTest, EchoesSixteenMebibytesBothWays)
{
    const size_t total = size_t(16) << 20;
    PosixListener peer;
    std::atomic<bool> peerOk{ false };
    std::thread echo([&] {
        const int fd = peer.accept();
        if (fd < 0)
            return;
        std::vector<char> buf(65536);
        size_t done = 0;
        bool ok = true;
        while (ok && done < total) {
            pollfd p{ fd, POLLIN, 0 };
            ok = ::poll(&p, 1, ZoTest::LongWaitMs) == 1;
            const ssize_t n = ok ? ::recv(fd, buf.data(), std::min(buf.size(), total - done), 0) : -1;
            ok = n > 0 && writeAll(fd, buf.data(), size_t(n));
            done += ok ? size_t(n) : 0;
        }
        peerOk = ok;
        ::close(fd);
    });
    ZTcpSocket socket;
    std::vector<char> out(total);
    for (size_t i = 0; i < total; ++i)
        out[i] = patternByte(i);
    std::vector<char> in;
    in.reserve(total);
    zint64 written = 0;
    ZObject::connect(&socket, &ZIODevice::bytesWritten, &socket, [&](zint64 n) { written += n; });
    ZObject::connect(&socket, &ZIODevice::readyRead, &socket, [&] {
        const ZByteArray chunk = socket.readAll();
        in.insert(in.end(), chunk.constData(), chunk.constData() + chunk.size());
    });
    ZObject::connect(&socket, &ZAbstractSocket::connected, &socket, [&] {
        for (size_t off = 0; off < total; off += 65536)
            socket.write(out.data() + off, zint64(std::min<size_t>(65536, total - off)));
    });
    socket.connectToHost(ZString::fromLatin1("127.0.0.1"), zuint16(peer.port));
    const bool done = spinUntil([&] { return in.size() >= total; });
    socket.abort();
    echo.join();
    ASSERT_TRUE(done) << in.size();
    EXPECT_TRUE(peerOk.load());
    EXPECT_EQ(written, zint64(total));
    EXPECT_TRUE(in == out);
}

struct PeerCloseCase
{
    const char *name;
    bool reset;
    bool unbuffered;
};

class PeerCloseTest : public EventLoopFixture, public ::testing::WithParamInterface<PeerCloseCase>
{
};

// A peer's FIN or reset reaches RemoteHostClosedError, then disconnected; the bytes sent
// before a FIN stay readable.
TEST_P(PeerCloseTest, ReachesTheErrorThenDisconnected)
{
    const PeerCloseCase c = GetParam();
    PosixListener peer;
    ZTcpSocket socket;
    SignalLog log;
    log.attach(&socket);
    ZByteArray received;
    ZObject::connect(&socket, &ZIODevice::readyRead, &socket, [&] {
        if (c.unbuffered)
            received += socket.readAll();
    });
    socket.connectToHost(ZString::fromLatin1("127.0.0.1"), zuint16(peer.port),
                         c.unbuffered ? ZIODevice::ReadWrite | ZIODevice::Unbuffered : ZIODevice::ReadWrite);
    const int fd = peer.accept();
    ASSERT_GE(fd, 0);
    ASSERT_TRUE(spinUntil([&] { return socket.state() == ZAbstractSocket::ConnectedState; }));
    if (c.reset) {
        resetClose(fd);
    } else {
        ASSERT_TRUE(writeAll(fd, "abc", 3));
        ::close(fd);
    }
    ASSERT_TRUE(spinUntil([&] { return log.has("disconnected"); }));
    EXPECT_EQ(socket.state(), ZAbstractSocket::UnconnectedState);
    EXPECT_EQ(log.lastError, ZAbstractSocket::RemoteHostClosedError);
    EXPECT_EQ(log.lastErrorText, ZString::fromLatin1("The remote host closed the connection"));
    EXPECT_LT(log.indexOf("error1"), log.indexOf("disconnected"));
    if (!c.reset) {
        if (!c.unbuffered)
            received = socket.readAll();
        EXPECT_EQ(received, ZByteArray("abc"));
    }
}

INSTANTIATE_TEST_SUITE_P(Peer, PeerCloseTest,
                         ::testing::Values(PeerCloseCase{ "FinBuffered", false, false },
                                           PeerCloseCase{ "FinUnbuffered", false, true },
                                           PeerCloseCase{ "ResetBuffered", true, false },
                                           PeerCloseCase{ "ResetUnbuffered", true, true }),
                         [](const ::testing::TestParamInfo<PeerCloseCase> &info) { return info.param.name; });

// A peer pushing 256 MiB while the socket holds at most 64 KiB: what the socket and its
// engine hold stays small, and every byte arrives in order.
TEST_F(TcpSocketTest, ReadBufferLimitBoundsWhatIsHeld)
{
    const size_t total = size_t(256) << 20;
    PosixListener peer;
    std::atomic<bool> stop{ false };
    std::thread writer([&] {
        const int fd = peer.accept();
        if (fd < 0)
            return;
        std::vector<char> buf(1 << 16);
        for (size_t off = 0; off < total && !stop; off += buf.size()) {
            for (size_t i = 0; i < buf.size(); ++i)
                buf[i] = patternByte(off + i);
            if (!writeAll(fd, buf.data(), buf.size()))
                break;
        }
        ::close(fd);
    });
    ZTcpSocket socket;
    socket.connectToHost(ZString::fromLatin1("127.0.0.1"), zuint16(peer.port));
    ASSERT_TRUE(spinUntil([&] { return socket.state() == ZAbstractSocket::ConnectedState; }));
    socket.setReadBufferSize(65536);
    size_t got = 0;
    zint64 maxHeld = 0;
    bool inOrder = true;
    std::vector<char> buf(1 << 15);
    const bool done = spinUntil([&] {
        // The engine goes once the peer's end has been read.
        if (ZAbstractSocketEngine *engine = ZAbstractSocketPrivate::get(&socket)->socketEngine) {
            ZNativeSocketEnginePrivate *ed = ZNativeSocketEnginePrivate::get(static_cast<ZNativeSocketEngine *>(engine));
            std::lock_guard<std::mutex> g(ed->channel->lock);
            maxHeld = std::max(maxHeld, zint64(ed->channel->store.capacity()) + socket.bytesAvailable());
        }
        zint64 n;
        while ((n = socket.read(buf.data(), zint64(buf.size()))) > 0 && inOrder) {
            for (zint64 i = 0; i < n && inOrder; ++i)
                inOrder = buf[size_t(i)] == patternByte(got + size_t(i));
            got += size_t(n);
        }
        return got >= total || !inOrder;
    });
    stop = true;
    socket.abort();
    writer.join();
    ASSERT_TRUE(done) << got;
    EXPECT_TRUE(inOrder) << "at " << got;
    EXPECT_EQ(got, total);
    EXPECT_LT(maxHeld, zint64(1) << 20);
}

// Without an event dispatcher only the blocking waits move the socket.
TEST(TcpSocketNoEventLoop, WaitsDriveConnectTransferAndClose)
{
    PosixListener peer;
    std::thread echo([&] {
        const int fd = peer.accept();
        if (fd < 0)
            return;
        char buf[5];
        if (readAll(fd, buf, 5))
            writeAll(fd, buf, 5);
        ::close(fd);
    });
    bool connected = false, written = false, readReady = false, disconnected = false;
    ZByteArray reply;
    ZAbstractSocket::SocketState endState = ZAbstractSocket::ConnectedState;
    std::thread client([&] {
        ZTcpSocket socket;
        socket.connectToHost(ZString::fromLatin1("127.0.0.1"), zuint16(peer.port));
        connected = socket.waitForConnected(ZoTest::LongWaitMs);
        socket.write("hello", 5);
        written = socket.waitForBytesWritten(ZoTest::LongWaitMs);
        while (socket.bytesAvailable() < 5 && (readReady = socket.waitForReadyRead(ZoTest::LongWaitMs))) {
        }
        reply = socket.read(5);
        disconnected = socket.waitForDisconnected(ZoTest::LongWaitMs);
        endState = socket.state();
    });
    client.join();
    echo.join();
    EXPECT_TRUE(connected);
    EXPECT_TRUE(written);
    EXPECT_TRUE(readReady);
    EXPECT_EQ(reply, ZByteArray("hello"));
    EXPECT_TRUE(disconnected);
    EXPECT_EQ(endState, ZAbstractSocket::UnconnectedState);
}

TEST(TcpSocketNoEventLoop, WaitForReadyReadTimesOut)
{
    PosixListener peer;
    ZTcpSocket socket;
    socket.connectToHost(ZString::fromLatin1("127.0.0.1"), zuint16(peer.port));
    ASSERT_TRUE(socket.waitForConnected(ZoTest::LongWaitMs));
    const int fd = peer.accept();
    EXPECT_FALSE(socket.waitForReadyRead(50));
    EXPECT_EQ(socket.error(), ZAbstractSocket::SocketTimeoutError);
    EXPECT_EQ(socket.state(), ZAbstractSocket::ConnectedState);
    ZoTest::WarningCapture warnings;
    EXPECT_FALSE(socket.waitForBytesWritten(10)); // nothing to write
    ::close(fd);
}

TEST(TcpSocketNoEventLoop, WaitsInUnconnectedStateWarn)
{
    ZTcpSocket socket;
    ZoTest::WarningCapture warnings;
    EXPECT_FALSE(socket.waitForBytesWritten(10));
    EXPECT_EQ(warnings.last(), "ZAbstractSocket::waitForBytesWritten() is not allowed in UnconnectedState");
    EXPECT_FALSE(socket.waitForDisconnected(10));
    EXPECT_EQ(warnings.last(), "ZAbstractSocket::waitForDisconnected() is not allowed in UnconnectedState");
    EXPECT_FALSE(socket.waitForReadyRead(10));
}

// Disconnecting after a large write: the peer gets every byte, then the end of the stream.
TEST_F(TcpSocketTest, DisconnectAfterALargeWriteDeliversEverythingFirst)
{
    PosixListener peer;
    ZTcpSocket socket;
    SignalLog log;
    log.attach(&socket);
    socket.connectToHost(ZString::fromLatin1("127.0.0.1"), zuint16(peer.port));
    ASSERT_TRUE(spinUntil([&] { return socket.state() == ZAbstractSocket::ConnectedState; }));
    const int fd = peer.accept();
    const size_t total = size_t(8) << 20;
    std::vector<char> out(total);
    for (size_t i = 0; i < total; ++i)
        out[i] = patternByte(i);
    std::vector<char> in(total);
    bool gotAll = false, gotEnd = false;
    std::thread reader([&] {
        gotAll = readAll(fd, in.data(), total);
        char extra;
        pollfd p{ fd, POLLIN, 0 };
        gotEnd = ::poll(&p, 1, ZoTest::LongWaitMs) == 1 && ::recv(fd, &extra, 1, 0) == 0;
    });
    zint64 written = 0;
    ZObject::connect(&socket, &ZIODevice::bytesWritten, &socket, [&](zint64 n) { written += n; });
    socket.write(out.data(), zint64(total));
    socket.disconnectFromHost();
    const bool disconnected = spinUntil([&] { return log.has("disconnected"); });
    reader.join();
    ASSERT_TRUE(disconnected);
    EXPECT_TRUE(gotAll);
    EXPECT_TRUE(gotEnd);
    EXPECT_TRUE(in == out);
    EXPECT_EQ(written, zint64(total));
    EXPECT_EQ(socket.state(), ZAbstractSocket::UnconnectedState);
    ::close(fd);
}

TEST_F(TcpSocketTest, OptionsAndTheirAbsence)
{
    ZTcpSocket socket;
    EXPECT_FALSE(socket.socketOption(ZAbstractSocket::LowDelayOption).isValid());
    PosixListener peer;
    socket.connectToHost(ZString::fromLatin1("127.0.0.1"), zuint16(peer.port));
    ASSERT_TRUE(spinUntil([&] { return socket.state() == ZAbstractSocket::ConnectedState; }));
    socket.setSocketOption(ZAbstractSocket::LowDelayOption, 1);
    EXPECT_EQ(socket.socketOption(ZAbstractSocket::LowDelayOption).toInt(), 1);
    socket.setSocketOption(ZAbstractSocket::KeepAliveOption, 1);
    EXPECT_EQ(socket.socketOption(ZAbstractSocket::KeepAliveOption).toInt(), 1);
    socket.setSocketOption(ZAbstractSocket::KeepAliveOption, 0);
    EXPECT_EQ(socket.socketOption(ZAbstractSocket::KeepAliveOption).toInt(), 0);
    EXPECT_FALSE(socket.socketOption(ZAbstractSocket::ReceiveBufferSizeSocketOption).isValid());
    EXPECT_GT(socket.socketOption(ZAbstractSocket::SendBufferSizeSocketOption).toInt(), 0);
}

// The HTTP connection's pause switches every notification off and back on.
TEST_F(TcpSocketTest, SuspendedNotificationsHoldBackReadyRead)
{
    PosixListener peer;
    ZTcpSocket socket;
    socket.connectToHost(ZString::fromLatin1("127.0.0.1"), zuint16(peer.port));
    ASSERT_TRUE(spinUntil([&] { return socket.state() == ZAbstractSocket::ConnectedState; }));
    const int fd = peer.accept();
    int readyReads = 0;
    ZObject::connect(&socket, &ZIODevice::readyRead, &socket, [&] { ++readyReads; });
    suspendSocketNotifications(&socket);
    ASSERT_TRUE(writeAll(fd, "xyz", 3));
    ZNativeSocketEngine *engine =
        static_cast<ZNativeSocketEngine *>(ZAbstractSocketPrivate::get(&socket)->socketEngine);
    ASSERT_TRUE(spinUntil([&] { return engine->bytesAvailable() == 3; }));
    for (int i = 0; i < 20; ++i)
        ZCoreApplication::processEvents();
    EXPECT_EQ(readyReads, 0);
    restoreSocketNotifications(&socket);
    EXPECT_TRUE(engine->isReadNotificationEnabled());
    ::close(fd);
}

// Names go through the host look-up; each address is tried twice before the socket gives up.
class TcpSocketByName : public EventLoopFixture
{
protected:
    void TearDown() override
    {
        zp::setFixedHostAddresses(nullptr, nullptr, 0);
        zp::setHostNameResolutionFails(0);
        EventLoopFixture::TearDown();
    }
};

zp::ResolvedAddress loopbackV4()
{
    zp::ResolvedAddress a;
    a.family = 4;
    const unsigned char bytes[4] = { 127, 0, 0, 1 };
    std::copy(bytes, bytes + 4, a.address);
    return a;
}

TEST_F(TcpSocketByName, LooksUpThenConnects)
{
    PosixListener peer;
    // A name of its own each run: the look-up caches answers for a minute.
    static int run = 0;
    const std::string name = "peer" + std::to_string(++run) + ".example";
    const zp::ResolvedAddress one = loopbackV4();
    zp::setFixedHostAddresses(name.c_str(), &one, 1);
    ZTcpSocket socket;
    SignalLog log;
    log.attach(&socket);
    socket.connectToHost(ZString::fromLatin1(name.c_str()), zuint16(peer.port));
    EXPECT_EQ(socket.state(), ZAbstractSocket::HostLookupState);
    ASSERT_TRUE(spinUntil([&] { return log.has("connected") || log.has("error2"); }));
    EXPECT_EQ(log.events, (std::vector<std::string>{ "state1", "state2", "hostFound", "state3", "connected" }));
    EXPECT_EQ(socket.peerName(), ZString::fromLatin1(name.c_str()));
    EXPECT_EQ(socket.peerAddress().toString(), ZString::fromLatin1("127.0.0.1"));
}

TEST_F(TcpSocketByName, NoUsableAddressIsHostNotFound)
{
    struct Row
    {
        const char *name;
        int eai;
        ZAbstractSocket::NetworkLayerProtocol protocol;
    };
    const zp::ResolvedAddress one = loopbackV4();
    zp::setFixedHostAddresses("v4only.example", &one, 1);
    const Row rows[] = { { "missing.example", EAI_NONAME, ZAbstractSocket::AnyIPProtocol },
                         { "v4only.example", 0, ZAbstractSocket::IPv6Protocol } };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.name);
        zp::setHostNameResolutionFails(row.eai);
        ZTcpSocket socket;
        SignalLog log;
        log.attach(&socket);
        socket.connectToHost(ZString::fromLatin1(row.name), 80, ZIODevice::ReadWrite, row.protocol);
        ASSERT_TRUE(spinUntil([&] { return !log.events.empty() && log.events.back() == "error2"; }));
        EXPECT_EQ(socket.errorString(), ZString::fromLatin1("Host not found"));
        EXPECT_EQ(socket.state(), ZAbstractSocket::UnconnectedState);
        EXPECT_FALSE(log.has("hostFound"));
    }
}

TEST(TcpSocketByNameNoEventLoop, WaitForConnectedLooksUpOnTheSpot)
{
    PosixListener peer;
    ZTcpSocket socket;
    socket.connectToHost(ZString::fromLatin1("localhost"), zuint16(peer.port), ZIODevice::ReadWrite,
                         ZAbstractSocket::IPv4Protocol);
    EXPECT_EQ(socket.state(), ZAbstractSocket::HostLookupState);
    EXPECT_TRUE(socket.waitForConnected(ZoTest::LongWaitMs));
    EXPECT_EQ(socket.peerAddress().toString(), ZString::fromLatin1("127.0.0.1"));
}

// Without an event loop waitForConnected resolves on the spot, through the socket's network
// session when the property holds one; any other value of the property is ignored.
TEST(TcpSocketByNameNoEventLoop, WaitForConnectedResolvesWithOrWithoutASession)
{
    ZHostInfoLookupManager *manager = hostInfoLookupManager();
    ASSERT_NE(manager, nullptr);
    const zp::ResolvedAddress one = loopbackV4();
    zp::setFixedHostAddresses("session-peer.example", &one, 1);
    const ZSharedPointer<ZNetworkSession> session(new ZNetworkSession(ZNetworkConfiguration()));
    struct Row
    {
        const char *what;
        ZVariant property;
    };
    const Row rows[] = {
        { "session", ZVariant::fromValue(session) },
        { "no property", ZVariant() },
        { "null session", ZVariant::fromValue(ZSharedPointer<ZNetworkSession>()) },
        { "not a session", ZVariant(42) },
    };
    const ZString host = ZString::fromLatin1("session-peer.example");
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        PosixListener peer;
        manager->cache.clear();
        const int resolutions = zp::hostNameResolutionCount();
        ZTcpSocket socket;
        socket.setProperty("_z_networksession", row.property);
        socket.connectToHost(host, zuint16(peer.port));
        ASSERT_EQ(socket.state(), ZAbstractSocket::HostLookupState);
        EXPECT_TRUE(socket.waitForConnected(ZoTest::LongWaitMs));
        EXPECT_EQ(zp::hostNameResolutionCount(), resolutions + 1);
        EXPECT_EQ(socket.peerAddress().toString(), ZString::fromLatin1("127.0.0.1"));
        EXPECT_EQ(socket.peerName(), host);
        bool valid = false;
        manager->cache.find(host, &valid);
        EXPECT_TRUE(valid);
        const int fd = peer.accept();
        if (fd >= 0)
            ::close(fd);
    }
    manager->cache.clear();
    zp::setFixedHostAddresses(nullptr, nullptr, 0);
}

} // namespace
