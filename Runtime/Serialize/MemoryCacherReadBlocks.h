#pragma once
#include <vector>

#include "Runtime/Serialize/CacheReaderBase.h"

// Reads a stream held as a list of equal-sized memory blocks (not owned), as object cloning writes it.
class MemoryCacherReadBlocks : public CacheReaderBase
{
public:
    MemoryCacherReadBlocks(uint8_t* const* blocks, int64_t length, int32_t blockSize);

    bool DirectRead(void* destination, int64_t position, size_t size) override;
    bool LockCacheBlock(int32_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int32_t) override {}
    int32_t GetCacheSize() const override { return m_BlockSize; }
    std::string GetPathName() const override { return "none"; }
    int64_t GetFileLength() const override { return m_Length; }
    const uint8_t* GetAddressOfMemory() override { return m_Blocks != nullptr ? m_Blocks[0] : nullptr; }

private:
    uint8_t* const* m_Blocks;
    int64_t m_Length;
    int32_t m_BlockSize;
};
