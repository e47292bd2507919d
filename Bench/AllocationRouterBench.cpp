// The allocation router under a mixed load: sizes 16 to 256 bytes, frees in random order, on 1 and
// on 4 threads; beside the same load through plain malloc and free.
#include <cstdint>
#include <cstdlib>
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
    explicit MixedLoad(uint32_t seed) : slots(kLiveSlots, nullptr), seed(seed) {}

    template<class Allocate, class Free>
    void Run(Allocate allocate, Free release)
    {
        uint32_t state = seed;
        for (int i = 0; i < kOperationsPerIteration; ++i)
        {
            state = state * 1664525u + 1013904223u;
            const uint32_t slot = (state >> 8) % kLiveSlots;
            const size_t size = 16 + ((state >> 20) % 241);
            release(slots[slot]);
            slots[slot] = allocate(size);
            static_cast<char*>(slots[slot])[0] = char(i);
        }
        seed = state;
    }

    template<class Free>
    void Clear(Free release)
    {
        for (void*& p : slots)
        {
            release(p);
            p = nullptr;
        }
    }

    std::vector<void*> slots;
    uint32_t seed;
};

void MixedSizesThroughRouterBesideMalloc(benchmark::State& state)
{
    const uint32_t seed = 12345u + 977u * static_cast<uint32_t>(state.thread_index());
    MixedLoad router(seed), plain(seed);
    auto routerAllocate = [](size_t size) { return AllocateWithLabel(size, kMemDefault, 16, "", __LINE__); };
    auto routerFree = [](void* p) { FreeWithLabel(p, kMemDefault); };
    auto plainAllocate = [](size_t size) { return std::malloc(size); };
    auto plainFree = [](void* p) { std::free(p); };

    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] { router.Run(routerAllocate, routerFree); });
        timing.Baseline([&] { plain.Run(plainAllocate, plainFree); });
    }
    router.Clear(routerFree);
    plain.Clear(plainFree);
    timing.Report(state);
    state.SetItemsProcessed(state.iterations() * kOperationsPerIteration * 2);
}
BENCHMARK(MixedSizesThroughRouterBesideMalloc)->Threads(1)->Threads(4)->UseRealTime()->Unit(benchmark::kMicrosecond);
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
