#pragma once
#include <cstdint>

// What a frame cost the renderer. The device keeps the current record, which the back ends, the
// batcher and the render code add to during the frame, and a saved copy (SaveStats/RestoreStats).
// Written by the device's thread only.
class GfxDeviceStats
{
public:
    // Four counters added per batch or range: count, objects, primitives, vertices.
    struct BatchCounters
    {
        int32_t batches = 0;
        int32_t objects = 0;
        int32_t primitives = 0;
        int32_t vertices = 0;
    };

    struct DrawCounters
    {
        int32_t renderTargetChanges = 0;
        int32_t vertexBufferUploads = 0;
        int32_t vertexBufferUploadBytes = 0;
        int32_t indexBufferUploads = 0;
        int32_t indexBufferUploadBytes = 0;
        int32_t drawCalls = 0;
        // Per range: ranges, primitives (counted twice, as two figures), vertices.
        int32_t ranges = 0;
        int32_t rangePrimitives = 0;
        int32_t rangeTriangles = 0;
        int32_t rangeVertices = 0;
        BatchCounters dynamicBatches;
        BatchCounters staticBatches;
        int32_t setPassCalls = 0;
        int32_t unusedCounter = 0;
        int64_t dynamicBatchingTicks = 0;
        int32_t shadowCasters = 0;
        int64_t renderLoopTicks = 0;
        int32_t grabCopies = 0; // copies of the current target into a render texture
    };

    struct ScreenParams
    {
        int32_t width = 64;
        int32_t height = 64;
        int32_t frontBufferBpp = 4;
        int32_t backBufferBpp = 4;
        int32_t depthBpp = 4;
        int32_t antiAliasing = 0;
        int32_t screenBytes = 49152;
    };

    GfxDeviceStats() = default;
    virtual ~GfxDeviceStats() = default;
    GfxDeviceStats(const GfxDeviceStats&) = default;
    GfxDeviceStats& operator=(const GfxDeviceStats&) = default;

    // Byte sizes and antialiasing below 0 keep their current values.
    virtual void SetScreenParams(int width, int height, int backBufferBpp, int frontBufferBpp, int depthBpp, int antiAliasing);

    // Zeroes the frame's counters; screen figures, render-texture memory and timing stay.
    void ResetFrame();
    // Together these copy the counters, the extra groups and the two frame-time floats.
    static void CopyCounters(GfxDeviceStats& destination, const GfxDeviceStats& source);
    static void CopyMemoryFigures(GfxDeviceStats& destination, const GfxDeviceStats& source);
    // Every field: what the render thread's device counted, for the recording client's view.
    static void CopyAll(GfxDeviceStats& destination, const GfxDeviceStats& source) { destination = source; }

    void AddDrawCall() { ++m_Draw.drawCalls; }
    void AddDrawRange(int primitives, int vertices)
    {
        ++m_Draw.ranges;
        m_Draw.rangePrimitives += primitives;
        m_Draw.rangeTriangles += primitives;
        m_Draw.rangeVertices += vertices;
    }
    // Primitives and vertices of a further range of a draw that counted its first range already.
    void AddRangePrimitives(int primitives, int vertices)
    {
        m_Draw.rangePrimitives += primitives;
        m_Draw.rangeTriangles += primitives;
        m_Draw.rangeVertices += vertices;
    }
    void AddRenderTargetChange() { ++m_Draw.renderTargetChanges; }
    void AddVertexBufferUpload(int bytes)
    {
        ++m_Draw.vertexBufferUploads;
        m_Draw.vertexBufferUploadBytes += bytes;
    }
    void AddIndexBufferUpload(int bytes)
    {
        ++m_Draw.indexBufferUploads;
        m_Draw.indexBufferUploadBytes += bytes;
    }
    void AddDynamicBatch(int primitives, int vertices, int objects) { AddBatch(m_Draw.dynamicBatches, primitives, vertices, objects); }
    void AddStaticBatch(int primitives, int vertices, int objects) { AddBatch(m_Draw.staticBatches, primitives, vertices, objects); }
    void AddSetPassCall() { ++m_Draw.setPassCalls; }
    void AddDynamicBatchingTicks(int64_t ticks) { m_Draw.dynamicBatchingTicks += ticks; }
    void AddShadowCasters(int count) { m_Draw.shadowCasters += count; }
    void AddRenderLoopTicks(int64_t ticks) { m_Draw.renderLoopTicks += ticks; }
    void AddRenderTextureBytes(int64_t bytes) { m_RenderTextureBytes += bytes; }
    void AddGrabCopy() { ++m_Draw.grabCopies; }

    const DrawCounters& GetDrawCounters() const { return m_Draw; }
    const ScreenParams& GetScreenParams() const { return m_Screen; }
    int64_t GetRenderTextureBytes() const { return m_RenderTextureBytes; }

    // Frame timing (seconds).
    void BeginFrameTiming(double now);
    void EndFrameTiming(double now);
    bool IsTimingActive() const { return m_TimingActive != 0; }
    float GetFrameTime() const { return m_FrameTime; }
    float GetSecondaryTime() const { return m_SecondaryTime; }
    void SetSecondaryTime(float seconds) { m_SecondaryTime = seconds; }
    // The two per-frame times start again at 0 (a present, or the start of frame timing).
    void ResetPerFrameTimes()
    {
        m_FrameTime = 0.0f;
        m_SecondaryTime = 0.0f;
    }
    // Removes time spent waiting for the other thread of a threaded device from the frame time.
    void SubtractFrameTime(float seconds) { m_FrameTime -= seconds; }

private:
    static void AddBatch(BatchCounters& counters, int primitives, int vertices, int objects)
    {
        ++counters.batches;
        counters.objects += objects;
        counters.primitives += primitives;
        counters.vertices += vertices;
    }

    DrawCounters m_Draw;
    ScreenParams m_Screen;
    int64_t m_RenderTextureBytes = 0;
    // Four further 16-byte groups that live and reset with the frame counters.
    int32_t m_ExtraGroups[4][4] = {};
    double m_FrameStartTime = 0.0;
    float m_FrameTime = 0.0f;
    float m_SecondaryTime = 0.0f;
    uint8_t m_TimingActive = 0;
};
