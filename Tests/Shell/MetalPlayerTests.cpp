// The player on Metal: a recorder system device and build settings that list Metal first, so the
// shell chooses Metal, makes Metal display records and drives the frames through them.
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "Classes/Quarn/DisplayManager.h"
#include "Classes/QuarnWWWConnection.h"
#include "Classes/UI/ShellView.h"
#include "Platform/Metal/MetalRecorder.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/Metal/GfxDeviceMetal.h"
#include "Runtime/Player/BuildSettings.h"
#include "PlayerScenario.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
void MetalPlayerAssertion(const char* description) { std::fprintf(stderr, "assertion: %s\n", description); }

// Steps until the controller repainted count more times (the display link may skip refreshes).
void MetalPlayerRepaint(playerscenario::PlayerRun& run, int count)
{
    const int target = run.controller.GetRepaintCount() + count;
    for (int i = 0; i < 20 * count && run.controller.GetRepaintCount() < target; ++i)
        run.application.Step();
}

std::string MetalPlayerBundle()
{
    return playerscenario::WriteBundle(
        [](DataFolderWriter& data) {
            data.GetBuildSettings().m_GraphicsAPIs = {BuildSettings::kGraphicsAPIMetal, BuildSettings::kGraphicsAPIOpenGLES3};
        },
        false);
}

void MetalPlayerStart()
{
    playerscenario::PrepareChild();
    RegisterGfxDeviceMetal();
    SetMetalSystemDefaultDevice(std::make_shared<MetalDevice>("Scenario GPU"));
    SetQuarnAssertionHandler(&MetalPlayerAssertion);
}

[[noreturn]] void MetalPlayerMainDisplayChild()
{
    MetalPlayerStart();
    playerscenario::PlayerRun run(MetalPlayerBundle());
    MetalPlayerRepaint(run, 2);
    DisplayConnection* main = DisplayManager::Instance().mainDisplay();
    QuarnDisplaySurfaceBase* surface = main != nullptr ? main->surface() : nullptr;
    QuarnDisplaySurfaceMTL* metal = surface != nullptr && surface->api == 4 ? main->surfaceMTL() : nullptr;
    std::fprintf(stderr, "api=%d device=%d record=%d layer=%d queue=%d quadclear=%d\n", QuarnSelectedRenderingAPI(),
                 dynamic_cast<GfxDeviceMetal*>(GetGfxDevicePtr()) != nullptr, surface != nullptr ? surface->api : 0,
                 metal != nullptr && main->view() != nullptr && metal->layer == main->view()->metalLayer(),
                 metal != nullptr && metal->commandQueue != nullptr && metal->commandQueue == GetMainDisplayCommandQueue(),
                 GetMetalQuadClear() != nullptr);

    ClearMetalCallLog();
    const int before = run.controller.GetRepaintCount();
    MetalPlayerRepaint(run, 3);
    const int repaints = run.controller.GetRepaintCount() - before;
    size_t presentsOfDrawables = 0;
    for (const MetalCall* call : FindMetalCalls("presentDrawable:"))
        presentsOfDrawables += call->object != nullptr ? 1 : 0;
    std::fprintf(stderr, "repaints=%d next=%zu present=%zu commit=%zu\n", repaints, FindMetalCalls("nextDrawable").size(),
                 presentsOfDrawables, FindMetalCalls("commit").size());
    // Each committed buffer came from the main display's queue.
    size_t fromQueue = 0;
    if (metal != nullptr)
        for (const auto& buffer : metal->commandQueue->buffers())
            fromQueue += buffer->isCommitted() ? 1 : 0;
    std::fprintf(stderr, "committed-from-queue=%d\n", fromQueue >= size_t(repaints));

    // The record is a Metal one: asking for it as an OpenGL ES one is a programming error.
    const QuarnDisplaySurfaceGLES* gles = main->surfaceGLES();
    std::fprintf(stderr, "gles=%d\n", gles != nullptr);

    // A paused player's repaints draw no frame: no display takes a drawable, nothing is committed.
    run.controller.SetPaused(true);
    ClearMetalCallLog();
    run.controller.Repaint();
    run.controller.Repaint();
    std::fprintf(stderr, "paused: next=%zu commit=%zu\n", FindMetalCalls("nextDrawable").size(), FindMetalCalls("commit").size());
    run.controller.SetPaused(false);
    run.application.RequestQuit();
    run.application.Step();
    playerscenario::End("done");
}

[[noreturn]] void MetalPlayerExternalDisplayChild()
{
    MetalPlayerStart();
    playerscenario::PlayerRun run(MetalPlayerBundle());
    MetalPlayerRepaint(run, 1);
    ShellScreenInfo tv;
    tv.id = 7;
    tv.width = 640;
    tv.height = 480;
    tv.scale = 1.0f;
    run.backend.ConnectScreen(tv);
    MetalPlayerRepaint(run, 1);

    SetDisplayRenderingResolution(7, 320, 240);
    DisplayConnection* external = DisplayManager::Instance().display(7);
    QuarnDisplaySurfaceMTL* record = external != nullptr ? external->surfaceMTL() : nullptr;
    if (record == nullptr)
        playerscenario::End("no Metal record on the external display");
    std::fprintf(stderr, "before: %ux%u target=%d\n", record->targetWidth, record->targetHeight, record->targetColorRT != nullptr);
    MetalPlayerRepaint(run, 1);
    const MetalTexture* target = record->targetColorRT.get();
    std::fprintf(stderr, "after: %ux%u target=%llux%llu label=%s\n", record->targetWidth, record->targetHeight,
                 target != nullptr ? static_cast<unsigned long long>(target->width()) : 0ull,
                 target != nullptr ? static_cast<unsigned long long>(target->height()) : 0ull,
                 target != nullptr ? target->label().c_str() : "");

    std::vector<std::weak_ptr<MetalTexture>> textures = {record->targetColorRT, record->targetAAColorRT, record->depthTexture,
                                                         record->stencilTexture, record->systemColorTexture};
    std::weak_ptr<MetalLayer> layer = record->layer;
    run.backend.DisconnectScreen(7);
    MetalPlayerRepaint(run, 1);
    int alive = 0;
    for (const std::weak_ptr<MetalTexture>& texture : textures)
        alive += texture.expired() ? 0 : 1;
    std::fprintf(stderr, "available=%d alive=%d\n", IsDisplayAvailable(7), alive);
    run.application.RequestQuit();
    run.application.Step();
    playerscenario::End("done");
}
} // namespace

TEST(MetalPlayerDeathTest, TheMainDisplayTakesPresentsAndCommitsOneDrawablePerRepaint)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(MetalPlayerMainDisplayChild(), ::testing::ExitedWithCode(0),
                "api=4 device=1 record=4 layer=1 queue=1 quadclear=1\n.*repaints=3 next=3 present=3 commit=3\n"
                "committed-from-queue=1\n.*assertion: _surface->api != apiMetal\ngles=0\npaused: next=0 commit=0\n.*scenario: done\n");
}

TEST(MetalPlayerDeathTest, AnExternalDisplayTakesItsResolutionAfterItsPresentAndReleasesItsTexturesOnDisconnect)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(MetalPlayerExternalDisplayChild(), ::testing::ExitedWithCode(0),
                "before: 640x480 target=0\nafter: 320x240 target=320x240 label=targetColorRT\navailable=0 alive=0\n.*scenario: done\n");
}
