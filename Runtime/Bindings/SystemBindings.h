#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Vector2f.h"

// Signatures of the native implementations behind QuarnEngine.SystemInfo, QuarnEngine.Cursor,
// QuarnEngine.Handheld and QuarnEngine.TouchScreenKeyboard.
namespace system_bindings
{
using SystemGetString = std::string (*)();
using SystemGetInt = int32_t (*)();
using SystemGetBool = bool (*)();
// A format outside 0 to 21 raises System.ArgumentException.
using SystemSupportsRenderTextureFormat = bool (*)(int32_t format);

using CursorSetCursor = void (*)(scripting::ScriptObject* texture, const Vector2f* hotspot, int32_t cursorMode);
using CursorGetBool = bool (*)();
using CursorSetBool = void (*)(bool value);
using CursorGetInt = int32_t (*)();
using CursorSetInt = void (*)(int32_t value);

using HandheldPlayMovie = bool (*)(const char* path, const ColorRGBAf* color, int32_t controlMode, int32_t scalingMode);
using HandheldVibrate = void (*)();

// The script side's constructor arguments: five 32-bit fields, the last four booleans.
struct KeyboardConstructorArguments
{
    int32_t keyboardType = 0;
    int32_t autocorrection = 0;
    int32_t multiline = 0;
    int32_t secure = 0;
    int32_t alert = 0;
};
// What a TouchScreenKeyboard script object owns in handlePtr once it has opened the keyboard.
struct KeyboardRequestRecord
{
    int32_t keyboardType = 0;
    std::string placeholder;
    bool autocorrection = false;
    bool multiline = false;
    bool secure = false;
    bool alert = false;
};
// Instance members with a null receiver or one without a record read "" and false and change nothing.
using KeyboardConstruct = void (*)(scripting::ScriptObject* self, const KeyboardConstructorArguments* arguments, const char* text,
                                   const char* placeholder);
using KeyboardAction = void (*)(scripting::ScriptObject* self);
using KeyboardGetText = std::string (*)(scripting::ScriptObject* self);
using KeyboardSetText = void (*)(scripting::ScriptObject* self, const char* text);
using KeyboardSetHideInput = void (*)(bool hidden);
using KeyboardGetBool = bool (*)(scripting::ScriptObject* self);
using KeyboardSetBool = void (*)(scripting::ScriptObject* self, bool value);
} // namespace system_bindings
