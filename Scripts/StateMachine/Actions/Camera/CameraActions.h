#pragma once
#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/Base/CachedComponentAction.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Cameras switched on and off, the main camera read and chosen by its tag, points converted between
// screen and world through the main camera, and a camera's background colour, culling mask and field of
// view set. The main camera is the one whose object carries the engine's main-camera tag.
namespace Quarn::StateMachine::Actions
{
// The engine's tag of the main camera; a replaced main camera gets the default tag, kUntaggedTag.
inline constexpr const char* kMainCameraTag = "MainCamera";
inline constexpr const char* kNoMainCameraToConvertText = "No MainCamera defined!";
inline constexpr const char* kNoCameraToActivateText = "No Camera to activate!";

#define ACTIVATE_CAMERA_FIELDS(FIELD)                                                                   \
    FIELD(public, scripting::Ref<QuarnEngine::Camera>, camera, , FSM_REQUIRED)                          \
    FIELD(public, bool, makeMainCamera, true)                                                           \
    FIELD(public, bool, cutBackOnExit, false)                                                           \
    FIELD(private, scripting::Ref<QuarnEngine::Camera>, oldCamera, )

// Disables the main camera and enables camera, which gets the main-camera tag with makeMainCamera.
// With cutBackOnExit, leaving the state switches back to the camera that was the main one at
// entering (tags stay as they are). Without a camera it logs an error and stays active.
class ActivateCamera : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ActivateCamera, ACTIVATE_CAMERA_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;
};

#define GET_MAIN_CAMERA_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<FsmGameObject>, storeGameObject, , FSM_REQUIRED FSM_RESULT)

// The main camera's object, or none without a main camera.
class GetMainCamera : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetMainCamera, GET_MAIN_CAMERA_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define SET_MAIN_CAMERA_FIELDS(FIELD)                                                                   \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, ,                                          \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Camera>())   \
              FSM_TIP("The GameObject to set as the main camera (should have a Camera component)."))

// The current main camera's object is untagged and the object gets the main-camera tag; its camera
// is not enabled by this.
class SetMainCamera : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetMainCamera, SET_MAIN_CAMERA_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define SCREEN_TO_WORLD_POINT_FIELDS(FIELD)                                                                                 \
    FIELD(public, scripting::Ref<FsmVector3>, screenVector, , FSM_TIP("Screen position as a vector."))                    \
    FIELD(public, scripting::Ref<FsmFloat>, screenX, , FSM_TIP("Screen X position in pixels or normalized. See Normalized.")) \
    FIELD(public, scripting::Ref<FsmFloat>, screenY, , FSM_TIP("Screen X position in pixels or normalized. See Normalized.")) \
    FIELD(public, scripting::Ref<FsmFloat>, screenZ, , FSM_TIP("Distance into the screen in world units."))              \
    FIELD(public, scripting::Ref<FsmBool>, normalized, ,                                                                   \
          FSM_TIP("If true, X/Y coordinates are considered normalized (0-1), otherwise they are expected to be in pixels")) \
    FIELD(public, scripting::Ref<FsmVector3>, storeWorldVector, , FSM_RESULT FSM_TIP("Store the world position in a vector3 variable.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeWorldX, , FSM_RESULT FSM_TIP("Store the world X position in a float variable.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeWorldY, , FSM_RESULT FSM_TIP("Store the world Y position in a float variable.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeWorldZ, , FSM_RESULT FSM_TIP("Store the world Z position in a float variable.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame"))

// The screen point (pixels from the bottom left, or normalized 0 to 1), at screenZ world units in
// front of the main camera, in world space. Without a main camera: an error, and the action finishes.
class ScreenToWorldPoint : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ScreenToWorldPoint, SCREEN_TO_WORLD_POINT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define WORLD_TO_SCREEN_POINT_FIELDS(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmVector3>, worldPosition, , FSM_TIP("World position to transform into screen coordinates.")) \
    FIELD(public, scripting::Ref<FsmFloat>, worldX, , FSM_TIP("World X position."))                                         \
    FIELD(public, scripting::Ref<FsmFloat>, worldY, , FSM_TIP("World Y position."))                                         \
    FIELD(public, scripting::Ref<FsmFloat>, worldZ, , FSM_TIP("World Z position."))                                         \
    FIELD(public, scripting::Ref<FsmVector3>, storeScreenPoint, , FSM_RESULT FSM_TIP("Store the screen position in a Vector3 Variable. Z will equal zero.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeScreenX, , FSM_RESULT FSM_TIP("Store the screen X position in a Float Variable.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeScreenY, , FSM_RESULT FSM_TIP("Store the screen Y position in a Float Variable.")) \
    FIELD(public, scripting::Ref<FsmBool>, normalize, , FSM_TIP("Normalize screen coordinates (0-1). Otherwise coordinates are in pixels.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame"))

// The world point on the main camera's screen: x and y in pixels from the bottom left (or 0 to 1 with
// normalize), z its distance in front of the camera in world units, which the vector result keeps.
// Without a main camera: an error, and the action finishes.
class WorldToScreenPoint : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(WorldToScreenPoint, WORLD_TO_SCREEN_POINT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define CAMERA_TARGET_FIELD(FIELD)                                                                      \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Camera>()))

#define SET_BACKGROUND_COLOR_FIELDS(FIELD)                                                              \
    CAMERA_TARGET_FIELD(FIELD)                                                                          \
    FIELD(public, scripting::Ref<FsmColor>, backgroundColor, , FSM_REQUIRED)                            \
    FIELD(public, bool, everyFrame, false)

class SetBackgroundColor : public CachedComponentAction<QuarnEngine::Camera>
{
    SCRIPT_DECLARE_FIELDS(SetBackgroundColor, SET_BACKGROUND_COLOR_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

using FsmCullingLayers = scripting::Array<scripting::Ref<FsmInteger>>;

#define SET_CULLING_MASK_FIELDS(FIELD)                                                                  \
    CAMERA_TARGET_FIELD(FIELD)                                                                          \
    FIELD(public, scripting::Ref<FsmCullingLayers>, cullingMask, ,                                      \
          .Attr<FsmUiHintAttribute>(FsmUiHint::Layer) FSM_TIP("Cull these layers."))                    \
    FIELD(public, scripting::Ref<FsmBool>, invertMask, ,                                                \
          FSM_TIP("Invert the mask, so you cull all layers except those defined above."))               \
    FIELD(public, bool, everyFrame, false)

// The mask of the listed layers (inverted with invertMask); a mask that would be empty culls every
// layer but layer 2 instead.
class SetCullingMask : public CachedComponentAction<QuarnEngine::Camera>
{
    SCRIPT_DECLARE_FIELDS(SetCullingMask, SET_CULLING_MASK_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SET_FIELD_OF_VIEW_FIELDS(FIELD)                                                                 \
    CAMERA_TARGET_FIELD(FIELD)                                                                          \
    FIELD(public, scripting::Ref<FsmFloat>, fieldOfView, , FSM_REQUIRED)                                \
    FIELD(public, bool, everyFrame, false)

class SetFieldOfView : public CachedComponentAction<QuarnEngine::Camera>
{
    SCRIPT_DECLARE_FIELDS(SetFieldOfView, SET_FIELD_OF_VIEW_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
