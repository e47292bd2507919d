/*
 * Enter picks a machine component on the target object, stores it in fsmComponent and sets its
 * enabled flag. Leave does no lookup of its own: it works on the stored component, so that field
 * links the two calls.
 */
#include "Scripts/StateMachine/Actions/StateMachine/EnableFsm.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
EnableFsm::~EnableFsm() = default;

void EnableFsm::RestoreDefaults()
{
    gameObject = nullptr;
    // An empty name selects the unnamed lookup in Enter.
    fsmName = FsmString::FromString(std::string());
    enable = FsmBool::FromBool(true);
    resetOnExit = FsmBool::FromBool(true);
}

void EnableFsm::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (QuarnEngine::Object::OperatorBool(target))
    {
        const std::string machineName = ValueOr(fsmName, std::string());
        if (machineName.empty())
            fsmComponent = target->GetComponent<PlovanFSM>();
        else
        {
            // Components are scanned in array order and the first match ends the loop: for
            // machines named A, B, B and the name B, the second component is taken.
            const scripting::Ref<QuarnEngine::ComponentArray<PlovanFSM>> components = target->GetComponents<PlovanFSM>();
            for (const scripting::Ref<PlovanFSM>& component : *components)
                if (component && component->GetMachineName() == machineName)
                {
                    fsmComponent = component;
                    break;
                }
        }
        // A failed lookup is reported and the action still finishes.
        if (!QuarnEngine::Object::OperatorBool(fsmComponent))
            WriteError(kNoMachineText + target->get_name());
        else
            fsmComponent->set_enabled(ValueOr(enable, true));
    }
    MarkFinished();
}

void EnableFsm::Leave()
{
    // An unset resetOnExit counts as false here, although RestoreDefaults stores true. The flag
    // written is the negation of enable as read now: true gives false.
    if (QuarnEngine::Object::OperatorBool(fsmComponent) && ValueOr(resetOnExit, false))
        fsmComponent->set_enabled(!ValueOr(enable, true));
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::EnableFsm, FsmStoredNames::kStandardActionsLibrary, "EnableFsm",
                               ENABLE_FSM_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>("Enables/Disables an FSM component on a GameObject.");
}
