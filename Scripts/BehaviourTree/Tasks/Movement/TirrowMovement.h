#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Movement/Movement.h"
#include "Scripts/Kits/Tirrow/TirrowAgent.h"

// The movement bases over the 2D navigation agent. The agent moves only while a task drives it: it is
// enabled when the task begins (or, for a group, when the task awakens) and disabled when it concludes.
namespace Quarn::BehaviourTree::Tasks::Movement
{
#define TIRROW_MOVEMENT_FIELDS(FIELD)                                                                                          \
    FIELD(public, scripting::Ref<SharedFloat>, speed, SharedFloat::FromFloat(5.0f), .Attr<TooltipNote>("The speed of the agent")) \
    FIELD(public, scripting::Ref<SharedFloat>, angularSpeed, SharedFloat::FromFloat(350.0f), .Attr<TooltipNote>("Angular speed of the agent")) \
    FIELD(private, bool, arrived, false)                                                                                       \
    FIELD(private, scripting::Ref<Tirrow::TirrowAgent>, tirrowAgent, )

class TirrowMovement : public Movement
{
    SCRIPT_DECLARE_FIELDS(TirrowMovement, TIRROW_MOVEMENT_FIELDS);
    ~TirrowMovement() override;

    void Awaken() override;
    void Begin() override;
    void Conclude() override;
    void RestoreDefaults() override;
    // Any result the agent reports for the destination, reached or given up, counts as arrival.
    bool SetDestination(QuarnEngine::Vector3 destination) override;
    bool HasArrived() override { return arrived; }
    QuarnEngine::Vector3 Velocity() override;

    const scripting::Ref<Tirrow::TirrowAgent>& GetAgent() const { return tirrowAgent; }

private:
    Tirrow::TirrowAgent& Agent() const;
};

using TirrowAgents = scripting::Array<scripting::Ref<Tirrow::TirrowAgent>>;

#define TIRROW_GROUP_MOVEMENT_FIELDS(FIELD)                                                                  \
    FIELD(public, scripting::Ref<SharedGameObjects>, agents, , .Attr<TooltipNote>("All of the agents"))      \
    FIELD(private, scripting::Ref<Transforms>, transforms, )                                                 \
    FIELD(private, scripting::Ref<TirrowAgents>, tirrowAgents, )

// The agents keep their own speed settings. The agent list is read once, when the task awakens; a task
// that concluded leaves its agents disabled until it is awakened again.
class TirrowGroupMovement : public GroupMovement
{
    SCRIPT_DECLARE_FIELDS(TirrowGroupMovement, TIRROW_GROUP_MOVEMENT_FIELDS);
    ~TirrowGroupMovement() override;

    void Awaken() override;
    void Conclude() override;
    bool SetDestination(int32_t agentIndex, QuarnEngine::Vector3 destination) override;
    QuarnEngine::Vector3 Velocity(int32_t agentIndex) override;

    int32_t GetAgentCount() const { return tirrowAgents ? tirrowAgents->Length() : 0; }
    const scripting::Ref<Transforms>& GetTransforms() const { return transforms; }

private:
    Tirrow::TirrowAgent& Agent(int32_t agentIndex) const;
};
} // namespace Quarn::BehaviourTree::Tasks::Movement
