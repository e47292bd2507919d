// The allocation router under a mixed load: sizes 16 to 256 bytes, frees in random order, on 1 and
// on 4 threads; beside the same load through plain malloc and free, timed in turn in one process.
// Three ways in: the engine's allocation entries under the label "Default", and the program's
// global new and delete (label "NewDelete") with the sized delete that delete expressions and the
// standard containers call, and with the unsized one. Each row prints "ratio", the router's time
// over malloc's; the rows are repeated and the median is the figure to read.
#include <cstdint>
#include <cstdlib>
#include <new>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/Memory/Allocation.h"

namespace
{
constexpr int kLiveSlots = 2048;
constexpr int kOperationsPerIteration = 20000;

// The load: each step picks a slot at random, frees what it holds and puts a new block of 16 to 256
// bytes there. The generator is seeded per thread so both runs see the same sequence.
struct MixedLoad
{
    explicit MixedLoad(uint32_t seed) : slots(kLiveSlots, nullptr), sizes(kLiveSlots, 0), seed(seed) {}

    template<class Allocate, class Free>
    void Run(Allocate allocate, Free release)
    {
        uint32_t state = seed;
        for (int i = 0; i < kOperationsPerIteration; ++i)
        {
            state = state * 1664525u + 1013904223u;
            const uint32_t slot = (state >> 8) % kLiveSlots;
            const size_t size = 16 + ((state >> 20) % 241);
            release(slots[slot], sizes[slot]);
            slots[slot] = allocate(size);
            sizes[slot] = size;
            static_cast<char*>(slots[slot])[0] = char(i);
        }
        seed = state;
    }

    template<class Free>
    void Clear(Free release)
    {
        for (int i = 0; i < kLiveSlots; ++i)
        {
            release(slots[size_t(i)], sizes[size_t(i)]);
            slots[size_t(i)] = nullptr;
        }
    }

    std::vector<void*> slots;
    std::vector<size_t> sizes;
    uint32_t seed;
};

template<class Allocate, class Free>
void BesideMalloc(benchmark::State& state, uint32_t seedBase, Allocate allocate, Free release)
{
    const uint32_t seed = seedBase + 977u * static_cast<uint32_t>(state.thread_index());
    MixedLoad router(seed), plain(seed);
    auto plainAllocate = [](size_t size) { return std::malloc(size); };
    auto plainFree = [](void* p, size_t) { std::free(p); };

    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] { router.Run(allocate, release); });
        timing.Baseline([&] { plain.Run(plainAllocate, plainFree); });
    }
    router.Clear(release);
    plain.Clear(plainFree);
    timing.Report(state);
    state.SetItemsProcessed(state.iterations() * kOperationsPerIteration * 2);
}

void MixedSizesThroughRouterBesideMalloc(benchmark::State& state)
{
    BesideMalloc(
        state, 12345u, [](size_t size) { return AllocateWithLabel(size, kMemDefault, 16, "", __LINE__); },
        [](void* p, size_t) { FreeWithLabel(p, kMemDefault); });
}

void GlobalNewAndSizedDeleteBesideMalloc(benchmark::State& state)
{
    BesideMalloc(
        state, 54321u, [](size_t size) { return ::operator new(size); },
        [](void* p, size_t size) {
            if (p != nullptr)
                ::operator delete(p, size);
        });
}

void GlobalNewAndUnsizedDeleteBesideMalloc(benchmark::State& state)
{
    BesideMalloc(
        state, 54321u, [](size_t size) { return ::operator new(size); }, [](void* p, size_t) { ::operator delete(p); });
}

BENCHMARK(MixedSizesThroughRouterBesideMalloc)->Threads(1)->Threads(4)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(GlobalNewAndSizedDeleteBesideMalloc)->Threads(1)->Threads(4)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
BENCHMARK(GlobalNewAndUnsizedDeleteBesideMalloc)->Threads(1)->Threads(4)->UseRealTime()->Unit(benchmark::kMicrosecond)->Repetitions(5)->DisplayAggregatesOnly();
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
