/*
 * Runs the state machine actions that read or change a scrollbar or the position of a scroll rect.
 * Enter looks up the widget on the target object and caches it; Tick, Apply and Leave work on that
 * reference, so they rely on Enter having run first. The setters save the old value before their
 * first write, and Leave writes it back. An action without everyFrame is marked finished at the
 * end of Enter, while one with it stays unfinished and works again on each Tick. The registrations
 * at the end pass on each action's field list, category and description.
 */
#include "Scripts/StateMachine/Actions/UI/UiScrollActions.h"

#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::UI::Scrollbar;
using QuarnEngine::UI::ScrollRect;

void UiScrollbarGetValue::RestoreDefaults()
{
    gameObject = nullptr;
    value = nullptr;
    everyFrame = false;
}

void UiScrollbarGetValue::Enter()
{
    // The lookup has to come first, because Tick reads only the cached field.
    CacheComponentOf(*this, gameObject.Get(), scrollbar);
    // Reads once on entering, so the variable is filled in even when everyFrame is false and the
    // action finishes right away.
    Tick();
    if (!everyFrame)
        MarkFinished();
}

void UiScrollbarGetValue::Tick()
{
    // With no live scrollbar nothing is stored, so the variable keeps the value it had before.
    if (IsLiveObject(scrollbar))
        Store(value, scrollbar->GetValue());
}

void UiScrollbarSetDirection::RestoreDefaults()
{
    gameObject = nullptr;
    // An enum initialised with empty braces has the value zero, the same default as in the field
    // list.
    direction = QuarnEngine::UI::ScrollbarDirection{};
    resetOnExit = nullptr;
}

void UiScrollbarSetDirection::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), scrollbar);
    if (IsLiveObject(scrollbar))
    {
        // The old direction has to be read before SetDirection, or Leave would put back the new
        // one.
        if (ResetsOnExit(resetOnExit))
            originalValue = scrollbar->GetDirection();
        scrollbar->SetDirection(direction);
    }
    // Stands outside the check, so the action also finishes when the target has no scrollbar.
    MarkFinished();
}

void UiScrollbarSetDirection::Leave()
{
    // The widget may have been destroyed since Enter, so it is checked again. The flag is read
    // anew too: if its variable has turned false by now, the new direction stays.
    if (IsLiveObject(scrollbar) && ResetsOnExit(resetOnExit))
        scrollbar->SetDirection(originalValue);
}

// The scrollbar setters differ only in the property they reach. A value field without a variable
// object (data saved without one) is read through all the same and fails as a missing object before
// the scrollbar changes: a zero put in its place would overwrite the scrollbar's own value.
#define UI_SCROLLBAR_SETTER(Type, field, getter, setter)             \
    void Type::RestoreDefaults()                                     \
    {                                                                \
        gameObject = nullptr;                                        \
        field = nullptr;                                             \
        resetOnExit = nullptr;                                       \
        everyFrame = false;                                          \
    }                                                                \
    void Type::Enter()                                               \
    {                                                                \
        CacheComponentOf(*this, gameObject.Get(), scrollbar);        \
        if (IsLiveObject(scrollbar) && ResetsOnExit(resetOnExit))       \
            originalValue = scrollbar->getter();                     \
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
        if (IsLiveObject(scrollbar))                                 \
            scrollbar->setter(field->ReadValue());                   \
    }                                                                \
    void Type::Leave()                                               \
    {                                                                \
        if (IsLiveObject(scrollbar) && ResetsOnExit(resetOnExit))       \
            scrollbar->setter(originalValue);                        \
    }
// Each use writes out five methods for one class, with the value variable, getter and setter named
// by the arguments. With resetOnExit true, a size of 0.3 and a variable holding 0.8, Enter saves
// 0.3 and sets 0.8, and Leave sets 0.3 again. With everyFrame, Tick reads the variable anew, so a
// change to 0.6 reaches the scrollbar at the next Tick. Values are passed on as read, with no
// clamping here.
UI_SCROLLBAR_SETTER(UiScrollbarSetNumberOfSteps, numberOfSteps, GetNumberOfSteps, SetNumberOfSteps)
UI_SCROLLBAR_SETTER(UiScrollbarSetSize, size, GetSize, SetSize)
UI_SCROLLBAR_SETTER(UiScrollbarSetValue, value, GetValue, SetValue)
#undef UI_SCROLLBAR_SETTER

void UiScrollRectSetNormalizedPosition::RestoreDefaults()
{
    gameObject = nullptr;
    normalizedPosition = nullptr;
    // The single axes start as None, so by default the vector alone decides the position.
    horizontalPosition = NoneOf<FsmFloat>();
    verticalPosition = NoneOf<FsmFloat>();
    resetOnExit = nullptr;
    everyFrame = false;
}

void UiScrollRectSetNormalizedPosition::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), scrollRect);
    if (IsLiveObject(scrollRect) && ResetsOnExit(resetOnExit))
    {
        // Both axes are read before Apply moves the view, and kept as two floats because
        // SetPosition takes them that way on leaving.
        const QuarnEngine::Vector2 saved = scrollRect->GetNormalizedPosition();
        originalX = saved.x;
        originalY = saved.y;
    }
    Apply();
    if (!everyFrame)
        MarkFinished();
}

void UiScrollRectSetNormalizedPosition::Tick()
{
    Apply();
}

// Each value field is asked whether it is None; one without a variable object (data saved without
// one) fails there as a missing object, before the position changes, rather than count as None.
void UiScrollRectSetNormalizedPosition::Apply()
{
    if (!IsLiveObject(scrollRect))
        return;
    // Starting from the current position keeps an axis that no field sets. With a vector of (0.2,
    // 0.8), a horizontal value of 0.5 and a vertical None, the result is (0.5, 0.8); with all
    // three None the current position is written back.
    QuarnEngine::Vector2 position = scrollRect->GetNormalizedPosition();
    if (!normalizedPosition->IsUnset())
        position = normalizedPosition->ReadValue();
    // Comes after the vector so that the single axis replaces its x; the other way round the
    // vector would overwrite it.
    if (!horizontalPosition->IsUnset())
        position.x = horizontalPosition->ReadValue();
    if (!verticalPosition->IsUnset())
        position.y = verticalPosition->ReadValue();
    SetPosition(position.x, position.y);
}

// Does not check scrollRect itself; Apply and Leave call it only after finding the widget live.
void UiScrollRectSetNormalizedPosition::SetPosition(float x, float y)
{
    scrollRect->SetHorizontalNormalizedPosition(x);
    scrollRect->SetVerticalNormalizedPosition(y);
}

void UiScrollRectSetNormalizedPosition::Leave()
{
    // Both axes go back, even one that no field set, so scrolling done by other means during the
    // state is undone as well.
    if (IsLiveObject(scrollRect) && ResetsOnExit(resetOnExit))
        SetPosition(originalX, originalY);
}
} // namespace Quarn::StateMachine::Actions

namespace
{
// Shared by the registrations below, so that they all use the same category; the unnamed namespace
// keeps the name local to this source file.
constexpr const char* kUiScrollCategory = "qGui";
}

// The field macro named here is the one the class body expands, so a field added to the list in
// the header reaches both the class and its registration.
FSM_REGISTER_ADD_ON_ACTION(UiScrollbarGetValue, UI_SCROLLBAR_GET_VALUE_FIELDS, FsmAction, kUiScrollCategory, "Gets the value of a UI Scrollbar component.")
FSM_REGISTER_ADD_ON_ACTION(UiScrollbarSetDirection, UI_SCROLLBAR_SET_DIRECTION_FIELDS, FsmAction, kUiScrollCategory,
                           "Sets the direction of a UI Scrollbar component.")
FSM_REGISTER_ADD_ON_ACTION(UiScrollbarSetNumberOfSteps, UI_SCROLLBAR_SET_NUMBER_OF_STEPS_FIELDS, FsmAction, kUiScrollCategory,
                           "Sets the number of distinct scroll positions allowed for a UI Scrollbar component.")
FSM_REGISTER_ADD_ON_ACTION(UiScrollbarSetSize, UI_SCROLLBAR_SET_SIZE_FIELDS, FsmAction, kUiScrollCategory,
                           "Sets the fractional size of the handle of a UI Scrollbar component. Ranges from 0.0 to 1.0.")
FSM_REGISTER_ADD_ON_ACTION(UiScrollbarSetValue, UI_SCROLLBAR_SET_VALUE_FIELDS, FsmAction, kUiScrollCategory,
                           "Sets the value of a UI Scrollbar component.")
FSM_REGISTER_ADD_ON_ACTION(UiScrollRectSetNormalizedPosition, UI_SCROLL_RECT_SET_NORMALIZED_POSITION_FIELDS, FsmAction, kUiScrollCategory,
                           "The normalized scroll position as a Vector2 between (0,0) and (1,1) with (0,0) being the lower left corner.")
