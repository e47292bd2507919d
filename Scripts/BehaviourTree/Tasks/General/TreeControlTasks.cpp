/*
 * Four actions that work on a tree component found through a TargetTreeCache. Begin calls Refresh
 * to pick the target, and Step asks Get for it and returns Failure when there is none. Stopping,
 * restarting and sending happen in Step, while StartBehaviorTree already starts its target in
 * Begin and uses Step to report progress. When it waits, a handler on the target's OnTreeEnded
 * sets a flag that Step polls, and Conclude takes the handler off again. Get checks the held
 * pointer anew at each call, so its result should not be kept from one step to the next.
 */
#include "Scripts/BehaviourTree/Tasks/General/TreeControlTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/Engine/GameObject.h"

namespace Quarn::BehaviourTree::Tasks
{
namespace
{
// An argument counts when its variable is present and not None.
bool TreeControlArgumentSet(const scripting::Ref<SharedVariable>& argument)
{
    return argument != nullptr && !argument->IsUnset();
}
} // namespace

// The cache keeps the tree's game object and, as a plain pointer, the tree component: a counted
// reference would tie a tree that controls itself (or two trees that control each other) into a
// cycle through their tasks. The pointer is only ever compared with the live tree components of the
// object, so a destroyed component is simply no longer found.
void TargetTreeCache::Refresh(const TreeTask& task, const scripting::Ref<SharedGameObject>& targetVariable,
                              const scripting::Ref<SharedInt>& groupVariable)
{
    // A missing variable and one that holds null are both passed on as null.
    scripting::Ref<QuarnEngine::GameObject> target = task.TargetOrOwnGameObject(targetVariable != nullptr ? targetVariable->ReadValue() : nullptr);
    // Returning here or at the empty list below leaves both fields untouched, so a tree found at
    // an earlier Begin remains the target.
    if (!QuarnEngine::Object::OperatorBool(target))
        return;
    scripting::Ref<QuarnEngine::ComponentArray<TreeOwnerBehavior>> trees = target->GetComponents<TreeOwnerBehavior>();
    const int32_t count = trees != nullptr ? trees->Length() : 0;
    if (count == 0)
        return;
    // Both fields change together because Get looks for m_Behavior among the components of
    // m_Object; a pair taken from two objects would not match.
    auto hold = [this, &target](const scripting::Ref<TreeOwnerBehavior>& tree) {
        m_Object = target;
        m_Behavior = tree.Get();
    };
    // The group is not consulted for a single tree: one in group 3 is taken even when group 0 is
    // asked for.
    if (count == 1)
    {
        hold((*trees)[0]);
        return;
    }
    const int32_t group = groupVariable->ReadValue();
    // With trees in groups 2, 5 and 5, asking for 5 holds index 1 and asking for 7 falls through
    // to the check below.
    for (int32_t i = 0; i < count; ++i)
        if ((*trees)[i]->GetGroupNumber() == group)
        {
            hold((*trees)[i]);
            return;
        }
    // The tree held may belong to a different object than the current target; it still wins over
    // index 0 as long as Get finds it.
    if (Get() == nullptr)
        hold((*trees)[0]);
}

TreeOwnerBehavior* TargetTreeCache::Get() const
{
    if (m_Behavior == nullptr || !QuarnEngine::Object::OperatorBool(m_Object))
        return nullptr;
    // The components are fetched again at each call, so one removed since Refresh drops out of the
    // search.
    scripting::Ref<QuarnEngine::ComponentArray<TreeOwnerBehavior>> trees = m_Object->GetComponents<TreeOwnerBehavior>();
    if (trees == nullptr)
        return nullptr;
    for (int32_t i = 0; i < trees->Length(); ++i)
        if ((*trees)[i].Get() == m_Behavior)
            return m_Behavior;
    return nullptr;
}

void TargetTreeCache::Forget()
{
    // From here Get returns null until a Refresh finds a tree.
    m_Object = nullptr;
    m_Behavior = nullptr;
}

StartBehaviorTree::StartBehaviorTree() = default;
StartBehaviorTree::~StartBehaviorTree() = default;

void StartBehaviorTree::Begin()
{
    // The start belongs in Begin because Step can run many times while waiting, and the target
    // should be started once per run.
    behavior.Refresh(*this, behaviorGameObject, group);
    TreeOwnerBehavior* found = behavior.Get();
    if (found == nullptr)
        return;
    // The started tree shares this tree's variable objects by name, whatever synchronizeVariables holds.
    if (Owner != nullptr)
        if (scripting::Ref<VariableList> variables = Owner->ListVariables())
            for (int32_t i = 0; i < variables->Count(); ++i)
                if (const scripting::Ref<SharedVariable>& variable = (*variables)[i])
                    found->AssignVariable(variable->GetName(), variable);
    // The variables are assigned before this call so that the target has them in place from its
    // start.
    found->StartTree();
    if (waitForCompletion->ReadValue())
    {
        // An end recorded in an earlier run must not complete this one.
        behaviorComplete = false;
        Unsubscribe();
        // Combine keeps the handlers others have attached, and its result has to be assigned back
        // to take effect.
        found->OnTreeEnded = TreeLifecycleHandler::Combine(found->OnTreeEnded, TreeLifecycleHandler::Bind<&StartBehaviorTree::BehaviorEnded>(this));
        m_Subscribed = true;
    }
}

TaskStatus StartBehaviorTree::Step()
{
    // This test comes first, so a target destroyed during the wait gives Failure, even if its end
    // was already recorded.
    if (behavior.Get() == nullptr)
        return TaskStatus::Failure;
    // The setting is read again at each step: switching it off during a wait gives Success at the
    // next one.
    if (!waitForCompletion->ReadValue() || behaviorComplete)
        return TaskStatus::Success;
    return TaskStatus::Running;
}

void StartBehaviorTree::Conclude()
{
    // A handler left attached would let the target go on calling into this task after it has
    // finished.
    Unsubscribe();
}

void StartBehaviorTree::RestoreDefaults()
{
    behaviorGameObject = nullptr;
    group = SharedInt::FromInt(0);
    waitForCompletion = SharedBool::FromBool(false);
    synchronizeVariables = SharedBool::FromBool(false);
}

void StartBehaviorTree::BehaviorEnded()
{
    // This just records the end; the status changes when Step next runs.
    behaviorComplete = true;
}

void StartBehaviorTree::Unsubscribe()
{
    if (!m_Subscribed)
        return;
    // Lowered before the lookup, so the mark is cleared even when the tree can no longer be found.
    m_Subscribed = false;
    // A tree destroyed meanwhile took its handlers with it.
    if (TreeOwnerBehavior* subscribed = behavior.Get())
        subscribed->OnTreeEnded = TreeLifecycleHandler::Remove(subscribed->OnTreeEnded, TreeLifecycleHandler::Bind<&StartBehaviorTree::BehaviorEnded>(this));
}

StopBehaviorTree::~StopBehaviorTree() = default;

void StopBehaviorTree::Begin()
{
    behavior.Refresh(*this, behaviorGameObject, group);
}

TaskStatus StopBehaviorTree::Step()
{
    TreeOwnerBehavior* found = behavior.Get();
    if (found == nullptr)
        return TaskStatus::Failure;
    // With no game object given, the target can be the very tree that runs this task.
    found->StopTree(pauseBehavior->ReadValue());
    return TaskStatus::Success;
}

void StopBehaviorTree::RestoreDefaults()
{
    behaviorGameObject = nullptr;
    group = SharedInt::FromInt(0);
    pauseBehavior = SharedBool::FromBool(false);
}

RestartBehaviorTree::~RestartBehaviorTree() = default;

void RestartBehaviorTree::Begin()
{
    behavior.Refresh(*this, behaviorGameObject, group);
}

TaskStatus RestartBehaviorTree::Step()
{
    TreeOwnerBehavior* found = behavior.Get();
    if (found == nullptr)
        return TaskStatus::Failure;
    // The cache holds an uncounted pointer, so this reference keeps the component object alive
    // from the stop through the start.
    scripting::Ref<TreeOwnerBehavior> keep(found);
    found->StopTree();
    found->StartTree();
    return TaskStatus::Success;
}

void RestartBehaviorTree::RestoreDefaults()
{
    // A Step after this returns Failure until another Begin has found a tree.
    behavior.Forget();
}

SendEvent::~SendEvent() = default;

void SendEvent::Begin()
{
    behavior.Refresh(*this, targetGameObject, group);
}

TaskStatus SendEvent::Step()
{
    TreeOwnerBehavior* found = behavior.Get();
    if (found == nullptr)
        return TaskStatus::Failure;
    const std::string name = eventName->ReadValue();
    // The tests run in order, so each GetValue is reached only for an argument known to be set.
    // With argument1 and argument3 set but argument2 None, the event carries argument1 alone.
    if (!TreeControlArgumentSet(argument1))
        found->SendEvent(name);
    else if (!TreeControlArgumentSet(argument2))
        found->SendEvent(name, argument1->GetValue());
    else if (!TreeControlArgumentSet(argument3))
        found->SendEvent(name, argument1->GetValue(), argument2->GetValue());
    else
        found->SendEvent(name, argument1->GetValue(), argument2->GetValue(), argument3->GetValue());
    // Success means the event was handed to the tree, not that a task there was listening for it.
    return TaskStatus::Success;
}

void SendEvent::RestoreDefaults()
{
    targetGameObject = nullptr;
    eventName = SharedString::FromString("");
}
} // namespace Quarn::BehaviourTree::Tasks

using Quarn::BehaviourTree::DescriptionNote;
using Quarn::BehaviourTree::HelpLinkNote;
using Quarn::BehaviourTree::IconNote;
using Quarn::BehaviourTree::OptionalVariableNote;
using Quarn::BehaviourTree::TooltipNote;
using Quarn::BehaviourTree::Tasks::kGeneralTasks;
using Quarn::BehaviourTree::Tasks::TaskHelpLink;

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::RestartBehaviorTree, kGeneralTasks, "RestartBehaviorTree",
                               RESTART_BEHAVIOR_TREE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<DescriptionNote>("Restarts a behavior tree, returns success after it has been restarted.");
    c.ClassAttr<IconNote>("{SkinColor}RestartBehaviorTreeIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "RestartBehaviorTree"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::SendEvent, kGeneralTasks, "SendEvent", SEND_EVENT_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<DescriptionNote>("Sends an event to the behavior tree, returns success after sending the event.");
    c.ClassAttr<IconNote>("{SkinColor}SendEventIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "SendEvent"));
}

// START_BEHAVIOR_TREE_FIELDS serves both the class declaration and this registration, so a field
// added to the list reaches both.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::StartBehaviorTree, kGeneralTasks, "StartBehaviorTree", START_BEHAVIOR_TREE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<DescriptionNote>("Start a new behavior tree and return success after it has been started.");
    c.ClassAttr<IconNote>("{SkinColor}StartBehaviorTreeIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "StartBehaviorTree"));
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::StopBehaviorTree, kGeneralTasks, "StopBehaviorTree", STOP_BEHAVIOR_TREE_FIELDS)
{
    Quarn::BehaviourTree::DeclareTaskClass<Quarn::BehaviourTree::TreeAction>(c);
    c.ClassAttr<DescriptionNote>("Pause or disable a behavior tree and return success after it has been stopped.");
    c.ClassAttr<IconNote>("{SkinColor}StopBehaviorTreeIcon.png");
    c.ClassAttr<HelpLinkNote>(TaskHelpLink("", "StopBehaviorTree"));
}
