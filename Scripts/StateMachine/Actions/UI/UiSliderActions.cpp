/*
 * Reads and writes a UI slider's properties as state machine actions. Enter finds the slider
 * through CacheComponentOf and keeps it in the slider field; Tick and Leave use that field without
 * a new lookup, so Enter has to run first. Getters hand what they read to Store. Setters that can
 * undo themselves save the old value before their first write and put it back in Leave. With
 * everyFrame set, Enter does not mark the action finished and Tick does the work again.
 */
#include "Scripts/StateMachine/Actions/UI/UiSliderActions.h"

#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::UI::Slider;

namespace
{
// Asked before each use of the cached slider, because one found in Enter may no longer be live
// when Tick or Leave runs.
bool SliderLive(const scripting::Ref<Slider>& slider)
{
    return IsLiveObject(slider);
}

} // namespace

// Clears the settings only. The cached slider is left as it is, and the next Enter looks it up
// again.
void UiSliderGetMinMax::RestoreDefaults()
{
    gameObject = nullptr;
    minValue = nullptr;
    maxValue = nullptr;
}

// There is no Tick to repeat this read, so a limit that changes later in the same state does not
// reach the variables.
void UiSliderGetMinMax::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), slider);
    // Without a live slider neither Store is reached, and both variables keep what they held.
    if (!SliderLive(slider))
        return;
    Store(minValue, slider->GetMinValue());
    Store(maxValue, slider->GetMaxValue());
}

void UiSliderGetNormalizedValue::RestoreDefaults()
{
    gameObject = nullptr;
    normalizedValue = nullptr;
    everyFrame = false;
}

void UiSliderGetNormalizedValue::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), slider);
    // The first read happens here instead of waiting for a Tick, so a one-shot action has stored
    // its value before it finishes.
    Tick();
    if (!everyFrame)
        MarkFinished();
}

// If the slider goes away during the state, the variable keeps the last value read.
void UiSliderGetNormalizedValue::Tick()
{
    if (SliderLive(slider))
        Store(normalizedValue, slider->GetNormalizedValue());
}

void UiSliderGetValue::RestoreDefaults()
{
    gameObject = nullptr;
    value = nullptr;
    everyFrame = false;
}

// Same path as the normalized getter, but the result of GetValue is stored as it comes, with no
// scaling to 0..1 here.
void UiSliderGetValue::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), slider);
    Tick();
    if (!everyFrame)
        MarkFinished();
}

void UiSliderGetValue::Tick()
{
    if (SliderLive(slider))
        Store(value, slider->GetValue());
}

void UiSliderGetWholeNumbers::RestoreDefaults()
{
    gameObject = nullptr;
    wholeNumbers = nullptr;
    wholeNumbersEvent = nullptr;
    floatNumbersEvent = nullptr;
}

void UiSliderGetWholeNumbers::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), slider);
    // The && keeps GetWholeNumbers from being called on a slider that is not live. The result is
    // then false, so false is stored and floatNumbersEvent is chosen.
    const bool whole = SliderLive(slider) && slider->GetWholeNumbers();
    // Stored before the event is raised, so whatever reacts to the event already finds the new
    // flag in the variable.
    Store(wholeNumbers, whole);
    RaiseInMachine(*this, whole ? wholeNumbersEvent.Get() : floatNumbersEvent.Get());
    MarkFinished();
}

void UiSliderSetDirection::RestoreDefaults()
{
    gameObject = nullptr;
    // A plain enum and not a variable reference, so it needs a real value here; Enter passes it on
    // without a check.
    direction = QuarnEngine::UI::SliderDirection::LeftToRight;
    resetOnExit = nullptr;
}

void UiSliderSetDirection::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), slider);
    if (!SliderLive(slider))
        return;
    // Has to come before SetDirection, or the new direction would be saved and Leave would have
    // nothing to go back to.
    if (ResetsOnExit(resetOnExit))
        originalValue = slider->GetDirection();
    slider->SetDirection(direction);
}

void UiSliderSetDirection::Leave()
{
    if (SliderLive(slider) && ResetsOnExit(resetOnExit))
        slider->SetDirection(originalValue);
}

void UiSliderSetMinMax::RestoreDefaults()
{
    gameObject = nullptr;
    // None and not nullptr, since Apply calls IsUnset on both objects and so needs them to exist.
    // With minValue None and maxValue holding 10, Apply makes one call, SetMaxValue(10).
    minValue = NoneOf<FsmFloat>();
    maxValue = NoneOf<FsmFloat>();
    resetOnExit = nullptr;
    everyFrame = false;
}

void UiSliderSetMinMax::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), slider);
    // Both limits are saved even when just one will be set, so Leave can restore the pair without
    // knowing which one Apply changed.
    if (SliderLive(slider) && ResetsOnExit(resetOnExit))
    {
        originalMinValue = slider->GetMinValue();
        originalMaxValue = slider->GetMaxValue();
    }
    Apply();
    if (!everyFrame)
        MarkFinished();
}

// Apply reads the variables anew on each call, so a variable changed during the state moves its
// limit on the next Tick.
void UiSliderSetMinMax::Tick()
{
    Apply();
}

// Each limit is asked whether it is None, the minimum first; one without a variable object (data
// saved without one) fails there as a missing object rather than count as None.
void UiSliderSetMinMax::Apply()
{
    // Comes before the limits are looked at, so with no live slider they are not read at all.
    if (!SliderLive(slider))
        return;
    if (!minValue->IsUnset())
        slider->SetMinValue(minValue->ReadValue());
    if (!maxValue->IsUnset())
        slider->SetMaxValue(maxValue->ReadValue());
}

void UiSliderSetMinMax::Leave()
{
    // A limit that was None is written back too, which also undoes a change something else made to
    // it during the state.
    if (!SliderLive(slider) || !ResetsOnExit(resetOnExit))
        return;
    slider->SetMinValue(originalMinValue);
    slider->SetMaxValue(originalMaxValue);
}

// The single-float setters differ only in the property they reach. A value field without a variable
// object (data saved without one) is read through all the same and fails as a missing object before
// the slider changes: a zero put in its place would overwrite the slider's own value.
#define UI_SLIDER_FLOAT_SETTER(Type, field, getter, setter)          \
    void Type::RestoreDefaults()                                     \
    {                                                                \
        gameObject = nullptr;                                        \
        field = nullptr;                                             \
        resetOnExit = nullptr;                                       \
        everyFrame = false;                                          \
    }                                                                \
    void Type::Enter()                                               \
    {                                                                \
        CacheComponentOf(*this, gameObject.Get(), slider);           \
        if (SliderLive(slider) && ResetsOnExit(resetOnExit))         \
            originalValue = slider->getter();                        \
        Apply();                                                     \
        if (!everyFrame)                                             \
            MarkFinished();                                          \
    }                                                                \
    void Type::Tick()                                                \
    {                                                                \
        Apply();                                                     \
    }                                                                \
    void Type::Apply()                                               \
    {                                                                \
        if (SliderLive(slider))                                      \
            slider->setter(field->ReadValue());                      \
    }                                                                \
    void Type::Leave()                                               \
    {                                                                \
        if (SliderLive(slider) && ResetsOnExit(resetOnExit))         \
            slider->setter(originalValue);                           \
    }
// Each use expands to the five methods of one class. Enter saves through the getter before Apply
// writes: if the slider stands at 0.25 and the field reads 0.75, 0.25 is saved, 0.75 is set, and
// Leave sets 0.25 again when resetOnExit holds.
UI_SLIDER_FLOAT_SETTER(UiSliderSetNormalizedValue, normalizedValue, GetNormalizedValue, SetNormalizedValue)
UI_SLIDER_FLOAT_SETTER(UiSliderSetValue, value, GetValue, SetValue)
#undef UI_SLIDER_FLOAT_SETTER

void UiSliderSetWholeNumbers::RestoreDefaults()
{
    gameObject = nullptr;
    wholeNumbers = nullptr;
    resetOnExit = nullptr;
}

void UiSliderSetWholeNumbers::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), slider);
    if (SliderLive(slider))
    {
        if (ResetsOnExit(resetOnExit))
            originalValue = slider->GetWholeNumbers();
        // Read through like the other setters' values: without a variable object it fails as a
        // missing object before the slider changes.
        slider->SetWholeNumbers(wholeNumbers->ReadValue());
    }
    // Outside the check, so the action finishes even when the target has no slider.
    MarkFinished();
}

void UiSliderSetWholeNumbers::Leave()
{
    if (SliderLive(slider) && ResetsOnExit(resetOnExit))
        slider->SetWholeNumbers(originalValue);
}
} // namespace Quarn::StateMachine::Actions

namespace
{
// Shared by the nine registrations below, which stand at file scope outside the actions'
// namespace.
constexpr const char* kUiSliderCategory = "qGui";
}

// The second argument is the field list from the header that the class also declares its members
// from, so a field added to that list reaches both places.
FSM_REGISTER_ADD_ON_ACTION(UiSliderGetMinMax, UI_SLIDER_GET_MIN_MAX_FIELDS, FsmAction, kUiSliderCategory,
                           "Gets the minimum and maximum limits for the value of a UI Slider component.")
FSM_REGISTER_ADD_ON_ACTION(UiSliderGetNormalizedValue, UI_SLIDER_GET_NORMALIZED_VALUE_FIELDS, FsmAction, kUiSliderCategory,
                           "The normalized value (between 0 and 1) of a UI Slider component.")
FSM_REGISTER_ADD_ON_ACTION(UiSliderGetValue, UI_SLIDER_GET_VALUE_FIELDS, FsmAction, kUiSliderCategory,
                           "Gets the value of a UI Slider component.")
FSM_REGISTER_ADD_ON_ACTION(UiSliderGetWholeNumbers, UI_SLIDER_GET_WHOLE_NUMBERS_FIELDS, FsmAction, kUiSliderCategory,
                           "Gets the wholeNumbers property of a UI Slider component. If true, the Slider is constrained to integer values.")
FSM_REGISTER_ADD_ON_ACTION(UiSliderSetDirection, UI_SLIDER_SET_DIRECTION_FIELDS, FsmAction, kUiSliderCategory,
                           "Sets the direction of a UI Slider component.")
FSM_REGISTER_ADD_ON_ACTION(UiSliderSetMinMax, UI_SLIDER_SET_MIN_MAX_FIELDS, FsmAction, kUiSliderCategory,
                           "Sets the minimum and maximum limits for the value of a UI Slider component. Optionally resets on exit.")
FSM_REGISTER_ADD_ON_ACTION(UiSliderSetNormalizedValue, UI_SLIDER_SET_NORMALIZED_VALUE_FIELDS, FsmAction, kUiSliderCategory,
                           "Sets the normalized value (between 0 and 1) of a UI Slider component.")
FSM_REGISTER_ADD_ON_ACTION(UiSliderSetValue, UI_SLIDER_SET_VALUE_FIELDS, FsmAction, kUiSliderCategory,
                           "Sets the value of a UI Slider component.")
FSM_REGISTER_ADD_ON_ACTION(UiSliderSetWholeNumbers, UI_SLIDER_SET_WHOLE_NUMBERS_FIELDS, FsmAction, kUiSliderCategory,
                           "Sets the wholeNumbers property of a UI Slider component. This defines if the slider will be constrained to integer values.")
