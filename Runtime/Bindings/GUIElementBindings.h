#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

struct ColorRGBAf;
struct Rectf;

// Signatures of the native implementations behind the screen-space GUI elements
// (QuarnEngine.GUIElement, QuarnEngine.GUITexture, QuarnEngine.GUILayer) and behind QuarnEngine.Gradient.
// Value types cross by pointer as their native twins (Vector3f, Rectf, ColorRGBAf), results by value.
// The implementations come with the screen GUI bindings; until they are registered, the script side's
// calls raise the missing-method error.
namespace gui_element_bindings
{
using Wrapper = scripting::ScriptObject*;

// element, screen position, camera (null: the whole window).
using GUIElementHitTest = bool (*)(Wrapper element, const void* screenPosition, Wrapper camera);
using GUIElementGetScreenRect = Rectf (*)(Wrapper self, Wrapper camera);
using GUITextureGetValue = void (*)(Wrapper self, void* value);
using GUITextureSetValue = void (*)(Wrapper self, const void* value);
using GUITextureSetObject = void (*)(Wrapper self, Wrapper texture);
// layer, screen position: the element hit, or null.
using GUILayerHitTest = Wrapper (*)(Wrapper layer, const void* screenPosition);

// The gradient's native record lives in its handlePtr: Init makes it, Cleanup releases it.
using GradientLifetime = void (*)(Wrapper self);
using GradientEvaluate = ColorRGBAf (*)(Wrapper self, float time);
} // namespace gui_element_bindings
