/*
 * Runs the application, time, date, screenshot, level loading and screen actions inside a small
 * state machine and checks what they store, request or raise. Tests build an action with Restored,
 * set its parameters and pass it to Run, which enters the state named "Test"; the events "A" and
 * "B" then lead to states of the same names, so StateOf shows whether an event was raised.
 * Stepping the harness moves time on, so a check made straight after Run sees only what happened
 * on entering. Time scale, fixed step and the pending screenshot live outside the actions, so
 * tests that change them more than once reset them between checks.
 */
#include <cmath>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "StandardActionTestSupport.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Platform/Shell/ShellPaths.h"
#include "Runtime/Player/Screenshot.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Application/ApplicationActions.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"

using namespace actiontest;
using namespace Quarn::StateMachine::Actions;
using GameObjectRef = Ref<QuarnEngine::GameObject>;

namespace
{
using ApplicationActions = StandardActionTest;

TEST_F(ApplicationActions, WaitCountsScaledOrRealTimeAndFinishesBeforeRaising)
{
    // A quarter second and its half are exact in binary, so the summed frame times reach the
    // wait's length without rounding and the frame counts below are exact.
    UseFrameTime(0.25);
    struct Case
    {
        float timeScale;
        bool realTime;
        int frames; // until the wait is over
    };
    // The wait keeps its restored length of one second: 4 frames of 0.25 at full scale, 8 frames
    // of 0.125 at half scale. Real time ignores the scale, so it takes 4 frames even at scale 0,
    // where scaled time would stand still.
    const Case cases[] = {{1.0f, false, 4}, {0.5f, false, 8}, {0.5f, true, 4}, {0.0f, true, 4}};
    for (const Case& c : cases)
    {
        harness.SetTimeScale(c.timeScale);
        // One frame passes at the new scale before the action is entered, so the wait does not
        // begin in the frame of the change.
        harness.StepFrame();
        Ref<Wait> action = Restored<Wait>();
        action->realTime = c.realTime;
        action->finishEvent = EventRef("A");
        Ref<FsmInstance> machine = Run(action);
        // Stops one frame short, for example at 7 * 0.125 = 0.875 seconds, so that an event raised
        // too early is caught as well as one raised too late.
        harness.StepFrames(c.frames - 1);
        EXPECT_EQ(StateOf(machine.Get()), "Test") << "scale " << c.timeScale << (c.realTime ? " real" : " scaled");
        harness.StepFrame();
        EXPECT_EQ(StateOf(machine.Get()), "A") << "scale " << c.timeScale << (c.realTime ? " real" : " scaled");
    }
    harness.SetTimeScale(1.0f);

    Ref<Wait> none = Restored<Wait>();
    none->time = FsmFloat::FromFloat(0.0f);
    none->finishEvent = EventRef("B");
    EXPECT_EQ(StateOf(Run(none).Get()), "B") << "no time: the event on entering";
}

TEST_F(ApplicationActions, ScaleTimeAlwaysSetsTheFixedStepFromTheScale)
{
    // The scale is a required parameter with its tooltip and no slider range.
    const scripting::ScriptField* scale = scripting::ClassOf<ScaleTime>()->GetField("timeScale");
    // An assertion rather than an expectation, because the next lines dereference the pointer.
    ASSERT_NE(scale, nullptr);
    EXPECT_NE(scale->GetAttribute<Quarn::StateMachine::FsmRequiredFieldAttribute>(), nullptr);
    EXPECT_EQ(scale->GetAttribute<Quarn::StateMachine::FsmFloatRangeAttribute>(), nullptr);
    for (bool adjust : {true, false})
    {
        Ref<ScaleTime> action = Restored<ScaleTime>();
        action->timeScale = FsmFloat::FromFloat(0.5f);
        action->adjustFixedDeltaTime = FsmBool::FromBool(adjust);
        Run(action);
        EXPECT_EQ(QuarnEngine::Time::get_timeScale(), 0.5f);
        // Half of the usual 0.02 step is 0.01, and it is expected for both values of
        // adjustFixedDeltaTime.
        EXPECT_FLOAT_EQ(QuarnEngine::Time::get_fixedDeltaTime(), 0.01f) << (adjust ? "adjusting" : "not adjusting");
        // Puts both values back so the second pass must produce 0.5 and 0.01 itself instead of
        // finding them left over from the first.
        QuarnEngine::Time::set_timeScale(1.0f);
        QuarnEngine::Time::set_fixedDeltaTime(0.02f);
    }
}

TEST_F(ApplicationActions, TimeInfoMeasuresTheStateAndPerSecondScalesByTheFrame)
{
    UseFrameTime(0.25);
    Ref<GetTimeInfo> inState = Restored<GetTimeInfo>();
    inState->getInfo = TimeInfo::TimeInCurrentState;
    inState->storeValue = FsmFloat::FromFloat(-1.0f);
    inState->everyFrame = true;
    Ref<GetTimeInfo> unknown = Restored<GetTimeInfo>();
    // A value outside the named choices; it must overwrite the -1 with 0 rather than leave the
    // variable untouched.
    unknown->getInfo = static_cast<TimeInfo>(8);
    unknown->storeValue = FsmFloat::FromFloat(-1.0f);
    Ref<PerSecond> perSecond = Restored<PerSecond>();
    perSecond->floatValue = FsmFloat::FromFloat(10.0f);
    perSecond->storeResult = FsmFloat::FromFloat(-1.0f);
    perSecond->everyFrame = true;
    Run({inState, unknown, perSecond});
    EXPECT_EQ(unknown->storeValue->ReadValue(), 0.0f);
    harness.StepFrames(4);
    // Four frames of 0.25 make one second in the state. This needs everyFrame, since a single
    // reading on entering would not grow.
    EXPECT_NEAR(inState->storeValue->ReadValue(), 1.0f, 1e-4f);
    // 10 per second times a frame of 0.25 gives 2.5, however many frames have run.
    EXPECT_FLOAT_EQ(perSecond->storeResult->ReadValue(), 2.5f);
}

TEST_F(ApplicationActions, DateTimePatternsFollowTheCustomFormatLetters)
{
    std::tm when{};
    // std::tm counts years from 1900 and months from 0, so month 2 is March.
    when.tm_year = 2015 - 1900;
    when.tm_mon = 2;
    when.tm_mday = 7;
    when.tm_hour = 21;
    when.tm_min = 5;
    when.tm_sec = 9;
    // Single letters are not padded and h is the 12-hour clock, so hour 21 gives 9 with PM. The 42
    // milliseconds passed below become 042 under fff. Quoted text and a letter after a backslash
    // are copied as they stand.
    const std::pair<const char*, const char*> cases[] = {
        {kDefaultDateTimeFormat, "03/07/2015 21:05"}, {"yy-M-d h:m:s tt", "15-3-7 9:5:9 PM"}, {"HH:mm:ss.fff", "21:05:09.042"},
        {"'at' HH\\h", "at 21h"},
    };
    for (const auto& [pattern, expected] : cases)
        EXPECT_EQ(FormatDateTime(when, 42, pattern), expected) << pattern;

    Ref<GetSystemDateTime> action = Restored<GetSystemDateTime>();
    action->storeString = FsmString::FromString("");
    action->format = FsmString::FromString("yyyy");
    Run(action);
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    localtime_r(&now, &local);
    EXPECT_EQ(action->storeString->ReadValue(), std::to_string(local.tm_year + 1900));
}

TEST_F(ApplicationActions, ScreenshotsTakeTheNextFreeNumberAcrossVisits)
{
    const std::filesystem::path folder = DocumentsDirectory();
    // With an empty folder the paths below would be relative and the files would land in the
    // working directory.
    ASSERT_FALSE(folder.empty());
    // The temporary stream closes at the end of the statement, so the file is on disk before the
    // action looks for free names.
    std::ofstream(folder / "shot.png") << "taken";
    std::ofstream(folder / "shot2.png") << "taken";
    Ref<TakeScreenshot> action = Restored<TakeScreenshot>();
    action->filename = FsmString::FromString("shot");
    action->autoNumber = true;
    Ref<FsmInstance> machine = Run(action);
    EXPECT_TRUE(Finished(machine));
    EXPECT_EQ(GetPendingScreenshotPath(), (folder / "shot1.png").string());
    // Drops the request so the next check can only see a path set by the second visit.
    ClearScreenshotRequest();
    // The request is only pending, so the test creates the file itself; with 1 and 2 both taken,
    // the next visit must arrive at 3.
    std::ofstream(folder / "shot1.png") << "taken";
    Reenter(machine);
    EXPECT_EQ(GetPendingScreenshotPath(), (folder / "shot3.png").string()) << "shot2 exists already";
    ClearScreenshotRequest();

    Ref<TakeScreenshot> plain = Restored<TakeScreenshot>();
    plain->filename = FsmString::FromString("shot");
    Run(plain);
    EXPECT_EQ(GetPendingScreenshotPath(), (folder / "shot.png").string()) << "without autoNumber the name is used as it is";
    ClearScreenshotRequest();

    Ref<TakeScreenshot> unnamed = Restored<TakeScreenshot>();
    EXPECT_FALSE(Finished(Run(unnamed))) << "no name: nothing, and the action stays active";
    EXPECT_FALSE(IsScreenshotPending());
}

TEST_F(ApplicationActions, LoadsRaiseTheirEventAtOnceOrWhenTheOperationIsDoneAndKeptObjectsSurvive)
{
    const std::string level = QuarnEngine::Application::get_loadedLevelName();
    const GameObjectRef root = QuarnEngine::GameObject::New("Kept Root");
    const GameObjectRef child = QuarnEngine::GameObject::New("Kept Child");
    child->get_transform()->set_parent(root->get_transform());
    const GameObjectRef dropped = QuarnEngine::GameObject::New("Dropped");
    Ref<DontDestroyOnLoad> keep = Restored<DontDestroyOnLoad>();
    // Only the child is named, yet its parent must survive the load too, while the unrelated
    // object must not.
    keep->gameObject = ObjectSelector(child);
    Run(keep);

    Ref<LoadLevel> load = Restored<LoadLevel>();
    load->levelName = FsmString::FromString(level);
    load->async = true;
    load->loadedEvent = EventRef("A");
    load->keepGameObject = FsmBool::FromBool(true);
    // Empties the log so that the count of one below covers this load alone.
    harness.Log().Clear();
    Ref<FsmInstance> machine = Run(load);
    EXPECT_EQ(harness.Log().CountContaining(std::string(kLoadLevelAsyncText) + level), 1u);
    EXPECT_EQ(StateOf(machine.Get()), "Test") << "waits for the load";
    // The level is read on the loader thread: frames go on until it is in.
    harness.StepFramesUntil([&] { return StateOf(machine.Get()) != "Test"; });
    EXPECT_EQ(StateOf(machine.Get()), "A");
    harness.StepFrame();
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(root)) << "the root of a kept child survives";
    EXPECT_TRUE(QuarnEngine::Object::OperatorBool(child));
    // The reference is still held here; the engine's own bool test is what tells that the object
    // behind it has been destroyed.
    EXPECT_FALSE(QuarnEngine::Object::OperatorBool(dropped));

    Ref<LoadLevelByIndex> byIndex = Restored<LoadLevelByIndex>();
    byIndex->levelIndex = FsmInteger::FromInt(QuarnEngine::Application::get_loadedLevel());
    byIndex->loadedEvent = EventRef("B");
    byIndex->keepGameObject = FsmBool::FromBool(true);
    EXPECT_EQ(StateOf(Run(byIndex).Get()), "B") << "raised in the frame it is entered, without waiting";
}

TEST_F(ApplicationActions, ScreenSizeAndQuitGoToTheEngine)
{
    Ref<GetScreenWidth> width = Restored<GetScreenWidth>();
    // No screen size is negative, so -1 shows whether the action wrote its result.
    width->storeResult = FsmFloat::FromFloat(-1.0f);
    Ref<GetScreenHeight> height = Restored<GetScreenHeight>();
    height->storeResult = FsmFloat::FromFloat(-1.0f);
    Ref<ApplicationQuit> quit = Restored<ApplicationQuit>();
    EXPECT_TRUE(Finished(Run({width, height, quit})));
    EXPECT_EQ(width->storeResult->ReadValue(), static_cast<float>(QuarnEngine::Screen::get_width()));
    EXPECT_EQ(height->storeResult->ReadValue(), static_cast<float>(QuarnEngine::Screen::get_height()));
    // Quitting is only recorded as a request, which lets the test carry on and check it.
    EXPECT_TRUE(harness.QuitRequested());
}
} // namespace
