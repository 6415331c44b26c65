// Reading and writing a 10 MiB JSON text (objects, arrays, integers, fractions, Latin-1 and
// wider text with escapes) against RapidJSON and nlohmann-json.
#include "corelib/json/zjsondocument.h"

#include "corelib/text/zbytearray.h"

#include "../peerratio.h"

#include <benchmark/benchmark.h>
#include <nlohmann/json.hpp>
#include <rapidjson/document.h>
#include <rapidjson/stringbuffer.h>
#include <rapidjson/writer.h>

#include <random>
#include <string>

namespace {

std::string generate(size_t size)
{
    static const char *const words[] = {"alpha", "beta", "gamma", "caf\xc3\xa9", "\xe4\xb8\xad\xe6\x96\x87",
                                        "line\\nbreak", "quote\\\"d", "\\u00e9t\\u00e9", "x", "emoji\xf0\x9f\x98\x80"};
    std::mt19937 rng(5);
    auto word = [&]() { return std::string(words[rng() % 10]); };
    std::string s = "[";
    bool first = true;
    while (s.size() < size) {
        if (!first)
            s += ",\n";
        first = false;
        s += "{\"id\":" + std::to_string(rng() % 1000000) + ",\"name\":\"" + word() + " " + word() + "\""
             + ",\"score\":" + std::to_string(int(rng() % 100000) - 50000) + "." + std::to_string(rng() % 1000)
             + ",\"big\":" + std::to_string(rng()) + std::to_string(rng() % 1000)
             + ",\"ok\":" + (rng() % 2 ? "true" : "false") + ",\"none\":null"
             + ",\"tags\":[\"" + word() + "\",\"" + word() + "\"," + std::to_string(rng() % 100) + "]"
             + ",\"pos\":{\"x\":" + std::to_string(double(rng() % 100000) / 7) + ",\"y\":-"
             + std::to_string(rng() % 1000) + "e-2}}";
    }
    s += "]";
    return s;
}

const std::string &text()
{
    static const std::string t = generate(10u << 20);
    return t;
}

void BM_Parse_Zo(benchmark::State &state)
{
    const ZByteArray json(text().data(), int(text().size()));
    for (auto _ : state) {
        ZJsonDocument doc = ZJsonDocument::fromJson(json);
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size()));
}

void BM_Parse_RapidJSON(benchmark::State &state)
{
    for (auto _ : state) {
        rapidjson::Document doc;
        doc.Parse<rapidjson::kParseFullPrecisionFlag>(text().data(), text().size());
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size()));
}

void BM_Parse_Nlohmann(benchmark::State &state)
{
    for (auto _ : state) {
        nlohmann::json doc = nlohmann::json::parse(text());
        benchmark::DoNotOptimize(doc);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(text().size()));
}

void BM_Write_Zo(benchmark::State &state)
{
    const ZJsonDocument doc = ZJsonDocument::fromJson(ZByteArray(text().data(), int(text().size())));
    const auto format = state.range(0) ? ZJsonDocument::IndentedText : ZJsonDocument::CompactText;
    size_t bytes = 0;
    for (auto _ : state) {
        ZByteArray out = doc.toJson(format);
        bytes += size_t(out.size());
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(bytes));
}

void BM_Write_RapidJSON(benchmark::State &state)
{
    rapidjson::Document doc;
    doc.Parse<rapidjson::kParseFullPrecisionFlag>(text().data(), text().size());
    size_t bytes = 0;
    for (auto _ : state) {
        rapidjson::StringBuffer buffer;
        rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
        doc.Accept(writer);
        bytes += buffer.GetSize();
        benchmark::DoNotOptimize(buffer.GetString());
    }
    state.SetBytesProcessed(int64_t(bytes));
}

void BM_Write_Nlohmann(benchmark::State &state)
{
    const nlohmann::json doc = nlohmann::json::parse(text());
    const int indent = state.range(0) ? 4 : -1;
    size_t bytes = 0;
    for (auto _ : state) {
        std::string out = doc.dump(indent);
        bytes += out.size();
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(int64_t(bytes));
}

// Compact writing of a 20 MiB document, ours and the peer alternating in each round.
const std::string &text20()
{
    static const std::string t = generate(20u << 20);
    return t;
}

void BM_WriteCompact20MiB_VsRapidJSON(benchmark::State &state)
{
    const ZJsonDocument doc = ZJsonDocument::fromJson(ZByteArray(text20().data(), int(text20().size())));
    rapidjson::Document peer;
    peer.Parse<rapidjson::kParseFullPrecisionFlag>(text20().data(), text20().size());
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            ZByteArray out = doc.toJson(ZJsonDocument::CompactText);
            benchmark::DoNotOptimize(out.constData());
        });
        ratio.peer([&] {
            rapidjson::StringBuffer buffer;
            rapidjson::Writer<rapidjson::StringBuffer> writer(buffer);
            peer.Accept(writer);
            benchmark::DoNotOptimize(buffer.GetString());
        });
    }
    ratio.report(state);
}

void BM_WriteCompact20MiB_VsNlohmann(benchmark::State &state)
{
    const ZJsonDocument doc = ZJsonDocument::fromJson(ZByteArray(text20().data(), int(text20().size())));
    const nlohmann::json peer = nlohmann::json::parse(text20());
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            ZByteArray out = doc.toJson(ZJsonDocument::CompactText);
            benchmark::DoNotOptimize(out.constData());
        });
        ratio.peer([&] {
            std::string out = peer.dump();
            benchmark::DoNotOptimize(out.data());
        });
    }
    ratio.report(state);
}

} // namespace

BENCHMARK(BM_WriteCompact20MiB_VsRapidJSON)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteCompact20MiB_VsNlohmann)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_Zo)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_RapidJSON)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Parse_Nlohmann)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Zo)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_RapidJSON)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Write_Nlohmann)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
