#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/Serialize/CacheWriterBase.h"
#include "Runtime/Utilities/dynamic_array.h"

// A memory stream of separately allocated 256-byte blocks, reused for one object after another:
// completing a write trims it to the blocks the written length needs. Read it back with
// MemoryCacherReadBlocks over GetBlocks().
class BlockMemoryCacheWriter : public CacheWriterBase
{
public:
    static constexpr int32_t kBlockSize = 256;

    explicit BlockMemoryCacheWriter(MemoryLabel label);
    ~BlockMemoryCacheWriter() override;
    BlockMemoryCacheWriter(const BlockMemoryCacheWriter&) = delete;
    BlockMemoryCacheWriter& operator=(const BlockMemoryCacheWriter&) = delete;

    // Stores the length and keeps (length / 256) + 1 blocks.
    bool CompleteWriting(size_t size) override;
    // Grows the stream to at least block + 1 blocks.
    void LockCacheBlock(int32_t block, uint8_t** begin, uint8_t** end) override;
    void UnlockCacheBlock(int32_t block) override;
    int32_t GetCacheSize() const override { return kBlockSize; }
    std::string GetPathName() const override { return "MemoryStream"; }
    int64_t GetFileLength() const override { return int64_t(m_Length); }

    uint8_t* const* GetBlocks() const { return m_Blocks.data(); }
    size_t GetBlockCount() const { return m_Blocks.size(); }
    int32_t GetLockedBlockCount() const { return m_LockedBlocks; }

private:
    void ResizeBlocks(size_t count);

    size_t m_Length;
    int32_t m_LockedBlocks;
    MemoryLabel m_Label;
    dynamic_array<uint8_t*> m_Blocks;
};
