// Texture uploads on the null device: a 1024 x 1024 RGBA32 texture the device takes as it is (the
// pixel block is shared with the device, no copy), and a 1000 x 600 texture with mips on a device that
// needs power-of-two sides (a bilinearly scaled and a padded copy of every level). Each is timed beside
// a memcpy of the texture's bytes.
#include <cstring>
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Tests/Support/ObjectModelFixture.h"

void RegisterNativeClass_Texture();
void RegisterNativeClass_Texture2D();

namespace
{
Texture2D* MakeBenchTexture(int width, int height, bool mips)
{
    Texture2D* texture = NewTexture2DObject(kPostLoadCreated, kMemTexture);
    texture->ResetSizeAndFormat(width, height, kTexFormatRGBA32, mips ? kTexture2DHasMips : 0u, 1);
    SharedTextureData* data = texture->GetTextureData();
    for (size_t i = 0; i < data->GetDataSize(); ++i)
        data->GetPixels()[i] = uint8_t(i * 13);
    return texture;
}

void RunUploadBesideMemcpy(benchmark::State& state, int npotSupport, int width, int height, bool mips)
{
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.npotSupport = npotSupport;
    caps.maxTextureSize = 16384;
    NullGfxDevice device;
    SetGfxDevice(&device);
    Texture2D* texture = MakeBenchTexture(width, height, mips);
    const SharedTextureData* data = texture->GetTextureData();
    std::vector<uint8_t> copy(data->GetDataSize());

    PairedTiming timing;
    for (auto _ : state)
    {
        timing.Workload([&] { texture->SendPixelsToDevice(false); });
        timing.Baseline([&] {
            std::memcpy(copy.data(), data->GetPixels(), copy.size());
            benchmark::DoNotOptimize(copy.data());
            benchmark::ClobberMemory();
        });
        device.ClearCallLog();
    }
    timing.Report(state);
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(copy.size()));
    DestroyAllLiveObjects();
    SetGfxDevice(nullptr);
    caps.Reset();
}

void SharedBlock1024RGBA32BesideMemcpy(benchmark::State& state) { RunUploadBesideMemcpy(state, 2, 1024, 1024, false); }
BENCHMARK(SharedBlock1024RGBA32BesideMemcpy)->Unit(benchmark::kMicrosecond);

void ScaledAndPadded1000x600MipsBesideMemcpy(benchmark::State& state) { RunUploadBesideMemcpy(state, 1, 1000, 600, true); }
BENCHMARK(ScaledAndPadded1000x600MipsBesideMemcpy)->Unit(benchmark::kMillisecond);
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_Texture,
                            &RegisterNativeClass_Texture2D});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
