#include "Runtime/PlayerLifecycle/PlayerDataCheck.h"

#include <atomic>
#include <filesystem>
#include <set>
#include <system_error>

#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/SerializedFile.h"
#include "Runtime/Serialize/TransferBase.h"
#include "Runtime/Threads/Mutex.h"

namespace
{
// The folder and the files already reported; reports come from the loader thread as well.
Mutex g_WatchLock;
std::string g_WatchedFolder;
std::set<std::string> g_ReportedFiles;
std::atomic<bool> g_DataDamaged{false};

// Tells, once per file, that a file of the watched folder is damaged and marks the run; what says how
// follows the path. False for a file outside the folder.
bool TellDamagedPlayerData(const std::string& pathName, const std::string& what)
{
    const std::string path = ToAbsolutePath(pathName);
    {
        Mutex::AutoLock lock(g_WatchLock);
        if (g_WatchedFolder.empty() || path.compare(0, g_WatchedFolder.size(), g_WatchedFolder) != 0)
            return false;
        g_DataDamaged.store(true);
        if (!g_ReportedFiles.insert(path).second)
            return true;
    }
    ErrorString("The player's data is damaged: '" + path + "' " + what + "; the player stops");
    return true;
}

bool ReportDamagedPlayerData(const std::string& pathName)
{
    return TellDamagedPlayerData(pathName, "holds object data that cannot be read [Position out of bounds!]");
}
} // namespace

void WatchPlayerDataFolder(const std::string& dataFolder)
{
    std::string folder = ToAbsolutePath(dataFolder);
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    {
        Mutex::AutoLock lock(g_WatchLock);
        g_WatchedFolder = folder + "/";
        g_ReportedFiles.clear();
        g_DataDamaged.store(false);
    }
    SetCorruptedFileHandler(&ReportDamagedPlayerData);
}

void StopWatchingPlayerDataFolder()
{
    if (GetCorruptedFileHandler() == &ReportDamagedPlayerData)
        SetCorruptedFileHandler(nullptr);
    Mutex::AutoLock lock(g_WatchLock);
    g_WatchedFolder.clear();
}

bool IsPlayerDataDamaged() { return g_DataDamaged.load(); }

bool CheckPlayerLevelFiles(const std::string& dataFolder)
{
    const BuildSettings* settings = GetBuildSettings();
    if (settings == nullptr)
        return true;
    const std::string folder = ToAbsolutePath(dataFolder);
    bool sound = true;
    const auto check = [&](const std::string& name, bool optional, int32_t index) {
        const std::string path = JoinPath(folder, name);
        std::error_code error;
        const bool present = std::filesystem::exists(path, error);
        if (!present && optional)
            return;
        const std::string failure = SerializedFileOpenFailure(path, 0);
        if (failure.empty())
            return;
        const std::string what = present ? "holds object data that cannot be read (it " + failure + ")" : failure;
        const std::string level = "level '" + settings->GetSceneName(index) + "' (" + std::to_string(index) + ") cannot be loaded";
        if (TellDamagedPlayerData(path, what + ", so " + level))
            sound = false;
    };
    for (int32_t index = 0; index < settings->GetSceneCount(); ++index)
    {
        // Scene 0 is the main data, opened with the managers; every other scene's file must be there.
        // A scene's shared assets are optional, but a file that is there must open.
        if (index > 0)
            check(settings->GetLevelFileName(index), false, index);
        check("sharedassets" + std::to_string(index) + ".assets", true, index);
    }
    return sound;
}

std::string DescribeDamagedPlayerDataFile(const std::string& path, uint32_t options)
{
    const std::string failure = SerializedFileOpenFailure(path, options);
    return failure.empty() ? failure : "The player's data file '" + path + "' " + failure;
}

std::string CheckBuiltinResourceFile(const std::string& bundleFolder)
{
    const std::string path = JoinPath(bundleFolder, "Data/quarn default resources");
    const std::string failure = SerializedFileOpenFailure(path, kTransferBuiltinResourceFile);
    if (failure.empty())
        return failure;
    return "The built-in resources file '" + path + "' " + failure + "; without its shaders the player cannot draw";
}
