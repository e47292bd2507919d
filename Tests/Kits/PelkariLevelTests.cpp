// The level queries over the active level configuration and the current profile.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariLevelSupport.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelQuery.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using scripting::Ref;

class PelkariLevels : public PelkariLevelTest
{
protected:
    void SetUp() override
    {
        PelkariLevelTest::SetUp();
        StartWithScenes({"Main"});
        configuration = MakeActiveConfiguration();
        configuration->AddGroup(1, "World");
        configuration->AddGroup(2, "Bonus");
        for (const char* name : {"W1", "W2", "B1", "B2"})
        {
            Ref<PelConfigurationLevel> level = configuration->AddLevel(name, name[1] == '1' ? PelLevelType::Other : PelLevelType::Level, name[0] == 'W' ? 1 : 2);
            level->lockedByDefault = false;
        }
    }
    void TearDown() override
    {
        configuration = nullptr;
        PelkariLevelTest::TearDown();
    }
    static Ref<PelTextArray> Texts(const std::vector<std::string>& items)
    {
        Ref<PelTextArray> array = PelTextArray::New(static_cast<int32_t>(items.size()));
        for (size_t i = 0; i < items.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = items[i];
        return array;
    }
    static std::vector<std::string> NamesOf(const Ref<PelLevelQuery>& query)
    {
        const auto names = query->GetLevelNames();
        return names ? names->Items() : std::vector<std::string>{};
    }

    Ref<PelLevelConfiguration> configuration;
};

TEST_F(PelkariLevels, QueriesSelectLevelsByKindGroupNameAndType)
{
    struct Case
    {
        const char* what;
        PelLevelQueryKind kind;
        std::vector<std::string> groups;
        std::vector<std::string> levels;
        bool hasType;
        int32_t type;
        std::vector<std::string> expected;
    };
    const Case cases[] = {
        {"every level in list order", PelLevelQueryKind::All, {}, {}, false, 0, {"W1", "W2", "B1", "B2"}},
        {"every level of a type", PelLevelQueryKind::All, {}, {}, true, 1, {"W2", "B2"}},
        {"a group", PelLevelQueryKind::Groups, {"Bonus"}, {}, false, 0, {"B1", "B2"}},
        {"a group and a type", PelLevelQueryKind::Groups, {"World", "Bonus"}, {}, true, 0, {"W1", "B1"}},
        {"group names keep their case", PelLevelQueryKind::Groups, {"world"}, {}, false, 0, {}},
        {"names", PelLevelQueryKind::Levels, {}, {"B2", "W1", "w2"}, false, 0, {"W1", "B2"}},
        {"names and a type", PelLevelQueryKind::Levels, {}, {"B2", "W1"}, true, 1, {"B2"}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        Ref<PelLevelQuery> query = scripting::MakeRef<PelLevelQuery>();
        query->kind = c.kind;
        query->groupNames = Texts(c.groups);
        query->levelNames = Texts(c.levels);
        query->hasLevelType = c.hasType;
        query->levelType = c.type;
        EXPECT_EQ(NamesOf(query), c.expected);
    }
}

TEST_F(PelkariLevels, SummingPropertiesSkipsWhatIsNoNumberAndNamesOnlyTheBadText)
{
    PelLevelProfile::SetLevelString("W1", "score", "1.5");
    PelLevelProfile::SetLevelString("W1", "stars", "");
    PelLevelProfile::SetLevelString("W1", "bonus", "abc");
    PelLevelProfile::SetLevelString("W2", "score", " 2,000.25 ");
    Ref<PelLevelQuery> query = scripting::MakeRef<PelLevelQuery>();
    query->kind = PelLevelQueryKind::Levels;
    query->levelNames = Texts({"W1"});
    query->properties = Texts({"score", "stars", "absent", "bonus"});
    harness.Log().ExpectError(std::string(PelLevelQuery::kNotANumberBefore) + "abc");
    EXPECT_FLOAT_EQ(query->SumFloatProperties(), 1.5f);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(harness.Log().CountContaining(PelLevelQuery::kNotANumberAfter), 1u) << "the empty and the absent value say nothing";

    std::vector<std::string> visited;
    query->properties = Texts({"score", "absent"});
    ASSERT_TRUE(query->ForEachLevelProperty([&visited](const std::string& level, const std::string& property, const std::optional<std::string>& value) {
        visited.push_back(level + "." + property + "=" + (value ? *value : "none"));
    }));
    EXPECT_EQ(visited, (std::vector<std::string>{"W1.score=1.5", "W1.absent=none"}));
    query->levelNames = Texts({"W2"});
    query->properties = Texts({"score"});
    EXPECT_FLOAT_EQ(query->SumFloatProperties(), 2000.25f) << "thousands separators and blanks";

    query->properties = Texts({});
    harness.Log().ExpectError(PelLevelQuery::kNoPropertiesMessage);
    EXPECT_FLOAT_EQ(query->SumFloatProperties(), 0.0f);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

} // namespace
} // namespace pelkaritest
