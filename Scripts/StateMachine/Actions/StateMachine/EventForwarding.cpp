/*
 * Supplies the forwarding actions with a default target, a list test and a guarded raise. Each
 * caller passes its own forwarding flag by reference.
 */
#include "Scripts/StateMachine/Actions/StateMachine/EventForwarding.h"

#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine::Actions
{
scripting::Ref<FsmSendTarget> NewComponentSendTarget()
{
    scripting::Ref<FsmSendTarget> target = scripting::MakeRef<FsmSendTarget>();
    target->kind = FsmSendTargetKind::FsmComponent;
    return target;
}

bool ListsEvent(const scripting::Array<scripting::Ref<FsmNamedEvent>>* list, const FsmNamedEvent* event)
{
    if (list == nullptr)
        return false;
    // Compares pointers, so an equal name in a different event object is no match.
    for (int32_t i = 0; i < list->Length(); ++i)
        if ((*list)[i].Get() == event)
            return true;
    return false;
}

bool ForwardOnce(FsmAction& action, bool& forwarding, const FsmSendTarget* target, FsmNamedEvent* event, bool eat)
{
    if (forwarding || event == nullptr)
        return false;
    // Set before the raise, because the event can come back during that call.
    forwarding = true;
    try
    {
        action.GetInstance()->RaiseEventTo(target, event);
    }
    catch (...)
    {
        // Left set, the flag would block every later forward.
        forwarding = false;
        throw;
    }
    forwarding = false;
    return eat;
}
} // namespace Quarn::StateMachine::Actions
