/*
 * Turns the raw glyph data of a font into the integer metrics and texture corners that scripts
 * read, and forwards font queries to native functions through a table of wrapper slots. A glyph's
 * numbers come from its own fields alone, while a font's answers come from the native side for the
 * object passed as this. One listener chain is shared by all fonts: adding and removing replace
 * it, and the native side sets it off with the font concerned.
 */
#include "Scripts/Engine/Font.h"

#include <cstdint>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/TextBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Material.h"

namespace QuarnEngine
{
namespace
{
using namespace text_bindings;

// Each slot pairs a binding's function type with the full script signature of the method. The
// compiler cannot check the text against the type, so change both together.
struct FontWrapperSlots
{
    detail::WrapperSlot<GetObject> getMaterial{"QuarnEngine.Font::get_material()"};
    detail::WrapperSlot<HasCharacter> hasCharacter{"QuarnEngine.Font::HasCharacter(System.Char)"};
    detail::WrapperSlot<GetInt> getDynamic{"QuarnEngine.Font::get_dynamic()"};
    detail::WrapperSlot<GetInt> getFontSize{"QuarnEngine.Font::get_fontSize()"};
};
FontWrapperSlots g_FontSlots;

// Truncation toward zero; values no int holds are clamped (NaN gives 0).
int32_t CharacterInfoInt(float value)
{
    if (value != value)
        return 0;
    // 2147483520 is the largest float below 2^31. Casting a float that no int holds is undefined,
    // so the range is tested before the cast.
    if (value >= 2147483520.0f)
        return INT32_MAX;
    if (value <= -2147483648.0f)
        return INT32_MIN;
    return int32_t(value);
}
} // namespace

// The fraction is dropped, not rounded: a width of 7.9 gives 7.
int32_t CharacterInfo::get_advance() const { return CharacterInfoInt(width); }
int32_t CharacterInfo::get_pixelWidth() const { return CharacterInfoInt(vert.width); }
// vert.height is negative for a glyph whose rectangle runs downward from vert.y, so the sign is
// turned: -10 gives 10.
int32_t CharacterInfo::get_pixelHeight() const { return CharacterInfoInt(-vert.height); }
int32_t CharacterInfo::get_leftBearing() const { return CharacterInfoInt(vert.x); }
int32_t CharacterInfo::get_minX() const { return CharacterInfoInt(vert.x); }
int32_t CharacterInfo::get_maxX() const { return CharacterInfoInt(vert.x + vert.width); }
// The vertical extent is moved by ascent, and the lower edge is vert.y plus the negative height.
// With ascent 12, vert.y -2 and height -10, minY is 0 and maxY is 10. The sum is made in 64 bits
// because overflow of a signed int is undefined.
int32_t CharacterInfo::get_minY() const { return int32_t(int64_t(ascent) + CharacterInfoInt(vert.y + vert.height)); }
int32_t CharacterInfo::get_maxY() const { return int32_t(int64_t(ascent) + CharacterInfoInt(vert.y)); }
Vector2 CharacterInfo::get_uvBottomLeft() const { return Vector2(uv.x, uv.y); }
// In a flipped glyph this corner and the top left one trade places, while the other two stay. For
// uv (0, 0, 0.2, 0.1) the bottom right is (0.2, 0) normally and (0, 0.1) when flipped.
Vector2 CharacterInfo::get_uvBottomRight() const { return flipped ? Vector2(uv.x, uv.y + uv.height) : Vector2(uv.x + uv.width, uv.y); }
Vector2 CharacterInfo::get_uvTopRight() const { return Vector2(uv.x + uv.width, uv.y + uv.height); }
Vector2 CharacterInfo::get_uvTopLeft() const { return flipped ? Vector2(uv.x + uv.width, uv.y) : Vector2(uv.x, uv.y + uv.height); }

scripting::Ref<Font::TextureRebuiltCallback> Font::textureRebuilt;

scripting::Ref<Material> Font::get_material()
{
    return detail::CastReference<Material>(scripting::Ref<scripting::ScriptObject>(g_FontSlots.getMaterial()(this)));
}
bool Font::HasCharacter(char16_t character) { return g_FontSlots.hasCharacter()(this, character) != 0; }
bool Font::get_dynamic() { return g_FontSlots.getDynamic()(this) != 0; }
int32_t Font::get_fontSize() { return g_FontSlots.getFontSize()(this); }

void Font::add_textureRebuilt(const scripting::Ref<TextureRebuiltCallback>& listener)
{
    // The field holds the whole chain, so the combined result has to be stored back; the same goes
    // for removal.
    textureRebuilt = TextureRebuiltCallback::Combine(textureRebuilt, listener);
}

void Font::remove_textureRebuilt(const scripting::Ref<TextureRebuiltCallback>& listener)
{
    textureRebuilt = TextureRebuiltCallback::Remove(textureRebuilt, listener);
}

void Font::InvokeTextureRebuilt_Internal(const scripting::Ref<Font>& font)
{
    // Held for the call: a listener may remove itself.
    if (scripting::Ref<TextureRebuiltCallback> listeners = textureRebuilt)
        listeners->Invoke(font);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::FontStyle, "QuarnEngine.dll", "QuarnEngine", "FontStyle")
{
    using QuarnEngine::FontStyle;
    c.Item("Normal", FontStyle::Normal).Item("Bold", FontStyle::Bold).Item("Italic", FontStyle::Italic);
    c.Item("BoldAndItalic", FontStyle::BoldAndItalic);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::CharacterInfo, "QuarnEngine.dll", "QuarnEngine", "CharacterInfo")
{
    using QuarnEngine::CharacterInfo;
    // Scripts see these names, so a renamed C++ member must keep its string here.
    c.Field("index", &CharacterInfo::index).Field("uv", &CharacterInfo::uv).Field("vert", &CharacterInfo::vert);
    c.Field("width", &CharacterInfo::width).Field("size", &CharacterInfo::size).Field("style", &CharacterInfo::style);
    c.Field("flipped", &CharacterInfo::flipped).Field("ascent", &CharacterInfo::ascent, scripting::kFieldPrivate);
    c.Property<&CharacterInfo::get_advance>("advance");
    c.Property<&CharacterInfo::get_pixelWidth>("pixelWidth");
    c.Property<&CharacterInfo::get_pixelHeight>("pixelHeight");
    c.Property<&CharacterInfo::get_leftBearing>("leftBearing");
    c.Property<&CharacterInfo::get_minX>("minX");
    c.Property<&CharacterInfo::get_maxX>("maxX");
    c.Property<&CharacterInfo::get_minY>("minY");
    c.Property<&CharacterInfo::get_maxY>("maxY");
    c.Property<&CharacterInfo::get_uvBottomLeft>("uvBottomLeft");
    c.Property<&CharacterInfo::get_uvBottomRight>("uvBottomRight");
    c.Property<&CharacterInfo::get_uvTopRight>("uvTopRight");
    c.Property<&CharacterInfo::get_uvTopLeft>("uvTopLeft");
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Font, "QuarnEngine.dll", "QuarnEngine", "Font")
{
    using QuarnEngine::Font;
    // The event's add and remove methods carry the special-name flag, as event accessors do in
    // .NET.
    constexpr auto kSpecial = scripting::kMethodPublic | scripting::kMethodSpecialName;
    c.Base<QuarnEngine::Object>();
    c.StaticField("textureRebuilt", &Font::textureRebuilt, scripting::kFieldPrivate);
    c.Property<&Font::get_material>("material");
    c.Method<&Font::HasCharacter>("HasCharacter");
    c.Property<&Font::get_dynamic>("dynamic");
    c.Property<&Font::get_fontSize>("fontSize");
    c.Method<&Font::add_textureRebuilt>("add_textureRebuilt", kSpecial);
    c.Method<&Font::remove_textureRebuilt>("remove_textureRebuilt", kSpecial);
    c.Method<&Font::InvokeTextureRebuilt_Internal>("InvokeTextureRebuilt_Internal", scripting::kMethodPrivate);
}
