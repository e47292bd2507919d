#pragma once
#include <cstdint>
#include <string>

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
// The event record behind a QuarnEngine.Event: made by Init, freed by Cleanup. The accessors, Use and
// PopEvent (of its argument) raise System.NullReferenceException "GetRef" for an event without one.
using EventAction = void (*)(Wrapper self);
using EventGetInt = int32_t (*)(Wrapper self);
using EventGetChar = uint16_t (*)(Wrapper self);
using EventPop = bool (*)(Wrapper event);
// The process-wide copy buffer (no platform clipboard).
using GUIUtilityGetString = std::string (*)();
using GUIUtilitySetString = void (*)(const char* text);
using StyleCalcSize = void (*)(void* style, Wrapper content, void* size);
} // namespace gui_bindings
