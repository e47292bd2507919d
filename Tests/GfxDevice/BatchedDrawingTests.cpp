// The device base's index copying for batches and drawing from indices held in memory.
#include <gtest/gtest.h>

#include <vector>

#include "Runtime/GfxDevice/ChannelAssigns.h"
#include "Runtime/GfxDevice/DynamicBatching.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"
#include "Tests/GfxDevice/GfxDeviceTestSupport.h"

namespace
{
// A null device that keeps each draw's first range and index buffer, and the sizes it was mapped with.
class BatchedDrawingDevice : public NullGfxDevice
{
public:
    void* BeginIndexBufferWrite(IndexBuffer* buffer, size_t offset, size_t size) override
    {
        mappedBytes.push_back(size);
        return failMapping ? nullptr : NullGfxDevice::BeginIndexBufferWrite(buffer, offset, size);
    }
    void UpdateIndexBuffer(IndexBuffer* buffer, int usage, int mode, size_t size, const void* data, uint32_t flags) override
    {
        if (!refuseStorage)
            NullGfxDevice::UpdateIndexBuffer(buffer, usage, mode, size, data, flags);
    }
    void DrawFromBuffers(IndexBuffer* indices, const VertexStreamSource* streams, int streamCount, const DrawBuffersRange* ranges,
                         int rangeCount, VertexDeclaration* declaration, const ChannelAssigns& channels) override
    {
        drawnRanges.push_back(ranges[0]);
        drawnIndexBuffers.push_back(indices);
        NullGfxDevice::DrawFromBuffers(indices, streams, streamCount, ranges, rangeCount, declaration, channels);
    }

    std::vector<size_t> mappedBytes;
    std::vector<DrawBuffersRange> drawnRanges;
    std::vector<IndexBuffer*> drawnIndexBuffers;
    bool failMapping = false;
    bool refuseStorage = false;
};
} // namespace

TEST(BatchIndices, StripsJoinWithADegeneratePairAndKeepTheirWinding)
{
    // A 5-index strip, then a 4-index strip of a mesh whose vertices start at 5 in the batch.
    std::vector<uint16_t> out(16, 0xEEEE);
    const uint16_t first[5] = {0, 1, 2, 3, 4};
    const uint16_t second[4] = {10, 11, 12, 13}; // the mesh's first vertex is 10
    const int a = CopyBatchIndices(out.data(), first, 5, 0, 0, true, false);
    const int b = CopyBatchIndices(out.data() + a, second, 4, 10, 5, true, true);
    EXPECT_EQ(a, 6);
    EXPECT_EQ(b, 6);
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + a + b),
              (std::vector<uint16_t>{0, 1, 2, 3, 4, 4, 4, 5, 5, 6, 7, 8}));
    EXPECT_EQ(out[12], 0xEEEE) << "nothing past the copy";

    // Triangle lists are copied with the offset, an odd count included.
    const uint16_t list[3] = {7, 8, 9};
    EXPECT_EQ(CopyBatchIndices(out.data(), list, 3, 7, 100, false, false), 3);
    EXPECT_EQ(std::vector<uint16_t>(out.begin(), out.begin() + 3), (std::vector<uint16_t>{100, 101, 102}));
}

TEST(BatchIndices, PrimitiveCountsFollowTheTopology)
{
    const struct
    {
        int32_t topology;
        int count;
        int primitives;
    } cases[] = {{kPrimitiveTriangles, 12, 4}, {kPrimitiveTriangleStrip, 12, 10}, {kPrimitiveTriangleStrip, 1, 0},
                 {kPrimitiveQuads, 8, 2},      {kPrimitiveLines, 7, 3},           {kPrimitiveLineStrip, 0, 0},
                 {kPrimitivePoints, 5, 5},     {99, 5, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(BatchPrimitiveCount(c.topology, c.count), c.primitives) << c.topology << " " << c.count;
}

TEST(DrawIndexedFromMemory, CopiesTheIndicesIntoAPowerOfTwoBufferAndDrawsOneTriangleRange)
{
    BatchedDrawingDevice device;
    std::vector<uint16_t> indices(100);
    for (size_t i = 0; i < indices.size(); ++i)
        indices[i] = uint16_t(i % 7);
    VertexStreamSource stream;
    ChannelAssigns channels;
    device.DrawIndexedFromMemory(indices.data(), 100, 0, &stream, 1, 3, 7, nullptr, channels);

    IndexBuffer* buffer = device.GetCustomIndexBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(buffer->GetBufferSize(), 256u);
    EXPECT_EQ(device.mappedBytes, (std::vector<size_t>{200}));
    ASSERT_EQ(device.drawnRanges.size(), 1u);
    EXPECT_EQ(device.drawnIndexBuffers[0], buffer);
    const DrawBuffersRange& range = device.drawnRanges[0];
    EXPECT_EQ(range.topology, kPrimitiveTriangles);
    EXPECT_EQ(range.indexCount, 100u);
    EXPECT_EQ(range.firstVertex, 3u);
    EXPECT_EQ(range.vertexCount, 7u);
    const std::vector<uint8_t>& bytes = NullGfxDevice::GetBufferBytes(*buffer);
    EXPECT_EQ(bytes[2 * 8], 1) << "index 8 is 8 % 7";

    // A smaller draw reuses the buffer as it is.
    device.DrawIndexedFromMemory(indices.data(), 30, 0, &stream, 1, 0, 7, nullptr, channels);
    EXPECT_EQ(device.GetCustomIndexBuffer()->GetBufferSize(), 256u);
}

TEST(DrawIndexedFromMemory, BufferFailuresAreReportedAndNothingIsDrawn)
{
    std::vector<uint16_t> indices(6, 0);
    VertexStreamSource stream;
    ChannelAssigns channels;
    {
        BatchedDrawingDevice device;
        device.failMapping = true;
        LogCapture log;
        device.DrawIndexedFromMemory(indices.data(), 6, 0, &stream, 1, 0, 1, nullptr, channels);
        EXPECT_TRUE(log.Contains("Failed to lock custom index buffer"));
        EXPECT_TRUE(device.drawnRanges.empty());
    }
    {
        BatchedDrawingDevice device;
        device.refuseStorage = true;
        LogCapture log;
        device.DrawIndexedFromMemory(indices.data(), 6, 0, &stream, 1, 0, 1, nullptr, channels);
        EXPECT_TRUE(log.Contains("Could not create custom index buffer of size 16"));
        EXPECT_TRUE(device.drawnRanges.empty());
    }
}
