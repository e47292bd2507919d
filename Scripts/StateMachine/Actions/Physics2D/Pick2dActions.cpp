// Picks through the main camera: under the mouse, under a screen point, under a touch.
#include "Scripts/StateMachine/Actions/Physics2D/Pick2dActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Touch.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Physics2D/Physics2dActionSupport.h"
#include "Scripts/StateMachine/Actions/Physics2D/Plovan2DContactRelay.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
using namespace Physics2dSupport;

namespace
{
// The engine's default ray-cast layers: every layer but "Ignore Raycast".
constexpr int32_t kPickDefaultLayers = -5;

// Without a main camera: the error, and the action finishes. True when the action may pick.
bool PickHasMainCamera(FsmAction& action)
{
    // The engine's operator also turns down a camera that has been destroyed, not just a missing
    // one.
    if (QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(QuarnEngine::Camera::get_main().Get())))
        return true;
    action.WriteError(kNoMainCameraText);
    action.MarkFinished();
    return false;
}

QuarnEngine::Vector3 PickMousePosition()
{
    QuarnEngine::Vector3 position;
    QuarnEngine::Input::INTERNAL_get_mousePosition(position);
    return position;
}
} // namespace

MousePickObject2d::~MousePickObject2d() = default;

// The empty outputs mean that nothing is stored until variables are assigned, and the pick runs
// once unless everyFrame is set.
void MousePickObject2d::RestoreDefaults()
{
    storeDidPickObject = nullptr;
    storeGameObject = nullptr;
    storePoint = nullptr;
    layerMask = Pick2dLayers::New(0);
    invertMask = FsmBool::FromBool(false);
    everyFrame = false;
}

// The camera is checked before the step is handed on, so an entry without one reports the error,
// finishes and leaves the stored results untouched.
void MousePickObject2d::Enter()
{
    if (!PickHasMainCamera(*this))
        return;
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { Pick(); });
}

// The camera is tested again on each tick because it may disappear while the state is active; the
// action then finishes instead of picking.
void MousePickObject2d::Tick()
{
    if (PickHasMainCamera(*this))
        Pick();
}

void MousePickObject2d::Pick()
{
    QuarnEngine::RaycastHit2D hit;
    // The return value can be ignored: the callers have checked the camera, and a failed pick
    // leaves an empty hit, which counts as a miss below.
    PickFromMainCamera(PickMousePosition(), LayerMask(layerMask, invertMask), hit);
    const bool didHit = static_cast<bool>(hit.get_collider());
    // All three outputs are written on a miss as well, as false, null and (0, 0), so the result of
    // an earlier pick does not linger.
    Store(storeDidPickObject, didHit);
    Store(storeGameObject, didHit ? HitObject(hit) : nullptr);
    Store(storePoint, didHit ? hit.get_point() : QuarnEngine::Vector2(0.0f, 0.0f));
}

MouseSendEvents2d::~MouseSendEvents2d() = default;

// Unlike the picks, this action watches every frame by default, since button presses and releases
// last for a single frame.
void MouseSendEvents2d::RestoreDefaults()
{
    gameObject = nullptr;
    mouseOver = nullptr;
    mouseDown = nullptr;
    mouseUp = nullptr;
    mouseOff = nullptr;
    layerMask = Pick2dLayers::New(0);
    invertMask = FsmBool::FromBool(false);
    everyFrame = true;
}

void MouseSendEvents2d::Enter()
{
    if (!PickHasMainCamera(*this))
        return;
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { Test(); });
}

void MouseSendEvents2d::Tick()
{
    if (PickHasMainCamera(*this))
        Test();
}

// No memory of the previous frame is kept. mouseOff is therefore raised on every test that does
// not find the target, not just when the mouse leaves it, and also when the target is absent or
// destroyed.
void MouseSendEvents2d::Test()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    QuarnEngine::RaycastHit2D hit;
    PickFromMainCamera(PickMousePosition(), LayerMask(layerMask, invertMask), hit);
    // Recorded before the comparison, so the relay also receives hits on other objects and misses.
    Plovan2DContactRelay::RecordRaycastHit(GetInstance(), hit);
    if (HitBelongsTo(hit, target))
    {
        // More than one event can be raised in one test, in the order down, over, up. Pressing the
        // button over the target raises mouseDown and then mouseOver.
        if (mouseDown && QuarnEngine::Input::GetMouseButtonDown(0))
            RaiseInMachine(*this, mouseDown.Get());
        if (mouseOver)
            RaiseInMachine(*this, mouseOver.Get());
        if (mouseUp && QuarnEngine::Input::GetMouseButtonUp(0))
            RaiseInMachine(*this, mouseUp.Get());
    }
    else if (mouseOff)
    {
        RaiseInMachine(*this, mouseOff.Get());
    }
}

ScreenPickObject2d::~ScreenPickObject2d() = default;

// With screenVector, screenX and screenY all None, the pick is made at (0, 0), the corner of the
// screen.
void ScreenPickObject2d::RestoreDefaults()
{
    screenVector = NoneOf<FsmVector3>();
    screenX = NoneOf<FsmFloat>();
    screenY = NoneOf<FsmFloat>();
    normalized = FsmBool::FromBool(false);
    storeDidPickObject = nullptr;
    storeGameObject = nullptr;
    storePoint = nullptr;
    layerMask = Pick2dLayers::New(0);
    invertMask = FsmBool::FromBool(false);
    everyFrame = false;
}

void ScreenPickObject2d::Enter()
{
    if (!PickHasMainCamera(*this))
        return;
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { Pick(); });
}

void ScreenPickObject2d::Tick()
{
    if (PickHasMainCamera(*this))
        Pick();
}

void ScreenPickObject2d::Pick()
{
    QuarnEngine::Vector3 point(0.0f, 0.0f, 0.0f);
    // The vector is the base and the single coordinates override it, so this order matters. A
    // vector of (100, 200, 0) with screenX 50 picks at (50, 200).
    if (IsGiven(screenVector.Get()))
        point = screenVector->ReadValue();
    if (IsGiven(screenX.Get()))
        point.x = screenX->ReadValue();
    if (IsGiven(screenY.Get()))
        point.y = screenY->ReadValue();
    // Scaling comes after the overrides, so it applies to them too: on an 800 by 600 screen, (0.5,
    // 0.25) becomes (400, 150). The z is left unscaled.
    if (normalized && normalized->ReadValue())
    {
        point.x *= static_cast<float>(QuarnEngine::Screen::get_width());
        point.y *= static_cast<float>(QuarnEngine::Screen::get_height());
    }
    QuarnEngine::RaycastHit2D hit;
    PickFromMainCamera(point, LayerMask(layerMask, invertMask), hit);
    const bool didHit = static_cast<bool>(hit.get_collider());
    Store(storeDidPickObject, didHit);
    Store(storeGameObject, didHit ? HitObject(hit) : nullptr);
    // The point is stored as a three-part vector with z 0, where the mouse pick stores a two-part
    // one.
    Store(storePoint, didHit ? QuarnEngine::Vector3(hit.get_point().x, hit.get_point().y, 0.0f) : QuarnEngine::Vector3(0.0f, 0.0f, 0.0f));
}

TouchSendEvents2d::~TouchSendEvents2d() = default;

// A fingerId of None lets any touch count; a given one limits the test to that finger.
void TouchSendEvents2d::RestoreDefaults()
{
    gameObject = nullptr;
    fingerId = NoneOf<FsmInteger>();
    touchBegan = nullptr;
    touchMoved = nullptr;
    touchStationary = nullptr;
    touchEnded = nullptr;
    touchCanceled = nullptr;
    storeFingerId = nullptr;
    storeHitPoint = nullptr;
}

// Outside the missing camera case this does not mark the action finished, so it goes on watching
// touches tick after tick. Ticks without a touch or a living target leave the stored finger and
// point as they were.
void TouchSendEvents2d::Tick()
{
    if (!PickHasMainCamera(*this))
        return;
    if (QuarnEngine::Input::get_touchCount() <= 0)
        return;
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (!IsAlive(target))
        return;
    const scripting::Ref<scripting::Array<QuarnEngine::Touch>> touches = QuarnEngine::Input::GetAllTouches();
    if (!touches)
        return;
    // The first touch that hits the target ends the scan. If fingers 0, 1 and 2 are down and only
    // 1 and 2 are on the target, finger 1 is stored and raises its event, and finger 2 is not
    // looked at in this tick.
    for (int32_t i = 0; i < touches->Length(); ++i)
    {
        const QuarnEngine::Touch& touch = (*touches)[i];
        if (IsGiven(fingerId.Get()) && touch.get_fingerId() != fingerId->ReadValue())
            continue;
        QuarnEngine::RaycastHit2D hit;
        const QuarnEngine::Vector2 position = touch.get_position();
        // This action has no layer parameter, so the default layers are used for each touch.
        PickFromMainCamera(QuarnEngine::Vector3(position.x, position.y, 0.0f), kPickDefaultLayers, hit);
        Plovan2DContactRelay::RecordRaycastHit(GetInstance(), hit);
        if (!HitBelongsTo(hit, target))
            continue;
        Store(storeFingerId, touch.get_fingerId());
        Store(storeHitPoint, hit.get_point());
        // The order must match the numeric values of the touch phase, which is used as the index:
        // phase 0 picks touchBegan and phase 3 picks touchEnded.
        FsmNamedEvent* events[] = {touchBegan.Get(), touchMoved.Get(), touchStationary.Get(), touchEnded.Get(), touchCanceled.Get()};
        const int32_t phase = static_cast<int32_t>(touch.get_phase());
        // A phase outside the table raises nothing, but the finger and point are already stored
        // and the scan still ends.
        if (phase >= 0 && phase < 5)
            RaiseInMachine(*this, events[phase]);
        return;
    }
}
} // namespace Quarn::StateMachine::Actions

// The category is a parameter here because these actions are spread over more than one. It is
// expanded inside the body, after the using directive, which lets callers write FsmActionCategory
// without its namespace.
#define PICK_2D_REGISTER_ACTION(Type, FIELDS, category, tooltip)                                                                    \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Type, FsmStoredNames::kAddOnActionsLibrary, #Type, FIELDS)         \
    {                                                                                                                              \
        using namespace Quarn::StateMachine;                                                                                       \
        c.Base<FsmAction>();                                                                                                       \
        c.ClassAttr<FsmCategoryAttribute>(category);                                                                               \
        c.ClassAttr<FsmTooltipAttribute>(tooltip);                                                                                 \
    }

PICK_2D_REGISTER_ACTION(MousePickObject2d, MOUSE_PICK_OBJECT_2D_FIELDS, FsmActionCategory::Input,
                        "Picks the 2d object under the mouse through the main camera and stores the results.")
PICK_2D_REGISTER_ACTION(MouseSendEvents2d, MOUSE_SEND_EVENTS_2D_FIELDS, FsmActionCategory::Input,
                        "Sends events based on the mouse over, down, up and off a 2d GameObject.")
PICK_2D_REGISTER_ACTION(ScreenPickObject2d, SCREEN_PICK_OBJECT_2D_FIELDS, FsmActionCategory::Input,
                        "Picks the 2d object under a screen point through the main camera and stores the results.")
PICK_2D_REGISTER_ACTION(TouchSendEvents2d, TOUCH_SEND_EVENTS_2D_FIELDS, FsmActionCategory::Device,
                        "Sends events when a 2d object is touched. Optionally filter by a fingerID. NOTE: Uses the MainCamera!")
