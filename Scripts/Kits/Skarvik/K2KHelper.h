#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Matrix4x4.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Skarvik/K2KRect.h"

namespace QuarnEngine
{
class Texture2D;
}

namespace Skarvik
{
using K2KByteArray = scripting::Array<uint8_t>;

// The kit's small shared routines: alpha conversions, safe division, matrix builders, dampened motion
// and the alpha-image routines. Alpha images are byte arrays row by row (index x + y × width).
//
// The buffer routines fill one shared scratch buffer that the caller then copies out of; a routine
// that fills it and the caller that copies from it must not interleave with another filler. Main
// thread only.
//
// The kit's destroy routine (destroy an engine object when it is present, give none back so that the
// caller clears its reference) is the engine's own QuarnEngine::DestroyIfAlive, which every kit uses.
class K2KHelper final
{
public:
    K2KHelper() = delete;

    // The single-precision float nearest to 1/255.
    static constexpr float kByteToFloat = 1.0f / 255.0f;
    static float ConvertAlpha(uint8_t alpha) { return static_cast<float>(alpha) * kByteToFloat; }
    // a × 255 truncated toward zero, not clamped.
    static int32_t ConvertAlpha(float alpha) { return TruncateToInt(alpha * 255.0f); }
    // Clamped to 0..1 first, then as above: how a float alpha is written into an image.
    static uint8_t AlphaToByte(float alpha);
    // Truncation toward zero; values beyond the 32-bit range saturate and NaN gives 0, where a plain
    // conversion of such a value would be undefined.
    static int32_t TruncateToInt(float value);

    static void Zero(float& value) { value = 0.0f; }
    static void Zero(int32_t& value) { value = 0; }
    static float Reciprocal(float value) { return value == 0.0f ? 0.0f : 1.0f / value; }
    static float Divide(float a, float b) { return b == 0.0f ? 0.0f : a / b; }
    static bool InsideUv(float u, float v) { return u >= 0.0f && v >= 0.0f && u < 1.0f && v < 1.0f; }
    static bool InsideUv(const QuarnEngine::Vector2& uv) { return InsideUv(uv.x, uv.y); }
    // The arc tangent of v.x over v.y, in radians: 0 along +y, π/2 along +x.
    static float Atan2(const QuarnEngine::Vector2& v);
    static float InverseLerp(float a, float b, float value) { return a == b ? 0.0f : (value - a) / (b - a); }
    static float Lerp(float a, float b, float t) { return b * t + a * (1.0f - t); }
    static int32_t Lerp(uint8_t a, uint8_t b, float t);
    static bool AlphaIsValid(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height);
    static bool AlphaIsValid(const scripting::Ref<K2KByteArray>& data, const K2KRect& rect);

    static QuarnEngine::Matrix4x4 TranslationMatrix(float x, float y, float z);
    static QuarnEngine::Matrix4x4 TranslationMatrix(const QuarnEngine::Vector3& offset);
    static QuarnEngine::Matrix4x4 ScalingMatrix(float scale);
    static QuarnEngine::Matrix4x4 ScalingMatrix(float x, float y, float z);
    static QuarnEngine::Matrix4x4 ScalingMatrix(const QuarnEngine::Vector3& scale);
    static QuarnEngine::Matrix4x4 RotationMatrix(const QuarnEngine::Quaternion& rotation);

    // 1 − e^(−dampening × deltaTime).
    static float DampenFactor(float dampening, float deltaTime);
    // Moves current toward target by minStep × deltaTime plus the dampen factor of what remains,
    // never past the target.
    static float Dampen(float current, float target, float dampening, float deltaTime, float minStep);
    static QuarnEngine::Vector2 Dampen(const QuarnEngine::Vector2& current, const QuarnEngine::Vector2& target, float dampening,
                                       float deltaTime, float minStep);

    // The shared scratch buffer (null until a routine first fills it).
    static const scripting::Ref<K2KByteArray>& TempAlpha();
    // The scratch buffer as exactly width × height zero bytes. A size of 0 or less raises
    // System.ArgumentOutOfRangeException.
    static void PrepareTempAlpha(int32_t width, int32_t height);
    // Copies src's block [minX, maxX) × [minY, maxY) into the scratch buffer at (dstX, dstY), rows of
    // dstWidth. Indices outside either array raise System.IndexOutOfRangeException.
    static void CopyToTempAlpha(const scripting::Ref<K2KByteArray>& src, int32_t srcWidth, int32_t minX, int32_t maxX, int32_t minY,
                                int32_t maxY, int32_t dstX, int32_t dstY, int32_t dstWidth);
    // The alpha channel of the texture's block into the scratch buffer (exactly width × height bytes,
    // rows from the texture's first). False, changing nothing, for a missing texture or a block
    // outside it. The texture must be readable.
    static bool ReadTextureAlpha(const scripting::Ref<QuarnEngine::Texture2D>& texture, int32_t x, int32_t y, int32_t width, int32_t height);

    static uint8_t GetAlpha(const scripting::Ref<K2KByteArray>& data, int32_t x, int32_t y, int32_t width);
    static uint8_t GetAlphaOrZero(const scripting::Ref<K2KByteArray>& data, int32_t x, int32_t y, int32_t width, int32_t height);
    static uint8_t GetAlphaClamped(const scripting::Ref<K2KByteArray>& data, int32_t x, int32_t y, int32_t width, int32_t height);
    // Bilinear, with the image's corners at u, v = 0 and 1; the pixel reads go through GetAlpha.
    static int32_t SampleAlpha(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height, float u, float v);
    static int32_t SampleAlphaClamped(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height, float u, float v);
    // Replaces a complete image wider and higher than 2 by one of half the size, sampled from one old
    // pixel inside each edge; anything else is left alone.
    static void HalveAlpha(scripting::Ref<K2KByteArray>& data, int32_t& width, int32_t& height);
    // A three-tap box blur across, then down, in place; taps outside the image count as 0.
    static void BlurAlpha(const scripting::Ref<K2KByteArray>& data, int32_t width, int32_t height);
    // matrix maps the unit square of a stamp shape into alpha UV. Sets rect to the pixels the square
    // covers, clamped to the image, and matrix to its inverse; false, changing neither, when the
    // square collapses.
    static bool CalculateRect(QuarnEngine::Matrix4x4& matrix, K2KRect& rect, int32_t width, int32_t height);
};
} // namespace Skarvik
