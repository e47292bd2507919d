// The demo level played with the keys on each screen shape the selection screen's grid is laid out
// for: rolled into the ground's corners and floated up the walls, the ball stays in sight in every
// frame, clear of the float button, the energy bar, the score and the reference-points button, and the
// player's pixels show it.
#include <cmath>
#include <string>
#include <vector>

#include "Platform/Shell/ShellBackend.h"
#include "RunningGameSupport.h"
#include "Scripts/Engine/Application.h"
#include "Tools/DemoLevel/DemoSelectScreen.h"

namespace runninggame
{
namespace
{
using Layout = DemoLevelLayout;
constexpr int32_t kBallInSightKeyA = 97;
constexpr int32_t kBallInSightShift = kShellKeyCodeLeftShift;
// Every so many frames the player's picture is read too.
constexpr int kBallInSightPictureEvery = 20;

struct BallInSightShape
{
    const char* name; // for the test's name
    PlayerScreen screen;
};
const BallInSightShape kBallInSightShapes[] = {{"568x320at2", {568, 320, 2.0f}}, {"320x568at1", {320, 568, 1.0f}},
                                               {"400x400at1", {400, 400, 1.0f}}, {"1000x200at1", {1000, 200, 1.0f}},
                                               {"600x700at1", {600, 700, 1.0f}}};
} // namespace

class BallInSight : public RunningGameTest, public ::testing::WithParamInterface<BallInSightShape>
{
protected:
    PlayerScreen ScreenToPlay() const override { return GetParam().screen; }

    // The ball lies inside the screen and under nothing drawn over the level; on a frame whose
    // picture is read, while the ball is drawn (not blinking from a face's touch), the screen shows it
    // across its middle. Counts the pictures read.
    void ExpectInSight(int frame, bool readPicture)
    {
        const Vector3f at = PlayerPosition();
        const float r = 0.5f * Layout::kPlayerSize;
        int left = 0, bottom = 0, right = 0, top = 0;
        const bool onScreen = ScreenPixelOf(Vector3f(at.x - r, at.y - r, 0.0f), left, bottom) &&
                              ScreenPixelOf(Vector3f(at.x + r, at.y + r, 0.0f), right, top);
        EXPECT_TRUE(onScreen) << "frame " << frame << ": the ball at " << at.x << "," << at.y << " is off the screen";
        const ScreenRect ball{static_cast<float>(left), static_cast<float>(bottom), static_cast<float>(right), static_cast<float>(top)};
        for (const Cover& cover : LevelCovers())
            EXPECT_FALSE(Overlap(ball, cover.rect)) << "frame " << frame << ": the ball at " << Describe(ball) << " is under " << cover.what
                                                    << " at " << Describe(cover.rect);
        if (!onScreen || !readPicture || StateOf(Layout::kPlayerName, Layout::kHitMachine) != Layout::kSafeState)
            return;
        const std::vector<ColorRGBA32> pixels = ReadPixels();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(PixelWidth() * PixelHeight()));
        // The middle and four points half way to the rim, where the float button's ring and arrow lie
        // when it is drawn over the ball.
        const float probes[][2] = {{0.0f, 0.0f}, {0.5f, 0.0f}, {-0.5f, 0.0f}, {0.0f, 0.5f}, {0.0f, -0.5f}};
        for (const auto& probe : probes)
        {
            int x = 0, y = 0;
            ASSERT_TRUE(ScreenPixelOf(Vector3f(at.x + probe[0] * r, at.y + probe[1] * r, 0.0f), x, y));
            const ColorRGBA32 seen = pixels[static_cast<size_t>(y * PixelWidth() + x)];
            // A coin the ball rolls over is drawn over it.
            EXPECT_TRUE(ShowsImage(seen, DemoImage::Ball) || ShowsImage(seen, DemoImage::Coin)) << "frame " << frame << ": the screen at " << x << "," << y << " on the ball shows "
                                                           << Describe(seen);
        }
        ++pictures;
    }

    int pictures = 0;
};

// A played run: rolled left into the corner, floated up the left wall into the ceiling's corner, dropped,
// rolled right into the other corner, floated and rolled right there (the ground's enemy chases the
// ball and pushes it about). Every frame the ball is in sight, and it reached both corners of the
// ground and the ceiling's left one; the ceiling's right corner is in the layout test's places. Left
// first: the roll right picks up the first coin, which completes the level and leaves it for the
// selection screen 8 seconds later.
TEST_P(BallInSight, APlayedRunKeepsTheBallInSightClearOfTheControls)
{
    Frames(kSettleFrames);
    const float r = 0.5f * Layout::kPlayerSize;
    const float inside = Layout::kBoxes[2].center[0] - 0.5f * Layout::kBoxes[2].size[0] - r;
    const float floor = Layout::kGroundTop + r;
    const float ceiling = Layout::kBoxes[3].center[1] - 0.5f * Layout::kBoxes[3].size[1] - r;
    const struct
    {
        std::vector<int32_t> keys;
        int frames;
    } steps[] = {{{kBallInSightKeyA}, 80},
                 {{kBallInSightShift}, 80},
                 {{kBallInSightShift, kBallInSightKeyA}, 80},
                 {{}, 60},
                 {{kKeyD}, 100},
                 {{kBallInSightShift}, 60},
                 {{kBallInSightShift, kKeyD}, 80},
                 {{}, 40}};
    bool leftCorner = false, rightCorner = false, ceilingCorner = false;
    int frame = 0;
    for (const auto& step : steps)
    {
        for (int32_t key : step.keys)
            harness.PressKey(key);
        for (int i = 0; i < step.frames; ++i, ++frame)
        {
            Frames(1);
            ExpectInSight(frame, frame % kBallInSightPictureEvery == 0);
            const Vector3f at = PlayerPosition();
            leftCorner |= std::fabs(at.x + inside) < 0.5f && std::fabs(at.y - floor) < 0.5f;
            rightCorner |= std::fabs(at.x - inside) < 0.5f && std::fabs(at.y - floor) < 0.5f;
            ceilingCorner |= std::fabs(at.x + inside) < 0.5f && std::fabs(at.y - ceiling) < 0.5f;
        }
        for (int32_t key : step.keys)
            harness.ReleaseKey(key);
    }
    EXPECT_TRUE(leftCorner) << "the ball reached the ground's left corner";
    EXPECT_TRUE(rightCorner) << "the ball reached the ground's right corner";
    EXPECT_TRUE(ceilingCorner) << "the ball reached the ceiling's left corner";
    EXPECT_GT(pictures, frame / kBallInSightPictureEvery / 2) << "most pictures were read with the ball drawn";
    EXPECT_EQ(QuarnEngine::Application::get_loadedLevelName(), DemoSelectLayout::kDemoLevelScene) << "still on the level";
}

INSTANTIATE_TEST_SUITE_P(GridShapes, BallInSight, ::testing::ValuesIn(kBallInSightShapes),
                         [](const ::testing::TestParamInfo<BallInSightShape>& info) { return std::string(info.param.name); });
} // namespace runninggame
