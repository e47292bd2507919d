// Path finding over the navigation map: the direct answer, searches answered one frame later in queue
// order, starts and ends off the walkable area, and the graph left as it was after every search.
#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/Transform.h"
#include "TirrowTestSupport.h"

namespace tirrowtest
{
namespace
{
using namespace Tirrow;

class TirrowPathTest : public TirrowSceneTest
{
protected:
    // A 10 x 10 map with a 2 x 2 block at the origin; its graph is the permanent one.
    Ref<Tirrow2D> MapWithBlock()
    {
        // The qualified name is needed because this method hides the base's; a plain call would
        // recurse without end.
        Ref<Tirrow2D> map = TirrowSceneTest::MapWithBlock();
        // Taken before any request, because a running search adds its own nodes to the same graph.
        permanentNodes = map->get_nodesCount();
        return map;
    }
    // Every leg of the path is in sight and the graph holds only its own nodes again.
    void ExpectWalkable(const Tirrow2D& map, const std::vector<Vector2>& points)
    {
        // A path of fewer than two points has no leg and passes unchecked, so the tests check
        // found as well.
        for (size_t i = 1; i < points.size(); ++i)
            EXPECT_TRUE(map.HasLineOfSight(points[i - 1], points[i])) << "leg " << i;
    }
    void ExpectGraphRestored(const Tirrow2D& map)
    {
        EXPECT_EQ(map.get_nodesCount(), permanentNodes);
        EXPECT_TRUE(GraphIsSound(map));
        EXPECT_FALSE(map.get_searchInProgress());
    }

    // Stays 0 until MapWithBlock runs. A test that uses MakeMap, or changes the obstacles later,
    // has to set it itself before ExpectGraphRestored.
    int32_t permanentNodes = 0;
};

TEST_F(TirrowPathTest, PointsInSightAreAnsweredBeforeTheRequestReturns)
{
    Ref<Tirrow2D> map = MapWithBlock();
    PathAnswers answers(harness);
    // The line runs along y = 3, well above the block's top edge at y = 1.
    map->FindPath({-3, 3}, {3, 3}, answers.Callback(0));
    // Both ends inside the block: only crossings count, so they see each other.
    map->FindPath({-0.5f, 0.5f}, {0.5f, -0.5f}, answers.Callback(1));
    ASSERT_EQ(answers.order.size(), 2u);
    EXPECT_TRUE(answers.answers[0].found);
    // Two points are the start and the end alone, with no graph node between them.
    EXPECT_EQ(answers.answers[0].points.size(), 2u);
    EXPECT_TRUE(answers.answers[1].found);
    EXPECT_EQ(answers.answers[0].frame, harness.GetFramesStepped());
    ExpectGraphRestored(*map);
}

TEST_F(TirrowPathTest, APathAroundABlockComesOneFrameLaterAndLeavesTheGraphAsItWas)
{
    Ref<Tirrow2D> map = MapWithBlock();
    PathAnswers answers(harness);
    const int requested = harness.GetFramesStepped();
    // The straight line along y = 0 cuts the block from x = -1 to x = 1, so this request cannot be
    // answered directly and has to be searched.
    map->FindPath({-3, 0}, {3, 0}, answers.Callback(0));
    EXPECT_TRUE(answers.order.empty());
    EXPECT_TRUE(map->get_searchInProgress());
    EXPECT_EQ(map->get_nodesCount(), permanentNodes + 2) << "the start and end nodes join the graph while the search runs";
    harness.StepFrame();
    ASSERT_EQ(answers.order.size(), 1u);
    const PathAnswer& answer = answers.answers[0];
    EXPECT_EQ(answer.frame, requested + 1);
    ASSERT_TRUE(answer.found);
    // The start, two turning points at the block's corners and the end.
    ASSERT_EQ(answer.points.size(), 4u);
    EXPECT_EQ(answer.points.front().x, -3.0f);
    EXPECT_EQ(answer.points.back().x, 3.0f);
    // The ways above and below the block are equally long, so only the distance from y = 0 is
    // checked, not the side taken.
    EXPECT_GT(std::fabs(answer.points[1].y), 1.0f);
    ExpectWalkable(*map, answer.points);
    ExpectGraphRestored(*map);
}

TEST_F(TirrowPathTest, QueuedRequestsAreAnsweredOnePerFrameInTheOrderMade)
{
    Ref<Tirrow2D> map = MapWithBlock();
    PathAnswers answers(harness);
    const int requested = harness.GetFramesStepped();
    // All three lines pass through the origin and so through the block, which makes each request
    // wait for a search. If one were in sight it would be answered at once, ahead of the order and
    // frames expected below: requested + 1, + 2 and + 3.
    map->FindPath({-3, 0}, {3, 0}, answers.Callback(0));
    map->FindPath({0, 3}, {0, -3}, answers.Callback(1));
    map->FindPath({3, 0.5f}, {-3, -0.5f}, answers.Callback(2));
    harness.StepFrames(3);
    ASSERT_EQ(answers.order, (std::vector<size_t>{0, 1, 2}));
    for (size_t i = 0; i < 3; ++i)
    {
        EXPECT_EQ(answers.answers[i].frame, requested + 1 + static_cast<int>(i)) << i;
        EXPECT_TRUE(answers.answers[i].found) << i;
        ExpectWalkable(*map, answers.answers[i].points);
    }
    ExpectGraphRestored(*map);
}

TEST_F(TirrowPathTest, AStartInsideABlockSetsOutFromTheClosestWalkablePoint)
{
    Ref<Tirrow2D> map = MapWithBlock();
    PathAnswers answers(harness);
    // The start is 0.2 below the top edge and 0.8 from the left one, so the closest way out is
    // straight up: x stays at -0.2 and y ends just above 1.
    map->FindPath({-0.2f, 0.8f}, {3, -3}, answers.Callback(0));
    harness.StepFrame();
    ASSERT_EQ(answers.order.size(), 1u);
    ASSERT_TRUE(answers.answers[0].found);
    const Vector2 first = answers.answers[0].points.front();
    EXPECT_TRUE(map->PointIsValid(first));
    EXPECT_NEAR(first.x, -0.2f, 1e-3f);
    EXPECT_GT(first.y, 1.0f);
    ExpectWalkable(*map, answers.answers[0].points);
}

TEST_F(TirrowPathTest, AnEnclosedEndHasNoPathAndTheAnswerSaysSoAFrameLater)
{
    Ref<Tirrow2D> map = MakeMap();
    AddClosedRoom({2, 2}, 1.5f);
    harness.StepFrame();
    // Counted only after the frame step, so that the room's own nodes are included and just those
    // of the search would show up as extra.
    permanentNodes = map->get_nodesCount();
    PathAnswers answers(harness);
    const int requested = harness.GetFramesStepped();
    map->FindPath({-3, -3}, {2, 2}, answers.Callback(0));
    harness.StepFrame();
    ASSERT_EQ(answers.order.size(), 1u);
    EXPECT_FALSE(answers.answers[0].found);
    EXPECT_TRUE(answers.answers[0].points.empty());
    EXPECT_EQ(answers.answers[0].frame, requested + 1);
    ExpectGraphRestored(*map);
}

TEST_F(TirrowPathTest, ARequestWithoutACallbackIsRefused)
{
    Ref<Tirrow2D> map = MapWithBlock();
    EXPECT_THROW(map->FindPath({-3, 0}, {3, 0}, nullptr), System::ArgumentNullException);
    // The refusal comes before anything is queued: this route crosses the block and would
    // otherwise have left a search running.
    EXPECT_FALSE(map->get_searchInProgress());
}

TEST_F(TirrowPathTest, ASearchCutOffBySwitchingTheMapOffIsRunAgainWhenItComesBack)
{
    Ref<Tirrow2D> map = MapWithBlock();
    PathAnswers answers(harness);
    map->FindPath({-3, 0}, {3, 0}, answers.Callback(0));
    map->FindPath({0, 3}, {0, -3}, answers.Callback(1));
    // At this point the first request is being searched and the second is waiting. Switching off
    // must take the search's two nodes out of the graph again yet keep both requests.
    map->set_enabled(false);
    EXPECT_FALSE(map->get_searchInProgress());
    harness.StepFrames(3);
    EXPECT_TRUE(answers.order.empty()) << "a switched-off map answers nothing";
    ExpectGraphRestored(*map);
    map->set_enabled(true);
    // One frame for each request. The interrupted one keeps its place at the head, so the order is
    // still 0, 1.
    harness.StepFrames(2);
    EXPECT_EQ(answers.order, (std::vector<size_t>{0, 1}));
    EXPECT_TRUE(answers.answers[0].found);
    ExpectGraphRestored(*map);
}

TEST_F(TirrowPathTest, ARegenerationDuringASearchStillDeliversAndKeepsTheNewGraphClean)
{
    Ref<Tirrow2D> map = MapWithBlock();
    PathAnswers answers(harness);
    map->FindPath({-3, 0}, {3, 0}, answers.Callback(0));
    // The obstacle covers 2.5 to 3.5 on both axes, clear of the ways around the block, so the path
    // must still be found although the graph changes under the search.
    AddObstacle("Late", {3, 3}, {1, 1});
    harness.StepFrame();
    ASSERT_EQ(answers.order.size(), 1u);
    EXPECT_TRUE(answers.answers[0].found);
    // The count stored by MapWithBlock predates the late obstacle. The new graph has four corners
    // for each of the two rectangles.
    permanentNodes = 8;
    ExpectGraphRestored(*map);
}
} // namespace
} // namespace tirrowtest
