#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/ScriptObject.h"

struct ColorRGBAf;
struct Rectf;
struct Vector2f;

// Signatures of the native implementations behind QuarnEngine.Canvas, QuarnEngine.CanvasGroup,
// QuarnEngine.CanvasRenderer and QuarnEngine.RectTransformUtility. Booleans cross as integers (any
// non-zero is true, results are 0 or 1); value types of the INTERNAL_ members by pointer; strings as
// UTF-8 (null for a null string). Vertex lists and arrays hold QuarnEngine.UIVertex, the 60-byte
// native UIVertex.
namespace canvas_bindings
{
using Wrapper = scripting::ScriptObject*;

using GetInt = int32_t (*)(Wrapper self);
using SetInt = void (*)(Wrapper self, int32_t value);
using GetFloat = float (*)(Wrapper self);
using SetFloat = void (*)(Wrapper self, float value);
using GetObject = Wrapper (*)(Wrapper self);
using SetObject = void (*)(Wrapper self, Wrapper value);
using GetRect = void (*)(Wrapper self, Rectf* out);
using GetString = std::string (*)(Wrapper self);
using SetString = void (*)(Wrapper self, const char* value);
using GetStaticObject = Wrapper (*)();
using Action = void (*)(Wrapper self);

// QuarnEngine.CanvasRenderer.
using SetColorFn = void (*)(Wrapper renderer, const ColorRGBAf* color);
using GetColorFn = ColorRGBAf (*)(Wrapper self);
using SetMaterialFn = void (*)(Wrapper self, Wrapper material, Wrapper texture);
using SetVerticesListFn = void (*)(Wrapper self, Wrapper vertexList);
using SetVerticesArrayFn = void (*)(Wrapper self, Wrapper vertexArray, int32_t count);

// QuarnEngine.RectTransformUtility.
using ContainsScreenPointFn = int32_t (*)(Wrapper rect, const Vector2f* screenPoint, Wrapper camera);
using PixelAdjustPointFn = Vector2f (*)(const Vector2f* point, Wrapper element, Wrapper canvas, Vector2f* result);
using PixelAdjustRectFn = Rectf (*)(Wrapper rect, Wrapper canvas);
} // namespace canvas_bindings
