/*
 * Declares a cached reader over memory, where locking a block hands out pointers into the array
 * itself and copies nothing.
 */
#pragma once
#include <vector>

#include "Runtime/Serialize/CacheReaderBase.h"

// Reads one byte array (not owned) in 256-byte blocks.
class MemoryCacheReader : public CacheReaderBase
{
public:
    static constexpr int32_t kBlockSize = 256;

    explicit MemoryCacheReader(const std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}

    bool DirectRead(void* destination, int64_t position, size_t size) override;
    bool LockCacheBlock(int32_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int32_t block) override;
    int32_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    int64_t GetFileLength() const override { return int64_t(m_Bytes.size()); }
    const uint8_t* GetAddressOfMemory() override { return m_Bytes.data(); }

    int GetLockCount() const { return m_LockCount; }

private:
    // Held by reference: the array must outlive the reader and must not be resized while a block
    // is locked.
    const std::vector<uint8_t>& m_Bytes;
    // Locks minus unlocks, so 0 means every block was given back.
    int m_LockCount = 0;
};
