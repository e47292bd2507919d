#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/CorlibTypes.h"

namespace System
{
// A moment on a clock that runs the offset ahead of UTC.
struct DateTimeOffset
{
    int64_t clockTicks = 0;    // the clock's reading, in DateTime ticks
    int64_t offsetMinutes = 0; // ahead of UTC

    DateTime get_UtcDateTime() const { return DateTime{clockTicks - offsetMinutes * 60 * DateTime::kTicksPerSecond}; }
};
} // namespace System
