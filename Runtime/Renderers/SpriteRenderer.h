#pragma once
#include <cstddef>
#include <cstdint>

#include "Runtime/Math/ColorRGBAf.h"
#include "Runtime/Renderers/Renderer.h"

class Sprite;
class Texture2D;
struct SpriteVertex;

// Draws one sprite with a tint. It has no mesh: every draw streams the sprite's vertices and 16-bit
// indices through the device's shared dynamic vertex buffer with the tint as vertex colour, and the
// sprite's texture reaches the shader through the renderer's own property block as "_MainTex".
// Sprites sharing a material are drawn in batches of at most kMaxBatchIndices indices, transformed to
// world space on the CPU. Main thread.
class SpriteRenderer : public Renderer
{
    QUARN_DECLARE_OBJECT_CLASS(SpriteRenderer, Renderer)
    DECLARE_TRANSFER_PASSES(override)
    explicit SpriteRenderer(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~SpriteRenderer() override;

    static constexpr uint8_t kRendererType = 4;
    static constexpr uint32_t kMaxBatchIndices = 2048;

    // Class start-up: the default-material lookup at graphics start (forgotten at the player's shutdown)
    // and the animation binding.
    static void InitializeClass();
    static void CleanupClass();
    // What graphics start runs: finds "Sprites-Default.mat" among the built-in resources.
    static void LoadDefaultSpriteMaterial();
    // The material new sprite renderers get; 0 when none was found.
    static int32_t GetDefaultSpriteMaterial();

    void PostLoad(int32_t loadMode) override;
    void ResetFromContext() override;
    void UpdateTransformInfo() override;
    void UpdateLocalAABB() override;

    void Render(int32_t subsetIndex, const ChannelAssigns& channels) override;
    bool CanBatch() const override { return true; }
    void RenderBatch(const BatchedDrawList& batch, const ChannelAssigns& channels) override;

    int32_t GetSpriteRef() const { return m_Sprite.GetInstanceID(); }
    // The sprite, or null when the reference does not resolve.
    Sprite* GetSprite() const;
    // Stores the reference, marks the bounds stale and binds the sprite's texture; nothing when unchanged.
    void SetSprite(int32_t spriteInstanceID);
    // Writes the sprite's texture into the property block (nothing when the sprite does not resolve).
    void UpdateSpriteTexture();
    // "_MainTex" and "_MainTex_TexelSize" of the texture, or zeros without one.
    static void WriteMainTexture(MaterialPropertyBlock& block, Texture2D* texture);

    const ColorRGBAf& GetColor() const { return m_Color; }
    // The next draw uses the colour; nothing else is told.
    void SetColor(const ColorRGBAf& color) { m_Color = color; }
    // The tint as vertex colour: converted to linear space when the project renders in it, then packed.
    uint32_t GetPackedTint() const;

    // Index and vertex counts of the sprite's mesh; false (both 0) without a sprite or without geometry.
    bool GetSpriteGeometryCounts(uint32_t& indexCount, uint32_t& vertexCount) const;
    // The first vertex and index, each null unless both arrays hold something.
    void GetSpriteGeometry(const SpriteVertex*& vertices, const uint16_t*& indices) const;

private:
    PPtr<Sprite> m_Sprite;
    ColorRGBAf m_Color;
};

// Gamma to linear for one tint channel: the sRGB curve below 1, x^2.2 from 1 up.
float SpriteTintGammaToLinear(float value);
