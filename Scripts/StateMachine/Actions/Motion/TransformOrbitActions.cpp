/*
 * Implements state machine actions that read or change an object's Transform: reading a 2D
 * position, orbiting, re-parenting and three ways of facing a target about z. Each action resolves
 * its object anew on every step and leaves things alone when that object is not live. Parameter
 * references may be absent, so values are read through a fallback or after a test. All look-at
 * actions get their angle from FacingRotation; the two immediate ones also share FacePoint, while
 * the smooth one carries its own rotation from frame to frame. The macro calls at the end register
 * every type with its field list and tooltip.
 */
#include "Scripts/StateMachine/Actions/Motion/TransformOrbitActions.h"

#include <cmath>

#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::Quaternion;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

void TransformGetPosition2d::RestoreDefaults()
{
    gameObject = nullptr;
    vector = nullptr;
    x = nullptr;
    y = nullptr;
    space = QuarnEngine::Space::World;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(TransformGetPosition2d)

void TransformGetPosition2d::Work()
{
    const scripting::Ref<QuarnEngine::GameObject> read = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveObject(read))
        return;
    const scripting::Ref<QuarnEngine::Transform> transform = read->get_transform();
    // Any space other than World reads the position relative to the parent. The z component is
    // read as well but never stored.
    const Vector3 p = space != QuarnEngine::Space::World ? transform->get_localPosition() : transform->get_position();
    // A loaded action holds all three stores; one reset and never filled holds none, and writing
    // through it would dereference null.
    if (vector)
        vector->WriteValue(Vector2(p.x, p.y));
    if (x)
        x->WriteValue(p.x);
    if (y)
        y->WriteValue(p.y);
}

void TransformRotateAround::RestoreDefaults()
{
    gameObject = nullptr;
    aroundGameObject = nullptr;
    rotationPoint = nullptr;
    rotationAxis = nullptr;
    useAroundGameObjectAxisSpace = FsmBool::FromBool(false);
    angle = nullptr;
    perSecond = false;
    everyFrame = true;
    // A null maximum reads as 0 in FinishAtMaximum, which means no limit.
    maxAngle = nullptr;
}

// Returns the message only when the axis-space flag reads true and aroundGameObject yields no live
// object. A missing flag counts as false, so an untouched action reports nothing.
std::string TransformRotateAround::ProblemText()
{
    if (ValueOr(useAroundGameObjectAxisSpace, false) && !IsLiveObject(GameObjectIn(aroundGameObject.Get())))
        return kAxisSpaceNeedsObjectText;
    return std::string();
}

void TransformRotateAround::Enter()
{
    // The total must start again on each entry. With angle 30 and maxAngle 90 a finished orbit
    // leaves 90 here, and an action entered again without the reset would stop after a single step
    // at 120.
    rotatedSoFar = 0.0f;
    Orbit();
    // A single turn finishes whatever the maximum is. A repeating one is tested right away,
    // because the first step may already reach the limit, as with angle 90 and maxAngle 90.
    if (!everyFrame)
        MarkFinished();
    else
        FinishAtMaximum();
}

void TransformRotateAround::Tick()
{
    Orbit();
    FinishAtMaximum();
}

// Must run after Orbit so that the step just made is counted. The last step is not shortened to
// fit: angle 40 with maxAngle 90 gives totals of 40, 80 and 120, and the action finishes at 120.
void TransformRotateAround::FinishAtMaximum()
{
    const float maximum = ValueOr(maxAngle, 0.0f);
    // Zero is ruled out first, since a total of 0 or more would otherwise meet it at once and end
    // an orbit meant to run on.
    if (maximum != 0.0f && rotatedSoFar >= maximum)
        MarkFinished();
}

void TransformRotateAround::Orbit()
{
    const scripting::Ref<QuarnEngine::GameObject> moved = ResolveTarget(*this, gameObject.Get());
    // Without an object to move there is no transform to turn: the step would dereference null.
    if (!IsLiveObject(moved))
        return;
    Vector3 point = ValueOr(rotationPoint, Vector3(0.0f, 0.0f, 0.0f));
    Vector3 axis = ValueOr(rotationAxis, Vector3(0.0f, 0.0f, 0.0f));
    const scripting::Ref<QuarnEngine::GameObject> around = GameObjectIn(aroundGameObject.Get());
    if (IsLiveObject(around))
    {
        // The point becomes an offset along the world axes, not turned with the other object:
        // point (1, 0, 0) and an object at (5, 2, 0) give (6, 2, 0).
        point = point + around->get_transform()->get_position();
        // The axis space of the other object needs that object: without it the axis stays as given, as
        // taking the direction from a missing transform would dereference null (the settings check
        // reports the set-up).
        if (ValueOr(useAroundGameObjectAxisSpace, false))
            axis = around->get_transform()->TransformDirection(axis);
    }
    // In degrees. With perSecond the angle is a rate, so 90 at a frame time of 0.02 makes a step
    // of 1.8; without it the full angle is applied on every step, whatever the frame rate.
    float step = ValueOr(angle, 0.0f);
    if (perSecond)
        step *= QuarnEngine::Time::get_deltaTime();
    rotatedSoFar += step;
    moved->get_transform()->RotateAround(point, axis, step);
}

void TransformSetParent::RestoreDefaults()
{
    gameObject = nullptr;
    parent = nullptr;
    worldPositionStays = FsmBool::FromBool(true);
}

void TransformSetParent::Enter()
{
    const scripting::Ref<QuarnEngine::GameObject> child = ResolveTarget(*this, gameObject.Get());
    if (IsLiveObject(child))
    {
        const scripting::Ref<QuarnEngine::GameObject> newParent = GameObjectIn(parent.Get());
        // A missing or dead parent is passed as nullptr, so the child ends up with no parent
        // instead of keeping its present one. An absent worldPositionStays counts as true.
        child->get_transform()->SetParent(IsLiveObject(newParent) ? newParent->get_transform() : nullptr, ValueOr(worldPositionStays, true));
    }
    // Reached without a live child too, so the action never stays running.
    MarkFinished();
}

namespace
{
// The rotation about z that points the x axis from the position at the point, turned back by the
// offset in degrees.
Quaternion FacingRotation(const Vector3& position, const Vector3& point, float offset)
{
    const Vector3 difference = (point - position).get_normalized();
    // The factor turns radians into degrees. From (0, 0, 0) to (0, 2, 0) the difference is (0, 1,
    // 0) and the angle 90; an object drawn facing left has offset 180 and gets -90. Only x and y
    // enter the angle.
    const float degrees = std::atan2(difference.y, difference.x) * 57.29578f - offset;
    return Quaternion::Euler(0.0f, 0.0f, degrees);
}

// Turns the object to face the point and draws the debug line when asked.
void FacePoint(const scripting::Ref<QuarnEngine::GameObject>& turned, const Vector3& point, const FsmFloat* offset, const FsmBool* debug,
               const FsmColor* lineColor)
{
    const scripting::Ref<QuarnEngine::Transform> transform = turned->get_transform();
    const Vector3 position = transform->get_position();
    // Replaces the whole rotation, so any earlier tilt about x or y is lost.
    transform->set_rotation(FacingRotation(position, point, offset != nullptr ? offset->ReadValue() : 0.0f));
    if (debug != nullptr && debug->ReadValue())
        QuarnEngine::Debug::DrawLine(position, point, lineColor != nullptr ? lineColor->ReadValue() : QuarnEngine::Color::get_green());
}
} // namespace

void GameObjectLookAt2d::RestoreDefaults()
{
    gameObject = nullptr;
    vector2Target = nullptr;
    vector3Target = NoneOf<FsmVector3>();
    debug = FsmBool::FromBool(false);
    debugLineColor = FsmColor::FromColor(0.0f, 1.0f, 0.0f, 1.0f);
    everyFrame = true;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GameObjectLookAt2d)

void GameObjectLookAt2d::Work()
{
    const scripting::Ref<QuarnEngine::GameObject> turned = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveObject(turned))
        return;
    const Vector2 flat = ValueOr(vector2Target, Vector2(0.0f, 0.0f));
    Vector3 point(flat.x, flat.y, 0.0f);
    // The two targets add up: (1, 2) and (3, 0, 5) give (4, 2, 5). The z part does not affect the
    // angle, but the debug line is drawn to it.
    if (IsGiven(vector3Target.Get()))
        point = point + vector3Target->ReadValue();
    FacePoint(turned, point, rotationOffset.Get(), debug.Get(), debugLineColor.Get());
}

void GameObjectLookAtObject2d::RestoreDefaults()
{
    gameObject = nullptr;
    targetObject = nullptr;
    debug = FsmBool::FromBool(false);
    debugLineColor = FsmColor::FromColor(0.0f, 1.0f, 0.0f, 1.0f);
    everyFrame = true;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GameObjectLookAtObject2d)

void GameObjectLookAtObject2d::Work()
{
    const scripting::Ref<QuarnEngine::GameObject> turned = ResolveTarget(*this, gameObject.Get());
    const scripting::Ref<QuarnEngine::GameObject> faced = GameObjectIn(targetObject.Get());
    if (!IsLiveObject(turned) || !IsLiveObject(faced))
        return;
    FacePoint(turned, faced->get_transform()->get_position(), rotationOffset.Get(), debug.Get(), debugLineColor.Get());
}

void GameObjectSmoothLookAt2d::RestoreDefaults()
{
    gameObject = nullptr;
    targetObject = nullptr;
    targetPosition2d = NoneOf<FsmVector2>();
    targetPosition = NoneOf<FsmVector3>();
    rotationOffset = FsmFloat::FromFloat(0.0f);
    speed = FsmFloat::FromFloat(5.0f);
    debug = FsmBool::FromBool(false);
    finishTolerance = FsmFloat::FromFloat(1.0f);
    finishEvent = nullptr;
}

void GameObjectSmoothLookAt2d::Enter()
{
    // Makes the next Tick take its start from the object's present rotation. Without it, an action
    // entered again would go on from the rotation remembered last time and the object would jump
    // back.
    previousObject = nullptr;
}

void GameObjectSmoothLookAt2d::Tick()
{
    const scripting::Ref<QuarnEngine::GameObject> turned = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveObject(turned))
        return;
    const scripting::Ref<QuarnEngine::Transform> transform = turned->get_transform();
    // Also true when the parameter comes to name another object while the action runs; the
    // smoothing then starts from that object's own rotation.
    if (turned.Get() != previousObject.Get())
    {
        lastRotation = transform->get_rotation();
        desiredRotation = lastRotation;
        previousObject = turned;
    }
    Vector3 offset(0.0f, 0.0f, 0.0f);
    const bool hasFlat = IsGiven(targetPosition2d.Get());
    const bool hasPoint = IsGiven(targetPosition.Get());
    // The flat position's value counts also when it is None; being None only decides, with the other
    // one, whether a target object is faced at its own position.
    if (targetPosition2d)
        offset = Vector3(targetPosition2d->ReadValue().x, targetPosition2d->ReadValue().y, 0.0f);
    if (hasPoint)
        offset = offset + targetPosition->ReadValue();
    Vector3 point = offset;
    const scripting::Ref<QuarnEngine::GameObject> faced = GameObjectIn(targetObject.Get());
    // With a target object the sum is a local offset: an unscaled object at (10, 0, 0), turned 90
    // degrees about z, maps (1, 0, 0) to (10, 1, 0). When both positions are None the offset is
    // dropped and the object itself is faced.
    if (IsLiveObject(faced))
        point = hasFlat || hasPoint ? faced->get_transform()->TransformPoint(offset) : faced->get_transform()->get_position();
    const Vector3 position = transform->get_position();
    desiredRotation = FacingRotation(position, point, ValueOr(rotationOffset, 0.0f));
    // Starts from the remembered rotation, not the transform's, so turns made elsewhere are
    // overwritten. Speed 5 at a frame time of 0.02 covers 0.1 of the gap: 90 degrees left become
    // 81, then 72.9, so the turn slows as it nears the target.
    lastRotation = Quaternion::Slerp(lastRotation, desiredRotation, ValueOr(speed, 5.0f) * QuarnEngine::Time::get_deltaTime());
    transform->set_rotation(lastRotation);
    if (ValueOr(debug, false))
        QuarnEngine::Debug::DrawLine(position, point, QuarnEngine::Color::get_gray());
    // Measured after the new rotation is set, so this frame's step counts. The event is raised on
    // every frame within the tolerance, and nothing here finishes the action.
    if (!FsmNamedEvent::IsNullOrEmpty(finishEvent.Get()))
    {
        // Compared without wrap-around: 359 and 1 degrees are 358 apart.
        const float difference = std::fabs(transform->get_eulerAngles().z - desiredRotation.get_eulerAngles().z);
        if (ValueOr(finishTolerance, 1.0f) >= difference)
            RaiseInMachine(*this, finishEvent.Get());
    }
}
} // namespace Quarn::StateMachine::Actions

// Takes the same field list as the class declaration in the header, so declared and registered
// fields stay in step. The base is fixed to FsmAction, which fits every type listed below.
#define TRANSFORM_ORBIT_ACTION(Type, FIELDS, category, tooltip) FSM_REGISTER_ADD_ON_ACTION(Type, FIELDS, FsmAction, category, tooltip)
TRANSFORM_ORBIT_ACTION(TransformGetPosition2d, TRANSFORM_GET_POSITION_2D_FIELDS, FsmActionCategory::Transform,
                       "Gets the 2d position of a GameObject and stores it in a Vector2 variable or each axis in a Float variable.")
TRANSFORM_ORBIT_ACTION(TransformRotateAround, TRANSFORM_ROTATE_AROUND_FIELDS, FsmActionCategory::Transform,
                       "Rotates a GameObject around a point or another GameObject, optionally stopping after an angle.")
TRANSFORM_ORBIT_ACTION(TransformSetParent, TRANSFORM_SET_PARENT_FIELDS, FsmActionCategory::GameObject,
                       "Sets the parent of a GameObject. It uses the Transform.SetParent method")
TRANSFORM_ORBIT_ACTION(GameObjectLookAt2d, GAME_OBJECT_LOOK_AT_2D_FIELDS, FsmActionCategory::Transform,
                       "Rotates a 2d GameObject on its z axis so that its x axis points at a position.")
TRANSFORM_ORBIT_ACTION(GameObjectLookAtObject2d, GAME_OBJECT_LOOK_AT_OBJECT_2D_FIELDS, FsmActionCategory::Transform,
                       "Rotates a 2d GameObject on its z axis so that its x axis points at another GameObject.")
TRANSFORM_ORBIT_ACTION(GameObjectSmoothLookAt2d, GAME_OBJECT_SMOOTH_LOOK_AT_2D_FIELDS, FsmActionCategory::Transform,
                       "Smoothly rotates a 2d GameObject on its z axis towards a GameObject or a position.")
#undef TRANSFORM_ORBIT_ACTION
