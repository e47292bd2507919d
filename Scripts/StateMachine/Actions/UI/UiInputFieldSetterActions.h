#pragma once

#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/UI/UiInputFieldActions.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/InputField.h"

// The text-entry widget's settings set from a state: the masking character, caret blink rate,
// character limit, mobile-input hiding, placeholder, selection colour and text. Each setter applies
// its value on entering and, where it has everyFrame, again every frame; with resetOnExit the value
// the field had on entering comes back when the state is left. A target without the widget is left
// alone, silently. A screen point can also be taken into the local space of the field's text.
namespace Quarn::StateMachine::Actions
{
// The shared steps of the setters, one instantiation per action (defined beside them).
template<class Action>
struct UiInputFieldSetterSteps;

// Every setter: the target, its value, resetOnExit, then everyFrame for the setters that repeat;
// privately the field found on entering and the value saved from it.
#define UI_INPUT_FIELD_SETTER_FIELDS(FIELD, Variable, field, tip, EVERY_FRAME, Saved)                                  \
    UI_INPUT_FIELD_TARGET_FIELD(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<Variable>, field, , FSM_TIP(tip))                                                     \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state."))                   \
    EVERY_FRAME(FIELD)                                                                                                 \
    UI_INPUT_FIELD_CACHE_FIELD(FIELD)                                                                                  \
    FIELD(private, Saved, originalValue, )
#define UI_INPUT_FIELD_SETTER_EVERY_FRAME(FIELD) FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame"))
#define UI_INPUT_FIELD_SETTER_ONCE(FIELD)

#define UI_INPUT_FIELD_SETTER_CLASS(Type, FIELDS)            \
    class Type : public FsmAction                            \
    {                                                        \
        SCRIPT_DECLARE_FIELDS(Type, FIELDS);                 \
        void RestoreDefaults() override;                     \
        void Enter() override;                               \
        void Tick() override;                                \
        void Leave() override;                               \
                                                             \
    private:                                                 \
        friend struct UiInputFieldSetterSteps<Type>;         \
                                                             \
    public:                                                  \
    };

// The built-in masking character of a new setter.
inline constexpr const char* kUiInputFieldDefaultAsteriskChar = "*";

// The first character of the text; a space for the empty text.
#define UI_INPUT_FIELD_SET_ASTERISK_CHAR_FIELDS(FIELD)                                                                 \
    UI_INPUT_FIELD_SETTER_FIELDS(FIELD, FsmString, asteriskChar, "The character shown in place of each typed character of a password field.", \
                                 UI_INPUT_FIELD_SETTER_ONCE, char16_t)
// Whole blinks per second, set as a float.
#define UI_INPUT_FIELD_SET_CARET_BLINK_RATE_FIELDS(FIELD)                                                              \
    UI_INPUT_FIELD_SETTER_FIELDS(FIELD, FsmInteger, caretBlinkRate, "The caret's blinks per second.", UI_INPUT_FIELD_SETTER_EVERY_FRAME, float)
// 0 for no limit.
#define UI_INPUT_FIELD_SET_CHARACTER_LIMIT_FIELDS(FIELD)                                                               \
    UI_INPUT_FIELD_SETTER_FIELDS(FIELD, FsmInteger, characterLimit, "The maximum number of characters; 0 for no limit.", \
                                 UI_INPUT_FIELD_SETTER_EVERY_FRAME, int32_t)
#define UI_INPUT_FIELD_SET_HIDE_MOBILE_INPUT_FIELDS(FIELD)                                                             \
    UI_INPUT_FIELD_SETTER_FIELDS(FIELD, FsmBool, hideMobileInput, "Hide the on-screen keyboard's own text box.", UI_INPUT_FIELD_SETTER_ONCE, bool)
// The UI graphic of the object (text, image, ...); no object clears the placeholder.
#define UI_INPUT_FIELD_SET_PLACEHOLDER_FIELDS(FIELD)                                                                   \
    UI_INPUT_FIELD_SETTER_FIELDS(FIELD, FsmGameObject, placeholder, "The GameObject with the graphic shown while the field is empty.", \
                                 UI_INPUT_FIELD_SETTER_ONCE, scripting::Ref<QuarnEngine::UI::Graphic>)
#define UI_INPUT_FIELD_SET_SELECTION_COLOR_FIELDS(FIELD)                                                               \
    UI_INPUT_FIELD_SETTER_FIELDS(FIELD, FsmColor, selectionColor, "The colour of selected text.", UI_INPUT_FIELD_SETTER_EVERY_FRAME, \
                                 QuarnEngine::Color)
#define UI_INPUT_FIELD_SET_TEXT_FIELDS(FIELD)                                                                          \
    UI_INPUT_FIELD_SETTER_FIELDS(FIELD, FsmString, text, "The text of the field.", UI_INPUT_FIELD_SETTER_EVERY_FRAME, std::string)

UI_INPUT_FIELD_SETTER_CLASS(UiInputFieldSetAsteriskChar, UI_INPUT_FIELD_SET_ASTERISK_CHAR_FIELDS)
UI_INPUT_FIELD_SETTER_CLASS(UiInputFieldSetCaretBlinkRate, UI_INPUT_FIELD_SET_CARET_BLINK_RATE_FIELDS)
UI_INPUT_FIELD_SETTER_CLASS(UiInputFieldSetCharacterLimit, UI_INPUT_FIELD_SET_CHARACTER_LIMIT_FIELDS)
UI_INPUT_FIELD_SETTER_CLASS(UiInputFieldSetHideMobileInput, UI_INPUT_FIELD_SET_HIDE_MOBILE_INPUT_FIELDS)
UI_INPUT_FIELD_SETTER_CLASS(UiInputFieldSetPlaceholder, UI_INPUT_FIELD_SET_PLACEHOLDER_FIELDS)
UI_INPUT_FIELD_SETTER_CLASS(UiInputFieldSetSelectionColor, UI_INPUT_FIELD_SET_SELECTION_COLOR_FIELDS)
UI_INPUT_FIELD_SETTER_CLASS(UiInputFieldSetText, UI_INPUT_FIELD_SET_TEXT_FIELDS)
#undef UI_INPUT_FIELD_SETTER_CLASS

#define UI_INPUT_FIELD_SCREEN_TO_LOCAL_FIELDS(FIELD)                                                                   \
    UI_INPUT_FIELD_TARGET_FIELD(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmVector2>, screenPosition, , FSM_TIP("The screen position, in pixels."))            \
    FIELD(public, scripting::Ref<FsmVector2>, localPosition, , FSM_RESULT FSM_TIP("The position in the local space of the field's text.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame"))                                             \
    UI_INPUT_FIELD_CACHE_FIELD(FIELD)

// The screen point in the local space of the field's text graphic: unchanged without a canvas,
// through the canvas camera's ray and the text's plane for a canvas drawn by a camera.
class UiInputFieldScreenToLocal : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiInputFieldScreenToLocal, UI_INPUT_FIELD_SCREEN_TO_LOCAL_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
