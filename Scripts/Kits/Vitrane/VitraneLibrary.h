#pragma once
// The library the bar kit's classes register under.
#include "Platform/ScriptRuntime/DeclaredFields.h"

namespace VitraneToolkit
{
// The same names as the bar kit's entry in the state machines' list of stored libraries; the kit does
// not include the state-machine layer, whose actions build on it.
inline constexpr scripting::ScriptLibrary kVitraneLibrary{"Quarn.Kits.Bars.dll", "Quarn.Kits.Bars"};
} // namespace VitraneToolkit
