/*
 * Small helpers that let the physics actions request messages from their machine, go from a
 * collider to its object, compare tags and store a material name.
 */
#include "Scripts/StateMachine/Actions/Physics/PhysicsActionSupport.h"

#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/PhysicMaterial.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine::Actions::PhysicsSupport
{
void AskMachineFor(FsmAction& action, void (FsmInstance::*request)(bool))
{
    // The request is a pointer to a member function, called with true alone: a need is switched on
    // here and not withdrawn.
    if (FsmInstance* machine = action.GetInstance())
        (machine->*request)(true);
}

scripting::Ref<QuarnEngine::GameObject> ObjectOfCollider(QuarnEngine::Collider* collider)
{
    const scripting::Ref<QuarnEngine::Collider> live(collider);
    return IsLiveObject(live) ? live->get_gameObject() : nullptr;
}

bool HasTag(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& tag)
{
    // The live test comes first, so the tag of a missing or destroyed object is not read.
    return IsLiveObject(gameObject) && gameObject->get_tag() == tag;
}

void StoreMaterialName(QuarnEngine::Collider* collider, FsmString* output)
{
    if (!IsGiven(output))
        return;
    const scripting::Ref<QuarnEngine::PhysicMaterial> material = scripting::Ref<QuarnEngine::Collider>(collider)->get_material();
    // A collider without a material stores an empty name, which replaces one left from an earlier
    // read.
    output->WriteValue(material ? material->get_name() : std::string());
}
} // namespace Quarn::StateMachine::Actions::PhysicsSupport
