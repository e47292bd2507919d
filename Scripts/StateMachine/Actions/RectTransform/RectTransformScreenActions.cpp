/*
 * Six state machine actions that convert or test points between screen space and a UI element,
 * storing the results in variables. On entry each one caches the element and the camera or canvas
 * it needs, and the later runs work from those caches while reading the input variables afresh.
 * The three point tests drive themselves through Enter, Tick and Test and raise an event for the
 * outcome; the pixel adjust and world-to-screen actions hand repetition to UpdateTypeAction and do
 * their work in PerformUpdate. Without a live element a run ends early, so no variable is written
 * and no event is raised.
 */
#include "Scripts/StateMachine/Actions/RectTransform/RectTransformScreenActions.h"

#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/UI/EventSystem.h"
#include "Scripts/UI/Graphic.h"

namespace Quarn::StateMachine::Actions
{
namespace qe = QuarnEngine;
using qe::Vector2;
using qe::Vector3;

namespace
{
// The element of the resolved target (only when there is one) and the camera: the one on the camera
// field's object, else the one on the active event system's object, else none.
void ScreenCacheTargets(const FsmAction& action, const FsmOwnerOrObject* target, const FsmGameObject* cameraObject,
                        scripting::Ref<qe::RectTransform>& rect, scripting::Ref<qe::Camera>& camera)
{
    CacheComponentOf(action, target, rect);
    // The camera is cleared on each entry, so one found on an earlier entry cannot linger when
    // this lookup finds none.
    camera = nullptr;
    if (IsGiven(cameraObject))
    {
        const scripting::Ref<qe::GameObject> holder = cameraObject->ReadValue();
        if (IsLiveObject(holder))
            camera = holder->GetComponent<qe::Camera>();
        // A given camera field settles the matter: if its object is dead or has no Camera, the
        // result stays null and the event system is not consulted.
        return;
    }
    const scripting::Ref<QuarnEngine::UI::EventSystem> system = QuarnEngine::UI::EventSystem::GetActiveSystem();
    if (IsLiveObject(system))
        camera = system->get_gameObject()->GetComponent<qe::Camera>();
}

// Builds the screen point in pixels. A given 3D point replaces the 2D one entirely rather than
// adding to it, and its z is dropped; with neither supplied the point is (0, 0).
Vector2 ScreenPointOf(const FsmVector2* point2, const FsmVector3* point3, bool normalized)
{
    Vector2 point = point2 != nullptr ? point2->ReadValue() : Vector2(0.0f, 0.0f);
    if (IsGiven(point3))
    {
        const Vector3 given = point3->ReadValue();
        point = Vector2(given.x, given.y);
    }
    // Scaling comes last so that it applies to whichever point was chosen: (0.5, 0.25) on a 1920
    // by 1080 screen becomes (960, 270).
    if (normalized)
    {
        point.x *= static_cast<float>(qe::Screen::get_width());
        point.y *= static_cast<float>(qe::Screen::get_height());
    }
    return point;
}

// The canvas field's canvas, else the one kept from before, else the canvas of the element's graphic.
void PixelAdjustCacheCanvas(const FsmAction& action, const FsmOwnerOrObject* target, const FsmGameObject* canvasObject,
                            scripting::Ref<qe::RectTransform>& rect, scripting::Ref<qe::Canvas>& canvas)
{
    const scripting::Ref<qe::GameObject> resolved = ResolveTarget(action, target);
    // A live target overwrites the cached element even with null when it has no RectTransform; a
    // target that resolves to nothing leaves the earlier element in place.
    if (IsLiveObject(resolved))
        rect = resolved->GetComponent<qe::RectTransform>();
    const scripting::Ref<qe::GameObject> canvasHolder = GameObjectIn(canvasObject);
    if (IsLiveObject(canvasHolder))
        canvas = canvasHolder->GetComponent<qe::Canvas>();
    // This also covers a canvas object that has no Canvas component, since the lookup above has
    // then just set the canvas to null.
    if (!canvas && IsLiveObject(resolved))
    {
        const scripting::Ref<QuarnEngine::UI::Graphic> graphic = resolved->GetComponent<QuarnEngine::UI::Graphic>();
        if (IsLiveObject(graphic))
            canvas = graphic->GetCanvas();
    }
}
} // namespace

void RectTransformContainsScreenPoint::RestoreDefaults()
{
    gameObject = nullptr;
    screenPointVector2 = nullptr;
    // None here leaves the 2D point in force, as ScreenPointOf prefers the 3D point whenever it is
    // given.
    screenPointVector3 = NoneOf<FsmVector3>();
    normalized = false;
    // With None, ScreenCacheTargets looks for the camera on the active event system's object.
    camera = NoneOf<FsmGameObject>();
    everyFrame = false;
    isContained = nullptr;
    isContainedEvent = nullptr;
    isNotContainedEvent = nullptr;
}

// Targets are resolved here only, so a change to the target or camera field while the action is
// running takes effect at the next entry. The first test runs at once, before the action may
// finish.
void RectTransformContainsScreenPoint::Enter()
{
    ScreenCacheTargets(*this, gameObject.Get(), camera.Get(), cachedRectTransform, cachedCamera);
    Test();
    if (!everyFrame)
        MarkFinished();
}

void RectTransformContainsScreenPoint::Tick()
{
    Test();
}

void RectTransformContainsScreenPoint::Test()
{
    // Checked on every test, not just on entry, because the element can be destroyed between
    // ticks.
    if (!IsLiveObject(cachedRectTransform))
        return;
    const bool inside = qe::RectTransformUtility::RectangleContainsScreenPoint(
        cachedRectTransform, ScreenPointOf(screenPointVector2.Get(), screenPointVector3.Get(), normalized), cachedCamera);
    // The result is stored before the event is raised, so whatever reacts to the event can already
    // read it. One of the two events is chosen on every test, so with everyFrame it repeats each
    // tick and does not wait for the answer to change.
    Store(isContained, inside);
    RaiseInMachine(*this, inside ? isContainedEvent.Get() : isNotContainedEvent.Get());
}

void RectTransformScreenPointToLocal::RestoreDefaults()
{
    gameObject = nullptr;
    screenPointVector2 = nullptr;
    screenPointVector3 = NoneOf<FsmVector3>();
    normalized = false;
    camera = NoneOf<FsmGameObject>();
    everyFrame = false;
    localPosition = nullptr;
    localPosition2d = nullptr;
    isHit = nullptr;
    hitEvent = nullptr;
    notHitEvent = nullptr;
}

void RectTransformScreenPointToLocal::Enter()
{
    ScreenCacheTargets(*this, gameObject.Get(), camera.Get(), cachedRectTransform, cachedCamera);
    Test();
    if (!everyFrame)
        MarkFinished();
}

void RectTransformScreenPointToLocal::Tick()
{
    Test();
}

void RectTransformScreenPointToLocal::Test()
{
    if (!IsLiveObject(cachedRectTransform))
        return;
    // Starts at zero because the stores below run on a miss as well as on a hit; isHit tells the
    // two apart.
    Vector2 local(0.0f, 0.0f);
    const bool hit = qe::RectTransformUtility::ScreenPointToLocalInRect(
        cachedRectTransform, ScreenPointOf(screenPointVector2.Get(), screenPointVector3.Get(), normalized), cachedCamera, local);
    Store(localPosition2d, local);
    // The same point in 3D form, with z fixed at 0: a local (12, -8) is stored as (12, -8, 0).
    Store(localPosition, Vector3(local.x, local.y, 0.0f));
    Store(isHit, hit);
    RaiseInMachine(*this, hit ? hitEvent.Get() : notHitEvent.Get());
}

void RectTransformScreenPointToWorld::RestoreDefaults()
{
    gameObject = nullptr;
    screenPointVector2 = nullptr;
    screenPointVector3 = NoneOf<FsmVector3>();
    normalized = false;
    camera = NoneOf<FsmGameObject>();
    everyFrame = false;
    worldPosition = nullptr;
    isHit = nullptr;
    hitEvent = nullptr;
    notHitEvent = nullptr;
}

void RectTransformScreenPointToWorld::Enter()
{
    ScreenCacheTargets(*this, gameObject.Get(), camera.Get(), cachedRectTransform, cachedCamera);
    Test();
    if (!everyFrame)
        MarkFinished();
}

void RectTransformScreenPointToWorld::Tick()
{
    Test();
}

void RectTransformScreenPointToWorld::Test()
{
    if (!IsLiveObject(cachedRectTransform))
        return;
    Vector3 world(0.0f, 0.0f, 0.0f);
    const bool hit = qe::RectTransformUtility::ScreenPointToWorldInRect(
        cachedRectTransform, ScreenPointOf(screenPointVector2.Get(), screenPointVector3.Get(), normalized), cachedCamera, world);
    // Written whether or not the call reports a hit, so a reader should look at isHit before
    // relying on the position.
    Store(worldPosition, world);
    Store(isHit, hit);
    RaiseInMachine(*this, hit ? hitEvent.Get() : notHitEvent.Get());
}

void RectTransformPixelAdjustPoint::RestoreDefaults()
{
    // The base resets its own settings first, then the fields declared by this action follow.
    UpdateTypeAction::RestoreDefaults();
    gameObject = nullptr;
    canvas = NoneOf<FsmGameObject>();
    screenPoint = nullptr;
    pixelPoint = nullptr;
}

void RectTransformPixelAdjustPoint::Enter()
{
    // PerformUpdate reads both caches, so they have to be filled before EnterAndPerform is called.
    PixelAdjustCacheCanvas(*this, gameObject.Get(), canvas.Get(), cachedRectTransform, cachedCanvas);
    EnterAndPerform();
}

// Without an element the action skips its work, as the library's actions do without the component
// they work on.
void RectTransformPixelAdjustPoint::PerformUpdate()
{
    if (!IsLiveObject(cachedRectTransform))
        return;
    // An unset screenPoint counts as (0, 0). The canvas may still be null here, as only the
    // element is checked.
    Store(pixelPoint, qe::RectTransformUtility::PixelAdjustPoint(ValueOr(screenPoint, Vector2(0.0f, 0.0f)), cachedRectTransform, cachedCanvas));
}

void RectTransformPixelAdjustRect::RestoreDefaults()
{
    UpdateTypeAction::RestoreDefaults();
    gameObject = nullptr;
    canvas = NoneOf<FsmGameObject>();
    pixelRect = nullptr;
}

void RectTransformPixelAdjustRect::Enter()
{
    PixelAdjustCacheCanvas(*this, gameObject.Get(), canvas.Get(), cachedRectTransform, cachedCanvas);
    EnterAndPerform();
}

void RectTransformPixelAdjustRect::PerformUpdate()
{
    if (!IsLiveObject(cachedRectTransform))
        return;
    Store(pixelRect, qe::RectTransformUtility::PixelAdjustRect(cachedRectTransform, cachedCanvas));
}

void RectTransformWorldToScreenPoint::RestoreDefaults()
{
    UpdateTypeAction::RestoreDefaults();
    gameObject = nullptr;
    camera = GivenObjectNone();
    screenPoint = nullptr;
    screenX = nullptr;
    screenY = nullptr;
    // Left null, this reads as false in PerformUpdate, so the default output is in pixels.
    normalize = nullptr;
}

void RectTransformWorldToScreenPoint::Enter()
{
    CacheComponentOf(*this, gameObject.Get(), cachedRectTransform);
    // The camera is resolved the same way as the element, from its own selector, with no fallback
    // to the event system as in the point tests.
    CacheComponentOf(*this, camera.Get(), cachedCamera);
    EnterAndPerform();
}

void RectTransformWorldToScreenPoint::PerformUpdate()
{
    // As every action of this library does without the component it works on, it skips its work
    // without an element (none found on entering, or destroyed since): the stores keep their values.
    if (!IsLiveObject(cachedRectTransform))
        return;
    Vector2 screen = qe::RectTransformUtility::WorldToScreenPoint(cachedCamera, cachedRectTransform->get_position());
    if (ValueOr(normalize, false))
    {
        // The reverse of the scaling in ScreenPointOf: (960, 270) on a 1920 by 1080 screen becomes
        // (0.5, 0.25). It precedes the stores so that the vector and the single components agree.
        screen.x /= static_cast<float>(qe::Screen::get_width());
        screen.y /= static_cast<float>(qe::Screen::get_height());
    }
    Store(screenPoint, Vector3(screen.x, screen.y, 0.0f));
    Store(screenX, screen.x);
    Store(screenY, screen.y);
}
} // namespace Quarn::StateMachine::Actions

namespace
{
constexpr const char* kRectTransformScreenCategory = "RectTransform";
}

// The third argument names the script base class. The point tests register FsmAction, while the
// last three register UpdateTypeAction, whose RestoreDefaults and EnterAndPerform they call.
FSM_REGISTER_ADD_ON_ACTION(RectTransformContainsScreenPoint, RECT_TRANSFORM_CONTAINS_SCREEN_POINT_FIELDS, FsmAction, kRectTransformScreenCategory,
                           "Checks if a RectTransform contains the screen point as seen from the given camera.")
FSM_REGISTER_ADD_ON_ACTION(RectTransformScreenPointToLocal, RECT_TRANSFORM_SCREEN_POINT_TO_LOCAL_FIELDS, FsmAction, kRectTransformScreenCategory,
                           "Transforms a screen space position to the local position on the plane of a RectTransform.")
FSM_REGISTER_ADD_ON_ACTION(RectTransformScreenPointToWorld, RECT_TRANSFORM_SCREEN_POINT_TO_WORLD_FIELDS, FsmAction, kRectTransformScreenCategory,
                           "Transforms a screen space position to the world position on the plane of a RectTransform.")
FSM_REGISTER_ADD_ON_ACTION(RectTransformPixelAdjustPoint, RECT_TRANSFORM_PIXEL_ADJUST_POINT_FIELDS, Actions::UpdateTypeAction, kRectTransformScreenCategory,
                           "Convert a given point in screen space into a pixel correct point.")
FSM_REGISTER_ADD_ON_ACTION(RectTransformPixelAdjustRect, RECT_TRANSFORM_PIXEL_ADJUST_RECT_FIELDS, Actions::UpdateTypeAction, kRectTransformScreenCategory,
                           "Given a rect transform, return the corner points in pixel accurate coordinates.")
FSM_REGISTER_ADD_ON_ACTION(RectTransformWorldToScreenPoint, RECT_TRANSFORM_WORLD_TO_SCREEN_POINT_FIELDS, Actions::UpdateTypeAction, kRectTransformScreenCategory,
                           "RectTransforms position from world space into screen space.")
