#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"

namespace Fingrel
{
// The assembly and namespace the kit's classes register under; stored scenes name them by it. The
// state machine's list of stored libraries spells the same texts.
inline constexpr scripting::ScriptLibrary kGesturesLibrary{"Quarn.Kits.Gestures.dll", "Quarn.Kits.Gestures"};
} // namespace Fingrel
