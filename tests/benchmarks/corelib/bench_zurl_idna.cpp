// Domain-name conversion against libidn (IDNA2003): ACE form of international names, the
// display form of their ACE texts, and plain ASCII names (the common case).
#include "corelib/io/zurlidna_p.h"
#include "corelib/text/zstring.h"

#include <benchmark/benchmark.h>
#include <idna.h>

#include <cstdlib>
#include <random>
#include <string>
#include <vector>

namespace {

const char *const unicodeLabels[] = {
    "bücher", "münchen", "zürich", "straße", "københavn", "ñandú", "café", "führer", "åland",
    "пример", "москва", "яндекс", "παράδειγμα", "ελλάδα", "مثال", "القاهرة", "דוגמה",
    "例え", "日本語", "東京", "例子", "中国", "北京大学", "테스트", "한국", "ไทย", "भारत",
    "türkiye", "čeština", "łódź", "ελληνικά", "español", "français", "norsk-bokmål",
};
const char *const asciiLabels[] = {
    "www", "mail", "example", "shop", "news", "static", "cdn", "login", "api", "blog",
    "images", "docs", "my-site", "web2", "portal", "store", "search", "m", "en", "dev",
};
const char *const tlds[] = {"de", "com", "org", "net", "jp", "ru", "cn", "gr", "info", "example"};

template <size_t N>
const char *pick(std::mt19937 &rng, const char *const (&list)[N])
{
    return list[rng() % N];
}

// One to three labels before the top-level domain; international names hold at least one
// non-ASCII label.
std::vector<std::string> makeNames(bool international)
{
    std::mt19937 rng(7);
    std::vector<std::string> names;
    for (int i = 0; i < 1000; ++i) {
        std::string name;
        const int labels = 1 + int(rng() % 3);
        const int unicodeAt = international ? int(rng() % labels) : -1;
        for (int k = 0; k < labels; ++k) {
            name += k == unicodeAt ? pick(rng, unicodeLabels) : pick(rng, asciiLabels);
            name += '.';
        }
        name += pick(rng, tlds);
        names.push_back(name);
    }
    return names;
}

std::vector<ZString> toZStrings(const std::vector<std::string> &names)
{
    std::vector<ZString> result;
    for (const std::string &n : names)
        result.push_back(ZString::fromUtf8(n.c_str()));
    return result;
}

std::vector<std::string> libidnAce(const std::vector<std::string> &names)
{
    std::vector<std::string> result;
    for (const std::string &n : names) {
        char *out = nullptr;
        if (idna_to_ascii_8z(n.c_str(), &out, 0) == IDNA_SUCCESS)
            result.emplace_back(out);
        std::free(out);
    }
    return result;
}

void zoConvert(benchmark::State &state, const std::vector<ZString> &names, DomainConversion form)
{
    for (auto _ : state) {
        for (const ZString &n : names) {
            ZString out = zo_convertDomain(n, form, LeadingDot::Forbidden);
            benchmark::DoNotOptimize(out);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
}

void libidnToAscii(benchmark::State &state, const std::vector<std::string> &names)
{
    for (auto _ : state) {
        for (const std::string &n : names) {
            char *out = nullptr;
            benchmark::DoNotOptimize(idna_to_ascii_8z(n.c_str(), &out, 0));
            std::free(out);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
}

void libidnToUnicode(benchmark::State &state, const std::vector<std::string> &names)
{
    for (auto _ : state) {
        for (const std::string &n : names) {
            char *out = nullptr;
            benchmark::DoNotOptimize(idna_to_unicode_8z8z(n.c_str(), &out, 0));
            std::free(out);
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(names.size()));
}

void BM_ToAce_Zo(benchmark::State &state)
{
    static const std::vector<ZString> names = toZStrings(makeNames(true));
    zoConvert(state, names, DomainConversion::AceForm);
}
BENCHMARK(BM_ToAce_Zo);

void BM_ToAce_Libidn(benchmark::State &state)
{
    static const std::vector<std::string> names = makeNames(true);
    libidnToAscii(state, names);
}
BENCHMARK(BM_ToAce_Libidn);

void BM_FromAce_Zo(benchmark::State &state)
{
    static const std::vector<ZString> names = toZStrings(libidnAce(makeNames(true)));
    zoConvert(state, names, DomainConversion::DisplayForm);
}
BENCHMARK(BM_FromAce_Zo);

void BM_FromAce_Libidn(benchmark::State &state)
{
    static const std::vector<std::string> names = libidnAce(makeNames(true));
    libidnToUnicode(state, names);
}
BENCHMARK(BM_FromAce_Libidn);

void BM_AsciiToAce_Zo(benchmark::State &state)
{
    static const std::vector<ZString> names = toZStrings(makeNames(false));
    zoConvert(state, names, DomainConversion::AceForm);
}
BENCHMARK(BM_AsciiToAce_Zo);

void BM_AsciiToAce_Libidn(benchmark::State &state)
{
    static const std::vector<std::string> names = makeNames(false);
    libidnToAscii(state, names);
}
BENCHMARK(BM_AsciiToAce_Libidn);

} // namespace
