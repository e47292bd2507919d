/*
 * Declares the actions that move values between state machine variables and an animator
 * controller's parameters, fire a trigger, or ask whether a curve drives a parameter. The typed
 * get and set actions share field lists that take the variable's type as an argument, so bool, int
 * and float differ only in that type and in their Work. These actions can repeat and keep a cached
 * hash, while the trigger and curve actions run once and have neither. The class bodies hold just
 * macros.
 */
#pragma once
#include <cstdint>

#include "Scripts/StateMachine/Actions/Animator/AnimatorActionSupport.h"

// Reading and writing an animator controller's parameters. The get and set actions address the
// parameter by the hash of its name taken at Enter, and follow the move proxy while repeating.
namespace Quarn::StateMachine::Actions
{
// The private state behind a repeating parameter action. The hash is taken at Enter, so a change
// to the name variable while the state is active has no effect until the state is entered again;
// the 0 is just a starting value.
#define ANIMATOR_PARAMETER_CACHE_FIELDS(FIELD) \
    ANIMATOR_CACHE_FIELD(FIELD)                \
    ANIMATOR_MOVE_PROXY_FIELD(FIELD)           \
    FIELD(private, int32_t, parameterHash, 0)

// The result is marked FSM_REQUIRED because a read with nowhere to put its value has no use.
// ResultType must be a variable type that can hold what the matching Animator getter returns.
#define ANIMATOR_GET_PARAMETER_FIELDS(FIELD, ResultType)                                                                  \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                           \
    FIELD(public, scripting::Ref<FsmString>, parameter, , FSM_REQUIRED \
                                                              FSM_TIP("The animator parameter"))                          \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful when the value is subject to change over time.")) \
    FIELD(public, scripting::Ref<ResultType>, result, , FSM_REQUIRED FSM_RESULT FSM_TIP("The value of the animator parameter")) \
    ANIMATOR_PARAMETER_CACHE_FIELDS(FIELD)
// SCRIPT_DECLARE_FIELDS takes a list macro with FIELD as its one argument, so each type needs a
// wrapper like this to fix the second argument.
#define ANIMATOR_GET_BOOL_PARAMETER_FIELDS(FIELD) ANIMATOR_GET_PARAMETER_FIELDS(FIELD, FsmBool)
#define ANIMATOR_GET_FLOAT_PARAMETER_FIELDS(FIELD) ANIMATOR_GET_PARAMETER_FIELDS(FIELD, FsmFloat)
#define ANIMATOR_GET_INT_PARAMETER_FIELDS(FIELD) ANIMATOR_GET_PARAMETER_FIELDS(FIELD, FsmInteger)

// Copies the parameter into result on each run of Work; with no live animator, result is left as
// it was.
class AnimatorGetBoolParameter : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetBoolParameter, ANIMATOR_GET_BOOL_PARAMETER_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};
// Reads the parameter's current value, so while a damped set is still easing, the result is a
// value on the way and not the final one.
class AnimatorGetFloatParameter : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetFloatParameter, ANIMATOR_GET_FLOAT_PARAMETER_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};
// Uses the same steps as the bool and float readers and differs in calling GetInteger.
class AnimatorGetIntParameter : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetIntParameter, ANIMATOR_GET_INT_PARAMETER_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};

// Unlike the result of a get action, value is not marked FSM_REQUIRED: when it is None, Work
// writes false or 0. The value is read anew on each run, so a repeating action follows changes to
// the variable.
#define ANIMATOR_SET_PARAMETER_FIELDS(FIELD, ValueType)                                                                   \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                           \
    FIELD(public, scripting::Ref<FsmString>, parameter, , FSM_REQUIRED \
                                                              FSM_TIP("The animator parameter"))                          \
    FIELD(public, scripting::Ref<ValueType>, value, , FSM_TIP("The value to give the parameter"))                          \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful when the value is subject to change over time.")) \
    ANIMATOR_PARAMETER_CACHE_FIELDS(FIELD)
#define ANIMATOR_SET_BOOL_PARAMETER_FIELDS(FIELD) ANIMATOR_SET_PARAMETER_FIELDS(FIELD, FsmBool)
#define ANIMATOR_SET_INT_PARAMETER_FIELDS(FIELD) ANIMATOR_SET_PARAMETER_FIELDS(FIELD, FsmInteger)

// Writes a lasting state: the parameter stays true until something sets it back, unlike a trigger,
// which a transition resets.
class AnimatorSetBoolParameter : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorSetBoolParameter, ANIMATOR_SET_BOOL_PARAMETER_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};
// Writes the whole number at once; damping exists only for the float action.
class AnimatorSetIntParameter : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorSetIntParameter, ANIMATOR_SET_INT_PARAMETER_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};

// Written out in full because dampTime has no place in the shared set list. A change to the common
// rows there has to be repeated here.
#define ANIMATOR_SET_FLOAT_PARAMETER_FIELDS(FIELD)                                                                        \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                           \
    FIELD(public, scripting::Ref<FsmString>, parameter, , FSM_REQUIRED \
                                                              FSM_TIP("The animator parameter"))                          \
    FIELD(public, scripting::Ref<FsmFloat>, value, , FSM_TIP("The float value to assign to the animator parameter"))       \
    FIELD(public, scripting::Ref<FsmFloat>, dampTime, , FSM_TIP("Optional: The time allowed to parameter to reach the value. Requires everyFrame Checked")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful when the value is subject to change over time.")) \
    ANIMATOR_PARAMETER_CACHE_FIELDS(FIELD)

// With a damping time above 0 the parameter eases toward the value by each frame's time, so it
// arrives only when repeated; otherwise it takes the value at once.
class AnimatorSetFloatParameter : public FsmAction
{
    // With a dampTime of 0.2 and everyFrame off, one run moves the parameter just a part of the
    // way and it then stays there.
    SCRIPT_DECLARE_FIELDS(AnimatorSetFloatParameter, ANIMATOR_SET_FLOAT_PARAMETER_FIELDS);
    ANIMATOR_MOVE_PROXY_OPS
};

// Has no everyFrame row and no hash: the action runs once, so there is no repeated lookup to save.
#define ANIMATOR_SET_TRIGGER_FIELDS(FIELD)                                                                                 \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                            \
    FIELD(public, scripting::Ref<FsmString>, trigger, , FSM_REQUIRED   \
                                                            FSM_TIP("The trigger name"))                                   \
    ANIMATOR_CACHE_FIELD(FIELD)

// Fires a trigger parameter by its name, then finishes.
class AnimatorSetTrigger : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorSetTrigger, ANIMATOR_SET_TRIGGER_FIELDS);
    ANIMATOR_ONCE_OPS
};

// Both events are optional, and so is the stored answer, so the action can branch, record the
// answer or do both.
#define ANIMATOR_GET_IS_PARAMETER_CONTROLLED_BY_CURVE_FIELDS(FIELD)                                                       \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                           \
    FIELD(public, scripting::Ref<FsmString>, parameterName, , FSM_TIP("The parameter's name"))                             \
    FIELD(public, scripting::Ref<FsmBool>, isCurve, , FSM_RESULT FSM_TIP("True if controlled by curve"))                    \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isCurveEvent, , FSM_TIP("Event send if controlled by curve"))              \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isNotCurveEvent, , FSM_TIP("Event send if not controlled by curve"))       \
    ANIMATOR_CACHE_FIELD(FIELD)

// The answer is taken once on entering, so a curve that starts or stops driving the parameter
// later is not noticed until the next entry.
class AnimatorGetIsParameterControlledByCurve : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetIsParameterControlledByCurve, ANIMATOR_GET_IS_PARAMETER_CONTROLLED_BY_CURVE_FIELDS);
    ANIMATOR_ONCE_OPS
};
} // namespace Quarn::StateMachine::Actions
