// Threads with event loops create TCP and UDP sockets and servers on loopback, connect,
// exchange data, and abort or destroy them while the platform's epoll thread is still ending
// their reads, writes and connects:
//   - every byte written on a connection that completed arrives, unchanged, in order;
//   - a connect to a listening server completes, one to a port not listening is refused;
//   - every socket object (clients, accepted sockets, UDP sockets) is destroyed;
//   - sockets destroyed with a connect or read pending leave nothing behind that the epoll
//     thread could reach: a completion into a destroyed engine is a use after free or a race,
//     which the sanitizer builds this program runs under report and fail on.

#include "stress/stresscommon.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zeventloop.h"
#include "corelib/thread/zthread.h"
#include "network/kernel/zhostaddress.h"
#include "network/socket/ztcpserver.h"
#include "network/socket/ztcpsocket.h"
#include "network/socket/zudpsocket.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <random>
#include <vector>

namespace {

constexpr int ThreadCount = 4;
constexpr int StuckMs = 30000; // one step taking this long has hung

std::atomic<long long> socketsCreated{0}, socketsDestroyed{0};
std::atomic<long long> exchanges{0}, bytesSent{0}, bytesArrived{0}, connectsCut{0}, readsCut{0},
    refusals{0}, datagramsSent{0}, datagramsRead{0};
std::atomic<long long> bytesLost{0}, bytesCorrupted{0}, connectsFailed{0}, strangers{0},
    closedPortConnected{0}, badDatagrams{0}, stuckSteps{0};

char patternByte(long long i, unsigned seed)
{
    return char((i * 131 + seed + (i >> 11)) & 0xff);
}

template <typename T>
T *track(T *socket)
{
    socketsCreated.fetch_add(1);
    ZObject::connect(socket, &ZObject::destroyed, [](ZObject *) { socketsDestroyed.fetch_add(1); });
    return socket;
}

// Runs this thread's events until pred holds; a step that never gets there is counted.
template <typename Pred>
bool spin(Pred pred)
{
    ZoStress::Deadline limit(StuckMs / 1000.0);
    while (!pred()) {
        if (limit.passed()) {
            stuckSteps.fetch_add(1);
            return false;
        }
        ZCoreApplication::processEvents();
        std::this_thread::yield();
    }
    return true;
}

void spinSome(std::mt19937 &rng)
{
    const int rounds = int(rng() % 4);
    for (int i = 0; i < rounds; ++i)
        ZCoreApplication::processEvents();
}

// A connected client and its accepted peer; null members when connecting failed.
struct Pair
{
    ZTcpServer *server = nullptr;
    ZTcpSocket *client = nullptr;
    ZTcpSocket *accepted = nullptr;
};

Pair connectPair()
{
    Pair p;
    p.server = new ZTcpServer;
    if (!p.server->listen(ZHostAddress::LoopbackIPv4)) {
        connectsFailed.fetch_add(1);
        return p;
    }
    p.client = track(new ZTcpSocket);
    p.client->connectToHost(ZHostAddress(ZHostAddress::LoopbackIPv4), p.server->serverPort());
    if (!spin([&] {
            return p.server->hasPendingConnections()
                || p.client->state() == ZAbstractSocket::UnconnectedState;
        })
        || !p.server->hasPendingConnections()) {
        connectsFailed.fetch_add(1);
        return p;
    }
    p.accepted = track(p.server->nextPendingConnection());
    if (!spin([&] { return p.client->state() != ZAbstractSocket::ConnectingState; })
        || p.client->state() != ZAbstractSocket::ConnectedState)
        connectsFailed.fetch_add(1);
    else if (p.accepted->peerPort() != p.client->localPort())
        strangers.fetch_add(1);
    return p;
}

// Every byte written on a completed connection arrives; then the connection is ended in one
// of the ways a user may end it, some of them with data still on the way.
void exchange(std::mt19937 &rng)
{
    Pair p = connectPair();
    if (p.accepted && p.client->state() == ZAbstractSocket::ConnectedState) {
        const unsigned seed = rng();
        const long long size = 1 + rng() % 200000;
        std::vector<char> data(size_t(size), 0);
        for (long long i = 0; i < size; ++i)
            data[size_t(i)] = patternByte(i, seed);
        // Written in pieces, so several writes are in flight at once.
        for (long long at = 0; at < size;) {
            const long long n = std::min<long long>(size - at, 1 + rng() % 65536);
            p.client->write(data.data() + at, n);
            at += n;
        }
        bytesSent.fetch_add(size);
        long long got = 0;
        spin([&] {
            const ZByteArray chunk = p.accepted->readAll();
            for (int i = 0; i < chunk.size(); ++i, ++got) {
                if (got >= size || chunk.at(i) != data[size_t(got)])
                    bytesCorrupted.fetch_add(1);
            }
            return got >= size || p.accepted->state() != ZAbstractSocket::ConnectedState;
        });
        bytesArrived.fetch_add(std::min(got, size));
        bytesLost.fetch_add(size - std::min(got, size));
        exchanges.fetch_add(1);

        // More data is sent and never waited for.
        p.accepted->write(data.data(), std::min<long long>(size, 32768));
        switch (rng() % 4) {
        case 0:
            p.client->abort();
            break;
        case 1:
            p.client->disconnectFromHost();
            spinSome(rng);
            break;
        case 2:
            p.accepted->abort();
            spinSome(rng);
            break;
        default:
            break; // destroyed below as they stand
        }
    }
    if (rng() % 2) {
        delete p.client;
        delete p.server; // the accepted socket is its child
    } else {
        delete p.server;
        delete p.client;
    }
}

// Connects cut short: aborted or destroyed while the platform's connect is pending.
void cutConnect(std::mt19937 &rng)
{
    ZTcpServer *server = new ZTcpServer;
    server->listen(ZHostAddress::LoopbackIPv4);
    ZTcpSocket *client = track(new ZTcpSocket);
    client->connectToHost(ZHostAddress(ZHostAddress::LoopbackIPv4), server->serverPort());
    spinSome(rng);
    switch (rng() % 3) {
    case 0:
        client->abort();
        delete client;
        break;
    case 1:
        delete client;
        break;
    default:
        // The server goes first, with the connection maybe still in its queue.
        delete server;
        server = nullptr;
        spinSome(rng);
        delete client;
        break;
    }
    delete server;
    connectsCut.fetch_add(1);
}

// A receiver destroyed while its reads are pending and the peer keeps sending.
void cutReads(std::mt19937 &rng)
{
    Pair p = connectPair();
    if (p.accepted) {
        const ZByteArray block(int(64 * 1024), 'r');
        const int blocks = 1 + int(rng() % 8);
        for (int i = 0; i < blocks; ++i)
            p.accepted->write(block);
        spinSome(rng);
        readsCut.fetch_add(1);
    }
    delete p.client;
    spinSome(rng);
    delete p.server;
}

// A connect to a port bound but not listening: held for the whole attempt, so no other
// thread's server can take it and accept a stranger.
void refusedConnect()
{
    const int holder = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    if (::bind(holder, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0
        || ::getsockname(holder, reinterpret_cast<sockaddr *>(&a), &len) != 0) {
        ::close(holder);
        return;
    }
    ZTcpSocket *client = track(new ZTcpSocket);
    client->connectToHost(ZHostAddress(ZHostAddress::LoopbackIPv4), ntohs(a.sin_port));
    spin([&] { return client->state() == ZAbstractSocket::UnconnectedState
                   || client->state() == ZAbstractSocket::ConnectedState; });
    if (client->state() == ZAbstractSocket::ConnectedState)
        closedPortConnected.fetch_add(1);
    else if (client->error() == ZAbstractSocket::ConnectionRefusedError)
        refusals.fetch_add(1);
    delete client;
    ::close(holder);
}

// Datagrams between two bound sockets, destroyed while more are arriving.
void datagrams(std::mt19937 &rng)
{
    ZUdpSocket *a = track(new ZUdpSocket);
    ZUdpSocket *b = track(new ZUdpSocket);
    if (a->bind(ZHostAddress(ZHostAddress::LoopbackIPv4)) && b->bind(ZHostAddress(ZHostAddress::LoopbackIPv4))) {
        const int count = 1 + int(rng() % 32);
        for (int i = 0; i < count; ++i) {
            const ZByteArray d(1 + int(rng() % 1200), char('a' + i % 26));
            if (a->writeDatagram(d, ZHostAddress(ZHostAddress::LoopbackIPv4), b->localPort()) == d.size())
                datagramsSent.fetch_add(1);
        }
        spinSome(rng);
        while (b->hasPendingDatagrams()) {
            char buffer[2048];
            const zint64 n = b->readDatagram(buffer, sizeof buffer);
            if (n <= 0)
                break;
            // Each datagram repeats one letter throughout.
            for (zint64 i = 1; i < n; ++i) {
                if (buffer[i] != buffer[0]) {
                    badDatagrams.fetch_add(1);
                    break;
                }
            }
            datagramsRead.fetch_add(1);
        }
    }
    if (rng() % 2) {
        delete a;
        delete b;
    } else {
        delete b;
        delete a;
    }
}

class Worker : public ZThread
{
public:
    Worker(int index, ZoStress::StartGate *gate, const ZoStress::Deadline *deadline)
        : m_index(index), m_gate(gate), m_deadline(deadline)
    {}

protected:
    void run() override
    {
        std::mt19937 rng(unsigned(4242 + m_index));
        m_gate->wait();
        while (!m_deadline->passed()) {
            switch (rng() % 8) {
            case 0:
            case 1:
            case 2:
                exchange(rng);
                break;
            case 3:
            case 4:
                cutConnect(rng);
                break;
            case 5:
                cutReads(rng);
                break;
            case 6:
                refusedConnect();
                break;
            default:
                datagrams(rng);
                break;
            }
        }
        // Deferred deletions of this thread run before it ends.
        ZCoreApplication::processEvents();
    }

private:
    int m_index;
    ZoStress::StartGate *m_gate;
    const ZoStress::Deadline *m_deadline;
};

} // namespace

int main(int argc, char **argv)
{
    const ZoStress::Options options = ZoStress::parseOptions(argc, argv);
    int appArgc = 1;
    ZCoreApplication app(appArgc, argv);
    ZoStress::failIfStuckAfter(options.seconds + 240, "stress_sockets: a worker never finished");

    ZoStress::StartGate gate;
    ZoStress::Deadline deadline(options.seconds);
    std::vector<Worker *> workers;
    for (int i = 0; i < ThreadCount; ++i) {
        workers.push_back(new Worker(i, &gate, &deadline));
        workers.back()->start();
    }
    gate.open();
    for (Worker *w : workers) {
        w->wait();
        delete w;
    }

    ZoStress::Report report("stress_sockets");
    report.work("connections that exchanged data", exchanges.load());
    report.work("bytes sent on them", bytesSent.load());
    report.work("bytes that arrived", bytesArrived.load());
    report.work("connects cut short", connectsCut.load());
    report.work("receivers destroyed with reads pending", readsCut.load());
    report.work("connects refused", refusals.load());
    report.work("datagrams sent", datagramsSent.load());
    report.work("datagrams read", datagramsRead.load());
    report.fault("bytes lost on completed connections", bytesLost.load());
    report.fault("bytes changed or extra", bytesCorrupted.load());
    report.fault("connects to a listener that failed", connectsFailed.load());
    report.fault("connections accepted from a stranger", strangers.load());
    report.fault("connects to a port not listening that succeeded", closedPortConnected.load());
    report.fault("datagrams corrupted", badDatagrams.load());
    report.fault("steps that hung", stuckSteps.load());
    report.fault("socket objects not destroyed", socketsCreated.load() - socketsDestroyed.load());
    return report.finish();
}
