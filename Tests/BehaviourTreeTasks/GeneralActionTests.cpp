/*
 * Runs the general tasks for waiting, idling, logging, controlling other trees and sending events
 * in small trees, and compares their results tick by tick. The wait tests put a time manager on a
 * clock the test moves a quarter of a second before each frame, so a duration becomes an exact
 * number of ticks. The tree control and event tests mostly use two trees: AddTree builds the
 * target, and the task under test runs in a tree of its own. What happened to the target is then
 * read from the manager, the journal or the event handlers.
 */
#include <set>
#include <string>
#include <vector>

#include "FlowTestSupport.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/DestroyObject.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Time/TimeManager.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/Tasks/Composites/CompositeTasks.h"
#include "Scripts/BehaviourTree/Tasks/Decorators/DecoratorTasks.h"
#include "Scripts/BehaviourTree/Tasks/General/GeneralActions.h"
#include "Scripts/BehaviourTree/Tasks/General/GeneralConditions.h"
#include "Scripts/BehaviourTree/Tasks/General/TreeControlTasks.h"

using namespace Quarn::BehaviourTree;
using namespace Quarn::BehaviourTree::Tasks;
using scripting::MakeRef;
using scripting::Ref;
using namespace FlowTestTasks::Statuses;

namespace
{

// The time manager's clock in these tests: seconds set by the test.
double g_GeneralActionClock = 0.0;
// The time manager takes a plain function as its clock, so the time it returns has to be a global
// that SetUp sets back to 0.
double GeneralActionClock()
{
    return g_GeneralActionClock;
}
} // namespace

class GeneralActionTest : public FlowTest
{
};

// Game time comes from a time manager on a clock the test advances.
class WaitTest : public FlowTest
{
protected:
    void SetUp() override
    {
        FlowTest::SetUp();
        g_GeneralActionClock = 0.0;
        m_Time = static_cast<TimeManager*>(ProduceObject(ClassIDs::TimeManager, 0, kMemBaseObject, kCreateObjectDefault));
        ASSERT_NE(m_Time, nullptr);
        // The test's clock goes in before the reset and the first update, so that neither works
        // from another clock.
        m_Time->SetClock(&GeneralActionClock);
        m_Time->ResetTime(true);
        SetGlobalManager(kTimeManagerSlot, m_Time);
        m_Time->Update();
    }
    void TearDown() override
    {
        FlowTest::TearDown();
        // The slot is emptied after the scene is gone and before the manager is destroyed, so
        // nothing finds a dead manager there.
        SetGlobalManager(kTimeManagerSlot, nullptr);
        DestroyObjectNow(m_Time);
    }
    // A quarter of a second of real time, then a frame.
    TaskStatus Step()
    {
        // The clock moves first, then the manager takes it over, then the frame runs, so the tasks
        // see the new time. A quarter is exact in binary, so eight steps add up to exactly 2
        // seconds and the edge of a wait can be tested.
        g_GeneralActionClock += 0.25;
        m_Time->Update();
        return Tick();
    }
    // Ticks until the tree is no longer running (at most limit); how many it took.
    int TicksToFinish(int limit = 100)
    {
        // Counts the tick that ends the tree as well, so a tree done in its first tick gives 1.
        // Any status but running counts as an end, so callers check for success themselves; -1
        // means the limit was reached.
        for (int i = 1; i <= limit; ++i)
            if (Step() != R)
                return i;
        return -1;
    }

    TimeManager* m_Time = nullptr;
};

TEST_F(WaitTest, WaitRunsUntilMoreThanItsTimeOfGameTimeHasPassed)
{
    Ref<Wait> wait = MakeRef<Wait>();
    wait->waitTime = SharedFloat::FromFloat(2.0f);
    ASSERT_NE(StartTree(wait), nullptr);
    // Begun as the tree starts; after eight ticks exactly 2 s have passed, which is not more.
    EXPECT_EQ(TicksToFinish(), 9);
    EXPECT_EQ(LastOwner()->GetExecutionStatus(), S);

    // A pause of one second makes it end one second (four ticks) later: 3 + 4 paused + 6.
    ASSERT_NE(StartTree(wait), nullptr);
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(Step(), R);
    // Pauses after 0.75 s. The four steps that follow move game time on by a second that must not
    // count. Six more ticks make nine unpaused ones, 2.25 s, the first total above 2; after five
    // it is exactly 2.
    LastOwner()->StopTree(true);
    for (int i = 0; i < 4; ++i)
        Step();
    // Resumes the paused tree. Had the wait begun anew, it would need nine ticks from here and not
    // six.
    LastOwner()->StartTree();
    EXPECT_EQ(TicksToFinish(), 6);

    // A time scale of 0 keeps it running.
    ASSERT_NE(StartTree(wait), nullptr);
    // The clock still moves a quarter of a second per step, ten seconds over the forty ticks, but
    // no game time passes, so a wait of two seconds does not end.
    m_Time->SetTimeScale(0.0f);
    EXPECT_EQ(TicksToFinish(40), -1);
    m_Time->SetTimeScale(1.0f);
}

TEST_F(WaitTest, ARandomWaitDrawsADurationWithinItsBoundsAtEveryBegin)
{
    Ref<Wait> wait = MakeRef<Wait>();
    // With this set, the duration comes from the two bounds; the fixed wait time is left alone.
    wait->randomWait = SharedBool::FromBool(true);
    wait->randomWaitMin = SharedFloat::FromFloat(1.0f);
    wait->randomWaitMax = SharedFloat::FromFloat(3.0f);
    std::set<float> durations;
    for (int run = 0; run < 5; ++run)
    {
        ASSERT_NE(StartTree(wait), nullptr);
        Step();
        EXPECT_GE(wait->GetWaitDuration(), 1.0f);
        EXPECT_LE(wait->GetWaitDuration(), 3.0f);
        durations.insert(wait->GetWaitDuration());
        // Stops the tree for good instead of pausing it, so the next round begins the wait again
        // and draws a new duration.
        LastOwner()->StopTree(false);
    }
    // The set keeps equal draws once, so more than one entry means that the five runs did not all
    // share a duration.
    EXPECT_GT(durations.size(), 1u);
}

TEST_F(GeneralActionTest, IdleRunsUntilSomethingElseEndsItAndLogWritesItsText)
{
    Ref<Idle> idle = MakeRef<Idle>();
    ASSERT_NE(StartTree(idle), nullptr);
    // The task has no end of its own, so every one of the five ticks must report running.
    EXPECT_EQ(Ticks(5), std::vector<TaskStatus>(5, R));

    struct Case
    {
        const char* name;
        Ref<SharedString> text;
        bool error;
        const char* logged;
        int type;
    };
    // The last row has a variable without a text in it; the log then shows the placeholder instead
    // of an empty line.
    const Case cases[] = {
        {"plain text", SharedString::FromString("Patrol begins"), false, "Patrol begins", kLogTypeLog},
        {"an error", SharedString::FromString("Lost the target"), true, "Lost the target", kLogTypeError},
        {"no text at all", MakeRef<SharedString>(), false, Log::kNoTextPlaceholder, kLogTypeLog},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The three lists are cleared together because they are read by the same index: the type
        // at i belongs to the message at i.
        log.entries.clear();
        log.messages.clear();
        log.types.clear();
        Ref<Log> task = MakeRef<Log>();
        task->text = c.text;
        task->logError = SharedBool::FromBool(c.error);
        EXPECT_EQ(RunTree(task), S);
        ASSERT_EQ(log.Count(c.logged), 1u);
        // Only the line with the expected text has its type checked; other lines logged during the
        // run are passed over.
        for (size_t i = 0; i < log.messages.size(); ++i)
            EXPECT_TRUE(log.messages[i] != c.logged || log.types[i] == c.type) << log.types[i];
    }
}

TEST_F(GeneralActionTest, TreeControlTasksFindTheirTreeByObjectAndGroup)
{
    Ref<QuarnEngine::GameObject> target = MakeObject("Target");
    Ref<TreeOwnerBehavior> trees[3];
    // The scripts repeat running, so a tree that was started keeps running until it is stopped,
    // and the manager can be asked about it after the task is done.
    for (int32_t group = 0; group < 3; ++group)
        trees[group] = AddTree(target, Action("t" + std::to_string(group), {R}), group);
    struct Case
    {
        int32_t group;
        int expected;
    };
    // The group's tree; with no tree in the group the first.
    const Case cases[] = {{2, 2}, {1, 1}, {5, 0}, {0, 0}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.group);
        // Stops what the previous case started; otherwise two trees would be running and the check
        // below would fail.
        for (const Ref<TreeOwnerBehavior>& tree : trees)
            tree->StopTree(false);
        Ref<StartBehaviorTree> start = MakeRef<StartBehaviorTree>();
        start->behaviorGameObject = SharedGameObject::FromGameObject(target);
        start->group = SharedInt::FromInt(c.group);
        EXPECT_EQ(RunTree(start), S);
        // Checks both sides: the expected tree runs and the other two do not. For group 5, which
        // no tree has, that is tree 0.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(manager->IsTreeRunning(trees[i].Get()), i == c.expected) << "tree " << i;
    }

    // An object without trees: nothing was found, the task fails and logs nothing.
    log.messages.clear();
    Ref<StopBehaviorTree> stop = MakeRef<StopBehaviorTree>();
    stop->behaviorGameObject = SharedGameObject::FromGameObject(MakeObject("Bare"));
    EXPECT_EQ(RunTree(stop), F);
    EXPECT_TRUE(log.messages.empty());

    // Without a target object the task's own tree is meant.
    Ref<StopBehaviorTree> stopSelf = MakeRef<StopBehaviorTree>();
    // The second task shows when the stop takes effect: it must never begin, so the tree has to
    // end before the sequence moves on.
    Ref<Sequence> self = With(MakeRef<Sequence>(), {Ref<TreeTask>(stopSelf), Action("after", {R})});
    Ref<TreeOwnerBehavior> owner = StartTree(self);
    Tick();
    EXPECT_FALSE(manager->IsTreeRunning(owner.Get()));
    EXPECT_EQ(Count("after.Begin"), 0);
}

TEST_F(GeneralActionTest, StartBehaviorTreeWaitsForCompletionOnlyWhenAsked)
{
    Ref<QuarnEngine::GameObject> target = MakeObject("Target");
    Ref<FlowTestTasks::ScriptedAction> work = Action("work", {R, R, S});
    Ref<TreeOwnerBehavior> tree = AddTree(target, work);

    struct Case
    {
        bool wait;
        std::vector<TaskStatus> ticks;
    };
    // The started tree runs in the same ticks: it ends in the third, and the waiting task sees it
    // in the next.
    const Case cases[] = {{true, {R, R, R, S}}, {false, {S}}};
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.wait);
        // A scripted action does not go back to its first status when it begins again. Without
        // this the second case would start at the final success and not at running.
        work->steps = 0;
        Ref<StartBehaviorTree> start = MakeRef<StartBehaviorTree>();
        start->behaviorGameObject = SharedGameObject::FromGameObject(target);
        start->waitForCompletion = SharedBool::FromBool(c.wait);
        ASSERT_NE(StartTree(start), nullptr);
        // Ticks as often as the row is long, so the row fixes the very tick in which the task
        // succeeds.
        EXPECT_EQ(Ticks(static_cast<int>(c.ticks.size())), c.ticks);
        EXPECT_EQ(tree->OnTreeEnded, nullptr) << "the end handler is removed when the task concludes";
        // A task that does not wait succeeds in the first tick and leaves the target running, so
        // the target is stopped here.
        tree->StopTree(false);
    }
}

TEST_F(GeneralActionTest, StartBehaviorTreeSharesItsVariablesWhateverSynchronizeVariablesHolds)
{
    Ref<QuarnEngine::GameObject> target = MakeObject("Target");
    Ref<TreeOwnerBehavior> tree = AddTree(target, Action("work", {R}));
    Ref<SharedFloat> targetSpeed = SharedFloat::FromFloat(1.0f);
    targetSpeed->SetName("speed");
    tree->GetSource()->AssignVariable("speed", targetSpeed);

    for (bool synchronize : {false, true})
    {
        SCOPED_TRACE(synchronize);
        // Both are put back for the second round. Without that the target would still hold 9 from
        // the first round, and the check at the end would prove nothing.
        tree->StopTree(false);
        targetSpeed->WriteValue(1.0f);
        Ref<StartBehaviorTree> start = MakeRef<StartBehaviorTree>();
        start->behaviorGameObject = SharedGameObject::FromGameObject(target);
        start->synchronizeVariables = SharedBool::FromBool(synchronize);
        // Added without starting, because the tree's own variable has to be in its source before
        // the task runs and hands it over.
        Ref<TreeOwnerBehavior> owner = AddTree(MakeObject("Starter"), start);
        Ref<SharedFloat> ownSpeed = SharedFloat::FromFloat(9.0f);
        ownSpeed->SetName("speed");
        owner->GetSource()->AssignVariable("speed", ownSpeed);
        owner->StartTree();
        Frame();
        // The task was not asked to wait, so one frame is enough for success although the target
        // goes on running.
        EXPECT_EQ(owner->GetExecutionStatus(), S);
        EXPECT_TRUE(manager->IsTreeRunning(tree.Get()));
        // A variable of the name the target already has takes the value handed over.
        EXPECT_EQ(targetSpeed->ReadValue(), 9.0f);
    }
}

TEST_F(GeneralActionTest, StopPausesOrStopsAndRestartResumesOrStartsOver)
{
    Ref<QuarnEngine::GameObject> target = MakeObject("Target");
    // The first action ends at once and the second never does, so after one frame the tree rests
    // in the second. The counts of "first.Begin" then tell a resumed tree from one started over.
    Ref<FlowTestTasks::ScriptedAction> first = Action("first", {S});
    Ref<FlowTestTasks::ScriptedAction> second = Action("second", {R});
    Ref<TreeOwnerBehavior> tree = AddTree(target, With(MakeRef<Sequence>(), {first, second}));
    tree->StartTree();
    Frame();
    ASSERT_EQ(Count("second.Begin"), 1);

    // Paused by the stop task, resumed by the start task where it was.
    Ref<StopBehaviorTree> pause = MakeRef<StopBehaviorTree>();
    pause->behaviorGameObject = SharedGameObject::FromGameObject(target);
    pause->pauseBehavior = SharedBool::FromBool(true);
    EXPECT_EQ(RunTree(pause), S);
    EXPECT_TRUE(manager->IsTreePaused(tree.Get()));
    Ref<StartBehaviorTree> resume = MakeRef<StartBehaviorTree>();
    resume->behaviorGameObject = SharedGameObject::FromGameObject(target);
    EXPECT_EQ(RunTree(resume), S);
    EXPECT_TRUE(manager->IsTreeRunning(tree.Get()));
    // A tree started over would have begun the first action twice. The zero below shows that a
    // pause does not conclude the action it interrupts.
    EXPECT_EQ(Count("first.Begin"), 1);
    EXPECT_EQ(Count("second.Conclude"), 0);

    // Restarted: a tree that stops when disabled starts over from its root; one that pauses goes on.
    struct Case
    {
        bool pauseOnDisable;
        int firstRuns;
    };
    for (const Case& c : {Case{false, 2}, Case{true, 1}})
    {
        SCOPED_TRACE(c.pauseOnDisable);
        journal.clear();
        // Decides what the restart does: with false the tree is stopped and begins at its root,
        // with true it is only paused and goes on in the second action.
        tree->SetPauseOnDisable(c.pauseOnDisable);
        Ref<RestartBehaviorTree> restart = MakeRef<RestartBehaviorTree>();
        restart->behaviorGameObject = SharedGameObject::FromGameObject(target);
        EXPECT_EQ(RunTree(restart), S);
        Frame();
        EXPECT_TRUE(manager->IsTreeRunning(tree.Get()));
        // The journal was cleared after the first run, so one is taken off: 2 runs leave 1 entry
        // and 1 run leaves none.
        EXPECT_EQ(Count("first.Begin"), c.firstRuns - 1);
        // Stopping concludes the running second action, while pausing leaves it open, so the entry
        // must be missing in that case.
        EXPECT_EQ(Count("second.Conclude"), c.pauseOnDisable ? 0 : 1);
    }
}

TEST_F(GeneralActionTest, SendEventSendsOnlyTheLeadingArgumentsThatAreSet)
{
    Ref<QuarnEngine::GameObject> target = MakeObject("Target");
    Ref<TreeOwnerBehavior> tree = AddTree(target, Action("work", {R}));
    // Four handlers listen to the same event name with zero to three arguments. Each writes its
    // number of arguments first, so the text shows which of them was called.
    std::vector<std::string> received;
    tree->RegisterEvent("Alarm", TreeEventHandler::FromFunction([&] { received.push_back("0"); }));
    tree->RegisterEvent("Alarm", TreeEventHandler1::FromFunction([&](scripting::Value a) { received.push_back("1:" + a.ToString()); }));
    tree->RegisterEvent("Alarm", TreeEventHandler2::FromFunction(
                                     [&](scripting::Value a, scripting::Value b) { received.push_back("2:" + a.ToString() + "," + b.ToString()); }));
    tree->RegisterEvent("Alarm", TreeEventHandler3::FromFunction([&](scripting::Value a, scripting::Value b, scripting::Value c) {
        received.push_back("3:" + a.ToString() + "," + b.ToString() + "," + c.ToString());
    }));
    // Shared but without a name, which stands for None. The task must treat it like a null
    // argument.
    Ref<SharedInt> none = MakeRef<SharedInt>();
    none->SetIsShared(true);
    struct Case
    {
        const char* name;
        Ref<SharedVariable> arguments[3];
        const char* expected;
    };
    // The list ends at the first argument that is not set, and later ones are dropped even if they
    // hold a value: 4, None, 6 sends only 4, and None, 5 sends nothing.
    const Case cases[] = {
        {"no arguments", {nullptr, nullptr, nullptr}, "0"},
        {"first only", {SharedInt::FromInt(4), nullptr, nullptr}, "1:4"},
        {"second None ends the list", {SharedInt::FromInt(4), none, SharedInt::FromInt(6)}, "1:4"},
        {"first None sends none", {none, SharedInt::FromInt(5), nullptr}, "0"},
        {"two", {SharedInt::FromInt(4), SharedString::FromString("b"), nullptr}, "2:4,b"},
        {"three", {SharedInt::FromInt(4), SharedString::FromString("b"), SharedBool::FromBool(true)}, "3:4,b,True"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        received.clear();
        Ref<SendEvent> send = MakeRef<SendEvent>();
        send->targetGameObject = SharedGameObject::FromGameObject(target);
        send->eventName = SharedString::FromString("Alarm");
        send->argument1 = c.arguments[0];
        send->argument2 = c.arguments[1];
        send->argument3 = c.arguments[2];
        EXPECT_EQ(RunTree(send), S);
        // Compares the whole list, so a second handler called for the same event would fail the
        // case too.
        EXPECT_EQ(received, (std::vector<std::string>{c.expected}));
    }
}

TEST_F(GeneralActionTest, SendEventReachesAHasReceivedEventOfAnotherTree)
{
    Ref<QuarnEngine::GameObject> target = MakeObject("Target");
    Ref<HasReceivedEvent> listen = MakeRef<HasReceivedEvent>();
    listen->eventName = SharedString::FromString("Go");
    // The condition fails as long as no event has come. The decorator repeats it until it
    // succeeds, which keeps the listening tree running from frame to frame.
    Ref<TreeOwnerBehavior> listener = AddTree(target, With(MakeRef<UntilSuccess>(), {Ref<TreeTask>(listen)}));
    listener->StartTree();
    Frame();
    // Without this check, a listener that ended before the event was sent could pass the checks at
    // the end.
    ASSERT_TRUE(manager->IsTreeRunning(listener.Get()));
    Ref<SendEvent> send = MakeRef<SendEvent>();
    send->targetGameObject = SharedGameObject::FromGameObject(target);
    send->eventName = SharedString::FromString("Go");
    EXPECT_EQ(RunTree(send), S);
    // Gives the listener a frame after the event, in which its condition can run again and end the
    // tree with success.
    Frame();
    EXPECT_FALSE(manager->IsTreeRunning(listener.Get()));
    EXPECT_EQ(listener->GetExecutionStatus(), S);
}
