/*
 * Carries out the actions that read, write and test animator parameters. The steps around the get
 * and set actions come from one macro, which hashes the parameter name and resets the fields, so
 * each action adds just its own Work. The trigger and curve actions run once and pass the name
 * itself to the animator. In the set actions a None value is written as false or 0; it does not
 * skip the write.
 */
#include "Scripts/StateMachine/Actions/Animator/AnimatorParameterActions.h"

#include "Scripts/Engine/Time.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
int32_t AnimatorParameterHashOf(const scripting::Ref<FsmString>& parameter)
{
    return QuarnEngine::Animator::StringToHash(ValueOr(parameter, std::string()));
}
} // namespace

// ANIMATOR_PARAMETER_RESET_OWN is expanded where this macro is used and not where it is defined,
// so each use picks up the resets in force at that point. The last argument is a statement handed
// to the proxy steps, which fills the hash that Work depends on.
#define ANIMATOR_PARAMETER_ACTION_STEPS(Action)                        \
    void Action::RestoreDefaults()                                     \
    {                                                                  \
        gameObject = nullptr;                                          \
        parameter = nullptr;                                           \
        everyFrame = false;                                            \
        ANIMATOR_PARAMETER_RESET_OWN                                   \
    }                                                                  \
    ANIMATOR_DEFINE_MOVE_PROXY_STEPS(Action, parameterHash = AnimatorParameterHashOf(parameter);)

// Must be defined before the uses below and undefined before its next definition, since the value
// and damping groups reset different fields. An action placed in the wrong group would fail to
// compile or miss a reset.
#define ANIMATOR_PARAMETER_RESET_OWN result = nullptr;
ANIMATOR_PARAMETER_ACTION_STEPS(AnimatorGetBoolParameter)
ANIMATOR_PARAMETER_ACTION_STEPS(AnimatorGetFloatParameter)
ANIMATOR_PARAMETER_ACTION_STEPS(AnimatorGetIntParameter)
#undef ANIMATOR_PARAMETER_RESET_OWN
#define ANIMATOR_PARAMETER_RESET_OWN value = nullptr;
ANIMATOR_PARAMETER_ACTION_STEPS(AnimatorSetBoolParameter)
ANIMATOR_PARAMETER_ACTION_STEPS(AnimatorSetIntParameter)
#undef ANIMATOR_PARAMETER_RESET_OWN
#define ANIMATOR_PARAMETER_RESET_OWN \
    value = nullptr;                 \
    dampTime = nullptr;
ANIMATOR_PARAMETER_ACTION_STEPS(AnimatorSetFloatParameter)
#undef ANIMATOR_PARAMETER_RESET_OWN
#undef ANIMATOR_PARAMETER_ACTION_STEPS

void AnimatorGetBoolParameter::Work()
{
    // The animator is tested on each call because Work can repeat, and the object may be destroyed
    // in between. The result variable then keeps its earlier value.
    if (IsLiveObject(animator))
        Store(result, animator->GetBool(parameterHash));
}

void AnimatorGetFloatParameter::Work()
{
    if (IsLiveObject(animator))
        Store(result, animator->GetFloat(parameterHash));
}

void AnimatorGetIntParameter::Work()
{
    if (IsLiveObject(animator))
        Store(result, animator->GetInteger(parameterHash));
}

void AnimatorSetBoolParameter::Work()
{
    if (IsLiveObject(animator))
        animator->SetBool(parameterHash, ValueOr(value, false));
}

void AnimatorSetIntParameter::Work()
{
    if (IsLiveObject(animator))
        animator->SetInteger(parameterHash, ValueOr(value, 0));
}

void AnimatorSetFloatParameter::Work()
{
    if (!IsLiveObject(animator))
        return;
    // A None, zero or negative damping time selects the plain overload, which sets the value in
    // one call. The damped overload covers only part of the way per call, scaled by the frame
    // time.
    const float damping = ValueOr(dampTime, 0.0f);
    if (damping > 0.0f)
        animator->SetFloat(parameterHash, ValueOr(value, 0.0f), damping, QuarnEngine::Time::get_deltaTime());
    else
        animator->SetFloat(parameterHash, ValueOr(value, 0.0f));
}

void AnimatorSetTrigger::RestoreDefaults()
{
    gameObject = nullptr;
    trigger = nullptr;
}

ANIMATOR_DEFINE_ONCE_STEPS(AnimatorSetTrigger)

void AnimatorSetTrigger::Work()
{
    // Expects a live animator from the steps that call it. The name is read when the trigger
    // fires, so there is no hash to keep up to date.
    animator->SetTrigger(ValueOr(trigger, std::string()));
}

void AnimatorGetIsParameterControlledByCurve::RestoreDefaults()
{
    gameObject = nullptr;
    parameterName = nullptr;
    isCurve = nullptr;
    isCurveEvent = nullptr;
    isNotCurveEvent = nullptr;
}

ANIMATOR_DEFINE_ONCE_STEPS(AnimatorGetIsParameterControlledByCurve)

void AnimatorGetIsParameterControlledByCurve::Work()
{
    const bool curve = animator->IsParameterControlledByCurve(ValueOr(parameterName, std::string()));
    // Stored before the event is raised, so a state entered through that event already finds the
    // new answer in the variable.
    Store(isCurve, curve);
    RaiseEither(*this, curve, isCurveEvent.Get(), isNotCurveEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

// Each entry names the same field list that the class passes to SCRIPT_DECLARE_FIELDS, so the two
// must stay matched when a list is renamed.
ANIMATOR_ACTION(AnimatorGetBoolParameter, ANIMATOR_GET_BOOL_PARAMETER_FIELDS, "Gets the value of a bool parameter")
ANIMATOR_ACTION(AnimatorGetFloatParameter, ANIMATOR_GET_FLOAT_PARAMETER_FIELDS, "Gets the value of a float parameter")
ANIMATOR_ACTION(AnimatorGetIntParameter, ANIMATOR_GET_INT_PARAMETER_FIELDS, "Gets the value of an int parameter")
ANIMATOR_ACTION(AnimatorSetBoolParameter, ANIMATOR_SET_BOOL_PARAMETER_FIELDS, "Sets the value of a bool parameter")
ANIMATOR_ACTION(AnimatorSetIntParameter, ANIMATOR_SET_INT_PARAMETER_FIELDS, "Sets the value of an int parameter")
ANIMATOR_ACTION(AnimatorSetFloatParameter, ANIMATOR_SET_FLOAT_PARAMETER_FIELDS, "Sets the value of a float parameter")
ANIMATOR_ACTION(AnimatorSetTrigger, ANIMATOR_SET_TRIGGER_FIELDS, "Sets a trigger parameter to active. Triggers are parameters that act mostly like booleans, but get reset to inactive when they are used in a transition.")
ANIMATOR_ACTION(AnimatorGetIsParameterControlledByCurve, ANIMATOR_GET_IS_PARAMETER_CONTROLLED_BY_CURVE_FIELDS, "Returns true if a parameter is controlled by an additional curve on an animation")
