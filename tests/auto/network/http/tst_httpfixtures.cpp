// The test servers themselves, checked with libcurl and raw POSIX sockets: other HTTP tests
// trust what these servers send and record.
#include "httpfixtures.h"
#include "benchmarks/network/bench_http_curl.h"
#include "shared/waituntil.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <thread>

#include <arpa/inet.h>
#include <curl/curl.h>
#include <netinet/in.h>
#include <openssl/evp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>
#include <zlib.h>

using ZoTest::LighttpdServer;
using ZoTest::PythonHttpServer;
using ZoTest::ScriptedServer;

namespace {

std::string sha256(const std::string &bytes)
{
    unsigned char digest[EVP_MAX_MD_SIZE];
    unsigned int length = 0;
    EVP_Digest(bytes.data(), bytes.size(), digest, &length, EVP_sha256(), nullptr);
    return std::string(reinterpret_cast<char *>(digest), length);
}

std::string generated(uint64_t from, uint64_t size)
{
    std::string out(size, '\0');
    for (uint64_t i = 0; i < size; ++i)
        out[i] = char(LighttpdServer::byteAt(from + i));
    return out;
}

struct CurlReply
{
    CURLcode code = CURLE_OK;
    long status = 0;
    std::string body;
    std::multimap<std::string, std::string> headers;   // names in lower case, last response only
    std::string header(const std::string &name) const
    {
        const auto it = headers.find(name);
        return it == headers.end() ? std::string() : it->second;
    }
};

struct CurlOptions
{
    std::vector<std::string> headers;
    std::string method;
    std::string body;
    std::string user;        // "name:password"
    long auth = 0;           // CURLAUTH_*
};

size_t collectBody(char *data, size_t size, size_t n, void *user)
{
    static_cast<CurlReply *>(user)->body.append(data, size * n);
    return size * n;
}

size_t collectHeader(char *data, size_t size, size_t n, void *user)
{
    auto *reply = static_cast<CurlReply *>(user);
    std::string line(data, size * n);
    if (line.compare(0, 5, "HTTP/") == 0)
        reply->headers.clear();   // a new response (after 401 or 100)
    const size_t colon = line.find(':');
    if (colon != std::string::npos) {
        std::string name = line.substr(0, colon);
        for (char &c : name)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        std::string value = line.substr(colon + 1);
        value.erase(0, value.find_first_not_of(' '));
        while (!value.empty() && (value.back() == '\r' || value.back() == '\n'))
            value.pop_back();
        reply->headers.emplace(name, value);
    }
    return size * n;
}

CurlReply fetch(const std::string &url, const CurlOptions &options = {})
{
    CurlReply reply;
    CURL *curl = curl_easy_init();
    curl_slist *list = nullptr;
    for (const std::string &h : options.headers)
        list = curl_slist_append(list, h.c_str());
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, list);
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, collectBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_HEADERFUNCTION, collectHeader);
    curl_easy_setopt(curl, CURLOPT_HEADERDATA, &reply);
    curl_easy_setopt(curl, CURLOPT_TIMEOUT, 120L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    if (!options.method.empty())
        curl_easy_setopt(curl, CURLOPT_CUSTOMREQUEST, options.method.c_str());
    if (!options.body.empty() || options.method == "POST") {
        curl_easy_setopt(curl, CURLOPT_POSTFIELDS, options.body.data());
        curl_easy_setopt(curl, CURLOPT_POSTFIELDSIZE, long(options.body.size()));
    }
    if (options.auth) {
        curl_easy_setopt(curl, CURLOPT_HTTPAUTH, options.auth);
        curl_easy_setopt(curl, CURLOPT_USERPWD, options.user.c_str());
    }
    reply.code = curl_easy_perform(curl);
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &reply.status);
    curl_slist_free_all(list);
    curl_easy_cleanup(curl);
    return reply;
}

CurlReply fetchWith(const std::string &url, std::vector<std::string> headers)
{
    CurlOptions options;
    options.headers = std::move(headers);
    return fetch(url, options);
}

// inflate with automatic gzip/zlib detection, or raw deflate.
std::string inflateAll(const std::string &in, int windowBits)
{
    z_stream z{};
    if (inflateInit2(&z, windowBits) != Z_OK)
        return {};
    std::string out;
    z.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.data()));
    z.avail_in = uInt(in.size());
    int rc = Z_OK;
    char buffer[65536];
    while (rc == Z_OK) {
        z.next_out = reinterpret_cast<Bytef *>(buffer);
        z.avail_out = sizeof buffer;
        rc = inflate(&z, Z_NO_FLUSH);
        out.append(buffer, sizeof buffer - z.avail_out);
    }
    inflateEnd(&z);
    return rc == Z_STREAM_END ? out : std::string("inflate failed");
}

// A raw client socket; the peer in these tests is the fixture, so plain POSIX calls.
int connectTo(int family, uint16_t port)
{
    const int fd = ::socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    sockaddr_storage storage{};
    socklen_t length;
    if (family == AF_INET6) {
        auto *a = reinterpret_cast<sockaddr_in6 *>(&storage);
        a->sin6_family = AF_INET6;
        a->sin6_addr = in6addr_loopback;
        a->sin6_port = htons(port);
        length = sizeof *a;
    } else {
        auto *a = reinterpret_cast<sockaddr_in *>(&storage);
        a->sin_family = AF_INET;
        a->sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a->sin_port = htons(port);
        length = sizeof *a;
    }
    if (::connect(fd, reinterpret_cast<sockaddr *>(&storage), length) != 0) {
        ::close(fd);
        return -1;
    }
    return fd;
}

void sendAll(int fd, const std::string &bytes)
{
    size_t sent = 0;
    while (sent < bytes.size()) {
        const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
        if (n <= 0 && errno != EINTR)
            return;
        sent += n > 0 ? size_t(n) : 0;
    }
}

// Reads until the peer closes, until `until` appears count times, or 60 s pass.
std::string readUntil(int fd, const std::string &until = {}, int count = 1)
{
    std::string in;
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    for (;;) {
        if (!until.empty()) {
            int found = 0;
            for (size_t at = in.find(until); at != std::string::npos; at = in.find(until, at + until.size()))
                ++found;
            if (found >= count)
                return in;
        }
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(limit - std::chrono::steady_clock::now());
        if (left.count() <= 0)
            return in;
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, int(left.count())) <= 0)
            continue;
        char buffer[65536];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n > 0)
            in.append(buffer, size_t(n));
        else if (n == 0 || errno != EINTR)
            return in;
    }
}

// One response whose body has a Content-Length, read from a kept-alive connection.
std::string readResponse(int fd)
{
    std::string in;
    const auto complete = [&] {
        const size_t end = in.find("\r\n\r\n");
        const size_t at = in.find("Content-Length: ");
        return end != std::string::npos && at != std::string::npos
            && in.size() >= end + 4 + std::stoul(in.substr(at + 16));
    };
    while (!complete()) {
        pollfd p{fd, POLLIN, 0};
        if (::poll(&p, 1, 60000) <= 0)
            break;
        char buffer[4096];
        const ssize_t n = ::recv(fd, buffer, sizeof buffer, 0);
        if (n <= 0)
            break;
        in.append(buffer, size_t(n));
    }
    return in;
}

bool processGone(pid_t pid)
{
    return ::kill(pid, 0) != 0 && errno == ESRCH;
}

class CurlGlobal : public ::testing::Environment
{
public:
    void SetUp() override { curl_global_init(CURL_GLOBAL_DEFAULT); }
    void TearDown() override { curl_global_cleanup(); }
};
const auto *const curlGlobal = ::testing::AddGlobalTestEnvironment(new CurlGlobal);

// One lighttpd for the read-only checks of this file: starting it makes 8 MiB of files.
class LighttpdFixture : public ::testing::Test
{
protected:
    static void SetUpTestSuite()
    {
        server = new LighttpdServer;
        if (!server->start())
            failure = server->errorString();
    }
    static void TearDownTestSuite()
    {
        delete server;
        server = nullptr;
    }
    void SetUp() override { ASSERT_TRUE(failure.empty()) << failure; }

    static LighttpdServer *server;
    static std::string failure;
};
LighttpdServer *LighttpdFixture::server = nullptr;
std::string LighttpdFixture::failure;

} // namespace

TEST_F(LighttpdFixture, StaticFilesAreByteExactOnBothFamilies)
{
    const struct { const char *path; uint64_t size; } files[] = {
        {LighttpdServer::EmptyFile, 0}, {LighttpdServer::File1k, 1024},
        {LighttpdServer::File128kMinus1, 131071}, {LighttpdServer::File128k, 131072},
        {LighttpdServer::File128kPlus1, 131073}, {LighttpdServer::File8m, 8u << 20},
    };
    for (const auto &f : files) {
        SCOPED_TRACE(f.path);
        const std::string expected = sha256(generated(0, f.size));
        for (const std::string &url : {server->url(f.path), server->url6(f.path)}) {
            const CurlReply r = fetch(url);
            ASSERT_EQ(r.code, CURLE_OK) << url;
            EXPECT_EQ(r.status, 200);
            EXPECT_EQ(r.body.size(), f.size);
            EXPECT_EQ(sha256(r.body), expected);
            EXPECT_FALSE(r.header("etag").empty());
            EXPECT_FALSE(r.header("last-modified").empty());
        }
    }
}

TEST_F(LighttpdFixture, RangesAndValidators)
{
    const std::string path = LighttpdServer::File128k;
    const CurlReply range = fetchWith(server->url(path), {"Range: bytes=1000-1999"});
    EXPECT_EQ(range.status, 206);
    EXPECT_EQ(range.header("content-range"), "bytes 1000-1999/131072");
    EXPECT_EQ(range.body, generated(1000, 1000));

    const CurlReply tail = fetchWith(server->url(path), {"Range: bytes=-10"});
    EXPECT_EQ(tail.status, 206);
    EXPECT_EQ(tail.body, generated(131062, 10));

    const std::string etag = fetch(server->url(path)).header("etag");
    ASSERT_FALSE(etag.empty());
    const CurlReply unchanged = fetchWith(server->url(path), {"If-None-Match: " + etag});
    EXPECT_EQ(unchanged.status, 304);
    EXPECT_TRUE(unchanged.body.empty());
    const CurlReply changed = fetchWith(server->url(path), {"If-None-Match: \"other\""});
    EXPECT_EQ(changed.status, 200);
}

TEST_F(LighttpdFixture, CompressionOnlyWhereAsked)
{
    const std::string text = server->contentOf(LighttpdServer::PlainText);
    ASSERT_GT(text.size(), 10000u);
    const struct { const char *encoding; int windowBits; } cases[] = {{"gzip", 15 + 16}, {"deflate", 15}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.encoding);
        const CurlReply r = fetchWith(server->url(LighttpdServer::CompressedText), {std::string("Accept-Encoding: ") + c.encoding});
        EXPECT_EQ(r.status, 200);
        EXPECT_EQ(r.header("content-encoding"), c.encoding);
        EXPECT_LT(r.body.size(), text.size() / 4);
        // lighttpd's "deflate" is zlib-wrapped; raw deflate is tried if not.
        std::string plain = inflateAll(r.body, c.windowBits);
        if (plain != text && c.windowBits == 15)
            plain = inflateAll(r.body, -15);
        EXPECT_EQ(plain, text);

        const CurlReply outside = fetchWith(server->url(LighttpdServer::PlainText), {std::string("Accept-Encoding: ") + c.encoding});
        EXPECT_TRUE(outside.header("content-encoding").empty());
        EXPECT_EQ(outside.body, text);
    }
    const CurlReply notAsked = fetch(server->url(LighttpdServer::CompressedText));
    EXPECT_TRUE(notAsked.header("content-encoding").empty());
    EXPECT_EQ(notAsked.body, text);
}

TEST_F(LighttpdFixture, RedirectsAnswerEachCode)
{
    for (long code : {301L, 302L, 303L, 307L, 308L}) {
        SCOPED_TRACE(code);
        const CurlReply r = fetch(server->url("/redirect/" + std::to_string(code) + LighttpdServer::File1k));
        EXPECT_EQ(r.status, code);
        const std::string location = r.header("location");
        EXPECT_EQ(location.substr(location.size() - std::strlen(LighttpdServer::File1k)), LighttpdServer::File1k)
            << location;
    }
}

TEST_F(LighttpdFixture, AuthenticationRealms)
{
    const std::string good = std::string(LighttpdServer::UserName) + ":" + LighttpdServer::Password;
    const std::string other = std::string(LighttpdServer::OtherUserName) + ":" + LighttpdServer::OtherPassword;
    const struct { const char *path; long auth; std::string user; long status; } cases[] = {
        {"/auth/basic/index.txt", CURLAUTH_BASIC, good, 200},
        {"/auth/basic/index.txt", CURLAUTH_BASIC, other, 200},
        {"/auth/basic/index.txt", CURLAUTH_BASIC, "zouser:wrong", 401},
        {"/auth/basic/index.txt", 0, "", 401},
        {"/auth/digest-md5/index.txt", CURLAUTH_DIGEST, good, 200},
        {"/auth/digest-md5/index.txt", CURLAUTH_DIGEST, other, 200},
        {"/auth/digest-md5/index.txt", CURLAUTH_DIGEST, "zouser:wrong", 401},
        {"/auth/digest-md5/index.txt", CURLAUTH_BASIC, good, 401},
        {"/auth/digest-sha256/index.txt", CURLAUTH_DIGEST, good, 200},
        {"/auth/digest-both/index.txt", CURLAUTH_DIGEST, good, 200},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(std::string(c.path) + " " + c.user);
        CurlOptions options;
        options.auth = c.auth;
        options.user = c.user;
        const CurlReply r = fetch(server->url(c.path), options);
        EXPECT_EQ(r.status, c.status);
        if (c.status == 200) {
            EXPECT_EQ(r.body.compare(0, 7, "inside "), 0) << r.body;
        }
    }

    // What each Digest realm offers, as a client sees it in the challenge.
    const auto challenges = [&](const char *path) {
        std::string all;
        const CurlReply r = fetch(server->url(path));
        for (auto it = r.headers.lower_bound("www-authenticate"); it != r.headers.upper_bound("www-authenticate"); ++it)
            all += it->second + "\n";
        return all;
    };
    const std::string md5 = challenges("/auth/digest-md5/");
    EXPECT_NE(md5.find("realm=\"Zo MD5\""), std::string::npos) << md5;
    EXPECT_NE(md5.find("qop=\"auth"), std::string::npos) << md5;
    EXPECT_EQ(md5.find("SHA-256"), std::string::npos) << md5;
    const std::string sha = challenges("/auth/digest-sha256/");
    EXPECT_NE(sha.find("algorithm=SHA-256"), std::string::npos) << sha;
    EXPECT_EQ(sha.find("algorithm=MD5"), std::string::npos) << sha;
    const std::string both = challenges("/auth/digest-both/");
    EXPECT_NE(both.find("algorithm=SHA-256"), std::string::npos) << both;
    EXPECT_NE(both.find("algorithm=MD5"), std::string::npos) << both;
}

TEST_F(LighttpdFixture, CgiScripts)
{
    CurlOptions post;
    post.method = "POST";
    post.body = std::string("line one\r\nbinary \0 byte", 23);
    post.headers = {"X-Zo-Test: one two", "Content-Type: application/x-test"};
    const CurlReply echo = fetch(server->url("/cgi/echo.py?q=1"), post);
    EXPECT_EQ(echo.status, 200);
    const std::string expectedHead = "POST /cgi/echo.py?q=1\n";
    EXPECT_EQ(echo.body.compare(0, expectedHead.size(), expectedHead), 0) << echo.body;
    EXPECT_NE(echo.body.find("\nX-Zo-Test: one two\n"), std::string::npos) << echo.body;
    EXPECT_NE(echo.body.find("\nContent-Type: application/x-test\n"), std::string::npos) << echo.body;
    EXPECT_NE(echo.body.find("\nContent-Length: 23\n"), std::string::npos) << echo.body;
    EXPECT_EQ(echo.body.substr(echo.body.find("\n\n") + 2), post.body);

    CurlOptions custom;
    custom.method = "PATCH";
    EXPECT_EQ(fetch(server->url("/cgi/echo.py"), custom).body.compare(0, 19, "PATCH /cgi/echo.py\n"), 0);

    // Pauses between the pieces: a script that ends before lighttpd answers gets a length instead.
    const CurlReply chunked = fetch(server->url("/cgi/stream.py?pieces=3&size=5&delay=50"));
    EXPECT_EQ(chunked.status, 200);
    EXPECT_EQ(chunked.header("transfer-encoding"), "chunked");
    EXPECT_EQ(chunked.body, "aaaaabbbbbccccc");

    const CurlReply slow = fetch(server->url("/cgi/stream.py?pieces=3&size=4&delay=50&length=1"));
    EXPECT_EQ(slow.header("content-length"), "12");
    EXPECT_TRUE(slow.header("transfer-encoding").empty());
    EXPECT_EQ(slow.body, "aaaabbbbcccc");

    for (long code : {402L, 404L, 500L, 505L}) {
        SCOPED_TRACE(code);
        const CurlReply error = fetch(server->url("/cgi/status.py?code=" + std::to_string(code)));
        EXPECT_EQ(error.status, code);
        EXPECT_EQ(error.body, "status " + std::to_string(code) + "\n");
    }
    const CurlReply withHeader = fetch(server->url("/cgi/status.py?code=200&body=hi&header=X-Extra:%20yes"));
    EXPECT_EQ(withHeader.header("x-extra"), "yes");
    EXPECT_EQ(withHeader.body, "hi");

    const CurlReply cookies = fetchWith(server->url("/cgi/cookies.py?set=a%3D1%3B%20Path%3D%2F&set=b%3D2"), {"Cookie: x=y; z=w"});
    EXPECT_EQ(cookies.body, "x=y; z=w");
    std::vector<std::string> set;
    for (auto it = cookies.headers.lower_bound("set-cookie"); it != cookies.headers.upper_bound("set-cookie"); ++it)
        set.push_back(it->second);
    EXPECT_EQ(set, (std::vector<std::string>{"a=1; Path=/", "b=2"}));
}

// Its own server, so that the log holds only this test's requests.
TEST(LighttpdServerTest, AccessLogCountsRequestsAndConnections)
{
    LighttpdServer server(LighttpdServer::Options{false, false});
    ASSERT_TRUE(server.start()) << server.errorString();
    EXPECT_EQ(server.port6(), 0);

    // Three pipelined requests on one connection, then one on a second.
    const int fd = connectTo(AF_INET, server.port());
    ASSERT_GE(fd, 0);
    const std::string get = "GET /1k.bin HTTP/1.1\r\nHost: x\r\n\r\n";
    sendAll(fd, get + get + "GET /empty.bin?n=3 HTTP/1.1\r\nHost: x\r\n\r\n");
    const std::string answers = readUntil(fd, "HTTP/1.1 200 OK", 3);
    ::close(fd);
    ASSERT_EQ(fetch(server.url("/missing")).status, 404);

    const auto log = server.accessLog(4);
    ASSERT_EQ(log.size(), 4u);
    EXPECT_EQ(LighttpdServer::connectionCount(log), 2u);
    EXPECT_EQ(log[0].remoteAddress, "127.0.0.1");
    EXPECT_EQ(log[0].method, "GET");
    EXPECT_EQ(log[0].target, "/1k.bin");
    EXPECT_EQ(log[0].status, 200);
    EXPECT_EQ(log[0].bodyBytes, 1024);
    EXPECT_EQ(log[2].target, "/empty.bin?n=3");
    EXPECT_EQ(log[2].bodyBytes, 0);
    EXPECT_EQ(log[3].status, 404);
    EXPECT_EQ(log[0].remotePort, log[2].remotePort);
    EXPECT_NE(log[0].remotePort, log[3].remotePort);
    EXPECT_EQ(log[0].keepAliveCount, 0);
    EXPECT_EQ(log[1].keepAliveCount, 1);
    EXPECT_EQ(log[2].keepAliveCount, 2);
    EXPECT_EQ(log[3].keepAliveCount, 0);
}

// The benchmark's peer measures what it claims: one kept-alive connection, and six at once.
TEST(LighttpdServerTest, CurlPeerConnections)
{
    LighttpdServer server(LighttpdServer::Options{false, false});
    ASSERT_TRUE(server.start()) << server.errorString();
    const ZoBench::CurlPeer::Latencies serial = ZoBench::CurlPeer::keepAliveGets(server.url(LighttpdServer::File1k), 20);
    EXPECT_EQ(serial.failures, 0);
    EXPECT_EQ(serial.us.size(), 20u);
    auto log = server.accessLog(20);
    ASSERT_EQ(log.size(), 20u);
    EXPECT_EQ(LighttpdServer::connectionCount(log), 1u);

    EXPECT_EQ(ZoBench::CurlPeer::get(server.url("/missing")), 0u);
    const std::vector<std::string> urls(6, server.url(LighttpdServer::File8m));
    EXPECT_EQ(ZoBench::CurlPeer::parallelGets(urls), 6u * (8u << 20));
    log = server.accessLog(27);
    ASSERT_EQ(log.size(), 27u);
    log.erase(log.begin(), log.begin() + 21);
    EXPECT_EQ(LighttpdServer::connectionCount(log), 6u);
    EXPECT_DOUBLE_EQ(ZoBench::CurlPeer::percentile({3, 1, 2, 4}, 50), 2);
    EXPECT_DOUBLE_EQ(ZoBench::CurlPeer::percentile({3, 1, 2, 4}, 99), 4);
}

TEST(LighttpdServerTest, StopEndsTheServerAndRemovesItsFiles)
{
    LighttpdServer server;
    ASSERT_TRUE(server.start()) << server.errorString();
    const pid_t pid = server.pid();
    const std::string root = server.documentRoot();
    const uint16_t port = server.port();
    ASSERT_TRUE(server.isRunning());
    ASSERT_TRUE(std::filesystem::exists(root + LighttpdServer::File8m));
    EXPECT_EQ(std::filesystem::file_size(root + LighttpdServer::File8m), 8u << 20);
    EXPECT_FALSE(std::filesystem::exists(root + LighttpdServer::File256m));
    server.stop();
    EXPECT_FALSE(server.isRunning());
    EXPECT_TRUE(processGone(pid));
    EXPECT_FALSE(std::filesystem::exists(root));
    EXPECT_LT(connectTo(AF_INET, port), 0);
    server.stop();   // twice is harmless
}

namespace {

// Processes whose environment holds the text (CGI scripts get their query there).
int processesWithEnvironment(const std::string &text)
{
    int found = 0;
    for (const auto &entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "environ", std::ios::binary);
        const std::string environment((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        if (environment.find(text) != std::string::npos)
            ++found;
    }
    return found;
}

} // namespace

// A script still sending when the server stops must not outlive it.
TEST(LighttpdServerTest, StopEndsRunningCgiScripts)
{
    LighttpdServer server(LighttpdServer::Options{false, false});
    ASSERT_TRUE(server.start()) << server.errorString();
    const std::string tag = "tag=" + std::to_string(::getpid()) + "-" + std::to_string(server.port());
    const int fd = connectTo(AF_INET, server.port());
    ASSERT_GE(fd, 0);
    sendAll(fd, "GET /cgi/stream.py?pieces=2&size=1&delay=600000&" + tag + " HTTP/1.1\r\nHost: x\r\n\r\n");
    EXPECT_NE(readUntil(fd, "\r\n\r\n").find("200 OK"), std::string::npos);
    EXPECT_EQ(processesWithEnvironment("QUERY_STRING=" + std::string("pieces=2&size=1&delay=600000&") + tag), 1);
    server.stop();
    EXPECT_TRUE(ZoTest::waitUntil([&] {
        return processesWithEnvironment("QUERY_STRING=" + std::string("pieces=2&size=1&delay=600000&") + tag) == 0;
    }));
    ::close(fd);
}

// The server ends with the thread that started it, so a test process that dies without its
// destructors leaves no server behind.
TEST(LighttpdServerTest, EndsWithTheThreadThatStartedIt)
{
    LighttpdServer server(LighttpdServer::Options{false, false});
    bool started = false;
    std::thread([&] { started = server.start(); }).join();
    ASSERT_TRUE(started) << server.errorString();
    const pid_t pid = server.pid();
    EXPECT_TRUE(ZoTest::waitUntil([&] { return !server.isRunning(); }));
    EXPECT_TRUE(processGone(pid));
}

TEST(LighttpdServerTest, BigFilesOnRequest)
{
    LighttpdServer server(LighttpdServer::Options{false, true});
    ASSERT_TRUE(server.start()) << server.errorString();
    const uint64_t size = 256ull << 20;
    EXPECT_EQ(std::filesystem::file_size(server.documentRoot() + LighttpdServer::File256m), size);
    EXPECT_EQ(std::filesystem::file_size(server.documentRoot() + LighttpdServer::File64m), 64ull << 20);
    // The last bytes, through a range, follow the same pattern as the small files.
    const CurlReply r = fetchWith(server.url(LighttpdServer::File256m), {"Range: bytes=" + std::to_string(size - 100) + "-"});
    EXPECT_EQ(r.status, 206);
    EXPECT_EQ(r.body, generated(size - 100, 100));
}

TEST(PythonHttpServerTest, ServesADirectoryOverHttp10)
{
    const std::string dir = ::testing::TempDir() + "zo-pyserver-" + std::to_string(::getpid());
    std::filesystem::create_directories(dir);
    const std::string content = generated(0, 5000);
    std::ofstream(dir + "/file.bin", std::ios::binary) << content;
    pid_t pid = -1;
    {
        PythonHttpServer server(dir);
        ASSERT_TRUE(server.start()) << server.errorString();
        pid = server.pid();
        ASSERT_GT(server.port(), 0);

        const int fd = connectTo(AF_INET, server.port());
        ASSERT_GE(fd, 0);
        sendAll(fd, "GET /file.bin HTTP/1.1\r\nHost: x\r\n\r\n");
        const std::string answer = readUntil(fd);   // HTTP/1.0: the server closes
        ::close(fd);
        EXPECT_EQ(answer.compare(0, 15, "HTTP/1.0 200 OK"), 0) << answer.substr(0, 100);
        ASSERT_NE(answer.find("\r\n\r\n"), std::string::npos);
        EXPECT_EQ(answer.substr(answer.find("\r\n\r\n") + 4), content);
        EXPECT_EQ(fetch(server.url("/nothing")).status, 404);
        EXPECT_TRUE(ZoTest::waitUntil([&] { return server.log().find("\"GET /nothing HTTP/1.1\" 404") != std::string::npos; }))
            << server.log();
    }
    EXPECT_TRUE(processGone(pid));
    std::filesystem::remove_all(dir);
}

TEST(ScriptedServerTest, AnswersRoutesInPiecesAndRecordsRequests)
{
    ScriptedServer server;
    const std::string answer = ScriptedServer::reply("200 OK", "hello", "X-A: 1\r\n");
    server.addRoute("/pieces", ScriptedServer::pieces(answer, 3, 5));
    server.addRoute("/echo", ScriptedServer::Handler([](const ScriptedServer::Request &r) {
        return ScriptedServer::Response{ScriptedServer::send(ScriptedServer::reply("200 OK", r.method + " " + r.body))};
    }));
    ASSERT_TRUE(server.start()) << server.errorString();
    EXPECT_EQ(server.url("/x"), "http://127.0.0.1:" + std::to_string(server.port()) + "/x");

    const int fd = connectTo(AF_INET, server.port());
    ASSERT_GE(fd, 0);
    // Pipelined: a plain GET, a body by length, a chunked body with a trailer, an unknown path.
    const std::string requests[] = {
        "GET /pieces?q=1 HTTP/1.1\r\nHost: h\r\nX-Folded: one\r\n two\r\n\r\n",
        "PUT /echo HTTP/1.1\r\nContent-Length: 4\r\n\r\nbody",
        "POST /echo HTTP/1.1\r\nTransfer-Encoding: chunked\r\n\r\n3\r\nabc\r\n2;ext=1\r\nde\r\n0\r\nT: v\r\n\r\n",
        "GET /none HTTP/1.1\n\n",
    };
    std::string all;
    for (const std::string &r : requests)
        all += r;
    sendAll(fd, all);
    const std::string in = readUntil(fd, "HTTP/1.1 ", 4);
    const std::string expected = answer + ScriptedServer::reply("200 OK", "PUT body") + ScriptedServer::reply("200 OK", "POST abcde");
    EXPECT_EQ(in.compare(0, expected.size(), expected), 0) << in;
    EXPECT_NE(in.find("HTTP/1.1 404 Not Found", expected.size()), std::string::npos) << in;
    ::close(fd);

    ASSERT_TRUE(server.waitForRequests(4));
    const auto recorded = server.requests();
    ASSERT_EQ(recorded.size(), 4u);
    for (size_t i = 0; i < 4; ++i) {
        EXPECT_EQ(recorded[i].raw, requests[i]);
        EXPECT_EQ(recorded[i].connection, 1);
        EXPECT_EQ(recorded[i].indexOnConnection, int(i));
    }
    EXPECT_EQ(recorded[0].target, "/pieces?q=1");
    EXPECT_EQ(recorded[0].header("x-folded"), "one two");
    EXPECT_EQ(recorded[0].header("HOST"), "h");
    EXPECT_FALSE(recorded[0].hasHeader("Content-Length"));
    EXPECT_EQ(recorded[2].body, "abcde");
    EXPECT_EQ(recorded[3].method, "GET");
    EXPECT_EQ(server.connectionBytes(), std::vector<std::string>{all});
    EXPECT_EQ(server.bytesReceived(), all.size());
}

TEST(ScriptedServerTest, ClosesWhereTheScriptSays)
{
    ScriptedServer server(ScriptedServer::Family::IPv6);
    const std::string full = ScriptedServer::reply("200 OK", "0123456789");
    server.addRoute("/mid-body", {ScriptedServer::send(full.substr(0, full.size() - 4)), ScriptedServer::close()});
    server.addRoute("/mid-status", {ScriptedServer::send("HTTP/1.1 20"), ScriptedServer::close()});
    server.addRoute("/idle", {ScriptedServer::send(full), ScriptedServer::pause(20), ScriptedServer::closeAfterRead()});
    ASSERT_TRUE(server.start()) << server.errorString();
    EXPECT_EQ(server.hostPort(), "[::1]:" + std::to_string(server.port()));

    const struct { const char *path; std::string expected; } cases[] = {
        {"/mid-body", full.substr(0, full.size() - 4)},
        {"/mid-status", "HTTP/1.1 20"},
        {"/idle", full},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.path);
        const int fd = connectTo(AF_INET6, server.port());
        ASSERT_GE(fd, 0);
        sendAll(fd, std::string("GET ") + c.path + " HTTP/1.1\r\n\r\n");
        EXPECT_EQ(readUntil(fd), c.expected);   // ends because the server closed
        ::close(fd);
    }
    EXPECT_EQ(server.connectionCount(), 3);
    EXPECT_TRUE(server.waitForConnections(3, 0));
    EXPECT_TRUE(ZoTest::waitUntil([&] { return server.openConnections() == 0; }));
    EXPECT_EQ(server.maxOpenConnections(), 1);
}

TEST(ScriptedServerTest, CountsConnectionsOpenAtOnce)
{
    ScriptedServer server;
    ASSERT_TRUE(server.start());
    std::vector<int> clients;
    for (int i = 0; i < 3; ++i)
        clients.push_back(connectTo(AF_INET, server.port()));
    ASSERT_TRUE(server.waitForConnections(3));
    ::close(clients[0]);
    EXPECT_TRUE(ZoTest::waitUntil([&] { return server.openConnections() == 2; })) << server.openConnections();
    clients[0] = connectTo(AF_INET, server.port());
    ASSERT_TRUE(server.waitForConnections(4));
    EXPECT_EQ(server.openConnections(), 3);
    EXPECT_EQ(server.maxOpenConnections(), 3);
    for (int fd : clients)
        ::close(fd);
    EXPECT_TRUE(ZoTest::waitUntil([&] { return server.openConnections() == 0; }));
    EXPECT_EQ(server.maxOpenConnections(), 3);
}

TEST(ScriptedServerTest, StopWakesAConnectionInALongPause)
{
    ScriptedServer server;
    server.addRoute("/hang", {ScriptedServer::send("HTTP/1.1 200 OK\r\n"), ScriptedServer::pause(600000)});
    ASSERT_TRUE(server.start());
    const int fd = connectTo(AF_INET, server.port());
    ASSERT_GE(fd, 0);
    sendAll(fd, "GET /hang HTTP/1.1\r\n\r\n");
    EXPECT_EQ(readUntil(fd, "\r\n"), "HTTP/1.1 200 OK\r\n");
    // A second connection that never sends a request.
    const int idle = connectTo(AF_INET, server.port());
    ASSERT_TRUE(server.waitForConnections(2));
    server.stop();   // returns only once both connection threads are joined
    // Both sockets are closed by then: readable at once, with nothing more to read.
    for (int client : {fd, idle}) {
        pollfd p{client, POLLIN, 0};
        EXPECT_EQ(::poll(&p, 1, 0), 1);
        char byte;
        EXPECT_EQ(::recv(client, &byte, 1, MSG_DONTWAIT), 0);
    }
    ::close(fd);
    ::close(idle);
    EXPECT_LT(connectTo(AF_INET, server.port()), 0);
}

namespace {

std::string base64(const std::string &in)
{
    std::string out(4 * ((in.size() + 2) / 3), '\0');
    const int n = EVP_EncodeBlock(reinterpret_cast<unsigned char *>(&out[0]),
                                  reinterpret_cast<const unsigned char *>(in.data()), int(in.size()));
    out.resize(size_t(n));
    return out;
}

std::string ntlmMessage(char type, const std::string &rest)
{
    return std::string("NTLMSSP\0", 8) + std::string(1, type) + std::string(3, '\0') + rest;
}

} // namespace

TEST(ScriptedServerTest, NtlmHandshakeIsPerConnection)
{
    for (bool proxy : {false, true}) {
        SCOPED_TRACE(proxy ? "proxy" : "server");
        const std::string challenge = proxy ? "Proxy-Authenticate" : "WWW-Authenticate";
        const std::string credentials = proxy ? "Proxy-Authorization" : "Authorization";
        const std::string code = proxy ? "407" : "401";
        const std::string type2 = base64(ntlmMessage(2, "challenge bytes"));
        const std::string goodType3 = base64(ntlmMessage(3, "right answer"));
        std::vector<std::string> checked;
        std::mutex checkedMutex;
        ScriptedServer server;
        server.addNtlmRoute("/ntlm", type2, [&](const std::string &type3) {
            std::lock_guard<std::mutex> lock(checkedMutex);
            checked.push_back(type3);
            return type3 == goodType3;
        }, {ScriptedServer::send(ScriptedServer::reply("200 OK", "welcome"))}, proxy);
        ASSERT_TRUE(server.start());

        const auto ask = [&](int fd, const std::string &token) {
            std::string request = "GET /ntlm HTTP/1.1\r\n";
            if (!token.empty())
                request += credentials + ": NTLM " + token + "\r\n";
            sendAll(fd, request + "\r\n");
            return readResponse(fd);
        };
        const int fd = connectTo(AF_INET, server.port());
        const std::string first = ask(fd, "");
        EXPECT_EQ(first.find("HTTP/1.1 " + code + " "), 0u) << first;
        EXPECT_NE(first.find(challenge + ": NTLM\r\n"), std::string::npos) << first;
        const std::string second = ask(fd, base64(ntlmMessage(1, "hello")));
        EXPECT_EQ(second.find("HTTP/1.1 " + code + " "), 0u) << second;
        EXPECT_NE(second.find(challenge + ": NTLM " + type2 + "\r\n"), std::string::npos) << second;
        // A type-3 message on another connection does not count; it never reaches the check.
        const int other = connectTo(AF_INET, server.port());
        EXPECT_EQ(ask(other, goodType3).find("HTTP/1.1 " + code + " "), 0u);
        ::close(other);
        const std::string third = ask(fd, goodType3);
        EXPECT_EQ(third.find("HTTP/1.1 200 OK"), 0u) << third;
        ::close(fd);
        server.stop();
        EXPECT_EQ(checked, std::vector<std::string>{goodType3});
    }
}
