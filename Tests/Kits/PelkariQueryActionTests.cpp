// The query state actions in machines built in code: level counts by kind and type, property counts
// and sums over all levels and groups, the locking of a group's levels, and the values outside their
// ranges.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariLevelSupport.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/StateMachine/Actions/Pelkari/PelQueryActions.h"
#include "Scripts/StateMachine/FsmInstance.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
using namespace Quarn::StateMachine;
using namespace Quarn::StateMachine::Actions;
using Type = PelLevelType;

// Turns plain texts into the array type the actions take. An empty list gives an array of length
// 0, not null, and the actions treat the two differently: a null array of properties makes them
// throw.
Ref<PelFsmStringArray> FsmTexts(const std::vector<std::string>& texts)
{
    auto array = PelFsmStringArray::New(static_cast<int32_t>(texts.size()));
    for (size_t i = 0; i < texts.size(); ++i)
        (*array)[static_cast<int32_t>(i)] = FsmString::FromString(texts[i]);
    return array;
}

// Sets up six levels in two groups with a mix of types, so that a count over everything and a
// count over "Hills" give different numbers for nearly every query.
class PelkariQueryActions : public PelkariLevelTest
{
protected:
    void SetUp() override
    {
        PelkariLevelTest::SetUp();
        StartWithScenes({"Main"});
        configuration = MakeActiveConfiguration();
        // The group has to exist before the levels below are put into it by its number, 1. Group 0
        // is the default one and needs no call.
        configuration->AddGroup(1, "Hills");
        // Default group: D0 (type 0), D1 (1), D2 (2); Hills: H0 (0) first, then H1, H2 (1).
        const struct
        {
            const char* name;
            Type type;
            int32_t group;
        } levels[] = {{"D0", Type::Other, 0}, {"D1", Type::Level, 0}, {"D2", Type::Extra, 0}, {"H0", Type::Other, 1}, {"H1", Type::Level, 1}, {"H2", Type::Level, 1}};
        // No level is locked by default, so the locked ones in a test are exactly those it locks
        // itself.
        for (const auto& level : levels)
            AddSceneLevel(*configuration, level.name, "Main", level.type, level.group)->lockedByDefault = false;
    }
    void TearDown() override
    {
        configuration = nullptr;
        PelkariLevelTest::TearDown();
    }
    // Runs a counting action of type A and returns what it stored. The groups are passed on just
    // to actions that have such a field; for the others the argument is dropped at compile time.
    template<class A>
    int32_t CountWith(PelQueryLevelType type, PelLevelCountKind kind, const std::vector<std::string>& groups = {})
    {
        Ref<A> action = Fresh<A>();
        action->levelType = type;
        action->countKind = kind;
        if constexpr (requires { action->groups; })
            action->groups = FsmTexts(groups);
        action->result = Bound<FsmInteger>("count");
        // The result starts at -99, which no count can give. Reading it back means that the action
        // stored nothing.
        action->result->WriteValue(-99);
        EXPECT_EQ(StateOf(RunAction(action)), "Done");
        return action->result->ReadValue();
    }

    Ref<PelLevelConfiguration> configuration;
};

TEST_F(PelkariQueryActions, LevelCountsSelectByKindAndTheQueryLevelType)
{
    // Locks one level in each group and completes one in "Hills". The locked D1 and H2 and the
    // completed H1 are different levels, so the rows below can tell the two flags apart.
    PelLevelProfile::SetLocked("D1", true);
    PelLevelProfile::SetLocked("H2", true);
    PelLevelProfile::SetCompleted("H1", true);
    struct Case
    {
        const char* what;
        PelQueryLevelType type;
        PelLevelCountKind kind;
        int32_t all;
        int32_t hills;
    };
    // The last two numbers are the count over all levels and the count in "Hills". Unlocked, for
    // example, gives D0, D2, H0 and H1, so 4 and 2; playable and not completed gives D1 and H2, so
    // 2 and 1.
    const Case cases[] = {
        {"every level", PelQueryLevelType::All, PelLevelCountKind::All, 6, 3},
        {"type 0 through 3", PelQueryLevelType::Other, PelLevelCountKind::All, 2, 1},
        {"playable", PelQueryLevelType::Playable, PelLevelCountKind::All, 3, 2},
        {"extra", PelQueryLevelType::Extra, PelLevelCountKind::All, 1, 0},
        {"locked", PelQueryLevelType::All, PelLevelCountKind::Locked, 2, 1},
        {"unlocked", PelQueryLevelType::All, PelLevelCountKind::Unlocked, 4, 2},
        {"completed", PelQueryLevelType::Playable, PelLevelCountKind::Completed, 1, 1},
        {"not completed", PelQueryLevelType::Playable, PelLevelCountKind::NotCompleted, 2, 1},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(CountWith<PelCountLevels>(c.type, c.kind), c.all);
        EXPECT_EQ(CountWith<PelCountGroupLevels>(c.type, c.kind, {"Hills"}), c.hills);
    }

    // Values outside their ranges: the count kind stores nothing, the level type filters nothing.
    harness.Log().ExpectError(std::string(kPelUnknownCountKind) + "9");
    // The machine still reaches "Done" with an unknown count kind, since CountWith checks that
    // too. The error is logged and the variable keeps its -99.
    EXPECT_EQ(CountWith<PelCountLevels>(PelQueryLevelType::All, static_cast<PelLevelCountKind>(9)), -99);
    EXPECT_TRUE(harness.Log().CheckErrors());
    harness.Log().ExpectError(std::string(kPelUnknownQueryType) + "7");
    // An unknown level type is logged but takes nothing out, so all six levels are counted.
    EXPECT_EQ(CountWith<PelCountLevels>(static_cast<PelQueryLevelType>(7), PelLevelCountKind::All), 6);
    EXPECT_TRUE(harness.Log().CheckErrors());
    harness.Log().ExpectError(std::string(kPelUnknownScope) + "5");
    // The query is made directly here, with no groups given. The unknown scope is logged, and the
    // query that comes back still covers the six levels of both groups.
    EXPECT_EQ(PelQueryAction::CreateQuery(5, nullptr, PelQueryLevelType::All)->CountLevels(), 6) << "the query stays as made";
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariQueryActions, PropertyCountsAndSumsOverAllLevelsAndGroups)
{
    for (const char* level : {"D1", "H1", "H2"})
    {
        PelLevelProfile::SetLevelBoolean(level, "gold", true);
        PelLevelProfile::SetLevelBoolean(level, "silver", true);
    }
    // Stores the same property name with another type. Enabled means a boolean that is true, so
    // this entry must not raise the count.
    PelLevelProfile::SetLevelInteger("D0", "gold", 1);
    // Counts "gold" and "silver" together. The lambda is generic, so it takes actions with and
    // without groups in the same way as CountWith.
    const auto count = [](auto action, const std::vector<std::string>& groups) {
        action->levelType = PelQueryLevelType::All;
        if constexpr (requires { action->groups; })
            action->groups = FsmTexts(groups);
        action->properties = FsmTexts({"gold", "silver"});
        action->result = Bound<FsmInteger>("count");
        EXPECT_EQ(StateOf(RunAction(action)), "Done");
        return action->result->ReadValue();
    };
    // Three levels with two true properties each make 6. In "Hills" alone H1 and H2 give 4.
    EXPECT_EQ(count(Fresh<PelCountEnabledProperties>(), {}), 6) << "an integer 1 is not enabled";
    EXPECT_EQ(count(Fresh<PelCountEnabledGroupProperties>(), {"Hills"}), 4);
    PelLevelProfile::SetLevelBoolean("H2", "silver", false);
    // Disabled means set to false, not missing: D2 and H0 have neither property and are not
    // counted, which leaves just "silver" of H2.
    EXPECT_EQ(count(Fresh<PelCountDisabledProperties>(), {}), 1);
    EXPECT_EQ(count(Fresh<PelCountDisabledGroupProperties>(), {"Hills"}), 1);

    PelLevelProfile::SetLevelInteger("D1", "score", 10);
    PelLevelProfile::SetLevelInteger("H1", "score", 5);
    // A string among the integers. The sums have to log it and go on with the other levels, so
    // both the full sum and the one for "Hills" expect an error.
    PelLevelProfile::SetLevelString("H2", "score", "lots");
    PelLevelProfile::SetLevelFloat("H1", "time", 1.25f);
    PelLevelProfile::SetLevelFloat("H2", "time", 2.0f);
    Ref<PelSumIntegerProperties> sum = Fresh<PelSumIntegerProperties>();
    sum->properties = FsmTexts({"score"});
    sum->result = Bound<FsmInteger>("sum");
    harness.Log().ExpectError(PelLevelQuery::kNotAnIntegerAfter);
    RunAction(sum);
    EXPECT_TRUE(harness.Log().CheckErrors());
    // 10 from D1 and 5 from H1 make 15. H2 adds nothing because its score is a string.
    EXPECT_EQ(sum->result->ReadValue(), 15) << "levels without the property add nothing";
    Ref<PelSumIntegerGroupProperties> groupSum = Fresh<PelSumIntegerGroupProperties>();
    groupSum->groups = FsmTexts({"Hills"});
    // Playable levels of "Hills" are H1 and H2, so the string score is met again and just the 5 of
    // H1 is left.
    groupSum->levelType = PelQueryLevelType::Playable;
    groupSum->properties = FsmTexts({"score"});
    groupSum->result = Bound<FsmInteger>("sum");
    harness.Log().ExpectError(PelLevelQuery::kNotAnIntegerAfter);
    RunAction(groupSum);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(groupSum->result->ReadValue(), 5);
    Ref<PelSumFloatProperties> floats = Fresh<PelSumFloatProperties>();
    floats->properties = FsmTexts({"time"});
    floats->result = Bound<FsmFloat>("time");
    RunAction(floats);
    // 1.25 from H1 and 2.0 from H2. No level type is set here, so the default of a new action
    // already takes in these levels.
    EXPECT_FLOAT_EQ(floats->result->ReadValue(), 3.25f);
    Ref<PelSumFloatGroupProperties> groupFloats = Fresh<PelSumFloatGroupProperties>();
    // A group that does not exist contributes no levels, so the sum is 0 even though "time" is set
    // elsewhere.
    groupFloats->groups = FsmTexts({"Nowhere"});
    groupFloats->properties = FsmTexts({"time"});
    groupFloats->result = Bound<FsmFloat>("time");
    RunAction(groupFloats);
    EXPECT_FLOAT_EQ(groupFloats->result->ReadValue(), 0.0f);

    // The editing tools' checks.
    EXPECT_EQ(Fresh<PelSumFloatProperties>()->ProblemText(), kPelNoPropertiesProblem);
    // A new group action lacks its groups as well as its properties, and the missing groups are
    // what it reports.
    EXPECT_EQ(Fresh<PelSumFloatGroupProperties>()->ProblemText(), kPelNoGroupsProblem);
    // With both arrays filled there is no problem to report. The check does not look up whether
    // the group "Nowhere" exists.
    EXPECT_EQ(groupFloats->ProblemText(), "");
    Ref<PelCountDisabledProperties> noProperties = Fresh<PelCountDisabledProperties>();
    noProperties->result = Bound<FsmInteger>("count");
    EXPECT_THROW(RunAction(noProperties), System::NullReferenceException) << "a missing array, not merely an empty one";
}

// Locking works on the whole group in one run: it locks the levels, takes back their completed
// flags and then, if asked, unlocks the first playable one.
TEST_F(PelkariQueryActions, LockingAGroupLocksEveryLevelAndCanUnlockItsFirstPlayableOne)
{
    // The levels of "Hills" are completed first so that the loss of the flag can be seen. D1 is
    // completed too, to show that a level of another group keeps its own.
    for (const char* level : {"H0", "H1", "H2", "D1"})
        PelLevelProfile::SetCompleted(level, true);
    Ref<PelLockGroupLevels> lock = Fresh<PelLockGroupLevels>();
    lock->groupName = FsmString::FromString("Hills");
    lock->unlockFirst = FsmBool::FromBool(true);
    EXPECT_EQ(StateOf(RunAction(lock)), "Done");
    EXPECT_TRUE(PelLevelProfile::IsLocked("H0")) << "the first entry is not playable";
    EXPECT_FALSE(PelLevelProfile::IsLocked("H1")) << "the first playable one";
    EXPECT_TRUE(PelLevelProfile::IsLocked("H2"));
    for (const char* level : {"H0", "H1", "H2"})
        EXPECT_FALSE(PelLevelProfile::IsCompleted(level)) << level;
    EXPECT_TRUE(PelLevelProfile::IsCompleted("D1")) << "other groups stay as they are";
    EXPECT_FALSE(PelLevelProfile::IsLocked("D1"));

    lock->unlockFirst = FsmBool::FromBool(false);
    RunAction(lock);
    // H1 was left unlocked by the first run. Running again without unlockFirst locks it, so an
    // earlier unlock does not survive.
    EXPECT_TRUE(PelLevelProfile::IsLocked("H1"));
    lock->groupName = FsmString::FromString("Nowhere");
    lock->unlockFirst = FsmBool::FromBool(true);
    EXPECT_EQ(StateOf(RunAction(lock)), "Done") << "a missing group unlocks nothing and says nothing";
    EXPECT_TRUE(harness.Log().CheckErrors());
}
} // namespace
} // namespace pelkaritest
