#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

// Signatures of the native implementations behind the immediate-mode GUI's script classes
// (QuarnEngine.GUI, QuarnEngine.Event, QuarnEngine.GUIStyle). Rectangles and vectors cross by pointer
// as their native twins (Rectf, Vector2f); contents as their script objects; styles as the native
// style pointer (null for the default style). The implementations come with the GUI bindings; until
// they are registered, the script side's calls raise the missing-method error.
namespace gui_bindings
{
using Wrapper = scripting::ScriptObject*;

using GUIDoLabel = void (*)(const void* rect, Wrapper content, void* style);
using GUIDoButton = bool (*)(const void* rect, Wrapper content, void* style);
using EventGetType = int32_t (*)(Wrapper self);
using StyleCalcSize = void (*)(void* style, Wrapper content, void* size);
} // namespace gui_bindings
