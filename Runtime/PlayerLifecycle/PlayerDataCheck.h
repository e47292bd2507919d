#pragma once
#include <cstdint>
#include <string>

// The player's own data, the files of the bundle's Data folder, cannot be removed and fetched again as
// a file of the caches folder can: when one of them cannot be read, the player's data is damaged and
// the player stops (the shell ends the run with status 1).

// From now on a corrupted-file report for a file inside the folder says, once per file, that the
// player's data is damaged, marks the run and stops every further object read (SetObjectReadsStopped);
// files elsewhere (the caches folder's) keep the standard advice. Any thread may report; the folder is
// set and cleared on the main thread, each time with the reads going again.
void WatchPlayerDataFolder(const std::string& dataFolder);
void StopWatchingPlayerDataFolder();
// True once a file of the watched folder was reported (damaged, or one the level check could not
// open), until the next watch starts.
bool IsPlayerDataDamaged();
// Every file a scene of the build settings needs is there and opens, so that no level the player
// offers fails to load: the scene's own file, its shared-assets file when there is one, and every file
// these name, and what those name in turn (the built-in resources aside, checked before the engine
// starts). Each one that does not is told, with the first level that needs it, and marks the run: one
// that is there but cannot be opened (no read permission, a folder in its place) with the file layer's
// reason, "The player's data file '<path>' cannot be opened (Permission denied), so level ...", and one
// missing or damaged as damaged data, naming what the reader found. A file that is not there under a
// name the build never gives its files is told as damage of the file that names it: which file refers
// to which name, and that no such file is in the data. Names read from the data are printed escaped
// (EscapeStoredText). The main data (the first scene's file) is opened with the managers, before this.
// True when all are sound.
bool CheckPlayerLevelFiles(const std::string& dataFolder);

// "The player's data file '<path>' <reason>" when the file cannot be opened as a serialized file (what
// the reader found: truncated, a wrong header, an object table out of range, ...); empty when it opens.
// For a file the engine has just failed to open: the reader's own error reports are not made again.
std::string DescribeDamagedPlayerDataFile(const std::string& path, uint32_t options);

// The built-in resources file of the bundle, "<bundle>/Data/quarn default resources", holds the shaders
// every draw needs: empty when it opens, else one line naming the file and what is wrong with it.
std::string CheckBuiltinResourceFile(const std::string& bundleFolder);
