#pragma once
#include <cstdint>

#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/ScriptEvent.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/UI/CanvasRebuildRegistry.h"
#include "Scripts/UI/EventReceivers.h"
#include "Scripts/UI/UIComponentBase.h"

namespace QuarnEngine::UI
{
class Scrollbar;

// What happens when the content is pulled past the view's edges.
enum class ScrollMovement : int32_t
{
    Unrestricted = 0,
    Elastic = 1,
    Clamped = 2,
};

// Raised with the normalized scroll position whenever the visible part changes.
class ScrollRectEvent : public ScriptEvent<Vector2>
{
public:
    ScrollRectEvent();
    ~ScrollRectEvent() override;
};

// Shows a larger content rect transform through its own rect transform, the view. Dragging and the wheel
// move the content; past the view's edges it moves freely, resists and springs back, or stops; after a
// drag it glides on with decaying speed (in unscaled time). Optional scrollbars show and set the position.
// All geometry is in the view's local space; the content moves by its anchored position (dragging, wheel,
// gliding) or its local position (the normalized-position setters).
class ScrollRect : public UIComponentBase,
                   public PrepareDragReceiver,
                   public BeginDragReceiver,
                   public DragReceiver,
                   public EndDragReceiver,
                   public ScrollReceiver,
                   public CanvasElement
{
public:
    ScrollRect();
    ~ScrollRect() override;

    // Plain properties: setting them does nothing further.
    const scripting::Ref<RectTransform>& GetContent() const { return m_Content; }
    void SetContent(const scripting::Ref<RectTransform>& value) { m_Content = value; }
    bool GetHorizontal() const { return m_Horizontal; }
    void SetHorizontal(bool value) { m_Horizontal = value; }
    bool GetVertical() const { return m_Vertical; }
    void SetVertical(bool value) { m_Vertical = value; }
    ScrollMovement GetMovementType() const { return m_MovementType; }
    void SetMovementType(ScrollMovement value) { m_MovementType = value; }
    float GetElasticity() const { return m_Elasticity; }
    void SetElasticity(float value) { m_Elasticity = value; }
    bool GetInertia() const { return m_Inertia; }
    void SetInertia(bool value) { m_Inertia = value; }
    float GetDecelerationRate() const { return m_DecelerationRate; }
    void SetDecelerationRate(float value) { m_DecelerationRate = value; }
    float GetScrollSensitivity() const { return m_ScrollSensitivity; }
    void SetScrollSensitivity(float value) { m_ScrollSensitivity = value; }
    const scripting::Ref<ScrollRectEvent>& GetOnValueChanged() const { return m_OnValueChanged; }
    void SetOnValueChanged(const scripting::Ref<ScrollRectEvent>& value) { m_OnValueChanged = value; }
    Vector2 GetVelocity() const { return m_Velocity; }
    void SetVelocity(Vector2 value) { m_Velocity = value; }
    // The scroll rect's listener moves from the old scrollbar's value event to the new one's.
    const scripting::Ref<Scrollbar>& GetHorizontalScrollbar() const { return m_HorizontalScrollbar; }
    void SetHorizontalScrollbar(const scripting::Ref<Scrollbar>& value);
    const scripting::Ref<Scrollbar>& GetVerticalScrollbar() const { return m_VerticalScrollbar; }
    void SetVerticalScrollbar(const scripting::Ref<Scrollbar>& value);

    // 0 shows the left (bottom) end of the content, 1 the right (top) end.
    Vector2 GetNormalizedPosition();
    // The horizontal position, then the vertical one.
    void SetNormalizedPosition(Vector2 value);
    float GetHorizontalNormalizedPosition();
    void SetHorizontalNormalizedPosition(float value);
    float GetVerticalNormalizedPosition();
    void SetVerticalNormalizedPosition(float value);
    // Axis 0 horizontal, 1 vertical. Unclamped; changes of 0.01 units of travel or less are ignored.
    void SetNormalizedPosition(float value, int32_t axis);

    void StopMovement();
    // Keeps the current x (y) when horizontal (vertical) scrolling is off; writes only a position that differs.
    virtual void SetContentAnchoredPosition(Vector2 position);
    // Active as a component and with a content.
    bool IsActive() override;

    void UpdateBounds();
    Bounds GetContentBounds();
    // The correction that brings the content, moved by delta, back inside the view.
    Vector2 CalculateOffset(Vector2 delta);
    // How far content pulled past the edge by overStretching follows: approaches the view size, never reaches it.
    static float RubberDelta(float overStretching, float viewSize);
    void UpdateScrollbars(Vector2 offset);
    void UpdatePrevData();
    void EnsureLayoutHasRebuilt();

    void OnPrepareDrag(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnBeginDrag(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnDrag(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnEndDrag(const scripting::Ref<PointerEventInfo>& eventInfo) override;
    void OnScroll(const scripting::Ref<PointerEventInfo>& eventInfo) override;

    // Acts only after layout: bounds, scrollbars, the reported state.
    void Rebuild(CanvasRebuildStage stage) override;
    scripting::Ref<Transform> GetTransform() override;
    bool IsDestroyed() override;

    void OnEnable() override;
    void OnDisable() override;
    // Takes its listeners off the scrollbars (a setter adds them also while disabled), so that the
    // scrollbars hold no reference back.
    void OnDestroy() override;
    // Elastic return, gliding, drag-speed tracking and the change report, once a frame.
    void LateUpdate();

    const Bounds& GetViewBounds() const { return m_ViewBounds; }
    const Bounds& GetContentBoundsCached() const { return m_ContentBounds; }
    bool IsDragging() const { return m_Dragging; }

    // Stored with the scene.
    scripting::Ref<RectTransform> m_Content;
    bool m_Horizontal = true;
    bool m_Vertical = true;
    ScrollMovement m_MovementType = ScrollMovement::Elastic;
    // Seconds: the smoothing time of the elastic return.
    float m_Elasticity = 0.1f;
    bool m_Inertia = true;
    // The share of the velocity left after one second of gliding.
    float m_DecelerationRate = 0.135f;
    float m_ScrollSensitivity = 1.0f;
    scripting::Ref<Scrollbar> m_HorizontalScrollbar;
    scripting::Ref<Scrollbar> m_VerticalScrollbar;
    scripting::Ref<ScrollRectEvent> m_OnValueChanged;

private:
    scripting::Ref<RectTransform> GetViewRect();
    float GetNormalizedPosition(int32_t axis);
    void OnHorizontalScrollbarChanged(float value);
    void OnVerticalScrollbarChanged(float value);
    void Listen(const scripting::Ref<Scrollbar>& scrollbar, int32_t axis);
    void StopListening(const scripting::Ref<Scrollbar>& scrollbar, int32_t axis);

    Vector2 m_DragStartLocalPoint;
    Vector2 m_ContentStartPosition;
    scripting::Ref<RectTransform> m_ViewRect;
    Bounds m_ContentBounds;
    Bounds m_ViewBounds;
    Vector2 m_Velocity;
    bool m_Dragging = false;
    Vector2 m_PrevPosition;
    Bounds m_PrevContentBounds;
    Bounds m_PrevViewBounds;
    bool m_HasRebuiltLayout = false;
    scripting::Ref<RectTransform::CornerArray> m_Corners;
};
} // namespace QuarnEngine::UI
