#pragma once
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/TouchControls/TouchControl.h"

namespace QuarnEngine
{
class RectTransform;
}

namespace Ruskel2
{
namespace Internal
{
class TouchState;
}
class FloatingControlRegion;

// A touch control that can float. Linked to a region, a finger landing anywhere in the region makes
// the control jump under it, fade in and track the touch; after release it waits, fades out and may
// glide back to where it was laid out. Without a region it stays at its laid-out place, and can still
// follow or be dragged by the finger, gliding home after every release. The laid-out place is kept by
// a hidden twin rect transform, so the control itself is free to move. The base of buttons and
// stick-like controls. Main thread only.
class FloatingTouchControl : public TouchControl
{
public:
    FloatingTouchControl();
    ~FloatingTouchControl() override;

    // Region link
    // Stores the region; a live one is asked to host this control.
    void SetRegion(const scripting::Ref<FloatingControlRegion>& newRegion);
    // The region when it accepted this control, else null.
    FloatingControlRegion* GetRegion() const;
    bool HasRegion() const { return GetRegion() != nullptr; }
    bool IsFloating() const { return canFloat && HasRegion(); }
    // Linked when the region is the configured one; the region calls this.
    void SetRegionLink(FloatingControlRegion* linkingRegion);

    // Clamps to [0, 1] and hands the smoothing time to the three touch states.
    void SetTouchSmoothing(float value);

    // Own visibility, on top of the base's show/hide fade. The own alpha only.
    float GetFadeAlpha() const { return fadeAlpha; }
    void StartFade(float target, float duration);
    void Show(bool animated);
    // Delayed: the hide delay runs first, then the fade out; otherwise the idle alpha at once.
    void Hide(bool delayed);
    virtual void ResetVisibility();

    // Position
    // World position of the laid-out place.
    QuarnEngine::Vector3 GetHomePosition();
    void GlideTo(QuarnEngine::Vector3 position);
    // Only x and y change; the control keeps its z.
    void MoveTo(QuarnEngine::Vector3 position, bool animated);
    // Copies the control's layout into the home rect, creating it first when needed.
    void UpdateHomeRect();
    const scripting::Ref<QuarnEngine::RectTransform>& GetHomeRect() const { return homeRect; }
    bool IsGliding() const { return gliding; }
    bool IsIdle() const { return hidden; }
    PointerTouch* GetActiveTouch() const { return activeTouch.Get(); }

    // Whether the control can take a new finger: shown and not holding one. The region asks this.
    virtual bool CanTakeNewTouch();

    // Touch protocol
    void ClearControlState() override;
    void ReleaseAllTouches() override;
    bool OnTouchStart(PointerTouch* touch, TouchControl* sender, TouchStartMode startMode) override;
    bool OnTouchEnd(PointerTouch* touch, TouchEndMode endMode) override;
    bool OnTouchMove(PointerTouch* touch) override;
    bool AcceptsSwipeOnto(PointerTouch* touch) override;
    bool AcceptsSwipeOntoFromList(PointerTouch* touch) override;
    bool LetsFingerPassOn(PointerTouch* touch) override;
    bool AcceptsDirectPress(PointerTouch* touch) override;
    bool AcceptsRelayedPress(TouchControl* sender, PointerTouch* touch) override;
    // Own alpha times the base's fade alpha.
    float GetAlpha() override;
    void ConnectToAncestors() override;

    // Configuration
    bool canFloat = true;
    bool fadeOutWhenIdle = true;
    float idleAlpha = 0.0f;
    float fadeInDuration = 0.2f;
    float hideDelay = 0.5f;
    float fadeOutDuration = 0.5f;
    bool jumpToTouch = true;
    bool jumpWhenVisible = true;
    bool stickToFinger = false;
    bool followFinger = false;
    bool keepInsideRegion = true;
    bool keepInsideCanvas = true;
    bool returnHomeOnRelease = false;
    // In half-sizes of the control along its own axes, between the finger and the centre after a jump.
    QuarnEngine::Vector2 directTouchOffset;
    QuarnEngine::Vector2 regionTouchOffset;
    // In [0, 1]; each touch state smooths over this times 0.1 s.
    float touchSmoothing = 0.5f;
    // The glide takes this times 0.2 s.
    float moveAnimationFactor = 0.5f;
    scripting::Ref<FloatingControlRegion> region;

    // Run time
    bool regionLinked = false;
    bool touchFromRegion = false;
    TouchStartMode touchStartMode = TouchStartMode::Direct;
    // The present touch in the control's rotated screen frame, in screen pixels, and on its plane.
    scripting::Ref<Internal::TouchState> localTouch;
    scripting::Ref<Internal::TouchState> screenTouch;
    scripting::Ref<Internal::TouchState> worldTouch;

protected:
    void OnControlInit() override;
    void OnControlDestroy() override;
    void OnControlUpdate() override;

    // How far the control is from where its glide takes it (zero when it is not gliding): an offset
    // for the conversions of a point held still on screen, so that the reading does not bend while
    // the control glides.
    QuarnEngine::Vector2 GetGlideOffset()
    {
        if (!gliding)
            return QuarnEngine::Vector2(0.0f, 0.0f);
        const QuarnEngine::Vector3 present = GetWorldPosition();
        return QuarnEngine::Vector2(present.x - targetPosition.x, present.y - targetPosition.y);
    }

    scripting::Ref<PointerTouch> activeTouch;
    scripting::Ref<QuarnEngine::RectTransform> homeRect;
    QuarnEngine::Vector3 targetPosition;
    QuarnEngine::Vector3 glideStartPosition;
    bool gliding = false;
    float glideTime = 0.0f;
    // Idle: hidden or waiting to hide.
    bool hidden = false;
    // These shadow the base's fade on purpose: the base fades for show/hide reasons, these for idleness.
    bool fading = false;
    bool hidePending = false;
    float fadeDuration = 0.0f;
    float fadeTime = 0.0f;
    float hideTime = 0.0f;
    float fadeAlpha = 1.0f;
    float fadeStartAlpha = 1.0f;
    float fadeTargetAlpha = 1.0f;

private:
    // Times, the idle alpha and the offsets that are not finite numbers (damaged stored data) are put
    // back to their defaults, with one error naming the control and the fields.
    void CheckStoredData();
    void UpdateOwnFade();
    void UpdateGlide();
    void PlaceOnPress(float alphaBeforePress);
    void FollowFinger();
    QuarnEngine::Vector3 KeepInsideBounds(QuarnEngine::Vector3 position);
    void QueueTouchPress(PointerTouch* touch, QuarnEngine::Vector2 start, QuarnEngine::Vector2 current);
    void SetTouchTargets(PointerTouch* touch, QuarnEngine::Vector2 point);
    QuarnEngine::Vector2 ToLocalFrame(QuarnEngine::Vector2 screenPoint);
};

// An invisible control over part of the screen that hands every press inside it to its hosted
// floating control, which then jumps to the finger. It never keeps a touch of its own.
class FloatingControlRegion : public TouchControl
{
public:
    FloatingControlRegion();
    ~FloatingControlRegion() override;

    FloatingTouchControl* GetHostedControl() const { return hostedControl.Get(); }
    // The old hosted control is unlinked when it was linked to this region.
    void SetHostedControl(FloatingTouchControl* control);

    void ReleaseAllTouches() override;
    bool OnTouchStart(PointerTouch* touch, TouchControl* sender, TouchStartMode startMode) override;
    bool OnTouchEnd(PointerTouch* touch, TouchEndMode endMode) override;
    bool OnTouchMove(PointerTouch* touch) override;
    bool AcceptsSwipeOnto(PointerTouch* touch) override;
    bool AcceptsSwipeOntoFromList(PointerTouch* touch) override;
    bool LetsFingerPassOn(PointerTouch* touch) override;
    bool AcceptsDirectPress(PointerTouch* touch) override;
    bool AcceptsRelayedPress(TouchControl* sender, PointerTouch* touch) override;

    scripting::Ref<FloatingTouchControl> hostedControl;

protected:
    void OnControlInit() override;
    void OnControlDestroy() override;
};
} // namespace Ruskel2
