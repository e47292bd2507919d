#pragma once
#include <cstdint>

#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/StateMachine/PlovanFSM.h"

// Small arithmetic on the machine's numbers: rounding to a step, adding to another machine's float,
// odd or even, and a subtraction that can run at a rate. Each works in Enter and finishes unless
// everyFrame, and again in every Tick.
namespace Quarn::StateMachine::Actions
{
#define FLOAT_ROUND_TO_NEAREST_FIELDS(FIELD)                                                        \
    FIELD(public, scripting::Ref<FsmFloat>, floatVariable, , FSM_REQUIRED FSM_TIP("The value to round.")) \
    FIELD(public, scripting::Ref<FsmFloat>, nearest, , FSM_TIP("The step to round to."))            \
    FIELD(public, scripting::Ref<FsmInteger>, storeInt, , FSM_RESULT FSM_TIP("The result as an integer.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeFloat, , FSM_RESULT FSM_TIP("The rounded value.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// The value rounded to the nearest multiple of the step, halves away from zero.
class FloatRoundToNearest : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FloatRoundToNearest, FLOAT_ROUND_TO_NEAREST_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define FLOAT_ADD_IN_FSM_FIELDS(FIELD)                                                              \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject that owns the state machine.")) \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmUiHintAttribute>(FsmUiHint::MachineName) FSM_TIP("Optional name of the state machine; empty means the first one.")) \
    FIELD(public, scripting::Ref<FsmString>, variableName, , .Attr<FsmUiHintAttribute>(FsmUiHint::MachineFloat) FSM_TIP("The float variable to change.")) \
    FIELD(public, scripting::Ref<FsmFloat>, add, , FSM_REQUIRED FSM_TIP("The amount to add."))     \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))                          \
    FIELD(public, bool, perSecond, false, FSM_TIP("Add the amount over one second."))               \
    FIELD(private, scripting::Ref<QuarnEngine::GameObject>, cachedObject, )                         \
    FIELD(private, scripting::Ref<PlovanFSM>, cachedFsm, )

// Adds to a float variable of another machine. The machine is looked up once per object, so a later
// change of fsmName on the same object has no effect.
class FloatAddInFsm : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(FloatAddInFsm, FLOAT_ADD_IN_FSM_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define INT_IS_ODD_OR_EVEN_FIELDS(FIELD)                                                            \
    FIELD(public, scripting::Ref<FsmInteger>, intVariable, , FSM_REQUIRED FSM_TIP("The integer to test.")) \
    FIELD(public, scripting::Ref<FsmBool>, isOdd, , FSM_RESULT)                                     \
    FIELD(public, scripting::Ref<FsmBool>, isEven, , FSM_RESULT)                                    \
    FIELD(public, scripting::Ref<FsmNamedEvent>, oddEvent, )                                        \
    FIELD(public, scripting::Ref<FsmNamedEvent>, evenEvent, )                                       \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// Whether the integer is odd (its lowest bit; -3 is odd) or even.
class IntIsOddOrEven : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(IntIsOddOrEven, INT_IS_ODD_OR_EVEN_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define INT_SUBTRACT_FIELDS(FIELD)                                                                  \
    FIELD(public, scripting::Ref<FsmInteger>, intVariable, , FSM_REQUIRED FSM_RESULT FSM_TIP("The int variable to subtract from.")) \
    FIELD(public, scripting::Ref<FsmInteger>, subtract, , FSM_REQUIRED)                             \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))                          \
    FIELD(public, bool, perSecond, false, FSM_TIP("Used with Every Frame"))                         \
    FIELD(private, float, accumulator, 0.0f)

// Subtracts from the integer. Per second, the whole amount is taken once each time a second's worth
// of it has built up.
class IntSubtract : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(IntSubtract, INT_SUBTRACT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
