// A camera's GUI layer drawing the screen-space GUI elements for real on Mesa's OpenGL ES, in the
// headless player: a GUI texture and a GUI text placed in viewport units over a cleared background.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GUIElements/GUITexture.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Text/GUIText.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tests/Support/TemporaryFolder.h"
#include "Tools/BuiltinResources/BuiltinResources.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace
{
constexpr int kGUILayerWidth = 128;
constexpr int kGUILayerHeight = 96;

MesaBackBuffer g_GUILayerBackBuffer;

GfxDevice* GUILayerMakeDevice() { return MakeMesaDeviceWithBackBuffer(kGUILayerWidth, kGUILayerHeight, g_GUILayerBackBuffer); }

// The scene: a camera clearing to dark blue with a GUI layer; a red GUI texture 32 pixels square centred
// at a quarter of the width; the text "HI" centred at three quarters of it. Answers the failures,
// space-separated (empty when all is well).
std::string GUILayerRunScene()
{
    MesaContextScope mesa;
    if (!mesa.Open())
        return std::string(" no-context:") + mesa.LastError();
    TemporaryFolder folder("gui-layer");
    SceneHarness harness;
    {
        DataFolderWriter data;
        std::string error;
        if (!AddBuiltinResources(data, error))
            return " write:" + error;
        SceneWriter& scene = data.AddScene("Assets/GUI.scene");
        GameObject& cameraObject = scene.AddGameObject("Camera");
        SceneWriter::TransformOf(cameraObject).SetLocalPosition(Vector3f(0.0f, 0.0f, -10.0f));
        auto* camera = dynamic_cast<Camera*>(scene.AddComponent(cameraObject, "Camera"));
        if (camera == nullptr || scene.AddComponent(cameraObject, "GUILayer") == nullptr)
            return " scene:" + scene.GetError();
        camera->SetClearFlags(kCameraClearSolidColor);
        camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.25f, 1.0f));

        auto* red = dynamic_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
        red->ResetToDefaults();
        red->ResetSizeAndFormat(4, 4, kTexFormatRGBA32, 0, 1);
        const std::vector<ColorRGBA32> texels(16, ColorRGBA32(255, 0, 0, 255));
        red->SetPixels32(0, texels.data(), 16);
        red->SetName("Red");
        data.AddSharedAsset(0, red);

        GameObject& panel = scene.AddGameObject("Panel");
        SceneWriter::TransformOf(panel).SetLocalPosition(Vector3f(0.25f, 0.5f, 0.0f));
        SceneWriter::TransformOf(panel).SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
        auto* texture = dynamic_cast<GUITexture*>(scene.AddComponent(panel, "GUITexture"));
        GameObject& title = scene.AddGameObject("Title");
        SceneWriter::TransformOf(title).SetLocalPosition(Vector3f(0.75f, 0.5f, 0.0f));
        auto* text = dynamic_cast<TextRenderingPrivate::GUIText*>(scene.AddComponent(title, "GUIText"));
        if (texture == nullptr || text == nullptr)
            return " scene:" + scene.GetError();
        texture->m_Texture = PPtr<Texture>(red->GetInstanceID());
        texture->SetPixelInset(Rectf(-16.0f, -16.0f, 32.0f, 32.0f));
        text->SetText("HI");
        text->m_Anchor = 4;
        text->m_FontSize = 24;
        if (!data.Write(folder.Path("Bundle/Data")))
            return " write:" + data.GetError();
    }
    harness.SetScreen(kGUILayerWidth / 2, kGUILayerHeight / 2, 2.0f);
    harness.SetGraphicsDeviceMaker(&GUILayerMakeDevice);
    if (!harness.StartFromDataFolder(folder.Path("Bundle/Data")))
        return " start:" + harness.GetError();
    harness.StepFrames(2);
    GfxDevice* device = GetGfxDevicePtr();
    if (device == nullptr)
        return " no-device";
    const std::vector<ColorRGBA32> pixels = ReadMesaBackBuffer(g_GUILayerBackBuffer, kGUILayerWidth, kGUILayerHeight);
    if (pixels.empty())
        return " no-read";
    const auto at = [&](int x, int y) { return pixels[size_t(y * kGUILayerWidth + x)]; };

    std::string failures;
    // The texture covers x 16 to 48 and y 32 to 64 (from the bottom), red; beside it the background.
    for (const auto& [x, y] : {std::pair{17, 33}, std::pair{32, 48}, std::pair{46, 62}})
        if (const ColorRGBA32 p = at(x, y); p.r < 250 || p.g > 5 || p.b > 5)
            failures += " texture-" + std::to_string(x) + "," + std::to_string(y) + "=" + std::to_string(p.r) + "/" + std::to_string(p.g) +
                        "/" + std::to_string(p.b);
    if (const ColorRGBA32 p = at(12, 48); p.r > 5 || p.b < 60)
        failures += " beside-texture";
    // The text's ink: white pixels around (96, 48) only.
    int inkNear = 0, inkElsewhere = 0;
    for (int y = 0; y < kGUILayerHeight; ++y)
        for (int x = 0; x < kGUILayerWidth; ++x)
            if (const ColorRGBA32 p = at(x, y); p.r > 160 && p.g > 160 && p.b > 160)
                (x >= 76 && x < 116 && y >= 28 && y < 68 ? inkNear : inkElsewhere) += 1;
    if (inkNear < 30)
        failures += " text-ink=" + std::to_string(inkNear);
    if (inkElsewhere != 0)
        failures += " stray-ink=" + std::to_string(inkElsewhere);
    return failures;
}

// The harness runs the player with its own object model, which cannot share this program's: the scene
// runs in a child process that reports what it found.
TEST(GUILayerDeathTest, ACamerasGUILayerDrawsTheGUITextureAndTheGUITextWhereTheyArePlaced)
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
            const std::string failures = GUILayerRunScene();
            std::fprintf(stderr, "failures:%s\n", failures.c_str());
            std::fflush(stderr);
            _exit(0);
        },
        ::testing::ExitedWithCode(0), "failures:\n");
}
} // namespace
