/*
 * Builds the texts that identify machines, states and actions in messages, replacing missing parts
 * with fixed texts so that a null argument still gives a readable label. The paths grow by
 * appending: the action message extends the action path, which extends the state path. Each normal
 * path ends in the separator, so the next part is added without one.
 */
#include "Scripts/StateMachine/FsmLabels.h"

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmTemplate.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine
{
std::string FsmLabels::ShortTypeName(FsmNameArg typeName)
{
    if (!typeName)
        return kNoTypeText;
    const std::string_view separator = FsmStoredNames::kTypeSeparator;
    const size_t last = typeName->rfind(separator);
    if (last == std::string_view::npos)
        return std::string(*typeName);
    // A name that ends in the separator gives an empty text, as substr accepts a start equal to
    // the length.
    return std::string(typeName->substr(last + separator.size()));
}

std::string FsmLabels::MachineLabel(const FsmInstance* machine)
{
    if (machine == nullptr)
        return kNoMachineText;
    // A live template wins over a live owner when the machine has both.
    if (const FsmTemplate* owningTemplate = machine->GetTemplate(); FsmIsAlive(owningTemplate))
        return kTemplateLabelPrefix + const_cast<FsmTemplate*>(owningTemplate)->get_name();
    if (FsmIsAlive(machine->GetOwner()))
        return machine->GetOwnerName() + FsmInstance::kLabelSeparator + MachineName(machine);
    return kUnownedMachineText;
}

std::string FsmLabels::MachineName(const FsmInstance* machine)
{
    return machine != nullptr ? machine->GetName() : std::string(kNoMachineText);
}

std::string FsmLabels::StatePath(const FsmStateNode* state)
{
    if (state == nullptr)
        return kNoStateText;
    const FsmInstance* machine = state->GetFsm();
    std::string machinePart =
        machine == nullptr ? std::string(kNoMachineText) : machine->GetOwnerNameForLabel() + kPathSeparator + machine->GetName();
    // For an owner "Gate", a machine "Door" and a state "Open" this gives "Gate/Door/Open/";
    // without a machine, "[no machine]/Open/".
    return machinePart + kPathSeparator + state->GetName() + kPathSeparator;
}

std::string FsmLabels::ActionPath(const FsmStateNode* state, const FsmAction* action)
{
    if (action == nullptr)
        return StatePath(state) + kNoActionText;
    return StatePath(state) + action->GetClass()->GetFullName() + kPathSeparator;
}

std::string FsmLabels::ActionMessage(const FsmStateNode* state, const FsmAction* action, const std::string& text)
{
    return ActionPath(state, action) + text + kPathSeparator;
}
} // namespace Quarn::StateMachine
