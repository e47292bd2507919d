// The demo level as the player plays it without input: what its camera shows, the player's body coming
// to rest on the ground heard by its contact machine, the enemies' trees patrolling and raising their
// alert when the body enters their zone.
#include <cmath>
#include <string>

#include "RunningGameSupport.h"
#include "Scripts/BehaviourTree/SharedVariableTypes.h"
#include "Scripts/BehaviourTree/TreeOwnerBehavior.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Wobblix/WobblixBody.h"
#include "Scripts/StateMachine/FsmVariableSet.h"
#include "Scripts/StateMachine/PlovanFSM.h"

namespace runninggame
{
namespace
{
using Layout = DemoLevelLayout;
using scripting::Ref;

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

TEST_F(LevelSkeleton, TheCameraShowsTheLevelInThePicturesOfItsData)
{
    Frames(60);
    const std::vector<ColorRGBA32> pixels = ReadPixels();
    ASSERT_EQ(pixels.size(), static_cast<size_t>(kPixelWidth * kPixelHeight));
    auto seenAt = [&](const char* what, const Vector3f& world, ColorRGBA32& seen) {
        int x = 0, y = 0;
        if (!ScreenPixelOf(world, x, y))
        {
            ADD_FAILURE() << what << " is off screen";
            return false;
        }
        seen = pixels[static_cast<size_t>(y * kPixelWidth + x)];
        return true;
    };
    auto check = [&](const char* what, const Vector3f& world, DemoImage image) {
        ColorRGBA32 seen{};
        if (seenAt(what, world, seen))
            EXPECT_TRUE(ShowsImage(seen, image)) << what << " shows " << Describe(seen);
    };
    check("the ground", Layout::At(Layout::kBoxes[0].center), DemoImage::GroundTile);
    check("the right wall", Layout::At(Layout::kBoxes[2].center), DemoImage::GroundTile);
    for (const Layout::Coin& coin : Layout::kCoins)
        check(coin.name, Layout::At(coin.center), DemoImage::Coin);
    check("the player", PlayerPosition(), DemoImage::Ball);
    for (const Layout::Enemy& enemy : Layout::kEnemies)
    {
        Ref<QuarnEngine::GameObject> face = Object(std::string(enemy.name) + Layout::kEnemyFaceSuffix);
        ASSERT_TRUE(face) << enemy.name;
        const QuarnEngine::Vector3 at = face->get_transform()->get_position();
        check(enemy.name, Vector3f(at.x, at.y, 0.0f), DemoImage::EnemyFace);
    }
    // Half-way between the player and the binary enemy, well above the ground: nothing but background.
    ColorRGBA32 seen{};
    if (seenAt("the background", Vector3f(0.5f * (Layout::kPlayerStart[0] + Layout::kEnemies[0].center[0]), 0.5f, 0.0f), seen))
        EXPECT_TRUE(SameColor(seen, Layout::kBackgroundColor)) << Describe(seen);
}
} // namespace runninggame
