#include <gtest/gtest.h>

#include <vector>

#include "Runtime/Serialize/BlockCursorReader.h"
#include "Runtime/Serialize/BlockCursorWriter.h"
#include "Runtime/Serialize/BlockMemoryCacheWriter.h"
#include "Runtime/Serialize/MemoryCacherReadBlocks.h"

namespace
{
std::vector<uint8_t> Pattern(size_t size, uint8_t seed)
{
    std::vector<uint8_t> bytes(size);
    for (size_t i = 0; i < size; ++i)
        bytes[i] = uint8_t(seed + i * 7);
    return bytes;
}

// One stream reused for writes of different lengths, as object copying does: each write reads back
// intact and leaves only the blocks its length needs.
TEST(BlockMemoryCacheWriter, ReusedStreamKeepsEachWriteAndTrimsToItsBlocks)
{
    BlockMemoryCacheWriter stream(kMemTempAlloc);
    EXPECT_EQ(stream.GetFileLength(), 0);
    EXPECT_EQ(stream.GetPathName(), "MemoryStream");
    struct Case
    {
        size_t size;
        size_t blocks;
    };
    const Case cases[] = {{700, 3}, {10, 1}, {256, 2}, {0, 1}, {1030, 5}, {255, 1}};
    uint8_t seed = 1;
    for (const Case& c : cases)
    {
        const std::vector<uint8_t> data = Pattern(c.size, seed++);
        BlockCursorWriter writer;
        writer.BeginWriting(stream);
        // In pieces no larger than a block, as the serialization writer writes fields.
        for (size_t offset = 0; offset < data.size(); offset += 100)
            writer.Write(data.data() + offset, std::min<size_t>(100, data.size() - offset));
        EXPECT_TRUE(writer.EndWriting());
        EXPECT_EQ(stream.GetFileLength(), int64_t(c.size));
        EXPECT_EQ(stream.GetBlockCount(), c.blocks) << c.size;
        EXPECT_EQ(stream.GetLockedBlockCount(), 0);

        MemoryCacherReadBlocks blocks(stream.GetBlocks(), stream.GetFileLength(), BlockMemoryCacheWriter::kBlockSize);
        BlockCursorReader reader;
        reader.Init(blocks, 0, stream.GetFileLength());
        std::vector<uint8_t> back(c.size);
        if (!back.empty())
            reader.Read(back.data(), back.size());
        EXPECT_FALSE(reader.HasError());
        EXPECT_EQ(back, data) << c.size;
    }
}
}
