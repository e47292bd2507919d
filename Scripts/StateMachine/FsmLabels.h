#pragma once
#include <string>

#include "Scripts/StateMachine/FsmVariableBase.h"

namespace Quarn::StateMachine
{
// The short texts that name machines, states and actions in error and debug-log messages.
class FsmLabels
{
public:
    // What stands for a missing type name.
    static constexpr const char* kNoTypeText = "[no type]";

    // The part of a stored type name after its last namespace separator, or the whole name when
    // it has none.
    static std::string ShortTypeName(FsmNameArg typeName);
};
} // namespace Quarn::StateMachine
