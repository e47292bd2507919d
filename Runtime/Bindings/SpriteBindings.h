#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

struct AABB;
struct ColorRGBAf;
struct Rectf;
struct Vector2f;
struct Vector4f;

// Signatures of the native implementations behind QuarnEngine.Sprite, QuarnEngine.SpriteRenderer and
// QuarnEngine.Sprites.DataUtility. Value records cross by pointer.
namespace sprite_bindings
{
using Wrapper = scripting::ScriptObject*;

// texture, rect, pivot (0..1 of the rectangle), pixels per unit, extrusion, mesh type, border.
using SpriteCreate = Wrapper (*)(Wrapper texture, const Rectf* rect, const Vector2f* pivot, float pixelsPerUnit, uint32_t extrude,
                                 int32_t meshType, const Vector4f* border);
using SpriteGetBounds = void (*)(Wrapper self, AABB* out);
using SpriteGetRect = void (*)(Wrapper self, Rectf* out);
using SpriteGetFloat = float (*)(Wrapper self);
using SpriteGetObject = Wrapper (*)(Wrapper self);
using SpriteGetVector2 = void (*)(Wrapper self, Vector2f* out);
using SpriteGetVector4 = void (*)(Wrapper self, Vector4f* out);

using SpriteRendererSetSprite = void (*)(Wrapper self, Wrapper sprite);
using SpriteRendererGetColor = void (*)(Wrapper self, ColorRGBAf* out);
using SpriteRendererSetColor = void (*)(Wrapper self, const ColorRGBAf* value);

using DataUtilityGetVector4 = Vector4f (*)(Wrapper sprite);
} // namespace sprite_bindings
