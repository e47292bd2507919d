#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/TaskLibrary.h"

// Actions that act on a whole tree: start, stop, restart, send it an event. Each looks its target
// tree up again at every Begin, by a game object (its own when none is given) and a group number,
// keeps the last tree found between runs, and fails without logging while it has found none.
namespace Quarn::BehaviourTree::Tasks
{
// The tree component a tree-control task acts on.
class TargetTreeCache
{
public:
    // The target object's tree components in component order: exactly one is taken; of several, the
    // first of the group, else the one held while it still exists, else the first; with none on
    // the object (or no object) the one held stays.
    void Refresh(const TreeTask& task, const scripting::Ref<SharedGameObject>& targetVariable, const scripting::Ref<SharedInt>& groupVariable);
    // The tree held, or null when none was found or it has been destroyed since.
    TreeOwnerBehavior* Get() const;
    void Forget();

private:
    scripting::Ref<QuarnEngine::GameObject> m_Object;
    TreeOwnerBehavior* m_Behavior = nullptr;
};

#define START_BEHAVIOR_TREE_FIELDS(FIELD)                                                                                         \
    FIELD(public, scripting::Ref<SharedGameObject>, behaviorGameObject, ,                                                         \
          .Attr<TooltipNote>("The GameObject of the behavior tree that should be started. If null use the current behavior"))    \
    FIELD(public, scripting::Ref<SharedInt>, group, SharedInt::FromInt(0), .Attr<TooltipNote>("The group of the behavior tree that should be started")) \
    FIELD(public, scripting::Ref<SharedBool>, waitForCompletion, SharedBool::FromBool(false),                                     \
          .Attr<TooltipNote>("Should this task wait for the behavior tree to complete?"))                                        \
    FIELD(public, scripting::Ref<SharedBool>, synchronizeVariables, SharedBool::FromBool(false),                                  \
          .Attr<TooltipNote>("Should the variables be synchronized?"))

// Starts (or resumes) the target tree, which first shares this tree's variables by name (whatever
// synchronizeVariables holds). With waitForCompletion it runs until the target tree ends.
class StartBehaviorTree : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(StartBehaviorTree, START_BEHAVIOR_TREE_FIELDS);
    StartBehaviorTree();
    ~StartBehaviorTree() override;
    void Begin() override;
    TaskStatus Step() override;
    void Conclude() override;
    void RestoreDefaults() override;

private:
    void BehaviorEnded();
    // Stops listening to the tree it subscribed to, if any.
    void Unsubscribe();

    TargetTreeCache behavior;
    bool behaviorComplete = false;
    // Listening to the held tree's end, between Begin and Conclude.
    bool m_Subscribed = false;
};

#define STOP_BEHAVIOR_TREE_FIELDS(FIELD)                                                                                          \
    FIELD(public, scripting::Ref<SharedGameObject>, behaviorGameObject, ,                                                         \
          .Attr<TooltipNote>("The GameObject of the behavior tree that should be stopped. If null use the current behavior"))    \
    FIELD(public, scripting::Ref<SharedInt>, group, SharedInt::FromInt(0), .Attr<TooltipNote>("The group of the behavior tree that should be stopped")) \
    FIELD(public, scripting::Ref<SharedBool>, pauseBehavior, SharedBool::FromBool(false),                                         \
          .Attr<TooltipNote>("Should the behavior be paused or completely disabled"))

// Pauses the target tree (pauseBehavior) or stops it.
class StopBehaviorTree : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(StopBehaviorTree, STOP_BEHAVIOR_TREE_FIELDS);
    ~StopBehaviorTree() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;

private:
    TargetTreeCache behavior;
};

#define RESTART_BEHAVIOR_TREE_FIELDS(FIELD)                                                                                       \
    FIELD(public, scripting::Ref<SharedGameObject>, behaviorGameObject, ,                                                         \
          .Attr<TooltipNote>("The GameObject of the behavior tree that should be restarted. If null use the current behavior"))  \
    FIELD(public, scripting::Ref<SharedInt>, group, SharedInt::FromInt(0), .Attr<TooltipNote>("The group of the behavior tree that should be restarted"))

// Stops the target tree through its own stop (which pauses a tree set to pause when disabled) and
// starts it again: a paused tree goes on where it was, any other starts over from its root.
class RestartBehaviorTree : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(RestartBehaviorTree, RESTART_BEHAVIOR_TREE_FIELDS);
    ~RestartBehaviorTree() override;
    void Begin() override;
    TaskStatus Step() override;
    // Forgets the tree found; the configuration stays.
    void RestoreDefaults() override;

private:
    TargetTreeCache behavior;
};

#define SEND_EVENT_FIELDS(FIELD)                                                                                                      \
    FIELD(public, scripting::Ref<SharedGameObject>, targetGameObject, ,                                                               \
          .Attr<TooltipNote>("The GameObject of the behavior tree that should have the event sent to it. If null use the current behavior")) \
    FIELD(public, scripting::Ref<SharedString>, eventName, SharedString::FromString(""), .Attr<TooltipNote>("The event to send"))      \
    FIELD(public, scripting::Ref<SharedInt>, group, SharedInt::FromInt(0),                                                            \
          .Attr<TooltipNote>("The group of the behavior tree that the event should be sent to"))                                     \
    FIELD(public, scripting::Ref<SharedVariable>, argument1, ,                                                                        \
          .Attr<TooltipNote>("Optionally specify a first argument to send").Attr<OptionalVariableNote>())                            \
    FIELD(public, scripting::Ref<SharedVariable>, argument2, ,                                                                        \
          .Attr<TooltipNote>("Optionally specify a second argument to send").Attr<OptionalVariableNote>())                           \
    FIELD(public, scripting::Ref<SharedVariable>, argument3, ,                                                                        \
          .Attr<TooltipNote>("Optionally specify a third argument to send").Attr<OptionalVariableNote>())

// Sends the named event to the target tree with the leading arguments that are set: the first
// missing or None argument ends the list.
class SendEvent : public TreeAction
{
    SCRIPT_DECLARE_FIELDS(SendEvent, SEND_EVENT_FIELDS);
    ~SendEvent() override;
    void Begin() override;
    TaskStatus Step() override;
    void RestoreDefaults() override;

private:
    TargetTreeCache behavior;
};
} // namespace Quarn::BehaviourTree::Tasks
