/*
 * Declares an action that looks at another machine's active state and reports it by event and by
 * bool. One field list supplies the members, so inputs, outputs and the remembered lookup sit
 * together in it. Enter and Tick both lead to Work, and RestoreDefaults resets the public fields
 * while leaving the remembered lookup as it is.
 */
#pragma once
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
// Each entry gives access, type, name, initial value and an optional chain of attributes; the same
// list is passed to the registration in the .cpp file. A comma inside a type would split it into
// two macro arguments, since angle brackets do not protect it. The last two entries are private:
// previousGo is the object of the last lookup and fsm the machine found for it, so they have to
// change together.
#define FSM_STATE_TEST_FIELDS(FIELD)                                                                                           \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>()                            \
          .Attr<FsmTooltipAttribute>("The GameObject that owns the FSM."))                                                    \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmUiHintAttribute>(FsmUiHint::MachineName)                    \
          .Attr<FsmTooltipAttribute>("Optional name of Fsm on Game Object. Useful if there is more than one FSM on the GameObject.")) \
    FIELD(public, scripting::Ref<FsmString>, stateName, , .Attr<FsmRequiredFieldAttribute>()                                 \
          .Attr<FsmTooltipAttribute>("Check to see if the FSM is in this state."))                                            \
    FIELD(public, scripting::Ref<FsmNamedEvent>, trueEvent, ,                                                                 \
          .Attr<FsmTooltipAttribute>("Event to send if the FSM is in the specified state."))                                 \
    FIELD(public, scripting::Ref<FsmNamedEvent>, falseEvent, ,                                                                \
          .Attr<FsmTooltipAttribute>("Event to send if the FSM is NOT in the specified state."))                             \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , .Attr<FsmUiHintAttribute>(FsmUiHint::Variable)                     \
          .Attr<FsmTooltipAttribute>("Store the result of this test in a bool variable. Useful if other actions depend on this test.")) \
    FIELD(public, bool, everyFrame, false, .Attr<FsmTooltipAttribute>("Repeat every frame. Useful if you're waiting for a particular state.")) \
    FIELD(private, scripting::Ref<QuarnEngine::GameObject>, previousGo, )                                                    \
    FIELD(private, scripting::Ref<PlovanFSM>, fsm, )

// Tests whether another machine is in the named state: raises trueEvent or falseEvent and stores
// the answer. A missing object or machine raises and stores nothing.
class FsmStateTest final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FsmStateTest, FSM_STATE_TEST_FIELDS);
    FsmStateTest() = default;
    ~FsmStateTest() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void Work();
};
} // namespace Quarn::StateMachine::Actions
