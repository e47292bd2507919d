/*
 * Four small number actions that read script variables, compute in Work and write back through
 * variables, with missing inputs replaced by fallback values. RestoreDefaults sets the field
 * values, and the every-frame macro supplies the steps that call Work. Two actions carry state
 * from one Work to the next: FloatAddInFsm the machine it found, IntSubtract the amount built up
 * so far. The registrations at the end tie the actions to their field lists.
 */
#include "Scripts/StateMachine/Actions/Math/NumberActions.h"

#include <cmath>
#include <cstdlib>

#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmVariableSet.h"

namespace Quarn::StateMachine::Actions
{
void FloatRoundToNearest::RestoreDefaults()
{
    floatVariable = nullptr;
    nearest = FsmFloat::FromFloat(10.0f);
    storeInt = nullptr;
    storeFloat = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(FloatRoundToNearest)

void FloatRoundToNearest::Work()
{
    // With a step of 10, 27 becomes 2.7, then 3, then 30; -25 becomes -2.5, then -3, then -30.
    const float step = ValueOr(nearest, 10.0f);
    const float rounded = std::round(ValueOr(floatVariable, 0.0f) / step) * step;
    Store(storeFloat, rounded);
    // Rounds the already rounded value, not the input: 2.7 with a step of 0.25 gives 2.75, and the
    // integer comes from that.
    Store(storeInt, QuarnEngine::Mathf::RoundAsInt(rounded));
}

void FloatAddInFsm::RestoreDefaults()
{
    gameObject = nullptr;
    fsmName = nullptr;
    variableName = nullptr;
    add = nullptr;
    everyFrame = false;
    perSecond = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(FloatAddInFsm)

void FloatAddInFsm::Work()
{
    const scripting::Ref<QuarnEngine::GameObject> holder = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveObject(holder))
        return;
    // The lookup runs again when the target is a different object; until then the cached machine
    // is reused.
    if (holder.Get() != cachedObject.Get())
    {
        cachedObject = holder;
        cachedFsm = FsmActionUtil::FindFsmComponent(holder, fsmName ? fsmName->ReadValue() : std::string());
    }
    if (!IsLiveObject(cachedFsm))
        return;
    const scripting::Ref<FsmVariableSet> variables = cachedFsm->GetVariableSet();
    if (!variables)
        return;
    const scripting::Ref<FsmFloat> variable = variables->FindFloatVariable(variableName ? variableName->ReadValue() : std::string());
    const float amount = ValueOr(add, 0.0f);
    // Per second, the amount is scaled by the frame time: 6 with a delta of 0.5 adds 3 in this
    // pass.
    variable->WriteValue(variable->ReadValue() + (perSecond ? amount * QuarnEngine::Time::get_deltaTime() : amount));
}

void IntIsOddOrEven::RestoreDefaults()
{
    intVariable = nullptr;
    isOdd = nullptr;
    isEven = nullptr;
    oddEvent = nullptr;
    evenEvent = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(IntIsOddOrEven)

void IntIsOddOrEven::Work()
{
    // The unsigned cast makes the low bit work for negatives too, where -3 % 2 would be -1 and not
    // 1.
    const bool odd = (static_cast<uint32_t>(ValueOr(intVariable, 0)) & 1u) != 0;
    Store(isOdd, odd);
    Store(isEven, !odd);
    // Raised last, so both results are already stored when the machine reacts to the event.
    RaiseInMachine(*this, odd ? oddEvent.Get() : evenEvent.Get());
}

void IntSubtract::RestoreDefaults()
{
    intVariable = nullptr;
    subtract = nullptr;
    everyFrame = false;
    perSecond = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(IntSubtract)

void IntSubtract::Work()
{
    if (!intVariable)
        return;
    const int32_t amount = ValueOr(subtract, 0);
    if (perSecond)
    {
        // The magnitude as a float, so that the smallest integer has one too.
        const float whole = std::fabs(static_cast<float>(amount));
        // With an amount of 5 and a delta of 0.25 this grows 1.25, 2.5, 3.75, 5, and the fourth
        // pass subtracts 5. An amount of -5 builds up the same way and then adds 5.
        accumulator += whole * QuarnEngine::Time::get_deltaTime();
        if (accumulator < whole)
            return;
        // Starts from zero again; whatever went past the whole amount is not carried over.
        accumulator = 0.0f;
    }
    // Wraps as the script runtime's integer arithmetic does.
    intVariable->WriteValue(static_cast<int32_t>(static_cast<uint32_t>(intVariable->ReadValue()) - static_cast<uint32_t>(amount)));
}
} // namespace Quarn::StateMachine::Actions

#define NUMBER_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_ADD_ON_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::Math, tooltip)
NUMBER_ACTION(FloatRoundToNearest, FLOAT_ROUND_TO_NEAREST_FIELDS, "Rounds a float to the nearest multiple of a step.")
NUMBER_ACTION(FloatAddInFsm, FLOAT_ADD_IN_FSM_FIELDS, "Adds a value to a float variable of another state machine.")
NUMBER_ACTION(IntIsOddOrEven, INT_IS_ODD_OR_EVEN_FIELDS, "Tests whether an integer is odd or even.")
NUMBER_ACTION(IntSubtract, INT_SUBTRACT_FIELDS, "Subtracts a value from an integer variable, optionally once per second's worth.")
#undef NUMBER_ACTION
