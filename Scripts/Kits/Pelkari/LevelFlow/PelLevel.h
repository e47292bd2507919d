#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"

namespace PelLevelManager
{
class PelLevelExtension;

// The level flow's entry point, all static: which configured level is current and which was played
// before it, its argument line, neighbours by order (of a type, within the current group), loads by
// name, order or group, streaming questions, searches by profile state, and the extension the current
// level runs in. It reads the active configuration and the current profile. Names compare exactly;
// an empty name is none. Everything it keeps lives until the player stops. Main thread.
class PelLevel final : public scripting::ScriptObject
{
public:
    using Type = PelLevelType;
    using Level = PelConfigurationLevel;
    using LevelPredicate = scripting::Delegate<bool(const scripting::Ref<PelConfigurationLevel>&)>;
    using Names = scripting::Array<std::string>;

    ~PelLevel() override;

    // ---- State ----
    // The kept configuration while it is alive and active; otherwise the configuration's GetActive again.
    static scripting::Ref<PelLevelConfiguration> get_activeConfiguration();
    // Whether a configuration can be had: the kept one is alive, or the resources hold at least one
    // configuration asset (active or not).
    static bool get_hasActiveConfiguration();
    // Resolved from the loaded scene while none is known.
    static std::string get_currentLevelName();
    static void set_currentLevelName(const std::string& levelName);
    static std::string get_arguments();
    static void set_arguments(const std::string& argumentLine);
    static std::string get_lastPlayedLevelName();
    static void set_lastPlayedLevelName(const std::string& levelName);
    static std::string get_lastLevelName() { return get_lastPlayedLevelName(); }
    static std::string get_currentGroupName();
    static std::string get_defaultGroupName();
    static bool get_isInExtension();
    // Whether the current level's extension (or that it has none) has been resolved in this run.
    static bool get_isExtensionKnown();
    static scripting::Ref<PelLevelExtension> get_currentExtension();
    static void set_currentExtension(const scripting::Ref<PelLevelExtension>& extension);
    static int32_t get_currentExtensionProgress();
    static void set_currentExtensionProgress(int32_t progress);

    // ---- Loading and streaming ----
    static void LoadLevelByName(const std::string& levelName);
    static scripting::Ref<QuarnEngine::AsyncOperation> LoadLevelByNameAsync(const std::string& levelName);
    static void ReloadCurrentLevel();
    // The scene loaded now, by its index, in the background; the state is not touched.
    static scripting::Ref<QuarnEngine::AsyncOperation> ReloadCurrentLevelAsync();
    static bool CanStreamedLevelBeLoaded(const std::string& levelName);
    static float GetStreamProgressForLevel(const std::string& levelName);

    // ---- Neighbours of the current level by order ----
    static bool HasNextLevel();
    static bool HasNextLevel(Type levelType);
    static bool HasNextLevelInGroup();
    static bool HasNextLevelInGroup(Type levelType);
    static void LoadNextLevel();
    static void LoadNextLevel(Type levelType);
    static void LoadNextLevelInGroup();
    static void LoadNextLevelInGroup(Type levelType);
    static scripting::Ref<QuarnEngine::AsyncOperation> LoadNextLevelAsync();
    static scripting::Ref<QuarnEngine::AsyncOperation> LoadNextLevelAsync(Type levelType);
    static scripting::Ref<QuarnEngine::AsyncOperation> LoadNextLevelInGroupAsync();
    static scripting::Ref<QuarnEngine::AsyncOperation> LoadNextLevelInGroupAsync(Type levelType);
    static bool HasPreviousLevel();
    static bool HasPreviousLevel(Type levelType);
    static bool HasPreviousLevelInGroup();
    static bool HasPreviousLevelInGroup(Type levelType);
    static void LoadPreviousLevel();
    static void LoadPreviousLevel(Type levelType);
    static void LoadPreviousLevelInGroup();
    static void LoadPreviousLevelInGroup(Type levelType);
    static scripting::Ref<QuarnEngine::AsyncOperation> LoadPreviousLevelAsync();
    static scripting::Ref<QuarnEngine::AsyncOperation> LoadPreviousLevelAsync(Type levelType);
    static scripting::Ref<QuarnEngine::AsyncOperation> LoadPreviousLevelInGroupAsync();
    static scripting::Ref<QuarnEngine::AsyncOperation> LoadPreviousLevelInGroupAsync(Type levelType);
    static std::string GetNextLevelName();
    static std::string GetNextLevelName(Type levelType);
    static std::string GetNextLevelNameAfter(const std::string& levelName);
    static std::string GetNextLevelNameAfter(const std::string& levelName, Type levelType);
    static std::string GetPreviousLevelName();
    static std::string GetPreviousLevelName(Type levelType);
    static std::string GetPreviousLevelNameBefore(const std::string& levelName);
    static std::string GetPreviousLevelNameBefore(const std::string& levelName, Type levelType);

    // ---- First levels ----
    static bool HasFirstLevel();
    static bool HasFirstLevel(Type levelType);
    // Without a group name, the current level's group.
    static bool HasFirstLevelInGroup();
    static bool HasFirstLevelInGroup(const std::string& groupName);
    static bool HasFirstLevelInGroup(Type levelType);
    static bool HasFirstLevelInGroup(Type levelType, const std::string& groupName);
    static void LoadFirstLevel();
    static scripting::Ref<QuarnEngine::AsyncOperation> LoadFirstLevelAsync();
    static void LoadFirstLevel(Type levelType);
    static scripting::Ref<QuarnEngine::AsyncOperation> LoadFirstLevelAsync(Type levelType);
    static void LoadFirstLevelInGroup();
    static void LoadFirstLevelInGroup(const std::string& groupName);
    static scripting::Ref<QuarnEngine::AsyncOperation> LoadFirstLevelInGroupAsync();
    static scripting::Ref<QuarnEngine::AsyncOperation> LoadFirstLevelInGroupAsync(const std::string& groupName);
    static void LoadFirstLevelInGroup(Type levelType);
    static void LoadFirstLevelInGroup(Type levelType, const std::string& groupName);
    static scripting::Ref<QuarnEngine::AsyncOperation> LoadFirstLevelInGroupAsync(Type levelType);
    static scripting::Ref<QuarnEngine::AsyncOperation> LoadFirstLevelInGroupAsync(Type levelType, const std::string& groupName);

    // ---- Lists and searches (an empty group name is none) ----
    static scripting::Ref<Names> GetAllLevelNames(const std::string& groupName = std::string());
    static scripting::Ref<Names> GetAllLevelNames(Type levelType, const std::string& groupName = std::string());
    static std::string FindFirstLevelName(const std::string& groupName, const scripting::Ref<LevelPredicate>& predicate);
    static std::string FindLastLevelName(const std::string& groupName, const scripting::Ref<LevelPredicate>& predicate);
    static std::string FindFirstLevelName(const scripting::Ref<LevelPredicate>& predicate);
    static std::string FindLastLevelName(const scripting::Ref<LevelPredicate>& predicate);
    static std::string FindFirstLevelName(Type levelType, const std::string& groupName = std::string());
    static std::string FindLastLevelName(Type levelType, const std::string& groupName = std::string());
    static std::string FindFirstCompletedLevelName(const std::string& groupName = std::string());
    static std::string FindLastCompletedLevelName(const std::string& groupName = std::string());
    static std::string FindFirstLockedLevelName(const std::string& groupName = std::string());
    static std::string FindLastLockedLevelName(const std::string& groupName = std::string());
    static std::string FindFirstUnlockedLevelName(const std::string& groupName = std::string());
    static std::string FindLastUnlockedLevelName(const std::string& groupName = std::string());
    // 1 plus the levels of the type before the named one in list order; -1 when no level has the name.
    static int32_t GetLevelNumber(const std::string& levelName, Type levelType);

    // ---- Extensions ----
    static bool CanContinueExtension();
    static void ContinueExtension();
    static scripting::Ref<QuarnEngine::AsyncOperation> ContinueExtensionAsync();

    // Records a level entry's load: the current name becomes the last played, the level's name and
    // argument line become current.
    static void RecordLevelStart(const PelConfigurationLevel& level);
    // The configuration the level API keeps (set by PelLevelConfiguration.SetActive and by the
    // active-configuration lookup), whatever its state.
    static scripting::Ref<PelLevelConfiguration> KeptConfiguration();
    static void KeepConfiguration(const scripting::Ref<PelLevelConfiguration>& configuration);
    // Where the kept configuration lives (registered as a static field of the class).
    static scripting::Ref<PelLevelConfiguration>* KeptConfigurationSlot();
    // Forgets everything (the player stopped).
    static void ResetRunState();

private:
    static void CheckHasConfiguration();
    static void CheckLevelExists(const std::string& levelName);
    static void FindCurrentLevel();
    static void LoadLevel(const scripting::Ref<PelConfigurationLevel>& level);
    static scripting::Ref<QuarnEngine::AsyncOperation> LoadLevelAsync(const scripting::Ref<PelConfigurationLevel>& level);
    static scripting::Ref<PelLevelConfiguration> RequireConfiguration();
    static scripting::Ref<PelConfigurationLevel> FindNext(std::optional<Type> levelType, bool sameGroup);
    static scripting::Ref<PelConfigurationLevel> FindPrevious(std::optional<Type> levelType, bool sameGroup);
    static scripting::Ref<PelConfigurationLevel> FirstInGroup(std::optional<Type> levelType, const std::string& groupName);
    static std::string FindLevelName(const std::string& groupName, const scripting::Ref<LevelPredicate>& predicate, bool fromEnd);
    static void CheckLayoutBeforeUnlockedSearch();
};
} // namespace PelLevelManager
