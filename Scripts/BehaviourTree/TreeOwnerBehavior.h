#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <type_traits>
#include <unordered_map>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/DelegateDeclaration.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Platform/ScriptRuntime/Value.h"
#include "Scripts/BehaviourTree/Loading/TreeInterfaces.h"
#include "Scripts/BehaviourTree/TaskStatus.h"
#include "Scripts/BehaviourTree/TreeBranchTask.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace Quarn::BehaviourTree
{
class ExternalTreeAsset;
class TaskCoroutineRecord;

// Handlers of tree events. A handler's type is the types of its arguments (none, or one to three,
// taken by value); handlers of one type registered under one name are combined and run in
// registration order. The untyped forms take boxed values of any type.
using TreeEventHandler = scripting::Delegate<void()>;
template<class... A>
using TypedTreeEventHandler = scripting::Delegate<void(A...)>;
using TreeEventHandler1 = TypedTreeEventHandler<scripting::Value>;
using TreeEventHandler2 = TypedTreeEventHandler<scripting::Value, scripting::Value>;
using TreeEventHandler3 = TypedTreeEventHandler<scripting::Value, scripting::Value, scripting::Value>;
// The argument type a send passes on: a character pointer travels as text.
template<class A>
using TreeEventArgument =
    std::conditional_t<std::is_same_v<std::decay_t<A>, const char*> || std::is_same_v<std::decay_t<A>, char*>, std::string, std::decay_t<A>>;
// Raised when the tree starts, restarts and ends.
using TreeLifecycleHandler = scripting::Delegate<void()>;

// The engine messages a tree's tasks may handle, as indexes into HandlesEvent.
enum class TreeEventKind : int32_t
{
    CollisionEnter = 0,
    CollisionExit = 1,
    CollisionStay = 2,
    TriggerEnter = 3,
    TriggerExit = 4,
    TriggerStay = 5,
    CollisionEnter2D = 6,
    CollisionExit2D = 7,
    CollisionStay2D = 8,
    TriggerEnter2D = 9,
    TriggerExit2D = 10,
    TriggerStay2D = 11,
    ControllerColliderHit = 12,
    LateStep = 13,
    FixedStep = 14,
};
inline constexpr int32_t kTreeEventKindCount = 15;

// Which tasks draw gizmos.
enum class GizmoViewMode : int32_t
{
    RunningTasks = 0,
    AllTasks = 1,
    WhenSelected = 2,
    Never = 3,
};

#define TREE_OWNER_BEHAVIOR_FIELDS(FIELD)                                                                     \
    FIELD(protected, bool, StartOnEnable, true, .Attr<QuarnEngine::SerializeField>())                         \
    FIELD(protected, bool, PauseOnDisable, false, .Attr<QuarnEngine::SerializeField>())                       \
    FIELD(protected, bool, RestartOnComplete, false, .Attr<QuarnEngine::SerializeField>())                    \
    FIELD(protected, bool, TraceTaskChanges, false, .Attr<QuarnEngine::SerializeField>())                     \
    FIELD(protected, int32_t, Group, 0, .Attr<QuarnEngine::SerializeField>())                                 \
    FIELD(protected, bool, RestoreValuesOnRestart, false, .Attr<QuarnEngine::SerializeField>())               \
    FIELD(protected, scripting::Ref<ExternalTreeAsset>, ExternalTree, , .Attr<QuarnEngine::SerializeField>()) \
    FIELD(protected, bool, HasInheritedVariables, false, .Attr<QuarnEngine::SerializeField>())                \
    FIELD(protected, scripting::Ref<TreeSource>, Source, , .Attr<QuarnEngine::SerializeField>())              \
    FIELD(public, ::Quarn::BehaviourTree::GizmoViewMode, GizmoViewMode, ::Quarn::BehaviourTree::GizmoViewMode::RunningTasks) \
    FIELD(public, bool, ShowGizmoIcon, true)

// The component that owns and runs one behaviour tree: its stored tree (or an external tree asset
// run in its place), the designer's options, the tree's variables by name and task searches.
class TreeOwnerBehavior : public QuarnEngine::ScriptBehaviour, public ITreeOwner
{
    SCRIPT_DECLARE_FIELDS(TreeOwnerBehavior, TREE_OWNER_BEHAVIOR_FIELDS);
    TreeOwnerBehavior();
    ~TreeOwnerBehavior() override;

    bool GetStartOnEnable() const { return StartOnEnable; }
    void SetStartOnEnable(bool value) { StartOnEnable = value; }
    bool GetPauseOnDisable() const { return PauseOnDisable; }
    void SetPauseOnDisable(bool value) { PauseOnDisable = value; }
    bool GetRestartOnComplete() const { return RestartOnComplete; }
    void SetRestartOnComplete(bool value) { RestartOnComplete = value; }
    bool GetTraceTaskChanges() const { return TraceTaskChanges; }
    void SetTraceTaskChanges(bool value) { TraceTaskChanges = value; }
    int32_t GetGroup() const { return Group; }
    void SetGroup(int32_t group) { Group = group; }
    int32_t GetGroupNumber() const { return Group; }
    bool GetRestoreValuesOnRestart() const { return RestoreValuesOnRestart; }
    void SetRestoreValuesOnRestart(bool value) { RestoreValuesOnRestart = value; }
    const scripting::Ref<ExternalTreeAsset>& GetExternalTree() const { return ExternalTree; }
    bool GetHasInheritedVariables() const { return HasInheritedVariables; }
    void SetHasInheritedVariables(bool value) { HasInheritedVariables = value; }
    TaskStatus GetExecutionStatus() const { return m_ExecutionStatus; }
    void SetExecutionStatus(TaskStatus status) { m_ExecutionStatus = status; }
    bool GetIsPaused() const { return m_IsPaused; }
    const std::array<bool, kTreeEventKindCount>& GetHandlesEvent() const { return m_HandlesEvent; }
    // The source's name and description texts.
    std::string GetTreeName() const;
    void SetTreeName(std::string name);
    std::string GetTreeDescription() const;
    void SetTreeDescription(std::string description);

    // Through the behavior manager, made when missing; nothing happens without one.
    void StartTree();
    // Without an argument, pauses when PauseOnDisable is set.
    void StopTree();
    void StopTree(bool pause);
    // A changed asset stops the tree and makes the next EnsureLoaded load again; with StartOnEnable
    // the tree starts (again).
    void SetExternalTree(scripting::Ref<ExternalTreeAsset> asset);
    // The engine's messages.
    void Start();
    void OnEnable();
    void OnDisable();
    // Draws the tasks' gizmos by GizmoViewMode: in RunningTasks mode only tasks that run or are being
    // rechecked, with what lies below them.
    void DrawTreeGizmos(bool selected);
    void OnDrawGizmos();
    // The gizmo pass of a selected object: the owner's icon at the object, then the tasks' gizmos.
    void OnDrawGizmosSelected();
    // The physics messages, handed to the behavior manager when some task of the tree handles them.
    void OnCollisionEnter(scripting::Ref<QuarnEngine::Collision> collision);
    void OnCollisionExit(scripting::Ref<QuarnEngine::Collision> collision);
    void OnCollisionStay(scripting::Ref<QuarnEngine::Collision> collision);
    void OnTriggerEnter(scripting::Ref<QuarnEngine::Collider> other);
    void OnTriggerExit(scripting::Ref<QuarnEngine::Collider> other);
    void OnTriggerStay(scripting::Ref<QuarnEngine::Collider> other);
    void OnControllerColliderHit(scripting::Ref<QuarnEngine::ControllerColliderHit> hit);
    void OnCollisionEnter2D(scripting::Ref<QuarnEngine::Collision2D> collision);
    void OnCollisionExit2D(scripting::Ref<QuarnEngine::Collision2D> collision);
    void OnCollisionStay2D(scripting::Ref<QuarnEngine::Collision2D> collision);
    void OnTriggerEnter2D(scripting::Ref<QuarnEngine::Collider2D> other);
    void OnTriggerExit2D(scripting::Ref<QuarnEngine::Collider2D> other);
    void OnTriggerStay2D(scripting::Ref<QuarnEngine::Collider2D> other);
    bool GetInitialized() const { return m_Initialized; }
    // Loads the owner's tree on demand; with an external tree, the owner's own variables are carried
    // over onto it once, on its first load.
    void EnsureLoaded();
    // Whether some task reachable from the root has a class that itself defines the kind's handler;
    // run at start. Without a loaded root every flag stays clear.
    void ComputeHandledEvents();

    // ITreeOwner: the game object's name, the source, this component, the variables by name.
    std::string OwnerDisplayName() override;
    scripting::Ref<TreeSource> GetSource() override;
    void SetSource(scripting::Ref<TreeSource> source) override;
    scripting::Ref<QuarnEngine::Object> OwnerObject() override;
    scripting::Ref<SharedVariable> FindVariable(const std::string& name) override;
    void AssignVariable(const std::string& name, const scripting::Ref<SharedVariable>& variable) override;
    // Logs an error naming the variable when the tree has none of that name.
    void AssignVariableValue(const std::string& name, const scripting::Value& value) override;
    int32_t OwnerObjectId() override;
    scripting::Ref<VariableList> ListVariables();

    // Depth first from the root, a task before its children; DisplayName compared exactly.
    scripting::Ref<TreeTask> FindTaskByName(const std::string& name);
    scripting::Ref<TaskList> FindTasksByName(const std::string& name);
    // The running action tasks on top of the tree's stacks; null without a manager or a running tree.
    scripting::Ref<TaskList> ActiveActionTasks();
    // The first task whose class is exactly T, searching the root the source holds now (no load). A
    // missing root or child raises System.NullReferenceException, in both searches.
    template<class T>
    scripting::Ref<T> FindTask()
    {
        return scripting::Ref<T>(static_cast<T*>(FindTaskOfClass(scripting::ClassOf<T>()).Get()));
    }
    // Every task of class T or a class derived from it, after loading the tree.
    template<class T>
    scripting::Ref<scripting::List<scripting::Ref<T>>> FindTasks()
    {
        auto found = scripting::List<scripting::Ref<T>>::New();
        for (const scripting::Ref<TreeTask>& task : FindTasksOfClass(scripting::ClassOf<T>()))
            found->Add(scripting::Ref<T>(static_cast<T*>(task.Get())));
        return found;
    }
    scripting::Ref<TreeTask> FindTaskOfClass(const scripting::ScriptClass* exactClass);
    std::vector<scripting::Ref<TreeTask>> FindTasksOfClass(const scripting::ScriptClass* baseClass);

    // The first call saves the tree's variable values and its tasks' public field values (shared
    // and global variables left out); later calls restore them.
    void SaveOrRestoreDefaults();

    // Runs the task's routine of that name (its class's routine table) as a coroutine of this
    // component, recorded under the name; a class without such a routine is reported and gives null.
    scripting::Ref<QuarnEngine::Coroutine> StartTaskRoutine(TreeTask* task, const std::string& routineName);
    scripting::Ref<QuarnEngine::Coroutine> StartTaskRoutine(TreeTask* task, const std::string& routineName, const scripting::Value& argument);
    // Every routine started under the name ends at its next resumption; nothing when none runs.
    void StopTaskRoutine(const std::string& routineName);
    // Stops every coroutine of this component at once and forgets every routine record.
    void StopAllTaskRoutines();
    // A record's runner ended: the record leaves the table, and the name with its last record.
    void TaskRoutineEnded(TaskCoroutineRecord* record, const std::string& routineName);
    // The records running under the name; null when none.
    const std::vector<scripting::Ref<TaskCoroutineRecord>>* GetRoutineRecords(const std::string& routineName) const;

    // Tree events: a send reaches only the handlers registered with exactly its argument types (a
    // one-argument send of a text never reaches a handler of an int, nor a handler of boxed values).
    // Registering one handler twice makes it run twice; unregistering removes its last registration.
    // The typed forms are used where the delegate's definition (Platform/ScriptRuntime/Delegate.h)
    // is seen; the forms of boxed arguments are also offered without it.
    void RegisterEvent(const std::string& name, const scripting::Ref<TreeEventHandler>& handler);
    template<class... A>
        requires(sizeof...(A) >= 1 && sizeof...(A) <= 3)
    void RegisterEvent(const std::string& name, const scripting::Ref<TypedTreeEventHandler<A...>>& handler)
    {
        static_assert((std::is_same_v<A, TreeEventArgument<A>> && ...), "tree event handlers take their arguments by value, text as std::string");
        RegisterHandler(name, handler);
    }
    void UnregisterEvent(const std::string& name, const scripting::Ref<TreeEventHandler>& handler);
    template<class... A>
        requires(sizeof...(A) >= 1 && sizeof...(A) <= 3)
    void UnregisterEvent(const std::string& name, const scripting::Ref<TypedTreeEventHandler<A...>>& handler)
    {
        UnregisterHandler(name, handler);
    }
    // The combined handler of that handler class under the name; null when there is none.
    scripting::Ref<scripting::ScriptObject> FindEventHandler(const std::string& name, const scripting::ScriptClass* handlerClass) const;
    // Handlers' exceptions pass to the sender. A name nobody registered with these argument types
    // does nothing.
    void SendEvent(const std::string& name);
    template<class... A>
        requires(sizeof...(A) >= 1 && sizeof...(A) <= 3)
    void SendEvent(const std::string& name, A... arguments)
    {
        using Handler = TypedTreeEventHandler<TreeEventArgument<A>...>;
        if (scripting::Ref<Handler> handler = scripting::RefCast<Handler>(FindEventHandler(name, scripting::ClassOf<Handler>())))
            handler->Invoke(TreeEventArgument<A>(std::move(arguments))...);
    }
    void SendEvent(const std::string& name, scripting::Value argument);
    void SendEvent(const std::string& name, scripting::Value first, scripting::Value second);
    void SendEvent(const std::string& name, scripting::Value first, scripting::Value second, scripting::Value third);

    scripting::Ref<TreeLifecycleHandler> OnTreeStarted;
    scripting::Ref<TreeLifecycleHandler> OnTreeRestarted;
    scripting::Ref<TreeLifecycleHandler> OnTreeEnded;
    void RaiseTreeStarted();
    void RaiseTreeRestarted();
    void RaiseTreeEnded();

    std::string ToString() override;

private:
    bool ForwardsEvent(TreeEventKind kind) const;

    using EventTable = std::unordered_map<const scripting::ScriptClass*, std::unordered_map<std::string, scripting::Ref<scripting::ScriptObject>>>;
    // The table's entry of the handler class and name: made when missing, or null when missing.
    scripting::Ref<scripting::ScriptObject>& MakeEventSlot(const scripting::ScriptClass* handlerClass, const std::string& name);
    scripting::Ref<scripting::ScriptObject>* FindEventSlot(const scripting::ScriptClass* handlerClass, const std::string& name);
    template<class Handler>
    void RegisterHandler(const std::string& name, const scripting::Ref<Handler>& handler)
    {
        if (handler == nullptr)
            return;
        scripting::Ref<scripting::ScriptObject>& slot = MakeEventSlot(scripting::ClassOf<Handler>(), name);
        slot = Handler::Combine(scripting::RefCast<Handler>(slot), handler);
    }
    template<class Handler>
    void UnregisterHandler(const std::string& name, const scripting::Ref<Handler>& handler)
    {
        if (handler == nullptr)
            return;
        if (scripting::Ref<scripting::ScriptObject>* slot = FindEventSlot(scripting::ClassOf<Handler>(), name))
            *slot = Handler::Remove(scripting::RefCast<Handler>(*slot), handler);
    }

    EventTable m_Events;
    std::unordered_map<std::string, std::vector<scripting::Ref<TaskCoroutineRecord>>> m_Routines;

    using SavedFields = std::vector<std::pair<std::string, scripting::Value>>;
    TaskStatus m_ExecutionStatus = TaskStatus::NotRunning;
    bool m_IsPaused = false;
    bool m_Initialized = false;
    std::array<bool, kTreeEventKindCount> m_HandlesEvent{};
    bool m_HasSavedValues = false;
    std::vector<SavedFields> m_SavedTaskValues;
    std::vector<std::pair<std::string, scripting::Value>> m_SavedVariableValues;
};
} // namespace Quarn::BehaviourTree
