// The canvas bar renderers drawn for real: the player on the OpenGL ES device over Mesa draws an
// overlay canvas with a filled bar over its background and a radial dial, and the back buffer is read
// where the cuts put their edges.
#include <cmath>
#include <vector>

#include <gtest/gtest.h>

#include "KitDrawnTestSupport.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererFilled.h"
#include "Scripts/Kits/Vitrane/VitraneSpriteEntry.h"
#include "Scripts/Kits/Vitrane/VitraneSpriteGraphic.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "VitraneTestSupport.h"

namespace vitranetest
{
namespace
{
using QuarnEngine::Color;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;
using namespace VitraneToolkit;

MesaBackBuffer g_VitraneDrawnBackBuffer;

class VitraneCanvasDrawn : public VitraneSceneTest
{
protected:
    static GfxDevice* MakeDevice() { return MakeMesaDeviceWithBackBuffer(kScreenWidth, kScreenHeight, g_VitraneDrawnBackBuffer); }

    void SetUp() override
    {
        if (!m_Mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(m_Mesa.LastError());
        }
        harness.SetGraphicsDeviceMaker(&VitraneCanvasDrawn::MakeDevice);
        VitraneSceneTest::SetUp();
        Ref<QuarnEngine::GameObject> cameraObject = QuarnEngine::GameObject::New("Camera");
        Ref<QuarnEngine::Camera> camera = cameraObject->AddComponent<QuarnEngine::Camera>();
        camera->set_clearFlags(QuarnEngine::CameraClearFlags::SolidColor);
        camera->set_backgroundColor(kClear);
        canvas = MakeCanvas();
        white = MakeTexture(16, 16, Color(1, 1, 1, 1));
    }
    void TearDown() override
    {
        canvas = nullptr;
        white = nullptr;
        ReleaseMesaBackBuffer(g_VitraneDrawnBackBuffer);
        VitraneSceneTest::TearDown();
        m_Mesa.Close();
    }

    // The back buffer's pixels, bottom row first.
    static std::vector<ColorRGBA32> ReadBack() { return ReadMesaBackBuffer(g_VitraneDrawnBackBuffer, kScreenWidth, kScreenHeight); }
    // The pixel at an offset in pixels from the screen's centre (the canvas's centre).
    static ColorRGBA32 At(const std::vector<ColorRGBA32>& pixels, float dx, float dy)
    {
        const int x = static_cast<int>(std::floor(kScreenWidth * 0.5f + dx));
        const int y = static_cast<int>(std::floor(kScreenHeight * 0.5f + dy));
        return pixels[static_cast<size_t>(y * kScreenWidth + x)];
    }

    static inline const Color kClear{0.2f, 0.3f, 0.4f, 1.0f};
    MesaContextScope m_Mesa;
    Ref<QuarnEngine::GameObject> canvas;
    Ref<QuarnEngine::Texture2D> white;
};

TEST_F(VitraneCanvasDrawn, AFilledBarCoversItsFractionOfTheBackgroundAndARadialDialItsSweep)
{
    const Color red(1, 0, 0, 1);
    const Color blue(0, 0, 1, 1);
    const Color green(0, 1, 0, 1);
    // A 200 x 20 bar centred 100 pixels above the centre, at 0.3 over a blue background.
    Ref<VitraneCanvasRendererFilled> bar = MakeCanvasBar<VitraneCanvasRendererFilled>(canvas, 200, 20, 30);
    bar->get_transform()->set_localPosition(Vector3(0, 100, 0));
    // The background image takes its sprite's native size: a sprite of the bar's size.
    const Ref<QuarnEngine::Sprite> strip = MakeSprite(MakeTexture(200, 20, Color(1, 1, 1, 1)));
    Ref<VitraneSpriteEntry> background = scripting::MakeRef<VitraneSpriteEntry>(strip);
    background->color = blue;
    bar->backgroundSprites->Add(background);
    bar->barSprite = strip;
    bar->barColor = red;
    bar->fillDirection = VitraneFillDirection::LeftToRight;

    // A 100 x 100 dial 100 pixels below the centre, filled clockwise from 12 o'clock by a quarter.
    Ref<QuarnEngine::RectTransform> dialRect = CanvasBarObject(canvas, 100, 100, 0, Vector2(0.5f, 0.5f));
    dialRect->set_localPosition(Vector3(0, -100, 0));
    dialRect->get_gameObject()->AddComponent<QuarnEngine::CanvasRenderer>();
    Ref<VitraneSpriteGraphic> dial = dialRect->get_gameObject()->AddComponent<VitraneSpriteGraphic>();
    dial->sprite = MakeSprite(white);
    dial->SetColor(green);
    dial->fillDirection = VitraneFillDirection::RadialClockwise;
    dial->fillAmount = 0.25f;
    harness.StepFrames(2);
    const std::vector<ColorRGBA32> pixels = ReadBack();
    ASSERT_FALSE(pixels.empty()) << "the back buffer could not be read";

    const struct
    {
        const char* what;
        float dx, dy;
        Color expected;
    } places[] = {
        {"the bar's left end", -95, 100, red},
        {"inside the bar's moving edge (30 % of 200 from the left)", -45, 100, red},
        {"beyond it, the background", -35, 100, blue},
        {"the background's right end", 95, 100, blue},
        {"above the bar", 0, 115, kClear},
        {"the dial's top-right quarter", 25, -75, green},
        {"its top-left quarter, not yet swept", -25, -75, kClear},
        {"its bottom-right quarter", 25, -125, kClear},
    };
    for (const auto& place : places)
        EXPECT_TRUE(KitPixelSeen(At(pixels, place.dx, place.dy), place.expected)) << place.what;
}
} // namespace
} // namespace vitranetest
