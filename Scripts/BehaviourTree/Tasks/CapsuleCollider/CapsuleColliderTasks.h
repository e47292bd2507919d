/*
 * Declares the capsule collider tasks in two stages: field lists first, then one class line per
 * list. Each property has a getter and a setter whose lists use the same Shared type, so a value
 * stored by one task can feed the other through a single variable. The source file uses the lists
 * again when it defines the tasks, which is why they are not undefined here.
 */
#pragma once
#include "Scripts/BehaviourTree/Tasks/Library/ComponentTask.h"

namespace QuarnEngine
{
// Only named in this header; the source file includes PhysicsShapes.h before it uses the
// accessors.
class CapsuleCollider;
}

// Tasks of the "Basic/CapsuleCollider" category: the centre, direction (the axis index, 0 x, 1 y,
// 2 z), height and radius of the target's capsule collider, read into a variable or set from one,
// within one Step. A target without a capsule collider warns and fails.
namespace Quarn::BehaviourTree::Tasks::CapsuleColliderTasks
{
// The second string differs per family, while the first is the same as in the box collider
// headers.
inline constexpr scripting::ScriptLibrary kLibrary{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.CapsuleCollider"};
// Passed to each task definition in the source file.
inline constexpr const char* kCapsuleColliderMissing = "The target GameObject has no CapsuleCollider.";

// The empty fourth argument means the list gives storeResult no starting value.
#define CAPSULE_COLLIDER_GET_CENTER_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)            \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The center of the CapsuleCollider").Attr<OutputVariableNote>())
// An axis index is a whole number, hence SharedInt: a capsule along y stores 1.
#define CAPSULE_COLLIDER_GET_DIRECTION_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)               \
    FIELD(public, scripting::Ref<SharedInt>, storeResult, , .Attr<TooltipNote>("The direction of the CapsuleCollider").Attr<OutputVariableNote>())
#define CAPSULE_COLLIDER_GET_HEIGHT_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)            \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The height of the CapsuleCollider").Attr<OutputVariableNote>())
#define CAPSULE_COLLIDER_GET_RADIUS_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)            \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The radius of the CapsuleCollider").Attr<OutputVariableNote>())
// Setter lists carry no OutputVariableNote because the task reads this variable. The member name
// must match the one given to COMPONENT_SETTER_STEP.
#define CAPSULE_COLLIDER_SET_CENTER_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)            \
    FIELD(public, scripting::Ref<SharedVector3>, center, , .Attr<TooltipNote>("The center of the CapsuleCollider"))
// Uses the same index as GetDirection, so 2 selects the z axis.
#define CAPSULE_COLLIDER_SET_DIRECTION_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)               \
    FIELD(public, scripting::Ref<SharedInt>, direction, , .Attr<TooltipNote>("The direction of the CapsuleCollider"))
#define CAPSULE_COLLIDER_SET_HEIGHT_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)            \
    FIELD(public, scripting::Ref<SharedFloat>, height, , .Attr<TooltipNote>("The height of the CapsuleCollider"))
#define CAPSULE_COLLIDER_SET_RADIUS_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)            \
    FIELD(public, scripting::Ref<SharedFloat>, radius, , .Attr<TooltipNote>("The radius of the CapsuleCollider"))

// Pairs each class with its list by name; giving a class another property's list would change its
// members and break its Step.
COMPONENT_TASK_CLASS(GetCenter, TreeAction, QuarnEngine::CapsuleCollider, CAPSULE_COLLIDER_GET_CENTER_FIELDS)
COMPONENT_TASK_CLASS(GetDirection, TreeAction, QuarnEngine::CapsuleCollider, CAPSULE_COLLIDER_GET_DIRECTION_FIELDS)
COMPONENT_TASK_CLASS(GetHeight, TreeAction, QuarnEngine::CapsuleCollider, CAPSULE_COLLIDER_GET_HEIGHT_FIELDS)
COMPONENT_TASK_CLASS(GetRadius, TreeAction, QuarnEngine::CapsuleCollider, CAPSULE_COLLIDER_GET_RADIUS_FIELDS)
COMPONENT_TASK_CLASS(SetCenter, TreeAction, QuarnEngine::CapsuleCollider, CAPSULE_COLLIDER_SET_CENTER_FIELDS)
COMPONENT_TASK_CLASS(SetDirection, TreeAction, QuarnEngine::CapsuleCollider, CAPSULE_COLLIDER_SET_DIRECTION_FIELDS)
COMPONENT_TASK_CLASS(SetHeight, TreeAction, QuarnEngine::CapsuleCollider, CAPSULE_COLLIDER_SET_HEIGHT_FIELDS)
COMPONENT_TASK_CLASS(SetRadius, TreeAction, QuarnEngine::CapsuleCollider, CAPSULE_COLLIDER_SET_RADIUS_FIELDS)
} // namespace Quarn::BehaviourTree::Tasks::CapsuleColliderTasks
