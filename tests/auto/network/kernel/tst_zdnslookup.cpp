#include "corelib/io/zurl.h"
#include "corelib/kernel/zcoreapplication.h"
#include "corelib/text/zbytearray.h"
#include "corelib/text/zstring.h"
#include "network/kernel/zdnslookup.h"
#include "network/kernel/zdnslookup_p.h"
#include "shared/messagecapture.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

ZString s(const char *text) { return ZString::fromUtf8(text); }
std::string str(const ZString &text) { return text.toStdString(); }

// tests/data/network/dnsserver.py on a loopback port, for UDP and TCP alike.
class DnsServer
{
public:
    DnsServer()
    {
        int fds[2];
        if (::pipe2(fds, O_CLOEXEC) != 0) {
            problem = "pipe failed";
            return;
        }
        const std::string script = ZO_TEST_DATA_DIR "/network/dnsserver.py";
        // Debian's interpreter, where python3-dnslib is installed.
        const char *argv[] = { "/usr/bin/python3", script.c_str(), nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char **>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            pid = -1;
            problem = "cannot start /usr/bin/python3";
            ::close(fds[0]);
            return;
        }
        // The port is the first line; a generous limit only ends a server that never starts.
        std::string line;
        for (;;) {
            pollfd p = { fds[0], POLLIN, 0 };
            if (::poll(&p, 1, ZoTest::LongWaitMs) <= 0)
                break;
            char c;
            const ssize_t n = ::read(fds[0], &c, 1);
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0 || c == '\n')
                break;
            line += c;
        }
        ::close(fds[0]);
        port = std::atoi(line.c_str());
        ipv6 = line.find(" ipv6") != std::string::npos;
        if (port <= 0)
            problem = "the DNS server printed no port (is python3-dnslib installed?): " + line;
    }
    ~DnsServer()
    {
        if (pid <= 0)
            return;
        ::kill(pid, SIGTERM);
        int status = 0;
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }

    pid_t pid = -1;
    int port = 0;
    bool ipv6 = false; // ::1 answers on the same port
    std::string problem;
};

// One record per line, sorted, so that answers compare whatever their order.
std::string describe(const ZDnsLookup &lookup)
{
    std::vector<std::string> lines;
    auto head = [](const char *kind, const ZString &name, zuint32 ttl) {
        return std::string(kind) + " " + str(name) + " " + std::to_string(ttl) + " ";
    };
    for (const ZDnsDomainNameRecord &r : lookup.canonicalNameRecords())
        lines.push_back(head("CNAME", r.name(), r.timeToLive()) + str(r.value()));
    for (const ZDnsHostAddressRecord &r : lookup.hostAddressRecords()) {
        const bool v4 = r.value().protocol() == ZAbstractSocketEnums::IPv4Protocol;
        lines.push_back(head(v4 ? "A" : "AAAA", r.name(), r.timeToLive()) + str(r.value().toString()));
    }
    for (const ZDnsMailExchangeRecord &r : lookup.mailExchangeRecords())
        lines.push_back(head("MX", r.name(), r.timeToLive()) + std::to_string(r.preference()) + " "
                        + str(r.exchange()));
    for (const ZDnsDomainNameRecord &r : lookup.nameServerRecords())
        lines.push_back(head("NS", r.name(), r.timeToLive()) + str(r.value()));
    for (const ZDnsDomainNameRecord &r : lookup.pointerRecords())
        lines.push_back(head("PTR", r.name(), r.timeToLive()) + str(r.value()));
    for (const ZDnsServiceRecord &r : lookup.serviceRecords())
        lines.push_back(head("SRV", r.name(), r.timeToLive()) + std::to_string(r.priority()) + " "
                        + std::to_string(r.weight()) + " " + std::to_string(r.port()) + " " + str(r.target()));
    for (const ZDnsTextRecord &r : lookup.textRecords()) {
        std::string line = head("TXT", r.name(), r.timeToLive());
        for (const ZByteArray &value : r.values()) {
            line += "[";
            for (char c : std::string(value.constData(), size_t(value.size()))) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "\\x%02x", unsigned(zuint8(c)));
                line += (c >= 0x20 && c < 0x7f) ? std::string(1, c) : std::string(hex);
            }
            line += "]";
        }
        lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::string all;
    for (const std::string &line : lines)
        all += line + "\n";
    return all;
}

class ZDnsLookupTest : public ::testing::Test
{
protected:
    static void SetUpTestSuite() { server = new DnsServer; }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }

    void SetUp() override
    {
        ASSERT_GT(server->port, 0) << server->problem;
        app = std::make_unique<ZCoreApplication>(argc, argv);
        ZDnsLookupRunnable::setNameserverPortForTesting(zuint16(server->port));
        // Silence then costs one second, not the system's several tries.
        ZDnsLookupRunnable::setResolverTimeoutForTesting(1, 1);
    }
    void TearDown() override
    {
        // Destroying the application waits for every worker.
        app.reset();
        ZDnsLookupRunnable::setNameserverPortForTesting(0);
        ZDnsLookupRunnable::setResolverTimeoutForTesting(0, 0);
    }

    // Runs the look-up against the test server; the number of finished() it emitted.
    int run(ZDnsLookup &lookup, const char *nameserver = "127.0.0.1")
    {
        int finished = 0;
        const ZMetaObject::Connection counting =
            ZObject::connect(&lookup, &ZDnsLookup::finished, [&finished] { ++finished; });
        lookup.setNameserver(ZHostAddress(s(nameserver)));
        lookup.lookup();
        EXPECT_TRUE(waitForWorkers());
        ZObject::disconnect(counting);
        return finished;
    }

    // Delivers answers until every worker is gone.
    static bool waitForWorkers()
    {
        return ZoTest::waitUntil([] {
            ZCoreApplication::processEvents();
            return ZDnsLookupRunnable::liveCountForTesting() == 0;
        });
    }

    static DnsServer *server;
    int argc = 1;
    char arg0[8] = "tst";
    char *argv[2] = { arg0, nullptr };
    std::unique_ptr<ZCoreApplication> app;
};

DnsServer *ZDnsLookupTest::server = nullptr;

// --- the look-up object ---

TEST(ZDnsLookup, NewLookupIsIdleAndSettersSignalOnlyChanges)
{
    ZDnsLookup lookup;
    EXPECT_EQ(lookup.type(), ZDnsLookup::A);
    EXPECT_TRUE(lookup.name().isEmpty());
    EXPECT_TRUE(lookup.nameserver().isNull());
    EXPECT_EQ(lookup.error(), ZDnsLookup::NoError);
    EXPECT_TRUE(lookup.errorString().isEmpty());
    EXPECT_FALSE(lookup.isFinished());
    EXPECT_TRUE(describe(lookup).empty());

    std::vector<std::string> seen;
    ZObject::connect(&lookup, &ZDnsLookup::nameChanged, [&](const ZString &n) { seen.push_back("name " + str(n)); });
    ZObject::connect(&lookup, &ZDnsLookup::typeChanged,
                     [&](ZDnsLookup::Type t) { seen.push_back("type " + std::to_string(int(t))); });
    ZObject::connect(&lookup, &ZDnsLookup::nameserverChanged,
                     [&](const ZHostAddress &a) { seen.push_back("ns " + str(a.toString())); });
    lookup.setName(s("example.test"));
    lookup.setName(s("example.test"));
    lookup.setType(ZDnsLookup::A);
    lookup.setType(ZDnsLookup::MX);
    lookup.setType(ZDnsLookup::MX);
    lookup.setNameserver(ZHostAddress(s("::1")));
    lookup.setNameserver(ZHostAddress(s("0:0::1")));
    const std::vector<std::string> expected = { "name example.test", "type 15", "ns ::1" };
    EXPECT_EQ(seen, expected);

    // abort() while idle changes and emits nothing.
    int finished = 0;
    ZObject::connect(&lookup, &ZDnsLookup::finished, [&] { ++finished; });
    lookup.abort();
    EXPECT_EQ(finished, 0);
    EXPECT_FALSE(lookup.isFinished());
    EXPECT_EQ(lookup.error(), ZDnsLookup::NoError);

    const ZDnsLookup built(ZDnsLookup::SRV, s("_x._tcp.test"));
    EXPECT_EQ(built.type(), ZDnsLookup::SRV);
    EXPECT_EQ(str(built.name()), "_x._tcp.test");
}

TEST(ZDnsLookup, WithoutApplicationWarnsAndNeverFinishes)
{
    ASSERT_EQ(ZCoreApplication::instance(), nullptr);
    ZDnsLookup lookup(ZDnsLookup::A, s("host.test"));
    int finished = 0;
    ZObject::connect(&lookup, &ZDnsLookup::finished, [&] { ++finished; });
    {
        ZoTest::WarningCapture warnings;
        lookup.lookup();
        EXPECT_EQ(warnings.last(), "ZDnsLookup requires a ZCoreApplication");
    }
    // The refused worker is deleted at once.
    EXPECT_EQ(ZDnsLookupRunnable::liveCountForTesting(), 0);
    EXPECT_FALSE(lookup.isFinished());
    EXPECT_EQ(finished, 0);
    // Still running as far as the object knows, so abort() finishes it.
    lookup.abort();
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(lookup.error(), ZDnsLookup::OperationCancelledError);
}

// --- answers of the test server ---

struct RecordCase {
    ZDnsLookup::Type type;
    const char *name;
    const char *records;
};

TEST_F(ZDnsLookupTest, RecordsOfEveryType)
{
    const RecordCase cases[] = {
        { ZDnsLookup::A, "host.test", "A host.test 300 192.0.2.1\nA host.test 300 192.0.2.2\n" },
        { ZDnsLookup::AAAA, "HOST.test", "AAAA host.test 300 2001:db8::1\n" },
        { ZDnsLookup::ANY, "host.test",
          "A host.test 300 192.0.2.1\nA host.test 300 192.0.2.2\nAAAA host.test 300 2001:db8::1\n"
          "TXT host.test 3600 [host]\n" },
        // The chain comes back with the addresses it ends at.
        { ZDnsLookup::A, "alias.test",
          "A host.test 300 192.0.2.1\nA host.test 300 192.0.2.2\nCNAME alias.test 3600 alias2.test\n"
          "CNAME alias2.test 3600 host.test\n" },
        { ZDnsLookup::CNAME, "alias.test", "CNAME alias.test 3600 alias2.test\n" },
        { ZDnsLookup::MX, "mx.test",
          "MX mx.test 3600 10 mx1.test\nMX mx.test 3600 10 mx3.test\nMX mx.test 3600 20 mx2.test\n"
          "MX mx.test 3600 30 mx4.test\n" },
        { ZDnsLookup::NS, "ns.test", "NS ns.test 3600 ns1.test\nNS ns.test 3600 ns2.test\n" },
        { ZDnsLookup::PTR, "1.2.0.192.in-addr.arpa", "PTR 1.2.0.192.in-addr.arpa 3600 host.test\n" },
        { ZDnsLookup::SRV, "_sip._tcp.test",
          "SRV _sip._tcp.test 3600 1 0 5060 a.test\nSRV _sip._tcp.test 3600 1 10 5061 b.test\n"
          "SRV _sip._tcp.test 3600 2 5 5062 c.test\n" },
        { ZDnsLookup::TXT, "txt.test", "TXT txt.test 3600 [\\x00\\xffbytes]\nTXT txt.test 3600 [first][second][]\n" },
        // Internationalised names go out in their ACE form and come back in Unicode.
        { ZDnsLookup::A, "b\xc3\xbc" "cher.test", "A b\xc3\xbc" "cher.test 3600 192.0.2.9\n" },
        // The name exists without records of the type: no error, nothing.
        { ZDnsLookup::MX, "host.test", "" },
    };
    // Names of this top-level domain are shown in Unicode.
    const ZStringList whitelist = ZUrl::idnWhitelist();
    ZUrl::setIdnWhitelist(ZStringList() << s("test"));
    for (const RecordCase &c : cases) {
        SCOPED_TRACE(std::string(c.name) + " type " + std::to_string(int(c.type)));
        ZDnsLookup lookup(c.type, s(c.name));
        EXPECT_EQ(run(lookup), 1);
        EXPECT_TRUE(lookup.isFinished());
        EXPECT_EQ(lookup.error(), ZDnsLookup::NoError) << str(lookup.errorString());
        EXPECT_TRUE(lookup.errorString().isEmpty());
        EXPECT_EQ(describe(lookup), c.records);

        // The orders: ascending preference and priority.
        const ZList<ZDnsMailExchangeRecord> mx = lookup.mailExchangeRecords();
        for (int i = 1; i < mx.size(); ++i)
            EXPECT_LE(mx.at(i - 1).preference(), mx.at(i).preference());
        const ZList<ZDnsServiceRecord> srv = lookup.serviceRecords();
        for (int i = 1; i < srv.size(); ++i)
            EXPECT_LE(srv.at(i - 1).priority(), srv.at(i).priority());
    }
    ZUrl::setIdnWhitelist(whitelist);
}

TEST_F(ZDnsLookupTest, AnswerTooBigForUdpComesOverTcp)
{
    ZDnsLookup lookup(ZDnsLookup::TXT, s("big.test"));
    EXPECT_EQ(run(lookup), 1);
    ASSERT_EQ(lookup.error(), ZDnsLookup::NoError) << str(lookup.errorString());
    std::string expected;
    for (int i = 0; i < 30; ++i) {
        char head[16];
        std::snprintf(head, sizeof head, "%02d", i);
        expected += "TXT big.test 3600 [" + std::string(head) + std::string(58, 'x') + "]\n";
    }
    EXPECT_EQ(describe(lookup), expected);
}

TEST_F(ZDnsLookupTest, NameServerOverIPv6)
{
    if (!server->ipv6)
        GTEST_SKIP() << "no IPv6 loopback here";
    // Over UDP, and over TCP for the answer too big for UDP.
    ZDnsLookup lookup(ZDnsLookup::NS, s("ns.test"));
    EXPECT_EQ(run(lookup, "::1"), 1);
    EXPECT_EQ(lookup.error(), ZDnsLookup::NoError) << str(lookup.errorString());
    EXPECT_EQ(describe(lookup), "NS ns.test 3600 ns1.test\nNS ns.test 3600 ns2.test\n");
    lookup.setName(s("big.test"));
    lookup.setType(ZDnsLookup::TXT);
    EXPECT_EQ(run(lookup, "::1"), 1);
    EXPECT_EQ(lookup.error(), ZDnsLookup::NoError) << str(lookup.errorString());
    EXPECT_EQ(lookup.textRecords().size(), 30);
}

struct ErrorCase {
    const char *name;
    ZDnsLookup::Type type;
    ZDnsLookup::Error error;
    const char *text;
};

TEST_F(ZDnsLookupTest, FailuresReachTheirErrorAndText)
{
    const ErrorCase cases[] = {
        { "nxdomain.test", ZDnsLookup::A, ZDnsLookup::NotFoundError, "Non existent domain" },
        { "nothing-here.test", ZDnsLookup::MX, ZDnsLookup::NotFoundError, "Non existent domain" },
        { "servfail.test", ZDnsLookup::A, ZDnsLookup::ServerFailureError, "Server failure" },
        { "refused.test", ZDnsLookup::AAAA, ZDnsLookup::ServerRefusedError, "Server refused to answer" },
        { "silent.test", ZDnsLookup::A, ZDnsLookup::ResolverError, "No answer from the name server" },
        { "truncated.test", ZDnsLookup::A, ZDnsLookup::InvalidReplyError, "Invalid reply received" },
        { "loop.test", ZDnsLookup::A, ZDnsLookup::InvalidReplyError, "Invalid reply received" },
        { "badtxt.test", ZDnsLookup::TXT, ZDnsLookup::InvalidReplyError, "Invalid reply received" },
    };
    for (const ErrorCase &c : cases) {
        SCOPED_TRACE(c.name);
        ZDnsLookup lookup(c.type, s(c.name));
        EXPECT_EQ(run(lookup), 1);
        EXPECT_TRUE(lookup.isFinished());
        EXPECT_EQ(lookup.error(), c.error);
        EXPECT_EQ(str(lookup.errorString()), c.text);
        EXPECT_EQ(describe(lookup), "");
    }
}

TEST_F(ZDnsLookupTest, NameChecks)
{
    // Refused by the worker before any query: no name, or none with an ACE form.
    const std::string longLabel(64, 'a');
    for (const std::string &name : { std::string(), std::string("a..b"), longLabel + ".test",
                                     std::string("sp ace.test") }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(ZUrl::toAce(s(name.c_str())).isEmpty());
        ZDnsLookup lookup(ZDnsLookup::A, s(name.c_str()));
        EXPECT_EQ(run(lookup), 1);
        EXPECT_EQ(lookup.error(), ZDnsLookup::InvalidRequestError);
        EXPECT_EQ(str(lookup.errorString()), "Invalid domain name");
        EXPECT_EQ(describe(lookup), "");
    }

    // The query's own checks, for callers that give it names directly.
    const struct {
        const char *ace;
        const char *text;
    } queryCases[] = {
        { "", "No hostname given" },
        { "a..b", "Invalid hostname" },
    };
    for (const auto &c : queryCases) {
        SCOPED_TRACE(c.ace);
        ASSERT_TRUE(ZUrl::fromAce(ZByteArray(c.ace)).isEmpty());
        ZDnsLookupRunnable runnable(ZDnsLookup::A, ZByteArray(c.ace), ZHostAddress());
        ZDnsLookupReply reply;
        runnable.query(ZDnsLookup::A, ZByteArray(c.ace), ZHostAddress(s("127.0.0.1")), &reply);
        EXPECT_EQ(reply.error, ZDnsLookup::InvalidRequestError);
        EXPECT_EQ(str(reply.errorString), c.text);
    }
}

TEST_F(ZDnsLookupTest, AbortFinishesOnceAndTheLateAnswerIsIgnored)
{
    ZDnsLookup lookup(ZDnsLookup::A, s("host.test"));
    lookup.setNameserver(ZHostAddress(s("127.0.0.1")));
    int finished = 0;
    ZObject::connect(&lookup, &ZDnsLookup::finished, [&] { ++finished; });
    const int handedOver = ZDnsLookupRunnable::handOverCountForTesting();
    lookup.lookup();
    lookup.abort();
    EXPECT_EQ(finished, 1);
    EXPECT_TRUE(lookup.isFinished());
    EXPECT_EQ(lookup.error(), ZDnsLookup::OperationCancelledError);
    EXPECT_EQ(str(lookup.errorString()), "Operation cancelled");
    lookup.abort(); // finished already: nothing
    EXPECT_EQ(finished, 1);

    ASSERT_TRUE(waitForWorkers());
    // The answer was there and delivered, yet changed nothing.
    EXPECT_EQ(ZDnsLookupRunnable::handOverCountForTesting(), handedOver + 1);
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(lookup.error(), ZDnsLookup::OperationCancelledError);
    EXPECT_EQ(describe(lookup), "");
}

TEST_F(ZDnsLookupTest, SecondLookupReplacesTheFirst)
{
    ZDnsLookup lookup(ZDnsLookup::A, s("servfail.test"));
    lookup.setNameserver(ZHostAddress(s("127.0.0.1")));
    int finished = 0;
    ZObject::connect(&lookup, &ZDnsLookup::finished, [&] { ++finished; });
    lookup.lookup();
    lookup.setName(s("host.test"));
    lookup.lookup();
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(finished, 1);
    EXPECT_EQ(lookup.error(), ZDnsLookup::NoError);
    EXPECT_EQ(describe(lookup), "A host.test 300 192.0.2.1\nA host.test 300 192.0.2.2\n");

    // It can run again; a new start resets the answer.
    lookup.setType(ZDnsLookup::TXT);
    EXPECT_EQ(run(lookup), 1);
    EXPECT_EQ(describe(lookup), "TXT host.test 3600 [host]\n");
}

TEST_F(ZDnsLookupTest, ManyLookupsAtOnceAllAnswer)
{
    // More look-ups than the pool has threads, each with its own name server state.
    const RecordCase cases[] = {
        { ZDnsLookup::A, "host.test", "A host.test 300 192.0.2.1\nA host.test 300 192.0.2.2\n" },
        { ZDnsLookup::NS, "ns.test", "NS ns.test 3600 ns1.test\nNS ns.test 3600 ns2.test\n" },
        { ZDnsLookup::PTR, "1.2.0.192.in-addr.arpa", "PTR 1.2.0.192.in-addr.arpa 3600 host.test\n" },
        { ZDnsLookup::CNAME, "alias.test", "CNAME alias.test 3600 alias2.test\n" },
    };
    std::vector<std::unique_ptr<ZDnsLookup>> lookups;
    int finished = 0;
    for (int i = 0; i < 16; ++i) {
        const RecordCase &c = cases[i % 4];
        lookups.push_back(std::make_unique<ZDnsLookup>(c.type, s(c.name)));
        ZObject::connect(lookups.back().get(), &ZDnsLookup::finished, [&] { ++finished; });
        lookups.back()->setNameserver(ZHostAddress(s("127.0.0.1")));
        lookups.back()->lookup();
    }
    ASSERT_TRUE(waitForWorkers());
    EXPECT_EQ(finished, 16);
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(lookups[size_t(i)]->error(), ZDnsLookup::NoError);
        EXPECT_EQ(describe(*lookups[size_t(i)]), cases[i % 4].records) << i;
    }
}

TEST_F(ZDnsLookupTest, DestroyedLookupLetsItsWorkerFinish)
{
    auto lookup = std::make_unique<ZDnsLookup>(ZDnsLookup::A, s("host.test"));
    lookup->setNameserver(ZHostAddress(s("127.0.0.1")));
    lookup->lookup();
    lookup.reset();
    EXPECT_TRUE(waitForWorkers());
}

TEST_F(ZDnsLookupTest, ApplicationGoingAwayDropsWaitingAnswers)
{
    // Workers blocked handing answers to this thread while it destroys the application
    // would wait for each other for ever; the answers are dropped instead.
    std::vector<std::unique_ptr<ZDnsLookup>> lookups;
    int finished = 0;
    const int before = ZDnsLookupRunnable::handOverCountForTesting();
    for (int i = 0; i < 3; ++i) {
        lookups.push_back(std::make_unique<ZDnsLookup>(ZDnsLookup::A, s("host.test")));
        ZObject::connect(lookups.back().get(), &ZDnsLookup::finished, [&] { ++finished; });
        lookups.back()->setNameserver(ZHostAddress(s("127.0.0.1")));
        lookups.back()->lookup();
    }
    // No events processed: each worker ends up waiting on its hand-over.
    ASSERT_TRUE(ZoTest::waitUntil([&] { return ZDnsLookupRunnable::handOverCountForTesting() == before + 3; }));
    app.reset();
    EXPECT_EQ(ZDnsLookupRunnable::liveCountForTesting(), 0);
    EXPECT_EQ(finished, 0);
    for (const auto &lookup : lookups)
        EXPECT_FALSE(lookup->isFinished());

    // A new application hooks the pool again and answers flow as before.
    app = std::make_unique<ZCoreApplication>(argc, argv);
    ZDnsLookup again(ZDnsLookup::NS, s("ns.test"));
    EXPECT_EQ(run(again), 1);
    EXPECT_EQ(describe(again), "NS ns.test 3600 ns1.test\nNS ns.test 3600 ns2.test\n");
}

// --- random orders ---

ZDnsMailExchangeRecord mailExchange(const char *exchange, zuint16 preference)
{
    ZDnsMailExchangeRecord record;
    auto *d = ZDnsLookupRunnable::writable(record);
    d->exchange = s(exchange);
    d->preference = preference;
    return record;
}

ZDnsServiceRecord service(const char *target, zuint16 priority, zuint16 weight)
{
    ZDnsServiceRecord record;
    auto *d = ZDnsLookupRunnable::writable(record);
    d->target = s(target);
    d->priority = priority;
    d->weight = weight;
    return record;
}

// Whether count out of runs lies within six standard deviations of probability p: a bound a
// correct order misses with negligible probability, whatever the seed.
void expectFrequency(int count, int runs, double p, const char *what)
{
    const double mean = runs * p;
    const double sigma = std::sqrt(runs * p * (1 - p));
    EXPECT_NEAR(count, mean, 6 * sigma) << what;
}

constexpr int Runs = 10000;

TEST(ZDnsLookupOrder, EqualPreferencesShuffleAndGroupsKeepTheirOrder)
{
    zsrand(20240607);
    int mx2First = 0;
    for (int run = 0; run < Runs; ++run) {
        ZList<ZDnsMailExchangeRecord> records = { mailExchange("mx1", 20), mailExchange("mx2", 10),
                                                  mailExchange("mx3", 10), mailExchange("mx4", 30) };
        ZDnsLookupRunnable::sortMailExchangeRecords(records);
        ASSERT_EQ(records.size(), 4);
        const std::string first = str(records.at(0).exchange());
        const std::string second = str(records.at(1).exchange());
        ASSERT_TRUE((first == "mx2" && second == "mx3") || (first == "mx3" && second == "mx2")) << first << second;
        ASSERT_EQ(str(records.at(2).exchange()), "mx1");
        ASSERT_EQ(str(records.at(3).exchange()), "mx4");
        mx2First += first == "mx2";
    }
    expectFrequency(mx2First, Runs, 0.5, "mx2 first");

    // Three of one preference: each of the six orders about equally often.
    std::map<std::string, int> orders;
    for (int run = 0; run < Runs; ++run) {
        ZList<ZDnsMailExchangeRecord> records = { mailExchange("a", 5), mailExchange("b", 5), mailExchange("c", 5) };
        ZDnsLookupRunnable::sortMailExchangeRecords(records);
        std::string order;
        for (const ZDnsMailExchangeRecord &r : records)
            order += str(r.exchange());
        ++orders[order];
    }
    ASSERT_EQ(orders.size(), 6u);
    for (const auto &order : orders)
        expectFrequency(order.second, Runs, 1.0 / 6, order.first.c_str());
}

TEST(ZDnsLookupOrder, ServiceWeightsGiveTheirShareOfTheTotalPlusOne)
{
    zsrand(77);
    // Priorities 2, 1, 1 with weights 5, 0, 10: the zero weight leads only when the
    // first threshold is 0, one chance in 11.
    int zeroFirst = 0;
    for (int run = 0; run < Runs; ++run) {
        ZList<ZDnsServiceRecord> records = { service("p2", 2, 5), service("zero", 1, 0), service("ten", 1, 10) };
        ZDnsLookupRunnable::sortServiceRecords(records);
        ASSERT_EQ(records.size(), 3);
        ASSERT_EQ(records.at(0).priority(), 1);
        ASSERT_EQ(records.at(1).priority(), 1);
        ASSERT_EQ(str(records.at(2).target()), "p2");
        zeroFirst += str(records.at(0).target()) == "zero";
    }
    expectFrequency(zeroFirst, Runs, 1.0 / 11, "zero weight first");

    // Weights 1, 2, 3: a threshold out of 0..6 picks the first record whose running sum
    // reaches it, so the first place goes 2/7, 2/7, 3/7.
    std::map<std::string, int> firsts;
    for (int run = 0; run < Runs; ++run) {
        ZList<ZDnsServiceRecord> records = { service("w1", 7, 1), service("w2", 7, 2), service("w3", 7, 3) };
        ZDnsLookupRunnable::sortServiceRecords(records);
        ASSERT_EQ(records.size(), 3);
        ++firsts[str(records.at(0).target())];
    }
    expectFrequency(firsts["w1"], Runs, 2.0 / 7, "w1 first");
    expectFrequency(firsts["w2"], Runs, 2.0 / 7, "w2 first");
    expectFrequency(firsts["w3"], Runs, 3.0 / 7, "w3 first");
}

TEST(ZDnsLookupOrder, ShortListsStayAsTheyAre)
{
    ZList<ZDnsMailExchangeRecord> none;
    ZDnsLookupRunnable::sortMailExchangeRecords(none);
    EXPECT_TRUE(none.isEmpty());
    ZList<ZDnsServiceRecord> one = { service("only", 3, 0) };
    ZDnsLookupRunnable::sortServiceRecords(one);
    ASSERT_EQ(one.size(), 1);
    EXPECT_EQ(str(one.at(0).target()), "only");
}

// --- the answer reader on hand-made bytes ---

std::vector<unsigned char> header(int rcode, int answers)
{
    return { 0x12, 0x34, 0x81, zuint8(0x80 | rcode), 0, 1, 0, zuint8(answers), 0, 0, 0, 0,
             // question: x.test A IN
             1, 'x', 4, 't', 'e', 's', 't', 0, 0, 1, 0, 1 };
}

TEST(ZDnsLookupReader, MalformedAndOddAnswers)
{
    struct Case {
        const char *what;
        std::vector<unsigned char> tail; // answer records after the question
        int answers;
        int error;
        const char *records;
    };
    // Owner 0xc00c points at the question's name.
    const Case cases[] = {
        { "A of 4 bytes", { 0xc0, 12, 0, 1, 0, 1, 0, 0, 0, 9, 0, 4, 10, 0, 0, 1 }, 1, ZDnsLookup::NoError,
          "A x.test 9 10.0.0.1\n" },
        { "A of 5 bytes", { 0xc0, 12, 0, 1, 0, 1, 0, 0, 0, 9, 0, 5, 10, 0, 0, 1, 2 }, 1,
          ZDnsLookup::InvalidReplyError, "" },
        { "AAAA of 4 bytes", { 0xc0, 12, 0, 28, 0, 1, 0, 0, 0, 9, 0, 4, 10, 0, 0, 1 }, 1,
          ZDnsLookup::InvalidReplyError, "" },
        { "record count past the end", { 0xc0, 12, 0, 1, 0, 1, 0, 0, 0, 9, 0, 4, 10, 0, 0, 1 }, 2,
          ZDnsLookup::InvalidReplyError, "" },
        { "MX name leaving its data", { 0xc0, 12, 0, 15, 0, 1, 0, 0, 0, 9, 0, 3, 0, 5, 1, 'm', 0 }, 1,
          ZDnsLookup::InvalidReplyError, "" },
        { "MX name by pointer", { 0xc0, 12, 0, 15, 0, 1, 0, 0, 0, 9, 0, 4, 0, 5, 0xc0, 12 }, 1,
          ZDnsLookup::NoError, "MX x.test 9 5 x.test\n" },
        { "SRV too short", { 0xc0, 12, 0, 33, 0, 1, 0, 0, 0, 9, 0, 6, 0, 1, 0, 2, 0, 3 }, 1,
          ZDnsLookup::InvalidReplyError, "" },
        { "empty TXT", { 0xc0, 12, 0, 16, 0, 1, 0, 0, 0, 9, 0, 0 }, 1, ZDnsLookup::NoError, "TXT x.test 9 0\n" },
        { "other class skipped", { 0xc0, 12, 0, 1, 0, 3, 0, 0, 0, 9, 0, 4, 10, 0, 0, 1 }, 1, ZDnsLookup::NoError,
          "" },
        { "unknown type skipped", { 0xc0, 12, 0, 99, 0, 1, 0, 0, 0, 9, 0, 1, 7 }, 1, ZDnsLookup::NoError, "" },
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<unsigned char> bytes = header(0, c.answers);
        bytes.insert(bytes.end(), c.tail.begin(), c.tail.end());
        ZDnsLookupReply reply;
        ZDnsLookupRunnable::readAnswer(bytes.data(), int(bytes.size()), &reply);
        EXPECT_EQ(reply.error, c.error);
        std::string lines;
        for (const ZDnsHostAddressRecord &r : reply.hostAddressRecords)
            lines += "A " + str(r.name()) + " " + std::to_string(r.timeToLive()) + " " + str(r.value().toString()) + "\n";
        for (const ZDnsMailExchangeRecord &r : reply.mailExchangeRecords)
            lines += "MX " + str(r.name()) + " " + std::to_string(r.timeToLive()) + " "
                + std::to_string(r.preference()) + " " + str(r.exchange()) + "\n";
        for (const ZDnsTextRecord &r : reply.textRecords)
            lines += "TXT " + str(r.name()) + " " + std::to_string(r.timeToLive()) + " "
                + std::to_string(r.values().size()) + "\n";
        EXPECT_EQ(lines, c.records);
    }

    // Response codes in a well-formed header, and bytes too short for one.
    const struct {
        int rcode;
        int error;
    } codes[] = { { 1, ZDnsLookup::InvalidRequestError }, { 2, ZDnsLookup::ServerFailureError },
                  { 3, ZDnsLookup::NotFoundError }, { 4, ZDnsLookup::ServerFailureError },
                  { 5, ZDnsLookup::ServerRefusedError } };
    for (const auto &c : codes) {
        const std::vector<unsigned char> bytes = header(c.rcode, 0);
        ZDnsLookupReply reply;
        ZDnsLookupRunnable::readAnswer(bytes.data(), int(bytes.size()), &reply);
        EXPECT_EQ(reply.error, c.error) << c.rcode;
        EXPECT_FALSE(reply.errorString.isEmpty());
    }
    ZDnsLookupReply reply;
    ZDnsLookupRunnable::readAnswer(header(0, 0).data(), 11, &reply);
    EXPECT_EQ(reply.error, ZDnsLookup::InvalidReplyError);
}

} // namespace
