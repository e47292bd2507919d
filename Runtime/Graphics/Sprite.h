#pragma once
#include <cstdint>
#include <vector>

#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Mesh/MeshListenerList.h"
#include "Runtime/Serialize/PPtr.h"

struct AABB;
class Texture2D;

// One vertex of a sprite mesh: 20 bytes, position in sprite units, then the normalised texture
// coordinate. Files store only the position (a node of version 1 also held the coordinate).
struct SpriteVertex
{
    Vector3f pos;
    Vector2f uv;

    static const char* GetTypeString() { return "SpriteVertex"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};
static_assert(sizeof(SpriteVertex) == 20, "the batching kernels read sprite vertices 20 bytes apart");

// Bits of SpriteRenderData::settingsRaw. The bits not named here are kept as stored.
enum SpriteSettingsBits : uint32_t
{
    kSpriteSettingPacked = 1u << 0,
    kSpriteSettingRectanglePacking = 1u << 1, // 0 tight, 1 rectangle
    kSpriteSettingTightMesh = 1u << 6,        // 0 full rectangle, 1 tight
};

// What a sprite renderer draws: the mesh, the region of the texture it covers and how vertex
// positions map to texture pixels.
struct SpriteRenderData
{
    PPtr<Texture2D> texture;
    std::vector<SpriteVertex> vertices;
    std::vector<uint16_t> indices;
    Rectf textureRect{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f textureRectOffset{0.0f, 0.0f};
    uint32_t settingsRaw = 0;
    // (x scale, x offset, y scale, y offset) from vertex position to texture pixels.
    Vector4f uvTransform{1.0f, 0.0f, 1.0f, 0.0f};
    // The vertex coordinates must be recomputed from uvTransform and the texture's size.
    bool uvDirty = true;
    // Every index names one of the vertices. A mesh read with indices past its vertices is kept as
    // read but never drawn (not serialized).
    bool meshValid = true;

    // Whether every index is below the vertex count.
    bool IndicesAddressVertices() const;
    // Bits 0-1 read "packed, tight": the texture rectangle and its offset mean nothing.
    bool IsTextureRectValid() const { return (settingsRaw & 3u) != 1u; }

    static const char* GetTypeString() { return "SpriteRenderData"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer);
};

// A rectangle cut out of a texture, with the small mesh that draws it, its pivot, nine-slice borders
// and pixels-per-unit scale. Main thread; the render thread reads the render data of sprites it was
// handed until the CPU fence stored in the sprite has passed.
class Sprite : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(Sprite, NamedObject)
    DECLARE_TRANSFER_PASSES(override)
    explicit Sprite(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~Sprite() override;

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;

    // Builds the sprite: a tight mesh for meshType 1 on a rectangle of at least 32 x 32 pixels of a
    // texture that keeps its pixels, else the full-rectangle quad. pivot is in 0..1 of the rectangle.
    void Initialize(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, uint32_t extrude,
                    int32_t meshType, const Vector4f& border);

    int32_t GetTextureRef() const { return m_RD.texture.GetInstanceID(); }
    // The texture, or null when the reference does not resolve.
    Texture2D* GetTexture() const;
    // The draw data. The caller refreshes stale coordinates first (RefreshUVs) when it reads them.
    const SpriteRenderData& GetRenderData() const { return m_RD; }
    SpriteRenderData& GetRenderData() { return m_RD; }

    // The box of the rectangle in sprite units around the pivot (z extent 0.1), moved by (extraX, extraY).
    AABB GetBounds(float extraX, float extraY) const;
    // The pivot in pixels from the rectangle's lower-left corner.
    Vector2f GetPivotPixels() const;
    // The transparent margins around the texture rectangle: left, bottom, right, top.
    Vector4f GetPadding() const;
    // The texture rectangle in normalised coordinates (left, bottom, right, top); (0, 0, 1, 1) without
    // texture. Read from the texture's size; stale vertex coordinates stay stale.
    Vector4f GetOuterUV();
    // The outer rectangle shrunk by the borders.
    Vector4f GetInnerUV();
    // The script's minimum size: the borders' widths and heights.
    Vector2f GetMinSize() const { return Vector2f(m_Border.x + m_Border.z, m_Border.y + m_Border.w); }
    // Position, colour and the first texture coordinate, plus normal and tangent when requested.
    static uint32_t GetVertexChannels(uint32_t requestedChannels);

    // Recomputes the vertex coordinates from uvTransform when they are stale or force is set and the
    // texture resolves; without texture they stay stale.
    void RefreshUVs(bool force);
    bool AreUVsDirty() const { return m_RD.uvDirty; }
    void MarkUVsDirty() { m_RD.uvDirty = true; }

    // Outline polygons in sprite units; a negative extrude means the sprite's own.
    void GenerateOutline(int32_t alphaTolerance, bool holeDetection, std::vector<std::vector<Vector2f>>& paths, int32_t extrude,
                         float detail);

    // The render thread uses the render data until this fence has passed.
    void SetRenderFence(uint32_t fence)
    {
        m_RenderFence = fence;
        m_RenderFencePending = true;
    }
    bool IsRenderFencePending() const { return m_RenderFencePending; }
    uint32_t GetRenderFence() const { return m_RenderFence; }

    // Objects told when the sprite goes away (the one-frame renderers that draw it).
    MeshListenerList& GetListeners() { return m_Listeners; }

    const Rectf& GetRect() const { return m_Rect; }
    const Vector2f& GetOffset() const { return m_Offset; }
    const Vector4f& GetBorder() const { return m_Border; }
    float GetPixelsToUnits() const { return m_PixelsToUnits; }
    uint32_t GetExtrude() const { return m_Extrude; }

private:
    void BuildQuad();

    Rectf m_Rect{0.0f, 0.0f, 0.0f, 0.0f};
    Vector2f m_Offset{0.0f, 0.0f};
    Vector4f m_Border{0.0f, 0.0f, 0.0f, 0.0f};
    SpriteRenderData m_RD;
    float m_PixelsToUnits = 100.0f;
    uint32_t m_Extrude = 0;
    uint32_t m_RenderFence = 0;
    bool m_RenderFencePending = false;
    MeshListenerList m_Listeners;
};

// Marks the vertex coordinates of every live sprite stale (after a texture reload or a change of
// texture quality).
void MarkAllSpritesDirty();

// What the script constructor of sprites does: null for a null texture; a rectangle reaching past the
// texture raises System.ArgumentException; otherwise a new, initialised and post-loaded sprite.
Sprite* CreateSpriteFromScript(Texture2D* texture, const Rectf& rect, const Vector2f& pivot, float pixelsToUnits, uint32_t extrude,
                               int32_t meshType, const Vector4f& border);
// The script getters of the texture rectangle and its offset: QuarnEngine.QuarnException for a sprite
// packed tight into an atlas.
Rectf GetSpriteTextureRectForScript(const Sprite& sprite);
Vector2f GetSpriteTextureRectOffsetForScript(const Sprite& sprite);
