// The libcurl side of the HTTP benchmarks: the same workloads the access manager runs, through
// curl's easy interface (one kept-alive handle) and its multi interface (parallel transfers to
// one host). Bodies are counted and dropped, as the other side does.
#ifndef ZO_BENCHMARKS_BENCH_HTTP_CURL_H
#define ZO_BENCHMARKS_BENCH_HTTP_CURL_H

#include <curl/curl.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

namespace ZoBench {
namespace CurlPeer {

struct Latencies
{
    std::vector<double> us;   // one per request, in order
    int failures = 0;
};

// The p-th percentile (0..100) by nearest rank; 0 without samples.
inline double percentile(std::vector<double> samples, double p)
{
    if (samples.empty())
        return 0;
    std::sort(samples.begin(), samples.end());
    size_t rank = size_t(p / 100.0 * double(samples.size()) + 0.5);
    rank = std::min(std::max<size_t>(rank, 1), samples.size());
    return samples[rank - 1];
}

namespace Detail {

inline size_t countBody(char *, size_t size, size_t n, void *user)
{
    *static_cast<uint64_t *>(user) += size * n;
    return size * n;
}

inline CURL *newHandle(const std::string &url, uint64_t *bytes)
{
    CURL *curl = curl_easy_init();
    curl_easy_setopt(curl, CURLOPT_URL, url.c_str());
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, countBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, bytes);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTP_VERSION, long(CURL_HTTP_VERSION_1_1));
    return curl;
}

} // namespace Detail

// count GETs of url, one after another over one kept-alive connection; each request's time
// from perform to the last body byte.
inline Latencies keepAliveGets(const std::string &url, int count)
{
    Latencies result;
    result.us.reserve(size_t(count));
    uint64_t bytes = 0;
    CURL *curl = Detail::newHandle(url, &bytes);
    for (int i = 0; i < count; ++i) {
        const auto start = std::chrono::steady_clock::now();
        const CURLcode rc = curl_easy_perform(curl);
        const auto end = std::chrono::steady_clock::now();
        long status = 0;
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
        if (rc != CURLE_OK || status != 200)
            ++result.failures;
        result.us.push_back(std::chrono::duration<double, std::micro>(end - start).count());
    }
    curl_easy_cleanup(curl);
    return result;
}

// One GET; the body bytes received (0 on failure).
inline uint64_t get(const std::string &url)
{
    uint64_t bytes = 0;
    CURL *curl = Detail::newHandle(url, &bytes);
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_easy_cleanup(curl);
    return rc == CURLE_OK && status == 200 ? bytes : 0;
}

// All urls at once through one multi handle, one connection each; the body bytes of the
// transfers that succeeded.
inline uint64_t parallelGets(const std::vector<std::string> &urls)
{
    CURLM *multi = curl_multi_init();
    curl_multi_setopt(multi, CURLMOPT_MAX_HOST_CONNECTIONS, long(urls.size()));
    curl_multi_setopt(multi, CURLMOPT_PIPELINING, long(CURLPIPE_NOTHING));
    std::vector<uint64_t> bytes(urls.size(), 0);
    std::vector<CURL *> handles;
    for (size_t i = 0; i < urls.size(); ++i) {
        handles.push_back(Detail::newHandle(urls[i], &bytes[i]));
        curl_multi_add_handle(multi, handles.back());
    }
    int running = 0;
    do {
        curl_multi_perform(multi, &running);
        if (running)
            curl_multi_poll(multi, nullptr, 0, 1000, nullptr);
    } while (running);
    uint64_t total = 0;
    int left = 0;
    while (CURLMsg *msg = curl_multi_info_read(multi, &left)) {
        if (msg->msg != CURLMSG_DONE || msg->data.result != CURLE_OK)
            continue;
        long status = 0;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_RESPONSE_CODE, &status);
        for (size_t i = 0; i < handles.size(); ++i) {
            if (handles[i] == msg->easy_handle && status == 200)
                total += bytes[i];
        }
    }
    for (CURL *h : handles) {
        curl_multi_remove_handle(multi, h);
        curl_easy_cleanup(h);
    }
    curl_multi_cleanup(multi);
    return total;
}

} // namespace CurlPeer
} // namespace ZoBench

#endif
