#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"

namespace PelLevelManager
{
// The assembly and namespace the level screens' sprite GUI registers under; stored scenes name its
// classes by it.
inline constexpr scripting::ScriptLibrary kPelLibrary{"Quarn.Kits.LevelManager.dll", "PelLevelManager"};
} // namespace PelLevelManager
