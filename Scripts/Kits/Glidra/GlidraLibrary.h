#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"

namespace GlidraKit
{
// The assembly and namespace the tweening library's classes register under.
inline constexpr scripting::ScriptLibrary kGlidraLibrary{"Quarn.Kits.Glidra.dll", "Quarn.Kits.Glidra"};
} // namespace GlidraKit
