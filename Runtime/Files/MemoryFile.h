#pragma once
#include <cstdint>

#include "Runtime/Memory/MemoryLabels.h"

class MemoryFileData;

// An open file with a position, as the memory file system hands it to an entry.
class IFile
{
public:
    virtual ~IFile() = default;
    virtual bool IsValid() = 0;
    virtual bool Close() = 0;
    virtual bool ReadAt(uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool Read(uint64_t count, void* buffer, uint64_t* bytesRead) = 0;
    virtual bool WriteAt(uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten) = 0;
    virtual bool Write(uint64_t count, const void* buffer, uint64_t* bytesWritten) = 0;
    virtual bool Seek(int64_t offset, int origin) = 0;
    virtual uint64_t Position() = 0;
    virtual bool SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;
};

// One open memory file: a reference to its data, the open mode and the position. Used by one
// thread at a time.
class MemoryFile : public IFile
{
public:
    // With data, adds a reference; without, makes new block data under the label.
    MemoryFile(MemoryFileData* data, int mode, MemoryLabel label);
    ~MemoryFile() override;

    bool IsValid() override { return m_Data != nullptr; }
    // Drops the data reference.
    bool Close() override;
    bool ReadAt(uint64_t position, uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool Read(uint64_t count, void* buffer, uint64_t* bytesRead) override;
    bool WriteAt(uint64_t position, uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    bool Write(uint64_t count, const void* buffer, uint64_t* bytesWritten) override;
    // Origin 1 (and any unknown) from the start, 2 from the position, 3 back from the end; a
    // target outside the file fails and keeps the position.
    bool Seek(int64_t offset, int origin) override;
    uint64_t Position() override { return m_Position; }
    bool SetLength(uint64_t length) override;
    uint64_t Size() override;

    MemoryFileData* GetData() { return m_Data; }

private:
    MemoryFileData* m_Data = nullptr;
    int m_Mode = 0;
    [[maybe_unused]] MemoryLabel m_Label; // the label the file was made with, kept in its record; new block data is made under it
    uint64_t m_Position = 0;
};
