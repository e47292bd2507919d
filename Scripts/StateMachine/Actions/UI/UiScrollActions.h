/*
 * Declares the scrollbar and scroll rect actions, with their data described by field-list macros
 * rather than by ordinary members. Each list takes a macro FIELD and applies it to one entry per
 * field: access, type, name, default and attributes. The class body hands its list to
 * SCRIPT_DECLARE_FIELDS, and the source file hands the same list to the registration. Public
 * entries are the settings and results of an action; private ones hold the widget found on
 * entering and the value saved for leaving. The number of steps, size and value setters share one
 * field pattern and one class pattern.
 */
#pragma once
#include <cstdint>

#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"
#include "Scripts/UI/ScrollRect.h"
#include "Scripts/UI/Scrollbar.h"

// The scrollbar's value read and its direction, number of steps, handle size and value set, and a
// scroll view's normalized scroll position set, (0, 0) the lower left and (1, 1) the upper right. The
// setters save the old value on entering when resetOnExit is true and put it back on leaving; those
// with everyFrame apply again every frame. A target without the widget is left alone.
namespace Quarn::StateMachine::Actions
{
// The target entry shared by the scrollbar actions. The attribute names Scrollbar as the component
// to check for, but the methods still test for the widget at run time.
#define UI_SCROLLBAR_TARGET_FIELD(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                        \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::UI::Scrollbar>()) FSM_TIP("The GameObject with the UI Scrollbar component."))
// Private and without a tip, since Enter fills it in. Keeping the reference spares Tick and Leave
// a new lookup.
#define UI_SCROLLBAR_CACHE_FIELD(FIELD) FIELD(private, scripting::Ref<QuarnEngine::UI::Scrollbar>, scrollbar, )

// The value is marked as a result because the action writes to it; in the setter's list the field
// of the same name is an input.
#define UI_SCROLLBAR_GET_VALUE_FIELDS(FIELD)                                                           \
    UI_SCROLLBAR_TARGET_FIELD(FIELD)                                                                   \
    FIELD(public, scripting::Ref<FsmFloat>, value, , FSM_REQUIRED FSM_RESULT FSM_TIP("The position value of the UI Scrollbar.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame"))                             \
    UI_SCROLLBAR_CACHE_FIELD(FIELD)

// Copies the scrollbar's value into a variable, on entering and, with everyFrame, on each Tick as
// well. It changes nothing on the widget, so it has no Leave and no saved value.
class UiScrollbarGetValue : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiScrollbarGetValue, UI_SCROLLBAR_GET_VALUE_FIELDS);
    // Resets the public fields only; the cached scrollbar is left for Enter to look up.
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
};

// The direction is a plain enum and not a variable, so it has no None state and is written
// whenever a scrollbar is found. There is no everyFrame entry, because it is applied once per
// entering.
#define UI_SCROLLBAR_SET_DIRECTION_FIELDS(FIELD)                                                       \
    UI_SCROLLBAR_TARGET_FIELD(FIELD)                                                                   \
    FIELD(public, QuarnEngine::UI::ScrollbarDirection, direction, QuarnEngine::UI::ScrollbarDirection{}, FSM_TIP("The direction of the UI Scrollbar.")) \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state."))   \
    UI_SCROLLBAR_CACHE_FIELD(FIELD)                                                                    \
    FIELD(private, QuarnEngine::UI::ScrollbarDirection, originalValue, QuarnEngine::UI::ScrollbarDirection{})

// Marks itself finished in Enter, yet Leave still has work to do afterwards when the old direction
// is to be restored.
class UiScrollbarSetDirection : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiScrollbarSetDirection, UI_SCROLLBAR_SET_DIRECTION_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
};

// A scrollbar setter of one property, applied every frame with everyFrame.
#define UI_SCROLLBAR_SETTER_FIELDS(FIELD, Variable, field, Saved, tip)                                  \
    UI_SCROLLBAR_TARGET_FIELD(FIELD)                                                                   \
    FIELD(public, scripting::Ref<Variable>, field, , FSM_REQUIRED FSM_TIP(tip))                        \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state."))   \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame"))                             \
    UI_SCROLLBAR_CACHE_FIELD(FIELD)                                                                    \
    FIELD(private, Saved, originalValue, Saved{})

// Declares a setter whose bodies come from UI_SCROLLBAR_SETTER in the source file, so a new type
// needs a line in both places. Its field list must supply gameObject, scrollbar, resetOnExit,
// everyFrame and originalValue under exactly those names, since the bodies use them. Apply is the
// step that Enter and Tick share.
#define UI_SCROLLBAR_SETTER_CLASS(Type, FIELDS)    \
    class Type : public FsmAction                  \
    {                                              \
        SCRIPT_DECLARE_FIELDS(Type, FIELDS);       \
        void RestoreDefaults() override;           \
        void Enter() override;                     \
        void Tick() override;                      \
        void Leave() override;                     \
                                                   \
    private:                                       \
        void Apply();                              \
    };

// The third argument becomes the member's name and must match the one given to UI_SCROLLBAR_SETTER
// for the same type. The fourth is the type of the saved value, which has to hold what the getter
// returns.
#define UI_SCROLLBAR_SET_NUMBER_OF_STEPS_FIELDS(FIELD) \
    UI_SCROLLBAR_SETTER_FIELDS(FIELD, FsmInteger, numberOfSteps, int32_t, "The number of distinct scroll positions allowed for the UI Scrollbar.")
// The range in the tip informs whoever fills in the field; the action passes the value on without
// checking it.
#define UI_SCROLLBAR_SET_SIZE_FIELDS(FIELD) \
    UI_SCROLLBAR_SETTER_FIELDS(FIELD, FsmFloat, size, float, "The fractional size of the UI Scrollbar handle, 0 to 1.")
#define UI_SCROLLBAR_SET_VALUE_FIELDS(FIELD) \
    UI_SCROLLBAR_SETTER_FIELDS(FIELD, FsmFloat, value, float, "The position value of the UI Scrollbar, 0 to 1.")
// Only the class pattern is undefined after use. UI_SCROLLBAR_SETTER_FIELDS and the shared entries
// have to stay defined, because a list is expanded where it is used, and the source file uses it
// again for registration.
UI_SCROLLBAR_SETTER_CLASS(UiScrollbarSetNumberOfSteps, UI_SCROLLBAR_SET_NUMBER_OF_STEPS_FIELDS)
UI_SCROLLBAR_SETTER_CLASS(UiScrollbarSetSize, UI_SCROLLBAR_SET_SIZE_FIELDS)
UI_SCROLLBAR_SETTER_CLASS(UiScrollbarSetValue, UI_SCROLLBAR_SET_VALUE_FIELDS)
#undef UI_SCROLLBAR_SETTER_CLASS

#define UI_SCROLL_RECT_SET_NORMALIZED_POSITION_FIELDS(FIELD)                                                   \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                              \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::UI::ScrollRect>()) FSM_TIP("The GameObject with the UI ScrollRect component.")) \
    FIELD(public, scripting::Ref<FsmVector2>, normalizedPosition, , FSM_TIP("The position's X and Y, 0 to 1; (0, 0) is the lower left corner.")) \
    FIELD(public, scripting::Ref<FsmFloat>, horizontalPosition, , FSM_TIP("The horizontal position, 0 to 1. Overrides the vector's x; leave as None for no effect.")) \
    FIELD(public, scripting::Ref<FsmFloat>, verticalPosition, , FSM_TIP("The vertical position, 0 to 1. Overrides the vector's y; leave as None for no effect.")) \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, , FSM_TIP("Reset when exiting this state."))           \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeats every frame"))                                     \
    FIELD(private, scripting::Ref<QuarnEngine::UI::ScrollRect>, scrollRect, )                                  \
    FIELD(private, float, originalX, 0.0f)                                                                      \
    FIELD(private, float, originalY, 0.0f)

// The single axes win over the vector; the horizontal axis is set first.
class UiScrollRectSetNormalizedPosition : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(UiScrollRectSetNormalizedPosition, UI_SCROLL_RECT_SET_NORMALIZED_POSITION_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    // Calls Apply again, so variables that change during the state go on moving the view.
    void Tick() override;
    void Leave() override;

private:
    // Builds the position in layers, the current one, then the vector, then the single axes, and
    // writes it with SetPosition.
    void Apply();
    // Shared by Apply and Leave, so setting and restoring go through the same two setters. The
    // caller must have checked that scrollRect is live.
    void SetPosition(float x, float y);
};
} // namespace Quarn::StateMachine::Actions
