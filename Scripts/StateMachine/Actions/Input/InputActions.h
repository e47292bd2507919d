#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Rigidbody.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Base/CachedComponentAction.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// The engine's input read into variables and events: named axes and buttons, keys, mouse buttons and
// position, two axes mapped onto world planes, objects rotated by mouse movement, and picks under the
// mouse or a screen position through the main camera. "Down" and "up" hold only in the frame of the
// change. Event-raising tests raise first and store afterwards. Tick-only actions start working in the
// first frame after entering and never finish by themselves.
namespace Quarn::StateMachine::Actions
{
// Entries of the engine's default input settings that the actions default to.
inline constexpr const char* kDefaultButtonName = "Fire1";
inline constexpr const char* kDefaultHorizontalAxis = "Horizontal";
inline constexpr const char* kDefaultVerticalAxis = "Vertical";
inline constexpr const char* kMouseHorizontalAxis = "Mouse X";
inline constexpr const char* kMouseVerticalAxis = "Mouse Y";
inline constexpr const char* kNoMainCameraText = "No MainCamera defined!";

#define ANY_KEY_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , FSM_REQUIRED FSM_TIP("Event to send when any Key or Mouse Button is pressed."))

class AnyKey : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnyKey, ANY_KEY_FIELDS);
    void RestoreDefaults() override;
    void Tick() override;
};

#define GET_BUTTON_FIELDS(FIELD)                                                                                         \
    FIELD(public, scripting::Ref<FsmString>, buttonName, , FSM_REQUIRED FSM_TIP("The name of the button. Set in the Quarn Input Manager.")) \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the result in a bool variable.")) \
    FIELD(public, bool, everyFrame, true, FSM_TIP("Repeat every frame."))

class GetButton : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetButton, GET_BUTTON_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GET_BUTTON_DOWN_FIELDS(FIELD)                                                                                    \
    FIELD(public, scripting::Ref<FsmString>, buttonName, , FSM_REQUIRED FSM_TIP("The name of the button. Set in the Quarn Input Manager.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , FSM_TIP("Event to send if the button is pressed."))      \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , FSM_RESULT FSM_TIP("Set to True if the button is pressed."))

class GetButtonDown : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetButtonDown, GET_BUTTON_DOWN_FIELDS);
    void RestoreDefaults() override;
    void Tick() override;
};

#define GET_BUTTON_UP_FIELDS(FIELD)                                                                                      \
    FIELD(public, scripting::Ref<FsmString>, buttonName, , FSM_REQUIRED FSM_TIP("The name of the button. Set in the Quarn Input Manager.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , FSM_TIP("Event to send if the button is released."))     \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , FSM_RESULT FSM_TIP("Set to True if the button is released."))

class GetButtonUp : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetButtonUp, GET_BUTTON_UP_FIELDS);
    void RestoreDefaults() override;
    void Tick() override;
};

#define GET_KEY_FIELDS(FIELD)                                                                                            \
    FIELD(public, int32_t, key, 0, FSM_REQUIRED FSM_TIP("The key to test."))                                           \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store if the key is down (True) or up (False).")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful if you're waiting for a key press/release."))

class GetKey : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetKey, GET_KEY_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GET_KEY_DOWN_FIELDS(FIELD)                                                                                       \
    FIELD(public, int32_t, key, 0, FSM_REQUIRED)                                                                       \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, )                                                          \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , FSM_RESULT)

class GetKeyDown : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetKeyDown, GET_KEY_DOWN_FIELDS);
    void RestoreDefaults() override;
    void Tick() override;
};

class GetKeyUp : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetKeyUp, GET_KEY_DOWN_FIELDS);
    void RestoreDefaults() override;
    void Tick() override;
};

// The operations of the mouse actions that work on entering and in every frame and never finish.
#define FSM_ALWAYS_ACTION_OPS        \
    void RestoreDefaults() override; \
    void Enter() override;           \
    void Tick() override;            \
                                     \
private:                             \
    void Work();                     \
                                     \
public:

#define GET_MOUSE_BUTTON_FIELDS(FIELD)                                                                                   \
    FIELD(public, int32_t, button, 0, FSM_REQUIRED FSM_TIP("The mouse button to test."))                               \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the pressed state in a Bool Variable."))

class GetMouseButton : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetMouseButton, GET_MOUSE_BUTTON_FIELDS);
    FSM_ALWAYS_ACTION_OPS
};

#define GET_MOUSE_BUTTON_DOWN_FIELDS(FIELD)                                                                              \
    FIELD(public, int32_t, button, 0, FSM_REQUIRED FSM_TIP("The mouse button to test."))                               \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , FSM_TIP("Event to send if the mouse button is down."))   \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , FSM_RESULT FSM_TIP("Store the button state in a Bool Variable."))

class GetMouseButtonDown : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetMouseButtonDown, GET_MOUSE_BUTTON_DOWN_FIELDS);
    FSM_ALWAYS_ACTION_OPS
};

#define GET_MOUSE_BUTTON_UP_FIELDS(FIELD)                                                                                \
    FIELD(public, int32_t, button, 0, FSM_REQUIRED)                                                                    \
    FIELD(public, scripting::Ref<FsmNamedEvent>, sendEvent, , FSM_TIP("Event to send if the mouse button is down."))   \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , FSM_RESULT FSM_TIP("Store the pressed state in a Bool Variable."))

class GetMouseButtonUp : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetMouseButtonUp, GET_MOUSE_BUTTON_UP_FIELDS);
    FSM_ALWAYS_ACTION_OPS
};

#define GET_MOUSE_COORDINATE_FIELDS(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmFloat>, storeResult, , FSM_REQUIRED FSM_RESULT)                                    \
    FIELD(public, bool, normalize, true)

// The mouse x in pixels, divided by the screen width with normalize.
class GetMouseX : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetMouseX, GET_MOUSE_COORDINATE_FIELDS);
    FSM_ALWAYS_ACTION_OPS
};

class GetMouseY : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetMouseY, GET_MOUSE_COORDINATE_FIELDS);
    FSM_ALWAYS_ACTION_OPS
};

#define RESET_INPUT_AXES_FIELDS(FIELD)

class ResetInputAxes : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ResetInputAxes, RESET_INPUT_AXES_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define GET_AXIS_FIELDS(FIELD)                                                                                           \
    FIELD(public, scripting::Ref<FsmString>, axisName, , FSM_REQUIRED FSM_TIP("The name of the axis. Set in the Quarn Input Manager.")) \
    FIELD(public, scripting::Ref<FsmFloat>, multiplier, , FSM_TIP("Axis values are in the range -1 to 1. Use the multiplier to set a larger range.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeResult, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the result in a float variable.")) \
    FIELD(public, bool, everyFrame, true, FSM_TIP("Repeat every frame. Typically this would be set to True."))

// The axis value, times multiplier unless it is None.
class GetAxis : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetAxis, GET_AXIS_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define AXIS_EVENT_FIELDS(FIELD)                                                                                         \
    FIELD(public, scripting::Ref<FsmString>, horizontalAxis, , FSM_TIP("Horizontal axis as defined in the Input Manager")) \
    FIELD(public, scripting::Ref<FsmString>, verticalAxis, , FSM_TIP("Vertical axis as defined in the Input Manager"))  \
    FIELD(public, scripting::Ref<FsmNamedEvent>, leftEvent, , FSM_TIP("Event to send if input is to the left."))        \
    FIELD(public, scripting::Ref<FsmNamedEvent>, rightEvent, , FSM_TIP("Event to send if input is to the right."))      \
    FIELD(public, scripting::Ref<FsmNamedEvent>, upEvent, , FSM_TIP("Event to send if input is to the up."))            \
    FIELD(public, scripting::Ref<FsmNamedEvent>, downEvent, , FSM_TIP("Event to send if input is to the down."))        \
    FIELD(public, scripting::Ref<FsmNamedEvent>, anyDirection, , FSM_TIP("Event to send if input is in any direction.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, noDirection, , FSM_TIP("Event to send if no axis input (centered)."))

// The sector of the input's direction, its borders on the diagonals (45 degrees counts as up, -45 as
// right): its event, else anyDirection. No input at all raises noDirection.
class AxisEvent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AxisEvent, AXIS_EVENT_FIELDS);
    void RestoreDefaults() override;
    void Tick() override;
};

#define GET_AXIS_VECTOR_FIELDS(FIELD)                                                                                    \
    FIELD(public, scripting::Ref<FsmString>, horizontalAxis, , FSM_TIP("The name of the horizontal input axis. See Quarn Input Manager.")) \
    FIELD(public, scripting::Ref<FsmString>, verticalAxis, , FSM_TIP("The name of the vertical input axis. See Quarn Input Manager.")) \
    FIELD(public, scripting::Ref<FsmFloat>, multiplier, , FSM_TIP("Input axis are reported in the range -1 to 1, this multiplier lets you set a new range.")) \
    FIELD(public, int32_t, mapToPlane, 0, FSM_REQUIRED FSM_TIP("The world plane to map the 2d input onto."))           \
    FIELD(public, scripting::Ref<FsmGameObject>, relativeTo, , FSM_TIP("Make the result relative to a GameObject, typically the main camera.")) \
    FIELD(public, scripting::Ref<FsmVector3>, storeVector, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the direction vector.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeMagnitude, , FSM_RESULT FSM_TIP("Store the length of the direction vector."))

// Two axes as a direction on a world plane (0 XZ, 1 XY, 2 YZ), optionally relative to an object.
class GetAxisVector : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetAxisVector, GET_AXIS_VECTOR_FIELDS);
    void RestoreDefaults() override;
    void Tick() override;
};

#define TRANSFORM_INPUT_TO_WORLD_SPACE_FIELDS(FIELD)                                                                     \
    FIELD(public, scripting::Ref<FsmFloat>, horizontalInput, , FSM_RESULT FSM_TIP("The horizontal input."))            \
    FIELD(public, scripting::Ref<FsmFloat>, verticalInput, , FSM_RESULT FSM_TIP("The vertical input."))                \
    FIELD(public, scripting::Ref<FsmFloat>, multiplier, , FSM_TIP("Input axis are reported in the range -1 to 1, this multiplier lets you set a new range.")) \
    FIELD(public, int32_t, mapToPlane, 0, FSM_REQUIRED FSM_TIP("The world plane to map the 2d input onto."))           \
    FIELD(public, scripting::Ref<FsmGameObject>, relativeTo, , FSM_TIP("Make the result relative to a GameObject, typically the main camera.")) \
    FIELD(public, scripting::Ref<FsmVector3>, storeVector, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the direction vector.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeMagnitude, , FSM_RESULT FSM_TIP("Store the length of the direction vector."))

// GetAxisVector's mapping of two given input values.
class TransformInputToWorldSpace : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(TransformInputToWorldSpace, TRANSFORM_INPUT_TO_WORLD_SPACE_FIELDS);
    void RestoreDefaults() override;
    void Tick() override;
};

#define ROTATE_BY_MOUSE_FIELDS(FIELD)                                                                                    \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to rotate."))   \
    FIELD(public, int32_t, axes, 0, FSM_TIP("The axes to rotate around."))                                             \
    FIELD(public, scripting::Ref<FsmFloat>, sensitivityX, , FSM_REQUIRED)                                              \
    FIELD(public, scripting::Ref<FsmFloat>, sensitivityY, , FSM_REQUIRED)                                              \
    FIELD(public, scripting::Ref<FsmFloat>, minimumX, , FSM_TIP("Clamp rotation around X axis. Set to None for no clamping.")) \
    FIELD(public, scripting::Ref<FsmFloat>, maximumX, , FSM_TIP("Clamp rotation around X axis. Set to None for no clamping.")) \
    FIELD(public, scripting::Ref<FsmFloat>, minimumY, , FSM_TIP("Clamp rotation around Y axis. Set to None for no clamping.")) \
    FIELD(public, scripting::Ref<FsmFloat>, maximumY, , FSM_TIP("Clamp rotation around Y axis. Set to None for no clamping.")) \
    FIELD(public, bool, everyFrame, true, FSM_TIP("Repeat every frame."))

// Accumulates the mouse axes into Euler angles (axes 0 both, 1 the horizontal about y, 2 the vertical
// about x, negated), clamped where the limits are not None; the target's rigid body, if any, stops
// turning by physics. The angles carry over from the previous visit.
class RotateByMouse : public CachedComponentAction<QuarnEngine::Rigidbody>
{
    SCRIPT_DECLARE_FIELDS(RotateByMouse, ROTATE_BY_MOUSE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    float angleX = 0.0f;
    float angleY = 0.0f;
};

// As RotateByMouse, but the angles start from the target's rotation on every entry and the rigid body
// is looked up without a cache.
class RotateByMouseMovement : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(RotateByMouseMovement, ROTATE_BY_MOUSE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    float angleX = 0.0f;
    float angleY = 0.0f;
};

#define MOUSE_PICK_FIELDS(FIELD)                                                                                         \
    FIELD(public, scripting::Ref<FsmFloat>, rayDistance, , FSM_REQUIRED)                                              \
    FIELD(public, scripting::Ref<FsmBool>, storeDidPickObject, , FSM_RESULT)                                           \
    FIELD(public, scripting::Ref<FsmGameObject>, storeGameObject, , FSM_RESULT)                                        \
    FIELD(public, scripting::Ref<FsmVector3>, storePoint, , FSM_RESULT)                                                \
    FIELD(public, scripting::Ref<FsmVector3>, storeNormal, , FSM_RESULT)                                               \
    FIELD(public, scripting::Ref<FsmFloat>, storeDistance, , FSM_RESULT)                                               \
    FIELD(public, scripting::Ref<FsmLayerArray>, layerMask, , .Attr<FsmUiHintAttribute>(FsmUiHint::Layer) FSM_TIP("Pick only from these layers.")) \
    FIELD(public, scripting::Ref<FsmBool>, invertMask, , FSM_TIP("Invert the mask, so you pick from all layers except those defined above.")) \
    FIELD(public, bool, everyFrame, false)

// The frame's shared mouse pick: on a miss none, positive infinity and zero vectors are stored.
class MousePick : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(MousePick, MOUSE_PICK_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define SCREEN_PICK_FIELDS(FIELD)                                                                                        \
    FIELD(public, scripting::Ref<FsmVector3>, screenVector, , FSM_TIP("A Vector3 screen position. Commonly stored by other actions.")) \
    FIELD(public, scripting::Ref<FsmFloat>, screenX, , FSM_TIP("X position on screen."))                               \
    FIELD(public, scripting::Ref<FsmFloat>, screenY, , FSM_TIP("Y position on screen."))                               \
    FIELD(public, scripting::Ref<FsmBool>, normalized, , FSM_TIP("Are the supplied screen coordinates normalized (0-1), or in pixels.")) \
    FIELD(public, scripting::Ref<FsmFloat>, rayDistance, , FSM_REQUIRED)                                              \
    FIELD(public, scripting::Ref<FsmBool>, storeDidPickObject, , FSM_RESULT)                                           \
    FIELD(public, scripting::Ref<FsmGameObject>, storeGameObject, , FSM_RESULT)                                        \
    FIELD(public, scripting::Ref<FsmVector3>, storePoint, , FSM_RESULT)                                                \
    FIELD(public, scripting::Ref<FsmVector3>, storeNormal, , FSM_RESULT)                                               \
    FIELD(public, scripting::Ref<FsmFloat>, storeDistance, , FSM_RESULT)                                               \
    FIELD(public, scripting::Ref<FsmLayerArray>, layerMask, , .Attr<FsmUiHintAttribute>(FsmUiHint::Layer) FSM_TIP("Pick only from these layers.")) \
    FIELD(public, scripting::Ref<FsmBool>, invertMask, , FSM_TIP("Invert the mask, so you pick from all layers except those defined above.")) \
    FIELD(public, bool, everyFrame, false)

// One ray through the screen position from the main camera; without a main camera an error is logged
// and the action finishes.
class ScreenPick : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(ScreenPick, SCREEN_PICK_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define MOUSE_PICK_EVENT_FIELDS(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED)                                        \
    FIELD(public, scripting::Ref<FsmFloat>, rayDistance, , FSM_TIP("Length of the ray to cast from the camera."))     \
    FIELD(public, scripting::Ref<FsmNamedEvent>, mouseOver, , FSM_TIP("Event to send when the mouse is over the GameObject.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, mouseDown, , FSM_TIP("Event to send when the mouse is pressed while over the GameObject.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, mouseUp, , FSM_TIP("Event to send when the mouse is released while over the GameObject.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, mouseOff, , FSM_TIP("Event to send when the mouse moves off the GameObject.")) \
    FIELD(public, scripting::Ref<FsmLayerArray>, layerMask, , .Attr<FsmUiHintAttribute>(FsmUiHint::Layer) FSM_TIP("Pick only from these layers.")) \
    FIELD(public, scripting::Ref<FsmBool>, invertMask, , FSM_TIP("Invert the mask, so you pick from all layers except those defined above.")) \
    FIELD(public, bool, everyFrame, true, FSM_TIP("Repeat every frame."))

// Over the target: mouseDown (button 0 went down), then mouseOver, then mouseUp; off it: mouseOff. Over
// and off are raised in every frame they hold. The pick's hit record becomes the machine's last ray
// cast hit either way.
class MousePickEvent : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(MousePickEvent, MOUSE_PICK_EVENT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
    std::string ProblemText() override;
};
} // namespace Quarn::StateMachine::Actions
