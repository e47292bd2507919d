/*
 * Registers a task class that only carries data, an array of external trees and the variables to
 * set on them, for other code to read and splice in.
 */
#include "Scripts/BehaviourTree/TreeReferenceTask.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/BehaviourTree/ExternalTreeAsset.h"
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/BehaviourTree/VariableHolder.h"

namespace Quarn::BehaviourTree
{
TreeReferenceTask::TreeReferenceTask() = default;
TreeReferenceTask::~TreeReferenceTask() = default;

// Hands out the stored array itself, so a change to its elements shows in the task; null after
// RestoreDefaults.
scripting::Ref<scripting::Array<scripting::Ref<ExternalTreeAsset>>> TreeReferenceTask::GetExternalTrees()
{
    return ExternalTrees;
}

// Variables and Collapsed keep their values.
void TreeReferenceTask::RestoreDefaults()
{
    ExternalTrees = nullptr;
}
} // namespace Quarn::BehaviourTree

// The field list names TooltipNote unqualified and this block stands outside the namespace, hence
// the using-declaration.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::TreeReferenceTask, TreeStoredNames::kRuntimeLibrary, "TreeReferenceTask",
                               TREE_REFERENCE_TASK_FIELDS)
{
    using Quarn::BehaviourTree::TooltipNote;
    c.Base<Quarn::BehaviourTree::TreeAction>();
    c.ClassAttr<Quarn::BehaviourTree::DescriptionNote>(
        "Behavior Reference allows you to run another behavior tree within the current behavior tree.");
    c.ClassAttr<Quarn::BehaviourTree::IconNote>("BehaviorTreeReferenceIcon.png");
}
