/*
 * Lets a behaviour tree read and change the Transform of a target object, one small task per
 * operation. Begin refreshes m_Cache from targetGameObject, and Step then takes the transform from
 * that cache, so Begin has to run before Step. Each Step returns Failure when the cache yields no
 * transform, and otherwise does its work in a single call. Inputs and results travel through
 * shared variables, which RestoreDefaults replaces or clears. The registration blocks at the end
 * supply the names, field lists and texts under which the tasks are known.
 */
#include "Scripts/BehaviourTree/Tasks/Transform/TransformTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::TransformTasks
{
namespace
{
// Shared by the Step methods below, so a missing transform is described in the same words
// whichever task meets it.
constexpr const char* kTransformMissingWarning = "The target GameObject has no Transform.";
}

Find::~Find() = default;

void Find::Begin()
{
    // Done once per start of the task, so Step does not repeat the lookup. The class named here
    // has to agree with the type Step requests from RequireAs.
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void Find::RestoreDefaults()
{
    // The variable references themselves are cleared, not the values inside them. Step
    // dereferences transformName and storeResult directly, so both need a variable again before
    // the task runs.
    targetGameObject = nullptr;
    transformName = nullptr;
    storeResult = nullptr;
}

TaskStatus Find::Step()
{
    // RequireAs gives null when there is no transform to work on; leaving at once keeps
    // storeResult untouched, so it still holds the value of an earlier run.
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // The result of the search is stored without a test. Success therefore means that the search
    // was carried out, and a tree that depends on a match has to check the stored transform
    // itself.
    storeResult->WriteValue(transform->Find(transformName->ReadValue()));
    return TaskStatus::Success;
}

FindChild::~FindChild() = default;

void FindChild::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void FindChild::RestoreDefaults()
{
    targetGameObject = nullptr;
    transformName = nullptr;
    storeResult = nullptr;
}

// Makes the same engine call as Find::Step, so the same target and name give the same result from
// either task. A change to the search in one of them does not reach the other.
TaskStatus FindChild::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(transform->Find(transformName->ReadValue()));
    return TaskStatus::Success;
}

GetAngleToTarget::~GetAngleToTarget() = default;

void GetAngleToTarget::Begin()
{
    // Only the object whose forward direction is measured goes through the cache; targetObject is
    // read afresh in Step.
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void GetAngleToTarget::RestoreDefaults()
{
    targetGameObject = nullptr;
    targetObject = nullptr;
    // These fields get new variables holding defaults, whereas the two object references above are
    // cleared. ignoreHeight starts as true, so the angle is measured without height differences
    // unless a tree asks for them.
    targetPosition = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    ignoreHeight = SharedBool::FromBool(true);
    storeResult = SharedFloat::FromFloat(0.0f);
}

// Builds a point to aim at, optionally levels it with the transform, and stores the angle between
// the line to that point and the forward direction. With no target object, a transform at (0, 0,
// 0) facing (0, 0, 1) and targetPosition (3, 5, 3), levelling turns the point into (3, 0, 3),
// which lies 45 degrees off forward.
TaskStatus GetAngleToTarget::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // With a target object the position is taken into that object's local space, as the field has always
    // been read; it is not an offset added to the object's position.
    QuarnEngine::Vector3 aim = targetPosition->ReadValue();
    // Holding the reference in a local keeps the tested object and the one used on the next line
    // the same.
    const scripting::Ref<QuarnEngine::GameObject> object = targetObject->ReadValue();
    // Uses the engine's own truth test for objects and not a plain pointer comparison. When it is
    // false, targetPosition is used unchanged.
    if (QuarnEngine::Object::OperatorBool(object))
        aim = object->get_transform()->InverseTransformPoint(aim);
    const QuarnEngine::Vector3 from = transform->get_position();
    // Levelling comes after the optional conversion, because the conversion would otherwise
    // overwrite the adjusted y. It changes only the point; the forward vector keeps its own
    // vertical part, so a pitched transform still adds to the angle.
    if (ignoreHeight->ReadValue())
        aim.y = from.y;
    // The subtraction gives the direction from the transform to the point; passing the point
    // itself would measure from the world origin instead.
    storeResult->WriteValue(QuarnEngine::Vector3::Angle(aim - from, transform->get_forward()));
    return TaskStatus::Success;
}

GetChild::~GetChild() = default;

void GetChild::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void GetChild::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Index 0 is the first child, so a task left at its defaults asks for that one and fails on a
    // transform without children.
    index = SharedInt::FromInt(0);
    storeResult = nullptr;
}

// Failure has two causes here: no transform, or an index outside the children. The second is also
// logged as an error, and in both cases storeResult keeps its former value.
TaskStatus GetChild::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // The engine rejects an index outside the children; nothing is stored then.
    const int32_t wanted = index->ReadValue();
    // With three children the indices 0, 1 and 2 pass, while -1 and 3 are refused. With no
    // children the count is 0, so even index 0 is refused. The index is read once into a local, so
    // the value tested is the value used.
    if (wanted < 0 || wanted >= transform->get_childCount())
    {
        QuarnEngine::Debug::LogError(scripting::Value(std::string("Transform child out of bounds")));
        return TaskStatus::Failure;
    }
    // Reached only with an index inside the range, so this call needs no further check.
    storeResult->WriteValue(transform->GetChild(wanted));
    return TaskStatus::Success;
}

GetChildCount::~GetChildCount() = default;

void GetChildCount::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void GetChildCount::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Zero is also a genuine result for a transform without children, so the stored number alone
    // does not show whether the task has run.
    storeResult = SharedInt::FromInt(0);
}

TaskStatus GetChildCount::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // The count is taken at this moment; children added or removed later do not change the stored
    // number until the task steps again.
    storeResult->WriteValue(transform->get_childCount());
    return TaskStatus::Success;
}

GetEulerAngles::~GetEulerAngles() = default;

void GetEulerAngles::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void GetEulerAngles::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Assigning a new variable drops the field's link to the one bound before; that earlier
    // variable is not written to.
    storeResult = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

TaskStatus GetEulerAngles::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // World angles, which include the rotation of the parents; GetLocalEulerAngles gives the part
    // relative to the parent.
    storeResult->WriteValue(transform->get_eulerAngles());
    return TaskStatus::Success;
}

GetForwardVector::~GetForwardVector() = default;

void GetForwardVector::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void GetForwardVector::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

// Copies the direction in which the transform faces. It is a direction and not a point, so moving
// the object without turning it leaves the result the same.
TaskStatus GetForwardVector::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(transform->get_forward());
    return TaskStatus::Success;
}

GetLocalEulerAngles::~GetLocalEulerAngles() = default;

void GetLocalEulerAngles::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void GetLocalEulerAngles::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

// Differs from GetEulerAngles::Step only in the property it reads. For a transform without a
// parent the two describe the same orientation.
TaskStatus GetLocalEulerAngles::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(transform->get_localEulerAngles());
    return TaskStatus::Success;
}

GetLocalPosition::~GetLocalPosition() = default;

void GetLocalPosition::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void GetLocalPosition::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

// Stores the position relative to the parent. A child at local (1, 0, 0) under an unrotated,
// unscaled parent at (10, 0, 0) gives (1, 0, 0) here, while GetPosition gives (11, 0, 0).
TaskStatus GetLocalPosition::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(transform->get_localPosition());
    return TaskStatus::Success;
}

GetLocalRotation::~GetLocalRotation() = default;

void GetLocalRotation::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void GetLocalRotation::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The identity is the quaternion for "no rotation". Four zeros would not describe a rotation
    // at all, so the default is not built the way the vector defaults are.
    storeResult = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
}

// Stores the rotation relative to the parent. A child turned 30 degrees about y, under a parent
// turned 60 degrees about y, gives 30 here and 90 from GetRotation.
TaskStatus GetLocalRotation::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(transform->get_localRotation());
    return TaskStatus::Success;
}

GetLocalScale::~GetLocalScale() = default;

void GetLocalScale::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void GetLocalScale::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Zero serves only as an empty result; an unscaled transform reports (1, 1, 1).
    storeResult = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

TaskStatus GetLocalScale::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // The scale factors of the parents are not included: a child scaled by 2 under a parent scaled
    // by 3 still gives 2.
    storeResult->WriteValue(transform->get_localScale());
    return TaskStatus::Success;
}

GetParent::~GetParent() = default;

void GetParent::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void GetParent::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Cleared to no variable at all, unlike the number and vector results, which get a new
    // variable with a default.
    storeResult = nullptr;
}

TaskStatus GetParent::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // Whatever the engine gives as parent is stored, including null for a transform at the top of
    // its hierarchy. That case still returns Success, so a tree has to test the stored value.
    storeResult->WriteValue(transform->get_parent());
    return TaskStatus::Success;
}

GetPosition::~GetPosition() = default;

// Alone among these tasks in making the lookup optional. The flag by itself decides: when it is
// true, targetGameObject is not consulted in this run.
void GetPosition::Begin()
{
    // An empty target is allowed to mean "the transform found before": no lookup at all.
    if (allowEmptyTarget->ReadValue())
        return;
    // With the flag false this is the same lookup as in the other tasks, so a changed target is
    // picked up on the next Begin.
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void GetPosition::RestoreDefaults()
{
    targetGameObject = nullptr;
    // False restores the ordinary behaviour, in which each Begin refreshes the cache.
    allowEmptyTarget = SharedBool::FromBool(false);
    storeResult = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

// Does not know whether Begin skipped the lookup; it works with what the cache holds and fails in
// the usual way when that is no transform.
TaskStatus GetPosition::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(transform->get_position());
    return TaskStatus::Success;
}

GetRightVector::~GetRightVector() = default;

void GetRightVector::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void GetRightVector::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

// Follows the same path as GetForwardVector and GetUpVector, but reads the right axis. The three
// directions are perpendicular to each other, so a tree can use them together as the object's own
// axes.
TaskStatus GetRightVector::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(transform->get_right());
    return TaskStatus::Success;
}

GetRotation::~GetRotation() = default;

void GetRotation::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void GetRotation::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Identity and not zeros, so a reader of this variable finds a valid rotation even before the
    // first Step.
    storeResult = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
}

TaskStatus GetRotation::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // Stored as a quaternion, which SetRotation accepts unchanged; a tree can save an orientation
    // here and restore it there without converting to angles.
    storeResult->WriteValue(transform->get_rotation());
    return TaskStatus::Success;
}

GetUpVector::~GetUpVector() = default;

void GetUpVector::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void GetUpVector::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

TaskStatus GetUpVector::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // This is the transform's own up axis, so it tilts with the object and equals world up only
    // while the object stands upright.
    storeResult->WriteValue(transform->get_up());
    return TaskStatus::Success;
}

IsChildOf::~IsChildOf() = default;

void IsChildOf::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void IsChildOf::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Step reads through this reference without testing it, so a variable has to be assigned after
    // a reset.
    interestedTransform = nullptr;
}

// Answers a question and changes nothing: no variable is written, and the status is the whole
// result. Failure can mean either that the transform is not a child or that there was no
// transform, and a tree cannot tell the two apart from the status.
TaskStatus IsChildOf::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    return transform->IsChildOf(interestedTransform->ReadValue()) ? TaskStatus::Success : TaskStatus::Failure;
}

LookAt::~LookAt() = default;

void LookAt::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void LookAt::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The default point lies one unit above the world origin. It is a position and not a
    // direction, although it has the same numbers as the up vector below.
    worldPosition = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 1.0f, 0.0f));
    // A plain vector and not a shared variable, so it is assigned directly here and used in Step
    // without ReadValue.
    worldUp = QuarnEngine::Vector3(0.0f, 1.0f, 0.0f);
}

TaskStatus LookAt::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // The point fixes the facing direction, and worldUp settles the roll about it. The turn is
    // made in full at once; following a moving point means running the task repeatedly.
    transform->LookAt(worldPosition->ReadValue(), worldUp);
    return TaskStatus::Success;
}

Rotate::~Rotate() = default;

void Rotate::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void Rotate::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Zero angles mean no turn, so a task left at its defaults leaves the orientation as it is.
    eulerAngles = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    // Kept as an integer and cast to QuarnEngine::Space in Step, so this default has to stay a
    // valid value of that enumeration. Translate uses the same default.
    relativeTo = 1;
}

// Adds to the present rotation, so the effect builds up with each run: (0, 30, 0) applied three
// times turns the object 90 degrees about y. No frame time enters the calculation, so a steady
// speed needs angles already scaled by the tree.
TaskStatus Rotate::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // relativeTo selects the axes about which the angles are applied. The cast does no checking of
    // its own; the stored number reaches the engine as it is.
    transform->Rotate(eulerAngles->ReadValue(), static_cast<QuarnEngine::Space>(relativeTo));
    return TaskStatus::Success;
}

RotateAround::~RotateAround() = default;

void RotateAround::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void RotateAround::RestoreDefaults()
{
    targetGameObject = nullptr;
    point = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    // A zero axis has no direction to turn about, so a real axis has to be supplied along with the
    // angle.
    axis = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    angle = SharedFloat::FromFloat(0.0f);
}

// Swings the transform around a point, which changes its position as well as its rotation. Turning
// an object at (2, 0, 0) by 180 degrees about the y axis through the origin takes it to (-2, 0,
// 0). Each run adds another turn.
TaskStatus RotateAround::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // Point and axis are read into locals first, so the three variables are read in a fixed order;
    // C++ does not fix the order in which the arguments of one call are evaluated.
    const QuarnEngine::Vector3 around = point->ReadValue();
    const QuarnEngine::Vector3 about = axis->ReadValue();
    transform->RotateAround(around, about, angle->ReadValue());
    return TaskStatus::Success;
}

SetEulerAngles::~SetEulerAngles() = default;

void SetEulerAngles::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void SetEulerAngles::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Zero is a real target here and not "no change": running Step with this default turns the
    // object to the unrotated world orientation.
    eulerAngles = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

TaskStatus SetEulerAngles::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // Replaces the orientation instead of adding to it, so repeating the task with the same angles
    // has no further effect. Use Rotate for a turn that accumulates.
    transform->set_eulerAngles(eulerAngles->ReadValue());
    return TaskStatus::Success;
}

SetForwardVector::~SetForwardVector() = default;

void SetForwardVector::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void SetForwardVector::RestoreDefaults()
{
    targetGameObject = nullptr;
    // A zero vector points nowhere, so a direction has to be assigned before Step can give a
    // meaningful orientation.
    forwardVector = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

TaskStatus SetForwardVector::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // Turns the whole object so that it faces the given direction. The vector is a direction, not
    // a point to look at; LookAt takes a point.
    transform->set_forward(forwardVector->ReadValue());
    return TaskStatus::Success;
}

SetLocalEulerAngles::~SetLocalEulerAngles() = default;

void SetLocalEulerAngles::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void SetLocalEulerAngles::RestoreDefaults()
{
    targetGameObject = nullptr;
    // With this default, Step lines the object up with its parent, since the angles are relative
    // to the parent.
    localEulerAngles = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

TaskStatus SetLocalEulerAngles::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // Sets the angles relative to the parent. The resulting world orientation therefore depends on
    // how the parent is turned at the time.
    transform->set_localEulerAngles(localEulerAngles->ReadValue());
    return TaskStatus::Success;
}

SetLocalPosition::~SetLocalPosition() = default;

void SetLocalPosition::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void SetLocalPosition::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Zero puts the object at its parent's origin, or at the world origin when it has no parent.
    localPosition = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

TaskStatus SetLocalPosition::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // Given in the parent's space: (1, 0, 0) under an unrotated, unscaled parent at (10, 0, 0)
    // places the object at world (11, 0, 0).
    transform->set_localPosition(localPosition->ReadValue());
    return TaskStatus::Success;
}

SetLocalRotation::~SetLocalRotation() = default;

void SetLocalRotation::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void SetLocalRotation::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The identity gives the object the same orientation as its parent if Step runs with the
    // default.
    localRotation = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
}

TaskStatus SetLocalRotation::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // The counterpart of GetLocalRotation, taking the same kind of value, so a stored local
    // rotation can be written back as it is.
    transform->set_localRotation(localRotation->ReadValue());
    return TaskStatus::Success;
}

SetLocalScale::~SetLocalScale() = default;

void SetLocalScale::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void SetLocalScale::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The default is zero and not one. A task that steps with it shrinks the object to nothing, so
    // the wanted scale has to be set explicitly.
    localScale = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

TaskStatus SetLocalScale::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // The value replaces the present scale and is not multiplied into it: writing (2, 2, 2) twice
    // leaves the scale at 2, not 4.
    transform->set_localScale(localScale->ReadValue());
    return TaskStatus::Success;
}

SetParent::~SetParent() = default;

void SetParent::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void SetParent::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Clears the reference to the variable, which is not the same as a variable that holds a null
    // transform. Step needs the variable itself to exist.
    parent = nullptr;
}

TaskStatus SetParent::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // The value goes to the engine as read, with no test for null here. The new parent becomes the
    // frame for local values, so tasks that read local position, rotation or scale can give
    // different results afterwards.
    transform->set_parent(parent->ReadValue());
    return TaskStatus::Success;
}

SetPosition::~SetPosition() = default;

void SetPosition::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void SetPosition::RestoreDefaults()
{
    targetGameObject = nullptr;
    // Running Step with this default moves the object to the world origin.
    position = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

TaskStatus SetPosition::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // An absolute world position, written in one step with no movement in between.
    // SetLocalPosition is the one to use for a place relative to the parent, and Translate for an
    // offset.
    transform->set_position(position->ReadValue());
    return TaskStatus::Success;
}

SetRightVector::~SetRightVector() = default;

void SetRightVector::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void SetRightVector::RestoreDefaults()
{
    targetGameObject = nullptr;
    // As with the forward and up vectors, the zero default holds no direction and has to be
    // replaced before use.
    rightVector = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

TaskStatus SetRightVector::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // The object is turned until its right axis lies along the vector, so its forward and up axes
    // generally change too. Running SetForwardVector or SetUpVector afterwards can undo the
    // alignment made here.
    transform->set_right(rightVector->ReadValue());
    return TaskStatus::Success;
}

SetRotation::~SetRotation() = default;

void SetRotation::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void SetRotation::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The default is a valid rotation; with it, Step puts the object in the unrotated world
    // orientation.
    rotation = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
}

TaskStatus SetRotation::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // Passes the quaternion on as read. A value put together by other means has to be a proper
    // rotation already, since nothing is normalised in this method.
    transform->set_rotation(rotation->ReadValue());
    return TaskStatus::Success;
}

SetUpVector::~SetUpVector() = default;

void SetUpVector::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void SetUpVector::RestoreDefaults()
{
    targetGameObject = nullptr;
    upVector = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

TaskStatus SetUpVector::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // One direction leaves the turn about that axis open, so this does not settle the full
    // orientation; SetRotation does.
    transform->set_up(upVector->ReadValue());
    return TaskStatus::Success;
}

Translate::~Translate() = default;

void Translate::Begin()
{
    m_Cache.Refresh(*this, targetGameObject, scripting::ClassOf<QuarnEngine::Transform>());
}

void Translate::RestoreDefaults()
{
    targetGameObject = nullptr;
    // A zero offset moves nothing, so the default leaves the object where it is, unlike the zero
    // default of SetPosition.
    translation = SharedVector3::FromVector3(QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
    relativeTo = 1;
}

// Moves by an offset from the present position, so runs add up: (0, 0, 2) applied three times
// without turning the object covers 6 units. The offset applies per run and is not scaled by frame
// time.
TaskStatus Translate::Step()
{
    QuarnEngine::Transform* transform = m_Cache.RequireAs<QuarnEngine::Transform>(kTransformMissingWarning);
    if (transform == nullptr)
        return TaskStatus::Failure;
    // relativeTo decides whose axes the offset follows, so the same numbers can lead to different
    // places once the object has been turned.
    transform->Translate(translation->ReadValue(), static_cast<QuarnEngine::Space>(relativeTo));
    return TaskStatus::Success;
}

} // namespace Quarn::BehaviourTree::Tasks::TransformTasks

using Quarn::BehaviourTree::CategoryNote;
using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::OutputVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::kTransformTasks;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

// The registrations stand outside the namespace, so the using declarations above supply the short
// names used in these bodies. A new task needs such a block as well as its class.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::Find, Quarn::BehaviourTree::Tasks::kTransformTasks, "Find", TRANSFORM_FIND_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Finds a transform by name. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "Find"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::FindChild, Quarn::BehaviourTree::Tasks::kTransformTasks, "FindChild", TRANSFORM_FIND_CHILD_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Finds a child transform by name. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "FindChild"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::GetAngleToTarget, Quarn::BehaviourTree::Tasks::kTransformTasks, "GetAngleToTarget", TRANSFORM_GET_ANGLE_TO_TARGET_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Gets the Angle between a GameObject's forward direction and a target. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "GetAngleToTarget"));
}

// Besides the Success named in the description, Step returns Failure for an index outside the
// children.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::GetChild, Quarn::BehaviourTree::Tasks::kTransformTasks, "GetChild", TRANSFORM_GET_CHILD_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Stores the transform child at the specified index. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "GetChild"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::GetChildCount, Quarn::BehaviourTree::Tasks::kTransformTasks, "GetChildCount", TRANSFORM_GET_CHILD_COUNT_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Stores the number of children a Transform has. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "GetChildCount"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::GetEulerAngles, Quarn::BehaviourTree::Tasks::kTransformTasks, "GetEulerAngles", TRANSFORM_GET_EULER_ANGLES_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Stores the euler angles of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "GetEulerAngles"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::GetForwardVector, Quarn::BehaviourTree::Tasks::kTransformTasks, "GetForwardVector", TRANSFORM_GET_FORWARD_VECTOR_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Stores the forward vector of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "GetForwardVector"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::GetLocalEulerAngles, Quarn::BehaviourTree::Tasks::kTransformTasks, "GetLocalEulerAngles", TRANSFORM_GET_LOCAL_EULER_ANGLES_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Stores the local euler angles of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "GetLocalEulerAngles"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::GetLocalPosition, Quarn::BehaviourTree::Tasks::kTransformTasks, "GetLocalPosition", TRANSFORM_GET_LOCAL_POSITION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Stores the local position of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "GetLocalPosition"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::GetLocalRotation, Quarn::BehaviourTree::Tasks::kTransformTasks, "GetLocalRotation", TRANSFORM_GET_LOCAL_ROTATION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Stores the local rotation of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "GetLocalRotation"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::GetLocalScale, Quarn::BehaviourTree::Tasks::kTransformTasks, "GetLocalScale", TRANSFORM_GET_LOCAL_SCALE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Stores the local scale of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "GetLocalScale"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::GetParent, Quarn::BehaviourTree::Tasks::kTransformTasks, "GetParent", TRANSFORM_GET_PARENT_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Stores the parent of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "GetParent"));
}

// The description covers the stored value only; the optional lookup is controlled by
// allowEmptyTarget in Begin.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::GetPosition, Quarn::BehaviourTree::Tasks::kTransformTasks, "GetPosition", TRANSFORM_GET_POSITION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Stores the position of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "GetPosition"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::GetRightVector, Quarn::BehaviourTree::Tasks::kTransformTasks, "GetRightVector", TRANSFORM_GET_RIGHT_VECTOR_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Stores the right vector of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "GetRightVector"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::GetRotation, Quarn::BehaviourTree::Tasks::kTransformTasks, "GetRotation", TRANSFORM_GET_ROTATION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Stores the rotation of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "GetRotation"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::GetUpVector, Quarn::BehaviourTree::Tasks::kTransformTasks, "GetUpVector", TRANSFORM_GET_UP_VECTOR_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Stores the up vector of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "GetUpVector"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::IsChildOf, Quarn::BehaviourTree::Tasks::kTransformTasks, "IsChildOf", TRANSFORM_IS_CHILD_OF_FIELDS)
{
    // Declared as a TreeCondition, where the other tasks here are a TreeAction, because its Step
    // only tests the hierarchy and reports the answer as a status.
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeCondition>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Returns Success if the transform is a child of the specified GameObject.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "IsChildOf"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::LookAt, Quarn::BehaviourTree::Tasks::kTransformTasks, "LookAt", TRANSFORM_LOOK_AT_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Rotates the transform so the forward vector points at worldPosition. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "LookAt"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::Rotate, Quarn::BehaviourTree::Tasks::kTransformTasks, "Rotate", TRANSFORM_ROTATE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Applies a rotation. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "Rotate"));
}

// Has the same description text as Rotate, so the name is what tells the two apart; this one also
// moves the object.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::RotateAround, Quarn::BehaviourTree::Tasks::kTransformTasks, "RotateAround", TRANSFORM_ROTATE_AROUND_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Applies a rotation. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "RotateAround"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::SetEulerAngles, Quarn::BehaviourTree::Tasks::kTransformTasks, "SetEulerAngles", TRANSFORM_SET_EULER_ANGLES_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Sets the euler angles of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "SetEulerAngles"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::SetForwardVector, Quarn::BehaviourTree::Tasks::kTransformTasks, "SetForwardVector", TRANSFORM_SET_FORWARD_VECTOR_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Sets the forward vector of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "SetForwardVector"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::SetLocalEulerAngles, Quarn::BehaviourTree::Tasks::kTransformTasks, "SetLocalEulerAngles", TRANSFORM_SET_LOCAL_EULER_ANGLES_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Sets the local euler angles of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "SetLocalEulerAngles"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::SetLocalPosition, Quarn::BehaviourTree::Tasks::kTransformTasks, "SetLocalPosition", TRANSFORM_SET_LOCAL_POSITION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Sets the local position of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "SetLocalPosition"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::SetLocalRotation, Quarn::BehaviourTree::Tasks::kTransformTasks, "SetLocalRotation", TRANSFORM_SET_LOCAL_ROTATION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Sets the local rotation of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "SetLocalRotation"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::SetLocalScale, Quarn::BehaviourTree::Tasks::kTransformTasks, "SetLocalScale", TRANSFORM_SET_LOCAL_SCALE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Sets the local scale of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "SetLocalScale"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::SetParent, Quarn::BehaviourTree::Tasks::kTransformTasks, "SetParent", TRANSFORM_SET_PARENT_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Sets the parent of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "SetParent"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::SetPosition, Quarn::BehaviourTree::Tasks::kTransformTasks, "SetPosition", TRANSFORM_SET_POSITION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Sets the position of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "SetPosition"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::SetRightVector, Quarn::BehaviourTree::Tasks::kTransformTasks, "SetRightVector", TRANSFORM_SET_RIGHT_VECTOR_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Sets the right vector of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "SetRightVector"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::SetRotation, Quarn::BehaviourTree::Tasks::kTransformTasks, "SetRotation", TRANSFORM_SET_ROTATION_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Sets the rotation of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "SetRotation"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::SetUpVector, Quarn::BehaviourTree::Tasks::kTransformTasks, "SetUpVector", TRANSFORM_SET_UP_VECTOR_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Sets the up vector of the Transform. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "SetUpVector"));
}

// The name string and the one in the help link have to stay equal to each other when the task is
// renamed.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::TransformTasks::Translate, Quarn::BehaviourTree::Tasks::kTransformTasks, "Translate", TRANSFORM_TRANSLATE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<CategoryNote>("Basic/Transform");
    c.ClassAttr<DescriptionNote>("Moves the transform in the direction and distance of translation. Returns Success.");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("Basic/Transform", "Translate"));
}
