#pragma once
#include <cstdint>
#include <string>
#include <unordered_map>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/StateMachine/PlovanFSM.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/StateMachine/Actions/Events/PlovanEventSetup.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"

namespace Quarn::StateMachine
{
class FsmInstance;
class FsmStateNode;
class PlovanFSM;
} // namespace Quarn::StateMachine

// Components that couple an animator's own state graph to the game's state machines.
namespace Quarn::StateMachine::Actions
{
#define PLOVAN_ANIMATOR_STATE_SYNC_FIELDS(FIELD)                                                               \
    FIELD(public, int32_t, layerIndex, 0, .Attr<FsmTooltipAttribute>("The Animator layer to synchronize with."))  \
    FIELD(public, scripting::Ref<PlovanFSM>, fsm, , .Attr<FsmTooltipAttribute>("The state machine to keep in the animator's state.")) \
    FIELD(public, bool, everyFrame, true, .Attr<FsmTooltipAttribute>("Synchronize every frame."))               \
    FIELD(public, bool, debug, false, .Attr<FsmTooltipAttribute>("Write diagnostic lines to the log."))          \
    FIELD(private, scripting::Ref<QuarnEngine::Animator>, animator, )                                           \
    FIELD(private, int32_t, lastStateHash, 0)                                                                    \
    FIELD(private, int32_t, lastTransitionHash, 0)

// Keeps a machine in the state named after the animator's current state on one layer, and follows
// the animator's transitions ahead of time by their user names. States are found by the hash of their
// bare name and of the layer's name, kSeparator and their name (the state's full path). A name whose
// hash is taken already raises the argument error: the states after it stay unregistered.
class PlovanAnimatorStateSync final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PlovanAnimatorStateSync, PLOVAN_ANIMATOR_STATE_SYNC_FIELDS);
    PlovanAnimatorStateSync() = default;
    ~PlovanAnimatorStateSync() override;

    static constexpr const char* kSeparator = ".";
    static constexpr const char* kRepeatedHashText = "An item with the same key has already been added: state name ";

    void Start();
    void Update();
    // One synchronisation step: transitions first, then the current state.
    void Synchronize();
    // Leaves the machine's current state and enters the given one.
    static void SwitchMachineState(FsmInstance* machine, FsmStateNode* state);

    // The number of names registered at start (for diagnostics).
    size_t RegisteredNameCount() const { return stateByHash.size(); }

private:
    void Register(const std::string& name, FsmStateNode* state);
    // Switches when the hash names a state the machine is not in; true when it switched.
    bool SwitchToHash(FsmInstance* machine, int32_t hash);

    std::unordered_map<int32_t, scripting::Ref<FsmStateNode>> stateByHash;
};

#define PLOVAN_ANIMATOR_STATE_EVENTS_FIELDS(FIELD)                                           \
    FIELD(public, bool, debug, false)                                                         \
    FIELD(public, scripting::Ref<PlovanEventTarget>, eventTarget, )                           \
    FIELD(public, scripting::Ref<PlovanEventSetup>, enterEvent, )                             \
    FIELD(public, scripting::Ref<PlovanEventSetup>, exitEvent, )                              \
    FIELD(public, std::string, eventText, )

// On an animator state: raises one event when the animator enters the state and another when it
// leaves it, both carrying eventText as the event's text. An owner target means the animator's own
// object: each callback puts the calling animator's object into it, so it names the last one after.
class PlovanAnimatorStateEvents : public QuarnEngine::StateMachineBehaviour
{
    SCRIPT_DECLARE_FIELDS(PlovanAnimatorStateEvents, PLOVAN_ANIMATOR_STATE_EVENTS_FIELDS);
    PlovanAnimatorStateEvents() = default;
    ~PlovanAnimatorStateEvents() override;

    static constexpr const char* kEnterText = " entered its state: ";
    static constexpr const char* kExitText = " left its state: ";

    void OnStateEnter(const scripting::Ref<QuarnEngine::Animator>& animator, QuarnEngine::AnimatorStateInfo info, int32_t layer);
    void OnStateExit(const scripting::Ref<QuarnEngine::Animator>& animator, QuarnEngine::AnimatorStateInfo info, int32_t layer);

private:
    void Raise(const scripting::Ref<QuarnEngine::Animator>& animator, const scripting::Ref<PlovanEventSetup>& setup, const char* logText);
};
} // namespace Quarn::StateMachine::Actions
