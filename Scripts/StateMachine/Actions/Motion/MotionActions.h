/*
 * Declares four state machine actions, the enums that select their formulas, and one field list
 * macro for each action. A list is expanded inside its class and handed to the registration in the
 * source file, so a field is added in one place for both. The two motion actions capture a start
 * pose in Enter; Tick and LateTick then lead to FrameRule, which chooses between another Step and
 * the return to the start. The other two hold only settings and result variables, with no private
 * working state.
 */
#pragma once
#include <cstdint>

#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmCurveHolder.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Motion of objects: a sine-wave movement along a direction, a 2D shake of position and rotation,
// whether an object's renderer is in a camera's view, and a world direction made from two input axes.
namespace Quarn::StateMachine::Actions
{
// Returned by ProblemText of both motion actions when the selector is null or its object variable
// is missing or None.
inline constexpr const char* kMotionMissingObjectText = "Missing GameObject to move.";

// How GameObjectSineMotion turns the time since the level loaded into its offset factor.
enum class SineMotionInterpolation : int32_t
{
    // The factor runs from 0 to 2, so the goal stays on one side of the start. The distance is not
    // part of this formula.
    OneMinusCosine = 0,
    // The factor runs from -1 to 1, so the goal swings to both sides of the start, again without
    // the distance.
    Sine = 1,
    SquareAmplitude = 2,
    // Swings by the distance at a fixed rate, one full wave in about 6.28 seconds; speed is not
    // read.
    AmplitudeSine = 3,
    // The distance sets the rate as well as the size: with speed 1 and distance 10 a wave takes
    // about 0.63 seconds, with distance 1 about 6.28.
    AmplitudeSineBySpeed = 4,
    // A longer time slows the wave: with time 5 it takes about 31.4 seconds.
    AmplitudeSineOverTime = 5,
    // A longer time quickens the wave, and its peak is 1.5 times the distance.
    AmplitudeSineByTime = 6,
    // The offset comes from the curve field in place of the computed factor; without a curve the
    // goal is the start position.
    Curve = 7,
};

// The first six are fixed world axes; the last takes its vector, length included, from the
// inputDirection field on each step.
enum class SineMotionDirection : int32_t
{
    Up = 0,
    Down = 1,
    Left = 2,
    Right = 3,
    Forward = 4,
    Back = 5,
    InputDirection = 6,
};

// The public entries are the settings that RestoreDefaults resets. The private ones are working
// state: Enter fills the cached object, the timer and the start position, and Step sets the
// direction and factor before it uses them. The field time has two roles, as it also scales the
// blend weight and some of the wave formulas.
#define GAME_OBJECT_SINE_MOTION_FIELDS(FIELD)                                                                       \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to move.")) \
    FIELD(public, scripting::Ref<FsmFloat>, time, , FSM_TIP("Duration in seconds when not looping."))              \
    FIELD(public, scripting::Ref<FsmFloat>, distance, , FSM_TIP("How far the object moves"))                       \
    FIELD(public, scripting::Ref<FsmFloat>, speed, , FSM_TIP("How quickly the object moves"))                      \
    FIELD(public, SineMotionInterpolation, interpolation, SineMotionInterpolation::OneMinusCosine)                  \
    FIELD(public, scripting::Ref<FsmCurveHolder>, curve, , FSM_TIP("The curve of the Curve interpolation."))        \
    FIELD(public, SineMotionDirection, direction, SineMotionDirection::Up)                                          \
    FIELD(public, scripting::Ref<FsmVector3>, inputDirection, , FSM_TIP("The direction of InputDirection."))       \
    FIELD(public, scripting::Ref<FsmBool>, loop, , FSM_TIP("Move for ever."))                                       \
    FIELD(public, scripting::Ref<FsmBool>, sendFinishEvent, , FSM_TIP("Raise the finish event at the end instead of finishing.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, )                                                     \
    FIELD(private, bool, useInputDirection, false)                                                                  \
    FIELD(private, scripting::Ref<QuarnEngine::Transform>, cachedTransform, )                                       \
    FIELD(private, scripting::Ref<QuarnEngine::GameObject>, cachedObject, )                                         \
    FIELD(private, float, timer, 0.0f)                                                                              \
    FIELD(private, QuarnEngine::Vector3, startPosition, )                                                           \
    FIELD(private, QuarnEngine::Vector3, directionVector, QuarnEngine::Vector3(0.0f, 1.0f, 0.0f))                  \
    FIELD(private, float, factor, 0.0f)                                                                             \
    FIELD(private, float, amplitude, 0.0f)                                                                          \
    FIELD(private, bool, useCurve, false)                                                                           \
    FIELD(private, bool, isCamera, false)

// Moves the object towards its start position plus the direction times a factor of the level time.
// The blend starts from the local position and writes the world position. An object tagged as the
// main camera is stepped twice in the update and once more in the late update.
class GameObjectSineMotion : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GameObjectSineMotion, GAME_OBJECT_SINE_MOTION_FIELDS);
    void RestoreDefaults() override;
    std::string ProblemText() override;
    // Must run before the ticks, since they work only on the transform cached here.
    void Enter() override;
    void Tick() override;
    // Acts only for an object tagged as the main camera.
    void LateTick() override;

private:
    // Does nothing once the action is finished or the transform is gone. Otherwise it steps while
    // looping or while time is left, and returns the object to its start when neither holds.
    void FrameRule();
    // Expects a live transform; FrameRule checks this before the call.
    void Step();
};

// How GameObjectShake2d shapes its blend factor; Off shakes without blending.
enum class ShakeInterpolation : int32_t
{
    // The object jumps to a new random point on each step, and shakeSpeed affects only how fast
    // the rotation jitter shrinks.
    Off = 0,
    // Uses the scaled speed as the weight, without shaping it.
    Unchanged = 1,
    Square = 2,
    EaseIn = 3,
    // The gentlest start belongs to EaseIn; this one is steepest near zero, so it strengthens the
    // small weights that ordinary speeds give.
    EaseOut = 4,
    SmoothStep = 5,
    SmootherStep = 6,
    // This and the three sine modes read the clock once, on entry, so their weight depends on the
    // moment the state is entered and then stays fixed.
    DeltaTime = 7,
    Sine = 8,
    SineOverTime = 9,
    SineByTime = 10,
    // The weight is read from the curve on each step at the time left, in place of the fixed
    // speedFactor.
    Curve = 11,
};

// Both strengths are read on different terms: strength anew on each step, rotationStrength only in
// Enter, where it is copied to rotationAmount and then shrinks. The private start values are
// local, so the pose is restored relative to the parent.
#define GAME_OBJECT_SHAKE_2D_FIELDS(FIELD)                                                                           \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to shake.")) \
    FIELD(public, scripting::Ref<FsmFloat>, shakeTime, , FSM_TIP("Duration in seconds."))                           \
    FIELD(public, scripting::Ref<FsmFloat>, strength, , FSM_TIP("Radius of the random offset."))                    \
    FIELD(public, ShakeInterpolation, interpolation, ShakeInterpolation::Off)                                        \
    FIELD(public, scripting::Ref<FsmFloat>, shakeSpeed, )                                                            \
    FIELD(public, scripting::Ref<FsmCurveHolder>, curve, , FSM_TIP("The curve of the Curve interpolation."))         \
    FIELD(public, scripting::Ref<FsmFloat>, rotationStrength, , FSM_TIP("Size of the rotation jitter."))            \
    FIELD(public, scripting::Ref<FsmBool>, sendFinishEvent, )                                                        \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, )                                                      \
    FIELD(public, scripting::Ref<FsmBool>, loop, , FSM_TIP("Shake for ever."))                                       \
    FIELD(private, QuarnEngine::Vector2, startPosition2d, )                                                          \
    FIELD(private, QuarnEngine::Vector3, startLocalPosition, )                                                       \
    FIELD(private, QuarnEngine::Vector2, targetPoint, )                                                              \
    FIELD(private, QuarnEngine::Quaternion, rotationBefore, )                                                        \
    FIELD(private, QuarnEngine::Vector3, lastPosition, )                                                             \
    FIELD(private, bool, interpolationOn, true)                                                                      \
    FIELD(private, bool, useCurve, false)                                                                            \
    FIELD(private, scripting::Ref<QuarnEngine::Transform>, cachedTransform, )                                        \
    FIELD(private, scripting::Ref<QuarnEngine::GameObject>, cachedObject, )                                          \
    FIELD(private, float, timer, 0.0f)                                                                               \
    FIELD(private, QuarnEngine::Quaternion, startRotation, )                                                         \
    FIELD(private, float, timerScale, 1.0f)                                                                          \
    FIELD(private, bool, rotate, true)                                                                               \
    FIELD(private, float, rotationAmount, 0.0f)                                                                      \
    FIELD(private, bool, isCamera, false)                                                                            \
    FIELD(private, float, speedFactor, 0.0f)

// Jitters the object's local x and y within strength of where it started and its rotation about the
// start rotation, for shakeTime seconds or, looping, for ever; then puts it back. An object with a
// camera shakes in the late update, any other in the update.
class GameObjectShake2d : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GameObjectShake2d, GAME_OBJECT_SHAKE_2D_FIELDS);
    void RestoreDefaults() override;
    std::string ProblemText() override;
    // Also takes the first shake step, and replaces sendFinishEvent with false when looping.
    void Enter() override;
    void Tick() override;
    void LateTick() override;

private:
    // Takes the speed divided by 30, without its sign, and returns the blend weight. It also
    // writes interpolationOn and useCurve in most modes, so it must run before Step.
    float Factor(float x);
    void FrameRule();
    // Called from Enter as well as from FrameRule, which is why it checks the transform itself.
    void Step();
};

// The two selectors differ when unfilled: without a gameObject nothing is tested, while without a
// camera the main one is used.
#define GAME_OBJECT_IS_VISIBLE_IN_CAMERA_FIELDS(FIELD)                                                              \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , FSM_REQUIRED FSM_TIP("The GameObject to test.")) \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, camera, , FSM_TIP("leave to none or empty to use the main"))   \
    FIELD(public, scripting::Ref<FsmNamedEvent>, trueEvent, )                                                       \
    FIELD(public, scripting::Ref<FsmNamedEvent>, falseEvent, )                                                      \
    FIELD(public, scripting::Ref<FsmBool>, storeResult, , FSM_RESULT)                                               \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// Whether the object's renderer bounds meet the camera's view frustum.
class GameObjectIsVisibleInCamera : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(GameObjectIsVisibleInCamera, GAME_OBJECT_IS_VISIBLE_IN_CAMERA_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};

// The first letter names the world axis that the horizontal input drives, the second the one for
// the vertical input: under ZY, horizontal 1 gives (0, 0, 1) and vertical 1 gives (0, 1, 0). With
// a reference object, XY and ZY give the same result.
enum class AxesPlane : int32_t
{
    XZ = 0,
    XY = 1,
    ZY = 2,
};

// The three results are independent of each other. The magnitude includes the multiplier, while
// the angle comes from the raw axis values alone.
#define INPUT_AXES_WORLD_DIRECTION_FIELDS(FIELD)                                                                    \
    FIELD(public, scripting::Ref<FsmString>, horizontalAxis, )                                                      \
    FIELD(public, scripting::Ref<FsmString>, verticalAxis, )                                                        \
    FIELD(public, scripting::Ref<FsmFloat>, multiplier, , FSM_TIP("Scales the direction."))                         \
    FIELD(public, AxesPlane, mapToPlane, AxesPlane::XZ, FSM_TIP("The plane the axes are mapped to."))              \
    FIELD(public, scripting::Ref<FsmGameObject>, relativeTo, , FSM_TIP("Map the axes relative to this object's facing.")) \
    FIELD(public, scripting::Ref<FsmVector3>, storeVector, , FSM_RESULT)                                           \
    FIELD(public, scripting::Ref<FsmFloat>, storeMagnitude, , FSM_RESULT)                                          \
    FIELD(public, scripting::Ref<FsmFloat>, storeAngle, , FSM_RESULT FSM_TIP("Degrees: 0 straight up, 90 right, -90 left."))

// Every frame, the world direction of the horizontal and vertical axes on a plane, optionally
// relative to an object's facing, with its length and its angle.
class InputAxesWorldDirection : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(InputAxesWorldDirection, INPUT_AXES_WORLD_DIRECTION_FIELDS);
    void RestoreDefaults() override;
    // The only step this class overrides, so the results are first written on a tick and not on
    // entering the state.
    void Tick() override;

    // RestoreDefaults puts these two names into the axis fields; they must match axes that the
    // input system knows.
    static constexpr const char* kDefaultHorizontalAxis = "Horizontal";
    static constexpr const char* kDefaultVerticalAxis = "Vertical";
};
} // namespace Quarn::StateMachine::Actions
