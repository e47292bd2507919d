/*
 * Keeps an agent wandering by reacting to its events instead of polling it: one handler hangs on
 * both arrival and failure, and it picks a waypoint at random. A coroutine makes the first pick
 * after a delay. Two flags link the picking to the frame update, because the agent can answer from
 * inside the very call that sends it off. The handler is attached on enable and taken off on
 * disable.
 */
#include "Scripts/Kits/Tirrow/Samples/RandomPatrolSample.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Engine/YieldInstruction.h"
#include "Scripts/Kits/Tirrow/TirrowAlive.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Tirrow
{
RandomPatrolSample::RandomPatrolSample() = default;
RandomPatrolSample::~RandomPatrolSample() = default;

// Looks the agent up on the same object when none is cached or the cached one has died, so callers
// get a live agent or null.
TirrowAgent* RandomPatrolSample::Agent()
{
    if (!IsAlive(agent.Get()))
        agent = get_gameObject()->GetComponent<TirrowAgent>();
    return IsAlive(agent.Get()) ? agent.Get() : nullptr;
}

void RandomPatrolSample::MoveToRandomWaypoint()
{
    // A pick that makes the agent arrive at once (it stands on the waypoint) answers inside this call;
    // the next pick then waits for the next frame instead of recursing without end.
    if (picking)
    {
        pickNextFrame = true;
        return;
    }
    TirrowAgent* patroller = Agent();
    if (patroller == nullptr || !waypoints || waypoints->Count() == 0)
        return;
    const int32_t index = QuarnEngine::Random::RandomRangeInt(0, waypoints->Count());
    picking = true;
    try
    {
        patroller->SetDestination(waypoints->Get(index));
    }
    catch (...)
    {
        // Were the flag left set after an exception, later picks would only be put off to the next
        // frame and no goal would be set again.
        picking = false;
        throw;
    }
    picking = false;
}

void RandomPatrolSample::OnEnable()
{
    TirrowAgent* patroller = Agent();
    if (patroller == nullptr)
        return;
    // Kept in a field because OnDisable has to pass the same handler to remove it.
    moveHandler = TirrowAgent::Handler::Bind<&RandomPatrolSample::MoveToRandomWaypoint>(this);
    patroller->add_OnDestinationReached(moveHandler);
    patroller->add_OnDestinationInvalid(moveHandler);
}

void RandomPatrolSample::OnDisable()
{
    // Tests the cached agent instead of calling Agent(), which could look up another one that
    // never got this handler.
    if (moveHandler && IsAlive(agent.Get()))
    {
        agent->remove_OnDestinationReached(moveHandler);
        agent->remove_OnDestinationInvalid(moveHandler);
    }
    moveHandler = nullptr;
    pickNextFrame = false;
}

void RandomPatrolSample::Start()
{
    StartCoroutine(StartPatrol());
}

scripting::Ref<scripting::IEnumerator> RandomPatrolSample::StartPatrol()
{
    co_yield scripting::MakeRef<QuarnEngine::WaitForSeconds>(kStartDelay);
    if (waypoints && waypoints->Count() > 0)
        MoveToRandomWaypoint();
}

void RandomPatrolSample::Update()
{
    if (!pickNextFrame)
        return;
    // Cleared before the pick, since an immediate arrival inside it may set the flag again;
    // clearing afterwards would lose that request.
    pickNextFrame = false;
    MoveToRandomWaypoint();
}

void RandomPatrolSample::OnDrawGizmos()
{
    if (!waypoints)
        return;
    for (const QuarnEngine::Vector2& point : waypoints->Items())
        QuarnEngine::Gizmos::DrawSphere(QuarnEngine::Vector3(point.x, point.y, 0.0f), kGizmoRadius);
}
} // namespace Tirrow

SCRIPT_REGISTER_DECLARED_CLASS(Tirrow::RandomPatrolSample, FsmStoredNames::kNavigation2DKit, "RandomPatrolSample", RANDOM_PATROL_SAMPLE_FIELDS)
{
    using Tirrow::RandomPatrolSample;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&RandomPatrolSample::MoveToRandomWaypoint>("MoveToRandomWaypoint");
    c.Method<&RandomPatrolSample::OnEnable>("OnEnable");
    c.Method<&RandomPatrolSample::OnDisable>("OnDisable");
    c.Method<&RandomPatrolSample::Start>("Start");
    c.Method<&RandomPatrolSample::Update>("Update");
    c.Method<&RandomPatrolSample::OnDrawGizmos>("OnDrawGizmos");
}
