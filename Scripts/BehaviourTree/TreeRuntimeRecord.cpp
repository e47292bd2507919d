/*
 * Holds the working data of a running tree and of a tree build, with list and entry objects drawn
 * from and given back to InstancePool. A record is emptied by Reset, filled through its public
 * lists, and then NoteTaskKinds caches each task's class bits, so it has to run after TaskList is
 * complete. Watch entries are reached by task index through a map kept beside Rechecks. A build
 * state keeps named overrides tagged with the nesting depth that added them, so that one depth can
 * be dropped without touching the others.
 */
#include "Scripts/BehaviourTree/TreeRuntimeRecord.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/BehaviourTree/InstancePool.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeBranchTask.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/BehaviourTree/TreeTask.h"

namespace Quarn::BehaviourTree
{
namespace
{
// Null entries, as held for tasks without a list, are passed on too; the clear then drops this
// record's references to the returned lists.
void RuntimeRecordReturnLists(std::vector<scripting::Ref<TaskIndexList>>& lists)
{
    for (const scripting::Ref<TaskIndexList>& list : lists)
        InstancePool::ReturnInstance(list);
    lists.clear();
}
} // namespace

TreeRuntimeRecord::TreeRuntimeRecord() : TaskList(scripting::List<scripting::Ref<TreeTask>>::New()) {}
TreeRuntimeRecord::~TreeRuntimeRecord() = default;

// The map is empty after Reset and grows late, so an index past its end simply means no watch.
ConditionalRecheck* TreeRuntimeRecord::FindRecheck(int32_t taskIndex) const
{
    if (taskIndex < 0 || static_cast<size_t>(taskIndex) >= m_RecheckMap.size())
        return nullptr;
    return m_RecheckMap[static_cast<size_t>(taskIndex)].Get();
}

void TreeRuntimeRecord::MapRecheck(int32_t taskIndex, const scripting::Ref<ConditionalRecheck>& recheck)
{
    if (taskIndex < 0)
        return;
    // Sized for the whole tree at once: with 10 tasks, mapping index 3 makes 10 slots, and later
    // indexes of that tree need no growth.
    if (static_cast<size_t>(taskIndex) >= m_RecheckMap.size())
        m_RecheckMap.resize(std::max(static_cast<size_t>(taskIndex) + 1, static_cast<size_t>(TaskCount())));
    m_RecheckMap[static_cast<size_t>(taskIndex)] = recheck;
}

// Only the slot is emptied; the entry stays in Rechecks and is not given to the pool here.
void TreeRuntimeRecord::UnmapRecheck(int32_t taskIndex)
{
    if (taskIndex >= 0 && static_cast<size_t>(taskIndex) < m_RecheckMap.size())
        m_RecheckMap[static_cast<size_t>(taskIndex)] = nullptr;
}

void TreeRuntimeRecord::Reset(scripting::Ref<TreeOwnerBehavior> owner)
{
    if (TaskList == nullptr)
        TaskList = scripting::List<scripting::Ref<TreeTask>>::New();
    TaskList->Clear();
    ParentIndex.clear();
    RuntimeRecordReturnLists(ChildrenIndex);
    RelativeChildIndex.clear();
    // Has to precede the return below, which drops the references to the stacks.
    for (const scripting::Ref<TaskIndexList>& stack : ActiveStacks)
        if (stack != nullptr)
            stack->Clear();
    RuntimeRecordReturnLists(ActiveStacks);
    StackStatus.clear();
    InterruptionIndex.clear();
    // Entries go back through Rechecks alone; the map refers to the same kind of entry and is just
    // cleared, so none is returned twice through it.
    for (const scripting::Ref<ConditionalRecheck>& recheck : Rechecks)
        InstancePool::ReturnInstance(recheck);
    Rechecks.clear();
    m_RecheckMap.clear();
    BranchRechecks.clear();
    ParentCompositeIndex.clear();
    RuntimeRecordReturnLists(ChildConditionIndex);
    m_Kinds.clear();
    ExecutionCount = 0;
    Owner = std::move(owner);
}

void TreeRuntimeRecord::NoteTaskKinds()
{
    const int32_t count = TaskCount();
    // Old notes are wiped first, and a null task keeps the blank entry, which reads as 0.
    m_Kinds.assign(static_cast<size_t>(count), NotedKindEntry{});
    for (int32_t i = 0; i < count; ++i)
        if (const TreeTask* task = TaskAt(i))
            m_Kinds[static_cast<size_t>(i)] = NotedKindEntry{task, static_cast<uint8_t>(KindOf(task) | kKindNoted)};
}

// The tests are independent, so bits add up: a task passing the branch and composite casts gives 1
// | 2 = 3, noted as 0x83.
uint8_t TreeRuntimeRecord::KindOf(const TreeTask* task)
{
    uint8_t kind = 0;
    if (dynamic_cast<const TreeBranchTask*>(task) != nullptr)
        kind |= kKindBranch;
    if (dynamic_cast<const TreeComposite*>(task) != nullptr)
        kind |= kKindComposite;
    if (dynamic_cast<const TreeDecorator*>(task) != nullptr)
        kind |= kKindDecorator;
    if (dynamic_cast<const TreeCondition*>(task) != nullptr)
        kind |= kKindCondition;
    return kind;
}

TreeBuildState::TreeBuildState() = default;
TreeBuildState::~TreeBuildState() = default;

void TreeBuildState::Reset()
{
    FromExternalTree = false;
    ParentTask = nullptr;
    ParentIndex = -1;
    Depth = 0;
    CompositeParentIndex = -1;
    for (const auto& entry : Overrides)
        InstancePool::ReturnInstance(entry.second);
    Overrides.clear();
    HasOverrides = false;
    Visited.clear();
}

VariableOverride* TreeBuildState::FindOverride(const std::string& name) const
{
    // While the flag is clear, entries still in the table are ignored.
    if (!HasOverrides)
        return nullptr;
    for (const auto& entry : Overrides)
        if (entry.first == name)
            return entry.second.Get();
    return nullptr;
}

void TreeBuildState::AddOverride(const std::string& name, scripting::Ref<scripting::ScriptObject> value, int32_t depth)
{
    // Set before the lookup, which finds nothing while the flag is clear. The first override of a
    // name wins: one added at depth 1 survives an attempt at depth 2 and the later drop of depth
    // 2.
    HasOverrides = true;
    if (FindOverride(name) != nullptr)
        return;
    scripting::Ref<VariableOverride> entry = InstancePool::TakeInstance<VariableOverride>();
    entry->Value = std::move(value);
    entry->Depth = depth;
    Overrides.emplace_back(name, std::move(entry));
}

void TreeBuildState::DropOverridesOfDepth(int32_t depth)
{
    // Compacts in place, keeping order: depths 1, 2, 1 with 2 dropped move the third entry to slot
    // 1 and leave two.
    size_t kept = 0;
    for (size_t i = 0; i < Overrides.size(); ++i)
    {
        if (Overrides[i].second->Depth == depth)
        {
            // Released first so that the pooled entry does not keep the value alive.
            Overrides[i].second->Value = nullptr;
            InstancePool::ReturnInstance(Overrides[i].second);
            continue;
        }
        if (kept != i)
            Overrides[kept] = std::move(Overrides[i]);
        ++kept;
    }
    // Cuts off the moved-from and returned tail; HasOverrides stays set even when nothing remains.
    Overrides.resize(kept);
}
} // namespace Quarn::BehaviourTree

// This and the registrations below only name their classes; the empty bodies declare no fields or
// attributes.
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::ConditionalRecheck, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "ConditionalRecheck")
{
}
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::IntegrationTaskRecord, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "IntegrationTaskRecord")
{
}
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::TreeRuntimeRecord, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "TreeRuntimeRecord")
{
}
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::VariableOverride, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "VariableOverride")
{
}
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::TreeBuildState, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "TreeBuildState")
{
}
