#include "Runtime/PlayerLifecycle/PlayerDataCheck.h"

#include <atomic>
#include <set>
#include <vector>

#include "Runtime/Core/Log.h"
#include "Runtime/Core/StringHelpers.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"
#include "Runtime/Player/BuildSettings.h"
#include "Runtime/Serialize/CacheReaderBase.h"
#include "Runtime/Serialize/PersistentManager.h"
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

// Tells, once per file, what keeps a file of the watched folder from being read, and marks the run:
// the opening, the path, then what says why. False for a file outside the folder.
bool TellPlayerDataFault(const std::string& pathName, const char* opening, const std::string& what)
{
    const std::string path = ToAbsolutePath(pathName);
    {
        Mutex::AutoLock lock(g_WatchLock);
        if (g_WatchedFolder.empty() || path.compare(0, g_WatchedFolder.size(), g_WatchedFolder) != 0)
            return false;
        g_DataDamaged.store(true);
        // The player stops: nothing more is read, and nothing read so far wakes.
        SetObjectReadsStopped(true);
        if (!g_ReportedFiles.insert(path).second)
            return true;
    }
    ErrorString(opening + ("'" + EscapeStoredText(path) + "' ") + what + "; the player stops");
    return true;
}

bool TellDamagedPlayerData(const std::string& pathName, const std::string& what)
{
    return TellPlayerDataFault(pathName, "The player's data is damaged: ", what);
}

bool ReportDamagedPlayerData(const std::string& pathName)
{
    return TellDamagedPlayerData(pathName, "holds object data that cannot be read [Position out of bounds!]");
}

// Whether a file of the data may be named so: the names the build gives its files (the main data,
// each scene's level file and shared assets) and the ones the player remaps. A file named otherwise
// that is not there was never part of the data: the name is damage in the file that holds it.
bool IsPlayerDataFileName(const std::string& name, const BuildSettings& settings, const PersistentManager* manager)
{
    if (name == "mainData" || (manager != nullptr && manager->HasPathRemap(name)))
        return true;
    for (int32_t index = 0; index < settings.GetSceneCount(); ++index)
        if (name == settings.GetLevelFileName(index) || name == "sharedassets" + std::to_string(index) + ".assets")
            return true;
    return false;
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
    SetObjectReadsStopped(false);
    SetCorruptedFileHandler(&ReportDamagedPlayerData);
}

void StopWatchingPlayerDataFolder()
{
    if (GetCorruptedFileHandler() == &ReportDamagedPlayerData)
        SetCorruptedFileHandler(nullptr);
    Mutex::AutoLock lock(g_WatchLock);
    g_WatchedFolder.clear();
    SetObjectReadsStopped(false);
}

bool IsPlayerDataDamaged() { return g_DataDamaged.load(); }

bool CheckPlayerLevelFiles(const std::string& dataFolder)
{
    const BuildSettings* settings = GetBuildSettings();
    if (settings == nullptr)
        return true;
    const std::string folder = ToAbsolutePath(dataFolder);
    const PersistentManager* manager = GetPersistentManagerPtr();
    // A file several scenes need is opened, and told, for the first of them.
    std::set<std::string> opened;
    bool sound = true;
    for (int32_t index = 0; index < settings->GetSceneCount(); ++index)
    {
        const std::string level =
            "level '" + EscapeStoredText(settings->GetSceneName(index)) + "' (" + std::to_string(index) + ") cannot be loaded";
        // The scene's own file (the main data for scene 0, opened with the managers before this) and its
        // shared assets, which the load reads its preload list from: without them the load reads
        // nothing, so only a file that is there must open. Every file one of these names is read with
        // the scene's objects, and what those name in turn.
        struct Needed
        {
            std::string path;
            bool optional;
            std::string namedBy; // the file whose reference list names it, and the name it gives
            std::string name;
        };
        std::vector<Needed> needed = {
            {JoinPath(folder, index == 0 ? std::string("mainData") : settings->GetLevelFileName(index)), false, {}, {}},
            {JoinPath(folder, "sharedassets" + std::to_string(index) + ".assets"), true, {}, {}}};
        while (!needed.empty())
        {
            const Needed file = needed.back();
            needed.pop_back();
            const FileReadFailure unopened = FileOpenFailure(file.path);
            const bool present = !unopened.missing;
            if ((!present && file.optional) || !opened.insert(file.path).second)
                continue;
            if (!present && !file.namedBy.empty() && !IsPlayerDataFileName(file.name, *settings, manager))
            {
                if (TellDamagedPlayerData(file.namedBy, "refers to '" + EscapeStoredText(file.name) +
                                                            "', and no such file is in the data, so " + level))
                    sound = false;
                continue;
            }
            // There but not to be opened (no read permission, a folder in its place): nothing of it was
            // read, so nothing of it is told as damage.
            if (present && !unopened.reason.empty())
            {
                if (TellPlayerDataFault(file.path, "The player's data file ", unopened.reason + ", so " + level))
                    sound = false;
                continue;
            }
            std::vector<std::string> externals;
            const std::string failure = SerializedFileOpenFailure(file.path, 0, &externals);
            if (!failure.empty())
            {
                const std::string what = present ? "holds object data that cannot be read (it " + failure + ")" : failure;
                if (TellDamagedPlayerData(file.path, what + ", so " + level))
                    sound = false;
                continue;
            }
            for (auto external = externals.rbegin(); external != externals.rend(); ++external)
            {
                // The built-in resources were checked before the engine started, with a line of their own.
                if (CompareCaseInsensitive(*external, SerializedFile::kDefaultResourcesPath) == 0)
                    continue;
                // As the persistent manager will open it: remapped, else beside the main data.
                const std::string path = manager != nullptr ? manager->RemapPath(*external) : JoinPath(folder, *external);
                needed.push_back({path, false, file.path, *external});
            }
        }
    }
    return sound;
}

std::string DescribeDamagedPlayerDataFile(const std::string& path, uint32_t options)
{
    // The engine has just opened the file and told what it found: this look adds only the file's name.
    const std::string failure = SerializedFileOpenFailure(path, options, nullptr, true);
    return failure.empty() ? failure : "The player's data file '" + EscapeStoredText(path) + "' " + failure;
}

std::string CheckBuiltinResourceFile(const std::string& bundleFolder)
{
    const std::string path = JoinPath(bundleFolder, "Data/quarn default resources");
    const std::string failure = SerializedFileOpenFailure(path, kTransferBuiltinResourceFile);
    if (failure.empty())
        return failure;
    return "The built-in resources file '" + path + "' " + failure + "; without its shaders the player cannot draw";
}
