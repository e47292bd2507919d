/*
 * Fixes the calling shape of each native function that scripts reach through these bindings, as a
 * set of function-pointer types. RendererBindings.cpp names one of them in each registration, next
 * to the script name and the function. An alias describes a shape, not a member, so RendererSetInt
 * serves both the shadow mode and the sorting order. Changing an alias therefore affects every
 * function registered with it.
 */
#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

// Declarations are enough here because these types appear only behind pointers; code that reads or
// writes through them needs the full definitions, which RendererBindings.cpp includes itself.
struct AABB;
struct ColorRGBAf;
struct Vector4f;

// Signatures of the native implementations behind QuarnEngine.Renderer, QuarnEngine.MaterialPropertyBlock,
// QuarnEngine.RenderSettings and QuarnEngine.QualitySettings.
namespace renderer_bindings
{
using Wrapper = scripting::ScriptObject*;
using ArrayRef = scripting::Ref<scripting::ScriptObject>;

using RendererGetFlag = int32_t (*)(Wrapper self);
using RendererSetFlag = void (*)(Wrapper self, int32_t value);
using RendererGetInt = int32_t (*)(Wrapper self);
using RendererSetInt = void (*)(Wrapper self, int32_t value);
using RendererSetTwoInts = void (*)(Wrapper self, int32_t first, int32_t second);
using RendererGetObject = Wrapper (*)(Wrapper self);
using RendererSetObject = void (*)(Wrapper self, Wrapper value);
using RendererGetArray = ArrayRef (*)(Wrapper self);
using RendererGetBounds = void (*)(Wrapper self, AABB* out);
using RendererGetVector4 = void (*)(Wrapper self, Vector4f* out);
using RendererGetString = std::string (*)(Wrapper self);
using RendererSetString = void (*)(Wrapper self, const char* value);

// QuarnEngine.MaterialPropertyBlock: the receiver is the handle object whose handlePtr holds the block.
using BlockAction = void (*)(Wrapper self);
using BlockSetFloat = void (*)(Wrapper self, int32_t nameID, float value);
using BlockSetVector = void (*)(Wrapper self, int32_t nameID, const Vector4f* value);
using BlockSetTexture = void (*)(Wrapper self, int32_t nameID, Wrapper texture);

// QuarnEngine.RenderSettings and QuarnEngine.QualitySettings (static).
using SettingsSetBool = void (*)(bool value);
using SettingsSetFloat = void (*)(float value);
using SettingsSetColor = void (*)(const ColorRGBAf* value);
using SettingsSetObject = void (*)(Wrapper value);
using SettingsGetInt = int32_t (*)();
} // namespace renderer_bindings
