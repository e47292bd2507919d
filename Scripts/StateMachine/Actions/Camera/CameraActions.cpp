/*
 * Switches, finds and adjusts cameras as steps of a state machine. The actions without everyFrame
 * do their work in Enter. The others put one pass in Work: the two point converters look up the
 * main camera anew on each pass and build their point from a vector overlaid with single
 * components, while the three setters resolve a target object and go through its cached Camera
 * component. The macros at the end register the classes.
 */
#include "Scripts/StateMachine/Actions/Camera/CameraActions.h"

#include "Scripts/Engine/Screen.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionUtil.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::Vector3;

namespace
{
// OperatorBool is asked instead of testing the reference, which can be non-null while its object
// is already destroyed.
bool IsLive(const scripting::Ref<QuarnEngine::Camera>& camera)
{
    return QuarnEngine::Object::OperatorBool(camera);
}

// Hands the view from one camera to the other: the first is disabled, the second enabled; a camera
// that is none or destroyed is skipped.
void SwitchCamera(const scripting::Ref<QuarnEngine::Camera>& from, const scripting::Ref<QuarnEngine::Camera>& to)
{
    // Disabling comes first, so that when both references are the same camera it ends up enabled.
    if (IsLive(from))
        from->set_enabled(false);
    if (IsLive(to))
        to->set_enabled(true);
}

// The main camera, or none after an error that finishes the action.
scripting::Ref<QuarnEngine::Camera> MainCameraOrFinish(FsmAction& action)
{
    scripting::Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main();
    if (IsLive(camera))
        return camera;
    // This finishes the action even when everyFrame is set, so callers just have to return on
    // null.
    action.WriteError(kNoMainCameraToConvertText);
    action.MarkFinished();
    return nullptr;
}
} // namespace

void ActivateCamera::RestoreDefaults()
{
    camera = nullptr;
    makeMainCamera = true;
    cutBackOnExit = false;
}

void ActivateCamera::Enter()
{
    // Without a camera the action stays active, so that a state waiting for it does not finish.
    if (!IsLive(camera))
    {
        WriteError(kNoCameraToActivateText);
        return;
    }
    // Taken before the switch and the tagging, which can change the camera that get_main finds;
    // Leave needs the earlier one.
    oldCamera = QuarnEngine::Camera::get_main();
    SwitchCamera(oldCamera, camera);
    if (makeMainCamera)
        camera->set_tag(kMainCameraTag);
    MarkFinished();
}

void ActivateCamera::Leave()
{
    // The reverse of the switch in Enter; either camera may have been destroyed in the meantime
    // and is then skipped.
    if (cutBackOnExit)
        SwitchCamera(camera, oldCamera);
}

void GetMainCamera::RestoreDefaults()
{
    storeGameObject = nullptr;
}

void GetMainCamera::Enter()
{
    const scripting::Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main();
    Store(storeGameObject, IsLive(camera) ? camera->get_gameObject() : scripting::Ref<QuarnEngine::GameObject>());
    MarkFinished();
}

void SetMainCamera::RestoreDefaults()
{
    gameObject = nullptr;
}

void SetMainCamera::Enter()
{
    // An unset variable gives a null target, which leaves the present main camera's tag alone.
    const scripting::Ref<QuarnEngine::GameObject> target = gameObject ? gameObject->ReadValue() : nullptr;
    if (QuarnEngine::Object::OperatorBool(target))
    {
        const scripting::Ref<QuarnEngine::Camera> current = QuarnEngine::Camera::get_main();
        // Untagging precedes tagging: if target is already the main camera's object, the reverse
        // order would leave it untagged.
        if (IsLive(current))
            current->get_gameObject()->set_tag(kUntaggedTag);
        target->set_tag(kMainCameraTag);
    }
    MarkFinished();
}

void ScreenToWorldPoint::RestoreDefaults()
{
    screenVector = nullptr;
    screenX = NoneOf<FsmFloat>();
    screenY = NoneOf<FsmFloat>();
    // Unlike screenX and screenY, this starts with a value, so it replaces the z of screenVector
    // until it is set to none: a vector of (100, 200, 5) becomes (100, 200, 1).
    screenZ = FsmFloat::FromFloat(1.0f);
    normalized = FsmBool::FromBool(false);
    storeWorldVector = nullptr;
    storeWorldX = nullptr;
    storeWorldY = nullptr;
    storeWorldZ = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(ScreenToWorldPoint)

void ScreenToWorldPoint::Work()
{
    const scripting::Ref<QuarnEngine::Camera> camera = MainCameraOrFinish(*this);
    // A plain null test is enough, because MainCameraOrFinish returns null in place of a destroyed
    // camera.
    if (!camera)
        return;
    Vector3 point = IsGiven(screenVector.Get()) ? screenVector->ReadValue() : Vector3(0.0f, 0.0f, 0.0f);
    if (IsGiven(screenX.Get()))
        point.x = screenX->ReadValue();
    if (IsGiven(screenY.Get()))
        point.y = screenY->ReadValue();
    if (IsGiven(screenZ.Get()))
        point.z = screenZ->ReadValue();
    if (ValueOr(normalized, false))
    {
        // Scaling follows the overrides, so it applies to x and y from either source: 0.5 on a
        // screen 1920 wide becomes 960. z is a distance in world units and is not scaled.
        point.x *= static_cast<float>(QuarnEngine::Screen::get_width());
        point.y *= static_cast<float>(QuarnEngine::Screen::get_height());
    }
    const Vector3 world = QuarnEngine::Camera::INTERNAL_CALL_ScreenToWorldPoint(camera, point);
    Store(storeWorldVector, world);
    Store(storeWorldX, world.x);
    Store(storeWorldY, world.y);
    Store(storeWorldZ, world.z);
}

void WorldToScreenPoint::RestoreDefaults()
{
    worldPosition = nullptr;
    worldX = NoneOf<FsmFloat>();
    worldY = NoneOf<FsmFloat>();
    worldZ = NoneOf<FsmFloat>();
    storeScreenPoint = nullptr;
    storeScreenX = nullptr;
    storeScreenY = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(WorldToScreenPoint)

void WorldToScreenPoint::Work()
{
    const scripting::Ref<QuarnEngine::Camera> camera = MainCameraOrFinish(*this);
    if (!camera)
        return;
    Vector3 point = IsGiven(worldPosition.Get()) ? worldPosition->ReadValue() : Vector3(0.0f, 0.0f, 0.0f);
    // Each given component replaces the vector's: (1, 2, 3) with just worldY given as 8 becomes
    // (1, 8, 3).
    if (IsGiven(worldX.Get()))
        point.x = worldX->ReadValue();
    if (IsGiven(worldY.Get()))
        point.y = worldY->ReadValue();
    if (IsGiven(worldZ.Get()))
        point.z = worldZ->ReadValue();
    Vector3 screen = QuarnEngine::Camera::INTERNAL_CALL_WorldToScreenPoint(camera, point);
    if (ValueOr(normalize, false))
    {
        // Divided before the stores, so the vector and the single results agree: an x of 960 on a
        // screen 1920 wide gives 0.5.
        screen.x /= static_cast<float>(QuarnEngine::Screen::get_width());
        screen.y /= static_cast<float>(QuarnEngine::Screen::get_height());
    }
    Store(storeScreenPoint, screen);
    Store(storeScreenX, screen.x);
    Store(storeScreenY, screen.y);
}

void SetBackgroundColor::RestoreDefaults()
{
    gameObject = nullptr;
    backgroundColor = FsmColor::FromColor(0.0f, 0.0f, 0.0f, 1.0f);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetBackgroundColor)

void SetBackgroundColor::Work()
{
    // GetCachedComponent is used only once RefreshCache has succeeded for the target; otherwise
    // this pass sets nothing.
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())))
        GetCachedComponent()->set_backgroundColor(backgroundColor->ReadValue());
}

void SetCullingMask::RestoreDefaults()
{
    gameObject = nullptr;
    cullingMask = FsmCullingLayers::New(0);
    invertMask = FsmBool::FromBool(false);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetCullingMask)

void SetCullingMask::Work()
{
    // The mask is rebuilt from the list on each pass, so changed layer variables take effect with
    // everyFrame; an unset invertMask counts as false.
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())))
        GetCachedComponent()->set_cullingMask(FsmActionUtil::LayersToMask(cullingMask.Get(), ValueOr(invertMask, false)));
}

void SetFieldOfView::RestoreDefaults()
{
    gameObject = nullptr;
    fieldOfView = FsmFloat::FromFloat(50.0f);
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(SetFieldOfView)

void SetFieldOfView::Work()
{
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())))
        GetCachedComponent()->set_fieldOfView(fieldOfView->ReadValue());
}
} // namespace Quarn::StateMachine::Actions

#define CAMERA_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::Camera, tooltip)
// The setters need their own macro because the base registered for them must match the
// CachedComponentAction they derive from.
#define CAMERA_SETTER(Type, FIELDS, tooltip) \
    FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, Actions::CachedComponentAction<QuarnEngine::Camera>, FsmActionCategory::Camera, tooltip)
CAMERA_ACTION(ActivateCamera, ACTIVATE_CAMERA_FIELDS, "Activates a Camera in the scene.")
CAMERA_ACTION(GetMainCamera, GET_MAIN_CAMERA_FIELDS, "Gets the camera tagged MainCamera from the scene")
CAMERA_ACTION(SetMainCamera, SET_MAIN_CAMERA_FIELDS, "Sets the main camera.")
CAMERA_ACTION(ScreenToWorldPoint, SCREEN_TO_WORLD_POINT_FIELDS,
              "Transforms position from screen space into world space. NOTE: Uses the MainCamera!")
CAMERA_ACTION(WorldToScreenPoint, WORLD_TO_SCREEN_POINT_FIELDS,
              "Transforms position from world space into screen space. NOTE: Uses the MainCamera!")
CAMERA_SETTER(SetBackgroundColor, SET_BACKGROUND_COLOR_FIELDS, "Sets the Background Color used by the Camera.")
CAMERA_SETTER(SetCullingMask, SET_CULLING_MASK_FIELDS, "Sets the Culling Mask used by the Camera.")
CAMERA_SETTER(SetFieldOfView, SET_FIELD_OF_VIEW_FIELDS, "Sets Field of View used by the Camera.")
#undef CAMERA_SETTER
#undef CAMERA_ACTION
