#pragma once
#include <string>

#include "Runtime/Files/FileSystemHandler.h"

// The device's own file system: owner of every path no mounted handler claims. It adds the
// platform folders after the handler operations.
class LocalFileSystemHandler : public FileSystemHandler
{
public:
    virtual std::string BundlePath() = 0;
    virtual std::string ContentRootPath() = 0;
    virtual std::string ManagedFolder() = 0;
    virtual std::string DataFolder() = 0;
    virtual std::string CachesPath() = 0;
    virtual std::string UserDataFolder() = 0;
    // HOME/.config/quarn3d, created (0700) when missing; "" without HOME.
    virtual std::string UserConfigFolder() = 0;
    virtual std::string LastErrorText() = 0;
};

// The handler operations over stdio streams and POSIX calls. No state: any thread may use it on
// its own entries. An open never waits: it refuses what is not a regular file unless the caller
// passes kFileOpenAnyKind, and opens without blocking.
class LocalFileSystemPosix : public LocalFileSystemHandler
{
public:
    bool Open(FileEntry& entry, int mode, uint32_t flags) override;
    bool ReadAt(FileEntry& entry, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool Read(FileEntry& entry, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(FileEntry& entry, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(FileEntry& entry, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Close(FileEntry& entry) override;
    bool Seek(FileEntry& entry, int64_t offset, int origin) override;
    uint64_t Position(FileEntry& entry) override;
    bool SetLength(FileEntry& entry, uint64_t length) override;
    uint64_t Size(FileEntry& entry) override;

    bool IsHandled(const char* path) override { return true; }
    std::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override { return path[0] == '/'; }
    void InitEntry(FileEntry& entry) override;
    const char* Name() override { return "Local"; }
    bool ParentPath(const char* path, std::string& parent) override;
    bool IsDirectory(FileEntry& entry) override;
    bool IsSymbolicLink(FileEntry& entry) override;
    FileTime LastWriteTime(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t value) override;
    bool MakeEmptyFile(FileEntry& entry) override;
    bool MakeDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool ResolveSymbolicLink(FileEntry& entry, FileEntry& target) override;
    bool CopyFile(FileEntry& from, FileEntry& to) override;
    bool Move(FileEntry& from, FileEntry& to) override;
    bool Enumerate(FileEntry& entry, DirectoryListing& listing, bool recursive, uint32_t filter) override;
    bool Exists(FileEntry& entry) override;

    // Why this thread's last open failed, as a phrase that follows the file's name ("is a named pipe,
    // not a file", "cannot be opened (Permission denied)"); empty after one that worked.
    static std::string LastOpenFailureText();
    // Whether nothing stood at the path of this thread's last failed open (no such name, or a part of
    // the path that is no folder). A name in a folder that cannot be searched is not known to be
    // missing: its open is denied.
    static bool LastOpenFoundNothing();
};

// The local file system of this platform: the folders come from the platform shell's settings.
class LocalFileSystemiPhone : public LocalFileSystemPosix
{
public:
    std::string BundlePath() override;
    std::string ContentRootPath() override;
    std::string ManagedFolder() override;
    std::string DataFolder() override;
    std::string CachesPath() override;
    std::string UserDataFolder() override;
    std::string UserConfigFolder() override;
    // The empty text: this platform keeps no error text.
    std::string LastErrorText() override { return std::string(); }
};
