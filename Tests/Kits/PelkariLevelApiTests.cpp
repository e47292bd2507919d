// The level API on real loads: the current level resolved from the scene the player starts in, loads
// by name, order and group with what they record, the searches by profile state, and extensions that
// play scenes before and after a level.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "PelkariLevelSupport.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/AsyncOperation.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelLevel.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Pelkari/LevelFlow/PelSceneLoader.h"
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
using scripting::MakeRef;
using Type = PelLevelType;

// Sets only the scene name, which is all that the extension lists in this file need.
Ref<PelLevelScene> ApiScene(const std::string& sceneName)
{
    Ref<PelLevelScene> scene = MakeRef<PelLevelScene>();
    scene->sceneName = sceneName;
    return scene;
}

// Adds nothing to the base fixture. Each test passes its own filler function to StartWithScenes,
// because the start scene and the levels that use it differ from test to test.
class PelkariLevelApi : public PelkariLevelTest
{
};

// Two levels share the start scene (orders 20 and 10); other kinds of entries sit between the levels.
void FillSharedStart(PelLevelConfiguration& configuration)
{
    configuration.active = true;
    // Twenty is listed before Ten although its order is higher, so a lookup that went by list
    // position would give a different start level. Sorted by order the entries are Ten, Note,
    // Twenty, Story, Bee.
    const struct
    {
        const char* name;
        const char* scene;
        Type type;
        int32_t order;
        const char* arguments;
    } levels[] = {{"Twenty", "Shared", Type::Level, 20, "late"}, {"Ten", "Shared", Type::Level, 10, "early"}, {"Note", "Notes", Type::Other, 15, ""},
                  {"Story", "Notes", Type::Other, 25, ""}, {"Bee", "Bee", Type::Level, 30, "bee line"}};
    for (const auto& level : levels)
    {
        Ref<PelConfigurationLevel> made = AddSceneLevel(configuration, level.name, level.scene, level.type);
        // Replaces the order that came with the new level, leaving gaps between the values on
        // purpose of the cases: sorting matters, not consecutive numbers.
        made->order = level.order;
        made->arguments = level.arguments;
    }
}

TEST_F(PelkariLevelApi, TheStartSceneGivesTheLowestOrderLevelAndALoadRecordsBeforeTheSceneArrives)
{
    // The scene Shared comes first and is therefore the start scene. Both Ten and Twenty use it,
    // and order 10 beats order 20.
    StartWithScenes({"Shared", "Bee", "Notes"}, {FillSharedStart});
    EXPECT_EQ(PelLevel::get_currentLevelName(), "Ten");
    EXPECT_EQ(PelLevel::get_arguments(), "early");
    // The message appears once although the name and the arguments have both been read by now: a
    // name that was resolved is kept and not looked up again.
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kSeveralLevelsBefore) + "Ten" + Texts::kSeveralLevelsAfter), 1u);
    // Numbers start at 1 and count only levels of the given type, in order: Ten is 1, Twenty 2 and
    // Bee 3. For type Other, Note is 1 and Story 2. An unknown name gives -1.
    EXPECT_EQ(PelLevel::GetLevelNumber("Bee", Type::Level), 3) << "the third playable level, other entries between";
    EXPECT_EQ(PelLevel::GetLevelNumber("Story", Type::Other), 2);
    EXPECT_EQ(PelLevel::GetLevelNumber("Nowhere", Type::Level), -1);

    // The load changes the records immediately and the scene in the next frame. Code that runs
    // between the two sees the new level name while the old scene is still there.
    PelLevel::LoadLevelByName("Bee");
    EXPECT_EQ(PelLevel::get_lastPlayedLevelName(), "Ten");
    EXPECT_EQ(PelLevel::get_currentLevelName(), "Bee");
    EXPECT_EQ(PelLevel::get_arguments(), "bee line");
    EXPECT_EQ(LoadedScene(), "Shared") << "not loaded yet";
    harness.StepFrame();
    EXPECT_EQ(LoadedScene(), "Bee");
    EXPECT_FALSE(PelLevel::get_isInExtension());

    // An unknown name is reported as an error and not thrown: the load does nothing, the loadable
    // check answers false and the progress is 0.
    harness.Log().ExpectError(std::string(Texts::kLevelNotConfigured) + "Nowhere");
    PelLevel::LoadLevelByName("Nowhere");
    EXPECT_FALSE(PelLevel::CanStreamedLevelBeLoaded("Nowhere"));
    EXPECT_EQ(PelLevel::GetStreamProgressForLevel("Nowhere"), 0.0f);
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_TRUE(PelLevel::CanStreamedLevelBeLoaded("Bee"));
    EXPECT_FALSE(PelLevel::CanStreamedLevelBeLoaded("Ten")) << "the engine is asked for the level's name, which is no scene";
    // The step gives a wrongly queued load the chance to show. Scene and current level both stay
    // Bee, so the failed load left the records alone too.
    harness.StepFrame();
    EXPECT_EQ(LoadedScene(), "Bee");
    EXPECT_EQ(PelLevel::get_currentLevelName(), "Bee");
}

TEST_F(PelkariLevelApi, AStartSceneThatNoLevelUsesIsReportedOnEveryRead)
{
    // Lobby is the start scene but belongs to no level; the one configured level uses Bee.
    StartWithScenes({"Lobby", "Bee"}, {[](PelLevelConfiguration& configuration) {
                         configuration.active = true;
                         AddSceneLevel(configuration, "Bee", "Bee");
                     }});
    const std::string error = std::string(Texts::kSceneWithoutLevelBefore) + "Lobby" + Texts::kSceneWithoutLevelAfter;
    harness.Log().ExpectError(error);
    EXPECT_EQ(PelLevel::get_currentLevelName(), "");
    EXPECT_EQ(PelLevel::get_currentLevelName(), "");
    EXPECT_EQ(PelLevel::get_arguments(), "");
    EXPECT_TRUE(harness.Log().CheckErrors());
    // The count is taken after all three reads. The two reads of the name account for both
    // reports, so reading the arguments adds none.
    EXPECT_EQ(harness.Log().Count(error), 2u) << "the name stays none, so each read resolves again";
}

// Default group A1 A2, then group Hills H1 H2 (H1 of another kind), then Caves C1.
void FillGroups(PelLevelConfiguration& configuration)
{
    configuration.active = true;
    configuration.AddGroup(1, "Hills");
    configuration.AddGroup(2, "Caves");
    // The only level of this set that starts unlocked, which gives the lock searches one known
    // exception.
    AddSceneLevel(configuration, "A1", "A1", Type::Level, 0)->lockedByDefault = false;
    AddSceneLevel(configuration, "A2", "A2", Type::Level, 0);
    // The different type makes filtered and unfiltered lookups disagree: after A2 comes H1 without
    // a filter, but H2 for type Level.
    AddSceneLevel(configuration, "H1", "H1", Type::Other, 1);
    AddSceneLevel(configuration, "H2", "H2", Type::Level, 1);
    AddSceneLevel(configuration, "C1", "C1", Type::Level, 2);
    configuration.dataVersion = 1;
}

TEST_F(PelkariLevelApi, NeighboursFirstLevelsAndGroupsFollowTheOrder)
{
    // Starting in A2, the last level of the default group, separates the scopes: there is a next
    // level, but none inside the group.
    StartWithScenes({"A2", "A1", "H1", "H2", "C1"}, {FillGroups});
    ASSERT_EQ(PelLevel::get_currentLevelName(), "A2");
    EXPECT_EQ(PelLevel::get_currentGroupName(), Texts::kDefaultGroupName);
    EXPECT_TRUE(PelLevel::HasNextLevel());
    EXPECT_FALSE(PelLevel::HasNextLevelInGroup());
    EXPECT_EQ(PelLevel::GetNextLevelName(), "H1");
    EXPECT_EQ(PelLevel::GetNextLevelName(Type::Level), "H2");
    EXPECT_EQ(PelLevel::GetPreviousLevelName(), "A1");
    EXPECT_EQ(PelLevel::GetNextLevelNameAfter("H2"), "C1");
    EXPECT_EQ(PelLevel::GetNextLevelNameAfter("C1"), "") << "none after the last";
    // An unknown level to start from is an assertion failure and throws, unlike a known last
    // level, which gives an empty string.
    EXPECT_THROW(PelLevel::GetNextLevelNameAfter("Nowhere"), PelAssertionException);
    EXPECT_TRUE(PelLevel::HasFirstLevelInGroup(Type::Level, "Hills"));
    // A known group without a level of the type simply answers false. The unknown group below also
    // answers false, but logs an error first.
    EXPECT_FALSE(PelLevel::HasFirstLevelInGroup(Type::Extra, "Hills"));
    harness.Log().ExpectError(std::string(Texts::kNoGroupForFirst) + "Swamp");
    EXPECT_FALSE(PelLevel::HasFirstLevelInGroup("Swamp"));
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_EQ(ItemsOf(PelLevel::GetAllLevelNames("Hills")), (std::vector<std::string>{"H1", "H2"}));
    // The type filter drops H1 and keeps the order of the groups: default, Hills, Caves.
    EXPECT_EQ(ItemsOf(PelLevel::GetAllLevelNames(Type::Level)), (std::vector<std::string>{"A1", "A2", "H2", "C1"}));

    // From A2 the type filter skips H1, so the load goes to H2 and into another group. A2 becomes
    // the last played level.
    PelLevel::LoadNextLevel(Type::Level);
    harness.StepFrame();
    EXPECT_EQ(LoadedScene(), "H2");
    EXPECT_EQ(PelLevel::get_lastPlayedLevelName(), "A2");
    EXPECT_EQ(PelLevel::get_currentGroupName(), "Hills");
    EXPECT_EQ(PelLevel::GetPreviousLevelName(), "H1");
    // H2 is the last level of Hills, so the group scope leaves nothing to load although C1 follows
    // outside it. The error is the only effect, and the current level stays H2.
    harness.Log().ExpectError(Texts::kNoNextLevelOfType);
    PelLevel::LoadNextLevelInGroup(Type::Level);
    EXPECT_TRUE(harness.Log().CheckErrors());
    // Takes the group from the current level, H2, and uses no type filter, so H1 is chosen
    // although it is of another kind. The load after it ignores groups and returns to A1.
    PelLevel::LoadFirstLevelInGroup();
    harness.StepFrame();
    EXPECT_EQ(LoadedScene(), "H1") << "the group's level with the smallest order";
    PelLevel::LoadFirstLevel(Type::Level);
    harness.StepFrame();
    EXPECT_EQ(LoadedScene(), "A1");

    // The asynchronous load returns its operation and records the level at once, as the
    // synchronous one does; only the scene has to be waited for.
    Ref<QuarnEngine::AsyncOperation> operation = PelLevel::LoadLevelByNameAsync("C1");
    ASSERT_TRUE(operation);
    EXPECT_EQ(PelLevel::get_currentLevelName(), "C1");
    // Background loads run on the loader thread: the frames they take follow the machine.
    harness.StepFramesUntil([&] { return operation->get_isDone(); });
    EXPECT_TRUE(operation->get_isDone());
    EXPECT_EQ(LoadedScene(), "C1");
    // C1 is the last level of all. With nothing to load, the asynchronous call logs the error and
    // returns a null reference, so a caller has to test the operation before waiting on it.
    harness.Log().ExpectError(Texts::kNoNextLevel);
    EXPECT_FALSE(PelLevel::LoadNextLevelAsync());
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(PelkariLevelApi, SearchesWalkGroupByGroupAndAskTheProfile)
{
    StartWithScenes({"A1"}, {FillGroups});
    // The first access seeded the locks: only A1 starts unlocked.
    EXPECT_EQ(PelLevel::FindFirstUnlockedLevelName(), "A1");
    // Every level except A1 is locked, so the first locked one is A2 and the last is C1.
    EXPECT_EQ(PelLevel::FindFirstLockedLevelName(), "A2");
    EXPECT_EQ(PelLevel::FindLastLockedLevelName(), "C1");
    EXPECT_EQ(PelLevel::FindFirstCompletedLevelName(), "");
    // The later level is completed first. The results still follow the configuration: A2 is the
    // first completed level and H2 the last.
    PelLevelProfile::SetCompleted("H2", true);
    PelLevelProfile::SetCompleted("A2", true);
    EXPECT_EQ(PelLevel::FindFirstCompletedLevelName(), "A2");
    EXPECT_EQ(PelLevel::FindLastCompletedLevelName(), "H2");
    EXPECT_EQ(PelLevel::FindFirstCompletedLevelName("Caves"), "");
    EXPECT_EQ(PelLevel::FindLastLevelName(Type::Other), "H1");
    // An unknown group gives an empty name like a search without a match; the logged error is what
    // distinguishes them.
    harness.Log().ExpectError(std::string(Texts::kNoGroupForSearch) + "Swamp");
    EXPECT_EQ(PelLevel::FindFirstLockedLevelName("Swamp"), "");
    EXPECT_TRUE(harness.Log().CheckErrors());

    // Without a stored lock the level's own default decides.
    PelLevelProfile::Reset();
    // A reset brings the stored locks back for the configured levels, so A2 has one again straight
    // away.
    EXPECT_TRUE(PelLevelProfile::IsLockedSet("A2"));
    const Ref<PelLevelConfiguration> configuration = PelLevel::get_activeConfiguration();
    // Added after the locks were stored, so there is no entry for it. In Caves, C1 has a stored
    // lock and is passed over, and Fresh is found through its own default.
    Ref<PelConfigurationLevel> fresh = AddSceneLevel(*configuration, "Fresh", "A1", Type::Level, 2);
    fresh->lockedByDefault = false;
    EXPECT_FALSE(PelLevelProfile::IsLockedSet("Fresh"));
    EXPECT_EQ(PelLevel::FindFirstUnlockedLevelName("Caves"), "Fresh");
    // Counts the predicate's calls to show the direction and the early stop. The search starts in
    // the last group, and A1, A2 and H1 are not asked once H2 accepts.
    int asked = 0;
    EXPECT_EQ(PelLevel::FindLastLevelName(PelLevel::LevelPredicate::FromFunction([&asked](const Ref<PelConfigurationLevel>& level) {
                  ++asked;
                  return level->name == "H2";
              })),
              "H2");
    EXPECT_EQ(asked, 3) << "Fresh and C1, then H2 accepts";
}

// A quest level wrapped in two scenes before and one after.
void FillQuest(PelLevelConfiguration& configuration)
{
    configuration.active = true;
    // Has no extension, so tests use it as the place outside one.
    AddSceneLevel(configuration, "Home", "Home");
    // Quest becomes a sequence of four scenes with the progress as index: Before1 at 0, Before2 at
    // 1, its own scene Level at 2 and After at 3.
    Ref<PelConfigurationLevel> quest = AddSceneLevel(configuration, "Quest", "Level");
    quest->arguments = "hard";
    Ref<PelLevelExtension> extension = MakeRef<PelLevelExtension>("Quest frame");
    extension->scenesBefore->Add(ApiScene("Before1"));
    extension->scenesBefore->Add(ApiScene("Before2"));
    extension->scenesAfter->Add(ApiScene("After"));
    configuration.extensions->Add(extension);
    quest->extensionId = extension->id;
    // Uses the same scene as Quest but has no scenes before it, so its own scene is at progress 0
    // and After at 1.
    Ref<PelConfigurationLevel> plain = AddSceneLevel(configuration, "Plain", "Level");
    Ref<PelLevelExtension> afterOnly = MakeRef<PelLevelExtension>("Plain frame");
    afterOnly->scenesAfter->Add(ApiScene("After"));
    configuration.extensions->Add(afterOnly);
    plain->extensionId = afterOnly->id;
}

TEST_F(PelkariLevelApi, ASceneLoaderContinuesTheExtensionInTheFrameItsCountReachesAndOtherwiseTestsItsLevel)
{
    StartWithScenes({"Home", "Before1", "Before2", "Level", "After"}, {FillQuest});
    // The loader acts in the frame whose number equals waitFrames. For 3, two frames pass without
    // effect and the third continues; for 1 the first frame does. 0 behaves like 1, since no frame
    // comes earlier.
    const struct
    {
        int32_t waitFrames;
        int framesBefore;
    } cases[] = {{3, 2}, {1, 0}, {0, 0}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.waitFrames);
        // Loading Quest again restarts its sequence at progress 0, even though the previous case
        // left it in Before2.
        PelLevel::LoadLevelByName("Quest");
        harness.StepFrame();
        ASSERT_EQ(LoadedScene(), "Before1");
        // Created after the scene has arrived, so the loader's first frame is the next step and
        // the count is not shifted by the load.
        const Ref<PelSceneLoader> loader = QuarnEngine::GameObject::New("Loader")->AddComponent<PelSceneLoader>();
        loader->waitFrames = c.waitFrames;
        for (int frame = 0; frame < c.framesBefore; ++frame)
        {
            harness.StepFrame();
            EXPECT_EQ(PelLevel::get_currentExtensionProgress(), 0) << "not asked before its frame";
        }
        // The continue moves the progress in the frame in which it is asked, and the scene follows
        // one frame later. That is why the progress and the scene are checked after separate
        // steps.
        harness.StepFrame();
        EXPECT_EQ(PelLevel::get_currentExtensionProgress(), 1) << "asked in its frame";
        harness.StepFrame();
        EXPECT_EQ(LoadedScene(), "Before2");
        EXPECT_FALSE(loader->get_isTestMode());
        EXPECT_EQ(loader->get_progress(), 0.0f) << "no background load";
    }

    // Started outside an extension: test mode, its level looked up, and the next level in its frame.
    PelLevel::LoadLevelByName("Home");
    harness.StepFrame();
    ASSERT_FALSE(PelLevel::get_isInExtension());
    // This loader keeps its default wait, which the checks below show to be three frames.
    const Ref<PelSceneLoader> loader = QuarnEngine::GameObject::New("Loader")->AddComponent<PelSceneLoader>();
    // Outside an extension the loader looks this level up. A name that is not configured gives one
    // error and does not stop the count towards the next level.
    loader->testLevelName = "Nowhere";
    harness.Log().ExpectError(Texts::kLoaderNoSuchTestLevel);
    harness.StepFrames(2);
    EXPECT_TRUE(loader->get_isTestMode());
    EXPECT_EQ(harness.Log().CountContaining(std::string(Texts::kLoaderNoSuchTestLevel) + "Nowhere"), 1u);
    EXPECT_EQ(harness.Log().CountContaining(Texts::kLoaderNextLevel), 0u);
    harness.StepFrame();
    EXPECT_EQ(harness.Log().CountContaining(Texts::kLoaderNextLevel), 1u) << "the third frame loads the next level";
    // The extra frames show that the loader acts when the count is reached and not in each frame
    // after it.
    harness.StepFrames(2);
    EXPECT_EQ(harness.Log().CountContaining(Texts::kLoaderNextLevel), 1u) << "once";
    EXPECT_TRUE(harness.Log().CheckErrors());
}

// A progress set before the start of the sequence is not its end: the continue takes the index after it
// and fails there, with the progress moved on.
TEST_F(PelkariLevelApi, AProgressBeforeTheSequenceContinuesIntoAnIndexFailure)
{
    StartWithScenes({"Home", "Before1", "Before2", "Level", "After"}, {FillQuest});
    PelLevel::LoadLevelByName("Quest");
    harness.StepFrame();
    ASSERT_EQ(LoadedScene(), "Before1");
    PelLevel::set_currentExtensionProgress(-3);
    // A progress of -3 still counts as continuable, because it is not the end of the sequence.
    EXPECT_TRUE(PelLevel::CanContinueExtension());
    // The progress is raised before the scene is fetched, so the exception leaves it one further
    // on: -3 becomes -2 here, and the asynchronous variant moves it to -1. Neither failure is
    // reported as the end of the extension.
    EXPECT_THROW(PelLevel::ContinueExtension(), System::ArgumentOutOfRangeException);
    EXPECT_EQ(PelLevel::get_currentExtensionProgress(), -2);
    EXPECT_THROW(PelLevel::ContinueExtensionAsync(), System::ArgumentOutOfRangeException);
    EXPECT_EQ(PelLevel::get_currentExtensionProgress(), -1);
    EXPECT_EQ(harness.Log().CountContaining(Texts::kExtensionAtEnd), 0u);
    // From -1 the next index is 0, the first valid one, so this continue succeeds.
    PelLevel::ContinueExtension();
    harness.StepFrame();
    EXPECT_EQ(LoadedScene(), "Before1") << "from -1 the first scene of the sequence";
}

TEST_F(PelkariLevelApi, AnExtensionPlaysItsScenesAroundTheLevelOneContinueAtATime)
{
    StartWithScenes({"Home", "Before1", "Before2", "Level", "After"}, {FillQuest});
    ASSERT_EQ(PelLevel::get_currentLevelName(), "Home");
    EXPECT_FALSE(PelLevel::get_isInExtension());
    PelLevel::LoadLevelByName("Quest");
    harness.StepFrame();
    EXPECT_EQ(LoadedScene(), "Before1");
    EXPECT_EQ(PelLevel::get_currentExtensionProgress(), 0);
    EXPECT_EQ(PelLevel::get_currentLevelName(), "Quest");
    EXPECT_EQ(PelLevel::get_lastPlayedLevelName(), "Home");
    EXPECT_EQ(PelLevel::get_arguments(), "hard");
    EXPECT_TRUE(PelLevel::get_isInExtension());
    // Holds what follows Before1. The loop's step equals the expected progress, so step 1 matches
    // index 0, the scene Before2.
    const char* expected[] = {"Before2", "Level", "After"};
    for (int32_t step = 1; step <= 3; ++step)
    {
        SCOPED_TRACE(step);
        EXPECT_TRUE(PelLevel::CanContinueExtension());
        PelLevel::ContinueExtension();
        harness.StepFrame();
        EXPECT_EQ(LoadedScene(), expected[step - 1]);
        EXPECT_EQ(PelLevel::get_currentExtensionProgress(), step);
        EXPECT_EQ(PelLevel::get_currentLevelName(), "Quest");
    }
    // Before the loop the last played level was Home. On reaching the scene Level at progress 2
    // the current level was recorded again, so it now counts as its own predecessor.
    EXPECT_EQ(PelLevel::get_lastPlayedLevelName(), "Quest") << "the level's own scene recorded it again";
    EXPECT_FALSE(PelLevel::CanContinueExtension());
    harness.Log().ExpectError(Texts::kExtensionAtEnd);
    // Both variants log the error at the end of the sequence and leave scene and progress alone;
    // the asynchronous one returns a null operation. The frame stepped afterwards would reveal a
    // load queued by mistake.
    PelLevel::ContinueExtension();
    EXPECT_FALSE(PelLevel::ContinueExtensionAsync());
    EXPECT_TRUE(harness.Log().CheckErrors());
    harness.StepFrame();
    EXPECT_EQ(LoadedScene(), "After");
    EXPECT_EQ(PelLevel::get_currentExtensionProgress(), 3);

    // Reloading in the background reloads the scene that is there, not the level.
    Ref<QuarnEngine::AsyncOperation> reload = PelLevel::ReloadCurrentLevelAsync();
    ASSERT_TRUE(reload);
    harness.StepFramesUntil([&] { return reload->get_isDone(); });
    EXPECT_EQ(LoadedScene(), "After");
    EXPECT_EQ(PelLevel::get_currentExtensionProgress(), 3);
    // Waits until the application reports no load in progress, so the next start does not overlap
    // the reload.
    harness.StepFramesUntil([] { return !QuarnEngine::Application::get_isLoadingLevel(); });

    // Without before-scenes the level itself comes first; the asynchronous start records the same.
    Ref<QuarnEngine::AsyncOperation> start = PelLevel::LoadLevelByNameAsync("Plain");
    ASSERT_TRUE(start);
    EXPECT_EQ(PelLevel::get_lastPlayedLevelName(), "Quest");
    EXPECT_EQ(PelLevel::get_currentLevelName(), "Plain");
    // Progress 0 here means the level's own scene, not a scene before it: the index counts
    // positions in whatever sequence the extension yields.
    EXPECT_EQ(PelLevel::get_currentExtensionProgress(), 0);
    harness.StepFramesUntil([&] { return start->get_isDone(); });
    EXPECT_EQ(LoadedScene(), "Level");
    harness.Log().ExpectError(Texts::kLevelNotConfigured);
    PelLevel::LoadLevelByName("Nothing");
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_TRUE(PelLevel::get_isInExtension()) << "a failed load keeps the extension";

    // Outside an extension the members warn.
    PelLevel::LoadLevelByName("Home");
    harness.StepFrame();
    EXPECT_FALSE(PelLevel::CanContinueExtension());
    PelLevel::ContinueExtension();
    EXPECT_EQ(harness.Log().CountContaining(Texts::kNotInExtensionCanContinue), 1u);
    EXPECT_EQ(harness.Log().CountContaining(Texts::kNotInExtensionContinue), 1u);
}

TEST_F(PelkariLevelApi, StartingInTheLevelsOwnSceneResumesTheExtensionAfterItsBeforeScenes)
{
    StartWithScenes({"Level", "Home", "Before1", "Before2", "After"}, {[](PelLevelConfiguration& configuration) {
                         // The filler adds Home, Quest and Plain in that order, so index 2 is
                         // Plain. If it stayed, two levels would share the start scene.
                         FillQuest(configuration);
                         // Only the quest uses the start scene.
                         configuration.levels->RemoveAt(2);
                     }});
    ASSERT_EQ(PelLevel::get_currentLevelName(), "Quest");
    ASSERT_TRUE(PelLevel::get_currentExtension());
    // Two scenes come before the level, so its own scene is at index 2. Resuming there and not at
    // 0 makes the next continue go to After at 3, with the scenes before the level skipped.
    EXPECT_EQ(PelLevel::get_currentExtensionProgress(), 2);
    PelLevel::ContinueExtension();
    harness.StepFrame();
    EXPECT_EQ(LoadedScene(), "After");
    EXPECT_EQ(PelLevel::get_currentExtensionProgress(), 3);
}
} // namespace
} // namespace pelkaritest
