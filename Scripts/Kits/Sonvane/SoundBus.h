#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/AudioMixer.h"

namespace Sonvane
{
using VoiceIdList = scripting::List<int32_t>;
// A callback without arguments: fade completions and the like.
using SonvaneCallback = scripting::Delegate<void()>;

#define SOUND_BUS_FIELDS(FIELD)                                                                        \
    FIELD(public, std::string, busName, )                                                              \
    FIELD(public, float, volume, 1.0f)                                                                 \
    FIELD(public, bool, isSoloed, false)                                                               \
    FIELD(public, bool, isMuted, false)                                                                \
    FIELD(public, int32_t, voiceLimit, -1)                                                             \
    FIELD(public, bool, stopOldestAtLimit, false)                                                      \
    FIELD(public, bool, mustExist, false)                                                              \
    FIELD(public, bool, isUsingOcclusion, false)                                                       \
    FIELD(public, scripting::Ref<QuarnEngine::Audio::AudioMixerGroup>, outputMixerGroup, )             \
    FIELD(public, bool, forceTo2D, false)                                                              \
    FIELD(public, scripting::Ref<VoiceIdList>, playingVoiceIds, VoiceIdList::New())                    \
    FIELD(public, float, baseVolume, 1.0f)

// A named family of sound groups, routed to it by index from the manager's bus list. It scales the
// volume of its groups and keeps the voice ids (the playing variations' instance IDs) of all of them,
// so that a voice limit holds across groups.
class SoundBus final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(SoundBus, SOUND_BUS_FIELDS);
    SoundBus() = default;
    explicit SoundBus(std::string name) : busName(std::move(name)) {}
    ~SoundBus() override;

    int32_t ActiveVoices() const { return playingVoiceIds ? playingVoiceIds->Count() : 0; }
    // False while the limit is below 1.
    bool VoiceLimitReached() const { return voiceLimit >= 1 && ActiveVoices() >= voiceLimit; }
    // A voice already listed is not added twice.
    void AddPlayingVoice(int32_t id);
    void RemovePlayingVoice(int32_t id);
    float GetBaseVolume() const { return baseVolume; }
    void SetBaseVolume(float value) { baseVolume = value; }
};

// One running bus fade, stepped once per frame by the manager.
class BusFade final : public scripting::ScriptObject
{
public:
    BusFade() = default;
    BusFade(std::string name, scripting::Ref<SoundBus> fadedBus, float target, float step, scripting::Ref<SonvaneCallback> callback)
        : busName(std::move(name)), bus(std::move(fadedBus)), targetVolume(target), volumeStep(step), completionCallback(std::move(callback))
    {
    }
    ~BusFade() override;

    std::string busName;
    scripting::Ref<SoundBus> bus;
    float targetVolume = 0.0f;
    // Volume change per frame.
    float volumeStep = 0.0f;
    bool isActive = true;
    scripting::Ref<SonvaneCallback> completionCallback;
};
} // namespace Sonvane
