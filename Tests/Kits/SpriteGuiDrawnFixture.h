#pragma once
// The sprite GUI's scene fixture drawn for real, for either copy of the GUI (the level screens' own
// and the bar kit's, built from the same source): the player on the OpenGL ES device over Mesa renders
// the GUI camera, which clears to kClear, and the back buffer is read back. SceneTest is that copy's
// scene fixture, with its screen size, harness, camera, StartScene and PixelOf.
#include <cmath>
#include <cstddef>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Math/ColorRGBA32.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Vector2.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"

template<class SceneTest>
class SpriteGuiDrawnFixture : public SceneTest
{
protected:
    static constexpr int kWidth = SceneTest::kScreenWidth;
    static constexpr int kHeight = SceneTest::kScreenHeight;
    static inline const QuarnEngine::Color kClear{0.2f, 0.3f, 0.4f, 1.0f};

    static GfxDevice* MakeDevice() { return MakeMesaDeviceWithBackBuffer(kWidth, kHeight, s_BackBuffer); }

    void SetUp() override
    {
        if (!m_Mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(m_Mesa.LastError());
        }
        SceneTest::SetUp();
        this->harness.SetGraphicsDeviceMaker(&SpriteGuiDrawnFixture::MakeDevice);
        this->StartScene();
        this->camera->set_clearFlags(QuarnEngine::CameraClearFlags::SolidColor);
        this->camera->set_backgroundColor(kClear);
    }
    void TearDown() override
    {
        ReleaseMesaBackBuffer(s_BackBuffer);
        SceneTest::TearDown();
        m_Mesa.Close();
    }

    // The back buffer's pixels, bottom row first.
    static std::vector<ColorRGBA32> ReadBack() { return ReadMesaBackBuffer(s_BackBuffer, kWidth, kHeight); }
    // The pixel under a point of the panel's GUI space, as the panel's camera shows it; transparent
    // black off the screen.
    ColorRGBA32 At(const std::vector<ColorRGBA32>& pixels, QuarnEngine::Vector2 guiPoint)
    {
        const QuarnEngine::Vector2 pixel = this->PixelOf(guiPoint);
        const int x = static_cast<int>(std::floor(pixel.x));
        const int y = static_cast<int>(std::floor(pixel.y));
        if (x < 0 || y < 0 || x >= kWidth || y >= kHeight)
            return ColorRGBA32(0, 0, 0, 0);
        return pixels[static_cast<size_t>(y * kWidth + x)];
    }

    MesaContextScope m_Mesa;

private:
    static inline MesaBackBuffer s_BackBuffer;
};
