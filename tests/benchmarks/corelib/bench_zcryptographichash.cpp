#include "corelib/text/zbytearray.h"
#include "corelib/tools/zcryptographichash.h"

#include "../peerratio.h"

#include <benchmark/benchmark.h>
#include <openssl/evp.h>

namespace {

ZByteArray payload(int n)
{
    ZByteArray data(n, '\0');
    for (int i = 0; i < n; ++i)
        data.data()[i] = char(i * 131 + 7);
    return data;
}

void zoDigest(benchmark::State &state, ZCryptographicHash::Algorithm algorithm)
{
    const ZByteArray data = payload(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(ZCryptographicHash::hash(data, algorithm));
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void opensslDigest(benchmark::State &state, const EVP_MD *(*md)())
{
    const ZByteArray data = payload(int(state.range(0)));
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    for (auto _ : state) {
        EVP_Digest(data.constData(), size_t(data.size()), out, &len, md(), nullptr);
        benchmark::DoNotOptimize(out);
    }
    state.SetBytesProcessed(state.iterations() * state.range(0));
}

void BM_ZoMd5(benchmark::State &state) { zoDigest(state, ZCryptographicHash::AlgorithmMd5); }
void BM_OpenSslMd5(benchmark::State &state) { opensslDigest(state, EVP_md5); }
void BM_ZoSha1(benchmark::State &state) { zoDigest(state, ZCryptographicHash::AlgorithmSha1); }
void BM_OpenSslSha1(benchmark::State &state) { opensslDigest(state, EVP_sha1); }
void BM_ZoSha256(benchmark::State &state) { zoDigest(state, ZCryptographicHash::AlgorithmSha256); }
void BM_OpenSslSha256(benchmark::State &state) { opensslDigest(state, EVP_sha256); }

// 64 MiB in one call, ours and EVP_Digest alternating in each round.
void digestVsOpenSsl(benchmark::State &state, ZCryptographicHash::Algorithm algorithm, const EVP_MD *md)
{
    const ZByteArray data = payload(64 << 20);
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int len = 0;
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { benchmark::DoNotOptimize(ZCryptographicHash::hash(data, algorithm)); });
        ratio.peer([&] {
            EVP_Digest(data.constData(), size_t(data.size()), out, &len, md, nullptr);
            benchmark::DoNotOptimize(out);
        });
    }
    ratio.report(state);
}

void BM_Sha1VsOpenSsl(benchmark::State &state) { digestVsOpenSsl(state, ZCryptographicHash::AlgorithmSha1, EVP_sha1()); }
void BM_Sha256VsOpenSsl(benchmark::State &state)
{
    digestVsOpenSsl(state, ZCryptographicHash::AlgorithmSha256, EVP_sha256());
}

} // namespace

// 64 bytes: per-call overhead; 1 MiB: throughput.
BENCHMARK(BM_ZoMd5)->Arg(64)->Arg(1 << 20);
BENCHMARK(BM_OpenSslMd5)->Arg(64)->Arg(1 << 20);
BENCHMARK(BM_ZoSha1)->Arg(64)->Arg(1 << 20);
BENCHMARK(BM_OpenSslSha1)->Arg(64)->Arg(1 << 20);
BENCHMARK(BM_ZoSha256)->Arg(64)->Arg(1 << 20);
BENCHMARK(BM_OpenSslSha256)->Arg(64)->Arg(1 << 20);
BENCHMARK(BM_Sha1VsOpenSsl)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Sha256VsOpenSsl)->Iterations(7)->Unit(benchmark::kMillisecond);
