// ZUrl parsing, text output and reference resolution over 10k generated real-looking URLs,
// against liburiparser. ZUrl normalises every component while it parses (percent
// recoding, host preparation); liburiparser only splits the text, so the ratios show what
// the normal form costs as well.

#include "corelib/io/zurl.h"
#include "corelib/text/zstring.h"

#include "../peerratio.h"

#include <benchmark/benchmark.h>
#include <uriparser/Uri.h>

#include <cstdio>
#include <random>
#include <string>
#include <vector>

namespace {

const char *const schemes[] = {"http", "https", "https", "https", "ftp", "http"};
const char *const hostWords[] = {"www", "api", "cdn", "static", "mail", "docs", "shop", "news", "m", "img"};
const char *const domains[] = {"example", "service", "acme-corp", "my-site", "data", "cloudhost", "bank", "wiki"};
const char *const tlds[] = {"com", "net", "org", "de", "co.uk", "io", "fr", "com.au"};
const char *const words[] = {"index.html", "images", "2023", "v1", "users", "search", "assets", "css",
                             "app.js", "item", "product", "details", "a%20b", "caf%C3%A9", "docs",
                             "en-US", "file.tar.gz", "..", ".", "page"};
const char *const keys[] = {"q", "id", "page", "lang", "utm_source", "sort", "ref", "session"};
const char *const values[] = {"1", "hello+world", "en", "desc", "abc%26def", "42", "x%20y", "newsletter"};
const char *const references[] = {"../a/b.html", "c?d=1", "/x/y", "#frag", "//other.example.org/p",
                                  "./img/logo.png", "../../up", "?only=query", "g;x=1/../y", "https://abs.example/"};

struct Corpus
{
    std::vector<std::string> texts;
    std::vector<std::string> relatives;
};

const Corpus &corpus()
{
    static const Corpus c = [] {
        Corpus out;
        std::mt19937 rng(20231217u);
        auto pick = [&](auto &array) {
            return array[rng() % (sizeof(array) / sizeof(array[0]))];
        };
        char buffer[64];
        for (int i = 0; i < 10000; ++i) {
            std::string url = pick(schemes);
            url += "://";
            if (rng() % 20 == 0)
                url += "user:pass@";
            const unsigned hostKind = rng() % 25;
            if (hostKind == 0) {
                std::snprintf(buffer, sizeof(buffer), "192.168.%u.%u", unsigned(rng() % 256), unsigned(rng() % 256));
                url += buffer;
            } else if (hostKind == 1) {
                std::snprintf(buffer, sizeof(buffer), "[2001:db8::%x]", unsigned(rng() % 0xFFFF));
                url += buffer;
            } else {
                url += pick(hostWords);
                url += '.';
                url += pick(domains);
                url += std::to_string(rng() % 100);
                url += '.';
                url += pick(tlds);
            }
            if (rng() % 8 == 0)
                url += ":" + std::to_string(1024 + rng() % 60000);
            const unsigned segments = rng() % 6;
            for (unsigned s = 0; s < segments; ++s) {
                url += '/';
                url += pick(words);
            }
            if (segments == 0 || rng() % 4 == 0)
                url += '/';
            if (rng() % 3 == 0) {
                const unsigned items = 1 + rng() % 4;
                for (unsigned q = 0; q < items; ++q) {
                    url += q ? '&' : '?';
                    url += pick(keys);
                    url += '=';
                    url += pick(values);
                }
            }
            if (rng() % 10 == 0) {
                url += '#';
                url += pick(words);
            }
            out.texts.push_back(url);
            out.relatives.push_back(pick(references));
        }
        return out;
    }();
    return c;
}

std::vector<ZString> zoTexts(const std::vector<std::string> &texts)
{
    std::vector<ZString> out;
    out.reserve(texts.size());
    for (const std::string &t : texts)
        out.push_back(ZString::fromUtf8(t.c_str(), int(t.size())));
    return out;
}

std::vector<ZUrl> zoUrls(const std::vector<std::string> &texts)
{
    std::vector<ZUrl> out;
    for (const ZString &t : zoTexts(texts))
        out.push_back(ZUrl(t));
    return out;
}

struct UriList
{
    explicit UriList(const std::vector<std::string> &texts) : uris(texts.size())
    {
        for (size_t i = 0; i < texts.size(); ++i) {
            const char *error = nullptr;
            ok.push_back(uriParseSingleUriA(&uris[i], texts[i].c_str(), &error) == URI_SUCCESS);
        }
    }
    ~UriList()
    {
        for (UriUriA &u : uris)
            uriFreeUriMembersA(&u);
    }
    std::vector<UriUriA> uris;
    std::vector<bool> ok;
};

void BM_ZUrlParse(benchmark::State &state)
{
    const std::vector<ZString> texts = zoTexts(corpus().texts);
    int invalid = 0;
    for (const ZString &t : texts)
        invalid += ZUrl(t).isValid() ? 0 : 1;
    state.counters["invalid"] = invalid;
    for (auto _ : state) {
        for (const ZString &t : texts) {
            ZUrl url(t);
            benchmark::DoNotOptimize(url.isValid());
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}

void BM_UriParserParse(benchmark::State &state)
{
    const std::vector<std::string> &texts = corpus().texts;
    const UriList list(texts);
    int invalid = 0;
    for (bool ok : list.ok)
        invalid += ok ? 0 : 1;
    state.counters["invalid"] = invalid;
    for (auto _ : state) {
        for (const std::string &t : texts) {
            UriUriA uri{};
            const char *error = nullptr;
            benchmark::DoNotOptimize(uriParseSingleUriA(&uri, t.c_str(), &error));
            uriFreeUriMembersA(&uri);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(texts.size()));
}

void BM_ZUrlToString(benchmark::State &state)
{
    const std::vector<ZUrl> urls = zoUrls(corpus().texts);
    for (auto _ : state) {
        for (const ZUrl &url : urls)
            benchmark::DoNotOptimize(url.toString());
    }
    state.SetItemsProcessed(state.iterations() * int64_t(urls.size()));
}

void BM_UriParserToString(benchmark::State &state)
{
    const UriList list(corpus().texts);
    std::vector<char> buffer(4096);
    for (auto _ : state) {
        for (const UriUriA &uri : list.uris) {
            int required = 0;
            uriToStringCharsRequiredA(&uri, &required);
            if (size_t(required) + 1 > buffer.size())
                buffer.resize(size_t(required) + 1);
            int written = 0;
            benchmark::DoNotOptimize(uriToStringA(buffer.data(), &uri, required + 1, &written));
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(list.uris.size()));
}

// Each corpus URL as the base of one relative reference.
void BM_ZUrlResolved(benchmark::State &state)
{
    const std::vector<ZUrl> bases = zoUrls(corpus().texts);
    const std::vector<ZUrl> relatives = zoUrls(corpus().relatives);
    for (auto _ : state) {
        for (size_t i = 0; i < bases.size(); ++i)
            benchmark::DoNotOptimize(bases[i].resolved(relatives[i]));
    }
    state.SetItemsProcessed(state.iterations() * int64_t(bases.size()));
}

void BM_UriParserAddBase(benchmark::State &state)
{
    const UriList bases(corpus().texts);
    const UriList relatives(corpus().relatives);
    for (auto _ : state) {
        for (size_t i = 0; i < bases.uris.size(); ++i) {
            UriUriA result{};
            benchmark::DoNotOptimize(uriAddBaseUriA(&result, &relatives.uris[i], &bases.uris[i]));
            uriFreeUriMembersA(&result);
        }
    }
    state.SetItemsProcessed(state.iterations() * int64_t(bases.uris.size()));
}

// The two rows above side by side, rounds alternating: the whole corpus parsed (and freed),
// then written back to text.
void BM_ZUrlParseVsUriParser(benchmark::State &state)
{
    const std::vector<std::string> &raw = corpus().texts;
    const std::vector<ZString> texts = zoTexts(raw);
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (const ZString &t : texts) {
                ZUrl url(t);
                benchmark::DoNotOptimize(url.isValid());
            }
        });
        ratio.peer([&] {
            for (const std::string &t : raw) {
                UriUriA uri{};
                const char *error = nullptr;
                benchmark::DoNotOptimize(uriParseSingleUriA(&uri, t.c_str(), &error));
                uriFreeUriMembersA(&uri);
            }
        });
    }
    ratio.report(state);
}

void BM_ZUrlToStringVsUriParser(benchmark::State &state)
{
    const std::vector<ZUrl> urls = zoUrls(corpus().texts);
    const UriList list(corpus().texts);
    std::vector<char> buffer(4096);
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (const ZUrl &url : urls)
                benchmark::DoNotOptimize(url.toString());
        });
        ratio.peer([&] {
            for (const UriUriA &uri : list.uris) {
                int required = 0;
                uriToStringCharsRequiredA(&uri, &required);
                if (size_t(required) + 1 > buffer.size())
                    buffer.resize(size_t(required) + 1);
                int written = 0;
                benchmark::DoNotOptimize(uriToStringA(buffer.data(), &uri, required + 1, &written));
            }
        });
    }
    ratio.report(state);
}

} // namespace

BENCHMARK(BM_ZUrlParseVsUriParser)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZUrlToStringVsUriParser)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ZUrlParse);
BENCHMARK(BM_UriParserParse);
BENCHMARK(BM_ZUrlToString);
BENCHMARK(BM_UriParserToString);
BENCHMARK(BM_ZUrlResolved);
BENCHMARK(BM_UriParserAddBase);
