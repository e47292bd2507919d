#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelQuery.h"

#include <charconv>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowLibrary.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/PelLog.h"

namespace PelLevelManager
{
namespace
{
using scripting::Ref;

bool PelListHolds(const Ref<PelTextArray>& list, const std::string& wanted)
{
    if (!list)
        throw System::NullReferenceException("Object reference not set to an instance of an object");
    for (const std::string& entry : *list)
        if (entry == wanted)
            return true;
    return false;
}
} // namespace

PelLevelQuery::~PelLevelQuery() = default;

std::string PelLevelQuery::SelectName(const PelConfigurationLevel& level) const { return level.name; }
bool PelLevelQuery::MatchesType(const PelConfigurationLevel& level) const { return static_cast<int32_t>(level.type) == levelType; }

bool PelLevelQuery::MatchesGroups(PelConfigurationLevel& level) const
{
    Ref<PelConfigurationGroup> group = level.get_group();
    if (!group)
        return false;
    return PelListHolds(groupNames, group->name);
}

bool PelLevelQuery::MatchesGroupsAndType(PelConfigurationLevel& level) const { return MatchesType(level) && MatchesGroups(level); }
bool PelLevelQuery::MatchesNames(const PelConfigurationLevel& level) const { return PelListHolds(levelNames, level.name); }
bool PelLevelQuery::MatchesNamesAndType(const PelConfigurationLevel& level) const { return MatchesType(level) && MatchesNames(level); }

Ref<scripting::List<std::string>> PelLevelQuery::GetLevelNames()
{
    auto names = scripting::List<std::string>::New();
    if (kind != PelLevelQueryKind::All && kind != PelLevelQueryKind::Groups && kind != PelLevelQueryKind::Levels)
    {
        PelLog::Write(2, kUnknownKindMessage + std::to_string(static_cast<int32_t>(kind)));
        return names;
    }
    const Ref<PelLevelConfiguration> configuration = PelLevel::get_activeConfiguration();
    if (!configuration)
        return names;
    for (int32_t i = 0; i < configuration->levels->Count(); ++i)
    {
        if (!(*configuration->levels)[i])
            continue;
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

bool PelLevelQuery::ForEachLevelProperty(const Visitor& visitor)
{
    if (!properties || properties->Length() == 0)
    {
        PelLog::Write(2, kNoPropertiesMessage);
        return false;
    }
    const auto names = GetLevelNames();
    for (int32_t i = 0; i < names->Count(); ++i)
        for (const std::string& property : *properties)
        {
            const bool stored = PelLevelProfile::IsLevelPropertySet((*names)[i], property);
            visitor((*names)[i], property, stored ? std::optional<std::string>(PelLevelProfile::GetLevelAny((*names)[i], property)) : std::nullopt);
        }
    return true;
}

bool PelLevelQuery::ParseLenientFloat(const std::string& text, float& value)
{
    std::string digits;
    bool sawDigit = false;
    size_t i = 0;
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; };
    while (i < text.size() && isBlank(text[i]))
        ++i;
    size_t end = text.size();
    while (end > i && isBlank(text[end - 1]))
        --end;
    std::string body = text.substr(i, end - i);
    // A currency symbol may lead or trail the number.
    for (const char* symbol : {"\xC2\xA4", "$"})
    {
        const std::string s(symbol);
        if (body.rfind(s, 0) == 0)
            body.erase(0, s.size());
        else if (body.size() >= s.size() && body.compare(body.size() - s.size(), s.size(), s) == 0)
            body.erase(body.size() - s.size());
    }
    bool negative = false;
    if (!body.empty() && (body[0] == '+' || body[0] == '-'))
    {
        negative = body[0] == '-';
        body.erase(0, 1);
    }
    for (char c : body)
    {
        if (c == ',')
            continue; // thousands separators
        if (c >= '0' && c <= '9')
            sawDigit = true;
        digits += c;
    }
    if (!sawDigit)
        return false;
    float parsed = 0.0f;
    const auto result = std::from_chars(digits.data(), digits.data() + digits.size(), parsed);
    if (result.ec != std::errc() || result.ptr != digits.data() + digits.size())
        return false;
    value = negative ? -parsed : parsed;
    return true;
}

float PelLevelQuery::SumFloatProperties()
{
    float sum = 0.0f;
    ForEachLevelProperty([&sum](const std::string&, const std::string&, const std::optional<std::string>& value) {
        float number = 0.0f;
        if (value && ParseLenientFloat(*value, number))
            sum += number;
        else if (value && !value->empty())
            PelLog::Write(2, kNotANumberBefore + *value + kNotANumberAfter);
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
    using PelLevelManager::PelLevelQuery;
    c.Flags(scripting::kClassSerializable);
    c.Method<&PelLevelQuery::GetLevelNames>("GetLevelNames");
    c.Method<&PelLevelQuery::SumFloatProperties>("SumFloatProperties");
}
