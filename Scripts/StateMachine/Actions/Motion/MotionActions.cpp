/*
 * Runs two motion actions, a visibility test and an input-to-direction mapping for the state
 * machine. The motion actions resolve their target in Enter, cache its transform and start pose,
 * and leave each later pass to FrameRule, which either calls Step or puts the start pose back.
 * Step works from that cached state, so Enter must have run first. The visibility test and the
 * axes mapping keep no state of their own and compute their results afresh from the fields. The
 * registrations at the end publish the enums and actions under their script names.
 */
#include "Scripts/StateMachine/Actions/Motion/MotionActions.h"

#include <cmath>

#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/GeometryUtility.h"
#include "Scripts/Engine/Input.h"
#include "Scripts/Engine/Plane.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/Actions/Base/CurveAccess.h"
#include "Scripts/StateMachine/Actions/Camera/CameraActions.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::Quaternion;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

namespace
{
constexpr float kMotionPi = 3.1415927f;

// Whether a required target selector is filled in: the owner, or an object variable that is not None.
bool MotionTargetIsSet(const FsmOwnerOrObject* selector)
{
    // A null selector counts as unfilled. The owner needs no further check, while an object
    // variable must both exist and not be None; ProblemText of both motion actions relies on this.
    if (selector == nullptr)
        return false;
    if (selector->SelectsOwner())
        return true;
    const scripting::Ref<FsmGameObject>& variable = selector->GetObjectVariable();
    return variable && !variable->IsUnset();
}

// Without a curve the result is 0, which both callers can use as it is: the sine motion then aims
// at its start position, and the shake blends with weight 0 and stays where it is.
float MotionCurveAt(const FsmCurveHolder* holder, float time)
{
    const CurveAccess curve = CurveAccess::Of(holder);
    return curve.IsPresent() ? curve.Evaluate(time) : 0.0f;
}
} // namespace

// The numbers here, and the true for loop, are repeated as the ValueOr fallbacks in Enter,
// FrameRule and Step. Change both together, or a missing variable will behave differently from a
// default one. The null sendFinishEvent reads as false through its own fallback.
void GameObjectSineMotion::RestoreDefaults()
{
    gameObject = nullptr;
    time = FsmFloat::FromFloat(5.0f);
    distance = FsmFloat::FromFloat(10.0f);
    speed = FsmFloat::FromFloat(1.0f);
    interpolation = SineMotionInterpolation::OneMinusCosine;
    curve = scripting::MakeRef<FsmCurveHolder>();
    direction = SineMotionDirection::Up;
    inputDirection = nullptr;
    loop = FsmBool::FromBool(true);
    sendFinishEvent = nullptr;
    finishEvent = nullptr;
}

// An empty text means the target is filled in; only the selector is looked at, not whether the
// object is alive.
std::string GameObjectSineMotion::ProblemText()
{
    return MotionTargetIsSet(gameObject.Get()) ? std::string() : std::string(kMotionMissingObjectText);
}

void GameObjectSineMotion::Enter()
{
    cachedObject = ResolveTarget(*this, gameObject.Get());
    // A target that is not live leaves the transform null, and FrameRule then returns at once on
    // every pass, so Step never meets a missing object.
    cachedTransform = IsLiveObject(cachedObject) ? cachedObject->get_transform() : nullptr;
    timer = ValueOr(time, 5.0f);
    // The world position is the fixed origin of the whole motion: each goal is measured from it
    // and the object returns to it at the end.
    if (cachedTransform)
        startPosition = cachedTransform->get_position();
    amplitude = ValueOr(distance, 10.0f);
    // The camera is recognised by its tag here, unlike the shake, which looks for a Camera
    // component. A second camera without the tag is stepped like any other object.
    isCamera = IsLiveObject(cachedObject) && cachedObject->get_tag() == kMainCameraTag;
}

void GameObjectSineMotion::Tick()
{
    // LateTick is called directly, which gives a main camera its first of two passes in this
    // update. Each pass takes the frame time off the timer, so with time 6, no loop and one late
    // update a frame, the motion lasts about 2 seconds.
    if (isCamera)
        LateTick();
    FrameRule();
}

void GameObjectSineMotion::LateTick()
{
    if (isCamera)
        FrameRule();
}

void GameObjectSineMotion::FrameRule()
{
    // A camera object is stepped several times a frame; once it has finished, the later calls of that
    // frame have nothing left to do.
    if (GetFinished() || !IsLiveObject(cachedTransform))
        return;
    // A looping motion ignores the timer, although Step keeps lowering it; turning loop off later
    // can therefore end the motion at the next pass.
    if (ValueOr(loop, true) || timer > 0.0f)
    {
        Step();
        return;
    }
    // The object is placed exactly on its start position before the event or the finish, so
    // whatever follows finds it there and not at the last blended point.
    cachedTransform->set_position(startPosition);
    if (ValueOr(sendFinishEvent, false))
        RaiseInMachine(*this, finishEvent.Get());
    else
        MarkFinished();
}

void GameObjectSineMotion::Step()
{
    // The distance is read again on each step, so a variable that changes during the motion takes
    // effect at once.
    amplitude = ValueOr(distance, 10.0f);
    // The six named directions are unit vectors along the world axes and do not turn with the
    // object. InputDirection only sets the flag; the vector itself is read below.
    switch (direction)
    {
        case SineMotionDirection::Up: directionVector = Vector3(0.0f, 1.0f, 0.0f); useInputDirection = false; break;
        case SineMotionDirection::Down: directionVector = Vector3(0.0f, -1.0f, 0.0f); useInputDirection = false; break;
        case SineMotionDirection::Left: directionVector = Vector3(-1.0f, 0.0f, 0.0f); useInputDirection = false; break;
        case SineMotionDirection::Right: directionVector = Vector3(1.0f, 0.0f, 0.0f); useInputDirection = false; break;
        case SineMotionDirection::Forward: directionVector = Vector3(0.0f, 0.0f, 1.0f); useInputDirection = false; break;
        case SineMotionDirection::Back: directionVector = Vector3(0.0f, 0.0f, -1.0f); useInputDirection = false; break;
        case SineMotionDirection::InputDirection: useInputDirection = true; break;
    }
    if (useInputDirection)
        directionVector = ValueOr(inputDirection, Vector3(0.0f, 0.0f, 0.0f));
    // The wave follows the time since the level loaded, not since Enter, so the motion can begin
    // at any phase. Two objects with equal settings swing in step even if their states were
    // entered at different moments.
    const float t = QuarnEngine::Time::get_timeSinceLevelLoad();
    const float s = ValueOr(speed, 1.0f);
    const float a = amplitude;
    const float span = ValueOr(time, 5.0f);
    // Each case but Curve leaves the offset in factor and clears useCurve. With speed 1,
    // OneMinusCosine gives 0 at t = 0, 2 at t = 1 and 0 again at t = 2.
    switch (interpolation)
    {
        case SineMotionInterpolation::OneMinusCosine: factor = 1.0f - std::cos(t * kMotionPi * s); useCurve = false; break;
        case SineMotionInterpolation::Sine: factor = std::sin(t * kMotionPi * s); useCurve = false; break;
        case SineMotionInterpolation::SquareAmplitude: factor = a * a * (3.0f - 2.0f * t); useCurve = false; break;
        case SineMotionInterpolation::AmplitudeSine: factor = a * std::sin(t); useCurve = false; break;
        case SineMotionInterpolation::AmplitudeSineBySpeed: factor = a * std::sin(t * s * a); useCurve = false; break;
        case SineMotionInterpolation::AmplitudeSineOverTime: factor = a * std::sin(t / span); useCurve = false; break;
        case SineMotionInterpolation::AmplitudeSineByTime: factor = a * std::sin(t * span) * 1.5f; useCurve = false; break;
        case SineMotionInterpolation::Curve: useCurve = true; break;
    }
    const float dt = QuarnEngine::Time::get_deltaTime();
    const Vector3 from = cachedTransform->get_localPosition();
    if (useCurve)
    {
        // The curve is read at distance times sin(t), so its input runs from -distance to
        // +distance and back. With distance 1 the keys between -1 and 1 are used.
        const Vector3 goal = startPosition + directionVector * MotionCurveAt(curve.Get(), a * std::sin(t));
        cachedTransform->set_position(Vector3::Lerp(from, goal, dt));
    }
    else
    {
        const Vector3 goal = startPosition + directionVector * factor;
        // The object goes only part of the way to the goal in a step, which smooths the motion and
        // makes it trail the wave. With time 5 and a frame of 0.02 s the weight is 0.1; the curve
        // branch uses the frame time alone, here 0.02.
        cachedTransform->set_position(Vector3::Lerp(from, goal, dt * span));
    }
    timer -= dt;
}

void GameObjectShake2d::RestoreDefaults()
{
    gameObject = nullptr;
    shakeTime = FsmFloat::FromFloat(1.0f);
    strength = FsmFloat::FromFloat(0.02f);
    interpolation = ShakeInterpolation::Off;
    shakeSpeed = FsmFloat::FromFloat(1.0f);
    curve = nullptr;
    rotationStrength = FsmFloat::FromFloat(0.3f);
    sendFinishEvent = FsmBool::FromBool(false);
    finishEvent = nullptr;
    loop = FsmBool::FromBool(false);
    timerScale = 1.0f;
}

std::string GameObjectShake2d::ProblemText()
{
    return MotionTargetIsSet(gameObject.Get()) ? std::string() : std::string(kMotionMissingObjectText);
}

// Shapes the blend weight and, as a side effect, sets the two flags that choose the branch in
// Step. Enter calls it once, so the weight and the branch stay fixed for that run, including the
// modes that read the clock.
float GameObjectShake2d::Factor(float x)
{
    const float t = QuarnEngine::Time::get_timeSinceLevelLoad();
    const float span = ValueOr(shakeTime, 1.0f);
    switch (interpolation)
    {
        case ShakeInterpolation::Off: useCurve = false; interpolationOn = false; return x;
        // Unchanged returns before either flag is written, so Step goes by their earlier values;
        // they start as blending on and curve off.
        case ShakeInterpolation::Unchanged: return x;
        case ShakeInterpolation::Curve: interpolationOn = true; useCurve = true; return x;
        default: break;
    }
    interpolationOn = true;
    useCurve = false;
    // For x = 0.5, Square gives 0.25, EaseIn about 0.29, EaseOut about 0.71, and both step curves
    // 0.5. The usual input is much smaller: shakeSpeed 1 arrives as about 0.033, which Square cuts
    // to about 0.0011 and EaseOut raises to about 0.052.
    switch (interpolation)
    {
        case ShakeInterpolation::Square: return x * x;
        case ShakeInterpolation::EaseIn: return 1.0f - std::cos(x * kMotionPi * 0.5f);
        case ShakeInterpolation::EaseOut: return std::sin(x * kMotionPi * 0.5f);
        case ShakeInterpolation::SmoothStep: return x * x * (3.0f - 2.0f * x);
        case ShakeInterpolation::SmootherStep: return x * x * x * ((6.0f * x - 15.0f) * x + 10.0f);
        case ShakeInterpolation::DeltaTime: return QuarnEngine::Time::get_deltaTime() * x;
        case ShakeInterpolation::Sine: return std::sin(t) * x;
        case ShakeInterpolation::SineOverTime: return std::sin(t / span) * x;
        case ShakeInterpolation::SineByTime: return std::sin(t * span) * 1.5f * x;
        default: return x;
    }
}

// Records the rest pose before anything moves, then takes the first shake step at once, so the
// object is already displaced when Enter returns.
void GameObjectShake2d::Enter()
{
    cachedObject = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveObject(cachedObject))
    {
        // Clearing the transform drops one left from an earlier run; FrameRule and Step both
        // return on it.
        cachedTransform = nullptr;
        return;
    }
    cachedTransform = cachedObject->get_transform();
    isCamera = IsLiveObject(cachedObject->GetComponent<QuarnEngine::Camera>());
    // Local values are kept, so a shaken child still follows its parent while it jitters.
    startLocalPosition = cachedTransform->get_localPosition();
    startPosition2d = Vector2(startLocalPosition.x, startLocalPosition.y);
    startRotation = cachedTransform->get_localRotation();
    timer = ValueOr(shakeTime, 1.0f);
    rotationAmount = ValueOr(rotationStrength, 0.3f);
    // The sign of shakeSpeed is dropped and 30 scales it to a small weight: 1 and -1 both give
    // about 0.033, and 30 gives 1, a full jump to the target when the mode leaves x unshaped.
    speedFactor = Factor(std::fabs(ValueOr(shakeSpeed, 1.0f) / 30.0f));
    if (ValueOr(loop, false))
    {
        // A zero scale holds the timer still in the unblended branch of Step. The blended branch
        // does not use the scale, but FrameRule tests loop first and so keeps shaking either way.
        timerScale = 0.0f;
        // A looping shake never ends, so it has no finish event to raise.
        sendFinishEvent = FsmBool::FromBool(false);
    }
    else
    {
        timerScale = 1.0f;
    }
    if (ValueOr(rotationStrength, 0.3f) != 0.0f)
        rotate = true;
    Step();
}

void GameObjectShake2d::Tick()
{
    // Tick and LateTick test the flag in opposite ways, so an object gets its FrameRule pass from
    // just one of them and the timer is not lowered twice in a frame.
    if (!isCamera)
        FrameRule();
}

void GameObjectShake2d::LateTick()
{
    if (isCamera)
        FrameRule();
}

void GameObjectShake2d::FrameRule()
{
    if (!IsLiveObject(cachedTransform))
        return;
    if (ValueOr(loop, false) || timer > 0.0f)
    {
        Step();
        return;
    }
    // Position and rotation are both put back before the event is raised, so what reacts to it
    // finds the object at rest.
    cachedTransform->set_localPosition(startLocalPosition);
    cachedTransform->set_localRotation(startRotation);
    const Vector3 now = cachedTransform->get_localPosition();
    targetPoint = Vector2(now.x, now.y);
    if (ValueOr(sendFinishEvent, false))
    {
        RaiseInMachine(*this, finishEvent.Get());
        MarkFinished();
    }
}

void GameObjectShake2d::Step()
{
    if (!IsLiveObject(cachedTransform))
        return;
    const float dt = QuarnEngine::Time::get_deltaTime();
    const float radius = ValueOr(strength, 0.02f);
    if (interpolationOn)
    {
        const Vector3 current = cachedTransform->get_localPosition();
        // A negative strength draws no offset: the target is where the object stands.
        targetPoint = radius < 0.0f ? Vector2(current.x, current.y)
                                    : startPosition2d + QuarnEngine::Random::get_randomUnitCircle() * radius;
        // The curve is read at the time left, not the time passed: a one-second shake starts at
        // curve time 1 and moves towards 0, so a curve that rises from 0 gives a shake that fades
        // out.
        const float weight = useCurve ? MotionCurveAt(curve.Get(), timer) : speedFactor;
        const Vector2 blended = Vector2::Lerp(Vector2(current.x, current.y), targetPoint, weight);
        // Depth is held at its starting value, which keeps the shake in the local x and y plane.
        lastPosition = Vector3(blended.x, blended.y, startLocalPosition.z);
        cachedTransform->set_localPosition(lastPosition);
        timer -= dt;
    }
    else
    {
        // Without blending, the object jumps straight to a fresh random point on each step.
        const Vector2 jittered = startPosition2d + QuarnEngine::Random::get_randomUnitCircle() * radius;
        cachedTransform->set_localPosition(Vector3(jittered.x, jittered.y, startLocalPosition.z));
        timer -= dt * timerScale;
    }
    if (!rotate)
        return;
    // Kept because the blended modes below start from the rotation of the step before, not from
    // the start rotation.
    rotationBefore = cachedTransform->get_localRotation();
    const float r1 = QuarnEngine::Random::Range(-rotationAmount, rotationAmount);
    const float r2 = QuarnEngine::Random::Range(-rotationAmount, rotationAmount);
    const float r3 = QuarnEngine::Random::Range(-rotationAmount, rotationAmount);
    // The jitter is added to the raw quaternion components, not to angles. With rotationAmount
    // 0.3, x, y and w each move by at most 0.06, and z is left alone.
    const Quaternion jitter(startRotation.x + 0.2f * r1, startRotation.y + 0.2f * r2, startRotation.z, startRotation.w + 0.2f * r3);
    cachedTransform->set_localRotation(jitter);
    // The timer has already been lowered in this step, so the rotation reads the curve one frame
    // further on than the position did.
    if (useCurve)
        cachedTransform->set_localRotation(Quaternion::Lerp(rotationBefore, jitter, MotionCurveAt(curve.Get(), timer)));
    else if (interpolationOn)
        cachedTransform->set_localRotation(Quaternion::Lerp(rotationBefore, jitter, speedFactor));
    // The rotation range shrinks as the shake goes on: with a speedFactor of about 0.033 it falls
    // from 0.3 to about 0.267 in one second.
    rotationAmount -= dt * speedFactor;
}

void GameObjectIsVisibleInCamera::RestoreDefaults()
{
    gameObject = nullptr;
    camera = GivenObjectNone();
    trueEvent = nullptr;
    falseEvent = nullptr;
    storeResult = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GameObjectIsVisibleInCamera)

void GameObjectIsVisibleInCamera::Work()
{
    // If the target, its renderer or a camera is missing, Work returns without storing a result or
    // raising an event, so falseEvent means tested and outside, not untestable.
    const scripting::Ref<QuarnEngine::GameObject> tested = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveObject(tested))
        return;
    const scripting::Ref<QuarnEngine::Renderer> renderer = tested->GetComponent<QuarnEngine::Renderer>();
    if (!IsLiveObject(renderer))
        return;
    scripting::Ref<QuarnEngine::Camera> viewer;
    const scripting::Ref<QuarnEngine::GameObject> cameraObject = ResolveTarget(*this, camera.Get());
    if (IsLiveObject(cameraObject))
        viewer = cameraObject->GetComponent<QuarnEngine::Camera>();
    // The main camera steps in both when no camera object is given and when the given one has no
    // Camera component.
    if (!IsLiveObject(viewer))
        viewer = QuarnEngine::Camera::get_main();
    if (!IsLiveObject(viewer))
        return;
    // The test uses the renderer's bounding box, so it can be true while the shape itself is just
    // outside the view, and an object hidden behind another still counts as visible.
    const bool visible = QuarnEngine::GeometryUtility::TestPlanesAABB(QuarnEngine::GeometryUtility::FrustumPlanes(viewer), renderer->get_bounds());
    Store(storeResult, visible);
    // The result is stored first, so a state entered through the event can already read it. One of
    // the two events is chosen on every run, not only when the visibility changes.
    RaiseInMachine(*this, visible ? trueEvent.Get() : falseEvent.Get());
}

void InputAxesWorldDirection::RestoreDefaults()
{
    horizontalAxis = FsmString::FromString(kDefaultHorizontalAxis);
    verticalAxis = FsmString::FromString(kDefaultVerticalAxis);
    multiplier = FsmFloat::FromFloat(1.0f);
    mapToPlane = AxesPlane::XZ;
    relativeTo = nullptr;
    storeVector = nullptr;
    storeMagnitude = nullptr;
    storeAngle = nullptr;
}

namespace
{
float AxisValueOf(const FsmString* axis)
{
    // An axis without a name counts as centred, and the input system is not asked for an empty
    // name. This lets one axis be left out on purpose.
    if (!IsGiven(axis) || axis->ReadValue().empty())
        return 0.0f;
    return QuarnEngine::Input::GetAxis(axis->ReadValue());
}
} // namespace

// Builds a forward and a right vector for the chosen plane, then weights them with the vertical
// and horizontal axis. Nothing here marks the action finished, so it goes on updating its results.
void InputAxesWorldDirection::Tick()
{
    Vector3 forward;
    Vector3 right;
    const scripting::Ref<QuarnEngine::GameObject> reference = GameObjectIn(relativeTo.Get());
    if (!IsLiveObject(reference))
    {
        switch (mapToPlane)
        {
            case AxesPlane::XZ: forward = Vector3(0.0f, 0.0f, 1.0f); right = Vector3(1.0f, 0.0f, 0.0f); break;
            case AxesPlane::XY: forward = Vector3(0.0f, 1.0f, 0.0f); right = Vector3(1.0f, 0.0f, 0.0f); break;
            case AxesPlane::ZY: forward = Vector3(0.0f, 1.0f, 0.0f); right = Vector3(0.0f, 0.0f, 1.0f); break;
        }
    }
    else
    {
        const scripting::Ref<QuarnEngine::Transform> frame = reference->get_transform();
        switch (mapToPlane)
        {
            case AxesPlane::XZ:
                forward = frame->TransformDirection(Vector3(0.0f, 0.0f, 1.0f));
                // Dropping the height and normalising again keeps the speed the same however far
                // the reference looks up or down.
                forward.y = 0.0f;
                forward = forward.get_normalized();
                // A quarter turn of forward about the vertical gives right, so the two stay level
                // and perpendicular even if the reference is rolled: forward (0, 0, 1) gives (1,
                // 0, 0), and forward (1, 0, 0) gives (0, 0, -1).
                right = Vector3(forward.z, 0.0f, -forward.x);
                break;
            case AxesPlane::XY:
            // With a reference both upright planes work alike: up is the world's up, and sideways
            // is the reference's own right, which is not flattened.
            case AxesPlane::ZY:
                forward = Vector3(0.0f, 1.0f, 0.0f);
                right = frame->TransformDirection(Vector3(1.0f, 0.0f, 0.0f));
                break;
        }
    }
    const float h = AxisValueOf(horizontalAxis.Get());
    const float v = AxisValueOf(verticalAxis.Get());
    // The sum is not normalised, so with a multiplier of 1 and perpendicular directions, both axes
    // at 1 give a length of about 1.41.
    const Vector3 direction = (right * h + forward * v) * ValueOr(multiplier, 1.0f);
    Store(storeVector, direction);
    Store(storeMagnitude, direction.get_magnitude());
    // The horizontal value comes first so that the angle is measured from straight up. The factor
    // turns radians into degrees: h = 1, v = 1 gives 45, h = 0, v = -1 gives 180, and two centred
    // axes give 0. Neither the multiplier nor the reference affects it.
    Store(storeAngle, std::atan2(h, v) * 57.29578f);
}
} // namespace Quarn::StateMachine::Actions

// The registered names are separate texts: a new enumerator needs its own line here, and renaming
// one in C++ leaves its script name as it was.
SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::SineMotionInterpolation, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "SineMotionInterpolation")
{
    using Quarn::StateMachine::Actions::SineMotionInterpolation;
    c.Item("OneMinusCosine", SineMotionInterpolation::OneMinusCosine);
    c.Item("Sine", SineMotionInterpolation::Sine);
    c.Item("SquareAmplitude", SineMotionInterpolation::SquareAmplitude);
    c.Item("AmplitudeSine", SineMotionInterpolation::AmplitudeSine);
    c.Item("AmplitudeSineBySpeed", SineMotionInterpolation::AmplitudeSineBySpeed);
    c.Item("AmplitudeSineOverTime", SineMotionInterpolation::AmplitudeSineOverTime);
    c.Item("AmplitudeSineByTime", SineMotionInterpolation::AmplitudeSineByTime);
    c.Item("Curve", SineMotionInterpolation::Curve);
}

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::SineMotionDirection, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "SineMotionDirection")
{
    using Quarn::StateMachine::Actions::SineMotionDirection;
    c.Item("Up", SineMotionDirection::Up);
    c.Item("Down", SineMotionDirection::Down);
    c.Item("Left", SineMotionDirection::Left);
    c.Item("Right", SineMotionDirection::Right);
    c.Item("Forward", SineMotionDirection::Forward);
    c.Item("Back", SineMotionDirection::Back);
    c.Item("InputDirection", SineMotionDirection::InputDirection);
}

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::ShakeInterpolation, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "ShakeInterpolation")
{
    using Quarn::StateMachine::Actions::ShakeInterpolation;
    c.Item("Off", ShakeInterpolation::Off);
    c.Item("Unchanged", ShakeInterpolation::Unchanged);
    c.Item("Square", ShakeInterpolation::Square);
    c.Item("EaseIn", ShakeInterpolation::EaseIn);
    c.Item("EaseOut", ShakeInterpolation::EaseOut);
    c.Item("SmoothStep", ShakeInterpolation::SmoothStep);
    c.Item("SmootherStep", ShakeInterpolation::SmootherStep);
    c.Item("DeltaTime", ShakeInterpolation::DeltaTime);
    c.Item("Sine", ShakeInterpolation::Sine);
    c.Item("SineOverTime", ShakeInterpolation::SineOverTime);
    c.Item("SineByTime", ShakeInterpolation::SineByTime);
    c.Item("Curve", ShakeInterpolation::Curve);
}

SCRIPT_REGISTER_CLASS(Quarn::StateMachine::Actions::AxesPlane, FsmStoredNames::kAddOnActionsLibrary.assembly,
                      FsmStoredNames::kAddOnActionsLibrary.nameSpace, "AxesPlane")
{
    using Quarn::StateMachine::Actions::AxesPlane;
    c.Item("XZ", AxesPlane::XZ);
    c.Item("XY", AxesPlane::XY);
    c.Item("ZY", AxesPlane::ZY);
}

// Fills in the base class that the four registrations share, and is undefined after them to keep
// the short name local.
#define MOTION_ACTION(Type, FIELDS, category, tooltip) FSM_REGISTER_ADD_ON_ACTION(Type, FIELDS, FsmAction, category, tooltip)
MOTION_ACTION(GameObjectSineMotion, GAME_OBJECT_SINE_MOTION_FIELDS, FsmActionCategory::GameObject,
              "Moves a GameObject back and forth along a direction in a sine wave.")
MOTION_ACTION(GameObjectShake2d, GAME_OBJECT_SHAKE_2D_FIELDS, FsmActionCategory::GameObject,
              "Shakes a GameObject's 2D position and rotation, optionally easing the shake with a curve.")
MOTION_ACTION(GameObjectIsVisibleInCamera, GAME_OBJECT_IS_VISIBLE_IN_CAMERA_FIELDS, FsmActionCategory::Logic,
              "Tests whether a GameObject's renderer is inside a camera's view.")
MOTION_ACTION(InputAxesWorldDirection, INPUT_AXES_WORLD_DIRECTION_FIELDS, FsmActionCategory::Input,
              "Turns two input axes into a world direction on a plane, optionally relative to an object.")
#undef MOTION_ACTION
