#pragma once
#include <cstdint>
#include <new>
#include <string>
#include <vector>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmStateLink.h"

namespace Quarn::StateMachine
{
class FsmActionStore;
class FsmInstance;

using FsmActionArray = scripting::Array<scripting::Ref<FsmAction>>;
using FsmActionList = scripting::List<scripting::Ref<FsmAction>>;
using FsmStateLinkArray = scripting::Array<scripting::Ref<FsmStateLink>>;

#define FSM_STATE_NODE_FIELDS(FIELD)                                                                           \
    FIELD(protected, std::string, name, , .Attr<QuarnEngine::SerializeField>())                                \
    FIELD(protected, std::string, description, , .Attr<QuarnEngine::SerializeField>())                         \
    FIELD(protected, uint8_t, colourIndex, 0, .Attr<QuarnEngine::SerializeField>())                            \
    FIELD(protected, QuarnEngine::Rect, position, , .Attr<QuarnEngine::SerializeField>())                      \
    FIELD(protected, bool, isBreakpoint, false, .Attr<QuarnEngine::SerializeField>())                          \
    FIELD(protected, bool, isSequence, false, .Attr<QuarnEngine::SerializeField>())                            \
    FIELD(protected, bool, extraFlag, false, .Attr<QuarnEngine::SerializeField>())                             \
    FIELD(protected, scripting::Ref<FsmStateLinkArray>, transitions, , .Attr<QuarnEngine::SerializeField>())    \
    FIELD(protected, scripting::Ref<FsmActionStore>, actionStore, , .Attr<QuarnEngine::SerializeField>())

// One state: its ordered actions and its outgoing transitions. Entering starts the actions (all at
// once, or one after another in sequence mode), the per-frame and message calls go to the actions
// still running, and when none is left the state raises "FINISHED" in its machine. Main thread only;
// every loop here re-reads the active list at each step because actions change it as they run.
class alignas(64) FsmStateNode final : public scripting::ScriptObject
{
    // What every tick reads, first and together, ahead of the stored fields and the cold
    // bookkeeping: with the state on a cache-line boundary, a tick that changes nothing reaches the
    // state through its first two lines (the copy's first four entries included).
    // Non-owning: the machine owns its states.
    FsmInstance* fsm = nullptr;
    scripting::Ref<FsmActionList> activeActions;
    // The first entries of the active list as of its version activeCopyVersion; not owning (the
    // list holds them, and a tick holds the one it calls). The list, made on first use, is the
    // state's for good: the copy of none matches the new list's first version.
    uint32_t activeCopyVersion = 0;
    int32_t activeCopyCount = 0;
    // Passes over the active list under way.
    int32_t activePasses = 0;
    // Seconds of frame time in the current visit.
    float stateTime = 0.0f;
    bool active = false;
    bool finished = false;
    // Whether the copy holds every entry of the list (it has room for kActiveCopySize), none of
    // them null.
    bool activeCopyWhole = true;
    // The binding epoch (FsmAction::BindingEpoch) at which a pass found every action of the copy
    // attached to this state, its machine and the owner object the machine keeps; 0 for none.
    // A new copy clears it.
    uint32_t actionsBoundAt = 0;
    // What left the active list, or currentAction, during the passes under way (activePasses).
    std::vector<scripting::Ref<FsmAction>> passLeavers;
    static constexpr int32_t kActiveCopySize = 6;
    FsmAction* activeCopy[kActiveCopySize] = {};

    SCRIPT_DECLARE_FIELDS(FsmStateNode, FSM_STATE_NODE_FIELDS);
    explicit FsmStateNode(FsmInstance* machine = nullptr);
    // The source's name, layout, flags, a copy of each transition and of the action store; no
    // action objects, timers or counters. A null source raises System.NullReferenceException.
    explicit FsmStateNode(const FsmStateNode* source);
    ~FsmStateNode() override;
    // The script objects' allocator with the type's alignment.
    static void* operator new(size_t size, std::align_val_t alignment);
    static void operator delete(void* pointer, std::align_val_t alignment);

    // The machine; logs an error naming the state when there is none.
    FsmInstance* GetFsm() const
    {
        if (fsm == nullptr)
            ReportNoFsm();
        return fsm;
    }
    // Logs a warning naming the state for null, and stores it anyway.
    void SetFsm(FsmInstance* machine)
    {
        if (machine == nullptr)
            ReportNullFsmGiven();
        // Set again before every tick: written only when it changes, so that the state's memory
        // is not dirtied each frame. A change is one its actions' bindings must follow.
        if (fsm != machine)
        {
            fsm = machine;
            FsmAction::NoteBindingsChanged();
        }
    }
    bool HasFsm() const { return fsm != nullptr; }
    // The machine, or null without the log line.
    FsmInstance* FsmOrNull() const { return fsm; }

    // Builds the action objects from the action store, binding their parameters to the machine's
    // variables. Actions handed over with SetActions stay while the store holds none (machines made
    // in code keep theirs): rebuilt from the empty store, they would be lost.
    void LoadActions();
    // Writes the action objects back into the action store; nothing while there are none.
    void SaveActions();
    const scripting::Ref<FsmActionStore>& GetActionStore() const { return actionStore; }
    void SetActionStore(scripting::Ref<FsmActionStore> store);
    // A copy of the source's store replaces this one. A null source or store raises
    // System.NullReferenceException.
    void CopyActionStoreFrom(const FsmStateNode* source);
    bool ActionsLoaded() const { return static_cast<bool>(actions); }
    // The action array, built on first use; logs an error first when the state has no machine.
    // Loads the actions when there are none yet; logs an error naming the state without a machine.
    const scripting::Ref<FsmActionArray>& GetActions()
    {
        if (fsm == nullptr || !actions)
            return GetActionsSlow();
        return actions;
    }
    void SetActions(scripting::Ref<FsmActionArray> value) { actions = std::move(value); }
    // The running actions. A pass over them borrows its entries from the list: code that takes an
    // entry off the list while the state's actions run goes through the state (RemoveActiveAction).
    const scripting::Ref<FsmActionList>& GetActiveActions()
    {
        if (!activeActions)
            MakeActiveActions();
        return activeActions;
    }

    void Enter();
    // Starts the actions from the index on; true when every remaining one was started and none gave
    // a reason to stop (a pending switch, or in sequence mode an action still running).
    bool StartActionsFrom(int32_t firstIndex);
    void FinishIfAllDone();
    void Leave();

    void FixedTick();
    void Tick();
    void LateTick();
    void DrawGui();
    // These return whether the machine has a pending switch afterwards.
    bool HandleEvent(FsmNamedEvent* event);
    bool CollisionEnter(QuarnEngine::Collision* collision);
    bool CollisionStay(QuarnEngine::Collision* collision);
    bool CollisionExit(QuarnEngine::Collision* collision);
    bool TriggerEnter(QuarnEngine::Collider* collider);
    bool TriggerStay(QuarnEngine::Collider* collider);
    bool TriggerExit(QuarnEngine::Collider* collider);

    // The state's copy of the active list's first entries, made again when the list changed since
    // the last copy; gives the number of entries it holds (the rest are read from the list), and
    // whether that is the whole list with no null entry. While the list stays unchanged, a pass
    // reaches its actions from the state without a step through the list's storage. The first
    // pass over a version of the list gets no copy (none of it, not whole) and reads the list:
    // a state whose actions finish and start again every frame changes its list before a copy
    // would serve a second pass; the copy is made by the second.
    // The list is the state's active list.
    int32_t CurrentActiveCopy(const FsmActionList& list, FsmAction* const** entries, bool* whole)
    {
        *entries = activeCopy;
        if (list.Version() != activeCopyVersion && !CopyActiveActionsOnSecondPass(list))
        {
            *whole = false;
            return 0;
        }
        *whole = activeCopyWhole;
        return activeCopyCount;
    }

    // Whether a pass found the copy's actions attached as of this binding epoch; NoteActionsBound
    // records that a pass did.
    bool ActionsBoundAt(uint32_t epoch) const { return actionsBoundAt == epoch; }
    void NoteActionsBound(uint32_t epoch) { actionsBoundAt = epoch; }

    // Takes the first occurrence out of the active list; nothing when absent.
    void RemoveActiveAction(const FsmAction* action);

    // One pass over the active actions, for as long as it lives: actions the state takes off its
    // active list meanwhile (finishing, or the state entered again) stay alive until the last pass
    // of the state ends, so that a pass may call them without holding a count of its own.
    class ActivePass
    {
    public:
        explicit ActivePass(FsmStateNode& state) : m_State(state) { ++state.activePasses; }
        // Inline: it ends every pass, and the compiler would otherwise keep it apart for the path
        // a failure unwinds through.
        [[gnu::always_inline]] ~ActivePass()
        {
            if (--m_State.activePasses == 0 && !m_State.passLeavers.empty())
                m_State.ReleasePassLeavers();
        }
        ActivePass(const ActivePass&) = delete;
        ActivePass& operator=(const ActivePass&) = delete;

    private:
        FsmStateNode& m_State;
    };
    void ResetLoopCount() { loopCount = 0; }
    // Moves on whenever any state's loop count may have risen from zero (a state entered or a
    // count set) or a machine took another states array: a machine that reset its states' counts
    // at the current value has nothing to reset.
    static uint32_t LoopCountEpoch() { return s_LoopCountEpoch; }
    static void NoteLoopCountsChanged() { ++s_LoopCountEpoch; }

    // Null outside the transitions array.
    scripting::Ref<FsmStateLink> GetTransition(int32_t index) const;
    // The position of that very object, or -1.
    int32_t GetTransitionIndex(const FsmStateLink* link) const;
    const scripting::Ref<FsmStateLinkArray>& GetTransitions() const { return transitions; }
    void SetTransitions(scripting::Ref<FsmStateLinkArray> value) { transitions = std::move(value); }

    // "<owner>: <machine>: <state>"; a fixed text for null.
    static std::string GetStateLabel(const FsmStateNode* state);

    const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& GetDescription() const { return description; }
    void SetDescription(std::string value) { description = std::move(value); }
    uint8_t GetColourIndex() const { return colourIndex; }
    void SetColourIndex(uint8_t value) { colourIndex = value; }
    const QuarnEngine::Rect& GetPosition() const { return position; }
    // A rectangle whose x or y is not a number is ignored.
    void SetPosition(const QuarnEngine::Rect& value);
    bool GetIsBreakpoint() const { return isBreakpoint; }
    void SetIsBreakpoint(bool value) { isBreakpoint = value; }
    bool GetIsSequence() const { return isSequence; }
    void SetIsSequence(bool value) { isSequence = value; }
    bool GetExtraFlag() const { return extraFlag; }
    void SetExtraFlag(bool value) { extraFlag = value; }
    bool GetActive() const { return active; }
    bool GetFinished() const { return finished; }
    FsmAction* GetCurrentAction() const { return startingAction != nullptr ? startingAction : currentAction.Get(); }
    int32_t GetActiveActionIndex() const { return activeActionIndex; }
    float GetStateTime() const { return stateTime; }
    void SetStateTime(float value) { stateTime = value; }
    float GetRealStartTime() const { return realStartTime; }
    void SetRealStartTime(float value) { realStartTime = value; }
    int32_t GetLoopCount() const { return loopCount; }
    void SetLoopCount(int32_t value)
    {
        loopCount = value;
        NoteLoopCountsChanged();
    }
    int32_t GetMaxLoopCount() const { return maxLoopCount; }
    void SetMaxLoopCount(int32_t value) { maxLoopCount = value; }

private:
    // The cold halves of the accessors above: the log lines, and the list made on first use.
    void ReportNoFsm() const;
    void ReportNullFsmGiven() const;
    void MakeActiveActions();
    void CopyActiveActions(const FsmActionList& list);
    // For a list whose version has no copy: copies it, and answers true, when a pass saw this
    // version before; else notes that one did.
    bool CopyActiveActionsOnSecondPass(const FsmActionList& list)
    {
        if (list.Version() != activeSeenVersion)
        {
            activeSeenVersion = list.Version();
            return false;
        }
        CopyActiveActions(list);
        return true;
    }
    void ClearActiveActions();
    // From within a pass of the caller's own: the reference it replaces is kept until the passes
    // end when another pass is under way.
    void SetCurrentAction(FsmAction* action)
    {
        startingAction = nullptr;
        if (currentAction.Get() == action)
            return;
        // With no other pass under way, no one else may be calling the action replaced: the
        // reference is let go of at once, inline, as every action entered or left comes here.
        if (activePasses <= 1)
            currentAction = scripting::Ref<FsmAction>(action);
        else
            ReplaceCurrentAction(action);
    }
    void ReplaceCurrentAction(FsmAction* action);
    // A start pass names each action it starts as the current one without a count: the action is
    // on the active list, and the pass keeps it should it leave the list. The pass hands the last
    // one it named to currentAction as it ends (StartingActionHandover), and any other change of
    // the current action clears it first.
    class StartingActionHandover;
    void ReleasePassLeavers();
    const scripting::Ref<FsmActionArray>& GetActionsSlow();

    FsmInstance& RequireFsm() const;
    bool HasPendingSwitch() const;

    scripting::Ref<FsmAction> currentAction;
    // The current action while a start pass names it (GetCurrentAction), else null.
    FsmAction* startingAction = nullptr;
    int32_t activeActionIndex = 0;
    scripting::Ref<FsmActionArray> actions;
    // The realtime clock when the current visit began.
    float realStartTime = 0.0f;
    int32_t loopCount = 0;
    int32_t maxLoopCount = 0;
    // The version of the active list a pass last found without a copy (CurrentActiveCopy).
    uint32_t activeSeenVersion = 0;
    static inline uint32_t s_LoopCountEpoch = 0;
};
} // namespace Quarn::StateMachine
