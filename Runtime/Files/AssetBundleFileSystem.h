#pragma once
#include <string>
#include <unordered_map>

#include "Runtime/Files/FileSystemHandler.h"
#include "Runtime/Threads/Mutex.h"

// Owns every path that begins with "archive:/" and redirects it to the real file registered for
// its name: an entry for an archive name is rewritten to the target and handed to the target's
// handler, so the operations below are only seen by a caller that asks this handler directly.
//
// Thread rule: the redirect table has its own lock, so redirects may be added while other
// threads resolve archive names.
class AssetBundleFileSystem : public FileSystemHandler
{
public:
    AssetBundleFileSystem();
    ~AssetBundleFileSystem() override;

    // Mounts this handler the first time; replaces an earlier target of the same name. A target
    // that is itself an archive path is reported and refused (the earlier target stays).
    void AddRedirect(const std::string& archivePath, const std::string& targetPath);
    // The name of an archive path: without the prefix and its following '/'.
    std::string NameOfPath(const char* path) const;

    bool Open(FileEntry& entry, int mode, uint32_t flags) override { return false; }
    bool ReadAt(FileEntry&, uint64_t, uint64_t, void*, uint64_t*) override { return false; }
    bool Read(FileEntry&, uint64_t, void*, uint64_t*) override { return false; }
    bool WriteAt(FileEntry&, uint64_t, uint64_t, const void*, uint64_t*) override { return false; }
    bool Write(FileEntry&, uint64_t, const void*, uint64_t*) override { return false; }
    bool Close(FileEntry& entry) override { return false; }
    bool Seek(FileEntry& entry, int64_t offset, int origin) override { return false; }
    uint64_t Position(FileEntry& entry) override { return 0; }
    bool SetLength(FileEntry& entry, uint64_t length) override { return false; }
    uint64_t Size(FileEntry& entry) override { return 0; }

    bool IsHandled(const char* path) override;
    std::string ToAbsolutePath(const char* path) override;
    bool IsAbsolutePath(const char* path) override;
    void InitEntry(FileEntry& entry) override;
    const char* Name() override { return "ArchiveRedirect"; }
    bool ParentPath(const char* path, std::string& parent) override { return false; }
    const char* FileNameOfPath(const char* path) override { return ""; }
    bool IsDirectory(FileEntry& entry) override { return false; }
    bool IsSymbolicLink(FileEntry& entry) override { return false; }
    FileTime LastWriteTime(FileEntry& entry) override { return 0; }
    bool IsLocked(FileEntry& entry) override { return false; }
    bool MakeEmptyFile(FileEntry& entry) override { return false; }
    bool MakeDirectory(FileEntry& entry) override { return false; }
    bool Delete(FileEntry& entry, bool recursive) override { return false; }
    bool Enumerate(FileEntry&, DirectoryListing&, bool, uint32_t) override { return false; }
    bool Exists(FileEntry& entry) override { return false; }

private:
    std::string m_Prefix;
    std::unordered_map<std::string, std::string> m_Redirects;
    bool m_Mounted = false;
    Mutex m_Mutex;
};

// The one archive redirect, made on first use and destroyed by the clean-up pass.
AssetBundleFileSystem& GetArchiveFileSystem();
