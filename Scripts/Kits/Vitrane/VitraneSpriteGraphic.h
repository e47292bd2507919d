#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Sprite.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector4.h"
#include "Scripts/Kits/Vitrane/VitraneEnums.h"
#include "Scripts/UI/StencilGraphic.h"

namespace VitraneToolkit
{
// One quarter-turn segment of a radial fill: quadrant 0 bottom right, 1 bottom left, 2 top left,
// 3 top right; the covered part from start to start + length (fractions of the quarter turn).
class VitraneRadialSegment
{
public:
    explicit VitraneRadialSegment(bool counterClockwiseValue) : counterClockwise(counterClockwiseValue) {}
    VitraneRadialSegment(const VitraneRadialSegment&) = default;

    static constexpr int32_t kBottomRight = 0;
    static constexpr int32_t kBottomLeft = 1;
    static constexpr int32_t kTopLeft = 2;
    static constexpr int32_t kTopRight = 3;

    // The covered area's points in the unit square: none for an empty segment, the quadrant's four
    // corners for a whole one, else the centre, the start point, the quadrant's corner when the part
    // passes it (else the end point twice), and the end point.
    std::vector<QuarnEngine::Vector2> BuildPolygon() const;

    int32_t quadrant = 0;
    float start = 0.0f;
    float length = 0.0f;
    bool counterClockwise = false;
};

#define VITRANE_SPRITE_GRAPHIC_FIELDS(FIELD)                                                            \
    FIELD(public, scripting::Ref<QuarnEngine::Sprite>, sprite, )                                        \
    FIELD(public, VitraneFillDirection, fillDirection, VitraneFillDirection::LeftToRight)               \
    FIELD(public, float, fillAmount, 1.0f)                                                              \
    FIELD(public, float, radialOffset, 0.0f)                                                            \
    FIELD(public, float, radialLength, 1.0f)                                                            \
    FIELD(public, QuarnEngine::Vector2, uvOffset, )                                                     \
    FIELD(public, QuarnEngine::Vector2, uvScale, (QuarnEngine::Vector2(1.0f, 1.0f)))

// A UI graphic that draws one sprite cut to a fill amount: from an edge (four directions), from the
// centre (two), swept around the centre in quarter-turn segments (two), or whole. Its texture
// coordinates can be shifted and, for the cuts that are not radial, scaled: the canvas renderers use
// that for frame grids and scrolling textures. Without a sprite, or with one whose rectangle rounds to
// no pixels, it draws nothing.
class VitraneSpriteGraphic final : public QuarnEngine::UI::StencilGraphic
{
    SCRIPT_DECLARE_FIELDS(VitraneSpriteGraphic, VITRANE_SPRITE_GRAPHIC_FIELDS);
    // A radial fill draws at most this many vertices: eight segments of four points.
    static constexpr int32_t kMaxRadialVertices = 32;

    VitraneSpriteGraphic();
    ~VitraneSpriteGraphic() override;

    float get_fillAmount() const { return fillAmount; }
    // Stores the amount and marks the vertices dirty.
    void set_fillAmount(float value);

    scripting::Ref<QuarnEngine::Texture> GetMainTexture() override;
    void FillVertices(const scripting::Ref<VertexList>& vertices) override;
    void MatchNativeSize() override;

    // The rectangle the sprite covers in the rect transform's local space, (x0, y0, x1, y1), inside its
    // padding; preserveAspect is never asked for. False (and nothing written) without a drawable sprite.
    bool GetDrawingRect(bool preserveAspect, QuarnEngine::Vector4& drawing);
    // The part of the drawing rectangle a linear direction keeps: left, right, bottom, top fractions.
    static void LinearFractions(VitraneFillDirection direction, float amount, float& left, float& right, float& bottom, float& top);

private:
    void FillLinear(const scripting::Ref<VertexList>& vertices);
    void FillRadial(const scripting::Ref<VertexList>& vertices);
    void AddVertex(const scripting::Ref<VertexList>& vertices, float x, float y, QuarnEngine::Vector2 uv) const;
};
} // namespace VitraneToolkit
