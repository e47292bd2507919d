#pragma once
#include <optional>
#include <string>

namespace Sonvane
{
// The player's audio choices, kept across runs in the player preferences: the master and music
// volumes and mute switches (absent keys meaning "not chosen"), the volume of single buses and
// groups, and the language of localised resource clips. Writing a setting stores it and applies it
// at once when a manager exists; the manager reads them back at start-up.
class SavedAudioSettings
{
public:
    static std::optional<bool> AllGroupsMuted();
    static void SetSavedAllMuted(std::optional<bool> muted);
    static std::optional<float> SavedMasterVolume();
    static void SetSavedMasterVolume(std::optional<float> volume);
    static std::optional<bool> SavedMusicMuted();
    static void SetSavedMusicMuted(std::optional<bool> muted);
    static std::optional<float> SavedMusicVolume();
    static void SetSavedMusicVolume(std::optional<float> volume);
    static void SetBusVolume(const std::string& busName, float volume);
    static std::optional<float> GetBusVolume(const std::string& busName);
    static void SetGroupVolume(const std::string& groupName, float volume);
    static std::optional<float> GetGroupVolume(const std::string& groupName);
    // The name lists read "|A|B|"; reading creates an absent one as the separator alone.
    static std::string SavedBusNames();
    static void SetSavedBusNames(const std::string& names);
    static std::string SavedGroupNames();
    static void SetSavedGroupNames(const std::string& names);
    // Applies the four master settings that have a value.
    static void RestoreSavedSettings();
    // The language of localised clips as a system-language value; an absent key is first written as
    // "Unknown". A stored text that names no language raises System.ArgumentException.
    static int32_t RuntimeLanguage();
    static void SetRuntimeLanguage(int32_t language);
};
} // namespace Sonvane
