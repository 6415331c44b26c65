// ZFtp against pyftpdlib on 127.0.0.1 and ::1.
#include "ftpclient.h"

#include "corelib/io/zbuffer.h"

#include <memory>

using namespace ftptest;

namespace {

class FtpAgainstServer : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        v4.reset(new FtpServer("127.0.0.1"));
        v6.reset(new FtpServer("::1"));
        masqueraded.reset(new FtpServer("127.0.0.1", "192.0.2.1"));
        for (FtpServer *s : {v4.get(), v6.get(), masqueraded.get()})
            ASSERT_TRUE(s->start()) << s->error();
    }
    static void TearDownTestSuite()
    {
        v4.reset();
        v6.reset();
        masqueraded.reset();
    }
    void SetUp() override
    {
        static int argc = 1;
        static char name[] = "tst_network_ftp";
        static char *argv[] = {name, nullptr};
        app.reset(new ZCoreApplication(argc, argv));
        v4->clearLog();
        v6->clearLog();
    }
    void TearDown() override { app.reset(); }

    // Connects and logs in; user null for anonymous.
    static bool logIn(FtpClient &c, const FtpServer &s, const char *host, const char *user, const char *password)
    {
        c.ftp.connectToHost(ZLatin1String(host), s.port());
        const int id = user ? c.ftp.login(ZLatin1String(user), ZLatin1String(password)) : c.ftp.login();
        return c.waitDone() && !c.failed(id) && c.ftp.state() == ZFtp::LoggedIn;
    }

    static std::unique_ptr<FtpServer> v4, v6, masqueraded;
    std::unique_ptr<ZCoreApplication> app;
};

std::unique_ptr<FtpServer> FtpAgainstServer::v4, FtpAgainstServer::v6, FtpAgainstServer::masqueraded;

TEST_F(FtpAgainstServer, AnonymousLoginListsTheRoot)
{
    ASSERT_TRUE(v4->writeFile("listed.txt", "12345"));
    FtpClient c;
    ASSERT_TRUE(logIn(c, *v4, "127.0.0.1", nullptr, nullptr)) << c.errorString();
    const int id = c.ftp.list();
    ASSERT_TRUE(c.waitDone());
    EXPECT_FALSE(c.failed(id)) << c.errorString();
    bool found = false;
    for (const ZUrlInfo &i : c.listing) {
        if (i.name() == ZLatin1String("listed.txt")) {
            found = true;
            EXPECT_EQ(5, i.size());
            EXPECT_TRUE(i.isFile());
        }
    }
    EXPECT_TRUE(found);
    const auto users = v4->commands("USER ");
    ASSERT_EQ(1u, users.size());
    EXPECT_EQ("USER anonymous", users[0]);
    EXPECT_EQ(1u, v4->commands("LOGIN anonymous").size());
}

TEST_F(FtpAgainstServer, WrongPasswordFailsTheLoginAndKeepsTheConnection)
{
    FtpClient c;
    c.ftp.connectToHost(ZLatin1String("127.0.0.1"), v4->port());
    const int bad = c.ftp.login(ZLatin1String(FtpServer::UserName), ZLatin1String("wrong"));
    ASSERT_TRUE(c.waitDone());
    EXPECT_TRUE(c.failed(bad));
    EXPECT_EQ(ZFtp::UnknownError, c.ftp.error());
    EXPECT_EQ(0u, c.errorString().find("Login failed:\n")) << c.errorString();
    EXPECT_EQ(ZFtp::Connected, c.ftp.state());
    const int good = c.ftp.login(ZLatin1String(FtpServer::UserName), ZLatin1String(FtpServer::Password));
    ASSERT_TRUE(c.waitDone());
    EXPECT_FALSE(c.failed(good)) << c.errorString();
    EXPECT_EQ(ZFtp::LoggedIn, c.ftp.state());
}

struct TransferCase
{
    const char *name;
    bool ipv6;
    ZFtp::TransferMode mode;
    const char *dataCommand; // what the server must have received
};

class FtpTransfers : public FtpAgainstServer, public ::testing::WithParamInterface<TransferCase>
{
};

TEST_P(FtpTransfers, PutThenGetIsByteExact)
{
    const TransferCase &t = GetParam();
    FtpServer &s = t.ipv6 ? *v6 : *v4;
    FtpClient c;
    ASSERT_TRUE(logIn(c, s, t.ipv6 ? "::1" : "127.0.0.1", FtpServer::UserName, FtpServer::Password)) << c.errorString();
    c.ftp.setTransferMode(t.mode);

    // Binary: every byte value, line ends included, goes through unchanged.
    const std::string payload = patternBytes(300000, 7) + "\r\n\n\r";
    const std::string file = std::string("bin-") + t.name;
    const int put = c.ftp.put(ZByteArray(payload.data(), int(payload.size())), ZString::fromLatin1(file.c_str()));
    ASSERT_TRUE(c.waitDone());
    ASSERT_FALSE(c.failed(put)) << c.errorString();
    EXPECT_TRUE(s.readFile(file) == payload);

    ZBuffer sink;
    sink.open(ZIODevice::WriteOnly);
    const int get = c.ftp.get(ZString::fromLatin1(file.c_str()), &sink);
    ASSERT_TRUE(c.waitDone());
    ASSERT_FALSE(c.failed(get)) << c.errorString();
    EXPECT_TRUE(bytes(sink.data()) == payload);

    // ASCII: the server stores its own line ends and sends CR LF.
    const std::string textFile = std::string("text-") + t.name;
    const int putText = c.ftp.put(ZByteArray("one\r\ntwo\r\n"), ZString::fromLatin1(textFile.c_str()), ZFtp::Ascii);
    ASSERT_TRUE(c.waitDone());
    ASSERT_FALSE(c.failed(putText)) << c.errorString();
    EXPECT_EQ("one\ntwo\n", s.readFile(textFile));
    c.received.clear();
    const int getText = c.ftp.get(ZString::fromLatin1(textFile.c_str()), nullptr, ZFtp::Ascii);
    ASSERT_TRUE(c.waitDone());
    ASSERT_FALSE(c.failed(getText)) << c.errorString();
    c.received += bytes(c.ftp.readAll());
    EXPECT_EQ("one\r\ntwo\r\n", c.received);

    EXPECT_EQ(4u, s.commands(t.dataCommand).size());
    for (const char *other : {"PASV", "EPSV", "PORT", "EPRT"}) {
        if (std::string(other) != t.dataCommand) {
            EXPECT_EQ(0u, s.commands(other).size()) << other;
        }
    }
    EXPECT_EQ(2u, s.commands("TYPE A").size());
    EXPECT_EQ(2u, s.commands("TYPE I").size());
}

INSTANTIATE_TEST_SUITE_P(Modes, FtpTransfers,
                         ::testing::Values(TransferCase{"pasv", false, ZFtp::Passive, "PASV"},
                                           TransferCase{"epsv", true, ZFtp::Passive, "EPSV"},
                                           TransferCase{"port", false, ZFtp::Active, "PORT"},
                                           TransferCase{"eprt", true, ZFtp::Active, "EPRT"}),
                         [](const ::testing::TestParamInfo<TransferCase> &i) { return std::string(i.param.name); });

TEST_F(FtpAgainstServer, SizeAndModificationTimeAsRawCommands)
{
    ASSERT_TRUE(v4->writeFile("sized.bin", std::string(4321, 'x')));
    FtpClient c;
    ASSERT_TRUE(logIn(c, *v4, "127.0.0.1", nullptr, nullptr));
    c.ftp.rawCommand(ZLatin1String("TYPE I"));
    c.ftp.rawCommand(ZLatin1String("  SIZE sized.bin "));
    c.ftp.rawCommand(ZLatin1String("MDTM sized.bin"));
    ASSERT_TRUE(c.waitDone());
    ASSERT_EQ(3u, c.raw.size());
    EXPECT_EQ(213, c.raw[1].first);
    EXPECT_EQ("4321", c.raw[1].second);
    EXPECT_EQ(213, c.raw[2].first);
    EXPECT_EQ(14u, c.raw[2].second.size()) << c.raw[2].second;
    EXPECT_EQ(1u, v4->commands("SIZE sized.bin").size());
}

TEST_F(FtpAgainstServer, MissingFileFailsOnlyAtTheRetrieve)
{
    FtpClient c;
    ASSERT_TRUE(logIn(c, *v4, "127.0.0.1", nullptr, nullptr));
    const int get = c.ftp.get(ZLatin1String("no-such-file"));
    ASSERT_TRUE(c.waitDone());
    EXPECT_TRUE(c.failed(get));
    EXPECT_EQ(0u, c.errorString().find("Downloading file failed:\n")) << c.errorString();
    EXPECT_EQ(1u, v4->commands("RETR no-such-file").size()); // the SIZE failure did not stop it
}

TEST_F(FtpAgainstServer, AbortMidTransferLeavesTheConnectionUsable)
{
    const std::string big = patternBytes(32 * 1024 * 1024, 3);
    ASSERT_TRUE(v4->writeFile("abort.bin", big));
    FtpClient c;
    ASSERT_TRUE(logIn(c, *v4, "127.0.0.1", nullptr, nullptr));
    bool aborted = false;
    ZObject::connect(&c.ftp, &ZFtp::dataTransferProgress, [&](zint64 done, zint64) {
        if (!aborted && done > 0) {
            aborted = true;
            c.ftp.abort();
        }
    });
    const int get = c.ftp.get(ZLatin1String("abort.bin"));
    const int queuedBehind = c.ftp.rawCommand(ZLatin1String("NOOP"));
    ASSERT_TRUE(c.waitDone());
    EXPECT_TRUE(aborted);
    EXPECT_TRUE(c.didFinish(get));
    EXPECT_FALSE(c.didFinish(queuedBehind)); // dropped by the abort, without signals
    EXPECT_LT(c.received.size(), big.size());

    const int noop = c.ftp.rawCommand(ZLatin1String("NOOP"));
    ASSERT_TRUE(c.waitDone());
    EXPECT_FALSE(c.failed(noop)) << c.errorString();
    ASSERT_FALSE(c.raw.empty());
    EXPECT_EQ(200, c.raw.back().first);
}

TEST_F(FtpAgainstServer, PassiveReplyNamingAnotherHostConnectsToTheControlPeer)
{
    ASSERT_TRUE(masqueraded->writeFile("m.txt", "masked"));
    FtpClient c;
    ASSERT_TRUE(logIn(c, *masqueraded, "127.0.0.1", nullptr, nullptr));
    const int get = c.ftp.get(ZLatin1String("m.txt"));
    ASSERT_TRUE(c.waitDone());
    EXPECT_FALSE(c.failed(get)) << c.errorString();
    c.received += bytes(c.ftp.readAll());
    EXPECT_EQ("masked", c.received);
}

TEST_F(FtpAgainstServer, NamesWithLineBreaksSendNothing)
{
    ASSERT_TRUE(v4->writeFile("keep.txt", "k"));
    FtpClient c;
    const size_t logins = v4->commands("LOGIN").size();
    ASSERT_TRUE(logIn(c, *v4, "127.0.0.1", FtpServer::UserName, FtpServer::Password));
    // The server logs the login after its reply: count from there.
    ASSERT_TRUE(pumpUntil([&] { return v4->commands("LOGIN").size() > logins; }));
    const size_t before = v4->log().size();
    const ZString injected[] = {ZLatin1String("x\r\nDELE keep.txt"), ZLatin1String("x\nDELE keep.txt"),
                                ZString(ZLatin1String("x")) + ZChar(ushort(0)) + ZLatin1String("y")};
    for (const ZString &name : injected) {
        const int get = c.ftp.get(name);
        ASSERT_TRUE(c.waitDone());
        EXPECT_TRUE(c.failed(get));
        EXPECT_EQ(ZFtp::UnknownError, c.ftp.error());
        EXPECT_NE(std::string::npos, c.errorString().find("Invalid character in argument"));
        const int raw = c.ftp.rawCommand(name);
        ASSERT_TRUE(c.waitDone());
        EXPECT_TRUE(c.failed(raw));
        const int ren = c.ftp.rename(ZLatin1String("keep.txt"), name);
        ASSERT_TRUE(c.waitDone());
        EXPECT_TRUE(c.failed(ren));
    }
    const int noop = c.ftp.rawCommand(ZLatin1String("NOOP")); // a marker that the log is complete
    ASSERT_TRUE(c.waitDone());
    EXPECT_FALSE(c.failed(noop));
    // The server may write its log lines after its replies: wait for all of them.
    ASSERT_TRUE(pumpUntil([&] { return v4->commands("NOOP").size() == 1 && v4->log().size() >= before + 1; }));
    EXPECT_EQ(before + 1, v4->log().size());
    EXPECT_EQ("k", v4->readFile("keep.txt"));
}

TEST_F(FtpAgainstServer, CloseEndsAfterTheStateChange)
{
    FtpClient c;
    ASSERT_TRUE(logIn(c, *v4, "127.0.0.1", nullptr, nullptr));
    c.states.clear();
    const int close = c.ftp.close();
    ASSERT_TRUE(c.waitDone());
    EXPECT_FALSE(c.failed(close));
    ASSERT_EQ(2u, c.states.size());
    EXPECT_EQ(ZFtp::Closing, c.states[0]);
    EXPECT_EQ(ZFtp::Unconnected, c.states[1]);
}

} // namespace
