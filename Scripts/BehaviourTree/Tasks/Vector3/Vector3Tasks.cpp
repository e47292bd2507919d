/*
 * Runs small Vector3 actions for a behaviour tree and registers them with the script runtime.
 * Values arrive and leave through shared variables, so a result stored by one action can be the
 * input of another bound to the same variable. Each Step finishes in one call and reports Success,
 * never a running or failed state, so a tree cannot branch on the outcome. Step follows its
 * references without a null check; RestoreDefaults or some other binding has to fill them first.
 * The blocks after the namespace attach the base class, category, description and help link to
 * each type.
 */
#include "Scripts/BehaviourTree/Tasks/Vector3/Vector3Tasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Time.h"

namespace Quarn::BehaviourTree::Tasks::Vector3Tasks
{

// The destructors are defaulted here instead of in the header, so the code that destroys the
// declared fields is generated in this file.
GetAngle::~GetAngle() = default;

// Reads the two vectors in a fixed order and stores the engine's angle between them as a float.
// Neither input is changed.
TaskStatus GetAngle::Step()
{
    // Reading into a local first fixes the order of the two reads; C++ leaves the order of
    // evaluation of function arguments unspecified.
    const QuarnEngine::Vector3 from = firstVector3->ReadValue();
    storeResult->WriteValue(QuarnEngine::Vector3::Angle(from, secondVector3->ReadValue()));
    return TaskStatus::Success;
}

// Gives each reference a variable to point at, so a Step straight after a reset has something to
// read and write.
void GetAngle::RestoreDefaults()
{
    // One zero variable serves both inputs. Until one of them is bound elsewhere, a write through
    // either reference is seen through the other.
    scripting::Ref<SharedVector3> shared0 = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    firstVector3 = shared0;
    secondVector3 = shared0;
    storeResult = SharedFloat::FromFloat(0.0f);
}

ClampMagnitude::~ClampMagnitude() = default;

// Limits the vector's length and stores the result. For example, (3, 4, 0) has length 5, so a
// maxLength of 2 gives (1.2, 1.6, 0), while a maxLength of 10 leaves it as it is.
TaskStatus ClampMagnitude::Step()
{
    // The value is copied out before the write, so vector3Variable and storeResult may be the same
    // variable, and the vector is then clamped in place.
    const QuarnEngine::Vector3 value = vector3Variable->ReadValue();
    storeResult->WriteValue(QuarnEngine::Vector3::ClampMagnitude(value, maxLength->ReadValue()));
    return TaskStatus::Success;
}

// After a reset the input and the output are the same variable, so Step works in place until they
// are bound apart. maxLength goes back to zero, so a useful limit has to be set afterwards.
void ClampMagnitude::RestoreDefaults()
{
    scripting::Ref<SharedVector3> shared0 = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    vector3Variable = shared0;
    storeResult = shared0;
    maxLength = SharedFloat::FromFloat(0.0f);
}

GetDistance::~GetDistance() = default;

// Stores the length of the difference between the two points, so swapping the inputs gives the
// same result. For example, (1, 2, 3) and (1, 2, 8) are 5 apart.
TaskStatus GetDistance::Step()
{
    const QuarnEngine::Vector3 first = firstVector3->ReadValue();
    storeResult->WriteValue(QuarnEngine::Vector3::Distance(first, secondVector3->ReadValue()));
    return TaskStatus::Success;
}

// The output needs its own variable because it is a SharedFloat, whereas the two inputs can share
// one zero vector.
void GetDistance::RestoreDefaults()
{
    scripting::Ref<SharedVector3> shared0 = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    firstVector3 = shared0;
    secondVector3 = shared0;
    storeResult = SharedFloat::FromFloat(0.0f);
}

GetDotProduct::~GetDotProduct() = default;

// Sums the products of matching components: (1, 2, 3) and (4, 5, 6) give 4 + 10 + 18 = 32. The
// inputs are not normalized first, so the result grows with their lengths.
TaskStatus GetDotProduct::Step()
{
    const QuarnEngine::Vector3 left = leftHandSide->ReadValue();
    storeResult->WriteValue(QuarnEngine::Vector3::Dot(left, rightHandSide->ReadValue()));
    return TaskStatus::Success;
}

// Both sides start from one zero vector, so a Step on the defaults stores 0.
void GetDotProduct::RestoreDefaults()
{
    scripting::Ref<SharedVector3> shared0 = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    leftHandSide = shared0;
    rightHandSide = shared0;
    storeResult = SharedFloat::FromFloat(0.0f);
}

GetForwardVector::~GetForwardVector() = default;

// Has no input: it writes the engine's constant forward direction, not the facing of any object.
TaskStatus GetForwardVector::Step()
{
    storeResult->WriteValue(QuarnEngine::Vector3::get_forward());
    return TaskStatus::Success;
}

// Only the output needs a variable here. It holds zero until the next Step overwrites it.
void GetForwardVector::RestoreDefaults()
{
    storeResult = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
}

GetMagnitude::~GetMagnitude() = default;

// Stores the vector's length; (3, 4, 0) gives 5. GetSqrMagnitude gives 25 for the same input, so
// limits compared against the two results are not interchangeable.
TaskStatus GetMagnitude::Step()
{
    storeResult->WriteValue(vector3Variable->ReadValue().get_magnitude());
    return TaskStatus::Success;
}

// Input and output differ in type, so each gets a variable of its own and Step cannot overwrite
// its input.
void GetMagnitude::RestoreDefaults()
{
    vector3Variable = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    storeResult = SharedFloat::FromFloat(0.0f);
}

GetRightVector::~GetRightVector() = default;

// Works as GetForwardVector does, with the engine's constant right direction.
TaskStatus GetRightVector::Step()
{
    storeResult->WriteValue(QuarnEngine::Vector3::get_right());
    return TaskStatus::Success;
}

void GetRightVector::RestoreDefaults()
{
    storeResult = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
}

GetSqrMagnitude::~GetSqrMagnitude() = default;

// Stores the sum of the squared components, which avoids a square root. To compare it with a
// distance limit, square the limit too: a limit of 5 becomes 25.
TaskStatus GetSqrMagnitude::Step()
{
    storeResult->WriteValue(vector3Variable->ReadValue().get_sqrMagnitude());
    return TaskStatus::Success;
}

void GetSqrMagnitude::RestoreDefaults()
{
    vector3Variable = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    storeResult = SharedFloat::FromFloat(0.0f);
}

GetUpVector::~GetUpVector() = default;

// Works as GetForwardVector does, with the engine's constant up direction.
TaskStatus GetUpVector::Step()
{
    storeResult->WriteValue(QuarnEngine::Vector3::get_up());
    return TaskStatus::Success;
}

void GetUpVector::RestoreDefaults()
{
    storeResult = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
}

GetVector2::~GetVector2() = default;

// Converts the vector to a Vector2. Which components are kept is decided by Vector2::FromVector3,
// not by this task.
TaskStatus GetVector2::Step()
{
    storeResult->WriteValue(QuarnEngine::Vector2::FromVector3(vector3Variable->ReadValue()));
    return TaskStatus::Success;
}

// The output is a SharedVector2, so it starts from Vector2 zero and cannot share the input's
// variable.
void GetVector2::RestoreDefaults()
{
    vector3Variable = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    storeResult = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
}

GetXYZ::~GetXYZ() = default;

// Splits the vector into three floats. The source is read again for each component, and the writes
// run in the order x, y, z.
TaskStatus GetXYZ::Step()
{
    storeX->WriteValue(vector3Variable->ReadValue().x);
    storeY->WriteValue(vector3Variable->ReadValue().y);
    storeZ->WriteValue(vector3Variable->ReadValue().z);
    return TaskStatus::Success;
}

// After a reset the three outputs are one variable, so the last write wins: stepping with (1, 2,
// 3) would leave 3 in it. Bind them to separate variables to keep all the components.
void GetXYZ::RestoreDefaults()
{
    scripting::Ref<SharedFloat> shared0 = SharedFloat::FromFloat(0.0f);
    storeX = shared0;
    storeY = shared0;
    storeZ = shared0;
    vector3Variable = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
}

Lerp::~Lerp() = default;

// Passes lerpAmount to the engine unchanged; this task does no range check of its own. For
// example, going from (0, 0, 0) to (10, 0, 0) by 0.25 gives (2.5, 0, 0).
TaskStatus Lerp::Step()
{
    const QuarnEngine::Vector3 from = fromVector3->ReadValue();
    const QuarnEngine::Vector3 to = toVector3->ReadValue();
    storeResult->WriteValue(QuarnEngine::Vector3::Lerp(from, to, lerpAmount->ReadValue()));
    return TaskStatus::Success;
}

// Both ends and the result start as one variable, so a Step before rebinding blends zero with zero
// and writes the result back over its own inputs.
void Lerp::RestoreDefaults()
{
    scripting::Ref<SharedVector3> shared0 = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    fromVector3 = shared0;
    toVector3 = shared0;
    storeResult = shared0;
    lerpAmount = SharedFloat::FromFloat(0.0f);
}

MoveTowards::~MoveTowards() = default;

// Makes a single move toward the target and succeeds whether or not the target was reached. To
// keep moving, the task has to run again with the stored result as its current position, for
// instance by binding both to one variable.
TaskStatus MoveTowards::Step()
{
    const QuarnEngine::Vector3 current = currentPosition->ReadValue();
    const QuarnEngine::Vector3 target = targetPosition->ReadValue();
    // Scaling by the time step makes speed a rate instead of a distance per call: a speed of 3
    // with a time step of 0.02 allows a move of 0.06.
    const float step = speed->ReadValue() * QuarnEngine::Time::get_deltaTime();
    storeResult->WriteValue(QuarnEngine::Vector3::MoveTowards(current, target, step));
    return TaskStatus::Success;
}

// A speed of zero makes the allowed step zero, so the speed has to be set after a reset before the
// task can move anything.
void MoveTowards::RestoreDefaults()
{
    scripting::Ref<SharedVector3> shared0 = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    currentPosition = shared0;
    targetPosition = shared0;
    storeResult = shared0;
    speed = SharedFloat::FromFloat(0.0f);
}

Multiply::~Multiply() = default;

// Scales all three components by one float: (1, 2, 3) by 2 gives (2, 4, 6). For a product of two
// vectors, component by component, see Combine.
TaskStatus Multiply::Step()
{
    const QuarnEngine::Vector3 value = vector3Variable->ReadValue();
    storeResult->WriteValue(QuarnEngine::Vector3::Multiply(value, multiplyBy->ReadValue()));
    return TaskStatus::Success;
}

// The factor goes back to 0, not 1, so a Step with the default factor turns a finite vector into
// zero.
void Multiply::RestoreDefaults()
{
    scripting::Ref<SharedVector3> shared0 = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    vector3Variable = shared0;
    storeResult = shared0;
    multiplyBy = SharedFloat::FromFloat(0.0f);
}

Normalize::~Normalize() = default;

// Keeps the direction and drops the length: (0, 3, 4) has length 5 and becomes (0, 0.6, 0.8). The
// source changes only if storeResult is bound to the same variable.
TaskStatus Normalize::Step()
{
    storeResult->WriteValue(QuarnEngine::Vector3::Normalize(vector3Variable->ReadValue()));
    return TaskStatus::Success;
}

// Input and output share one variable after a reset, so normalizing happens in place until they
// are bound apart.
void Normalize::RestoreDefaults()
{
    scripting::Ref<SharedVector3> shared0 = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    vector3Variable = shared0;
    storeResult = shared0;
}

Combine::~Combine() = default;

// Picks the vector operation from an integer code. A code outside the range still returns Success,
// so the caller cannot tell from the status that nothing was written.
TaskStatus Combine::Step()
{
    // Only add, subtract and multiply are defined; any other code leaves the result as it was.
    if (operation < 0 || operation > 2)
        return TaskStatus::Success;
    // Both operands are copied before the write, so storeResult may be either of them, for example
    // to add the second vector onto the first.
    const QuarnEngine::Vector3 first = firstVector3->ReadValue();
    const QuarnEngine::Vector3 second = secondVector3->ReadValue();
    // With (5, 7, 9) and (1, 2, 3), code 0 gives (6, 9, 12), code 1 gives (4, 5, 6) and code 2
    // gives (5, 14, 27). The last branch relies on the range check above, which leaves 2 as the
    // only other value.
    if (operation == 0)
        storeResult->WriteValue(QuarnEngine::Vector3::Add(first, second));
    else if (operation == 1)
        storeResult->WriteValue(QuarnEngine::Vector3::Subtract(first, second));
    else
        storeResult->WriteValue(QuarnEngine::Vector3::Scale(first, second));
    return TaskStatus::Success;
}

void Combine::RestoreDefaults()
{
    scripting::Ref<SharedVector3> shared0 = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    firstVector3 = shared0;
    secondVector3 = shared0;
    storeResult = shared0;
    // Zero selects addition and matches the initial value in the field list.
    operation = 0;
}

RotateTowards::~RotateTowards() = default;

// Turns one vector toward another by a limited amount and stores the result. Like MoveTowards, it
// makes one step per call and succeeds even if the target is not reached.
TaskStatus RotateTowards::Step()
{
    const QuarnEngine::Vector3 current = currentRotation->ReadValue();
    const QuarnEngine::Vector3 target = targetRotation->ReadValue();
    const float degrees = maxDegreesDelta->ReadValue();
    // The engine call takes radians while the field is in degrees, so this multiplies by pi / 180
    // and then by the time step. For example, 90 degrees becomes about 1.5708, and with a time
    // step of 0.02 the limit is about 0.0314 radians.
    const float radiansLimit = (degrees * 0.017453292f) * QuarnEngine::Time::get_deltaTime();
    // The length limit is not scaled by time: it applies per call, whereas the angle limit is a
    // rate.
    const float magnitudeLimit = maxMagnitudeDelta->ReadValue();
    storeResult->WriteValue(QuarnEngine::Vector3::RotateTowards(current, target, radiansLimit, magnitudeLimit));
    return TaskStatus::Success;
}

// Both limits return to zero along with the vectors, so they have to be set again before the task
// can turn anything.
void RotateTowards::RestoreDefaults()
{
    scripting::Ref<SharedVector3> shared0 = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    currentRotation = shared0;
    targetRotation = shared0;
    storeResult = shared0;
    // Both limits refer to one float after a reset, so changing the value through one reference
    // changes the other as well.
    scripting::Ref<SharedFloat> shared1 = SharedFloat::FromFloat(0.0f);
    maxDegreesDelta = shared1;
    maxMagnitudeDelta = shared1;
}

SetValue::~SetValue() = default;

// Copies a value from one shared variable to another. Later changes to vector3Value do not reach
// vector3Variable until the task runs again.
TaskStatus SetValue::Step()
{
    vector3Variable->WriteValue(vector3Value->ReadValue());
    return TaskStatus::Success;
}

// Source and destination are the same variable after a reset, so Step only writes a value back
// onto itself until one of them is rebound.
void SetValue::RestoreDefaults()
{
    scripting::Ref<SharedVector3> shared0 = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    vector3Value = shared0;
    vector3Variable = shared0;
}

SetXYZ::~SetXYZ() = default;

// Replaces chosen components and keeps the others. With (1, 2, 3), yValue at 5 and the other two
// unset, the result is (1, 5, 3).
TaskStatus SetXYZ::Step()
{
    // Starting from the current value is what preserves the components whose inputs are unset.
    QuarnEngine::Vector3 value = vector3Variable->ReadValue();
    if (!xValue->IsUnset())
        value.x = xValue->ReadValue();
    if (!yValue->IsUnset())
        value.y = yValue->ReadValue();
    if (!zValue->IsUnset())
        value.z = zValue->ReadValue();
    // Written back once, after all three checks, so the variable never holds a partly updated
    // vector.
    vector3Variable->WriteValue(value);
    return TaskStatus::Success;
}

// The component inputs get real variables, not null references, because Step calls IsUnset through
// each of them. They share one float until they are rebound.
void SetXYZ::RestoreDefaults()
{
    scripting::Ref<SharedFloat> shared0 = SharedFloat::FromFloat(0.0f);
    xValue = shared0;
    yValue = shared0;
    zValue = shared0;
    vector3Variable = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
}
} // namespace Quarn::BehaviourTree::Tasks::Vector3Tasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// The field list is expanded again here, outside the task namespace, so the note types it names
// unqualified, such as TooltipNote, need the using declarations above.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::GetAngle, Quarn::BehaviourTree::Tasks::kVector3Tasks, "GetAngle", VECTOR3_GET_ANGLE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Returns the angle between two Vector3s.");
    // The link is built from the category and the task name, so both strings need to stay in step
    // with the category note and the registered name.
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "GetAngle"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::ClampMagnitude, Quarn::BehaviourTree::Tasks::kVector3Tasks, "ClampMagnitude", VECTOR3_CLAMP_MAGNITUDE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Clamps the magnitude of the Vector3.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "ClampMagnitude"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::GetDistance, Quarn::BehaviourTree::Tasks::kVector3Tasks, "GetDistance", VECTOR3_GET_DISTANCE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Returns the distance between two Vector3s.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "GetDistance"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::GetDotProduct, Quarn::BehaviourTree::Tasks::kVector3Tasks, "GetDotProduct", VECTOR3_GET_DOT_PRODUCT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Stores the dot product of two Vector3 values.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "GetDotProduct"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::GetForwardVector, Quarn::BehaviourTree::Tasks::kVector3Tasks, "GetForwardVector", VECTOR3_GET_FORWARD_VECTOR_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Stores the forward vector value.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "GetForwardVector"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::GetMagnitude, Quarn::BehaviourTree::Tasks::kVector3Tasks, "GetMagnitude", VECTOR3_GET_MAGNITUDE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Stores the magnitude of the Vector3.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "GetMagnitude"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::GetRightVector, Quarn::BehaviourTree::Tasks::kVector3Tasks, "GetRightVector", VECTOR3_GET_RIGHT_VECTOR_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Stores the right vector value.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "GetRightVector"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::GetSqrMagnitude, Quarn::BehaviourTree::Tasks::kVector3Tasks, "GetSqrMagnitude", VECTOR3_GET_SQR_MAGNITUDE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Stores the square magnitude of the Vector3.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "GetSqrMagnitude"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::GetUpVector, Quarn::BehaviourTree::Tasks::kVector3Tasks, "GetUpVector", VECTOR3_GET_UP_VECTOR_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Stores the up vector value.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "GetUpVector"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::GetVector2, Quarn::BehaviourTree::Tasks::kVector3Tasks, "GetVector2", VECTOR3_GET_VECTOR2_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Stores the Vector2 value of the Vector3.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "GetVector2"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::GetXYZ, Quarn::BehaviourTree::Tasks::kVector3Tasks, "GetXYZ", VECTOR3_GET_X_Y_Z_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Stores the X, Y, and Z values of the Vector3.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "GetXYZ"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::Lerp, Quarn::BehaviourTree::Tasks::kVector3Tasks, "Lerp", VECTOR3_LERP_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Lerp the Vector3 by an amount.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "Lerp"));
}

// The field list passed here has to be the one the class declares its fields with, or the
// registered fields would not match the object's members.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::MoveTowards, Quarn::BehaviourTree::Tasks::kVector3Tasks, "MoveTowards", VECTOR3_MOVE_TOWARDS_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Move from the current position to the target position.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "MoveTowards"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::Multiply, Quarn::BehaviourTree::Tasks::kVector3Tasks, "Multiply", VECTOR3_MULTIPLY_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Multiply the Vector3 by a float.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "Multiply"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::Normalize, Quarn::BehaviourTree::Tasks::kVector3Tasks, "Normalize", VECTOR3_NORMALIZE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Normalize the Vector3.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "Normalize"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::Combine, Quarn::BehaviourTree::Tasks::kVector3Tasks, "Combine", VECTOR3_COMBINE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Performs a math operation on two Vector3s: Add, Subtract, Multiply, Divide, Min, or Max.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "Combine"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::RotateTowards, Quarn::BehaviourTree::Tasks::kVector3Tasks, "RotateTowards", VECTOR3_ROTATE_TOWARDS_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Rotate the current rotation to the target rotation.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "RotateTowards"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::SetValue, Quarn::BehaviourTree::Tasks::kVector3Tasks, "SetValue", VECTOR3_SET_VALUE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Sets the value of the Vector3.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "SetValue"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector3Tasks::SetXYZ, Quarn::BehaviourTree::Tasks::kVector3Tasks, "SetXYZ", VECTOR3_SET_X_Y_Z_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector3");
    c.ClassAttr<DescriptionNote>("Sets the X, Y, and Z values of the Vector3.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector3", "SetXYZ"));
}
