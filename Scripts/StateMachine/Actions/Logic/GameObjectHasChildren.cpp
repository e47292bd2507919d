/*
 * Counts the children of a game object's transform and turns the count into a bool and an event.
 * Test does the work for both Enter and Tick, and everyFrame decides whether Enter finishes the
 * action after the first test. A target that does not resolve to a live object ends Test before
 * anything is stored or raised.
 */
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GameObjectHasChildren::~GameObjectHasChildren() = default;

void GameObjectHasChildren::RestoreDefaults()
{
    gameObject = nullptr;
    trueEvent = nullptr;
    falseEvent = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

void GameObjectHasChildren::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void GameObjectHasChildren::Tick()
{
    Test();
}

void GameObjectHasChildren::Test()
{
    const scripting::Ref<QuarnEngine::GameObject> tested = GetInstance()->ResolveOwnerOrObject(gameObject.Get());
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(tested.Get())))
        return;
    const int32_t children = tested->get_transform()->get_childCount();
    if (storeResult)
        storeResult->WriteValue(children > 0);
    // For a whole number this asks the same as children > 0 above: a count of 0 gives false and
    // falseEvent, a count of 3 gives true and trueEvent.
    GetInstance()->RaiseEvent(children >= 1 ? trueEvent.Get() : falseEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GameObjectHasChildren, FsmStoredNames::kStandardActionsLibrary, "GameObjectHasChildren", GAME_OBJECT_HAS_CHILDREN_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Tests if a GameObject has children.");
}
