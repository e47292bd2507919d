#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"

namespace PelLevelManager
{
// The assembly the level flow registers its classes under, in the sprite GUI's namespace; stored
// scenes and assets name its classes by it.
inline constexpr scripting::ScriptLibrary kPelLevelFlowLibrary{"Quarn.Kits.LevelFlow.dll", "PelLevelManager"};
} // namespace PelLevelManager
