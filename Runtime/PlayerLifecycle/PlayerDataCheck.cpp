#include "Runtime/PlayerLifecycle/PlayerDataCheck.h"

#include <atomic>
#include <set>

#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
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

bool ReportDamagedPlayerData(const std::string& pathName)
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
    ErrorString("The player's data is damaged: '" + path +
                "' holds object data that cannot be read [Position out of bounds!]; the player stops");
    return true;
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
