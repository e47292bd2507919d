/*
 * Delivers state-machine messages to the script behaviours attached to a state. Init takes the
 * host's lookup table; the two send methods turn their arguments into a (state, layer) key and
 * share Dispatch. Dispatch finds the key's range, goes from its indices to instance IDs and then
 * to live behaviours, and invokes the method cached for the message. Script code runs inside that
 * loop, so the host is asked again before each step whether to go on.
 */
#include "Runtime/Animator/StateMachineBehaviourMessages.h"

#include <algorithm>
#include <exception>

#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Scripting/CommonScriptingClasses.h"
#include "Runtime/Scripting/ScriptAssetCache.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingInvocation.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

namespace
{
constexpr int32_t kUnknownMessageLine = 52;

// The method-cache entry of a message: the seven messages follow "OnDidApplyAnimationProperties".
int32_t MessageCacheEntry(uint32_t message)
{
    // Only a value with exactly one of the lowest seven bits set matches. Message 4 is bit 2 and
    // gives the third entry after the base; 0, 3 or 128 give -1.
    for (int32_t bit = 0; bit < 7; ++bit)
        if (message == (1u << bit))
            return kScriptMethodOnDidApplyAnimationProperties + 1 + bit;
    return -1;
}
} // namespace

const char* StateMachineMessageMethodName(uint32_t message)
{
    // The names stand in bit order, the same order as the method-cache entries. Message 4 gives
    // index 2, "OnStateUpdate"; moving a name would pair it with another message's method.
    static const char* const kNames[] = {"OnStateEnter", "OnStateExit",         "OnStateUpdate",      "OnStateMove",
                                         "OnStateIK",    "OnStateMachineEnter", "OnStateMachineExit"};
    const int32_t entry = MessageCacheEntry(message);
    return entry < 0 ? nullptr : kNames[entry - kScriptMethodOnDidApplyAnimationProperties - 1];
}

// Keeps pointers into the host, which must therefore outlive this object. Until Init has run,
// CanContinue and both send methods return false.
void AnimatorBehaviourCallbacks::Init(IStateMachineBehaviourSender& host)
{
    m_Host = &host;
    m_Behaviours = &host.GetBehaviours();
    m_Description = host.GetDescription();
}

bool AnimatorBehaviourCallbacks::CanContinue() { return m_Host != nullptr && m_Host->CanContinue(); }

bool AnimatorBehaviourCallbacks::SendStateMachineMessage(uint32_t stateMachineId, uint32_t message)
{
    // State machines are looked up under layer 0. The identifier doubles as the integer argument,
    // and without a state info the script method receives two arguments instead of three.
    return Dispatch(stateMachineId, 0, nullptr, int32_t(stateMachineId), message);
}

bool AnimatorBehaviourCallbacks::SendStateMessage(const AnimatorStateInfo& stateInfo, int32_t layerIndex, uint32_t message)
{
    // The full path hash is the state part of the key, and the layer serves both as key and as the
    // script's last argument.
    return Dispatch(stateInfo.fullPathHash, layerIndex, &stateInfo, layerIndex, message);
}

bool AnimatorBehaviourCallbacks::Dispatch(uint32_t stateID, int32_t layerIndex, const AnimatorStateInfo* stateInfo, int32_t number,
                                          uint32_t message)
{
    if (m_Host == nullptr || m_Description == nullptr || m_Behaviours == nullptr)
        return false;
    const StateRange* range = m_Description->Find(stateID, layerIndex);
    if (range == nullptr)
        return false;
    Animator* animator = m_Host->GetAnimator();
    const int32_t animatorID = animator != nullptr ? animator->GetInstanceID() : 0;
    const ScriptingManager* scripting = GetScriptingManager();
    const scripting::ScriptClass* stateInfoClass = scripting != nullptr ? scripting->GetCommonClasses().animatorStateInfo : nullptr;
    const std::vector<uint32_t>& indices = m_Description->m_StateMachineBehaviourIndices;
    bool any = false;
    for (uint32_t k = 0; k < range->m_Count; ++k)
    {
        // The previous behaviour's script may have ended the pass; the result gathered so far is
        // returned then.
        if (!CanContinue())
            return any;
        // Added in 64 bits so that a large start index cannot wrap: 4294967295 + 1 stays beyond
        // the array instead of becoming position 0. Later positions would be outside too, hence
        // the break.
        const uint64_t position = uint64_t(range->m_StartIndex) + k;
        if (position >= indices.size())
            break;
        const uint32_t index = indices[size_t(position)];
        // The host's list can change under a script call; it is read again each time.
        const std::vector<int32_t>& behaviours = m_Host->GetBehaviours();
        // One index outside the host's list says nothing about the next, so only this entry is
        // skipped.
        if (index >= behaviours.size())
            continue;
        auto* behaviour = dynamic_cast<ScriptBehaviour*>(InstanceIDMapFind(behaviours[index]));
        if (behaviour == nullptr || behaviour->GetInstance() == nullptr || !behaviour->GetEnabled())
            continue;
        const int32_t entry = MessageCacheEntry(message);
        // The check sits inside the loop, so an unknown message warns once for each enabled
        // behaviour reached and not at all for a state without behaviours.
        if (entry < 0)
        {
            ReportMessage(FormatToString("Unknow Message ID: %x", message).c_str(), 0, "", kUnknownMessageLine, kLogModeWarning, animatorID);
            continue;
        }
        const scripting::ScriptMethod* method = behaviour->GetMethod(entry);
        if (method == nullptr)
            continue;
        ScriptingInvocation invocation(method);
        invocation.target = scripting::Ref<scripting::ScriptObject>(behaviour->GetInstance());
        invocation.logInstanceID = behaviour->GetInstanceID();
        // The order of the pushes is the parameter order of the script method: animator, state
        // info if there is one, then the number.
        invocation.Arguments().PushObject(animator != nullptr ? GetOrCreateScriptingWrapper(animator) : nullptr);
        // Each behaviour gets its own copy, so a change made through the pointer reaches neither
        // the next behaviour nor the caller. It has to stay alive until Invoke returns.
        AnimatorStateInfo copy = stateInfo != nullptr ? *stateInfo : AnimatorStateInfo();
        if (stateInfo != nullptr)
            invocation.Arguments().PushValuePointer(stateInfoClass, &copy);
        invocation.Arguments().PushInt(number);
        std::exception_ptr exception;
        invocation.Invoke(exception);
        any = any || exception == nullptr;
    }
    return any;
}
