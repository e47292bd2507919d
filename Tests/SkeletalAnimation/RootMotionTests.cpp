// Root motion: the motion of a looping clip across its end, and a clip without motion curves.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/SkeletalAnimation/AnimatorMemory.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/ClipSampling.h"
#include "Runtime/SkeletalAnimation/RootMotion.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

namespace skeletaltest
{
namespace
{
using namespace skarvel::math;

xform At(float x, float turn = 0.0f)
{
    xform result;
    result.t = F4(x, 0.0f, 0.0f);
    result.q = QuatAxisAngle(F4(0.0f, 1.0f, 0.0f), turn);
    return result;
}

// A cycle that walks 10 along x: from 8 before the end to 2 after it is 2 + 2 = 4; every further
// crossing adds one full cycle, and no crossing is the plain difference.
TEST(RootMotionTest, ALoopingClipAddsOneCyclePerExtraCrossingOfItsEnd)
{
    const xform start = At(0.0f);
    const xform stop = At(10.0f);
    const struct
    {
        int32_t crossings;
        float x;
    } cases[] = {{0, -6.0f}, {1, 4.0f}, {2, 14.0f}, {3, 24.0f}};
    for (const auto& c : cases)
    {
        const xform delta = ComputeLoopedDelta(At(2.0f), At(8.0f), start, stop, c.crossings);
        EXPECT_NEAR(delta.t.x, c.x, 1e-4f) << c.crossings;
        EXPECT_NEAR(delta.t.y, 0.0f, 1e-5f);
        EXPECT_NEAR(delta.q.w, 1.0f, 1e-5f);
    }
    // A cycle that turns a quarter. From its end across to its start: no turn; from its start across the
    // end twice: the rest of this cycle and one more, half a turn.
    const float quarter = 1.5707964f;
    const xform turned = ComputeLoopedDelta(At(0.0f), At(0.0f, quarter), At(0.0f), At(0.0f, quarter), 1);
    EXPECT_NEAR(std::fabs(turned.q.w), 1.0f, 1e-4f);
    const xform twice = ComputeLoopedDelta(At(0.0f), At(0.0f), At(0.0f), At(0.0f, quarter), 2);
    EXPECT_NEAR(std::fabs(twice.q.y), std::sin(0.5f * 2.0f * quarter), 1e-4f) << "one quarter to the end, one full cycle";
}

// Loop numbers come from normalised times plus a stored cycle offset, which damaged data may make any
// float: they stay whole numbers within +-2^24, and a time that is not a number is in loop 0.
TEST(RootMotionTest, LoopNumbersOfAnyTimeStayWithinTheExactWholeNumbers)
{
    const struct
    {
        float time;
        int32_t loop;
    } cases[] = {{0.0f, 0},          {3.75f, 3},        {-2.5f, -2},         {16777216.0f, 16777216}, {4.18809e36f, 16777216},
                 {-3.0e38f, -16777216}, {INFINITY, 16777216}, {-INFINITY, -16777216}, {NAN, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(ClipLoopNumber(c.time), c.loop) << c.time;
}

TEST(RootMotionTest, AClipWithoutMotionOrRootCurvesLeavesNoMotion)
{
    ClipMuscleConstant clip;
    ClipKeyCache cache;
    MotionState motion;
    motion.m_DeltaTime = 0.5f;
    motion.m_Velocity = F4(1.0f, 2.0f, 3.0f);
    motion.m_MotionX = At(4.0f, 0.3f);
    ClipSampleInput input;
    input.previousNormalizedTime = 0.1f;
    input.normalizedTime = 0.4f;
    ComputeGenericClipMotion(clip, input, motion, cache);
    EXPECT_EQ(motion.m_MotionX.t.x, 0.0f);
    EXPECT_NEAR(motion.m_MotionX.q.w, 1.0f, 1e-6f);
    EXPECT_EQ(motion.m_Velocity.x, 0.0f);
    EXPECT_EQ(motion.m_Velocity.z, 0.0f);
    EXPECT_EQ(motion.m_AngularVelocity.y, 0.0f);
    EXPECT_EQ(motion.m_DeltaTime, 0.5f) << "left as it was";
}
} // namespace
} // namespace skeletaltest
