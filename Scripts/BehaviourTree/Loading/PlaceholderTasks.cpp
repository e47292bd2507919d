#include "Scripts/BehaviourTree/Loading/PlaceholderTasks.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/BehaviourTree/Loading/TreeDataKeys.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"

namespace Quarn::BehaviourTree
{
namespace
{
// Replaces just the first "%s" by plain text search, so percent signs inside the inserted text
// have no effect; "Missing Task (%s)" with "Patrol" gives "Missing Task (Patrol)".
std::string PlaceholderFill(const char* format, const std::string& text)
{
    std::string filled = format;
    const size_t slot = filled.find("%s");
    if (slot != std::string::npos)
        filled.replace(slot, 2, text);
    return filled;
}
} // namespace

PlaceholderTask::~PlaceholderTask() = default;
PlaceholderBranchTask::~PlaceholderBranchTask() = default;

void MarkPlaceholderTask(TreeTask& task)
{
    if (task.GetDisplayName().find(TreeDataKeys::kPlaceholderNameMarker) == std::string::npos)
        task.SetDisplayName(PlaceholderFill(TreeDataKeys::kPlaceholderNameFormat, task.GetDisplayName()));
    TaskRunInfo* info = task.GetRunInfo().Get();
    // A task without run info gets the name mark alone. An earlier comment such as "Guard" is kept
    // behind the marker as " Comment: Guard"; an empty one adds nothing.
    if (info != nullptr && info->Comment.find(TreeDataKeys::kPlaceholderCommentMarker) == std::string::npos)
        info->Comment = PlaceholderFill(TreeDataKeys::kPlaceholderCommentFormat,
                                        info->Comment.empty() ? std::string() : PlaceholderFill(TreeDataKeys::kPlaceholderOldCommentFormat, info->Comment));
}
} // namespace Quarn::BehaviourTree

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::PlaceholderTask, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "PlaceholderTask")
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeTask>(c);
}

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::PlaceholderBranchTask, TreeStoredNames::kRuntimeLibrary.assembly,
                      TreeStoredNames::kRuntimeLibrary.nameSpace, "PlaceholderBranchTask")
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeBranchTask>(c);
}
