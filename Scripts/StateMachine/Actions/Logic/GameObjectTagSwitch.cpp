/*
 * Picks an event by comparing a game object's tag with a list of tags. Test reads the tag and
 * leaves the walk through the list to RaiseFirstMatchingCase, which gets the equality test as a
 * lambda. Enter and Tick share Test, and everyFrame decides whether Enter finishes the action.
 */
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/Logic/SwitchCases.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GameObjectTagSwitch::~GameObjectTagSwitch() = default;

void GameObjectTagSwitch::RestoreDefaults()
{
    gameObject = nullptr;
    // Both arrays start with one slot, so the tag list and the event list begin at equal length.
    compareTo = scripting::Array<scripting::Ref<FsmString>>::New(1);
    sendEvent = scripting::Array<scripting::Ref<FsmNamedEvent>>::New(1);
    everyFrame = false;
}

void GameObjectTagSwitch::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void GameObjectTagSwitch::Tick()
{
    Test();
}

void GameObjectTagSwitch::Test()
{
    // compareTo is dereferenced below and must be set, while sendEvent is handed on as a plain
    // pointer.
    if (!gameObject || !QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(gameObject->ReadValue().Get())) || !compareTo)
        return;
    const std::string value = gameObject->ReadValue()->get_tag();
    RaiseFirstMatchingCase(*this, *compareTo, sendEvent.Get(), [&value](const std::string& entry) { return value == entry; });
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GameObjectTagSwitch, FsmStoredNames::kStandardActionsLibrary, "GameObjectTagSwitch", GAME_OBJECT_TAG_SWITCH_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Sends an Event based on a Game Object's Tag.");
}
