#pragma once
#include <cstddef>
#include <string>
#include <string_view>

// The names a save of one of the player's own files gives what it makes beside the file: its numbered
// temporaries, "<name>.quarn-save.<pid>.<n>", and its lock file, "<name>.lock". For a name too long to
// take such a tail within a folder entry's 255 bytes, the name's start, "~" and a hash of the whole name
// stand for <name>, the same for the same name every time, so that a clean-up finds what a killed save
// left and files whose names differ only past the cut keep names of their own.

// The folder that holds the path: "." for a bare name, "/" for a name at the root.
std::string OwnFileFolder(const std::string& path);
// The last name of the path.
std::string OwnFileLeafName(const std::string& path);

// Whether no file can be saved at the path whatever is made on the way to it: a name in it is longer than
// a folder entry takes, or the whole, or a name a save makes beside it (its lock file, a temporary with
// the longest tail it may take), is longer than a path may be.
bool OwnFileNameTooLong(const std::string& path);

// Where a save of the file at path goes: the path itself, or, when a symbolic link stands there, the
// file the link leads to in the end (for a link to nothing, the path that the last link names). A
// save writes its temporary file beside that target and renames it onto the target, so the link stays
// and its target gets the new bytes.
std::string OwnFileSaveTarget(const std::string& path);

// What a temporary's name starts with: the file's own name, or its shortened stem.
std::string OwnTemporaryStem(std::string_view name);
// A new name for a temporary of this process's own, of the file whose stem is given.
std::string NewOwnTemporaryName(const std::string& stem);
// The number the next temporary this process makes takes: "<name>.quarn-save.<pid>.<number>" (tests
// plant things at the names the next write takes).
unsigned NextOwnTemporaryNumber();
// The pid a temporary's name carries, or 0 when the name is no temporary of a save's. With name, the
// temporary must be of the file of that name: its stem is the name, or the name's shortened stem.
long OwnTemporaryPid(std::string_view entry, std::string_view name);
// Whether the name is one a save gives its temporaries (a cache leaves them out of its listing).
bool IsOwnTemporaryName(std::string_view name);

// "<file>.lock" beside the file; for a name too long to take ".lock" within a folder entry, the name's
// shortened stem, as its temporaries have, so that such a file has a lock too.
std::string OwnFileLockPath(const std::string& target);

// A path that leads to the file open at fd and to nothing else, whatever its name is now (or without
// one): for the calls that take only a path, made on the file the layer holds open.
std::string OwnFileDescriptorPath(int fd);

// " (<the system's reason>)", as the own-file layer ends what it tells of a failed step.
std::string OwnFileSystemReason(int error);
