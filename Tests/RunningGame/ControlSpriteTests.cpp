// What the player sees of a touch trace: the floating joystick's ring around the finger while it is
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

// Screen pixels (origin bottom left). The finger lands in the upper left of the region (whose top is
// 160 pixels below the screen's here), far from where the stick is laid out, so that the stick is only
// seen there once it has jumped under the finger.
constexpr int kStickFingerX = 170;
constexpr int kStickFingerY = 400;

int FramesFor(double seconds, double frameTime) { return static_cast<int>(std::ceil(seconds / frameTime - 1e-9)); }

// The inside of the ring image tinted by the colour, drawn over the background.
ColorRGBA32 RingOverBackground(ColorRGBA32 color)
{
    const float a = color.a / 255.0f * kDemoJoystickRingFill;
    auto mix = [a](uint8_t over, uint8_t under) { return static_cast<uint8_t>(std::lround(over * a + under * (1.0f - a))); };
    const ColorRGBA32 back = Layout::kBackgroundColor;
    return ColorRGBA32{mix(color.r, back.r), mix(color.g, back.g), mix(color.b, back.b), 255};
}
} // namespace

class ControlSprites : public RunningGameTest
{
protected:
    // Inside the stick's laid-out rect, and further from the finger than the pressed stick reaches.
    // The canvas scales the controls' points by 2 on this screen.
    static int HomeProbeX() { return static_cast<int>(Layout::kJoystickAnchor[0] * kPixelWidth + 0.9f * Layout::kJoystickSize[0]); }
    static int HomeProbeY() { return static_cast<int>(Layout::kJoystickAnchor[1] * kPixelHeight - 0.9f * Layout::kJoystickSize[1]); }
    // Inside the joystick's ring, left of the stick's centre at the landing point, clear of the knob that
    // rides right with the stick.
    static int RimX() { return kStickFingerX - static_cast<int>(0.3f * Layout::kJoystickSize[0] * 2.0f); }
    static int RimY() { return kStickFingerY; }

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
    void ExpectWorldImage(const char* what, const Vector3f& world, DemoImage image)
    {
        int x = 0, y = 0;
        ASSERT_TRUE(ScreenPixelOf(world, x, y)) << what << " is off screen";
        EXPECT_TRUE(ShowsImage(At(x, y), image)) << what << " at " << x << "," << y << " shows " << Describe(At(x, y));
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
    ExpectWorldImage("the player at rest", start, DemoImage::Ball);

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
            ExpectAt("the held stick's ring around the finger", RimX(), RimY(), RingOverBackground(Layout::kJoystickPressedColor));
            ExpectAt("the stick's laid-out place, away from the finger", HomeProbeX(), HomeProbeY(), Layout::kBackgroundColor);
        }
        // Once the body has rolled further right than its own size, its sprite has left where it started.
        const Vector3f now = PlayerPosition();
        if (!rolled && now.x > start.x + Layout::kPlayerSize)
        {
            rolled = true;
            ASSERT_NO_FATAL_FAILURE(Capture());
            ExpectWorldImage("the player where it rolled", now, DemoImage::Ball);
            ExpectWorld("where the player started", start, Layout::kBackgroundColor);
        }
    }
    EXPECT_TRUE(rolled) << "the tilted world rolled the body right, to " << PlayerPosition().x;
    const float releaseX = kStickFingerX + CentimetrePixels();
    harness.TouchUp(0, releaseX, static_cast<float>(kStickFingerY));

    // Before the hide delay has run out the released stick still shows, in its rest colour.
    Frames(FramesFor(Layout::kJoystickHideDelay - 0.1, kFrameTime));
    ASSERT_NO_FATAL_FAILURE(Capture());
    ExpectAt("the released stick's ring before its hide delay", RimX(), RimY(), RingOverBackground(Layout::kJoystickColor));

    const int goneFrames = FramesFor(Layout::kJoystickHideDelay + Layout::kJoystickFadeOut + 0.1, kFrameTime);
    Frames(goneFrames - FramesFor(Layout::kJoystickHideDelay - 0.1, kFrameTime));
    ASSERT_NO_FATAL_FAILURE(Capture());
    ExpectAt("the stick faded after the release", RimX(), RimY(), Layout::kBackgroundColor);
}
} // namespace runninggame
