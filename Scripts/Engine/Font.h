#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"

namespace QuarnEngine
{
class Material;

// Style bits a font renders with.
enum class FontStyle : int32_t
{
    Normal = 0,
    Bold = 1,
    Italic = 2,
    BoldAndItalic = 3,
};

// One glyph of a font as scripts read it. The raw fields are uv, vert, width and flipped; the
// computed members are the preferred way to read them.
struct CharacterInfo
{
    int32_t index = 0;
    Rect uv{};
    Rect vert{};
    float width = 0.0f;
    int32_t size = 0;
    int32_t style = 0;
    bool flipped = false;
    int32_t ascent = 0;

    int32_t get_advance() const;
    int32_t get_pixelWidth() const;
    int32_t get_pixelHeight() const;
    int32_t get_leftBearing() const;
    int32_t get_minX() const;
    int32_t get_maxX() const;
    int32_t get_minY() const;
    int32_t get_maxY() const;
    Vector2 get_uvBottomLeft() const;
    Vector2 get_uvBottomRight() const;
    Vector2 get_uvTopRight() const;
    Vector2 get_uvTopLeft() const;
};

// A font asset. Its glyph queries live on the native font; the static event tells listeners that a
// dynamic font rebuilt its glyph texture (the positions of its glyphs changed).
class Font : public Object
{
public:
    using TextureRebuiltCallback = scripting::Delegate<void(scripting::Ref<Font>)>;

    scripting::Ref<Material> get_material();
    bool HasCharacter(char16_t character);
    bool get_dynamic();
    int32_t get_fontSize();

    static void add_textureRebuilt(const scripting::Ref<TextureRebuiltCallback>& listener);
    static void remove_textureRebuilt(const scripting::Ref<TextureRebuiltCallback>& listener);
    // Called by the native side, by name, with the rebuilt font: the listeners run in the order added;
    // an exception ends the call and reaches the caller.
    static void InvokeTextureRebuilt_Internal(const scripting::Ref<Font>& font);

    static scripting::Ref<TextureRebuiltCallback> textureRebuilt;
};
} // namespace QuarnEngine
