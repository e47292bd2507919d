// Trees and state machines run together on the headless player: tree tasks start, run, signal and
// stop machines hosted by machine components, and the machines answer through their actions.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanBridge.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanTasks.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/ResumeFromPlovan.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/SynchronizeTasks.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/TreeControlActions.h"
#include "Scripts/BehaviourTree/Tasks/General/GeneralActions.h"
#include "Scripts/Engine/GameObject.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmGlobalsAsset.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/FsmMachineBuilder.h"

using namespace Quarn::BehaviourTree;
namespace Pl = Quarn::BehaviourTree::Tasks::Plovan;
using Quarn::StateMachine::FsmAction;
using Quarn::StateMachine::FsmArray;
using Quarn::StateMachine::FsmGlobalsAsset;
using Quarn::StateMachine::FsmInstance;
using Quarn::StateMachine::FsmVariableSet;
using Quarn::StateMachine::PlovanFSM;
using fsmtest::StateSpec;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
// Makes the action with which a machine state reports its result to the tree task waiting for that
// machine. Entering the state that holds it is what ends the wait.
Ref<FsmAction> Resume(bool success)
{
    Ref<Pl::ResumeFromPlovan> action = MakeRef<Pl::ResumeFromPlovan>();
    action->RestoreDefaults();
    action->success->WriteValue(success);
    return action;
}

// Makes a named machine variable. The name matters as much as the value, because the copies
// between tree and machine find their partners by name.
template<class V, class T>
Ref<V> MachineVariable(const char* name, const T& value)
{
    Ref<V> variable = MakeRef<V>(std::string_view(name));
    variable->WriteValue(value);
    return variable;
}

template<class V>
Ref<FsmArray<V>> ArrayOf(std::vector<Ref<V>> variables)
{
    // The array has a fixed length taken from the list, and an empty list gives an empty array.
    // The entries are shared, not cloned, so a test can keep its own reference to a variable and
    // see what a copy wrote into it.
    Ref<FsmArray<V>> array = FsmArray<V>::New(static_cast<int32_t>(variables.size()));
    for (size_t i = 0; i < variables.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = variables[i];
    return array;
}

// Counts the entries of its state; finishes at once.
class EntryCounter final : public FsmAction
{
public:
    explicit EntryCounter(int* counter) : m_Counter(counter) {}
    ~EntryCounter() override = default;
    void Enter() override
    {
        ++*m_Counter;
        // Finishing at once leaves the state with no action still to run.
        MarkFinished();
    }

private:
    // Not owned. It points at a local of the test, which must be alive whenever the state is
    // entered.
    int* m_Counter;
};
} // namespace

// Hosts machines and trees on objects of a running player. Tests drive them by raising events and
// stepping frames, then read the state name of the machine, the status of the tree, and the
// manager's record of which task waits for which machine.
class PlovanTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    }
    void TearDown() override
    {
        // Components that are still alive are disabled while the player runs. The engine's own
        // truth test is used because a reference to a destroyed object is not null. The references
        // are dropped before the harness stops.
        for (const Ref<PlovanFSM>& component : m_Machines)
            if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(component.Get())))
                component->set_enabled(false);
        m_Machines.clear();
        harness.Stop();
    }

    // A component hosting the machine on the object, started in its start state.
    Ref<PlovanFSM> AddMachine(const Ref<QuarnEngine::GameObject>& object, const Ref<FsmInstance>& machine)
    {
        Ref<PlovanFSM> component = object->AddComponent<PlovanFSM>();
        EXPECT_TRUE(component);
        // A fatal assertion cannot be used in a function that returns a value, so the failure is
        // recorded and null is handed back by hand.
        if (!component)
            return nullptr;
        // The order matters: the component takes the machine, the machine learns its owner, and
        // then it is enabled and started. The actions of the start state run inside this call, so
        // several tests check their effect right after it without stepping a frame.
        component->SetMachine(machine);
        machine->Init(component.Get());
        machine->OnEnable();
        machine->Start();
        // Remembered so that TearDown can disable it.
        m_Machines.push_back(component);
        return component;
    }

    // The task as the whole tree of a new tree component on the object, started.
    Ref<Tasks::BehaviorTree> StartTree(const Ref<QuarnEngine::GameObject>& object, const Ref<TreeTask>& root)
    {
        Ref<Tasks::BehaviorTree> tree = object->AddComponent<Tasks::BehaviorTree>();
        EXPECT_TRUE(tree);
        if (!tree)
            return nullptr;
        // Starting on enable is switched off so that the tree starts at the explicit call below.
        // By then the root task is in place and the source is marked as loaded.
        tree->SetStartOnEnable(false);
        tree->GetSource()->SetTasks(nullptr, root, nullptr);
        tree->GetSource()->SetHasLoaded(true);
        tree->StartTree();
        return tree;
    }

    // Steps frames until the tree ends, a few at most; its final status.
    TaskStatus RunToEnd(const Ref<Tasks::BehaviorTree>& tree)
    {
        // A tree that ended within its start needs no frame at all. The limit of five turns a tree
        // that hangs into a failed comparison: the status returned is then the one of a tree still
        // running. A missing manager ends the loop as well.
        for (int frame = 0; frame < 5 && BehaviorManager::Instance() != nullptr && BehaviorManager::Instance()->IsTreeRunning(tree.Get());
             ++frame)
            harness.StepFrame();
        return tree->GetExecutionStatus();
    }

    // Makes a task with its defaults restored and the machine's name filled in. Without a target
    // the field stays as the defaults left it, and the task then works on the object that carries
    // its tree.
    template<class T>
    static Ref<T> TaskOn(const Ref<QuarnEngine::GameObject>& target, const char* machineName)
    {
        Ref<T> task = MakeRef<T>();
        task->RestoreDefaults();
        if (target)
            task->targetGameObject = SharedGameObject::FromGameObject(target);
        task->fsmName = SharedString::FromString(machineName);
        return task;
    }

    SceneHarness harness;

private:
    // The hosting components in the order they were added, kept for TearDown.
    std::vector<Ref<PlovanFSM>> m_Machines;
};

TEST_F(PlovanTaskTest, RunFsmReturnsWhatTheMachineReportsWhileHandlingTheStartEvent)
{
    // A row holds the actions of the state that the start event leads to, and the status the task
    // must then return.
    struct Case
    {
        const char* name;
        std::vector<Ref<FsmAction>> workActions;
        TaskStatus expected;
    };
    // Resume actions are made once per row and each row builds one machine, so no action is shared
    // between machines. The last row has no action: the event is handled, no report arrives, and
    // the task fails instead of waiting.
    const std::vector<Case> cases = {
        {"reports success", {Resume(true)}, TaskStatus::Success},
        {"reports failure", {Resume(false)}, TaskStatus::Failure},
        {"never reports", {}, TaskStatus::Failure},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(std::string("Runner ") + c.name);
        // The default start event leads straight from Idle to Work, so Work is entered, and its
        // report made, while the task is still raising the event.
        Ref<FsmInstance> machine = fsmtest::MakeMachine(Pl::kDefaultMachineName, {StateSpec{"Idle", {}, {{Pl::kDefaultStartEventName, "Work"}}},
                                                                                  StateSpec{"Work", c.workActions, {}}});
        AddMachine(object, machine);
        // The task aims at its own object: no target given.
        Ref<Tasks::BehaviorTree> tree = StartTree(object, TaskOn<Pl::RunFSM>(nullptr, Pl::kDefaultMachineName));
        EXPECT_EQ(RunToEnd(tree), c.expected);
        EXPECT_EQ(machine->GetCurrentStateName(), "Work");
        // The registration lasts only for the step: the machine is free for the next task.
        EXPECT_EQ(BehaviorManager::Instance()->IntegrationTaskOf(machine.Get()), nullptr);
    }
}

TEST_F(PlovanTaskTest, StartFsmWaitsForTheReportThenEndsAndOptionallyRestartsTheMachine)
{
    // All four pairs of restart and result are run, since the result must not depend on whether
    // the machine is restarted.
    for (bool reset : {false, true})
    {
        for (bool success : {true, false})
        {
            SCOPED_TRACE(std::string(reset ? "reset" : "no reset") + (success ? ", success" : ", failure"));
            Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Starter");
            // The way through the machine is Idle, Busy, Report, Ended. The start event of the
            // task causes the first step, the test the second, and the end event of the task the
            // last.
            Ref<FsmInstance> machine = fsmtest::MakeMachine("Worker", {StateSpec{"Idle", {}, {{"Go", "Busy"}}},
                                                                       StateSpec{"Busy", {}, {{"Done", "Report"}}},
                                                                       StateSpec{"Report", {Resume(success)}, {{"End", "Ended"}}},
                                                                       StateSpec{"Ended", {}, {}}});
            AddMachine(object, machine);
            Ref<Pl::StartFSM> task = TaskOn<Pl::StartFSM>(object, "Worker");
            task->startEventName = SharedString::FromString("Go");
            task->endEventName = SharedString::FromString("End");
            task->resetOnComplete = SharedBool::FromBool(reset);
            // The tree sits on another object than the machine, so the task has to find the
            // machine through its target.
            Ref<Tasks::BehaviorTree> tree = StartTree(QuarnEngine::GameObject::New("Tree"), task);
            // Three frames without a report must change nothing: the tree runs on, and the manager
            // keeps this task as the one waiting for the machine.
            harness.StepFrames(3);
            EXPECT_EQ(machine->GetCurrentStateName(), "Busy");
            EXPECT_TRUE(BehaviorManager::Instance()->IsTreeRunning(tree.Get()));
            EXPECT_EQ(BehaviorManager::Instance()->IntegrationTaskOf(machine.Get()).Get(), task.Get());

            // Entering Report runs its Resume action, which hands the result to the waiting task.
            // The tree then ends with success or failure to match.
            machine->RaiseEventByName("Done");
            EXPECT_EQ(RunToEnd(tree), success ? TaskStatus::Success : TaskStatus::Failure);
            // Popping the task raised the end event through the manager's installed stop operation.
            EXPECT_EQ(machine->GetCurrentStateName(), reset ? "Idle" : "Ended");
            EXPECT_EQ(BehaviorManager::Instance()->IntegrationTaskOf(machine.Get()), nullptr);
        }
    }
}

TEST_F(PlovanTaskTest, StartFsmWithoutWaitingSucceedsAndLeavesTheMachineRunning)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Starter");
    Ref<FsmInstance> machine = fsmtest::MakeMachine("Worker", {StateSpec{"Idle", {}, {{"Go", "Busy"}}}, StateSpec{"Busy", {}, {{"End", "Ended"}}},
                                                               StateSpec{"Ended", {}, {}}});
    AddMachine(object, machine);
    Ref<Pl::StartFSM> task = TaskOn<Pl::StartFSM>(object, "Worker");
    task->startEventName = SharedString::FromString("Go");
    task->endEventName = SharedString::FromString("End");
    // An end event and a restart are both configured although the task does not wait. If either
    // took effect, the machine would stand in Ended or Idle and not in Busy.
    task->waitUntilComplete = SharedBool::FromBool(false);
    task->resetOnComplete = SharedBool::FromBool(true);
    EXPECT_EQ(RunToEnd(StartTree(QuarnEngine::GameObject::New("Tree"), task)), TaskStatus::Success);
    // Never registered, so neither the end event nor the restart happened.
    EXPECT_EQ(machine->GetCurrentStateName(), "Busy");

    // A field the tree data left without its variable is its configuration error, raised where read.
    Ref<Pl::StartFSM> unconfigured = TaskOn<Pl::StartFSM>(object, "Worker");
    // Begin is called directly, without a tree, so that the exception reaches the test. The event
    // name is set to null after the defaults, which stands for a field without a variable.
    unconfigured->waitUntilComplete = SharedBool::FromBool(false);
    unconfigured->startEventName = nullptr;
    EXPECT_THROW(unconfigured->Begin(), System::NullReferenceException);
}

TEST_F(PlovanTaskTest, StartFsmPauseAndResumeRaiseTheirEvents)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Starter");
    // Held can be left by the resume event alone. Coming back to Busy therefore proves that this
    // event was raised and not the start event a second time.
    Ref<FsmInstance> machine = fsmtest::MakeMachine("Worker", {StateSpec{"Idle", {}, {{"Go", "Busy"}}},
                                                               StateSpec{"Busy", {}, {{"Hold", "Held"}}},
                                                               StateSpec{"Held", {}, {{"Continue", "Busy"}}}});
    AddMachine(object, machine);
    Ref<Pl::StartFSM> task = TaskOn<Pl::StartFSM>(object, "Worker");
    task->startEventName = SharedString::FromString("Go");
    task->pauseEventName = SharedString::FromString("Hold");
    task->resumeEventName = SharedString::FromString("Continue");
    Ref<Tasks::BehaviorTree> tree = StartTree(QuarnEngine::GameObject::New("Tree"), task);
    harness.StepFrame();
    // The argument asks for a pause, not an end. The pause event is raised inside the call, so the
    // machine is in Held before any frame passes.
    tree->StopTree(true);
    EXPECT_EQ(machine->GetCurrentStateName(), "Held");
    // Starting a paused tree resumes it, and the resume event too is raised within the call.
    tree->StartTree();
    EXPECT_EQ(machine->GetCurrentStateName(), "Busy");
    harness.StepFrame();
    // No state of this machine reports a result, so after the resume the task must still be
    // waiting.
    EXPECT_TRUE(BehaviorManager::Instance()->IsTreeRunning(tree.Get()));
}

TEST_F(PlovanTaskTest, ASecondTaskOnAWaitedMachineIsRefusedAndTheWaitingTaskGoesOn)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Shared");
    Ref<FsmInstance> machine = fsmtest::MakeMachine("Worker", {StateSpec{"Idle", {}, {{"Go", "Busy"}}}, StateSpec{"Busy", {}, {{"Done", "Report"}}},
                                                               StateSpec{"Report", {Resume(true)}, {}}});
    AddMachine(object, machine);
    Ref<Pl::StartFSM> waiting = TaskOn<Pl::StartFSM>(object, "Worker");
    waiting->startEventName = SharedString::FromString("Go");
    // Once this tree has started and a frame has passed, its task is the one registered for the
    // machine.
    Ref<Tasks::BehaviorTree> first = StartTree(QuarnEngine::GameObject::New("First"), waiting);
    harness.StepFrame();

    harness.Log().ExpectError("another task already runs it");
    Ref<Pl::RunFSM> second = TaskOn<Pl::RunFSM>(object, "Worker");
    // The event is chosen so that a mistake would show: had the refused task raised it, the
    // machine would have gone from Busy to Report.
    second->eventName = SharedString::FromString("Done");
    EXPECT_EQ(RunToEnd(StartTree(QuarnEngine::GameObject::New("Second"), second)), TaskStatus::Failure);
    // The refused task raised nothing and the registration still belongs to the waiting task.
    EXPECT_EQ(machine->GetCurrentStateName(), "Busy");
    EXPECT_EQ(BehaviorManager::Instance()->IntegrationTaskOf(machine.Get()).Get(), waiting.Get());
    // The event now comes from the test itself. Its report reaches the first task, which the
    // refusal left untouched.
    machine->RaiseEventByName("Done");
    EXPECT_EQ(RunToEnd(first), TaskStatus::Success);
}

TEST_F(PlovanTaskTest, TheMachineIsChosenByNameOnlyAmongSeveral)
{
    // A row holds the machines in the order they are added, the name the task asks for, and the
    // place of the machine it must take.
    struct Case
    {
        std::vector<const char*> machines;
        const char* fsmName;
        int expectedIndex;
    };
    // With two machines the name decides, so "B" takes the second. A name that fits none, "C",
    // falls back to the first. A machine that is alone is taken although "Z" is not its name.
    const std::vector<Case> cases = {
        {{"A", "B"}, "B", 1},
        {{"A", "B"}, "C", 0},
        {{"A"}, "Z", 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.fsmName);
        Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Machines");
        std::vector<Ref<FsmInstance>> machines;
        for (const char* name : c.machines)
        {
            // The machines differ in name alone and react to the same event, so their states show
            // which of them received it.
            machines.push_back(fsmtest::MakeMachine(name, {StateSpec{"Idle", {}, {{"Poke", "Poked"}}}, StateSpec{"Poked", {}, {}}}));
            AddMachine(object, machines.back());
        }
        Ref<Pl::SendFSMEvent> task = TaskOn<Pl::SendFSMEvent>(object, c.fsmName);
        task->eventName = SharedString::FromString("Poke");
        EXPECT_EQ(RunToEnd(StartTree(QuarnEngine::GameObject::New("Tree"), task)), TaskStatus::Success);
        // Every machine is checked, not just the chosen one, so an event sent to several would
        // fail too.
        for (size_t i = 0; i < machines.size(); ++i)
            EXPECT_EQ(machines[i]->GetCurrentStateName(), static_cast<int>(i) == c.expectedIndex ? "Poked" : "Idle") << c.machines[i];
    }
}

TEST_F(PlovanTaskTest, StopFsmRaisesItsEndEventAndRestartsTheMachine)
{
    // The counters separate the two effects of the task: the end event enters Quitting, and the
    // restart enters Idle again.
    int endings = 0;
    int starts = 0;
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Stopped");
    Ref<FsmInstance> machine = fsmtest::MakeMachine(
        "Worker", {StateSpec{"Idle", {MakeRef<EntryCounter>(&starts)}, {{"Go", "Busy"}}}, StateSpec{"Busy", {}, {{"Quit", "Quitting"}}},
                   StateSpec{"Quitting", {MakeRef<EntryCounter>(&endings)}, {}}});
    AddMachine(object, machine);
    // Set to false so that the last check can tell whether the task left the flag as it found it,
    // although the machine is restarted in between.
    machine->SetRestartOnEnable(false);
    machine->RaiseEventByName("Go");
    // The entries of Idle are compared as a difference, so those made while the machine was being
    // added do not matter.
    const int startsBefore = starts;
    Ref<Pl::StopFSM> task = TaskOn<Pl::StopFSM>(object, "Worker");
    task->endEventName = SharedString::FromString("Quit");
    EXPECT_EQ(RunToEnd(StartTree(QuarnEngine::GameObject::New("Tree"), task)), TaskStatus::Success);
    // Quitting can be reached from Busy alone, so one entry there shows that the end event was
    // handled before the machine was restarted.
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(starts, startsBefore + 1);
    EXPECT_EQ(machine->GetCurrentStateName(), "Idle");
    // The machine's own restart flag is put back.
    EXPECT_FALSE(machine->GetRestartOnEnable());
}

TEST_F(PlovanTaskTest, NoMachineOnTheTargetLogsTheSearchErrorAndOnlyRunFsmFails)
{
    Ref<QuarnEngine::GameObject> empty = QuarnEngine::GameObject::New("Empty");
    // Built from the library's own text constants, with the machine's name and the target's name
    // in their places.
    const std::string expected = std::string(Pl::kMachineNotFoundText) + "Worker" + Pl::kMachineNotFoundOnText + "Empty";
    struct Case
    {
        const char* name;
        Ref<TreeTask> task;
        TaskStatus expected;
    };
    // All four tasks search for the same absent machine. The two that have a result to bring back
    // from it fail, while sending an event and stopping have nothing to do and succeed.
    const std::vector<Case> cases = {
        {"RunFSM", TaskOn<Pl::RunFSM>(empty, "Worker"), TaskStatus::Failure},
        {"StartFSM", TaskOn<Pl::StartFSM>(empty, "Worker"), TaskStatus::Failure},
        {"SendFSMEvent", TaskOn<Pl::SendFSMEvent>(empty, "Worker"), TaskStatus::Success},
        {"StopFSM", TaskOn<Pl::StopFSM>(empty, "Worker"), TaskStatus::Success},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Expected anew in each pass and checked at its end, so each task has to log the error
        // itself.
        harness.Log().ExpectError(expected);
        EXPECT_EQ(RunToEnd(StartTree(QuarnEngine::GameObject::New("Tree"), c.task)), c.expected);
        EXPECT_TRUE(harness.Log().CheckErrors());
    }
}

TEST_F(PlovanTaskTest, ResumeFromPlovanWithoutAWaitingTaskOnlyFinishes)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Alone");
    // The report state moves on when its action finished: the action ran and nothing else happened.
    Ref<FsmInstance> machine = fsmtest::MakeMachine("Worker", {StateSpec{"Idle", {}, {{"Go", "Report"}}},
                                                               StateSpec{"Report", {Resume(true)}, {{"FINISHED", "After"}}},
                                                               StateSpec{"After", {}, {}}});
    AddMachine(object, machine);
    // Enters Report although no tree task is registered for this machine. The frame after it gives
    // the finished action time to move the machine on.
    machine->RaiseEventByName("Go");
    harness.StepFrame();
    EXPECT_EQ(machine->GetCurrentStateName(), "After");
    // With no manager at all the report is dropped as well.
    Pl::PlovanBridge::ReportFsmResult(nullptr, machine.Get(), 2);
}

TEST_F(PlovanTaskTest, TheMachineStopOperationIsInstalledWithTheLibrary)
{
    // The lookup needs no manager instance. It goes by the kind of the registered object, and
    // through this operation the manager acts on a machine when its waiting task ends.
    EXPECT_NE(BehaviorManager::GetIntegrationStopOperation(Pl::kMachineObjectKind), nullptr);
}

TEST_F(PlovanTaskTest, BulkCopiesMatchVariablesByNameAndStopAtTheFirstValueOfAnotherType)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Copies");
    // The tree is not started. Just its source is needed, as the holder of the named variables on
    // the tree side.
    Ref<Tasks::BehaviorTree> tree = object->AddComponent<Tasks::BehaviorTree>();
    ASSERT_TRUE(tree);
    Ref<TreeSource> source = tree->GetSource();
    Ref<FsmVariableSet> set = MakeRef<FsmVariableSet>();
    Ref<Quarn::StateMachine::FsmFloat> speed = MachineVariable<Quarn::StateMachine::FsmFloat>("speed", 0.0f);
    Ref<Quarn::StateMachine::FsmBool> alive = MachineVariable<Quarn::StateMachine::FsmBool>("alive", false);
    Ref<Quarn::StateMachine::FsmString> label = MachineVariable<Quarn::StateMachine::FsmString>("label", std::string("machine"));
    // Each kind of variable has its own array in the set, and the test keeps the references to
    // watch the values.
    set->SetFloatArray(ArrayOf<Quarn::StateMachine::FsmFloat>({speed}));
    set->SetBoolArray(ArrayOf<Quarn::StateMachine::FsmBool>({alive}));
    set->SetStringArray(ArrayOf<Quarn::StateMachine::FsmString>({label}));

    // Only the names the tree knows are copied, both ways.
    Ref<SharedFloat> treeSpeed = SharedFloat::FromFloat(4.0f);
    source->AssignVariable("speed", treeSpeed);
    Pl::PlovanBridge::CopyTreeVariablesToFsm(set.Get(), source.Get());
    // The tree knows no "alive" or "label" yet, so these two keep the machine's values while
    // "speed" becomes 4.
    EXPECT_EQ(speed->ReadValue(), 4.0f);
    EXPECT_FALSE(alive->ReadValue());
    EXPECT_EQ(label->ReadValue(), "machine");
    speed->WriteValue(9.0f);
    Pl::PlovanBridge::CopyFsmVariablesToTree(set.Get(), source.Get());
    // The value arrives in the same variable object that was assigned to the tree, so whoever
    // holds it sees 9.
    EXPECT_EQ(treeSpeed->ReadValue(), 9.0f);

    // A tree int under the machine float's name: the bool, earlier in the walk, was copied; the
    // text, later, was not.
    source->AssignVariable("alive", SharedBool::FromBool(true));
    source->AssignVariable("label", SharedString::FromString("tree"));
    Ref<FsmVariableSet> mismatched = MakeRef<FsmVariableSet>();
    // The order of these calls is not the order of the copy: the float is set first here, yet the
    // bool is copied before it.
    mismatched->SetFloatArray(ArrayOf<Quarn::StateMachine::FsmFloat>({MachineVariable<Quarn::StateMachine::FsmFloat>("count", 1.0f)}));
    mismatched->SetBoolArray(ArrayOf<Quarn::StateMachine::FsmBool>({alive}));
    mismatched->SetStringArray(ArrayOf<Quarn::StateMachine::FsmString>({label}));
    source->AssignVariable("count", SharedInt::FromInt(3));
    // What was copied before the mismatch is not rolled back. The machine's bool was false and is
    // now true, while its text still reads "machine" and not "tree".
    EXPECT_THROW(Pl::PlovanBridge::CopyTreeVariablesToFsm(mismatched.Get(), source.Get()), System::InvalidCastException);
    EXPECT_TRUE(alive->ReadValue());
    EXPECT_EQ(label->ReadValue(), "machine");
    EXPECT_THROW(Pl::PlovanBridge::CopyFsmVariablesToTree(mismatched.Get(), source.Get()), System::InvalidCastException);

    // Nothing to copy between: no effect.
    Pl::PlovanBridge::CopyTreeVariablesToFsm(nullptr, source.Get());
    Pl::PlovanBridge::CopyTreeVariablesToFsm(set.Get(), nullptr);
}

TEST_F(PlovanTaskTest, SynchronizeTasksCopyOneVariableOfTheirKindEitherWay)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Synced");
    Ref<FsmInstance> machine = fsmtest::MakeMachine("Worker", {StateSpec{"Idle", {}, {}}});
    AddMachine(object, machine);
    Ref<Quarn::StateMachine::FsmFloat> speed = MachineVariable<Quarn::StateMachine::FsmFloat>("speed", 2.5f);
    // The variables go straight into the machine's own set after it was started, which is early
    // enough because each task below looks them up later.
    machine->GetVariableSet()->SetFloatArray(ArrayOf<Quarn::StateMachine::FsmFloat>({speed}));
    machine->GetVariableSet()->SetIntegerArray(
        ArrayOf<Quarn::StateMachine::FsmInteger>({MachineVariable<Quarn::StateMachine::FsmInteger>("lives", 3)}));

    // A row gives the direction and the tree's start value, then the status and the values both
    // sides must hold afterwards.
    struct Case
    {
        const char* name;
        const char* variableName;
        bool copyFromFsm;
        float treeValue;
        TaskStatus expected;
        float treeAfter;
        float machineAfter;
    };
    // The rows build on each other, because the machine variable is shared: the second row writes
    // 7 and the later ones expect to find it. "lives" exists as an integer, which a float task
    // does not accept, so both sides keep their values there.
    const std::vector<Case> cases = {
        {"from the machine", "speed", true, 0.0f, TaskStatus::Success, 2.5f, 2.5f},
        {"into the machine", "speed", false, 7.0f, TaskStatus::Success, 7.0f, 7.0f},
        {"another kind of the name", "lives", true, 1.0f, TaskStatus::Failure, 1.0f, 7.0f},
        {"no such name", "height", false, 1.0f, TaskStatus::Failure, 1.0f, 7.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // Task and tree variable are new in each pass, so the value on the tree side comes from
        // the row alone.
        Ref<Pl::SynchronizeFloat> task = TaskOn<Pl::SynchronizeFloat>(object, "Worker");
        task->sharedVariable = SharedFloat::FromFloat(c.treeValue);
        task->variableName = SharedString::FromString(c.variableName);
        task->copyFromFsm = SharedBool::FromBool(c.copyFromFsm);
        EXPECT_EQ(RunToEnd(StartTree(QuarnEngine::GameObject::New("Tree"), task)), c.expected);
        EXPECT_EQ(task->sharedVariable->ReadValue(), c.treeAfter);
        EXPECT_EQ(speed->ReadValue(), c.machineAfter);
    }

    // Without its tree variable the task fails where the machine has no such variable, and raises
    // the null-reference error where it has one to copy.
    Ref<Pl::SynchronizeFloat> unbound = TaskOn<Pl::SynchronizeFloat>(object, "Worker");
    unbound->sharedVariable = nullptr;
    unbound->variableName = SharedString::FromString("height");
    // Begin runs once for both steps. The second name is set after it and still takes effect, so
    // the name is read while stepping. The steps are called directly to let the exception reach
    // the test.
    unbound->Begin();
    EXPECT_EQ(unbound->Step(), TaskStatus::Failure);
    unbound->variableName = SharedString::FromString("speed");
    EXPECT_THROW(unbound->Step(), System::NullReferenceException);

    // No machine on the target: failure, without an error.
    Ref<Pl::SynchronizeFloat> missing = TaskOn<Pl::SynchronizeFloat>(QuarnEngine::GameObject::New("Bare"), "Worker");
    missing->sharedVariable = SharedFloat::FromFloat(1.0f);
    missing->variableName = SharedString::FromString("speed");
    EXPECT_EQ(RunToEnd(StartTree(QuarnEngine::GameObject::New("Tree"), missing)), TaskStatus::Failure);
}

TEST_F(PlovanTaskTest, AGlobalSynchronizeUsesTheGlobalSetWhateverTheTarget)
{
    FsmVariableSet* globals = FsmGlobalsAsset::GetVariableSet();
    ASSERT_NE(globals, nullptr);
    // The global set does not belong to the fixture. Its array is kept here and put back at the
    // end, so no statement in between should leave the test early.
    const Ref<FsmArray<Quarn::StateMachine::FsmBool>> before = globals->GetBoolArray();
    Ref<Quarn::StateMachine::FsmBool> paused = MachineVariable<Quarn::StateMachine::FsmBool>("paused", true);
    globals->SetBoolArray(ArrayOf<Quarn::StateMachine::FsmBool>({paused}));
    // The target has no machine and the name fits none. A task that looked for a machine would
    // fail, so its success shows that the global set was used.
    Ref<Pl::SynchronizeBool> task = TaskOn<Pl::SynchronizeBool>(QuarnEngine::GameObject::New("Bare"), "Nothing");
    task->sharedVariable = SharedBool::FromBool(false);
    task->variableName = SharedString::FromString("paused");
    task->isGlobalFsmVariable = SharedBool::FromBool(true);
    EXPECT_EQ(RunToEnd(StartTree(QuarnEngine::GameObject::New("Tree"), task)), TaskStatus::Success);
    // The direction is left at its default, and true arriving in the tree shows that this default
    // copies from the machine's side.
    EXPECT_TRUE(task->sharedVariable->ReadValue());
    globals->SetBoolArray(before);
}

TEST_F(PlovanTaskTest, StartFsmCopiesTheTreeVariablesInAtTheStartAndBackAtTheEnd)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Starter");
    Ref<FsmInstance> machine = fsmtest::MakeMachine("Worker", {StateSpec{"Idle", {}, {{"Go", "Busy"}}}, StateSpec{"Busy", {}, {{"Done", "Report"}}},
                                                               StateSpec{"Report", {Resume(true)}, {}}});
    AddMachine(object, machine);
    // Starts at 0 while the tree holds 3, so the first copy is visible. The later change to 8
    // makes the copy back visible in the same way.
    Ref<Quarn::StateMachine::FsmFloat> speed = MachineVariable<Quarn::StateMachine::FsmFloat>("speed", 0.0f);
    machine->GetVariableSet()->SetFloatArray(ArrayOf<Quarn::StateMachine::FsmFloat>({speed}));
    Ref<Pl::StartFSM> task = TaskOn<Pl::StartFSM>(object, "Worker");
    task->startEventName = SharedString::FromString("Go");
    task->synchronizeLocalVariables = SharedBool::FromBool(true);
    // Tree and task are put together by hand because the variable must be in the source before the
    // tree starts: the start is when the values are copied in.
    Ref<Tasks::BehaviorTree> tree = object->AddComponent<Tasks::BehaviorTree>();
    ASSERT_TRUE(tree);
    Ref<SharedFloat> treeSpeed = SharedFloat::FromFloat(3.0f);
    tree->GetSource()->AssignVariable("speed", treeSpeed);
    tree->SetStartOnEnable(false);
    tree->GetSource()->SetTasks(nullptr, task, nullptr);
    tree->GetSource()->SetHasLoaded(true);
    tree->StartTree();
    harness.StepFrame();
    EXPECT_EQ(speed->ReadValue(), 3.0f);
    // The machine changes its value while the task is waiting. The tree receives it when the task
    // ends, after the event below has led to the report.
    speed->WriteValue(8.0f);
    machine->RaiseEventByName("Done");
    EXPECT_EQ(RunToEnd(tree), TaskStatus::Success);
    EXPECT_EQ(treeSpeed->ReadValue(), 8.0f);
}

namespace
{
// A tree on the object that is not started; its root given.
Ref<Tasks::BehaviorTree> AddIdleTree(const Ref<QuarnEngine::GameObject>& object, const Ref<TreeTask>& root, int32_t group)
{
    Ref<Tasks::BehaviorTree> tree = object->AddComponent<Tasks::BehaviorTree>();
    EXPECT_TRUE(tree);
    if (!tree)
        return nullptr;
    tree->SetStartOnEnable(false);
    // The group is the number by which the tree actions pick one of several trees on an object.
    tree->SetGroup(group);
    tree->GetSource()->SetTasks(nullptr, root, nullptr);
    tree->GetSource()->SetHasLoaded(true);
    return tree;
}

// A root that succeeds after the given time, for tests that need a tree ending by itself.
Ref<TreeTask> WaitFor(float seconds)
{
    Ref<Tasks::Wait> wait = MakeRef<Tasks::Wait>();
    wait->waitTime = SharedFloat::FromFloat(seconds);
    return wait;
}

Ref<Pl::StartBehaviorTreeAction> StartAction(bool wait)
{
    Ref<Pl::StartBehaviorTreeAction> action = MakeRef<Pl::StartBehaviorTreeAction>();
    action->RestoreDefaults();
    action->waitUntilFinished->WriteValue(wait);
    // The result variable is made here so that the test can read it after the action ran.
    action->result = MakeRef<Quarn::StateMachine::FsmBool>();
    // Left as it is made, this variable lets the action work on the object that hosts its machine,
    // which is where the tests put the tree.
    action->gameObject = MakeRef<Quarn::StateMachine::FsmOwnerOrObject>();
    return action;
}
} // namespace

TEST_F(PlovanTaskTest, StartBehaviorTreeActionWaitsForTheTreeAndStoresWhetherItSucceeded)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Driver");
    Ref<Tasks::BehaviorTree> tree = AddIdleTree(object, WaitFor(0.03f), 0);
    Ref<Pl::StartBehaviorTreeAction> action = StartAction(true);
    Ref<FsmInstance> machine = fsmtest::MakeMachine("Driver", {StateSpec{"Run", {action}, {{"FINISHED", "Done"}}}, StateSpec{"Done", {}, {}}});
    // Adding the machine enters Run, which starts the tree, so both checks below hold before any
    // frame is stepped.
    AddMachine(object, machine);
    EXPECT_TRUE(BehaviorManager::Instance()->IsTreeRunning(tree.Get()));
    EXPECT_EQ(machine->GetCurrentStateName(), "Run");
    // The state is left when the tree's wait is over and the action has finished. The limit of six
    // frames keeps a tree that does not end from blocking the test.
    for (int frame = 0; frame < 6 && machine->GetCurrentStateName() == "Run"; ++frame)
        harness.StepFrame();
    EXPECT_EQ(tree->GetExecutionStatus(), TaskStatus::Success);
    EXPECT_EQ(machine->GetCurrentStateName(), "Done");
    EXPECT_TRUE(action->result->ReadValue());
}

TEST_F(PlovanTaskTest, StartBehaviorTreeActionWithoutWaitingFinishesAtOnceAndStillCopiesBackOnLeaving)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Driver");
    Ref<Tasks::BehaviorTree> tree = AddIdleTree(object, MakeRef<Tasks::Idle>(), 0);
    Ref<SharedFloat> treeSpeed = SharedFloat::FromFloat(0.0f);
    tree->GetSource()->AssignVariable("speed", treeSpeed);
    Ref<Pl::StartBehaviorTreeAction> action = StartAction(false);
    action->synchronizeLocalVariables->WriteValue(true);
    // Set to true beforehand: no result is awaited, and an action that stored one anyway, such as
    // false for a tree still running, would be noticed at the end.
    action->result->WriteValue(true);
    Ref<FsmInstance> machine =
        fsmtest::MakeMachine("Driver", {StateSpec{"Run", {action}, {{"Leave", "Done"}}}, StateSpec{"Done", {}, {}}});
    Ref<Quarn::StateMachine::FsmFloat> speed = MachineVariable<Quarn::StateMachine::FsmFloat>("speed", 5.0f);
    // Must be in place before the machine is added, since entering the start state copies the
    // values into the tree at once.
    machine->GetVariableSet()->SetFloatArray(ArrayOf<Quarn::StateMachine::FsmFloat>({speed}));
    AddMachine(object, machine);
    // The machine's value went into the tree on entering.
    EXPECT_EQ(treeSpeed->ReadValue(), 5.0f);
    EXPECT_TRUE(BehaviorManager::Instance()->IsTreeRunning(tree.Get()));
    harness.StepFrame();
    treeSpeed->WriteValue(6.0f);
    machine->RaiseEventByName("Leave");
    // Leaving the state copies the tree's value back within the event, without a frame. It happens
    // although the action finished long before.
    EXPECT_EQ(speed->ReadValue(), 6.0f);
    EXPECT_TRUE(action->result->ReadValue());
}

TEST_F(PlovanTaskTest, TreeActionsChooseTheTreeByGroupOnlyAmongSeveral)
{
    // A row lists the group of each tree in the order they are added, the group asked for, and the
    // place of the tree that must stop.
    struct Case
    {
        std::vector<int32_t> groups;
        int32_t group;
        int expectedIndex;
    };
    // Group 1 fits the second tree. Group 5 fits none, so the first is taken. A tree that is alone
    // is taken although 7 is not its group.
    const std::vector<Case> cases = {
        {{0, 1}, 1, 1},
        {{0, 1}, 5, 0},
        {{3}, 7, 0},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.group);
        Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Trees");
        std::vector<Ref<Tasks::BehaviorTree>> trees;
        for (int32_t group : c.groups)
        {
            trees.push_back(AddIdleTree(object, MakeRef<Tasks::Idle>(), group));
            // All trees are started, so the one that stops stands out against those still running.
            trees.back()->StartTree();
        }
        Ref<Pl::StopBehaviorTreeAction> stop = MakeRef<Pl::StopBehaviorTreeAction>();
        stop->RestoreDefaults();
    stop->gameObject = MakeRef<Quarn::StateMachine::FsmOwnerOrObject>();
        stop->group->WriteValue(c.group);
        // The stop action sits in the start state and runs while the machine is being added, so
        // the trees can be checked straight afterwards.
        AddMachine(object, fsmtest::MakeMachine("Stopper", {StateSpec{"Stop", {stop}, {}}}));
        for (size_t i = 0; i < trees.size(); ++i)
            EXPECT_EQ(BehaviorManager::Instance()->IsTreeRunning(trees[i].Get()), static_cast<int>(i) != c.expectedIndex) << i;
    }
}

TEST_F(PlovanTaskTest, APausedTreeResumesWhereItWasWhenStartedAgain)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Trees");
    Ref<Tasks::BehaviorTree> tree = AddIdleTree(object, MakeRef<Tasks::Idle>(), 0);
    tree->StartTree();
    harness.StepFrame();
    // A plain pointer kept for its identity: comparing it at the end tells a resumed tree from a
    // rebuilt one.
    TreeRuntimeRecord* record = BehaviorManager::Instance()->RecordOf(tree.Get());
    ASSERT_NE(record, nullptr);
    Ref<Pl::StopBehaviorTreeAction> stop = MakeRef<Pl::StopBehaviorTreeAction>();
    stop->RestoreDefaults();
    stop->gameObject = MakeRef<Quarn::StateMachine::FsmOwnerOrObject>();
    stop->pause->WriteValue(true);
    Ref<Pl::StartBehaviorTreeAction> start = StartAction(false);
    // The start state pauses the tree while the machine is being added, and the event "Go" then
    // leads to the state that starts it again.
    Ref<FsmInstance> machine = fsmtest::MakeMachine("Driver", {StateSpec{"Pause", {stop}, {{"Go", "Start"}}}, StateSpec{"Start", {start}, {}}});
    AddMachine(object, machine);
    EXPECT_TRUE(BehaviorManager::Instance()->IsTreePaused(tree.Get()));
    machine->RaiseEventByName("Go");
    EXPECT_TRUE(BehaviorManager::Instance()->IsTreeRunning(tree.Get()));
    EXPECT_FALSE(BehaviorManager::Instance()->IsTreePaused(tree.Get()));
    // The same built record: the tree was resumed, not built again.
    EXPECT_EQ(BehaviorManager::Instance()->RecordOf(tree.Get()), record);
}

TEST_F(PlovanTaskTest, SendBehaviorTreeEventActionRaisesTheEventInTheTree)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Trees");
    Ref<Tasks::BehaviorTree> tree = AddIdleTree(object, MakeRef<Tasks::Idle>(), 0);
    int received = 0;
    // The handler is registered before the tree starts and counts in a local of the test, which it
    // holds by reference.
    tree->RegisterEvent("Ping", TreeEventHandler::FromFunction([&received] { ++received; }));
    tree->StartTree();
    Ref<Pl::SendBehaviorTreeEventAction> send = MakeRef<Pl::SendBehaviorTreeEventAction>();
    send->RestoreDefaults();
    send->gameObject = MakeRef<Quarn::StateMachine::FsmOwnerOrObject>();
    send->eventName->WriteValue(std::string("Ping"));
    AddMachine(object, fsmtest::MakeMachine("Sender", {StateSpec{"Send", {send}, {}}}));
    // The event was raised while the machine was being added and handled in the same call. Exactly
    // one is expected, so a second delivery would fail as well.
    EXPECT_EQ(received, 1);
}
