#include "Scripts/StateMachine/Actions/Events/SendEventByTagAndLayer.h"

#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine::Actions
{
void SendEventByTagAndLayer::RestoreDefaults()
{
    tag = nullptr;
    layer = 0;
    includeLayerFilter = FsmBool::FromBool(false);
    sendEvent = nullptr;
    eventName = nullptr;
    fsmName = nullptr;
    everyFrame = false;
}

void SendEventByTagAndLayer::Enter()
{
    foundObjects = QuarnEngine::GameObject::FindGameObjectsWithTag(ValueOr(tag, std::string()));
    SendPass();
    if (!everyFrame)
        MarkFinished();
}

void SendEventByTagAndLayer::Tick()
{
    SendPass();
    if (!everyFrame)
        MarkFinished();
}

void SendEventByTagAndLayer::SendPass()
{
    if (!foundObjects || GetInstance() == nullptr)
        return;
    const bool filterLayer = ValueOr(includeLayerFilter, false);
    const std::string machineName = ValueOr(fsmName, std::string());
    // A handler may change the list of found objects' machines, never the found list itself.
    const scripting::Ref<QuarnEngine::GameObjectArray> receivers = foundObjects;
    for (int32_t i = 0; i < receivers->Length(); ++i)
    {
        const scripting::Ref<QuarnEngine::GameObject>& receiver = (*receivers)[i];
        if (!IsLiveObject(receiver) || (filterLayer && receiver->get_layer() != layer))
            continue;
        scripting::Ref<FsmNamedEvent> event = sendEvent;
        if (FsmNamedEvent::IsNullOrEmpty(event.Get()))
        {
            // An empty name is looked up nowhere: an empty name is never found in the event registry,
            // so each lookup would append one more nameless event that is never sent and never let go,
            // one per object and pass, every frame with everyFrame.
            const std::string name = ValueOr(eventName, std::string());
            if (name.empty())
                continue;
            event = FsmNamedEvent::GetOrCreate(name);
        }
        GetInstance()->SendToNamedMachine(receiver, machineName, event.Get());
    }
}
} // namespace Quarn::StateMachine::Actions

FSM_REGISTER_ADD_ON_ACTION(SendEventByTagAndLayer, SEND_EVENT_BY_TAG_AND_LAYER_FIELDS, FsmAction, FsmActionCategory::StateMachine,
                           "Sends an event to the state machines of all GameObjects with a tag, optionally only those on a layer.")
