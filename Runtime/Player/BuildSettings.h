#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Core/Hash128.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Utilities/dynamic_array.h"

// What was put into this build (global manager slot 10): the scenes in build order and the level file
// of each, the graphics APIs in order of preference, and a few build-wide switches. Read from the main
// data with the other global managers and never written by the player. Main thread.
class BuildSettings : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(BuildSettings, GlobalGameManager)
    DECLARE_TRANSFER_PASSES(override)

    static constexpr int kSerializedVersion = 2;
    static constexpr const char* kDefaultVersion = "1.6.0";
    // Graphics API identifiers of the build that this player understands.
    enum : int32_t
    {
        kGraphicsAPIOpenGLES2 = 8,
        kGraphicsAPIOpenGLES3 = 11,
        kGraphicsAPIMetal = 16,
    };
    // Flags of the record that are read and written in their place and not acted upon.
    static constexpr int kCarriedFlagCount = 12;

    explicit BuildSettings(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~BuildSettings() override;

    // The class's entry in the engine hook list run once the settings have loaded; it has nothing
    // to do in the player.
    static void InitializeClass();
    static void CleanupClass();
    static void AfterSettingsLoaded();

    // Rebuilds the level file names from the scenes and the numeric version from the version text.
    void PostLoad(int32_t loadMode) override;

    int32_t GetSceneCount() const { return static_cast<int32_t>(scenes.size()); }
    // Empty for an index out of range.
    std::string GetLevelFileName(int32_t index) const;
    // The scene's file name without folders and extension; empty for an index out of range.
    std::string GetSceneName(int32_t index) const;
    // The first scene, in build order, whose file name without extension equals the name (ASCII letters
    // compared without case); -1 when none does.
    int32_t GetSceneIndex(const std::string& name) const;

    // Scene paths in build order (folders, file name, extension).
    std::vector<std::string> scenes;
    // Not stored: the data-folder file of each scene, "mainData" for scene 0, then "level0", "level1", ...
    std::vector<std::string> levelFileNames;
    std::vector<std::string> preloadedPlugins;
    // Stored as maps; kept as the entries in the order they were read.
    std::vector<std::pair<int32_t, Hash128>> runtimeClassHashes;
    std::vector<std::pair<Hash128, Hash128>> scriptHashes;
    bool enableDynamicBatching = true;
    bool isDebugBuild = true;
    bool usesOnMouseEvents = true;
    bool hasClusterRendering = false;
    bool carriedFlags[kCarriedFlagCount] = {};
    std::string m_AuthToken;
    // Not stored: ParseVersionNumber of m_Version, refreshed by PostLoad only.
    uint32_t numericVersion;
    std::string m_Version;
    // Most preferred first.
    dynamic_array<int32_t> m_GraphicsAPIs;
};

// The build settings of global manager slot 10, or null before the global managers are loaded.
BuildSettings* GetBuildSettings();
