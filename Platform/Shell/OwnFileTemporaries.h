#pragma once
#include <string>
#include <string_view>

// A write killed before its rename leaves its temporary behind, and the clean-ups below remove those.
// A temporary is removed only when no save can still be writing it. That its process looks gone does
// not tell so: a player in another pid namespace (a sandboxed one sharing the folder) takes every process
// outside it for gone, and would remove a live save's temporary, whose rename then fails. So a temporary
// whose process looks gone is removed only
// - under the file's save lock, which every saver holds from its read to its rename (the preferences,
//   the game-services store: RemoveStaleSaveTemporaries), or
// - where the file has no save lock (RemoveStaleOwnTemporaries, RemoveStaleOwnTemporariesIn,
//   RemoveStaleTemporariesNamedBy: the vendor identifier, the caches, the cloud event blocks and
//   downloads), once nothing has written it for kOwnSaveStaleSeconds, far longer than any save takes;
//   a killed save's temporary waits that long for a later start.
// Only a regular file of this user's (for a run as root in another user's folder, of that user's: it
// removes as them), named as WriteOwnFile names its temporaries, is taken to be one; a process's own
// temporaries, those of a process it sees running and everything else are left alone.
constexpr long kOwnSaveStaleSeconds = 24 * 60 * 60;
// Whether what stands at the path (a link itself, not what it leads to) was last changed at least
// kOwnSaveStaleSeconds ago, so that no save can be under way in it: a temporary that is still being
// written, or a folder whose files a save is still making. False when nothing stands there, and for a
// time ahead of the clock.
bool OwnFileLeftSinceAnySave(const std::string& path);

// The temporaries of the file at path (beside it), or of every file in a folder.
void RemoveStaleOwnTemporaries(const std::string& path);
void RemoveStaleOwnTemporariesIn(const std::string& folder);
// The same clean-up for temporaries that a store's writes named otherwise before they went through
// WriteOwnFile: pidOf gives the pid a name carries, 0 for a name that is no such temporary.
using TemporaryPidFunction = long (*)(std::string_view name);
void RemoveStaleTemporariesNamedBy(const std::string& folder, TemporaryPidFunction pidOf);
// The clean-up for a file that is saved under OwnFileSaveLock, beside the file and beside a link's
// target: only the holder of the file's save lock removes its temporaries, of any age. The lock is tried
// once, and only when a temporary looks stale: when another process holds it, or it cannot be had, the
// temporaries stay for a later start.
void RemoveStaleSaveTemporaries(const std::string& path);
