// ZFtp against a control server that the test scripts line by line on plain POSIX sockets:
// reply assembly, hostile replies, proxy logins and where data connections may come from.
#include "ftpclient.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>

using namespace ftptest;

namespace {

class FtpScripted : public ::testing::Test
{
protected:
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tst_network_ftp";
        static char *argv[] = {name, nullptr};
        app.reset(new ZCoreApplication(argc, argv));
    }
    void TearDown() override { app.reset(); }

    // Connects c to s and answers the greeting; true when the connect command succeeded.
    static bool connectTo(FtpClient &c, ScriptedControl &s, const char *host = "127.0.0.1",
                          const std::string &greeting = "220 ready\r\n")
    {
        const int id = c.ftp.connectToHost(ZLatin1String(host), s.port());
        if (!s.accept() || !s.send(greeting) || !c.waitDone())
            return false;
        return !c.failed(id);
    }
    std::unique_ptr<ZCoreApplication> app;
};

TEST_F(FtpScripted, RepliesAreAssembledAcrossPieces)
{
    ScriptedControl s;
    FtpClient c;
    const int id = c.ftp.connectToHost(ZLatin1String("127.0.0.1"), s.port());
    ASSERT_TRUE(s.accept());
    ASSERT_TRUE(s.send("220-Welcome\r\n"));
    EXPECT_TRUE(s.quietFor(100));
    EXPECT_FALSE(c.didFinish(id)); // half a reply is no reply
    ASSERT_TRUE(s.send("220 ready\r\n"));
    ASSERT_TRUE(c.waitDone());
    EXPECT_FALSE(c.failed(id));

    c.ftp.rawCommand(ZLatin1String("HELP"));
    EXPECT_EQ("HELP", s.readLine());
    const std::string reply = "214-The following commands are recognized:\r\n SIZE MDTM\r\n214 Help OK.\r\n";
    for (size_t i = 0; i < reply.size(); i += 7) {
        ASSERT_TRUE(s.send(reply.substr(i, 7)));
        s.quietFor(5);
    }
    ASSERT_TRUE(c.waitDone());
    ASSERT_EQ(1u, c.raw.size());
    EXPECT_EQ(214, c.raw[0].first);
    EXPECT_EQ("The following commands are recognized:\r\n SIZE MDTM\r\nHelp OK.", c.raw[0].second);
}

TEST_F(FtpScripted, MalformedFirstLinesAreDropped)
{
    ScriptedControl s;
    FtpClient c;
    ASSERT_TRUE(connectTo(c, s));
    const int id = c.ftp.rawCommand(ZLatin1String("NOOP"));
    EXPECT_EQ("NOOP", s.readLine());
    for (const char *bad : {"2a0 x\r\n", "ok\r\n", "600 too high\r\n", "160 second digit\r\n"}) {
        ASSERT_TRUE(s.send(bad));
        EXPECT_TRUE(s.quietFor(50));
    }
    EXPECT_TRUE(c.raw.empty());
    ASSERT_TRUE(s.send("200 fine\r\n"));
    ASSERT_TRUE(c.waitDone());
    EXPECT_FALSE(c.failed(id));
    ASSERT_EQ(1u, c.raw.size());
    EXPECT_EQ("fine", c.raw[0].second);
}

TEST_F(FtpScripted, EndlessRepliesFailTheCommandAndCloseTheConnection)
{
    struct Case
    {
        const char *name;
        std::string chunk;
    } cases[] = {{"multi-line", "214-more and more and more\r\n"}, {"one line", "214-no line end"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.name);
        ScriptedControl s;
        FtpClient c;
        ASSERT_TRUE(connectTo(c, s));
        const int id = c.ftp.rawCommand(ZLatin1String("HELP"));
        EXPECT_EQ("HELP", s.readLine());
        std::string block;
        while (block.size() < 64 * 1024)
            block += k.chunk;
        size_t sent = 0;
        while (!c.didFinish(id) && sent < 8u * 1024 * 1024) {
            if (!s.send(block))
                break;
            sent += block.size();
            ZCoreApplication::processEvents();
        }
        ASSERT_TRUE(pumpUntil([&] { return c.didFinish(id); }));
        EXPECT_TRUE(c.failed(id));
        EXPECT_NE(std::string::npos, c.errorString().find("too long")) << c.errorString();
        EXPECT_TRUE(s.closedByPeer());
        EXPECT_EQ(ZFtp::Unconnected, c.ftp.state());
        EXPECT_LT(sent, 8u * 1024 * 1024);
    }
}

TEST_F(FtpScripted, RefusingGreetingFailsTheConnect)
{
    ScriptedControl s;
    FtpClient c;
    const int id = c.ftp.connectToHost(ZLatin1String("127.0.0.1"), s.port());
    const int queued = c.ftp.login();
    ASSERT_TRUE(s.accept());
    ASSERT_TRUE(s.send("530 Too many users\r\n"));
    ASSERT_TRUE(c.waitDone());
    EXPECT_TRUE(c.failed(id));
    EXPECT_FALSE(c.didFinish(queued));
    EXPECT_EQ("Connecting to host failed:\nToo many users", c.errorString());
    EXPECT_EQ(ZFtp::Unconnected, c.ftp.state());
    EXPECT_TRUE(s.closedByPeer());
}

TEST_F(FtpScripted, LoginWithoutPasswordWhenUserIsEnough)
{
    ScriptedControl s;
    FtpClient c;
    ASSERT_TRUE(connectTo(c, s));
    const int id = c.ftp.login(ZLatin1String(""), ZLatin1String(""));
    EXPECT_EQ("USER ", s.readLine());
    ASSERT_TRUE(s.send("230 welcome\r\n"));
    ASSERT_TRUE(c.waitDone());
    EXPECT_FALSE(c.failed(id));
    EXPECT_EQ(ZFtp::LoggedIn, c.ftp.state());
    EXPECT_TRUE(s.quietFor(100)); // no PASS line
}

TEST_F(FtpScripted, ProxyLoginNamesTheTarget)
{
    struct Case
    {
        zuint16 targetPort;
        const char *userLine;
    } cases[] = {{2121, "USER zo@target.example:2121"}, {21, "USER zo@target.example"}};
    for (const Case &k : cases) {
        SCOPED_TRACE(k.userLine);
        ScriptedControl s;
        FtpClient c;
        c.ftp.setProxy(ZLatin1String("127.0.0.1"), s.port());
        c.ftp.connectToHost(ZLatin1String("target.example"), k.targetPort);
        const int login = c.ftp.login(ZLatin1String("zo"), ZLatin1String("pw"));
        ASSERT_TRUE(s.accept());
        ASSERT_TRUE(s.send("220 proxy\r\n"));
        EXPECT_EQ(k.userLine, s.readLine());
        ASSERT_TRUE(s.send("331 password\r\n"));
        EXPECT_EQ("PASS pw", s.readLine());
        ASSERT_TRUE(s.send("230 in\r\n"));
        ASSERT_TRUE(c.waitDone());
        EXPECT_FALSE(c.failed(login));
    }
}

TEST_F(FtpScripted, CommandIdsAreConsecutiveAndStartLater)
{
    FtpClient c;
    int ids[10];
    for (int &id : ids)
        id = c.ftp.setTransferMode(ZFtp::Passive);
    for (int i = 1; i < 10; ++i)
        EXPECT_EQ(ids[0] + i, ids[i]);
    EXPECT_TRUE(c.started.empty());
    ASSERT_TRUE(c.waitDone());
    EXPECT_EQ(10u, c.started.size());
    EXPECT_EQ(ids[0], c.started.front());
}

// Reads the port from "PORT h1,h2,h3,h4,p1,p2".
int portOf(const std::string &line)
{
    int n[6];
    if (std::sscanf(line.c_str(), "PORT %d,%d,%d,%d,%d,%d", &n[0], &n[1], &n[2], &n[3], &n[4], &n[5]) != 6)
        return -1;
    return n[4] * 256 + n[5];
}

int connectFrom(const char *from, uint16_t port)
{
    const int fd = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in local{};
    local.sin_family = AF_INET;
    ::inet_pton(AF_INET, from, &local.sin_addr);
    if (::bind(fd, reinterpret_cast<sockaddr *>(&local), sizeof local) != 0) {
        ::close(fd);
        return -1;
    }
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    ::inet_pton(AF_INET, "127.0.0.1", &to.sin_addr);
    if (::connect(fd, reinterpret_cast<sockaddr *>(&to), sizeof to) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

bool closedSoon(int fd)
{
    return pumpUntil([fd] {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 0) != 1)
            return false;
        char b;
        return ::recv(fd, &b, 1, 0) <= 0;
    });
}

TEST_F(FtpScripted, ActiveModeAcceptsOnlyTheControlPeer)
{
    ScriptedControl s;
    FtpClient c;
    ASSERT_TRUE(connectTo(c, s));
    c.ftp.setTransferMode(ZFtp::Active);
    const int get = c.ftp.get(ZLatin1String("f"));
    EXPECT_EQ("TYPE I", s.readLine());
    ASSERT_TRUE(s.send("200 ok\r\n"));
    EXPECT_EQ("SIZE f", s.readLine());
    ASSERT_TRUE(s.send("213 3\r\n"));
    const std::string portLine = s.readLine();
    EXPECT_EQ(0u, portLine.find("PORT 127,0,0,1,")) << portLine;
    const int port = portOf(portLine);
    ASSERT_GT(port, 0);

    const int intruder = connectFrom("127.0.0.2", uint16_t(port));
    ASSERT_GE(intruder, 0);
    EXPECT_TRUE(closedSoon(intruder));
    ::close(intruder);

    ASSERT_TRUE(s.send("200 PORT ok\r\n"));
    EXPECT_EQ("RETR f", s.readLine());
    const int data = connectFrom("127.0.0.1", uint16_t(port));
    ASSERT_GE(data, 0);
    ASSERT_TRUE(s.send("150 sending\r\n"));
    ASSERT_EQ(3, ::send(data, "xyz", 3, MSG_NOSIGNAL));
    ::close(data);
    ASSERT_TRUE(s.send("226 done\r\n"));
    ASSERT_TRUE(c.waitDone());
    EXPECT_FALSE(c.failed(get)) << c.errorString();
    c.received += bytes(c.ftp.readAll());
    EXPECT_EQ("xyz", c.received);
}

TEST_F(FtpScripted, PassiveReplyAddressIsIgnored)
{
    ScriptedControl s;
    PlainListener data;
    FtpClient c;
    ASSERT_TRUE(connectTo(c, s));
    const int get = c.ftp.get(ZLatin1String("f"));
    EXPECT_EQ("TYPE I", s.readLine());
    ASSERT_TRUE(s.send("200 ok\r\n"));
    EXPECT_EQ("SIZE f", s.readLine());
    ASSERT_TRUE(s.send("550 no size\r\n"));
    EXPECT_EQ("PASV", s.readLine());
    const std::string reply = "227 Entering Passive Mode (192,0,2,1," + std::to_string(data.port >> 8) + "," +
                              std::to_string(data.port & 0xff) + ")\r\n";
    ASSERT_TRUE(s.send(reply));
    ASSERT_TRUE(pumpUntil([&] { return data.hasPending(); }));
    const int conn = ::accept(data.fd, nullptr, nullptr);
    ASSERT_GE(conn, 0);
    EXPECT_EQ("RETR f", s.readLine());
    ASSERT_TRUE(s.send("150 go\r\n"));
    ASSERT_EQ(4, ::send(conn, "data", 4, MSG_NOSIGNAL));
    ::close(conn);
    ASSERT_TRUE(s.send("226 done\r\n"));
    ASSERT_TRUE(c.waitDone());
    EXPECT_FALSE(c.failed(get)) << c.errorString();
    c.received += bytes(c.ftp.readAll());
    EXPECT_EQ("data", c.received);
}

TEST_F(FtpScripted, RefusedExtendedModesOnIpv6)
{
    ScriptedControl s(AF_INET6);
    FtpClient c;
    ASSERT_TRUE(connectTo(c, s, "::1"));

    // EPSV refused: PASV follows without an error.
    c.ftp.list();
    EXPECT_EQ("TYPE A", s.readLine());
    ASSERT_TRUE(s.send("200 ok\r\n"));
    EXPECT_EQ("EPSV", s.readLine());
    ASSERT_TRUE(s.send("500 no EPSV\r\n"));
    EXPECT_EQ("PASV", s.readLine());
    ASSERT_TRUE(s.send("500 no PASV either\r\n"));
    ASSERT_TRUE(c.waitDone());
    EXPECT_EQ("Listing directory failed:\nno PASV either", c.errorString());

    // EPRT refused: no PORT line can carry the address, so the command fails plainly.
    c.ftp.setTransferMode(ZFtp::Active);
    const int list = c.ftp.list();
    EXPECT_EQ("TYPE A", s.readLine());
    ASSERT_TRUE(s.send("200 ok\r\n"));
    EXPECT_EQ(0u, s.readLine().find("EPRT |2|::1|"));
    ASSERT_TRUE(s.send("500 no EPRT\r\n"));
    ASSERT_TRUE(c.waitDone());
    EXPECT_TRUE(c.failed(list));
    EXPECT_NE(std::string::npos, c.errorString().find("refused EPRT")) << c.errorString();
    EXPECT_TRUE(s.quietFor(100));
}

TEST_F(FtpScripted, CommandsWhileNotConnectedFail)
{
    FtpClient c;
    const int list = c.ftp.list();
    ASSERT_TRUE(c.waitDone());
    EXPECT_TRUE(c.failed(list));
    EXPECT_EQ(ZFtp::NotConnected, c.ftp.error());
    EXPECT_EQ("Listing directory failed:\nNot connected", c.errorString());
}

} // namespace
