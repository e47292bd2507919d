/*
 * Spreads the level icons of one group over grid pages below a paged drag layout, and runs the
 * paging, arrows, zoom and colliders around them. An update rebuilds when the settings hash
 * differs or a rebuild was requested: Cleanup removes or hides what is old, Build places icons
 * page by page, and BuildPages then records the finished pages for the per-frame steps. Automatic
 * mode positions everything afresh, while manual mode keeps existing icons and pages where they
 * were put. The current page changes either through the drag layout's callback or through
 * SwitchPage, and both write the same field.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelPagedGridLayout.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Collider.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelFollowTarget.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/PelAnchor.h"
#include "Scripts/Kits/Pelkari/PelGuiRoot.h"
#include "Scripts/Kits/Pelkari/PelHash.h"
#include "Scripts/Kits/Pelkari/PelLog.h"
#include "Scripts/Kits/Pelkari/PelObjectUtil.h"
#include "Scripts/Kits/Pelkari/PelPagedLayout.h"
#include "Scripts/Kits/Pelkari/PelSprite.h"
#include "Scripts/Kits/Pelkari/PelText.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using QuarnEngine::GameObject;
using QuarnEngine::Object;
using QuarnEngine::Transform;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
bool PelGridAlive(const Ref<Object>& object) { return Object::OperatorBool(object); }

// The depth of a page's distance from the drag position, in layout units.
constexpr float kPelGridZoomDepth = 300.0f;
// The arrows are drawn over the pages.
constexpr int32_t kPelGridArrowDepth = 50;

// The first object below the transform (depth first, children in order, inactive ones too) with the name.
Ref<Transform> PelGridFindNamed(const Ref<Transform>& parent, const std::string& name)
{
    const int32_t count = parent->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<Transform> child = parent->GetChild(i);
        if (child->get_gameObject()->get_name() == name)
            return child;
        if (Ref<Transform> below = PelGridFindNamed(child, name))
            return below;
    }
    return nullptr;
}

// Lists a match before any matches below it. A caller that destroys entries one by one must
// therefore test whether later ones are still alive.
void PelGridCollectPrefixed(const Ref<Transform>& parent, const std::string& prefix, std::vector<Ref<Transform>>& found)
{
    const int32_t count = parent->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<Transform> child = parent->GetChild(i);
        if (child->get_gameObject()->get_name().rfind(prefix, 0) == 0)
            found.push_back(child);
        PelGridCollectPrefixed(child, prefix, found);
    }
}

// The icon of the level index among the direct children of the parent.
Ref<PelLevelIcon> PelGridChildIcon(const Ref<Transform>& parent, int32_t levelIndex)
{
    const int32_t count = parent->get_childCount();
    for (int32_t i = 0; i < count; ++i)
    {
        Ref<PelLevelIcon> icon = parent->GetChild(i)->get_gameObject()->GetComponent<PelLevelIcon>();
        if (PelGridAlive(Ref<Object>(icon)) && icon->levelIndex == levelIndex)
            return icon;
    }
    return nullptr;
}

void PelGridSetHidden(const Ref<GameObject>& object, bool hidden)
{
    object->set_hideFlags(hidden ? QuarnEngine::HideFlags::HideInHierarchy : QuarnEngine::HideFlags::None);
}

// The page number of a page object's name: its second blank-separated part read as a decimal 32-bit
// integer as the runtime reads one (white space around it and a sign allowed). A name without a number
// there raises the runtime's number-format error, a number past the 32-bit range its overflow error.
int32_t PelGridPageNumber(const std::string& name)
{
    // The text between the first blank and the next (or the end).
    const size_t first = name.find(' ');
    // Stays empty for a name without a blank, and for one with two blanks in a row, and so ends in
    // the format error below.
    std::string part;
    if (first != std::string::npos)
    {
        const size_t second = name.find(' ', first + 1);
        part = name.substr(first + 1, second == std::string::npos ? std::string::npos : second - first - 1);
    }
    size_t begin = 0;
    size_t end = part.size();
    // The cast matters: passing a negative char to isspace is undefined.
    while (begin < end && std::isspace(static_cast<unsigned char>(part[begin])))
        ++begin;
    while (end > begin && std::isspace(static_cast<unsigned char>(part[end - 1])))
        --end;
    const bool negative = begin < end && part[begin] == '-';
    if (begin < end && (part[begin] == '-' || part[begin] == '+'))
        ++begin;
    // All characters are checked before any arithmetic, so "99999999999x" is a format error and
    // not an overflow.
    if (begin == end || !std::all_of(part.begin() + static_cast<std::ptrdiff_t>(begin), part.begin() + static_cast<std::ptrdiff_t>(end),
                                     [](char c) { return c >= '0' && c <= '9'; }))
        throw System::FormatException("Input string was not in a correct format.");
    int64_t value = 0;
    for (size_t i = begin; i < end; ++i)
    {
        value = value * 10 + (part[i] - '0');
        // Lets 2147483648 through for the sake of "-2147483648"; the test after the loop refuses
        // it when there is no minus.
        if (value > static_cast<int64_t>(std::numeric_limits<int32_t>::max()) + 1)
            throw System::OverflowException("Value was either too large or too small for an Int32.");
    }
    value = negative ? -value : value;
    if (value > std::numeric_limits<int32_t>::max())
        throw System::OverflowException("Value was either too large or too small for an Int32.");
    return static_cast<int32_t>(value);
}
} // namespace

// ---- Pages ----

PelGridPage::PelGridPage(int32_t index, const Ref<Transform>& root) : m_Root(root), m_Index(index)
{
    // Sprites and icons are recorded once, here. An icon added to or moved between pages later is
    // not known to this object, so BuildPages has to make new page objects after every build.
    const auto sprites = PelObjectUtil::FindChildComponents<PelSprite>(root);
    m_Sprites = PelSpriteArray::New(sprites->Count());
    for (int32_t i = 0; i < sprites->Count(); ++i)
        (*m_Sprites)[i] = (*sprites)[i];
    const auto icons = PelObjectUtil::FindChildComponents<PelLevelIcon>(root);
    m_Icons = PelLevelIconArray::New(icons->Count());
    for (int32_t i = 0; i < icons->Count(); ++i)
        (*m_Icons)[i] = (*icons)[i];
}

PelGridPage::~PelGridPage() = default;

// Compares object identity, so another icon showing the same level does not count.
bool PelGridPage::Contains(const Ref<PelLevelIcon>& icon) const
{
    for (int32_t i = 0; i < m_Icons->Length(); ++i)
        if ((*m_Icons)[i].Get() == icon.Get())
            return true;
    return false;
}

// ---- Life cycle ----

PelPagedGridLayout::PelPagedGridLayout() = default;
PelPagedGridLayout::~PelPagedGridLayout() = default;

void PelPagedGridLayout::OnEnable()
{
    PelIconLayout::OnEnable();
    UpgradeLegacyScale();
}

void PelPagedGridLayout::OnDestroy()
{
    // Callbacks are taken back first, while the references to the configuration and the drag
    // layout are still held; the base class finishes last.
    ReleaseCallbacks();
    ReleaseArrows();
    if (pages)
        pages->Clear();
    PelIconLayout::OnDestroy();
}

void PelPagedGridLayout::ReleaseCallbacks()
{
    // The configuration outlives the screen: it must not keep calling into (or holding) this layout.
    if (m_CallbackConfiguration && m_RebuildCallback &&
        scripting::Delegate<void()>::Equals(m_CallbackConfiguration->get_changed(), m_RebuildCallback))
        m_CallbackConfiguration->set_changed(nullptr);
    // The configuration has a single callback slot, so it was emptied above only if it still held
    // this layout's delegate. A callback that another owner has set since then stays in place.
    m_CallbackConfiguration = nullptr;
    m_RebuildCallback = nullptr;
    // The drag layout's event is added to and removed from, so only this layout's own subscription
    // is withdrawn.
    if (draggable && m_StopChanged && PelGridAlive(Ref<Object>(draggable)))
        draggable->remove_pageChanged(m_StopChanged);
    m_StopChanged = nullptr;
}

void PelPagedGridLayout::ReleaseArrows()
{
    // After Cleanup the sprites are already destroyed and only the references are dropped. On
    // destruction of the layout they may still be alive, and their handlers, which are bound to
    // this object, must go.
    for (const Ref<PelSprite>* arrow : {&previousArrow, &nextArrow})
        if (*arrow && PelGridAlive(Ref<Object>(*arrow)))
        {
            (*arrow)->set_onTap(nullptr);
            (*arrow)->set_onMouseUp(nullptr);
        }
    previousArrow = nullptr;
    nextArrow = nullptr;
}

void PelPagedGridLayout::Start()
{
    // Runs before the base class's start step, so that the icons are already there for it.
    RebuildIfNeeded();
    PelIconLayout::Start();
}

void PelPagedGridLayout::Update()
{
    UpdateTemplateList();
    HandleBackButton();
    // The objects a rebuild makes are recorded for editing tools only, which the game does not have:
    // there is no record switch to clear around it.
    RebuildIfNeeded();
    // The steps from here on read the pages and arrows, so they follow the rebuild, which may have
    // replaced both.
    UpdateArrows();
    UpdateZoom();
    UpdateColliders();
    // Opens the gate again for the next page step. NextPage and PreviousPage close it, so at most
    // one of their steps gets through between two updates.
    pageSwitchAllowed = true;
    MarkReadyOnceIconsExist();
}

// ---- Change detection ----

int32_t PelPagedGridLayout::ComputeSettingsHash()
{
    // Every setting that Build depends on belongs in this sum. Those read afresh each frame, such
    // as zoomFalloff, onlyCurrentPageColliders and the two arrow-hiding switches, need no rebuild
    // and are left out. The configuration and the single templates count only as present or
    // absent, so exchanging one living template for another does not alter the hash and needs an
    // explicit request.
    int32_t h = PelHash::kSeed;
    h = PelHash::Combine(h, static_cast<bool>(GetConfiguration()));
    h = PelHash::Combine(h, configurationGroup);
    h = PelHash::Combine(h, hideGeneratedObjects);
    h = PelHash::Combine(h, limitLevelsPerPage);
    h = PelHash::Combine(h, levelsPerPage);
    h = PelHash::Combine(h, static_cast<int32_t>(iconSetup));
    h = PelHash::Combine(h, PelGridAlive(Ref<Object>(iconTemplate)));
    h = PelHash::CombineList(h, iconTemplates);
    h = PelHash::Combine(h, useIconTemplates);
    h = PelHash::Combine(h, iconScale);
    h = PelHash::Combine(h, iconOffset);
    h = PelHash::Combine(h, PelGridAlive(Ref<Object>(previousArrowTemplate)));
    h = PelHash::Combine(h, previousArrowScale);
    h = PelHash::Combine(h, previousArrowOffset);
    h = PelHash::Combine(h, PelGridAlive(Ref<Object>(nextArrowTemplate)));
    h = PelHash::Combine(h, nextArrowScale);
    h = PelHash::Combine(h, nextArrowOffset);
    h = PelHash::Combine(h, columns);
    h = PelHash::Combine(h, rows);
    h = PelHash::Combine(h, static_cast<int32_t>(horizontalAlign));
    h = PelHash::Combine(h, static_cast<int32_t>(verticalAlign));
    h = PelHash::Combine(h, pixelWidth);
    h = PelHash::Combine(h, pixelHeight);
    h = PelHash::Combine(h, pageOffset);
    h = PelHash::Combine(h, pageOffsetFromScreen);
    h = PelHash::Combine(h, static_cast<int32_t>(numberingStyle));
    h = PelHash::Combine(h, numberingOffset);
    h = PelHash::Combine(h, static_cast<int32_t>(pagingMode));
    h = PelHash::Combine(h, reversePaging);
    h = PelHash::Combine(h, pageOffsetFactor);
    return h;
}

bool PelPagedGridLayout::NeedsRebuild()
{
    // Asking has a side effect: the hash is stored whatever the answer, so a second call with the
    // same settings says no unless a request is pending.
    const int32_t hash = ComputeSettingsHash();
    if (!rebuildRequested)
    {
        // Storing the hash while the configuration or the template is missing loses nothing, since
        // the presence of each is part of it: when the missing one appears, the hash differs and
        // the build follows. A pending request skips this test, and Build then checks both again
        // itself.
        if (!GetConfiguration() || !PelGridAlive(Ref<Object>(iconTemplate)) || hash == settingsHash)
        {
            settingsHash = hash;
            return false;
        }
    }
    settingsHash = hash;
    return true;
}

void PelPagedGridLayout::RebuildIfNeeded()
{
    if (!NeedsRebuild())
        return;
    // Settings changes alone run with false and keep the icons; only a full request destroys them
    // first.
    const bool deleteAll = fullRebuildRequested;
    Cleanup(deleteAll);
    Build(deleteAll);
    ClearRebuildRequests();
    if (const Ref<PelLevelConfiguration> shown = GetConfiguration())
    {
        // When another configuration is shown now, the earlier one must stop calling this layout,
        // but only if its slot still holds this layout's delegate.
        if (m_CallbackConfiguration && m_CallbackConfiguration.Get() != shown.Get() && m_RebuildCallback &&
            scripting::Delegate<void()>::Equals(m_CallbackConfiguration->get_changed(), m_RebuildCallback))
            m_CallbackConfiguration->set_changed(nullptr);
        // Bound once and kept, because the comparisons that release it need the same delegate.
        if (!m_RebuildCallback)
            m_RebuildCallback = scripting::Delegate<void()>::Bind<&PelPagedGridLayout::Rebuild>(this);
        shown->set_changed(m_RebuildCallback);
        m_CallbackConfiguration = shown;
    }
}

void PelPagedGridLayout::Rebuild()
{
    // The configuration can call this through the delegate, so the object may already be destroyed
    // in the engine's sense.
    if (!PelGridAlive(Ref<Object>(this)))
        return;
    // Builds without looking at the hash: automatic mode starts from nothing, manual mode keeps
    // the icons placed by hand. The settings hash is not brought up to date here, so a setting
    // changed at the same time still causes a rebuild at the next update.
    Cleanup(get_isAutomatic());
    Build(get_isAutomatic());
    ClearRebuildRequests();
}

void PelPagedGridLayout::ClearRebuildRequests()
{
    rebuildRequested = false;
    fullRebuildRequested = false;
}

// ---- Cleanup and build ----

void PelPagedGridLayout::Cleanup(bool deleteAll)
{
    const Ref<PelLevelConfiguration> shown = GetConfiguration();
    // Without a configuration the count is 0, so in keeping mode every configured icon is past the
    // end and gets hidden.
    const int32_t count = shown ? shown->GetLevelCount(PelLevelType::Level, configurationGroup) : 0;
    // Only icons that Build has marked are touched; an icon without the mark is left alone.
    auto icons = PelObjectUtil::FindChildComponents<PelLevelIcon>(get_transform(), [](const Ref<PelLevelIcon>& icon) { return icon->hasLevelConfiguration; });
    if (!deleteAll)
    {
        std::vector<Ref<PelLevelIcon>> ordered;
        for (int32_t i = 0; i < icons->Count(); ++i)
            ordered.push_back((*icons)[i]);
        std::stable_sort(ordered.begin(), ordered.end(), [](const Ref<PelLevelIcon>& a, const Ref<PelLevelIcon>& b) { return a->levelIndex < b->levelIndex; });
        for (const Ref<PelLevelIcon>& icon : ordered)
            if (icon->levelIndex >= count)
                PelObjectUtil::SetActive(icon->get_gameObject(), false);
    }
    else
    {
        // Destroyed at once and not at the end of the frame, because Build runs right after this
        // and looks objects up by name and level index. It must not find ones that are about to
        // vanish. The alive test covers an icon that sat below one already destroyed.
        for (int32_t i = 0; i < icons->Count(); ++i)
            if (PelGridAlive(Ref<Object>((*icons)[i])))
                Object::DestroyImmediate(Ref<Object>((*icons)[i]->get_gameObject()));
        std::vector<Ref<Transform>> pageObjects;
        PelGridCollectPrefixed(get_transform(), kPagePrefix, pageObjects);
        for (const Ref<Transform>& page : pageObjects)
            if (PelGridAlive(Ref<Object>(page)))
                Object::DestroyImmediate(Ref<Object>(page->get_gameObject()));
    }
    // The arrows are made anew in both modes, so their anchors go whatever deleteAll says.
    for (const char* name : {kPreviousArrowName, kNextArrowName})
        if (const Ref<Transform> anchor = PelGridFindNamed(get_transform(), name))
            Object::DestroyImmediate(Ref<Object>(anchor->get_gameObject()));
    ReleaseArrows();
}

bool PelPagedGridLayout::RepairLimits()
{
    bool repaired = false;
    // Pairs each field's address with its name, so one loop can test, report and correct all four.
    for (auto [value, name] : {std::pair<int32_t*, const char*>{&columns, "columns"}, {&rows, "rows"}, {&pixelWidth, "pixelWidth"}, {&pixelHeight, "pixelHeight"}})
        if (*value < 1)
        {
            PelLog::Write(1, Texts::kGridLimitBefore + std::string(name) + Texts::kGridLimitMiddle + std::to_string(*value) + Texts::kGridLimitAfter + "1",
                          Ref<Object>(this));
            *value = 1;
            repaired = true;
        }
    // Multiplied in 64 bits: 100000 rows by 100000 columns would not fit in 32.
    const int64_t capacity = static_cast<int64_t>(rows) * columns;
    if (limitLevelsPerPage && (levelsPerPage < 1 || levelsPerPage > capacity))
    {
        // With 3 rows and 4 columns, a stored 20 becomes 12 and a stored 0 becomes 1. The upper
        // bound is itself held to the 32-bit range, so the cast loses nothing.
        const int32_t kept = static_cast<int32_t>(std::clamp<int64_t>(levelsPerPage, 1, std::min<int64_t>(capacity, std::numeric_limits<int32_t>::max())));
        PelLog::Write(1, Texts::kGridLimitBefore + std::string("levelsPerPage") + Texts::kGridLimitMiddle + std::to_string(levelsPerPage) +
                             Texts::kGridLimitAfter + std::to_string(kept),
                      Ref<Object>(this));
        levelsPerPage = kept;
        repaired = true;
    }
    // Tells Build to store a new hash; otherwise the corrected values would look like another
    // change at the next update.
    return repaired;
}

void PelPagedGridLayout::ClampSettings()
{
    // Applies the same limits as RepairLimits but logs nothing. It also writes levelsPerPage when
    // the limit is off, setting it to the full capacity: 3 rows and 4 columns give 12.
    columns = std::max(columns, 1);
    rows = std::max(rows, 1);
    pixelWidth = std::max(pixelWidth, 1);
    pixelHeight = std::max(pixelHeight, 1);
    const int64_t capacity = std::min<int64_t>(static_cast<int64_t>(rows) * columns, std::numeric_limits<int32_t>::max());
    levelsPerPage = limitLevelsPerPage ? static_cast<int32_t>(std::clamp<int64_t>(levelsPerPage, 1, capacity)) : static_cast<int32_t>(capacity);
}

void PelPagedGridLayout::UpgradeLegacyScale()
{
    // A scale of (1, 1) means there is nothing to carry over. Resetting it to that afterwards
    // makes the transfer happen once, so a later change of iconScale is not overwritten.
    if (legacyIconScale.x != 1.0f || legacyIconScale.y != 1.0f)
    {
        iconScale = legacyIconScale;
        legacyIconScale = Vector2(1.0f, 1.0f);
    }
}

void PelPagedGridLayout::Build(bool deleteAll)
{
    const Ref<PelLevelConfiguration> shown = GetConfiguration();
    // Leaves without touching the drag layout or the recorded pages.
    if (!shown || !PelGridAlive(Ref<Object>(iconTemplate)))
        return;
    // Stored settings out of range would leave the page loop placing nothing for ever.
    if (RepairLimits())
        settingsHash = ComputeSettingsHash();

    // 1. The page carrier.
    if (m_StopChanged && draggable && PelGridAlive(Ref<Object>(draggable)))
        draggable->remove_pageChanged(m_StopChanged);
    // Searched for afresh among the direct children. The callback was taken off the old one just
    // above, because the search usually ends at the same object and subscribing again would report
    // each page change twice.
    draggable = nullptr;
    for (int32_t i = 0; i < get_transform()->get_childCount() && !draggable; ++i)
    {
        const Ref<Transform> child = get_transform()->GetChild(i);
        if (child->get_gameObject()->get_name() == kDraggableName)
            if (Ref<PelPagedLayout> found = child->get_gameObject()->GetComponent<PelPagedLayout>(); PelGridAlive(Ref<Object>(found)))
                draggable = found;
    }
    if (!draggable)
        draggable = PelObjectUtil::FindOrCreateChild<PelPagedLayout>(get_transform(), kDraggableName);
    if (!m_StopChanged)
        m_StopChanged = scripting::Delegate<void(int32_t)>::Bind<&PelPagedGridLayout::OnDragStopChanged>(this);
    draggable->add_pageChanged(m_StopChanged);
    const Ref<Transform> carrier = draggable->get_transform();

    // 2. The cells.
    const int32_t count = shown->GetLevelCount(PelLevelType::Level, configurationGroup);
    // Dividing by one more than the number of columns leaves a margin of one cell at both sides. A
    // width of 1000 with 4 columns gives cells of 200 and columns at -300, -100, 100 and 300.
    const int32_t cellWidth = pixelWidth / (columns + 1);
    // Negative because rows run downwards: a height of 600 with 3 rows gives -150 and rows at 150,
    // 0 and -150.
    const int32_t cellHeight = -pixelHeight / (rows + 1);
    const bool automatic = get_isAutomatic();
    const bool hidden = automatic && hideGeneratedObjects;
    const bool playing = QuarnEngine::Application::get_isPlaying();
    int32_t pageIndex = 0;
    int32_t levelIndex = 0;
    Ref<PelLevelIcon> previous;
    // 3. Page by page.
    while (levelIndex < count)
    {
        const std::string number = std::to_string(pageIndex + 1);
        Ref<Transform> page = PelGridFindNamed(carrier, kPagePrefix + number);
        const bool pageCreated = !page;
        if (pageCreated)
        {
            page = PelObjectUtil::CreateChild(carrier, kPagePrefix + number)->get_transform();
            page->set_localRotation(QuarnEngine::Quaternion::get_identity());
            PelGridSetHidden(page->get_gameObject(), hidden);
        }
        Ref<Transform> follower = PelGridFindNamed(carrier, kFollowerPrefix + number);
        if (!follower)
        {
            follower = PelObjectUtil::CreateChild(carrier, kFollowerPrefix + number)->get_transform();
            follower->get_gameObject()->AddComponent<PelFollowTarget>();
        }
        // Set for found followers as well as new ones, since the page may have been made again
        // while its follower was kept.
        if (Ref<PelFollowTarget> follows = follower->get_gameObject()->GetComponent<PelFollowTarget>())
            follows->target = page;
        // In manual mode a page that already existed keeps the position it was given by hand.
        if (pageCreated || automatic)
            page->set_localPosition(PagePosition(pageIndex));

        int32_t placed = 0;
        // Rows count from 1, since the first row lies one cell below the top edge; columns count
        // from 0.
        for (int32_t r = 1; r <= rows && levelIndex < count; ++r)
            for (int32_t j = 0; j < columns; ++j)
            {
                // Leaves only the column loop; on any further row the same test stops at once.
                // With 2 rows, 3 columns and a limit of 4, the first row takes three icons, the
                // second takes one, and the next level opens a new page. The limit works in
                // automatic mode only.
                if (levelIndex >= count || (limitLevelsPerPage && automatic && placed == levelsPerPage))
                    break;
                Ref<PelLevelIcon> icon;
                // After a full cleanup there is nothing to find, so the search is skipped.
                if (!deleteAll)
                {
                    // An icon lying directly below the carrier is taken before those inside pages.
                    icon = PelGridChildIcon(carrier, levelIndex);
                    // An icon of another page (the grid's shape changed) moves here too, so that no
                    // level shows twice.
                    for (int32_t p = 0; !icon && p < carrier->get_childCount(); ++p)
                    {
                        const Ref<Transform> other = carrier->GetChild(p);
                        if (other->get_gameObject()->get_name().rfind(kPagePrefix, 0) == 0)
                            icon = PelGridChildIcon(other, levelIndex);
                    }
                    // Passing false keeps the local position, so the icon has the same place on
                    // the new page as on the old one.
                    if (icon && icon->get_transform()->get_parent().Get() != page.Get())
                        icon->get_transform()->SetParent(page, false);
                }
                const Ref<PelConfigurationLevel> level = shown->GetLevelOfType(PelLevelType::Level, configurationGroup, levelIndex);
                const bool created = !icon;
                // Icons are matched by index and not by name, so after a reordering of the
                // configuration the icon takes the name of the level now at its index.
                if (icon)
                    icon->get_gameObject()->set_name(level->name);
                else
                    icon = CreateIcon(page, level->name, TemplateFor(levelIndex));
                PelGridSetHidden(icon->get_gameObject(), hidden);
                icon->set_groupId(configurationGroup);
                icon->levelIndex = levelIndex;
                icon->set_configuration(shown);
                // The mark by which Cleanup recognises the icon next time.
                icon->hasLevelConfiguration = true;
                // Off and on again, so that its activation runs with the new data.
                if (icon->get_gameObject()->get_activeInHierarchy())
                    icon->get_gameObject()->SetActive(false);
                icon->get_gameObject()->SetActive(true);
                // An icon kept in manual mode skips this block and so retains its position, scale,
                // pivot and number text.
                if (created || automatic)
                {
                    icon->pivot = PelSpritePivot::Center;
                    const Ref<Transform> placedAt = icon->get_transform();
                    // Automatic placement counts rows from 0, hence r - 1. A new icon in manual
                    // mode goes to the plain cell of the grid instead, without alignment.
                    if (automatic)
                        placedAt->set_localPosition(GetIconPosition(levelIndex, count, j, r - 1));
                    else
                        placedAt->set_localPosition(Vector3(static_cast<float>(-(pixelWidth / 2) + cellWidth * (j + 1)) + iconOffset.x,
                                                            static_cast<float>(pixelHeight / 2 + cellHeight * r) + iconOffset.y, 0.0f));
                    placedAt->set_localScale(Vector3(iconScale.x, iconScale.y, 1.0f));
                    if (PelGridAlive(Ref<Object>(icon->levelNumber)))
                        icon->levelNumber->text = GetIconNumberText(levelIndex);
                }
                // Only a new icon is linked, as a kept one was linked when it was made and would
                // be entered twice. The previous icon is carried across pages, so the last icon of
                // one page unlocks the first of the next.
                if (created && previous)
                    previous->unlockOnComplete->Add(icon);
                // The configured default applies only in play and only while the profile has no
                // lock state for the level, so what the player has already unlocked stays
                // unlocked.
                if (playing && !PelLevelProfile::IsLockedSet(level->name))
                    icon->SetLocked(level->lockedByDefault);
                ++levelIndex;
                ++placed;
                previous = icon;
            }
        ++pageIndex;
    }
    // 5. Arrows and stops.
    CreateArrows();
    // Has to follow the page loop, because the page objects record the icons they find at this
    // moment.
    BuildPages();
    // 6. Generated sprites can be picked in the editor only when placed by hand.
    PelObjectUtil::ForEachChildComponent<PelSprite>(get_transform(), [automatic](const Ref<PelSprite>& sprite) { sprite->auxiliaryFlag = !automatic; });
}

Vector3 PelPagedGridLayout::GetIconPosition(int32_t levelIndex, int32_t count, int32_t column, int32_t row)
{
    const int32_t cols = std::max(columns, 1);
    const int32_t rowCount = std::max(rows, 1);
    const int32_t capacity = rowCount * cols;
    // Takes the index of the page's first level from the total, capped at a full page. With 2
    // rows, 3 columns and 8 levels, index 7 gives 8 - 7 + 1 = 2 icons on the second page.
    int32_t onPage = std::min(count - levelIndex + levelIndex % capacity, capacity);
    // With the limit on, every page is aligned as one holding levelsPerPage icons, including a
    // last page that holds fewer.
    if (limitLevelsPerPage && get_isAutomatic())
        onPage = levelsPerPage;
    const int32_t cellWidth = pixelWidth / (cols + 1);
    const int32_t cellHeight = -pixelHeight / (rowCount + 1);
    // Full rows hold all columns, the row after them the remainder. With 5 icons in 3 columns, row
    // 0 has 3 since 5 / 3 = 1 is above 0, and row 1 has 5 % 3 = 2.
    const int32_t inRow = onPage / cols > row ? cols : onPage % cols;
    const float usedRows = std::ceil(static_cast<float>(onPage) / static_cast<float>(cols));
    const float cw = static_cast<float>(cellWidth);
    const float ch = static_cast<float>(cellHeight);
    float x = static_cast<float>(column) * cw + iconOffset.x;
    switch (horizontalAlign)
    {
    case PelGridHorizontalAlign::Left: x += static_cast<float>(-(pixelWidth / 2)) + cw; break;
    // Centres each row by its own number of icons: two icons with a cell width of 100 stand at -50
    // and 50.
    case PelGridHorizontalAlign::Center: x += -0.5f * cw * static_cast<float>(inRow - 1); break;
    // The row's last icon ends up one cell from the right edge. For a width of 400, cells of 100
    // and two icons, column 1 gets 200 - 100 - (100 - 100) = 100 and column 0 gets 0. Since x is
    // subtracted inside the brackets, iconOffset keeps its sign.
    case PelGridHorizontalAlign::Right: x = static_cast<float>(pixelWidth / 2) - cw - (cw * static_cast<float>(inRow - 1) - x); break;
    }
    float y = static_cast<float>(row) * ch + iconOffset.y;
    switch (verticalAlign)
    {
    case PelGridVerticalAlign::Top: y += static_cast<float>(pixelHeight / 2) + ch; break;
    // The cell height is negative, so this raises the block by half its extent: two rows of -100
    // stand at 50 and -50.
    case PelGridVerticalAlign::Middle: y += -0.5f * ch * (usedRows - 1.0f); break;
    // Mirrors the right-hand case: the last used row stands one cell above the bottom edge. For a
    // height of 300 and two rows of -100, row 1 is at -50 and row 0 at 50.
    case PelGridVerticalAlign::Bottom: y = static_cast<float>(-(pixelHeight / 2)) - ch - (ch * (usedRows - 1.0f) - y); break;
    }
    return Vector3(x, y, 0.0f);
}

// ---- Page positions ----

Vector3 PelPagedGridLayout::ScreenCornerInLayout()
{
    const Ref<PelGuiRoot> root = PelObjectUtil::FindParentComponent<PelGuiRoot>(get_transform());
    // A NaN in x is the sign for "no GUI root"; PageExtent tests for it before using either axis.
    if (!PelGridAlive(Ref<Object>(root)))
        return Vector3(std::numeric_limits<float>::quiet_NaN(), 0.0f, 0.0f);
    return get_transform()->InverseTransformPoint(root->ScreenToWorld(1.0f, 1.0f));
}

float PelPagedGridLayout::PageExtent(float Vector3::*axis)
{
    // The member pointer picks x or y, so width and height share the same fallback.
    if (!pageOffsetFromScreen)
        return pageOffset;
    const Vector3 corner = ScreenCornerInLayout();
    if (std::isnan(corner.x))
    {
        // Warned once per layout, since this is asked again for each page of each build.
        if (!m_NoRootWarned)
            PelLog::Write(1, Texts::kGridWithoutRoot, Ref<Object>(this));
        m_NoRootWarned = true;
        return pageOffset;
    }
    // Doubling the corner's coordinate gives the full extent if the layout's origin is the middle
    // of the screen: a corner at 640 means 1280.
    return 2.0f * (corner.*axis);
}

float PelPagedGridLayout::GetPageWidth()
{
    return PageExtent(&Vector3::x);
}

float PelPagedGridLayout::GetPageHeight()
{
    return PageExtent(&Vector3::y);
}

Vector3 PelPagedGridLayout::PagePosition(int32_t pageIndex)
{
    const float s = reversePaging ? -1.0f : 1.0f;
    const float i = static_cast<float>(pageIndex);
    switch (pagingMode)
    {
    case PelGridPagingMode::Horizontal:
    case PelGridPagingMode::HorizontalZoom:
    {
        // The factor counts in half screens: a width of 1280 and a factor of 2 put pages 1280
        // apart, a factor of 1 puts them 640 apart. A fixed pageOffset is used as it is, without
        // the factor.
        const float w = pageOffsetFromScreen ? GetPageWidth() * pageOffsetFactor * 0.5f : pageOffset;
        return Vector3(i * w * s, 0.0f, 0.0f);
    }
    case PelGridPagingMode::Vertical:
    case PelGridPagingMode::VerticalZoom:
        // Vertical pages run downwards, hence the minus; reversePaging turns that round.
        if (!pageOffsetFromScreen)
            return Vector3(0.0f, -(i * pageOffset * s), 0.0f);
        return Vector3(0.0f, i * GetPageHeight() * pageOffsetFactor * -0.5f * s, 0.0f);
    }
    // Reached only when the stored number matches none of the enum's values.
    throw System::ArgumentOutOfRangeException("pagingMode", Texts::kBadPagingMode + std::to_string(static_cast<int32_t>(pagingMode)));
}

void PelPagedGridLayout::BuildPages()
{
    const Ref<Transform> carrier = draggable->get_transform();
    std::vector<Ref<Transform>> found;
    for (int32_t i = 0; i < carrier->get_childCount(); ++i)
    {
        const Ref<Transform> child = carrier->GetChild(i);
        // Takes direct children only, by the start of their names, so pages placed by hand are
        // included if they are named alike.
        if (child->get_gameObject()->get_name().rfind(kPageStem, 0) == 0)
            found.push_back(child);
    }
    // Sorted by their numbers; a sort of one object compares nothing, so only two or more need them.
    if (found.size() > 1)
    {
        std::vector<std::pair<int32_t, Ref<Transform>>> numbered;
        // Sorting by number and not by text puts page 10 after page 2. From two pages on, each
        // name needs a readable number, or the exception ends the build here.
        for (const Ref<Transform>& page : found)
            numbered.emplace_back(PelGridPageNumber(page->get_gameObject()->get_name()), page);
        std::stable_sort(numbered.begin(), numbered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (size_t i = 0; i < numbered.size(); ++i)
            found[i] = numbered[i].second;
    }
    // Both lists are emptied and refilled together in the same order, so an index means the same
    // page in the drag layout and in this one.
    draggable->ClearPages();
    pages->Clear();
    for (const Ref<Transform>& page : found)
    {
        const Vector3 at = page->get_localPosition();
        // The stop is the page's position at this moment; a page moved later needs another build
        // before dragging halts at its new place.
        const int32_t index = draggable->AddPage(Vector2(at.x, at.y));
        pages->Add(scripting::MakeRef<PelGridPage>(index, page));
    }
    switch (pagingMode)
    {
    case PelGridPagingMode::Horizontal:
    case PelGridPagingMode::HorizontalZoom: draggable->swipeAxis = PelSwipeAxis::Horizontal; break;
    case PelGridPagingMode::Vertical:
    case PelGridPagingMode::VerticalZoom: draggable->swipeAxis = PelSwipeAxis::Vertical; break;
    default: throw System::ArgumentOutOfRangeException("pagingMode", Texts::kBadPagingMode + std::to_string(static_cast<int32_t>(pagingMode)));
    }
    draggable->invertSwipe = reversePaging;
}

// ---- Arrows ----

void PelPagedGridLayout::CreateArrows()
{
    // Arrows come as a pair: if either template is missing, neither is made, and UpdateArrows does
    // nothing.
    if (!PelGridAlive(Ref<Object>(previousArrowTemplate)) || !PelGridAlive(Ref<Object>(nextArrowTemplate)))
        return;
    previousArrow = CreateArrow(previousArrowTemplate, kPreviousArrowName, true);
    nextArrow = CreateArrow(nextArrowTemplate, kNextArrowName, false);
    previousArrow->get_transform()->set_localScale(Vector3(previousArrowScale.x, previousArrowScale.y, 1.0f));
    nextArrow->get_transform()->set_localScale(Vector3(nextArrowScale.x, nextArrowScale.y, 1.0f));
    const Ref<Transform> before = previousArrow->get_transform();
    // CreateArrow leaves the sprite at its holder's origin, so this addition gives exactly the
    // configured offset.
    before->set_localPosition(Vector3::Add(before->get_localPosition(), Vector3(previousArrowOffset.x, previousArrowOffset.y, 0.0f)));
    const Ref<Transform> after = nextArrow->get_transform();
    after->set_localPosition(Vector3::Add(after->get_localPosition(), Vector3(nextArrowOffset.x, nextArrowOffset.y, 0.0f)));
    const Ref<PelSpriteEventHandler> back = PelSpriteEventHandler::Bind<&PelPagedGridLayout::OnPreviousArrow>(this);
    const Ref<PelSpriteEventHandler> on = PelSpriteEventHandler::Bind<&PelPagedGridLayout::OnNextArrow>(this);
    // One handler serves both events. If a press raises both before the next update, the page
    // still turns once, since the first call closes pageSwitchAllowed.
    previousArrow->add_onTap(back);
    previousArrow->add_onMouseUp(back);
    nextArrow->add_onTap(on);
    nextArrow->add_onMouseUp(on);
}

Ref<PelSprite> PelPagedGridLayout::CreateArrow(const Ref<PelSprite>& templateSprite, const std::string& name, bool previous)
{
    const Ref<PelAnchor> anchor = PelObjectUtil::CreateChild<PelAnchor>(get_transform(), name);
    // Unlike pages and icons, arrows are generated in manual mode as well, so the mode is not
    // asked here.
    if (hideGeneratedObjects)
        PelGridSetHidden(anchor->get_gameObject(), true);
    anchor->position = previous ? PelAnchorPosition::Left : PelAnchorPosition::Right;
    anchor->UpdateAnchor();
    const Ref<GameObject> holder = PelObjectUtil::CreateChild(anchor->get_transform(), kArrowHolderName);
    // Moves the arrow inwards from its screen edge by half the texture's width: for 100 pixels, 50
    // to the right at the left edge and 50 to the left at the right edge. The arrow's scale is not
    // taken into account.
    const int32_t half = templateSprite->TextureWidth() / 2;
    holder->get_transform()->set_localPosition(Vector3(static_cast<float>(previous ? half : -half), 0.0f, 0.0f));
    const Ref<PelSprite> arrow = PelObjectUtil::CreateChildFrom<PelSprite>(holder->get_transform(), kArrowSpriteName, templateSprite);
    // Clears the scale and position that may come with the template; CreateArrows sets its own
    // afterwards.
    arrow->get_transform()->set_localScale(Vector3(1.0f, 1.0f, 1.0f));
    arrow->get_transform()->set_localPosition(Vector3());
    arrow->depth = kPelGridArrowDepth;
    return arrow;
}

void PelPagedGridLayout::SetArrowVisible(const Ref<PelSprite>& arrow, bool visible)
{
    // Hiding works through the sprite's visible flag and not by deactivating the object. The flag
    // is written only when it differs.
    if (!arrow->get_gameObject()->get_activeInHierarchy())
        arrow->get_gameObject()->SetActive(true);
    if (arrow->visible != visible)
        arrow->visible = visible;
}

void PelPagedGridLayout::UpdateArrows()
{
    if (!PelGridAlive(Ref<Object>(previousArrow)) || !PelGridAlive(Ref<Object>(nextArrow)))
        return;
    bool showPrevious = currentPage >= 1 && !hidePreviousArrow;
    bool showNext = HasNextPage() && !hideNextArrow;
    // Both arrows disappear while the player drags.
    if (PelGridAlive(Ref<Object>(draggable)) && draggable->dragging)
        showPrevious = showNext = false;
    SetArrowVisible(previousArrow, showPrevious);
    SetArrowVisible(nextArrow, showNext);
}

void PelPagedGridLayout::OnPreviousArrow(Ref<PelSprite>) { PreviousPageIfPossible(); }
void PelPagedGridLayout::OnNextArrow(Ref<PelSprite>) { NextPageIfPossible(); }

// ---- Zoom and colliders ----

void PelPagedGridLayout::UpdateZoom()
{
    if (pagingMode != PelGridPagingMode::HorizontalZoom && pagingMode != PelGridPagingMode::VerticalZoom)
        return;
    if (!PelGridAlive(Ref<Object>(draggable)))
        return;
    const float p = draggable->PageProgress();
    for (int32_t i = 0; i < PageCount(); ++i)
    {
        const Ref<Transform>& root = (*pages)[i]->get_root();
        if (!PelGridAlive(Ref<Object>(root)))
            continue;
        // The distance from the drag position in pages, which may be a fraction. At progress 1.25
        // with a falloff of 0.5, page 1 has d = 0.25, scale 0.875 and depth 75, while page 0 has d
        // = 1.25, scale 0.375 and depth 375. The clamp stops far pages at 0 before their scale
        // turns negative.
        const float d = std::fabs(p - static_cast<float>(i));
        const float s = std::clamp(1.0f - d * zoomFalloff, 0.0f, 1.0f);
        root->set_localScale(Vector3(s, s, s));
        const Vector3 at = root->get_localPosition();
        // Only z is replaced, so the page keeps the x and y that BuildPages has registered as its
        // stop.
        root->set_localPosition(Vector3(at.x, at.y, d * kPelGridZoomDepth));
    }
}

void PelPagedGridLayout::UpdateColliders()
{
    // With the switch off, colliders are not touched at all and keep the state they have.
    if (!onlyCurrentPageColliders)
        return;
    for (int32_t i = 0; i < PageCount(); ++i)
    {
        const Ref<PelLevelIconArray>& icons = (*pages)[i]->get_icons();
        for (int32_t k = 0; k < icons->Length(); ++k)
        {
            const Ref<PelLevelIcon>& icon = (*icons)[k];
            // The array dates from the last build, so icons destroyed since then have to be passed
            // over.
            if (!PelGridAlive(Ref<Object>(icon)))
                continue;
            if (const Ref<QuarnEngine::Collider> collider = icon->get_gameObject()->GetComponent<QuarnEngine::Collider>(); PelGridAlive(Ref<Object>(collider)))
                collider->set_enabled(i == currentPage);
        }
    }
}

// ---- Pages and icons ----

Ref<PelGridPage> PelPagedGridLayout::GetCurrentPage() const
{
    // Callers have to expect null: there may be no pages yet, or currentPage may lie outside the
    // present list.
    if (!pages || currentPage < 0 || currentPage >= pages->Count())
        return nullptr;
    return (*pages)[currentPage];
}

// Only records the page; calling SwitchPage from here would send the drag layout a command for its
// own report.
void PelPagedGridLayout::OnDragStopChanged(int32_t page) { currentPage = page; }

void PelPagedGridLayout::SwitchPage(int32_t index, bool immediate)
{
    PelLog::Assert(index >= 0 && index < PageCount(), Texts::kPageOutside + std::to_string(index));
    // Set at once and not on arrival, so arrows and colliders already follow the new page while
    // the drag layout is still moving.
    currentPage = index;
    if (PelGridAlive(Ref<Object>(draggable)))
        draggable->GoToPage(index, immediate);
}

void PelPagedGridLayout::NextPage()
{
    // Checks the gate but not whether a next page exists; that is left to the assertion in
    // SwitchPage. Input handlers go through NextPageIfPossible, which checks both.
    if (!pageSwitchAllowed)
        return;
    SwitchPage(currentPage + 1, false);
    pageSwitchAllowed = false;
}

void PelPagedGridLayout::PreviousPage()
{
    if (!pageSwitchAllowed)
        return;
    SwitchPage(currentPage - 1, false);
    pageSwitchAllowed = false;
}

void PelPagedGridLayout::NextPageIfPossible()
{
    if (HasNextPage() && pageSwitchAllowed)
        NextPage();
}

void PelPagedGridLayout::PreviousPageIfPossible()
{
    if (currentPage > 0 && pageSwitchAllowed)
        PreviousPage();
}

int32_t PelPagedGridLayout::GetPageOfLevel(const std::string& levelName)
{
    const Ref<PelLevelConfiguration> shown = GetConfiguration();
    if (!shown)
        return 0;
    // Must follow the same page capacity as Build, including the limit that counts only in
    // automatic mode. With 12 levels to a page, position 25 is on page 25 / 12 = 2.
    const int32_t position = shown->FindLevelIndex(PelLevelType::Level, configurationGroup, levelName);
    // The capacity as 32-bit arithmetic gives it, wrapping as that does.
    const int32_t capacity = limitLevelsPerPage && get_isAutomatic() ? levelsPerPage
                                                                     : static_cast<int32_t>(static_cast<uint32_t>(rows) * static_cast<uint32_t>(columns));
    // Guards the division. Zero can come from a stored 0 that no build has corrected yet, or from
    // a product that wraps, such as 65536 by 65536.
    if (capacity == 0)
        return 0;
    // A level that is not among the levels (-1) is on page 0 (the division truncates), but on page -1
    // where a page holds one level.
    return position / capacity;
}

Ref<PelLevelIcon> PelPagedGridLayout::GetIcon(const std::string& levelName)
{
    return PelObjectUtil::FindChildComponent<PelLevelIcon>(get_transform(), [&levelName](const Ref<PelLevelIcon>& icon) {
        // Goes by the level in the configuration and not by the object's name; icons without a
        // level are passed over.
        const Ref<PelConfigurationLevel> level = icon->get_level();
        return level && level->name == levelName;
    });
}

Ref<PelLevelIcon> PelPagedGridLayout::FindClosestIcon(const Vector3& worldPosition)
{
    Ref<PelLevelIcon> best;
    float bestDistance = 0.0f;
    PelObjectUtil::ForEachChildComponent<PelLevelIcon>(get_transform(), [&](const Ref<PelLevelIcon>& icon) {
        const float distance = Vector3::Distance(icon->get_transform()->get_position(), worldPosition);
        // The strict comparison keeps the first of several equally near icons. Without any icons
        // the result is null.
        if (!best || distance < bestDistance)
        {
            best = icon;
            bestDistance = distance;
        }
    });
    return best;
}

Ref<PelLevelIcon> PelPagedGridLayout::GetCurrentIcon()
{
    // With a single cell per page, the icon on the current page is the current one without having
    // been activated; larger grids need the active icon.
    if (rows * columns != 1)
        return activeIcon;
    const Ref<PelGridPage> page = GetCurrentPage();
    if (!page || page->get_icons()->Length() == 0)
        return nullptr;
    return (*page->get_icons())[0];
}

void PelPagedGridLayout::LookAtIcon(const Ref<PelLevelIcon>& icon, bool animate)
{
    if (!icon)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    const Ref<PelConfigurationLevel> level = icon->get_level();
    if (!level)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    // Turns to the icon's page without activating the icon.
    SwitchPage(GetPageOfLevel(level->name), !animate);
}

void PelPagedGridLayout::ActivateIcon(const Ref<PelLevelIcon>& icon)
{
    const Ref<PelGridPage> current = GetCurrentPage();
    if (!current)
        return;
    // Only an icon on the current page can be activated directly.
    if (current->Contains(icon))
    {
        PelIconLayout::ActivateIcon(icon);
        return;
    }
    // The active icon loses its focus before the page turns, even if the gate then forbids the
    // turn.
    if (activeIcon && activeIcon.Get() != icon.Get())
        Defocus();
    Ref<PelGridPage> target;
    for (int32_t i = 0; i < PageCount() && !target; ++i)
        if ((*pages)[i]->Contains(icon))
            target = (*pages)[i];
    if (target && pageSwitchAllowed)
    {
        // Moves one page towards the icon and does not activate it: from page 0 with the icon on
        // page 3, this call leads to page 1. Further calls are needed until the icon's page is
        // current.
        SwitchPage(target->get_index() > current->get_index() ? currentPage + 1 : currentPage - 1, false);
        // SwitchPage itself does not use the gate, so it has to be closed here, as NextPage does.
        pageSwitchAllowed = false;
    }
}
} // namespace PelLevelManager

// Registers an enum in the level flow's assembly and namespace under the given script name. The
// body after each use nests it in the layout class and names its values.
#define PEL_GRID_ENUM(Type, name) \
    SCRIPT_REGISTER_CLASS(PelLevelManager::Type, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace, name)
PEL_GRID_ENUM(PelGridIconSetup, "IconSetup")
{
    using E = PelLevelManager::PelGridIconSetup;
    c.NestedIn<PelLevelManager::PelPagedGridLayout>();
    c.Item("Automatic", E::Automatic).Item("Manual", E::Manual);
}
PEL_GRID_ENUM(PelGridHorizontalAlign, "HorizontalAlign")
{
    using E = PelLevelManager::PelGridHorizontalAlign;
    c.NestedIn<PelLevelManager::PelPagedGridLayout>();
    c.Item("Left", E::Left).Item("Center", E::Center).Item("Right", E::Right);
}
PEL_GRID_ENUM(PelGridVerticalAlign, "VerticalAlign")
{
    using E = PelLevelManager::PelGridVerticalAlign;
    c.NestedIn<PelLevelManager::PelPagedGridLayout>();
    c.Item("Top", E::Top).Item("Middle", E::Middle).Item("Bottom", E::Bottom);
}
PEL_GRID_ENUM(PelGridPagingMode, "PagingMode")
{
    using E = PelLevelManager::PelGridPagingMode;
    c.NestedIn<PelLevelManager::PelPagedGridLayout>();
    c.Item("Horizontal", E::Horizontal).Item("Vertical", E::Vertical).Item("HorizontalZoom", E::HorizontalZoom).Item("VerticalZoom", E::VerticalZoom);
}
#undef PEL_GRID_ENUM

SCRIPT_REGISTER_CLASS(PelLevelManager::PelGridPage, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "PelGridPage")
{
    using P = PelLevelManager::PelGridPage;
    // The index is given both a getter and a setter, so scripts can write it too.
    c.Method<&P::Contains>("Contains").Property<&P::get_index, &P::set_index>("index");
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelPagedGridLayout, PelLevelManager::kPelLevelFlowLibrary, "PelPagedGridLayout",
                               PEL_PAGED_GRID_LAYOUT_FIELDS)
{
    using L = PelLevelManager::PelPagedGridLayout;
    c.Base<PelLevelManager::PelIconLayout>();
    c.Method<&L::OnEnable>("OnEnable").Method<&L::OnDestroy>("OnDestroy").Method<&L::Start>("Start").Method<&L::Update>("Update");
    c.Method<&L::Rebuild>("Rebuild").Method<&L::NextPage>("NextPage").Method<&L::PreviousPage>("PreviousPage");
    c.Method<&L::NextPageIfPossible>("NextPageIfPossible").Method<&L::PreviousPageIfPossible>("PreviousPageIfPossible");
    c.Method<&L::SwitchPage>("SwitchPage").Method<&L::GetPageOfLevel>("GetPageOfLevel").Method<&L::ClampSettings>("ClampSettings");
    // Registered with getters only, so scripts can read these but not set them.
    c.Property<&L::get_currentPageNumber>("currentPageNumber").Property<&L::get_isAutomatic>("isAutomatic");
}
