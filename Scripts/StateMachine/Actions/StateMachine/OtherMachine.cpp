#include "Scripts/StateMachine/Actions/StateMachine/OtherMachine.h"

#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
OtherMachine::OtherMachine() = default;
OtherMachine::~OtherMachine() = default;

std::string OtherMachine::NameOf(const FsmString* text)
{
    return text != nullptr ? text->ReadValue() : std::string();
}

scripting::Ref<QuarnEngine::GameObject> OtherMachine::ResolveTarget(FsmAction& action, const FsmOwnerOrObject* selector)
{
    FsmInstance* machine = action.GetInstance();
    if (machine == nullptr)
        return nullptr;
    scripting::Ref<QuarnEngine::GameObject> gameObject = machine->ResolveOwnerOrObject(selector);
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(gameObject.Get())))
        return nullptr;
    return gameObject;
}

scripting::Ref<FsmVariableSet> OtherMachine::VariablesOf(const PlovanFSM* component)
{
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(const_cast<PlovanFSM*>(component))) ||
        component->GetMachine() == nullptr)
        return nullptr;
    return component->GetVariableSet();
}

void OtherMachine::WarnNoVariable(FsmAction& action, const std::string& name)
{
    action.WriteWarning(kNoVariableText + name);
}

scripting::Ref<FsmVariableSet> OtherMachine::ForGet(FsmAction& action, const FsmOwnerOrObject* selector, const FsmString* machineName)
{
    scripting::Ref<QuarnEngine::GameObject> gameObject = ResolveTarget(action, selector);
    if (!gameObject)
        return nullptr;
    if (gameObject != m_Object)
    {
        m_Object = gameObject;
        m_Machine = FsmActionUtil::FindFsmComponent(gameObject, NameOf(machineName));
    }
    return VariablesOf(m_Machine.Get());
}

scripting::Ref<FsmVariableSet> OtherMachine::ForSet(FsmAction& action, const FsmOwnerOrObject* selector, const FsmString* machineName,
                                                   bool warnMissing)
{
    scripting::Ref<QuarnEngine::GameObject> gameObject = ResolveTarget(action, selector);
    if (!gameObject)
        return nullptr;
    const std::string name = NameOf(machineName);
    if (gameObject != m_Object || name != m_MachineName)
    {
        m_Object = gameObject;
        m_MachineName = name;
        m_Machine = FsmActionUtil::FindFsmComponent(gameObject, name);
    }
    scripting::Ref<FsmVariableSet> variables = VariablesOf(m_Machine.Get());
    if (!variables && warnMissing)
        action.WriteWarning(kNoMachineText + name);
    return variables;
}
} // namespace Quarn::StateMachine::Actions
