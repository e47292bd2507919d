#pragma once
#include <cstdint>
#include <string>
#include <vector>

class FileEntry;

// The longest path the file system accepts, in bytes; path buffers hold one more for the terminator.
constexpr size_t kMaxPathLength = 1039;
constexpr size_t kPathBufferSize = kMaxPathLength + 1;

// A last-write time: seconds since 1970-01-01 UTC (low 32 bits of the POSIX time) in the upper
// 32 bits, zero in the lower 32. 0 means unknown.
using FileTime = uint64_t;
FileTime MakeFileTime(int64_t posixSeconds);

enum FilePermission
{
    kFileRead = 0,
    kFileWrite = 1,      // create or truncate
    kFileReadWrite = 2,  // no truncation; a missing file is created
    kFileAppend = 3,     // a missing file is created; writing starts at the end
};

// Open flag: the path may name what is not a regular file (a device, a named pipe, a socket). Without
// it the local file system opens only regular files and refuses anything else unopened, so that a pipe
// or a device where a file of the player's is expected can neither block nor feed a read without end.
// A caller that truly reads such a thing says so with this flag where it opens it.
constexpr uint32_t kFileOpenAnyKind = 0x04;
// Open flag: a symbolic link at the path is not followed and the open fails, so that a file the
// caller makes or holds in a folder of its own (a writer's "__lock") is never one a link names
// elsewhere. Handlers without links take no notice of it.
constexpr uint32_t kFileOpenNoFollow = 0x08;

// Any other origin counts from the start.
enum FileSeekOrigin
{
    kSeekBegin = 1,
    kSeekCurrent = 2,
    kSeekEnd = 3,
};

// Listing filter bits; 0 keeps everything. A hidden entry is filtered only by its hidden bit and
// by kFilterDotNames.
enum FileListFilter : uint32_t
{
    kFilterHiddenFiles = 0x02,
    kFilterHiddenDirectories = 0x04,
    kFilterFiles = 0x08,
    kFilterDirectories = 0x10,
    kFilterDotNames = 0x20,
};

// The only file flag any handler honours: exclusion from the device backup.
constexpr uint32_t kFileFlagExcludeFromBackup = 0x01;
constexpr uint32_t kFileFlagDoNotBackup = 0x08;

struct DirectoryListingEntry
{
    char m_Path[kPathBufferSize] = {};
    FileTime m_LastWriteTime = 0;
    bool m_IsDirectory = false;
    bool m_IsSymbolicLink = false;
    bool m_IsHidden = false;

    // False when the text is too long for a listing record.
    bool SetPath(const std::string& path);
};
using DirectoryListing = std::vector<DirectoryListingEntry>;

// The file operations on an entry. Results are true on success unless said otherwise.
class FileAccessorHandler
{
public:
    virtual ~FileAccessorHandler() = default;

    // On success the entry holds the handle and names this handler as owner and accessor handler. The
    // only flags a handler looks at are kFileOpenAnyKind and kFileOpenNoFollow.
    virtual bool Open(FileEntry& entry, int mode, uint32_t flags) = 0;
    virtual bool ReadAt(FileEntry& entry, uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Read(FileEntry& entry, uint64_t count, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(FileEntry& entry, uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten) = 0;
    virtual bool Write(FileEntry& entry, uint64_t count, const void* buffer, uint64_t* bytesWritten) = 0;
    // Clears the handle in the entry; false when closing reported an error.
    virtual bool Close(FileEntry& entry) = 0;
    virtual bool Seek(FileEntry& entry, int64_t offset, int origin) = 0;
    virtual uint64_t Position(FileEntry& entry) = 0;
    virtual bool SetLength(FileEntry& entry, uint64_t length) = 0;
    // 0 when unknown.
    virtual uint64_t Size(FileEntry& entry) = 0;
};

// Adds the path and directory operations. Paths are UTF-8 with '/' separators.
class FileSystemHandler : public FileAccessorHandler
{
public:
    // Whether this handler claims the path (asked of mounted handlers only).
    virtual bool IsHandled(const char* path) = 0;
    virtual std::string ToAbsolutePath(const char* path) = 0;
    virtual bool IsAbsolutePath(const char* path) = 0;
    // Makes the entry refer to this handler (a redirecting handler may hand it on).
    virtual void InitEntry(FileEntry& entry) = 0;
    virtual void ReleaseEntry(FileEntry& entry) {}
    virtual const char* Name() = 0;
    virtual bool ParentPath(const char* path, std::string& parent) = 0;
    // The part after the last '/' (else after the last '\'), or the whole path.
    virtual const char* FileNameOfPath(const char* path);
    virtual bool IsDirectory(FileEntry& entry) = 0;
    virtual bool IsSymbolicLink(FileEntry& entry) = 0;
    virtual FileTime LastWriteTime(FileEntry& entry) = 0;
    // Whether the file, or any file below the directory, is in use by a writer.
    virtual bool IsLocked(FileEntry& entry) = 0;
    virtual uint32_t GetFileFlags(FileEntry& entry) { return 0; }
    virtual bool SetFileFlags(FileEntry& entry, uint32_t mask, uint32_t value) { return false; }
    virtual bool MakeEmptyFile(FileEntry& entry) = 0;
    // One directory, not its parents.
    virtual bool MakeDirectory(FileEntry& entry) = 0;
    virtual bool Delete(FileEntry& entry, bool recursive) = 0;
    virtual bool ResolveSymbolicLink(FileEntry& entry, FileEntry& target) { return false; }
    // Within this handler only.
    virtual bool CopyFile(FileEntry& from, FileEntry& to) { return false; }
    virtual bool Move(FileEntry& from, FileEntry& to) { return false; }
    // Appends the directory's entries (all levels below when recursive); false when it cannot be read.
    virtual bool Enumerate(FileEntry& entry, DirectoryListing& listing, bool recursive, uint32_t filter) = 0;
    virtual bool Exists(FileEntry& entry) = 0;
};
