/*
 * Runs small Vector2 calculations as behaviour tree actions and registers each of them with the
 * script runtime. A task's RestoreDefaults points its reference fields at shared variables; its
 * Step then reads the inputs through those references, passes the values to the engine's vector
 * functions and writes the answer into an output variable. Step uses the references without
 * testing them, so they have to be set before it runs. The tasks keep no progress of their own
 * between steps, so anything that must carry over lives in the shared variables. The registration
 * blocks at the end tie each class to its base, field list and descriptive notes.
 */
#include "Scripts/BehaviourTree/Tasks/Vector2/Vector2Tasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Time.h"

namespace Quarn::BehaviourTree::Tasks::Vector2Tasks
{

// Defined here rather than in the header, so the code that destroys the fields is generated in
// this source file and not in each file that includes the header.
ClampMagnitude::~ClampMagnitude() = default;

// A vector longer than maxLength keeps its direction and is cut down to that length, while a
// shorter one passes through unchanged. For example, (6, 8) has length 10, so a limit of 5 gives
// (3, 4).
TaskStatus ClampMagnitude::Step()
{
    // The input is held in a local before anything is written, so storeResult may refer to the
    // same variable and the vector is then clamped in place.
    const QuarnEngine::Vector2 value = vector2Variable->ReadValue();
    storeResult->WriteValue(QuarnEngine::Vector2::ClampMagnitude(value, maxLength->ReadValue()));
    return TaskStatus::Success;
}

void ClampMagnitude::RestoreDefaults()
{
    // One shared variable serves as both input and output. Until one of the two fields is pointed
    // elsewhere, a step overwrites the vector it has just read.
    scripting::Ref<SharedVector2> shared0 = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
    vector2Variable = shared0;
    storeResult = shared0;
    // A limit of zero shrinks any vector to zero length, so the task gives a useful result only
    // once maxLength has been set.
    maxLength = SharedFloat::FromFloat(0.0f);
}

GetDistance::~GetDistance() = default;

// The order of the two points does not matter: (1, 1) and (4, 5) are 5 apart either way round.
TaskStatus GetDistance::Step()
{
    const QuarnEngine::Vector2 first = firstVector2->ReadValue();
    storeResult->WriteValue(QuarnEngine::Vector2::Distance(first, secondVector2->ReadValue()));
    return TaskStatus::Success;
}

void GetDistance::RestoreDefaults()
{
    // Both inputs refer to the same variable here, so the distance stays 0 until at least one of
    // them is bound to something else.
    scripting::Ref<SharedVector2> shared0 = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
    firstVector2 = shared0;
    secondVector2 = shared0;
    storeResult = SharedFloat::FromFloat(0.0f);
}

GetDotProduct::~GetDotProduct() = default;

// Multiplies matching components and adds the products, so (1, 2) and (3, 4) give 1*3 + 2*4 = 11.
// The result is negative when the vectors point more than 90 degrees apart, and neither input is
// normalized first.
TaskStatus GetDotProduct::Step()
{
    const QuarnEngine::Vector2 left = leftHandSide->ReadValue();
    storeResult->WriteValue(QuarnEngine::Vector2::Dot(left, rightHandSide->ReadValue()));
    return TaskStatus::Success;
}

void GetDotProduct::RestoreDefaults()
{
    // With both sides on one variable the dot product is that vector's squared length, which is 0
    // for the zero vector set here.
    scripting::Ref<SharedVector2> shared0 = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
    leftHandSide = shared0;
    rightHandSide = shared0;
    storeResult = SharedFloat::FromFloat(0.0f);
}

GetMagnitude::~GetMagnitude() = default;

// The length involves a square root: (3, 4) gives 5. When lengths are only compared with each
// other, GetSqrMagnitude gives the same ordering without the root.
TaskStatus GetMagnitude::Step()
{
    storeResult->WriteValue(vector2Variable->ReadValue().get_magnitude());
    return TaskStatus::Success;
}

void GetMagnitude::RestoreDefaults()
{
    // Input and output have different types, so each gets its own variable and a step cannot
    // disturb its input.
    vector2Variable = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
    storeResult = SharedFloat::FromFloat(0.0f);
}

GetRightVector::~GetRightVector() = default;

// Takes no input, so repeated steps write the same engine constant again and undo any change made
// to the output variable in between.
TaskStatus GetRightVector::Step()
{
    storeResult->WriteValue(QuarnEngine::Vector2::get_right());
    return TaskStatus::Success;
}

void GetRightVector::RestoreDefaults()
{
    // The output holds the zero vector, not the right vector, until the first Step has run.
    storeResult = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
}

GetSqrMagnitude::~GetSqrMagnitude() = default;

// Leaves out the square root, so (3, 4) gives 25 rather than 5. A threshold compared with this
// result has to be squared as well.
TaskStatus GetSqrMagnitude::Step()
{
    storeResult->WriteValue(vector2Variable->ReadValue().get_sqrMagnitude());
    return TaskStatus::Success;
}

void GetSqrMagnitude::RestoreDefaults()
{
    vector2Variable = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
    storeResult = SharedFloat::FromFloat(0.0f);
}

GetUpVector::~GetUpVector() = default;

// Works like GetRightVector, with the engine's up vector as the constant.
TaskStatus GetUpVector::Step()
{
    storeResult->WriteValue(QuarnEngine::Vector2::get_up());
    return TaskStatus::Success;
}

void GetUpVector::RestoreDefaults()
{
    storeResult = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
}

GetVector3::~GetVector3() = default;

// The conversion alone decides the third component, since nothing in this task supplies or adjusts
// a z value.
TaskStatus GetVector3::Step()
{
    storeResult->WriteValue(QuarnEngine::Vector2::ToVector3(vector2Variable->ReadValue()));
    return TaskStatus::Success;
}

void GetVector3::RestoreDefaults()
{
    vector2Variable = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
    storeResult = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
}

GetXY::~GetXY() = default;

// Splits the vector into two floats with one read for each component. The outputs are floats, so
// the first write cannot alter the vector that the second read takes its y from.
TaskStatus GetXY::Step()
{
    storeX->WriteValue(vector2Variable->ReadValue().x);
    storeY->WriteValue(vector2Variable->ReadValue().y);
    return TaskStatus::Success;
}

void GetXY::RestoreDefaults()
{
    // Both outputs refer to one float after this. If they are left that way, the later write wins:
    // a step on (3, 4) leaves 4 in it, and the x value is gone.
    scripting::Ref<SharedFloat> shared0 = SharedFloat::FromFloat(0.0f);
    storeX = shared0;
    storeY = shared0;
    vector2Variable = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
}

Lerp::~Lerp() = default;

TaskStatus Lerp::Step()
{
    const QuarnEngine::Vector2 from = fromVector2->ReadValue();
    const QuarnEngine::Vector2 to = toVector2->ReadValue();
    storeResult->WriteValue(QuarnEngine::Vector2::Lerp(from, to, lerpAmount->ReadValue()));
    return TaskStatus::Success;
}

void Lerp::RestoreDefaults()
{
    // Start, end and result all refer to one variable, so until they are bound separately a blend
    // has nothing to move between.
    scripting::Ref<SharedVector2> shared0 = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
    fromVector2 = shared0;
    toVector2 = shared0;
    storeResult = shared0;
    // An amount of 0 makes the result equal to the start vector.
    lerpAmount = SharedFloat::FromFloat(0.0f);
}

MoveTowards::~MoveTowards() = default;

// Makes one frame's worth of movement and succeeds at once, whether or not the target has been
// reached. The new position goes only to storeResult, so repeated steps make progress only if
// currentPosition reads that same variable or is updated from it elsewhere.
TaskStatus MoveTowards::Step()
{
    const QuarnEngine::Vector2 current = currentPosition->ReadValue();
    const QuarnEngine::Vector2 target = targetPosition->ReadValue();
    // Speed is in units per second. Scaling it by the frame time keeps the pace independent of the
    // frame rate: a speed of 5 over a 0.02 second frame allows a move of 0.1 units.
    const float step = speed->ReadValue() * QuarnEngine::Time::get_deltaTime();
    // The step is a maximum distance, so a target closer than that is reached exactly and not
    // overshot.
    storeResult->WriteValue(QuarnEngine::Vector2::MoveTowards(current, target, step));
    return TaskStatus::Success;
}

void MoveTowards::RestoreDefaults()
{
    scripting::Ref<SharedVector2> shared0 = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
    currentPosition = shared0;
    targetPosition = shared0;
    storeResult = shared0;
    // With a speed of 0 the allowed distance is 0, and the result is simply the current position.
    speed = SharedFloat::FromFloat(0.0f);
}

Multiply::~Multiply() = default;

// Scales both components by one float, so (2, 3) times 4 gives (8, 12). To multiply two vectors
// component by component, use operation 2 of Combine.
TaskStatus Multiply::Step()
{
    const QuarnEngine::Vector2 value = vector2Variable->ReadValue();
    storeResult->WriteValue(QuarnEngine::Vector2::Multiply(value, multiplyBy->ReadValue()));
    return TaskStatus::Success;
}

void Multiply::RestoreDefaults()
{
    scripting::Ref<SharedVector2> shared0 = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
    vector2Variable = shared0;
    storeResult = shared0;
    // A factor of 0 turns any input into the zero vector. As input and output also start on the
    // same variable, stepping before they are set up would erase the value.
    multiplyBy = SharedFloat::FromFloat(0.0f);
}

Normalize::~Normalize() = default;

// Keeps the direction and drops the length, so (3, 4) becomes (0.6, 0.8). A zero vector has no
// direction, and what comes out for it is decided by the engine's get_normalized.
TaskStatus Normalize::Step()
{
    storeResult->WriteValue(vector2Variable->ReadValue().get_normalized());
    return TaskStatus::Success;
}

void Normalize::RestoreDefaults()
{
    // Input and output start as one variable, which makes the task normalize in place until they
    // are bound apart.
    scripting::Ref<SharedVector2> shared0 = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
    vector2Variable = shared0;
    storeResult = shared0;
}

Combine::~Combine() = default;

// The operation code is checked before any reference is used, so an undefined code such as 3
// touches none of the shared variables. It still reports success, so the status does not tell a
// caller whether a result was written.
TaskStatus Combine::Step()
{
    // Only add, subtract and multiply are defined; any other code leaves the result as it was.
    if (operation < 0 || operation > 2)
        return TaskStatus::Success;
    const QuarnEngine::Vector2 first = firstVector2->ReadValue();
    const QuarnEngine::Vector2 second = secondVector2->ReadValue();
    // Order matters for subtraction: (5, 7) and (2, 3) give (3, 4). The final branch has no test
    // of its own and relies on the range check above to mean code 2, which multiplies component by
    // component, so (2, 3) and (4, 5) give (8, 15).
    if (operation == 0)
        storeResult->WriteValue(QuarnEngine::Vector2::Add(first, second));
    else if (operation == 1)
        storeResult->WriteValue(QuarnEngine::Vector2::Subtract(first, second));
    else
        storeResult->WriteValue(QuarnEngine::Vector2::Scale(first, second));
    return TaskStatus::Success;
}

void Combine::RestoreDefaults()
{
    scripting::Ref<SharedVector2> shared0 = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
    firstVector2 = shared0;
    secondVector2 = shared0;
    storeResult = shared0;
    // Code 0 is addition, matching the initial value in the field list.
    operation = 0;
}

SetValue::~SetValue() = default;

// Transfers the current value only. The two fields stay separate references, so later changes to
// the source do not follow unless the task steps again.
TaskStatus SetValue::Step()
{
    vector2Variable->WriteValue(vector2Value->ReadValue());
    return TaskStatus::Success;
}

void SetValue::RestoreDefaults()
{
    // Source and destination are the same variable at this point, so a step changes nothing until
    // one of them is rebound.
    scripting::Ref<SharedVector2> shared0 = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
    vector2Value = shared0;
    vector2Variable = shared0;
}

SetXY::~SetXY() = default;

// Changes one or both components in place. The whole vector is read first, because a component
// whose input is unset has to keep its old value: (1, 2) with x unset and y at 5 becomes (1, 5).
TaskStatus SetXY::Step()
{
    QuarnEngine::Vector2 value = vector2Variable->ReadValue();
    // Unset is different from zero: a value of 0 is written, while an unset input is skipped.
    if (!xValue->IsUnset())
        value.x = xValue->ReadValue();
    if (!yValue->IsUnset())
        value.y = yValue->ReadValue();
    // The edits so far were made on a local, so this write is what makes them visible. It happens
    // even when both inputs were unset, and then puts back the value that was read.
    vector2Variable->WriteValue(value);
    return TaskStatus::Success;
}

void SetXY::RestoreDefaults()
{
    // Both components read from one float, so changing its value affects x and y together until
    // they are bound separately.
    scripting::Ref<SharedFloat> shared0 = SharedFloat::FromFloat(0.0f);
    xValue = shared0;
    yValue = shared0;
    vector2Variable = SharedVector2::FromVector2(QuarnEngine::Vector2::get_zero());
}
} // namespace Quarn::BehaviourTree::Tasks::Vector2Tasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// The field list passed here is the same macro that the class body expands, so the registered
// fields and the C++ members cannot drift apart. The quoted name is separate text and does not
// follow if the class is renamed.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector2Tasks::ClampMagnitude, Quarn::BehaviourTree::Tasks::kVector2Tasks, "ClampMagnitude", VECTOR2_CLAMP_MAGNITUDE_FIELDS)
{
    // Has to name the same base class as the C++ declaration.
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector2");
    c.ClassAttr<DescriptionNote>("Clamps the magnitude of the Vector2.");
    // The link is built from the category text and the task name, so both should be kept in step
    // with the category note and the registered name.
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector2", "ClampMagnitude"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector2Tasks::GetDistance, Quarn::BehaviourTree::Tasks::kVector2Tasks, "GetDistance", VECTOR2_GET_DISTANCE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector2");
    c.ClassAttr<DescriptionNote>("Returns the distance between two Vector2s.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector2", "GetDistance"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector2Tasks::GetDotProduct, Quarn::BehaviourTree::Tasks::kVector2Tasks, "GetDotProduct", VECTOR2_GET_DOT_PRODUCT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector2");
    c.ClassAttr<DescriptionNote>("Stores the dot product of two Vector2 values.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector2", "GetDotProduct"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector2Tasks::GetMagnitude, Quarn::BehaviourTree::Tasks::kVector2Tasks, "GetMagnitude", VECTOR2_GET_MAGNITUDE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector2");
    c.ClassAttr<DescriptionNote>("Stores the magnitude of the Vector2.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector2", "GetMagnitude"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector2Tasks::GetRightVector, Quarn::BehaviourTree::Tasks::kVector2Tasks, "GetRightVector", VECTOR2_GET_RIGHT_VECTOR_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector2");
    c.ClassAttr<DescriptionNote>("Stores the right vector value.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector2", "GetRightVector"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector2Tasks::GetSqrMagnitude, Quarn::BehaviourTree::Tasks::kVector2Tasks, "GetSqrMagnitude", VECTOR2_GET_SQR_MAGNITUDE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector2");
    c.ClassAttr<DescriptionNote>("Stores the square magnitude of the Vector2.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector2", "GetSqrMagnitude"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector2Tasks::GetUpVector, Quarn::BehaviourTree::Tasks::kVector2Tasks, "GetUpVector", VECTOR2_GET_UP_VECTOR_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector2");
    c.ClassAttr<DescriptionNote>("Stores the up vector value.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector2", "GetUpVector"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector2Tasks::GetVector3, Quarn::BehaviourTree::Tasks::kVector2Tasks, "GetVector3", VECTOR2_GET_VECTOR3_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector2");
    c.ClassAttr<DescriptionNote>("Stores the Vector3 value of the Vector2.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector2", "GetVector3"));
}

// Two of the three registered fields are outputs, storeX and storeY, each marked as such in the
// field list.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector2Tasks::GetXY, Quarn::BehaviourTree::Tasks::kVector2Tasks, "GetXY", VECTOR2_GET_X_Y_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector2");
    c.ClassAttr<DescriptionNote>("Stores the X and Y values of the Vector2.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector2", "GetXY"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector2Tasks::Lerp, Quarn::BehaviourTree::Tasks::kVector2Tasks, "Lerp", VECTOR2_LERP_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector2");
    c.ClassAttr<DescriptionNote>("Lerp the Vector2 by an amount.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector2", "Lerp"));
}

// The description speaks of the whole movement, but one Step covers a single frame's share of it.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector2Tasks::MoveTowards, Quarn::BehaviourTree::Tasks::kVector2Tasks, "MoveTowards", VECTOR2_MOVE_TOWARDS_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector2");
    c.ClassAttr<DescriptionNote>("Move from the current position to the target position.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector2", "MoveTowards"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector2Tasks::Multiply, Quarn::BehaviourTree::Tasks::kVector2Tasks, "Multiply", VECTOR2_MULTIPLY_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector2");
    c.ClassAttr<DescriptionNote>("Multiply the Vector2 by a float.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector2", "Multiply"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector2Tasks::Normalize, Quarn::BehaviourTree::Tasks::kVector2Tasks, "Normalize", VECTOR2_NORMALIZE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector2");
    c.ClassAttr<DescriptionNote>("Normalize the Vector2.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector2", "Normalize"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector2Tasks::Combine, Quarn::BehaviourTree::Tasks::kVector2Tasks, "Combine", VECTOR2_COMBINE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector2");
    c.ClassAttr<DescriptionNote>("Performs a math operation on two Vector2s: Add, Subtract, Multiply, Divide, Min, or Max.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector2", "Combine"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector2Tasks::SetValue, Quarn::BehaviourTree::Tasks::kVector2Tasks, "SetValue", VECTOR2_SET_VALUE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector2");
    c.ClassAttr<DescriptionNote>("Sets the value of the Vector2.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector2", "SetValue"));
}

// The field list contains two optional inputs; leaving either one unset preserves that component.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Vector2Tasks::SetXY, Quarn::BehaviourTree::Tasks::kVector2Tasks, "SetXY", VECTOR2_SET_X_Y_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Vector2");
    c.ClassAttr<DescriptionNote>("Sets the X and Y values of the Vector2.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Vector2", "SetXY"));
}
