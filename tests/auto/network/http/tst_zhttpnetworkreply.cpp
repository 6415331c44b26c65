// The response parser over a corpus of responses, each fed whole, byte by byte and in
// random pieces, and read again by python3's http.client over a socket pair; then the
// parser's own rules one by one.

#include "httpresponsefeeder.h"

#include "corelib/io/zurl.h"
#include "network/access/zhttpnetworkreply_p.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <initializer_list>
#include <fstream>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

const std::string corpusDir = std::string(ZO_TEST_DATA_DIR) + "/network/http/";

std::string readFile(const std::string &path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

ZByteArray bytes(const std::string &s)
{
    return ZByteArray(s.data(), int(s.size()));
}

ZByteArray join(std::initializer_list<ZByteArray> parts)
{
    ZByteArray all;
    for (const ZByteArray &part : parts)
        all += part;
    return all;
}

std::string str(const ZByteArray &b)
{
    return std::string(b.constData(), size_t(b.size()));
}

struct Entry
{
    std::string name;
    std::string outcome;
    std::string python;
    std::string decoded;
};

std::vector<Entry> manifest()
{
    std::vector<Entry> entries;
    std::istringstream in(readFile(corpusDir + "MANIFEST"));
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty() || line[0] == '#')
            continue;
        std::istringstream fields(line);
        Entry e;
        fields >> e.name >> e.outcome >> e.python >> e.decoded;
        entries.push_back(e);
    }
    return entries;
}

HttpFeedResult::Outcome expectedOutcome(const std::string &word, bool decompress)
{
    if (word == "complete")
        return HttpFeedResult::Complete;
    if (word == "truncated")
        return HttpFeedResult::Truncated;
    if (word == "premature")
        return HttpFeedResult::Premature;
    if (word == "failure")
        return HttpFeedResult::Failure;
    if (word == "failure-decoded")
        return decompress ? HttpFeedResult::Failure : HttpFeedResult::Complete;
    ADD_FAILURE() << "unknown outcome " << word;
    return HttpFeedResult::Pending;
}

// Feeds the response in the given piece sizes (the last one takes the rest), then closes.
HttpFeedResult feedInPieces(const ZByteArray &response, bool head, bool decompress, const std::vector<int> &sizes)
{
    HttpResponseFeeder feeder(head, decompress);
    int at = 0;
    for (size_t i = 0; at < response.size(); ++i) {
        const int n = i < sizes.size() ? sizes[i] : response.size() - at;
        if (!feeder.feed(response.mid(at, n)))
            break;
        at += n;
    }
    return feeder.finish();
}

std::vector<int> randomSplit(int total, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> piece(1, 97);
    std::vector<int> sizes;
    for (int at = 0; at < total;) {
        sizes.push_back(piece(rng));
        at += sizes.back();
    }
    return sizes;
}

std::string describe(const HttpFeedResult &r)
{
    std::ostringstream out;
    out << "outcome " << r.outcome << " status " << r.statusCode << " " << r.majorVersion << "." << r.minorVersion
        << " reason '" << r.reasonPhrase.toStdString() << "' close " << r.closesConnection << "\n";
    for (const ZHttpHeaderField &f : r.fields)
        out << str(f.first) << ": " << str(f.second) << "\n";
    out << "body " << r.body.size() << " bytes, hash " << std::hash<std::string>()(str(r.body));
    return out.str();
}

// What http.client made of each file, keyed by file name.
struct PythonView
{
    bool error = true;
    int status = 0;
    std::string reason;
    std::vector<std::pair<std::string, std::string>> fields;
    std::string body;
};

std::string unhex(const std::string &hex)
{
    std::string out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2)
        out += char(std::stoi(hex.substr(i, 2), nullptr, 16));
    return out;
}

class HttpCorpus : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        std::string command = "python3 " + std::string(ZO_TEST_DATA_DIR) + "/../auto/network/http/read_with_httpclient.py";
        for (const Entry &e : manifest())
            command += " " + corpusDir + e.name + ".http";
        FILE *pipe = popen(command.c_str(), "r");
        if (!pipe)
            return;
        std::string output;
        char buffer[65536];
        size_t n;
        while ((n = fread(buffer, 1, sizeof buffer, pipe)) > 0)
            output.append(buffer, n);
        pythonStatus = pclose(pipe);
        std::istringstream in(output);
        std::string line, file;
        while (std::getline(in, line)) {
            const std::string word = line.substr(0, line.find(' '));
            const std::string rest = line.size() > word.size() ? line.substr(word.size() + 1) : std::string();
            PythonView &view = python[file];
            if (word == "FILE") {
                file = rest.substr(0, rest.size() - 5); // less ".http"
            } else if (word == "STATUS") {
                view.error = false;
                view.status = std::stoi(rest);
            } else if (word == "REASON") {
                view.reason = unhex(rest);
            } else if (word == "H") {
                const size_t tab = rest.find('\t');
                view.fields.emplace_back(unhex(rest.substr(0, tab)), unhex(rest.substr(tab + 1)));
            } else if (word == "BODY") {
                view.body = unhex(rest);
            }
        }
    }

    static inline std::map<std::string, PythonView> python;
    static inline int pythonStatus = -1;
};

TEST_F(HttpCorpus, EverySplitGivesOneResult)
{
    const std::vector<Entry> entries = manifest();
    ASSERT_GE(entries.size(), 30u);
    for (const Entry &e : entries) {
        const ZByteArray response = bytes(readFile(corpusDir + e.name + ".http"));
        ASSERT_FALSE(response.isEmpty()) << e.name;
        const bool head = e.name.rfind("head-", 0) == 0;
        for (bool decompress : {false, true}) {
            SCOPED_TRACE(e.name + (decompress ? " decoded" : " raw"));
            const HttpFeedResult whole = feedInPieces(response, head, decompress, {});
            EXPECT_EQ(whole.outcome, expectedOutcome(e.outcome, decompress)) << describe(whole);
            const std::string expected = describe(whole);
            EXPECT_EQ(describe(feedInPieces(response, head, decompress, std::vector<int>(response.size(), 1))),
                      expected)
                << "byte by byte";
            for (unsigned seed : {1u, 2u, 3u})
                EXPECT_EQ(describe(feedInPieces(response, head, decompress, randomSplit(response.size(), seed))),
                          expected)
                    << "seed " << seed;
        }
    }
}

TEST_F(HttpCorpus, DecodedBodies)
{
    int checked = 0;
    for (const Entry &e : manifest()) {
        if (e.decoded == "-")
            continue;
        SCOPED_TRACE(e.name);
        std::string expected;
        if (e.decoded == "body")
            expected = readFile(corpusDir + e.name + ".body");
        else if (e.decoded.rfind("zeros:", 0) == 0)
            expected = std::string(size_t(std::stoul(e.decoded.substr(6))), '\0');
        ASSERT_FALSE(expected.empty());
        const ZByteArray response = bytes(readFile(corpusDir + e.name + ".http"));
        const HttpFeedResult r = feedInPieces(response, false, true, randomSplit(response.size(), 7));
        EXPECT_EQ(r.outcome, HttpFeedResult::Complete);
        EXPECT_TRUE(str(r.body) == expected) << "decoded " << r.body.size() << " of " << expected.size() << " bytes";
        // The framing Content-Length no longer describes the decoded body and is dropped.
        for (const ZHttpHeaderField &f : r.fields)
            EXPECT_FALSE(zHttpFieldNameEquals(f.first, "content-length"));
        ++checked;
    }
    EXPECT_GE(checked, 6);
}

TEST_F(HttpCorpus, AgreesWithHttpClient)
{
    if (pythonStatus != 0)
        GTEST_SKIP() << "python3 did not run";
    for (const Entry &e : manifest()) {
        SCOPED_TRACE(e.name);
        ASSERT_TRUE(python.count(e.name));
        const PythonView &py = python[e.name];
        const ZByteArray response = bytes(readFile(corpusDir + e.name + ".http"));
        const HttpFeedResult ours = feedInPieces(response, e.name.rfind("head-", 0) == 0, false, {});
        if (e.python == "error") {
            EXPECT_TRUE(py.error);
            EXPECT_NE(ours.outcome, HttpFeedResult::Complete);
            continue;
        }
        bool same = !py.error && ours.outcome == HttpFeedResult::Complete && py.status == ours.statusCode
            && py.reason == ours.reasonPhrase.toStdString() && py.body == str(ours.body)
            && py.fields.size() == size_t(ours.fields.size());
        for (size_t i = 0; same && i < py.fields.size(); ++i)
            same = py.fields[i].first == str(ours.fields.at(int(i)).first)
                && py.fields[i].second == str(ours.fields.at(int(i)).second);
        // A listed divergence that has gone away is a stale list.
        EXPECT_EQ(same, e.python == "agree") << describe(ours);
    }
}

// ---- the parser's rules ----

TEST(ZHttpNetworkReply, StatusLine)
{
    struct Case {
        const char *line;
        bool ok;
        int major, minor, code;
        const char *reason;
    } cases[] = {
        {"HTTP/1.1 200 OK", true, 1, 1, 200, "OK"},
        {"HTTP/1.0 404 ", true, 1, 0, 404, ""},
        {"HTTP/1.1 200", true, 1, 1, 200, ""},
        {"HTTP/1.1 500 Internal Server Error", true, 1, 1, 500, "Internal Server Error"},
        {"HTTP/1.1 200 \xe9t\xe9", true, 1, 1, 200, "\xc3\xa9t\xc3\xa9"}, // Latin-1
        {"HTTP/11.0 200 OK", false, 0, 0, 0, nullptr},
        {"HTTP/1.1 2x0 OK", false, 0, 0, 0, nullptr},
        {"HTTP/1.1 20", true, 1, 1, 20, ""}, // any decimal code
        {"HTTP/1.1 -1 X", true, 1, 1, -1, "X"},
        {"HTTP/1.1_200 OK", false, 0, 0, 0, nullptr},
    };
    for (const Case &c : cases) {
        ZHttpNetworkReply reply;
        ZHttpNetworkReplyPrivate *d = reply.d_func();
        EXPECT_EQ(d->parseStatusLine(c.line), c.ok) << c.line;
        if (!c.ok)
            continue;
        EXPECT_EQ(reply.majorVersion(), c.major) << c.line;
        EXPECT_EQ(reply.minorVersion(), c.minor) << c.line;
        EXPECT_EQ(reply.statusCode(), c.code) << c.line;
        EXPECT_EQ(reply.reasonPhrase().toStdString(), c.reason) << c.line;
    }
}

TEST(ZHttpNetworkReply, HeaderBlockFieldsAndFolding)
{
    ZHttpNetworkReply reply;
    reply.parseHeader("A: 1\r\nX-A: one\r\n   two\r\nempty:\r\nSpaced  :  v  \r\nA: 2\nno colon line\r\n\r\n");
    const ZHttpHeaderFieldList fields = reply.header();
    ASSERT_EQ(fields.size(), 5);
    EXPECT_EQ(str(fields.at(1).second), "one two");
    EXPECT_EQ(str(fields.at(2).second), "");
    EXPECT_EQ(str(fields.at(3).first), "Spaced");
    EXPECT_EQ(str(fields.at(3).second), "v");
    EXPECT_EQ(str(reply.headerField("a")), "1, 2");
}

TEST(ZHttpNetworkReply, ConnectionClose)
{
    struct Case {
        const char *response;
        bool closes;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false},
        {"HTTP/1.1 200 OK\r\nConnection: Keep-Alive, Close\r\n\r\n", true},
        {"HTTP/1.1 200 OK\r\nProxy-Connection: close\r\n\r\n", true},
        {"HTTP/1.0 200 OK\r\nContent-Length: 0\r\n\r\n", true},
        {"HTTP/1.0 200 OK\r\nProxy-Connection: keep-alive\r\n\r\n", false},
        {"HTTP/1.0 200 OK\r\nConnection: keep-alive\r\n\r\n", false},
    };
    for (const Case &c : cases) {
        HttpResponseFeeder feeder(false, false);
        feeder.feed(c.response);
        EXPECT_EQ(feeder.d->closesConnection(), c.closes) << c.response;
    }
}

// A reply whose status line and header block have been read from the device.
struct ParsedHead
{
    ParsedHead(const char *response, bool head = false)
    {
        d = reply.d_func();
        d->request = ZHttpNetworkRequest(ZUrl(), head ? ZHttpNetworkRequest::Head : ZHttpNetworkRequest::Get);
        device.feed(response);
        d->state = ZHttpNetworkReplyPrivate::ReadingStatus;
        EXPECT_GT(d->readStatusLine(&device), 0);
        EXPECT_GT(d->readHeaderBlock(&device), 0);
        EXPECT_EQ(d->state, ZHttpNetworkReplyPrivate::ReadingData);
    }
    ZMemoryStreamDevice device;
    ZHttpNetworkReply reply;
    ZHttpNetworkReplyPrivate *d;
};

TEST(ZHttpNetworkReply, ExpectsBody)
{
    struct Case {
        const char *response;
        bool head;
        bool expects;
    } cases[] = {
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", false, true},
        {"HTTP/1.1 200 OK\r\nContent-Length: 5\r\n\r\n", true, false},
        {"HTTP/1.1 304 Not Modified\r\nContent-Length: 5\r\n\r\n", false, false},
        {"HTTP/1.1 204 No Content\r\n\r\n", false, false},
        {"HTTP/1.1 199 Whatever\r\n\r\n", false, false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 0\r\n\r\n", false, false},
        {"HTTP/1.1 200 OK\r\n\r\n", false, true},
    };
    for (const Case &c : cases) {
        ParsedHead p(c.response, c.head);
        EXPECT_EQ(p.d->expectsBody(), c.expects) << c.response << (c.head ? " (HEAD)" : "");
    }
    // A dropped Content-Length still expects the framed body.
    ParsedHead p("HTTP/1.1 200 OK\r\nContent-Length: 5\r\nContent-Encoding: gzip\r\n\r\n");
    p.d->dropContentLengthHeader();
    EXPECT_EQ(p.d->contentLength(), -1);
    EXPECT_EQ(p.d->bodyLength, 5);
    EXPECT_TRUE(p.d->expectsBody());
}

TEST(ZHttpNetworkReply, HeaderReadersConsumeNothingPastTheBlock)
{
    ParsedHead p("HTTP/1.1 200 OK\r\nContent-Length: 2\r\n\r\nokHTTP/1.1 204 No Content\r\n\r\n");
    ZByteChunkQueue out;
    EXPECT_EQ(p.d->readBodyInOneChunk(&p.device, &out), 2);
    EXPECT_EQ(p.d->state, ZHttpNetworkReplyPrivate::Done);
    EXPECT_EQ(str(out.readAll()), "ok");
    // The pipelined response behind it is untouched.
    p.d->resetHttpLayerState();
    p.d->state = ZHttpNetworkReplyPrivate::ReadingStatus;
    EXPECT_GT(p.d->readStatusLine(&p.device), 0);
    EXPECT_EQ(p.d->statusCode, 204);
    EXPECT_EQ(p.device.bytesAvailable(), 2);
}

TEST(ZHttpNetworkReply, CapsFailWithoutResend)
{
    // Exactly at a cap is still read; one byte past it is malformed (-2), not broken (-1).
    struct Case {
        const char *what;
        ZByteArray atCap;
        ZByteArray pastCap;
    } cases[] = {
        {"status line", join({ZByteArray("HTTP/1.1 200 "), ZByteArray(8192 - 13, 'r')}), join({ZByteArray("HTTP/1.1 200 "), ZByteArray(8193 - 13, 'r')})},
        {"header block", join({ZByteArray("X: "), ZByteArray(65536 - 3, 'v')}), join({ZByteArray("X: "), ZByteArray(65537 - 3, 'v')})},
    };
    for (const Case &c : cases) {
        for (bool past : {false, true}) {
            ZMemoryStreamDevice device;
            ZHttpNetworkReply reply;
            ZHttpNetworkReplyPrivate *d = reply.d_func();
            device.feed(past ? c.pastCap : c.atCap);
            d->state = std::string(c.what) == "status line" ? ZHttpNetworkReplyPrivate::ReadingStatus
                                                            : ZHttpNetworkReplyPrivate::ReadingHeader;
            const zint64 r = d->state == ZHttpNetworkReplyPrivate::ReadingStatus ? d->readStatusLine(&device)
                                                                                   : d->readHeaderBlock(&device);
            if (past) {
                EXPECT_EQ(r, -2) << c.what;
                EXPECT_TRUE(d->fragment.isEmpty()) << c.what;
            } else {
                EXPECT_EQ(r, (past ? c.pastCap : c.atCap).size()) << c.what;
            }
        }
    }
}

TEST(ZHttpNetworkReply, ChunkSizes)
{
    struct Case {
        const char *line;
        zint64 size; // -1: refused as corrupted
    } cases[] = {
        {"1a;name=x", 26},
        {"  1A  ", 26},
        {"100000001", 0x100000001LL}, // past 32 bits is kept whole
        {"7fffffffffffffff", 0x7fffffffffffffffLL},
        {"8000000000000000", -1}, // past what the count holds
        {"10000000000000000", -1},
        {"zz", -1},
        {"-5", -1},
        {"+5", -1},
        {"0x5", -1},
        {";ext", -1},
    };
    for (const Case &c : cases) {
        ParsedHead p("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
        p.device.feed(join({ZByteArray(c.line), ZByteArray("\r\nabc")}));
        ZByteChunkQueue out;
        const zint64 r = p.d->readBody(&p.device, &out);
        if (c.size < 0) {
            EXPECT_EQ(r, -1) << c.line;
            EXPECT_TRUE(p.d->closesConnection()) << c.line;
        } else {
            EXPECT_EQ(p.d->currentChunkSize, c.size) << c.line;
            EXPECT_EQ(str(out.readAll()), "abc") << c.line;
            EXPECT_EQ(p.d->state, ZHttpNetworkReplyPrivate::ReadingData) << c.line;
        }
    }
    // A size line cut anywhere waits for the rest.
    ParsedHead p("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    ZByteChunkQueue out;
    p.device.feed("1");
    EXPECT_EQ(p.d->readBody(&p.device, &out), 1);
    p.device.feed("0\r");
    EXPECT_EQ(p.d->readBody(&p.device, &out), 2);
    EXPECT_EQ(p.d->currentChunkSize, -1);
    p.device.feed(join({ZByteArray("\n"), ZByteArray(16, 'x'), ZByteArray("\r\n0\r\n\r\n")}));
    EXPECT_GT(p.d->readBody(&p.device, &out), 0);
    EXPECT_EQ(p.d->state, ZHttpNetworkReplyPrivate::Done);
    EXPECT_EQ(out.byteAmount(), 16);
    EXPECT_FALSE(p.d->forceConnectionClose);
}

TEST(ZHttpNetworkReply, ChunkSizeLineCap)
{
    ParsedHead p("HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n");
    ZByteChunkQueue out;
    p.device.feed(join({ZByteArray("5;"), ZByteArray(1022, 'e')}));
    EXPECT_EQ(p.d->readBody(&p.device, &out), 1024); // at the cap, still waiting
    p.device.feed("e");
    EXPECT_EQ(p.d->readBody(&p.device, &out), -1);
    EXPECT_TRUE(p.d->closesConnection());
}

TEST(ZHttpNetworkReply, ReadBufferLimitAppliesToTheFirstReadOnly)
{
    ParsedHead p("HTTP/1.1 200 OK\r\n\r\n");
    p.device.feed(ZByteArray(5000, 'b'));
    p.d->readBufferMaxSize = 1000;
    ZByteChunkQueue out;
    EXPECT_EQ(p.d->readRawBody(&p.device, &out, 5000), 5000);
    EXPECT_EQ(out.bufferCount(), 2);
    EXPECT_EQ(out.sizeNextBlock(), 1000);
}

TEST(ZHttpNetworkReply, CallerBuffer)
{
    ParsedHead p("HTTP/1.1 200 OK\r\nContent-Length: 6\r\n\r\nabc");
    ASSERT_TRUE(p.reply.canUseCallerBuffer());
    char buffer[6] = {};
    p.reply.setCallerBuffer(buffer);
    EXPECT_EQ(p.reply.callerBuffer(), buffer);
    EXPECT_EQ(p.d->readBodyIntoCallerBuffer(&p.device, buffer), 3);
    p.device.feed("def");
    EXPECT_EQ(p.d->readBodyIntoCallerBuffer(&p.device, buffer + 3), 3);
    EXPECT_EQ(std::string(buffer, 6), "abcdef");
    EXPECT_EQ(p.d->state, ZHttpNetworkReplyPrivate::Done);

    struct Case {
        const char *response;
        bool decompress;
    } refused[] = {
        {"HTTP/1.1 200 OK\r\nTransfer-Encoding: chunked\r\n\r\n", false},
        {"HTTP/1.1 200 OK\r\nContent-Length: 6\r\nContent-Encoding: gzip\r\n\r\n", true},
        {"HTTP/1.1 206 Partial\r\nContent-Length: 6\r\n\r\n", false},
        {"HTTP/1.1 200 OK\r\n\r\n", false},
    };
    for (const Case &c : refused) {
        ParsedHead q(c.response);
        q.d->autoDecompress = c.decompress;
        EXPECT_FALSE(q.reply.canUseCallerBuffer()) << c.response;
        q.reply.setCallerBuffer(buffer);
        EXPECT_EQ(q.reply.callerBuffer(), nullptr) << c.response;
    }
}

TEST(ZHttpNetworkReply, AuthChallenges)
{
    struct Case {
        const char *fields;
        bool proxy;
        const char *challenge;
        ZAuthenticatorPrivate::Method strongest;
    } cases[] = {
        {"WWW-Authenticate: Basic realm=\"r\"\r\n", false, "Basic realm=\"r\"", ZAuthenticatorPrivate::BasicMethod},
        {"WWW-Authenticate: NTLM\r\nwww-authenticate: Basic realm=\"r\"\r\n", false, "Basic realm=\"r\"",
         ZAuthenticatorPrivate::NtlmMethod},
        {"WWW-Authenticate: Digest realm=\"r\"\r\nWWW-Authenticate: Negotiate\r\nWWW-Authenticate: Basic\r\n", false,
         "Basic", ZAuthenticatorPrivate::DigestMethod},
        {"WWW-Authenticate: Negotiate\r\n", false, "", ZAuthenticatorPrivate::NoMethod},
        {"Proxy-Authenticate: Basic realm=\"p\"\r\nWWW-Authenticate: Digest\r\n", true, "Basic realm=\"p\"",
         ZAuthenticatorPrivate::BasicMethod},
        {"WWW-Authenticate: Bearer\r\n", false, "Bearer", ZAuthenticatorPrivate::NoMethod},
    };
    for (const Case &c : cases) {
        ZHttpNetworkReply reply;
        reply.parseHeader(join({ZByteArray(c.fields), ZByteArray("\r\n")}));
        ZByteArray challenge;
        EXPECT_EQ(reply.d_func()->findAuthChallenge(c.proxy, challenge), *c.challenge != 0) << c.fields;
        EXPECT_EQ(str(challenge), c.challenge) << c.fields;
        EXPECT_EQ(reply.d_func()->strongestAuthMethod(c.proxy), c.strongest) << c.fields;
    }
}

TEST(ZHttpNetworkReply, ReusedReplyDecodesTheNextResponse)
{
    // A reply sent again reads a second compressed response through a fresh stream.
    const std::string gz = readFile(corpusDir + "encoding-gzip.http");
    const std::string plain = readFile(corpusDir + "encoding-gzip.body");
    ZMemoryStreamDevice device;
    ZHttpNetworkReply reply;
    ZHttpNetworkReplyPrivate *d = reply.d_func();
    for (int round = 0; round < 2; ++round) {
        d->clear();
        d->autoDecompress = true;
        d->state = ZHttpNetworkReplyPrivate::ReadingStatus;
        device.feed(bytes(gz));
        ASSERT_GT(d->readStatusLine(&device), 0);
        ASSERT_GT(d->readHeaderBlock(&device), 0);
        d->dropContentLengthHeader();
        ZByteChunkQueue out;
        while (d->state == ZHttpNetworkReplyPrivate::ReadingData)
            ASSERT_GT(d->readBody(&device, &out), 0);
        EXPECT_TRUE(str(out.readAll()) == plain) << "round " << round;
    }
}

TEST(ZHttpNetworkReply, ResentRequestForgetsTheCutOffLine)
{
    // The first connection died inside the status line; the resend reads a fresh one.
    ZMemoryStreamDevice device;
    ZHttpNetworkReply reply;
    ZHttpNetworkReplyPrivate *d = reply.d_func();
    d->state = ZHttpNetworkReplyPrivate::ReadingStatus;
    device.feed("HTTP/1.1 20");
    EXPECT_EQ(d->readStatusLine(&device), 11);
    d->clear();
    d->state = ZHttpNetworkReplyPrivate::ReadingStatus;
    device.feed("HTTP/1.1 204 No Content\r\n");
    EXPECT_GT(d->readStatusLine(&device), 0);
    EXPECT_EQ(d->statusCode, 204);
}

TEST(ZByteChunkQueue, ReadsAcrossChunks)
{
    ZByteChunkQueue q;
    q.append("abc");
    q.append("");
    q.append("defg");
    EXPECT_EQ(q.bufferCount(), 2);
    EXPECT_EQ(q.byteAmount(), 7);
    EXPECT_EQ(str(q.read(2)), "ab");
    EXPECT_EQ(q.sizeNextBlock(), 1);
    EXPECT_EQ(str(q[0]), "c"); // compacted
    char buf[4];
    EXPECT_EQ(q.read(buf, 4), 4);
    EXPECT_EQ(std::string(buf, 4), "cdef");
    EXPECT_EQ(str(q.read()), "g");
    EXPECT_TRUE(q.isEmpty());
    EXPECT_EQ(q.read(5).size(), 0);
    q.append("xy");
    q.clear();
    EXPECT_EQ(q.byteAmount(), 0);
    EXPECT_EQ(q.bufferCount(), 0);
}

} // namespace
