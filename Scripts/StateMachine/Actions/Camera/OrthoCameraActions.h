/*
 * Every action here describes its fields in one list macro that takes another macro, FIELD, and
 * applies it to each entry. The class body expands the list through SCRIPT_DECLARE_FIELDS, and the
 * source file hands the same list to the registration, so a field is added, renamed or removed in
 * one place. Private entries in the lists hold what an action remembers between steps, such as
 * found components and gesture flags. The follow and the pinch declare their own steps, while the
 * fits and the size actions take theirs from a shared macro and differ in their Work.
 */
#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmSendTarget.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The add-on camera actions: a damped 2D follow, fitting an orthographic camera to a sprite or a
// size, the two-finger pinch zoom of the main camera, and reading and writing the orthographic size.
namespace Quarn::StateMachine::Actions
{
// Reported when the sprite variable holds no live object; this is checked before the renderer and
// the camera, so it wins when several parts are missing.
inline constexpr const char* kFitMissingSpriteText = "Missing sprite GameObject.";
inline constexpr const char* kFitMissingRendererText = "The sprite GameObject has no Renderer.";
// Shared by both fits, and reported only after the fallback to the main camera has failed too.
inline constexpr const char* kFitMissingCameraText = "No camera to fit: give a camera object or tag one MainCamera.";
// Used for reading and writing the size, when the object exists but has no camera; a missing
// object is passed over silently.
inline constexpr const char* kOrthoMissingCameraText = "Missing Camera component.";

// An entry reads access, type, name, initial value and then, where present, editor attributes. The
// initial value is left empty here, and RestoreDefaults sets the four public variables. It leaves
// velocity and targetTransform alone.
#define CAMERA_SMOOTH_FOLLOW_2D_FIELDS(FIELD)                                                                                \
    FIELD(public, scripting::Ref<FsmGameObject>, gameObject, ,                                                              \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Camera>()) FSM_TIP("The camera's GameObject; it is moved.")) \
    FIELD(public, scripting::Ref<FsmFloat>, dampTime, , FSM_TIP("Smoothing time in seconds."))                              \
    FIELD(private, QuarnEngine::Vector3, velocity, )                                                                        \
    FIELD(public, scripting::Ref<FsmGameObject>, target, , FSM_REQUIRED FSM_TIP("The GameObject to follow."))               \
    FIELD(private, scripting::Ref<QuarnEngine::Transform>, targetTransform, )                                               \
    FIELD(public, scripting::Ref<FsmBool>, useFixedUpdate, , FSM_TIP("Follow in the physics step instead of the late update."))

// Moves the camera's object so that the target drifts to the middle of the view at the target's
// depth, damped over dampTime. The running velocity lives as long as the action, across visits.
class CameraSmoothFollow2d : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(CameraSmoothFollow2d, CAMERA_SMOOTH_FOLLOW_2D_FIELDS);
    void RestoreDefaults() override;
    // Requests the physics step from the machine when that mode is chosen; the late update needs
    // no request here.
    void AfterLoad() override;
    void Enter() override;
    // Does nothing unless the physics step is chosen; LateTick is its counterpart for the other
    // mode.
    void FixedTick() override;
    void LateTick() override;

private:
    // The single place where the mode is read, so loading, entering and both ticks agree on it.
    bool FollowsInFixedStep() const;
    // One damped step towards the target, shared by both ticks. It checks its objects itself and
    // may be called while they are missing.
    void Follow();
};

// The private entries form two pairs: cameraObject with cachedCamera, filled by OrthoFitCamera,
// and spriteObject with spriteRenderer, filled by Work. Each pair has to change together; a new
// spriteObject beside an old renderer would have the fit measure the previous sprite.
#define CAMERA_ORTHO_FIT_SPRITE_FIELDS(FIELD)                                                                                \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_TIP("Leave to none to use the MainCamera"))          \
    FIELD(public, scripting::Ref<FsmGameObject>, sprite, ,                                                                  \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Renderer>()) FSM_TIP("The sprite to fit on screen.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))                                                  \
    FIELD(private, scripting::Ref<QuarnEngine::GameObject>, cameraObject, )                                                \
    FIELD(private, scripting::Ref<QuarnEngine::Camera>, cachedCamera, )                                                    \
    FIELD(private, scripting::Ref<QuarnEngine::GameObject>, spriteObject, )                                                \
    FIELD(private, scripting::Ref<QuarnEngine::Renderer>, spriteRenderer, )

// Sets the orthographic size so that the whole sprite shows; the screen's spare width or height
// shows beside it.
class CameraOrthoFitSprite : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(CameraOrthoFitSprite, CAMERA_ORTHO_FIT_SPRITE_FIELDS);
    // The source file adds the Work behind these steps. It measures the renderer's bounds anew
    // each time, so with everyFrame the fit follows a sprite that grows or a screen that changes
    // shape.
    FSM_EVERY_FRAME_ACTION_OPS
};

// Holds the same camera pair as the sprite fit, because both use OrthoFitCamera. Work divides
// width by height and reads an unset variable as 0, so both should be given and above zero.
#define CAMERA_ORTHO_FIT_SIZE_FIELDS(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_TIP("Leave to none to use the MainCamera"))          \
    FIELD(public, scripting::Ref<FsmFloat>, width, , FSM_TIP("The width to fit, in world units."))                          \
    FIELD(public, scripting::Ref<FsmFloat>, height, , FSM_TIP("The height to fit, in world units."))                        \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))                                                  \
    FIELD(private, scripting::Ref<QuarnEngine::GameObject>, cameraObject, )                                                \
    FIELD(private, scripting::Ref<QuarnEngine::Camera>, cachedCamera, )

// Sets the orthographic size so that a width by height area fits on screen.
class CameraOrthoFitSize : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(CameraOrthoFitSize, CAMERA_ORTHO_FIT_SIZE_FIELDS);
    // Work reads width, height and the screen ratio on each step, so with everyFrame changes to
    // the variables show at once.
    FSM_EVERY_FRAME_ACTION_OPS
};

using FsmIntegerArray = scripting::Array<scripting::Ref<FsmInteger>>;

// The private entries carry the gesture. Tick refreshes touchCount before anything reads it, while
// eventSent and ruleLatched last from the first touch until all fingers are up. Only
// requiredTouches outlives a gesture; its initial 2 makes a pinch possible with the rule switched
// off, when nothing is latched.
#define CAMERA_PINCH_ZOOM_FIELDS(FIELD)                                                                                      \
    FIELD(public, scripting::Ref<FsmBool>, useCurrentMainCamera, , FSM_TIP("Zoom the current main camera; false makes the object below the main camera.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, storeGameObject, ,                                                         \
          .Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Camera>()) FSM_TIP("The GameObject to make the main camera.")) \
    FIELD(public, scripting::Ref<FsmFloat>, perspectiveZoomSpeed, , FSM_TIP("Field of view change per pixel of pinch."))     \
    FIELD(public, scripting::Ref<FsmFloat>, orthoZoomSpeed, , FSM_TIP("Orthographic size change per pixel of pinch."))       \
    FIELD(public, scripting::Ref<FsmFloat>, minValue, , FSM_TIP("The smallest field of view or size."))                     \
    FIELD(public, scripting::Ref<FsmFloat>, maxValue, , FSM_TIP("The largest field of view or size."))                      \
    FIELD(public, scripting::Ref<FsmBool>, isPinching, , FSM_RESULT FSM_TIP("True while a pinch is measured."))             \
    FIELD(public, scripting::Ref<FsmBool>, sendEvents, , FSM_TIP("Send an event when a pinch starts."))                     \
    FIELD(public, scripting::Ref<FsmSendTarget>, eventTarget, )                                                            \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, )                                                               \
    FIELD(public, scripting::Ref<FsmFloat>, delay, , FSM_TIP("Optional delay of the event in seconds."))                    \
    FIELD(public, scripting::Ref<FsmIntegerArray>, fingerIds, , FSM_RESULT FSM_TIP("For each touch index, the index plus one.")) \
    FIELD(public, scripting::Ref<FsmInteger>, fingerTotal, , FSM_RESULT FSM_TIP("The number of touches."))                  \
    FIELD(public, scripting::Ref<FsmBool>, twoFingerRule, , FSM_TIP("Accept a pinch only when both fingers came down together.")) \
    FIELD(public, scripting::Ref<FsmInteger>, fingerCount, )                                                               \
    FIELD(private, int32_t, touchCount, 0)                                                                                  \
    FIELD(private, scripting::Ref<FsmBool>, eventSent, )                                                                   \
    FIELD(private, scripting::Ref<FsmBool>, ruleLatched, )                                                                 \
    FIELD(private, int32_t, requiredTouches, 2)

// Two-finger pinch zoom of the main camera: the orthographic size, or the field of view of a
// perspective camera, follows the change of the fingers' distance. With the two-finger rule the
// touch count is latched at a gesture's first touch, so a second finger that lands later never
// starts a pinch; all fingers up ends the gesture. One event goes out per gesture.
class CameraPinchZoom : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(CameraPinchZoom, CAMERA_PINCH_ZOOM_FIELDS);
    // Needed because eventSent and ruleLatched have no initial value in the list; the constructor
    // gives them their objects.
    CameraPinchZoom();
    void RestoreDefaults() override;
    // Can hand the main camera tag to another object, which decides what the pinch zooms, and
    // resets the gesture flags.
    void Enter() override;
    void Tick() override;


private:
    // Expects Tick to have refreshed touchCount and, under the two-finger rule, to have accepted
    // the gesture. It zooms and then decides about the event.
    void PinchStep();
};

// Here orthoSize is purely a result: Work writes it and never reads it.
#define CAMERA_GET_ORTHO_SIZE_FIELDS(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                           \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Camera>()) FSM_TIP("The GameObject with the Camera.")) \
    FIELD(public, scripting::Ref<FsmFloat>, orthoSize, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the orthographic size."))   \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// Reads the orthographic size, half the height of the view, into a variable: a view 10 units high
// gives 5. The camera is looked up on each step, so a camera added later to the same object is
// found.
class CameraGetOrthoSize : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(CameraGetOrthoSize, CAMERA_GET_ORTHO_SIZE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// Unlike in the reading action, orthoSize is an input here and is not marked as required, since
// Work has a fallback for an unset variable.
#define CAMERA_SET_ORTHO_SIZE_FIELDS(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                           \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Camera>()) FSM_TIP("The GameObject with the Camera.")) \
    FIELD(public, scripting::Ref<FsmFloat>, orthoSize, , FSM_TIP("The orthographic size: half the view's height in world units.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// Writes the orthographic size to the camera of the given object. The value sets only the height
// shown, and the width follows from the camera's aspect: a size of 5 shows 10 units in height, and
// 20 across at an aspect of 2.
class CameraSetOrthoSize : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(CameraSetOrthoSize, CAMERA_SET_ORTHO_SIZE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
