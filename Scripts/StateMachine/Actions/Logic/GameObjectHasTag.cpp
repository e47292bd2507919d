/*
 * Tests a game object for one tag and reports by bool and event. Enter and Tick share Test, and
 * everyFrame keeps the action running after Enter. An unset field ends the test early, but a field
 * that holds no object counts as an answer of false.
 */
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GameObjectHasTag::~GameObjectHasTag() = default;

void GameObjectHasTag::RestoreDefaults()
{
    gameObject = nullptr;
    tag = FsmString::FromString("Untagged");
    trueEvent = nullptr;
    falseEvent = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

void GameObjectHasTag::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void GameObjectHasTag::Tick()
{
    Test();
}

void GameObjectHasTag::Test()
{
    if (!gameObject || !tag)
        return;
    const scripting::Ref<QuarnEngine::GameObject>& tested = gameObject->ReadValue();
    // The left side must come first: it keeps CompareTag from being called on a missing object,
    // which then yields false and selects falseEvent.
    const bool has = QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(tested.Get())) && tested->CompareTag(tag->ReadValue());
    if (storeResult)
        storeResult->WriteValue(has);
    GetInstance()->RaiseEvent(has ? trueEvent.Get() : falseEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GameObjectHasTag, FsmStoredNames::kStandardActionsLibrary, "GameObjectHasTag", GAME_OBJECT_HAS_TAG_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Tests if a Game Object has a tag.");
}
