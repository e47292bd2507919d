#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Enumerator.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Tirrow/TirrowAgent.h"

namespace Tirrow
{
#define RANDOM_PATROL_SAMPLE_FIELDS(FIELD) \
    FIELD(public, scripting::Ref<PointsList>, waypoints, PointsList::New())

// Sends its object's agent from one randomly chosen waypoint to the next, forever, starting one second
// after start-up. Arrival and failure both lead to the next pick.
class RandomPatrolSample final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(RandomPatrolSample, RANDOM_PATROL_SAMPLE_FIELDS);
    static constexpr float kStartDelay = 1.0f;
    static constexpr float kGizmoRadius = 0.05f;

    RandomPatrolSample();
    ~RandomPatrolSample() override;

    void MoveToRandomWaypoint();

    void OnEnable();
    void OnDisable();
    void Start();
    void Update();
    void OnDrawGizmos();

private:
    scripting::Ref<scripting::IEnumerator> StartPatrol();
    TirrowAgent* Agent();

    scripting::Ref<TirrowAgent> agent;
    scripting::Ref<TirrowAgent::Handler> moveHandler;
    bool picking = false;
    bool pickNextFrame = false;
};
} // namespace Tirrow
