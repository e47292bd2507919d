#pragma once
#include <cstddef>
#include <string>
#include <string_view>
#include <sys/types.h>
#include <vector>

// The whole of a file (a system file under /proc or /sys, or one of the shell's own) into out. The
// file is opened close-on-exec, so a program the process starts meanwhile does not inherit it. False
// when it cannot be opened or read; out then holds what was read.
bool ReadWholeFile(const std::string& path, std::string& out);

// The files the player keeps in its own folders (the shader cache, the preferences, the game-services
// store, the vendor identifier, ...) are read only through ReadOwnFile: whatever stands at such a path
// (a folder, a named pipe, a link to a device, a sparse file of many gigabytes) neither blocks the
// player nor makes it read or allocate more than the caller's bound. A run as root reads such a file in
// another user's hands as that user (OwnFileIdentity.h).
//
// The rest of the own-file layer, a concern a file:
// - OwnFileNames.h: the names a save makes beside a file (its temporaries, its lock file) and where a
//   save of a link goes;
// - OwnFileIdentity.h: a run as root working in another user's folder as that user;
// - OwnFileWrite.h: the one write of these files, whole, through nothing planted on the way, with what
//   the replaced file keeps; the set-aside of a damaged one; the folders made for them;
// - OwnFileAttributes.h: the extended attributes and access list a replaced file keeps;
// - OwnFileSaveLock.h: the lock that every saver of a shared file takes from its read to its rename;
// - OwnFileTemporaries.h: the clean-up of the temporaries that killed saves left.
//
// The bound that every store of the player's own folders reads with, far above anything the engine
// writes there: a store whose contents would come to more is not written.
constexpr size_t kOwnFileMaxBytes = size_t(64) << 20;

enum class OwnFileRead
{
    kRead,     // out holds the whole file
    kMissing,  // nothing stands at the path, or a folder on the way is missing or is not a folder
    kNotAFile, // a folder, a named pipe, a device or a socket stands there; it is not opened
    kTooLarge, // a file of more than the bound; none of it is read
    kFailed,   // it could not be opened or read (the reason is the system's)
};

struct OwnFileResult
{
    OwnFileRead outcome = OwnFileRead::kRead;
    // Why the file was not read, as a phrase that follows the file's name ("is a named pipe, not a
    // file"); empty when it was read or is missing.
    std::string reason;
    int error = 0; // errno for kFailed
};

// What stands at a path that is not a regular file, as the end of a sentence about it ("is a named
// pipe, not a file"). The engine's file layer tells its refusals in the same words.
std::string FileKindReason(mode_t mode);

// The one open of a file by path for the engine's file layer and the platform's readers. It never
// waits: a named pipe or a device opens without blocking, and unless anyKind only a regular file is
// opened at all; anything else is refused unopened (looked at first: opening a device can have effects
// of its own) and the reason is its kind. The descriptor is close-on-exec, never a controlling
// terminal, and in blocking mode once open. access holds O_RDONLY, O_WRONLY or O_RDWR and any of
// O_CREAT, O_TRUNC, O_APPEND, O_NOFOLLOW. -1 on failure, with the reason ("is a named pipe, not a
// file", "cannot be opened (Permission denied)") and, when given, errno (0 for a refused kind).
int OpenFileDescriptor(const std::string& path, int access, bool anyKind, std::string& reason, int* error = nullptr);


using OwnFileReadFunction = ssize_t (*)(int fd, void* data, size_t size);

// Reads the regular file at path, of at most maxBytes, into out (emptied first, and left empty unless
// the whole file was read). A link is followed, to a regular file only. The file is opened without
// blocking, so a pipe put there after the check cannot stall the read either. readBytes stands in for
// read(2) where tests need a failing one. A run as root that may not take the identity of the user in
// whose hands the path is reads nothing (kFailed, EPERM, the reason OwnFileIdentity::Refused's).
OwnFileResult ReadOwnFile(const std::string& path, size_t maxBytes, std::string& out, OwnFileReadFunction readBytes = nullptr);
