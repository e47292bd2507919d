// The touch kit's mouse look, mobile mode, rig switch, rig visibility and touch control actions, run in
// machines on the headless player.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchButton.h"
#include "Scripts/StateMachine/Actions/TouchControls/MouseLookActions.h"
#include "Scripts/StateMachine/Actions/TouchControls/RigActions.h"

namespace actiontest
{
using namespace Quarn::StateMachine::Actions;
using QuarnEngine::Vector3;
using Ruskel2::InputRig;
using Ruskel2::MobileMode;
using Ruskel2::RuskelInput;
using GameObjectRef = Ref<QuarnEngine::GameObject>;

// Shared ground for the tests. Each one makes an action with Fresh, sets the fields it is about,
// runs it in a two-state machine with Run, and then reads the object, the rig, the machine's state
// or its warnings. Rig and Turned build the things acted on, and Missing gives the warning text to
// expect.
class TouchControlRigActions : public ActionSceneTest
{
protected:
    // The active rig and the mobile mode are static state of RuskelInput and outlive a single
    // test. They are put back here, before the base class takes the scene down, so that no later
    // test inherits a rig or mode. GetSwitchWithNoRigAtAllWritesTheFallback depends on this, since
    // it needs to start with no active rig.
    void TearDown() override
    {
        RuskelInput::SetActiveRig(nullptr);
        RuskelInput::SetMobileMode(MobileMode::Enabled);
        ActionSceneTest::TearDown();
    }

    // Gives an action with its defaults applied, so a test sets only what it is about and can also
    // check a default by leaving the field alone, as the tests of the pitch clamp and of show do.
    template<class A>
    static Ref<A> Fresh()
    {
        Ref<A> action = scripting::MakeRef<A>();
        action->RestoreDefaults();
        return action;
    }
    // Runs the action in state "Act" of a machine owned by a new object; FINISHED leads to "Done".
    Ref<FsmInstance> Run(const Ref<FsmAction>& action, const std::string& host = "Host")
    {
        // Done has no way out, so finding the machine there after the run proves that the action
        // finished; an action that is still running leaves it in Act.
        Ref<FsmInstance> machine = MakeMachine("M", {{"Act", {action}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
        StartMachine(host, machine);
        return machine;
    }
    // An object turned to the Euler angles (degrees).
    static GameObjectRef Turned(const std::string& name, float x, float y, float z = 0.0f)
    {
        // The angles go in as a quaternion, so they may read back in another form: an x of -10
        // comes back as 350.
        GameObjectRef made = QuarnEngine::GameObject::New(name);
        made->get_transform()->set_localRotation(QuarnEngine::Quaternion::Euler(x, y, z));
        return made;
    }
    // A rig on a new object with the switches given (name, state); the rig made last is the active one.
    static Ref<InputRig> Rig(const std::string& name, const std::vector<std::pair<std::string, bool>>& switches = {})
    {
        // The expectation records a failure but does not stop, because the fatal ASSERT macros
        // only work in functions returning void. The null reference is handed on instead, and
        // callers stop on it with ASSERT_TRUE before using the rig.
        Ref<InputRig> rig = QuarnEngine::GameObject::New(name)->AddComponent<InputRig>();
        EXPECT_TRUE(rig) << "no rig on " << name;
        if (!rig)
            return rig;
        for (const auto& [switchName, state] : switches)
            rig->GetSwitches().Add(switchName)->SetState(state);
        return rig;
    }
    // The whole text of the warning that the action logs when the object has no such component.
    // Comparing it in full pins the action, the component and the object: the switch setter on a
    // bare object gives "RigSetSwitch: ", the lead-in, "InputRig", the separator and "Bare".
    static std::string Missing(const std::string& actionClass, const std::string& componentClass, const std::string& objectName)
    {
        return actionClass + ": " + kMissingComponentLeadIn + componentClass + kMissingComponentSeparator + objectName;
    }
    static Vector3 LocalAngles(const GameObjectRef& gameObject) { return gameObject->get_transform()->get_localEulerAngles(); }
};

::testing::AssertionResult NearAngles(const Vector3& actual, const Vector3& expected)
{
    // Angles read back through a rotation come out in [0, 360).
    auto same = [](float a, float b) {
        // Whole turns drop out first: -10 against 350 differ by 360, which leaves 0.
        const float difference = std::fmod(std::fabs(a - b), 360.0f);
        // The shorter way round the circle counts, so 359.9995 against 0 is a difference of 0.0005
        // and passes, although the plain difference is almost a full turn.
        return std::min(difference, 360.0f - difference) < 1e-3f;
    };
    // The axes are compared one by one, so two triples that describe the same rotation through
    // different angles do not count as equal. The tests rely on this to tell which angle was
    // written.
    if (same(actual.x, expected.x) && same(actual.y, expected.y) && same(actual.z, expected.z))
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ", " << actual.z << ") is not (" << expected.x << ", "
                                         << expected.y << ", " << expected.z << ")";
}

TEST_F(TouchControlRigActions, MouseLookStartsFromTheObjectsAnglesAndThePitchClampPullsThemIn)
{
    // Pitched 10 degrees up, the object's x angle reads 350: an open clamp keeps it, the default one
    // (60 at most) snaps it to 60 on the first look step.
    struct Case
    {
        const char* name;
        bool openPitch;
        // Expected both as the action's own vertical angle and as the x angle of the turned
        // object.
        float expectedPitch;
    };
    for (const Case& c : {Case{"Open", true, 350.0f}, Case{"Clamped", false, 60.0f}})
    {
        GameObjectRef head = Turned(std::string("Head") + c.name, -10.0f, 0.0f);
        Ref<InputMouseLook> look = Fresh<InputMouseLook>();
        look->target = ObjectSelector(head);
        // Without everyFrame the action finishes after its first look step, which is what lets the
        // machine reach Done.
        look->everyFrame = false;
        // A None variable opens the limit on its side. In the other case both limits keep their
        // defaults, and 350 lies above the maximum of 60; it is clamped as it reads, not first
        // turned into -10.
        if (c.openPitch)
        {
            look->minimumY = NoneVariable<FsmFloat>();
            look->maximumY = NoneVariable<FsmFloat>();
        }
        Ref<FsmInstance> machine = Run(look, std::string("Host") + c.name);
        // The angle the action keeps and the rotation it writes are checked apart, since a clamp
        // applied to only one of them would let the two drift away from each other.
        EXPECT_NEAR(look->GetRotationY(), c.expectedPitch, 1e-3f) << c.name;
        EXPECT_TRUE(NearAngles(LocalAngles(head), Vector3(c.expectedPitch, 0.0f, 0.0f))) << c.name;
        EXPECT_EQ(StateOf(machine.Get()), "Done") << c.name;
    }
}

// The object also starts with a roll of 15, which none of the three choices keeps: each expected z
// is 0. That makes the roll a sign of whether the look wrote at all.
TEST_F(TouchControlRigActions, MouseLookAxesChooseWhichAngleMovesAndOnlyTheVerticalOneIsNegated)
{
    // Turned 20 about x and 30 about y, with no pointer movement the look writes its start angles
    // back in the form its axes choice gives.
    struct Case
    {
        MouseLookAxes axes;
        Vector3 expected;
    };
    // The angle that an axes choice does not move is kept from the object: MouseX keeps the pitch
    // of 20 and MouseY the yaw of 30. Only MouseY writes the pitch negated, as -20; the combined
    // choice writes it as it is.
    const Case cases[] = {
        {MouseLookAxes::MouseXAndY, Vector3(20.0f, 30.0f, 0.0f)},
        {MouseLookAxes::MouseX, Vector3(20.0f, 30.0f, 0.0f)},
        {MouseLookAxes::MouseY, Vector3(-20.0f, 30.0f, 0.0f)},
    };
    for (const Case& c : cases)
    {
        const std::string suffix = std::to_string(static_cast<int>(c.axes));
        GameObjectRef head = Turned("Head" + suffix, 20.0f, 30.0f, 15.0f);
        Ref<InputMouseLook> look = Fresh<InputMouseLook>();
        look->target = ObjectSelector(head);
        look->axes = c.axes;
        Run(look, "Host" + suffix);
        EXPECT_TRUE(NearAngles(LocalAngles(head), c.expected)) << "axes " << suffix;
    }
    // An axes value outside the three leaves the object as it was.
    GameObjectRef still = Turned("Still", 20.0f, 30.0f, 15.0f);
    Ref<InputMouseLook> look = Fresh<InputMouseLook>();
    look->target = ObjectSelector(still);
    // The roll of 15 must survive here. Had the action written anything in one of its usual forms,
    // z would read 0 as in the cases above.
    look->axes = static_cast<MouseLookAxes>(7);
    Run(look, "HostStill");
    EXPECT_TRUE(NearAngles(LocalAngles(still), Vector3(20.0f, 30.0f, 15.0f)));
}

// Both looks keep the default everyFrame, because they must go on following the pointer over
// several frames. They run side by side on the same drag, so the clamp is the only setting in
// which they differ.
TEST_F(TouchControlRigActions, MouseLookHorizontalAngleGrowsWithoutLimitUnlessClamped)
{
    // The pointer keeps moving right; with the default open clamp the horizontal angle passes a full
    // turn unwrapped, with a clamp it stops at the maximum.
    GameObjectRef free = Turned("Free", 0.0f, 0.0f);
    GameObjectRef bounded = Turned("Bounded", 0.0f, 0.0f);
    Ref<InputMouseLook> freeLook = Fresh<InputMouseLook>();
    freeLook->target = ObjectSelector(free);
    freeLook->axes = MouseLookAxes::MouseX;
    // The sensitivity is this high so that a short drag is enough: an axis movement of 0.5 already
    // makes 500 degrees, more than a full turn.
    freeLook->sensitivityX = FsmFloat::FromFloat(1000.0f);
    Ref<InputMouseLook> boundedLook = Fresh<InputMouseLook>();
    boundedLook->target = ObjectSelector(bounded);
    boundedLook->axes = MouseLookAxes::MouseX;
    boundedLook->sensitivityX = FsmFloat::FromFloat(1000.0f);
    boundedLook->minimumX = FsmFloat::FromFloat(-45.0f);
    boundedLook->maximumX = FsmFloat::FromFloat(45.0f);
    Run(freeLook, "FreeHost");
    Run(boundedLook, "BoundedHost");

    // On the phone the pointer is the touch: a finger dragged right moves it.
    harness.TouchDown(0, 100.0f, 200.0f);
    // The touch gets a frame of its own before the start angle is read, so whatever the press
    // itself does to the axis stays out of the measured movement.
    harness.StepFrame();
    const float startX = freeLook->GetRotationX();
    float movedBy = 0.0f;
    for (int frame = 0; frame < 4; ++frame)
    {
        // The finger goes to 140, 180, 220 and 260, one step of 40 for each frame.
        harness.TouchMove(0, 100.0f + 40.0f * static_cast<float>(frame + 1), 200.0f);
        harness.StepFrame();
        // The axis holds the movement of the current frame only, so it has to be added up after
        // every step to match what the look has gathered.
        movedBy += RuskelInput::GetAxis("Mouse X");
    }
    harness.TouchUp(0, 260.0f, 200.0f);
    // This is fatal because the checks below need real movement: 0.5 times the sensitivity of 1000
    // is 500 degrees, enough to pass both 360 and the limit of 45.
    ASSERT_GT(movedBy, 0.5f) << "the pointer movement reached the engine's axis";
    // The tolerance grows with the distance and amounts to a thousandth of it: a movement of 2
    // expects 2000 degrees, give or take 2. Rounding in the sum taken here and in the look's own
    // sum may differ by a little.
    EXPECT_NEAR(freeLook->GetRotationX() - startX, movedBy * 1000.0f, movedBy);
    EXPECT_GT(freeLook->GetRotationX(), 360.0f);
    // Exact equality is fine here, since a clamped value is the limit itself and not the result of
    // a calculation.
    EXPECT_EQ(boundedLook->GetRotationX(), 45.0f);
    EXPECT_TRUE(NearAngles(LocalAngles(bounded), Vector3(0.0f, 45.0f, 0.0f)));
}

// Unlike InputMouseLook, which starts from the object's angles, this look holds angles of its own
// that outlast a single entry into the state. The test therefore enters the state twice and turns
// the object in between.
TEST_F(TouchControlRigActions, MouseLook2KeepsItsOwnAnglesAndTurnsAnObjectWithoutABody)
{
    // Whatever the object's orientation, the first look starts from 0; the missing rigid body is
    // reported by the component cache and the object is turned all the same.
    GameObjectRef head = Turned("Head", 20.0f, 30.0f, 15.0f);
    Ref<InputMouseLook2> look = Fresh<InputMouseLook2>();
    look->target = ObjectSelector(head);
    look->everyFrame = false;
    // The machine can enter the look again.
    Ref<FsmInstance> machine = MakeMachine("M", {{"Act", {look}, {{"FINISHED", "Done"}}}, {"Done", {}, {{"AGAIN", "Act"}}}});
    // The host component is kept because the event that leads back into Act is sent through it.
    Ref<PlovanFSM> host = StartMachine("Host", machine);
    // All three start angles, 20, 30 and 15, are overwritten by the look's own zeros.
    EXPECT_TRUE(NearAngles(LocalAngles(head), Vector3(0.0f, 0.0f, 0.0f)));
    // The list is compared as a whole, so a second warning on the same entry would fail as well.
    EXPECT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Warning), (std::vector<std::string>{Missing("InputMouseLook2", "Rigidbody", "Head")}));
    EXPECT_EQ(StateOf(machine.Get()), "Done");

    // The angles go on from where they were, not from the object: turning it away changes nothing.
    head->get_transform()->set_localRotation(QuarnEngine::Quaternion::Euler(40.0f, 50.0f, 0.0f));
    // The state is entered and finished again within this call, so the machine is back in Done
    // when it returns.
    host->SendEventByName("AGAIN");
    EXPECT_EQ(StateOf(machine.Get()), "Done");
    EXPECT_TRUE(NearAngles(LocalAngles(head), Vector3(0.0f, 0.0f, 0.0f)));
    EXPECT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Warning).size(), 2u) << "the missing body is reported on every entry";
}

// The two actions get separate bodies, so that neither can pass on the work of the other.
TEST_F(TouchControlRigActions, BothLooksFreezeTheRotationOfTheTargetsRigidBody)
{
    // The body would otherwise turn the object on its own; only the rotation is frozen, not the motion.
    auto bodyOn = [](const std::string& name) {
        Ref<QuarnEngine::Rigidbody> body = QuarnEngine::GameObject::New(name)->AddComponent<QuarnEngine::Rigidbody>();
        EXPECT_TRUE(body) << name;
        // Checking that the rotation is free beforehand shows that the freeze found later comes
        // from the action. The check is skipped for a null body, which the ASSERT_TRUE after both
        // calls then catches.
        if (body)
            EXPECT_FALSE(body->get_freezeRotation());
        return body;
    };
    Ref<QuarnEngine::Rigidbody> first = bodyOn("FirstPerson");
    Ref<QuarnEngine::Rigidbody> second = bodyOn("SecondPerson");
    ASSERT_TRUE(first && second);
    Ref<InputMouseLook> look = Fresh<InputMouseLook>();
    look->target = ObjectSelector(first->get_gameObject());
    look->everyFrame = false;
    Run(look, "HostOne");
    Ref<InputMouseLook2> look2 = Fresh<InputMouseLook2>();
    look2->target = ObjectSelector(second->get_gameObject());
    look2->everyFrame = false;
    Ref<FsmInstance> machine = Run(look2, "HostTwo");
    EXPECT_TRUE(first->get_freezeRotation());
    EXPECT_TRUE(second->get_freezeRotation());
    // Equality with FreezeRotation, and not just a test for that flag, shows that no position axis
    // was frozen along with it.
    EXPECT_EQ(first->get_constraints(), QuarnEngine::RigidbodyConstraints::FreezeRotation);
    EXPECT_TRUE(ActionLines(machine.Get(), FsmLogEntryKind::Warning).empty()) << "the body was found";
}

// Both looks keep the default everyFrame here, so reaching Done shows that a look with nothing to
// turn ends instead of staying in its state.
TEST_F(TouchControlRigActions, MouseLookWithoutATargetFinishesAtOnce)
{
    Ref<InputMouseLook> look = Fresh<InputMouseLook>();
    look->target = ObjectSelector(nullptr);
    Ref<InputMouseLook2> look2 = Fresh<InputMouseLook2>();
    look2->target = ObjectSelector(nullptr);
    EXPECT_EQ(StateOf(Run(look, "First").Get()), "Done");
    Ref<FsmInstance> second = Run(look2, "Second");
    EXPECT_EQ(StateOf(second.Get()), "Done");
    EXPECT_TRUE(ActionLines(second.Get(), FsmLogEntryKind::Warning).empty()) << "no object is not a missing component";
}

TEST_F(TouchControlRigActions, SetMobileModeTakesTheSwitchWhenGivenElseTheMode)
{
    // In every row the mode before differs from the expected one, so an action that does nothing
    // fails. In the two rows that give the switch, mobileMode also asks for the opposite of the
    // expected result, which proves that the switch wins.
    struct Case
    {
        const char* name;
        MobileMode before;
        Ref<FsmBool> enableMobileMode;
        MobileMode mobileMode;
        MobileMode expected;
    };
    // A None variable and a null reference both count as no switch given, and the action then
    // takes mobileMode. Automatic can only be reached that way, as the switch knows just on and
    // off.
    const Case cases[] = {
        {"None and automatic", MobileMode::Disabled, NoneVariable<FsmBool>(), MobileMode::Automatic, MobileMode::Automatic},
        {"absent and off", MobileMode::Enabled, nullptr, MobileMode::Disabled, MobileMode::Disabled},
        {"true", MobileMode::Disabled, FsmBool::FromBool(true), MobileMode::Disabled, MobileMode::Enabled},
        {"false", MobileMode::Enabled, FsmBool::FromBool(false), MobileMode::Enabled, MobileMode::Disabled},
    };
    int host = 0;
    for (const Case& c : cases)
    {
        RuskelInput::SetMobileMode(c.before);
        Ref<InputSetMobileMode> action = Fresh<InputSetMobileMode>();
        action->enableMobileMode = c.enableMobileMode;
        action->mobileMode = c.mobileMode;
        Ref<FsmInstance> machine = Run(action, "Host" + std::to_string(host++));
        EXPECT_EQ(RuskelInput::GetMobileMode(), c.expected) << c.name;
        EXPECT_EQ(StateOf(machine.Get()), "Done") << c.name;
    }
}

TEST_F(TouchControlRigActions, GetMobileModeCountsAutomaticAsMobile)
{
    int host = 0;
    for (const auto& [mode, expected] : {std::pair{MobileMode::Automatic, true}, std::pair{MobileMode::Enabled, true}, std::pair{MobileMode::Disabled, false}})
    {
        RuskelInput::SetMobileMode(mode);
        Ref<InputGetMobileMode> action = Fresh<InputGetMobileMode>();
        action->storeResult = scripting::MakeRef<FsmBool>(FsmNameArg("isMobile"));
        // The result starts out as the opposite of what is expected, so an action that never
        // writes it cannot pass.
        action->storeResult->WriteValue(!expected);
        Run(action, "Host" + std::to_string(host++));
        EXPECT_EQ(action->storeResult->ReadValue(), expected) << static_cast<int>(mode);
    }
}

TEST_F(TouchControlRigActions, GetSwitchWritesTheStateOrTheFallback)
{
    Ref<InputRig> rig = Rig("Rig", {{"Jump", true}, {"Crouch", false}});
    ASSERT_TRUE(rig);
    struct Case
    {
        const char* switchName;
        bool fallback;
        bool expected;
    };
    // A switch that exists wins over the fallback even when its state is false: Crouch with a
    // fallback of true still gives false. The name Missing is tried with both fallbacks, to show
    // that the value is passed through and is not a fixed answer.
    const Case cases[] = {
        {"Jump", false, true}, {"Crouch", true, false}, {"Missing", true, true}, {"Missing", false, false}, {"jump", true, true},
    };
    int host = 0;
    for (const Case& c : cases)
    {
        Ref<RigGetSwitch> action = Fresh<RigGetSwitch>();
        action->target = ObjectSelector(rig->get_gameObject());
        action->switchName = FsmString::FromString(c.switchName);
        action->fallback = FsmBool::FromBool(c.fallback);
        action->storeResult = scripting::MakeRef<FsmBool>(FsmNameArg("state"));
        // Preset to the wrong answer, so that only a write by the action can make the check pass.
        action->storeResult->WriteValue(!c.expected);
        Ref<FsmInstance> machine = Run(action, "Host" + std::to_string(host++));
        EXPECT_EQ(action->storeResult->ReadValue(), c.expected) << c.switchName << " fallback " << c.fallback;
        EXPECT_EQ(StateOf(machine.Get()), "Done");
    }
}

TEST_F(TouchControlRigActions, GetSwitchWithNoRigAtAllWritesTheFallback)
{
    // A target without a rig is reported, and with no active rig either the fallback is written.
    for (bool fallback : {true, false})
    {
        Ref<RigGetSwitch> action = Fresh<RigGetSwitch>();
        action->target = ObjectSelector(QuarnEngine::GameObject::New("Bare"));
        action->switchName = FsmString::FromString("Jump");
        action->fallback = FsmBool::FromBool(fallback);
        action->storeResult = scripting::MakeRef<FsmBool>(FsmNameArg("state"));
        action->storeResult->WriteValue(!fallback);
        Ref<FsmInstance> machine = Run(action, fallback ? "HostTrue" : "HostFalse");
        EXPECT_EQ(action->storeResult->ReadValue(), fallback);
        EXPECT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Warning), (std::vector<std::string>{Missing("RigGetSwitch", "InputRig", "Bare")}));
    }
}

// The steps build on each other: each one starts from the switch states the one before has left,
// so their order matters.
TEST_F(TouchControlRigActions, SwitchSettersActOnTheTargetsRigElseTheActiveOne)
{
    Ref<InputRig> active = Rig("ActiveRig", {{"Jump", false}, {"Fire", false}});
    Ref<InputRig> other = Rig("OtherRig", {{"Jump", false}, {"Fire", false}});
    ASSERT_TRUE(active && other);
    // OtherRig was made last and so became the active one. The first rig is made active by hand,
    // so that the target's rig and the active rig are different objects.
    RuskelInput::SetActiveRig(active);
    ASSERT_EQ(RuskelInput::GetActiveRig().Get(), active.Get());
    // Gives the states in the order Jump, Fire. The fallback of false would hide a missing switch,
    // but both rigs were made with both names.
    auto states = [](const Ref<InputRig>& rig) {
        return std::vector<bool>{rig->GetSwitchState("Jump", false), rig->GetSwitchState("Fire", false)};
    };

    Ref<RigSetSwitch> setOnOther = Fresh<RigSetSwitch>();
    setOnOther->target = ObjectSelector(other->get_gameObject());
    setOnOther->switchName = FsmString::FromString("Fire");
    setOnOther->switchState = FsmBool::FromBool(true);
    Run(setOnOther, "Host1");
    EXPECT_EQ(states(other), (std::vector<bool>{false, true}));
    // The active rig has a Fire switch too, so this shows that the action did not reach past its
    // target.
    EXPECT_EQ(states(active), (std::vector<bool>{false, false}));

    Ref<RigSetAllSwitches> setAllOnActive = Fresh<RigSetAllSwitches>();
    setAllOnActive->target = ObjectSelector(nullptr);
    setAllOnActive->switchState = FsmBool::FromBool(true);
    Ref<FsmInstance> silent = Run(setAllOnActive, "Host2");
    EXPECT_EQ(states(active), (std::vector<bool>{true, true}));
    EXPECT_TRUE(ActionLines(silent.Get(), FsmLogEntryKind::Warning).empty()) << "a target naming no object falls back silently";

    // A target without a rig is reported, then the active rig is used.
    Ref<RigSetSwitch> setFromBare = Fresh<RigSetSwitch>();
    setFromBare->target = ObjectSelector(QuarnEngine::GameObject::New("Bare"));
    setFromBare->switchName = FsmString::FromString("Jump");
    setFromBare->switchState = FsmBool::FromBool(false);
    Ref<FsmInstance> reported = Run(setFromBare, "Host3");
    // Only Jump went off. Fire is still on from the step that set all switches, so the setter
    // touched the named switch alone.
    EXPECT_EQ(states(active), (std::vector<bool>{false, true}));
    EXPECT_EQ(ActionLines(reported.Get(), FsmLogEntryKind::Warning), (std::vector<std::string>{Missing("RigSetSwitch", "InputRig", "Bare")}));

    // Resetting leaves the change for the rig's next frame to apply: the switches stay marked.
    active->GetSwitches().SetChanged(false);
    Ref<RigResetSwitches> reset = Fresh<RigResetSwitches>();
    reset->target = ObjectSelector(active->get_gameObject());
    Run(reset, "Host4");
    EXPECT_EQ(states(active), (std::vector<bool>{false, false}));
    // The flag was cleared just before the run, so the reset itself must have set it again.
    EXPECT_TRUE(active->GetSwitches().IsChanged());
    // Fire on the other rig is still on from the first step, so neither setting all switches nor
    // the reset on the active rig spilled over.
    EXPECT_EQ(states(other), (std::vector<bool>{false, true}));
}

TEST_F(TouchControlRigActions, ShowTouchControlsWithoutATargetActsOnTheActiveRig)
{
    Ref<InputRig> active = Rig("ActiveRig");
    Ref<InputRig> other = Rig("OtherRig");
    ASSERT_TRUE(active && other);
    RuskelInput::SetActiveRig(active);
    // A rig hides its controls when it stops being active; the other one shows them again.
    other->ShowOrHideTouchControls(true, true);
    Ref<RigShowTouchControls> hide = Fresh<RigShowTouchControls>();
    hide->target = ObjectSelector(nullptr);
    hide->show = FsmBool::FromBool(false);
    hide->skipAnimation = FsmBool::FromBool(true);
    Ref<FsmInstance> machine = Run(hide, "Host1");
    EXPECT_TRUE(active->AreTouchControlsHidden());
    EXPECT_FALSE(other->AreTouchControlsHidden());
    EXPECT_EQ(StateOf(machine.Get()), "Done");

    // Naming a target reaches a rig that is not the active one.
    Ref<RigShowTouchControls> hideOther = Fresh<RigShowTouchControls>();
    hideOther->target = ObjectSelector(other->get_gameObject());
    hideOther->show = FsmBool::FromBool(false);
    Run(hideOther, "Host2");
    EXPECT_TRUE(other->AreTouchControlsHidden());

    // Only the target is set, so this run checks the defaults. It must bring back the active rig
    // and leave the other one hidden.
    Ref<RigShowTouchControls> showDefault = Fresh<RigShowTouchControls>();
    showDefault->target = ObjectSelector(nullptr);
    Run(showDefault, "Host3");
    EXPECT_FALSE(active->AreTouchControlsHidden()) << "show defaults to true";
    EXPECT_TRUE(other->AreTouchControlsHidden());

    // Without any rig the action changes nothing and still finishes.
    RuskelInput::SetActiveRig(nullptr);
    // Losing its active place hides a rig's controls, so they are shown again by hand. Only from a
    // visible start can the check below notice an action that hides them after all.
    active->ShowOrHideTouchControls(true, true);
    Ref<RigShowTouchControls> noRig = Fresh<RigShowTouchControls>();
    noRig->target = ObjectSelector(nullptr);
    noRig->show = FsmBool::FromBool(false);
    EXPECT_EQ(StateOf(Run(noRig, "Host4").Get()), "Done");
    EXPECT_FALSE(active->AreTouchControlsHidden());
    EXPECT_TRUE(other->AreTouchControlsHidden());
}

// The control is judged by its Requested reason alone and not by whether it can be seen, because
// that reason is the one the action sets and clears.
TEST_F(TouchControlRigActions, TouchControlShowActsOnTheTargetsControlOnly)
{
    Ref<InputRig> rig = Rig("Rig");
    ASSERT_TRUE(rig);
    GameObjectRef buttonObject = QuarnEngine::GameObject::New("Button");
    buttonObject->get_transform()->SetParent(rig->get_transform(), false);
    buttonObject->AddComponent<QuarnEngine::RectTransform>();
    Ref<Ruskel2::TouchButton> button = buttonObject->AddComponent<Ruskel2::TouchButton>();
    ASSERT_TRUE(button);

    Ref<TouchControlShow> hide = Fresh<TouchControlShow>();
    hide->target = ObjectSelector(buttonObject);
    hide->show = FsmBool::FromBool(false);
    hide->skipAnimation = FsmBool::FromBool(true);
    Ref<FsmInstance> machine = Run(hide, "Host1");
    EXPECT_TRUE(button->HasHiddenReason(Ruskel2::TouchControl::HiddenReason::Requested));
    EXPECT_EQ(StateOf(machine.Get()), "Done");

    // An object without a control is reported; nothing else is touched, not even the rig's controls.
    Ref<TouchControlShow> onBare = Fresh<TouchControlShow>();
    // show keeps its default of true, so an action that wrongly fell back to the button would
    // clear its Requested reason. The button was left hidden by the step above to make that
    // noticeable.
    onBare->target = ObjectSelector(QuarnEngine::GameObject::New("Bare"));
    Ref<FsmInstance> reported = Run(onBare, "Host2");
    EXPECT_TRUE(button->HasHiddenReason(Ruskel2::TouchControl::HiddenReason::Requested));
    // The warning names TouchControl, the type the action asks for, while the object above was
    // served through its TouchButton.
    EXPECT_EQ(ActionLines(reported.Get(), FsmLogEntryKind::Warning), (std::vector<std::string>{Missing("TouchControlShow", "TouchControl", "Bare")}));
    EXPECT_EQ(StateOf(reported.Get()), "Done");

    // With show left at its default the same action takes the request back, which completes the
    // round from hidden to shown.
    Ref<TouchControlShow> show = Fresh<TouchControlShow>();
    show->target = ObjectSelector(buttonObject);
    Run(show, "Host3");
    EXPECT_FALSE(button->HasHiddenReason(Ruskel2::TouchControl::HiddenReason::Requested));
}
} // namespace actiontest
