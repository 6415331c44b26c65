// Object look-up by key: binary search over the binary form in place, against RapidJSON's
// linear member search and nlohmann-json's std::map. Keys are looked up in shuffled order.

#include "corelib/json/zjsondocument.h"
#include "corelib/json/zjsonobject.h"
#include "corelib/json/zjsonvalue.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

namespace {

std::vector<std::string> keyNames(int n)
{
    std::vector<std::string> keys;
    for (int i = 0; i < n; ++i)
        keys.push_back("member_" + std::to_string(i * 7919 % 100003));
    return keys;
}

std::vector<std::string> shuffled(std::vector<std::string> keys)
{
    std::shuffle(keys.begin(), keys.end(), std::mt19937(42));
    return keys;
}

void BM_ZJsonObjectValue(benchmark::State &state)
{
    const std::vector<std::string> keys = keyNames(int(state.range(0)));
    ZJsonObject built;
    for (size_t i = 0; i < keys.size(); ++i)
        built.insert(ZString::fromLatin1(keys[i].c_str()), int(i));
    // Read from a document's block, as programs read parsed or metadata documents.
    const ZJsonObject o = ZJsonDocument::fromBinaryData(ZJsonDocument(built).toBinaryData()).object();
    std::vector<ZString> lookups;
    for (const std::string &k : shuffled(keys))
        lookups.push_back(ZString::fromLatin1(k.c_str()));
    for (auto _ : state) {
        double sum = 0;
        for (const ZString &k : lookups)
            sum += o.value(k).toDouble();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_RapidJsonFindMember(benchmark::State &state)
{
    const std::vector<std::string> keys = keyNames(int(state.range(0)));
    rapidjson::Document doc;
    doc.SetObject();
    for (size_t i = 0; i < keys.size(); ++i)
        doc.AddMember(rapidjson::Value(keys[i].c_str(), doc.GetAllocator()).Move(),
                      rapidjson::Value(int(i)), doc.GetAllocator());
    const std::vector<std::string> lookups = shuffled(keys);
    for (auto _ : state) {
        double sum = 0;
        for (const std::string &k : lookups) {
            const auto it = doc.FindMember(rapidjson::StringRef(k.c_str(), k.size()));
            sum += it->value.GetDouble();
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_NlohmannFind(benchmark::State &state)
{
    const std::vector<std::string> keys = keyNames(int(state.range(0)));
    nlohmann::json doc = nlohmann::json::object();
    for (size_t i = 0; i < keys.size(); ++i)
        doc[keys[i]] = int(i);
    const std::vector<std::string> lookups = shuffled(keys);
    for (auto _ : state) {
        double sum = 0;
        for (const std::string &k : lookups)
            sum += doc.find(k)->get<double>();
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(BM_ZJsonObjectValue)->Arg(8)->Arg(10000);
BENCHMARK(BM_RapidJsonFindMember)->Arg(8)->Arg(10000);
BENCHMARK(BM_NlohmannFind)->Arg(8)->Arg(10000);
