// Method look-up by signature: stored (normalised) spellings, user spellings that need
// normalising first, and misses that walk the whole class chain.

#include "bench_zmetaobject_classes.h"

#include "corelib/kernel/zmetaobject.h"

#include <benchmark/benchmark.h>

namespace {

struct Case
{
    const char *normalized;
    const char *written;
};

// Found in the derived class, found in the base class late and early, and a miss.
const Case cases[] = {
    { "setTitle(ZString)", "setTitle(const ZString &)" },
    { "setMap(ZMap<int,ZList<ZString> >)", "setMap(const ZMap<int, ZList<ZString>> &)" },
    { "setValue(int)", "setValue( int )" },
    { "nothing(ZString)", "nothing(const ZString&)" },
};

void BM_IndexOfMethod_Normalized(benchmark::State &state)
{
    const Case &c = cases[state.range(0)];
    const ZMetaObject &mo = BenchDerived::staticMetaObject;
    for (auto _ : state)
        benchmark::DoNotOptimize(mo.indexOfMethod(c.normalized));
}
BENCHMARK(BM_IndexOfMethod_Normalized)->DenseRange(0, 3);

// What a caller does with a signature a user wrote: exact look-up, then normalise and retry.
void BM_IndexOfMethod_Written(benchmark::State &state)
{
    const Case &c = cases[state.range(0)];
    const ZMetaObject &mo = BenchDerived::staticMetaObject;
    for (auto _ : state) {
        int index = mo.indexOfMethod(c.written);
        if (index < 0)
            index = mo.indexOfMethod(ZMetaObject::normalizedSignature(c.written).constData());
        benchmark::DoNotOptimize(index);
    }
}
BENCHMARK(BM_IndexOfMethod_Written)->DenseRange(0, 3);

void BM_NormalizedSignature(benchmark::State &state)
{
    const Case &c = cases[state.range(0)];
    for (auto _ : state)
        benchmark::DoNotOptimize(ZMetaObject::normalizedSignature(c.written));
}
BENCHMARK(BM_NormalizedSignature)->DenseRange(0, 3);

} // namespace
