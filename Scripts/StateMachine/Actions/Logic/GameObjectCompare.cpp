/*
 * Compares a selected game object with a second one and branches on the outcome. Enter tests once
 * and finishes unless everyFrame is set, and Tick repeats the same test. Both go through Test,
 * which resolves, compares, stores and then raises, in that order.
 */
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GameObjectCompare::~GameObjectCompare() = default;

void GameObjectCompare::RestoreDefaults()
{
    gameObjectVariable = nullptr;
    compareTo = nullptr;
    equalEvent = nullptr;
    notEqualEvent = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

void GameObjectCompare::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void GameObjectCompare::Tick()
{
    Test();
}

void GameObjectCompare::Test()
{
    if (!gameObjectVariable || !compareTo)
        return;
    // The first operand may stand for the owner, so it is resolved through the machine instance,
    // while compareTo is a plain variable that is read directly.
    const scripting::Ref<QuarnEngine::GameObject> selected = GetInstance()->ResolveOwnerOrObject(gameObjectVariable.Get());
    const bool equal = QuarnEngine::Object::OperatorEqual(scripting::Ref<QuarnEngine::Object>(selected.Get()),
                                                          scripting::Ref<QuarnEngine::Object>(compareTo->ReadValue().Get()));
    if (storeResult)
        storeResult->WriteValue(equal);
    // The bool is stored before this call, so whatever handles the event can already read the new
    // result.
    GetInstance()->RaiseEvent(equal ? equalEvent.Get() : notEqualEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GameObjectCompare, FsmStoredNames::kStandardActionsLibrary, "GameObjectCompare", GAME_OBJECT_COMPARE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Compares 2 Game Objects and sends Events based on the result.");
}
