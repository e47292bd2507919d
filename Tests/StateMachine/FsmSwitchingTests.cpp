// When a machine switches state: after the processing that asked for it, at most the loop limit
// times in one run, paused at breakpoints; and the physics messages.
#include <algorithm>

#include "FsmMachineTestSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/ControllerColliderHit.h"
#include "Scripts/StateMachine/FsmActionStore.h"
#include "Scripts/StateMachine/FsmCallStack.h"
#include "Scripts/StateMachine/FsmDebugLog.h"
#include "Scripts/StateMachine/FsmSendTarget.h"

namespace fsmtest
{
namespace
{
// "Idle" raises GO in its own machine on its first tick, which leads into the states given.
StateSpec SwitchTestIdle(std::vector<std::string>& journal)
{
    // The raise happens inside a tick, so the switch out of "Idle" comes only after that tick,
    // still within the same update. The looping tests rely on this: one StepFrame carries the
    // machine from "Idle" through the whole chain of switches.
    Ref<ScriptedAction> kick = scripting::MakeRef<ScriptedAction>("idle", &journal);
    kick->onTick = [](ScriptedAction& self) { self.GetInstance()->RaiseEventByName("GO"); };
    return {"Idle", {kick}, {{"GO", "A"}}};
}

// Counts whole entries only, so "a.Enter" does not match "a.Event GO". Entries have the form
// label, dot, step, with the event name added for events.
size_t SwitchTestCount(const std::vector<std::string>& journal, const std::string& entry)
{
    // std::count returns a signed difference; the cast lets callers compare it with unsigned
    // literals such as 1000u.
    return static_cast<size_t>(std::count(journal.begin(), journal.end(), entry));
}
} // namespace

// Adds nothing to the base fixture; it only groups these tests under a suite name of their own.
class FsmSwitchTest : public FsmSceneTest
{
};

// A state that finishes at once and returns to itself on "FINISHED" is entered as often as the
// loop limit allows within one update; the next entry disables the owner and logs once.
TEST_F(FsmSwitchTest, TheLoopLimitStopsAMachineThatKeepsSwitching)
{
    Ref<FsmInstance> machine = MakeMachine("M", {SwitchTestIdle(journal), {"A", {FinishingAction("a", &journal)}, {{"FINISHED", "A"}}}});
    Ref<PlovanFSM> owner = StartMachine("Ship", machine);
    // The error must be announced before the frame that logs it. The limit in force is appended to
    // the text; no limit is set here, so 1000 is the machine's own default.
    harness.Log().ExpectError(FsmInstance::kLoopLimitText + std::string("1000"));
    harness.StepFrame();
    // The first entry comes from GO and the other 999 from FINISHED. The entry that would be
    // number 1001 is the one refused.
    EXPECT_EQ(SwitchTestCount(journal, "a.Enter"), 1000u);
    EXPECT_FALSE(owner->get_enabled());
    EXPECT_TRUE(machine->GetStopped());
    EXPECT_EQ(harness.Log().CountContaining(FsmInstance::kLoopLimitText), 1u);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(FsmSwitchTest, APingPongStopsAfterTheConfiguredLoopCount)
{
    Ref<FsmInstance> machine = MakeMachine("M", {SwitchTestIdle(journal),
                                                 {"A", {FinishingAction("a", &journal)}, {{"FINISHED", "B"}}},
                                                 {"B", {FinishingAction("b", &journal)}, {{"FINISHED", "A"}}}});
    machine->SetMaxLoopCount(3);
    Ref<PlovanFSM> owner = StartMachine("Ship", machine);
    harness.Log().ExpectError(FsmInstance::kLoopLimitText + std::string("3"));
    harness.StepFrame();
    // The limit holds for each state, not for the total of switches. With 3 the run goes A, B, A,
    // B, A, B, which is six entries in all, and stops when A would be entered a fourth time.
    EXPECT_EQ(SwitchTestCount(journal, "a.Enter"), 3u);
    EXPECT_EQ(SwitchTestCount(journal, "b.Enter"), 3u);
    EXPECT_FALSE(owner->get_enabled());
}

TEST_F(FsmSwitchTest, ASwitchAskedForDuringATickHappensAfterTheTickInTheSameUpdate)
{
    Ref<ScriptedAction> asker = scripting::MakeRef<ScriptedAction>("a", &journal);
    Ref<ScriptedAction> after = scripting::MakeRef<ScriptedAction>("a2", &journal);
    std::string stateDuringTick;
    // The state name is read straight after the raise, while the tick is still running, to show
    // that the raise returned without switching.
    asker->onTick = [&stateDuringTick](ScriptedAction& self) {
        self.GetInstance()->RaiseEventByName("GO");
        stateDuringTick = self.GetInstance()->GetCurrentStateName();
    };
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {asker, after}, {{"GO", "B"}}}, {"B", {scripting::MakeRef<ScriptedAction>("b", &journal)}}});
    StartMachine("Ship", machine);
    // Drops what starting the machine wrote, so the journal compared below holds this one frame
    // only.
    journal.clear();
    harness.StepFrame();
    EXPECT_EQ(stateDuringTick, "A") << "the switch waits while its own state is working";
    // The event reaches both actions from inside the first one's tick, so "a2.Event GO" comes
    // before "a2.Tick". The second action still gets its tick, then both leave in order. B is
    // entered in this update but not ticked, hence no "b.Tick" at the end.
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Tick", "a.Event GO", "a2.Event GO", "a2.Tick", "a.Leave", "a2.Leave", "b.Enter"}));
    EXPECT_EQ(machine->GetPreviousState()->GetName(), "A");
}

TEST_F(FsmSwitchTest, ABreakpointHoldsEveryMachineUntilThePauseIsCleared)
{
    // Breakpoints are switched on for the class as a whole, and the pause is shared in the same
    // way. That is why a breakpoint in one machine also stops the other.
    FsmInstance::SetBreakpointsEnabled(true);
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}, {{"GO", "B"}}}, {"B", {scripting::MakeRef<ScriptedAction>("b", &journal)}}});
    machine->FindState("B")->SetIsBreakpoint(true);
    Ref<ScriptedAction> ticker = scripting::MakeRef<ScriptedAction>("other", &journal);
    ticker->onLateTick = [](ScriptedAction&) {};
    Ref<FsmInstance> other = MakeMachine("Other", {{"O", {ticker}}});
    StartMachine("Ship", machine);
    StartMachine("Boat", other);

    // Raised from outside any processing, so the switch runs before the call returns. B is already
    // the current state at that point, but the breakpoint holds back its entry, so its action has
    // not been called.
    machine->RaiseEventByName("GO");
    EXPECT_EQ(machine->GetCurrentStateName(), "B");
    EXPECT_FALSE(machine->GetStateEntered());
    EXPECT_TRUE(FsmInstance::GetPaused());
    EXPECT_TRUE(FsmInstance::GetHitBreakpoint());
    harness.StepFrames(2);
    EXPECT_EQ(SwitchTestCount(journal, "other.Tick"), 0u) << "no machine updates while paused";
    EXPECT_EQ(SwitchTestCount(journal, "other.LateTick"), 2u) << "late updates of entered states go on";
    journal.clear();

    FsmInstance::SetPaused(false);
    harness.StepFrame();
    // The journal was emptied while paused, so the held entry of B must be the very first thing to
    // happen, ahead of the other machine's tick in the same frame.
    EXPECT_EQ(journal.front(), "b.Enter");
    EXPECT_TRUE(machine->GetStateEntered());
    EXPECT_FALSE(machine->HasPendingSwitch());
}

TEST_F(FsmSwitchTest, SingleSteppingPausesAtTheFirstSwitchOfAnyMachineAndEnds)
{
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}, {{"GO", "B"}}}, {"B", {}}});
    StartMachine("Ship", machine);
    // Turned on after the start, so the first switch it meets is A to B. No state here is a
    // breakpoint; step mode alone causes the pause, and it is used up by that one switch.
    FsmInstance::SetStepMode(true);
    machine->RaiseEventByName("GO");
    EXPECT_TRUE(FsmInstance::GetPaused());
    EXPECT_FALSE(FsmInstance::GetStepMode());
    EXPECT_EQ(FsmInstance::GetPausedMachine(), machine.Get());
    EXPECT_EQ(FsmInstance::GetPausedState()->GetName(), "B");
}

TEST_F(FsmSwitchTest, GoingBackRightAfterTheStartDoesNothing)
{
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}, {{"GO", "B"}}}, {"B", {}}});
    StartMachine("Ship", machine);
    // No state has been left yet, so there is nothing to return to and the machine stays in A.
    // After GO the previous state is A, and the same call does switch back.
    machine->GotoPreviousState();
    EXPECT_EQ(machine->GetCurrentStateName(), "A");
    machine->RaiseEventByName("GO");
    machine->GotoPreviousState();
    EXPECT_EQ(machine->GetCurrentStateName(), "A");
}

// Transitions are read from their arrays without holding them. A raise from outside the machine
// switches before it returns, so the state entered may replace the very array the transition was
// taken from (its state's, or the machine's global ones): the raise still ends cleanly, with that
// transition kept as the last one.
TEST_F(FsmSwitchTest, ASwitchThatReplacesTheTransitionsItWasTakenFromEndsCleanly)
{
    for (bool global : {false, true})
    {
        SCOPED_TRACE(global ? "global transition" : "state transition");
        Ref<ScriptedAction> replacer = scripting::MakeRef<ScriptedAction>("b", &journal);
        // Runs while the raise that took the transition is still in progress, which is the moment
        // when the array can vanish under it.
        replacer->onEnter = [global](ScriptedAction& self) {
            FsmInstance& machine = *self.GetInstance();
            if (global)
                machine.SetGlobalTransitions(FsmStateLinkArray::New(0));
            else
                machine.FindState("A")->SetTransitions(FsmStateLinkArray::New(0));
        };
        const std::vector<std::pair<std::string, std::string>> toB = {{"GO", "B"}};
        // The GO transition is placed either on the state or among the global ones, never both, so
        // each pass proves the case it names.
        Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}, global ? decltype(toB){} : toB}, {"B", {replacer}}}, global ? toB : decltype(toB){});
        Ref<QuarnEngine::GameObject> ship = StartMachine("Ship", machine)->get_gameObject();
        machine->RaiseEventByName("GO");
        EXPECT_EQ(machine->GetCurrentStateName(), "B");
        // An assertion rather than an expectation, because the next line dereferences the pointer.
        ASSERT_NE(machine->GetLastTransition(), nullptr);
        EXPECT_EQ(machine->GetLastTransition()->GetTargetState(), "B");
        QuarnEngine::Object::DestroyImmediate(ship);
    }
}

// The collision event goes out only when no action of the state switched already.
TEST_F(FsmSwitchTest, ACollisionRaisesItsEventUnlessAnActionSwitchedFirst)
{
    for (bool actionSwitches : {false, true})
    {
        SCOPED_TRACE(actionSwitches);
        // The first pass leaves one "a.Event COLLISION ENTER" behind; without clearing, the second
        // pass would count 1 where it expects 0.
        journal.clear();
        Ref<ScriptedAction> watcher = scripting::MakeRef<ScriptedAction>("a", &journal);
        if (actionSwitches)
            watcher->onCollision = [](ScriptedAction& self) { self.GetInstance()->RaiseEventByName("GO"); };
        // A has a way out for both events, so the final state tells which came first: B if the
        // action's GO won, C if the collision event was raised.
        Ref<FsmInstance> machine =
            MakeMachine("M", {{"A", {watcher}, {{"GO", "B"}, {"COLLISION ENTER", "C"}}}, {"B", {}}, {"C", {}}});
        StartMachine("Ship", machine);
        Ref<QuarnEngine::Collision> collision = scripting::MakeRef<QuarnEngine::Collision>();
        machine->OnCollisionEnter(collision);
        EXPECT_EQ(machine->GetCurrentStateName(), actionSwitches ? "B" : "C");
        EXPECT_EQ(machine->GetLastCollision().Get(), collision.Get());
        EXPECT_EQ(SwitchTestCount(journal, "a.Event COLLISION ENTER"), actionSwitches ? 0u : 1u);
        EXPECT_EQ(FsmCallStack::Depth(), 0);
    }
}

TEST_F(FsmSwitchTest, AControllerHitRaisesItsEventEvenWithoutACurrentState)
{
    Ref<FsmInstance> listener = MakeMachine("Listener", {{"L", {}, {{"CONTROLLER COLLIDER HIT", "Hit"}}}, {"Hit", {}}});
    Ref<PlovanFSM> listenerOwner = StartMachine("Boat", listener);
    Ref<ScriptedAction> action = scripting::MakeRef<ScriptedAction>("a", &journal);
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {action}}});
    StartMachine("Ship", machine);

    machine->OnControllerHit(scripting::MakeRef<QuarnEngine::ControllerColliderHit>());
    EXPECT_EQ(action->controllerHits, 1) << "active actions get the hit";

    // Leaves the machine with no current state, so no action can receive the next hit and only the
    // event remains to be seen.
    machine->LeaveCurrentState();
    Ref<FsmSendTarget> target = scripting::MakeRef<FsmSendTarget>();
    target->kind = FsmSendTargetKind::FsmComponent;
    target->machineComponent = listenerOwner;
    // Sends the machine's events to the listener's component, so the listener moving to "Hit"
    // proves that the event was raised.
    machine->SetEventTarget(target);
    machine->OnControllerHit(scripting::MakeRef<QuarnEngine::ControllerColliderHit>());
    EXPECT_EQ(listener->GetCurrentStateName(), "Hit");
    EXPECT_EQ(action->controllerHits, 1);
}

TEST_F(FsmSwitchTest, InsideTheEditorEveryTransitionIsLoggedWhateverTheSwitch)
{
    harness.SetIsEditor(true);
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {}, {{"GO", "B"}}}, {"B", {}}});
    StartMachine("Ship", machine);
    FsmDebugLog::SetLoggingEnabled(false);
    // Removes what the start logged, so the single entry expected below belongs to GO alone.
    machine->GetDebugLog()->Clear();
    machine->RaiseEventByName("GO");
    const FsmDebugLogEntryList& entries = *machine->GetDebugLog()->GetEntries();
    ASSERT_EQ(entries.Count(), 1);
    EXPECT_EQ(entries[0]->GetKind(), FsmLogEntryKind::Transition);
    // The entry names the state being left, while its transition names the one being entered.
    EXPECT_EQ(entries[0]->GetState()->GetName(), "A");
    EXPECT_EQ(entries[0]->GetTransition()->GetTargetState(), "B");
}

// The component only ever calls the gizmo pass from the editor; the icon still goes through the
// engine's binding.
TEST_F(FsmSwitchTest, TheGizmoPassDrawsTheIconThroughTheEngineAndTheEditedStatesActions)
{
    struct GizmoAction : ScriptedAction
    {
        using ScriptedAction::ScriptedAction;
        void DrawGizmos() override { journal->push_back(label + ".Gizmos"); }
        void DrawGizmosSelected() override { journal->push_back(label + ".Selected"); }
    };
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {scripting::MakeRef<GizmoAction>("a", &journal)}}});
    StartMachine("Ship", machine);
    PlovanFSM::SetShowGizmoIcons(true);
    journal.clear();
    machine->DrawGizmos();
    // A is the current state here, yet nothing is drawn: the pass follows the edited state, not
    // the running one.
    EXPECT_TRUE(journal.empty()) << "nothing is edited";
    machine->SetEditState(machine->FindState("A"));
    machine->DrawGizmos();
    machine->DrawGizmosSelected();
    EXPECT_EQ(journal, (std::vector<std::string>{"a.Gizmos", "a.Selected"}));

    // An edited state without an action store draws nothing, and fails nothing.
    Ref<FsmStateNode> bare = scripting::MakeRef<FsmStateNode>(machine.Get());
    bare->SetActionStore(nullptr);
    // Handed over as a raw pointer, so the local reference has to outlive both gizmo calls.
    machine->SetEditState(bare.Get());
    journal.clear();
    EXPECT_NO_THROW(machine->DrawGizmos());
    EXPECT_NO_THROW(machine->DrawGizmosSelected());
    EXPECT_TRUE(journal.empty());
}
} // namespace fsmtest

namespace fsmtest
{
// A failure inside a machine's processing must not leave the machine on the call stack: later
// raises would take it for the executing machine and hold their switches back.
TEST_F(FsmSwitchTest, AFailureInsideAMachineLeavesTheCallStackAsItWas)
{
    Ref<FsmInstance> lost = MakeMachine("Lost", {{"A", {}}});
    // No state bears this name, so the start finds none to enter and throws.
    lost->SetStartStateName("Nowhere");
    // Added without being started, so that the throwing Start call can sit inside the expectation
    // below.
    AddMachine("Ship", lost);
    EXPECT_THROW(lost->Start(), System::NullReferenceException) << "no start state";
    EXPECT_EQ(FsmCallStack::Depth(), 0);

    Ref<ScriptedAction> thrower = scripting::MakeRef<ScriptedAction>("t", &journal);
    thrower->onTick = [](ScriptedAction&) { throw System::InvalidOperationException("broken action"); };
    Ref<FsmInstance> machine = MakeMachine("M", {{"A", {thrower}, {{"GO", "B"}}}, {"B", {}}});
    StartMachine("Boat", machine);
    // Update is called directly, so the action's exception passes through the machine and reaches
    // the test.
    EXPECT_THROW(machine->Update(), System::InvalidOperationException);
    EXPECT_EQ(FsmCallStack::Depth(), 0);
    machine->RaiseEventByName("GO");
    // The switch is done as soon as the raise returns, which shows that the machine is no longer
    // taken for the executing one after the failed update.
    EXPECT_EQ(machine->GetCurrentStateName(), "B");
}
} // namespace fsmtest
