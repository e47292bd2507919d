/*
 * Declares the actions for selectable widgets and lists their fields in macros that both the class
 * bodies and the registrations expand. Each action has a target object and a private reference to
 * its Selectable, which Enter fills in and later calls reuse. Getters have no Leave, since they
 * change nothing on the widget; setters add resetOnExit and private fields for what was there
 * before. The colour block pair also has everyFrame and a Tick. A field added to a list becomes a
 * member, but RestoreDefaults in the source file names its fields one by one and has to be
 * extended by hand.
 */
#pragma once
#include <string>

#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/UI/Selectable.h"
#include "Scripts/UI/SelectableRecords.h"

// How a selectable widget (button, toggle, slider, scrollbar, input field) reacts and looks: whether
// it is interactable, its transition, its colour block and its animation trigger names, read and set.
// The setters put the values seen on entering back on leaving when resetOnExit is true.
namespace Quarn::StateMachine::Actions
{
// Shared by the lists below, which keeps the target's name and attributes the same in each action.
// It names Selectable itself and not a button or a slider, so the actions are not tied to one kind
// of widget.
#define UI_SELECTABLE_TARGET_FIELD(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::UI::Selectable>()) FSM_TIP("The GameObject with the UI Selectable component."))
// Filled in by Enter. The widget can be destroyed while the state is active, so the methods check
// this reference with IsLiveObject before using it.
#define UI_SELECTABLE_CACHE_FIELD(FIELD) FIELD(private, scripting::Ref<QuarnEngine::UI::Selectable>, selectable, )

// Neither the value nor the events are marked as required, so the action can be set up for its
// variable, for its events or for both.
#define UI_SELECTABLE_GET_INTERACTABLE_FIELDS(FIELD)                                                                    \
    UI_SELECTABLE_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmBool>, isInteractable, , FSM_RESULT FSM_TIP("The Interactable value"))              \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isInteractableEvent, , FSM_TIP("Event sent if Component is Interactable")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isNotInteractableEvent, , FSM_TIP("Event sent if Component is not Interactable")) \
    UI_SELECTABLE_CACHE_FIELD(FIELD)

// The effective flag: canvas groups above the widget may forbid interaction.
class UiSelectableGetInteractable : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSelectableGetInteractable, UI_SELECTABLE_GET_INTERACTABLE_FIELDS);
    // Clears the public fields; selectable is not among them, because Enter looks it up.
    void RestoreDefaults() override;
    // Does all the work and marks the action finished. There is no Tick, so a later change of the
    // flag goes unseen until the state is entered again.
    void Enter() override;
};

// Here the flag is an input and marked as required, where the getter marks the same name as a
// result. The false in savedState is only a starting value; Enter replaces it when it saves.
#define UI_SELECTABLE_SET_INTERACTABLE_FIELDS(FIELD)                                                                    \
    UI_SELECTABLE_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmBool>, isInteractable, , FSM_REQUIRED FSM_TIP("The Interactable value"))            \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state."))                   \
    UI_SELECTABLE_CACHE_FIELD(FIELD)                                                                                    \
    FIELD(private, bool, savedState, false)

// Sets the flag once on entering. For a widget that was interactable, with isInteractable false
// and resetOnExit true, Enter saves true and sets false, and Leave sets true again.
class UiSelectableSetInteractable : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSelectableSetInteractable, UI_SELECTABLE_SET_INTERACTABLE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
};

// The transition goes out as text, although the setter takes it as an enum. There is one event
// entry for each of the four kinds, so a new kind needs an entry here and a case in Enter.
#define UI_SELECTABLE_GET_TRANSITION_FIELDS(FIELD)                                                                      \
    UI_SELECTABLE_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmString>, transition, , FSM_RESULT FSM_TIP("The transition value"))                  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, colorTintEvent, , FSM_TIP("Event sent if transition is ColorTint"))    \
    FIELD(public, scripting::Ref<FsmNamedEvent>, spriteSwapEvent, , FSM_TIP("Event sent if transition is SpriteSwap"))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, animationEvent, , FSM_TIP("Event sent if transition is Animation"))     \
    FIELD(public, scripting::Ref<FsmNamedEvent>, noTransitionEvent, , FSM_TIP("Event sent if transition is none"))      \
    UI_SELECTABLE_CACHE_FIELD(FIELD)

// Reports the transition as a name in a variable and as an event, so a state machine can branch on
// it without comparing strings.
class UiSelectableGetTransition : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSelectableGetTransition, UI_SELECTABLE_GET_TRANSITION_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
};

// The transition is a plain enum, so unlike the colour and trigger fields it has no None state and
// is written whenever a widget is found.
#define UI_SELECTABLE_SET_TRANSITION_FIELDS(FIELD)                                                                      \
    UI_SELECTABLE_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, QuarnEngine::UI::Transition, transition, QuarnEngine::UI::Transition::ColorTint, FSM_TIP("The transition value")) \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state."))                   \
    UI_SELECTABLE_CACHE_FIELD(FIELD)                                                                                    \
    FIELD(private, QuarnEngine::UI::Transition, savedTransition, QuarnEngine::UI::Transition::ColorTint)

// Writes only the kind of transition; colours and trigger names have setters of their own. Leave
// can still restore the old kind although Enter has marked the action finished.
class UiSelectableSetTransition : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSelectableSetTransition, UI_SELECTABLE_SET_TRANSITION_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
};

// The six values of a colour block, listed once for getter and setter. The extra argument goes in
// front of each tip: the getter passes FSM_RESULT, and the setter passes nothing, which leaves the
// tip alone.
#define UI_SELECTABLE_COLOR_BLOCK_VALUE_FIELDS(FIELD, extra)                                                            \
    FIELD(public, scripting::Ref<FsmFloat>, fadeDuration, , extra FSM_TIP("The fade duration value."))                 \
    FIELD(public, scripting::Ref<FsmFloat>, colorMultiplier, , extra FSM_TIP("The color multiplier value."))           \
    FIELD(public, scripting::Ref<FsmColor>, normalColor, , extra FSM_TIP("The normal color value."))                   \
    FIELD(public, scripting::Ref<FsmColor>, pressedColor, , extra FSM_TIP("The pressed color value."))                 \
    FIELD(public, scripting::Ref<FsmColor>, highlightedColor, , extra FSM_TIP("The highlighted color value."))         \
    FIELD(public, scripting::Ref<FsmColor>, disabledColor, , extra FSM_TIP("The disabled color value."))

#define UI_SELECTABLE_GET_COLOR_BLOCK_FIELDS(FIELD)                                                                     \
    UI_SELECTABLE_TARGET_FIELD(FIELD)                                                                                   \
    UI_SELECTABLE_COLOR_BLOCK_VALUE_FIELDS(FIELD, FSM_RESULT)                                                           \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame, useful for animation"))                        \
    UI_SELECTABLE_CACHE_FIELD(FIELD)

// Copies the six members of the block into variables. The first read happens on entering whether
// or not everyFrame is set.
class UiSelectableGetColorBlock : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSelectableGetColorBlock, UI_SELECTABLE_GET_COLOR_BLOCK_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    // Also called by Enter, so it has to cope with a target that has no Selectable; the variables
    // then keep their values.
    void Tick() override;
};

// The two blocks must stay separate: colorBlock is rebuilt on every Tick, while savedColors is
// written only in Enter and has to last until Leave.
#define UI_SELECTABLE_SET_COLOR_BLOCK_FIELDS(FIELD)                                                                     \
    UI_SELECTABLE_TARGET_FIELD(FIELD)                                                                                   \
    UI_SELECTABLE_COLOR_BLOCK_VALUE_FIELDS(FIELD, )                                                                     \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state."))                   \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame, useful for animation"))                        \
    UI_SELECTABLE_CACHE_FIELD(FIELD)                                                                                    \
    FIELD(private, QuarnEngine::UI::ColorBlock, colorBlock, )                                                           \
    FIELD(private, QuarnEngine::UI::ColorBlock, savedColors, )

// Only the members whose fields are not None change; leaving puts back the whole block seen on entering.
class UiSelectableSetColorBlock : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSelectableSetColorBlock, UI_SELECTABLE_SET_COLOR_BLOCK_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    // Reads the present block, changes the given members and writes it back. With everyFrame, a
    // variable that changes during the state takes effect at the next Tick.
    void Tick() override;
    void Leave() override;
};

// Each trigger has a string variable as input and a plain string for its saved name. A further
// trigger would need both entries, and also its own lines in RestoreDefaults, Enter, Leave and
// WriteTriggers in the source file.
#define UI_SELECTABLE_SET_ANIMATION_TRIGGERS_FIELDS(FIELD)                                                              \
    UI_SELECTABLE_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmString>, normalTrigger, , FSM_TIP("The normal trigger value. Leave as None for no effect")) \
    FIELD(public, scripting::Ref<FsmString>, highlightedTrigger, , FSM_TIP("The highlighted trigger value. Leave as None for no effect")) \
    FIELD(public, scripting::Ref<FsmString>, pressedTrigger, , FSM_TIP("The pressed trigger value. Leave as None for no effect")) \
    FIELD(public, scripting::Ref<FsmString>, disabledTrigger, , FSM_TIP("The disabled trigger value. Leave as None for no effect")) \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state."))                   \
    UI_SELECTABLE_CACHE_FIELD(FIELD)                                                                                    \
    FIELD(private, std::string, savedNormalTrigger, )                                                                   \
    FIELD(private, std::string, savedHighlightedTrigger, )                                                              \
    FIELD(private, std::string, savedPressedTrigger, )                                                                  \
    FIELD(private, std::string, savedDisabledTrigger, )

// Renames the triggers once on entering. Enter and Leave write through the same helper in the
// source file, Enter with the input fields and Leave with the saved names.
class UiSelectableSetAnimationTriggers : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSelectableSetAnimationTriggers, UI_SELECTABLE_SET_ANIMATION_TRIGGERS_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
};
} // namespace Quarn::StateMachine::Actions
