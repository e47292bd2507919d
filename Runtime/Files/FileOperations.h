#pragma once
#include <cstdint>
#include <set>
#include <string>

class File;
class FileEntry;

// Path-level operations over the one file system. Each resolves its path into a temporary entry;
// relative paths mean names inside the current directory. Failure is the result: false, 0 or an
// unchanged output.

// The path exists and is not a directory.
bool FileExists(const std::string& path);
// The path exists and is a directory.
bool DirectoryExists(const std::string& path);
// Something stands at the path that the file system opens only when asked for another kind
// (kFileOpenAnyKind): a folder, a named pipe, a device, a socket, or a link to one of them.
bool IsOtherThanFile(const std::string& path);
bool IsAbsoluteFilePath(const std::string& path);
std::string ToAbsolutePath(const std::string& path);
// One level: false on an existing file (silently), true on an existing directory; a failure to
// create prints "CreateDirectory '%s' failed: %s".
bool CreateDirectory(const std::string& path);
// True when a directory is there or was made, with every missing parent.
bool CreateDirectoryAndParents(const std::string& path);
// Deletes a file or a whole directory tree.
bool DeletePath(const std::string& path);
uint64_t FileSizeOf(const std::string& path);
bool ChangeFileFlags(const std::string& path, uint32_t mask, uint32_t value);
bool IsPathLocked(const std::string& path);
// Inserts the path of every direct child; always true.
bool GetFolderContents(const std::string& path, std::set<std::string>& contents);
// Why a whole-file read failed, as a phrase that follows the file's name ("is a named pipe, not a
// file", "holds 8589934592 bytes, more than the 65536 it may hold"); empty when it worked.
struct FileReadFailure
{
    bool missing = false; // nothing stands at the path
    std::string reason;
};

// Why the file at the path cannot be opened for reading, in the same words ("is missing", "is a named
// pipe, not a file", "cannot be opened (Permission denied)"); the reason is empty when it opens. It is
// opened and closed again on the calling thread, with that thread's rights.
FileReadFailure FileOpenFailure(const std::string& path);

// The whole file as its size gives it, of at most maxBytes bytes: the caller's bound for what the file
// may hold. A file that holds more is not read (no buffer is sized from a size not checked against the
// bound); nor is anything but a regular file; one that yields fewer bytes than its size is a failed
// read. On failure the text is emptied (or, when the file cannot be opened, left alone) and failure,
// when given, says why.
bool ReadStringFromFile(std::string& text, const std::string& path, uint64_t maxBytes, FileReadFailure* failure = nullptr);
bool WriteBytesToFile(const void* bytes, uint64_t count, const std::string& path);
bool ReadFromFile(const std::string& path, void* buffer, uint64_t position, uint64_t count);
// When the path exists: whether it is a directory; else whether one was made.
bool MakeDirectoryIfMissing(const std::string& path);
// When the path exists: whether it is not a directory; else whether an empty file was made.
bool MakeEmptyFileIfMissing(const std::string& path);
// False when nothing is at the path.
bool DeleteIfExists(const std::string& path, bool recursive);
// Opens the lock file that a writer holds while it writes a folder of its own (a cache item's
// "__lock"). What stands at the path and is no regular file (a link, even one to a file or to nothing,
// a folder with everything in it, a named pipe) goes first, a link itself and never its target; the
// lock file is then made, or a regular file there opened as it is: never truncated, never written, and
// never through a link put there meanwhile. False when it cannot be opened.
bool OpenFolderLockFile(File& file, const std::string& path);
// Renames within a file system, else copies and deletes the source once the copy succeeded.
bool MoveFileOrDirectory(const std::string& from, const std::string& to);
// Copies a file or a directory tree, replacing the target. The copy is made under a temporary
// name beside the target and put in place only once it is complete, so a failed copy leaves an
// existing target as it was.
bool CopyFileOrDirectory(FileEntry& from, FileEntry& to);
