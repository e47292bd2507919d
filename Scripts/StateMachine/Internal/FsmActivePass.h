#pragma once
#include <cstdint>

#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"

// A state's passes over its running actions, inline for the state's own operations and for the
// machine's update, which ticks its current state without a call.
namespace Quarn::StateMachine
{
// Whether the state's machine has a living owner whose game object it keeps: the binding an
// attached action holds is then the one AttachToState gives.
[[gnu::always_inline]] inline const QuarnEngine::GameObject* FsmKeptOwnerOf(const FsmStateNode& state)
{
    const FsmInstance* const machine = state.FsmOrNull();
    return machine != nullptr ? machine->KeptOwnerGameObject() : nullptr;
}

// Before a call on a running action, while the state has not found its actions attached: attaches
// it to the state unless it is attached to the state, the state's machine and the owner object the
// machine has kept, as AttachToState would leave it. All three are read at every call: an action
// may rebind any of them during its own call. Gives whether the action is so attached afterwards.
// An action whose class has an AttachToState of its own gets the call every time, and counts as
// not attached, so that its state never stops checking.
inline bool FsmAttachForCall(FsmStateNode& state, FsmAction& action)
{
    if (!action.KeepsBaseAttach())
    {
        action.AttachToState(&state);
        return false;
    }
    const QuarnEngine::GameObject* kept = FsmKeptOwnerOf(state);
    if (kept != nullptr && action.IsAttachedAs(&state, state.FsmOrNull(), kept))
        return true;
    action.AttachToState(&state);
    kept = FsmKeptOwnerOf(state);
    return kept != nullptr && action.IsAttachedAs(&state, state.FsmOrNull(), kept);
}

// Calls the operation on each running action. The length is read again at every step: an action
// that finishes during its call leaves the list, and the one after it moves into its place
// without being called in this pass. Entries come from the state's copy of the list until the
// list changes during the pass (its version moves), and from the list from then on; while the
// copy holds the whole list its length is the copy's. The actions are borrowed from the active
// list: the state keeps what leaves the list during a pass until the pass is over, so the action
// being called outlives its call without a count change per call. Gives the length of the list
// after the pass.
//
// Attaching: a pass that begins with the owner alive and the state's stamp at the current binding
// epoch calls its actions without a check for as long as the epoch stays (nothing an action binds
// changed); otherwise every call is checked (FsmAttachForCall), and a pass over the whole copy, not
// empty, that found every action attached with the epoch unmoved sets the stamp.
template<class Call>
[[gnu::always_inline]] inline int32_t FsmForEachActive(FsmStateNode& state, FsmActionList& list, Call call)
{
    const FsmStateNode::ActivePass pass(state);
    FsmAction* const* copy = nullptr;
    bool whole = false;
    const int32_t copied = state.CurrentActiveCopy(list, &copy, &whole);
    const uint32_t version = list.Version();
    const uint32_t epoch = FsmAction::BindingEpoch();
    int32_t i = 0;
    if (whole)
    {
        // The whole list, none of it null. With the state's stamp at the current epoch, the
        // state's machine and the object it keeps for its owner are those the pass that set it
        // saw (a change of either moves the epoch): only whether the owner still lives is left
        // to ask.
        if (state.ActionsBoundAt(epoch) && state.FsmOrNull()->OwnerLives())
        {
            // Attached as of this epoch: a call is checked only once something moved it.
            while (i < copied)
            {
                FsmAction* const action = copy[i++];
                if (FsmAction::BindingEpoch() != epoch)
                    FsmAttachForCall(state, *action);
                call(*action);
                if (list.Version() != version)
                    break;
            }
        }
        else
        {
            bool allAttached = true;
            while (i < copied)
            {
                FsmAction* const action = copy[i++];
                allAttached = FsmAttachForCall(state, *action) && allAttached;
                call(*action);
                if (list.Version() != version)
                    break;
            }
            // Not for an empty copy: a stamp says the state has a machine with a kept owner object.
            if (list.Version() == version && allAttached && copied != 0 && FsmAction::BindingEpoch() == epoch)
                state.NoteActionsBound(epoch);
        }
        if (list.Version() == version)
            return copied;
    }
    for (; i < list.Count(); ++i)
    {
        FsmAction* const action = i < copied && list.Version() == version ? copy[i] : list[i].Get();
        if (action == nullptr)
            FsmThrowNullReference();
        FsmAttachForCall(state, *action);
        call(*action);
    }
    return list.Count();
}

// FsmStateNode::Tick: nothing once the state finished; else the frame time added to the state's
// time, a pass of Tick calls, and the finish check unless actions still run.
[[gnu::always_inline]] inline void FsmTickState(FsmStateNode& state)
{
    if (state.GetFinished())
        return;
    const float frameTime = QuarnEngine::Time::get_deltaTime();
    state.SetStateTime(state.GetStateTime() + frameTime);
    const int32_t running = FsmForEachActive(state, *state.GetActiveActions(), [](FsmAction& action) { action.Tick(); });
    // Actions still running: FinishIfAllDone would return without a change (with a machine to ask
    // about a pending switch), and most frames end here.
    if (state.FsmOrNull() != nullptr && running != 0)
        return;
    state.FinishIfAllDone();
}
} // namespace Quarn::StateMachine
