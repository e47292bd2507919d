#pragma once
#include <cstdint>
#include <functional>
#include <optional>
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

// A set of levels of the active level configuration (all, of groups, or by name, optionally of one
// type) and the profile properties visited per level. Names compare exactly, case included.
class PelLevelQuery final : public scripting::ScriptObject
{
    SCRIPT_DECLARE_FIELDS(PelLevelQuery, PEL_LEVEL_QUERY_FIELDS);
    static constexpr const char* kUnknownKindMessage = "Unknown level query kind: ";
    static constexpr const char* kNoPropertiesMessage = "The level query names no properties";
    static constexpr const char* kNotANumberBefore = "The profile value \"";
    static constexpr const char* kNotANumberAfter = "\" is not a number; it is left out of the sum";

    ~PelLevelQuery() override;

    // The active configuration's levels in list order that pass the kind's filter, by name.
    scripting::Ref<scripting::List<std::string>> GetLevelNames();
    // Visits (level, property, the current profile's text or none) for each level, then each
    // property; false (with an error) when no properties are named.
    using Visitor = std::function<void(const std::string&, const std::string&, const std::optional<std::string>&)>;
    bool ForEachLevelProperty(const Visitor& visitor);
    // The sum of the values that read as numbers; a text that does not is reported and skipped.
    float SumFloatProperties();

    std::string SelectName(const PelConfigurationLevel& level) const;
    bool MatchesType(const PelConfigurationLevel& level) const;
    bool MatchesGroups(PelConfigurationLevel& level) const;
    bool MatchesGroupsAndType(PelConfigurationLevel& level) const;
    bool MatchesNames(const PelConfigurationLevel& level) const;
    bool MatchesNamesAndType(const PelConfigurationLevel& level) const;

    // A real number as the player's number format reads it, leniently: blanks around it, a sign, a
    // decimal point, thousands separators, an exponent and a currency symbol. False when it is none.
    static bool ParseLenientFloat(const std::string& text, float& value);
};
} // namespace PelLevelManager
