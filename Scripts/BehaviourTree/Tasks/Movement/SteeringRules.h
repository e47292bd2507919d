#pragma once
#include <cstdint>

#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TaskStatus.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
class Transform;
}

// The steering rules of the single-agent movement tasks, written once over the Movement operations so
// that every agent back end shares them. The owner is the transform of the tree's object.
namespace Quarn::BehaviourTree::Tasks::Movement
{
class Movement;

// The world position of the object the variable holds; a missing variable, or one holding no (or a
// destroyed) object, fails as a null reference.
QuarnEngine::Vector3 TargetPosition(const scripting::Ref<SharedGameObject>& target);
// Whether the variable holds a live object; a missing variable fails as a null reference.
bool HoldsObject(const scripting::Ref<SharedGameObject>& target);
// A variable's value; a missing variable fails as a null reference.
float Read(const scripting::Ref<SharedFloat>& variable);
QuarnEngine::Vector3 Read(const scripting::Ref<SharedVector3>& variable);
bool Read(const scripting::Ref<SharedBool>& variable);

// A point wanderDistance ahead, turned off the owner's forward by up to wanderRate at random.
QuarnEngine::Vector3 WanderPoint(QuarnEngine::Transform& owner, float wanderDistance, float wanderRate);

// Predicts where the target will be, from its movement since the last prediction and how fast the agent
// closes in. lastTargetPosition is updated.
QuarnEngine::Vector3 PredictedPoint(Movement& movement, QuarnEngine::Transform& owner, QuarnEngine::Vector3 targetPosition,
                                    QuarnEngine::Vector3& lastTargetPosition, float predictionDistance, float predictionMultiplier);

// The next waypoint of a circuit of count waypoints after current: in order, or drawn at random but never
// the current one again. An empty circuit keeps the current index.
int32_t NextWaypoint(int32_t current, int32_t count, bool random);
} // namespace Quarn::BehaviourTree::Tasks::Movement
