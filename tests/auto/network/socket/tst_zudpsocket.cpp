#include "sockettest.h"

#include "network/kernel/zhostaddress.h"
#include "network/kernel/znetworkinterface.h"
#include "network/socket/zudpsocket.h"
#include "shared/messagecapture.h"

#include <vector>

using namespace SocketTest;

namespace {

// A POSIX datagram socket on 127.0.0.1.
struct PosixUdp
{
    PosixUdp()
    {
        fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        sockaddr_in a = loopback(0);
        ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
        socklen_t len = sizeof a;
        getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
        port = ntohs(a.sin_port);
    }
    ~PosixUdp() { ::close(fd); }
    bool sendTo(int toPort, const std::vector<char> &data) const
    {
        sockaddr_in a = loopback(toPort);
        return ::sendto(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof a)
            == ssize_t(data.size());
    }
    // The next datagram, or a size of -1 after the long limit.
    ssize_t receive(std::vector<char> &data, int *fromPort = nullptr) const
    {
        pollfd p{ fd, POLLIN, 0 };
        if (::poll(&p, 1, ZoTest::LongWaitMs) != 1)
            return -1;
        data.resize(65536);
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(fd, data.data(), data.size(), 0, reinterpret_cast<sockaddr *>(&from), &len);
        if (fromPort)
            *fromPort = ntohs(from.sin_port);
        data.resize(size_t(std::max<ssize_t>(n, 0)));
        return n;
    }
    int fd = -1;
    int port = 0;
};

std::vector<char> datagramOf(size_t size, char seed)
{
    std::vector<char> d(size);
    for (size_t i = 0; i < size; ++i)
        d[i] = char(seed + i * 7);
    return d;
}

class UdpSocketTest : public EventLoopFixture, public ::testing::WithParamInterface<size_t>
{
};

// 0, 1 and the largest IPv4 payload arrive whole, both ways, with their sender.
TEST_P(UdpSocketTest, DatagramSizesArriveWholeBothWays)
{
    const size_t size = GetParam();
    PosixUdp peer;
    ZUdpSocket socket;
    ASSERT_TRUE(socket.bind(ZHostAddress(ZHostAddress::LoopbackIPv4), 0));
    EXPECT_EQ(socket.state(), ZAbstractSocket::BoundState);
    ASSERT_NE(socket.localPort(), 0);

    const std::vector<char> sent = datagramOf(size, 3);
    ASSERT_TRUE(peer.sendTo(socket.localPort(), sent));
    ASSERT_TRUE(spinUntil([&] { return socket.hasPendingDatagrams(); }));
    EXPECT_EQ(socket.pendingDatagramSize(), zint64(size));
    std::vector<char> got(size + 16, 'z');
    ZHostAddress from;
    zuint16 fromPort = 0;
    EXPECT_EQ(socket.readDatagram(got.data(), zint64(got.size()), &from, &fromPort), zint64(size));
    got.resize(size);
    EXPECT_TRUE(got == sent);
    EXPECT_EQ(from.toString(), ZString::fromLatin1("127.0.0.1"));
    EXPECT_EQ(fromPort, zuint16(peer.port));
    EXPECT_FALSE(socket.hasPendingDatagrams());

    EXPECT_EQ(socket.writeDatagram(sent.data(), zint64(size), ZHostAddress(ZString::fromLatin1("127.0.0.1")),
                                   zuint16(peer.port)),
              zint64(size));
    std::vector<char> echoed;
    int senderPort = 0;
    EXPECT_EQ(peer.receive(echoed, &senderPort), ssize_t(size));
    EXPECT_TRUE(echoed == sent);
    EXPECT_EQ(senderPort, int(socket.localPort()));
}

INSTANTIATE_TEST_SUITE_P(Sizes, UdpSocketTest, ::testing::Values(size_t(0), size_t(1), size_t(65507)));

class UdpSocketBehaviour : public EventLoopFixture
{
};

// A short read takes the head of one datagram and drops its rest; the next one is intact.
TEST_F(UdpSocketBehaviour, TruncationKeepsBoundaries)
{
    PosixUdp peer;
    ZUdpSocket socket;
    ASSERT_TRUE(socket.bind(ZHostAddress(ZHostAddress::LoopbackIPv4), 0));
    const std::vector<char> first = datagramOf(100, 1), second = datagramOf(20, 50);
    ASSERT_TRUE(peer.sendTo(socket.localPort(), first));
    ASSERT_TRUE(peer.sendTo(socket.localPort(), second));
    ASSERT_TRUE(spinUntil([&] { return socket.pendingDatagramSize() == 100; }));
    char buf[128];
    EXPECT_EQ(socket.readDatagram(buf, 10), 10);
    EXPECT_TRUE(std::equal(buf, buf + 10, first.begin()));
    ASSERT_TRUE(spinUntil([&] { return socket.hasPendingDatagrams(); }));
    EXPECT_EQ(socket.pendingDatagramSize(), 20);
    EXPECT_EQ(socket.readDatagram(buf, sizeof buf), 20);
    EXPECT_TRUE(std::equal(buf, buf + 20, second.begin()));
    EXPECT_EQ(socket.readDatagram(buf, sizeof buf), -1);
}

TEST_F(UdpSocketBehaviour, WriteWithoutBindBindsAnEphemeralPortOnce)
{
    PosixUdp peer;
    std::vector<int> states;
    zint64 written = -1;
    ZUdpSocket socket;
    ZObject::connect(&socket, &ZAbstractSocket::stateChanged, &socket,
                     [&](ZAbstractSocket::SocketState s) { states.push_back(int(s)); });
    ZObject::connect(&socket, &ZIODevice::bytesWritten, &socket, [&](zint64 n) { written = n; });
    EXPECT_EQ(socket.writeDatagram(ZByteArray("ping"), ZHostAddress(ZString::fromLatin1("127.0.0.1")),
                                   zuint16(peer.port)),
              4);
    EXPECT_EQ(states, std::vector<int>{ int(ZAbstractSocket::BoundState) });
    EXPECT_EQ(written, 4);
    EXPECT_NE(socket.localPort(), 0);
    std::vector<char> got;
    int senderPort = 0;
    ASSERT_EQ(peer.receive(got, &senderPort), 4);
    // The reply reaches the socket on its ephemeral port.
    ASSERT_TRUE(peer.sendTo(senderPort, datagramOf(5, 9)));
    ASSERT_TRUE(spinUntil([&] { return socket.hasPendingDatagrams(); }));
    EXPECT_EQ(socket.pendingDatagramSize(), 5);
}

TEST_F(UdpSocketBehaviour, UnboundOperationsWarnAndCreateNoEngine)
{
    ZUdpSocket socket;
    ZoTest::WarningCapture warnings;
    char buf[4];
    EXPECT_EQ(socket.readDatagram(buf, 4), -1);
    EXPECT_EQ(warnings.last(),
              "ZUdpSocket::readDatagram() called on a ZUdpSocket when not in ZUdpSocket::BoundState");
    EXPECT_FALSE(socket.hasPendingDatagrams());
    EXPECT_EQ(warnings.last(),
              "ZUdpSocket::hasPendingDatagrams() called on a ZUdpSocket when not in ZUdpSocket::BoundState");
    EXPECT_EQ(socket.pendingDatagramSize(), -1);
    EXPECT_FALSE(socket.joinMulticastGroup(ZHostAddress(ZString::fromLatin1("239.0.0.1"))));
    EXPECT_EQ(socket.socketDescriptor(), -1);
    EXPECT_EQ(socket.state(), ZAbstractSocket::UnconnectedState);
}

// Readers get one readyRead per arrival and read inside it; nothing is lost in a burst.
TEST_F(UdpSocketBehaviour, BurstIsReadFromReadyRead)
{
    PosixUdp peer;
    ZUdpSocket socket;
    ASSERT_TRUE(socket.bind(ZHostAddress(ZHostAddress::LoopbackIPv4), 0));
    int got = 0;
    ZObject::connect(&socket, &ZIODevice::readyRead, &socket, [&] {
        char buf[64];
        while (socket.hasPendingDatagrams())
            if (socket.readDatagram(buf, sizeof buf) == 8)
                ++got;
    });
    for (int i = 0; i < 200; ++i)
        ASSERT_TRUE(peer.sendTo(socket.localPort(), datagramOf(8, char(i))));
    EXPECT_TRUE(spinUntil([&] { return got == 200; })) << got;
}

} // namespace
