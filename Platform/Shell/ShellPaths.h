#pragma once
#include <string>

// The application bundle: the folder that holds the player's "Data" folder. On Linux it is a
// setting: QUARN_BUNDLE_PATH, else the folder of the running executable. Kept for the process.
const char* BundlePath();
// The user's caches folder: QUARN_CACHES_PATH, else $XDG_CACHE_HOME/quarn, else $HOME/.cache/quarn.
// The empty text when none can be found.
const char* CachesDirectory();

// Settings made by the command line or by tests before the first use.
void SetBundlePath(const std::string& path);
void SetCachesDirectory(const std::string& path);
