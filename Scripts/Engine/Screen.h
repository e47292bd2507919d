#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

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
};
} // namespace QuarnEngine
