// Trees and state machines run together on the headless player: tree tasks start, run, signal and
// stop machines hosted by machine components, and the machines answer through their actions.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanBridge.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/PlovanTasks.h"
#include "Scripts/BehaviourTree/Tasks/Plovan/ResumeFromPlovan.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Tools/SceneWriter/SceneWriter.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/FsmMachineBuilder.h"

using namespace Quarn::BehaviourTree;
namespace Pl = Quarn::BehaviourTree::Tasks::Plovan;
using Quarn::StateMachine::FsmAction;
using Quarn::StateMachine::FsmInstance;
using Quarn::StateMachine::PlovanFSM;
using fsmtest::StateSpec;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
Ref<FsmAction> Resume(bool success)
{
    Ref<Pl::ResumeFromPlovan> action = MakeRef<Pl::ResumeFromPlovan>();
    action->RestoreDefaults();
    action->success->WriteValue(success);
    return action;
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
        MarkFinished();
    }

private:
    int* m_Counter;
};
} // namespace

class PlovanTaskTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    }
    void TearDown() override
    {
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
        if (!component)
            return nullptr;
        component->SetMachine(machine);
        machine->Init(component.Get());
        machine->OnEnable();
        machine->Start();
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
        tree->SetStartOnEnable(false);
        tree->GetSource()->SetTasks(nullptr, root, nullptr);
        tree->GetSource()->SetHasLoaded(true);
        tree->StartTree();
        return tree;
    }

    // Steps frames until the tree ends, a few at most; its final status.
    TaskStatus RunToEnd(const Ref<Tasks::BehaviorTree>& tree)
    {
        for (int frame = 0; frame < 5 && BehaviorManager::Instance() != nullptr && BehaviorManager::Instance()->IsTreeRunning(tree.Get());
             ++frame)
            harness.StepFrame();
        return tree->GetExecutionStatus();
    }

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
    std::vector<Ref<PlovanFSM>> m_Machines;
};

TEST_F(PlovanTaskTest, RunFsmReturnsWhatTheMachineReportsWhileHandlingTheStartEvent)
{
    struct Case
    {
        const char* name;
        std::vector<Ref<FsmAction>> workActions;
        TaskStatus expected;
    };
    const std::vector<Case> cases = {
        {"reports success", {Resume(true)}, TaskStatus::Success},
        {"reports failure", {Resume(false)}, TaskStatus::Failure},
        {"never reports", {}, TaskStatus::Failure},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New(std::string("Runner ") + c.name);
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
    for (bool reset : {false, true})
    {
        for (bool success : {true, false})
        {
            SCOPED_TRACE(std::string(reset ? "reset" : "no reset") + (success ? ", success" : ", failure"));
            Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Starter");
            Ref<FsmInstance> machine = fsmtest::MakeMachine("Worker", {StateSpec{"Idle", {}, {{"Go", "Busy"}}},
                                                                       StateSpec{"Busy", {}, {{"Done", "Report"}}},
                                                                       StateSpec{"Report", {Resume(success)}, {{"End", "Ended"}}},
                                                                       StateSpec{"Ended", {}, {}}});
            AddMachine(object, machine);
            Ref<Pl::StartFSM> task = TaskOn<Pl::StartFSM>(object, "Worker");
            task->startEventName = SharedString::FromString("Go");
            task->endEventName = SharedString::FromString("End");
            task->resetOnComplete = SharedBool::FromBool(reset);
            Ref<Tasks::BehaviorTree> tree = StartTree(QuarnEngine::GameObject::New("Tree"), task);
            harness.StepFrames(3);
            EXPECT_EQ(machine->GetCurrentStateName(), "Busy");
            EXPECT_TRUE(BehaviorManager::Instance()->IsTreeRunning(tree.Get()));
            EXPECT_EQ(BehaviorManager::Instance()->IntegrationTaskOf(machine.Get()).Get(), task.Get());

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
    task->waitUntilComplete = SharedBool::FromBool(false);
    task->resetOnComplete = SharedBool::FromBool(true);
    EXPECT_EQ(RunToEnd(StartTree(QuarnEngine::GameObject::New("Tree"), task)), TaskStatus::Success);
    // Never registered, so neither the end event nor the restart happened.
    EXPECT_EQ(machine->GetCurrentStateName(), "Busy");
}

TEST_F(PlovanTaskTest, StartFsmPauseAndResumeRaiseTheirEvents)
{
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Starter");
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
    tree->StopTree(true);
    EXPECT_EQ(machine->GetCurrentStateName(), "Held");
    tree->StartTree();
    EXPECT_EQ(machine->GetCurrentStateName(), "Busy");
    harness.StepFrame();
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
    Ref<Tasks::BehaviorTree> first = StartTree(QuarnEngine::GameObject::New("First"), waiting);
    harness.StepFrame();

    harness.Log().ExpectError("another task already runs it");
    Ref<Pl::RunFSM> second = TaskOn<Pl::RunFSM>(object, "Worker");
    second->eventName = SharedString::FromString("Done");
    EXPECT_EQ(RunToEnd(StartTree(QuarnEngine::GameObject::New("Second"), second)), TaskStatus::Failure);
    // The refused task raised nothing and the registration still belongs to the waiting task.
    EXPECT_EQ(machine->GetCurrentStateName(), "Busy");
    EXPECT_EQ(BehaviorManager::Instance()->IntegrationTaskOf(machine.Get()).Get(), waiting.Get());
    machine->RaiseEventByName("Done");
    EXPECT_EQ(RunToEnd(first), TaskStatus::Success);
}

TEST_F(PlovanTaskTest, TheMachineIsChosenByNameOnlyAmongSeveral)
{
    struct Case
    {
        std::vector<const char*> machines;
        const char* fsmName;
        int expectedIndex;
    };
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
            machines.push_back(fsmtest::MakeMachine(name, {StateSpec{"Idle", {}, {{"Poke", "Poked"}}}, StateSpec{"Poked", {}, {}}}));
            AddMachine(object, machines.back());
        }
        Ref<Pl::SendFSMEvent> task = TaskOn<Pl::SendFSMEvent>(object, c.fsmName);
        task->eventName = SharedString::FromString("Poke");
        EXPECT_EQ(RunToEnd(StartTree(QuarnEngine::GameObject::New("Tree"), task)), TaskStatus::Success);
        for (size_t i = 0; i < machines.size(); ++i)
            EXPECT_EQ(machines[i]->GetCurrentStateName(), static_cast<int>(i) == c.expectedIndex ? "Poked" : "Idle") << c.machines[i];
    }
}

TEST_F(PlovanTaskTest, StopFsmRaisesItsEndEventAndRestartsTheMachine)
{
    int endings = 0;
    int starts = 0;
    Ref<QuarnEngine::GameObject> object = QuarnEngine::GameObject::New("Stopped");
    Ref<FsmInstance> machine = fsmtest::MakeMachine(
        "Worker", {StateSpec{"Idle", {MakeRef<EntryCounter>(&starts)}, {{"Go", "Busy"}}}, StateSpec{"Busy", {}, {{"Quit", "Quitting"}}},
                   StateSpec{"Quitting", {MakeRef<EntryCounter>(&endings)}, {}}});
    AddMachine(object, machine);
    machine->SetRestartOnEnable(false);
    machine->RaiseEventByName("Go");
    const int startsBefore = starts;
    Ref<Pl::StopFSM> task = TaskOn<Pl::StopFSM>(object, "Worker");
    task->endEventName = SharedString::FromString("Quit");
    EXPECT_EQ(RunToEnd(StartTree(QuarnEngine::GameObject::New("Tree"), task)), TaskStatus::Success);
    EXPECT_EQ(endings, 1);
    EXPECT_EQ(starts, startsBefore + 1);
    EXPECT_EQ(machine->GetCurrentStateName(), "Idle");
    // The machine's own restart flag is put back.
    EXPECT_FALSE(machine->GetRestartOnEnable());
}

TEST_F(PlovanTaskTest, NoMachineOnTheTargetLogsTheSearchErrorAndOnlyRunFsmFails)
{
    Ref<QuarnEngine::GameObject> empty = QuarnEngine::GameObject::New("Empty");
    const std::string expected = std::string(Pl::kMachineNotFoundText) + "Worker" + Pl::kMachineNotFoundOnText + "Empty";
    struct Case
    {
        const char* name;
        Ref<TreeTask> task;
        TaskStatus expected;
    };
    const std::vector<Case> cases = {
        {"RunFSM", TaskOn<Pl::RunFSM>(empty, "Worker"), TaskStatus::Failure},
        {"StartFSM", TaskOn<Pl::StartFSM>(empty, "Worker"), TaskStatus::Failure},
        {"SendFSMEvent", TaskOn<Pl::SendFSMEvent>(empty, "Worker"), TaskStatus::Success},
        {"StopFSM", TaskOn<Pl::StopFSM>(empty, "Worker"), TaskStatus::Success},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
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
    machine->RaiseEventByName("Go");
    harness.StepFrame();
    EXPECT_EQ(machine->GetCurrentStateName(), "After");
    // With no manager at all the report is dropped as well.
    Pl::PlovanBridge::ReportFsmResult(nullptr, machine.Get(), 2);
}

TEST_F(PlovanTaskTest, TheMachineStopOperationIsInstalledWithTheLibrary)
{
    EXPECT_NE(BehaviorManager::GetIntegrationStopOperation(Pl::kMachineObjectKind), nullptr);
}
