// The GLES device's random-write slots and memory-barrier bookkeeping, on the fake GL.
#include <gtest/gtest.h>

#include <memory>

#include "Runtime/GfxDevice/GLES/GfxDeviceGLES.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/GfxDeviceGLES/GlesTestSupport.h"
#include "Tests/Support/FakeGL.h"
#include "Tests/Support/LogCapture.h"

namespace
{
constexpr int kComputeKindShaderStorage = 12;
constexpr int kComputeKindTextureUpdate = 7;
constexpr int kComputeKindBufferUpdate = 8;

class ComputeGLESTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        GetGraphicsCaps().Reset();
        SetGLESContextProvider(&provider);
        fake.majorVersion = 3;
        fake.minorVersion = 1;
        fake.version = "OpenGL ES 3.1 Fake";
    }
    void TearDown() override
    {
        device.reset();
        SetGLESContextProvider(nullptr);
        GetGraphicsCaps().Reset();
    }
    GfxDeviceGLES& Start(int level)
    {
        device = std::make_unique<GfxDeviceGLES>();
        EXPECT_TRUE(device->Init(level, 5));
        fake.ClearCalls();
        return *device;
    }

    FakeContextProvider provider;
    FakeGL fake;
    std::unique_ptr<GfxDeviceGLES> device;
};
} // namespace

TEST_F(ComputeGLESTest, RandomWriteSlotsTakeIndicesZeroToSevenAndOneKindEach)
{
    GfxDeviceGLES& gles = Start(4);
    ASSERT_TRUE(GetGraphicsCaps().hasComputeShaders);
    EXPECT_EQ(gles.GetHighestRandomWriteSlot(), -1);
    {
        LogCapture log;
        for (int index : {8, -1, 100})
        {
            gles.SetRandomWriteTargetTexture(index, TextureID(9));
            gles.SetRandomWriteTargetBuffer(index, 9);
        }
        EXPECT_EQ(log.Count("Random write target index out of bounds"), 6u);
        EXPECT_EQ(log.messages.size(), 6u);
        EXPECT_EQ(gles.GetHighestRandomWriteSlot(), -1) << "nothing changed";
    }
    LogCapture log;
    gles.SetRandomWriteTargetTexture(7, TextureID(3));
    EXPECT_EQ(gles.GetHighestRandomWriteSlot(), 7);
    EXPECT_EQ(gles.GetRandomWriteTexture(7), TextureID(3));
    gles.SetRandomWriteTargetBuffer(7, 11);
    EXPECT_EQ(gles.GetRandomWriteBuffer(7), 11u);
    EXPECT_EQ(gles.GetRandomWriteTexture(7), TextureID()) << "the buffer replaced the texture";
    gles.SetRandomWriteTargetTexture(7, TextureID(4));
    EXPECT_EQ(gles.GetRandomWriteBuffer(7), 0u) << "and the texture the buffer";
    EXPECT_TRUE(log.messages.empty());

    gles.ClearRandomWriteTargets();
    gles.SetRandomWriteTargetTexture(2, TextureID(5));
    gles.SetRandomWriteTargetBuffer(5, 6);
    EXPECT_EQ(gles.GetHighestRandomWriteSlot(), 5);
    gles.ClearRandomWriteTargets();
    EXPECT_EQ(gles.GetHighestRandomWriteSlot(), -1);
    for (int i = 0; i < GfxDeviceGLES::kRandomWriteSlotCount; ++i)
    {
        EXPECT_EQ(gles.GetRandomWriteTexture(i), TextureID()) << i;
        EXPECT_EQ(gles.GetRandomWriteBuffer(i), 0u) << i;
    }
}

TEST_F(ComputeGLESTest, WithoutComputeTheRandomWriteSlotsStayEmpty)
{
    GfxDeviceGLES& gles = Start(2);
    ASSERT_FALSE(GetGraphicsCaps().hasComputeShaders);
    LogCapture log;
    gles.SetRandomWriteTargetTexture(1, TextureID(3));
    gles.SetRandomWriteTargetBuffer(8, 4);
    EXPECT_EQ(gles.GetHighestRandomWriteSlot(), -1);
    EXPECT_EQ(gles.GetRandomWriteTexture(1), TextureID());
    EXPECT_TRUE(log.messages.empty());
}

// A kind is issued once for what was written since it last went out; the counter and stamps are
// 64-bit, so a stamp of 2^32 still compares above.
TEST_F(ComputeGLESTest, AnOwedBarrierIsIssuedOnceAndAResourceNotWrittenSinceGetsNone)
{
    GfxDeviceGLES& gles = Start(4);
    EXPECT_EQ(gles.GetBarrierCounter(), 1u);
    EXPECT_EQ(gles.GetAllowedBarriers(), 0u);
    const uint64_t written = gles.GetBarrierCounter();
    gles.AddPendingBarrier(written, kComputeKindBufferUpdate);
    EXPECT_EQ(gles.GetPendingBarriers(), uint32_t(GL_BUFFER_UPDATE_BARRIER_BIT));
    gles.IssueBarrierIfNeeded(written, kComputeKindBufferUpdate);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"glMemoryBarrier(0x0200)"}));
    EXPECT_EQ(gles.GetBarrierStamp(kComputeKindBufferUpdate), written);
    EXPECT_EQ(gles.GetBarrierCounter(), written + 1);
    EXPECT_EQ(gles.GetPendingBarriers(), 0u) << "the immediate barrier took the pending bit";

    fake.ClearCalls();
    gles.IssueBarrierIfNeeded(written, kComputeKindBufferUpdate);
    gles.AddPendingBarrier(written, kComputeKindBufferUpdate);
    EXPECT_TRUE(fake.calls.empty()) << "not written since";
    EXPECT_EQ(gles.GetPendingBarriers(), 0u);

    const uint64_t late = uint64_t(1) << 32;
    gles.IssueBarrierIfNeeded(late, kComputeKindShaderStorage);
    EXPECT_EQ(fake.calls, (std::vector<std::string>{"glMemoryBarrier(0x2000)"}));
}

// Pending kinds wait for an operation that can observe them: the draw after a dispatch issues the
// shader-storage barrier its buffer owes in one call, and a texture-update barrier (outside the draw
// set) stays pending through it.
TEST_F(ComputeGLESTest, TheDrawCommitIssuesThePendingKindsItCanObserveInOneCall)
{
    GfxDeviceGLES& gles = Start(4);
    gles.CommitPendingState();
    EXPECT_EQ(fake.Count("glMemoryBarrier("), 0) << "nothing pending";

    // A dispatch allows its kinds and wrote a buffer and, through an image unit, a texture.
    gles.AllowBarriers(0x382C);
    const uint64_t written = gles.GetBarrierCounter() + 1;
    gles.AddPendingBarrier(written, kComputeKindShaderStorage);
    gles.AddPendingBarrier(written, kComputeKindTextureUpdate);
    gles.AllowBarriers(0x3C2F);
    fake.ClearCalls();
    gles.CommitPendingState();
    EXPECT_EQ(fake.Count("glMemoryBarrier("), 1);
    EXPECT_TRUE(fake.Called("glMemoryBarrier(0x2000)"));
    EXPECT_EQ(gles.GetPendingBarriers(), uint32_t(GL_TEXTURE_UPDATE_BARRIER_BIT));
    EXPECT_EQ(gles.GetBarrierStamp(kComputeKindShaderStorage), written - 1);
    EXPECT_EQ(gles.GetBarrierStamp(kComputeKindTextureUpdate), 0u);
    EXPECT_EQ(gles.GetAllowedBarriers(), 0x3C2Fu);

    fake.ClearCalls();
    gles.CommitPendingState();
    EXPECT_EQ(fake.Count("glMemoryBarrier("), 0) << "the texture update is not a draw's to issue";
    EXPECT_EQ(gles.GetPendingBarriers(), uint32_t(GL_TEXTURE_UPDATE_BARRIER_BIT));
    gles.IssueBarrierIfNeeded(written, kComputeKindTextureUpdate);
    EXPECT_TRUE(fake.Called("glMemoryBarrier(0x0100)"));
    EXPECT_EQ(gles.GetPendingBarriers(), 0u);
}
