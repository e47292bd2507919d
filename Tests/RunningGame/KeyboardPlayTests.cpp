// The demo level played from a hardware keyboard, as the window system sends its keys: through the
// shell application to the engine's key state, which the rig's default axes read (D and A tilt the
// world, left Shift floats the body).
#include <cmath>

#include "RunningGameSupport.h"
#include "Platform/Shell/ShellBackend.h"
#include "Scripts/Engine/Input.h"

namespace runninggame
{
namespace
{
using Layout = DemoLevelLayout;
constexpr int32_t kKeyLeftShift = kShellKeyCodeLeftShift;
} // namespace

using KeyboardPlay = RunningGameTest;

TEST_F(KeyboardPlay, HoldingDRollsTheBallRightAndLeftShiftFloatsItUntilReleased)
{
    Frames(kSettleFrames);
    const Vector3f rest = PlayerPosition();
    ASSERT_FALSE(std::isnan(rest.x));

    harness.PressKey(kKeyD);
    Frames(60);
    EXPECT_TRUE(QuarnEngine::Input::GetKeyInt(kKeyD)) << "held";
    harness.ReleaseKey(kKeyD);
    Frames(1);
    EXPECT_FALSE(QuarnEngine::Input::GetKeyInt(kKeyD)) << "released";
    const Vector3f rolled = PlayerPosition();
    EXPECT_GT(rolled.x, rest.x + Layout::kPlayerSize) << "sixty frames of D rolled the ball right by more than its width";

    // Let it settle where it rolled to, then float it up with left Shift and let it fall back.
    Frames(60);
    const float groundY = PlayerPosition().y;
    harness.PressKey(kKeyLeftShift);
    Frames(30);
    EXPECT_EQ(StateOf(Layout::kPlayerName, Layout::kSteerMachine), Layout::kFloatState);
    const float floatY = PlayerPosition().y;
    EXPECT_GT(floatY, groundY + 0.5f) << "the body rose while left Shift was held";
    harness.ReleaseKey(kKeyLeftShift);
    Frames(2);
    EXPECT_EQ(StateOf(Layout::kPlayerName, Layout::kSteerMachine), Layout::kRollState);
    // It coasts up a little further, then gravity brings it back to the ground.
    Frames(150);
    EXPECT_LT(PlayerPosition().y, groundY + 0.5f) << "released, it fell back to the ground";
}
} // namespace runninggame
