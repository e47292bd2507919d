/*
 * Drives 2D agents for the movement tasks, one in TirrowMovement and a list in
 * TirrowGroupMovement. Awaken looks up the agent components and has to run first, since Agent
 * throws while there is none. For a single agent, SetDestination lowers the arrived flag and the
 * agent's result callback raises it again. Positions lose their z on the way to the agent, and
 * velocities come back with z at 0.
 */
#include "Scripts/BehaviourTree/Tasks/Movement/TirrowMovement.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree::Tasks::Movement
{
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
Vector3 VelocityOf(const Tirrow::TirrowAgent& agent)
{
    const Vector2 velocity = agent.get_movingDirection() * agent.get_currentSpeed();
    return Vector3(velocity.x, velocity.y, 0.0f);
}

float ValueOf(const Ref<SharedFloat>& variable)
{
    if (!variable)
        throw System::NullReferenceException();
    return variable->ReadValue();
}
} // namespace

TirrowMovement::~TirrowMovement() = default;

Tirrow::TirrowAgent& TirrowMovement::Agent() const
{
    // A tree owner without an agent fails the way a script's null reference does.
    if (!tirrowAgent)
        throw System::NullReferenceException();
    return *tirrowAgent;
}

void TirrowMovement::Awaken()
{
    // The lookup may yield null without failing here; the first call of Agent throws instead.
    tirrowAgent = GameObject ? GameObject->GetComponent<Tirrow::TirrowAgent>() : nullptr;
}

void TirrowMovement::Begin()
{
    arrived = false;
    Tirrow::TirrowAgent& agent = Agent();
    // Both speeds are copied once per start, so a variable changed while the task runs reaches the
    // agent at the next Begin.
    agent.maxSpeed = ValueOf(speed);
    agent.turnSpeed = ValueOf(angularSpeed);
    agent.set_enabled(true);
}

void TirrowMovement::Conclude()
{
    Agent().set_enabled(false);
}

// Sets angularSpeed to 10, whereas the field's declared default is 350.
void TirrowMovement::RestoreDefaults()
{
    speed = SharedFloat::FromFloat(5.0f);
    angularSpeed = SharedFloat::FromFloat(10.0f);
}

bool TirrowMovement::SetDestination(Vector3 destination)
{
    // Cleared before the request, because a result reported during the call would otherwise be
    // wiped out.
    arrived = false;
    // The callback holds a reference, so the task stays alive for as long as the agent keeps the
    // handler.
    Ref<TirrowMovement> self(this);
    return Agent().SetDestination(Vector2(destination.x, destination.y),
                                  Tirrow::TirrowAgent::ResultHandler::FromFunction([self](bool) { self->arrived = true; }));
}

Vector3 TirrowMovement::Velocity()
{
    return VelocityOf(Agent());
}

TirrowGroupMovement::~TirrowGroupMovement() = default;

Tirrow::TirrowAgent& TirrowGroupMovement::Agent(int32_t agentIndex) const
{
    if (!tirrowAgents)
        throw System::NullReferenceException();
    const Ref<Tirrow::TirrowAgent>& agent = (*tirrowAgents)[agentIndex];
    if (!agent)
        throw System::NullReferenceException();
    return *agent;
}

void TirrowGroupMovement::Awaken()
{
    if (!agents)
        throw System::NullReferenceException();
    const int32_t count = agents->Length();
    // Both arrays use the index of the agents list, so entry i means the same member in all three.
    transforms = Transforms::New(count);
    tirrowAgents = TirrowAgents::New(count);
    for (int32_t i = 0; i < count; ++i)
    {
        const Ref<SharedGameObject>& entry = (*agents)[i];
        Ref<QuarnEngine::GameObject> member = entry ? entry->ReadValue() : nullptr;
        if (!member)
            throw System::NullReferenceException();
        (*tirrowAgents)[i] = member->GetComponent<Tirrow::TirrowAgent>();
        (*transforms)[i] = member->get_transform();
        // Goes through Agent so that a member without the component throws now; the members before
        // it are already enabled by then.
        Agent(i).set_enabled(true);
    }
}

void TirrowGroupMovement::Conclude()
{
    // Awaken may have thrown before filling the arrays, so a missing one ends quietly here.
    if (!agents || !tirrowAgents)
        return;
    // The public list can be replaced after Awaken, so the loop stops at the shorter length; empty
    // or destroyed entries are skipped.
    for (int32_t i = 0; i < agents->Length() && i < tirrowAgents->Length(); ++i)
        if ((*agents)[i] && (*tirrowAgents)[i] && QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>((*tirrowAgents)[i].Get())))
            (*tirrowAgents)[i]->set_enabled(false);
}

bool TirrowGroupMovement::SetDestination(int32_t agentIndex, Vector3 destination)
{
    return Agent(agentIndex).SetDestination(Vector2(destination.x, destination.y));
}

Vector3 TirrowGroupMovement::Velocity(int32_t agentIndex)
{
    return VelocityOf(Agent(agentIndex));
}
} // namespace Quarn::BehaviourTree::Tasks::Movement

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Movement::TirrowMovement, Quarn::BehaviourTree::Tasks::Movement::kMovementTasks,
                               "TirrowMovement", TIRROW_MOVEMENT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::Tasks::Movement::Movement>();
    // Marked abstract, as this class serves only as a base for the tasks.
    c.Flags(scripting::kClassAbstract);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::Movement::TirrowGroupMovement, Quarn::BehaviourTree::Tasks::Movement::kMovementTasks,
                               "TirrowGroupMovement", TIRROW_GROUP_MOVEMENT_FIELDS)
{
    c.Base<Quarn::BehaviourTree::Tasks::Movement::GroupMovement>();
    c.Flags(scripting::kClassAbstract);
}
