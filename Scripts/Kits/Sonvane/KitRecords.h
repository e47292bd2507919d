#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneTexts.h"
#include "Scripts/Kits/Sonvane/SoundBus.h"

namespace Sonvane
{
class SoundGroup;
class SoundGroupVariation;

// What a play request that asked for a result started: the sound played now, or was scheduled for
// after its delay, and by which variation.
class PlayResult final : public scripting::ScriptObject
{
public:
    PlayResult();
    ~PlayResult() override;
    bool get_Played() const { return played; }
    void set_Played(bool value) { played = value; }
    bool get_Scheduled() const { return scheduled; }
    void set_Scheduled(bool value) { scheduled = value; }
    const scripting::Ref<SoundGroupVariation>& get_PlayingVariation() const { return playingVariation; }
    void set_PlayingVariation(scripting::Ref<SoundGroupVariation> value);

    bool played = false;
    bool scheduled = false;
    scripting::Ref<SoundGroupVariation> playingVariation;
};

// One running group fade, stepped once per frame by the manager.
class GroupFade final : public scripting::ScriptObject
{
public:
    GroupFade();
    GroupFade(scripting::Ref<SoundGroup> group, std::string name, float target, float step, scripting::Ref<SonvaneCallback> callback);
    ~GroupFade() override;

    scripting::Ref<SoundGroup> soundGroup;
    std::string soundGroupName;
    float targetVolume = 0.0f;
    // Volume change per frame.
    float volumeStep = 0.0f;
    bool isActive = true;
    scripting::Ref<SonvaneCallback> completionCallback;
};

#define MUSIC_DUCKING_ENTRY_FIELDS(FIELD)                                  \
    FIELD(public, std::string, soundGroupName, Texts::kNoneName)           \
    FIELD(public, float, riseStartFraction, 0.5f)                          \
    FIELD(public, float, riseSeconds, 1.0f)                                \
    FIELD(public, float, duckDecibels, -6.0f)

// A sound group whose plays lower the music: by duckDecibels at once, rising back to the music's
// volume from riseStartFraction of the clip's playing time on, over riseSeconds.
class MusicDuckingEntry final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(MusicDuckingEntry, MUSIC_DUCKING_ENTRY_FIELDS);
    MusicDuckingEntry() = default;
    MusicDuckingEntry(std::string group, float riseStart, float decibels, float rise)
        : soundGroupName(std::move(group)), riseStartFraction(riseStart), riseSeconds(rise), duckDecibels(decibels)
    {
    }
    ~MusicDuckingEntry() override;
};
using MusicDuckingList = scripting::List<scripting::Ref<MusicDuckingEntry>>;

// One variation object of a group as the manager plays it: its source, the source's volume when the
// group was built (the base volume) and what its last play used.
class VariationSourceInfo final : public scripting::ScriptObject
{
public:
    VariationSourceInfo();
    VariationSourceInfo(scripting::Ref<QuarnEngine::AudioSource> audioSource, float volume, scripting::Ref<SoundGroupVariation> owner);
    ~VariationSourceInfo() override;

    scripting::Ref<QuarnEngine::AudioSource> source;
    float baseVolume = 1.0f;
    float lastPercentageVolume = 1.0f;
    float lastRandomVolume = 0.0f;
    scripting::Ref<SoundGroupVariation> variation;
};
using VariationSourceInfoList = scripting::List<scripting::Ref<VariationSourceInfo>>;

// The manager's record of one sound group: its variations (weight copies included, in child order)
// and when it last played.
class SoundGroupRuntimeInfo final : public scripting::ScriptObject
{
public:
    SoundGroupRuntimeInfo();
    SoundGroupRuntimeInfo(scripting::Ref<VariationSourceInfoList> entries, scripting::Ref<SoundGroup> soundGroup);
    ~SoundGroupRuntimeInfo() override;

    scripting::Ref<VariationSourceInfoList> sources = VariationSourceInfoList::New();
    int32_t lastPlayedFrame = -50;
    // Real seconds since start-up.
    float lastPlayedTime = -50.0f;
    scripting::Ref<SoundGroup> group;
    bool playedDuringWarmUp = false;
};

// A group waiting for its idle period to pass before its pool is refilled.
class PoolRefillTimer final : public scripting::ScriptObject
{
public:
    PoolRefillTimer() = default;
    PoolRefillTimer(float lastPlay, float period) : lastPlayTime(lastPlay), idleSeconds(period) {}
    ~PoolRefillTimer() override;

    float lastPlayTime = 0.0f;
    float idleSeconds = 0.0f;
};
} // namespace Sonvane
