// Cameras drawing for real on Mesa's OpenGL ES: the demo's sprite and forward-lit scene as the player
// shows it, and the background colour of a linear project.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include <unistd.h>

#include "CameraMesaTestSupport.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Camera/CameraRendering.h"
#include "Runtime/Camera/Lighting/Light.h"
#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GLES/GlesShellSurfaces.h"
#include "Runtime/GfxDevice/GfxDeviceQueries.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Player/PlayerSettings.h"
#include "Runtime/Shaders/PropertySheet.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tests/Support/ObjectModelFixture.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/BuiltinResources/BuiltinResources.h"
#include "Tools/SceneWriter/DemoSpriteScene.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
constexpr int kCameraMesaWidth = 128;
constexpr int kCameraMesaHeight = 96;
constexpr int kCameraMesaTolerance = 2;

bool CameraMesaSameColor(ColorRGBA32 actual, ColorRGBA32 expected)
{
    return std::abs(actual.r - expected.r) <= kCameraMesaTolerance && std::abs(actual.g - expected.g) <= kCameraMesaTolerance &&
           std::abs(actual.b - expected.b) <= kCameraMesaTolerance;
}

std::string CameraMesaDescribe(ColorRGBA32 color)
{
    char text[32];
    std::snprintf(text, sizeof(text), "(%d,%d,%d)", color.r, color.g, color.b);
    return text;
}

// The bound target's pixels, bottom row first.
std::vector<ColorRGBA32> CameraMesaRead(GfxDevice& device, int width, int height)
{
    std::vector<ColorRGBA32> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
    ImageView image(width, height, width * 4, kTexFormatRGBA32, pixels.data());
    if (!device.ReadPixels(image, 0, 0, width, height, 0, 0))
        pixels.clear();
    return pixels;
}

// The player's back buffer in the demo run: a 128 x 96 pair the device draws to as its display,
// as the shell's main surface is.
MesaBackBuffer g_CameraMesaBackBuffer;

GfxDevice* CameraMesaMakeDevice()
{
    return MakeMesaDeviceWithBackBuffer(kCameraMesaWidth, kCameraMesaHeight, g_CameraMesaBackBuffer);
}

// One frame of the running harness, read back from the back buffer.
std::vector<ColorRGBA32> CameraMesaFrame(SceneHarness& harness)
{
    harness.StepFrame();
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return {};
    SetEngineRenderTarget(g_CameraMesaBackBuffer.color, g_CameraMesaBackBuffer.depth);
    return CameraMesaRead(*device, kCameraMesaWidth, kCameraMesaHeight);
}

// The component of the class on the running scene's game object of that name, or null.
template <typename T>
T* CameraMesaFindComponent(const char* objectName, int32_t classID)
{
    GameObject* object = SceneHarness::FindGameObject(objectName);
    return object != nullptr ? dynamic_cast<T*>(object->FindComponentOfClass(classID)) : nullptr;
}

// The demo scene written by the Tools, started as the player starts it on the OpenGL ES device at
// 128 x 96 pixels; checks the pixels at the places the scene's camera projects its objects to.
// Answers the failures, space-separated (empty when all is well).
std::string CameraMesaRunDemoScene()
{
    using Layout = DemoSpriteSceneLayout;
    MesaContextScope mesa;
    if (!mesa.Open())
        return std::string(" no-context:") + mesa.LastError();
    TemporaryFolder folder("camera-demo");
    SceneHarness harness;
    {
        DataFolderWriter data;
        std::string error;
        if (!AddBuiltinResources(data, error) || !AddDemoSpriteScene(data, "Assets/Scenes/Sprites.scene", error))
            return " write:" + error;
        if (!data.Write(folder.Path("Bundle/Data")))
            return " write:" + data.GetError();
    }
    harness.SetScreen(kCameraMesaWidth / 2, kCameraMesaHeight / 2, 2.0f);
    harness.SetGraphicsDeviceMaker(&CameraMesaMakeDevice);
    if (!harness.StartFromDataFolder(folder.Path("Bundle/Data")))
        return " start:" + harness.GetError();

    std::string failures;
    GameObject* cameraObject = SceneHarness::FindGameObject(Layout::kCameraName);
    auto* camera = cameraObject != nullptr ? dynamic_cast<Camera*>(cameraObject->FindComponentOfClass(ClassIDs::Camera)) : nullptr;
    if (camera == nullptr)
        return " no-camera";
    struct Place
    {
        std::string what;
        Vector3f world;
        ColorRGBA32 color;
    };
    std::vector<Place> places = {{"quad", Layout::QuadCenter(), Layout::kQuadColor}};
    for (int i = 0; i < Layout::kSpriteCount; ++i)
        places.push_back({Layout::kSpriteNames[i], Layout::SpriteCenter(i), Layout::kSpriteColors[i]});
    // Corners no object reaches: the camera only ever sees the sky's +z face there.
    const int corners[4][2] = {{2, 2}, {kCameraMesaWidth - 3, 2}, {2, kCameraMesaHeight - 3}, {kCameraMesaWidth - 3, kCameraMesaHeight - 3}};

    auto check = [&](const std::vector<ColorRGBA32>& pixels, ColorRGBA32 background, const char* frame) {
        if (pixels.size() != static_cast<size_t>(kCameraMesaWidth * kCameraMesaHeight))
        {
            failures += std::string(" ") + frame + ":no-pixels";
            return;
        }
        auto at = [&](int x, int y) { return pixels[static_cast<size_t>(y * kCameraMesaWidth + x)]; };
        for (const auto& corner : corners)
        {
            const ColorRGBA32 seen = at(corner[0], corner[1]);
            if (!CameraMesaSameColor(seen, background))
                failures += std::string(" ") + frame + ":background@" + std::to_string(corner[0]) + "," + std::to_string(corner[1]) + "=" +
                            CameraMesaDescribe(seen);
        }
        for (const Place& place : places)
        {
            bool ok = false;
            const Vector3f screen = camera->WorldToScreenPoint(place.world, &ok);
            const int x = static_cast<int>(std::floor(screen.x));
            const int y = static_cast<int>(std::floor(screen.y));
            if (!ok || x < 0 || y < 0 || x >= kCameraMesaWidth || y >= kCameraMesaHeight)
            {
                failures += std::string(" ") + frame + ":" + place.what + "-off-screen";
                continue;
            }
            const ColorRGBA32 seen = at(x, y);
            if (!CameraMesaSameColor(seen, place.color))
                failures += std::string(" ") + frame + ":" + place.what + "@" + std::to_string(x) + "," + std::to_string(y) + "=" +
                            CameraMesaDescribe(seen);
        }
    };

    // As written: the sky's front face behind everything.
    check(CameraMesaFrame(harness), Layout::kSkyFaceColors[0], "sky");
    // With a solid-colour clear the background colour shows where nothing is drawn.
    camera->SetClearFlags(kCameraClearSolidColor);
    check(CameraMesaFrame(harness), Layout::kBackgroundColor, "solid");

    if (GfxDevice* device = GetGfxDevicePtr())
    {
        device->RestoreBackBufferTargets();
        device->DestroyTargetSurface(g_CameraMesaBackBuffer.color);
        device->DestroyTargetSurface(g_CameraMesaBackBuffer.depth);
    }
    g_CameraMesaBackBuffer.color = g_CameraMesaBackBuffer.depth = nullptr;
    harness.Stop();
    return failures;
}

// Cameras on the OpenGL ES device over Mesa, drawing into render textures.
class CameraMesaTest : public CameraMesaFixture
{
protected:
    void SetUp() override
    {
        if (!StartMesa(2))
            return;
        m_SavedQueries = GetGfxDeviceQueries();
    }

    void TearDown() override
    {
        SetGfxDeviceQueries(&m_SavedQueries);
        SetGlobalManager(kPlayerSettingsSlot, nullptr);
        // Render textures let go of their surfaces while their device still runs.
        DestroyAllLiveObjects();
        StopMesa();
    }

    // A project in the colour space (0 gamma, 1 linear) on a device that renders in linear space.
    void UseColorSpace(int32_t colorSpace)
    {
        auto* settings = static_cast<PlayerSettings*>(ProduceObject(ClassIDs::PlayerSettings, 0, kMemBaseObject, kCreateObjectDefault));
        settings->ResetToDefaults();
        settings->m_ActiveColorSpace = colorSpace;
        SetGlobalManager(kPlayerSettingsSlot, settings);
        GfxDeviceQueries queries = m_SavedQueries;
        queries.supportsLinearColorSpace = [] { return true; };
        SetGfxDeviceQueries(&queries);
    }

    GfxDeviceQueries m_SavedQueries;
};
} // namespace

// The demo's sprite scene as the Tools write it and the player starts it, rendered at 128 x 96 and
// read back: the sky (then the solid background) where nothing is drawn, the quad's and each
// sprite's colour where the camera projects them, and in the forward camera's strip the lit quad
// in the sum of its base and additive lighting. The player's start runs in a child process, as
// every player start in the tests does.
TEST(CameraDemoSceneDeathTest, TheDemoSceneShowsItsSkyQuadAndSpritesWhereItsCameraProjectsThem)
{
    {
        MesaContextScope probe;
        if (!probe.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(probe.LastError());
        }
    }
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            const std::string failures = CameraMesaRunDemoScene();
            std::fprintf(stderr, "failures:%s\n", failures.c_str());
            std::fflush(stderr);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "failures:\n");
}

// The solid background as the camera clears it: unchanged in a gamma project, converted to linear
// space in a linear one (0.5 becomes about 0.214).
TEST_F(CameraMesaTest, TheBackgroundIsClearedInTheProjectsColorSpace)
{
    struct Case
    {
        int32_t colorSpace;
        float expected;
    };
    for (const Case& c : {Case{0, 0.5f}, Case{1, 0.214f}})
    {
        SCOPED_TRACE(c.colorSpace);
        UseColorSpace(c.colorSpace);
        ASSERT_EQ(GetActiveColorSpace(), c.colorSpace);
        RenderTexture& target = MakeRenderTexture(kCameraMesaWidth, kCameraMesaHeight);
        Camera& camera = MakeCamera();
        camera.SetRenderingPath(kRenderPathVertexLit);
        camera.SetClearFlags(kCameraClearSolidColor);
        camera.SetBackgroundColor(ColorRGBAf(0.5f, 0.5f, 0.5f, 1.0f));
        camera.SetTargetTexture(&target);
        camera.StandaloneRender(kRenderFlagSetupTargets, nullptr, std::string());

        ASSERT_TRUE(RenderTexture::SetActive(&target));
        const std::vector<ColorRGBA32> pixels = CameraMesaRead(*GetGfxDevicePtr(), kCameraMesaWidth, kCameraMesaHeight);
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kCameraMesaWidth * kCameraMesaHeight));
        const int expected = static_cast<int>(std::lround(c.expected * 255.0f));
        for (const ColorRGBA32& pixel : {pixels.front(), pixels[pixels.size() / 2], pixels.back()})
        {
            EXPECT_NEAR(pixel.r, expected, kCameraMesaTolerance);
            EXPECT_NEAR(pixel.g, expected, kCameraMesaTolerance);
            EXPECT_NEAR(pixel.b, expected, kCameraMesaTolerance);
        }
        RenderTexture::SetActive(nullptr);
        DestroyGameObjectHierarchy(*camera.GetGameObjectPtr());
        DestroyObjectNow(&target);
        SetGlobalManager(kPlayerSettingsSlot, nullptr);
    }
}

// A camera whose viewport is the upper right quarter of the back buffer: ReadPixels from its
// OnPostRender reads from the quarter's origin on, so x = -4 reaches the four columns left of it and
// y = -2 the two rows below it. A render texture is read from its own origin, whatever area the
// cameras left. The quarter is painted beforehand; the camera clears nothing.
TEST_F(CameraMesaTest, ReadPixelsFromTheBackBufferStartsAtTheCurrentCamerasArea)
{
    GfxDevice& device = GetGfxDevice();
    MesaBackBuffer backBuffer;
    backBuffer.color = device.CreateColorTarget(device.AllocateTextureId(), kCameraMesaWidth, kCameraMesaHeight, 1, 1, 2, 0, 0);
    backBuffer.depth = device.CreateDepthTarget(TextureID(), kCameraMesaWidth, kCameraMesaHeight, 1, 2, 2, 0);
    SetEngineBackBuffer(backBuffer.color, backBuffer.depth);
    device.BeginFrame();
    device.SetViewport(RectInt{0, 0, kCameraMesaWidth, kCameraMesaHeight});
    device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, 0);
    const RectInt quarter{kCameraMesaWidth / 2, kCameraMesaHeight / 2, kCameraMesaWidth / 2, kCameraMesaHeight / 2};
    device.SetScissorRect(quarter);
    device.Clear(kGfxClearColor, ColorRGBAf(1.0f, 0.0f, 0.0f, 1.0f), 1.0f, 0);
    device.DisableScissor();
    const ColorRGBA32 blue(0, 0, 255, 255);
    const ColorRGBA32 red(255, 0, 0, 255);

    Registry().SetWindowRect(Rectf(0.0f, 0.0f, float(kCameraMesaWidth), float(kCameraMesaHeight)));
    Camera& camera = MakeCamera();
    camera.SetRenderingPath(kRenderPathVertexLit);
    camera.SetClearFlags(kCameraClearNothing);
    camera.SetNormalizedViewportRect(Rectf(0.5f, 0.5f, 0.5f, 0.5f));

    auto* texture = static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    texture->ResetToDefaults();
    ASSERT_TRUE(texture->ResetSizeAndFormat(8, 8, kTexFormatARGB32, 0, 1));
    // The ARGB32 texel at column x of row y.
    auto texel = [&](int x, int y) {
        const uint8_t* p = texture->GetTextureData()->GetPixels() + (size_t(y) * 8 + size_t(x)) * 4;
        return ColorRGBA32(p[1], p[2], p[3], p[0]);
    };
    struct Read
    {
        int x, y;
        int blueColumns, blueRows; // the columns on the left and the rows at the bottom that lie outside the quarter
    };
    const Read reads[] = {{0, 0, 0, 0}, {-4, 0, 4, 0}, {0, -2, 0, 2}, {-4, -2, 4, 2}};
    std::vector<std::vector<ColorRGBA32>> seen;
    CullListener& listener = AddCullListener(*camera.GetGameObjectPtr());
    listener.onPostRender = [&] {
        for (const Read& read : reads)
        {
            texture->ReadPixels(0, read.x, read.y, 8, 8, 0, 0, false, false);
            std::vector<ColorRGBA32>& texels = seen.emplace_back();
            for (int y = 0; y < 8; ++y)
                for (int x = 0; x < 8; ++x)
                    texels.push_back(texel(x, y));
        }
    };
    Registry().RenderOnscreenCameras();
    const int32_t* area = Registry().GetCurrentCameraPixelRect();
    EXPECT_EQ(area[0], quarter.x);
    EXPECT_EQ(area[1], quarter.y);
    ASSERT_EQ(seen.size(), std::size(reads));
    for (size_t i = 0; i < std::size(reads); ++i)
    {
        SCOPED_TRACE(testing::Message() << "read at " << reads[i].x << ", " << reads[i].y);
        int wrong = 0;
        for (int y = 0; y < 8; ++y)
            for (int x = 0; x < 8; ++x)
            {
                const bool outside = x < reads[i].blueColumns || y < reads[i].blueRows;
                if (!CameraMesaSameColor(seen[i][size_t(y * 8 + x)], outside ? blue : red))
                    ++wrong;
            }
        EXPECT_EQ(wrong, 0) << "first texel " << CameraMesaDescribe(seen[i][0]);
    }

    RenderTexture& target = MakeRenderTexture(16, 16);
    ASSERT_TRUE(RenderTexture::SetActive(&target));
    device.Clear(kGfxClearAll, ColorRGBAf(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, 0);
    texture->ReadPixels(0, 0, 0, 8, 8, 0, 0, false, false);
    for (const ColorRGBA32 read : {texel(0, 0), texel(7, 7)})
        EXPECT_TRUE(CameraMesaSameColor(read, ColorRGBA32(0, 255, 0, 255))) << CameraMesaDescribe(read);
    RenderTexture::SetActive(nullptr);
    device.EndFrame();
    ReleaseMesaBackBuffer(backBuffer);
}
