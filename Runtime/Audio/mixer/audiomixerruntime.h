#pragma once
#include <atomic>
#include <cstdint>
#include <new>

#include "Platform/SoundKit/SoundKit.h"
#include "Runtime/Audio/AudioEffectWrapper.h"
#include "Runtime/Audio/mixer/AudioMixerConstant.h"

// What a mixer becomes while it plays: one kit channel group per mixer group arranged as the group
// tree, each with the units of its effects and a fader; side-chain buffers from sends to receives and
// duck-volume units; a muted parking group; and the values the per-frame evaluation moves between
// snapshots. Built, evaluated and torn down on the main thread; the units run on the kit's mixing thread
// and share with the main thread only single 32-bit values (fader states, wet levels, side-chain floats).

// The state a fader unit reads: the gain it ramps to, the gain it reached, and for the master's VU
// fader the silence detection that lets an idle mixer be suspended.
struct FaderState
{
    static constexpr uint32_t kApplyGain = 1;     // bit 0: this state's unit applies the group's volume
    static constexpr uint32_t kDetectSilence = 4; // bit 2: this state's unit measures the output level

    std::atomic<float> targetGain{1.0f};
    std::atomic<float> currentGain{1.0f};
    std::atomic<float> smoothingCoefficient{0.0f};
    std::atomic<float> smoothedLevel{0.0f};
    std::atomic<int32_t> countdown{0}; // samples; -1 while the mixer is suspended
    std::atomic<uint32_t> flags{0};
};

struct MixerEffectRecord
{
    SoundKit::DSP* unit = nullptr;
    SoundKit::DSPConnection* wetConnection = nullptr;
    SoundKit::DSPConnection* dryConnection = nullptr;
    // Linear; a send unit reads it as its send level on the mixing thread.
    std::atomic<float> wetLevel{0.0f};
    float* sideChainBuffer = nullptr;
};

// A fixed number of elements made in place through the mixer allocator (the elements do not move).
template<class T>
class MixerArray
{
public:
    MixerArray() = default;
    ~MixerArray() { Reset(0); }
    MixerArray(const MixerArray&) = delete;
    MixerArray& operator=(const MixerArray&) = delete;

    void Reset(size_t count)
    {
        for (size_t i = 0; i < m_Count; ++i)
            m_Data[i].~T();
        if (m_Data != nullptr)
            MixerAllocator<T>().deallocate(m_Data, m_Count);
        m_Data = nullptr;
        m_Count = 0;
        if (count == 0)
            return;
        m_Data = MixerAllocator<T>().allocate(count);
        for (size_t i = 0; i < count; ++i)
            new (&m_Data[i]) T();
        m_Count = count;
    }
    size_t size() const { return m_Count; }
    T& operator[](size_t index) { return m_Data[index]; }
    const T& operator[](size_t index) const { return m_Data[index]; }
    T* data() { return m_Data; }

private:
    T* m_Data = nullptr;
    size_t m_Count = 0;
};

struct AudioMixerRuntime
{
    MixerArray<SoundKit::ChannelGroup*> groupChannelGroups;
    MixerArray<SoundKit::DSP*> vuFaderUnits;
    MixerArray<FaderState> faderStates;
    MixerArray<FaderState> vuFaderStates;
    MixerArray<MixerEffectRecord> effects;
    uint32_t valueCount = 0;
    MixerArray<float> startValues;
    MixerArray<float> currentValues;
    MixerArray<float> appliedValues;
    MixerArray<uint8_t> changedFlags;
    MixerArray<float> exposedOverrides;
    float transitionProgress = 1.0f;
    float transitionTime = 0.0f;
    MixerArray<float> blendTargetValues;
    bool blendFlag = false;
    int32_t targetSnapshotIndex = 0;
    MixerArray<uint8_t> mutedFlags;
    SoundKit::ChannelGroup* muteGroup = nullptr;
    MixerArray<float> sideChainPool;
    const AudioMixerConstant* constant = nullptr;
};

namespace AudioMixerRuntimeOps
{
// Builds the graph and runs one evaluation; null when the kit refuses the groups it needs.
AudioMixerRuntime* Create(const AudioMixerConstant& constant, SoundKit::System* system, int32_t startSnapshotIndex, bool enableSuspend);
void Destroy(AudioMixerRuntime* runtime, SoundKit::System* system);
void ConnectTo(AudioMixerRuntime& runtime, SoundKit::ChannelGroup* parent);
SoundKit::ChannelGroup* GetGroupChannelGroup(AudioMixerRuntime& runtime, const GUID& groupID);
void SetGroupMuted(AudioMixerRuntime& runtime, uint32_t groupIndex, bool muted);
bool IsAnythingPlaying(SoundKit::ChannelGroup* group);
void SetSuspended(AudioMixerRuntime& runtime, bool suspend);

// Snapshot transitions and evaluation.
void SetTargetSnapshot(AudioMixerRuntime& runtime, int32_t index, float time);
void SetWeightedTarget(AudioMixerRuntime& runtime, const int32_t* indices, const float* weights, int32_t count, float time);
void SetExposedParameter(AudioMixerRuntime& runtime, int32_t index, float value);
void ClearExposedParameter(AudioMixerRuntime& runtime, int32_t index);
void ClearAllExposedParameters(AudioMixerRuntime& runtime);
void Evaluate(AudioMixerRuntime& runtime, SoundKit::System* system, float deltaTime, float suspendThreshold);
void RefreshEffectBypass(AudioMixerRuntime& runtime);
} // namespace AudioMixerRuntimeOps

// The fast approximations the evaluation turns decibels into gains with.
float FastExp2(float y);
float FastLog2(float x);
float DecibelToGain(float decibels);
float DecibelToPower(float decibels);
float SmoothingCoefficient(float fraction, float samples);

// The definitions of the mixer's own units and the fader's process callback.
namespace AudioMixerUnits
{
AudioEffectDefinition FaderDefinition(bool embedded);
AudioEffectDefinition SendDefinition();
AudioEffectDefinition ReceiveDefinition();
AudioEffectDefinition DuckVolumeDefinition();
int32_t FaderProcess(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t inChannels, int32_t outChannels);
} // namespace AudioMixerUnits
