// Persistent-index upkeep: 1k single-row insertions at random places into a 10k-row list
// model holding a persistent index on every row, against the same insertions with no
// persistent index, and against the least bookkeeping possible: a plain array of 10k row
// numbers shifted by a loop on each insertion.

#include "corelib/itemmodels/zabstractitemmodel.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

const int Rows = 10000;
const int Insertions = 1000;

class IntList : public ZAbstractListModel
{
public:
    explicit IntList(int rows) : values(size_t(rows), 0) {}
    int rowCount(const ZModelIndex &parent = ZModelIndex()) const override
    {
        return parent.isValid() ? 0 : int(values.size());
    }
    ZVariant data(const ZModelIndex &index, int) const override
    {
        return index.isValid() ? ZVariant(values[size_t(index.row())]) : ZVariant();
    }
    bool insertRows(int row, int count, const ZModelIndex &parent = ZModelIndex()) override
    {
        beginInsertRows(parent, row, row + count - 1);
        values.insert(values.begin() + row, size_t(count), 0);
        endInsertRows();
        return true;
    }
    std::vector<int> values;
};

std::vector<int> insertionRows()
{
    std::mt19937 rng(42);
    std::vector<int> rows;
    for (int i = 0; i < Insertions; ++i)
        rows.push_back(int(std::uniform_int_distribution<int>(0, Rows + i)(rng)));
    return rows;
}

void insertions(benchmark::State &state, bool persistent)
{
    const std::vector<int> at = insertionRows();
    for (auto _ : state) {
        state.PauseTiming();
        IntList model(Rows);
        std::vector<ZPersistentModelIndex> handles;
        if (persistent) {
            handles.reserve(Rows);
            for (int r = 0; r < Rows; ++r)
                handles.emplace_back(model.index(r));
        }
        state.ResumeTiming();
        for (int row : at)
            model.insertRows(row, 1);
        benchmark::DoNotOptimize(handles.empty() ? 0 : handles.back().row());
        state.PauseTiming();
        handles.clear();
        state.ResumeTiming();
    }
}

void BM_InsertWithPersistentIndexes(benchmark::State &state) { insertions(state, true); }
void BM_InsertWithoutPersistentIndexes(benchmark::State &state) { insertions(state, false); }

void BM_PlainRowShifting(benchmark::State &state)
{
    const std::vector<int> at = insertionRows();
    for (auto _ : state) {
        std::vector<int> rows(Rows);
        for (int r = 0; r < Rows; ++r)
            rows[size_t(r)] = r;
        for (int row : at) {
            for (int &r : rows) {
                if (r >= row)
                    ++r;
            }
        }
        benchmark::DoNotOptimize(rows.data());
    }
}

} // namespace

BENCHMARK(BM_InsertWithPersistentIndexes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InsertWithoutPersistentIndexes)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PlainRowShifting)->Unit(benchmark::kMillisecond);
