/*
 * Draws a value as a row of repeated icons: whole ones up to the value, one partial icon for the
 * remainder, and an optional slot image under every position. Update runs the effects and clamps
 * the icon count; DrawContent then splits displayedValue times the count into a whole part and a
 * fraction and walks along the row by a fixed step. Spacing is stored as a multiple of the icon
 * size, and the data upgrade converts older spacing, in pixels or screen fractions, to that unit.
 */
#include "Scripts/Kits/Vitrane/VitraneGuiRendererRepeated.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Color;
using QuarnEngine::Object;
using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using scripting::Ref;

// The spacing a new renderer has; the upgrade converts any other stored spacing.
const Vector2 kVitraneGuiDefaultSpacing(1.2f, 0.0f);
} // namespace

VitraneGuiRendererRepeated::VitraneGuiRendererRepeated() = default;
VitraneGuiRendererRepeated::~VitraneGuiRendererRepeated() = default;

Vector2 VitraneGuiRendererRepeated::PositionInPixels()
{
    if (positionRelativeToScreen)
        return Vector2(position.x * static_cast<float>(ScreenWidth()), position.y * static_cast<float>(ScreenHeight()));
    return position;
}

Vector2 VitraneGuiRendererRepeated::NativeSize()
{
    // With no icon the size is 1 by 1, so callers still get a nonzero size.
    if (!Object::OperatorBool(iconTexture))
        return Vector2(1.0f, 1.0f);
    return Vector2(static_cast<float>(iconTexture->get_width()), static_cast<float>(iconTexture->get_height()));
}

Vector2 VitraneGuiRendererRepeated::IconStep()
{
    // Spacing is measured from one icon's corner to the next, in icon sizes: 1.2 with a 32 pixel
    // icon gives a step of 38.4, a gap of 6.4. A zero component keeps the row straight along the
    // other axis.
    const Vector2 s = SizeInPixels();
    return Vector2(s.x * iconSpacing.x, s.y * iconSpacing.y);
}

int32_t VitraneGuiRendererRepeated::UsedIconCount()
{
    // The update keeps the count in range, but a script may set it after the update and before the
    // frame's drawing: a count such as 2^31 would then issue that many draws in one pass, freezing the
    // frame and exhausting memory, so the draw stops at the range's top as the next update will.
    return std::clamp(iconCount, 0, kMaxIconCount);
}

void VitraneGuiRendererRepeated::Update()
{
    RunEffects();
    // The stored count is kept at 1 or more, while UsedIconCount also lets 0 through, so a count
    // of 0 set after this point draws no icons until the next Update.
    iconCount = std::clamp(UsedIconCount(), 1, kMaxIconCount);
}

Rect VitraneGuiRendererRepeated::BarRect()
{
    // The stored position, unrounded and without the anchor, so a row anchored elsewhere than the top
    // left keeps its label at the position as stored.
    const Vector2 d = IconStep();
    const float n = static_cast<float>(iconCount);
    const Vector2 start = PositionInPixels();
    return Rect(start.x, start.y, iconSize.x + d.x * n, iconSize.y + d.y * n);
}

void VitraneGuiRendererRepeated::DrawPartial(const Rect& r, float fraction)
{
    const Ref<QuarnEngine::Texture> icon(iconTexture);
    // Only the icon that contains the end of the value comes here, with a fraction from 0 up to
    // but not including 1.
    switch (partialMode)
    {
    case VitraneGuiPartialMode::Grow:
    {
        // Shrinks about the centre of the cell: in a 32 by 32 cell at (0, 0) a fraction of 0.25
        // gives an 8 by 8 icon at (12, 12).
        const float cx = r.x + r.width * 0.5f;
        const float cy = r.y + r.height * 0.5f;
        DrawTinted(Rect(cx - r.width * 0.5f * fraction, cy - r.height * 0.5f * fraction, r.width * fraction, r.height * fraction), icon, iconColor);
        return;
    }
    // Only alpha is scaled, so the icon keeps its colour and full size.
    case VitraneGuiPartialMode::Fade: DrawTinted(r, icon, Color(iconColor.r, iconColor.g, iconColor.b, iconColor.a * fraction)); return;
    case VitraneGuiPartialMode::Cut:
    {
        // The cut runs over the whole texture, since icons are not measured for an opaque area. As
        // with the filled bar, the vertical fill counts from the top, so FromBottom is inverted.
        const Rect whole(0.0f, 0.0f, 1.0f, 1.0f);
        switch (cutDirection)
        {
        case VitraneGuiCutDirection::FromLeft: DrawHorizontalFill(r, icon, false, whole, iconColor, fraction); break;
        case VitraneGuiCutDirection::FromBottom: DrawVerticalFill(r, icon, true, whole, iconColor, fraction); break;
        case VitraneGuiCutDirection::FromRight: DrawHorizontalFill(r, icon, true, whole, iconColor, fraction); break;
        case VitraneGuiCutDirection::FromTop: DrawVerticalFill(r, icon, false, whole, iconColor, fraction); break;
        default: ReportError(static_cast<int32_t>(cutDirection), kCutDirectionMessage); return;
        }
        return;
    }
    // None ends here, so the remainder shows nothing but its slot. Unknown modes are treated the
    // same way, without a report.
    default: return;
    }
}

bool VitraneGuiRendererRepeated::DrawContent()
{
    if (!Object::OperatorBool(iconTexture))
        return false;
    Vector2 point = ScreenPosition(RoundVector(PositionInPixels()), SizeInPixels());
    const Vector2 s = SizeInPixels();
    // Rounding the step once, instead of each position, keeps the icons evenly spaced: 38.4
    // becomes 38 for every gap.
    const Vector2 step = RoundVector(IconStep());
    const int32_t n = UsedIconCount();
    // With value 0.5 and 5 icons, units is 2.5: icons 0 and 1 are whole, icon 2 is drawn with
    // fraction 0.5, and 3 and 4 show only their slots. At value 1 full equals n, so no partial
    // icon is drawn.
    const float units = VitraneMath::Number(displayedValue) * static_cast<float>(n);
    const int32_t full = VitraneMath::TruncToInt(std::floor(units));
    const float frac = units - static_cast<float>(full);
    const Ref<QuarnEngine::Texture> icon(iconTexture);
    for (int32_t i = 0; i < n; ++i)
    {
        const Rect r(point.x, point.y, s.x, s.y);
        // The slot is drawn first so that the icon covers it, and at every position, including
        // those past the value.
        if (Object::OperatorBool(slotTexture))
            DrawTinted(r, Ref<QuarnEngine::Texture>(slotTexture), slotColor);
        if (i < full)
            DrawTinted(r, icon, iconColor);
        else if (i == full)
            DrawPartial(r, frac);
        point = Vector2(point.x + step.x, point.y + step.y);
    }
    return true;
}

void VitraneGuiRendererRepeated::UpgradeDataUnconditionally()
{
    UpgradeSizing(legacyScreenSize, legacyNativeSize);
    // The default is already in icon sizes and must not be divided again; the comparison is exact,
    // so any other value is taken as old data.
    if (iconSpacing.x != kVitraneGuiDefaultSpacing.x || iconSpacing.y != kVitraneGuiDefaultSpacing.y)
    {
        // The conversion needs the icon's size: without it the upgrade runs again later.
        if (!Object::OperatorBool(iconTexture))
            return;
        // Screen fractions become pixels first, then pixels become icon sizes: 0.025 of a 1920
        // pixel screen is 48, and 48 over a 32 pixel icon is 1.5.
        if (legacySpacingRelativeToScreen)
            iconSpacing = Vector2(iconSpacing.x * static_cast<float>(ScreenWidth()), iconSpacing.y * static_cast<float>(ScreenHeight()));
        iconSpacing = Vector2(iconSpacing.x / static_cast<float>(iconTexture->get_width()), iconSpacing.y / static_cast<float>(iconTexture->get_height()));
    }
    // Reached only when the spacing is settled. After the early return the version still has its
    // old value, which is what lets UpgradeData try again.
    version = kRepeatedVersion;
}

void VitraneGuiRendererRepeated::UpgradeData()
{
    if (version == kStartVersion)
        UpgradeDataUnconditionally();
}
} // namespace VitraneToolkit

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneGuiPartialMode, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace,
                      "VitraneGuiPartialMode")
{
    using M = VitraneToolkit::VitraneGuiPartialMode;
    // Script names are tied to the enum's own constants, so a renamed constant needs its string
    // kept for scripts that use the old name.
    c.Item("None", M::None).Item("Grow", M::Grow).Item("Fade", M::Fade).Item("Cut", M::Cut);
}

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneGuiCutDirection, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace,
                      "VitraneGuiCutDirection")
{
    using D = VitraneToolkit::VitraneGuiCutDirection;
    c.Item("FromLeft", D::FromLeft).Item("FromBottom", D::FromBottom).Item("FromRight", D::FromRight).Item("FromTop", D::FromTop);
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneGuiRendererRepeated, VitraneToolkit::kVitraneLibrary, "VitraneGuiRendererRepeated",
                               VITRANE_GUI_RENDERER_REPEATED_FIELDS)
{
    // Only the base and the declared fields are registered here; no method of this class gets a
    // script name.
    c.Base<VitraneToolkit::VitraneGuiRendererBase>();
}
