#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include <functional>

#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TreeBranchTask.h"

// Small task classes for driving the behaviour manager: each notes what the manager calls on it in
// a shared journal as "label.Call".
namespace ManagerTestTasks
{
using Journal = std::vector<std::string>;
using Quarn::BehaviourTree::TaskStatus;

// Notes the protocol calls every task kind shares.
template<class Base>
class Noting : public Base
{
public:
    void Note(const std::string& call)
    {
        if (journal != nullptr)
            journal->push_back(label + "." + call);
    }
    void Awaken() override { Note("Awaken"); }
    void Begin() override { Note("Begin"); }
    void Conclude() override { Note("Conclude"); }
    void SetPaused(bool paused) override { Note(paused ? "Paused" : "Resumed"); }
    void TreeRestarted() override { Note("Restarted"); }
    void TreeCompleted() override { Note("Completed"); }

    std::string label;
    Journal* journal = nullptr;
};

// Returns its script one status per Step, repeating the last; Success when the script is empty.
class ScriptedAction : public Noting<Quarn::BehaviourTree::TreeAction>
{
public:
    TaskStatus Step() override;
    void LateStep() override { Note("LateStep"); }
    void OnTriggerEnter(QuarnEngine::Collider*) override { Note("TriggerEnter"); }
    void OnControllerColliderHit(QuarnEngine::ControllerColliderHit*) override { Note("ControllerHit"); }
    void OnCollisionEnter2D(QuarnEngine::Collision2D*) override { Note("CollisionEnter2D"); }
    void OnTriggerExit2D(QuarnEngine::Collider2D*) override { Note("TriggerExit2D"); }
    std::vector<TaskStatus> script;
    size_t steps = 0;
    // Runs before each Step.
    std::function<void()> onStep;
};

#define VARIABLE_ACTION_FIELDS(FIELD)                                  \
    FIELD(public, scripting::Ref<Quarn::BehaviourTree::SharedFloat>, speed, ) \
    FIELD(public, scripting::Ref<Quarn::BehaviourTree::SharedFloat>, extra, )

// An action with two variable fields, for variable overrides.
class VariableAction : public Quarn::BehaviourTree::TreeAction
{
    SCRIPT_DECLARE_FIELDS(VariableAction, VARIABLE_ACTION_FIELDS);
};

// Returns result from every Step.
class SettableCondition : public Noting<Quarn::BehaviourTree::TreeCondition>
{
public:
    TaskStatus Step() override;
    void OnTriggerEnter(QuarnEngine::Collider*) override { Note("TriggerEnter"); }
    TaskStatus result = TaskStatus::Success;
};

// Runs its children in order while they succeed (a selector: while they fail). Notes the statuses
// its children pass up and the aborts it receives.
class MinimalSequence : public Noting<Quarn::BehaviourTree::TreeComposite>
{
public:
    void SetAbortKind(Quarn::BehaviourTree::ConditionalAbortKind kind) { AbortKind = kind; }
    int32_t ActiveChildIndex() override { return stuck ? 0 : m_Active + offset; }
    bool MayContinue() override;
    void ChildFinished(TaskStatus status) override;
    TaskStatus FinalStatus(TaskStatus status) override;
    void AbortedAt(int32_t childIndex) override;
    void Conclude() override;
    void OnTriggerEnter(QuarnEngine::Collider*) override { Note("TriggerEnter"); }

    bool selector = false;
    // ActiveChildIndex never advances.
    bool stuck = false;
    // Added to the position ActiveChildIndex names.
    int32_t offset = 0;

private:
    int32_t m_Active = 0;
    TaskStatus m_Status = TaskStatus::NotRunning;
};

// Starts every child on a stack of its own; succeeds when all have succeeded.
class MinimalParallel : public Noting<Quarn::BehaviourTree::TreeComposite>
{
public:
    bool RunsChildrenInParallel() override { return true; }
    int32_t ActiveChildIndex() override { return m_Started; }
    bool MayContinue() override;
    void ChildBeganAt(int32_t childIndex) override;
    void ChildFinishedAt(int32_t childIndex, TaskStatus status) override;
    TaskStatus FinalStatus(TaskStatus status) override;
    TaskStatus InterruptStatus() override { return TaskStatus::Failure; }
    void Conclude() override;
    void OnTriggerEnter(QuarnEngine::Collider*) override { Note("TriggerEnter"); }

private:
    int32_t m_Started = 0;
    std::vector<TaskStatus> m_Finished;
};

// Passes its one child's status on.
class PassDecorator : public Noting<Quarn::BehaviourTree::TreeDecorator>
{
public:
    bool MayContinue() override { return !m_Done; }
    void ChildFinished(TaskStatus) override { m_Done = true; }
    void Conclude() override
    {
        m_Done = false;
        Note("Conclude");
    }

private:
    bool m_Done = false;
};
} // namespace ManagerTestTasks
