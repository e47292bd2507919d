// A machine's data and life: construction, reset, copies, need flags, events it uses, enabling,
// stopping, sub-machines and labels.
#include <algorithm>

#include "FsmMachineTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/StateMachine/FsmDebugLog.h"
#include "Scripts/StateMachine/FsmEventData.h"

namespace fsmtest
{
// The single null entry makes a lookup by name throw instead of returning null, so a new machine
// has to be reset or given states before it is searched.
TEST(FsmInstanceData, ANewMachineHasOneNullStateAndResetGivesOneDefaultState)
{
    Ref<FsmInstance> machine = scripting::MakeRef<FsmInstance>();
    ASSERT_EQ(machine->GetStates()->Length(), 1);
    EXPECT_FALSE((*machine->GetStates())[0]);
    EXPECT_THROW(machine->FindState("State 1"), System::NullReferenceException);
    EXPECT_TRUE(machine->GetShowStateLabel());
    EXPECT_TRUE(machine->GetRestartOnEnable());

    // Reset accepts a null owner. It swaps the null entry for one real state that is already bound
    // to this machine and named as the start state, so FindState works from here on.
    machine->Reset(nullptr);
    ASSERT_EQ(machine->GetStates()->Length(), 1);
    FsmStateNode* state = machine->FindState(FsmInstance::kDefaultStateName);
    ASSERT_NE(state, nullptr);
    EXPECT_EQ(machine->GetStartStateName(), FsmInstance::kDefaultStateName);
    const QuarnEngine::Rect& position = state->GetPosition();
    EXPECT_EQ(position.x, 50.0f);
    EXPECT_EQ(position.y, 100.0f);
    EXPECT_EQ(position.width, 100.0f);
    EXPECT_EQ(position.height, 16.0f);
    EXPECT_EQ(state->GetFsm(), machine.Get());
}

// The limit in effect and the stored setting are two different values. Zero and negative settings
// give a limit of 1000, while a positive one such as 7 is used as it stands.
TEST(FsmInstanceData, LoopLimitSettings)
{
    Ref<FsmInstance> machine = scripting::MakeRef<FsmInstance>();
    const std::pair<int32_t, int32_t> cases[] = {{0, 1000}, {-5, 1000}, {7, 7}};
    for (const auto& [setting, limit] : cases)
    {
        machine->SetMaxLoopCount(setting);
        EXPECT_EQ(machine->GetMaxLoopCount(), limit) << setting;
    }
    // The stored value is clamped on writing: -3 reads back as 0, not as -3 and not as the limit
    // of 1000 that takes effect.
    machine->SetMaxLoopCount(-3);
    EXPECT_EQ(machine->GetMaxLoopCountSetting(), 0);
}

// Setting a flag marks every machine above; clearing one changes only the machine itself.
TEST(FsmInstanceData, NeedFlagsPropagateUpTheHostChain)
{
    Ref<FsmInstance> a = scripting::MakeRef<FsmInstance>();
    Ref<FsmInstance> b = scripting::MakeRef<FsmInstance>();
    Ref<FsmInstance> c = scripting::MakeRef<FsmInstance>();
    // The chain is c under b under a. Only a has no host, which makes it the root the lookups
    // further down must find from either machine below it.
    b->SetHost(a.Get());
    c->SetHost(b.Get());
    c->RequestFixedUpdate(true);
    EXPECT_TRUE(c->GetNeedFixedUpdate());
    EXPECT_TRUE(b->GetNeedFixedUpdate());
    EXPECT_TRUE(a->GetNeedFixedUpdate());
    // The flags of b and a outlive the request that set them, so a set flag on a host does not
    // prove that a machine below still needs the call.
    c->RequestFixedUpdate(false);
    EXPECT_FALSE(c->GetNeedFixedUpdate());
    EXPECT_TRUE(b->GetNeedFixedUpdate());
    EXPECT_TRUE(a->GetNeedFixedUpdate());
    EXPECT_EQ(c->GetRoot(), a.Get());
    // The static lookup climbs the same chain from the machine it is given. A null machine is an
    // error here, unlike in GetLabelOf, which answers null with a label.
    EXPECT_EQ(FsmInstance::GetRootOf(b.Get()), a.Get());
    EXPECT_THROW(FsmInstance::GetRootOf(nullptr), System::NullReferenceException);
}

// A result of 0 does not mean that two machines are equal: null and objects of another class give
// it too, where an exception might be expected.
TEST(FsmInstanceData, CompareToAnythingButAMachineIsZero)
{
    Ref<FsmInstance> machine = scripting::MakeRef<FsmInstance>();
    Ref<FsmEventData> other = scripting::MakeRef<FsmEventData>();
    EXPECT_EQ(machine->CompareTo(other.Get()), 0);
    EXPECT_EQ(machine->CompareTo(nullptr), 0);
    Ref<FsmInstance> later = scripting::MakeRef<FsmInstance>();
    // Both machines are otherwise as constructed, so the sign of the comparison comes from the
    // names alone: "A" sorts before "Z", and swapping the two sides swaps the sign.
    later->SetName("Z");
    machine->SetName("A");
    EXPECT_LT(machine->CompareTo(later.Get()), 0);
    EXPECT_GT(later->CompareTo(machine.Get()), 0);
    EXPECT_EQ(FsmInstance::GetLabelOf(nullptr), FsmInstance::kNullMachineLabel);
}

// Adds nothing to the base fixture and only gives these tests a suite name of their own. Each test
// gets a new fixture object, and with it a newly started player and an empty journal.
class FsmMachineTest : public FsmSceneTest
{
};

// An update borrows the machine from the component holding it, and so do the events and switches
// handled within it: a component that lets go of its machine during the machine's update or late
// update (given another machine or none, or destroyed with its game object), or while an event
// raised in the update is handled or a switch leaves the state, hands it over, and the machine goes
// as the update returns, not earlier and not never.
TEST_F(FsmMachineTest, AMachineItsOwnerLetsGoOfDuringAnUpdateLivesUntilTheUpdateReturns)
{
    // The callback in which the action makes the owner drop the machine. Event and Leave are
    // reached from inside a tick, so those two cases let go deeper in the call stack than Tick
    // does.
    enum class When
    {
        Tick,
        LateTick,
        Event,
        Leave
    };
    struct Case
    {
        const char* name;
        When when;
        // Gets the owner by reference and may destroy it, so the owner must not be used after this
        // call.
        std::function<void(PlovanFSM&)> letGo;
    };
    const Case cases[] = {
        {"another machine", When::Tick, [](PlovanFSM& owner) { owner.SetMachine(MakeMachine("Other", {{"X", {}}})); }},
        {"no machine", When::Tick, [](PlovanFSM& owner) { owner.SetMachine(nullptr); }},
        {"destroyed", When::Tick, [](PlovanFSM& owner) { QuarnEngine::Object::DestroyImmediate(owner.get_gameObject()); }},
        {"no machine, late update", When::LateTick, [](PlovanFSM& owner) { owner.SetMachine(nullptr); }},
        {"no machine, handling an event", When::Event, [](PlovanFSM& owner) { owner.SetMachine(nullptr); }},
        {"no machine, leaving on a switch", When::Leave, [](PlovanFSM& owner) { owner.SetMachine(nullptr); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        journal.clear();
        bool destroyed = false;
        // Declared outside the block below because the object is still needed for the clean-up
        // after the frame.
        Ref<QuarnEngine::GameObject> ship;
        {
            // The block ends before the frame runs and takes the test's own references to the
            // action and the machine with it. A reference kept here would hold the action alive,
            // and its destructor could no longer tell when the machine went.
            Ref<ScriptedAction> action = scripting::MakeRef<ScriptedAction>("1");
            action->onDestroy = [&destroyed] { destroyed = true; };
            // Runs during the frame, after the block has closed, so what it captures by reference
            // has to live outside the block: the case, the destroyed flag and the fixture's
            // journal.
            std::function<void(ScriptedAction&)> letGo = [&](ScriptedAction& self) {
                FsmInstance* machine = self.GetInstance();
                c.letGo(*machine->GetOwner());
                // The owner no longer holds the machine at this point, yet the action is still
                // running one of its own callbacks. Reading the name through the raw pointer on
                // the next line likewise needs the machine to be alive.
                EXPECT_FALSE(destroyed);
                journal.push_back(machine->GetName());
            };
            switch (c.when)
            {
                case When::Tick:
                    action->onTick = letGo;
                    break;
                case When::LateTick:
                    action->onLateTick = letGo;
                    break;
                case When::Event:
                    // The event's transition is tried after the action let go.
                    action->onTick = [](ScriptedAction& self) { self.GetInstance()->RaiseEventByName("GO"); };
                    // Takes a copy of letGo, because the local function object is gone by the time
                    // the event arrives.
                    action->onEvent = [letGo](ScriptedAction& self, FsmNamedEvent*) { letGo(self); };
                    break;
                case When::Leave:
                    // The switch enters the next state after the action let go.
                    action->onTick = [](ScriptedAction& self) { self.MarkFinished(); };
                    action->onLeave = letGo;
                    break;
            }
            // Only the game object is kept from the returned component. GO serves the Event case
            // and FINISHED the Leave case, and both lead to B; the other cases raise neither of
            // them.
            ship = StartMachine("Ship", MakeMachine("M", {{"A", {action}, {{"GO", "B"}, {"FINISHED", "B"}}}, {"B", {}}}))->get_gameObject();
        }
        harness.StepFrame();
        // The action was made without a journal, so the entry can only come from letGo. Exactly
        // one "M" shows that the callback ran, ran once, and could still read the machine's name
        // afterwards.
        EXPECT_EQ(journal, std::vector<std::string>{"M"});
        // The current event data names the machine that raised the last event until another
        // event's data takes its place.
        if (c.when == When::Event || c.when == When::Leave)
            FsmInstance::SetCurrentEventData(scripting::MakeRef<FsmEventData>());
        EXPECT_TRUE(destroyed) << "let go of when the update returned";
        // In the "destroyed" case the object is already gone and its native pointer is null, so it
        // must not be destroyed a second time.
        if (ship->nativePtr != nullptr)
            QuarnEngine::Object::DestroyImmediate(ship);
    }
}

// Init finds the built-in event in the array and sets the matching need flag on the root of the
// machine's host chain, not on the machine that lists the event.
TEST_F(FsmMachineTest, BuiltInEventsInTheEventsArraySetTheRootsNeedFlagAtInit)
{
    for (bool asSubMachine : {false, true})
    {
        SCOPED_TRACE(asSubMachine);
        Ref<FsmInstance> root = MakeMachine("Root", {{"R", {}}});
        Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}}});
        // The array gets a separate copy of the registered event, so that the check after init can
        // tell by address whether the entry was exchanged.
        Ref<FsmNamedEventArray> events = FsmNamedEventArray::New(1);
        (*events)[0] = scripting::MakeRef<FsmNamedEvent>(FsmNamedEvent::BuiltIn(FsmNamedEvent::kCollisionEnter));
        machine->SetEvents(events);
        Ref<PlovanFSM> owner = AddMachine("Root", root);
        // Adopting puts the machine below root, so the flag lands on root and the machine's own
        // stays false. Initialised directly it has no host and is its own root, so it gets the
        // flag itself, although the owner component holds root.
        if (asSubMachine)
            root->AdoptSubMachine(machine);
        else
            machine->Init(owner.Get());
        EXPECT_EQ((*machine->GetEvents())[0].Get(), FsmNamedEvent::BuiltIn(FsmNamedEvent::kCollisionEnter))
            << "the copy is replaced by the registered event";
        EXPECT_EQ(machine->GetNeedCollisionEnter(), !asSubMachine);
        EXPECT_EQ(root->GetNeedCollisionEnter(), asSubMachine);
        // The flag follows the kind of event: a collision event must not switch on the trigger
        // calls.
        EXPECT_FALSE(machine->GetNeedTriggerEnter());
    }
}

TEST_F(FsmMachineTest, GetEventAddsAMissingEventAndAlwaysReplacesTheArray)
{
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}, {{"KNOWN", "A"}}}});
    AddMachine("Ship", machine);
    // Holding a reference keeps the old array alive. Without it a new array could be placed at the
    // same address, and the comparison by pointer below would mean nothing.
    const Ref<FsmNamedEventArray> before = machine->GetEvents();
    ASSERT_EQ(before->Length(), 1) << "transition events join the array at init";
    Ref<FsmNamedEvent> known = machine->GetEvent("KNOWN");
    EXPECT_EQ(known.Get(), Event("KNOWN"));
    // Even a lookup that adds nothing swaps the array: the length stays 1 but the object is
    // another one. An array fetched before a GetEvent call is therefore out of date after it.
    EXPECT_NE(machine->GetEvents().Get(), before.Get());
    EXPECT_EQ(machine->GetEvents()->Length(), 1);
    machine->GetEvent("OTHER");
    EXPECT_EQ(machine->GetEvents()->Length(), 2);
    EXPECT_TRUE(machine->HasEvent("OTHER"));
    EXPECT_FALSE(machine->HasEvent(""));
    // An empty name gives a null reference, so callers have to check the result before using it.
    EXPECT_FALSE(machine->GetEvent(""));
}

// The restart setting acts at the stop already: with it the current state is left at once, without
// it the state stays current and no action is called on either side of the pause.
TEST_F(FsmMachineTest, EnablingAgainOrRestartingRestartsOrKeepsTheStateByTheRestartSetting)
{
    struct Case
    {
        bool restartOnEnable;
        bool byRestart; // stopped and restarted by a call, not by disabling and enabling the owner
        std::vector<std::string> calls; // from stopping to running again
        const char* state;
    };
    const Case cases[] = {
        {true, false, {"b.Leave", "a.Enter"}, "A"},
        {false, false, {}, "B"},
        {true, true, {"b.Leave", "a.Enter"}, "A"},
        {false, true, {}, "B"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "restartOnEnable " << c.restartOnEnable << ", by Restart " << c.byRestart);
        Ref<FsmInstance> machine = MakeMachine("M", {{"A", {scripting::MakeRef<ScriptedAction>("a", &journal)}, {{"GO", "B"}}},
                                                     {"B", {scripting::MakeRef<ScriptedAction>("b", &journal)}}});
        machine->SetRestartOnEnable(c.restartOnEnable);
        Ref<PlovanFSM> owner = StartMachine("Ship", machine);
        // Moves the machine off its start state. Only then do the two outcomes differ: back in A
        // after a restart, still in B when the state was kept.
        machine->RaiseEventByName("GO");
        // Drops the calls made while starting and switching, so the journal holds just what the
        // stop and the return cause.
        journal.clear();
        if (c.byRestart)
            machine->Stop();
        else
            owner->set_enabled(false);
        EXPECT_TRUE(machine->GetStopped());
        EXPECT_FALSE(machine->IsActive());
        EXPECT_EQ(machine->CurrentState() != nullptr, !c.restartOnEnable) << "without restart the state is kept, not left";
        if (c.byRestart)
            machine->Restart();
        else
            owner->set_enabled(true);
        EXPECT_FALSE(machine->GetStopped());
        EXPECT_EQ(machine->GetCurrentStateName(), c.state);
        // Guards the front and back calls below, which are undefined on an empty vector; an
        // assertion ends the test here instead.
        ASSERT_FALSE(journal.empty() && !c.calls.empty());
        if (!c.calls.empty())
        {
            // Only the first and the last entry are compared, so calls between leaving B and
            // entering A are not checked.
            EXPECT_EQ(journal.front(), c.calls.front());
            EXPECT_EQ(journal.back(), c.calls.back()) << "entered again last";
        }
        else
            EXPECT_TRUE(journal.empty());
    }
}

// A machine handles events only while its owner is enabled and the owner's game object is active in
// the hierarchy and lives. A sub-machine runs under its host's owner but is not stopped with the
// host, so those checks alone keep it from handling an event after the owner was switched off, its
// object or a parent of it deactivated, or the object destroyed, whether between frames or by the
// host's action in the middle of its update; with nothing changed the same event switches it.
TEST_F(FsmMachineTest, AnEventAfterTheOwnerOrItsObjectWentAwayIsNotHandled)
{
    struct Change
    {
        const char* name;
        std::function<void(PlovanFSM& owner, const Ref<QuarnEngine::GameObject>& fleet)> apply; // null: none
    };
    const Change changes[] = {
        {"nothing", nullptr},
        {"owner disabled", [](PlovanFSM& owner, const Ref<QuarnEngine::GameObject>&) { owner.set_enabled(false); }},
        {"object deactivated", [](PlovanFSM& owner, const Ref<QuarnEngine::GameObject>&) { owner.get_gameObject()->SetActive(false); }},
        {"parent deactivated", [](PlovanFSM&, const Ref<QuarnEngine::GameObject>& fleet) { fleet->SetActive(false); }},
        {"object destroyed",
         [](PlovanFSM& owner, const Ref<QuarnEngine::GameObject>&) { QuarnEngine::Object::DestroyImmediate(owner.get_gameObject()); }},
    };
    for (const Change& change : changes)
        for (const bool duringUpdate : {false, true})
        {
            SCOPED_TRACE(testing::Message() << change.name << (duringUpdate ? ", during the update" : ", between frames"));
            journal.clear();
            Ref<QuarnEngine::GameObject> fleet = QuarnEngine::GameObject::New("Fleet");
            Ref<ScriptedAction> h = scripting::MakeRef<ScriptedAction>("h", &journal);
            Ref<FsmInstance> host = MakeMachine("Host", {{"H", {h}}});
            Ref<PlovanFSM> owner = StartMachine("Ship", host, fleet);
            Ref<FsmInstance> sub = MakeMachine("Sub", {{"A", {}, {{"GO", "B"}}}, {"B", {scripting::MakeRef<ScriptedAction>("b", &journal)}}});
            host->AdoptSubMachine(sub);
            // Start makes A the current state, so that GO has a transition to take. The active
            // check after it makes sure that a later refusal comes from the change and not from a
            // machine that never ran.
            sub->Start();
            ASSERT_TRUE(sub->IsActive());
            // The "nothing" case has an empty function, and calling an empty std::function throws,
            // hence the test before the call.
            const auto applyChange = [&] {
                if (change.apply)
                    change.apply(*owner, fleet);
            };
            if (duringUpdate)
            {
                // The host's action makes the change and then raises the event on the sub-machine,
                // so both happen inside one update of the host.
                h->onTick = [&](ScriptedAction&) {
                    applyChange();
                    sub->RaiseEventByName("GO");
                };
                harness.StepFrame();
            }
            else
            {
                applyChange();
                sub->RaiseEventByName("GO");
            }
            // The host's action writes to the same journal, so the entry is searched for instead
            // of comparing the whole list. Only entering B proves the switch.
            const bool switched = std::find(journal.begin(), journal.end(), "b.Enter") != journal.end();
            // The case without a change is the control: it must switch, which shows that the event
            // and the transition work in this setup.
            EXPECT_EQ(switched, change.apply == nullptr);
            EXPECT_EQ(sub->IsActive(), change.apply == nullptr);
            // The handler refers to locals of this round, so it is cleared before the objects are
            // taken down and the round ends.
            h->onTick = nullptr;
            if (fleet->nativePtr != nullptr)
                QuarnEngine::Object::DestroyImmediate(fleet);
        }
}

TEST_F(FsmMachineTest, CopiesTakeTheDataAndTheOverridesButNoRunTimeState)
{
    Ref<FsmInstance> source = MakeMachine("Source", {{"A", {}, {{"GO", "B"}}}, {"B", {}}}, {{"ANY", "A"}});
    Ref<FsmFloat> speed = scripting::MakeRef<FsmFloat>(FsmNameArg("speed"));
    speed->WriteValue(2.0f);
    speed->SetShowInEditor(true);
    Ref<FsmArray<FsmFloat>> floats = FsmArray<FsmFloat>::New(1);
    (*floats)[0] = speed;
    source->GetVariableSet()->SetFloatArray(floats);
    source->SetMaxLoopCount(5);
    // The source is started on purpose: it then has a current state and a started mark, which the
    // copy made below must not take over.
    StartMachine("Ship", source);

    // Overrides are matched by name. This variable shares "speed" with the source's, so the copy
    // reads 9 while the source keeps its 2.
    Ref<FsmFloat> overridden = scripting::MakeRef<FsmFloat>(FsmNameArg("speed"));
    overridden->WriteValue(9.0f);
    Ref<FsmVariableSet> overrides = scripting::MakeRef<FsmVariableSet>();
    Ref<FsmArray<FsmFloat>> overrideFloats = FsmArray<FsmFloat>::New(1);
    (*overrideFloats)[0] = overridden;
    overrides->SetFloatArray(overrideFloats);

    Ref<FsmInstance> copy = scripting::MakeRef<FsmInstance>(source.Get(), overrides.Get());
    EXPECT_EQ(copy->GetName(), "Source");
    EXPECT_EQ(copy->GetMaxLoopCountSetting(), 5);
    ASSERT_EQ(copy->GetStates()->Length(), 2);
    // The states are new objects and not shared, but until the copy is initialised they still name
    // the source as their machine. Code that goes from a copied state to its machine before then
    // reaches the wrong one.
    EXPECT_NE((*copy->GetStates())[0].Get(), (*source->GetStates())[0].Get());
    EXPECT_EQ((*copy->GetStates())[0]->GetFsm(), source.Get()) << "bound to the copy only by its Init";
    EXPECT_EQ(copy->GetGlobalTransitions()->Length(), 1);
    EXPECT_EQ(copy->GetFsmFloat("speed")->ReadValue(), 9.0f);
    EXPECT_EQ(source->GetFsmFloat("speed")->ReadValue(), 2.0f);
    EXPECT_FALSE(copy->GetStarted());
    EXPECT_EQ(copy->GetCurrentStateName(), "");
    EXPECT_THROW(FsmInstance(nullptr, nullptr), System::NullReferenceException);
}

TEST_F(FsmMachineTest, SubMachinesAreFoundInCreationOrderAndReleasedWithTheirHost)
{
    Ref<FsmInstance> host = MakeMachine("Host", {{"H", {}}});
    Ref<PlovanFSM> owner = StartMachine("Ship", host);
    // Both sub-machines have the same name, so only the order of adoption can decide which of them
    // a lookup by name returns.
    Ref<FsmInstance> first = MakeMachine("Twin", {{"A", {}}});
    Ref<FsmInstance> second = MakeMachine("Twin", {{"A", {}}});
    // The result is the position in the host's list: 0 for the first, 1 for the second.
    EXPECT_EQ(host->AdoptSubMachine(first), 0);
    EXPECT_EQ(host->AdoptSubMachine(second), 1);
    EXPECT_EQ(host->FindSubMachine("Twin").Get(), first.Get());
    EXPECT_FALSE(host->FindSubMachine("None"));
    EXPECT_TRUE(second->IsSubMachine());
    EXPECT_EQ(second->GetOwner(), owner.Get()) << "a sub-machine runs under its host's owner";
    FsmDebugLog* log = second->GetDebugLog();
    EXPECT_EQ(FsmDebugLog::GetLogFor(second.Get()), log);

    // The host lets go of its sub-machines and clears the owner on itself and on them. The test
    // still holds references to the machines, so they can be asked about it afterwards.
    host->OnDestroy();
    EXPECT_EQ(host->GetSubMachines()->Count(), 0);
    EXPECT_EQ(second->GetOwner(), nullptr);
    EXPECT_EQ(host->GetOwner(), nullptr);
    EXPECT_EQ(log->GetFsm(), nullptr) << "the destroyed sub-machine's log left the list";
    EXPECT_FALSE(log->GetEntries());
}
} // namespace fsmtest
