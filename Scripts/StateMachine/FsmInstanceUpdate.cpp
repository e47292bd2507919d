// Running a machine: the frame, fixed-step, late and GUI updates, carrying out requested switches,
// the loop limit, transitions, the debugging pause, the physics messages and the gizmo passes.
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmCallStack.h"
#include "Scripts/StateMachine/FsmClock.h"
#include "Scripts/StateMachine/FsmDebugLog.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/Internal/FsmActivePass.h"
#include "Scripts/StateMachine/Internal/FsmCallStackFrame.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine
{
// One update of the machine, for as long as it lives. A machine its living owner holds is
// borrowed: the owner hands over the reference it lets go of meanwhile (HoldUntilUpdateEnds), and
// the last update to end lets go of it, after everything else the update did. Any other machine
// is held by the scope.
class FsmInstance::UpdateScope
{
public:
    explicit UpdateScope(FsmInstance& machine) : UpdateScope(machine, FsmIsAlive(machine.owner)) {}
    // For a caller that has asked whether the owner lives.
    UpdateScope(FsmInstance& machine, bool ownerAlive) : m_Machine(machine)
    {
        // An owner whose machine is a different one does not keep this one alive, so in that case
        // the scope takes its own reference.
        const bool heldByOwner = ownerAlive && machine.owner->GetMachine() == &machine;
        if (!heldByOwner)
            m_Keep = &machine;
        // A count rather than a flag, because updates can nest. With two under way, the inner
        // one's end brings it to 1 and leaves the handed-over reference alone; the outer one's end
        // brings it to 0 and takes it.
        ++machine.updatesUnderWay;
    }
    // Inline, as it ends every update.
    [[gnu::always_inline]] ~UpdateScope()
    {
        if (--m_Machine.updatesUnderWay == 0 && m_Machine.heldUntilUpdateEnds)
            m_Keep = std::move(m_Machine.heldUntilUpdateEnds);
    }
    UpdateScope(const UpdateScope&) = delete;
    UpdateScope& operator=(const UpdateScope&) = delete;

private:
    FsmInstance& m_Machine;
    // Released after the destructor's body: the machine may go with it.
    scripting::Ref<FsmInstance> m_Keep;
};

// Inline in Update, which ticks the state without a call.
[[gnu::always_inline]] inline void FsmInstance::TickState(FsmStateNode& state)
{
    // Set before the tick, so that the state and its actions find this machine while they run.
    state.SetFsm(this);
    FsmTickState(state);
    // A switch requested during the tick is carried out in the same frame.
    UpdateStateChanges();
}

// Intended for use while an update is under way, since the reference is released when an
// UpdateScope brings the count back to 0. A second handover before then replaces the first.
void FsmInstance::HoldUntilUpdateEnds(scripting::Ref<FsmInstance> reference)
{
    heldUntilUpdateEnds = std::move(reference);
}

// With a dead owner or while paused, neither delayed events nor the state are advanced. Otherwise
// a state still waiting to be entered comes first, then the delayed events, then the tick.
void FsmInstance::Update()
{
    FsmClock::Start();
    const bool ownerAlive = FsmIsAlive(owner);
    const UpdateScope scope(*this, ownerAlive);
    if (!ownerAlive || GetPaused())
        return;
    // Measured before this update's frame is pushed and compared after it is popped. A difference
    // means that something run in between left pushes and pops unpaired.
    const ptrdiff_t extent = FsmCallStack::Extent();
    FsmCallStackHeldFrame frame(this);
    // A switch stopped at a breakpoint, or a call to Break, leaves the current state not entered.
    // The first update after the pause is lifted enters it here.
    if (!stateEntered)
        Continue();
    // The two flags spare a machine with nothing delayed from reading the lists. The queued flag
    // is cleared once all three lists are found empty.
    if (delayedEventsQueued || delayedEventsHandedOut)
    {
        if (delayedEvents->Count() != 0 || delayedEventsPass->Count() != 0 || delayedEventsDone->Count() != 0)
            UpdateDelayedEvents();
        else
            delayedEventsQueued = false;
    }
    // Read after the delayed events, which may have switched to another state.
    if (FsmStateNode* state = CurrentState())
        TickState(*state);
    frame.Pop();
    if (FsmCallStack::Extent() != extent)
        WriteStackBalanceError(FsmCallStack::DepthOfExtent(extent));
}

void FsmInstance::FixedUpdate()
{
    const UpdateScope scope(*this);
    FsmCallStackFrame frame(this);
    // A state held at a breakpoint has not been entered, so it gets no fixed ticks until Continue
    // has entered it.
    if (CurrentState() != nullptr && stateEntered)
        FixedUpdateState(CurrentState());
    frame.Pop();
}

void FsmInstance::LateUpdate()
{
    const UpdateScope scope(*this);
    FsmCallStackFrame frame(this);
    if (CurrentState() != nullptr && stateEntered)
        LateUpdateState(CurrentState());
    frame.Pop();
}

// Pushes no frame and carries out no switch itself. An event raised from the GUI goes through
// RaiseEventTo, which does so when this machine is not on top of the stack.
void FsmInstance::DrawGui()
{
    if (FsmStateNode* state = CurrentState())
        state->DrawGui();
}

void FsmInstance::UpdateState(FsmStateNode* state)
{
    TickState(FsmRequire(state));
}

void FsmInstance::FixedUpdateState(FsmStateNode* state)
{
    FsmStateNode& target = FsmRequire(state);
    target.SetFsm(this);
    target.FixedTick();
    UpdateStateChanges();
}

void FsmInstance::LateUpdateState(FsmStateNode* state)
{
    FsmStateNode& target = FsmRequire(state);
    target.SetFsm(this);
    target.LateTick();
    UpdateStateChanges();
}

// Follows a whole chain of switches in one call: if entering B requests C, the loop enters C next.
// EnterState clears the request before running the state's actions, so the loop ends when a state
// asks for nothing further.
void FsmInstance::CarryOutStateChanges()
{
    while (switchToState)
    {
        // Needed for breakpoints: SwitchState then returns with the request still set, and without
        // this test the loop would switch to the same state again and again.
        if (GetPaused())
            break;
        SwitchState(switchToState.Get());
    }
    // Skipped while no state was entered anywhere since the last reset: an update that changes
    // nothing then reads none of the states.
    const uint32_t epoch = FsmStateNode::LoopCountEpoch();
    if (loopCountsResetAt == epoch)
        return;
    // Counts are reset after the chain has ended, so the loop limit measures entries within a
    // chain and not over the machine's life.
    const FsmStateNodeArray& all = FsmRequire(states.Get());
    for (int32_t i = 0; i < all.Length(); ++i)
        FsmRequire(all[i].Get()).ResetLoopCount();
    loopCountsResetAt = epoch;
}

void FsmInstance::SwitchState(FsmStateNode* target)
{
    if (target == nullptr)
        return;
    // The target stays alive while it is entered even if an action replaces the states array.
    const scripting::Ref<FsmStateNode> keep(target);
    // A state that was stopped before being entered is replaced without being left, so its Leave
    // does not run without a matching Enter.
    if (CurrentState() != nullptr && stateEntered)
        ExitState(CurrentState());
    SetCurrentState(target);
    const bool breakpoint = GetBreakpointsEnabled() && target->GetIsBreakpoint();
    // A null step machine makes stepping apply to whichever machine switches next.
    const bool step = GetStepMode() && (GetStepMachine() == nullptr || GetStepMachine() == this);
    if (breakpoint || step)
    {
        // The target is already current but its actions have not run; Update sees this flag after
        // the pause and enters it through Continue.
        stateEntered = false;
        PauseAtBreakpoint();
        return;
    }
    EnterState(target);
}

void FsmInstance::EnterState(FsmStateNode* state)
{
    eventTarget = nullptr;
    enteredSinceStop = true;
    stateEntered = true;
    // Cleared before Enter runs, so that a switch requested by the state's own actions is not
    // lost.
    switchToState = nullptr;
    if (FsmDebugLog::GetLoggingEnabled())
        GetDebugLog()->LogEnterState(state);
    FsmStateNode& target = FsmRequire(state);
    // With a maximum of 3, a state whose count is 0, 1 or 2 is entered, and one at 3 stops the
    // machine instead.
    if (target.GetLoopCount() < GetMaxLoopCount())
    {
        target.SetFsm(this);
        target.Enter();
        return;
    }
    // Looping without end: stop the machine through its owner's disable handling.
    if (FsmIsAlive(owner))
        owner->set_enabled(false);
    GetDebugLog()->AddLine(2, kLoopLimitText + std::to_string(GetMaxLoopCount()) + kLoopLimitAdvice);
}

// After the handover previousState keeps the left state alive while its Leave runs. The current
// reference and name are cleared before that, so neither refers to the state any longer at that
// point.
void FsmInstance::ExitState(FsmStateNode* state)
{
    // The current state's reference moves over when it is the state left.
    if (currentState.Get() == state)
        previousState = std::move(currentState);
    else
        previousState = state;
    if (FsmDebugLog::GetLoggingEnabled())
        GetDebugLog()->LogExitState(state);
    currentState = nullptr;
    currentStateName.clear();
    FsmStateNode& target = FsmRequire(state);
    target.SetFsm(this);
    target.Leave();
}

bool FsmInstance::DoTransition(FsmStateLink* transition, bool isGlobal)
{
    FsmStateLink& link = FsmRequire(transition);
    FsmStateNode* target = FindState(link.GetTargetState());
    if (target == nullptr)
        return false;
    // From here on the link is held as the last transition: callers may pass one they borrow.
    if (lastTransition.Get() != &link)
        lastTransition = &link;
    // Depends on running in the editor, not on whether logging is enabled.
    if (QuarnEngine::Application::get_isEditor())
        GetDebugLog()->LogTransition(isGlobal ? nullptr : CurrentState(), &link);
    // Replaces a request not yet carried out: the last transition taken wins.
    switchToState = target;
    // When this machine is the sender, its own code is still running, so the switch waits for that
    // code's caller instead of leaving the state in the middle of its actions. For an event from
    // elsewhere it is carried out now.
    if (GetCurrentEventData()->senderMachine.Get() != this)
        UpdateStateChanges();
    return true;
}

// Switches directly, without a transition. Leaving an entered state makes it the previous one, so
// two calls in a row from B, with A as previous, go to A and then back to B.
void FsmInstance::GotoPreviousState()
{
    if (previousState)
        SwitchState(previousState.Get());
}

void FsmInstance::PauseAtBreakpoint()
{
    // The machine recorded as paused is the one on top of the call stack, which may differ from
    // this one; with an empty stack both the machine and the state are null.
    FsmInstance* top = FsmCallStack::Current();
    SetPausedMachine(top);
    SetPausedState(top != nullptr ? top->CurrentState() : nullptr);
    SetPaused(true);
    SetHitBreakpoint(true);
    if (FsmDebugLog::GetLoggingEnabled())
        GetDebugLog()->LogBreak();
    // Stepping ends with each pause, so a further step has to be asked for again.
    SetStepMode(false);
}

void FsmInstance::Break()
{
    // Marks the state as not entered, so resuming enters it again from its beginning; ErrorBreak
    // leaves the flag alone and does not cause that.
    stateEntered = false;
    PauseAtBreakpoint();
}

void FsmInstance::ErrorBreak(const scripting::Ref<scripting::ScriptObject>& data)
{
    SetErrorBreak(true);
    SetErrorBreakData(data);
    PauseAtBreakpoint();
}

// The pause is lifted before the state is entered, because CarryOutStateChanges would otherwise
// stop at once on a switch requested by its actions.
void FsmInstance::Continue()
{
    stateEntered = true;
    SetPaused(false);
    SetErrorBreak(false);
    SetHitBreakpoint(false);
    EnterState(CurrentState());
}

// The six physics messages share this pattern. The object is stored first, so that actions can
// read it, and the state's actions are offered the message; the built-in event is raised when they
// return false. As this machine is on top of the stack, a transition on that event is just
// recorded, and UpdateStateChanges must carry it out before the frame is popped.
void FsmInstance::OnCollisionEnter(const scripting::Ref<QuarnEngine::Collision>& collision)
{
    const scripting::Ref<FsmInstance> keep(this);
    FsmCallStackFrame frame(this);
    lastCollision = collision;
    if (!RequireCurrentState().CollisionEnter(collision.Get()))
        RaiseBuiltIn(FsmNamedEvent::kCollisionEnter);
    UpdateStateChanges();
    frame.Pop();
}

void FsmInstance::OnCollisionStay(const scripting::Ref<QuarnEngine::Collision>& collision)
{
    const scripting::Ref<FsmInstance> keep(this);
    FsmCallStackFrame frame(this);
    lastCollision = collision;
    if (!RequireCurrentState().CollisionStay(collision.Get()))
        RaiseBuiltIn(FsmNamedEvent::kCollisionStay);
    UpdateStateChanges();
    frame.Pop();
}

void FsmInstance::OnCollisionExit(const scripting::Ref<QuarnEngine::Collision>& collision)
{
    const scripting::Ref<FsmInstance> keep(this);
    FsmCallStackFrame frame(this);
    lastCollision = collision;
    if (!RequireCurrentState().CollisionExit(collision.Get()))
        RaiseBuiltIn(FsmNamedEvent::kCollisionExit);
    UpdateStateChanges();
    frame.Pop();
}

void FsmInstance::OnTriggerEnter(const scripting::Ref<QuarnEngine::Collider>& collider)
{
    const scripting::Ref<FsmInstance> keep(this);
    FsmCallStackFrame frame(this);
    // Kept apart from lastCollision: trigger messages replace this collider and leave the stored
    // collision as it was.
    lastTriggerCollider = collider;
    if (!RequireCurrentState().TriggerEnter(collider.Get()))
        RaiseBuiltIn(FsmNamedEvent::kTriggerEnter);
    UpdateStateChanges();
    frame.Pop();
}

void FsmInstance::OnTriggerStay(const scripting::Ref<QuarnEngine::Collider>& collider)
{
    const scripting::Ref<FsmInstance> keep(this);
    FsmCallStackFrame frame(this);
    lastTriggerCollider = collider;
    if (!RequireCurrentState().TriggerStay(collider.Get()))
        RaiseBuiltIn(FsmNamedEvent::kTriggerStay);
    UpdateStateChanges();
    frame.Pop();
}

void FsmInstance::OnTriggerExit(const scripting::Ref<QuarnEngine::Collider>& collider)
{
    const scripting::Ref<FsmInstance> keep(this);
    FsmCallStackFrame frame(this);
    lastTriggerCollider = collider;
    if (!RequireCurrentState().TriggerExit(collider.Get()))
        RaiseBuiltIn(FsmNamedEvent::kTriggerExit);
    UpdateStateChanges();
    frame.Pop();
}

void FsmInstance::OnControllerHit(const scripting::Ref<QuarnEngine::ControllerColliderHit>& hit)
{
    const scripting::Ref<FsmInstance> keep(this);
    lastControllerHit = hit;
    if (FsmStateNode* state = CurrentState())
    {
        // The array is held for the loop, since an action may switch states or replace the state's
        // actions while it handles the hit.
        const scripting::Ref<FsmActionArray> actions = state->GetActions();
        for (int32_t i = 0; i < actions->Length(); ++i)
        {
            FsmAction& action = FsmRequire((*actions)[i].Get());
            if (action.GetActive())
                action.ControllerHit(hit.Get());
        }
    }
    // Raised whatever the actions did, unlike the collision and trigger messages. No frame is
    // pushed here, so RaiseEventTo carries out the switch unless this machine is already on top.
    RaiseBuiltIn(FsmNamedEvent::kControllerHit);
}

// A number without a built-in event is ignored. The event goes to the machine's eventTarget, so a
// target set by an action redirects built-in events too.
void FsmInstance::RaiseBuiltIn(int n)
{
    if (FsmNamedEvent* event = FsmNamedEvent::BuiltIn(n))
        RaiseEventTo(eventTarget.Get(), event);
}

void FsmInstance::DrawGizmos()
{
    if (!FsmIsAlive(owner))
        return;
    if (PlovanFSM::ShowGizmoIcons())
    {
        QuarnEngine::Vector3 position = owner->get_transform()->get_position();
        QuarnEngine::Gizmos::INTERNAL_CALL_DrawIcon(position, kGizmoIconName, true);
    }
    DrawEditStateGizmos(&FsmAction::DrawGizmos);
}

void FsmInstance::DrawGizmosSelected()
{
    DrawEditStateGizmos(&FsmAction::DrawGizmosSelected);
}

// Both gizmo passes share this loop and differ in the action method passed in. The drawn state is
// editState, not the current one, and it is held with its actions until the pass ends.
void FsmInstance::DrawEditStateGizmos(void (FsmAction::*pass)())
{
    if (!editState)
        return;
    const scripting::Ref<FsmStateNode> state = editState;
    state->SetFsm(this);
    if (!state->GetActionStore())
        return;
    const scripting::Ref<FsmActionArray> actions = state->GetActions();
    for (int32_t i = 0; i < actions->Length(); ++i)
        (FsmRequire((*actions)[i].Get()).*pass)();
}
} // namespace Quarn::StateMachine
