#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraGrabPass.h"
#include "Runtime/Camera/CameraHooks.h"
#include "Runtime/Camera/Lighting/ReflectionProbes.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Camera/Settings/QualitySettings.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Player/LevelLoadModules.h"
#include "Runtime/Player/Screenshot.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Math/Matrix4x4f.h"
#include "Runtime/Mesh/MeshDrawing.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Runtime/Shaders/RuntimeShader.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/ShaderPropertyNames.h"
#include "Tests/Support/LogCapture.h"

// The engine reaches the cameras only through these slots: each must be filled once the classes
// have started, and must reach the registry and the cameras.
TEST_F(CameraTest, TheClassStartUpFillsThePlayerSlots)
{
    const PlayerLoopHooks& loop = GetPlayerLoopHooks();
    EXPECT_EQ(loop.renderOffscreenCameras, &CameraRenderOffscreenStep);
    EXPECT_EQ(loop.renderOnscreenCameras, &CameraRenderOnscreenStep);
    // The end of the frame reaches the render scene: its became-invisible pass and its one-frame renderers.
    EXPECT_NE(loop.renderSceneEndFrameVisibility, nullptr);
    EXPECT_NE(loop.clearIntermediateRenderers, nullptr);
    ASSERT_NE(loop.vSyncCount, nullptr);
    ASSERT_NE(GetLevelLoadModules().applyQualityLevel, nullptr);

    // Frame pacing reads the current level's vsync count.
    auto* quality = static_cast<QualitySettings*>(ProduceObject(ClassIDs::QualitySettings, 0, kMemBaseObject, kCreateObjectDefault));
    quality->ResetToDefaults();
    quality->SetCurrentIndexRaw(0);
    SetGlobalManager(kQualitySettingsSlot, quality);
    EXPECT_EQ(loop.vSyncCount(), 0);
    quality->SetCurrentIndexRaw(3);
    EXPECT_EQ(loop.vSyncCount(), 1);
    GetLevelLoadModules().applyQualityLevel();

    // The frame's render steps walk the registry.
    Camera& camera = MakeCamera();
    Registry().SetCurrentCamera(nullptr);
    loop.renderOffscreenCameras();
    loop.renderOnscreenCameras();
    EXPECT_EQ(Registry().GetCurrentCamera(), &camera);

    // Meshes drawn with a matrix take the current camera's view, and no view without a current camera.
    const MeshDrawingCameraViewFunction view = GetMeshDrawingCameraView();
    ASSERT_NE(view, nullptr);
    QueryTransform(*camera.GetGameObjectPtr())->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    Matrix4x4f worldToCamera;
    EXPECT_TRUE(view(worldToCamera));
    EXPECT_TRUE(MatricesWithinTolerance(worldToCamera, camera.GetWorldToCameraMatrix(), 0.0f));
    Registry().SetCurrentCamera(nullptr);
    EXPECT_FALSE(view(worldToCamera));
    Registry().SetCurrentCamera(&camera);

    // Texture reads of the back buffer start at the registry's render area.
    const BackBufferReadOriginFunction origin = GetBackBufferReadOrigin();
    ASSERT_NE(origin, nullptr);
    const int32_t* area = Registry().GetCurrentCameraPixelRect();
    const int32_t kept[4] = {area[0], area[1], area[2], area[3]};
    Registry().SetCurrentCameraPixelRect(5, 7, 20, 30);
    int x = 0;
    int y = 0;
    EXPECT_TRUE(origin(x, y));
    EXPECT_EQ(x, 5);
    EXPECT_EQ(y, 7);
    Registry().SetCurrentCameraPixelRect(kept[0], kept[1], kept[2], kept[3]);

    // The size the shell gives the screen after rebuilding the main surface is the cameras' window at
    // once, before any walk over the cameras.
    const Rectf window = Registry().GetWindowRect();
    SetCurrentScreenSize(320, 200);
    EXPECT_EQ(Registry().GetWindowRect(), Rectf(0.0f, 0.0f, 320.0f, 200.0f));
    ResetShellScreenState();
    Registry().SetWindowRect(window);
}

TEST_F(CameraTest, ScreenshotsReachTheCamerasThroughTheRegistry)
{
    const ScreenshotCameraHooks& hooks = GetScreenshotCameraHooks();
    ASSERT_NE(hooks.getWindowRect, nullptr);
    ASSERT_NE(hooks.getCameras, nullptr);
    ASSERT_NE(hooks.getViewportRect, nullptr);
    ASSERT_NE(hooks.setViewportRect, nullptr);
    ASSERT_NE(hooks.resetProjection, nullptr);
    ASSERT_NE(hooks.getPixelRect, nullptr);
    ASSERT_NE(hooks.getProjection, nullptr);
    ASSERT_NE(hooks.setProjection, nullptr);

    Camera& onscreen = MakeCamera(0.0f, "Onscreen");
    Camera& second = MakeCamera(2.0f, "Second");
    Rectf window;
    ASSERT_TRUE(hooks.getWindowRect(&window));
    EXPECT_EQ(window, Rectf(0.0f, 0.0f, 800.0f, 600.0f));
    std::vector<int32_t> cameras;
    hooks.getCameras(&cameras);
    EXPECT_EQ(cameras, (std::vector<int32_t>{onscreen.GetInstanceID(), second.GetInstanceID()}));

    hooks.setViewportRect(second.GetInstanceID(), Rectf(0.0f, 0.0f, 0.5f, 0.5f));
    Rectf viewport, pixels;
    ASSERT_TRUE(hooks.getViewportRect(second.GetInstanceID(), &viewport));
    EXPECT_EQ(viewport, Rectf(0.0f, 0.0f, 0.5f, 0.5f));
    ASSERT_TRUE(hooks.getPixelRect(second.GetInstanceID(), &pixels));
    EXPECT_EQ(pixels, Rectf(0.0f, 0.0f, 400.0f, 300.0f));

    Matrix4x4f projection;
    bool orthographic = true;
    ASSERT_TRUE(hooks.getProjection(second.GetInstanceID(), &projection, &orthographic));
    EXPECT_FALSE(orthographic);
    projection.Get(0, 2) += 0.01f;
    hooks.setProjection(second.GetInstanceID(), projection);
    EXPECT_FALSE(second.IsProjectionAutomatic());
    hooks.resetProjection(second.GetInstanceID());
    EXPECT_TRUE(second.IsProjectionAutomatic());

    // A camera gone between the calls answers false.
    EXPECT_FALSE(hooks.getPixelRect(-7777, &pixels));
    EXPECT_FALSE(hooks.getProjection(-7777, &projection, &orthographic));
}

TEST_F(CameraTest, ScriptBehavioursWithOnRenderObjectJoinTheRegistrysList)
{
    EXPECT_EQ(ScriptBehaviour::GetRenderObjectList(), &Registry().GetRenderObjectList());
    // With nobody listed the callbacks walk nothing and leave the list empty.
    Registry().RenderScriptCallbacks();
    EXPECT_EQ(Registry().GetRenderObjectList().next, &Registry().GetRenderObjectList());
}

// The render settings' class start-up makes the light registry and the reflection-probe manager (the
// fixture checks the registry); the built-in textures the lights use come with the graphics device:
// right after the classes when it exists, else when graphics start.
TEST_F(CameraTest, TheRenderSettingsClassMakesTheLightingGlobals)
{
    EXPECT_NE(GetReflectionProbes(), nullptr);
    EXPECT_TRUE(GetEngineHookTable()->gfxInitialized.Contains(&InitializeBuiltinTextures));
    ForgetBuiltinTextures();
    SetGfxDevice(nullptr);
    CallClassPostInitializers();
    EXPECT_EQ(GetBuiltinAttenuationTexture(), nullptr) << "no device, no textures";
    SetGfxDevice(device.get());
    CallClassPostInitializers();
    EXPECT_NE(GetBuiltinAttenuationTexture(), nullptr);
    EXPECT_NE(GetBuiltinHaloTexture(), nullptr);
}

// A temporary texture asked for with a side below 1 takes its size from the current camera, which the
// pool reaches through the slot the class start-up fills.
TEST_F(CameraTest, TemporaryTexturesWithASideBelowOneAreSizedFromTheCurrentCamera)
{
    ASSERT_NE(GetTemporaryTextureCameraSize(), nullptr);
    const bool ownPool = GetTemporaryRenderTexturePool() == nullptr;
    if (ownPool)
        CreateTemporaryRenderTexturePool();
    TemporaryRenderTexturePool& pool = *GetTemporaryRenderTexturePool();
    const auto sizeOf = [&pool](int width, int height, int flags = 0) {
        RenderTexture* texture = pool.GetTemporary(width, height, 0, 0, flags, 0, 1);
        if (texture == nullptr)
            return std::string("none");
        pool.ReleaseTemporary(texture);
        return std::to_string(texture->GetWidth()) + "x" + std::to_string(texture->GetHeight());
    };

    Registry().SetCurrentCamera(nullptr);
    EXPECT_EQ(sizeOf(-2, -2), "none") << "no current camera";
    Camera& camera = MakeCamera();
    Registry().SetCurrentCamera(&camera);
    const struct
    {
        int width, height;
        const char* size;
    } cases[] = {
        {-2, -2, "400x300"}, {256, 0, "800x600"}, {-3, 1, "266x600"}, {0, -4, "800x150"},
        {-1, -1, "800x600"}, {-801, -1, "1x600"},  {INT32_MIN, -1, "1x600"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(sizeOf(c.width, c.height), c.size) << c.width << " x " << c.height;
    EXPECT_EQ(sizeOf(-2, -2, kTempRTCubemap), "none");

    // The camera's own rectangle, not the window's, rounded to pixels.
    camera.SetNormalizedViewportRect(Rectf(0.25f, 0.0f, 0.5f, 0.5f));
    EXPECT_EQ(sizeOf(-2, -2), "200x150");
    EXPECT_EQ(sizeOf(0, 0), "400x300");

    if (ownPool)
        DestroyTemporaryRenderTexturePool();
}

namespace
{
// Another area's grab rendering, which the camera hooks must leave in place.
class CameraWiringForeignGrabs final : public GrabPassBackend
{
public:
    bool GetGrabTarget(Target&) override { return false; }
    ShaderTexture* GetTemporary(int, int, int) override { return nullptr; }
    void ReleaseTemporary(ShaderTexture*) override {}
    void CopyScreen(ShaderTexture*) override {}
    void SetFilterMode(ShaderTexture*, int) override {}
};

RenderTexture* CameraWiringGlobalRenderTexture(const char* name)
{
    const ShaderLang::PropertySheet::TextureEntry* entry = GetGlobalShaderState().globalSheet.FindTextureEntry(PropertyIDForName(name));
    return entry != nullptr && entry->property != nullptr ? dynamic_cast<RenderTexture*>(entry->property->texture) : nullptr;
}
} // namespace

// Grab passes render through the camera area, which the class start-up installs: the grab is as large
// as the active render texture or else the current camera's pixel rectangle, its textures come from
// the temporary pool and go back to it, also when the hooks come out while a grab is held.
TEST_F(CameraRenderTextureTest, GrabPassesAreSizedByTheCameraAndBorrowThePoolsTextures)
{
    ASSERT_EQ(GetGrabPassBackend(), &GetCameraGrabPassBackend());
    GrabPassBackend& backend = GetCameraGrabPassBackend();
    GrabPassBackend::Target target;
    Registry().SetCurrentCamera(nullptr);
    EXPECT_FALSE(backend.GetGrabTarget(target)) << "no current camera, no grab";

    Camera& camera = MakeCamera();
    Registry().SetCurrentCamera(&camera);
    RenderTexture& active = MakeRenderTexture(40, 20);
    const struct
    {
        Rectf viewport;
        RenderTexture* active;
        int width, height;
    } cases[] = {
        {Rectf(0.0f, 0.0f, 1.0f, 1.0f), nullptr, 800, 600},
        {Rectf(0.25f, 0.5f, 1.0f / 3.0f, 0.5f), nullptr, 267, 300}, // 266.67 wide: rounded, not cut
        {Rectf(0.5f, 0.5f, 1.0f, 1.0f), nullptr, 400, 300},         // clipped to the window
        {Rectf(0.25f, 0.5f, 0.5f, 0.5f), &active, 40, 20},          // the active texture's whole size
    };
    for (const auto& c : cases)
    {
        camera.SetNormalizedViewportRect(c.viewport);
        ASSERT_TRUE(RenderTexture::SetActive(c.active));
        ASSERT_TRUE(backend.GetGrabTarget(target));
        EXPECT_EQ(target.width, c.width) << c.viewport.width << " x " << c.viewport.height;
        EXPECT_EQ(target.height, c.height) << c.viewport.width << " x " << c.viewport.height;
    }
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    camera.SetNormalizedViewportRect(Rectf(0.0f, 0.0f, 1.0f, 1.0f));

    InitializeShaderLangGlobals();
    GetGraphicsCaps().imageEffectCount = 1;
    auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    ASSERT_TRUE(shader->SetScript("Shader \"Test/CameraGrab\" { SubShader { GrabPass { } GrabPass { \"_Behind\" } } }", false));
    ASSERT_NE(shader->GetRuntimeShader(), nullptr);
    const std::vector<ShaderLang::Pass*>& passes = shader->GetRuntimeShader()->subShaders[0]->passes;
    ASSERT_EQ(passes.size(), 2u);
    for (ShaderLang::Pass* pass : passes)
        pass->ApplyPass(0, nullptr, nullptr, nullptr);
    EXPECT_EQ(Pool().GetInUseCount(), 2u);
    RenderTexture* grabbed = CameraWiringGlobalRenderTexture("_GrabTexture");
    ASSERT_NE(grabbed, nullptr);
    EXPECT_EQ(std::string(grabbed->GetName()), "GrabPass Temp");
    EXPECT_EQ(grabbed->GetWidth(), 800);
    EXPECT_EQ(grabbed->GetSettings().m_FilterMode, 1);
    EXPECT_NE(CameraWiringGlobalRenderTexture("_Behind"), nullptr);
    ReleaseGrabTextures();
    EXPECT_EQ(Pool().GetInUseCount(), 0u);

    // A grab texture destroyed before the release is left alone, with nothing reported.
    {
        LogCapture log;
        passes[1]->ApplyPass(0, nullptr, nullptr, nullptr);
        DestroyObjectChecked(CameraWiringGlobalRenderTexture("_Behind"), false);
        ReleaseGrabTextures();
        EXPECT_TRUE(log.messages.empty()) << log.printed;
    }

    passes[0]->ApplyPass(0, nullptr, nullptr, nullptr);
    const size_t held = Pool().GetInUseCount();
    RemoveCameraHooks();
    EXPECT_EQ(GetGrabPassBackend(), nullptr);
    EXPECT_EQ(Pool().GetInUseCount(), held - 1) << "the held grab went back to the pool";
    CameraWiringForeignGrabs foreign;
    SetGrabPassBackend(&foreign);
    RemoveCameraHooks();
    EXPECT_EQ(GetGrabPassBackend(), &foreign);
    InstallCameraHooks();
    EXPECT_EQ(GetGrabPassBackend(), &GetCameraGrabPassBackend());
}

namespace
{
// The rectangles of the screen copies into textures.
class CameraWiringCopyRecorder : public NullGfxDevice
{
public:
    void CopyFramebufferToTexture(RenderSurfaceBase* destination, int sourceKind, int x, int y, int width, int height) override
    {
        NullGfxDevice::CopyFramebufferToTexture(destination, sourceKind, x, y, width, height);
        copies.push_back(std::to_string(x) + "," + std::to_string(y) + " " + std::to_string(width) + "x" + std::to_string(height));
    }
    std::vector<std::string> copies;
};
} // namespace

// A grab copies where the camera draws in the current target, snapped to pixels and clipped to the
// grab texture: its viewport on the back buffer or its target texture, the whole of an intermediate
// texture it draws into for its filters. The copy is marked as an upright image even when the pooled
// texture was last marked flipped.
TEST_F(CameraRenderTextureTest, GrabsCopyWhereTheCameraDrawsAsAnUprightImage)
{
    auto* recorder = new CameraWiringCopyRecorder();
    device.reset(recorder);
    SetGfxDevice(recorder);
    InitializeShaderLangGlobals();
    GetGraphicsCaps().imageEffectCount = 1;
    auto* shader = static_cast<Shader*>(ProduceObject(ClassIDs::Shader, 0, kMemShader, kCreateObjectDefault));
    ASSERT_TRUE(shader->SetScript("Shader \"Test/CameraGrabCopy\" { SubShader { GrabPass { } } }", false));
    ShaderLang::Pass& grab = *shader->GetRuntimeShader()->subShaders[0]->passes[0];

    Camera& camera = MakeCamera();
    RenderTexture& own = MakeRenderTexture(64, 32);
    RenderTexture& intermediate = MakeRenderTexture(48, 24);
    const struct
    {
        Rectf viewport;
        RenderTexture* target;  // the camera's own target texture
        RenderTexture* current; // what it draws into now, made active
        const char* copy;
    } cases[] = {
        {Rectf(0.25f, 0.5f, 0.5f, 0.5f), nullptr, nullptr, "200,300 400x300"},
        {Rectf(0.1f, 0.1f, 0.3004f, 0.2f), nullptr, nullptr, "80,60 240x120"},
        {Rectf(0.5f, 0.0f, 0.5f, 1.0f), &own, &own, "32,0 32x32"},
        {Rectf(0.5f, 0.0f, 0.5f, 1.0f), nullptr, &intermediate, "0,0 48x24"},
    };
    for (const auto& c : cases)
    {
        camera.SetNormalizedViewportRect(c.viewport);
        camera.SetTargetTexture(c.target);
        camera.SetCurrentTargetTexture(c.current);
        // A camera changing its target leaves the registry's lists, and with them the current slot.
        Registry().SetCurrentCamera(&camera);
        ASSERT_TRUE(RenderTexture::SetActive(c.current));
        recorder->copies.clear();
        grab.ApplyPass(0, nullptr, nullptr, nullptr);
        EXPECT_EQ(recorder->copies, std::vector<std::string>{c.copy}) << c.copy;
        ReleaseGrabTextures();
    }
    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    camera.SetTargetTexture(nullptr);
    camera.SetCurrentTargetTexture(nullptr);
    Registry().SetCurrentCamera(&camera);

    grab.ApplyPass(0, nullptr, nullptr, nullptr);
    RenderTexture* first = CameraWiringGlobalRenderTexture("_GrabTexture");
    ASSERT_NE(first, nullptr);
    first->CorrectVerticalTexelSize(true);
    ReleaseGrabTextures();
    grab.ApplyPass(0, nullptr, nullptr, nullptr);
    ASSERT_EQ(CameraWiringGlobalRenderTexture("_GrabTexture"), first) << "the pool hands the same texture out again";
    EXPECT_GT(first->GetTexelSizeY(), 0.0f);
    ReleaseGrabTextures();
}
