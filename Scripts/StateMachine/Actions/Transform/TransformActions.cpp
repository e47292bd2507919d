/*
 * Reads, sets and gradually changes the transforms of game objects for state machine actions. The
 * actions resolve their object again on each run instead of keeping it from Enter, and leave the
 * scene unchanged when it is not live. Setters start from a vector or the current value and then
 * lay the single given axes over it. Actions that aim at or move to a target share one helper that
 * turns a target object and a position into a point. The smooth look actions keep their rotation
 * between ticks, so their Enter must clear the remembered object to start afresh.
 */
#include "Scripts/StateMachine/Actions/Transform/TransformActions.h"

#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace Quarn::StateMachine::Actions
{
using QuarnEngine::Quaternion;
using QuarnEngine::Space;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;
using TargetRef = scripting::Ref<QuarnEngine::GameObject>;

namespace
{
// Used before each dereference of a resolved object; a reference may be present while its object
// is no longer alive, so a null test alone would not do.
bool IsLiveTarget(const TargetRef& gameObject)
{
    return QuarnEngine::Object::OperatorBool(gameObject);
}

// The target point of a target object and a target position: the position taken in the object's space
// (the object's own position when the position is None), or the position alone without an object.
// False when neither is there. beforeFlatten keeps the point before flatten replaced its height by the
// mover's.
bool FormTargetPoint(const TargetRef& mover, const scripting::Ref<FsmGameObject>& targetObject, const scripting::Ref<FsmVector3>& targetPosition,
                     bool flatten, Vector3& point, Vector3& beforeFlatten)
{
    // targetObject itself may be null as well as the object it holds; both end up as a target that
    // is not live and fall back to the position alone.
    const TargetRef target = targetObject ? targetObject->ReadValue() : nullptr;
    const bool hasPosition = IsGiven(targetPosition.Get());
    if (IsLiveTarget(target))
    {
        const scripting::Ref<Transform> transform = target->get_transform();
        // With a live object at (10, 2, 0), unrotated and unscaled, and a position of (0, 1, 3),
        // the point is (10, 3, 3). Because the position is taken through the object's transform,
        // the offset turns and scales with that object.
        point = hasPosition ? transform->TransformPoint(targetPosition->ReadValue()) : transform->get_position();
    }
    else if (hasPosition)
    {
        point = targetPosition->ReadValue();
    }
    else
    {
        // point and beforeFlatten are left untouched on this path, so callers must test the result
        // before using either.
        return false;
    }
    // Must come before the flattening. Continuing the example with a mover at height 0.5, point
    // becomes (10, 0.5, 3) while beforeFlatten keeps (10, 3, 3).
    beforeFlatten = point;
    // The mover is dereferenced here without a test of its own; each caller has already checked
    // that it is live.
    if (flatten)
        point.y = mover->get_transform()->get_position().y;
    return true;
}

// Supplies the up direction for the look actions, with the world's up standing in when the graph
// gives none.
Vector3 UpOr(const scripting::Ref<FsmVector3>& upVector)
{
    return IsGiven(upVector.Get()) ? upVector->ReadValue() : Vector3::get_up();
}

// Takes the points by value, so callers can pass temporaries such as a freshly read position.
void DrawDebugLine(Vector3 from, Vector3 to, QuarnEngine::Color color)
{
    QuarnEngine::Debug::INTERNAL_CALL_DrawLine(from, to, color, 0.0f, true);
}
} // namespace

// Reading and converting

void GetPosition::RestoreDefaults()
{
    gameObject = nullptr;
    vector = nullptr;
    x = nullptr;
    y = nullptr;
    z = nullptr;
    space = Space::World;
    everyFrame = false;
}

// The step methods come from this shared macro; the class itself supplies only its defaults and
// Work.
FSM_DEFINE_EVERY_FRAME_STEPS(GetPosition)

void GetPosition::Work()
{
    const TargetRef target = ResolveTarget(*this, gameObject.Get());
    // When the object is missing the result variables are not written, so they keep what they held
    // before.
    if (!IsLiveTarget(target))
        return;
    const scripting::Ref<Transform> transform = target->get_transform();
    // Any space other than World is read as local. The same value goes to the vector and to the
    // separate axes, so they stay consistent within one run.
    StoreComponents(space != Space::World ? transform->get_localPosition() : transform->get_position(), vector, x, y, z);
}

void GetRotation::RestoreDefaults()
{
    gameObject = nullptr;
    quaternion = nullptr;
    vector = nullptr;
    xAngle = nullptr;
    yAngle = nullptr;
    zAngle = nullptr;
    space = Space::World;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetRotation)

void GetRotation::Work()
{
    const TargetRef target = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveTarget(target))
        return;
    const scripting::Ref<Transform> transform = target->get_transform();
    Vector3 angles;
    // The local branch reads the angles first and builds the quaternion from them, while the world
    // branch reads both from the transform. Either way the vector and axes receive Euler angles in
    // degrees.
    if (space != Space::World)
    {
        angles = transform->get_localEulerAngles();
        Store(quaternion, Quaternion::Euler(angles));
    }
    else
    {
        Store(quaternion, transform->get_rotation());
        angles = transform->get_eulerAngles();
    }
    StoreComponents(angles, vector, xAngle, yAngle, zAngle);
}

void GetScale::RestoreDefaults()
{
    gameObject = nullptr;
    vector = nullptr;
    xScale = nullptr;
    yScale = nullptr;
    zScale = nullptr;
    space = Space::World;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(GetScale)

void GetScale::Work()
{
    const TargetRef target = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveTarget(target))
        return;
    const scripting::Ref<Transform> transform = target->get_transform();
    // World space uses the lossy scale, which includes the parents' scaling; local space uses the
    // object's own scale alone.
    StoreComponents(space != Space::World ? transform->get_localScale() : transform->get_lossyScale(), vector, xScale, yScale, zScale);
}

void GetAngleToTarget::RestoreDefaults()
{
    gameObject = nullptr;
    targetObject = nullptr;
    targetPosition = NoneOf<FsmVector3>();
    ignoreHeight = FsmBool::FromBool(true);
    storeAngle = nullptr;
    everyFrame = false;
}

// Work reads ignoreHeight directly, so it must hold a variable; the default of true provides one.
FSM_DEFINE_EVERY_FRAME_STEPS(GetAngleToTarget)

void GetAngleToTarget::Work()
{
    const TargetRef target = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveTarget(target))
        return;
    Vector3 point;
    Vector3 unflattened;
    // Only the flattened point is used here; unflattened exists because the helper requires
    // somewhere to put it. With no target at all, storeAngle keeps its old value.
    if (!FormTargetPoint(target, targetObject, targetPosition, ignoreHeight->ReadValue(), point, unflattened))
        return;
    const scripting::Ref<Transform> transform = target->get_transform();
    // An unsigned angle in degrees, so left and right look the same. Take an object at the origin
    // facing (0, 0, 1) and a target at (0, 5, 5): with ignoreHeight the point becomes (0, 0, 5)
    // and the angle is 0, without it the angle is 45. Only the point is flattened, not the forward
    // axis, so a tilted object still shows its tilt in the result.
    Store(storeAngle, Vector3::Angle(point - transform->get_position(), transform->get_forward()));
}

// The four conversions between the target's local space and the world differ only in the input and
// the transform's conversion.
#define TRANSFORM_CONVERSION_ACTION(Type, input, conversion)                                         \
    void Type::RestoreDefaults()                                                                     \
    {                                                                                                \
        gameObject = nullptr;                                                                        \
        input = nullptr;                                                                             \
        storeResult = nullptr;                                                                       \
        everyFrame = false;                                                                          \
    }                                                                                                \
    FSM_DEFINE_EVERY_FRAME_STEPS(Type)                                                               \
    void Type::Work()                                                                                \
    {                                                                                                \
        const TargetRef target = ResolveTarget(*this, gameObject.Get());                             \
        if (IsLiveTarget(target))                                                                    \
            Store(storeResult, target->get_transform()->conversion(input->ReadValue()));             \
    }
// The second argument names the class's input field, the third the transform method applied to it.
// Points and directions are not interchangeable: for an unrotated, unscaled object at (5, 0, 0),
// the local point (1, 0, 0) becomes (6, 0, 0) in the world, while the local direction (1, 0, 0)
// stays as it is.
TRANSFORM_CONVERSION_ACTION(InverseTransformDirection, worldDirection, InverseTransformDirection)
TRANSFORM_CONVERSION_ACTION(InverseTransformPoint, worldPosition, InverseTransformPoint)
TRANSFORM_CONVERSION_ACTION(TransformDirection, localDirection, TransformDirection)
TRANSFORM_CONVERSION_ACTION(TransformPoint, localPosition, TransformPoint)
#undef TRANSFORM_CONVERSION_ACTION

// Setting

void SetPosition::RestoreDefaults()
{
    gameObject = nullptr;
    vector = nullptr;
    // The axes start as None variables, not as zeros. A zero would count as a given value and pull
    // the object to 0 on that axis.
    x = NoneOf<FsmFloat>();
    y = NoneOf<FsmFloat>();
    z = NoneOf<FsmFloat>();
    space = Space::Self;
    everyFrame = false;
    lateUpdate = false;
}

// Enter, Tick and LateTick pass the same Work to shared helpers together with the flags, so the
// choice of step is made there and Work need not know which step it runs in.
void SetPosition::Enter()
{
    EnterWithLateOption(*this, everyFrame, lateUpdate, [this] { Work(); });
}

void SetPosition::Tick()
{
    TickWithLateOption(lateUpdate, [this] { Work(); });
}

void SetPosition::LateTick()
{
    LateTickWithLateOption(*this, everyFrame, lateUpdate, [this] { Work(); });
}

void SetPosition::Work()
{
    const TargetRef target = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveTarget(target))
        return;
    const scripting::Ref<Transform> transform = target->get_transform();
    // The same flag picks the space for reading and for writing. Mixing the two would move an
    // object with a displaced parent even when no axis was given.
    const bool local = space != Space::World;
    // The current position is the base only when no vector is given. With a local position of (1,
    // 2, 3), no vector and y set to 5, the object goes to (1, 5, 3); with a vector of (7, 8, 9) as
    // well, it goes to (7, 5, 9).
    Vector3 position = IsGiven(vector.Get()) ? vector->ReadValue() : (local ? transform->get_localPosition() : transform->get_position());
    position = OverriddenVector(position, x, y, z);
    if (local)
        transform->set_localPosition(position);
    else
        transform->set_position(position);
}

void SetRotation::RestoreDefaults()
{
    gameObject = nullptr;
    quaternion = nullptr;
    vector = nullptr;
    xAngle = NoneOf<FsmFloat>();
    yAngle = NoneOf<FsmFloat>();
    zAngle = NoneOf<FsmFloat>();
    // World is the default here, whereas SetPosition defaults to Self.
    space = Space::World;
    everyFrame = false;
    lateUpdate = false;
}

void SetRotation::Enter()
{
    EnterWithLateOption(*this, everyFrame, lateUpdate, [this] { Work(); });
}

void SetRotation::Tick()
{
    TickWithLateOption(lateUpdate, [this] { Work(); });
}

void SetRotation::LateTick()
{
    LateTickWithLateOption(*this, everyFrame, lateUpdate, [this] { Work(); });
}

void SetRotation::Work()
{
    const TargetRef target = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveTarget(target))
        return;
    const scripting::Ref<Transform> transform = target->get_transform();
    const bool local = space == Space::Self;
    Vector3 angles;
    // The quaternion wins over the vector, and the vector over the current rotation. The
    // quaternion is turned into Euler angles so that single axes can still be replaced: one that
    // yields (0, 90, 0) combined with an xAngle of 10 gives (10, 90, 0).
    if (IsGiven(quaternion.Get()))
        angles = quaternion->ReadValue().get_eulerAngles();
    else if (IsGiven(vector.Get()))
        angles = vector->ReadValue();
    else
        angles = local ? transform->get_localEulerAngles() : transform->get_eulerAngles();
    // Applied after the base is chosen, so a given axis takes precedence over all three sources.
    angles = OverriddenVector(angles, xAngle, yAngle, zAngle);
    if (local)
        transform->set_localEulerAngles(angles);
    else
        transform->set_eulerAngles(angles);
}

// There is no space field; only the local scale is read and written.
void SetScale::RestoreDefaults()
{
    gameObject = nullptr;
    vector = nullptr;
    x = NoneOf<FsmFloat>();
    y = NoneOf<FsmFloat>();
    z = NoneOf<FsmFloat>();
    everyFrame = false;
    lateUpdate = false;
}

void SetScale::Enter()
{
    Work();
    if (!everyFrame)
        MarkFinished();
}

void SetScale::Tick()
{
    TickWithLateOption(lateUpdate, [this] { Work(); });
}

void SetScale::LateTick()
{
    LateTickWithLateOption(*this, everyFrame, lateUpdate, [this] { Work(); });
}

void SetScale::Work()
{
    const TargetRef target = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveTarget(target))
        return;
    const scripting::Ref<Transform> transform = target->get_transform();
    // Falling back to the current scale is what keeps the axes that are None unchanged.
    const Vector3 scale = IsGiven(vector.Get()) ? vector->ReadValue() : transform->get_localScale();
    transform->set_localScale(OverriddenVector(scale, x, y, z));
}

void SetRandomRotation::RestoreDefaults()
{
    gameObject = nullptr;
    x = FsmBool::FromBool(true);
    y = FsmBool::FromBool(true);
    z = FsmBool::FromBool(true);
}

void SetRandomRotation::Enter()
{
    const TargetRef target = ResolveTarget(*this, gameObject.Get());
    if (IsLiveTarget(target))
    {
        const scripting::Ref<Transform> transform = target->get_transform();
        // Starts from the current angles so that an axis that is switched off keeps its value when
        // all three are written back together.
        Vector3 angles = transform->get_localEulerAngles();
        // Each enabled axis draws its own whole number of degrees, so the axes are independent and
        // fractions do not occur.
        if (x->ReadValue())
            angles.x = static_cast<float>(QuarnEngine::Random::RandomRangeInt(0, 360));
        if (y->ReadValue())
            angles.y = static_cast<float>(QuarnEngine::Random::RandomRangeInt(0, 360));
        if (z->ReadValue())
            angles.z = static_cast<float>(QuarnEngine::Random::RandomRangeInt(0, 360));
        transform->set_localEulerAngles(angles);
    }
    // Reached with or without a live object, so a missing one does not hold the state.
    MarkFinished();
}

// Translating and rotating: the amount starts from the vector, or from the three floats' values (a None
// float still holds one) without it; floats that are not None override their component.

namespace
{
// Computes the step for Translate and Rotate. The amount is a speed when perSecond is set and a
// displacement for one run otherwise.
Vector3 AmountOf(const scripting::Ref<FsmVector3>& vector, const scripting::Ref<FsmFloat>& x, const scripting::Ref<FsmFloat>& y,
                 const scripting::Ref<FsmFloat>& z, bool perSecond)
{
    Vector3 amount;
    if (IsGiven(vector.Get()))
        amount = vector->ReadValue();
    else
        amount = Vector3(x ? x->ReadValue() : 0.0f, y ? y->ReadValue() : 0.0f, z ? z->ReadValue() : 0.0f);
    amount = OverriddenVector(amount, x, y, z);
    // Scaling comes last so that the overriding floats are treated as speeds too. For example, a
    // vector of (1, 0, 0) with y set to 2 gives (1, 2, 0); at a delta time of 0.02 the step is
    // (0.02, 0.04, 0).
    return perSecond ? amount * QuarnEngine::Time::get_deltaTime() : amount;
}
} // namespace

// Writes the five step methods around Work. With all three flags off, Enter works once and
// finishes. With only everyFrame on, Enter does nothing and Tick works each time it is called,
// without finishing. With lateUpdate or fixedUpdate on, Tick stands aside and LateTick or
// FixedTick works, finishing after one run unless everyFrame is set. AfterLoad asks the instance
// for fixed updates whatever fixedUpdate holds, and skips the request when there is no instance.
#define FSM_DEFINE_ANY_STEP_STEPS(Action)                                  \
    void Action::AfterLoad()                                               \
    {                                                                      \
        if (GetInstance() != nullptr)                                      \
            GetInstance()->RequestFixedUpdate(true);                       \
    }                                                                      \
    void Action::Enter()                                                   \
    {                                                                      \
        if (everyFrame || lateUpdate || fixedUpdate)                       \
            return;                                                        \
        Work();                                                            \
        MarkFinished();                                                    \
    }                                                                      \
    void Action::Tick()                                                    \
    {                                                                      \
        if (!lateUpdate && !fixedUpdate)                                   \
            Work();                                                        \
    }                                                                      \
    void Action::LateTick()                                                \
    {                                                                      \
        if (!lateUpdate)                                                   \
            return;                                                        \
        Work();                                                            \
        if (!everyFrame)                                                   \
            MarkFinished();                                                \
    }                                                                      \
    void Action::FixedTick()                                               \
    {                                                                      \
        if (!fixedUpdate)                                                  \
            return;                                                        \
        Work();                                                            \
        if (!everyFrame)                                                   \
            MarkFinished();                                                \
    }

void Translate::RestoreDefaults()
{
    gameObject = nullptr;
    vector = nullptr;
    x = NoneOf<FsmFloat>();
    y = NoneOf<FsmFloat>();
    z = NoneOf<FsmFloat>();
    space = Space::Self;
    // On by default, so the values are read as units per second; Rotate starts with it off, which
    // makes its values degrees per run.
    perSecond = true;
    everyFrame = true;
    lateUpdate = false;
    fixedUpdate = false;
}

FSM_DEFINE_ANY_STEP_STEPS(Translate)

void Translate::Work()
{
    const TargetRef target = ResolveTarget(*this, gameObject.Get());
    if (IsLiveTarget(target))
        target->get_transform()->Translate(AmountOf(vector, x, y, z, perSecond), space);
}

void Rotate::RestoreDefaults()
{
    gameObject = nullptr;
    vector = nullptr;
    xAngle = NoneOf<FsmFloat>();
    yAngle = NoneOf<FsmFloat>();
    zAngle = NoneOf<FsmFloat>();
    space = Space::Self;
    perSecond = false;
    // Together with perSecond off, the default adds the full angle on each tick, so the turning
    // speed then depends on the frame rate.
    everyFrame = true;
    lateUpdate = false;
    fixedUpdate = false;
}

FSM_DEFINE_ANY_STEP_STEPS(Rotate)
#undef FSM_DEFINE_ANY_STEP_STEPS

void Rotate::Work()
{
    const TargetRef target = ResolveTarget(*this, gameObject.Get());
    if (IsLiveTarget(target))
        target->get_transform()->Rotate(AmountOf(vector, xAngle, yAngle, zAngle, perSecond), space);
}

// Looking and moving towards targets

void LookAt::RestoreDefaults()
{
    gameObject = nullptr;
    targetObject = nullptr;
    targetPosition = NoneOf<FsmVector3>();
    upVector = NoneOf<FsmVector3>();
    keepVertical = FsmBool::FromBool(true);
    debug = FsmBool::FromBool(false);
    debugLineColor = FsmColor::FromColor(1.0f, 0.921568632f, 0.0156862754f, 1.0f);
    everyFrame = true;
}

FSM_DEFINE_EVERY_FRAME_STEPS(LookAt)

void LookAt::Work()
{
    if (GetInstance() == nullptr)
        return;
    // The resolved object, the target and both points are kept in members, overwritten on each
    // run. They show the last run, and lookAtPosition is current only if that run got past
    // FormTargetPoint.
    resolvedObject = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveTarget(resolvedObject))
        return;
    resolvedTarget = targetObject ? targetObject->ReadValue() : nullptr;
    // keepVertical puts the point at the object's own height, so the object turns towards it
    // without pitching up or down.
    if (!FormTargetPoint(resolvedObject, targetObject, targetPosition, keepVertical->ReadValue(), lookAtPosition, lookAtPositionWithVertical))
        return;
    const scripting::Ref<Transform> transform = resolvedObject->get_transform();
    transform->LookAt(lookAtPosition, UpOr(upVector));
    // The line is drawn after the turn and ends at the flattened point, so it shows the direction
    // really used rather than the line to the target itself.
    if (debug && debug->ReadValue())
        DrawDebugLine(transform->get_position(), lookAtPosition, debugLineColor->ReadValue());
}

void MoveObjectTowards::RestoreDefaults()
{
    gameObject = nullptr;
    targetObject = nullptr;
    targetPosition = nullptr;
    ignoreVertical = nullptr;
    maxSpeed = FsmFloat::FromFloat(10.0f);
    finishDistance = FsmFloat::FromFloat(1.0f);
    finishEvent = nullptr;
}

void MoveObjectTowards::Tick()
{
    resolvedObject = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveTarget(resolvedObject))
        return;
    resolvedTarget = targetObject ? targetObject->ReadValue() : nullptr;
    // A null ignoreVertical, the default, counts as false, so the object also moves in height
    // unless told otherwise.
    const bool flatten = ignoreVertical && ignoreVertical->ReadValue();
    if (!FormTargetPoint(resolvedObject, targetObject, targetPosition, flatten, lookAtPosition, lookAtPositionWithVertical))
        return;
    const scripting::Ref<Transform> transform = resolvedObject->get_transform();
    // The step is capped at maxSpeed times the delta time and does not overshoot the point. At the
    // default speed of 10 and a delta time of 0.02 the object moves at most 0.2.
    const Vector3 moved =
        Vector3::MoveTowards(transform->get_position(), lookAtPosition, maxSpeed->ReadValue() * QuarnEngine::Time::get_deltaTime());
    transform->set_position(moved);
    // Measures from the new position, so arrival is noticed in the tick that causes it: from 1.1
    // away, a step of 0.2 leaves 0.9, below the default of 1. The distance runs to the flattened
    // point, so a height difference does not count with ignoreVertical. The comparison is strict;
    // a distance equal to finishDistance keeps the object moving.
    if (Vector3::Distance(moved, lookAtPosition) < finishDistance->ReadValue())
    {
        RaiseInMachine(*this, finishEvent.Get());
        MarkFinished();
    }
}

void SmoothLookAt::RestoreDefaults()
{
    gameObject = nullptr;
    targetObject = nullptr;
    targetPosition = NoneOf<FsmVector3>();
    upVector = NoneOf<FsmVector3>();
    keepVertical = FsmBool::FromBool(true);
    speed = FsmFloat::FromFloat(5.0f);
    debug = FsmBool::FromBool(false);
    finishTolerance = FsmFloat::FromFloat(1.0f);
    finishEvent = nullptr;
}

// Clearing the remembered object makes the next Tick read the rotation from the transform again.
// Otherwise re-entering the state with the same object would resume from the rotation of the
// previous visit.
void SmoothLookAt::Enter()
{
    previousObject = nullptr;
}

void SmoothLookAt::Tick()
{
    const TargetRef target = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveTarget(target))
        return;
    const TargetRef lookedAt = targetObject ? targetObject->ReadValue() : nullptr;
    // Leaves before the rotation state is seeded, so while there is nothing to look at the object
    // can be turned by others, and the first tick with a target starts from wherever it then
    // points.
    if (!IsLiveTarget(lookedAt) && !IsGiven(targetPosition.Get()))
        return;
    const scripting::Ref<Transform> transform = target->get_transform();
    // A change of object during the state also reseeds, so the new object does not jump to the old
    // one's rotation. desiredRotation starts equal to lastRotation, which means no turn until a
    // usable direction appears.
    if (!QuarnEngine::Object::SameNativeObject(target.Get(), previousObject.Get()))
    {
        lastRotation = transform->get_rotation();
        desiredRotation = lastRotation;
        previousObject = target;
    }
    Vector3 point;
    Vector3 unflattened;
    if (!FormTargetPoint(target, targetObject, targetPosition, keepVertical->ReadValue(), point, unflattened))
        return;
    const Vector3 position = transform->get_position();
    const Vector3 direction = point - position;
    // A zero direction has no rotation to look along. When the object stands on the point, the
    // last desired rotation stays in force.
    if (Vector3::OperatorNotEqual(direction, Vector3::get_zero()) && direction.get_sqrMagnitude() > 0.0f)
        desiredRotation = Quaternion::LookRotation(direction, UpOr(upVector));
    // Continues from the stored rotation rather than the transform's, so turns made by others
    // between ticks are overwritten. The factor is a share of the remaining angle: speed 5 at a
    // delta time of 0.02 gives 0.1, so 90 degrees shrink to 81 and then to 72.9. The turn
    // therefore slows down as it nears its goal.
    lastRotation = Quaternion::Slerp(lastRotation, desiredRotation, speed->ReadValue() * QuarnEngine::Time::get_deltaTime());
    transform->set_rotation(lastRotation);
    if (debug->ReadValue())
        DrawDebugLine(transform->get_position(), point, QuarnEngine::Color::get_gray());
    // The angle is computed only when there is an event to raise.
    if (!FsmNamedEvent::IsNullOrEmpty(finishEvent.Get()))
    {
        // Read after the rotation was set, so it reflects this tick's turn. With the default
        // tolerance of 1 the event is raised at an angle of 1 degree or less.
        const float angle = Vector3::Angle(point - transform->get_position(), transform->get_forward());
        if (finishTolerance->ReadValue() >= angle)
            RaiseInMachine(*this, finishEvent.Get());
    }
}

void SmoothLookAtDirection::RestoreDefaults()
{
    gameObject = nullptr;
    targetDirection = NoneOf<FsmVector3>();
    minMagnitude = FsmFloat::FromFloat(0.1f);
    upVector = NoneOf<FsmVector3>();
    keepVertical = FsmBool::FromBool(true);
    speed = FsmFloat::FromFloat(5.0f);
    // Unlike in the other actions here, late update is the default, so the turn happens in
    // LateTick.
    lateUpdate = true;
    finishEvent = nullptr;
    finish = nullptr;
}

// As in SmoothLookAt, forces Work to take up the object's present rotation on its first run.
void SmoothLookAtDirection::Enter()
{
    previousObject = nullptr;
}

// Tick and LateTick test the same flag in opposite ways, so just one of them works in a given
// frame as long as the flag does not change in between.
void SmoothLookAtDirection::Tick()
{
    if (!lateUpdate)
        Work();
}

void SmoothLookAtDirection::LateTick()
{
    if (lateUpdate)
        Work();
}

void SmoothLookAtDirection::Work()
{
    if (!IsGiven(targetDirection.Get()))
        return;
    const TargetRef target = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveTarget(target))
        return;
    const scripting::Ref<Transform> transform = target->get_transform();
    if (!QuarnEngine::Object::SameNativeObject(target.Get(), previousObject.Get()))
    {
        lastRotation = transform->get_rotation();
        desiredRotation = lastRotation;
        previousObject = target;
    }
    Vector3 direction = targetDirection->ReadValue();
    // Flattened before the length is measured, so a direction that points straight up counts as
    // zero here.
    if (keepVertical->ReadValue())
        direction.y = 0.0f;
    // Compares the squared length. At the default of 0.1, a direction of length 0.4 squares to
    // 0.16 and steers the object, while one of length 0.3 squares to 0.09 and counts as reached.
    // The negated comparison puts equality and a length that is not a number on the reached side
    // as well, which keeps both away from LookRotation.
    const bool reached = !(direction.get_sqrMagnitude() > minMagnitude->ReadValue());
    if (!reached)
        desiredRotation = Quaternion::LookRotation(direction, UpOr(upVector));
    // Runs even when reached is true, so the object goes on easing towards the last usable
    // direction instead of stopping dead.
    lastRotation = Quaternion::Slerp(lastRotation, desiredRotation, speed->ReadValue() * QuarnEngine::Time::get_deltaTime());
    transform->set_rotation(lastRotation);
    if (reached)
    {
        RaiseInMachine(*this, finishEvent.Get());
        // Without finish the action stays active and raises the event again on each run for as
        // long as the direction stays this short.
        if (finish && finish->ReadValue())
            MarkFinished();
    }
}

void SmoothFollow::RestoreDefaults()
{
    gameObject = nullptr;
    targetObject = nullptr;
    distance = FsmFloat::FromFloat(10.0f);
    height = FsmFloat::FromFloat(5.0f);
    heightDamping = FsmFloat::FromFloat(2.0f);
    rotationDamping = FsmFloat::FromFloat(3.0f);
}

void SmoothFollow::Tick()
{
    // The followed object is checked first; without it the controlled object is neither resolved
    // nor moved.
    const TargetRef target = targetObject ? targetObject->ReadValue() : nullptr;
    if (!IsLiveTarget(target))
        return;
    const TargetRef controlled = ResolveTarget(*this, gameObject.Get());
    if (!IsLiveTarget(controlled))
        return;
    // The transform is fetched again when the object changes or the cached transform is no longer
    // alive, and reused otherwise. The block below does the same for the followed object.
    if (!QuarnEngine::Object::SameNativeObject(controlled.Get(), cachedObject.Get()) || !QuarnEngine::Object::OperatorBool(myTransform))
    {
        cachedObject = controlled;
        myTransform = controlled->get_transform();
    }
    if (!QuarnEngine::Object::SameNativeObject(target.Get(), cachedTarget.Get()) || !QuarnEngine::Object::OperatorBool(targetTransform))
    {
        cachedTarget = target;
        targetTransform = target->get_transform();
    }
    const float deltaTime = QuarnEngine::Time::get_deltaTime();
    const Vector3 targetPosition = targetTransform->get_position();
    const float wantedHeading = targetTransform->get_eulerAngles().y;
    const float wantedHeight = targetPosition.y + height->ReadValue();
    const Vector3 ownPosition = myTransform->get_position();
    // Eases only the heading, and the short way round: from 350 towards 10 degrees it passes
    // through 0. With a damping of 3 and a delta time of 0.02 the factor is 0.06, so the first
    // step goes from 350 to 351.2.
    const float heading = QuarnEngine::Mathf::LerpAngle(myTransform->get_eulerAngles().y, wantedHeading, rotationDamping->ReadValue() * deltaTime);
    const float newHeight = QuarnEngine::Mathf::Lerp(ownPosition.y, wantedHeight, heightDamping->ReadValue() * deltaTime);
    // Places the object behind the target along the eased heading, at the full distance. Distance
    // is not damped, so only turning and height lag behind.
    Vector3 placed = targetPosition - (Quaternion::Euler(0.0f, heading, 0.0f) * Vector3::get_forward()) * distance->ReadValue();
    // Replaces the height taken from the target by the eased one. With the target at the origin,
    // heading 0 and this object at height 0, the defaults and a delta time of 0.02 give a height
    // of 0.2 on the way to 5, so the object is placed at (0, 0.2, -10).
    placed.y = newHeight;
    myTransform->set_position(placed);
    // Must follow the move, since the direction to the target depends on the new position. The
    // heading it produces is what the next tick eases from.
    myTransform->LookAt(targetTransform);
}
} // namespace Quarn::StateMachine::Actions

// Fixes the base class and the category for the registrations below, leaving only the class, its
// field list and the tooltip to vary. It stands outside the namespace and is undefined again after
// the last entry.
#define TRANSFORM_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_STANDARD_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::Transform, tooltip)
TRANSFORM_ACTION(GetPosition, GET_POSITION_FIELDS,
                 "Gets the Position of a Game Object and stores it in a Vector3 Variable or each Axis in a Float Variable")
TRANSFORM_ACTION(GetRotation, GET_ROTATION_FIELDS,
                 "Gets the Rotation of a Game Object and stores it in a Vector3 Variable or each Axis in a Float Variable")
TRANSFORM_ACTION(GetScale, GET_SCALE_FIELDS, "Gets the Scale of a Game Object and stores it in a Vector3 Variable or each Axis in a Float Variable")
TRANSFORM_ACTION(GetAngleToTarget, GET_ANGLE_TO_TARGET_FIELDS,
                 "Gets the Angle between a GameObject's forward axis and a Target. The Target can be defined as a GameObject or a world Position. "
                 "If you specify both, then the Position will be used as a local offset from the Target Object's position.")
TRANSFORM_ACTION(InverseTransformDirection, INVERSE_TRANSFORM_DIRECTION_FIELDS,
                 "Transforms a Direction from world space to a Game Object's local space. The opposite of TransformDirection.")
TRANSFORM_ACTION(InverseTransformPoint, INVERSE_TRANSFORM_POINT_FIELDS,
                 "Transforms position from world space to a Game Object's local space. The opposite of TransformPoint.")
TRANSFORM_ACTION(TransformDirection, TRANSFORM_DIRECTION_FIELDS, "Transforms a Direction from a Game Object's local space to world space.")
TRANSFORM_ACTION(TransformPoint, TRANSFORM_POINT_FIELDS, "Transforms a Position from a Game Object's local space to world space.")
TRANSFORM_ACTION(SetPosition, SET_POSITION_FIELDS, "Sets the Position of a Game Object. To leave any axis unchanged, set variable to 'None'.")
TRANSFORM_ACTION(SetRotation, SET_ROTATION_FIELDS, "Sets the Rotation of a Game Object. To leave any axis unchanged, set variable to 'None'.")
TRANSFORM_ACTION(SetScale, SET_SCALE_FIELDS, "Sets the Scale of a Game Object. To leave any axis unchanged, set variable to 'None'.")
TRANSFORM_ACTION(SetRandomRotation, SET_RANDOM_ROTATION_FIELDS, "Sets Random Rotation for a Game Object. Uncheck an axis to keep its current value.")
TRANSFORM_ACTION(Translate, TRANSLATE_FIELDS,
                 "Translates a Game Object. Use a Vector3 variable and/or XYZ components. To leave any axis unchanged, set variable to 'None'.")
TRANSFORM_ACTION(Rotate, ROTATE_FIELDS,
                 "Rotates a Game Object around each Axis. Use a Vector3 Variable and/or XYZ components. To leave any axis unchanged, set variable to "
                 "'None'.")
TRANSFORM_ACTION(LookAt, LOOK_AT_FIELDS,
                 "Rotates a Game Object so its forward vector points at a Target. The Target can be specified as a GameObject or a world Position. "
                 "If you specify both, then Position specifies a local offset from the target object's Position.")
TRANSFORM_ACTION(MoveObjectTowards, MOVE_OBJECT_TOWARDS_FIELDS,
                 "Moves a Game Object towards a Target. Optionally sends an event when successful. The Target can be specified as a Game Object or "
                 "a world Position. If you specify both, then the Position is used as a local offset from the Object's Position.")
TRANSFORM_ACTION(SmoothLookAt, SMOOTH_LOOK_AT_FIELDS,
                 "Smoothly Rotates a Game Object so its forward vector points at a Target. The target can be defined as a Game Object or a world "
                 "Position. If you specify both, then the position will be used as a local offset from the object's position.")
TRANSFORM_ACTION(SmoothLookAtDirection, SMOOTH_LOOK_AT_DIRECTION_FIELDS,
                 "Smoothly Rotates a Game Object so its forward vector points in the specified Direction. Lets you fire an event when minmagnitude "
                 "is reached")
TRANSFORM_ACTION(SmoothFollow, SMOOTH_FOLLOW_FIELDS, "Action version of Quarn's Smooth Follow script.")
#undef TRANSFORM_ACTION
