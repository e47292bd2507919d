/*
 * Answers questions about a set of levels by working out the set afresh for each call. The builder
 * methods store a scope, an optional type and property names; SelectLevelNames later checks those
 * against the active configuration and returns plain names. The lock and completion methods walk
 * that list and read or write PelLevelProfile by name. The property counts, sums and writes go
 * through ForEachProperty, which pairs selected levels with property names and hands the stored
 * text to a callback. No selection is cached, so a query can be kept and asked again after the
 * configuration or the profile has changed.
 */
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelQuery.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelIconLayout.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelNumberText.h"
#include "Scripts/Kits/Pelkari/PelLog.h"

namespace PelLevelManager
{
namespace
{
using scripting::Ref;

[[noreturn]] void PelQueryThrowNull() { throw System::NullReferenceException("Object reference not set to an instance of an object"); }

// Linear, case-sensitive search. An empty list holds nothing and gives false, while a null list
// throws, so a scope whose names were never given fails instead of quietly selecting no levels.
bool PelListHolds(const Ref<PelTextArray>& list, const std::string& wanted)
{
    if (!list)
        PelQueryThrowNull();
    for (const std::string& entry : *list)
        if (entry == wanted)
            return true;
    return false;
}
} // namespace

PelLevelQuery::~PelLevelQuery() = default;

// Changes the scope alone: group names, level names and a type filter set earlier stay in the
// query, and the type filter still applies.
PelLevelQuery& PelLevelQuery::ForAllLevels()
{
    kind = PelLevelQueryKind::All;
    return *this;
}

// Keeps a reference to the caller's array, not a copy, so names changed in that array later count
// in the next selection.
PelLevelQuery& PelLevelQuery::ForGroups(const Ref<PelTextArray>& names)
{
    kind = PelLevelQueryKind::Groups;
    groupNames = names;
    return *this;
}

PelLevelQuery& PelLevelQuery::ForLevels(const Ref<PelTextArray>& names)
{
    kind = PelLevelQueryKind::Levels;
    levelNames = names;
    return *this;
}

PelLevelQuery& PelLevelQuery::OfType(int32_t type)
{
    // The separate flag makes 0 a usable type: without it, a filter for type 0 could not be told
    // from no filter.
    hasLevelType = true;
    levelType = type;
    return *this;
}

PelLevelQuery& PelLevelQuery::WithProperties(const Ref<PelTextArray>& names)
{
    properties = names;
    return *this;
}

bool PelLevelQuery::MatchesType(const PelConfigurationLevel& level) const { return static_cast<int32_t>(level.type) == levelType; }

bool PelLevelQuery::MatchesGroups(PelConfigurationLevel& level) const
{
    // A level without a group matches no group scope, and its missing group is caught before the
    // name list is looked at.
    const Ref<PelConfigurationGroup> group = level.get_group();
    return group && PelListHolds(groupNames, group->name);
}

bool PelLevelQuery::MatchesNames(const PelConfigurationLevel& level) const { return PelListHolds(levelNames, level.name); }

// The type first: a level of another type has its group never looked up.
bool PelLevelQuery::MatchesGroupsAndType(PelConfigurationLevel& level) const { return MatchesType(level) && MatchesGroups(level); }

// Type first here too, so the name list is searched for levels of the wanted type only.
bool PelLevelQuery::MatchesNamesAndType(const PelConfigurationLevel& level) const { return MatchesType(level) && MatchesNames(level); }

const std::string& PelLevelQuery::SelectName(const PelConfigurationLevel& level) { return level.name; }

// Walks the configuration's levels once and keeps the names that pass. A name given twice in the
// query still selects its level once, because the loop runs over levels and not over the query's
// names.
Ref<scripting::List<std::string>> PelLevelQuery::SelectLevelNames()
{
    auto names = scripting::List<std::string>::New();
    const Ref<PelLevelConfiguration> configuration = PelLevel::get_activeConfiguration();
    if (!configuration)
        PelQueryThrowNull();
    // The kind is a public serialized field and may hold a number outside the enum. Such a query
    // logs an error and selects nothing; without this check the switch below would match no case
    // and let each level pass.
    if (kind != PelLevelQueryKind::All && kind != PelLevelQueryKind::Groups && kind != PelLevelQueryKind::Levels)
    {
        PelLog::Write(2, kUnknownKindMessage + std::to_string(static_cast<int32_t>(kind)));
        return names;
    }
    // A missing level list counts as an empty one, but a null entry inside the list throws.
    for (int32_t i = 0; configuration->levels && i < configuration->levels->Count(); ++i)
    {
        if (!(*configuration->levels)[i])
            PelQueryThrowNull();
        PelConfigurationLevel& level = *(*configuration->levels)[i];
        bool passes = true;
        switch (kind)
        {
        case PelLevelQueryKind::All: passes = !hasLevelType || MatchesType(level); break;
        case PelLevelQueryKind::Groups: passes = hasLevelType ? MatchesGroupsAndType(level) : MatchesGroups(level); break;
        case PelLevelQueryKind::Levels: passes = hasLevelType ? MatchesNamesAndType(level) : MatchesNames(level); break;
        }
        if (passes)
            names->Add(SelectName(level));
    }
    return names;
}

// Zero for an unknown kind, since the selection is then empty.
int32_t PelLevelQuery::CountLevels() { return SelectLevelNames()->Count(); }

// Asks up to three sources per level and stops at the first that answers. If an icon reports
// unlocked while the profile stores locked, the level adds 0; with no icon the stored flag decides
// and it adds 1.
int32_t PelLevelQuery::CountLocked()
{
    const auto names = SelectLevelNames();
    const Ref<PelLevelConfiguration> configuration = PelLevel::get_activeConfiguration();
    // There may be no level screen at the moment; the layout is therefore tested for each name
    // before it is asked for an icon.
    const Ref<PelIconLayout> layout = PelLayoutLookup::TryGetCurrent();
    int32_t count = 0;
    for (int32_t i = 0; i < names->Count(); ++i)
    {
        const std::string& name = (*names)[i];
        bool locked = false;
        // The icon on screen knows of unlocks its start-up did that the profile may not hold yet.
        if (const Ref<PelLevelIcon> icon = QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(layout)) ? layout->GetIcon(name) : nullptr)
            locked = icon->get_isLocked();
        else if (PelLevelProfile::IsLockedSet(name))
            locked = PelLevelProfile::IsLocked(name);
        else if (const Ref<PelConfigurationLevel> level = configuration->FindLevelByName(name))
            locked = level->lockedByDefault;
        count += locked ? 1 : 0;
    }
    return count;
}

// Selects twice, once per count. With 10 selected levels of which 4 are locked, the result is 6.
int32_t PelLevelQuery::CountUnlocked() { return CountLevels() - CountLocked(); }

// A level with no stored completion flag falls back to IsCompleted's default of false, so it
// counts as not completed.
int32_t PelLevelQuery::CountCompleted()
{
    const auto names = SelectLevelNames();
    int32_t count = 0;
    for (int32_t i = 0; i < names->Count(); ++i)
        count += PelLevelProfile::IsCompleted((*names)[i]) ? 1 : 0;
    return count;
}

int32_t PelLevelQuery::CountNotCompleted() { return CountLevels() - CountCompleted(); }

// Writes the flag level by level through the profile. The result is true even when the selection
// is empty, so it does not tell whether anything was written.
bool PelLevelQuery::SetLockedAll(bool locked)
{
    const auto names = SelectLevelNames();
    for (int32_t i = 0; i < names->Count(); ++i)
        PelLevelProfile::SetLocked((*names)[i], locked);
    return true;
}

bool PelLevelQuery::SetCompletedAll(bool completed)
{
    const auto names = SelectLevelNames();
    for (int32_t i = 0; i < names->Count(); ++i)
        PelLevelProfile::SetCompleted((*names)[i], completed);
    return true;
}

// Counts pairs whether or not a value is stored: 4 levels and 3 property names give 12. The names
// are checked before any level is selected, so without them the configuration is not touched.
int32_t PelLevelQuery::CountProperties()
{
    if (!properties || properties->Length() == 0)
    {
        PelLog::Write(2, kNoPropertiesMessage);
        return 0;
    }
    return CountLevels() * properties->Length();
}

// The shared walk behind the property counts, sums and writes. A query with property names but no
// selected levels makes no visits and still returns true.
bool PelLevelQuery::ForEachProperty(const PropertyVisitor& visitor)
{
    // The levels are selected before the property names are looked at: a query that cannot select
    // (no active configuration, an unknown scope) fails or reports the same way whatever it asks for.
    const auto names = SelectLevelNames();
    if (!properties || properties->Length() == 0)
    {
        PelLog::Write(2, kNoPropertiesMessage);
        return false;
    }
    for (int32_t i = 0; i < names->Count(); ++i)
        for (const std::string& property : *properties)
        {
            const std::string& level = (*names)[i];
            // Asking whether the property is set keeps two cases apart: a missing property reaches
            // the visitor as null, a stored empty text as a pointer to an empty string.
            if (PelLevelProfile::IsLevelPropertySet(level, property))
            {
                // This local copy lives for one visit, so a visitor may overwrite the property
                // while reading the text, but must copy the text to keep it.
                const std::string text = PelLevelProfile::GetLevelAny(level, property);
                visitor(level, property, &text);
            }
            else
                visitor(level, property, nullptr);
        }
    return true;
}

// A property that is not stored never matches, not even when the text looked for is empty.
int32_t PelLevelQuery::CountPropertiesWithText(const std::string& text)
{
    int32_t count = 0;
    if (!ForEachProperty([&count, &text](const std::string&, const std::string&, const std::string* stored) { count += stored && *stored == text ? 1 : 0; }))
        return 0;
    return count;
}

// Compares with the text the profile uses for true. Properties that are not stored count neither
// as enabled nor as disabled, so the two counts can add up to less than CountProperties.
int32_t PelLevelQuery::CountEnabledProperties() { return CountPropertiesWithText(PelNumberText::FormatBoolean(true)); }
int32_t PelLevelQuery::CountDisabledProperties() { return CountPropertiesWithText(PelNumberText::FormatBoolean(false)); }

// Ignores the old text and writes every pair, so properties that were not stored before are
// created. With 3 levels and 2 properties that makes six writes.
bool PelLevelQuery::SetPropertiesEnabled(bool enabled)
{
    return ForEachProperty(
        [enabled](const std::string& level, const std::string& property, const std::string*) { PelLevelProfile::SetLevelBoolean(level, property, enabled); });
}

int32_t PelLevelQuery::SumIntegerProperties()
{
    // Wraps like the 32-bit sum it is.
    uint32_t sum = 0;
    // The visit's result is not used: without property names nothing is added and the sum stays 0.
    ForEachProperty([&sum](const std::string&, const std::string&, const std::string* text) {
        if (!text || text->empty())
            return;
        int32_t number = 0;
        if (PelNumberText::TryParseInteger(*text, number))
            sum += static_cast<uint32_t>(number);
        else
            PelLog::Write(2, kNotANumberBefore + *text + kNotAnIntegerAfter);
    });
    // The addition is done unsigned because signed overflow is undefined in C++. Stored values
    // 2147483647 and 1 add up to 2147483648, which comes back as -2147483648.
    return static_cast<int32_t>(sum);
}

float PelLevelQuery::SumFloatProperties()
{
    float sum = 0.0f;
    // Adds in visiting order, levels outside and properties inside; as float addition rounds at
    // each step, another order could change the last digits.
    ForEachProperty([&sum](const std::string&, const std::string&, const std::string* text) {
        if (!text || text->empty())
            return;
        float number = 0.0f;
        if (PelNumberText::TryParseFloat(*text, number))
            sum += number;
        else
            PelLog::Write(2, kNotANumberBefore + *text + kNotAFloatAfter);
    });
    return sum;
}
} // namespace PelLevelManager

SCRIPT_REGISTER_CLASS(PelLevelManager::PelLevelQueryKind, PelLevelManager::kPelLevelFlowLibrary.assembly, PelLevelManager::kPelLevelFlowLibrary.nameSpace,
                      "PelLevelQueryKind")
{
    using K = PelLevelManager::PelLevelQueryKind;
    c.Item("All", K::All).Item("Groups", K::Groups).Item("Levels", K::Levels);
}

SCRIPT_REGISTER_DECLARED_CLASS(PelLevelManager::PelLevelQuery, PelLevelManager::kPelLevelFlowLibrary, "PelLevelQuery", PEL_LEVEL_QUERY_FIELDS)
{
    using Q = PelLevelManager::PelLevelQuery;
    c.Flags(scripting::kClassSerializable);
    // Makes the questions and bulk writes callable by name from the script runtime. The builders,
    // the match helpers and ForEachProperty are not registered and serve C++ callers.
    c.Method<&Q::SelectLevelNames>("SelectLevelNames").Method<&Q::CountLevels>("CountLevels").Method<&Q::CountLocked>("CountLocked");
    c.Method<&Q::CountUnlocked>("CountUnlocked").Method<&Q::CountCompleted>("CountCompleted").Method<&Q::CountNotCompleted>("CountNotCompleted");
    c.Method<&Q::SetLockedAll>("SetLockedAll").Method<&Q::SetCompletedAll>("SetCompletedAll").Method<&Q::CountProperties>("CountProperties");
    c.Method<&Q::CountPropertiesWithText>("CountPropertiesWithText").Method<&Q::CountEnabledProperties>("CountEnabledProperties");
    c.Method<&Q::CountDisabledProperties>("CountDisabledProperties").Method<&Q::SetPropertiesEnabled>("SetPropertiesEnabled");
    c.Method<&Q::SumIntegerProperties>("SumIntegerProperties").Method<&Q::SumFloatProperties>("SumFloatProperties");
}
