#include "Scripts/StateMachine/Actions/UI/UiInputFieldActions.h"

#include "Scripts/Engine/CanvasRenderer.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ListenerCall.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/UI/UiValueChangedActions.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/Text.h"

namespace Quarn::StateMachine::Actions
{
namespace ui = QuarnEngine::UI;

namespace
{

// A flag not given counts as false.
bool InputFieldFlag(const scripting::Ref<FsmBool>& flag)
{
    return IsGiven(flag.Get()) && flag->ReadValue();
}

} // namespace

// Looks the field up, runs the step once and finishes unless every frame; ticks run it again.
#define UI_INPUT_FIELD_ENTER(Type, repeat)                          \
    void Type::Enter()                                              \
    {                                                               \
        CacheComponentOf(*this, gameObject.Get(), inputField);      \
        if (IsLiveObject(inputField))                               \
            Run();                                                  \
        if (!(repeat))                                              \
            MarkFinished();                                         \
    }
#define UI_INPUT_FIELD_TICK(Type)                                   \
    void Type::Tick()                                               \
    {                                                               \
        if (IsLiveObject(inputField))                               \
            Run();                                                  \
    }

void UiInputFieldActivate::RestoreDefaults()
{
    gameObject = nullptr;
    deactivateOnExit = nullptr;
}

void UiInputFieldActivate::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), inputField);
    if (IsLiveObject(inputField))
        inputField->ActivateInputField();
    MarkFinished();
}

void UiInputFieldActivate::Leave()
{
    if (IsLiveObject(inputField) && InputFieldFlag(deactivateOnExit))
        inputField->DeactivateInputField();
}

void UiInputFieldDeactivate::RestoreDefaults()
{
    gameObject = nullptr;
    activateOnExit = nullptr;
}

void UiInputFieldDeactivate::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), inputField);
    if (IsLiveObject(inputField))
        inputField->DeactivateInputField();
    MarkFinished();
}

void UiInputFieldDeactivate::Leave()
{
    if (IsLiveObject(inputField) && InputFieldFlag(activateOnExit))
        inputField->ActivateInputField();
}

void UiInputFieldGetCaretBlinkRate::RestoreDefaults()
{
    caretBlinkRate = nullptr;
    everyFrame = false;
}
UI_INPUT_FIELD_ENTER(UiInputFieldGetCaretBlinkRate, everyFrame)
UI_INPUT_FIELD_TICK(UiInputFieldGetCaretBlinkRate)
void UiInputFieldGetCaretBlinkRate::Run()
{
    Store(caretBlinkRate, inputField->GetCaretBlinkRate());
}

void UiInputFieldGetCharacterLimit::RestoreDefaults()
{
    characterLimit = nullptr;
    everyFrame = false;
}
UI_INPUT_FIELD_ENTER(UiInputFieldGetCharacterLimit, everyFrame)
UI_INPUT_FIELD_TICK(UiInputFieldGetCharacterLimit)
void UiInputFieldGetCharacterLimit::Run()
{
    const int32_t limit = inputField->GetCharacterLimit();
    Store(characterLimit, limit);
    RaiseInMachine(*this, limit < 1 ? hasNoLimitEvent.Get() : isLimitedEvent.Get());
}

void UiInputFieldGetHideMobileInput::RestoreDefaults()
{
    hideMobileInput = nullptr;
    mobileInputHiddenEvent = nullptr;
    mobileInputShownEvent = nullptr;
}
UI_INPUT_FIELD_ENTER(UiInputFieldGetHideMobileInput, false)
void UiInputFieldGetHideMobileInput::Run()
{
    const bool hidden = inputField->GetHideMobileInput();
    Store(hideMobileInput, hidden);
    RaiseInMachine(*this, hidden ? mobileInputHiddenEvent.Get() : mobileInputShownEvent.Get());
}

void UiInputFieldGetIsFocused::RestoreDefaults()
{
    isFocused = nullptr;
    focusedEvent = nullptr;
    notFocusedEvent = nullptr;
}
UI_INPUT_FIELD_ENTER(UiInputFieldGetIsFocused, false)
void UiInputFieldGetIsFocused::Run()
{
    const bool focused = inputField->IsFocused();
    Store(isFocused, focused);
    RaiseInMachine(*this, focused ? focusedEvent.Get() : notFocusedEvent.Get());
}

void UiInputFieldGetPlaceholder::RestoreDefaults()
{
    placeholder = nullptr;
    placeholderFound = nullptr;
    foundEvent = nullptr;
    notFoundEvent = nullptr;
}
UI_INPUT_FIELD_ENTER(UiInputFieldGetPlaceholder, false)
void UiInputFieldGetPlaceholder::Run()
{
    const scripting::Ref<ui::Graphic> shown = inputField->GetPlaceholder();
    const bool found = IsLiveObject(shown);
    Store(placeholderFound, found);
    if (found)
        Store(placeholder, shown->get_gameObject());
    RaiseInMachine(*this, found ? foundEvent.Get() : notFoundEvent.Get());
}

void UiInputFieldGetSelectionColor::RestoreDefaults()
{
    selectionColor = nullptr;
    everyFrame = false;
}
UI_INPUT_FIELD_ENTER(UiInputFieldGetSelectionColor, everyFrame)
UI_INPUT_FIELD_TICK(UiInputFieldGetSelectionColor)
void UiInputFieldGetSelectionColor::Run()
{
    Store(selectionColor, inputField->GetSelectionColor());
}

void UiInputFieldGetText::RestoreDefaults()
{
    text = nullptr;
    everyFrame = false;
}
UI_INPUT_FIELD_ENTER(UiInputFieldGetText, everyFrame)
UI_INPUT_FIELD_TICK(UiInputFieldGetText)
void UiInputFieldGetText::Run()
{
    Store(text, inputField->GetText());
}

void UiInputFieldGetWasCanceled::RestoreDefaults()
{
    wasCanceled = nullptr;
    wasCanceledEvent = nullptr;
    wasNotCanceledEvent = nullptr;
}
UI_INPUT_FIELD_ENTER(UiInputFieldGetWasCanceled, false)
void UiInputFieldGetWasCanceled::Run()
{
    const bool canceled = inputField->WasCanceled();
    Store(wasCanceled, canceled);
    RaiseInMachine(*this, canceled ? wasCanceledEvent.Get() : wasNotCanceledEvent.Get());
}

void UiInputFieldMoveCaretToTextEnd::RestoreDefaults()
{
    gameObject = nullptr;
    extendSelection = FsmBool::FromBool(true);
}
UI_INPUT_FIELD_ENTER(UiInputFieldMoveCaretToTextEnd, false)
void UiInputFieldMoveCaretToTextEnd::Run()
{
    inputField->MoveTextEnd(InputFieldFlag(extendSelection));
}

void UiInputFieldMoveCaretToTextStart::RestoreDefaults()
{
    gameObject = nullptr;
    extendSelection = FsmBool::FromBool(true);
}
UI_INPUT_FIELD_ENTER(UiInputFieldMoveCaretToTextStart, false)
void UiInputFieldMoveCaretToTextStart::Run()
{
    inputField->MoveTextStart(InputFieldFlag(extendSelection));
}

void UiInputFieldOnEndEditEvent::RestoreDefaults()
{
    gameObject = nullptr;
    sendEvent = nullptr;
    text = nullptr;
    wasCanceled = nullptr;
}

// The listening actions' look-up: an error through the machine's log when the object or field is
// missing. The submit and value-changed listeners share the missing-object text of the other widgets'
// value-changed listeners; the end-of-edit listener has its own.
static bool UiInputFieldListenerTarget(FsmAction& action, const FsmOwnerOrObject* target, scripting::Ref<ui::InputField>& field,
                                       const char* noObjectText)
{
    const scripting::Ref<QuarnEngine::GameObject> resolved = ResolveTarget(action, target);
    if (!IsLiveObject(resolved))
    {
        action.WriteError(noObjectText);
        return false;
    }
    field = resolved->GetComponent<ui::InputField>();
    if (!IsLiveObject(field))
    {
        action.WriteError("No UI InputField component on " + resolved->get_name());
        return false;
    }
    return true;
}

void UiInputFieldOnEndEditEvent::Enter()
{
    if (!UiInputFieldListenerTarget(*this, gameObject.Get(), inputField, kEndEditNoObjectText))
        return;
    inputField->GetEndEditEvent()->Subscribe(QuarnEngine::EventCallback<std::string>::Bind<&UiInputFieldOnEndEditEvent::OnEndEdit>(this));
}

void UiInputFieldOnEndEditEvent::Leave()
{
    if (IsLiveObject(inputField))
        inputField->GetEndEditEvent()->Unsubscribe(QuarnEngine::EventCallback<std::string>::Bind<&UiInputFieldOnEndEditEvent::OnEndEdit>(this));
}

void UiInputFieldOnEndEditEvent::OnEndEdit(std::string value)
{
    const bool canceled = IsLiveObject(inputField) && inputField->WasCanceled();
    Store(text, value);
    Store(wasCanceled, canceled);
    if (const scripting::Ref<FsmEventData>& data = FsmInstance::GetCurrentEventData())
    {
        data->textValue = value;
        data->boolValue = canceled;
    }
    RaiseInMachine(*this, sendEvent.Get());
}

void UiInputFieldOnSubmitEvent::RestoreDefaults()
{
    gameObject = nullptr;
    sendEvent = nullptr;
    text = nullptr;
}

void UiInputFieldOnSubmitEvent::Enter()
{
    if (UiInputFieldListenerTarget(*this, gameObject.Get(), inputField, kValueChangedNoObjectText))
        inputField->GetEndEditEvent()->Subscribe(QuarnEngine::EventCallback<std::string>::Bind<&UiInputFieldOnSubmitEvent::OnEndEdit>(this));
}

void UiInputFieldOnSubmitEvent::Leave()
{
    if (IsLiveObject(inputField))
        inputField->GetEndEditEvent()->Unsubscribe(QuarnEngine::EventCallback<std::string>::Bind<&UiInputFieldOnSubmitEvent::OnEndEdit>(this));
}

void UiInputFieldOnSubmitEvent::OnEndEdit(std::string value)
{
    if (IsLiveObject(inputField) && inputField->WasCanceled())
        return;
    Store(text, value);
    if (const scripting::Ref<FsmEventData>& data = FsmInstance::GetCurrentEventData())
        data->textValue = value;
    RaiseInMachine(*this, sendEvent.Get());
    MarkFinished();
}

void UiInputFieldOnValueChangedEvent::RestoreDefaults()
{
    gameObject = nullptr;
    sendEvent = nullptr;
}

void UiInputFieldOnValueChangedEvent::Enter()
{
    if (UiInputFieldListenerTarget(*this, gameObject.Get(), inputField, kValueChangedNoObjectText))
        inputField->GetValueChangeEvent()->Subscribe(
            QuarnEngine::EventCallback<std::string>::Bind<&UiInputFieldOnValueChangedEvent::OnValueChanged>(this));
}

void UiInputFieldOnValueChangedEvent::Leave()
{
    if (IsLiveObject(inputField))
        inputField->GetValueChangeEvent()->Unsubscribe(
            QuarnEngine::EventCallback<std::string>::Bind<&UiInputFieldOnValueChangedEvent::OnValueChanged>(this));
}

void UiInputFieldOnValueChangedEvent::OnValueChanged(std::string value)
{
    if (const scripting::Ref<FsmEventData>& data = FsmInstance::GetCurrentEventData())
        data->textValue = value;
    RaiseInMachine(*this, sendEvent.Get());
}
} // namespace Quarn::StateMachine::Actions

namespace
{
constexpr const char* kUiInputFieldCategory = "qGui";
}

FSM_REGISTER_ADD_ON_ACTION(UiInputFieldActivate, UI_INPUT_FIELD_ACTIVATE_FIELDS, FsmAction, kUiInputFieldCategory,
                           "Activate a UI InputField component to begin processing events.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldDeactivate, UI_INPUT_FIELD_DEACTIVATE_FIELDS, FsmAction, kUiInputFieldCategory,
                           "Deactivate a UI InputField to stop the processing of events and send OnSubmit if not canceled.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldGetCaretBlinkRate, UI_INPUT_FIELD_GET_CARET_BLINK_RATE_FIELDS, FsmAction, kUiInputFieldCategory,
                           "Gets the caret's blink rate of a UI InputField component.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldGetCharacterLimit, UI_INPUT_FIELD_GET_CHARACTER_LIMIT_FIELDS, FsmAction, kUiInputFieldCategory,
                           "Gets the Character Limit value of a UI InputField component. This is the maximum number of characters that the user can type into the field.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldGetHideMobileInput, UI_INPUT_FIELD_GET_HIDE_MOBILE_INPUT_FIELDS, FsmAction, kUiInputFieldCategory,
                           "Gets the Hide Mobile Input value of a UI InputField component.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldGetIsFocused, UI_INPUT_FIELD_GET_IS_FOCUSED_FIELDS, FsmAction, kUiInputFieldCategory,
                           "Gets the focused state of a UI InputField component.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldGetPlaceholder, UI_INPUT_FIELD_GET_PLACEHOLDER_FIELDS, FsmAction, kUiInputFieldCategory,
                           "Gets the placeholder of a UI InputField component.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldGetSelectionColor, UI_INPUT_FIELD_GET_SELECTION_COLOR_FIELDS, FsmAction, kUiInputFieldCategory,
                           "Gets the selection color of a UI InputField component. This is the color of the highlighter to show which characters are selected.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldGetText, UI_INPUT_FIELD_GET_TEXT_FIELDS, FsmAction, kUiInputFieldCategory,
                           "Get the text of a UI InputField component.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldGetWasCanceled, UI_INPUT_FIELD_GET_WAS_CANCELED_FIELDS, FsmAction, kUiInputFieldCategory,
                           "Gets the cancel state of a UI InputField component. This relates to the last onEndEdit Event.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldMoveCaretToTextEnd, UI_INPUT_FIELD_MOVE_CARET_FIELDS, FsmAction, kUiInputFieldCategory,
                           "Move Caret to text end in a UI InputField component. Optionally select from the current caret position.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldMoveCaretToTextStart, UI_INPUT_FIELD_MOVE_CARET_FIELDS, FsmAction, kUiInputFieldCategory,
                           "Move Caret to text start in a UI InputField component. Optionally select from the current caret position.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldOnEndEditEvent, UI_INPUT_FIELD_ON_END_EDIT_EVENT_FIELDS, FsmAction, kUiInputFieldCategory,
                           "Fires an event when editing ended in a UI InputField component. Event string data will contain the text value, and the boolean will be true is it was a cancel action.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldOnSubmitEvent, UI_INPUT_FIELD_ON_SUBMIT_EVENT_FIELDS, FsmAction, kUiInputFieldCategory,
                           "Fires an event when editing of a UI InputField component ends without a cancel. Event string data will contain the text value.")
FSM_REGISTER_ADD_ON_ACTION(UiInputFieldOnValueChangedEvent, UI_INPUT_FIELD_ON_VALUE_CHANGED_EVENT_FIELDS, FsmAction, kUiInputFieldCategory,
                           "Catches UI InputField onValueChanged event. Store the new value and/or send events. Event string data will contain the new text value.")
