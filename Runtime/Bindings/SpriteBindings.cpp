// Native implementations of QuarnEngine.Sprite, QuarnEngine.SpriteRenderer and
// QuarnEngine.Sprites.DataUtility.
#include "Runtime/Bindings/SpriteBindings.h"

#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Bindings/GraphicsBindingSupport.h"
#include "Runtime/Geometry/AABB.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Renderers/SpriteRenderer.h"
#include "Runtime/Scripting/ScriptingWrapper.h"

using namespace sprite_bindings;

namespace
{
// Gives scripts access to sprites, sprite renderers and the sprite layout data used for drawing.
// Each call unwraps its receiver to a native object of the expected class, reads or changes it,
// and returns the answer by value, as a wrapper, or through an out pointer supplied by the caller.
// A renderer refers to its sprite indirectly: the setter passes an instance ID and the getter
// resolves the stored reference again.
Sprite& UnwrapSprite(Wrapper self) { return static_cast<Sprite&>(UnwrapNativeOfClass(self, ClassIDs::Sprite, "Sprite")); }
// The class identifier and the cast target have to stay in step, because static_cast makes no
// check of its own.
SpriteRenderer& UnwrapSpriteRenderer(Wrapper self)
{
    return static_cast<SpriteRenderer&>(UnwrapNativeOfClass(self, ClassIDs::SpriteRenderer, "SpriteRenderer"));
}

// ---- QuarnEngine.Sprite ----

Wrapper Sprite_Create(Wrapper texture, const Rectf* rect, const Vector2f* pivot, float pixelsPerUnit, uint32_t extrude, int32_t meshType,
                      const Vector4f* border)
{
    // The texture is taken as an argument rather than a receiver, so it arrives as a pointer and
    // is passed on without a null test here.
    auto* native = static_cast<Texture2D*>(NativeArgumentOfClass(texture, ClassIDs::Texture2D));
    // The rectangle, pivot and border are dereferenced in this call, so the caller must supply all
    // three records. The resulting sprite reaches the script through its wrapper.
    return GetOrCreateScriptingWrapper(CreateSpriteFromScript(native, *rect, *pivot, pixelsPerUnit, extrude, meshType, *border));
}

// The bounds are copied into the caller's record, so the script holds no reference into the
// sprite. The other out-pointer getters work the same way.
void Sprite_GetBounds(Wrapper self, AABB* out) { *out = UnwrapSprite(self).GetBounds(0.0f, 0.0f); }
void Sprite_GetRect(Wrapper self, Rectf* out) { *out = UnwrapSprite(self).GetRect(); }
float Sprite_GetPixelsPerUnit(Wrapper self) { return UnwrapSprite(self).GetPixelsToUnits(); }
Wrapper Sprite_GetTexture(Wrapper self) { return GetOrCreateScriptingWrapper(UnwrapSprite(self).GetTexture()); }
// The texture rectangle and its offset come from script-specific helper functions, not from the
// sprite's own getters like the members around them.
void Sprite_GetTextureRect(Wrapper self, Rectf* out) { *out = GetSpriteTextureRectForScript(UnwrapSprite(self)); }
void Sprite_GetTextureRectOffset(Wrapper self, Vector2f* out) { *out = GetSpriteTextureRectOffsetForScript(UnwrapSprite(self)); }
// Reads the pivot through the pixel getter, whereas Sprite_Create accepts it as a 0..1 fraction of
// the rectangle, so the two values are not interchangeable.
void Sprite_GetPivot(Wrapper self, Vector2f* out) { *out = UnwrapSprite(self).GetPivotPixels(); }
void Sprite_GetBorder(Wrapper self, Vector4f* out) { *out = UnwrapSprite(self).GetBorder(); }

// ---- QuarnEngine.SpriteRenderer ----

Wrapper SpriteRenderer_GetSprite(Wrapper self)
{
    // The renderer holds a reference that has to be resolved, and resolving may give null, for
    // instance when nothing is assigned.
    Object* sprite = ResolvePPtr(UnwrapSpriteRenderer(self).GetSpriteRef());
    // The null test must come before the class test, which dereferences the pointer. An object
    // whose class identifier is not exactly Sprite is reported as null rather than wrapped as a
    // sprite.
    return GetOrCreateScriptingWrapper(sprite != nullptr && sprite->GetClassID() == ClassIDs::Sprite ? sprite : nullptr);
}

// Hands over only the instance ID, not the native pointer; SpriteRenderer_GetSprite resolves the
// reference and filters it by class when it is read back.
void SpriteRenderer_SetSprite(Wrapper self, Wrapper sprite) { UnwrapSpriteRenderer(self).SetSprite(GetWrapperInstanceID(sprite)); }
void SpriteRenderer_GetColor(Wrapper self, ColorRGBAf* out) { *out = UnwrapSpriteRenderer(self).GetColor(); }
void SpriteRenderer_SetColor(Wrapper self, const ColorRGBAf* value) { UnwrapSpriteRenderer(self).SetColor(*value); }

// ---- QuarnEngine.Sprites.DataUtility ----

Vector4f DataUtility_GetInnerUV(Wrapper sprite) { return UnwrapSprite(sprite).GetInnerUV(); }
// The utility functions are given the sprite as a plain argument but unwrap it exactly as a
// receiver, so the same class check applies.
Vector4f DataUtility_GetOuterUV(Wrapper sprite) { return UnwrapSprite(sprite).GetOuterUV(); }
Vector4f DataUtility_GetPadding(Wrapper sprite) { return UnwrapSprite(sprite).GetPadding(); }
// The minimum size goes out through a pointer, while the three Vector4f answers above are returned
// by value; the registered signatures depend on that difference.
void DataUtility_GetMinSize(Wrapper sprite, Vector2f* out) { *out = UnwrapSprite(sprite).GetMinSize(); }
} // namespace

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Sprite)
{
    RegisterBinding<SpriteCreate>("QuarnEngine.Sprite::INTERNAL_CALL_Create", &Sprite_Create);
    RegisterBinding<SpriteGetBounds>("QuarnEngine.Sprite::INTERNAL_get_bounds", &Sprite_GetBounds);
    // The sprite rectangle and the texture rectangle share this signature type, so only the name
    // and function pairing keeps them apart.
    RegisterBinding<SpriteGetRect>("QuarnEngine.Sprite::INTERNAL_get_rect", &Sprite_GetRect);
    RegisterBinding<SpriteGetFloat>("QuarnEngine.Sprite::get_pixelsPerUnit", &Sprite_GetPixelsPerUnit);
    RegisterBinding<SpriteGetObject>("QuarnEngine.Sprite::get_texture", &Sprite_GetTexture);
    RegisterBinding<SpriteGetRect>("QuarnEngine.Sprite::INTERNAL_get_textureRect", &Sprite_GetTextureRect);
    RegisterBinding<SpriteGetVector2>("QuarnEngine.Sprite::Internal_GetTextureRectOffset", &Sprite_GetTextureRectOffset);
    RegisterBinding<SpriteGetVector2>("QuarnEngine.Sprite::Internal_GetPivot", &Sprite_GetPivot);
    RegisterBinding<SpriteGetVector4>("QuarnEngine.Sprite::INTERNAL_get_border", &Sprite_GetBorder);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_SpriteRenderer)
{
    // Reuses the object getter signature of Sprite::get_texture, since both take a wrapper and
    // return one.
    RegisterBinding<SpriteGetObject>("QuarnEngine.SpriteRenderer::GetSprite_INTERNAL", &SpriteRenderer_GetSprite);
    RegisterBinding<SpriteRendererSetSprite>("QuarnEngine.SpriteRenderer::SetSprite_INTERNAL", &SpriteRenderer_SetSprite);
    RegisterBinding<SpriteRendererGetColor>("QuarnEngine.SpriteRenderer::INTERNAL_get_color", &SpriteRenderer_GetColor);
    RegisterBinding<SpriteRendererSetColor>("QuarnEngine.SpriteRenderer::INTERNAL_set_color", &SpriteRenderer_SetColor);
}

QUARN_INTERNAL_CALLS_OF(QuarnEngine_Sprites_DataUtility)
{
    RegisterBinding<DataUtilityGetVector4>("QuarnEngine.Sprites.DataUtility::GetInnerUV", &DataUtility_GetInnerUV);
    RegisterBinding<DataUtilityGetVector4>("QuarnEngine.Sprites.DataUtility::GetOuterUV", &DataUtility_GetOuterUV);
    RegisterBinding<DataUtilityGetVector4>("QuarnEngine.Sprites.DataUtility::GetPadding", &DataUtility_GetPadding);
    // Uses the same out-pointer signature as the sprite's pivot and texture offset getters.
    RegisterBinding<SpriteGetVector2>("QuarnEngine.Sprites.DataUtility::Internal_GetMinSize", &DataUtility_GetMinSize);
}
