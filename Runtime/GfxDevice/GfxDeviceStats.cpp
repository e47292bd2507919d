/*
 * Keeps one frame's rendering record: derives the screen's memory size, clears or copies the draw
 * counters, and adds timed spans to the frame time.
 */
#include "Runtime/GfxDevice/GfxDeviceStats.h"

#include <algorithm>
#include <cstring>

void GfxDeviceStats::SetScreenParams(int width, int height, int backBufferBpp, int frontBufferBpp, int depthBpp, int antiAliasing)
{
    m_Screen.width = width;
    m_Screen.height = height;
    if (backBufferBpp >= 0)
        m_Screen.backBufferBpp = backBufferBpp;
    if (frontBufferBpp >= 0)
        m_Screen.frontBufferBpp = frontBufferBpp;
    if (depthBpp >= 0)
        m_Screen.depthBpp = depthBpp;
    if (antiAliasing >= 0)
        m_Screen.antiAliasing = antiAliasing;
    // Antialiasing 0 still stores one sample, and the front buffer is not multiplied by samples.
    // The default figures give 64 * 64 * (4 + 1 * (4 + 4)) = 49152 bytes.
    const int samples = std::max(m_Screen.antiAliasing, 1);
    // 64-bit arithmetic: a large screen with many samples must not wrap into a negative size.
    const int64_t bytes = static_cast<int64_t>(width) * height *
                          (m_Screen.frontBufferBpp + static_cast<int64_t>(samples) * (m_Screen.backBufferBpp + m_Screen.depthBpp));
    m_Screen.screenBytes = static_cast<int32_t>(std::clamp<int64_t>(bytes, INT32_MIN, INT32_MAX));
}

void GfxDeviceStats::ResetFrame()
{
    m_Draw = DrawCounters();
    std::memset(m_ExtraGroups, 0, sizeof(m_ExtraGroups));
}

void GfxDeviceStats::CopyCounters(GfxDeviceStats& destination, const GfxDeviceStats& source)
{
    destination.m_Draw = source.m_Draw;
    std::memcpy(destination.m_ExtraGroups, source.m_ExtraGroups, sizeof(source.m_ExtraGroups));
}

// The destination keeps its own render-texture total, start time and timing flag.
void GfxDeviceStats::CopyMemoryFigures(GfxDeviceStats& destination, const GfxDeviceStats& source)
{
    destination.m_FrameTime = source.m_FrameTime;
    destination.m_SecondaryTime = source.m_SecondaryTime;
}

void GfxDeviceStats::BeginFrameTiming(double now)
{
    m_TimingActive = 1;
    m_FrameStartTime = now;
}

void GfxDeviceStats::EndFrameTiming(double now)
{
    m_TimingActive = 0;
    // Adds rather than assigns, so several begin/end pairs sum up until ResetPerFrameTimes. The
    // difference is taken in double, before narrowing to float.
    m_FrameTime += static_cast<float>(now - m_FrameStartTime);
}
