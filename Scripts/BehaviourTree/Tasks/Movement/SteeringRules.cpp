/*
 * Works out where a moving agent should head next and reads the shared variables those sums need.
 * HoldsObject tells a live target from an empty one, and TargetPosition builds on it to fetch a
 * world position. The point and waypoint rules keep no state of their own: the caller owns the
 * last target position and the waypoint index and passes them in.
 */
#include "Scripts/BehaviourTree/Tasks/Movement/SteeringRules.h"

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Tasks/Movement/Movement.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::Movement
{
using QuarnEngine::Vector3;
using scripting::Ref;

bool HoldsObject(const Ref<SharedGameObject>& target)
{
    if (!target)
        throw System::NullReferenceException();
    const Ref<QuarnEngine::GameObject> held = target->ReadValue();
    // A reference can outlive the engine object it names, so a non-null one must also pass the
    // engine's own test.
    return held && QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(held.Get()));
}

Vector3 TargetPosition(const Ref<SharedGameObject>& target)
{
    if (!HoldsObject(target))
        throw System::NullReferenceException();
    return target->ReadValue()->get_transform()->get_position();
}

float Read(const Ref<SharedFloat>& variable)
{
    if (!variable)
        throw System::NullReferenceException();
    return variable->ReadValue();
}

Vector3 Read(const Ref<SharedVector3>& variable)
{
    if (!variable)
        throw System::NullReferenceException();
    return variable->ReadValue();
}

bool Read(const Ref<SharedBool>& variable)
{
    if (!variable)
        throw System::NullReferenceException();
    return variable->ReadValue();
}

Vector3 WanderPoint(QuarnEngine::Transform& owner, float wanderDistance, float wanderRate)
{
    const Vector3 direction = owner.get_forward() + QuarnEngine::Random::get_insideUnitSphere() * wanderRate;
    return owner.get_position() + direction.get_normalized() * wanderDistance;
}

Vector3 PredictedPoint(Movement& movement, QuarnEngine::Transform& owner, Vector3 targetPosition, Vector3& lastTargetPosition,
                       float predictionDistance, float predictionMultiplier)
{
    const float distance = (targetPosition - owner.get_position()).get_magnitude();
    const float speed = movement.Velocity().get_magnitude();
    // At distance 10 and predictionDistance 20 the limit is 0.5: speed 0.4 gives 20, while speed 4
    // with multiplier 20 gives 10 / 4 * 20 = 50. With a positive predictionDistance a resting
    // agent takes the first branch, so the division never sees a zero speed.
    const float prediction = speed <= distance / predictionDistance ? predictionDistance : distance / speed * predictionMultiplier;
    // Saved before the overwrite, since the target's step since the last call is what gets scaled.
    const Vector3 previous = lastTargetPosition;
    lastTargetPosition = targetPosition;
    return lastTargetPosition + (lastTargetPosition - previous) * prediction;
}

int32_t NextWaypoint(int32_t current, int32_t count, bool random)
{
    if (count <= 0)
        return current;
    if (!random)
        return (current + 1) % count;
    // With a single waypoint the draw below could never leave index 0.
    if (count == 1)
        return 0;
    // Only count - 1 indices may come out, so the draw ends; a current index outside the list is
    // never drawn and any draw will do.
    int32_t next = current;
    while (next == current)
        next = QuarnEngine::Random::RandomRangeInt(0, count);
    return next;
}
} // namespace Quarn::BehaviourTree::Tasks::Movement
