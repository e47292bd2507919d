// The feet pivot at the end of a humanoid's layer pass: the pivot weight from the speeds of the two
// feet, the pivot between them, and the next frame's correction that keeps the planted foot in place.
#include <gtest/gtest.h>

#include "Runtime/SkeletalAnimation/AnimatorMemory.h"
#include "Runtime/SkeletalAnimation/AnimatorRuntime.h"
#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/RootMotion.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

namespace animatortest
{
namespace
{
using namespace skarvel::math;

// Feet 0.2 apart on the x axis, a step of 0.1 s without motion of the body.
struct FeetPivotSetup
{
    FeetPivotSetup()
    {
        pose.m_GoalArray[0].m_X.t = F4(-0.1f, 0.0f, 0.0f);
        pose.m_GoalArray[1].m_X.t = F4(0.1f, 0.0f, 0.0f);
        motion.m_DeltaTime = 0.1f;
        motion.m_PivotXZWeight = 1.0f;
        motion.m_PrevLeftFootX.t = pose.m_GoalArray[0].m_X.t;
        motion.m_PrevRightFootX.t = pose.m_GoalArray[1].m_X.t;
        output.motion = &motion;
        output.pose = &pose;
    }
    void Run() { ComputeFeetPivotAndRoot(avatar, input, output, memory, scratch); }

    AvatarConstant avatar;
    AnimatorStepInput input;
    AnimatorStepOutput output;
    AnimatorMemory memory;
    AnimatorScratch scratch;
    MotionState motion;
    HumanPose pose;
};

// The foot that moves less carries the pivot, as far as the clip allows pivoting on the ground plane.
TEST(FeetPivot, TheStillerFootCarriesThePivot)
{
    struct Case
    {
        const char* name;
        float leftFootMoved;
        float rightFootMoved;
        float pivotXZ;
        float deltaTime;
        float weight;
    };
    const Case cases[] = {
        {"both still", 0.0f, 0.0f, 1.0f, 0.1f, 0.5f},
        {"left moving", 0.05f, 0.0f, 1.0f, 0.1f, 1.0f},
        {"left moving, half pivoting", 0.05f, 0.0f, 0.5f, 0.1f, 0.75f},
        {"left moving, no pivoting", 0.05f, 0.0f, 0.0f, 0.1f, 0.5f},
        {"right moving", 0.0f, 0.05f, 1.0f, 0.1f, 0.0f},
        {"left three times the right", 0.06f, 0.02f, 1.0f, 0.1f, 0.75f},
        {"no time passed", 0.05f, 0.0f, 1.0f, 0.0f, 0.5f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FeetPivotSetup setup;
        setup.motion.m_PrevLeftFootX.t.z -= c.leftFootMoved;
        setup.motion.m_PrevRightFootX.t.z -= c.rightFootMoved;
        setup.motion.m_PivotXZWeight = c.pivotXZ;
        setup.motion.m_DeltaTime = c.deltaTime;
        setup.Run();
        EXPECT_NEAR(setup.memory.m_PivotWeight, c.weight, 1e-5f);
        EXPECT_NEAR(setup.memory.m_Pivot.x, -0.1f + 0.2f * c.weight, 1e-5f);
        EXPECT_NEAR(setup.memory.m_Pivot.z, 0.0f, 1e-6f);
    }
}

// After the first evaluation the motion is shifted on the ground plane by how far the pivot moved from
// where the previous feet put it, as far as pivoting is on; the height is never corrected.
TEST(FeetPivot, ThePlantedFootStaysWhereItWasAfterTheFirstFrame)
{
    struct Case
    {
        const char* name;
        bool firstEval;
        float feetPivotActive;
        float velocityX;
    };
    const Case cases[] = {
        {"corrected", false, 1.0f, -1.0f},
        {"half active", false, 0.5f, -0.5f},
        {"first evaluation", true, 1.0f, 0.0f},
        {"pivot off", false, 0.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        FeetPivotSetup setup;
        // Last frame the pivot was the right foot at x 0.1; in the previous motion's frame that foot is
        // now at 0.2 (and 0.3 higher), so the body has to move back by 0.1 to keep it planted.
        setup.memory.m_FirstEval = c.firstEval;
        setup.memory.m_Pivot = F4(0.1f, 0.0f, 0.0f);
        setup.memory.m_PivotWeight = 1.0f;
        setup.memory.m_AvatarX.t = F4(5.0f, 0.0f, 0.0f);
        setup.motion.m_PrevLeftFootX.t = F4(-0.1f, 0.0f, -0.05f);
        setup.motion.m_PrevRightFootX.t = F4(0.2f, 0.3f, 0.0f);
        setup.input.feetPivotActive = c.feetPivotActive;
        setup.Run();
        EXPECT_NEAR(setup.motion.m_Velocity.x, c.velocityX, 1e-4f);
        EXPECT_NEAR(setup.motion.m_Velocity.y, 0.0f, 1e-6f);
        EXPECT_NEAR(setup.motion.m_Velocity.z, 0.0f, 1e-6f);
        // The root the frame ends at carries the correction.
        EXPECT_NEAR(setup.scratch.rootX.t.x, 5.0f + c.velocityX * 0.1f, 1e-4f);
    }
}
} // namespace
} // namespace animatortest
