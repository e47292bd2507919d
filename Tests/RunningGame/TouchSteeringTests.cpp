// The demo level steered by a scripted touch trace through the shell's scripted backend: a finger on the
// left half drags the floating joystick, whose vector the rig's horizontal axis carries into the steering
// machine, which tilts the world's gravity; the button floats the body while it is held.
#include <cmath>
#include <string>
#include <vector>

#include "RunningGameSupport.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"
#include "Scripts/Kits/TouchControls/TouchJoystick.h"

namespace runninggame
{
namespace
{
using Layout = DemoLevelLayout;

// The trace, in screen pixels (origin bottom left): a finger lands on the left half, moves one
// centimetre right over six frames, is held, and lifts; then a finger holds the button.
constexpr float kFingerX = 300.0f;
constexpr float kFingerY = 320.0f;
constexpr int kButtonFrames = 30;

// The button's centre on the screen, from its layout on the canvas (points of the reference screen,
// which the canvas scales by 2 on this one).
float ButtonX() { return Layout::kButtonAnchor[0] * 1136.0f + 2.0f * Layout::kButtonPosition[0]; }
float ButtonY() { return Layout::kButtonAnchor[1] * 640.0f + 2.0f * Layout::kButtonPosition[1]; }
} // namespace

using TouchSteering = RunningGameTest;

TEST_F(TouchSteering, TheStickTiltsTheWorldAndTheButtonFloatsTheBody)
{
    constexpr int kTraceFrames = kSettleFrames + 1 + kMoveFrames + kHoldFrames + 10;
    // The same frames without a finger first; then the level starts again in this process for the trace.
    Frames(kTraceFrames);
    const float untouchedX = PlayerPosition().x;
    ASSERT_FALSE(std::isnan(untouchedX)) << "the untouched run has a player";
    RestartLevel();
    ASSERT_FALSE(HasFatalFailure());

    Frames(kSettleFrames);
    scripting::Ref<QuarnEngine::GameObject> stickObject = Object(Layout::kJoystickName);
    ASSERT_TRUE(stickObject);
    scripting::Ref<Ruskel2::TouchJoystick> stick = stickObject->GetComponent<Ruskel2::TouchJoystick>();
    ASSERT_TRUE(stick);
    const char* horizontal = Ruskel2::Texts::kAxisHorizontal;

    harness.TouchDown(0, kFingerX, kFingerY);
    Frames(1);
    for (int i = 1; i <= kMoveFrames; ++i)
    {
        harness.TouchMove(0, kFingerX + CentimetrePixels() * static_cast<float>(i) / kMoveFrames, kFingerY);
        Frames(1);
    }
    float heldAxis = 0.0f;
    for (int i = 0; i < kHoldFrames; ++i)
    {
        Frames(1);
        const float axis = Ruskel2::RuskelInput::GetAxis(horizontal);
        EXPECT_FLOAT_EQ(axis, stick->GetVector().x) << "held, frame " << i;
        heldAxis = axis;
    }
    EXPECT_GT(heldAxis, 0.5f) << "a centimetre right tilts the stick well to the right";
    harness.TouchUp(0, kFingerX + CentimetrePixels(), kFingerY);
    Frames(2);
    EXPECT_EQ(Ruskel2::RuskelInput::GetAxis(horizontal), 0.0f) << "two frames after the release";
    Frames(kTraceFrames - (kSettleFrames + 1 + kMoveFrames + kHoldFrames + 2));
    // Further right than without touches by more than the body's own width: it rolled, whatever its
    // springs make of the ride.
    EXPECT_GT(PlayerPosition().x, untouchedX + Layout::kPlayerSize)
        << "the tilted world rolled the body right; without touches it ended at x " << untouchedX;
    EXPECT_EQ(StateOf(Layout::kCoinName, Layout::kCoinMachine), Layout::kCoinCollectedState) << "the body rolled over the coin";
    EXPECT_EQ(StateOf(Layout::kPlayerName, Layout::kSteerMachine), Layout::kRollState);

    // The button: the steering machine floats from at most two frames after the press to at most two
    // frames after the release, and the body rises meanwhile.
    const float pressY = PlayerPosition().y;
    harness.TouchDown(1, ButtonX(), ButtonY());
    std::vector<std::string> states;
    for (int i = 0; i < kButtonFrames; ++i)
    {
        Frames(1);
        states.push_back(StateOf(Layout::kPlayerName, Layout::kSteerMachine));
    }
    const float releaseY = PlayerPosition().y;
    harness.TouchUp(1, ButtonX(), ButtonY());
    for (int i = 0; i < 3; ++i)
    {
        Frames(1);
        states.push_back(StateOf(Layout::kPlayerName, Layout::kSteerMachine));
    }
    for (int i = 2; i < kButtonFrames; ++i)
        EXPECT_EQ(states[static_cast<size_t>(i)], Layout::kFloatState) << "frame " << i + 1 << " of the press";
    EXPECT_EQ(states[kButtonFrames + 1], Layout::kRollState) << "two frames after the release";
    EXPECT_GT(releaseY, pressY + 0.5f) << "the body rose while the button was held";
}
} // namespace runninggame
