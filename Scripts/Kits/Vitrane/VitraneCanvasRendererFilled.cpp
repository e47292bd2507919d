/*
 * Draws a bar as a stack of filled sprite graphics, with an optional burn strip, a scrolling
 * masked overlay and an effect object that rides on the moving edge. UpdateRenderer drives it all:
 * it runs the shared step, compares SettingsHash with the stored hash, calls Rebuild when they
 * differ or a rebuild was requested, and then pushes sizes, fill amounts and colours into the
 * graphics. Rebuild drops and recreates the children, so the optional graphics may be null and are
 * tested before use.
 */
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererFilled.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Renderer.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Vitrane/Gui/PelHash.h"
#include "Scripts/Kits/Vitrane/Gui/PelObjectUtil.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
#include "Scripts/Kits/Vitrane/VitraneSpriteGraphic.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"
#include "Scripts/UI/Graphic.h"
#include "Scripts/UI/Mask.h"
#include "Scripts/UI/Text.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Object;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

// Takes the curve by reference and replaces a null or empty one with a flat line, so the caller's
// field is filled in as well. With a fallback of 1 each value evaluates to 1, which leaves a scale
// axis unchanged.
float VitraneCurveAt(Ref<QuarnEngine::AnimationCurve>& curve, float fallback, float value)
{
    if (!curve || curve->get_length() == 0)
        curve = QuarnEngine::AnimationCurve::MakeLinear(0.0f, fallback, 1.0f, fallback);
    return curve->Evaluate(value);
}
} // namespace

VitraneCanvasRendererFilled::VitraneCanvasRendererFilled() = default;
VitraneCanvasRendererFilled::~VitraneCanvasRendererFilled() = default;

void VitraneCanvasRendererFilled::OnEnable()
{
    // Only requests the build; the next UpdateRenderer carries it out. A graphic that still exists
    // is kept.
    if (!Object::OperatorBool(m_BarGraphic))
        m_NeedsRebuild = true;
}

void VitraneCanvasRendererFilled::SetNativeSize()
{
    // This can be called before any update has built the children, so they are made on demand.
    if (!Object::OperatorBool(m_BarGraphic))
        Rebuild();
    if (!Object::OperatorBool(m_BarGraphic))
    {
        QuarnEngine::Debug::LogWarning(scripting::Value(kNoSpriteWarning), Ref<Object>(this));
        return;
    }
    if (!Object::OperatorBool(m_BarGraphic->sprite))
        return;
    const Ref<QuarnEngine::RectTransform> rect = OwnRect();
    VitranePresent(rect);
    const QuarnEngine::Rect pixels = m_BarGraphic->sprite->get_rect();
    // Collapsing the anchors makes sizeDelta the full size. With anchors stretched across an 800
    // wide parent, a sizeDelta of 200 would give a width of 1000.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2(static_cast<float>(VitraneMath::RoundToInt(pixels.width)), static_cast<float>(VitraneMath::RoundToInt(pixels.height))));
}

// Covers settings that Rebuild bakes into the children. The displayed value, blink settings and
// colours such as barColor are left out because UpdateRenderer applies them each frame, and
// hashing them would recreate the children whenever they moved.
int32_t VitraneCanvasRendererFilled::SettingsHash()
{
    int32_t hash = PelHash::kSeed;
    hash = HashObjectId(hash, barSprite);
    hash = HashObjectId(hash, barMaterial);
    hash = HashLayers(hash);
    hash = HashInt(hash, static_cast<int32_t>(barColorMode));
    hash = HashInt(hash, static_cast<int32_t>(fillDirection));
    // Only the label's presence counts: assigning one triggers a rebuild, which ends by raising it
    // above the other children. Its text changes without a rebuild.
    hash = HashBool(hash, Object::OperatorBool(label));
    hash = HashBool(hash, burnEffect);
    hash = HashInt(hash, VitraneSpriteEntry::HashOf(burnSprite));
    const Vector2 pivot = VitranePresent(OwnRect()).get_pivot();
    hash = HashFloat(HashFloat(hash, pivot.x), pivot.y);
    hash = HashBool(hash, overlayEnabled);
    hash = HashExists(hash, overlaySprite);
    return HashFloat(HashFloat(hash, textureTiling.x), textureTiling.y);
}

// Creates the children in drawing order, back to front: background, burn, bar, overlay,
// foreground.
void VitraneCanvasRendererFilled::Rebuild()
{
    RemoveCreatedObjects();
    // The old children are gone, and the burn and overlay graphics are created only when enabled.
    // Without this reset, switching one off would leave a reference to a destroyed child.
    m_BarGraphic = m_BurnGraphic = m_OverlayMask = m_Overlay = nullptr;
    CreateBackgroundImages();
    if (burnEffect)
    {
        m_BurnGraphic = CreateChildImage<VitraneSpriteGraphic>(kBurnImageName);
        // Without a burn sprite of its own the strip takes the bar's sprite, but the material
        // still comes from the burn entry.
        m_BurnGraphic->sprite = burnSprite && burnSprite->HasSprite() ? burnSprite->sprite : barSprite;
        m_BurnGraphic->SetMaterial(burnSprite ? burnSprite->material : nullptr);
        m_BurnGraphic->MatchNativeSize();
        m_BurnGraphic->fillDirection = fillDirection;
        m_BurnGraphic->uvScale = textureTiling;
    }
    m_BarGraphic = CreateChildImage<VitraneSpriteGraphic>(kBarImageName);
    m_BarGraphic->sprite = barSprite;
    m_BarGraphic->SetMaterial(barMaterial);
    m_BarGraphic->MatchNativeSize();
    m_BarGraphic->fillDirection = fillDirection;
    m_BarGraphic->uvScale = textureTiling;
    if (overlayEnabled)
    {
        // The mask has the bar's sprite and fill direction but is not drawn itself. It clips the
        // overlay parented to it, so the overlay ends where the fill ends.
        m_OverlayMask = CreateChildImage<VitraneSpriteGraphic>(kOverlayMaskName);
        m_OverlayMask->sprite = barSprite;
        m_OverlayMask->MatchNativeSize();
        m_OverlayMask->fillDirection = fillDirection;
        m_OverlayMask->get_gameObject()->AddComponent<QuarnEngine::UI::Mask>()->SetShowMaskGraphic(false);
        m_Overlay = CreateChildImage<VitraneSpriteGraphic>(kOverlayName, m_OverlayMask->get_transform());
        m_Overlay->sprite = overlaySprite;
    }
    CreateForegroundImages();
    // Needs all children in place; it overrides the native sizes set above with the renderer's
    // rectangle.
    SizeCreatedObjects();
    KeepLabelOnTop();
}

// Puts the graphic's centre on the renderer's centre and then adds barOffset. With pivot x 1,
// width 200 and offset x 5, the local x is 5 - 0.5 * 200 = -95.
void VitraneCanvasRendererFilled::Place(const Ref<VitraneSpriteGraphic>& graphic, Vector2 size, Vector2 pivot)
{
    Ref<QuarnEngine::Transform> transform = graphic->get_transform();
    PelObjectUtil::SetLocalScaleIfChanged(transform, barScale);
    PelObjectUtil::SetLocalPositionIfChanged(
        transform, Vector3(barOffset.x - (pivot.x - 0.5f) * size.x, barOffset.y - (pivot.y - 0.5f) * size.y, barOffset.z));
}

void VitraneCanvasRendererFilled::UpdateRenderer()
{
    UpdateCommon();
    const int32_t hash = SettingsHash();
    if (hash != m_Hash || m_NeedsRebuild)
    {
        m_Hash = hash;
        m_NeedsRebuild = false;
        Rebuild();
    }
    // Runs each frame because the rectangle's size is not in the hash; resizing the renderer
    // refits the children without a rebuild.
    SizeCreatedObjects();

    const float shown = VitraneMath::Number(displayedValue);
    const Vector2 pivot = VitranePresent(OwnRect()).get_pivot();
    if (Object::OperatorBool(m_BarGraphic))
    {
        const QuarnEngine::Rect r = m_BarGraphic->GetRectTransform()->get_rect();
        Place(m_BarGraphic, Vector2(r.width, r.height), pivot);
        if (Object::OperatorBool(m_OverlayMask))
            Place(m_OverlayMask, Vector2(r.width, r.height), pivot);
        // fillAmount is a plain member, so the calls below are what make the graphic regenerate
        // its mesh with the new fill.
        m_BarGraphic->fillAmount = shown;
        m_BarGraphic->MarkVerticesDirty();
        m_BarGraphic->MarkAllDirty();
    }
    if (Object::OperatorBool(m_OverlayMask))
    {
        m_OverlayMask->fillAmount = shown;
        m_OverlayMask->MarkVerticesDirty();
        m_OverlayMask->MarkAllDirty();
    }

    // Must come before BurnColor and BarColorOf below, or their colours would show the previous
    // frame's blink phase.
    StepBlink(blinkEnabled, blinkOperator, blinkValue, blinkRate);

    if (Object::OperatorBool(m_BurnGraphic))
    {
        // Once the burn has caught up there is no strip to show. Until then it lies beneath the
        // bar: with a burn of 0.8 and a displayed 0.5, filling from the left, the part from 0.5 to
        // 0.8 sticks out.
        if (QuarnEngine::Mathf::NearlyEqual(burnValue, displayedValue))
            m_BurnGraphic->set_enabled(false);
        else
        {
            m_BurnGraphic->set_enabled(true);
            m_BurnGraphic->SetColor(BurnColor());
            m_BurnGraphic->fillAmount = burnValue;
            m_BurnGraphic->MarkVerticesDirty();
        }
    }
    if (overlayEnabled)
        UpdateOverlay();
    UpdateEdgeEffect();

    // The ColorOnly direction uses the gradient whatever barColorMode says, so barGradient must be
    // set for it; BarColorOf throws on a null one.
    const QuarnEngine::Color bar = BarColorOf(barColorMode, barColor, barGradient, fillDirection == VitraneFillDirection::ColorOnly, blinkColor);
    if (Object::OperatorBool(m_BarGraphic))
        m_BarGraphic->SetColor(bar);
    // Replaces the colour from UpdateOverlay so that the overlay fades with the bar: an overlay
    // alpha of 0.8 over a bar alpha of 0.5 gives 0.4.
    if (overlayEnabled && Object::OperatorBool(m_Overlay))
        m_Overlay->SetColor(QuarnEngine::Color(overlayColor.r, overlayColor.g, overlayColor.b, overlayColor.a * bar.a));
    for (const Ref<VitraneSpriteGraphic>& graphic : {m_BarGraphic, m_BurnGraphic})
        if (Object::OperatorBool(graphic))
        {
            graphic->radialOffset = radialOffset;
            graphic->radialLength = radialLength;
        }
}

void VitraneCanvasRendererFilled::UpdateOverlay()
{
    if (!Object::OperatorBool(m_Overlay))
        return;
    if (Vector2::OperatorNotEqual(m_Overlay->uvScale, overlayTiling))
    {
        m_Overlay->uvScale = overlayTiling;
        m_Overlay->MarkVerticesDirty();
    }
    m_Overlay->SetColor(overlayColor);
    if (QuarnEngine::Application::get_isPlaying())
    {
        const float dt = QuarnEngine::Time::get_deltaTime();
        // Scrolls by elapsed time, so the speed does not depend on the frame rate: 0.5 per second
        // over a 0.02 second frame adds 0.01.
        m_Overlay->uvOffset = Vector2(m_Overlay->uvOffset.x + overlaySpeed.x * dt, m_Overlay->uvOffset.y + overlaySpeed.y * dt);
    }
    else
        m_Overlay->uvOffset = overlayRestOffset;
    m_Overlay->MarkVerticesDirty();
}

// Finds the middle of the fill's moving edge in the bar graphic's local space. Without a sprite, a
// graphic or a drawing rect it returns the zero vector, with no offset added.
Vector2 VitraneCanvasRendererFilled::EdgeEffectPoint(float value)
{
    if (!Object::OperatorBool(barSprite) || !Object::OperatorBool(m_BarGraphic))
        return Vector2();
    QuarnEngine::Vector4 d;
    if (!m_BarGraphic->GetDrawingRect(false, d))
        return Vector2();
    Vector2 point;
    // d holds the minimum corner in x and y and the maximum in z and w. For a rect from -100 to
    // 100 and a value of 0.25, LeftToRight gives x = -50 and RightToLeft gives x = 50.
    switch (fillDirection)
    {
    case VitraneFillDirection::LeftToRight: point = Vector2(d.x + (d.z - d.x) * value, d.y + (d.w - d.y) / 2.0f); break;
    // The moving edge of a fill from the right or the top is measured from that side: measured from the
    // left or the bottom like its opposite, the effect would sit at the mirrored point, away from the
    // edge that moves (a quarter full from the right would put it a quarter in from the left).
    case VitraneFillDirection::RightToLeft: point = Vector2(d.x + (d.z - d.x) * (1.0f - value), d.y + (d.w - d.y) / 2.0f); break;
    case VitraneFillDirection::BottomToTop: point = Vector2(d.x + (d.z - d.x) / 2.0f, d.y + (d.w - d.y) * value); break;
    case VitraneFillDirection::TopToBottom: point = Vector2(d.x + (d.z - d.x) / 2.0f, d.y + (d.w - d.y) * (1.0f - value)); break;
    // Other directions have no straight moving edge here, so the effect sits at the local origin
    // plus edgeEffectOffset.
    default: break;
    }
    return Vector2(point.x + edgeEffectOffset.x, point.y + edgeEffectOffset.y);
}

void VitraneCanvasRendererFilled::UpdateEdgeEffect()
{
    if (!edgeEffectEnabled)
        return;
    const float d = VitraneMath::Number(displayedValue);
    const QuarnEngine::Color color = VitranePresent(edgeEffectGradient).Evaluate(d);
    // The curves are evaluated before the effect object is tested, so empty ones receive their
    // defaults even when no object is assigned.
    const float sx = VitraneCurveAt(edgeEffectScaleX, 1.0f, d);
    const float sy = VitraneCurveAt(edgeEffectScaleY, 1.0f, d);
    const float sz = VitraneCurveAt(edgeEffectScaleZ, 1.0f, d);
    const float r = VitraneCurveAt(edgeEffectRotation, 0.0f, d);
    if (!Object::OperatorBool(edgeEffectObject))
        return;
    const Vector2 edge = EdgeEffectPoint(d);
    Ref<QuarnEngine::Transform> effect = edgeEffectObject->get_transform();
    // The edge point is in the bar graphic's local units, so its transform, with barScale and
    // barOffset applied, converts it. Setting a world position lets the effect object live under
    // any parent.
    const Ref<QuarnEngine::Transform> space = Object::OperatorBool(m_BarGraphic) ? m_BarGraphic->get_transform() : get_transform();
    PelObjectUtil::SetPositionIfChanged(effect, space->TransformPoint(Vector3(edge.x, edge.y, 0.0f)));
    PelObjectUtil::SetLocalScaleIfChanged(effect, sx, sy, sz);
    if (Ref<QuarnEngine::Renderer> renderer = edgeEffectObject->GetComponent<QuarnEngine::Renderer>(); Object::OperatorBool(renderer))
        if (Ref<QuarnEngine::Material> material = renderer->get_sharedMaterial(); Object::OperatorBool(material))
            material->set_color(color);
    // The rotation curve counts in full turns: 0.25 becomes 90 degrees about z.
    const Vector3 angles(0.0f, 0.0f, r * 360.0f);
    if (Vector3::OperatorNotEqual(effect->get_localEulerAngles(), angles))
        effect->set_localEulerAngles(angles);
    // A UI graphic on the effect object is tinted separately, as it does not go through the
    // Renderer branch above.
    if (Ref<QuarnEngine::UI::Graphic> graphic = edgeEffectObject->GetComponent<QuarnEngine::UI::Graphic>(); Object::OperatorBool(graphic))
        graphic->SetColor(color);
}

void VitraneCanvasRendererFilled::TraceGraphics(const scripting::RefVisitor& visitor) const
{
    TraceCreated(visitor);
    // Walks pointers to the members, so no Ref is copied while tracing; a graphic that was not
    // created is passed on as null.
    for (const Ref<VitraneSpriteGraphic>* graphic : {&m_OverlayMask, &m_Overlay, &m_BarGraphic, &m_BurnGraphic})
        visitor(graphic->Get());
}
} // namespace VitraneToolkit

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneCanvasRendererFilled, VitraneToolkit::kVitraneLibrary, "VitraneCanvasRendererFilled",
                               VITRANE_CANVAS_RENDERER_FILLED_FIELDS)
{
    using VitraneToolkit::VitraneCanvasRendererFilled;
    c.Base<VitraneToolkit::VitraneCanvasRendererBase>();
    c.TraceReferences<&VitraneCanvasRendererFilled::TraceGraphics>();
    c.Method<&VitraneCanvasRendererFilled::OnEnable>("OnEnable");
    c.Property<&VitraneCanvasRendererFilled::get_ForceBlink, &VitraneCanvasRendererFilled::set_ForceBlink>("ForceBlink");
    c.Property<&VitraneCanvasRendererFilled::get_BlinkOn, &VitraneCanvasRendererFilled::set_BlinkOn>("BlinkOn");
}
