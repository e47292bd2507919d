/*
 * Keeps one icon per level of the configured group on a draggable map. OnEnable subscribes to the
 * configuration's change callback and Update compares a hash of the layout's settings; either way
 * Build does the work, reusing icons by level index, creating missing ones and switching off the
 * rest. The lookup and camera-like methods search the same draggable child that Build fills. The
 * callback has to be released before the layout goes away, which ReleaseCallback does for OnEnable
 * and OnDestroy alike.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelMapIconLayout.h"

#include <algorithm>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/PelFreeLayout.h"
#include "Scripts/Kits/Pelkari/PelHash.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelMath.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"
#include "Scripts/Kits/Pelkari/PelPanel.h"
#include "Scripts/Kits/Pelkari/PelText.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using QuarnEngine::Object;
using QuarnEngine::Transform;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
bool PelMapAlive(const Ref<Object>& object) { return Object::OperatorBool(object); }

// The icons on the direct children of the parent, in child order, active or not.
std::vector<Ref<PelLevelIcon>> PelMapChildIcons(const Ref<Transform>& parent)
{
    // Switched-off icons have to be in the result, because Build looks here for icons it can use
    // again; callers that want visible ones filter for themselves.
    std::vector<Ref<PelLevelIcon>> icons;
    for (int32_t i = 0; i < parent->get_childCount(); ++i)
        if (Ref<PelLevelIcon> icon = parent->GetChild(i)->get_gameObject()->GetComponent<PelLevelIcon>(); PelMapAlive(Ref<Object>(icon)))
            icons.push_back(icon);
    return icons;
}
} // namespace

PelMapIconLayout::PelMapIconLayout() = default;
PelMapIconLayout::~PelMapIconLayout() = default;

void PelMapIconLayout::OnEnable()
{
    PelIconLayout::OnEnable();
    if (const Ref<PelLevelConfiguration> shown = GetConfiguration())
    {
        // The layout may be enabled again with another configuration, so the earlier subscription
        // goes first; otherwise the old configuration would still call this layout.
        ReleaseCallback();
        // The delegate is kept in a member so that ReleaseCallback can later recognise it as this
        // layout's own.
        m_ChangedCallback = scripting::Delegate<void()>::Bind<&PelMapIconLayout::OnConfigurationChanged>(this);
        shown->set_changed(m_ChangedCallback);
        m_CallbackConfiguration = shown;
    }
    if (NeedsRebuild())
        Build();
}

// Clears the configuration's callback only if it is still the one set here; if another layout has
// put its own there since, that one stays. Both members are then forgotten, so a second call does
// nothing.
void PelMapIconLayout::ReleaseCallback()
{
    // The configuration outlives the screen: it must not keep calling into (or holding) this layout.
    if (m_CallbackConfiguration && m_ChangedCallback &&
        scripting::Delegate<void()>::Equals(m_CallbackConfiguration->get_changed(), m_ChangedCallback))
        m_CallbackConfiguration->set_changed(nullptr);
    m_CallbackConfiguration = nullptr;
    m_ChangedCallback = nullptr;
}

void PelMapIconLayout::OnDestroy()
{
    ReleaseCallback();
    draggable = nullptr;
    PelIconLayout::OnDestroy();
}

void PelMapIconLayout::Update()
{
    // Runs before the hash check, which reads the icon templates, so whatever this step changes in
    // them is built in the same frame.
    UpdateTemplateList();
    HandleBackButton();
    if (NeedsRebuild())
        Build();
    // Comes after a possible Build so that icons made in this frame are already there.
    MarkReadyOnceIconsExist();
}

// Builds without asking NeedsRebuild: the hash covers the layout's settings and not the
// configuration's levels, so an added or removed level would leave it unchanged.
void PelMapIconLayout::OnConfigurationChanged()
{
    if (!PelMapAlive(Ref<Object>(this)))
        return;
    if (!PelMapAlive(Ref<Object>(iconTemplate)))
    {
        PelLog::Write(1, Texts::kMapWithoutTemplate, Ref<Object>(this));
        return;
    }
    Build();
}

// Returns the cached child while it is alive and otherwise finds or creates it. Even a plain
// lookup such as GetIcon can therefore create the draggable.
Ref<PelFreeLayout> PelMapIconLayout::GetDraggable()
{
    if (PelMapAlive(Ref<Object>(draggable)))
        return draggable;
    draggable = PelObjectUtil::FindOrCreateChild<PelFreeLayout>(get_transform(), kDraggableName);
    return draggable;
}

void PelMapIconLayout::ReplaceIconsFromTemplate()
{
    if (QuarnEngine::Application::get_isPlaying())
        PelLog::Write(2, Texts::kMapReplaceWhilePlaying, Ref<Object>(this));
}

// ---- Icons ----

Ref<PelLevelIcon> PelMapIconLayout::GetIcon(const std::string& levelName)
{
    PelLog::Assert(!levelName.empty(), Texts::kMapIconWithoutName);
    for (const Ref<PelLevelIcon>& icon : PelMapChildIcons(GetDraggable()->get_transform()))
    {
        // Build leaves icons of dropped levels in place but switched off; they must not be found.
        // An inactive parent hides its icons in the same way.
        if (!icon->get_gameObject()->get_activeInHierarchy())
            continue;
        const Ref<PelConfigurationLevel> level = icon->get_level();
        if (level && level->name == levelName)
            return icon;
    }
    return nullptr;
}

Ref<PelLevelIcon> PelMapIconLayout::FindClosestIcon(const Vector3& worldPosition)
{
    Ref<PelLevelIcon> best;
    float bestDistance = 0.0f;
    for (const Ref<PelLevelIcon>& icon : PelMapChildIcons(GetDraggable()->get_transform()))
    {
        const float distance = Vector3::Distance(icon->get_transform()->get_position(), worldPosition);
        // The first icon is taken whatever its distance, since bestDistance starts at 0 and
        // nothing could be below it. On a tie the earlier child stays, and with no icons the
        // result is null.
        if (!best || distance < bestDistance)
        {
            best = icon;
            bestDistance = distance;
        }
    }
    return best;
}

// An animated look takes a duration of 1, an unanimated one 0, both with ease type 0.
void PelMapIconLayout::LookAtIcon(const Ref<PelLevelIcon>& icon, bool animate) { LookAtIcon(icon, 0, animate ? 1.0f : 0.0f); }

void PelMapIconLayout::LookAtIcon(const Ref<PelLevelIcon>& icon, int32_t easeType, float duration)
{
    if (!icon)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // The local position is used because the icons are children of the draggable, so their
    // coordinates stay the same wherever the map has been dragged.
    const Vector3 at = icon->get_transform()->get_localPosition();
    GetDraggable()->MoveTo(easeType, Vector2(at.x, at.y), duration);
}

void PelMapIconLayout::LookAtLevel(const std::string& levelName, int32_t easeType, float duration)
{
    if (const Ref<PelLevelIcon> icon = GetIcon(levelName))
        LookAtIcon(icon, easeType, duration);
    else
        PelLog::Write(2, Texts::kMapNoIconBefore + levelName + Texts::kMapNoIconAfter, Ref<Object>(this));
}

// ---- Building ----

bool PelMapIconLayout::NeedsRebuild()
{
    if (rebuildRequested)
    {
        rebuildRequested = false;
        return true;
    }
    const Ref<PelLevelConfiguration> shown = GetConfiguration();
    // Leaves the stored hash alone, so the comparison is made as usual once configuration and
    // template are there.
    if (!shown || !PelMapAlive(Ref<Object>(iconTemplate)))
        return false;
    int32_t h = PelHash::kSeed;
    // The configuration, the single template and the background enter the hash as present or
    // absent, not by identity. Exchanging one live object for another therefore needs
    // rebuildRequested.
    h = PelHash::Combine(h, PelMapAlive(Ref<Object>(shown)));
    h = PelHash::Combine(h, configurationGroup);
    h = PelHash::Combine(h, PelMapAlive(Ref<Object>(iconTemplate)));
    h = PelHash::CombineList(h, iconTemplates);
    h = PelHash::Combine(h, useIconTemplates);
    h = PelHash::Combine(h, PelMapAlive(Ref<Object>(backgroundTexture)));
    h = PelHash::Combine(h, static_cast<int32_t>(numberingStyle));
    h = PelHash::Combine(h, numberingOffset);
    if (h == settingsHash)
        return false;
    settingsHash = h;
    return true;
}

// Compares rectangles in parent space, which is meaningful for icons under the same parent. The
// icon itself must not be in the list, or it would overlap itself.
bool PelMapIconLayout::OverlapsAny(const Ref<PelLevelIcon>& icon, const std::vector<Ref<PelLevelIcon>>& icons)
{
    const QuarnEngine::Rect bounds = icon->GetRectInParent();
    for (const Ref<PelLevelIcon>& other : icons)
        if (PelMapAlive(Ref<Object>(other)) && PelMath::RectsOverlap(bounds, other->GetRectInParent()))
            return true;
    return false;
}

// Brings the icons in line with the configuration and can be run repeatedly. Positions are given
// to newly created icons only, so existing ones stay where they were put.
void PelMapIconLayout::Build()
{
    const Ref<PelLevelConfiguration> shown = GetConfiguration();
    if (!shown)
        return;
    const Ref<Transform> area = GetDraggable()->get_transform();
    // Gathered once before the loop; new icons join the list as they are placed, so later ones
    // avoid them too.
    const auto below = PelObjectUtil::FindChildComponents<PelLevelIcon>(get_transform());
    std::vector<Ref<PelLevelIcon>> placed;
    for (int32_t i = 0; i < below->Count(); ++i)
        placed.push_back((*below)[i]);

    const int32_t count = shown->GetLevelCount(PelLevelType::Level, configurationGroup);
    Vector2 next;
    std::vector<Ref<PelLevelIcon>> built;
    Ref<PelLevelIcon> previous;
    const bool playing = QuarnEngine::Application::get_isPlaying();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<PelLevelIcon> icon;
        // Matches by level index, not by name. If two children share an index the first is used,
        // and the other is switched off at the end.
        for (const Ref<PelLevelIcon>& child : PelMapChildIcons(area))
            if (child->levelIndex == i)
            {
                icon = child;
                break;
            }
        const bool created = !icon;
        if (created)
        {
            const Ref<PelLevelIcon> from = TemplateFor(i);
            if (!PelMapAlive(Ref<Object>(from)))
            {
                PelLog::Write(1, Texts::kMapWithoutTemplate, Ref<Object>(this));
                // Icons finished so far are kept, and the steps after the loop still run, so icons
                // of later levels are switched off.
                break;
            }
            // Object names count from 1 while level indices count from 0: the icon for index 0
            // gets the suffix 1.
            icon = CreateIcon(area, kIconPrefix + std::to_string(i + 1), from);
            icon->pivot = PelSpritePivot::Center;
            icon->get_transform()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
            // A zero step (or one too small to leave the others) would search for ever.
            for (int32_t step = 0;; ++step)
            {
                icon->get_transform()->set_localPosition(Vector3(next.x, next.y, 0.0f));
                // Advanced before the test, so the next new icon starts one step past this one.
                // With next at (0, 0), a step of (50, 0) and an icon already at 0, this icon lands
                // at 50 and the next one tries 100 first. If kMaxPlacementSteps positions all
                // overlap, the last one tried is kept.
                next = Vector2::Add(next, iconStep);
                if (!OverlapsAny(icon, placed) || step + 1 >= kMaxPlacementSteps || (iconStep.x == 0.0f && iconStep.y == 0.0f))
                    break;
            }
            placed.push_back(icon);
        }
        if (!icon->get_gameObject()->get_activeInHierarchy())
            PelObjectUtil::SetActive(icon->get_gameObject(), true);
        // Reused icons are given these values as well, since the group or the configuration may
        // have changed since they were created. They have to be set before get_level is asked
        // below.
        icon->set_groupId(configurationGroup);
        icon->levelIndex = i;
        icon->set_configuration(shown);
        icon->hasLevelConfiguration = true;
        if (PelMapAlive(Ref<Object>(icon->levelNumber)))
            icon->levelNumber->text = GetIconNumberText(i);
        // The first icon has no predecessor whose completion could unlock it.
        if (!previous)
            icon->SetLocked(false);
        else if (created)
            previous->unlockOnComplete->Add(icon);
        // During play the configured default applies only while the profile holds no lock flag for
        // the level, so a stored unlock survives later rebuilds.
        if (playing)
            if (const Ref<PelConfigurationLevel> level = icon->get_level(); level && !PelLevelProfile::IsLockedSet(level->name))
                icon->SetLocked(level->lockedByDefault);
        built.push_back(icon);
        previous = icon;
    }
    UpdateBackground();
    DeactivateOtherIcons(built);
}

// Creates, updates or removes the sprite behind the name kBackgroundName, depending on whether a
// texture is set. An existing sprite is reused, so repeated builds do not pile up backgrounds.
void PelMapIconLayout::UpdateBackground()
{
    const Ref<Transform> area = GetDraggable()->get_transform();
    Ref<PelSprite> background;
    for (int32_t i = 0; i < area->get_childCount() && !background; ++i)
        if (const Ref<Transform> child = area->GetChild(i); child->get_gameObject()->get_name() == kBackgroundName)
            if (Ref<PelSprite> sprite = child->get_gameObject()->GetComponent<PelSprite>(); PelMapAlive(Ref<Object>(sprite)))
                background = sprite;
    if (PelMapAlive(Ref<Object>(backgroundTexture)))
    {
        if (!background)
        {
            // Switched on once it knows its panel, which it registers with.
            background = PelObjectUtil::CreateChild<PelSprite>(area, kBackgroundName, true);
            background->panel = PelPanel::FindPanelFor(area);
            background->get_gameObject()->SetActive(true);
        }
        background->texture = backgroundTexture;
        background->depth = -1;
        return;
    }
    // Without a texture the whole background object is removed, not just its sprite component.
    if (const Ref<PelSprite> old = PelObjectUtil::FindChildComponent<PelSprite>(area, std::string(kBackgroundName)))
        Object::DestroyImmediate(Ref<Object>(old->get_gameObject()));
}

// Switches off rather than destroys. If the group shrinks from 5 levels to 3, the icons with
// indices 3 and 4 go dark; if it grows back, Build finds them by index and shows them again at
// their old positions.
void PelMapIconLayout::DeactivateOtherIcons(const std::vector<Ref<PelLevelIcon>>& built)
{
    PelObjectUtil::ForEachChildComponent<PelLevelIcon>(GetDraggable()->get_transform(), [&built](const Ref<PelLevelIcon>& icon) {
        if (std::none_of(built.begin(), built.end(), [&icon](const Ref<PelLevelIcon>& kept) { return kept.Get() == icon.Get(); }))
            PelObjectUtil::SetActive(icon->get_gameObject(), false);
    });
}
} // namespace PelLevelManager

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelMapIconLayout, PelLevelManager::kPelLevelFlowLibrary, "PelMapIconLayout", PEL_MAP_ICON_LAYOUT_FIELDS)
{
    using L = PelLevelManager::PelMapIconLayout;
    // The base class is registered along with the methods, so the runtime knows this class as a
    // PelIconLayout.
    c.Base<PelLevelManager::PelIconLayout>();
    c.Method<&L::OnEnable>("OnEnable").Method<&L::OnDestroy>("OnDestroy").Method<&L::Update>("Update");
    c.Method<&L::Build>("Build").Method<&L::ReplaceIconsFromTemplate>("ReplaceIconsFromTemplate").Method<&L::GetDraggable>("GetDraggable");
}
