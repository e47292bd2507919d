/*
 * Tests actions that act on machines themselves: sending events with data, reading how a state was
 * reached, going back, switching machines on and off, running a sub-machine and watching another
 * machine's state. Each test builds its machines with MakeMachine, starts them and then raises
 * events or steps frames. A lot already happens inside StartMachine and RaiseEvent, because
 * actions run as soon as their state is entered; a frame is stepped only where a result is due at
 * a later tick. Where a setup call must come before the start, it is because the action under test
 * does its work on entry.
 */
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "ActionTestSupport.h"
#include "Scripts/Engine/ScriptableObject.h"
#include "Scripts/StateMachine/Actions/Logic/FsmStateSwitch.h"
#include "Scripts/StateMachine/Actions/Logic/FsmStateTest.h"
#include "Scripts/StateMachine/Actions/StateMachine/EnableFsm.h"
#include "Scripts/StateMachine/Actions/StateMachine/FinishFsm.h"
#include "Scripts/StateMachine/Actions/StateMachine/GetEventInfo.h"
#include "Scripts/StateMachine/Actions/StateMachine/GetFsmState.h"
#include "Scripts/StateMachine/Actions/StateMachine/GetLastEvent.h"
#include "Scripts/StateMachine/Actions/StateMachine/GetPreviousStateName.h"
#include "Scripts/StateMachine/Actions/StateMachine/ReturnToPreviousState.h"
#include "Scripts/StateMachine/Actions/StateMachine/RunFsm.h"
#include "Scripts/StateMachine/Actions/StateMachine/SendEvent.h"
#include "Scripts/StateMachine/Actions/StateMachine/SetEventData.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmTemplate.h"

namespace actiontest
{
using namespace Quarn::StateMachine::Actions;

namespace
{
using MachineControlActions = ActionSceneTest;

// Gives an action with its defaults restored before the test touches it, so that fields the test
// does not mention have the values the action defines for itself.
template<class A>
Ref<A> Made()
{
    Ref<A> action = scripting::MakeRef<A>();
    action->RestoreDefaults();
    return action;
}
} // namespace

// The whole exchange happens while the sender starts: SetEventData fills the current event data,
// SendEvent raises GO on the receiver, and the receiver enters "Got", where GetEventInfo reads the
// data. No frame is stepped.
TEST_F(MachineControlActions, EventDataTravelsWithTheEventAndNamesItsSender)
{
    Ref<GetEventInfo> info = Made<GetEventInfo>();
    info->sentByGameObject = scripting::MakeRef<FsmGameObject>();
    info->fsmName = scripting::MakeRef<FsmString>();
    info->getIntData = scripting::MakeRef<FsmInteger>();
    info->getStringData = scripting::MakeRef<FsmString>();
    info->getFloatData = scripting::MakeRef<FsmFloat>();
    // A value that neither the sender nor the leftover below supplies, so the 0 expected at the
    // end must have been written by GetEventInfo.
    info->getFloatData->WriteValue(9.0f);
    // Must be running before the sender starts, as GO is sent during that start and has to find
    // the machine waiting in "Wait".
    Ref<PlovanFSM> receiver = StartMachine("Receiver", MakeMachine("Receiver", {{"Wait", {}, {{"GO", "Got"}}}, {"Got", {info}, {}}}));

    Ref<SetEventData> data = Made<SetEventData>();
    data->setIntData = FsmInteger::FromInt(7);
    data->setStringData = FsmString::FromString("payload");
    Ref<SendEvent> send = Made<SendEvent>();
    send->sendEvent = EventRef("GO");
    send->eventTarget = scripting::MakeRef<FsmSendTarget>();
    send->eventTarget->kind = FsmSendTargetKind::FsmComponent;
    send->eventTarget->machineComponent = receiver;
    // The current event data is reached through the class and not through a machine, so a value
    // can be left over in it. This 5 stands for such a leftover; SetEventData, whose float field
    // is not set, has to replace it with zero instead of letting it travel.
    FsmInstance::GetCurrentEventData()->floatValue = 5.0f;
    // The data action must stand before the send action. In the other order GO would leave with
    // the old data, because the receiver reacts within the send.
    Ref<PlovanFSM> sender = StartMachine("Sender", MakeMachine("Brain", {{"Send", {data, send}, {}}}));

    EXPECT_EQ(receiver->GetActiveStateName(), "Got");
    EXPECT_EQ(info->sentByGameObject->ReadValue().Get(), sender->get_gameObject().Get());
    // This is the name of the sending machine, "Brain", and not of the object "Sender" that
    // carries it.
    EXPECT_EQ(info->fsmName->ReadValue(), "Brain");
    EXPECT_EQ(info->getIntData->ReadValue(), 7);
    EXPECT_EQ(info->getStringData->ReadValue(), "payload");
    EXPECT_EQ(info->getFloatData->ReadValue(), 0.0f) << "a value set to none travels as zero";
}

// Each state gets its own pair of actions, all read after GO. The values of "A" date from when the
// machine started there and those of "B" from the transition, so the four stores show both cases
// side by side.
TEST_F(MachineControlActions, LastEventAndPreviousStateDescribeHowTheStateWasReached)
{
    auto lastEvent = [] {
        Ref<GetLastEvent> action = Made<GetLastEvent>();
        action->storeEvent = scripting::MakeRef<FsmString>();
        return action;
    };
    auto previous = [] {
        Ref<GetPreviousStateName> action = Made<GetPreviousStateName>();
        // Starts with a text of its own, so that the action must overwrite it even in the first
        // state, where there is no previous one.
        action->storeName = FsmString::FromString("stale");
        return action;
    };
    Ref<GetLastEvent> atStart = lastEvent();
    Ref<GetPreviousStateName> noPrevious = previous();
    Ref<GetLastEvent> afterGo = lastEvent();
    Ref<GetPreviousStateName> cameFrom = previous();
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {atStart, noPrevious}, {{"GO", "B"}}}, {"B", {afterGo, cameFrom}, {}}});
    StartMachine("Host", machine);
    machine->RaiseEvent(Event("GO"));
    EXPECT_EQ(atStart->storeEvent->ReadValue(), GetLastEvent::kNoTransitionText);
    EXPECT_EQ(noPrevious->storeName->ReadValue(), "");
    EXPECT_EQ(afterGo->storeEvent->ReadValue(), "GO");
    EXPECT_EQ(cameFrom->storeName->ReadValue(), "A");
}

// GO enters "B", whose first action leads straight back to "A", all inside the one RaiseEvent
// call. The recorder behind it shows that entering the state's remaining actions stops once the
// state has been left.
TEST_F(MachineControlActions, ReturnToPreviousStateGoesBackAndSaysWhere)
{
    std::vector<std::string> journal;
    Ref<FsmAction> after = scripting::MakeRef<RecorderAction>("after", &journal);
    Ref<FsmInstance> machine =
        MakeMachine("M", {{"A", {}, {{"GO", "B"}}}, {"B", {Made<ReturnToPreviousState>(), after}, {}}});
    StartMachine("Host", machine);
    machine->RaiseEvent(Event("GO"));
    EXPECT_EQ(StateOf(machine.Get()), "A");
    EXPECT_TRUE(journal.empty()) << "the state was left: the actions after the return are not entered";
    // The state name is appended to the fixed text, so the entry for this run ends in "A", and
    // there is exactly one such entry.
    EXPECT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Info),
              (std::vector<std::string>{std::string("ReturnToPreviousState: ") + ReturnToPreviousState::kReturnText + "A"}));

    // With no previous state it only finishes.
    Ref<FsmInstance> fresh = MakeMachine("M", {{"B", {Made<ReturnToPreviousState>()}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
    StartMachine("Fresh", fresh);
    EXPECT_EQ(StateOf(fresh.Get()), "Done");
}

TEST_F(MachineControlActions, EnableFsmSwitchesTheMachineAndUndoesItOnLeaving)
{
    Ref<QuarnEngine::GameObject> target = QuarnEngine::GameObject::New("Target");
    // Two machines sit on one object, so that the name has something to decide. "Brain" is added
    // first and must stay enabled throughout, which would fail if the action just took the
    // object's first machine.
    Ref<PlovanFSM> brain = AddMachineTo(target, MakeMachine("Brain", {{"Idle", {}, {}}}));
    Ref<PlovanFSM> legs = AddMachineTo(target, MakeMachine("Legs", {{"Idle", {}, {}}}));
    Ref<EnableFsm> disable = Made<EnableFsm>();
    disable->gameObject = ObjectSelector(target);
    disable->fsmName = FsmString::FromString("Legs");
    disable->enable = FsmBool::FromBool(false);
    // GO leads from each state to the other, so the same action instance is entered, left and
    // entered again. The second entry is what shows that it remembers the machine it found.
    Ref<FsmInstance> machine = MakeMachine("M", {{"Off", {disable}, {{"GO", "Back"}}}, {"Back", {}, {{"GO", "Off"}}}});
    StartMachine("Host", machine);
    EXPECT_TRUE(brain->get_enabled());
    EXPECT_FALSE(legs->get_enabled());
    machine->RaiseEvent(Event("GO"));
    EXPECT_TRUE(legs->get_enabled()) << "reset when the state is left, though the action finished in Enter";

    // A name that no longer matches keeps the machine found before.
    legs->GetMachine()->SetName("Renamed");
    machine->RaiseEvent(Event("GO"));
    EXPECT_FALSE(legs->get_enabled());
    EXPECT_TRUE(brain->get_enabled());
}

// A missing machine must not block the state: the action reports the error and still finishes, so
// FINISHED leads to "Done".
TEST_F(MachineControlActions, EnableFsmWithoutAMachineWritesAnErrorAndFinishes)
{
    Ref<EnableFsm> enable = Made<EnableFsm>();
    enable->gameObject = ObjectSelector(QuarnEngine::GameObject::New("Empty"));
    Ref<FsmInstance> machine = MakeMachine("M", {{"On", {enable}, {{"FINISHED", "Done"}}}, {"Done", {}, {}}});
    // Announced before the start, because the error is written while the state is entered. It
    // shows up in two places, the harness log here and the machine's own log checked below.
    harness.Log().ExpectError(EnableFsm::kNoMachineText);
    StartMachine("Host", machine);
    EXPECT_EQ(StateOf(machine.Get()), "Done");
    EXPECT_EQ(ActionLines(machine.Get(), FsmLogEntryKind::Error).size(), 1u);
}

// Follows a sub-machine from template to finish. The host runs a copy built from the template, the
// copy stops when it reaches FinishFsm, and RunFsm then raises SUB DONE in the host.
TEST_F(MachineControlActions, RunFsmRaisesItsFinishEventWhenTheSubMachineFinishes)
{
    Ref<FsmTemplate> made = QuarnEngine::ScriptableObject::CreateInstance<FsmTemplate>();
    Ref<FsmInstance> sub = MakeMachine("Sub", {{"Work", {}, {{"GO", "End"}}}, {"End", {Made<FinishFsm>()}, {}}});
    // Machines made from a template build their actions from the stored form.
    for (const Ref<FsmStateNode>& state : *sub->GetStates())
        state->SaveActions();
    made->SetMachine(sub);
    Ref<RunFsm> run = Made<RunFsm>();
    run->fsmTemplateControl->SetTemplate(made);
    // Starts at -1, so the 0 read after the start was stored by the action.
    run->storeID = FsmInteger::FromInt(-1);
    run->finishEvent = EventRef("SUB DONE");
    Ref<FsmInstance> host = MakeMachine("Host", {{"Run", {run}, {{"SUB DONE", "Finished"}}}, {"Finished", {}, {}}});
    // Adds the machine without starting it, which leaves room for the two setup calls below.
    AddMachine("Host", host);
    run->AttachToState(host->FindState("Run"));
    // Builds the sub-machine from the template. It needs the state the action belongs to, so the
    // attaching comes first, and both must be done before Start, which sets the sub-machine
    // running in "Work".
    run->AfterLoad();
    ASSERT_NE(run->GetSubMachine(), nullptr);
    host->Start();
    EXPECT_EQ(run->storeID->ReadValue(), 0);
    EXPECT_EQ(run->GetSubMachine()->GetCurrentStateName(), "Work");

    // A global event reaches the sub-machine, which runs FinishFsm; the host notices at its next tick.
    FsmNamedEvent* go = Event("GO");
    go->SetGlobal(true);
    host->RaiseEvent(go);
    // The global flag belongs to the event object and not to this one raise, so it is put back
    // once the event has been delivered.
    go->SetGlobal(false);
    // The sub-machine has already stopped inside RaiseEvent, yet the host is still in "Run": the
    // action looks for the end in its tick, one frame later.
    EXPECT_TRUE(run->GetSubMachine()->GetStopped());
    EXPECT_EQ(StateOf(host.Get()), "Run");
    harness.StepFrame();
    EXPECT_EQ(StateOf(host.Get()), "Finished");
}

// The machine is looked up once and then kept. Changing the object variable afterwards does not
// start a new search, even though the action runs every frame, so "Alpha" stays and "Beta" never
// appears.
TEST_F(MachineControlActions, GetFsmStateKeepsReportingTheFirstMachineItFound)
{
    Ref<PlovanFSM> first = StartMachine("First", MakeMachine("One", {{"Alpha", {}, {}}}));
    Ref<PlovanFSM> second = StartMachine("Second", MakeMachine("Two", {{"Beta", {}, {}}}));
    Ref<GetFsmState> get = Made<GetFsmState>();
    get->gameObject = ObjectSelector(first->get_gameObject());
    get->storeResult = scripting::MakeRef<FsmString>();
    get->everyFrame = true;
    StartMachine("Host", MakeMachine("M", {{"Watch", {get}, {}}}));
    EXPECT_EQ(get->storeResult->ReadValue(), "Alpha");
    // Changes the value inside the selector the action already holds, rather than giving the
    // action a new selector.
    get->gameObject->GetObjectVariable()->WriteValue(second->get_gameObject());
    harness.StepFrame();
    EXPECT_EQ(get->storeResult->ReadValue(), "Alpha");

    Ref<GetFsmState> missing = Made<GetFsmState>();
    missing->gameObject = ObjectSelector(QuarnEngine::GameObject::New("Empty"));
    // Preset so that the check below shows the store being overwritten when no machine is found,
    // instead of keeping an old state name.
    missing->storeResult = FsmString::FromString("stale");
    StartMachine("Other", MakeMachine("M", {{"Watch", {missing}, {}}}));
    EXPECT_EQ(missing->storeResult->ReadValue(), "");
}

// The two actions stand in one state and are checked in list order, so each frame's events come in
// the order switch, then test.
TEST_F(MachineControlActions, StateSwitchAndStateTestCompareAnotherMachinesState)
{
    Ref<PlovanFSM> watched = StartMachine("Watched", MakeMachine("W", {{"Idle", {}, {{"RUN", "Running"}}}, {"Running", {}, {}}}));
    Ref<FsmStateSwitch> switcher = Made<FsmStateSwitch>();
    switcher->gameObject = FsmGameObject::FromGameObject(watched->get_gameObject());
    switcher->compareTo = scripting::Array<Ref<FsmString>>::New(2);
    (*switcher->compareTo)[0] = FsmString::FromString("Idle");
    (*switcher->compareTo)[1] = FsmString::FromString("Running");
    switcher->sendEvent = scripting::Array<Ref<FsmNamedEvent>>::New(2);
    (*switcher->sendEvent)[0] = EventRef("WAS IDLE");
    (*switcher->sendEvent)[1] = EventRef("WAS RUNNING");
    switcher->everyFrame = true;
    Ref<FsmStateTest> test = Made<FsmStateTest>();
    test->gameObject = FsmGameObject::FromGameObject(watched->get_gameObject());
    test->stateName = FsmString::FromString("Running");
    test->trueEvent = EventRef("YES");
    test->falseEvent = EventRef("NO");
    test->storeResult = scripting::MakeRef<FsmBool>();
    test->everyFrame = true;
    Ref<RecorderAction> recorder = scripting::MakeRef<RecorderAction>("rec", &journal);
    // On entry the switch raises WAS IDLE and the test raises NO, but the recorder is third in the
    // list and not yet entered, so neither event is in the journal. The state has no transitions,
    // so it also stays active.
    StartMachine("Host", MakeMachine("M", {{"Watch", {switcher, test, recorder}, {}}}));
    EXPECT_FALSE(test->storeResult->ReadValue());
    // Moves the watched machine to "Running" at once; the watchers notice it at the next frame,
    // raising WAS RUNNING and YES before the recorder's own tick.
    watched->GetInstance()->RaiseEvent(Event("RUN"));
    harness.StepFrame();
    EXPECT_TRUE(test->storeResult->ReadValue());
    EXPECT_EQ(journal, (std::vector<std::string>{"rec.Enter", "rec:WAS RUNNING", "rec:YES", "rec.Tick"}))
        << "the recorder is entered after the first checks";

    // An object without a machine: nothing raised, nothing stored.
    Ref<FsmStateTest> lost = Made<FsmStateTest>();
    lost->gameObject = FsmGameObject::FromGameObject(QuarnEngine::GameObject::New("Empty"));
    lost->stateName = FsmString::FromString("Idle");
    lost->falseEvent = EventRef("NO");
    lost->storeResult = FsmBool::FromBool(true);
    // Both NO and FINISHED have a transition, so the state reached tells a finished action from
    // one that judged a missing machine as "not in that state".
    Ref<FsmInstance> machine = MakeMachine("M", {{"Test", {lost}, {{"NO", "No"}, {"FINISHED", "Done"}}}, {"No", {}, {}}, {"Done", {}, {}}});
    StartMachine("Other", machine);
    EXPECT_EQ(StateOf(machine.Get()), "Done");
    EXPECT_TRUE(lost->storeResult->ReadValue());
}
} // namespace actiontest
