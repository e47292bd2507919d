#pragma once
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

namespace Quarn::BehaviourTree
{
class TreeOwnerBehavior;
}

// State-machine actions that drive the behaviour trees of a game object: send a tree an event,
// start one (and wait for it), stop or pause one. The tree is the target's tree component whose
// group matches, else its first; a target without one leaves the action nothing to act on, and it
// finishes.
namespace Quarn::BehaviourTree::Tasks::Plovan
{
#define TREE_ACTION_TARGET_FIELDS(FIELD)                                                                                   \
    FIELD(public, scripting::Ref<StateMachine::FsmOwnerOrObject>, gameObject, ,                                           \
          .Attr<StateMachine::FsmTooltipAttribute>("The GameObject that contains the behavior tree component"))            \
    FIELD(public, scripting::Ref<StateMachine::FsmInteger>, group, , .Attr<StateMachine::FsmTooltipAttribute>("The group of the behavior tree"))

#define SEND_BEHAVIOR_TREE_EVENT_ACTION_FIELDS(FIELD) \
    TREE_ACTION_TARGET_FIELDS(FIELD)                  \
    FIELD(public, scripting::Ref<StateMachine::FsmString>, eventName, , .Attr<StateMachine::FsmTooltipAttribute>("The name of the event"))

class SendBehaviorTreeEventAction final : public StateMachine::FsmAction
{
    SCRIPT_DECLARE_FIELDS(SendBehaviorTreeEventAction, SEND_BEHAVIOR_TREE_EVENT_ACTION_FIELDS);
    SendBehaviorTreeEventAction();
    ~SendBehaviorTreeEventAction() override;
    void RestoreDefaults() override;
    void Enter() override;

private:
    scripting::Ref<TreeOwnerBehavior> m_BehaviorTree;
};

#define START_BEHAVIOR_TREE_ACTION_FIELDS(FIELD)                                                                                        \
    TREE_ACTION_TARGET_FIELDS(FIELD)                                                                                                    \
    FIELD(public, scripting::Ref<StateMachine::FsmBool>, waitUntilFinished, ,                                                          \
          .Attr<StateMachine::FsmTooltipAttribute>("Should the action wait for the behavior tree to finish executing?"))               \
    FIELD(public, scripting::Ref<StateMachine::FsmBool>, synchronizeLocalVariables, ,                                                  \
          .Attr<StateMachine::FsmTooltipAttribute>("Should the local variables be synchronized between Skellan and Plovan?"))          \
    FIELD(public, scripting::Ref<StateMachine::FsmBool>, synchronizeGlobalVariables, ,                                                 \
          .Attr<StateMachine::FsmTooltipAttribute>("Should the global variables be synchronized between Skellan and Plovan?"))         \
    FIELD(public, scripting::Ref<StateMachine::FsmBool>, result, ,                                                                     \
          .Attr<StateMachine::FsmTooltipAttribute>("The results after the behavior tree has finished running."))

// Starts or resumes the tree; waiting, it stays active until the tree's status leaves running and
// then stores whether it succeeded. Leaving the state copies the tree's variables back when asked.
class StartBehaviorTreeAction final : public StateMachine::FsmAction
{
    SCRIPT_DECLARE_FIELDS(StartBehaviorTreeAction, START_BEHAVIOR_TREE_ACTION_FIELDS);
    StartBehaviorTreeAction();
    ~StartBehaviorTreeAction() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
    void Leave() override;

private:
    scripting::Ref<TreeOwnerBehavior> m_BehaviorTree;
};

#define STOP_BEHAVIOR_TREE_ACTION_FIELDS(FIELD) \
    TREE_ACTION_TARGET_FIELDS(FIELD)            \
    FIELD(public, scripting::Ref<StateMachine::FsmBool>, pause, , .Attr<StateMachine::FsmTooltipAttribute>("Should the behavior tree be paused?"))

class StopBehaviorTreeAction final : public StateMachine::FsmAction
{
    SCRIPT_DECLARE_FIELDS(StopBehaviorTreeAction, STOP_BEHAVIOR_TREE_ACTION_FIELDS);
    StopBehaviorTreeAction();
    ~StopBehaviorTreeAction() override;
    void RestoreDefaults() override;
    void Enter() override;

private:
    scripting::Ref<TreeOwnerBehavior> m_BehaviorTree;
};
} // namespace Quarn::BehaviourTree::Tasks::Plovan
