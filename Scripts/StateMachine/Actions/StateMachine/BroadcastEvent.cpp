/*
 * Turns the action's settings into a single by-name send through the owning machine instance, all
 * within Enter. The settings are read on each entry, so their values at that moment decide the
 * event, the reach and the exclusion.
 */
#include "Scripts/StateMachine/Actions/StateMachine/BroadcastEvent.h"

#include <string>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/ObsoleteAttribute.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
BroadcastEvent::~BroadcastEvent() = default;

void BroadcastEvent::RestoreDefaults()
{
    // Null makes Enter fall back to an empty name, so an action left at its defaults sends
    // nothing.
    sendEvent = nullptr;
    gameObject = nullptr;
    sendToChildren = FsmBool::FromBool(false);
    excludeSelf = FsmBool::FromBool(false);
}

void BroadcastEvent::Enter()
{
    const std::string eventName = ValueOr(sendEvent, std::string());
    // Without a name there is nothing to send, but the action must still be marked finished before
    // returning.
    if (eventName.empty())
    {
        MarkFinished();
        return;
    }
    const bool skipSelf = ValueOr(excludeSelf, false);
    const scripting::Ref<QuarnEngine::GameObject> target = ValueOr(gameObject, scripting::Ref<QuarnEngine::GameObject>());
    // An object that fails this test widens the send to the whole scene, where sendToChildren is
    // not consulted.
    if (QuarnEngine::Object::OperatorBool(target))
        GetInstance()->SendToGameObjectByName(target, eventName, ValueOr(sendToChildren, false), skipSelf);
    else
        GetInstance()->BroadcastByName(eventName, skipSelf);
    MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

// Uses the same field macro as the class declaration, so a field added there reaches both.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::BroadcastEvent, FsmStoredNames::kStandardActionsLibrary, "BroadcastEvent",
                               BROADCAST_EVENT_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<System::ObsoleteAttribute>("This action is obsolete; use Send Event with Event Target instead.");
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::StateMachine);
    c.ClassAttr<FsmTooltipAttribute>(
        "Sends an Event to all FSMs in the scene or to all FSMs on a Game Object.\nNOTE: This action won't work on the very first frame of the game...");
}
