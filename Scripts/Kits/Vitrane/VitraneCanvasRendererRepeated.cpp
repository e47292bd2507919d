/*
 * Shows a value as a row of icon and slot images and keeps that row in step with its settings. On
 * an update, ChangeCheck hashes the settings and Rebuild makes the child images when needed,
 * recording their unscaled positions. UpdateIcons then sets what the icons show for the value,
 * blinking and visibility override the enabled flags, and Layout scales the row to the rect. The
 * order matters: the later steps read the lists that Rebuild fills, and hiding must come after
 * UpdateIcons, which enables icons again. The registrations at the end expose the class and its
 * partial icon mode to scripts.
 */
#include "Scripts/Kits/Vitrane/VitraneCanvasRendererRepeated.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Kits/Vitrane/Gui/PelHash.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
#include "Scripts/Kits/Vitrane/VitraneSpriteGraphic.h"
#include "Scripts/Kits/Vitrane/VitraneLibrary.h"

namespace VitraneToolkit
{
namespace
{
using QuarnEngine::Object;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

// Accepts a null entry, so a setting can be tested before it is dereferenced. The code behind this
// check uses the entry's sprite directly.
bool VitraneEntryHasSprite(const Ref<VitraneSpriteEntry>& entry) { return entry && entry->HasSprite(); }
} // namespace

VitraneCanvasRendererRepeated::VitraneCanvasRendererRepeated() = default;
VitraneCanvasRendererRepeated::~VitraneCanvasRendererRepeated() = default;

// Limits the count from above only. A count of 0 or less passes through unchanged, and the callers
// cope with it: the loop in Rebuild makes nothing and UpdateIcons returns early.
int32_t VitraneCanvasRendererRepeated::UsedIconCount()
{
    if (iconCount <= kMaxIconCount)
        return iconCount;
    // This method runs several times per update, so the last count warned about is remembered. A
    // stored 5000 logs once, and a change to 6000 logs again.
    if (m_WarnedCount != iconCount)
    {
        m_WarnedCount = iconCount;
        QuarnEngine::Debug::LogWarning(scripting::Value(kTooManyIcons + std::to_string(iconCount)), Ref<Object>(this));
    }
    return kMaxIconCount;
}

// One icon in whole pixels plus the gaps between n icons. With a 32 by 32 icon, 5 icons and a
// spacing of (32, 0) this is 32 + 32 * 4 = 160 by 32. The absolute value makes a row that runs
// left or down as large as one that runs right or up. Without an icon sprite the size is zero.
Vector2 VitraneCanvasRendererRepeated::NaturalSize()
{
    if (!VitraneEntryHasSprite(iconSprite))
        return Vector2();
    const QuarnEngine::Rect pixels = iconSprite->sprite->get_rect();
    const float w = static_cast<float>(VitraneMath::RoundToInt(pixels.width));
    const float h = static_cast<float>(VitraneMath::RoundToInt(pixels.height));
    const float n = static_cast<float>(UsedIconCount());
    return Vector2(static_cast<float>(VitraneMath::TruncToInt(w + std::fabs(iconSpacing.x * (n - 1.0f)))),
                   static_cast<float>(VitraneMath::TruncToInt(h + std::fabs(iconSpacing.y * (n - 1.0f)))));
}

// The upper limit is not applied here but in UsedIconCount, so a large stored number stays as it
// was set.
void VitraneCanvasRendererRepeated::OnValidate() { iconCount = std::max(iconCount, 1); }

void VitraneCanvasRendererRepeated::SetNativeSize()
{
    if (!iconSprite)
        Rebuild();
    SizeToNatural();
}

// The rebuild's own sizing step: SetNativeSize without its rebuild, which from inside the rebuild would
// never end.
void VitraneCanvasRendererRepeated::SizeToNatural()
{
    if (!iconSprite)
    {
        QuarnEngine::Debug::LogWarning(scripting::Value(kNoSpriteWarning), Ref<Object>(this));
        return;
    }
    SetRectSize(OwnRect(), NaturalSize());
}

// The index counts from 0 while the child names count from 1, so index 0 is the image named "Icon
// 1". Until a rebuild has made icons the list is empty and any index throws.
Ref<VitraneSpriteGraphic> VitraneCanvasRendererRepeated::GetIconImage(int32_t index)
{
    // The sign is tested before the cast to size_t, which would turn -1 into a huge index.
    if (index < 0 || index >= static_cast<int32_t>(m_Icons.size()))
        throw System::ArgumentOutOfRangeException("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
    return m_Icons[static_cast<size_t>(index)];
}

// Slots are made only when the slot entry has a sprite. Without one the list is empty and any
// index throws, even while icons exist.
Ref<VitraneSpriteGraphic> VitraneCanvasRendererRepeated::GetSlotImage(int32_t index)
{
    if (index < 0 || index >= static_cast<int32_t>(m_Slots.size()))
        throw System::ArgumentOutOfRangeException("index", "Index was out of range. Must be non-negative and less than the size of the collection.");
    return m_Slots[static_cast<size_t>(index)];
}

// Icons that are completely filled: a value of 0.5 with 5 icons gives 2.5, so 2.
int32_t VitraneCanvasRendererRepeated::FullIconCount()
{
    return VitraneMath::TruncToInt(std::floor(VitraneMath::Number(displayedValue) * static_cast<float>(UsedIconCount())));
}

// Counts the partial icon as well: a value of 0.5 with 5 icons gives 2.5, so 3. When the product
// is whole this equals FullIconCount. The value alone decides, so blinking or a hidden bar does
// not change the result.
int32_t VitraneCanvasRendererRepeated::VisibleIconCount()
{
    return VitraneMath::TruncToInt(std::ceil(VitraneMath::Number(displayedValue) * static_cast<float>(UsedIconCount())));
}

// Tells whether the child images must be made again. The displayed value and the partial icon mode
// are not hashed here, because UpdateIcons applies them on each update without new objects.
bool VitraneCanvasRendererRepeated::ChangeCheck()
{
    int32_t hash = PelHash::kSeed;
    hash = HashInt(hash, VitraneSpriteEntry::HashOf(iconSprite));
    hash = HashInt(hash, VitraneSpriteEntry::HashOf(slotSprite));
    // The used count is hashed, not the stored one, so a change from 1500 to 2000 causes no
    // rebuild.
    hash = HashInt(hash, UsedIconCount());
    hash = HashFloat(HashFloat(hash, iconSpacing.x), iconSpacing.y);
    // The pivot belongs in the hash because Rebuild works it into the base positions.
    const Vector2 pivot = VitranePresent(OwnRect()).get_pivot();
    hash = HashFloat(HashFloat(hash, pivot.x), pivot.y);
    // Icons that should be there and are not (never made, or destroyed since) force a rebuild without
    // storing the hash: the first row is built again on the next frame, and an icon entry without a
    // sprite (which makes no icons) rebuilds every frame.
    if ((m_Icons.empty() && iconSprite && UsedIconCount() != 0) || (!m_Icons.empty() && !Object::OperatorBool(m_Icons.front())))
        return true;
    // An equal hash is not enough to skip the work: m_NeedsRebuild forces one rebuild and is
    // cleared together with storing the hash.
    if (hash == m_Hash && !m_NeedsRebuild)
        return false;
    m_Hash = hash;
    m_NeedsRebuild = false;
    return true;
}

void VitraneCanvasRendererRepeated::Rebuild()
{
    // The old children go first, and the lists are emptied with them so that no index leads to a
    // removed image. The base positions are cleared too, as they are matched to the images by
    // index.
    RemoveCreatedObjects();
    m_Slots.clear();
    m_Icons.clear();
    m_BasePositions.clear();
    const int32_t n = UsedIconCount();
    for (int32_t i = 0; i < n; ++i)
    {
        // A provisional place without centring. The loops further down replace it once the natural
        // size and the pivot are known.
        const Vector3 place(iconSpacing.x * static_cast<float>(i), iconSpacing.y * static_cast<float>(i), 0.0f);
        // The slot is created before the icon of the same index, so that the icon comes later
        // among the children and is drawn over it.
        if (VitraneEntryHasSprite(slotSprite))
        {
            Ref<VitraneSpriteGraphic> slot = CreateChildImage<VitraneSpriteGraphic>(kSlotPrefix + std::to_string(i + 1));
            slot->sprite = slotSprite->sprite;
            slot->SetColor(slotSprite->color);
            slot->SetMaterial(slotSprite->material);
            slot->get_transform()->set_localPosition(place);
            m_Slots.push_back(slot);
        }
        if (VitraneEntryHasSprite(iconSprite))
        {
            Ref<VitraneSpriteGraphic> icon = CreateChildImage<VitraneSpriteGraphic>(kIconPrefix + std::to_string(i + 1));
            icon->sprite = iconSprite->sprite;
            icon->SetColor(iconSprite->color);
            icon->SetMaterial(iconSprite->material);
            icon->get_transform()->set_localPosition(place);
            m_Icons.push_back(icon);
        }
    }
    m_NaturalSize = NaturalSize();
    SizeToNatural();
    const Vector2 pivot = VitranePresent(OwnRect()).get_pivot();
    // The centre of the natural rect as seen from its pivot. A pivot of (0.5, 0.5) gives (0, 0),
    // while (0, 0) on a 160 by 32 row gives (80, 16).
    const Vector2 origin(m_NaturalSize.x * 0.5f - pivot.x * m_NaturalSize.x, m_NaturalSize.y * 0.5f - pivot.y * m_NaturalSize.y);
    // Shifts the row back by half its length so that its middle falls on the origin. With 5 icons
    // spaced by 32 the shift is -64, which puts the icons at -64, -32, 0, 32 and 64 around it.
    const Vector2 centring(-iconSpacing.x * static_cast<float>(n - 1) * 0.5f, -iconSpacing.y * static_cast<float>(n - 1) * 0.5f);
    const auto placeAt = [&](int32_t j) {
        return Vector3(iconSpacing.x * static_cast<float>(j) + centring.x + origin.x, iconSpacing.y * static_cast<float>(j) + centring.y + origin.y, 0.0f);
    };
    for (size_t j = 0; j < m_Slots.size(); ++j)
        m_Slots[j]->get_transform()->set_localPosition(placeAt(static_cast<int32_t>(j)));
    // Base positions are recorded from the icons alone. Slots use the same formula and so share
    // them by index in Layout.
    for (size_t k = 0; k < m_Icons.size(); ++k)
    {
        const Vector3 at = placeAt(static_cast<int32_t>(k));
        m_Icons[k]->get_transform()->set_localPosition(at);
        m_BasePositions.push_back(Vector2(at.x, at.y));
    }
    // A renderer resized by the user keeps its size across rebuilds.
    if (Vector2::OperatorNotEqual(m_LayoutScale, Vector2(1.0f, 1.0f)))
    {
        // SizeToNatural has just set the rect back to natural size, so the last known scale is
        // multiplied in again: at a scale of 2, a natural width of 160 becomes 320.
        const QuarnEngine::Rect r = OwnRect()->get_rect();
        SetRectSize(OwnRect(), r.width * m_LayoutScale.x, r.height * m_LayoutScale.y);
        Layout();
    }
    KeepLabelOnTop();
}

// Resets everything a partial mode may have changed: colour, fill, scale and the enabled flag.
// Without this, an icon that was partly filled on one update would stay cut after the value had
// passed it.
void VitraneCanvasRendererRepeated::ShowIcon(const Ref<VitraneSpriteGraphic>& icon, float scale)
{
    icon->SetColor(ColorFilter(iconSprite->color));
    icon->fillAmount = 1.0f;
    // fillAmount is a plain field, so the graphic has to be told that its mesh is out of date.
    icon->MarkVerticesDirty();
    icon->get_transform()->set_localScale(Vector3(scale, scale, scale));
    icon->set_enabled(true);
}

void VitraneCanvasRendererRepeated::UpdateIcons()
{
    const int32_t n = UsedIconCount();
    if (m_Icons.empty() || n < 1)
        return;
    // With a value of 0.5 and 5 icons, scaled is 2.5, full is 2 and e is 0.5: icons 0 and 1 are
    // whole, icon 2 is partial, icons 3 and 4 are off. At a value of 1, full is 5, no index equals
    // it and the whole row is shown.
    const float v = VitraneMath::Number(displayedValue);
    const float scaled = v * static_cast<float>(n);
    const int32_t full = VitraneMath::TruncToInt(std::floor(scaled));
    const float e = scaled - static_cast<float>(full);
    for (int32_t i = 0; i < n; ++i)
    {
        if (static_cast<size_t>(i) < m_Slots.size() && Object::OperatorBool(m_Slots[static_cast<size_t>(i)]))
            m_Slots[static_cast<size_t>(i)]->SetColor(ColorFilter(slotSprite->color));
        // The loop runs over the count, not the list, so a missing or destroyed image is skipped
        // here.
        if (static_cast<size_t>(i) >= m_Icons.size() || !Object::OperatorBool(m_Icons[static_cast<size_t>(i)]))
            continue;
        const Ref<VitraneSpriteGraphic>& icon = m_Icons[static_cast<size_t>(i)];
        if (i < full)
            ShowIcon(icon, 1.0f);
        else if (i > full)
            icon->set_enabled(false);
        else
            switch (partialIconMode)
            {
            case VitranePartialIconMode::Whole:
                // With no fraction left this icon must stay hidden, or a value of 0 would still
                // show the first icon. The tolerant comparison absorbs float rounding in the
                // product.
                if (QuarnEngine::Mathf::NearlyEqual(e, 0.0f))
                    icon->set_enabled(false);
                else
                    ShowIcon(icon, 1.0f);
                break;
            case VitranePartialIconMode::Grow: ShowIcon(icon, e); break;
            case VitranePartialIconMode::Fade:
            {
                ShowIcon(icon, 1.0f);
                // The transparent end keeps the icon's own red, green and blue, so the blend
                // changes alpha only. With an icon alpha of 1 and e at 0.25, the alpha is 0.25.
                const QuarnEngine::Color c = iconSprite->color;
                icon->SetColor(QuarnEngine::Color::Lerp(QuarnEngine::Color(c.r, c.g, c.b, 0.0f), c, e));
                break;
            }
            case VitranePartialIconMode::Fill:
                // ShowIcon sets the fill to 1, so the partial fill has to be written after it and
                // the vertices marked again.
                ShowIcon(icon, 1.0f);
                icon->fillDirection = partialIconFillDirection;
                icon->fillAmount = e;
                icon->MarkVerticesDirty();
                break;
            default:
                // An unknown mode is logged and the icon is left in the state it already had.
                QuarnEngine::Debug::Log(scripting::Value(kUnknownPartialMode + std::to_string(static_cast<int32_t>(partialIconMode))), Ref<Object>(this));
                break;
            }
    }
}

void VitraneCanvasRendererRepeated::Layout()
{
    if (!VitraneEntryHasSprite(iconSprite))
        return;
    const Vector2 natural = NaturalSize();
    // An icon of no whole pixel gives no size to scale by: the division would make the scale infinite
    // or not a number, and every icon's position and size with it.
    if (natural.x == 0.0f || natural.y == 0.0f)
        return;
    const QuarnEngine::Rect r = VitranePresent(OwnRect()).get_rect();
    // Kept as a member because Rebuild needs it to restore a resized row. A natural 160 by 32 row
    // in a 320 by 32 rect gives (2, 1).
    m_LayoutScale = Vector2(r.width / natural.x, r.height / natural.y);
    const QuarnEngine::Rect pixels = iconSprite->sprite->get_rect();
    // Slots take the icon's pixel size and base positions, so a slot sprite of another size is
    // fitted to the icon's box.
    const auto place = [&](const Ref<VitraneSpriteGraphic>& graphic, size_t i) {
        if (!Object::OperatorBool(graphic) || i >= m_BasePositions.size())
            return;
        const Vector2 p = m_BasePositions[i];
        graphic->get_transform()->set_localPosition(Vector3(p.x * m_LayoutScale.x, p.y * m_LayoutScale.y, 0.0f));
        SetRectSize(graphic->GetRectTransform(), pixels.width * m_LayoutScale.x, pixels.height * m_LayoutScale.y);
    };
    for (size_t i = 0; i < m_Icons.size(); ++i)
        place(m_Icons[i], i);
    for (size_t i = 0; i < m_Slots.size(); ++i)
        place(m_Slots[i], i);
}

void VitraneCanvasRendererRepeated::UpdateRenderer()
{
    UpdateCommon();
    if (ChangeCheck())
        Rebuild();
    UpdateIcons();
    StepBlink(blinkEnabled, blinkOperator, blinkValue, blinkRate);
    const bool visible = IsVisible();
    // A blink hides the icons and leaves the slots standing, so the empty row stays in view. It
    // must follow UpdateIcons, which switches the icons on again.
    if (visible && m_BlinkOn)
    {
        for (const Ref<VitraneSpriteGraphic>& icon : m_Icons)
            if (Object::OperatorBool(icon))
                icon->set_enabled(false);
    }
    else if (!visible)
    {
        for (const std::vector<Ref<VitraneSpriteGraphic>>* list : {&m_Icons, &m_Slots})
            for (const Ref<VitraneSpriteGraphic>& graphic : *list)
                if (Object::OperatorBool(graphic))
                    graphic->set_enabled(false);
    }
    // Runs for a hidden bar too, so the stored scale keeps following the rect.
    Layout();
}

void VitraneCanvasRendererRepeated::TraceGraphics(const scripting::RefVisitor& visitor) const
{
    // The icon and slot lists are not declared fields, so they are reported by hand after the
    // objects the base class tracks.
    TraceCreated(visitor);
    for (const std::vector<Ref<VitraneSpriteGraphic>>* list : {&m_Icons, &m_Slots})
        for (const Ref<VitraneSpriteGraphic>& graphic : *list)
            visitor(graphic.Get());
}
} // namespace VitraneToolkit

// The modes are listed by hand. A new one needs an item here as well as a case in UpdateIcons.
SCRIPT_REGISTER_CLASS(VitraneToolkit::VitranePartialIconMode, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace, "VitranePartialIconMode")
{
    using M = VitraneToolkit::VitranePartialIconMode;
    c.Item("Whole", M::Whole).Item("Grow", M::Grow).Item("Fade", M::Fade).Item("Fill", M::Fill);
}

// Takes the same field list that declares the members in the header, so the registered settings
// and the real ones cannot drift apart.
SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneCanvasRendererRepeated, VitraneToolkit::kVitraneLibrary, "VitraneCanvasRendererRepeated",
                               VITRANE_CANVAS_RENDERER_REPEATED_FIELDS)
{
    using VitraneToolkit::VitraneCanvasRendererRepeated;
    c.Base<VitraneToolkit::VitraneCanvasRendererBase>();
    c.TraceReferences<&VitraneCanvasRendererRepeated::TraceGraphics>();
    c.Method<&VitraneCanvasRendererRepeated::OnValidate>("OnValidate");
    c.Method<&VitraneCanvasRendererRepeated::IconCount>("IconCount");
    c.Method<&VitraneCanvasRendererRepeated::GetIconImage>("GetIconImage");
    c.Method<&VitraneCanvasRendererRepeated::GetSlotImage>("GetSlotImage");
    c.Method<&VitraneCanvasRendererRepeated::FullIconCount>("FullIconCount");
    c.Method<&VitraneCanvasRendererRepeated::VisibleIconCount>("VisibleIconCount");
    c.Property<&VitraneCanvasRendererRepeated::get_ForceBlink, &VitraneCanvasRendererRepeated::set_ForceBlink>("ForceBlink");
    c.Property<&VitraneCanvasRendererRepeated::get_BlinkOn, &VitraneCanvasRendererRepeated::set_BlinkOn>("BlinkOn");
}
