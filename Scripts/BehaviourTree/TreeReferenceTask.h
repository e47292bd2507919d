#pragma once
#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/BehaviourTree/TreeTask.h"

namespace Quarn::BehaviourTree
{
class ExternalTreeAsset;
class SharedNamedVariableHolder;

#define TREE_REFERENCE_TASK_FIELDS(FIELD)                                                                          \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<ExternalTreeAsset>>>, ExternalTrees, ,               \
          .Attr<TooltipNote>("External behavior array that this task should reference"))                              \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<SharedNamedVariableHolder>>>, Variables, ,           \
          .Attr<TooltipNote>("Any variables that should be set for the specific tree"))                               \
    FIELD(public, bool, Collapsed, false)

// Stands for the roots of other trees: when the tree is built it is replaced by them, with its
// named variables overriding the spliced trees' variables of the same names. It never runs.
class TreeReferenceTask : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(TreeReferenceTask, TREE_REFERENCE_TASK_FIELDS);
    TreeReferenceTask();
    ~TreeReferenceTask() override;

    virtual scripting::Ref<scripting::Array<scripting::Ref<ExternalTreeAsset>>> GetExternalTrees();
    // Clears ExternalTrees.
    void RestoreDefaults() override;
};
} // namespace Quarn::BehaviourTree
