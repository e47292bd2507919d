#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Kits/Vitrane/VitraneGuiRendererBase.h"

namespace VitraneToolkit
{
// How the partly lit icon of a row is drawn.
enum class VitraneGuiPartialMode : int32_t
{
    None = 0,
    Grow = 1,
    Fade = 2,
    Cut = 3,
};

// The edge a cut icon is shown from.
enum class VitraneGuiCutDirection : int32_t
{
    FromLeft = 0,
    FromBottom = 1,
    FromRight = 2,
    FromTop = 3,
};

#define VITRANE_GUI_RENDERER_REPEATED_FIELDS(FIELD)                                                         \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, iconTexture, )                                   \
    FIELD(public, QuarnEngine::Color, iconColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))             \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, slotTexture, )                                   \
    FIELD(public, QuarnEngine::Color, slotColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))             \
    FIELD(public, QuarnEngine::Vector2, iconSize, )                                                        \
    FIELD(public, QuarnEngine::Vector2, position, (QuarnEngine::Vector2(10.0f, 10.0f)))                    \
    FIELD(public, bool, positionRelativeToScreen, false)                                                   \
    FIELD(public, int32_t, iconCount, 5)                                                                   \
    FIELD(public, QuarnEngine::Vector2, iconSpacing, (QuarnEngine::Vector2(1.2f, 0.0f)))                   \
    FIELD(public, VitraneGuiPartialMode, partialMode, VitraneGuiPartialMode::Grow)                         \
    FIELD(public, VitraneGuiCutDirection, cutDirection, VitraneGuiCutDirection::FromTop)                   \
    FIELD(public, bool, legacyScreenSize, false)                                                           \
    FIELD(public, bool, legacySpacingRelativeToScreen, false)                                              \
    FIELD(public, bool, legacyNativeSize, true)

// An immediate-mode bar as a row of icons: as many lit as whole units of the displayed value cover,
// the next one partly (grown, faded or cut), a slot under every position. The row holds 1 to 1000
// icons, and its label is placed from the row's stored position, without the anchor.
class VitraneGuiRendererRepeated final : public VitraneGuiRendererBase
{
    SCRIPT_DECLARE_FIELDS(VitraneGuiRendererRepeated, VITRANE_GUI_RENDERER_REPEATED_FIELDS);
    static constexpr int32_t kMaxIconCount = 1000;
    static constexpr int32_t kRepeatedVersion = 170;
    static constexpr const char* kCutDirectionMessage = "Bar icon cut direction out of range: ";

    VitraneGuiRendererRepeated();
    ~VitraneGuiRendererRepeated() override;

    void Update() override;
    QuarnEngine::Rect BarRect() override;
    QuarnEngine::Vector2 SizeInPixels() override { return PixelSize(iconSize); }
    void SetSizeInPixels(float width, float height) override { StoreSizeFromPixels(width, height, iconSize); }
    QuarnEngine::Vector2 NativeSize() override;
    void UpgradeData() override;
    void UpgradeDataUnconditionally() override;

    QuarnEngine::Vector2 PositionInPixels();
    QuarnEngine::Vector2 IconStep();
    // The count drawn: the stored one within 0..1000.
    int32_t UsedIconCount();

protected:
    bool DrawContent() override;

private:
    void DrawPartial(const QuarnEngine::Rect& r, float fraction);
};
} // namespace VitraneToolkit
