#pragma once
#include <cstdint>

namespace Quarn::StateMachine
{
class FsmInstance;
}

namespace Quarn::BehaviourTree
{
class BehaviorManager;
class TreeTask;
} // namespace Quarn::BehaviourTree

// How the two kits answer each other: a machine hands its result to the tree task waiting for it,
// and the behavior manager ends the machine of a waiting task it pops.
namespace Quarn::BehaviourTree::Tasks::Plovan::PlovanBridge
{
// Writes the status (2 success, 1 failure) into the RunFSM or StartFSM registered for the machine
// when that task holds this very machine; nothing without a manager or a registered task.
void ReportFsmResult(BehaviorManager* manager, StateMachine::FsmInstance* machine, int32_t status);
// Called for a popped StartFSM that waited: raises its end event and, with resetOnComplete,
// restarts its machine. The manager's stop operation for machines; installed at start-up.
bool StopFsmTask(TreeTask* task);
} // namespace Quarn::BehaviourTree::Tasks::Plovan::PlovanBridge
