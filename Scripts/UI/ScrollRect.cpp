/*
 * Scrolls a content rectangle inside a view rectangle by moving the content's anchored position.
 * UpdateBounds measures both in the view's local space, and the offset and position arithmetic
 * works on those stored bounds, so they must be refreshed after the content moves. Drag and wheel
 * move the content at once; LateUpdate adds spring-back, inertia and clamping, measures the drag
 * speed, and reports changes to the scrollbars and the event. Scrollbars answer through their
 * listeners into SetNormalizedPosition, whose tolerance keeps an echo of the current position from
 * moving anything.
 */
#include "Scripts/UI/ScrollRect.h"

#include <cmath>
#include <limits>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/UI/PointerEventInfo.h"
#include "Scripts/UI/Scrollbar.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
// Counts a destroyed object as null, unlike the plain reference test that StopListening uses on
// purpose.
bool ScrollRectIsNull(const scripting::Ref<Object>& object)
{
    return Object::OperatorEqual(object, nullptr);
}

using ScrollbarListener = EventCallback<float>;

// Rubber band resistance: the share of the overstretch that is left per view size.
constexpr float kRubberResistance = 0.55f;
// The normalized-position setters ignore changes of this much travel or less.
constexpr float kScrollRectPositionTolerance = 0.01f;
} // namespace

ScrollRectEvent::ScrollRectEvent() = default;
ScrollRectEvent::~ScrollRectEvent() = default;

// The corner array is allocated once here and refilled by each GetContentBounds call, which runs
// several times a frame.
ScrollRect::ScrollRect()
    : m_OnValueChanged(scripting::MakeRef<ScrollRectEvent>()), m_Corners(RectTransform::CornerArray::New(4))
{
}

ScrollRect::~ScrollRect() = default;

scripting::Ref<RectTransform> ScrollRect::GetViewRect()
{
    // Without a view rectangle, or after it was destroyed, the component's own RectTransform takes
    // its place and is remembered, so the lookup is not repeated.
    if (ScrollRectIsNull(scripting::Ref<Object>(m_ViewRect)))
        m_ViewRect = GetComponent<RectTransform>();
    return m_ViewRect;
}

// Axis 0 means horizontal and 1 vertical, as everywhere in this class. A scrollbar that is
// missing, destroyed or without an event is passed over.
void ScrollRect::Listen(const scripting::Ref<Scrollbar>& scrollbar, int32_t axis)
{
    if (ScrollRectIsNull(scripting::Ref<Object>(scrollbar)) || !scrollbar->GetOnValueChanged())
        return;
    scrollbar->GetOnValueChanged()->Subscribe(axis == 0 ? ScrollbarListener::Bind<&ScrollRect::OnHorizontalScrollbarChanged>(this)
                                                        : ScrollbarListener::Bind<&ScrollRect::OnVerticalScrollbarChanged>(this));
}

void ScrollRect::StopListening(const scripting::Ref<Scrollbar>& scrollbar, int32_t axis)
{
    // A destroyed scrollbar still lets go of its listener, so that it holds no reference back.
    if (!scrollbar || !scrollbar->GetOnValueChanged())
        return;
    // The callback is bound afresh, so removal relies on it comparing equal to the one Listen
    // bound. Both methods must therefore pick the same handler for an axis.
    scrollbar->GetOnValueChanged()->Unsubscribe(axis == 0 ? ScrollbarListener::Bind<&ScrollRect::OnHorizontalScrollbarChanged>(this)
                                                          : ScrollbarListener::Bind<&ScrollRect::OnVerticalScrollbarChanged>(this));
}

void ScrollRect::SetHorizontalScrollbar(const scripting::Ref<Scrollbar>& value)
{
    // The old scrollbar has to be released before the field is overwritten; otherwise it would go
    // on driving this content.
    StopListening(m_HorizontalScrollbar, 0);
    m_HorizontalScrollbar = value;
    Listen(m_HorizontalScrollbar, 0);
}

void ScrollRect::SetVerticalScrollbar(const scripting::Ref<Scrollbar>& value)
{
    StopListening(m_VerticalScrollbar, 1);
    m_VerticalScrollbar = value;
    Listen(m_VerticalScrollbar, 1);
}

void ScrollRect::OnHorizontalScrollbarChanged(float value)
{
    SetNormalizedPosition(value, 0);
}

void ScrollRect::OnVerticalScrollbarChanged(float value)
{
    SetNormalizedPosition(value, 1);
}

Vector2 ScrollRect::GetNormalizedPosition()
{
    return Vector2(GetHorizontalNormalizedPosition(), GetVerticalNormalizedPosition());
}

void ScrollRect::SetNormalizedPosition(Vector2 value)
{
    // The axes are set one after the other, and each call measures the bounds anew, so the second
    // one sees the result of the first.
    SetNormalizedPosition(value.x, 0);
    SetNormalizedPosition(value.y, 1);
}

float ScrollRect::GetHorizontalNormalizedPosition()
{
    return GetNormalizedPosition(0);
}

void ScrollRect::SetHorizontalNormalizedPosition(float value)
{
    SetNormalizedPosition(value, 0);
}

float ScrollRect::GetVerticalNormalizedPosition()
{
    return GetNormalizedPosition(1);
}

void ScrollRect::SetVerticalNormalizedPosition(float value)
{
    SetNormalizedPosition(value, 1);
}

float ScrollRect::GetNormalizedPosition(int32_t axis)
{
    UpdateBounds();
    const float contentSize = m_ContentBounds.get_size().get_Item(axis);
    const float viewSize = m_ViewBounds.get_size().get_Item(axis);
    const float viewMin = m_ViewBounds.get_min().get_Item(axis);
    const float contentMin = m_ContentBounds.get_min().get_Item(axis);
    // Nothing is hidden here, and the division below would be by zero. The answer is then 1 if the
    // content starts below the view's lower edge, otherwise 0.
    if (contentSize <= viewSize)
        return viewMin > contentMin ? 1.0f : 0.0f;
    // The hidden length before the view, as a share of all that is hidden: content from -50 to 250
    // in a view from 0 to 100 gives 50 / 200 = 0.25.
    return (viewMin - contentMin) / (contentSize - viewSize);
}

void ScrollRect::SetNormalizedPosition(float value, int32_t axis)
{
    // The layout has to be settled first, or the sizes measured next could be out of date.
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    const float hidden = m_ContentBounds.get_size().get_Item(axis) - m_ViewBounds.get_size().get_Item(axis);
    // The reverse of GetNormalizedPosition. With content from -50 to 250 and a view from 0 to 100,
    // a value of 0.5 wants the content's lower edge at 0 - 0.5 * 200 = -100, so the local position
    // moves by -50.
    const float wantedContentMin = m_ViewBounds.get_min().get_Item(axis) - value * hidden;
    Vector3 local = m_Content->get_localPosition();
    const float newLocal = local.get_Item(axis) + wantedContentMin - m_ContentBounds.get_min().get_Item(axis);
    // Returning before the velocity is touched means that a scrollbar repeating the current
    // position does not stop a glide.
    if (Mathf::Abs(local.get_Item(axis) - newLocal) <= kScrollRectPositionTolerance)
        return;
    local.set_Item(axis, newLocal);
    m_Content->set_localPosition(local);
    // Stops this axis, so that leftover speed does not carry the content away from the position
    // just set.
    m_Velocity.set_Item(axis, 0.0f);
    UpdateBounds();
}

void ScrollRect::StopMovement()
{
    m_Velocity = Vector2::get_zero();
}

// The one way drag, wheel and inertia move the content. A direction that is switched off keeps its
// current coordinate whatever is asked for, and the bounds are measured again after a move because
// callers go on reading them.
void ScrollRect::SetContentAnchoredPosition(Vector2 position)
{
    const Vector2 current = m_Content->get_anchoredPosition();
    if (!m_Horizontal)
        position.x = current.x;
    if (!m_Vertical)
        position.y = current.y;
    if (position != current)
    {
        m_Content->set_anchoredPosition(position);
        UpdateBounds();
    }
}

// Without content the component counts as inactive, which makes the drag and wheel handlers return
// before they use m_Content.
bool ScrollRect::IsActive()
{
    return UIComponentBase::IsActive() && !ScrollRectIsNull(scripting::Ref<Object>(m_Content));
}

// Refreshes both stored bounds in the view's local space. Without content the content bounds are
// an empty box at the origin, and the adjustment to the view's size is skipped.
void ScrollRect::UpdateBounds()
{
    const Rect view = GetViewRect()->get_rect();
    m_ViewBounds = Bounds(Vector3(view.get_center().x, view.get_center().y, 0.0f), Vector3(view.width, view.height, 0.0f));
    m_ContentBounds = GetContentBounds();
    if (ScrollRectIsNull(scripting::Ref<Object>(m_Content)))
        return;
    // A content smaller than the view counts as exactly view-sized, grown away from its pivot.
    Vector3 contentSize = m_ContentBounds.get_size();
    Vector3 contentCentre = m_ContentBounds.get_center();
    const Vector3 viewSize = m_ViewBounds.get_size();
    const Vector2 pivot = m_Content->get_pivot();
    const Vector3 excess = viewSize - contentSize;
    // Content from -100 to 0 in a view 200 wide has an excess of 100. With pivot 0 the centre
    // moves from -50 to 0, giving -100 to 100: the left edge stays and the box grows to the right.
    // With pivot 0.5 it grows equally on both sides.
    if (excess.x > 0.0f)
    {
        contentCentre.x -= excess.x * (pivot.x - 0.5f);
        contentSize.x = viewSize.x;
    }
    if (excess.y > 0.0f)
    {
        contentCentre.y -= excess.y * (pivot.y - 0.5f);
        contentSize.y = viewSize.y;
    }
    m_ContentBounds.set_size(contentSize);
    m_ContentBounds.set_center(contentCentre);
}

Bounds ScrollRect::GetContentBounds()
{
    if (ScrollRectIsNull(scripting::Ref<Object>(m_Content)))
        return Bounds(Vector3(), Vector3());
    // The corners go from world space into the view's space, and the smallest and largest
    // coordinates are kept, so rotated content is measured by the box around it.
    m_Content->FillWorldCorners(m_Corners);
    const Matrix4x4 toView = GetViewRect()->get_worldToLocalMatrix();
    // The limits start at opposite extremes, so that the first corner replaces both.
    const float big = std::numeric_limits<float>::max();
    Vector3 min(big, big, big);
    Vector3 max(-big, -big, -big);
    for (int32_t i = 0; i < 4; ++i)
    {
        const Vector3 corner = toView.TransformPointAffine((*m_Corners)[i]);
        min = Vector3::Min(corner, min);
        max = Vector3::Max(corner, max);
    }
    // Starts as a box without size at the lowest corner and is then stretched to the highest.
    Bounds bounds(min, Vector3());
    bounds.GrowToInclude(max);
    return bounds;
}

// Returns the correction that, added to the move, brings the content's edge back to the view's;
// zero means no gap would open. The move is applied to the stored bounds, so they must match the
// content's current position, and delta is relative to that position.
Vector2 ScrollRect::CalculateOffset(Vector2 delta)
{
    Vector2 offset;
    if (m_MovementType == ScrollMovement::Unrestricted)
        return offset;
    const Vector3 contentMin = m_ContentBounds.get_min();
    const Vector3 contentMax = m_ContentBounds.get_max();
    const Vector3 viewMin = m_ViewBounds.get_min();
    const Vector3 viewMax = m_ViewBounds.get_max();
    // The left edge is looked at first, and the top edge.
    if (m_Horizontal)
    {
        // Content at -50 in a view starting at 0, moved by 70, would begin at 20, so the
        // correction is -20. UpdateBounds makes the content at least as large as the view, so a
        // gap cannot open on both sides and one branch is enough.
        if (contentMin.x + delta.x > viewMin.x)
            offset.x = viewMin.x - (contentMin.x + delta.x);
        else if (contentMax.x + delta.x < viewMax.x)
            offset.x = viewMax.x - (contentMax.x + delta.x);
    }
    if (m_Vertical)
    {
        if (contentMax.y + delta.y < viewMax.y)
            offset.y = viewMax.y - (contentMax.y + delta.y);
        else if (contentMin.y + delta.y > viewMin.y)
            offset.y = viewMin.y - (contentMin.y + delta.y);
    }
    return offset;
}

// Turns the distance pulled past the edge into a smaller one that nears the view size without
// growing beyond it. In a view of 100, a pull of 100 gives 100 * (1 - 1 / 1.55), about 35.5, and a
// pull of 200 about 52.4. The sign is kept.
float ScrollRect::RubberDelta(float overStretching, float viewSize)
{
    return Mathf::Sign(overStretching) * (1.0f - 1.0f / (Mathf::Abs(overStretching) * kRubberResistance / viewSize + 1.0f)) * viewSize;
}

void ScrollRect::UpdateScrollbars(Vector2 offset)
{
    // An elastic overshoot (the offset) makes the handles shorter.
    if (!ScrollRectIsNull(scripting::Ref<Object>(m_HorizontalScrollbar)))
    {
        // The handle's size is the visible share: a view of 100 over content of 400 gives 0.25,
        // and an overshoot of 20 makes it 80 / 400 = 0.2. Content without width gets a full handle
        // instead of a division by zero.
        const float contentWidth = m_ContentBounds.get_size().x;
        m_HorizontalScrollbar->SetSize(contentWidth > 0.0f ? Mathf::ClampUnit((m_ViewBounds.get_size().x - Mathf::Abs(offset.x)) / contentWidth)
                                                           : 1.0f);
        m_HorizontalScrollbar->SetValue(GetHorizontalNormalizedPosition());
    }
    if (!ScrollRectIsNull(scripting::Ref<Object>(m_VerticalScrollbar)))
    {
        const float contentHeight = m_ContentBounds.get_size().y;
        m_VerticalScrollbar->SetSize(contentHeight > 0.0f ? Mathf::ClampUnit((m_ViewBounds.get_size().y - Mathf::Abs(offset.y)) / contentHeight)
                                                          : 1.0f);
        m_VerticalScrollbar->SetValue(GetVerticalNormalizedPosition());
    }
}

// Takes the snapshot against which LateUpdate looks for changes and measures the drag speed.
void ScrollRect::UpdatePrevData()
{
    m_PrevPosition = ScrollRectIsNull(scripting::Ref<Object>(m_Content)) ? Vector2::get_zero() : m_Content->get_anchoredPosition();
    m_PrevViewBounds = m_ViewBounds;
    m_PrevContentBounds = m_ContentBounds;
}

void ScrollRect::EnsureLayoutHasRebuilt()
{
    // Forces a canvas update until Rebuild has run once since the component was enabled. During a
    // layout rebuild it holds back, as the update would start from inside the one in progress.
    if (!m_HasRebuiltLayout && !CanvasRebuildRegistry::IsRebuildingLayout())
        Canvas::UpdateCanvasesNow();
}

void ScrollRect::OnPrepareDrag(const scripting::Ref<PointerEventInfo>&)
{
    // Takes away the speed of a glide before the drag starts, so the content does not run on under
    // the pointer.
    m_Velocity = Vector2::get_zero();
}

void ScrollRect::OnBeginDrag(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    if (eventInfo->GetButton() != PointerButton::Left || !IsActive())
        return;
    UpdateBounds();
    m_DragStartLocalPoint = Vector2::get_zero();
    // A pointer that does not reach the view's plane leaves the start point at (0, 0).
    Vector2 local;
    if (RectTransformUtility::ScreenPointToLocalInRect(GetViewRect(), eventInfo->GetPosition(), eventInfo->GetPressEventCamera(), local))
        m_DragStartLocalPoint = local;
    // The pointer's and the content's starting places are kept together; OnDrag derives each
    // position from this pair.
    m_ContentStartPosition = m_Content->get_anchoredPosition();
    m_Dragging = true;
}

void ScrollRect::OnDrag(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    if (eventInfo->GetButton() != PointerButton::Left || !IsActive())
        return;
    Vector2 local;
    if (!RectTransformUtility::ScreenPointToLocalInRect(GetViewRect(), eventInfo->GetPosition(), eventInfo->GetPressEventCamera(), local))
        return;
    UpdateBounds();
    // Counted from the start of the drag and not from the last frame: a pointer gone from (10, 0)
    // to (40, 0) puts the content 30 from its start. Distance lost at an edge thus does not shift
    // the content against the pointer when it comes back.
    Vector2 position = m_ContentStartPosition + (local - m_DragStartLocalPoint);
    // The bounds describe the content where it is now, so the correction is worked out for the
    // step from there, not from the drag's start.
    const Vector2 offset = CalculateOffset(position - m_Content->get_anchoredPosition());
    position = position + offset;
    // The content now sits exactly on the edge, which is the end result for Clamped. For Elastic,
    // a pull of 100 past the left edge has the offset -100; subtracting its rubber delta, about
    // -35.5 in a view of 100, leaves the content 35.5 past the edge.
    if (m_MovementType == ScrollMovement::Elastic)
    {
        // Past the edge the content follows the pointer with growing resistance.
        if (offset.x != 0.0f)
            position.x -= RubberDelta(offset.x, m_ViewBounds.get_size().x);
        if (offset.y != 0.0f)
            position.y -= RubberDelta(offset.y, m_ViewBounds.get_size().y);
    }
    SetContentAnchoredPosition(position);
}

// Unlike the other drag handlers this one does not ask for IsActive, so a drag also ends after the
// content was lost.
void ScrollRect::OnEndDrag(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    if (eventInfo->GetButton() != PointerButton::Left)
        return;
    m_Dragging = false;
}

void ScrollRect::OnScroll(const scripting::Ref<PointerEventInfo>& eventInfo)
{
    if (!IsActive())
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    Vector2 delta = eventInfo->GetScrollDelta();
    // Turning the wheel up is positive, and the content must then move down to show what lies
    // above.
    delta.y = -delta.y;
    // With one axis allowed, the wheel's larger component drives it.
    if (m_Vertical && !m_Horizontal)
    {
        // A wheel step of (3, 1) in a vertical-only view becomes (0, 3), so sideways wheels and
        // pads still scroll it.
        if (Mathf::Abs(delta.x) > Mathf::Abs(delta.y))
            delta.y = delta.x;
        delta.x = 0.0f;
    }
    if (m_Horizontal && !m_Vertical)
    {
        if (Mathf::Abs(delta.y) > Mathf::Abs(delta.x))
            delta.x = delta.y;
        delta.y = 0.0f;
    }
    Vector2 position = m_Content->get_anchoredPosition() + delta * m_ScrollSensitivity;
    // Only Clamped is corrected at once. An elastic content may pass the edge here, and LateUpdate
    // pulls it back.
    if (m_MovementType == ScrollMovement::Clamped)
        position = position + CalculateOffset(position - m_Content->get_anchoredPosition());
    SetContentAnchoredPosition(position);
    UpdateBounds();
}

// Waits for the stage after layout, when the sizes are final. Taking the snapshot here means
// LateUpdate does not report the first layout as a scroll, and the flag ends the forced updates of
// EnsureLayoutHasRebuilt.
void ScrollRect::Rebuild(CanvasRebuildStage stage)
{
    if (stage != CanvasRebuildStage::AfterLayout)
        return;
    UpdateBounds();
    UpdateScrollbars(Vector2::get_zero());
    UpdatePrevData();
    m_HasRebuiltLayout = true;
}

scripting::Ref<Transform> ScrollRect::GetTransform()
{
    return get_transform();
}

bool ScrollRect::IsDestroyed()
{
    return UIComponentBase::IsDestroyed();
}

void ScrollRect::OnEnable()
{
    UIComponentBase::OnEnable();
    Listen(m_HorizontalScrollbar, 0);
    Listen(m_VerticalScrollbar, 1);
    // Asks for the rebuild that measures the bounds and sets the scrollbars for the first time.
    CanvasRebuildRegistry::RegisterForLayoutRebuild(scripting::Ref<CanvasElement>(this));
}

void ScrollRect::OnDisable()
{
    CanvasRebuildRegistry::UnregisterForRebuild(scripting::Ref<CanvasElement>(this));
    StopListening(m_HorizontalScrollbar, 0);
    StopListening(m_VerticalScrollbar, 1);
    // Forgotten so that the next enabling waits for a new layout, since sizes may change in the
    // meantime.
    m_HasRebuiltLayout = false;
    UIComponentBase::OnDisable();
}

void ScrollRect::OnDestroy()
{
    // OnDisable has already done this, but the scrollbar setters subscribe whether or not the
    // component is enabled, so a scrollbar assigned after it still has to be released.
    StopListening(m_HorizontalScrollbar, 0);
    StopListening(m_VerticalScrollbar, 1);
    UIComponentBase::OnDestroy();
}

void ScrollRect::LateUpdate()
{
    if (ScrollRectIsNull(scripting::Ref<Object>(m_Content)))
        return;
    EnsureLayoutHasRebuilt();
    UpdateBounds();
    // Unscaled time keeps the scrolling going while the game's time scale is zero.
    const float deltaTime = Time::get_unscaledDeltaTime();
    // The overshoot before anything moves this frame. It serves as the spring's distance and is
    // also what the scrollbars are given at the end.
    const Vector2 offset = CalculateOffset(Vector2::get_zero());
    if (!m_Dragging && (offset != Vector2::get_zero() || m_Velocity != Vector2::get_zero()))
    {
        const Vector2 current = m_Content->get_anchoredPosition();
        Vector2 position = current;
        // Each axis is handled alone: one may spring back while the other still glides.
        for (int32_t axis = 0; axis < 2; ++axis)
        {
            if (m_MovementType == ScrollMovement::Elastic && offset.get_Item(axis) != 0.0f)
            {
                float speed = m_Velocity.get_Item(axis);
                // Aims at the current position plus the offset, which is the edge, with
                // m_Elasticity as the smoothing time. The speed is passed in and written back, so
                // the movement continues smoothly in the next frame.
                position.set_Item(axis, Mathf::DampTowards(current.get_Item(axis), current.get_Item(axis) + offset.get_Item(axis), speed, m_Elasticity,
                                                           std::numeric_limits<float>::infinity(), deltaTime));
                m_Velocity.set_Item(axis, speed);
            }
            else if (m_Inertia)
            {
                // The rate is the share of speed left after one second, whatever the frame rate:
                // at 0.25, half a second turns 1000 into 500.
                float speed = m_Velocity.get_Item(axis) * Mathf::Pow(m_DecelerationRate, deltaTime);
                // The decay alone would keep approaching zero, and the content would creep on;
                // below one unit per second it stops.
                if (Mathf::Abs(speed) < 1.0f)
                    speed = 0.0f;
                m_Velocity.set_Item(axis, speed);
                position.set_Item(axis, position.get_Item(axis) + speed * deltaTime);
            }
            else
            {
                // Without inertia, and with no spring at work on this axis, leftover speed is
                // dropped.
                m_Velocity.set_Item(axis, 0.0f);
            }
        }
        if (m_Velocity != Vector2::get_zero())
        {
            // The clamp puts the content back inside the view; it is no overshoot, so it is not handed
            // to the scrollbars, whose handles would stay shortened after a glide into an edge.
            if (m_MovementType == ScrollMovement::Clamped)
                position = position + CalculateOffset(position - current);
            SetContentAnchoredPosition(position);
        }
    }
    // A frame of no time measures no drag speed: the division would give no number.
    if (m_Dragging && m_Inertia && deltaTime > 0.0f)
    {
        // The distance since the last snapshot. If the content did not move since, the snapshot
        // still equals its position and the speed measured is zero.
        const Vector2 measured = (m_Content->get_anchoredPosition() - m_PrevPosition) / deltaTime;
        // Blends towards the measured speed to even out jumpy frames: a frame of 0.02 s takes a
        // fifth of the difference, so from 0 with 500 measured it becomes 100. From 0.1 s on the
        // measured value is taken whole. The speed left at the end of the drag starts the glide.
        m_Velocity = m_Velocity + (measured - m_Velocity) * Mathf::ClampUnit(deltaTime * 10.0f);
    }
    // A change in size alone is reported as well, as it alters the handles and the normalized
    // position.
    if (m_ViewBounds != m_PrevViewBounds || m_ContentBounds != m_PrevContentBounds || m_Content->get_anchoredPosition() != m_PrevPosition)
    {
        UpdateScrollbars(offset);
        if (m_OnValueChanged)
            m_OnValueChanged->Invoke(GetNormalizedPosition());
        // Comes after the event, so movement caused by a listener is part of the snapshot and is
        // not reported again next frame.
        UpdatePrevData();
    }
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ScrollMovement, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "ScrollMovement")
{
    using QuarnEngine::UI::ScrollMovement;
    // Unrestricted is never corrected at the edges, Elastic may pass them and springs back, and
    // Clamped is held at them.
    c.Item("Unrestricted", ScrollMovement::Unrestricted);
    c.Item("Elastic", ScrollMovement::Elastic);
    c.Item("Clamped", ScrollMovement::Clamped);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ScrollRectEvent, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace,
                      "ScrollRectEvent")
{
    c.Base<QuarnEngine::ScriptEvent<QuarnEngine::Vector2>>();
    // ScrollRect keeps an event of this type in a serialized field, so the type itself is marked
    // serializable.
    c.Flags(scripting::kClassSerializable);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ScrollRect, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "ScrollRect")
{
    using QuarnEngine::SerializeField;
    using QuarnEngine::Vector2;
    using QuarnEngine::UI::ScrollRect;
    namespace UI = QuarnEngine::UI;
    c.Base<UI::UIComponentBase>();
    // The receiver interfaces stand for the drag and wheel handlers above, and CanvasElement for
    // Rebuild, through which the component takes part in layout rebuilds.
    c.Implements<UI::PrepareDragReceiver>();
    c.Implements<UI::BeginDragReceiver>();
    c.Implements<UI::DragReceiver>();
    c.Implements<UI::EndDragReceiver>();
    c.Implements<UI::ScrollReceiver>();
    c.Implements<UI::CanvasElement>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("UI/Scroll Rect");
    // Makes sure there is a RectTransform for GetViewRect to fall back on.
    c.ClassAttr<QuarnEngine::RequiredComponentsAttribute>(scripting::ClassOf<QuarnEngine::RectTransform>());
    // The field names are also the keys of saved data, so changing one of these strings would
    // detach the values already stored under it.
    c.Field("m_Content", &ScrollRect::m_Content, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_Horizontal", &ScrollRect::m_Horizontal, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_Vertical", &ScrollRect::m_Vertical, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_MovementType", &ScrollRect::m_MovementType, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_Elasticity", &ScrollRect::m_Elasticity, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_Inertia", &ScrollRect::m_Inertia, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_DecelerationRate", &ScrollRect::m_DecelerationRate, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_ScrollSensitivity", &ScrollRect::m_ScrollSensitivity, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_HorizontalScrollbar", &ScrollRect::m_HorizontalScrollbar, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_VerticalScrollbar", &ScrollRect::m_VerticalScrollbar, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Field("m_OnValueChanged", &ScrollRect::m_OnValueChanged, scripting::kFieldPrivate).Attr<SerializeField>();
    c.Property<&ScrollRect::GetContent, &ScrollRect::SetContent>("content");
    c.Property<&ScrollRect::GetHorizontal, &ScrollRect::SetHorizontal>("horizontal");
    c.Property<&ScrollRect::GetVertical, &ScrollRect::SetVertical>("vertical");
    c.Property<&ScrollRect::GetMovementType, &ScrollRect::SetMovementType>("movementType");
    c.Property<&ScrollRect::GetElasticity, &ScrollRect::SetElasticity>("elasticity");
    c.Property<&ScrollRect::GetInertia, &ScrollRect::SetInertia>("inertia");
    c.Property<&ScrollRect::GetDecelerationRate, &ScrollRect::SetDecelerationRate>("decelerationRate");
    c.Property<&ScrollRect::GetScrollSensitivity, &ScrollRect::SetScrollSensitivity>("scrollSensitivity");
    c.Property<&ScrollRect::GetHorizontalScrollbar, &ScrollRect::SetHorizontalScrollbar>("horizontalScrollbar");
    c.Property<&ScrollRect::GetVerticalScrollbar, &ScrollRect::SetVerticalScrollbar>("verticalScrollbar");
    c.Property<&ScrollRect::GetOnValueChanged, &ScrollRect::SetOnValueChanged>("onValueChanged");
    c.Property<&ScrollRect::GetVelocity, &ScrollRect::SetVelocity>("velocity");
    // The name is overloaded for both axes together and for a single axis; the casts pick the
    // Vector2 pair for the property.
    c.Property<static_cast<Vector2 (ScrollRect::*)()>(&ScrollRect::GetNormalizedPosition),
               static_cast<void (ScrollRect::*)(Vector2)>(&ScrollRect::SetNormalizedPosition)>("normalizedPosition");
    c.Property<&ScrollRect::GetHorizontalNormalizedPosition, &ScrollRect::SetHorizontalNormalizedPosition>("horizontalNormalizedPosition");
    c.Property<&ScrollRect::GetVerticalNormalizedPosition, &ScrollRect::SetVerticalNormalizedPosition>("verticalNormalizedPosition");
    c.Method<&ScrollRect::StopMovement>("StopMovement");
    c.Method<&ScrollRect::SetContentAnchoredPosition>("SetContentAnchoredPosition", scripting::kMethodFamily);
    c.Method<static_cast<void (ScrollRect::*)(float, int32_t)>(&ScrollRect::SetNormalizedPosition)>("SetNormalizedPosition",
                                                                                                   scripting::kMethodFamily);
    c.Method<&ScrollRect::LateUpdate>("LateUpdate", scripting::kMethodFamily);
}
