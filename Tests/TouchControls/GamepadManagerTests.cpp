// The gamepad manager and gamepad device state on the headless player: joystick names set by the test,
// joystick buttons and axes through the engine's input state, slots, events, the combined gamepad, and
// what the active rig gets from them (its bindings fed, its touch controls hidden while a pad plays).
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Input/InputManager.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/TouchControls/Gamepad/Gamepad.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadInputAxes.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadManager.h"
#include "Scripts/Kits/TouchControls/Gamepad/GamepadTexts.h"
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayout.h"
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayoutBank.h"
#include "Scripts/Kits/TouchControls/Gamepad/Layouts/PadLayoutStore.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/CompositeBinding.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/Internal/RigSources.h"
#include "Scripts/Kits/TouchControls/Internal/StickShaping.h"
#include "Scripts/Kits/TouchControls/Internal/StickState.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "TouchControlsTestSupport.h"

using Ruskel2::GamepadDisconnectionReason;
using Ruskel2::GamepadManager;
using Ruskel2::PadLayout;
using Ruskel2::RuskelInput;
using PadGamepad = Ruskel2::GamepadManager::Gamepad;
using PadSourceOf = Ruskel2::PadLayout::GamepadSource;
using PadMappingOf = Ruskel2::PadLayout::GamepadStickMapping;

namespace
{
// A layout for the device name with the stick on the mapping, key 0 on button 0, key 6 (analog) on the
// positive half of axis 4, key 0's neighbour key 1 on axis 5 (digital, no configuration) and key 2 on
// button 2 together with axis 6.
scripting::Ref<PadLayout> ManagerTestLayout(const std::string& device, scripting::Ref<PadMappingOf> stick)
{
    // The keys use axes 4 to 6, apart from the axes 0 to 3 that the tests give to sticks, so a
    // test can push a key's axis without moving the stick.
    return scripting::MakeRef<PadLayout>("Test", device, 0, "", "", std::move(stick), nullptr, nullptr, PadSourceOf::FromButton(0),
                                         PadSourceOf::FromAxisPositive(5), nullptr, PadSourceOf::FromButtonAndAxisPositive(2, 6), nullptr,
                                         nullptr, PadSourceOf::FromAxisPositive(4), nullptr, nullptr, nullptr, nullptr, nullptr);
}
} // namespace

// A scene with the manager "Pads" and, when asked, the rig "Rig"; the forty gamepad axes defined;
// frames of 0.1 s. The joystick names come from the test.
class GamepadScene : public ::testing::Test
{
protected:
    // Polling starts with the first stepped frame, not here. A test can therefore still add custom
    // layouts after this call and have the first poll use them.
    void StartScene(bool withRig)
    {
        ASSERT_TRUE(harness.Start([withRig](DataFolderWriter& data) {
            SceneWriter& scene = data.AddScene("Assets/Main.scene");
            if (withRig)
                touchtests::AddRig(scene);
            EXPECT_NE(scene.AddScript(scene.AddGameObject("Pads"), "Ruskel2.dll", "Ruskel2", "GamepadManager"), nullptr) << scene.GetError();
        })) << harness.GetError();
        ASSERT_NE(GetInputManager(), nullptr);
        Ruskel2::AddGamepadInputAxes(*GetInputManager());
        harness.SetFrameTime(0.1);
        scripting::Ref<QuarnEngine::GameObject> object = touchtests::FindSceneObject("Pads");
        ASSERT_TRUE(object);
        manager = object->GetComponent<GamepadManager>();
        ASSERT_TRUE(manager);
        // Last, because it needs nothing but the running manager, and before any step, so that the
        // events of the first poll are recorded.
        Listen();
    }
    // The bank is reached through static calls and shared by the whole process, so it is reset
    // before a test as well as after it.
    void SetUp() override { Ruskel2::PadLayoutBank::ResetBankForPlatform(); }
    void TearDown() override
    {
        // Has to come first: the callbacks capture this fixture and are held by static events. The
        // manager raises events when it is disabled, so a callback left in place could run on a
        // fixture that is being destroyed.
        Unlisten();
        manager = nullptr;
        // The active rig is static too; without this the next test would start with the rig of
        // this scene.
        RuskelInput::SetActiveRig(nullptr);
        Ruskel2::PadLayoutBank::ResetBankForPlatform();
    }

    void Listen()
    {
        // Kept in members because removing needs the same callback object that was added. The
        // notes differ by event: the joystick index on connecting, the slot index on activating,
        // the device name and the reason's number on the way out.
        connected = GamepadManager::GamepadConnectionCallback::FromFunction(
            [this](PadGamepad* g) { events.push_back("connected " + std::to_string(g->GetJoystickIndex())); });
        activated = GamepadManager::GamepadConnectionCallback::FromFunction(
            [this](PadGamepad* g) { events.push_back("activated " + std::to_string(g->GetSlotIndex())); });
        disconnected = GamepadManager::GamepadDisconnectionCallback::FromFunction([this](PadGamepad* g, GamepadDisconnectionReason r) {
            events.push_back("disconnected " + g->GetDeviceName() + " " + std::to_string(static_cast<int>(r)));
        });
        deactivated = GamepadManager::GamepadDisconnectionCallback::FromFunction([this](PadGamepad* g, GamepadDisconnectionReason r) {
            events.push_back("deactivated " + g->GetDeviceName() + " " + std::to_string(static_cast<int>(r)));
        });
        changed = GamepadManager::ChangeCallback::FromFunction([this] { events.push_back("change"); });
        GamepadManager::add_onGamepadConnected(connected);
        GamepadManager::add_onGamepadActivated(activated);
        GamepadManager::add_onGamepadDisconnected(disconnected);
        GamepadManager::add_onGamepadDeactivated(deactivated);
        GamepadManager::add_onChange(changed);
    }
    void Unlisten()
    {
        GamepadManager::remove_onGamepadConnected(connected);
        GamepadManager::remove_onGamepadActivated(activated);
        GamepadManager::remove_onGamepadDisconnected(disconnected);
        GamepadManager::remove_onGamepadDeactivated(deactivated);
        GamepadManager::remove_onChange(changed);
    }

    // Joystick j's button b, held or released from the next frame on.
    void Button(int32_t joystick, int32_t button, bool held) { harness.SetKey(350 + 20 * joystick + button, held); }
    // The fixture counts joysticks from 0, as the manager does, and the harness counts them from
    // 1, hence the added one.
    void Axis(int32_t joystick, int32_t axis, float value) { harness.SetJoystickAxis(joystick + 1, axis, value); }
    // Steps past the next poll (pollInterval 1 s).
    void StepPastPoll() { harness.StepFrames(11); }
    // Presses and releases button 0 of the joystick, so that its bound gamepad joins a slot.
    void Join(int32_t joystick)
    {
        // Let go for a frame first, because a button held since the device connected does not
        // count until it has been seen up.
        Button(joystick, 0, false);
        harness.StepFrame();
        Button(joystick, 0, true);
        harness.StepFrames(2);
        Button(joystick, 0, false);
        harness.StepFrame();
    }
    PadGamepad* DeviceOn(int32_t joystick)
    {
        // A gamepad stays in the device list after its device has gone, still with its old name,
        // so the connection has to be checked as well as the index.
        for (int32_t i = 0; i < manager->GetDeviceCount(); ++i)
            if (manager->GetDeviceGamepad(i)->IsConnected() && manager->GetDeviceGamepad(i)->GetJoystickIndex() == joystick)
                return manager->GetDeviceGamepad(i);
        return nullptr;
    }

    // Declared first and so destroyed last, after the references and callbacks below it.
    SceneHarness harness;
    touchtests::ScopedJoystickNames names;
    scripting::Ref<GamepadManager> manager;
    std::vector<std::string> events;
    scripting::Ref<GamepadManager::GamepadConnectionCallback> connected, activated;
    scripting::Ref<GamepadManager::GamepadDisconnectionCallback> disconnected, deactivated;
    scripting::Ref<GamepadManager::ChangeCallback> changed;
};

TEST(GamepadNames, AxisNamesAndButtonKeyCodes)
{
    // The name ends in two digits, the gamepad and then the axis: gamepad 3 with axis 9 gives 39.
    // Four gamepads with ten axes each make forty names.
    EXPECT_EQ(GamepadManager::GetJoystickAxisName(0, 3), "gamepad axis 03");
    EXPECT_EQ(GamepadManager::GetJoystickAxisName(3, 9), "gamepad axis 39");
    // One step past each end of both ranges; the answer is an empty name, not an exception.
    for (auto [pad, axis] : {std::pair{4, 0}, {-1, 0}, {0, 10}, {0, -1}})
        EXPECT_EQ(GamepadManager::GetJoystickAxisName(pad, axis), "") << pad << " " << axis;
    EXPECT_EQ(GamepadManager::GetJoystickButtonKeyCode(0, 0), 350);
    // Each joystick has a block of 20 codes from 350 on: 350 + 20 * 3 + 19 = 429. The fixture's
    // Button does the same sum, so the two must change together.
    EXPECT_EQ(GamepadManager::GetJoystickButtonKeyCode(3, 19), 429);
    for (auto [pad, button] : {std::pair{4, 0}, {-1, 0}, {0, 20}, {0, -1}})
        EXPECT_EQ(GamepadManager::GetJoystickButtonKeyCode(pad, button), 0) << pad << " " << button;
}

TEST_F(GamepadScene, TheFirstUpdatePollsThenOncePerIntervalAndEmptyNamesAreAbsent)
{
    names.Set({"Pad One"});
    StartScene(false);
    EXPECT_TRUE(manager->IsActive());
    EXPECT_EQ(GamepadManager::get_instance(), manager.Get());
    harness.StepFrame();
    // An ASSERT, because the lines below use the gamepad at index 0 without a null check.
    ASSERT_EQ(manager->GetDeviceCount(), 1);
    PadGamepad* first = manager->GetDeviceGamepad(0);
    EXPECT_TRUE(first->IsConnected());
    EXPECT_EQ(first->GetDeviceName(), "Pad One");
    EXPECT_EQ(first->GetJoystickIndex(), 0);
    EXPECT_EQ(first->GetLayoutName(), Ruskel2::Texts::kPadLayoutGeneric) << "this shell's bank is empty: the generic layout";
    // The exact list also fixes the order: the change event follows the connection it reports,
    // once for the poll.
    EXPECT_EQ(events, (std::vector<std::string>{"connected 0", "change"}));
    EXPECT_EQ(manager->GetDeviceName(0), "Pad One");
    EXPECT_EQ(manager->GetDeviceName(1), "");
    EXPECT_EQ(manager->GetDeviceName(-1), "");

    events.clear();
    // The empty name keeps its place in the list, so "Pad Three" is joystick 2 although it is only
    // the second device.
    names.Set({"Pad One", "", "Pad Three"});
    // 5 frames of 0.1 s are half the interval. The 11 frames of StepPastPoll then bring the time
    // since the first poll to 1.6 s, so exactly one more poll falls in between.
    harness.StepFrames(5);
    EXPECT_EQ(manager->GetDeviceCount(), 1) << "not polled again within the second";
    StepPastPoll();
    ASSERT_EQ(manager->GetDeviceCount(), 2) << "the empty name at 1 is no device";
    EXPECT_EQ(DeviceOn(2)->GetDeviceName(), "Pad Three");
    EXPECT_EQ(DeviceOn(1), nullptr);
    EXPECT_EQ(events, (std::vector<std::string>{"connected 2", "change"}));
    EXPECT_EQ(manager->GetActiveCount(), 0) << "bound, but nobody pressed a button";
}

TEST_F(GamepadScene, ARenamedDeviceIsReleasedAndReboundToTheSameGamepad)
{
    names.Set({"Pad One"});
    StartScene(false);
    harness.StepFrame();
    // The plain pointer is kept to compare identity later: the manager is expected to reuse this
    // very object for the new name.
    PadGamepad* gamepad = manager->GetDeviceGamepad(0);
    Join(0);
    ASSERT_TRUE(gamepad->IsActivated());
    EXPECT_EQ(manager->GetActiveCount(), 1);
    EXPECT_EQ(manager->GetSlotGamepad(0), gamepad);

    events.clear();
    names.Set({"Pad Two"});
    StepPastPoll();
    // The gamepad leaves its slot before it loses its device, and both events still carry the old
    // name because the new one is bound only afterwards. Reason 2 is what a device that went away
    // reports, and the whole exchange ends in a single change event.
    EXPECT_EQ(events, (std::vector<std::string>{"deactivated Pad One 2", "disconnected Pad One 2", "connected 0", "change"}));
    ASSERT_EQ(manager->GetDeviceCount(), 1);
    EXPECT_EQ(manager->GetDeviceGamepad(0), gamepad) << "the released gamepad is the first one free";
    EXPECT_EQ(gamepad->GetDeviceName(), "Pad Two");
    EXPECT_TRUE(gamepad->IsConnected());
    EXPECT_FALSE(gamepad->IsActivated());
    // The slot is not handed on to the new device, which has to join with a button press of its
    // own.
    EXPECT_EQ(manager->GetActiveCount(), 0);
    EXPECT_EQ(manager->GetSlotCount(), 1) << "the slot stays, empty";
    EXPECT_EQ(manager->GetSlotGamepad(0), nullptr);
}

TEST_F(GamepadScene, AReturningGamepadIsReusedAndRejoinsItsOldSlot)
{
    names.Set({"Pad A", "Pad B"});
    StartScene(false);
    harness.StepFrame();
    PadGamepad* a = DeviceOn(0);
    PadGamepad* b = DeviceOn(1);
    ASSERT_TRUE(a && b);
    Join(0);
    Join(1);
    EXPECT_EQ(a->GetSlotIndex(), 0);
    EXPECT_EQ(b->GetSlotIndex(), 1);

    // The first name is emptied rather than removed, so that "Pad B" stays joystick 1 and is not
    // taken for a renamed device.
    names.Set({"", "Pad B"});
    StepPastPoll();
    EXPECT_FALSE(a->IsConnected());
    EXPECT_EQ(a->GetDeviceName(), "Pad A") << "kept after the device went";
    EXPECT_EQ(manager->GetSlotGamepad(0), nullptr);
    EXPECT_EQ(manager->GetSlotGamepad(1), b);

    names.Set({"Pad A", "Pad B"});
    StepPastPoll();
    EXPECT_EQ(DeviceOn(0), a) << "the same gamepad under its old name and index";
    EXPECT_EQ(manager->GetDeviceCount(), 2);
    // Being bound again does not put the gamepad back in its slot; a press does. It remembers slot
    // 0 from before and takes that one, so no third slot appears.
    Join(0);
    EXPECT_EQ(manager->GetSlotGamepad(0), a);
    EXPECT_EQ(manager->GetSlotCount(), 2);
    EXPECT_EQ(manager->GetActiveCount(), 2);
}

TEST_F(GamepadScene, AGamepadWhoseSlotIsTakenFillsTheFirstEmptySlotBeforeAppending)
{
    names.Set({"Pad A", "Pad B", "Pad C"});
    StartScene(false);
    harness.StepFrame();
    PadGamepad* a = DeviceOn(0);
    PadGamepad* b = DeviceOn(1);
    PadGamepad* c = DeviceOn(2);
    // Activated directly, without a press, to control the order. The slots run as follows: a takes
    // 0 and c takes 1; c leaves and b takes 1; a leaves and c takes 0; a comes back to find 0 and
    // 1 taken and gets the new slot 2.
    manager->ActivateGamepad(a);
    manager->ActivateGamepad(c);
    EXPECT_EQ(c->GetSlotIndex(), 1);
    manager->DeactivateGamepad(c, GamepadDisconnectionReason::Requested);
    manager->ActivateGamepad(b);
    EXPECT_EQ(b->GetSlotIndex(), 1) << "its own slot 0 is taken: the first empty one";
    manager->DeactivateGamepad(a, GamepadDisconnectionReason::Requested);
    EXPECT_EQ(manager->GetActiveCount(), 1);
    // c last held slot 1, which b holds now; slot 0 is free.
    manager->ActivateGamepad(c);
    EXPECT_EQ(manager->GetSlotGamepad(0), c);
    EXPECT_EQ(manager->GetSlotCount(), 2) << "no slot appended";
    manager->ActivateGamepad(a);
    EXPECT_EQ(manager->GetSlotGamepad(2), a) << "now every slot is taken: appended";
    EXPECT_EQ(manager->GetActiveCount(), 3);

    events.clear();
    manager->DeactivateAll();
    // The order is that of the slots (c in 0, b in 1, a in 2), not that of the devices, and one
    // change event closes the whole batch.
    EXPECT_EQ(events, (std::vector<std::string>{"deactivated Pad C 0", "deactivated Pad B 0", "deactivated Pad A 0", "change"}));
    EXPECT_EQ(manager->GetActiveCount(), 0);
    EXPECT_TRUE(a->IsConnected()) << "the devices stay bound";
    // A null gamepad is an error to the manager, while a slot or device index out of range, as in
    // the next two lines, simply gives null.
    EXPECT_THROW(manager->ReleaseGamepad(nullptr, GamepadDisconnectionReason::Requested), System::NullReferenceException);
    EXPECT_EQ(manager->GetSlotGamepad(-1), nullptr);
    EXPECT_EQ(manager->GetDeviceGamepad(3), nullptr);
}

TEST_F(GamepadScene, DisablingTheManagerReleasesEverySlotWithReasonThree)
{
    names.Set({"Pad A", "Pad B"});
    StartScene(false);
    harness.StepFrame();
    Join(0);
    Join(1);
    events.clear();
    manager->set_enabled(false);
    // Each gamepad is finished, slot and then device, before the next one starts. No frame is
    // stepped, so all of this happens inside the call that disables the manager.
    EXPECT_EQ(events, (std::vector<std::string>{"deactivated Pad A 3", "disconnected Pad A 3", "deactivated Pad B 3", "disconnected Pad B 3", "change"}));
    EXPECT_EQ(GamepadManager::get_instance(), nullptr);
    EXPECT_FALSE(manager->IsActive());
    EXPECT_EQ(manager->GetActiveCount(), 0);

    // Enabled again it is the active manager; a second one enabled meanwhile turns itself off.
    manager->set_enabled(true);
    // Active again at once, before any frame is stepped.
    EXPECT_TRUE(manager->IsActive());
    scripting::Ref<QuarnEngine::GameObject> other = touchtests::FindSceneObject("Pads");
    // The second manager sits on the same object as the first. Adding it enables it, it finds the
    // place taken and switches itself off within this call.
    scripting::Ref<GamepadManager> second = other->AddComponent<GamepadManager>();
    ASSERT_TRUE(second);
    EXPECT_FALSE(second->get_enabled());
    EXPECT_TRUE(manager->IsActive());
    events.clear();
    harness.StepFrame();
    EXPECT_TRUE(events.empty()) << "only the active manager raises events";
}

TEST_F(GamepadScene, AnIgnoredGamepadKeepsItsSlotButIsNeitherMergedNorFed)
{
    names.Set({"Pad A"});
    StartScene(false);
    harness.StepFrame();
    PadGamepad* a = DeviceOn(0);
    Join(0);
    ASSERT_TRUE(a->IsActivated());
    // The axis was at 0 while the gamepad joined, so its rest has been seen and this push counts.
    Axis(0, 0, 1.0f);
    harness.StepFrames(2);
    EXPECT_GT(manager->GetCombinedGamepad()->GetStickState(0)->GetVector().x, 0.5f) << "merged while it plays";
    // Ignoring only cuts the gamepad off from the combined one. The checks below show that its
    // slot, the active count and its own stick reading all stay.
    a->SetIgnored(true);
    harness.StepFrames(2);
    EXPECT_EQ(manager->GetCombinedGamepad()->GetStickState(0)->GetVector().x, 0.0f);
    EXPECT_EQ(manager->GetSlotGamepad(0), a);
    EXPECT_EQ(manager->GetActiveCount(), 1);
    EXPECT_GT(a->GetStickVector(0).x, 0.5f) << "the gamepad itself still updates";

    // An ignored gamepad never joins a slot by itself.
    manager->DeactivateAll();
    // The same press that let it join at the start of the test; only the ignored flag differs.
    Join(0);
    EXPECT_FALSE(a->IsActivated());
}

TEST_F(GamepadScene, RawReadingsIgnoreWhatWasHeldWhileTheDeviceConnected)
{
    // No device at first, so that the button and the axes below are already held when the device
    // appears at the next poll.
    names.Set({});
    StartScene(false);
    harness.StepFrame();
    Button(0, 3, true);
    Axis(0, 2, -1.0f);  // a trigger at rest
    Axis(0, 3, 0.5f);   // held during connection
    harness.StepFrame();
    names.Set({"Pad A"});
    StepPastPoll();
    PadGamepad* a = DeviceOn(0);
    ASSERT_NE(a, nullptr);
    EXPECT_FALSE(a->IsButtonPressed(3)) << "held since before the connection";
    EXPECT_FALSE(a->AnyButtonPressed());
    // Axis 2 reads its true value straight away because -1 is accepted as a rest position. Axis 3
    // stood at 0.5, which is not one, so it reads 0 until it has been near the middle.
    EXPECT_TRUE((*a->axes)[2]->restSeen) << "-1 counts as rest";
    EXPECT_EQ(a->GetAxisValue(2), -1.0f);
    EXPECT_EQ(a->GetAxisDigital(2), -1);
    EXPECT_EQ(a->GetAxisValue(3), 0.0f) << "not yet seen at rest";
    EXPECT_EQ(a->GetAxisDigital(3), 0);
    Button(0, 3, false);
    // Near zero is enough: 0.05 counts as rest. After this frame the guards on button 3 and axis 3
    // are lifted and the same inputs as before are read.
    Axis(0, 3, 0.05f);
    harness.StepFrame();
    Button(0, 3, true);
    Axis(0, 3, 0.5f);
    harness.StepFrame();
    EXPECT_TRUE(a->IsButtonPressed(3));
    // The argument is where the search starts, and the start itself is included: from 0 it finds
    // button 3, from 4 nothing is left and the answer is -1.
    EXPECT_EQ(a->FindPressedButton(0), 3);
    EXPECT_EQ(a->FindPressedButton(4), -1);
    EXPECT_FLOAT_EQ(a->GetAxisValue(3), 0.5f);
    // A value between the ends, here 0.5, proves an axis to be analog; one that has only shown -1
    // could be a switch.
    EXPECT_TRUE(a->IsAxisAnalogConfirmed(3));
    EXPECT_FALSE(a->IsAxisAnalogConfirmed(2)) << "only ever -1: not shown to be analog";
    // Starts as true so that the false checked below can only have been written by the call. Axis
    // 2 at -1 is found, on its negative half.
    bool positive = true;
    EXPECT_EQ(a->FindActiveAxis(0, positive), 2);
    EXPECT_FALSE(positive);
    // Axis 3 does read 0.5 at this point, but exactly half way is not yet active.
    EXPECT_EQ(a->FindActiveAxis(3, positive), -1);
    // A negative start throws, and so does key 12, one past the last of the keys 0 to 11. Asking
    // for button 20 or axis 10, also one past the end, gives false or 0 instead.
    EXPECT_THROW(a->FindActiveAxis(-1, positive), System::IndexOutOfRangeException);
    EXPECT_THROW(a->FindPressedButton(-1), System::IndexOutOfRangeException);
    EXPECT_THROW(a->GetKey(12), System::IndexOutOfRangeException);
    EXPECT_FALSE(a->IsButtonPressed(20));
    EXPECT_EQ(a->GetAxisValue(10), 0.0f);
    EXPECT_TRUE(a->AnyInputActive());
}

TEST_F(GamepadScene, SticksCombineTheirAxisHalvesAndKeysPressWithHysteresis)
{
    names.Set({"Same Positive", "Same Negative", "Two Halves"});
    StartScene(false);
    // The custom store comes before the built-in layouts.
    Ruskel2::PadLayoutStore& store = *manager->GetCustomLayouts();
    // Sets only the right and left of an otherwise empty mapping, since the checks below look at
    // the horizontal value alone.
    auto halves = [](int32_t right, bool rightPositive, int32_t left, bool leftPositive) {
        scripting::Ref<PadMappingOf> mapping = PadMappingOf::Empty();
        mapping->right = scripting::MakeRef<PadSourceOf>(-1, right, rightPositive);
        mapping->left = scripting::MakeRef<PadSourceOf>(-1, left, leftPositive);
        return mapping;
    };
    // Stored before the first step, because the first poll looks up the layout by device name.
    // Each name tells how its stick is mapped.
    store.AddOrReplace(ManagerTestLayout("Same Positive", halves(2, true, 2, true)).Get());
    store.AddOrReplace(ManagerTestLayout("Same Negative", halves(2, false, 2, false)).Get());
    store.AddOrReplace(ManagerTestLayout("Two Halves", halves(2, true, 3, false)).Get());
    harness.StepFrame();
    PadGamepad* same = DeviceOn(0);
    PadGamepad* negated = DeviceOn(1);
    PadGamepad* halvesPad = DeviceOn(2);
    ASSERT_TRUE(same && negated && halvesPad);
    EXPECT_EQ(same->GetLayoutName(), "Test");
    for (int32_t j = 0; j < 3; ++j)
    {
        Axis(j, 2, 0.8f);
        Axis(j, 3, 0.0f);
    }
    harness.StepFrame();
    EXPECT_FLOAT_EQ(same->CombineAxes(2, false, 2, false), 0.8f);
    // With right and left on the same half of axis 2, the whole axis drives the stick and the flag
    // only sets the sign: an axis at 0.8 reads 0.8 for the positive half and -0.8 for the negative
    // one.
    EXPECT_FLOAT_EQ(same->GetStickState(0)->GetRawVector().x, 0.8f) << "the raw axis value";
    EXPECT_FLOAT_EQ(negated->GetStickState(0)->GetRawVector().x, -0.8f);
    EXPECT_FLOAT_EQ(halvesPad->GetStickState(0)->GetRawVector().x, 0.8f);
    Axis(2, 3, 1.0f);
    Axis(2, 2, 1.0f);
    harness.StepFrame();
    // The right push minus the left push: 1 - 1 = 0. With axis 2 at -0.5 the right push is held at
    // 0 and not counted as a push to the left, so the next check gets 0 - 1 = -1, not -1.5.
    EXPECT_FLOAT_EQ(halvesPad->GetStickState(0)->GetRawVector().x, 0.0f) << "both halves fully pushed";
    Axis(2, 2, -0.5f);
    harness.StepFrame();
    EXPECT_FLOAT_EQ(halvesPad->GetStickState(0)->GetRawVector().x, -1.0f) << "the positive half clamps at 0";

    // Key 6: analog, the left analog-key configuration (press above 0.5, release at 0.2 or below).
    struct Step
    {
        float raw;
        bool pressed;
    } analogSteps[] = {{0.45f, false}, {0.6f, true}, {0.45f, true}, {0.21f, true}, {0.15f, false}};
    // The steps depend on each other and must run in this order. The raw value 0.45 comes twice:
    // not pressed on the way up, as it has not passed 0.5, but still pressed after 0.6. 0.21 is
    // just above the release point and 0.15 is below it.
    for (const Step& step : analogSteps)
    {
        Axis(0, 4, step.raw);
        harness.StepFrame();
        EXPECT_EQ(same->GetKey(6), step.pressed) << "raw " << step.raw;
    }
    EXPECT_TRUE(same->GetKeyState(6).IsAnalog());
    // Key 1: digital without a configuration, pressed above 0.5.
    Axis(0, 5, 0.5f);
    harness.StepFrame();
    // The limit itself does not press the key, 0.51 does; the analog value is passed on either
    // way.
    EXPECT_FALSE(same->GetKey(1));
    EXPECT_FLOAT_EQ(same->GetKeyAnalog(1), 0.5f);
    Axis(0, 5, 0.51f);
    harness.StepFrame();
    EXPECT_TRUE(same->GetKey(1));
    // True for a single frame: the next step clears it although the key is still held. The release
    // below is reported in the same manner.
    EXPECT_TRUE(same->GetKeyDown(1));
    harness.StepFrame();
    EXPECT_FALSE(same->GetKeyDown(1));
    Axis(0, 5, 0.0f);
    harness.StepFrame();
    EXPECT_TRUE(same->GetKeyUp(1));
    // Key 2: a button press and an analog 0.3 in one frame read as a full press.
    Button(0, 2, false);
    harness.StepFrame();
    Button(0, 2, true);
    Axis(0, 6, 0.3f);
    harness.StepFrame();
    EXPECT_TRUE(same->GetKey(2));
    // The stronger of the two sources counts: 1 from the button beats 0.3 from the axis.
    EXPECT_FLOAT_EQ(same->GetKeyAnalog(2), 1.0f);
    EXPECT_TRUE(same->GetKeyState(2).GetDigital());
}

TEST_F(GamepadScene, WithoutABankOnlyCustomLayoutsBindAndNothingJoinsOtherwise)
{
    // The platform has to be set before the bank is reset again, because SetUp has already reset
    // it for the platform in force until now.
    harness.SetPlatform(6);
    Ruskel2::PadLayoutBank::ResetBankForPlatform();
    names.Set({"Pad A", "Custom Pad"});
    StartScene(false);
    manager->GetCustomLayouts()->AddOrReplace(ManagerTestLayout("Custom Pad", PadMappingOf::FromAxes(0, true, 1, false)).Get());
    EXPECT_EQ(manager->FindLayout("Pad A"), nullptr);
    // Device names are matched without regard to case.
    EXPECT_NE(manager->FindLayout("custom pad"), nullptr);
    harness.StepFrame();
    PadGamepad* plain = DeviceOn(0);
    PadGamepad* custom = DeviceOn(1);
    // A device without a layout is still bound and listed; what it lacks is the ability to join a
    // slot.
    ASSERT_TRUE(plain && custom);
    EXPECT_FALSE(plain->HasLayout());
    EXPECT_EQ(plain->GetLayoutName(), "");
    Join(0);
    Join(1);
    EXPECT_FALSE(plain->IsActivated()) << "without a layout a gamepad never joins";
    EXPECT_TRUE(custom->IsActivated());
    // Put back before TearDown resets the bank, so that the reset is done for the usual platform.
    harness.SetPlatform(8);
}

TEST_F(GamepadScene, TheRigTakesTheSlottedGamepadsAndHidesItsControlsWhileOnePlays)
{
    names.Set({"Pad A"});
    StartScene(true);
    scripting::Ref<Ruskel2::InputRig> rig = touchtests::FindSceneObject("Rig")->GetComponent<Ruskel2::InputRig>();
    ASSERT_TRUE(rig);
    ASSERT_EQ(RuskelInput::GetActiveRig(), rig);
    // Turned off so that only the gamepad's own 5 s can hide the controls further down, and so
    // that they come back when it goes.
    rig->autoHideTouchControlsWhenIdle = false;
    Ruskel2::Internal::GamepadBindingConfig& slot0 = rig->GetGamepadBindings(0);
    // The slot's bindings, the stick and its horizontal axis each have a switch of their own. All
    // three are turned on here so that the stick can reach the rig's horizontal axis.
    slot0.enabled = true;
    Ruskel2::Internal::StickStateBinding& stick = *(*slot0.stickBindings)[0];
    stick.Enable();
    stick.horizontalAxis->Enable();
    stick.horizontalAxis->AddTarget()->SetSingleAxis(Ruskel2::Texts::kAxisHorizontal, false);
    (*slot0.digitalBindings)[0]->AddKey(120);
    (*slot0.digitalBindings)[0]->Enable();
    harness.StepFrame();
    PadGamepad* a = DeviceOn(0);
    ASSERT_NE(a, nullptr);
    // The rig's own configuration object is expected, not an equal one, so the gamepad works with
    // whatever that object holds.
    EXPECT_EQ(a->stick->state->config, rig->stickConfig) << "the active rig's configurations";
    EXPECT_EQ((*a->keys)[8]->analogConfig, rig->leftAnalogKeyConfig);

    Axis(0, 0, 1.0f);
    harness.StepFrames(2);
    EXPECT_EQ(rig->GetAxisRaw(Ruskel2::Texts::kAxisHorizontal), 0.0f) << "not in a slot yet: not fed";
    // The stick is still fully pushed while the gamepad joins; this is what makes the next check
    // show the guard and not a stick at rest.
    Join(0);
    harness.StepFrames(2);
    EXPECT_EQ(rig->GetAxisRaw(Ruskel2::Texts::kAxisHorizontal), 0.0f) << "joining resets the guards: the stick must come to rest first";
    Axis(0, 0, 0.0f);
    harness.StepFrame();
    Axis(0, 0, 1.0f);
    harness.StepFrames(2);
    EXPECT_GT(rig->GetAxisRaw(Ruskel2::Texts::kAxisHorizontal), 0.5f) << "steers as the touch stick does";
    // The layout's button 0 is key 0, which the first digital binding turns into the rig's key
    // 120.
    Button(0, 0, true);
    harness.StepFrames(2);
    EXPECT_TRUE(rig->GetKey(120));

    // With a gamepad in a slot, the touch controls hide after 5 s and come back when it goes.
    EXPECT_TRUE(rig->AreTouchControlsVisible());
    // The frames since the join count towards the 5 s as well, so these 40 stop just short and 15
    // more go past. Steps added earlier in this test can tip the first check over.
    harness.StepFrames(40);
    EXPECT_TRUE(rig->AreTouchControlsVisible()) << "not yet";
    harness.StepFrames(15);
    EXPECT_TRUE(rig->AreTouchControlsAutoHidden());
    names.Set({});
    StepPastPoll();
    EXPECT_EQ(manager->GetActiveCount(), 0);
    EXPECT_TRUE(rig->AreTouchControlsVisible());
    // The rig does not keep the last push, although axis 0 was still held at 1 when the device
    // went.
    EXPECT_EQ(rig->GetAxisRaw(Ruskel2::Texts::kAxisHorizontal), 0.0f);

    // Without a rig the gamepads take the manager's own configurations.
    RuskelInput::SetActiveRig(nullptr);
    // Takes effect at once, without a step, and also for this gamepad, whose device is already
    // gone.
    EXPECT_EQ(a->stick->state->config, manager->stickConfig);
}

TEST_F(GamepadScene, IdleHidingIsShortenedToTheGamepadTime)
{
    names.Set({"Pad A"});
    StartScene(true);
    scripting::Ref<Ruskel2::InputRig> rig = touchtests::FindSceneObject("Rig")->GetComponent<Ruskel2::InputRig>();
    // Idle hiding being on by default is a precondition here; the test has no meaning without it.
    ASSERT_TRUE(rig && rig->autoHideTouchControlsWhenIdle);
    harness.StepFrame();
    Join(0);
    // 5.6 s after the join, and little more than 6 s since the start, so idle hiding at 10 s
    // cannot be the cause.
    harness.StepFrames(56);
    EXPECT_TRUE(rig->AreTouchControlsAutoHidden()) << "after 5 s, not the idle 10 s";
    names.Set({});
    // Still short of 10 s in all, so the controls stay hidden because of the gamepad's hiding, not
    // because the idle time has run out meanwhile. With idle hiding off, as in the test above,
    // they would be back by now.
    StepPastPoll();
    EXPECT_TRUE(rig->AreTouchControlsAutoHidden()) << "with idle hiding on only a touch wakes them";
}
