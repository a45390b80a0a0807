// Many short lists (parents, children) built up item by item across all
// lists, as objects are made, and then freed: in the list arena and in one
// std::vector per list.
#include <benchmark/benchmark.h>

#include <vector>

#include "core/memory/list_arena.h"
#include "core/memory/memory_reserve.h"

namespace {

using trellion::ListItem;
using trellion::ListRef;

void listArenaAppendAndFree(benchmark::State& state) {
    trellion::initMemoryReserve();  // the heap set up as the program sets it
    const int listCount = static_cast<int>(state.range(0));
    const int itemsPerList = static_cast<int>(state.range(1));
    std::vector<ListRef> lists(listCount);
    for (auto _ : state) {
        trellion::swapListArena(trellion::newListArena());
        for (int item = 0; item < itemsPerList; ++item) {
            for (ListRef& list : lists) {
                trellion::listAppend(&list, static_cast<ListItem>(item));
            }
        }
        for (ListRef& list : lists) {
            trellion::freeList(&list);
        }
        trellion::freeListArena();
    }
    state.SetItemsProcessed(state.iterations() * listCount * itemsPerList);
}

void vectorAppendAndFree(benchmark::State& state) {
    trellion::initMemoryReserve();
    const int listCount = static_cast<int>(state.range(0));
    const int itemsPerList = static_cast<int>(state.range(1));
    for (auto _ : state) {
        std::vector<std::vector<ListItem>> lists(listCount);
        for (int item = 0; item < itemsPerList; ++item) {
            for (std::vector<ListItem>& list : lists) {
                list.push_back(static_cast<ListItem>(item));
            }
        }
        for (std::vector<ListItem>& list : lists) {
            std::vector<ListItem>().swap(list);
        }
        benchmark::DoNotOptimize(lists.data());
    }
    state.SetItemsProcessed(state.iterations() * listCount * itemsPerList);
}

void shortListSizes(benchmark::internal::Benchmark* bench) {
    for (int items : {3, 8, 40}) {
        bench->Args({1000, items});
    }
}

BENCHMARK(listArenaAppendAndFree)->Apply(shortListSizes);
BENCHMARK(vectorAppendAndFree)->Apply(shortListSizes);

}  // namespace
