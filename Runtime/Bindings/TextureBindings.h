#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/ScriptObject.h"

struct ColorRGBAf;
struct Rectf;

// Signatures of the native implementations behind QuarnEngine.Texture, QuarnEngine.Texture2D and
// QuarnEngine.RenderTexture. The pixel members of Texture2D need a readable texture and raise
// QuarnEngine.QuarnException naming it otherwise.
namespace texture_bindings
{
using Wrapper = scripting::ScriptObject*;
using ArrayRef = scripting::Ref<scripting::ScriptObject>;

using TextureGetInt = int32_t (*)(Wrapper texture);
using TextureSetInt = void (*)(Wrapper self, int32_t value);
using TextureGetObject = Wrapper (*)();

// script object, width, height, format, mipmap, linear, native texture handle (0 for none).
using Texture2DCreate = void (*)(Wrapper self, int32_t width, int32_t height, int32_t format, bool mipmap, bool linear,
                                 void* nativeTexture);
using Texture2DSetPixel = void (*)(Wrapper self, int32_t x, int32_t y, const ColorRGBAf* color);
using Texture2DGetPixel = ColorRGBAf (*)(Wrapper self, int32_t x, int32_t y);
using Texture2DGetPixelBilinear = ColorRGBAf (*)(Wrapper self, float u, float v);
using Texture2DSetPixels = void (*)(Wrapper self, int32_t x, int32_t y, int32_t width, int32_t height, Wrapper colors, int32_t mip);
using Texture2DLoadImage = bool (*)(Wrapper self, Wrapper bytes);
using Texture2DGetPixels32 = ArrayRef (*)(Wrapper self, int32_t mip);
using Texture2DApply = void (*)(Wrapper self, bool updateMipmaps, bool makeNoLongerReadable);
using Texture2DReadPixels = void (*)(Wrapper self, const Rectf* source, int32_t destX, int32_t destY, bool recalculateMipmaps);
using Texture2DEncode = ArrayRef (*)(Wrapper self);

// width, height, depth bits, format, read-write mode, anti-aliasing.
using RenderTextureGetTemporary = Wrapper (*)(int32_t width, int32_t height, int32_t depthBits, int32_t format, int32_t readWrite,
                                              int32_t antiAliasing);
using RenderTextureStatic = void (*)(Wrapper texture);
using RenderTextureStaticSetInt = void (*)(Wrapper texture, int32_t value);
using RenderTextureStaticSetBool = void (*)(Wrapper texture, bool value);
using RenderTextureStaticGetBool = bool (*)(Wrapper texture);
using RenderTextureSetBool = void (*)(Wrapper self, bool value);
using RenderTextureGetActive = Wrapper (*)();
using RenderTextureSetActive = void (*)(Wrapper texture);
} // namespace texture_bindings

// Whether scripts may read back what was drawn to the screen: true from start-up until a texture is
// made from downloaded data that lacks the permission to be read, and never again after that.
bool GetScreenReadAllowed();
void ClearScreenReadAllowed();
