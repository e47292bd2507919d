#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Texture.h"

namespace QuarnEngine
{
// Pixel formats of 2D textures; the values are the native texture formats'.
enum class TextureFormat : int32_t
{
    Alpha8 = 1,
    ARGB4444 = 2,
    RGB24 = 3,
    RGBA32 = 4,
    ARGB32 = 5,
    RGB565 = 7,
    DXT1 = 10,
    DXT5 = 12,
    RGBA4444 = 13,
    BGRA32 = 14,
    RHalf = 15,
    RGHalf = 16,
    RGBAHalf = 17,
    RFloat = 18,
    RGFloat = 19,
    RGBAFloat = 20,
    PVRTC_RGB2 = 30,
    PVRTC_RGBA2 = 31,
    PVRTC_RGB4 = 32,
    PVRTC_RGBA4 = 33,
    ETC_RGB4 = 34,
    ATC_RGB4 = 35,
    ATC_RGBA8 = 36,
    EAC_R = 41,
    EAC_R_SIGNED = 42,
    EAC_RG = 43,
    EAC_RG_SIGNED = 44,
    ETC2_RGB = 45,
    ETC2_RGBA1 = 46,
    ETC2_RGBA8 = 47,
    ASTC_RGB_4x4 = 48,
    ASTC_RGB_5x5 = 49,
    ASTC_RGB_6x6 = 50,
    ASTC_RGB_8x8 = 51,
    ASTC_RGB_10x10 = 52,
    ASTC_RGB_12x12 = 53,
    ASTC_RGBA_4x4 = 54,
    ASTC_RGBA_5x5 = 55,
    ASTC_RGBA_6x6 = 56,
    ASTC_RGBA_8x8 = 57,
    ASTC_RGBA_10x10 = 58,
    ASTC_RGBA_12x12 = 59,
};

using ColorArray = scripting::Array<Color>;
using Color32Array = scripting::Array<Color32>;
using ByteArray = scripting::Array<uint8_t>;

// A 2D texture scripts can make, fill pixel by pixel, load from PNG or JPEG bytes, read back from
// the current render target and encode. Pixel access needs a readable texture: otherwise it raises
// QuarnEngine.QuarnException naming the texture.
//
// The C++ constructor makes the bare script object the native side binds to a texture it already
// has; script code writes `Texture2D::New(...)` where it would construct one.
class Texture2D : public Texture
{
public:
    // A new native texture of the size and format, with a full mip chain when mipmap is set. Sizes or
    // formats the native side refuses raise QuarnEngine.QuarnException "Failed to create texture
    // because of invalid parameters." and leave no native texture.
    static scripting::Ref<Texture2D> New(int32_t width, int32_t height, TextureFormat format, bool mipmap);
    // Makes the native texture and binds it to the script object; linear marks data that is not
    // colour, nativeTexture adopts an existing device texture (null: none).
    static void Internal_Create(const scripting::Ref<Texture2D>& self, int32_t width, int32_t height, TextureFormat format, bool mipmap,
                                bool linear, void* nativeTexture);

    int32_t get_mipmapCount();
    // The engine's built-in white texture.
    static scripting::Ref<Texture2D> get_whiteTexture();

    static void INTERNAL_CALL_SetPixel(const scripting::Ref<Texture2D>& self, int32_t x, int32_t y, Color& color);
    void SetPixel(int32_t x, int32_t y, Color color);
    Color GetPixel(int32_t x, int32_t y);
    // u and v from 0 to 1 over the texture.
    Color GetPixelBilinear(float u, float v);

    // The whole of level 0.
    void SetPixels(const scripting::Ref<ColorArray>& colors);
    // The whole of the level: (width >> miplevel) by (height >> miplevel), each at least 1.
    void SetPixels(const scripting::Ref<ColorArray>& colors, int32_t miplevel);
    // A block of the level, rows from the bottom.
    void SetPixels(int32_t x, int32_t y, int32_t blockWidth, int32_t blockHeight, const scripting::Ref<ColorArray>& colors, int32_t miplevel);

    // Replaces the contents with the decoded PNG or JPEG image; false when the bytes do not decode.
    bool LoadImage(const scripting::Ref<ByteArray>& data);

    // A new array of the level's pixels; null (after an error) for a level the texture lacks.
    scripting::Ref<Color32Array> GetPixels32();
    scripting::Ref<Color32Array> GetPixels32(int32_t miplevel);

    // Sends the pixels set so far to the device: Apply() is Apply(true, false).
    void Apply();
    void Apply(bool updateMipmaps, bool makeNoLongerReadable);

    static void INTERNAL_CALL_ReadPixels(const scripting::Ref<Texture2D>& self, Rect& source, int32_t destX, int32_t destY,
                                         bool recalculateMipMaps);
    // Copies the rectangle of the current render target into the texture at (destX, destY). Raises
    // System.Security.SecurityException while reading the screen is not permitted.
    void ReadPixels(Rect source, int32_t destX, int32_t destY, bool recalculateMipMaps);
    void ReadPixels(Rect source, int32_t destX, int32_t destY);

    // The texture as PNG bytes; null when encoding fails.
    scripting::Ref<ByteArray> EncodeToPNG();
};
} // namespace QuarnEngine
