#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Gradient.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererBase.h"

namespace VitraneToolkit
{
#define VITRANE_CANVAS_RENDERER_SLICED_FIELDS(FIELD)                                                               \
    FIELD(public, scripting::Ref<QuarnEngine::Sprite>, barSprite, )                                                \
    FIELD(public, VitraneBarColorMode, barColorMode, VitraneBarColorMode::SingleColor)                             \
    FIELD(public, QuarnEngine::Color, barColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))                      \
    FIELD(public, scripting::Ref<QuarnEngine::Gradient>, barGradient, scripting::MakeRef<QuarnEngine::Gradient>())  \
    FIELD(public, float, minimumSize, 0.0f)                                                                        \
    FIELD(public, VitraneFillDirection, growDirection, VitraneFillDirection::LeftToRight)                          \
    FIELD(public, QuarnEngine::Vector3, barScale, (QuarnEngine::Vector3(1.0f, 1.0f, 1.0f)))                        \
    FIELD(public, QuarnEngine::Vector3, barOffset, )                                                               \
    FIELD(public, bool, blinkEnabled, false)                                                                       \
    FIELD(public, float, blinkValue, 0.2f)                                                                         \
    FIELD(public, float, blinkRate, 1.0f)                                                                          \
    FIELD(public, QuarnEngine::Color, blinkColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 0.0f)))                    \
    FIELD(public, VitraneBlinkOperator, blinkOperator, VitraneBlinkOperator::LessOrEqual)

// A bar on the canvas as a sliced image (corners keep their size) that grows with the value from a
// minimum size at 0 to the whole rectangle at 1, one edge fixed (or both, growing from the centre); the
// burn is a second sliced image sized to the burn value. Background and foreground images are sliced
// too. Radial directions do not grow: one error per change of the direction says so.
class VitraneCanvasRendererSliced final : public VitraneCanvasRendererBase
{
    SCRIPT_DECLARE_FIELDS(VitraneCanvasRendererSliced, VITRANE_CANVAS_RENDERER_SLICED_FIELDS);
    static constexpr const char* kRadialNotSupported = "The sliced bar renderer cannot grow in a radial direction: ";

    VitraneCanvasRendererSliced();
    ~VitraneCanvasRendererSliced() override;

    void OnEnable();
    void SetNativeSize() override;
    int32_t ImageTypeForLayers() override { return 1; }
    void Rebuild();
    void Resize(const scripting::Ref<QuarnEngine::UI::Image>& image, float value);
    const scripting::Ref<QuarnEngine::UI::Image>& get_barImage() const { return m_BarImage; }
    const scripting::Ref<QuarnEngine::UI::Image>& get_burnImage() const { return m_BurnImage; }
    void TraceGraphics(const scripting::RefVisitor& visitor) const;

protected:
    void UpdateRenderer() override;

private:
    void Place(const scripting::Ref<QuarnEngine::UI::Image>& image, bool fromCurrent);

    scripting::Ref<QuarnEngine::UI::Image> m_BarImage;
    scripting::Ref<QuarnEngine::UI::Image> m_BurnImage;
};
} // namespace VitraneToolkit
