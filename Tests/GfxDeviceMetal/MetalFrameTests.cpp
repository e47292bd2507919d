/*
 * Checks device creation, the capabilities it fills in, and the life of a frame from the shell's
 * start to the completion of its command buffer. A frame runs in a fixed order: StartShellFrame,
 * BeginFrame, PresentFrame, then the command buffer is taken, committed and completed. The tests
 * follow it through the shared record returned by GetMetalState and through the counters that the
 * fixture keeps for shell callbacks.
 */
#include <gtest/gtest.h>

#include "Runtime/Core/FrameTimingStats.h"
#include "Runtime/GfxDevice/GraphicsCaps.h"
#include "Tests/GfxDeviceMetal/MetalTestDevice.h"

namespace
{
TEST(MetalDeviceCreation, FailsWithoutAShellDeviceAndFillsCapsWithOne)
{
    // Must come before the fixture is built: creation has to return null while there is no shell
    // interface, and succeed for the fixture afterwards.
    SetMetalShellInterface(nullptr);
    EXPECT_EQ(CreateGfxDeviceMetal(), nullptr);

    MetalTestDevice fixture;
    const GraphicsCaps& caps = GetGraphicsCaps();
    EXPECT_EQ(fixture.device().GetRenderer(), kGfxRendererMetal);
    EXPECT_FALSE(fixture.device().UsesOpenGLStyleClipDepth());
    EXPECT_EQ(fixture.device().GetReservedHint(), -1);
    EXPECT_EQ(caps.rendererString, "Recorded GPU");
    EXPECT_EQ(caps.vendorString, "Apple");
    EXPECT_EQ(caps.fullVersionString, "Metal");
    EXPECT_EQ(caps.maxTextureSize, 4096);
    EXPECT_EQ(caps.maxMRTs, 4);
    EXPECT_FALSE(caps.usesDesktopGL);
    EXPECT_FALSE(caps.isDesktopGLDepth);
    EXPECT_TRUE(caps.immediateUsesSharedDynamicVBO);
    EXPECT_EQ(caps.gles.maxSamples, 1);
    // The format tables: 9 off, 14 and 47 on; render formats 10, 20 and 21 off, 7 and 9 keep their defaults.
    EXPECT_FALSE(caps.supportsTextureFormat[9]);
    EXPECT_TRUE(caps.supportsTextureFormat[14]);
    EXPECT_TRUE(caps.supportsTextureFormat[47]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[10]);
    EXPECT_FALSE(caps.supportsRenderTextureFormat[20]);
    EXPECT_TRUE(caps.supportsRenderTextureFormat[19]);
    // The fourteen descriptor classes were looked up by name.
    EXPECT_EQ(MetalTestDevice::Count("classNamed:"), 14u);
    for (const auto& cls : GetMetalState().classes)
        EXPECT_NE(cls, nullptr);
}

// The second BeginFrame falls in the same shell frame, so the start count stays at 1. It reaches 2
// only after StartShellFrame has been called again.
TEST(MetalDeviceFrame, BeginFrameAcquiresTheDrawableOncePerFrameNumber)
{
    MetalTestDevice fixture;
    fixture.StartShellFrame();
    fixture.device().BeginFrame();
    fixture.device().BeginFrame();
    EXPECT_EQ(fixture.frameStarts(), 1);
    EXPECT_TRUE(fixture.device().IsInsideFrame());
    fixture.device().EndFrame();
    EXPECT_FALSE(fixture.device().IsInsideFrame());
    fixture.StartShellFrame();
    fixture.device().BeginFrame();
    EXPECT_EQ(fixture.frameStarts(), 2);
    EXPECT_EQ(fixture.device().GetLastSeenFrame(), GetMetalState().submittedFrame.load());
}

// Taking the buffer moves it out of the shared state, which is why a second take returns null. The
// handler added on the way out records the frame number as completed.
TEST(MetalDeviceFrame, TakingTheCommandBufferAddsAHandlerThatStoresItsFrame)
{
    MetalTestDevice fixture;
    fixture.StartShellFrame();
    fixture.device().BeginFrame();
    fixture.device().PresentFrame();
    EXPECT_EQ(fixture.presents(), 1);
    const int32_t frame = GetMetalState().submittedFrame.load();
    std::shared_ptr<MetalCommandBuffer> buffer = MetalTakeFrameCommandBuffer();
    ASSERT_NE(buffer, nullptr);
    EXPECT_EQ(GetMetalState().commandBuffer, nullptr);
    EXPECT_EQ(FindMetalCalls("addCompletedHandler:", buffer.get()).size(), 1u);
    buffer->commit();
    // Committing alone must not mark the frame as completed; the number changes when Complete runs
    // the handler.
    EXPECT_NE(GetMetalState().completedFrame.load(), frame);
    buffer->Complete();
    EXPECT_EQ(GetMetalState().completedFrame.load(), frame);
    // Without a command buffer nothing is handed out and no handler is added.
    EXPECT_EQ(MetalTakeFrameCommandBuffer(), nullptr);
}

TEST(MetalDeviceFrame, ThePresentedFiguresCarryThePlayerLoopsFrameTimings)
{
    MetalTestDevice fixture;
    // GetFrameTimingStats returns a reference to shared figures, so a copy is kept to put back.
    const FrameTimingStats saved = GetFrameTimingStats();
    // The values 11 to 17 are all different, so a swapped or shifted timing field shows up in the
    // loop below. The last value, 3, is expected in frameTimingCount.
    GetFrameTimingStats() = FrameTimingStats{11, 12, 13, 14, 15, 16, 17, 3};
    fixture.StartShellFrame();
    fixture.device().BeginFrame();
    fixture.device().AddDrawStats(6, 9, 1);
    fixture.device().PresentFrame();
    // Restored after PresentFrame has picked the figures up; the checks below read the presented
    // record instead.
    GetFrameTimingStats() = saved;
    const QuarnMetalFrameStats& stats = fixture.lastStats();
    for (int i = 0; i < 7; ++i)
        EXPECT_EQ(stats.timing[i], uint64_t(11 + i)) << i;
    EXPECT_EQ(stats.frameTimingCount, 3) << "the fixed steps of the frame";
    EXPECT_EQ(stats.staticBatches[2], 6) << "the device's own figures follow";
}

// StartShellFrame does this work by itself: BeginFrame is not called here.
TEST(MetalDeviceFrame, FrameStartTargetsTheBackBufferAndMovesTheRing)
{
    MetalTestDevice fixture;
    const int before = fixture.device().GetConstantRing().current;
    fixture.StartShellFrame();
    MetalState& state = GetMetalState();
    // Compares addresses: the current targets must point at the surface records inside the state,
    // not at copies of them.
    EXPECT_EQ(state.currentTargets.color[0], &state.backBufferColor);
    EXPECT_EQ(state.currentTargets.depth, &state.backBufferDepth);
    EXPECT_EQ(state.backBufferColor.texture, fixture.displayColor().texture);
    EXPECT_EQ(state.backBufferColor.loadAction, 1);
    // The constant ring has four slots and wraps, so slot 3 is followed by slot 0.
    EXPECT_EQ(fixture.device().GetConstantRing().current, (before + 1) % 4);
    EXPECT_NE(state.commandBuffer, nullptr);
}

TEST(MetalDeviceCaps, VideoMemoryIsAQuarterOfThePhysicalMemoryRoundedUp)
{
    struct Case
    {
        int megabytes;
        float expected;
    };
    // Physical memory is rounded up to a power of two and then divided by four in whole megabytes.
    // 1025 becomes 2048 and gives 512, 3000 becomes 4096 and gives 1024, and 1 gives 0 because the
    // fraction is dropped.
    const Case cases[] = {{1024, 256.0f}, {1025, 512.0f}, {513, 256.0f}, {512, 128.0f}, {1, 0.0f}, {3000, 1024.0f}};
    MetalDevice device;
    for (const Case& c : cases)
    {
        // A fresh record for each case, so no result is left over from the case before.
        GraphicsCaps caps;
        InitMetalCaps(caps, device, c.megabytes);
        EXPECT_EQ(caps.videoMemoryMB, c.expected) << c.megabytes;
    }
}
}
