#pragma once
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmDelayedEvent.h"
#include "Scripts/StateMachine/FsmSendTarget.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
#define SEND_EVENT_BY_NAME_FIELDS(FIELD)                                                                                           \
    FIELD(public, scripting::Ref<FsmSendTarget>, eventTarget, , .Attr<FsmTooltipAttribute>("Where to send the event."))          \
    FIELD(public, scripting::Ref<FsmString>, sendEvent, , .Attr<FsmRequiredFieldAttribute>()                                     \
          .Attr<FsmTooltipAttribute>("The event to send. NOTE: Events must be marked Global to send between FSMs."))             \
    FIELD(public, scripting::Ref<FsmFloat>, delay, , .Attr<FsmFloatRangeAttribute>(0.0f, 10.0f)                                  \
          .Attr<FsmTooltipAttribute>("Optional delay in seconds."))                                                               \
    FIELD(public, bool, everyFrame, false,                                                                                        \
          .Attr<FsmTooltipAttribute>("Repeat every frame. Rarely needed, but can be useful when sending events to other FSMs.")) \
    FIELD(private, scripting::Ref<FsmDelayedEvent>, delayedEvent, )

// SendEvent for an event named by a text, so events can live in string variables. An empty name
// raises nothing.
class SendEventByName final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SendEventByName, SEND_EVENT_BY_NAME_FIELDS);
    SendEventByName() = default;
    ~SendEventByName() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;
};
} // namespace Quarn::StateMachine::Actions
