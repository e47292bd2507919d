// The soft-body kit's demo in the level: the pinned grid holds its middle row, the follower sits on the
// jumper's first point, the jumper, resting on its ledge, stands on two points and keeps jumping, and the
// demo controller's button, drawn by the GUI pass, shows or hides the reference points when tapped
// (and does not start the joystick). On screen the grid shows its cells, the follower's mark floats
// over the jumper, and the reference points' discs leave the bodies they mark in sight.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "RunningGameSupport.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Wobblix/WobblixBody.h"
#include "Scripts/Kits/Wobblix/WobblixPointRecord.h"
#include "Scripts/Kits/Wobblix/Demo/WobblixDemoController.h"
#include "Scripts/Kits/Wobblix/Demo/WobblixRandomJumper.h"
#include "Platform/Shell/ShellBackend.h"
#include "Scripts/Kits/TouchControls/TouchJoystick.h"
#include "Tools/DemoLevel/DemoLevelArt.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace runninggame
{
namespace
{
using Layout = DemoLevelLayout;

scripting::Ref<Wobblix::WobblixBody> BodyOn(const char* name)
{
    scripting::Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::Find(name);
    return owner ? owner->GetComponent<Wobblix::WobblixBody>() : nullptr;
}
} // namespace

class SoftBodyDemo : public RunningGameTest
{
protected:
    // A tap on the demo controller's button, after which the reference points show.
    void ShowReferencePoints()
    {
        using Wobblix::WobblixDemoController;
        const scripting::Ref<QuarnEngine::GameObject> owner = Object(Layout::kDemoControllerName);
        const scripting::Ref<WobblixDemoController> controller = owner ? owner->GetComponent<WobblixDemoController>() : nullptr;
        ASSERT_TRUE(controller);
        const float tapX = WobblixDemoController::kButtonX + 0.5f * WobblixDemoController::kButtonWidth;
        const float tapY = static_cast<float>(kPixelHeight) - (WobblixDemoController::kButtonY + 0.5f * WobblixDemoController::kButtonHeight);
        harness.TouchDown(0, tapX, tapY);
        Frames(1);
        harness.TouchUp(0, tapX, tapY);
        Frames(2);
        ASSERT_TRUE(controller->pointsShown);
    }
};

TEST_F(SoftBodyDemo, TheGridHoldsItsMiddleRowAndTheFollowerRidesTheJumpersFirstPoint)
{
    Frames(2);
    scripting::Ref<Wobblix::WobblixBody> grid = BodyOn(Layout::kGridName);
    scripting::Ref<Wobblix::WobblixBody> jumper = BodyOn(Layout::kJumperName);
    ASSERT_TRUE(grid && jumper);
    ASSERT_TRUE(grid->get_points());
    ASSERT_EQ(grid->get_points()->Count(), 16);
    for (int32_t i = 0; i < 16; ++i)
    {
        const scripting::Ref<Wobblix::WobblixPointRecord> record = grid->get_points()->Get(i);
        if (record->isPlaceholder)
            continue;
        ASSERT_TRUE(record->get_body2D());
        EXPECT_EQ(record->get_body2D()->get_isKinematic(), i >= 8 && i <= 11) << "record " << i;
    }

    Frames(100);
    scripting::Ref<QuarnEngine::GameObject> follower = QuarnEngine::GameObject::Find(Layout::kFollowerName);
    ASSERT_TRUE(follower);
    const QuarnEngine::Vector3 first = jumper->get_points()->Get(0)->get_transform()->get_position();
    const QuarnEngine::Vector3 follows = follower->get_transform()->get_position();
    EXPECT_NEAR(follows.x, first.x, 0.15f);
    EXPECT_NEAR(follows.y, first.y, 0.15f);
}

TEST_F(SoftBodyDemo, TheJumperStandsOnTwoPointsOnItsLedgeAndJumpsFromIt)
{
    Frames(2);
    scripting::Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::Find(Layout::kJumperName);
    ASSERT_TRUE(owner);
    scripting::Ref<Wobblix::WobblixBody> jumper = owner->GetComponent<Wobblix::WobblixBody>();
    scripting::Ref<Wobblix::WobblixRandomJumper> jumps = owner->GetComponent<Wobblix::WobblixRandomJumper>();
    ASSERT_TRUE(jumper && jumps);
    ASSERT_TRUE(jumper->get_points());
    const int32_t ledge = QuarnEngine::LayerMask::ToInt(jumps->groundLayers);
    EXPECT_EQ(ledge, 1 << Layout::kGroundLayer);

    // Landed on the ledge from its start, then standing there: every jump restarts the countdown from a
    // fresh delay (a rise), and lifts the body off the ledge.
    Frames(40);
    float previous = jumps->GetCountdown();
    int jumpCount = 0;
    float lowest = 1e9f;
    float highest = -1e9f;
    for (int frame = 0; frame < 250; ++frame)
    {
        Frames(1);
        const float countdown = jumps->GetCountdown();
        jumpCount += countdown > previous ? 1 : 0;
        previous = countdown;
        const float y = jumper->get_points()->Get(0)->get_transform()->get_position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_GE(jumpCount, 3) << "a resting jumper waits for two points on the ledge";
    EXPECT_GT(highest - lowest, 0.1f) << "the jumper never left its ledge";
}

// The button (20, 20, 200 by 20 GUI pixels from the top left) as the frame drew it: its background
// shows around the label, the label's text is the bright pixels on it, and a tap swaps "Show" for
// "Hide" at the start of the label while " reference points" stays where it was.
TEST_F(SoftBodyDemo, TheControllersButtonDrawsItsLabelAndATapOnItTogglesThePoints)
{
    using Wobblix::WobblixDemoController;
    scripting::Ref<QuarnEngine::GameObject> owner = Object(Layout::kDemoControllerName);
    ASSERT_TRUE(owner);
    scripting::Ref<WobblixDemoController> controller = owner->GetComponent<WobblixDemoController>();
    ASSERT_TRUE(controller);
    // In the screen's own pixels, on a screen of two pixels to a point.
    const int left = static_cast<int>(WobblixDemoController::kButtonX);
    const int width = static_cast<int>(WobblixDemoController::kButtonWidth);
    const int height = static_cast<int>(WobblixDemoController::kButtonHeight);
    const int bottom = kPixelHeight - static_cast<int>(WobblixDemoController::kButtonY) - height;
    // Per column of the button, the rows of bright (text) pixels as a bit mask.
    const auto textColumns = [&](const std::vector<ColorRGBA32>& pixels) {
        std::vector<uint64_t> columns(static_cast<size_t>(width), 0u);
        for (int x = 0; x < width; ++x)
            for (int y = 0; y < height; ++y)
            {
                const ColorRGBA32 pixel = pixels[static_cast<size_t>((bottom + y) * kPixelWidth + left + x)];
                if (pixel.r > 150 && pixel.g > 150 && pixel.b > 150)
                    columns[static_cast<size_t>(x)] |= uint64_t{1} << y;
            }
        return columns;
    };
    const auto textPixelCount = [](const std::vector<uint64_t>& columns) {
        int count = 0;
        for (uint64_t column : columns)
            count += __builtin_popcountll(column);
        return count;
    };

    Frames(3);
    std::vector<ColorRGBA32> pixels = ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kPixelWidth * kPixelHeight));
    EXPECT_FALSE(controller->pointsShown);
    // The background: the skin's button panel, grey and opaque, just inside its left edge.
    const ColorRGBA32 panel = pixels[static_cast<size_t>((bottom + height / 2) * kPixelWidth + left + 3)];
    EXPECT_TRUE(SameColor(panel, ColorRGBA32(84, 84, 84, 255), 6)) << Describe(panel);
    const std::vector<uint64_t> shown = textColumns(pixels);
    EXPECT_GT(textPixelCount(shown), 100) << "the label \"" << FsmStoredNames::kSoftBodyDemoShowPointsLabel << "\" is drawn";
    int firstText = width, lastText = -1;
    for (int x = 0; x < width; ++x)
        if (shown[static_cast<size_t>(x)] != 0)
        {
            firstText = std::min(firstText, x);
            lastText = std::max(lastText, x);
        }
    ASSERT_LT(firstText, lastText);
    EXPECT_NEAR((firstText + lastText) / 2.0, width / 2.0, 6.0) << "the label is centred on the button";

    // A tap beside the button changes nothing; one on it shows the points and relabels the button.
    const float tapY = static_cast<float>(kPixelHeight) - (WobblixDemoController::kButtonY + 10.0f);
    harness.TouchDown(0, static_cast<float>(left + width + 30), tapY);
    Frames(1);
    harness.TouchUp(0, static_cast<float>(left + width + 30), tapY);
    Frames(2);
    EXPECT_FALSE(controller->pointsShown);
    const scripting::Ref<QuarnEngine::GameObject> stickObject = Object(Layout::kJoystickName);
    const scripting::Ref<Ruskel2::TouchJoystick> stick = stickObject ? stickObject->GetComponent<Ruskel2::TouchJoystick>() : nullptr;
    ASSERT_TRUE(stick);
    harness.TouchDown(0, static_cast<float>(left + width / 2), tapY);
    Frames(1);
    EXPECT_FALSE(stick->IsPressed()) << "the finger on the button does not start the joystick";
    harness.TouchUp(0, static_cast<float>(left + width / 2), tapY);
    Frames(2);
    EXPECT_TRUE(controller->pointsShown);
    EXPECT_TRUE(controller->AreMarkersBuilt());
    EXPECT_FALSE(stick->IsPressed());

    pixels = ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kPixelWidth * kPixelHeight));
    const std::vector<uint64_t> hidden = textColumns(pixels);
    EXPECT_GT(textPixelCount(hidden), 100) << "the label \"" << FsmStoredNames::kSoftBodyDemoHidePointsLabel << "\" is drawn";
    // Centred, the label moves by half the width the first word changes by: " reference points" is found
    // again at some small shift, the first word at that shift is not.
    const int tailStart = lastText - (lastText - firstText) / 3;
    const int tailLength = lastText + 1 - tailStart;
    const int headLength = (lastText - firstText) / 5;
    int found = 0;
    for (int shift = -20; shift <= 20; ++shift)
        if (tailStart + shift >= 0 && tailStart + shift + tailLength <= width &&
            std::equal(shown.begin() + tailStart, shown.begin() + tailStart + tailLength, hidden.begin() + tailStart + shift))
        {
            ++found;
            EXPECT_FALSE(std::equal(shown.begin() + firstText, shown.begin() + firstText + headLength, hidden.begin() + firstText + shift))
                << "\"Show\" became \"Hide\"";
        }
    EXPECT_EQ(found, 1) << "\" reference points\" is drawn again, once";
}

// Rolls tilt the world and floats turn gravity up, for the demo as for the ball: the jumper (its central
// point) and its follower keep to the ledge's bay, between the wall at its left end and the pinned
// grid, under the ceiling, through every frame of the rolls and floats that used to slide them off:
// A held until the ball lies at the left wall and 0.8 s beyond, a float to the ceiling rolled both
// ways there, and rolls both ways back on the floor.
TEST_F(SoftBodyDemo, TheJumperAndItsFollowerKeepToTheLedgeThroughRollsAndFloats)
{
    constexpr int32_t kKeyA = 97;
    constexpr int32_t kKeyLeftShift = kShellKeyCodeLeftShift;
    Frames(kSettleFrames);
    scripting::Ref<Wobblix::WobblixBody> jumper = BodyOn(Layout::kJumperName);
    scripting::Ref<QuarnEngine::GameObject> follower = Object(Layout::kFollowerName);
    ASSERT_TRUE(jumper && jumper->get_points() && follower);
    const float ledgeLeft = Layout::kLedgeCenter[0] - 0.5f * Layout::kLedgeSize[0];
    const float ledgeTop = Layout::kLedgeCenter[1] + 0.5f * Layout::kLedgeSize[1];
    // Pressed against the grid, the jumper sinks between the points of its ragged left edge (every
    // other row starts half a cell in), never as far as the grid's middle.
    const float gridMiddle = Layout::kGridStart[0];
    int framesOff = 0;
    std::string firstOff;
    const auto play = [&](const char* what, int frames) {
        for (int frame = 0; frame < frames; ++frame)
        {
            Frames(1);
            const QuarnEngine::Vector3 at = jumper->get_points()->Get(0)->get_transform()->get_position();
            const QuarnEngine::Vector3 riding = follower->get_transform()->get_position();
            const bool inBay = at.x > ledgeLeft && at.x < gridMiddle && at.y > ledgeTop && at.y < Layout::kLedgeWallTop;
            const bool followed = std::fabs(riding.x - at.x) < 0.15f && std::fabs(riding.y - at.y) < 0.15f;
            if (!(inBay && followed) && framesOff++ == 0)
                firstOff = std::string(what) + ": the jumper at " + std::to_string(at.x) + "," + std::to_string(at.y) + ", its follower at " +
                           std::to_string(riding.x) + "," + std::to_string(riding.y);
        }
    };

    // A until the ball lies at the left wall, then 0.8 s more.
    harness.PressKey(kKeyA);
    int rolled = 0;
    for (; rolled < 300 && PlayerPosition().x > Layout::kBoxes[1].center[0] + 0.5f * Layout::kBoxes[1].size[0] + 0.6f * Layout::kPlayerSize; ++rolled)
        play("rolling left", 1);
    EXPECT_LT(rolled, 300) << "the ball never reached the left wall";
    play("at the left wall", 40);
    harness.ReleaseKey(kKeyA);
    play("after the roll", 50);

    // A float up to the ceiling, rolled right and left there, then the fall.
    harness.PressKey(kKeyLeftShift);
    play("floating", 75);
    EXPECT_GT(PlayerPosition().y, Layout::kLedgeWallTop - Layout::kPlayerSize) << "the ball floated up to the ceiling";
    harness.PressKey(kKeyD);
    play("rolling right on the ceiling", 100);
    harness.ReleaseKey(kKeyD);
    harness.PressKey(kKeyA);
    play("rolling left on the ceiling", 100);
    harness.ReleaseKey(kKeyA);
    harness.ReleaseKey(kKeyLeftShift);
    play("falling", 75);

    // Rolls on the floor.
    harness.PressKey(kKeyD);
    play("rolling right on the floor", 100);
    harness.ReleaseKey(kKeyD);
    harness.PressKey(kKeyA);
    play("rolling left on the floor", 100);
    harness.ReleaseKey(kKeyA);
    play("at rest", 50);
    EXPECT_EQ(framesOff, 0) << firstOff;
}

// The grid's points, built as the kit lays a grid out over the grid's picture, lie on the picture's
// lines: every row on one of its horizontal lines, every other row's points on its vertical lines (the
// rows between a half cell along), spanning the whole picture; shown, the dot of each point but the
// central one (which has none) marks it there.
TEST_F(SoftBodyDemo, TheGridsPointsAndTheirDotsLieOnTheLinesOfItsPicture)
{
    Frames(2);
    scripting::Ref<Wobblix::WobblixBody> grid = BodyOn(Layout::kGridName);
    ASSERT_TRUE(grid && grid->get_points());
    const int32_t columns = grid->gridColumns;
    ASSERT_EQ(columns, kDemoGridCells + 1);
    const float cell = Layout::kGridSize / static_cast<float>(kDemoGridCells);
    // The distance from the nearest of the picture's lines, its edges included, along one axis.
    const auto offLine = [&](float along) { return std::fabs(along - cell * std::round(along / cell)); };
    float lowest = 1e9f, highest = -1e9f, leftmost = 1e9f, rightmost = -1e9f;
    std::vector<QuarnEngine::Vector3> points;
    for (int32_t i = 0; i < grid->get_points()->Count(); ++i)
    {
        const scripting::Ref<Wobblix::WobblixPointRecord> record = grid->get_points()->Get(i);
        if (record->isPlaceholder)
            continue;
        const QuarnEngine::Vector3 at = record->get_transform()->get_position();
        points.push_back(at);
        // From the picture's lower left corner, where the grid was built.
        const float x = at.x - (Layout::kGridStart[0] - 0.5f * Layout::kGridSize);
        const float y = at.y - (Layout::kGridStart[1] - 0.5f * Layout::kGridSize);
        EXPECT_LT(offLine(y), 0.02f) << "point " << i << " lies off the horizontal lines, at " << x << "," << y;
        if ((i / columns) % 2 == 0)
            EXPECT_LT(offLine(x), 0.02f) << "point " << i << " lies off the vertical lines, at " << x << "," << y;
        else
            EXPECT_NEAR(offLine(x), 0.5f * cell, 0.02f) << "point " << i << " lies off the middle of its cell, at " << x << "," << y;
        lowest = std::min(lowest, y), highest = std::max(highest, y), leftmost = std::min(leftmost, x), rightmost = std::max(rightmost, x);
    }
    EXPECT_EQ(points.size(), 14u);
    EXPECT_NEAR(leftmost, 0.0f, 0.02f);
    EXPECT_NEAR(rightmost, Layout::kGridSize, 0.02f);
    EXPECT_NEAR(lowest, 0.0f, 0.02f);
    EXPECT_NEAR(highest, Layout::kGridSize, 0.02f);

    // Shown, each point's dot is drawn where the point is.
    ShowReferencePoints();
    if (HasFatalFailure())
        return;
    const std::vector<ColorRGBA32> pixels = ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kPixelWidth * kPixelHeight));
    const std::vector<uint8_t> marker = DrawDemoImage(DemoImage::PointMarker);
    const ColorRGBA32 dot{marker[0], marker[1], marker[2], 255};
    for (int32_t i = 0; i < grid->get_points()->Count(); ++i)
    {
        const scripting::Ref<Wobblix::WobblixPointRecord> record = grid->get_points()->Get(i);
        if (record->isPlaceholder)
            continue;
        const QuarnEngine::Vector3 at = record->get_transform()->get_position();
        int x = 0, y = 0;
        ASSERT_TRUE(ScreenPixelOf(Vector3f(at.x, at.y, 0.0f), x, y));
        const ColorRGBA32 seen = pixels[static_cast<size_t>(y) * kPixelWidth + x];
        // The central point has no disc; the ledge's coin lies over the grid's lower right corner.
        if (i != grid->IndexOfCentralPoint() && i != columns - 1)
            EXPECT_TRUE(SameColor(seen, dot, 12)) << "point " << i << " shows " << Describe(seen);
    }
}

// How the demo looks: the grid's picture in both its colours (cells ruled by lines) over the grid, the
// follower's mark over the jumper's head, and, with the reference points shown, a dot on each point
// and the bodies still in sight around the dots.
TEST_F(SoftBodyDemo, TheGridShowsItsCellsTheFollowersMarkFloatsOverTheJumperAndTheDiscsLeaveTheBodiesInSight)
{
    Frames(kSettleFrames);
    scripting::Ref<Wobblix::WobblixBody> grid = BodyOn(Layout::kGridName);
    scripting::Ref<Wobblix::WobblixBody> jumper = BodyOn(Layout::kJumperName);
    scripting::Ref<QuarnEngine::GameObject> follower = Object(Layout::kFollowerName);
    ASSERT_TRUE(grid && jumper && follower && grid->get_points() && jumper->get_points());
    // The screen rectangle (pixels) of the body's picture around its object, shrunk to the fraction of
    // its size.
    struct Box
    {
        int left = 0, bottom = 0, right = -1, top = -1;
    };
    const auto boxOf = [&](const scripting::Ref<Wobblix::WobblixBody>& body, float size, float fraction) {
        const QuarnEngine::Vector3 at = body->get_transform()->get_position();
        const float half = 0.5f * fraction * size;
        Box box;
        if (!ScreenPixelOf(Vector3f(at.x - half, at.y - half, at.z), box.left, box.bottom) ||
            !ScreenPixelOf(Vector3f(at.x + half, at.y + half, at.z), box.right, box.top))
            return Box{};
        return box;
    };
    // The share of the box's pixels the test accepts.
    const auto shareOf = [](const std::vector<ColorRGBA32>& pixels, const Box& box, auto accepts) {
        int count = 0, all = 0;
        for (int y = box.bottom; y <= box.top; ++y)
            for (int x = box.left; x <= box.right; ++x, ++all)
                count += accepts(pixels[static_cast<size_t>(y) * kPixelWidth + x]) ? 1 : 0;
        return all > 0 ? static_cast<float>(count) / static_cast<float>(all) : 0.0f;
    };
    // The grid picture's two colours: a line along its edge and a cell's inside.
    const std::vector<uint8_t> panel = DrawDemoImage(DemoImage::GridPanel);
    const int panelWidth = GetDemoImageInfo(DemoImage::GridPanel).width;
    const auto texel = [&](int x, int y) {
        const size_t i = 4 * (static_cast<size_t>(y) * panelWidth + x);
        return ColorRGBA32{panel[i], panel[i + 1], panel[i + 2], 255};
    };
    const ColorRGBA32 line = texel(0, panelWidth / 2), cell = texel(panelWidth / 6, panelWidth / 6);
    ASSERT_FALSE(SameColor(line, cell, 20));
    const auto onGrid = [&](ColorRGBA32 pixel) { return SameColor(pixel, line, 12) || SameColor(pixel, cell, 12); };
    const auto onJumper = [](ColorRGBA32 pixel) { return SameColor(pixel, Layout::kJumperColor, 6); };

    std::vector<ColorRGBA32> pixels = ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kPixelWidth * kPixelHeight));
    const Box gridBox = boxOf(grid, Layout::kGridSize, 0.8f), jumperBox = boxOf(jumper, Layout::kJumperSize, 0.8f);
    ASSERT_GT(gridBox.right, gridBox.left);
    ASSERT_GT(jumperBox.right, jumperBox.left);
    EXPECT_GT(shareOf(pixels, gridBox, [&](ColorRGBA32 p) { return SameColor(p, line, 12); }), 0.05f) << "the grid's lines";
    EXPECT_GT(shareOf(pixels, gridBox, [&](ColorRGBA32 p) { return SameColor(p, cell, 12); }), 0.3f) << "the grid's cells";
    const float jumperSeen = shareOf(pixels, jumperBox, onJumper);
    EXPECT_GT(jumperSeen, 0.4f);
    // The mark, above the follower (which rides the jumper's centre).
    const QuarnEngine::Vector3 riding = follower->get_transform()->get_position();
    int markX = 0, markY = 0;
    ASSERT_TRUE(ScreenPixelOf(Vector3f(riding.x, riding.y + Layout::kFollowerMarkHeight, 0.0f), markX, markY));
    const ColorRGBA32 mark = pixels[static_cast<size_t>(markY) * kPixelWidth + markX];
    EXPECT_TRUE(ShowsImage(mark, DemoImage::FollowerMark, 12)) << "the follower's mark shows " << Describe(mark);

    // Shown, the discs mark the points and the bodies stay in sight around them.
    ShowReferencePoints();
    if (HasFatalFailure())
        return;
    pixels = ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kPixelWidth * kPixelHeight));
    const Box gridShown = boxOf(grid, Layout::kGridSize, 0.8f), jumperShown = boxOf(jumper, Layout::kJumperSize, 0.8f);
    const std::vector<uint8_t> marker = DrawDemoImage(DemoImage::PointMarker);
    const ColorRGBA32 dot{marker[0], marker[1], marker[2], 255};
    const auto onDot = [&](ColorRGBA32 p) { return SameColor(p, dot, 12); };
    EXPECT_GT(shareOf(pixels, gridShown, onDot), 0.04f) << "the dots are drawn";
    EXPECT_GT(shareOf(pixels, gridShown, onGrid), 0.4f) << "the grid shows around the dots";
    EXPECT_GT(shareOf(pixels, jumperShown, onJumper), 0.5f * jumperSeen) << "the jumper shows around the dots";
}
} // namespace runninggame
