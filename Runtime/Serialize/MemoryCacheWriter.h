/*
 * Declares a cached writer whose blocks are pointers straight into the caller's array, so
 * unlocking has nothing to copy back.
 */
#pragma once
#include <vector>

#include "Runtime/Serialize/CacheWriterBase.h"

// Writes into one growable byte array (not owned) in 256-byte blocks.
class MemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr int32_t kBlockSize = 256;

    explicit MemoryCacheWriter(std::vector<uint8_t>& bytes) : m_Bytes(bytes) {}

    bool CompleteWriting(size_t size) override;
    void LockCacheBlock(int32_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int32_t block) override;
    int32_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    // Counts whole blocks until CompleteWriting trims the array: after block 0 is locked in an
    // empty array it is 256, however little was written.
    int64_t GetFileLength() const override { return int64_t(m_Bytes.size()); }
    uint8_t* GetAddressOfMemory() override { return m_Bytes.data(); }

    int GetLockCount() const { return m_LockCount; }

private:
    std::vector<uint8_t>& m_Bytes;
    int m_LockCount = 0;
};
