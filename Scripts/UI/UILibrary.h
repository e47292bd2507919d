#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"

namespace QuarnEngine::UI
{
// The assembly and namespace every class of the UI library registers under.
inline constexpr scripting::ScriptLibrary kUILibrary{"QuarnEngine.UI.dll", "QuarnEngine.UI"};
} // namespace QuarnEngine::UI
