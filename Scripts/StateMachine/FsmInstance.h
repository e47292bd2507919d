#pragma once
#include <cstdint>
#include <new>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/Collision.h"
#include "Scripts/Engine/ControllerColliderHit.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmSendTarget.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmVariableSet.h"

namespace Quarn::StateMachine
{
class FsmDebugLog;
class FsmDelayedEvent;
class FsmEventData;
class FsmOwnerOrObject;
class FsmSubMachineControl;
class FsmTemplate;
class PlovanFSM;

class FsmInstance;
using FsmInstanceList = scripting::List<scripting::Ref<FsmInstance>>;
using FsmStateNodeArray = scripting::Array<scripting::Ref<FsmStateNode>>;
using FsmNamedEventArray = scripting::Array<scripting::Ref<FsmNamedEvent>>;
using FsmDelayedEventList = scripting::List<scripting::Ref<FsmDelayedEvent>>;

// The machine's data as scenes store it; the run-time bookkeeping below is not stored.
#define FSM_INSTANCE_FIELDS(FIELD)                                                                                \
    FIELD(protected, std::string, name, kDefaultMachineName, .Attr<QuarnEngine::SerializeField>())                \
    FIELD(protected, std::string, startStateName, , .Attr<QuarnEngine::SerializeField>())                         \
    FIELD(protected, scripting::Ref<FsmStateNodeArray>, states, FsmStateNodeArray::New(1),                         \
          .Attr<QuarnEngine::SerializeField>())                                                                    \
    FIELD(protected, scripting::Ref<FsmNamedEventArray>, events, FsmNamedEventArray::New(0),                       \
          .Attr<QuarnEngine::SerializeField>())                                                                    \
    FIELD(protected, scripting::Ref<FsmStateLinkArray>, globalTransitions, FsmStateLinkArray::New(0),              \
          .Attr<QuarnEngine::SerializeField>())                                                                    \
    FIELD(protected, scripting::Ref<FsmVariableSet>, variables, scripting::MakeRef<FsmVariableSet>(),             \
          .Attr<QuarnEngine::SerializeField>())                                                                    \
    FIELD(protected, std::string, description, , .Attr<QuarnEngine::SerializeField>())                            \
    FIELD(protected, std::string, editorText, , .Attr<QuarnEngine::SerializeField>())                             \
    FIELD(protected, bool, showStateLabel, true, .Attr<QuarnEngine::SerializeField>())                            \
    FIELD(protected, int32_t, maxLoopCountSetting, 0, .Attr<QuarnEngine::SerializeField>())                       \
    FIELD(protected, std::string, editorText2, , .Attr<QuarnEngine::SerializeField>())                            \
    FIELD(protected, scripting::Ref<FsmNamedEventList>, extraEvents, FsmNamedEventList::New(),                     \
          .Attr<QuarnEngine::SerializeField>())                                                                    \
    FIELD(protected, bool, restartOnEnable, true, .Attr<QuarnEngine::SerializeField>())                           \
    FIELD(protected, bool, recordVariables, false, .Attr<QuarnEngine::SerializeField>())

// One state machine: states with their actions and transitions, the events it uses, its global
// transitions and variables, the current state and the bookkeeping of running it. A machine
// component owns and drives it; a machine can also run inside another as a sub-machine.
//
// A switch is requested by storing a pending target (switchToState) and carried out by
// UpdateStateChanges, which every entry point runs after the current state has done its work; so a
// switch an action asks for takes effect when its state's processing returns. Events raised from
// outside the machine (a script, another machine) switch before the raise returns.
//
// Main thread only, re-entrant: actions raise events in this and other machines while they run.
class FsmInstance : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(FsmInstance, FSM_INSTANCE_FIELDS);

    static constexpr const char* kDefaultMachineName = "FSM";
    static constexpr const char* kDefaultStateName = "State 1";
    static constexpr int32_t kDefaultLoopLimit = 1000;

    FsmInstance();
    // A machine from the source's data: new states, events, transitions and variables, with the
    // overrides' values applied by name. Run-time state, need flags, sub-machines and the template
    // are not copied. A null source raises System.NullReferenceException.
    FsmInstance(const FsmInstance* source, const FsmVariableSet* overrides);
    ~FsmInstance() override;
    // A machine starts on a cache-line boundary, so that the fields every update reads share one
    // line (see the fields): the script objects' allocator with the type's alignment.
    static void* operator new(size_t size, std::align_val_t alignment);
    static void operator delete(void* pointer, std::align_val_t alignment);

    // One default start state, no events, transitions or variables.
    void Reset(PlovanFSM* newOwner);

    // Lifecycle.
    void Init(PlovanFSM* newOwner);
    void InitData();
    void Reinitialize();
    void OnEnable();
    // Runs a stopped or finished machine again: from its start state when it has no current state
    // or restarts on enable, otherwise from where it stopped; a machine never started stays unstarted.
    void Restart();
    void Start();
    void Stop();
    void LeaveCurrentState();
    void OnDestroy();

    // Sub-machines. The host runs each one from its own actions.
    // Makes the machine a sub-machine of this one (host set, initialised with this machine's owner)
    // and appends it; returns its identifier, the number of sub-machines before it.
    int32_t AdoptSubMachine(const scripting::Ref<FsmInstance>& machine);
    // The control's template instantiated (overrides applied), adopted, and its identifier stored in
    // the control. A null control raises System.NullReferenceException.
    scripting::Ref<FsmInstance> CreateSubMachine(FsmSubMachineControl* control);
    const scripting::Ref<FsmInstanceList>& GetSubMachines();
    scripting::Ref<FsmInstance> FindSubMachine(const std::string& machineName);
    bool IsSubMachine() const { return host != nullptr; }
    FsmInstance* GetHost() const { return host; }
    void SetHost(FsmInstance* value) { host = value; }
    // The last machine up the host chain, found once and kept.
    FsmInstance* GetRoot();
    static FsmInstance* GetRootOf(FsmInstance* machine);

    // States and variables. Every update asks for the current state twice: the usual answer is
    // inline, the look-up by the kept name is not.
    FsmStateNode* CurrentState()
    {
        if (currentState)
            return currentState.Get();
        return FindCurrentStateByName();
    }
    void SetCurrentState(FsmStateNode* state);
    // The first state of the name; a null element raises System.NullReferenceException.
    FsmStateNode* FindState(const std::string& stateName) const;
    const scripting::Ref<FsmVariableSet>& GetVariableSet() const { return variables; }
    void SetVariableSet(scripting::Ref<FsmVariableSet> value) { variables = std::move(value); }
    scripting::Ref<FsmFloat> GetFsmFloat(const std::string& variableName) const;
    scripting::Ref<FsmInteger> GetFsmInteger(const std::string& variableName) const;
    scripting::Ref<FsmBool> GetFsmBool(const std::string& variableName) const;
    scripting::Ref<FsmString> GetFsmString(const std::string& variableName) const;
    scripting::Ref<FsmVector2> GetFsmVector2(const std::string& variableName) const;
    scripting::Ref<FsmVector3> GetFsmVector3(const std::string& variableName) const;
    scripting::Ref<FsmRect> GetFsmRect(const std::string& variableName) const;
    scripting::Ref<FsmQuaternion> GetFsmQuaternion(const std::string& variableName) const;
    scripting::Ref<FsmColor> GetFsmColor(const std::string& variableName) const;
    scripting::Ref<FsmGameObject> GetFsmGameObject(const std::string& variableName) const;
    scripting::Ref<FsmObject> GetFsmObject(const std::string& variableName) const;
    scripting::Ref<FsmMaterialObject> GetFsmMaterial(const std::string& variableName) const;
    scripting::Ref<FsmTextureObject> GetFsmTexture(const std::string& variableName) const;

    // Events of this machine.
    bool HasEvent(const std::string& eventName) const;
    // The registered event, added to the events array when missing (a new array every time).
    scripting::Ref<FsmNamedEvent> GetEvent(const std::string& eventName);

    // Owner and labels.
    scripting::Ref<QuarnEngine::GameObject> GetOwnerGameObject() const;
    // The same without a copy of the reference, for the calls every action tick makes: while the
    // owner lives and is the component the kept game object was found for, the kept one.
    const scripting::Ref<QuarnEngine::GameObject>& OwnerGameObject() const
    {
        const QuarnEngine::GameObject* kept = KeptOwnerGameObject();
        return kept != nullptr ? cachedOwnerObject : FindOwnerGameObject();
    }
    // The kept game object while it is the answer OwnerGameObject gives; else null.
    const QuarnEngine::GameObject* KeptOwnerGameObject() const
    {
        if (keptForOwner != nullptr && ownerObject->nativePtr != nullptr)
            return keptForOwner;
        return nullptr;
    }
    // Whether the owner lives (what FsmIsAlive answers for GetOwner()).
    bool OwnerLives() const { return ownerObject != nullptr && ownerObject->nativePtr != nullptr; }
    std::string GetOwnerName() const;
    std::string GetOwnerNameForLabel() const;
    std::string GetOwnerObjectName() const;
    std::string GetFullLabel() const;
    static std::string GetLabelOf(const FsmInstance* machine);
    // 0 for anything but a machine; else the full labels compared.
    int32_t CompareTo(const scripting::ScriptObject* other) const;
    // The machines of the enabled machine components, each component set as its machine's owner.
    static scripting::Ref<FsmInstanceList> AllInstances();
    static scripting::Ref<scripting::Array<scripting::Ref<FsmInstance>>> AllInstancesArray();

    static constexpr const char* kNoOwnerLabel = "[no owner]";
    static constexpr const char* kNoOwnerObjectName = "[no object]";
    static constexpr const char* kNullMachineLabel = "[no machine]";
    static constexpr const char* kLabelSeparator = " : ";

    // Flags and settings.
    bool IsActive();
    int32_t GetMaxLoopCount() const { return maxLoopCountSetting > 0 ? maxLoopCountSetting : kDefaultLoopLimit; }
    void SetMaxLoopCount(int32_t value) { maxLoopCountSetting = value > 0 ? value : 0; }
    int32_t GetMaxLoopCountSetting() const { return maxLoopCountSetting; }
    // Need flags: setting one also sets it on every machine up the host chain.
    void RequestMouseEvents(bool value);
    void RequestTriggerEnter(bool value);
    void RequestTriggerExit(bool value);
    void RequestTriggerStay(bool value);
    void RequestCollisionEnter(bool value);
    void RequestCollisionExit(bool value);
    void RequestCollisionStay(bool value);
    void RequestGui(bool value);
    void RequestFixedUpdate(bool value);
    void RequestObjectEvents(bool value);
    bool GetNeedMouseEvents() const { return needMouseEvents; }
    bool GetNeedTriggerEnter() const { return needTriggerEnter; }
    bool GetNeedTriggerExit() const { return needTriggerExit; }
    bool GetNeedTriggerStay() const { return needTriggerStay; }
    bool GetNeedCollisionEnter() const { return needCollisionEnter; }
    bool GetNeedCollisionExit() const { return needCollisionExit; }
    bool GetNeedCollisionStay() const { return needCollisionStay; }
    bool GetNeedGui() const { return needGui; }
    bool GetNeedFixedUpdate() const { return needFixedUpdate; }
    bool GetNeedObjectEvents() const { return needObjectEvents; }
    FsmDebugLog* GetDebugLog();

    // Plain accessors.
    PlovanFSM* GetOwner() const { return owner; }
    void SetOwner(PlovanFSM* value);
    // The template asset whose machine this is; null for every other machine, copies included.
    FsmTemplate* GetTemplate() const { return owningTemplate; }
    void SetTemplate(FsmTemplate* value) { owningTemplate = value; }
    virtual const std::string& GetName() const { return name; }
    void SetName(std::string value) { name = std::move(value); }
    const std::string& GetStartStateName() const { return startStateName; }
    void SetStartStateName(std::string value) { startStateName = std::move(value); }
    const scripting::Ref<FsmStateNodeArray>& GetStates() const { return states; }
    void SetStates(scripting::Ref<FsmStateNodeArray> value)
    {
        states = std::move(value);
        FsmStateNode::NoteLoopCountsChanged();
    }
    const scripting::Ref<FsmNamedEventArray>& GetEvents() const { return events; }
    void SetEvents(scripting::Ref<FsmNamedEventArray> value) { events = std::move(value); }
    const scripting::Ref<FsmStateLinkArray>& GetGlobalTransitions() const { return globalTransitions; }
    void SetGlobalTransitions(scripting::Ref<FsmStateLinkArray> value) { globalTransitions = std::move(value); }
    const scripting::Ref<FsmNamedEventList>& GetExtraEvents() const { return extraEvents; }
    void SetExtraEvents(scripting::Ref<FsmNamedEventList> value) { extraEvents = std::move(value); }
    const std::string& GetDescription() const { return description; }
    void SetDescription(std::string value) { description = std::move(value); }
    const std::string& GetEditorText() const { return editorText; }
    void SetEditorText(std::string value) { editorText = std::move(value); }
    const std::string& GetEditorText2() const { return editorText2; }
    void SetEditorText2(std::string value) { editorText2 = std::move(value); }
    bool GetShowStateLabel() const { return showStateLabel; }
    void SetShowStateLabel(bool value) { showStateLabel = value; }
    bool GetRestartOnEnable() const { return restartOnEnable; }
    void SetRestartOnEnable(bool value) { restartOnEnable = value; }
    bool GetRecordVariables() const { return recordVariables; }
    void SetRecordVariables(bool value) { recordVariables = value; }
    const scripting::Ref<FsmSendTarget>& GetEventTarget() const { return eventTarget; }
    void SetEventTarget(scripting::Ref<FsmSendTarget> value);
    bool GetStopped() const { return stopped; }
    void SetStopped(bool value) { stopped = value; }
    FsmStateNode* GetPreviousState() const { return previousState.Get(); }
    void SetPreviousState(FsmStateNode* value) { previousState = value; }
    FsmStateLink* GetLastTransition() const { return lastTransition.Get(); }
    void SetLastTransition(FsmStateLink* value) { lastTransition = value; }
    FsmStateNode* GetEditState() const { return editState.Get(); }
    void SetEditState(FsmStateNode* value) { editState = value; }
    bool GetEnteredSinceStop() const { return enteredSinceStop; }
    void SetEnteredSinceStop(bool value) { enteredSinceStop = value; }
    bool GetStarted() const { return started; }
    void SetStarted(bool value) { started = value; }
    bool GetStateEntered() const { return stateEntered; }
    bool GetInitialised() const { return initialised; }
    const std::string& GetCurrentStateName() const { return currentStateName; }
    // Whoever has the list may change it: from then on every update looks at it.
    const scripting::Ref<FsmDelayedEventList>& GetDelayedEvents() const
    {
        delayedEventsHandedOut = true;
        return delayedEvents;
    }
    const scripting::Ref<QuarnEngine::Collision>& GetLastCollision() const { return lastCollision; }
    void SetLastCollision(scripting::Ref<QuarnEngine::Collision> value) { lastCollision = std::move(value); }
    const scripting::Ref<QuarnEngine::Collider>& GetLastTriggerCollider() const { return lastTriggerCollider; }
    void SetLastTriggerCollider(scripting::Ref<QuarnEngine::Collider> value) { lastTriggerCollider = std::move(value); }
    const scripting::Ref<QuarnEngine::ControllerColliderHit>& GetLastControllerHit() const { return lastControllerHit; }
    void SetLastControllerHit(scripting::Ref<QuarnEngine::ControllerColliderHit> value) { lastControllerHit = std::move(value); }
    QuarnEngine::RaycastHit GetLastRaycastHit() const { return lastRaycastHit; }
    void SetLastRaycastHit(const QuarnEngine::RaycastHit& value) { lastRaycastHit = value; }

    // Running the machine. An update borrows the machine from the owner component that holds it:
    // while one runs, the owner hands the reference it lets go of to HoldUntilUpdateEnds instead
    // of dropping it, and the machine lets go of it as the update returns. A machine that no
    // living owner holds keeps itself for the update.
    void Update();
    void FixedUpdate();
    void LateUpdate();
    bool IsUpdating() const { return updatesUnderWay > 0; }
    void HoldUntilUpdateEnds(scripting::Ref<FsmInstance> reference);
    void DrawGui();
    void UpdateState(FsmStateNode* state);
    void FixedUpdateState(FsmStateNode* state);
    void LateUpdateState(FsmStateNode* state);
    // Carries out the pending switch, and resets the states' loop counts when a state may have
    // been entered since the last reset; inline, as every update ends with it and most find
    // nothing to do.
    [[gnu::always_inline]] void UpdateStateChanges()
    {
        if (switchToState || loopCountsResetAt != FsmStateNode::LoopCountEpoch())
            CarryOutStateChanges();
    }
    void SwitchState(FsmStateNode* target);
    void EnterState(FsmStateNode* state);
    void ExitState(FsmStateNode* state);
    // Requests the switch to the transition's target; false when no state has that name.
    bool DoTransition(FsmStateLink* transition, bool isGlobal);
    bool HasPendingSwitch() const { return static_cast<bool>(switchToState); }
    void GotoPreviousState();
    void PauseAtBreakpoint();
    void Break();
    void ErrorBreak(const scripting::Ref<scripting::ScriptObject>& data);
    void Continue();
    void OnCollisionEnter(const scripting::Ref<QuarnEngine::Collision>& collision);
    void OnCollisionStay(const scripting::Ref<QuarnEngine::Collision>& collision);
    void OnCollisionExit(const scripting::Ref<QuarnEngine::Collision>& collision);
    void OnTriggerEnter(const scripting::Ref<QuarnEngine::Collider>& collider);
    void OnTriggerStay(const scripting::Ref<QuarnEngine::Collider>& collider);
    void OnTriggerExit(const scripting::Ref<QuarnEngine::Collider>& collider);
    void OnControllerHit(const scripting::Ref<QuarnEngine::ControllerColliderHit>& hit);
    // Raises built-in event n towards the current send target; nothing when that event is missing.
    void RaiseBuiltIn(int n);
    void DrawGizmos();
    void DrawGizmosSelected();

    static constexpr const char* kLoopLimitText = "Loop count exceeded maximum: ";
    static constexpr const char* kLoopLimitAdvice = " (raise the machine's loop limit if this is intended)";
    static constexpr const char* kStackBalanceText = "Machine call stack unbalanced by ";
    static constexpr const char* kGizmoIconName = "PlovanFSM Icon.tiff";

    // Events.
    void ProcessEvent(FsmNamedEvent* event, const FsmEventData* data);
    void RaiseEvent(FsmNamedEvent* event);
    void RaiseEventByName(const std::string& eventName);
    void RaiseEventTo(const FsmSendTarget* target, FsmNamedEvent* event);
    void RaiseEventByNameTo(const FsmSendTarget* target, const std::string& eventName);
    void SendToGameObject(const scripting::Ref<QuarnEngine::GameObject>& gameObject, FsmNamedEvent* event,
                          const scripting::Ref<FsmEventData>& data, bool includeChildren, bool excludeSelf);
    void SendToGameObjectByName(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& eventName,
                                bool includeChildren, bool excludeSelf);
    void SendToNamedMachine(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& machineName,
                            FsmNamedEvent* event);
    void SendToNamedMachineByName(const scripting::Ref<QuarnEngine::GameObject>& gameObject, const std::string& machineName,
                                  const std::string& eventName);
    void BroadcastToAll(FsmNamedEvent* event, bool excludeSelf);
    void BroadcastByName(const std::string& eventName, bool excludeSelf);
    scripting::Ref<QuarnEngine::GameObject> ResolveOwnerOrObject(const FsmOwnerOrObject* selector) const;
    static void UpdateEventDataSender();
    static scripting::Ref<FsmEventData> NewEventDataFromCallStack();
    static void SetEventDataSender(const FsmEventData* data);

    // Delayed events.
    scripting::Ref<FsmDelayedEvent> DelayedEvent(const scripting::Ref<FsmNamedEvent>& event, float delay);
    scripting::Ref<FsmDelayedEvent> DelayedEventTo(const scripting::Ref<FsmSendTarget>& target,
                                                   const scripting::Ref<FsmNamedEvent>& event, float delay);
    void KillDelayedEvents();
    void ClearDelayedEvents() { KillDelayedEvents(); }
    void UpdateDelayedEvents();

    // Class-wide.
    static const scripting::Ref<FsmEventData>& GetCurrentEventData();
    static void SetCurrentEventData(scripting::Ref<FsmEventData> data);
    static QuarnEngine::Color GetColourA();
    static void SetColourA(const QuarnEngine::Color& colour);
    static QuarnEngine::Color GetColourB();
    static void SetColourB(const QuarnEngine::Color& colour);
    static constexpr int kColourCount = 8;
    static const QuarnEngine::Color* ColourTable();
    static const FsmSendTarget* DefaultSendTarget();
    static const scripting::Ref<QuarnEngine::GameObject>& GetLastPointerObject();
    static void SetLastPointerObject(scripting::Ref<QuarnEngine::GameObject> gameObject);
    static bool GetBreakpointsEnabled();
    static void SetBreakpointsEnabled(bool value);
    static bool GetPaused();
    static void SetPaused(bool value);
    static FsmInstance* GetPausedMachine();
    static void SetPausedMachine(FsmInstance* machine);
    static FsmStateNode* GetPausedState();
    static void SetPausedState(FsmStateNode* state);
    static bool GetHitBreakpoint();
    static void SetHitBreakpoint(bool value);
    static bool GetErrorBreak();
    static void SetErrorBreak(bool value);
    static const scripting::Ref<scripting::ScriptObject>& GetErrorBreakData();
    static void SetErrorBreakData(scripting::Ref<scripting::ScriptObject> data);
    static bool GetStepMode();
    static void SetStepMode(bool value);
    static FsmInstance* GetStepMachine();
    static void SetStepMachine(FsmInstance* machine);

private:
    using NeedFlag = bool FsmInstance::*;
    void RequestNeed(NeedFlag flag, bool value);
    void SetNeedOnRoot(NeedFlag flag);
    void DrawEditStateGizmos(void (FsmAction::*pass)());
    void PushAndUpdateStateChanges();
    void CarryOutStateChanges();
    // The state's tick and what it asked for (FsmInstanceUpdate.cpp).
    void TickState(FsmStateNode& state);
    FsmStateNode& RequireCurrentState();
    FsmStateNode* FindCurrentStateByName();
    static void WriteStackBalanceError(int32_t before);
    const scripting::Ref<QuarnEngine::GameObject>& FindOwnerGameObject() const;
    class UpdateScope;

    // What every update reads, in one cache line of its own (64 bytes, from owner to
    // heldUntilUpdateEnds), so that an update that changes nothing reaches the machine through that
    // line alone.
    // Non-owning: the component that runs the machine (a sub-machine's is its host's), and the same
    // pointer as the object it is, for the look-ups every action makes.
    alignas(64) PlovanFSM* owner = nullptr;
    const QuarnEngine::Object* ownerObject = nullptr;
    // The instance ID of the component cachedOwnerObject was found for: a component never changes
    // its game object, and every action asks for it before each call it gets.
    int32_t ownerIdOfCachedObject = 0;
    // Updates of this machine under way.
    int32_t updatesUnderWay = 0;
    // The loop-count epoch at which this machine's states last had their loop counts reset; one
    // no state can have had since.
    uint32_t loopCountsResetAt = UINT32_MAX;
    bool stateEntered = false;
    // Whether the delayed-event lists may hold anything: set when an event is delayed, cleared by
    // an update that finds all three empty; while it is clear, an update reads none of them. Once
    // the list went out through GetDelayedEvents, updates always look.
    bool delayedEventsQueued = false;
    mutable bool delayedEventsHandedOut = false;
    // cachedOwnerObject while it was found for the owner's instance ID, else null (and null without
    // an owner): set wherever the owner or the kept object changes, so that the check before each
    // action call compares no IDs.
    const QuarnEngine::GameObject* keptForOwner = nullptr;
    scripting::Ref<FsmStateNode> currentState;
    scripting::Ref<FsmStateNode> switchToState;
    // The owner's reference handed over during updates (see Update).
    scripting::Ref<FsmInstance> heldUntilUpdateEnds;
    scripting::Ref<QuarnEngine::GameObject> cachedOwnerObject;
    // Non-owning: the asset holds its machine, and its wrapper lives as long as the asset.
    FsmTemplate* owningTemplate = nullptr;
    // Non-owning: the machine this one runs inside; null for a top machine.
    FsmInstance* host = nullptr;
    FsmInstance* rootCache = nullptr;
    scripting::Ref<FsmInstanceList> subMachines;
    scripting::Ref<FsmDebugLog> debugLog;
    scripting::Ref<FsmDelayedEventList> delayedEvents;
    scripting::Ref<FsmDelayedEventList> delayedEventsPass;
    scripting::Ref<FsmDelayedEventList> delayedEventsDone;
    bool initialised = false;
    std::string currentStateName;
    scripting::Ref<FsmStateNode> previousState;
    scripting::Ref<FsmStateNode> editState;
    bool needMouseEvents = false;
    bool needTriggerEnter = false;
    bool needTriggerExit = false;
    bool needTriggerStay = false;
    bool needCollisionEnter = false;
    bool needCollisionExit = false;
    bool needCollisionStay = false;
    bool needGui = false;
    bool needFixedUpdate = false;
    bool needObjectEvents = false;
    bool started = false;
    scripting::Ref<FsmSendTarget> eventTarget;
    bool stopped = false;
    scripting::Ref<FsmStateLink> lastTransition;
    bool enteredSinceStop = false;
    scripting::Ref<QuarnEngine::Collision> lastCollision;
    scripting::Ref<QuarnEngine::Collider> lastTriggerCollider;
    scripting::Ref<QuarnEngine::ControllerColliderHit> lastControllerHit;
    QuarnEngine::RaycastHit lastRaycastHit;
};
} // namespace Quarn::StateMachine
