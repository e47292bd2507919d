/*
 * Shows a value as a row of icons, with an optional slot sprite behind each one. Rebuild creates
 * and places the sprites when the settings hash or the pivot changes, and UpdateIcons then sets
 * which icons are full, partial or hidden from displayedValue. The two sprite lists are the shared
 * state: entry i of both belongs to the same place in the row, which holds because Rebuild clears
 * them before CreateIcons adds to them. HideWhenInvisible has to come after UpdateIcons, which
 * switches sprites on without asking whether the bar is visible.
 */
#include "Scripts/Kits/Vitrane/VitraneMeshRendererRepeated.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Kits/Vitrane/Gui/PelHash.h"
#include "Scripts/Kits/Vitrane/Gui/PelObjectUtil.h"
#include "Scripts/Kits/Vitrane/Gui/PelPanel.h"
#include "Scripts/Kits/Vitrane/Gui/PelText.h"
#include "Scripts/Kits/Vitrane/VitraneMath.h"
#include "Scripts/Kits/Vitrane/VitraneObjects.h"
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
} // namespace

// The lists are made once and afterwards only cleared and refilled, so the methods use them
// without testing for null.
VitraneMeshRendererRepeated::VitraneMeshRendererRepeated()
    : m_SlotSprites(VitraneMeshSpriteList::New()), m_IconSprites(VitraneMeshSpriteList::New())
{
}

VitraneMeshRendererRepeated::~VitraneMeshRendererRepeated() = default;

// The pivot is worked into the icon positions by CreateIcons, so a change needs a full rebuild.
void VitraneMeshRendererRepeated::set_pivot(VitraneMeshPivot value)
{
    const bool changed = value != pivot;
    pivot = value;
    if (changed)
        Rebuild();
}

// Caps the count at kMaxIconCount, and passes zero or negative counts through for the callers to
// handle. m_WarnedCount holds the last count warned about, so calling this on each update logs one
// warning for it; a different count over the limit warns again.
int32_t VitraneMeshRendererRepeated::UsedIconCount()
{
    if (iconCount <= kMaxIconCount)
        return iconCount;
    if (m_WarnedCount != iconCount)
    {
        m_WarnedCount = iconCount;
        QuarnEngine::Debug::LogWarning(scripting::Value(kTooManyIcons + std::to_string(iconCount)), Ref<Object>(this));
    }
    return kMaxIconCount;
}

// An empty handler is dropped here because Raise invokes its entries untested. The same handler
// added twice is called twice.
void VitraneMeshRendererRepeated::add_iconShown(const Ref<PelSpriteEventHandler>& handler)
{
    if (handler)
        m_IconShown.push_back(handler);
}

void VitraneMeshRendererRepeated::add_iconHidden(const Ref<PelSpriteEventHandler>& handler)
{
    if (handler)
        m_IconHidden.push_back(handler);
}

namespace
{
// Removes the last equal handler and no other: taking A from A, B, A leaves A, B. A handler that
// is not in the list changes nothing.
void VitraneMeshRepeatedRemove(std::vector<Ref<PelSpriteEventHandler>>& handlers, const Ref<PelSpriteEventHandler>& handler)
{
    for (size_t i = handlers.size(); i-- > 0;)
        if (PelSpriteEventHandler::Equals(handlers[i], handler))
        {
            handlers.erase(handlers.begin() + static_cast<std::ptrdiff_t>(i));
            return;
        }
}
} // namespace

void VitraneMeshRendererRepeated::remove_iconShown(const Ref<PelSpriteEventHandler>& handler) { VitraneMeshRepeatedRemove(m_IconShown, handler); }
void VitraneMeshRendererRepeated::remove_iconHidden(const Ref<PelSpriteEventHandler>& handler) { VitraneMeshRepeatedRemove(m_IconHidden, handler); }

void VitraneMeshRendererRepeated::Raise(std::vector<Ref<PelSpriteEventHandler>>& handlers, const Ref<PelSprite>& icon)
{
    // A handler may add or remove handlers: the calls go to those there when the event was raised.
    const std::vector<Ref<PelSpriteEventHandler>> current = handlers;
    for (const Ref<PelSpriteEventHandler>& handler : current)
        handler->Invoke(icon);
}

// The index counts from 0, while the sprite names count from 1. The list is empty before the first
// build or without a slot image, and any index then throws.
Ref<PelSprite> VitraneMeshRendererRepeated::GetSlotSprite(int32_t index)
{
    if (index < 0 || index >= m_SlotSprites->Count())
        throw System::ArgumentOutOfRangeException("index");
    return (*m_SlotSprites)[index];
}

Ref<PelSprite> VitraneMeshRendererRepeated::GetIconSprite(int32_t index)
{
    if (index < 0 || index >= m_IconSprites->Count())
        throw System::ArgumentOutOfRangeException("index");
    return (*m_IconSprites)[index];
}

// The first icon plus one spacing for each further one: five icons 20 wide with a spacing of 24
// take 20 + 4 * 24 = 116. The rotation step is not taken into account.
Vector2 VitraneMeshRendererRepeated::TotalSize(float width, float height)
{
    const auto steps = static_cast<float>(UsedIconCount() - 1);
    return Vector2(width + iconSpacing.x * steps, height + iconSpacing.y * steps);
}

// Where the centre of the first icon goes so that the whole row sits at the pivot. With a factor
// of -0.5, a width of 20 and a total of 116, x is 10 - 58 = -48.
Vector2 VitraneMeshRendererRepeated::FirstIconOffset(float width, float height)
{
    const VitraneMeshPivot shown = get_pivot();
    const Vector2 factors = PivotFactors(shown);
    // The unsigned cast lets one comparison catch negative values as well; it relies on Center
    // being the last pivot.
    if (static_cast<uint32_t>(shown) > static_cast<uint32_t>(VitraneMeshPivot::Center))
        return Vector2(0.0f, 0.0f);
    const Vector2 total = TotalSize(width, height);
    return Vector2(width / 2.0f + factors.x * total.x, height / 2.0f + factors.y * total.y);
}

// Turns counter-clockwise with y upwards: (10, 0) by 90 degrees becomes (0, 10). The factor
// converts degrees to radians.
Vector2 VitraneMeshRendererRepeated::Rotate(Vector2 v, float degrees)
{
    const float a = degrees * 0.017453292f;
    return Vector2(v.x * std::cos(a) - v.y * std::sin(a), v.x * std::sin(a) + v.y * std::cos(a));
}

// Returns the next free depth. Slot and icon take turns, so each icon lies over its own slot: two
// pairs from depth 3 use 3 and 4, then 5 and 6, and 7 is returned. Fewer than one icon uses no
// depth.
int32_t VitraneMeshRendererRepeated::CreateIcons(int32_t firstDepth)
{
    const int32_t n = UsedIconCount();
    if (n < 1)
        return firstDepth;
    Vector2 position(0.0f, 0.0f);
    float angle = 0.0f;
    int32_t depth = firstDepth;
    // Reads position and angle and advances depth by reference, so the order of the calls in the
    // loop below decides the stacking.
    const auto place = [&](const std::string& name, const Ref<QuarnEngine::Texture2D>& texture, const std::string& guid,
                           const Ref<VitraneMeshSpriteList>& into) {
        Ref<PelSprite> sprite = CreateChild<PelSprite>(name);
        AssignImage(sprite, texture, guid);
        const Ref<QuarnEngine::Transform> transform = sprite->get_transform();
        transform->set_localPosition(Vector3(position.x, position.y, 0.0f));
        transform->set_localEulerAngles(Vector3(0.0f, 0.0f, angle));
        // The offset depends on the sprite's own size, so the image must already be assigned. A
        // slot and an icon of different sizes get different offsets.
        const Vector2 shown = sprite->get_ShownSize();
        const Vector2 offset = Rotate(FirstIconOffset(shown.x, shown.y), angle);
        const Vector3 at = transform->get_localPosition();
        transform->set_localPosition(Vector3(at.x + offset.x, at.y + offset.y, at.z));
        sprite->depth = depth;
        depth = VitraneMath::AddSaturated(depth, 1);
        into->Add(sprite);
    };
    const bool slots = IsImageValid(slotTexture, slotAtlasItem);
    const bool icons = IsImageValid(iconTexture, iconAtlasItem);
    for (int32_t i = 1; i <= n; ++i)
    {
        if (slots)
            place(kSlotName + std::to_string(i), slotTexture, slotAtlasItem, m_SlotSprites);
        if (icons)
            place(kIconName + std::to_string(i), iconTexture, iconAtlasItem, m_IconSprites);
        // The angle grows before the spacing is turned by it, so the row bends from the second
        // icon on. Spacing (10, 0) and a step of 90 put the icons at (0, 0), (0, 10) and (-10,
        // 10).
        angle += iconRotationStep;
        position = position + Rotate(iconSpacing, angle);
    }
    return depth;
}

// Takes the size of one icon from the first live sprite, else from the texture or the atlas item,
// then moves that rectangle by the first icon's offset and widens it to the whole row. Without an
// image it is empty.
QuarnEngine::Rect VitraneMeshRendererRepeated::AreaRectangle()
{
    float w = 0.0f;
    float h = 0.0f;
    QuarnEngine::Rect base;
    if (m_IconSprites->Count() > 0 && Object::OperatorBool((*m_IconSprites)[0]))
    {
        base = (*m_IconSprites)[0]->GetRect();
        w = base.width;
        h = base.height;
    }
    else if (!UsesAtlas())
    {
        if (!Object::OperatorBool(iconTexture))
            return QuarnEngine::Rect(0.0f, 0.0f, 0.0f, 0.0f);
        w = static_cast<float>(iconTexture->get_width());
        h = static_cast<float>(iconTexture->get_height());
        // A box centred on the origin, given by its upper left corner: 20 by 10 starts at (-10,
        // 5).
        base = QuarnEngine::Rect(-w / 2.0f, h / 2.0f, w, h);
    }
    else
    {
        // Checked before GetItem, because the item is dereferenced straight away.
        if (!AtlasHasItem(iconAtlasItem))
            return QuarnEngine::Rect(0.0f, 0.0f, 0.0f, 0.0f);
        const Ref<PelAtlasItem> item = atlas->GetItem(iconAtlasItem);
        w = static_cast<float>(item->pixelWidth);
        h = static_cast<float>(item->pixelHeight);
        base = QuarnEngine::Rect(-w / 2.0f, h / 2.0f, w, h);
    }
    const Vector2 total = TotalSize(w, h);
    const Vector2 offset = FirstIconOffset(w, h);
    return QuarnEngine::Rect(base.x + offset.x, base.y + offset.y, total.x, total.y);
}

void VitraneMeshRendererRepeated::ResetSlot(const Ref<PelSprite>& slot)
{
    if (!Object::OperatorBool(slot))
        return;
    slot->tint = ColorFilter(slotColor);
    PelObjectUtil::SetLocalScaleIfChanged(slot->get_transform(), 1.0f);
    slot->visible = true;
}

// Resets tint, fill and scale because the icon may have been the partial one on the last update.
// The event is raised only when the icon was hidden before, and its handlers run before
// UpdateIcons applies the partial mode.
void VitraneMeshRendererRepeated::ShowIcon(const Ref<PelSprite>& icon)
{
    const bool wasVisible = icon->visible;
    icon->tint = ColorFilter(iconColor);
    icon->fillValue = 1.0f;
    PelObjectUtil::SetLocalScaleIfChanged(icon->get_transform(), 1.0f);
    icon->visible = true;
    if (!wasVisible)
        Raise(m_IconShown, icon);
}

void VitraneMeshRendererRepeated::HideIcon(const Ref<PelSprite>& icon)
{
    const bool wasVisible = icon->visible;
    icon->visible = false;
    if (wasVisible)
        Raise(m_IconHidden, icon);
}

// Four icons at 0.625 give 2.5: icons 0 and 1 are full, icon 2 is partial with r = 0.5, icon 3 is
// hidden. At 1.0 full is 4, so no index is left to be partial.
void VitraneMeshRendererRepeated::UpdateIcons()
{
    const int32_t n = UsedIconCount();
    // The counts differ when there is no valid icon image or the count has changed since the last
    // build; indexing the list by n would then be wrong.
    if (m_IconSprites->Count() != n)
        return;
    const float v = VitraneMath::Number(displayedValue);
    const float scaled = static_cast<float>(n) * v;
    const int32_t full = VitraneMath::TruncToInt(std::floor(scaled));
    const float r = scaled - static_cast<float>(full);
    for (int32_t i = 0; i < n; ++i)
    {
        const Ref<PelSprite> icon = (*m_IconSprites)[i];
        if (m_SlotSprites->Count() > i)
            ResetSlot((*m_SlotSprites)[i]);
        // An icon destroyed by other code has no transform left to scale: it is passed over.
        if (!Object::OperatorBool(icon))
            continue;
        if (i < full)
        {
            ShowIcon(icon);
            continue;
        }
        if (i > full)
        {
            HideIcon(icon);
            continue;
        }
        // Only the icon at index full gets here. With no remainder, as with 0.5 of four icons, it
        // is hidden like those after it.
        if (r != 0.0f)
            ShowIcon(icon);
        else
            HideIcon(icon);
        switch (partialMode)
        {
        // The partial icon shows whole as soon as r is above zero.
        case VitraneMeshPartialMode::None: break;
        case VitraneMeshPartialMode::Grow:
            icon->get_transform()->set_localScale(Vector3(r, r, r));
            break;
        case VitraneMeshPartialMode::Fade:
        {
            const Color from = TransparentIconColor();
            icon->tint = Color::Lerp(from, iconColor, r);
            break;
        }
        case VitraneMeshPartialMode::Cut:
            // The fill type stays on the sprite afterwards; ShowIcon sets the fill back to 1 once
            // the icon is full.
            icon->fillType = cutFillType;
            icon->fillValue = r;
            break;
        default:
            Report(ReportLevel::Info, kPartialModeMessage + std::to_string(static_cast<int32_t>(partialMode)));
            break;
        }
    }
}

// Writes the flags directly instead of going through HideIcon, so no iconHidden event is raised.
void VitraneMeshRendererRepeated::HideWhenInvisible()
{
    if (IsVisible())
        return;
    for (const Ref<VitraneMeshSpriteList>* list : {&m_IconSprites, &m_SlotSprites})
        for (int32_t i = 0; i < (*list)->Count(); ++i)
            if (const Ref<PelSprite>& sprite = (**list)[i]; Object::OperatorBool(sprite))
                sprite->visible = false;
}

// The pivot, spacing and rotation step are included because CreateIcons alone applies them.
// iconColor and slotColor are not, since UpdateIcons writes them again on each update.
int32_t VitraneMeshRendererRepeated::SettingsHashNow()
{
    int32_t hash = PelHash::kSeed;
    hash = HashRecords(hash, backgroundLayers);
    hash = HashObjectId(hash, Ref<Object>(atlas));
    hash = HashObjectId(hash, Ref<Object>(iconTexture));
    hash = HashObjectId(hash, Ref<Object>(slotTexture));
    hash = HashObject(hash, scripting::Value(iconAtlasItem));
    hash = HashObject(hash, scripting::Value(slotAtlasItem));
    hash = HashInt(hash, iconCount);
    hash = PelHash::Combine(hash, iconSpacing);
    hash = HashFloat(hash, iconRotationStep);
    hash = HashInt(hash, drawDepth);
    hash = HashInt(hash, static_cast<int32_t>(partialMode));
    hash = HashInt(hash, static_cast<int32_t>(cutFillType));
    hash = HashBool(hash, labelEnabled);
    hash = HashObjectId(hash, Ref<Object>(labelFont));
    hash = HashInt(hash, static_cast<int32_t>(get_pivot()));
    return HashBool(hash, alternateShader);
}

void VitraneMeshRendererRepeated::UpdateRenderer()
{
    UpdateCommon();
    if (SettingsChanged(SettingsHashNow()))
        Rebuild();
    if (!Object::OperatorBool(panel))
        return;
    UpdateIcons();
    HideWhenInvisible();
}

// The lists must be empty before CreateIcons, which appends; leftovers would shift the indices and
// make UpdateIcons give up on the count. UpdateIcons runs here too, so that new sprites match the
// value at once.
void VitraneMeshRendererRepeated::Rebuild()
{
    VitraneMeshRendererBase::Rebuild();
    m_IconSprites->Clear();
    m_SlotSprites->Clear();
    const int32_t depth = CreateIcons(FirstDepth());
    CreateLabel(depth);
    UpdateIcons();
    SyncContainer();
}

// Reports the sprite lists and also the event handlers, which are held in plain vectors outside
// the declared fields.
void VitraneMeshRendererRepeated::TraceSprites(const scripting::RefVisitor& visitor) const
{
    visitor(m_SlotSprites.Get());
    visitor(m_IconSprites.Get());
    for (const auto* handlers : {&m_IconShown, &m_IconHidden})
        for (const Ref<PelSpriteEventHandler>& handler : *handlers)
            visitor(handler.Get());
}
} // namespace VitraneToolkit

// A further partial mode needs its name here and a case in UpdateIcons, where an unknown one is
// merely reported.
SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneMeshPartialMode, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace,
                      "VitraneMeshPartialMode")
{
    using M = VitraneToolkit::VitraneMeshPartialMode;
    c.Item("None", M::None).Item("Grow", M::Grow).Item("Fade", M::Fade).Item("Cut", M::Cut);
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneMeshRendererRepeated, VitraneToolkit::kVitraneLibrary, "VitraneMeshRendererRepeated",
                               VITRANE_MESH_RENDERER_REPEATED_FIELDS)
{
    using VitraneToolkit::VitraneMeshRendererRepeated;
    c.Base<VitraneToolkit::VitraneMeshRendererBase>();
    c.TraceReferences<&VitraneMeshRendererRepeated::TraceSprites>();
    // The events are registered as pairs of add and remove methods, so subscribers pass through
    // the handling of empty and repeated handlers above.
    c.Method<&VitraneMeshRendererRepeated::add_iconShown>("add_iconShown");
    c.Method<&VitraneMeshRendererRepeated::remove_iconShown>("remove_iconShown");
    c.Method<&VitraneMeshRendererRepeated::add_iconHidden>("add_iconHidden");
    c.Method<&VitraneMeshRendererRepeated::remove_iconHidden>("remove_iconHidden");
    c.Method<&VitraneMeshRendererRepeated::GetSlotSprite>("GetSlotSprite");
    c.Method<&VitraneMeshRendererRepeated::GetIconSprite>("GetIconSprite");
    c.Method<&VitraneMeshRendererRepeated::TotalSize>("TotalSize");
    c.Method<&VitraneMeshRendererRepeated::FirstIconOffset>("FirstIconOffset");
    c.Method<&VitraneMeshRendererRepeated::TransparentIconColor>("TransparentIconColor");
}
