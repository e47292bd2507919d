#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/ScriptRuntime/Array.h"
#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"

namespace PelLevelManager
{
class PelConfigurationLevel;

enum class PelLevelQueryKind : int32_t
{
    All = 0,    // every level
    Groups = 1, // the levels of the named groups
    Levels = 2, // the levels with the given names
};

using PelTextArray = scripting::Array<std::string>;

#define PEL_LEVEL_QUERY_FIELDS(FIELD)                              \
    FIELD(public, PelLevelQueryKind, kind, PelLevelQueryKind::All) \
    FIELD(public, scripting::Ref<PelTextArray>, groupNames, )      \
    FIELD(public, scripting::Ref<PelTextArray>, levelNames, )      \
    FIELD(public, bool, hasLevelType, false)                       \
    FIELD(public, int32_t, levelType, 0)                           \
    FIELD(public, scripting::Ref<PelTextArray>, properties, )

// A selection of the active configuration's levels (all, of named groups, or by name, optionally of
// one type) with counts, sums and bulk writes over their stored profile properties. Names compare
// exactly, case included; the selection keeps the configuration's list order.
class PelLevelQuery final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelLevelQuery, PEL_LEVEL_QUERY_FIELDS);
    static constexpr const char* kUnknownKindMessage = "Unknown level query kind: ";
    static constexpr const char* kNoPropertiesMessage = "The level query names no properties";
    static constexpr const char* kNotANumberBefore = "The profile value \"";
    static constexpr const char* kNotAnIntegerAfter = "\" is no integer; it is left out of the sum";
    static constexpr const char* kNotAFloatAfter = "\" is no number; it is left out of the sum";

    // The level, the property, and the stored text (null when the property is not stored).
    using PropertyVisitor = std::function<void(const std::string& levelName, const std::string& propertyName, const std::string* text)>;

    ~PelLevelQuery() override;

    // Builders: each sets its fields and returns the query.
    PelLevelQuery& ForAllLevels();
    PelLevelQuery& ForGroups(const scripting::Ref<PelTextArray>& names);
    PelLevelQuery& ForLevels(const scripting::Ref<PelTextArray>& names);
    PelLevelQuery& OfType(int32_t type);
    PelLevelQuery& WithProperties(const scripting::Ref<PelTextArray>& names);

    scripting::Ref<scripting::List<std::string>> SelectLevelNames();
    int32_t CountLevels();
    // A level counts as locked by the level screen's icon when one shows it, else by its stored
    // "locked" flag, else by its locked-by-default setting.
    int32_t CountLocked();
    int32_t CountUnlocked();
    int32_t CountCompleted();
    int32_t CountNotCompleted();
    bool SetLockedAll(bool locked);
    bool SetCompletedAll(bool completed);
    // Selected levels times property names; 0 (with an error) without property names.
    int32_t CountProperties();
    // Visited pairs whose stored text is exactly the text; 0 when the visit fails.
    int32_t CountPropertiesWithText(const std::string& text);
    int32_t CountEnabledProperties();
    int32_t CountDisabledProperties();
    bool SetPropertiesEnabled(bool enabled = true);
    bool SetPropertiesDisabled() { return SetPropertiesEnabled(false); }
    // Sums of the stored texts that read as numbers in the form the profiles write; an empty or
    // missing text is skipped silently, any other text that is no number with one error.
    int32_t SumIntegerProperties();
    float SumFloatProperties();
    // Visits (level, property, stored text or null) for each selected level, then each property;
    // false (with an error) when no properties are named.
    bool ForEachProperty(const PropertyVisitor& visitor);

    bool MatchesType(const PelConfigurationLevel& level) const;
    bool MatchesGroups(PelConfigurationLevel& level) const;
    bool MatchesNames(const PelConfigurationLevel& level) const;
    bool MatchesGroupsAndType(PelConfigurationLevel& level) const;
    bool MatchesNamesAndType(const PelConfigurationLevel& level) const;
    // The name a selected level contributes.
    static const std::string& SelectName(const PelConfigurationLevel& level);
};
} // namespace PelLevelManager
