/*
 * Declares the slider actions, each as a field-list macro followed by a small class. A list takes
 * the name of another macro, FIELD, and applies it once per field with access, type, name, default
 * and attributes. The class passes its list to SCRIPT_DECLARE_FIELDS and the source file passes
 * the same list to the registration, so the lists must stay defined past the end of this header.
 * Small shared macros keep the target, cache, reset and repeat fields the same wherever they
 * appear.
 */
#pragma once
#include <cstdint>

#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/UI/Slider.h"

// The slider widget's range, value, normalized value, whole-numbers flag and direction read and
// written. The setters save the old value on entering when resetOnExit is true and put it back on
// leaving; those with everyFrame apply again every frame. A target without a slider is left alone.
namespace Quarn::StateMachine::Actions
{
// Stands first in each slider list. The empty fourth argument gives the field no default of its
// own, and the component attribute names Slider as what the target should carry.
#define UI_SLIDER_TARGET_FIELD(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::UI::Slider>()) FSM_TIP("The GameObject with the UI Slider component."))
// Working state and not a setting, hence private and without a tip. Enter fills it, and
// RestoreDefaults leaves it alone.
#define UI_SLIDER_CACHE_FIELD(FIELD) FIELD(private, scripting::Ref<QuarnEngine::UI::Slider>, slider, )
// A variable reference, unlike everyFrame, so its answer can change while the state is active. The
// setters ask it through ResetsOnExit once on entering and again on leaving.
#define UI_RESET_ON_EXIT_FIELD(FIELD) FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state."))
// A plain bool that is false by default, which means one pass in Enter. The classes whose lists
// include it are the ones that override Tick; a new list with this field needs a Tick as well, or
// nothing would repeat.
#define UI_EVERY_FRAME_FIELD(FIELD) FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame"))

// Neither result carries FSM_REQUIRED, unlike the results of the normalized value and value
// getters.
#define UI_SLIDER_GET_MIN_MAX_FIELDS(FIELD)                                                           \
    UI_SLIDER_TARGET_FIELD(FIELD)                                                                     \
    FIELD(public, scripting::Ref<FsmFloat>, minValue, , FSM_RESULT FSM_TIP("Store the minimum value of the UI Slider component.")) \
    FIELD(public, scripting::Ref<FsmFloat>, maxValue, , FSM_RESULT FSM_TIP("Store the maximum value of the UI Slider component.")) \
    UI_SLIDER_CACHE_FIELD(FIELD)

// Reads the limits once; stays active until the state is left.
class UiSliderGetMinMax : public FsmAction
{
    // Must name the same list as the registration of this class, or the registered fields would
    // not match the members.
    SCRIPT_DECLARE_FIELDS(UiSliderGetMinMax, UI_SLIDER_GET_MIN_MAX_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
};

#define UI_SLIDER_GET_NORMALIZED_VALUE_FIELDS(FIELD)                                                  \
    UI_SLIDER_TARGET_FIELD(FIELD)                                                                     \
    FIELD(public, scripting::Ref<FsmFloat>, normalizedValue, , FSM_REQUIRED FSM_RESULT FSM_TIP("The normalized value (between 0 and 1) of the UI Slider component.")) \
    UI_EVERY_FRAME_FIELD(FIELD)                                                                       \
    UI_SLIDER_CACHE_FIELD(FIELD)

// Stores once and finishes, or keeps the variable up to date on each Tick while everyFrame is
// true. Enter calls Tick for its first read, so both modes share one code path.
class UiSliderGetNormalizedValue : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSliderGetNormalizedValue, UI_SLIDER_GET_NORMALIZED_VALUE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
};

#define UI_SLIDER_GET_VALUE_FIELDS(FIELD)                                                             \
    UI_SLIDER_TARGET_FIELD(FIELD)                                                                     \
    FIELD(public, scripting::Ref<FsmFloat>, value, , FSM_REQUIRED FSM_RESULT FSM_TIP("The value of the UI Slider component.")) \
    UI_EVERY_FRAME_FIELD(FIELD)                                                                       \
    UI_SLIDER_CACHE_FIELD(FIELD)

// Built like the normalized getter, with GetValue as the source; a change to how one of them
// repeats or finishes most likely belongs in the other too.
class UiSliderGetValue : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSliderGetValue, UI_SLIDER_GET_VALUE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
};

// Two events stand for the two answers, and a single Enter picks exactly one of them. There is no
// everyFrame field, so a flag that changes later in the state is not noticed.
#define UI_SLIDER_GET_WHOLE_NUMBERS_FIELDS(FIELD)                                                     \
    UI_SLIDER_TARGET_FIELD(FIELD)                                                                     \
    FIELD(public, scripting::Ref<FsmBool>, wholeNumbers, , FSM_RESULT FSM_TIP("Is the Slider using whole numbers?")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, wholeNumbersEvent, , FSM_TIP("Event sent if the Slider uses whole numbers.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, floatNumbersEvent, , FSM_TIP("Event sent if the Slider does not use whole numbers.")) \
    UI_SLIDER_CACHE_FIELD(FIELD)

// A target without a slider counts as one without whole numbers.
class UiSliderGetWholeNumbers : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSliderGetWholeNumbers, UI_SLIDER_GET_WHOLE_NUMBERS_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
};

// originalValue has the property's own enum type, so the saved direction goes back without
// conversion. Its default only fills the field until Enter saves the real one.
#define UI_SLIDER_SET_DIRECTION_FIELDS(FIELD)                                                         \
    UI_SLIDER_TARGET_FIELD(FIELD)                                                                     \
    FIELD(public, QuarnEngine::UI::SliderDirection, direction, QuarnEngine::UI::SliderDirection::LeftToRight, FSM_TIP("The direction of the UI Slider component.")) \
    UI_RESET_ON_EXIT_FIELD(FIELD)                                                                     \
    UI_SLIDER_CACHE_FIELD(FIELD)                                                                      \
    FIELD(private, QuarnEngine::UI::SliderDirection, originalValue, QuarnEngine::UI::SliderDirection::LeftToRight)

// Sets the direction once; stays active until the state is left.
class UiSliderSetDirection : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSliderSetDirection, UI_SLIDER_SET_DIRECTION_FIELDS);
    void RestoreDefaults() override;
    // Saves the old direction first when a reset is wanted, then sets the new one. It does not
    // mark the action finished.
    void Enter() override;
    void Leave() override;
};

// The limits are not marked FSM_REQUIRED because None is a valid setting that leaves that limit
// alone. The two private floats hold the old limits from Enter to Leave; their 0.0f is a starting
// value, not a limit to apply.
#define UI_SLIDER_SET_MIN_MAX_FIELDS(FIELD)                                                           \
    UI_SLIDER_TARGET_FIELD(FIELD)                                                                     \
    FIELD(public, scripting::Ref<FsmFloat>, minValue, , FSM_TIP("The minimum value of the UI Slider component. Leave as None for no effect")) \
    FIELD(public, scripting::Ref<FsmFloat>, maxValue, , FSM_TIP("The maximum value of the UI Slider component. Leave as None for no effect")) \
    UI_RESET_ON_EXIT_FIELD(FIELD)                                                                     \
    UI_EVERY_FRAME_FIELD(FIELD)                                                                       \
    UI_SLIDER_CACHE_FIELD(FIELD)                                                                      \
    FIELD(private, float, originalMinValue, 0.0f)                                                     \
    FIELD(private, float, originalMaxValue, 0.0f)

// Leaving with resetOnExit puts both old limits back, the minimum first.
class UiSliderSetMinMax : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSliderSetMinMax, UI_SLIDER_SET_MIN_MAX_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;

private:
    // The write shared by Enter and Tick. Saving stays out of it, because a save repeated on each
    // Tick would replace the old limits with the ones just set.
    void Apply();
};

#define UI_SLIDER_SET_NORMALIZED_VALUE_FIELDS(FIELD)                                                  \
    UI_SLIDER_TARGET_FIELD(FIELD)                                                                     \
    FIELD(public, scripting::Ref<FsmFloat>, normalizedValue, , FSM_REQUIRED FSM_TIP("The normalized value (between 0 and 1) of the UI Slider component.")) \
    UI_RESET_ON_EXIT_FIELD(FIELD)                                                                     \
    UI_EVERY_FRAME_FIELD(FIELD)                                                                       \
    UI_SLIDER_CACHE_FIELD(FIELD)                                                                      \
    FIELD(private, float, originalValue, 0.0f)

// The normalized value is what gets saved and put back, not the value itself, so if the limits
// change during the state the slider may return to a different value.
class UiSliderSetNormalizedValue : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSliderSetNormalizedValue, UI_SLIDER_SET_NORMALIZED_VALUE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;

private:
    // Called by Enter after the save and by Tick on each repeat. It reads the variable every time,
    // so the slider follows a variable that changes.
    void Apply();
};

#define UI_SLIDER_SET_VALUE_FIELDS(FIELD)                                                             \
    UI_SLIDER_TARGET_FIELD(FIELD)                                                                     \
    FIELD(public, scripting::Ref<FsmFloat>, value, , FSM_REQUIRED FSM_TIP("The value of the UI Slider component.")) \
    UI_RESET_ON_EXIT_FIELD(FIELD)                                                                     \
    UI_EVERY_FRAME_FIELD(FIELD)                                                                       \
    UI_SLIDER_CACHE_FIELD(FIELD)                                                                      \
    FIELD(private, float, originalValue, 0.0f)

// Its methods come from the same macro in the source file as those of the normalized setter, so an
// edit to that macro changes both classes.
class UiSliderSetValue : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSliderSetValue, UI_SLIDER_SET_VALUE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;

private:
    // Has to stay free of saving: Enter saves once before the first call, and Tick calls this
    // again with the new value already in place.
    void Apply();
};

// Holds no everyFrame field, so the flag is written once on entering. originalValue is a bool to
// match the property.
#define UI_SLIDER_SET_WHOLE_NUMBERS_FIELDS(FIELD)                                                     \
    UI_SLIDER_TARGET_FIELD(FIELD)                                                                     \
    FIELD(public, scripting::Ref<FsmBool>, wholeNumbers, , FSM_REQUIRED FSM_TIP("Should the slider be constrained to whole numbers?")) \
    UI_RESET_ON_EXIT_FIELD(FIELD)                                                                     \
    UI_SLIDER_CACHE_FIELD(FIELD)                                                                      \
    FIELD(private, bool, originalValue, false)

// Writes and finishes within Enter, and the old flag goes back in Leave. The saved flag therefore
// has to outlive the finish, which is why it is a field and not a local.
class UiSliderSetWholeNumbers : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiSliderSetWholeNumbers, UI_SLIDER_SET_WHOLE_NUMBERS_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
};
} // namespace Quarn::StateMachine::Actions
