#pragma once
#include "Scripts/Kits/Pelkari/PelInstance.h"

#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"

namespace PelLevelManager
{
class PelBitmapFont;
class PelGlyphInfo;

enum class PelTextAlign : int32_t
{
    Left = 0,
    Center = 1,
    Right = 2,
};

#define PEL_TEXT_FIELDS(FIELD)                                                                     \
    FIELD(public, scripting::Ref<PelBitmapFont>, font, )                                           \
    FIELD(public, scripting::Ref<PelAtlas>, atlas, )                                               \
    FIELD(public, std::string, text, )                                                             \
    FIELD(public, PelTextAlign, align, PelTextAlign::Left)                                         \
    FIELD(public, float, textSize, 24.0f)                                                          \
    FIELD(public, float, auxiliaryScale, 1.0f)                                                     \
    FIELD(public, bool, wordWrap, false)                                                           \
    FIELD(public, float, wrapWidth, 1000.0f)                                                       \
    FIELD(private, int32_t, layoutKey, 0)                                                          \
    FIELD(private, int32_t, lineCount, 0)                                                          \
    FIELD(private, QuarnEngine::Rect, bounds, )                                                    \
    FIELD(private, scripting::Ref<scripting::List<std::string>>, lines, scripting::List<std::string>::New()) \
    FIELD(private, scripting::Ref<scripting::List<float>>, lineWidths, scripting::List<float>::New())       \
    FIELD(public, std::string, atlasItemGuid, )

// A sprite that shows a text in a bitmap font: one quad per visible character, lines broken at line
// feeds and, with word wrap, at spaces past the wrap width, each aligned within the text's bounds and
// placed by the pivot. The layout is redone when the text, the wrap or the size change (not the font
// or the alignment alone), when the text is next drawn.
class PelText final : public PelSprite
{
    SCRIPT_DECLARE_FIELDS(PelText, PEL_TEXT_FIELDS);
    // Words of a wrapped line are split at spaces and joined with this.
    static constexpr const char* kWordSeparator = " ";

    PelText();
    ~PelText() override;

    QuarnEngine::Rect GetRect() override { return bounds; }
    bool CanDraw() override;
    scripting::Ref<QuarnEngine::Material> GetMaterial() override;
    scripting::Ref<QuarnEngine::Material> FontMaterial();
    void DrawOn(PelGeometryBuffers& buffers, scripting::Ref<QuarnEngine::Material>& material) override;

    void UpdateLayoutIfChanged();
    void Layout();
    float LineWidth(const std::string& line);
    scripting::Ref<scripting::List<std::string>> WrapLine(const std::string& line);
    std::string JoinWords(const std::vector<std::string>& words, int32_t first, int32_t count, const std::string& separator);
    QuarnEngine::Rect GlyphRect(const PelGlyphInfo& glyph, float& advance);
    void UpdateTextCollider();

    int32_t get_lineCount() const { return lineCount; }
    const QuarnEngine::Rect& get_bounds() const { return bounds; }
    const scripting::Ref<scripting::List<std::string>>& get_lines() const { return lines; }
    const scripting::Ref<scripting::List<float>>& get_lineWidths() const { return lineWidths; }
};
} // namespace PelLevelManager
