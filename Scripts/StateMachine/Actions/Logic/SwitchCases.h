#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"

namespace Quarn::StateMachine::Actions
{
// The switch actions' branch: the event beside the first case that is there and whose value matches,
// raised in the action's machine; later cases are not tried, and a case with no event beside it
// raises nothing.
template<class Action, class Case, class Matches>
void RaiseFirstMatchingCase(Action& action, const scripting::Array<scripting::Ref<Case>>& cases,
                            const scripting::Array<scripting::Ref<FsmNamedEvent>>* events, Matches matches)
{
    for (int32_t i = 0; i < cases.Length(); ++i)
    {
        const Case* entry = cases[i].Get();
        if (entry == nullptr || !matches(entry->ReadValue()))
            continue;
        if (events != nullptr && i < events->Length())
            action.GetInstance()->RaiseEvent((*events)[i].Get());
        return;
    }
}
} // namespace Quarn::StateMachine::Actions
