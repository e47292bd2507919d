#pragma once
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmDelayedEvent.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmSendTarget.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
#define SEND_EVENT_FIELDS(FIELD)                                                                                                   \
    FIELD(public, scripting::Ref<FsmSendTarget>, eventTarget, , .Attr<FsmTooltipAttribute>("Where to send the event."))          \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , .Attr<FsmRequiredFieldAttribute>()                                 \
          .Attr<FsmTooltipAttribute>("The event to send. NOTE: Events must be marked Global to send between FSMs."))             \
    FIELD(public, scripting::Ref<FsmFloat>, delay, , .Attr<FsmFloatRangeAttribute>(0.0f, 10.0f)                                  \
          .Attr<FsmTooltipAttribute>("Optional delay in seconds."))                                                               \
    FIELD(public, bool, everyFrame, false,                                                                                        \
          .Attr<FsmTooltipAttribute>("Repeat every frame. Rarely needed, but can be useful when sending events to other FSMs.")) \
    FIELD(private, scripting::Ref<FsmDelayedEvent>, delayedEvent, )

// Raises an event towards a target, at once or after a delay. With everyFrame it raises again in
// every frame (without the delay) and never finishes; a delayed raise finishes once it went out.
class SendEvent final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SendEvent, SEND_EVENT_FIELDS);
    SendEvent() = default;
    ~SendEvent() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;
};
} // namespace Quarn::StateMachine::Actions
