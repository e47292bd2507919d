#include "Scripts/BehaviourTree/Tasks/Library/ComponentTask.h"

#include "Scripts/Engine/Component.h"
#include "Scripts/Engine/GameObject.h"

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

template class ComponentTask<TreeAction>;
template class ComponentTask<TreeCondition>;
} // namespace Quarn::BehaviourTree::Tasks
