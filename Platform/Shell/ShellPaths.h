#pragma once
#include <string>

// The application's name among the others on this machine: QUARN_APPLICATION_ID, else "Quarn".
// A '/' in it becomes '_', so that it always names one folder.
std::string ApplicationIdentifier();

// The application bundle: the folder that holds the player's "Data" folder. On Linux it is a
// setting: QUARN_BUNDLE_PATH, else the folder of the running executable. Kept for the process.
const char* BundlePath();

// The application's own folder for user data: QUARN_DATA_PATH, else
// ($XDG_DATA_HOME or <home>/.local/share)/quarn3d/<application>, made on first use, the home being HOME
// or else the user database's (GivenHomeFolder). The empty text when none can be found.
const char* ApplicationDataFolder();
// <application folder>/Documents and <application folder>/Library, made on first use; a folder that
// cannot be made is reported with the system's reason (here, for the application folder and for the
// caches folder).
const char* DocumentsDirectory();
const char* LibraryDirectory();
// The user's caches folder: QUARN_CACHES_PATH, else ($XDG_CACHE_HOME or <home>/.cache)/quarn3d/<application>,
// made on first use. The empty text when none can be found.
const char* CachesDirectory();

// Settings made by the command line or by tests before the first use. Setting the application
// folder moves Documents and Library with it.
void SetBundlePath(const std::string& path);
void SetCachesDirectory(const std::string& path);
void SetApplicationDataFolder(const std::string& path);

// Makes a folder and its missing parents; true when it exists afterwards. On false, errno says why
// (ENOTDIR when something other than a folder stands there).
bool MakeFolders(const std::string& path);
