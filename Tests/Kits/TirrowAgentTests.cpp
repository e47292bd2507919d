// The navigation agent: goals taken, refused and retargeted; paths followed frame by frame around a
// block; stops that outrun their path; avoidance of other agents; turning to the heading.
#include <cmath>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Transform.h"
#include "ComponentMenuTestSupport.h"
#include "TirrowTestSupport.h"

namespace tirrowtest
{
namespace
{
using namespace Tirrow;
using QuarnEngine::Vector3;

// What an agent raised, in order: "started", "reached", "invalid", "waypoint", "result:true/false".
struct AgentJournal
{
    // The handlers capture this journal's address, so it must stay in place and outlive the events
    // of the agent it watches. Waypoints go to a counter instead of the list, which lets tests
    // compare the list as an exact sequence however many corners a path has.
    void Watch(TirrowAgent& agent)
    {
        agent.add_OnNavigationStarted(TirrowAgent::Handler::FromFunction([this] { entries.push_back("started"); }));
        agent.add_OnDestinationReached(TirrowAgent::Handler::FromFunction([this] { entries.push_back("reached"); }));
        agent.add_OnDestinationInvalid(TirrowAgent::Handler::FromFunction([this] { entries.push_back("invalid"); }));
        agent.add_OnWaypointReached(TirrowAgent::WaypointHandler::FromFunction([this](Vector2) { ++waypoints; }));
    }
    // The callback writes to the same list as the events, so the order between a goal's result and
    // the agent's events can be checked too.
    Ref<TirrowAgent::ResultHandler> Result()
    {
        return TirrowAgent::ResultHandler::FromFunction([this](bool reached) { entries.push_back(reached ? "result:true" : "result:false"); });
    }
    int Count(const std::string& entry) const { return static_cast<int>(std::count(entries.begin(), entries.end(), entry)); }

    std::vector<std::string> entries;
    int waypoints = 0;
};

class TirrowAgentTest : public TirrowSceneTest
{
protected:
    // Steps until the agent has neither path nor request, at most the frames given; false if it never
    // came to rest. Every frame the agent must stand on walkable ground at z = 0.
    bool RunUntilIdle(Tirrow2D& map, TirrowAgent& agent, int maxFrames)
    {
        for (int i = 0; i < maxFrames; ++i)
        {
            // The step comes before the test for rest, so an agent that is idle on entry still
            // runs one frame.
            harness.StepFrame();
            const Vector3 position = agent.get_transform()->get_position();
            EXPECT_EQ(position.z, 0.0f);
            EXPECT_TRUE(map.PointIsValid(Vector2(position.x, position.y))) << "frame " << i;
            // Both are needed: an agent waiting for a search has no path yet but is not at rest.
            if (!agent.get_hasPath() && !agent.get_pathPending())
                return true;
        }
        return false;
    }
    AgentJournal journal;
};

TEST(TirrowComponents, TheMapTheObstacleAndTheAgentSitInTheNavigationMenu)
{
    kitmenutest::ExpectMenuPaths({
        {scripting::ClassOf<Tirrow2D>(), "Navigation/Tirrow2D"},
        {scripting::ClassOf<TirrowObstacle>(), "Navigation/TirrowObstacle"},
        {scripting::ClassOf<TirrowAgent>(), "Navigation/TirrowAgent"},
    });
}

TEST_F(TirrowAgentTest, AGoalWithinTheArrivalRangeIsReachedAtOnceWithoutARequest)
{
    Ref<Tirrow2D> map = MapWithBlock();
    Ref<TirrowAgent> agent = AddAgent("Agent", {-3, 3});
    journal.Watch(*agent);
    // The goal is 0.3 away, which counts as arrived. The callback runs before the reached event,
    // both inside this call, and no search is started on the map.
    EXPECT_TRUE(agent->SetDestination({-3, 3.3f}, journal.Result()));
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"result:true", "reached"}));
    EXPECT_FALSE(agent->get_pathPending());
    EXPECT_FALSE(map->get_searchInProgress());
}

TEST_F(TirrowAgentTest, AGoalInSightStartsTheAgentBeforeTheCallReturnsAndTheSameGoalAgainChangesNothing)
{
    MapWithBlock();
    Ref<TirrowAgent> agent = AddAgent("Agent", {-3, 3});
    journal.Watch(*agent);
    // Nothing blocks the line at y = 3, so the path is laid inside the call. It holds one point,
    // the goal itself, and the distance left is the full 6.
    EXPECT_TRUE(agent->SetDestination({3, 3}, journal.Result()));
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"started"}));
    ASSERT_EQ(agent->get_activePath()->Count(), 1);
    EXPECT_EQ(agent->get_activePath()->Get(0).x, 3.0f);
    EXPECT_FLOAT_EQ(agent->get_remainingDistance(), 6.0f);

    AgentJournal other;
    // Asking for the goal already being followed returns true but drops the new callback: the
    // first caller is told of the arrival and the second hears nothing.
    EXPECT_TRUE(agent->SetDestination({3, 3}, other.Result()));
    EXPECT_EQ(journal.entries.size(), 1u);
    harness.StepFrames(200);
    EXPECT_EQ(journal.Count("result:true"), 1) << "the first callback stays";
    EXPECT_TRUE(other.entries.empty());
}

TEST_F(TirrowAgentTest, AnAgentWalksAroundABlockFrameByFrameAndArrives)
{
    Ref<Tirrow2D> map = MapWithBlock();
    Ref<TirrowAgent> agent = AddAgent("Agent", {-3, 0.2f});
    journal.Watch(*agent);
    // The block covers the straight way, so the agent has to wait for a search, and its path must
    // turn at one corner at least. That is why a waypoint is expected further down.
    EXPECT_TRUE(agent->SetDestination({3, -0.2f}, journal.Result()));
    EXPECT_TRUE(agent->get_pathPending());
    // The helper also checks the agent's place after each frame, so cutting a corner of the block
    // fails here even if the agent arrives.
    ASSERT_TRUE(RunUntilIdle(*map, *agent, 400));
    EXPECT_EQ(journal.Count("reached"), 1);
    EXPECT_EQ(journal.Count("result:true"), 1);
    EXPECT_EQ(journal.Count("invalid"), 0);
    EXPECT_GE(journal.Count("started"), 1);
    EXPECT_GE(journal.waypoints, 1);
    const Vector2 end = agent->get_position();
    EXPECT_LE((end - Vector2(3, -0.2f)).get_sqrMagnitude(), agent->arrivalDistance);
    EXPECT_EQ(agent->get_currentSpeed(), 0.0f);
}

TEST_F(TirrowAgentTest, AStopOutrunsTheOutstandingPathAndANewerGoalIsNotTakenOverByTheOldAnswer)
{
    MapWithBlock();
    Ref<TirrowAgent> agent = AddAgent("Agent", {-3, 0});
    journal.Watch(*agent);
    // The goal is behind the block, so Stop comes while the request is out. Neither the callback
    // nor an event may follow when the answer arrives.
    agent->SetDestination({3, 0}, journal.Result());
    agent->Stop();
    harness.StepFrames(2);
    EXPECT_TRUE(journal.entries.empty());
    EXPECT_FALSE(agent->get_hasPath());

    // Stopped with a request out, then given another goal behind the block: the old answer comes first
    // and must not become the new goal's path.
    agent->SetDestination({3, 0.5f});
    agent->Stop();
    agent->SetDestination({3, -0.5f});
    harness.StepFrames(2);
    ASSERT_TRUE(agent->get_hasPath());
    // The last point of a path is its goal. The two goals differ in y alone, 0.5 against -0.5, so
    // this point tells which answer the agent took.
    const Vector2 last = agent->get_activePath()->Get(agent->get_activePath()->Count() - 1);
    EXPECT_EQ(last.x, 3.0f);
    EXPECT_EQ(last.y, -0.5f);
}

TEST_F(TirrowAgentTest, GoalsInsideABlockAreRetargetedOrRefused)
{
    Ref<Tirrow2D> map = MapWithBlock();
    Ref<TirrowAgent> agent = AddAgent("Agent", {-3, 3});
    journal.Watch(*agent);
    // With retargeting on, a goal in the block is accepted and moved to the nearest open point,
    // here above the top edge at y = 1.
    EXPECT_TRUE(agent->SetDestination({0.2f, 0.8f}));
    EXPECT_TRUE(map->PointIsValid(agent->get_destination()));
    EXPECT_GT(agent->get_destination().y, 1.0f);
    ASSERT_TRUE(RunUntilIdle(*map, *agent, 400));
    EXPECT_EQ(journal.Count("reached"), 1);

    Ref<TirrowAgent> strict = AddAgent("Strict", {-3, -3});
    strict->retargetInvalidGoals = false;
    AgentJournal refused;
    refused.Watch(*strict);
    // With retargeting off, the same kind of goal is refused inside the call: it returns false,
    // and the callback is told before the invalid event is raised.
    EXPECT_FALSE(strict->SetDestination({0.5f, -0.5f}, refused.Result()));
    EXPECT_EQ(refused.entries, (std::vector<std::string>{"result:false", "invalid"}));
}

TEST_F(TirrowAgentTest, AnEnclosedGoalIsReportedInvalidWhenTheSearchFindsNoWay)
{
    Ref<Tirrow2D> map = MakeMap();
    AddClosedRoom({2, 2}, 1.5f);
    harness.StepFrame();
    Ref<TirrowAgent> agent = AddAgent("Agent", {-3, -3});
    journal.Watch(*agent);
    // The call accepts the goal, since the walls come to light in the search. The refusal follows
    // a frame later through the callback and the event, so a return value of true does not promise
    // that the goal can be reached.
    EXPECT_TRUE(agent->SetDestination({2, 2}, journal.Result()));
    harness.StepFrame();
    EXPECT_EQ(journal.entries, (std::vector<std::string>{"result:false", "invalid"}));
    EXPECT_FALSE(agent->get_pathPending());
}

TEST_F(TirrowAgentTest, WithoutAMapTheAgentRefusesGoalsWithAnErrorAndStaysPut)
{
    Ref<TirrowAgent> agent = AddAgent("Agent", {1, 1});
    // The error is announced before the call that logs it, and CheckErrors at the end settles
    // whether it came.
    harness.Log().ExpectError(TirrowAgent::kNoMapError);
    EXPECT_FALSE(agent->SetDestination({3, 3}));
    harness.StepFrames(3);
    EXPECT_EQ(agent->get_position().x, 1.0f);
    EXPECT_TRUE(harness.Log().CheckErrors());
}

TEST_F(TirrowAgentTest, AgentsWithARadiusPushEachOtherApartAndARadiusOfZeroTakesOneOut)
{
    MakeMap();
    // The mover starts its ramp at 0.04 of full speed: its look-ahead point, 0.04 ahead, lies 0.2 below
    // the resting agent, well inside their joint radius of 1.
    auto velocityAfterOneFrame = [&](float moverRadius, float restingRadius) {
        Ref<TirrowAgent> mover = AddAgent("Mover", {-2, 0});
        Ref<TirrowAgent> resting = AddAgent("Resting", {-1.96f, 0.2f});
        mover->avoidanceRadius = moverRadius;
        resting->avoidanceRadius = restingRadius;
        mover->SetDestination({3, 0});
        // The mover starts at full speed along x, and its goal has the same y. Any y in the
        // resulting velocity therefore comes from avoidance.
        mover->set_velocity(Vector2(mover->maxSpeed, 0.0f));
        // Update is called directly instead of stepping the scene, so the mover alone advances and
        // the resting agent stays where the numbers above put it.
        mover->Update();
        const Vector2 velocity = mover->get_velocity();
        // Both agents go at once, because agents left over from one run would take part in the
        // avoidance of the next.
        QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(mover->get_gameObject().Get()));
        QuarnEngine::Object::DestroyImmediate(Ref<QuarnEngine::Object>(resting->get_gameObject().Get()));
        return velocity;
    };
    // A radius of zero on either side switches the push off: first on the mover, then, in the
    // third run, on the resting agent.
    const Vector2 alone = velocityAfterOneFrame(0.0f, 0.5f);
    const Vector2 pushed = velocityAfterOneFrame(0.5f, 0.5f);
    const Vector2 ignored = velocityAfterOneFrame(0.5f, 0.0f);
    EXPECT_EQ(alone.y, 0.0f);
    EXPECT_EQ(ignored.y, 0.0f);
    EXPECT_LT(pushed.y, -0.5f) << "pushed away from the agent above its way";
}

TEST_F(TirrowAgentTest, TurningToTheHeadingFacesAlongTheWayAndNoLookAheadMeansNoAvoidance)
{
    MakeMap();
    Ref<TirrowAgent> agent = AddAgent("Agent", {-4, 3});
    agent->turnToHeading = true;
    agent->SetDestination({4, 3});
    harness.StepFrames(40);
    const float z = agent->get_transform()->get_localEulerAngles().z;
    // Heading along +x means a turn of -90 degrees, so the agent's up axis points along its way.
    // The angle may be read back as 270, and AngleDifference treats the two as equal.
    EXPECT_NEAR(QuarnEngine::Mathf::AngleDifference(z, -90.0f), 0.0f, 0.5f);

    Ref<TirrowAgent> blind = AddAgent("Blind", {-2, -3});
    Ref<TirrowAgent> other = AddAgent("Other", {-1, -3});
    // Both agents have a radius and stand 1 apart, so the look-ahead of zero is what leaves
    // avoidance out here.
    blind->lookAheadDistance = 0.0f;
    blind->avoidanceRadius = other->avoidanceRadius = 0.5f;
    blind->SetDestination({3, -3});
    blind->set_velocity(Vector2(blind->maxSpeed, 0.0f));
    blind->Update();
    EXPECT_EQ(blind->get_velocity().y, 0.0f);
}
} // namespace
} // namespace tirrowtest
