#pragma once
#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmDelayedEvent.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
using FsmNamedEventRefArray = scripting::Array<scripting::Ref<FsmNamedEvent>>;
using FsmFloatRefArray = scripting::Array<scripting::Ref<FsmFloat>>;

#define SEND_RANDOM_EVENT_FIELDS(FIELD)                                                                  \
    FIELD(public, scripting::Ref<FsmNamedEventRefArray>, events, ,                                      \
          .Attr<FsmCompoundArrayAttribute>("Events", "Event", "Weight"))                                 \
    FIELD(public, scripting::Ref<FsmFloatRefArray>, weights, , .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f)) \
    FIELD(public, scripting::Ref<FsmFloat>, delay, )                                                     \
    FIELD(private, scripting::Ref<FsmDelayedEvent>, delayedEvent, )

// Raises one of its events picked at random in proportion to the weights (zero weights are never
// picked; all zero picks nothing), at once or after the delay.
class SendRandomEvent final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SendRandomEvent, SEND_RANDOM_EVENT_FIELDS);
    SendRandomEvent() = default;
    ~SendRandomEvent() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;
};
} // namespace Quarn::StateMachine::Actions
