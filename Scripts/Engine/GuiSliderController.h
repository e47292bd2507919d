#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Rect.h"

namespace QuarnEngine
{
class GUIStyle;

// What a slider keeps between events while it is dragged, one per control ID.
class GUISliderDragState : public scripting::ScriptObject
{
public:
    float startPosition = 0.0f;
    float startValue = 0.0f;
    bool dragging = false;
};

// One slider or scrollbar event: built for a single call from the control's rectangle, value, thumb
// size (0 for plain sliders, the visible part for scrollbars), range (start may be above end),
// styles, orientation and control ID; reacts to the current event for the control and gives the new
// value. A press in the trough pages a scrollbar by 0.9 of its size, again while held, first after
// 250 ms, then at most every 30 ms; a plain slider jumps to the press and drags from there.
class GuiSliderController
{
public:
    GuiSliderController(Rect position, float currentValue, float size, float start, float end,
                        const scripting::Ref<GUIStyle>& sliderStyle, const scripting::Ref<GUIStyle>& thumbStyle, bool horizontal,
                        int32_t id);

    float HandleEvent();

    // The derived values, for the controls and tests.
    Rect ThumbRect() const;
    float ClampValue(float value) const;

private:
    float OnMouseDown();
    float OnMouseDrag();
    float OnMouseUp();
    float OnRepaint();

    bool IsEmpty() const { return m_Start == m_End; }
    float ThumbSize() const;
    float PixelsPerValue() const;
    float MousePosition() const;
    Rect ThumbSelectionRect() const;
    float ValueForCurrentMousePosition() const;
    float PageUpMovementBound() const;
    int32_t CurrentScrollTroughSide() const;
    float PageMovementValue() const;
    bool SupportsPageMovements() const;
    void StartDraggingWithValue(float value);
    scripting::Ref<GUISliderDragState> DragState() const;

    Rect m_Position;
    float m_CurrentValue;
    float m_Size;
    float m_Start;
    float m_End;
    scripting::Ref<GUIStyle> m_SliderStyle;
    scripting::Ref<GUIStyle> m_ThumbStyle;
    bool m_Horizontal;
    int32_t m_ID;
};
} // namespace QuarnEngine
