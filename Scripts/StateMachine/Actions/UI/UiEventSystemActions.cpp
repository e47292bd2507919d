#include "Scripts/StateMachine/Actions/UI/UiEventSystemActions.h"

#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/UI/EventSystem.h"

namespace Quarn::StateMachine::Actions
{
void UiEventSystemGetSelectedObject::RestoreDefaults()
{
    storeGameObject = nullptr;
    everyFrame = false;
}

void UiEventSystemGetSelectedObject::StoreSelection()
{
    const scripting::Ref<QuarnEngine::UI::EventSystem> system = QuarnEngine::UI::EventSystem::GetActiveSystem();
    if (IsLiveObject(system))
        Store(storeGameObject, system->GetSelectedGameObject());
}

void UiEventSystemGetSelectedObject::Enter()
{
    StoreSelection();
    lastSelected = GameObjectIn(storeGameObject.Get());
}

void UiEventSystemGetSelectedObject::Tick()
{
    StoreSelection();
    const scripting::Ref<QuarnEngine::GameObject> seen = GameObjectIn(storeGameObject.Get());
    // Compared with the selection seen on entering, which stays: with everyFrame the event comes again
    // on every tick while the selection differs from that one.
    if (!QuarnEngine::Object::OperatorEqual(seen, lastSelected))
        RaiseInMachine(*this, selectionChangedEvent.Get());
    if (!everyFrame)
        MarkFinished();
}
} // namespace Quarn::StateMachine::Actions

namespace
{
constexpr const char* kUiEventSystemCategory = "qGui";
}

FSM_REGISTER_ADD_ON_ACTION(UiEventSystemGetSelectedObject, UI_EVENT_SYSTEM_GET_SELECTED_OBJECT_FIELDS, FsmAction, kUiEventSystemCategory,
                           "Returns the EventSystem's currently selected GameObject.")
