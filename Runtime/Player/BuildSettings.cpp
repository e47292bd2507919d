#include "Runtime/Player/BuildSettings.h"

#include "Runtime/BaseClasses/ClassRegistration.h"
#include "Runtime/BaseClasses/ManagerTable.h"
#include "Runtime/Core/EngineHookTable.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Core/VersionNumber.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Serialize/StoredArrays.h"
#include "Runtime/Serialize/TransferFunctions.h"

QUARN_IMPLEMENT_OBJECT_CLASS(BuildSettings, kConcreteClass, .initialize = &BuildSettings::InitializeClass,
                             .cleanup = &BuildSettings::CleanupClass);

void BuildSettings::InitializeClass()
{
    if (!GetEngineHookTable()->afterSettingsLoaded.Contains(&BuildSettings::AfterSettingsLoaded))
        GetEngineHookTable()->afterSettingsLoaded.Register(&BuildSettings::AfterSettingsLoaded);
}

void BuildSettings::CleanupClass() { GetEngineHookTable()->afterSettingsLoaded.Unregister(&BuildSettings::AfterSettingsLoaded); }

void BuildSettings::AfterSettingsLoaded() {}

namespace
{
// Names of the carried flags: eleven before the batching switch, one after the mouse-event switch.
constexpr const char* kCarriedFlagNames[BuildSettings::kCarriedFlagCount] = {
    "buildFlag3", "buildFlag4",  "buildFlag5",  "buildFlag6",  "buildFlag7", "buildFlag8",
    "buildFlag9", "buildFlag10", "buildFlag11", "buildFlag12", "buildFlag13", "buildFlag17",
};
constexpr int kFlagsBeforeBatching = 11;

std::string SceneFileName(const std::string& scenePath)
{
    return DeletePathExtension(LastPathComponent(scenePath));
}
}

BuildSettings* GetBuildSettings()
{
    return static_cast<BuildSettings*>(GetGlobalManager(kBuildSettingsSlot));
}

BuildSettings::BuildSettings(MemoryLabel label, ObjectCreationMode mode)
    : GlobalGameManager(label, mode),
      numericVersion(ParseVersionNumber(kDefaultVersion)),
      m_Version(kDefaultVersion),
      m_GraphicsAPIs(kMemDynamicArray)
{
}

BuildSettings::~BuildSettings() = default;

template<class TransferFunction>
void BuildSettings::Transfer(TransferFunction& transfer)
{
    Super::Transfer(transfer);
    transfer.SetFieldVersion(kSerializedVersion);
    TransferAlignedStringArray(transfer, scenes, "scenes");
    TransferAlignedStringArray(transfer, preloadedPlugins, "preloadedPlugins");
    for (int i = 0; i < kFlagsBeforeBatching; ++i)
        transfer.Transfer(carriedFlags[i], kCarriedFlagNames[i]);
    transfer.Transfer(enableDynamicBatching, "enableDynamicBatching");
    transfer.Transfer(isDebugBuild, "isDebugBuild");
    transfer.Transfer(usesOnMouseEvents, "usesOnMouseEvents");
    transfer.Transfer(carriedFlags[kFlagsBeforeBatching], kCarriedFlagNames[kFlagsBeforeBatching]);
    transfer.Transfer(hasClusterRendering, "hasClusterRendering");
    transfer.Align();
    transfer.Transfer(m_Version, "m_Version");
    transfer.Align();
    transfer.Transfer(m_AuthToken, "m_AuthToken");
    transfer.Align();
    TransferArrayAsMap(transfer, runtimeClassHashes, "runtimeClassHashes");
    TransferArrayAsMap(transfer, scriptHashes, "scriptHashes");

    // The API list lives in an engine array; the passes see it as a "vector" of "int".
    std::vector<int32_t> graphicsAPIs(m_GraphicsAPIs.begin(), m_GraphicsAPIs.end());
    transfer.Transfer(graphicsAPIs, "m_GraphicsAPIs");
    if (transfer.IsReading())
        m_GraphicsAPIs.assign(graphicsAPIs.data(), graphicsAPIs.data() + graphicsAPIs.size());
}
IMPLEMENT_TRANSFER_PASSES(BuildSettings)

void BuildSettings::PostLoad(int32_t loadMode)
{
    Super::PostLoad(loadMode);
    levelFileNames = scenes;
    if (levelFileNames.empty())
    {
        // A build always has scene 0, which lives in the main data.
        levelFileNames.push_back("mainData");
        scenes.push_back(std::string());
    }
    else
    {
        levelFileNames[0] = "mainData";
        for (size_t i = 1; i < levelFileNames.size(); ++i)
            levelFileNames[i] = FormatToString("level%d", static_cast<int>(i - 1));
    }
    numericVersion = ParseVersionNumber(m_Version.c_str());
}

std::string BuildSettings::GetLevelFileName(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= levelFileNames.size())
        return std::string();
    return levelFileNames[static_cast<size_t>(index)];
}

std::string BuildSettings::GetSceneName(int32_t index) const
{
    if (index < 0 || static_cast<size_t>(index) >= scenes.size())
        return std::string();
    return SceneFileName(scenes[static_cast<size_t>(index)]);
}

int32_t BuildSettings::GetSceneIndex(const std::string& name) const
{
    for (size_t i = 0; i < scenes.size(); ++i)
    {
        // Compared in full: a name with a NUL byte never matches a shorter scene name.
        const std::string file = SceneFileName(scenes[i]);
        if (file.size() == name.size() && CompareCaseInsensitive(file, name) == 0)
            return static_cast<int32_t>(i);
    }
    return -1;
}
