#pragma once
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"

namespace Quarn::StateMachine::Actions
{
#define SEND_NEXT_FRAME_EVENT_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , .Attr<FsmRequiredFieldAttribute>())

// Raises its event in the first frame after the state was entered, finishing first.
class SendNextFrameEvent final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SendNextFrameEvent, SEND_NEXT_FRAME_EVENT_FIELDS);
    SendNextFrameEvent() = default;
    ~SendNextFrameEvent() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
};
} // namespace Quarn::StateMachine::Actions
