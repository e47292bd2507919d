/*
 * Connects the script Sprite class to the native sprite functions and registers it, with its mesh
 * type enum, in the script runtime. The Create overloads fill in defaults and end in a single
 * native call. The getters that return structs let native code write into a local of its own type,
 * then convert that to the script type; the pixel density and the texture come back as return
 * values. No result is cached, so each property read is a fresh native call.
 */
#include "Scripts/Engine/Sprite.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/SpriteBindings.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Texture2D.h"

namespace QuarnEngine
{
namespace
{
namespace spriteNatives = sprite_bindings;

// Several slots share a function type: rect with textureRect, and pivot with textureRectOffset.
// Only the signature text tells these apart, so swapping two of them would still compile and
// return the wrong value.
struct SpriteWrapperSlots
{
    detail::WrapperSlot<spriteNatives::SpriteCreate> create{
        "QuarnEngine.Sprite::INTERNAL_CALL_Create(QuarnEngine.Texture2D,QuarnEngine.Rect&,QuarnEngine.Vector2&,System.Single,System.UInt32,"
        "QuarnEngine.SpriteMeshType,QuarnEngine.Vector4&)"};
    detail::WrapperSlot<spriteNatives::SpriteGetBounds> getBounds{"QuarnEngine.Sprite::INTERNAL_get_bounds(QuarnEngine.Bounds&)"};
    detail::WrapperSlot<spriteNatives::SpriteGetRect> getRect{"QuarnEngine.Sprite::INTERNAL_get_rect(QuarnEngine.Rect&)"};
    detail::WrapperSlot<spriteNatives::SpriteGetFloat> getPixelsPerUnit{"QuarnEngine.Sprite::get_pixelsPerUnit()"};
    detail::WrapperSlot<spriteNatives::SpriteGetObject> getTexture{"QuarnEngine.Sprite::get_texture()"};
    detail::WrapperSlot<spriteNatives::SpriteGetRect> getTextureRect{"QuarnEngine.Sprite::INTERNAL_get_textureRect(QuarnEngine.Rect&)"};
    detail::WrapperSlot<spriteNatives::SpriteGetVector2> getTextureRectOffset{
        "QuarnEngine.Sprite::Internal_GetTextureRectOffset(QuarnEngine.Sprite,QuarnEngine.Vector2&)"};
    detail::WrapperSlot<spriteNatives::SpriteGetVector2> getPivot{"QuarnEngine.Sprite::Internal_GetPivot(QuarnEngine.Sprite,QuarnEngine.Vector2&)"};
    detail::WrapperSlot<spriteNatives::SpriteGetVector4> getBorder{"QuarnEngine.Sprite::INTERNAL_get_border(QuarnEngine.Vector4&)"};
};
SpriteWrapperSlots g_SpriteSlots;
} // namespace

// The last stop of every Create overload. Rectangle, pivot and border are converted into locals
// whose addresses are valid only during the native call. The texture is passed on without a test
// here.
scripting::Ref<Sprite> Sprite::INTERNAL_CALL_Create(const scripting::Ref<Texture2D>& texture, Rect& rect, Vector2& pivot, float pixelsPerUnit,
                                                    uint32_t extrude, SpriteMeshType meshType, Vector4& border)
{
    const Rectf nativeRect = detail::AsNative<Rectf>(rect);
    const Vector2f nativePivot = detail::AsNative<Vector2f>(pivot);
    const Vector4f nativeBorder = detail::AsNative<Vector4f>(border);
    // The native result is untyped, so it is put in a ScriptObject reference first and then cast
    // to Sprite.
    scripting::Ref<scripting::ScriptObject> made(g_SpriteSlots.create()(texture.Get(), &nativeRect, &nativePivot, pixelsPerUnit, extrude,
                                                                        static_cast<int32_t>(meshType), &nativeBorder));
    return detail::CastReference<Sprite>(made);
}

scripting::Ref<Sprite> Sprite::Create(const scripting::Ref<Texture2D>& texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude,
                                      SpriteMeshType meshType, Vector4 border)
{
    // Rect, pivot and border came in by value, so the non-const references bind to this method's
    // own copies and not to the caller's variables.
    return INTERNAL_CALL_Create(texture, rect, pivot, pixelsPerUnit, extrude, meshType, border);
}

scripting::Ref<Sprite> Sprite::Create(const scripting::Ref<Texture2D>& texture, Rect rect, Vector2 pivot, float pixelsPerUnit, uint32_t extrude,
                                      SpriteMeshType meshType)
{
    // Differs from the full version only in its border, which is zero on all four sides.
    return Create(texture, rect, pivot, pixelsPerUnit, extrude, meshType, Vector4(0.0f, 0.0f, 0.0f, 0.0f));
}

scripting::Ref<Sprite> Sprite::Create(const scripting::Ref<Texture2D>& texture, Rect rect, Vector2 pivot)
{
    // Goes straight to the seven-argument version: default pixels per unit, no extrusion, a tight
    // mesh and a zero border. Callers who want a full-rectangle mesh have to use a longer
    // overload.
    return Create(texture, rect, pivot, kDefaultPixelsPerUnit, 0, SpriteMeshType::Tight, Vector4(0.0f, 0.0f, 0.0f, 0.0f));
}

void Sprite::INTERNAL_get_bounds(Bounds& value)
{
    AABB bounds;
    // Native code fills an AABB, not a Bounds, so the value has to be converted before it reaches
    // the caller's reference.
    g_SpriteSlots.getBounds()(this, &bounds);
    value = detail::AsNative<Bounds>(bounds);
}

Bounds Sprite::get_bounds()
{
    Bounds value;
    INTERNAL_get_bounds(value);
    return value;
}

void Sprite::INTERNAL_get_rect(Rect& value)
{
    // The braces give the local a defined start; if the native call wrote nothing, that start
    // value is what would be converted and returned.
    Rectf rect{};
    g_SpriteSlots.getRect()(this, &rect);
    value = detail::AsNative<Rect>(rect);
}

Rect Sprite::get_rect()
{
    Rect value;
    INTERNAL_get_rect(value);
    return value;
}

// A plain float needs no conversion, so there is no internal counterpart with an output reference
// as for the struct properties.
float Sprite::get_pixelsPerUnit() { return g_SpriteSlots.getPixelsPerUnit()(this); }

scripting::Ref<Texture2D> Sprite::get_texture()
{
    // Follows the same path as the result of Create: raw native pointer, general reference, then
    // the cast to the real type.
    return detail::CastReference<Texture2D>(scripting::Ref<scripting::ScriptObject>(g_SpriteSlots.getTexture()(this)));
}

void Sprite::INTERNAL_get_textureRect(Rect& value)
{
    Rectf rect{};
    // Same function type and same conversion as get_rect; only the slot differs, so take care when
    // copying one from the other.
    g_SpriteSlots.getTextureRect()(this, &rect);
    value = detail::AsNative<Rect>(rect);
}

Rect Sprite::get_textureRect()
{
    Rect value;
    INTERNAL_get_textureRect(value);
    return value;
}

// Takes the sprite as an argument instead of using this, matching its signature text, which lists
// the sprite before the output vector. Internal_GetPivot is built the same way.
void Sprite::Internal_GetTextureRectOffset(const scripting::Ref<Sprite>& sprite, Vector2& output)
{
    Vector2f offset{};
    g_SpriteSlots.getTextureRectOffset()(sprite.Get(), &offset);
    output = detail::AsNative<Vector2>(offset);
}

Vector2 Sprite::get_textureRectOffset()
{
    Vector2 value;
    // Wraps this in a temporary reference to fit the parameter. The temporary lasts until the end
    // of the statement and so covers the whole native call.
    Internal_GetTextureRectOffset(scripting::Ref<Sprite>(this), value);
    return value;
}

void Sprite::Internal_GetPivot(const scripting::Ref<Sprite>& sprite, Vector2& output)
{
    Vector2f pivot{};
    g_SpriteSlots.getPivot()(sprite.Get(), &pivot);
    output = detail::AsNative<Vector2>(pivot);
}

Vector2 Sprite::get_pivot()
{
    Vector2 value;
    Internal_GetPivot(scripting::Ref<Sprite>(this), value);
    return value;
}

void Sprite::INTERNAL_get_border(Vector4& value)
{
    Vector4f border{};
    g_SpriteSlots.getBorder()(this, &border);
    value = detail::AsNative<Vector4>(border);
}

Vector4 Sprite::get_border()
{
    Vector4 value;
    INTERNAL_get_border(value);
    return value;
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::SpriteMeshType, "QuarnEngine.dll", "QuarnEngine", "SpriteMeshType")
{
    using QuarnEngine::SpriteMeshType;
    c.Item("FullRect", SpriteMeshType::FullRect).Item("Tight", SpriteMeshType::Tight);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Sprite, "QuarnEngine.dll", "QuarnEngine", "Sprite")
{
    using QuarnEngine::Sprite;
    using QuarnEngine::SpriteMeshType;
    using QuarnEngine::Rect;
    using QuarnEngine::Vector2;
    using QuarnEngine::Vector4;
    using SpriteRef = scripting::Ref<Sprite>;
    using TextureRef = const scripting::Ref<QuarnEngine::Texture2D>&;
    c.Base<QuarnEngine::Object>();
    c.Method<&Sprite::INTERNAL_CALL_Create>("INTERNAL_CALL_Create", scripting::kMethodPrivate);
    // The casts pick one overload each. All three share the script name Create and differ only in
    // their parameter lists, so a new overload needs its own line with its exact signature.
    c.Method<static_cast<SpriteRef (*)(TextureRef, Rect, Vector2, float, uint32_t, SpriteMeshType, Vector4)>(&Sprite::Create)>("Create");
    c.Method<static_cast<SpriteRef (*)(TextureRef, Rect, Vector2, float, uint32_t, SpriteMeshType)>(&Sprite::Create)>("Create");
    c.Method<static_cast<SpriteRef (*)(TextureRef, Rect, Vector2)>(&Sprite::Create)>("Create");
    c.Method<&Sprite::INTERNAL_get_bounds>("INTERNAL_get_bounds", scripting::kMethodPrivate);
    // Registered with a getter alone, as are the other properties below. The internal method that
    // does the work is registered separately and as private.
    c.Property<&Sprite::get_bounds>("bounds");
    c.Method<&Sprite::INTERNAL_get_rect>("INTERNAL_get_rect", scripting::kMethodPrivate);
    c.Property<&Sprite::get_rect>("rect");
    c.Property<&Sprite::get_pixelsPerUnit>("pixelsPerUnit");
    c.Property<&Sprite::get_texture>("texture");
    c.Method<&Sprite::INTERNAL_get_textureRect>("INTERNAL_get_textureRect", scripting::kMethodPrivate);
    c.Property<&Sprite::get_textureRect>("textureRect");
    c.Method<&Sprite::Internal_GetTextureRectOffset>("Internal_GetTextureRectOffset", scripting::kMethodPrivate);
    c.Property<&Sprite::get_textureRectOffset>("textureRectOffset");
    c.Method<&Sprite::Internal_GetPivot>("Internal_GetPivot", scripting::kMethodPrivate);
    c.Property<&Sprite::get_pivot>("pivot");
    c.Method<&Sprite::INTERNAL_get_border>("INTERNAL_get_border", scripting::kMethodPrivate);
    c.Property<&Sprite::get_border>("border");
}
