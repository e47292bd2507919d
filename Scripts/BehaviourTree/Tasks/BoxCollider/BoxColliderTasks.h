#pragma once
#include "Scripts/BehaviourTree/Tasks/Library/ComponentTask.h"

namespace QuarnEngine
{
class BoxCollider;
}

// Tasks of the "Basic/BoxCollider" category: the centre and size of the target's box collider, read
// into a variable or set from one, within one Step. A target without a box collider warns and fails.
namespace Quarn::BehaviourTree::Tasks::BoxColliderTasks
{
inline constexpr scripting::ScriptLibrary kLibrary{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.BoxCollider"};
inline constexpr const char* kBoxColliderMissing = "The target GameObject has no BoxCollider.";

#define BOX_COLLIDER_GET_CENTER_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)        \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The center of the BoxCollider").Attr<OutputVariableNote>())
#define BOX_COLLIDER_GET_SIZE_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)      \
    FIELD(public, scripting::Ref<SharedVector3>, storeResult, , .Attr<TooltipNote>("The size of the BoxCollider").Attr<OutputVariableNote>())
#define BOX_COLLIDER_SET_CENTER_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)        \
    FIELD(public, scripting::Ref<SharedVector3>, center, , .Attr<TooltipNote>("The center of the BoxCollider"))
#define BOX_COLLIDER_SET_SIZE_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)      \
    FIELD(public, scripting::Ref<SharedVector3>, size, , .Attr<TooltipNote>("The size of the BoxCollider"))

COMPONENT_TASK_CLASS(GetCenter, TreeAction, QuarnEngine::BoxCollider, BOX_COLLIDER_GET_CENTER_FIELDS)
COMPONENT_TASK_CLASS(GetSize, TreeAction, QuarnEngine::BoxCollider, BOX_COLLIDER_GET_SIZE_FIELDS)
COMPONENT_TASK_CLASS(SetCenter, TreeAction, QuarnEngine::BoxCollider, BOX_COLLIDER_SET_CENTER_FIELDS)
COMPONENT_TASK_CLASS(SetSize, TreeAction, QuarnEngine::BoxCollider, BOX_COLLIDER_SET_SIZE_FIELDS)
} // namespace Quarn::BehaviourTree::Tasks::BoxColliderTasks
