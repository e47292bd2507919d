/*
 * Turns value changes of scrollbars, sliders and toggles into state machine events. Enter finds
 * the widget and subscribes OnValueChanged to it, and Leave takes that subscription away again. In
 * between, each change first goes into the current event data and then raises sendEvent. One macro
 * writes the methods of all three classes, and the type of the value picks the matching
 * PutValueIntoEventData overload.
 */
#include "Scripts/StateMachine/Actions/UI/UiValueChangedActions.h"

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ListenerCall.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// Chosen when the macro's Value is float, as for scrollbars and sliders. It writes floatValue
// alone and leaves the other fields of the event data as they were.
void PutValueIntoEventData(float value)
{
    // With no current event data the value is dropped without an error, and OnValueChanged still
    // goes on to raise the event.
    if (const scripting::Ref<FsmEventData>& data = FsmInstance::GetCurrentEventData())
        data->floatValue = value;
}

// Needed as an overload of its own: without it a toggle's bool would convert to float without
// complaint and land in floatValue, leaving boolValue stale.
void PutValueIntoEventData(bool value)
{
    if (const scripting::Ref<FsmEventData>& data = FsmInstance::GetCurrentEventData())
        data->boolValue = value;
}
} // namespace

// The three differ only in the widget and the kind of value.
#define UI_VALUE_CHANGED_ACTION(Type, Widget, Value)                                                      \
    void Type::RestoreDefaults()                                                                          \
    {                                                                                                     \
        gameObject = nullptr;                                                                             \
        sendEvent = nullptr;                                                                              \
    }                                                                                                     \
    void Type::Enter()                                                                                    \
    {                                                                                                     \
        const scripting::Ref<QuarnEngine::GameObject> resolved = ResolveTarget(*this, gameObject.Get()); \
        if (!IsLiveObject(resolved))                                                                      \
        {                                                                                                 \
            WriteError(kValueChangedNoObjectText);                                                        \
            return;                                                                                       \
        }                                                                                                 \
        widget = resolved->GetComponent<QuarnEngine::UI::Widget>();                                       \
        if (!IsLiveObject(widget))                                                                        \
        {                                                                                                 \
            WriteError(kNoWidgetText + resolved->get_name());                                             \
            return;                                                                                       \
        }                                                                                                 \
        widget->GetOnValueChanged()->Subscribe(QuarnEngine::EventCallback<Value>::Bind<&Type::OnValueChanged>(this)); \
    }                                                                                                     \
    void Type::Leave()                                                                                    \
    {                                                                                                     \
        if (IsLiveObject(widget))                                                                         \
            widget->GetOnValueChanged()->Unsubscribe(QuarnEngine::EventCallback<Value>::Bind<&Type::OnValueChanged>(this)); \
    }                                                                                                     \
    void Type::OnValueChanged(Value value)                                                                \
    {                                                                                                     \
        PutValueIntoEventData(value);                                                                     \
        RaiseInMachine(*this, sendEvent.Get());                                                           \
    }
UI_VALUE_CHANGED_ACTION(UiScrollbarOnValueChangedEvent, Scrollbar, float)
UI_VALUE_CHANGED_ACTION(UiSliderOnValueChangedEvent, Slider, float)
UI_VALUE_CHANGED_ACTION(UiToggleOnValueChangedEvent, Toggle, bool)
#undef UI_VALUE_CHANGED_ACTION
} // namespace Quarn::StateMachine::Actions

namespace
{
// Group name passed to the three registrations below, kept in one place so they stay together.
constexpr const char* kUiValueChangedCategory = "qGui";
}

// The list name is the class name with _FIELDS added, because the class macro in the header forms
// it by pasting Type##_FIELDS. Renaming a class means renaming its list as well.
FSM_REGISTER_ADD_ON_ACTION(UiScrollbarOnValueChangedEvent, UiScrollbarOnValueChangedEvent_FIELDS, FsmAction, kUiValueChangedCategory,
                           "Sends an event when the value of a UI Scrollbar changes; the event's float data holds the new value.")
FSM_REGISTER_ADD_ON_ACTION(UiSliderOnValueChangedEvent, UiSliderOnValueChangedEvent_FIELDS, FsmAction, kUiValueChangedCategory,
                           "Sends an event when the value of a UI Slider changes; the event's float data holds the new value.")
FSM_REGISTER_ADD_ON_ACTION(UiToggleOnValueChangedEvent, UiToggleOnValueChangedEvent_FIELDS, FsmAction, kUiValueChangedCategory,
                           "Sends an event when a UI Toggle is switched; the event's bool data holds the new state.")
