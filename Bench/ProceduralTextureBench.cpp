// One compute of the procedural-texture kit over a five-node graph (noise, gradient, blend, levels,
// scroll) at 256 x 256 and 1024 x 1024, its output raw (format 0) and in PVRTC (format 7), beside a
// plain loop that writes the same number of RGBA texels.
#include <cstdlib>
#include <cstring>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Platform/ProceduralTextureKit/SubstanceKit.h"
#include "Tools/ProceduralWriter/ProceduralPackageWriter.h"

namespace
{
void BenchTakeOutput(SubstanceEngineHandle* handle, unsigned int outputIndex, void*)
{
    SubstanceOutputDesc desc{};
    SubstanceTexture texture{};
    if (substanceHandleGetOutputDesc(handle, outputIndex, &desc) == 0 &&
        substanceHandleGetOutput(handle, Substance_GetOutput_ByIdentifier, desc.identifier, 1, &texture) == 0)
    {
        benchmark::DoNotOptimize(static_cast<uint8_t*>(texture.buffer)[0]);
        std::free(texture.buffer);
    }
}

void BM_ProceduralCompute(benchmark::State& state)
{
    const int32_t sizeLog2 = int32_t(state.range(0));
    const unsigned int format = unsigned(state.range(1));
    const std::vector<uint8_t> package = ProceduralWriter::WritePackage(ProceduralWriter::MakeFiveNodePackage(sizeLog2));

    SubstanceContext* context = nullptr;
    SubstanceLinkerContext* linkerContext = nullptr;
    SubstanceLinkerHandle* linker = nullptr;
    SubstanceEngineHandle* handle = nullptr;
    substanceContextInit(&context, nullptr, Substance_Context_Version, 0);
    substanceContextSetCallback(context, Substance_Callback_OutputReady, reinterpret_cast<SubstanceCallbackRoutine>(&BenchTakeOutput));
    substanceLinkerContextInit(&linkerContext, Substance_Linker_Context_Version, Substance_Linker_Context_Target);
    substanceLinkerHandleInit(&linker, linkerContext);
    substanceLinkerHandlePushAssemblyMemory(linker, package.data(), package.size());
    SubstanceChannelMap map{};
    for (int k = 0; k < 4; ++k)
        map.channels[k] = {10, k, 0.0f, 1.0f};
    uint32_t output = 0;
    substanceLinkerHandleShuffleOutputs(linker, &output, format, 0, Substance_Shuffle_Channels, &map);
    const void* data = nullptr;
    size_t size = 0;
    if (substanceLinkerHandleLink(linker, &data, &size) != 0 || substanceHandleInit(&handle, context, data, size, nullptr) != 0)
    {
        state.SkipWithError("the package did not link");
        return;
    }

    const size_t texels = size_t(1) << (2 * sizeLog2);
    std::vector<uint8_t> plain(texels * 4);
    PairedTiming timing(true);
    for (auto _ : state)
    {
        timing.Workload([&] {
            substanceHandleRequestOutputs(handle, Substance_Request_Outputs, &output, 1, nullptr);
            substanceHandleCompute(handle, 0);
            substanceHandleClearRequests(handle);
        });
        timing.Baseline([&] {
            for (size_t i = 0; i < texels; ++i)
            {
                plain[i * 4 + 0] = uint8_t(i);
                plain[i * 4 + 1] = uint8_t(i >> 8);
                plain[i * 4 + 2] = uint8_t(i >> 16);
                plain[i * 4 + 3] = 255;
            }
            benchmark::DoNotOptimize(plain.data());
        });
    }
    timing.Report(state);
    substanceHandleRelease(handle);
    substanceLinkerHandleRelease(linker);
    substanceLinkerContextRelease(linkerContext);
    substanceContextRelease(context);
}
BENCHMARK(BM_ProceduralCompute)->ArgsProduct({{8, 10}, {0, 7}})->Unit(benchmark::kMillisecond);
} // namespace

BENCHMARK_MAIN();
