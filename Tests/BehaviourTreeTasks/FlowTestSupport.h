#pragma once
#include <functional>
#include <initializer_list>
#include <string>
#include <vector>

#include "Scripts/BehaviourTree/TreeBranchTask.h"
#include "TaskSceneSupport.h"

// Small tasks whose results a test scripts, for trees of library composites and decorators run tick
// by tick. Each notes what the manager calls on it in a shared journal as "label.Call".
namespace FlowTestTasks
{
using Journal = std::vector<std::string>;
using Quarn::BehaviourTree::TaskStatus;

// Short names for the statuses in tables of expected ticks.
namespace Statuses
{
inline constexpr TaskStatus S = TaskStatus::Success;
inline constexpr TaskStatus F = TaskStatus::Failure;
inline constexpr TaskStatus R = TaskStatus::Running;
} // namespace Statuses

// How many scripted actions run at once (between Begin and Conclude), and the most ever.
struct RunningCount
{
    int now = 0;
    int most = 0;
};

// Returns its script, one status per Step with the last repeating; success when the script is empty.
class ScriptedAction : public Quarn::BehaviourTree::TreeAction
{
public:
    void Awaken() override;
    void Begin() override;
    TaskStatus Step() override;
    void Conclude() override;
    float PriorityScore() override { return priority; }

    std::string label;
    Journal* journal = nullptr;
    std::vector<TaskStatus> script;
    size_t steps = 0;
    float priority = 0.0f;
    RunningCount* running = nullptr;
};

// Returns result from every Step.
class ScriptedCondition : public Quarn::BehaviourTree::TreeCondition
{
public:
    void Begin() override;
    TaskStatus Step() override;
    void Conclude() override;

    std::string label;
    Journal* journal = nullptr;
    TaskStatus result = TaskStatus::Success;
};
} // namespace FlowTestTasks

class FlowTest : public TaskSceneTest
{
protected:
    using TaskStatus = Quarn::BehaviourTree::TaskStatus;

    scripting::Ref<FlowTestTasks::ScriptedAction> Action(const std::string& label, std::vector<TaskStatus> script = {});
    scripting::Ref<FlowTestTasks::ScriptedCondition> Condition(const std::string& label, TaskStatus result);
    // Gives the branch these children in order.
    template<class Branch>
    scripting::Ref<Branch> With(scripting::Ref<Branch> branch, std::initializer_list<scripting::Ref<Quarn::BehaviourTree::TreeTask>> children)
    {
        int32_t index = 0;
        for (const scripting::Ref<Quarn::BehaviourTree::TreeTask>& child : children)
            branch->InsertChild(child, index++);
        return branch;
    }
    // A tree component in the group on the object, holding the root; not started.
    scripting::Ref<Quarn::BehaviourTree::TreeOwnerBehavior> AddTree(const scripting::Ref<QuarnEngine::GameObject>& object,
                                                                   const scripting::Ref<Quarn::BehaviourTree::TreeTask>& root, int32_t group = 0);
    // One frame; the last started tree's status after it.
    TaskStatus Tick();
    // The statuses of the last started tree after each of count frames.
    std::vector<TaskStatus> Ticks(int count);
    static void SetAbortKind(Quarn::BehaviourTree::TreeComposite& composite, Quarn::BehaviourTree::ConditionalAbortKind kind);
    // The labels of the journal's entries for that call ("Begin", "Step", ...), in order.
    std::vector<std::string> Calls(const std::string& call) const;
    // How often the journal holds exactly this entry.
    int Count(const std::string& entry) const;

    FlowTestTasks::Journal journal;
};
