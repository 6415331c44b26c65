#include "accessfixture.h"

#include "corelib/io/zurl.h"
#include "network/access/znetworkcookie.h"
#include "network/access/znetworkaccessmanager_p.h"
#include "network/access/znetworkcookiejar.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

// What reaches a plain POSIX listener on loopback when the manager sends "http" requests.

using namespace accesstest;

namespace {

class Listener
{
public:
    Listener()
    {
        fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in addr{};
        addr.sin_family = AF_INET;
        addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        addr.sin_port = 0;
        EXPECT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr *>(&addr), sizeof addr));
        EXPECT_EQ(0, ::listen(fd, 8));
        socklen_t len = sizeof addr;
        ::getsockname(fd, reinterpret_cast<sockaddr *>(&addr), &len);
        port = ntohs(addr.sin_port);
    }
    ~Listener()
    {
        for (int c : clients)
            ::close(c);
        ::close(fd);
    }
    static bool readable(int f)
    {
        pollfd p{f, POLLIN, 0};
        return ::poll(&p, 1, 0) == 1;
    }
    // Accepts one connection while the caller's events keep flowing.
    int accept()
    {
        if (!pumpUntil([this] { return readable(fd); }))
            return -1;
        const int c = ::accept(fd, nullptr, nullptr);
        clients.push_back(c);
        return c;
    }
    // The request head (through the blank line) and what follows of the body, up to bodyBytes.
    static std::string readRequest(int c, size_t bodyBytes = 0)
    {
        std::string got;
        pumpUntil([&] {
            while (readable(c)) {
                char buf[4096];
                const ssize_t n = ::read(c, buf, sizeof buf);
                if (n <= 0)
                    return true;
                got.append(buf, size_t(n));
            }
            const size_t end = got.find("\r\n\r\n");
            return end != std::string::npos && got.size() >= end + 4 + bodyBytes;
        });
        return got;
    }
    bool hasPendingConnection() const { return readable(fd); }

    int fd = -1;
    int port = 0;
    std::vector<int> clients;
};

class HttpDispatch : public AccessFixture
{
protected:
    ZUrl url(const char *scheme, const char *path = "/x") const
    {
        return ZUrl(zs(scheme) + zs("://127.0.0.1:") + ZString::number(server.port) + zs(path));
    }
    Listener server;
};

bool contains(const std::string &text, const std::string &part)
{
    return text.find(part) != std::string::npos;
}

} // namespace

// The scheme is compared in lower case; cookies from the jar and the body's length go out.
TEST_F(HttpDispatch, HttpRequestsReachTheServerCompleted)
{
    ZNetworkCookie cookie("jar", "1");
    cookie.setDomain(zs("127.0.0.1"));
    cookie.setPath(zs("/"));
    ASSERT_TRUE(manager->cookieJar()->insertCookie(cookie));

    ZNetworkReply *reply = manager->post(ZNetworkRequest(url("HTTP")), ZByteArray("abc"));
    const int c = server.accept();
    ASSERT_GE(c, 0);
    const std::string request = Listener::readRequest(c, 3);
    EXPECT_EQ(0u, request.find("POST /x HTTP/1.1\r\n")) << request;
    EXPECT_TRUE(contains(request, "Content-Length: 3\r\n")) << request;
    EXPECT_TRUE(contains(request, "Cookie: jar=1\r\n")) << request;
    EXPECT_EQ("abc", request.substr(request.size() - 3));
    reply->abort();
}

// A pre-connect opens a connection and sends nothing.
TEST_F(HttpDispatch, ConnectToHostOpensAConnectionOnly)
{
    manager->connectToHost(zs("127.0.0.1"), zuint16(server.port));
    const int c = server.accept();
    ASSERT_GE(c, 0);
    drainEvents();
    EXPECT_FALSE(Listener::readable(c));
}

// Disabled access and an "https" URL never reach the network.
TEST_F(HttpDispatch, RefusedRequestsOpenNoConnection)
{
    ZNetworkReply *secure = manager->get(ZNetworkRequest(url("https")));
    SignalLog secureLog(secure);
    ASSERT_TRUE(secureLog.waitFinished());
    EXPECT_EQ(ZNetworkReply::ProtocolUnknownError, secure->error());
    EXPECT_EQ("Unknown protocol specified", str(secure->errorString()));
    EXPECT_FALSE(secure->attribute(ZNetworkRequest::EncryptedAttribute).toBool());

    manager->setNetworkAccessible(ZNetworkAccessManager::AccessDisabled);
    ZNetworkReply *plain = manager->get(ZNetworkRequest(url("http")));
    SignalLog plainLog(plain);
    ASSERT_TRUE(plainLog.waitFinished());
    EXPECT_EQ(ZNetworkReply::UnknownNetworkError, plain->error());
    drainEvents();
    EXPECT_FALSE(server.hasPendingConnection());
}

// Clearing the access cache retires the HTTP thread; the next request starts a new one.
TEST_F(HttpDispatch, ClearAccessCacheRetiresTheHttpThread)
{
    ZNetworkAccessManagerPrivate *d = ZNetworkAccessManagerPrivate::get(manager.get());
    ZNetworkReply *first = manager->get(ZNetworkRequest(url("http")));
    ASSERT_GE(server.accept(), 0);
    ASSERT_NE(nullptr, d->httpThread);
    first->abort();
    manager->clearAccessCache();
    EXPECT_EQ(nullptr, d->httpThread);

    ZNetworkReply *second = manager->get(ZNetworkRequest(url("http")));
    const int c = server.accept();
    ASSERT_GE(c, 0);
    EXPECT_EQ(0u, Listener::readRequest(c).find("GET /x HTTP/1.1\r\n"));
    EXPECT_NE(nullptr, d->httpThread);
    second->abort();
}
