#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "Runtime/Threads/Mutex.h"

// One file of an unpacked web stream: a range of the unpacked payload.
struct WebStreamFileEntry
{
    std::string name;     // normalised relative path
    std::string fullPath; // empty until the file is complete
    uint64_t begin = 0;
    uint64_t end = 0;
};

// The receiving end of a web stream's payload: takes the payload bytes, reads its directory and
// writes the files. The branches (compressed or not, in memory or in the asset cache) derive from
// it; this base keeps what they share.
class FileStream
{
public:
    FileStream() = default;
    virtual ~FileStream() = default;
    FileStream(const FileStream&) = delete;
    FileStream& operator=(const FileStream&) = delete;

    virtual bool ProcessData(const uint8_t* bytes, size_t length) = 0;
    virtual bool Finish() = 0;
    virtual void Abort() { m_Aborted = true; }
    virtual int GetStorageKind() const = 0;
    virtual uint64_t GetTotalSize() const = 0;
    virtual uint64_t GetProcessedSize() const = 0;
    virtual void AddFile(const std::string& name, uint64_t begin, uint64_t end);

    Mutex& GetMutex() { return m_Mutex; }
    std::vector<WebStreamFileEntry>& GetFiles() { return m_Files; }
    const std::vector<WebStreamFileEntry>& GetFiles() const { return m_Files; }
    const std::string& GetError() const { return m_Error; }
    // The first error is kept.
    void SetError(const std::string& text)
    {
        if (m_Error.empty())
            m_Error = text;
    }
    void ClearError() { m_Error.clear(); }
    bool IsAborted() const { return m_Aborted; }

    // CRC of the file bytes: 0 expected means no check.
    void SetExpectedCrc(uint32_t crc) { m_ExpectedCrc = crc; }
    uint32_t GetExpectedCrc() const { return m_ExpectedCrc; }
    // Adds file bytes, in the order they are written into their files.
    void UpdateCrc(const uint8_t* bytes, size_t length);
    // At the end: true when there is no check or the CRC matches; otherwise sets the error text.
    bool CheckCrc();

protected:
    std::vector<WebStreamFileEntry> m_Files;
    Mutex m_Mutex;
    std::string m_Error;
    bool m_Aborted = false;
    uint32_t m_ExpectedCrc = 0;
    uint32_t m_RunningCrc = 0xFFFFFFFFu;
};
