#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

namespace QuarnEngine
{
// The colour space the player renders in. Uninitialized is answered before the player settings exist.
enum class ColorSpace : int32_t
{
    Uninitialized = -1,
    Gamma = 0,
    Linear = 1,
};

// The player's quality settings as scripts read them.
class QualitySettings : public scripting::ScriptObject
{
public:
    // Linear only where the player settings ask for it and the graphics device can render in it.
    static ColorSpace get_activeColorSpace();
};
} // namespace QuarnEngine
