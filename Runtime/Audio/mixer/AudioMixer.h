#pragma once
#include <cstdint>
#include <vector>

#include "Platform/SoundKit/SoundKit.h"
#include "Runtime/Audio/AudioListNode.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Core/GUID.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class AudioMixerGroup;
class AudioMixerSnapshot;
struct AudioMixerRuntime;

// The allocator a mixer's constant data comes from, bound to the mixers' memory label.
struct AudioMixerAllocator
{
    MemoryLabel label = kMemAudio;
};

// An asset that routes the sound of sources through a tree of groups with their own volume, pitch and
// effects, and moves all of those between stored snapshots. The compiled constant data drives it; the
// run-time graph is built on first use and released when the kit stops. Main thread.
class AudioMixer : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(AudioMixer, NamedObject)
    DECLARE_TRANSFER_PASSES(override)
    explicit AudioMixer(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AudioMixer() override;

    void PostLoad(int32_t loadMode) override;
    void ReleaseBeforeDestroy() override;
    void CheckConsistency() override;

    virtual void SnapshotAppliedHook(AudioMixerSnapshot* snapshot);
    virtual bool SetFloat(const char* name, float value);
    virtual bool ClearFloat(const char* name);
    virtual bool CanChangeParameters() const { return true; }
    virtual void SpareHook() {}
    virtual int32_t GetStartSnapshotIndex();
    virtual void RuntimeCreatedHook() {}
    virtual void ResetToStartSnapshot();
    virtual void ClearExposedParameters();
    // This engine only loads constant data: none is made.
    virtual AudioMixerConstant* GenerateConstant() { return nullptr; }

    bool EnsureRuntime();
    void ReleaseRuntime();
    void Unload();
    void ApplyMuteSolo();
    void ApplyEffectBypass();
    void ConnectOutput();
    SoundKit::ChannelGroup* GetGroupChannelGroup(const GUID& groupID);
    void Resume();
    void Update(float deltaTime);
    int32_t FindSnapshotIndex(AudioMixerSnapshot* snapshot);
    void ApplySnapshot(AudioMixerSnapshot* snapshot);
    void TransitionToSnapshots(const std::vector<AudioMixerSnapshot*>& snapshots, const std::vector<float>& weights, float timeToReach);

    // The mixer the output group belongs to; null for the device output.
    AudioMixer* GetOutputMixer() const;
    // True when this mixer's output group belongs to the mixer with the instance ID; holds while that
    // mixer is being destroyed and can no longer be looked up.
    bool IsRoutedTo(int32_t mixerInstanceID) const;
    AudioListNode& GetMixerNode() { return m_MixerNode; }
    AudioMixerConstant* GetConstant() const { return m_Constant; }
    AudioMixerRuntime* GetRuntime() const { return m_Runtime; }

    // For tools and tests that build mixers in code; the mixer owns the constant.
    void SetConstant(AudioMixerConstant* constant);
    void SetMasterGroup(AudioMixerGroup* group);
    void SetOutputGroup(AudioMixerGroup* group);
    void SetSnapshots(const std::vector<AudioMixerSnapshot*>& snapshots, AudioMixerSnapshot* start);
    void SetSuspension(bool enable, float thresholdDecibels)
    {
        m_EnableSuspend = enable;
        m_SuspendThreshold = thresholdDecibels;
    }
    int32_t GetStartSnapshotInstanceID() const { return m_StartSnapshot.GetInstanceID(); }

private:
    AudioMixerAllocator m_Allocator;
    PPtr<AudioMixerGroup> m_MasterGroup;
    std::vector<PPtr<AudioMixerSnapshot>> m_Snapshots;
    PPtr<AudioMixerSnapshot> m_StartSnapshot;
    AudioMixerConstant* m_Constant = nullptr;
    AudioMixerRuntime* m_Runtime = nullptr;
    AudioListNode m_MixerNode{this};
    PPtr<AudioMixerGroup> m_OutputGroup;
    float m_SuspendThreshold = -80.0f;
    bool m_EnableSuspend = true;
};

// One node of a mixer's group tree, named by the GUID the constant data knows it by.
class AudioMixerGroup : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(AudioMixerGroup, NamedObject)
    DECLARE_TRANSFER_PASSES(override)
    explicit AudioMixerGroup(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);

    void PostLoad(int32_t loadMode) override;

    AudioMixer* GetAudioMixer() const;
    int32_t GetAudioMixerInstanceID() const { return m_AudioMixer.GetInstanceID(); }
    const GUID& GetGroupID() const { return m_GroupID.value; }
    void SetAudioMixer(AudioMixer* mixer);
    void SetGroupID(const GUID& guid) { m_GroupID.value = guid; }

private:
    std::vector<PPtr<AudioMixerGroup>> m_Children;
    PPtr<AudioMixer> m_AudioMixer;
    MixerGUID m_GroupID;
};

// One stored set of a mixer's values; the run time finds it by the hash of its name.
class AudioMixerSnapshot : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(AudioMixerSnapshot, NamedObject)
    DECLARE_TRANSFER_PASSES(override)
    explicit AudioMixerSnapshot(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);

    void PostLoad(int32_t loadMode) override;

    AudioMixer* GetAudioMixer() const;
    void SetAudioMixer(AudioMixer* mixer);
    const GUID& GetSnapshotID() const { return m_SnapshotID.value; }

private:
    PPtr<AudioMixer> m_AudioMixer;
    MixerGUID m_SnapshotID;
};
