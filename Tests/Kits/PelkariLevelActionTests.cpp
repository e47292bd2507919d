// The level-flow state actions in machines built in code over a configuration built in code: the
// results they read, the checks and loads chosen by the type filter and the group scope, the waits for
// loading operations, the searches, extensions and the streaming actions.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariLevelSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelExtension.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/StateMachine/Actions/Pelkari/PelLevelActions.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using namespace Quarn::StateMachine;
using namespace Quarn::StateMachine::Actions;
namespace Texts = PelLevelFlowTexts;
using Type = PelLevelType;
// Background loads run on the loader thread: the frames they take depend on how fast frames go by
// against that thread, so waits stop when the load is done, within this many frames.
constexpr int kPelActionLoadFrames = 3000;

// An action and the result variable it writes.
template<class V>
struct Made
{
    Ref<FsmAction> action;
    // Shares the object bound to the action's result, so a test can seed the variable before the
    // run and read it afterwards without knowing the concrete action type.
    Ref<V> out;
};

// Builds the action with plain MakeRef, so parameter objects other than the result stay null; it
// suits actions that need nothing but a variable to write to.
template<class A, class V>
Made<V> WithResult()
{
    Ref<A> action = scripting::MakeRef<A>();
    action->result = Bound<V>("out");
    return {action, action->result};
}

// Starts from Fresh and then replaces all three filter parameters, so each table row states its
// whole filter. With anyType true the level type passed in has no effect on the result.
template<class A>
Made<FsmBool> Check(bool anyType, PelLevelType type, bool inGroup)
{
    Ref<A> action = Fresh<A>();
    action->anyType = FsmBool::FromBool(anyType);
    action->levelType = type;
    action->inGroup = FsmBool::FromBool(inGroup);
    action->result = Bound<FsmBool>("out");
    return {action, action->result};
}

// The group name is set to "Hills" in both modes. With useGroup false the search has to ignore it,
// which is what lets a case such as "first completed" return A2 from outside that group.
template<class A>
Made<FsmString> Find(bool useGroup)
{
    Ref<A> action = scripting::MakeRef<A>();
    action->useGroup = useGroup;
    action->groupName = FsmString::FromString("Hills");
    action->result = Bound<FsmString>("found");
    return {action, action->result};
}

// Gives every test the same six levels in three groups: A1 and A2 in the default group 0, H1, H2
// and H3 in Hills, C1 in Caves. H2 is the one level of type Other, no level is of type Extra, and
// C1 is the one level with an extension. Expected values in the tests are derived from this
// layout, so a change here shifts them.
class PelkariLevelActions : public PelkariLevelTest
{
protected:
    void SetUp() override
    {
        PelkariLevelTest::SetUp();
        // The first scene in the list is the one the player starts in, so a test that loads
        // nothing finds A1 as its current level.
        StartWithScenes({"A1", "A2", "H1", "H2", "H3", "C1", "Intro"});
        configuration = MakeActiveConfiguration();
        configuration->AddGroup(1, "Hills");
        configuration->AddGroup(2, "Caves");
        AddSceneLevel(*configuration, "A1", "A1", Type::Level, 0)->arguments = "easy";
        AddSceneLevel(*configuration, "A2", "A2", Type::Level, 0);
        AddSceneLevel(*configuration, "H1", "H1", Type::Level, 1);
        AddSceneLevel(*configuration, "H2", "H2", Type::Other, 1);
        AddSceneLevel(*configuration, "H3", "H3", Type::Level, 1);
        // C1 plays as a sequence of two scenes: Intro at progress 0, then its own scene. The level
        // refers to the extension by id, so the extension also has to be in the configuration's
        // list.
        Ref<PelConfigurationLevel> cave = AddSceneLevel(*configuration, "C1", "C1", Type::Level, 2);
        Ref<PelLevelExtension> extension = scripting::MakeRef<PelLevelExtension>("Cave intro");
        Ref<PelLevelScene> intro = scripting::MakeRef<PelLevelScene>();
        intro->sceneName = "Intro";
        extension->scenesBefore->Add(intro);
        configuration->extensions->Add(extension);
        cave->extensionId = extension->id;
        // Called once all levels are in. The neighbour and first-level cases rely on the resulting
        // order A1, A2, H1, H2, H3, C1.
        configuration->NormalizeOrder();
    }
    void TearDown() override
    {
        // The reference is dropped before the base teardown, so the fixture holds no configuration
        // object while that runs.
        configuration = nullptr;
        PelkariLevelTest::TearDown();
    }
    // A synchronous load records the level name at once, but the scene changes with the next
    // frame, hence the step. A failed ASSERT leaves only this helper; the calling test goes on.
    void LoadAndStep(const std::string& level)
    {
        PelLevel::LoadLevelByName(level);
        harness.StepFrame();
        // Compares the level name and not the scene, because the two differ for a level with
        // scenes before it: loading C1 puts the scene Intro on screen.
        ASSERT_EQ(PelLevel::get_currentLevelName(), level);
    }

    Ref<PelLevelConfiguration> configuration;
};

// Nothing has been loaded yet when the table runs, so the last visited level is empty while the
// current one is A1, resolved from the start scene.
TEST_F(PelkariLevelActions, ResultActionsStoreWhatTheLevelApiSays)
{
    const struct
    {
        const char* what;
        Made<FsmString> made;
        const char* expected;
    } cases[] = {
        {"current level", WithResult<PelGetCurrentLevelName, FsmString>(), "A1"},
        {"last visited", WithResult<PelGetLastVisitedLevelName, FsmString>(), ""},
        {"current group", WithResult<PelGetCurrentGroupName, FsmString>(), Texts::kDefaultGroupName},
        {"argument line", WithResult<PelGetArgumentLine, FsmString>(), "easy"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // Without the preset, an action that wrote nothing would pass the case that expects an
        // empty string.
        c.made.out->WriteValue("stale");
        EXPECT_EQ(StateOf(RunAction(c.made.action)), "Done");
        EXPECT_EQ(c.made.out->ReadValue(), c.expected);
    }

    Ref<PelCheckInExtension> inExtension = Fresh<PelCheckInExtension>();
    inExtension->result = Bound<FsmBool>("in");
    // Seeded with the opposite of the expected answer, so the false read below must come from the
    // action.
    inExtension->result->WriteValue(true);
    RunAction(inExtension);
    EXPECT_FALSE(inExtension->result->ReadValue());
    Ref<PelCheckCanContinueExtension> canContinue = Fresh<PelCheckCanContinueExtension>();
    canContinue->result = Bound<FsmBool>("can");
    RunAction(canContinue);
    EXPECT_FALSE(canContinue->result->ReadValue());
    // Asking whether an extension can continue while none is running answers false and logs one
    // message; the plain in-extension check before it does not add to that count.
    EXPECT_EQ(harness.Log().CountContaining(Texts::kNotInExtensionCanContinue), 1u);

    // From A1 with the type filter Other, the search passes over A2 and H1, both of type Level,
    // and stops at H2.
    Ref<PelGetNextLevelName> next = Fresh<PelGetNextLevelName>();
    next->anyType = FsmBool::FromBool(false);
    next->levelType = Type::Other;
    next->result = Bound<FsmString>("next");
    EXPECT_EQ(StateOf(RunAction(next)), "Done");
    EXPECT_EQ(next->result->ReadValue(), "H2") << "the next level of the type";
    // The same action object runs again with levelType still Other. As any type is now accepted,
    // the direct neighbour A2 is the answer.
    next->anyType = FsmBool::FromBool(true);
    RunAction(next);
    EXPECT_EQ(next->result->ReadValue(), "A2");
    // Setting the name moves the current level without loading a scene, which is enough for the
    // order lookups.
    PelLevel::set_currentLevelName("C1");
    next->result->WriteValue("stale");
    RunAction(next);
    EXPECT_EQ(next->result->ReadValue(), "") << "none after the last level";

}

// Runs each check from H1, the first level of Hills, and compares the answer for one combination
// of type and scope.
TEST_F(PelkariLevelActions, ChecksFollowTheTypeFilterAndTheGroupScope)
{
    PelLevel::set_currentLevelName("H1");
    // Seen from H1: the next of any type is H2 and the next playable one in the group is H3.
    // Nothing precedes H1 inside Hills, while A2 does without the group scope. No level of type
    // Other lies before H1, and the first one inside the group is H2.
    const struct
    {
        const char* what;
        Made<FsmBool> made;
        bool expected;
    } cases[] = {
        {"next of any type", Check<PelCheckNextLevelAvailable>(true, Type::Other, false), true},
        {"next extra level", Check<PelCheckNextLevelAvailable>(false, Type::Extra, false), false},
        {"next playable in the group", Check<PelCheckNextLevelAvailable>(false, Type::Level, true), true},
        {"previous in the group", Check<PelCheckPreviousLevelAvailable>(true, Type::Other, true), false},
        {"previous of any type", Check<PelCheckPreviousLevelAvailable>(true, Type::Other, false), true},
        {"previous of another kind", Check<PelCheckPreviousLevelAvailable>(false, Type::Other, false), false},
        {"first of any type", Check<PelCheckFirstLevelAvailable>(true, Type::Other, false), true},
        {"first extra level", Check<PelCheckFirstLevelAvailable>(false, Type::Extra, false), false},
        {"first of another kind in the group", Check<PelCheckFirstLevelAvailable>(false, Type::Other, true), true},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        // The variable starts with the inverse of the expected value, so both true and false
        // results have to be written by the action.
        c.made.out->WriteValue(!c.expected);
        EXPECT_EQ(StateOf(RunAction(c.made.action)), "Done");
        EXPECT_EQ(c.made.out->ReadValue(), c.expected);
    }
    // A check left at its defaults accepts any type and looks beyond the group. The load actions
    // differ here: their anyType default is false.
    Ref<PelCheckNextLevelAvailable> defaults = Fresh<PelCheckNextLevelAvailable>();
    EXPECT_TRUE(defaults->anyType->ReadValue());
    EXPECT_EQ(defaults->levelType, Type::Level);
    EXPECT_FALSE(defaults->inGroup->ReadValue());
}

TEST_F(PelkariLevelActions, LoadsByOrderFollowTheFilterAndFinishOnEnteringWhenSynchronous)
{
    LoadAndStep("H1");
    Ref<PelLoadNextLevel> load = Fresh<PelLoadNextLevel>();
    EXPECT_FALSE(load->anyType->ReadValue());
    EXPECT_EQ(load->levelType, Type::Level);
    // From H1 the load stays in Hills and takes type Level, so it skips H2 and picks H3.
    load->inGroup = FsmBool::FromBool(true);
    EXPECT_EQ(StateOf(RunAction(load)), "Done") << "finished on entering";
    harness.StepFrame();
    EXPECT_EQ(LoadedScene(), "H3") << "the next playable level of the group";

    // Goes back to H1 because the previous run moved the current level to H3. The action keeps its
    // group scope, and with any type allowed the direct neighbour H2 is chosen.
    LoadAndStep("H1");
    load->anyType = FsmBool::FromBool(true);
    RunAction(load);
    harness.StepFrame();
    EXPECT_EQ(LoadedScene(), "H2") << "any type";

    Ref<PelLoadPreviousLevel> previous = Fresh<PelLoadPreviousLevel>();
    RunAction(previous);
    harness.StepFrame();
    EXPECT_EQ(LoadedScene(), "H1");
    // The group comes from the current level, H1, so the search covers Hills. The type filter is
    // on by default; with any type accepted the answer would be H1 and not H2.
    Ref<PelLoadFirstLevel> first = Fresh<PelLoadFirstLevel>();
    first->inGroup = FsmBool::FromBool(true);
    first->levelType = Type::Other;
    RunAction(first);
    harness.StepFrame();
    EXPECT_EQ(LoadedScene(), "H2") << "the group's first level of the type";
}

// Covers the three ways a load by name can finish: through its event when the background operation
// completes, on entering when synchronous, and on the next tick when there is no operation to wait
// for.
TEST_F(PelkariLevelActions, AnAsynchronousLoadRaisesItsEventOnceWhenTheOperationIsDone)
{
    Ref<PelLoadLevelByName> load = Fresh<PelLoadLevelByName>();
    load->levelName = FsmString::FromString("H3");
    load->async = FsmBool::FromBool(true);
    // This event moves the machine from the state Act to Loaded, which the test can tell apart
    // from Done, the state reached when the action finishes without raising it.
    load->loadedEvent = FsmNamedEvent::GetOrCreate("LOADED");
    Ref<FsmInstance> machine = RunAction(load);
    EXPECT_EQ(StateOf(machine), "Act") << "waiting";
    EXPECT_EQ(PelLevel::get_currentLevelName(), "H3") << "recorded before the load";
    // -1 stands for "not seen yet". Both frames are recorded by the same counter, so their
    // difference gives the delay between the scene's arrival and the event.
    int sceneFrame = -1;
    int eventFrame = -1;
    for (int frame = 0; frame < kPelActionLoadFrames && eventFrame < 0; ++frame)
    {
        harness.StepFrame();
        // The scene and the state are both read after the same step, so an event raised in the
        // frame of the scene's arrival gets the same number. The checks below accept that or one
        // frame more.
        if (sceneFrame < 0 && LoadedScene() == "H3")
            sceneFrame = frame;
        if (StateOf(machine) == "Loaded")
            eventFrame = frame;
    }
    ASSERT_GE(sceneFrame, 0);
    ASSERT_GE(eventFrame, 0);
    EXPECT_GE(eventFrame, sceneFrame) << "not before the scene arrived";
    EXPECT_LE(eventFrame, sceneFrame + 1) << "on the first tick after";

    // A synchronous load finishes on entering; a background load of no level finishes on the next
    // tick, raising nothing and reporting the name once.
    load->async = FsmBool::FromBool(false);
    // The event is still assigned, yet a synchronous load ends in Done: it is not raised on this
    // path.
    load->levelName = FsmString::FromString("A2");
    EXPECT_EQ(StateOf(RunAction(load)), "Done");
    harness.StepFrame();
    EXPECT_EQ(LoadedScene(), "A2");
    load->async = FsmBool::FromBool(true);
    load->levelName = FsmString::FromString("Nowhere");
    // The expectation is registered before the run because the error is logged as soon as the
    // action looks the level up.
    harness.Log().ExpectError(std::string(Texts::kLevelNotConfigured) + "Nowhere");
    Ref<FsmInstance> idle = RunAction(load);
    EXPECT_EQ(StateOf(idle), "Act");
    // One tick is enough to finish; the further frames show that the lookup is not repeated, as
    // the error count stays at one.
    harness.StepFrames(3);
    EXPECT_EQ(StateOf(idle), "Done");
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(harness.Log().CountContaining(Texts::kLevelNotConfigured), 1u);

    // The extension's continue waits the same way.
    Ref<PelReloadCurrentLevel> reload = Fresh<PelReloadCurrentLevel>();
    EXPECT_FALSE(reload->async->ReadValue());
    // C1 has a scene before it, so the load ends in Intro and leaves one step, the level's own
    // scene, for the continue action.
    LoadAndStep("C1");
    EXPECT_EQ(LoadedScene(), "Intro");
    Ref<PelContinueExtension> next = Fresh<PelContinueExtension>();
    next->async = FsmBool::FromBool(true);
    next->loadedEvent = FsmNamedEvent::GetOrCreate("LOADED");
    Ref<FsmInstance> continuing = RunAction(next);
    // The loop ends when the machine leaves Act or the frame limit runs out; the state check after
    // it tells the two apart.
    for (int frame = 0; frame < kPelActionLoadFrames && StateOf(continuing) == "Act"; ++frame)
        harness.StepFrame();
    EXPECT_EQ(StateOf(continuing), "Loaded");
    EXPECT_EQ(LoadedScene(), "C1");
}

TEST_F(PelkariLevelActions, SearchActionsUseTheGroupOnlyWhenAsked)
{
    // Two completed levels in different groups make the scopes distinguishable: the first over all
    // groups is A2, the first within Hills is H3. No lock is changed, so all six levels are still
    // locked and both unlocked searches find nothing.
    PelLevelProfile::SetCompleted("A2", true);
    PelLevelProfile::SetCompleted("H3", true);
    const struct
    {
        const char* what;
        Made<FsmString> made;
        const char* expected;
    } cases[] = {
        {"first completed", Find<PelFindFirstCompletedLevel>(false), "A2"},
        {"first completed in the group", Find<PelFindFirstCompletedLevel>(true), "H3"},
        {"last completed", Find<PelFindLastCompletedLevel>(false), "H3"},
        {"first locked", Find<PelFindFirstLockedLevel>(false), "A1"},
        {"last locked in the group", Find<PelFindLastLockedLevel>(true), "H3"},
        {"first unlocked", Find<PelFindFirstUnlockedLevel>(false), ""},
        {"last unlocked in the group", Find<PelFindLastUnlockedLevel>(true), ""},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        c.made.out->WriteValue("stale");
        EXPECT_EQ(StateOf(RunAction(c.made.action)), "Done");
        EXPECT_EQ(c.made.out->ReadValue(), c.expected);
    }
}

TEST_F(PelkariLevelActions, StreamingChecksRepeatEveryFrameWhenAskedAndNeverFinishThen)
{
    Ref<PelCheckStreamedLevelLoadable> check = Fresh<PelCheckStreamedLevelLoadable>();
    // A fresh action already has a readable result that is false; the test then swaps in a bound
    // variable.
    EXPECT_FALSE(check->result->ReadValue());
    check->levelName = FsmString::FromString("A2");
    check->result = Bound<FsmBool>("loadable");
    // With everyFrame on, the action checks once on entering and again in each tick, and it stays
    // in its state.
    check->everyFrame = true;
    Ref<FsmInstance> machine = RunAction(check);
    EXPECT_TRUE(check->result->ReadValue());
    // Changes the value inside the parameter object the action holds, so the running action picks
    // up the new name without being entered again.
    check->levelName->WriteValue("Nowhere");
    harness.Log().ExpectError(std::string(Texts::kLevelNotConfigured) + "Nowhere");
    harness.StepFrame();
    EXPECT_FALSE(check->result->ReadValue()) << "updated by the tick";
    // H1 counts as loadable because its name is also the name of a scene. Ten more ticks leave the
    // machine in Act, so a true result does not end the action either.
    check->levelName->WriteValue("H1");
    harness.StepFrames(10);
    EXPECT_TRUE(check->result->ReadValue());
    EXPECT_EQ(StateOf(machine), "Act");
    EXPECT_TRUE(harness.Log().CheckErrors());

    // The progress action is left at its default of a single read, so it finishes on entering.
    Ref<PelGetLevelStreamingProgress> progress = Fresh<PelGetLevelStreamingProgress>();
    progress->levelName = FsmString::FromString("A1");
    progress->result = Bound<FsmFloat>("progress");
    EXPECT_EQ(StateOf(RunAction(progress)), "Done");
    EXPECT_EQ(progress->result->ReadValue(), 1.0f);
}

TEST_F(PelkariLevelActions, AMissingParameterObjectIsANullReferenceNotACrash)
{
    // MakeRef without the defaults leaves the result null, and the write to it throws out of
    // RunAction.
    Ref<PelGetCurrentLevelName> noResult = scripting::MakeRef<PelGetCurrentLevelName>();
    EXPECT_THROW(RunAction(noResult), System::NullReferenceException);
    Ref<PelLoadLevelByName> noName = Fresh<PelLoadLevelByName>();
    // Fresh creates the name object, so it has to be removed by hand to reach the null case.
    noName->levelName = nullptr;
    EXPECT_THROW(RunAction(noName), System::NullReferenceException);
    // Here it is the filter parameters that are missing, since nothing has filled in the defaults.
    Ref<PelLoadNextLevel> noFilter = scripting::MakeRef<PelLoadNextLevel>();
    EXPECT_THROW(RunAction(noFilter), System::NullReferenceException);
}
} // namespace
} // namespace pelkaritest
