/*
 * Holds the one compiled copy of ComponentTask for each task kind, and the field resets that need
 * a value other than a default-made variable.
 */
#include "Scripts/BehaviourTree/Tasks/Library/ComponentTask.h"

#include "Scripts/BehaviourTree/Tasks/Library/Internal/ComponentTaskMembers.h"
#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"

namespace Quarn::BehaviourTree::Tasks
{
template<class Kind>
ComponentTask<Kind>::~ComponentTask() = default;

template<class Kind>
void ComponentTask<Kind>::Begin()
{
    m_Cache.Refresh(*this, TargetVariable(), ComponentType());
}

template<class Kind>
TaskStatus ComponentTask<Kind>::Step()
{
    QuarnEngine::Component* component = m_Cache.Require(MissingComponentWarning());
    return component != nullptr ? StepWith(*component) : TaskStatus::Failure;
}

// The header declares both extern, so other files link to these copies; a further Kind needs a
// line in both places.
template class ComponentTask<TreeAction>;
template class ComponentTask<TreeCondition>;

// Being no template, this overload is preferred over the MakeRef template for the same type.
void ResetDeclaredField(scripting::Ref<SharedGameObject>& field, const scripting::Ref<SharedGameObject>&)
{
    field = nullptr;
}

void ResetDeclaredField(scripting::Ref<SharedString>& field, const scripting::Ref<SharedString>&)
{
    field = SharedString::FromString("");
}

void ResetDeclaredField(scripting::Ref<SharedQuaternion>& field, const scripting::Ref<SharedQuaternion>&)
{
    field = SharedQuaternion::FromQuaternion(QuarnEngine::Quaternion::get_identity());
}
} // namespace Quarn::BehaviourTree::Tasks
