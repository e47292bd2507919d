#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

// Signatures of the native implementations behind QuarnEngine.Renderer. The implementations come with
// the renderer bindings; until they are registered, the script side's calls raise the missing-method
// error.
namespace renderer_bindings
{
using Wrapper = scripting::ScriptObject*;

using RendererGetFlag = int32_t (*)(Wrapper self);
using RendererSetFlag = void (*)(Wrapper self, int32_t value);
} // namespace renderer_bindings
