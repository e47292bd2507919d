/*
 * Declares the state actions that read, drive and listen to one text-entry widget. Each action
 * comes in two pieces: a macro listing its fields, and a class that hands that list to
 * SCRIPT_DECLARE_FIELDS, so a field is added or changed in the macro and not in the class body.
 * The target and the cached widget recur in the lists under the same names. The setter actions
 * build their own lists from the same target and cache macros, so both must stay defined past the
 * end of this header.
 */
#pragma once

#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/UI/InputField.h"
#include "Scripts/UI/Text.h"

// The text-entry widget from a state: editing switched on and off, its settings and state read (with
// an event for each answer where there is one), the caret moved to either end of the text, and its
// end of editing turned into an event. Without the widget on the target every step does nothing.
namespace Quarn::StateMachine::Actions
{
// An entry gives access, type, name, initial value and attributes, in that order; the empty fourth
// place means no initial value. The shared setter steps read this field by name as
// action.gameObject, so renaming it here breaks them too.
#define UI_INPUT_FIELD_TARGET_FIELD(FIELD)                                                                              \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::UI::InputField>())           \
              FSM_TIP("The GameObject with the UI InputField component."))
// Stops at the empty initial value and has no attributes, so whatever is passed as FIELD has to
// accept four arguments as well as five. The field is private: the setter steps, which fill and
// read it from outside the class, get at it through a friend declaration.
#define UI_INPUT_FIELD_CACHE_FIELD(FIELD) FIELD(private, scripting::Ref<QuarnEngine::UI::InputField>, inputField, )

// deactivateOnExit is a reference to a variable object, not a plain bool like everyFrame in the
// lists below, so it can be null as well as true or false.
#define UI_INPUT_FIELD_ACTIVATE_FIELDS(FIELD)                                                                          \
    UI_INPUT_FIELD_TARGET_FIELD(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmBool>, deactivateOnExit, , FSM_TIP("Reset when exiting this state."))             \
    UI_INPUT_FIELD_CACHE_FIELD(FIELD)

// Overrides no Tick: its own work is tied to entering and leaving the state, and deactivateOnExit
// concerns the leaving half.
class UiInputFieldActivate : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiInputFieldActivate, UI_INPUT_FIELD_ACTIVATE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
};

// The mirror image of the list above: the same target and cache around a flag for the opposite
// action on leaving.
#define UI_INPUT_FIELD_DEACTIVATE_FIELDS(FIELD)                                                                        \
    UI_INPUT_FIELD_TARGET_FIELD(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmBool>, activateOnExit, , FSM_TIP("Activate when exiting this state."))            \
    UI_INPUT_FIELD_CACHE_FIELD(FIELD)

// Counterpart of UiInputFieldActivate with the same three overrides; a change to how one treats
// its exit flag usually belongs in the other as well.
class UiInputFieldDeactivate : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiInputFieldDeactivate, UI_INPUT_FIELD_DEACTIVATE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
};

// The result is a float variable, while UiInputFieldSetCaretBlinkRate takes an integer one. A rate
// of 0.85 can be held here, but one integer variable cannot serve both actions, and the setter can
// give whole rates only.
#define UI_INPUT_FIELD_GET_CARET_BLINK_RATE_FIELDS(FIELD)                                                              \
    UI_INPUT_FIELD_TARGET_FIELD(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmFloat>, caretBlinkRate, , FSM_RESULT FSM_TIP("The caret's blinks per second."))    \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame"))                                             \
    UI_INPUT_FIELD_CACHE_FIELD(FIELD)

// everyFrame goes with the Tick override: the rate can be read again while the state stays active.
// Run takes no arguments, so its input and its result both pass through the fields.
class UiInputFieldGetCaretBlinkRate : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiInputFieldGetCaretBlinkRate, UI_INPUT_FIELD_GET_CARET_BLINK_RATE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Run();
};

// One number serves two kinds of answer: the variable receives the limit itself, and the events
// split on whether there is one. With 0 meaning none, a limit of 0 belongs to hasNoLimitEvent and
// a limit of 20 to isLimitedEvent.
#define UI_INPUT_FIELD_GET_CHARACTER_LIMIT_FIELDS(FIELD)                                                               \
    UI_INPUT_FIELD_TARGET_FIELD(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmInteger>, characterLimit, , FSM_RESULT FSM_TIP("The character limit; 0 for none.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, hasNoLimitEvent, , FSM_TIP("Event sent when there is no limit."))    \
    FIELD(public, scripting::Ref<FsmNamedEvent>, isLimitedEvent, , FSM_TIP("Event sent when there is a limit."))      \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame"))                                             \
    UI_INPUT_FIELD_CACHE_FIELD(FIELD)

// Differs from the setters on restoring defaults: their shared steps set gameObject to null, while
// an action of this type still points at its former target afterwards.
class UiInputFieldGetCharacterLimit : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiInputFieldGetCharacterLimit, UI_INPUT_FIELD_GET_CHARACTER_LIMIT_FIELDS);
    // Keeps the target and both events.
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Run();
};

// Has no everyFrame entry, and the class below has no Tick to go with one. The value is a setting
// of the widget and not something that typing changes.
#define UI_INPUT_FIELD_GET_HIDE_MOBILE_INPUT_FIELDS(FIELD)                                                             \
    UI_INPUT_FIELD_TARGET_FIELD(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmBool>, hideMobileInput, , FSM_RESULT FSM_TIP("Whether the mobile input is hidden.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, mobileInputHiddenEvent, , FSM_TIP("Event sent when the mobile input is hidden.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, mobileInputShownEvent, , FSM_TIP("Event sent when the mobile input is shown.")) \
    UI_INPUT_FIELD_CACHE_FIELD(FIELD)

// Enter is the only step of its own that runs with the state, so a setting changed later in the
// same state is not picked up until the state is entered again.
class UiInputFieldGetHideMobileInput : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiInputFieldGetHideMobileInput, UI_INPUT_FIELD_GET_HIDE_MOBILE_INPUT_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Run();
};

// Three ways to give one answer: a bool variable for later steps, and an event for each outcome,
// so a state can branch without testing the variable.
#define UI_INPUT_FIELD_GET_IS_FOCUSED_FIELDS(FIELD)                                                                    \
    UI_INPUT_FIELD_TARGET_FIELD(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmBool>, isFocused, , FSM_RESULT FSM_TIP("Whether the field is focused."))           \
    FIELD(public, scripting::Ref<FsmNamedEvent>, focusedEvent, , FSM_TIP("Event sent when the field is focused."))   \
    FIELD(public, scripting::Ref<FsmNamedEvent>, notFocusedEvent, , FSM_TIP("Event sent when the field is not focused.")) \
    UI_INPUT_FIELD_CACHE_FIELD(FIELD)

// The answer holds for the moment of reading. Focus can move while the state is active, and with
// no Tick override the stored bool does not follow it.
class UiInputFieldGetIsFocused : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiInputFieldGetIsFocused, UI_INPUT_FIELD_GET_IS_FOCUSED_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Run();
};

// The widget holds its placeholder as a Graphic, but the result is the GameObject carrying it.
// That is also the kind of variable UiInputFieldSetPlaceholder takes, so one variable can pass a
// placeholder from one field to another. placeholderFound tells a missing placeholder apart
// without testing the object.
#define UI_INPUT_FIELD_GET_PLACEHOLDER_FIELDS(FIELD)                                                                   \
    UI_INPUT_FIELD_TARGET_FIELD(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmGameObject>, placeholder, , FSM_RESULT FSM_TIP("The placeholder's GameObject."))   \
    FIELD(public, scripting::Ref<FsmBool>, placeholderFound, , FSM_RESULT FSM_TIP("Whether the field has a placeholder.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, foundEvent, , FSM_TIP("Event sent when a placeholder is found."))    \
    FIELD(public, scripting::Ref<FsmNamedEvent>, notFoundEvent, , FSM_TIP("Event sent when no placeholder is found.")) \
    UI_INPUT_FIELD_CACHE_FIELD(FIELD)

class UiInputFieldGetPlaceholder : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiInputFieldGetPlaceholder, UI_INPUT_FIELD_GET_PLACEHOLDER_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Run();
};

// The colour has no yes-or-no side, so unlike the limit and the focus there are no events here,
// just the result and the repeat flag.
#define UI_INPUT_FIELD_GET_SELECTION_COLOR_FIELDS(FIELD)                                                               \
    UI_INPUT_FIELD_TARGET_FIELD(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmColor>, selectionColor, , FSM_RESULT FSM_TIP("The colour of selected text."))      \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame"))                                             \
    UI_INPUT_FIELD_CACHE_FIELD(FIELD)

class UiInputFieldGetSelectionColor : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiInputFieldGetSelectionColor, UI_INPUT_FIELD_GET_SELECTION_COLOR_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Run();
};

// The variable is a snapshot of the text: without everyFrame it does not follow what is typed
// after the read.
#define UI_INPUT_FIELD_GET_TEXT_FIELDS(FIELD)                                                                          \
    UI_INPUT_FIELD_TARGET_FIELD(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmString>, text, , FSM_RESULT FSM_TIP("The text of the field."))                     \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame"))                                             \
    UI_INPUT_FIELD_CACHE_FIELD(FIELD)

// Polls the text; UiInputFieldOnValueChangedEvent further down reacts to changes instead, and
// suits a state that has to act only when the text differs.
class UiInputFieldGetText : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiInputFieldGetText, UI_INPUT_FIELD_GET_TEXT_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Run();
};

// Concerns the last edit, so it is meant for a state reached after editing has ended. To learn of
// the end itself, together with this flag, use UiInputFieldOnEndEditEvent.
#define UI_INPUT_FIELD_GET_WAS_CANCELED_FIELDS(FIELD)                                                                  \
    UI_INPUT_FIELD_TARGET_FIELD(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmBool>, wasCanceled, , FSM_RESULT FSM_TIP("Whether the last edit was cancelled."))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, wasCanceledEvent, , FSM_TIP("Event sent when the edit was cancelled.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, wasNotCanceledEvent, , FSM_TIP("Event sent when the edit was not cancelled.")) \
    UI_INPUT_FIELD_CACHE_FIELD(FIELD)

class UiInputFieldGetWasCanceled : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiInputFieldGetWasCanceled, UI_INPUT_FIELD_GET_WAS_CANCELED_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Run();
};

// Shared by both caret actions, so an entry added here appears in both. extendSelection starts as
// a variable object holding true, where other variable entries in these lists start empty: a new
// action selects the text between the old caret position and the end it moves to.
#define UI_INPUT_FIELD_MOVE_CARET_FIELDS(FIELD)                                                                        \
    UI_INPUT_FIELD_TARGET_FIELD(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmBool>, extendSelection, FsmBool::FromBool(true), FSM_TIP("Select the text passed over.")) \
    UI_INPUT_FIELD_CACHE_FIELD(FIELD)

class UiInputFieldMoveCaretToTextEnd : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiInputFieldMoveCaretToTextEnd, UI_INPUT_FIELD_MOVE_CARET_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Run();
};

// Same fields and overrides as UiInputFieldMoveCaretToTextEnd; the two differ only in which end of
// the text they go to.
class UiInputFieldMoveCaretToTextStart : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiInputFieldMoveCaretToTextStart, UI_INPUT_FIELD_MOVE_CARET_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Run();
};

// Writes the target entry out in full instead of using UI_INPUT_FIELD_TARGET_FIELD, as do the two
// lists after it, so a change to that macro has to be repeated in all three.
#define UI_INPUT_FIELD_ON_END_EDIT_EVENT_FIELDS(FIELD)                                                                 \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::UI::InputField>())           \
              FSM_TIP("The GameObject with the UI InputField component."))                                              \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , FSM_TIP("Send this event when editing ended."))        \
    FIELD(public, scripting::Ref<FsmString>, text, , FSM_RESULT FSM_TIP("The text at the end of editing."))            \
    FIELD(public, scripting::Ref<FsmBool>, wasCanceled, , FSM_RESULT FSM_TIP("Whether editing was cancelled."))        \
    UI_INPUT_FIELD_CACHE_FIELD(FIELD)

// Listens to the field's end of editing while its state is active: stores the text and the cancel
// flag, puts both into the event data (text and bool) and raises its event. It never finishes.
class UiInputFieldOnEndEditEvent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiInputFieldOnEndEditEvent, UI_INPUT_FIELD_ON_END_EDIT_EVENT_FIELDS);
    static constexpr const char* kEndEditNoObjectText = "The input field action has no GameObject.";
    void RestoreDefaults() override;
    void Enter() override;
    // Closes the span that Enter opens. A listener still attached after this point would call into
    // an action whose state is no longer active.
    void Leave() override;
    // The variables and the event data have to be filled before the event is raised, because the
    // event can move the machine to a state whose actions read them at once.
    void OnEndEdit(std::string value);
};

// Has no wasCanceled result, unlike the list above: a cancelled edit is not reported by this
// action, so the flag could hold only one value.
#define UI_INPUT_FIELD_ON_SUBMIT_EVENT_FIELDS(FIELD)                                                                   \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::UI::InputField>())           \
              FSM_TIP("The GameObject with the UI InputField component."))                                              \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , FSM_TIP("Send this event when the text is submitted.")) \
    FIELD(public, scripting::Ref<FsmString>, text, , FSM_RESULT FSM_TIP("The submitted text."))                        \
    UI_INPUT_FIELD_CACHE_FIELD(FIELD)

// Waits for the field's end of editing that was not a cancel: stores the text, puts it into the event
// data's text, raises its event and finishes.
class UiInputFieldOnSubmitEvent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiInputFieldOnSubmitEvent, UI_INPUT_FIELD_ON_SUBMIT_EVENT_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
    // Hears cancelled ends as well and has to pass them over. If the user cancels once and then
    // edits again and confirms, the first end leaves the action waiting and the second one
    // finishes it.
    void OnEndEdit(std::string value);
};

// No result variable for the text here: it travels in the event data alone, so the receiving state
// has to take it from there.
#define UI_INPUT_FIELD_ON_VALUE_CHANGED_EVENT_FIELDS(FIELD)                                                            \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::UI::InputField>())           \
              FSM_TIP("The GameObject with the UI InputField component."))                                              \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , FSM_TIP("Send this event when the text changes."))      \
    UI_INPUT_FIELD_CACHE_FIELD(FIELD)

// Raises its event with the new text in the event data for every change of the field's text while its
// state is active. It never finishes.
class UiInputFieldOnValueChangedEvent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiInputFieldOnValueChangedEvent, UI_INPUT_FIELD_ON_VALUE_CHANGED_EVENT_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
    // Called once per change with the whole new text, not the difference: going from "a" to "ab"
    // passes "ab".
    void OnValueChanged(std::string value);
};
} // namespace Quarn::StateMachine::Actions
