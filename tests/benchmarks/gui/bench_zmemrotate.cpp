// Turning a 4K image by 90 degrees, tiled with packed writes, against the plain
// pixel-by-pixel loop (which walks the source row by row and scatters down destination columns).

#include "gui/painting/zmemrotate_p.h"
#include "peerratio.h"

#include <vector>

namespace {

constexpr int W = 3840, H = 2160;

template <class T>
void naive90(const T *src, int w, int h, int sstride, T *dest, int dstride)
{
    for (int y = 0; y < h; ++y) {
        const T *s = reinterpret_cast<const T *>(reinterpret_cast<const uchar *>(src) + std::ptrdiff_t(y) * sstride);
        for (int x = 0; x < w; ++x)
            *(reinterpret_cast<T *>(reinterpret_cast<uchar *>(dest) + std::ptrdiff_t(w - 1 - x) * dstride) + y) = s[x];
    }
}

template <class T>
void run(benchmark::State &state)
{
    std::vector<T> src(std::size_t(W) * H), ours(src.size()), peer(src.size());
    for (std::size_t i = 0; i < src.size(); ++i)
        src[i] = T(i * 2654435761u);
    const int sstride = W * int(sizeof(T)), dstride = H * int(sizeof(T));
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] { zo_memrotate90(src.data(), W, H, sstride, ours.data(), dstride); });
        ratio.peer([&] { naive90(src.data(), W, H, sstride, peer.data(), dstride); });
        benchmark::DoNotOptimize(ours.data());
        benchmark::DoNotOptimize(peer.data());
    }
    if (ours != peer)
        state.SkipWithError("results differ");
    ratio.report(state);
}

void BM_Rotate90_32bit(benchmark::State &state) { run<zuint32>(state); }
void BM_Rotate90_16bit(benchmark::State &state) { run<zuint16>(state); }
void BM_Rotate90_8bit(benchmark::State &state) { run<zuint8>(state); }

} // namespace

BENCHMARK(BM_Rotate90_32bit)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotate90_16bit)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Rotate90_8bit)->Iterations(7)->Unit(benchmark::kMillisecond);
