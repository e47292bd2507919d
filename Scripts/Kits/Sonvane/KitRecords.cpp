/*
 * Defines the constructors and destructors of the manager's small record types and registers those
 * types with the script runtime. The records hold references to SoundGroup and
 * SoundGroupVariation, which their header only forward-declares, so the members that create, move
 * or release such references are defined here, where both classes are included in full. Moving
 * them into the header would need those includes there too.
 */
#include "Scripts/Kits/Sonvane/KitRecords.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"
#include "Scripts/Kits/Sonvane/SoundGroup.h"
#include "Scripts/Kits/Sonvane/SoundGroupVariation.h"

namespace Sonvane
{
PlayResult::PlayResult() = default;
PlayResult::~PlayResult() = default;
void PlayResult::set_PlayingVariation(scripting::Ref<SoundGroupVariation> value) { playingVariation = std::move(value); }
GroupFade::GroupFade() = default;
// The fade is live from construction, because isActive keeps its default of true.
GroupFade::GroupFade(scripting::Ref<SoundGroup> group, std::string name, float target, float step, scripting::Ref<SonvaneCallback> callback)
    : soundGroup(std::move(group)), soundGroupName(std::move(name)), targetVolume(target), volumeStep(step), completionCallback(std::move(callback))
{
}
VariationSourceInfo::VariationSourceInfo() = default;
SoundGroupRuntimeInfo::SoundGroupRuntimeInfo() = default;
GroupFade::~GroupFade() = default;
MusicDuckingEntry::~MusicDuckingEntry() = default;
VariationSourceInfo::~VariationSourceInfo() = default;
SoundGroupRuntimeInfo::~SoundGroupRuntimeInfo() = default;
PoolRefillTimer::~PoolRefillTimer() = default;

// Only the base volume is given; the last-play values keep their neutral defaults of 1 and 0 until
// a play sets them.
VariationSourceInfo::VariationSourceInfo(scripting::Ref<QuarnEngine::AudioSource> audioSource, float volume,
                                         scripting::Ref<SoundGroupVariation> owner)
    : source(std::move(audioSource)), baseVolume(volume), variation(std::move(owner))
{
}

// The last played frame keeps its default of -50, so at frame 3 a new group counts as played 53
// frames ago, not 3.
SoundGroupRuntimeInfo::SoundGroupRuntimeInfo(scripting::Ref<VariationSourceInfoList> entries, scripting::Ref<SoundGroup> soundGroup)
    : sources(std::move(entries)), group(std::move(soundGroup))
{
}
} // namespace Sonvane

SCRIPT_REGISTER_CLASS(Sonvane::PlayResult, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "PlayResult")
{
    using Sonvane::PlayResult;
    c.Property<&PlayResult::get_Played, &PlayResult::set_Played>("Played");
    c.Property<&PlayResult::get_Scheduled, &PlayResult::set_Scheduled>("Scheduled");
    c.Property<&PlayResult::get_PlayingVariation, &PlayResult::set_PlayingVariation>("PlayingVariation");
}

SCRIPT_REGISTER_CLASS(Sonvane::GroupFade, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "GroupFade")
{
}

// This type lists its fields in a macro, so it is registered with that list; the other records use
// the plain form.
SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::MusicDuckingEntry, Sonvane::kSonvaneLibrary, "MusicDuckingEntry", MUSIC_DUCKING_ENTRY_FIELDS)
{
}

SCRIPT_REGISTER_CLASS(Sonvane::VariationSourceInfo, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "VariationSourceInfo")
{
}

SCRIPT_REGISTER_CLASS(Sonvane::SoundGroupRuntimeInfo, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace,
                      "SoundGroupRuntimeInfo")
{
}

SCRIPT_REGISTER_CLASS(Sonvane::PoolRefillTimer, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "PoolRefillTimer")
{
}
