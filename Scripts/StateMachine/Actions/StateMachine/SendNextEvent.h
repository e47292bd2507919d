#pragma once
#include <cstdint>

#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmDelayedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
#define SEND_NEXT_EVENT_FIELDS(FIELD)                                                             \
    FIELD(public, scripting::Ref<FsmFloat>, delay, , .Attr<FsmFloatRangeAttribute>(0.0f, 10.0f)) \
    FIELD(private, scripting::Ref<FsmDelayedEvent>, delayedEvent, )                              \
    FIELD(private, int32_t, eventIndex, 0)

// Raises the event of its state's next transition on each entry of the state, in turn and round
// again. In a state without transitions it raises nothing and stays active.
class SendNextEvent final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SendNextEvent, SEND_NEXT_EVENT_FIELDS);
    SendNextEvent() = default;
    ~SendNextEvent() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;
};
} // namespace Quarn::StateMachine::Actions
