/*
 * Places static box, edge, polygon and circle colliders at known spots, sends the physics manager
 * ray, line, overlap, circle-cast and ray-intersection queries, and compares the hits with figures
 * worked out from the geometry. Each query returns a count and fills a caller's array or hit
 * record, and the helpers turn the colliders found into names so that content and order are
 * checked together. The same array often serves several queries in a test, so its contents belong
 * to the latest one. Changes made through the settings object hold for the later queries of that
 * test.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <string>

#include "Physics2DTestSupport.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/Geometry/Ray.h"
#include "Runtime/Physics2D/EdgeCollider2D.h"
#include "Runtime/Physics2D/PolygonCollider2D.h"
#include "Runtime/Physics2D/RaycastHit2D.h"

namespace
{
// Passed as the length of a query. With no finite length to divide by, the tests expect the
// fraction to read as the distance.
constexpr float kQueriesInfinity = INFINITY;
// All bits are set, so the mask admits every layer.
constexpr int32_t kQueriesAllLayers = -1;
}

class Queries2DTest : public Physics2DTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the next line already goes through m_Settings,
        // which this class never sets itself.
        Physics2DTest::SetUp();
        m_Settings->SetGravity(Vector2f(0.0f, 0.0f));
    }
    // A static box collider (no rigid body) of the size, its game object at the position.
    BoxCollider2D& MakeBox(const char* name, const Vector3f& position, const Vector2f& size = Vector2f(1.0f, 1.0f))
    {
        return AddBoxCollider(MakeObject(name, position), size);
    }
    // A null collider gives "none", so a missing hit shows up as a name mismatch instead of a null
    // dereference.
    static std::string NameOf(const Collider2D* collider) { return collider != nullptr ? collider->GetGameObject().GetName() : "none"; }
    // Keeps the order of the results, so comparing with a list of names also checks the sorting.
    static std::vector<std::string> NamesOf(const dynamic_array<Collider2D*>& colliders)
    {
        std::vector<std::string> names;
        for (const Collider2D* collider : colliders)
            names.push_back(NameOf(collider));
        return names;
    }
    static std::vector<std::string> NamesOf(const dynamic_array<RaycastHit2D>& hits)
    {
        std::vector<std::string> names;
        for (const RaycastHit2D& hit : hits)
            names.push_back(NameOf(hit.collider));
        return names;
    }
};

TEST_F(Queries2DTest, ARayStartingInsideAColliderReportsItFirstOnlyWhenTheSettingsSaySo)
{
    // Spans -1 to 1 on both axes, so a ray from the origin starts inside it.
    MakeBox("Inside", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(2.0f, 2.0f));
    MakeBox("Ahead", Vector3f(5.0f, 0.0f, 0.0f));
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);

    // The false is the caller's start-inside flag, so it is the setting, not yet touched by this
    // test, that lets the first box in. The last two arguments are an unlimited depth range.
    ASSERT_EQ(Manager().RaycastAll(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), kQueriesAllLayers, false, hits, 10.0f, -INFINITY, INFINITY), 2);
    EXPECT_EQ(NamesOf(hits), (std::vector<std::string>{"Inside", "Ahead"}));
    // Refers into the array, so it has to be read before the next query refills it.
    const RaycastHit2D& inside = hits[0];
    EXPECT_EQ(inside.fraction, 0.0f);
    EXPECT_EQ(inside.distance, 0.0f);
    EXPECT_EQ(inside.point, Vector2f(0.0f, 0.0f));
    EXPECT_EQ(inside.centroid, Vector2f(0.0f, 0.0f));
    EXPECT_EQ(inside.normal, Vector2f(-1.0f, 0.0f)) << "opposite to the ray";
    const RaycastHit2D& ahead = hits[1];
    // The box is 1 wide and centred at x = 5, which puts its near face at 4.5. The tolerance
    // leaves room for the skin around the shape.
    EXPECT_NEAR(ahead.point.x, 4.5f, 0.02f) << "the near face, skin included";
    // The ray starts at x = 0 and runs along x, so the hit's x is also its distance. On a ray of
    // length 10 that makes the fraction about 0.45.
    EXPECT_NEAR(ahead.distance, ahead.point.x, 1e-5f);
    EXPECT_NEAR(ahead.fraction, ahead.point.x / 10.0f, 1e-5f);
    EXPECT_NEAR(ahead.normal.x, -1.0f, 1e-5f);

    m_Settings->SetRaycastsStartInColliders(false);
    ASSERT_EQ(Manager().RaycastAll(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), kQueriesAllLayers, false, hits, 10.0f, -INFINITY, INFINITY), 1);
    EXPECT_EQ(NameOf(hits[0].collider), "Ahead") << "the collider around the origin is not hit from inside";
    RaycastHit2D single;
    // The setting is still off here, so only the true flag can bring the surrounding box back.
    // With room for one hit, the nearest one is kept.
    EXPECT_EQ(Manager().Raycast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), kQueriesAllLayers, true, &single, 1, 10.0f, -INFINITY, INFINITY), 1);
    EXPECT_EQ(NameOf(single.collider), "Inside") << "the caller's start-inside flag still asks for it";
    EXPECT_EQ(Manager().Raycast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), kQueriesAllLayers, true, &single, 0, 10.0f, -INFINITY, INFINITY), 0)
        << "no room";
}

TEST_F(Queries2DTest, InfiniteRaysReportDistancesAsFractionsAndPiecesOfOneColliderOnce)
{
    // An L cut into several convex pieces; the ray runs along its foot.
    GameObject& l = MakeObject("L", Vector3f(3.0f, 0.0f, 0.0f));
    auto* polygon = static_cast<PolygonCollider2D*>(CreateAndAttachComponent(l, ClassIDs::PolygonCollider2D, nullptr, nullptr));
    // The foot covers x 0 to 4 and y -1 to 0, the upright x 0 to 1 up to y = 3. With the object at
    // x = 3 the foot lies between x = 3 and x = 7 in the world, and a ray at y = -0.5 passes
    // through its whole length.
    const Vector2f shape[] = {{0, -1}, {4, -1}, {4, 0}, {1, 0}, {1, 3}, {0, 3}};
    polygon->GetPolygon().SetPoints(shape, 6);
    // The points were set on the polygon data, so the collider has to rebuild its shapes before
    // they are counted or queried.
    polygon->RefreshShapes();
    // With a single piece, the later check that the collider is reported once would prove nothing.
    ASSERT_GE(polygon->GetShapeCount(), 2);
    MakeBox("Far", Vector3f(20.0f, -0.5f, 0.0f));

    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    // The direction has length 2 on purpose. The hit at x = 3 must still give a fraction of 3, not
    // 1.5, so the direction's length does not scale the result.
    ASSERT_EQ(Manager().RaycastAll(Vector2f(0.0f, -0.5f), Vector2f(2.0f, 0.0f), kQueriesAllLayers, false, hits, kQueriesInfinity, -INFINITY,
                                   INFINITY),
              2);
    EXPECT_EQ(NamesOf(hits), (std::vector<std::string>{"L", "Far"}));
    EXPECT_NEAR(hits[0].point.x, 3.0f, 0.02f) << "the nearest piece's hit";
    for (const RaycastHit2D& hit : hits)
        EXPECT_NEAR(hit.fraction, hit.point.x, 1e-2f) << NameOf(hit.collider) << ": a fraction that reads as the distance";

    dynamic_array<RaycastHit2D> segment(kMemTempAlloc);
    EXPECT_EQ(Manager().LinecastAll(Vector2f(0.0f, -0.5f), Vector2f(0.0f, -0.5f), kQueriesAllLayers, false, segment, -INFINITY, INFINITY), 0)
        << "a segment without length crosses nothing";
}

TEST_F(Queries2DTest, FiltersLayersDepthsAndTriggers)
{
    // Near and Far cover the same area and differ only in depth, -2 against 5, so the depth range
    // and the layer mask alone decide which of them is found.
    BoxCollider2D& near = MakeBox("Near", Vector3f(0.0f, 0.0f, -2.0f), Vector2f(2.0f, 2.0f));
    BoxCollider2D& far = MakeBox("Far", Vector3f(0.0f, 0.0f, 5.0f), Vector2f(2.0f, 2.0f));
    GameObject& edgeObject = MakeObject("Edge", Vector3f(0.0f, 0.0f, 0.0f));
    // The edge lies at depth 0, between the two boxes, so if it counted for a point query it would
    // appear between their names.
    CreateAndAttachComponent(edgeObject, ClassIDs::EdgeCollider2D, nullptr, nullptr);
    far.GetGameObject().SetLayer(8);

    dynamic_array<Collider2D*> found(kMemTempAlloc);
    EXPECT_EQ(Manager().OverlapPointAll(Vector2f(0.0f, 0.0f), kQueriesAllLayers, found, -INFINITY, INFINITY), 2);
    EXPECT_EQ(NamesOf(found), (std::vector<std::string>{"Near", "Far"})) << "by depth, and the edge contains no point";
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(0.0f, 0.0f), kQueriesAllLayers, -INFINITY, INFINITY), &near);
    // The range 5 to -5 is read as -5 to 5. Both boxes fit in it, and Near comes first because its
    // depth is lower.
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(0.0f, 0.0f), kQueriesAllLayers, 5.0f, -5.0f), &near) << "the range is swapped";
    // Depth -2 falls outside 0 to 10, which leaves only Far.
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(0.0f, 0.0f), kQueriesAllLayers, 0.0f, 10.0f), &far);
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(0.0f, 0.0f), 1 << 8, -INFINITY, INFINITY), &far) << "layer 8 only";
    // Clears bit 8, the layer given to Far, and bit 0, the layer Near is expected to be in, so
    // nothing is left to find.
    EXPECT_EQ(Manager().OverlapPoint(Vector2f(0.0f, 0.0f), ~(1 << 8) & ~1, -INFINITY, INFINITY), nullptr);
    EXPECT_EQ(Manager().OverlapCircle(Vector2f(0.0f, 0.0f), kQueriesAllLayers, 0.0f, -INFINITY, INFINITY), &near)
        << "radius 0 is the point query";

    // With triggers hidden from queries, every query misses a trigger (the queries keep clear of the edge).
    near.SetIsTrigger(true);
    far.SetIsTrigger(true);
    m_Settings->SetRaycastsHitTriggers(false);
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    RaycastHit2D hit;
    // The queries are stored as callables so that the same list can run under both values of the
    // setting. They capture the result variables by reference and overwrite them on each call. All
    // but the point query stay above y = 0 yet inside the boxes, which reach y = 1; the circle
    // cast, for example, sweeps y 0.25 to 0.75.
    const std::pair<const char*, std::function<int()>> queries[] = {
        {"point", [&] { return Manager().OverlapPointAll(Vector2f(0.0f, 0.0f), kQueriesAllLayers, found, -INFINITY, INFINITY); }},
        {"circle", [&] { return Manager().OverlapCircleAll(Vector2f(0.0f, 0.8f), kQueriesAllLayers, found, 0.1f, -INFINITY, INFINITY); }},
        {"area", [&] { return Manager().OverlapAreaAll(Vector2f(-0.9f, 0.5f), Vector2f(0.9f, 0.9f), kQueriesAllLayers, found, -INFINITY, INFINITY); }},
        {"ray", [&] { return Manager().RaycastAll(Vector2f(-5.0f, 0.5f), Vector2f(1.0f, 0.0f), kQueriesAllLayers, false, hits, 10.0f, -INFINITY, INFINITY); }},
        {"circle cast", [&] { return Manager().CircleCast(Vector2f(-5.0f, 0.5f), Vector2f(1.0f, 0.0f), kQueriesAllLayers, &hit, 1, 0.25f, 10.0f, -INFINITY, INFINITY); }},
    };
    for (const auto& [name, query] : queries)
        EXPECT_EQ(query(), 0) << name;
    // Running the same list again shows that the zeros above came from the setting and not from
    // queries that were aimed past the boxes.
    m_Settings->SetRaycastsHitTriggers(true);
    for (const auto& [name, query] : queries)
        EXPECT_GT(query(), 0) << name;
}

TEST_F(Queries2DTest, OverlapAreaTakesCornersInAnyOrderAndRefusesBadBoxes)
{
    MakeBox("Inside", Vector3f(1.0f, 1.5f, 0.0f), Vector2f(0.5f, 0.5f));
    MakeBox("Outside", Vector3f(4.0f, 1.5f, 0.0f), Vector2f(0.5f, 0.5f));
    // The centre lies outside the area, 0.3 beyond its corner (2, 3) on both axes. That is a
    // distance of about 0.42, less than the radius 0.5, so the circle reaches in. Its depth of 1
    // sorts it after Inside at depth 0.
    GameObject& ballObject = MakeObject("Ball", Vector3f(2.3f, 3.3f, 1.0f));
    AddCircleCollider(ballObject, 0.5f);
    dynamic_array<Collider2D*> found(kMemTempAlloc);
    // The corners come as maximum first, then minimum, and the area is still 0 to 2 by 0 to 3.
    EXPECT_EQ(Manager().OverlapAreaAll(Vector2f(2.0f, 3.0f), Vector2f(0.0f, 0.0f), kQueriesAllLayers, found, -INFINITY, INFINITY), 2);
    EXPECT_EQ(NamesOf(found), (std::vector<std::string>{"Inside", "Ball"})) << "a circle reaching into the box counts";
    // A corner that is not a finite number gives an empty result; the next line checks the same
    // for infinity.
    EXPECT_EQ(Manager().OverlapAreaAll(Vector2f(0.0f, 0.0f), Vector2f(NAN, 3.0f), kQueriesAllLayers, found, -INFINITY, INFINITY), 0);
    EXPECT_EQ(Manager().OverlapAreaAll(Vector2f(0.0f, 0.0f), Vector2f(INFINITY, 3.0f), kQueriesAllLayers, found, -INFINITY, INFINITY), 0);
    // The circle reaches x = 3.8, just past the left face of Outside at 3.75. On the other side it
    // ends at 2.2, well clear of Inside, whose right face is at 1.25.
    EXPECT_EQ(Manager().OverlapCircleAll(Vector2f(3.0f, 1.5f), kQueriesAllLayers, found, 0.8f, -INFINITY, INFINITY), 1);
    EXPECT_EQ(NamesOf(found), std::vector<std::string>{"Outside"});
}

TEST_F(Queries2DTest, CircleCastsStopWhereTheCircleFirstTouches)
{
    // Covers x 4 to 6 and y -5 to 5, so a cast along y = 0 meets a flat face far from any corner.
    MakeBox("Wall", Vector3f(5.0f, 0.0f, 0.0f), Vector2f(2.0f, 10.0f));
    RaycastHit2D hit;
    // The wall is straight ahead and within reach, yet a circle this small is expected to report
    // nothing.
    EXPECT_EQ(Manager().CircleCast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), kQueriesAllLayers, &hit, 1, 0.0001f, 10.0f, -INFINITY, INFINITY), 0);
    ASSERT_EQ(Manager().CircleCast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), kQueriesAllLayers, &hit, 1, 0.5f, 10.0f, -INFINITY, INFINITY), 1);
    EXPECT_EQ(NameOf(hit.collider), "Wall");
    // The wall's face is at x = 4 (skin 0.01): the circle's centre stops half a unit before it, up to the
    // library's tolerances.
    EXPECT_NEAR(hit.centroid.x, 3.5f, 0.03f);
    EXPECT_NEAR(hit.centroid.y, 0.0f, 1e-4f);
    EXPECT_NEAR(hit.point.x, 4.0f, 0.03f);
    EXPECT_NEAR(hit.point.y, 0.0f, 1e-3f);
    EXPECT_NEAR(hit.normal.x, -1.0f, 1e-4f) << "the wall's outward normal";
    // The cast starts at x = 0, so the centre's x is the distance travelled: about 3.5, or a
    // fraction of 0.35 of the length 10.
    EXPECT_NEAR(hit.distance, hit.centroid.x, 1e-4f);
    EXPECT_NEAR(hit.fraction, hit.centroid.x / 10.0f, 1e-4f);

    ASSERT_EQ(Manager().CircleCast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), kQueriesAllLayers, &hit, 1, 0.5f, kQueriesInfinity, -INFINITY,
                                   INFINITY),
              1);
    EXPECT_NEAR(hit.fraction, hit.distance, 1e-2f) << "an infinite cast's fraction reads as its distance";
    EXPECT_EQ(Manager().CircleCast(Vector2f(0.0f, 0.0f), Vector2f(-1.0f, 0.0f), kQueriesAllLayers, &hit, 1, 0.5f, 10.0f, -INFINITY, INFINITY), 0)
        << "away from the wall";

    // Edges are hit from either side.
    GameObject& lineObject = MakeObject("Line", Vector3f(0.0f, 10.0f, 0.0f));
    CreateAndAttachComponent(lineObject, ClassIDs::EdgeCollider2D, nullptr, nullptr);
    // One cast comes from below and one from above. The direction 10 - from is +2 or -2, so it
    // always points at the line.
    for (const float from : {8.0f, 12.0f})
    {
        ASSERT_EQ(Manager().CircleCast(Vector2f(0.0f, from), Vector2f(0.0f, 10.0f - from), kQueriesAllLayers, &hit, 1, 0.25f, 5.0f,
                                       -INFINITY, INFINITY),
                  1)
            << from;
        EXPECT_EQ(NameOf(hit.collider), "Line");
        // The normal faces back towards the side the circle came from: down for the cast from y =
        // 8, up for the one from y = 12.
        EXPECT_NEAR(hit.normal.y, from < 10.0f ? -1.0f : 1.0f, 1e-4f) << from;
        EXPECT_NEAR(hit.point.y, 10.0f, 0.02f) << from;
    }
}

// A circle cast that starts inside a collider reports it at fraction 0 while the settings let queries
// start in colliders; otherwise only what lies ahead.
TEST_F(Queries2DTest, ACircleCastStartingInsideAColliderReportsItOnlyWhenTheSettingsSaySo)
{
    MakeBox("Inside", Vector3f(0.0f, 0.0f, 0.0f), Vector2f(2.0f, 2.0f));
    MakeBox("Ahead", Vector3f(5.0f, 0.0f, 0.0f));
    // One row for each value of the setting, with the expected first hit and number of hits.
    const struct
    {
        bool startInColliders;
        const char* first;
        int count;
    } cases[] = {{true, "Inside", 2}, {false, "Ahead", 1}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.startInColliders);
        m_Settings->SetRaycastsStartInColliders(c.startInColliders);
        // There is room for two hits in both cases, so a count of 1 comes from the setting and not
        // from a full array.
        RaycastHit2D hits[2];
        // No start-inside flag is passed here, so the setting alone decides. The circle of radius
        // 0.25 lies wholly within the first box at the start.
        ASSERT_EQ(Manager().CircleCast(Vector2f(0.0f, 0.0f), Vector2f(1.0f, 0.0f), kQueriesAllLayers, hits, 2, 0.25f, 10.0f, -INFINITY, INFINITY),
                  c.count);
        EXPECT_EQ(NameOf(hits[0].collider), c.first);
        if (c.startInColliders)
        {
            EXPECT_EQ(hits[0].fraction, 0.0f);
            EXPECT_EQ(hits[0].distance, 0.0f);
            EXPECT_EQ(hits[0].centroid, Vector2f(0.0f, 0.0f)) << "the circle where it starts";
            EXPECT_EQ(NameOf(hits[1].collider), "Ahead");
        }
    }
}

TEST_F(Queries2DTest, RayIntersectionMeetsDepthPlanesNearestFirst)
{
    // Only Low and High can be met by a ray going down from z = 10 at the origin: Above lies
    // behind the start, and Aside covers x 4 to 6.
    MakeBox("Low", Vector3f(0.0f, 0.0f, -4.0f), Vector2f(2.0f, 2.0f));
    MakeBox("High", Vector3f(0.0f, 0.0f, 3.0f), Vector2f(2.0f, 2.0f));
    MakeBox("Above", Vector3f(0.0f, 0.0f, 12.0f), Vector2f(2.0f, 2.0f));
    MakeBox("Aside", Vector3f(5.0f, 0.0f, 0.0f), Vector2f(2.0f, 2.0f));
    dynamic_array<RaycastHit2D> hits(kMemTempAlloc);
    ASSERT_EQ(Manager().GetRayIntersectionAll(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(0.0f, 0.0f, -1.0f), kQueriesAllLayers, hits, 100.0f), 2);
    EXPECT_EQ(NamesOf(hits), (std::vector<std::string>{"High", "Low"})) << "the highest z below the origin first";
    // High is 7 below the start on a ray of length 100. For a finite ray the distance field
    // carries the fraction too, so 0.07 is expected in both.
    EXPECT_NEAR(hits[0].distance, 7.0f / 100.0f, 1e-5f);
    EXPECT_EQ(hits[0].fraction, hits[0].distance);

    // A slanted ray crosses z = 3 at x = 0.7: inside High.
    RaycastHit2D hit;
    ASSERT_EQ(Manager().GetRayIntersection(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(0.1f, 0.0f, -1.0f), kQueriesAllLayers, &hit, 1, kQueriesInfinity), 1);
    EXPECT_EQ(NameOf(hit.collider), "High");
    EXPECT_NEAR(hit.point.x, 0.7f, 1e-4f);
    // The direction is not of unit length: for each unit of depth the ray travels sqrt(0.1² + 1²),
    // so 7 units of depth are about 7.035 along the ray.
    EXPECT_NEAR(hit.distance, 7.0f * std::sqrt(1.01f), 1e-3f) << "an infinite ray measures along itself";

    EXPECT_EQ(Manager().GetRayIntersectionAll(Vector3f(0.0f, 0.0f, 10.0f), Vector3f(1.0f, 0.0f, 0.0f), kQueriesAllLayers, hits, 100.0f), 0)
        << "a ray that keeps its depth meets no plane";

    // The camera's 2D mouse test asks through the core's interface.
    IPhysics2D& physics = Manager();
    // This ray climbs from below, so the order turns round and Low at z = -4 is met before High.
    ASSERT_TRUE(physics.RaycastTry(Ray(Vector3f(0.0f, 0.0f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f)), kQueriesAllLayers, hit, kQueriesInfinity));
    EXPECT_EQ(NameOf(hit.collider), "Low");
    EXPECT_EQ(physics.GetHitGameObject(hit), &hit.collider->GetGameObject());
    // No box covers the point (9, 9), so the ray passes every depth plane without a hit.
    EXPECT_FALSE(physics.RaycastTry(Ray(Vector3f(9.0f, 9.0f, -10.0f), Vector3f(0.0f, 0.0f, 1.0f)), kQueriesAllLayers, hit, kQueriesInfinity));
}
