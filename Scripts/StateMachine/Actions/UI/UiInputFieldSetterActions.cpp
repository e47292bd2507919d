/*
 * Implements the seven widget setters through one set of template steps, plus the conversion of a
 * screen point to the text's local space, and registers all eight actions. A small property struct
 * tells the steps how to read, write and convert one setting, and a macro binds action, value
 * field and property together. Control runs from Enter, which finds the widget, saves the old
 * value and applies the new one, through Tick, which applies it again, to Leave, which may put the
 * old one back. The widget found in Enter is kept on the action and used by the later steps, so
 * Enter has to come first.
 */
#include "Scripts/StateMachine/Actions/UI/UiInputFieldSetterActions.h"

#include <string>

#include "Platform/ScriptRuntime/ScriptString.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
namespace ui = QuarnEngine::UI;

namespace
{
// What each setter reads, writes and converts: the property's getter and setter on the field and the
// value its variable gives. A value field without a variable object (data saved without one) is read
// through all the same and fails as a missing object, before the field changes: an empty value put
// in its place would overwrite the field's own.
struct UiInputFieldAsteriskProperty
{
    static char16_t Get(ui::InputField& field) { return field.GetAsteriskChar(); }
    static void Set(ui::InputField& field, char16_t value) { field.SetAsteriskChar(value); }
    // Keeps a single UTF-16 unit, because that is what the field takes: "#@" gives '#', and an
    // empty text gives a space.
    static char16_t From(const scripting::Ref<FsmString>& variable)
    {
        // Converted before the first unit is taken, since the first byte of UTF-8 text may be just
        // part of a character: a bullet is three bytes in UTF-8 but one unit in UTF-16.
        const std::u16string units = scripting::Utf8ToUtf16(variable->ReadValue());
        return units.empty() ? u' ' : units.front();
    }
};

// The variable is an integer but the property is a float: 2 is applied as 2.0f. The saved value is
// a float as well, so an old rate of 0.85 comes back without rounding.
struct UiInputFieldCaretBlinkRateProperty
{
    static float Get(ui::InputField& field) { return field.GetCaretBlinkRate(); }
    static void Set(ui::InputField& field, float value) { field.SetCaretBlinkRate(value); }
    static float From(const scripting::Ref<FsmInteger>& variable) { return static_cast<float>(variable->ReadValue()); }
};

struct UiInputFieldCharacterLimitProperty
{
    static int32_t Get(ui::InputField& field) { return field.GetCharacterLimit(); }
    static void Set(ui::InputField& field, int32_t value) { field.SetCharacterLimit(value); }
    // Passed on as it is, with no range check here; 0 means no limit.
    static int32_t From(const scripting::Ref<FsmInteger>& variable) { return variable->ReadValue(); }
};

struct UiInputFieldHideMobileInputProperty
{
    static bool Get(ui::InputField& field) { return field.GetHideMobileInput(); }
    static void Set(ui::InputField& field, bool value) { field.SetHideMobileInput(value); }
    static bool From(const scripting::Ref<FsmBool>& variable) { return variable->ReadValue(); }
};

struct UiInputFieldPlaceholderProperty
{
    static scripting::Ref<ui::Graphic> Get(ui::InputField& field) { return field.GetPlaceholder(); }
    static void Set(ui::InputField& field, const scripting::Ref<ui::Graphic>& value) { field.SetPlaceholder(value); }
    // Two kinds of absence differ here. A variable that holds no live object gives null, which
    // clears the placeholder; a missing variable object fails at ReadValue, before the field is
    // touched.
    static scripting::Ref<ui::Graphic> From(const scripting::Ref<FsmGameObject>& variable)
    {
        const scripting::Ref<QuarnEngine::GameObject> holder = variable->ReadValue();
        return IsLiveObject(holder) ? holder->GetComponent<ui::Graphic>() : nullptr;
    }
};

struct UiInputFieldSelectionColorProperty
{
    static QuarnEngine::Color Get(ui::InputField& field) { return field.GetSelectionColor(); }
    static void Set(ui::InputField& field, QuarnEngine::Color value) { field.SetSelectionColor(value); }
    static QuarnEngine::Color From(const scripting::Ref<FsmColor>& variable) { return variable->ReadValue(); }
};

struct UiInputFieldTextProperty
{
    // Returns the text by value, so the saved original stays as it was while the field's own text
    // changes.
    static std::string Get(ui::InputField& field) { return field.GetText(); }
    static void Set(ui::InputField& field, const std::string& value) { field.SetText(value); }
    static std::string From(const scripting::Ref<FsmString>& variable) { return variable->ReadValue(); }
};
} // namespace

// The widget property setter steps: the field found on entering; its old value saved when resetOnExit
// holds true then; the value applied on entering and, with everyFrame, every frame; finished on
// entering unless it repeats; the saved value put back on leaving when resetOnExit holds true then.
template<class Action>
struct UiInputFieldSetterSteps
{
    // All but the value field, which each setter gives its own default.
    static void RestoreDefaults(Action& action)
    {
        action.gameObject = nullptr;
        action.resetOnExit = nullptr;
        // Three of the setters (asterisk character, mobile input, placeholder) have no everyFrame
        // member. The requires test drops this assignment for them at compile time, so one
        // template serves both kinds.
        if constexpr (requires { action.everyFrame; })
            action.everyFrame = false;
    }
    template<class Property, class Field>
    static void Apply(Action& action, const Field& field)
    {
        // Checked on each call, since the widget can be destroyed between frames. The variable is
        // read inside the check, so without a widget a missing variable object is never reached.
        // From runs before Set is entered, so a failed read leaves the field as it was.
        if (IsLiveObject(action.inputField))
            Property::Set(*action.inputField, Property::From(field));
    }
    template<class Property, class Field>
    static void Enter(Action& action, const Field& field)
    {
        // The order of the next steps matters: find the widget, save its value, then apply. Saving
        // after Apply would record the new value. With a limit of 10 on the field and 5 in the
        // variable, 10 is saved, 5 is set, and Leave puts 10 back.
        CacheComponentOf(action, action.gameObject.Get(), action.inputField);
        if (IsLiveObject(action.inputField) && ResetsOnExit(action.resetOnExit))
            action.originalValue = Property::Get(*action.inputField);
        Apply<Property>(action, field);
        bool repeats = false;
        if constexpr (requires { action.everyFrame; })
            repeats = action.everyFrame;
        // An unfinished action goes on getting Tick, which is what makes the repeat work; a setter
        // without everyFrame always finishes here.
        if (!repeats)
            action.MarkFinished();
    }
    template<class Property>
    static void Leave(Action& action)
    {
        // Works on the widget cached in Enter and does not look the target up again, so the value
        // returns to the field it came from even if gameObject now names another object.
        if (IsLiveObject(action.inputField) && ResetsOnExit(action.resetOnExit))
            Property::Set(*action.inputField, action.originalValue);
    }
};

// The seven setters: the action, its value field, the value a new one holds, and its property.
#define UI_INPUT_FIELD_SETTER(Type, field, initialValue, Property)                                                   \
    void Type::RestoreDefaults()                                                                                     \
    {                                                                                                                \
        UiInputFieldSetterSteps<Type>::RestoreDefaults(*this);                                                       \
        field = initialValue;                                                                                        \
    }                                                                                                                \
    void Type::Enter()                                                                                               \
    {                                                                                                                \
        UiInputFieldSetterSteps<Type>::Enter<Property>(*this, field);                                                \
    }                                                                                                                \
    void Type::Tick()                                                                                                \
    {                                                                                                                \
        UiInputFieldSetterSteps<Type>::Apply<Property>(*this, field);                                                \
    }                                                                                                                \
    void Type::Leave()                                                                                               \
    {                                                                                                                \
        UiInputFieldSetterSteps<Type>::Leave<Property>(*this);                                                       \
    }
// The asterisk setter starts with a variable holding "*"; the other six start with none and need
// one assigned before they enter with a live widget. Tick is generated for all seven, though those
// without everyFrame are already finished by the end of Enter.
UI_INPUT_FIELD_SETTER(UiInputFieldSetAsteriskChar, asteriskChar, FsmString::FromString(kUiInputFieldDefaultAsteriskChar),
                      UiInputFieldAsteriskProperty)
UI_INPUT_FIELD_SETTER(UiInputFieldSetCaretBlinkRate, caretBlinkRate, nullptr, UiInputFieldCaretBlinkRateProperty)
UI_INPUT_FIELD_SETTER(UiInputFieldSetCharacterLimit, characterLimit, nullptr, UiInputFieldCharacterLimitProperty)
UI_INPUT_FIELD_SETTER(UiInputFieldSetHideMobileInput, hideMobileInput, nullptr, UiInputFieldHideMobileInputProperty)
UI_INPUT_FIELD_SETTER(UiInputFieldSetPlaceholder, placeholder, nullptr, UiInputFieldPlaceholderProperty)
UI_INPUT_FIELD_SETTER(UiInputFieldSetSelectionColor, selectionColor, nullptr, UiInputFieldSelectionColorProperty)
UI_INPUT_FIELD_SETTER(UiInputFieldSetText, text, nullptr, UiInputFieldTextProperty)
#undef UI_INPUT_FIELD_SETTER

void UiInputFieldScreenToLocal::RestoreDefaults()
{
    // Clears the settings only; inputField is left alone because Enter looks it up.
    gameObject = nullptr;
    screenPosition = nullptr;
    localPosition = nullptr;
    everyFrame = false;
}

void UiInputFieldScreenToLocal::Enter()
{
    // Looked up once per entry; Tick reuses the result, so a change of gameObject during the state
    // takes effect on the next entry.
    CacheComponentOf(*this, gameObject.Get(), inputField);
    // Runs before the finish, so even a single-shot action has its result stored when it ends.
    Work();
    if (!everyFrame)
        MarkFinished();
}

void UiInputFieldScreenToLocal::Tick()
{
    Work();
}

void UiInputFieldScreenToLocal::Work()
{
    // Without a live widget nothing is stored and localPosition keeps its earlier value. An absent
    // screenPosition does not fail as a setter's missing value does: a default-constructed Vector2
    // is converted in its place.
    if (IsLiveObject(inputField))
        Store(localPosition, inputField->ScreenToLocal(ValueOr(screenPosition, QuarnEngine::Vector2())));
}
} // namespace Quarn::StateMachine::Actions

namespace
{
// Shared by the eight registrations below, so the actions stay together under one category.
constexpr const char* kUiInputFieldSetterCategory = "qGui";
}

// Each registration names the same field list its class was declared with, and the two have to
// stay paired. A new setter needs its field list and class in the header, a property struct and a
// UI_INPUT_FIELD_SETTER line above, and an entry here.
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldSetAsteriskChar, UI_INPUT_FIELD_SET_ASTERISK_CHAR_FIELDS, FsmAction, kUiInputFieldSetterCategory,
                           "Sets the Asterisk Character of a UI InputField component.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldSetCaretBlinkRate, UI_INPUT_FIELD_SET_CARET_BLINK_RATE_FIELDS, FsmAction, kUiInputFieldSetterCategory,
                           "Sets the caret's blink rate of a UI InputField component.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldSetCharacterLimit, UI_INPUT_FIELD_SET_CHARACTER_LIMIT_FIELDS, FsmAction, kUiInputFieldSetterCategory,
                           "Sets the maximum number of characters that the user can type into a UI InputField component.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldSetHideMobileInput, UI_INPUT_FIELD_SET_HIDE_MOBILE_INPUT_FIELDS, FsmAction, kUiInputFieldSetterCategory,
                           "Sets the Hide Mobile Input value of a UI InputField component.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldSetPlaceholder, UI_INPUT_FIELD_SET_PLACEHOLDER_FIELDS, FsmAction, kUiInputFieldSetterCategory,
                           "Sets the placeholder of a UI InputField component. Optionally reset on exit.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldSetSelectionColor, UI_INPUT_FIELD_SET_SELECTION_COLOR_FIELDS, FsmAction, kUiInputFieldSetterCategory,
                           "Sets the selection color of a UI InputField component. This is the color of the highlighter to show which characters are selected.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldSetText, UI_INPUT_FIELD_SET_TEXT_FIELDS, FsmAction, kUiInputFieldSetterCategory,
                           "Sets the text value of a UI InputField component.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldScreenToLocal, UI_INPUT_FIELD_SCREEN_TO_LOCAL_FIELDS, FsmAction, kUiInputFieldSetterCategory,
                           "Converts a screen position to the local space of a UI InputField component's text.")
