// Stamping and slicing: a shape's alpha, placed in the world by a matrix and scaled by a hardness, is
// subtracted from the alpha image under it.
#include <cstdint>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Kits/Skarvik/K2KDestructible.h"
#include "Scripts/Kits/Skarvik/K2KTexts.h"

namespace Skarvik
{
using QuarnEngine::Matrix4x4;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;

// The factors apply from right to left: the unit square is centred on the origin, scaled, turned
// and then moved. With position (10, 5), size (2, 4) and angle 0, corner (0, 0) lands on (9, 3)
// and corner (1, 1) on (11, 7). Scaling has to come before the turn, or the rectangle would be
// skewed.
Matrix4x4 K2KDestructible::CalculateStampMatrix(Vector2 position, Vector2 size, float angle)
{
    return K2KHelper::TranslationMatrix(position.x, position.y, 0.0f) *
           K2KHelper::RotationMatrix(QuarnEngine::Quaternion::Euler(0.0f, 0.0f, angle)) * K2KHelper::ScalingMatrix(size.x, size.y, 1.0f) *
           K2KHelper::TranslationMatrix(-0.5f, -0.5f, 0.0f);
}

// A slice is a stamp centred between the two points, as wide as the thickness and as tall as the
// cut is long. From (0, 0) to (0, 6) with thickness 0.5 the centre is (0, 3) and the size (0.5,
// 6).
Matrix4x4 K2KDestructible::CalculateSliceMatrix(Vector2 start, Vector2 end, float thickness)
{
    const Vector2 middle = (start + end) * 0.5f;
    const Vector2 d = end - start;
    // 57.29578 is 180 divided by pi, since the stamp matrix takes its angle in degrees.
    const float angle = K2KHelper::Atan2(d) * -57.29578f;
    return CalculateStampMatrix(middle, Vector2(thickness, d.get_magnitude()), angle);
}

void K2KDestructible::StampAll(Matrix4x4 matrix, const scripting::Ref<QuarnEngine::Texture2D>& shape, float hardness, int32_t layerMask)
{
    const scripting::Ref<K2KDestructibleList>& all = AllDestructibles();
    // Destructibles a split appends during the walk lie beyond its start and are not stamped.
    for (int32_t i = all->Count() - 1; i >= 0; --i)
    {
        const scripting::Ref<K2KDestructible> destructible = all->Get(i);
        if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(destructible)) || destructible->Indestructible)
            continue;
        // The remainder keeps the shift below 32, beyond which it is undefined for a 32-bit value.
        // Layer 8 is tested against mask bit 256.
        const uint32_t layer = static_cast<uint32_t>(destructible->get_gameObject()->get_layer()) % 32u;
        if ((static_cast<uint32_t>(layerMask) & (1u << layer)) == 0)
            continue;
        // Stamp does not make the Begin and End calls itself, so each destructible gets its own
        // pair around its stamp.
        destructible->BeginAlphaModifications();
        destructible->Stamp(matrix, shape, hardness);
        destructible->EndAlphaModifications();
    }
}

void K2KDestructible::StampAll(Vector2 position, Vector2 size, float angle, const scripting::Ref<QuarnEngine::Texture2D>& shape,
                               float hardness, int32_t layerMask)
{
    StampAll(CalculateStampMatrix(position, size, angle), shape, hardness, layerMask);
}

void K2KDestructible::SliceAll(Vector2 start, Vector2 end, float thickness, const scripting::Ref<QuarnEngine::Texture2D>& shape,
                               float hardness, int32_t layerMask)
{
    StampAll(CalculateSliceMatrix(start, end, thickness), shape, hardness, layerMask);
}

// Reads a single texel without blending: u of 0.5 on a texture 64 wide reads column 32.
float K2KDestructible::SampleAlpha(const scripting::Ref<QuarnEngine::Texture2D>& texture, float u, float v)
{
    const int32_t x = K2KHelper::TruncateToInt(u * static_cast<float>(texture->get_width()));
    const int32_t y = K2KHelper::TruncateToInt(v * static_cast<float>(texture->get_height()));
    return texture->GetPixel(x, y).a;
}

float K2KDestructible::SampleHardness(float u, float v)
{
    return SampleAlpha(HardnessTex, u, v);
}

// The image is checked before the arguments, so an invalid alpha image throws even when there is
// no shape or the hardness is zero. Position and size are in world space, because the matrix is
// combined with the world-to-alpha matrix.
void K2KDestructible::Stamp(Matrix4x4 matrix, const scripting::Ref<QuarnEngine::Texture2D>& shape, float hardness)
{
    if (!get_AlphaIsValid())
        throw System::InvalidOperationException(K2KTexts::kInvalidAlpha);
    if (!QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(shape)) || hardness <= 0.0f)
        return;
    Matrix4x4 m = get_WorldToAlphaMatrix() * matrix;
    K2KRect footprint;
    if (!K2KHelper::CalculateRect(m, footprint, alphaWidth, alphaHeight))
        return;
    const bool hardnessTex = QuarnEngine::Object::OperatorBool(scripting::Ref<QuarnEngine::Object>(HardnessTex));
    const float sx = K2KHelper::Reciprocal(static_cast<float>(alphaWidth));
    const float sy = K2KHelper::Reciprocal(static_cast<float>(alphaHeight));
    // Where the alpha image lies in the whole sprite, for reading the hardness texture.
    const float hardnessOffsetX = (alphaRect.x - mainRect.x) / mainRect.width;
    const float hardnessOffsetY = (alphaRect.y - mainRect.y) / mainRect.height;
    const float hardnessScaleX = alphaRect.width / mainRect.width;
    const float hardnessScaleY = alphaRect.height / mainRect.height;
    // The maximum edges of the footprint are exclusive.
    for (int32_t y = footprint.MinY; y < footprint.MaxY; ++y)
    {
        for (int32_t x = footprint.MinX; x < footprint.MaxX; ++x)
        {
            // Samples at the middle of the pixel, in 0 to 1 coordinates: on an image 4 wide, pixel
            // 0 is at 0.125 and pixel 3 at 0.875.
            const Vector3 centre(sx * 0.5f + sx * static_cast<float>(x), sy * 0.5f + sy * static_cast<float>(y), 0.0f);
            const Vector3 uv = m.TransformPointProjective(centre);
            if (!K2KHelper::InsideUv(uv.x, uv.y))
                continue;
            const int32_t index = x + y * alphaWidth;
            float alpha;
            if (!hardnessTex)
                alpha = GetAlpha(index) - SampleAlpha(shape, uv.x, uv.y) * hardness;
            else
            {
                // If the alpha image begins a quarter of the way across the sprite and covers half
                // its width, its middle reads the hardness texture at 0.25 + 0.5 * 0.5 = 0.5.
                const float hu = hardnessOffsetX + hardnessScaleX * centre.x;
                const float hv = hardnessOffsetY + hardnessScaleY * centre.y;
                if (!K2KHelper::InsideUv(hu, hv))
                    continue;
                const float n = SampleAlpha(shape, uv.x, uv.y) * hardness;
                const float h = SampleHardness(hu, hv);
                // The hardness texture is a threshold, and just the excess is removed. A stamp
                // strength of 0.8 over a hardness of 0.5 takes away 0.3; over 0.9 the pixel stays
                // as it was.
                if (!(n > h))
                    continue;
                alpha = GetAlpha(index) - (n - h);
            }
            // The difference can be negative, as with 0.2 - 0.8 = -0.6, and is passed on without
            // clamping here.
            SetAlpha(index, alpha);
        }
    }
    // The whole footprint is added, including pixels the loop skipped, so the rectangle may be
    // larger than the real change.
    modifiedRect.Add(footprint);
}

void K2KDestructible::Stamp(Vector2 position, Vector2 size, float angle, const scripting::Ref<QuarnEngine::Texture2D>& shape, float hardness)
{
    Stamp(CalculateStampMatrix(position, size, angle), shape, hardness);
}

void K2KDestructible::Slice(Vector2 start, Vector2 end, float thickness, const scripting::Ref<QuarnEngine::Texture2D>& shape,
                            float hardness)
{
    Stamp(CalculateSliceMatrix(start, end, thickness), shape, hardness);
}
} // namespace Skarvik
