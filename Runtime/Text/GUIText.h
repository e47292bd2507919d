#pragma once
#include <cstdint>
#include <string>

#include "Runtime/GUIElements/GUIElement.h"
#include "Runtime/Math/ColorRGBA32.h"
#include "Runtime/Math/Vector2f.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"
#include "Runtime/Text/Font.h"

namespace Quarn
{
class Material;
}
using Quarn::Material;
class TextMeshCacheEntry;

namespace TextRenderingPrivate
{
// Screen-space text: placed by its transform's position in viewport units (0 to 1), laid out through the
// text mesh cache and drawn either pixel-exact in screen pixels or scaled in viewport space, with its
// material or the font's. Keeps no generated data: every draw asks the cache again. Main thread only.
class GUIText : public GUIElement
{
    QUARN_DECLARE_OBJECT_CLASS(GUIText, GUIElement)
    DECLARE_TRANSFER_PASSES(override)
    explicit GUIText(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~GUIText() override;

    void ResetToDefaults() override;

    // The font and material to draw with, the default font's where either is missing; false (both
    // null) when there is nothing to draw with.
    bool GetFontAndMaterial(TextRendering::Font*& font, Material*& material);
    void RenderGUIElement(const Rectf& cameraRect) override;
    // In screen pixels, y up, with a positive height.
    Rectf GetScreenRect(const Rectf& cameraRect) override;

    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& text) { m_Text = text; }

    std::string m_Text;
    int16_t m_Anchor = 0;
    int16_t m_Alignment = 0;
    Vector2f m_PixelOffset{0.0f, 0.0f};
    float m_LineSpacing = 1.0f;
    float m_TabSize = 4.0f;
    PPtr<TextRendering::Font> m_Font;
    PPtr<Material> m_Material;
    int32_t m_FontSize = 0;
    int32_t m_FontStyle = 0;
    ColorRGBA32 m_Color{255, 255, 255, 255};
    bool m_PixelCorrect = true;
    bool m_RichText = true;

private:
    // The cache entry of the current fields and the anchor offset of its text block.
    TextMeshCacheEntry* RequestLayout(TextRendering::Font& font, Vector2f& anchorOffset);
};
} // namespace TextRenderingPrivate
