#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneTexts.h"

namespace Sonvane
{
// Where a playlist entry's clip comes from.
enum class ClipLocation : int32_t
{
    Clip = 0,
    ResourceFile = 1,
};

#define PLAYLIST_CLIP_FIELDS(FIELD)                                                \
    FIELD(public, std::string, alias, )                                            \
    FIELD(public, int32_t, location, 0)                                            \
    FIELD(public, scripting::Ref<QuarnEngine::AudioClip>, clip, )                  \
    FIELD(public, std::string, clipName, )                                         \
    FIELD(public, std::string, resourcePath, )                                     \
    FIELD(public, float, volume, 1.0f)                                             \
    FIELD(public, float, pitch, 1.0f)                                              \
    FIELD(public, bool, isExpanded, true)                                          \
    FIELD(public, bool, loop, false)                                               \
    FIELD(public, float, customStartTime, 0.0f)                                    \
    FIELD(public, int32_t, lastSamplePosition, 0)                                  \
    FIELD(public, int32_t, clipIndex, 0)                                           \
    FIELD(public, bool, startedEventEnabled, false)                                \
    FIELD(public, std::string, startedCustomEvent, )                               \
    FIELD(public, bool, endedEventEnabled, false)                                  \
    FIELD(public, std::string, endedCustomEvent, )

// One song of a playlist: a clip asset (location 0) or a resource path loaded on demand (location 1).
class PlaylistClip final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PlaylistClip, PLAYLIST_CLIP_FIELDS);
    PlaylistClip() = default;
    ~PlaylistClip() override;
    // A copy of every setting; the sample position and list index start afresh.
    scripting::Ref<PlaylistClip> Clone() const;
    // The name shown and matched: the resource path, or the clip asset's name (empty without one).
    std::string DisplayName() const;
};
using PlaylistClipList = scripting::List<scripting::Ref<PlaylistClip>>;

#define PLAYLIST_FIELDS(FIELD)                                                          \
    FIELD(public, bool, isExpanded, true)                                               \
    FIELD(public, std::string, playlistName, Texts::kDefaultPlaylistName)               \
    FIELD(public, int32_t, transitionType, 1)                                           \
    FIELD(public, scripting::Ref<PlaylistClipList>, clips, PlaylistClipList::New())     \
    FIELD(public, int32_t, editorSortMode, 0)                                           \
    FIELD(public, int32_t, crossfadeMode, 0)                                            \
    FIELD(public, float, crossfadeTime, 1.0f)                                           \
    FIELD(public, bool, fadeInFirstClip, false)                                         \
    FIELD(public, bool, fadeOutLastClip, false)                                         \
    FIELD(public, bool, loadResourcesAsync, true)

// A named list of songs that a playlist controller plays. transitionType decides where a new clip
// starts: 1 at its beginning or its custom start time, 3 where it was last replaced, 5 in step with
// the clip playing now (the others at its beginning).
class Playlist final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(Playlist, PLAYLIST_FIELDS);
    static constexpr int32_t kSynchronized = 5;
    static constexpr int32_t kCustomStart = 1;
    static constexpr int32_t kResumeWhereLeft = 3;
    Playlist() = default;
    ~Playlist() override;
};
using PlaylistList = scripting::List<scripting::Ref<Playlist>>;
} // namespace Sonvane
