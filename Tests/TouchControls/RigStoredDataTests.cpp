// What the Tools scene writer stores for a rig reaches the loaded rig: its nested collections (axes,
// switches, key sticks, key bindings, the sources), and damaged data gives one clear error while the
// rest of the rig works.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/KeyBindingConfig.h"
#include "Scripts/Kits/TouchControls/Internal/KeyStick.h"
#include "Scripts/Kits/TouchControls/Internal/RigAxis.h"
#include "Scripts/Kits/TouchControls/Internal/RigSources.h"
#include "Scripts/Kits/TouchControls/Internal/RigSwitchCollection.h"
#include "Scripts/Kits/TouchControls/Internal/TiltState.h"
#include "Scripts/Kits/TouchControls/RuskelInput.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "TouchControlsTestSupport.h"

using Ruskel2::InputRig;
using Ruskel2::RuskelInput;
using namespace Ruskel2::Internal;
namespace Texts = Ruskel2::Texts;

namespace
{

// A scene with a rig "Rig" whose fields the given function sets through the writer.
template<class F>
bool StoredRigScene(SceneHarness& harness, F&& setFields)
{
    // The ASSERT inside this lambda returns from the lambda only. If the script cannot be added,
    // `setFields` is skipped and Start goes on, so the failure shows up as a recorded test
    // failure.
    return harness.Start([&](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        Component* script = scene.AddScript(scene.AddGameObject("Rig"), "Ruskel2.dll", "Ruskel2", "InputRig");
        ASSERT_NE(script, nullptr) << scene.GetError();
        setFields(scene, *script);
    });
}

std::vector<std::string> StoredDamageReports(SceneHarness& harness)
{
    // Searches the whole transcript since the harness started, so the count adds up over a test:
    // reports made earlier are included in later calls.
    std::vector<std::string> errors;
    for (const std::string& line : harness.Log().Transcript())
        if (line.find("damaged data") != std::string::npos)
            errors.push_back(line);
    return errors;
}
} // namespace

TEST(RigStoredData, NestedCollectionsAndSourcesReachTheLoadedRig)
{
    SceneHarness harness;
    ASSERT_TRUE(StoredRigScene(harness, [](SceneWriter& scene, Component& script) {
        auto axes = scripting::MakeRef<RigAxisCollection>();
        axes->Append(RigAxis::CreateDigital("Custom", 120));
        auto switches = scripting::MakeRef<RigSwitchCollection>();
        // The opposite of a plain unset switch, so finding it on after loading shows that the
        // stored default was read and applied.
        switches->Add("Menu")->defaultState = true;
        auto sticks = scripting::MakeRef<KeyStickCollection>();
        sticks->Add("Pad")->upKey = 273;
        auto bindings = scripting::MakeRef<KeyBindingConfigCollection>();
        auto run = bindings->Add("Run");
        run->binding->AddKey(121);
        run->binding->Enable();
        auto shift = scripting::MakeRef<KeyCondition>();
        shift->key = 304;
        shift->expectedDown = true;
        run->keyConditions->Add(shift);
        auto tilt = scripting::MakeRef<TiltSource>();
        tilt->horizontalAxis->Enable();
        // These angles differ from the defaults expected further down, (25, 25) and (0, 135).
        // Otherwise a stored and a newly made tilt state could not be told apart.
        tilt->tiltState->angleRange = QuarnEngine::Vector2(40.0f, 10.0f);
        tilt->tiltState->neutralAngles = QuarnEngine::Vector2(0.0f, 120.0f);
        auto pad = scripting::MakeRef<GamepadBindingConfig>();
        // Enabled here so that the loaded config can be told from a default one, which is
        // disabled. Binding 3 carries key 122 for the UsesKey check below.
        pad->enabled = true;
        (*pad->digitalBindings)[3]->AddKey(122);
        (*pad->digitalBindings)[3]->Enable();
        for (auto [field, value] : {std::pair<const char*, scripting::ScriptObject*>{"axes", axes.Get()}, {"switches", switches.Get()},
                                    {"virtualJoysticks", sticks.Get()}, {"keyBindings", bindings.Get()}, {"tilt", tilt.Get()},
                                    {"anyGamepadBindings", pad.Get()}})
            EXPECT_TRUE(scene.SetScriptField(script, field, value)) << field << ": " << scene.GetError();
    })) << harness.GetError();
    harness.StepFrame();
    scripting::Ref<InputRig> rig = touchtests::FindSceneRig("Rig");
    ASSERT_TRUE(rig);

    // Exactly one axis: the stored collection is what the rig ends up with, and nothing is added
    // to it on loading. The assertion also guards the element access that follows.
    ASSERT_EQ(rig->axes->list->Count(), 1);
    EXPECT_EQ((*rig->axes->list)[0]->name, "Custom");
    EXPECT_EQ((*(*rig->axes->list)[0]->positiveKeys)[0], 120);
    EXPECT_TRUE(rig->IsSwitchDefined("Menu"));
    // The second argument is false, so a true result has to come from the switch itself and cannot
    // be the fallback.
    EXPECT_TRUE(rig->GetSwitchState("Menu", false)) << "reset to its stored default";
    int32_t id = 0;
    EXPECT_TRUE(rig->IsVirtualJoystickDefined("Pad", id));
    EXPECT_EQ((*rig->virtualJoysticks->list)[0]->upKey, 273);
    ASSERT_EQ(rig->keyBindings->list->Count(), 1);
    ASSERT_EQ((*rig->keyBindings->list)[0]->keyConditions->Count(), 1);
    EXPECT_EQ((*(*rig->keyBindings->list)[0]->keyConditions)[0]->key, 304);
    EXPECT_TRUE(rig->GetTiltSource().horizontalAxis->enabled);
    ASSERT_TRUE(rig->GetTiltSource().tiltState);
    // The tilt state is of a plain class, not stored: the loaded rig's is a new one.
    EXPECT_EQ(rig->GetTiltSource().tiltState->angleRange, QuarnEngine::Vector2(25.0f, 25.0f)) << "the tilt state is not stored";
    EXPECT_EQ(rig->GetTiltSource().tiltState->neutralAngles, QuarnEngine::Vector2(0.0f, 135.0f));
    // Slot -1 stands for the bindings shared by any gamepad, stored above as "anyGamepadBindings".
    EXPECT_TRUE(rig->GetGamepadBindings(-1).enabled);
    EXPECT_TRUE(rig->UsesKey(122));
    harness.StepFrame();
    // The nested key condition survived the round trip: with shift (304) up, the stored "Run"
    // binding must not press its key 121.
    EXPECT_FALSE(rig->GetKey(121)) << "shift is up";
    harness.SetKey(304, true);
    harness.StepFrame();
    EXPECT_TRUE(rig->GetKey(121)) << "the stored key binding presses while shift is down";
    EXPECT_TRUE(StoredDamageReports(harness).empty());
    // The active rig is static state that outlasts this test's harness, so it is cleared before
    // the harness goes away.
    RuskelInput::SetActiveRig(nullptr);
}

TEST(RigStoredData, DamagedFieldsGiveOneErrorAndTheRestOfTheRigWorks)
{
    SceneHarness harness;
    // Announced before the scene starts, since the rig checks its data while it initialises. Only
    // the start of the message is given; the other problems follow in the same line and are
    // checked one by one below.
    harness.Log().ExpectError("InputRig on 'Rig': damaged data: idleHideTime is not a number");
    ASSERT_TRUE(StoredRigScene(harness, [](SceneWriter& scene, Component& script) {
        scripting::Ref<scripting::List<int32_t>> ignored = scripting::List<int32_t>::New();
        ignored->Add(-5);
        auto axes = scripting::MakeRef<RigAxisCollection>();
        axes->Append(RigAxis::CreateAnalog(Texts::kAxisHorizontal, 100, 97));
        (*(*axes->list)[0]->positiveKeys)[0] = 100;
        // Sits at index 1 and is damaged twice, by a key code out of range and by a press time
        // that is not a number. Both must be reported, while the axis at index 0 stays intact for
        // the check at the end.
        auto broken = RigAxis::CreateAnalog("Broken", 9999, 97);
        broken->digitalPressTime = std::nanf("");
        axes->Append(broken);
        auto sticks = scripting::MakeRef<KeyStickCollection>();
        sticks->Add("Pad")->upKey = 600;
        auto bindings = scripting::MakeRef<KeyBindingConfigCollection>();
        auto condition = scripting::MakeRef<KeyCondition>();
        condition->key = -3;
        bindings->Add("Run")->keyConditions->Add(condition);
        // Two slots where the rig needs four. GetGamepadBindings must still answer for slots 0 to
        // 3 afterwards.
        auto slots = scripting::Array<scripting::Ref<GamepadBindingConfig>>::New(2);
        EXPECT_TRUE(scene.SetScriptField(script, "idleHideTime", std::nanf(""))) << scene.GetError();
        EXPECT_TRUE(scene.SetScriptField(script, "engineKeysToIgnore", ignored.Get())) << scene.GetError();
        EXPECT_TRUE(scene.SetScriptField(script, "axes", axes.Get())) << scene.GetError();
        EXPECT_TRUE(scene.SetScriptField(script, "virtualJoysticks", sticks.Get())) << scene.GetError();
        EXPECT_TRUE(scene.SetScriptField(script, "keyBindings", bindings.Get())) << scene.GetError();
        EXPECT_TRUE(scene.SetScriptField(script, "gamepadBindings", slots.Get())) << scene.GetError();
    })) << harness.GetError();
    harness.SetFrameTime(0.125);
    harness.StepFrame();
    std::vector<std::string> errors = StoredDamageReports(harness);
    // All the damage goes into one message per initialisation. One error per field would bury the
    // log, and this check would then find more than one.
    ASSERT_EQ(errors.size(), 1u) << ::testing::PrintToString(harness.Log().Transcript());
    // Each entry carries the full path to the bad value, including list indexes, so a user can
    // find it in a large rig.
    for (const char* field : {"engineKeysToIgnore[0] holds key code -5", "axes[1].positiveKeys[0] holds key code 9999",
                              "axes[1].digitalPressTime", "virtualJoysticks[0].upKey holds key code 600",
                              "keyBindings[0].keyConditions[0].key holds key code -3", "gamepadBindings does not hold 4 slots"})
        EXPECT_NE(errors[0].find(field), std::string::npos) << field << " in " << errors[0];

    scripting::Ref<InputRig> rig = touchtests::FindSceneRig("Rig");
    ASSERT_TRUE(rig);
    // 30 frames of 0.125 s are 3.75 s, well short of the default 10 s. A NaN or zero hide time
    // taken at face value could have hidden the controls by now.
    for (int i = 0; i < 30; ++i)
        harness.StepFrame();
    EXPECT_FALSE(rig->AreTouchControlsAutoHidden()) << "hides after the default 10 s, not never or at once";
    for (int32_t slot = 0; slot < 4; ++slot)
        EXPECT_FALSE(rig->GetGamepadBindings(slot).enabled) << "slot " << slot << " stands in disabled";
    harness.SetKey(100, true);
    harness.StepFrame();
    // One frame of 0.125 s brings the axis half way to 1, so its digital ramp runs at the normal
    // rate beside the damaged neighbour.
    EXPECT_NEAR(RuskelInput::GetAxis(Texts::kAxisHorizontal), 0.5f, 1e-5f) << "the undamaged axis works";

    // A missing entry cannot come from a file (the reader makes every element), but one put in at
    // run time is reported and skipped when the rig initialises again.
    rig->axes->list->Insert(0, nullptr);
    harness.Log().ExpectError("axes[0] is missing and skipped");
    rig->ForceInit();
    // One report from loading and one from ForceInit: initialising again checks the data again and
    // adds a single further line.
    EXPECT_EQ(StoredDamageReports(harness).size(), 2u);
    // Runs a whole frame with the null entry still in the list, so the per-frame work has to cope
    // with it as well as the initialisation.
    harness.StepFrame();
    RuskelInput::SetActiveRig(nullptr);
}
