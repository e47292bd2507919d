#pragma once
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "Platform/ScriptRuntime/DelegateDeclaration.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/BehaviourTree/TaskStatus.h"
#include "Scripts/BehaviourTree/TreeRuntimeRecord.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace QuarnEngine
{
class Collision;
class Collider;
class Collision2D;
class Collider2D;
class ControllerColliderHit;
class WaitForSeconds;
} // namespace QuarnEngine

namespace Quarn::BehaviourTree
{
class TreeOwnerBehavior;
class TreeTask;
class TreeBranchTask;

// When trees are ticked: from "Update", from a timed routine every TickSeconds, or only when
// TickAll or TickOwner is called.
enum class TickMode : int32_t
{
    EachFrame = 0,
    FixedSeconds = 1,
    OnDemand = 2,
};

// How often a branch task may start children within one tick.
enum class RepeatPolicy : int32_t
{
    // a branch whose next child does not change stops for this tick
    NoRepeats = 0,
    // a tick pushes at most MaxTaskRunsPerTick tasks per tree
    CountLimited = 1,
};

using ManagerHandler = scripting::Delegate<void()>;

// The one component that runs every behaviour tree: it builds a flat record of an owner's tree,
// keeps it in its active list, ticks it, pauses, resumes, restarts and stops it, and hands engine
// messages to the running tasks. Main thread only; tasks may start, stop or interrupt trees from
// inside a tick, so every loop re-reads its counts.
class BehaviorManager : public QuarnEngine::ScriptBehaviour
{
public:
    // Stops the object of another kit that an integration task started; given the task.
    using IntegrationStopOperation = void (*)(TreeTask* task);
    static constexpr int32_t kIntegrationKindCount = 5;

    BehaviorManager();
    ~BehaviorManager() override;

    // The manager the latest Awake set; null when there is none or it has been destroyed.
    static BehaviorManager* Instance();
    // A new manager on a new game object when none exists and the application is playing; else null.
    static scripting::Ref<BehaviorManager> CreateIfMissing();

    TickMode GetMode() const { return m_Mode; }
    void SetMode(TickMode mode);
    float GetTickSeconds() const { return m_TickSeconds; }
    void SetTickSeconds(float seconds);
    RepeatPolicy GetRepeats() const { return m_Repeats; }
    void SetRepeats(RepeatPolicy repeats) { m_Repeats = repeats; }
    int32_t GetMaxTaskRunsPerTick() const { return m_MaxTaskRunsPerTick; }
    void SetMaxTaskRunsPerTick(int32_t count) { m_MaxTaskRunsPerTick = count; }
    // While set, every task run returns Running at once.
    bool GetAtBreakpoint() const { return m_AtBreakpoint; }
    void SetAtBreakpoint(bool value) { m_AtBreakpoint = value; }
    bool GetTreesChanged() const { return m_TreesChanged; }
    void SetTreesChanged(bool value) { m_TreesChanged = value; }
    // Running trees in activation order.
    const std::vector<scripting::Ref<TreeRuntimeRecord>>& GetActiveTrees() const { return m_ActiveTrees; }
    // Invoked after a tree has been built and registered.
    void SetOnTreeActivated(scripting::Ref<ManagerHandler> handler);
    // Invoked when a task with a breakpoint is pushed.
    void AddTaskBreakpointHandler(const scripting::Ref<ManagerHandler>& handler);
    void RemoveTaskBreakpointHandler(const scripting::Ref<ManagerHandler>& handler);

    // Stops the timed routine, then starts it again for FixedSeconds in play mode (the component is
    // then disabled); otherwise the component is enabled exactly for EachFrame.
    void ApplyTickMode();

    // Builds and starts the owner's tree, or resumes it when paused; nothing when it runs.
    void ActivateTree(TreeOwnerBehavior* owner);
    void DeactivateTree(TreeOwnerBehavior* owner);
    // Pausing keeps the stacks for a later activation; stopping unwinds every stack and ends the
    // tree. Stopping a paused tree resumes it first.
    void DeactivateTree(TreeOwnerBehavior* owner, bool pause);
    // Unwinds the running tree and starts it again from its root.
    void RestartTree(TreeOwnerBehavior* owner);
    bool IsTreeRunning(TreeOwnerBehavior* owner) const;
    bool IsTreePaused(TreeOwnerBehavior* owner) const;
    // The built record of a running or paused tree; null otherwise.
    TreeRuntimeRecord* RecordOf(TreeOwnerBehavior* owner) const;
    // Null when the tree is not running.
    scripting::Ref<scripting::List<scripting::Ref<TreeTask>>> TaskListOf(TreeOwnerBehavior* owner) const;
    // The top task of each stack that is an action, stack 0 first; null when the tree is not running.
    scripting::Ref<scripting::List<scripting::Ref<TreeTask>>> ActiveActionTasks(TreeOwnerBehavior* owner) const;

    // The registry of tasks that started an object of another kit: popping such a task stops the
    // object through its kind's stop operation. An object registered twice is reported.
    bool RegisterIntegrationTask(const scripting::Ref<scripting::ScriptObject>& object, const scripting::Ref<TreeTask>& task, int32_t kind);
    scripting::Ref<TreeTask> IntegrationTaskOf(const scripting::ScriptObject* object) const;
    void UnregisterIntegrationTask(const TreeTask* task);
    // Installed by the kits' bridges; a kind outside 0 to 4 is ignored.
    static void SetIntegrationStopOperation(int32_t kind, IntegrationStopOperation operation);
    static IntegrationStopOperation GetIntegrationStopOperation(int32_t kind);

    // Ticking: every active tree, including trees activated during this tick.
    void TickAll();
    // Nothing for a missing or destroyed owner or a tree that is not running.
    void TickOwner(TreeOwnerBehavior* owner);
    void TickTree(TreeRuntimeRecord* record);
    TaskStatus RunTaskAt(TreeRuntimeRecord* record, int32_t taskIndex, int32_t stackIndex, TaskStatus previousStatus);
    TaskStatus RunBranchTask(TreeRuntimeRecord* record, int32_t taskIndex, int32_t& stackIndex, TaskStatus status);
    void RecheckBranchTasks(TreeRuntimeRecord* record);
    void RecheckConditions(TreeRuntimeRecord* record);
    // Marks every stack on which the task runs (it is the top or an ancestor of the top) to unwind
    // to it at the tree's next tick. Nothing for a tree that is not running or a task not in it.
    void InterruptTask(TreeOwnerBehavior* owner, TreeTask* task, TreeTask* interruptingTask);
    void InterruptTask(TreeOwnerBehavior* owner, TreeTask* task);

    // Queries on a record's parent chains.
    static int32_t CommonAncestor(const TreeRuntimeRecord& record, int32_t a, int32_t b);
    // a is b or lies below it.
    static bool IsWithin(const TreeRuntimeRecord& record, int32_t a, int32_t b);
    static bool IsAncestor(const TreeRuntimeRecord& record, int32_t ancestor, int32_t descendant);
    // Drops the watch entries of the composite; -1 drops the dormant ones.
    static void DropRechecksOfComposite(TreeRuntimeRecord& record, int32_t compositeIndex);
    static void RemoveStack(TreeRuntimeRecord& record, int32_t stackIndex);

    // The two operations through which every task starts and ends.
    void StartTaskOnStack(TreeRuntimeRecord* record, int32_t taskIndex, int32_t stackIndex);
    void EndTaskOnStack(TreeRuntimeRecord* record, int32_t taskIndex, int32_t stackIndex, TaskStatus& status, bool unwindChildren,
                        bool finishTree);

    // Building a record from the owner's tree: 0, or a negative outcome (see BehaviorManager.cpp).
    int32_t AddTaskSubtree(TreeRuntimeRecord* record, const scripting::Ref<TreeTask>& task, bool& hasExternalTree, TreeBuildState& state);
    // Points the object's variable fields (and those of the objects it holds) at the overrides.
    static void ApplyVariableOverrides(TreeBuildState& state, scripting::ScriptObject* object);
    // The variable to store in a field of the declared class in place of the value, or null to keep it.
    static scripting::Ref<SharedVariable> OverrideVariableField(TreeBuildState& state, const scripting::ScriptClass* declaredClass,
                                                                scripting::ScriptObject* value);

    // The physics messages of kinds 0 to 12, from the owner: the running tasks of each stack with
    // their ancestors, then every watched condition.
    void OnCollisionEnter(QuarnEngine::Collision* collision, TreeOwnerBehavior* owner);
    void OnCollisionExit(QuarnEngine::Collision* collision, TreeOwnerBehavior* owner);
    void OnCollisionStay(QuarnEngine::Collision* collision, TreeOwnerBehavior* owner);
    void OnTriggerEnter(QuarnEngine::Collider* other, TreeOwnerBehavior* owner);
    void OnTriggerExit(QuarnEngine::Collider* other, TreeOwnerBehavior* owner);
    void OnTriggerStay(QuarnEngine::Collider* other, TreeOwnerBehavior* owner);
    void OnCollisionEnter2D(QuarnEngine::Collision2D* collision, TreeOwnerBehavior* owner);
    void OnCollisionExit2D(QuarnEngine::Collision2D* collision, TreeOwnerBehavior* owner);
    void OnCollisionStay2D(QuarnEngine::Collision2D* collision, TreeOwnerBehavior* owner);
    void OnTriggerEnter2D(QuarnEngine::Collider2D* other, TreeOwnerBehavior* owner);
    void OnTriggerExit2D(QuarnEngine::Collider2D* other, TreeOwnerBehavior* owner);
    void OnTriggerStay2D(QuarnEngine::Collider2D* other, TreeOwnerBehavior* owner);
    void OnControllerColliderHit(QuarnEngine::ControllerColliderHit* hit, TreeOwnerBehavior* owner);

    // The component's messages.
    void Awake();
    void Update();
    void LateUpdate();
    void FixedUpdate();
    void OnDestroy();
    void OnApplicationQuit();
    // The timed routine of FixedSeconds: ticks, then waits, for ever.
    scripting::Ref<scripting::IEnumerator> TimedTickRoutine();

private:
    template<class Argument>
    void DispatchMessage(TreeOwnerBehavior* owner, void (TreeTask::*handler)(Argument*), Argument* argument);
    void StopRecord(TreeRuntimeRecord* record, const TaskStatus* finalStatus);
    void DeactivateTree(TreeOwnerBehavior* owner, bool pause, const TaskStatus* finalStatus);
    void EmptyStacks(TreeRuntimeRecord* record, TaskStatus& status);
    void RestartRecord(TreeRuntimeRecord* record);
    void StopIntegrationTask(TreeTask* task);
    void StepTopTasks(int32_t handlesKind, void (TreeTask::*step)());
    void StopEveryTree();
    int32_t ExpandReference(TreeRuntimeRecord* record, TreeTask* reference, bool& hasExternalTree, TreeBuildState& state);
    void LogBuildFailure(TreeOwnerBehavior* owner, int32_t outcome, const TreeBuildState& state) const;
    // Defined in Internal/ManagerRunning.h: every push and pop asks it.
    inline bool RecordRunning(const TreeRuntimeRecord* record) const;

    TickMode m_Mode = TickMode::EachFrame;
    float m_TickSeconds = 0.0f;
    RepeatPolicy m_Repeats = RepeatPolicy::NoRepeats;
    int32_t m_MaxTaskRunsPerTick = 100;
    scripting::Ref<QuarnEngine::WaitForSeconds> m_Wait;
    scripting::Ref<ManagerHandler> m_OnTreeActivated;
    scripting::Ref<ManagerHandler> m_OnTaskBreakpoint;
    std::vector<scripting::Ref<TreeRuntimeRecord>> m_ActiveTrees;
    std::unordered_map<const TreeOwnerBehavior*, scripting::Ref<TreeRuntimeRecord>> m_PausedTrees;
    std::unordered_map<const TreeOwnerBehavior*, scripting::Ref<TreeRuntimeRecord>> m_TreeMap;
    // Scratch list of a conditional abort: the branch tasks between the condition and its composite.
    std::vector<int32_t> m_ParentPath;
    std::unordered_map<const scripting::ScriptObject*, std::pair<scripting::Ref<scripting::ScriptObject>, scripting::Ref<IntegrationTaskRecord>>>
        m_IntegrationByObject;
    std::unordered_map<const TreeTask*, const scripting::ScriptObject*> m_IntegrationByTask;
    // The record the innermost TickTree under way holds (it outlives every pop of that tick).
    TreeRuntimeRecord* m_TickingRecord = nullptr;
    bool m_AtBreakpoint = false;
    bool m_TreesChanged = false;
};
} // namespace Quarn::BehaviourTree
