/*
 * Checks box, sphere, plane, ray and triangle queries against small tables whose answers can be
 * worked out by hand. Where a table is too small, seeded random inputs go through both the query
 * and a simpler reference, and the two must agree. The tables dwell on exact contact, because the
 * queries differ on whether touching counts. Out parameters are often preset to an impossible
 * value, so a missing or unwanted write shows up. The tests share only the constant box below and
 * can run in any order.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "MathTestUtility.h"
#include "Runtime/Geometry/Intersection.h"

namespace
{
// Built from a centre and half sizes, so it spans -1 to 1 on each axis and is two units wide.
const AABB kUnitBox(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
}

TEST(Intersection, PointAgainstBox)
{
    // Spans (0, 0, 0) to (2, 4, 6). For the point (4, -2, 9) the overshoots are 2, 2 and 3, giving
    // a squared distance of 17.
    const AABB box(Vector3f(1, 2, 3), Vector3f(1, 2, 3));
    const struct
    {
        Vector3f point;
        bool contained;
        float sqrDistance;
        Vector3f closest;
    } cases[] = {
        {Vector3f(1, 2, 3), true, 0.0f, Vector3f(1, 2, 3)},
        {Vector3f(2, 2, 3), true, 0.0f, Vector3f(2, 2, 3)},    // on a face
        {Vector3f(0, 0, 0), true, 0.0f, Vector3f(0, 0, 0)},    // on a corner
        {Vector3f(3, 2, 3), false, 1.0f, Vector3f(2, 2, 3)},
        {Vector3f(-1, 5, 3), false, 2.0f, Vector3f(0, 4, 3)},
        {Vector3f(4, -2, 9), false, 4.0f + 4.0f + 9.0f, Vector3f(2, 0, 6)},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(AABBContainsPoint(box, c.point), c.contained);
        // Exact comparison works here because the inputs are small integers, which floats hold
        // without rounding.
        EXPECT_EQ(SquaredDistanceToAABB(c.point, box), c.sqrDistance);
        Vector3f closest;
        // No squared distance is negative, so rows that expect 0 still fail if the call leaves
        // this value alone.
        float sqrDistance = -1.0f;
        ClosestPointOnAABB(c.point, box, closest, sqrDistance);
        EXPECT_EQ(closest, c.closest);
        EXPECT_EQ(sqrDistance, c.sqrDistance);
    }
}

TEST(Intersection, BoxAgainstBoxOnTheBoundary)
{
    const struct
    {
        const char* name;
        AABB other;
        // strict needs a real overlap, inclusive also accepts bare contact, and inside asks
        // whether other lies within the constant box, shared faces allowed. A flat box of zero
        // width still overlaps strictly when it lies inside.
        bool strict, inclusive, inside;
    } cases[] = {
        {"shared face", AABB(Vector3f(2, 0, 0), Vector3f(1, 1, 1)), false, true, false},
        {"shared edge", AABB(Vector3f(2, 2, 0), Vector3f(1, 1, 1)), false, true, false},
        {"overlapping", AABB(Vector3f(1.5f, 0.5f, 0), Vector3f(1, 1, 1)), true, true, false},
        {"apart", AABB(Vector3f(0, 0, 2.5f), Vector3f(1, 1, 0.4f)), false, false, false},
        {"inside touching faces", AABB(Vector3f(0.5f, 0, 0), Vector3f(0.5f, 1, 1)), true, true, true},
        {"flat inside", AABB(Vector3f(0, 0, 0), Vector3f(0, 0.5f, 0)), true, true, true},
    };
    for (const auto& c : cases)
    {
        EXPECT_EQ(AABBOverlapsStrict(kUnitBox, c.other), c.strict) << c.name;
        EXPECT_EQ(AABBOverlapsInclusive(kUnitBox, c.other), c.inclusive) << c.name;
        EXPECT_EQ(AABBInsideAABB(c.other, kUnitBox), c.inside) << c.name;
        // The corner form has to follow the inclusive rule, so it is compared with that column and
        // not with strict.
        const AABBMinMax a(kUnitBox.GetMin(), kUnitBox.GetMax());
        const AABBMinMax b(c.other.GetMin(), c.other.GetMax());
        EXPECT_EQ(AABBMinMaxOverlaps(a, b), c.inclusive) << c.name;

        // Equals none of the expected intersections, so an unchanged value proves that a failed
        // call did not write its result.
        const AABBMinMax sentinel(Vector3f(9, 9, 9), Vector3f(9, 9, 9));
        AABBMinMax common = sentinel;
        EXPECT_EQ(AABBMinMaxIntersection(a, b, common), c.inclusive) << c.name;
        if (c.inclusive)
        {
            // Contact gives a box of zero width, not a failure: for the shared face, x runs from
            // max(-1, 1) = 1 to min(1, 3) = 1.
            EXPECT_EQ(common.min, Max(a.min, b.min));
            EXPECT_EQ(common.max, Min(a.max, b.max));
        }
        else
        {
            EXPECT_EQ(common, sentinel);
        }
    }
}

TEST(Intersection, SphereAgainstBoxIsStrict)
{
    // The nearest face is at x = 1, so the centre is exactly 2 away and a radius of 2 only
    // touches. The next line adds a thousandth and overlaps.
    EXPECT_FALSE(SphereOverlapsAABB(kUnitBox, Sphere(Vector3f(3, 0, 0), 2.0f)));
    EXPECT_TRUE(SphereOverlapsAABB(kUnitBox, Sphere(Vector3f(3, 0, 0), 2.001f)));
    // A centre inside the box has distance 0, so even a small radius overlaps.
    EXPECT_TRUE(SphereOverlapsAABB(kUnitBox, Sphere(Vector3f(0, 0, 0), 0.1f)));
    // Near a corner the distance is diagonal: sqrt(3) ≈ 1.732 from (2, 2, 2).
    EXPECT_FALSE(SphereOverlapsAABB(kUnitBox, Sphere(Vector3f(2, 2, 2), 1.7f)));
    EXPECT_TRUE(SphereOverlapsAABB(kUnitBox, Sphere(Vector3f(2, 2, 2), 1.74f)));
}

namespace
{
// Exact sphere against an oriented box M = T(t) R(r) S(s): in the rotated frame the box is the
// local box scaled by s, and distances there are world distances.
bool ReferenceSphereOverlapsOrientedBox(const AABB& local, const Quaternionf& r, const Vector3f& s, const Vector3f& t, const Sphere& sphere)
{
    // Undoes the translation first and the rotation second, the reverse of how M applies them. The
    // conjugate is the inverse only for a unit quaternion, so r must be normalised.
    const Vector3f u = RotateVectorByQuat(Conjugate(r), sphere.center - t);
    // The centre keeps the sign of the scale, but the half sizes take its absolute value, since a
    // mirrored axis would otherwise give a negative size. With a y scale of -3, centre -0.25
    // becomes 0.75 and half size 2 becomes 6.
    const AABB scaled(Scale(local.center, s), Scale(local.extent, Abs(s)));
    // The strict comparison matches SphereOverlapsAABB, where contact alone is no overlap.
    return SquaredDistanceToAABB(u, scaled) < sphere.radius * sphere.radius;
}
}

TEST(Intersection, SphereAgainstTransformedBoxMatchesTheOrientedBoxForEveryScaleClass)
{
    TestRandom random(5);
    // The box is off centre and has three different half sizes, so a mistake in moving the centre
    // or in pairing axes with scales changes the answer.
    const AABB local(Vector3f(0.5f, -0.25f, 1.0f), Vector3f(1.0f, 2.0f, 0.5f));
    const struct
    {
        const char* name;
        // Passed to the query as it stands, not computed from the matrix. The mirrored rows use
        // the plain value plus 4: uniform 1 becomes 5 and non-uniform 2 becomes 6.
        int scaleClass;
        Vector3f scale;
    } classes[] = {
        {"none", 0, Vector3f(1, 1, 1)},
        {"uniform", 1, Vector3f(2.5f, 2.5f, 2.5f)},
        {"uniform mirrored", 5, Vector3f(-1.5f, -1.5f, -1.5f)},
        {"non-uniform", 2, Vector3f(0.5f, 3.0f, 1.5f)},
        {"non-uniform mirrored", 6, Vector3f(0.5f, -3.0f, 1.5f)},
    };
    for (const auto& c : classes)
    {
        int checked = 0;
        for (int i = 0; i < 400; ++i)
        {
            const Quaternionf r = random.Rotation();
            const Vector3f t = random.InCube(5);
            Matrix4x4f m;
            m.SetPositionRotationScale(t, r, c.scale);
            // The centre is drawn relative to t, up to 8 away on each axis, so the spheres stay
            // around the box wherever the translation puts it.
            const Sphere sphere(t + random.InCube(8), random.Range(0.1f, 3.0f));
            // Skip spheres that graze the box within rounding.
            const bool expected = ReferenceSphereOverlapsOrientedBox(local, r, c.scale, t, sphere);
            // A sphere grazes when changing its radius by a tenth of a percent either way flips
            // the reference answer. There the query and the reference could disagree through
            // rounding alone.
            const bool grazing = ReferenceSphereOverlapsOrientedBox(local, r, c.scale, t, Sphere(sphere.center, sphere.radius * 1.001f)) !=
                                 ReferenceSphereOverlapsOrientedBox(local, r, c.scale, t, Sphere(sphere.center, sphere.radius * 0.999f));
            if (grazing)
                continue;
            ++checked;
            EXPECT_EQ(SphereOverlapsTransformedAABB(local, m, c.scaleClass, sphere), expected) << c.name << " " << i;
        }
        // Keeps the skip from hollowing out the test: at least 351 of the 400 spheres must really
        // have been compared.
        EXPECT_GT(checked, 350) << c.name;
    }
}

TEST(Intersection, SphereAgainstShearedBoxUsesTheLargestSlabGap)
{
    // Columns (1,0,0), (1,1,0), (0,0,1): y is sheared along x by 45 degrees.
    Matrix4x4f m;
    // The slanted faces have the normal (1, -1, 0) / sqrt(2). For the sphere near the corner the
    // gaps are 0 across those faces and 0.5 in both y and z. Each is below the radius 0.6, while
    // the squares add up to 0.5, above 0.36.
    m.SetBasis(Vector3f(1, 0, 0), Vector3f(1, 1, 0), Vector3f(0, 0, 1));
    const AABB local(Vector3f(0, 0, 0), Vector3f(1, 1, 1));
    // The box's world corner (2, 1, 1) region: a sphere off the corner in x and y beyond it.
    const Sphere nearCorner(Vector3f(2.5f, 1.5f, 1.5f), 0.6f);
    // Slab gaps along the face normals are each below the radius, so the sheared rule accepts it,
    // although the sum of their squares would reject it.
    EXPECT_TRUE(SphereOverlapsTransformedAABB(local, m, 2, nearCorner));
    // One slab is enough to reject: across the slanted faces the gap is 2.5 / sqrt(2) - 1 /
    // sqrt(2), about 1.06, which exceeds 0.6.
    EXPECT_FALSE(SphereOverlapsTransformedAABB(local, m, 2, Sphere(Vector3f(4, 1.5f, 0), 0.6f)));
    EXPECT_TRUE(SphereOverlapsTransformedAABB(local, m, 2, Sphere(Vector3f(0, 0, 0), 0.01f)));
}

TEST(Intersection, BoxAgainstPlanes)
{
    const AABB box(Vector3f(0, 0, 0), Vector3f(1, 2, 3));
    const struct
    {
        Plane plane;
        // True when the corner farthest along the normal is on the plane or in front of it, so a
        // box that straddles the plane passes. For Plane(1, 1, 0, -3) that corner gives 1 + 2 - 3
        // = 0, which passes, and -3.01 leaves -0.01, which does not.
        bool inFront;
    } single[] = {
        {Plane(1, 0, 0, 1), true},            // box face on the plane, box in front
        {Plane(-1, 0, 0, -1), true},          // farthest corner exactly on the plane
        {Plane(-1, 0, 0, -1.0001f), false},
        {Plane(0, 0, 2, -6), true},           // unnormalised normal, touching
        {Plane(0, 0, 2, -6.01f), false},
        {Plane(1, 1, 0, -3), true},
        {Plane(1, 1, 0, -3.01f), false},
    };
    for (const auto& s : single)
        EXPECT_EQ(AABBInFrontOfPlanes(box, &s.plane, 1), s.inFront) << s.plane.distance;

    // With no planes nothing can reject the box. A negative count must act like zero, and the null
    // array must not be read in either case.
    EXPECT_TRUE(AABBInFrontOfPlanes(box, nullptr, 0));
    EXPECT_TRUE(AABBInFrontOfPlanes(box, nullptr, -3));
    // Only the middle plane rejects the box, since its farthest corner reaches 1 - 2 = -1. Bit i
    // of a mask selects planes[i], so 0b101 leaves that plane out and 0b010 tests it alone.
    const Plane planes[3] = {Plane(1, 0, 0, 5), Plane(-1, 0, 0, -2), Plane(0, 1, 0, 5)};
    EXPECT_FALSE(AABBInFrontOfPlanes(box, planes, 3));
    EXPECT_TRUE(AABBInFrontOfMaskedPlanes(box, planes, 0));
    EXPECT_TRUE(AABBInFrontOfMaskedPlanes(box, planes, 0b101));
    EXPECT_FALSE(AABBInFrontOfMaskedPlanes(box, planes, 0b010));

    // Only the last plane rejects, with 3 - 3.5 = -0.5, so a version that stopped after five would
    // be caught. Moving the box to z = -5 raises that value to 6 - 3.5 = 2.5.
    const Plane six[6] = {Plane(1, 0, 0, 5), Plane(-1, 0, 0, 5), Plane(0, 1, 0, 5), Plane(0, -1, 0, 5), Plane(0, 0, 1, 5), Plane(0, 0, -1, -3.5f)};
    EXPECT_FALSE(AABBInFrontOfSixPlanes(box, six));
    EXPECT_TRUE(AABBInFrontOfSixPlanes(AABB(Vector3f(0, 0, -5), Vector3f(1, 1, 1)), six));
}

TEST(Intersection, EveryPlaneFormAgreesWithThePlaneByPlaneTest)
{
    TestRandom random(9);
    // The counts sit on and around multiples of four, the size of a plane block, and around 32,
    // the number of bits in a mask.
    const int counts[] = {1, 3, 4, 5, 6, 8, 31, 32, 33, 40};
    for (int count : counts)
    {
        for (int trial = 0; trial < 60; ++trial)
        {
            std::vector<Plane> planes(count);
            // Normals are not normalised, and the positive distances make it likely that a box
            // passes. In odd trials one plane is drawn again with a distance from -3 to 3. Its
            // index is cut down to an integer, and the 0.01 taken off keeps it below count: for 40
            // planes the limit 39.99 gives at most 39.
            for (Plane& p : planes)
                p = Plane(random.InCube(1), random.Range(2, 12));
            // Bury one plane somewhere to make some boxes fail late in the array.
            if (trial % 2)
                planes[static_cast<int>(random.Range(0, count - 0.01f))] = Plane(random.InCube(1), random.Range(-3, 3));
            const AABB box(random.InCube(4), Vector3f(random.Range(0, 2), random.Range(0, 2), random.Range(0, 2)));

            // The reference joins single-plane answers with a logical and, so it rests on the
            // one-plane behaviour that BoxAgainstPlanes checks.
            bool expected = true;
            for (const Plane& p : planes)
                expected = expected && AABBInFrontOfPlanes(box, &p, 1);

            EXPECT_EQ(TestPlanesAABB(planes.data(), count, box), expected) << count;
            EXPECT_EQ(AABBInFrontOfPlanes(box, planes.data(), count), expected) << count;

            // Rounds up to whole blocks: 5 planes need 2 blocks, 8 also need 2, and 33 need 9.
            std::vector<PlaneBlock> blocks((count + 3) / 4);
            // The returned number counts lanes with the padding included, whereas the block test
            // below is given the real plane count.
            EXPECT_EQ(PlanesToBlocksOfFour(planes.data(), count, blocks.data()), static_cast<int>(blocks.size()) * 4);
            EXPECT_EQ(AABBInFrontOfPlaneBlocks(box, blocks.data(), count), expected) << count;

            if (count <= 32)
            {
                // Shifting a 32-bit value by 32 is undefined, so the full mask is written out for
                // that count. For 5 planes the shift gives 32 - 1 = 31, five set bits.
                const unsigned int all = count == 32 ? 0xffffffffu : (1u << count) - 1u;
                EXPECT_EQ(AABBInFrontOfMaskedPlanes(box, planes.data(), all), expected) << count;
            }
        }
    }
}

TEST(Intersection, FivePlanesMakeTwoBlocksPaddedWithTheLast)
{
    Plane planes[5];
    // Each value names its plane and component, so a swapped lane is visible: plane 4 is (4, 14,
    // 24) with distance 34.
    for (int i = 0; i < 5; ++i)
        planes[i] = Plane(Vector3f(float(i), float(10 + i), float(20 + i)), float(30 + i));
    PlaneBlock blocks[2];
    EXPECT_EQ(PlanesToBlocksOfFour(planes, 5, blocks), 8);
    // The first block takes planes 0 to 3, one to a lane, and the second repeats plane 4 in every
    // lane. A repeated plane cannot change the answer of a test that all planes must pass.
    for (int lane = 0; lane < 4; ++lane)
    {
        EXPECT_EQ(blocks[0].normalX[lane], float(lane));
        EXPECT_EQ(blocks[0].distance[lane], float(30 + lane));
        EXPECT_EQ(blocks[1].normalX[lane], 4.0f);
        EXPECT_EQ(blocks[1].normalY[lane], 14.0f);
        EXPECT_EQ(blocks[1].normalZ[lane], 24.0f);
        EXPECT_EQ(blocks[1].distance[lane], 34.0f);
    }
    EXPECT_EQ(PlanesToBlocksOfFour(planes, 0, blocks), 0);
    EXPECT_TRUE(AABBInFrontOfPlaneBlocks(kUnitBox, blocks, 0));
}

TEST(Intersection, DistanceBehindPlanesIsTheSmallestDistanceBehind)
{
    const Plane planes[3] = {Plane(1, 0, 0, -5), Plane(0, 1, 0, -2), Plane(0, 0, 1, 10)};
    // The origin is 5 behind the first plane, 2 behind the second and in front of the third.
    // Planes with the point in front are left out of the minimum instead of pulling it down to 0.
    EXPECT_EQ(DistanceBehindPlanes(Vector3f(0, 0, 0), planes, 3), 2.0f);
    EXPECT_EQ(DistanceBehindPlanes(Vector3f(6, 3, 0), planes, 3), 0.0f);
    EXPECT_EQ(DistanceBehindPlanes(Vector3f(5, 2, -10), planes, 3), 0.0f); // on every plane
    EXPECT_EQ(DistanceBehindPlanes(Vector3f(6, 3, -12), planes, 3), 2.0f);
    EXPECT_EQ(DistanceBehindPlanes(Vector3f(0, 0, 0), planes, 0), 0.0f);
}

TEST(Intersection, RayAndSegmentAgainstPlane)
{
    const Plane ground(0, 1, 0, 0);
    const struct
    {
        Ray ray;
        bool hit;
        // Tells whether t is stored, which is separate from hit: a plane behind the ray returns
        // false yet stores -5. Only the parallel ray leaves t alone, and a slope of 1e-7 already
        // counts as parallel.
        bool written;
        float t;
    } cases[] = {
        {Ray(Vector3f(0, 5, 0), Vector3f(0, -1, 0)), true, true, 5.0f},
        {Ray(Vector3f(0, 5, 0), Vector3f(0, -2, 0)), true, true, 2.5f},
        {Ray(Vector3f(0, 5, 0), Vector3f(0, 1, 0)), false, true, -5.0f},    // plane behind
        {Ray(Vector3f(1, 0, 2), Vector3f(0, 1, 0)), false, true, 0.0f},     // origin on the plane
        {Ray(Vector3f(0, 5, 0), Vector3f(1, 1e-7f, 0)), false, false, 0.0f}, // parallel
    };
    for (const auto& c : cases)
    {
        // Differs from every t in the table, so an untouched value can be recognised.
        float t = 123.0f;
        EXPECT_EQ(IntersectRayPlane(c.ray, ground, t), c.hit);
        EXPECT_EQ(t, c.written ? c.t : 123.0f);
    }

    Vector3f point(9, 9, 9);
    // The heights 2 and -2 cross zero halfway, and the midpoint of the two ends is (1, 0, 2).
    // Unlike the ray, the segment also accepts a crossing at t = 0, as the next case shows.
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(1, 2, 0), Vector3f(1, -2, 4), ground, point));
    EXPECT_EQ(point, Vector3f(1, 0, 2));
    EXPECT_TRUE(IntersectSegmentPlane(Vector3f(0, 0, 0), Vector3f(0, 3, 0), ground, point)); // t = 0
    EXPECT_EQ(point, Vector3f(0, 0, 0));
    // Reset so that the two misses below, one with both ends above the plane and one parallel to
    // it, can show that point is not written.
    point = Vector3f(9, 9, 9);
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(0, 3, 0), ground, point));
    EXPECT_FALSE(IntersectSegmentPlane(Vector3f(0, 1, 0), Vector3f(5, 1, 0), ground, point));
    EXPECT_EQ(point, Vector3f(9, 9, 9));
}

TEST(Intersection, RayAgainstBox)
{
    const struct
    {
        const char* name;
        Ray ray;
        bool hit;
        // Measured in lengths of the direction vector, so doubling the direction halves both. From
        // inside the box nearT is negative, the entry point behind the origin. The missing
        // diagonal is in the x slab for t from 2 to 4 but in the y slab only from -0.5 to 0.5, so
        // the ranges never meet.
        float nearT, farT;
    } cases[] = {
        {"from outside", Ray(Vector3f(-5, 0, 0), Vector3f(1, 0, 0)), true, 4.0f, 6.0f},
        {"scaled direction", Ray(Vector3f(-5, 0, 0), Vector3f(2, 0, 0)), true, 2.0f, 3.0f},
        {"from inside", Ray(Vector3f(0.5f, 0, 0), Vector3f(1, 0, 0)), true, -1.5f, 0.5f},
        {"box behind", Ray(Vector3f(5, 0, 0), Vector3f(1, 0, 0)), false, 0, 0},
        {"parallel outside the slab", Ray(Vector3f(-5, 2, 0), Vector3f(1, 0, 0)), false, 0, 0},
        {"diagonal", Ray(Vector3f(-3, -3, 0), Vector3f(1, 1, 0)), true, 2.0f, 4.0f},
        {"missing diagonal", Ray(Vector3f(-3, 0, 0), Vector3f(1, 2, 0)), false, 0, 0},
    };
    for (const auto& c : cases)
    {
        float nearT = 0, farT = 0;
        EXPECT_EQ(IntersectRayAABB(c.ray, kUnitBox, nearT, farT), c.hit) << c.name;
        if (c.hit)
        {
            EXPECT_FLOAT_EQ(nearT, c.nearT) << c.name;
            EXPECT_FLOAT_EQ(farT, c.farT) << c.name;
            float onlyNear = 0;
            EXPECT_TRUE(IntersectRayAABB(c.ray, kUnitBox, onlyNear));
            // The overload without the far value has to give the identical near value, hence no
            // tolerance.
            EXPECT_EQ(onlyNear, nearT);
        }
    }
}

TEST(Intersection, RayAgainstTriangle)
{
    // A right triangle in the z = 0 plane whose hypotenuse is x + y = 2. The point (1.1, 1.0) adds
    // up to 2.1 and misses, while points on an edge or a corner count as hits.
    const Vector3f a(0, 0, 0), b(2, 0, 0), c(0, 2, 0);
    const struct
    {
        const char* name;
        Ray ray;
        bool hit;
        float t;
    } cases[] = {
        {"front face", Ray(Vector3f(0.5f, 0.5f, 3), Vector3f(0, 0, -1)), true, 3.0f},
        {"back face", Ray(Vector3f(0.5f, 0.5f, -3), Vector3f(0, 0, 2)), true, 1.5f},
        {"through an edge", Ray(Vector3f(1, 0, 1), Vector3f(0, 0, -1)), true, 1.0f},
        {"through a corner", Ray(Vector3f(0, 2, 1), Vector3f(0, 0, -1)), true, 1.0f},
        {"from the plane", Ray(Vector3f(0.5f, 0.5f, 0), Vector3f(0, 0, 1)), true, 0.0f},
        {"outside the hypotenuse", Ray(Vector3f(1.1f, 1.0f, 1), Vector3f(0, 0, -1)), false, 0},
        {"behind the origin", Ray(Vector3f(0.5f, 0.5f, 1), Vector3f(0, 0, 1)), false, 0},
        {"in the plane", Ray(Vector3f(-1, 0.5f, 0), Vector3f(1, 0, 0)), false, 0},
    };
    for (const auto& k : cases)
    {
        float t = -1;
        EXPECT_EQ(IntersectRayTriangle(k.ray, a, b, c, t), k.hit) << k.name;
        // The overload without t must accept and reject the same rays.
        EXPECT_EQ(IntersectRayTriangle(k.ray, a, b, c), k.hit) << k.name;
        if (k.hit)
        {
            EXPECT_FLOAT_EQ(t, k.t) << k.name;
        }
    }
    EXPECT_EQ(TriangleArea(a, b, c), 2.0f);
    // The three points lie on one line, so the area is zero.
    EXPECT_EQ(TriangleArea(a, b, Vector3f(4, 0, 0)), 0.0f);
}
