#include "Scripts/StateMachine/Actions/UI/UiNavigationActions.h"

#include <string>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
namespace ui = QuarnEngine::UI;

namespace
{
scripting::Ref<QuarnEngine::GameObject> NeighbourObject(const scripting::Ref<ui::Selectable>& neighbour)
{
    return IsLiveObject(neighbour) ? neighbour->get_gameObject() : nullptr;
}

// The selectable on the variable's object; none for no object or an object without one.
scripting::Ref<ui::Selectable> NeighbourSelectable(const FsmGameObject* variable)
{
    const scripting::Ref<QuarnEngine::GameObject> object = GameObjectIn(variable);
    return IsLiveObject(object) ? object->GetComponent<ui::Selectable>() : nullptr;
}

// The UI system's name of the mode, the number itself for a value it has no name for.
std::string NavigationModeName(ui::NavigationMode mode)
{
    return scripting::ClassOf<ui::NavigationMode>()->GetEnumName(static_cast<int64_t>(mode));
}
} // namespace

void UiSelectableGetExplicitNavigation::RestoreDefaults()
{
    gameObject = nullptr;
    selectOnDown = nullptr;
    selectOnUp = nullptr;
    selectOnLeft = nullptr;
    selectOnRight = nullptr;
}

void UiSelectableGetExplicitNavigation::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), selectable);
    if (IsLiveObject(selectable))
    {
        const ui::SelectableNavigation navigation = selectable->GetNavigation();
        Store(selectOnUp, NeighbourObject(navigation.GetSelectOnUp()));
        Store(selectOnDown, NeighbourObject(navigation.GetSelectOnDown()));
        Store(selectOnLeft, NeighbourObject(navigation.GetSelectOnLeft()));
        Store(selectOnRight, NeighbourObject(navigation.GetSelectOnRight()));
    }
    MarkFinished();
}

void UiSelectableSetExplicitNavigation::RestoreDefaults()
{
    gameObject = nullptr;
    selectOnDown = NoneOf<FsmGameObject>();
    selectOnUp = NoneOf<FsmGameObject>();
    selectOnLeft = NoneOf<FsmGameObject>();
    selectOnRight = NoneOf<FsmGameObject>();
    resetOnExit = FsmBool::FromBool(false);
}

void UiSelectableSetExplicitNavigation::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), selectable);
    if (IsLiveObject(selectable))
    {
        if (ResetsOnExit(resetOnExit))
            savedNavigation = selectable->GetNavigation();
        ui::SelectableNavigation navigation = selectable->GetNavigation();
        if (IsGiven(selectOnDown.Get()))
            navigation.SetSelectOnDown(NeighbourSelectable(selectOnDown.Get()));
        if (IsGiven(selectOnUp.Get()))
            navigation.SetSelectOnUp(NeighbourSelectable(selectOnUp.Get()));
        if (IsGiven(selectOnLeft.Get()))
            navigation.SetSelectOnLeft(NeighbourSelectable(selectOnLeft.Get()));
        if (IsGiven(selectOnRight.Get()))
            navigation.SetSelectOnRight(NeighbourSelectable(selectOnRight.Get()));
        selectable->SetNavigation(navigation);
    }
    MarkFinished();
}

void UiSelectableSetExplicitNavigation::Leave()
{
    if (!IsLiveObject(selectable) || !ResetsOnExit(resetOnExit))
        return;
    ui::SelectableNavigation navigation = selectable->GetNavigation();
    navigation.SetSelectOnDown(savedNavigation.GetSelectOnDown());
    navigation.SetSelectOnUp(savedNavigation.GetSelectOnUp());
    navigation.SetSelectOnLeft(savedNavigation.GetSelectOnLeft());
    navigation.SetSelectOnRight(savedNavigation.GetSelectOnRight());
    selectable->SetNavigation(navigation);
}

void UiSelectableGetNavigationMode::RestoreDefaults()
{
    gameObject = nullptr;
}

void UiSelectableGetNavigationMode::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), selectable);
    if (IsLiveObject(selectable))
    {
        const ui::NavigationMode mode = selectable->GetNavigation().GetMode();
        Store(navigationMode, NavigationModeName(mode));
        switch (mode)
        {
            case ui::NavigationMode::Automatic: RaiseInMachine(*this, automaticEvent.Get()); break;
            case ui::NavigationMode::Vertical: RaiseInMachine(*this, verticalEvent.Get()); break;
            case ui::NavigationMode::Horizontal: RaiseInMachine(*this, horizontalEvent.Get()); break;
            case ui::NavigationMode::Explicit: RaiseInMachine(*this, explicitEvent.Get()); break;
            case ui::NavigationMode::None: RaiseInMachine(*this, noNavigationEvent.Get()); break;
            default: break;
        }
    }
    MarkFinished();
}

void UiSelectableSetNavigationMode::RestoreDefaults()
{
    gameObject = nullptr;
    navigationMode = ui::NavigationMode::Automatic;
    resetOnExit = FsmBool::FromBool(false);
}

void UiSelectableSetNavigationMode::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), selectable);
    if (IsLiveObject(selectable))
    {
        if (ResetsOnExit(resetOnExit))
            savedMode = selectable->GetNavigation().GetMode();
        WriteMode(navigationMode);
    }
    MarkFinished();
}

void UiSelectableSetNavigationMode::Leave()
{
    if (IsLiveObject(selectable) && ResetsOnExit(resetOnExit))
        WriteMode(savedMode);
}

void UiSelectableSetNavigationMode::WriteMode(ui::NavigationMode mode)
{
    ui::SelectableNavigation navigation = selectable->GetNavigation();
    navigation.SetMode(mode);
    selectable->SetNavigation(navigation);
}
} // namespace Quarn::StateMachine::Actions

namespace
{
constexpr const char* kUiNavigationCategory = "qGui";
}

FSM_REGISTER_ADD_ON_ACTION(UiSelectableGetExplicitNavigation, UI_SELECTABLE_GET_EXPLICIT_NAVIGATION_FIELDS, FsmAction, kUiNavigationCategory,
                           "Gets the explicit navigation properties of a UI Selectable component.")
FSM_REGISTER_ADD_ON_ACTION(UiSelectableSetExplicitNavigation, UI_SELECTABLE_SET_EXPLICIT_NAVIGATION_FIELDS, FsmAction, kUiNavigationCategory,
                           "Sets the explicit navigation properties of a UI Selectable component. Note that it will have no effect until Navigation mode is set to 'Explicit'.")
FSM_REGISTER_ADD_ON_ACTION(UiSelectableGetNavigationMode, UI_SELECTABLE_GET_NAVIGATION_MODE_FIELDS, FsmAction, kUiNavigationCategory,
                           "Gets the navigation mode of a UI Selectable component.")
FSM_REGISTER_ADD_ON_ACTION(UiSelectableSetNavigationMode, UI_SELECTABLE_SET_NAVIGATION_MODE_FIELDS, FsmAction, kUiNavigationCategory,
                           "Sets the navigation mode of a UI Selectable component.")
