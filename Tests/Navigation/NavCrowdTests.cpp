/*
 * Checks the crowd's agent pool, the placing of agents on the mesh, move requests, warping and the
 * merging of walked polygons into a path. A crowd needs init for its pool and then initPaths for
 * the mesh and ground heights before an agent can be placed. Callers hold integer handles, and
 * getAgent turns one into its record. No movement update or path planning runs here, so tests
 * write the fields those steps would set straight into the record, and requests stay queued.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "NavMeshTestSupport.h"
#include "Runtime/Navigation/HeightMeshQuery.h"
#include "Runtime/Navigation/NavCrowd.h"

namespace
{
// Only the walkable mask varies between tests; it ends up as the include mask of the agent's
// filter.
NavAgentParams CrowdTestParams(uint32_t walkableMask = 0xFFFFFFFFu)
{
    return NavAgentParams{0.5f, 2.0f, 8.0f, 3.5f, 0.0f, walkableMask, 49, kNavAgentAvoidance, 4};
}

// A crowd of four over two tiles of 2 x 2 squares side by side (x 0 to 20, z 0 to 10), searching
// (20, 15, 20) around each point (link snap radius 1).
class NavCrowdFixture : public ::testing::Test
{
protected:
    void SetUp() override
    {
        spec.polysPerSide = 2;
        ASSERT_EQ(test.Add(spec), kNavSuccess);
        // A copy, so spec goes on describing the first tile when tests look up polygons with it.
        NavTileSpec east = spec;
        east.tileX = 1;
        ASSERT_EQ(test.Add(east), kNavSuccess);
        crowd = NavCrowd::Create();
        ASSERT_TRUE(crowd->init(4));
        // The crowd is given the address of heights, so surfaces that a test registers afterwards
        // count for agents placed later.
        ASSERT_TRUE(crowd->initPaths(test.mesh, &heights, 4096, 10.0f));
    }
    // Runs before the fixture's members are destroyed, so the mesh and heights are still there
    // while the crowd goes.
    void TearDown() override { NavCrowd::Destroy(crowd); }

    int32_t Place(float x, float y, float z)
    {
        const float position[3] = {x, y, z};
        // Neither a real handle nor the -1 of a removed agent, so a handle that was never written
        // shows up.
        int32_t handle = -7;
        EXPECT_TRUE(crowd->addAgent(position, CrowdTestParams(), &handle));
        return handle;
    }

    NavTileSpec spec;
    NavTestMesh test;
    HeightMeshQuery heights;
    NavCrowd* crowd = nullptr;
};
} // namespace

TEST_F(NavCrowdFixture, PoolDoublesAndEarlierHandlesStayValid)
{
    // The box follows from the 10 given to initPaths: 2 x 10 = 20 sideways and 1.5 x 10 = 15 up
    // and down.
    EXPECT_FLOAT_EQ(crowd->getHalfExtents()[0], 20.0f);
    EXPECT_FLOAT_EQ(crowd->getHalfExtents()[1], 15.0f);
    std::vector<int32_t> handles;
    for (int i = 0; i < 4; ++i)
        handles.push_back(Place(1.0f + 2.0f * static_cast<float>(i), 0.0f, 1.0f));
    EXPECT_EQ(crowd->getCapacity(), 4);
    // The fifth agent exceeds the pool of four. Agents are looked up by handle after the growth,
    // since the handles are what has to survive it.
    handles.push_back(Place(15.0f, 0.0f, 5.0f));
    EXPECT_EQ(crowd->getCapacity(), 8);
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_EQ(handles[static_cast<size_t>(i)], i);
        const NavCrowdAgent* agent = crowd->getAgent(handles[static_cast<size_t>(i)]);
        ASSERT_NE(agent, nullptr) << i;
        EXPECT_FLOAT_EQ(agent->position[0], i < 4 ? 1.0f + 2.0f * static_cast<float>(i) : 15.0f) << i;
    }
    // A freed record is the next one handed out.
    int32_t second = handles[1];
    // Removal overwrites its argument with -1, so it is given a copy and handles[1] keeps the old
    // number for the checks below.
    crowd->removeAgent(second);
    EXPECT_EQ(second, -1);
    EXPECT_EQ(crowd->getAgent(handles[1]), nullptr);
    // Numbers are used again, so a handle kept after removal can later name a different agent.
    EXPECT_EQ(Place(3.0f, 0.0f, 3.0f), handles[1]);
}

TEST_F(NavCrowdFixture, AgentBeyondTheSearchBoxIsNotPlaced)
{
    struct Case
    {
        float position[3];
        bool placed;
    };
    const Case cases[] = {
        {{5.0f, 14.0f, 5.0f}, true},   // within 1.5 k above
        {{5.0f, 16.0f, 5.0f}, false},  // beyond it
        {{-19.0f, 0.0f, 5.0f}, true},  // within 2 k beside
        {{-21.0f, 0.0f, 5.0f}, false},
    };
    for (const Case& c : cases)
    {
        int32_t handle = -7;
        EXPECT_EQ(crowd->addAgent(c.position, CrowdTestParams(), &handle), c.placed) << c.position[0] << " " << c.position[1];
        // A refused agent leaves the caller's handle unwritten.
        if (!c.placed)
            EXPECT_EQ(handle, -7);
        else
            crowd->removeAgent(handle);
    }
    // A walkable mask no polygon matches finds no place either.
    const float position[3] = {5.0f, 0.0f, 5.0f};
    int32_t handle = -7;
    EXPECT_FALSE(crowd->addAgent(position, CrowdTestParams(2), &handle));
    EXPECT_EQ(handle, -7);
}

TEST_F(NavCrowdFixture, PlacedAgentStandsOnTheNearestPolygon)
{
    const int32_t handle = Place(2.0f, 1.0f, 3.0f);
    const NavCrowdAgent* agent = crowd->getAgent(handle);
    ASSERT_NE(agent, nullptr);
    // The requested height of 1 is dropped for that of the polygon below.
    EXPECT_FLOAT_EQ(agent->position[1], 0.0f);
    EXPECT_EQ(agent->corridor.pathCount, 1);
    EXPECT_EQ(agent->corridor.path[0], test.PolyAt(0, 0, spec, 0, 0));
    // The corridor carries the mesh's change stamp from when it was set, which is how a corridor
    // from before a mesh change is told apart.
    EXPECT_EQ(agent->corridor.stamp, test.mesh->getChangeStamp());
    EXPECT_EQ(agent->flags, kNavAgentActive);
    EXPECT_EQ(agent->moveState, kNavMovePlaced);
    EXPECT_EQ(agent->requestState, kNavRequestNone);
    // The field stays at -1 until a distance is known. The crowd's own answer below doesn't use it
    // in this state but measures to the corridor's target.
    EXPECT_FLOAT_EQ(agent->remainingDistance, -1.0f);
    EXPECT_FLOAT_EQ(agent->boundary.centre[0], 3.4028235e38f);
    // Its target is where it stands.
    EXPECT_FLOAT_EQ(crowd->remainingDistance(handle), 0.0f);
    float destination[3];
    crowd->destination(handle, destination);
    EXPECT_FLOAT_EQ(destination[0], 2.0f);
    EXPECT_FALSE(crowd->isPathPending(handle));
}

TEST_F(NavCrowdFixture, HeightMeshPutsThePlacedAgentOnTheGround)
{
    const std::vector<HeightMeshPatch> patches = {
        BuildHeightMeshPatch({{0, 0.3f, 0}, {0, 0.3f, 10}, {10, 0.3f, 10}, {10, 0.3f, 0}}, {0, 1, 2, 0, 2, 3}, false)};
    // The polygon puts the agent at 0. The range lifts the search start to 1.05, above the ground
    // at 0.3, so the ground is found and the agent raised to it.
    heights.init(1.05f, 0.5f);
    ASSERT_TRUE(heights.addSurface(1, &patches, nullptr));
    const int32_t handle = Place(2.0f, 0.0f, 3.0f);
    EXPECT_FLOAT_EQ(crowd->getAgent(handle)->position[1], 0.3f);
}

TEST_F(NavCrowdFixture, RequestsQueueOnceAndKeepTheFirstPoint)
{
    const int32_t handle = Place(2.0f, 0.0f, 2.0f);
    const float first[3] = {16.0f, 0.0f, 2.0f};
    ASSERT_TRUE(crowd->requestMoveTarget(handle, first));
    const NavCrowdAgent* agent = crowd->getAgent(handle);
    EXPECT_TRUE(crowd->isPathPending(handle));
    EXPECT_EQ(agent->requestState, kNavRequestQueued);
    EXPECT_EQ(agent->moveState, kNavMoveRequested);
    EXPECT_EQ(agent->flags & kNavAgentDestinationSet, kNavAgentDestinationSet);
    // x = 16 lies in the second tile's right column (15 to 20) and z = 2 in its first row (0 to
    // 5).
    EXPECT_EQ(agent->targetRef, test.PolyAt(1, 0, spec, 1, 0));
    EXPECT_EQ(crowd->getRequestCount(), 1);

    const float second[3] = {17.0f, 0.0f, 8.0f};
    // A request that is still queued is changed in place: the target polygon and moveTarget follow
    // the new point, while requestedTarget keeps the first one and the list doesn't grow. The
    // destination is read from requestedTarget, so it still says 16.
    ASSERT_TRUE(crowd->requestMoveTarget(handle, second));
    EXPECT_EQ(agent->targetRef, test.PolyAt(1, 0, spec, 1, 1));
    EXPECT_FLOAT_EQ(agent->requestedTarget[0], 16.0f);
    EXPECT_FLOAT_EQ(agent->moveTarget[0], 17.0f);
    EXPECT_EQ(crowd->getRequestCount(), 1);
    float destination[3];
    crowd->destination(handle, destination);
    EXPECT_FLOAT_EQ(destination[0], 16.0f);
    // Nothing plans the path, so the corridor still ends where the agent stands.
    EXPECT_FLOAT_EQ(crowd->remainingDistance(handle), 0.0f);
    // Set by hand as a movement update would. In this state the stored distance counts, and its -1
    // for unknown is reported as infinity.
    crowd->getAgent(handle)->moveState = kNavMoveUpdated;
    EXPECT_EQ(crowd->remainingDistance(handle), std::numeric_limits<float>::infinity());
    crowd->getAgent(handle)->remainingDistance = 4.5f;
    EXPECT_FLOAT_EQ(crowd->remainingDistance(handle), 4.5f);

    // A target off the mesh is refused and forgotten.
    const float away[3] = {100.0f, 0.0f, 100.0f};
    EXPECT_FALSE(crowd->requestMoveTarget(handle, away));
    // A refused target also clears the one set before it.
    EXPECT_EQ(agent->targetRef, 0u);

    // Removing the agent takes its request out of the list.
    int32_t removed = handle;
    // Removal writes -1 into its argument and handle is const, so a copy is passed.
    crowd->removeAgent(removed);
    EXPECT_EQ(crowd->getRequestCount(), 0);
}

TEST_F(NavCrowdFixture, RequestOnTheCorridorsLastPolygonOnlyMovesItsTarget)
{
    const int32_t handle = Place(2.0f, 0.0f, 2.0f);
    NavCrowdAgent* agent = crowd->getAgent(handle);
    const dtPolyHandle here = test.PolyAt(0, 0, spec, 0, 0);
    agent->targetRef = here; // as the movement update leaves an agent that has arrived
    const float point[3] = {3.0f, 0.0f, 4.0f};
    // The point lies on the corridor's last polygon, so no path has to be planned: the corridor's
    // target moves there directly and nothing is queued.
    ASSERT_TRUE(crowd->requestMoveTarget(handle, point));
    EXPECT_FALSE(crowd->isPathPending(handle));
    EXPECT_EQ(agent->requestState, kNavRequestNone);
    EXPECT_EQ(crowd->getRequestCount(), 0);
    EXPECT_FLOAT_EQ(agent->corridor.target[0], 3.0f);
    EXPECT_FLOAT_EQ(agent->corridor.target[2], 4.0f);
    EXPECT_EQ(agent->moveState, kNavMoveRequested);
    // In a straight line from (2, 2) to (3, 4), 1 along x and 2 along z.
    EXPECT_FLOAT_EQ(crowd->remainingDistance(handle), std::sqrt(1.0f + 4.0f));

    // A stale corridor asks for a path instead.
    agent->corridor.stamp = 0;
    ASSERT_TRUE(crowd->requestMoveTarget(handle, point));
    EXPECT_TRUE(crowd->isPathPending(handle));

    // A planned request for another polygon is replaced and queued again.
    agent->requestState = kNavRequestPlanning;
    const float elsewhere[3] = {7.0f, 0.0f, 7.0f};
    ASSERT_TRUE(crowd->requestMoveTarget(handle, elsewhere));
    EXPECT_EQ(agent->requestState, kNavRequestQueued);
    EXPECT_EQ(crowd->getRequestCount(), 1);
    EXPECT_FLOAT_EQ(agent->requestedTarget[0], 7.0f);
}

TEST_F(NavCrowdFixture, StopVelocityAndParameters)
{
    const int32_t handle = Place(2.0f, 0.0f, 2.0f);
    crowd->setStopped(handle, true);
    EXPECT_EQ(crowd->getAgent(handle)->flags & kNavAgentStopped, kNavAgentStopped);
    crowd->setStopped(handle, false);
    EXPECT_EQ(crowd->getAgent(handle)->flags & kNavAgentStopped, 0);
    const float wanted[3] = {1.0f, 0.0f, 2.0f};
    // This only stores a wish. The actual velocity stays zero, and the nines below show that the
    // call really writes its output.
    crowd->setVelocity(handle, wanted);
    EXPECT_FLOAT_EQ(crowd->getAgent(handle)->requestedVelocity[2], 2.0f);
    float velocity[3] = {9, 9, 9};
    crowd->velocity(handle, velocity);
    EXPECT_FLOAT_EQ(velocity[0], 0.0f);

    NavAgentParams params = CrowdTestParams(3);
    params.maxSpeed = 7.0f;
    // New parameters also rebuild the agent's filter, here to include mask 3.
    crowd->setAgentParams(handle, params);
    EXPECT_FLOAT_EQ(crowd->getAgent(handle)->params.maxSpeed, 7.0f);
    EXPECT_EQ(crowd->getFilter(handle)->includeMask, 3u);
    // A one-polygon corridor without corners stays fresh.
    EXPECT_NE(crowd->getAgent(handle)->corridor.stamp, 0u);

    std::vector<float> costs(40, 5.0f);
    crowd->setAreaCosts(handle, costs.data(), 40);
    EXPECT_FLOAT_EQ(crowd->getFilter(handle)->areaCost[31], 5.0f);
    costs.assign(2, 7.0f);
    // A shorter list changes only the entries it covers: entry 1 becomes 7 and entry 2 keeps the 5
    // from the call before.
    crowd->setAreaCosts(handle, costs.data(), 2);
    EXPECT_FLOAT_EQ(crowd->getFilter(handle)->areaCost[1], 7.0f);
    EXPECT_FLOAT_EQ(crowd->getFilter(handle)->areaCost[2], 5.0f);
}

// A record given back and handed out again starts with a clear corridor: flags the movement update
// set for the last agent (bit 1 here) must not make the new agent's one-polygon corridor stale when its
// walkable mask changes.
TEST_F(NavCrowdFixture, AReusedRecordStartsWithClearCorridorFlags)
{
    int32_t first = Place(2.0f, 0.0f, 2.0f);
    crowd->getAgent(first)->corridor.flags |= 2;
    const int32_t reused = first;
    crowd->removeAgent(first);
    // Asserted because the rest proves nothing unless the same record comes back.
    ASSERT_EQ(Place(3.0f, 0.0f, 3.0f), reused);
    const NavCrowdAgent* agent = crowd->getAgent(reused);
    ASSERT_NE(agent, nullptr);
    // Compared as a whole and not bit by bit, so any flag left over from the last agent fails.
    EXPECT_EQ(agent->corridor.flags, kNavCorridorValid);
    crowd->setAgentParams(reused, CrowdTestParams(3));
    EXPECT_EQ(crowd->getFilter(reused)->includeMask, 3u);
    EXPECT_EQ(agent->corridor.stamp, test.mesh->getChangeStamp()) << "the corridor is not stale";
}

TEST_F(NavCrowdFixture, WarpMovesThePlacedCorridorOverTheSurface)
{
    const int32_t handle = Place(2.0f, 0.0f, 2.0f);
    const float east[3] = {7.0f, 0.0f, 3.0f};
    // With no request made, the whole corridor moves along: it stays one polygon long, now the
    // right-hand one, and its target becomes the new position.
    crowd->warp(handle, east);
    const NavCrowdAgent* agent = crowd->getAgent(handle);
    EXPECT_EQ(agent->corridor.path[0], test.PolyAt(0, 0, spec, 1, 0));
    EXPECT_EQ(agent->corridor.pathCount, 1);
    EXPECT_FLOAT_EQ(agent->position[0], 7.0f);
    EXPECT_FLOAT_EQ(agent->corridor.target[0], 7.0f);

    // Off the mesh the move ends at the wall.
    const float off[3] = {7.0f, 0.0f, -3.0f};
    crowd->warp(handle, off);
    // The move from z = 3 towards z = -3 stops at the edge of the mesh, z = 0.
    EXPECT_FLOAT_EQ(agent->position[0], 7.0f);
    EXPECT_FLOAT_EQ(agent->position[2], 0.0f);

    // After a request the corridor stays and only the position follows.
    const float target[3] = {15.0f, 0.0f, 5.0f};
    ASSERT_TRUE(crowd->requestMoveTarget(handle, target));
    const float north[3] = {7.0f, 0.0f, 8.0f};
    crowd->warp(handle, north);
    EXPECT_FLOAT_EQ(agent->position[2], 8.0f);
    // The corridor keeps the position from before the request, so from here on it and the agent's
    // own position can differ.
    EXPECT_FLOAT_EQ(agent->corridor.pos[2], 0.0f);
    EXPECT_EQ(agent->corridor.path[0], test.PolyAt(0, 0, spec, 1, 0));
}

// Visited polygons are listed in walking order, oldest first. The merge looks for the match
// furthest along the path, puts the visited polygons from there on in front in reverse order and
// keeps the rest of the path behind them. For the path 1 2 3 4 and visited 1 5 6 the match is 1,
// which gives 6 5, then 1 2 3 4.
TEST(NavCrowdMerge, VisitedPolygonsReplaceThePathUpToTheirLatestMatch)
{
    struct Case
    {
        std::vector<dtPolyHandle> path;
        std::vector<dtPolyHandle> visited;
        int capacity;
        std::vector<dtPolyHandle> expected;
    };
    // In the third case 2 matches further along than 1, so the result is 1 followed by 2 3 4. With
    // no match the path stays as it is, and with a capacity of 4 the far end is cut off, never the
    // polygons nearest the agent.
    const Case cases[] = {
        {{1, 2, 3, 4}, {1, 5, 6}, 8, {6, 5, 1, 2, 3, 4}},
        {{1, 2, 3, 4}, {1, 2, 3}, 8, {3, 4}},
        {{1, 2, 3, 4}, {2, 1}, 8, {1, 2, 3, 4}},
        {{1, 2, 3, 4}, {7, 8}, 8, {1, 2, 3, 4}},
        {{1, 2, 3, 4}, {1, 5, 6}, 4, {6, 5, 1, 2}},
        {{1}, {1, 9}, 2, {9, 1}},
    };
    for (const Case& c : cases)
    {
        std::vector<dtPolyHandle> path = c.path;
        // The result can be longer than the path that went in, so the buffer is grown to the full
        // capacity while the count passed below stays that of the real path.
        path.resize(static_cast<size_t>(c.capacity));
        const int count = NavCrowd::MergeVisited(path.data(), static_cast<int>(c.path.size()), c.capacity, c.visited.data(),
                                                 static_cast<int>(c.visited.size()));
        EXPECT_EQ(std::vector<dtPolyHandle>(path.begin(), path.begin() + count), c.expected);
    }
}

TEST(NavCrowdInit, AvoidanceSetsStartAlikeAndRefusedMemoryFails)
{
    NavCrowd* crowd = NavCrowd::Create();
    ASSERT_TRUE(crowd->init(4));
    for (int i = 0; i < 5; ++i)
    {
        EXPECT_FLOAT_EQ(crowd->getAvoidanceParams(i).velocityBias, 0.7f);
        EXPECT_EQ(crowd->getAvoidanceParams(i).adaptiveDivisions, 7);
        EXPECT_EQ(crowd->getAvoidanceParams(i).adaptiveDepth, 3);
    }
    // Without paths nothing can be placed.
    const float position[3] = {0, 0, 0};
    int32_t handle = -7;
    // init alone only sets up the pool; without initPaths there is no mesh to place an agent on.
    EXPECT_FALSE(crowd->addAgent(position, CrowdTestParams(), &handle));
    {
        // The refusal lasts only for this block. init has to report the failure through its
        // result, and the crowd must still be fit to destroy afterwards.
        NavRefusingHooks refuse(0);
        EXPECT_FALSE(crowd->init(4));
    }
    NavCrowd::Destroy(crowd);
}
