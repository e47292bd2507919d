// What a sprite appends to its panel's buffers: the plain quad with its linear fills, and the
// pie-shaped pieces of the radial fills.
#include <cmath>
#include <vector>

#include "Scripts/Engine/Mathf.h"
#include "Scripts/Kits/Pelkari/PelAtlas.h"
#include "Scripts/Kits/Pelkari/PelMath.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"

namespace PelLevelManager
{
namespace
{
using QuarnEngine::Rect;
using QuarnEngine::Vector2;

// The quadrants of the rectangle and the two copies of each in the sweep.
enum PelQuadrant
{
    kPelTopRight,
    kPelBottomRight,
    kPelBottomLeft,
    kPelTopLeft
};

struct PelRadialPiece
{
    float start = 0.0f;
    float length = 0.0f;
};

// The quadrant's edges in a rectangle of the size: left, top, right, bottom.
struct PelQuadrantBox
{
    float left, top, right, bottom;
};

PelQuadrantBox PelBoxOf(int quadrant, float w, float h)
{
    const float e = w * 0.5f;
    const float f = h * 0.5f;
    switch (quadrant)
    {
    case kPelTopRight: return {e, h, w, f};
    case kPelBottomRight: return {e, f, w, 0.0f};
    case kPelBottomLeft: return {0.0f, f, e, 0.0f};
    default: return {0.0f, h, e, f};
    }
}

// Where the sweeping ray starts in the quadrant (q = 0), its outer corner (q = 0.5) and its end (q = 1).
void PelSweepPoints(int quadrant, bool counterClockwise, float w, float h, Vector2& a0, Vector2& corner, Vector2& a1)
{
    const float e = w * 0.5f;
    const float f = h * 0.5f;
    switch (quadrant)
    {
    case kPelTopRight: a0 = Vector2(e, h), corner = Vector2(w, h), a1 = Vector2(w, f); break;
    case kPelBottomRight: a0 = Vector2(w, f), corner = Vector2(w, 0.0f), a1 = Vector2(e, 0.0f); break;
    case kPelBottomLeft: a0 = Vector2(e, 0.0f), corner = Vector2(0.0f, 0.0f), a1 = Vector2(0.0f, f); break;
    default: a0 = Vector2(0.0f, f), corner = Vector2(0.0f, h), a1 = Vector2(e, h); break;
    }
    if (counterClockwise)
        std::swap(a0, a1);
}

// The point of the quadrant's edge the ray at fraction q of the quarter turn meets, measured in the
// square of the quadrant.
Vector2 PelSweepPoint(float q, const Vector2& a0, const Vector2& corner, const Vector2& a1)
{
    const float folded = q < 0.5f ? q : 1.0f - q;
    const float k = std::tan(folded * 90.0f * 0.017453292f);
    const Vector2& from = q < 0.5f ? a0 : a1;
    return Vector2(from.x + (corner.x - from.x) * k, from.y + (corner.y - from.y) * k);
}

// The polygon of a piece in a rectangle of the size: none, the whole quadrant, or the centre, the
// start point, the corner when the piece sweeps past it, and the end point.
std::vector<Vector2> PelPiecePolygon(int quadrant, bool counterClockwise, const PelRadialPiece& piece, float w, float h)
{
    std::vector<Vector2> points;
    if (piece.length == 0.0f)
        return points;
    if (piece.length == 1.0f)
    {
        const PelQuadrantBox box = PelBoxOf(quadrant, w, h);
        points = {Vector2(box.left, box.bottom), Vector2(box.left, box.top), Vector2(box.right, box.top), Vector2(box.right, box.bottom)};
        return points;
    }
    Vector2 a0, corner, a1;
    PelSweepPoints(quadrant, counterClockwise, w, h, a0, corner, a1);
    const float a = piece.start;
    const float b = piece.start + piece.length;
    points.push_back(Vector2(w * 0.5f, h * 0.5f));
    points.push_back(PelSweepPoint(a, a0, corner, a1));
    if (a < 0.5f && b >= 0.5f)
        points.push_back(corner);
    points.push_back(PelSweepPoint(b, a0, corner, a1));
    return points;
}
} // namespace

const Rect* PelSprite::AtlasRegion(Rect& storage)
{
    if (inputType != PelSpriteInputType::Atlas || !QuarnEngine::Object::OperatorBool(atlas))
        return nullptr;
    const scripting::Ref<PelAtlasItem> item = atlas->GetItem(atlasItemGuid);
    if (!item)
        return nullptr;
    storage = item->region;
    return &storage;
}

void PelSprite::AppendVertex(PelGeometryBuffers& buffers, const QuarnEngine::Matrix4x4& toPanel, const Rect& rect, float x, float y, float u, float v,
                             const QuarnEngine::Color32& color, const Rect* region)
{
    const QuarnEngine::Vector3 local(x + rect.width * leftFactor, y + rect.height * bottomFactor, 0.0f);
    buffers.vertices.Add(toPanel.TransformPointProjective(local));
    buffers.colors.Add(color);
    if (region != nullptr)
        buffers.uvs.Add(Vector2(region->x + u * region->width, region->y + v * region->height));
    else
        buffers.uvs.Add(Vector2(u, v));
}

void PelSprite::AppendQuad(PelGeometryBuffers& buffers, const QuarnEngine::Matrix4x4& toPanel)
{
    const Vector2 own = get_size();
    const float w = own.x;
    const float h = own.y;
    float uL = textureOffset.x;
    float uB = textureOffset.y;
    float uR = uL + textureRepeat.x;
    float uT = uB + textureRepeat.y;
    float x0 = 0.0f, y0 = 0.0f, x1 = w, y1 = h;
    const float f = QuarnEngine::Mathf::ClampUnit(fillValue);
    fillValue = f;
#if PEL_BAR_KIT_INSTANCE
    // The bar kit's copy always spans the whole rectangle and fills within the opaque area: a moving
    // edge lies at its fraction e of the image, and its texture coordinate keeps the offset and repeat
    // (textureOffset + e for a left or bottom edge, textureOffset + textureRepeat - (1 - e) for a right
    // or top one).
    const Rect area(opaqueLeft, opaqueBottom, opaqueRight - opaqueLeft, opaqueTop - opaqueBottom);
    const auto lowEdge = [](float offset, float e) { return offset + e; };
    const auto highEdge = [](float offset, float repeat, float e) { return offset + repeat - (1.0f - e); };
#else
    Rect area(0.0f, 0.0f, 1.0f, 1.0f);
    if (fillOpaqueAreaOnly)
    {
        uL += opaqueLeft;
        uR += opaqueRight - 1.0f;
        uB += opaqueBottom;
        uT += opaqueTop - 1.0f;
        x0 = w * opaqueLeft;
        x1 = w * opaqueRight;
        y0 = h * opaqueBottom;
        y1 = h * opaqueTop;
        area = Rect(opaqueLeft, opaqueBottom, opaqueRight - opaqueLeft, opaqueTop - opaqueBottom);
    }
    // The moving edge's texture coordinate is the fill fraction itself.
    const auto lowEdge = [](float, float e) { return e; };
    const auto highEdge = [](float, float, float e) { return e; };
#endif
    if (f != 1.0f)
    {
        switch (fillType)
        {
        case PelFillType::LeftToRight:
        {
            const float e = area.get_xMin() + area.width * f;
            uR = highEdge(textureOffset.x, textureRepeat.x, e);
            x1 = w * e;
            break;
        }
        case PelFillType::RightToLeft:
        {
            const float e = area.get_xMax() - area.width * f;
            uL = lowEdge(textureOffset.x, e);
            x0 = w * e;
            break;
        }
        case PelFillType::BottomToTop:
        {
            const float e = area.get_yMin() + area.height * f;
            uT = highEdge(textureOffset.y, textureRepeat.y, e);
            y1 = h * e;
            break;
        }
        case PelFillType::TopToBottom:
        {
            const float e = area.get_yMax() - area.height * f;
            uB = lowEdge(textureOffset.y, e);
            y0 = h * e;
            break;
        }
        case PelFillType::ExpandHorizontal:
        {
            const float k = f * 0.5f + 0.5f;
            const float right = area.get_xMin() + k * area.width;
            const float left = area.get_xMax() - k * area.width;
            uR = highEdge(textureOffset.x, textureRepeat.x, right);
            x1 = w * right;
            uL = lowEdge(textureOffset.x, left);
            x0 = w * left;
            break;
        }
        case PelFillType::ExpandVertical:
        {
            const float k = f * 0.5f + 0.5f;
            const float top = area.get_yMin() + k * area.height;
            const float bottom = area.get_yMax() - k * area.height;
            uT = highEdge(textureOffset.y, textureRepeat.y, top);
            y1 = h * top;
            uB = lowEdge(textureOffset.y, bottom);
            y0 = h * bottom;
            break;
        }
        default: break;
        }
    }
    const Rect rect = GetRect();
    const QuarnEngine::Color32 color = QuarnEngine::Color32::FromColor(tint);
    Rect regionStorage;
    const Rect* region = AtlasRegion(regionStorage);
    AppendVertex(buffers, toPanel, rect, x0, y0, uL, uB, color, region);
    AppendVertex(buffers, toPanel, rect, x0, y1, uL, uT, color, region);
    AppendVertex(buffers, toPanel, rect, x1, y1, uR, uT, color, region);
    AppendVertex(buffers, toPanel, rect, x1, y0, uR, uB, color, region);
    const int32_t n = buffers.vertices.count();
    for (int32_t index : {n - 4, n - 3, n - 2, n - 4, n - 2, n - 1})
        buffers.indices.Add(index);
}

void PelSprite::AppendRadial(PelGeometryBuffers& buffers, const QuarnEngine::Matrix4x4& toPanel)
{
    const bool counterClockwise = fillType == PelFillType::RadialCounterClockwise;
    // Eight pieces: the four quadrants in sweep order, then their second copies.
    static const int kClockwiseQuadrants[4] = {kPelTopRight, kPelBottomRight, kPelBottomLeft, kPelTopLeft};
    static const int kCounterClockwiseQuadrants[4] = {kPelTopLeft, kPelBottomLeft, kPelBottomRight, kPelTopRight};
    const int* sweep = counterClockwise ? kCounterClockwiseQuadrants : kClockwiseQuadrants;
    PelRadialPiece pieces[4][2]; // by quadrant, then copy

    float s = 0.0f, e = 0.0f;
    PelMath::RadialSweep(radialStart, QuarnEngine::Mathf::ClampUnit(fillValue) * radialLength, s, e);
    for (int32_t i = static_cast<int32_t>(std::floor(s)); i < static_cast<int32_t>(std::ceil(e)); ++i)
    {
        const int32_t slot = ((i % 8) + 8) % 8;
        PelRadialPiece& piece = pieces[sweep[slot % 4]][slot / 4];
        piece.start = static_cast<float>(i) < s ? s - static_cast<float>(i) : 0.0f;
        piece.length = (e > static_cast<float>(i + 1) ? 1.0f : e - static_cast<float>(i)) - piece.start;
    }

    const Vector2 own = get_size();
    const Rect rect = GetRect();
    const QuarnEngine::Color32 color = QuarnEngine::Color32::FromColor(tint);
    Rect regionStorage;
    const Rect* region = AtlasRegion(regionStorage);
    // Output order: TR, TR', BR, BR', BL, BL', TL, TL', whatever the direction and the start.
    for (int quadrant : {kPelTopRight, kPelBottomRight, kPelBottomLeft, kPelTopLeft})
        for (int copy = 0; copy < 2; ++copy)
        {
            const PelRadialPiece& piece = pieces[quadrant][copy];
            const std::vector<Vector2> positions = PelPiecePolygon(quadrant, counterClockwise, piece, own.x, own.y);
            if (positions.empty())
                continue;
            const std::vector<Vector2> coordinates = PelPiecePolygon(quadrant, counterClockwise, piece, 1.0f, 1.0f);
            const int32_t b = buffers.vertices.count();
            for (size_t k = 0; k < positions.size(); ++k)
                AppendVertex(buffers, toPanel, rect, positions[k].x, positions[k].y, coordinates[k].x, coordinates[k].y, color, region);
            for (int32_t index : {b, b + 1, b + 2})
                buffers.indices.Add(index);
            if (positions.size() == 4)
                for (int32_t index : {b, b + 2, b + 3})
                    buffers.indices.Add(index);
        }
}
} // namespace PelLevelManager
