#pragma once
#include <cstdint>

#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::StateMachine::Actions
{
#define SEND_EVENT_BY_TAG_AND_LAYER_FIELDS(FIELD)                                                              \
    FIELD(public, scripting::Ref<FsmString>, tag, , .Attr<FsmUiHintAttribute>(FsmUiHint::Tag) FSM_TIP("The tag to search for.")) \
    FIELD(public, int32_t, layer, 0, .Attr<FsmUiHintAttribute>(FsmUiHint::Layer) FSM_TIP("The layer of the optional filter.")) \
    FIELD(public, scripting::Ref<FsmBool>, includeLayerFilter, , FSM_TITLE("incl Layer Filter"))               \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , FSM_TIP("The event to send."))                    \
    FIELD(public, scripting::Ref<FsmString>, eventName, , FSM_TIP("or send by Event Name"))                    \
    FIELD(public, scripting::Ref<FsmString>, fsmName, , FSM_TIP("Only machines of this name receive the event; empty for all.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Rarely needed."))                       \
    FIELD(private, scripting::Ref<QuarnEngine::GameObjectArray>, foundObjects, )

// Sends an event to the machines of every object carrying the tag, optionally only those on the
// layer. The objects are found once, at Enter; with everyFrame the same ones receive it again, those
// destroyed since being skipped.
class SendEventByTagAndLayer : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SendEventByTagAndLayer, SEND_EVENT_BY_TAG_AND_LAYER_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    void SendPass();
};
} // namespace Quarn::StateMachine::Actions
