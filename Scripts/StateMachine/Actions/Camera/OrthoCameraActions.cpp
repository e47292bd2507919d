/*
 * The actions here move or resize cameras, and they differ mainly in how they find one. The fits
 * go through OrthoFitCamera, which remembers a camera and falls back to the main one; reading and
 * writing the size go through OrthoSizeCamera, which remembers nothing and reports an object
 * without a camera; the pinch asks for the main camera at each zoom step. The follow moves its
 * camera object, while the fits and the pinch change the view itself. The pinch also carries state
 * between frames, which Enter and a frame without touches reset.
 */
#include "Scripts/StateMachine/Actions/Camera/OrthoCameraActions.h"

#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Touch.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Camera/CameraActions.h"
#include "Scripts/StateMachine/FsmDelayedEvent.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
float OrthoScreenRatio()
{
    // Width over height, cast before dividing because both are whole numbers: 1920 by 1080 gives
    // about 1.78, where an integer division would give 1.
    return static_cast<float>(QuarnEngine::Screen::get_width()) / static_cast<float>(QuarnEngine::Screen::get_height());
}

// The camera on the selector's object, or the one found before when the selector names nothing; the
// main camera when neither gives one.
scripting::Ref<QuarnEngine::Camera> OrthoFitCamera(const FsmAction& action, const FsmOwnerOrObject* selector,
                                                   scripting::Ref<QuarnEngine::GameObject>& cameraObject,
                                                   scripting::Ref<QuarnEngine::Camera>& cachedCamera)
{
    const scripting::Ref<QuarnEngine::GameObject> chosen = ResolveTarget(action, selector);
    if (IsLiveObject(chosen))
    {
        cameraObject = chosen;
        // Looked up on each call while the selector names an object. An object without a camera
        // clears the remembered one, so the main camera is taken below.
        cachedCamera = chosen->GetComponent<QuarnEngine::Camera>();
    }
    // The main camera lands in the caller's cache too. With no object named, later steps keep
    // using it as long as it lives, even if another camera becomes the main one.
    if (!IsLiveObject(cachedCamera))
        cachedCamera = QuarnEngine::Camera::get_main();
    // A camera that is not live is turned into a plain null, so callers need only a simple null
    // test.
    return IsLiveObject(cachedCamera) ? cachedCamera : nullptr;
}

// The camera of the selector's object for the size get and set; none, silently, without an object,
// and none with the missing-camera error on an object without a camera.
scripting::Ref<QuarnEngine::Camera> OrthoSizeCamera(FsmAction& action, const FsmOwnerOrObject* selector)
{
    const scripting::Ref<QuarnEngine::GameObject> chosen = ResolveTarget(action, selector);
    if (!IsLiveObject(chosen))
        return nullptr;
    scripting::Ref<QuarnEngine::Camera> camera = chosen->GetComponent<QuarnEngine::Camera>();
    if (!IsLiveObject(camera))
    {
        // This helper reports the error itself, so its callers only have to skip their work when
        // they get null.
        action.WriteError(kOrthoMissingCameraText);
        return nullptr;
    }
    return camera;
}
} // namespace

void CameraSmoothFollow2d::RestoreDefaults()
{
    gameObject = nullptr;
    dampTime = FsmFloat::FromFloat(0.15f);
    target = nullptr;
    useFixedUpdate = FsmBool::FromBool(false);
}

bool CameraSmoothFollow2d::FollowsInFixedStep() const
{
    // An unset variable means the late update.
    return ValueOr(useFixedUpdate, false);
}

void CameraSmoothFollow2d::AfterLoad()
{
    // This class asks for the physics step only here, so useFixedUpdate must already read true at
    // load for the request to be made.
    if (FollowsInFixedStep() && GetInstance() != nullptr)
        GetInstance()->RequestFixedUpdate(true);
}

void CameraSmoothFollow2d::Enter()
{
    // Takes the first follow step on entering, through the tick that matches the mode.
    if (FollowsInFixedStep())
        FixedTick();
    else
        LateTick();
}

void CameraSmoothFollow2d::FixedTick()
{
    // Each tick tests the mode itself, and the tests are opposite. When both ticks run in a frame
    // only one moves the camera, so the damping is not applied twice, and a changed variable takes
    // effect at the next tick.
    if (FollowsInFixedStep())
        Follow();
}

void CameraSmoothFollow2d::LateTick()
{
    if (!FollowsInFixedStep())
        Follow();
}

void CameraSmoothFollow2d::Follow()
{
    const scripting::Ref<QuarnEngine::GameObject> followed = GameObjectIn(target.Get());
    const scripting::Ref<QuarnEngine::GameObject> cameraObject = GameObjectIn(gameObject.Get());
    // Without a live target or camera object the camera stays where it is; nothing is reported and
    // the action goes on, so following resumes once both exist.
    if (!IsLiveObject(followed) || !IsLiveObject(cameraObject))
        return;
    targetTransform = followed->get_transform();
    const scripting::Ref<QuarnEngine::Camera> camera = cameraObject->GetComponent<QuarnEngine::Camera>();
    if (!IsLiveObject(camera))
        return;
    Vector3 targetPosition = targetTransform->get_position();
    // The z of a viewport point is its distance in front of the camera. Using it for the middle of
    // the view puts both points at the same depth, so their difference has no part along the
    // viewing direction and the camera does not move nearer or farther.
    const float depth = QuarnEngine::Camera::INTERNAL_CALL_WorldToViewportPoint(camera, targetPosition).z;
    Vector3 middle(0.5f, 0.5f, depth);
    const Vector3 centre = QuarnEngine::Camera::INTERNAL_CALL_ViewportToWorldPoint(camera, middle);
    const scripting::Ref<QuarnEngine::Transform> moved = cameraObject->get_transform();
    const Vector3 position = moved->get_position();
    // For a camera at (0, 0, -10) looking along z and a target at (3, 1, 0), the depth is 10, the
    // centre is (0, 0, 0) and the destination is (3, 1, -10).
    const Vector3 destination = position + (targetPosition - centre);
    moved->set_position(Vector3::DampTowards(position, destination, velocity, ValueOr(dampTime, 0.15f)));
}

void CameraOrthoFitSprite::RestoreDefaults()
{
    // No object is named by default, which leads OrthoFitCamera to the main camera.
    gameObject = GivenObjectNone();
    sprite = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(CameraOrthoFitSprite)

void CameraOrthoFitSprite::Work()
{
    const scripting::Ref<QuarnEngine::Camera> camera = OrthoFitCamera(*this, gameObject.Get(), cameraObject, cachedCamera);
    const scripting::Ref<QuarnEngine::GameObject> spriteHolder = GameObjectIn(sprite.Get());
    if (!IsLiveObject(spriteHolder))
    {
        WriteError(kFitMissingSpriteText);
        return;
    }
    // The renderer is looked up again only when another sprite object is given or the remembered
    // renderer is gone, which spares the lookup when the step repeats.
    if (spriteHolder.Get() != spriteObject.Get() || !IsLiveObject(spriteRenderer))
    {
        spriteObject = spriteHolder;
        spriteRenderer = spriteHolder->GetComponent<QuarnEngine::Renderer>();
    }
    if (!IsLiveObject(spriteRenderer))
    {
        WriteError(kFitMissingRendererText);
        return;
    }
    // Without a given camera and no main camera there is nothing to write the size to: the write
    // would go through a null camera, so the step reports it and ends like the other missing parts.
    if (!camera)
    {
        WriteError(kFitMissingCameraText);
        return;
    }
    const Vector3 size = spriteRenderer->get_bounds().get_size();
    const float screenRatio = OrthoScreenRatio();
    // The orthographic size is half the view's height. On a screen of ratio 2, a 4 by 4 sprite is
    // limited by its height and gives 2; a 10 by 4 sprite is wider than the screen's shape, so its
    // width decides: 10 / 2 * 0.5 = 2.5, a view 10 wide and 5 high.
    camera->set_orthographicSize(screenRatio > size.x / size.y ? size.y * 0.5f : (size.x / screenRatio) * 0.5f);
}

void CameraOrthoFitSize::RestoreDefaults()
{
    gameObject = GivenObjectNone();
    width = nullptr;
    height = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(CameraOrthoFitSize)

void CameraOrthoFitSize::Work()
{
    const scripting::Ref<QuarnEngine::Camera> camera = OrthoFitCamera(*this, gameObject.Get(), cameraObject, cachedCamera);
    // No camera at all: writing the size would go through a null camera (see the sprite fit).
    if (!camera)
    {
        WriteError(kFitMissingCameraText);
        return;
    }
    const float w = ValueOr(width, 0.0f);
    const float h = ValueOr(height, 0.0f);
    const float screenRatio = OrthoScreenRatio();
    // The same choice as for the sprite, with the comparison turned round. At a screen ratio of 2,
    // an area of 10 by 6 gives 3 from its height, and 16 by 6 gives 16 / 2 * 0.5 = 4 from its
    // width.
    camera->set_orthographicSize(w / h < screenRatio ? h * 0.5f : (w / screenRatio) * 0.5f);
}

// RestoreDefaults does not create these two flags, and Enter and Tick use them without a null
// test, so they have to exist from construction on.
CameraPinchZoom::CameraPinchZoom() : eventSent(FsmBool::FromBool(false)), ruleLatched(FsmBool::FromBool(false))
{
}

void CameraPinchZoom::RestoreDefaults()
{
    useCurrentMainCamera = FsmBool::FromBool(true);
    storeGameObject = nullptr;
    perspectiveZoomSpeed = FsmFloat::FromFloat(0.5f);
    orthoZoomSpeed = FsmFloat::FromFloat(0.5f);
    // One range serves both kinds of camera: it keeps a field of view between 0 and 180 degrees
    // and bounds the orthographic size as well.
    minValue = FsmFloat::FromFloat(0.1f);
    maxValue = FsmFloat::FromFloat(179.9f);
    isPinching = FsmBool::FromBool(false);
    sendEvents = FsmBool::FromBool(false);
    // The length matters beyond storage: under the two-finger rule it becomes the number of
    // touches a pinch requires.
    fingerIds = FsmIntegerArray::New(2);
    for (int32_t i = 0; i < 2; ++i)
        (*fingerIds)[i] = scripting::MakeRef<FsmInteger>();
    twoFingerRule = FsmBool::FromBool(true);
    fingerCount = FsmInteger::FromInt(2);
}

void CameraPinchZoom::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> chosen = GameObjectIn(storeGameObject.Get());
    if (!ValueOr(useCurrentMainCamera, true) && IsLiveObject(chosen))
    {
        // The old main camera loses its tag before the chosen object gets it. In this order an
        // object that is already the main camera ends up tagged again; the other way round it
        // would end up untagged. This action does not put the tags back later.
        const scripting::Ref<QuarnEngine::Camera> current = QuarnEngine::Camera::get_main();
        if (IsLiveObject(current))
            current->get_gameObject()->set_tag(kUntaggedTag);
        chosen->set_tag(kMainCameraTag);
    }
    // A new visit counts as a new gesture, even if fingers are still down from the last one.
    eventSent->WriteValue(false);
    ruleLatched->WriteValue(false);
}

void CameraPinchZoom::Tick()
{
    touchCount = QuarnEngine::Input::get_touchCount();
    const int32_t slots = fingerIds ? fingerIds->Length() : 0;
    // All fingers are up, so the gesture is over: clearing both flags lets the next touch latch a
    // new count and send a new event.
    if (touchCount <= 0)
    {
        for (int32_t i = 0; i < slots; ++i)
            Store((*fingerIds)[i], 0);
        Store(fingerTotal, 0);
        Store(isPinching, false);
        eventSent->WriteValue(false);
        ruleLatched->WriteValue(false);
        return;
    }
    // Bounded by both counts: three touches with two slots write 1 and 2. Slots beyond the current
    // touches keep their value until all fingers are up.
    for (int32_t i = 0; i < touchCount && i < slots; ++i)
        Store((*fingerIds)[i], i + 1);
    if (ValueOr(twoFingerRule, true))
    {
        // Runs once per gesture. When fingerTotal holds a variable and one finger lands first, the
        // total stays 1 against a fingerCount of 2 and each later frame returns below; two fingers
        // landing in the same frame give 2 and 2 and go on to the pinch.
        if (!ruleLatched->ReadValue())
        {
            Store(fingerTotal, touchCount);
            // Written only under the rule; without it the last latched value stays in force, or
            // the initial 2.
            requiredTouches = slots;
            ruleLatched->WriteValue(true);
        }
        Store(fingerCount, slots);
        if (ValueOr(fingerTotal, touchCount) != ValueOr(fingerCount, slots))
            return;
    }
    else
    {
        Store(fingerTotal, touchCount);
    }
    PinchStep();
}

void CameraPinchZoom::PinchStep()
{
    // The count latched from a shortened finger-id list can be below two; reading touch 1 then
    // would go past the touches that are down, so a pinch needs two touches whatever was latched.
    if (touchCount == requiredTouches && touchCount >= 2)
    {
        const QuarnEngine::Touch first = QuarnEngine::Input::GetTouch(0);
        const QuarnEngine::Touch second = QuarnEngine::Input::GetTouch(1);
        Store(isPinching, true);
        // Position minus this frame's movement is where the finger was before, so the distance
        // change needs no memory of the last frame.
        const Vector2 firstBefore = first.get_position() - first.get_deltaPosition();
        const Vector2 secondBefore = second.get_position() - second.get_deltaPosition();
        const float before = (firstBefore - secondBefore).get_magnitude();
        const float now = (first.get_position() - second.get_position()).get_magnitude();
        // Positive when the fingers close in, which enlarges the view and so zooms out: from 200
        // pixels to 180 the change is 20, and at a speed of 0.5 the size or field of view grows by
        // 10 before clamping.
        const float change = before - now;
        const scripting::Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main();
        if (IsLiveObject(camera))
        {
            const float lowest = ValueOr(minValue, 0.1f);
            const float highest = ValueOr(maxValue, 179.9f);
            if (camera->get_orthographic())
                camera->set_orthographicSize(QuarnEngine::Mathf::Clamp(camera->get_orthographicSize() + change * ValueOr(orthoZoomSpeed, 0.5f),
                                                                       lowest, highest));
            else
                camera->set_fieldOfView(QuarnEngine::Mathf::Clamp(camera->get_fieldOfView() + change * ValueOr(perspectiveZoomSpeed, 0.5f),
                                                                  lowest, highest));
        }
    }
    // Checked after the zoom; eventSent holds it to one event until the fingers lift or the state
    // is entered again.
    if (ValueOr(sendEvents, false) && ValueOr(isPinching, false) && !eventSent->ReadValue())
    {
        const float seconds = ValueOr(delay, 0.0f);
        if (sendEvent)
        {
            if (RaisesAtOnce(seconds))
                GetInstance()->RaiseEventTo(eventTarget.Get(), sendEvent.Get());
            else
                GetInstance()->DelayedEventTo(eventTarget, sendEvent, seconds);
        }
        // Set even when no event is given, so an event assigned in the middle of a gesture waits
        // for the next one.
        eventSent->WriteValue(true);
    }
}

void CameraGetOrthoSize::RestoreDefaults()
{
    gameObject = nullptr;
    orthoSize = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(CameraGetOrthoSize)

void CameraGetOrthoSize::Work()
{
    // Without a camera nothing is stored, and the variable keeps its last value.
    if (const scripting::Ref<QuarnEngine::Camera> camera = OrthoSizeCamera(*this, gameObject.Get()))
        Store(orthoSize, camera->get_orthographicSize());
}

void CameraSetOrthoSize::RestoreDefaults()
{
    gameObject = nullptr;
    orthoSize = FsmFloat::FromFloat(4.5f);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(CameraSetOrthoSize)

void CameraSetOrthoSize::Work()
{
    // An unset variable still writes 4.5, the same value as the default, for a view 9 units high.
    if (const scripting::Ref<QuarnEngine::Camera> camera = OrthoSizeCamera(*this, gameObject.Get()))
        camera->set_orthographicSize(ValueOr(orthoSize, 4.5f));
}
} // namespace Quarn::StateMachine::Actions

// Fills in the shared base class; each entry below passes the field list its class was declared
// with, so registration and members stay in step.
#define ORTHO_CAMERA_ACTION(Type, FIELDS, category, tooltip) FSM_REGISTER_ADD_ON_ACTION(Type, FIELDS, FsmAction, category, tooltip)
ORTHO_CAMERA_ACTION(CameraSmoothFollow2d, CAMERA_SMOOTH_FOLLOW_2D_FIELDS, FsmActionCategory::Camera,
                    "Smoothly follows a target with a 2D camera, keeping the camera's depth.")
ORTHO_CAMERA_ACTION(CameraOrthoFitSprite, CAMERA_ORTHO_FIT_SPRITE_FIELDS, FsmActionCategory::Camera,
                    "Sets an orthographic camera's size so that a sprite fits on screen.")
ORTHO_CAMERA_ACTION(CameraOrthoFitSize, CAMERA_ORTHO_FIT_SIZE_FIELDS, FsmActionCategory::Camera,
                    "Sets an orthographic camera's size so that an area of the given width and height fits on screen.")
ORTHO_CAMERA_ACTION(CameraPinchZoom, CAMERA_PINCH_ZOOM_FIELDS, FsmActionCategory::Device,
                    "Zooms the main camera with a two finger pinch: the orthographic size or the field of view.")
ORTHO_CAMERA_ACTION(CameraGetOrthoSize, CAMERA_GET_ORTHO_SIZE_FIELDS, FsmActionCategory::Camera, "Gets the orthographic size of a camera.")
ORTHO_CAMERA_ACTION(CameraSetOrthoSize, CAMERA_SET_ORTHO_SIZE_FIELDS, FsmActionCategory::Camera, "Sets the orthographic size of a camera.")
#undef ORTHO_CAMERA_ACTION
