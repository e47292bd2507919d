// States and their actions: how entering starts them (all at once or in sequence), how frames reach
// the running ones, when the state finishes, and what an action's own flags do.
#include <algorithm>
#include <limits>
#include <utility>

#include "FsmMachineTestSupport.h"
#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/StateMachine/FsmDebugLog.h"

namespace fsmtest
{
// Counts the calls of its own AttachToState, and the frame calls its state makes on it; the class
// below it inherits both.
class AttachCountingAction : public ScriptedAction
{
public:
    using ScriptedAction::ScriptedAction;
    int attaches = 0;
    int frameCalls = 0;
    void AttachToState(FsmStateNode* newState) override
    {
        ++attaches;
        FsmAction::AttachToState(newState);
    }
    void Tick() override
    {
        ++frameCalls;
        ScriptedAction::Tick();
    }
    void FixedTick() override
    {
        ++frameCalls;
        ScriptedAction::FixedTick();
    }
    void LateTick() override
    {
        ++frameCalls;
        ScriptedAction::LateTick();
    }
};
class BelowAttachCountingAction final : public AttachCountingAction
{
public:
    using AttachCountingAction::AttachCountingAction;
};
// Inherit ScriptedAction's Enter and Leave: the first class registers, the second never does.
class BelowScriptedAction final : public ScriptedAction
{
public:
    using ScriptedAction::ScriptedAction;
};
class UnregisteredScriptedAction final : public ScriptedAction
{
public:
    using ScriptedAction::ScriptedAction;
};

namespace
{
Ref<ScriptedAction> StateTestAction(const std::string& label, std::vector<std::string>& journal)
{
    return scripting::MakeRef<ScriptedAction>(label, &journal);
}

std::vector<std::string> StateTestLabels(FsmActionList& list)
{
    std::vector<std::string> labels;
    for (int32_t i = 0; i < list.Count(); ++i)
        labels.push_back(static_cast<ScriptedAction&>(*list[i]).label);
    return labels;
}
} // namespace

TEST(FsmActionBase, FlagsOfANewActionAndOfFinishing)
{
    Ref<ScriptedAction> action = scripting::MakeRef<ScriptedAction>("a");
    EXPECT_TRUE(action->GetEnabled());
    EXPECT_TRUE(action->GetIsOpen());
    EXPECT_FALSE(action->GetActive());
    EXPECT_FALSE(action->GetFinished());
    EXPECT_FALSE(action->GetEntered());
    EXPECT_EQ(action->GetName(), "");
    EXPECT_EQ(action->GetInstance(), nullptr);
    EXPECT_EQ(action->GetState(), nullptr);
    EXPECT_FALSE(action->GetOwnerObject());
    EXPECT_FALSE(action->ReceiveEvent(nullptr));
    EXPECT_EQ(action->ProblemText(), "");

    action->SetActive(true);
    action->SetFinished(false);
    EXPECT_TRUE(action->GetActive()) << "clearing finished leaves active alone";
    action->SetFinished(true);
    EXPECT_FALSE(action->GetActive()) << "a finished action is not active";

    // Without a state the flags are written before the failure.
    action->SetActive(true);
    action->SetFinished(false);
    EXPECT_THROW(action->MarkFinished(), System::NullReferenceException);
    EXPECT_FALSE(action->GetActive());
    EXPECT_TRUE(action->GetFinished());

    // Nothing is logged, and nothing fails, while logging is off, machine or not.
    FsmDebugLog::SetLoggingEnabled(false);
    EXPECT_NO_THROW(action->WriteError("x"));
    FsmDebugLog::SetLoggingEnabled(true);
    EXPECT_THROW(action->WriteError("x"), System::NullReferenceException);
}

TEST(FsmActionBase, MissingActionHasItsTooltipsAndCategory)
{
    const scripting::ScriptClass* type = scripting::ClassOf<FsmMissingAction>();
    EXPECT_EQ(type->GetFullName(), "Quarn.StateMachine.FsmMissingAction");
    Ref<FsmMissingAction> missing = scripting::MakeRef<FsmMissingAction>();
    EXPECT_TRUE(missing->GetEnabled());
    EXPECT_TRUE(missing->GetIsOpen());
    EXPECT_EQ(missing->actionName, "");
}

TEST(FsmStateLinkTest, ColourIndexEventNameAndMatching)
{
    Ref<FsmStateLink> link = scripting::MakeRef<FsmStateLink>();
    const std::pair<int32_t, int> clamps[] = {{-3, 0}, {0, 0}, {5, 5}, {7, 7}, {12, 7}};
    for (const auto& [given, stored] : clamps)
    {
        link->SetColourIndex(given);
        EXPECT_EQ(link->GetColourIndex(), stored) << given;
    }
    EXPECT_EQ(link->GetEventName(), "");
    Ref<FsmStateLink> other = scripting::MakeRef<FsmStateLink>();
    link->SetTargetState("B");
    other->SetTargetState("B");
    EXPECT_TRUE(link->Matches(other.Get())) << "same target, no events";
    other->SetTargetState("C");
    EXPECT_FALSE(link->Matches(other.Get()));
    EXPECT_FALSE(link->Matches(nullptr));
    EXPECT_TRUE(link->Matches(link.Get()));
}

class FsmStateTest : public FsmSceneTest
{
};

TEST_F(FsmStateTest, AStateWithNoActionsOrOnlyDisabledOnesFinishesDuringEnter)
{
    Ref<ScriptedAction> disabled = StateTestAction("off", journal);
    disabled->SetEnabled(false);
    const std::vector<std::vector<Ref<FsmAction>>> variants = {{}, {disabled}};
    for (const std::vector<Ref<FsmAction>>& actions : variants)
    {
        SCOPED_TRACE(actions.size());
        journal.clear();
        Ref<FsmInstance> machine = MakeMachine("M", {{"A", actions, {{"FINISHED", "Done"}}}, {"Done", {StateTestAction("done", journal)}}});
        StartMachine("Ship", machine);
        EXPECT_EQ(machine->GetCurrentStateName(), "Done");
        EXPECT_EQ(journal, std::vector<std::string>{"done.Enter"}) << "a disabled action gets no call";
        if (!actions.empty())
            EXPECT_TRUE(disabled->GetFinished());
        EXPECT_FALSE(disabled->GetEntered());
    }
}

TEST_F(FsmStateTest, WithoutSequenceEveryActionStartsInOnePass)
{
    Ref<ScriptedAction> first = FinishingAction("1", &journal);
    Ref<ScriptedAction> second = StateTestAction("2", journal);
    Ref<ScriptedAction> third = StateTestAction("3", journal);
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {first, second, third}, {{"FINISHED", "A"}}}});
    StartMachine("Ship", machine);
    EXPECT_EQ(journal, (std::vector<std::string>{"1.Enter", "2.Enter", "3.Enter"}));
    FsmStateNode* state = machine->CurrentState();
    EXPECT_EQ(StateTestLabels(*state->GetActiveActions()), (std::vector<std::string>{"2", "3"}));
    EXPECT_TRUE(first->GetFinished());
    EXPECT_TRUE(second->GetActive());
    EXPECT_FALSE(state->GetFinished());
}

// Each frame reaches the active list as it stands then, whoever changed it since the last frame
// and however long it is; an action finishing in its tick leaves the rest of that frame's pass.
TEST_F(FsmStateTest, FramesReachTheActiveListAsItStandsAtEachFrame)
{
    std::vector<Ref<FsmAction>> actions;
    for (int i = 0; i < 8; ++i)
        actions.push_back(StateTestAction(std::to_string(i), journal));
    static_cast<ScriptedAction&>(*actions[6]).onTick = [](ScriptedAction& self) { self.MarkFinished(); };
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", actions}});
    StartMachine("Ship", machine);
    FsmStateNode* state = machine->CurrentState();
    FsmActionList& active = *state->GetActiveActions();
    auto ticked = [&] {
        journal.clear();
        harness.StepFrame();
        std::vector<std::string> labels;
        for (const std::string& entry : journal)
            if (entry.size() > 5 && entry.compare(entry.size() - 5, 5, ".Tick") == 0)
                labels.push_back(entry.substr(0, entry.size() - 5));
        return labels;
    };
    EXPECT_EQ(ticked(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "6"})) << "7 moved into 6's place";
    EXPECT_EQ(ticked(), (std::vector<std::string>{"0", "1", "2", "3", "4", "5", "7"}));
    active.RemoveAt(0);
    active.Insert(2, actions[0]);
    EXPECT_EQ(ticked(), (std::vector<std::string>{"1", "2", "0", "3", "4", "5", "7"}));
    active.Set(1, actions[7]);
    active.RemoveAt(6);
    EXPECT_EQ(ticked(), (std::vector<std::string>{"1", "7", "0", "3", "4", "5"}));
    active.Clear();
    active.Add(actions[5]);
    EXPECT_EQ(ticked(), (std::vector<std::string>{"5"}));
}

// What an action sees of its state, machine and owner object in each call is what attaching it
// to the calling state gives, whatever changed since its last call or earlier in the same pass,
// though a pass that finds nothing changed calls its actions without attaching them first.
// A class with an AttachToState of its own may rely on its running before every call, as long as
// nothing changes: it is not skipped for the links being as it would leave them, beside actions
// of the base's attach that are.
TEST_F(FsmStateTest, AnActionClassWithItsOwnAttachIsAttachedBeforeEveryCall)
{
    auto own = scripting::MakeRef<AttachCountingAction>("own", &journal);
    auto below = scripting::MakeRef<BelowAttachCountingAction>("below", &journal);
    Ref<ScriptedAction> plain = StateTestAction("plain", journal);
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {own, plain, below}}});
    StartMachine("Ship", machine);
    const int ownAtStart = own->attaches;
    const int belowAtStart = below->attaches;
    harness.StepFrames(6);
    ASSERT_GE(own->frameCalls, 6);
    EXPECT_EQ(own->attaches - ownAtStart, own->frameCalls);
    EXPECT_EQ(below->attaches - belowAtStart, below->frameCalls);
    EXPECT_EQ(own->frameCalls, below->frameCalls);
}

TEST_F(FsmStateTest, EveryCallSeesTheStateMachineAndOwnerObjectItsStateWouldAttach)
{
    struct Seen
    {
        std::string label;
        const FsmStateNode* state;
        const FsmInstance* machine;
        const QuarnEngine::GameObject* owner;
    };
    struct World
    {
        FsmInstance& machine;
        FsmStateNode& state;
        FsmStateNode& otherState;
        PlovanFSM& otherOwner;
        FsmInstance& otherMachine;
        std::vector<Ref<ScriptedAction>> actions;
        Ref<ScriptedAction> extra;
        const QuarnEngine::GameObject* ship;
        const QuarnEngine::GameObject* other;
    };
    struct Case
    {
        const char* name;
        // Between the frames; or, with changesInPass, by the first action during its tick.
        std::function<void(World&)> change;
        bool changesInPass;
        // What every call after the change sees in the frame of the change, and in the next.
        std::function<Seen(World&)> expectedNow;
        std::function<Seen(World&)> expectedNext;
    };
    const auto shipOwned = [](World& w) { return Seen{"", &w.state, &w.machine, w.ship}; };
    const auto otherOwned = [](World& w) { return Seen{"", &w.state, &w.machine, w.other}; };
    const Case cases[] = {
        {"the machine given another owner", [](World& w) { w.machine.SetOwner(&w.otherOwner); }, false, otherOwned, otherOwned},
        {"the machine initialised again for another owner", [](World& w) { w.machine.Init(&w.otherOwner); }, false, otherOwned,
         otherOwned},
        {"another owner set by the action before", [](World& w) { w.machine.SetOwner(&w.otherOwner); }, true, otherOwned, otherOwned},
        {"an action attached to another state", [](World& w) { w.actions[1]->AttachToState(&w.otherState); }, false, shipOwned,
         shipOwned},
        {"an action's links written by hand",
         [](World& w) {
             w.actions[2]->SetInstance(&w.otherMachine);
             w.actions[2]->SetState(&w.otherState);
             w.actions[2]->SetOwnerObject(nullptr);
         },
         false, shipOwned, shipOwned},
        {"the state given another machine by the action before", [](World& w) { w.state.SetFsm(&w.otherMachine); }, true,
         [](World& w) { return Seen{"", &w.state, &w.otherMachine, w.other}; }, shipOwned},
        {"an action put on the active list by hand", [](World& w) { w.state.GetActiveActions()->Add(w.extra); }, false, shipOwned,
         shipOwned},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<Seen> seen;
        std::function<void(World&)> changeInPass;
        auto record = [&seen](ScriptedAction& self) {
            seen.push_back(Seen{self.label, self.GetState(), self.GetInstance(), self.GetOwnerObject().Get()});
        };
        std::vector<Ref<ScriptedAction>> actions;
        for (const char* label : {"1", "2", "3"})
        {
            actions.push_back(StateTestAction(label, journal));
            actions.back()->onTick = record;
        }
        Ref<ScriptedAction> extra = StateTestAction("extra", journal);
        extra->onTick = record;
        Ref<FsmInstance> machine = MakeMachine("M", {{"A", {actions[0], actions[1], actions[2]}}, {"B", {}}});
        Ref<FsmInstance> otherMachine = MakeMachine("O", {{"X", {}}});
        Ref<PlovanFSM> shipOwner = StartMachine("Ship", machine);
        Ref<PlovanFSM> otherOwner = StartMachine("Other", otherMachine);
        World world{*machine, *machine->CurrentState(), *machine->FindState("B"), *otherOwner, *otherMachine, actions, extra,
                    shipOwner->get_gameObject().Get(), otherOwner->get_gameObject().Get()};
        actions[0]->onTick = [&](ScriptedAction& self) {
            record(self);
            if (changeInPass)
                std::exchange(changeInPass, nullptr)(world);
        };
        // Two quiet frames first: the second finds its actions attached.
        harness.StepFrames(2);
        ASSERT_EQ(seen.size(), 6u);
        for (const Seen& call : seen)
            EXPECT_TRUE(call.state == &world.state && call.machine == machine.Get() && call.owner == world.ship) << call.label;
        if (c.changesInPass)
            changeInPass = c.change;
        else
            c.change(world);
        for (int frame = 0; frame < 2; ++frame)
        {
            seen.clear();
            harness.StepFrame();
            const Seen want = (frame == 0 ? c.expectedNow : c.expectedNext)(world);
            ASSERT_GE(seen.size(), 3u);
            // The first action's call in the frame of a change it makes comes before the change.
            for (size_t i = c.changesInPass && frame == 0 ? 1 : 0; i < seen.size(); ++i)
            {
                EXPECT_EQ(seen[i].state, want.state) << seen[i].label;
                EXPECT_EQ(seen[i].machine, want.machine) << seen[i].label;
                EXPECT_EQ(seen[i].owner, want.owner) << seen[i].label;
            }
        }
        QuarnEngine::Object::DestroyImmediate(shipOwner->get_gameObject());
        QuarnEngine::Object::DestroyImmediate(otherOwner->get_gameObject());
    }
}

// An action that its owner's destruction left without an owner sees none in the calls its state
// makes afterwards, though the passes before found it attached.
TEST_F(FsmStateTest, AfterTheOwnerIsDestroyedActionsSeeNoOwnerObject)
{
    std::vector<const QuarnEngine::GameObject*> owners;
    Ref<ScriptedAction> action = StateTestAction("1", journal);
    action->onTick = [&owners](ScriptedAction& self) { owners.push_back(self.GetOwnerObject().Get()); };
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {action}}});
    Ref<QuarnEngine::GameObject> ship = StartMachine("Ship", machine)->get_gameObject();
    harness.StepFrames(2);
    ASSERT_EQ(owners, (std::vector<const QuarnEngine::GameObject*>{ship.Get(), ship.Get()}));
    FsmStateNode& state = *machine->CurrentState();
    QuarnEngine::Object::DestroyImmediate(ship);
    owners.clear();
    state.Tick();
    EXPECT_EQ(owners, std::vector<const QuarnEngine::GameObject*>{nullptr});
}

// A null entry on the active list fails the pass that reaches it with a null-reference error,
// after the entries before it were called, however short the list.
TEST_F(FsmStateTest, ANullEntryOnTheActiveListFailsThePassThatReachesIt)
{
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {StateTestAction("1", journal)}}});
    Ref<QuarnEngine::GameObject> ship = StartMachine("Ship", machine)->get_gameObject();
    FsmStateNode& state = *machine->CurrentState();
    state.Tick();
    state.GetActiveActions()->Add(nullptr);
    journal.clear();
    EXPECT_THROW(state.Tick(), System::NullReferenceException);
    EXPECT_EQ(journal, std::vector<std::string>{"1.Tick"});
    state.GetActiveActions()->RemoveAt(1);
    QuarnEngine::Object::DestroyImmediate(ship);
}

// In sequence mode an action that keeps running holds the ones after it; a disabled one never
// holds the sequence.
TEST_F(FsmStateTest, SequenceStartsTheNextActionAtTheCheckAfterTheFrameItsPredecessorFinished)
{
    struct Case
    {
        bool secondEnabled;
        std::vector<std::string> afterFinish;
    };
    const Case cases[] = {
        {true, {"1.Tick", "2.Enter"}},
        {false, {"1.Tick", "3.Enter"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.secondEnabled);
        journal.clear();
        Ref<ScriptedAction> first = StateTestAction("1", journal);
        Ref<ScriptedAction> second = StateTestAction("2", journal);
        Ref<ScriptedAction> third = StateTestAction("3", journal);
        second->SetEnabled(c.secondEnabled);
        StateSpec spec{"S", {first, second, third}, {}, true};
        Ref<FsmInstance> machine = MakeMachine("M", {spec});
        Ref<PlovanFSM> owner = StartMachine("Ship", machine);
        EXPECT_EQ(journal, std::vector<std::string>{"1.Enter"});
        journal.clear();
        first->onTick = [](ScriptedAction& self) { self.MarkFinished(); };
        harness.StepFrame();
        EXPECT_EQ(journal, c.afterFinish);
        EXPECT_EQ(second->GetFinished(), !c.secondEnabled) << "a skipped action counts as finished";
        QuarnEngine::Object::DestroyImmediate(owner->get_gameObject());
    }
}

// A pass calls the actions its state's active list holds without a reference of its own: one the
// state lets go of during its own call (its array replaced, then finished or the state entered
// again) still runs to the end of that call, and goes once the pass is over.
TEST_F(FsmStateTest, AnActionTheStateLetsGoOfDuringItsOwnCallLivesUntilThePassEnds)
{
    struct Case
    {
        const char* name;
        std::function<void(ScriptedAction&)> letGo;
    };
    const Case cases[] = {
        {"finished", [](ScriptedAction& self) { self.MarkFinished(); }},
        {"its state entered again", [](ScriptedAction& self) { self.GetState()->Enter(); }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        bool destroyed = false;
        Ref<FsmInstance> machine;
        {
            Ref<ScriptedAction> first = StateTestAction("1", journal);
            first->onDestroy = [&destroyed] { destroyed = true; };
            first->onTick = [&c, &destroyed](ScriptedAction& self) {
                // Without its array the state's active list holds the last reference.
                self.GetState()->SetActions(FsmActionArray::New(0));
                c.letGo(self);
                EXPECT_FALSE(destroyed);
                self.journal->push_back(self.label + ".after");
            };
            machine = MakeMachine("M", {{"A", {first, StateTestAction("2", journal)}}});
        }
        Ref<QuarnEngine::GameObject> ship = StartMachine("Ship", machine)->get_gameObject();
        journal.clear();
        harness.StepFrame();
        EXPECT_EQ(journal, (std::vector<std::string>{"1.Tick", "1.after"}));
        EXPECT_TRUE(destroyed) << "let go of when the pass ended";
        QuarnEngine::Object::DestroyImmediate(ship);
    }
}

// Entering and leaving borrow the actions from the state's array too: the one being entered, or
// the finished one being left, that the state lets go of during that call (its array replaced,
// then finished or the state entered again, which starts another action) still runs to the end of
// the call, and goes once the pass is over unless the state still names it as its current action.
TEST_F(FsmStateTest, AnActionLetGoOfWhileEnteredOrLeftLivesUntilThePassEnds)
{
    enum class Call
    {
        Enter,
        Leave
    };
    struct LetGo
    {
        const char* name;
        std::function<void(ScriptedAction&)> letGo;
    };
    const LetGo letGos[] = {
        {"finished", [](ScriptedAction& self) { self.MarkFinished(); }},
        {"its state entered again", [](ScriptedAction& self) { self.GetState()->Enter(); }},
    };
    const std::pair<Call, const char*> calls[] = {{Call::Enter, "Enter"}, {Call::Leave, "Leave"}};
    for (const auto& [call, callName] : calls)
        for (const LetGo& c : letGos)
        {
            SCOPED_TRACE(std::string(callName) + ", " + c.name);
            journal.clear();
            bool destroyed = false;
            const ScriptedAction* firstAddress = nullptr;
            Ref<FsmInstance> machine;
            {
                Ref<ScriptedAction> first = StateTestAction("1", journal);
                firstAddress = first.Get();
                first->onDestroy = [&destroyed] { destroyed = true; };
                Ref<ScriptedAction> replacement = StateTestAction("3", journal);
                std::function<void(ScriptedAction&)> hook = [&c, &destroyed, replacement](ScriptedAction& self) {
                    // Without its array the state's active list or current action holds the last
                    // reference.
                    Ref<FsmActionArray> array = FsmActionArray::New(1);
                    (*array)[0] = replacement;
                    self.GetState()->SetActions(array);
                    c.letGo(self);
                    EXPECT_FALSE(destroyed);
                    self.journal->push_back(self.label + ".after");
                };
                if (call == Call::Enter)
                    first->onEnter = hook;
                else
                {
                    // Finished on entering, so that only its state's current action holds it
                    // once its array is replaced.
                    first->onEnter = [](ScriptedAction& self) { self.MarkFinished(); };
                    first->onLeave = hook;
                }
                machine = MakeMachine("M", {{"A", {first, StateTestAction("2", journal)}, {{"GO", "B"}}}, {"B", {}}});
            }
            FsmStateNode* state = machine->FindState("A");
            Ref<QuarnEngine::GameObject> ship = StartMachine("Ship", machine)->get_gameObject();
            if (call == Call::Leave)
                machine->RaiseEventByName("GO");
            EXPECT_NE(std::find(journal.begin(), journal.end(), "1.after"), journal.end());
            EXPECT_EQ(destroyed, state->GetCurrentAction() != firstAddress) << "let go of when the pass ended";
            QuarnEngine::Object::DestroyImmediate(ship);
        }
}

// A state skips the calls of Enter and Leave only for a class that keeps the base's, which do
// nothing: one that inherits its own from a class between it and the base, or whose class never
// registered, gets them.
TEST_F(FsmStateTest, EnterAndLeaveReachEveryClassWithOperationsOfItsOwn)
{
    const std::pair<const char*, Ref<ScriptedAction>> actions[] = {
        {"declared by the class", StateTestAction("own", journal)},
        {"inherited from a class below the base", scripting::MakeRef<BelowScriptedAction>("below", &journal)},
        {"of a class that never registered", scripting::MakeRef<UnregisteredScriptedAction>("unregistered", &journal)},
    };
    for (const auto& [name, action] : actions)
    {
        SCOPED_TRACE(name);
        journal.clear();
        Ref<FsmInstance> machine = MakeMachine("M", {{"A", {action}, {{"GO", "B"}}}, {"B", {}}});
        Ref<PlovanFSM> owner = StartMachine("Ship", machine);
        machine->RaiseEventByName("GO");
        EXPECT_EQ(journal, (std::vector<std::string>{action->label + ".Enter", action->label + ".Event GO", action->label + ".Leave"}));
        QuarnEngine::Object::DestroyImmediate(owner->get_gameObject());
    }
}

// Entering and leaving attach an action whose links are not what attaching gives, as every other
// call does, whichever of the three changed since its last call.
TEST_F(FsmStateTest, EnterAndLeaveSeeTheStateMachineAndOwnerObjectAttachingGives)
{
    struct Case
    {
        const char* name;
        std::function<void(ScriptedAction&, FsmStateNode& other, PlovanFSM& otherOwner)> change;
        bool toOtherOwner;
    };
    const Case cases[] = {
        {"attached to another state", [](ScriptedAction& a, FsmStateNode& other, PlovanFSM&) { a.AttachToState(&other); }, false},
        {"links written by hand",
         [](ScriptedAction& a, FsmStateNode& other, PlovanFSM&) {
             a.SetState(&other);
             a.SetInstance(nullptr);
             a.SetOwnerObject(nullptr);
         },
         false},
        {"the machine given another owner", [](ScriptedAction& a, FsmStateNode&, PlovanFSM& o) { a.GetInstance()->SetOwner(&o); }, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        struct Seen
        {
            const FsmStateNode* state;
            const FsmInstance* machine;
            const QuarnEngine::GameObject* owner;
        };
        std::vector<Seen> seen;
        Ref<ScriptedAction> action = StateTestAction("a", journal);
        const auto record = [&seen](ScriptedAction& self) {
            seen.push_back(Seen{self.GetState(), self.GetInstance(), self.GetOwnerObject().Get()});
        };
        action->onEnter = record;
        action->onLeave = record;
        Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}, {{"GO", "B"}}}, {"B", {action}, {{"BACK", "A"}}}});
        Ref<FsmInstance> otherMachine = MakeMachine("O", {{"X", {}}});
        Ref<PlovanFSM> owner = StartMachine("Ship", machine);
        Ref<PlovanFSM> otherOwner = StartMachine("Other", otherMachine);
        FsmStateNode& b = *machine->FindState("B");
        FsmStateNode& other = *otherMachine->FindState("X");
        machine->RaiseEventByName("GO");
        ASSERT_EQ(seen.size(), 1u);
        // Changed before the leave, and again before the next entering.
        for (int call = 0; call < 2; ++call)
        {
            c.change(*action, other, *otherOwner);
            machine->RaiseEventByName(call == 0 ? "BACK" : "GO");
            ASSERT_EQ(seen.size(), static_cast<size_t>(call + 2));
            const QuarnEngine::GameObject* wantOwner = (c.toOtherOwner ? otherOwner : owner)->get_gameObject().Get();
            EXPECT_EQ(seen.back().state, &b) << call;
            EXPECT_EQ(seen.back().machine, machine.Get()) << call;
            EXPECT_EQ(seen.back().owner, wantOwner) << call;
            if (c.toOtherOwner)
                machine->SetOwner(owner.Get());
        }
        QuarnEngine::Object::DestroyImmediate(owner->get_gameObject());
        QuarnEngine::Object::DestroyImmediate(otherOwner->get_gameObject());
    }
}

// The state names each action it starts as its current one for the length of its Enter, and the
// last one afterwards; a change of the current action during an Enter (the state left from
// there) is what the state names once the start is over, and an Enter that fails leaves the state
// naming that action, alive though its state let go of it.
TEST_F(FsmStateTest, TheCurrentActionOfAStartIsTheOneEnteredAndOutlivesAFailure)
{
    {
        std::vector<std::string> named;
        std::vector<Ref<ScriptedAction>> actions;
        for (const char* label : {"1", "2", "3"})
        {
            actions.push_back(StateTestAction(label, journal));
            actions.back()->onEnter = [&named](ScriptedAction& self) {
                FsmAction* current = self.GetState()->GetCurrentAction();
                named.push_back(current == &self ? self.label : "another");
            };
        }
        Ref<FsmInstance> machine = MakeMachine("M", {{"A", {actions[0], actions[1], actions[2]}}});
        Ref<PlovanFSM> owner = StartMachine("Ship", machine);
        EXPECT_EQ(named, (std::vector<std::string>{"1", "2", "3"}));
        EXPECT_EQ(machine->CurrentState()->GetCurrentAction(), actions[2].Get());
        QuarnEngine::Object::DestroyImmediate(owner->get_gameObject());
    }
    {
        // "9" was entered on the first visit; the second visit's "2" gives the state the array of
        // "9" alone and switches away, so that leaving names "9".
        Ref<ScriptedAction> nine = StateTestAction("9", journal);
        Ref<ScriptedAction> one = StateTestAction("1", journal);
        Ref<ScriptedAction> two = StateTestAction("2", journal);
        Ref<FsmInstance> machine = MakeMachine("M", {{"A", {nine}, {{"GO", "B"}}}, {"B", {}, {{"BACK", "A"}}}});
        Ref<PlovanFSM> owner = StartMachine("Ship", machine);
        FsmStateNode& a = *machine->FindState("A");
        machine->RaiseEventByName("GO");
        Ref<FsmActionArray> second = FsmActionArray::New(2);
        (*second)[0] = one;
        (*second)[1] = two;
        a.SetActions(second);
        two->onEnter = [&nine](ScriptedAction& self) {
            Ref<FsmActionArray> alone = FsmActionArray::New(1);
            (*alone)[0] = nine;
            self.GetState()->SetActions(alone);
            self.GetInstance()->SwitchState(self.GetInstance()->FindState("B"));
        };
        journal.clear();
        machine->RaiseEventByName("BACK");
        EXPECT_EQ(journal, (std::vector<std::string>{"1.Enter", "2.Enter", "9.Leave"}));
        EXPECT_EQ(a.GetCurrentAction(), nine.Get());
        QuarnEngine::Object::DestroyImmediate(owner->get_gameObject());
    }
    {
        bool destroyed = false;
        Ref<FsmInstance> machine;
        {
            Ref<ScriptedAction> failing = StateTestAction("f", journal);
            failing->onDestroy = [&destroyed] { destroyed = true; };
            failing->onEnter = [](ScriptedAction& self) {
                self.GetState()->SetActions(FsmActionArray::New(0));
                self.MarkFinished();
                throw System::InvalidOperationException("the action fails");
            };
            machine = MakeMachine("M", {{"A", {}}, {"F", {failing}}});
        }
        Ref<PlovanFSM> owner = StartMachine("Ship", machine);
        FsmStateNode* f = machine->FindState("F");
        EXPECT_THROW(machine->SwitchState(f), System::InvalidOperationException);
        EXPECT_FALSE(destroyed) << "the state still names it";
        ASSERT_NE(f->GetCurrentAction(), nullptr);
        EXPECT_EQ(static_cast<ScriptedAction*>(f->GetCurrentAction())->label, "f");
        QuarnEngine::Object::DestroyImmediate(owner->get_gameObject());
    }
}

// An action that finishes outside any pass of its state, the active list its last holder, goes once
// the list no longer has it: its destruction sees the list whole, the entries after it moved up.
TEST_F(FsmStateTest, AnActionLetGoOfByTheActiveListGoesOnceTheListIsWhole)
{
    std::vector<std::string> seenWhileDestroyed;
    FsmStateNode* state = nullptr;
    ScriptedAction* first = nullptr;
    Ref<FsmInstance> machine;
    Ref<PlovanFSM> owner;
    {
        Ref<ScriptedAction> one = StateTestAction("1", journal);
        Ref<ScriptedAction> two = StateTestAction("2", journal);
        Ref<ScriptedAction> three = StateTestAction("3", journal);
        machine = MakeMachine("M", {{"A", {one, two, three}}});
        owner = StartMachine("Ship", machine);
        state = machine->CurrentState();
        first = one.Get();
        one->onDestroy = [&seenWhileDestroyed, &state] {
            const FsmActionList& list = *state->GetActiveActions();
            for (int32_t i = 0; i < list.Count(); ++i)
                seenWhileDestroyed.push_back(list[i] ? static_cast<ScriptedAction&>(*list[i]).label : "null");
        };
        state->SetActions(FsmActionArray::New(0));
    }
    first->MarkFinished();
    EXPECT_EQ(seenWhileDestroyed, (std::vector<std::string>{"2", "3"}));
    QuarnEngine::Object::DestroyImmediate(owner->get_gameObject());
}

// The action that moves into position 0 when its predecessor finishes is not ticked in that frame.
TEST_F(FsmStateTest, TheActionMovingIntoAFinishedOnesPlaceWaitsForTheNextFrame)
{
    Ref<ScriptedAction> first = StateTestAction("1", journal);
    Ref<ScriptedAction> second = StateTestAction("2", journal);
    first->onTick = [](ScriptedAction& self) { self.MarkFinished(); };
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {first, second}}});
    StartMachine("Ship", machine);
    journal.clear();
    harness.StepFrame();
    EXPECT_EQ(journal, std::vector<std::string>{"1.Tick"});
    journal.clear();
    harness.StepFrame();
    EXPECT_EQ(journal, std::vector<std::string>{"2.Tick"});
}

TEST_F(FsmStateTest, ASwitchRequestedInEnterStopsTheStartPassAndHoldsBackFinished)
{
    Ref<ScriptedAction> jumper = StateTestAction("1", journal);
    jumper->onEnter = [](ScriptedAction& self) {
        self.MarkFinished();
        self.GetInstance()->RaiseEventByName("JUMP");
    };
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {jumper, StateTestAction("2", journal)}, {{"JUMP", "J"}, {"FINISHED", "F"}}},
                                                 {"J", {StateTestAction("j", journal)}},
                                                 {"F", {StateTestAction("f", journal)}}});
    StartMachine("Ship", machine);
    EXPECT_EQ(machine->GetCurrentStateName(), "J");
    EXPECT_EQ(journal, (std::vector<std::string>{"1.Enter", "1.Leave", "j.Enter"})) << "the second action is never entered";
}

TEST_F(FsmStateTest, LeavingReachesEveryEnteredActionFinishedOrDisabledSince)
{
    Ref<ScriptedAction> finished = FinishingAction("1", &journal);
    Ref<ScriptedAction> running = StateTestAction("2", journal);
    Ref<ScriptedAction> never = StateTestAction("3", journal);
    never->SetEnabled(false);
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {finished, running, never}, {{"GO", "B"}}}, {"B", {}, {{"BACK", "A"}}}});
    StartMachine("Ship", machine);
    machine->RaiseEventByName("GO");
    running->SetEnabled(false);
    journal.clear();
    machine->RaiseEventByName("BACK");
    machine->RaiseEventByName("GO");
    EXPECT_EQ(journal, (std::vector<std::string>{"1.Enter", "1.Leave", "2.Leave"}))
        << "the second was entered on the first visit, so it is left though disabled now";
}

TEST_F(FsmStateTest, AMissingActionKeepsItsStateFromFinishing)
{
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {scripting::MakeRef<FsmMissingAction>()}, {{"FINISHED", "B"}}}, {"B", {}}});
    StartMachine("Ship", machine);
    harness.StepFrames(3);
    EXPECT_EQ(machine->GetCurrentStateName(), "A");
}

TEST_F(FsmStateTest, LoopCountsAndTransitionLookups)
{
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {StateTestAction("a", journal)}, {{"GO", "A"}}}});
    AddMachine("Ship", machine);
    FsmStateNode* state = machine->FindState("A");
    for (int i = 0; i < 5; ++i)
        state->Enter();
    EXPECT_EQ(state->GetLoopCount(), 5);
    EXPECT_EQ(state->GetMaxLoopCount(), 5);
    state->ResetLoopCount();
    state->Enter();
    state->Enter();
    EXPECT_EQ(state->GetLoopCount(), 2);
    EXPECT_EQ(state->GetMaxLoopCount(), 5);

    EXPECT_FALSE(state->GetTransition(-1));
    EXPECT_FALSE(state->GetTransition(1));
    ASSERT_TRUE(state->GetTransition(0));
    EXPECT_EQ(state->GetTransitionIndex(state->GetTransition(0).Get()), 0);
    Ref<FsmStateLink> stranger = scripting::MakeRef<FsmStateLink>(state->GetTransition(0).Get());
    EXPECT_EQ(state->GetTransitionIndex(stranger.Get()), -1) << "found by identity, not by contents";
    EXPECT_EQ(FsmStateNode::GetStateLabel(state), "Ship : M : A");
}

// A start from below the first action is an index error that enters nothing; from the end of the
// actions there is nothing left to start.
TEST_F(FsmStateTest, AStartBelowTheFirstActionIsAnIndexErrorAndOneFromTheEndStartsNothing)
{
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {StateTestAction("a", journal), StateTestAction("b", journal)}}});
    AddMachine("Ship", machine);
    FsmStateNode* state = machine->FindState("A");
    journal.clear();
    for (const int32_t first : {-1, -2, std::numeric_limits<int32_t>::min()})
        EXPECT_THROW(state->StartActionsFrom(first), System::IndexOutOfRangeException) << first;
    EXPECT_TRUE(state->GetActiveActions()->Count() == 0);
    EXPECT_TRUE(state->StartActionsFrom(2));
    EXPECT_TRUE(journal.empty()) << "no action was entered";
}

// An update leaves every state of its machine at loop count 0, whichever way a count rose since the
// update before and even when no state is entered during the update itself.
TEST_F(FsmStateTest, AnUpdateResetsEveryLoopCountHoweverItRose)
{
    struct Case
    {
        const char* name;
        std::function<void(FsmInstance&)> raise;
    };
    const Case cases[] = {
        {"a state entered between updates", [](FsmInstance& machine) { machine.FindState("B")->Enter(); }},
        {"a count set", [](FsmInstance& machine) { machine.FindState("B")->SetLoopCount(3); }},
        {"a states array holding a state counted before the last update",
         [this](FsmInstance& machine) {
             Ref<FsmStateNode> counted = scripting::MakeRef<FsmStateNode>(&machine);
             counted->SetName("C");
             counted->SetLoopCount(2);
             harness.StepFrame();
             Ref<FsmStateNodeArray> states = FsmStateNodeArray::New(3);
             (*states)[0] = machine.FindState("A");
             (*states)[1] = machine.FindState("B");
             (*states)[2] = counted;
             machine.SetStates(states);
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        Ref<FsmInstance> machine = MakeMachine("M", {{"A", {StateTestAction("a", journal)}}, {"B", {}}});
        Ref<QuarnEngine::GameObject> ship = StartMachine("Ship", machine)->get_gameObject();
        harness.StepFrame();
        c.raise(*machine);
        harness.StepFrame();
        const FsmStateNodeArray& states = *machine->GetStates();
        for (int32_t i = 0; i < states.Length(); ++i)
            EXPECT_EQ(states[i]->GetLoopCount(), 0) << states[i]->GetName();
        QuarnEngine::Object::DestroyImmediate(ship);
    }
}
} // namespace fsmtest

SCRIPT_REGISTER_CLASS(fsmtest::AttachCountingAction, "Quarn.StateMachine.Tests.dll", "Quarn.StateMachine.Tests", "AttachCountingAction")
{
    c.Base<fsmtest::ScriptedAction>();
}
SCRIPT_REGISTER_CLASS(fsmtest::BelowScriptedAction, "Quarn.StateMachine.Tests.dll", "Quarn.StateMachine.Tests", "BelowScriptedAction")
{
    c.Base<fsmtest::ScriptedAction>();
}
SCRIPT_REGISTER_CLASS(fsmtest::BelowAttachCountingAction, "Quarn.StateMachine.Tests.dll", "Quarn.StateMachine.Tests",
                      "BelowAttachCountingAction")
{
    c.Base<fsmtest::AttachCountingAction>();
}
