#include "Scripts/StateMachine/FsmTemplate.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine
{
FsmTemplate::FsmTemplate() = default;

FsmTemplate::~FsmTemplate()
{
    // The machine may outlive the asset (a component or control still holds it).
    if (machine && machine->GetTemplate() == this)
        machine->SetTemplate(nullptr);
}

void FsmTemplate::ClaimMachine()
{
    if (machine)
        machine->SetTemplate(this);
}

void FsmTemplate::SetMachine(scripting::Ref<FsmInstance> value)
{
    machine = std::move(value);
}
} // namespace Quarn::StateMachine

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmTemplate, FsmStoredNames::kStateMachineLibrary, "FsmTemplate", FSM_TEMPLATE_FIELDS)
{
    using Quarn::StateMachine::FsmTemplate;
    c.Base<QuarnEngine::ScriptableObject>();
    // The engine enables a scriptable object when it loads; that is when the template claims its machine.
    c.Method<&FsmTemplate::ClaimMachine>("OnEnable");
}
