// The kit's shared helpers: direction arithmetic, signed merging, clamping to shapes and rectangles,
// smoothing steps, bounds under matrices and the small utilities.
#include <cmath>
#include <cstdint>
#include <limits>

#include <gtest/gtest.h>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/RectTransform.h"
#include "Scripts/Kits/TouchControls/Internal/KitMath.h"
#include "Scripts/UI/EventSystem.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tools/SceneWriter/SceneWriter.h"

using QuarnEngine::Rect;
using QuarnEngine::Vector2;
using QuarnEngine::Vector3;
using Ruskel2::Internal::DirectionCode;
using Ruskel2::Internal::KitMath;

namespace
{
// An absolute margin for results that pass through sines, roots or repeated float sums. Values
// that should come out exact to a few float steps use EXPECT_FLOAT_EQ instead.
constexpr float kKitMathTestTolerance = 1e-4f;

// Checks x and y separately, so one failure shows which component is off and the other is still
// tested. A failure is reported at the lines of this helper, so the text passed in what is the
// only hint to the case that failed.
void ExpectNear(Vector2 actual, Vector2 expected, const std::string& what)
{
    EXPECT_NEAR(actual.x, expected.x, kKitMathTestTolerance) << what;
    EXPECT_NEAR(actual.y, expected.y, kKitMathTestTolerance) << what;
}

// An enumeration of 64-bit values, which the largest-value helper refuses.
enum class KitMathWideEnum : int64_t
{
    Small = 1,
    // Above the 32-bit maximum of 2147483647, so the enumeration really needs its 64-bit base
    // type.
    Large = 5000000000,
};
} // namespace

// Gives the enumeration a script class. SmallUtilitiesHandleTheirEdges passes that class to
// MaxEnumValue and expects an exception.
SCRIPT_REGISTER_CLASS(KitMathWideEnum, "TouchControlsTests.dll", "TouchControlsTests", "KitMathWideEnum")
{
    c.Item("Small", KitMathWideEnum::Small).Item("Large", KitMathWideEnum::Large);
}

TEST(KitMath, DirectionsFromAnglesFollowTheSectorsAndHysteresis)
{
    // The angle is in degrees, clockwise from up. The held direction is the one given before this
    // step, and None switches the widening off.
    struct Case
    {
        bool eightWay;
        DirectionCode held;
        float angle;
        float hysteresis;
        DirectionCode expected;
    };
    // Eight-way sectors are 45 degrees wide and centred on multiples of 45, with the lower edge
    // included: 22.5 is already UpRight and 337.5 already Up. Four-way sectors run 45 degrees to
    // each side. With hysteresis 0.5 a held Right reaches 22.5 x 1.25 = 28.125 degrees from 90, so
    // 63 (27 off) stays and 61 (29 off) leaves. A hysteresis of 2 stops at 67.5, the limit this
    // rule gives for 1.
    const Case cases[] = {
        {true, DirectionCode::None, 22.5f, 0.0f, DirectionCode::UpRight},
        {true, DirectionCode::None, 22.4f, 0.0f, DirectionCode::Up},
        {true, DirectionCode::None, 337.5f, 0.0f, DirectionCode::Up},
        {true, DirectionCode::None, 337.4f, 0.0f, DirectionCode::UpLeft},
        {true, DirectionCode::None, 180.0f, 0.0f, DirectionCode::Down},
        {false, DirectionCode::None, 315.0f, 0.0f, DirectionCode::Up},
        {false, DirectionCode::None, 44.9f, 0.0f, DirectionCode::Up},
        {false, DirectionCode::None, 45.0f, 0.0f, DirectionCode::Right},
        {false, DirectionCode::None, -90.0f, 0.0f, DirectionCode::Left},
        // A held direction's sector widens by half the hysteresis.
        {false, DirectionCode::Up, 50.0f, 1.0f, DirectionCode::Up},
        {false, DirectionCode::Up, 50.0f, 0.0f, DirectionCode::Right},
        {false, DirectionCode::Up, 67.4f, 2.0f, DirectionCode::Up},
        {false, DirectionCode::Up, 67.5f, 2.0f, DirectionCode::Right},
        {true, DirectionCode::Right, 63.0f, 0.5f, DirectionCode::Right},
        {true, DirectionCode::Right, 61.0f, 0.5f, DirectionCode::UpRight},
        {true, DirectionCode::Right, 59.0f, 0.0f, DirectionCode::UpRight},
        // A code outside 1..8 holds nothing.
        {true, static_cast<DirectionCode>(9), 10.0f, 1.0f, DirectionCode::Up},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KitMath::StickDirection(c.eightWay, c.held, c.angle, c.hysteresis), c.expected)
            << (c.eightWay ? "eight-way " : "four-way ") << c.angle << " holding " << static_cast<int>(c.held);

    // Just below a sector edge the wrapped angle rounds to 360 itself; it still gives a direction.
    const DirectionCode wrapped = KitMath::DirFromAngle(true, -22.500002f);
    // Codes run from 1 to 8, but 360 / 45 is sector 8 counted from 0, which would become code 9 if
    // taken as it is. The test asks for a valid code and leaves open which one.
    EXPECT_GE(static_cast<int>(wrapped), 1);
    EXPECT_LE(static_cast<int>(wrapped), 8);
}

TEST(KitMath, EveryDirectionAgreesWithItsAngleVectorSideAndOpposite)
{
    // Walks the codes clockwise from Up = 1 in steps of 45 degrees, so the expected values can be
    // computed instead of listed.
    for (int code = 1; code <= 8; ++code)
    {
        const auto dir = static_cast<DirectionCode>(code);
        const float angle = KitMath::DirectionToAngle(dir);
        const float radians = angle / 57.29578f;
        // Sine gives x and cosine gives y, because 0 degrees points up and angles grow clockwise.
        // Code 3 is 90 degrees and gives (1, 0), to the right.
        const Vector2 along(std::sin(radians), std::cos(radians));
        const std::string what = "direction " + std::to_string(code);
        EXPECT_FLOAT_EQ(angle, (code - 1) * 45.0f) << what;
        ExpectNear(KitMath::DirectionToVector(dir), along, what);
        // A clockwise quarter turn takes (x, y) to (y, -x): up, (0, 1), has its side vector at (1,
        // 0).
        ExpectNear(KitMath::DirectionToSideVector(dir), Vector2(along.y, -along.x), what + " turned clockwise");
        const Vector2 square = KitMath::DirectionToVector(dir, false);
        // Without normalising, a diagonal reaches the edge of the unit square: its larger
        // component is 1, where the unit vector has about 0.707.
        EXPECT_FLOAT_EQ(std::fmax(std::fabs(square.x), std::fabs(square.y)), 1.0f) << what;
        EXPECT_EQ(KitMath::DirFromVector(true, along), dir) << what;
        // A half turn has to be +180 from both ends. From Down to Up the plain difference is 0 -
        // 180 = -180, which must come back as 180.
        EXPECT_EQ(KitMath::DirectionDifference(dir, KitMath::OppositeDirection(dir)), 180) << what;
        EXPECT_EQ(KitMath::OppositeDirection(KitMath::OppositeDirection(dir)), dir) << what;
    }
    // The result is the second direction minus the first, taken the short way: Left is at 270 and
    // Up at 0, and 270 wraps to -90.
    EXPECT_EQ(KitMath::DirectionDifference(DirectionCode::Up, DirectionCode::Left), -90);
    // None is 0, and 9 and -1 lie just outside the range. Such codes give zero angles, vectors and
    // differences instead of an error, so a caller cannot tell them from Up by the angle alone.
    for (int code : {0, 9, -1})
    {
        const auto dir = static_cast<DirectionCode>(code);
        EXPECT_EQ(KitMath::DirectionToAngle(dir), 0.0f) << code;
        ExpectNear(KitMath::DirectionToVector(dir), Vector2(0, 0), "outside 1..8");
        ExpectNear(KitMath::DirectionToSideVector(dir), Vector2(0, 0), "outside 1..8");
        EXPECT_EQ(KitMath::OppositeDirection(dir), DirectionCode::None) << code;
        EXPECT_EQ(KitMath::DirectionDifference(dir, DirectionCode::Up), 0) << code;
    }
    // The threshold applies to the squared length. The vector (0.1, 0.1) has 0.02, below 0.04, and
    // so gives the fallback Left, although its length of 0.141 is above 0.04.
    EXPECT_EQ(KitMath::DirFromVectorOr(DirectionCode::Left, true, Vector2(0.1f, 0.1f), 0.04f), DirectionCode::Left);
    EXPECT_EQ(KitMath::DirFromVectorOr(DirectionCode::Left, true, Vector2(0.0f, -3.0f), 0.04f), DirectionCode::Down);
}

TEST(KitMath, KeysCombineIntoDirections)
{
    struct Case
    {
        bool up, right, down, left;
        DirectionCode expected;
    };
    // Opposite keys cancel before the direction is chosen: up, right and down together leave
    // Right, and all four leave None.
    const Case cases[] = {
        {true, false, false, false, DirectionCode::Up},       {true, true, false, false, DirectionCode::UpRight},
        {false, true, true, false, DirectionCode::DownRight}, {false, false, true, true, DirectionCode::DownLeft},
        {true, false, false, true, DirectionCode::UpLeft},    {true, true, true, false, DirectionCode::Right},
        {true, true, true, true, DirectionCode::None},        {false, true, false, true, DirectionCode::None},
        {true, true, false, true, DirectionCode::Up},         {false, false, false, false, DirectionCode::None},
    };
    for (const Case& c : cases)
        EXPECT_EQ(KitMath::DirFromKeys(c.up, c.right, c.down, c.left), c.expected) << c.up << c.right << c.down << c.left;
}

TEST(KitMath, DeltasOfOneSignKeepTheLargerAndOppositeSignsAdd)
{
    struct Case
    {
        float a, b, expected;
    };
    // Two deltas of one sign give the one further from zero, so -3 with -1 stays -3 and is not
    // summed to -4. Opposite signs are added: 3 with -1 gives 2. Zero leaves the other value as it
    // is.
    const Case cases[] = {{3, -1, 2}, {-3, -1, -3}, {2, 5, 5}, {0, -2, -2}, {-0.5f, 0.25f, -0.25f}, {0, 0, 0}};
    for (const Case& c : cases)
    {
        EXPECT_FLOAT_EQ(KitMath::MergeDelta(c.a, c.b), c.expected) << c.a << " with " << c.b;
        // The same pair in the other order, since the result must not depend on which source is
        // merged first.
        EXPECT_FLOAT_EQ(KitMath::MergeDelta(c.b, c.a), c.expected) << c.b << " with " << c.a;
    }
    EXPECT_EQ(KitMath::MergeDelta(int32_t(3), int32_t(-1)), 2);
    EXPECT_EQ(KitMath::MergeDelta(int32_t(-3), int32_t(-7)), -7);
    // The most extreme pair with opposite signs still fits: -2147483648 + 2147483647 = -1. Values
    // of one sign are not added, so merging cannot overflow.
    EXPECT_EQ(KitMath::MergeDelta(std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()), -1);

    // Both extremes start at 0 and are updated in place. A run without negative values would
    // therefore leave minNegative at 0.
    float maxPositive = 0.0f, minNegative = 0.0f;
    for (float value : {0.5f, -2.0f, 0.25f, 1.5f, -1.0f})
        KitMath::TrackExtremes(value, maxPositive, minNegative);
    EXPECT_FLOAT_EQ(maxPositive, 1.5f);
    EXPECT_FLOAT_EQ(minNegative, -2.0f);

    EXPECT_EQ(KitMath::StepCount(7.5f, 2.0f), 3);
    // The quotient is cut towards zero: -3.75 becomes -3, where rounding down would give -4.
    EXPECT_EQ(KitMath::StepCount(-7.5f, 2.0f), -3);
    // A step size of 0 saturates instead of overflowing the integer.
    EXPECT_EQ(KitMath::StepCount(1.0f, 0.0f), std::numeric_limits<int32_t>::max());
    // 0 / 0 is not a number, and it has to become 0 steps, not the saturated maximum.
    EXPECT_EQ(KitMath::StepCount(0.0f, 0.0f), 0);
}

TEST(KitMath, AnglesWrapIntoOneTurn)
{
    // Pairs of input and expected result. The range includes 0 but not 360: -90 becomes 270, 725
    // loses two turns and becomes 5, and 360 becomes 0.
    const float cases[][2] = {{-720, 0}, {-90, 270}, {360, 0}, {725, 5}, {359.5f, 359.5f}};
    for (const auto& c : cases)
        EXPECT_NEAR(KitMath::NormalizeAngle(c[0]), c[1], kKitMathTestTolerance) << c[0];
    EXPECT_NEAR(KitMath::GetAngle(Vector2(1, 0)), 90.0f, kKitMathTestTolerance);
    EXPECT_NEAR(KitMath::GetAngle(Vector2(-1, -1)), 225.0f, kKitMathTestTolerance);
    // A vector this short gives the fallback 33 and not its own angle of 90.
    EXPECT_FLOAT_EQ(KitMath::GetAngleOr(Vector2(0.01f, 0), 33.0f, 0.01f), 33.0f);
    EXPECT_NEAR(KitMath::GetAngleOr(Vector2(0, -5), 33.0f, 0.01f), 180.0f, kKitMathTestTolerance);
}

TEST(KitMath, PointsAndVectorsAreClampedToTheirShapes)
{
    const Rect square(-2, -2, 4, 4);
    // The point moves along the line to the rectangle's centre, so both components shrink: (10, 1)
    // x 0.2 = (2, 0.2). Limiting x alone would give (2, 1).
    ExpectNear(KitMath::ClampPointToRect(Vector2(10, 1), square), Vector2(2, 0.2f), "far right");
    ExpectNear(KitMath::ClampPointToRect(Vector2(1, -8), square), Vector2(0.25f, -2), "far below");
    ExpectNear(KitMath::ClampPointToRect(Vector2(1, 1.5f), square), Vector2(1, 1.5f), "inside");
    // The centre here is (11, 1), so the offset (3, 2) is scaled by 1/3 to (1, 0.667) and the
    // point lands on (12, 1.667). Scaling towards the origin would give another y.
    ExpectNear(KitMath::ClampPointToRect(Vector2(14, 3), Rect(10, 0, 2, 2)), Vector2(12, 1.6666667f), "away from the origin");

    // Both components are divided by the larger one, 2, which keeps the direction.
    ExpectNear(KitMath::ClampToUnitSquare(Vector2(2, 0.5f)), Vector2(1, 0.25f), "square");
    ExpectNear(KitMath::ClampToUnitSquare(Vector2(-0.5f, -4)), Vector2(-0.125f, -1), "square");
    ExpectNear(KitMath::ClampToUnitCircle(Vector2(3, 4)), Vector2(0.6f, 0.8f), "circle");
    ExpectNear(KitMath::ClampToUnitCircle(Vector2(0.3f, 0.4f)), Vector2(0.3f, 0.4f), "circle");
    // Here each component is limited by itself, so the direction may change: only the 3 is cut to
    // 1.
    ExpectNear(KitMath::ClampComponents(Vector2(3, -0.5f)), Vector2(1, -0.5f), "components");

    // The diagonal point of the unit circle has to land on the square's corner, and the next line
    // takes it back. The round trip then checks a point away from both axes and diagonals.
    ExpectNear(KitMath::CircleToSquare(Vector2(0.70710677f, 0.70710677f)), Vector2(1, 1), "circle to square");
    ExpectNear(KitMath::SquareToCircle(Vector2(1, 1)), Vector2(0.70710677f, 0.70710677f), "square to circle");
    ExpectNear(KitMath::SquareToCircle(KitMath::CircleToSquare(Vector2(0.3f, -0.2f))), Vector2(0.3f, -0.2f), "round trip");
    ExpectNear(KitMath::CircleToSquare(Vector2(0.001f, 0.001f)), Vector2(0, 0), "negligible");
}

TEST(KitMath, SmoothingStepsSnapOrMoveByTheirFactor)
{
    EXPECT_FLOAT_EQ(KitMath::SmoothFloat(0, 10, 0.1f, 0.2f, 0), 10.0f) << "a smoothing time below the frame time";
    // The step here is 0.1 / 1.0 = 0.1 itself, not that share of the distance. SmoothLerp with the
    // same numbers moves by 10 x 0.1 = 1.
    EXPECT_FLOAT_EQ(KitMath::SmoothFloat(0, 10, 1.0f, 0.1f, 0), 0.1f);
    EXPECT_FLOAT_EQ(KitMath::SmoothFloat(9.95f, 10, 1.0f, 0.1f, 0.1f), 10.0f) << "within epsilon";
    EXPECT_FLOAT_EQ(KitMath::SmoothLerp(0, 10, 1.0f, 0.1f, 0, 1), 1.0f);
    // 0.5 / 0.1 = 5 would overshoot far past the target; the last argument caps the factor at
    // 0.75.
    EXPECT_FLOAT_EQ(KitMath::SmoothLerp(0, 10, 0.1f, 0.5f, 0, 0.75f), 7.5f) << "the factor is capped";
    // A time of 0.0005 counts as none and the value jumps to the target, although the ratio 0.0001
    // / 0.0005 = 0.2 would give only 2.
    EXPECT_FLOAT_EQ(KitMath::SmoothLerp(0, 10, 0.0005f, 0.0001f, 0, 0.75f), 10.0f) << "no smoothing time";
    ExpectNear(KitMath::SmoothVector(Vector2(0, 0), Vector2(4, 0), 1.0f, 0.25f, 0, 1), Vector2(1, 0), "vector");
    // The snap distance is compared squared: 0.01 squared is 0.0001, below 0.001. Without the snap
    // the step would end at 0.0025.
    ExpectNear(KitMath::SmoothVector(Vector2(0, 0), Vector2(0.01f, 0), 1.0f, 0.25f, 0.001f, 1), Vector2(0.01f, 0), "snap");

    // The step is a share of the plain difference: 40 x 0.25 here; across north 340 x 0.25, more than
    // the 20 degrees of the short way round, so the turn ends on the target.
    EXPECT_NEAR(KitMath::SmoothAngle(0, 40, 1.0f, 0.25f, 0, 1), 10.0f, kKitMathTestTolerance);
    // The result is not wrapped: 370 stands for 10 degrees, and -10 below stands for 350. Code
    // that needs 0 to 360 has to normalise it afterwards.
    EXPECT_NEAR(KitMath::SmoothAngle(350, 10, 1.0f, 0.25f, 0, 1), 370.0f, kKitMathTestTolerance);
    EXPECT_NEAR(KitMath::SmoothAngle(10, 350, 1.0f, 0.25f, 0, 1), -10.0f, kKitMathTestTolerance);
    EXPECT_FLOAT_EQ(KitMath::SmoothAngle(10, 12, 1.0f, 0.25f, 5, 1), 12.0f) << "within the snap angle";

    float velocity = 3.0f;
    // The gap of 0.05 is within the permitted 0.1, so the value jumps to the target and the
    // velocity is cleared through the reference. Otherwise the old speed of 3 would carry over
    // into the next call.
    EXPECT_FLOAT_EQ(KitMath::SmoothDampFloat(velocity, 1.0f, 1.05f, 0.5f, 0.1f, 0.1f), 1.05f);
    EXPECT_FLOAT_EQ(velocity, 0.0f);
    // Starts from rest. Only the range is checked, along with the velocity having been written
    // back for the following frame.
    const float moved = KitMath::SmoothDampFloat(velocity, 0.0f, 10.0f, 0.5f, 0.1f, 0.1f);
    EXPECT_GT(moved, 0.0f);
    EXPECT_LT(moved, 10.0f);
    EXPECT_GT(velocity, 0.0f);
}

TEST(KitMath, RectanglesAreMovedBackInsideTheirFrame)
{
    const Rect outer(0, 0, 10, 10);
    ExpectNear(KitMath::GetOffsetToFitRect(Rect(2, 2, 2, 2), outer), Vector2(0, 0), "inside");
    // The rectangle spans 9 to 12 and -1 to 1. It goes back by 2 on x and up by 1 on y, each axis
    // on its own.
    ExpectNear(KitMath::GetOffsetToFitRect(Rect(9, -1, 3, 2), outer), Vector2(-2, 1), "beyond the right and below");
    ExpectNear(KitMath::GetOffsetToFitRect(Rect(-5, 2, 20, 2), outer), Vector2(0, 0), "wider: centred");
    // Wider than the frame, it cannot fit, so the centres are aligned instead: it spans -4 to 8
    // with its centre at 2, and the frame's centre is 5.
    ExpectNear(KitMath::GetOffsetToFitRect(Rect(-4, 2, 12, 2), outer), Vector2(3, 0), "wider: centred");

    // Round: the inner centre is kept inside the ellipse of radii outer half - inner half.
    ExpectNear(KitMath::GetOffsetToFitRectRound(Rect(4, 4, 2, 2), outer), Vector2(0, 0), "near the centre");
    // The radii are 5 - 1 = 4. The centre (9, 9) is (4, 4) from the middle, and pulling it back to
    // length 4 leaves 2.828 on each axis.
    const Vector2 corner = KitMath::GetOffsetToFitRectRound(Rect(8, 8, 2, 2), outer);
    const Vector2 centre = Vector2(9, 9) + corner;
    EXPECT_NEAR(((centre.x - 5) / 4) * ((centre.x - 5) / 4) + ((centre.y - 5) / 4) * ((centre.y - 5) / 4), 1.0f, 1e-3f);
    ExpectNear(corner, Vector2(-4 + 2.828427f, -4 + 2.828427f), "onto the ellipse");
    // The horizontal radius would be 5 - 10 = -5, so there is no ellipse to stay in and the
    // rectangular rule applies.
    ExpectNear(KitMath::GetOffsetToFit(true, Rect(-5, 2, 20, 2), outer), Vector2(0, 0), "too wide: rectangular");
}

TEST(KitMath, BoundsFollowTheMatrix)
{
    const QuarnEngine::Matrix4x4 turn = QuarnEngine::Matrix4x4::TRS(Vector3(5, 0, 0), QuarnEngine::Quaternion::Euler(0, 0, 90), Vector3(1, 1, 1));
    // The last argument is the full size, not the half size. A quarter turn swaps 4 by 2 into 2 by
    // 4, and the matrix's move puts the centre at x = 5.
    const QuarnEngine::Bounds turned = KitMath::TransformBounds(turn, Vector3(0, 0, 0), Vector3(4, 2, 0));
    EXPECT_NEAR(turned.get_size().x, 2.0f, 1e-4f);
    EXPECT_NEAR(turned.get_size().y, 4.0f, 1e-4f);
    EXPECT_NEAR(turned.get_center().x, 5.0f, 1e-4f);

    const Rect box = KitMath::GetShapeRect(QuarnEngine::Matrix4x4::get_identity(), false, Rect(1, 2, 4, 2));
    EXPECT_FLOAT_EQ(box.x, 1);
    EXPECT_FLOAT_EQ(box.y, 2);
    EXPECT_FLOAT_EQ(box.width, 4);
    EXPECT_FLOAT_EQ(box.height, 2);
    // The ellipse's bounds under a 45 degree turn are narrower than the rectangle's.
    const QuarnEngine::Matrix4x4 diagonal = QuarnEngine::Matrix4x4::TRS(Vector3(0, 0, 0), QuarnEngine::Quaternion::Euler(0, 0, 45), Vector3(1, 1, 1));
    const Rect roundRect = KitMath::GetShapeRect(diagonal, true, Rect(-1, -1, 2, 2));
    const Rect squareRect = KitMath::GetShapeRect(diagonal, false, Rect(-1, -1, 2, 2));
    EXPECT_NEAR(squareRect.width, 2.828427f, 1e-4f);
    // A true circle of radius 1 stays 2 wide under any turn. The bounds may come out a little
    // larger than that, but must stay well below the square's 2.83.
    EXPECT_LT(roundRect.width, 2.3f);
    EXPECT_GT(roundRect.width, 2.0f);

    const QuarnEngine::Matrix4x4 moved = KitMath::ReplaceTranslation(turn, 1, 2, 3);
    // The translation sits in the last column, and it is replaced, not added to: x becomes 1, not
    // 5 + 1. The rotation entries and e33 must stay as they were.
    EXPECT_FLOAT_EQ(moved.e03, 1);
    EXPECT_FLOAT_EQ(moved.e13, 2);
    EXPECT_FLOAT_EQ(moved.e23, 3);
    EXPECT_FLOAT_EQ(moved.e33, turn.e33);
    EXPECT_FLOAT_EQ(moved.e01, turn.e01);
}

TEST(KitMath, SmallUtilitiesHandleTheirEdges)
{
    EXPECT_EQ(KitMath::LineNumberAt("a\nb\nc", 0), 1);
    // Lines are counted from 1, by the line breaks before the index: index 2 is the b, after one
    // break.
    EXPECT_EQ(KitMath::LineNumberAt("a\nb\nc", 2), 2);
    EXPECT_EQ(KitMath::LineNumberAt("a\nb\nc", 4), 3);
    EXPECT_EQ(KitMath::LineNumberAt("a\nb\nc", 99), 3) << "past the end";
    EXPECT_EQ(KitMath::LineNumberAt("a\nb", -3), 1);
    // The index counts UTF-16 units: the two-byte letter is one unit.
    EXPECT_EQ(KitMath::LineNumberAt("\xC3\xA9\nx", 2), 2);

    // The last argument is the highest valid value, not a count, so 0 to 5 makes six positions.
    EXPECT_EQ(KitMath::WrapStep(0, -1, 5), 5);
    EXPECT_EQ(KitMath::WrapStep(5, 1, 5), 0);
    EXPECT_EQ(KitMath::WrapStep(2, 1, 5), 3);

    EXPECT_EQ(KitMath::MaxEnumValue(scripting::ClassOf<DirectionCode>()), 8);
    // Each kind of bad argument has its own exception: a 64-bit enumeration, a class that is not
    // an enumeration, and null.
    EXPECT_THROW(KitMath::MaxEnumValue(scripting::ClassOf<KitMathWideEnum>()), System::InvalidCastException);
    EXPECT_THROW(KitMath::MaxEnumValue(scripting::ClassOf<KitMath>()), System::ArgumentException);
    EXPECT_THROW(KitMath::MaxEnumValue(nullptr), System::ArgumentNullException);

    EXPECT_TRUE(KitMath::Not(false));
    EXPECT_FLOAT_EQ(KitMath::ScaleAlpha(QuarnEngine::Color(1, 1, 1, 0.5f), 0.5f).a, 0.25f);
}

// The two helpers that look at the UI: anchors of rect transforms and the event system's selection.
TEST(KitMathScene, StretchedAnchorsAndTheEventSystemsFirstSelection)
{
    SceneHarness harness;
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) { data.AddScene("Assets/Main.scene"); })) << harness.GetError();
    using QuarnEngine::GameObject;
    auto plain = GameObject::New("plain");
    // An ordinary transform has no anchors and counts as not stretched, and so does null, so
    // callers need no check of their own.
    EXPECT_FALSE(KitMath::HasStretchedAnchors(plain->get_transform()));
    EXPECT_FALSE(KitMath::HasStretchedAnchors(nullptr));
    auto rectObject = GameObject::New("rect");
    rectObject->AddComponent<QuarnEngine::RectTransform>();
    // Adding a RectTransform makes it the object's transform. The cast gives null if that did not
    // happen, and the assertion then stops before the anchors are touched.
    auto* rect = dynamic_cast<QuarnEngine::RectTransform*>(rectObject->get_transform().Get());
    ASSERT_NE(rect, nullptr);
    EXPECT_FALSE(KitMath::HasStretchedAnchors(rectObject->get_transform()));
    // Stretching on one axis is enough: only x is moved to the far edge.
    rect->set_anchorMax(Vector2(1.0f, 0.5f));
    EXPECT_TRUE(KitMath::HasStretchedAnchors(rectObject->get_transform()));

    auto target = GameObject::New("target");
    KitMath::SelectInEventSystem(target); // no event system yet: nothing happens
    auto eventSystem = GameObject::New("events")->AddComponent<QuarnEngine::UI::EventSystem>();
    // The helper receives no event system and has to find the active one, so this first makes sure
    // that the new component is the active one.
    ASSERT_EQ(QuarnEngine::UI::EventSystem::GetActiveSystem().Get(), eventSystem.Get());
    KitMath::SelectInEventSystem(target);
    EXPECT_EQ(eventSystem->GetFirstSelectedGameObject().Get(), target.Get());
    harness.Stop();
}
