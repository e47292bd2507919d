/*
 * Watches a game object variable against the object it held when the state was entered. Enter
 * takes that snapshot or finishes early, and Tick compares against it, so Tick relies on Enter
 * having run first. previousValue is written in Enter and nowhere else.
 */
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GameObjectChanged::~GameObjectChanged() = default;

void GameObjectChanged::RestoreDefaults()
{
    gameObjectVariable = nullptr;
    changedEvent = nullptr;
    storeResult = nullptr;
}

void GameObjectChanged::Enter()
{
    if (!gameObjectVariable || gameObjectVariable->IsUnset())
    {
        MarkFinished();
        return;
    }
    previousValue = gameObjectVariable->ReadValue();
}

void GameObjectChanged::Tick()
{
    // Written first, so the early return below leaves false behind and true appears only after a
    // difference was found.
    if (storeResult)
        storeResult->WriteValue(false);
    // Entered with object A, a frame with B raises the event, and a later frame back at A stores
    // false again.
    if (QuarnEngine::Object::OperatorEqual(scripting::Ref<QuarnEngine::Object>(gameObjectVariable->ReadValue().Get()), scripting::Ref<QuarnEngine::Object>(previousValue.Get())))
        return;
    if (storeResult)
        storeResult->WriteValue(true);
    GetInstance()->RaiseEvent(changedEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GameObjectChanged, FsmStoredNames::kStandardActionsLibrary, "GameObjectChanged", GAME_OBJECT_CHANGED_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Tests if the value of a GameObject variable changed. Use this to send an event on change, or store a bool that can be used in other operations.");
}
