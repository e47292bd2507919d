/*
 * Ties a controller to its clips and its users, and finds the behaviours of a state by binary
 * search. RegisterClipDependencies rebuilds the clip links from the list the concrete controller
 * supplies; ReleaseBeforeDestroy tells the users and then cuts both kinds of link.
 */
#include "Runtime/Animator/RuntimeAnimatorController.h"

#include <algorithm>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(RuntimeAnimatorController, kAbstractClass);

// Find relies on this order, and the ranges must be sorted by it: (5, -1) comes before (5, 0), and
// both before (6, -1).
bool operator<(const StateKey& a, const StateKey& b)
{
    if (a.m_StateID != b.m_StateID)
        return a.m_StateID < b.m_StateID;
    return a.m_LayerIndex < b.m_LayerIndex;
}

const StateRange* StateMachineBehaviourVectorDescription::Find(uint32_t stateID, int32_t layerIndex) const
{
    const StateKey key{stateID, layerIndex};
    const auto found = std::lower_bound(m_StateMachineBehaviourRanges.begin(), m_StateMachineBehaviourRanges.end(), key,
                                        [](const std::pair<StateKey, StateRange>& entry, const StateKey& k) { return entry.first < k; });
    // The search gives the first entry not below the key, which can be another key. With entries
    // for states 3 and 7 on layer 0, a search for state 5 lands on 7 and must give null.
    if (found == m_StateMachineBehaviourRanges.end() || found->first.m_StateID != stateID || found->first.m_LayerIndex != layerIndex)
        return nullptr;
    return &found->second;
}

RuntimeAnimatorController::RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode)
    : NamedObject(label, mode), m_ControllerUsers(this), m_ClipDependencies(this)
{
}

RuntimeAnimatorController::~RuntimeAnimatorController() = default;

void RuntimeAnimatorController::ReleaseBeforeDestroy()
{
    // Sent before the lists are emptied; afterwards there would be nobody left to tell.
    m_ControllerUsers.SendMessage(EngineMessages::OnDidModifyAnimatorController);
    m_ClipDependencies.Clear();
    m_ControllerUsers.Clear();
    Super::ReleaseBeforeDestroy();
}

template<class TransferFunction>
void RuntimeAnimatorController::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
}
IMPLEMENT_TRANSFER_PASSES(RuntimeAnimatorController)
INSTANTIATE_TRANSFER_ROUTINE(RuntimeAnimatorController)

void RuntimeAnimatorController::RegisterClipDependencies()
{
    const std::vector<PPtr<AnimationClip>> clips = GetAnimationClips();
    // Clearing first keeps a repeated call from linking the same clips twice. References that do
    // not resolve to an AnimationClip are passed over.
    m_ClipDependencies.Clear();
    m_ClipDependencies.Reserve(clips.size());
    for (const PPtr<AnimationClip>& reference : clips)
        if (auto* clip = dynamic_cast<AnimationClip*>(ResolvePPtr(reference.GetInstanceID())))
            clip->AddUser(m_ClipDependencies);
}
