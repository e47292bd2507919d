#pragma once
// Whether a tree runs, as the behaviour manager's own files ask it on every task push and pop.
#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"

namespace Quarn::BehaviourTree
{
// A live owner whose tree runs, while the manager has any tree mapped.
[[gnu::always_inline]] inline bool ManagerOwnerRunning(bool anyTreeMapped, const TreeOwnerBehavior* owner)
{
    return anyTreeMapped && owner != nullptr && owner->nativePtr != nullptr && owner->GetExecutionStatus() == TaskStatus::Running;
}

inline bool BehaviorManager::RecordRunning(const TreeRuntimeRecord* record) const
{
    return record != nullptr && ManagerOwnerRunning(!m_TreeMap.empty(), record->Owner.Get());
}
} // namespace Quarn::BehaviourTree
