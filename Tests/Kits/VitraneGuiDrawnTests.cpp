// An immediate-mode bar drawn for real: the player on the OpenGL ES device over Mesa runs its GUI pass
// after the camera has cleared the screen, and the back buffer is read on either side of the fill's
// edge.
#include <cmath>
#include <cstdlib>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GLES/GlesShellSurfaces.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Image/ImageView.h"
#include "Runtime/Image/TextureFormat.h"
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
        if (GfxDevice* device = GetGfxDevicePtr(); device != nullptr && g_VitraneGuiDrawnBackBuffer.color != nullptr)
        {
            device->RestoreBackBufferTargets();
            device->DestroyTargetSurface(g_VitraneGuiDrawnBackBuffer.color);
            device->DestroyTargetSurface(g_VitraneGuiDrawnBackBuffer.depth);
        }
        g_VitraneGuiDrawnBackBuffer.color = g_VitraneGuiDrawnBackBuffer.depth = nullptr;
        VitraneSceneTest::TearDown();
        m_Mesa.Close();
    }

    // The pixel at a GUI point (y down) of the back buffer, whose rows are stored bottom first.
    static ColorRGBA32 At(const std::vector<ColorRGBA32>& pixels, int x, int guiY)
    {
        const int row = kGuiDrawnHeight - 1 - guiY;
        return pixels[static_cast<size_t>(row * kGuiDrawnWidth + x)];
    }
    static std::vector<ColorRGBA32> ReadBack()
    {
        std::vector<ColorRGBA32> pixels(static_cast<size_t>(kGuiDrawnWidth * kGuiDrawnHeight));
        SetEngineRenderTarget(g_VitraneGuiDrawnBackBuffer.color, g_VitraneGuiDrawnBackBuffer.depth);
        ImageView image(kGuiDrawnWidth, kGuiDrawnHeight, kGuiDrawnWidth * 4, kTexFormatRGBA32, pixels.data());
        if (!GetGfxDevicePtr()->ReadPixels(image, 0, 0, kGuiDrawnWidth, kGuiDrawnHeight, 0, 0))
            pixels.clear();
        return pixels;
    }
    static ::testing::AssertionResult Seen(ColorRGBA32 seen, const Color& expected)
    {
        const auto channel = [](float value) { return static_cast<int>(std::lround(value * 255.0f)); };
        if (std::abs(seen.r - channel(expected.r)) <= 2 && std::abs(seen.g - channel(expected.g)) <= 2 && std::abs(seen.b - channel(expected.b)) <= 2)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "seen (" << int(seen.r) << ", " << int(seen.g) << ", " << int(seen.b) << "), expected ("
                                             << channel(expected.r) << ", " << channel(expected.g) << ", " << channel(expected.b) << ")";
    }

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
    EXPECT_TRUE(Seen(At(pixels, static_cast<int>(box.x) + 25, row), red)) << "inside the filled half";
    EXPECT_TRUE(Seen(At(pixels, static_cast<int>(box.x) + 75, row), kBlue)) << "beyond the fill's edge";
    EXPECT_TRUE(Seen(At(pixels, static_cast<int>(box.x) - 5, row), kBlue)) << "left of the bar";
    EXPECT_TRUE(Seen(At(pixels, static_cast<int>(box.x) + 25, row - 15), kBlue)) << "above the bar";
}
} // namespace
} // namespace vitranetest
