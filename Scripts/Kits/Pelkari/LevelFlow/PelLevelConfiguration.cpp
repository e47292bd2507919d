/*
 * Holds the levels, groups and extensions of a level configuration, answers searches over them and
 * decides which configuration is active. Levels name their group and extension by id, and levels
 * and groups reach their configuration through a shared link object. OnEnable reattaches those
 * links and upgrades old data before it puts the levels in order. Later edits change the lists
 * first; NotifyChanged then renumbers the levels and runs the changed callbacks, so several
 * AddLevel calls can share one notification. Activation goes through set_active, which switches
 * the other configurations off, and SetActive also hands the chosen one to PelLevel.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"

#include <algorithm>
#include <set>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Resources.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelExtension.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/PelHash.h"
#include "Scripts/Kits/Pelkari/PelLog.h"

namespace PelLevelManager
{
namespace Texts = PelLevelFlowTexts;
using scripting::MakeRef;
using scripting::Ref;

namespace
{
using PelLevelVector = std::vector<Ref<PelConfigurationLevel>>;

// Computes hash * 31 + value in unsigned arithmetic, so a large hash wraps around instead of
// overflowing a signed integer. From the seed 17, a value of 2 gives 17 * 31 + 2 = 529.
int32_t PelHashStep(int32_t hash, int32_t value) { return static_cast<int32_t>(static_cast<uint32_t>(hash) * 31u + static_cast<uint32_t>(value)); }

int32_t PelTextHash(const std::string& text) { return PelHash::HashCodeOf(scripting::Value(text)); }

[[noreturn]] void PelThrowNull() { throw System::NullReferenceException("Object reference not set to an instance of an object"); }

// The levels of the list in ascending order, ties keeping list order.
PelLevelVector PelSortedByOrder(PelLevelVector levels)
{
    // Entries are dereferenced unchecked, so the vector must hold no null; PelLevelsOf has already
    // dropped those. The sort works on the by-value parameter and leaves the caller's
    // configuration list as it was.
    std::stable_sort(levels.begin(), levels.end(), [](const Ref<PelConfigurationLevel>& a, const Ref<PelConfigurationLevel>& b) { return a->order < b->order; });
    return levels;
}

// Copies the non-null entries into a vector of their own, so a loop over the result is not
// disturbed when the list itself changes. A null list counts as empty.
PelLevelVector PelLevelsOf(const Ref<PelConfigurationLevelList>& list)
{
    PelLevelVector levels;
    if (!list)
        return levels;
    for (int32_t i = 0; i < list->Count(); ++i)
        if ((*list)[i])
            levels.push_back((*list)[i]);
    return levels;
}

// Leaving the type out accepts every type, and group id -1 accepts every group. With no type and
// group 3, any level of group 3 matches.
bool PelMatches(const PelConfigurationLevel& level, std::optional<PelLevelType> levelType, int32_t groupId)
{
    return (!levelType || level.type == *levelType) && (groupId == -1 || level.groupId == groupId);
}
} // namespace

// ---- Group ----

PelConfigurationGroup::PelConfigurationGroup() = default;

// The owner must not be null, because its link is read right after the check. The new group is
// attached but not yet in the owner's groups list.
PelConfigurationGroup::PelConfigurationGroup(PelLevelConfiguration* owner, int32_t groupId) : id(groupId)
{
    PelLog::Assert(owner != nullptr, Texts::kGroupWithoutConfiguration);
    m_Link = owner->Link();
}

PelConfigurationGroup::~PelConfigurationGroup() = default;

// The link holds a plain pointer to the configuration, so a group does not keep it alive. The
// result is null for a group that was never attached and after the configuration is destroyed.
Ref<PelLevelConfiguration> PelConfigurationGroup::get_configuration() const { return Ref<PelLevelConfiguration>(m_Link ? m_Link->owner : nullptr); }

// Passing null detaches the group.
void PelConfigurationGroup::SetConfiguration(PelLevelConfiguration* owner) { m_Link = owner != nullptr ? owner->Link() : nullptr; }

// Membership is decided by group id, not by object, and the result keeps the order of the
// configuration's list. A detached group gets a new empty list, never null.
Ref<PelConfigurationLevelList> PelConfigurationGroup::GetLevels() const
{
    auto result = PelConfigurationLevelList::New();
    const Ref<PelLevelConfiguration> owner = get_configuration();
    if (!owner)
        return result;
    for (const Ref<PelConfigurationLevel>& level : PelLevelsOf(owner->levels))
        if (level->groupId == id)
            result->Add(level);
    return result;
}

int32_t PelConfigurationGroup::GetHashCode() const { return PelHashStep(PelHashStep(17, PelTextHash(name)), id); }

// ---- Level ----

PelConfigurationLevel::PelConfigurationLevel() = default;
PelConfigurationLevel::~PelConfigurationLevel() = default;

Ref<PelLevelConfiguration> PelConfigurationLevel::get_configuration() const { return Ref<PelLevelConfiguration>(m_Link ? m_Link->owner : nullptr); }

void PelConfigurationLevel::SetConfiguration(PelLevelConfiguration* owner) { m_Link = owner != nullptr ? owner->Link() : nullptr; }

// Looks the group up by id on each call, so it follows changes to the groups list. The result is
// null when the level is detached or no group has the id.
Ref<PelConfigurationGroup> PelConfigurationLevel::get_group() const
{
    const Ref<PelLevelConfiguration> owner = get_configuration();
    return owner ? owner->FindGroupById(groupId) : nullptr;
}

// Stores only the group's id. The group must be the very object the configuration holds, since
// pointers are compared; another group with an equal id does not pass the check.
void PelConfigurationLevel::set_group(const Ref<PelConfigurationGroup>& group)
{
    if (!group)
        PelThrowNull();
    const Ref<PelLevelConfiguration> owner = get_configuration();
    bool listed = false;
    if (owner)
    {
        // The default group is not kept in the groups list, so it needs a comparison of its own. A
        // level without a configuration skips both comparisons and listed stays false.
        listed = group.Get() == owner->get_defaultGroup().Get();
        for (int32_t i = 0; !listed && owner->groups && i < owner->groups->Count(); ++i)
            listed = (*owner->groups)[i].Get() == group.Get();
    }
    PelLog::Assert(listed, Texts::kGroupOfOtherConfiguration + group->name);
    groupId = group->id;
}

bool PelConfigurationLevel::get_hasExtension() const { return static_cast<bool>(get_extension()); }

Ref<PelLevelExtension> PelConfigurationLevel::get_extension() const
{
    const Ref<PelLevelConfiguration> owner = get_configuration();
    return owner ? owner->FindExtension(extensionId) : nullptr;
}

// Null clears the stored id. Otherwise the extension must be one of the objects in the
// configuration's own list; if it is not, a message is logged and the level keeps its former
// extension id.
void PelConfigurationLevel::set_extension(const Ref<PelLevelExtension>& extension)
{
    if (!extension)
    {
        extensionId.clear();
        return;
    }
    const Ref<PelLevelConfiguration> owner = get_configuration();
    if (owner && owner->extensions)
        for (int32_t i = 0; i < owner->extensions->Count(); ++i)
            if ((*owner->extensions)[i].Get() == extension.Get())
            {
                extensionId = extension->id;
                return;
            }
    PelLog::Write(2, Texts::kExtensionNotInConfiguration);
}

void PelConfigurationLevel::Record() const { PelLevel::RecordLevelStart(*this); }

// Recording comes before the load, so PelLevel already names this level as current, and the one
// before it as last played, when the scene starts to load.
void PelConfigurationLevel::Load()
{
    Record();
    PelLevelScene::Load();
}

Ref<QuarnEngine::AsyncOperation> PelConfigurationLevel::LoadAsync()
{
    Record();
    return PelLevelScene::LoadAsync();
}

bool PelConfigurationLevel::IsValid() { return PelLevelScene::IsValid() && !name.empty() && !HasDuplicateName(); }

// The level skips itself by pointer, so two levels called "A" each report a duplicate. A detached
// level has nothing to be compared with and reports none.
bool PelConfigurationLevel::HasDuplicateName() const
{
    const Ref<PelLevelConfiguration> owner = get_configuration();
    if (!owner)
        return false;
    for (const Ref<PelConfigurationLevel>& other : PelLevelsOf(owner->levels))
        if (other.Get() != this && other->name == name)
            return true;
    return false;
}

// The level is itself a scene and comes first, followed by the extension's scenesAfter in their
// order; its scenesBefore are not part of the result. The cast only lets the list hold a reference
// to this object, which is not changed here.
Ref<PelLevelSceneList> PelConfigurationLevel::GetScenesFromLevel() const
{
    auto scenes = PelLevelSceneList::New();
    scenes->Add(Ref<PelLevelScene>(const_cast<PelConfigurationLevel*>(this)));
    if (const Ref<PelLevelExtension> extension = get_extension())
        for (int32_t i = 0; extension->scenesAfter && i < extension->scenesAfter->Count(); ++i)
            scenes->Add((*extension->scenesAfter)[i]);
    return scenes;
}

// Covers order, scene object, name, type and arguments. Group id, extension id and the default
// lock are not mixed in, so a change to those alone leaves the hash the same. With order 10 the
// first step gives 17 * 31 + 10 = 537.
int32_t PelConfigurationLevel::GetHashCode() const
{
    int32_t hash = PelHashStep(17, order);
    // A scene object that is missing or no longer alive counts as 0 and is not asked for its hash.
    hash = PelHashStep(hash, QuarnEngine::Object::OperatorBool(sceneObject) ? PelHash::HashCodeOf(scripting::Box(sceneObject)) : 0);
    hash = PelHashStep(hash, PelTextHash(name));
    hash = PelHashStep(hash, static_cast<int32_t>(type));
    return PelHashStep(hash, PelTextHash(arguments));
}

// ---- Configuration ----

PelLevelConfiguration::PelLevelConfiguration() : m_Link(std::make_shared<PelConfigurationLink>())
{
    // Levels and groups share this link object, so setting the owner once here serves all that
    // attach later.
    m_Link->owner = this;
    m_Changed = ChangedCallback::FromFunction([] {});
}

// Levels and groups may outlive the configuration. Clearing the owner makes their
// get_configuration return null instead of a pointer to a destroyed object.
PelLevelConfiguration::~PelLevelConfiguration() { m_Link->owner = nullptr; }

// Null is replaced by a callback that does nothing.
void PelLevelConfiguration::set_changed(const Ref<ChangedCallback>& callback) { m_Changed = callback ? callback : ChangedCallback::FromFunction([] {}); }
void PelLevelConfiguration::add_changed(const Ref<ChangedCallback>& callback) { m_Changed = ChangedCallback::Combine(m_Changed, callback); }
// Goes through set_changed, so a null result of the removal turns back into the callback that does
// nothing.
void PelLevelConfiguration::remove_changed(const Ref<ChangedCallback>& callback) { set_changed(ChangedCallback::Remove(m_Changed, callback)); }

// The others are switched off first, so their callbacks run before this configuration's flag is
// set. Passing false leaves the others alone, which can leave no configuration active. The
// notification runs even if the flag already had this value.
void PelLevelConfiguration::set_active(bool value)
{
    if (value)
        DeactivateOthers();
    active = value;
    NotifyChanged();
}

void PelLevelConfiguration::DeactivateOthers()
{
    std::vector<Ref<PelLevelConfiguration>> others;
    const auto all = LoadAll();
    for (int32_t i = 0; all && i < all->Length(); ++i)
        if ((*all)[i] && (*all)[i].Get() != this)
            others.push_back((*all)[i]);
    // A configuration built at run time is no resource; the level API may still hold it.
    const Ref<PelLevelConfiguration> kept = PelLevel::KeptConfiguration();
    if (kept && kept.Get() != this && std::find(others.begin(), others.end(), kept) == others.end())
        others.push_back(kept);
    // The candidates were gathered before any callback runs, so a callback that changes the kept
    // configuration does not disturb this loop. Only configurations that were active are changed
    // and notified.
    for (const Ref<PelLevelConfiguration>& other : others)
    {
        if (!other->active)
            continue;
        other->active = false;
        other->NotifyChanged();
    }
}

// Created on first use with id 0, and created again if the stored group belongs to another
// configuration, so callers should not hold on to an older object: set_group compares pointers.
Ref<PelConfigurationGroup> PelLevelConfiguration::get_defaultGroup()
{
    if (!m_DefaultGroup || m_DefaultGroup->get_configuration().Get() != this)
    {
        m_DefaultGroup = MakeRef<PelConfigurationGroup>(this, 0);
        m_DefaultGroup->name = Texts::kDefaultGroupName;
    }
    return m_DefaultGroup;
}

// Returns the first match in list order, or null when no level has the name.
Ref<PelConfigurationLevel> PelLevelConfiguration::FindLevelByName(const std::string& levelName) const
{
    for (const Ref<PelConfigurationLevel>& level : PelLevelsOf(levels))
        if (level->name == levelName)
            return level;
    return nullptr;
}

// Picks the lowest order that is strictly above the named level's, so levels sharing its order are
// not neighbours. For a Level at 10, followed by an Extra at 20 and a Level at 30, asking for type
// Level returns the one at 30. At the end of the sequence the result is null. The named level must
// exist, since its order and group are read in the loop.
Ref<PelConfigurationLevel> PelLevelConfiguration::FindNextLevel(const std::string& levelName, std::optional<PelLevelType> levelType, bool sameGroup) const
{
    const Ref<PelConfigurationLevel> reference = FindLevelByName(levelName);
    PelLog::Assert(static_cast<bool>(reference), Texts::kNoSuchReferenceLevel + levelName);
    Ref<PelConfigurationLevel> best;
    for (const Ref<PelConfigurationLevel>& level : PelLevelsOf(levels))
    {
        if (level->order <= reference->order || (levelType && level->type != *levelType) || (sameGroup && level->groupId != reference->groupId))
            continue;
        if (!best || level->order < best->order)
            best = level;
    }
    return best;
}

// Mirrors FindNextLevel with the highest order strictly below the named level's: among 0, 10 and
// 20, the level before 20 is the one at 10. If candidates share an order, the earlier one in the
// list stays.
Ref<PelConfigurationLevel> PelLevelConfiguration::FindPreviousLevel(const std::string& levelName, std::optional<PelLevelType> levelType, bool sameGroup) const
{
    const Ref<PelConfigurationLevel> reference = FindLevelByName(levelName);
    PelLog::Assert(static_cast<bool>(reference), Texts::kNoSuchReferenceLevel + levelName);
    Ref<PelConfigurationLevel> best;
    for (const Ref<PelConfigurationLevel>& level : PelLevelsOf(levels))
    {
        if (level->order >= reference->order || (levelType && level->type != *levelType) || (sameGroup && level->groupId != reference->groupId))
            continue;
        if (!best || level->order > best->order)
            best = level;
    }
    return best;
}

// Returns the level with the lowest order that uses the scene, or null. The search goes on past
// the first match only to learn whether a second exists, which it reports in several.
Ref<PelConfigurationLevel> PelLevelConfiguration::FindFirstForScene(const std::string& sceneName, bool& several) const
{
    several = false;
    Ref<PelConfigurationLevel> first;
    for (const Ref<PelConfigurationLevel>& level : PelSortedByOrder(PelLevelsOf(levels)))
    {
        if (level->sceneName != sceneName)
            continue;
        if (first)
        {
            several = true;
            break;
        }
        first = level;
    }
    return first;
}

// The default group is tested first and wins over a listed group with the same id. Not const,
// because get_defaultGroup may have to create that group.
Ref<PelConfigurationGroup> PelLevelConfiguration::FindGroupById(int32_t groupId)
{
    const Ref<PelConfigurationGroup> fallback = get_defaultGroup();
    if (fallback->id == groupId)
        return fallback;
    for (int32_t i = 0; groups && i < groups->Count(); ++i)
        if ((*groups)[i] && (*groups)[i]->id == groupId)
            return (*groups)[i];
    return nullptr;
}

// As with ids, the default group takes precedence over a listed group of the same name.
Ref<PelConfigurationGroup> PelLevelConfiguration::FindGroupByName(const std::string& groupName)
{
    const Ref<PelConfigurationGroup> fallback = get_defaultGroup();
    if (fallback->name == groupName)
        return fallback;
    for (int32_t i = 0; groups && i < groups->Count(); ++i)
        if ((*groups)[i] && (*groups)[i]->name == groupName)
            return (*groups)[i];
    return nullptr;
}

Ref<PelLevelExtension> PelLevelConfiguration::FindExtension(const std::string& extensionId) const
{
    for (int32_t i = 0; extensions && i < extensions->Count(); ++i)
        if ((*extensions)[i] && (*extensions)[i]->id == extensionId)
            return (*extensions)[i];
    return nullptr;
}

int32_t PelLevelConfiguration::GetLevelCount() const { return static_cast<int32_t>(PelLevelsOf(levels).size()); }

int32_t PelLevelConfiguration::GetLevelCount(PelLevelType levelType, int32_t groupId) const
{
    int32_t count = 0;
    for (const Ref<PelConfigurationLevel>& level : PelLevelsOf(levels))
        count += PelMatches(*level, levelType, groupId) ? 1 : 0;
    return count;
}

// The index is zero-based and counts the group's levels by ascending order, not by list position:
// with orders 20, 0 and 10, index 1 is the level at 10. A negative index throws, while one past
// the end gives null.
Ref<PelConfigurationLevel> PelLevelConfiguration::GetLevel(int32_t groupId, int32_t index) const
{
    if (index < 0)
        throw System::IndexOutOfRangeException("Index was outside the bounds of the array.");
    PelLevelVector matching;
    for (const Ref<PelConfigurationLevel>& level : PelLevelsOf(levels))
        if (PelMatches(*level, std::nullopt, groupId))
            matching.push_back(level);
    matching = PelSortedByOrder(std::move(matching));
    return static_cast<size_t>(index) < matching.size() ? matching[static_cast<size_t>(index)] : nullptr;
}

// Counts matches in list order without sorting, so its indexes agree with FindLevelIndex as long
// as the list is normalised. For the types Level, Extra, Level, index 1 of type Level is the third
// entry. A negative or too large index gives null.
Ref<PelConfigurationLevel> PelLevelConfiguration::GetLevelOfType(PelLevelType levelType, int32_t groupId, int32_t index) const
{
    int32_t seen = 0;
    // The counter sits behind the match test, so it advances for matching levels only.
    for (const Ref<PelConfigurationLevel>& level : PelLevelsOf(levels))
        if (PelMatches(*level, levelType, groupId) && seen++ == index)
            return level;
    return nullptr;
}

// The position is zero-based among the matching levels sorted by order. A level that exists but
// has another type or group also gives -1.
int32_t PelLevelConfiguration::FindLevelIndex(PelLevelType levelType, int32_t groupId, const std::string& levelName) const
{
    PelLevelVector matching;
    for (const Ref<PelConfigurationLevel>& level : PelLevelsOf(levels))
        if (PelMatches(*level, levelType, groupId))
            matching.push_back(level);
    matching = PelSortedByOrder(std::move(matching));
    for (size_t i = 0; i < matching.size(); ++i)
        if (matching[i]->name == levelName)
            return static_cast<int32_t>(i);
    return -1;
}

// Lists the default group's levels first, then those of each group in the order of the groups
// list, sorted by order inside a group. With groups listed as 2, 1 the sequence is 0, 2, 1. A
// level whose group id belongs to none of these groups is left out, and NormalizeOrder refills the
// list from this result, so a group must be listed by the time the order is normalised.
Ref<PelConfigurationLevelArray> PelLevelConfiguration::GetLevelsInOrder()
{
    const PelLevelVector all = PelLevelsOf(levels);
    std::vector<int32_t> groupIds{get_defaultGroup()->id};
    for (int32_t i = 0; groups && i < groups->Count(); ++i)
        if ((*groups)[i])
            groupIds.push_back((*groups)[i]->id);
    PelLevelVector ordered;
    // A group id listed twice contributes its levels once: the list is refilled from this sequence.
    std::set<int32_t> done;
    for (int32_t groupId : groupIds)
    {
        if (!done.insert(groupId).second)
            continue;
        PelLevelVector ofGroup;
        for (const Ref<PelConfigurationLevel>& level : all)
            if (level->groupId == groupId)
                ofGroup.push_back(level);
        for (const Ref<PelConfigurationLevel>& level : PelSortedByOrder(std::move(ofGroup)))
            ordered.push_back(level);
    }
    auto result = PelConfigurationLevelArray::New(static_cast<int32_t>(ordered.size()));
    for (size_t i = 0; i < ordered.size(); ++i)
        (*result)[static_cast<int32_t>(i)] = ordered[i];
    return result;
}

// Rewrites both the list and the order values: orders 5, 5 and 7 in one group become 0, 10 and 20.
// The numbering runs on across groups, so afterwards no two levels share an order, and a search
// for the next level that ignores groups can step from one group into the following one.
void PelLevelConfiguration::NormalizeOrder()
{
    const Ref<PelConfigurationLevelArray> ordered = GetLevelsInOrder();
    if (!levels)
        levels = PelConfigurationLevelList::New();
    // The list may be emptied only now, since the ordered array above was built from it and holds
    // the references.
    levels->Clear();
    for (int32_t i = 0; i < ordered->Length(); ++i)
    {
        (*ordered)[i]->order = 10 * i;
        levels->Add((*ordered)[i]);
    }
}

// Normalises first, so callbacks see the final list and order values.
void PelLevelConfiguration::NotifyChanged()
{
    NormalizeOrder();
    if (m_Changed)
    {
        // The local reference keeps the callback alive while it runs, even if it replaces or
        // removes itself through the changed property.
        const Ref<ChangedCallback> callback = m_Changed;
        callback->Invoke();
    }
}

// The level is attached but not listed; the caller has to put it into levels.
Ref<PelConfigurationLevel> PelLevelConfiguration::CreateLevel()
{
    Ref<PelConfigurationLevel> level = MakeRef<PelConfigurationLevel>();
    level->SetConfiguration(this);
    return level;
}

// The id is one above the highest listed id and at least 1, which keeps 0 for the default group:
// ids 1 and 4 give 5, an empty list gives 1. The group is not listed yet, so a second call before
// AddGroup returns the same id.
Ref<PelConfigurationGroup> PelLevelConfiguration::CreateGroup()
{
    int32_t highest = 0;
    for (int32_t i = 0; groups && i < groups->Count(); ++i)
        if ((*groups)[i])
            highest = std::max(highest, (*groups)[i]->id);
    return MakeRef<PelConfigurationGroup>(this, std::max(1, highest + 1));
}

// Attaches the group before listing and announcing it, so callbacks can already reach the
// configuration from it. The id is not compared with those of the listed groups.
void PelLevelConfiguration::AddGroup(const Ref<PelConfigurationGroup>& group)
{
    if (!groups)
        groups = PelConfigurationGroupList::New();
    if (group)
        group->SetConfiguration(this);
    groups->Add(group);
    NotifyChanged();
}

// Appends without normalising or notifying, so the level keeps its initial order value until the
// next NotifyChanged or NormalizeOrder. The group id is taken as given, without a check that such
// a group is listed.
Ref<PelConfigurationLevel> PelLevelConfiguration::AddLevel(const std::string& levelName, PelLevelType levelType, int32_t groupId)
{
    Ref<PelConfigurationLevel> level = CreateLevel();
    level->name = levelName;
    level->type = levelType;
    level->groupId = groupId;
    if (!levels)
        levels = PelConfigurationLevelList::New();
    levels->Add(level);
    return level;
}

Ref<PelConfigurationGroup> PelLevelConfiguration::AddGroup(int32_t groupId, const std::string& groupName)
{
    Ref<PelConfigurationGroup> group = MakeRef<PelConfigurationGroup>(this, groupId);
    // The name is set before AddGroup, because that call already runs the changed callbacks.
    group->name = groupName;
    AddGroup(group);
    return group;
}

// Each level needs a live scene object besides its own checks. A null entry among the extensions
// makes the configuration invalid, whereas null level entries are passed over. With no levels and
// no extensions the result is true.
bool PelLevelConfiguration::IsValid()
{
    for (const Ref<PelConfigurationLevel>& level : PelLevelsOf(levels))
        if (!level->IsValid() || !QuarnEngine::Object::OperatorBool(level->sceneObject))
            return false;
    for (int32_t i = 0; extensions && i < extensions->Count(); ++i)
        if (!(*extensions)[i] || !(*extensions)[i]->IsValid())
            return false;
    return true;
}

// Sorts by group id and then by order, unlike GetLevelsInOrder, which follows the groups list. The
// first level leads, then come the scenes of all extensions, then the other levels: levels A, B, C
// and an extension with X before and Y after give A, X, Y, B, C.
Ref<PelLevelSceneList> PelLevelConfiguration::GetScenesInBuildOrder() const
{
    PelLevelVector sorted = PelLevelsOf(levels);
    std::stable_sort(sorted.begin(), sorted.end(), [](const Ref<PelConfigurationLevel>& a, const Ref<PelConfigurationLevel>& b) {
        return a->groupId != b->groupId ? a->groupId < b->groupId : a->order < b->order;
    });
    auto scenes = PelLevelSceneList::New();
    // Without levels the result stays empty, even if extensions have scenes.
    if (sorted.empty())
        return scenes;
    scenes->Add(sorted.front());
    for (int32_t i = 0; extensions && i < extensions->Count(); ++i)
    {
        const Ref<PelLevelExtension>& extension = (*extensions)[i];
        if (!extension)
            continue;
        // The raw pointers are only borrowed; the extension owns both lists during the loop.
        // Either list may be null and is then skipped.
        for (const auto* list : {extension->scenesBefore.Get(), extension->scenesAfter.Get()})
            for (int32_t k = 0; list != nullptr && k < list->Count(); ++k)
                scenes->Add((*list)[k]);
    }
    for (size_t i = 1; i < sorted.size(); ++i)
        scenes->Add(sorted[i]);
    return scenes;
}

void PelLevelConfiguration::InitLockedProperties()
{
    for (const Ref<PelConfigurationLevel>& level : PelLevelsOf(levels))
    {
        // The reserved name was reported when the configuration was enabled.
        if (level->name == PelLevelProfile::ProfileSetName)
            continue;
        // The default is written only where the profile has no lock state yet, so repeated calls
        // do not overwrite what a player has unlocked.
        if (!PelLevelProfile::IsLockedSet(level->name))
            PelLevelProfile::SetLocked(level->name, level->lockedByDefault);
    }
}

// Attaches levels and groups on every call, even for data already upgraded, because without the
// link they cannot find their configuration. The lock defaults below are worked out only for data
// version 0.
void PelLevelConfiguration::Upgrade()
{
    for (const Ref<PelConfigurationLevel>& level : PelLevelsOf(levels))
        level->SetConfiguration(this);
    for (int32_t i = 0; groups && i < groups->Count(); ++i)
        if ((*groups)[i])
            (*groups)[i]->SetConfiguration(this);
    if (dataVersion != 0)
        return;
    const PelLevelVector sorted = PelSortedByOrder(PelLevelsOf(levels));
    for (const Ref<PelConfigurationLevel>& level : sorted)
        level->lockedByDefault = true;
    // Unlocks the lowest-ordered entry of type Level in the group; other types stay locked even if
    // they come earlier. With an Extra at 0 and Levels at 10 and 20, only the one at 10 is
    // unlocked.
    const auto unlockFirstOf = [&sorted](int32_t groupId) {
        for (const Ref<PelConfigurationLevel>& level : sorted)
            if (level->type == PelLevelType::Level && level->groupId == groupId)
            {
                level->lockedByDefault = false;
                return;
            }
    };
    unlockFirstOf(get_defaultGroup()->id);
    for (int32_t i = 0; groups && i < groups->Count(); ++i)
        if ((*groups)[i])
            unlockFirstOf((*groups)[i]->id);
    // Marks the upgrade as done; another run would overwrite lock defaults edited since.
    dataVersion = 1;
}

// Normalises directly instead of calling NotifyChanged, so enabling does not run the changed
// callbacks. A level with the reserved name is reported but stays in the list.
void PelLevelConfiguration::OnEnable()
{
    Upgrade();
    NormalizeOrder();
    for (const Ref<PelConfigurationLevel>& level : PelLevelsOf(levels))
        if (level->name == PelLevelProfile::ProfileSetName)
            PelLog::Write(2, Texts::kReservedLevelNameBefore + level->name + Texts::kReservedLevelNameAfter, Ref<QuarnEngine::Object>(this));
}

// Depends on the sequence of both lists and on each level's order, so normalising can change the
// hash. Extensions, priority and the active flag do not count.
int32_t PelLevelConfiguration::GetHashCode() const
{
    int32_t hash = 17;
    for (const Ref<PelConfigurationLevel>& level : PelLevelsOf(levels))
        hash = PelHashStep(hash, level->GetHashCode());
    for (int32_t i = 0; groups && i < groups->Count(); ++i)
        if ((*groups)[i])
            hash = PelHashStep(hash, (*groups)[i]->GetHashCode());
    return hash;
}

// The result is never null and is as long as the list of found assets. An asset that is no longer
// alive leaves a null entry in its place, so callers must test each one.
Ref<scripting::Array<Ref<PelLevelConfiguration>>> PelLevelConfiguration::LoadAll()
{
    const Ref<QuarnEngine::ObjectArray> found = QuarnEngine::Resources::LoadAll(Texts::kConfigurationResourcePath, scripting::ClassOf<PelLevelConfiguration>());
    const int32_t count = found ? found->Length() : 0;
    auto result = scripting::Array<Ref<PelLevelConfiguration>>::New(count);
    for (int32_t i = 0; i < count; ++i)
        if (QuarnEngine::Object::OperatorBool((*found)[i]))
            (*result)[i] = scripting::RefCast<PelLevelConfiguration>((*found)[i]);
    return result;
}

// Searches the resources only, so a configuration built at run time is not found here. The highest
// priority wins and ties keep the loaded order: of priorities 1, 5 and 5, the first 5 is returned.
Ref<PelLevelConfiguration> PelLevelConfiguration::FindActive()
{
    const auto all = LoadAll();
    std::vector<Ref<PelLevelConfiguration>> activeOnes;
    for (int32_t i = 0; i < all->Length(); ++i)
        if ((*all)[i] && (*all)[i]->active)
            activeOnes.push_back((*all)[i]);
    std::stable_sort(activeOnes.begin(), activeOnes.end(),
                     [](const Ref<PelLevelConfiguration>& a, const Ref<PelLevelConfiguration>& b) { return a->priority > b->priority; });
    if (activeOnes.empty())
        return nullptr;
    if (activeOnes.size() == 1)
        return activeOnes.front();
    const Ref<PelLevelConfiguration> kept = activeOnes.front();
    PelLog::Write(0, Texts::kKeptActiveBefore + kept->get_name() + Texts::kKeptActiveAfter, Ref<QuarnEngine::Object>(kept));
    // With several active, this lookup also changes state: the winner stays on, the others are
    // switched off, and their callbacks run.
    kept->set_active(true);
    return kept;
}

Ref<PelLevelConfiguration> PelLevelConfiguration::GetActive()
{
    const Ref<PelLevelConfiguration> found = FindActive();
    if (!found)
        PelLog::Write(1, Texts::kNoActiveConfiguration);
    return found;
}

// A configuration that is already active is only handed over, without switching others off or
// running callbacks. Null makes PelLevel keep none and leaves the active flags as they are.
void PelLevelConfiguration::SetActive(const Ref<PelLevelConfiguration>& configuration)
{
    if (configuration && !configuration->active)
        configuration->set_active(true);
    PelLevel::KeepConfiguration(configuration);
}
} // namespace PelLevelManager

// In scripts this enum is the type named Type nested in PelLevel.
SCRIPT_REGISTER_CLASS(PelLevelManager::PelLevelType, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace, "Type")
{
    using T = PelLevelManager::PelLevelType;
    c.NestedIn<PelLevelManager::PelLevel>();
    c.Item("Other", T::Other).Item("Level", T::Level).Item("Extra", T::Extra);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelConfigurationGroup, PelLevelManager::kPelLevelFlowLibrary, "Group", PEL_CONFIGURATION_GROUP_FIELDS)
{
    using G = PelLevelManager::PelConfigurationGroup;
    c.NestedIn<PelLevelManager::PelLevelConfiguration>();
    c.Flags(scripting::kClassSerializable);
    c.Property<&G::get_configuration>("configuration");
    c.Method<&G::GetLevels>("GetLevels").Method<&G::GetHashCode>("GetHashCode");
}

// The base class is registered too, matching the C++ inheritance that lets a level stand in a list
// of scenes. hasExtension has a getter only, since it follows from extension.
SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelConfigurationLevel, PelLevelManager::kPelLevelFlowLibrary, "Level", PEL_CONFIGURATION_LEVEL_FIELDS)
{
    using L = PelLevelManager::PelConfigurationLevel;
    c.Base<PelLevelManager::PelLevelScene>();
    c.NestedIn<PelLevelManager::PelLevelConfiguration>();
    c.Flags(scripting::kClassSerializable);
    c.Property<&L::get_configuration>("configuration");
    c.Property<&L::get_group, &L::set_group>("group");
    c.Property<&L::get_hasExtension>("hasExtension");
    c.Property<&L::get_extension, &L::set_extension>("extension");
    c.Method<&L::HasDuplicateName>("HasDuplicateName").Method<&L::GetScenesFromLevel>("GetScenesFromLevel").Method<&L::GetHashCode>("GetHashCode");
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelLevelConfiguration, PelLevelManager::kPelLevelFlowLibrary, "PelLevelConfiguration",
                               PEL_LEVEL_CONFIGURATION_FIELDS)
{
    using C = PelLevelManager::PelLevelConfiguration;
    c.Base<QuarnEngine::ScriptableObject>();
    c.Method<&C::OnEnable>("OnEnable");
    // Registered without a setter; reading it may create the default group.
    c.Property<&C::get_defaultGroup>("defaultGroup");
    c.Method<&C::FindLevelByName>("FindLevelByName").Method<&C::CreateLevel>("CreateLevel").Method<&C::CreateGroup>("CreateGroup");
    c.Method<&C::IsValid>("IsValid").Method<&C::InitLockedProperties>("InitLockedProperties").Method<&C::NotifyChanged>("NotifyChanged");
    c.Method<&C::GetLevelsInOrder>("GetLevelsInOrder").Method<&C::GetScenesInBuildOrder>("GetScenesInBuildOrder");
    c.Method<&C::LoadAll>("LoadAll").Method<&C::FindActive>("FindActive").Method<&C::GetActive>("GetActive").Method<&C::GetHashCode>("GetHashCode");
}
