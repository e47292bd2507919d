#pragma once
#include "Scripts/BehaviourTree/Tasks/Library/ComponentTask.h"

namespace QuarnEngine
{
class CircleCollider2D;
}

// Tasks of the "Basic/CircleCollider2D" category: the radius of the target's 2D circle collider, read
// into a variable or set from one, within one Step. A target without one warns and fails.
namespace Quarn::BehaviourTree::Tasks::CircleCollider2DTasks
{
inline constexpr scripting::ScriptLibrary kLibrary{"Quarn.BehaviourTree.Tasks.dll", "Quarn.BehaviourTree.Tasks.Basic.CircleCollider2D"};
inline constexpr const char* kCircleCollider2DMissing = "The target GameObject has no CircleCollider2D.";

#define CIRCLE_COLLIDER2D_GET_RADIUS_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)             \
    FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The radius of the CircleCollider2D").Attr<OutputVariableNote>())
#define CIRCLE_COLLIDER2D_SET_RADIUS_FIELDS(FIELD) \
    COMPONENT_TASK_TARGET_FIELD(FIELD)             \
    FIELD(public, scripting::Ref<SharedFloat>, radius, , .Attr<TooltipNote>("The radius of the CircleCollider2D"))

COMPONENT_TASK_CLASS(GetRadius, TreeAction, QuarnEngine::CircleCollider2D, CIRCLE_COLLIDER2D_GET_RADIUS_FIELDS)
COMPONENT_TASK_CLASS(SetRadius, TreeAction, QuarnEngine::CircleCollider2D, CIRCLE_COLLIDER2D_SET_RADIUS_FIELDS)
} // namespace Quarn::BehaviourTree::Tasks::CircleCollider2DTasks
