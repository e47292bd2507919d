/*
 * Drives the two animated values behind a bar and offers label, colour, hash and texture helpers
 * to the renderers built on it. Each frame RunEffects moves displayedValue towards the bar's
 * fraction, then moves burnValue relative to displayedValue, so the second step depends on the
 * first. Two running flags remember that a pair of values was apart, which lets the finished event
 * fire once when they meet. The bar is looked up on first use and kept, and all reads of the
 * target go through it.
 */
#include "Scripts/Kits/Vitrane/VitraneRendererBase.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Event.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Kits/Vitrane/Gui/PelHash.h"
#include "Scripts/Kits/Vitrane/Gui/PelLog.h"
#include "Scripts/Kits/Vitrane/VitraneBar.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"
#include "Scripts/Kits/Vitrane/VitraneTiming.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Color;
using QuarnEngine::Vector2;
using scripting::Ref;

bool VitraneAllowsIncrease(VitraneEffectDirection direction)
{
    return direction == VitraneEffectDirection::BothWays || direction == VitraneEffectDirection::IncreaseOnly;
}

bool VitraneAllowsDecrease(VitraneEffectDirection direction)
{
    return direction == VitraneEffectDirection::BothWays || direction == VitraneEffectDirection::DecreaseOnly;
}

// The search goes on behind the inserted value, so a value that contains the token is not replaced
// again and the loop ends. The token must not be empty, because an empty one would match at every
// position.
void VitraneReplaceAll(std::string& text, const std::string& token, const std::string& value)
{
    for (size_t at = text.find(token); at != std::string::npos; at = text.find(token, at + value.size()))
        text.replace(at, token.size(), value);
}

// A percentage in the label's two formats: whole (halves away from zero) and with two decimals.
std::string VitranePercentText(float percent, int decimals)
{
    // NaN and infinity would otherwise be printed as words in the label.
    if (!std::isfinite(percent))
        percent = 0.0f;
    const double scale = std::pow(10.0, decimals);
    // Rounding here rather than in snprintf settles ties: 12.5 without decimals becomes 13, where
    // snprintf's usual rounding of an exact tie to even would print 12.
    const double rounded = std::round(static_cast<double>(percent) * scale) / scale;
    char text[64];
    // A small negative such as -0.3 rounds to negative zero, which would print as "-0"; the
    // comparison matches it too and puts plain zero in its place. The longest finite float, with
    // sign and two decimals, fits the buffer.
    std::snprintf(text, sizeof(text), "%.*f", decimals, rounded == 0.0 ? 0.0 : rounded);
    return text;
}
} // namespace

VitraneRendererBase::VitraneRendererBase() = default;
VitraneRendererBase::~VitraneRendererBase() = default;

Ref<VitraneBar> VitraneRendererBase::GetBar()
{
    // A destroyed bar fails this test as an empty reference does, so a bar that was replaced on
    // the object is looked up anew.
    if (!QuarnEngine::Object::OperatorBool(bar))
    {
        bar = GetComponent<VitraneBar>();
        PelLog::Assert(QuarnEngine::Object::OperatorBool(bar), kNoBarMessage);
    }
    return bar;
}

// Allows a gap of 0.001, whereas HasBurnBand compares exactly: with 0.5005 against 0.5 there is
// still a band, but it no longer counts as burning.
bool VitraneRendererBase::IsBurning() const { return burnEffect && std::fabs(displayedValue - burnValue) > 0.001f; }

float VitraneRendererBase::TargetFraction() { return GetBar()->get_Fraction(); }

Vector2 VitraneRendererBase::LabelPosition()
{
    const QuarnEngine::Rect r = BarRect();
    // A normalised position is a share of the bar: x 0.5 in a bar at 10 with width 200 gives 110.
    // Otherwise it is an offset from the rectangle's origin.
    if (labelPositionNormalized)
        return Vector2(r.x + labelPosition.x * r.width, r.y + labelPosition.y * r.height);
    return Vector2(r.x + labelPosition.x, r.y + labelPosition.y);
}

void VitraneRendererBase::set_Alpha(float alpha) { tint.a = QuarnEngine::Mathf::Clamp(alpha, 0.0f, 1.0f); }

bool VitraneRendererBase::HasBurnBand() const { return burnEffect && burnValue != displayedValue; }

// Skips the animation but leaves the running flags alone, so if a step was under way, the next
// update finds the values equal and raises its finished event.
void VitraneRendererBase::ResetEffects() { displayedValue = burnValue = TargetFraction(); }

void VitraneRendererBase::RaiseFinished(const Ref<VitraneNotifier>& notifier)
{
    if (!notifier)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    notifier->Raise(Ref<VitraneRendererBase>(this));
}

void VitraneRendererBase::UpdateSmooth()
{
    // With the effect off the value follows the bar directly, and neither the running flag nor the
    // event is touched.
    if (!smoothEffect)
    {
        displayedValue = TargetFraction();
        return;
    }
    const float target = TargetFraction();
    const bool increase = VitraneAllowsIncrease(smoothDirection) && target > displayedValue;
    const bool decrease = VitraneAllowsDecrease(smoothDirection) && target < displayedValue;
    // With the burn effect on, only gains are smoothed. A loss has to snap, so that the burn band
    // can show the lost part: from 0.8 to 0.5, displayedValue drops to 0.5 at once while burnValue
    // shrinks from 0.8 over the next frames. A direction that smoothDirection doesn't allow snaps
    // as well.
    if (burnEffect ? increase : (increase || decrease))
        VitraneTiming::MoveTowards(displayedValue, TargetFraction(), smoothSpeed);
    else
        displayedValue = TargetFraction();

    if (QuarnEngine::Mathf::NearlyEqual(TargetFraction(), displayedValue))
    {
        if (smoothRunning)
        {
            // Cleared before the event is raised: a handler that fails (or no notifier) would leave
            // the flag set, and the event, meant to come once per settle, would be raised again on
            // every frame the values stay equal, each handler notified every time.
            smoothRunning = false;
            RaiseFinished(smoothFinished);
        }
    }
    else
        smoothRunning = true;
}

// Must follow UpdateSmooth, whose new displayedValue it reads. It doesn't consult burnEffect, so
// burnValue stays current while the band is switched off.
void VitraneRendererBase::UpdateBurn()
{
    VitraneTiming::MoveTowards(burnValue, displayedValue, smoothSpeed);
    // Lifts a burn value that lies below the displayed one, so the band starts no lower than the
    // bar's end.
    burnValue = std::fmax(burnValue, displayedValue);
    switch (burnDirection)
    {
    case VitraneEffectDirection::BothWays:
        // On a gain the band runs ahead: with 0.5 displayed and a target of 0.8, burnValue jumps
        // to 0.8 and the bar fills up to it.
        if (TargetFraction() > displayedValue)
        {
            burnValue = TargetFraction();
            break;
        }
        // Without a gain, both ways behaves exactly as decrease only.
        [[fallthrough]];
    case VitraneEffectDirection::DecreaseOnly:
        // After a loss that snapped, displayedValue already equals the target, so the other branch
        // runs and the lag comes from the move at the top of the method.
        if (TargetFraction() < displayedValue)
            VitraneTiming::MoveTowards(burnValue, TargetFraction(), smoothSpeed);
        else
            burnValue = std::fmax(burnValue, displayedValue);
        break;
    // Sets the larger of target and displayed value outright, overriding the move above, so a loss
    // leaves no trailing band.
    case VitraneEffectDirection::IncreaseOnly: burnValue = TargetFraction() > displayedValue ? TargetFraction() : displayedValue; break;
    default:
        throw System::ArgumentOutOfRangeException("burnDirection", "Bar effect direction out of range: " +
                                                                       std::to_string(static_cast<int32_t>(burnDirection)));
    }

    if (QuarnEngine::Mathf::NearlyEqual(burnValue, displayedValue))
    {
        if (burnRunning)
        {
            // Cleared first, as smoothRunning is: a failing handler would otherwise have the event
            // raised again every frame.
            burnRunning = false;
            RaiseFinished(burnFinished);
        }
    }
    else
        burnRunning = true;
}

bool VitraneRendererBase::IsRepaintEvent()
{
    const Ref<QuarnEngine::Event> current = QuarnEngine::Event::Current();
    // Needs a current GUI event; a call made while there is none throws instead of answering
    // false.
    if (!current)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    return static_cast<int32_t>(current->get_type()) == 7;
}

std::string VitraneRendererBase::FormatLabel(const std::string& labelTemplate)
{
    const Ref<VitraneBar> shown = GetBar();
    std::string text = labelTemplate;
    VitraneReplaceAll(text, VitraneLabelFormat::kValueToken, std::to_string(shown->get_Value()));
    VitraneReplaceAll(text, VitraneLabelFormat::kMinToken, std::to_string(shown->minValue));
    VitraneReplaceAll(text, VitraneLabelFormat::kMaxToken, std::to_string(shown->maxValue));
    const float percent = shown->get_Fraction() * 100.0f;
    VitraneReplaceAll(text, VitraneLabelFormat::kPercentToken, VitranePercentText(percent, 0));
    VitraneReplaceAll(text, VitraneLabelFormat::kPercentDecimalsToken, VitranePercentText(percent, VitraneLabelFormat::kPercentDecimals));
    return text;
}

// The vertical edges are swapped, top before bottom: a rectangle at (10, 20) sized 100 by 50
// becomes (10, 70, 110, 20).
QuarnEngine::Vector4 VitraneRendererBase::RectToMinMax(const QuarnEngine::Rect& rect)
{
    return QuarnEngine::Vector4(rect.get_xMin(), rect.get_yMax(), rect.get_xMax(), rect.get_yMin());
}

Vector2 VitraneRendererBase::RoundVector(float x, float y)
{
    return Vector2(static_cast<float>(VitraneMath::RoundToInt(x)), static_cast<float>(VitraneMath::RoundToInt(y)));
}

// Scales the colour channels by alpha and keeps alpha itself: (1, 0.5, 0, 0.5) becomes (0.5, 0.25,
// 0, 0.5).
Color VitraneRendererBase::Premultiply(float r, float g, float b, float a) { return Color(r * a, g * a, b * a, a); }

Color VitraneRendererBase::MultiplyColors(const Color& a, const Color& b) { return Color(a.r * b.r, a.g * b.g, a.b * b.b, a.a * b.a); }

// These helpers are chained, each result passed in as the next hash, so hashes are comparable only
// when the values are fed in the same order.
int32_t VitraneRendererBase::HashBool(int32_t hash, bool value) { return PelHash::Combine(hash, value); }
int32_t VitraneRendererBase::HashInt(int32_t hash, int32_t value) { return PelHash::Combine(hash, value); }
int32_t VitraneRendererBase::HashFloat(int32_t hash, float value) { return PelHash::Combine(hash, value); }

// Swapping one live object for another shows up here through the ID, while HashExists notices only
// a change between present and absent. A destroyed object hashes as an absent one in both.
int32_t VitraneRendererBase::HashObjectId(int32_t hash, const Ref<QuarnEngine::Object>& object)
{
    return PelHash::Combine(hash, QuarnEngine::Object::OperatorBool(object) ? object->GetObjectId() : 0);
}

int32_t VitraneRendererBase::HashObject(int32_t hash, const scripting::Value& object) { return PelHash::Combine(hash, object); }

int32_t VitraneRendererBase::HashExists(int32_t hash, const Ref<QuarnEngine::Object>& object)
{
    return PelHash::Combine(hash, QuarnEngine::Object::OperatorBool(object));
}

int32_t VitraneRendererBase::HashList(int32_t hash, const Ref<scripting::Array<scripting::Value>>& objects) { return PelHash::CombineArray(hash, objects); }

QuarnEngine::Rect VitraneRendererBase::OpaqueUvRect(const Ref<QuarnEngine::Texture2D>& texture)
{
    if (!QuarnEngine::Object::OperatorBool(texture))
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    Ref<QuarnEngine::Color32Array> pixels;
    try
    {
        pixels = texture->GetPixels32(0);
    }
    catch (const QuarnEngine::QuarnException&)
    {
        return QuarnEngine::Rect();
    }
    const int32_t w = texture->get_width();
    const int32_t h = texture->get_height();
    // The minimums start past the last index and the maximums before the first, so the first pixel
    // found sets all four, and a maxCol still at -1 means none was found.
    int32_t minCol = w, maxCol = -1, minRow = h, maxRow = -1;
    const int32_t count = pixels ? pixels->Length() : 0;
    // A width of zero must not enter the loop, as the index is divided by it.
    for (int32_t i = 0; i < count && w > 0; ++i)
    {
        if ((*pixels)[i].a == 0)
            continue;
        // Pixels lie row by row: in a texture 4 wide, index 6 is column 2 of row 1.
        const int32_t col = i % w;
        const int32_t row = i / w;
        minCol = std::min(minCol, col);
        maxCol = std::max(maxCol, col);
        minRow = std::min(minRow, row);
        maxRow = std::max(maxRow, row);
    }
    // Has to come before the division: without a hit in a texture 4 wide, the width would come out
    // as (-1 - 4 + 1) / 4 = -1.
    PelLog::Assert(maxCol >= 0, kNoOpaquePixelMessage);
    const float fw = static_cast<float>(w);
    const float fh = static_cast<float>(h);
    // The + 1 counts the last column and row in. In a 4 by 4 texture, columns 1 to 2 and rows 0 to
    // 1 give x 0.25, y 0, width 0.5 and height 0.5.
    return QuarnEngine::Rect(static_cast<float>(minCol) / fw, static_cast<float>(minRow) / fh, static_cast<float>(maxCol - minCol + 1) / fw,
                             static_cast<float>(maxRow - minRow + 1) / fh);
}

// Shows the bar's state at once instead of filling from zero. burnValue is not set here; the first
// burn step lifts it to at least displayedValue.
void VitraneRendererBase::Start() { displayedValue = TargetFraction(); }

// An exception from a smoothFinished handler leaves this method before the burn step, which then
// waits for the next call.
void VitraneRendererBase::RunEffects()
{
    UpdateSmooth();
    UpdateBurn();
}

void VitraneRendererBase::Update() { RunEffects(); }

// Takes a full step of its own, so calling it in addition to Update advances both effects twice in
// that frame.
void VitraneRendererBase::UpdateEffects() { RunEffects(); }

// The exact comparison works with set_Alpha, which clamps: -0.2 is stored as exactly 0 and hides
// the renderer.
bool VitraneRendererBase::IsVisible() { return tint.a != 0.0f; }

Color VitraneRendererBase::ColorFilter(const Color& color) { return MultiplyColors(color, tint); }
} // namespace VitraneToolkit

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneEffectDirection, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace,
                      "VitraneEffectDirection")
{
    using D = VitraneToolkit::VitraneEffectDirection;
    // Scripts see the values under these names, so a new enum value needs its own entry here.
    c.Item("BothWays", D::BothWays).Item("DecreaseOnly", D::DecreaseOnly).Item("IncreaseOnly", D::IncreaseOnly);
}

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneFillDirection, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace, "VitraneFillDirection")
{
    using D = VitraneToolkit::VitraneFillDirection;
    c.Item("LeftToRight", D::LeftToRight).Item("RightToLeft", D::RightToLeft).Item("BottomToTop", D::BottomToTop).Item("TopToBottom", D::TopToBottom);
    c.Item("RadialClockwise", D::RadialClockwise).Item("RadialCounterClockwise", D::RadialCounterClockwise);
    c.Item("ExpandHorizontal", D::ExpandHorizontal).Item("ExpandVertical", D::ExpandVertical).Item("ColorOnly", D::ColorOnly);
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneRendererBase, VitraneToolkit::kVitraneLibrary, "VitraneRendererBase", VITRANE_RENDERER_BASE_FIELDS)
{
    using VitraneToolkit::VitraneRendererBase;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Start, Update and UpdateEffects are virtual, so calls through these entries reach a derived
    // renderer's override.
    c.Method<&VitraneRendererBase::Start>("Start");
    c.Method<&VitraneRendererBase::Update>("Update");
    c.Method<&VitraneRendererBase::UpdateEffects>("UpdateEffects");
    c.Method<&VitraneRendererBase::GetBar>("GetBar");
    c.Method<&VitraneRendererBase::ResetEffects>("ResetEffects");
    c.Method<&VitraneRendererBase::FormatLabel>("FormatLabel");
    c.Property<&VitraneRendererBase::get_DisplayedValue>("DisplayedValue");
    // Alpha is clamped by its setter, while Tint stores the colour as given, its alpha included.
    c.Property<&VitraneRendererBase::get_Alpha, &VitraneRendererBase::set_Alpha>("Alpha");
    c.Property<&VitraneRendererBase::get_Tint, &VitraneRendererBase::set_Tint>("Tint");
}
