// A camera's render on the null device: what reaches the device in which order, re-entry from the
// camera's own callbacks, the built-in camera values and the state an explicit render puts back.
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "CameraTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/CameraHooks.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/CullResults.h"
#include "Runtime/Camera/RenderScene.h"
#include "Runtime/Camera/Settings/RenderSettings.h"
#include "Runtime/GfxDevice/BuiltinShaderParams.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GfxDeviceTypes.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Shaders/GlobalShaderState.h"
#include "Runtime/Shaders/Material.h"
#include "Runtime/Shaders/Shader.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Support/LogCapture.h"

using Quarn::Material;

namespace
{
constexpr const char* kCameraRenderReentryWarning =
    "Attempting to render from a camera that is currently rendering. Create a copy of the camera (Camera.CopyFrom) if you wish to do "
    "this.";

// The null device, noting clears and the sky's draws (the cube's 24-byte and the sphere's 28-byte
// vertices) into the same list the test renderers write to.
class CameraRenderRecorder : public NullGfxDevice
{
public:
    void Clear(uint32_t flags, const ColorRGBAf& color, float depth, uint32_t stencil) override
    {
        NullGfxDevice::Clear(flags, color, depth, stencil);
        events.push_back("clear");
        clearColor = color;
        clearFlags = flags;
    }
    void DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                         int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override
    {
        NullGfxDevice::DrawFromBuffers(indices, streams, streamCount, ranges, rangeCount, declaration, channels);
        const uint32_t stride = streamCount > 0 ? streams[0].stride : 0;
        events.push_back(stride == 24 ? "sky face" : stride == 28 ? "sky sphere" : "draw");
    }

    std::vector<std::string> events;
    ColorRGBAf clearColor;
    uint32_t clearFlags = 0;
};

// A renderer of one material that notes its name when it is drawn.
class CameraRenderTestRenderer : public CullTestRenderer
{
public:
    CameraRenderTestRenderer(const Vector3f& center, int32_t material, std::string name, std::vector<std::string>& events)
        : CullTestRenderer(center), material(material), name(std::move(name)), events(events)
    {
    }
    int32_t GetMaterial(int32_t) const override { return material; }
    void Render(int32_t, const ChannelAssigns&) override { events.push_back(name); }

    int32_t material;
    std::string name;
    std::vector<std::string>& events;
};

class CameraRenderTest : public CameraTest
{
protected:
    void SetUp() override
    {
        CameraTest::SetUp();
        recorder = new CameraRenderRecorder();
        device.reset(recorder);
        SetGfxDevice(recorder);
        InitializeShaderLangGlobals();
        GetGlobalShaderState().globalKeywords.Reset();
        // The back buffer as a pair of 800 x 600 surfaces, there before any camera takes them.
        color = recorder->CreateColorTarget(TextureID(), 800, 600, 1, 1, 2, 0, 0);
        depth = recorder->CreateDepthTarget(TextureID(), 800, 600, 1, 2, 2, 0);
        recorder->SetDisplayColorTarget(color);
        recorder->SetDisplayDepthTarget(depth);
        // Drawn the same way up in textures and the back buffer, as OpenGL ES draws.
        recorder->SetRenderTexturesNeedNoFlip(true);
        settings = static_cast<RenderSettings*>(ProduceObject(ClassIDs::RenderSettings, 0, kMemBaseObject, kCreateObjectDefault));
        settings->ResetToDefaults();
        SetGlobalManager(kRenderSettingsSlot, settings);
    }

    void TearDown() override
    {
        ClearRenderScene();
        renderers.clear();
        CameraTest::TearDown();
    }

    Material& MakeMaterial(int32_t queue, int passes = 1)
    {
        std::string body = "SubShader { ";
        for (int i = 0; i < passes; ++i)
            body += "Pass { } ";
        Material* material = Material::NewForShader(MakeShader(body + "}"), 0);
        material->SetCustomRenderQueue(queue);
        return *material;
    }

    void AddRenderer(const Vector3f& center, Material& material, const char* name)
    {
        renderers.push_back(std::make_unique<CameraRenderTestRenderer>(center, material.GetInstanceID(), name, recorder->events));
        GetRenderScene()->AddNode(renderers.back().get());
    }

    const Vector4f& Vector(int index) { return recorder->GetBuiltinParamValues().GetVector(index); }
    const Matrix4x4f& Matrix(int index) { return recorder->GetBuiltinParamValues().GetMatrix(index); }

    CameraRenderRecorder* recorder = nullptr;
    RenderSurfaceBase* color = nullptr;
    RenderSurfaceBase* depth = nullptr;
    RenderSettings* settings = nullptr;
    std::vector<std::unique_ptr<CameraRenderTestRenderer>> renderers;
};

bool CameraRenderSameMatrix(const Matrix4x4f& a, const Matrix4x4f& b)
{
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            if (a.Get(row, column) != b.Get(row, column))
                return false;
    return true;
}

bool CameraRenderNear(float actual, double expected, double relative = 1e-3)
{
    return std::fabs(actual - expected) <= relative * std::fabs(expected);
}
} // namespace

// The frame's on-screen step renders a vertex-lit camera with the skybox clear: the clear, the
// opaque queue, the sky, then the transparent queue. A six-pass sky material is the cube, one face
// per pass; five or seven passes draw the sphere once per pass.
TEST_F(CameraRenderTest, SkyboxCameraClearsDrawsOpaqueThenSkyThenTransparent)
{
    struct Case
    {
        int skyPasses;
        const char* skyDraw;
    };
    for (const Case& c : {Case{6, "sky face"}, Case{5, "sky sphere"}, Case{7, "sky sphere"}})
    {
        SCOPED_TRACE(c.skyPasses);
        Material& sky = MakeMaterial(1000, c.skyPasses);
        settings->SetSkyboxMaterial(&sky);
        Camera& camera = MakeCamera();
        camera.SetRenderingPath(kRenderPathVertexLit);
        camera.SetClearFlags(kCameraClearSkybox);
        // Added transparent first: the queues, not the scene's order, decide.
        AddRenderer(Vector3f(1.0f, 0.0f, 5.0f), MakeMaterial(3000), "transparent");
        AddRenderer(Vector3f(-1.0f, 0.0f, 5.0f), MakeMaterial(2000), "opaque");
        recorder->events.clear();

        CameraRenderOnscreenStep();

        std::vector<std::string> expected = {"clear", "opaque"};
        expected.insert(expected.end(), static_cast<size_t>(c.skyPasses), c.skyDraw);
        expected.push_back("transparent");
        EXPECT_EQ(recorder->events, expected);
        EXPECT_EQ(recorder->clearFlags, uint32_t(kGfxClearAll));
        EXPECT_FALSE(camera.IsRendering());

        RenderScene& scene = *GetRenderScene();
        while (scene.GetNodeCount() != 0)
            scene.RemoveNode(static_cast<SceneHandle>(scene.GetNodeCount() - 1));
        renderers.clear();
        DestroyGameObjectHierarchy(*camera.GetGameObjectPtr());
    }
}

// Clear flags decide what the camera clears; nothing and the sky is not drawn without the skybox.
TEST_F(CameraRenderTest, ClearFlagsChooseTheClearedBuffersAndOnlyTheSkyboxFlagDrawsTheSky)
{
    settings->SetSkyboxMaterial(&MakeMaterial(1000, 6));
    struct Case
    {
        uint32_t clearFlags;
        bool clears;
        uint32_t mask;
        int skyFaces;
    };
    for (const Case& c : {Case{kCameraClearSkybox, true, kGfxClearAll, 6}, Case{kCameraClearSolidColor, true, kGfxClearAll, 0},
                          Case{kCameraClearDepthOnly, true, kGfxClearDepth | kGfxClearStencil, 0}, Case{kCameraClearNothing, false, 0, 0}})
    {
        SCOPED_TRACE(c.clearFlags);
        Camera& camera = MakeCamera();
        camera.SetRenderingPath(kRenderPathVertexLit);
        camera.SetClearFlags(c.clearFlags);
        camera.SetBackgroundColor(ColorRGBAf(0.5f, 0.25f, 0.125f, 1.0f));
        recorder->events.clear();
        recorder->clearFlags = 0;
        CameraRenderOnscreenStep();
        std::vector<std::string> expected;
        if (c.clears)
            expected.push_back("clear");
        expected.insert(expected.end(), static_cast<size_t>(c.skyFaces), "sky face");
        EXPECT_EQ(recorder->events, expected);
        EXPECT_EQ(recorder->clearFlags, c.mask);
        if (c.clears && (c.mask & kGfxClearColor) != 0)
        {
            // No linear colour space here: the background goes to the device unchanged.
            EXPECT_EQ(recorder->clearColor, ColorRGBAf(0.5f, 0.25f, 0.125f, 1.0f));
        }
        EXPECT_FALSE(recorder->IsScissorEnabled()) << "the clear's scissor is switched off again";
        DestroyGameObjectHierarchy(*camera.GetGameObjectPtr());
    }
}

// A camera that renders itself from its own OnPreRender is refused with the warning, and the outer
// render goes on: it draws and gets its OnPostRender.
TEST_F(CameraRenderTest, RenderingFromItsOwnPreRenderWarnsAndTheOuterRenderGoesOn)
{
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(kRenderPathVertexLit);
    camera.SetClearFlags(kCameraClearSolidColor);
    CullListener& listener = AddCullListener(*camera.GetGameObjectPtr());
    listener.onPreRender = [&camera] { camera.StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string()); };
    AddRenderer(Vector3f(0.0f, 0.0f, 5.0f), MakeMaterial(2000), "opaque");

    LogCapture log;
    CameraRenderOnscreenStep();

    EXPECT_EQ(log.Count(kCameraRenderReentryWarning), 1u) << log.printed;
    EXPECT_EQ(listener.preRenderCount, 1);
    EXPECT_EQ(listener.postRenderCount, 1);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"clear", "opaque"}));
    EXPECT_FALSE(camera.IsRendering());
}

// Switching to the back buffer while a camera renders keeps the viewport on that camera's pixels;
// outside a render it is the whole window.
TEST_F(CameraRenderTest, TheBackBufferViewportIsTheRenderingCamerasOrTheWindows)
{
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(kRenderPathVertexLit);
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.25f, 0.5f, 0.5f));
    CullListener& listener = AddCullListener(*camera.GetGameObjectPtr());
    RectInt during{};
    listener.onPostRender = [&] {
        ASSERT_TRUE(RenderTexture::SetActive(nullptr));
        during = recorder->GetViewport();
    };
    CameraRenderOnscreenStep();
    ASSERT_EQ(listener.postRenderCount, 1);
    EXPECT_EQ(during, (RectInt{400, 150, 400, 300}));

    ASSERT_TRUE(RenderTexture::SetActive(nullptr));
    EXPECT_EQ(recorder->GetViewport(), (RectInt{0, 0, 800, 600}));
}

// A camera whose OnPreRender makes it unfit to draw (far below near) draws no scene and gets no
// OnPostRender; a disabled camera rendered explicitly still renders.
TEST_F(CameraRenderTest, PreRenderThatBreaksTheCameraSkipsTheSceneAndExplicitRendersDrawDisabledCameras)
{
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(kRenderPathVertexLit);
    camera.SetClearFlags(kCameraClearSolidColor);
    CullListener& listener = AddCullListener(*camera.GetGameObjectPtr());
    listener.onPreRender = [&camera] { camera.SetFar(0.1f); };
    AddRenderer(Vector3f(0.0f, 0.0f, 5.0f), MakeMaterial(2000), "opaque");
    CameraRenderOnscreenStep();
    EXPECT_EQ(listener.preRenderCount, 1);
    EXPECT_EQ(listener.postRenderCount, 0);
    EXPECT_TRUE(recorder->events.empty()) << ::testing::PrintToString(recorder->events);

    listener.onPreRender = nullptr;
    camera.SetFar(1000.0f);
    camera.SetEnabled(false);
    recorder->events.clear();
    CameraRenderOnscreenStep();
    EXPECT_TRUE(recorder->events.empty()) << "the registry never renders a disabled camera";
    camera.StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"clear", "opaque"}));
    EXPECT_EQ(listener.postRenderCount, 1);
}

// The camera's GUI layer is drawn, and the GI module's after-camera step runs, for an enabled camera or
// an explicit render only; a render without script callbacks (a replacement shader's) draws no GUI
// layer but still runs the GI step.
TEST_F(CameraRenderTest, TheGUILayerAndTheGIStepFollowTheCameraAndTheRenderFlags)
{
    static int guiLayerDraws = 0;
    static int giSteps = 0;
    const CameraGUILayerRenderer savedRenderer = GetCameraGUILayerRenderer();
    const CameraGIDebugDrawer savedDrawer = GetCameraGIDebugDrawer();
    SetCameraGUILayerRenderer([](Behaviour&) { ++guiLayerDraws; });
    SetCameraGIDebugDrawer([] { ++giSteps; });

    Camera& camera = MakeCamera();
    camera.SetRenderingPath(kRenderPathVertexLit);
    camera.SetClearFlags(kCameraClearSolidColor);
    ASSERT_NE(CreateAndAttachComponent(*camera.GetGameObjectPtr(), ClassIDs::GUILayer, nullptr, nullptr), nullptr);
    struct Case
    {
        const char* what;
        bool enabled;
        int32_t flags;
        int guiLayerDraws, giSteps;
    };
    const Case cases[] = {
        {"an enabled camera", true, 0, 1, 1},
        {"a disabled camera", false, 0, 0, 0},
        {"a disabled camera rendered explicitly", false, kRenderFlagExplicit, 1, 1},
        {"without script callbacks", true, kRenderFlagNoScriptCallbacks, 0, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        camera.SetEnabled(c.enabled);
        CullResults cull;
        camera.StandaloneCull(nullptr, std::string(), cull);
        ASSERT_TRUE(cull.isCulled);
        guiLayerDraws = giSteps = 0;
        camera.RenderWithDefaultMatrices(cull, GetGlobalShaderState(), kRenderFlagSetupTargets | c.flags);
        EXPECT_EQ(guiLayerDraws, c.guiLayerDraws);
        EXPECT_EQ(giSteps, c.giSteps);
    }
    SetCameraGUILayerRenderer(savedRenderer);
    SetCameraGIDebugDrawer(savedDrawer);
}

// The built-in camera values of a render's set-up, for a perspective and an orthographic camera.
TEST_F(CameraRenderTest, SetupWritesTheBuiltinCameraValues)
{
    Camera& camera = MakeCamera();
    ASSERT_EQ(camera.GetNear(), 0.3f);
    ASSERT_EQ(camera.GetFar(), 1000.0f);
    QueryTransform(*camera.GetGameObjectPtr())->SetPosition(Vector3f(1.0f, 2.0f, 3.0f));
    camera.SetupRenderWithDefaultMatrices(GetGlobalShaderState(), kRenderFlagSetupTargets);

    const Vector4f& z = Vector(kShaderVecZBufferParams);
    EXPECT_TRUE(CameraRenderNear(z.x, 1.0 - 3333.33)) << z.x;
    EXPECT_TRUE(CameraRenderNear(z.y, 3333.33)) << z.y;
    EXPECT_TRUE(CameraRenderNear(z.z, (1.0 - 3333.33) / 1000.0)) << z.z;
    EXPECT_TRUE(CameraRenderNear(z.w, 3.33333)) << z.w;
    EXPECT_EQ(Vector(kShaderVecWorldSpaceCameraPos), Vector4f(1.0f, 2.0f, 3.0f, 0.0f));
    const Vector4f& projection = Vector(kShaderVecProjectionParams);
    EXPECT_EQ(projection.x, 1.0f) << "the back buffer is not flipped";
    EXPECT_FLOAT_EQ(projection.y, 0.3f);
    EXPECT_FLOAT_EQ(projection.z, 1000.0f);
    EXPECT_FLOAT_EQ(projection.w, 0.001f);
    const Vector4f& screen = Vector(kShaderVecScreenParams);
    EXPECT_EQ(screen, Vector4f(800.0f, 600.0f, 1.0f + 1.0f / 800.0f, 1.0f + 1.0f / 600.0f));
    EXPECT_EQ(Vector(kShaderVecOrthoParams).w, 0.0f);
    // Shaders' camera space looks down +z: a point 10 in front of the camera is at z = 10.
    const Vector3f ahead = Matrix(kShaderMatWorldToCamera).MultiplyPoint3(Vector3f(1.0f, 2.0f, 13.0f));
    EXPECT_NEAR(ahead.x, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.y, 0.0f, 1e-5f);
    EXPECT_NEAR(ahead.z, 10.0f, 1e-4f);
    const Vector3f back = Matrix(kShaderMatCameraToWorld).MultiplyPoint3(Vector3f(0.0f, 0.0f, 10.0f));
    EXPECT_NEAR(back.z, 13.0f, 1e-4f);
    EXPECT_TRUE(CameraRenderSameMatrix(Matrix(kShaderMatCameraProjection), camera.GetProjectionMatrix()));
    const Matrix4x4f product = Matrix(kShaderMatCameraInvProjection) * camera.GetProjectionMatrix();
    for (int row = 0; row < 4; ++row)
        for (int column = 0; column < 4; ++column)
            EXPECT_NEAR(product.Get(row, column), row == column ? 1.0f : 0.0f, 1e-4f);
    EXPECT_TRUE(CameraRenderSameMatrix(recorder->GetViewMatrix(), camera.GetWorldToCameraMatrix()));
    EXPECT_EQ(recorder->GetViewport(), (RectInt{0, 0, 800, 600}));

    camera.SetOrthographic(true);
    camera.SetOrthographicSize(3.0f);
    camera.SetupRenderWithDefaultMatrices(GetGlobalShaderState(), kRenderFlagSetupTargets);
    const Vector4f& ortho = Vector(kShaderVecOrthoParams);
    EXPECT_FLOAT_EQ(ortho.x, 3.0f * 800.0f / 600.0f);
    EXPECT_EQ(ortho.y, 3.0f);
    EXPECT_EQ(ortho.w, 1.0f);
}

// An explicit render of a camera with a target texture in the middle of another camera's drawing
// puts the viewport, the target, sRGB writing, the matrices and the current camera back.
TEST_F(CameraRenderTest, ExplicitRenderPutsTheDeviceStateBack)
{
    GetGraphicsCaps().hasRenderTextures = true;
    for (bool& supported : GetGraphicsCaps().supportsRenderTextureFormat)
        supported = true;
    Camera& main = MakeCamera(0.0f, "Main");
    Camera& mirror = MakeCamera(1.0f, "Mirror");
    mirror.SetTargetTexture(&MakeRenderTexture(64, 32));
    mirror.SetClearFlags(kCameraClearSolidColor);
    mirror.SetRenderingPath(kRenderPathVertexLit);
    main.SetupRenderWithDefaultMatrices(GetGlobalShaderState(), kRenderFlagSetupTargets);
    Registry().SetCurrentCamera(&main);
    recorder->SetViewport(RectInt{10, 20, 300, 200});
    recorder->SetSRGBWriteMode(true);
    Matrix4x4f world;
    world.SetTranslation(Vector3f(4.0f, 5.0f, 6.0f));
    recorder->SetWorldMatrix(world);
    const Matrix4x4f view = recorder->GetViewMatrix();
    const Matrix4x4f projection = recorder->GetProjectionMatrix();

    mirror.StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());

    EXPECT_EQ(recorder->GetViewport(), (RectInt{10, 20, 300, 200}));
    EXPECT_TRUE(recorder->GetSRGBWriteMode());
    EXPECT_EQ(recorder->GetActiveRenderTexture(), nullptr);
    EXPECT_EQ(recorder->GetRenderTargets().color[0], color);
    EXPECT_TRUE(CameraRenderSameMatrix(recorder->GetWorldMatrix(), world));
    EXPECT_TRUE(CameraRenderSameMatrix(recorder->GetViewMatrix(), view));
    EXPECT_TRUE(CameraRenderSameMatrix(recorder->GetProjectionMatrix(), projection));
    EXPECT_EQ(Registry().GetCurrentCamera(), &main);
    EXPECT_EQ(mirror.GetCurrentTargetTexture(), mirror.GetTargetTexturePtr());
    ASSERT_FALSE(recorder->events.empty()) << ::testing::PrintToString(recorder->GetCallLog());
    EXPECT_EQ(recorder->events.front(), "clear") << "the mirror drew into its texture";

    // On a device whose context is lost nothing is drawn and no frame stays open; the render stops
    // where it found the device unusable, with the camera it made current, and puts nothing back.
    recorder->events.clear();
    recorder->EndFrame();
    recorder->SetContextValid(false);
    mirror.StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());
    recorder->SetContextValid(true);
    EXPECT_TRUE(recorder->events.empty());
    EXPECT_FALSE(recorder->IsInsideFrame());
    EXPECT_EQ(Registry().GetCurrentCamera(), &mirror);
    Registry().SetCurrentCamera(&main);

    // With flag 8 nothing is put back.
    mirror.StandaloneRender(kRenderFlagSetupTargets | kRenderFlagStandaloneKeepState, nullptr, std::string());
    EXPECT_EQ(recorder->GetActiveRenderTexture(), mirror.GetTargetTexturePtr());
    EXPECT_EQ(Registry().GetCurrentCamera(), &mirror);
    RenderTexture::SetActive(nullptr);
}

// No stereo device exists on this platform: no camera renders stereo and the stereo render does
// nothing. An installed device gets each eye rendered, the first with the more-eyes flag.
TEST_F(CameraRenderTest, StereoRendersEachEyeOnlyWithAStereoDevice)
{
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(kRenderPathVertexLit);
    camera.SetClearFlags(kCameraClearSolidColor);
    EXPECT_EQ(GetStereoDisplayDevice(), nullptr);
    EXPECT_FALSE(camera.IsRenderingStereo());
    camera.RenderStereo(kRenderFlagSetupTargets);
    EXPECT_TRUE(recorder->events.empty());

    struct TwoEyes : StereoDisplayDevice
    {
        bool IsStereoEnabled() const override { return true; }
        void PrepareCamera(Camera&) override { ++prepared; }
        Matrix4x4f GetCullingMatrix(const Camera& c) const override { return c.GetProjectionMatrix(); }
        void GetEyeMatrices(int eye, const Camera&, CameraRenderMatrices& matrices) const override
        {
            matrices.worldToCamera.SetTranslation(Vector3f(eye == 0 ? 0.03f : -0.03f, 0.0f, 0.0f));
        }
        void EyeDone(int eye) override { eyes.push_back(eye); }
        void Finish() override { ++finished; }
        int prepared = 0;
        int finished = 0;
        std::vector<int> eyes;
    } stereo;
    SetStereoDisplayDevice(&stereo);
    EXPECT_TRUE(camera.IsRenderingStereo());
    CameraRenderOnscreenStep();
    SetStereoDisplayDevice(nullptr);
    EXPECT_EQ(stereo.prepared, 1);
    EXPECT_EQ(stereo.eyes, (std::vector<int>{0, 1}));
    EXPECT_EQ(stereo.finished, 1);
    EXPECT_EQ(recorder->events, (std::vector<std::string>{"clear", "clear"}));
    EXPECT_TRUE(camera.IsProjectionAutomatic()) << "the camera's own matrices come back";
}
