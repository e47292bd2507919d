/*
 * Turns one sprite into UI vertices, cut to fillAmount along an axis or around its centre.
 * FillVertices picks the path from fillDirection: FillLinear emits a single quad, while FillRadial
 * spreads the sweep over quarter-turn segments whose BuildPolygon gives points in the unit square.
 * Both paths map fractions twice, onto the rectangle from GetDrawingRect for positions and onto
 * the sprite's outer UV rectangle for texture coordinates, then emit through AddVertex. The fields
 * are read anew at each fill, so a changed field shows once the vertices are marked dirty and
 * filled again.
 */
#include "Scripts/Kits/Vitrane/VitraneSpriteGraphic.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/DataUtility.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/Engine/UIVertex.h"
#include "Scripts/Kits/Vitrane/Gui/PelMath.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Vector2;

float VitraneLerpClamped(float a, float b, float t) { return a + (b - a) * VitraneMath::Unit(t); }

// A quadrant of the unit square with y pointing up, so top is the larger y.
struct VitraneQuadrantBox
{
    float left, top, right, bottom;
};

VitraneQuadrantBox VitraneBoxOf(int32_t quadrant)
{
    switch (quadrant)
    {
    case VitraneRadialSegment::kTopRight: return {0.5f, 1.0f, 1.0f, 0.5f};
    case VitraneRadialSegment::kBottomRight: return {0.5f, 0.5f, 1.0f, 0.0f};
    case VitraneRadialSegment::kBottomLeft: return {0.0f, 0.5f, 0.5f, 0.0f};
    default: return {0.0f, 1.0f, 0.5f, 0.5f};
    }
}

// The rays a segment sweeps from (u) and to (v), clockwise.
void VitraneRays(int32_t quadrant, bool counterClockwise, Vector2& u, Vector2& v)
{
    // A quadrant lies between two axis rays. Swapping them for a counter-clockwise sweep keeps
    // fraction 0 at the ray where the sweep enters, so BuildPolygon needs no direction test of its
    // own.
    const Vector2 up(0, 1), right(1, 0), down(0, -1), left(-1, 0);
    switch (quadrant)
    {
    case VitraneRadialSegment::kTopRight: u = up, v = right; break;
    case VitraneRadialSegment::kBottomRight: u = right, v = down; break;
    case VitraneRadialSegment::kBottomLeft: u = down, v = left; break;
    default: u = left, v = up; break;
    }
    if (counterClockwise)
        std::swap(u, v);
}
} // namespace

std::vector<Vector2> VitraneRadialSegment::BuildPolygon() const
{
    std::vector<Vector2> points;
    if (length == 0.0f)
        return points;
    // The exact comparison works because FillRadial stores a literal 1 or a difference that comes
    // out as 1 for a fully covered quarter. A whole quarter always has start 0, so start is not
    // consulted here.
    if (length == 1.0f)
    {
        const VitraneQuadrantBox box = VitraneBoxOf(quadrant);
        points = {Vector2(box.left, box.bottom), Vector2(box.left, box.top), Vector2(box.right, box.top), Vector2(box.right, box.bottom)};
        return points;
    }
    Vector2 u, v;
    VitraneRays(quadrant, counterClockwise, u, v);
    const Vector2 c(0.5f, 0.5f);
    // Maps a fraction of the quarter turn to the point where that angle's ray from the centre
    // meets the square's border. The first half runs along the edge that u points to, the second
    // along the edge that v points to. Measuring the second half back from v keeps the tangent's
    // angle at 45 degrees or less, where it stays finite.
    const auto at = [&](float f) {
        if (f < 0.5f)
        {
            // The last factor converts degrees to radians. Top right, clockwise, f = 0.25: k = 0.5
            // * tan(22.5 degrees), about 0.207, which gives the point (0.707, 1).
            const float k = 0.5f * std::tan(90.0f * f * 0.017453292f);
            return Vector2(c.x + 0.5f * u.x + k * v.x, c.y + 0.5f * u.y + k * v.y);
        }
        const float k = 0.5f * std::tan(90.0f * (1.0f - f) * 0.017453292f);
        return Vector2(c.x + 0.5f * v.x + k * u.x, c.y + 0.5f * v.y + k * u.y);
    };
    const float b = start;
    const float t = start + length;
    const Vector2 corner(c.x + 0.5f * u.x + 0.5f * v.x, c.y + 0.5f * u.y + 0.5f * v.y);
    // A part that crosses the diagonal needs the corner, or the polygon would cut it off: top
    // right, clockwise, 0 to 0.75 gives (0.5, 0.5), (0.5, 1), (1, 1), (1, 0.707). Otherwise the
    // end point is doubled, so each non-empty segment yields exactly four points and the vertex
    // list stays in groups of four.
    if (b < 0.5f && t > 0.5f)
        points = {c, at(b), corner, at(t)};
    else
        points = {c, at(b), at(t), at(t)};
    return points;
}

VitraneSpriteGraphic::VitraneSpriteGraphic() = default;
VitraneSpriteGraphic::~VitraneSpriteGraphic() = default;

// The amount is stored as given; the fill code passes it through VitraneMath::Unit when it is
// used. Writing the public field directly skips the dirty mark.
void VitraneSpriteGraphic::set_fillAmount(float value)
{
    fillAmount = value;
    MarkVerticesDirty();
}

// Falls back to the shared white texture, so there is a texture to return even without a sprite.
scripting::Ref<QuarnEngine::Texture> VitraneSpriteGraphic::GetMainTexture()
{
    if (QuarnEngine::Object::OperatorBool(sprite))
        return scripting::Ref<QuarnEngine::Texture>(sprite->get_texture());
    return scripting::Ref<QuarnEngine::Texture>(s_WhiteTexture);
}

void VitraneSpriteGraphic::MatchNativeSize()
{
    if (!QuarnEngine::Object::OperatorBool(sprite))
        return;
    const scripting::Ref<QuarnEngine::RectTransform> rect = GetRectTransform();
    const QuarnEngine::Rect pixels = sprite->get_rect();
    // Both anchors are brought to the same point first, because sizeDelta is relative to the
    // anchor span and equals the size only when that span is zero.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2(static_cast<float>(VitraneMath::RoundToInt(pixels.width)), static_cast<float>(VitraneMath::RoundToInt(pixels.height))));
    MarkAllDirty();
}

bool VitraneSpriteGraphic::GetDrawingRect(bool, QuarnEngine::Vector4& drawing)
{
    if (!QuarnEngine::Object::OperatorBool(sprite))
        return false;
    const QuarnEngine::Vector4 padding = QuarnEngine::Sprites::DataUtility::GetPadding(sprite);
    const QuarnEngine::Rect pixels = sprite->get_rect();
    const int32_t w = VitraneMath::RoundToInt(pixels.width);
    const int32_t h = VitraneMath::RoundToInt(pixels.height);
    // A sprite of no whole pixel has no padding fractions: it is not drawn.
    if (w == 0 || h == 0)
        return false;
    // Padding is in sprite pixels and is scaled to the rect. For a 50 pixel wide sprite with 5
    // padded on the left and 10 on the right, in a rect from x = 0 with width 100, the drawing
    // runs from 100 * 5 / 50 = 10 to 100 * 40 / 50 = 80.
    const QuarnEngine::Rect r = GetPixelAdjustedRect();
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    drawing = QuarnEngine::Vector4(r.x + r.width * padding.x / fw, r.y + r.height * padding.y / fh, r.x + r.width * (fw - padding.z) / fw,
                                   r.y + r.height * (fh - padding.w) / fh);
    return true;
}

void VitraneSpriteGraphic::LinearFractions(VitraneFillDirection direction, float amount, float& left, float& right, float& bottom, float& top)
{
    const float a = VitraneMath::Unit(amount);
    // Starts from the whole rectangle, so each case moves just the edges it cuts, and a direction
    // without a case keeps everything whatever the amount. With 0.25, RightToLeft gives left 0.75
    // and right 1, while ExpandHorizontal gives 0.375 and 0.625.
    left = 0.0f, right = 1.0f, bottom = 0.0f, top = 1.0f;
    switch (direction)
    {
    case VitraneFillDirection::LeftToRight: right = VitraneLerpClamped(0.0f, 1.0f, a); break;
    case VitraneFillDirection::RightToLeft: left = VitraneLerpClamped(1.0f, 0.0f, a); break;
    case VitraneFillDirection::BottomToTop: top = VitraneLerpClamped(0.0f, 1.0f, a); break;
    case VitraneFillDirection::TopToBottom: bottom = VitraneLerpClamped(1.0f, 0.0f, a); break;
    case VitraneFillDirection::ExpandHorizontal:
        left = VitraneLerpClamped(0.5f, 0.0f, a);
        right = VitraneLerpClamped(0.5f, 1.0f, a);
        break;
    case VitraneFillDirection::ExpandVertical:
        bottom = VitraneLerpClamped(0.5f, 0.0f, a);
        top = VitraneLerpClamped(0.5f, 1.0f, a);
        break;
    default: break;
    }
}

void VitraneSpriteGraphic::AddVertex(const scripting::Ref<VertexList>& vertices, float x, float y, Vector2 uv) const
{
    // Copies the default vertex so that the members not set here keep their default values.
    QuarnEngine::UIVertex vertex = QuarnEngine::UIVertex::defaultVertex;
    vertex.position = QuarnEngine::Vector3(x, y, 0.0f);
    vertex.color = QuarnEngine::Color32::FromColor(m_Color);
    vertex.uv0 = uv;
    vertices->Add(vertex);
}

void VitraneSpriteGraphic::FillVertices(const scripting::Ref<VertexList>& vertices)
{
    if (fillDirection == VitraneFillDirection::RadialClockwise || fillDirection == VitraneFillDirection::RadialCounterClockwise)
        FillRadial(vertices);
    else
        FillLinear(vertices);
}

// Builds one quad; without a drawable sprite it returns before touching the list.
void VitraneSpriteGraphic::FillLinear(const scripting::Ref<VertexList>& vertices)
{
    QuarnEngine::Vector4 d;
    if (!GetDrawingRect(false, d))
        return;
    float left, right, bottom, top;
    LinearFractions(fillDirection, fillAmount, left, right, bottom, top);
    const QuarnEngine::Vector4 outer = QuarnEngine::Sprites::DataUtility::GetOuterUV(sprite);
    // The texture is cut by the same fractions as the rectangle, so a partial fill reveals the
    // image instead of squeezing it. With outer x from 0.2 to 0.6, left 0.25 and right 0.75 give
    // 0.3 and 0.5.
    Vector2 uvMin(outer.x + left * (outer.z - outer.x), outer.y + bottom * (outer.w - outer.y));
    Vector2 uvMax(outer.z - (1.0f - right) * (outer.z - outer.x), outer.w - (1.0f - top) * (outer.w - outer.y));
    if (Vector2::OperatorNotEqual(uvOffset, Vector2()))
    {
        uvMin = Vector2(uvMin.x + uvOffset.x, uvMin.y + uvOffset.y);
        uvMax = Vector2(uvMax.x + uvOffset.x, uvMax.y + uvOffset.y);
    }
    // Scaling comes after the offset and is anchored at uvMin, so only uvMax moves: 0.3 to 0.5
    // with a scale of 2 becomes 0.3 to 0.7.
    if (Vector2::OperatorNotEqual(uvScale, Vector2(1.0f, 1.0f)))
        uvMax = Vector2(uvMin.x + (uvMax.x - uvMin.x) * uvScale.x, uvMin.y + (uvMax.y - uvMin.y) * uvScale.y);
    const float xl = d.x + (d.z - d.x) * left;
    const float xr = d.x + (d.z - d.x) * right;
    const float yb = d.y + (d.w - d.y) * bottom;
    const float yt = d.y + (d.w - d.y) * top;
    vertices->Clear();
    // Bottom left, top left, top right, bottom right: the same corner order as a whole radial
    // quadrant.
    AddVertex(vertices, xl, yb, Vector2(uvMin.x, uvMin.y));
    AddVertex(vertices, xl, yt, Vector2(uvMin.x, uvMax.y));
    AddVertex(vertices, xr, yt, Vector2(uvMax.x, uvMax.y));
    AddVertex(vertices, xr, yb, Vector2(uvMax.x, uvMin.y));
}

// Works in quarter turns: the sweep from s4 to e is split at whole numbers, and each piece becomes
// the start and length of one segment. There are two segments per quadrant because a full turn
// that begins inside a quarter ends in that same quarter, as two separate parts.
void VitraneSpriteGraphic::FillRadial(const scripting::Ref<VertexList>& vertices)
{
    const bool counterClockwise = fillDirection == VitraneFillDirection::RadialCounterClockwise;
    // By quadrant, then turn: the sweep visits them in its direction's order.
    VitraneRadialSegment segments[4][2] = {{VitraneRadialSegment(counterClockwise), VitraneRadialSegment(counterClockwise)},
                                           {VitraneRadialSegment(counterClockwise), VitraneRadialSegment(counterClockwise)},
                                           {VitraneRadialSegment(counterClockwise), VitraneRadialSegment(counterClockwise)},
                                           {VitraneRadialSegment(counterClockwise), VitraneRadialSegment(counterClockwise)}};
    for (int32_t q = 0; q < 4; ++q)
        segments[q][0].quadrant = segments[q][1].quadrant = q;
    // Both orders begin beside the upward ray, so position 0 is the top of the sprite in either
    // direction.
    static const int32_t kClockwise[4] = {VitraneRadialSegment::kTopRight, VitraneRadialSegment::kBottomRight, VitraneRadialSegment::kBottomLeft,
                                          VitraneRadialSegment::kTopLeft};
    static const int32_t kCounterClockwise[4] = {VitraneRadialSegment::kTopLeft, VitraneRadialSegment::kBottomLeft, VitraneRadialSegment::kBottomRight,
                                                 VitraneRadialSegment::kTopRight};
    const int32_t* sweep = counterClockwise ? kCounterClockwise : kClockwise;

    float s4 = 0.0f, e = 0.0f;
    PelMath::RadialSweep(VitraneMath::Number(radialOffset), VitraneMath::Unit(fillAmount) * VitraneMath::Number(radialLength), s4, e);
    for (int32_t i = static_cast<int32_t>(std::floor(s4)); i < static_cast<int32_t>(std::ceil(e)); ++i)
    {
        // The double modulo brings negative positions into 0 to 7 as well: i = -1 gives slot 7,
        // the fourth quadrant of the order on its second turn.
        const int32_t slot = ((i % 8) + 8) % 8;
        VitraneRadialSegment& segment = segments[sweep[slot % 4]][slot / 4];
        // Only the first piece can start inside its quarter, and only the last can end inside one.
        // For s4 = 0.5 and e = 2.25 the pieces are 0.5 with length 0.5, 0 with length 1, and 0
        // with length 0.25. When s4 equals e the length is 0 and nothing is drawn.
        segment.start = static_cast<float>(i) < s4 ? s4 - static_cast<float>(i) : 0.0f;
        segment.length = (e > static_cast<float>(i + 1) ? 1.0f : e - static_cast<float>(i)) - segment.start;
    }

    // Clearing before the sprite test leaves an empty list when there is nothing to draw.
    vertices->Clear();
    QuarnEngine::Vector4 d;
    if (!GetDrawingRect(false, d))
        return;
    const QuarnEngine::Vector4 outer = QuarnEngine::Sprites::DataUtility::GetOuterUV(sprite);
    const bool shifted = Vector2::OperatorNotEqual(uvOffset, Vector2());
    // The emission order is fixed and does not follow the sweep; segments the loop above did not
    // reach still have length 0 and add no points.
    for (int32_t quadrant : {VitraneRadialSegment::kTopRight, VitraneRadialSegment::kBottomRight, VitraneRadialSegment::kBottomLeft,
                             VitraneRadialSegment::kTopLeft})
        for (const VitraneRadialSegment& segment : segments[quadrant])
            for (const Vector2& p : segment.BuildPolygon())
            {
                Vector2 uv(outer.x + (outer.z - outer.x) * p.x, outer.y + (outer.w - outer.y) * p.y);
                if (shifted)
                    uv = Vector2(uv.x + uvOffset.x, uv.y + uvOffset.y);
                AddVertex(vertices, d.x + (d.z - d.x) * p.x, d.y + (d.w - d.y) * p.y, uv);
            }
}
} // namespace VitraneToolkit

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneSpriteGraphic, VitraneToolkit::kVitraneLibrary, "VitraneSpriteGraphic", VITRANE_SPRITE_GRAPHIC_FIELDS)
{
    c.Base<QuarnEngine::UI::StencilGraphic>();
}
