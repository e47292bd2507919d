#pragma once
#include "Scripts/BehaviourTree/Tasks/Library/ComponentTask.h"

namespace QuarnEngine
{
class BoxCollider2D;
}

// Tasks of the "Basic/BoxCollider2D" category: the two-component size of the target's 2D box
// collider, read into a variable or set from one, within one Step. A target without one warns and
// fails.
namespace Quarn::BehaviourTree::Tasks::BoxCollider2DTasks
{
inline constexpr scripting::ScriptLibrary kLibrary{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.BoxCollider2D"};
inline constexpr const char* kBoxCollider2DMissing = "The target GameObject has no BoxCollider2D.";

#define BOX_COLLIDER2D_GET_SIZE_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)        \
    FIELD(public, scripting::Ref<SharedVector2>, storeResult, , .Attr<TooltipNote>("The size of the BoxCollider2D").Attr<OutputVariableNote>())
#define BOX_COLLIDER2D_SET_SIZE_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)        \
    FIELD(public, scripting::Ref<SharedVector2>, size, , .Attr<TooltipNote>("The size of the BoxCollider2D"))

COMPONENT_TASK_CLASS(GetSize, TreeAction, QuarnEngine::BoxCollider2D, BOX_COLLIDER2D_GET_SIZE_FIELDS)
COMPONENT_TASK_CLASS(SetSize, TreeAction, QuarnEngine::BoxCollider2D, BOX_COLLIDER2D_SET_SIZE_FIELDS)
} // namespace Quarn::BehaviourTree::Tasks::BoxCollider2DTasks
