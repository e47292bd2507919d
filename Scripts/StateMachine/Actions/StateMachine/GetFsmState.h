/*
 * Declares an action that reports which state another machine is in. The machine is given directly
 * as a component or found through a game object, and the search result is kept in a private field
 * between calls. Enter and Tick both go through Work, so the name can be read once or followed
 * over time.
 */
#pragma once
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
// The public entries are the settings; the last entry, fsm, is private working state that Work
// fills in. Only storeResult is marked as required, since the machine can be named in either of
// two ways. The class body and the registration both expand this list.
#define GET_FSM_STATE_FIELDS(FIELD)                                                                                                   \
    FIELD(public, scripting::Ref<PlovanFSM>, fsmComponent, , .Attr<FsmTooltipAttribute>("Drag a PlovanFSM component here."))       \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                                   \
          .Attr<FsmTooltipAttribute>("If not specifyng the component above, specify the GameObject that owns the FSM"))            \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmUiHintAttribute>(FsmUiHint::MachineName)                          \
          .Attr<FsmTooltipAttribute>("Optional name of Fsm on Game Object. If left blank it will find the first PlovanFSM on the GameObject.")) \
    FIELD(public, scripting::Ref<FsmString>, storeResult, , .Attr<FsmRequiredFieldAttribute>()                                      \
          .Attr<FsmUiHintAttribute>(FsmUiHint::Variable).Attr<FsmTooltipAttribute>("Store the state name in a string variable."))  \
    FIELD(public, bool, everyFrame, false,                                                                                          \
          .Attr<FsmTooltipAttribute>("Repeat every frame. E.g.,  useful if you're waiting for the state to change."))             \
    FIELD(private, scripting::Ref<PlovanFSM>, fsm, )

// Stores the name of another machine's current state. The machine found first stays in use while
// it lives, even when the selector later names another object.
class GetFsmState final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetFsmState, GET_FSM_STATE_FIELDS);
    GetFsmState() = default;
    ~GetFsmState() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // Finds the machine if none is held, then stores its state name, or empty text when there is
    // no machine.
    void Work();
};
} // namespace Quarn::StateMachine::Actions
