// Building a tree's run-time record: depth-first numbering of the tasks with their parent, child,
// position and composite indexes, splicing external trees in place of reference tasks, and pointing
// the spliced tasks' variables at the overrides.
//
// Outcomes of AddTaskSubtree: 0 built; -1 a branch task without children; -2 a reference task
// without an external-tree array, or a spliced tree without a root; -3 a missing task; -4 more
// external trees than the reference task's parent takes (or more than one at the root); -5 a
// missing entry in a reference task's array; -6 a disabled root.
#include <algorithm>
#include <vector>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/ExternalTreeAsset.h"
#include "Scripts/BehaviourTree/InstancePool.h"
#include "Scripts/BehaviourTree/Internal/TreeEngineLog.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/SharedVariable.h"
#include "Scripts/BehaviourTree/TaskReflection.h"
#include "Scripts/BehaviourTree/TreeBranchTask.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/BehaviourTree/TreeReferenceTask.h"
#include "Scripts/BehaviourTree/VariableHolder.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree
{
namespace
{
// Gives the name stored in ErrorTaskName when a build fails: the display name if one is set, else
// the class name, else an empty string.
std::string BuildTaskName(const TreeTask* task)
{
    if (!task->GetDisplayName().empty())
        return task->GetDisplayName();
    return task->GetClass() != nullptr ? task->GetClass()->GetName() : std::string();
}

// A task without run info counts as enabled.
bool BuildTaskDisabled(const TreeTask* task)
{
    return task->GetRunInfo() != nullptr && task->GetRunInfo()->Disabled;
}

// The element class of an array or list class; null for any other class.
const scripting::ScriptClass* BuildElementClass(const scripting::ScriptClass* type)
{
    if (type->IsArray())
        return type->GetElementClass();
    // Lists are recognised by a part of their generic definition's name, and the first type
    // argument is taken as the element class.
    if (type->IsGenericInstance() && type->GetGenericDefinitionName().find("List`1") != std::string::npos && !type->GetGenericArguments().empty())
        return type->GetGenericArguments()[0];
    return nullptr;
}

// Copies a value between variables; a value the target's type cannot take is reported, not thrown:
// it comes from tree data.
void BuildCopyVariableValue(SharedVariable& target, SharedVariable& source)
{
    // Only System::Exception is caught here; anything else passes through to whoever builds the
    // tree.
    try
    {
        target.SetValue(source.GetValue());
    }
    catch (const System::Exception& error)
    {
        TreeEngineLog(2, "Unable to override the variable " + target.GetName() + ": " + error.GetMessage());
    }
}
} // namespace

// The record's lists run in parallel, indexed by task id. The caller must already have pushed the
// ParentIndex, RelativeChildIndex and ParentCompositeIndex entries for the id this task will take;
// this method adds the TaskList, ChildrenIndex and ChildConditionIndex entries. Take a composite
// with a condition and a plain branch that holds one leaf: they get ids 0, 1, 2 and 3, and the
// leaf has parent 2 but composite 0. A negative outcome rolls nothing back, so the record is then
// incomplete.
int32_t BehaviorManager::AddTaskSubtree(TreeRuntimeRecord* record, const scripting::Ref<TreeTask>& task, bool& hasExternalTree,
                                        TreeBuildState& state)
{
    if (task == nullptr)
        return -3;
    TreeOwnerBehavior* owner = record->Owner.Get();
    task->SetGameObject(owner->get_gameObject());
    task->SetTransform(owner->get_transform());
    task->SetOwner(owner);
    // A reference task gets no id and never enters TaskList; the root of its first external tree
    // takes the id and the entries prepared for it.
    if (auto* reference = dynamic_cast<TreeReferenceTask*>(task.Get()))
        return ExpandReference(record, reference, hasExternalTree, state);

    // Tested only for the task about to become id 0. When the tree's root is a reference task, the
    // test meets the spliced root instead, since that one is numbered first.
    if (record->TaskCount() == 0 && BuildTaskDisabled(task.Get()))
        return -6;
    // Read before the task is added, so the id equals its position in TaskList.
    const int32_t me = record->TaskCount();
    task->SetId(me);
    record->TaskList->Add(task);
    if (state.HasOverrides)
        ApplyVariableOverrides(state, task.Get());
    if (state.FromExternalTree)
    {
        if (auto* parent = dynamic_cast<TreeBranchTask*>(state.ParentTask.Get()))
        {
            // The last RelativeChildIndex entry is still this task's own, because the caller
            // pushed it just before the call. For the root of a first external tree this puts the
            // root where the reference task stood; a deeper task goes to the position it was read
            // from.
            parent->PlaceChild(task, record->RelativeChildIndex.back());
            if (state.NodeOffset != QuarnEngine::Vector2())
            {
                if (task->GetRunInfo() != nullptr)
                    task->GetRunInfo()->Position = state.NodeOffset;
                // Cleared after one use, so that only the first task placed under a parent takes
                // the reference task's position and the tasks after it keep their own.
                state.NodeOffset = QuarnEngine::Vector2{};
            }
        }
        else if (scripting::Ref<TreeSource> source = owner->GetSource())
        {
            // A tree spliced in at the very top has no parent to be placed under; it takes over
            // the position of the root in the owner's source.
            const scripting::Ref<TreeTask>& root = source->GetRootTask();
            if (root != nullptr && root->GetRunInfo() != nullptr && task->GetRunInfo() != nullptr)
                task->GetRunInfo()->Position = root->GetRunInfo()->Position;
        }
    }

    auto* branch = dynamic_cast<TreeBranchTask*>(task.Get());
    if (branch == nullptr)
    {
        // Leaves push null lists so that both vectors keep one entry per task; without them every
        // later id would point at the wrong entry.
        record->ChildrenIndex.emplace_back();
        record->ChildConditionIndex.emplace_back();
        const int32_t composite = record->ParentCompositeIndex[static_cast<size_t>(me)];
        // A condition is listed under its nearest enclosing composite, even when plain branches
        // lie between them; -1 means there is no such composite.
        if (dynamic_cast<TreeCondition*>(task.Get()) != nullptr && composite != -1)
            if (TaskIndexList* conditions = record->ChildConditionIndex[static_cast<size_t>(composite)].Get())
                conditions->Add(me);
        return 0;
    }
    const scripting::Ref<TreeBranchTask::ChildList> children = branch->GetChildren();
    if (children == nullptr || children->Count() == 0)
    {
        state.ErrorTaskIndex = me;
        state.ErrorTaskName = BuildTaskName(task.Get());
        return -1;
    }
    scripting::Ref<TaskIndexList> childIndexes = InstancePool::TakeInstance<TaskIndexList>();
    // The list comes from a pool and is cleared so that no index from an earlier use can end up in
    // this record.
    childIndexes->Clear();
    scripting::Ref<TaskIndexList> conditionIndexes = InstancePool::TakeInstance<TaskIndexList>();
    conditionIndexes->Clear();
    // Pushed before the children are built: their own entries must come after this one, and
    // conditions below look up their composite's list by its id while the loop still runs.
    record->ChildrenIndex.push_back(childIndexes);
    record->ChildConditionIndex.push_back(conditionIndexes);
    // Counted once: the extra roots of a reference task's trees join this list already built.
    const int32_t childCount = children->Count();
    // Every child starts from this task's enclosing composite, not from what a sibling left: a
    // branch that is no composite but holds several children would otherwise list its second
    // child's conditions under a composite inside the first child's subtree, which the second child
    // does not belong to.
    const int32_t enclosingComposite = state.CompositeParentIndex;
    const bool isComposite = dynamic_cast<TreeComposite*>(branch) != nullptr;
    for (int32_t i = 0; i < childCount && i < children->Count(); ++i)
    {
        // These entries belong to the id the child is about to get, which is the present
        // TaskCount. They must be pushed right before the recursive call, with no other task
        // numbered in between.
        record->ParentIndex.push_back(me);
        record->RelativeChildIndex.push_back(i);
        childIndexes->Add(record->TaskCount());
        // Set again for every child, because building the previous child's subtree leaves its own
        // values in the shared state.
        state.ParentTask = task;
        state.ParentIndex = me;
        state.CompositeParentIndex = isComposite ? me : enclosingComposite;
        record->ParentCompositeIndex.push_back(state.CompositeParentIndex);
        // Held here: splicing an external tree replaces a reference task in this very list.
        const scripting::Ref<TreeTask> child = (*children)[i];
        const int32_t outcome = AddTaskSubtree(record, child, hasExternalTree, state);
        if (outcome == -3)
        {
            state.ErrorTaskIndex = me;
            state.ErrorTaskName = BuildTaskName(task.Get());
        }
        if (outcome < 0)
            return outcome;
    }
    // The extra roots of a reference task join at the end of the children but were numbered where
    // the reference task stood; the tick looks children up by position, so list them by position.
    std::stable_sort(childIndexes->Items().begin(), childIndexes->Items().end(), [record](int32_t a, int32_t b) {
        return record->RelativeChildIndex[static_cast<size_t>(a)] < record->RelativeChildIndex[static_cast<size_t>(b)];
    });
    return 0;
}

// Checks every entry of the array before splicing any, then loads each tree into fresh tasks,
// registers the variable overrides for it and builds it through AddTaskSubtree. The two methods
// call each other, so an external tree may itself contain reference tasks.
int32_t BehaviorManager::ExpandReference(TreeRuntimeRecord* record, TreeTask* referenceTask, bool& hasExternalTree, TreeBuildState& state)
{
    // Kept alive: the first spliced root takes its place among its parent's children.
    const scripting::Ref<TreeReferenceTask> reference(static_cast<TreeReferenceTask*>(referenceTask));
    TreeOwnerBehavior* owner = record->Owner.Get();
    scripting::Ref<scripting::Array<scripting::Ref<ExternalTreeAsset>>> trees = reference->GetExternalTrees();
    if (trees == nullptr)
        return -2;
    std::vector<scripting::Ref<TreeSource>> collected;
    collected.reserve(static_cast<size_t>(trees->Length()));
    for (int32_t i = 0; i < trees->Length(); ++i)
    {
        const scripting::Ref<ExternalTreeAsset>& entry = (*trees)[i];
        if (QuarnEngine::Object::OperatorEqual(entry, nullptr))
        {
            // The reference task has no id of its own, so the error reports the id it would have
            // passed on.
            state.ErrorTaskIndex = record->TaskCount();
            state.ErrorTaskName = BuildTaskName(reference.Get());
            return -5;
        }
        if (entry->Source == nullptr)
            return -2;
        entry->Source->SetOwner(entry.Get());
        collected.push_back(entry->Source);
    }

    // Building the first tree overwrites these fields of the state, while every further root must
    // hang under the same parent and composite as the reference task.
    const scripting::Ref<TreeTask> savedParent = state.ParentTask;
    const int32_t savedParentIndex = state.ParentIndex;
    const int32_t savedComposite = state.CompositeParentIndex;
    const QuarnEngine::Vector2 savedPosition = reference->GetRunInfo() != nullptr ? reference->GetRunInfo()->Position : QuarnEngine::Vector2{};
    state.NodeOffset = savedPosition;
    // The depth tags the overrides added below, so that those of this reference can be dropped
    // without touching those of an enclosing one.
    ++state.Depth;
    for (size_t i = 0; i < collected.size(); ++i)
    {
        // Every expansion gets task objects of its own, even of an asset expanded before.
        scripting::Ref<TreeSource> copy = InstancePool::TakeInstance<TreeSource>();
        copy->SetOwner(collected[i]->GetOwner());
        collected[i]->LoadStoredForm(true, copy.Get());
        const scripting::Ref<TreeTask> root = copy->GetRootTask();
        scripting::Ref<VariableList> variables = copy->GetVariables();
        // Root and variables are held by the local references above, so the copy can be emptied.
        // It must go back to the pool without them, or a later user could meet this tree's tasks.
        // It is returned before the root is checked, so that a failed load gives it back too.
        copy->SetTasks(nullptr, nullptr, nullptr);
        copy->SetVariables(nullptr);
        copy->SetHasLoaded(false);
        copy->SetOwner(nullptr);
        InstancePool::ReturnInstance(copy);
        if (root == nullptr)
            return -2;
        if (dynamic_cast<TreeBranchTask*>(root.Get()) != nullptr && root->GetRunInfo() != nullptr)
            root->GetRunInfo()->Collapsed = reference->Collapsed;
        if (reference->Variables != nullptr)
            for (int32_t v = 0; v < reference->Variables->Length(); ++v)
                if (const scripting::Ref<SharedNamedVariableHolder>& holder = (*reference->Variables)[v])
                    if (scripting::Ref<NamedVariableHolder> named = holder->ReadValue())
                        state.AddOverride(named->Name, named, state.Depth);
        if (variables != nullptr)
            for (int32_t v = 0; v < variables->Count(); ++v)
            {
                const scripting::Ref<SharedVariable> variable = (*variables)[v];
                if (variable == nullptr)
                    continue;
                // A variable the owner already has under this name wins, and the spliced tasks are
                // pointed at it. Otherwise the tree's variable becomes the owner's, so a second
                // tree with the same name shares it.
                scripting::Ref<SharedVariable> used = owner->FindVariable(variable->GetName());
                if (used == nullptr)
                {
                    owner->AssignVariable(variable->GetName(), variable);
                    used = variable;
                }
                state.AddOverride(used->GetName(), used, state.Depth);
            }

        // The first root uses the entries the parent's loop pushed for the reference task; each
        // further root needs entries of its own.
        if (i > 0)
        {
            state.ParentTask = savedParent;
            state.ParentIndex = savedParentIndex;
            state.CompositeParentIndex = savedComposite;
            state.NodeOffset = savedPosition;
            auto* parent = dynamic_cast<TreeBranchTask*>(savedParent.Get());
            // Trees are counted from 0, so a parent with a limit of 1 accepts the first tree and
            // fails at i = 1. Without a parent there is no place for a second root.
            if (parent == nullptr || static_cast<int64_t>(i) >= parent->ChildLimit())
                return -4;
            const int32_t position = parent->GetChildren() != nullptr ? parent->GetChildren()->Count() : 0;
            record->ParentIndex.push_back(savedParentIndex);
            record->RelativeChildIndex.push_back(position);
            record->ParentCompositeIndex.push_back(savedComposite);
            // The parent's loop adds one index per original child, so the extra root has to be
            // added to its list here.
            record->ChildrenIndex[static_cast<size_t>(savedParentIndex)]->Add(record->TaskCount());
            // Must come before the root is built, since AddTaskSubtree places the task at this
            // position again and the slot has to exist.
            parent->InsertChild(root, position);
        }
        hasExternalTree = true;
        const bool wasFromExternalTree = state.FromExternalTree;
        state.FromExternalTree = true;
        const int32_t outcome = AddTaskSubtree(record, root, hasExternalTree, state);
        if (outcome < 0)
            return outcome;
        // Restored rather than cleared: inside an outer external tree the flag has to stay set for
        // the tasks that follow.
        state.FromExternalTree = wasFromExternalTree;
    }
    // Dropped once all trees are built, so that the overrides do not reach the tasks that follow
    // the reference in the enclosing tree. This must happen before Depth is lowered.
    if (state.HasOverrides)
        state.DropOverridesOfDepth(state.Depth);
    --state.Depth;
    return 0;
}

// Visits the serializable fields by reflection and replaces variables held directly or in arrays
// and lists, then descends into the held objects. A field that is null stays null, even if an
// override could match it.
void BehaviorManager::ApplyVariableOverrides(TreeBuildState& state, scripting::ScriptObject* object)
{
    if (object == nullptr)
        return;
    const scripting::ScriptClass* variableClass = scripting::ClassOf<SharedVariable>();
    const scripting::ScriptClass* engineObjectClass = scripting::ClassOf<QuarnEngine::Object>();
    auto* instance = static_cast<scripting::InstancePointer>(object);
    for (const scripting::ScriptField* field : TaskReflection::GetSerializableFields(object->GetClass()))
    {
        const scripting::Value value = field->GetValue(instance);
        if (value.GetKind() != scripting::ValueKind::Object || value.GetObject() == nullptr)
            continue;
        scripting::ScriptObject* held = value.GetObject();
        const scripting::ScriptClass* type = field->GetType();
        if (type == nullptr)
            continue;
        if (type->IsSubclassOf(variableClass))
        {
            // A null result means the field keeps its object, though that object's value may just
            // have been overwritten in place.
            if (scripting::Ref<SharedVariable> replacement = OverrideVariableField(state, type, held))
                field->SetValue(instance, scripting::Value(replacement));
        }
        else if (const scripting::ScriptClass* element = BuildElementClass(type))
        {
            const scripting::CollectionOps* ops = type->GetCollectionOps();
            // A collection class that does not offer count, get and set is passed over here, and
            // its elements keep their variables.
            if (element->IsSubclassOf(variableClass) && ops != nullptr && ops->count != nullptr && ops->get != nullptr && ops->set != nullptr)
                for (int32_t k = 0; k < ops->count(held); ++k)
                {
                    const scripting::Value item = ops->get(held, k);
                    if (item.GetKind() != scripting::ValueKind::Object)
                        continue;
                    if (scripting::Ref<SharedVariable> replacement = OverrideVariableField(state, element, item.GetObject()))
                        ops->set(held, k, scripting::Value(replacement));
                }
        }
        // Objects the field holds are walked too; engine objects are not the tree's to change.
        if (type->IsValueType() || type->IsSubclassOf(engineObjectClass))
            continue;
        // Visited holds just the chain of objects now being walked, which ends cycles. An object
        // reached again by a separate path is walked again, as it was popped in between.
        bool visiting = false;
        for (const scripting::ScriptObject* visited : state.Visited)
            visiting = visiting || visited == held;
        if (visiting)
            continue;
        state.Visited.push_back(held);
        // The walk continues into the value read at the start, not into a replacement that was
        // just stored in the field.
        ApplyVariableOverrides(state, held);
        state.Visited.pop_back();
    }
}

// Overrides in one of two ways: it returns a variable for the caller to store, or it copies the
// value into the existing variable and returns null. Null also stands for no match, so callers
// cannot tell the two apart.
scripting::Ref<SharedVariable> BehaviorManager::OverrideVariableField(TreeBuildState& state, const scripting::ScriptClass* declaredClass,
                                                                      scripting::ScriptObject* value)
{
    if (value == nullptr)
        return nullptr;
    SharedVariable* target = nullptr;
    if (auto* holder = dynamic_cast<SharedNamedVariableHolder*>(value))
    {
        // For a holder, the name that is looked up is that of the variable inside it.
        scripting::Ref<NamedVariableHolder> named = holder->ReadValue();
        target = named != nullptr ? named->Value.Get() : nullptr;
    }
    else
        target = dynamic_cast<SharedVariable*>(value);
    // Variables without a name cannot be matched and keep the value set on the task.
    if (target == nullptr || target->GetName().empty())
        return nullptr;
    VariableOverride* entry = state.FindOverride(target->GetName());
    if (entry == nullptr)
        return nullptr;
    const scripting::ScriptClass* variableClass = scripting::ClassOf<SharedVariable>();
    if (auto* named = dynamic_cast<NamedVariableHolder*>(entry->Value.Get()))
    {
        if (named->Name != target->GetName())
            return nullptr;
        // A field declared as the base class takes a holder of any type; any other field needs the
        // holder's type name to equal its class's full or short name.
        if (declaredClass != variableClass && named->TypeName != declaredClass->GetFullName() && named->TypeName != declaredClass->GetName())
            return nullptr;
        SharedVariable* overriding = named->Value.Get();
        if (overriding == nullptr)
            return nullptr;
        // A shared variable is stored itself, so field and override are one object from then on.
        // One that is not shared only lends its value: with an override of 5, the task's own
        // variable is set to 5 and stays separate.
        if (overriding->GetIsShared())
            return scripting::Ref<SharedVariable>(overriding);
        BuildCopyVariableValue(*target, *overriding);
        target->SetIsShared(false);
        return nullptr;
    }
    auto* overriding = dynamic_cast<SharedVariable*>(entry->Value.Get());
    if (overriding == nullptr)
        return nullptr;
    if (declaredClass != scripting::ClassOf<SharedNamedVariableHolder>())
    {
        // The class must match exactly unless the field is declared as the base class; on a
        // mismatch the field is left as it is.
        if (declaredClass == variableClass || overriding->GetClass() == declaredClass)
            return scripting::Ref<SharedVariable>(overriding);
        return nullptr;
    }
    // A field declared as a holder cannot take the plain variable in its place, so only the value
    // is copied into the variable inside the holder.
    BuildCopyVariableValue(*target, *overriding);
    return nullptr;
}
} // namespace Quarn::BehaviourTree
