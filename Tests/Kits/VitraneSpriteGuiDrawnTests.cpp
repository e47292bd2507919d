// A sprite-GUI bar drawn for real: the player on the OpenGL ES device over Mesa renders the bar kit's
// GUI camera, and the back buffer is read where the bar's fill ends.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "KitDrawnTestSupport.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Scripts/Kits/Vitrane/VitraneBar.h"
#include "Scripts/Kits/Vitrane/VitraneMeshRendererFilled.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "VitraneSpriteGuiTestSupport.h"

namespace vitraneguitest
{
namespace
{
using namespace VitraneToolkit;
using QuarnEngine::Color;
using QuarnEngine::Vector2;

MesaBackBuffer g_VitraneGuiBackBuffer;

class VitraneMeshDrawn : public VitraneGuiSceneTest
{
protected:
    static GfxDevice* MakeDevice() { return MakeMesaDeviceWithBackBuffer(kScreenWidth, kScreenHeight, g_VitraneGuiBackBuffer); }

    void SetUp() override
    {
        if (!m_Mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(m_Mesa.LastError());
        }
        VitraneGuiSceneTest::SetUp();
        harness.SetGraphicsDeviceMaker(&VitraneMeshDrawn::MakeDevice);
        StartScene();
        camera->set_clearFlags(QuarnEngine::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(kClear);
    }
    void TearDown() override
    {
        ReleaseMesaBackBuffer(g_VitraneGuiBackBuffer);
        VitraneGuiSceneTest::TearDown();
        m_Mesa.Close();
    }

    // The back buffer's pixels, bottom row first.
    static std::vector<ColorRGBA32> ReadBack() { return ReadMesaBackBuffer(g_VitraneGuiBackBuffer, kScreenWidth, kScreenHeight); }
    // The pixel under a point of the panel's GUI space, as the panel's camera shows it.
    ColorRGBA32 At(const std::vector<ColorRGBA32>& pixels, Vector2 guiPoint)
    {
        const Vector2 pixel = PixelOf(guiPoint);
        const int x = static_cast<int>(std::floor(pixel.x));
        const int y = static_cast<int>(std::floor(pixel.y));
        if (x < 0 || y < 0 || x >= kScreenWidth || y >= kScreenHeight)
            return ColorRGBA32(0, 0, 0, 0);
        return pixels[static_cast<size_t>(y * kScreenWidth + x)];
    }

    static inline const Color kClear{0.2f, 0.3f, 0.4f, 1.0f};
    MesaContextScope m_Mesa;
};

TEST_F(VitraneMeshDrawn, AFilledBarShowsItsColourOverTheFilledPartAndTheClearColourBeyond)
{
    const Color red(1, 0, 0, 1);
    // A 100 x 20 bar centred on the panel at 0.3, filled from the left.
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Drawn Bar");
    object->get_transform()->SetParent(panel->get_transform(), false);
    Ref<VitraneBar> bar = object->AddComponent<VitraneBar>();
    bar->currentValue = 30;
    Ref<VitraneMeshRendererFilled> renderer = object->AddComponent<VitraneMeshRendererFilled>();
    renderer->barTexture = MakeTexture(100, 20, Color(1, 1, 1, 1));
    renderer->barColor = red;
    harness.StepFrames(3);
    const std::vector<ColorRGBA32> pixels = ReadBack();
    ASSERT_FALSE(pixels.empty()) << "the back buffer could not be read";

    const struct
    {
        const char* what;
        Vector2 at;
        Color expected;
    } places[] = {
        {"the bar's left end", Vector2(-47, 0), red},
        {"inside the fill's end (30 of 100 from the left)", Vector2(-23, 0), red},
        {"beyond it", Vector2(-17, 0), kClear},
        {"the empty right end", Vector2(47, 0), kClear},
        {"above the bar", Vector2(-40, 14), kClear},
    };
    for (const auto& place : places)
        EXPECT_TRUE(KitPixelSeen(At(pixels, place.at), place.expected)) << place.what;

    // A higher value moves the drawn end in the next frames.
    bar->currentValue = 80;
    harness.StepFrames(2);
    const std::vector<ColorRGBA32> fuller = ReadBack();
    EXPECT_TRUE(KitPixelSeen(At(fuller, Vector2(25, 0)), red));
    EXPECT_TRUE(KitPixelSeen(At(fuller, Vector2(35, 0)), kClear));
}
} // namespace
} // namespace vitraneguitest
