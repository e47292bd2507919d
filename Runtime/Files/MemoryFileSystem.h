#pragma once
#include <map>
#include <string>

#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Threads/Mutex.h"

class MemoryFileData;

// Files and directories kept in memory under the paths that hold its prefix ("mem:" for the
// built-in instance) anywhere. A path's key is the text after the prefix's first occurrence without
// its leading '/', with ASCII letters lowered: keys are case-insensitive, and directories need no
// parents.
//
// Thread rule: one recursive lock guards the tree and the nodes' open states; file bytes are
// copied under each data object's own lock instead.
class MemoryFileSystem : public FileSystemHandler
{
public:
    // One trailing '/' of the prefix is dropped.
    explicit MemoryFileSystem(const char* prefix);
    ~MemoryFileSystem() override;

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

    // A path that holds the prefix anywhere (the match is case-sensitive).
    bool IsHandled(const char* path) override;
    std::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    void InitEntry(FileEntry& entry) override;
    const char* Name() override { return "Memory"; }
    bool ParentPath(const char* path, std::string& parent) override;
    bool IsDirectory(FileEntry& entry) override;
    bool IsSymbolicLink(FileEntry& entry) override { return false; }
    FileTime LastWriteTime(FileEntry& entry) override;
    bool IsLocked(FileEntry& entry) override;
    bool MakeEmptyFile(FileEntry& entry) override;
    bool MakeDirectory(FileEntry& entry) override;
    bool Delete(FileEntry& entry, bool recursive) override;
    bool Enumerate(FileEntry& entry, DirectoryListing& listing, bool recursive, uint32_t filter) override;
    bool Exists(FileEntry& entry) override;

    // Gives the path's node new single-block data: the bytes used in place when given (freed at
    // the end only with takeOwnership), else an empty owned array with room for length bytes.
    bool MountMemoryFile(const char* path, void* bytes, uint64_t length, bool takeOwnership);
    // Whether the tree holds its root only.
    bool IsEmpty();
    // Puts the node of `from`, with everything below it, in place of `to`, dropping what was
    // there; the file-system copy finishes with it, since memory files cannot be renamed.
    bool ReplaceNode(FileEntry& from, FileEntry& to);

    std::string KeyForPath(const char* path) const;
    const std::string& GetPrefix() const { return m_Prefix; }
    // The data of a file node with a reference added (the caller drops it); null otherwise.
    MemoryFileData* AcquireData(const char* path);

private:
    enum OpenState
    {
        kClosed = 0,
        kOpenForReading = 1,
        kOpenForWriting = 2,
    };
    struct Node
    {
        MemoryFileData* data = nullptr;
        FileTime lastWriteTime = 0;
        OpenState openState = kClosed;
    };
    using Tree = std::map<std::string, Node*>;

    Node* FindNode(const std::string& key);
    Node* NewFileNode(const std::string& key);
    void FreeNode(Tree::iterator it);
    static bool IsDescendant(const std::string& key, const std::string& folder);

    std::string m_Prefix;
    Tree m_Tree;
    Mutex m_Mutex;
};
