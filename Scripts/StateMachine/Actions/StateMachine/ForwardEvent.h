#pragma once
#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmSendTarget.h"

namespace Quarn::StateMachine::Actions
{
#define FORWARD_EVENT_FIELDS(FIELD)                                                                                                  \
    FIELD(public, scripting::Ref<FsmSendTarget>, forwardTo, , .Attr<FsmTooltipAttribute>("Forward to this target."))               \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmNamedEvent>>>, eventsToForward, ,                               \
          .Attr<FsmTooltipAttribute>("The events to forward."))                                                                    \
    FIELD(public, bool, eatEvents, true, .Attr<FsmTooltipAttribute>("Should this action eat the events or pass them on."))         \
    FIELD(private, bool, forwarding, false)

// While active, raises the listed events this machine receives towards the target too; like
// ForwardAllEvents it never forwards an event that comes back while it forwards.
class ForwardEvent final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ForwardEvent, FORWARD_EVENT_FIELDS);
    ForwardEvent() = default;
    ~ForwardEvent() override;
    void RestoreDefaults() override;
    bool ReceiveEvent(FsmNamedEvent* event) override;
};
} // namespace Quarn::StateMachine::Actions
