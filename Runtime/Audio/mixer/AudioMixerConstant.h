#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Core/GUID.h"
#include "Runtime/Memory/Allocation.h"

// The compiled, read-only description of one mixer: groups, effects, snapshots and exposed parameters,
// all as indices into one flat vector of float values. Every array comes from the mixer allocator.

// Allocations of a mixer's constant data and run-time arrays, under the mixers' memory label.
template<class T>
struct MixerAllocator
{
    using value_type = T;
    MixerAllocator() = default;
    template<class U>
    MixerAllocator(const MixerAllocator<U>&)
    {
    }
    T* allocate(size_t count)
    {
        return static_cast<T*>(AllocateWithLabel(count * sizeof(T), kMemAudio, alignof(T) > 16 ? alignof(T) : 16, "", __LINE__));
    }
    void deallocate(T* block, size_t) { FreeWithLabel(block, kMemAudio); }
    template<class U>
    bool operator==(const MixerAllocator<U>&) const
    {
        return true;
    }
};
template<class T>
using MixerVector = std::vector<T, MixerAllocator<T>>;

// A GUID as the mixer's data stores it: four "unsigned int" fields "data[0]" to "data[3]".
struct MixerGUID
{
    GUID value;
    static const char* GetTypeString() { return "GUID"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(value.data[0], "data[0]");
        transfer.Transfer(value.data[1], "data[1]");
        transfer.Transfer(value.data[2], "data[2]");
        transfer.Transfer(value.data[3], "data[3]");
    }
};

struct GroupConstant
{
    int32_t parentConstantIndex = -1;
    uint32_t volumeIndex = 0;
    uint32_t pitchIndex = 0;
    bool mute = false;
    bool solo = false;
    bool bypassEffects = false;

    static const char* GetTypeString() { return "GroupConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct EffectConstant
{
    static constexpr uint32_t kNone = 0xFFFFFFFFu;
    int32_t type = -1;
    uint32_t groupConstantIndex = kNone;
    uint32_t sendTargetEffectIndex = kNone;
    uint32_t wetMixLevelIndex = kNone;
    uint32_t prevEffectIndex = kNone;
    bool bypass = false;
    MixerVector<uint32_t> parameterIndices;

    static const char* GetTypeString() { return "EffectConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct SnapshotConstant
{
    uint32_t nameHash = 0;
    MixerVector<float> values;
    MixerVector<uint32_t> transitionTypes;
    MixerVector<uint32_t> transitionIndices;

    static const char* GetTypeString() { return "SnapshotConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

struct AudioMixerConstant
{
    MixerVector<GroupConstant> groups;
    MixerVector<MixerGUID> groupGUIDs;
    MixerVector<EffectConstant> effects;
    MixerVector<MixerGUID> effectGUIDs;
    uint32_t numSideChainBuffers = 0;
    MixerVector<SnapshotConstant> snapshots;
    MixerVector<MixerGUID> snapshotGUIDs;
    MixerVector<char> groupNameBuffer;
    MixerVector<char> snapshotNameBuffer;
    MixerVector<char> pluginEffectNameBuffer;
    MixerVector<uint32_t> exposedParameterNames;
    MixerVector<uint32_t> exposedParameterIndices;

    static const char* GetTypeString() { return "AudioMixerConstant"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);

    // The first snapshot or exposed parameter whose hash is the CRC-32 of the name, or -1.
    int32_t FindSnapshotByName(const char* name) const;
    int32_t FindExposedParameter(const char* name) const;
    int32_t FindGroupByGUID(const GUID& guid) const;
    // The plugin effect name of a type of 1000 and above (empty when the buffer has no such name).
    std::string GetPluginEffectName(int32_t type) const;
    // The name of group i from the group name buffer (empty when the buffer has fewer names).
    std::string GetGroupName(uint32_t index) const;
    // The number of values every snapshot carries (that of snapshot 0).
    uint32_t GetValueCount() const { return snapshots.empty() ? 0 : static_cast<uint32_t>(snapshots[0].values.size()); }
    // Whether the data holds together: equal lengths where lengths are shared, a snapshot, every index
    // inside its array, a group tree without loops, names for the groups and plugins. An error text
    // otherwise.
    bool Validate(std::string& error) const;
};

// Made and freed through the mixer's allocator.
AudioMixerConstant* NewAudioMixerConstant();
void ReleaseConstant(AudioMixerConstant* constant);

// The CRC-32 of the name's bytes (without the terminator).
uint32_t MixerNameHash(const char* name);
