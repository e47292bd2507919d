#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"

namespace ObjectPool
{
// The assembly and namespace the kit's classes register under; stored scenes name them by it. The
// state machine's list of stored libraries spells the same texts.
inline constexpr scripting::ScriptLibrary kObjectPoolLibrary{"Quarn.Kits.ObjectPool.dll", "Quarn.Kits.ObjectPool"};
} // namespace ObjectPool
