#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"

namespace Sonvane
{
// The assembly and namespace the audio manager kit's classes register under; stored scenes name them
// by it. The state machine's list of stored libraries spells the same texts.
inline constexpr scripting::ScriptLibrary kSonvaneLibrary{"Quarn.Kits.AudioManager.dll", "Quarn.Kits.AudioManager"};
} // namespace Sonvane
