/*
 * Gives the neutral answers a branch task returns to the manager until a subclass overrides them,
 * and keeps the list of children. Statuses pass through unchanged, child notifications do nothing
 * and re-evaluation is declined, so a subclass overrides only the questions it answers
 * differently. The composite and the decorator both derive from it, and the registrations at the
 * end repeat that chain for the script runtime.
 */
#include "Scripts/BehaviourTree/TreeBranchTask.h"

#include <limits>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"

namespace Quarn::BehaviourTree
{
TreeBranchTask::TreeBranchTask() = default;
TreeBranchTask::~TreeBranchTask() = default;

int32_t TreeBranchTask::ChildLimit()
{
    return std::numeric_limits<int32_t>::max();
}
bool TreeBranchTask::RunsChildrenInParallel()
{
    return false;
}
int32_t TreeBranchTask::ActiveChildIndex()
{
    // A fixed 0 keeps pointing at the first child, so a subclass that runs several children in
    // turn has to track the position itself.
    return 0;
}
bool TreeBranchTask::MayContinue()
{
    return true;
}
TaskStatus TreeBranchTask::AdjustStatus(TaskStatus status)
{
    return status;
}
bool TreeBranchTask::WantsReevaluation()
{
    return false;
}
bool TreeBranchTask::ReevaluationBegin()
{
    return false;
}
void TreeBranchTask::ReevaluationDone(TaskStatus) {}
void TreeBranchTask::ChildFinished(TaskStatus) {}
void TreeBranchTask::ChildFinishedAt(int32_t, TaskStatus) {}
void TreeBranchTask::ChildBegan() {}
void TreeBranchTask::ChildBeganAt(int32_t) {}
TaskStatus TreeBranchTask::FinalStatus(TaskStatus status)
{
    return status;
}
TaskStatus TreeBranchTask::InterruptStatus()
{
    return TaskStatus::Running;
}
void TreeBranchTask::AbortedAt(int32_t) {}

void TreeBranchTask::DrawGizmos()
{
    if (Children == nullptr)
        return;
    for (int32_t i = 0; i < Children->Count(); ++i)
        if (const scripting::Ref<TreeTask>& child = (*Children)[i])
            child->DrawGizmos();
}

void TreeBranchTask::SetChildren(scripting::Ref<ChildList> children)
{
    Children = std::move(children);
}

void TreeBranchTask::InsertChild(scripting::Ref<TreeTask> task, int32_t index)
{
    // A list created here is empty, so 0 is then the one index the insertion accepts.
    if (Children == nullptr)
        Children = ChildList::New();
    Children->Insert(index, std::move(task));
}

void TreeBranchTask::PlaceChild(scripting::Ref<TreeTask> task, int32_t index)
{
    // With two children, index 1 replaces the second and index 2 appends a third, while 3 or -1
    // goes on to InsertChild and raises there.
    if (Children != nullptr && index >= 0 && index < Children->Count())
        Children->Set(index, std::move(task));
    else
        InsertChild(std::move(task), index);
}

TreeComposite::~TreeComposite() = default;

TreeDecorator::~TreeDecorator() = default;

int32_t TreeDecorator::ChildLimit()
{
    return 1;
}
} // namespace Quarn::BehaviourTree

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::TreeBranchTask, TreeStoredNames::kRuntimeLibrary, "TreeBranchTask", TREE_BRANCH_TASK_FIELDS)
{
    c.Base<Quarn::BehaviourTree::TreeTask>();
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::TreeComposite, TreeStoredNames::kRuntimeLibrary, "TreeComposite", TREE_COMPOSITE_FIELDS)
{
    using Quarn::BehaviourTree::TooltipNote;
    c.Base<Quarn::BehaviourTree::TreeBranchTask>();
}

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::TreeDecorator, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "TreeDecorator")
{
    c.Base<Quarn::BehaviourTree::TreeBranchTask>();
}
