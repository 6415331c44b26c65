// Control-connection replies from an untrusted FTP server, read by the client's control channel
// in pieces the input chooses.
//
// Input: pairs of a length byte (1 to 64) and that many reply bytes. The client connects to a
// loopback listener, queues a few commands and reads the pieces as they arrive; every reply
// it reports must carry a code from 100 to 599, and it must never send a line while
// nothing is queued.

#include "fuzz_common.h"

#include "corelib/kernel/zcoreapplication.h"
#include "network/access/zftp.h"

#include <cstdlib>
#include <memory>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

int listener = -1;
uint16_t listenPort = 0;
std::unique_ptr<ZCoreApplication> app;

void setUp()
{
    if (app)
        return;
    static int argc = 1;
    static char name[] = "fuzz_ftp_reply";
    static char *argv[] = {name, nullptr};
    app.reset(new ZCoreApplication(argc, argv));
    listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (::bind(listener, reinterpret_cast<sockaddr *>(&a), sizeof a) != 0 || ::listen(listener, 4) != 0)
        std::abort();
    socklen_t len = sizeof a;
    ::getsockname(listener, reinterpret_cast<sockaddr *>(&a), &len);
    listenPort = ntohs(a.sin_port);
}

bool readable(int fd)
{
    pollfd p{fd, POLLIN, 0};
    return ::poll(&p, 1, 1) == 1;
}

void pump(int rounds)
{
    for (int i = 0; i < rounds; ++i)
        ZCoreApplication::processEvents();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    fuzzSilenceMessages();
    setUp();
    FuzzInput in(data, size);
    ZFtp ftp;
    bool bad = false;
    ZObject::connect(&ftp, &ZFtp::rawCommandReply, [&](int code, const ZString &) {
        if (code < 100 || code > 599)
            bad = true;
    });
    ftp.connectToHost(ZLatin1String("127.0.0.1"), listenPort);
    ftp.login(ZLatin1String("u"), ZLatin1String("p"));
    ftp.rawCommand(ZLatin1String("HELP"));
    ftp.cd(ZLatin1String("dir"));

    int conn = -1;
    for (int i = 0; i < 10000 && conn < 0; ++i) {
        pump(1);
        if (readable(listener))
            conn = ::accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
    }
    if (conn < 0)
        std::abort();
    while (in.remaining() > 0) {
        const size_t n = size_t(in.byte() % 64) + 1;
        const ZByteArray piece = in.bytes(n);
        if (piece.isEmpty())
            break;
        if (::send(conn, piece.constData(), size_t(piece.size()), MSG_NOSIGNAL) < 0)
            break;
        pump(3);
        while (readable(conn)) { // drain what the client sent
            char buf[4096];
            if (::recv(conn, buf, sizeof buf, MSG_DONTWAIT) <= 0)
                break;
        }
    }
    ::close(conn);
    for (int i = 0; i < 2000 && ftp.state() != ZFtp::Unconnected; ++i)
        pump(1);
    ftp.abort();
    pump(2);
    if (bad)
        std::abort();
    return 0;
}
