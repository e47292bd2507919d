#include "Runtime/Core/FrameTimingStats.h"

#include <chrono>

namespace
{
FrameTimingStats g_FrameTimingStats{};
}

FrameTimingStats& GetFrameTimingStats() { return g_FrameTimingStats; }

uint64_t FrameTimingNow()
{
    return static_cast<uint64_t>(
        std::chrono::duration_cast<std::chrono::nanoseconds>(std::chrono::steady_clock::now().time_since_epoch()).count());
}
