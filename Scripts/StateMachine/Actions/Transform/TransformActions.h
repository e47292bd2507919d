#pragma once
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Positions, rotations and scales read and written, points and directions converted between local and
// world space, objects turned towards targets at once or smoothly, moved towards targets, translated
// and rotated by amounts, and one object made to follow another. A missing target makes a step do
// nothing. A vector parameter's components may be overridden one by one by float parameters; a float
// that is None leaves its component. A target point is, with a target object, its position (or the
// position parameter taken as an offset in the object's space), else the position parameter itself;
// with neither the step does nothing.
namespace Quarn::StateMachine::Actions
{
#define GET_POSITION_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED)                         \
    FIELD(public, scripting::Ref<FsmVector3>, vector, , FSM_RESULT)                                     \
    FIELD(public, scripting::Ref<FsmFloat>, x, , FSM_RESULT)                                            \
    FIELD(public, scripting::Ref<FsmFloat>, y, , FSM_RESULT)                                            \
    FIELD(public, scripting::Ref<FsmFloat>, z, , FSM_RESULT)                                            \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::World)                                 \
    FIELD(public, bool, everyFrame, false)

// The local position when space is not world, else the world position.
class GetPosition : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetPosition, GET_POSITION_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GET_ROTATION_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED)                         \
    FIELD(public, scripting::Ref<FsmQuaternion>, quaternion, , FSM_RESULT)                              \
    FIELD(public, scripting::Ref<FsmVector3>, vector, , FSM_RESULT FSM_TITLE("Euler Angles"))          \
    FIELD(public, scripting::Ref<FsmFloat>, xAngle, , FSM_RESULT)                                       \
    FIELD(public, scripting::Ref<FsmFloat>, yAngle, , FSM_RESULT)                                       \
    FIELD(public, scripting::Ref<FsmFloat>, zAngle, , FSM_RESULT)                                       \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::World)                                 \
    FIELD(public, bool, everyFrame, false)

// Outside world space the quaternion is the rotation built from the local Euler angles.
class GetRotation : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetRotation, GET_ROTATION_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GET_SCALE_FIELDS(FIELD)                                                                         \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED)                         \
    FIELD(public, scripting::Ref<FsmVector3>, vector, , FSM_RESULT)                                     \
    FIELD(public, scripting::Ref<FsmFloat>, xScale, , FSM_RESULT)                                       \
    FIELD(public, scripting::Ref<FsmFloat>, yScale, , FSM_RESULT)                                       \
    FIELD(public, scripting::Ref<FsmFloat>, zScale, , FSM_RESULT)                                       \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::World)                                 \
    FIELD(public, bool, everyFrame, false)

// The local scale outside world space, else the world (lossy) scale.
class GetScale : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetScale, GET_SCALE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define GET_ANGLE_TO_TARGET_FIELDS(FIELD)                                                               \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The game object whose forward axis we measure from. If the target is dead ahead the angle will be 0.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, targetObject, , FSM_TIP("The target object to measure the angle to. Or use target position.")) \
    FIELD(public, scripting::Ref<FsmVector3>, targetPosition, , FSM_TIP("The world position to measure an angle to. If Target Object is also specified, this vector is used as an offset from that object's position.")) \
    FIELD(public, scripting::Ref<FsmBool>, ignoreHeight, , FSM_TIP("Ignore height differences when calculating the angle.")) \
    FIELD(public, scripting::Ref<FsmFloat>, storeAngle, , FSM_REQUIRED FSM_RESULT FSM_TIP("Store the angle in a float variable.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// The unsigned angle (0 to 180 degrees) between the object's forward axis and the target point.
class GetAngleToTarget : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GetAngleToTarget, GET_ANGLE_TO_TARGET_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

#define TRANSFORM_CONVERSION_FIELDS(FIELD, input)                                                       \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED)                         \
    FIELD(public, scripting::Ref<FsmVector3>, input, , FSM_REQUIRED)                                    \
    FIELD(public, scripting::Ref<FsmVector3>, storeResult, , FSM_REQUIRED FSM_RESULT)                   \
    FIELD(public, bool, everyFrame, false)
#define INVERSE_TRANSFORM_DIRECTION_FIELDS(FIELD) TRANSFORM_CONVERSION_FIELDS(FIELD, worldDirection)
#define INVERSE_TRANSFORM_POINT_FIELDS(FIELD) TRANSFORM_CONVERSION_FIELDS(FIELD, worldPosition)
#define TRANSFORM_DIRECTION_FIELDS(FIELD) TRANSFORM_CONVERSION_FIELDS(FIELD, localDirection)
#define TRANSFORM_POINT_FIELDS(FIELD) TRANSFORM_CONVERSION_FIELDS(FIELD, localPosition)

class InverseTransformDirection : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(InverseTransformDirection, INVERSE_TRANSFORM_DIRECTION_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

class InverseTransformPoint : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(InverseTransformPoint, INVERSE_TRANSFORM_POINT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

class TransformDirection : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(TransformDirection, TRANSFORM_DIRECTION_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

class TransformPoint : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(TransformPoint, TRANSFORM_POINT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// The operations of the actions with both everyFrame and lateUpdate (the late-step pattern).
#define FSM_LATE_STEP_ACTION_OPS     \
    void RestoreDefaults() override; \
    void Enter() override;           \
    void Tick() override;            \
    void LateTick() override;        \
                                     \
private:                             \
    void Work();                     \
                                     \
public:

#define SET_POSITION_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to position.")) \
    FIELD(public, scripting::Ref<FsmVector3>, vector, , FSM_TIP("Use a stored Vector3 position, and/or set individual axis below.")) \
    FIELD(public, scripting::Ref<FsmFloat>, x, )                                                        \
    FIELD(public, scripting::Ref<FsmFloat>, y, )                                                        \
    FIELD(public, scripting::Ref<FsmFloat>, z, )                                                        \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::Self, FSM_TIP("Use local or world space.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))                              \
    FIELD(public, bool, lateUpdate, false, FSM_TIP("Perform in LateUpdate. This is useful if you want to override the position of objects that are animated or otherwise positioned in Update."))

// Writes the local position outside world space, else the world position; late-step pattern.
class SetPosition : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetPosition, SET_POSITION_FIELDS);
    FSM_LATE_STEP_ACTION_OPS
};

#define SET_ROTATION_FIELDS(FIELD)                                                                      \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED)                         \
    FIELD(public, scripting::Ref<FsmQuaternion>, quaternion, )                                          \
    FIELD(public, scripting::Ref<FsmVector3>, vector, , FSM_TITLE("Euler Angles"))                     \
    FIELD(public, scripting::Ref<FsmFloat>, xAngle, )                                                   \
    FIELD(public, scripting::Ref<FsmFloat>, yAngle, )                                                   \
    FIELD(public, scripting::Ref<FsmFloat>, zAngle, )                                                   \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::World)                                 \
    FIELD(public, bool, everyFrame, false)                                                              \
    FIELD(public, bool, lateUpdate, false)

// The quaternion's Euler angles, else the vector, else the current ones, each angle overridable; local
// in self space, else world. Late-step pattern.
class SetRotation : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetRotation, SET_ROTATION_FIELDS);
    FSM_LATE_STEP_ACTION_OPS
};

#define SET_SCALE_FIELDS(FIELD)                                                                         \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED)                         \
    FIELD(public, scripting::Ref<FsmVector3>, vector, )                                                 \
    FIELD(public, scripting::Ref<FsmFloat>, x, )                                                        \
    FIELD(public, scripting::Ref<FsmFloat>, y, )                                                        \
    FIELD(public, scripting::Ref<FsmFloat>, z, )                                                        \
    FIELD(public, bool, everyFrame, false)                                                              \
    FIELD(public, bool, lateUpdate, false)

// Unlike the other setters, Enter always writes the scale (and finishes unless everyFrame), also with
// lateUpdate; Tick writes without lateUpdate, LateTick with it (finishing then unless everyFrame).
class SetScale : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetScale, SET_SCALE_FIELDS);
    FSM_LATE_STEP_ACTION_OPS
};

#define SET_RANDOM_ROTATION_FIELDS(FIELD)                                                               \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED)                         \
    FIELD(public, scripting::Ref<FsmBool>, x, , FSM_REQUIRED)                                           \
    FIELD(public, scripting::Ref<FsmBool>, y, , FSM_REQUIRED)                                           \
    FIELD(public, scripting::Ref<FsmBool>, z, , FSM_REQUIRED)

// Each chosen local Euler angle becomes a whole number of degrees from 0 to 359.
class SetRandomRotation : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetRandomRotation, SET_RANDOM_ROTATION_FIELDS);
    FSM_ONCE_ACTION_OPS
};

#define TRANSLATE_FIELDS(FIELD)                                                                         \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The game object to translate.")) \
    FIELD(public, scripting::Ref<FsmVector3>, vector, , FSM_TIP("A translation vector. NOTE: You can override individual axis below.")) \
    FIELD(public, scripting::Ref<FsmFloat>, x, , FSM_TIP("Translation along x axis."))                  \
    FIELD(public, scripting::Ref<FsmFloat>, y, , FSM_TIP("Translation along y axis."))                  \
    FIELD(public, scripting::Ref<FsmFloat>, z, , FSM_TIP("Translation along z axis."))                  \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::Self, FSM_TIP("Translate in local or world space.")) \
    FIELD(public, bool, perSecond, true, FSM_TIP("Translate over one second"))                          \
    FIELD(public, bool, everyFrame, true, FSM_TIP("Keep translating every frame."))                     \
    FIELD(public, bool, lateUpdate, false, FSM_TIP("Perform the translate in LateUpdate. This is useful if you want to override the position of objects that are animated or otherwise positioned in Update.")) \
    FIELD(public, bool, fixedUpdate, false, FSM_TIP("Perform the translate in FixedUpdate. This is useful when working with rigid bodies and physics."))

// The operations of Translate and Rotate: after loading the machine is asked for fixed steps whatever
// fixedUpdate says; Enter works only with all three step flags clear; the frame, late or fixed step
// works as the flags choose, the latter two finishing unless everyFrame.
#define FSM_ANY_STEP_ACTION_OPS      \
    void RestoreDefaults() override; \
    void AfterLoad() override;       \
    void Enter() override;           \
    void Tick() override;            \
    void LateTick() override;        \
    void FixedTick() override;       \
                                     \
private:                             \
    void Work();                     \
                                     \
public:

// Moves by the amount (times the frame time with perSecond) in space.
class Translate : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Translate, TRANSLATE_FIELDS);
    FSM_ANY_STEP_ACTION_OPS
};

#define ROTATE_FIELDS(FIELD)                                                                            \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The game object to rotate.")) \
    FIELD(public, scripting::Ref<FsmVector3>, vector, , FSM_TIP("A rotation vector specifying rotation around x, y, and z axis. NOTE: You can override individual axis below.")) \
    FIELD(public, scripting::Ref<FsmFloat>, xAngle, , FSM_TIP("Rotation around x axis."))              \
    FIELD(public, scripting::Ref<FsmFloat>, yAngle, , FSM_TIP("Rotation around y axis."))              \
    FIELD(public, scripting::Ref<FsmFloat>, zAngle, , FSM_TIP("Rotation around z axis."))              \
    FIELD(public, QuarnEngine::Space, space, QuarnEngine::Space::Self, FSM_TIP("Rotate in local or world space.")) \
    FIELD(public, bool, perSecond, false, FSM_TIP("Rotation is specified in degrees per second. In other words, the amount to rotate in over one second. This allows rotations to be frame rate independent. It is the same as multiplying the rotation by Time.deltaTime.")) \
    FIELD(public, bool, everyFrame, true, FSM_TIP("Perform the rotation every frame. This is useful if you want to use per second rotation to rotate continuously.")) \
    FIELD(public, bool, lateUpdate, false, FSM_TIP("Perform the rotation in LateUpdate. This is useful if you want to override the rotation of objects that are animated or otherwise rotated in Update.")) \
    FIELD(public, bool, fixedUpdate, false, FSM_TIP("Perform the rotation in FixedUpdate. This is useful when working with rigid bodies and physics."))

// Turns by the Euler angles (times the frame time with perSecond) in space.
class Rotate : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(Rotate, ROTATE_FIELDS);
    FSM_ANY_STEP_ACTION_OPS
};

#define LOOK_AT_FIELDS(FIELD)                                                                           \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to rotate.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, targetObject, , FSM_TIP("The GameObject to Look At."))  \
    FIELD(public, scripting::Ref<FsmVector3>, targetPosition, , FSM_TIP("World position to look at, or local offset from Target Object if specified.")) \
    FIELD(public, scripting::Ref<FsmVector3>, upVector, , FSM_TIP("Rotate the GameObject to point its up direction vector in the direction hinted at by the Up Vector. See Quarn Look At docs for more details.")) \
    FIELD(public, scripting::Ref<FsmBool>, keepVertical, , FSM_TIP("Don't rotate vertically."))         \
    FIELD(public, scripting::Ref<FsmBool>, debug, , FSM_TITLE("Draw Debug Line") FSM_TIP("Draw a debug line from the GameObject to the Target.")) \
    FIELD(public, scripting::Ref<FsmColor>, debugLineColor, , FSM_TIP("Color to use for the debug line.")) \
    FIELD(public, bool, everyFrame, true, FSM_TIP("Repeat every frame."))

// Turns the object's forward axis to the target point (kept at the object's height with keepVertical),
// with upVector, or the world up when it is None, as the up hint.
class LookAt : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(LookAt, LOOK_AT_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
    // The point looked at, and the same before its height was replaced.
    const QuarnEngine::Vector3& GetLookAtPosition() const { return lookAtPosition; }
    const QuarnEngine::Vector3& GetLookAtPositionWithVertical() const { return lookAtPositionWithVertical; }

private:
    scripting::Ref<QuarnEngine::GameObject> resolvedObject;
    scripting::Ref<QuarnEngine::GameObject> resolvedTarget;
    QuarnEngine::Vector3 lookAtPosition;
    QuarnEngine::Vector3 lookAtPositionWithVertical;
};

#define MOVE_OBJECT_TOWARDS_FIELDS(FIELD)                                                               \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to Move")) \
    FIELD(public, scripting::Ref<FsmGameObject>, targetObject, , FSM_TIP("A target GameObject to move towards. Or use a world Target Position below.")) \
    FIELD(public, scripting::Ref<FsmVector3>, targetPosition, , FSM_TIP("A world position if no Target Object. Otherwise used as a local offset from the Target Object.")) \
    FIELD(public, scripting::Ref<FsmBool>, ignoreVertical, , FSM_TIP("Ignore any height difference in the target.")) \
    FIELD(public, scripting::Ref<FsmFloat>, maxSpeed, , .Attr<FsmFloatRangeAttribute>(0.0f, 20.0f) FSM_TIP("The maximum movement speed. HINT: You can make this a variable to change it over time.")) \
    FIELD(public, scripting::Ref<FsmFloat>, finishDistance, , .Attr<FsmFloatRangeAttribute>(0.0f, 5.0f) FSM_TIP("Distance at which the move is considered finished, and the Finish Event is sent.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , FSM_TIP("Event to send when the Finish Distance is reached."))

// Every frame moves by at most maxSpeed per second towards the point; once nearer than finishDistance
// it raises finishEvent and finishes.
class MoveObjectTowards : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(MoveObjectTowards, MOVE_OBJECT_TOWARDS_FIELDS);
    void RestoreDefaults() override;
    void Tick() override;

private:
    scripting::Ref<QuarnEngine::GameObject> resolvedObject;
    scripting::Ref<QuarnEngine::GameObject> resolvedTarget;
    QuarnEngine::Vector3 lookAtPosition;
    QuarnEngine::Vector3 lookAtPositionWithVertical;
};

#define SMOOTH_LOOK_AT_FIELDS(FIELD)                                                                    \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to rotate to face a target.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, targetObject, , FSM_TIP("A target GameObject."))        \
    FIELD(public, scripting::Ref<FsmVector3>, targetPosition, , FSM_TIP("A target position. If a Target Object is defined, this is used as a local offset.")) \
    FIELD(public, scripting::Ref<FsmVector3>, upVector, , FSM_TIP("Used to keep the game object generally upright. If left undefined the world y axis is used.")) \
    FIELD(public, scripting::Ref<FsmBool>, keepVertical, , FSM_TIP("Force the game object to remain vertical. Useful for characters.")) \
    FIELD(public, scripting::Ref<FsmFloat>, speed, , .Attr<FsmFloatRangeAttribute>(0.5f, 15.0f) FSM_TIP("How fast the look at moves.")) \
    FIELD(public, scripting::Ref<FsmBool>, debug, , FSM_TIP("Draw a line in the Scene View to the look at position.")) \
    FIELD(public, scripting::Ref<FsmFloat>, finishTolerance, , FSM_TIP("If the angle to the target is less than this, send the Finish Event below. Measured in degrees.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , FSM_TIP("Event to send if the angle to target is less than the Finish Tolerance."))

// Slerps towards facing the point; raises finishEvent in every frame the angle is within tolerance and
// never finishes. The rotation restarts from the object's own on every entry and object change.
class SmoothLookAt : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SmoothLookAt, SMOOTH_LOOK_AT_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    scripting::Ref<QuarnEngine::GameObject> previousObject;
    QuarnEngine::Quaternion lastRotation;
    QuarnEngine::Quaternion desiredRotation;
};

#define SMOOTH_LOOK_AT_DIRECTION_FIELDS(FIELD)                                                          \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to rotate.")) \
    FIELD(public, scripting::Ref<FsmVector3>, targetDirection, , FSM_REQUIRED FSM_TIP("The direction to smoothly rotate towards.")) \
    FIELD(public, scripting::Ref<FsmFloat>, minMagnitude, , FSM_TIP("Only rotate if Target Direction Vector length is greater than this threshold.")) \
    FIELD(public, scripting::Ref<FsmVector3>, upVector, , FSM_TIP("Keep this vector pointing up as the GameObject rotates.")) \
    FIELD(public, scripting::Ref<FsmBool>, keepVertical, , FSM_REQUIRED FSM_TIP("Eliminate any tilt up/down as the GameObject rotates.")) \
    FIELD(public, scripting::Ref<FsmFloat>, speed, , FSM_REQUIRED .Attr<FsmFloatRangeAttribute>(0.5f, 15.0f) FSM_TIP("How quickly to rotate.")) \
    FIELD(public, bool, lateUpdate, true, FSM_TIP("Perform in LateUpdate. This can help eliminate jitters in some situations.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , FSM_TIP("Event to send if the direction difference is less than Min Magnitude.")) \
    FIELD(public, scripting::Ref<FsmBool>, finish, , FSM_TIP("Stop running the action if the direction difference is less than Min Magnitude."))

// A direction whose squared length is at most minMagnitude counts as reached: the rotation goes on
// towards the last wanted one, finishEvent is raised and, with finish, the action finishes.
class SmoothLookAtDirection : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SmoothLookAtDirection, SMOOTH_LOOK_AT_DIRECTION_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void LateTick() override;

private:
    void Work();
    scripting::Ref<QuarnEngine::GameObject> previousObject;
    QuarnEngine::Quaternion lastRotation;
    QuarnEngine::Quaternion desiredRotation;
};

#define SMOOTH_FOLLOW_FIELDS(FIELD)                                                                     \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The game object to control. E.g. The camera.")) \
    FIELD(public, scripting::Ref<FsmGameObject>, targetObject, , FSM_TIP("The GameObject to follow."))  \
    FIELD(public, scripting::Ref<FsmFloat>, distance, , FSM_REQUIRED FSM_TIP("The distance in the x-z plane to the target.")) \
    FIELD(public, scripting::Ref<FsmFloat>, height, , FSM_REQUIRED FSM_TIP("The height we want the camera to be above the target")) \
    FIELD(public, scripting::Ref<FsmFloat>, heightDamping, , FSM_REQUIRED FSM_TIP("How much to dampen height movement.")) \
    FIELD(public, scripting::Ref<FsmFloat>, rotationDamping, , FSM_REQUIRED FSM_TIP("How much to dampen rotation changes."))

// Every frame eases the controlled object towards a point distance behind and height above the target
// (by the target's heading), then turns it to face the target. Never finishes by itself.
class SmoothFollow : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SmoothFollow, SMOOTH_FOLLOW_FIELDS);
    void RestoreDefaults() override;
    void Tick() override;

private:
    scripting::Ref<QuarnEngine::GameObject> cachedObject;
    scripting::Ref<QuarnEngine::Transform> myTransform;
    scripting::Ref<QuarnEngine::GameObject> cachedTarget;
    scripting::Ref<QuarnEngine::Transform> targetTransform;
};
} // namespace Quarn::StateMachine::Actions
