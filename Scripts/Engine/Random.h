#pragma once
#include <cstdint>

#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
// The engine's one random generator, shared by every caller (main thread only). All members are
// native; the same seed followed by the same calls gives the same values.
struct Random
{
    static void set_seed(int32_t seed);
    // [0, 1], both ends possible.
    static float get_value();
    // Between min and max, both included.
    static float Range(float min, float max);
    // [min, max) for min < max, min when equal, (max, min] for min > max.
    static int32_t Range(int32_t min, int32_t max);
    static int32_t RandomRangeInt(int32_t min, int32_t max);
    static Vector3 get_insideUnitSphere();
    static Vector3 get_onUnitSphere();
    static Vector2 get_randomUnitCircle();
};
} // namespace QuarnEngine
