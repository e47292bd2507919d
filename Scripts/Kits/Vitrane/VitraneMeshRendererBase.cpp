/*
 * Builds the sprite objects of a bar renderer and refreshes them from its settings on each
 * UpdateCommon call. SettingsChanged tells a caller when a rebuild is due; Rebuild then empties
 * the lists, and the Create methods refill them, handing the next free depth from one to the next.
 * Made objects hang under a separate root object, so the renderer itself has to move, hide, show
 * and destroy them. UpdateCommon settles the panel and the anchor before the steps that depend on
 * them. The rest is the tint component put on layer sprites and the registration with the script
 * runtime.
 */
#include "Scripts/Kits/Vitrane/VitraneMeshRendererBase.h"

#include <cmath>
#include <limits>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Kits/Vitrane/Gui/PelAnchor.h"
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
using QuarnEngine::Object;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

// Offsets from the pivot to the left and bottom edges of an area, as fractions of its width and
// height. For TopRight both are -1, so an area of 200 by 40 starts 200 left of the pivot and 40
// below it. The rows stand in the numeric order of VitraneMeshPivot, because the enum value is the
// index; a new pivot point needs its row at the same place.
struct VitraneMeshPivotRow
{
    float left;
    float bottom;
    PelSpritePivot spritePivot;
};

// The factors and sprite pivot of each pivot point, by its value.
constexpr VitraneMeshPivotRow kVitraneMeshPivots[] = {
    {0.0f, -0.5f, PelSpritePivot::Left},         {-0.5f, -1.0f, PelSpritePivot::Top},     {-1.0f, -0.5f, PelSpritePivot::Right},
    {-0.5f, 0.0f, PelSpritePivot::Bottom},       {0.0f, -1.0f, PelSpritePivot::LeftTop},  {-1.0f, -1.0f, PelSpritePivot::RightTop},
    {-1.0f, 0.0f, PelSpritePivot::RightBottom},  {0.0f, 0.0f, PelSpritePivot::LeftBottom}, {-0.5f, -0.5f, PelSpritePivot::Center},
};

const VitraneMeshPivotRow* VitraneMeshPivotOf(VitraneMeshPivot value)
{
    // The unsigned cast lets one comparison reject both ends: -1 becomes 4294967295, which fails
    // the test just as 9 does. Callers get nullptr for such values and choose their own fallback.
    const auto index = static_cast<uint32_t>(value);
    return index < std::size(kVitraneMeshPivots) ? &kVitraneMeshPivots[index] : nullptr;
}
} // namespace

VitraneMeshAtlasLayer::VitraneMeshAtlasLayer() = default;
VitraneMeshAtlasLayer::~VitraneMeshAtlasLayer() = default;

// HashRecords folds this into the settings hash, so a changed tint counts as a changed setting
// just as a changed item does.
int32_t VitraneMeshAtlasLayer::GetHashCode() const
{
    const int32_t hash = PelHash::Combine(PelHash::kSeed, scripting::Value(atlasItem));
    return PelHash::Combine(hash, tint.r, tint.g, tint.b, tint.a);
}

// The three lists are made once here and afterwards only cleared or filled, which is why the code
// below uses them without a null check. The layer arrays are public fields and may be null, so
// those are checked.
VitraneMeshRendererBase::VitraneMeshRendererBase()
    : backgroundSprites(VitraneMeshSpriteList::New()), foregroundSprites(VitraneMeshSpriteList::New()),
      ownedObjects(scripting::List<Ref<QuarnEngine::GameObject>>::New())
{
}

VitraneMeshRendererBase::~VitraneMeshRendererBase() = default;

// The displayed value is set straight to the target, so a renderer that is enabled again does not
// start from the value it showed before it was disabled.
void VitraneMeshRendererBase::OnEnable()
{
    displayedValue = TargetFraction();
    ShowChildren();
}

void VitraneMeshRendererBase::Start() { FindPanel(true); }

// The made objects are not children of the renderer, so they do not become inactive along with it
// and have to be switched off here.
void VitraneMeshRendererBase::OnDisable() { HideChildren(); }

// Nothing else removes the made objects when the renderer goes, since they live under their own
// root. The immediate form is used here, while Rebuild goes through PelObjectUtil.
void VitraneMeshRendererBase::OnDestroy() { DestroyChildren(true); }

void VitraneMeshRendererBase::Update() { UpdateRenderer(); }

// Without an anchored object or without a camera there is nothing to test against, and the bar
// counts as visible. The anchor's own camera takes precedence over the main one.
bool VitraneMeshRendererBase::IsVisible()
{
    if (tint.a == 0.0f)
        return false;
    if (!Object::OperatorBool(anchorObject))
        return true;
    Ref<QuarnEngine::Camera> camera = Object::OperatorBool(anchorCamera) ? anchorCamera : QuarnEngine::Camera::get_main();
    if (!Object::OperatorBool(camera))
        return true;
    const Ref<QuarnEngine::Transform> eye = camera->get_transform();
    // The sign of the dot product tells front from back. With the camera at the origin looking
    // along (0, 0, 1), an object at (3, 0, 5) gives 5 and is visible, one at (3, 0, -2) gives -2
    // and is not. Exactly beside the camera gives 0, which still counts as visible.
    return Vector3::Dot(anchorObject->get_transform()->get_position() - eye->get_position(), eye->get_forward()) >= 0.0f;
}

void VitraneMeshRendererBase::Rebuild()
{
    // The lists are emptied along with the objects they refer to; a sprite left in them would
    // upset the count that TintsLayerList compares and the pairing by index in UpdateLayerTints.
    backgroundSprites->Clear();
    foregroundSprites->Clear();
    DestroyChildren(false);
    // Sprites stored directly under the renderer by an older build of the scene.
    const auto leftovers = PelObjectUtil::FindChildComponents<PelSprite>(get_transform(), [](const Ref<PelSprite>&) { return true; }, 0);
    if (leftovers->Count() == 0)
        return;
    QuarnEngine::Debug::Log(scripting::Value(kLeftoverMessage + std::to_string(leftovers->Count()) + kLeftoverMessageEnd));
    for (int32_t i = 0; i < leftovers->Count(); ++i)
        PelObjectUtil::DestroyObject(Ref<Object>((*leftovers)[i]->get_gameObject()));
}

// The order matters. FindPanel may change the renderer's scale, which SyncContainer then copies to
// the container. UpdateAnchor has to come before UpdateLayerTints, because IsVisible reads the
// anchor object and camera it stores.
void VitraneMeshRendererBase::UpdateCommon()
{
    UpdateSmooth();
    UpdateBurn();
    FindPanel(false);
    // While the scene is edited the flag follows the hierarchy, so that a renderer moved in or out of
    // its panel there is compensated when it next looks in play; the scale itself is left alone.
    if (Object::OperatorBool(panel) && QuarnEngine::Application::get_isEditor() && !QuarnEngine::Application::get_isPlaying())
    {
        const Ref<PelPanel> nearest = PelObjectUtil::FindParentComponent<PelPanel>(get_transform());
        insidePanel = Object::OperatorBool(nearest) && nearest.Get() == panel.Get();
    }
    SyncContainer();
    UpdateLabel();
    UpdateAnchor();
    UpdateLayerTints();
    UpdateLayerPivots();
    UpdateLookAt();
}

// Does nothing while a live panel is held, so the lookup and the scale compensation run only when
// a panel is first found or the old one is gone. Only Start asks for the error message; the
// per-frame call stays silent, which keeps a missing panel from filling the log.
void VitraneMeshRendererBase::FindPanel(bool warn)
{
    if (Object::OperatorBool(panel))
        return;
    const Ref<QuarnEngine::Transform> own = get_transform();
    panel = PelPanel::FindPanelFor(own);
    if (!Object::OperatorBool(panel))
    {
        panel = nullptr;
        if (warn)
            QuarnEngine::Debug::LogError(scripting::Value(kNoPanelMessage), Ref<Object>(this));
        return;
    }
    // The panel found for the renderer need not be one of its parents, so being inside is tested
    // separately: the nearest parent panel must be the very same object.
    const Ref<PelPanel> nearest = PelObjectUtil::FindParentComponent<PelPanel>(own);
    const bool inside = Object::OperatorBool(nearest) && nearest.Get() == panel.Get();
    const float factor = panel->get_transform()->get_lossyScale().x;
    // A panel scaled to nothing (or to no number) is not divided by or multiplied with: that would leave
    // the renderer's scale infinite, zero or NaN, and its stored scale would be lost for good.
    if (inside != insidePanel && factor != 0.0f && std::isfinite(factor))
    {
        // Keeps the world size when the renderer crosses the panel's border. With a panel scale of
        // 0.01, a local scale of 1 becomes 100 on the way in and 1 again on the way out.
        // insidePanel records the side the present scale was made for, so the factor is applied
        // once per crossing and not on each lookup. Only the x scale of the panel is used, for all
        // three axes.
        const Vector3 scale = own->get_localScale();
        own->set_localScale(inside ? scale / factor : scale * factor);
    }
    insidePanel = inside;
}

Ref<QuarnEngine::Component> VitraneMeshRendererBase::CreateChildWith(const std::string& name, const Ref<QuarnEngine::Transform>& parent,
                                                                    const scripting::ScriptClass* type)
{
    // The container is made on first need, and again after DestroyChildren has dropped it. It gets
    // no parent, which SyncContainer relies on.
    if (!Object::OperatorBool(container))
    {
        Ref<QuarnEngine::GameObject> holder = QuarnEngine::GameObject::New(kContainerName);
        holder->set_hideFlags(static_cast<QuarnEngine::HideFlags>(kCreatedHideFlags));
        container = holder->get_transform();
    }
    const Ref<QuarnEngine::Transform> under = Object::OperatorBool(parent) ? parent : container;
    Ref<QuarnEngine::Component> component = PelObjectUtil::CreateChildWith(under, name, true, type);
    // The panel is set before SetActive below, so the sprite already has it when it becomes
    // active. The cast also accepts classes derived from PelSprite, whereas alternateShader goes
    // only to an object created as exactly PelSprite.
    if (auto* sprite = dynamic_cast<PelSprite*>(component.Get()))
    {
        sprite->panel = panel;
        if (type == scripting::ClassOf<PelSprite>())
            sprite->alternateShader = alternateShader;
    }
    const Ref<QuarnEngine::GameObject> child = component->get_gameObject();
    PelObjectUtil::SetActive(child, true);
    child->set_hideFlags(static_cast<QuarnEngine::HideFlags>(kCreatedHideFlags));
    // Newest first: an object made under another made object stands ahead of its parent, so
    // DestroyChildren reaches the child before the parent.
    ownedObjects->Insert(0, child);
    return component;
}

// Records that are null or have no texture are skipped without using up a number or a depth. With
// firstDepth 32 and the records texture, null, texture, the sprites get depths 32 and 33 and the
// names end in 1 and 2; the result is 34, the next free depth. A null array makes nothing and
// returns firstDepth.
int32_t VitraneMeshRendererBase::CreateLayerSprites(const Ref<VitraneTextureLayerArray>& records, const std::string& listName, int32_t firstDepth,
                                                    const Ref<VitraneMeshSpriteList>& target)
{
    int32_t n = 0;
    for (int32_t i = 0; records && i < records->Length(); ++i)
    {
        const Ref<VitraneTextureLayer>& record = (*records)[i];
        if (!record || !record->HasTexture())
            continue;
        ++n;
        Ref<PelSprite> sprite = CreateChild<PelSprite>(kLayerPrefix + listName + std::to_string(n));
        sprite->depth = VitraneMath::AddSaturated(firstDepth, n - 1);
        sprite->texture = record->texture;
        sprite->tint = record->tint;
        Ref<VitraneTintLink> link = sprite->get_gameObject()->AddComponent<VitraneTintLink>();
        // The link holds the record itself and not a copy of its tint, so a later change of the
        // record's tint reaches the sprite through VitraneTintLink::Update.
        link->layer = record;
        target->Add(sprite);
    }
    return VitraneMath::AddSaturated(firstDepth, n);
}

// Numbers and skips like the texture version, but a record counts as soon as it names an item,
// whether or not the atlas has it.
int32_t VitraneMeshRendererBase::CreateLayerSprites(const Ref<VitraneMeshAtlasLayerArray>& records, const std::string& listName, int32_t firstDepth,
                                                    const Ref<VitraneMeshSpriteList>& target)
{
    int32_t n = 0;
    for (int32_t i = 0; records && i < records->Length(); ++i)
    {
        const Ref<VitraneMeshAtlasLayer>& record = (*records)[i];
        if (!record || !record->HasItem())
            continue;
        ++n;
        Ref<PelSprite> sprite = CreateChild<PelSprite>(kLayerPrefix + listName + std::to_string(n));
        sprite->depth = VitraneMath::AddSaturated(firstDepth, n - 1);
        sprite->inputType = PelSpriteInputType::Atlas;
        sprite->atlas = atlas;
        sprite->atlasItemGuid = record->atlasItem;
        sprite->tint = record->tint;
        // An atlas record is not a VitraneTextureLayer, so the link's layer stays unset and its
        // Update returns at once. After creation these sprites get their tint from
        // UpdateLayerTints alone.
        sprite->get_gameObject()->AddComponent<VitraneTintLink>();
        target->Add(sprite);
    }
    return VitraneMath::AddSaturated(firstDepth, n);
}

// Returns the depth after the last sprite made, to be passed on to whatever is drawn in front. The
// sprites are appended to the list, so it has to be empty beforehand, as Rebuild leaves it.
int32_t VitraneMeshRendererBase::CreateBackground(int32_t firstDepth)
{
    return UsesAtlas() ? CreateLayerSprites(atlasBackgroundLayers, kBackgroundListName, firstDepth, backgroundSprites)
                       : CreateLayerSprites(backgroundLayers, kBackgroundListName, firstDepth, backgroundSprites);
}

int32_t VitraneMeshRendererBase::CreateForeground(int32_t firstDepth)
{
    return UsesAtlas() ? CreateLayerSprites(atlasForegroundLayers, kForegroundListName, firstDepth, foregroundSprites)
                       : CreateLayerSprites(foregroundLayers, kForegroundListName, firstDepth, foregroundSprites);
}

// Uses up one depth only if a label is really made; otherwise the depth comes back unchanged. The
// UpdateLabel call gives a new label its text, size, place and tint at once instead of at the next
// frame, and returns immediately when there is no live label.
int32_t VitraneMeshRendererBase::CreateLabel(int32_t depth)
{
    if (labelEnabled && Object::OperatorBool(labelFont))
    {
        labelSprite = CreateChild<PelText>(kLabelName);
        labelSprite->font = labelFont;
        labelSprite->depth = depth;
        depth = VitraneMath::AddSaturated(depth, 1);
    }
    UpdateLabel();
    return depth;
}

// Only the argument that belongs to the current mode is looked at; the other may be null or empty.
bool VitraneMeshRendererBase::IsImageValid(const Ref<QuarnEngine::Texture2D>& texture, const std::string& guid)
{
    return UsesAtlas() ? AtlasHasItem(guid) : Object::OperatorBool(texture);
}

bool VitraneMeshRendererBase::AtlasHasItem(const std::string& guid)
{
    return VitraneAlive(atlas) && static_cast<bool>(atlas->GetItem(guid));
}

// Each branch also clears the source of the other mode, so a sprite that is reused after a change
// of textureMode keeps no reference to its former texture or atlas.
void VitraneMeshRendererBase::AssignImage(const Ref<PelSprite>& sprite, const Ref<QuarnEngine::Texture2D>& texture, const std::string& guid)
{
    PelSprite& target = VitranePresent(sprite);
    if (UsesAtlas())
    {
        target.inputType = PelSpriteInputType::Atlas;
        target.atlas = atlas;
        target.atlasItemGuid = guid;
        target.texture = nullptr;
        return;
    }
    target.inputType = PelSpriteInputType::Texture;
    target.atlas = nullptr;
    target.ForgetLastAtlasItem();
    target.texture = texture;
}

PelSpritePivot VitraneMeshRendererBase::ToSpritePivot(VitraneMeshPivot value)
{
    if (const VitraneMeshPivotRow* row = VitraneMeshPivotOf(value))
        return row->spritePivot;
    Report(ReportLevel::Info, kPivotMessage + std::to_string(static_cast<int32_t>(value)));
    return PelSpritePivot::Center;
}

// A value outside the table gives zero offsets, which are also the factors of BottomLeft, while
// ToSpritePivot falls back to Center.
Vector2 VitraneMeshRendererBase::PivotFactors(VitraneMeshPivot value)
{
    if (const VitraneMeshPivotRow* row = VitraneMeshPivotOf(value))
        return Vector2(row->left, row->bottom);
    Report(ReportLevel::Info, kPivotMessage + std::to_string(static_cast<int32_t>(value)));
    return Vector2(0.0f, 0.0f);
}

// Prefers the rectangle of a sprite that exists, background before foreground. Before any sprite
// is made it falls back to the first record of each texture array, in the same order, and takes
// the size of that texture. With no texture either, the result is an empty rectangle at the
// origin, so callers have to expect a width and height of 0.
QuarnEngine::Rect VitraneMeshRendererBase::LayerAreaRectangle()
{
    Ref<PelSprite> first = backgroundSprites->Count() > 0 ? (*backgroundSprites)[0] : nullptr;
    if (!first && foregroundSprites->Count() > 0)
        first = (*foregroundSprites)[0];
    if (Object::OperatorBool(first))
        return first->GetRectInParent();
    Ref<QuarnEngine::Texture2D> texture;
    if (backgroundLayers && backgroundLayers->Length() > 0 && (*backgroundLayers)[0])
        texture = (*backgroundLayers)[0]->texture;
    if (!Object::OperatorBool(texture) && foregroundLayers && foregroundLayers->Length() > 0 && (*foregroundLayers)[0])
        texture = (*foregroundLayers)[0]->texture;
    if (!Object::OperatorBool(texture))
        return QuarnEngine::Rect(0.0f, 0.0f, 0.0f, 0.0f);
    const Vector2 factors = PivotFactors(get_pivot());
    const auto w = static_cast<float>(texture->get_width());
    const auto h = static_cast<float>(texture->get_height());
    return QuarnEngine::Rect(factors.x * w, (1.0f - factors.y) * h, w, h);
}

// Accepts null and already destroyed objects, so DestroyChildren can pass its entries on
// unchecked.
void VitraneMeshRendererBase::DestroyObject(const Ref<Object>& object, bool immediate)
{
    if (!Object::OperatorBool(object))
        return;
    if (immediate)
        Object::DestroyImmediate(object);
    else
        PelObjectUtil::DestroyObject(object);
}

// The container has no parent, so its local scale is its world scale and can take the renderer's
// lossy scale directly. Under a scaled parent the same assignment would apply that parent's scale
// a second time.
void VitraneMeshRendererBase::SyncContainer()
{
    if (!Object::OperatorBool(container))
        return;
    const Ref<QuarnEngine::Transform> own = get_transform();
    container->set_position(own->get_position());
    container->set_localScale(own->get_lossyScale());
    container->set_rotation(own->get_rotation());
}

void VitraneMeshRendererBase::UpdateLabel()
{
    if (!Object::OperatorBool(labelSprite))
        return;
    // The settings are written on each call and not only at creation, so a change of size, pivot,
    // format or colour shows without a rebuild. The font and depth, in contrast, are set in
    // CreateLabel alone.
    labelSprite->textSize = labelSize;
    if (const VitraneMeshPivotRow* row = VitraneMeshPivotOf(labelPivot))
        labelSprite->pivot = row->spritePivot;
    else
    {
        Report(ReportLevel::Info, kPivotMessage + std::to_string(static_cast<int32_t>(labelPivot)));
        labelSprite->pivot = PelSpritePivot::Center;
    }
    const Vector2 at = LabelPosition();
    labelSprite->get_transform()->set_localPosition(Vector3(at.x, at.y, 0.0f));
    labelSprite->text = FormatLabel(labelFormat);
    labelSprite->tint = ColorFilter(labelColor);
}

// The component lookup runs only when the parent is a different object from last time. Target and
// camera are read again on each call, so a change made on the anchor takes effect in the same
// pass. Without a live anchor both become null, and IsVisible then leaves out the camera test.
void VitraneMeshRendererBase::UpdateAnchor()
{
    const Ref<QuarnEngine::Transform> parent = get_transform()->get_parent();
    if (parent.Get() != cachedParent.Get())
    {
        cachedParent = parent;
        cachedAnchor = Object::OperatorBool(parent) ? parent->GetComponent<PelAnchor>() : nullptr;
    }
    const bool anchored = Object::OperatorBool(cachedAnchor);
    anchorObject = anchored ? cachedAnchor->target : nullptr;
    anchorCamera = anchored ? cachedAnchor->targetCamera : nullptr;
}

// UpdateLayerTints pairs sprite i with record i, which holds only if no record was skipped at
// creation. The records texture, null, texture give 2 sprites for 3 records, and sprite 1 would be
// matched with the null record; the counts differ, so the result is false and the step leaves the
// whole list alone.
bool VitraneMeshRendererBase::TintsLayerList(bool background)
{
    const Ref<VitraneMeshSpriteList>& list = background ? backgroundSprites : foregroundSprites;
    int32_t length = 0;
    if (UsesAtlas())
    {
        const Ref<VitraneMeshAtlasLayerArray>& records = background ? atlasBackgroundLayers : atlasForegroundLayers;
        length = records ? records->Length() : 0;
    }
    else
    {
        const Ref<VitraneTextureLayerArray>& records = background ? backgroundLayers : foregroundLayers;
        length = records ? records->Length() : 0;
    }
    return list->Count() >= 1 && list->Count() == length;
}

// Once TintsLayerList has returned true, the array of the current mode is known to be non-null and
// as long as the sprite list, so it is indexed below without further checks. Single records can
// still have been set to null since the sprites were made, and those are passed over.
void VitraneMeshRendererBase::UpdateLayerTints()
{
    for (const bool background : {true, false})
    {
        if (!TintsLayerList(background))
            continue;
        const Ref<VitraneMeshSpriteList>& list = background ? backgroundSprites : foregroundSprites;
        const bool visible = IsVisible();
        for (int32_t i = 0; i < list->Count(); ++i)
        {
            const Ref<PelSprite>& sprite = (*list)[i];
            if (!Object::OperatorBool(sprite))
                continue;
            QuarnEngine::Color tintOfRecord(1.0f, 1.0f, 1.0f, 1.0f);
            if (UsesAtlas())
            {
                const Ref<VitraneMeshAtlasLayer>& record = (*(background ? atlasBackgroundLayers : atlasForegroundLayers))[i];
                if (!record)
                    continue;
                tintOfRecord = record->tint;
            }
            else
            {
                const Ref<VitraneTextureLayer>& record = (*(background ? backgroundLayers : foregroundLayers))[i];
                if (!record)
                    continue;
                tintOfRecord = record->tint;
            }
            sprite->visible = visible;
            sprite->tint = ColorFilter(tintOfRecord);
        }
    }
}

void VitraneMeshRendererBase::UpdateLayerPivots()
{
    // Converted once, ahead of the loops, so a pivot outside the table is reported once per call
    // and not once per sprite. Unlike the tints, the pivot does not depend on a record, so sprites
    // get it even when the list and the array differ in length.
    const PelSpritePivot shown = ToSpritePivot(get_pivot());
    for (const Ref<VitraneMeshSpriteList>* list : {&backgroundSprites, &foregroundSprites})
        for (int32_t i = 0; i < (*list)->Count(); ++i)
            if (const Ref<PelSprite>& sprite = (**list)[i]; Object::OperatorBool(sprite))
                sprite->pivot = shown;
}

// A mode without a usable target leaves the rotation as it is. Only a missing main camera is
// reported; an unset lookAtTarget is passed over silently.
void VitraneMeshRendererBase::UpdateLookAt()
{
    Ref<QuarnEngine::Transform> target;
    switch (lookAt)
    {
    case LookAtMode::MainCamera:
    {
        const Ref<QuarnEngine::Camera> camera = QuarnEngine::Camera::get_main();
        if (!Object::OperatorBool(camera))
        {
            Report(ReportLevel::Warning, kNoMainCameraMessage);
            return;
        }
        target = camera->get_transform();
        break;
    }
    case LookAtMode::Object:
        if (!Object::OperatorBool(lookAtTarget))
            return;
        target = lookAtTarget->get_transform();
        break;
    case LookAtMode::None: return;
    default:
        Report(ReportLevel::Error, kLookAtMessage + std::to_string(static_cast<int32_t>(lookAt)));
        return;
    }
    const Ref<QuarnEngine::Transform> own = get_transform();
    const Vector3 p = own->get_position();
    // Looks at the target's mirror image on the far side, so that forward points away from the
    // target. With the renderer at (0, 0, 10) and the target at the origin, the point is (0, 0,
    // 20) and forward is +z, the direction in which the target sees the renderer.
    own->LookAt(p + (p - target->get_position()), Vector3(0.0f, 1.0f, 0.0f));
}

void VitraneMeshRendererBase::ShowChildren()
{
    for (int32_t i = 0; i < ownedObjects->Count(); ++i)
        if (const Ref<QuarnEngine::GameObject>& object = (*ownedObjects)[i]; Object::OperatorBool(object))
            PelObjectUtil::SetActive(object, true);
    if (Object::OperatorBool(container))
        PelObjectUtil::SetActive(container->get_gameObject(), true);
}

// Each object is switched off as well as the container, because CreateChildWith can place an
// object under a parent other than the container, where the container's state would not reach it.
void VitraneMeshRendererBase::HideChildren()
{
    for (int32_t i = 0; i < ownedObjects->Count(); ++i)
        if (const Ref<QuarnEngine::GameObject>& object = (*ownedObjects)[i]; Object::OperatorBool(object))
            PelObjectUtil::SetActive(object, false);
    if (Object::OperatorBool(container))
        PelObjectUtil::SetActive(container->get_gameObject(), false);
}

void VitraneMeshRendererBase::DestroyChildren(bool immediate)
{
    for (int32_t i = 0; i < ownedObjects->Count(); ++i)
        DestroyObject(Ref<Object>((*ownedObjects)[i]), immediate);
    ownedObjects->Clear();
    if (Object::OperatorBool(container))
        DestroyObject(Ref<Object>(container->get_gameObject()), immediate);
    // Dropping the reference makes the next CreateChildWith build a new container, even if the old
    // object is still waiting to be destroyed.
    container = nullptr;
}

// The panel is tested first so that neither the hash nor the dirty flag is used up without one:
// the change stays pending and is answered with true on the first call that has a panel. A true
// result is given once per change, so the caller has to rebuild on it.
bool VitraneMeshRendererBase::SettingsChanged(int32_t hash)
{
    if (!Object::OperatorBool(panel))
        return false;
    // The flag is needed beside the hash because settingsHash starts at 0, and a first hash that
    // happens to be 0 would otherwise look unchanged and never lead to a build.
    if (hash == settingsHash && !settingsDirty)
        return false;
    settingsHash = hash;
    settingsDirty = false;
    return true;
}

// An empty array adds no step and returns the hash as it came, while a null array hashes like an
// array with one null element. The order of the records counts, since each step builds on the hash
// before it.
int32_t VitraneMeshRendererBase::HashRecords(int32_t hash, const Ref<VitraneTextureLayerArray>& records)
{
    if (!records)
        return HashInt(hash, 0);
    for (int32_t i = 0; i < records->Length(); ++i)
        hash = HashInt(hash, (*records)[i] ? (*records)[i]->LayerHash() : 0);
    return hash;
}

int32_t VitraneMeshRendererBase::HashRecords(int32_t hash, const Ref<VitraneMeshAtlasLayerArray>& records)
{
    if (!records)
        return HashInt(hash, 0);
    for (int32_t i = 0; i < records->Length(); ++i)
        hash = HashInt(hash, (*records)[i] ? (*records)[i]->GetHashCode() : 0);
    return hash;
}

int32_t VitraneMeshRendererBase::FirstDepth() const
{
    // Multiplied in 64 bits so that the range can be tested afterwards. A drawDepth of 1 gives 32;
    // 67108864 would give 2147483648, one above the int32 limit, and is held at 2147483647.
    // Neighbouring drawDepth values lie 32 apart, so a renderer with more than 32 depths reaches
    // into the range of the next.
    const int64_t depth = static_cast<int64_t>(drawDepth) * kDepthBlock;
    if (depth > std::numeric_limits<int32_t>::max())
        return std::numeric_limits<int32_t>::max();
    if (depth < std::numeric_limits<int32_t>::min())
        return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(depth);
}

void VitraneMeshRendererBase::Report(ReportLevel level, const std::string& text)
{
    const scripting::Value message(text);
    switch (level)
    {
    case ReportLevel::Info: QuarnEngine::Debug::Log(message, Ref<Object>(this)); break;
    case ReportLevel::Warning: QuarnEngine::Debug::LogWarning(message, Ref<Object>(this)); break;
    case ReportLevel::Error: QuarnEngine::Debug::LogError(message, Ref<Object>(this)); break;
    }
}

// Covers the references held in plain members, outside the field list macro. A new reference
// member of that kind has to be visited here too.
void VitraneMeshRendererBase::TraceMembers(const scripting::RefVisitor& visitor) const
{
    visitor(panel.Get());
    visitor(anchorObject.Get());
    visitor(anchorCamera.Get());
    visitor(cachedParent.Get());
    visitor(cachedAnchor.Get());
    visitor(labelSprite.Get());
    visitor(backgroundSprites.Get());
    visitor(foregroundSprites.Get());
    visitor(ownedObjects.Get());
    visitor(container.Get());
}

VitraneTintLink::VitraneTintLink() = default;
VitraneTintLink::~VitraneTintLink() = default;

// The sprite is looked up on the link's own object, which is why CreateLayerSprites adds the
// component to the sprite's game object. Until this has run, Update finds no sprite and does
// nothing.
void VitraneTintLink::Start() { sprite = get_gameObject()->GetComponent<PelSprite>(); }

void VitraneTintLink::Update()
{
    if (!layer || !Object::OperatorBool(sprite))
        return;
    sprite->tint = layer->tint;
}
} // namespace VitraneToolkit

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneMeshPivot, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace, "VitraneMeshPivot")
{
    using P = VitraneToolkit::VitraneMeshPivot;
    // Each name is tied to its constant, so the order of the entries here is free, unlike that of
    // the pivot table.
    c.Item("Left", P::Left).Item("Top", P::Top).Item("Right", P::Right).Item("Bottom", P::Bottom).Item("TopLeft", P::TopLeft);
    c.Item("TopRight", P::TopRight).Item("BottomRight", P::BottomRight).Item("BottomLeft", P::BottomLeft).Item("Center", P::Center);
}

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneMeshRendererBase::TextureMode, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace,
                      "TextureMode")
{
    using M = VitraneToolkit::VitraneMeshRendererBase::TextureMode;
    c.NestedIn<VitraneToolkit::VitraneMeshRendererBase>();
    c.Item("Textures", M::Textures).Item("Atlas", M::Atlas);
}

SCRIPT_REGISTER_CLASS(VitraneToolkit::VitraneMeshRendererBase::LookAtMode, VitraneToolkit::kVitraneLibrary.assembly, VitraneToolkit::kVitraneLibrary.nameSpace,
                      "LookAtMode")
{
    using M = VitraneToolkit::VitraneMeshRendererBase::LookAtMode;
    c.NestedIn<VitraneToolkit::VitraneMeshRendererBase>();
    c.Item("None", M::None).Item("Object", M::Object).Item("MainCamera", M::MainCamera);
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneMeshAtlasLayer, VitraneToolkit::kVitraneLibrary, "VitraneMeshAtlasLayer", VITRANE_MESH_ATLAS_LAYER_FIELDS)
{
    using VitraneToolkit::VitraneMeshAtlasLayer;
    c.NestedIn<VitraneToolkit::VitraneMeshRendererBase>();
    c.Flags(scripting::kClassSerializable);
    c.Method<&VitraneMeshAtlasLayer::HasItem>("HasItem");
    c.Method<&VitraneMeshAtlasLayer::GetHashCode>("GetHashCode");
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneMeshRendererBase, VitraneToolkit::kVitraneLibrary, "VitraneMeshRendererBase",
                               VITRANE_MESH_RENDERER_BASE_FIELDS)
{
    using VitraneToolkit::VitraneMeshRendererBase;
    c.Base<VitraneToolkit::VitraneRendererBase>();
    // Ties TraceMembers to the class; without this line the runtime would not learn of the
    // references it reports.
    c.TraceReferences<&VitraneMeshRendererBase::TraceMembers>();
    // OnEnable, OnDisable and OnDestroy are entered by name, while Start and Update override
    // virtual methods of the base and are not listed here.
    c.Method<&VitraneMeshRendererBase::OnEnable>("OnEnable");
    c.Method<&VitraneMeshRendererBase::OnDisable>("OnDisable");
    c.Method<&VitraneMeshRendererBase::OnDestroy>("OnDestroy");
    c.Method<&VitraneMeshRendererBase::Rebuild>("Rebuild");
    c.Method<&VitraneMeshRendererBase::UsesAtlas>("UsesAtlas");
    c.Method<&VitraneMeshRendererBase::IsImageValid>("IsImageValid");
    c.Method<&VitraneMeshRendererBase::AtlasHasItem>("AtlasHasItem");
    c.Method<&VitraneMeshRendererBase::LayerAreaRectangle>("LayerAreaRectangle");
}

SCRIPT_REGISTER_DECLARED_CLASS(VitraneToolkit::VitraneTintLink, VitraneToolkit::kVitraneLibrary, "VitraneTintLink", VITRANE_TINT_LINK_FIELDS)
{
    using VitraneToolkit::VitraneTintLink;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&VitraneTintLink::Start>("Start");
    c.Method<&VitraneTintLink::Update>("Update");
}
