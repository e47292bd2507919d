/*
 * Works out a slider's or scroll bar's value after one GUI event, and draws it on repaint. The
 * methods below do not write m_CurrentValue: a new value exists only as HandleEvent's result, and
 * the caller has to bring it to the next event. State that must outlast the controller is kept
 * elsewhere, the drag record under the control id and the paging time and side in GUI statics.
 * Mouse down claims the hot control, drag and repaint check for it, and mouse up gives it back.
 */
#include "Scripts/Engine/GuiSliderController.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/GUIStyle.h"
#include "Scripts/Engine/GUIUtility.h"
#include "Scripts/Engine/RectOffset.h"

namespace QuarnEngine
{
namespace
{
// The widened area a press grabs a thin thumb by.
constexpr float kSliderThumbGrabSize = 12.0f;
// A page is nine tenths of the size: with size 20 it moves 18 and leaves 2 overlapping.
constexpr float kSliderPageFraction = 0.899999976f;
// The press itself pages once; a held button pages again after 250 ms, then at intervals of at
// least 30 ms.
constexpr std::chrono::milliseconds kSliderFirstPageDelay(250);
constexpr std::chrono::milliseconds kSliderPageInterval(30);

scripting::Ref<Event> SliderEvent() { return Event::Current(); }
} // namespace

GuiSliderController::GuiSliderController(Rect position, float currentValue, float size, float start, float end,
                                         const scripting::Ref<GUIStyle>& sliderStyle, const scripting::Ref<GUIStyle>& thumbStyle, bool horizontal,
                                         int32_t id)
    : m_Position(position), m_CurrentValue(currentValue), m_Size(size), m_Start(start), m_End(end), m_SliderStyle(sliderStyle),
      m_ThumbStyle(thumbStyle), m_Horizontal(horizontal), m_ID(id)
{
}

float GuiSliderController::HandleEvent()
{
    // Later methods use both styles without checking them, so a missing one ends the handling here
    // with the value unchanged.
    if (!m_SliderStyle || !m_ThumbStyle)
        return m_CurrentValue;
    switch (SliderEvent()->GetTypeForControl(m_ID))
    {
    case GUIEventKind::MouseDown: return OnMouseDown();
    case GUIEventKind::MouseUp: return OnMouseUp();
    case GUIEventKind::MouseDrag: return OnMouseDrag();
    case GUIEventKind::Repaint: return OnRepaint();
    default: return m_CurrentValue;
    }
}

float GuiSliderController::OnMouseDown()
{
    if (!m_Position.Contains(SliderEvent()->get_mousePosition()) || IsEmpty())
        return m_CurrentValue;
    // Clears the side left by an earlier press; 0 means that this press is not paging.
    GUI::s_ScrollTroughSide = 0;
    GUIUtility::set_hotControl(m_ID);
    SliderEvent()->Use();
    if (ThumbSelectionRect().Contains(SliderEvent()->get_mousePosition()))
    {
        // The drag starts from the clamped value although the value returned is unchanged. In a
        // range of 0 to 80, a value of 95 drags from 80.
        StartDraggingWithValue(ClampValue(m_CurrentValue));
        return m_CurrentValue;
    }
    GUI::set_changed(true);
    if (SupportsPageMovements())
    {
        DragState()->dragging = false;
        GUI::s_NextScrollStepTime = GUI::Now() + kSliderFirstPageDelay;
        GUI::s_ScrollTroughSide = CurrentScrollTroughSide();
        return PageMovementValue();
    }
    const float value = ValueForCurrentMousePosition();
    // The unclamped value is stored, so after a press beyond the end the pointer must first come
    // back into range before the value moves.
    StartDraggingWithValue(value);
    return ClampValue(value);
}

float GuiSliderController::OnMouseDrag()
{
    scripting::Ref<GUISliderDragState> drag = DragState();
    if (GUIUtility::get_hotControl() != m_ID || !drag->dragging)
        return m_CurrentValue;
    GUI::set_changed(true);
    SliderEvent()->Use();
    // Measured from the press, not from the last event, so rounding does not build up. Starting at
    // value 30 and position 40, position 65 at 2 pixels per unit gives 30 + 25 / 2 = 42.5.
    return ClampValue(drag->startValue + (MousePosition() - drag->startPosition) / PixelsPerValue());
}

float GuiSliderController::OnMouseUp()
{
    // A release belonging to another control is left unused.
    if (GUIUtility::get_hotControl() == m_ID)
    {
        SliderEvent()->Use();
        GUIUtility::set_hotControl(0);
    }
    return m_CurrentValue;
}

float GuiSliderController::OnRepaint()
{
    m_SliderStyle->Draw(m_Position, GUIContent::EmptyContent(), m_ID);
    if (!IsEmpty())
        m_ThumbStyle->Draw(ThumbRect(), GUIContent::EmptyContent(), m_ID);
    const Vector2 mouse = SliderEvent()->get_mousePosition();
    if (GUIUtility::get_hotControl() != m_ID || !m_Position.Contains(mouse) || IsEmpty())
        return m_CurrentValue;
    if (ThumbRect().Contains(mouse))
    {
        // Paging has brought the thumb under the pointer, so the press ends here. A drag has side
        // 0 and keeps the hot control.
        if (GUI::s_ScrollTroughSide != 0)
            GUIUtility::set_hotControl(0);
        return m_CurrentValue;
    }
    // Side 0 never equals 1 or -1, so a drag does not page. A changed side means the thumb has
    // passed the pointer, and stopping there prevents it from jumping back and forth.
    if (GUI::Now() < GUI::s_NextScrollStepTime || CurrentScrollTroughSide() != GUI::s_ScrollTroughSide)
        return m_CurrentValue;
    GUI::s_NextScrollStepTime = GUI::Now() + kSliderPageInterval;
    if (SupportsPageMovements())
    {
        DragState()->dragging = false;
        GUI::set_changed(true);
        return PageMovementValue();
    }
    return ClampValue(m_CurrentValue);
}

float GuiSliderController::ClampValue(float value) const
{
    const float minimum = std::min(m_Start, m_End);
    // The value marks the lower edge of the span, so the size is taken off the top: 0 to 100 with
    // size 20 allows 0 to 80, in either direction.
    const float maximum = std::max(m_Start, m_End) - m_Size;
    if (value < minimum)
        return minimum;
    return value > maximum ? maximum : value;
}

// The thumb's length in pixels before the size is added: the style's fixed length, or its padding
// when that is zero.
float GuiSliderController::ThumbSize() const
{
    if (m_Horizontal)
        return m_ThumbStyle->get_fixedWidth() != 0.0f ? m_ThumbStyle->get_fixedWidth()
                                                       : static_cast<float>(m_ThumbStyle->get_padding()->get_horizontal());
    return m_ThumbStyle->get_fixedHeight() != 0.0f ? m_ThumbStyle->get_fixedHeight()
                                                    : static_cast<float>(m_ThumbStyle->get_padding()->get_vertical());
}

// The scale is negative when start is greater than end. A width of 110 without padding and a thumb
// of 10 give 1 for the range 0 to 100 and -1 for 100 to 0.
float GuiSliderController::PixelsPerValue() const
{
    scripting::Ref<RectOffset> padding = m_SliderStyle->get_padding();
    if (m_Horizontal)
        return (m_Position.width - static_cast<float>(padding->get_horizontal()) - ThumbSize()) / (m_End - m_Start);
    return (m_Position.height - static_cast<float>(padding->get_vertical()) - ThumbSize()) / (m_End - m_Start);
}

// Relative to the slider's own corner, along its direction of travel.
float GuiSliderController::MousePosition() const
{
    const Vector2 mouse = SliderEvent()->get_mousePosition();
    return m_Horizontal ? mouse.x - m_Position.x : mouse.y - m_Position.y;
}

Rect GuiSliderController::ThumbRect() const
{
    scripting::Ref<RectOffset> padding = m_SliderStyle->get_padding();
    const float c = ClampValue(m_CurrentValue);
    const float p = PixelsPerValue();
    const float thumb = ThumbSize();
    const float left = static_cast<float>(padding->get_left());
    const float top = static_cast<float>(padding->get_top());
    if (m_Horizontal)
    {
        // At 1 pixel per unit, value 30, size 20 and a thumb of 10 give an offset of 30 and a
        // width of 30.
        if (m_Start < m_End)
            return Rect((c - m_Start) * p + m_Position.x + left, m_Position.y + top, m_Size * p + thumb,
                        m_Position.height - static_cast<float>(padding->get_vertical()));
        // Reversed, the span's upper edge comes first: from 100 to 0 the same value gives (30 + 20
        // - 100) * -1 = 50, and the width is 10 + 20 = 30.
        return Rect((c + m_Size - m_Start) * p + m_Position.x + left, m_Position.y, thumb - m_Size * p, m_Position.height);
    }
    if (m_Start < m_End)
        return Rect(m_Position.x + left, (c - m_Start) * p + m_Position.y + top, m_Position.width - static_cast<float>(padding->get_horizontal()),
                    m_Size * p + thumb);
    return Rect(m_Position.x + left, (c + m_Size - m_Start) * p + m_Position.y + top,
                m_Position.width - static_cast<float>(padding->get_horizontal()), thumb - m_Size * p);
}

Rect GuiSliderController::ThumbSelectionRect() const
{
    Rect rect = ThumbRect();
    if (rect.width < kSliderThumbGrabSize)
    {
        // Moving by half the missing width keeps the centre: a 4-pixel thumb shifts by 4 and
        // becomes 12 wide. The drawn thumb is not affected.
        rect.x -= (kSliderThumbGrabSize - rect.width) / 2.0f;
        rect.width = kSliderThumbGrabSize;
    }
    if (rect.height < kSliderThumbGrabSize)
    {
        rect.y -= (kSliderThumbGrabSize - rect.height) / 2.0f;
        rect.height = kSliderThumbGrabSize;
    }
    return rect;
}

float GuiSliderController::ValueForCurrentMousePosition() const
{
    const Rect thumb = ThumbRect();
    const float extent = m_Horizontal ? thumb.width : thumb.height;
    // With size 0, a thumb of 10 and 1 pixel per unit, a press at 50 gives 45, which puts the
    // thumb's middle under the pointer.
    return m_Start + (MousePosition() - extent * 0.5f) / PixelsPerValue() - m_Size * 0.5f;
}

// The thumb's far edge, relative to the slider so that it compares with MousePosition.
float GuiSliderController::PageUpMovementBound() const
{
    const Rect thumb = ThumbRect();
    return m_Horizontal ? thumb.get_xMax() - m_Position.x : thumb.get_yMax() - m_Position.y;
}

int32_t GuiSliderController::CurrentScrollTroughSide() const
{
    const Vector2 mouse = SliderEvent()->get_mousePosition();
    const Rect thumb = ThumbRect();
    return (m_Horizontal ? mouse.x > thumb.x : mouse.y > thumb.y) ? 1 : -1;
}

float GuiSliderController::PageMovementValue() const
{
    // The sign turns the step around for reversed sliders, so pressing beyond the thumb moves it
    // towards the pointer in both directions.
    const float sign = m_Start > m_End ? -1.0f : 1.0f;
    const float step = m_Size * sign * kSliderPageFraction;
    const float value = MousePosition() > PageUpMovementBound() ? m_CurrentValue + step : m_CurrentValue - step;
    return ClampValue(value);
}

// A slider of size 0 has no page to move by, so a press in its trough jumps instead.
bool GuiSliderController::SupportsPageMovements() const { return m_Size != 0.0f && GUI::get_usePageScrollbars(); }

void GuiSliderController::StartDraggingWithValue(float value)
{
    scripting::Ref<GUISliderDragState> drag = DragState();
    drag->startPosition = MousePosition();
    drag->startValue = value;
    drag->dragging = true;
}

// Looked up by control id, so a controller built for a later event finds the same drag as long as
// the id stays the same.
scripting::Ref<GUISliderDragState> GuiSliderController::DragState() const { return GUIUtility::FetchStateObject<GUISliderDragState>(m_ID); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::GUISliderDragState, "QuarnEngine.dll", "QuarnEngine", "GUISliderDragState")
{
    using QuarnEngine::GUISliderDragState;
    c.Constructor<>();
    c.Field("startPosition", &GUISliderDragState::startPosition);
    c.Field("startValue", &GUISliderDragState::startValue);
    c.Field("dragging", &GUISliderDragState::dragging);
}
