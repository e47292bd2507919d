#pragma once
#include <cstdint>

namespace Quarn::StateMachine
{
class FsmInstance;
class FsmVariableSet;
} // namespace Quarn::StateMachine

namespace Quarn::BehaviourTree
{
class BehaviorManager;
class IVariableSource;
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

// Copies between a machine's variables and a tree's by name. The machine's set is walked kind by
// kind (bool, colour, float, game object, integer, object, quaternion, rect, text, 2-vector,
// 3-vector; material and texture variables are never copied), each kind in the set's order; a
// machine variable whose name the tree source does not know is skipped. A tree value of another
// type than the machine variable's raises System.InvalidCastException (a null for a value kind
// System.NullReferenceException) and ends the copy there; what was copied before stays. Nothing
// happens when the set or the source is null.
void CopyTreeVariablesToFsm(StateMachine::FsmVariableSet* variables, IVariableSource* source);
void CopyFsmVariablesToTree(StateMachine::FsmVariableSet* variables, IVariableSource* source);
// The same between the machines' global set and the trees' global variables, when both exist.
void CopyTreeGlobalsToFsm();
void CopyFsmGlobalsToTree();
} // namespace Quarn::BehaviourTree::Tasks::Plovan::PlovanBridge
