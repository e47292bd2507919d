// Sprite drawing on the null device: 1000 sprite renderers of 4 vertices sharing a material, drawn
// as batches (RenderBatch) beside the same sprites drawn one by one (Render).
#include <memory>
#include <vector>

#include <benchmark/benchmark.h>

#include "Bench/PairedTiming.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/Core/EngineCore.h"
#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Mesh/DynamicVBO.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Tests/Support/ObjectModelFixture.h"

// Draws the same list of sprites in two ways within each iteration: one RenderBatch call for the
// whole list, and a loop that sets a world matrix and calls Render for each sprite. Setup order
// matters: the capabilities and the device are in place before the texture, sprite and renderers
// are created. Both paths share the draw list and the channel bindings, so they differ only in how
// the draws are submitted. The device and the capabilities are global state, which is put back at
// the end.
void RegisterNativeClass_Texture();
void RegisterNativeClass_Texture2D();
void RegisterNativeClass_Sprite();
void RegisterNativeClass_Renderer();
void RegisterNativeClass_SpriteRenderer();

namespace
{
constexpr int kSpriteBenchCount = 1000;

void SpriteBatchBesideSingleDraws(benchmark::State& state)
{
    // This is a reference to the shared capabilities, so the changes below reach the whole process
    // until Reset is called.
    GraphicsCaps& caps = GetGraphicsCaps();
    caps.npotSupport = 2;
    caps.maxTextureSize = 16384;
    for (bool& supported : caps.supportsTextureFormat)
        supported = true;
    InstallDynamicVBOHooks();
    // The device lives on the stack while a global pointer refers to it, so that pointer has to be
    // cleared before returning.
    NullGfxDevice device;
    SetGfxDevice(&device);

    auto* texture = static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemBaseObject, kCreateObjectDefault));
    texture->ResetSizeAndFormat(64, 64, kTexFormatRGBA32, 0, 1);
    // The rectangle covers the full 64 by 64 texture set up just above, and the pivot of 0.5 is
    // its centre.
    Sprite* sprite = CreateSpriteFromScript(texture, Rectf(0, 0, 64, 64), Vector2f(0.5f, 0.5f), 100.0f, 1, 0, Vector4f(0, 0, 0, 0));
    std::vector<BatchedDraw> draws;
    for (int i = 0; i < kSpriteBenchCount; ++i)
    {
        auto* renderer = static_cast<SpriteRenderer*>(ProduceObject(ClassIDs::SpriteRenderer, 0, kMemBaseObject, kCreateObjectDefault));
        renderer->SetSprite(sprite->GetInstanceID());
        Matrix4x4f matrix = Matrix4x4f::identity;
        // Elements 12 and 13 hold the x and y translation, laying the sprites out in rows of 40.
        // Sprite 85 lands at (5, 2), and 1000 sprites fill 25 rows.
        matrix.m_Data[12] = static_cast<float>(i % 40);
        matrix.m_Data[13] = static_cast<float>(i / 40);
        draws.push_back({matrix, renderer, 0, 0});
    }
    ChannelAssigns channels;
    channels.Bind(kShaderChannelVertex, 0);
    channels.Bind(kShaderChannelColor, 1);
    channels.Bind(kShaderChannelTexCoord0, 2);

    PairedTiming timing;
    for (auto _ : state)
    {
        // The first renderer draws the whole list. Each sprite's matrix travels in its
        // BatchedDraw, so no SetWorldMatrix call is made here, unlike in the baseline.
        timing.Workload([&] { draws[0].renderer->RenderBatch({draws.data(), draws.size(), true}, channels); });
        timing.Baseline([&] {
            for (const BatchedDraw& draw : draws)
            {
                device.SetWorldMatrix(draw.worldMatrix);
                draw.renderer->Render(0, channels);
            }
        });
        // The log is emptied outside the timed parts, so it does not grow from one iteration to
        // the next.
        device.ClearCallLog();
    }
    timing.Report(state);
    // Each path draws all 1000 sprites once per iteration, so this counts sprites per path rather
    // than the sum of both.
    state.SetItemsProcessed(int64_t(state.iterations()) * kSpriteBenchCount);
    // The renderers and the texture are destroyed while the device is still installed; only then
    // is the global pointer cleared and the capabilities reset.
    DestroyAllLiveObjects();
    SetGfxDevice(nullptr);
    caps.Reset();
}
BENCHMARK(SpriteBatchBesideSingleDraws)->Unit(benchmark::kMicrosecond);
} // namespace

int main(int argc, char** argv)
{
    StartEngineCore(argc, argv);
    // The list covers the classes the benchmark produces by ID as well as others such as Renderer
    // and Texture, and must be registered before any benchmark runs.
    EnsureObjectModelReady({&RegisterNativeClass_EditorExtension, &RegisterNativeClass_NamedObject, &RegisterNativeClass_GameObject,
                            &RegisterNativeClass_Component, &RegisterNativeClass_Transform, &RegisterNativeClass_Texture,
                            &RegisterNativeClass_Texture2D, &RegisterNativeClass_Sprite, &RegisterNativeClass_Renderer,
                            &RegisterNativeClass_SpriteRenderer});
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    StopEngineCore();
    return 0;
}
