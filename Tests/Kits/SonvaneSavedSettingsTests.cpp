// The audio kit's saved settings in the player preferences: optional master settings stored, removed
// and applied to a running manager and at its start-up, bus and group volumes with their name lists,
// and the saved language.
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/PlayerPrefs.h"
#include "Scripts/Engine/SystemLanguage.h"
#include "Scripts/Kits/Sonvane/SavedAudioSettings.h"
#include "Scripts/Kits/Sonvane/SoundBus.h"
#include "SonvaneTestSupport.h"

namespace sonvanetest
{
namespace
{
using Sonvane::SavedAudioSettings;
using Sonvane::SonvaneManager;
using QuarnEngine::PlayerPrefs;

// The fixture starts and ends every test with empty player preferences.
using SonvaneSavedSettings = SonvaneSceneTest;

// Without a manager the four master settings are only stored; no value removes the key; a manager
// started afterwards takes the stored ones and keeps its own value where none is stored.
TEST_F(SonvaneSavedSettings, MasterSettingsAreStoredRemovedAndTakenAtStartUp)
{
    EXPECT_FALSE(SavedAudioSettings::SavedMasterVolume().has_value());
    EXPECT_FALSE(SavedAudioSettings::AllGroupsMuted().has_value());
    SavedAudioSettings::SetSavedMasterVolume(0.4f);
    SavedAudioSettings::SetSavedMusicVolume(0.25f);
    SavedAudioSettings::SetSavedAllMuted(true);
    SavedAudioSettings::SetSavedMusicMuted(false);
    EXPECT_EQ(SavedAudioSettings::SavedMasterVolume(), std::optional<float>(0.4f));
    EXPECT_EQ(SavedAudioSettings::SavedMusicVolume(), std::optional<float>(0.25f));
    EXPECT_EQ(SavedAudioSettings::AllGroupsMuted(), std::optional<bool>(true));
    EXPECT_EQ(SavedAudioSettings::SavedMusicMuted(), std::optional<bool>(false));
    // Flags stored by another writer as any non-zero integer read as set.
    PlayerPrefs::TrySetInt("Sonvane_MusicMuted", 7);
    EXPECT_EQ(SavedAudioSettings::SavedMusicMuted(), std::optional<bool>(true));
    SavedAudioSettings::SetSavedMusicMuted(false);

    SavedAudioSettings::SetSavedMusicVolume(std::nullopt);
    EXPECT_FALSE(SavedAudioSettings::SavedMusicVolume().has_value());

    Ref<SonvaneManager> manager = ManagerWith({{"Shots", {VariationSpec("Shot")}}}, [](SonvaneManager& m) {
        m.masterVolume = 0.9f;
        m.musicMasterVolume = 0.8f;
    });
    ASSERT_TRUE(manager);
    Frames(1);
    EXPECT_FLOAT_EQ(SonvaneManager::GetMasterLevel(), 0.4f);
    EXPECT_TRUE(SonvaneManager::GetAllGroupsMuted());
    EXPECT_FLOAT_EQ(SonvaneManager::GetMusicMasterVolume(), 0.8f) << "a removed setting keeps the configured value";
    EXPECT_FALSE(SonvaneManager::GetAllPlaylistsMuted());

    // With the manager running a setting applies at once.
    SavedAudioSettings::SetSavedMasterVolume(0.6f);
    SavedAudioSettings::SetSavedAllMuted(false);
    SavedAudioSettings::SetSavedMusicVolume(0.5f);
    EXPECT_FLOAT_EQ(SonvaneManager::GetMasterLevel(), 0.6f);
    EXPECT_FALSE(SonvaneManager::GetAllGroupsMuted());
    EXPECT_FLOAT_EQ(SonvaneManager::GetMusicMasterVolume(), 0.5f);
    // Removing a value changes nothing that runs.
    SavedAudioSettings::SetSavedMasterVolume(std::nullopt);
    EXPECT_FLOAT_EQ(SonvaneManager::GetMasterLevel(), 0.6f);
    EXPECT_FALSE(PlayerPrefs::HasKey("Sonvane_MasterVolume"));
}

// Bus and group volumes: stored with or without a manager; with one they apply to what exists and the
// name goes into the list once; a volume saved for a bus made later applies when it is created, and a
// group's saved volume is taken at start-up.
TEST_F(SonvaneSavedSettings, BusAndGroupVolumesKeepTheirNameListsAndApplyWhenTheyExist)
{
    SavedAudioSettings::SetGroupVolume("Shots", 0.3f);
    EXPECT_EQ(SavedAudioSettings::GetGroupVolume("Shots"), std::optional<float>(0.3f));
    EXPECT_EQ(SavedAudioSettings::SavedGroupNames(), "|") << "without a manager the list is not grown";
    EXPECT_FALSE(SavedAudioSettings::GetBusVolume("Music").has_value());

    Ref<SonvaneManager> manager = ManagerWith({{"Shots", {VariationSpec("Shot")}}, {"Steps", {VariationSpec("Step")}}});
    ASSERT_TRUE(manager);
    Frames(1);
    Ref<Sonvane::SoundGroup> shots = SonvaneManager::FindGroup("Shots");
    ASSERT_TRUE(shots);
    EXPECT_FLOAT_EQ(shots->groupVolume, 0.3f) << "start-up takes the saved group volume";

    SavedAudioSettings::SetGroupVolume("Steps", 0.7f);
    SavedAudioSettings::SetGroupVolume("Shots", 0.2f);
    SavedAudioSettings::SetGroupVolume("Steps", 0.6f);
    EXPECT_FLOAT_EQ(SonvaneManager::FindGroup("Steps")->groupVolume, 0.6f);
    EXPECT_FLOAT_EQ(shots->groupVolume, 0.2f);
    EXPECT_EQ(SavedAudioSettings::SavedGroupNames(), "|Steps|Shots|");
    // A group that does not exist: stored and listed, nothing reported.
    SavedAudioSettings::SetGroupVolume("Later", 0.1f);
    EXPECT_EQ(SavedAudioSettings::GetGroupVolume("Later"), std::optional<float>(0.1f));
    EXPECT_EQ(SavedAudioSettings::SavedGroupNames(), "|Steps|Shots|Later|");

    SavedAudioSettings::SetBusVolume("A", 0.5f);
    SavedAudioSettings::SetBusVolume("B", 0.45f);
    SavedAudioSettings::SetBusVolume("A", 0.35f);
    EXPECT_EQ(SavedAudioSettings::SavedBusNames(), "|A|B|");
    // "A" in the list does not hide a bus named by a part of it.
    SavedAudioSettings::SetBusVolume("AB", 0.1f);
    EXPECT_EQ(SavedAudioSettings::SavedBusNames(), "|A|B|AB|");
    ASSERT_TRUE(SonvaneManager::CreateBus("A", true));
    Ref<Sonvane::SoundBus> bus = SonvaneManager::FindBusByName("A");
    ASSERT_TRUE(bus);
    EXPECT_FLOAT_EQ(bus->volume, 0.35f) << "a bus made later takes its saved volume";
    SavedAudioSettings::SetBusVolume("A", 0.15f);
    EXPECT_FLOAT_EQ(bus->volume, 0.15f);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

// The language: an absent key reads as the unknown language and is written; a set value reads back;
// a stored text naming no language fails with the parser's error.
TEST_F(SonvaneSavedSettings, TheSavedLanguageReadsBackAndRejectsUnknownTexts)
{
    EXPECT_FALSE(PlayerPrefs::HasKey("Sonvane_Language"));
    EXPECT_EQ(SavedAudioSettings::RuntimeLanguage(), int32_t(QuarnEngine::SystemLanguage::Unknown));
    EXPECT_TRUE(PlayerPrefs::HasKey("Sonvane_Language"));
    SavedAudioSettings::SetRuntimeLanguage(int32_t(QuarnEngine::SystemLanguage::French));
    EXPECT_EQ(PlayerPrefs::GetString("Sonvane_Language", ""), "French");
    EXPECT_EQ(SavedAudioSettings::RuntimeLanguage(), int32_t(QuarnEngine::SystemLanguage::French));
    PlayerPrefs::TrySetSetString("Sonvane_Language", "Klingonese");
    EXPECT_THROW(SavedAudioSettings::RuntimeLanguage(), System::ArgumentException);
}
} // namespace
} // namespace sonvanetest
