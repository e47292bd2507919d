#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/Tirrow/PathSearch.h"

namespace QuarnEngine
{
class Transform;
}

namespace Tirrow
{
class Tirrow2D;

using PointsList = scripting::List<QuarnEngine::Vector2>;

#define TIRROW_AGENT_FIELDS(FIELD)                       \
    FIELD(public, float, maxSpeed, 3.5f)                 \
    FIELD(public, float, mass, 20.0f)                    \
    FIELD(public, float, arrivalDistance, 0.1f)          \
    FIELD(public, float, brakingDistance, 1.0f)          \
    FIELD(public, float, accelerationRate, 2.0f)         \
    FIELD(public, float, decelerationRate, 2.0f)         \
    FIELD(public, bool, turnToHeading, false)            \
    FIELD(public, float, turnSpeed, 350.0f)              \
    FIELD(public, float, avoidanceRadius, 0.0f)          \
    FIELD(public, float, lookAheadDistance, 1.0f)        \
    FIELD(public, bool, replanWhenBlocked, true)         \
    FIELD(public, bool, keepInsideMap, true)             \
    FIELD(public, bool, retargetInvalidGoals, true)      \
    FIELD(public, bool, drawPathGizmos, true)

// Moves its object over the scene's map towards a goal: asks the map for a path, follows its points
// with seek and arrive steering, keeps a look-ahead point off the map's edges and away from other
// agents, skips points it already sees past and replans as it goes. It writes the transform's position
// directly (z = 0) and uses no physics body.
//
// arrivalDistance is compared with squared distances.
class TirrowAgent final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(TirrowAgent, TIRROW_AGENT_FIELDS);
    static constexpr const char* kMenuPath = "Navigation/TirrowAgent";
    static constexpr const char* kNoMapError = "TirrowAgent: there is no navigation map in the scene to find a path on";
    // Intermediate path points count as reached within this squared distance.
    static constexpr float kWaypointReach = 0.05f;

    using Handler = scripting::Delegate<void()>;
    using WaypointHandler = scripting::Delegate<void(QuarnEngine::Vector2)>;
    using ResultHandler = scripting::Delegate<void(bool)>;

    TirrowAgent();
    ~TirrowAgent() override;

    // The enabled agents, in the order they were enabled.
    static const std::vector<TirrowAgent*>& GetAllAgents();

    bool SetDestination(QuarnEngine::Vector2 goal);
    bool SetDestination(QuarnEngine::Vector2 goal, scripting::Ref<ResultHandler> callback);
    void Stop();

    QuarnEngine::Vector2 get_position();
    void set_position(QuarnEngine::Vector2 value);
    QuarnEngine::Vector2 get_destination() const { return destination; }
    void set_destination(QuarnEngine::Vector2 value) { destination = value; }
    scripting::Ref<PointsList> get_activePath() const { return activePath; }
    // Stores the list and drops its first point: a found path begins at the agent's own start.
    void set_activePath(scripting::Ref<PointsList> value);
    bool get_hasPath() const { return activePath && activePath->Count() > 0; }
    bool get_pathPending() const { return pendingRequests > 0; }
    int32_t get_pendingRequests() const { return pendingRequests; }
    QuarnEngine::Vector2 get_nextPoint();
    float get_remainingDistance();
    QuarnEngine::Vector2 get_movingDirection() const;
    float get_currentSpeed() const { return velocity.get_magnitude(); }
    QuarnEngine::Vector2 get_velocity() const { return velocity; }
    void set_velocity(QuarnEngine::Vector2 value) { velocity = value; }
    static scripting::Ref<Tirrow2D> get_map();

    // Events; raising one without subscribers does nothing.
    void add_OnNavigationStarted(const scripting::Ref<Handler>& handler);
    void remove_OnNavigationStarted(const scripting::Ref<Handler>& handler);
    void add_OnDestinationReached(const scripting::Ref<Handler>& handler);
    void remove_OnDestinationReached(const scripting::Ref<Handler>& handler);
    void add_OnDestinationInvalid(const scripting::Ref<Handler>& handler);
    void remove_OnDestinationInvalid(const scripting::Ref<Handler>& handler);
    void add_OnWaypointReached(const scripting::Ref<WaypointHandler>& handler);
    void remove_OnWaypointReached(const scripting::Ref<WaypointHandler>& handler);
    void add_OnDestinationResult(const scripting::Ref<ResultHandler>& handler);
    void remove_OnDestinationResult(const scripting::Ref<ResultHandler>& handler);

    // Lifecycle.
    void Start();
    void OnEnable();
    void OnDisable();
    void OnDestroy();
    void Update();
    void OnDrawGizmos();

private:
    void OnPathFound(scripting::Ref<PathPoints> path, bool found);
    void OnArrived();
    void OnInvalid();
    void Repath();
    void ClampToMap(Tirrow2D& map);
    QuarnEngine::Vector2 Seek(QuarnEngine::Vector2 target);
    QuarnEngine::Vector2 Arrive(QuarnEngine::Vector2 target);
    static QuarnEngine::Vector2 Truncate(QuarnEngine::Vector2 v, float limit);
    void LookAheadAndAvoid(Tirrow2D& map);
    void TurnToHeading(float deltaTime);
    QuarnEngine::Transform& OwnTransform();
    void RequestPath(Tirrow2D& map, QuarnEngine::Vector2 goal);
    void Leave();

    QuarnEngine::Vector2 velocity;
    float maxSteeringForce = 100.0f;
    int32_t pendingRequests = 0;
    scripting::Ref<PointsList> activePath;
    QuarnEngine::Vector2 destination;
    scripting::Ref<QuarnEngine::Transform> transformCache;
    float accelerationFactor = 0.0f;

    scripting::Ref<Handler> onNavigationStarted;
    scripting::Ref<Handler> onDestinationReached;
    scripting::Ref<Handler> onDestinationInvalid;
    scripting::Ref<WaypointHandler> onWaypointReached;
    scripting::Ref<ResultHandler> onDestinationResult;
    // Bumped by every stop: a path result for an older generation is stale.
    int32_t requestGeneration = 0;
};
} // namespace Tirrow
