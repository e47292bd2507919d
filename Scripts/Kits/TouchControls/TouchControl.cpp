/*
 * Base behaviour of the on-screen controls: finding the rig, router and canvas among the
 * ancestors, visibility with fading, coordinate conversion, hit testing and swipe rules. OnInit
 * connects the control before its own setup runs, and UpdateControl then advances the fade, the
 * control and its animators in that order. Reasons to hide are gathered as bits, and while one is
 * set the touches are released and the alpha heads for zero. Geometry goes from screen to world to
 * local to normalized space, with GetLocalRect as the common base. Hit tests fill records that
 * TouchControlHitList recycles and ranks.
 */
#include "Scripts/Kits/TouchControls/TouchControl.h"

#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Plane.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/TouchControls/ControlFollowerBase.h"
#include "Scripts/Kits/TouchControls/InputRig.h"
#include "Scripts/Kits/TouchControls/Internal/DisablingConditions.h"
#include "Scripts/Kits/TouchControls/Internal/InputBinding.h"
#include "Scripts/Kits/TouchControls/Internal/KitAssembly.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/Kits/TouchControls/PointerTouch.h"
#include "Scripts/Kits/TouchControls/TouchControlRouter.h"

using QuarnEngine::Matrix4x4;
using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace Ruskel2
{
namespace
{
// Serves both as the alpha at or below which a control counts as transparent and as the shortest
// fade duration worth animating.
constexpr float kAlphaEpsilon = 0.0001f;
constexpr float kMinFingerRadius = 0.001f;
constexpr float kDepthTolerance = 0.001f;
// The cosine of about a quarter of a degree: planes closer to parallel than that are not hit by a
// ray in ScreenToWorldPoint.
constexpr float kParallelDot = 0.99999f;

// Tests the engine object behind the reference, so a destroyed object fails as a null one does.
bool TouchControlIsLive(const scripting::Ref<QuarnEngine::Object>& object) { return QuarnEngine::Object::OperatorBool(object); }

Vector2 TouchControlXY(const Vector3& v) { return Vector2(v.x, v.y); }
} // namespace

TouchControl::TouchControl()
    : swipeOverTargets(ControlList::New()),
      animators(scripting::List<scripting::Ref<ControlFollowerBase>>::New()),
      disablingConditions(new Internal::DisablingConditions())
{
}

TouchControl::~TouchControl() = default;

// ---------------------------------------------------------------------------------------------------
// Binding queries

void TouchControl::CollectBindingSummaries(Internal::BindingSummaryList& list, const std::string& parentPath,
                                           const scripting::Ref<QuarnEngine::Object>& undoObject)
{
    OnCollectBindingSummaries(list, parentPath, undoObject);
}

bool TouchControl::UsesKey(int32_t keyCode, InputRig* rigObject) { return OnIsBoundToKey(keyCode, rigObject); }
bool TouchControl::UsesAxis(const std::string& axisName, InputRig* rigObject) { return OnIsBoundToAxis(axisName, rigObject); }
bool TouchControl::EmulatesTouches() { return OnIsEmulatingTouches(); }
bool TouchControl::EmulatesPointerPosition() { return OnIsEmulatingMousePosition(); }

// ---------------------------------------------------------------------------------------------------
// Touch protocol defaults

bool TouchControl::OnTouchStart(PointerTouch*, TouchControl*, TouchStartMode) { return false; }
bool TouchControl::OnTouchEnd(PointerTouch*, TouchEndMode) { return false; }
bool TouchControl::OnTouchMove(PointerTouch*) { return false; }
bool TouchControl::AgreesWith(bool) { return false; }
bool TouchControl::AcceptsSwipeOnto(PointerTouch*) { return true; }
// Stricter than AcceptsSwipeOnto: here the control must be shown and must have opted in through
// canBeSwipedOnto.
bool TouchControl::AcceptsSwipeOntoFromList(PointerTouch*) { return canBeSwipedOnto && !IsHidden(); }
bool TouchControl::LetsFingerPassOn(PointerTouch*) { return !IsHidden(); }
bool TouchControl::AcceptsDirectPress(PointerTouch*) { return !noDirectTouch && !IsHidden(); }
// Ignores noDirectTouch, so a control closed to direct presses can still be pressed through
// another one.
bool TouchControl::AcceptsRelayedPress(TouchControl*, PointerTouch*) { return !IsHidden(); }
float TouchControl::GetAlpha() { return alpha; }
void TouchControl::DrawGizmos(bool) {}

// ---------------------------------------------------------------------------------------------------
// Connections

void TouchControl::ConnectToAncestors()
{
    TouchControlRouter* foundRouter = nullptr;
    scripting::Ref<InputRig> foundRig;
    scripting::Ref<QuarnEngine::Canvas> foundCanvas;
    // Starts at the parent, so components on the control's own object are not considered, and
    // walks up to the nearest router, rig and canvas, which may sit on different ancestors.
    for (scripting::Ref<QuarnEngine::Transform> t = get_transform()->get_parent(); TouchControlIsLive(t); t = t->get_parent())
    {
        if (foundRouter == nullptr)
        {
            scripting::Ref<TouchControlRouter> onAncestor = t->GetComponent<TouchControlRouter>();
            if (TouchControlIsLive(onAncestor))
                foundRouter = onAncestor.Get();
        }
        if (!foundRig)
            foundRig = t->GetComponent<InputRig>();
        if (!foundCanvas)
            foundCanvas = t->GetComponent<QuarnEngine::Canvas>();
        // Stops early once all three are found; otherwise the walk goes on to the root, and
        // whatever was not found stays null.
        if (foundRouter != nullptr && foundRig && foundCanvas)
            break;
    }
    canvas = TouchControlIsLive(foundCanvas) ? foundCanvas : nullptr;
    // An unchanged rig or router is left alone, so connecting again does not unregister and
    // register the control needlessly.
    if (foundRig.Get() != rig.Get())
        SetRig(foundRig);
    if (foundRouter != router)
        SetRouter(foundRouter);
}

// Null disconnects. A rig that fails to initialize is treated as null, so the control is not
// registered with it.
void TouchControl::SetRig(const scripting::Ref<InputRig>& newRig)
{
    scripting::Ref<InputRig> target = newRig;
    if (target && !target->EnsureInitialized())
        target = nullptr;
    if (target.Get() != rig.Get())
    {
        // The old rig is held by a local reference until it has let go of the control, and the
        // member already has its new value when either rig is called.
        scripting::Ref<InputRig> old = std::move(rig);
        rig = target;
        if (old)
            old->UnregisterTouchControl(this);
        if (rig)
            rig->RegisterTouchControl(this);
    }
    // Also done for an unchanged rig, so the conditions and the hidden state are refreshed by each
    // call.
    disablingConditions->SetRig(rig);
    UpdateHiddenState(true);
}

void TouchControl::SetRouter(TouchControlRouter* newRouter)
{
    if (newRouter == router)
        return;
    // The old one is kept alive while it lets go of this control.
    scripting::Ref<TouchControlRouter> old(router);
    // Cleared before the old router is told, so if that router calls SetRouter with null in turn,
    // the call returns at once instead of unregistering again.
    router = nullptr;
    if (old)
        old->UnregisterControl(this);
    scripting::Ref<TouchControlRouter> target(newRouter);
    if (target && !target->EnsureInitialized())
        target = nullptr;
    router = target.Get();
    if (target)
        target->RegisterControl(this);
}

// Null stands for an overlay canvas or no canvas at all. The conversion methods below take a null
// camera to mean that screen and world coordinates are the same.
scripting::Ref<QuarnEngine::Camera> TouchControl::GetCanvasCamera()
{
    if (!TouchControlIsLive(canvas) || canvas->get_renderMode() == QuarnEngine::RenderMode::ScreenSpaceOverlay)
        return nullptr;
    return canvas->get_worldCamera();
}

// ---------------------------------------------------------------------------------------------------
// Visibility

void TouchControl::ShowOrHide(bool show, bool skipAnimation)
{
    // Changes the Requested reason alone: showing a control that is also hidden for another reason
    // leaves it hidden.
    SetHiddenReason(HiddenReason::Requested, !show);
    UpdateVisibilityFade(skipAnimation);
}

bool TouchControl::IsVisible() { return IsShown() && GetAlpha() > kAlphaEpsilon; }
bool TouchControl::IsTransparentWhileShown() { return IsShown() && GetAlpha() <= kAlphaEpsilon; }

bool TouchControl::HasHiddenReason(int32_t bit) const
{
    // The range check comes first because shifting a 32-bit value by 32 or more, or by a negative
    // count, is undefined.
    return bit >= 0 && bit < 32 && (hiddenReasons & (1u << static_cast<uint32_t>(bit))) != 0;
}

void TouchControl::SetHiddenReason(int32_t bit, bool on)
{
    if (bit < 0 || bit >= 32)
        return;
    const uint32_t mask = 1u << static_cast<uint32_t>(bit);
    if (on)
        hiddenReasons |= mask;
    else
        hiddenReasons &= ~mask;
    // Runs on each call that leaves a reason set, not only on the change to hidden. With bits 1
    // and 3 set, clearing bit 1 leaves 8, so the touches are released once more. Overrides of
    // ReleaseAllTouches must therefore stand being called repeatedly and with no touch held.
    if (hiddenReasons != 0)
        ReleaseAllTouches();
}

void TouchControl::UpdateHiddenState(bool skipAnimation)
{
    // A control whose engine object is gone counts as inactive rather than failing.
    const bool live = TouchControlIsLive(scripting::Ref<QuarnEngine::Object>(this));
    // The order of the operands matters: nothing is asked of the engine object unless it is still
    // live.
    SetHiddenReason(HiddenReason::Inactive, !(live && get_enabled() && get_gameObject()->get_activeInHierarchy()));
    if (rig)
    {
        SetHiddenReason(HiddenReason::DisabledByConditions, disablingConditions->IsDisabled());
        SetHiddenReason(HiddenReason::RigHidesAll, rig->AreTouchControlsHidden());
    }
    UpdateVisibilityFade(skipAnimation);
    // A jump must reach the animators now; an animated change is picked up by UpdateControl
    // instead.
    if (skipAnimation)
        UpdateAnimators(true);
}

void TouchControl::UpdateVisibilityFade(bool skipAnimation)
{
    const float target = IsHidden() ? 0.0f : 1.0f;
    // A running fade is judged by where it is heading, not by its present alpha. Without this,
    // each call during a fade to 0 would find an alpha such as 0.6 and start the fade over. If the
    // control is shown again at 0.6, the target 1 differs from 0 and a new fade starts from 0.6.
    const float compared = fading ? fadeTargetAlpha : alpha;
    if (std::fabs(target - compared) <= 0.001f)
        return;
    // The fade duration is a setting of the rig, so a control without a rig jumps to the target.
    if (!skipAnimation && rig)
    {
        StartFade(target, rig->touchControlFadeDuration);
        return;
    }
    fadeStartAlpha = alpha;
    fadeTargetAlpha = target;
    alpha = target;
    fading = false;
}

// Starts from the present alpha, so a fade turned round halfway does not jump. The full duration
// applies however short the remaining way is.
void TouchControl::StartFade(float target, float duration)
{
    fadeStartAlpha = alpha;
    fadeTargetAlpha = target;
    // A duration that is not a number jumps, as a zero one does.
    if (!(duration > kAlphaEpsilon))
    {
        alpha = target;
        fading = false;
        return;
    }
    fading = true;
    fadeTime = 0.0f;
    fadeDuration = duration;
}

void TouchControl::UpdateFade()
{
    if (!fading)
        return;
    fadeTime += Internal::KitMath::GetFrameTime();
    // The last step assigns the target itself, so the alpha ends exactly there even when a long
    // frame overshoots the duration.
    if (fadeTime >= fadeDuration)
    {
        alpha = fadeTargetAlpha;
        fading = false;
        return;
    }
    // The division relies on StartFade, which sets fading only with a duration above
    // kAlphaEpsilon. Fading from 1 to 0 over 0.5 seconds, a time of 0.125 gives a quarter of the
    // way and an alpha of 0.75.
    alpha = QuarnEngine::Mathf::Lerp(fadeStartAlpha, fadeTargetAlpha, fadeTime / fadeDuration);
}

// ---------------------------------------------------------------------------------------------------
// Animators

void TouchControl::AddAnimator(const scripting::Ref<ControlFollowerBase>& animator)
{
    // Duplicates are refused so that an animator is updated once per pass and a single
    // RemoveAnimator takes it out.
    if (!animator || animators->Contains(animator))
        return;
    animators->Add(animator);
}

void TouchControl::RemoveAnimator(const scripting::Ref<ControlFollowerBase>& animator) { animators->Remove(animator); }

void TouchControl::UpdateAnimators(bool skipAnimation)
{
    // An animator may remove itself while it updates: walk by index over what is left.
    for (int32_t i = 0; i < animators->Count(); ++i)
    {
        // The local reference keeps the animator alive for the call even if it leaves the list
        // meanwhile.
        scripting::Ref<ControlFollowerBase> animator = (*animators)[i];
        if (TouchControlIsLive(animator))
            animator->UpdateFromControl(skipAnimation);
    }
}

// ---------------------------------------------------------------------------------------------------
// Life cycle

void TouchControl::OnInit()
{
    // Begins fully shown with no fade running; the hidden state worked out below then jumps to the
    // right alpha.
    fadeStartAlpha = alpha;
    fadeTargetAlpha = 1.0f;
    alpha = 1.0f;
    fading = false;
    // Comes before OnControlInit because derived controls use the rig there. Connecting to a rig
    // already updates the hidden state, so ReleaseAllTouches can be reached before OnControlInit
    // has run.
    ConnectToAncestors();
    OnControlInit();
    UpdateHiddenState(true);
}

void TouchControl::OnEnable()
{
    ClearControlState();
    UpdateHiddenState(true);
}

void TouchControl::OnDisable()
{
    // Sets the hidden reasons first, without a fade, so the control already counts as inactive
    // while its touches are let go.
    UpdateHiddenState(true);
    ReleaseAllTouches();
    ClearControlState();
}

void TouchControl::OnDestroy()
{
    // Rig and router drop the control before the derived cleanup, so OnControlDestroy finds both
    // members null.
    SetRig(nullptr);
    SetRouter(nullptr);
    OnControlDestroy();
}

void TouchControl::UpdateControl()
{
    if (!EnsureInitialized())
        return;
    // The animators come last so that they draw the alpha and the touch state of this frame, not
    // of the one before.
    UpdateFade();
    OnControlUpdate();
    UpdateAnimators(false);
}

void TouchControl::HandleDrawGizmos()
{
    // Reads the flag instead of calling EnsureInitialized, so drawing gizmos does not itself
    // initialize a control.
    if (initialized)
        DrawGizmos(false);
}

void TouchControl::HandleDrawGizmosSelected()
{
    if (initialized)
        DrawGizmos(true);
}

// ---------------------------------------------------------------------------------------------------
// Geometry

Vector3 TouchControl::GetWorldPosition() { return get_transform()->get_position(); }

// Moves the control in the plane only; its depth, which decides between overlapping controls, is
// kept.
void TouchControl::SetWorldPosition(float x, float y)
{
    scripting::Ref<QuarnEngine::Transform> t = get_transform();
    t->set_position(Vector3(x, y, t->get_position().z));
}

Vector3 TouchControl::ScreenToWorldPoint(const scripting::Ref<QuarnEngine::Camera>& camera, Vector2 screenPoint)
{
    scripting::Ref<QuarnEngine::Transform> t = get_transform();
    const Vector3 position = t->get_position();
    if (!TouchControlIsLive(camera))
        return Vector3(screenPoint.x, screenPoint.y, position.z);
    const Vector3 screen(screenPoint.x, screenPoint.y, 0.0f);
    const Vector3 forward = t->get_forward();
    // A control tilted against the view needs the point where the view ray meets its own plane.
    // When the two directions are nearly parallel, or the ray misses the plane, the camera's
    // conversion below is used with the depth of the control.
    if (std::fabs(Vector3::Dot(forward, camera->get_transform()->get_forward())) < kParallelDot)
    {
        const QuarnEngine::Ray ray = camera->ScreenPointToRay(screen);
        float enter = 0.0f;
        if (QuarnEngine::Plane(forward, position).Raycast(ray, enter))
            return ray.PointAt(enter);
    }
    const Vector3 world = camera->ScreenToWorldPoint(screen);
    return Vector3(world.x, world.y, position.z);
}

Vector2 TouchControl::WorldToLocalPoint(Vector3 worldPoint, Vector2 offset)
{
    // The offset is in world units and is added before the conversion, so the scale and rotation
    // of the control act on it too.
    const Vector3 shifted(worldPoint.x + offset.x, worldPoint.y + offset.y, worldPoint.z);
    return TouchControlXY(get_transform()->get_worldToLocalMatrix().TransformPointAffine(shifted));
}

Vector2 TouchControl::WorldToLocalPoint(Vector3 worldPoint) { return WorldToLocalPoint(worldPoint, Vector2::get_zero()); }

Vector2 TouchControl::ScreenToLocalPoint(const scripting::Ref<QuarnEngine::Camera>& camera, Vector2 screenPoint, Vector2 offset)
{
    return WorldToLocalPoint(ScreenToWorldPoint(camera, screenPoint), offset);
}

Vector2 TouchControl::ScreenToLocalPoint(const scripting::Ref<QuarnEngine::Camera>& camera, Vector2 screenPoint)
{
    return ScreenToLocalPoint(camera, screenPoint, Vector2::get_zero());
}

Vector2 TouchControl::ScreenToNormalizedPoint(const scripting::Ref<QuarnEngine::Camera>& camera, Vector2 screenPoint, Vector2 offset)
{
    return LocalToNormalizedPoint(ScreenToLocalPoint(camera, screenPoint, offset));
}

Vector2 TouchControl::ScreenToNormalizedPoint(const scripting::Ref<QuarnEngine::Camera>& camera, Vector2 screenPoint)
{
    return ScreenToNormalizedPoint(camera, screenPoint, Vector2::get_zero());
}

// Maps the centre of the rect to 0 and its edges to -1 and 1. For a rect from x 0 to 200 the
// centre is 100, so a local x of 150 becomes 50 / 100 = 0.5. The rect must have a width and a
// height other than zero.
Vector2 TouchControl::LocalToNormalizedPoint(Vector2 localPoint)
{
    const Rect r = GetLocalRect();
    const Vector2 c = r.get_center();
    return Vector2((localPoint.x - c.x) / (r.width * 0.5f), (localPoint.y - c.y) / (r.height * 0.5f));
}

Vector2 TouchControl::WorldToNormalizedPoint(Vector3 worldPoint, Vector2 offset)
{
    return LocalToNormalizedPoint(WorldToLocalPoint(worldPoint, offset));
}

Vector2 TouchControl::WorldToNormalizedPoint(Vector3 worldPoint) { return WorldToNormalizedPoint(worldPoint, Vector2::get_zero()); }

Vector2 TouchControl::NormalizedToLocalPoint(Vector2 n)
{
    const Rect r = GetLocalRect();
    return r.get_center() + Vector2(n.x * r.width * 0.5f, n.y * r.height * 0.5f);
}

// Like NormalizedToLocalPoint but without the centre: the result is a distance, not a place.
Vector2 TouchControl::NormalizedToLocalOffset(Vector2 n)
{
    const Rect r = GetLocalRect();
    return Vector2(n.x * r.width * 0.5f, n.y * r.height * 0.5f);
}

Vector3 TouchControl::NormalizedToWorldPoint(Vector2 n)
{
    const Vector2 local = NormalizedToLocalPoint(n);
    return get_transform()->get_localToWorldMatrix().TransformPointAffine(Vector3(local.x, local.y, 0.0f));
}

Vector3 TouchControl::NormalizedToWorldOffset(Vector2 n)
{
    const Vector2 local = NormalizedToLocalOffset(n);
    // Transformed as a direction, so the position of the control is not added to the offset.
    return get_transform()->get_localToWorldMatrix().TransformDirection(Vector3(local.x, local.y, 0.0f));
}

Vector2 TouchControl::WorldToScreenPoint(const scripting::Ref<QuarnEngine::Camera>& camera, Vector3 worldPoint)
{
    if (!TouchControlIsLive(camera))
        return TouchControlXY(worldPoint);
    return TouchControlXY(camera->WorldToScreenPoint(worldPoint));
}

Vector2 TouchControl::LocalToScreenPoint(Vector2 localPoint, const scripting::Ref<QuarnEngine::Camera>& camera)
{
    const Vector3 world = get_transform()->get_localToWorldMatrix().TransformPointAffine(Vector3(localPoint.x, localPoint.y, 0.0f));
    return WorldToScreenPoint(camera, world);
}

// Undoes the rotation only. The scale is left in, so the vector keeps its length, unlike a point
// passed through WorldToLocalPoint.
Vector3 TouchControl::WorldToLocalDirection(Vector2 vector)
{
    return QuarnEngine::Quaternion::Inverse(get_transform()->get_rotation()) * Vector3(vector.x, vector.y, 0.0f);
}

Vector3 TouchControl::GetWorldCenter()
{
    const Vector2 c = GetLocalRect().get_center();
    scripting::Ref<QuarnEngine::Transform> t = get_transform();
    // With the centre at the local origin the position of the transform is already the answer, and
    // the matrix is not needed.
    if (c.x == 0.0f && c.y == 0.0f)
        return t->get_position();
    return t->get_localToWorldMatrix().TransformPointAffine(Vector3(c.x, c.y, 0.0f));
}

Vector2 TouchControl::GetScreenCenter(const scripting::Ref<QuarnEngine::Camera>& camera)
{
    const Vector3 centre = GetWorldCenter();
    return WorldToScreenPoint(camera, Vector3(centre.x, centre.y, 0.0f));
}

QuarnEngine::Bounds TouchControl::GetWorldBounds()
{
    return Internal::KitMath::GetShapeBounds(get_transform()->get_localToWorldMatrix(), IsRound(), GetLocalRect());
}

Vector3 TouchControl::GetWorldBoundsSize() { return GetWorldBounds().get_size(); }

// The matrix form of WorldToNormalizedPoint without an offset, and the inverse of
// GetNormalizedToWorldMatrix.
Matrix4x4 TouchControl::GetWorldToNormalizedMatrix()
{
    const Rect r = GetLocalRect();
    const Vector2 c = r.get_center();
    const Matrix4x4 scale = Matrix4x4::Scale(Vector3(2.0f / r.width, 2.0f / r.height, 1.0f));
    const Matrix4x4 shift = Matrix4x4::TRS(Vector3(-c.x, -c.y, 0.0f), QuarnEngine::Quaternion::get_identity(), Vector3::get_one());
    // Applied from right to left: into local space, then the centre to the origin, then the scale.
    // For a width of 200 the scale is 0.01, so a point 50 to the right of the centre ends at 0.5.
    // Scaling before shifting would misplace a rect whose centre is not the origin.
    return scale * shift * get_transform()->get_worldToLocalMatrix();
}

Matrix4x4 TouchControl::GetNormalizedToWorldMatrix()
{
    const Rect r = GetLocalRect();
    const Vector2 c = r.get_center();
    return get_transform()->get_localToWorldMatrix() *
           Matrix4x4::TRS(Vector3(c.x, c.y, 0.0f), QuarnEngine::Quaternion::get_identity(), Vector3(r.width * 0.5f, r.height * 0.5f, 1.0f));
}

// The rect that the conversions and shape tests build on, so changing it moves the touch area and
// the normalized range together.
QuarnEngine::Rect TouchControl::GetLocalRect()
{
    auto* rectTransform = dynamic_cast<QuarnEngine::RectTransform*>(get_transform().Get());
    // Without a RectTransform the control is a unit square whose lower corner is the local origin,
    // so its centre is at 0.5, 0.5.
    if (rectTransform == nullptr)
        return Rect(0.0f, 0.0f, 1.0f, 1.0f);
    const Rect r = rectTransform->get_rect();
    if (shape != ControlShape::Square && shape != ControlShape::Circle)
        return r;
    // Squares and circles use the shorter side around the same centre: a 200 by 100 rect centred
    // on 0 gives x and y from -50 to 50. The parts to the left and right of that do not react to
    // touches.
    const float side = std::min(r.width, r.height);
    const Vector2 c = r.get_center();
    return Rect(c.x - side * 0.5f, c.y - side * 0.5f, side, side);
}

// ---------------------------------------------------------------------------------------------------
// Shape tests

bool TouchControl::IsLocalPointInside(Vector2 localPoint)
{
    const Rect r = GetLocalRect();
    const Vector2 d = localPoint - r.get_center();
    switch (shape)
    {
    case ControlShape::Circle:
        // The width alone is enough because GetLocalRect makes the rect of a circle square.
        // Squared lengths avoid a square root.
        return d.get_sqrMagnitude() <= (r.width * 0.5f) * (r.width * 0.5f);
    case ControlShape::Ellipse:
    {
        const float nx = d.x / (r.width * 0.5f);
        const float ny = d.y / (r.height * 0.5f);
        // With half sizes of 100 and 50, the point 60, 30 gives 0.36 + 0.36 = 0.72 and is inside,
        // while 80, 40 gives 1.28 and is outside.
        return nx * nx + ny * ny <= 1.0f;
    }
    default:
        return localPoint.x >= r.get_xMin() && localPoint.x <= r.get_xMax() && localPoint.y >= r.get_yMin() && localPoint.y <= r.get_yMax();
    }
}

bool TouchControl::IsScreenPointInside(const scripting::Ref<QuarnEngine::Camera>& camera, Vector2 screenPoint)
{
    return IsLocalPointInside(ScreenToLocalPoint(camera, screenPoint));
}

bool TouchControl::HitTest(const scripting::Ref<QuarnEngine::Camera>& camera, Vector2 screenPoint, TouchControlHit& hit, float fingerRadius)
{
    // Cleared first because on a miss the other fields keep what an earlier test left in them;
    // only control tells whether the record holds a hit.
    hit.control = nullptr;
    const Vector2 p = ScreenToLocalPoint(camera, screenPoint);
    const Rect r = GetLocalRect();
    const Vector2 centre = r.get_center();
    const Vector2 d = p - centre;
    // A finger radius below kMinFingerRadius asks for an exact hit, and a control can refuse near
    // misses through ignoreFingerRadius.
    const bool nearAllowed = fingerRadius >= kMinFingerRadius && !ignoreFingerRadius;
    const bool inside = IsLocalPointInside(p);
    if (!inside && !nearAllowed)
        return false;
    // For a hit inside the shape the clamped point is the touch point itself; otherwise it becomes
    // a point on the outline.
    Vector2 q = p;
    if (!inside)
    {
        const Vector2 direction = d.get_normalized();
        switch (shape)
        {
        case ControlShape::Circle:
            q = centre + direction * (r.width * 0.5f);
            break;
        case ControlShape::Ellipse:
            q = centre + Vector2(direction.x * r.width * 0.5f, direction.y * r.height * 0.5f);
            break;
        default:
            q = Internal::KitMath::ClampPointToRect(p, r);
            break;
        }
    }
    // The finger radius is in screen units, so the distance to the outline is measured on the
    // screen. On an unscaled circle of radius 50 without a camera, a touch 60 from the centre is
    // 10 outside: a finger radius of 15 accepts it as 225 >= 100, one of 8 does not.
    const Vector2 qScreen = LocalToScreenPoint(q, camera);
    // Written so that a distance that is not a number misses.
    if (!inside && !(fingerRadius * fingerRadius >= (screenPoint - qScreen).get_sqrMagnitude()))
        return false;
    hit.control = this;
    // IsBetterThan uses this to rank a control hit exactly above one only brushed by the finger.
    hit.nearMiss = !inside;
    hit.depth = get_transform()->get_position().z;
    hit.localPoint = p;
    hit.clampedLocalPoint = q;
    hit.screenPoint = screenPoint;
    hit.clampedScreenPoint = qScreen;
    hit.centerDistanceSq = (screenPoint - LocalToScreenPoint(centre, camera)).get_sqrMagnitude();
    return true;
}

// ---------------------------------------------------------------------------------------------------
// Placement

Vector3 TouchControl::GetCenterToKeepPointOnEdge(Vector3 worldPoint, Vector2 offset, bool& moved)
{
    Vector2 n = WorldToNormalizedPoint(worldPoint, offset);
    moved = false;
    if (IsRound())
    {
        // Normalized space turns an ellipse into the unit circle, so one test serves both round
        // shapes.
        if (n.get_sqrMagnitude() <= 1.0f)
            return worldPoint;
        n = n.get_normalized();
    }
    else
    {
        if (std::fabs(n.x) <= 1.0f && std::fabs(n.y) <= 1.0f)
            return worldPoint;
        n = Internal::KitMath::ClampToUnitSquare(n);
    }
    const Vector3 edge = NormalizedToWorldPoint(n);
    moved = true;
    return worldPoint - (edge - GetWorldCenter());
}

Vector3 TouchControl::GetCenterToKeepPointOnEdge(Vector3 worldPoint, Vector2 offset)
{
    bool moved = false;
    return GetCenterToKeepPointOnEdge(worldPoint, offset, moved);
}

Vector3 TouchControl::KeepInside(const Matrix4x4& containerWorldToLocal, const Matrix4x4& containerLocalToWorld, const Rect& containerRect,
                                 bool round, Vector3 worldPosition)
{
    // Tries the new position in a copy of the matrix, so the transform itself is not moved.
    const Matrix4x4 placed = Internal::KitMath::ReplaceTranslation(get_transform()->get_localToWorldMatrix(), worldPosition.x,
                                                                   worldPosition.y, worldPosition.z);
    // The combined matrix leads from the control's local space to that of the container, so
    // rotation and scale of both are taken into account when the rects are compared.
    const Rect inner = Internal::KitMath::GetShapeRect(containerWorldToLocal * placed, IsRound(), GetLocalRect());
    const Vector2 offset = Internal::KitMath::GetOffsetToFit(round, inner, containerRect);
    if (offset.x == 0.0f && offset.y == 0.0f)
        return worldPosition;
    // The correction was found in the container's space and is turned into a world distance,
    // without the container's position, before it is added.
    return worldPosition + containerLocalToWorld.TransformDirection(Vector3(offset.x, offset.y, 0.0f));
}

Vector3 TouchControl::KeepInsideRect(const scripting::Ref<QuarnEngine::Transform>& container, Vector3 worldPosition)
{
    auto* rectTransform = dynamic_cast<QuarnEngine::RectTransform*>(container.Get());
    // A container that is gone or has no rect sets no limit, so the position comes back unchanged.
    if (rectTransform == nullptr || !TouchControlIsLive(container))
        return worldPosition;
    return KeepInside(rectTransform->get_worldToLocalMatrix(), rectTransform->get_localToWorldMatrix(), rectTransform->get_rect(), false,
                      worldPosition);
}

Vector3 TouchControl::KeepInsideControl(const scripting::Ref<TouchControl>& other, Vector3 worldPosition)
{
    if (!TouchControlIsLive(other))
        return worldPosition;
    scripting::Ref<QuarnEngine::Transform> t = other->get_transform();
    return KeepInside(t->get_worldToLocalMatrix(), t->get_localToWorldMatrix(), other->GetLocalRect(), IsRound(), worldPosition);
}

// ---------------------------------------------------------------------------------------------------
// Swipe rules

bool TouchControl::ReleaseIfSwipedOff(PointerTouch* touch, TouchStartMode startMode)
{
    if (touch == nullptr)
        return false;
    // OnlyIfSwipedOnto lets go of a finger that slid in from elsewhere but keeps one that pressed
    // the control directly or through another control.
    const bool applies =
        swipeOffMode == SwipeOffMode::Always || (swipeOffMode == SwipeOffMode::OnlyIfSwipedOnto && startMode == TouchStartMode::SwipedOnto);
    if (!applies)
        return false;
    if (IsLocalPointInside(ScreenToLocalPoint(touch->camera, touch->position)))
        return false;
    // The touch is told to detach, and the true below reports to the caller that this control has
    // let it go.
    touch->Detach(this, TouchEndMode::SwipedOff);
    return true;
}

bool TouchControl::LetsTouchSwipeOverFor(PointerTouch* touch, PointerTouch* heldTouch, TouchStartMode heldStartMode) const
{
    // Speaks only for the touch the control is holding; for another finger, or with none held, the
    // answer is no.
    if (touch == nullptr || touch != heldTouch)
        return false;
    // OnlyIfTouchedDirectly covers relayed presses as well: only a touch that was swiped onto the
    // control is refused.
    return swipeOverOthersMode == SwipeOverOthersMode::Always ||
           (swipeOverOthersMode == SwipeOverOthersMode::OnlyIfTouchedDirectly && heldStartMode != TouchStartMode::SwipedOnto);
}

// Orders smaller z first and controls that are null or destroyed last. Depths within
// kDepthTolerance count as equal.
int32_t TouchControl::CompareDepth(const scripting::Ref<TouchControl>& a, const scripting::Ref<TouchControl>& b)
{
    const bool aNone = !TouchControlIsLive(a);
    const bool bNone = !TouchControlIsLive(b);
    if (aNone && bNone)
        return 0;
    if (aNone)
        return 1;
    if (bNone)
        return -1;
    const float za = a->get_transform()->get_position().z;
    const float zb = b->get_transform()->get_position().z;
    if (std::fabs(za - zb) <= kDepthTolerance)
        return 0;
    return za < zb ? -1 : 1;
}

// ---------------------------------------------------------------------------------------------------
// Hit records

void TouchControl::TouchControlHit::CopyFrom(const TouchControlHit& other)
{
    control = other.control;
    depth = other.depth;
    nearMiss = other.nearMiss;
    localPoint = other.localPoint;
    clampedLocalPoint = other.clampedLocalPoint;
    screenPoint = other.screenPoint;
    clampedScreenPoint = other.clampedScreenPoint;
    centerDistanceSq = other.centerDistanceSq;
}

bool TouchControl::TouchControlHit::IsBetterThan(const TouchControlHit& other) const
{
    // An empty record is never better, and a filled one beats an empty one, so the order of these
    // two checks decides the case where both are empty.
    if (control == nullptr)
        return false;
    if (other.control == nullptr)
        return true;
    if (nearMiss != other.nearMiss)
        return !nearMiss;
    // Depths are compared in whole units first. Depths 1.8 and 2.2 both round to 2, so the control
    // whose centre is closer to the touch wins; 2.4 and 2.6 round to 2 and 3, so the smaller depth
    // wins. Full equality gives false, which PickSorted relies on for ties.
    if (std::round(depth) == std::round(other.depth))
        return centerDistanceSq < other.centerDistanceSq;
    return depth < other.depth;
}

TouchControl::TouchControlHitList::TouchControlHitList() : m_Scratch(new TouchControlHit()) {}

// The reference is to a pooled record: after Clear or RemoveAt the record may be handed out again
// for another hit.
const TouchControl::TouchControlHit& TouchControl::TouchControlHitList::Get(int32_t index) const
{
    if (index < 0 || index >= GetCount())
        throw System::ArgumentOutOfRangeException("index");
    return *m_Used[static_cast<size_t>(index)];
}

void TouchControl::TouchControlHitList::Clear()
{
    for (scripting::Ref<TouchControlHit>& record : m_Used)
    {
        // Records are emptied before they go back to the free list, so they do not hold on to the
        // control of an old hit.
        record->Clear();
        m_Free.push_back(std::move(record));
    }
    m_Used.clear();
}

void TouchControl::TouchControlHitList::EnsureCapacity(int32_t capacity)
{
    // Counts free records only, not used ones. The pick methods call Clear first, so the pool
    // covers the whole request and grows only when a larger one arrives.
    while (GetFreeCount() < capacity)
        m_Free.push_back(scripting::Ref<TouchControlHit>(new TouchControlHit()));
}

TouchControl::TouchControlHit& TouchControl::TouchControlHitList::TakeFree()
{
    if (m_Free.empty())
        m_Free.push_back(scripting::Ref<TouchControlHit>(new TouchControlHit()));
    // Only shows the last free record; it stays in the free list until Insert takes it out.
    return *m_Free.back();
}

TouchControl::TouchControlHit& TouchControl::TouchControlHitList::Add() { return Insert(GetCount()); }

TouchControl::TouchControlHit& TouchControl::TouchControlHitList::Insert(int32_t index)
{
    // An index equal to the count is allowed and appends, which is how Add uses it.
    if (index < 0 || index > GetCount())
        throw System::ArgumentOutOfRangeException("index");
    // Called for its effect alone: it makes sure that the free list has a last element to take.
    TakeFree();
    scripting::Ref<TouchControlHit> record = std::move(m_Free.back());
    m_Free.pop_back();
    // The reference is copied, not moved, so it can still be used for the return value.
    m_Used.insert(m_Used.begin() + index, record);
    return *record;
}

void TouchControl::TouchControlHitList::RemoveAt(int32_t index)
{
    if (index < 0 || index >= GetCount())
        throw System::ArgumentOutOfRangeException("index");
    // Moved out before the erase, which would otherwise drop the list's reference instead of
    // returning the record to the pool.
    scripting::Ref<TouchControlHit> record = std::move(m_Used[static_cast<size_t>(index)]);
    m_Used.erase(m_Used.begin() + index);
    record->Clear();
    m_Free.push_back(std::move(record));
}

namespace
{
bool TouchControlPasses(const scripting::Ref<TouchControl>& control, const scripting::Ref<TouchControl::TouchControlFilter>& filter)
{
    if (!TouchControlIsLive(control))
        return false;
    // No filter lets each live control through.
    return !filter || filter->Invoke(control);
}
} // namespace

// The order of the list decides, not the depth: the search ends at the first control that passes
// the filter and is hit.
bool TouchControl::TouchControlHitList::PickFirst(const ControlList& controls, const scripting::Ref<QuarnEngine::Camera>& camera,
                                                  Vector2 screenPoint, const scripting::Ref<TouchControlFilter>& filter, float fingerRadius)
{
    Clear();
    EnsureCapacity(1);
    for (int32_t i = 0; i < controls.Count(); ++i)
    {
        const scripting::Ref<TouchControl> control = controls[i];
        // The filter goes first so that the geometry is not worked out for controls it rejects.
        if (!TouchControlPasses(control, filter) || !control->HitTest(camera, screenPoint, *m_Scratch, fingerRadius))
            continue;
        Add().CopyFrom(*m_Scratch);
        return true;
    }
    return false;
}

int32_t TouchControl::TouchControlHitList::PickSorted(const ControlList& controls, const scripting::Ref<QuarnEngine::Camera>& camera,
                                                      Vector2 screenPoint, int32_t maxHits, const scripting::Ref<TouchControlFilter>& filter,
                                                      float fingerRadius)
{
    Clear();
    // Zero or a negative maxHits is treated as 1.
    const int32_t limit = std::max(maxHits, 1);
    EnsureCapacity(limit);
    for (int32_t i = 0; i < controls.Count(); ++i)
    {
        const scripting::Ref<TouchControl> control = controls[i];
        if (!TouchControlPasses(control, filter) || !control->HitTest(camera, screenPoint, *m_Scratch, fingerRadius))
            continue;
        // Defaults to the end, so a hit that beats none of the stored ones goes behind them, and
        // ties keep the order of the control list.
        int32_t at = GetCount();
        for (int32_t k = 0; k < GetCount(); ++k)
        {
            if (m_Scratch->IsBetterThan(*m_Used[static_cast<size_t>(k)]))
            {
                at = k;
                break;
            }
        }
        // Keeps the best hits by insertion. With a limit of 2 and exact hits at depths 5, 3 and 4,
        // the list becomes 5, then 3 and 5; the hit at 4 belongs at index 1, so 5 is dropped and 3
        // and 4 remain.
        if (GetCount() < limit)
        {
            Insert(at).CopyFrom(*m_Scratch);
            continue;
        }
        if (at >= GetCount())
            continue;
        // The worst entry goes first, which keeps the list within the limit and frees a record for
        // the insert. The index stays valid because it is below the old count.
        RemoveAt(GetCount() - 1);
        Insert(at).CopyFrom(*m_Scratch);
    }
    return GetCount();
}
} // namespace Ruskel2

// ---------------------------------------------------------------------------------------------------
// Registration

SCRIPT_REGISTER_CLASS(Ruskel2::TouchControl::ControlShape, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "ControlShape")
{
    using S = Ruskel2::TouchControl::ControlShape;
    c.NestedIn<Ruskel2::TouchControl>();
    c.Item("Rectangle", S::Rectangle).Item("Square", S::Square).Item("Circle", S::Circle).Item("Ellipse", S::Ellipse);
}

SCRIPT_REGISTER_CLASS(Ruskel2::TouchControl::SwipeOverOthersMode, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "SwipeOverOthersMode")
{
    using M = Ruskel2::TouchControl::SwipeOverOthersMode;
    c.NestedIn<Ruskel2::TouchControl>();
    c.Item("Never", M::Never).Item("Always", M::Always).Item("OnlyIfTouchedDirectly", M::OnlyIfTouchedDirectly);
}

SCRIPT_REGISTER_CLASS(Ruskel2::TouchControl::SwipeOffMode, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "SwipeOffMode")
{
    using M = Ruskel2::TouchControl::SwipeOffMode;
    c.NestedIn<Ruskel2::TouchControl>();
    c.Item("Never", M::Never).Item("Always", M::Always).Item("OnlyIfSwipedOnto", M::OnlyIfSwipedOnto);
}

SCRIPT_REGISTER_CLASS(Ruskel2::TouchControl::TouchStartMode, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "TouchStartMode")
{
    using M = Ruskel2::TouchControl::TouchStartMode;
    c.NestedIn<Ruskel2::TouchControl>();
    c.Item("Direct", M::Direct).Item("Relayed", M::Relayed).Item("SwipedOnto", M::SwipedOnto);
}

SCRIPT_REGISTER_CLASS(Ruskel2::TouchControl::TouchEndMode, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "TouchEndMode")
{
    using M = Ruskel2::TouchControl::TouchEndMode;
    c.NestedIn<Ruskel2::TouchControl>();
    c.Item("Released", M::Released).Item("Cancelled", M::Cancelled).Item("SwipedOff", M::SwipedOff);
}

SCRIPT_REGISTER_CLASS(Ruskel2::TouchControl, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "TouchControl")
{
    using Ruskel2::TouchControl;
    c.Base<Ruskel2::Internal::KitComponent>();
    // Only configuration is registered as fields; links and run time state such as rig, router,
    // alpha and hiddenReasons are not.
    c.Field("ignoreFingerRadius", &TouchControl::ignoreFingerRadius);
    c.Field("noDirectTouch", &TouchControl::noDirectTouch);
    c.Field("passTouchThrough", &TouchControl::passTouchThrough);
    c.Field("rejectSharedTouch", &TouchControl::rejectSharedTouch);
    c.Field("canBeSwipedOnto", &TouchControl::canBeSwipedOnto);
    c.Field("restrictSwipeOverToTargets", &TouchControl::restrictSwipeOverToTargets);
    c.Field("swipeOverOthersMode", &TouchControl::swipeOverOthersMode);
    c.Field("swipeOffMode", &TouchControl::swipeOffMode);
    c.Field("swipeOverTargets", &TouchControl::swipeOverTargets);
    c.Field("shape", &TouchControl::shape);
    c.Field("disablingConditions", &TouchControl::disablingConditions);
    c.Method<&TouchControl::ShowOrHide>("ShowOrHide");
    c.Method<&TouchControl::Show>("Show");
    c.Method<&TouchControl::Hide>("Hide");
    c.Method<&TouchControl::IsHidden>("IsHidden");
    c.Method<&TouchControl::IsShown>("IsShown");
    c.Method<&TouchControl::IsVisible>("IsVisible");
    c.Method<&TouchControl::GetAlpha>("GetAlpha");
    c.Method<&TouchControl::UpdateControl>("UpdateControl");
    // The registered name differs from the C++ name here, so renaming the method must leave the
    // string as it is.
    c.Method<&TouchControl::HandleDrawGizmos>("OnDrawGizmos");
    c.Method<&TouchControl::HandleDrawGizmosSelected>("OnDrawGizmosSelected");
}

SCRIPT_REGISTER_CLASS(Ruskel2::TouchControl::TouchControlHit, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "TouchControlHit")
{
    using Hit = Ruskel2::TouchControl::TouchControlHit;
    c.NestedIn<Ruskel2::TouchControl>();
    // The control of a hit is left out; the registered fields cover only its measurements.
    c.Field("depth", &Hit::depth);
    c.Field("nearMiss", &Hit::nearMiss);
    c.Field("localPoint", &Hit::localPoint);
    c.Field("clampedLocalPoint", &Hit::clampedLocalPoint);
    c.Field("screenPoint", &Hit::screenPoint);
    c.Field("clampedScreenPoint", &Hit::clampedScreenPoint);
    c.Field("centerDistanceSq", &Hit::centerDistanceSq);
}

SCRIPT_REGISTER_CLASS(Ruskel2::TouchControl::TouchControlHitList, Ruskel2::kKitAssembly, Ruskel2::kKitNamespace, "TouchControlHitList")
{
    // Registers the type alone, without fields or methods, so the record pools stay out of the
    // registration.
    c.NestedIn<Ruskel2::TouchControl>();
}
