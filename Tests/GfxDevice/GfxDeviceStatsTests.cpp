/*
 * Checks the per-frame statistics of a graphics device: screen memory, draw counters and frame
 * time. Resetting a frame and restoring a saved copy both touch the counters only, so the tests
 * set screen parameters alongside them and expect those to survive. One test goes through a
 * device, to check which batch group its calls feed.
 */
#include <gtest/gtest.h>

#include "Runtime/GfxDevice/GfxDeviceStats.h"
#include "Runtime/GfxDevice/NullGfxDevice.h"

namespace
{
// A negative argument keeps the value already held, which for new stats is 4, 4, 4 and 0. Memory
// is width * height * (front + (back + depth) * samples), with no antialiasing counted as one
// sample. At 100 x 50 with 4 samples that is 5000 * (4 + 8 * 4) = 180000 bytes.
TEST(GfxDeviceStats, ScreenParamsKeepNegativeArgumentsAndComputeMemory)
{
    const struct
    {
        int width, height, back, front, depth, aa;
        int expectedBack, expectedFront, expectedDepth, expectedAA;
        int32_t expectedBytes;
    } cases[] = {
        {1024, 768, -1, -1, -1, -1, 4, 4, 4, 0, 1024 * 768 * 12},
        {100, 50, 4, 4, 4, 4, 4, 4, 4, 4, 100 * 50 * (4 + 4 * 8)},
        {10, 10, 2, 3, 0, 1, 2, 3, 0, 1, 10 * 10 * (3 + 2)},
        {0, 0, -1, -1, -1, -1, 4, 4, 4, 0, 0},
        // A huge screen clamps instead of wrapping into a negative size.
        {65536, 65536, 4, 4, 4, 8, 4, 4, 4, 8, INT32_MAX},
    };
    for (const auto& c : cases)
    {
        GfxDeviceStats stats;
        stats.SetScreenParams(c.width, c.height, c.back, c.front, c.depth, c.aa);
        const GfxDeviceStats::ScreenParams& screen = stats.GetScreenParams();
        EXPECT_EQ(screen.width, c.width);
        EXPECT_EQ(screen.height, c.height);
        EXPECT_EQ(screen.backBufferBpp, c.expectedBack);
        EXPECT_EQ(screen.frontBufferBpp, c.expectedFront);
        EXPECT_EQ(screen.depthBpp, c.expectedDepth);
        EXPECT_EQ(screen.antiAliasing, c.expectedAA);
        EXPECT_EQ(screen.screenBytes, c.expectedBytes) << c.width << "x" << c.height;
    }
    GfxDeviceStats fresh;
    // New stats already report a nonzero screen size, before SetScreenParams has been called.
    EXPECT_EQ(fresh.GetScreenParams().screenBytes, 49152);
}

TEST(GfxDeviceStats, ResetFrameZeroesCountersOnly)
{
    GfxDeviceStats stats;
    stats.SetScreenParams(320, 200, 4, 4, 4, 0);
    // Render texture memory is a running total, not a per-frame count, so it must still read 1000
    // after the reset.
    stats.AddRenderTextureBytes(1000);
    stats.AddDrawCall();
    // Counters of every group are raised first; one that started at zero would pass the checks
    // below without being reset.
    stats.AddDrawRange(10, 30);
    stats.AddDynamicBatch(2, 6, 3);
    stats.AddStaticBatch(4, 12, 1);
    stats.AddSetPassCall();
    stats.AddRenderTargetChange();
    stats.AddVertexBufferUpload(64);
    stats.AddIndexBufferUpload(32);
    stats.AddDynamicBatchingTicks(5);
    stats.ResetFrame();
    const GfxDeviceStats::DrawCounters& draw = stats.GetDrawCounters();
    EXPECT_EQ(draw.drawCalls, 0);
    EXPECT_EQ(draw.ranges, 0);
    EXPECT_EQ(draw.dynamicBatches.batches, 0);
    EXPECT_EQ(draw.staticBatches.objects, 0);
    EXPECT_EQ(draw.setPassCalls, 0);
    EXPECT_EQ(draw.renderTargetChanges, 0);
    EXPECT_EQ(draw.vertexBufferUploadBytes, 0);
    EXPECT_EQ(draw.dynamicBatchingTicks, 0);
    EXPECT_EQ(stats.GetScreenParams().width, 320);
    EXPECT_EQ(stats.GetRenderTextureBytes(), 1000);
}

// AddBatchStats feeds the dynamic group and AddDrawStats the static one. Both take primitives,
// vertices and objects in that order, and each call adds one batch: (10, 30, 3) gives 1 batch, 10
// primitives, 30 vertices and 3 objects.
TEST(GfxDeviceStats, DeviceCountersSaveAndRestoreWithoutScreenParams)
{
    NullGfxDevice device;
    device.AddBatchStats(10, 30, 3);
    device.AddDrawStats(4, 8, 2);
    device.AddSetPassCall();
    device.SaveStats();

    // Made after the save, so restoring must undo it: primitives go from 11 back to 10, and
    // set-pass calls from 2 back to 1.
    device.AddBatchStats(1, 1, 1);
    device.AddSetPassCall();
    device.GetFrameStats().SetScreenParams(800, 600, 4, 4, 4, 0);
    device.RestoreStats();

    const GfxDeviceStats::DrawCounters& draw = device.GetFrameStats().GetDrawCounters();
    EXPECT_EQ(draw.dynamicBatches.batches, 1);
    EXPECT_EQ(draw.dynamicBatches.objects, 3);
    EXPECT_EQ(draw.dynamicBatches.primitives, 10);
    EXPECT_EQ(draw.dynamicBatches.vertices, 30);
    EXPECT_EQ(draw.staticBatches.batches, 1);
    EXPECT_EQ(draw.staticBatches.objects, 2);
    EXPECT_EQ(draw.staticBatches.primitives, 4);
    EXPECT_EQ(draw.staticBatches.vertices, 8);
    EXPECT_EQ(draw.setPassCalls, 1);
    EXPECT_EQ(device.GetFrameStats().GetScreenParams().width, 800) << "screen parameters are not part of the saved copy";

    device.ResetFrameStats();
    EXPECT_EQ(device.GetFrameStats().GetDrawCounters().setPassCalls, 0);
}

TEST(GfxDeviceStats, FrameTimingAccumulates)
{
    GfxDeviceStats stats;
    stats.BeginFrameTiming(10.0);
    EXPECT_TRUE(stats.IsTimingActive());
    stats.EndFrameTiming(10.5);
    EXPECT_FALSE(stats.IsTimingActive());
    stats.BeginFrameTiming(20.0);
    stats.EndFrameTiming(20.25);
    EXPECT_FLOAT_EQ(stats.GetFrameTime(), 0.75f);
}
} // namespace
