// The demo level played with a game controller: the level's gamepad manager binds it within a second,
// a button press gives it a player slot, its stick then rolls the ball as the touch stick does, and
// after five seconds of gamepad play the touch controls hide until the controller goes.
#include "RunningGameSupport.h"
#include "Platform/Shell/GameControllerSystem.h"
#include "Platform/Shell/ScriptedGameControllerSystem.h"
#include "Scripts/Kits/TouchControls/Gamepad/Gamepad.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadManager.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"

namespace runninggame
{
using GamepadPlay = RunningGameTest;

TEST_F(GamepadPlay, AControllerJoinsOnAButtonRollsTheBallAndHidesTheTouchControls)
{
    Frames(kSettleFrames);
    Ruskel2::GamepadManager* manager = Ruskel2::GamepadManager::get_instance();
    ASSERT_NE(manager, nullptr) << "the level starts its gamepad manager";
    scripting::Ref<Ruskel2::InputRig> rig = Ruskel2::RuskelInput::GetActiveRig();
    ASSERT_TRUE(rig);
    EXPECT_EQ(manager->GetDeviceCount(), 0);

    GameControllerState pad;
    pad.vendorName = "Pads Inc";
    pad.attachedToDevice = true;
    harness.Controllers().AddController(pad);
    Frames(55);
    ASSERT_EQ(manager->GetDeviceCount(), 1) << "bound within a second";
    Ruskel2::GamepadManager::Gamepad* gamepad = manager->GetDeviceGamepad(0);
    EXPECT_EQ(gamepad->GetDeviceName(), "[basic,wired] joystick 1 by Pads Inc");
    EXPECT_TRUE(gamepad->HasLayout());
    EXPECT_FALSE(gamepad->IsActivated());

    harness.Controllers().Controller(0)->buttons[kPadButtonA] = {true, 1.0f};
    Frames(3);
    harness.Controllers().Controller(0)->buttons[kPadButtonA] = {false, 0.0f};
    Frames(2);
    ASSERT_TRUE(gamepad->IsActivated()) << "a button press gives it a slot";
    EXPECT_EQ(manager->GetActiveCount(), 1);

    const Vector3f rest = PlayerPosition();
    harness.Controllers().Controller(0)->padX = 1.0f;
    Frames(60);
    EXPECT_GT(PlayerPosition().x, rest.x + DemoLevelLayout::kPlayerSize) << "the pad rolled the ball right";
    harness.Controllers().Controller(0)->padX = 0.0f;

    EXPECT_TRUE(rig->AreTouchControlsVisible());
    Frames(200);
    EXPECT_TRUE(rig->AreTouchControlsAutoHidden()) << "hidden after five seconds of gamepad play";
    harness.Controllers().RemoveController(0);
    Frames(55);
    EXPECT_EQ(manager->GetActiveCount(), 0);
    EXPECT_TRUE(rig->AreTouchControlsVisible()) << "shown again once the controller went";
}
} // namespace runninggame
