// The effect showcase's bundle drawn on Mesa's OpenGL ES by the headless player: the ground in its
// colour under the camera, and the sparks a press on it spawns.
#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/Shell/ScriptedShellBackend.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/ScreenManagerIPhone.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Vector3.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/GLTestSkip.h"
#include "Tests/Support/MesaContext.h"
#include "Tests/Support/ProgramRun.h"
#include "Tests/Support/TemporaryFolder.h"

namespace gametest::showcasedrawingtest
{
// Width and height of the back buffer in pixels. They equal the 568 x 320 points at scale 2 that
// SetUp gives the harness (568 * 2 = 1136, 320 * 2 = 640), so a screen point from the camera can
// index the pixels read back. Change them together with that call.
constexpr int kShowcaseDrawWidth = 1136;
constexpr int kShowcaseDrawHeight = 640;
// Global because the device maker is handed over as a plain function pointer, which can carry no
// fixture state.
MesaBackBuffer g_ShowcaseDrawBuffer;

GfxDevice* ShowcaseDrawDevice() { return MakeMesaDeviceWithBackBuffer(kShowcaseDrawWidth, kShowcaseDrawHeight, g_ShowcaseDrawBuffer); }

class ShowcaseDrawing : public ::testing::Test
{
protected:
    void SetUp() override
    {
        if (!mesa.Open())
        {
            QUARN_END_TEST_WITHOUT_GLES(mesa.LastError());
        }
        std::vector<std::string> environment = {"HOME=" + m_Folder.Path("home"), "XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME"};
#ifdef QUARN_SANITIZER
        environment.push_back("ASAN_OPTIONS=detect_leaks=0");
#endif
        const std::string data = m_Folder.Path("Showcase/Data");
        const ProgramResult written = RunProgram(QUARN_SHOWCASE_WRITER, {data}, environment);
        ASSERT_EQ(written.status, 0) << written.output;
        harness.SetScreen(568, 320, 2.0f, 326.0f);
        // Set before the start, so that the player comes up on the Mesa device whose back buffer
        // Pixels reads.
        harness.SetGraphicsDeviceMaker(&ShowcaseDrawDevice);
        harness.SetFrameTime(1.0 / 32.0);
        ASSERT_TRUE(harness.StartFromDataFolder(data)) << harness.GetError();
        // The view lays itself out over the window, as the shell's view controller has it.
        int width = 0, height = 0;
        harness.Backend().DrawableSize(&width, &height);
        UpdateScreenSize(static_cast<unsigned>(width), static_cast<unsigned>(height), kScreenOrientationLandscape3);
    }
    void TearDown() override
    {
        // The surfaces are given back while the device still exists, so this comes before Stop.
        // The checks cover a SetUp that ended before a device or its buffer was made.
        if (GfxDevice* device = GetGfxDevicePtr(); device != nullptr && g_ShowcaseDrawBuffer.color != nullptr)
        {
            device->RestoreBackBufferTargets();
            device->DestroyTargetSurface(g_ShowcaseDrawBuffer.color);
            device->DestroyTargetSurface(g_ShowcaseDrawBuffer.depth);
        }
        // Cleared so that a later test cannot find pointers to destroyed surfaces.
        g_ShowcaseDrawBuffer = {};
        harness.Stop();
    }
    // The back buffer after the last frame, bottom row first.
    std::vector<ColorRGBA32> Pixels() { return ReadMesaBackBuffer(g_ShowcaseDrawBuffer, kShowcaseDrawWidth, kShowcaseDrawHeight); }
    // Pixels of the sparks' gold within the radius (pixels) of the point.
    static int SparkPixelsNear(const std::vector<ColorRGBA32>& pixels, int cx, int cy, int radius)
    {
        int count = 0;
        for (int y = std::max(0, cy - radius); y < std::min(kShowcaseDrawHeight, cy + radius); ++y)
            for (int x = std::max(0, cx - radius); x < std::min(kShowcaseDrawWidth, cx + radius); ++x)
            {
                const ColorRGBA32 c = pixels[static_cast<size_t>(y) * kShowcaseDrawWidth + static_cast<size_t>(x)];
                // Gold needs strong red and green with weak blue. The ground, at about (64, 115,
                // 64), already fails the red limit and is never counted.
                count += c.r > 200 && c.g > 140 && c.b < 130 ? 1 : 0;
            }
        return count;
    }

    // Declared first, so it is destroyed last, after the harness.
    MesaContextScope mesa;
    TemporaryFolder m_Folder{"showcase-drawing"};
    SceneHarness harness;
};

TEST_F(ShowcaseDrawing, TheGroundIsDrawnInItsColourAndAPressOnItDrawsSparks)
{
    harness.StepFrames(10);
    const QuarnEngine::Vector3 centre = QuarnEngine::Camera::get_main()->WorldToScreenPoint(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    const int cx = static_cast<int>(centre.x);
    // No flip is needed: screen points and the rows of Pixels both count from the bottom.
    const int cy = static_cast<int>(centre.y);
    std::vector<ColorRGBA32> pixels = Pixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kShowcaseDrawWidth) * kShowcaseDrawHeight);
    // The ground's green (0.25, 0.45, 0.25) at its centre; nothing golden there yet.
    const ColorRGBA32 ground = pixels[static_cast<size_t>(cy) * kShowcaseDrawWidth + static_cast<size_t>(cx)];
    // 0.25 * 255 is about 64 and 0.45 * 255 about 115; the tolerance of 3 leaves room for
    // rounding.
    EXPECT_NEAR(ground.r, 64, 3);
    EXPECT_NEAR(ground.g, 115, 3);
    EXPECT_NEAR(ground.b, 64, 3);
    EXPECT_EQ(SparkPixelsNear(pixels, cx, cy, 120), 0);

    harness.TouchDown(1, centre.x, centre.y);
    // A frame runs between down and up, so the player sees the press before its release.
    harness.StepFrame();
    harness.TouchUp(1, centre.x, centre.y);
    // Six frames of 1/32 s are about 0.19 s, early enough that the short burst is still on screen.
    harness.StepFrames(6);
    pixels = Pixels();
    ASSERT_FALSE(pixels.empty());
    // Rows grow upwards, so adding 30 moves the square above the pressed point.
    EXPECT_GT(SparkPixelsNear(pixels, cx, cy + 30, 120), 20) << "the sparks burst above the pressed point";
}
} // namespace gametest::showcasedrawingtest
