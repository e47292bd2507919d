/*
 * Wraps the engine's quaternion functions as behaviour tree tasks. Each Step reads its inputs from
 * shared variables, makes one engine call, writes the answer to storeResult and returns Success,
 * so a task is done in a single step. Nothing is kept between steps except what the shared
 * variables hold. The Step methods do not test their fields, so each field needs a variable first,
 * from the tree or from RestoreDefaults. The registrations at the end describe each class to the
 * script runtime.
 */
#include "Scripts/BehaviourTree/Tasks/Quaternion/QuaternionTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"

namespace Quarn::BehaviourTree::Tasks::QuaternionTasks
{

GetAngle::~GetAngle() = default;

TaskStatus GetAngle::Step()
{
    // Reading the first rotation into a local fixes the order of the two reads, which C++ leaves
    // open between arguments of one call.
    const QuarnEngine::Quaternion first = firstRotation->ReadValue();
    // The angle is in degrees: two rotations a quarter turn apart give 90, and equal ones give 0.
    storeResult->WriteValue(QuarnEngine::Quaternion::Angle(first, secondRotation->ReadValue()));
    return TaskStatus::Success;
}

void GetAngle::RestoreDefaults()
{
    // Both inputs receive the same shared variable, so until one of them is replaced, writing
    // through either changes both and the angle stays 0.
    scripting::Ref<SharedQuaternion> shared0 = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
    firstRotation = shared0;
    secondRotation = shared0;
    storeResult = SharedFloat::FromFloat(0.0f);
}

GetAngleAxis::~GetAngleAxis() = default;

TaskStatus GetAngleAxis::Step()
{
    const float angle = degrees->ReadValue();
    // The angle is in degrees, so 90 with the up axis gives a quarter turn about the vertical.
    storeResult->WriteValue(QuarnEngine::Quaternion::AngleAxis(angle, axis->ReadValue()));
    return TaskStatus::Success;
}

void GetAngleAxis::RestoreDefaults()
{
    degrees = SharedFloat::FromFloat(0.0f);
    // The zero axis is a mere starting value and names no direction; the task needs a real axis
    // before its result means anything.
    axis = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    storeResult = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
}

GetDot::~GetDot() = default;

TaskStatus GetDot::Step()
{
    const QuarnEngine::Quaternion first = firstRotation->ReadValue();
    // For unit quaternions the dot product is the cosine of half the angle between them: 1 for
    // equal ones, about 0.707 for rotations 90 degrees apart. A quaternion and its negation give
    // -1 although they stand for the same rotation.
    storeResult->WriteValue(QuarnEngine::Quaternion::Dot(first, secondRotation->ReadValue()));
    return TaskStatus::Success;
}

void GetDot::RestoreDefaults()
{
    // One variable serves as both inputs, so after a reset the task compares the identity with
    // itself and stores 1.
    scripting::Ref<SharedQuaternion> shared0 = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
    firstRotation = shared0;
    secondRotation = shared0;
    storeResult = SharedFloat::FromFloat(0.0f);
}

GetEuler::~GetEuler() = default;

TaskStatus GetEuler::Step()
{
    // The vector holds one angle per axis, and the zero vector set by RestoreDefaults gives the
    // identity.
    storeResult->WriteValue(QuarnEngine::Quaternion::Euler(eulerVector->ReadValue()));
    return TaskStatus::Success;
}

void GetEuler::RestoreDefaults()
{
    eulerVector = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    storeResult = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
}

GetFromToRotation::~GetFromToRotation() = default;

TaskStatus GetFromToRotation::Step()
{
    const QuarnEngine::Vector3 from = fromDirection->ReadValue();
    // The order of the arguments matters: swapping the two directions gives the opposite turn.
    storeResult->WriteValue(QuarnEngine::Quaternion::FromToRotation(from, toDirection->ReadValue()));
    return TaskStatus::Success;
}

void GetFromToRotation::RestoreDefaults()
{
    // Both directions share one zero vector after a reset. Each needs its own variable with a
    // nonzero direction before there is a turn to compute.
    scripting::Ref<SharedVector3> shared0 = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    fromDirection = shared0;
    toDirection = shared0;
    storeResult = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
}

GetIdentity::~GetIdentity() = default;

TaskStatus GetIdentity::Step()
{
    // Takes no input, so the task serves to reset a rotation variable to no rotation.
    storeResult->WriteValue(QuarnEngine::Quaternion::get_identity());
    return TaskStatus::Success;
}

void GetIdentity::RestoreDefaults()
{
    storeResult = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
}

GetInverse::~GetInverse() = default;

TaskStatus GetInverse::Step()
{
    // The target is read before the result is written, so the two fields may hold the same
    // variable. Each step then inverts it in place: a turn of 90 degrees becomes -90, and the next
    // step brings back 90.
    storeResult->WriteValue(QuarnEngine::Quaternion::Inverse(targetQuaternion->ReadValue()));
    return TaskStatus::Success;
}

void GetInverse::RestoreDefaults()
{
    // After a reset the target and the result are one variable, so a stored result also replaces
    // the input until one field is replaced.
    scripting::Ref<SharedQuaternion> shared0 = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
    targetQuaternion = shared0;
    storeResult = shared0;
}

Lerp::~Lerp() = default;

TaskStatus Lerp::Step()
{
    const QuarnEngine::Quaternion from = fromQuaternion->ReadValue();
    const QuarnEngine::Quaternion to = toQuaternion->ReadValue();
    // An amount of 0 gives the from rotation and 1 gives the to rotation. Components are blended
    // in a straight line, so the turn is not even: a quarter of the way through a 90 degree turn,
    // the result is at about 21.6 degrees, not 22.5.
    storeResult->WriteValue(QuarnEngine::Quaternion::Lerp(from, to, amount->ReadValue()));
    return TaskStatus::Success;
}

void Lerp::RestoreDefaults()
{
    // The inputs and the result start out as one shared variable, while amount has its own because
    // it is a float. Replacing just storeResult leaves the two inputs still tied together.
    scripting::Ref<SharedQuaternion> shared0 = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
    fromQuaternion = shared0;
    toQuaternion = shared0;
    storeResult = shared0;
    amount = SharedFloat::FromFloat(0.0f);
}

GetLookRotation::~GetLookRotation() = default;

TaskStatus GetLookRotation::Step()
{
    // The up direction is fixed to the engine's up vector, so the tree chooses where to face but
    // not the roll. A forward vector along that same axis leaves the roll undefined by the inputs.
    storeResult->WriteValue(QuarnEngine::Quaternion::LookRotation(forwardVector->ReadValue(), QuarnEngine::Vector3::get_up()));
    return TaskStatus::Success;
}

void GetLookRotation::RestoreDefaults()
{
    // A zero forward vector faces nowhere, so this default has to be replaced before the stored
    // rotation is meaningful.
    forwardVector = SharedVector3::FromVector3(QuarnEngine::Vector3::get_zero());
    storeResult = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
}

GetRotateTowards::~GetRotateTowards() = default;

TaskStatus GetRotateTowards::Step()
{
    const QuarnEngine::Quaternion from = fromQuaternion->ReadValue();
    const QuarnEngine::Quaternion to = toQuaternion->ReadValue();
    // The limit is in degrees per step, not a fraction. With rotations 90 degrees apart and a
    // limit of 30, the result is 30 degrees along; if storeResult is also fromQuaternion, the next
    // steps reach 60 and then 90.
    storeResult->WriteValue(QuarnEngine::Quaternion::RotateTowards(from, to, maxDegreesDelta->ReadValue()));
    return TaskStatus::Success;
}

void GetRotateTowards::RestoreDefaults()
{
    scripting::Ref<SharedQuaternion> shared0 = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
    fromQuaternion = shared0;
    toQuaternion = shared0;
    storeResult = shared0;
    // With a limit of 0 the result stays at the from rotation, so the task causes no turn until a
    // limit is set.
    maxDegreesDelta = SharedFloat::FromFloat(0.0f);
}

Slerp::~Slerp() = default;

TaskStatus Slerp::Step()
{
    const QuarnEngine::Quaternion from = fromQuaternion->ReadValue();
    const QuarnEngine::Quaternion to = toQuaternion->ReadValue();
    // Turns evenly along the arc: an amount of 0.25 on a 90 degree turn gives 22.5 degrees. If
    // storeResult is also fromQuaternion, each step starts from the last result, so an amount of
    // 0.5 gives 45, then 67.5, closing in on the target by ever smaller turns.
    storeResult->WriteValue(QuarnEngine::Quaternion::Slerp(from, to, amount->ReadValue()));
    return TaskStatus::Success;
}

void Slerp::RestoreDefaults()
{
    // As in Lerp, the three rotation fields start as one variable, so a write to the result is
    // seen by both inputs until they are given their own.
    scripting::Ref<SharedQuaternion> shared0 = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
    fromQuaternion = shared0;
    toQuaternion = shared0;
    storeResult = shared0;
    amount = SharedFloat::FromFloat(0.0f);
}
} // namespace Quarn::BehaviourTree::Tasks::QuaternionTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// The class name is written out three times, as the C++ type, the script name and the help link,
// and these must change together. The field list has to be the one the class was declared with.
// These blocks stand outside the namespace, hence the full names.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::QuaternionTasks::GetAngle, Quarn::BehaviourTree::Tasks::kQuaternionTasks, "GetAngle", QUATERNION_GET_ANGLE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Quaternion");
    c.ClassAttr<DescriptionNote>("Stores the angle in degrees between two rotations.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Quaternion", "GetAngle"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::QuaternionTasks::GetAngleAxis, Quarn::BehaviourTree::Tasks::kQuaternionTasks, "GetAngleAxis", QUATERNION_GET_ANGLE_AXIS_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Quaternion");
    c.ClassAttr<DescriptionNote>("Stores the rotation which rotates the specified degrees around the specified axis.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Quaternion", "GetAngleAxis"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::QuaternionTasks::GetDot, Quarn::BehaviourTree::Tasks::kQuaternionTasks, "GetDot", QUATERNION_GET_DOT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Quaternion");
    c.ClassAttr<DescriptionNote>("Stores the dot product between two rotations.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Quaternion", "GetDot"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::QuaternionTasks::GetEuler, Quarn::BehaviourTree::Tasks::kQuaternionTasks, "GetEuler", QUATERNION_GET_EULER_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Quaternion");
    c.ClassAttr<DescriptionNote>("Stores the quaternion of a euler vector.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Quaternion", "GetEuler"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::QuaternionTasks::GetFromToRotation, Quarn::BehaviourTree::Tasks::kQuaternionTasks, "GetFromToRotation", QUATERNION_GET_FROM_TO_ROTATION_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Quaternion");
    c.ClassAttr<DescriptionNote>("Stores a rotation which rotates from the first direction to the second.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Quaternion", "GetFromToRotation"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::QuaternionTasks::GetIdentity, Quarn::BehaviourTree::Tasks::kQuaternionTasks, "GetIdentity", QUATERNION_GET_IDENTITY_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Quaternion");
    c.ClassAttr<DescriptionNote>("Stores the quaternion identity.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Quaternion", "GetIdentity"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::QuaternionTasks::GetInverse, Quarn::BehaviourTree::Tasks::kQuaternionTasks, "GetInverse", QUATERNION_GET_INVERSE_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Quaternion");
    c.ClassAttr<DescriptionNote>("Stores the inverse of the specified quaternion.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Quaternion", "GetInverse"));
}

// Lerp and Slerp have separate field lists and registrations, so a change to the fields or notes
// of one has to be repeated for the other.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::QuaternionTasks::Lerp, Quarn::BehaviourTree::Tasks::kQuaternionTasks, "Lerp", QUATERNION_LERP_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Quaternion");
    c.ClassAttr<DescriptionNote>("Lerps between two quaternions.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Quaternion", "Lerp"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::QuaternionTasks::GetLookRotation, Quarn::BehaviourTree::Tasks::kQuaternionTasks, "GetLookRotation", QUATERNION_GET_LOOK_ROTATION_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Quaternion");
    c.ClassAttr<DescriptionNote>("Stores the quaternion of a forward vector.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Quaternion", "GetLookRotation"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::QuaternionTasks::GetRotateTowards, Quarn::BehaviourTree::Tasks::kQuaternionTasks, "GetRotateTowards", QUATERNION_GET_ROTATE_TOWARDS_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Quaternion");
    c.ClassAttr<DescriptionNote>("Stores the quaternion after a rotation.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Quaternion", "GetRotateTowards"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::QuaternionTasks::Slerp, Quarn::BehaviourTree::Tasks::kQuaternionTasks, "Slerp", QUATERNION_SLERP_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<CategoryNote>("Basic/Quaternion");
    c.ClassAttr<DescriptionNote>("Spherically lerp between two quaternions.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Quaternion", "Slerp"));
}
