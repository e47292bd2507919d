// The level configuration: its queries by name, order, scene, group, type and index, the normalised
// order, the first enable's locked defaults, and the choice of the active configuration among the
// assets of the resources.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariLevelSupport.h"
#include "Scripts/Engine/GameObject.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelExtension.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelFlowTexts.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevelProfile.h"
#include "Scripts/Kits/Pelkari/PelLog.h"

namespace pelkaritest
{
namespace
{
using namespace PelLevelManager;
namespace Texts = PelLevelFlowTexts;
using Type = PelLevelType;
using scripting::MakeRef;

// Checks the level configuration through its public calls, from lists built in memory up to assets
// that the player loads itself. One fixture starts a player with a single scene before its tests
// build their levels; the other leaves the start to the test, so that callbacks can fill assets
// first. Results are mostly compared as names, which LevelConfigNames and NameOrNone extract. The
// asset tests then follow control from enabling, which sets the default locks, to the choice of
// one active configuration and to the level API that depends on it.
std::vector<std::string> LevelConfigNames(const Ref<PelConfigurationLevelArray>& levels)
{
    std::vector<std::string> names;
    for (int32_t i = 0; i < levels->Length(); ++i)
        names.push_back((*levels)[i]->name);
    return names;
}

// An empty reference becomes "none", so a query without a result can be compared like a name
// instead of being dereferenced.
std::string NameOrNone(const Ref<PelConfigurationLevel>& level) { return level ? level->name : "none"; }

class PelkariLevelConfiguration : public PelkariLevelTest
{
protected:
    void SetUp() override
    {
        PelkariLevelTest::SetUp();
        // One scene is enough: the tests also name scenes such as Story or SceneA, which the
        // queries handle as plain text without the player having them.
        StartWithScenes({"Menu"});
    }
};

// The levels are added out of sequence, so the expected result can come neither from list order
// nor from order values alone: D1 at 50 comes before C1 at 10.
TEST_F(PelkariLevelConfiguration, NormalisationOrdersGroupByGroupAndDropsLevelsOfMissingGroups)
{
    Ref<PelLevelConfiguration> configuration = MakeActiveConfiguration();
    // Id 5 is added before id 2, so Caves comes ahead of Hills. Sorting the groups by id would put
    // H1 before C1.
    configuration->AddGroup(5, "Caves");
    configuration->AddGroup(2, "Hills");
    AddSceneLevel(*configuration, "C2", "Menu", Type::Level, 5)->order = 30;
    AddSceneLevel(*configuration, "D1", "Menu", Type::Level, 0)->order = 50;
    AddSceneLevel(*configuration, "C1", "Menu", Type::Level, 5)->order = 10;
    AddSceneLevel(*configuration, "H1", "Menu", Type::Level, 2)->order = 0;
    // No group has id 9. The ordered query already leaves this level out, and NormalizeOrder then
    // removes it from the list.
    AddSceneLevel(*configuration, "Lost", "Menu", Type::Level, 9)->order = 0;
    AddSceneLevel(*configuration, "D0", "Menu", Type::Other, 0)->order = 50;
    EXPECT_EQ(LevelConfigNames(configuration->GetLevelsInOrder()), (std::vector<std::string>{"D1", "D0", "C1", "C2", "H1"}))
        << "the default group, then the groups in list order, each stably by order";
    // The new values follow the sequence above in steps of ten: D1 50 to 0, D0 50 to 10, C1 10 to
    // 20, C2 stays 30, H1 0 to 40.
    configuration->NormalizeOrder();
    ASSERT_EQ(configuration->levels->Count(), 5) << "a level of no group is dropped";
    for (int32_t i = 0; i < 5; ++i)
        EXPECT_EQ((*configuration->levels)[i]->order, 10 * i);

    // Next and previous cross groups unless asked not to; ties go to the earlier level in the list.
    EXPECT_EQ(NameOrNone(configuration->FindNextLevel("D0")), "C1");
    // The last argument keeps the search inside the level's own group. D0 is the last of the
    // default group, so C1 at 20 no longer counts.
    EXPECT_EQ(NameOrNone(configuration->FindNextLevel("D0", std::nullopt, true)), "none");
    EXPECT_EQ(NameOrNone(configuration->FindPreviousLevel("C1")), "D0");
    // The type argument filters the neighbours: D0 at 10 is of type Other and is skipped, which
    // leaves D1 at 0.
    EXPECT_EQ(NameOrNone(configuration->FindPreviousLevel("C1", Type::Level)), "D1");
    EXPECT_EQ(NameOrNone(configuration->FindNextLevel("H1")), "none") << "no wrap-around";
    AddSceneLevel(*configuration, "TieA", "Menu", Type::Level, 0)->order = 10;
    // Both ties stand at the end of the list with order 10, the value D0 already has. Unless D0 is
    // moved away it wins the tie itself, being earlier in the list.
    AddSceneLevel(*configuration, "TieB", "Menu", Type::Level, 0)->order = 10;
    (*configuration->levels)[1]->order = 55; // D0 out of the way: D1 (0), then two levels of order 10
    EXPECT_EQ(NameOrNone(configuration->FindNextLevel("D1")), "TieA");
    // An unknown starting level raises, while "none" is the answer for a known level without a
    // neighbour.
    EXPECT_THROW(configuration->FindNextLevel("Nowhere"), PelAssertionException);
}

TEST_F(PelkariLevelConfiguration, QueriesByIndexTypeGroupAndScene)
{
    Ref<PelLevelConfiguration> configuration = MakeActiveConfiguration();
    configuration->AddGroup(1, "World");
    AddSceneLevel(*configuration, "Intro", "Story", Type::Other, 0);
    AddSceneLevel(*configuration, "A", "Shared", Type::Level, 0);
    AddSceneLevel(*configuration, "B", "Shared", Type::Level, 1);
    AddSceneLevel(*configuration, "C", "Solo", Type::Level, 1);
    // Normalising gives Intro 0, A 10, B 20 and C 30. Once A is moved to 25, the order values read
    // Intro, B, A, C while the list still reads Intro, A, B, C, so the queries below show which of
    // the two they follow.
    configuration->NormalizeOrder();
    (*configuration->levels)[1]->order = 25; // A now comes after B by order
    EXPECT_EQ(configuration->GetLevelCount(), 4);
    EXPECT_EQ(configuration->GetLevelCount(Type::Level), 3);
    EXPECT_EQ(configuration->GetLevelCount(Type::Level, 1), 2);
    // The index counts along the order values across all groups: Intro at 0, then B at 20. Going
    // group by group, as GetLevelsInOrder does, would give A.
    EXPECT_EQ(NameOrNone(configuration->GetLevel(1)), "B") << "by order";
    // Within group 1 the count starts again, so B is 0 and C is 1.
    EXPECT_EQ(NameOrNone(configuration->GetLevel(1, 1)), "C");
    EXPECT_EQ(NameOrNone(configuration->GetLevel(9)), "none");
    // An index past the end finds nothing, but a negative one raises.
    EXPECT_THROW(configuration->GetLevel(-1), System::IndexOutOfRangeException);
    EXPECT_EQ(NameOrNone(configuration->GetLevelOfType(Type::Level, 0)), "A") << "in list order";
    EXPECT_EQ(NameOrNone(configuration->GetLevelOfType(Type::Level, 1, 1)), "C");
    EXPECT_EQ(configuration->FindLevelIndex(Type::Level, "A"), 1);
    // A level of that name but another type counts as not found, reported as -1.
    EXPECT_EQ(configuration->FindLevelIndex(Type::Other, "A"), -1);
    bool several = false;
    // A and B share the scene. B is chosen because 20 is below 25, and the flag tells the caller
    // that there was more than one candidate.
    EXPECT_EQ(NameOrNone(configuration->FindFirstForScene("Shared", several)), "B");
    EXPECT_TRUE(several);
    // The flag is still true from the call before, so this also shows that the query writes false
    // and does not just leave it alone.
    EXPECT_EQ(NameOrNone(configuration->FindFirstForScene("Solo", several)), "C");
    EXPECT_FALSE(several);
    EXPECT_EQ(configuration->FindGroupByName("World")->id, 1);
    // Id 0 belongs to the default group, which is found by id and by name without having been
    // added. Get() compares the objects themselves.
    EXPECT_EQ(configuration->FindGroupById(0).Get(), configuration->get_defaultGroup().Get());
    EXPECT_EQ(configuration->FindGroupByName(Texts::kDefaultGroupName).Get(), configuration->get_defaultGroup().Get());
    EXPECT_FALSE(configuration->FindGroupById(7));
    EXPECT_EQ((*configuration->levels)[2]->get_group()->name, "World");
    EXPECT_EQ(configuration->FindGroupByName("World")->GetLevels()->Count(), 2);
}

TEST_F(PelkariLevelConfiguration, NewGroupsTakeTheNextFreeIdAndLevelsOnlyJoinTheirOwnGroups)
{
    Ref<PelLevelConfiguration> configuration = MakeActiveConfiguration();
    // A created group reserves nothing until it is added: this one is dropped, and id 1 can be
    // used on the next line.
    EXPECT_EQ(configuration->CreateGroup()->id, 1);
    configuration->AddGroup(1, "One");
    configuration->AddGroup(5, "Five");
    Ref<PelConfigurationGroup> made = configuration->CreateGroup();
    // The new id is the highest one plus one: 1 and 5 give 6, and the gap from 2 to 4 is not
    // filled.
    EXPECT_EQ(made->id, 6);
    EXPECT_EQ(made->name, Texts::kNewGroupName);
    EXPECT_EQ(configuration->groups->Count(), 2) << "made, not added";
    EXPECT_THROW(MakeRef<PelConfigurationGroup>(nullptr, 3), PelAssertionException);

    Ref<PelConfigurationLevel> level = configuration->CreateLevel();
    EXPECT_EQ(level->name, Texts::kNewLevelName);
    EXPECT_TRUE(level->lockedByDefault);
    EXPECT_EQ(level->get_configuration().Get(), configuration.Get());
    level->set_group((*configuration->groups)[1]);
    EXPECT_EQ(level->groupId, 5);
    Ref<PelLevelConfiguration> other = QuarnEngine::ScriptableObject::New<PelLevelConfiguration>();
    // The other configuration is empty, so its new group has id 1, just like "One" here. The id
    // alone would match; the refusal has to come from the group's owner.
    EXPECT_THROW(level->set_group(other->CreateGroup()), PelAssertionException);
    EXPECT_THROW(level->set_group(nullptr), System::NullReferenceException);
    // Neither refused call changed the level.
    EXPECT_EQ(level->groupId, 5);

    // Extensions: only those of the configuration, by identity.
    Ref<PelLevelExtension> listed = MakeRef<PelLevelExtension>("Intro");
    configuration->extensions->Add(listed);
    level->set_extension(listed);
    // The level stores the id of the extension and not the object.
    EXPECT_EQ(level->extensionId, listed->id);
    EXPECT_TRUE(level->get_hasExtension());
    harness.Log().ExpectError(Texts::kExtensionNotInConfiguration);
    // A foreign extension is refused with a logged error, not with an exception as for groups, and
    // the level keeps the one it had.
    level->set_extension(MakeRef<PelLevelExtension>("Stranger"));
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(level->extensionId, listed->id);
    // Unlike a group, an extension may be null, which clears the id.
    level->set_extension(nullptr);
    EXPECT_EQ(level->extensionId, "");
    EXPECT_EQ(listed->id.size(), 36u);
    EXPECT_NE(listed->id, MakeRef<PelLevelExtension>("Another")->id);
}

TEST_F(PelkariLevelConfiguration, ALevelKeptAfterItsConfigurationWentHasNoConfiguration)
{
    Ref<PelConfigurationLevel> level;
    {
        Ref<PelLevelConfiguration> configuration = QuarnEngine::ScriptableObject::New<PelLevelConfiguration>();
        level = configuration->AddLevel("Orphan", Type::Level, 0);
        // Destroying the configuration and then leaving the block leaves the level without its
        // owner, so every call below has to cope with a back reference that leads nowhere.
        QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(configuration));
    }
    EXPECT_FALSE(level->get_configuration());
    // The level was added to group 0, but a group is reached through the configuration, so not
    // even the default group is found.
    EXPECT_FALSE(level->get_group());
    EXPECT_FALSE(level->HasDuplicateName());
}

TEST_F(PelkariLevelConfiguration, ValidityNeedsSceneObjectsAndUniqueNamesAndBuildOrderListsExtensionScenesSecond)
{
    Ref<PelLevelConfiguration> configuration = MakeActiveConfiguration();
    configuration->AddGroup(1, "World");
    Ref<PelConfigurationLevel> first = AddSceneLevel(*configuration, "A", "SceneA", Type::Level, 1);
    Ref<PelConfigurationLevel> second = AddSceneLevel(*configuration, "B", "SceneB", Type::Level, 0);
    Ref<QuarnEngine::GameObject> sceneAsset = QuarnEngine::GameObject::New("SceneAsset");
    // Both levels share one scene object, and the configuration is still valid: the object has to
    // be present, not unique.
    first->sceneObject = sceneAsset;
    second->sceneObject = sceneAsset;
    Ref<PelLevelExtension> extension = MakeRef<PelLevelExtension>("Frame");
    Ref<PelLevelScene> intro = MakeRef<PelLevelScene>();
    intro->sceneName = "Intro";
    intro->sceneObject = sceneAsset;
    extension->scenesBefore->Add(intro);
    // The extension is listed in the configuration but set on no level, and its scenes still count
    // for validity and for the build order.
    configuration->extensions->Add(extension);
    EXPECT_TRUE(configuration->IsValid());
    // The two levels are in different groups, so names have to be unique across the whole
    // configuration.
    second->name = "A";
    EXPECT_TRUE(first->HasDuplicateName());
    EXPECT_FALSE(configuration->IsValid()) << "two levels named alike";
    second->name = "B";
    extension->scenesAfter->Add(MakeRef<PelLevelScene>());
    EXPECT_FALSE(configuration->IsValid()) << "an extension scene without its scene object";
    // Without the incomplete scene the configuration has no other flaw, so the next failure has a
    // single cause.
    extension->scenesAfter->Clear();
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(sceneAsset));
    EXPECT_FALSE(first->IsValid()) << "a destroyed scene object";

    std::vector<std::string> scenes;
    // The list is built although the scene object is destroyed by now. B is in the default group
    // and gives SceneB first, the extension's Intro is inserted after it, and SceneA of group 1
    // follows.
    const auto built = configuration->GetScenesInBuildOrder();
    for (int32_t i = 0; i < built->Count(); ++i)
        scenes.push_back((*built)[i]->sceneName);
    EXPECT_EQ(scenes, (std::vector<std::string>{"SceneB", "Intro", "SceneA"})) << "by group, then order; the extensions' scenes second";
}

// The start is left to each test because the assets have to be in the resources before the player
// runs.
class PelkariLevelConfigurationAssets : public PelkariLevelTest
{
};

// Three groups and levels of types 0 and 1, enabled for the first time when the player loads them.
void FillThreeGroups(PelLevelConfiguration& configuration)
{
    configuration.active = true;
    for (int32_t id : {1, 2, 3})
        configuration.AddGroup(id, "G" + std::to_string(id));
    // Groups 0 and 2 begin with a level of type Other ahead of a playable one, group 1 has
    // playable levels alone, and group 3 has no playable level.
    const struct
    {
        const char* name;
        Type type;
        int32_t group;
    } levels[] = {{"D-info", Type::Other, 0}, {"D-1", Type::Level, 0}, {"D-2", Type::Level, 0}, {"G1-1", Type::Level, 1},
                  {"G1-2", Type::Level, 1}, {"G2-info", Type::Other, 2}, {"G2-1", Type::Level, 2}, {"G3-info", Type::Other, 3}};
    for (const auto& level : levels)
    {
        Ref<PelConfigurationLevel> made = AddSceneLevel(configuration, level.name, "Menu", level.type, level.group);
        // New levels start locked, so they are unlocked here; a lock seen after the start was then
        // set by the first enable.
        made->lockedByDefault = false;
    }
    // Version 0 marks data that has not been through its first enable, which raises it to 1.
    configuration.dataVersion = 0;
}

TEST_F(PelkariLevelConfigurationAssets, TheFirstEnableLocksAllButTheFirstPlayableLevelOfEachGroupOnce)
{
    StartWithScenes({"Menu"}, {FillThreeGroups});
    const Ref<PelLevelConfiguration> configuration = PelLevel::get_activeConfiguration();
    ASSERT_TRUE(configuration);
    EXPECT_EQ(configuration->dataVersion, 1);
    std::vector<std::string> unlocked;
    for (int32_t i = 0; i < configuration->levels->Count(); ++i)
    {
        const Ref<PelConfigurationLevel>& level = (*configuration->levels)[i];
        EXPECT_EQ(level->get_configuration().Get(), configuration.Get()) << "owners restored at enable";
        if (!level->lockedByDefault)
            unlocked.push_back(level->name);
    }
    // D-info and G2-info are passed over because of their type. Group 3 offers no playable level,
    // so nothing in it stays unlocked.
    EXPECT_EQ(unlocked, (std::vector<std::string>{"D-1", "G1-1", "G2-1"}));

    // A second enable changes nothing, even where the data was changed since.
    (*configuration->levels)[2]->lockedByDefault = false;
    // Index 2 is D-2, which the first enable had locked. With the version at 1 the locking is not
    // repeated, so the change made above survives.
    configuration->OnEnable();
    EXPECT_FALSE((*configuration->levels)[2]->lockedByDefault);
    EXPECT_EQ(configuration->dataVersion, 1);
}

TEST_F(PelkariLevelConfigurationAssets, OfSeveralActiveConfigurationsTheHighestPriorityStaysActive)
{
    StartWithScenes({"Menu"}, {[](PelLevelConfiguration& low) {
                                   low.active = true;
                                   low.priority = -1;
                               },
                               [](PelLevelConfiguration& high) {
                                   high.active = true;
                                   high.priority = 3;
                               }});
    const auto all = PelLevelConfiguration::LoadAll();
    ASSERT_EQ(all->Length(), 2);
    const Ref<PelLevelConfiguration> kept = PelLevelConfiguration::GetActive();
    ASSERT_TRUE(kept);
    EXPECT_EQ(kept->priority, 3);
    // The message names the asset that is kept: the second callback filled "Levels 2", whose
    // priority 3 beats -1.
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kKeptActiveBefore) + "Levels 2" + Texts::kKeptActiveAfter), 1u);
    // The losing asset has its active flag switched off, which is why the search below finds one
    // candidate and logs nothing more.
    for (int32_t i = 0; i < all->Length(); ++i)
        EXPECT_EQ((*all)[i]->active, (*all)[i].Get() == kept.Get());
    EXPECT_EQ(PelLevelConfiguration::FindActive().Get(), kept.Get());
    EXPECT_EQ(harness.Log().CountContaining(Texts::kKeptActiveBefore), 1u) << "one active now: no message";

    // Activating the other one deactivates this one and tells both.
    int changes = 0;
    kept->add_changed(PelLevelConfiguration::ChangedCallback::FromFunction([&changes] { ++changes; }));
    // The position of the kept asset in the array is not assumed, so the other one is picked by
    // identity.
    const Ref<PelLevelConfiguration> other = (*all)[0].Get() == kept.Get() ? (*all)[1] : (*all)[0];
    other->set_active(true);
    EXPECT_FALSE(kept->active);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(PelLevel::get_activeConfiguration().Get(), other.Get()) << "the level API follows";
}

// What a level-API member raises without an active configuration: "assertion" (the configuration
// check's, with its text), "null reference", or "nothing".
std::string LevelApiFailureOf(const std::function<void()>& call)
{
    // An exception of another type is not caught here and fails the calling test.
    try
    {
        call();
    }
    catch (const PelAssertionException& failure)
    {
        // The text is compared as well, so an assertion raised for a different reason cannot pass
        // as the configuration check.
        return failure.GetMessage() == Texts::kNoConfiguration ? "assertion" : "other assertion";
    }
    catch (const System::NullReferenceException&)
    {
        return "null reference";
    }
    return "nothing";
}

// Each row holds one call with its expected outcome in both situations, so the two tests below
// share the table.
struct LevelApiMemberCase
{
    const char* name;
    std::function<void()> call;
    const char* withoutAssets;
    const char* withInactiveAssets;
};

// Members with the configuration check assert when the resources hold no configuration at all; with
// assets that are all inactive the check passes, and every member fails on the missing configuration.
const std::vector<LevelApiMemberCase>& LevelApiMemberCases()
{
    static const std::vector<LevelApiMemberCase> cases{
        {"LoadLevelByName", [] { PelLevel::LoadLevelByName("A"); }, "assertion", "null reference"},
        {"HasNextLevel", [] { PelLevel::HasNextLevel(); }, "assertion", "null reference"},
        {"GetAllLevelNames", [] { PelLevel::GetAllLevelNames(); }, "assertion", "null reference"},
        {"currentLevelName", [] { PelLevel::get_currentLevelName(); }, "null reference", "null reference"},
        {"LoadFirstLevel", [] { PelLevel::LoadFirstLevel(); }, "null reference", "null reference"},
    };
    return cases;
}

TEST_F(PelkariLevelConfigurationAssets, WithoutAnyConfigurationAssetCheckedMembersFailTheirAssertion)
{
    StartWithScenes({"Menu"});
    EXPECT_EQ(PelLevelConfiguration::LoadAll()->Length(), 0);
    EXPECT_FALSE(PelLevel::get_hasActiveConfiguration());
    for (const LevelApiMemberCase& c : LevelApiMemberCases())
        EXPECT_EQ(LevelApiFailureOf(c.call), c.withoutAssets) << c.name;
}

TEST_F(PelkariLevelConfigurationAssets, WithOnlyInactiveConfigurationsMembersFailOnTheMissingConfiguration)
{
    StartWithScenes({"Menu"}, {[](PelLevelConfiguration&) {}});
    EXPECT_EQ(PelLevelConfiguration::LoadAll()->Length(), 1);
    EXPECT_TRUE(PelLevel::get_hasActiveConfiguration()) << "an asset exists, though none is active";
    // The check asks whether an asset exists, so a member can pass it and still get an empty
    // configuration. That turns the "assertion" rows of the table into "null reference".
    EXPECT_FALSE(PelLevel::get_activeConfiguration());
    EXPECT_GE(harness.Log().CountContaining(Texts::kNoActiveConfiguration), 1u);
    for (const LevelApiMemberCase& c : LevelApiMemberCases())
        EXPECT_EQ(LevelApiFailureOf(c.call), c.withInactiveAssets) << c.name;
}

TEST_F(PelkariLevelConfigurationAssets, ALevelNamedLikeTheProfileSetIsReportedAndRefused)
{
    // The expectation is set before the start because the name may be reported as soon as the
    // configuration is loaded.
    harness.Log().ExpectError(Texts::kReservedLevelNameAfter);
    StartWithScenes({"Menu"}, {[](PelLevelConfiguration& configuration) {
        configuration.active = true;
        AddSceneLevel(configuration, "Plain", "Menu");
        AddSceneLevel(configuration, PelLevelProfile::ProfileSetName, "Menu");
    }});
    ASSERT_TRUE(PelLevel::get_activeConfiguration());
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_TRUE(PelLevelProfile::IsLockedSet("Plain")) << "the other levels get their locks";
    harness.Log().ExpectError(Texts::kReservedLevelNameAfter);
    // The profile's own properties are kept in a set of this name beside the sets of the levels. A
    // write for a level so named would land among them, so it is refused with an error.
    PelLevelProfile::SetCompleted(PelLevelProfile::ProfileSetName, true);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_FALSE(PelLevelProfile::IsCompleted(PelLevelProfile::ProfileSetName));
    EXPECT_FALSE(PelLevelProfile::IsProfilePropertySet(Texts::kCompletedProperty)) << "nothing reached the profile's own set";
}
} // namespace
} // namespace pelkaritest
