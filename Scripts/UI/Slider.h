#pragma once
#include <cstdint>

#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptEvent.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/Selectable.h"

namespace QuarnEngine
{
class Camera;
}

namespace QuarnEngine::UI
{
class Image;

enum class SliderDirection : int32_t
{
    LeftToRight = 0,
    RightToLeft = 1,
    BottomToTop = 2,
    TopToBottom = 3,
};

// Raised with the slider's new value.
class SliderEvent : public ScriptEvent<float>
{
public:
    SliderEvent();
    ~SliderEvent() override;
};

// A value between a minimum and a maximum, optionally whole numbers only, shown by the anchors of a fill
// rect (or the fill amount of a filled image) and of a handle rect. Pressing and dragging in its area and
// moving along its axis set the value; every change raises the value event.
class Slider : public Selectable, public DragReceiver, public PrepareDragReceiver, public CanvasElement
{
public:
    Slider();
    ~Slider() override;

    // Setters act on change only (references as engine objects).
    scripting::Ref<RectTransform> GetFillRect() const { return m_FillRect; }
    void SetFillRect(const scripting::Ref<RectTransform>& value);
    scripting::Ref<RectTransform> GetHandleRect() const { return m_HandleRect; }
    void SetHandleRect(const scripting::Ref<RectTransform>& value);
    SliderDirection GetDirection() const { return m_Direction; }
    void SetDirection(SliderDirection value);
    float GetMinValue() const { return m_MinValue; }
    void SetMinValue(float value);
    float GetMaxValue() const { return m_MaxValue; }
    void SetMaxValue(float value);
    bool GetWholeNumbers() const { return m_WholeNumbers; }
    void SetWholeNumbers(bool value);
    // The stored value, rounded (halves away from zero) with whole numbers on.
    float GetValue() const;
    void SetValue(float value);
    // 0 when the limits are nearly equal, else the value's place between them, 0 to 1.
    float GetNormalizedValue() const;
    void SetNormalizedValue(float value);
    const scripting::Ref<SliderEvent>& GetOnValueChanged() const { return m_OnValueChanged; }
    void SetOnValueChanged(const scripting::Ref<SliderEvent>& value) { m_OnValueChanged = value; }
    // 1 with whole numbers, else a tenth of the range.
    float GetStepSize() const;
    // 0 horizontal, 1 vertical.
    int32_t GetAxis() const;
    bool IsReversed() const;

    void ApplyValue(float value, bool sendCallback);
    float ClampToRange(float value) const;
    void RefreshReferences();
    void RefreshVisuals();
    // Sets the direction and, when asked, turns or mirrors the slider's own rect and everything below it.
    void SetDirectionAndLayout(SliderDirection direction, bool includeRectLayouts);
    bool CanDrag(const scripting::Ref<PointerEventInfo>& eventInfo);
    void DragTo(const scripting::Ref<PointerEventInfo>& eventInfo, const scripting::Ref<Camera>& camera);

    void OnPointerDown(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnDrag(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnPrepareDrag(const scripting::Ref<PointerEventInfo>& eventInfo) override;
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
    void OnDidApplyAnimationProperties() override;

    // Stored with the scene.
    scripting::Ref<RectTransform> m_FillRect;
    scripting::Ref<RectTransform> m_HandleRect;
    SliderDirection m_Direction = SliderDirection::LeftToRight;
    float m_MinValue = 0.0f;
    float m_MaxValue = 1.0f;
    bool m_WholeNumbers = false;
    float m_Value = 1.0f;
    scripting::Ref<SliderEvent> m_OnValueChanged;

private:
    // The anchors (0xF00 in the driven-property bits) of the fill and handle rects.
    static constexpr int32_t kDrivenAnchors = 0xF00;

    scripting::Ref<Image> m_FillImage;
    scripting::Ref<Transform> m_FillTransform;
    scripting::Ref<RectTransform> m_FillContainerRect;
    scripting::Ref<Transform> m_HandleTransform;
    scripting::Ref<RectTransform> m_HandleContainerRect;
    // Where inside the handle a press grabbed it, in the handle's local space.
    Vector2 m_Offset;
    DrivenPropertyTracker m_Tracker;
};
} // namespace QuarnEngine::UI
