#pragma once

#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/UI/Selectable.h"
#include "Scripts/UI/SelectableRecords.h"

// The keyboard and controller navigation of a selectable widget: its mode and its four explicit
// neighbours, read and set once on entering. The setters put the values seen on entering back on
// leaving when resetOnExit is true.
namespace Quarn::StateMachine::Actions
{
#define UI_NAVIGATION_TARGET_FIELD(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::UI::Selectable>()) FSM_TIP("The GameObject with the UI Selectable component."))
#define UI_NAVIGATION_NEIGHBOUR_FIELDS(FIELD, extra)                                                                    \
    FIELD(public, scripting::Ref<FsmGameObject>, selectOnDown, , extra FSM_TIP("The down Selectable."))                \
    FIELD(public, scripting::Ref<FsmGameObject>, selectOnUp, , extra FSM_TIP("The up Selectable."))                    \
    FIELD(public, scripting::Ref<FsmGameObject>, selectOnLeft, , extra FSM_TIP("The left Selectable."))                \
    FIELD(public, scripting::Ref<FsmGameObject>, selectOnRight, , extra FSM_TIP("The right Selectable."))
#define UI_NAVIGATION_CACHE_FIELD(FIELD) FIELD(private, scripting::Ref<QuarnEngine::UI::Selectable>, selectable, )

#define UI_SELECTABLE_GET_EXPLICIT_NAVIGATION_FIELDS(FIELD) \
    UI_NAVIGATION_TARGET_FIELD(FIELD)                      \
    UI_NAVIGATION_NEIGHBOUR_FIELDS(FIELD, FSM_RESULT)      \
    UI_NAVIGATION_CACHE_FIELD(FIELD)

// The neighbours are reported whatever the mode is.
class UiSelectableGetExplicitNavigation : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSelectableGetExplicitNavigation, UI_SELECTABLE_GET_EXPLICIT_NAVIGATION_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
};

#define UI_SELECTABLE_SET_EXPLICIT_NAVIGATION_FIELDS(FIELD)                                           \
    UI_NAVIGATION_TARGET_FIELD(FIELD)                                                                 \
    UI_NAVIGATION_NEIGHBOUR_FIELDS(FIELD, )                                                           \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state.")) \
    UI_NAVIGATION_CACHE_FIELD(FIELD)

// A neighbour object without a selectable clears that neighbour; the mode is left as it is, so the
// neighbours take effect once it is explicit. Leaving puts back the four neighbours, not the mode.
class UiSelectableSetExplicitNavigation : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSelectableSetExplicitNavigation, UI_SELECTABLE_SET_EXPLICIT_NAVIGATION_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;

private:
    QuarnEngine::UI::SelectableNavigation savedNavigation;
};

#define UI_SELECTABLE_GET_NAVIGATION_MODE_FIELDS(FIELD)                                                           \
    UI_NAVIGATION_TARGET_FIELD(FIELD)                                                                             \
    FIELD(public, scripting::Ref<FsmString>, navigationMode, , FSM_RESULT FSM_TIP("The navigation mode value"))   \
    FIELD(public, scripting::Ref<FsmNamedEvent>, automaticEvent, , FSM_TIP("Event sent if transition is Automatic")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, horizontalEvent, , FSM_TIP("Event sent if transition is Horizontal")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, verticalEvent, , FSM_TIP("Event sent if transition is Vertical")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, explicitEvent, , FSM_TIP("Event sent if transition is Explicit")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, noNavigationEvent, , FSM_TIP("Event sent if transition is None")) \
    UI_NAVIGATION_CACHE_FIELD(FIELD)

class UiSelectableGetNavigationMode : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSelectableGetNavigationMode, UI_SELECTABLE_GET_NAVIGATION_MODE_FIELDS);
    // Clears only the target.
    void RestoreDefaults() override;
    void Enter() override;
};

#define UI_SELECTABLE_SET_NAVIGATION_MODE_FIELDS(FIELD)                                                           \
    UI_NAVIGATION_TARGET_FIELD(FIELD)                                                                             \
    FIELD(public, QuarnEngine::UI::NavigationMode, navigationMode, QuarnEngine::UI::NavigationMode::Automatic, FSM_TIP("The navigation mode value")) \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state."))             \
    UI_NAVIGATION_CACHE_FIELD(FIELD)                                                                              \
    FIELD(private, QuarnEngine::UI::NavigationMode, savedMode, QuarnEngine::UI::NavigationMode::Automatic)

class UiSelectableSetNavigationMode : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSelectableSetNavigationMode, UI_SELECTABLE_SET_NAVIGATION_MODE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;

private:
    void WriteMode(QuarnEngine::UI::NavigationMode mode);
};
} // namespace Quarn::StateMachine::Actions
