#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Enumerator.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptEvent.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/Selectable.h"

namespace QuarnEngine
{
class Coroutine;
}

namespace QuarnEngine::UI
{
enum class ScrollbarDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

// Raised with the scrollbar's value.
class ScrollbarEvent : public ScriptEvent<float>
{
public:
    ScrollbarEvent();
    ~ScrollbarEvent() override;
};

// A handle sliding along a track: the value (0 to 1) places the handle, the size (0 to 1) is its length as
// a share of the track. The handle is dragged, a press on the track pages towards the pointer once a frame,
// and moves along the axis step the value. Only the handle's anchors inside its parent are laid out.
class Scrollbar : public Selectable, public BeginDragReceiver, public DragReceiver, public PrepareDragReceiver, public CanvasElement
{
public:
    Scrollbar();
    ~Scrollbar() override;

    scripting::Ref<RectTransform> GetHandleRect() const { return m_HandleRect; }
    void SetHandleRect(const scripting::Ref<RectTransform>& value);
    ScrollbarDirection GetDirection() const { return m_Direction; }
    // Leaves the rect layout alone; see SetDirection with includeRectLayouts.
    void SetDirection(ScrollbarDirection value);
    // With steps (two or more) the stored value snapped to the nearest step, else the stored value.
    float GetValue() const;
    void SetValue(float value) { Set(value, true); }
    float GetSize() const { return m_Size; }
    // Clamped to [0, 1].
    void SetSize(float value);
    int32_t GetNumberOfSteps() const { return m_NumberOfSteps; }
    void SetNumberOfSteps(int32_t value);
    const scripting::Ref<ScrollbarEvent>& GetOnValueChanged() const { return m_OnValueChanged; }
    void SetOnValueChanged(const scripting::Ref<ScrollbarEvent>& value) { m_OnValueChanged = value; }
    // One step's share of the track: 0.1 without steps.
    float GetStepSize() const;
    // 0 horizontal, 1 vertical.
    int32_t GetAxis() const;
    bool IsReversed() const;

    // Stores the input clamped to [0, 1]; when the stepped value differs from the old stored value, lays
    // the handle out and, when asked, raises the event with the stepped value.
    void Set(float input, bool sendEvent);
    void Set(float input) { Set(input, true); }
    // Sets the direction and, when asked, turns or mirrors the scrollbar's own rect and everything below it.
    void SetDirection(ScrollbarDirection direction, bool includeRectLayouts);
    void UpdateVisuals();
    void UpdateCachedReferences();
    bool MayDrag(const scripting::Ref<PointerEventInfo>& eventInfo);
    void UpdateDrag(const scripting::Ref<PointerEventInfo>& eventInfo);
    // Pages towards the pointer once a frame, at the end of the frame, while the press lasts without a drag.
    scripting::Ref<scripting::IEnumerator> ClickRepeat(scripting::Ref<PointerEventInfo> eventInfo);

    void OnPrepareDrag(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnBeginDrag(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnDrag(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnPointerDown(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnPointerUp(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnMove(const scripting::Ref<AxisEventInfo>& eventInfo) override;
    scripting::Ref<Selectable> FindLeftSelectable() override;
    scripting::Ref<Selectable> FindRightSelectable() override;
    scripting::Ref<Selectable> FindUpSelectable() override;
    scripting::Ref<Selectable> FindDownSelectable() override;

    void Rebuild(CanvasRebuildStage stage) override;
    scripting::Ref<Transform> GetTransform() override;
    bool IsDestroyed() override;

    void OnEnable() override;
    void OnDisable() override;
    void OnRectTransformDimensionsChange() override;

    // Stored with the scene.
    scripting::Ref<RectTransform> m_HandleRect;
    ScrollbarDirection m_Direction = ScrollbarDirection::LeftToRight;
    float m_Value = 1.0f;
    float m_Size = 0.2f;
    int32_t m_NumberOfSteps = 0;
    scripting::Ref<ScrollbarEvent> m_OnValueChanged;

private:
    // The handle's anchors in the driven-property bits.
    static constexpr int32_t kDrivenAnchors = 0xF00;

    scripting::Ref<RectTransform> m_ContainerRect;
    // The pointer's place relative to the handle's centre when the drag began.
    Vector2 m_DragOffset;
    DrivenPropertyTracker m_Tracker;
    scripting::Ref<Coroutine> m_RepeatRoutine;
    bool m_PressedWithoutDrag = false;
};
} // namespace QuarnEngine::UI
