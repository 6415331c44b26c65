// "ftp" URLs through the access manager, against pyftpdlib on 127.0.0.1.
#include "ftpfixture.h"

#include "corelib/kernel/zmetaobject.h"
#include "corelib/kernel/zmetatype.h"
#include "corelib/time/zdatetime.h"
#include "network/access/znetworkaccessftpbackend_p.h"
#include "network/access/znetworkaccessmanager.h"
#include "network/access/znetworkreply.h"
#include "network/access/znetworkrequest.h"
#include "network/kernel/zauthenticator.h"

#include <ctime>
#include <memory>
#include <set>
#include <string>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace ftptest;

namespace {

ZString zs(const std::string &s)
{
    return ZString::fromUtf8(s.c_str());
}

// One reply, read as it arrives, until finished.
struct Fetch
{
    explicit Fetch(ZNetworkReply *r) : reply(r)
    {
        ZObject::connect(r, &ZIODevice::readyRead, [this] { body += bytes(reply->readAll()); });
        ZObject::connect(r, &ZNetworkReply::finished, [this] { ++finishedCount; });
    }
    ~Fetch() { delete reply; }
    bool wait() { return pumpUntil([this] { return finishedCount > 0; }); }

    ZNetworkReply *reply;
    std::string body;
    int finishedCount = 0;
};

class FtpThroughManager : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server.reset(new FtpServer("127.0.0.1"));
        ASSERT_TRUE(server->start()) << server->error();
    }
    static void TearDownTestSuite() { server.reset(); }
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tst_network_ftp";
        static char *argv[] = {name, nullptr};
        app.reset(new ZCoreApplication(argc, argv));
        manager.reset(new ZNetworkAccessManager);
        server->clearLog();
    }
    void TearDown() override
    {
        manager.reset();
        // Cached and discarded connections say goodbye and delete themselves.
        EXPECT_TRUE(pumpUntil([] { return ZNetworkAccessCachedFtpConnection::liveCount() == 0; }))
            << ZNetworkAccessCachedFtpConnection::liveCount() << " connections left";
        app.reset();
    }

    static ZUrl url(const std::string &path, const std::string &userInfo = std::string())
    {
        const std::string at = userInfo.empty() ? std::string() : userInfo + "@";
        return ZUrl(zs("ftp://" + at + "127.0.0.1:" + std::to_string(server->port()) + path));
    }
    static std::string userInfo() { return std::string(FtpServer::UserName) + ":zo%20secret"; }

    // Client ports that logged in, and how many logins there were.
    static size_t loginCount() { return server->commands("LOGIN ").size(); }
    static std::set<std::string> clientPorts()
    {
        std::set<std::string> ports;
        for (const std::string &l : server->log())
            ports.insert(l.substr(0, l.find(' ')));
        return ports;
    }
    // The server writes a log line after its reply; wait for it before reading the log.
    static bool waitForCommand(const std::string &prefix, size_t count = 1)
    {
        return pumpUntil([&] { return server->commands(prefix).size() >= count; });
    }

    // For failure messages.
    static std::string serverLog()
    {
        std::string text;
        for (const std::string &l : server->log())
            text += "\n  " + l;
        return text;
    }

    static std::unique_ptr<FtpServer> server;
    std::unique_ptr<ZCoreApplication> app;
    std::unique_ptr<ZNetworkAccessManager> manager;
};

std::unique_ptr<FtpServer> FtpThroughManager::server;

TEST_F(FtpThroughManager, FtpIsServedAndListedFirst)
{
    const ZStringList schemes = manager->supportedSchemes();
    ASSERT_FALSE(schemes.isEmpty());
    EXPECT_EQ(zs("ftp"), schemes.first());
    EXPECT_EQ(1, schemes.count(zs("ftp")));
}

// Anonymous and user gets: the bytes as stored, SIZE and MDTM as headers, the expected
// conversation on the wire.
TEST_F(FtpThroughManager, GetDownloadsTheFileWithSizeAndDate)
{
    const struct { const char *name; std::string userInfo; const char *loggedInAs; } cases[] = {
        {"anonymous", std::string(), "LOGIN anonymous"},
        {"user", userInfo(), "LOGIN zouser"},
    };
    const std::string content = patternBytes(300000, 7);
    ASSERT_TRUE(server->writeFile("get.bin", content));
    struct stat st;
    ASSERT_EQ(0, ::stat((server->root() + "/get.bin").c_str(), &st));
    char stamp[32];
    std::tm tm;
    ::gmtime_r(&st.st_mtime, &tm);
    std::strftime(stamp, sizeof stamp, "%Y%m%d%H%M%S", &tm);

    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        server->clearLog();
        manager.reset(new ZNetworkAccessManager);
        Fetch f(manager->get(ZNetworkRequest(url("/get.bin", c.userInfo))));
        ASSERT_TRUE(f.wait());
        EXPECT_EQ(ZNetworkReply::NoError, f.reply->error()) << f.reply->errorString().toStdString();
        EXPECT_TRUE(f.body == content) << "got " << f.body.size() << " bytes";
        EXPECT_EQ(300000, f.reply->header(ZNetworkRequest::ContentLengthHeader).toLongLong());
        const ZDateTime modified = f.reply->header(ZNetworkRequest::LastModifiedHeader).toDateTime();
        ASSERT_TRUE(modified.isValid());
        EXPECT_EQ(std::string(stamp), modified.toString(ZLatin1String("yyyyMMddHHmmss")).toStdString());

        ASSERT_TRUE(waitForCommand("RETR /get.bin"));
        EXPECT_EQ(1u, server->commands(c.loggedInAs).size());
        EXPECT_EQ(1u, server->commands("HELP").size());
        EXPECT_EQ(1u, server->commands("MDTM /get.bin").size());
        // Once in the query, once by the download itself.
        EXPECT_EQ(2u, server->commands("SIZE /get.bin").size());
    }
}

TEST_F(FtpThroughManager, PutStoresTheBytesAndAnonymousMayNot)
{
    const std::string content = patternBytes(200000, 3);
    {
        Fetch f(manager->put(ZNetworkRequest(url("/put.bin", userInfo())), ZByteArray(content.data(), int(content.size()))));
        ASSERT_TRUE(f.wait()) << serverLog();
        EXPECT_EQ(ZNetworkReply::NoError, f.reply->error()) << f.reply->errorString().toStdString();
        ASSERT_TRUE(waitForCommand("STOR /put.bin"));
        EXPECT_TRUE(pumpUntil([&] { return server->readFile("put.bin") == content; }));
        // A put does not probe: no HELP.
        EXPECT_TRUE(server->commands("HELP").empty());
    }
    {
        Fetch f(manager->put(ZNetworkRequest(url("/denied.bin")), ZByteArray("abc")));
        ASSERT_TRUE(f.wait());
        EXPECT_EQ(ZNetworkReply::ContentAccessDenied, f.reply->error());
        EXPECT_TRUE(f.reply->errorString().startsWith(ZLatin1String("Error while uploading ftp://127.0.0.1:")))
            << f.reply->errorString().toStdString();
        EXPECT_EQ(std::string(), server->readFile("denied.bin"));
    }
}

// A refused login asks the application; its credentials log in on the same connection, and
// the connection goes back under the key it was taken with, so the next request reuses it.
TEST_F(FtpThroughManager, WrongPasswordThenCredentialsFromTheApplication)
{
    ASSERT_TRUE(server->writeFile("auth.txt", "authorized"));
    int asked = 0;
    ZObject::connect(manager.get(), &ZNetworkAccessManager::authenticationRequired,
                     [&](ZNetworkReply *, ZAuthenticator *auth) {
                         ++asked;
                         auth->setUser(ZLatin1String(FtpServer::UserName));
                         auth->setPassword(ZLatin1String(FtpServer::Password));
                     });
    const ZUrl wrong = url("/auth.txt", std::string(FtpServer::UserName) + ":wrong");
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        Fetch f(manager->get(ZNetworkRequest(wrong)));
        ASSERT_TRUE(f.wait());
        EXPECT_EQ(ZNetworkReply::NoError, f.reply->error()) << f.reply->errorString().toStdString();
        EXPECT_EQ("authorized", f.body);
        ASSERT_TRUE(waitForCommand("RETR /auth.txt", size_t(round + 1)));
    }
    EXPECT_EQ(1, asked) << serverLog();
    EXPECT_EQ(2u, server->commands("PASS ").size());
    EXPECT_EQ(1u, loginCount());
    EXPECT_EQ(1u, clientPorts().size());
}

TEST_F(FtpThroughManager, RefusedLoginWithoutCredentialsFails)
{
    Fetch f(manager->get(ZNetworkRequest(url("/x.txt", std::string(FtpServer::UserName) + ":wrong"))));
    ASSERT_TRUE(f.wait());
    EXPECT_EQ(ZNetworkReply::AuthenticationRequiredError, f.reply->error());
    EXPECT_EQ("Logging in to 127.0.0.1 failed: authentication required", f.reply->errorString().toStdString());
    // The user information is put back.
    EXPECT_EQ(zs(FtpServer::UserName), f.reply->url().userName());
}

TEST_F(FtpThroughManager, ConnectionIsReusedOneRequestAtATime)
{
    ASSERT_TRUE(server->writeFile("a.txt", "first file"));
    ASSERT_TRUE(server->writeFile("b.txt", "second file"));
    {
        Fetch f(manager->get(ZNetworkRequest(url("/a.txt", userInfo()))));
        ASSERT_TRUE(f.wait());
        EXPECT_EQ("first file", f.body);
    }
    {
        // Another path, same user, host and port.
        Fetch f(manager->get(ZNetworkRequest(url("/b.txt", userInfo()))));
        ASSERT_TRUE(f.wait());
        EXPECT_EQ("second file", f.body);
    }
    {
        // Two at once: the second waits for the first to hand the connection back.
        Fetch f1(manager->get(ZNetworkRequest(url("/a.txt", userInfo()))));
        Fetch f2(manager->get(ZNetworkRequest(url("/b.txt", userInfo()))));
        ASSERT_TRUE(f1.wait());
        ASSERT_TRUE(f2.wait());
        EXPECT_EQ("first file", f1.body);
        EXPECT_EQ("second file", f2.body);
    }
    ASSERT_TRUE(waitForCommand("RETR ", 4));
    EXPECT_EQ(1u, loginCount());
    EXPECT_EQ(1u, server->commands("USER ").size());
    EXPECT_EQ(4u, server->commands("HELP").size());
    EXPECT_EQ(1u, clientPorts().size());
}

// Aborting mid-transfer stops the download and hands the logged-in connection back.
TEST_F(FtpThroughManager, AbortedGetHandsTheConnectionBack)
{
    const std::string big = patternBytes(16 * 1024 * 1024, 5);
    ASSERT_TRUE(server->writeFile("big.bin", big));
    ASSERT_TRUE(server->writeFile("small.txt", "after the abort"));
    {
        Fetch f(manager->get(ZNetworkRequest(url("/big.bin", userInfo()))));
        ZObject::connect(f.reply, &ZIODevice::readyRead, [&] {
            if (!f.reply->isFinished())
                f.reply->abort();
        });
        ASSERT_TRUE(f.wait()) << serverLog();
        EXPECT_EQ(ZNetworkReply::OperationCanceledError, f.reply->error());
        EXPECT_LT(f.body.size(), big.size());
    }
    Fetch f(manager->get(ZNetworkRequest(url("/small.txt", userInfo()))));
    ASSERT_TRUE(f.wait()) << serverLog();
    EXPECT_EQ(ZNetworkReply::NoError, f.reply->error()) << f.reply->errorString().toStdString() << serverLog();
    EXPECT_EQ("after the abort", f.body);
    ASSERT_TRUE(waitForCommand("RETR /small.txt"));
    EXPECT_EQ(1u, loginCount()) << serverLog();
}

// A connection logged in with one password never serves a request that gives another.
TEST_F(FtpThroughManager, AnotherPasswordGetsItsOwnConnection)
{
    ASSERT_TRUE(server->writeFile("p.txt", "secret data"));
    {
        Fetch f(manager->get(ZNetworkRequest(url("/p.txt", userInfo()))));
        ASSERT_TRUE(f.wait());
        EXPECT_EQ("secret data", f.body);
    }
    Fetch f(manager->get(ZNetworkRequest(url("/p.txt", std::string(FtpServer::UserName) + ":guess"))));
    ASSERT_TRUE(f.wait());
    EXPECT_EQ(ZNetworkReply::AuthenticationRequiredError, f.reply->error());
    EXPECT_EQ("", f.body);
    ASSERT_TRUE(waitForCommand("PASS ", 2));
    EXPECT_EQ(2u, server->commands("USER zouser").size());
    EXPECT_EQ(1u, server->commands("RETR ").size());
}

// What HELP announces decides the queries: none when it names neither SIZE nor MDTM, and
// their 213 answers become the length and date headers.
TEST(FtpBackendScripted, HelpDecidesTheSizeAndDateQueries)
{
    static int argc = 1;
    static char name[] = "tst_network_ftp";
    static char *argv[] = {name, nullptr};
    ZCoreApplication app(argc, argv);
    const struct { const char *name; std::string help; bool queries; } cases[] = {
        {"neither", "214 RETR STOR QUIT\r\n", false},
        {"both", "214-Commands:\r\n SIZE MDTM RETR\r\n214 end\r\n", true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        ZNetworkAccessManager manager;
        ScriptedControl s;
        PlainListener data;
        Fetch f(manager.get(ZNetworkRequest(ZUrl(zs("ftp://127.0.0.1:" + std::to_string(s.port()) + "/f")))));
        ASSERT_TRUE(s.accept());
        ASSERT_TRUE(s.send("220 ready\r\n"));
        EXPECT_EQ("USER anonymous", s.readLine());
        ASSERT_TRUE(s.send("331 password\r\n"));
        EXPECT_EQ(0u, s.readLine().find("PASS "));
        ASSERT_TRUE(s.send("230 in\r\n"));
        EXPECT_EQ("HELP", s.readLine());
        ASSERT_TRUE(s.send(c.help));
        if (c.queries) {
            EXPECT_EQ("TYPE I", s.readLine());
            ASSERT_TRUE(s.send("200 ok\r\n"));
            EXPECT_EQ("SIZE /f", s.readLine());
            ASSERT_TRUE(s.send("213 4\r\n"));
            EXPECT_EQ("MDTM /f", s.readLine());
            ASSERT_TRUE(s.send("213 20140911123946\r\n"));
        }
        // The download's own steps.
        EXPECT_EQ("TYPE I", s.readLine());
        ASSERT_TRUE(s.send("200 ok\r\n"));
        EXPECT_EQ("SIZE /f", s.readLine());
        ASSERT_TRUE(s.send("550 no size\r\n"));
        EXPECT_EQ("PASV", s.readLine());
        ASSERT_TRUE(s.send("227 Entering Passive Mode (127,0,0,1," + std::to_string(data.port >> 8) + "," +
                           std::to_string(data.port & 0xff) + ")\r\n"));
        ASSERT_TRUE(pumpUntil([&] { return data.hasPending(); }));
        const int conn = ::accept(data.fd, nullptr, nullptr);
        ASSERT_GE(conn, 0);
        EXPECT_EQ("RETR /f", s.readLine());
        ASSERT_TRUE(s.send("150 go\r\n"));
        EXPECT_EQ(4, ::send(conn, "data", 4, MSG_NOSIGNAL));
        ::close(conn);
        ASSERT_TRUE(s.send("226 done\r\n"));
        ASSERT_TRUE(f.wait());
        EXPECT_EQ(ZNetworkReply::NoError, f.reply->error()) << f.reply->errorString().toStdString();
        EXPECT_EQ("data", f.body);
        const ZVariant length = f.reply->header(ZNetworkRequest::ContentLengthHeader);
        const ZVariant modified = f.reply->header(ZNetworkRequest::LastModifiedHeader);
        if (c.queries) {
            EXPECT_EQ(4, length.toLongLong());
            EXPECT_EQ(ZDate(2014, 9, 11), modified.toDateTime().date());
            EXPECT_EQ(ZTime(12, 39, 46), modified.toDateTime().time());
        } else {
            EXPECT_FALSE(length.isValid());
            EXPECT_FALSE(modified.isValid());
        }
    }
    // The managers disposed of their connections: the scripted peers are gone, so they close.
    EXPECT_TRUE(pumpUntil([] { return ZNetworkAccessCachedFtpConnection::liveCount() == 0; }));
}

TEST(FtpCacheKey, PasswordDigestSeparatesConnections)
{
    auto key = [](const char *u) { return ZNetworkAccessFtpBackend::cacheKeyFor(ZUrl(ZLatin1String(u))); };
    const ZByteArray base = key("ftp://u:pw@h/a");
    EXPECT_TRUE(base.startsWith("ftp-connection:ftp://u@h:21#"));
    EXPECT_FALSE(base.contains("pw"));
    const char *same[] = {"ftp://u:pw@h/other?q#f", "ftp://u:pw@h:21/a"};
    for (const char *u : same)
        EXPECT_EQ(base, key(u)) << u;
    const char *different[] = {"ftp://u:pw2@h/a", "ftp://v:pw@h/a", "ftp://u:pw@h:2121/a", "ftp://u@h/a",
                                "ftp://u:pw@g/a"};
    for (const char *u : different)
        EXPECT_NE(base, key(u)) << u;
    EXPECT_EQ(ZByteArray("ftp-connection:ftp://h:21"), key("ftp://h/a"));
}

// Decoded CR, LF or NUL in the path, user or password: the request fails before anything
// reaches the server.
TEST_F(FtpThroughManager, InjectedUrlsSendNothing)
{
    ASSERT_TRUE(server->writeFile("x", "keep me"));
    const std::string port = std::to_string(server->port());
    const std::string urls[] = {
        "ftp://127.0.0.1:" + port + "/a%0D%0ADELE%20x",
        "ftp://127.0.0.1:" + port + "/a%0ADELE%20x",
        "ftp://127.0.0.1:" + port + "/a%00b",
        "ftp://zouser%0D%0ADELE%20x:p@127.0.0.1:" + port + "/a",
        "ftp://zouser:p%0D%0ADELE%20x@127.0.0.1:" + port + "/a",
    };
    for (const std::string &u : urls) {
        for (bool put : {false, true}) {
            SCOPED_TRACE(u + (put ? " put" : " get"));
            const ZNetworkRequest request(ZUrl(zs(u)));
            Fetch f(put ? manager->put(request, ZByteArray("data")) : manager->get(request));
            ASSERT_TRUE(f.wait());
            EXPECT_EQ(ZNetworkReply::ProtocolInvalidOperationError, f.reply->error());
            EXPECT_TRUE(f.reply->errorString().endsWith(ZLatin1String("Invalid character in argument")))
                << f.reply->errorString().toStdString();
        }
    }
    // A good request after them: once its lines are logged, anything sent before would be too.
    Fetch f(manager->get(ZNetworkRequest(url("/x"))));
    ASSERT_TRUE(f.wait());
    EXPECT_EQ("keep me", f.body);
    ASSERT_TRUE(waitForCommand("RETR /x"));
    EXPECT_TRUE(server->commands("DELE").empty());
    EXPECT_EQ(1u, server->commands("USER ").size());
    EXPECT_EQ("keep me", server->readFile("x"));
}

TEST_F(FtpThroughManager, DirectoriesAndMissingFilesFail)
{
    const struct { std::string url; ZNetworkReply::NetworkError code; } cases[] = {
        {"ftp://127.0.0.1:" + std::to_string(server->port()), ZNetworkReply::ContentOperationNotPermittedError},
        {"ftp://127.0.0.1:" + std::to_string(server->port()) + "/dir/", ZNetworkReply::ContentOperationNotPermittedError},
        {"ftp://127.0.0.1:" + std::to_string(server->port()) + "/missing.txt", ZNetworkReply::ContentNotFoundError},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.url);
        Fetch f(manager->get(ZNetworkRequest(ZUrl(zs(c.url)))));
        ASSERT_TRUE(f.wait());
        EXPECT_EQ(c.code, f.reply->error());
    }
    ASSERT_TRUE(waitForCommand("SIZE /missing.txt"));
    EXPECT_TRUE(server->commands("RETR ").empty());
    // Only the missing file made a connection; its failure discarded it.
    ASSERT_TRUE(server->writeFile("after.txt", "ok"));
    Fetch f(manager->get(ZNetworkRequest(url("/after.txt"))));
    ASSERT_TRUE(f.wait());
    EXPECT_EQ("ok", f.body);
    ASSERT_TRUE(waitForCommand("RETR /after.txt"));
    EXPECT_EQ(2u, loginCount());
    EXPECT_EQ(2u, clientPorts().size());
}

TEST_F(FtpThroughManager, RefusedConnectionIsReported)
{
    // A bound socket that never listens refuses connections.
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    ASSERT_GE(fd, 0);
    sockaddr_in a = {};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t len = sizeof a;
    ASSERT_EQ(0, ::bind(fd, reinterpret_cast<sockaddr *>(&a), sizeof a));
    ASSERT_EQ(0, ::getsockname(fd, reinterpret_cast<sockaddr *>(&a), &len));
    const std::string u = "ftp://127.0.0.1:" + std::to_string(ntohs(a.sin_port)) + "/f";
    Fetch f(manager->get(ZNetworkRequest(ZUrl(zs(u)))));
    const bool done = f.wait();
    ::close(fd);
    ASSERT_TRUE(done);
    EXPECT_EQ(ZNetworkReply::ConnectionRefusedError, f.reply->error());
}

TEST(FtpBackendMetaObject, SlotsInOrderAndCallsAboveTheBase)
{
    const ZMetaObject &mo = ZNetworkAccessFtpBackend::staticMetaObject;
    EXPECT_STREQ("ZNetworkAccessFtpBackend", mo.className());
    EXPECT_EQ(&ZNetworkAccessBackend::staticMetaObject, mo.superClass());
    const int offset = mo.methodOffset();
    EXPECT_EQ(ZNetworkAccessBackend::staticMetaObject.methodCount(), offset);
    const char *expected[] = {"ftpConnectionReady(ZNetworkAccessCache::CacheableObject*)", "ftpDone()",
                              "ftpReadyRead()", "ftpRawCommandReply(int,ZString)"};
    ASSERT_EQ(4, mo.methodCount() - offset);
    for (int i = 0; i < 4; ++i) {
        const ZMetaMethod m = mo.method(offset + i);
        EXPECT_EQ(ZMetaMethod::Slot, m.methodType()) << i;
        EXPECT_EQ(ZMetaMethod::Public, m.access()) << i;
        EXPECT_EQ(std::string(expected[i]), m.methodSignature().constData()) << i;
    }

    ZNetworkAccessFtpBackend backend;
    EXPECT_NE(0, ZMetaType::type("ZNetworkAccessCache::CacheableObject*"));
    // An index the base classes own is handled there and comes back negative.
    int type = -2, argument = 0;
    void *args[] = {&type, &argument};
    EXPECT_LT(backend.zo_metacall(ZMetaObject::CallRegisterArgumentType, offset - 1, args), 0);
    EXPECT_EQ(-1, type);
    // Past the class's own methods the count is taken off.
    EXPECT_EQ(0, backend.zo_metacall(ZMetaObject::CallRegisterArgumentType, offset + 4, args));
    // Without a connection the slots have nothing to act on.
    EXPECT_TRUE(ZMetaObject::invokeMethod(&backend, "ftpDone"));
    EXPECT_EQ(static_cast<void *>(&backend), backend.zo_metacast("ZNetworkAccessBackend"));
}

} // namespace
