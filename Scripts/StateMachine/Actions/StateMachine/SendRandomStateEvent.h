#pragma once
#include <cstdint>

#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmDelayedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
#define SEND_RANDOM_STATE_EVENT_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<FsmFloat>, delay, , .Attr<FsmFloatRangeAttribute>(0.0f, 10.0f)                   \
          .Attr<FsmTooltipAttribute>("Delay before sending the event."))                                          \
    FIELD(public, scripting::Ref<FsmBool>, noRepeat, , .Attr<FsmTooltipAttribute>("Don't repeat the same event twice in a row.")) \
    FIELD(private, scripting::Ref<FsmDelayedEvent>, delayedEvent, )                                               \
    FIELD(private, int32_t, randomEventIndex, 0)                                                                  \
    FIELD(private, int32_t, lastEventIndex, -1)

// Raises the event of one of its state's transitions picked at random, optionally never the same
// one twice in a row. In a state without transitions it raises nothing and stays active.
class SendRandomStateEvent final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SendRandomStateEvent, SEND_RANDOM_STATE_EVENT_FIELDS);
    SendRandomStateEvent() = default;
    ~SendRandomStateEvent() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;
};
} // namespace Quarn::StateMachine::Actions
