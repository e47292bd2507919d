/*
 * Carries out the movement operations on navigation-mesh agents, for one agent or for a list,
 * through the same file-local helpers. The single base fetches its agent in Awaken, which
 * therefore has to run before Begin; the group base builds its agent and transform arrays in
 * Begin, and its indexed calls depend on them. In both, Begin applies the speeds and resumes, and
 * Conclude stops. A missing agent throws NullReferenceException, except in the group's Conclude,
 * which skips it.
 */
#include "Scripts/BehaviourTree/Tasks/Movement/NavMeshMovement.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::Movement
{
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
// An unset variable throws; it does not count as a speed of zero.
float NavMeshValueOf(const Ref<SharedFloat>& variable)
{
    if (!variable)
        throw System::NullReferenceException();
    return variable->ReadValue();
}

QuarnEngine::NavMeshAgent& NavMeshAgentOf(const Ref<QuarnEngine::NavMeshAgent>& agent)
{
    // An owner without an agent fails the way a script's null reference does.
    if (!agent)
        throw System::NullReferenceException();
    return *agent;
}

// Only the two Begin methods call this, so a shared speed changed while a task runs reaches the
// agent at the next Begin. An unset variable throws before Resume is called.
void ApplyNavMeshSpeeds(QuarnEngine::NavMeshAgent& agent, const Ref<SharedFloat>& speed, const Ref<SharedFloat>& angularSpeed)
{
    agent.set_speed(NavMeshValueOf(speed));
    agent.set_angularSpeed(NavMeshValueOf(angularSpeed));
    agent.Resume();
}

// An unchanged destination asks the agent for nothing.
bool NavMeshSetDestination(QuarnEngine::NavMeshAgent& agent, Vector3 destination)
{
    // The repeat counts as accepted, so a step may pass the same target every tick.
    if (agent.get_destination() == destination)
        return true;
    return agent.SetDestination(destination);
}
} // namespace

NavMeshMovement::~NavMeshMovement() = default;

QuarnEngine::NavMeshAgent& NavMeshMovement::Agent() const { return NavMeshAgentOf(navMeshAgent); }

void NavMeshMovement::Awaken()
{
    // Without a GameObject the agent becomes null and nothing throws here; the first call through
    // Agent() does.
    navMeshAgent = GameObject ? GameObject->GetComponent<QuarnEngine::NavMeshAgent>() : nullptr;
}

void NavMeshMovement::Begin() { ApplyNavMeshSpeeds(Agent(), speed, angularSpeed); }

// The Resume in the next Begin undoes this stop.
void NavMeshMovement::Conclude() { Agent().StopInternal(); }

void NavMeshMovement::RestoreDefaults()
{
    // The same 10 and 120 as the initial values in NAVMESH_MOVEMENT_FIELDS; keep both places in
    // step.
    speed = SharedFloat::FromFloat(10.0f);
    angularSpeed = SharedFloat::FromFloat(120.0f);
}

bool NavMeshMovement::SetDestination(Vector3 destination) { return NavMeshSetDestination(Agent(), destination); }

bool NavMeshMovement::HasArrived()
{
    QuarnEngine::NavMeshAgent& agent = Agent();
    // Until the path is computed, the remaining distance does not describe the new destination,
    // and a task could seem to have arrived right after setting it.
    if (agent.get_pathPending())
        return false;
    // With a stopping distance of 0.5, a remaining distance of 0.5005 counts as arrived and 0.502
    // does not.
    return agent.get_remainingDistance() <= agent.get_stoppingDistance() + 0.001f;
}

Vector3 NavMeshMovement::Velocity() { return Agent().get_velocity(); }

NavMeshGroupMovement::~NavMeshGroupMovement() = default;

// Needs the array that Begin creates. The index is passed on as given, and a slot without an agent
// throws.
QuarnEngine::NavMeshAgent& NavMeshGroupMovement::Agent(int32_t agentIndex) const
{
    if (!navMeshAgents)
        throw System::NullReferenceException();
    return NavMeshAgentOf((*navMeshAgents)[agentIndex]);
}

void NavMeshGroupMovement::Begin()
{
    if (!agents)
        throw System::NullReferenceException();
    const int32_t count = agents->Length();
    // Both arrays share the list's indices: entry 2 of agents has its agent in navMeshAgents[2]
    // and its transform in transforms[2]. An empty list gives two empty arrays and no error.
    navMeshAgents = NavMeshAgents::New(count);
    transforms = Transforms::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<SharedGameObject>& entry = (*agents)[i];
        // A null entry and an entry that holds no object end in the same throw. The members before
        // it have been resumed by then.
        Ref<QuarnEngine::GameObject> member = entry ? entry->ReadValue() : nullptr;
        if (!member)
            throw System::NullReferenceException();
        (*transforms)[i] = member->get_transform();
        (*navMeshAgents)[i] = member->GetComponent<QuarnEngine::NavMeshAgent>();
        // Agent(i) reads the slot filled just above, so this call has to come after that
        // assignment.
        ApplyNavMeshSpeeds(Agent(i), speed, angularSpeed);
    }
}

void NavMeshGroupMovement::Conclude()
{
    // The array is null until a Begin has built it, and before that no agent has been resumed.
    if (!navMeshAgents)
        return;
    for (int32_t i = 0; i < navMeshAgents->Length(); ++i)
    {
        const Ref<QuarnEngine::NavMeshAgent>& agent = (*navMeshAgents)[i];
        // A destroyed agent counts as none.
        if (agent && QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(agent.Get())))
            agent->StopInternal();
    }
}

void NavMeshGroupMovement::RestoreDefaults() { agents = nullptr; }

bool NavMeshGroupMovement::SetDestination(int32_t agentIndex, Vector3 destination)
{
    return NavMeshSetDestination(Agent(agentIndex), destination);
}

Vector3 NavMeshGroupMovement::Velocity(int32_t agentIndex) { return Agent(agentIndex).get_velocity(); }
} // namespace Quarn::BehaviourTree::Tasks::Movement

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Movement::NavMeshMovement, Quarn::BehaviourTree::Tasks::Movement::kMovementTasks,
                               "NavMeshMovement", NAVMESH_MOVEMENT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::Tasks::Movement::Movement>();
    // Abstract because the class leaves Step to the tasks derived from it.
    c.Flags(scripting::kClassAbstract);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Movement::NavMeshGroupMovement, Quarn::BehaviourTree::Tasks::Movement::kMovementTasks,
                               "NavMeshGroupMovement", NAVMESH_GROUP_MOVEMENT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::Tasks::Movement::GroupMovement>();
    c.Flags(scripting::kClassAbstract);
}
