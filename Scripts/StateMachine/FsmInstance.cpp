/*
 * Builds, starts, stops and tears down a running state machine, and holds the state that machines
 * share. A machine is filled by Reset or by copying another one, then Init binds its states and
 * events to it, and Restart or Start picks the start state and enters it. Stop and OnDestroy undo
 * this in turn. Sub-machines point to their host, and the flags for needed engine callbacks travel
 * up that chain to the root. Debugging switches, colours and the current event data are
 * class-wide, so setting them through one machine affects the others.
 */
#include "Scripts/StateMachine/FsmInstance.h"

#include <atomic>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/ScriptString.h"
#include "Runtime/BaseClasses/Behaviour.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/StateMachine/FsmCallStack.h"
#include "Scripts/StateMachine/FsmDebugLog.h"
#include "Scripts/StateMachine/FsmDelayedEvent.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmSendTarget.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/FsmSubMachineControl.h"
#include "Scripts/StateMachine/Internal/FsmCallStackFrame.h"
#include "Scripts/StateMachine/Internal/FsmChecks.h"
#include "Scripts/StateMachine/Internal/FsmEngineLog.h"
#include "Scripts/StateMachine/Internal/FsmLineAllocation.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Scripts/StateMachine/PlovanGUI.h"

namespace Quarn::StateMachine
{
namespace
{
// What every machine shares: the event being handled, the debugging tools' pause, the colours.
struct InstanceClassState
{
    // Begins as an empty record instead of null, because OnDestroy reads the sender through this
    // reference without a null check.
    scripting::Ref<FsmEventData> currentEventData = scripting::MakeRef<FsmEventData>();
    QuarnEngine::Color colourA = QuarnEngine::Color::get_yellow();
    QuarnEngine::Color colourB = QuarnEngine::Color::get_red();
    // Each component is a byte value divided by 255 in float arithmetic, so 139 becomes about
    // 0.545.
    QuarnEngine::Color colourTable[FsmInstance::kColourCount] = {
        QuarnEngine::Color::get_grey(),
        QuarnEngine::Color(139.0f / 255.0f, 171.0f / 255.0f, 240.0f / 255.0f, 1.0f),
        QuarnEngine::Color(62.0f / 255.0f, 194.0f / 255.0f, 176.0f / 255.0f, 1.0f),
        QuarnEngine::Color(110.0f / 255.0f, 194.0f / 255.0f, 62.0f / 255.0f, 1.0f),
        QuarnEngine::Color(255.0f / 255.0f, 223.0f / 255.0f, 48.0f / 255.0f, 1.0f),
        QuarnEngine::Color(255.0f / 255.0f, 141.0f / 255.0f, 48.0f / 255.0f, 1.0f),
        QuarnEngine::Color(194.0f / 255.0f, 62.0f / 255.0f, 64.0f / 255.0f, 1.0f),
        QuarnEngine::Color(139.0f / 255.0f, 62.0f / 255.0f, 194.0f / 255.0f, 1.0f),
    };
    scripting::Ref<FsmSendTarget> defaultSendTarget = scripting::MakeRef<FsmSendTarget>();
    scripting::Ref<QuarnEngine::GameObject> lastPointerObject;
    scripting::Ref<FsmInstance> pausedMachine;
    scripting::Ref<FsmStateNode> pausedState;
    scripting::Ref<scripting::ScriptObject> errorBreakData;
    scripting::Ref<FsmInstance> stepMachine;
};

// The debugging switches every update and switch reads, initialised before any code runs so that
// reading them needs no first-use check.
struct InstanceDebugSwitches
{
    bool breakpointsEnabled = false;
    bool paused = false;
    bool hitBreakpoint = false;
    bool errorBreak = false;
    bool stepMode = false;
};
// With constinit, an initialiser that had to run at start-up would be a compile error, so members
// added to the struct need constant defaults.
constinit InstanceDebugSwitches s_DebugSwitches;

// The state is built on the first call, so its script objects are not created during static
// initialisation. Later calls return the same object.
InstanceClassState& InstanceShared()
{
    static InstanceClassState s_State;
    return s_State;
}

// Makes a deep copy: a new array of the same length whose elements are new objects built from the
// source's elements. A null array fails in FsmRequire, while a null element is handed on to T's
// copy constructor.
template<class T>
scripting::Ref<scripting::Array<scripting::Ref<T>>> InstanceCopyArray(const scripting::Ref<scripting::Array<scripting::Ref<T>>>& source)
{
    const auto& from = FsmRequire(source.Get());
    auto copy = scripting::Array<scripting::Ref<T>>::New(from.Length());
    for (int32_t i = 0; i < from.Length(); ++i)
        (*copy)[i] = scripting::MakeRef<T>(from[i].Get());
    return copy;
}

std::string InstanceOwnerName(PlovanFSM* owner, const char* none)
{
    return FsmIsAlive(owner) ? owner->get_name() : std::string(none);
}
} // namespace

// The three lists exist from construction on, which lets OnDestroy clear them without checking.
// The copying constructor delegates here and so starts with empty lists of its own.
FsmInstance::FsmInstance()
    : delayedEvents(FsmDelayedEventList::New()), delayedEventsPass(FsmDelayedEventList::New()),
      delayedEventsDone(FsmDelayedEventList::New())
{
}

// Memory obtained here has to go back through FsmFreeLineAligned, so this operator and the
// matching delete must be changed together.
void* FsmInstance::operator new(size_t size, std::align_val_t alignment)
{
    return FsmAllocateLineAligned(size, alignment);
}

void FsmInstance::operator delete(void* pointer, std::align_val_t)
{
    FsmFreeLineAligned(pointer);
}

// Copies a machine's definition but not its progress: the current state, the started and
// initialised flags and any delayed events stay as the default constructor leaves them. The copy
// therefore needs Init before it runs. A null source fails; null overrides mean that the copied
// variable values stand.
FsmInstance::FsmInstance(const FsmInstance* source, const FsmVariableSet* overrides) : FsmInstance()
{
    const FsmInstance& from = FsmRequire(source);
    // Goes through the setter because the owner is held in several members that must agree.
    SetOwner(from.owner);
    name = from.GetName();
    description = from.description;
    startStateName = from.startStateName;
    editorText = from.editorText;
    editorText2 = from.editorText2;
    showStateLabel = from.showStateLabel;
    maxLoopCountSetting = from.maxLoopCountSetting;
    restartOnEnable = from.restartOnEnable;
    recordVariables = from.recordVariables;

    const FsmStateNodeArray& sourceStates = FsmRequire(from.states.Get());
    states = FsmStateNodeArray::New(sourceStates.Length());
    for (int32_t i = 0; i < sourceStates.Length(); ++i)
    {
        FsmStateNode& state = FsmRequire(sourceStates[i].Get());
        // Writes to the source machine's own state, hence the const_cast: before a state is
        // copied, it is made to name the machine it belongs to.
        state.SetFsm(const_cast<FsmInstance*>(&from));
        // The copies point at the source machine until Init binds them here.
        (*states)[i] = scripting::MakeRef<FsmStateNode>(static_cast<const FsmStateNode*>(&state));
    }
    // These are separate event objects for now. InitData later swaps them for the ones that
    // registration answers.
    events = InstanceCopyArray(from.events);
    const FsmNamedEventList& sourceExtra = FsmRequire(from.extraEvents.Get());
    extraEvents = FsmNamedEventList::New();
    for (int32_t i = 0; i < sourceExtra.Count(); ++i)
        extraEvents->Add(scripting::MakeRef<FsmNamedEvent>(sourceExtra[i].Get()));
    globalTransitions = InstanceCopyArray(from.globalTransitions);
    variables = scripting::MakeRef<FsmVariableSet>(from.variables.Get());
    // Has to come after the variables are copied, since the overrides replace values in that new
    // set by name.
    if (overrides != nullptr)
        variables->ApplyValuesByName(overrides);
}

FsmInstance::~FsmInstance()
{
    // The class-wide list must not keep a log for a machine that is gone.
    if (debugLog)
        debugLog->Remove();
}

// Turns the machine into a minimal one: a single state, no events, no transitions and an empty
// variable set.
void FsmInstance::Reset(PlovanFSM* newOwner)
{
    SetOwner(newOwner);
    name = kDefaultMachineName;
    description.clear();
    editorText.clear();
    globalTransitions = FsmStateLinkArray::New(0);
    events = FsmNamedEventArray::New(0);
    variables = scripting::MakeRef<FsmVariableSet>();
    scripting::Ref<FsmStateNode> state = scripting::MakeRef<FsmStateNode>(this);
    state->SetFsm(this);
    state->SetName(kDefaultStateName);
    state->SetPosition(QuarnEngine::Rect(50.0f, 100.0f, 100.0f, 16.0f));
    states = FsmStateNodeArray::New(1);
    (*states)[0] = state;
    // Must equal the name given to the state above. Start finds its first state by this name and
    // fails when no state matches.
    startStateName = kDefaultStateName;
}

// Binds the machine to its component and its states to the machine, then resolves names through
// InitData. The owner is set first, so it is in place while actions load.
void FsmInstance::Init(PlovanFSM* newOwner)
{
    SetOwner(newOwner);
    // The logging switch is static, so initialising one machine outside the editor turns logging
    // off for the others too.
    if (!QuarnEngine::Application::get_isEditor())
        FsmDebugLog::SetLoggingEnabled(false);
    FsmStateNodeArray& all = FsmRequire(states.Get());
    // Done here although InitData binds the states as well, because InitData returns early on a
    // machine that was already initialised.
    for (int32_t i = 0; i < all.Length(); ++i)
        FsmRequire(all[i].Get()).SetFsm(this);
    InitData();
}

// Sets the flag on the topmost machine and skips the hosts in between, unlike RequestNeed, which
// visits each of them. It can set a flag but not clear one.
void FsmInstance::SetNeedOnRoot(NeedFlag flag)
{
    FsmRequire(GetRoot()).*flag = true;
}

// Replaces stored event names and copies by registered event objects, loads the actions of each
// state and notes which engine callbacks the events call for. It does its work once, until
// Reinitialize clears the flag.
void FsmInstance::InitData()
{
    if (initialised)
        return;
    // Set before the work, so a repeated or nested call returns at once, even when an earlier run
    // failed halfway.
    initialised = true;
    // This reference is good only for the loop below. The GetEvent calls further down put a new
    // array into the member, which can free this one.
    FsmNamedEventArray& eventArray = FsmRequire(events.Get());
    for (int32_t i = 0; i < eventArray.Length(); ++i)
    {
        if (!eventArray[i])
            continue;
        // The slot takes whatever Register answers. The comparisons below work by address, so they
        // need the registered object and not the machine's own copy.
        eventArray[i] = FsmNamedEvent::Register(eventArray[i]);
        const FsmNamedEvent& event = FsmRequire(eventArray[i].Get());
        if (!event.GetIsSystem())
            continue;
        const FsmNamedEvent* registered = eventArray[i].Get();
        // Each system event sets at most one flag, the first that matches. A machine listing the
        // trigger-enter event, for example, sets needTriggerEnter on its root and leaves the other
        // flags alone.
        if (registered == FsmNamedEvent::BuiltIn(FsmNamedEvent::kTriggerEnter))
            SetNeedOnRoot(&FsmInstance::needTriggerEnter);
        else if (registered == FsmNamedEvent::BuiltIn(FsmNamedEvent::kTriggerExit))
            SetNeedOnRoot(&FsmInstance::needTriggerExit);
        else if (registered == FsmNamedEvent::BuiltIn(FsmNamedEvent::kTriggerStay))
            SetNeedOnRoot(&FsmInstance::needTriggerStay);
        else if (registered == FsmNamedEvent::BuiltIn(FsmNamedEvent::kCollisionEnter))
            SetNeedOnRoot(&FsmInstance::needCollisionEnter);
        else if (registered == FsmNamedEvent::BuiltIn(FsmNamedEvent::kCollisionExit))
            SetNeedOnRoot(&FsmInstance::needCollisionExit);
        else if (registered == FsmNamedEvent::BuiltIn(FsmNamedEvent::kCollisionStay))
            SetNeedOnRoot(&FsmInstance::needCollisionStay);
        else if (FsmNamedEvent::IsMouseEvent(registered))
            SetNeedOnRoot(&FsmInstance::needMouseEvents);
        else if (FsmNamedEvent::IsObjectEvent(registered))
            SetNeedOnRoot(&FsmInstance::needObjectEvents);
    }
    FsmNamedEventList& extra = FsmRequire(extraEvents.Get());
    for (int32_t i = 0; i < extra.Count(); ++i)
    {
        if (!extra[i])
            continue;
        // Extra events are registered like the others but set no callback flags.
        extra[i] = FsmNamedEvent::Register(extra[i]);
        FsmRequire(extra[i].Get());
    }
    FsmStateNodeArray& all = FsmRequire(states.Get());
    for (int32_t i = 0; i < all.Length(); ++i)
    {
        // The local reference keeps the state alive while its actions load, whatever happens to
        // the array slot meanwhile.
        const scripting::Ref<FsmStateNode> state = all[i];
        FsmRequire(state.Get()).SetFsm(this);
        state->LoadActions();
        const FsmStateLinkArray& links = FsmRequire(state->GetTransitions().Get());
        for (int32_t t = 0; t < links.Length(); ++t)
        {
            FsmStateLink& link = FsmRequire(links[t].Get());
            const std::string eventName = link.GetEventName();
            // A transition without an event name keeps the event it already has.
            if (!eventName.empty())
                link.SetEvent(GetEvent(eventName));
        }
    }
    const FsmStateLinkArray& globals = FsmRequire(globalTransitions.Get());
    for (int32_t t = 0; t < globals.Length(); ++t)
    {
        FsmStateLink& link = FsmRequire(globals[t].Get());
        // No check for an empty name here: GetEvent answers null for it, so such a global
        // transition ends up with a null event.
        link.SetEvent(GetEvent(link.GetEventName()));
    }
}

// Runs the whole binding again, for instance after events or transitions were edited. Callback
// flags set by an earlier run stay set, because InitData does not clear them.
void FsmInstance::Reinitialize()
{
    initialised = false;
    InitData();
}

void FsmInstance::OnEnable()
{
    Restart();
}

// Chooses the state to run from when the machine is enabled. With restartOnEnable off, a machine
// that still has a current state carries on in it; otherwise it goes back to the start state.
void FsmInstance::Restart()
{
    stopped = false;
    if (CurrentState() != nullptr && !restartOnEnable)
        return;
    SetCurrentState(FindState(startStateName));
    // Before the first Start the state is merely selected, and entering it is left to that call. A
    // machine that was started earlier is started again right away.
    if (started)
        Start();
}

// Enters the current state, or the start state when there is none, and checks that the call stack
// is as deep afterwards as before.
void FsmInstance::Start()
{
    // Entering a state runs actions, and one of them may drop the last outside reference to this
    // machine. This reference keeps it alive until the method ends.
    const scripting::Ref<FsmInstance> keep(this);
    if (FsmDebugLog::GetLoggingEnabled())
        GetDebugLog()->LogStart(CurrentState());
    started = true;
    stopped = false;
    // Measured before the frame below is pushed, so that the comparison at the end covers that
    // frame too.
    const int32_t depth = FsmCallStack::Depth();
    FsmCallStackFrame frame(this);
    if (CurrentState() == nullptr)
        SetCurrentState(FindState(startStateName));
    FsmStateNode& current = RequireCurrentState();
    if (GetBreakpointsEnabled() && current.GetIsBreakpoint())
    {
        // The breakpoint stops the machine before the state is entered. With this flag false,
        // LeaveCurrentState will not run an exit for a state that had no entry.
        stateEntered = false;
        PauseAtBreakpoint();
    }
    else
    {
        // The first state is entered as an ordinary switch: it is named as the target and the
        // usual state change code does the rest.
        switchToState = &current;
        UpdateStateChanges();
    }
    // Popped by hand before the check, which would otherwise count this frame as one level too
    // many.
    frame.Pop();
    WriteStackBalanceError(depth);
}

// Reports the difference without stopping the machine. With 2 frames before, finding 3 afterwards
// logs 1 for a frame left behind, and finding 1 logs -1 for one popped too often.
void FsmInstance::WriteStackBalanceError(int32_t before)
{
    const int32_t after = FsmCallStack::Depth();
    if (after != before)
        FsmEngineLog(2, kStackBalanceText + std::to_string(after - before));
}

// Leaves the current state only if enabling is to begin afresh. Otherwise the state is kept
// without an exit, and Restart lets the machine continue in it.
void FsmInstance::Stop()
{
    if (restartOnEnable)
        LeaveCurrentState();
    stopped = true;
    if (FsmDebugLog::GetLoggingEnabled())
        GetDebugLog()->LogStop();
}

void FsmInstance::LeaveCurrentState()
{
    const scripting::Ref<FsmInstance> keep(this);
    FsmCallStackFrame frame(this);
    // Exits only a state that was really entered; one held at a breakpoint is dropped without an
    // exit.
    if (CurrentState() != nullptr && stateEntered)
        ExitState(CurrentState());
    currentState = nullptr;
    // The name has to go together with the object, because FindCurrentStateByName would bring the
    // state back from it.
    currentStateName.clear();
    lastTransition = nullptr;
    enteredSinceStop = false;
    // The pause is class-wide, so leaving a state here ends it whichever machine was paused.
    SetPaused(false);
    frame.Pop();
}

// Tears down the sub-machines first, then removes the references that shared data and the tools
// hold to this machine, and lets go of the owner last.
void FsmInstance::OnDestroy()
{
    // The shared event data may hold the last reference to this machine, and replacing it below
    // would then destroy the machine in the middle of the method.
    const scripting::Ref<FsmInstance> keep(this);
    // Reads the member directly, since GetSubMachines would create a list just to find it empty.
    if (subMachines)
    {
        for (int32_t i = 0; i < subMachines->Count(); ++i)
            FsmRequire((*subMachines)[i].Get()).OnDestroy();
        subMachines->Clear();
    }
    if (GetCurrentEventData()->senderMachine.Get() == this)
        SetCurrentEventData(scripting::MakeRef<FsmEventData>());
    if (debugLog)
        debugLog->Remove();
    // Dropped here though the machine's teardown keeps them otherwise: each holds event data that
    // names this machine as its sender, a cycle of references that would keep the destroyed machine,
    // its states and actions alive for the rest of the run.
    delayedEvents->Clear();
    delayedEventsPass->Clear();
    delayedEventsDone->Clear();
    // The editing tools' selection must not outlive the machine.
    if (PlovanGUI::GetSelectedMachine() == this)
        PlovanGUI::SetSelectedMachine(nullptr);
    SetOwner(nullptr);
}

// Makes the machine a child of this one and answers its number, which is its index in the list.
// With two sub-machines already present, the new one gets 2.
int32_t FsmInstance::AdoptSubMachine(const scripting::Ref<FsmInstance>& machine)
{
    FsmInstance& adopted = FsmRequire(machine.Get());
    // The host must be set before Init, which may look up and cache the root to set callback
    // flags. Without a host, the machine would take itself for the root.
    adopted.host = this;
    adopted.Init(owner);
    const int32_t identifier = GetSubMachines()->Count();
    GetSubMachines()->Add(machine);
    return identifier;
}

scripting::Ref<FsmInstance> FsmInstance::CreateSubMachine(FsmSubMachineControl* control)
{
    FsmSubMachineControl& from = FsmRequire(control);
    scripting::Ref<FsmInstance> machine = from.InstantiateMachine();
    // The identifier is the count before adoption, which AdoptSubMachine answers.
    from.SetMachineId(AdoptSubMachine(machine));
    return machine;
}

const scripting::Ref<FsmInstanceList>& FsmInstance::GetSubMachines()
{
    if (!subMachines)
        subMachines = FsmInstanceList::New();
    return subMachines;
}

// Searches direct sub-machines only, not their children, and answers the first of that name. Empty
// slots are skipped.
scripting::Ref<FsmInstance> FsmInstance::FindSubMachine(const std::string& machineName)
{
    const FsmInstanceList& list = *GetSubMachines();
    for (int32_t i = 0; i < list.Count(); ++i)
        if (list[i] && list[i]->name == machineName)
            return list[i];
    return nullptr;
}

// The root is looked up once and kept, so a machine's host has to be in place before the first
// call.
FsmInstance* FsmInstance::GetRoot()
{
    if (rootCache == nullptr)
        rootCache = GetRootOf(this);
    return rootCache;
}

// Follows the hosts upwards; a machine without one is its own root. A null machine fails.
FsmInstance* FsmInstance::GetRootOf(FsmInstance* machine)
{
    FsmInstance* root = &FsmRequire(machine);
    while (root->host != nullptr)
        root = root->host;
    return root;
}

// Recovers the current state from its stored name and keeps the result, so the next read finds the
// object directly. A name that matches no state gives null.
FsmStateNode* FsmInstance::FindCurrentStateByName()
{
    if (!currentStateName.empty())
    {
        currentState = FindState(currentStateName);
        return currentState.Get();
    }
    return nullptr;
}

FsmStateNode& FsmInstance::RequireCurrentState()
{
    return FsmRequire(CurrentState());
}

// Object and name change together, since either can be used to find the current state.
void FsmInstance::SetCurrentState(FsmStateNode* state)
{
    currentState = state;
    // Copied into the kept name's storage, without a temporary text.
    if (state != nullptr)
        currentStateName = state->GetName();
    else
        currentStateName.clear();
}

// Compares names exactly and answers the first match, so a second state of the same name is not
// reached. The pointer is not owning: the states array keeps the state alive.
FsmStateNode* FsmInstance::FindState(const std::string& stateName) const
{
    const FsmStateNodeArray& all = FsmRequire(states.Get());
    for (int32_t i = 0; i < all.Length(); ++i)
    {
        FsmStateNode& state = FsmRequire(all[i].Get());
        if (state.GetName() == stateName)
            return &state;
    }
    return nullptr;
}

// This getter and the ones after it hand the name to the machine's variable set, which decides
// what an unknown name gives. A machine without a set fails.
scripting::Ref<FsmFloat> FsmInstance::GetFsmFloat(const std::string& variableName) const
{
    return FsmRequire(variables.Get()).FindFloatVariable(variableName);
}
scripting::Ref<FsmInteger> FsmInstance::GetFsmInteger(const std::string& variableName) const
{
    return FsmRequire(variables.Get()).FindIntegerVariable(variableName);
}
scripting::Ref<FsmBool> FsmInstance::GetFsmBool(const std::string& variableName) const
{
    return FsmRequire(variables.Get()).FindBoolVariable(variableName);
}
scripting::Ref<FsmString> FsmInstance::GetFsmString(const std::string& variableName) const
{
    return FsmRequire(variables.Get()).FindStringVariable(variableName);
}
scripting::Ref<FsmVector2> FsmInstance::GetFsmVector2(const std::string& variableName) const
{
    return FsmRequire(variables.Get()).FindVector2Variable(variableName);
}
scripting::Ref<FsmVector3> FsmInstance::GetFsmVector3(const std::string& variableName) const
{
    return FsmRequire(variables.Get()).FindVector3Variable(variableName);
}
scripting::Ref<FsmRect> FsmInstance::GetFsmRect(const std::string& variableName) const
{
    return FsmRequire(variables.Get()).FindRectVariable(variableName);
}
scripting::Ref<FsmQuaternion> FsmInstance::GetFsmQuaternion(const std::string& variableName) const
{
    return FsmRequire(variables.Get()).FindQuaternionVariable(variableName);
}
scripting::Ref<FsmColor> FsmInstance::GetFsmColor(const std::string& variableName) const
{
    return FsmRequire(variables.Get()).FindColorVariable(variableName);
}
scripting::Ref<FsmGameObject> FsmInstance::GetFsmGameObject(const std::string& variableName) const
{
    return FsmRequire(variables.Get()).FindGameObjectVariable(variableName);
}
scripting::Ref<FsmObject> FsmInstance::GetFsmObject(const std::string& variableName) const
{
    return FsmRequire(variables.Get()).FindObjectVariable(variableName);
}
scripting::Ref<FsmMaterialObject> FsmInstance::GetFsmMaterial(const std::string& variableName) const
{
    return FsmRequire(variables.Get()).FindMaterialVariable(variableName);
}
scripting::Ref<FsmTextureObject> FsmInstance::GetFsmTexture(const std::string& variableName) const
{
    return FsmRequire(variables.Get()).FindTextureVariable(variableName);
}

// Looks through the machine's main event array and leaves the extra events out. An empty name
// matches nothing.
bool FsmInstance::HasEvent(const std::string& eventName) const
{
    if (eventName.empty())
        return false;
    const FsmNamedEventArray& all = FsmRequire(events.Get());
    for (int32_t i = 0; i < all.Length(); ++i)
        if (FsmRequire(all[i].Get()).GetName() == eventName)
            return true;
    return false;
}

// More than a lookup: the event is created if the name is new, and is added to this machine's
// array if not yet listed. With A and B listed, asking for C leaves A, B, C.
scripting::Ref<FsmNamedEvent> FsmInstance::GetEvent(const std::string& eventName)
{
    if (eventName.empty())
        return nullptr;
    scripting::Ref<FsmNamedEvent> event = FsmNamedEvent::GetOrCreate(eventName);
    const FsmNamedEventArray& old = FsmRequire(events.Get());
    scripting::Ref<FsmNamedEventList> list = FsmNamedEventList::New();
    for (int32_t i = 0; i < old.Length(); ++i)
        list->Add(old[i]);
    if (!FsmNamedEvent::ContainsEventNamed(list.Get(), eventName))
        list->Add(event);
    // The array is replaced even when nothing was added, so a reference to the old one must not be
    // used after this call.
    events = list->ToArray();
    return event;
}

scripting::Ref<QuarnEngine::GameObject> FsmInstance::GetOwnerGameObject() const
{
    return OwnerGameObject();
}

namespace
{
// Answered for a machine without a living owner.
constinit const scripting::Ref<QuarnEngine::GameObject> s_NoOwnerObject;
} // namespace

// Sets the owner together with the values derived from it, so assigning the members one by one
// elsewhere would let them drift apart.
void FsmInstance::SetOwner(PlovanFSM* value)
{
    owner = value;
    ownerObject = value;
    // The cached game object still counts if the new owner has the id it was fetched for. For
    // another owner this becomes null, and FindOwnerGameObject fills it again.
    keptForOwner = value != nullptr && value->GetObjectId() == ownerIdOfCachedObject ? cachedOwnerObject.Get() : nullptr;
    FsmAction::NoteBindingsChanged();
}

// Answers the owner's game object from a cache keyed by the owner's id, or a shared null reference
// when the owner is not alive. The result refers to the cache itself, so its content can change
// with the owner.
const scripting::Ref<QuarnEngine::GameObject>& FsmInstance::FindOwnerGameObject() const
{
    if (!FsmIsAlive(owner))
        return s_NoOwnerObject;
    if (owner->GetObjectId() != ownerIdOfCachedObject || !cachedOwnerObject)
    {
        // Filling the cache does not change what callers see, which is why a const method casts
        // the const away for it.
        FsmInstance& self = const_cast<FsmInstance&>(*this);
        self.cachedOwnerObject = owner->get_gameObject();
        self.ownerIdOfCachedObject = owner->GetObjectId();
        self.keptForOwner = self.cachedOwnerObject.Get();
        FsmAction::NoteBindingsChanged();
    }
    return cachedOwnerObject;
}

std::string FsmInstance::GetOwnerName() const
{
    return InstanceOwnerName(owner, "");
}

std::string FsmInstance::GetOwnerNameForLabel() const
{
    return InstanceOwnerName(owner, kNoOwnerLabel);
}

std::string FsmInstance::GetOwnerObjectName() const
{
    const scripting::Ref<QuarnEngine::GameObject> gameObject = GetOwnerGameObject();
    return FsmIsAlive(gameObject.Get()) ? gameObject->get_name() : std::string(kNoOwnerObjectName);
}

// Without a living owner the name part is empty, so the label begins with the separator.
std::string FsmInstance::GetFullLabel() const
{
    return GetOwnerName() + kLabelSeparator + name;
}

std::string FsmInstance::GetLabelOf(const FsmInstance* machine)
{
    if (machine == nullptr)
        return kNullMachineLabel;
    return machine->GetOwnerName() + kLabelSeparator + machine->GetName();
}

// Orders machines by full label. Null or an object of another class compares as equal with 0.
int32_t FsmInstance::CompareTo(const scripting::ScriptObject* other) const
{
    const FsmInstance* that = dynamic_cast<const FsmInstance*>(other);
    if (that == nullptr)
        return 0;
    // Compared as UTF-16, whose order differs from that of UTF-8 bytes: a character beyond U+FFFF
    // starts with a surrogate such as 0xD83D and sorts before U+FF21, while its UTF-8 bytes would
    // sort after.
    const int compared = scripting::Utf8ToUtf16(GetFullLabel()).compare(scripting::Utf8ToUtf16(that->GetFullLabel()));
    return compared < 0 ? -1 : (compared > 0 ? 1 : 0);
}

// Builds a new list on each call, so later changes to the components do not show in it. Destroyed
// components are passed over.
scripting::Ref<FsmInstanceList> FsmInstance::AllInstances()
{
    scripting::Ref<FsmInstanceList> machines = FsmInstanceList::New();
    const PlovanFSMList& components = *PlovanFSM::AllComponents();
    for (int32_t i = 0; i < components.Count(); ++i)
    {
        const scripting::Ref<PlovanFSM>& component = components[i];
        if (!FsmIsAlive(component.Get()))
            continue;
        machines->Add(scripting::Ref<FsmInstance>(component->GetInstance()));
    }
    return machines;
}

scripting::Ref<scripting::Array<scripting::Ref<FsmInstance>>> FsmInstance::AllInstancesArray()
{
    return AllInstances()->ToArray();
}

namespace
{
// The class of the last native owner found to be a behaviour, so that the owner check of every
// event asks the class registry only when an owner of another class comes along.
std::atomic<int32_t> s_BehaviourClassSeen{-1};

// What the owner's enabled property answers, read from its living native object where that is a
// behaviour: the property's binding does the same read after finding the object through its wrapper.
// Any other object goes through the property, which refuses it as the binding does.
bool OwnerEnabled(PlovanFSM& owner)
{
    // Dereferenced without a check, so the caller must first make sure that the owner is alive, as
    // IsActive does.
    const ::Object& native = *owner.nativePtr;
    const int32_t classID = native.GetClassID();
    // Relaxed order is enough because the value guards no other data. A thread that reads an
    // outdated one merely asks the registry again.
    if (classID != s_BehaviourClassSeen.load(std::memory_order_relaxed))
    {
        if (!IsDerivedFrom(classID, ClassIDs::Behaviour))
            return owner.get_enabled();
        s_BehaviourClassSeen.store(classID, std::memory_order_relaxed);
    }
    // The cast is valid here because this class id was found to derive from Behaviour, either just
    // now or in an earlier call.
    return static_cast<const ::Behaviour&>(native).GetEnabled();
}

// What a living game object's active property answers (active in the hierarchy), read from its
// native object as the property's binding reads it.
bool GameObjectActive(const QuarnEngine::GameObject& gameObject)
{
    return static_cast<::GameObject*>(gameObject.nativePtr)->IsActiveInHierarchy();
}
} // namespace

// True when the owner is alive and enabled, its game object is active and the machine is running
// in some state. The order matters: both native reads rely on the alive check made just before
// them.
bool FsmInstance::IsActive()
{
    if (!FsmIsAlive(owner) || !OwnerEnabled(*owner))
        return false;
    // The owner's object as kept for this owner: a component's game object and its script object
    // stay the same while both live.
    const scripting::Ref<QuarnEngine::GameObject>& gameObject = OwnerGameObject();
    if (!FsmIsAlive(gameObject.Get()) || !GameObjectActive(*gameObject))
        return false;
    return !stopped && CurrentState() != nullptr;
}

// Gives this machine the exact value but lets hosts only gain the flag, since another part of the
// tree may still need it. Passing false with a parent at true and a grandparent at false leaves
// the parent true and raises the grandparent to true, because carry picks up the parent's old
// value.
void FsmInstance::RequestNeed(NeedFlag flag, bool value)
{
    this->*flag = value;
    bool carry = value;
    for (FsmInstance* above = host; above != nullptr; above = above->host)
    {
        const bool old = above->*flag;
        above->*flag = old || carry;
        carry = carry || old;
    }
}

// Each of these wrappers picks one flag by member pointer. Passing false withdraws this machine's
// own request and clears nothing in its hosts.
void FsmInstance::RequestMouseEvents(bool value) { RequestNeed(&FsmInstance::needMouseEvents, value); }
void FsmInstance::RequestTriggerEnter(bool value) { RequestNeed(&FsmInstance::needTriggerEnter, value); }
void FsmInstance::RequestTriggerExit(bool value) { RequestNeed(&FsmInstance::needTriggerExit, value); }
void FsmInstance::RequestTriggerStay(bool value) { RequestNeed(&FsmInstance::needTriggerStay, value); }
void FsmInstance::RequestCollisionEnter(bool value) { RequestNeed(&FsmInstance::needCollisionEnter, value); }
void FsmInstance::RequestCollisionExit(bool value) { RequestNeed(&FsmInstance::needCollisionExit, value); }
void FsmInstance::RequestCollisionStay(bool value) { RequestNeed(&FsmInstance::needCollisionStay, value); }
void FsmInstance::RequestGui(bool value) { RequestNeed(&FsmInstance::needGui, value); }
void FsmInstance::RequestFixedUpdate(bool value) { RequestNeed(&FsmInstance::needFixedUpdate, value); }
void FsmInstance::RequestObjectEvents(bool value) { RequestNeed(&FsmInstance::needObjectEvents, value); }

// The log is made on first use. The destructor and OnDestroy test the member instead, so that
// tearing down does not create one.
FsmDebugLog* FsmInstance::GetDebugLog()
{
    if (!debugLog)
        debugLog = FsmDebugLog::GetLogFor(this);
    return debugLog.Get();
}

void FsmInstance::SetEventTarget(scripting::Ref<FsmSendTarget> value)
{
    eventTarget = std::move(value);
}

const scripting::Ref<FsmEventData>& FsmInstance::GetCurrentEventData() { return InstanceShared().currentEventData; }
// Pass an empty record instead of null to clear the data, as OnDestroy does.
void FsmInstance::SetCurrentEventData(scripting::Ref<FsmEventData> data) { InstanceShared().currentEventData = std::move(data); }
QuarnEngine::Color FsmInstance::GetColourA() { return InstanceShared().colourA; }
void FsmInstance::SetColourA(const QuarnEngine::Color& colour) { InstanceShared().colourA = colour; }
QuarnEngine::Color FsmInstance::GetColourB() { return InstanceShared().colourB; }
void FsmInstance::SetColourB(const QuarnEngine::Color& colour) { InstanceShared().colourB = colour; }
// Points at kColourCount entries of the shared table.
const QuarnEngine::Color* FsmInstance::ColourTable() { return InstanceShared().colourTable; }
const FsmSendTarget* FsmInstance::DefaultSendTarget() { return InstanceShared().defaultSendTarget.Get(); }
const scripting::Ref<QuarnEngine::GameObject>& FsmInstance::GetLastPointerObject() { return InstanceShared().lastPointerObject; }
void FsmInstance::SetLastPointerObject(scripting::Ref<QuarnEngine::GameObject> gameObject) { InstanceShared().lastPointerObject = std::move(gameObject); }
bool FsmInstance::GetBreakpointsEnabled() { return s_DebugSwitches.breakpointsEnabled; }
void FsmInstance::SetBreakpointsEnabled(bool value) { s_DebugSwitches.breakpointsEnabled = value; }
bool FsmInstance::GetPaused() { return s_DebugSwitches.paused; }
// Changes the flag alone; the paused machine and state are separate values with their own setters.
void FsmInstance::SetPaused(bool value) { s_DebugSwitches.paused = value; }
FsmInstance* FsmInstance::GetPausedMachine() { return InstanceShared().pausedMachine.Get(); }
// The shared slot holds a counted reference, so a paused machine stays in memory until another
// machine or null is set.
void FsmInstance::SetPausedMachine(FsmInstance* machine) { InstanceShared().pausedMachine = machine; }
FsmStateNode* FsmInstance::GetPausedState() { return InstanceShared().pausedState.Get(); }
void FsmInstance::SetPausedState(FsmStateNode* state) { InstanceShared().pausedState = state; }
bool FsmInstance::GetHitBreakpoint() { return s_DebugSwitches.hitBreakpoint; }
void FsmInstance::SetHitBreakpoint(bool value) { s_DebugSwitches.hitBreakpoint = value; }
bool FsmInstance::GetErrorBreak() { return s_DebugSwitches.errorBreak; }
void FsmInstance::SetErrorBreak(bool value) { s_DebugSwitches.errorBreak = value; }
const scripting::Ref<scripting::ScriptObject>& FsmInstance::GetErrorBreakData() { return InstanceShared().errorBreakData; }
void FsmInstance::SetErrorBreakData(scripting::Ref<scripting::ScriptObject> data) { InstanceShared().errorBreakData = std::move(data); }
bool FsmInstance::GetStepMode() { return s_DebugSwitches.stepMode; }
void FsmInstance::SetStepMode(bool value) { s_DebugSwitches.stepMode = value; }
FsmInstance* FsmInstance::GetStepMachine() { return InstanceShared().stepMachine.Get(); }
// The step machine is kept alive in the same way until it is replaced.
void FsmInstance::SetStepMachine(FsmInstance* machine) { InstanceShared().stepMachine = machine; }
} // namespace Quarn::StateMachine

// The registered fields come from the macro, and the body adds just the serializable flag.
SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::FsmInstance, FsmStoredNames::kStateMachineLibrary, "FsmInstance",
                               FSM_INSTANCE_FIELDS)
{
    c.Flags(scripting::kClassSerializable);
}
