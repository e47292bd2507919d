#pragma once

#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/UI/Scrollbar.h"
#include "Scripts/UI/Slider.h"
#include "Scripts/UI/Toggle.h"

// Actions that listen, while their state is active, to a widget's value-changed event and raise their
// event in their machine with the value in the current event data (floatValue for scrollbars and
// sliders, boolValue for toggles). They never finish: every change raises the event again. A missing
// object or widget is reported through the machine's log.
namespace Quarn::StateMachine::Actions
{
inline constexpr const char* kValueChangedNoObjectText = "The value-changed action has no GameObject.";

#define UI_VALUE_CHANGED_FIELDS(FIELD, Widget)                                                                         \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                      \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::UI::Widget>()) FSM_TIP("The GameObject with the UI " #Widget " component.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , FSM_TIP("Send this event when the value changes."))     \
    FIELD(private, scripting::Ref<QuarnEngine::UI::Widget>, widget, )

#define UI_VALUE_CHANGED_CLASS(Type, Widget, Value, missingText)                  \
    class Type : public FsmAction                                                 \
    {                                                                             \
        SCRIPT_DECLARE_FIELDS(Type, Type##_FIELDS);                               \
        void RestoreDefaults() override;                                          \
        void Enter() override;                                                    \
        void Leave() override;                                                    \
        void OnValueChanged(Value value);                                         \
                                                                                  \
        static constexpr const char* kNoWidgetText = missingText;                 \
    };

#define UiScrollbarOnValueChangedEvent_FIELDS(FIELD) UI_VALUE_CHANGED_FIELDS(FIELD, Scrollbar)
#define UiSliderOnValueChangedEvent_FIELDS(FIELD) UI_VALUE_CHANGED_FIELDS(FIELD, Slider)
#define UiToggleOnValueChangedEvent_FIELDS(FIELD) UI_VALUE_CHANGED_FIELDS(FIELD, Toggle)
UI_VALUE_CHANGED_CLASS(UiScrollbarOnValueChangedEvent, Scrollbar, float, "No UI Scrollbar component on ")
UI_VALUE_CHANGED_CLASS(UiSliderOnValueChangedEvent, Slider, float, "No UI Slider component on ")
UI_VALUE_CHANGED_CLASS(UiToggleOnValueChangedEvent, Toggle, bool, "No UI Toggle component on ")
#undef UI_VALUE_CHANGED_CLASS
} // namespace Quarn::StateMachine::Actions
