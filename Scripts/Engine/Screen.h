#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Scripts/Engine/Resolution.h"

namespace QuarnEngine
{
// The screen's size in pixels and the density the device reports, through the native screen manager.
class Screen : public scripting::ScriptObject
{
public:
    static int32_t get_width();
    static int32_t get_height();
    // Dots per inch; 0 when the device reports no density.
    static float get_dpi();
    static Resolution get_currentResolution();
    // Seconds of no input before the screen dims.
    static int32_t get_sleepTimeout();
    // Over the cursor: true while its lock state is not None. Locking hides the cursor first; unlocking
    // shows it after.
    static bool get_lockCursor();
    static void set_lockCursor(bool value);
};
} // namespace QuarnEngine
