/*
 * Ties an animator's state graph to the game's state machines in two directions. The sync
 * component follows the animator: Start builds a table from name hashes to machine states, and
 * Update runs Synchronize, which looks up the animator's transition and state hashes there and
 * switches the machine. lastTransitionHash and lastStateHash remember what was handled, so an
 * unchanged animator causes no second switch. Start has to run first, since it fills both the
 * animator reference and the table. The events class works the other way, turning state enter and
 * exit callbacks into machine events.
 */
#include "Scripts/StateMachine/Actions/Animator/PlovanAnimatorStateSync.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmEventData.h"
#include "Scripts/StateMachine/FsmInstance.h"
#include "Scripts/StateMachine/FsmStateNode.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
bool IsLiveEngineObject(const scripting::Ref<QuarnEngine::Object>& object)
{
    // Uses the engine's own truth test for objects instead of only checking the reference for
    // null.
    return QuarnEngine::Object::OperatorBool(object);
}

FsmInstance* MachineOf(const scripting::Ref<PlovanFSM>& fsm)
{
    return IsLiveEngineObject(fsm) ? fsm->GetInstance() : nullptr;
}
} // namespace

PlovanAnimatorStateSync::~PlovanAnimatorStateSync() = default;

void PlovanAnimatorStateSync::Start()
{
    animator = get_gameObject()->GetComponent<QuarnEngine::Animator>();
    FsmInstance* machine = MachineOf(fsm);
    if (machine == nullptr || !IsLiveEngineObject(animator))
        return;
    const std::string layerName = animator->GetLayerName(layerIndex);
    // A repeated Start must begin with an empty table, or the names of the earlier run would
    // collide in Register and raise its error.
    stateByHash.clear();
    const scripting::Ref<FsmStateNodeArray>& states = machine->GetStates();
    if (!states)
        return;
    // With a layer "Base", the state "Run" is registered as "Run" and as "Base.Run". A state
    // already named "Base.Run" is registered once, because prefixing it again would give
    // "Base.Base.Run".
    const std::string prefix = layerName + kSeparator;
    for (int32_t i = 0; i < states->Length(); ++i)
    {
        FsmStateNode* state = (*states)[i].Get();
        if (state == nullptr)
            continue;
        const std::string& name = state->GetName();
        Register(name, state);
        if (name.rfind(prefix, 0) == 0)
            continue;
        Register(prefix + name, state);
    }
}

void PlovanAnimatorStateSync::Register(const std::string& name, FsmStateNode* state)
{
    const int32_t hash = QuarnEngine::Animator::StringToHash(name);
    // The table's addition fails for a hash it holds already; the start step stops there, and the states
    // after it stay unregistered.
    if (!stateByHash.emplace(hash, scripting::Ref<FsmStateNode>(state)).second)
        throw System::ArgumentException(std::string(kRepeatedHashText) + name);
    if (debug)
        QuarnEngine::Debug::Log(scripting::Value("Animator state sync registered " + name + " as " + std::to_string(hash)));
}

void PlovanAnimatorStateSync::Update()
{
    // With everyFrame off, the machine moves only when other code calls Synchronize.
    if (everyFrame)
        Synchronize();
}

bool PlovanAnimatorStateSync::SwitchToHash(FsmInstance* machine, int32_t hash)
{
    const auto found = stateByHash.find(hash);
    // An unknown hash and a state the machine is already in both give false, so the caller goes on
    // to its next candidate.
    if (found == stateByHash.end() || found->second.Get() == machine->CurrentState())
        return false;
    SwitchMachineState(machine, found->second.Get());
    return true;
}

void PlovanAnimatorStateSync::Synchronize()
{
    FsmInstance* machine = MachineOf(fsm);
    if (machine == nullptr || !IsLiveEngineObject(animator))
        return;
    if (animator->IsInTransition(layerIndex))
    {
        const QuarnEngine::AnimatorTransitionInfo transition = animator->GetAnimatorTransitionInfo(layerIndex);
        const int32_t nameHash = transition.get_nameHash();
        // A transition lasts several frames under the same hash; comparing with the last one
        // handles it on its first frame only.
        if (nameHash != lastTransitionHash)
        {
            if (debug)
                QuarnEngine::Debug::Log(scripting::Value("Animator state sync: transition " + std::to_string(nameHash)));
            // The user name goes first; the transition's own name is tried only when the user name
            // caused no switch.
            if (SwitchToHash(machine, transition.get_userNameHash()) || SwitchToHash(machine, nameHash))
            {
                lastTransitionHash = nameHash;
                // The current state is not looked at in this step, because during the transition
                // it can still be the state being left, which would pull the machine back.
                return;
            }
            if (debug)
                QuarnEngine::Debug::LogWarning(scripting::Value("Animator state sync: no state for transition " + std::to_string(nameHash)));
            lastTransitionHash = nameHash;
        }
    }
    const int32_t stateHash = animator->GetCurrentAnimatorStateInfo(layerIndex).get_fullPathHash();
    if (stateHash == lastStateHash)
        return;
    if (debug)
        QuarnEngine::Debug::Log(scripting::Value("Animator state sync: state " + std::to_string(stateHash)));
    const auto found = stateByHash.find(stateHash);
    if (found == stateByHash.end())
    {
        if (debug)
            QuarnEngine::Debug::LogWarning(scripting::Value("Animator state sync: no state for " + std::to_string(stateHash)));
        // An unmatched hash is recorded too, so the lookup and its warning are not repeated on
        // each frame spent in that state.
        lastStateHash = stateHash;
        return;
    }
    // A followed transition may have put the machine here already; switching again would leave and
    // re-enter the same state.
    if (found->second.Get() != machine->CurrentState())
        SwitchMachineState(machine, found->second.Get());
    lastStateHash = stateHash;
}

void PlovanAnimatorStateSync::SwitchMachineState(FsmInstance* machine, FsmStateNode* state)
{
    if (machine != nullptr && state != nullptr)
        machine->SwitchState(state);
}

PlovanAnimatorStateEvents::~PlovanAnimatorStateEvents() = default;

void PlovanAnimatorStateEvents::OnStateEnter(const scripting::Ref<QuarnEngine::Animator>& animator, QuarnEngine::AnimatorStateInfo, int32_t)
{
    Raise(animator, enterEvent, kEnterText);
}

void PlovanAnimatorStateEvents::OnStateExit(const scripting::Ref<QuarnEngine::Animator>& animator, QuarnEngine::AnimatorStateInfo, int32_t)
{
    Raise(animator, exitEvent, kExitText);
}

void PlovanAnimatorStateEvents::Raise(const scripting::Ref<QuarnEngine::Animator>& animator, const scripting::Ref<PlovanEventSetup>& setup,
                                      const char* logText)
{
    const bool liveAnimator = IsLiveEngineObject(animator);
    // Logged before the target and setup are checked, so the line appears even when no event
    // follows. The object name is left empty for an animator that is not live.
    if (debug)
        QuarnEngine::Debug::Log(scripting::Value((liveAnimator ? animator->get_gameObject()->get_name() : std::string()) + logText + eventText));
    if (!eventTarget)
        return;
    // An owner target is given the animator's object in place on every callback, and keeps it after,
    // also on a callback that has no event to raise.
    if (eventTarget->kind == PlovanEventTargetKind::Owner)
        eventTarget->gameObject = liveAnimator ? animator->get_gameObject() : nullptr;
    const scripting::Ref<FsmEventData>& data = FsmInstance::GetCurrentEventData();
    if (!data || !setup)
        return;
    // The event data is shared, not owned by this object, so the text has to be written just
    // before sending for receivers to find it.
    data->textValue = eventText;
    setup->SendEvent(nullptr, eventTarget.Get());
}
} // namespace Quarn::StateMachine::Actions

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanAnimatorStateSync, FsmStoredNames::kAddOnActionsLibrary, "PlovanAnimatorStateSync",
                               PLOVAN_ANIMATOR_STATE_SYNC_FIELDS)
{
    using Quarn::StateMachine::Actions::PlovanAnimatorStateSync;
    // Start and Update are bound by name here; Synchronize is not, and stays a plain C++ call.
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&PlovanAnimatorStateSync::Start>("Start");
    c.Method<&PlovanAnimatorStateSync::Update>("Update");
}

SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::PlovanAnimatorStateEvents, FsmStoredNames::kAddOnActionsLibrary, "PlovanAnimatorStateEvents",
                               PLOVAN_ANIMATOR_STATE_EVENTS_FIELDS)
{
    using Quarn::StateMachine::Actions::PlovanAnimatorStateEvents;
    c.Base<QuarnEngine::StateMachineBehaviour>();
    c.Method<&PlovanAnimatorStateEvents::OnStateEnter>("OnStateEnter");
    c.Method<&PlovanAnimatorStateEvents::OnStateExit>("OnStateExit");
}
