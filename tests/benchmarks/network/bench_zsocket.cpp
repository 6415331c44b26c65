// Sockets on loopback against plain POSIX sockets: TCP throughput each way in 64 KiB writes,
// 1-byte TCP round trips, and 1 KiB UDP datagrams (sent, and echoed round trips). Our side
// runs an event loop; the peer side blocks in the system calls (or waits in epoll).

#include "peerratio.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zvariant.h"
#include "network/kernel/zhostaddress.h"
#include "network/socket/ztcpserver.h"
#include "network/socket/ztcpsocket.h"
#include "network/socket/zudpsocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

const size_t TcpBytes = size_t(1) << 30;
const size_t Chunk = 65536;
const int RoundTrips = 20000;
const int Datagrams = 100000;
const int DatagramEchoes = 20000;

char arg0[] = "bench_zsocket";
char *argv0[] = { arg0, nullptr };
int argc0 = 1;

ZCoreApplication *app()
{
    static ZCoreApplication *a = new ZCoreApplication(argc0, argv0);
    return a;
}

sockaddr_in loopback(int port)
{
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_port = htons(uint16_t(port));
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    return a;
}

int listenOn(int *port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    const int on = 1;
    setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on);
    sockaddr_in a = loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    ::listen(fd, 8);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

int connectTo(int port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a = loopback(port);
    ::connect(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    const int on = 1;
    setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
    return fd;
}

void sendAll(int fd, size_t total)
{
    std::vector<char> buf(Chunk, 'x');
    for (size_t sent = 0; sent < total;) {
        const ssize_t n = ::send(fd, buf.data(), std::min(Chunk, total - sent), MSG_NOSIGNAL);
        if (n <= 0)
            return;
        sent += size_t(n);
    }
}

void drain(int fd, size_t total)
{
    std::vector<char> buf(Chunk);
    for (size_t got = 0; got < total;) {
        const ssize_t n = ::recv(fd, buf.data(), buf.size(), 0);
        if (n <= 0)
            return;
        got += size_t(n);
    }
}

void echoBytes(int fd, int count)
{
    char c;
    for (int i = 0; i < count && ::recv(fd, &c, 1, 0) == 1; ++i)
        ::send(fd, &c, 1, MSG_NOSIGNAL);
}

// Connects our socket to a POSIX peer; the peer's descriptor comes back.
int connectOurs(ZTcpSocket &socket, int listener, int port)
{
    socket.connectToHost(ZString::fromLatin1("127.0.0.1"), zuint16(port));
    while (socket.state() != ZAbstractSocket::ConnectedState)
        ZCoreApplication::processEvents();
    socket.setSocketOption(ZAbstractSocket::LowDelayOption, 1);
    return ::accept(listener, nullptr, nullptr);
}

void BM_TcpReceiveVsRecv(benchmark::State &state)
{
    app();
    int port = 0;
    const int listener = listenOn(&port);
    ZoBench::PeerRatio ratio;
    std::vector<char> buf(Chunk);
    for (auto _ : state) {
        ratio.ours([&] {
            ZTcpSocket socket;
            const int fd = connectOurs(socket, listener, port);
            std::thread sender([&] { sendAll(fd, TcpBytes); });
            size_t got = 0;
            while (got < TcpBytes) {
                ZCoreApplication::processEvents();
                zint64 n;
                while ((n = socket.read(buf.data(), zint64(buf.size()))) > 0)
                    got += size_t(n);
            }
            sender.join();
            ::close(fd);
        });
        ratio.peer([&] {
            const int client = connectTo(port);
            const int fd = ::accept(listener, nullptr, nullptr);
            std::thread sender([&] { sendAll(fd, TcpBytes); });
            drain(client, TcpBytes);
            sender.join();
            ::close(fd);
            ::close(client);
        });
    }
    ::close(listener);
    ratio.report(state);
}

void BM_TcpSendVsSend(benchmark::State &state)
{
    app();
    int port = 0;
    const int listener = listenOn(&port);
    ZoBench::PeerRatio ratio;
    const std::vector<char> buf(Chunk, 'y');
    for (auto _ : state) {
        ratio.ours([&] {
            ZTcpSocket socket;
            const int fd = connectOurs(socket, listener, port);
            std::thread sink([&] { drain(fd, TcpBytes); });
            for (size_t sent = 0; sent < TcpBytes; sent += Chunk)
                socket.write(buf.data(), zint64(Chunk));
            while (socket.bytesToWrite() > 0)
                ZCoreApplication::processEvents();
            sink.join();
            ::close(fd);
        });
        ratio.peer([&] {
            const int client = connectTo(port);
            const int fd = ::accept(listener, nullptr, nullptr);
            std::thread sink([&] { drain(fd, TcpBytes); });
            sendAll(client, TcpBytes);
            sink.join();
            ::close(fd);
            ::close(client);
        });
    }
    ::close(listener);
    ratio.report(state);
}

void pingPong(benchmark::State &state, bool epoll)
{
    app();
    int port = 0;
    const int listener = listenOn(&port);
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            ZTcpSocket socket;
            const int fd = connectOurs(socket, listener, port);
            std::thread echo([&] { echoBytes(fd, RoundTrips); });
            char c = 'p';
            for (int i = 0; i < RoundTrips; ++i) {
                socket.write(&c, 1);
                while (socket.read(&c, 1) != 1)
                    ZCoreApplication::processEvents();
            }
            echo.join();
            ::close(fd);
        });
        ratio.peer([&] {
            const int client = connectTo(port);
            const int fd = ::accept(listener, nullptr, nullptr);
            std::thread echo([&] { echoBytes(fd, RoundTrips); });
            const int ep = epoll ? epoll_create1(0) : -1;
            if (epoll) {
                epoll_event ev{};
                ev.events = EPOLLIN;
                epoll_ctl(ep, EPOLL_CTL_ADD, client, &ev);
            }
            char c = 'p';
            for (int i = 0; i < RoundTrips; ++i) {
                ::send(client, &c, 1, MSG_NOSIGNAL);
                if (epoll) {
                    epoll_event ev;
                    epoll_wait(ep, &ev, 1, -1);
                }
                ::recv(client, &c, 1, 0);
            }
            echo.join();
            if (epoll)
                ::close(ep);
            ::close(fd);
            ::close(client);
        });
    }
    ::close(listener);
    ratio.report(state);
}

void BM_TcpPingPongVsBlocking(benchmark::State &state) { pingPong(state, false); }
void BM_TcpPingPongVsEpoll(benchmark::State &state) { pingPong(state, true); }

int udpSocket(int *port)
{
    const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
    const int size = 4 << 20;
    setsockopt(fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
    sockaddr_in a = loopback(0);
    ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a);
    socklen_t len = sizeof a;
    getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len);
    *port = ntohs(a.sin_port);
    return fd;
}

void BM_UdpSendVsSendto(benchmark::State &state)
{
    app();
    int sinkPort = 0;
    const int sink = udpSocket(&sinkPort);
    ZoBench::PeerRatio ratio;
    std::vector<char> datagram(1024, 'd');
    const ZHostAddress to(ZString::fromLatin1("127.0.0.1"));
    for (auto _ : state) {
        ratio.ours([&] {
            ZUdpSocket socket;
            for (int i = 0; i < Datagrams; ++i)
                socket.writeDatagram(datagram.data(), zint64(datagram.size()), to, zuint16(sinkPort));
        });
        ratio.peer([&] {
            int port = 0;
            const int fd = udpSocket(&port);
            sockaddr_in a = loopback(sinkPort);
            for (int i = 0; i < Datagrams; ++i)
                ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof a);
            ::close(fd);
        });
        // Drop what the sink holds between rounds.
        char buf[2048];
        while (::recv(sink, buf, sizeof buf, MSG_DONTWAIT) > 0) {
        }
    }
    ::close(sink);
    state.counters["datagrams"] = Datagrams;
    ratio.report(state);
}

void echoDatagrams(int fd, int count)
{
    char buf[2048];
    for (int i = 0; i < count; ++i) {
        sockaddr_in from{};
        socklen_t len = sizeof from;
        const ssize_t n = ::recvfrom(fd, buf, sizeof buf, 0, reinterpret_cast<sockaddr *>(&from), &len);
        if (n < 0)
            return;
        ::sendto(fd, buf, size_t(n), 0, reinterpret_cast<sockaddr *>(&from), len);
    }
}

void BM_UdpEchoVsRecvfrom(benchmark::State &state)
{
    app();
    ZoBench::PeerRatio ratio;
    std::vector<char> datagram(1024, 'e');
    std::vector<char> in(2048);
    const ZHostAddress to(ZString::fromLatin1("127.0.0.1"));
    for (auto _ : state) {
        int echoPort = 0;
        const int echoFd = udpSocket(&echoPort);
        ratio.ours([&] {
            std::thread echo([&] { echoDatagrams(echoFd, DatagramEchoes); });
            ZUdpSocket socket;
            socket.bind(ZHostAddress(ZHostAddress::LoopbackIPv4), 0);
            for (int i = 0; i < DatagramEchoes; ++i) {
                socket.writeDatagram(datagram.data(), zint64(datagram.size()), to, zuint16(echoPort));
                while (!socket.hasPendingDatagrams())
                    ZCoreApplication::processEvents();
                socket.readDatagram(in.data(), zint64(in.size()));
            }
            echo.join();
        });
        ratio.peer([&] {
            std::thread echo([&] { echoDatagrams(echoFd, DatagramEchoes); });
            int port = 0;
            const int fd = udpSocket(&port);
            sockaddr_in a = loopback(echoPort);
            for (int i = 0; i < DatagramEchoes; ++i) {
                ::sendto(fd, datagram.data(), datagram.size(), 0, reinterpret_cast<sockaddr *>(&a), sizeof a);
                ::recv(fd, in.data(), in.size(), 0);
            }
            ::close(fd);
            echo.join();
        });
        ::close(echoFd);
    }
    ratio.report(state);
}

} // namespace

BENCHMARK(BM_TcpReceiveVsRecv)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TcpSendVsSend)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TcpPingPongVsBlocking)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TcpPingPongVsEpoll)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UdpSendVsSendto)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_UdpEchoVsRecvfrom)->Iterations(7)->Unit(benchmark::kMillisecond);
