/*
 * Declares a bar renderer whose settings sit in one field list macro and whose drawn parts are
 * four sprite graphics: the bar, the burn image, the overlay and its mask. The class expands the
 * macro to get its settings with their defaults, while the graphics are plain private members
 * outside that list. The public methods cover enabling, rebuilding, native sizing and read access
 * to the graphics. Per-update work enters through the protected UpdateRenderer override, and the
 * overlay and the edge effect have private steps of their own.
 */
#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/Gradient.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererBase.h"

namespace VitraneToolkit
{
// A forward declaration is enough here because the header holds this type through Ref and does not
// touch its members. Code that uses a graphic has to include VitraneSpriteGraphic.h itself.
class VitraneSpriteGraphic;

// Each entry gives access, type, name and default. An empty last argument leaves the member to its
// type's own default, and the comma before it must stay so that FIELD still receives four
// arguments. The backslashes join the list into a single logical line, so a // comment placed
// between entries would swallow the entries after it. As set here, blinking, the edge effect and
// the overlay all start switched off, so a fresh bar is the plain sprite.
#define VITRANE_CANVAS_RENDERER_FILLED_FIELDS(FIELD)                                                                   \
    FIELD(public, scripting::Ref<QuarnEngine::Sprite>, barSprite, )                                                    \
    FIELD(public, scripting::Ref<QuarnEngine::Material>, barMaterial, )                                                \
    FIELD(public, VitraneBarColorMode, barColorMode, VitraneBarColorMode::SingleColor)                                 \
    FIELD(public, QuarnEngine::Color, barColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))                          \
    FIELD(public, scripting::Ref<QuarnEngine::Gradient>, barGradient, scripting::MakeRef<QuarnEngine::Gradient>())      \
    FIELD(public, VitraneFillDirection, fillDirection, VitraneFillDirection::LeftToRight)                              \
    FIELD(public, float, radialOffset, 0.0f)                                                                           \
    FIELD(public, float, radialLength, 1.0f)                                                                           \
    FIELD(public, QuarnEngine::Vector3, barScale, (QuarnEngine::Vector3(1.0f, 1.0f, 1.0f)))                            \
    FIELD(public, QuarnEngine::Vector3, barOffset, )                                                                   \
    FIELD(public, QuarnEngine::Vector2, textureTiling, (QuarnEngine::Vector2(1.0f, 1.0f)))                             \
    FIELD(public, bool, blinkEnabled, false)                                                                           \
    FIELD(public, float, blinkValue, 0.2f)                                                                             \
    FIELD(public, float, blinkRate, 1.0f)                                                                              \
    FIELD(public, QuarnEngine::Color, blinkColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 0.0f)))                        \
    FIELD(public, VitraneBlinkOperator, blinkOperator, VitraneBlinkOperator::LessOrEqual)                              \
    FIELD(public, bool, edgeEffectEnabled, false)                                                                      \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, edgeEffectObject, )                                         \
    FIELD(public, QuarnEngine::Vector3, edgeEffectOffset, )                                                            \
    FIELD(public, scripting::Ref<QuarnEngine::AnimationCurve>, edgeEffectScaleX, QuarnEngine::AnimationCurve::MakeLinear(0, 1, 1, 1)) \
    FIELD(public, scripting::Ref<QuarnEngine::AnimationCurve>, edgeEffectScaleY, QuarnEngine::AnimationCurve::MakeLinear(0, 1, 1, 1)) \
    FIELD(public, scripting::Ref<QuarnEngine::AnimationCurve>, edgeEffectScaleZ, QuarnEngine::AnimationCurve::MakeLinear(0, 1, 1, 1)) \
    FIELD(public, scripting::Ref<QuarnEngine::AnimationCurve>, edgeEffectRotation, QuarnEngine::AnimationCurve::MakeLinear(0, 0, 1, 0)) \
    FIELD(public, scripting::Ref<QuarnEngine::Gradient>, edgeEffectGradient, scripting::MakeRef<QuarnEngine::Gradient>()) \
    FIELD(public, bool, overlayEnabled, false)                                                                         \
    FIELD(public, scripting::Ref<QuarnEngine::Sprite>, overlaySprite, )                                                \
    FIELD(public, QuarnEngine::Vector2, overlayTiling, (QuarnEngine::Vector2(2.0f, 2.0f)))                             \
    FIELD(public, QuarnEngine::Vector2, overlayRestOffset, )                                                           \
    FIELD(public, QuarnEngine::Vector2, overlaySpeed, (QuarnEngine::Vector2(-1.0f, 0.0f)))                             \
    FIELD(public, QuarnEngine::Color, overlayColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))

// A bar on the canvas as one sprite cut to the displayed value by a sprite graphic in one of the nine
// fill directions, with a burn image cut to the burn value under it, blinking, an effect object kept
// at the moving edge of the fill (scaled, turned and coloured by curves of the value), and a scrolling
// texture drawn inside the bar's filled shape.
class VitraneCanvasRendererFilled final : public VitraneCanvasRendererBase
{
    // Turns the field list into the members of this class. A new setting goes into the list above,
    // not below this line, so that its declaration and its default stay together.
    SCRIPT_DECLARE_FIELDS(VitraneCanvasRendererFilled, VITRANE_CANVAS_RENDERER_FILLED_FIELDS);
    static constexpr const char* kOverlayMaskName = "Overlay Mask";
    static constexpr const char* kOverlayName = "Overlay";

    // The constructor and destructor are defined out of line, so the Ref members can be set up and
    // released where the full graphic type is included.
    VitraneCanvasRendererFilled();
    ~VitraneCanvasRendererFilled() override;

    void OnEnable();
    void SetNativeSize() override;
    void Rebuild();
    // The point of the bar graphic's local space at the moving edge of a linear fill, offset.
    QuarnEngine::Vector2 EdgeEffectPoint(float value);
    int32_t SettingsHash();

    // These four getters return the member itself by const reference. A caller that keeps the
    // reference sees whatever the member holds later, so code that wants to hold on to one
    // particular graphic must copy the Ref.
    const scripting::Ref<VitraneSpriteGraphic>& get_barGraphic() const { return m_BarGraphic; }
    const scripting::Ref<VitraneSpriteGraphic>& get_burnGraphic() const { return m_BurnGraphic; }
    const scripting::Ref<VitraneSpriteGraphic>& get_overlayMask() const { return m_OverlayMask; }
    const scripting::Ref<VitraneSpriteGraphic>& get_overlay() const { return m_Overlay; }
    // The four graphics are not in the field list, so the reference visitor has to be told about
    // them separately. A Ref member added below belongs in this method too.
    void TraceGraphics(const scripting::RefVisitor& visitor) const;

protected:
    // Protected, so code outside the class hierarchy cannot run an update step directly.
    void UpdateRenderer() override;

private:
    void Place(const scripting::Ref<VitraneSpriteGraphic>& graphic, QuarnEngine::Vector2 size, QuarnEngine::Vector2 pivot);
    void UpdateOverlay();
    void UpdateEdgeEffect();

    // Working state rather than settings: these stay out of the field list, so they have no
    // declared default there.
    scripting::Ref<VitraneSpriteGraphic> m_OverlayMask;
    scripting::Ref<VitraneSpriteGraphic> m_Overlay;
    scripting::Ref<VitraneSpriteGraphic> m_BarGraphic;
    scripting::Ref<VitraneSpriteGraphic> m_BurnGraphic;
};
} // namespace VitraneToolkit
