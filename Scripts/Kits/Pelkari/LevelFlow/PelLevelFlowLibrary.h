#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"

namespace PelLevelManager
{
// The assembly the level flow registers its classes under, in the sprite GUI's namespace; stored
// scenes and assets name its classes by it. (The state machines' stored-library list names another
// level-flow library that nothing registers into.)
inline constexpr scripting::ScriptLibrary kPelLevelFlowLibrary{"Quarn.Kits.LevelManager.Flow.dll", "PelLevelManager"};
} // namespace PelLevelManager
