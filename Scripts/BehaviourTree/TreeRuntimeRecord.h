#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/BehaviourTree/TaskStatus.h"
#include "Scripts/Engine/Vector2.h"

namespace Quarn::BehaviourTree
{
class SharedVariable;
class TreeOwnerBehavior;
class TreeTask;

// A pooled list of task indexes: a task stack, a branch task's children, a composite's conditions.
using TaskIndexList = scripting::List<int32_t>;

// A condition watched for conditional aborts. CompositeIndex -1 is dormant; otherwise the condition
// is watched while the composite of that index runs.
class ConditionalRecheck final : public scripting::ScriptObject
{
public:
    int32_t TaskIndex = -1;
    TaskStatus LastStatus = TaskStatus::NotRunning;
    int32_t CompositeIndex = -1;
    int32_t StackIndex = 0;
};

// A task that started an object of another kit and stops it when the task is popped.
class IntegrationTaskRecord final : public scripting::ScriptObject
{
public:
    scripting::Ref<TreeTask> Task;
    int32_t Kind = 0;
};

// One running tree as flat lists indexed by task index, parallel to TaskList (index 0 the root,
// depth-first pre-order), and its stacks of running task indexes. Taken from the instance pool at
// activation and given back at stop; nothing in it is rebuilt while it lives.
class TreeRuntimeRecord final : public scripting::ScriptObject
{
public:
    TreeRuntimeRecord();
    ~TreeRuntimeRecord() override;

    scripting::Ref<scripting::List<scripting::Ref<TreeTask>>> TaskList;
    std::vector<int32_t> ParentIndex;
    // Null for tasks that are no branch tasks.
    std::vector<scripting::Ref<TaskIndexList>> ChildrenIndex;
    std::vector<int32_t> RelativeChildIndex;
    // Stack 0 holds the root path; each child of a parallel branch task adds one.
    std::vector<scripting::Ref<TaskIndexList>> ActiveStacks;
    std::vector<TaskStatus> StackStatus;
    std::vector<int32_t> InterruptionIndex;
    std::vector<scripting::Ref<ConditionalRecheck>> Rechecks;
    std::vector<int32_t> BranchRechecks;
    std::vector<int32_t> ParentCompositeIndex;
    // Per branch task, the conditions whose nearest composite it is; null for other tasks.
    std::vector<scripting::Ref<TaskIndexList>> ChildConditionIndex;
    int32_t ExecutionCount = 0;
    scripting::Ref<TreeOwnerBehavior> Owner;

    // The watch entry of a condition, by the condition's task index; null when it has none.
    ConditionalRecheck* FindRecheck(int32_t taskIndex) const;
    void MapRecheck(int32_t taskIndex, const scripting::Ref<ConditionalRecheck>& recheck);
    void UnmapRecheck(int32_t taskIndex);

    // Empties every list, giving the index lists, stacks and watch entries it holds back to the
    // pool, and takes the owner.
    void Reset(scripting::Ref<TreeOwnerBehavior> owner);

    int32_t TaskCount() const { return TaskList != nullptr ? TaskList->Count() : 0; }
    [[gnu::always_inline]] TreeTask* TaskAt(int32_t index) const
    {
        if (TaskList == nullptr || index < 0 || index >= TaskList->Count())
            return nullptr;
        return TaskList->Items()[static_cast<size_t>(index)].Get();
    }
    // The stack's top task index; -1 for an empty or missing stack.
    int32_t TopOf(int32_t stackIndex) const
    {
        if (stackIndex < 0 || static_cast<size_t>(stackIndex) >= ActiveStacks.size())
            return -1;
        const TaskIndexList* stack = ActiveStacks[static_cast<size_t>(stackIndex)].Get();
        return stack != nullptr && stack->Count() > 0 ? stack->Items().back() : -1;
    }

    // What kind of task each index holds, noted once after the tree is built so that the tick does
    // not ask the type system on every run (Internal/RecordTaskKinds.h reads them).
    enum TaskKindBits : uint8_t
    {
        kKindBranch = 1,
        kKindComposite = 2,
        kKindDecorator = 4,
        kKindCondition = 8,
        // Set in every noted entry, so that a noted task of no kind reads non-zero.
        kKindNoted = 0x80,
    };
    void NoteTaskKinds();
    // The noted bits of the task at the index; 0 when the index holds another task than the noted
    // one (the list changed since) or nothing was noted.
    [[gnu::always_inline]] uint8_t NotedKind(int32_t index, const TreeTask* task) const
    {
        if (index < 0 || static_cast<size_t>(index) >= m_Kinds.size() || m_Kinds[static_cast<size_t>(index)].task != task || task == nullptr)
            return 0;
        return m_Kinds[static_cast<size_t>(index)].kind;
    }
    // The bits of any task, from its class; 0 for null.
    static uint8_t KindOf(const TreeTask* task);

private:
    struct NotedKindEntry
    {
        const TreeTask* task = nullptr;
        uint8_t kind = 0;
    };
    std::vector<NotedKindEntry> m_Kinds;
    // RecheckMap: a slot per task index, grown on demand.
    std::vector<scripting::Ref<ConditionalRecheck>> m_RecheckMap;
};

// An override of same-named variables in spliced trees: a NamedVariableHolder or a SharedVariable,
// and the reference-task nesting depth that added it.
class VariableOverride final : public scripting::ScriptObject
{
public:
    scripting::Ref<scripting::ScriptObject> Value;
    int32_t Depth = 0;
};

// The state of one tree build.
class TreeBuildState final : public scripting::ScriptObject
{
public:
    using OverrideMap = std::vector<std::pair<std::string, scripting::Ref<VariableOverride>>>;

    TreeBuildState();
    ~TreeBuildState() override;

    bool FromExternalTree = false;
    scripting::Ref<TreeTask> ParentTask;
    int32_t ParentIndex = -1;
    int32_t Depth = 0;
    int32_t CompositeParentIndex = -1;
    QuarnEngine::Vector2 NodeOffset{};
    // The overrides active for the tasks being added, by variable name; meaningful only while
    // HasOverrides is set.
    OverrideMap Overrides;
    bool HasOverrides = false;
    int32_t ErrorTaskIndex = -1;
    std::string ErrorTaskName;
    // Objects the override pass is walking now.
    std::vector<const scripting::ScriptObject*> Visited;

    // Everything but NodeOffset and the error task back to its start; the overrides are dropped.
    void Reset();
    VariableOverride* FindOverride(const std::string& name) const;
    // Sets HasOverrides; an entry is added only for a name not yet overridden.
    void AddOverride(const std::string& name, scripting::Ref<scripting::ScriptObject> value, int32_t depth);
    // Keeps only the overrides added at other depths than the given one.
    void DropOverridesOfDepth(int32_t depth);
};
} // namespace Quarn::BehaviourTree
