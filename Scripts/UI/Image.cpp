/*
 * Draws a sprite, or a plain coloured quad when there is none, and answers hit tests by the
 * sprite's alpha. FillVertices picks a builder by image type; the builders work out positions and
 * texture coordinates in the same corner order, cut both alike and append them through AddQuad.
 * Sliced and filled builds go through static scratch corners, so their contents last for one
 * build. The setters skip unchanged values and otherwise mark the graphic dirty, which leaves the
 * building to a later rebuild. IsValidRaycastLocation goes the other way, from a screen point back
 * to a pixel of the sprite's texture.
 */
#include "Scripts/UI/Image.h"

#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/AnnotationAttributes.h"
#include "Scripts/Engine/Camera.h"
#include "Scripts/Engine/Canvas.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/DataUtility.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/EngineAttributes.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Engine/RectTransformUtility.h"
#include "Scripts/Engine/SerializeField.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/Texture2D.h"
#include "Scripts/UI/UILibrary.h"

namespace QuarnEngine::UI
{
namespace
{
using Sprites::DataUtility;

// Scratch corners of the sliced build (the four grid lines per axis) and of the filled build (the
// quad being cut), shared by every image: builds run on the main thread only.
Vector2 s_SlicedPositions[4];
// Entry i holds the x of vertical line i and the y of horizontal line i; the grid loop reads the
// two axes of an entry separately.
Vector2 s_SlicedUVs[4];
Vector2 s_FilledPositions[4];
Vector2 s_FilledUVs[4];

// Fills below this share draw nothing, both for a whole image and for one piece of a radial fill.
constexpr float kFillEpsilon = 0.001f;
// A region may hold this many tiles per axis; beyond it the tiles grow.
constexpr float kMaxTilesPerAxis = 100.0f;
constexpr float kQuarterTurn = 1.5707964f;
constexpr int32_t kDebugLevelError = 2;

// Asks the engine object's own bool conversion instead of testing the pointer; where it is false,
// callers use a fallback or return early.
bool ImageIsAlive(const scripting::Ref<Object>& object)
{
    return Object::OperatorBool(object);
}

// The fill origin may hold any value a script stores; the corner arithmetic wants 0..3.
int32_t CornerOf(int64_t value)
{
    // The remainder of a negative value is negative in C++, so 4 is added before the second
    // remainder: -1 gives 3 and 5 gives 1.
    return static_cast<int32_t>(((value % 4) + 4) % 4);
}

// Sets the quad's corners (bottom-left, top-left, top-right, bottom-right) to the fractions of the
// rectangle (x0, y0)-(x1, y1).
void SetQuadFraction(Vector2* quad, float x0, float y0, float x1, float y1, float fx0, float fy0, float fx1, float fy1)
{
    // The bounds come in by value and stay unchanged, so a caller can set the quad to another part
    // after an earlier cut. Bounds 0 and 200 with fractions 0.5 and 1 give 100 to 200.
    quad[0].x = quad[1].x = Mathf::Lerp(x0, x1, fx0);
    quad[2].x = quad[3].x = Mathf::Lerp(x0, x1, fx1);
    quad[0].y = quad[3].y = Mathf::Lerp(y0, y1, fy0);
    quad[1].y = quad[2].y = Mathf::Lerp(y0, y1, fy1);
}

// Keeps the share `amount` of one axis of the quad, from its far end when asked, with the texture
// coordinates cut alike.
void CutLinearFill(float& p0, float& p1, float& t0, float& t1, float amount, bool fromFar)
{
    // One end stays put and the other moves toward it: an axis from 0 to 200 with amount 0.25
    // keeps 0 to 50, or 150 to 200 from the far end.
    const float fill = (t1 - t0) * amount;
    if (fromFar)
    {
        p0 = p1 - (p1 - p0) * amount;
        t0 = t1 - fill;
    }
    else
    {
        p1 = p0 + (p1 - p0) * amount;
        t1 = t0 + fill;
    }
}

// Moves the corners of one quad so that only the part swept by the angle whose cosine and sine are
// given stays, turning around `corner`. Each lerp reads the points as earlier steps left them.
void RadialCutCorners(Vector2* a, float c, float s, bool invert, int32_t corner)
{
    // Corner numbers run clockwise from bottom-left, so i2 is the opposite corner and i1 and i3
    // are the neighbours. The angle is measured from the quad's horizontal edge at the turning
    // corner; a plain cut keeps the side next to that edge, an inverted one the side next to the
    // vertical edge.
    const int32_t i0 = corner;
    const int32_t i1 = (corner + 1) % 4;
    const int32_t i2 = (corner + 2) % 4;
    const int32_t i3 = (corner + 3) % 4;
    // At an odd corner i1 lies at the same height as the turning corner and i3 above or below it;
    // at an even corner it is the other way round, hence the two mirrored branches.
    if ((corner & 1) == 1)
    {
        // Past 45 degrees the cut line leaves through the far horizontal edge, so the pair is
        // scaled until s is 1 and c is the share of the width where it leaves: at 60 degrees 0.5 /
        // 0.866, about 0.58.
        if (s > c)
        {
            c /= s;
            s = 1.0f;
            if (invert)
            {
                // A triangle is left here: with the last step below, i1 and i2 end on the same
                // point, which keeps the quad at four vertices.
                a[i1].x = Mathf::Lerp(a[i0].x, a[i2].x, c);
                a[i2].x = a[i1].x;
            }
        }
        else if (c > s)
        {
            // Below 45 degrees the line leaves through the far vertical edge, and s becomes the
            // share of the height.
            s /= c;
            c = 1.0f;
            if (!invert)
            {
                a[i2].y = Mathf::Lerp(a[i0].y, a[i2].y, s);
                a[i3].y = a[i2].y;
            }
        }
        else
        {
            // At 45 degrees the line runs to the opposite corner, and the last step folds one
            // neighbour onto it.
            c = 1.0f;
            s = 1.0f;
        }
        // Brings a neighbour of the turning corner onto the cut line. This runs for each angle,
        // while the moves above are needed just when a triangle is left.
        if (!invert)
            a[i3].x = Mathf::Lerp(a[i0].x, a[i2].x, c);
        else
            a[i1].y = Mathf::Lerp(a[i0].y, a[i2].y, s);
    }
    else
    {
        // The same steps with i1 and i3 in swapped roles: from corner 0 at 30 degrees, a plain cut
        // leaves bottom-left, bottom-right and the point about 0.58 up the right edge.
        if (c > s)
        {
            s /= c;
            c = 1.0f;
            if (!invert)
            {
                a[i1].y = Mathf::Lerp(a[i0].y, a[i2].y, s);
                a[i2].y = a[i1].y;
            }
        }
        else if (s > c)
        {
            c /= s;
            s = 1.0f;
            if (invert)
            {
                a[i2].x = Mathf::Lerp(a[i0].x, a[i2].x, c);
                a[i3].x = a[i2].x;
            }
        }
        else
        {
            c = 1.0f;
            s = 1.0f;
        }
        if (invert)
            a[i3].y = Mathf::Lerp(a[i0].y, a[i2].y, s);
        else
            a[i1].x = Mathf::Lerp(a[i0].x, a[i2].x, c);
    }
}

// Per-axis views of the four-float records: index 0 and 2 are x (left, right), 1 and 3 are y.
void ToArray(Vector4 v, float* out)
{
    out[0] = v.x;
    out[1] = v.y;
    out[2] = v.z;
    out[3] = v.w;
}
} // namespace

Image::Image() = default;
Image::~Image() = default;

void Image::SetSprite(const scripting::Ref<Sprite>& value)
{
    // Compares the references themselves, so setting the same sprite twice costs no rebuild. A new
    // one marks everything dirty, since the texture and the preferred size are read from it too.
    if (m_Sprite.Get() == value.Get())
        return;
    m_Sprite = value;
    MarkAllDirty();
}

void Image::SetOverrideSprite(const scripting::Ref<Sprite>& value)
{
    if (m_OverrideSprite.Get() == value.Get())
        return;
    m_OverrideSprite = value;
    MarkAllDirty();
}

scripting::Ref<Sprite> Image::GetActiveSprite() const
{
    // The override wins while it is alive; once it is gone the stored sprite is returned again.
    return ImageIsAlive(scripting::Ref<Object>(m_OverrideSprite)) ? m_OverrideSprite : m_Sprite;
}

void Image::SetImageType(ImageType value)
{
    if (m_Type == value)
        return;
    m_Type = value;
    MarkVerticesDirty();
}

void Image::SetPreserveAspect(bool value)
{
    if (m_PreserveAspect == value)
        return;
    m_PreserveAspect = value;
    MarkVerticesDirty();
}

void Image::SetFillCenter(bool value)
{
    if (m_FillCenter == value)
        return;
    m_FillCenter = value;
    MarkVerticesDirty();
}

void Image::SetFillMethod(FillMethod value)
{
    if (m_FillMethod == value)
        return;
    m_FillMethod = value;
    MarkVerticesDirty();
    // The same number means something else under another method, an end of the axis for linear
    // fills and a corner or side for radial ones. A caller that wants a certain origin must
    // therefore set the method first.
    m_FillOrigin = 0;
}

void Image::SetFillAmount(float value)
{
    // Clamped before the comparison, so 1.7 on an image already at 1 changes nothing.
    value = Mathf::ClampUnit(value);
    if (m_FillAmount == value)
        return;
    m_FillAmount = value;
    MarkVerticesDirty();
}

void Image::SetFillClockwise(bool value)
{
    if (m_FillClockwise == value)
        return;
    m_FillClockwise = value;
    MarkVerticesDirty();
}

void Image::SetFillOrigin(int32_t value)
{
    if (m_FillOrigin == value)
        return;
    // Stored as given: linear fills test it for 1, and radial fills wrap it with CornerOf.
    m_FillOrigin = value;
    MarkVerticesDirty();
}

scripting::Ref<Texture> Image::GetMainTexture()
{
    scripting::Ref<Sprite> sprite = GetActiveSprite();
    // White lets the vertex colour show unchanged on an image without a sprite.
    if (!ImageIsAlive(scripting::Ref<Object>(sprite)))
        return scripting::Ref<Texture>(s_WhiteTexture);
    return scripting::Ref<Texture>(sprite->get_texture());
}

bool Image::HasBorder() const
{
    scripting::Ref<Sprite> sprite = GetActiveSprite();
    return ImageIsAlive(scripting::Ref<Object>(sprite)) && sprite->get_border().get_sqrMagnitude() > 0.0f;
}

float Image::GetPixelsPerUnit()
{
    float spritePixelsPerUnit = Sprite::kDefaultPixelsPerUnit;
    if (ImageIsAlive(scripting::Ref<Object>(m_Sprite)))
        spritePixelsPerUnit = m_Sprite->get_pixelsPerUnit();
    float referencePixelsPerUnit = 100.0f;
    scripting::Ref<Canvas> canvas = GetCanvas();
    if (ImageIsAlive(scripting::Ref<Object>(canvas)))
        referencePixelsPerUnit = canvas->get_referencePixelsPerUnit();
    // A sprite of 200 pixels per unit on a canvas whose reference is 100 gives 2, so callers that
    // divide pixels by it get half the pixel size.
    return spritePixelsPerUnit / referencePixelsPerUnit;
}

void Image::MatchNativeSize()
{
    scripting::Ref<Sprite> sprite = GetActiveSprite();
    if (!ImageIsAlive(scripting::Ref<Object>(sprite)))
        return;
    const float pixelsPerUnit = GetPixelsPerUnit();
    const Rect spriteRect = sprite->get_rect();
    scripting::Ref<RectTransform> rect = GetRectTransform();
    // With both anchors on one point the size delta is the size itself. A sprite 200 pixels wide
    // at a ratio of 2 becomes 100 wide.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2(spriteRect.width / pixelsPerUnit, spriteRect.height / pixelsPerUnit));
    MarkAllDirty();
}

float Image::GetPreferredSize(int32_t axis)
{
    scripting::Ref<Sprite> sprite = GetActiveSprite();
    if (!ImageIsAlive(scripting::Ref<Object>(sprite)))
        return 0.0f;
    // Sliced and tiled images stretch: only their borders need room.
    if (m_Type == ImageType::Sliced || m_Type == ImageType::Tiled)
        return DataUtility::GetMinSize(sprite)[axis] / GetPixelsPerUnit();
    const Rect spriteRect = sprite->get_rect();
    return (axis == 0 ? spriteRect.width : spriteRect.height) / GetPixelsPerUnit();
}

void Image::ValidateAfterLoad()
{
    // Loaded values have not passed through the setters, so they are put in range here. Linear
    // fills have origins 0 and 1, radial ones 0 to 3; anything else becomes 0 and is not wrapped
    // as CornerOf does.
    if (m_FillOrigin < 0)
        m_FillOrigin = 0;
    else if ((m_FillMethod == FillMethod::Horizontal || m_FillMethod == FillMethod::Vertical) && m_FillOrigin > 1)
        m_FillOrigin = 0;
    else if (m_FillOrigin > 3)
        m_FillOrigin = 0;
    m_FillAmount = Mathf::ClampUnit(m_FillAmount);
}

// Returns left, bottom, right and top in the graphic's local space, with the sprite's padding
// taken off.
Vector4 Image::ComputeDrawRect(bool preserveAspect)
{
    scripting::Ref<Sprite> sprite = GetActiveSprite();
    const bool hasSprite = ImageIsAlive(scripting::Ref<Object>(sprite));
    const Vector4 padding = hasSprite ? DataUtility::GetPadding(sprite) : Vector4::get_zero();
    Vector2 size = Vector2::get_zero();
    if (hasSprite)
    {
        const Rect spriteRect = sprite->get_rect();
        size = Vector2(spriteRect.width, spriteRect.height);
    }
    Rect r = GetPixelAdjustedRect();

    // The padding is a share of the sprite's whole pixel size; a sprite that rounds to no pixels on
    // an axis has no share to give, so it is drawn over the whole rect.
    const float w = Mathf::Round(size.x);
    const float h = Mathf::Round(size.y);
    Vector4 v(0.0f, 0.0f, 1.0f, 1.0f);
    // A sprite 100 wide with padding 10 on the left and 20 on the right covers the shares 0.1 to
    // 0.8 of the width.
    if (w != 0.0f && h != 0.0f)
        v = Vector4(padding.x / w, padding.y / h, (w - padding.z) / w, (h - padding.w) / h);

    // Shrinks the side that is too long and shares out the freed length by the pivot. A 2:1 sprite
    // in a 100 by 100 rectangle gets a height of 50, and a pivot of 0.5 moves it up by 25.
    if (preserveAspect && size.get_sqrMagnitude() > 0.0f)
    {
        const float spriteRatio = size.x / size.y;
        const float rectRatio = r.width / r.height;
        const Vector2 pivot = GetRectTransform()->get_pivot();
        if (spriteRatio > rectRatio)
        {
            const float oldHeight = r.height;
            r.height = r.width * (1.0f / spriteRatio);
            r.y += (oldHeight - r.height) * pivot.y;
        }
        else
        {
            const float oldWidth = r.width;
            r.width = r.height * spriteRatio;
            r.x += (oldWidth - r.width) * pivot.x;
        }
    }
    return Vector4(r.x + r.width * v.x, r.y + r.height * v.y, r.x + r.width * v.z, r.y + r.height * v.w);
}

void Image::FillVertices(const scripting::Ref<VertexList>& vertices)
{
    if (!ImageIsAlive(scripting::Ref<Object>(GetActiveSprite())))
    {
        // Without a sprite the base class's single coloured quad is used, whatever the image type.
        Graphic::FillVertices(vertices);
        return;
    }
    switch (m_Type)
    {
    case ImageType::Simple: BuildSimple(vertices, m_PreserveAspect); break;
    case ImageType::Sliced: BuildSliced(vertices); break;
    case ImageType::Tiled: BuildTiled(vertices); break;
    case ImageType::Filled: BuildFilled(vertices, m_PreserveAspect); break;
    }
}

void Image::AddQuad(const scripting::Ref<VertexList>& vertices, Vector2 positionMin, Vector2 positionMax, Vector2 uvMin, Vector2 uvMax) const
{
    // Bottom-left, top-left, top-right, bottom-right: the fill code indexes its corners in this
    // same order.
    const Vector2 positions[4] = {positionMin, Vector2(positionMin.x, positionMax.y), positionMax, Vector2(positionMax.x, positionMin.y)};
    const Vector2 uvs[4] = {uvMin, Vector2(uvMin.x, uvMax.y), uvMax, Vector2(uvMax.x, uvMin.y)};
    AddQuad(vertices, positions, uvs);
}

void Image::AddQuad(const scripting::Ref<VertexList>& vertices, const Vector2* positions, const Vector2* uvs) const
{
    UIVertex vertex = UIVertex::defaultVertex;
    vertex.color = Color32(m_Color);
    for (int32_t i = 0; i < 4; ++i)
    {
        vertex.position = Vector3(positions[i].x, positions[i].y, 0.0f);
        vertex.uv0 = uvs[i];
        vertices->Add(vertex);
    }
}

void Image::BuildSimple(const scripting::Ref<VertexList>& vertices, bool preserveAspect)
{
    const Vector4 d = ComputeDrawRect(preserveAspect);
    scripting::Ref<Sprite> sprite = GetActiveSprite();
    const Vector4 outer = ImageIsAlive(scripting::Ref<Object>(sprite)) ? DataUtility::GetOuterUV(sprite) : Vector4::get_zero();
    AddQuad(vertices, Vector2(d.x, d.y), Vector2(d.z, d.w), Vector2(outer.x, outer.y), Vector2(outer.z, outer.w));
}

Vector4 Image::AdjustBorders(Vector4 border, Rect rect)
{
    float b[4];
    ToArray(border, b);
    const float size[2] = {rect.width, rect.height};
    for (int32_t axis = 0; axis < 2; ++axis)
    {
        const float combined = b[axis] + b[axis + 2];
        // Borders that do not fit are shrunk by one ratio, so they meet instead of overlapping: 30
        // and 10 in a width of 20 become 15 and 5. The zero test keeps the division valid.
        if (combined != 0.0f && size[axis] < combined)
        {
            const float ratio = size[axis] / combined;
            b[axis] *= ratio;
            b[axis + 2] *= ratio;
        }
    }
    return Vector4(b[0], b[1], b[2], b[3]);
}

void Image::BuildSliced(const scripting::Ref<VertexList>& vertices)
{
    if (!HasBorder())
    {
        // With no border there is no grid, so the sprite is stretched as one quad without keeping
        // its aspect.
        BuildSimple(vertices, false);
        return;
    }
    scripting::Ref<Sprite> sprite = GetActiveSprite();
    const Vector4 outer = DataUtility::GetOuterUV(sprite);
    const Vector4 inner = DataUtility::GetInnerUV(sprite);
    const Rect r = GetPixelAdjustedRect();
    const float pixelsPerUnit = GetPixelsPerUnit();
    const Vector4 border = AdjustBorders(sprite->get_border() / pixelsPerUnit, r);
    const Vector4 padding = DataUtility::GetPadding(sprite) / pixelsPerUnit;

    // The lines are measured from the rectangle's lower-left corner first and shifted by its
    // position after. A width of 100 with borders of 10 and no padding gives 0, 10, 90 and 100.
    s_SlicedPositions[0] = Vector2(padding.x, padding.y);
    s_SlicedPositions[1] = Vector2(border.x, border.y);
    s_SlicedPositions[2] = Vector2(r.width - border.z, r.height - border.w);
    s_SlicedPositions[3] = Vector2(r.width - padding.z, r.height - padding.w);
    for (Vector2& position : s_SlicedPositions)
    {
        position.x += r.x;
        position.y += r.y;
    }
    s_SlicedUVs[0] = Vector2(outer.x, outer.y);
    s_SlicedUVs[1] = Vector2(inner.x, inner.y);
    s_SlicedUVs[2] = Vector2(inner.z, inner.w);
    s_SlicedUVs[3] = Vector2(outer.z, outer.w);

    for (int32_t x = 0; x < 3; ++x)
    {
        for (int32_t y = 0; y < 3; ++y)
        {
            // Column 1, row 1 is the middle cell; leaving it out draws a frame of eight quads.
            if (!m_FillCenter && x == 1 && y == 1)
                continue;
            AddQuad(vertices, Vector2(s_SlicedPositions[x].x, s_SlicedPositions[y].y),
                    Vector2(s_SlicedPositions[x + 1].x, s_SlicedPositions[y + 1].y), Vector2(s_SlicedUVs[x].x, s_SlicedUVs[y].y),
                    Vector2(s_SlicedUVs[x + 1].x, s_SlicedUVs[y + 1].y));
        }
    }
}

void Image::BuildTiled(const scripting::Ref<VertexList>& vertices)
{
    scripting::Ref<Sprite> sprite = GetActiveSprite();
    Vector4 outer = Vector4::get_zero();
    Vector4 inner = Vector4::get_zero();
    Vector4 border = Vector4::get_zero();
    Vector2 spriteSize(100.0f, 100.0f);
    if (ImageIsAlive(scripting::Ref<Object>(sprite)))
    {
        outer = DataUtility::GetOuterUV(sprite);
        inner = DataUtility::GetInnerUV(sprite);
        border = sprite->get_border();
        const Rect spriteRect = sprite->get_rect();
        spriteSize = Vector2(spriteRect.width, spriteRect.height);
    }
    const Rect r = GetPixelAdjustedRect();
    const float pixelsPerUnit = GetPixelsPerUnit();
    // A tile is the sprite without its borders: 64 pixels less 8 on each side, at a ratio of 1,
    // gives 48. This needs the border in sprite pixels, so it must come before border is replaced
    // by the adjusted one.
    float tileWidth = (spriteSize.x - border.x - border.z) / pixelsPerUnit;
    float tileHeight = (spriteSize.y - border.y - border.w) / pixelsPerUnit;
    border = AdjustBorders(border / pixelsPerUnit, r);
    const Vector2 uvMin(inner.x, inner.y);
    const Vector2 uvMax(inner.z, inner.w);

    const float xMin = border.x;
    const float xMax = r.width - border.z;
    const float yMin = border.y;
    const float yMax = r.height - border.w;
    // Passing the limit on one axis resets both tile sizes to a hundredth of the region: 1000
    // units with tiles of 5 would take 200, so the tiles grow to 10. A tile size of zero is
    // replaced here too when its region is not empty.
    if (xMax - xMin > tileWidth * kMaxTilesPerAxis || yMax - yMin > tileHeight * kMaxTilesPerAxis)
    {
        tileWidth = (xMax - xMin) / kMaxTilesPerAxis;
        tileHeight = (yMax - yMin) / kMaxTilesPerAxis;
    }

    // Walks the tiles of one axis: each step gets the tile's start and end (the end cut at the
    // region's end) and the far texture coordinate, scaled down for a cut tile. A step that no
    // longer moves the position (a tile tiny against the position's magnitude) ends the walk.
    const auto walk = [](float start, float end, float tile, float uvNear, float uvFar, const auto& step) {
        // An empty or reversed region never enters the loop, so borders that fill the rectangle
        // leave no tiles between them.
        for (float p1 = start; p1 < end;)
        {
            float p2 = p1 + tile;
            float clipped = uvFar;
            if (p2 > end)
            {
                // Worked out while p2 is still the full tile's end. Tiles of 100 in a region from
                // 0 to 250 cut the third at 250, and its far coordinate lands halfway between
                // uvNear and uvFar.
                clipped = uvNear + (uvFar - uvNear) * (end - p1) / (p2 - p1);
                p2 = end;
            }
            step(p1, p2, clipped);
            const float next = p1 + tile;
            if (!(next > p1))
                break;
            p1 = next;
        }
    };
    const Vector2 origin(r.x, r.y);

    if (m_FillCenter)
    {
        walk(yMin, yMax, tileHeight, uvMin.y, uvMax.y, [&](float y1, float y2, float clippedV) {
            walk(xMin, xMax, tileWidth, uvMin.x, uvMax.x, [&](float x1, float x2, float clippedU) {
                AddQuad(vertices, Vector2(x1, y1) + origin, Vector2(x2, y2) + origin, uvMin, Vector2(clippedU, clippedV));
            });
        });
    }
    if (!HasBorder())
        return;

    // The left and right strips repeat the tile height upward, with u running between the sprite's
    // outer and inner edges.
    walk(yMin, yMax, tileHeight, uvMin.y, uvMax.y, [&](float y1, float y2, float clippedV) {
        AddQuad(vertices, Vector2(0.0f, y1) + origin, Vector2(xMin, y2) + origin, Vector2(outer.x, uvMin.y), Vector2(uvMin.x, clippedV));
        AddQuad(vertices, Vector2(xMax, y1) + origin, Vector2(r.width, y2) + origin, Vector2(uvMax.x, uvMin.y), Vector2(outer.z, clippedV));
    });
    walk(xMin, xMax, tileWidth, uvMin.x, uvMax.x, [&](float x1, float x2, float clippedU) {
        AddQuad(vertices, Vector2(x1, 0.0f) + origin, Vector2(x2, yMin) + origin, Vector2(uvMin.x, outer.y), Vector2(clippedU, uvMin.y));
        AddQuad(vertices, Vector2(x1, yMax) + origin, Vector2(x2, r.height) + origin, Vector2(uvMin.x, uvMax.y), Vector2(clippedU, outer.w));
    });

    // The four corners are drawn once each and do not repeat.
    AddQuad(vertices, Vector2(0.0f, 0.0f) + origin, Vector2(xMin, yMin) + origin, Vector2(outer.x, outer.y), Vector2(uvMin.x, uvMin.y));
    AddQuad(vertices, Vector2(xMax, 0.0f) + origin, Vector2(r.width, yMin) + origin, Vector2(uvMax.x, outer.y), Vector2(outer.z, uvMin.y));
    AddQuad(vertices, Vector2(0.0f, yMax) + origin, Vector2(xMin, r.height) + origin, Vector2(outer.x, uvMax.y), Vector2(uvMin.x, outer.w));
    AddQuad(vertices, Vector2(xMax, yMax) + origin, Vector2(r.width, r.height) + origin, Vector2(uvMax.x, uvMax.y), Vector2(outer.z, outer.w));
}

void Image::BuildFilled(const scripting::Ref<VertexList>& vertices, bool preserveAspect)
{
    if (m_FillAmount < kFillEpsilon)
        return;
    const Vector4 d = ComputeDrawRect(preserveAspect);
    float x0 = d.x, y0 = d.y, x1 = d.z, y1 = d.w;
    scripting::Ref<Sprite> sprite = GetActiveSprite();
    const Vector4 outer = ImageIsAlive(scripting::Ref<Object>(sprite)) ? DataUtility::GetOuterUV(sprite) : Vector4::get_zero();
    float tx0 = outer.x, ty0 = outer.y, tx1 = outer.z, ty1 = outer.w;

    // A linear fill just shortens the rectangle here and is drawn by the last line, since the
    // switch below has no case for it. Origin 1 fills from the right or the top.
    if (m_FillMethod == FillMethod::Horizontal)
        CutLinearFill(x0, x1, tx0, tx1, m_FillAmount, m_FillOrigin == 1);
    else if (m_FillMethod == FillMethod::Vertical)
        CutLinearFill(y0, y1, ty0, ty1, m_FillAmount, m_FillOrigin == 1);

    Vector2* q = s_FilledPositions;
    Vector2* u = s_FilledUVs;
    q[0] = Vector2(x0, y0);
    q[1] = Vector2(x0, y1);
    q[2] = Vector2(x1, y1);
    q[3] = Vector2(x1, y0);
    u[0] = Vector2(tx0, ty0);
    u[1] = Vector2(tx0, ty1);
    u[2] = Vector2(tx1, ty1);
    u[3] = Vector2(tx1, ty0);

    // A full image skips the cutting and goes out as one quad, whatever the method.
    if (m_FillAmount < 1.0f)
    {
        const int32_t origin = CornerOf(m_FillOrigin);
        switch (m_FillMethod)
        {
        case FillMethod::Radial90:
            // One cut around the origin's corner serves the whole rectangle, so an amount of 0.5
            // reaches the diagonal.
            if (RadialCut(q, u, m_FillAmount, m_FillClockwise, origin))
                AddQuad(vertices, q, u);
            return;
        case FillMethod::Radial180:
            // Two halves turn around the middle of one side: origin 0 is the bottom, 1 the left, 2
            // the top and 3 the right. Origins 0 and 2 split the image into left and right, 1 and
            // 3 into upper and lower.
            for (int32_t side = 0; side < 2; ++side)
            {
                const int32_t even = origin > 1 ? 1 : 0;
                float fx0, fx1, fy0, fy1;
                if (origin == 0 || origin == 2)
                {
                    fy0 = 0.0f;
                    fy1 = 1.0f;
                    fx0 = side == even ? 0.0f : 0.5f;
                    fx1 = side == even ? 0.5f : 1.0f;
                }
                else
                {
                    fx0 = 0.0f;
                    fx1 = 1.0f;
                    fy0 = side == even ? 0.5f : 0.0f;
                    fy1 = side == even ? 1.0f : 0.5f;
                }
                // RadialCut moved the corners on the previous pass, so both sets are rebuilt from
                // the uncut bounds.
                SetQuadFraction(q, x0, y0, x1, y1, fx0, fy0, fx1, fy1);
                SetQuadFraction(u, tx0, ty0, tx1, ty1, fx0, fy0, fx1, fy1);
                // The halves fill in turn: amount 0.75 clockwise gives 1.5 for the first, clamped
                // to 1, and 0.5 for the second. Counterclockwise swaps the two.
                const float value = m_FillClockwise ? m_FillAmount * 2.0f - static_cast<float>(side)
                                                    : m_FillAmount * 2.0f - static_cast<float>(1 - side);
                // The turning corner is the one where the half touches the middle of the origin's
                // side: for origin 0, side 0 is the left half and turns around corner 3, its
                // bottom-right.
                if (RadialCut(q, u, Mathf::ClampUnit(value), m_FillClockwise, (side + origin + 3) % 4))
                    AddQuad(vertices, q, u);
            }
            return;
        case FillMethod::Radial360:
            // Quarters in the usual corner order, each turning around the corner opposite its own,
            // which is the centre of the drawn rectangle.
            for (int32_t corner = 0; corner < 4; ++corner)
            {
                const float fx0 = corner < 2 ? 0.0f : 0.5f;
                const float fx1 = corner < 2 ? 0.5f : 1.0f;
                const float fy0 = corner == 0 || corner == 3 ? 0.0f : 0.5f;
                const float fy1 = corner == 0 || corner == 3 ? 0.5f : 1.0f;
                SetQuadFraction(q, x0, y0, x1, y1, fx0, fy0, fx1, fy1);
                SetQuadFraction(u, tx0, ty0, tx1, ty1, fx0, fy0, fx1, fy1);
                // k is the quarter's place in the clockwise fill order. Amount 0.6 clockwise from
                // origin 0 is 2.4 quarters: the first two are full, the third gets 0.4, and the
                // fourth clamps to 0 and is not drawn.
                const int32_t k = (corner + origin) % 4;
                const float value = m_FillClockwise ? m_FillAmount * 4.0f - static_cast<float>(k)
                                                    : m_FillAmount * 4.0f - static_cast<float>(3 - k);
                if (RadialCut(q, u, Mathf::ClampUnit(value), m_FillClockwise, (corner + 2) % 4))
                    AddQuad(vertices, q, u);
            }
            return;
        default: break;
        }
    }
    AddQuad(vertices, q, u);
}

bool Image::RadialCut(Vector2* positions, Vector2* uvs, float fill, bool invert, int32_t corner)
{
    // A false return leaves the corners untouched and tells the caller to append no quad.
    if (fill < kFillEpsilon)
        return false;
    corner = CornerOf(corner);
    // The callers pass the clockwise flag as invert. A clockwise sweep starts at the vertical edge
    // for even corners and at the horizontal edge for odd ones, so the flag is flipped for the odd
    // ones.
    if ((corner & 1) == 1)
        invert = !invert;
    if (!invert && fill > 0.999f)
        return true;
    // An inverted cut measures the part taken away: fill 0.25 gives 0.75 of a quarter turn, 67.5
    // degrees from the horizontal edge.
    float angle = Mathf::ClampUnit(fill);
    if (invert)
        angle = 1.0f - angle;
    angle *= kQuarterTurn;
    const float c = static_cast<float>(std::cos(static_cast<double>(angle)));
    const float s = static_cast<float>(std::sin(static_cast<double>(angle)));
    // c and s go in by value, so the scaling done for the positions does not reach the second
    // call, and the texture is cut at the same shares.
    RadialCutCorners(positions, c, s, invert, corner);
    RadialCutCorners(uvs, c, s, invert, corner);
    return true;
}

// Turns a point measured from the rectangle's lower-left corner into sprite pixels, by the way
// each image type lays the sprite out.
Vector2 Image::MapToSpriteSpace(Vector2 local, Rect rect)
{
    scripting::Ref<Sprite> sprite = GetActiveSprite();
    if (!ImageIsAlive(scripting::Ref<Object>(sprite)))
        return local;
    const Rect spriteRect = sprite->get_rect();
    // One stretch covers the whole rectangle: 50 in a width of 200 is pixel 16 of a sprite 64
    // wide.
    if (m_Type == ImageType::Simple || m_Type == ImageType::Filled)
        return Vector2(local.x * spriteRect.width / rect.width, local.y * spriteRect.height / rect.height);

    float border[4];
    float adjusted[4];
    const Vector4 spriteBorder = sprite->get_border();
    ToArray(spriteBorder, border);
    ToArray(AdjustBorders(spriteBorder / GetPixelsPerUnit(), rect), adjusted);
    float point[2] = {local.x, local.y};
    const float rectSize[2] = {rect.width, rect.height};
    const float spriteSize[2] = {spriteRect.width, spriteRect.height};
    for (int32_t i = 0; i < 2; ++i)
    {
        if (point[i] <= adjusted[i])
            continue;
        if (rectSize[i] - point[i] <= adjusted[i + 2])
        {
            // Keeps the distance to the far edge: 195 of 200 becomes 59 of 64, 5 from the end in
            // both.
            point[i] -= rectSize[i] - spriteSize[i];
            continue;
        }
        if (m_Type == ImageType::Sliced)
        {
            // The middle is stretched: with borders of 8 at a ratio of 1, point 100 of 200 is
            // halfway between them and maps to pixel 32 of 64.
            const float t = Mathf::LerpFactor(adjusted[i], rectSize[i] - adjusted[i + 2], point[i]);
            point[i] = Mathf::Lerp(border[i], spriteSize[i] - border[i + 2], t);
        }
        else
        {
            // The middle repeats, so whole tiles are taken off. With the same sizes, 100 - 8 is
            // 92, less one tile of 48 is 44, and the border added back gives 52.
            point[i] -= adjusted[i];
            const float length = spriteSize[i] - border[i] - border[i + 2];
            point[i] -= std::floor(point[i] / length) * length;
            point[i] += border[i];
        }
    }
    return Vector2(point[0], point[1]);
}

bool Image::IsValidRaycastLocation(Vector2 screenPoint, const scripting::Ref<Camera>& eventCamera)
{
    // A threshold of 1 or more switches the alpha test off before a sprite or texture is touched.
    if (m_AlphaHitThreshold >= 1.0f)
        return true;
    scripting::Ref<Sprite> sprite = GetActiveSprite();
    if (!ImageIsAlive(scripting::Ref<Object>(sprite)))
        return true;
    scripting::Ref<Texture2D> texture = sprite->get_texture();

    scripting::Ref<RectTransform> rectTransform = GetRectTransform();
    Vector2 local = Vector2::get_zero();
    RectTransformUtility::ScreenPointToLocalInRect(rectTransform, screenPoint, eventCamera, local);
    const Rect r = GetPixelAdjustedRect();
    const Vector2 pivot = rectTransform->get_pivot();
    // Moves the point from pivot-relative to corner-relative: with a width of 200 and a pivot of
    // 0.5, -50 becomes 50.
    local.x += pivot.x * r.width;
    local.y += pivot.y * r.height;
    local = MapToSpriteSpace(local, r);

    const Rect textureRect = sprite->get_textureRect();
    const float nx = local.x / textureRect.width;
    const float ny = local.y / textureRect.height;
    // The sprite may be one part of a larger texture: a part at x 128, 64 wide, in a texture of
    // 512 turns nx 0.25 into 144 / 512, about 0.28.
    const float u = Mathf::Lerp(textureRect.x, textureRect.get_xMax(), nx) / static_cast<float>(texture->get_width());
    const float v = Mathf::Lerp(textureRect.y, textureRect.get_yMax(), ny) / static_cast<float>(texture->get_height());
    try
    {
        // Alpha equal to the threshold counts as a hit, so a threshold of 0 accepts even fully
        // transparent pixels.
        return texture->GetPixelBilinear(u, v).a >= m_AlphaHitThreshold;
    }
    catch (const QuarnException& error)
    {
        // The failed read is logged with this image as its context, and the image still takes the
        // hit.
        Debug::Internal_Log(kDebugLevelError,
                            "The image's alpha hit test needs a sprite texture whose pixels scripts can read. " + error.GetMessage() +
                                " The hit is let through until the texture is readable or the threshold is 1.",
                            scripting::Ref<Object>(this));
        return true;
    }
}
} // namespace QuarnEngine::UI

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::ImageType, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "ImageType")
{
    // The names are given as strings, so renaming an enumerator in C++ leaves the registered name
    // as it was.
    c.Item("Simple", QuarnEngine::UI::ImageType::Simple);
    c.Item("Sliced", QuarnEngine::UI::ImageType::Sliced);
    c.Item("Tiled", QuarnEngine::UI::ImageType::Tiled);
    c.Item("Filled", QuarnEngine::UI::ImageType::Filled);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::FillMethod, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "FillMethod")
{
    c.Item("Horizontal", QuarnEngine::UI::FillMethod::Horizontal);
    c.Item("Vertical", QuarnEngine::UI::FillMethod::Vertical);
    c.Item("Radial90", QuarnEngine::UI::FillMethod::Radial90);
    c.Item("Radial180", QuarnEngine::UI::FillMethod::Radial180);
    c.Item("Radial360", QuarnEngine::UI::FillMethod::Radial360);
}

SCRIPT_REGISTER_CLASS(QuarnEngine::UI::Image, QuarnEngine::UI::kUILibrary.assembly, QuarnEngine::UI::kUILibrary.nameSpace, "Image")
{
    using QuarnEngine::UI::Image;
    c.Base<QuarnEngine::UI::StencilGraphic>();
    c.Implements<QuarnEngine::UI::LayoutItem>();
    // Graphic's hit test consults raycast filters, which is how IsValidRaycastLocation gets its
    // say.
    c.Implements<QuarnEngine::UI::RaycastFilter>();
    c.Implements<QuarnEngine::ISerializationCallbackReceiver>();
    c.ClassAttr<QuarnEngine::ComponentMenuPathAttribute>("UI/Image");
    c.Field("m_Sprite", &Image::m_Sprite, scripting::kFieldPrivate)
        .Attr<QuarnEngine::SerializeField>()
        .Attr<QuarnEngine::FormerlySerializedAsAttribute>("m_Frame");
    // Has no SerializeField, unlike the fields around it, so the override is not marked for
    // storing.
    c.Field("m_OverrideSprite", &Image::m_OverrideSprite, scripting::kFieldPrivate);
    c.Field("m_Type", &Image::m_Type, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_PreserveAspect", &Image::m_PreserveAspect, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_FillCenter", &Image::m_FillCenter, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_FillMethod", &Image::m_FillMethod, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_FillAmount", &Image::m_FillAmount, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_FillClockwise", &Image::m_FillClockwise, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_FillOrigin", &Image::m_FillOrigin, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Field("m_AlphaHitThreshold", &Image::m_AlphaHitThreshold, scripting::kFieldPrivate).Attr<QuarnEngine::SerializeField>();
    c.Method<&Image::GetSprite>("GetSprite");
    c.Method<&Image::SetSprite>("SetSprite");
    c.Method<&Image::GetOverrideSprite>("GetOverrideSprite");
    c.Method<&Image::SetOverrideSprite>("SetOverrideSprite");
    c.Method<&Image::GetActiveSprite>("GetActiveSprite");
    c.Method<&Image::GetImageType>("GetImageType");
    c.Method<&Image::SetImageType>("SetImageType");
    c.Method<&Image::GetPreserveAspect>("GetPreserveAspect");
    c.Method<&Image::SetPreserveAspect>("SetPreserveAspect");
    c.Method<&Image::GetFillCenter>("GetFillCenter");
    c.Method<&Image::SetFillCenter>("SetFillCenter");
    c.Method<&Image::GetFillMethod>("GetFillMethod");
    c.Method<&Image::SetFillMethod>("SetFillMethod");
    c.Method<&Image::GetFillAmount>("GetFillAmount");
    c.Method<&Image::SetFillAmount>("SetFillAmount");
    c.Method<&Image::GetFillClockwise>("GetFillClockwise");
    c.Method<&Image::SetFillClockwise>("SetFillClockwise");
    c.Method<&Image::GetFillOrigin>("GetFillOrigin");
    c.Method<&Image::SetFillOrigin>("SetFillOrigin");
    c.Method<&Image::GetAlphaHitThreshold>("GetAlphaHitThreshold");
    c.Method<&Image::SetAlphaHitThreshold>("SetAlphaHitThreshold");
    c.Method<&Image::GetMainTexture>("GetMainTexture");
    c.Method<&Image::HasBorder>("HasBorder");
    c.Method<&Image::GetPixelsPerUnit>("GetPixelsPerUnit");
    c.Method<&Image::MatchNativeSize>("MatchNativeSize");
    c.Method<&Image::CalculateWidths>("CalculateWidths");
    c.Method<&Image::CalculateHeights>("CalculateHeights");
    c.Method<&Image::get_minWidth>("get_minWidth");
    c.Method<&Image::get_preferredWidth>("get_preferredWidth");
    c.Method<&Image::get_flexibleWidth>("get_flexibleWidth");
    c.Method<&Image::get_minHeight>("get_minHeight");
    c.Method<&Image::get_preferredHeight>("get_preferredHeight");
    c.Method<&Image::get_flexibleHeight>("get_flexibleHeight");
    c.Method<&Image::get_layoutPriority>("get_layoutPriority");
    c.Method<&Image::IsValidRaycastLocation>("IsValidRaycastLocation");
    c.Method<&Image::OnBeforeSerialize>("OnBeforeSerialize");
    c.Method<&Image::OnAfterDeserialize>("OnAfterDeserialize");
}
