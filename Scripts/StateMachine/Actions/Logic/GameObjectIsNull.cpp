/*
 * Reports whether a game object variable is empty, as a bool and as one of two events. Enter tests
 * once and finishes unless everyFrame is set, in which case Tick goes on testing. A missing field
 * is not the same as a null value: the first ends Test silently, the second is an answer.
 */
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GameObjectIsNull::~GameObjectIsNull() = default;

void GameObjectIsNull::RestoreDefaults()
{
    gameObjectVariable = nullptr;
    isNull = nullptr;
    isNotNull = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

void GameObjectIsNull::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void GameObjectIsNull::Tick()
{
    Test();
}

void GameObjectIsNull::Test()
{
    if (!gameObjectVariable)
        return;
    // OperatorBool is true for a live object, so its result is negated; a variable without one
    // stores true and selects isNull.
    const bool null = !QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(gameObjectVariable->ReadValue().Get()));
    if (storeResult)
        storeResult->WriteValue(null);
    GetInstance()->RaiseEvent(null ? isNull.Get() : isNotNull.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GameObjectIsNull, FsmStoredNames::kStandardActionsLibrary, "GameObjectIsNull", GAME_OBJECT_IS_NULL_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Tests if a GameObject Variable has a null value. E.g., If the FindGameObject action failed to find an object.");
}
