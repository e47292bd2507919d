#pragma once
#include "Platform/ScriptRuntime/ScriptObject.h"

// Members of the engine's script face whose script code arrives with later work: the automatic GUI
// layout. Until it does, each resolves through the binding table under its own
// registration string like a native member, so a call raises the missing-method error unless
// something is registered there (the scene harness registers recording stand-ins). Strings cross as
// UTF-8, rectangles by pointer as their native twin (Rectf), arrays as their script objects.
namespace later_script_code
{
using Wrapper = scripting::ScriptObject*;

using LayoutControl = bool (*)(const char* text, Wrapper options);
using LayoutBeginArea = void (*)(const void* rect);
using LayoutBeginGroup = void (*)(Wrapper options);
using LayoutEnd = void (*)();
} // namespace later_script_code
