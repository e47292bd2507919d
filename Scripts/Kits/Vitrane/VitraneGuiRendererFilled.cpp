/*
 * Draws a bar as a single texture cut by a fill shader. Update runs the effects, measures the
 * opaque part of the bar texture and steps the blink; the later GUI repaint reaches DrawContent,
 * which lays the box out again and draws background layers, burn band, bar, foreground layers and
 * edge sprite in that order. Both passes share the drawn position and size that Layout caches, and
 * BarRect and EdgeEffectPoint read that cache, so Layout has to run before them. Stored data is
 * converted after deserialization: sizing by version, old single textures into layer arrays.
 */
#include "Scripts/Kits/Vitrane/VitraneGuiRendererFilled.h"

#include <algorithm>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/GUI.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Kits/Vitrane/VitraneBar.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
#include "Scripts/Kits/Vitrane/VitraneTiming.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Color;
using QuarnEngine::Matrix4x4;
using QuarnEngine::Object;
using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

// The burn band during the on-phase of a blink.
const Color kVitraneGuiBlinkBurnColor(1.0f, 1.0f, 1.0f, 0.0f);

// Builds a pure shift in the GUI plane: z stays 0, with no rotation or scale. DrawEdgeEffect uses
// it twice, with opposite signs, to turn the sprite about its own centre.
Matrix4x4 VitraneGuiTranslation(float x, float y)
{
    return Matrix4x4::TRS(Vector3(x, y, 0.0f), QuarnEngine::Quaternion::get_identity(), Vector3(1.0f, 1.0f, 1.0f));
}
} // namespace

VitraneGuiRendererFilled::VitraneGuiRendererFilled() = default;
VitraneGuiRendererFilled::~VitraneGuiRendererFilled() = default;

void VitraneGuiRendererFilled::Start()
{
    VitraneGuiRendererBase::Start();
    // The lambda captures this renderer, so a copy of it must not be called after the renderer is
    // gone. The assignment is unconditional: a drawer set before Start is replaced, one set
    // afterwards stays.
    edgeEffectDrawer = [this](float x, float y) { DrawEdgeEffect(x, y); };
}

Vector2 VitraneGuiRendererFilled::PositionInPixels()
{
    // A relative position is a fraction of the screen on each axis: x = 0.5 on a 1920 pixel wide
    // screen gives 960. Otherwise the stored value is already in pixels.
    if (positionRelativeToScreen)
        return Vector2(position.x * static_cast<float>(ScreenWidth()), position.y * static_cast<float>(ScreenHeight()));
    return position;
}

Vector2 VitraneGuiRendererFilled::NativeSize()
{
    // Without a texture the answer is 1 by 1, so callers still get a nonzero size.
    if (!Object::OperatorBool(barTexture))
        return Vector2(1.0f, 1.0f);
    return Vector2(static_cast<float>(barTexture->get_width()), static_cast<float>(barTexture->get_height()));
}

void VitraneGuiRendererFilled::Layout()
{
    const Vector2 pixels = SizeInPixels();
    m_DrawnSize = RoundVector(pixels);
    // The position is rounded before the anchor is applied, but ScreenPosition gets the unrounded
    // size; only the cached size is rounded.
    m_DrawnPosition = ScreenPosition(RoundVector(PositionInPixels()), pixels);
}

void VitraneGuiRendererFilled::Update()
{
    RunEffects();
    Layout();
    if (!Object::OperatorBool(barTexture))
        return;
    // Measuring is tied to the texture's identity, so it runs once per assigned texture and not
    // every frame. A zero width counts as no result: textureBounds keeps its stored value and
    // m_BoundsTexture stays unchanged, so the next Update tries again. A successful measurement
    // overwrites bounds that were set by hand.
    if (barTexture.Get() != m_BoundsTexture.Get())
    {
        m_MeasuredBounds = OpaqueUvRect(barTexture);
        if (m_MeasuredBounds.width != 0.0f)
        {
            textureBounds = m_MeasuredBounds;
            m_BoundsTexture = barTexture;
        }
    }
    // The threshold is inclusive: with blinkBelow 0.2 a fraction of exactly 0.2 blinks. Above it
    // the flag is forced to false, so the bar cannot stay in its blink colour after recovering.
    if (blinkEnabled)
        m_BlinkOn = GetBar()->get_Fraction() <= blinkBelow ? VitraneTiming::BlinkStep(m_BlinkTime, blinkRate) : false;
}

void VitraneGuiRendererFilled::OnValidate()
{
    // Both fades are shares of the 0 to 1 value range, which DrawEdgeEffect compares with the
    // displayed value and with its distance from 1.
    edgeEffectFadeIn = QuarnEngine::Mathf::Clamp(edgeEffectFadeIn, 0.0f, 1.0f);
    edgeEffectFadeOut = QuarnEngine::Mathf::Clamp(edgeEffectFadeOut, 0.0f, 1.0f);
}

Color VitraneGuiRendererFilled::BarColor()
{
    // The blink wins over every other colour source. blinkEnabled is tested again because Update
    // leaves m_BlinkOn as it was once blinking is switched off.
    if (blinkEnabled && m_BlinkOn)
        return blinkColor;
    // In this direction the shape is never cut, so the colour alone shows the value; the gradient
    // is used whatever barColorMode says. It is evaluated at the bar's own fraction, not at
    // displayedValue.
    if (fillDirection == VitraneFillDirection::ColorOnly)
        return VitranePresent(barGradient).Evaluate(GetBar()->get_Fraction());
    switch (barColorMode)
    {
    case VitraneBarColorMode::SingleColor: return barColor;
    case VitraneBarColorMode::Gradient: return VitranePresent(barGradient).Evaluate(GetBar()->get_Fraction());
    }
    ReportError(static_cast<int32_t>(barColorMode), kColorModeMessage);
    return Color(1.0f, 1.0f, 1.0f, 1.0f);
}

// Uses the same flag as BarColor, so the band and the bar change colour in the same frame.
Color VitraneGuiRendererFilled::BurnColor() const { return blinkEnabled && m_BlinkOn ? kVitraneGuiBlinkBurnColor : burnColor; }

void VitraneGuiRendererFilled::DrawFillOf(const Ref<QuarnEngine::Texture2D>& texture, const Color& color, float progress)
{
    const Rect rect = BarRect();
    const Ref<QuarnEngine::Texture> image(texture);
    // Each direction is a shader kind plus an invert flag. Vertical fills count from the top, so
    // BottomToTop is the inverted one; for the expand kind the flag selects the vertical axis.
    // Radial fills take offset and length instead of textureBounds, and ColorOnly ignores
    // progress.
    switch (fillDirection)
    {
    case VitraneFillDirection::LeftToRight: DrawHorizontalFill(rect, image, false, textureBounds, color, progress); break;
    case VitraneFillDirection::RightToLeft: DrawHorizontalFill(rect, image, true, textureBounds, color, progress); break;
    case VitraneFillDirection::BottomToTop: DrawVerticalFill(rect, image, true, textureBounds, color, progress); break;
    case VitraneFillDirection::TopToBottom: DrawVerticalFill(rect, image, false, textureBounds, color, progress); break;
    case VitraneFillDirection::RadialClockwise: DrawRadialFill(rect, image, false, color, progress, radialOffset, radialLength); break;
    case VitraneFillDirection::RadialCounterClockwise: DrawRadialFill(rect, image, true, color, progress, radialOffset, radialLength); break;
    case VitraneFillDirection::ExpandHorizontal: DrawExpandFill(rect, image, false, textureBounds, color, progress); break;
    case VitraneFillDirection::ExpandVertical: DrawExpandFill(rect, image, true, textureBounds, color, progress); break;
    case VitraneFillDirection::ColorOnly: DrawTinted(rect, image, color); break;
    default: ReportError(static_cast<int32_t>(fillDirection), kFillDirectionMessage); return;
    }
}

bool VitraneGuiRendererFilled::DrawContent()
{
    if (!Object::OperatorBool(barTexture))
        return false;
    // Repeated here so that a size, position or screen change made after Update already counts in
    // this draw.
    Layout();
    DrawBackgroundLayers();
    // The burn band goes first, so the bar covers it and only the part beyond the bar's value
    // shows. Without a burn texture it borrows the bar's; either way it is cut within the bounds
    // measured on barTexture.
    if (burnEffect && burnValue != 0.0f)
        DrawFillOf(Object::OperatorBool(burnTexture) ? burnTexture : barTexture, BurnColor(), burnValue);
    if (displayedValue != 0.0f)
        DrawFillOf(barTexture, BarColor(), displayedValue);
    DrawForegroundLayers();
    if (edgeEffectEnabled && Object::OperatorBool(edgeEffectTexture))
    {
        const Vector2 p = EdgeEffectPoint();
        // The drawer is empty until Start has run, or if a script clears it; the sprite is then
        // drawn directly.
        if (edgeEffectDrawer)
            edgeEffectDrawer(p.x, p.y);
        else
            DrawEdgeEffect(p.x, p.y);
    }
    return true;
}

// The fill's leading edge, at the vertical middle of the opaque area, for a left-to-right fill only;
// every other direction gives (0, 0).
Vector2 VitraneGuiRendererFilled::EdgeEffectPoint()
{
    if (fillDirection != VitraneFillDirection::LeftToRight)
        return Vector2(0.0f, 0.0f);
    // With position (10, 10), size (100, 20), bounds x 0.1, y 0.5, width 0.8, height 0.5 and value
    // 0.5, x is 10 + 100 * 0.5 = 60 and y is 10 + 20 * (1 - 0.75) = 15.
    const Rect& b = textureBounds;
    // Texture coordinates count upward, the screen downward.
    return Vector2(m_DrawnPosition.x + m_DrawnSize.x * (b.x + b.width * displayedValue),
                   m_DrawnPosition.y + m_DrawnSize.y * (1.0f - (b.y + b.height * 0.5f)));
}

void VitraneGuiRendererFilled::DrawEdgeEffect(float x, float y)
{
    if (!Object::OperatorBool(edgeEffectTexture))
        return;
    // Integer halves keep the sprite centred on the point: a 33 pixel wide texture gives 16 and is
    // drawn 32 wide.
    const int32_t hw = edgeEffectTexture->get_width() / 2;
    const int32_t hh = edgeEffectTexture->get_height() / 2;
    const Rect rect(x - static_cast<float>(hw), y - static_cast<float>(hh), static_cast<float>(2 * hw), static_cast<float>(2 * hh));
    const float v = displayedValue;
    // With both fades at 0.2, a value of 0.05 gives alpha 0.25 and 0.9 gives about 0.5. Fade-in
    // wins where the ranges overlap. For values from 0 to 1 a division is reached only when its
    // fade is above zero.
    float alpha = 1.0f;
    if (v < edgeEffectFadeIn)
        alpha = v / edgeEffectFadeIn;
    else if (1.0f - v < edgeEffectFadeOut)
        alpha = (1.0f - v) / edgeEffectFadeOut;
    // The GUI matrix is shared by everything drawn later in the pass, so it is saved here and put
    // back after the sprite. Each new factor is multiplied on the left and so acts after the
    // earlier ones: move the point to the origin, rotate, move back. Another order would swing the
    // sprite around the screen corner. At value 0.5 and spin 100 the angle is 50 degrees.
    const Matrix4x4 saved = QuarnEngine::GUI::get_matrix();
    QuarnEngine::GUI::set_matrix(VitraneGuiTranslation(-x, -y) * QuarnEngine::GUI::get_matrix());
    QuarnEngine::GUI::set_matrix(Matrix4x4::TRS(Vector3(), QuarnEngine::Quaternion::AngleAxis(v * edgeEffectSpin, Vector3(0.0f, 0.0f, 1.0f)),
                                                Vector3(1.0f, 1.0f, 1.0f)) *
                                 QuarnEngine::GUI::get_matrix());
    QuarnEngine::GUI::set_matrix(VitraneGuiTranslation(x, y) * QuarnEngine::GUI::get_matrix());
    DrawTinted(rect, Ref<QuarnEngine::Texture>(edgeEffectTexture), Color(1.0f, 1.0f, 1.0f, alpha));
    QuarnEngine::GUI::set_matrix(saved);
}

void VitraneGuiRendererFilled::UpgradeDataUnconditionally()
{
    UpgradeSizing(legacyScreenSize, legacyNativeSize);
    // Stamping the version keeps UpgradeData from converting the sizing a second time.
    version = kCurrentVersion;
}

void VitraneGuiRendererFilled::UpgradeData()
{
    if (version == kStartVersion)
        UpgradeDataUnconditionally();
    // This step does not depend on the version. It runs only while a legacy texture is set and the
    // layer array is null or empty, so existing layers are never overwritten. Clearing the legacy
    // reference makes a repeated call do nothing.
    const auto move = [](Ref<VitraneTextureLayerArray>& layers, Ref<QuarnEngine::Texture2D>& legacy, const Color& color) {
        if (!Object::OperatorBool(legacy) || (layers && layers->Length() > 0))
            return;
        Ref<VitraneTextureLayer> layer = scripting::MakeRef<VitraneTextureLayer>();
        layer->texture = legacy;
        layer->tint = color;
        layers = VitraneTextureLayerArray::New(1);
        (*layers)[0] = layer;
        legacy = nullptr;
    };
    move(backgroundLayers, legacyBackgroundTexture, legacyBackgroundColor);
    move(foregroundLayers, legacyForegroundTexture, legacyForegroundColor);
}
} // namespace VitraneToolkit

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneGuiRendererFilled, VitraneToolkit::kVitraneLibrary, "VitraneGuiRendererFilled",
                               VITRANE_GUI_RENDERER_FILLED_FIELDS)
{
    using VitraneToolkit::VitraneGuiRendererFilled;
    c.Base<VitraneToolkit::VitraneGuiRendererBase>();
    // m_BoundsTexture is not in the declared field list, so its reference is reported through this
    // separate trace.
    c.TraceReferences<&VitraneGuiRendererFilled::TraceBounds>();
    c.Method<&VitraneGuiRendererFilled::OnValidate>("OnValidate");
    c.Method<&VitraneGuiRendererFilled::DrawEdgeEffect>("DrawEdgeEffect");
    c.Method<&VitraneGuiRendererFilled::EdgeEffectPoint>("EdgeEffectPoint");
}
