#pragma once
#include <cstdint>

#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector4.h"

namespace QuarnEngine
{
class Texture2D;

// The mesh a sprite is drawn with; the values are the native sprite's.
enum class SpriteMeshType : int32_t
{
    FullRect = 0,
    Tight = 1,
};

// A rectangle of a texture drawn as a 2D image. Everything lives on the native sprite.
class Sprite : public Object
{
public:
    static constexpr float kDefaultPixelsPerUnit = 100.0f;

    // The rectangle is in pixels of the texture, the pivot relative to the rectangle (0..1), the
    // border in pixels (left, bottom, right, top). A null texture gives null; a rectangle reaching
    // beyond the texture raises System.ArgumentException.
    static scripting::Ref<Sprite> INTERNAL_CALL_Create(const scripting::Ref<Texture2D>& texture, Rect& rect, Vector2& pivot,
                                                       float pixelsPerUnit, uint32_t extrude, SpriteMeshType meshType, Vector4& border);
    static scripting::Ref<Sprite> Create(const scripting::Ref<Texture2D>& texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                         uint32_t extrude, SpriteMeshType meshType, Vector4 border);
    // No border.
    static scripting::Ref<Sprite> Create(const scripting::Ref<Texture2D>& texture, Rect rect, Vector2 pivot, float pixelsPerUnit,
                                         uint32_t extrude, SpriteMeshType meshType);
    // 100 pixels per unit, no extrusion, a tight mesh, no border.
    static scripting::Ref<Sprite> Create(const scripting::Ref<Texture2D>& texture, Rect rect, Vector2 pivot);

    void INTERNAL_get_bounds(Bounds& value);
    Bounds get_bounds();
    void INTERNAL_get_rect(Rect& value);
    Rect get_rect();
    float get_pixelsPerUnit();
    scripting::Ref<Texture2D> get_texture();
    // Only for a rectangle-packed sprite; any other raises the engine's script exception.
    void INTERNAL_get_textureRect(Rect& value);
    Rect get_textureRect();
    static void Internal_GetTextureRectOffset(const scripting::Ref<Sprite>& sprite, Vector2& output);
    Vector2 get_textureRectOffset();
    static void Internal_GetPivot(const scripting::Ref<Sprite>& sprite, Vector2& output);
    // In pixels from the rectangle's bottom left.
    Vector2 get_pivot();
    void INTERNAL_get_border(Vector4& value);
    Vector4 get_border();
};
} // namespace QuarnEngine
