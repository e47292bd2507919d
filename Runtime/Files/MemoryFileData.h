#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/Threads/Mutex.h"
#include "Runtime/Threads/ThreadSharedObject.h"

// The contents of one memory file, shared by its node and every open MemoryFile. Each operation
// takes the data's own lock; LockData keeps it until UnlockData. Bytes below the length that no
// write has set read as zeros.
class MemoryFileData : public ThreadSharedObject
{
public:
    explicit MemoryFileData(MemoryLabel label) : ThreadSharedObject(label) {}

    // All bytes in one piece (null for an empty file); the data stays locked until UnlockData.
    virtual bool LockData(void** data) = 0;
    virtual void UnlockData(void* data) = 0;
    // The number of bytes copied.
    virtual uint64_t Read(uint64_t position, uint64_t count, void* destination) = 0;
    // The number of bytes stored.
    virtual uint64_t Write(uint64_t position, uint64_t count, const void* source) = 0;
    virtual bool SetLength(uint64_t length) = 0;
    virtual uint64_t Size() = 0;

protected:
    Mutex m_Mutex;
};

// Fixed-size blocks that never move once written; a block not yet written reads as zeros.
class MultiBlocksMemoryFileData : public MemoryFileData
{
public:
    static constexpr uint64_t kDefaultBlockSize = 4096;

    MultiBlocksMemoryFileData(MemoryLabel label, uint64_t blockSize = kDefaultBlockSize);
    ~MultiBlocksMemoryFileData() override;

    bool LockData(void** data) override;
    void UnlockData(void* data) override;
    uint64_t Read(uint64_t position, uint64_t count, void* destination) override;
    uint64_t Write(uint64_t position, uint64_t count, const void* source) override;
    bool SetLength(uint64_t length) override;
    uint64_t Size() override;

    // Blocks that hold storage (entries of the table may be empty).
    size_t AllocatedBlockCount();

private:
    uint8_t* NewBlock();
    void FreeBlock(uint8_t* block);

    uint64_t m_BlockSize;
    uint64_t m_Length = 0;
    std::vector<uint8_t*> m_Blocks;
    // The copy LockData made, freed by UnlockData.
    void* m_LockedCopy = nullptr;
};

// One contiguous array, which may be the caller's memory used in place: such memory is never
// grown by a write (writes past it are cut), only replaced by an owned copy when the length grows.
class SingleBlockMemoryFileData : public MemoryFileData
{
public:
    // With bytes, refers to them (freed with the label at the end only when ownership is taken);
    // without, an owned empty array with room for reserve bytes.
    SingleBlockMemoryFileData(MemoryLabel label, void* bytes, uint64_t length, bool takeOwnership, uint64_t reserve);
    ~SingleBlockMemoryFileData() override;

    bool LockData(void** data) override;
    void UnlockData(void* data) override;
    uint64_t Read(uint64_t position, uint64_t count, void* destination) override;
    uint64_t Write(uint64_t position, uint64_t count, const void* source) override;
    bool SetLength(uint64_t length) override;
    uint64_t Size() override;

private:
    bool GrowOwned(uint64_t capacity);
    void ReleaseStorage();

    uint8_t* m_Data = nullptr;
    uint64_t m_Length = 0;
    uint64_t m_Capacity = 0;
    bool m_External = false;
    bool m_FreeExternal = false;
};
