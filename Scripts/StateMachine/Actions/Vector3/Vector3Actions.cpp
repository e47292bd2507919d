/*
 * Implements the vector actions and registers them, with their operation enumeration, for the
 * script runtime. RestoreDefaults puts an action's parameters into their starting state, and most
 * actions then do one read, compute and write in Work, which FSM_DEFINE_EVERY_FRAME_STEPS ties to
 * Enter and Tick. Interpolation, rotation and the two filters have their own Tick instead, because
 * they advance with time or carry a value from one tick to the next. Many actions write back to
 * the variable they read, so repeated steps build on each other's results.
 */
#include "Scripts/StateMachine/Actions/Vector3/Vector3Actions.h"

#include <cmath>

#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/String/StringActions.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmClock.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::Vector3;

// The store targets go back to null, which Work takes as "not wanted".
void GetVector3XYZ::RestoreDefaults()
{
    vector3Variable = nullptr;
    storeX = nullptr;
    storeY = nullptr;
    storeZ = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetVector3XYZ)

void GetVector3XYZ::Work()
{
    // Without a source the targets keep their earlier values.
    if (!vector3Variable)
        return;
    // Read once, so the three stored components come from the same value. With (1, 2, 3) and no
    // storeY, storeX gets 1, storeZ gets 3 and the 2 is dropped.
    const Vector3 v = vector3Variable->ReadValue();
    if (storeX)
        storeX->WriteValue(v.x);
    if (storeY)
        storeY->WriteValue(v.y);
    if (storeZ)
        storeZ->WriteValue(v.z);
}

void GetVector3Length::RestoreDefaults()
{
    vector3Variable = nullptr;
    storeLength = nullptr;
}

void GetVector3Length::Enter()
{
    // (3, 4, 0) stores 5. Both references are checked first, and MarkFinished runs either way, so
    // an incomplete action cannot hold up its state.
    if (vector3Variable && storeLength)
        storeLength->WriteValue(vector3Variable->ReadValue().get_magnitude());
    MarkFinished();
}

// Supplies the methods of SetVector3Value, which has none written out here; the second and third
// arguments are the target and the source.
FSM_DEFINE_COPY_VALUE_ACTION(SetVector3Value, vector3Variable, vector3Value)

void SetVector3XYZ::RestoreDefaults()
{
    vector3Variable = nullptr;
    vector3Value = nullptr;
    // None objects rather than null, because Work calls IsUnset on x, y and z without a null
    // check. A None channel leaves its component alone.
    x = NoneOf<FsmFloat>();
    y = NoneOf<FsmFloat>();
    z = NoneOf<FsmFloat>();
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetVector3XYZ)

void SetVector3XYZ::Work()
{
    if (!vector3Variable)
        return;
    // Picks the base vector before the channels are laid over it. With the variable at (1, 2, 3)
    // and y at 9, a None vector3Value gives (1, 9, 3), while a vector3Value of (7, 8, 9) gives (7,
    // 9, 9).
    Vector3 v = vector3Value->IsUnset() ? vector3Variable->ReadValue() : vector3Value->ReadValue();
    if (!x->IsUnset())
        v.x = x->ReadValue();
    if (!y->IsUnset())
        v.y = y->ReadValue();
    if (!z->IsUnset())
        v.z = z->ReadValue();
    // One write of the finished vector, so no half-changed value is ever stored in the variable.
    vector3Variable->WriteValue(v);
}

void AddToVector3::RestoreDefaults()
{
    vector3Variable = nullptr;
    addVector = NoneOf<FsmVector3>();
    everyFrame = false;
    perSecond = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(AddToVector3)

void AddToVector3::Work()
{
    // perSecond turns the amount into a rate: (2, 0, 0) with a frame time of 0.5 adds (1, 0, 0) in
    // this step. Without everyFrame that is one frame's share and not a whole second's worth.
    const Vector3 amount = perSecond ? addVector->ReadValue() * QuarnEngine::Time::get_deltaTime() : addVector->ReadValue();
    vector3Variable->WriteValue(vector3Variable->ReadValue() + amount);
}

void AddXYZToVector3::RestoreDefaults()
{
    vector3Variable = nullptr;
    // Zeros make the restored action add nothing. They must be real objects, since Work reads all
    // three without a check.
    addX = FsmFloat::FromFloat(0.0f);
    addY = FsmFloat::FromFloat(0.0f);
    addZ = FsmFloat::FromFloat(0.0f);
    everyFrame = false;
    perSecond = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(AddXYZToVector3)

void AddXYZToVector3::Work()
{
    // The components are gathered into one vector so that the frame time is applied to them
    // together: 1, 2, 3 at a frame time of 0.5 adds (0.5, 1, 1.5).
    Vector3 amount(addX->ReadValue(), addY->ReadValue(), addZ->ReadValue());
    if (perSecond)
        amount = amount * QuarnEngine::Time::get_deltaTime();
    vector3Variable->WriteValue(vector3Variable->ReadValue() + amount);
}

void SubtractFromVector3::RestoreDefaults()
{
    vector3Variable = nullptr;
    subtractVector = NoneOf<FsmVector3>();
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SubtractFromVector3)

void SubtractFromVector3::Work()
{
    // There is no perSecond here: the full amount goes at each step, so the total with everyFrame
    // depends on the number of frames.
    vector3Variable->WriteValue(vector3Variable->ReadValue() - subtractVector->ReadValue());
}

void MultiplyVector3::RestoreDefaults()
{
    vector3Variable = nullptr;
    // 1 is the neutral factor, so a restored action leaves the variable's value as it is.
    multiplyBy = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(MultiplyVector3)

void MultiplyVector3::Work()
{
    // Repeated steps compound: a factor of 2 takes (1, 0, 0) to (2, 0, 0), (4, 0, 0) and then (8,
    // 0, 0) in three steps.
    vector3Variable->WriteValue(vector3Variable->ReadValue() * multiplyBy->ReadValue());
}

void MultiplyVector3ByDeltaTime::RestoreDefaults()
{
    vector3Variable = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(MultiplyVector3ByDeltaTime)

void MultiplyVector3ByDeltaTime::Work()
{
    // The product replaces the input. With everyFrame the variable needs a new value before the
    // next step, or the scaling compounds: (10, 0, 0) at a frame time of 0.5 becomes (5, 0, 0) and
    // then (2.5, 0, 0).
    vector3Variable->WriteValue(vector3Variable->ReadValue() * QuarnEngine::Time::get_deltaTime());
}

void ReverseVector3::RestoreDefaults()
{
    vector3Variable = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ReverseVector3)

void ReverseVector3::Work()
{
    // Two steps cancel out, so with everyFrame an otherwise untouched variable changes sign from
    // frame to frame.
    vector3Variable->WriteValue(vector3Variable->ReadValue() * -1.0f);
}

void NormalizeVector3::RestoreDefaults()
{
    vector3Variable = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(NormalizeVector3)

void NormalizeVector3::Work()
{
    // (3, 4, 0) becomes (0.6, 0.8, 0). The earlier length is lost, so it has to be read beforehand
    // if it is needed.
    vector3Variable->WriteValue(vector3Variable->ReadValue().get_normalized());
}

void ClampVector3Magnitude::RestoreDefaults()
{
    vector3Variable = nullptr;
    // No limit is assumed: maxLength has to be given before Work reads it.
    maxLength = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ClampVector3Magnitude)

void ClampVector3Magnitude::Work()
{
    // The direction is kept and the length cut: (3, 4, 0) with a limit of 2.5 becomes (1.5, 2, 0).
    // A vector within the limit stays as it is.
    vector3Variable->WriteValue(Vector3::ClampMagnitude(vector3Variable->ReadValue(), maxLength->ReadValue()));
}

void LinearInterpolateVector3::RestoreDefaults()
{
    fromVector = NoneOf<FsmVector3>();
    toVector = NoneOf<FsmVector3>();
    storeResult = nullptr;
    // True here, unlike in the other RestoreDefaults of this group, so a restored action follows
    // its inputs until the state is left.
    everyFrame = true;
}

FSM_DEFINE_EVERY_FRAME_STEPS(LinearInterpolateVector3)

void LinearInterpolateVector3::Work()
{
    // From (0, 0, 0) to (10, 0, 0) an amount of 0.25 stores (2.5, 0, 0). The inputs are not
    // changed, so repeating the step does not creep towards the target.
    storeResult->WriteValue(Vector3::Lerp(fromVector->ReadValue(), toVector->ReadValue(), amount->ReadValue()));
}

void Vector3Operation::RestoreDefaults()
{
    vector1 = nullptr;
    vector2 = nullptr;
    operation = Vector3OperationKind::Add;
    storeVector3Result = nullptr;
    storeFloatResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(Vector3Operation)

void Vector3Operation::Work()
{
    // Both operands are read before anything is stored, so the result variable may also be one of
    // the operands.
    const Vector3 a = vector1->ReadValue();
    const Vector3 b = vector2->ReadValue();
    // Each case touches one store target, so the one that does not fit the chosen operation can
    // stay null.
    switch (operation)
    {
        case Vector3OperationKind::DotProduct: storeFloatResult->WriteValue(Vector3::Dot(a, b)); break;
        case Vector3OperationKind::CrossProduct: storeVector3Result->WriteValue(Vector3::Cross(a, b)); break;
        case Vector3OperationKind::Distance: storeFloatResult->WriteValue(Vector3::Distance(a, b)); break;
        case Vector3OperationKind::Angle: storeFloatResult->WriteValue(Vector3::Angle(a, b)); break;
        case Vector3OperationKind::Project: storeVector3Result->WriteValue(Vector3::Project(a, b)); break;
        // The second vector serves as the surface normal: (1, -1, 0) with (0, 1, 0) gives (1, 1,
        // 0).
        case Vector3OperationKind::Reflect: storeVector3Result->WriteValue(Vector3::Reflect(a, b)); break;
        case Vector3OperationKind::Add: storeVector3Result->WriteValue(a + b); break;
        case Vector3OperationKind::Subtract: storeVector3Result->WriteValue(a - b); break;
        case Vector3OperationKind::Multiply: storeVector3Result->WriteValue(Vector3::Scale(a, b)); break;
        // Component by component: (6, 6, 6) by (1, 2, 3) gives (6, 3, 2). A zero divisor raises
        // nothing: float division gives an infinity, or NaN for zero by zero.
        case Vector3OperationKind::Divide: storeVector3Result->WriteValue(Vector3(a.x / b.x, a.y / b.y, a.z / b.z)); break;
        // Min and Max also choose per component, so the result may equal neither input: the Min of
        // (1, 5, 0) and (3, 2, 0) is (1, 2, 0).
        case Vector3OperationKind::Min: storeVector3Result->WriteValue(Vector3::Min(a, b)); break;
        case Vector3OperationKind::Max: storeVector3Result->WriteValue(Vector3::Max(a, b)); break;
    }
}

void InterpolateVector3::RestoreDefaults()
{
    mode = InterpolationMode::Linear;
    fromVector = NoneOf<FsmVector3>();
    toVector = NoneOf<FsmVector3>();
    time = FsmFloat::FromFloat(1.0f);
    storeResult = nullptr;
    finishEvent = nullptr;
    ignoreTimeScale = false;
}

void InterpolateVector3::Enter()
{
    // Both clocks restart on entering. The action can be entered again, and an old currentTime
    // would make the next run start part of the way through.
    startTime = FsmClock::ElapsedRealtime();
    currentTime = 0.0f;
    // With nowhere to store, the action finishes at once and finishEvent is not raised.
    if (!storeResult)
    {
        MarkFinished();
        return;
    }
    // Gives the output its start value now, so it does not hold an old result until the first
    // Tick.
    storeResult->WriteValue(fromVector->ReadValue());
}

void InterpolateVector3::Tick()
{
    // The real clock is compared with startTime, so time scale has no effect; the other branch
    // sums scaled frame times and stands still while the scale is 0.
    if (ignoreTimeScale)
        currentTime = FsmClock::ElapsedRealtime() - startTime;
    else
        currentTime += QuarnEngine::Time::get_deltaTime();
    // t is the share of the duration that has passed: 0.5 of 2 seconds gives 0.25. It may go
    // beyond 1 on the last tick.
    float t = currentTime / time->ReadValue();
    if (mode == InterpolationMode::EaseInOut)
        t = QuarnEngine::Mathf::HermiteStep(0.0f, 1.0f, t);
    const Vector3 from = fromVector->ReadValue();
    // The clamp makes an overshoot end exactly at the target: t = 1.3 counts as 1. Both end points
    // are read again at each tick, so a moving target is followed.
    storeResult->WriteValue(from + (toVector->ReadValue() - from) * QuarnEngine::Mathf::ClampUnit(t));
    if (t >= 1.0f)
    {
        // The final value is already stored when the event is raised, so whatever reacts to it
        // sees the end result.
        RaiseInMachine(*this, finishEvent.Get());
        MarkFinished();
    }
}

void RotateVector3Towards::RestoreDefaults()
{
    currentDirection = NoneOf<FsmVector3>();
    targetDirection = NoneOf<FsmVector3>();
    rotateSpeed = FsmFloat::FromFloat(360.0f);
    maxMagnitude = FsmFloat::FromFloat(1.0f);
}

void RotateVector3Towards::Tick()
{
    // The factor is pi / 180 and turns degrees into the radians that RotateTowards takes. 360
    // degrees per second at a frame time of 0.1 is a step of 36 degrees, about 0.628 radians.
    const float angleStep = rotateSpeed->ReadValue() * 0.017453292f * QuarnEngine::Time::get_deltaTime();
    // The result becomes the next tick's starting direction, which is how the turn builds up over
    // frames.
    currentDirection->WriteValue(
        Vector3::RotateTowards(currentDirection->ReadValue(), targetDirection->ReadValue(), angleStep, maxMagnitude->ReadValue()));
}

void HighPassFilterVector3::RestoreDefaults()
{
    vector3Variable = nullptr;
    filteringFactor = FsmFloat::FromFloat(0.1f);
}

void HighPassFilterVector3::Enter()
{
    // Starts from the variable's present value, so no state from an earlier run enters the first
    // tick.
    filtered = vector3Variable->ReadValue();
}

void HighPassFilterVector3::Tick()
{
    const Vector3 v = vector3Variable->ReadValue();
    const float k = filteringFactor->ReadValue();
    // With the value and filtered both at 10 and k at 0.1, this gives 10 - (1 + 9) = 0.
    filtered.x = v.x - (v.x * k + filtered.x * (1.0f - k));
    filtered.y = v.y - (v.y * k + filtered.y * (1.0f - k));
    filtered.z = v.z - (v.z * k + filtered.z * (1.0f - k));
    vector3Variable->WriteValue(filtered);
}

void LowPassFilterVector3::RestoreDefaults()
{
    vector3Variable = nullptr;
    filteringFactor = FsmFloat::FromFloat(0.1f);
}

void LowPassFilterVector3::Enter()
{
    // Starting from the present value rather than zero spares the output a climb from (0, 0, 0) on
    // each entry.
    filtered = vector3Variable->ReadValue();
}

void LowPassFilterVector3::Tick()
{
    const Vector3 v = vector3Variable->ReadValue();
    const float k = filteringFactor->ReadValue();
    // Moves the old result the fraction k towards the input: 10 with an input of 20 and k = 0.1
    // becomes 2 + 9 = 11. A k of 1 passes the input through, and 0 holds the value taken on
    // entering.
    filtered.x = v.x * k + filtered.x * (1.0f - k);
    filtered.y = v.y * k + filtered.y * (1.0f - k);
    filtered.z = v.z * k + filtered.z * (1.0f - k);
    // Overwrites the input as well, so fresh data must be put into the variable between ticks for
    // the filter to have something to follow.
    vector3Variable->WriteValue(filtered);
}

void SelectRandomVector3::RestoreDefaults()
{
    // Three vectors and three equal weights, matched by position.
    vector3Array = AbsentEntries<FsmVector3>(3);
    weights = UnitWeights(3);
    storeVector3 = nullptr;
}

void SelectRandomVector3::Enter()
{
    if (vector3Array && vector3Array->Length() > 0 && storeVector3)
    {
        // The index is drawn from weights but used on vector3Array, so the two arrays have to line
        // up entry by entry. Weights of 1, 1 and 2 favour the third vector, with half of the
        // draws.
        const int32_t index = FsmActionUtil::WeightedRandomIndex(weights.Get());
        // -1 means that no entry was drawn; storeVector3 then keeps its value.
        if (index != -1)
            storeVector3->WriteValue((*vector3Array)[index]->ReadValue());
    }
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::Vector3OperationKind, FsmStoredNames::kStandardActionsLibrary.assembly,
                      FsmStoredNames::kStandardActionsLibrary.nameSpace, "Vector3OperationKind")
{
    using Quarn::StateMachine::Actions::Vector3OperationKind;
    // Each name is tied to its enumerator here, so a new operation needs an entry in this list as
    // well as a case in Vector3Operation::Work.
    c.Item("DotProduct", Vector3OperationKind::DotProduct);
    c.Item("CrossProduct", Vector3OperationKind::CrossProduct);
    c.Item("Distance", Vector3OperationKind::Distance);
    c.Item("Angle", Vector3OperationKind::Angle);
    c.Item("Project", Vector3OperationKind::Project);
    c.Item("Reflect", Vector3OperationKind::Reflect);
    c.Item("Add", Vector3OperationKind::Add);
    c.Item("Subtract", Vector3OperationKind::Subtract);
    c.Item("Multiply", Vector3OperationKind::Multiply);
    c.Item("Divide", Vector3OperationKind::Divide);
    c.Item("Min", Vector3OperationKind::Min);
    c.Item("Max", Vector3OperationKind::Max);
}

// Fills in the base class and the category shared by the actions below. The list given for a type
// has to be the one used in its SCRIPT_DECLARE_FIELDS, so that the registered fields match the
// declared ones; the macro is removed again after the last use.
#define VECTOR3_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::Vector3, tooltip)
VECTOR3_ACTION(GetVector3XYZ, GET_VECTOR3_XYZ_FIELDS, "Get the XYZ channels of a Vector3 Variable and store them in Float Variables.")
VECTOR3_ACTION(GetVector3Length, GET_VECTOR3_LENGTH_FIELDS, "Get Vector3 Length.")
VECTOR3_ACTION(SetVector3Value, SET_VECTOR3_VALUE_FIELDS, "Sets the value of a Vector3 Variable.")
VECTOR3_ACTION(SetVector3XYZ, SET_VECTOR3_XYZ_FIELDS, "Sets the XYZ channels of a Vector3 Variable. To leave any channel unchanged, set variable to 'None'.")
VECTOR3_ACTION(AddToVector3, ADD_TO_VECTOR3_FIELDS, "Adds a value to Vector3 Variable.")
VECTOR3_ACTION(AddXYZToVector3, ADD_XYZ_TO_VECTOR3_FIELDS, "Adds a XYZ values to Vector3 Variable.")
VECTOR3_ACTION(SubtractFromVector3, SUBTRACT_FROM_VECTOR3_FIELDS, "Subtracts a Vector3 value from a Vector3 variable.")
VECTOR3_ACTION(MultiplyVector3, MULTIPLY_VECTOR3_FIELDS, "Multiplies a Vector3 variable by a Float.")
VECTOR3_ACTION(MultiplyVector3ByDeltaTime, MULTIPLY_VECTOR3_BY_DELTA_TIME_FIELDS,
               "Multiplies a Vector3 variable by Time.deltaTime. Useful for frame rate independent motion.")
VECTOR3_ACTION(ReverseVector3, REVERSE_VECTOR3_FIELDS, "Reverses the direction of a Vector3 Variable. Same as multiplying by -1.")
VECTOR3_ACTION(NormalizeVector3, NORMALIZE_VECTOR3_FIELDS, "Normalizes a Vector3 Variable.")
VECTOR3_ACTION(ClampVector3Magnitude, CLAMP_VECTOR3_MAGNITUDE_FIELDS, "Clamps the Magnitude of Vector3 Variable.")
VECTOR3_ACTION(LinearInterpolateVector3, LINEAR_INTERPOLATE_VECTOR3_FIELDS, "Linearly interpolates between 2 vectors.")
VECTOR3_ACTION(Vector3Operation, VECTOR3_OPERATION_FIELDS,
               "Performs most possible operations on 2 Vector3: Dot product, Cross product, Distance, Angle, Project, Reflect, Add, Subtract, Multiply, Divide, Min, Max")
VECTOR3_ACTION(InterpolateVector3, INTERPOLATE_VECTOR3_FIELDS, "Interpolates between 2 Vector3 values over a specified Time.")
VECTOR3_ACTION(RotateVector3Towards, ROTATE_VECTOR3_TOWARDS_FIELDS, "Rotates a Vector3 direction from Current towards Target.")
VECTOR3_ACTION(HighPassFilterVector3, VECTOR3_FILTER_FIELDS, "Use a high pass filter to isolate sudden changes in a Vector3 Variable.")
VECTOR3_ACTION(LowPassFilterVector3, VECTOR3_FILTER_FIELDS, "Use a low pass filter to reduce the influence of sudden changes in a Vector3 Variable.")
VECTOR3_ACTION(SelectRandomVector3, SELECT_RANDOM_VECTOR3_FIELDS, "Select a Random Vector3 from a Vector3 array.")
#undef VECTOR3_ACTION
