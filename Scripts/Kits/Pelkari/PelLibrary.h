#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include "Platform/ScriptRuntime/DeclaredFields.h"

namespace PelLevelManager
{
// The assembly and namespace this copy of the sprite GUI registers under; stored scenes name its classes
// by it. The level screens' copy has its own assembly; the bar kit's copy registers in the bar kit's
// assembly (the one the state machine's list of stored libraries names for the bars) under its own
// namespace, so that its classes never meet the level screens' ones by name.
#if PEL_BAR_KIT_INSTANCE
inline constexpr scripting::ScriptLibrary kPelLibrary{"Quarn.Kits.Bars.dll", "VitraneToolkit"};
#else
inline constexpr scripting::ScriptLibrary kPelLibrary{"Quarn.Kits.LevelManager.dll", "PelLevelManager"};
#endif
} // namespace PelLevelManager
