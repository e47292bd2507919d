#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/BehaviourTree/TaskStatus.h"
#include "Scripts/BehaviourTree/TreeTask.h"
#include "Scripts/Engine/SerializeField.h"

namespace Quarn::BehaviourTree
{
#define TREE_BRANCH_TASK_FIELDS(FIELD) FIELD(protected, scripting::Ref<scripting::List<scripting::Ref<TreeTask>>>, Children, )

// A task that owns children. The manager runs the children through these operations; the branch
// task itself never steps. Children is null until the first child is inserted.
class TreeBranchTask : public TreeTask
{
    SCRIPT_DECLARE_FIELDS(TreeBranchTask, TREE_BRANCH_TASK_FIELDS);
    using ChildList = scripting::List<scripting::Ref<TreeTask>>;

    TreeBranchTask();
    ~TreeBranchTask() override;

    // The most children the task accepts.
    virtual int32_t ChildLimit();
    // Each started child gets a stack of its own.
    virtual bool RunsChildrenInParallel();
    // The position in Children of the child to run next.
    virtual int32_t ActiveChildIndex();
    // Whether another child may be started now.
    virtual bool MayContinue();
    // Rewrites the status a popped child passes up (sequential branch tasks).
    virtual TaskStatus AdjustStatus(TaskStatus status);
    // True at push: the task is re-examined at the start of every tick while it runs.
    virtual bool WantsReevaluation();
    virtual bool ReevaluationBegin();
    virtual void ReevaluationDone(TaskStatus status);
    virtual void ChildFinished(TaskStatus status);
    virtual void ChildFinishedAt(int32_t childIndex, TaskStatus status);
    virtual void ChildBegan();
    virtual void ChildBeganAt(int32_t childIndex);
    // The task's own status after its children ran.
    virtual TaskStatus FinalStatus(TaskStatus status);
    // The status reported when an interruption pops the task.
    virtual TaskStatus InterruptStatus();
    // A conditional abort restarts the branch at that child.
    virtual void AbortedAt(int32_t childIndex);

    // Draws every child that is present.
    void DrawGizmos() override;

    const scripting::Ref<ChildList>& GetChildren() const { return Children; }
    void SetChildren(scripting::Ref<ChildList> children);
    // Creates Children when absent, then inserts the task at the index (0 to the child count; any
    // other index raises System.ArgumentOutOfRangeException).
    void InsertChild(scripting::Ref<TreeTask> task, int32_t index);
    // Replaces the child at the index when there is one, else inserts the task there.
    void PlaceChild(scripting::Ref<TreeTask> task, int32_t index);
};

// The abort kind is part of the tree's design: the stored forms keep it.
#define TREE_COMPOSITE_FIELDS(FIELD)                                                                                 \
    FIELD(protected, ConditionalAbortKind, AbortKind, ConditionalAbortKind::NoAbort,                                 \
          .Attr<QuarnEngine::SerializeField>().Attr<TooltipNote>("Specifies the type of conditional abort."))

// Runs its children in an order of its own; may abort when watched conditions change.
class TreeComposite : public TreeBranchTask
{
    SCRIPT_DECLARE_FIELDS(TreeComposite, TREE_COMPOSITE_FIELDS);
    ~TreeComposite() override;
    ConditionalAbortKind GetAbortKind() const { return AbortKind; }
};

// Wraps exactly one child.
class TreeDecorator : public TreeBranchTask
{
public:
    ~TreeDecorator() override;
    int32_t ChildLimit() override;
};
} // namespace Quarn::BehaviourTree
