// The level queries over the active level configuration and the current profile: the selection, the
// counts by state, the property counts and sums over stored texts, and the bulk writes.
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariLevelSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelConfiguration.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelQuery.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using scripting::Ref;

// The first letter of a level's name gives its group (W is 1, B is 2) and the digit its type (1 is
// Other, 2 is Level), so the expected lists and counts below can be read off the names.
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
            // Unlocked by default, so the lock counts start at zero. A level added later without
            // this line, such as B3 below, keeps the default it was made with and counts as
            // locked.
            level->lockedByDefault = false;
        }
    }
    void TearDown() override
    {
        // The fixture lets go of its own reference first, so that it holds no configuration while
        // the base class takes the player down.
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
    // A null result and an empty one both come back as an empty list, so a case that expects {}
    // does not tell them apart.
    static std::vector<std::string> NamesOf(const Ref<PelLevelQuery>& query)
    {
        const auto names = query->SelectLevelNames();
        return names ? names->Items() : std::vector<std::string>{};
    }

    Ref<PelLevelConfiguration> configuration;
};

TEST_F(PelkariLevels, QueriesSelectLevelsByKindGroupNameAndType)
{
    struct Case
    {
        // The type is looked at only when hasType is set: 0 with the flag off means no filter, 0
        // with it on selects the Other levels.
        const char* what;
        PelLevelQueryKind kind;
        std::vector<std::string> groups;
        std::vector<std::string> levels;
        bool hasType;
        int32_t type;
        std::vector<std::string> expected;
    };
    // Results keep the order of the configuration, not that of the request: asking for B2, W1 and
    // w2 yields W1, B2, and w2 matches nothing because of its case.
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
        // Both name arrays are set whatever the kind is; the one the kind does not use is empty
        // and must not narrow the result.
        query->groupNames = Texts(c.groups);
        query->levelNames = Texts(c.levels);
        query->hasLevelType = c.hasType;
        query->levelType = c.type;
        EXPECT_EQ(NamesOf(query), c.expected);
    }
    // A level entry missing from the configuration's list fails the selection.
    configuration->levels->Insert(1, nullptr);
    // A query with nothing set already walks the list, so the null between W1 and W2 is met
    // without any name or type filter. It raises instead of being skipped.
    Ref<PelLevelQuery> all = scripting::MakeRef<PelLevelQuery>();
    EXPECT_THROW(all->SelectLevelNames(), System::NullReferenceException);
}

TEST_F(PelkariLevels, CountsByStateAndBulkWritesUseTheStoredFlagsThenTheDefaults)
{
    Ref<PelLevelQuery> query = scripting::MakeRef<PelLevelQuery>();
    query->ForGroups(Texts({"World", "Bonus"}));
    EXPECT_EQ(query->CountLevels(), 4);
    EXPECT_EQ(query->CountLocked(), 0) << "every level was seeded unlocked";
    PelLevelProfile::SetLocked("W2", true);
    (*configuration->levels)[2]->lockedByDefault = true; // B1: its stored lock still says unlocked
    // Only W2 counts. B1's default now says locked, but its stored flag wins, which leaves three
    // of the four unlocked.
    EXPECT_EQ(query->CountLocked(), 1);
    EXPECT_EQ(query->CountUnlocked(), 3);

    // A level the profile knows nothing of counts by its default.
    Ref<PelConfigurationLevel> fresh = configuration->AddLevel("B3", PelLevelType::Level, 2);
    EXPECT_FALSE(PelLevelProfile::IsLockedSet("B3"));
    // B3 has no stored flag and is locked by default, so it joins W2.
    EXPECT_EQ(query->CountLocked(), 2);

    // Type 1 leaves W2, B2 and B3 of the two groups. The bulk write below goes through the same
    // selection and so never reaches W1 or B1.
    query->OfType(1);
    EXPECT_EQ(query->CountLevels(), 3);
    query->SetCompletedAll(true);
    EXPECT_TRUE(PelLevelProfile::IsCompleted("B3"));
    EXPECT_FALSE(PelLevelProfile::IsCompleted("W1")) << "of another type";
    EXPECT_EQ(query->CountCompleted(), 3);
    query->ForAllLevels();
    EXPECT_EQ(query->CountNotCompleted(), 0) << "the type filter stays on";
    query->hasLevelType = false;
    // With the filter off all five levels are seen again, and W1 and B1 are the two the bulk write
    // left out.
    EXPECT_EQ(query->CountNotCompleted(), 2);
    query->SetLockedAll(true);
    EXPECT_EQ(query->CountLocked(), 5);

    // A kind outside the enumeration is reported with its number and selects nothing; it does not
    // raise. The query keeps this kind for the last check, where the missing configuration raises
    // first.
    query->kind = static_cast<PelLevelQueryKind>(7);
    harness.Log().ExpectError(std::string(PelLevelQuery::kUnknownKindMessage) + "7");
    EXPECT_EQ(query->CountLevels(), 0);
    EXPECT_TRUE(harness.Log().CheckErrors());
    // The levels list is taken before the scope is looked at: without an active configuration even
    // an unknown scope fails as a missing object.
    configuration->active = false;
    EXPECT_THROW(query->CountLevels(), System::NullReferenceException);
    configuration->active = true;
}

TEST_F(PelkariLevels, PropertyCountsPairEveryLevelWithEveryNameAndMatchOnlyTheBooleanTexts)
{
    Ref<PelLevelQuery> query = scripting::MakeRef<PelLevelQuery>();
    query->ForLevels(Texts({"W1", "W2", "B1"})).WithProperties(Texts({"gold", "silver"}));
    // Three levels times two names make six pairs, although no property has been stored yet: this
    // counts pairs, not stored values.
    EXPECT_EQ(query->CountProperties(), 6);
    EXPECT_TRUE(query->SetPropertiesEnabled());
    EXPECT_EQ(query->CountEnabledProperties(), 6);
    EXPECT_EQ(query->CountDisabledProperties(), 0);
    PelLevelProfile::SetLevelInteger("W1", "gold", 1);
    PelLevelProfile::SetLevelString("W2", "gold", "true");
    PelLevelProfile::SetLevelBoolean("B1", "silver", false);
    // Three of the six pairs were overwritten, which leaves W1.silver, W2.silver and B1.gold
    // enabled.
    EXPECT_EQ(query->CountEnabledProperties(), 3) << "an integer 1 and the text \"true\" are not enabled";
    // Only B1.silver. The texts "1" and "true" are neither enabled nor disabled, so the two counts
    // add up to 4, not 6.
    EXPECT_EQ(query->CountDisabledProperties(), 1);
    EXPECT_EQ(query->CountPropertiesWithText("1"), 1);
    query->SetPropertiesDisabled();
    EXPECT_EQ(query->CountDisabledProperties(), 6);

    // An empty name list is reported, counts as zero, and makes the bulk write return false.
    query->WithProperties(Texts({}));
    harness.Log().ExpectError(PelLevelQuery::kNoPropertiesMessage);
    EXPECT_EQ(query->CountProperties(), 0);
    EXPECT_EQ(query->CountEnabledProperties(), 0);
    EXPECT_FALSE(query->SetPropertiesEnabled());
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariLevels, SumsReadTheInvariantNumbersAndReportEachTextThatIsNone)
{
    PelLevelProfile::SetLevelInteger("W1", "score", 40);
    PelLevelProfile::SetLevelString("W2", "score", " -2 ");
    PelLevelProfile::SetLevelString("B1", "score", "");
    PelLevelProfile::SetLevelString("B2", "score", "abc");
    PelLevelProfile::SetLevelFloat("W1", "time", 1.5f);
    PelLevelProfile::SetLevelString("W2", "time", "2.5e1");
    PelLevelProfile::SetLevelString("B1", "time", "+0.25");
    PelLevelProfile::SetLevelString("B2", "time", "1,5");
    // No scope is chosen, so the sums run over all four levels.
    Ref<PelLevelQuery> query = scripting::MakeRef<PelLevelQuery>();
    query->WithProperties(Texts({"score", "absent"}));
    harness.Log().ExpectError(std::string(PelLevelQuery::kNotANumberBefore) + "abc" + PelLevelQuery::kNotAnIntegerAfter);
    // 40 and " -2 " make 38, the blanks around the number being accepted. "abc" is reported and
    // adds nothing; the empty text and the property never stored add nothing either.
    EXPECT_EQ(query->SumIntegerProperties(), 38);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(harness.Log().CountContaining(PelLevelQuery::kNotAnIntegerAfter), 1u) << "the empty and the absent value say nothing";

    query->WithProperties(Texts({"time"}));
    EXPECT_FLOAT_EQ(query->SumFloatProperties(), 1.5f + 25.0f + 0.25f + 15.0f) << "a comma groups digits";
    PelLevelProfile::SetLevelString("B2", "time", "1.5.2");
    harness.Log().ExpectError(PelLevelQuery::kNotAFloatAfter);
    // "1.5.2" is reported and drops out, so the 15 that "1,5" gave is gone: 1.5 + 25 + 0.25 =
    // 26.75.
    EXPECT_FLOAT_EQ(query->SumFloatProperties(), 26.75f);
    EXPECT_TRUE(harness.Log().CheckErrors());

    std::vector<std::string> visited;
    query->ForLevels(Texts({"W1"})).WithProperties(Texts({"score", "absent"}));
    // An absent property reaches the visitor as a null pointer, not as an empty text, so a visitor
    // has to test it before use.
    ASSERT_TRUE(query->ForEachProperty([&visited](const std::string& level, const std::string& property, const std::string* text) {
        visited.push_back(level + "." + property + "=" + (text ? *text : "null"));
    }));
    EXPECT_EQ(visited, (std::vector<std::string>{"W1.score=40", "W1.absent=null"}));
}

} // namespace
} // namespace pelkaritest
