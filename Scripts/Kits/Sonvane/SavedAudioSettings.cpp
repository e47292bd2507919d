/*
 * Keeps audio choices in the player preferences and passes them on to the running manager. A
 * setter writes its key first and then calls the manager if InstanceOrNull finds one; the optional
 * setters delete the key when given no value. Getters read the preferences rather than the
 * manager, so they report what was saved, not what is playing. Bus and group volumes use one key
 * per name, and the names are gathered in separator-delimited lists. At start-up the manager's
 * Awake reads group and bus volumes by name and then calls RestoreSavedSettings for the rest.
 */
#include "Scripts/Kits/Sonvane/SavedAudioSettings.h"

#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Engine/SystemLanguage.h"
#include "Scripts/Kits/Sonvane/AudioResourceLoader.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneTexts.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"
#include "Scripts/Kits/Sonvane/SoundGroup.h"
#include "Scripts/Kits/Sonvane/SoundGroupVariation.h"

namespace Sonvane
{
using QuarnEngine::PlayerPrefs;

namespace
{
std::optional<bool> ReadFlag(const char* key)
{
    // GetInt alone would give 0 for an absent key, so "never chosen" would look like a saved
    // false.
    if (!PlayerPrefs::HasKey(key))
        return std::nullopt;
    return PlayerPrefs::GetInt(key, 0) != 0;
}

std::optional<float> ReadFloat(const std::string& key)
{
    // A saved 0.0 comes back as 0.0, while an absent key gives no value; callers can tell silence
    // from no choice.
    if (!PlayerPrefs::HasKey(key))
        return std::nullopt;
    return PlayerPrefs::GetFloat(key, 0.0f);
}

std::string ReadNameList(const char* key)
{
    if (!PlayerPrefs::HasKey(key))
        PlayerPrefs::TrySetSetString(key, Texts::kNameListSeparator);
    // The fallback is the separator as well, so the text is a valid empty list even if the key is
    // still absent.
    return PlayerPrefs::GetString(key, Texts::kNameListSeparator);
}

// Adds the name to the list under the key unless it is there already.
void RememberName(const char* key, const std::string& name)
{
    const std::string list = ReadNameList(key);
    // Separators on both sides make the search match whole names: in "|AB|" the entry "|A|" is not
    // found, so A still counts as new.
    const std::string entry = std::string(Texts::kNameListSeparator) + name + Texts::kNameListSeparator;
    // The list already ends in a separator, so only the name and a closing one are appended:
    // "|A|B|" plus C becomes "|A|B|C|".
    if (list.find(entry) == std::string::npos)
        PlayerPrefs::TrySetSetString(key, list + name + Texts::kNameListSeparator);
}
} // namespace

std::optional<bool> SavedAudioSettings::AllGroupsMuted() { return ReadFlag(Texts::kMixerMutedKey); }

void SavedAudioSettings::SetSavedAllMuted(std::optional<bool> muted)
{
    // Clearing the choice only removes the key; the manager keeps its present mute state.
    if (!muted)
    {
        PlayerPrefs::DeleteKey(Texts::kMixerMutedKey);
        return;
    }
    PlayerPrefs::TrySetInt(Texts::kMixerMutedKey, *muted ? 1 : 0);
    // Without a manager the stored value simply waits for RestoreSavedSettings.
    if (SonvaneManager::InstanceOrNull())
        SonvaneManager::SetAllGroupsMuted(*muted);
}

std::optional<float> SavedAudioSettings::SavedMasterVolume() { return ReadFloat(Texts::kMasterVolumeKey); }

void SavedAudioSettings::SetSavedMasterVolume(std::optional<float> volume)
{
    if (!volume)
    {
        PlayerPrefs::DeleteKey(Texts::kMasterVolumeKey);
        return;
    }
    PlayerPrefs::TrySetFloat(Texts::kMasterVolumeKey, *volume);
    if (SonvaneManager::InstanceOrNull())
        SonvaneManager::SetMasterLevel(*volume);
}

std::optional<bool> SavedAudioSettings::SavedMusicMuted() { return ReadFlag(Texts::kMusicMutedKey); }

void SavedAudioSettings::SetSavedMusicMuted(std::optional<bool> muted)
{
    if (!muted)
    {
        PlayerPrefs::DeleteKey(Texts::kMusicMutedKey);
        return;
    }
    PlayerPrefs::TrySetInt(Texts::kMusicMutedKey, *muted ? 1 : 0);
    if (SonvaneManager::InstanceOrNull())
        SonvaneManager::SetAllPlaylistsMuted(*muted);
}

std::optional<float> SavedAudioSettings::SavedMusicVolume() { return ReadFloat(Texts::kMusicVolumeKey); }

void SavedAudioSettings::SetSavedMusicVolume(std::optional<float> volume)
{
    if (!volume)
    {
        PlayerPrefs::DeleteKey(Texts::kMusicVolumeKey);
        return;
    }
    PlayerPrefs::TrySetFloat(Texts::kMusicVolumeKey, *volume);
    if (SonvaneManager::InstanceOrNull())
        SonvaneManager::SetMusicMasterVolume(*volume);
}

void SavedAudioSettings::SetBusVolume(const std::string& busName, float volume)
{
    // Stored before the bus is looked up, so a volume for a bus that does not exist yet is kept,
    // and Awake picks it up once a bus has that name.
    PlayerPrefs::TrySetFloat(Texts::kBusVolumePrefix + busName, volume);
    if (!SonvaneManager::InstanceOrNull())
        return;
    if (SonvaneManager::FindBusByName(busName))
        SonvaneManager::SetBusVolumeLevel(busName, volume);
    RememberName(Texts::kBusNamesKey, busName);
}

std::optional<float> SavedAudioSettings::GetBusVolume(const std::string& busName) { return ReadFloat(Texts::kBusVolumePrefix + busName); }

void SavedAudioSettings::SetGroupVolume(const std::string& groupName, float volume)
{
    PlayerPrefs::TrySetFloat(Texts::kGroupVolumePrefix + groupName, volume);
    if (!SonvaneManager::InstanceOrNull())
        return;
    if (SonvaneManager::FindGroup(groupName, false))
        SonvaneManager::SetGroupVolume(groupName, volume);
    RememberName(Texts::kGroupNamesKey, groupName);
}

std::optional<float> SavedAudioSettings::GetGroupVolume(const std::string& groupName)
{
    return ReadFloat(Texts::kGroupVolumePrefix + groupName);
}

std::string SavedAudioSettings::SavedBusNames() { return ReadNameList(Texts::kBusNamesKey); }
// The text is stored unchecked. It must keep its leading and trailing separators, because
// RememberName relies on both when it searches and appends.
void SavedAudioSettings::SetSavedBusNames(const std::string& names) { PlayerPrefs::TrySetSetString(Texts::kBusNamesKey, names); }
std::string SavedAudioSettings::SavedGroupNames() { return ReadNameList(Texts::kGroupNamesKey); }
void SavedAudioSettings::SetSavedGroupNames(const std::string& names) { PlayerPrefs::TrySetSetString(Texts::kGroupNamesKey, names); }

void SavedAudioSettings::RestoreSavedSettings()
{
    // Applied straight through the manager: the stored values stay as they are.
    if (const std::optional<float> master = SavedMasterVolume())
        SonvaneManager::SetMasterLevel(*master);
    // The condition tests presence, not the value: a saved false enters the branch and is passed
    // on as false, just as a saved volume of 0.0 is applied.
    if (const std::optional<bool> muted = AllGroupsMuted())
        SonvaneManager::SetAllGroupsMuted(*muted);
    if (const std::optional<float> music = SavedMusicVolume())
        SonvaneManager::SetMusicMasterVolume(*music);
    if (const std::optional<bool> musicMuted = SavedMusicMuted())
        SonvaneManager::SetAllPlaylistsMuted(*musicMuted);
}

int32_t SavedAudioSettings::RuntimeLanguage()
{
    if (!PlayerPrefs::HasKey(Texts::kLanguageKey))
        PlayerPrefs::TrySetSetString(Texts::kLanguageKey, QuarnEngine::SystemLanguageName(QuarnEngine::SystemLanguage::Unknown));
    // The language is stored as its name and turned back into a number here, so the preference
    // does not depend on the enum's numbering.
    return static_cast<int32_t>(QuarnEngine::ParseSystemLanguage(PlayerPrefs::GetString(Texts::kLanguageKey, "")));
}

void SavedAudioSettings::SetRuntimeLanguage(int32_t language)
{
    PlayerPrefs::TrySetSetString(Texts::kLanguageKey, QuarnEngine::SystemLanguageName(static_cast<QuarnEngine::SystemLanguage>(language)));
    // Comes after the store, so a folder worked out from here on is based on the new language.
    AudioResourceLoader::ClearLanguageFolder();
}
} // namespace Sonvane
