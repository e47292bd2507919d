/*
 * Sends textured quads and blits from scripts to native rendering. The DrawTexture overloads fill
 * in missing arguments step by step until one InternalDrawTextureArguments record is complete, and
 * the native draw receives its address. Blits skip the record and pass raw object pointers.
 * Because the native side reads the record through an untyped pointer, the compile-time layout
 * checks are what keeps the two definitions in agreement.
 */
#include "Scripts/Engine/Graphics.h"

#include <cstddef>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/GUIBindings.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/RenderTexture.h"
#include "Scripts/Engine/Texture.h"

namespace QuarnEngine
{
// The native draw reads the script record as its own: the same fields at the same places, object
// references as one pointer to the script object.
static_assert(sizeof(InternalDrawTextureArguments) == sizeof(gui_bindings::DrawTextureArguments), "draw arguments layout");
// The checks sample the places where the field type changes.
static_assert(offsetof(InternalDrawTextureArguments, texture) == offsetof(gui_bindings::DrawTextureArguments, texture), "draw arguments layout");
static_assert(offsetof(InternalDrawTextureArguments, sourceRect) == offsetof(gui_bindings::DrawTextureArguments, sourceRect), "draw arguments layout");
// leftBorder stands for the run of four int32_t borders. Their order among themselves has to be
// kept by hand, since exchanging two of them would not move this offset.
static_assert(offsetof(InternalDrawTextureArguments, leftBorder) == offsetof(gui_bindings::DrawTextureArguments, leftBorder), "draw arguments layout");
static_assert(offsetof(InternalDrawTextureArguments, color) == offsetof(gui_bindings::DrawTextureArguments, color), "draw arguments layout");
// The field is called mat here and material in the native record; the offset counts, not the name.
static_assert(offsetof(InternalDrawTextureArguments, mat) == offsetof(gui_bindings::DrawTextureArguments, material), "draw arguments layout");

namespace
{
// The native functions behind drawing and blitting, found by registration strings that carry the
// full parameter list. That list keeps the two-argument Blit apart from the material version,
// which is registered under another name.
struct GraphicsWrapperSlots
{
    detail::WrapperSlot<Graphics::DrawTextureNative> drawTexture{
        "QuarnEngine.Graphics::DrawTexture(QuarnEngine.InternalDrawTextureArguments&)"};
    detail::WrapperSlot<Graphics::BlitNative> blit{"QuarnEngine.Graphics::Blit(QuarnEngine.Texture,QuarnEngine.RenderTexture)"};
    detail::WrapperSlot<Graphics::BlitMaterialNative> blitMaterial{
        "QuarnEngine.Graphics::Internal_BlitMaterial(QuarnEngine.Texture,QuarnEngine.RenderTexture,QuarnEngine.Material,System.Int32,"
        "System.Boolean)"};
};
GraphicsWrapperSlots g_GraphicsSlots;

// The whole texture, in normalised texture coordinates.
constexpr Rect kGraphicsWholeTexture(0.0f, 0.0f, 1.0f, 1.0f);
} // namespace

// Defaulted here because copying and destroying the Ref members needs the included Texture and
// Material definitions. With the copy operations declared and no move operations, moving a record
// copies it.
InternalDrawTextureArguments::InternalDrawTextureArguments() = default;
InternalDrawTextureArguments::InternalDrawTextureArguments(const InternalDrawTextureArguments& other) = default;
InternalDrawTextureArguments& InternalDrawTextureArguments::operator=(const InternalDrawTextureArguments& other) = default;
InternalDrawTextureArguments::~InternalDrawTextureArguments() = default;

// The complete form, which the two shorter ones reach directly. A source rectangle is x, y, width
// and height, so (0.5, 0, 0.5, 1) takes the right half of the texture.
void Graphics::DrawTexture(Rect screenRect, const scripting::Ref<Texture>& texture, Rect sourceRect, int32_t leftBorder,
                           int32_t rightBorder, int32_t topBorder, int32_t bottomBorder, const scripting::Ref<Material>& mat)
{
    // The record is a local whose Refs refer to the texture and material until the native call has
    // returned.
    InternalDrawTextureArguments arguments;
    arguments.screenRect = screenRect;
    arguments.texture = texture;
    arguments.sourceRect = sourceRect;
    arguments.leftBorder = leftBorder;
    arguments.rightBorder = rightBorder;
    arguments.topBorder = topBorder;
    arguments.bottomBorder = bottomBorder;
    // 128 is the neutral tint of the GUI shaders: the texture's own colours.
    arguments.color = Color32(128, 128, 128, 128);
    arguments.mat = mat;
    // Overload resolution picks the record version here, so this is not a recursive call.
    DrawTexture(arguments);
}

void Graphics::DrawTexture(Rect screenRect, const scripting::Ref<Texture>& texture, int32_t leftBorder, int32_t rightBorder,
                           int32_t topBorder, int32_t bottomBorder, const scripting::Ref<Material>& mat)
{
    // Passing the rectangle selects the eight-argument overload; the borders go through unchanged.
    DrawTexture(screenRect, texture, kGraphicsWholeTexture, leftBorder, rightBorder, topBorder, bottomBorder, mat);
}

void Graphics::DrawTexture(Rect screenRect, const scripting::Ref<Texture>& texture, const scripting::Ref<Material>& mat)
{
    // Zero borders leave no fixed edges, so the whole picture stretches with the screen rectangle.
    DrawTexture(screenRect, texture, kGraphicsWholeTexture, 0, 0, 0, 0, mat);
}

// The last step of the three public overloads. The native parameter is const void*, so the
// compiler does not check the record's type here.
void Graphics::DrawTexture(InternalDrawTextureArguments& arguments) { g_GraphicsSlots.drawTexture()(&arguments); }

void Graphics::Blit(const scripting::Ref<Texture>& source, const scripting::Ref<RenderTexture>& dest)
{
    // The native function takes raw pointers, and the caller's Refs remain in place during the
    // call.
    g_GraphicsSlots.blit()(source.Get(), dest.Get());
}

void Graphics::Blit(const scripting::Ref<Texture>& source, const scripting::Ref<RenderTexture>& dest, const scripting::Ref<Material>& mat,
                    int32_t pass)
{
    // The final true is the setRT argument; this public overload does not let the caller choose
    // it.
    Internal_BlitMaterial(source, dest, mat, pass, true);
}

void Graphics::Internal_BlitMaterial(const scripting::Ref<Texture>& source, const scripting::Ref<RenderTexture>& dest,
                                     const scripting::Ref<Material>& mat, int32_t pass, bool setRT)
{
    // Source, destination and material all become the same ScriptObject pointer type, so the
    // compiler would not notice if two were exchanged.
    g_GraphicsSlots.blitMaterial()(source.Get(), dest.Get(), mat.Get(), pass, setRT);
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::InternalDrawTextureArguments, "QuarnEngine.dll", "QuarnEngine", "InternalDrawTextureArguments")
{
    using Arguments = QuarnEngine::InternalDrawTextureArguments;
    // The fields are registered in the order in which the struct declares them.
    c.Field("screenRect", &Arguments::screenRect);
    c.Field("texture", &Arguments::texture);
    c.Field("sourceRect", &Arguments::sourceRect);
    c.Field("leftBorder", &Arguments::leftBorder).Field("rightBorder", &Arguments::rightBorder);
    c.Field("topBorder", &Arguments::topBorder).Field("bottomBorder", &Arguments::bottomBorder);
    c.Field("color", &Arguments::color);
    c.Field("mat", &Arguments::mat);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Graphics, "QuarnEngine.dll", "QuarnEngine", "Graphics")
{
    using QuarnEngine::Graphics;
    using QuarnEngine::Rect;
    using TextureRef = const scripting::Ref<QuarnEngine::Texture>&;
    using RenderTextureRef = const scripting::Ref<QuarnEngine::RenderTexture>&;
    using MaterialRef = const scripting::Ref<QuarnEngine::Material>&;
    // Four functions share the script name DrawTexture and differ by signature, so a cast has to
    // name the exact one.
    c.Method<static_cast<void (*)(Rect, TextureRef, Rect, int32_t, int32_t, int32_t, int32_t, MaterialRef)>(&Graphics::DrawTexture)>(
        "DrawTexture");
    c.Method<static_cast<void (*)(Rect, TextureRef, int32_t, int32_t, int32_t, int32_t, MaterialRef)>(&Graphics::DrawTexture)>(
        "DrawTexture");
    c.Method<static_cast<void (*)(Rect, TextureRef, MaterialRef)>(&Graphics::DrawTexture)>("DrawTexture");
    // The record form is private to scripts, which use the three overloads above.
    c.Method<static_cast<void (*)(QuarnEngine::InternalDrawTextureArguments&)>(&Graphics::DrawTexture)>("DrawTexture",
                                                                                                        scripting::kMethodPrivate);
    c.Method<static_cast<void (*)(TextureRef, RenderTextureRef)>(&Graphics::Blit)>("Blit");
    c.Method<static_cast<void (*)(TextureRef, RenderTextureRef, MaterialRef, int32_t)>(&Graphics::Blit)>("Blit");
    c.Method<&Graphics::Internal_BlitMaterial>("Internal_BlitMaterial", scripting::kMethodPrivate);
}
