/*
 * Gives scripts their 2D textures by handing each operation to the native texture bindings through
 * one table of slots. The work done here is the adapting around those calls: filling in defaults,
 * converting colours and rectangles, casting returned objects to typed references and working out
 * the size of a mip level. Shorter overloads pass down to the fullest one, so an operation reaches
 * its slot from a single place. A texture made by New is bound to its native side before it is
 * returned; pixels set afterwards go to the device with Apply.
 */
#include "Scripts/Engine/Texture2D.h"

#include <algorithm>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Runtime/Bindings/TextureBindings.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Scripts/Engine/Internal/ValueTypeSupport.h"
#include "Scripts/Engine/Internal/WrapperSlot.h"

namespace QuarnEngine
{
namespace
{
using namespace texture_bindings;

// One slot for each native operation. A slot is called twice in a row at its point of use: the
// first call yields the function, the second passes the arguments.
struct Texture2DWrapperSlots
{
    // The key spells out the full script signature, parameter types included, so a changed
    // parameter list on the script side has to be matched here.
    detail::WrapperSlot<Texture2DCreate> create{
        "QuarnEngine.Texture2D::Internal_Create(QuarnEngine.Texture2D,System.Int32,System.Int32,QuarnEngine.TextureFormat,System.Boolean,"
        "System.Boolean,System.IntPtr)"};
    detail::WrapperSlot<TextureGetInt> getMipmapCount{"QuarnEngine.Texture2D::get_mipmapCount()"};
    detail::WrapperSlot<TextureGetObject> getWhiteTexture{"QuarnEngine.Texture2D::get_whiteTexture()"};
    detail::WrapperSlot<Texture2DSetPixel> setPixel{
        "QuarnEngine.Texture2D::INTERNAL_CALL_SetPixel(QuarnEngine.Texture2D,System.Int32,System.Int32,QuarnEngine.Color&)"};
    detail::WrapperSlot<Texture2DGetPixel> getPixel{"QuarnEngine.Texture2D::GetPixel(System.Int32,System.Int32)"};
    detail::WrapperSlot<Texture2DGetPixelBilinear> getPixelBilinear{"QuarnEngine.Texture2D::GetPixelBilinear(System.Single,System.Single)"};
    detail::WrapperSlot<Texture2DSetPixels> setPixels{
        "QuarnEngine.Texture2D::SetPixels(System.Int32,System.Int32,System.Int32,System.Int32,QuarnEngine.Color[],System.Int32)"};
    detail::WrapperSlot<Texture2DLoadImage> loadImage{"QuarnEngine.Texture2D::LoadImage(System.Byte[])"};
    detail::WrapperSlot<Texture2DGetPixels32> getPixels32{"QuarnEngine.Texture2D::GetPixels32(System.Int32)"};
    detail::WrapperSlot<Texture2DApply> apply{"QuarnEngine.Texture2D::Apply(System.Boolean,System.Boolean)"};
    detail::WrapperSlot<Texture2DReadPixels> readPixels{
        "QuarnEngine.Texture2D::INTERNAL_CALL_ReadPixels(QuarnEngine.Texture2D,QuarnEngine.Rect&,System.Int32,System.Int32,System.Boolean)"};
    detail::WrapperSlot<Texture2DEncode> encodeToPNG{"QuarnEngine.Texture2D::EncodeToPNG()"};
};
Texture2DWrapperSlots g_Texture2DSlots;
} // namespace

scripting::Ref<Texture2D> Texture2D::New(int32_t width, int32_t height, TextureFormat format, bool mipmap)
{
    // The script object has to exist first, because Internal_Create binds the native texture to
    // it. If that call throws, the reference is dropped and the caller gets no half-made texture.
    scripting::Ref<Texture2D> made = scripting::MakeRef<Texture2D>();
    // The two fixed arguments mean colour data (linear is false) and no existing device texture to
    // adopt (null).
    Internal_Create(made, width, height, format, mipmap, false, nullptr);
    return made;
}

void Texture2D::Internal_Create(const scripting::Ref<Texture2D>& self, int32_t width, int32_t height, TextureFormat format, bool mipmap,
                                bool linear, void* nativeTexture)
{
    // The format crosses as its enum number, for example RGBA32 as 4, which is why the enum values
    // must stay equal to the native ones.
    g_Texture2DSlots.create()(self.Get(), width, height, static_cast<int32_t>(format), mipmap, linear, nativeTexture);
}

int32_t Texture2D::get_mipmapCount() { return g_Texture2DSlots.getMipmapCount()(this); }

scripting::Ref<Texture2D> Texture2D::get_whiteTexture()
{
    // The binding takes no arguments, hence the two empty pairs of parentheses. Its result is held
    // as a general script object first and then cast to the texture type.
    return detail::CastReference<Texture2D>(scripting::Ref<scripting::ScriptObject>(g_Texture2DSlots.getWhiteTexture()()));
}

void Texture2D::INTERNAL_CALL_SetPixel(const scripting::Ref<Texture2D>& self, int32_t x, int32_t y, Color& color)
{
    // The binding takes a pointer to a native colour, so the script colour is converted into a
    // local. That pointer is good only during the call, and nothing is written back to color
    // although it comes in by non-const reference.
    const ColorRGBAf native = detail::AsNative<ColorRGBAf>(color);
    g_Texture2DSlots.setPixel()(self.Get(), x, y, &native);
}

// color is this method's own copy, which gives the non-const reference parameter something to bind
// to and leaves the caller's colour alone.
void Texture2D::SetPixel(int32_t x, int32_t y, Color color) { INTERNAL_CALL_SetPixel(scripting::Ref<Texture2D>(this), x, y, color); }

// The conversion runs the other way here: the native colour returned by the slot becomes a script
// Color.
Color Texture2D::GetPixel(int32_t x, int32_t y) { return detail::AsNative<Color>(g_Texture2DSlots.getPixel()(this, x, y)); }

Color Texture2D::GetPixelBilinear(float u, float v) { return detail::AsNative<Color>(g_Texture2DSlots.getPixelBilinear()(this, u, v)); }

// Level 0 means a shift of 0, so the block is the texture's full width and height.
void Texture2D::SetPixels(const scripting::Ref<ColorArray>& colors) { SetPixels(colors, 0); }

void Texture2D::SetPixels(const scripting::Ref<ColorArray>& colors, int32_t miplevel)
{
    // Through the virtual size, as every texture answers it. A shift of 32 or more is not defined
    // in C++; the runtime masks the count to five bits, and so does this.
    const int32_t shift = miplevel & 31;
    // Halves the size once per level and stops at 1, so that long, thin textures keep a valid
    // block. A 256 by 64 texture at level 7 gives 256 >> 7 = 2 and 64 >> 7 = 0, raised to 1: a
    // block of 2 by 1. With the mask, level 33 shifts by 1 and gives 128 by 32.
    const int32_t levelWidth = std::max(get_width() >> shift, 1);
    const int32_t levelHeight = std::max(get_height() >> shift, 1);
    // The block starts at (0, 0) and covers the level. The level goes on as the caller gave it;
    // only the shift was masked.
    SetPixels(0, 0, levelWidth, levelHeight, colors, miplevel);
}

void Texture2D::SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, const scripting::Ref<ColorArray>& colors,
                          int32_t miplevel)
{
    // The arguments go on unchanged, so block, array and level are not checked on this side.
    g_Texture2DSlots.setPixels()(this, x, y, blockWidth, blockHeight, colors.Get(), miplevel);
}

bool Texture2D::LoadImage(const scripting::Ref<ByteArray>& data) { return g_Texture2DSlots.loadImage()(this, data.Get()); }

scripting::Ref<Color32Array> Texture2D::GetPixels32() { return GetPixels32(0); }

scripting::Ref<Color32Array> Texture2D::GetPixels32(int32_t miplevel)
{
    // The binding's return type is more general than the declared one, so the result is cast to
    // the typed array.
    return scripting::RefCast<Color32Array>(g_Texture2DSlots.getPixels32()(this, miplevel));
}

// The defaults rebuild the mipmaps and keep the texture readable, so scripts can go on setting
// pixels after it.
void Texture2D::Apply() { Apply(true, false); }

void Texture2D::Apply(bool updateMipmaps, bool makeNoLongerReadable) { g_Texture2DSlots.apply()(this, updateMipmaps, makeNoLongerReadable); }

void Texture2D::INTERNAL_CALL_ReadPixels(const scripting::Ref<Texture2D>& self, Rect& source, int32_t destX, int32_t destY,
                                         bool recalculateMipMaps)
{
    // As with SetPixel, the native rectangle is a local that lives only for the call, and source
    // is left as it was.
    const Rectf native = detail::AsNative<Rectf>(source);
    g_Texture2DSlots.readPixels()(self.Get(), &native, destX, destY, recalculateMipMaps);
}

void Texture2D::ReadPixels(Rect source, int32_t destX, int32_t destY, bool recalculateMipMaps)
{
    INTERNAL_CALL_ReadPixels(scripting::Ref<Texture2D>(this), source, destX, destY, recalculateMipMaps);
}

// Leaving out the last argument means the mipmaps are recalculated.
void Texture2D::ReadPixels(Rect source, int32_t destX, int32_t destY) { ReadPixels(source, destX, destY, true); }

scripting::Ref<ByteArray> Texture2D::EncodeToPNG() { return scripting::RefCast<ByteArray>(g_Texture2DSlots.encodeToPNG()(this)); }
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::TextureFormat, "QuarnEngine.dll", "QuarnEngine", "TextureFormat")
{
    using F = QuarnEngine::TextureFormat;
    // Each name is paired with its own enumerator because the numbers have gaps (ARGB32 is 5,
    // RGB565 is 7), so position in the list says nothing about the value. A format added to the
    // enum needs an entry here for scripts to see its name.
    c.Item("Alpha8", F::Alpha8).Item("ARGB4444", F::ARGB4444).Item("RGB24", F::RGB24).Item("RGBA32", F::RGBA32).Item("ARGB32", F::ARGB32);
    c.Item("RGB565", F::RGB565).Item("DXT1", F::DXT1).Item("DXT5", F::DXT5).Item("RGBA4444", F::RGBA4444).Item("BGRA32", F::BGRA32);
    c.Item("RHalf", F::RHalf).Item("RGHalf", F::RGHalf).Item("RGBAHalf", F::RGBAHalf);
    c.Item("RFloat", F::RFloat).Item("RGFloat", F::RGFloat).Item("RGBAFloat", F::RGBAFloat);
    c.Item("PVRTC_RGB2", F::PVRTC_RGB2).Item("PVRTC_RGBA2", F::PVRTC_RGBA2).Item("PVRTC_RGB4", F::PVRTC_RGB4).Item("PVRTC_RGBA4", F::PVRTC_RGBA4);
    c.Item("ETC_RGB4", F::ETC_RGB4).Item("ATC_RGB4", F::ATC_RGB4).Item("ATC_RGBA8", F::ATC_RGBA8);
    c.Item("EAC_R", F::EAC_R).Item("EAC_R_SIGNED", F::EAC_R_SIGNED).Item("EAC_RG", F::EAC_RG).Item("EAC_RG_SIGNED", F::EAC_RG_SIGNED);
    c.Item("ETC2_RGB", F::ETC2_RGB).Item("ETC2_RGBA1", F::ETC2_RGBA1).Item("ETC2_RGBA8", F::ETC2_RGBA8);
    c.Item("ASTC_RGB_4x4", F::ASTC_RGB_4x4).Item("ASTC_RGB_5x5", F::ASTC_RGB_5x5).Item("ASTC_RGB_6x6", F::ASTC_RGB_6x6);
    c.Item("ASTC_RGB_8x8", F::ASTC_RGB_8x8).Item("ASTC_RGB_10x10", F::ASTC_RGB_10x10).Item("ASTC_RGB_12x12", F::ASTC_RGB_12x12);
    c.Item("ASTC_RGBA_4x4", F::ASTC_RGBA_4x4).Item("ASTC_RGBA_5x5", F::ASTC_RGBA_5x5).Item("ASTC_RGBA_6x6", F::ASTC_RGBA_6x6);
    c.Item("ASTC_RGBA_8x8", F::ASTC_RGBA_8x8).Item("ASTC_RGBA_10x10", F::ASTC_RGBA_10x10).Item("ASTC_RGBA_12x12", F::ASTC_RGBA_12x12);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::Texture2D, "QuarnEngine.dll", "QuarnEngine", "Texture2D")
{
    using QuarnEngine::Texture2D;
    using QuarnEngine::Rect;
    using Colors = const scripting::Ref<QuarnEngine::ColorArray>&;
    // Width, height and the sampling setters are registered on the base class and are not repeated
    // here.
    c.Base<QuarnEngine::Texture>();
    // With a getter alone the property is read-only.
    c.Property<&Texture2D::get_mipmapCount>("mipmapCount");
    c.Property<&Texture2D::get_whiteTexture>("whiteTexture");
    c.Method<&Texture2D::INTERNAL_CALL_SetPixel>("INTERNAL_CALL_SetPixel", scripting::kMethodPrivate);
    c.Method<&Texture2D::SetPixel>("SetPixel");
    c.Method<&Texture2D::GetPixel>("GetPixel");
    c.Method<&Texture2D::GetPixelBilinear>("GetPixelBilinear");
    // SetPixels is overloaded, so its bare address is ambiguous; the cast to an exact member
    // pointer type picks one. The three overloads share a script name and differ only in their
    // parameters.
    c.Method<static_cast<void (Texture2D::*)(Colors)>(&Texture2D::SetPixels)>("SetPixels");
    c.Method<static_cast<void (Texture2D::*)(Colors, int32_t)>(&Texture2D::SetPixels)>("SetPixels");
    c.Method<static_cast<void (Texture2D::*)(int32_t, int32_t, int32_t, int32_t, Colors, int32_t)>(&Texture2D::SetPixels)>("SetPixels");
    c.Method<&Texture2D::LoadImage>("LoadImage");
    c.Method<static_cast<scripting::Ref<QuarnEngine::Color32Array> (Texture2D::*)()>(&Texture2D::GetPixels32)>("GetPixels32");
    c.Method<static_cast<scripting::Ref<QuarnEngine::Color32Array> (Texture2D::*)(int32_t)>(&Texture2D::GetPixels32)>("GetPixels32");
    c.Method<static_cast<void (Texture2D::*)()>(&Texture2D::Apply)>("Apply");
    c.Method<static_cast<void (Texture2D::*)(bool, bool)>(&Texture2D::Apply)>("Apply");
    // Private to scripts, which go through the public ReadPixels overloads below.
    c.Method<&Texture2D::INTERNAL_CALL_ReadPixels>("INTERNAL_CALL_ReadPixels", scripting::kMethodPrivate);
    c.Method<static_cast<void (Texture2D::*)(Rect, int32_t, int32_t, bool)>(&Texture2D::ReadPixels)>("ReadPixels");
    c.Method<static_cast<void (Texture2D::*)(Rect, int32_t, int32_t)>(&Texture2D::ReadPixels)>("ReadPixels");
    c.Method<&Texture2D::EncodeToPNG>("EncodeToPNG");
}
