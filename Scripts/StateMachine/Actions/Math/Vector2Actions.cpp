/*
 * Runs the operations a state machine performs on 2D vector variables, from single arithmetic
 * steps to changes spread over many frames. RestoreDefaults gives an action its starting fields;
 * the operation then sits in Work for the actions built on the every-frame macro, and in
 * written-out Enter and Tick bodies for logging, interpolating, moving, turning and filtering.
 * Values are read from variable objects, pass through the engine's vector maths and go back into
 * variable objects, often the same one, so one run's result can be the next run's input. The
 * closing section registers the enums and actions by name.
 */
#include "Scripts/StateMachine/Actions/Math/Vector2Actions.h"

#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmClock.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
// Shared fallback for vector inputs: ValueOr supplies (0, 0) when the variable has no value to
// give. That is neutral for adding and subtracting, but as a move target or an interpolation end
// it means the origin.
Vector2 Vector2ValueOf(const scripting::Ref<FsmVector2>& variable)
{
    return ValueOr(variable, Vector2(0.0f, 0.0f));
}
} // namespace

void Vector2LogValue::RestoreDefaults()
{
    logLevel = LogLevel::Info;
    vector2Variable = nullptr;
}

// A null variable and one flagged unset both log kNoVariableText. The pointer is tested first
// because IsUnset is called through it. A variable named speed logs "speed: " followed by its
// value as text.
void Vector2LogValue::Enter()
{
    std::string text = kNoVariableText;
    if (vector2Variable && !vector2Variable->IsUnset())
        text = vector2Variable->GetName() + kValueSeparator + vector2Variable->ReadValue().ToString();
    // The level travels as its number, so Warning arrives as 1; renumbering LogLevel changes what
    // the log call receives.
    FsmActionUtil::LogAtLevel(GetInstance(), static_cast<int32_t>(logLevel), text);
    MarkFinished();
}

void Vector2GetLength::RestoreDefaults()
{
    vector2 = nullptr;
    storeLength = nullptr;
    everyFrame = false;
}

// Supplies the steps around Work, so the operation is written once and is the same for a single
// run and for everyFrame.
FSM_DEFINE_EVERY_FRAME_STEPS(Vector2GetLength)

void Vector2GetLength::Work()
{
    // Input and output are both needed, otherwise the run does nothing. A vector of (3, 4) stores
    // 5.
    if (vector2 && storeLength)
        storeLength->WriteValue(vector2->ReadValue().get_magnitude());
}

void Vector2GetXY::RestoreDefaults()
{
    vector2Variable = nullptr;
    storeX = nullptr;
    storeY = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(Vector2GetXY)

void Vector2GetXY::Work()
{
    if (!vector2Variable)
        return;
    // One read serves both outputs, and each is tested by itself, so a null storeX does not keep y
    // from being stored.
    const Vector2 v = vector2Variable->ReadValue();
    if (storeX)
        storeX->WriteValue(v.x);
    if (storeY)
        storeY->WriteValue(v.y);
}

void Vector2SetValue::RestoreDefaults()
{
    vector2Variable = nullptr;
    vector2Value = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(Vector2SetValue)

void Vector2SetValue::Work()
{
    // An input without a value writes (0, 0) here; it does not leave the variable alone as
    // Vector2SetXY does.
    if (vector2Variable)
        vector2Variable->WriteValue(Vector2ValueOf(vector2Value));
}

void Vector2SetXY::RestoreDefaults()
{
    vector2Variable = nullptr;
    vector2Value = nullptr;
    // None, not 0: a reset action leaves both components as they are, whereas a float of 0 would
    // overwrite them.
    x = NoneOf<FsmFloat>();
    y = NoneOf<FsmFloat>();
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(Vector2SetXY)

void Vector2SetXY::Work()
{
    if (!vector2Variable)
        return;
    // The base vector is chosen first, then single components are replaced. With the variable at
    // (1, 2), vector2Value None, x 5 and y None, the result is (5, 2); with vector2Value (7, 8) it
    // is (5, 8).
    Vector2 v = IsGiven(vector2Value.Get()) ? vector2Value->ReadValue() : vector2Variable->ReadValue();
    if (IsGiven(x.Get()))
        v.x = x->ReadValue();
    if (IsGiven(y.Get()))
        v.y = y->ReadValue();
    vector2Variable->WriteValue(v);
}

void Vector2Add::RestoreDefaults()
{
    vector2Variable = nullptr;
    addVector = NoneOf<FsmVector2>();
    everyFrame = false;
    perSecond = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(Vector2Add)

void Vector2Add::Work()
{
    if (!vector2Variable)
        return;
    Vector2 added = Vector2ValueOf(addVector);
    // Scaling by the frame time turns the amount into a rate, which needs everyFrame to add up:
    // (10, 0) at 0.02 s adds (0.2, 0) a run, so 50 runs add (10, 0). With everyFrame off, just one
    // such fraction is added.
    if (perSecond)
        added = added * QuarnEngine::Time::get_deltaTime();
    vector2Variable->WriteValue(vector2Variable->ReadValue() + added);
}

void Vector2AddXY::RestoreDefaults()
{
    vector2Variable = nullptr;
    addX = FsmFloat::FromFloat(0.0f);
    addY = FsmFloat::FromFloat(0.0f);
    everyFrame = false;
    perSecond = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(Vector2AddXY)

void Vector2AddXY::Work()
{
    if (!vector2Variable)
        return;
    // The components fall back separately, so a missing addY adds 0 while addX still counts.
    Vector2 added(ValueOr(addX, 0.0f), ValueOr(addY, 0.0f));
    if (perSecond)
        added = added * QuarnEngine::Time::get_deltaTime();
    vector2Variable->WriteValue(vector2Variable->ReadValue() + added);
}

void Vector2ClampMagnitude::RestoreDefaults()
{
    vector2Variable = nullptr;
    maxLength = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(Vector2ClampMagnitude)

void Vector2ClampMagnitude::Work()
{
    // maxLength starts as null, and the fallback of 0 then shrinks the variable to zero length.
    // With a limit of 2, (3, 4) becomes (1.2, 1.6), while a vector already shorter than 2 keeps
    // its length.
    if (vector2Variable)
        vector2Variable->WriteValue(Vector2::ClampMagnitude(vector2Variable->ReadValue(), ValueOr(maxLength, 0.0f)));
}

void Vector2Invert::RestoreDefaults()
{
    vector2Variable = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(Vector2Invert)

void Vector2Invert::Work()
{
    // The sign flip is done in place, so under everyFrame an otherwise untouched variable
    // alternates between (3, -4) and (-3, 4).
    if (vector2Variable)
        vector2Variable->WriteValue(vector2Variable->ReadValue() * -1.0f);
}

void Vector2Multiply::RestoreDefaults()
{
    vector2Variable = nullptr;
    // 1 leaves the variable unchanged, and Work repeats it as its fallback; keep the two equal so
    // a reset action and one without a factor behave alike.
    multiplyBy = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(Vector2Multiply)

void Vector2Multiply::Work()
{
    // The product replaces the input, so repeated runs compound: a factor of 2 takes (1, 0) to (2,
    // 0), then (4, 0).
    if (vector2Variable)
        vector2Variable->WriteValue(vector2Variable->ReadValue() * ValueOr(multiplyBy, 1.0f));
}

void Vector2Normalize::RestoreDefaults()
{
    vector2Variable = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(Vector2Normalize)

void Vector2Normalize::Work()
{
    // Drops the length and keeps the direction: (3, 4) becomes (0.6, 0.8). Repeating it on that
    // result changes nothing beyond rounding.
    if (vector2Variable)
        vector2Variable->WriteValue(vector2Variable->ReadValue().get_normalized());
}

void Vector2Operator::RestoreDefaults()
{
    vector1 = nullptr;
    vector2 = nullptr;
    operation = Vector2Operation::Add;
    storeVector2Result = nullptr;
    storeFloatResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(Vector2Operator)

void Vector2Operator::Work()
{
    // Both operands are copied before anything is stored, so a result field may refer to the same
    // variable as an operand.
    const Vector2 a = Vector2ValueOf(vector1);
    const Vector2 b = Vector2ValueOf(vector2);
    // The null test sits in these two helpers so the cases below need none. A result whose field
    // is null is computed and dropped.
    const auto storeVector = [this](const Vector2& value) {
        if (storeVector2Result)
            storeVector2Result->WriteValue(value);
    };
    const auto storeFloat = [this](float value) {
        if (storeFloatResult)
            storeFloatResult->WriteValue(value);
    };
    // There is no default case: a number outside the nine operations leaves both result fields
    // untouched.
    switch (operation)
    {
        case Vector2Operation::DotProduct: storeFloat(Vector2::Dot(a, b)); break;
        case Vector2Operation::Distance: storeFloat(Vector2::Distance(a, b)); break;
        case Vector2Operation::Angle: storeFloat(Vector2::Angle(a, b)); break;
        case Vector2Operation::Add: storeVector(a + b); break;
        case Vector2Operation::Subtract: storeVector(a - b); break;
        // Multiply and Divide work component by component: (2, 3) times (4, 5) is (8, 15), and (8,
        // 15) divided by (4, 5) is (2, 3).
        case Vector2Operation::Multiply: storeVector(Vector2(a.x * b.x, a.y * b.y)); break;
        case Vector2Operation::Divide: storeVector(Vector2(a.x / b.x, a.y / b.y)); break;
        case Vector2Operation::Min: storeVector(Vector2::Min(a, b)); break;
        case Vector2Operation::Max: storeVector(Vector2::Max(a, b)); break;
    }
}

void Vector2PerSecond::RestoreDefaults()
{
    vector2Variable = nullptr;
    // Unlike the other actions on a single variable, this one starts out repeating; the field list
    // in the header gives the same initial value.
    everyFrame = true;
}

FSM_DEFINE_EVERY_FRAME_STEPS(Vector2PerSecond)

void Vector2PerSecond::Work()
{
    // The scaled vector replaces the input, so the variable has to be set afresh between runs to
    // stay a per-frame step. At 0.02 s a component of 10 becomes 0.2, and without a new value the
    // next run makes it 0.004.
    if (vector2Variable)
        vector2Variable->WriteValue(vector2Variable->ReadValue() * QuarnEngine::Time::get_deltaTime());
}

void Vector2Subtract::RestoreDefaults()
{
    vector2Variable = nullptr;
    subtractVector = NoneOf<FsmVector2>();
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(Vector2Subtract)

void Vector2Subtract::Work()
{
    // A subtractVector without a value takes away (0, 0). Under everyFrame the subtraction
    // accumulates: (5, 5) less (1, 0) gives (4, 5), then (3, 5).
    if (vector2Variable)
        vector2Variable->WriteValue(vector2Variable->ReadValue() - Vector2ValueOf(subtractVector));
}

void Vector2FromVector3::RestoreDefaults()
{
    vector3 = nullptr;
    vector2 = nullptr;
    zValue = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(Vector2FromVector3)

void Vector2FromVector3::Work()
{
    if (!vector3)
        return;
    const Vector3 v = vector3->ReadValue();
    // A null vector2 skips just this write; the z value is still handed on below.
    if (vector2)
        vector2->WriteValue(Vector2(v.x, v.y));
    Store(zValue, v.z);
}

void Vector2Interpolate::RestoreDefaults()
{
    mode = InterpolationType::Linear;
    fromVector = NoneOf<FsmVector2>();
    toVector = NoneOf<FsmVector2>();
    time = FsmFloat::FromFloat(1.0f);
    storeResult = nullptr;
    finishEvent = nullptr;
    realTime = false;
}

// Restarts both clocks, so entering the state again begins a new interpolation and does not resume
// the old one. startTime matters for realTime, currentTime for the summed frame times.
void Vector2Interpolate::Enter()
{
    startTime = FsmClock::ElapsedRealtime();
    currentTime = 0.0f;
    // Tick writes through storeResult without testing it and relies on the action being finished
    // here when the field is null.
    if (!storeResult)
    {
        MarkFinished();
        return;
    }
    // Writes the start value at once, so the result is not left at an old value until the first
    // Tick.
    storeResult->WriteValue(Vector2ValueOf(fromVector));
}

void Vector2Interpolate::Tick()
{
    // Real time is measured as a difference from Enter, while the other branch adds up frame times
    // and so follows the engine's time scale.
    if (realTime)
        currentTime = FsmClock::ElapsedRealtime() - startTime;
    else
        currentTime += QuarnEngine::Time::get_deltaTime();
    const float fraction = currentTime / ValueOr(time, 1.0f);
    // Easing reshapes the progress but not the duration: both modes start at 0 and reach 1 at the
    // same moment.
    const float eased = mode == InterpolationType::EaseInOut ? QuarnEngine::Mathf::HermiteStep(0.0f, 1.0f, fraction) : fraction;
    // Both ends are read again on every Tick, so changing either variable midway bends the path
    // towards the new value.
    storeResult->WriteValue(Vector2::Lerp(Vector2ValueOf(fromVector), Vector2ValueOf(toVector), eased));
    // The raw fraction is tested because the eased one is held to the range 0 to 1. The comparison
    // is strict: with a time of 2 s and frames of 0.5 s, the fourth Tick reaches exactly 1 and
    // carries on, and the fifth, at 1.25, raises the event and finishes.
    if (fraction > 1.0f)
    {
        RaiseInMachine(*this, finishEvent.Get());
        MarkFinished();
    }
}

void Vector2Lerp::RestoreDefaults()
{
    fromVector = NoneOf<FsmVector2>();
    toVector = NoneOf<FsmVector2>();
    storeResult = nullptr;
    everyFrame = true;
}

FSM_DEFINE_EVERY_FRAME_STEPS(Vector2Lerp)

void Vector2Lerp::Work()
{
    // An amount without a value counts as 0, which yields fromVector.
    if (storeResult)
        storeResult->WriteValue(Vector2::Lerp(Vector2ValueOf(fromVector), Vector2ValueOf(toVector), ValueOr(amount, 0.0f)));
}

void Vector2MoveTowards::RestoreDefaults()
{
    source = nullptr;
    target = nullptr;
    maxSpeed = FsmFloat::FromFloat(10.0f);
    finishDistance = FsmFloat::FromFloat(1.0f);
    finishEvent = nullptr;
}

void Vector2MoveTowards::Tick()
{
    if (!source)
        return;
    // Read on every Tick, so a moving target is followed; without a value the goal is (0, 0).
    const Vector2 goal = Vector2ValueOf(target);
    // Speed times frame time is the longest step allowed: 10 units a second at 0.02 s moves at
    // most 0.2 units, and MoveTowards stops at the goal without overshooting.
    source->WriteValue(Vector2::MoveTowards(source->ReadValue(), goal, ValueOr(maxSpeed, 10.0f) * QuarnEngine::Time::get_deltaTime()));
    // Measured after the step, so the Tick that arrives is also the one that finishes. The test is
    // strict, so a finishDistance of 0 is never met, even exactly on the goal.
    if ((source->ReadValue() - goal).get_magnitude() < ValueOr(finishDistance, 1.0f))
    {
        RaiseInMachine(*this, finishEvent.Get());
        MarkFinished();
    }
}

void Vector2RotateTowards::RestoreDefaults()
{
    currentDirection = NoneOf<FsmVector2>();
    targetDirection = NoneOf<FsmVector2>();
    rotateSpeed = FsmFloat::FromFloat(360.0f);
}

// Captures the target once; later changes to targetDirection have no effect until the next Enter.
// The vectors are widened to 3D with z at 0 because the rotation used in Tick works on Vector3.
void Vector2RotateTowards::Enter()
{
    const Vector2 from = Vector2ValueOf(currentDirection);
    const Vector2 to = Vector2ValueOf(targetDirection);
    current = Vector3(from.x, from.y, 0.0f);
    target = Vector3(to.x, to.y, 0.0f);
}

void Vector2RotateTowards::Tick()
{
    if (!currentDirection)
        return;
    // Reloads x and y from the variable so changes made elsewhere since the last Tick count; z is
    // carried over from the last result.
    const Vector2 now = currentDirection->ReadValue();
    current.x = now.x;
    current.y = now.y;
    // The factor converts degrees to radians: 360 degrees a second at 0.02 s allows 7.2 degrees,
    // about 0.126 radians, per Tick. The last argument limits the change in length per call, and
    // 1000 is large enough for ordinary vectors to take the target's length at once.
    current = Vector3::RotateTowards(current, target, ValueOr(rotateSpeed, 360.0f) * 0.017453292f * QuarnEngine::Time::get_deltaTime(), 1000.0f);
    currentDirection->WriteValue(Vector2(current.x, current.y));
}

void Vector2HighPassFilter::RestoreDefaults()
{
    vector2Variable = nullptr;
    filteringFactor = FsmFloat::FromFloat(0.1f);
}

// Seeds the filter state from the variable, so the first Tick does not work with a value left from
// an earlier run of the state.
void Vector2HighPassFilter::Enter()
{
    filtered = Vector2ValueOf(vector2Variable);
}

void Vector2HighPassFilter::Tick()
{
    if (!vector2Variable)
        return;
    const Vector2 v = vector2Variable->ReadValue();
    const float k = ValueOr(filteringFactor, 0.1f);
    filtered.x = v.x - (v.x * k + filtered.x * (1.0f - k));
    filtered.y = v.y - (v.y * k + filtered.y * (1.0f - k));
    vector2Variable->WriteValue(filtered);
}

void Vector2LowPassFilter::RestoreDefaults()
{
    vector2Variable = nullptr;
    filteringFactor = FsmFloat::FromFloat(0.1f);
}

// Starting from the variable's present value avoids a ramp up from zero: if the input has not
// changed by the first Tick, the output equals it.
void Vector2LowPassFilter::Enter()
{
    filtered = Vector2ValueOf(vector2Variable);
}

void Vector2LowPassFilter::Tick()
{
    if (!vector2Variable)
        return;
    const Vector2 v = vector2Variable->ReadValue();
    const float k = ValueOr(filteringFactor, 0.1f);
    // Weighted mean of new input and last output. With k at 0.1, a state of 0 and an input set to
    // 10 before each Tick, the output runs 1, 1.9, 2.71; a k of 1 would pass the input straight
    // through.
    filtered.x = v.x * k + filtered.x * (1.0f - k);
    filtered.y = v.y * k + filtered.y * (1.0f - k);
    // The output overwrites the input, so smoothing continues only while something else keeps
    // writing new values; otherwise the next Tick averages the output with itself.
    vector2Variable->WriteValue(filtered);
}
} // namespace Quarn::StateMachine::Actions

// Pairs each name with its enumerator for the scripting side. The strings are independent of the
// C++ identifiers, so renaming an enumerator does not rename its entry.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::LogLevel, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "LogLevel")
{
    using Quarn::StateMachine::Actions::LogLevel;
    c.Item("Info", LogLevel::Info);
    c.Item("Warning", LogLevel::Warning);
    c.Item("Error", LogLevel::Error);
}

// An operation added to the enum needs an entry here as well as a case in Vector2Operator::Work.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::Vector2Operation, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "Vector2Operation")
{
    using Quarn::StateMachine::Actions::Vector2Operation;
    c.Item("DotProduct", Vector2Operation::DotProduct);
    c.Item("Distance", Vector2Operation::Distance);
    c.Item("Angle", Vector2Operation::Angle);
    c.Item("Add", Vector2Operation::Add);
    c.Item("Subtract", Vector2Operation::Subtract);
    c.Item("Multiply", Vector2Operation::Multiply);
    c.Item("Divide", Vector2Operation::Divide);
    c.Item("Min", Vector2Operation::Min);
    c.Item("Max", Vector2Operation::Max);
}

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::InterpolationType, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "InterpolationType")
{
    using Quarn::StateMachine::Actions::InterpolationType;
    c.Item("Linear", InterpolationType::Linear);
    c.Item("EaseInOut", InterpolationType::EaseInOut);
}

// Shorthand that fixes the base class and the Vector2 category; it is undefined again after the
// last registration. The field list passed must be the one the class was declared with.
#define VECTOR2_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_ADD_ON_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::Vector2, tooltip)
// Spelled out in full because this action belongs to the Debug category, which the shorthand
// cannot express.
FSM_REGISTER_ADD_ON_ACTION(Vector2LogValue, VECTOR2_LOG_VALUE_FIELDS, FsmAction, FsmActionCategory::Debug,
                           "Logs the value of a Vector2 Variable in the state machine's debug log.")
VECTOR2_ACTION(Vector2GetLength, VECTOR2_GET_LENGTH_FIELDS, "Get Vector2 Length.")
VECTOR2_ACTION(Vector2GetXY, VECTOR2_GET_XY_FIELDS, "Get the XY channels of a Vector2 Variable and store them in Float Variables.")
VECTOR2_ACTION(Vector2SetValue, VECTOR2_SET_VALUE_FIELDS, "Sets the value of a Vector2 Variable.")
VECTOR2_ACTION(Vector2SetXY, VECTOR2_SET_XY_FIELDS, "Sets the XY channels of a Vector2 Variable. To leave any channel unchanged, set variable to 'None'.")
VECTOR2_ACTION(Vector2Add, VECTOR2_ADD_FIELDS, "Adds a value to Vector2 Variable.")
VECTOR2_ACTION(Vector2AddXY, VECTOR2_ADD_XY_FIELDS, "Adds a XY values to Vector2 Variable.")
VECTOR2_ACTION(Vector2ClampMagnitude, VECTOR2_CLAMP_MAGNITUDE_FIELDS, "Clamps the Magnitude of Vector2 Variable.")
VECTOR2_ACTION(Vector2Invert, VECTOR2_VARIABLE_ONLY_FIELDS, "Reverses the direction of a Vector2 Variable. Same as multiplying by -1.")
VECTOR2_ACTION(Vector2Multiply, VECTOR2_MULTIPLY_FIELDS, "Multiplies a Vector2 variable by a Float.")
VECTOR2_ACTION(Vector2Normalize, VECTOR2_VARIABLE_ONLY_FIELDS, "Normalizes a Vector2 Variable.")
VECTOR2_ACTION(Vector2Operator, VECTOR2_OPERATOR_FIELDS, "Performs most possible operations on 2 Vector2: Dot product, Distance, Angle, Add, Subtract, Multiply, Divide, Min, Max")
VECTOR2_ACTION(Vector2PerSecond, VECTOR2_PER_SECOND_FIELDS, "Multiplies a Vector2 variable by Time.deltaTime. Useful for frame rate independent motion.")
VECTOR2_ACTION(Vector2Subtract, VECTOR2_SUBTRACT_FIELDS, "Subtracts a Vector2 value from a Vector2 variable.")
FSM_REGISTER_ADD_ON_ACTION(Vector2FromVector3, VECTOR2_FROM_VECTOR3_FIELDS, FsmAction, FsmActionCategory::Vector2,
                           "Gets the x and y of a Vector3 as a Vector2, and optionally its z.")
VECTOR2_ACTION(Vector2Interpolate, VECTOR2_INTERPOLATE_FIELDS, "Interpolates between 2 Vector2 values over a specified Time.")
VECTOR2_ACTION(Vector2Lerp, VECTOR2_LERP_FIELDS, "Linearly interpolates between 2 vectors.")
VECTOR2_ACTION(Vector2MoveTowards, VECTOR2_MOVE_TOWARDS_FIELDS, "Moves a Vector2 towards a Target. Optionally sends an event when successful.")
VECTOR2_ACTION(Vector2RotateTowards, VECTOR2_ROTATE_TOWARDS_FIELDS, "Rotates a Vector2 direction from Current towards Target.")
VECTOR2_ACTION(Vector2HighPassFilter, VECTOR2_FILTER_FIELDS, "Use a high pass filter to isolate sudden changes in a Vector2 Variable.")
VECTOR2_ACTION(Vector2LowPassFilter, VECTOR2_FILTER_FIELDS, "Use a low pass filter to reduce the influence of sudden changes in a Vector2 Variable.")
#undef VECTOR2_ACTION
