#pragma once
#include <cstdint>
#include <string>

#include "Scripts/Engine/TextGenerator.h"
#include "Scripts/UI/FontDataRecord.h"
#include "Scripts/UI/LayoutInterfaces.h"
#include "Scripts/UI/StencilGraphic.h"

namespace QuarnEngine::UI
{
// The UI graphic that draws a string with a font: laid out by the engine's text generator inside the
// rect transform, converted from generator pixels to canvas units and, on a pixel-perfect canvas,
// moved so that its anchor point lands on a whole pixel. It reports its preferred size to layout and
// regenerates when its font's texture is rebuilt.
class Text : public StencilGraphic, public LayoutItem
{
public:
    Text();
    ~Text() override;

    scripting::Ref<TextGenerator> GetCachedTextGenerator();
    scripting::Ref<TextGenerator> GetLayoutTextGenerator();
    scripting::Ref<Material> GetDefaultMaterial() override;
    scripting::Ref<Texture> GetMainTexture() override;

    scripting::Ref<Font> GetFont() const { return m_FontData->GetFont(); }
    void SetFont(const scripting::Ref<Font>& value);
    const std::string& GetText() const { return m_Text; }
    void SetText(const std::string& value);
    int32_t GetFontSize() const { return m_FontData->GetFontSize(); }
    void SetFontSize(int32_t value);
    FontStyle GetFontStyle() const { return m_FontData->GetFontStyle(); }
    void SetFontStyle(FontStyle value);
    bool GetResizeForBestFit() const { return m_FontData->GetBestFit(); }
    void SetResizeForBestFit(bool value);
    int32_t GetBestFitMinSize() const { return m_FontData->GetMinSize(); }
    void SetBestFitMinSize(int32_t value);
    int32_t GetBestFitMaxSize() const { return m_FontData->GetMaxSize(); }
    void SetBestFitMaxSize(int32_t value);
    TextAnchor GetAlignment() const { return m_FontData->GetAlignment(); }
    void SetAlignment(TextAnchor value);
    bool GetSupportRichText() const { return m_FontData->GetRichText(); }
    void SetSupportRichText(bool value);
    int32_t GetHorizontalOverflow() const { return m_FontData->GetHorizontalOverflow(); }
    void SetHorizontalOverflow(int32_t value);
    int32_t GetVerticalOverflow() const { return m_FontData->GetVerticalOverflow(); }
    void SetVerticalOverflow(int32_t value);
    float GetLineSpacing() const { return m_FontData->GetLineSpacing(); }
    void SetLineSpacing(float value);

    // Generator pixels per canvas unit: the canvas scale for dynamic fonts, the font's own size over the
    // text's size for the others; 1 without a canvas.
    float GetPixelsPerUnit();
    TextGeneratorSettings BuildGenerationSettings(Vector2 extents);
    static Vector2 AnchorPivot(TextAnchor anchor);

    void FillVertices(const scripting::Ref<VertexList>& vertices) override;
    void RebuildGeometry() override;
    // The font's texture was rebuilt: regenerate now inside a running rebuild pass, else mark dirty.
    void OnFontTextureChanged();

    void OnEnable() override;
    void OnDisable() override;

    void CalculateWidths() override {}
    void CalculateHeights() override {}
    float get_minWidth() override { return 0.0f; }
    float get_preferredWidth() override;
    float get_flexibleWidth() override { return -1.0f; }
    float get_minHeight() override { return 0.0f; }
    float get_preferredHeight() override;
    float get_flexibleHeight() override { return -1.0f; }
    int32_t get_layoutPriority() override { return 0; }

    scripting::Ref<FontDataRecord> m_FontData;
    std::string m_Text;

private:
    // Stores through the record's setter when the value differs, then marks vertices and layout dirty.
    template<class T, class Get, class Set>
    void SetFontDataValue(T value, Get get, Set set);

    scripting::Ref<TextGenerator> m_TextCache;
    scripting::Ref<TextGenerator> m_LayoutTextCache;
    bool m_SuppressFontRebuild = false;
};
} // namespace QuarnEngine::UI
