#include "Runtime/Files/LocalFileSystem.h"

#include <cstdlib>

#include "Platform/Shell/LibraryEnvironment.h"
#include "Platform/Shell/ShellPaths.h"
#include "Platform/Shell/OwnFileWrite.h"
#include "Runtime/Core/Log.h"
#include "Runtime/Files/FileOperations.h"
#include "Runtime/Files/PathString.h"

std::string LocalFileSystemiPhone::BundlePath()
{
    const char* path = ::BundlePath();
    return path != nullptr ? std::string(path) : std::string();
}

std::string LocalFileSystemiPhone::ContentRootPath() { return BundlePath(); }

std::string LocalFileSystemiPhone::ManagedFolder() { return JoinPath(DataFolder(), "Managed"); }

std::string LocalFileSystemiPhone::DataFolder() { return JoinPath(ContentRootPath(), "Data"); }

std::string LocalFileSystemiPhone::CachesPath()
{
    const char* path = CachesDirectory();
    return path != nullptr ? std::string(path) : std::string();
}

std::string LocalFileSystemiPhone::UserDataFolder() { return UserConfigFolder(); }

std::string LocalFileSystemiPhone::UserConfigFolder()
{
    // The home as the player was given it: a run as root in a user's home gives its libraries another.
    // HOME alone, unlike the player's own folders (GivenHomeFolder): a run without it has no such folder.
    std::string home;
    if (!GivenEnvironmentText("HOME", home) || home.empty())
        return std::string();
    std::string configParent = JoinPath(home, ".config");
    std::string folder = JoinPath(home, ".config/quarn3d");
    if (!DirectoryExists(folder))
    {
        LogPrintf("Creating user config folder: %s\n", folder.c_str());
        // A fresh home has no ".config" yet; without it the folder could not be made.
        MakeOwnFolder(configParent, 0700);
        MakeOwnFolder(folder, 0700);
    }
    return folder;
}
