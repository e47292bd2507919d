/*
 * Builds the text line for a logged variable, and the fresh variable-mode parameters that the
 * line-drawing actions take as their defaults.
 */
#include "Scripts/StateMachine/Actions/Debug/DebugActions.h"

#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
std::string VariableLogLine(const FsmVariableBase* variable)
{
    // The null test has to come first, because IsUnset is called through the pointer.
    if (variable == nullptr || variable->IsUnset())
        return FsmStoredNames::kNoneText;
    return variable->GetName() + kVariableLogSeparator + variable->ToString();
}

scripting::Ref<FsmGameObject> UnsetGameObjectVariable()
{
    scripting::Ref<FsmGameObject> variable = scripting::MakeRef<FsmGameObject>();
    variable->SetUseVariable(true);
    return variable;
}

scripting::Ref<FsmVector3> UnsetVector3Variable()
{
    scripting::Ref<FsmVector3> variable = scripting::MakeRef<FsmVector3>();
    variable->SetUseVariable(true);
    return variable;
}
} // namespace Quarn::StateMachine::Actions
