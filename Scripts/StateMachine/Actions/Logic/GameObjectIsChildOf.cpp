/*
 * Tests whether one object is a child of another, a single time on entering the state. Enter calls
 * Test and then finishes in either case, also when Test returned early. Test needs two live
 * objects and checks both before it touches a transform.
 */
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GameObjectIsChildOf::~GameObjectIsChildOf() = default;

void GameObjectIsChildOf::RestoreDefaults()
{
    gameObject = nullptr;
    isChildOf = nullptr;
    trueEvent = nullptr;
    falseEvent = nullptr;
    storeResult = nullptr;
}

void GameObjectIsChildOf::Enter()
{
    Test();
    MarkFinished();
}

void GameObjectIsChildOf::Test()
{
    const scripting::Ref<QuarnEngine::GameObject> tested = GetInstance()->ResolveOwnerOrObject(gameObject.Get());
    // isChildOf is checked here because it is read just below. An early return leaves storeResult
    // at its earlier value and raises no event.
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(tested.Get())) || !isChildOf)
        return;
    const scripting::Ref<QuarnEngine::GameObject>& parent = isChildOf->ReadValue();
    // The field can be set while the object it names is missing, so the value needs a check of its
    // own.
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(parent.Get())))
        return;
    const bool isChild = tested->get_transform()->IsChildOf(parent->get_transform());
    if (storeResult)
        storeResult->WriteValue(isChild);
    GetInstance()->RaiseEvent(isChild ? trueEvent.Get() : falseEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GameObjectIsChildOf, FsmStoredNames::kStandardActionsLibrary, "GameObjectIsChildOf", GAME_OBJECT_IS_CHILD_OF_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<FsmAction>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Tests if a GameObject is a Child of another GameObject.");
}
