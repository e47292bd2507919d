// Native implementations of QuarnEngine.Texture, QuarnEngine.Texture2D and QuarnEngine.RenderTexture:
// the readability rule of CPU pixel access, the screen-read permission and the depth-bit mapping.
#include "Runtime/Bindings/TextureBindings.h"

#include <algorithm>
#include <atomic>

#include "Platform/ScriptRuntime/Array.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/Bindings/BindingRegistration.h"
#include "Runtime/Bindings/GraphicsBindingSupport.h"
#include "Runtime/Core/Log.h"
#include "Runtime/GfxDevice/GfxDevice.h"
#include "Runtime/GfxDevice/GfxDeviceSetup.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/ImageLoading.h"
#include "Runtime/Graphics/RenderTexture.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/TemporaryRenderTexturePool.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Image/TextureFormat.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Scripting/BindingFrame.h"
#include "Runtime/Scripting/ScriptingExceptions.h"
#include "Runtime/Scripting/ScriptingManager.h"
#include "Runtime/Scripting/ScriptingUtility.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Utilities/dynamic_array.h"

using namespace texture_bindings;

namespace
{
// Starts out true and is only ever set to false, by ClearScreenReadAllowed, so the permission
// cannot come back while the process runs. It is atomic so that it can be cleared and read from
// different threads.
std::atomic<bool> g_ScreenReadAllowed{true};

// The format a texture without pixel data is taken to have.
constexpr TextureFormat kTextureBindingDefaultFormat = kTexFormatARGB32;

// The static_cast relies on UnwrapNativeOfClass having been given the class ID of the same type,
// so the two must be changed together. This applies to all three unwrap functions here.
Texture& UnwrapTexture(Wrapper self) { return static_cast<Texture&>(UnwrapNativeOfClass(self, ClassIDs::Texture, "Texture")); }
Texture2D& UnwrapTexture2D(Wrapper self) { return static_cast<Texture2D&>(UnwrapNativeOfClass(self, ClassIDs::Texture2D, "Texture2D")); }
RenderTexture& UnwrapRenderTexture(Wrapper self)
{
    return static_cast<RenderTexture&>(UnwrapNativeOfClass(self, ClassIDs::RenderTexture, "RenderTexture"));
}
// For arguments rather than receivers: it yields a pointer, not a reference, so the absence of a
// texture can be passed on. RenderTexture_ReleaseTemporary and RenderTexture_SetActive use it.
RenderTexture* RenderTextureArgument(Wrapper wrapper)
{
    return static_cast<RenderTexture*>(NativeArgumentOfClass(wrapper, ClassIDs::RenderTexture));
}

// The texture when scripts may touch its pixels; otherwise the readability exception naming it.
Texture2D& ReadableTexture2D(Wrapper self)
{
    // The wrapper is resolved first, so a bad wrapper is reported as such before readability is
    // considered. Bindings that read or write pixels on the CPU start here instead of calling
    // UnwrapTexture2D.
    Texture2D& texture = UnwrapTexture2D(self);
    if (!texture.IsReadable())
    {
        const char* name = texture.GetName();
        // The name goes through a %s, so a null name is replaced by an empty string.
        ThrowQuarnException("Texture '%s' is not readable, the texture memory can not be accessed from scripts. You can make the texture "
                            "readable in the Texture Import Settings.",
                            name != nullptr ? name : "");
    }
    return texture;
}

// Tells the format from the pixel data, or gives the default when the texture has none, so callers
// need no null test. Texture2D_LoadImage uses it to decide on compression and
// Texture2D_GetPixels32 to find the block size.
TextureFormat CurrentTextureFormat(const Texture2D& texture)
{
    const SharedTextureData* data = texture.GetTextureData();
    return data != nullptr ? data->GetFormat() : kTextureBindingDefaultFormat;
}

// ---- QuarnEngine.Texture ----

int32_t Texture_GetWidth(Wrapper texture) { return UnwrapTexture(texture).GetSourceWidth(); }
int32_t Texture_GetHeight(Wrapper texture) { return UnwrapTexture(texture).GetSourceHeight(); }
void Texture_SetFilterMode(Wrapper self, int32_t mode) { UnwrapTexture(self).SetFilterMode(mode); }
void Texture_SetWrapMode(Wrapper self, int32_t mode) { UnwrapTexture(self).SetWrapMode(mode); }

// ---- QuarnEngine.Texture2D ----

int32_t Texture2D_GetMipmapCount(Wrapper self) { return UnwrapTexture2D(self).CountMipmaps(); }

// Builds the native texture behind a script's new Texture2D. The steps are ordered: the object is
// produced, reset, sized, bound to the wrapper and then finished with PostLoad. Both failures
// raise the same exception, and neither leaves the wrapper bound.
void Texture2D_Create(Wrapper self, int32_t width, int32_t height, int32_t format, bool mipmap, bool linear, void* nativeTexture)
{
    auto* texture = static_cast<Texture2D*>(ProduceObject(ClassIDs::Texture2D, 0, kMemTexture, kCreateObjectDefault));
    if (texture == nullptr)
        ThrowQuarnException("Failed to create texture because of invalid parameters.");
    texture->ResetToDefaults();
    if (!texture->ResetSizeAndFormat(width, height, format, mipmap ? kTexture2DHasMips : 0u, 1, reinterpret_cast<uintptr_t>(nativeTexture)))
    {
        // The object exists but no wrapper refers to it yet, so it has to be destroyed here before
        // the throw, or nothing would be left to free it.
        DestroyObjectNow(texture);
        ThrowQuarnException("Failed to create texture because of invalid parameters.");
    }
    // The stored value is the inverse of the script's flag: linear true stores 0, linear false
    // stores 1.
    texture->SetStoredColorSpace(linear ? 0 : 1);
    // Binding waits until the size and format have been accepted, so a script object never ends up
    // attached to a texture that is about to be destroyed.
    BindScriptingWrapper(self, texture);
    texture->PostLoad(kPostLoadCreated);
}

Wrapper Texture2D_GetWhiteTexture() { return GetOrCreateScriptingWrapper(GetBuiltinWhiteTexture()); }

// The single-pixel calls each repeat the unwrap and the readability check, so a loop over many
// pixels pays for them every time. SetPixels and GetPixels32 do the check once for a whole block.
void Texture2D_SetPixel(Wrapper self, int32_t x, int32_t y, const ColorRGBAf* color) { ReadableTexture2D(self).SetPixel(0, x, y, *color); }
ColorRGBAf Texture2D_GetPixel(Wrapper self, int32_t x, int32_t y) { return ReadableTexture2D(self).GetPixel(0, x, y); }
ColorRGBAf Texture2D_GetPixelBilinear(Wrapper self, float u, float v) { return ReadableTexture2D(self).GetPixelBilinear(0, u, v); }

// Writes a rectangle of colours from a script array into one mip level. The readability check
// comes before the array is looked at, so an unreadable texture is reported even when the array is
// wrong as well.
void Texture2D_SetPixels(Wrapper self, int32_t x, int32_t y, int32_t width, int32_t height, Wrapper colors, int32_t mip)
{
    Texture2D& texture = ReadableTexture2D(self);
    int32_t length = 0;
    // Passes the expected element size and type name and receives the element count in length. The
    // data is then read as ColorRGBAf in place, so the script's colour must have the same layout
    // of four floats.
    auto* data = static_cast<const ColorRGBAf*>(ScriptValueArrayData(colors, sizeof(ColorRGBAf), "QuarnEngine.Color", length));
    // The array's length goes along with the rectangle because the two come from the script
    // independently and need not agree.
    texture.SetPixels(x, y, width, height, data, length, mip, 0);
}

bool Texture2D_LoadImage(Wrapper self, Wrapper bytes)
{
    // Uses the plain unwrap and not ReadableTexture2D, so the readability exception is not raised
    // for this call.
    Texture2D& texture = UnwrapTexture2D(self);
    int32_t length = 0;
    auto* data = static_cast<const uint8_t*>(ScriptValueArrayData(bytes, sizeof(uint8_t), "System.Byte", length));
    // The format is taken before the image is loaded, so the choice below rests on what the
    // texture was when the script made the call.
    const TextureFormat format = CurrentTextureFormat(texture);
    // The range is inclusive: a current format of 10, 11 or 12 asks for the loaded image to be
    // compressed, while 9 or 13 does not.
    const bool compress = format >= 10 && format <= 12;
    return LoadImageIntoTexture(texture, data, static_cast<size_t>(length), compress ? kLoadImageCompressRequest : 0, false);
}

scripting::Ref<scripting::ScriptObject> Texture2D_GetPixels32(Wrapper self, int32_t mip)
{
    // Copies one whole mip level into a new script array of 32-bit colours. An unreadable texture
    // throws, but a bad level only logs an error and returns null, so a caller has to be ready for
    // both.
    Texture2D& texture = ReadableTexture2D(self);
    const int32_t mipCount = texture.CountMipmaps();
    // Levels count from 0, so the last valid one is mipCount - 1: with 9 levels, 8 is accepted and
    // 9 is refused. This test also keeps the shifts below from getting a negative amount.
    if (mip < 0 || mip >= mipCount)
    {
        ErrorStringObject(FormatToString("GetPixels32 failed: invalid miplevel, must be between 0 and %d", mipCount), texture.GetInstanceID());
        return nullptr;
    }
    // Compressed levels are read in whole blocks, so no level is narrower than a block.
    const int32_t block = TextureFormatMinMipSize(CurrentTextureFormat(texture));
    // Each level halves the size, and the maximum stops it from shrinking below a block. With a
    // block of 4, a texture 256 wide at level 7 gives 256 >> 7 = 2 and is read as 4.
    const int32_t width = std::max(block, texture.GetSourceWidth() >> mip);
    // Height is limited separately because a texture need not be square: at 64 x 4, level 4 gives
    // a width of 4 but a height of 4 >> 4 = 0, which the maximum raises to the block size.
    const int32_t height = std::max(block, texture.GetSourceHeight() >> mip);
    const ScriptingManager* manager = GetScriptingManager();
    // The array has to hold exactly width * height colours, because the same product is passed to
    // GetPixels32 as the room available.
    scripting::Ref<scripting::ScriptObject> array =
        NewManagedArray(manager != nullptr ? manager->GetCommonClasses().color32 : nullptr, sizeof(ColorRGBA32), width * height);
    // An array that was not made has nothing to fill, and an empty one has no element 0 whose
    // address could be taken.
    if (array && width * height > 0)
        texture.GetPixels32(mip, static_cast<ColorRGBA32*>(ManagedArrayElementAddress(array.Get(), 0, sizeof(ColorRGBA32))), width * height);
    return array;
}

void Texture2D_Apply(Wrapper self, bool updateMipmaps, bool makeNoLongerReadable)
{
    // The texture must still be readable at the moment of the call. Both flags are handed on
    // unchanged.
    ReadableTexture2D(self).Apply(updateMipmaps, makeNoLongerReadable);
}

// Copies a rectangle of the current render target into the texture. Two separate conditions must
// hold, each with its own exception: the texture is readable, and screen reads are still permitted
// for the process.
void Texture2D_ReadPixels(Wrapper self, const Rectf* source, int32_t destX, int32_t destY, bool recalculateMipmaps)
{
    Texture2D& texture = ReadableTexture2D(self);
    // Tested on every call, so clearing the permission takes effect from the next ReadPixels on,
    // also for textures that were made earlier.
    if (!GetScreenReadAllowed())
        ThrowSecurityException(
            "Reading from the screen is not allowed when you have used a downloaded texture without proper crossdomain.xml authorization");
    // The rows come out reversed when the current target is stored the other way up.
    const bool flip = GetGfxDevice().GetProjectionFlipY();
    // Position and size are each truncated toward zero on their own, so fractions are not carried
    // over: x 10.6 with width 20.6 reads 20 columns from 10 and ends at 30, although the sum is
    // 31.2.
    texture.ReadPixels(0, static_cast<int>(source->x), static_cast<int>(source->y), static_cast<int>(source->width),
                       static_cast<int>(source->height), destX, destY, flip, recalculateMipmaps);
}

// Encodes into a native buffer first, because the length is known only once the encoding is done,
// and then copies it into a script byte array of exactly that length. A failed encoding gives
// null, not an exception.
scripting::Ref<scripting::ScriptObject> Texture2D_EncodeToPNG(Wrapper self)
{
    Texture2D& texture = ReadableTexture2D(self);
    dynamic_array<uint8_t> bytes(kMemTempAlloc);
    if (!texture.EncodeToPNG(bytes))
        return nullptr;
    auto array = scripting::Array<uint8_t>::New(static_cast<int32_t>(bytes.size()));
    std::copy(bytes.begin(), bytes.end(), array->begin());
    return array;
}

// ---- QuarnEngine.RenderTexture ----

// Depth bits to the depth formats: none, 16-bit, 24-bit with stencil.
int RenderTextureDepthFormatFromBits(int32_t bits) { return DepthBufferFormatFromBits(bits); }

// Handed to CreateNativeObjectForScript as a callback, which is why it takes a plain Object and an
// unused pointer. The cast holds because RenderTexture_Create asks for the RenderTexture class in
// the same call.
void RenderTexture_MarkScriptMade(Object& object, void*) { static_cast<RenderTexture&>(object).SetScriptMade(true); }

// Makes only the native object and marks it as made by a script. The surfaces are a separate step,
// requested through RenderTexture_CreateSurfaces.
void RenderTexture_Create(Wrapper self) { CreateNativeObjectForScript(self, ClassIDs::RenderTexture, kMemTexture, &RenderTexture_MarkScriptMade); }

Wrapper RenderTexture_GetTemporary(int32_t width, int32_t height, int32_t depthBits, int32_t format, int32_t readWrite, int32_t antiAliasing)
{
    // Without a pool the script gets null and not an exception, and RenderTexture_ReleaseTemporary
    // likewise does nothing in that case.
    TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool();
    if (pool == nullptr)
        return nullptr;
    // Only the depth is translated, from bits to a depth format; the colour format, read-write
    // mode and sample count go to the pool as the script gave them.
    return GetOrCreateScriptingWrapper(
        pool->GetTemporary(width, height, RenderTextureDepthFormatFromBits(depthBits), format, kTempRTScriptRequest, readWrite, antiAliasing));
}

void RenderTexture_ReleaseTemporary(Wrapper texture)
{
    if (TemporaryRenderTexturePool* pool = GetTemporaryRenderTexturePool())
        pool->ReleaseTemporary(RenderTextureArgument(texture));
}

// The render texture accessors read GetWidth and GetHeight, while the Texture ones above read the
// source size, so the two pairs are not interchangeable.
int32_t RenderTexture_GetWidth(Wrapper texture) { return UnwrapRenderTexture(texture).GetWidth(); }
void RenderTexture_SetWidth(Wrapper texture, int32_t width) { UnwrapRenderTexture(texture).SetWidth(width); }
int32_t RenderTexture_GetHeight(Wrapper texture) { return UnwrapRenderTexture(texture).GetHeight(); }
void RenderTexture_SetHeight(Wrapper texture, int32_t height) { UnwrapRenderTexture(texture).SetHeight(height); }
void RenderTexture_SetSRGBReadWrite(Wrapper texture, bool sRGB) { UnwrapRenderTexture(texture).SetSRGBReadWrite(sRGB); }
// Uses the same mapping from bits to depth format as RenderTexture_GetTemporary, so a given bit
// count means the same for both kinds of render texture.
void RenderTexture_SetDepth(Wrapper self, int32_t bits) { UnwrapRenderTexture(self).SetDepthFormat(RenderTextureDepthFormatFromBits(bits)); }
void RenderTexture_SetFormat(Wrapper self, int32_t format) { UnwrapRenderTexture(self).SetColorFormat(format); }
void RenderTexture_SetGenerateMips(Wrapper self, bool generate) { UnwrapRenderTexture(self).SetGenerateMips(generate); }

// The result comes from asking IsCreated after Create, so it reports whether the surfaces exist
// now and not whether this call made them.
bool RenderTexture_CreateSurfaces(Wrapper texture)
{
    RenderTexture& native = UnwrapRenderTexture(texture);
    native.Create();
    return native.IsCreated();
}

void RenderTexture_Release(Wrapper texture) { UnwrapRenderTexture(texture).Release(); }
bool RenderTexture_IsCreated(Wrapper texture) { return UnwrapRenderTexture(texture).IsCreated(); }
void RenderTexture_DiscardContents(Wrapper texture) { UnwrapRenderTexture(texture).DiscardContents(); }
Wrapper RenderTexture_GetActive() { return GetOrCreateScriptingWrapper(RenderTexture::GetActive()); }
// Goes through RenderTextureArgument rather than UnwrapRenderTexture, so a null pointer can reach
// SetActive when the script names no render texture.
void RenderTexture_SetActive(Wrapper texture) { RenderTexture::SetActive(RenderTextureArgument(texture), 0, -1, 0); }
} // namespace

// Relaxed ordering is enough here and in the store below, because the flag stands alone and no
// other data is published through it.
bool GetScreenReadAllowed() { return g_ScreenReadAllowed.load(std::memory_order_relaxed); }
void ClearScreenReadAllowed() { g_ScreenReadAllowed.store(false, std::memory_order_relaxed); }

// Width and height are registered for the base class and resolve through UnwrapTexture, whereas
// RenderTexture registers its own pair under its own names.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_Texture)
{
    RegisterBinding<TextureGetInt>("QuarnEngine.Texture::Internal_GetWidth", &Texture_GetWidth);
    RegisterBinding<TextureGetInt>("QuarnEngine.Texture::Internal_GetHeight", &Texture_GetHeight);
    RegisterBinding<TextureSetInt>("QuarnEngine.Texture::set_filterMode", &Texture_SetFilterMode);
    RegisterBinding<TextureSetInt>("QuarnEngine.Texture::set_wrapMode", &Texture_SetWrapMode);
}

// The type argument is the signature the function must have and the string is the script method it
// answers to. SetPixel and ReadPixels, which take a colour or rectangle by pointer, are registered
// under INTERNAL_CALL_ names.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_Texture2D)
{
    RegisterBinding<TextureGetInt>("QuarnEngine.Texture2D::get_mipmapCount", &Texture2D_GetMipmapCount);
    RegisterBinding<Texture2DCreate>("QuarnEngine.Texture2D::Internal_Create", &Texture2D_Create);
    RegisterBinding<TextureGetObject>("QuarnEngine.Texture2D::get_whiteTexture", &Texture2D_GetWhiteTexture);
    RegisterBinding<Texture2DSetPixel>("QuarnEngine.Texture2D::INTERNAL_CALL_SetPixel", &Texture2D_SetPixel);
    RegisterBinding<Texture2DGetPixel>("QuarnEngine.Texture2D::GetPixel", &Texture2D_GetPixel);
    RegisterBinding<Texture2DGetPixelBilinear>("QuarnEngine.Texture2D::GetPixelBilinear", &Texture2D_GetPixelBilinear);
    RegisterBinding<Texture2DSetPixels>("QuarnEngine.Texture2D::SetPixels", &Texture2D_SetPixels);
    RegisterBinding<Texture2DLoadImage>("QuarnEngine.Texture2D::LoadImage", &Texture2D_LoadImage);
    RegisterBinding<Texture2DGetPixels32>("QuarnEngine.Texture2D::GetPixels32", &Texture2D_GetPixels32);
    RegisterBinding<Texture2DApply>("QuarnEngine.Texture2D::Apply", &Texture2D_Apply);
    RegisterBinding<Texture2DReadPixels>("QuarnEngine.Texture2D::INTERNAL_CALL_ReadPixels", &Texture2D_ReadPixels);
    RegisterBinding<Texture2DEncode>("QuarnEngine.Texture2D::EncodeToPNG", &Texture2D_EncodeToPNG);
}

// Internal_CreateRenderTexture makes the native object and INTERNAL_CALL_Create makes its
// surfaces; the similar names must not be swapped. Create, ReleaseTemporary, Release and
// DiscardContents share one signature, so a mix-up among them would still compile.
QUARN_INTERNAL_CALLS_OF(QuarnEngine_RenderTexture)
{
    RegisterBinding<RenderTextureStatic>("QuarnEngine.RenderTexture::Internal_CreateRenderTexture", &RenderTexture_Create);
    RegisterBinding<RenderTextureGetTemporary>("QuarnEngine.RenderTexture::GetTemporary", &RenderTexture_GetTemporary);
    RegisterBinding<RenderTextureStatic>("QuarnEngine.RenderTexture::ReleaseTemporary", &RenderTexture_ReleaseTemporary);
    RegisterBinding<TextureGetInt>("QuarnEngine.RenderTexture::Internal_GetWidth", &RenderTexture_GetWidth);
    RegisterBinding<RenderTextureStaticSetInt>("QuarnEngine.RenderTexture::Internal_SetWidth", &RenderTexture_SetWidth);
    RegisterBinding<TextureGetInt>("QuarnEngine.RenderTexture::Internal_GetHeight", &RenderTexture_GetHeight);
    RegisterBinding<RenderTextureStaticSetInt>("QuarnEngine.RenderTexture::Internal_SetHeight", &RenderTexture_SetHeight);
    RegisterBinding<RenderTextureStaticSetBool>("QuarnEngine.RenderTexture::Internal_SetSRGBReadWrite", &RenderTexture_SetSRGBReadWrite);
    RegisterBinding<TextureSetInt>("QuarnEngine.RenderTexture::set_depth", &RenderTexture_SetDepth);
    RegisterBinding<TextureSetInt>("QuarnEngine.RenderTexture::set_format", &RenderTexture_SetFormat);
    RegisterBinding<RenderTextureSetBool>("QuarnEngine.RenderTexture::set_generateMips", &RenderTexture_SetGenerateMips);
    RegisterBinding<RenderTextureStaticGetBool>("QuarnEngine.RenderTexture::INTERNAL_CALL_Create", &RenderTexture_CreateSurfaces);
    RegisterBinding<RenderTextureStatic>("QuarnEngine.RenderTexture::INTERNAL_CALL_Release", &RenderTexture_Release);
    RegisterBinding<RenderTextureStaticGetBool>("QuarnEngine.RenderTexture::INTERNAL_CALL_IsCreated", &RenderTexture_IsCreated);
    RegisterBinding<RenderTextureStatic>("QuarnEngine.RenderTexture::INTERNAL_CALL_DiscardContents", &RenderTexture_DiscardContents);
    RegisterBinding<RenderTextureGetActive>("QuarnEngine.RenderTexture::get_active", &RenderTexture_GetActive);
    RegisterBinding<RenderTextureSetActive>("QuarnEngine.RenderTexture::set_active", &RenderTexture_SetActive);
}
