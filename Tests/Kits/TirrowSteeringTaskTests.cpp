// The steering tasks over the 2D agent and the rules they share: seek, flee, pursue, wander and patrol
// driven step by step, the prediction of a target's way and the choice of the next waypoint.
#include <set>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/BehaviourTree/Tasks/Movement/SteeringRules.h"
#include "Scripts/BehaviourTree/Tasks/Movement/TirrowSteeringTasks.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Transform.h"
#include "TirrowTestSupport.h"

namespace tirrowtest
{
namespace
{
using namespace Quarn::BehaviourTree::Tasks::Movement;
using Quarn::BehaviourTree::GameObjectList;
using Quarn::BehaviourTree::SharedBool;
using Quarn::BehaviourTree::SharedFloat;
using Quarn::BehaviourTree::SharedGameObject;
using Quarn::BehaviourTree::SharedGameObjectList;
using Quarn::BehaviourTree::SharedVector3;
using Quarn::BehaviourTree::TaskStatus;
using QuarnEngine::Vector3;

// A bare object with nothing but its transform, which is enough for a target or a waypoint.
Ref<QuarnEngine::GameObject> Marker(const std::string& name, Vector2 position)
{
    Ref<QuarnEngine::GameObject> marker = QuarnEngine::GameObject::New(name);
    marker->get_transform()->set_position(Vector3(position.x, position.y, 0.0f));
    return marker;
}

// A movement whose agent moves at a fixed velocity, for the prediction rule.
class FixedVelocity final : public Movement
{
public:
    // Fixed answers that merely fill in the base's interface; the prediction test varies the
    // velocity alone.
    bool SetDestination(Vector3) override { return true; }
    bool HasArrived() override { return false; }
    Vector3 Velocity() override { return velocity; }
    Vector3 velocity;
};

// The rules read the engine's transforms and random numbers: they run on the player too.
class TirrowSteeringRules : public TirrowSceneTest
{
};

TEST_F(TirrowSteeringRules, ThePredictionIsTheFixedDistanceWhileTheAgentIsSlowAndScalesOnceItIsFast)
{
    // Left at the origin, which is what makes the distance to the target at x = 10 exactly 10.
    Ref<QuarnEngine::GameObject> owner = QuarnEngine::GameObject::New("Owner");
    FixedVelocity movement;
    struct Case
    {
        float speed;
        Vector3 expected;
    };
    // Target at x = 10 moved by 0.1 since the last prediction; distance 10, prediction distance 20.
    const Case cases[] = {
        {0.0f, {12.0f, 0, 0}},  // standing: 20 ticks ahead
        {0.5f, {12.0f, 0, 0}},  // exactly distance / 20
        {5.0f, {10.4f, 0, 0}},  // (10 / 5) * 2 ticks ahead
    };
    // The middle case pins the boundary. At speed 0.5 the scaled rule would look (10 / 0.5) * 2 =
    // 40 ticks ahead and give 14, so the expected 12 shows that equality still belongs to the
    // fixed rule.
    for (const Case& c : cases)
    {
        movement.velocity = Vector3(c.speed, 0, 0);
        // Made anew for each case because PredictedPoint overwrites it with the target's present
        // position. Carried over, it would be 10 in the second case, the target would seem to
        // stand still and the prediction would be 10 instead of 12.
        Vector3 last(9.9f, 0, 0);
        const Vector3 predicted = PredictedPoint(movement, *owner->get_transform(), Vector3(10, 0, 0), last, 20.0f, 2.0f);
        EXPECT_NEAR(predicted.x, c.expected.x, 1e-4f) << c.speed;
        EXPECT_EQ(last.x, 10.0f);
    }
}

TEST_F(TirrowSteeringRules, TheNextWaypointNeverRepeatsAtRandomAndAnEmptyCircuitKeepsItsPlace)
{
    // Past the last index the circuit wraps: (2 + 1) % 3 is 0.
    EXPECT_EQ(NextWaypoint(2, 3, false), 0);
    EXPECT_EQ(NextWaypoint(0, 3, false), 1);
    // With a single waypoint the rule against repeating has to give way, since drawing until the
    // index differs would not end.
    EXPECT_EQ(NextWaypoint(0, 1, true), 0);
    EXPECT_EQ(NextWaypoint(4, 0, false), 4) << "no division by an empty count";
    EXPECT_EQ(NextWaypoint(0, 0, true), 0) << "no endless drawing";
    std::set<int32_t> seen;
    // The draws are random, so a single one proves little; 200 make it practically certain that
    // both remaining indices turn up.
    for (int i = 0; i < 200; ++i)
    {
        const int32_t next = NextWaypoint(1, 3, true);
        EXPECT_NE(next, 1);
        seen.insert(next);
    }
    EXPECT_EQ(seen, (std::set<int32_t>{0, 2}));
}

class TirrowSteeringTaskTest : public TirrowSceneTest
{
};

TEST_F(TirrowSteeringTaskTest, SeekFollowsItsTargetAndFallsBackToThePositionWhenTheTargetIsGone)
{
    MapWithBlock();
    Ref<Tirrow::TirrowAgent> agent = AddAgent("Agent", {-3, 3});
    Ref<QuarnEngine::GameObject> quarry = Marker("Quarry", {3, 3});
    Ref<TirrowSeek> seek = AwakenedTaskOf<TirrowSeek>(agent);
    seek->target = SharedGameObject::FromGameObject(quarry);
    // The fallback lies on the other side of the map from the quarry, so the destination tells
    // which was used: x = 3 for the target, y = -3 for the position.
    seek->targetPosition = SharedVector3::FromVector3(Vector3(-3, -3, 0));
    seek->Begin();
    EXPECT_EQ(agent->get_destination().x, 3.0f);
    harness.StepFrame();
    EXPECT_EQ(seek->Step(), TaskStatus::Running);
    // The task's target is not reset, so Step has to notice that the object it still refers to has
    // been destroyed. The destruction is immediate and needs no frame in between.
    QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(quarry.Get()));
    EXPECT_EQ(seek->Step(), TaskStatus::Running);
    EXPECT_EQ(agent->get_destination().y, -3.0f);
    TaskStatus status = TaskStatus::Running;
    // The cap of 400 frames, 8 seconds at 0.02 s each, turns a seek that does not arrive into a
    // failed check instead of an endless loop.
    for (int i = 0; i < 400 && status == TaskStatus::Running; ++i)
    {
        harness.StepFrame();
        status = seek->Step();
    }
    EXPECT_EQ(status, TaskStatus::Success);
}

TEST_F(TirrowSteeringTaskTest, FleeSucceedsOnlyBeyondItsDistance)
{
    // The map reaches from -10 to 10, which leaves room for the flight goal at x = -7.
    MakeMap(Vector2(20, 20));
    Ref<Tirrow::TirrowAgent> agent = AddAgent("Agent", {-2, 0});
    Ref<QuarnEngine::GameObject> chaser = Marker("Chaser", {1, 0});
    Ref<TirrowFlee> flee = AwakenedTaskOf<TirrowFlee>(agent);
    flee->target = SharedGameObject::FromGameObject(chaser);
    flee->fleeDistance = SharedFloat::FromFloat(3.0f);
    flee->Begin();
    // The agent at -2 and the chaser at 1 are 3 apart, equal to the flee distance, so the
    // comparison must be strict.
    EXPECT_EQ(flee->Step(), TaskStatus::Running) << "exactly at the distance is not far enough";
    EXPECT_EQ(agent->get_destination().x, -7.0f) << "five units straight away from the chaser";
    // No frame has been stepped, so the agent is still at -2 and the gap is now 4, beyond the
    // distance of 3.
    chaser->get_transform()->set_position(Vector3(2, 0, 0));
    EXPECT_EQ(flee->Step(), TaskStatus::Success);

    // Flee has no position to fall back on as seek does, so a missing target is an error here.
    flee->target = SharedGameObject::FromGameObject(nullptr);
    EXPECT_THROW(flee->Step(), System::NullReferenceException);
}

TEST_F(TirrowSteeringTaskTest, PursuitFirstHeadsForWhereTheTargetStands)
{
    MapWithBlock();
    Ref<Tirrow::TirrowAgent> agent = AddAgent("Agent", {-3, 3});
    Ref<QuarnEngine::GameObject> quarry = Marker("Quarry", {3, 3});
    Ref<TirrowPursue> pursue = AwakenedTaskOf<TirrowPursue>(agent);
    pursue->target = SharedGameObject::FromGameObject(quarry);
    pursue->Begin();
    // The prediction adds multiples of the target's last step, so Begin has to start from a step
    // of zero. A last position left at the origin would count as a step of (3, 3) and put the goal
    // far beyond the quarry.
    EXPECT_EQ(agent->get_destination().x, 3.0f);
    EXPECT_EQ(agent->get_destination().y, 3.0f);
}

TEST_F(TirrowSteeringTaskTest, WanderKeepsRunningAndRestoringLeavesTheSpeedsAlone)
{
    MakeMap(Vector2(20, 20));
    Ref<Tirrow::TirrowAgent> agent = AddAgent("Agent", {0, 0});
    Ref<TirrowWander> wander = AwakenedTaskOf<TirrowWander>(agent);
    // The value differs from the fresh speed of 5, so finding 7 after RestoreDefaults shows that
    // it was not written. The movement base does write its angular speed when restored.
    wander->speed = SharedFloat::FromFloat(7.0f);
    wander->RestoreDefaults();
    EXPECT_EQ(wander->speed->ReadValue(), 7.0f);
    // Set after RestoreDefaults, so that restoring cannot replace it.
    wander->wanderDistance = SharedFloat::FromFloat(3.0f);
    wander->Begin();
    for (int i = 0; i < 30; ++i)
    {
        harness.StepFrame();
        EXPECT_EQ(wander->Step(), TaskStatus::Running);
    }
}

class TirrowPatrolTest : public TirrowSteeringTaskTest
{
protected:
    Ref<TirrowPatrol> PatrolFor(const Ref<Tirrow::TirrowAgent>& agent, const std::vector<Vector2>& points)
    {
        Ref<GameObjectList> list = GameObjectList::New();
        for (size_t i = 0; i < points.size(); ++i)
            list->Add(Marker("Waypoint " + std::to_string(i), points[i]));
        // The task is awakened before it has its waypoints; they need to be in place only by
        // Begin, which picks the first one. No points give an empty list, not a null one.
        Ref<TirrowPatrol> patrol = AwakenedTaskOf<TirrowPatrol>(agent);
        patrol->waypoints = SharedGameObjectList::FromList(list);
        return patrol;
    }
    // The waypoint indices the patrol heads for, each change noted once, over the frames.
    std::vector<int32_t> Walk(TirrowPatrol& patrol, int frames)
    {
        // Starting with the present index keeps the list from ever being empty, so back() is valid
        // below. It also means that a second Walk begins by repeating the index the first one
        // ended on.
        std::vector<int32_t> visited{patrol.GetWaypointIndex()};
        for (int i = 0; i < frames; ++i)
        {
            // The frame comes first, so that Step judges the position the agent has just moved to.
            harness.StepFrame();
            EXPECT_EQ(patrol.Step(), TaskStatus::Running);
            if (patrol.GetWaypointIndex() != visited.back())
                visited.push_back(patrol.GetWaypointIndex());
        }
        return visited;
    }
};

TEST_F(TirrowPatrolTest, APatrolBeginsAtTheNearestWaypointTheLowerOfTwoEquals)
{
    MakeMap();
    Ref<Tirrow::TirrowAgent> agent = AddAgent("Agent", {0, 0});
    // From the origin the first point is about 5.7 away and the other three are all 2 away. Index
    // 1 wins as the lowest of the tie, and the y of 2 confirms that its marker is the goal.
    Ref<TirrowPatrol> patrol = PatrolFor(agent, {{4, 4}, {0, 2}, {2, 0}, {-2, 0}});
    patrol->Begin();
    EXPECT_EQ(patrol->GetWaypointIndex(), 1);
    EXPECT_EQ(agent->get_destination().y, 2.0f);
}

TEST_F(TirrowPatrolTest, AMissingFirstWaypointLeavesTheNearestOfTheOthersToBeginAt)
{
    MakeMap();
    Ref<Tirrow::TirrowAgent> agent = AddAgent("Agent", {0, 0});
    Ref<TirrowPatrol> patrol = PatrolFor(agent, {{4, 4}, {0, 2}});
    // The insertion shifts the others up, so (0, 2) moves from index 1 to 2. The empty entry must
    // be skipped without being taken as the nearest and without renumbering the rest.
    patrol->waypoints->ReadValue()->Insert(0, nullptr);
    patrol->Begin();
    EXPECT_EQ(patrol->GetWaypointIndex(), 2);
    EXPECT_EQ(agent->get_destination().y, 2.0f);
}

TEST_F(TirrowPatrolTest, ARandomPatrolOfTwoAlternates)
{
    MakeMap();
    Ref<Tirrow::TirrowAgent> agent = AddAgent("Agent", {-2, 2});
    // The agent starts 0.1 from waypoint 0, so it begins there and arrives almost at once.
    Ref<TirrowPatrol> patrol = PatrolFor(agent, {{-2, 2.1f}, {2, 2}});
    patrol->randomPatrol = SharedBool::FromBool(true);
    patrol->Begin();
    const std::vector<int32_t> visited = Walk(*patrol, 400);
    // Four entries mean at least three changes of waypoint, enough to show the alternation and not
    // just a single move.
    ASSERT_GE(visited.size(), 4u);
    // The random choice excludes the present waypoint, which with two leaves only the other one,
    // so the order is certain: even entries are 0 and odd ones 1.
    for (size_t i = 0; i < visited.size(); ++i)
        EXPECT_EQ(visited[i], static_cast<int32_t>(i % 2)) << i;
}

TEST_F(TirrowPatrolTest, APauseHoldsTheAgentAtEachWaypointForItsGameTime)
{
    MakeMap();
    Ref<Tirrow::TirrowAgent> agent = AddAgent("Agent", {-2, 2});
    Ref<TirrowPatrol> patrol = PatrolFor(agent, {{-2, 2.1f}, {2, 2}});
    patrol->waypointPauseDuration = SharedFloat::FromFloat(2.0f);
    patrol->Begin();
    // 2 seconds are 100 frames of 0.02 s; the agent stands at its first waypoint all the while.
    const std::vector<int32_t> early = Walk(*patrol, 95);
    // 95 frames are 1.9 seconds, short of the pause.
    EXPECT_EQ(early, (std::vector<int32_t>{0}));
    // Ten more make 105 frames, or 2.1 seconds. The few frames on either side of 100 leave room
    // for the short way to the first waypoint and for the pause to be noticed.
    const std::vector<int32_t> later = Walk(*patrol, 10);
    EXPECT_EQ(later, (std::vector<int32_t>{0, 1}));
}

TEST_F(TirrowPatrolTest, AnEmptyCircuitHoldsThePatrolInPlace)
{
    MakeMap();
    Ref<Tirrow::TirrowAgent> agent = AddAgent("Agent", {1, 1});
    // Both modes are run because each has its own trouble with a count of zero: dividing by it in
    // order, drawing without end at random.
    for (bool random : {false, true})
    {
        Ref<TirrowPatrol> patrol = PatrolFor(agent, {});
        patrol->randomPatrol = SharedBool::FromBool(random);
        patrol->Begin();
        // Walk also checks that every step returns Running, so an empty circuit neither fails nor
        // finishes the task.
        EXPECT_EQ(Walk(*patrol, 5), (std::vector<int32_t>{0})) << random;
        EXPECT_EQ(agent->get_position().x, 1.0f);
    }
}
} // namespace
} // namespace tirrowtest

namespace tirrowtest
{
namespace
{
using namespace Quarn::BehaviourTree::Tasks::Movement;
using Quarn::BehaviourTree::SharedBool;
using Quarn::BehaviourTree::TaskStatus;
using QuarnEngine::Vector3;

class TirrowCoverTest : public TirrowSceneTest
{
protected:
    static constexpr int32_t kCoverLayer = 8;
    Ref<TirrowCover> CoverTaskFor(const Ref<Tirrow::TirrowAgent>& agent)
    {
        // The task is awakened by hand further down, so that the layer mask is already set when
        // Awaken runs.
        Ref<TirrowCover> cover = TaskOwnedBy<TirrowCover>(agent->get_gameObject());
        // A layer mask has one bit for each layer, so 1 << 8 = 256 selects layer 8 alone, the one
        // the wall is put on.
        cover->coverLayerMask.m_Mask = 1 << kCoverLayer;
        cover->Awaken();
        return cover;
    }
};

TEST_F(TirrowCoverTest, CoverIsTheFarSideOfTheFirstWallTheRaysMeetAndTheAgentTurnsToFaceIt)
{
    MakeMap(Vector2(20, 20));
    // A wall to the right of the owner: the rays turn counter-clockwise from up, so they meet it only
    // after turning through the left and the bottom (270 degrees) when enough are cast.
    Ref<QuarnEngine::GameObject> wall = QuarnEngine::GameObject::New("Wall");
    wall->set_layer(kCoverLayer);
    wall->get_transform()->set_position(Vector3(4, 0, 0));
    // With its centre at x = 4 the box covers x from 3.5 to 4.5 and y from -2 to 2.
    wall->AddComponent<QuarnEngine::BoxCollider2D>()->set_size(Vector2(1, 4));
    harness.StepFrame();
    Ref<Tirrow::TirrowAgent> agent = AddAgent("Agent", {0, 0});

    Ref<TirrowCover> tooFew = CoverTaskFor(agent);
    tooFew->raycastStep = Quarn::BehaviourTree::SharedFloat::FromFloat(10.0f);
    tooFew->maxRaycasts = Quarn::BehaviourTree::SharedInt::FromInt(20);
    // Moved off the origin so that the fallback goal (0, 0) cannot be mistaken for standing still.
    // From here the wall begins about 220 degrees round, while 20 rays of 10 degrees reach 200 at
    // most.
    agent->get_transform()->set_position(Vector3(1, 1, 0));
    tooFew->Begin();
    EXPECT_EQ(agent->get_destination().x, 0.0f) << "no cover: the world origin";
    EXPECT_EQ(agent->get_destination().y, 0.0f);
    // Concluded before the second task begins, since both drive the same agent.
    tooFew->Conclude();

    agent->get_transform()->set_position(Vector3(0, 0, 0));
    Ref<TirrowCover> cover = CoverTaskFor(agent);
    cover->raycastStep = Quarn::BehaviourTree::SharedFloat::FromFloat(10.0f);
    // From the origin the wall's near lower corner is about 240 degrees round, so the ray at 250
    // is the first to meet it, well within 30 rays.
    cover->maxRaycasts = Quarn::BehaviourTree::SharedInt::FromInt(30);
    cover->lookAtCoverPoint = SharedBool::FromBool(true);
    cover->Begin();
    // The far face is at 4 + 0.5 = 4.5, not the near one at 3.5 that the ray meets first. The goal
    // lies another 2 beyond it, and both are known as soon as Begin returns.
    EXPECT_NEAR(cover->GetCoverPoint().x, 4.5f, 1e-3f);
    EXPECT_NEAR(agent->get_destination().x, 6.5f, 1e-3f);
    TaskStatus status = TaskStatus::Running;
    for (int i = 0; i < 400 && status == TaskStatus::Running; ++i)
    {
        harness.StepFrame();
        status = cover->Step();
    }
    EXPECT_EQ(status, TaskStatus::Success);
    // Facing the cover point on the wall to its left from where it stopped: about a quarter turn about z.
    const Vector2 at = agent->get_position();
    // Atan2 measures from the x axis, while an unturned agent faces up, hence the 90 taken off;
    // 57.29578 turns radians into degrees. A cover point straight to the left gives 180 - 90 = 90.
    const float facing = QuarnEngine::Mathf::Atan2(cover->GetCoverPoint().y - at.y, cover->GetCoverPoint().x - at.x) * 57.29578f - 90.0f;
    // Compared as angles because the same direction can have two values: a cover point slightly
    // below the agent gives about -179 - 90 = -269, which is the same turn as 91.
    EXPECT_NEAR(QuarnEngine::Mathf::AngleDifference(agent->get_transform()->get_eulerAngles().z, facing), 0.0f, 0.5f);
    // The looser 10 degrees allow for the agent stopping a little off its goal, which tilts the
    // line to the cover point.
    EXPECT_NEAR(QuarnEngine::Mathf::AngleDifference(facing, 90.0f), 0.0f, 10.0f);
}
} // namespace
} // namespace tirrowtest
