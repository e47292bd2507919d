#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Vector2.h"

namespace Fingrel
{
// The multi-tap run of one input: a finger, a mouse button, or a group of fingers of one count.
class TapTracker final : public scripting::ScriptObject
{
public:
    TapTracker() = default;
    explicit TapTracker(int32_t slot) : index(slot) {}

    // The slot in the detector's table.
    int32_t index = 0;
    // Taps so far in the current run; 0 when the run is over.
    int32_t count = 0;
    float lastTapTime = -1.0f;
    // Press position of the last tap (the mean position for a finger group); (0, 0) while free.
    QuarnEngine::Vector2 lastPos;
    int32_t fingerCount = 1;
};
} // namespace Fingrel
