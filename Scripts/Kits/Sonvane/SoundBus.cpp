/*
 * Keeps the ids of the voices playing on a bus, which its voice limit counts, and registers the
 * bus and its fade record with the script runtime.
 */
#include "Scripts/Kits/Sonvane/SoundBus.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"

namespace Sonvane
{
SoundBus::~SoundBus() = default;
BusFade::~BusFade() = default;

void SoundBus::AddPlayingVoice(int32_t id)
{
    // The list is a public field and may be empty here, so the first voice creates it.
    if (!playingVoiceIds)
        playingVoiceIds = VoiceIdList::New();
    if (!playingVoiceIds->Contains(id))
        playingVoiceIds->Add(id);
}

void SoundBus::RemovePlayingVoice(int32_t id)
{
    // Without a list there is nothing to remove, and ActiveVoices reads the same state as 0.
    if (playingVoiceIds)
        playingVoiceIds->Remove(id);
}
} // namespace Sonvane

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::SoundBus, Sonvane::kSonvaneLibrary, "SoundBus", SOUND_BUS_FIELDS)
{
    using Sonvane::SoundBus;
    c.Property<&SoundBus::ActiveVoices>("ActiveVoices");
    c.Property<&SoundBus::VoiceLimitReached>("VoiceLimitReached");
    c.Method<&SoundBus::AddPlayingVoice>("AddPlayingVoice");
    c.Method<&SoundBus::RemovePlayingVoice>("RemovePlayingVoice");
}

SCRIPT_REGISTER_CLASS(Sonvane::BusFade, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "BusFade")
{
}
