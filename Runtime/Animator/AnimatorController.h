#pragma once
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "Runtime/Animator/RuntimeAnimatorController.h"
#include "Runtime/SkeletalAnimation/Allocator.h"

// The controller asset: its compiled constant (kept in a chained allocator with the stored byte size),
// the clips the constant's motions name, the table of names by identifier, and the state-machine
// behaviours of its states. After loading it builds, once, the bindings of its clips that every Animator
// playing it evaluates with; when one of its clips changes they are rebuilt and its Animators told.
// Read concurrently by Animator evaluation after loading; changed only on the main thread.
class AnimatorController : public RuntimeAnimatorController
{
    QUARN_DECLARE_OBJECT_CLASS(AnimatorController, RuntimeAnimatorController)
    DECLARE_TRANSFER_PASSES(override)
    static constexpr int kSerializedVersion = 5;

    explicit AnimatorController(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AnimatorController() override;

    static void InitializeClass();

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;

    const ControllerConstant* GetControllerConstant() const override { return m_Controller; }
    const ControllerBindingSet* GetControllerClipSetBindings() override;
    const std::vector<PPtr<AnimationClip>>& GetAnimationClipList() const override { return m_AnimationClips; }
    std::string StringFromID(uint32_t id) const override;
    const std::vector<PPtr<ScriptBehaviour>>& GetStateMachineBehaviours() const override { return m_StateMachineBehaviours; }
    const StateMachineBehaviourVectorDescription& GetStateMachineBehaviourVectorDescription() const override { return m_Description; }
    bool GetMultiThreadedStateMachine() const override { return m_MultiThreadedStateMachine; }
    std::vector<PPtr<AnimationClip>> GetAnimationClips() const override { return m_AnimationClips; }

    // Drops the constant, the bindings, the tables and the lists (the stored size stays).
    void Clear();
    // The clips changed: the bindings are made again and the users told.
    void OnClipsModified();

    // Building a controller in code: the constant goes into the controller's own allocator.
    skarvel::memory::ChainedAllocator& GetAllocator() { return m_Allocator; }
    void SetControllerConstant(ControllerConstant* constant) { m_Controller = constant; }
    uint32_t GetControllerSize() const { return m_ControllerSize; }
    void SetAnimationClips(std::vector<PPtr<AnimationClip>> clips) { m_AnimationClips = std::move(clips); }
    std::map<uint32_t, std::string>& GetNameTable() { return m_TOS; }
    // Names the identifier (the CRC-32 of the name) in the table.
    void AddName(const std::string& name);
    StateMachineBehaviourVectorDescription& GetDescription() { return m_Description; }
    std::vector<PPtr<ScriptBehaviour>>& GetBehaviours() { return m_StateMachineBehaviours; }
    void SetMultiThreadedStateMachine(bool value) { m_MultiThreadedStateMachine = value; }

private:
    void BuildBindings();
    void ReleaseBindings();

    skarvel::memory::ChainedAllocator m_Allocator{4096};
    ControllerConstant* m_Controller = nullptr;
    uint32_t m_ControllerSize = 0;
    // The clip bindings are remade when a clip changes, so they have an allocator of their own.
    skarvel::memory::SkarvelAllocator m_BindingAllocator{kMemAnimation};
    std::unique_ptr<ControllerBindingSet> m_ControllerClipSetBindings;
    std::map<uint32_t, std::string> m_TOS;
    std::vector<PPtr<AnimationClip>> m_AnimationClips;
    StateMachineBehaviourVectorDescription m_Description;
    std::vector<PPtr<ScriptBehaviour>> m_StateMachineBehaviours;
    bool m_MultiThreadedStateMachine = true;
};
