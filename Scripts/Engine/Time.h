#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
// The frame clock, in seconds.
class Time : public scripting::ScriptObject
{
public:
    static float get_time();
    static float get_timeSinceLevelLoad();
    static float get_deltaTime();
    static float get_unscaledTime();
    static float get_unscaledDeltaTime();
    static float get_fixedDeltaTime();
    // Kept within 0.0001 to 10 by the native side, which also raises the largest frame step to it.
    static void set_fixedDeltaTime(float step);
    static float get_smoothDeltaTime();
    static float get_timeScale();
    // 0 to 100; anything else logs "Time.timeScale is out of range. Needs to be between 0 and 100."
    // and keeps the old factor.
    static void set_timeScale(float scale);
    static int32_t get_frameCount();
    static float get_realtimeSinceStartup();
};
} // namespace QuarnEngine
