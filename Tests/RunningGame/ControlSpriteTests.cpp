// What the player sees of a touch trace: the floating joystick's image under the finger while it is
// used and gone once it has faded after the release, and the player's sprite carried right with the
// body the stick rolled. Expected colours and places are the level's own data.
#include <cmath>
#include <string>
#include <vector>

#include "RunningGameSupport.h"

namespace runninggame
{
namespace
{
using Layout = DemoLevelLayout;

// Screen pixels (origin bottom left). The finger lands in the upper left of the region, far from where
// the stick is laid out, so that the stick is only seen there once it has jumped under the finger.
constexpr int kStickFingerX = 170;
constexpr int kStickFingerY = 470;

int FramesFor(double seconds, double frameTime) { return static_cast<int>(std::ceil(seconds / frameTime - 1e-9)); }

// The colour drawn over the background with the colour's own alpha.
ColorRGBA32 OverBackground(ColorRGBA32 color)
{
    const float a = color.a / 255.0f;
    auto mix = [a](uint8_t over, uint8_t under) { return static_cast<uint8_t>(std::lround(over * a + under * (1.0f - a))); };
    const ColorRGBA32 back = Layout::kBackgroundColor;
    return ColorRGBA32{mix(color.r, back.r), mix(color.g, back.g), mix(color.b, back.b), 255};
}
} // namespace

class ControlSprites : public RunningGameTest
{
protected:
    // Inside the stick's laid-out rect, and further from the finger than the pressed stick reaches.
    static int HomeProbeX() { return static_cast<int>(Layout::kJoystickAnchor[0] * kPixelWidth + 0.45f * Layout::kJoystickSize[0]); }
    static int HomeProbeY() { return static_cast<int>(Layout::kJoystickAnchor[1] * kPixelHeight - 0.45f * Layout::kJoystickSize[1]); }

    // Reads the back buffer once for the checks that follow.
    void Capture()
    {
        pixels = ReadPixels();
        ASSERT_EQ(pixels.size(), static_cast<size_t>(kPixelWidth * kPixelHeight));
    }
    ColorRGBA32 At(int x, int y) const { return pixels[static_cast<size_t>(y * kPixelWidth + x)]; }
    void ExpectAt(const char* what, int x, int y, ColorRGBA32 expected) const
    {
        const ColorRGBA32 seen = At(x, y);
        EXPECT_TRUE(SameColor(seen, expected)) << what << " at " << x << "," << y << " shows " << Describe(seen) << ", not "
                                               << Describe(expected);
    }
    void ExpectWorld(const char* what, const Vector3f& world, ColorRGBA32 expected)
    {
        int x = 0, y = 0;
        ASSERT_TRUE(ScreenPixelOf(world, x, y)) << what << " is off screen";
        ExpectAt(what, x, y, expected);
    }

    std::vector<ColorRGBA32> pixels;
};

TEST_F(ControlSprites, TheStickShowsUnderTheFingerFadesAfterTheReleaseAndThePlayerIsDrawnWhereItRolled)
{
    Frames(kSettleFrames);
    const Vector3f start = PlayerPosition();
    ASSERT_NO_FATAL_FAILURE(Capture());
    ExpectAt("the idle stick", kStickFingerX, kStickFingerY, Layout::kBackgroundColor);
    ExpectAt("the idle stick's laid-out place", HomeProbeX(), HomeProbeY(), Layout::kBackgroundColor);
    ExpectWorld("the player at rest", start, Layout::kPlayerColor);

    // The finger lands, moves a centimetre right and is held; the stick stays where it landed, and the
    // tilted world rolls the body right.
    const int shownFrame = FramesFor(Layout::kJoystickFadeIn + 0.05, kFrameTime);
    bool rolled = false;
    harness.TouchDown(0, static_cast<float>(kStickFingerX), static_cast<float>(kStickFingerY));
    for (int frame = 1; frame <= kMoveFrames + kHoldFrames; ++frame)
    {
        if (frame > 1 && frame <= kMoveFrames + 1)
            harness.TouchMove(0, kStickFingerX + CentimetrePixels() * static_cast<float>(frame - 1) / kMoveFrames, static_cast<float>(kStickFingerY));
        Frames(1);
        if (frame == shownFrame)
        {
            ASSERT_NO_FATAL_FAILURE(Capture());
            ExpectAt("the held stick under the finger", kStickFingerX, kStickFingerY, Layout::kJoystickPressedColor);
            ExpectAt("the stick's laid-out place, away from the finger", HomeProbeX(), HomeProbeY(), Layout::kBackgroundColor);
        }
        // Once the body has rolled further right than its own size, its sprite has left where it started.
        const Vector3f now = PlayerPosition();
        if (!rolled && now.x > start.x + Layout::kPlayerSize)
        {
            rolled = true;
            ASSERT_NO_FATAL_FAILURE(Capture());
            ExpectWorld("the player where it rolled", now, Layout::kPlayerColor);
            ExpectWorld("where the player started", start, Layout::kBackgroundColor);
        }
    }
    EXPECT_TRUE(rolled) << "the tilted world rolled the body right, to " << PlayerPosition().x;
    const float releaseX = kStickFingerX + CentimetrePixels();
    harness.TouchUp(0, releaseX, static_cast<float>(kStickFingerY));

    // Before the hide delay has run out the released stick still shows, in its rest colour.
    Frames(FramesFor(Layout::kJoystickHideDelay - 0.1, kFrameTime));
    ASSERT_NO_FATAL_FAILURE(Capture());
    ExpectAt("the released stick before its hide delay", kStickFingerX, kStickFingerY, OverBackground(Layout::kJoystickColor));

    const int goneFrames = FramesFor(Layout::kJoystickHideDelay + Layout::kJoystickFadeOut + 0.1, kFrameTime);
    Frames(goneFrames - FramesFor(Layout::kJoystickHideDelay - 0.1, kFrameTime));
    ASSERT_NO_FATAL_FAILURE(Capture());
    ExpectAt("the stick faded after the release", kStickFingerX, kStickFingerY, Layout::kBackgroundColor);
}
} // namespace runninggame
