// An immediate-mode bar drawn for real: the player on the OpenGL ES device over Mesa runs its GUI pass
// after the camera has cleared the screen, and the back buffer is read on either side of the fill's
// edge.
#include <vector>

#include <gtest/gtest.h>

#include "KitDrawnTestSupport.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Kits/Vitrane/VitraneGuiRendererFilled.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "VitraneTestSupport.h"

namespace vitranetest
{
namespace
{
using QuarnEngine::Color;
using QuarnEngine::Vector2;
using scripting::Ref;
using namespace VitraneToolkit;

// An odd width, so that the screen's half is rounded down.
constexpr int kGuiDrawnWidth = 1025;
constexpr int kGuiDrawnHeight = 768;
MesaBackBuffer g_VitraneGuiDrawnBackBuffer;

class VitraneGuiDrawn : public VitraneSceneTest
{
protected:
    static GfxDevice* MakeDevice() { return MakeMesaDeviceWithBackBuffer(kGuiDrawnWidth, kGuiDrawnHeight, g_VitraneGuiDrawnBackBuffer); }

    void SetUp() override
    {
        if (!m_Mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(m_Mesa.LastError());
        }
        harness.SetGraphicsDeviceMaker(&VitraneGuiDrawn::MakeDevice);
        VitraneSceneTest::SetUp();
        SetCurrentScreenSize(kGuiDrawnWidth, kGuiDrawnHeight);
        Ref<QuarnEngine::Camera> camera = QuarnEngine::GameObject::New("Camera")->AddComponent<QuarnEngine::Camera>();
        camera->set_clearFlags(QuarnEngine::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(kBlue);
    }
    void TearDown() override
    {
        ReleaseMesaBackBuffer(g_VitraneGuiDrawnBackBuffer);
        VitraneSceneTest::TearDown();
        m_Mesa.Close();
    }

    // The pixel at a GUI point (y down) of the back buffer, whose rows are stored bottom first.
    static ColorRGBA32 At(const std::vector<ColorRGBA32>& pixels, int x, int guiY)
    {
        const int row = kGuiDrawnHeight - 1 - guiY;
        return pixels[static_cast<size_t>(row * kGuiDrawnWidth + x)];
    }
    static std::vector<ColorRGBA32> ReadBack() { return ReadMesaBackBuffer(g_VitraneGuiDrawnBackBuffer, kGuiDrawnWidth, kGuiDrawnHeight); }

    static inline const Color kBlue{0.0f, 0.0f, 1.0f, 1.0f};
    MesaContextScope m_Mesa;
};

TEST_F(VitraneGuiDrawn, ABarAnchoredAtTheCentreShowsItsColourUpToItsValue)
{
    const Color red(1, 0, 0, 1);
    Ref<VitraneBar> bar = MakeBar("Drawn Bar", 0, 100, 50);
    Ref<VitraneGuiRendererFilled> renderer = bar->get_gameObject()->AddComponent<VitraneGuiRendererFilled>();
    renderer->barTexture = MakeTexture(100, 20, Color(1, 1, 1, 1));
    renderer->barColor = red;
    renderer->sizing = VitraneGuiSizing::Pixels;
    renderer->size = Vector2(100, 20);
    renderer->position = Vector2(0, 0);
    renderer->screenAnchor = VitraneGuiPivot::Center;
    harness.StepFrames(3);
    // The box: from (1025 / 2 rounded down - 50, 384 - 10), 100 x 20; the fill ends 50 pixels in.
    const Vector2 box = renderer->ScreenPosition(Vector2(0, 0), Vector2(100, 20));
    ASSERT_EQ(box.x, 462.0f);
    const std::vector<ColorRGBA32> pixels = ReadBack();
    ASSERT_FALSE(pixels.empty()) << "the back buffer could not be read";
    const int row = 384;
    EXPECT_TRUE(KitPixelSeen(At(pixels, static_cast<int>(box.x) + 25, row), red)) << "inside the filled half";
    EXPECT_TRUE(KitPixelSeen(At(pixels, static_cast<int>(box.x) + 75, row), kBlue)) << "beyond the fill's edge";
    EXPECT_TRUE(KitPixelSeen(At(pixels, static_cast<int>(box.x) - 5, row), kBlue)) << "left of the bar";
    EXPECT_TRUE(KitPixelSeen(At(pixels, static_cast<int>(box.x) + 25, row - 15), kBlue)) << "above the bar";
}
} // namespace
} // namespace vitranetest
