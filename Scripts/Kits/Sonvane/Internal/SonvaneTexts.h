#pragma once
// The audio manager kit's fixed texts. The reserved names, preference keys, prefixes and the list
// separator are part of stored data (scenes name groups and playlists, the player's preferences hold
// the keys), so they never change once chosen.
namespace Sonvane::Texts
{
// Stands for "no group", "no event", "no playlist controller", "no clip" and "no bus" in data.
inline constexpr const char* kNoneName = "[None]";
// The first entry of the picker lists.
inline constexpr const char* kChooseName = "[Choose]";
// A controller whose first playlist is this loads none.
inline constexpr const char* kNoPlaylistName = "[No Playlist]";
// The nameless playlist commands pass this: the one controller of the scene.
inline constexpr const char* kSingleControllerName = "[Single Controller]";
inline constexpr const char* kDefaultPlaylistName = "New Playlist";
inline constexpr const char* kDefaultControllerName = "PlaylistController";
inline constexpr const char* kDefaultTag = "Untagged";
// Fired by the manager once its start-up has built the tables.
inline constexpr const char* kStartupEventName = "Sonvane Started";
// Cut from the names of variations copied from definitions.
inline constexpr const char* kCopySuffix = "(Clone)";
// Between the language folder and the file name of a localised resource clip.
inline constexpr const char* kLanguageFolderSeparator = "/";
// The label new event response actions show.
inline constexpr const char* kActionLabel = "Action";

// Player preferences.
inline constexpr const char* kMixerMutedKey = "Sonvane_MixerMuted";
inline constexpr const char* kMasterVolumeKey = "Sonvane_MasterVolume";
inline constexpr const char* kMusicMutedKey = "Sonvane_MusicMuted";
inline constexpr const char* kMusicVolumeKey = "Sonvane_MusicVolume";
inline constexpr const char* kBusVolumePrefix = "Sonvane_Bus_";
inline constexpr const char* kBusNamesKey = "Sonvane_BusNames";
inline constexpr const char* kGroupVolumePrefix = "Sonvane_Group_";
inline constexpr const char* kGroupNamesKey = "Sonvane_GroupNames";
inline constexpr const char* kLanguageKey = "Sonvane_Language";
inline constexpr const char* kNameListSeparator = "|";

// The prefabs the manager's factories load from the resources, and the names they give them.
inline constexpr const char* kManagerPrefabPath = "Sonvane/SonvaneManager";
inline constexpr const char* kManagerObjectName = "SonvaneManager";
inline constexpr const char* kControllerPrefabPath = "Sonvane/PlaylistController";
inline constexpr const char* kControllerObjectName = "PlaylistController";
inline constexpr const char* kEventSoundsPrefabPath = "Sonvane/EventSounds";
inline constexpr const char* kEventSoundsObjectName = "EventSounds";
inline constexpr const char* kCreatorPrefabPath = "Sonvane/RuntimeGroupCreator";
inline constexpr const char* kCreatorObjectName = "RuntimeGroupCreator";

// The icon the editor draws at variations and event-sounds objects.
inline constexpr const char* kGizmoIconName = "SonvaneIcon.png";
} // namespace Sonvane::Texts
