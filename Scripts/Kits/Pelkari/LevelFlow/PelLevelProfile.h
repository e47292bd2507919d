#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Dictionary.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"

namespace PelLevelManager
{
class PelProfileBackend;
class PelPropertySet;

// The player's progress, all static: per level and for the profile itself a set of typed properties
// ("completed" and "locked" among them), the named profiles and which one is current. Reads come from
// two caches filled on first use; every change writes the whole profile text through the backend (by
// default into the player preferences), whose own file is saved on Save, profile switches and the
// player's pause and quit. Lines of stored text that do not read are kept as they are and written
// back after the good ones. Main thread.
class PelLevelProfile final : public scripting::ScriptObject
{
public:
    static constexpr const char* DefaultProfile = PelLevelFlowTexts::kDefaultProfile;
    static constexpr const char* ProfileKey = PelLevelFlowTexts::kProfileKey;
    static constexpr const char* ProfileListKey = PelLevelFlowTexts::kProfileListKey;
    static constexpr const char* RecentLevelKeySuffix = PelLevelFlowTexts::kRecentLevelKeySuffix;
    static constexpr const char* ProfileSetName = PelLevelFlowTexts::kProfileSetName;
    static constexpr const char* CompletedProperty = PelLevelFlowTexts::kCompletedProperty;
    static constexpr const char* LockedProperty = PelLevelFlowTexts::kLockedProperty;
    using LevelSets = scripting::Dictionary<std::string, scripting::Ref<PelPropertySet>>;
    using Names = scripting::Array<std::string>;
    using NameList = scripting::List<std::string>;

    ~PelLevelProfile() override;

    // ---- Profiles ----
    static std::string get_profile();
    // Registers a new name, stores it as current and saves; the caches are dropped (nothing of the
    // old profile is written then: every change was written when made).
    static void set_profile(const std::string& profileName);
    static scripting::Ref<Names> GetProfileNames();
    static void StoreProfileNames(const scripting::Ref<Names>& profileNames);
    static void RegisterProfile(const std::string& profileName);
    static void UnregisterProfile(const std::string& profileName);
    static void DeleteProfileData();
    static std::string get_recentLevelSelected();
    static void set_recentLevelSelected(const std::string& levelName);

    // ---- Loading and saving ----
    static scripting::Ref<PelProfileBackend> get_backend();
    // Taken only while there is none.
    static void set_backend(const scripting::Ref<PelProfileBackend>& backend);
    static void Load();
    static void EnsureLoaded();
    static void Reload();
    static void ParseProfileData(const std::string& data);
    static std::string SerializeProfileData();
    static void WriteProfileData();
    static void Save();
    static void Reset();
    static void InitLevelLocks();

    // ---- Level properties (a getter never creates anything) ----
    static bool GetLevelBoolean(const std::string& levelName, const std::string& propertyName, bool defaultValue = false);
    static int32_t GetLevelInteger(const std::string& levelName, const std::string& propertyName, int32_t defaultValue = 0);
    static float GetLevelFloat(const std::string& levelName, const std::string& propertyName, float defaultValue = 0.0f);
    static std::string GetLevelString(const std::string& levelName, const std::string& propertyName, const std::string& defaultValue = std::string());
    static std::string GetLevelAny(const std::string& levelName, const std::string& propertyName, const std::string& defaultValue = std::string());
    static bool IsLevelPropertySet(const std::string& levelName, const std::string& propertyName);
    static void SetLevelBoolean(const std::string& levelName, const std::string& propertyName, bool value);
    static void SetLevelInteger(const std::string& levelName, const std::string& propertyName, int32_t value);
    static void SetLevelFloat(const std::string& levelName, const std::string& propertyName, float value);
    static void SetLevelString(const std::string& levelName, const std::string& propertyName, const std::string& value);

    // ---- Profile-wide properties ----
    static bool GetProfileBoolean(const std::string& propertyName, bool defaultValue = false);
    static int32_t GetProfileInteger(const std::string& propertyName, int32_t defaultValue = 0);
    static float GetProfileFloat(const std::string& propertyName, float defaultValue = 0.0f);
    static std::string GetProfileString(const std::string& propertyName, const std::string& defaultValue = std::string());
    static std::string GetProfileAny(const std::string& propertyName);
    static bool IsProfilePropertySet(const std::string& propertyName);
    static void SetProfileBoolean(const std::string& propertyName, bool value);
    static void SetProfileInteger(const std::string& propertyName, int32_t value);
    static void SetProfileFloat(const std::string& propertyName, float value);
    static void SetProfileString(const std::string& propertyName, const std::string& value);

    // ---- The two level flags ----
    static bool IsCompleted(const std::string& levelName, bool defaultValue = false);
    static void SetCompleted(const std::string& levelName, bool value);
    static bool IsCompletedSet(const std::string& levelName);
    static bool IsLocked(const std::string& levelName, bool defaultValue = false);
    static void SetLocked(const std::string& levelName, bool value);
    static bool IsLockedSet(const std::string& levelName);

    // ---- Lists and maintenance ----
    static scripting::Ref<NameList> GetLevelNames();
    static scripting::Ref<NameList> GetLevelPropertyNames(const std::string& levelName);
    static scripting::Ref<NameList> GetProfilePropertyNames();
    static bool HasLevelData(const std::string& levelName);
    static void RenameLevel(const std::string& oldName, const std::string& newName);

    // ---- Obsolete forms ----
    static bool GetLevelProperty(const std::string& levelName, const std::string& propertyName, bool defaultValue = false)
    {
        return GetLevelBoolean(levelName, propertyName, defaultValue);
    }
    static void SetLevelProperty(const std::string& levelName, const std::string& propertyName, bool value)
    {
        SetLevelBoolean(levelName, propertyName, value);
    }
    static bool IsLevelSet(const std::string& levelName, const std::string& propertyName) { return IsLevelPropertySet(levelName, propertyName); }

    // The caches (filled on first use).
    static scripting::Ref<PelPropertySet> get_profileSet();
    static scripting::Ref<LevelSets> get_levelSets();
    // Where the backend lives (registered as a static field of the class).
    static scripting::Ref<PelProfileBackend>* BackendSlot();
    // Forgets backend, caches and the loaded flag (the player stopped).
    static void ResetRunState();

private:
    static bool RefusesLevelName(const std::string& levelName);
    static scripting::Ref<PelPropertySet> FindLevelSet(const std::string& levelName);
    static scripting::Ref<PelPropertySet> LevelSetForWrite(const std::string& levelName);
};
} // namespace PelLevelManager
