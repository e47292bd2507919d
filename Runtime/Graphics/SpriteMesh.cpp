#include "Runtime/Graphics/SpriteMesh.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Core/Log.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/SpriteOutlineGenerator.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Utilities/dynamic_array.h"

namespace
{
constexpr int32_t kSpriteMeshMinimumExtrude = 1;
constexpr int32_t kSpriteMeshMaximumExtrude = 32;
// The offset the outlines are pushed outwards by, in pixels.
constexpr float kSpriteMeshOutlineOffset = 1.0f;
// The most vertices 16-bit indices can address.
constexpr size_t kSpriteMeshMaximumVertices = 65536;
}

void GenerateSpriteMesh(int32_t textureInstanceID, const Rectf& rect, const Vector2f& offset, int32_t alphaTolerance,
                        int32_t holeDetection, int32_t extrude, int32_t simplifyMode, std::vector<std::vector<Vector2f>>* paths,
                        float pixelsToUnits, float detail, std::vector<SpriteVertex>* vertices, std::vector<uint16_t>* indices,
                        Rectf* bounds, Vector4f* uvTransform)
{
    const auto* texture = textureInstanceID != 0 ? dynamic_cast<Texture2D*>(ResolvePPtr(textureInstanceID)) : nullptr;
    if (texture == nullptr)
        return;
    const int textureWidth = texture->GetSourceWidth();
    const int textureHeight = texture->GetSourceHeight();

    // The whole pixels the rectangle touches; one column or row past the edge is tolerated and clipped.
    const float left = std::floor(rect.x);
    const float bottom = std::floor(rect.y);
    const float right = std::ceil(rect.x + rect.width);
    const float top = std::ceil(rect.y + rect.height);
    if (!(left >= 0.0f && bottom >= 0.0f && right <= static_cast<float>(textureWidth) + 1.0f &&
          top <= static_cast<float>(textureHeight) + 1.0f))
        return;
    const int x0 = static_cast<int>(left);
    const int y0 = static_cast<int>(bottom);
    const int x1 = std::min(static_cast<int>(right), textureWidth);
    const int y1 = std::min(static_cast<int>(top), textureHeight);
    const int w = x1 - x0;
    const int h = y1 - y0;
    // A negative rectangle size would make the window buffer's size negative.
    if (w < 0 || h < 0 || textureWidth <= 0 || textureHeight <= 0)
        return;

    // A pixel is solid when its alpha is greater than the tolerance, so a negative tolerance makes
    // every pixel solid and one of 255 or more none. The generator's threshold is a byte: a negative
    // tolerance is traced as threshold 0 over a window whose alpha is all raised to 255.
    const bool everyPixelSolid = alphaTolerance < 0;
    const auto threshold = static_cast<uint8_t>(std::clamp(alphaTolerance, 0, 255));

    // The whole first level is read, then the window copied out of it.
    dynamic_array<uint8_t> window(kMemTempAlloc);
    window.resize_uninitialized(size_t(w) * size_t(h) * 4);
    {
        dynamic_array<ColorRGBA32> whole(kMemTempAlloc);
        whole.resize_uninitialized(size_t(textureWidth) * size_t(textureHeight));
        if (!texture->GetPixels32(0, whole.data(), static_cast<int>(whole.size())))
        {
            ErrorString("Sprite outline generation failed - could not read texture pixel data. Did you forget to make the texture "
                        "readable?");
            return;
        }
        for (int row = 0; row < h; ++row)
        {
            const ColorRGBA32* source = whole.data() + size_t(y0 + row) * size_t(textureWidth) + size_t(x0);
            uint8_t* destination = window.data() + size_t(row) * size_t(w) * 4;
            for (int column = 0; column < w; ++column, destination += 4)
            {
                destination[0] = source[column].r;
                destination[1] = source[column].g;
                destination[2] = source[column].b;
                destination[3] = everyPixelSolid ? uint8_t(255) : source[column].a;
            }
        }
    }

    // An empty window has nothing to trace: no paths, the mesh as it was, and the window as bounds.
    const bool emptyWindow = w == 0 || h == 0;
    const int32_t dilation = std::clamp(extrude, kSpriteMeshMinimumExtrude, kSpriteMeshMaximumExtrude);
    const float amount = detail >= 0.0f ? 1.0f - std::clamp(detail, 0.0f, 1.0f) : detail;
    SpriteOutlineGenerator generator(kMemTempAlloc);
    if (!emptyWindow)
        generator.Generate(window.data(), w, h, threshold, static_cast<uint32_t>(holeDetection) & kSpriteOutlineKeepHoles, dilation,
                           simplifyMode, amount, kSpriteMeshOutlineOffset);
    const std::vector<OutlinePath>& traced = generator.GetPaths();

    // The pivot in window pixels.
    const float pivotX = static_cast<float>(w) * 0.5f + offset.x - (rect.x - static_cast<float>(x0));
    const float pivotY = static_cast<float>(h) * 0.5f + offset.y - (rect.y - static_cast<float>(y0));
    if (uvTransform != nullptr)
        *uvTransform = Vector4f(pixelsToUnits, pivotX + rect.x, pixelsToUnits, pivotY + rect.y);

    if (paths != nullptr)
    {
        for (const OutlinePath& path : traced)
        {
            std::vector<Vector2f> points;
            points.reserve(path.GetPoints().size());
            for (const OutlinePoint& point : path.GetPoints())
                points.emplace_back((point.x - pivotX) / pixelsToUnits, (point.y - pivotY) / pixelsToUnits);
            paths->push_back(std::move(points));
        }
    }

    if (vertices != nullptr || indices != nullptr)
    {
        std::vector<Vector2f> corners;
        std::vector<uint32_t> triangles;
        TriangulateOutlines(traced, corners, triangles);
        // Sprite indices are 16 bits wide: a larger outline would wrap into wrong triangles, so it
        // is reported and the mesh is left as it was.
        if (corners.size() > kSpriteMeshMaximumVertices)
        {
            ErrorString(FormatToString("Sprite mesh generation failed - the outline needs %u vertices, more than the %u a sprite "
                                       "mesh can index. Lower the mesh detail or use a full-rect mesh.",
                                       static_cast<unsigned>(corners.size()), static_cast<unsigned>(kSpriteMeshMaximumVertices))
                            .c_str());
            triangles.clear();
        }
        if (!triangles.empty())
        {
            // The outline triangles turn the other way round from the sprite's front faces.
            if (indices != nullptr)
            {
                indices->assign(triangles.rbegin(), triangles.rend());
            }
            if (vertices != nullptr)
            {
                vertices->clear();
                vertices->reserve(corners.size());
                for (const Vector2f& corner : corners)
                    vertices->push_back({Vector3f((corner.x - pivotX) / pixelsToUnits, (corner.y - pivotY) / pixelsToUnits, 0.0f),
                                         Vector2f(0.0f, 0.0f)});
            }
        }
    }

    if (bounds != nullptr && !GetOutlineBounds(traced, *bounds))
        *bounds = Rectf(0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h));
}
