#pragma once
#include <cstdint>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererBase.h"

namespace VitraneToolkit
{
class VitraneSpriteGraphic;

// How the icon that holds the fractional part is drawn.
enum class VitranePartialIconMode : int32_t
{
    Whole = 0,
    Grow = 1,
    Fade = 2,
    Fill = 3,
};

#define VITRANE_CANVAS_RENDERER_REPEATED_FIELDS(FIELD)                                                          \
    FIELD(public, scripting::Ref<VitraneSpriteEntry>, iconSprite, scripting::MakeRef<VitraneSpriteEntry>())      \
    FIELD(public, scripting::Ref<VitraneSpriteEntry>, slotSprite, scripting::MakeRef<VitraneSpriteEntry>())      \
    FIELD(public, int32_t, iconCount, 5)                                                                        \
    FIELD(public, QuarnEngine::Vector2, iconSpacing, (QuarnEngine::Vector2(32.0f, 0.0f)))                       \
    FIELD(public, VitranePartialIconMode, partialIconMode, VitranePartialIconMode::Whole)                       \
    FIELD(public, VitraneFillDirection, partialIconFillDirection, VitraneFillDirection::LeftToRight)            \
    FIELD(public, bool, blinkEnabled, false)                                                                    \
    FIELD(public, float, blinkValue, 0.2f)                                                                      \
    FIELD(public, float, blinkRate, 1.0f)                                                                       \
    FIELD(public, QuarnEngine::Color, blinkColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 0.0f)))                 \
    FIELD(public, VitraneBlinkOperator, blinkOperator, VitraneBlinkOperator::LessOrEqual)

// A bar on the canvas as a row of icons (hearts, say): with n icons the displayed value v shows
// floor(v n) whole icons, one partial icon drawn whole, grown, faded or filled, and hides the rest,
// each over an empty slot. The row is laid out at its natural size and scaled to the rect transform.
// It blinks by hiding the icons. A stored count above 1000 is used as 1000.
class VitraneCanvasRendererRepeated final : public VitraneCanvasRendererBase
{
    SCRIPT_DECLARE_FIELDS(VitraneCanvasRendererRepeated, VITRANE_CANVAS_RENDERER_REPEATED_FIELDS);
    static constexpr const char* kIconPrefix = "Icon ";
    static constexpr const char* kSlotPrefix = "Slot ";
    // A stored count is used up to this many icons: two objects per icon, so a count near the int32
    // limit from a damaged or hostile file would exhaust memory and end the player.
    static constexpr int32_t kMaxIconCount = 1000;
    static constexpr const char* kTooManyIcons = "The repeated bar renderer draws at most 1000 icons; its count is used as 1000, not ";
    static constexpr const char* kUnknownPartialMode = "Unknown partial icon mode: ";

    VitraneCanvasRendererRepeated();
    ~VitraneCanvasRendererRepeated() override;

    void SetNativeSize() override;
    // The settings validation: an icon count below 1 becomes 1.
    void OnValidate();
    void Rebuild();
    int32_t IconCount() const { return iconCount; }
    // The icons' count as used: at most 1000 (warned once per stored value).
    int32_t UsedIconCount();
    scripting::Ref<VitraneSpriteGraphic> GetIconImage(int32_t index);
    scripting::Ref<VitraneSpriteGraphic> GetSlotImage(int32_t index);
    int32_t FullIconCount();
    int32_t VisibleIconCount();
    QuarnEngine::Vector2 NaturalSize();
    QuarnEngine::Vector2 get_layoutScale() const { return m_LayoutScale; }
    void TraceGraphics(const scripting::RefVisitor& visitor) const;

protected:
    void UpdateRenderer() override;

private:
    bool ChangeCheck();
    void UpdateIcons();
    void ShowIcon(const scripting::Ref<VitraneSpriteGraphic>& icon, float scale);
    void Layout();
    void SizeToNatural();

    std::vector<scripting::Ref<VitraneSpriteGraphic>> m_Slots;
    std::vector<scripting::Ref<VitraneSpriteGraphic>> m_Icons;
    std::vector<QuarnEngine::Vector2> m_BasePositions;
    QuarnEngine::Vector2 m_NaturalSize;
    QuarnEngine::Vector2 m_LayoutScale{1.0f, 1.0f};
    int32_t m_WarnedCount = 0;
};
} // namespace VitraneToolkit
