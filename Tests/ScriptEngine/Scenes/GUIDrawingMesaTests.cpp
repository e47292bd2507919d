// The immediate-mode GUI drawn for real on Mesa's OpenGL ES in the headless player, with the default skin
// and font of the built-in resources: a button's panel and label, the panel of a held button, and a label
// cut off by the group it is drawn in.
#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Camera/Camera.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManager.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Platform/Shell/ShellSettings.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace GUIScenes
{
// What the painter draws on each of its GUI events; set by the test.
std::function<void()>& PainterDraw()
{
    static std::function<void()> draw;
    return draw;
}

class GUIPainter : public QuarnEngine::ScriptBehaviour
{
public:
    void OnGUI()
    {
        if (PainterDraw())
            PainterDraw()();
    }
};
} // namespace GUIScenes

SCRIPT_REGISTER_CLASS(GUIScenes::GUIPainter, "GUIScenes.dll", "GUIScenes", "GUIPainter")
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&GUIScenes::GUIPainter::OnGUI>("OnGUI");
}

namespace GUIDrawingTests
{
using QuarnEngine::GUI;
using QuarnEngine::Rect;

constexpr int kWidth = 200;
constexpr int kHeight = 120;

MesaBackBuffer g_GUIDrawingBackBuffer;

GfxDevice* GUIDrawingMakeDevice() { return MakeMesaDeviceWithBackBuffer(kWidth, kHeight, g_GUIDrawingBackBuffer); }

bool IsInk(const ColorRGBA32& p) { return p.r > 150 && p.g > 150 && p.b > 150; }

class GUIDrawingMesa : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GUIScenes::PainterDraw() = nullptr;
        if (!m_Mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(m_Mesa.LastError());
        }
        harness.SetScreen(kWidth / 2, kHeight / 2, 2.0f);
        harness.SetGraphicsDeviceMaker(&GUIDrawingMakeDevice);
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
            SceneWriter& scene = data.AddScene("Assets/GUI.scene");
            GameObject& cameraObject = scene.AddGameObject("Camera");
            SceneWriter::TransformOf(cameraObject).SetLocalPosition(Vector3f(0.0f, 0.0f, -10.0f));
            auto* camera = dynamic_cast<Camera*>(scene.AddComponent(cameraObject, "Camera"));
            ASSERT_NE(camera, nullptr) << scene.GetError();
            camera->SetClearFlags(kCameraClearSolidColor);
            camera->SetBackgroundColor(ColorRGBAf(0.0f, 0.0f, 0.25f, 1.0f));
            EXPECT_NE(scene.AddScript(scene.AddGameObject("Painter"), "GUIScenes.dll", "GUIScenes", "GUIPainter"), nullptr)
                << scene.GetError();
        })) << harness.GetError();
        m_Started = true;
        // The view lays itself out over the window, as the shell's view controller has it in the player.
        UpdateScreenSize(kWidth, kHeight, kScreenOrientationLandscape3);
    }
    void TearDown() override
    {
        GUIScenes::PainterDraw() = nullptr;
        if (!m_Started)
            return;
        if (GfxDevice* device = GetGfxDevicePtr(); device != nullptr && g_GUIDrawingBackBuffer.color != nullptr)
        {
            device->RestoreBackBufferTargets();
            device->DestroyTargetSurface(g_GUIDrawingBackBuffer.color);
            device->DestroyTargetSurface(g_GUIDrawingBackBuffer.depth);
        }
        g_GUIDrawingBackBuffer.color = g_GUIDrawingBackBuffer.depth = nullptr;
        harness.Stop();
    }

    // The back buffer, read after the frame; rows from the bottom.
    std::vector<ColorRGBA32> ReadPixels() { return ReadMesaBackBuffer(g_GUIDrawingBackBuffer, kWidth, kHeight); }
    // The pixel at GUI coordinates (origin top left).
    static ColorRGBA32 At(const std::vector<ColorRGBA32>& pixels, int x, int guiY) { return pixels[size_t((kHeight - 1 - guiY) * kWidth + x)]; }
    // The ink pixels in [left, right) x [top, bottom) of GUI coordinates.
    static int InkIn(const std::vector<ColorRGBA32>& pixels, int left, int right, int top, int bottom)
    {
        int count = 0;
        for (int y = top; y < bottom; ++y)
            for (int x = left; x < right; ++x)
                count += IsInk(At(pixels, x, y)) ? 1 : 0;
        return count;
    }
    static float ScreenY(float guiY) { return static_cast<float>(GetScreenSettings().height) * GetScreenSettings().scale - guiY; }

    SceneHarness harness;

private:
    MesaContextScope m_Mesa;
    bool m_Started = false;
};

static std::string Describe(const ColorRGBA32& p)
{
    return std::to_string(p.r) + "/" + std::to_string(p.g) + "/" + std::to_string(p.b) + "/" + std::to_string(p.a);
}

static bool Grey(const ColorRGBA32& p, int value) { return std::abs(p.r - value) <= 6 && std::abs(p.g - value) <= 6 && std::abs(p.b - value) <= 6; }

// The skin's button: its grey panel over the button's rectangle with the label's ink in its middle, the
// darker active panel while a touch holds it; outside it the camera's background.
TEST_F(GUIDrawingMesa, AButtonDrawsItsPanelAndCentredLabelAndTheActivePanelWhileHeld)
{
    GUIScenes::PainterDraw() = [] { GUI::Button(Rect(20.0f, 20.0f, 100.0f, 30.0f), "OK"); };
    harness.StepFrames(2);
    std::vector<ColorRGBA32> pixels = ReadPixels();
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    EXPECT_TRUE(Grey(At(pixels, 23, 35), 84)) << Describe(At(pixels, 23, 35));
    EXPECT_TRUE(Grey(At(pixels, 116, 24), 84)) << Describe(At(pixels, 116, 24));
    const ColorRGBA32 beside = At(pixels, 15, 35);
    EXPECT_TRUE(beside.r < 10 && beside.b > 55) << "the background beside the button: " << Describe(beside);
    const int inkMiddle = InkIn(pixels, 50, 90, 22, 48);
    EXPECT_GT(inkMiddle, 20) << "the label \"OK\" is drawn";
    EXPECT_EQ(InkIn(pixels, 22, 50, 22, 48) + InkIn(pixels, 90, 118, 22, 48), 0) << "and centred";
    EXPECT_EQ(InkIn(pixels, 0, kWidth, 55, kHeight), 0) << "nothing below the button";

    harness.TouchDown(1, 40.0f, ScreenY(35.0f));
    harness.StepFrames(2);
    pixels = ReadPixels();
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    EXPECT_TRUE(Grey(At(pixels, 23, 35), 52)) << "the active panel: " << Describe(At(pixels, 23, 35));
    EXPECT_GT(InkIn(pixels, 50, 90, 22, 48), 20) << "the label stays";
    harness.TouchUp(1, 40.0f, ScreenY(35.0f));
    harness.StepFrames(2);
}

// A group clips what is drawn in it: the same long label drawn inside a 60-pixel group and outside it
// shows ink past the group's right edge only where it is not clipped.
TEST_F(GUIDrawingMesa, ALabelInAGroupIsCutAtTheGroupsEdge)
{
    const std::string text = "MMMMMMMMMMMM";
    GUIScenes::PainterDraw() = [&] {
        GUI::BeginGroup(Rect(20.0f, 20.0f, 60.0f, 30.0f));
        GUI::Label(Rect(0.0f, 0.0f, 170.0f, 30.0f), text);
        GUI::EndGroup();
        GUI::Label(Rect(20.0f, 70.0f, 170.0f, 30.0f), text);
    };
    harness.StepFrames(2);
    const std::vector<ColorRGBA32> pixels = ReadPixels();
    ASSERT_EQ(pixels.size(), size_t(kWidth) * kHeight);
    EXPECT_GT(InkIn(pixels, 20, 80, 20, 50), 30) << "the clipped label shows inside its group";
    EXPECT_EQ(InkIn(pixels, 80, kWidth, 15, 55), 0) << "and nothing past the group's edge";
    EXPECT_GT(InkIn(pixels, 80, kWidth, 70, 100), 30) << "the unclipped label runs on past that edge";
    EXPECT_EQ(InkIn(pixels, 0, 20, 0, kHeight), 0) << "nothing left of where both start";
}
} // namespace GUIDrawingTests
