#pragma once
#include "Scripts/Engine/Rect.h"
#include "Scripts/Engine/Texture.h"
#include "Scripts/UI/StencilGraphic.h"

namespace QuarnEngine::UI
{
// Draws a texture, or the part of it a texture-coordinate rectangle picks, as one quad over its rect
// transform: the graphic for render textures and other textures that are not sprites.
class RawImage : public StencilGraphic
{
public:
    RawImage();
    ~RawImage() override;

    scripting::Ref<Texture> GetTexture() const { return m_Texture; }
    void SetTexture(const scripting::Ref<Texture>& texture);
    Rect GetUVRect() const { return m_UVRect; }
    void SetUVRect(Rect value);

    // The texture, or the shared white texture while there is none.
    scripting::Ref<Texture> GetMainTexture() override;
    // Sizes the rect transform to the texture's pixels under the uv rectangle.
    void MatchNativeSize() override;
    void FillVertices(const scripting::Ref<VertexList>& vertices) override;

    scripting::Ref<Texture> m_Texture;
    Rect m_UVRect{0.0f, 0.0f, 1.0f, 1.0f};
};
} // namespace QuarnEngine::UI
