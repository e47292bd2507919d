/*
 * Checks edge and polygon colliders, whose shapes come from lists of points, from geometry through
 * contacts to storage. The tests build colliders through AddEdge and AddPolygon, then inspect the
 * Box2D fixtures, ask OverlapPoint about chosen places, or step the world and read the probe's
 * log. Others compare the default points taken from renderer bounds or a sprite, and look at the
 * type tree and serialized bytes. Gravity is zero throughout, so a body moves only by a velocity
 * or position that the test gives it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <box2d/b2_body.h>
#include <box2d/b2_chain_shape.h>
#include <box2d/b2_fixture.h>
#include <box2d/b2_polygon_shape.h>

#include "Physics2DTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Graphics/BuiltinTextures.h"
#include "Runtime/Graphics/SharedTextureData.h"
#include "Runtime/Graphics/Sprite.h"
#include "Runtime/Graphics/Texture2D.h"
#include "Runtime/Math/Rectf.h"
#include "Runtime/Math/Vector4f.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/PhysicsMaterial2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Serialize/TransferFunctions.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/Serialize/TypeTree.h"

namespace
{
// Copies the points in the given order, which matters to tests that later check a point by its
// index.
Polygon2D::Path PointCollidersPath(std::initializer_list<Vector2f> points)
{
    Polygon2D::Path path(kMemDynamicArray);
    for (const Vector2f& p : points)
        path.push_back(p);
    return path;
}

// A stored polygon collider written under the paths' older field name.
struct PointCollidersStoredPaths
{
    // Reports the same type name that the collider's own polygon data shows in the type tree test
    // below, so the two layouts differ by field name and not by type.
    static const char* GetTypeString() { return "Polygon2D"; }
    template<class TransferFunction>
    void Transfer(TransferFunction& transfer)
    {
        transfer.Transfer(m_Paths, "m_Paths");
    }
    std::vector<std::vector<Vector2f>> m_Paths;
};
// Mirrors the stored fields of a polygon collider without being one, so a test can produce bytes
// and a type tree in the older layout. It holds plain data and creates no fixtures.
class PointCollidersStoredPolygon
{
public:
    DECLARE_TRANSFER_PASSES()
    static const char* GetTypeString() { return "PolygonCollider2D"; }
    PPtr<GameObject> m_GameObject;
    uint8_t m_Enabled = 1;
    PPtr<PhysicsMaterial2D> m_Material;
    bool m_IsTrigger = false;
    bool m_UsedByEffector = false;
    Vector2f m_Offset{0.0f, 0.0f};
    PointCollidersStoredPaths m_Poly;
};
template<class TransferFunction>
void PointCollidersStoredPolygon::Transfer(TransferFunction& transfer)
{
    transfer.Transfer(m_GameObject, "m_GameObject");
    transfer.Transfer(m_Enabled, "m_Enabled");
    // Follows a single byte, so the next field starts at an aligned offset. The two flags further
    // down are closed off in the same way.
    transfer.Align();
    transfer.Transfer(m_Material, "m_Material");
    transfer.Transfer(m_IsTrigger, "m_IsTrigger");
    transfer.Transfer(m_UsedByEffector, "m_UsedByEffector");
    transfer.Align();
    transfer.Transfer(m_Offset, "m_Offset");
    // This is the name that differs: the current collider stores the same data under m_Points,
    // while the inner m_Paths is unchanged.
    transfer.Transfer(m_Poly, "m_Poly");
}
IMPLEMENT_TRANSFER_PASSES(PointCollidersStoredPolygon)
}

class PointColliders2DTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        Physics2DTest::SetUp();
        // Has to follow the base SetUp, which creates the settings object for this test.
        m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    }
    // The points must be a list that SetPoints accepts, so at least two. The check is an EXPECT
    // because a fatal GoogleTest assertion can only be used in a function returning void.
    EdgeCollider2D& AddEdge(GameObject& gameObject, std::initializer_list<Vector2f> points)
    {
        auto* edge = static_cast<EdgeCollider2D*>(CreateAndAttachComponent(gameObject, ClassIDs::EdgeCollider2D, nullptr, nullptr));
        std::vector<Vector2f> list(points);
        EXPECT_TRUE(edge->SetPoints(list.data(), list.size()));
        return *edge;
    }
    PolygonCollider2D& AddPolygon(GameObject& gameObject, std::initializer_list<Polygon2D::Path> paths)
    {
        auto* polygon =
            static_cast<PolygonCollider2D*>(CreateAndAttachComponent(gameObject, ClassIDs::PolygonCollider2D, nullptr, nullptr));
        // The count is set first so that each index written below exists. The paths replace the
        // default pentagon that a new collider starts with.
        polygon->GetPolygon().SetPathCount(static_cast<int>(paths.size()));
        int index = 0;
        for (const Polygon2D::Path& path : paths)
            polygon->GetPolygon().SetPath(index++, path);
        // Builds the fixtures from the complete set of paths, since the order of paths and the
        // holes among them matter to the result.
        polygon->RefreshShapes();
        return *polygon;
    }
};

// The second point lies 0.001 from the first, a squared distance of 1e-6, and is merged into it.
// That leaves the segment from (0, 0) to (1, 0), made once in each direction because a Box2D chain
// collides on one side only.
TEST_F(PointColliders2DTest, EdgeWeldsNearPointsAndIsMadeAsTwoOpposedChains)
{
    GameObject& line = MakeObject("Line", Vector3f(0.0f, 0.0f, 0.0f));
    EdgeCollider2D& edge = AddEdge(line, {{0.0f, 0.0f}, {0.001f, 0.0f}, {1.0f, 0.0f}});
    ASSERT_EQ(edge.GetShapeCount(), 2);
    EXPECT_EQ(edge.GetColliderShapeStatus(), kColliderShapesMade);
    const auto* forward = static_cast<const b2ChainShape*>(edge.GetFixtures()[0]->GetShape());
    const auto* backward = static_cast<const b2ChainShape*>(edge.GetFixtures()[1]->GetShape());
    ASSERT_EQ(forward->m_count, 2) << "squared distance 1e-6 is welded";
    ASSERT_EQ(backward->m_count, 2);
    // The backward chain holds the same points in reverse, so its last vertex is the forward
    // chain's first.
    EXPECT_EQ(forward->m_vertices[0], backward->m_vertices[1]);
    EXPECT_EQ(forward->m_vertices[1], b2Vec2(1.0f, 0.0f));
    // The segment runs by (1, 0), so the ghost before the start is 0 - 1 = -1 and the ghost after
    // the end is 1 + 1 = 2 on the x axis. Box2D uses these neighbours to smooth collisions at the
    // chain's ends.
    EXPECT_EQ(forward->m_prevVertex, b2Vec2(-1.0f, 0.0f)) << "ghosts continue the end segments";
    EXPECT_EQ(forward->m_nextVertex, b2Vec2(2.0f, 0.0f));
    EXPECT_EQ(forward->m_radius, GetPhysics2DSolverValues().polygonRadius);
}

// Each circle starts one unit from the line and moves towards it at speed 5, so without a contact
// its centre would cross after 0.2 simulated seconds. The x positions -2 and 2 put the hits on
// different segments and keep the circles apart from each other.
TEST_F(PointColliders2DTest, EdgeStopsBodiesFromEitherSide)
{
    GameObject& line = MakeObject("Line", Vector3f(0.0f, 0.0f, 0.0f));
    AddEdge(line, {{-5.0f, 0.0f}, {0.0f, 0.0f}, {5.0f, 0.0f}});
    Rigidbody2D& above = MakeBody("Above", Vector3f(-2.0f, 1.0f, 0.0f));
    AddCircleCollider(above.GetGameObject(), 0.25f);
    above.SetVelocity(Vector2f(0.0f, -5.0f));
    Rigidbody2D& below = MakeBody("Below", Vector3f(2.0f, -1.0f, 0.0f));
    AddCircleCollider(below.GetGameObject(), 0.25f);
    below.SetVelocity(Vector2f(0.0f, 5.0f));
    Step(50);
    EXPECT_GT(above.GetPosition().y, 0.0f);
    EXPECT_LT(below.GetPosition().y, 0.0f);
}

TEST_F(PointColliders2DTest, EdgeRefusesTooFewPointsAndMakesNothingFromDegenerateGeometry)
{
    GameObject& line = MakeObject("Line", Vector3f(0.0f, 0.0f, 0.0f));
    EdgeCollider2D& edge = AddEdge(line, {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}});
    // Kept only to compare addresses later: an unchanged pointer shows that a refused SetPoints
    // left the fixtures alone.
    const b2Fixture* before = edge.GetFixtures()[0];
    const Vector2f one(3.0f, 3.0f);
    // A refusal must leave the stored points as they were, so the third original point is still
    // there afterwards.
    EXPECT_FALSE(edge.SetPoints(&one, 1));
    ASSERT_EQ(edge.GetPoints().size(), 3u);
    EXPECT_EQ(edge.GetPoints()[2], Vector2f(1.0f, 1.0f));
    ASSERT_EQ(edge.GetShapeCount(), 2);
    EXPECT_EQ(edge.GetFixtures()[0], before) << "the fixtures were not rebuilt";

    QueryTransform(line)->SetLocalScale(Vector3f(0.0f, 0.0f, 1.0f));
    // The rebuild is requested explicitly after the scale change. With x and y scaled to zero all
    // three points fall on one spot, welding leaves no segment, and the status must report that
    // nothing was made.
    edge.RecreateShapes(true, nullptr);
    EXPECT_EQ(edge.GetShapeCount(), 0) << "all points coincide after a zero scale";
    EXPECT_EQ(edge.GetColliderShapeStatus(), kColliderShapesNone);

    // The scale is restored so that the empty results below can only come from the points
    // themselves.
    QueryTransform(line)->SetLocalScale(Vector3f(1.0f, 1.0f, 1.0f));
    const Vector2f far[2] = {{0.0f, 0.0f}, {2e6f, 0.0f}};
    // SetPoints still returns true here: it accepts the list by its count, and the geometry is
    // judged later, when shapes are made. Callers must read the shape count to learn whether
    // anything collides.
    EXPECT_TRUE(edge.SetPoints(far, 2));
    EXPECT_EQ(edge.GetShapeCount(), 0) << "a point beyond 1e6 from the body origin";
    // A NaN compares false with every limit, so a plain greater-than check on the distance would
    // let it through to Box2D.
    const Vector2f notANumber[2] = {{0.0f, 0.0f}, {std::nanf(""), 0.0f}};
    EXPECT_TRUE(edge.SetPoints(notANumber, 2));
    EXPECT_EQ(edge.GetShapeCount(), 0);
}

// Without a renderer a new edge is a unit segment centred on the object. With one, it runs across
// the width of the bounds at the height of their centre.
TEST_F(PointColliders2DTest, EdgeDefaultsAndFitsTheRendererBounds)
{
    GameObject& plain = MakeObject("Plain", Vector3f(0.0f, 0.0f, 0.0f));
    auto* edge = static_cast<EdgeCollider2D*>(CreateAndAttachComponent(plain, ClassIDs::EdgeCollider2D, nullptr, nullptr));
    ASSERT_EQ(edge->GetPoints().size(), 2u);
    EXPECT_EQ(edge->GetPoints()[0], Vector2f(-0.5f, 0.0f));
    EXPECT_EQ(edge->GetPoints()[1], Vector2f(0.5f, 0.0f));

    GameObject& drawn = MakeObject("Drawn", Vector3f(0.0f, 0.0f, 0.0f));
    auto* renderer = static_cast<Renderer*>(ProduceObject(ClassIDs::Renderer, 0, kMemBaseObject, kCreateObjectDefault));
    renderer->boundsCenter = Vector3f(1.0f, 2.0f, 0.0f);
    renderer->boundsExtent = Vector3f(3.0f, 0.5f, 0.0f);
    // The renderer has to be attached before the collider, because the collider picks its default
    // points when it is added.
    drawn.AttachComponent(renderer);
    edge = static_cast<EdgeCollider2D*>(CreateAndAttachComponent(drawn, ClassIDs::EdgeCollider2D, nullptr, nullptr));
    ASSERT_EQ(edge->GetPoints().size(), 2u);
    // Centre (1, 2) and extent 3 in x give 1 - 3 = -2 and 1 + 3 = 4, both at y 2. The y extent of
    // 0.5 plays no part.
    EXPECT_EQ(edge->GetPoints()[0], Vector2f(-2.0f, 2.0f));
    EXPECT_EQ(edge->GetPoints()[1], Vector2f(4.0f, 2.0f));
    EXPECT_EQ(edge->GetShapeCount(), 2);
}

TEST_F(PointColliders2DTest, PolygonFirstPathDecidesAndFarPathsAddNothing)
{
    const Polygon2D::Path square = PointCollidersPath({{-1, -1}, {-1, 1}, {1, 1}, {1, -1}});
    GameObject& a = MakeObject("A", Vector3f(0.0f, 0.0f, 0.0f));
    // The square behind it would be valid alone, so an empty result shows that a first path with
    // too few points stops the whole collider.
    PolygonCollider2D& shortFirst = AddPolygon(a, {PointCollidersPath({{0, 0}, {1, 0}}), square});
    EXPECT_EQ(shortFirst.GetShapeCount(), 0) << "a first path of two points makes nothing";
    EXPECT_EQ(shortFirst.GetColliderShapeStatus(), kColliderShapesNone);

    GameObject& b = MakeObject("B", Vector3f(0.0f, 0.0f, 0.0f));
    // One point beyond the limit discards its whole path; the path is not clipped or rebuilt from
    // the two near points.
    const Polygon2D::Path far = PointCollidersPath({{5, 0}, {2e6f, 0}, {5, 5}});
    PolygonCollider2D& farOnly = AddPolygon(b, {far});
    EXPECT_EQ(farOnly.GetShapeCount(), 0);
    EXPECT_EQ(farOnly.GetColliderShapeStatus(), kColliderShapesNone);

    GameObject& c = MakeObject("C", Vector3f(0.0f, 0.0f, 0.0f));
    // The far path is first here too, but it has three points, so it passes the first-path check
    // and is merely left out.
    PolygonCollider2D& mixed = AddPolygon(c, {far, square});
    EXPECT_GE(mixed.GetShapeCount(), 1) << "the far path is dropped, the square still counts";
    EXPECT_TRUE(mixed.OverlapPoint(Vector2f(0.5f, 0.5f)));
    // The point (6, 1) lies inside the far triangle and outside the square, so a miss shows that
    // the dropped path adds no area.
    EXPECT_FALSE(mixed.OverlapPoint(Vector2f(6.0f, 1.0f)));

    GameObject& d = MakeObject("D", Vector3f(0.0f, 0.0f, 0.0f));
    PolygonCollider2D& notANumber = AddPolygon(d, {PointCollidersPath({{0, 0}, {std::nanf(""), 1}, {1, 1}}), square});
    EXPECT_GE(notANumber.GetShapeCount(), 1);
    // The square covers this point and the path with the NaN does not, so the hit can only come
    // from the square.
    EXPECT_TRUE(notANumber.OverlapPoint(Vector2f(-0.5f, -0.5f)));
}

// The object sits at x 10 to show that OverlapPoint takes world positions: the outer square spans
// 8 to 12 in x and the hole 9 to 11. Both paths run in the same direction, so the hole does not
// depend on opposite winding.
TEST_F(PointColliders2DTest, PolygonInnerPathCutsAHole)
{
    GameObject& ring = MakeObject("Ring", Vector3f(10.0f, 0.0f, 0.0f));
    PolygonCollider2D& polygon =
        AddPolygon(ring, {PointCollidersPath({{-2, -2}, {-2, 2}, {2, 2}, {2, -2}}), PointCollidersPath({{-1, -1}, {-1, 1}, {1, 1}, {1, -1}})});
    // A single convex piece cannot surround a hole, so at least two are needed. The exact number
    // is left open, as it depends on how the area is divided.
    EXPECT_GE(polygon.GetShapeCount(), 2);
    EXPECT_FALSE(polygon.OverlapPoint(Vector2f(10.0f, 0.0f))) << "the hole";
    EXPECT_FALSE(polygon.OverlapPoint(Vector2f(10.5f, -0.5f)));
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(11.5f, 0.0f))) << "between the squares";
    EXPECT_TRUE(polygon.OverlapPoint(Vector2f(10.0f, -1.7f)));
    EXPECT_FALSE(polygon.OverlapPoint(Vector2f(12.5f, 0.0f)));
}

TEST_F(PointColliders2DTest, ConcavePolygonIsConvexPiecesThatReportAsOneCollider)
{
    GameObject& wall = MakeObject("Wall", Vector3f(0.0f, 0.0f, 0.0f));
    AddProbe(wall);
    // An L made of a lower arm 2 wide and 1 high and a left arm 1 wide and 2 high. The missing
    // corner from (1, 1) to (2, 2) makes it concave, and a Box2D polygon must be convex.
    PolygonCollider2D& polygon = AddPolygon(wall, {PointCollidersPath({{0, 0}, {2, 0}, {2, 1}, {1, 1}, {1, 2}, {0, 2}})});
    ASSERT_GE(polygon.GetShapeCount(), 2);
    EXPECT_EQ(polygon.GetColliderShapeStatus(), kColliderShapesMade);
    for (const b2Fixture* fixture : polygon.GetFixtures())
    {
        // Checked fatally before the cast below, which would misread any other kind of shape.
        ASSERT_EQ(fixture->GetShape()->GetType(), b2Shape::e_polygon);
        EXPECT_LE(static_cast<const b2PolygonShape*>(fixture->GetShape())->m_count, PolygonCollider2D::kMaxPieceVertices);
    }
    EXPECT_FALSE(polygon.OverlapPoint(Vector2f(1.5f, 1.5f))) << "the notch of the L";

    // A trigger box over the whole L touches every piece; moved right it overlaps only the tip of the
    // lower arm, so the piece holding the upper arm stops touching while another still does.
    Rigidbody2D& body = MakeBody("Box", Vector3f(1.0f, 1.0f, 0.0f));
    // Centred on (1, 1) with a size of 2.5, the box spans -0.25 to 2.25 on both axes and so covers
    // the whole L.
    BoxCollider2D& box = AddBoxCollider(body.GetGameObject(), Vector2f(2.5f, 2.5f));
    // Set before the first step, so the box neither gets pushed out of the wall nor produces
    // collision messages.
    box.SetIsTrigger(true);
    Step();
    // The box now spans 1.95 to 4.45 in x and overlaps the L by only 0.05. The two assertions that
    // follow confirm this placement before the messages are judged.
    body.SetPosition(Vector2f(3.2f, 0.5f));
    ASSERT_FALSE(box.OverlapPoint(Vector2f(0.5f, 1.5f)));
    ASSERT_TRUE(box.OverlapPoint(Vector2f(1.98f, 0.5f)));
    Step(2);
    // Three steps give three messages: the first step enters, the next two stay. An extra enter or
    // an early exit would mean that pieces are reported separately.
    const std::vector<std::string> whileTouching{"OnTriggerEnter2D", "OnTriggerStay2D", "OnTriggerStay2D"};
    EXPECT_EQ(ContactProbe2D::MessagesOf("Wall"), whileTouching) << "one enter for all pieces; no exit while one still touches";
    // Far from every piece, so the last contact ends and the single exit is sent on the next step.
    body.SetPosition(Vector2f(10.0f, 10.0f));
    Step();
    std::vector<std::string> afterLeaving = whileTouching;
    afterLeaving.push_back("OnTriggerExit2D");
    EXPECT_EQ(ContactProbe2D::MessagesOf("Wall"), afterLeaving);
}

TEST_F(PointColliders2DTest, PrimitivesAndDefaults)
{
    GameObject& plain = MakeObject("Plain", Vector3f(0.0f, 0.0f, 0.0f));
    auto* polygon = static_cast<PolygonCollider2D*>(CreateAndAttachComponent(plain, ClassIDs::PolygonCollider2D, nullptr, nullptr));
    ASSERT_EQ(polygon->GetPolygon().GetPathCount(), 1);
    const Polygon2D::Path& pentagon = polygon->GetPolygon().GetPath(0);
    ASSERT_EQ(pentagon.size(), 5u) << "a new collider holds the pentagon";
    // All five corners lie at distance 1 from the origin, so the squared length is compared with
    // 1.
    for (const Vector2f& p : pentagon)
        EXPECT_NEAR(p.x * p.x + p.y * p.y, 1.0f, 1e-5f);
    EXPECT_EQ(polygon->GetShapeCount(), 1);

    polygon->CreatePrimitive(4, Vector2f(1.0f, 1.0f), Vector2f(0.0f, 0.0f), true);
    // Fetched again after CreatePrimitive, as the earlier reference belongs to the path that was
    // replaced. The corners start at the top and go clockwise.
    const Polygon2D::Path& diamond = polygon->GetPolygon().GetPath(0);
    const Vector2f expected[4] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
    ASSERT_EQ(diamond.size(), 4u);
    for (int i = 0; i < 4; ++i)
    {
        EXPECT_NEAR(diamond[i].x, expected[i].x, 1e-6f) << i;
        EXPECT_NEAR(diamond[i].y, expected[i].y, 1e-6f) << i;
    }
    // A point is inside this diamond when |x| + |y| is below 1: here the sum is 0.9, and for (0.6,
    // 0.6) below it is 1.2.
    EXPECT_TRUE(polygon->OverlapPoint(Vector2f(0.0f, 0.9f))) << "rebuilt from the new path";
    EXPECT_FALSE(polygon->OverlapPoint(Vector2f(0.6f, 0.6f)));

    GameObject& drawn = MakeObject("Drawn", Vector3f(0.0f, 0.0f, 0.0f));
    auto* renderer = static_cast<Renderer*>(ProduceObject(ClassIDs::Renderer, 0, kMemBaseObject, kCreateObjectDefault));
    renderer->boundsCenter = Vector3f(1.0f, -1.0f, 0.0f);
    renderer->boundsExtent = Vector3f(2.0f, 3.0f, 0.0f);
    drawn.AttachComponent(renderer);
    polygon = static_cast<PolygonCollider2D*>(CreateAndAttachComponent(drawn, ClassIDs::PolygonCollider2D, nullptr, nullptr));
    const Polygon2D::Path& fitted = polygon->GetPolygon().GetPath(0);
    ASSERT_EQ(fitted.size(), 5u);
    // The bounds have centre (1, -1) and extents 2 and 3. The larger extent is the radius, so the
    // top point is at y -1 + 3 = 2; using the x extent would give 1.
    EXPECT_NEAR(fitted[0].x, 1.0f, 1e-5f) << "the first point straight above the bounds' centre";
    EXPECT_NEAR(fitted[0].y, 2.0f, 1e-5f) << "at the larger extent";
}

namespace
{
// Looks at direct children only and returns the first with that name, or a null iterator if there
// is none. Deeper nodes are reached by nesting calls, one per level.
TypeTreeIterator PointCollidersChild(TypeTreeIterator parent, const char* name)
{
    for (TypeTreeIterator child = parent.FirstChild(); !child.IsNull(); child = child.NextSibling())
        if (std::string(child.NameString()) == name)
            return child;
    return TypeTreeIterator();
}
}

TEST_F(PointColliders2DTest, StoredPointsAreVectorsOfFlaggedVector2Elements)
{
    GameObject& gameObject = MakeObject("Stored", Vector3f(0.0f, 0.0f, 0.0f));
    EdgeCollider2D& edge = AddEdge(gameObject, {{0, 0}, {1, 0}});
    TypeTree edgeTree;
    GenerateTypeTree(edge, edgeTree);
    const TypeTreeIterator points = PointCollidersChild(edgeTree.Root(), "m_Points");
    ASSERT_FALSE(points.IsNull());
    EXPECT_STREQ(points.TypeString(), "vector");
    // The flag is masked before the comparison, so other bits on the node may change without
    // breaking the test.
    EXPECT_EQ(points.Node().m_MetaFlag & 0x10u, 0x10u);
    // A stored vector has a child named Array, whose child named data describes one element; here
    // that is a single point.
    const TypeTreeIterator point = PointCollidersChild(PointCollidersChild(points, "Array"), "data");
    ASSERT_FALSE(point.IsNull());
    EXPECT_STREQ(point.TypeString(), "Vector2f");
    EXPECT_EQ(point.Node().m_MetaFlag & 0x200000u, 0x200000u);

    GameObject& other = MakeObject("StoredPolygon", Vector3f(0.0f, 0.0f, 0.0f));
    PolygonCollider2D& polygon = AddPolygon(other, {PointCollidersPath({{0, 0}, {1, 0}, {0, 1}})});
    TypeTree polygonTree;
    GenerateTypeTree(polygon, polygonTree);
    const TypeTreeIterator stored = PointCollidersChild(polygonTree.Root(), "m_Points");
    ASSERT_FALSE(stored.IsNull());
    EXPECT_STREQ(stored.TypeString(), "Polygon2D");
    EXPECT_EQ(stored.Node().m_MetaFlag & 0x10u, 0x10u);
    // The polygon nests one level deeper than the edge: m_Points holds m_Paths, whose element is a
    // path, which is itself a vector of points.
    const TypeTreeIterator path = PointCollidersChild(PointCollidersChild(PointCollidersChild(stored, "m_Paths"), "Array"), "data");
    ASSERT_FALSE(path.IsNull());
    EXPECT_STREQ(path.TypeString(), "vector");
    const TypeTreeIterator pathPoint = PointCollidersChild(PointCollidersChild(path, "Array"), "data");
    ASSERT_FALSE(pathPoint.IsNull());
    EXPECT_STREQ(pathPoint.TypeString(), "Vector2f");
    EXPECT_EQ(pathPoint.Node().m_MetaFlag & 0x200000u, 0x200000u);
}

TEST_F(PointColliders2DTest, ANewPolygonOnASpriteTakesTheSpriteOutline)
{
    // A 32 x 32 texture, opaque in a 16 x 16 box off the centre.
    Texture2D* texture = NewTexture2DObject(kPostLoadCreated, kMemTexture);
    ASSERT_NE(texture, nullptr);
    ASSERT_TRUE(texture->ResetSizeAndFormat(32, 32, kTexFormatRGBA32, 0u, 1));
    uint8_t* pixels = texture->GetTextureData()->GetPixels();
    // Only the alpha byte, the fourth of each RGBA pixel, is written. The first opaque pixel, x 4
    // and y 8, has its alpha at (8 * 32 + 4) * 4 + 3 = 1043.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            pixels[(y * 32 + x) * 4 + 3] = (x >= 4 && x < 20 && y >= 8 && y < 24) ? 255 : 0;
    // The pivot is the texture's middle, pixel 16, and 100 pixels make one unit. The box from x 4
    // to 20 therefore becomes (4 - 16) / 100 = -0.12 to (20 - 16) / 100 = 0.04.
    Sprite* sprite = CreateSpriteFromScript(texture, Rectf(0, 0, 32, 32), Vector2f(0.5f, 0.5f), 100.0f, 1, 0, Vector4f(0, 0, 0, 0));
    ASSERT_NE(sprite, nullptr);
    Polygon2D outline;
    // Makes the expected outline. The paths are compared by exact equality below, so these
    // arguments must agree with those the collider uses for its own default.
    outline.CreateFromSprite(*sprite, Vector2f(0.0f, 0.0f), 200, 1, 0.25f);
    ASSERT_GT(outline.GetPathCount(), 0);

    // The sprite renderer's lookup stands in for the renderer classes this area does not link.
    static Sprite* s_Shown = nullptr;
    // Both are static so that the lambda can reach them without captures.
    static GameObject* s_Showing = nullptr;
    const SpriteOfGameObjectLookup saved = GetSpriteOfGameObjectLookup();
    SetSpriteOfGameObjectLookup([](GameObject& gameObject) { return &gameObject == s_Showing ? s_Shown : nullptr; });
    s_Shown = sprite;
    GameObject& drawn = MakeObject("Drawn", Vector3f(0.0f, 0.0f, 0.0f));
    // Marked before the collider is added, as the lookup is consulted at that moment. The plain
    // object is not marked, so it gets no sprite.
    s_Showing = &drawn;
    auto* polygon = static_cast<PolygonCollider2D*>(CreateAndAttachComponent(drawn, ClassIDs::PolygonCollider2D, nullptr, nullptr));
    GameObject& plain = MakeObject("Plain", Vector3f(0.0f, 0.0f, 0.0f));
    auto* pentagon = static_cast<PolygonCollider2D*>(CreateAndAttachComponent(plain, ClassIDs::PolygonCollider2D, nullptr, nullptr));
    // Restored before the assertions below: a fatal one returns from the test at once and would
    // otherwise leave the replacement in place for later tests.
    SetSpriteOfGameObjectLookup(saved);

    ASSERT_EQ(polygon->GetPolygon().GetPathCount(), outline.GetPathCount());
    for (int i = 0; i < outline.GetPathCount(); ++i)
        EXPECT_EQ(std::vector<Vector2f>(polygon->GetPolygon().GetPath(i).begin(), polygon->GetPolygon().GetPath(i).end()),
                  std::vector<Vector2f>(outline.GetPath(i).begin(), outline.GetPath(i).end()))
            << i;
    EXPECT_GT(polygon->GetShapeCount(), 0);
    // The opaque box spans (-0.12, -0.08) to (0.04, 0.08) about the pivot.
    EXPECT_TRUE(polygon->OverlapPoint(Vector2f(-0.04f, 0.0f)));
    // Still inside the sprite's rectangle, which reaches 0.16, but over transparent pixels, so the
    // collider follows the outline and not the rectangle.
    EXPECT_FALSE(polygon->OverlapPoint(Vector2f(0.1f, 0.0f)));
    ASSERT_EQ(pentagon->GetPolygon().GetPathCount(), 1);
    EXPECT_EQ(pentagon->GetPolygon().GetPath(0).size(), 5u) << "without a sprite: the pentagon";
}

TEST_F(PointColliders2DTest, PolygonPathsRoundTripAndReadUnderTheOlderName)
{
    GameObject& source = MakeObject("Source", Vector3f(0.0f, 0.0f, 0.0f));
    PolygonCollider2D& written =
        AddPolygon(source, {PointCollidersPath({{0, 0}, {3, 0}, {0, 3}}), PointCollidersPath({{5, 5}, {6, 5}, {6, 6}, {5, 6}})});
    std::vector<uint8_t> bytes;
    ASSERT_TRUE(WriteObjectToVector(written, bytes));
    // Attached to no game object, as only the stored paths are examined. TearDown destroys it with
    // the other live objects.
    auto* read = static_cast<PolygonCollider2D*>(ProduceObject(ClassIDs::PolygonCollider2D, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*read, bytes));
    ASSERT_EQ(read->GetPolygon().GetPathCount(), 2);
    EXPECT_EQ(read->GetPolygon().GetPath(1).size(), 4u);
    // The third point of the second path shows that both the path order and the point order
    // survive.
    EXPECT_EQ(read->GetPolygon().GetPath(1)[2], Vector2f(6.0f, 6.0f));

    PointCollidersStoredPolygon stored;
    stored.m_Poly.m_Paths = {{{0, 0}, {1, 0}, {1, 1}}};
    TypeTree tree;
    // The tree describes the older layout and goes along with the bytes, so the reader can match
    // fields by name instead of relying on their position.
    GenerateTypeTree(stored, tree);
    std::vector<uint8_t> old;
    ASSERT_TRUE(WriteObjectToVector(stored, old));
    auto* renamed = static_cast<PolygonCollider2D*>(ProduceObject(ClassIDs::PolygonCollider2D, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectByNameFromVector(*renamed, old, tree));
    ASSERT_EQ(renamed->GetPolygon().GetPathCount(), 1);
    ASSERT_EQ(renamed->GetPolygon().GetPath(0).size(), 3u);
    EXPECT_EQ(renamed->GetPolygon().GetPath(0)[1], Vector2f(1.0f, 0.0f));

    GameObject& line = MakeObject("Line", Vector3f(0.0f, 0.0f, 0.0f));
    EdgeCollider2D& edge = AddEdge(line, {{1, 2}, {3, 4}, {5, 7}});
    // Emptied so that the buffer holds only the edge's data when it is read back.
    bytes.clear();
    ASSERT_TRUE(WriteObjectToVector(edge, bytes));
    auto* edgeRead = static_cast<EdgeCollider2D*>(ProduceObject(ClassIDs::EdgeCollider2D, 0, kMemBaseObject, kCreateObjectDefault));
    ASSERT_TRUE(ReadObjectFromVector(*edgeRead, bytes));
    ASSERT_EQ(edgeRead->GetPoints().size(), 3u);
    EXPECT_EQ(edgeRead->GetPoints()[2], Vector2f(5.0f, 7.0f));
}
