/*
 * Connects a behaviour tree to the engine component that owns it: engine messages arrive here, and
 * activation, deactivation and physics events go on to the shared manager. The source holds the
 * tasks and variables; the variable calls load it on demand through EnsureLoaded, which also
 * brings in the external tree when one is set. Physics messages pass only for the kinds that
 * ComputeHandledEvents has flagged, so the root must be loaded before that runs. The component
 * also keeps the table of running task routines, the event handlers by class and name, and a
 * snapshot of default values.
 */
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"

#include <functional>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/ExternalTreeAsset.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Scripts/BehaviourTree/SharedVariable.h"
#include "Scripts/BehaviourTree/TaskHandlers.h"
#include "Scripts/BehaviourTree/TaskReflection.h"
#include "Scripts/BehaviourTree/TaskRoutines.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/BehaviourTree/Internal/TreeEngineLog.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/Collision2D.h"
#include "Scripts/Engine/ControllerColliderHit.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Transform.h"

namespace Quarn::BehaviourTree
{
namespace
{
// The declared-handler bit of each event kind, in kind order.
constexpr uint32_t kOwnerEventHandlerBits[kTreeEventKindCount] = {
    kHandlerCollisionEnter,   kHandlerCollisionExit,   kHandlerCollisionStay,   kHandlerTriggerEnter,       kHandlerTriggerExit,
    kHandlerTriggerStay,      kHandlerCollisionEnter2D, kHandlerCollisionExit2D, kHandlerCollisionStay2D,   kHandlerTriggerEnter2D,
    kHandlerTriggerExit2D,    kHandlerTriggerStay2D,   kHandlerControllerColliderHit, kHandlerLateStep,     kHandlerFixedStep,
};

// Turns a missing source into the script runtime's null error, which script code can catch,
// instead of dereferencing a null pointer.
TreeSource& OwnerSourceOf(const scripting::Ref<TreeSource>& source)
{
    if (source == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return *source;
}

// A task, then its children in order. A missing task is skipped, or, for the searches by class,
// raises System.NullReferenceException (a tree not loaded yet has no root to search). The visitor
// returns true to stop.
bool OwnerWalkTasks(const scripting::Ref<TreeTask>& task, const std::function<bool(const scripting::Ref<TreeTask>&)>& visit,
                    bool missingTaskRaises = false)
{
    if (task == nullptr)
    {
        if (missingTaskRaises)
            throw System::NullReferenceException("Object reference not set to an instance of an object");
        return false;
    }
    if (visit(task))
        return true;
    // A true from any depth returns through each level at once, so later siblings are not visited.
    // Tasks that are not branches end the descent here.
    if (auto* branch = dynamic_cast<TreeBranchTask*>(task.Get()))
        if (const scripting::Ref<TreeBranchTask::ChildList>& children = branch->GetChildren())
            for (int32_t i = 0; i < children->Count(); ++i)
                if (OwnerWalkTasks((*children)[i], visit, missingTaskRaises))
                    return true;
    return false;
}

// Tells the values that belong to the tree's variables from those that belong to a single task.
// SaveOrRestoreDefaults leaves the former out of its task snapshot.
bool OwnerIsSharedOrGlobalVariable(const scripting::Value& value)
{
    // The kind is tested first because only an object value has an object to cast.
    if (value.GetKind() != scripting::ValueKind::Object)
        return false;
    auto* variable = dynamic_cast<SharedVariable*>(value.GetObject());
    return variable != nullptr && (variable->GetIsShared() || variable->GetIsGlobal());
}
} // namespace

// The source receives this pointer while the owner is still being constructed, so its constructor
// may keep the address but must not rely on members declared after Source.
TreeOwnerBehavior::TreeOwnerBehavior() : Source(scripting::MakeRef<TreeSource>(this)) {}

TreeOwnerBehavior::~TreeOwnerBehavior()
{
    // References to the source can outlive this component, so its back pointer is cleared here.
    // The comparison leaves the pointer alone when the source has since been given another owner.
    if (Source != nullptr && Source->GetOwner() == this)
        Source->SetOwner(nullptr);
}

std::string TreeOwnerBehavior::GetTreeName() const
{
    return OwnerSourceOf(Source).GetTreeName();
}

void TreeOwnerBehavior::SetTreeName(std::string name)
{
    OwnerSourceOf(Source).SetTreeName(std::move(name));
}

std::string TreeOwnerBehavior::GetTreeDescription() const
{
    return OwnerSourceOf(Source).GetTreeDescription();
}

void TreeOwnerBehavior::SetTreeDescription(std::string description)
{
    OwnerSourceOf(Source).SetTreeDescription(std::move(description));
}

void TreeOwnerBehavior::StartTree()
{
    // Creation comes first so that the first tree to start brings the manager into being. Instance
    // is still checked, and without a manager the start does nothing.
    BehaviorManager::CreateIfMissing();
    if (BehaviorManager* manager = BehaviorManager::Instance())
        manager->ActivateTree(this);
}

void TreeOwnerBehavior::StopTree()
{
    StopTree(PauseOnDisable);
}

// Hands the pause choice to the manager and remembers it, because OnEnable later uses m_IsPaused
// to decide between resuming and starting. Without a manager the remembered value stays as it was.
void TreeOwnerBehavior::StopTree(bool pause)
{
    BehaviorManager* manager = BehaviorManager::Instance();
    if (manager == nullptr)
        return;
    manager->DeactivateTree(this, pause);
    m_IsPaused = pause;
}

// Swaps the external tree. When the asset really changes, the running tree is ended first, with
// pause false, while ExternalTree still names the old asset. The start at the end depends only on
// StartOnEnable, so it is requested even when the same asset is set again.
void TreeOwnerBehavior::SetExternalTree(scripting::Ref<ExternalTreeAsset> asset)
{
    if (QuarnEngine::Object::OperatorNotEqual(asset, ExternalTree))
    {
        if (BehaviorManager* manager = BehaviorManager::Instance())
            manager->DeactivateTree(this, false);
        // Clearing the loaded mark makes the next EnsureLoaded force a load from the new asset;
        // otherwise the source would still count as loaded with the old tree.
        if (Source != nullptr)
            Source->SetHasLoaded(false);
    }
    ExternalTree = std::move(asset);
    if (StartOnEnable)
        StartTree();
}

void TreeOwnerBehavior::Start()
{
    if (StartOnEnable)
        StartTree();
    // From here on OnEnable may start the tree by itself.
    m_Initialized = true;
    // Runs after StartTree because the computation reads the root task without loading anything.
    // If there is no root at this point, every event flag ends up false.
    ComputeHandledEvents();
}

// Resumes a tree that was paused by a disable, or starts it afresh. An enable that arrives before
// Start finds m_Initialized false and leaves the first start to Start, so the tree is not started
// twice.
void TreeOwnerBehavior::OnEnable()
{
    BehaviorManager* manager = BehaviorManager::Instance();
    if (manager != nullptr && m_IsPaused)
    {
        manager->ActivateTree(this);
        // Cleared once the tree is resumed, so that a later enable does not take this branch again
        // unless another stop has paused the tree.
        m_IsPaused = false;
    }
    else if (StartOnEnable && m_Initialized)
        StartTree();
}

// Uses the overload that takes PauseOnDisable as the pause choice, which makes that setting decide
// whether the next enable resumes the tree.
void TreeOwnerBehavior::OnDisable()
{
    StopTree();
}

// Draws the gizmos of the attached tree and of the detached tasks, according to the view mode.
// Both engine gizmo messages lead here and differ only in the flag: under WhenSelected the
// unselected call returns at once.
void TreeOwnerBehavior::DrawTreeGizmos(bool selected)
{
    // The field bears its type's name, as the stored owner names it: the type is named in full here.
    using Mode = ::Quarn::BehaviourTree::GizmoViewMode;
    if (GizmoViewMode == Mode::Never || (GizmoViewMode == Mode::WhenSelected && !selected))
        return;
    // In play mode the selected view is limited to a tree that is running; outside play mode this
    // test does not apply and the tree is drawn.
    if (GizmoViewMode == Mode::WhenSelected && QuarnEngine::Application::get_isPlaying() && m_ExecutionStatus != TaskStatus::Running)
        return;
    EnsureLoaded();
    const bool runningOnly = GizmoViewMode == Mode::RunningTasks;
    // The type is spelled out as std::function because the lambda calls itself through the
    // captured variable, which a variable declared with auto could not do inside its own
    // initializer.
    std::function<void(const scripting::Ref<TreeTask>&)> draw = [&](const scripting::Ref<TreeTask>& task) {
        if (task == nullptr)
            return;
        const scripting::Ref<TaskRunInfo>& info = task->GetRunInfo();
        // In running-only mode a task passes if it is running or being rechecked; one without run
        // info fails. The return also cuts off the children, so a running task below a parent that
        // fails the test is not drawn.
        if (runningOnly && (info == nullptr || (!info->Rechecking && info->ExecutionStatus != static_cast<int32_t>(TaskStatus::Running))))
            return;
        task->DrawGizmos();
        if (auto* branch = dynamic_cast<TreeBranchTask*>(task.Get()))
            if (const scripting::Ref<TreeBranchTask::ChildList>& children = branch->GetChildren())
                for (int32_t i = 0; i < children->Count(); ++i)
                    draw((*children)[i]);
    };
    // Source needs no null test here, as EnsureLoaded has already raised for a missing one.
    draw(Source->GetRootTask());
    // Detached tasks hang under no root, so the walk from the root cannot reach them and each
    // needs a call of its own.
    if (const scripting::Ref<TaskList>& detached = Source->GetDetachedTasks())
        for (int32_t i = 0; i < detached->Count(); ++i)
            draw((*detached)[i]);
}

void TreeOwnerBehavior::OnDrawGizmos()
{
    DrawTreeGizmos(false);
}

void TreeOwnerBehavior::OnDrawGizmosSelected()
{
    // The icon depends only on its own setting and is drawn even when the view mode suppresses the
    // task gizmos.
    if (ShowGizmoIcon)
        if (scripting::Ref<QuarnEngine::Transform> transform = get_transform())
        {
            QuarnEngine::Vector3 position = transform->get_position();
            QuarnEngine::Gizmos::INTERNAL_CALL_DrawIcon(position, TreeStoredNames::kTreeOwnerGizmoIcon, true);
        }
    DrawTreeGizmos(true);
}

// Gate for the physics messages below. The flag is read first, so a kind that no task handles
// costs one array lookup. A true result also means the manager exists, which is why the callers
// use Instance without testing it again.
bool TreeOwnerBehavior::ForwardsEvent(TreeEventKind kind) const
{
    return m_HandlesEvent[static_cast<size_t>(kind)] && BehaviorManager::Instance() != nullptr;
}

// This and the following messages share one pattern: test the gate for their own kind, then pass
// the engine's object and this owner to the manager, which needs the owner to know whose tasks are
// meant. The kind and the manager method must agree in each of them, since the compiler does not
// check the pairing.
void TreeOwnerBehavior::OnCollisionEnter(scripting::Ref<QuarnEngine::Collision> collision)
{
    if (ForwardsEvent(TreeEventKind::CollisionEnter))
        BehaviorManager::Instance()->OnCollisionEnter(collision.Get(), this);
}
void TreeOwnerBehavior::OnCollisionExit(scripting::Ref<QuarnEngine::Collision> collision)
{
    if (ForwardsEvent(TreeEventKind::CollisionExit))
        BehaviorManager::Instance()->OnCollisionExit(collision.Get(), this);
}
void TreeOwnerBehavior::OnCollisionStay(scripting::Ref<QuarnEngine::Collision> collision)
{
    if (ForwardsEvent(TreeEventKind::CollisionStay))
        BehaviorManager::Instance()->OnCollisionStay(collision.Get(), this);
}
void TreeOwnerBehavior::OnTriggerEnter(scripting::Ref<QuarnEngine::Collider> other)
{
    if (ForwardsEvent(TreeEventKind::TriggerEnter))
        BehaviorManager::Instance()->OnTriggerEnter(other.Get(), this);
}
void TreeOwnerBehavior::OnTriggerExit(scripting::Ref<QuarnEngine::Collider> other)
{
    if (ForwardsEvent(TreeEventKind::TriggerExit))
        BehaviorManager::Instance()->OnTriggerExit(other.Get(), this);
}
void TreeOwnerBehavior::OnTriggerStay(scripting::Ref<QuarnEngine::Collider> other)
{
    if (ForwardsEvent(TreeEventKind::TriggerStay))
        BehaviorManager::Instance()->OnTriggerStay(other.Get(), this);
}
// Follows the same route as the collision messages, but under a kind of its own, so a task that
// handles only ordinary collisions does not open it.
void TreeOwnerBehavior::OnControllerColliderHit(scripting::Ref<QuarnEngine::ControllerColliderHit> hit)
{
    if (ForwardsEvent(TreeEventKind::ControllerColliderHit))
        BehaviorManager::Instance()->OnControllerColliderHit(hit.Get(), this);
}
// The 2D messages have separate kinds and flags: a tree whose tasks handle only the 3D collision
// does not receive this one, and the other way round.
void TreeOwnerBehavior::OnCollisionEnter2D(scripting::Ref<QuarnEngine::Collision2D> collision)
{
    if (ForwardsEvent(TreeEventKind::CollisionEnter2D))
        BehaviorManager::Instance()->OnCollisionEnter2D(collision.Get(), this);
}
void TreeOwnerBehavior::OnCollisionExit2D(scripting::Ref<QuarnEngine::Collision2D> collision)
{
    if (ForwardsEvent(TreeEventKind::CollisionExit2D))
        BehaviorManager::Instance()->OnCollisionExit2D(collision.Get(), this);
}
void TreeOwnerBehavior::OnCollisionStay2D(scripting::Ref<QuarnEngine::Collision2D> collision)
{
    if (ForwardsEvent(TreeEventKind::CollisionStay2D))
        BehaviorManager::Instance()->OnCollisionStay2D(collision.Get(), this);
}
void TreeOwnerBehavior::OnTriggerEnter2D(scripting::Ref<QuarnEngine::Collider2D> other)
{
    if (ForwardsEvent(TreeEventKind::TriggerEnter2D))
        BehaviorManager::Instance()->OnTriggerEnter2D(other.Get(), this);
}
void TreeOwnerBehavior::OnTriggerExit2D(scripting::Ref<QuarnEngine::Collider2D> other)
{
    if (ForwardsEvent(TreeEventKind::TriggerExit2D))
        BehaviorManager::Instance()->OnTriggerExit2D(other.Get(), this);
}
void TreeOwnerBehavior::OnTriggerStay2D(scripting::Ref<QuarnEngine::Collider2D> other)
{
    if (ForwardsEvent(TreeEventKind::TriggerStay2D))
        BehaviorManager::Instance()->OnTriggerStay2D(other.Get(), this);
}

// Makes sure the source holds the tree, from its own stored form or from the external asset. It is
// called ahead of variable access and drawing; later calls ask for an unforced load unless the
// source has been marked as not loaded.
void TreeOwnerBehavior::EnsureLoaded()
{
    TreeSource& source = OwnerSourceOf(Source);
    if (QuarnEngine::Object::OperatorEqual(ExternalTree, nullptr))
    {
        source.LoadStoredForm(false, &source);
        return;
    }
    // With an external tree, the owner's own variables are set aside before the external form is
    // loaded, so that they can be put back over it afterwards.
    scripting::Ref<VariableList> ownVariables;
    bool inheriting = false;
    if (!HasInheritedVariables)
    {
        source.LoadStoredForm(false, &source);
        ownVariables = source.GetVariables();
        // Set once, so the owner's variables are laid over the external tree on the first load
        // only. Later calls skip the copy and cannot overwrite variables that were assigned in the
        // meantime.
        HasInheritedVariables = true;
        inheriting = true;
    }
    TreeSource& external = OwnerSourceOf(ExternalTree->Source);
    external.SetOwner(ExternalTree.Get());
    // The load is forced on the first inheritance, although the owner's own form has just been
    // loaded, and again whenever the source is marked as not loaded, for example after
    // SetExternalTree.
    external.LoadStoredForm(inheriting || !source.GetHasLoaded(), &source);
    // Assigning after the load lets the owner win on equal names: if both define a variable called
    // Speed, the owner's is the last one assigned under that name.
    if (inheriting && ownVariables != nullptr)
        for (int32_t i = 0; i < ownVariables->Count(); ++i)
            if (const scripting::Ref<SharedVariable>& variable = (*ownVariables)[i])
                source.AssignVariable(variable->GetName(), variable);
}

// Flags each event kind that at least one task handles. The tree is walked once per kind, and each
// walk stops at the first task that declares the handler. The flags are a snapshot, so they need
// computing again if the tasks change.
void TreeOwnerBehavior::ComputeHandledEvents()
{
    const scripting::Ref<TreeTask> root = Source != nullptr ? Source->GetRootTask() : nullptr;
    for (int32_t kind = 0; kind < kTreeEventKindCount; ++kind)
        m_HandlesEvent[static_cast<size_t>(kind)] = OwnerWalkTasks(root, [kind](const scripting::Ref<TreeTask>& task) {
            // The loop counter serves both as the kind and as the index into the bit table, so the
            // table must stay in the order of the enum.
            return (GetDeclaredTaskHandlers(task->GetClass()) & kOwnerEventHandlerBits[kind]) != 0;
        });
}

std::string TreeOwnerBehavior::OwnerDisplayName()
{
    scripting::Ref<QuarnEngine::GameObject> object = get_gameObject();
    return object != nullptr ? object->get_name() : std::string();
}

scripting::Ref<TreeSource> TreeOwnerBehavior::GetSource()
{
    return Source;
}

void TreeOwnerBehavior::SetSource(scripting::Ref<TreeSource> source)
{
    Source = std::move(source);
}

scripting::Ref<QuarnEngine::Object> TreeOwnerBehavior::OwnerObject()
{
    return scripting::Ref<QuarnEngine::Object>(this);
}

scripting::Ref<SharedVariable> TreeOwnerBehavior::FindVariable(const std::string& name)
{
    EnsureLoaded();
    // EnsureLoaded has raised by now if Source is null, so the direct access is covered.
    return Source->FindVariable(name);
}

void TreeOwnerBehavior::AssignVariable(const std::string& name, const scripting::Ref<SharedVariable>& variable)
{
    EnsureLoaded();
    Source->AssignVariable(name, variable);
}

// Writes into the variable object that already exists, so whoever holds that object sees the new
// value; AssignVariable passes a whole variable to the source instead. An unknown name is logged
// and creates nothing.
void TreeOwnerBehavior::AssignVariableValue(const std::string& name, const scripting::Value& value)
{
    if (scripting::Ref<SharedVariable> variable = FindVariable(name))
        variable->SetValue(value);
    else
        TreeEngineLog(2, "Unable to find a variable named " + name);
}

int32_t TreeOwnerBehavior::OwnerObjectId()
{
    return GetObjectId();
}

scripting::Ref<VariableList> TreeOwnerBehavior::ListVariables()
{
    EnsureLoaded();
    return Source->GetVariables();
}

// Returns the first match in walk order, parents before children, or null. It does not load the
// tree, and without a root it simply finds nothing.
scripting::Ref<TreeTask> TreeOwnerBehavior::FindTaskByName(const std::string& name)
{
    scripting::Ref<TreeTask> found;
    OwnerWalkTasks(OwnerSourceOf(Source).GetRootTask(), [&](const scripting::Ref<TreeTask>& task) {
        if (task->GetDisplayName() != name)
            return false;
        found = task;
        return true;
    });
    return found;
}

scripting::Ref<TaskList> TreeOwnerBehavior::FindTasksByName(const std::string& name)
{
    scripting::Ref<TaskList> found = TaskList::New();
    OwnerWalkTasks(OwnerSourceOf(Source).GetRootTask(), [&](const scripting::Ref<TreeTask>& task) {
        if (task->GetDisplayName() == name)
            found->Add(task);
        // Returning false keeps the walk going, so every task of that name is collected. With no
        // match the caller gets an empty list, not null.
        return false;
    });
    return found;
}

scripting::Ref<TaskList> TreeOwnerBehavior::ActiveActionTasks()
{
    BehaviorManager* manager = BehaviorManager::Instance();
    // Null here means there is no manager, which callers have to tell apart from a list without
    // entries.
    return manager != nullptr ? manager->ActiveActionTasks(this) : nullptr;
}

// Matches the exact class only; a derived class does not count. The final true makes a missing
// task raise, but only if the walk meets it before a match: a hit in the first child returns
// before an empty second slot is looked at.
scripting::Ref<TreeTask> TreeOwnerBehavior::FindTaskOfClass(const scripting::ScriptClass* exactClass)
{
    scripting::Ref<TreeTask> found;
    OwnerWalkTasks(
        OwnerSourceOf(Source).GetRootTask(),
        [&](const scripting::Ref<TreeTask>& task) {
            if (task->GetClass() != exactClass)
                return false;
            found = task;
            return true;
        },
        true);
    return found;
}

// Unlike the single search, this one loads the tree first and visits every task, so an empty child
// slot anywhere raises and no partial result is returned.
std::vector<scripting::Ref<TreeTask>> TreeOwnerBehavior::FindTasksOfClass(const scripting::ScriptClass* baseClass)
{
    EnsureLoaded();
    std::vector<scripting::Ref<TreeTask>> found;
    OwnerWalkTasks(
        OwnerSourceOf(Source).GetRootTask(),
        [&](const scripting::Ref<TreeTask>& task) {
            if (task->GetClass()->IsSubclassOf(baseClass))
                found.push_back(task);
            return false;
        },
        true);
    return found;
}

// The first call takes a snapshot of variable and task values, and each later call writes it back.
// Task values are stored by position in the walk, not by identity, so the tree must keep its shape
// and order between the two.
void TreeOwnerBehavior::SaveOrRestoreDefaults()
{
    TreeSource& source = OwnerSourceOf(Source);
    if (!m_HasSavedValues)
    {
        m_HasSavedValues = true;
        m_SavedVariableValues.clear();
        m_SavedTaskValues.clear();
        if (scripting::Ref<VariableList> variables = source.GetVariables())
            for (int32_t i = 0; i < variables->Count(); ++i)
                if (const scripting::Ref<SharedVariable>& variable = (*variables)[i])
                    m_SavedVariableValues.emplace_back(variable->GetName(), variable->GetValue());
        OwnerWalkTasks(source.GetRootTask(), [this](const scripting::Ref<TreeTask>& task) {
            SavedFields saved;
            for (const scripting::ScriptField* field : TaskReflection::GetPublicFields(task->GetClass()))
            {
                scripting::Value value = field->GetValue(static_cast<scripting::InstancePointer>(task.Get()));
                // Shared and global variables are left out because they belong to the variable
                // list, which is saved separately above.
                if (!OwnerIsSharedOrGlobalVariable(value))
                    saved.emplace_back(field->GetName(), std::move(value));
            }
            // Pushed even when no field was saved, since each task must occupy one entry for the
            // positions to line up on restore.
            m_SavedTaskValues.push_back(std::move(saved));
            return false;
        });
        return;
    }
    // AssignVariableValue looks each variable up by name, so one that has been removed since the
    // snapshot is logged and the rest are still restored.
    for (const auto& [name, value] : m_SavedVariableValues)
        AssignVariableValue(name, value);
    // Counts tasks in walk order. A root with two leaves saved entries 0, 1 and 2; if a third leaf
    // is appended later, it asks for index 3 against a size of 3 and raises, after the first three
    // tasks were already restored.
    size_t index = 0;
    OwnerWalkTasks(source.GetRootTask(), [this, &index](const scripting::Ref<TreeTask>& task) {
        // A tree that now holds more tasks than were saved takes the list's index error.
        if (index >= m_SavedTaskValues.size())
            throw System::ArgumentOutOfRangeException("index");
        const SavedFields& saved = m_SavedTaskValues[index++];
        // Fields are found again by name on the task's current class, and a name that is no longer
        // there is skipped.
        for (const auto& [name, value] : saved)
            if (const scripting::ScriptField* field =
                    task->GetClass()->GetField(name, scripting::kBindingInstance | scripting::kBindingPublic))
                field->SetValue(static_cast<scripting::InstancePointer>(task.Get()), value);
        return false;
    });
}

scripting::Ref<QuarnEngine::Coroutine> TreeOwnerBehavior::StartTaskRoutine(TreeTask* task, const std::string& routineName)
{
    // An empty value stands for the absent argument, so both overloads share one path.
    return StartTaskRoutine(task, routineName, scripting::Value());
}

scripting::Ref<QuarnEngine::Coroutine> TreeOwnerBehavior::StartTaskRoutine(TreeTask* task, const std::string& routineName,
                                                                           const scripting::Value& argument)
{
    if (task == nullptr)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    const TaskRoutineFunction routine = FindTaskRoutine(task->GetClass(), routineName);
    // An unknown routine name is reported and gives null, whereas a null task raises. Callers must
    // therefore be ready for a null coroutine.
    if (routine == nullptr)
    {
        TreeEngineLog(2, "Unable to start the routine " + routineName + ": the task " + task->GetClass()->GetFullName() + " has no routine of that name");
        return nullptr;
    }
    scripting::Ref<TaskCoroutineRecord> record = scripting::MakeRef<TaskCoroutineRecord>(this, routine(task, argument), routineName);
    // Recorded before the runner starts, not after: a routine that ends in its first step reports
    // its end while the runner is being started, and with the record not yet listed that report
    // would take another running routine of the name off the table (so that stopping the name no
    // longer reaches it) and leave this finished record listed for good.
    m_Routines[routineName].push_back(record);
    // The local reference keeps the record alive through this call, even if the routine ends in
    // its first step and TaskRoutineEnded takes it out of the table.
    record->Coroutine = StartCoroutine_Auto(record->Run());
    return record->Coroutine;
}

// Only marks the records of that name, all of them if several run at once. They stay listed until
// TaskRoutineEnded removes them, and an unknown name does nothing.
void TreeOwnerBehavior::StopTaskRoutine(const std::string& routineName)
{
    auto found = m_Routines.find(routineName);
    if (found != m_Routines.end())
        for (const scripting::Ref<TaskCoroutineRecord>& record : found->second)
            record->Stopped = true;
}

void TreeOwnerBehavior::StopAllTaskRoutines()
{
    StopAllCoroutines();
    // The engine never resumes the runners it stopped, so none of them would remove its record: left
    // listed, every stop would add its dead records for the owner's whole life, each holding its
    // task's routine, and their names could never leave the table again.
    std::unordered_map<std::string, std::vector<scripting::Ref<TaskCoroutineRecord>>> stopped;
    // The swap empties the table before any record is marked, while the local map keeps the
    // records alive until the loop is done.
    stopped.swap(m_Routines);
    for (auto& [name, records] : stopped)
        for (const scripting::Ref<TaskCoroutineRecord>& record : records)
            record->Stopped = true;
}

// Removes one finished record, found by identity because several routines may run under the same
// name. It tolerates a name that is no longer listed, as is the case after StopAllTaskRoutines.
void TreeOwnerBehavior::TaskRoutineEnded(TaskCoroutineRecord* record, const std::string& routineName)
{
    auto found = m_Routines.find(routineName);
    if (found == m_Routines.end())
        return;
    std::vector<scripting::Ref<TaskCoroutineRecord>>& records = found->second;
    for (auto it = records.begin(); it != records.end(); ++it)
        if (it->Get() == record)
        {
            records.erase(it);
            // The erase invalidates the iterator, so the loop has to end here.
            break;
        }
    // An emptied name is dropped, so GetRoutineRecords answers null for it and not an empty
    // vector.
    if (records.empty())
        m_Routines.erase(found);
}

// The pointer leads into the live table: it dangles once the last record of that name ends or all
// routines are stopped, so use it at once and do not keep it.
const std::vector<scripting::Ref<TaskCoroutineRecord>>* TreeOwnerBehavior::GetRoutineRecords(const std::string& routineName) const
{
    auto found = m_Routines.find(routineName);
    return found != m_Routines.end() ? &found->second : nullptr;
}

// Creates the entry for the class and the name when either is absent, leaving an empty slot to
// fill. Code that only looks should use FindEventSlot, which adds nothing.
scripting::Ref<scripting::ScriptObject>& TreeOwnerBehavior::MakeEventSlot(const scripting::ScriptClass* handlerClass, const std::string& name)
{
    return m_Events[handlerClass][name];
}

// Handlers are keyed by handler class first and then by name, so the same event name can carry
// separate handlers for different argument signatures.
scripting::Ref<scripting::ScriptObject>* TreeOwnerBehavior::FindEventSlot(const scripting::ScriptClass* handlerClass, const std::string& name)
{
    auto byType = m_Events.find(handlerClass);
    if (byType == m_Events.end())
        return nullptr;
    auto byName = byType->second.find(name);
    return byName != byType->second.end() ? &byName->second : nullptr;
}

void TreeOwnerBehavior::RegisterEvent(const std::string& name, const scripting::Ref<TreeEventHandler>& handler)
{
    RegisterHandler(name, handler);
}

void TreeOwnerBehavior::UnregisterEvent(const std::string& name, const scripting::Ref<TreeEventHandler>& handler)
{
    UnregisterHandler(name, handler);
}

scripting::Ref<scripting::ScriptObject> TreeOwnerBehavior::FindEventHandler(const std::string& name, const scripting::ScriptClass* handlerClass) const
{
    // The lookup changes nothing; it shares the slot search of the writers.
    const scripting::Ref<scripting::ScriptObject>* slot = const_cast<TreeOwnerBehavior*>(this)->FindEventSlot(handlerClass, name);
    return slot != nullptr ? *slot : nullptr;
}

// Invokes only the handler registered without arguments under this name; handlers of another
// signature sit under another class and are not reached. An event nobody registered for is
// ignored.
void TreeOwnerBehavior::SendEvent(const std::string& name)
{
    if (scripting::Ref<TreeEventHandler> handler = scripting::RefCast<TreeEventHandler>(FindEventHandler(name, scripting::ClassOf<TreeEventHandler>())))
        handler->Invoke();
}
void TreeOwnerBehavior::SendEvent(const std::string& name, scripting::Value argument)
{
    // The explicit template argument selects the typed send for one generic value, and so the
    // handler class that goes with it. The overloads for two and three arguments do the same.
    SendEvent<scripting::Value>(name, std::move(argument));
}
void TreeOwnerBehavior::SendEvent(const std::string& name, scripting::Value first, scripting::Value second)
{
    SendEvent<scripting::Value, scripting::Value>(name, std::move(first), std::move(second));
}
void TreeOwnerBehavior::SendEvent(const std::string& name, scripting::Value first, scripting::Value second, scripting::Value third)
{
    SendEvent<scripting::Value, scripting::Value, scripting::Value>(name, std::move(first), std::move(second), std::move(third));
}

void TreeOwnerBehavior::RaiseTreeStarted()
{
    // The handler is copied to a local first, so a callback that replaces or clears OnTreeStarted
    // does not drop the one being invoked. The other two lifecycle events work the same way.
    if (scripting::Ref<TreeLifecycleHandler> handler = OnTreeStarted)
        handler->Invoke();
}
void TreeOwnerBehavior::RaiseTreeRestarted()
{
    if (scripting::Ref<TreeLifecycleHandler> handler = OnTreeRestarted)
        handler->Invoke();
}
void TreeOwnerBehavior::RaiseTreeEnded()
{
    if (scripting::Ref<TreeLifecycleHandler> handler = OnTreeEnded)
        handler->Invoke();
}

// A missing source gives an empty string here, where GetTreeName would raise, so an incomplete
// owner can still be printed.
std::string TreeOwnerBehavior::ToString()
{
    return Source != nullptr ? Source->ToString() : std::string();
}
} // namespace Quarn::BehaviourTree

// Publishes the event kinds to the script runtime by name. A new kind needs an entry here and also
// its bit, at the matching position, in the handler table that ComputeHandledEvents reads.
SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::TreeEventKind, TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kRuntimeLibrary.nameSpace,
                      "TreeEventKind")
{
    using Quarn::BehaviourTree::TreeEventKind;
    c.Item("CollisionEnter", TreeEventKind::CollisionEnter);
    c.Item("CollisionExit", TreeEventKind::CollisionExit);
    c.Item("CollisionStay", TreeEventKind::CollisionStay);
    c.Item("TriggerEnter", TreeEventKind::TriggerEnter);
    c.Item("TriggerExit", TreeEventKind::TriggerExit);
    c.Item("TriggerStay", TreeEventKind::TriggerStay);
    c.Item("CollisionEnter2D", TreeEventKind::CollisionEnter2D);
    c.Item("CollisionExit2D", TreeEventKind::CollisionExit2D);
    c.Item("CollisionStay2D", TreeEventKind::CollisionStay2D);
    c.Item("TriggerEnter2D", TreeEventKind::TriggerEnter2D);
    c.Item("TriggerExit2D", TreeEventKind::TriggerExit2D);
    c.Item("TriggerStay2D", TreeEventKind::TriggerStay2D);
    c.Item("ControllerColliderHit", TreeEventKind::ControllerColliderHit);
    // LateStep and FixedStep get a flag like the other kinds, but no message method in this class
    // forwards them.
    c.Item("LateStep", TreeEventKind::LateStep);
    c.Item("FixedStep", TreeEventKind::FixedStep);
}

SCRIPT_REGISTER_CLASS(Quarn::BehaviourTree::GizmoViewMode, TreeStoredNames::kRuntimeLibrary.assembly, TreeStoredNames::kRuntimeLibrary.nameSpace,
                      "GizmoViewMode")
{
    using Quarn::BehaviourTree::GizmoViewMode;
    c.Item("RunningTasks", GizmoViewMode::RunningTasks);
    // DrawTreeGizmos has no test for AllTasks: it is the case left over when no other mode
    // restricts the drawing.
    c.Item("AllTasks", GizmoViewMode::AllTasks);
    c.Item("WhenSelected", GizmoViewMode::WhenSelected);
    c.Item("Never", GizmoViewMode::Never);
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::TreeOwnerBehavior, TreeStoredNames::kRuntimeLibrary, "TreeOwnerBehavior",
                               TREE_OWNER_BEHAVIOR_FIELDS)
{
    using Quarn::BehaviourTree::TreeOwnerBehavior;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // The engine messages are bound by their string names, so renaming a C++ method leaves the
    // script name intact, and a newly handled message needs a line here besides its method.
    c.Method<&TreeOwnerBehavior::Start>("Start");
    c.Method<&TreeOwnerBehavior::OnEnable>("OnEnable");
    c.Method<&TreeOwnerBehavior::OnDisable>("OnDisable");
    c.Method<&TreeOwnerBehavior::OnDrawGizmos>("OnDrawGizmos");
    c.Method<&TreeOwnerBehavior::OnDrawGizmosSelected>("OnDrawGizmosSelected");
    c.Method<&TreeOwnerBehavior::OnCollisionEnter>("OnCollisionEnter");
    c.Method<&TreeOwnerBehavior::OnCollisionExit>("OnCollisionExit");
    c.Method<&TreeOwnerBehavior::OnCollisionStay>("OnCollisionStay");
    c.Method<&TreeOwnerBehavior::OnTriggerEnter>("OnTriggerEnter");
    c.Method<&TreeOwnerBehavior::OnTriggerExit>("OnTriggerExit");
    c.Method<&TreeOwnerBehavior::OnTriggerStay>("OnTriggerStay");
    c.Method<&TreeOwnerBehavior::OnControllerColliderHit>("OnControllerColliderHit");
    c.Method<&TreeOwnerBehavior::OnCollisionEnter2D>("OnCollisionEnter2D");
    c.Method<&TreeOwnerBehavior::OnCollisionExit2D>("OnCollisionExit2D");
    c.Method<&TreeOwnerBehavior::OnCollisionStay2D>("OnCollisionStay2D");
    c.Method<&TreeOwnerBehavior::OnTriggerEnter2D>("OnTriggerEnter2D");
    c.Method<&TreeOwnerBehavior::OnTriggerExit2D>("OnTriggerExit2D");
    c.Method<&TreeOwnerBehavior::OnTriggerStay2D>("OnTriggerStay2D");
}
