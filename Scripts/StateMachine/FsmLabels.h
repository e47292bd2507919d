#pragma once
#include <string>

#include "Scripts/StateMachine/FsmVariableBase.h"

namespace Quarn::StateMachine
{
class FsmAction;
class FsmInstance;
class FsmStateNode;

// The short texts that name machines, states and actions in error and debug-log messages.
class FsmLabels
{
public:
    // What stands for a missing type name.
    static constexpr const char* kNoTypeText = "[no type]";

    // The part of a stored type name after its last namespace separator, or the whole name when
    // it has none.
    static std::string ShortTypeName(FsmNameArg typeName);

    // "<owner>/<machine>/<state>/": where a problem in a state's data was met. Fixed texts stand in
    // for a null state and for a state without a machine (whose getter logs that).
    static std::string StatePath(const FsmStateNode* state);
    // The state's path, then the action's class name and the separator (a fixed text for no action).
    static std::string ActionPath(const FsmStateNode* state, const FsmAction* action);
    // The action's path followed by the text and the separator.
    static std::string ActionMessage(const FsmStateNode* state, const FsmAction* action, const std::string& text);

    // "Template: <name>" for a machine of a live template; otherwise "<owner> : <machine>" while its
    // owner component is live; fixed texts for no machine and for a machine without either.
    static std::string MachineLabel(const FsmInstance* machine);
    // The machine's name, or a fixed text for no machine.
    static std::string MachineName(const FsmInstance* machine);

    static constexpr const char* kPathSeparator = "/";
    static constexpr const char* kTemplateLabelPrefix = "Template: ";
    static constexpr const char* kUnownedMachineText = "[unowned machine]";
    static constexpr const char* kNoStateText = "[no state]";
    static constexpr const char* kNoMachineText = "[no machine]";
    static constexpr const char* kNoActionText = "[no action]";
};
} // namespace Quarn::StateMachine
