#pragma once
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
#define BROADCAST_EVENT_FIELDS(FIELD)                                                                                         \
    FIELD(public, scripting::Ref<FsmString>, sendEvent, , .Attr<FsmRequiredFieldAttribute>())                               \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, ,                                                               \
          .Attr<FsmTooltipAttribute>("Optionally specify a game object to broadcast the event to all FSMs on that game object.")) \
    FIELD(public, scripting::Ref<FsmBool>, sendToChildren, ,                                                                 \
          .Attr<FsmTooltipAttribute>("Broadcast to all FSMs on the game object's children."))                                \
    FIELD(public, scripting::Ref<FsmBool>, excludeSelf, )

// Raises an event by name in every machine of a game object (optionally with its children), or,
// without an object, in every machine of the scene; then finishes.
class BroadcastEvent final : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(BroadcastEvent, BROADCAST_EVENT_FIELDS);
    BroadcastEvent() = default;
    ~BroadcastEvent() override;
    void RestoreDefaults() override;
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
