/*
 * Reads the visible flag of a game object's renderer and reports it by bool and event. The
 * renderer comes from the base class: Test first refreshes the cache for the resolved target and
 * then reads the cached component. Enter and Tick share Test, and everyFrame decides whether Enter
 * finishes the action.
 */
#include "Scripts/StateMachine/Actions/Logic/LogicActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
GameObjectIsVisible::~GameObjectIsVisible() = default;

void GameObjectIsVisible::RestoreDefaults()
{
    gameObject = nullptr;
    trueEvent = nullptr;
    falseEvent = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

void GameObjectIsVisible::Enter()
{
    Test();
    if (!everyFrame)
        MarkFinished();
}

void GameObjectIsVisible::Tick()
{
    Test();
}

void GameObjectIsVisible::Test()
{
    // This must run before GetCachedComponent. When it returns false nothing is stored and no
    // event is raised, so storeResult keeps its earlier value.
    if (!RefreshCache(ResolveTarget(*this, gameObject.Get())))
        return;
    const bool visible = GetCachedComponent()->get_isVisible();
    if (storeResult)
        storeResult->WriteValue(visible);
    GetInstance()->RaiseEvent(visible ? trueEvent.Get() : falseEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::GameObjectIsVisible, FsmStoredNames::kStandardActionsLibrary, "GameObjectIsVisible",
                               GAME_OBJECT_IS_VISIBLE_FIELDS)
{
    using namespace Quarn::StateMachine;
    c.Base<Quarn::StateMachine::Actions::CachedComponentAction<QuarnEngine::Renderer>>();
    c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Logic);
    c.ClassAttr<FsmTooltipAttribute>("Tests if a Game Object is visible.");
}
