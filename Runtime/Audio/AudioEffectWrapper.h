#pragma once
#include <atomic>
#include <cstdint>

#include "Platform/SoundKit/SoundKit.h"

struct AudioDSPState;
struct AudioEffectState;

// The engine's effect interface, shared with native plugins: a definition names an effect, its
// parameters and its callbacks, and each running instance receives its AudioEffectState. The layouts are
// fixed (little-endian, 64-bit pointers).
using AudioEffectCreateCallback = int32_t (*)(AudioEffectState* state);
using AudioEffectReleaseCallback = int32_t (*)(AudioEffectState* state);
using AudioEffectResetCallback = int32_t (*)(AudioEffectState* state);
using AudioEffectProcessCallback = int32_t (*)(AudioEffectState* state, float* in, float* out, uint32_t length, int32_t inChannels,
                                               int32_t outChannels);
using AudioEffectSetPositionCallback = int32_t (*)(AudioEffectState* state, uint32_t position);
using AudioEffectSetFloatParameterCallback = int32_t (*)(AudioEffectState* state, int32_t index, float value);
using AudioEffectGetFloatParameterCallback = int32_t (*)(AudioEffectState* state, int32_t index, float* value, char* valueText);

struct AudioEffectParameterDefinition
{
    char name[16] = {};
    char unit[16] = {};
    const char* description = nullptr;
    float min = 0.0f;
    float max = 0.0f;
    float defaultValue = 0.0f;
    // Not read by the wrapper: how editors show the value.
    float displayScale = 1.0f;
    float displayExponent = 1.0f;
    uint32_t reserved = 0;
};
static_assert(sizeof(AudioEffectParameterDefinition) == 64, "a parameter definition is 64 bytes");

struct AudioEffectDefinition
{
    static constexpr uint32_t kFlagSideChainTarget = 1;

    uint32_t structSize = 136;
    uint32_t stateSize = 64;
    uint32_t reserved8[3] = {};
    uint32_t parameterCount = 0;
    uint32_t flags = 0;
    uint32_t reserved28 = 0;
    char name[32] = {};
    AudioEffectCreateCallback create = nullptr;
    AudioEffectReleaseCallback release = nullptr;
    AudioEffectResetCallback reset = nullptr;
    AudioEffectProcessCallback process = nullptr;
    AudioEffectSetPositionCallback setPosition = nullptr;
    AudioEffectParameterDefinition* parameterDefinitions = nullptr;
    AudioEffectSetFloatParameterCallback setFloatParameter = nullptr;
    AudioEffectGetFloatParameterCallback getFloatParameter = nullptr;
    void* reserved128 = nullptr;
};
static_assert(sizeof(AudioEffectDefinition) == 136, "a definition is 136 bytes");

struct AudioEffectDescription;

// The per-instance record an effect sees. The public part is 64 bytes; the wrapper keeps its links,
// the description and the kit unit after it.
struct AudioEffectState
{
    static constexpr uint32_t kFlagAudioUpdated = 1;    // bit 0, copied from the shared DSP state
    static constexpr uint32_t kFlagPlayerPaused = 2;    // bit 1, copied from the shared DSP state
    static constexpr uint32_t kFlagMuted = 4;           // bit 2, set by the mixer for a muted group
    static constexpr uint32_t kFlagSideChainTarget = 8; // bit 3

    uint32_t structSize = 64;
    uint32_t sampleRate = 0;
    uint64_t currentDSPTick = 0;
    uint64_t previousDSPTick = 0;
    float* sideChainBuffer = nullptr;
    void* effectData = nullptr;
    // Written by the mixing thread (bits 0 and 1) and the main thread (bit 2).
    std::atomic<uint32_t> flags{0};
    uint32_t reserved44 = 0;
    AudioDSPState* dspState = nullptr;
    uint64_t reserved56 = 0;

    // Private to the wrapper.
    AudioEffectState* previous = nullptr;
    AudioEffectState* next = nullptr;
    AudioEffectDescription* description = nullptr;
    SoundKit::DSP* unit = nullptr;
};
static_assert(sizeof(AudioEffectState) == 96, "a state is the 64-byte public part and the wrapper's 32");

// Turns a definition into a custom DSP description of the kit and makes kit units from it, forwarding
// every kit callback to the definition's with the instance's state. Main thread, but for the callbacks.
class AudioEffectWrapper
{
public:
    AudioEffectWrapper() = default;
    ~AudioEffectWrapper();
    AudioEffectWrapper(const AudioEffectWrapper&) = delete;
    AudioEffectWrapper& operator=(const AudioEffectWrapper&) = delete;

    void Init(const AudioEffectDefinition& definition, bool keepInstances);
    // A unit of the effect, or null; effectData and the side-chain buffer are handed to the state.
    SoundKit::DSP* CreateInstance(SoundKit::System* system, void* effectData, float* sideChainBuffer);
    // Releases every unit the wrapper keeps and its own reference on the description.
    void Release();

    const AudioEffectDefinition* GetDefinition() const;
    bool IsSeen() const { return m_Seen; }
    void SetSeen(bool seen) { m_Seen = seen; }
    // The number of live instances in the wrapper's list (0 without a list).
    int32_t GetInstanceCount() const;

private:
    AudioEffectDescription* m_Description = nullptr;
    bool m_Seen = false;
    AudioEffectState* m_Instances = nullptr; // the list's sentinel, or null
};

// The effect definitions of the registered native plugins, refreshed at each call; null (count 0) when
// audio is disabled or none is registered.
AudioEffectWrapper** GetPluginAudioEffects(int32_t& count);
// The same for one name: the registered wrapper whose definition carries it, or null.
AudioEffectWrapper* FindPluginAudioEffect(const char* name);
