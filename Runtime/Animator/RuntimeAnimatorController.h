#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/BaseClasses/ReferrerList.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class AnimationClip;
class ScriptBehaviour;
struct ControllerBindingSet;
struct ControllerConstant;

// Where a state's behaviours are: the key of a (state, layer) pair, and its range in the index array.
struct StateKey
{
    uint32_t m_StateID = 0;
    int32_t m_LayerIndex = -1;

    static const char* GetTypeString() { return "StateKey"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StateID, "m_StateID");
        transfer.Transfer(m_LayerIndex, "m_LayerIndex");
    }
};

struct StateRange
{
    uint32_t m_StartIndex = 0;
    uint32_t m_Count = 0;

    static const char* GetTypeString() { return "StateRange"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_StartIndex, "m_StartIndex");
        transfer.Transfer(m_Count, "m_Count");
    }
};

// Unsigned on the state identifier, then signed on the layer.
bool operator<(const StateKey& a, const StateKey& b);

// Per state and layer, which of the controller's behaviours belong to it. The ranges are kept sorted
// by key (files must hold them in that order); the behaviours of a state are entries m_StartIndex ..
// m_StartIndex + m_Count - 1 of the index array.
struct StateMachineBehaviourVectorDescription
{
    std::vector<std::pair<StateKey, StateRange>> m_StateMachineBehaviourRanges;
    std::vector<uint32_t> m_StateMachineBehaviourIndices;

    // The range of the pair, or null when the state has no behaviours.
    const StateRange* Find(uint32_t stateID, int32_t layerIndex) const;
};

// What an Animator plays: the abstract base of the controllers, with the lists of its users (told when it
// or one of its clips changes) and of the clips it depends on.
class RuntimeAnimatorController : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(RuntimeAnimatorController, NamedObject)
    DECLARE_TRANSFER_PASSES(override)
    explicit RuntimeAnimatorController(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~RuntimeAnimatorController() override;

    // Tells the users "OnDidModifyAnimatorController", then empties both lists.
    void ReleaseBeforeDestroy() override;

    virtual const ControllerConstant* GetControllerConstant() const = 0;
    // Built once after loading; null without a constant.
    virtual const ControllerBindingSet* GetControllerClipSetBindings() = 0;
    virtual const std::vector<PPtr<AnimationClip>>& GetAnimationClipList() const = 0;
    // The name of an identifier, "" when the table lacks it.
    virtual std::string StringFromID(uint32_t id) const = 0;
    virtual const std::vector<PPtr<ScriptBehaviour>>& GetStateMachineBehaviours() const = 0;
    virtual const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const = 0;
    virtual bool GetMultiThreadedStateMachine() const = 0;
    virtual std::vector<PPtr<AnimationClip>> GetAnimationClips() const = 0;
    // Links the user lists of the clips that resolve with this controller's clip dependencies.
    void RegisterClipDependencies();

    ReferrerList& GetControllerUsers() { return m_ControllerUsers; }
    ReferrerList& GetClipDependencies() { return m_ClipDependencies; }

protected:
    ReferrerList m_ControllerUsers;
    ReferrerList m_ClipDependencies;
};
