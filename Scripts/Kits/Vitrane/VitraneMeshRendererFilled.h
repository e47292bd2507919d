/*
 * Declares a bar renderer whose settings come from one macro list, with the sprites and blink
 * state built from them kept as private members. The base class calls in through the overrides,
 * UpdateRenderer, Rebuild and OnEnable among them, and the remaining methods are the steps these
 * run. Settings may be changed freely between updates, as UpdateRenderer finds out by hash whether
 * the sprites have to be made again.
 */
#pragma once
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/Gradient.h"
#include "Scripts/Kits/Vitrane/VitraneEnums.h"
#include "Scripts/Kits/Vitrane/VitraneMeshRendererBase.h"

namespace VitraneToolkit
{
// One row per setting: access, type, name and default, where an empty last place leaves the type's
// own default. The class body and the registration both expand this list, so a setting is added in
// one place. The colour defaults stand in an extra pair of parentheses, because the commas inside
// would otherwise split the macro argument. The default blinkColor has alpha 0, so a blinking bar
// vanishes in its on phase.
#define VITRANE_MESH_RENDERER_FILLED_FIELDS(FIELD)                                                           \
    FIELD(public, scripting::Ref<QuarnEngine::Texture2D>, barTexture, )                                      \
    FIELD(public, std::string, barAtlasItem, )                                                               \
    FIELD(public, VitraneBarColorMode, barColorMode, VitraneBarColorMode::SingleColor)                       \
    FIELD(public, QuarnEngine::Color, barColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 1.0f)))                \
    FIELD(public, scripting::Ref<QuarnEngine::Gradient>, barGradient, scripting::MakeRef<QuarnEngine::Gradient>()) \
    FIELD(public, VitraneFillDirection, fillDirection, VitraneFillDirection::LeftToRight)                    \
    FIELD(public, float, radialOffset, 0.0f)                                                                 \
    FIELD(public, float, radialLength, 1.0f)                                                                 \
    FIELD(public, bool, blinkEnabled, false)                                                                 \
    FIELD(public, float, blinkBelow, 0.2f)                                                                   \
    FIELD(public, float, blinkRate, 1.0f)                                                                    \
    FIELD(public, QuarnEngine::Color, blinkColor, (QuarnEngine::Color(1.0f, 1.0f, 1.0f, 0.0f)))              \
    FIELD(public, bool, edgeEffectEnabled, false)                                                            \
    FIELD(public, scripting::Ref<QuarnEngine::Object>, edgeEffectObject, )                                   \
    FIELD(public, scripting::Ref<QuarnEngine::AnimationCurve>, edgeEffectScaleX, )                           \
    FIELD(public, scripting::Ref<QuarnEngine::AnimationCurve>, edgeEffectScaleY, )                           \
    FIELD(public, scripting::Ref<QuarnEngine::AnimationCurve>, edgeEffectScaleZ, )                           \
    FIELD(public, scripting::Ref<QuarnEngine::AnimationCurve>, edgeEffectRotation, )                         \
    FIELD(public, scripting::Ref<QuarnEngine::Gradient>, edgeEffectGradient, scripting::MakeRef<QuarnEngine::Gradient>()) \
    FIELD(public, bool, edgeEffectCurvesSet, false)

// A bar of the sprite GUI as one sprite filled to the displayed value in the sprite's own fill of the
// fill direction, a burn sprite under it filled to the burn value, a blink while the bar is low, and an
// edge effect (a sprite of a texture, or any object of the scene) kept at the moving end of a linear
// fill, scaled, turned and coloured by curves of the value.
class VitraneMeshRendererFilled final : public VitraneMeshRendererBase
{
    SCRIPT_DECLARE_FIELDS(VitraneMeshRendererFilled, VITRANE_MESH_RENDERER_FILLED_FIELDS);
    static constexpr const char* kBarName = "Bar";
    static constexpr const char* kBurnName = "Burn";
    static constexpr const char* kEdgeEffectName = "Edge Effect";
    static constexpr const char* kFillDirectionMessage = "Bar fill direction out of range: ";
    static constexpr const char* kColorModeMessage = "Bar colour mode out of range: ";
    static constexpr const char* kPivotOffsetMessage = "Bar pivot out of range for the edge effect: ";

    VitraneMeshRendererFilled();
    ~VitraneMeshRendererFilled() override;

    void OnEnable() override;
    VitraneMeshPivot get_pivot() override { return pivot; }
    void set_pivot(VitraneMeshPivot value) override;
    void Rebuild() override;
    // PivotOffset takes its size from here, so the edge effect follows the same rectangle that the
    // base class sees.
    QuarnEngine::Rect BarRect() override { return AreaRectangle(); }

    bool get_forceBlink() const { return m_ForceBlink; }
    // Takes effect at the next UpdateBlink, which then ignores blinkEnabled and blinkBelow until
    // this is set back to false.
    void set_forceBlink(bool value) { m_ForceBlink = value; }
    bool get_blinkOn() const { return m_BlinkOn; }
    // Lasts until the next UpdateBlink, which assigns the flag on both of its paths.
    void set_blinkOn(bool value) { m_BlinkOn = value; }

    QuarnEngine::Color BarColor();
    QuarnEngine::Color BurnColor();
    QuarnEngine::Vector2 EdgeEffectPoint();
    QuarnEngine::Vector2 PivotOffset();
    QuarnEngine::Rect AreaRectangle();
    // The sprite fill of a fill direction; PelAssertionException for a value outside the table.
    static PelFillType SpriteFillType(VitraneFillDirection direction);
    // The cast turns a negative value into a large one, so a single comparison rejects both ends:
    // -1 becomes 4294967295. It relies on the linear directions having the values 0 to 3.
    static bool IsLinearDirection(VitraneFillDirection direction) { return static_cast<uint32_t>(direction) < 4u; }

    void UpdateBlink();
    void UpdateSprites();
    void ApplyPivot();
    void UpdateEdgeEffect();
    int32_t SettingsHashNow();

    // These three may be empty, for instance before the first Rebuild or with the part switched
    // off. Rebuild replaces them, so fetch them again rather than keep a copy.
    const scripting::Ref<PelSprite>& get_barSprite() const { return m_BarSprite; }
    const scripting::Ref<PelSprite>& get_burnSprite() const { return m_BurnSprite; }
    const scripting::Ref<PelSprite>& get_edgeEffectSprite() const { return m_EdgeEffectSprite; }
    void TraceSprites(const scripting::RefVisitor& visitor) const;

protected:
    void UpdateRenderer() override;

private:
    // Assigned in Rebuild alone; the update methods test them before use, since other code may
    // destroy a sprite.
    scripting::Ref<PelSprite> m_EdgeEffectSprite;
    scripting::Ref<PelSprite> m_BarSprite;
    scripting::Ref<PelSprite> m_BurnSprite;
    // The running time handed to VitraneTiming::BlinkStep; it is not set back when the blink
    // stops.
    float m_BlinkTime = 0.0f;
    // Not a declared setting, so a new instance starts without a forced blink.
    bool m_ForceBlink = false;
    bool m_BlinkOn = false;
};
} // namespace VitraneToolkit
