#pragma once
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmDelayedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
#define SEND_EVENT_TO_FSM_FIELDS(FIELD)                                                                                     \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>())                     \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , .Attr<FsmTooltipAttribute>("Optional name of Fsm on Game Object")) \
    FIELD(public, scripting::Ref<FsmString>, sendEvent, , .Attr<FsmRequiredFieldAttribute>()                              \
          .Attr<FsmUiHintAttribute>(FsmUiHint::MachineEvent))                                                              \
    FIELD(public, scripting::Ref<FsmFloat>, delay, , .Attr<FsmFloatRangeAttribute>(0.0f, 10.0f))                          \
    FIELD(public, bool, requireReceiver, false)                                                                            \
    FIELD(private, scripting::Ref<QuarnEngine::GameObject>, targetObject, )                                                \
    FIELD(private, scripting::Ref<FsmDelayedEvent>, delayedEvent, )

// Raises an event by name in one machine of a game object (the one of the name, else the first),
// at once or queued in that machine's own delayed events. Finding no machine raises nothing and
// keeps the action active (so its state does not finish); an error is logged when a receiver is
// required.
class SendEventToFsm final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SendEventToFsm, SEND_EVENT_TO_FSM_FIELDS);
    SendEventToFsm() = default;
    ~SendEventToFsm() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;

    static constexpr const char* kNoMachineText = "No FSM to send the event to on: ";
    static constexpr const char* kNoMachineNameText = " FSM name: ";

private:
    // Set when the last entry found no machine: the action then waits for its state to be left.
    bool noReceiver = false;
};
} // namespace Quarn::StateMachine::Actions
