/*
 * Copies the target's world position onto its own object in LateUpdate, which the engine runs
 * after the frame's Update calls, so the copy picks up moves made there. A target that is not live
 * leaves the position as it was.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelFollowTarget.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"

namespace PelLevelManager
{
PelFollowTarget::PelFollowTarget() = default;
PelFollowTarget::~PelFollowTarget() = default;

void PelFollowTarget::LateUpdate()
{
    if (QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(target)))
        get_transform()->set_position(target->get_position());
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelFollowTarget, PelLevelManager::kPelLevelFlowLibrary, "PelFollowTarget", PEL_FOLLOW_TARGET_FIELDS)
{
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PelLevelManager::PelFollowTarget::LateUpdate>("LateUpdate");
}
