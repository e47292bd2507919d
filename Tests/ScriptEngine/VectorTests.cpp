/*
 * Checks the two-, three- and four-component script vectors against worked numbers, with weight on
 * thresholds, zero vectors and NaN. Two kinds of comparison are used: ExpectVector allows a few
 * units of float rounding, while EqualsObject on a boxed vector demands exact components. The
 * tests share only constants and keep no state between them. The last one reaches the same members
 * by name through the script registry, passing boxed values as a script call would.
 */
#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <limits>

#include "Platform/ScriptRuntime/Exception.h"
#include "Platform/ScriptRuntime/ScriptClass.h"
#include "Platform/ScriptRuntime/ScriptRegistry.h"
#include "Platform/ScriptRuntime/TypeOf.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Engine/Vector3.h"
#include "Scripts/Engine/Vector4.h"

using namespace QuarnEngine;
using scripting::Box;
using scripting::Value;

namespace
{
// NaN compares unequal to itself, so it separates the operators from the exact equality, which
// accepts it.
const float kNaN = std::numeric_limits<float>::quiet_NaN();
// A difference whose square is exactly the equality threshold 9.99999944e-11 (bits 0x2EDBE6FE).
const float kThresholdRoot = std::bit_cast<float>(0x3727C5ACu);

// EXPECT_FLOAT_EQ allows four units in the last place, a slack that shrinks with the value: an
// expected 0 needs a result that is practically 0. It also fails on NaN, so NaN cases have to go
// through EqualsObject.
void ExpectVector(const Vector3& actual, const Vector3& expected)
{
    EXPECT_FLOAT_EQ(actual.x, expected.x);
    EXPECT_FLOAT_EQ(actual.y, expected.y);
    EXPECT_FLOAT_EQ(actual.z, expected.z);
}
} // namespace

// A vector at or below the threshold length becomes the zero vector instead of being divided by a
// tiny length. The static form, the in-place form and the Vector2 version are held to the same
// rule.
TEST(Vector, NormalizationNeedsLengthAboveThreshold)
{
    struct Case
    {
        Vector3 input;
        Vector3 expected;
    };
    const Case cases[] = {
        {{1e-5f, 0, 0}, {0, 0, 0}}, // not greater than the threshold
        {{2e-5f, 0, 0}, {1, 0, 0}},
        {{0, 3, 4}, {0, 0.6f, 0.8f}},
        {{0, 0, 0}, {0, 0, 0}},
    };
    for (const Case& c : cases)
    {
        ExpectVector(Vector3::Normalize(c.input), c.expected);
        Vector3 inPlace = c.input;
        inPlace.Normalize();
        ExpectVector(inPlace, c.expected);
        // The flat vector drops z, so {0, 3, 4} is normalized here as (0, 3). The in-place result
        // is compared with the property rather than with the table, which holds three-component
        // results.
        Vector2 flat(c.input.x, c.input.y);
        flat.Normalize();
        EXPECT_FLOAT_EQ(flat.x, Vector2(c.input).get_normalized().x);
    }
}

// The operators compare the squared length of the difference with a threshold, while EqualsObject
// compares component by component without slack.
TEST(Vector, TolerantOperatorsAndExactEquality)
{
    struct Case
    {
        Vector3 a, b;
        bool equal, notEqual;
    };
    // Both flags are stored because != is not simply the negation of ==. With NaN the squared
    // difference is NaN, every ordered comparison with it is false, and so both operators answer
    // false.
    const Case cases[] = {
        {{0, 0, 0}, {9e-6f, 0, 0}, true, false},  // squared difference 8.1e-11
        {{0, 0, 0}, {1.1e-5f, 0, 0}, false, true}, // 1.21e-10
        {{0, 0, 0}, {kThresholdRoot, 0, 0}, false, true}, // at the threshold: not below it
        {{kNaN, 0, 0}, {kNaN, 0, 0}, false, false},
        {{1, 2, 3}, {1, 2, 3}, true, false},
    };
    for (const Case& c : cases)
    {
        EXPECT_EQ(c.a == c.b, c.equal);
        EXPECT_EQ(c.a != c.b, c.notEqual);
        EXPECT_EQ(Vector2(c.a) == Vector2(c.b), c.equal);
        EXPECT_EQ(Vector2(c.a) != Vector2(c.b), c.notEqual);
        // The equal w components add nothing to the squared difference, so the three-component
        // results carry over.
        EXPECT_EQ(Vector4(c.a.x, c.a.y, c.a.z, 1) == Vector4(c.b.x, c.b.y, c.b.z, 1), c.equal);
    }
    // Exact equality: NaN equals NaN in the same place, a near miss is not equal.
    EXPECT_TRUE(Vector3(kNaN, 1, 2).EqualsObject(Box(Vector3(kNaN, 1, 2))));
    // The same pair passes the == operator in the table above, since 8.1e-11 lies below the
    // threshold.
    EXPECT_FALSE(Vector3(0, 0, 0).EqualsObject(Box(Vector3(9e-6f, 0, 0))));
    // Zero and negative zero differ in their bits but count as equal, so the exact equality is not
    // a comparison of bits.
    EXPECT_TRUE(Vector3(0, 0, 0).EqualsObject(Box(Vector3(-0.0f, 0, 0))));
    // A box of another vector type is unequal even where the shared components match, and an empty
    // value is unequal rather than an error.
    EXPECT_FALSE(Vector2(1, 2).EqualsObject(Box(Vector3(1, 2, 0))));
    EXPECT_FALSE(Vector2(1, 2).EqualsObject(Value()));
    EXPECT_TRUE(Vector4(1, 2, 3, kNaN).EqualsObject(Box(Vector4(1, 2, 3, kNaN))));
    EXPECT_FALSE(Vector4(1, 2, 3, 4).EqualsObject(Box(Vector4(1, 2, 3, 5))));
}

TEST(Vector, HashCodesCombineBitPatterns)
{
    EXPECT_EQ(Vector2(1, 0).GetHashCode(), 0x3F800000);
    // The second component is shifted left by 2: 0x3F800000 becomes 0xFE000000. The cast to
    // unsigned is needed because that is a negative number as a signed 32-bit hash.
    EXPECT_EQ(static_cast<uint32_t>(Vector2(0, 1).GetHashCode()), 0xFE000000u);
    // Right shifts are arithmetic: -1.0 is 0xBF800000, >> 2 is 0xEFE00000.
    EXPECT_EQ(static_cast<uint32_t>(Vector3(0, 0, -1).GetHashCode()), 0xEFE00000u);
    // The fourth component is shifted right by 1, again keeping the sign: 0xBF800000 becomes
    // 0xDFC00000.
    EXPECT_EQ(static_cast<uint32_t>(Vector4(0, 0, 0, -1).GetHashCode()), 0xDFC00000u);
    // A fourth component of 0 has all bits clear and changes nothing in the combined hash.
    EXPECT_EQ(Vector4(1, 2, 3, 0).GetHashCode(), Vector3(1, 2, 3).GetHashCode());
}

TEST(Vector, IndexersThrowOutsideTheirRange)
{
    Vector3 v(1, 2, 3);
    EXPECT_EQ(v.get_Item(2), 3.0f);
    EXPECT_THROW(v.get_Item(3), System::IndexOutOfRangeException);
    EXPECT_THROW(v.get_Item(-1), System::IndexOutOfRangeException);
    EXPECT_THROW(Vector2(1, 2).get_Item(-1), System::IndexOutOfRangeException);
    EXPECT_THROW(Vector4(1, 2, 3, 4).get_Item(4), System::IndexOutOfRangeException);
    Vector2 flat(1, 2);
    // The index is rejected before anything is stored, so both components keep their values.
    EXPECT_THROW(flat.set_Item(2, 9), System::IndexOutOfRangeException);
    EXPECT_EQ(flat.x, 1.0f);
    EXPECT_EQ(flat.y, 2.0f);
    Vector4 wide;
    wide.set_Item(3, 7);
    EXPECT_EQ(wide.w, 7.0f);
}

TEST(Vector, ConversionsKeepAndPadComponents)
{
    const Vector3 widened = Vector2(1, 2);
    ExpectVector(widened, Vector3(1, 2, 0));
    // Both missing components are filled with 0, w included; it does not become 1.
    const Vector4 homogeneous = Vector4::FromVector2(Vector2(1, 2));
    EXPECT_TRUE(homogeneous.EqualsObject(Box(Vector4(1, 2, 0, 0))));
    const Vector2 dropped = Vector3(4, 5, 6);
    EXPECT_TRUE(dropped.EqualsObject(Box(Vector2(4, 5))));
}

TEST(Vector, MoveTowardsAngleProjectAndClamp)
{
    // Within reach, or already there: the target exactly.
    const Vector3 target(0.1f, 0.2f, 0.3f);
    // The target is about 0.374 away, within the step of 1. Its components have no exact float
    // form, so the exact comparison would show any rounding from computing the position instead of
    // returning the target.
    EXPECT_TRUE(Vector3::MoveTowards(Vector3(0, 0, 0), target, 1.0f).EqualsObject(Box(target)));
    // With distance and step both 0, a division by the distance would give NaN.
    EXPECT_TRUE(Vector3::MoveTowards(target, target, 0.0f).EqualsObject(Box(target)));
    ExpectVector(Vector3::MoveTowards(Vector3(0, 0, 0), Vector3(10, 0, 0), 3.0f), Vector3(3, 0, 0));
    // A negative step moves away from the target and is not clamped to 0.
    ExpectVector(Vector3::MoveTowards(Vector3(0, 0, 0), Vector3(10, 0, 0), -1.0f), Vector3(-1, 0, 0));

    // A zero vector has no direction; the result is 90 degrees, the arc cosine of a dot product of
    // 0.
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3(0, 0, 0), Vector3(1, 0, 0)), 90.0f);
    EXPECT_FLOAT_EQ(Vector3::Angle(Vector3(1, 0, 0), Vector3(-2, 0, 0)), 180.0f);
    EXPECT_NEAR(Vector2::Angle(Vector2(1, 0), Vector2(1, 1)), 45.0f, 1e-4f);

    ExpectVector(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 0, 0)), Vector3(0, 0, 0));
    // The axis need not have unit length: the dot product 8 divided by the squared length 4 gives
    // 2, and 2 * (0, 2, 0) is (0, 4, 0).
    ExpectVector(Vector3::Project(Vector3(3, 4, 5), Vector3(0, 2, 0)), Vector3(0, 4, 0));
    ExpectVector(Vector3::Reflect(Vector3(1, -1, 0), Vector3(0, 1, 0)), Vector3(1, 1, 0));

    EXPECT_TRUE(Vector2::ClampMagnitude(Vector2(3, 4), 0.0f).EqualsObject(Box(Vector2(0, 0))));
    EXPECT_TRUE(Vector2::ClampMagnitude(Vector2(0, 0), 0.0f).EqualsObject(Box(Vector2(0, 0))));
    // The length 5 is cut to 2.5, so each component is halved.
    ExpectVector(Vector3::ClampMagnitude(Vector3(3, 4, 0), 2.5f), Vector3(1.5f, 2, 0));
    // The factor 2 is clamped to 1, so the result stops at the end point.
    ExpectVector(Vector3::Lerp(Vector3(0, 0, 0), Vector3(10, 20, 30), 2.0f), Vector3(10, 20, 30));
    ExpectVector(Vector3::Cross(Vector3(1, 0, 0), Vector3(0, 1, 0)), Vector3(0, 0, 1));
}

TEST(Vector, DampTowardsNeverOvershootsAndSurvivesPausedFrames)
{
    // smoothTime 0 behaves as 1e-4; a step that would pass the target lands on it with zero velocity.
    Vector3 velocity(0, 0, 0);
    Vector3 velocityMin(0, 0, 0);
    const Vector3 a = Vector3::DampTowards(Vector3(0, 0, 0), Vector3(5, 0, 0), velocity, 0.0f, 100.0f, 0.02f);
    const Vector3 b = Vector3::DampTowards(Vector3(0, 0, 0), Vector3(5, 0, 0), velocityMin, 1e-4f, 100.0f, 0.02f);
    EXPECT_TRUE(a.EqualsObject(Box(b)));
    EXPECT_TRUE(velocity.EqualsObject(Box(velocityMin)));

    Vector3 position(0, 0, 0);
    Vector3 v(0, 0, 0);
    // The velocity is carried from frame to frame along with the position. 200 frames of 0.016
    // cover 3.2 time units, 32 times the smoothing time, which is enough to settle within 1e-4.
    for (int frame = 0; frame < 200; ++frame)
    {
        position = Vector3::DampTowards(position, Vector3(1, 0, 0), v, 0.1f, std::numeric_limits<float>::infinity(), 0.016f);
        EXPECT_LE(position.x, 1.0f);
    }
    EXPECT_NEAR(position.x, 1.0f, 1e-4f);

    // At rest on the target during a paused frame (delta time 0) the velocity stays a number.
    Vector3 rest(0, 0, 0);
    // Deriving the velocity from distance over time would divide 0 by 0 here. The exact check on
    // rest below would fail on the resulting NaN.
    const Vector3 onTarget = Vector3::DampTowards(Vector3(2, 0, 0), Vector3(2, 0, 0), rest, 0.3f, 10.0f, 0.0f);
    EXPECT_TRUE(onTarget.EqualsObject(Box(Vector3(2, 0, 0))));
    EXPECT_TRUE(rest.EqualsObject(Box(Vector3(0, 0, 0))));
}

TEST(Vector, RotateTowardsTurnsByTheNativeRule)
{
    // A quarter turn limited to 0.5 radians keeps the length when maxMagnitudeDelta is 0.
    const Vector3 turned = Vector3::RotateTowards(Vector3(2, 0, 0), Vector3(0, 3, 0), 0.5f, 0.0f);
    // The target has length 3, yet the length stays 2 because no change of magnitude is allowed.
    EXPECT_NEAR(turned.get_magnitude(), 2.0f, 1e-5f);
    EXPECT_NEAR(std::atan2(turned.y, turned.x), 0.5f, 1e-5f);
    // The length moves toward the target's by at most maxMagnitudeDelta.
    EXPECT_NEAR(Vector3::RotateTowards(Vector3(2, 0, 0), Vector3(0, 3, 0), 10.0f, 0.25f).get_magnitude(), 2.25f, 1e-5f);
    // Parallel: a straight move.
    ExpectVector(Vector3::RotateTowards(Vector3(1, 0, 0), Vector3(4, 0, 0), 1.0f, 1.0f), Vector3(2, 0, 0));
}

TEST(Vector, TextUsesTheFormatTexts)
{
    EXPECT_EQ(Vector2(1, 2.5f).ToString(), "(1, 2.5)");
    EXPECT_EQ(Vector3(1, -2, 0.25f).ToString(), "(1, -2, 0.25)");
    EXPECT_EQ(Vector3(1, 2, 3).ToString("F2"), "(1.00, 2.00, 3.00)");
    EXPECT_EQ(Vector4(1, 2, 3, 4).ToString(), "(1, 2, 3, 4)");
}

// Methods are looked up by name and parameter count, which is what tells the overloads apart.
TEST(Vector, RegisteredMembersAreReachableByName)
{
    const scripting::ScriptClass* vector3 = scripting::ScriptRegistry::Get().FindClass("QuarnEngine.dll", "QuarnEngine", "Vector3");
    ASSERT_NE(vector3, nullptr);
    EXPECT_TRUE(vector3->IsValueType());
    EXPECT_EQ(vector3->GetInstanceSize(), 12u);

    const scripting::ScriptMethod* equal = vector3->FindMethod("OperatorEqual", 2);
    ASSERT_NE(equal, nullptr);
    // A static method takes a null instance. The two vectors differ by 9e-6, so a true result
    // shows that the name leads to the tolerant operator.
    Value equalResult = equal->Invoke(nullptr, {Box(Vector3(0, 0, 0)), Box(Vector3(9e-6f, 0, 0))});
    EXPECT_TRUE(equalResult.GetBoolean());

    // The static and the in-place Normalize are two members.
    const scripting::ScriptMethod* normalizeStatic = vector3->FindMethod("Normalize", 1);
    ASSERT_NE(normalizeStatic, nullptr);
    EXPECT_TRUE(normalizeStatic->IsStatic());
    Value normalized = normalizeStatic->Invoke(nullptr, {Box(Vector3(0, 0, 5))});
    EXPECT_TRUE(scripting::Unbox<Vector3>(normalized).EqualsObject(Box(Vector3(0, 0, 1))));

    Value boxed = Box(Vector3(3, 0, 0));
    const scripting::ScriptMethod* normalizeInPlace = vector3->FindMethod("Normalize", 0);
    ASSERT_NE(normalizeInPlace, nullptr);
    // The call works on the value inside the box, so the change is visible when the same box is
    // unboxed afterwards.
    normalizeInPlace->Invoke(boxed, nullptr, 0);
    EXPECT_EQ(scripting::Unbox<Vector3>(boxed).x, 1.0f);

    // DampTowards hands the velocity back through its by-reference parameter.
    const scripting::ScriptMethod* damp = vector3->FindMethod("DampTowards", 6);
    ASSERT_NE(damp, nullptr);
    // The arguments need a named array, because the new velocity is written back into element 2
    // and read from there after the call.
    Value arguments[] = {Box(Vector3(0, 0, 0)), Box(Vector3(1, 0, 0)), Box(Vector3(0, 0, 0)), Value(0.5f), Value(100.0f), Value(0.1f)};
    damp->Invoke(nullptr, arguments, 6);
    EXPECT_GT(scripting::Unbox<Vector3>(arguments[2]).x, 0.0f);
}
