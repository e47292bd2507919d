#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Files/FileSystemHandler.h"

class FileEntry;
class LocalFileSystemiPhone;
class MemoryFileSystem;
class Mutex;

// The one virtual file system: the local handler (owned), the built-in memory file system
// (owned, mounted on request) and the mounted handlers (not owned), asked most recent first.
//
// Thread rule: the mounted list and the current directory are guarded by one lock, held while
// they change and while a path is resolved, so any thread may resolve paths while another mounts.
class FileSystem
{
public:
    FileSystem();
    ~FileSystem();
    FileSystem(const FileSystem&) = delete;
    FileSystem& operator=(const FileSystem&) = delete;

    // The mounted handler that claims the path, most recently mounted first; else the local one.
    FileSystemHandler* HandlerForPath(const char* path);
    // A null handler is ignored.
    void Mount(FileSystemHandler* handler);
    // Removes every occurrence, keeping the order of the rest.
    void Unmount(FileSystemHandler* handler);
    bool IsMounted(FileSystemHandler* handler);
    // Mounts the built-in memory file system unless it already is; returns it.
    MemoryFileSystem* MountMemoryFileSystem();
    MemoryFileSystem* GetMemoryFileSystem() { return m_Memory; }
    LocalFileSystemiPhone* GetLocalFileSystem() { return m_Local; }

    bool IsAbsolutePath(const char* path);
    std::string ToAbsolutePath(const char* path);
    bool Delete(const char* path, bool recursive);
    // The owner's Delete; unmounts the built-in memory file system when only its root is left.
    bool DeleteEntry(FileEntry& entry, bool recursive);
    bool Enumerate(const char* path, DirectoryListing& listing, bool recursive, uint32_t filter);
    // Creates every level of the path, ignoring levels that fail; always true.
    bool CreateDirectoryPath(const char* path);
    std::string LastErrorText();

    // Resolves a path into an entry (see FileEntry).
    void ResolveEntry(FileEntry& entry, const char* path, bool convertBackslashes = true);

private:
    bool IsAbsolutePathLocked(const char* path);

    LocalFileSystemiPhone* m_Local = nullptr;
    MemoryFileSystem* m_Memory = nullptr;
    std::vector<FileSystemHandler*> m_Mounted;
};

// The one file system; exists between CreateFileSystem and DestroyFileSystem (engine start-up
// and shut-down make those calls).
FileSystem& GetFileSystem();
bool IsFileSystemCreated();
void CreateFileSystem();
void DestroyFileSystem();

// The process-wide directory against which relative paths resolve: the data folder once the
// player has started, empty before. Setting returns the previous value; a path longer than
// kMaxPathLength is refused (reported) and leaves the directory unchanged.
std::string GetCurrentDirectory();
std::string SetCurrentDirectory(const std::string& path);
