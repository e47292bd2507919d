// The 2D navigation map: its polygon tests, the map built from a box master and box obstacles, the
// waypoint graph, point queries, and regeneration when obstacles come, go and move.
#include <cmath>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Scripts/Engine/AttributeHelperEngine.h"
#include "Scripts/Engine/Collider2D.h"
#include "Scripts/Engine/Quaternion.h"
#include "Scripts/Engine/SpriteRenderer.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Tirrow/NavPolyMap.h"
#include "Scripts/Kits/Tirrow/PathHeap.h"
#include "Scripts/StateMachine/FsmStoredNames.h"
#include "TirrowTestSupport.h"

namespace tirrowtest
{
namespace
{
using namespace Tirrow;
using QuarnEngine::Vector3;

// Half the square root of two: how far a unit step along a diagonal moves on each axis. A box
// corner pushed out by 0.1 moves by about 0.0707 in x and in y.
constexpr float kHalfDiagonal = 0.70710678f;

::testing::AssertionResult Near(Vector2 actual, Vector2 expected, float tolerance = 1e-4f)
{
    // The tolerance holds for each axis separately. A coordinate that is not a number fails both
    // comparisons and so counts as not near.
    if (std::fabs(actual.x - expected.x) <= tolerance && std::fabs(actual.y - expected.y) <= tolerance)
        return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "(" << actual.x << ", " << actual.y << ") is not near (" << expected.x << ", " << expected.y << ")";
}

TEST(TirrowGeometry, SegmentsCrossOnlyProperly)
{
    struct Case
    {
        const char* what;
        Vector2 a, b, c, d;
        bool crosses;
    };
    // Segments run from a to b and from c to d. Just the first case has each segment's ends on
    // opposite sides of the other. Touching, sharing a vertex and lying on the same line do not
    // count as crossing.
    const Case cases[] = {
        {"an X", {-1, -1}, {1, 1}, {-1, 1}, {1, -1}, true},
        {"touching at an end point", {0, 0}, {1, 0}, {1, -1}, {1, 1}, false},
        {"through a shared vertex", {-1, 0}, {1, 0}, {0, 0}, {0, 1}, false},
        {"running along", {0, 0}, {2, 0}, {1, 0}, {3, 0}, false},
        {"parallel", {0, 0}, {1, 0}, {0, 1}, {1, 1}, false},
        {"apart", {0, 0}, {1, 0}, {2, -1}, {2, 1}, false},
        {"degenerate segment", {0, 0}, {0, 0}, {-1, -1}, {1, 1}, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(Tirrow2D::SegmentsCross(c.a, c.b, c.c, c.d), c.crosses) << c.what;
}

TEST(TirrowGeometry, InsideTestsUseEvenOddAndAnEmptyPolygonHoldsNothing)
{
    // From (0.5, 2) a level ray to the right meets the sides at x = 1 and x = 3. Two crossings are
    // even, so the point is outside. An empty list has no sides to cross, and zero is even as
    // well.
    const PointList square = {{1, 3}, {3, 3}, {3, 1}, {1, 1}};
    EXPECT_TRUE(Tirrow2D::PointInsidePolygon(square, {2, 2}));
    EXPECT_FALSE(Tirrow2D::PointInsidePolygon(square, {0.5f, 2}));
    EXPECT_FALSE(Tirrow2D::PointInsidePolygon(square, {2, 4}));
    EXPECT_FALSE(Tirrow2D::PointInsidePolygon({}, {0, 0}));
}

TEST(TirrowGeometry, InflationGrowsClockwiseAndShrinksCounterClockwisePolygons)
{
    const PointList clockwise = {{-1, 1}, {1, 1}, {1, -1}, {-1, -1}};
    const PointList grown = Tirrow2D::InflatePolygon(clockwise, 0.1f);
    // The amount is the distance a corner moves along its diagonal, not the distance of the edges.
    // The corner (-1, 1) goes to about (-1.0707, 1.0707).
    const float step = 0.1f * kHalfDiagonal;
    EXPECT_FALSE(Tirrow2D::PointIsConcave(clockwise, 0));
    EXPECT_TRUE(Near(grown[0], {-1 - step, 1 + step}));
    EXPECT_TRUE(Near(grown[2], {1 + step, -1 - step}));

    // The same corners in reverse order. Corner 0 is now (-1, -1) and moves inward to about
    // (-0.9293, -0.9293): the winding decides the direction while the amount stays positive.
    const PointList counterClockwise(clockwise.rbegin(), clockwise.rend());
    EXPECT_TRUE(Tirrow2D::PointIsConcave(counterClockwise, 0));
    const PointList shrunk = Tirrow2D::InflatePolygon(counterClockwise, 0.1f);
    EXPECT_TRUE(Near(shrunk[0], {-1 + step, -1 + step}));

    // A straight corner lies on its edges' line and does not move.
    const PointList straight = {{-1, 0}, {0, 0}, {1, 0}, {0, -1}};
    EXPECT_TRUE(Near(Tirrow2D::InflatePolygon(straight, 0.1f)[1], {0, 0}));
}

// The least an item needs for PathHeap: a comparison and a slot index. The costs serve the
// comparison alone.
struct HeapItem
{
    float fCost = 0.0f;
    float hCost = 0.0f;
    int32_t heapIndex = 0;
    // A positive result means that this item comes out before the other. Lower total cost wins,
    // then lower hCost, and zero is left for items equal in both.
    int32_t CompareTo(const HeapItem& other) const
    {
        if (fCost != other.fCost)
            return fCost < other.fCost ? 1 : -1;
        if (hCost != other.hCost)
            return hCost < other.hCost ? 1 : -1;
        return 0;
    }
};

TEST(TirrowPathHeap, LowestTotalFirstThenNearestAndEqualItemsKeepTheirOrder)
{
    HeapItem items[] = {{5, 1}, {3, 2}, {3, 1}, {7, 0}, {3, 1}};
    PathHeap<HeapItem> heap(5);
    // The items are taken by reference because the heap hands back the same pointers. The address
    // of a loop copy would be dead after its turn.
    for (HeapItem& item : items)
        heap.Add(&item);
    // Three items share the total of 3. The two with hCost 1 come first, in the order they were
    // added, and the one with hCost 2 follows.
    EXPECT_EQ(heap.RemoveFirst(), &items[2]);
    EXPECT_EQ(heap.RemoveFirst(), &items[4]);
    EXPECT_EQ(heap.RemoveFirst(), &items[1]);
    items[3].fCost = 1;
    // The heap does not notice a cost changed from outside, so it has to be told. Lowered from 7
    // to 1, the item overtakes the remaining one with 5.
    heap.UpdateItem(&items[3]);
    EXPECT_EQ(heap.RemoveFirst(), &items[3]);
    EXPECT_EQ(heap.RemoveFirst(), &items[0]);
    EXPECT_EQ(heap.Count(), 0);
    EXPECT_THROW(heap.RemoveFirst(), System::IndexOutOfRangeException);
}

TEST(TirrowPathHeap, AStaleSlotFromALargerEarlierHeapIsNotMembership)
{
    // The index of 40 lies outside a heap of three slots. Contains must therefore check the index
    // against its own range before looking into the slot.
    HeapItem stale{1, 1, 40};
    HeapItem member{2, 2};
    PathHeap<HeapItem> heap(3);
    heap.Add(&member);
    EXPECT_FALSE(heap.Contains(&stale));
    EXPECT_TRUE(heap.Contains(&member));
    HeapItem more[3];
    heap.Add(&more[0]);
    heap.Add(&more[1]);
    // The member and two more fill the three slots, and the fourth item is refused with an
    // exception instead of growing the heap.
    EXPECT_THROW(heap.Add(&more[2]), System::IndexOutOfRangeException);
}

class TirrowMapTest : public TirrowSceneTest
{
};

TEST_F(TirrowMapTest, BoxMasterShrinksAlongItsDiagonalsAndCarriesNoNodes)
{
    Ref<Tirrow2D> map = MakeMap();
    ASSERT_TRUE(map->GetPolyMap());
    const std::vector<NavPolygonRef>& master = map->GetPolyMap()->GetMasterPolygons();
    ASSERT_EQ(master.size(), 1u);
    const float step = 0.1f * kHalfDiagonal;
    ASSERT_EQ(master[0]->points.size(), 4u);
    // The boundary is pulled inward, so the corner (-5, 5) ends up at about (-4.9293, 4.9293).
    EXPECT_TRUE(Near(master[0]->points[0], {-5 + step, 5 - step}));
    EXPECT_TRUE(Near(master[0]->points[2], {5 - step, -5 + step}));
    // The graph's nodes come from obstacles in this setup. An empty map has none, and its straight
    // lines need no corner to turn at.
    EXPECT_EQ(map->get_nodesCount(), 0);
    EXPECT_EQ(Tirrow2D::get_current(), map);
    EXPECT_FALSE(map->get_masterCollider()->get_enabled()) << "the master collider only describes the area";
}

TEST_F(TirrowMapTest, GameScriptsReachTheMapAndRegenerateItByName)
{
    Ref<Tirrow2D> map = MakeMap();
    const scripting::ScriptLibrary& kit = FsmStoredNames::kNavigation2DKit;
    // The class is looked up by the names that game scripts store, and it must be the very class
    // object that the C++ type has.
    const scripting::ScriptClass* mapClass = scripting::ScriptRegistry::Get().FindClass(kit.assembly, kit.nameSpace, "Tirrow2D");
    ASSERT_EQ(mapClass, scripting::ClassOf<Tirrow2D>());
    const scripting::ScriptProperty* current = mapClass->GetProperty("current");
    const scripting::ScriptMethod* generate = mapClass->FindMethod("GenerateMap", 1);
    ASSERT_NE(current, nullptr);
    ASSERT_NE(generate, nullptr);
    // The property is read without an object, as a static one. The cast gives the null its pointer
    // type.
    EXPECT_EQ(current->GetValue(static_cast<scripting::ScriptObject*>(nullptr)).GetObject(), map.Get());
    const int32_t before = map->GetGenerationCount();
    // Called by name with one argument, the method generates within the call: the count goes up
    // without a frame step.
    generate->Invoke(map.Get(), {scripting::Value(true)});
    EXPECT_EQ(map->GetGenerationCount(), before + 1);
}

TEST_F(TirrowMapTest, ABoxObstacleGrowsAndCarriesFourLinkedCornerNodes)
{
    Ref<Tirrow2D> map = MapWithBlock();
    const std::vector<NavPolygonRef>& obstacles = map->GetPolyMap()->GetObstaclePolygons();
    ASSERT_EQ(obstacles.size(), 1u);
    const float grown = 0.1f * kHalfDiagonal;
    EXPECT_TRUE(Near(obstacles[0]->points[0], {-1 - grown, 1 + grown}));
    ASSERT_EQ(map->get_nodesCount(), 4);
    // Nodes sit further out than the grown polygon, at about 1.106 against 1.0707 for a corner. A
    // way through a node therefore keeps off the obstacle's own edge.
    const float node = 0.15f * kHalfDiagonal;
    EXPECT_TRUE(Near(map->GetNodes()[0]->position, {-1 - node, 1 + node}));
    EXPECT_TRUE(GraphIsSound(*map));
    // Neighbouring corners see each other along the edges; opposite ones are hidden by the block.
    EXPECT_EQ(map->GetNodes()[0]->links, (std::vector<int32_t>{1, 3}));
}

TEST_F(TirrowMapTest, ABlockBetweenTwoOthersHidesTheirFacingNodes)
{
    Ref<Tirrow2D> map = MakeMap();
    AddObstacle("Left", {-3, 0}, {1, 1});
    AddObstacle("Middle", {0, 0}, {1, 4});
    AddObstacle("Right", {3, 0}, {1, 1});
    harness.StepFrame();
    // Three boxes with four corners each. Nodes are numbered in the order the obstacles were
    // added, so the right block, the third, holds 8 to 11.
    ASSERT_EQ(map->get_nodesCount(), 12);
    EXPECT_TRUE(GraphIsSound(*map));
    // Node 1 is the left block's top right corner, node 11 the right block's bottom left one: the
    // middle block stands between them.
    const std::vector<int32_t>& links = map->GetNodes()[1]->links;
    EXPECT_EQ(std::count(links.begin(), links.end(), 11), 0);
    // The line between the two runs from about (-2.4, 0.6) to (2.4, -0.6) and passes through the
    // middle block, which reaches from -2 to 2 in y. The missing link and the blocked sight must
    // agree.
    EXPECT_FALSE(map->HasLineOfSight(map->GetNodes()[1]->position, map->GetNodes()[11]->position));
}

TEST_F(TirrowMapTest, PointsInsideHolesOrOutsideTheBoundaryAreNotWalkable)
{
    Ref<Tirrow2D> map = MapWithBlock();
    EXPECT_FALSE(map->PointIsValid({0.5f, 0.5f}));
    EXPECT_FALSE(map->PointIsValid({6, 0}));
    EXPECT_TRUE(map->PointIsValid({3, 3}));
    // A point sees itself, even inside the block; a segment through the block sees nothing.
    EXPECT_TRUE(map->HasLineOfSight({0.2f, 0.2f}, {0.2f, 0.2f}));
    // At y = 0 the segment cuts through the block, while at y = 3 it passes well above the top
    // edge.
    EXPECT_FALSE(map->HasLineOfSight({-3, 0}, {3, 0}));
    EXPECT_TRUE(map->HasLineOfSight({-3, 3}, {3, 3}));
}

TEST_F(TirrowMapTest, EverySecondPathOfAPolygonMasterIsAHole)
{
    Ref<QuarnEngine::GameObject> mapObject = QuarnEngine::GameObject::New("Map");
    Ref<QuarnEngine::PolygonCollider2D> area = mapObject->AddComponent<QuarnEngine::PolygonCollider2D>();
    area->set_pathCount(2);
    auto path = [](std::vector<Vector2> points) {
        // SetPath takes a script array, so the points are copied over one by one.
        Ref<QuarnEngine::Vector2Array> array = QuarnEngine::Vector2Array::New(static_cast<int32_t>(points.size()));
        for (size_t i = 0; i < points.size(); ++i)
            (*array)[static_cast<int32_t>(i)] = points[i];
        return array;
    };
    // Stored clockwise, as outlines are drawn; the map reverses master paths.
    area->SetPath(0, path({{-5, 5}, {5, 5}, {5, -5}, {-5, -5}}));
    // This path runs the other way round than the first, from (1, 3) down to (1, 1), and lies
    // wholly inside it.
    area->SetPath(1, path({{1, 3}, {1, 1}, {3, 1}, {3, 3}}));
    // The map is added after both paths are set, so it finds its area complete.
    Ref<Tirrow2D> map = mapObject->AddComponent<Tirrow2D>();
    harness.StepFrame();
    EXPECT_TRUE(map->PointIsValid({-2, -2}));
    // The first path is the outline and the second cuts a hole into it: (2, 2) lies within both
    // paths and is blocked, while (-2, -2) lies within the first alone and is open.
    EXPECT_FALSE(map->PointIsValid({2, 2}));
    EXPECT_FALSE(map->PointIsValid({7, 0}));
}

TEST_F(TirrowMapTest, TheClosestValidPointOfAPointInsideABlockLiesJustOutsideItsNearestEdge)
{
    Ref<Tirrow2D> map = MapWithBlock();
    // The top edge is 0.2 away and the right one 0.8, so the point moves straight up and keeps its
    // x.
    const Vector2 closest = map->ClosestValidPoint({0.2f, 0.8f});
    EXPECT_TRUE(map->PointIsValid(closest));
    // The top edge of the block grown by 0.1 at its corners, pushed 0.01 further.
    EXPECT_NEAR(closest.x, 0.2f, 1e-3f);
    // The expected height is about 1.0707 + 0.01 = 1.0807. The bounds are wider than that, so they
    // pin the side of the block and not the exact margin.
    EXPECT_GT(closest.y, 1.0f);
    EXPECT_LT(closest.y, 1.2f);
}

TEST_F(TirrowMapTest, RegistrationIsOnceAndChangesWithinAFrameRegenerateOnce)
{
    Ref<Tirrow2D> map = MakeMap();
    Ref<TirrowObstacle> block = AddObstacle("Block", {0, 0}, {2, 2});
    Ref<TirrowObstacle> other = AddObstacle("Other", {3, 3}, {1, 1});
    // The obstacle registered itself when it was added, so this second registration must leave the
    // list at two entries.
    map->AddObstacle(block);
    EXPECT_EQ(map->GetObstacles().size(), 2u);
    const int32_t before = map->GetGenerationCount();
    harness.StepFrames(2);
    // Two obstacles came in before a frame ran, yet the count rises by one: the changes set a
    // request, and a later frame serves it once for all of them.
    EXPECT_EQ(map->GetGenerationCount(), before + 1);

    // Disabling takes the obstacle off the list, so the explicit removal on the next line finds
    // nothing to remove.
    other->set_enabled(false);
    map->RemoveObstacle(other);
    EXPECT_TRUE(map->get_regenerateRequested()) << "removing an unregistered obstacle still asks for a regeneration";
    harness.StepFrames(2);
    // The disabling and the removal both asked for a regeneration in the same frame, and again a
    // single one follows.
    EXPECT_EQ(map->GetGenerationCount(), before + 2);
    EXPECT_EQ(map->GetObstacles().size(), 1u);
    EXPECT_TRUE(map->PointIsValid({3, 3}));
}

TEST_F(TirrowMapTest, ATrackedObstacleThatMovesReshapesTheMapOnceAndATinyTurnDoesNot)
{
    Ref<Tirrow2D> map = MakeMap();
    Ref<TirrowObstacle> block = AddObstacle("Block", {0, 0}, {2, 2});
    harness.StepFrames(2);
    // The regeneration owed to the new obstacle is done by now, so later changes of the count come
    // from the moves below.
    const int32_t settled = map->GetGenerationCount();
    harness.StepFrames(2);
    EXPECT_EQ(map->GetGenerationCount(), settled) << "nothing changed, nothing regenerated";

    // A shift of 0.001 is already enough to count as a move. The count rises once over three
    // frames, so the map does not go on comparing with the old place.
    block->get_transform()->set_position(Vector3(0.001f, 0.0f, 0.0f));
    harness.StepFrames(3);
    EXPECT_EQ(map->GetGenerationCount(), settled + 1);

    // A turn of a hundredth of a degree stays below what counts as a change.
    block->get_transform()->set_rotation(QuarnEngine::Quaternion::Euler(0.0f, 0.0f, 0.01f));
    harness.StepFrames(3);
    EXPECT_EQ(map->GetGenerationCount(), settled + 1);

    block->get_transform()->set_position(Vector3(3.0f, 0.0f, 0.0f));
    harness.StepFrames(3);
    // The block now spans 2 to 4 in x. Its old place must open as well as the new one close, which
    // shows that the obstacle was replaced and not added twice.
    EXPECT_TRUE(map->PointIsValid({0, 0}));
    EXPECT_FALSE(map->PointIsValid({3, 0}));
}

TEST_F(TirrowMapTest, WithoutTrackingAMoveIsIgnoredUntilTheObstacleReregisters)
{
    Ref<Tirrow2D> map = MakeMap();
    map->trackObstacleChanges = false;
    Ref<TirrowObstacle> block = AddObstacle("Block", {0, 0}, {2, 2});
    harness.StepFrames(2);
    block->get_transform()->set_position(Vector3(3.0f, 0.0f, 0.0f));
    harness.StepFrames(3);
    // The map still holds the block where it was registered, so the two places answer the wrong
    // way round compared with the scene.
    EXPECT_FALSE(map->PointIsValid({0, 0}));
    EXPECT_TRUE(map->PointIsValid({3, 0}));
    // Switching the obstacle off and on registers it anew, and the regeneration that follows reads
    // its present place.
    block->set_enabled(false);
    block->set_enabled(true);
    harness.StepFrames(2);
    EXPECT_TRUE(map->PointIsValid({0, 0}));
    EXPECT_FALSE(map->PointIsValid({3, 0}));
}

TEST_F(TirrowMapTest, ResetMakesASpriteOutlineATriggerWoundTheMapsWay)
{
    Ref<QuarnEngine::GameObject> sprite = QuarnEngine::GameObject::New("Sprite");
    // The renderer has to be on the object before Reset runs, because the object being a sprite is
    // what leads to the polygon shape.
    sprite->AddComponent<QuarnEngine::SpriteRenderer>();
    Ref<TirrowObstacle> obstacle = sprite->AddComponent<TirrowObstacle>();
    obstacle->Reset();
    Ref<QuarnEngine::Collider2D> collider = obstacle->get_obstacleCollider();
    ASSERT_TRUE(collider);
    // The exact class is compared, so another kind of 2D collider would not pass.
    EXPECT_EQ(collider->GetClass(), scripting::ClassOf<QuarnEngine::PolygonCollider2D>());
    EXPECT_TRUE(collider->get_isTrigger());
    // The flag tells the map to turn the sprite's outline round. The winding decides whether a
    // polygon grows or shrinks when it is inflated.
    EXPECT_TRUE(obstacle->reverseWinding);
    EXPECT_EQ(obstacle->shape, ObstacleShape::Polygon);
}

TEST_F(TirrowMapTest, OutsidePlayChoosingTheBoxShapeSwapsTheCollider)
{
    Ref<QuarnEngine::GameObject> block = QuarnEngine::GameObject::New("Block");
    // The object starts with a polygon collider that does not fit the box shape chosen below,
    // which gives Update something to swap.
    block->AddComponent<QuarnEngine::PolygonCollider2D>();
    Ref<TirrowObstacle> obstacle = block->AddComponent<TirrowObstacle>();
    obstacle->shape = ObstacleShape::Box;
    harness.SetIsPlaying(false);
    // The harness is set to not playing first. The swap belongs to the edit-time part of Update,
    // which is called by hand here instead of through a frame step.
    obstacle->Update();
    Ref<QuarnEngine::Collider2D> collider = obstacle->get_obstacleCollider();
    ASSERT_TRUE(collider);
    EXPECT_EQ(collider->GetClass(), scripting::ClassOf<QuarnEngine::BoxCollider2D>());
    ASSERT_TRUE(obstacle->GetLocalPoints());
    // The local points come from the new collider: a box has four corners.
    EXPECT_EQ(obstacle->GetLocalPoints()->size(), 4u);
    // That step runs while the scene is edited: the obstacle is an edit-mode script, the map is not.
    EXPECT_TRUE(QuarnEngine::AttributeHelperEngine::CheckIsEditorScript(scripting::ClassOf<TirrowObstacle>()));
    EXPECT_FALSE(QuarnEngine::AttributeHelperEngine::CheckIsEditorScript(scripting::ClassOf<Tirrow2D>()));
}
} // namespace
} // namespace tirrowtest
