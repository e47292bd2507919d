/*
 * Turns a value from 0 to 1 into the position of a handle inside its parent rect, and turns drags,
 * presses beside the handle and navigation moves back into that value. Input handlers work out a
 * new number and pass it to Set, which clamps and stores it, redraws through UpdateVisuals and
 * raises the value event. The handle is placed purely by its anchors, so its parent, cached as the
 * container, must be known before anything is drawn or dragged. The stored value stays unrounded;
 * GetValue applies the steps on each read. A press starts a repeating coroutine that shares one
 * flag with the drag and release handlers, which end it by clearing that flag.
 */
#include "Scripts/UI/Scrollbar.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/FieldDisplayAttributes.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/UI/AxisEventInfo.h"
#include "Scripts/UI/Internal/AxisWidget.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// Tests for null through the engine's equality operator instead of looking at the reference
// directly.
bool ScrollbarIsNull(const scripting::Ref<Object>& object)
{
    return Object::OperatorEqual(object, nullptr);
}
} // namespace

ScrollbarEvent::ScrollbarEvent() = default;
ScrollbarEvent::~ScrollbarEvent() = default;

// The event object exists from construction, so listeners can be added before the component is
// enabled.
Scrollbar::Scrollbar() : m_OnValueChanged(scripting::MakeRef<ScrollbarEvent>()) {}
Scrollbar::~Scrollbar() = default;

void Scrollbar::SetHandleRect(const scripting::Ref<RectTransform>& value)
{
    if (Object::OperatorEqual(scripting::Ref<Object>(m_HandleRect), scripting::Ref<Object>(value)))
        return;
    m_HandleRect = value;
    // The container comes from the new handle's parent, so it has to be refreshed before
    // UpdateVisuals uses it.
    UpdateCachedReferences();
    UpdateVisuals();
}

void Scrollbar::SetDirection(ScrollbarDirection value)
{
    if (m_Direction == value)
        return;
    m_Direction = value;
    UpdateVisuals();
}

// Fewer than two steps means a continuous value. Otherwise the stored value is rounded to the
// nearest of the evenly spaced steps: with 5 steps, 0.6 * 4 = 2.4 rounds to 2 and gives 0.5.
float Scrollbar::GetValue() const
{
    if (m_NumberOfSteps < 2)
        return m_Value;
    const float last = static_cast<float>(m_NumberOfSteps - 1);
    return Mathf::Round(m_Value * last) / last;
}

void Scrollbar::SetSize(float value)
{
    // Clamping comes before the comparison, so setting 1.5 on a bar whose size is already 1
    // changes nothing. A new size redraws the handle but raises no value event.
    const float clamped = Mathf::ClampUnit(value);
    if (clamped == m_Size)
        return;
    m_Size = clamped;
    UpdateVisuals();
}

void Scrollbar::SetNumberOfSteps(int32_t value)
{
    if (value == m_NumberOfSteps)
        return;
    m_NumberOfSteps = value;
    // Applies the stored value again under the new step count. With 0.6 stored, going from
    // continuous to 5 steps reports 0.5.
    Set(m_Value, true);
    // Still needed after Set, which returns early when the stored value equals the new stepped
    // one. With 0.5 stored, going from 4 steps to 5 moves the handle from 2/3 to 0.5 although Set
    // sees no change.
    UpdateVisuals();
}

// The distance of one navigation move: 5 steps lie 0.25 apart, and a continuous bar moves by 0.1.
float Scrollbar::GetStepSize() const
{
    return m_NumberOfSteps > 1 ? 1.0f / static_cast<float>(m_NumberOfSteps - 1) : 0.1f;
}

// The result, 0 for horizontal and 1 for vertical, also serves as the component index into the
// anchor vectors.
int32_t Scrollbar::GetAxis() const
{
    return m_Direction == ScrollbarDirection::LeftToRight || m_Direction == ScrollbarDirection::RightToLeft ? 0 : 1;
}

// True when value 0 lies at the right or top end, against the direction in which anchors grow.
bool Scrollbar::IsReversed() const
{
    return m_Direction == ScrollbarDirection::RightToLeft || m_Direction == ScrollbarDirection::TopToBottom;
}

void Scrollbar::Set(float input, bool sendEvent)
{
    const float old = m_Value;
    m_Value = Mathf::ClampUnit(input);
    // The old stored value against the new stepped one: with steps the event may fire while the
    // stepped value stays where it was.
    if (old == GetValue())
        return;
    // The handle is moved before the event is raised, so listeners find it at its new place.
    UpdateVisuals();
    if (sendEvent && m_OnValueChanged)
        m_OnValueChanged->Invoke(GetValue());
}

void Scrollbar::SetDirection(ScrollbarDirection direction, bool includeRectLayouts)
{
    // Both are read before the direction is overwritten, because TurnLayout needs the old and the
    // new orientation.
    const int32_t oldAxis = GetAxis();
    const bool oldReversed = IsReversed();
    SetDirection(direction);
    if (includeRectLayouts)
        AxisWidget::TurnLayout(get_transform(), oldAxis, oldReversed, GetAxis(), IsReversed());
}

void Scrollbar::UpdateVisuals()
{
    // Drops the earlier claim first, so a replaced or removed handle does not stay marked as
    // driven.
    m_Tracker.Clear();
    if (ScrollbarIsNull(scripting::Ref<Object>(m_ContainerRect)))
        return;
    m_Tracker.Add(scripting::Ref<Object>(this), m_HandleRect, kDrivenAnchors);
    Vector2 anchorMin(0.0f, 0.0f);
    Vector2 anchorMax(1.0f, 1.0f);
    const int32_t axis = GetAxis();
    // Only the part of the container not covered by the handle is available for travel. With value
    // 0.25 and size 0.2 the movement is 0.2, so the anchors run from 0.2 to 0.4, or from 0.6 to
    // 0.8 when reversed. Across the other axis the handle keeps the full 0 to 1.
    const float movement = GetValue() * (1.0f - m_Size);
    if (IsReversed())
    {
        anchorMin.set_Item(axis, 1.0f - movement - m_Size);
        anchorMax.set_Item(axis, 1.0f - movement);
    }
    else
    {
        anchorMin.set_Item(axis, movement);
        anchorMax.set_Item(axis, movement + m_Size);
    }
    m_HandleRect->set_anchorMin(anchorMin);
    m_HandleRect->set_anchorMax(anchorMax);
}

void Scrollbar::UpdateCachedReferences()
{
    // Cleared first, so that a missing handle or parent leaves no old container behind;
    // UpdateVisuals and the drag methods then do nothing.
    m_ContainerRect = nullptr;
    if (ScrollbarIsNull(scripting::Ref<Object>(m_HandleRect)))
        return;
    if (scripting::Ref<Transform> parent = m_HandleRect->get_parent())
        m_ContainerRect = parent->GetComponent<RectTransform>();
}

bool Scrollbar::MayDrag(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    return IsActive() && IsInteractable() && eventInfo->GetButton() == PointerButton::Left;
}

void Scrollbar::OnPrepareDrag(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    // Without the threshold, small pointer movements already count as a drag, which suits fine
    // adjustment of the handle.
    eventInfo->SetUseDragThreshold(false);
}

void Scrollbar::OnBeginDrag(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    // Cleared before the checks, so page stepping ends even when this drag is not accepted.
    m_PressedWithoutDrag = false;
    if (!MayDrag(eventInfo) || ScrollbarIsNull(scripting::Ref<Object>(m_ContainerRect)))
        return;
    // A zero offset centres the handle on the pointer. If the handle itself was grabbed, the
    // distance from its centre is kept instead, so it does not jump when the drag starts.
    m_DragOffset = Vector2::get_zero();
    Vector2 local;
    if (RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventInfo->GetPosition(), eventInfo->GetEnterEventCamera()) &&
        RectTransformUtility::ScreenPointToLocalInRect(m_HandleRect, eventInfo->GetPosition(), eventInfo->GetPressEventCamera(), local))
        m_DragOffset = local - m_HandleRect->get_rect().get_center();
}

void Scrollbar::OnDrag(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    if (MayDrag(eventInfo) && !ScrollbarIsNull(scripting::Ref<Object>(m_ContainerRect)))
        UpdateDrag(eventInfo);
}

void Scrollbar::UpdateDrag(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    if (eventInfo->GetButton() != PointerButton::Left || ScrollbarIsNull(scripting::Ref<Object>(m_ContainerRect)))
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalInRect(m_ContainerRect, eventInfo->GetPosition(), eventInfo->GetPressEventCamera(), local))
        return;
    const Rect container = m_ContainerRect->get_rect();
    const Vector2 pointer = local - m_DragOffset - container.get_position();
    // The start corner of the handle's anchored region for a pointer held where the drag grabbed it.
    const Rect handle = m_HandleRect->get_rect();
    // The pointer now stands for the handle's centre, measured from the container's lower left
    // corner. Size minus sizeDelta is the extent given by the anchors alone. In a container 200
    // wide, with size 0.2 and sizeDelta 10, the handle is 50 wide and its anchored region 40; a
    // centre at 100 puts the corner at 80, and 80 / 160 of track gives 0.5.
    const Vector2 corner = pointer - (handle.get_size() - m_HandleRect->get_sizeDelta()) * 0.5f;
    const float track = (GetAxis() == 0 ? container.width : container.height) * (1.0f - m_Size);
    // A handle of size 1 fills the container and leaves no track, so this also prevents a division
    // by zero.
    if (track <= 0.0f)
        return;
    // Inverts the anchor formula in UpdateVisuals; reversed directions count from the far end.
    // Dragging beyond either end is fine, since Set clamps the result.
    switch (m_Direction)
    {
        case ScrollbarDirection::LeftToRight: Set(corner.x / track, true); break;
        case ScrollbarDirection::RightToLeft: Set(1.0f - corner.x / track, true); break;
        case ScrollbarDirection::BottomToTop: Set(corner.y / track, true); break;
        case ScrollbarDirection::TopToBottom: Set(1.0f - corner.y / track, true); break;
        default: break;
    }
}

void Scrollbar::OnPointerDown(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    if (!MayDrag(eventInfo))
        return;
    Selectable::OnPointerDown(eventInfo);
    // Must be set before the coroutine starts, because its loop ends as soon as it finds the flag
    // clear.
    m_PressedWithoutDrag = true;
    m_RepeatRoutine = StartCoroutine_Auto(ClickRepeat(eventInfo));
}

// Moves the handle by its own size once per frame towards a pointer held outside it, and pauses
// while the handle is under the pointer. The event info is taken by value so that the suspended
// coroutine keeps its own reference.
scripting::Ref<scripting::IEnumerator> Scrollbar::ClickRepeat(scripting::Ref<PointerEventInfo> eventInfo)
{
    while (m_PressedWithoutDrag)
    {
        Vector2 local;
        if (!RectTransformUtility::RectangleContainsScreenPoint(m_HandleRect, eventInfo->GetPosition(), eventInfo->GetEnterEventCamera()) &&
            RectTransformUtility::ScreenPointToLocalInRect(m_HandleRect, eventInfo->GetPosition(), eventInfo->GetPressEventCamera(), local))
        {
            // Relative to the handle's pivot: negative is before the handle along the axis.
            const float coordinate = GetAxis() == 0 ? local.x : local.y;
            const bool before = coordinate < 0.0f;
            // On a reversed bar, the side before the handle holds the higher values. With value
            // 0.5 and size 0.2, a press to the left gives 0.3 for LeftToRight and 0.7 for
            // RightToLeft.
            const bool down = IsReversed() ? !before : before;
            Set(down ? GetValue() - m_Size : GetValue() + m_Size, true);
        }
        co_yield scripting::Value(scripting::MakeRef<WaitForEndOfFrame>());
    }
    StopCoroutine_Auto(m_RepeatRoutine);
}

void Scrollbar::OnPointerUp(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    Selectable::OnPointerUp(eventInfo);
    // Ends ClickRepeat at its next check of the flag.
    m_PressedWithoutDrag = false;
}

void Scrollbar::OnMove(const scripting::Ref<AxisEventInfo>& eventInfo)
{
    if (!IsActive() || !IsInteractable())
    {
        Selectable::OnMove(eventInfo);
        return;
    }
    // A non-zero sign uses up the move, even if Set then leaves the value as it was; zero hands
    // the move to the normal navigation between selectables.
    const float sign = AxisWidget::StepSign(*this, eventInfo->GetDirection(), GetAxis(), IsReversed());
    if (sign != 0.0f)
        Set(GetValue() + sign * GetStepSize(), true);
    else
        Selectable::OnMove(eventInfo);
}

// The four searches return null when SkipsSearch says so for their axis, 0 for left and right, 1
// for up and down; otherwise the base class searches.
scripting::Ref<Selectable> Scrollbar::FindLeftSelectable()
{
    return AxisWidget::SkipsSearch(m_Navigation, GetAxis(), 0) ? nullptr : Selectable::FindLeftSelectable();
}

scripting::Ref<Selectable> Scrollbar::FindRightSelectable()
{
    return AxisWidget::SkipsSearch(m_Navigation, GetAxis(), 0) ? nullptr : Selectable::FindRightSelectable();
}

scripting::Ref<Selectable> Scrollbar::FindUpSelectable()
{
    return AxisWidget::SkipsSearch(m_Navigation, GetAxis(), 1) ? nullptr : Selectable::FindUpSelectable();
}

scripting::Ref<Selectable> Scrollbar::FindDownSelectable()
{
    return AxisWidget::SkipsSearch(m_Navigation, GetAxis(), 1) ? nullptr : Selectable::FindDownSelectable();
}

// Nothing is left for the canvas rebuild, as changes redraw the handle at once.
void Scrollbar::Rebuild(CanvasRebuildStage) {}

scripting::Ref<Transform> Scrollbar::GetTransform()
{
    return get_transform();
}

bool Scrollbar::IsDestroyed()
{
    return UIComponentBase::IsDestroyed();
}

void Scrollbar::OnEnable()
{
    Selectable::OnEnable();
    UpdateCachedReferences();
    // Clamps the loaded value without telling listeners. Set may return early, so the handle is
    // drawn explicitly afterwards, and the container has to be cached before either call.
    Set(m_Value, false);
    UpdateVisuals();
}

void Scrollbar::OnDisable()
{
    // Gives up control of the handle's anchors while the bar is disabled; OnEnable claims them
    // again through UpdateVisuals.
    m_Tracker.Clear();
    Selectable::OnDisable();
}

void Scrollbar::OnRectTransformDimensionsChange()
{
    // Skipped while inactive, so that a resize does not claim the anchors again after OnDisable
    // released them.
    if (IsActive())
        UpdateVisuals();
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ScrollbarDirection, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "ScrollbarDirection")
{
    using QuarnEngine::UI::ScrollbarDirection;
    c.Item("LeftToRight", ScrollbarDirection::LeftToRight);
    c.Item("RightToLeft", ScrollbarDirection::RightToLeft);
    c.Item("BottomToTop", ScrollbarDirection::BottomToTop);
    c.Item("TopToBottom", ScrollbarDirection::TopToBottom);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ScrollbarEvent, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "ScrollbarEvent")
{
    c.Base<QuarnEngine::ScriptEvent<float>>();
    c.Flags(scripting::kClassSerializable);
}

// Makes the class known to the script runtime under string names, which have to be kept in step
// with the members they point to.
SCRIPT_REGISTER_CLASS(QuarnEngine::UI::Scrollbar, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "Scrollbar")
{
    using QuarnEngine::SerializeField;
    using QuarnEngine::UI::Scrollbar;
    using QuarnEngine::UI::ScrollbarDirection;
    namespace UI = QuarnEngine::UI;
    c.Base<UI::Selectable>();
    c.Implements<UI::BeginDragReceiver>();
    c.Implements<UI::DragReceiver>();
    c.Implements<UI::PrepareDragReceiver>();
    c.Implements<UI::CanvasElement>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("UI/Scrollbar");
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::RectTransform>());
    c.Field("m_HandleRect", &Scrollbar::m_HandleRect, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_Direction", &Scrollbar::m_Direction, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_Value", &Scrollbar::m_Value, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<QuarnEngine::FieldValueRangeAttribute>(0.0f, 1.0f);
    c.Field("m_Size", &Scrollbar::m_Size, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<QuarnEngine::FieldValueRangeAttribute>(0.0f, 1.0f);
    c.Field("m_NumberOfSteps", &Scrollbar::m_NumberOfSteps, scripting::kFieldPrivate)
        .Attr<SerializeField>()
        .Attr<QuarnEngine::FieldValueRangeAttribute>(0.0f, 11.0f);
    c.Field("m_OnValueChanged", &Scrollbar::m_OnValueChanged, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Property<&Scrollbar::GetHandleRect, &Scrollbar::SetHandleRect>("handleRect");
    // SetDirection and Set are overloaded, so a cast has to pick the signature meant here and in
    // the method entries below.
    c.Property<&Scrollbar::GetDirection, static_cast<void (Scrollbar::*)(ScrollbarDirection)>(&Scrollbar::SetDirection)>("direction");
    c.Property<&Scrollbar::GetValue, &Scrollbar::SetValue>("value");
    c.Property<&Scrollbar::GetSize, &Scrollbar::SetSize>("size");
    c.Property<&Scrollbar::GetNumberOfSteps, &Scrollbar::SetNumberOfSteps>("numberOfSteps");
    c.Property<&Scrollbar::GetOnValueChanged, &Scrollbar::SetOnValueChanged>("onValueChanged");
    // Registered with a getter alone, because the step size follows from the number of steps.
    c.Property<&Scrollbar::GetStepSize>("stepSize");
    c.Method<static_cast<void (Scrollbar::*)(float, bool)>(&Scrollbar::Set)>("Set");
    c.Method<static_cast<void (Scrollbar::*)(float)>(&Scrollbar::Set)>("Set");
    c.Method<static_cast<void (Scrollbar::*)(ScrollbarDirection, bool)>(&Scrollbar::SetDirection)>("SetDirection");
    c.Method<&Scrollbar::UpdateVisuals>("UpdateVisuals");
    c.Method<&Scrollbar::ClickRepeat>("ClickRepeat", scripting::kMethodFamily);
}
