/*
 * Declares the single-texture bar renderer and its stored fields. The field list supplies the
 * settings that scripts and saved data see, while the private members hold what Layout and Update
 * work out from them: the drawn box, the measured bounds and the blink state. The size accessors
 * go through the base class's sizing conversion, and drawing enters through DrawContent, called
 * from the base's GUI frame.
 */
#pragma once
#include <cstdint>
#include <functional>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Gradient.h"
#include "Scripts/Kits/Vitrane/VitraneGuiRendererBase.h"

namespace VitraneToolkit
{
// Each entry gives access, type, name and default; an empty last argument leaves the type's own
// default. The list is expanded in the class and again at registration, so one entry here serves
// both. The legacy fields are input for the upgrade: the two textures are emptied once moved into
// layers, and the two size flags are passed to UpgradeSizing.
#define VITRANE_GUI_RENDERER_FILLED_FIELDS(FIELD)                                                                 \
    FIELD(public, QuarnEngine::Vector2, position, (QuarnEngine::Vector2(10.0f, 10.0f)))                          \
    FIELD(public, bool, positionRelativeToScreen, false)                                                         \
    FIELD(public, QuarnEngine::Vector2, size, (QuarnEngine::Vector2(100.0f, 20.0f)))                             \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, legacyBackgroundTexture, )                             \
    FIELD(public, QuarnEngine::Color, legacyBackgroundColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))       \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, barTexture, )                                          \
    FIELD(public, VitraneBarColorMode, barColorMode, VitraneBarColorMode::SingleColor)                           \
    FIELD(public, QuarnEngine::Color, barColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))                    \
    FIELD(public, scripting::Ref<QuarnEngine::Gradient>, barGradient, scripting::MakeRef<QuarnEngine::Gradient>()) \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, legacyForegroundTexture, )                             \
    FIELD(public, QuarnEngine::Color, legacyForegroundColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))       \
    FIELD(public, VitraneFillDirection, fillDirection, VitraneFillDirection::LeftToRight)                        \
    FIELD(public, float, radialOffset, 0.0f)                                                                     \
    FIELD(public, float, radialLength, 1.0f)                                                                     \
    FIELD(public, QuarnEngine::Rect, textureBounds, )                                                            \
    FIELD(public, bool, blinkEnabled, false)                                                                     \
    FIELD(public, float, blinkBelow, 0.2f)                                                                       \
    FIELD(public, float, blinkRate, 1.0f)                                                                        \
    FIELD(public, QuarnEngine::Color, blinkColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 0.0f)))                  \
    FIELD(public, bool, edgeEffectEnabled, false)                                                                \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, edgeEffectTexture, )                                   \
    FIELD(public, float, edgeEffectFadeIn, 0.2f)                                                                 \
    FIELD(public, float, edgeEffectFadeOut, 0.2f)                                                                \
    FIELD(public, float, edgeEffectSpin, 100.0f)                                                                 \
    FIELD(public, bool, legacyScreenSize, false)                                                                 \
    FIELD(public, bool, legacyNativeSize, true)

// An immediate-mode bar as one texture cut to the value by a fill shader, in any of the nine fill
// directions; under it the burn band, cut to the burn value. It can blink while the bar is low and
// draw a spinning sprite on the moving edge of a linear fill.
class VitraneGuiRendererFilled final : public VitraneGuiRendererBase
{
    SCRIPT_DECLARE_FIELDS(VitraneGuiRendererFilled, VITRANE_GUI_RENDERER_FILLED_FIELDS);
    // The offending number is appended to this text when DrawFillOf meets a direction without a
    // case; nothing is drawn for that fill.
    static constexpr const char* kFillDirectionMessage = "Bar fill direction out of range: ";
    // Logged by BarColor, which then falls back to opaque white so the bar stays visible.
    static constexpr const char* kColorModeMessage = "Bar colour mode out of range: ";

    VitraneGuiRendererFilled();
    ~VitraneGuiRendererFilled() override;

    void Start() override;
    // Runs the effects before anything else, because layout and blink are to follow the values of
    // the current frame.
    void Update() override;
    void OnValidate();
    // Returns the box cached by the last Layout, not one computed from the current fields. After
    // changing size or position, the new box appears only once Update or DrawContent has run.
    QuarnEngine::Rect BarRect() override { return QuarnEngine::Rect(m_DrawnPosition.x, m_DrawnPosition.y, m_DrawnSize.x, m_DrawnSize.y); }
    // Reads the stored size through the current sizing; SetSizeInPixels is the reverse path and
    // writes back into the same field, so both depend on sizing being set first.
    QuarnEngine::Vector2 SizeInPixels() override { return PixelSize(size); }
    void SetSizeInPixels(float width, float height) override { StoreSizeFromPixels(width, height, size); }
    QuarnEngine::Vector2 NativeSize() override;
    void UpgradeData() override;
    void UpgradeDataUnconditionally() override;

    QuarnEngine::Vector2 PositionInPixels();
    // Needs a current Layout and textureBounds, since it combines the cached box with the opaque
    // area and displayedValue.
    QuarnEngine::Vector2 EdgeEffectPoint();
    // Changes the GUI matrix while drawing, so it belongs inside a GUI repaint.
    void DrawEdgeEffect(float x, float y);
    QuarnEngine::Color BarColor();
    QuarnEngine::Color BurnColor() const;
    bool get_blinkOn() const { return m_BlinkOn; }
    // Reports the one reference held outside the declared fields. The pointer is null until a
    // texture has been measured.
    void TraceBounds(const scripting::RefVisitor& visitor) const { visitor(m_BoundsTexture.Get()); }

    // Draws the edge sprite at a screen point; bound to DrawEdgeEffect at start.
    std::function<void(float, float)> edgeEffectDrawer;

protected:
    bool DrawContent() override;

private:
    // Fills m_DrawnSize and m_DrawnPosition together; call it before BarRect or EdgeEffectPoint.
    void Layout();
    void DrawFillOf(const scripting::Ref<QuarnEngine::Texture2D>& texture, const QuarnEngine::Color& color, float progress);

    // Whole pixels, so the box's width and height have no fractional part.
    QuarnEngine::Vector2 m_DrawnSize;
    QuarnEngine::Vector2 m_DrawnPosition;
    // The texture that textureBounds was last measured from. It is set only after a successful
    // measurement, so a differing barTexture means that measuring is still due.
    scripting::Ref<QuarnEngine::Texture2D> m_BoundsTexture;
    // The latest measurement, kept apart from textureBounds so that a failed one, with width 0,
    // does not replace usable bounds.
    QuarnEngine::Rect m_MeasuredBounds;
    // Timer state handed to BlinkStep together with blinkRate.
    float m_BlinkTime = 0.0f;
    // True during the on-phase; the colour methods honour it only while blinkEnabled is set.
    bool m_BlinkOn = false;
};
} // namespace VitraneToolkit
