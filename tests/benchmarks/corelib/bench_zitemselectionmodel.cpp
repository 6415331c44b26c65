// Merging many selection ranges, against the same merge done on a plain bitmap of cells.
// Each range holds two persistent indexes registered with the model, which is part of the
// cost being measured.

#include "corelib/itemmodels/zabstractitemmodel.h"
#include "corelib/itemmodels/zitemselectionmodel.h"

#include <benchmark/benchmark.h>

#include <vector>

namespace {

const int Columns = 4;

// Cells without storage: only the shape matters here.
class ShapeModel : public ZAbstractTableModel
{
public:
    explicit ShapeModel(int rows) : rows(rows) {}
    int rowCount(const ZModelIndex &parent = ZModelIndex()) const override
    {
        return parent.isValid() ? 0 : rows;
    }
    int columnCount(const ZModelIndex &parent = ZModelIndex()) const override
    {
        return parent.isValid() ? 0 : Columns;
    }
    ZVariant data(const ZModelIndex &, int) const override { return ZVariant(); }

private:
    int rows;
};

// n one-row ranges on every other row, and a few wide bands across them.
ZItemSelection oneRowRanges(const ShapeModel &model, int n, int offset)
{
    ZItemSelection s;
    for (int i = 0; i < n; ++i)
        s.append(ZItemSelectionRange(model.index(2 * i + offset, 0),
                                     model.index(2 * i + offset, Columns - 1)));
    return s;
}

// Select of n disjoint one-row ranges into a selection of 16 bands that cut through them.
void BM_MergeRanges(benchmark::State &state)
{
    const int n = int(state.range(0));
    ShapeModel model(2 * n + 2);
    const ZItemSelection incoming = oneRowRanges(model, n, 0);
    ZItemSelection bands;
    for (int b = 0; b < 16; ++b) {
        const int top = (b * 2 * n) / 16;
        bands.append(ZItemSelectionRange(model.index(top, 1), model.index(top + 3, 2)));
    }
    for (auto _ : state) {
        ZItemSelection s = bands;
        s.merge(incoming, ZItemSelectionModel::Select);
        benchmark::DoNotOptimize(s.count());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

void BM_MergeBitmap(benchmark::State &state)
{
    const int n = int(state.range(0));
    const int rows = 2 * n + 2;
    std::vector<bool> bands(size_t(rows) * Columns, false);
    for (int b = 0; b < 16; ++b) {
        const int top = (b * 2 * n) / 16;
        for (int r = top; r <= top + 3; ++r)
            for (int c = 1; c <= 2; ++c)
                bands[size_t(r) * Columns + size_t(c)] = true;
    }
    for (auto _ : state) {
        std::vector<bool> cells = bands;
        for (int i = 0; i < n; ++i)
            for (int c = 0; c < Columns; ++c)
                cells[size_t(2 * i) * Columns + size_t(c)] = true;
        benchmark::DoNotOptimize(cells);
    }
    state.SetItemsProcessed(state.iterations() * n);
}

// The selection model's path: a command with the ranges, then a commit by the next one.
void BM_SelectionModelSelect(benchmark::State &state)
{
    const int n = int(state.range(0));
    ShapeModel model(2 * n + 2);
    const ZItemSelection incoming = oneRowRanges(model, n, 0);
    const ZItemSelection one(model.index(1, 0), model.index(1, 0));
    for (auto _ : state) {
        ZItemSelectionModel sm(&model, nullptr);
        sm.select(incoming, ZItemSelectionModel::Select);
        sm.select(one, ZItemSelectionModel::Select);
        benchmark::DoNotOptimize(sm.hasSelection());
    }
    state.SetItemsProcessed(state.iterations() * n);
}

} // namespace

BENCHMARK(BM_MergeRanges)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MergeBitmap)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SelectionModelSelect)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
