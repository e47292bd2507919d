/*
 * Holds the state actions that poll buttons, keys, axes and the mouse and pass the outcome on as
 * variables or events. Most have a Work step that Enter and Tick share; others act in Tick alone.
 * The helpers at the top carry the common parts: raising and storing an edge, mapping two inputs
 * to a world plane, turning an object by the mouse and storing a ray hit. Parameters are read at
 * each step, so a changed variable counts from the next one. The registrations at the end tie each
 * action to its field list, category and tooltip.
 */
#include "Scripts/StateMachine/Actions/Input/InputActions.h"

#include <cmath>
#include <limits>

#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::Input;
using QuarnEngine::Vector3;

namespace
{
// A button, key or mouse button that went down or up this frame: the event raised when it did, and
// the outcome stored.
void RaiseAndStoreInputEdge(FsmAction& action, bool happened, FsmNamedEvent* sendEvent, const scripting::Ref<FsmBool>& storeResult)
{
    // The event is raised only on the edge, but the store below runs at every call, so the
    // variable goes back to false at the next poll without an edge.
    if (happened)
        RaiseInMachine(action, sendEvent);
    Store(storeResult, happened);
}

// An axis read by the name a parameter holds: 0 for a None parameter or an empty name.
float AxisByName(const scripting::Ref<FsmString>& name)
{
    // The None test comes first, so the name is read only from a parameter that is given.
    if (!IsGiven(name.Get()) || name->ReadValue().empty())
        return 0.0f;
    return Input::GetAxis(name->ReadValue());
}

// h and v on the world plane (0 XZ, 1 XY, 2 YZ), relative to the object's transform when there is one.
Vector3 MapInputToPlane(int32_t plane, const scripting::Ref<FsmGameObject>& relativeTo, float h, float v, float multiplier)
{
    // Both directions start at zero, so a plane other than 0, 1 or 2 gives a zero vector and not
    // an error.
    Vector3 forward(0.0f, 0.0f, 0.0f);
    Vector3 right(0.0f, 0.0f, 0.0f);
    // A missing parameter and a parameter without a live object are treated alike: both fall back
    // to the world axes.
    const scripting::Ref<QuarnEngine::GameObject> relative = relativeTo ? relativeTo->ReadValue() : nullptr;
    if (!QuarnEngine::Object::OperatorBool(relative))
    {
        // Here h runs along right and v along forward: on plane 0, h = 1 and v = 0 give (1, 0, 0),
        // while h = 0 and v = 1 give (0, 0, 1).
        switch (plane)
        {
            case 0: forward = Vector3(0, 0, 1); right = Vector3(1, 0, 0); break;
            case 1: forward = Vector3(0, 1, 0); right = Vector3(1, 0, 0); break;
            case 2: forward = Vector3(0, 1, 0); right = Vector3(0, 0, 1); break;
            default: break;
        }
    }
    else
    {
        const scripting::Ref<QuarnEngine::Transform> transform = relative->get_transform();
        switch (plane)
        {
            case 0:
                forward = transform->TransformDirection(Vector3(0, 0, 1));
                // Dropping the height and normalizing keeps the speed independent of the pitch: a
                // camera looking 60 degrees down has a forward of about (0, -0.87, 0.5), which
                // becomes (0, 0, 0.5) and then (0, 0, 1).
                forward.y = 0.0f;
                forward = forward.get_normalized();
                // Forward turned a quarter about the y axis: (0, 0, 1) gives (1, 0, 0), and (1, 0,
                // 0) gives (0, 0, -1). Being derived from the flattened forward, it stays level
                // even when the object is rolled.
                right = Vector3(forward.z, 0.0f, -forward.x);
                break;
            // Up is the world's own here and only right follows the object, so planes 1 and 2 give
            // the same result.
            case 1:
            case 2:
                forward = Vector3(0, 1, 0);
                right = transform->TransformDirection(Vector3(1, 0, 0));
                break;
            default: break;
        }
    }
    // The sum is not normalized: h = 1 and v = 1 with a multiplier of 1 have a length of about
    // 1.41.
    return (right * h + forward * v) * multiplier;
}

// The vector is written directly, so storeVector has to be assigned before the action runs. The
// magnitude includes the multiplier, as it is taken from the finished vector.
void StoreMappedVector(const Vector3& result, const scripting::Ref<FsmVector3>& storeVector, const scripting::Ref<FsmFloat>& storeMagnitude)
{
    storeVector->WriteValue(result);
    Store(storeMagnitude, result.get_magnitude());
}

// The angle after the clamp: the minimum when it is given and above the angle, then the maximum when it
// is given and below. No wrapping.
float ClampedAngle(float angle, const scripting::Ref<FsmFloat>& minimum, const scripting::Ref<FsmFloat>& maximum)
{
    // With limits of -60 and 60, an angle of -75 becomes -60. If the limits are crossed, the
    // maximum wins: an angle of 0 with a minimum of 10 and a maximum of 5 goes to 10 and then to
    // 5.
    if (IsGiven(minimum.Get()) && minimum->ReadValue() > angle)
        angle = minimum->ReadValue();
    if (IsGiven(maximum.Get()) && maximum->ReadValue() < angle)
        angle = maximum->ReadValue();
    return angle;
}

// Bundles the parameters of the two mouse rotation actions for one call. It holds references into
// the action, so it must not be kept beyond that call, and its members must stay in the order in
// which both Tick methods fill it.
struct MouseRotation
{
    const scripting::Ref<FsmOwnerOrObject>& gameObject;
    int32_t axes;
    const scripting::Ref<FsmFloat>& sensitivityX;
    const scripting::Ref<FsmFloat>& sensitivityY;
    const scripting::Ref<FsmFloat>& minimumX;
    const scripting::Ref<FsmFloat>& maximumX;
    const scripting::Ref<FsmFloat>& minimumY;
    const scripting::Ref<FsmFloat>& maximumY;
};

// One rotation step: advances the angles the mode uses by the mouse axes and sets the local angles.
void RotateFromMouse(const FsmAction& action, const MouseRotation& r, float& angleX, float& angleY)
{
    // Resolved again at each step, so an object that is gone stops the rotation without an error,
    // and the angles stay as they were.
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(action, r.gameObject.Get());
    if (!QuarnEngine::Object::OperatorBool(target))
        return;
    const scripting::Ref<QuarnEngine::Transform> transform = target->get_transform();
    // Modes 1 and 2 take the axis they do not turn from here, so other code may go on moving that
    // axis.
    const Vector3 current = transform->get_localEulerAngles();
    // The angles are references to the action's own members, so movement adds up from frame to
    // frame: a mouse axis of 0.2 with a sensitivity of 15 adds 3 degrees. The clamped value is
    // what is kept, so movement past a limit is not saved up and turning back works at once.
    auto advanceX = [&] { angleX = ClampedAngle(angleX + Input::GetAxis(kMouseHorizontalAxis) * r.sensitivityX->ReadValue(), r.minimumX, r.maximumX); };
    auto advanceY = [&] { angleY = ClampedAngle(angleY + Input::GetAxis(kMouseVerticalAxis) * r.sensitivityY->ReadValue(), r.minimumY, r.maximumY); };
    switch (r.axes)
    {
        case 0:
            advanceX();
            advanceY();
            // Horizontal movement turns about the y axis and vertical movement about x, hence the
            // swapped places: an angleX of 30 and an angleY of 10 give (10, 30, 0). Any roll about
            // z is set to 0.
            transform->set_localEulerAngles(Vector3(angleY, angleX, 0.0f));
            break;
        case 1:
            advanceX();
            transform->set_localEulerAngles(Vector3(current.x, angleX, 0.0f));
            break;
        case 2:
            advanceY();
            transform->set_localEulerAngles(Vector3(-angleY, current.y, 0.0f));
            break;
        default: break;
    }
}

void StorePick(const QuarnEngine::RaycastHit& hit, const scripting::Ref<FsmBool>& didPick, const scripting::Ref<FsmGameObject>& gameObject,
               const scripting::Ref<FsmVector3>& point, const scripting::Ref<FsmVector3>& normal, const scripting::Ref<FsmFloat>& distance)
{
    // The collider alone decides whether something was hit, so a caller may pass a hit that no ray
    // has filled in.
    const bool picked = QuarnEngine::Object::OperatorBool(hit.collider);
    Store(didPick, picked);
    if (picked)
    {
        Store(gameObject, hit.collider->get_gameObject());
        Store(distance, hit.distance);
        Store(point, hit.point);
        Store(normal, hit.normal);
    }
    else
    {
        // A miss overwrites every result, so nothing of an earlier pick remains. The infinite
        // distance makes a test such as "nearer than 5" fail on a miss.
        Store(gameObject, scripting::Ref<QuarnEngine::GameObject>());
        Store(distance, std::numeric_limits<float>::infinity());
        Store(point, Vector3(0.0f, 0.0f, 0.0f));
        Store(normal, Vector3(0.0f, 0.0f, 0.0f));
    }
}
} // namespace

// Buttons, keys and the mouse

void AnyKey::RestoreDefaults()
{
    sendEvent = nullptr;
}

// Nothing is stored and the action does not finish itself, so each new press raises the event
// again while the state is active.
void AnyKey::Tick()
{
    if (Input::get_anyKeyDown())
        RaiseInMachine(*this, sendEvent.Get());
}

void GetButton::RestoreDefaults()
{
    // The default name comes from a shared constant, while the result is left unassigned and has
    // to be bound to a variable, since Work writes to it directly.
    buttonName = FsmString::FromString(kDefaultButtonName);
    storeResult = nullptr;
    everyFrame = true;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetButton)

void GetButton::Work()
{
    storeResult->WriteValue(Input::GetButton(buttonName->ReadValue()));
}

void GetButtonDown::RestoreDefaults()
{
    buttonName = FsmString::FromString(kDefaultButtonName);
    sendEvent = nullptr;
    storeResult = nullptr;
}

void GetButtonDown::Tick()
{
    // The name is read at each tick, so a variable can switch the button while the state is
    // active.
    RaiseAndStoreInputEdge(*this, Input::GetButtonDown(buttonName->ReadValue()), sendEvent.Get(), storeResult);
}

void GetButtonUp::RestoreDefaults()
{
    buttonName = FsmString::FromString(kDefaultButtonName);
    sendEvent = nullptr;
    storeResult = nullptr;
}

void GetButtonUp::Tick()
{
    RaiseAndStoreInputEdge(*this, Input::GetButtonUp(buttonName->ReadValue()), sendEvent.Get(), storeResult);
}

void GetKey::RestoreDefaults()
{
    key = 0;
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetKey)

void GetKey::Work()
{
    // The key is a plain number in the action, not a machine variable, so it cannot change through
    // the machine's variables.
    storeResult->WriteValue(Input::GetKeyInt(key));
}

void GetKeyDown::RestoreDefaults()
{
    key = 0;
    sendEvent = nullptr;
    storeResult = nullptr;
}

void GetKeyDown::Tick()
{
    RaiseAndStoreInputEdge(*this, Input::GetKeyDownInt(key), sendEvent.Get(), storeResult);
}

void GetKeyUp::RestoreDefaults()
{
    key = 0;
    sendEvent = nullptr;
    storeResult = nullptr;
}

void GetKeyUp::Tick()
{
    RaiseAndStoreInputEdge(*this, Input::GetKeyUpInt(key), sendEvent.Get(), storeResult);
}

// Gives an action the same step at entry and in every later tick, without ever finishing. Polling
// at entry fills the variable before the first Tick.
#define FSM_DEFINE_ALWAYS_STEPS(Action) \
    void Action::Enter()                \
    {                                   \
        Work();                         \
    }                                   \
    void Action::Tick()                 \
    {                                   \
        Work();                         \
    }

void GetMouseButton::RestoreDefaults()
{
    button = 0;
    storeResult = nullptr;
}

FSM_DEFINE_ALWAYS_STEPS(GetMouseButton)

void GetMouseButton::Work()
{
    // Tells whether the button is held, so it stays true over many frames, unlike the edges of the
    // two actions below.
    storeResult->WriteValue(Input::GetMouseButton(button));
}

void GetMouseButtonDown::RestoreDefaults()
{
    button = 0;
    sendEvent = nullptr;
    storeResult = nullptr;
}

FSM_DEFINE_ALWAYS_STEPS(GetMouseButtonDown)

void GetMouseButtonDown::Work()
{
    RaiseAndStoreInputEdge(*this, Input::GetMouseButtonDown(button), sendEvent.Get(), storeResult);
}

void GetMouseButtonUp::RestoreDefaults()
{
    button = 0;
    sendEvent = nullptr;
    storeResult = nullptr;
}

FSM_DEFINE_ALWAYS_STEPS(GetMouseButtonUp)

void GetMouseButtonUp::Work()
{
    RaiseAndStoreInputEdge(*this, Input::GetMouseButtonUp(button), sendEvent.Get(), storeResult);
}

void GetMouseX::RestoreDefaults()
{
    storeResult = nullptr;
    normalize = true;
}

FSM_DEFINE_ALWAYS_STEPS(GetMouseX)

void GetMouseX::Work()
{
    // Without a variable there is nothing to do, so neither the mouse nor the screen is read.
    if (!storeResult)
        return;
    const float x = Input::get_mousePosition().x;
    // Divides by the width in pixels: a mouse at 960 on a screen 1920 wide stores 0.5. Outside the
    // screen the value is not clamped to the range from 0 to 1.
    storeResult->WriteValue(normalize ? x / static_cast<float>(QuarnEngine::Screen::get_width()) : x);
}

void GetMouseY::RestoreDefaults()
{
    storeResult = nullptr;
    normalize = true;
}

FSM_DEFINE_ALWAYS_STEPS(GetMouseY)
#undef FSM_DEFINE_ALWAYS_STEPS

void GetMouseY::Work()
{
    if (!storeResult)
        return;
    const float y = Input::get_mousePosition().y;
    // The same with the height: 270 on a screen 1080 high stores 0.25.
    storeResult->WriteValue(normalize ? y / static_cast<float>(QuarnEngine::Screen::get_height()) : y);
}

void ResetInputAxes::RestoreDefaults() {}

// A single act at entry that finishes at once, so the state can move on in the usual way.
void ResetInputAxes::Enter()
{
    Input::ResetInputAxes();
    MarkFinished();
}

// Axes

void GetAxis::RestoreDefaults()
{
    axisName = FsmString::FromString("");
    multiplier = FsmFloat::FromFloat(1.0f);
    storeResult = nullptr;
    everyFrame = true;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetAxis)

void GetAxis::Work()
{
    float value = Input::GetAxis(axisName->ReadValue());
    // A multiplier set to None leaves the axis value as it was read; an axis of 0.5 with a
    // multiplier of 4 stores 2.
    if (IsGiven(multiplier.Get()))
        value *= multiplier->ReadValue();
    storeResult->WriteValue(value);
}

void AxisEvent::RestoreDefaults()
{
    horizontalAxis = FsmString::FromString(kDefaultHorizontalAxis);
    verticalAxis = FsmString::FromString(kDefaultVerticalAxis);
    leftEvent = nullptr;
    rightEvent = nullptr;
    upEvent = nullptr;
    downEvent = nullptr;
    anyDirection = nullptr;
    noDirection = nullptr;
}

// Raises one event at every tick, not only when the direction changes, so a held stick repeats its
// event while the state is active.
void AxisEvent::Tick()
{
    const float x = horizontalAxis->ReadValue().empty() ? 0.0f : Input::GetAxis(horizontalAxis->ReadValue());
    const float y = verticalAxis->ReadValue().empty() ? 0.0f : Input::GetAxis(verticalAxis->ReadValue());
    // Only when both axes are exactly 0 is there no direction; the slightest tilt counts as one.
    // Returning here also keeps atan2 from giving a zero input the angle 0, which would be read as
    // right.
    if (x * x + y * y == 0.0f)
    {
        RaiseInMachine(*this, noDirection.Get());
        return;
    }
    // Adding 45 degrees moves the sector borders onto the diagonals, so that each direction covers
    // 45 degrees on either side of its axis. Up, at 90, becomes 135 and falls in sector 1; down,
    // at -90, becomes -45, is lifted to 315 and falls in sector 3.
    float angle = std::atan2(y, x) * 57.29578f + 45.0f;
    if (angle < 0.0f)
        angle += 360.0f;
    // The order follows the angle counter-clockwise from the right, and the sector number indexes
    // it, so it must not be rearranged.
    FsmNamedEvent* sectors[] = {rightEvent.Get(), upEvent.Get(), leftEvent.Get(), downEvent.Get()};
    // A tiny negative angle can round to exactly 360 when 360 is added; the remainder then brings
    // sector 4 back to 0, right, and keeps the index inside the array.
    const int sector = static_cast<int>(angle / 90.0f) % 4;
    FsmNamedEvent* chosen = sectors[sector];
    // anyDirection is a fallback, not an addition: it is raised only when the chosen direction has
    // no event of its own.
    RaiseInMachine(*this, !FsmNamedEvent::IsNullOrEmpty(chosen) ? chosen : anyDirection.Get());
}

void GetAxisVector::RestoreDefaults()
{
    horizontalAxis = FsmString::FromString(kDefaultHorizontalAxis);
    verticalAxis = FsmString::FromString(kDefaultVerticalAxis);
    multiplier = FsmFloat::FromFloat(1.0f);
    mapToPlane = 0;
    relativeTo = nullptr;
    storeVector = nullptr;
    storeMagnitude = nullptr;
}

void GetAxisVector::Tick()
{
    // The axis names may be None or empty and then count as 0, but the multiplier is read without
    // such a test and has to be given.
    const Vector3 result = MapInputToPlane(mapToPlane, relativeTo, AxisByName(horizontalAxis), AxisByName(verticalAxis), multiplier->ReadValue());
    StoreMappedVector(result, storeVector, storeMagnitude);
}

void TransformInputToWorldSpace::RestoreDefaults()
{
    horizontalInput = nullptr;
    verticalInput = nullptr;
    multiplier = FsmFloat::FromFloat(1.0f);
    mapToPlane = 0;
    relativeTo = nullptr;
    storeVector = nullptr;
    storeMagnitude = nullptr;
}

void TransformInputToWorldSpace::Tick()
{
    // An input left at None counts as 0, so one input alone can drive the vector along one
    // direction.
    const float h = IsGiven(horizontalInput.Get()) ? horizontalInput->ReadValue() : 0.0f;
    const float v = IsGiven(verticalInput.Get()) ? verticalInput->ReadValue() : 0.0f;
    StoreMappedVector(MapInputToPlane(mapToPlane, relativeTo, h, v, multiplier->ReadValue()), storeVector, storeMagnitude);
}

// Mouse rotation

void RotateByMouse::RestoreDefaults()
{
    gameObject = nullptr;
    axes = 0;
    sensitivityX = FsmFloat::FromFloat(15.0f);
    sensitivityY = FsmFloat::FromFloat(15.0f);
    minimumX = FsmFloat::FromFloat(-360.0f);
    maximumX = FsmFloat::FromFloat(360.0f);
    minimumY = FsmFloat::FromFloat(-60.0f);
    maximumY = FsmFloat::FromFloat(60.0f);
    everyFrame = true;
}

// Sets up the body and takes the first step. The stored angles are not read from the object here,
// so that step goes on from what angleX and angleY already hold.
void RotateByMouse::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (!QuarnEngine::Object::OperatorBool(target))
    {
        MarkFinished();
        return;
    }
    // With its rotation frozen, the physics simulation no longer turns the body against the angles
    // set here. Nothing in this action lifts the freeze again.
    if (RefreshCache(target))
        GetCachedComponent()->set_freezeRotation(true);
    // The step comes before the everyFrame test, so an action that runs once still rotates once.
    Tick();
    if (!everyFrame)
        MarkFinished();
}

void RotateByMouse::Tick()
{
    RotateFromMouse(*this, {gameObject, axes, sensitivityX, sensitivityY, minimumX, maximumX, minimumY, maximumY}, angleX, angleY);
}

void RotateByMouseMovement::RestoreDefaults()
{
    gameObject = nullptr;
    axes = 0;
    sensitivityX = FsmFloat::FromFloat(15.0f);
    sensitivityY = FsmFloat::FromFloat(15.0f);
    // Without limits on the horizontal angle the object can keep turning past a full circle; the
    // vertical angle is held between -60 and 60.
    minimumX = NoneOf<FsmFloat>();
    maximumX = NoneOf<FsmFloat>();
    minimumY = FsmFloat::FromFloat(-60.0f);
    maximumY = FsmFloat::FromFloat(60.0f);
    everyFrame = true;
}

void RotateByMouseMovement::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    if (!QuarnEngine::Object::OperatorBool(target))
    {
        MarkFinished();
        return;
    }
    if (const scripting::Ref<QuarnEngine::Rigidbody> body = target->GetComponent<QuarnEngine::Rigidbody>(); QuarnEngine::Object::OperatorBool(body))
        body->set_freezeRotation(true);
    // Takes the angles from the object before the first step; otherwise that step would make it
    // jump to the stored ones. A local rotation of (10, 90, 0) gives an angleX of 90 and an angleY
    // of 10, matching the swapped places in RotateFromMouse.
    const Vector3 angles = target->get_transform()->get_localRotation().get_eulerAngles();
    angleX = angles.y;
    angleY = angles.x;
    Tick();
    if (!everyFrame)
        MarkFinished();
}

void RotateByMouseMovement::Tick()
{
    RotateFromMouse(*this, {gameObject, axes, sensitivityX, sensitivityY, minimumX, maximumX, minimumY, maximumY}, angleX, angleY);
}

// Picks

void MousePick::RestoreDefaults()
{
    rayDistance = FsmFloat::FromFloat(100.0f);
    storeDidPickObject = nullptr;
    storeGameObject = nullptr;
    storePoint = nullptr;
    storeNormal = nullptr;
    storeDistance = nullptr;
    layerMask = NoLayers();
    invertMask = FsmBool::FromBool(false);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(MousePick)

void MousePick::Work()
{
    // The mask is worked out at each step, so a change to invertMask takes effect with the next
    // pick.
    const int32_t mask = FsmActionUtil::LayersToMask(layerMask.Get(), invertMask->ReadValue());
    StorePick(FsmActionUtil::MousePickHit(mask, rayDistance->ReadValue()), storeDidPickObject, storeGameObject, storePoint, storeNormal,
              storeDistance);
}

void ScreenPick::RestoreDefaults()
{
    screenVector = NoneOf<FsmVector3>();
    screenX = NoneOf<FsmFloat>();
    screenY = NoneOf<FsmFloat>();
    normalized = FsmBool::FromBool(false);
    rayDistance = FsmFloat::FromFloat(100.0f);
    storeDidPickObject = nullptr;
    storeGameObject = nullptr;
    storePoint = nullptr;
    storeNormal = nullptr;
    storeDistance = nullptr;
    layerMask = NoLayers();
    invertMask = FsmBool::FromBool(false);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ScreenPick)

void ScreenPick::Work()
{
    const scripting::Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main();
    if (!QuarnEngine::Object::OperatorBool(camera))
    {
        // Without a main camera there is no ray to cast: the action reports it and finishes, and
        // the result variables keep their earlier values.
        WriteError(kNoMainCameraText);
        MarkFinished();
        return;
    }
    // The vector is the base and screenX and screenY each replace one part: (100, 200, 0) with a
    // screenX of 50 becomes (50, 200, 0).
    Vector3 position = IsGiven(screenVector.Get()) ? screenVector->ReadValue() : Vector3(0.0f, 0.0f, 0.0f);
    if (IsGiven(screenX.Get()))
        position.x = screenX->ReadValue();
    if (IsGiven(screenY.Get()))
        position.y = screenY->ReadValue();
    // Scaling comes after the replacements, so normalized applies to all sources alike: 0.5 on a
    // screen 1920 wide becomes 960. Pixels and fractions cannot be mixed.
    if (normalized->ReadValue())
    {
        position.x *= static_cast<float>(QuarnEngine::Screen::get_width());
        position.y *= static_cast<float>(QuarnEngine::Screen::get_height());
    }
    QuarnEngine::RaycastHit hit;
    const QuarnEngine::Ray ray = QuarnEngine::Camera::INTERNAL_CALL_ScreenPointToRay(camera, position);
    // The return value is not needed, because StorePick judges by the collider in the hit, which
    // stays unset when the ray meets nothing.
    QuarnEngine::Physics::Raycast(ray, hit, rayDistance->ReadValue(), FsmActionUtil::LayersToMask(layerMask.Get(), invertMask->ReadValue()));
    StorePick(hit, storeDidPickObject, storeGameObject, storePoint, storeNormal, storeDistance);
}

void MousePickEvent::RestoreDefaults()
{
    gameObject = nullptr;
    rayDistance = FsmFloat::FromFloat(100.0f);
    mouseOver = nullptr;
    mouseDown = nullptr;
    mouseUp = nullptr;
    mouseOff = nullptr;
    layerMask = NoLayers();
    invertMask = FsmBool::FromBool(false);
    everyFrame = true;
}

FSM_DEFINE_EVERY_FRAME_STEPS(MousePickEvent)

void MousePickEvent::Work()
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(*this, gameObject.Get());
    const int32_t mask = FsmActionUtil::LayersToMask(layerMask.Get(), invertMask->ReadValue());
    const float distance = rayDistance->ReadValue();
    const bool over = FsmActionUtil::IsMouseOver(target, mask, distance);
    // Stored before any event is raised, and also when the mouse is off the target, so whoever
    // handles the events below finds this step's hit in the instance.
    GetInstance()->SetLastRaycastHit(FsmActionUtil::MousePickHit(mask, distance));
    if (!over)
    {
        // Raised at each step while the mouse is elsewhere, not only at the moment it leaves.
        RaiseInMachine(*this, mouseOff.Get());
        return;
    }
    // Up to three events leave one step in the order down, over, up; over is raised between the
    // other two whether or not a button changed. The button is not polled when its event is
    // missing.
    if (!FsmNamedEvent::IsNullOrEmpty(mouseDown.Get()) && Input::GetMouseButtonDown(0))
        RaiseInMachine(*this, mouseDown.Get());
    RaiseInMachine(*this, mouseOver.Get());
    if (!FsmNamedEvent::IsNullOrEmpty(mouseUp.Get()) && Input::GetMouseButtonUp(0))
        RaiseInMachine(*this, mouseUp.Get());
}

// Joins up to two messages, one about the ray distance and one about the target, with a line break
// only between two that are both present. A missing ray distance is passed over.
std::string MousePickEvent::ProblemText()
{
    std::string text = rayDistance ? FsmActionUtil::CheckPositive(rayDistance->ReadValue()) : std::string();
    const std::string pickable = FsmActionUtil::CheckPickTarget(gameObject.Get());
    if (!pickable.empty())
        text += text.empty() ? pickable : "\n" + pickable;
    return text;
}
} // namespace Quarn::StateMachine::Actions

// Registers an action whose base is FsmAction. RotateByMouse derives from the cached component
// action and is therefore registered with the full macro. Some actions share a field list, such as
// GetKeyDown with GetKeyUp and GetMouseX with GetMouseY, so a change to such a list reaches both.
#define INPUT_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::Input, tooltip)
INPUT_ACTION(AnyKey, ANY_KEY_FIELDS, "Sends an Event when the user hits any Key or Mouse Button.")
INPUT_ACTION(GetButton, GET_BUTTON_FIELDS,
             "Gets the pressed state of the specified Button and stores it in a Bool Variable. See Quarn Input Manager docs.")
INPUT_ACTION(GetButtonDown, GET_BUTTON_DOWN_FIELDS, "Sends an Event when a Button is pressed.")
INPUT_ACTION(GetButtonUp, GET_BUTTON_UP_FIELDS, "Sends an Event when a Button is released.")
INPUT_ACTION(GetKey, GET_KEY_FIELDS, "Gets the pressed state of a Key.")
INPUT_ACTION(GetKeyDown, GET_KEY_DOWN_FIELDS, "Sends an Event when a Key is pressed.")
INPUT_ACTION(GetKeyUp, GET_KEY_DOWN_FIELDS, "Sends an Event when a Key is released.")
INPUT_ACTION(GetMouseButton, GET_MOUSE_BUTTON_FIELDS,
             "Gets the pressed state of the specified Mouse Button and stores it in a Bool Variable. See Quarn Input Manager doc.")
INPUT_ACTION(GetMouseButtonDown, GET_MOUSE_BUTTON_DOWN_FIELDS,
             "Sends an Event when the specified Mouse Button is pressed. Optionally store the button state in a bool variable.")
INPUT_ACTION(GetMouseButtonUp, GET_MOUSE_BUTTON_UP_FIELDS,
             "Sends an Event when the specified Mouse Button is released. Optionally store the button state in a bool variable.")
INPUT_ACTION(GetMouseX, GET_MOUSE_COORDINATE_FIELDS, "Gets the X Position of the mouse and stores it in a Float Variable.")
INPUT_ACTION(GetMouseY, GET_MOUSE_COORDINATE_FIELDS, "Gets the Y Position of the mouse and stores it in a Float Variable.")
INPUT_ACTION(ResetInputAxes, RESET_INPUT_AXES_FIELDS,
             "Resets all Input. After ResetInputAxes all axes return to 0 and all buttons return to 0 for one frame")
INPUT_ACTION(GetAxis, GET_AXIS_FIELDS, "Gets the value of the specified Input Axis and stores it in a Float Variable. See Quarn Input Manager docs.")
INPUT_ACTION(AxisEvent, AXIS_EVENT_FIELDS, "Sends events based on the direction of Input Axis (Left/Right/Up/Down...).")
INPUT_ACTION(GetAxisVector, GET_AXIS_VECTOR_FIELDS,
             "Gets a world direction Vector from 2 Input Axis. Typically used for a third person controller with Relative To set to the camera.")
INPUT_ACTION(TransformInputToWorldSpace, TRANSFORM_INPUT_TO_WORLD_SPACE_FIELDS,
             "Transforms 2d input into a 3d world space vector. E.g., can be used to transform input from a touch joystick to a movement vector.")
FSM_REGISTER_STANDARD_ACTION(RotateByMouse, ROTATE_BY_MOUSE_FIELDS, Actions::CachedComponentAction<QuarnEngine::Rigidbody>, FsmActionCategory::Input,
                             "Rotates a GameObject based on mouse movement. Minimum and Maximum values can be used to constrain the rotation.")
INPUT_ACTION(RotateByMouseMovement, ROTATE_BY_MOUSE_FIELDS,
             "Rotates a GameObject based on mouse movement. Minimum and Maximum values can be used to constrain the rotation.")
INPUT_ACTION(MousePick, MOUSE_PICK_FIELDS,
             "Perform a Mouse Pick on the scene and stores the results. Use Ray Distance to set how close the camera must be to pick the object.")
INPUT_ACTION(ScreenPick, SCREEN_PICK_FIELDS,
             "Perform a raycast into the scene using screen coordinates and stores the results. Use Ray Distance to set how close the camera must "
             "be to pick the object. NOTE: Uses the MainCamera!")
INPUT_ACTION(MousePickEvent, MOUSE_PICK_EVENT_FIELDS,
             "Sends Events based on mouse interactions with a Game Object: MouseOver, MouseDown, MouseUp, MouseOff. Use Ray Distance to set how "
             "close the camera must be to pick the object.")
#undef INPUT_ACTION
