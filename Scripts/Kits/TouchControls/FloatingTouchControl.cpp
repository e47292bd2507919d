/*
 * Runs a touch control that fades in when pressed, moves to the finger, follows it and glides
 * home, and a region that hands its presses to such a control. The touch callbacks note the finger
 * and queue presses, targets and releases in three touch states, for world, screen and local
 * coordinates. OnControlUpdate then advances these states and turns them into fades and movement,
 * in an order that matters. A twin rect keeps the home position while the control is away from it.
 * Control and region refer to each other, and a separate flag tells whether that link counts.
 */
#include "Scripts/Kits/TouchControls/FloatingTouchControl.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/Internal/TouchState.h"
#include "Scripts/Kits/TouchControls/PointerTouch.h"
#include "Scripts/Kits/TouchControls/TouchControlsTexts.h"

using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace Ruskel2
{
namespace
{
// Fades this short or shorter finish at once, so UpdateOwnFade does not divide by a duration of
// zero.
constexpr float kDurationEpsilon = 0.001f;
// From this fade value up, PlaceOnPress treats the control as still visible.
constexpr float kVisibleAlpha = 0.001f;
constexpr float kSwipeAlpha = 0.0001f;
// Seconds of smoothing at a touchSmoothing of 1.
constexpr float kSmoothingSpan = 0.1f;
// Seconds a glide takes at a moveAnimationFactor of 1.
constexpr float kGlideSpan = 0.2f;
// Not saved with the scene, in the editor or in a build, and not unloaded as unused.
constexpr auto kHomeRectHideFlags = static_cast<QuarnEngine::HideFlags>(52);

bool FloatingObjectLives(const scripting::Ref<QuarnEngine::Object>& object) { return QuarnEngine::Object::OperatorBool(object); }

// Repairs the field in place and appends a report that starts with a separator, which
// CheckStoredData cuts off the first entry. Infinities are replaced just like NaN.
void FloatingCheckNumber(std::string& problems, const char* field, float& value, float fallback)
{
    if (std::isfinite(value))
        return;
    problems += std::string("; ") + field + " is not a finite number (" + std::to_string(fallback) + " is used)";
    value = fallback;
}

// One bad component resets the whole vector, so (NaN, 3) becomes (0, 0).
void FloatingCheckOffset(std::string& problems, const char* field, Vector2& value)
{
    if (std::isfinite(value.x) && std::isfinite(value.y))
        return;
    problems += std::string("; ") + field + " is not a finite vector ((0, 0) is used)";
    value = Vector2::get_zero();
}
} // namespace

// The three touch states exist from construction on, so the touch methods use them without a null
// test.
FloatingTouchControl::FloatingTouchControl()
    : localTouch(new Internal::TouchState()), screenTouch(new Internal::TouchState()), worldTouch(new Internal::TouchState())
{
}

FloatingTouchControl::~FloatingTouchControl() = default;

// ---------------------------------------------------------------------------------------------------
// Region link

void FloatingTouchControl::SetRegion(const scripting::Ref<FloatingControlRegion>& newRegion)
{
    // Stored before the region is called, because SetHostedControl calls back into SetRegionLink,
    // which compares the caller with this field.
    region = newRegion;
    if (region && FloatingObjectLives(region) && region->EnsureInitialized())
        region->SetHostedControl(this);
}

FloatingControlRegion* FloatingTouchControl::GetRegion() const
{
    // A stored region counts only while it is linked, live and not destroyed; callers get null
    // otherwise and need no further test.
    if (!regionLinked || !region || !FloatingObjectLives(region) || region->IsDestroyed())
        return nullptr;
    return region.Get();
}

void FloatingTouchControl::SetRegionLink(FloatingControlRegion* linkingRegion)
{
    // Only the stored region can set the link; null or any other region clears it.
    regionLinked = linkingRegion != nullptr && linkingRegion == region.Get();
}

void FloatingTouchControl::SetTouchSmoothing(float value)
{
    // A value that is not a number counts as no smoothing: the clamp keeps NaN, and a NaN smoothing time
    // would make every smoothed touch position NaN.
    touchSmoothing = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    // A value of 0.5 gives 0.05 seconds. All three states get the same time, so their smoothed
    // positions stay in step.
    const float seconds = touchSmoothing * kSmoothingSpan;
    worldTouch->SetSmoothingTime(seconds);
    screenTouch->SetSmoothingTime(seconds);
    localTouch->SetSmoothingTime(seconds);
}

// ---------------------------------------------------------------------------------------------------
// Own visibility

void FloatingTouchControl::StartFade(float target, float duration)
{
    // A fade starts from the present alpha, so one that interrupts another at 0.4 goes on from 0.4
    // without a jump. A duration that is NaN fails this test and takes the immediate branch.
    if (duration > kDurationEpsilon)
    {
        fadeDuration = duration;
        fadeStartAlpha = fadeAlpha;
        fading = true;
    }
    else
    {
        fadeAlpha = fadeStartAlpha = target;
        fading = false;
    }
    fadeTime = 0.0f;
    fadeTargetAlpha = target;
}

void FloatingTouchControl::Show(bool animated)
{
    hidden = false;
    hidePending = false;
    StartFade(1.0f, animated ? fadeInDuration : 0.0f);
}

void FloatingTouchControl::Hide(bool delayed)
{
    if (delayed)
    {
        // A repeated delayed hide must not restart the wait, or calls made every frame would keep
        // the control visible.
        if (hidden)
            return;
        // The flag is set at once, though the alpha stays as it is until UpdateOwnFade has counted
        // hideDelay and started the fade.
        hidden = true;
        hidePending = true;
        hideTime = 0.0f;
        return;
    }
    // The immediate hide drops a running fade and a pending wait, so neither can change the alpha
    // afterwards.
    hidden = true;
    hidePending = false;
    fading = false;
    fadeAlpha = fadeStartAlpha = fadeTargetAlpha = idleAlpha;
}

void FloatingTouchControl::ResetVisibility()
{
    // A floating control that fades when idle starts hidden at idleAlpha; any other starts fully
    // shown. All three alpha values are set alike so that no remainder of an old fade survives.
    hidden = IsFloating() && fadeOutWhenIdle;
    fadeAlpha = fadeStartAlpha = fadeTargetAlpha = hidden ? idleAlpha : 1.0f;
    fading = false;
    hidePending = false;
}

void FloatingTouchControl::UpdateOwnFade()
{
    const float dt = Internal::KitMath::GetFrameTime();
    if (fading)
    {
        fadeTime += dt;
        // Past the end the exact target is taken. Before it, a fade from 0 to 1 over 0.2 seconds
        // stands at 0.25 after 0.05 seconds.
        if (fadeTime > fadeDuration)
        {
            fadeAlpha = fadeTargetAlpha;
            fading = false;
        }
        else
        {
            fadeAlpha = QuarnEngine::Mathf::Lerp(fadeStartAlpha, fadeTargetAlpha, fadeTime / fadeDuration);
        }
    }
    // The wait is counted after the fade step, so a fade-out that starts here moves for the first
    // time in the next frame. It also replaces a fade-in still running and goes on from the alpha
    // reached.
    if (hidden && hidePending)
    {
        hideTime += dt;
        if (hideTime >= hideDelay)
        {
            hidePending = false;
            StartFade(idleAlpha, fadeOutDuration);
            fadeTime = 0.0f;
        }
    }
}

// The own fade and the base class's fade multiply: 0.5 and 0.5 give 0.25.
float FloatingTouchControl::GetAlpha() { return fadeAlpha * TouchControl::GetFadeAlpha(); }

// ---------------------------------------------------------------------------------------------------
// Position

Vector3 FloatingTouchControl::GetHomePosition()
{
    if (FloatingObjectLives(homeRect))
        return homeRect->get_position();
    // Without a home rect the present position is home, so a glide home stays in place.
    return GetWorldPosition();
}

void FloatingTouchControl::GlideTo(Vector3 position)
{
    // The glide starts where the control is now, so a new target given halfway bends the path
    // without a jump, and the time starts over.
    targetPosition = position;
    glideStartPosition = GetWorldPosition();
    glideTime = 0.0f;
    gliding = true;
}

void FloatingTouchControl::MoveTo(Vector3 position, bool animated)
{
    if (animated)
    {
        GlideTo(position);
        return;
    }
    SetWorldPosition(position.x, position.y);
    // The target is read back from the control, since only x and y were set and the depth is its
    // own.
    targetPosition = GetWorldPosition();
    gliding = false;
}

void FloatingTouchControl::UpdateGlide()
{
    if (!gliding)
        return;
    glideTime += Internal::KitMath::GetFrameTime();
    const float duration = moveAnimationFactor * kGlideSpan;
    // Written as a negated comparison so that a duration of zero or NaN also ends the glide here,
    // before the division below. A moveAnimationFactor of 0.5 gives 0.1 seconds, and after 0.025
    // of them the control is a quarter of the way.
    if (!(glideTime < duration))
    {
        gliding = false;
        SetWorldPosition(targetPosition.x, targetPosition.y);
        return;
    }
    const Vector3 p = Vector3::Lerp(glideStartPosition, targetPosition, glideTime / duration);
    SetWorldPosition(p.x, p.y);
}

void FloatingTouchControl::UpdateHomeRect()
{
    auto* own = dynamic_cast<QuarnEngine::RectTransform*>(get_transform().Get());
    // The twin is made once; later calls find it alive and only copy the layout again.
    if (!FloatingObjectLives(homeRect))
    {
        scripting::Ref<QuarnEngine::GameObject> twin = QuarnEngine::GameObject::New(get_name() + Texts::kHomeRectNameSuffix);
        twin->set_hideFlags(kHomeRectHideFlags);
        homeRect = twin->AddComponent<QuarnEngine::RectTransform>();
        // The twin shares the control's parent, so that the copied anchors and offsets refer to
        // the same rect.
        if (homeRect)
            homeRect->SetParent(get_transform()->get_parent(), false);
    }
    // Without a rect transform of its own the control has no layout to copy, and the twin keeps
    // its default one.
    if (!homeRect || own == nullptr)
        return;
    // This records the layout of this moment as home, so a call while the control is away from its
    // place would make that spot the new home.
    homeRect->set_anchoredPositionWithDepth(own->get_anchoredPositionWithDepth());
    homeRect->set_anchorMax(own->get_anchorMax());
    homeRect->set_anchorMin(own->get_anchorMin());
    homeRect->set_offsetMin(own->get_offsetMin());
    homeRect->set_offsetMax(own->get_offsetMax());
    homeRect->set_pivot(own->get_pivot());
}

// ---------------------------------------------------------------------------------------------------
// Life cycle

void FloatingTouchControl::CheckStoredData()
{
    // Only values that are not finite are repaired; ranges are not checked. touchSmoothing is left
    // out because SetTouchSmoothing deals with NaN and clamps the rest.
    std::string problems;
    FloatingCheckNumber(problems, "idleAlpha", idleAlpha, 0.0f);
    FloatingCheckNumber(problems, "fadeInDuration", fadeInDuration, 0.2f);
    FloatingCheckNumber(problems, "hideDelay", hideDelay, 0.5f);
    FloatingCheckNumber(problems, "fadeOutDuration", fadeOutDuration, 0.5f);
    FloatingCheckNumber(problems, "moveAnimationFactor", moveAnimationFactor, 0.5f);
    FloatingCheckOffset(problems, "directTouchOffset", directTouchOffset);
    FloatingCheckOffset(problems, "regionTouchOffset", regionTouchOffset);
    if (problems.empty())
        return;
    // All problems go into one message; the first two characters are the separator before the
    // first entry.
    QuarnEngine::Debug::LogError(GetClass()->GetName() + " on '" + get_name() + "': damaged data: " + problems.substr(2),
                                 scripting::Ref<QuarnEngine::Object>(this));
}

void FloatingTouchControl::OnControlInit()
{
    // The repair comes first, since the steps after it and every later update use the stored
    // values.
    CheckStoredData();
    // Passing the stored values through their own setters links the region set in data and hands
    // the smoothing time to the touch states.
    SetRegion(region);
    SetTouchSmoothing(touchSmoothing);
    UpdateHomeRect();
}

void FloatingTouchControl::ConnectToAncestors()
{
    TouchControl::ConnectToAncestors();
    UpdateHomeRect();
}

void FloatingTouchControl::OnControlDestroy()
{
    ClearControlState();
    // The twin sits beside the control and not below it, so it does not go away with the control's
    // object and is destroyed here.
    if (FloatingObjectLives(homeRect))
        QuarnEngine::Object::Destroy(homeRect->get_gameObject());
    homeRect = nullptr;
}

void FloatingTouchControl::ClearControlState() { ResetVisibility(); }

void FloatingTouchControl::ReleaseAllTouches()
{
    if (activeTouch)
    {
        // A local reference keeps the touch valid through Detach, even if activeTouch is cleared
        // meanwhile.
        const scripting::Ref<PointerTouch> held = activeTouch;
        held->Detach(this, TouchEndMode::Cancelled);
        activeTouch = nullptr;
    }
    // The releases are queued as cancelled, and without a held finger too, so that no state stays
    // pressed.
    worldTouch->QueueReleaseAtTarget(true);
    screenTouch->QueueReleaseAtTarget(true);
    localTouch->QueueReleaseAtTarget(true);
}

void FloatingTouchControl::OnControlUpdate()
{
    // A held finger keeps the rig awake.
    if (activeTouch && rig)
        rig->WakeTouchControls();

    UpdateOwnFade();
    // Whether the control is still visible when a press lands: after this frame's fade step, before
    // the press fades it in.
    const float alphaBeforePress = fadeAlpha;

    // Queued presses and releases take effect here, so the tests for a fresh press or release have
    // to come after these calls.
    worldTouch->Update();
    screenTouch->Update();
    localTouch->Update();

    if (screenTouch->JustPressed())
    {
        hidden = false;
        hidePending = false;
        // The fade step of this frame is already done, so this fade-in shows from the next frame
        // on, unless its duration is too short and it ends at once.
        StartFade(1.0f, fadeInDuration > kDurationEpsilon ? fadeInDuration : 0.0f);
        PlaceOnPress(alphaBeforePress);
    }

    // Without a region the control goes home after every release; with one it does so only if
    // returnHomeOnRelease is set, and otherwise stays where it was left.
    if (worldTouch->JustReleased() && (!HasRegion() || returnHomeOnRelease))
        GlideTo(GetHomePosition());

    // Testing hidden makes this happen once per release. Otherwise hideTime would go back to zero
    // every frame and the wait would never end.
    if (IsFloating() && !worldTouch->IsPressed() && !hidden)
    {
        hidden = true;
        hidePending = true;
        hideTime = 0.0f;
    }

    // The flag describes the press alone. It is cleared only after PlaceOnPress has read it; done
    // earlier, a press from the region would be placed like a direct one.
    touchFromRegion = false;

    // A finger that is allowed to swipe off is not followed. With OnlyIfSwipedOnto, a direct press
    // is followed, while a touch that was swiped onto the control is not.
    if (worldTouch->IsPressed() && followFinger &&
        (swipeOffMode == SwipeOffMode::Never ||
         (swipeOffMode == SwipeOffMode::OnlyIfSwipedOnto && touchStartMode != TouchStartMode::SwipedOnto)))
        FollowFinger();

    // Comes last so that a glide started above makes its first step in this same frame.
    UpdateGlide();
}

void FloatingTouchControl::PlaceOnPress(float alphaBeforePress)
{
    // Jumping needs a region, and either jumpToTouch or a press that came through the region. In
    // the other cases the control stops where it is, which also ends a glide still under way.
    if (!(HasRegion() && (jumpToTouch || touchFromRegion)))
    {
        MoveTo(GetWorldPosition(), false);
        return;
    }
    const Vector2 start = worldTouch->GetStartPosition();
    // The finger gives x and y, while the control keeps its own depth.
    Vector3 m(start.x, start.y, GetWorldPosition().z);
    const Vector2 offset = touchFromRegion ? regionTouchOffset : directTouchOffset;
    if (offset.x != 0.0f || offset.y != 0.0f)
        m = m - NormalizedToWorldOffset(offset);
    // An idleAlpha of 0.3, for example, keeps this true even when the control has faded out
    // completely.
    const bool stillVisible = alphaBeforePress >= kVisibleAlpha;
    if (stillVisible && !jumpWhenVisible)
    {
        // A finger inside the visible control leaves it where it is; one outside drags it by its edge.
        bool moved = false;
        m = GetCenterToKeepPointOnEdge(m, Vector2::get_zero(), moved);
        if (!moved)
            m = GetWorldPosition();
    }
    // A visible control glides to the new place; an invisible one is put there at once, since
    // nobody would see it move.
    MoveTo(KeepInsideBounds(m), stillVisible);
}

void FloatingTouchControl::FollowFinger()
{
    // The smoothed position is followed, not the raw one, so touchSmoothing also steadies the
    // movement.
    const Vector2 smooth = worldTouch->GetSmoothPosition();
    Vector3 m(smooth.x, smooth.y, GetWorldPosition().z);
    if (!stickToFinger)
    {
        const Vector3 present = GetWorldPosition();
        bool moved = false;
        // The part of a running glide still to go is passed along: at x 3 with a target of 5 it is
        // -2. PlaceOnPress passes zero instead.
        m = GetCenterToKeepPointOnEdge(m, Vector2(present.x - targetPosition.x, present.y - targetPosition.y), moved);
        // Leaving here keeps the target of a glide already under way.
        if (!moved)
            return;
    }
    m = KeepInsideBounds(m);
    // The glide restarts every frame, so the control eases after the finger. With a glide of 0.1
    // seconds and frames of 0.02, it covers a fifth of the remaining way in each frame.
    targetPosition = m;
    glideStartPosition = GetWorldPosition();
    glideTime = 0.0f;
    gliding = true;
}

Vector3 FloatingTouchControl::KeepInsideBounds(Vector3 position)
{
    if (keepInsideRegion && HasRegion())
        position = KeepInsideControl(scripting::Ref<TouchControl>(GetRegion()), position);
    // The canvas comes after the region, so it has the last word when both limits cannot be met.
    if (keepInsideCanvas && FloatingObjectLives(canvas))
        position = KeepInsideRect(canvas->get_transform(), position);
    return position;
}

// ---------------------------------------------------------------------------------------------------
// Touch protocol

Vector2 FloatingTouchControl::ToLocalFrame(Vector2 screenPoint)
{
    // Only the control's rotation is undone, not its position or scale, so the result is not
    // relative to its centre. For a control turned by 90 degrees about z, (1, 0) becomes (0, -1).
    const Vector3 rotated = QuarnEngine::Quaternion::Inverse(get_transform()->get_rotation()) * Vector3(screenPoint.x, screenPoint.y, 0.0f);
    return Vector2(rotated.x, rotated.y);
}

void FloatingTouchControl::QueueTouchPress(PointerTouch* touch, Vector2 start, Vector2 current)
{
    // The same press goes into all three states. They have to be fed together, because
    // OnControlUpdate reads the press from the screen state and the release from the world state.
    const Vector3 worldStart = ScreenToWorldPoint(touch->camera, start);
    const Vector3 worldCurrent = ScreenToWorldPoint(touch->camera, current);
    worldTouch->QueuePress(touch->isMouse, Vector2(worldStart.x, worldStart.y), Vector2(worldCurrent.x, worldCurrent.y), 0.0f);
    screenTouch->QueuePress(touch->isMouse, start, current, 0.0f);
    localTouch->QueuePress(touch->isMouse, ToLocalFrame(start), ToLocalFrame(current), 0.0f);
}

void FloatingTouchControl::SetTouchTargets(PointerTouch* touch, Vector2 point)
{
    const Vector3 world = ScreenToWorldPoint(touch->camera, point);
    worldTouch->SetTargetPosition(Vector2(world.x, world.y));
    screenTouch->SetTargetPosition(point);
    localTouch->SetTargetPosition(ToLocalFrame(point));
}

bool FloatingTouchControl::OnTouchStart(PointerTouch* touch, TouchControl* sender, TouchStartMode startMode)
{
    // The control holds one finger at a time; a second one is refused until the first has been let
    // go.
    if (touch == nullptr || activeTouch)
        return false;
    activeTouch = touch;
    touch->Attach(this);
    // A direct press starts where the finger went down. One that was swiped on or relayed starts
    // where the finger is now: down at x 100 and now at 300, it starts at 300, so the way before
    // does not count as movement.
    const Vector2 start = startMode != TouchStartMode::Direct ? touch->position : touch->startPosition;
    QueueTouchPress(touch, start, touch->position);
    // Only a sender other than the control itself marks the press as relayed; PlaceOnPress reads
    // this at the next update.
    touchFromRegion = sender != nullptr && sender != this;
    touchStartMode = startMode;
    return true;
}

bool FloatingTouchControl::OnTouchMove(PointerTouch* touch)
{
    // Moves of any finger but the one held are refused.
    if (touch == nullptr || touch != activeTouch.Get())
        return false;
    // The target is set before the swipe-off test, so a release caused by that test happens at the
    // newest position.
    SetTouchTargets(touch, touch->position);
    ReleaseIfSwipedOff(touch, touchStartMode);
    return true;
}

bool FloatingTouchControl::OnTouchEnd(PointerTouch* touch, TouchEndMode endMode)
{
    if (touch == nullptr || touch != activeTouch.Get())
        return false;
    // Cleared at once, while the release itself waits in the touch states for the next update.
    activeTouch = nullptr;
    // Every end mode except Released counts as a cancelled touch.
    const bool cancelled = endMode != TouchEndMode::Released;
    worldTouch->QueueReleaseAtTarget(cancelled);
    screenTouch->QueueReleaseAtTarget(cancelled);
    localTouch->QueueReleaseAtTarget(cancelled);
    return true;
}

bool FloatingTouchControl::CanTakeNewTouch() { return !IsHidden() && !activeTouch; }

// noDirectTouch blocks only presses on the control itself; those relayed by a region still get
// through.
bool FloatingTouchControl::AcceptsDirectPress(PointerTouch*) { return !noDirectTouch && CanTakeNewTouch(); }

bool FloatingTouchControl::AcceptsRelayedPress(TouchControl*, PointerTouch*) { return CanTakeNewTouch(); }

// A swipe also needs some visible alpha, which a press does not, so a finger passing over a
// faded-out control does not catch it.
bool FloatingTouchControl::AcceptsSwipeOnto(PointerTouch*) { return CanTakeNewTouch() && GetAlpha() > kSwipeAlpha; }

bool FloatingTouchControl::AcceptsSwipeOntoFromList(PointerTouch*) { return canBeSwipedOnto && CanTakeNewTouch() && GetAlpha() > kSwipeAlpha; }

bool FloatingTouchControl::LetsFingerPassOn(PointerTouch* touch)
{
    return LetsTouchSwipeOverFor(touch, activeTouch.Get(), touchStartMode);
}

// ---------------------------------------------------------------------------------------------------
// Region

FloatingControlRegion::FloatingControlRegion() { ignoreFingerRadius = true; }

FloatingControlRegion::~FloatingControlRegion() = default;

void FloatingControlRegion::SetHostedControl(FloatingTouchControl* control)
{
    // Hosting the same control again changes nothing, and null does not clear the present one.
    if (control == nullptr || control == hostedControl.Get())
        return;
    // The earlier control is unlinked only if it still belongs to this region; one that has moved
    // to another region keeps its new link.
    if (hostedControl && hostedControl->GetRegion() == this)
        hostedControl->SetRegionLink(nullptr);
    hostedControl = control;
    control->SetRegionLink(this);
}

void FloatingControlRegion::OnControlInit() { ClearControlState(); }

void FloatingControlRegion::OnControlDestroy()
{
    ReleaseAllTouches();
    // The hosted control and the region refer to each other: the region lets go when it goes away.
    const scripting::Ref<FloatingTouchControl> hosted = std::move(hostedControl);
    // Only the link flag is cleared. The control keeps its region reference, but its GetRegion
    // returns null from now on.
    if (hosted && hosted->region.Get() == this)
        hosted->SetRegionLink(nullptr);
}

// The region holds no finger of its own: the hosted control attaches each touch to itself.
void FloatingControlRegion::ReleaseAllTouches() {}

bool FloatingControlRegion::OnTouchStart(PointerTouch* touch, TouchControl*, TouchStartMode)
{
    // The local reference keeps the hosted control alive for the whole call, even if the region
    // takes another one meanwhile.
    const scripting::Ref<FloatingTouchControl> hosted = hostedControl;
    if (!hosted || !FloatingObjectLives(hosted))
        return false;
    // The region names itself as the sender, by which the hosted control tells a relayed press
    // from a direct one.
    return hosted->OnTouchStart(touch, this, TouchStartMode::Relayed);
}

// Ends and moves are refused here, since the touch belongs to the hosted control once the press
// has been passed on.
bool FloatingControlRegion::OnTouchEnd(PointerTouch*, TouchEndMode) { return false; }

bool FloatingControlRegion::OnTouchMove(PointerTouch*) { return false; }

bool FloatingControlRegion::AcceptsDirectPress(PointerTouch*)
{
    // The region takes a press only when the hosted control can, so a second finger is refused
    // while the first is held.
    return !noDirectTouch && !IsHidden() && hostedControl && FloatingObjectLives(hostedControl) && hostedControl->CanTakeNewTouch();
}

bool FloatingControlRegion::AcceptsRelayedPress(TouchControl*, PointerTouch*)
{
    return !IsHidden() && hostedControl && FloatingObjectLives(hostedControl) && hostedControl->CanTakeNewTouch();
}

bool FloatingControlRegion::AcceptsSwipeOnto(PointerTouch*) { return false; }

bool FloatingControlRegion::AcceptsSwipeOntoFromList(PointerTouch*) { return false; }

bool FloatingControlRegion::LetsFingerPassOn(PointerTouch*) { return false; }
} // namespace Ruskel2

// ---------------------------------------------------------------------------------------------------
// Registration

SCRIPT_REGISTER_CLASS(Ruskel2::FloatingTouchControl, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "FloatingTouchControl")
{
    using Ruskel2::FloatingTouchControl;
    c.Base<Ruskel2::TouchControl>();
    c.Field("canFloat", &FloatingTouchControl::canFloat);
    c.Field("fadeOutWhenIdle", &FloatingTouchControl::fadeOutWhenIdle);
    c.Field("idleAlpha", &FloatingTouchControl::idleAlpha);
    c.Field("fadeInDuration", &FloatingTouchControl::fadeInDuration);
    c.Field("hideDelay", &FloatingTouchControl::hideDelay);
    c.Field("fadeOutDuration", &FloatingTouchControl::fadeOutDuration);
    c.Field("jumpToTouch", &FloatingTouchControl::jumpToTouch);
    c.Field("jumpWhenVisible", &FloatingTouchControl::jumpWhenVisible);
    c.Field("stickToFinger", &FloatingTouchControl::stickToFinger);
    c.Field("followFinger", &FloatingTouchControl::followFinger);
    c.Field("keepInsideRegion", &FloatingTouchControl::keepInsideRegion);
    c.Field("keepInsideCanvas", &FloatingTouchControl::keepInsideCanvas);
    c.Field("returnHomeOnRelease", &FloatingTouchControl::returnHomeOnRelease);
    c.Field("directTouchOffset", &FloatingTouchControl::directTouchOffset);
    c.Field("regionTouchOffset", &FloatingTouchControl::regionTouchOffset);
    c.Field("touchSmoothing", &FloatingTouchControl::touchSmoothing);
    c.Field("moveAnimationFactor", &FloatingTouchControl::moveAnimationFactor);
    // The reference is registered but the link flag is not, so OnControlInit builds the link anew
    // from this field.
    c.Field("region", &FloatingTouchControl::region);
    c.Method<&FloatingTouchControl::IsFloating>("IsFloating");
    c.Method<&FloatingTouchControl::ResetVisibility>("ResetVisibility");
}

SCRIPT_REGISTER_CLASS(Ruskel2::FloatingControlRegion, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "FloatingControlRegion")
{
    using Ruskel2::FloatingControlRegion;
    c.Base<Ruskel2::TouchControl>();
    c.Field("hostedControl", &FloatingControlRegion::hostedControl);
}
