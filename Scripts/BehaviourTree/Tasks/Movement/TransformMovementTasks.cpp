/*
 * Steers the owner's transform by hand, one small step per tick, with no agent involved. Both
 * tasks follow the same path: find the goal, report Success if the owner is already close enough,
 * otherwise write one bounded change to the transform and report Running. The goal comes from the
 * target object when there is one and from a plain vector variable when there is not. Nothing is
 * kept between ticks, so a moving target or an edited variable takes effect on the next step. The
 * registrations at the end describe both classes to the script runtime.
 */
#include "Scripts/BehaviourTree/Tasks/Movement/TransformMovementTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"
#include "Scripts/BehaviourTree/Tasks/Movement/SteeringRules.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::Movement
{
using QuarnEngine::Quaternion;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
template<class V>
auto ValueOf(const Ref<V>& variable)
{
    // An unassigned variable raises a null-reference exception instead of being read as zero.
    if (!variable)
        throw System::NullReferenceException();
    return variable->ReadValue();
}

QuarnEngine::Transform& OwnTransform(const Ref<QuarnEngine::Transform>& transform)
{
    if (!transform)
        throw System::NullReferenceException();
    return *transform;
}

// The target's position when the variable is there and holds an object, else the fallback variable's.
Vector3 TargetOr(const Ref<SharedGameObject>& target, const Ref<SharedVector3>& fallback)
{
    if (target && HoldsObject(target))
        return TargetPosition(target);
    // The fallback is touched only here, so it may stay unassigned while the target is usable.
    return ValueOf(fallback);
}
} // namespace

MoveTowards::~MoveTowards() = default;

TaskStatus MoveTowards::Step()
{
    QuarnEngine::Transform& owner = OwnTransform(Transform);
    const Vector3 point = TargetOr(target, targetPosition);
    // The test is strict and comes before the move, so arrival is reported on the tick after the
    // last step. An arriveDistance of 0 could not succeed, since no magnitude is below 0.
    if ((owner.get_position() - point).get_magnitude() < ValueOf(arriveDistance))
        return TaskStatus::Success;
    // With speed 3 and a frame of 0.02 seconds the owner moves at most 0.06 units.
    const Vector3 moved = Vector3::MoveTowards(owner.get_position(), point, ValueOf(speed) * QuarnEngine::Time::get_deltaTime());
    owner.set_position(moved);
    if (!ValueOf(lookAtTarget))
        return TaskStatus::Running;
    // The facing is taken from the new position, and the turn limit applies per tick, not scaled
    // by frame time. With lookAtTarget off, maxRotationDelta is not read.
    owner.set_rotation(Quaternion::RotateTowards(owner.get_rotation(), Quaternion::LookRotation(point - moved), ValueOf(maxRotationDelta)));
    return TaskStatus::Running;
}

void MoveTowards::RestoreDefaults()
{
    arriveDistance = SharedFloat::FromFloat(0.1f);
    lookAtTarget = SharedBool::FromBool(true);
}

RotateTowards::~RotateTowards() = default;

Quaternion RotateTowards::TargetRotation() const
{
    if (!target || !HoldsObject(target))
        return Quaternion::Euler(ValueOf(targetRotation));
    Vector3 direction = TargetPosition(target) - OwnTransform(Transform).get_position();
    if (ValueOf(onlyY))
        direction.y = 0.0f;
    // The factor turns radians into degrees: a direction of (1, 1) gives 45 degrees about z, and
    // one along positive x gives 0.
    if (use2D)
        return Quaternion::AngleAxis(QuarnEngine::Mathf::Atan2(direction.y, direction.x) * 57.29578f, Vector3(0.0f, 0.0f, 1.0f));
    return Quaternion::LookRotation(direction);
}

TaskStatus RotateTowards::Step()
{
    QuarnEngine::Transform& owner = OwnTransform(Transform);
    const Quaternion goal = TargetRotation();
    // With the defaults of 0.5 and 1, a goal 90 degrees away takes about 90 turning ticks, then
    // one more to report Success.
    if (Quaternion::Angle(owner.get_rotation(), goal) < ValueOf(rotationDoneAngle))
        return TaskStatus::Success;
    owner.set_rotation(Quaternion::RotateTowards(owner.get_rotation(), goal, ValueOf(maxRotationDelta)));
    return TaskStatus::Running;
}

void RotateTowards::RestoreDefaults()
{
    use2D = false;
    rotationDoneAngle = SharedFloat::FromFloat(0.5f);
    maxRotationDelta = SharedFloat::FromFloat(1.0f);
    onlyY = SharedBool::FromBool(false);
    // With no target, TargetRotation falls back to the zero angles assigned on the next line.
    target = nullptr;
    targetRotation = SharedVector3::FromVector3(Vector3());
}
} // namespace Quarn::BehaviourTree::Tasks::Movement

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Movement::MoveTowards, Quarn::BehaviourTree::Tasks::Movement::kMovementTasks,
                               "MoveTowards", MOVE_TOWARDS_FIELDS)
{
    using namespace Quarn::BehaviourTree;
    c.Base<TreeAction>();
    c.ClassAttr<CategoryNote>("Movement");
    c.ClassAttr<DescriptionNote>("Move towards the specified position. The position can either be specified by a transform or position. If the "
                                 "transform is used then the position will not be used.");
    c.ClassAttr<IconNote>("Assets/Skellan Movement/Editor/Icons/{SkinColor}MoveTowardsIcon.png");
    c.ClassAttr<HelpLinkNote>(Tasks::TaskHelpLink("Movement", "MoveTowards"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Movement::RotateTowards, Quarn::BehaviourTree::Tasks::Movement::kMovementTasks,
                               "RotateTowards", ROTATE_TOWARDS_FIELDS)
{
    using namespace Quarn::BehaviourTree;
    c.Base<TreeAction>();
    c.ClassAttr<CategoryNote>("Movement");
    c.ClassAttr<DescriptionNote>("Rotates towards the specified rotation. The rotation can either be specified by a transform or rotation. If "
                                 "the transform is used then the rotation will not be used.");
    c.ClassAttr<IconNote>("Assets/Skellan Movement/Editor/Icons/{SkinColor}RotateTowardsIcon.png");
    c.ClassAttr<HelpLinkNote>(Tasks::TaskHelpLink("Movement", "RotateTowards"));
}
