// ZMatrix4x4 products and point maps against a plain column-major 4x4 loop over the same
// data. Each case runs both sides in every round; the ratio is ours / plain.

#include "gui/math3d/zmatrix4x4.h"
#include "gui/math3d/zvector3d.h"
#include "peerratio.h"

#include <random>
#include <vector>

namespace {

constexpr int MatrixCount = 20000;
constexpr int PointCount = 1000000;

struct Plain
{
    float m[16]; // column by column
};

Plain plainOf(const ZMatrix4x4 &matrix)
{
    Plain p;
    for (int i = 0; i < 16; ++i)
        p.m[i] = matrix.constData()[i];
    return p;
}

void plainMultiply(const Plain &a, const Plain &b, Plain &out)
{
    for (int c = 0; c < 4; ++c)
        for (int r = 0; r < 4; ++r) {
            float sum = 0;
            for (int k = 0; k < 4; ++k)
                sum += a.m[4 * k + r] * b.m[4 * c + k];
            out.m[4 * c + r] = sum;
        }
}

// The full product with (x, y, z, 1) and the division by w.
inline void plainMap(const Plain &a, const float *in, float *out)
{
    float v[4];
    for (int r = 0; r < 4; ++r)
        v[r] = a.m[r] * in[0] + a.m[4 + r] * in[1] + a.m[8 + r] * in[2] + a.m[12 + r];
    out[0] = v[0] / v[3];
    out[1] = v[1] / v[3];
    out[2] = v[2] / v[3];
}

enum Kind { TranslateScale, Rigid, Projective };

ZMatrix4x4 matrixOf(Kind kind, std::mt19937 &rng)
{
    std::uniform_real_distribution<float> u(-2.0f, 2.0f);
    ZMatrix4x4 m;
    if (kind == Projective)
        m.perspective(50.0f + u(rng), 1.5f, 0.5f, 100.0f);
    if (kind != TranslateScale)
        m.rotate(u(rng) * 40, u(rng), u(rng), 1.0f);
    m.translate(u(rng), u(rng), u(rng));
    if (kind != Rigid)
        m.scale(1.5f + u(rng) * 0.1f);
    return m;
}

void multiply(benchmark::State &state, Kind kind)
{
    std::mt19937 rng(1);
    std::vector<ZMatrix4x4> a, b, out(MatrixCount);
    std::vector<Plain> pa, pb, pout(MatrixCount);
    for (int i = 0; i < MatrixCount; ++i) {
        a.push_back(matrixOf(kind, rng));
        b.push_back(matrixOf(kind, rng));
        pa.push_back(plainOf(a.back()));
        pb.push_back(plainOf(b.back()));
    }
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (int i = 0; i < MatrixCount; ++i)
                out[i] = a[i] * b[i];
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        });
        ratio.peer([&] {
            for (int i = 0; i < MatrixCount; ++i)
                plainMultiply(pa[i], pb[i], pout[i]);
            benchmark::DoNotOptimize(pout.data());
            benchmark::ClobberMemory();
        });
    }
    ratio.report(state);
}

void map(benchmark::State &state, Kind kind)
{
    std::mt19937 rng(2);
    std::uniform_real_distribution<float> u(-100.0f, 100.0f);
    const ZMatrix4x4 m = matrixOf(kind, rng);
    const Plain p = plainOf(m);
    std::vector<ZVector3D> in, out(PointCount);
    std::vector<float> pin, pout(3 * PointCount);
    for (int i = 0; i < PointCount; ++i) {
        in.emplace_back(u(rng), u(rng), u(rng));
        pin.insert(pin.end(), {in.back().x(), in.back().y(), in.back().z()});
    }
    ZoBench::PeerRatio ratio;
    for (auto _ : state) {
        ratio.ours([&] {
            for (int i = 0; i < PointCount; ++i)
                out[i] = m.map(in[i]);
            benchmark::DoNotOptimize(out.data());
            benchmark::ClobberMemory();
        });
        ratio.peer([&] {
            for (int i = 0; i < PointCount; ++i)
                plainMap(p, &pin[3 * i], &pout[3 * i]);
            benchmark::DoNotOptimize(pout.data());
            benchmark::ClobberMemory();
        });
    }
    ratio.report(state);
}

} // namespace

BENCHMARK_CAPTURE(multiply, translate_scale, TranslateScale)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(multiply, rigid, Rigid)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(multiply, projective, Projective)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(map, translate_scale, TranslateScale)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(map, rigid, Rigid)->Iterations(7)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(map, projective, Projective)->Iterations(7)->Unit(benchmark::kMillisecond);
