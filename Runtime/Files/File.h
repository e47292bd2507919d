#pragma once
#include <cstdint>
#include <string>

class FileEntry;
class FileAccessor;

// File::Open flag: retry a failing open, up to five attempts 0.2 seconds apart.
constexpr uint32_t kFileOpenRetry = 0x02;

// An open file with a position. Empty, then open, then empty again after Close (or destruction).
class File
{
public:
    File() = default;
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Closes what the file held first. On failure the file is left empty. kFileOpenAnyKind and
    // kFileOpenNoFollow are handed on to the handler; no other flag reaches it.
    bool Open(const FileEntry& entry, int mode, uint32_t flags = 0);
    bool Open(const char* path, int mode, uint32_t flags = 0);
    bool Open(const std::string& path, int mode, uint32_t flags = 0) { return Open(path.c_str(), mode, flags); }

    // The number of bytes read; the position moves past them.
    uint64_t Read(void* buffer, uint64_t count);
    uint64_t ReadAt(uint64_t position, void* buffer, uint64_t count);
    // True only when every byte was written and the handler reported success.
    bool Write(const void* buffer, uint64_t count);
    bool WriteAt(uint64_t position, const void* buffer, uint64_t count);
    // False when closing failed (reported as an error). The file is empty afterwards in every case.
    bool Close();
    bool IsOpen() const { return m_Entry != nullptr && m_Accessor != nullptr; }

    uint64_t GetPosition() const { return m_Position; }
    // The open entry's path; empty when nothing is open.
    const char* GetPath() const;

private:
    void Release();

    FileEntry* m_Entry = nullptr;
    FileAccessor* m_Accessor = nullptr;
    uint64_t m_Position = 0;
};
