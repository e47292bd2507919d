/*
 * Checks the numeric edge cases of the script API's geometry and colour types: what is clamped,
 * what counts as inside, and what is left uncorrected. Each test builds its own values and shares
 * no state with another. Equality comes in two strengths, operator== and EqualsObject on a boxed
 * value, and several tests pin where the two disagree. The last two tests join the types up:
 * planes are extracted from a matrix into a script array, and boxes are then tested against that
 * array.
 */
#include <gtest/gtest.h>

#include <bit>
#include <limits>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/Bounds.h"
#include "Scripts/Engine/Color32.h"
#include "Scripts/Engine/GeometryUtility.h"
#include "Scripts/Engine/Plane.h"
#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/Rect.h"

using namespace QuarnEngine;
using scripting::Box;

namespace
{
using PlaneArray = scripting::Ref<scripting::Array<Plane>>;

// Compares per component with gtest's few-ULP tolerance instead of the vector's own operator==, so
// the result doesn't depend on an operator of the engine. The checks are non-fatal, so one call
// can report all three components.
void ExpectVector(const Vector3& actual, const Vector3& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}
} // namespace

TEST(Color, ByteConversionTruncatesAfterClamping)
{
    struct Case
    {
        Color colour;
        Color32 bytes;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // Each channel is clamped to 0..1, multiplied by 255 and cut to an integer: 0.5 gives 127.5,
    // hence 127, and 0.999 gives 254.745, hence 254. NaN must come out as 0.
    const Case cases[] = {
        {Color(1, 0.5f, -0.2f, 1.5f), Color32(255, 127, 0, 255)},
        {Color(0.999f, 0, 0, 0), Color32(254, 0, 0, 0)}, // truncation, not rounding
        {Color(nan, 0.2f, 1, 0), Color32(0, 51, 255, 0)},
    };
    for (const Case& c : cases)
    {
        const Color32 converted = c.colour;
        EXPECT_EQ(converted.r, c.bytes.r);
        EXPECT_EQ(converted.g, c.bytes.g);
        EXPECT_EQ(converted.b, c.bytes.b);
        EXPECT_EQ(converted.a, c.bytes.a);
    }
    const Color back = Color32(255, 0, 128, 255);
    // The way back divides by 255, and 128 / 255 is 0.50196081. EqualsObject is the stricter
    // comparison, so the channels must match without tolerance.
    EXPECT_TRUE(back.EqualsObject(Box(Color(1, 0, 0.50196081f, 1))));
    EXPECT_EQ(Color32(1, 2, 3, 4).ToString(), "rgba32(1, 2, 3, 4)");
}

TEST(Color, ToleranceEqualityConstantsAndHash)
{
    const Color a(0.2f, 0.4f, 0.6f, 1.0f);
    // 1.000001f lies a few float steps above 1, close enough for operator== but a different value
    // for EqualsObject.
    const Color b(0.2f, 0.4f, 0.6f, 1.000001f);
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_FALSE(a.EqualsObject(Box(b)));
    const Color broken(std::numeric_limits<float>::quiet_NaN(), 0, 0, 0);
    // A NaN channel makes a colour unequal even to itself, so != must not be replaced by a test
    // for identity.
    EXPECT_TRUE(broken != broken);
    EXPECT_EQ(a.GetHashCode(), Vector4(0.2f, 0.4f, 0.6f, 1.0f).GetHashCode());
    // Yellow isn't a plain (1, 1, 0). Comparing bit patterns catches a constant that is off in its
    // last digit, which a float comparison with tolerance would let through.
    EXPECT_EQ(std::bit_cast<uint32_t>(Color::get_yellow().g), 0x3F6BEBECu);
    EXPECT_EQ(std::bit_cast<uint32_t>(Color::get_yellow().b), 0x3C808081u);
    EXPECT_EQ(Color(1, 2, 3).a, 1.0f);
    const Color mixed = Color::Lerp(Color::get_black(), Color::get_white(), 0.25f);
    EXPECT_FLOAT_EQ(mixed.r, 0.25f);
    // Scaling covers alpha as well as the three colour channels.
    EXPECT_FLOAT_EQ((Color::get_white() * 0.5f).a, 0.5f);
}

TEST(Rect, ContainsIncludesMinimumEdgesOnly)
{
    const Rect r(0, 0, 10, 10);
    struct Case
    {
        Vector2 point;
        bool inside;
    };
    // The range is half open, minimum <= value < maximum: x = 0 is inside and x = 10 is outside,
    // so two rectangles sharing an edge never both claim a point on it.
    const Case cases[] = {{{0, 0}, true}, {{9.99f, 5}, true}, {{10, 5}, false}, {{5, 10}, false}, {{-0.01f, 5}, false}};
    for (const Case& c : cases)
    {
        EXPECT_EQ(r.Contains(c.point), c.inside);
        // The Vector3 overload ignores z, so 99 must not change the answer.
        EXPECT_EQ(r.Contains(Vector3(c.point.x, c.point.y, 99)), c.inside);
    }
    EXPECT_FALSE(Rect(10, 10, -5, -5).Contains(Vector2(7, 7))); // negative sizes are not corrected
}

TEST(Rect, EdgeSettersKeepTheOppositeEdge)
{
    Rect r(0, 0, 10, 10);
    // Moving xMin to 2 holds the right edge at 10, so the width drops to 10 - 2 = 8.
    r.set_xMin(2);
    EXPECT_TRUE(r == Rect(2, 0, 8, 10));
    // The maximum corner is still (10, 10), which leaves a size of (10 - 4, 10 - 6) = (6, 4).
    r.set_min(Vector2(4, 6));
    EXPECT_TRUE(r == Rect(4, 6, 6, 4));
    r.set_max(Vector2(5, 7));
    EXPECT_TRUE(r == Rect(4, 6, 1, 1));
    EXPECT_TRUE(Rect::FromMinMax(1, 2, 4, 8) == Rect(1, 2, 3, 6));
    EXPECT_FLOAT_EQ(Rect(1, 2, 4, 6).get_center().y, 5.0f);

    const float nan = std::numeric_limits<float>::quiet_NaN();
    // operator== follows float rules, where NaN equals nothing, while EqualsObject treats two NaN
    // values as equal.
    EXPECT_FALSE(Rect(nan, 0, 1, 1) == Rect(nan, 0, 1, 1));
    EXPECT_TRUE(Rect(nan, 0, 1, 1).EqualsObject(Box(Rect(nan, 0, 1, 1))));
}

TEST(Bounds, ShapeMembersFollowMinMax)
{
    // The second argument is the full size, while the type stores half of it: size 2 becomes
    // extents 1.
    Bounds box(Vector3(0, 0, 0), Vector3(2, 2, 2));
    ExpectVector(box.extents, Vector3(1, 1, 1));
    // This point already lies inside, so the box must stay as it is.
    box.GrowToInclude(Vector3(0.5f, 0.5f, 0.5f));
    ExpectVector(box.get_min(), Vector3(-1, -1, -1));
    ExpectVector(box.get_max(), Vector3(1, 1, 1));
    // The x range grows from -1..1 to -1..3, which moves the centre to 1. The box is not symmetric
    // about its old centre any more.
    box.GrowToInclude(Vector3(3, 0, 0));
    ExpectVector(box.get_max(), Vector3(3, 1, 1));
    ExpectVector(box.center, Vector3(1, 0, 0));
    box.set_min(Vector3(-3, -1, -1));
    ExpectVector(box.get_size(), Vector3(6, 2, 2));

    Bounds shrunk(Vector3(0, 0, 0), Vector3(2, 2, 2));
    // The amount is added to the size, so each extent changes by half of it: 1 + (-4 / 2) = -1.
    shrunk.Inflate(-4);
    ExpectVector(shrunk.extents, Vector3(-1, -1, -1)); // not corrected

    // The boxes span -0.5..0.5 and 0.5..1.5 on x, and touching counts as overlap. With the centre
    // at 1.01 the second starts at 0.51 and misses.
    EXPECT_TRUE(Bounds(Vector3(0, 0, 0), Vector3(1, 1, 1)).Overlaps(Bounds(Vector3(1, 0, 0), Vector3(1, 1, 1))));
    EXPECT_FALSE(Bounds(Vector3(0, 0, 0), Vector3(1, 1, 1)).Overlaps(Bounds(Vector3(1.01f, 0, 0), Vector3(1, 1, 1))));
}

TEST(Bounds, NativeQueries)
{
    const Bounds box(Vector3(0, 0, 0), Vector3(2, 2, 2));
    EXPECT_TRUE(box.Contains(Vector3(1, 0, 0))); // a face counts as inside
    EXPECT_FALSE(box.Contains(Vector3(1.001f, 0, 0)));
    EXPECT_FLOAT_EQ(box.SqrDistance(Vector3(3, 0, 0)), 4.0f);
    EXPECT_FLOAT_EQ(box.SqrDistance(Vector3(0.5f, 0, 0)), 0.0f);
    // The point is clamped on each axis separately: 5 becomes 1, 0.5 stays, and -7 becomes -1.
    ExpectVector(box.ClosestPoint(Vector3(5, 0.5f, -7)), Vector3(1, 0.5f, -1));
    float distance = 0;
    EXPECT_TRUE(box.IntersectRay(Ray(Vector3(-5, 0, 0), Vector3(1, 0, 0)), distance));
    // The ray starts at x = -5 and enters through the face at x = -1.
    EXPECT_FLOAT_EQ(distance, 4.0f);
    EXPECT_FALSE(box.IntersectRay(Ray(Vector3(-5, 3, 0), Vector3(1, 0, 0))));
}

TEST(Bounds, EqualityHashAndText)
{
    const Bounds a(Vector3(1, 2, 3), Vector3(2, 2, 2));
    Bounds b = a;
    b.center.x += 1e-6f;
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a.EqualsObject(Box(b)));
    EXPECT_TRUE(a.EqualsObject(Box(a)));
    // The shift keeps equal centre and extents from cancelling each other out in the XOR.
    EXPECT_EQ(a.GetHashCode(), a.center.GetHashCode() ^ (a.extents.GetHashCode() << 2));
    // Each vector is formatted by its own registered ToString.
    EXPECT_EQ(a.ToString(), "center (1, 2, 3), extents (1, 1, 1)");
    EXPECT_EQ(a.ToString("F1"), "center (1.0, 2.0, 3.0), extents (1.0, 1.0, 1.0)");
    EXPECT_EQ(Ray(Vector3(0, 0, 0), Vector3(0, 0, 5)).ToString(), "origin (0, 0, 0), direction (0, 0, 1)");
}

TEST(Plane, ConstructionAndRaycast)
{
    // The normal is stored at unit length, but the distance is minus the dot product with the
    // vector as passed: -(2 * 3) = -6.
    const Plane plane(Vector3(0, 2, 0), Vector3(0, 3, 0));
    ExpectVector(plane.normal, Vector3(0, 1, 0));
    EXPECT_FLOAT_EQ(plane.distance, -6.0f); // distance from the normal as given: the plane y = 6
    const Plane unit(Vector3(0, 1, 0), Vector3(0, 3, 0));
    EXPECT_FLOAT_EQ(unit.distance, -3.0f);

    ExpectVector(Ray(Vector3(1, 1, 1), Vector3(0, 0, 5)).direction, Vector3(0, 0, 1));
    // A direction this short normalises to zero instead of being scaled up to length 1.
    ExpectVector(Ray(Vector3(1, 1, 1), Vector3(0, 0, 1e-6f)).direction, Vector3(0, 0, 0));

    // Starts at a value no cast here produces, so the 0 below proves that a failed cast still
    // writes its output.
    float enter = 99;
    EXPECT_FALSE(unit.Raycast(Ray(Vector3(0, 0, 0), Vector3(1, 0, 0)), enter)); // parallel
    EXPECT_EQ(enter, 0.0f);
    EXPECT_TRUE(unit.Raycast(Ray(Vector3(0, 0, 0), Vector3(0, 1, 0)), enter));
    EXPECT_FLOAT_EQ(enter, 3.0f);
    EXPECT_FALSE(unit.Raycast(Ray(Vector3(0, 5, 0), Vector3(0, 1, 0)), enter)); // behind
    // The plane y = 3 lies 2 behind the origin y = 5. The result is false, yet the signed distance
    // is still reported.
    EXPECT_FLOAT_EQ(enter, -2.0f);
}

TEST(GeometryUtility, FrustumPlanesCullBoxes)
{
    const Matrix4x4 projection = Matrix4x4::Ortho(-1, 1, -1, 1, 0, 10);
    const PlaneArray planes = GeometryUtility::FrustumPlanes(projection);
    ASSERT_EQ(planes->Length(), 6);
    // Left plane of the box [-1, 1]: x + 1 >= 0, facing inwards.
    ExpectVector((*planes)[0].normal, Vector3(1, 0, 0));
    EXPECT_FLOAT_EQ((*planes)[0].distance, 1.0f);
    ExpectVector((*planes)[1].normal, Vector3(-1, 0, 0));

    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(planes, Bounds(Vector3(0, 0, -5), Vector3(1, 1, 1))));
    // This box spans 0.9..1.9 on x and crosses the plane at 1. A box is rejected only when it lies
    // wholly outside one plane.
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(planes, Bounds(Vector3(1.4f, 0, -5), Vector3(1, 1, 1)))); // straddles
    EXPECT_FALSE(GeometryUtility::TestPlanesAABB(planes, Bounds(Vector3(3, 0, -5), Vector3(1, 1, 1))));
    // With no planes nothing can reject the box, so even one at x = 3 passes.
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(scripting::Array<Plane>::New(0), Bounds(Vector3(3, 0, 0), Vector3(1, 1, 1))));
}

TEST(GeometryUtility, PlaneArraysAreCheckedBeforeUse)
{
    // Six planes are written: a shorter array is refused and left as it was.
    const PlaneArray tooShort = scripting::Array<Plane>::New(5);
    EXPECT_THROW(GeometryUtility::Internal_ExtractPlanes(tooShort, Matrix4x4::get_identity()), System::ArgumentException);
    // An untouched first element shows that the length is checked before anything is written.
    EXPECT_EQ((*tooShort)[0].distance, 0.0f);
    EXPECT_THROW(GeometryUtility::Internal_ExtractPlanes(PlaneArray(), Matrix4x4::get_identity()), System::NullReferenceException);
    EXPECT_THROW(GeometryUtility::TestPlanesAABB(PlaneArray(), Bounds()), System::NullReferenceException);

    // A longer array is fine; only the first six elements are written.
    const PlaneArray longer = scripting::Array<Plane>::New(8);
    (*longer)[7].distance = 42;
    GeometryUtility::Internal_ExtractPlanes(longer, Matrix4x4::get_identity());
    EXPECT_EQ((*longer)[7].distance, 42.0f);

    // Only the first 32 planes take part in a box test.
    const PlaneArray many = scripting::Array<Plane>::New(40);
    // These planes are x >= -100, which the box at the origin passes, so only the odd plane placed
    // among them can reject it.
    for (Plane& p : *many)
        p = Plane(Vector3(1, 0, 0), Vector3(-100, 0, 0));
    (*many)[35] = Plane(Vector3(-1, 0, 0), Vector3(-50, 0, 0)); // would reject the box
    EXPECT_TRUE(GeometryUtility::TestPlanesAABB(many, Bounds(Vector3(0, 0, 0), Vector3(1, 1, 1))));
    (*many)[31] = (*many)[35];
    // Index 31 is the last one tested, so the plane that was ignored at index 35 now rejects the
    // box.
    EXPECT_FALSE(GeometryUtility::TestPlanesAABB(many, Bounds(Vector3(0, 0, 0), Vector3(1, 1, 1))));
}
