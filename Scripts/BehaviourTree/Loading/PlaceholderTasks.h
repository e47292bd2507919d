#pragma once
#include "Scripts/BehaviourTree/TreeBranchTask.h"

namespace Quarn::BehaviourTree
{
// Stand-ins for stored tasks whose class this program does not have, so that such a tree still
// loads and shows where the task was; the loaders mark their names and comments. The branch form
// is used when other tasks name the missing one as their parent, and keeps those children.
class PlaceholderTask final : public TreeTask
{
public:
    ~PlaceholderTask() override;
};

class PlaceholderBranchTask final : public TreeBranchTask
{
public:
    ~PlaceholderBranchTask() override;
};

// Marks a placeholder's display name and comment, each unless it already carries its marker.
void MarkPlaceholderTask(TreeTask& task);
} // namespace Quarn::BehaviourTree
