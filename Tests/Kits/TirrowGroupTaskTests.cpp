// The group tasks over 2D agents: who counts as a neighbour, where flock members, followers and queue
// members are sent, one step at a time.
#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Tasks/Movement/TirrowGroupTasks.h"
#include "Scripts/Engine/Transform.h"
#include "TirrowTestSupport.h"

namespace tirrowtest
{
namespace
{
using namespace Quarn::BehaviourTree::Tasks::Movement;
using Quarn::BehaviourTree::SharedFloat;
using Quarn::BehaviourTree::SharedGameObject;
using Quarn::BehaviourTree::TaskStatus;
using QuarnEngine::Vector3;

class TirrowGroupTaskTest : public TirrowSceneTest
{
protected:
    void SetUp() override
    {
        TirrowSceneTest::SetUp();
        MakeMap(Vector2(20, 20));
    }
    // A group task over new agents at the positions, awakened.
    template<class T>
    Ref<T> GroupOf(const std::vector<Vector2>& positions)
    {
        Ref<T> task = scripting::MakeRef<T>();
        task->agents = SharedGameObjects::New(static_cast<int32_t>(positions.size()));
        members.clear();
        for (size_t i = 0; i < positions.size(); ++i)
        {
            members.push_back(AddAgent("Member " + std::to_string(i), positions[i]));
            (*task->agents)[static_cast<int32_t>(i)] = SharedGameObject::FromGameObject(members.back()->get_gameObject());
        }
        task->Awaken();
        return task;
    }
    static ::testing::AssertionResult HeadsFor(const Ref<Tirrow::TirrowAgent>& agent, Vector2 expected)
    {
        const Vector2 goal = agent->get_destination();
        if (std::fabs(goal.x - expected.x) < 1e-4f && std::fabs(goal.y - expected.y) < 1e-4f)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "heads for (" << goal.x << ", " << goal.y << ")";
    }

    std::vector<Ref<Tirrow::TirrowAgent>> members;
};

TEST_F(TirrowGroupTaskTest, FlockMembersExactlyTheirRangeApartAreNoNeighboursAndStay)
{
    Ref<TirrowFlock> flock = GroupOf<TirrowFlock>({{-3, 0}, {3, 0}});
    flock->neighborDistance = SharedFloat::FromFloat(6.0f);
    EXPECT_EQ(flock->Step(), TaskStatus::Running);
    EXPECT_TRUE(HeadsFor(members[0], {-3, 0}));
    EXPECT_TRUE(HeadsFor(members[1], {3, 0}));

    // Within range: drawn together by 0.5 and pushed apart by 0.6, a net 0.1 apart, looked 5 ahead.
    flock->neighborDistance = SharedFloat::FromFloat(7.0f);
    flock->Step();
    EXPECT_TRUE(HeadsFor(members[0], {-3.5f, 0}));
    EXPECT_TRUE(HeadsFor(members[1], {3.5f, 0}));
}

TEST_F(TirrowGroupTaskTest, FollowersOfAStandingLeaderGatherOnItSpreadByTheirNeighboursWithinTheSquareRoot)
{
    Ref<QuarnEngine::GameObject> leader = QuarnEngine::GameObject::New("Leader");
    leader->get_transform()->set_position(Vector3(0, 3, 0));
    Ref<TirrowLeaderFollow> follow = GroupOf<TirrowLeaderFollow>({{-1.5f, -3}, {1.5f, -3}, {6, -3}});
    follow->leader = SharedGameObject::FromGameObject(leader);
    follow->Begin();
    follow->Step();
    // The first two are 3 apart (9 is below 10): each is pushed 2 away from the other.
    EXPECT_TRUE(HeadsFor(members[0], {-2, 3}));
    EXPECT_TRUE(HeadsFor(members[1], {2, 3}));
    EXPECT_TRUE(HeadsFor(members[2], {0, 3}));

    // Once the leader has moved, "behind" is the side it came from.
    leader->get_transform()->set_position(Vector3(0, 6, 0));
    follow->Step();
    EXPECT_TRUE(HeadsFor(members[2], {0, 4}));

    follow->leader = SharedGameObject::FromGameObject(nullptr);
    EXPECT_THROW(follow->Begin(), System::NullReferenceException);
}

TEST_F(TirrowGroupTaskTest, AQueueMemberWithAnotherInReachStepsShortAndTheOthersHeadForTheTarget)
{
    Ref<QuarnEngine::GameObject> goal = QuarnEngine::GameObject::New("Goal");
    goal->get_transform()->set_position(Vector3(5, 5, 0));
    // Standing agents look ahead to where they stand: 4 apart is within the square root of 20, 5 is not.
    Ref<TirrowQueue> queue = GroupOf<TirrowQueue>({{-6, -5}, {-2, -5}, {3, -5}});
    queue->target = SharedGameObject::FromGameObject(goal);
    queue->Step();
    EXPECT_TRUE(HeadsFor(members[0], {-6, -5}));
    EXPECT_TRUE(HeadsFor(members[1], {-2, -5}));
    EXPECT_TRUE(HeadsFor(members[2], {5, 5}));
}
} // namespace
} // namespace tirrowtest
