// Events: the registry and its built-in events, how a machine handles one, and where raising one
// towards a send target takes it.
#include "FsmMachineTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmCallStack.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmSendTarget.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace fsmtest
{
namespace
{
// A machine in state "Wait" whose one action notes every event it sees as "<label>.Event <name>".
Ref<FsmInstance> EventTestListener(const std::string& label, std::vector<std::string>& journal)
{
    // The action is given the journal's address and not a copy, so the journal has to outlive the
    // machine made here.
    return MakeMachine(label, {{"Wait", {scripting::MakeRef<ScriptedAction>(label, &journal)}}});
}

// Entries are matched by their ending, and labels come back in the order the machines noted the
// event. For "HELLO" the suffix is ".Event HELLO", so "child1.Event HELLO" gives "child1". The
// size test drops an entry with no label before the suffix, and also keeps the subtraction in the
// comparison from wrapping below zero for short entries.
std::vector<std::string> EventTestReceivers(const std::vector<std::string>& journal, const std::string& eventName)
{
    std::vector<std::string> receivers;
    const std::string suffix = ".Event " + eventName;
    for (const std::string& entry : journal)
        if (entry.size() > suffix.size() && entry.compare(entry.size() - suffix.size(), suffix.size(), suffix) == 0)
            receivers.push_back(entry.substr(0, entry.size() - suffix.size()));
    return receivers;
}
} // namespace

// The helpers are used in sequence: make a target of some kind, aim it, hand it to a raiser, start
// the listeners and the raiser, then step one frame so that the raiser's action ticks. The raiser
// notes events in the same journal as the listeners, so it would show up among the receivers if an
// event came back to it.
class FsmEventTest : public FsmSceneTest
{
protected:
    // A machine whose action raises the event towards the target when the test calls Fire.
    Ref<FsmInstance> Raiser(const std::string& label, const Ref<FsmSendTarget>& target, const std::string& eventName)
    {
        Ref<ScriptedAction> action = scripting::MakeRef<ScriptedAction>(label, &journal);
        // The lambda captures a counted reference to the target and a copy of the name, so the
        // action can run after the caller's locals are gone. The raise is made in the tick, so
        // building a raiser sends nothing by itself.
        action->onTick = [target, eventName](ScriptedAction& self) {
            // A stopped machine raises nothing, yet its action is still marked finished below.
            if (!self.GetInstance()->GetStopped())
                self.GetInstance()->RaiseEventByNameTo(target.Get(), eventName);
            self.MarkFinished();
        };
        return MakeMachine(label, {{"Wait", {action}}});
    }
    // Just the kind is set. The selector of a new target stays null, which
    // AnObjectTargetWithoutASelectorReachesNoMachine depends on; a test that aims at an object has
    // to fill it in.
    static Ref<FsmSendTarget> Target(FsmSendTargetKind kind)
    {
        Ref<FsmSendTarget> target = scripting::MakeRef<FsmSendTarget>();
        target->kind = kind;
        return target;
    }
    static void SelectObject(FsmSendTarget& target, const Ref<QuarnEngine::GameObject>& gameObject)
    {
        Ref<FsmGameObject> variable = scripting::MakeRef<FsmGameObject>();
        variable->WriteValue(gameObject);
        target.targetObject = scripting::MakeRef<FsmOwnerOrObject>();
        // A newly made selector stands for the owner, so without this mode the target would mean
        // the raiser's own object and not the one given here.
        target.targetObject->SetMode(FsmOwnerOrObjectMode::SpecifyGameObject);
        target.targetObject->SetObjectVariable(variable);
    }
};

TEST_F(FsmEventTest, TheRegistryBeginsWithTheBuiltInEventsInTheirOrder)
{
    const FsmNamedEventList& registry = *FsmNamedEvent::AllEvents();
    // Registry order is not number order: 1 to 17 come first, then 21 to 29, then 18 to 20. Index
    // 17 therefore holds event 21, and index 26 holds event 18.
    const int order[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 21, 22, 23, 24, 25, 26, 27, 28, 29, 18, 19, 20};
    // The count may be above 29, because GetOrCreate adds further events to this same registry. It
    // must not be below, since the loop reads up to index 28, so a shortfall ends the test here.
    ASSERT_GE(registry.Count(), 29);
    for (int i = 0; i < 29; ++i)
    {
        const int n = order[i];
        SCOPED_TRACE(n);
        EXPECT_EQ(registry[i].Get(), FsmNamedEvent::BuiltIn(n));
        // The stored names follow the numbers, not the registry: event 21 sits at registry index
        // 17 but takes its name from entry 20.
        EXPECT_EQ(registry[i]->GetName(), FsmStoredNames::kBuiltInEventNames[n - 1]);
        EXPECT_TRUE(registry[i]->GetIsSystem());
        // Events 21 to 29 belong to the network category and the rest to the system one. A path is
        // the category followed by a slash, without the event's name.
        EXPECT_EQ(registry[i]->GetPath(), std::string(n >= 21 ? FsmNamedEvent::kNetworkCategory : FsmNamedEvent::kSystemCategory) + "/");
    }
    EXPECT_EQ(FsmNamedEvent::BuiltIn(FsmNamedEvent::kFinished)->GetName(), "FINISHED");
    EXPECT_TRUE(FsmNamedEvent::IsMouseEvent(FsmNamedEvent::BuiltIn(9)));
    EXPECT_FALSE(FsmNamedEvent::IsMouseEvent(FsmNamedEvent::BuiltIn(15)));
    EXPECT_TRUE(FsmNamedEvent::IsObjectEvent(FsmNamedEvent::BuiltIn(19)));
}

TEST_F(FsmEventTest, GetOrCreateSharesTheRegisteredEventOnlyWhilePlaying)
{
    // The starting count is taken first because the registry already holds other events. "SHARED"
    // must not be among them, or the count would not grow by one.
    const int32_t before = FsmNamedEvent::AllEvents()->Count();
    Ref<FsmNamedEvent> made = FsmNamedEvent::GetOrCreate("SHARED");
    EXPECT_EQ(FsmNamedEvent::GetOrCreate("SHARED").Get(), made.Get());
    EXPECT_EQ(FsmNamedEvent::AllEvents()->Count(), before + 1) << "asking twice registers once";

    harness.SetIsPlaying(false);
    // Outside play the same call hands back a separate event, even for a built-in name. It carries
    // the name and the system mark but is not added to the registry, so the count below is still
    // one above the start.
    Ref<FsmNamedEvent> copy = FsmNamedEvent::GetOrCreate("FINISHED");
    harness.SetIsPlaying(true);
    EXPECT_NE(copy.Get(), FsmNamedEvent::BuiltIn(FsmNamedEvent::kFinished));
    EXPECT_EQ(copy->GetName(), "FINISHED");
    EXPECT_TRUE(copy->GetIsSystem());
    EXPECT_EQ(FsmNamedEvent::AllEvents()->Count(), before + 1);
}

TEST_F(FsmEventTest, SystemEventsSortFirst)
{
    // Comparing a copy of the built-in event shows that the order comes from the event's own data
    // and not from which object is registered. By name alone AARDVARK would come first; the system
    // mark is weighed before the names.
    Ref<FsmNamedEvent> system = scripting::MakeRef<FsmNamedEvent>(FsmNamedEvent::BuiltIn(FsmNamedEvent::kTriggerStay));
    Ref<FsmNamedEvent> plain = FsmNamedEvent::GetOrCreate("AARDVARK");
    EXPECT_EQ(system->CompareTo(plain.Get()), -1) << "TRIGGER STAY sorts before AARDVARK";
    EXPECT_EQ(plain->CompareTo(system.Get()), 1);
    // Between two plain events the names decide, and just the sign of the result is checked,
    // whereas a system event against a plain one gives exactly -1 or 1.
    EXPECT_LT(plain->CompareTo(FsmNamedEvent::GetOrCreate("ZEBRA").Get()), 0);
    // CompareTo accepts objects of other classes at compile time, so a wrong class shows up as a
    // failed cast at run time, and null as a different exception.
    Ref<FsmEventData> notAnEvent = scripting::MakeRef<FsmEventData>();
    EXPECT_THROW(plain->CompareTo(notAnEvent.Get()), System::InvalidCastException);
    EXPECT_THROW(plain->CompareTo(nullptr), System::NullReferenceException);
}

TEST_F(FsmEventTest, AnUnknownSystemEventIsRegisteredAfterAnError)
{
    // The stray is a copy of a registered event. Removing the registered one next frees the name,
    // which leaves a system event the registry does not know.
    Ref<FsmNamedEvent> stray = scripting::MakeRef<FsmNamedEvent>(FsmNamedEvent::GetOrCreate("STRAY SYSTEM").Get());
    FsmNamedEvent::RemoveEvent(FsmNamedEvent::FindEvent("STRAY SYSTEM"));
    EXPECT_FALSE(FsmNamedEvent::EventExists("STRAY SYSTEM"));
    stray->SetIsSystem(true);
    // The expectation is set before Register is called, so that the logged error is awaited when
    // it comes. The error does not stop the registration: the very object passed in is returned
    // and can be found by name afterwards.
    harness.Log().ExpectError("STRAY SYSTEM");
    EXPECT_EQ(FsmNamedEvent::Register(stray).Get(), stray.Get());
    EXPECT_EQ(FsmNamedEvent::FindEvent("STRAY SYSTEM").Get(), stray.Get());
    EXPECT_TRUE(harness.Log().CheckErrors());
}

// A built-in event another replaces while a machine handles it stays alive for the rest of the
// handling (the machine holds no count of its own on one), and for good.
TEST_F(FsmEventTest, ABuiltInEventReplacedWhileItIsHandledOutlivesTheHandling)
{
    // The table of built-in events is static and outlives this test, so the original is held here
    // and put back on the last line.
    const Ref<FsmNamedEvent> original = FsmNamedEvent::BuiltIn(FsmNamedEvent::kFinished);
    // Not registered (the name is), so that the table of built-in events is its only holder.
    FsmNamedEvent::SetBuiltIn(FsmNamedEvent::kFinished, scripting::MakeRef<FsmNamedEvent>("FINISHED"));
    // A raw pointer adds no count, so nothing in the test keeps this event alive once the table
    // lets go of it. The reads through it after the raise rely on the event outliving its
    // replacement.
    FsmNamedEvent* replaced = FsmNamedEvent::BuiltIn(FsmNamedEvent::kFinished);
    ASSERT_NE(replaced, original.Get());
    Ref<ScriptedAction> replacer = scripting::MakeRef<ScriptedAction>("1", &journal);
    // The first action swaps the table entry in the middle of the handling. The second action is
    // handed the replaced event afterwards, and its journal entry needs that event's name to be
    // still readable.
    replacer->onEvent = [](ScriptedAction&, FsmNamedEvent*) {
        FsmNamedEvent::SetBuiltIn(FsmNamedEvent::kFinished, scripting::MakeRef<FsmNamedEvent>("FINISHED"));
    };
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {replacer, scripting::MakeRef<ScriptedAction>("2", &journal)}}});
    StartMachine("Ship", machine);
    // Whatever starting the machine noted is dropped, so the comparison below sees the handling
    // alone.
    journal.clear();
    machine->RaiseEvent(replaced);
    EXPECT_EQ(journal, (std::vector<std::string>{"1.Event FINISHED", "2.Event FINISHED"}));
    EXPECT_EQ(replaced->GetName(), "FINISHED");
    EXPECT_NE(FsmNamedEvent::BuiltIn(FsmNamedEvent::kFinished), replaced);
    FsmNamedEvent::SetBuiltIn(FsmNamedEvent::kFinished, original);
}

// Global transitions come first; one whose target state is missing is passed over.
TEST_F(FsmEventTest, AGlobalTransitionBeatsTheStatesOwnUnlessItsTargetIsMissing)
{
    struct Case
    {
        const char* globalTarget;
        const char* expected;
    };
    // In both cases state A has its own transition from GO to S. With "G" the global transition is
    // taken and wins; with "Missing" no state has that name, so the search goes on to A's own
    // transition and ends in S.
    for (const Case& c : {Case{"G", "G"}, Case{"Missing", "S"}})
    {
        SCOPED_TRACE(c.globalTarget);
        Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}, {{"GO", "S"}}}, {"S", {}}, {"G", {}}}, {{"GO", c.globalTarget}});
        StartMachine("Ship", machine);
        machine->RaiseEventByName("GO");
        EXPECT_EQ(machine->GetCurrentStateName(), c.expected);
    }
}

TEST_F(FsmEventTest, AnActionThatSwitchesOnTheEventKeepsTheTransitionsFromBeingTried)
{
    Ref<ScriptedAction> action = scripting::MakeRef<ScriptedAction>("a", &journal);
    action->onEvent = [](ScriptedAction& self, FsmNamedEvent* event) {
        // The action is also told of JUMP while it is raising it. Without this test it would raise
        // JUMP again from inside its own handler, without end.
        if (event->GetName() == "GO")
            self.GetInstance()->RaiseEventByName("JUMP");
    };
    // GO would lead to B both by the global transition and by A's own. The machine ends in J
    // because the action sees GO first and has already switched by the time the transitions would
    // be tried.
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {action}, {{"GO", "B"}, {"JUMP", "J"}}}, {"B", {}}, {"J", {}}}, {{"GO", "B"}});
    StartMachine("Ship", machine);
    machine->RaiseEventByName("GO");
    EXPECT_EQ(machine->GetCurrentStateName(), "J");
}

// From outside any machine the switch happens before the raise returns, and nobody is the sender.
TEST_F(FsmEventTest, AnEventRaisedByAScriptSwitchesBeforeTheRaiseReturns)
{
    Ref<ScriptedAction> watcher = scripting::MakeRef<ScriptedAction>("a", &journal);
    // Starting from false means the check fails if the watcher is never told of the event, not
    // just if a sender is named.
    bool senderless = false;
    // The event data is static and describes the event being handled, so it is read inside the
    // handler.
    watcher->onEvent = [&senderless](ScriptedAction&, FsmNamedEvent*) {
        const FsmEventData& data = *FsmInstance::GetCurrentEventData();
        senderless = !data.senderMachine && !data.senderState && !data.senderAction;
    };
    Ref<FsmInstance> machine =
        MakeMachine("M", {{"A", {watcher}, {{"GO", "B"}}}, {"B", {scripting::MakeRef<ScriptedAction>("b", &journal)}}});
    StartMachine("Ship", machine);
    machine->RaiseEventByName("GO");
    EXPECT_EQ(machine->GetCurrentStateName(), "B");
    EXPECT_TRUE(senderless);
    // The machines entered during the raise have been left again, so no machine counts as running
    // once control is back in the script.
    EXPECT_EQ(FsmCallStack::Depth(), 0);
}

TEST_F(FsmEventTest, AnEventFromAnotherMachineSwitchesTheReceiverBeforeTheRaiseReturns)
{
    Ref<FsmInstance> receiver =
        MakeMachine("Receiver", {{"A", {}, {{"GO", "B"}}}, {"B", {scripting::MakeRef<ScriptedAction>("b", &journal)}}});
    Ref<PlovanFSM> receiverOwner = StartMachine("Boat", receiver);
    Ref<FsmSendTarget> target = Target(FsmSendTargetKind::FsmComponent);
    target->machineComponent = receiverOwner;
    std::string seenRightAfter;
    FsmInstance* sender = nullptr;
    Ref<ScriptedAction> action = scripting::MakeRef<ScriptedAction>("s", &journal);
    action->onTick = [&](ScriptedAction& self) {
        // The raise is made once: afterwards the noted state name is no longer empty, so later
        // ticks return here.
        if (self.GetInstance()->GetCurrentStateName() != "Wait" || !seenRightAfter.empty())
            return;
        self.GetInstance()->RaiseEventByNameTo(target.Get(), "GO");
        // The receiver's state is read in the same tick, straight after the call. Seeing B here
        // shows that the switch did not wait for the receiver's own update.
        seenRightAfter = receiver->GetCurrentStateName();
        // The event data still names the sending machine after the raise has returned.
        sender = FsmInstance::GetCurrentEventData()->senderMachine.Get();
    };
    Ref<FsmInstance> raiser = MakeMachine("Raiser", {{"Wait", {action}}});
    StartMachine("Ship", raiser);
    harness.StepFrame();
    EXPECT_EQ(seenRightAfter, "B");
    EXPECT_EQ(sender, raiser.Get());
}

// The object's machines first, then its children's, depth first in child order.
TEST_F(FsmEventTest, RaisingToAnObjectWithChildrenReachesTheObjectThenEachChildInOrder)
{
    Ref<PlovanFSM> parent = StartMachine("Parent", EventTestListener("parent", journal));
    StartMachine("Child1", EventTestListener("child1", journal), parent->get_gameObject());
    StartMachine("Child2", EventTestListener("child2", journal), parent->get_gameObject());
    // This listener is not under Parent, so it would appear among the receivers if the event left
    // that object's tree.
    StartMachine("Elsewhere", EventTestListener("elsewhere", journal));
    Ref<FsmSendTarget> target = Target(FsmSendTargetKind::GameObject);
    SelectObject(*target, parent->get_gameObject());
    target->includeChildren->WriteValue(true);
    StartMachine("Raiser", Raiser("raiser", target, "HELLO"));
    harness.StepFrame();
    EXPECT_EQ(EventTestReceivers(journal, "HELLO"), (std::vector<std::string>{"parent", "child1", "child2"}));
}

TEST_F(FsmEventTest, RaisingToItsOwnObjectWithExcludeSelfSkipsTheRaiser)
{
    Ref<FsmSendTarget> target = Target(FsmSendTargetKind::GameObject);
    target->targetObject = scripting::MakeRef<FsmOwnerOrObject>(); // the owner
    target->excludeSelf->WriteValue(true);
    Ref<FsmInstance> raiser = Raiser("raiser", target, "HELLO");
    Ref<PlovanFSM> owner = StartMachine("Ship", raiser);
    Ref<PlovanFSM> neighbour = owner->get_gameObject()->AddComponent<PlovanFSM>();
    Ref<FsmInstance> other = EventTestListener("other", journal);
    // A second machine on the same object is wired by hand: it is given to its component, then
    // initialised with that component as owner, then enabled and started. It has to be running
    // before the frame in which the raiser ticks.
    neighbour->SetMachine(other);
    other->Init(neighbour.Get());
    other->OnEnable();
    other->Start();
    harness.StepFrame();
    EXPECT_EQ(EventTestReceivers(journal, "HELLO"), std::vector<std::string>{"other"});
}

// A new send target has no selector: aimed at an object's machines, it names no object and reaches
// none, the raiser's own included.
TEST_F(FsmEventTest, AnObjectTargetWithoutASelectorReachesNoMachine)
{
    for (const FsmSendTargetKind kind : {FsmSendTargetKind::GameObject, FsmSendTargetKind::GameObjectFsm})
    {
        journal.clear();
        Ref<FsmSendTarget> target = Target(kind);
        // A null selector is not the same as a newly made one. The newly made one stands for the
        // owner, as the previous test uses it; the null one names no object.
        ASSERT_EQ(target->targetObject, nullptr);
        Ref<FsmInstance> raiser = Raiser("raiser", target, "HELLO");
        Ref<PlovanFSM> owner = StartMachine("Ship", raiser);
        Ref<FsmInstance> other = EventTestListener("other", journal);
        Ref<PlovanFSM> neighbour = owner->get_gameObject()->AddComponent<PlovanFSM>();
        neighbour->SetMachine(other);
        other->Init(neighbour.Get());
        other->OnEnable();
        other->Start();
        harness.StepFrame();
        EXPECT_TRUE(EventTestReceivers(journal, "HELLO").empty()) << static_cast<int>(kind);
        // The object is destroyed at once, so the second kind is tried without the machines of the
        // first pass.
        QuarnEngine::Object::DestroyImmediate(owner->get_gameObject());
    }
}

// A named machine on an object; with no name, every machine there, but not its children's.
TEST_F(FsmEventTest, RaisingToANamedMachineOrToEveryMachineOfAnObject)
{
    struct Case
    {
        const char* machineName;
        std::vector<std::string> receivers;
    };
    // An empty name selects both machines on the object, in the order their components were added.
    // The child listens in both cases and is expected in neither, because this kind does not
    // descend the way includeChildren does.
    const Case cases[] = {
        {"", {"first", "second"}},
        {"second", {"second"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.machineName);
        journal.clear();
        Ref<PlovanFSM> first = StartMachine("Target", EventTestListener("first", journal));
        Ref<PlovanFSM> second = first->get_gameObject()->AddComponent<PlovanFSM>();
        Ref<FsmInstance> secondMachine = EventTestListener("second", journal);
        second->SetMachine(secondMachine);
        secondMachine->Init(second.Get());
        secondMachine->OnEnable();
        secondMachine->Start();
        StartMachine("Child", EventTestListener("child", journal), first->get_gameObject());
        Ref<FsmSendTarget> target = Target(FsmSendTargetKind::GameObjectFsm);
        SelectObject(*target, first->get_gameObject());
        target->machineName->WriteValue(c.machineName);
        Ref<FsmInstance> raiser = Raiser("raiser", target, "HELLO");
        StartMachine("Raiser", raiser);
        harness.StepFrame();
        EXPECT_EQ(EventTestReceivers(journal, "HELLO"), c.receivers);
        // Without this the next case would begin with a second "Target" and its listeners still in
        // the scene.
        QuarnEngine::Object::DestroyImmediate(first->get_gameObject());
    }
}

TEST_F(FsmEventTest, HostAndSubMachineTargets)
{
    Ref<FsmInstance> host = EventTestListener("host", journal);
    StartMachine("Ship", host);
    Ref<FsmInstance> sub = EventTestListener("sub", journal);
    // Adopting makes the host known to the sub-machine, which is why it gets no Init with a
    // component here. It still has to be enabled and started by itself.
    host->AdoptSubMachine(sub);
    sub->OnEnable();
    sub->Start();

    // These raises are made directly from the test, so their effect can be read without stepping a
    // frame.
    host->RaiseEventTo(Target(FsmSendTargetKind::HostFsm).Get(), Event("UP"));
    EXPECT_TRUE(EventTestReceivers(journal, "UP").empty()) << "a top machine has no host";
    // The first raise left no entry for UP, so the single "host" below comes from this one.
    sub->RaiseEventTo(Target(FsmSendTargetKind::HostFsm).Get(), Event("UP"));
    EXPECT_EQ(EventTestReceivers(journal, "UP"), std::vector<std::string>{"host"});
    host->RaiseEventTo(Target(FsmSendTargetKind::SubFsms).Get(), Event("DOWN"));
    EXPECT_EQ(EventTestReceivers(journal, "DOWN"), std::vector<std::string>{"sub"});
    // A kind forced from the number 9 reaches neither machine and raises no exception.
    host->RaiseEventTo(Target(static_cast<FsmSendTargetKind>(9)).Get(), Event("NOWHERE"));
    EXPECT_TRUE(EventTestReceivers(journal, "NOWHERE").empty());
}

TEST_F(FsmEventTest, BroadcastReachesEveryEnabledMachineButTheExcludedRaiser)
{
    StartMachine("A", EventTestListener("a", journal));
    Ref<PlovanFSM> disabled = StartMachine("B", EventTestListener("b", journal));
    // Of the three machines b drops out by being disabled and c by excluding itself, which leaves
    // a.
    disabled->set_enabled(false);
    Ref<FsmSendTarget> target = Target(FsmSendTargetKind::BroadcastAll);
    target->excludeSelf->WriteValue(true);
    StartMachine("C", Raiser("c", target, "ALL"));
    harness.StepFrame();
    EXPECT_EQ(EventTestReceivers(journal, "ALL"), std::vector<std::string>{"a"});
}

TEST_F(FsmEventTest, EventsReachOnlyActiveMachines)
{
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}, {{"GO", "B"}}}, {"B", {}}});
    Ref<PlovanFSM> owner = StartMachine("Ship", machine);
    // With restarting turned off, the machine is not started afresh when its object becomes active
    // again, so the steps below go on from the state it was left in.
    machine->SetRestartOnEnable(false);
    owner->get_gameObject()->SetActive(false);
    machine->RaiseEventByName("GO");
    EXPECT_EQ(machine->GetCurrentStateName(), "A") << "an inactive object's machine drops events";
    owner->get_gameObject()->SetActive(true);
    // A null event and an empty name are ignored without an exception. The machine is still in A
    // afterwards, so the GO that follows can take it to B.
    machine->RaiseEvent(nullptr);
    machine->RaiseEventByName("");
    machine->RaiseEventByName("GO");
    EXPECT_EQ(machine->GetCurrentStateName(), "B");
}
} // namespace fsmtest
