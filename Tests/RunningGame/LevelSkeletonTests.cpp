// The demo level as the player plays it without input: what its camera shows, the player's body coming
// to rest on the ground heard by its contact machine, the enemies' trees patrolling and raising their
// alert when the body enters their zone.
#include <cmath>
#include <string>

#include "RunningGameSupport.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Kits/Wobblix/WobblixBody.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace runninggame
{
namespace
{
using Layout = DemoLevelLayout;
using scripting::Ref;

int ReadCounter(const Ref<Quarn::BehaviourTree::TreeOwnerBehavior>& tree)
{
    auto counter = scripting::Ref<Quarn::BehaviourTree::SharedInt>(
        dynamic_cast<Quarn::BehaviourTree::SharedInt*>(tree->FindVariable(Layout::kCounterVariable).Get()));
    return counter ? counter->ReadValue() : -1;
}

bool ReadAlerted(const Ref<Quarn::BehaviourTree::TreeOwnerBehavior>& tree)
{
    auto alerted = scripting::Ref<Quarn::BehaviourTree::SharedBool>(
        dynamic_cast<Quarn::BehaviourTree::SharedBool*>(tree->FindVariable(Layout::kAlertedVariable).Get()));
    return alerted && alerted->ReadValue();
}

Ref<QuarnEngine::GameObject> ReadTarget(const Ref<Quarn::BehaviourTree::TreeOwnerBehavior>& tree)
{
    auto target = scripting::Ref<Quarn::BehaviourTree::SharedGameObject>(
        dynamic_cast<Quarn::BehaviourTree::SharedGameObject*>(tree->FindVariable(Layout::kTargetVariable).Get()));
    return target ? target->ReadValue() : nullptr;
}
} // namespace

using LevelSkeleton = RunningGameTest;

// The player's own start on the demo data finds every script class and method it looks up.
TEST_F(LevelSkeleton, AGoodStartFindsEveryClassAndMethodItLooksUp)
{
    Frames(2);
    for (const char* missing : {"Unable to find type", "Unable to find method", "couldn't be found"})
        EXPECT_EQ(harness.Log().CountContaining(missing), 0u) << missing << "\n" << harness.Log().Printed();
}

TEST_F(LevelSkeleton, TheBodySettlesOnTheGroundAndItsContactMachineIsGroundedWithTheGroundAsLastHit)
{
    EXPECT_EQ(StateOf(Layout::kPlayerName, Layout::kContactsMachine), Layout::kAirState) << "the body starts in the air";
    Frames(100);
    EXPECT_EQ(StateOf(Layout::kPlayerName, Layout::kContactsMachine), Layout::kGroundedState);
    Ref<Quarn::StateMachine::PlovanFSM> contacts = Machine(Layout::kPlayerName, Layout::kContactsMachine);
    ASSERT_TRUE(contacts);
    Ref<Quarn::StateMachine::FsmGameObject> lastHit = contacts->GetVariableSet()->GetGameObjectVariable(Layout::kLastHitVariable);
    ASSERT_TRUE(lastHit);
    ASSERT_TRUE(lastHit->ReadValue());
    EXPECT_EQ(lastHit->ReadValue()->get_name(), Layout::kBoxes[0].name);

    // At rest on the ground, where it was put, its lowest points on the ground's top.
    const Vector3f at = PlayerPosition();
    EXPECT_NEAR(at.x, Layout::kPlayerStart[0], 0.05f);
    EXPECT_GT(at.y, Layout::kGroundTop);
    EXPECT_LT(at.y, Layout::kGroundTop + Layout::kPlayerSize);
    EXPECT_EQ(StateOf(Layout::kCoinName, Layout::kCoinMachine), Layout::kCoinWaitingState) << "nothing rolled over the coin";
}

TEST_F(LevelSkeleton, TheCameraShowsTheLevelInTheColoursOfItsData)
{
    Frames(60);
    const std::vector<ColorRGBA32> pixels = ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kPixelWidth * kPixelHeight));
    auto check = [&](const char* what, const Vector3f& world, ColorRGBA32 expected) {
        int x = 0, y = 0;
        ASSERT_TRUE(ScreenPixelOf(world, x, y)) << what << " is off screen";
        const ColorRGBA32 seen = pixels[static_cast<size_t>(y * kPixelWidth + x)];
        EXPECT_TRUE(SameColor(seen, expected)) << what << " at " << x << "," << y << " shows " << Describe(seen) << ", not "
                                               << Describe(expected);
    };
    check("the ground", Layout::At(Layout::kBoxes[0].center), Layout::kBoxColor);
    check("the right wall", Layout::At(Layout::kBoxes[2].center), Layout::kBoxColor);
    check("the coin", Layout::At(Layout::kCoinCenter), Layout::kCoinColor);
    check("the player", PlayerPosition(), Layout::kPlayerColor);
    for (const Layout::Enemy& enemy : Layout::kEnemies)
        check(enemy.name, Layout::At(enemy.center), Layout::kEnemyColor);
    // Half-way between the player and the binary enemy, well above the ground: nothing but background.
    check("the background", Vector3f(0.5f * (Layout::kPlayerStart[0] + Layout::kEnemies[0].center[0]), 1.0f, 0.0f), Layout::kBackgroundColor);
}

TEST_F(LevelSkeleton, EachEnemyCountsAPatrolRoundEverySecondWhileThePlayerIsAway)
{
    for (const Layout::Enemy& enemy : Layout::kEnemies)
    {
        Ref<Quarn::BehaviourTree::TreeOwnerBehavior> tree = Tree(enemy.name);
        ASSERT_TRUE(tree) << enemy.name;
    }
    // Rounds end after 1 s of game time each: at 0.02 s a frame, a round every 50 frames or so.
    Frames(10);
    for (const Layout::Enemy& enemy : Layout::kEnemies)
        EXPECT_EQ(ReadCounter(Tree(enemy.name)), 0) << enemy.name;
    int rounds[Layout::kEnemyCount] = {0, 0};
    for (int second = 1; second <= 3; ++second)
    {
        Frames(52);
        for (int i = 0; i < Layout::kEnemyCount; ++i)
        {
            const int counter = ReadCounter(Tree(Layout::kEnemies[i].name));
            EXPECT_EQ(counter, rounds[i] + 1) << Layout::kEnemies[i].name << " after " << second << " s";
            rounds[i] = counter;
            EXPECT_FALSE(ReadAlerted(Tree(Layout::kEnemies[i].name))) << Layout::kEnemies[i].name;
        }
    }
}

TEST_F(LevelSkeleton, AnEnemyRaisesItsAlertInTheFrameTheBodyEntersItsZone)
{
    Frames(20);
    for (const Layout::Enemy& enemy : Layout::kEnemies)
    {
        SCOPED_TRACE(enemy.name);
        Ref<Quarn::BehaviourTree::TreeOwnerBehavior> tree = Tree(enemy.name);
        ASSERT_TRUE(tree);
        ASSERT_FALSE(ReadAlerted(tree));
        const std::string line = std::string(enemy.name) + Layout::kAlertLogSuffix;
        ASSERT_EQ(harness.Log().Count(line), 0u);

        // The body moved into the zone at rest: the next physics step has its points enter the trigger.
        PlayerBody()->SetPositionAndRotation(QuarnEngine::Vector3(enemy.center[0], enemy.center[1], 0.0f), QuarnEngine::Vector3());
        int frames = 0;
        while (!ReadAlerted(tree) && frames < 5)
        {
            Frames(1);
            ++frames;
        }
        ASSERT_TRUE(ReadAlerted(tree)) << "no alert within 5 frames";
        EXPECT_LE(frames, 2);
        Ref<QuarnEngine::GameObject> target = ReadTarget(tree);
        ASSERT_TRUE(target);
        EXPECT_EQ(target->get_tag(), Layout::kDemoTag);
        EXPECT_EQ(harness.Log().Count(line), 1u) << "one log line in the frame of the alert";
    }
}
} // namespace runninggame
