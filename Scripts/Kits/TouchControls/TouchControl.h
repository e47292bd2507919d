#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/TouchControls/Internal/KitComponent.h"

namespace QuarnEngine
{
class Camera;
class Canvas;
class Transform;
} // namespace QuarnEngine

namespace Ruskel2
{
class ControlFollowerBase;
class InputRig;
class PointerTouch;
class TouchControlRouter;
namespace Internal
{
class BindingSummaryList;
class DisablingConditions;
} // namespace Internal

// The base of every on-screen control of the kit. A control sits on a rect transform inside a canvas,
// registers with the nearest ancestor rig and router, tests screen points against its shape, converts
// between screen, world, local and normalised coordinates, fades its alpha when it is shown or
// hidden, and drives the animators that display it. Subclasses implement the touch protocol and the
// binding queries. Normalised space runs from -1 to 1 across the local rectangle on both axes. A
// camera of none means screen space equals world space. Main thread only.
class TouchControl : public Internal::KitComponent
{
public:
    enum class ControlShape : int32_t
    {
        Rectangle = 0,
        Square = 1,
        Circle = 2,
        Ellipse = 3,
    };
    enum class SwipeOverOthersMode : int32_t
    {
        Never = 0,
        Always = 1,
        OnlyIfTouchedDirectly = 2,
    };
    enum class SwipeOffMode : int32_t
    {
        Never = 0,
        Always = 1,
        OnlyIfSwipedOnto = 2,
    };
    enum class TouchStartMode : int32_t
    {
        Direct = 0,
        Relayed = 1,
        SwipedOnto = 2,
    };
    enum class TouchEndMode : int32_t
    {
        Released = 0,
        Cancelled = 1,
        SwipedOff = 2,
    };

    // The bits of hiddenReasons: why the control is hidden.
    struct HiddenReason
    {
        // Through ShowOrHide, Show or Hide.
        static constexpr int32_t Requested = 0;
        // The component is disabled or its game object is inactive.
        static constexpr int32_t Inactive = 1;
        static constexpr int32_t DisabledByConditions = 4;
        // The rig hides all its touch controls.
        static constexpr int32_t RigHidesAll = 5;
    };

    class TouchControlHit;
    class TouchControlHitList;
    // Decides whether a control is hit-tested at all; false skips it.
    using TouchControlFilter = scripting::Delegate<bool(scripting::Ref<TouchControl>)>;
    using ControlList = scripting::List<scripting::Ref<TouchControl>>;

    TouchControl();
    ~TouchControl() override;

    // The virtual operations are declared in their slot order, whatever their access.

    // The container queries the rig asks; each forwards to its On counterpart.
    virtual void CollectBindingSummaries(Internal::BindingSummaryList& list, const std::string& parentPath,
                                         const scripting::Ref<QuarnEngine::Object>& undoObject);
    virtual bool UsesKey(int32_t keyCode, InputRig* rig);
    virtual bool UsesAxis(const std::string& axisName, InputRig* rig);
    virtual bool EmulatesTouches();
    virtual bool EmulatesPointerPosition();

protected:
    // The subclass's initialisation, after the connections are made; its per-frame work; its teardown.
    virtual void OnControlInit() {}
    virtual void OnControlUpdate() {}
    virtual void OnControlDestroy() {}
    virtual void OnCollectBindingSummaries(Internal::BindingSummaryList&, const std::string&, const scripting::Ref<QuarnEngine::Object>&) {}
    virtual bool OnIsBoundToKey(int32_t, InputRig*) { return false; }
    virtual bool OnIsBoundToAxis(const std::string&, InputRig*) { return false; }
    virtual bool OnIsEmulatingTouches() { return false; }
    virtual bool OnIsEmulatingMousePosition() { return false; }

public:
    // The touch protocol. A touch is offered with OnTouchStart (sender: the relaying control, or none);
    // true means the control took it.
    virtual void ClearControlState() {}
    virtual void ReleaseAllTouches() {}
    virtual bool OnTouchStart(PointerTouch* touch, TouchControl* sender, TouchStartMode startMode);
    virtual bool OnTouchEnd(PointerTouch* touch, TouchEndMode endMode);
    virtual bool OnTouchMove(PointerTouch* touch);
    virtual bool AgreesWith(bool value);
    virtual bool AcceptsSwipeOnto(PointerTouch* touch);
    virtual bool AcceptsSwipeOntoFromList(PointerTouch* touch);
    virtual bool LetsFingerPassOn(PointerTouch* touch);
    // touch may be none.
    virtual bool AcceptsDirectPress(PointerTouch* touch);
    virtual bool AcceptsRelayedPress(TouchControl* sender, PointerTouch* touch);
    virtual float GetAlpha();
    // Finds the nearest ancestor rig, router and canvas (the control's own object is not searched).
    virtual void ConnectToAncestors();
    // The shape's rectangle in local space: the unit rectangle without a rect transform; the centred
    // square of the shorter side for squares and circles.
    virtual QuarnEngine::Rect GetLocalRect();
    virtual void DrawGizmos(bool selected);

    // Connections
    InputRig* GetRig() const { return rig.Get(); }
    const scripting::Ref<QuarnEngine::Canvas>& GetCanvas() const { return canvas; }
    TouchControlRouter* GetRouter() const { return router; }
    // A destroyed rig or router counts as none.
    void SetRig(const scripting::Ref<InputRig>& newRig);
    void SetRouter(TouchControlRouter* newRouter);
    // The canvas's world camera, except for a screen-space overlay canvas or without a canvas.
    scripting::Ref<QuarnEngine::Camera> GetCanvasCamera();

    // Visibility
    void ShowOrHide(bool show, bool skipAnimation);
    void Show(bool skipAnimation) { ShowOrHide(true, skipAnimation); }
    void Hide(bool skipAnimation) { ShowOrHide(false, skipAnimation); }
    bool IsHidden() const { return hiddenReasons != 0; }
    bool IsShown() const { return hiddenReasons == 0; }
    bool IsVisible();
    bool IsTransparentWhileShown();
    // Bits outside 0..31 are ignored. Any reason left set releases the control's touches.
    void SetHiddenReason(int32_t bit, bool on);
    bool HasHiddenReason(int32_t bit) const;
    uint32_t GetHiddenReasons() const { return hiddenReasons; }
    void UpdateHiddenState(bool skipAnimation);
    // The fade's alpha, without what a subclass adds in GetAlpha.
    float GetFadeAlpha() const { return alpha; }
    bool IsFading() const { return fading; }

    // Animators
    void AddAnimator(const scripting::Ref<ControlFollowerBase>& animator);
    void RemoveAnimator(const scripting::Ref<ControlFollowerBase>& animator);
    const scripting::Ref<scripting::List<scripting::Ref<ControlFollowerBase>>>& GetAnimators() const { return animators; }
    void UpdateAnimators(bool skipAnimation);

    // Once per frame, from the rig.
    void UpdateControl();

    // Geometry. An offset is a world-space shift added before the conversion.
    QuarnEngine::Vector3 GetWorldPosition();
    void SetWorldPosition(float x, float y);
    QuarnEngine::Vector3 ScreenToWorldPoint(const scripting::Ref<QuarnEngine::Camera>& camera, QuarnEngine::Vector2 screenPoint);
    QuarnEngine::Vector2 WorldToLocalPoint(QuarnEngine::Vector3 worldPoint, QuarnEngine::Vector2 offset);
    QuarnEngine::Vector2 WorldToLocalPoint(QuarnEngine::Vector3 worldPoint);
    QuarnEngine::Vector2 ScreenToLocalPoint(const scripting::Ref<QuarnEngine::Camera>& camera, QuarnEngine::Vector2 screenPoint,
                                            QuarnEngine::Vector2 offset);
    QuarnEngine::Vector2 ScreenToLocalPoint(const scripting::Ref<QuarnEngine::Camera>& camera, QuarnEngine::Vector2 screenPoint);
    QuarnEngine::Vector2 ScreenToNormalizedPoint(const scripting::Ref<QuarnEngine::Camera>& camera, QuarnEngine::Vector2 screenPoint,
                                                 QuarnEngine::Vector2 offset);
    QuarnEngine::Vector2 ScreenToNormalizedPoint(const scripting::Ref<QuarnEngine::Camera>& camera, QuarnEngine::Vector2 screenPoint);
    QuarnEngine::Vector2 LocalToNormalizedPoint(QuarnEngine::Vector2 localPoint);
    QuarnEngine::Vector2 WorldToNormalizedPoint(QuarnEngine::Vector3 worldPoint, QuarnEngine::Vector2 offset);
    QuarnEngine::Vector2 WorldToNormalizedPoint(QuarnEngine::Vector3 worldPoint);
    QuarnEngine::Vector2 NormalizedToLocalPoint(QuarnEngine::Vector2 n);
    QuarnEngine::Vector2 NormalizedToLocalOffset(QuarnEngine::Vector2 n);
    QuarnEngine::Vector3 NormalizedToWorldPoint(QuarnEngine::Vector2 n);
    QuarnEngine::Vector3 NormalizedToWorldOffset(QuarnEngine::Vector2 n);
    // The world point unchanged without a camera.
    static QuarnEngine::Vector2 WorldToScreenPoint(const scripting::Ref<QuarnEngine::Camera>& camera, QuarnEngine::Vector3 worldPoint);
    QuarnEngine::Vector2 LocalToScreenPoint(QuarnEngine::Vector2 localPoint, const scripting::Ref<QuarnEngine::Camera>& camera);
    QuarnEngine::Vector3 WorldToLocalDirection(QuarnEngine::Vector2 vector);
    QuarnEngine::Vector3 GetWorldCenter();
    QuarnEngine::Vector2 GetScreenCenter(const scripting::Ref<QuarnEngine::Camera>& camera);
    QuarnEngine::Bounds GetWorldBounds();
    QuarnEngine::Vector3 GetWorldBoundsSize();
    QuarnEngine::Matrix4x4 GetWorldToNormalizedMatrix();
    QuarnEngine::Matrix4x4 GetNormalizedToWorldMatrix();
    bool IsRound() const { return shape == ControlShape::Circle || shape == ControlShape::Ellipse; }

    // Shape tests. Points on the border count as inside. A finger radius below 0.001 (or
    // ignoreFingerRadius) reports exact hits only.
    bool IsLocalPointInside(QuarnEngine::Vector2 localPoint);
    bool IsScreenPointInside(const scripting::Ref<QuarnEngine::Camera>& camera, QuarnEngine::Vector2 screenPoint);
    bool HitTest(const scripting::Ref<QuarnEngine::Camera>& camera, QuarnEngine::Vector2 screenPoint, TouchControlHit& hit,
                 float fingerRadius);

    // Placement of floating controls: the centre that puts the world point on the shape's edge when it
    // lies outside (moved tells whether it did), and the position that keeps the shape inside a rect
    // transform or another control's rectangle.
    QuarnEngine::Vector3 GetCenterToKeepPointOnEdge(QuarnEngine::Vector3 worldPoint, QuarnEngine::Vector2 offset, bool& moved);
    QuarnEngine::Vector3 GetCenterToKeepPointOnEdge(QuarnEngine::Vector3 worldPoint, QuarnEngine::Vector2 offset);
    QuarnEngine::Vector3 KeepInsideRect(const scripting::Ref<QuarnEngine::Transform>& container, QuarnEngine::Vector3 worldPosition);
    QuarnEngine::Vector3 KeepInsideControl(const scripting::Ref<TouchControl>& other, QuarnEngine::Vector3 worldPosition);

    // Swipe rules for subclasses.
    bool ReleaseIfSwipedOff(PointerTouch* touch, TouchStartMode startMode);
    bool LetsTouchSwipeOverFor(PointerTouch* touch, PointerTouch* heldTouch, TouchStartMode heldStartMode) const;

    // Orders by world z (0.001 tolerance); none sorts last.
    static int32_t CompareDepth(const scripting::Ref<TouchControl>& a, const scripting::Ref<TouchControl>& b);

    // The engine's gizmo messages; only an initialised control draws.
    void HandleDrawGizmos();
    void HandleDrawGizmosSelected();

    // Configuration
    bool ignoreFingerRadius = false;
    bool noDirectTouch = false;
    bool passTouchThrough = false;
    bool rejectSharedTouch = false;
    bool canBeSwipedOnto = false;
    bool restrictSwipeOverToTargets = false;
    SwipeOverOthersMode swipeOverOthersMode = SwipeOverOthersMode::OnlyIfTouchedDirectly;
    SwipeOffMode swipeOffMode = SwipeOffMode::OnlyIfSwipedOnto;
    scripting::Ref<ControlList> swipeOverTargets;
    ControlShape shape = ControlShape::Rectangle;
    scripting::Ref<scripting::List<scripting::Ref<ControlFollowerBase>>> animators;
    scripting::Ref<Internal::DisablingConditions> disablingConditions;

protected:
    void OnInit() override;
    void OnDestroy() override;
    void OnEnable() override;
    void OnDisable() override;

    // Fades the alpha toward the target over the duration (0.0001 or less jumps at once).
    void StartFade(float target, float duration);
    void UpdateFade();
    void UpdateVisibilityFade(bool skipAnimation);

    uint32_t hiddenReasons = 0;
    scripting::Ref<InputRig> rig;
    scripting::Ref<QuarnEngine::Canvas> canvas;
    // The router keeps the registration: it clears this pointer when it goes away.
    TouchControlRouter* router = nullptr;
    bool fading = false;
    float fadeStartAlpha = 1.0f;
    float fadeTargetAlpha = 1.0f;
    float alpha = 1.0f;
    float fadeDuration = 0.0f;
    float fadeTime = 0.0f;

private:
    QuarnEngine::Vector3 KeepInside(const QuarnEngine::Matrix4x4& containerWorldToLocal, const QuarnEngine::Matrix4x4& containerLocalToWorld,
                                    const QuarnEngine::Rect& containerRect, bool round, QuarnEngine::Vector3 worldPosition);
};

// One control under a screen point, as the hit test found it.
class TouchControl::TouchControlHit : public scripting::ScriptObject
{
public:
    void Clear() { control = nullptr; }
    bool IsEmpty() const { return control == nullptr; }
    void CopyFrom(const TouchControlHit& other);
    // An exact hit beats a near miss; at equal rounded depth the point nearer the centre wins,
    // otherwise the smaller depth.
    bool IsBetterThan(const TouchControlHit& other) const;

    TouchControl* control = nullptr;
    // World z of the control's transform.
    float depth = 0.0f;
    // Outside the shape but within the finger radius.
    bool nearMiss = false;
    QuarnEngine::Vector2 localPoint;
    // The point itself on an exact hit, else the shape's border point toward it.
    QuarnEngine::Vector2 clampedLocalPoint;
    QuarnEngine::Vector2 screenPoint;
    QuarnEngine::Vector2 clampedScreenPoint;
    // Squared screen distance between the point and the shape's centre on screen.
    float centerDistanceSq = 0.0f;
};

// The controls under a screen point, best first. Records are pooled: clearing keeps them for reuse, so
// a router that picks on every pointer event does not allocate once warmed up.
class TouchControl::TouchControlHitList : public scripting::ScriptObject
{
public:
    TouchControlHitList();

    // The first control, in list order, that passes the filter (when given) and is hit.
    bool PickFirst(const ControlList& controls, const scripting::Ref<QuarnEngine::Camera>& camera, QuarnEngine::Vector2 screenPoint,
                   const scripting::Ref<TouchControlFilter>& filter, float fingerRadius);
    // Up to max(maxHits, 1) hits, best first; the number kept.
    int32_t PickSorted(const ControlList& controls, const scripting::Ref<QuarnEngine::Camera>& camera, QuarnEngine::Vector2 screenPoint,
                       int32_t maxHits, const scripting::Ref<TouchControlFilter>& filter, float fingerRadius);

    int32_t GetCount() const { return static_cast<int32_t>(m_Used.size()); }
    // Index errors raise System.ArgumentOutOfRangeException.
    const TouchControlHit& Get(int32_t index) const;
    const TouchControlHit& operator[](int32_t index) const { return Get(index); }

    // The pool.
    void Clear();
    // Fills the free list with fresh records up to the capacity.
    void EnsureCapacity(int32_t capacity);
    // A record from the free list (a fresh one when it is empty), inserted at the index or appended.
    TouchControlHit& Add();
    TouchControlHit& Insert(int32_t index);
    void RemoveAt(int32_t index);
    int32_t GetFreeCount() const { return static_cast<int32_t>(m_Free.size()); }

private:
    TouchControlHit& TakeFree();

    std::vector<scripting::Ref<TouchControlHit>> m_Used;
    std::vector<scripting::Ref<TouchControlHit>> m_Free;
    scripting::Ref<TouchControlHit> m_Scratch;
};
} // namespace Ruskel2
