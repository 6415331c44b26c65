// "ftp" URLs through the access manager against libcurl's easy interface, both talking to
// the same pyftpdlib server on loopback (tests/data/network/ftpserver.py): a 64 MiB get and a
// 64 MiB put, logged in as the test user, passive mode. Each round runs ours, then curl's;
// the ratio is ours / curl in time, so below 1 means we are faster.
#include "peerratio.h"

#include "corelib/kernel/zcoreapplication.h"
#include "corelib/kernel/zeventloop.h"
#include "network/access/znetworkaccessmanager.h"
#include "network/access/znetworkreply.h"
#include "network/access/znetworkrequest.h"

#include <benchmark/benchmark.h>
#include <curl/curl.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

extern char **environ;

namespace {

const size_t BodySize = 64u << 20;

// pyftpdlib in its own process with a temporary root; SIGTERM and waitpid at the end.
class FtpServerProcess
{
public:
    ~FtpServerProcess()
    {
        if (pid > 0) {
            ::kill(pid, SIGTERM);
            while (::waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
            }
        }
        std::error_code ec;
        if (!dir.empty())
            std::filesystem::remove_all(dir, ec);
    }
    bool start()
    {
        char pattern[] = "/tmp/zo-bench-ftp.XXXXXX";
        if (!::mkdtemp(pattern))
            return false;
        dir = pattern;
        root = dir + "/root";
        ::mkdir(root.c_str(), 0700);
        int fds[2];
        if (::pipe(fds) != 0)
            return false;
        const std::string script = std::string(ZO_TEST_DATA_DIR) + "/network/ftpserver.py";
        const std::string log = dir + "/commands.log";
        const char *argv[] = { "/usr/bin/python3", script.c_str(), "--root", root.c_str(), "--log", log.c_str(), nullptr };
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        const int rc = ::posix_spawn(&pid, argv[0], &actions, nullptr, const_cast<char **>(argv), environ);
        posix_spawn_file_actions_destroy(&actions);
        ::close(fds[1]);
        if (rc != 0) {
            pid = -1;
            ::close(fds[0]);
            return false;
        }
        std::string line;
        char c;
        while (::read(fds[0], &c, 1) == 1 && c != '\n')
            line += c;
        ::close(fds[0]);
        return std::sscanf(line.c_str(), "PORT %d", &port) == 1 && port > 0;
    }
    std::string url(const std::string &path) const
    {
        return "ftp://zouser:zo%20secret@127.0.0.1:" + std::to_string(port) + path;
    }
    off_t fileSize(const std::string &name) const
    {
        struct stat st;
        return ::stat((root + "/" + name).c_str(), &st) == 0 ? st.st_size : -1;
    }

    std::string dir, root;
    pid_t pid = -1;
    int port = 0;
};

struct Setup
{
    Setup()
    {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        app.reset(new ZCoreApplication(argc, argv));
        if (!server.start()) {
            std::fprintf(stderr, "pyftpdlib did not start\n");
            std::exit(1);
        }
        body.resize(BodySize);
        for (size_t i = 0; i < BodySize; ++i)
            body[i] = char((i * 2654435761u) >> 13);
        std::ofstream(server.root + "/64m.bin", std::ios::binary).write(body.data(), std::streamsize(body.size()));
        manager.reset(new ZNetworkAccessManager);
    }
    char arg0[16] = "bench_ftp";
    char *argv[2] = { arg0, nullptr };
    int argc = 1;
    std::unique_ptr<ZCoreApplication> app;
    FtpServerProcess server;
    std::string body;
    std::unique_ptr<ZNetworkAccessManager> manager;
};

std::unique_ptr<Setup> g_setup;

Setup &setup()
{
    if (!g_setup)
        g_setup.reset(new Setup);
    return *g_setup;
}

ZNetworkRequest requestFor(const std::string &url)
{
    return ZNetworkRequest(ZUrl(ZString::fromStdString(url)));
}

// Runs the reply to its end, dropping the body as it arrives; the bytes received, or -1 on error.
long long runReply(ZNetworkReply *reply)
{
    ZEventLoop loop;
    long long bytes = 0;
    ZObject::connect(reply, &ZIODevice::readyRead, [&] { bytes += reply->readAll().size(); });
    ZObject::connect(reply, &ZNetworkReply::finished, [&] { loop.quit(); });
    if (!reply->isFinished())
        loop.exec();
    bytes += reply->readAll().size();
    const bool ok = reply->error() == ZNetworkReply::NoError;
    delete reply;
    return ok ? bytes : -1;
}

size_t countBytes(char *, size_t size, size_t n, void *total)
{
    *static_cast<long long *>(total) += (long long)(size * n);
    return size * n;
}

struct Source
{
    const std::string *bytes;
    size_t offset;
};

size_t readSource(char *buffer, size_t size, size_t n, void *p)
{
    Source *s = static_cast<Source *>(p);
    const size_t count = std::min(size * n, s->bytes->size() - s->offset);
    std::memcpy(buffer, s->bytes->data() + s->offset, count);
    s->offset += count;
    return count;
}

long long curlGet(const std::string &url)
{
    long long total = 0;
    CURL *curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, countBytes);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &total);
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK ? total : -1;
}

bool curlPut(const std::string &url, const std::string &bytes)
{
    Source source{ &bytes, 0 };
    CURL *curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(curl, CURLOPT_READFUNCTION, readSource);
    curl_easy_setopt(curl, CURLOPT_READDATA, &source);
    curl_easy_setopt(curl, CURLOPT_INFILESIZE_LARGE, curl_off_t(bytes.size()));
    const CURLcode rc = curl_easy_perform(curl);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK;
}

void BM_FtpGet64m(benchmark::State &state)
{
    Setup &s = setup();
    const std::string url = s.server.url("/64m.bin");
    ZoBench::PeerRatio ratio;
    bool failed = false;
    for (auto _ : state) {
        ratio.ours([&] { failed = failed || runReply(s.manager->get(requestFor(url))) != (long long)BodySize; });
        ratio.peer([&] { failed = failed || curlGet(url) != (long long)BodySize; });
    }
    if (failed)
        state.SkipWithError("short body or error");
    ratio.report(state);
    state.counters["ours_MB_per_s"] = double(BodySize) / 1e6 / (ratio.oursMedianNs() / 1e9);
    state.counters["curl_MB_per_s"] = double(BodySize) / 1e6 / (ratio.peerMedianNs() / 1e9);
}
BENCHMARK(BM_FtpGet64m)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_FtpPut64m(benchmark::State &state)
{
    Setup &s = setup();
    const ZByteArray bytes(s.body.data(), int(s.body.size()));
    ZoBench::PeerRatio ratio;
    bool failed = false;
    for (auto _ : state) {
        ratio.ours([&] { failed = failed || runReply(s.manager->put(requestFor(s.server.url("/ours.bin")), bytes)) < 0; });
        ratio.peer([&] { failed = failed || !curlPut(s.server.url("/curl.bin"), s.body); });
        failed = failed || s.server.fileSize("ours.bin") != off_t(BodySize) || s.server.fileSize("curl.bin") != off_t(BodySize);
    }
    if (failed)
        state.SkipWithError("upload failed or short");
    ratio.report(state);
    state.counters["ours_MB_per_s"] = double(BodySize) / 1e6 / (ratio.oursMedianNs() / 1e9);
    state.counters["curl_MB_per_s"] = double(BodySize) / 1e6 / (ratio.peerMedianNs() / 1e9);
}
BENCHMARK(BM_FtpPut64m)->Iterations(7)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

// The manager goes before the application object and the server, not in the static destructors.
int main(int argc, char **argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    if (g_setup) {
        g_setup->manager.reset();
        g_setup->app.reset();
    }
    g_setup.reset();
    curl_global_cleanup();
    benchmark::Shutdown();
    return 0;
}
