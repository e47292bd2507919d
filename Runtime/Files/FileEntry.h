#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Files/FileSystemHandler.h"

// A path resolved by the file system: the text, the handler that owns it, the handler that
// performs its reads and writes, and the open handle while a FileAccessor has it open. A
// fixed-size record that callers keep on the stack; resolving allocates nothing.
//
// Resolving makes a relative path absolute against the current directory, so every operation on
// the entry agrees on which file a relative name means. A path longer than kMaxPathLength is
// refused: the entry stays empty and every operation on it fails.
class FileEntry
{
public:
    FileEntry() = default;
    explicit FileEntry(const char* path);
    explicit FileEntry(const std::string& path) : FileEntry(path.c_str()) {}
    // Copies the text and both handlers (no handle, error 0) and lets the owner initialise the copy.
    FileEntry(const FileEntry& other);
    FileEntry& operator=(const FileEntry& other);
    ~FileEntry();

    void Set(const char* path);
    void Set(const std::string& path) { Set(path.c_str()); }
    const char* Path() const { return m_Path; }
    bool HasOwner() const { return m_Owner != nullptr; }
    // The text after the last '/' or '\', or the whole path.
    const char* FileName() const;

    bool IsDirectory();
    bool Exists();
    bool IsLocked();
    bool SetFileFlags(uint32_t mask, uint32_t value);
    bool MakeEmptyFile();
    bool MakeDirectory();
    bool Delete(bool recursive);
    uint64_t Size();

    // For handlers: replaces the text without resolving it; false (entry emptied) when too long.
    bool SetPathText(const char* text);
    // Back to an empty entry: no text, no owner, no handle, error 0.
    void Reset();

    char m_Path[kPathBufferSize] = {};
    FileSystemHandler* m_Owner = nullptr;
    FileAccessorHandler* m_Accessor = nullptr;
    // A stdio stream for the local file system, a MemoryFile for the memory file system.
    void* m_Handle = nullptr;
    // The local file system's stream error after each read or write, or errno of a failed close;
    // -1 when a memory-file open failed after its file was made.
    int32_t m_ErrorCode = 0;
};

// An entry that is opened and closed; the handlers keep per-file state in the entry it holds.
class FileAccessor
{
public:
    FileAccessor() = default;
    virtual ~FileAccessor();
    FileAccessor(const FileAccessor&) = delete;
    FileAccessor& operator=(const FileAccessor&) = delete;

    bool Open(const FileEntry& entry, int mode, uint32_t flags = 0);
    bool Open(const char* path, int mode, uint32_t flags = 0);
    bool Read(uint64_t count, void* buffer, uint64_t* bytesRead);
    bool ReadAt(uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead);
    bool Write(uint64_t count, const void* buffer, uint64_t* bytesWritten);
    bool WriteAt(uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten);
    bool Seek(int64_t offset, int origin);
    uint64_t Size();
    // True when the accessor is not open; else the handler's answer.
    bool Close();

    FileEntry& Entry() { return m_Entry; }
    bool IsOpened() const { return m_Opened; }

private:
    FileEntry m_Entry;
    bool m_Opened = false;
};
