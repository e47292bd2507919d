/*
 * Draws a bar as one filled sprite, with an optional burn sprite under it and an optional edge
 * effect at the end of the fill. UpdateRenderer drives the work: it rebuilds the sprites when the
 * hash of the settings has changed, then writes colours, fill values, pivot and edge effect.
 * UpdateBlink has to run before UpdateSprites, because BarColor and BurnColor read the m_BlinkOn
 * it sets. Rebuild fills the three sprite references, and the update methods skip an empty one, so
 * a bar without a texture or burn needs no path of its own.
 */
#include "Scripts/Kits/Vitrane/VitraneMeshRendererFilled.h"

#include <typeinfo>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Material.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Kits/Vitrane/Gui/PelHash.h"
#include "Scripts/Kits/Vitrane/Gui/PelLog.h"
#include "Scripts/Kits/Vitrane/Gui/PelObjectUtil.h"
#include "Scripts/Kits/Vitrane/Gui/PelPanel.h"
#include "Scripts/Kits/Vitrane/Gui/PelText.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
#include "Scripts/Kits/Vitrane/VitraneTiming.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Color;
using QuarnEngine::Object;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

// A curve at the value, or the value the curve would have by default when there is none.
float VitraneMeshFilledCurve(const Ref<QuarnEngine::AnimationCurve>& curve, float fallback, float value)
{
    return curve ? curve->Evaluate(value) : fallback;
}

// A gradient at the value; white without one.
Color VitraneMeshFilledGradient(const Ref<QuarnEngine::Gradient>& gradient, float value)
{
    return gradient ? gradient->Evaluate(value) : Color(1.0f, 1.0f, 1.0f, 1.0f);
}

// True for a live object whose dynamic type is T itself. A RefCast would also accept classes
// derived from T; here those are turned away.
template<class T>
bool VitraneMeshFilledIsExactly(const Ref<Object>& object)
{
    if (!Object::OperatorBool(object))
        return false;
    // The object is dereferenced only after the test above, since typeid has to read it to find
    // the dynamic type.
    const Object& held = *object.Get();
    return typeid(held) == typeid(T);
}
} // namespace

VitraneMeshRendererFilled::VitraneMeshRendererFilled() = default;
VitraneMeshRendererFilled::~VitraneMeshRendererFilled() = default;

// Gives the edge effect neutral curves once: scale 1 and rotation 0 over the whole range. The flag
// is a declared field next to the curves, so curves set later are not overwritten on the next
// enable. A curve cleared afterwards stays empty, and UpdateEdgeEffect then uses its fallback of 1
// or 0.
void VitraneMeshRendererFilled::OnEnable()
{
    VitraneMeshRendererBase::OnEnable();
    if (edgeEffectCurvesSet)
        return;
    edgeEffectScaleX = QuarnEngine::AnimationCurve::MakeLinear(0.0f, 1.0f, 1.0f, 1.0f);
    edgeEffectScaleY = QuarnEngine::AnimationCurve::MakeLinear(0.0f, 1.0f, 1.0f, 1.0f);
    edgeEffectScaleZ = QuarnEngine::AnimationCurve::MakeLinear(0.0f, 1.0f, 1.0f, 1.0f);
    edgeEffectRotation = QuarnEngine::AnimationCurve::MakeLinear(0.0f, 0.0f, 1.0f, 0.0f);
    edgeEffectCurvesSet = true;
}

// A new pivot needs no rebuild here, because the sprites have a pivot of their own that ApplyPivot
// can write. It may be called before the sprites exist.
void VitraneMeshRendererFilled::set_pivot(VitraneMeshPivot value)
{
    const bool changed = value != pivot;
    pivot = value;
    if (changed)
        ApplyPivot();
}

PelFillType VitraneMeshRendererFilled::SpriteFillType(VitraneFillDirection direction)
{
    switch (direction)
    {
    case VitraneFillDirection::LeftToRight: return PelFillType::LeftToRight;
    case VitraneFillDirection::RightToLeft: return PelFillType::RightToLeft;
    case VitraneFillDirection::BottomToTop: return PelFillType::BottomToTop;
    case VitraneFillDirection::TopToBottom: return PelFillType::TopToBottom;
    case VitraneFillDirection::RadialClockwise: return PelFillType::RadialClockwise;
    case VitraneFillDirection::RadialCounterClockwise: return PelFillType::RadialCounterClockwise;
    case VitraneFillDirection::ExpandHorizontal: return PelFillType::ExpandHorizontal;
    case VitraneFillDirection::ExpandVertical: return PelFillType::ExpandVertical;
    // The sprite stays whole in this mode; the value shows through the gradient that BarColor
    // picks.
    case VitraneFillDirection::ColorOnly: return PelFillType::None;
    }
    PelLog::Assert(false, kFillDirectionMessage + std::to_string(static_cast<int32_t>(direction)));
    return PelFillType::None;
}

// Covers the settings that Rebuild reads when it makes the sprites. Those that are written again
// on each update, such as barColor, radialOffset, burnValue and pivot, are left out, so animating
// them does not recreate sprites. A new setting that is read only in Rebuild has to be added here
// to take effect.
int32_t VitraneMeshRendererFilled::SettingsHashNow()
{
    int32_t hash = PelHash::kSeed;
    hash = HashInt(hash, static_cast<int32_t>(textureMode));
    hash = HashObjectId(hash, Ref<Object>(panel));
    hash = HashInt(hash, static_cast<int32_t>(textureMode));
    hash = HashRecords(hash, backgroundLayers);
    hash = HashBool(hash, Object::OperatorBool(barTexture));
    hash = HashRecords(hash, foregroundLayers);
    hash = HashObjectId(hash, Ref<Object>(atlas));
    hash = HashRecords(hash, atlasBackgroundLayers);
    hash = HashObject(hash, scripting::Value(barAtlasItem));
    hash = HashRecords(hash, atlasForegroundLayers);
    hash = HashInt(hash, drawDepth);
    hash = HashInt(hash, static_cast<int32_t>(fillDirection));
    hash = HashBool(hash, burnEffect);
    hash = HashBool(hash, Object::OperatorBool(burnTexture));
    hash = HashObject(hash, scripting::Value(burnAtlasItem));
    hash = HashBool(hash, labelEnabled);
    hash = HashObjectId(hash, Ref<Object>(labelFont));
    hash = HashBool(hash, edgeEffectEnabled);
    hash = HashBool(hash, alternateShader);
    // A texture effect enters only by being there; any other object by which one it is.
    if (scripting::RefCast<QuarnEngine::Texture2D>(edgeEffectObject))
        return HashBool(hash, Object::OperatorBool(edgeEffectObject));
    return HashObjectId(hash, edgeEffectObject);
}

// The hash comes first so that the steps below work on the new sprites. Rebuild sets no pivot on
// them, so ApplyPivot follows, and the edge effect comes last because its point depends on the
// fill and size of the bar sprite.
void VitraneMeshRendererFilled::UpdateRenderer()
{
    if (SettingsChanged(SettingsHashNow()))
        Rebuild();
    UpdateCommon();
    UpdateBlink();
    UpdateSprites();
    ApplyPivot();
    UpdateEdgeEffect();
}

// Makes the sprites from back to front, passing one running depth along. If CreateBackground
// returns 5 with the burn effect on, the burn sprite gets 5, the bar 6, and the foreground starts
// at 7; the edge effect and the label come after that.
void VitraneMeshRendererFilled::Rebuild()
{
    VitraneMeshRendererBase::Rebuild();
    // Emptied first, because a part that is now switched off is not made below, and its reference
    // would otherwise still name a sprite of the previous build.
    m_BarSprite = m_BurnSprite = m_EdgeEffectSprite = nullptr;
    // Hidden sprites of older builds anywhere under the renderer.
    const auto hidden = PelObjectUtil::FindChildComponents<PelSprite>(get_transform(), [](const Ref<PelSprite>& sprite) {
        return sprite->get_gameObject()->get_hideFlags() == QuarnEngine::HideFlags::HideInHierarchy;
    });
    // Done before new children are made, so the search cannot pick up a sprite of this build.
    for (int32_t i = 0; i < hidden->Count(); ++i)
        PelObjectUtil::DestroyObject(Ref<Object>((*hidden)[i]->get_gameObject()));

    int32_t depth = CreateBackground(FirstDepth());
    // The bar texture is the switch for the bar and burn sprites in both modes; in atlas mode the
    // sprites then show the atlas item.
    if (Object::OperatorBool(barTexture))
    {
        const PelFillType fill = SpriteFillType(fillDirection);
        if (burnEffect)
        {
            m_BurnSprite = CreateChild<PelSprite>(kBurnName);
            m_BurnSprite->depth = depth;
            // Without a valid burn image the burn sprite takes the bar's image, so both have the
            // same shape and differ by tint and fill.
            if (IsImageValid(burnTexture, burnAtlasItem))
                AssignImage(m_BurnSprite, burnTexture, burnAtlasItem);
            else
                AssignImage(m_BurnSprite, barTexture, barAtlasItem);
            // Unlike the radial values, the fill type is not written again by UpdateSprites, which
            // is why fillDirection is part of the settings hash.
            m_BurnSprite->fillType = fill;
            m_BurnSprite->radialStart = radialOffset;
            m_BurnSprite->radialLength = radialLength;
            depth = VitraneMath::AddSaturated(depth, 1);
        }
        m_BarSprite = CreateChild<PelSprite>(kBarName);
        m_BarSprite->depth = depth;
        AssignImage(m_BarSprite, barTexture, barAtlasItem);
        m_BarSprite->fillType = fill;
        m_BarSprite->radialStart = radialOffset;
        m_BarSprite->radialLength = radialLength;
        depth = VitraneMath::AddSaturated(depth, 1);
    }
    depth = CreateForeground(depth);
    // Only a plain texture gets a sprite. A scene object in edgeEffectObject is not created here;
    // UpdateEdgeEffect moves it where it stands.
    if (edgeEffectEnabled && VitraneMeshFilledIsExactly<QuarnEngine::Texture2D>(edgeEffectObject))
    {
        m_EdgeEffectSprite = CreateChild<PelSprite>(kEdgeEffectName);
        m_EdgeEffectSprite->texture = scripting::RefCast<QuarnEngine::Texture2D>(edgeEffectObject);
        m_EdgeEffectSprite->depth = depth;
        depth = VitraneMath::AddSaturated(depth, 1);
    }
    CreateLabel(depth);
    SyncContainer();
}

void VitraneMeshRendererFilled::UpdateBlink()
{
    // The comparison is written as a negated <= so that a NaN fraction counts as not low and does
    // not blink. With blinkBelow at 0.2 a fraction of exactly 0.2 blinks and 0.21 does not.
    // m_ForceBlink bypasses both the switch and the limit.
    if (!m_ForceBlink && (!blinkEnabled || !(TargetFraction() <= blinkBelow)))
    {
        m_BlinkOn = false;
        return;
    }
    m_BlinkOn = VitraneTiming::BlinkStep(m_BlinkTime, blinkRate);
}

// The gradient is read at TargetFraction() while the fill uses displayedValue, so the colour and
// the length of the bar can stand for different values for a while. ColorOnly takes the gradient
// whatever barColorMode says, since no fill would show the value.
Color VitraneMeshRendererFilled::BarColor()
{
    Color color(1.0f, 1.0f, 1.0f, 1.0f);
    if (fillDirection == VitraneFillDirection::ColorOnly)
        color = VitraneMeshFilledGradient(barGradient, TargetFraction());
    else
        switch (barColorMode)
        {
        case VitraneBarColorMode::Gradient: color = VitraneMeshFilledGradient(barGradient, TargetFraction()); break;
        case VitraneBarColorMode::SingleColor: color = barColor; break;
        default: PelLog::Assert(false, kColorModeMessage + std::to_string(static_cast<int32_t>(barColorMode)));
        }
    // The blink colour replaces the chosen one before the filter, so ColorFilter applies to it as
    // well.
    if (m_BlinkOn)
        color = blinkColor;
    return ColorFilter(color);
}

// The burn sprite turns fully transparent in the on phase of the blink, so it does not show behind
// a bar whose blink colour is see-through.
Color VitraneMeshRendererFilled::BurnColor() { return ColorFilter(m_BlinkOn ? Color(0.0f, 0.0f, 0.0f, 0.0f) : burnColor); }

void VitraneMeshRendererFilled::UpdateSprites()
{
    const bool visible = IsVisible();
    // The burn sprite follows burnValue and the bar displayedValue; the part of the burn sprite
    // beyond the bar's end is what can be seen of it.
    if (burnEffect && Object::OperatorBool(m_BurnSprite))
    {
        m_BurnSprite->visible = visible;
        m_BurnSprite->tint = BurnColor();
        m_BurnSprite->fillValue = burnValue;
        m_BurnSprite->radialStart = radialOffset;
        m_BurnSprite->radialLength = radialLength;
    }
    if (Object::OperatorBool(m_BarSprite))
    {
        m_BarSprite->visible = visible;
        m_BarSprite->tint = BarColor();
        m_BarSprite->fillValue = displayedValue;
        m_BarSprite->radialStart = radialOffset;
        m_BarSprite->radialLength = radialLength;
    }
}

// Loops over pointers to the references, so none is copied, and passes over sprites that were not
// made or are destroyed.
void VitraneMeshRendererFilled::ApplyPivot()
{
    const PelSpritePivot shown = ToSpritePivot(pivot);
    for (const Ref<PelSprite>* sprite : {&m_BarSprite, &m_BurnSprite})
        if (Object::OperatorBool(*sprite))
            (*sprite)->pivot = shown;
}

// The drawn sprite knows its real size, so its rectangle wins. Before there is one that can draw,
// the size of the texture stands in, placed by the pivot factors; with no texture either, the
// result is an empty rectangle.
QuarnEngine::Rect VitraneMeshRendererFilled::AreaRectangle()
{
    if (Object::OperatorBool(m_BarSprite) && m_BarSprite->CanDraw())
        return m_BarSprite->GetRect();
    if (!Object::OperatorBool(barTexture))
        return QuarnEngine::Rect(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector2 factors = PivotFactors(pivot);
    const auto w = static_cast<float>(barTexture->get_width());
    const auto h = static_cast<float>(barTexture->get_height());
    return QuarnEngine::Rect(factors.x * w, (1.0f - factors.y) * h, w, h);
}

// The distance from the top left corner of the bar to its pivot, with y counted downwards: for a
// bar of 100 by 20, Center gives (50, 10) and BottomRight (100, 20). A pivot outside the table is
// reported as an error and treated as the corner.
Vector2 VitraneMeshRendererFilled::PivotOffset()
{
    const QuarnEngine::Rect area = BarRect();
    const float w = area.width;
    const float h = area.height;
    switch (pivot)
    {
    case VitraneMeshPivot::Left: return Vector2(0.0f, h / 2.0f);
    case VitraneMeshPivot::Top: return Vector2(w / 2.0f, 0.0f);
    case VitraneMeshPivot::Right: return Vector2(w, h / 2.0f);
    case VitraneMeshPivot::Bottom: return Vector2(w / 2.0f, h);
    case VitraneMeshPivot::TopLeft: return Vector2(0.0f, 0.0f);
    case VitraneMeshPivot::TopRight: return Vector2(w, 0.0f);
    case VitraneMeshPivot::BottomRight: return Vector2(w, h);
    case VitraneMeshPivot::BottomLeft: return Vector2(0.0f, h);
    case VitraneMeshPivot::Center: return Vector2(w / 2.0f, h / 2.0f);
    }
    Report(ReportLevel::Error, kPivotOffsetMessage + std::to_string(static_cast<int32_t>(pivot)));
    return Vector2(0.0f, 0.0f);
}

// The moving end of the fill relative to the pivot, in the bar sprite's local space with y
// upwards. For a centred bar of 100 by 20, opaque from 0 to 1 both ways, LeftToRight at 0.25 gives
// q (25, 10), less the offset (50, 10), so (-25, 0).
Vector2 VitraneMeshRendererFilled::EdgeEffectPoint()
{
    if (!Object::OperatorBool(m_BarSprite))
        return Vector2(0.0f, 0.0f);
    const Vector2 shown = m_BarSprite->get_ShownSize();
    const float left = m_BarSprite->opaqueLeft * shown.x;
    const float right = m_BarSprite->opaqueRight * shown.x;
    const float bottom = m_BarSprite->opaqueBottom * shown.y;
    const float top = m_BarSprite->opaqueTop * shown.y;
    const float v = displayedValue;
    Vector2 q(0.0f, 0.0f);
    switch (fillDirection)
    {
    case VitraneFillDirection::LeftToRight: q = Vector2(left + (right - left) * v, bottom + (top - bottom) / 2.0f); break;
    case VitraneFillDirection::RightToLeft: q = Vector2(left + (right - left) * (1.0f - v), bottom + (top - bottom) / 2.0f); break;
    // q.y counts downwards, so a fill that rises needs 1 - v. At 0.25 in a height of 20, q.y is
    // 15, which the last line turns into -5 from the centre.
    case VitraneFillDirection::BottomToTop: q = Vector2(left + (right - left) / 2.0f, bottom + (top - bottom) * (1.0f - v)); break;
    case VitraneFillDirection::TopToBottom: q = Vector2(left + (right - left) / 2.0f, bottom + (top - bottom) * v); break;
    default: break;
    }
    const Vector2 o = PivotOffset();
    return Vector2(q.x - o.x, o.y - q.y);
}

void VitraneMeshRendererFilled::UpdateEdgeEffect()
{
    if (!edgeEffectEnabled)
        return;
    const float v = displayedValue;
    const Color color = VitraneMeshFilledGradient(edgeEffectGradient, v);
    const Vector3 scale(VitraneMeshFilledCurve(edgeEffectScaleX, 1.0f, v), VitraneMeshFilledCurve(edgeEffectScaleY, 1.0f, v),
                        VitraneMeshFilledCurve(edgeEffectScaleZ, 1.0f, v));
    // The curve gives whole turns: a value of 0.25 is 90 degrees.
    const Vector3 angles(0.0f, 0.0f, VitraneMeshFilledCurve(edgeEffectRotation, 0.0f, v) * 360.0f);
    // Stays empty when neither branch below finds something to move, and the rotation at the end
    // is then skipped.
    Ref<QuarnEngine::Transform> moved;
    if (Object::OperatorBool(m_EdgeEffectSprite))
    {
        const Vector2 p = EdgeEffectPoint();
        moved = m_EdgeEffectSprite->get_transform();
        PelObjectUtil::SetLocalPositionIfChanged(moved, Vector3(p.x, p.y, 0.0f));
        PelObjectUtil::SetLocalScaleIfChanged(moved, scale);
        m_EdgeEffectSprite->tint = color;
    }
    else if (VitraneMeshFilledIsExactly<QuarnEngine::GameObject>(edgeEffectObject) && Object::OperatorBool(m_BarSprite))
    {
        const Ref<QuarnEngine::GameObject> object = scripting::RefCast<QuarnEngine::GameObject>(edgeEffectObject);
        const Vector2 p = EdgeEffectPoint();
        moved = object->get_transform();
        PelObjectUtil::SetPositionIfChanged(moved, m_BarSprite->get_transform()->TransformPoint(Vector3(p.x, p.y, 0.0f)));
        PelObjectUtil::SetLocalScaleIfChanged(moved, scale);
        // The shared material: every object drawn with it takes the colour.
        if (const Ref<QuarnEngine::Renderer> renderer = object->GetComponent<QuarnEngine::Renderer>(); Object::OperatorBool(renderer))
            if (const Ref<QuarnEngine::Material> material = renderer->get_sharedMaterial(); Object::OperatorBool(material))
                material->set_color(color);
    }
    if (moved && Vector3::OperatorNotEqual(moved->get_localEulerAngles(), angles))
        moved->set_localEulerAngles(angles);
}

// The sprite references are not in the field list, so they are reported to the runtime by hand. A
// further reference member outside that list needs a line here too.
void VitraneMeshRendererFilled::TraceSprites(const scripting::RefVisitor& visitor) const
{
    visitor(m_EdgeEffectSprite.Get());
    visitor(m_BarSprite.Get());
    visitor(m_BurnSprite.Get());
}
} // namespace VitraneToolkit

// The strings are the names under which the members are registered; renaming a C++ method does not
// change them.
SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneMeshRendererFilled, VitraneToolkit::kVitraneLibrary, "VitraneMeshRendererFilled",
                               VITRANE_MESH_RENDERER_FILLED_FIELDS)
{
    using VitraneToolkit::VitraneMeshRendererFilled;
    c.Base<VitraneToolkit::VitraneMeshRendererBase>();
    c.TraceReferences<&VitraneMeshRendererFilled::TraceSprites>();
    c.Property<&VitraneMeshRendererFilled::get_forceBlink, &VitraneMeshRendererFilled::set_forceBlink>("forceBlink");
    c.Property<&VitraneMeshRendererFilled::get_blinkOn, &VitraneMeshRendererFilled::set_blinkOn>("blinkOn");
    c.Method<&VitraneMeshRendererFilled::BarColor>("BarColor");
    c.Method<&VitraneMeshRendererFilled::BurnColor>("BurnColor");
    c.Method<&VitraneMeshRendererFilled::EdgeEffectPoint>("EdgeEffectPoint");
    c.Method<&VitraneMeshRendererFilled::PivotOffset>("PivotOffset");
}
