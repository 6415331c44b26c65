#include "corelib/itemmodels/zsortfilterproxymodel.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <random>
#include <vector>

namespace {

// One column of ints, appendable one row at a time.
class IntTable : public ZAbstractTableModel
{
public:
    explicit IntTable(std::vector<int> v) : values(std::move(v)) {}
    int rowCount(const ZModelIndex &parent = ZModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(values.size());
    }
    int columnCount(const ZModelIndex &parent = ZModelIndex()) const override { return parent.isValid() ? 0 : 1; }
    ZVariant data(const ZModelIndex &index, int role) const override
    {
        if (role != Zo::DisplayRole || !index.isValid())
            return ZVariant();
        return ZVariant(values[size_t(index.row())]);
    }
    void append(int v)
    {
        const int row = int(values.size());
        beginInsertRows(ZModelIndex(), row, row);
        values.push_back(v);
        endInsertRows();
    }
    std::vector<int> values;
};

std::vector<int> randomValues(size_t n)
{
    std::mt19937 rng(42);
    std::vector<int> v(n);
    for (int &x : v)
        x = int(rng() % 1000000);
    return v;
}

void BM_ProxySort(benchmark::State &state)
{
    IntTable model(randomValues(size_t(state.range(0))));
    for (auto _ : state) {
        ZSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.sort(0);
        benchmark::DoNotOptimize(proxy.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_StdStableSortInts(benchmark::State &state)
{
    const std::vector<int> values = randomValues(size_t(state.range(0)));
    for (auto _ : state) {
        std::vector<int> rows(values.size());
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = int(i);
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) { return values[size_t(a)] < values[size_t(b)]; });
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The same sort reading every value through the model, as any generic sort over a model must.
void BM_StdStableSortThroughModel(benchmark::State &state)
{
    IntTable model(randomValues(size_t(state.range(0))));
    for (auto _ : state) {
        std::vector<int> rows(model.values.size());
        for (size_t i = 0; i < rows.size(); ++i)
            rows[i] = int(i);
        std::stable_sort(rows.begin(), rows.end(), [&](int a, int b) {
            return model.data(model.index(a, 0), Zo::DisplayRole).toInt()
                < model.data(model.index(b, 0), Zo::DisplayRole).toInt();
        });
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_ProxyFilter(benchmark::State &state)
{
    IntTable model(randomValues(size_t(state.range(0))));
    for (auto _ : state) {
        ZSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.setFilterFixedString(ZString("77"));
        benchmark::DoNotOptimize(proxy.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void BM_PlainFilterLoop(benchmark::State &state)
{
    IntTable model(randomValues(size_t(state.range(0))));
    const ZRegExp rx(ZString("77"), Zo::CaseSensitive, ZRegExp::LiteralText);
    for (auto _ : state) {
        std::vector<int> rows;
        for (int r = 0; r < model.rowCount(); ++r) {
            if (model.data(model.index(r, 0), Zo::DisplayRole).toString().contains(rx))
                rows.push_back(r);
        }
        benchmark::DoNotOptimize(rows.data());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// 10k rows appended one by one to a source shown sorted: each lands by binary search.
void BM_ProxyIncrementalInsert(benchmark::State &state)
{
    const std::vector<int> extra = randomValues(10000);
    for (auto _ : state) {
        state.PauseTiming();
        IntTable model(randomValues(size_t(state.range(0))));
        ZSortFilterProxyModel proxy;
        proxy.setSourceModel(&model);
        proxy.sort(0);
        state.ResumeTiming();
        for (int v : extra)
            model.append(v);
        benchmark::DoNotOptimize(proxy.rowCount());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

void BM_SortedVectorIncrementalInsert(benchmark::State &state)
{
    const std::vector<int> extra = randomValues(10000);
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<int> sorted = randomValues(size_t(state.range(0)));
        std::stable_sort(sorted.begin(), sorted.end());
        state.ResumeTiming();
        for (int v : extra)
            sorted.insert(std::upper_bound(sorted.begin(), sorted.end(), v), v);
        benchmark::DoNotOptimize(sorted.data());
    }
    state.SetItemsProcessed(state.iterations() * 10000);
}

} // namespace

BENCHMARK(BM_ProxySort)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStableSortInts)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_StdStableSortThroughModel)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProxyFilter)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainFilterLoop)->Arg(1000000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ProxyIncrementalInsert)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SortedVectorIncrementalInsert)->Arg(0)->Arg(100000)->Unit(benchmark::kMillisecond);
