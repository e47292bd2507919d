#pragma once
#include <cstdint>

#include "Scripts/Engine/ISerializationCallbackReceiver.h"
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector4.h"
#include "Scripts/UI/StencilGraphic.h"
#include "Scripts/UI/GraphicModifiers.h"
#include "Scripts/UI/LayoutInterfaces.h"

namespace QuarnEngine
{
class Sprite;
}

namespace QuarnEngine::UI
{
enum class ImageType : int32_t
{
    Simple = 0,
    Sliced = 1,
    Tiled = 2,
    Filled = 3,
};

// The fill origin's meaning depends on the method: Horizontal 0 left, 1 right; Vertical 0 bottom,
// 1 top; Radial90 the pivot corner 0 bottom-left, 1 top-left, 2 top-right, 3 bottom-right;
// Radial180 the middle of edge 0 bottom, 1 left, 2 top, 3 right; Radial360 the start 0 bottom,
// 1 right, 2 top, 3 left around the rect's centre.
enum class FillMethod : int32_t
{
    Horizontal = 0,
    Vertical = 1,
    Radial90 = 2,
    Radial180 = 3,
    Radial360 = 4,
};

// Draws a sprite inside its rect transform: stretched (simple), nine-sliced by the sprite's border,
// tiled (the centre repeated, the border stretched along the edges) or filled (cut horizontally,
// vertically or radially by the fill amount). It reports the sprite's size to layout and can refuse
// pointer hits where the sprite's texture is more transparent than a threshold.
//
// The sliced and filled builds share class-wide scratch points, so images build on the main thread only.
class Image : public StencilGraphic, public LayoutItem, public RaycastFilter, public ISerializationCallbackReceiver
{
public:
    Image();
    ~Image() override;

    scripting::Ref<Sprite> GetSprite() const { return m_Sprite; }
    void SetSprite(const scripting::Ref<Sprite>& value);
    scripting::Ref<Sprite> GetOverrideSprite() const { return m_OverrideSprite; }
    void SetOverrideSprite(const scripting::Ref<Sprite>& value);
    // The override sprite while it is alive, else the image's own.
    scripting::Ref<Sprite> GetActiveSprite() const;

    ImageType GetImageType() const { return m_Type; }
    void SetImageType(ImageType value);
    bool GetPreserveAspect() const { return m_PreserveAspect; }
    void SetPreserveAspect(bool value);
    bool GetFillCenter() const { return m_FillCenter; }
    void SetFillCenter(bool value);
    FillMethod GetFillMethod() const { return m_FillMethod; }
    // A new method starts again from origin 0.
    void SetFillMethod(FillMethod value);
    float GetFillAmount() const { return m_FillAmount; }
    // Clamped to [0, 1].
    void SetFillAmount(float value);
    bool GetFillClockwise() const { return m_FillClockwise; }
    void SetFillClockwise(bool value);
    int32_t GetFillOrigin() const { return m_FillOrigin; }
    void SetFillOrigin(int32_t value);
    float GetAlphaHitThreshold() const { return m_AlphaHitThreshold; }
    void SetAlphaHitThreshold(float value) { m_AlphaHitThreshold = value; }

    scripting::Ref<Texture> GetMainTexture() override;
    // The active sprite has a non-zero border.
    bool HasBorder() const;
    // Sprite pixels per canvas reference pixel: the own sprite's pixels per unit (100 without one)
    // over the canvas's reference pixels per unit (100 without a canvas).
    float GetPixelsPerUnit();
    // Anchors collapsed onto the minimum and the size set to the active sprite's pixel size.
    void MatchNativeSize() override;
    void FillVertices(const scripting::Ref<VertexList>& vertices) override;

    void CalculateWidths() override {}
    void CalculateHeights() override {}
    float get_minWidth() override { return 0.0f; }
    float get_preferredWidth() override { return GetPreferredSize(0); }
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return 0.0f; }
    float get_preferredHeight() override { return GetPreferredSize(1); }
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return 0; }

    // With a threshold below 1, the alpha of the sprite's texture under the point must reach it. A
    // texture whose pixels cannot be read logs an error and lets the hit through.
    bool IsValidRaycastLocation(Vector2 screenPoint, const scripting::Ref<Camera>& eventCamera) override;

    void OnBeforeSerialize() override {}
    void OnAfterDeserialize() override { ValidateAfterLoad(); }
    // Puts a fill origin the method has no meaning for back to 0 and the amount into [0, 1].
    void ValidateAfterLoad();

    // Where the sprite is drawn inside the pixel-adjusted rect, as (x0, y0, x1, y1): the rect less
    // the sprite's padding, shrunk to the sprite's aspect ratio around the pivot when asked.
    Vector4 ComputeDrawRect(bool preserveAspect);
    // Scales each axis's pair of borders (left, bottom, right, top) down so that together they fit
    // the rect's size on that axis.
    static Vector4 AdjustBorders(Vector4 border, Rect rect);
    // Cuts the quad (positions and texture coordinates, bottom-left, top-left, top-right,
    // bottom-right) to the part a radial fill of `fill` reveals around `corner`. False when nothing
    // is left to draw.
    static bool RadialCut(Vector2* positions, Vector2* uvs, float fill, bool invert, int32_t corner);
    // A point relative to the rect's lower-left corner, moved to the active sprite's pixels the way
    // the current build maps the sprite onto the rect.
    Vector2 MapToSpriteSpace(Vector2 local, Rect rect);

    scripting::Ref<Sprite> m_Sprite;
    scripting::Ref<Sprite> m_OverrideSprite;
    ImageType m_Type = ImageType::Simple;
    bool m_PreserveAspect = false;
    bool m_FillCenter = true;
    FillMethod m_FillMethod = FillMethod::Radial360;
    float m_FillAmount = 1.0f;
    bool m_FillClockwise = true;
    int32_t m_FillOrigin = 0;
    float m_AlphaHitThreshold = 1.0f;

private:
    float GetPreferredSize(int32_t axis);
    void BuildSimple(const scripting::Ref<VertexList>& vertices, bool preserveAspect);
    void BuildSliced(const scripting::Ref<VertexList>& vertices);
    void BuildTiled(const scripting::Ref<VertexList>& vertices);
    void BuildFilled(const scripting::Ref<VertexList>& vertices, bool preserveAspect);
    void AddQuad(const scripting::Ref<VertexList>& vertices, Vector2 positionMin, Vector2 positionMax, Vector2 uvMin, Vector2 uvMax) const;
    void AddQuad(const scripting::Ref<VertexList>& vertices, const Vector2* positions, const Vector2* uvs) const;
};
} // namespace QuarnEngine::UI
