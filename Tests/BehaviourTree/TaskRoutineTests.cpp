/*
 * Exercises named task routines and the life of the tree owner inside a small test scene. A task
 * looks a routine up by name, starts it on the owner it was given, and the owner keeps the records
 * under that name until the routine ends or is stopped. Calling Frame() moves the routines on, so
 * each trace shows how far one got. The later tests cover the owner's start, stop and change of
 * tree without a manager, and the making and destroying of the single manager in play mode.
 */
#include <string>
#include <vector>

#include "BehaviourTreeTestSupport.h"
#include "Scripts/BehaviourTree/BehaviorManager.h"
#include "Scripts/BehaviourTree/ExternalTreeAsset.h"
#include "Scripts/BehaviourTree/Loading/TreeSource.h"
#include "Runtime/Core/PlayEnvironment.h"
#include "Scripts/BehaviourTree/TaskRoutines.h"
#include "Scripts/BehaviourTree/TreeStoredNames.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/Engine/Coroutine.h"
#include "TreeSceneTestSupport.h"

using namespace Quarn::BehaviourTree;
using BehaviourTreeTests::DerivedRoutineAction;
using BehaviourTreeTests::RoutineAction;
using scripting::MakeRef;
using scripting::Ref;

class TaskRoutineTest : public TreeSceneTest
{
protected:
    Ref<RoutineAction> MakeTask(const Ref<TreeOwnerBehavior>& owner, bool derived = false)
    {
        // The derived reference is converted by hand because both branches of the conditional need
        // one common type.
        Ref<RoutineAction> task = derived ? Ref<RoutineAction>(MakeRef<DerivedRoutineAction>()) : MakeRef<RoutineAction>();
        task->SetOwner(owner.Get());
        return task;
    }
};

TEST_F(TaskRoutineTest, RoutinesComeFromTheClassTableAndItsBases)
{
    EXPECT_NE(FindTaskRoutine(scripting::ClassOf<RoutineAction>(), "Patrol"), nullptr);
    // Comparing the two pointers shows that the derived class reaches the very entry of its base,
    // not an equal one of its own.
    EXPECT_EQ(FindTaskRoutine(scripting::ClassOf<DerivedRoutineAction>(), "Hold"), FindTaskRoutine(scripting::ClassOf<RoutineAction>(), "Hold"));
    // Names are matched by exact case, so "patrol" does not find "Patrol".
    EXPECT_EQ(FindTaskRoutine(scripting::ClassOf<RoutineAction>(), "patrol"), nullptr);
    EXPECT_EQ(FindTaskRoutine(scripting::ClassOf<TreeAction>(), "Patrol"), nullptr);
}

TEST_F(TaskRoutineTest, AMissingRoutineIsReportedAndNothingIsRecorded)
{
    Ref<TreeOwnerBehavior> owner = AddBehaviour<TreeOwnerBehavior>("Guard");
    ASSERT_NE(owner, nullptr);
    Ref<RoutineAction> task = MakeTask(owner);
    // An unknown name gives a null result and one logged message holding that name, not an
    // exception.
    EXPECT_EQ(task->StartRoutine("Wander"), nullptr);
    ASSERT_EQ(log.messages.size(), 1u);
    EXPECT_NE(log.messages[0].find("Wander"), std::string::npos) << log.messages[0];
    EXPECT_EQ(owner->GetRoutineRecords("Wander"), nullptr);
}

TEST_F(TaskRoutineTest, ARoutineRunsOnTheOwnerAndLeavesTheTableWhenItEnds)
{
    Ref<TreeOwnerBehavior> owner = AddBehaviour<TreeOwnerBehavior>("Guard");
    Ref<RoutineAction> task = MakeTask(owner, true); // the routine comes from the base class
    EXPECT_NE(task->StartRoutine("Patrol"), nullptr);
    // The first step runs inside StartRoutine itself: "patrol 1" is there before any frame has
    // passed.
    EXPECT_EQ(task->trace, (std::vector<std::string>{"patrol 1"}));
    ASSERT_NE(owner->GetRoutineRecords("Patrol"), nullptr);
    for (int frame = 0; frame < 4; ++frame)
        Frame();
    EXPECT_EQ(task->trace, (std::vector<std::string>{"patrol 1", "patrol 2", "patrol done"}));
    // A finished routine takes its name along, so the lookup gives null and not an empty list.
    EXPECT_EQ(owner->GetRoutineRecords("Patrol"), nullptr);
    // The streamed messages[0] is evaluated only when the check fails, which means the list has an
    // entry to show.
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

TEST_F(TaskRoutineTest, OneStopEndsEveryRoutineOfTheNameAndTheNameGoesWithTheLast)
{
    Ref<TreeOwnerBehavior> owner = AddBehaviour<TreeOwnerBehavior>("Guard");
    Ref<RoutineAction> first = MakeTask(owner);
    Ref<RoutineAction> second = MakeTask(owner);
    // The arguments 1 and 2 tell the two traces apart, although both routines share one name on
    // one owner.
    first->StartRoutine("Hold", scripting::Value(int32_t(1)));
    second->StartRoutine("Hold", scripting::Value(int32_t(2)));
    ASSERT_NE(owner->GetRoutineRecords("Hold"), nullptr);
    EXPECT_EQ(owner->GetRoutineRecords("Hold")->size(), 2u);
    Frame();
    // The stop goes through the first task but also ends the second task's routine, because it
    // works by name on the shared owner. Each trace holds one entry from the start and one from
    // the single frame before the stop; the two later frames add none.
    first->StopRoutine("Hold");
    Frame();
    Frame();
    EXPECT_EQ(first->trace, (std::vector<std::string>{"hold 1", "hold 1"}));
    EXPECT_EQ(second->trace, (std::vector<std::string>{"hold 2", "hold 2"}));
    EXPECT_EQ(owner->GetRoutineRecords("Hold"), nullptr);
}

TEST_F(TaskRoutineTest, StopAllEndsEveryRoutineAtOnceAndEmptiesTheTable)
{
    Ref<TreeOwnerBehavior> owner = AddBehaviour<TreeOwnerBehavior>("Guard");
    Ref<RoutineAction> task = MakeTask(owner);
    task->StartRoutine("Hold", scripting::Value(int32_t(5)));
    task->StartRoutine("Patrol");
    // No frame has passed yet, so each routine has made just its starting step, and the two frames
    // below must add nothing.
    task->StopAllRoutines();
    EXPECT_EQ(owner->GetRoutineRecords("Hold"), nullptr);
    EXPECT_EQ(owner->GetRoutineRecords("Patrol"), nullptr);
    Frame();
    Frame();
    EXPECT_EQ(task->trace, (std::vector<std::string>{"hold 5", "patrol 1"}));
}

class TreeOwnerSceneTest : public TreeSceneTest
{
};

TEST_F(TreeOwnerSceneTest, WithoutAManagerTheOwnerStartsStopsAndSwitchesTreesQuietly)
{
    Ref<TreeOwnerBehavior> owner = AddBehaviour<TreeOwnerBehavior>("Guard");
    ASSERT_NE(owner, nullptr);
    EXPECT_FALSE(owner->GetInitialized());
    Frame();
    EXPECT_TRUE(owner->GetInitialized()); // "Start" ran; outside play mode no manager is made
    EXPECT_EQ(BehaviorManager::Instance(), nullptr);
    owner->StopTree(true);
    EXPECT_FALSE(owner->GetIsPaused());

    // The flag is set by hand so that its reset by SetExternalTree can be seen.
    owner->GetSource()->SetHasLoaded(true);
    Ref<ExternalTreeAsset> asset = MakeRef<ExternalTreeAsset>();
    asset->nativePtr = reinterpret_cast<::Object*>(asset.Get()); // a live asset; never followed
    owner->SetExternalTree(asset);
    EXPECT_FALSE(owner->GetSource()->GetHasLoaded()); // the next EnsureLoaded loads again
    EXPECT_EQ(owner->GetExternalTree(), asset);
    owner->GetSource()->SetHasLoaded(true);
    owner->SetExternalTree(asset); // the same asset: nothing to reload
    EXPECT_TRUE(owner->GetSource()->GetHasLoaded());
    asset->nativePtr = nullptr;
    EXPECT_TRUE(log.messages.empty()) << log.messages[0];
}

TEST_F(TreeOwnerSceneTest, InPlayModeOneManagerIsMadeOnItsOwnGameObject)
{
    PlayEnvironment playing = GetPlayEnvironment();
    // This copy is taken before isPlaying changes, so it can put the environment back as it was.
    const PlayEnvironment outside = playing;
    playing.isPlaying = true;
    SetPlayEnvironment(playing);
    Ref<BehaviorManager> manager = BehaviorManager::CreateIfMissing();
    // Play mode is left before the assertion: a failing ASSERT_NE returns from the test at once
    // and would otherwise leave play mode on for the tests that follow.
    SetPlayEnvironment(outside);
    ASSERT_NE(manager, nullptr);
    EXPECT_EQ(BehaviorManager::Instance(), manager.Get());
    EXPECT_EQ(manager->get_gameObject()->get_name(), TreeStoredNames::kBehaviorManagerObjectName);
    SetPlayEnvironment(playing);
    EXPECT_EQ(BehaviorManager::CreateIfMissing(), nullptr); // one exists
    SetPlayEnvironment(outside);
    // Destroying the game object clears Instance() within the same call; no frame is needed in
    // between.
    QuarnEngine::Object::DestroyImmediate(manager->get_gameObject());
    EXPECT_EQ(BehaviorManager::Instance(), nullptr);
    DestroyScriptAssetOf(scripting::ClassOf<BehaviorManager>());
}
