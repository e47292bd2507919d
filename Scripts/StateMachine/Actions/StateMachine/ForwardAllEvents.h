#pragma once
#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmSendTarget.h"

namespace Quarn::StateMachine::Actions
{
#define FORWARD_ALL_EVENTS_FIELDS(FIELD)                                                                                             \
    FIELD(public, scripting::Ref<FsmSendTarget>, forwardTo, , .Attr<FsmTooltipAttribute>("Forward to this target."))               \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmNamedEvent>>>, exceptThese, ,                                    \
          .Attr<FsmTooltipAttribute>("Don't forward these events."))                                                               \
    FIELD(public, bool, eatEvents, true, .Attr<FsmTooltipAttribute>("Should this action eat the events or pass them on."))         \
    FIELD(private, bool, forwarding, false)

// While active, raises every event this machine receives towards the target too, except the listed
// ones (by default the finished event). The machine still takes its own transitions. An event that
// comes back to this action while it forwards (a target that includes this machine) is not forwarded
// again, so forwarding never loops.
class ForwardAllEvents final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ForwardAllEvents, FORWARD_ALL_EVENTS_FIELDS);
    ForwardAllEvents() = default;
    ~ForwardAllEvents() override;
    void RestoreDefaults() override;
    bool ReceiveEvent(FsmNamedEvent* event) override;
};
} // namespace Quarn::StateMachine::Actions
