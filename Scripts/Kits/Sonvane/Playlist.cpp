/*
 * Implements copying and naming for playlist songs, and registers the song and playlist types with
 * their macro field lists.
 */
#include "Scripts/Kits/Sonvane/Playlist.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"

namespace Sonvane
{
PlaylistClip::~PlaylistClip() = default;
Playlist::~Playlist() = default;

// Fields are copied one by one, so a new setting must be added here too or copies fall back to its
// default. The clip asset itself is shared with the copy, not duplicated.
scripting::Ref<PlaylistClip> PlaylistClip::Clone() const
{
    scripting::Ref<PlaylistClip> copy = scripting::MakeRef<PlaylistClip>();
    copy->alias = alias;
    copy->location = location;
    copy->clip = clip;
    copy->clipName = clipName;
    copy->resourcePath = resourcePath;
    copy->volume = volume;
    copy->pitch = pitch;
    copy->isExpanded = isExpanded;
    copy->loop = loop;
    copy->customStartTime = customStartTime;
    copy->startedEventEnabled = startedEventEnabled;
    copy->startedCustomEvent = startedCustomEvent;
    copy->endedEventEnabled = endedEventEnabled;
    copy->endedCustomEvent = endedCustomEvent;
    return copy;
}

std::string PlaylistClip::DisplayName() const
{
    if (location == static_cast<int32_t>(ClipLocation::ResourceFile))
        return resourcePath;
    // A location other than the resource file value ends up here, and a missing or destroyed clip
    // gives an empty name.
    return IsAlive(clip) ? clip->get_name() : std::string();
}
} // namespace Sonvane

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::PlaylistClip, Sonvane::kSonvaneLibrary, "PlaylistClip", PLAYLIST_CLIP_FIELDS)
{
    c.Method<&Sonvane::PlaylistClip::Clone>("Clone");
}

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::Playlist, Sonvane::kSonvaneLibrary, "Playlist", PLAYLIST_FIELDS)
{
}
