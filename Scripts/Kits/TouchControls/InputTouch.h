#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Touch.h"
#include "Scripts/Engine/Vector2.h"

namespace Ruskel2
{
// The kit's touch record: engine touches and the rig's emulated touches look alike to callers. The
// engine touch's position delta is not carried.
struct InputTouch
{
    QuarnEngine::TouchPhase phase = QuarnEngine::TouchPhase::Began;
    // Seconds since the touch last changed.
    float deltaTime = 0.0f;
    int32_t fingerId = 0;
    int32_t tapCount = 0;
    // Screen pixels.
    QuarnEngine::Vector2 position;
    // The second position of the engine's record; emulated touches set it to the position.
    QuarnEngine::Vector2 rawPosition;

    using TouchArray = scripting::Array<InputTouch>;

    static InputTouch FromEngine(const QuarnEngine::Touch& touch);

    // All zero, phase cancelled: the answer for an index out of range.
    static const InputTouch invalid;
    // The one array of length 0, answered whenever there are no touches.
    static scripting::Ref<TouchArray> GetEmptyArray();
    // The array the engine's touches are converted into, reused while their count stays the same.
    static scripting::Ref<TouchArray> s_ConversionBuffer;
};
} // namespace Ruskel2
