// The soft-body kit's demo in the level: the pinned grid holds its middle row, the follower sits on the
// jumper's first point, and the jumper, resting on its ledge, stands on two points and keeps jumping.
#include <algorithm>

#include "RunningGameSupport.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Rigidbody2D.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Wobblix/WobblixBody.h"
#include "Scripts/Kits/Wobblix/WobblixPointRecord.h"
#include "Scripts/Kits/Wobblix/Demo/WobblixRandomJumper.h"

namespace runninggame
{
namespace
{
using Layout = DemoLevelLayout;

scripting::Ref<Wobblix::WobblixBody> BodyOn(const char* name)
{
    scripting::Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::Find(name);
    return owner ? owner->GetComponent<Wobblix::WobblixBody>() : nullptr;
}
} // namespace

using SoftBodyDemo = RunningGameTest;

TEST_F(SoftBodyDemo, TheGridHoldsItsMiddleRowAndTheFollowerRidesTheJumpersFirstPoint)
{
    Frames(2);
    scripting::Ref<Wobblix::WobblixBody> grid = BodyOn(Layout::kGridName);
    scripting::Ref<Wobblix::WobblixBody> jumper = BodyOn(Layout::kJumperName);
    ASSERT_TRUE(grid && jumper);
    ASSERT_TRUE(grid->get_points());
    ASSERT_EQ(grid->get_points()->Count(), 16);
    for (int32_t i = 0; i < 16; ++i)
    {
        const scripting::Ref<Wobblix::WobblixPointRecord> record = grid->get_points()->Get(i);
        if (record->isPlaceholder)
            continue;
        ASSERT_TRUE(record->get_body2D());
        EXPECT_EQ(record->get_body2D()->get_isKinematic(), i >= 8 && i <= 11) << "record " << i;
    }

    Frames(100);
    scripting::Ref<QuarnEngine::GameObject> follower = QuarnEngine::GameObject::Find(Layout::kFollowerName);
    ASSERT_TRUE(follower);
    const QuarnEngine::Vector3 first = jumper->get_points()->Get(0)->get_transform()->get_position();
    const QuarnEngine::Vector3 follows = follower->get_transform()->get_position();
    EXPECT_NEAR(follows.x, first.x, 0.15f);
    EXPECT_NEAR(follows.y, first.y, 0.15f);
}

TEST_F(SoftBodyDemo, TheJumperStandsOnTwoPointsOnItsLedgeAndJumpsFromIt)
{
    Frames(2);
    scripting::Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::Find(Layout::kJumperName);
    ASSERT_TRUE(owner);
    scripting::Ref<Wobblix::WobblixBody> jumper = owner->GetComponent<Wobblix::WobblixBody>();
    scripting::Ref<Wobblix::WobblixRandomJumper> jumps = owner->GetComponent<Wobblix::WobblixRandomJumper>();
    ASSERT_TRUE(jumper && jumps);
    ASSERT_TRUE(jumper->get_points());
    const int32_t ledge = QuarnEngine::LayerMask::ToInt(jumps->groundLayers);
    EXPECT_EQ(ledge, 1 << Layout::kGroundLayer);

    // Landed on the ledge from its start, then standing there: every jump restarts the countdown from a
    // fresh delay (a rise), and lifts the body off the ledge.
    Frames(40);
    float previous = jumps->GetCountdown();
    int jumpCount = 0;
    float lowest = 1e9f;
    float highest = -1e9f;
    for (int frame = 0; frame < 250; ++frame)
    {
        Frames(1);
        const float countdown = jumps->GetCountdown();
        jumpCount += countdown > previous ? 1 : 0;
        previous = countdown;
        const float y = jumper->get_points()->Get(0)->get_transform()->get_position().y;
        lowest = std::min(lowest, y);
        highest = std::max(highest, y);
    }
    EXPECT_GE(jumpCount, 3) << "a resting jumper waits for two points on the ledge";
    EXPECT_GT(highest - lowest, 0.1f) << "the jumper never left its ledge";
}
} // namespace runninggame
