#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"

namespace PelLevelManager
{
#define PEL_FOLLOW_TARGET_FIELDS(FIELD) FIELD(public, scripting::Ref<QuarnEngine::Transform>, target, )

// Keeps its object at the target's world position in every late update (after the target moved);
// rotation and scale stay. Without a live target nothing moves.
class PelFollowTarget final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelFollowTarget, PEL_FOLLOW_TARGET_FIELDS);
    PelFollowTarget();
    ~PelFollowTarget() override;
    void LateUpdate();
};
} // namespace PelLevelManager
