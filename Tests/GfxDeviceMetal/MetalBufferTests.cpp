#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "Runtime/Memory/AllocationLabelWatch.h"
#include "Tests/GfxDeviceMetal/MetalTestDevice.h"

namespace
{
TEST(MetalBuffers, DynamicBuffersOfUnchangedSizeAreRewrittenInPlace)
{
    MetalTestDevice fixture;
    GfxDeviceMetal& device = fixture.device();
    auto* buffer = static_cast<VertexBufferMetal*>(device.CreateVertexBuffer());
    EXPECT_EQ(buffer->buffer, nullptr);
    const std::vector<uint8_t> first(64, 1), second(64, 2), third(128, 3);
    struct Step
    {
        int usage;
        const std::vector<uint8_t>* data;
        bool sameBuffer; // as the step before
    };
    const Step steps[] = {
        {1, &first, false},  // the first update makes the buffer
        {1, &second, true},  // dynamic, same size: in place
        {1, &third, false},  // dynamic, new size: new buffer
        {2, &third, false},  // the usage changed
        {0, &third, false},  // static: always new
        {0, &third, false},
    };
    std::shared_ptr<MetalBuffer> previous;
    for (const Step& step : steps)
    {
        device.UpdateVertexBuffer(buffer, step.usage, 0, step.data->size(), step.data->data(), 0);
        ASSERT_NE(buffer->buffer, nullptr);
        EXPECT_EQ(buffer->buffer == previous, step.sameBuffer) << step.usage;
        EXPECT_EQ(buffer->buffer->bytes(), *step.data);
        EXPECT_EQ(buffer->GetBufferSize(), step.data->size());
        previous = buffer->buffer;
    }
    EXPECT_EQ(device.GetFrameStats().GetDrawCounters().vertexBufferUploads, 6);
    EXPECT_EQ(device.GetFrameStats().GetDrawCounters().vertexBufferUploadBytes, 64 + 64 + 4 * 128);

    // A write at offset 256 of a 512-byte buffer starts 256 bytes into its contents.
    device.UpdateVertexBuffer(buffer, 1, 0, 512, nullptr, 0);
    auto* pointer = static_cast<uint8_t*>(device.BeginVertexBufferWrite(buffer, 256, 16));
    EXPECT_EQ(pointer, static_cast<uint8_t*>(buffer->buffer->contents()) + 256);
    EXPECT_EQ(device.BeginVertexBufferWrite(buffer, 512, 16), nullptr);
    device.DeleteVertexBuffer(buffer);

    auto* indices = static_cast<IndexBufferMetal*>(device.CreateIndexBuffer());
    const uint16_t six[6] = {0, 1, 2, 2, 3, 0};
    device.UpdateIndexBuffer(indices, 0, 0, sizeof(six), six, 0);
    EXPECT_EQ(device.GetFrameStats().GetDrawCounters().indexBufferUploads, 1);
    EXPECT_EQ(std::memcmp(indices->buffer->contents(), six, sizeof(six)), 0);
    device.DeleteIndexBuffer(indices);
}

TEST(MetalConstantRing, BlocksAreAlignedAndMoveOnOnlyWhenTheyDoNotFit)
{
    MetalTestDevice fixture;
    MetalConstantRing& ring = fixture.device().GetConstantRing();
    ring.BeginBlock();
    ring.AddStage(1, 60);
    ring.AddStage(2, 40);
    ring.EndBlock();
    EXPECT_EQ(ring.stageOffset[1], 0);
    EXPECT_EQ(ring.stageOffset[2], 60);
    EXPECT_EQ(ring.blockSize, 128);

    struct Case
    {
        int32_t used;
        bool moves;
    };
    // A block of 128 (100 rounded up): 64 bytes short of the end does not fit, 128 short fits exactly.
    const Case cases[] = {{MetalConstantRing::kBufferSize - 64, true}, {MetalConstantRing::kBufferSize - 128, false}};
    for (const Case& c : cases)
    {
        const int before = ring.current;
        ring.used = c.used;
        ring.blockSize = 0;
        ring.BeginBlock();
        ring.AddStage(1, 100);
        ring.EndBlock();
        EXPECT_EQ(ring.current != before, c.moves) << c.used;
        EXPECT_EQ(ring.used, c.moves ? 0 : c.used);
    }
}

TEST(MetalConstantRing, CarryingABlockAcrossTheEndCopiesItToTheStartOfTheNextBuffer)
{
    MetalTestDevice fixture;
    MetalConstantRing& ring = fixture.device().GetConstantRing();
    ring.used = MetalConstantRing::kBufferSize - 128;
    ring.blockSize = 0;
    ring.BeginBlock();
    ring.AddStage(1, 64);
    ring.EndBlock();
    std::memset(ring.StageConstants(1), 0x5A, 64);
    const int before = ring.current;
    ring.CarryBlockForward(); // one more block fits: same buffer
    EXPECT_EQ(ring.current, before);
    EXPECT_EQ(ring.used, MetalConstantRing::kBufferSize - 64);
    EXPECT_EQ(ring.StageConstants(1)[63], 0x5A);
    ring.StageConstants(1)[0] = 0x11;
    ring.CarryBlockForward(); // no room left: the block moves to offset 0 of the next buffer
    EXPECT_NE(ring.current, before);
    EXPECT_EQ(ring.used, 0);
    EXPECT_EQ(ring.StageConstants(1)[0], 0x11);
    EXPECT_EQ(ring.StageConstants(1)[63], 0x5A);
}

TEST(MetalConstantRing, ABufferTheGpuMayStillReadIsReplacedNotReused)
{
    MetalTestDevice fixture;
    MetalConstantRing& ring = fixture.device().GetConstantRing();
    MetalState& state = GetMetalState();
    // Frames whose work completed at once: after the first lap, the same four buffers forever.
    for (int frame = 0; frame < 4; ++frame)
    {
        fixture.StartShellFrame();
        MetalTakeFrameCommandBuffer()->Complete();
    }
    std::shared_ptr<MetalBuffer> lap[4];
    for (int i = 0; i < 4; ++i)
        lap[i] = ring.buffers[i];
    for (int frame = 0; frame < 8; ++frame)
    {
        fixture.StartShellFrame();
        MetalTakeFrameCommandBuffer()->Complete();
    }
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(ring.buffers[i], lap[i]) << i;
    // A GPU that has not finished the frame in which the ring last took a buffer: the ring replaces
    // that buffer rather than wait, and keeps the finished ones.
    std::vector<std::shared_ptr<MetalCommandBuffer>> pending;
    for (int frame = 0; frame < 3; ++frame)
    {
        fixture.StartShellFrame();
        pending.push_back(MetalTakeFrameCommandBuffer());
    }
    pending[0]->Complete();
    fixture.StartShellFrame();
    EXPECT_EQ(ring.buffers[ring.current], lap[ring.current]); // last taken before the stall: done
    MetalTakeFrameCommandBuffer();
    fixture.StartShellFrame(); // back to the buffer of the first stalled frame, whose work is done
    EXPECT_EQ(ring.buffers[ring.current], lap[ring.current]);
    MetalTakeFrameCommandBuffer();
    fixture.StartShellFrame(); // the second stalled frame's buffer: not done, so replaced
    EXPECT_NE(ring.buffers[ring.current], lap[ring.current]);
    EXPECT_EQ(ring.buffers[ring.current]->label(), "ConstBuffer_" + std::to_string(state.submittedFrame.load()));
    EXPECT_EQ(ring.lastFrame[ring.current], state.submittedFrame.load());
}

TEST(MetalVertexDeclarations, OneDeclarationPerLayoutWithPackedChannelWords)
{
    MetalTestDevice fixture;
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 3};
    layout.channels[kShaderChannelColor] = {1, 12, kChannelFormatColor, 4};
    auto* declaration = static_cast<VertexDeclarationMetal*>(fixture.device().GetVertexDeclaration(layout));
    ASSERT_NE(declaration, nullptr);
    EXPECT_EQ(fixture.device().GetVertexDeclaration(layout), declaration);
    EXPECT_EQ(declaration->channels[kShaderChannelVertex], 0x03000000u);
    EXPECT_EQ(declaration->channels[kShaderChannelColor], 0x04020C01u);
    EXPECT_EQ(declaration->channels[kShaderChannelNormal], 0u);
    layout.channels[kShaderChannelColor].offset = 16;
    EXPECT_NE(fixture.device().GetVertexDeclaration(layout), declaration);
}

// The device's buffer objects and declarations are its memory: allocated and freed under its label,
// at 16-byte alignment.
TEST(MetalBuffers, TheDeviceItselfIsCountedUnderTheDeviceLabel)
{
    AllocationLabelWatch watch;
    GfxThreadableDevice* device;
    {
        MetalTestDevice fixture;
        device = &fixture.device();
        EXPECT_EQ(watch.AllocatedLabel(device), kMemGfxDevice);
    }
    EXPECT_EQ(watch.FreedLabel(device), kMemGfxDevice);
}

TEST(MetalBuffers, BufferObjectsAndDeclarationsAreCountedUnderTheDeviceLabel)
{
    MetalTestDevice fixture;
    GfxDeviceMetal& device = fixture.device();
    AllocationLabelWatch watch;
    VertexBuffer* vertices = device.CreateVertexBuffer();
    IndexBuffer* indices = device.CreateIndexBuffer();
    VertexChannelsLayout layout;
    layout.channels[kShaderChannelVertex] = {0, 0, kChannelFormatFloat, 2};
    VertexDeclaration* declaration = device.GetVertexDeclaration(layout);
    for (const void* object : {static_cast<const void*>(vertices), static_cast<const void*>(indices), static_cast<const void*>(declaration)})
    {
        EXPECT_EQ(watch.AllocatedLabel(object), kMemGfxDevice);
        EXPECT_EQ(reinterpret_cast<uintptr_t>(object) % 16, 0u);
    }
    device.DeleteVertexBuffer(vertices);
    device.DeleteIndexBuffer(indices);
    EXPECT_EQ(watch.FreedLabel(vertices), kMemGfxDevice);
    EXPECT_EQ(watch.FreedLabel(indices), kMemGfxDevice);
}
}
