#include "Scripts/BehaviourTree/Tasks/Behaviour/BehaviourTasks.h"

#include "Scripts/BehaviourTree/Tasks/Library/Internal/ComponentTaskMembers.h"
#include "Scripts/Engine/Behaviour.h"

namespace Quarn::BehaviourTree::Tasks::BehaviourTasks
{
namespace
{
// The live behaviour `targetObject` holds, or null. With none (no object, a destroyed one, or one
// that is no behaviour) a task changes nothing and fails: it has no other way to say the tree data
// gave it nothing to work on.
QuarnEngine::Behaviour* HeldBehaviour(const scripting::Ref<SharedObject>& targetObject)
{
    const scripting::Ref<QuarnEngine::Object> held = targetObject->ReadValue();
    auto* behaviour = dynamic_cast<QuarnEngine::Behaviour*>(held.Get());
    return behaviour != nullptr && QuarnEngine::Object::OperatorBool(held) ? behaviour : nullptr;
}
} // namespace

GetEnabled::~GetEnabled() = default;

TaskStatus GetEnabled::Step()
{
    QuarnEngine::Behaviour* behaviour = HeldBehaviour(targetObject);
    if (behaviour == nullptr)
        return TaskStatus::Failure;
    storeResult->WriteValue(behaviour->get_enabled());
    return TaskStatus::Success;
}

void GetEnabled::RestoreDefaults()
{
    // The empty object goes into the variable targetObject holds, if any.
    ResetHeldVariable(targetObject, nullptr);
    storeResult = SharedBool::FromBool(false);
}

IsEnabled::~IsEnabled() = default;

TaskStatus IsEnabled::Step()
{
    QuarnEngine::Behaviour* behaviour = HeldBehaviour(targetObject);
    return behaviour != nullptr && behaviour->get_enabled() ? TaskStatus::Success : TaskStatus::Failure;
}

void IsEnabled::RestoreDefaults()
{
    ResetHeldVariable(targetObject, nullptr);
}

SetEnabled::~SetEnabled() = default;

TaskStatus SetEnabled::Step()
{
    QuarnEngine::Behaviour* behaviour = HeldBehaviour(targetObject);
    if (behaviour == nullptr)
        return TaskStatus::Failure;
    behaviour->set_enabled(enabled->ReadValue());
    return TaskStatus::Success;
}

void SetEnabled::RestoreDefaults()
{
    ResetHeldVariable(targetObject, nullptr);
    enabled = SharedBool::FromBool(false);
}

COMPONENT_TASK_REGISTRATION(GetEnabled, TreeAction, kLibrary, "Basic/Behaviour", false, BEHAVIOUR_GET_ENABLED_FIELDS, "Stores the enabled state of the object. Returns Success.")
COMPONENT_TASK_REGISTRATION(IsEnabled, TreeCondition, kLibrary, "Basic/Behaviour", false, BEHAVIOUR_IS_ENABLED_FIELDS, "Returns Success if the object is enabled, otherwise Failure.")
COMPONENT_TASK_REGISTRATION(SetEnabled, TreeAction, kLibrary, "Basic/Behaviour", false, BEHAVIOUR_SET_ENABLED_FIELDS, "Enables/Disables the object. Returns Success.")
} // namespace Quarn::BehaviourTree::Tasks::BehaviourTasks
