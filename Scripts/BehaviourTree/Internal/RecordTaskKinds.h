#pragma once
// The kind of a record's task as the behaviour manager's tick asks for it: from the kinds the record
// noted after the build, and from the task's class only for a task the record did not note there.
#include <cstdint>

#include "Scripts/BehaviourTree/TreeBranchTask.h"
#include "Scripts/BehaviourTree/TreeRuntimeRecord.h"

namespace Quarn::BehaviourTree
{
[[gnu::always_inline]] inline uint8_t RecordTaskKind(const TreeRuntimeRecord& record, int32_t index, const TreeTask* task)
{
    const uint8_t noted = record.NotedKind(index, task);
    return noted != 0 ? noted : TreeRuntimeRecord::KindOf(task);
}

// A set bit means the task's class derives from that kind, singly and not virtually, so the static
// conversion gives what the dynamic one would.
[[gnu::always_inline]] inline TreeBranchTask* RecordBranchAt(const TreeRuntimeRecord& record, int32_t index, TreeTask* task)
{
    return (RecordTaskKind(record, index, task) & TreeRuntimeRecord::kKindBranch) != 0 ? static_cast<TreeBranchTask*>(task) : nullptr;
}

[[gnu::always_inline]] inline TreeComposite* RecordCompositeAt(const TreeRuntimeRecord& record, int32_t index, TreeTask* task)
{
    return (RecordTaskKind(record, index, task) & TreeRuntimeRecord::kKindComposite) != 0 ? static_cast<TreeComposite*>(task) : nullptr;
}

[[gnu::always_inline]] inline TreeDecorator* RecordDecoratorAt(const TreeRuntimeRecord& record, int32_t index, TreeTask* task)
{
    return (RecordTaskKind(record, index, task) & TreeRuntimeRecord::kKindDecorator) != 0 ? static_cast<TreeDecorator*>(task) : nullptr;
}

[[gnu::always_inline]] inline bool RecordIsConditionAt(const TreeRuntimeRecord& record, int32_t index, const TreeTask* task)
{
    return (RecordTaskKind(record, index, task) & TreeRuntimeRecord::kKindCondition) != 0;
}

// The same for the task the record holds at the index; null when it holds none.
[[gnu::always_inline]] inline TreeBranchTask* RecordBranchAt(const TreeRuntimeRecord& record, int32_t index)
{
    return RecordBranchAt(record, index, record.TaskAt(index));
}

[[gnu::always_inline]] inline TreeComposite* RecordCompositeAt(const TreeRuntimeRecord& record, int32_t index)
{
    return RecordCompositeAt(record, index, record.TaskAt(index));
}
} // namespace Quarn::BehaviourTree
