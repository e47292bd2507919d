/*
 * Builds a canvas bar out of child images and fits their size, position and colour to the
 * displayed value. UpdateRenderer drives it: it hashes the settings that decide which objects
 * exist, calls Rebuild when that hash changes or a rebuild was asked for, and then lays the images
 * out afresh. The layout has a fixed order, since Resize and Place both start from the position
 * the step before them left. Rebuild owns the two image references and may leave them null, so
 * they are tested before use.
 */
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererSliced.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Kits/Vitrane/Gui/PelHash.h"
#include "Scripts/Kits/Vitrane/Gui/PelObjectUtil.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"
#include "Scripts/UI/Image.h"
#include "Scripts/UI/Text.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Object;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;
} // namespace

VitraneCanvasRendererSliced::VitraneCanvasRendererSliced() = default;
VitraneCanvasRendererSliced::~VitraneCanvasRendererSliced() = default;

// Only sets a flag: the next UpdateRenderer then rebuilds even if the settings hash equals the
// stored one.
void VitraneCanvasRendererSliced::OnEnable()
{
    if (!Object::OperatorBool(m_BarImage))
        m_NeedsRebuild = true;
}

void VitraneCanvasRendererSliced::SetNativeSize()
{
    // The image may not exist yet if this runs before the first update, so it is built on demand;
    // the test is repeated afterwards.
    if (!Object::OperatorBool(m_BarImage))
        Rebuild();
    if (!Object::OperatorBool(m_BarImage))
    {
        QuarnEngine::Debug::LogWarning(scripting::Value(kNoSpriteWarning), Ref<Object>(this));
        return;
    }
    const Ref<QuarnEngine::Sprite> sprite = m_BarImage->GetSprite();
    if (!Object::OperatorBool(sprite))
        return;
    const Ref<QuarnEngine::RectTransform> rect = OwnRect();
    VitranePresent(rect);
    const QuarnEngine::Rect pixels = sprite->get_rect();
    // Bringing the anchors together makes the size delta the size itself; with stretched anchors
    // it would be added to the parent's span. The sprite's size is rounded to whole units.
    rect->set_anchorMax(rect->get_anchorMin());
    rect->set_sizeDelta(Vector2(static_cast<float>(VitraneMath::RoundToInt(pixels.width)), static_cast<float>(VitraneMath::RoundToInt(pixels.height))));
}

// Replaces the child objects, from the background through burn and bar to the foreground. This
// order sets how the layers stack, so a new layer has to be created at its proper place in it.
void VitraneCanvasRendererSliced::Rebuild()
{
    RemoveCreatedObjects();
    // Drops the references to the objects just removed. With burnEffect off the burn image stays
    // null, which is how UpdateRenderer knows to leave the burn out.
    m_BarImage = m_BurnImage = nullptr;
    CreateBackgroundImages();
    if (burnEffect)
    {
        m_BurnImage = CreateChildImage<QuarnEngine::UI::Image>(kBurnImageName);
        m_BurnImage->SetImageType(QuarnEngine::UI::ImageType::Sliced);
        // A burn image that came without a sprite of its own borrows the bar's.
        if (!Object::OperatorBool(m_BurnImage->GetSprite()))
            m_BurnImage->SetSprite(barSprite);
        m_BurnImage->MatchNativeSize();
    }
    m_BarImage = CreateChildImage<QuarnEngine::UI::Image>(kBarImageName);
    m_BarImage->SetImageType(QuarnEngine::UI::ImageType::Sliced);
    m_BarImage->SetSprite(barSprite);
    m_BarImage->MatchNativeSize();
    CreateForegroundImages();
    SizeCreatedObjects();
    KeepLabelOnTop();
}

// Sets the image's size along the grow direction, then moves it by half the change so that one
// edge stays put. The starting size and position are read from the image itself, so the caller
// must have reset both first.
void VitraneCanvasRendererSliced::Resize(const Ref<QuarnEngine::UI::Image>& image, float value)
{
    const Ref<QuarnEngine::RectTransform> rect = image->GetRectTransform();
    const QuarnEngine::Rect before = rect->get_rect();
    const Vector3 at = rect->get_localPosition();
    const QuarnEngine::Rect whole = VitranePresent(OwnRect()).get_rect();
    const float x = VitraneMath::Number(value);
    // The value runs between the minimum and the whole size: with a minimum of 20 in a rectangle
    // 200 wide, 0.25 gives 20 + 180 * 0.25 = 65.
    const float width = minimumSize + (whole.width - minimumSize) * x;
    const float height = minimumSize + (whole.height - minimumSize) * x;
    const int32_t direction = static_cast<int32_t>(growDirection);
    switch (growDirection)
    {
    case VitraneFillDirection::LeftToRight:
    case VitraneFillDirection::RightToLeft:
    case VitraneFillDirection::ExpandHorizontal: SetRectSize(rect, width, before.height); break;
    case VitraneFillDirection::BottomToTop:
    case VitraneFillDirection::TopToBottom:
    case VitraneFillDirection::ExpandVertical: SetRectSize(rect, before.width, height); break;
    case VitraneFillDirection::RadialClockwise:
    case VitraneFillDirection::RadialCounterClockwise:
        for (int line = 0; line < 2; ++line)
            QuarnEngine::Debug::LogError(scripting::Value(kRadialNotSupported + std::to_string(direction)), Ref<Object>(this));
        image->MarkVerticesDirty();
        return;
    // The size stays as it is; the colour chosen in UpdateRenderer shows the value.
    case VitraneFillDirection::ColorOnly: image->MarkVerticesDirty(); return;
    default: throw System::ArgumentOutOfRangeException("growDirection", "Bar grow direction out of range: " + std::to_string(direction));
    }
    // Read back after resizing, so the shift follows the size the rectangle really took. The axis
    // that was not resized gives a difference of 0.
    const QuarnEngine::Rect after = rect->get_rect();
    const float dw = after.width - before.width;
    const float dh = after.height - before.height;
    switch (growDirection)
    {
    // For an image with a centred pivot, going from 200 to 65 wide gives dw = -135 and moves the
    // centre by -67.5, which keeps the left edge in place.
    case VitraneFillDirection::LeftToRight: rect->set_localPosition(Vector3(at.x + dw / 2.0f, at.y, at.z)); break;
    case VitraneFillDirection::RightToLeft: rect->set_localPosition(Vector3(at.x - dw / 2.0f, at.y, at.z)); break;
    case VitraneFillDirection::BottomToTop: rect->set_localPosition(Vector3(at.x, at.y + dh / 2.0f, at.z)); break;
    case VitraneFillDirection::TopToBottom: rect->set_localPosition(Vector3(at.x, at.y - dh / 2.0f, at.z)); break;
    // Reached by the two expanding directions, which grow evenly about the centre and so take no
    // share of the size change.
    default: rect->set_localPosition(Vector3(0.0f, 0.0f, at.z)); break;
    }
    image->MarkVerticesDirty();
}

// With fromCurrent the x and y shift is added to the image's present position, so a second call
// without a reset in between would move it again. The z is set outright from barOffset.
void VitraneCanvasRendererSliced::Place(const Ref<QuarnEngine::UI::Image>& image, bool fromCurrent)
{
    const Vector2 pivot = VitranePresent(OwnRect()).get_pivot();
    const Ref<QuarnEngine::RectTransform> rect = image->GetRectTransform();
    const QuarnEngine::Rect r = rect->get_rect();
    const Vector3 at = fromCurrent ? rect->get_localPosition() : Vector3();
    PelObjectUtil::SetLocalPositionIfChanged(
        rect, Vector3(at.x + barOffset.x - (pivot.x - 0.5f) * r.width, at.y + barOffset.y - (pivot.y - 0.5f) * r.height, barOffset.z));
}

void VitraneCanvasRendererSliced::UpdateRenderer()
{
    UpdateCommon();
    // Covers what needs new objects. Colours, minimum size, scale, offset and blink settings are
    // left out because they are applied on every update; a setting that is read only in Rebuild
    // must be added here.
    int32_t hash = PelHash::kSeed;
    hash = HashObjectId(hash, barSprite);
    hash = HashLayers(hash);
    hash = HashInt(hash, static_cast<int32_t>(barColorMode));
    hash = HashInt(hash, static_cast<int32_t>(growDirection));
    hash = HashBool(hash, Object::OperatorBool(label));
    hash = HashBool(hash, burnEffect);
    hash = HashInt(hash, VitraneSpriteEntry::HashOf(burnSprite));
    const Vector2 pivot = VitranePresent(OwnRect()).get_pivot();
    hash = HashFloat(HashFloat(hash, pivot.x), pivot.y);
    if (hash != m_Hash || m_NeedsRebuild)
    {
        m_Hash = hash;
        m_NeedsRebuild = false;
        Rebuild();
    }
    // Has to come before Resize, which would otherwise measure its change from the size left by
    // the last update.
    SizeCreatedObjects();
    // The first placement centres the images on the rectangle (the bar's size sets both); the second,
    // after the resize, adds the pivot's share of the new size to where the resize put them.
    if (Object::OperatorBool(m_BarImage))
    {
        const QuarnEngine::Rect r = m_BarImage->GetRectTransform()->get_rect();
        const Vector3 centred(barOffset.x - (pivot.x - 0.5f) * r.width, barOffset.y - (pivot.y - 0.5f) * r.height, barOffset.z);
        // Puts both images back to a common start on each update, so the shifts made by Resize and
        // Place do not pile up from one update to the next.
        for (const Ref<QuarnEngine::UI::Image>& image : {m_BarImage, m_BurnImage})
            if (Object::OperatorBool(image))
            {
                PelObjectUtil::SetLocalScaleIfChanged(image->get_transform(), barScale);
                PelObjectUtil::SetLocalPositionIfChanged(image->get_transform(), centred);
            }
        Resize(m_BarImage, displayedValue);
    }
    StepBlink(blinkEnabled, blinkOperator, blinkValue, blinkRate);
    if (Object::OperatorBool(m_BurnImage))
    {
        // With nothing left to burn the image is hidden rather than destroyed, so it can return
        // without a rebuild.
        if (QuarnEngine::Mathf::NearlyEqual(burnValue, displayedValue))
            m_BurnImage->set_enabled(false);
        else
        {
            m_BurnImage->set_enabled(true);
            m_BurnImage->SetColor(BurnColor());
            Resize(m_BurnImage, burnValue);
        }
    }
    if (Object::OperatorBool(m_BarImage))
    {
        Place(m_BarImage, true);
        if (Object::OperatorBool(m_BurnImage))
            Place(m_BurnImage, true);
        m_BarImage->SetColor(BarColorOf(barColorMode, barColor, barGradient, growDirection == VitraneFillDirection::ColorOnly, blinkColor));
    }
}

// The two images are plain members outside the declared field list, so they are reported to the
// visitor by hand; a new reference member needs a line here too. Either may be null.
void VitraneCanvasRendererSliced::TraceGraphics(const scripting::RefVisitor& visitor) const
{
    TraceCreated(visitor);
    visitor(m_BarImage.Get());
    visitor(m_BurnImage.Get());
}
} // namespace VitraneToolkit

// Makes the class known to the script runtime under its name, with TraceGraphics as its reference
// hook. The field list is the header's macro, so a field added there is registered as well.
SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneCanvasRendererSliced, VitraneToolkit::kVitraneLibrary, "VitraneCanvasRendererSliced",
                               VITRANE_CANVAS_RENDERER_SLICED_FIELDS)
{
    using VitraneToolkit::VitraneCanvasRendererSliced;
    c.Base<VitraneToolkit::VitraneCanvasRendererBase>();
    c.TraceReferences<&VitraneCanvasRendererSliced::TraceGraphics>();
    c.Method<&VitraneCanvasRendererSliced::OnEnable>("OnEnable");
    c.Property<&VitraneCanvasRendererSliced::get_ForceBlink, &VitraneCanvasRendererSliced::set_ForceBlink>("ForceBlink");
    c.Property<&VitraneCanvasRendererSliced::get_BlinkOn, &VitraneCanvasRendererSliced::set_BlinkOn>("BlinkOn");
}
