// A human clip without motion curves evaluated as a leaf of a humanoid state: the motion taken from the
// body's heading with the clip's offsets, lowering to the feet and baked components; the step's delta
// time and velocities; the feet pivot weight the clip asks for; and the targets of a match at the end.
#include <cmath>

#include <gtest/gtest.h>

#include "Runtime/SkeletalAnimation/AnimatorMemory.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/ClipSampling.h"
#include "Runtime/SkeletalAnimation/HumanClip.h"
#include "Runtime/SkeletalAnimation/RootMotion.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

namespace animatortest
{
namespace
{
using namespace skarvel::math;

constexpr float kHumanClipQuarter = 1.5707964f;

// The body's seven curves are samples 0-6 and the left foot goal's samples 7-13; nothing else is animated.
struct HumanClipSetup
{
    HumanClipSetup()
    {
        for (int k = 0; k < 7; ++k)
        {
            clip.m_IndexArray[7 + k] = k;
            clip.m_IndexArray[14 + k] = 7 + k;
        }
        SetBody(F4(1.0f, 0.9f, 2.0f), QuatIdentity());
        SetLeftFoot(F4(-0.1f, -0.85f, 0.0f));
        clip.m_StartX.t = F4(0.5f, 1.0f, 0.0f);
        clip.m_KeepOriginalPositionY = false;
        motion.m_PrevRootX.t = F4(0.0f, 0.9f, 0.0f);
        input.previousNormalizedTime = 0.25f;
        input.normalizedTime = 0.5f;
    }
    void SetBody(const float4& t, const float4& q)
    {
        const float values[7] = {t.x, t.y, t.z, q.x, q.y, q.z, q.w};
        for (int k = 0; k < 7; ++k)
            samples[k] = values[k];
    }
    void SetLeftFoot(const float4& t)
    {
        const float values[7] = {t.x, t.y, t.z, 0.0f, 0.0f, 0.0f, 1.0f};
        for (int k = 0; k < 7; ++k)
            samples[7 + k] = values[k];
    }
    void Evaluate() { EvaluateHumanClip(clip, input, samples, motion, pose, cache); }

    ClipMuscleConstant clip;
    ClipSampleInput input;
    float samples[14] = {};
    MotionState motion;
    HumanPose pose;
    ClipKeyCache cache;
};

float4 HumanClipYaw(float radians) { return QuatAxisAngle(F4(0.0f, 1.0f, 0.0f), radians); }

// The current motion transform: the body's turn about the vertical only, moved by the level and the
// kept original position, turned by the orientation offset, lowered to the feet when asked.
TEST(HumanClipEvaluation, TheMotionIsTheBodysHeadingWithTheClipsOffsets)
{
    struct Case
    {
        const char* name;
        void (*configure)(HumanClipSetup&);
        float x, y, z;
        float yawDegrees;
    };
    const Case cases[] = {
        {"as the body", [](HumanClipSetup&) {}, 1.0f, 0.9f, 2.0f, 0.0f},
        {"tilt dropped, turn kept",
         [](HumanClipSetup& s) {
             s.SetBody(F4(1.0f, 0.9f, 2.0f), QuatMul(HumanClipYaw(0.5235988f), QuatAxisAngle(F4(1.0f, 0.0f, 0.0f), 0.4f)));
         },
         1.0f, 0.9f, 2.0f, 30.0f},
        {"level, original height kept",
         [](HumanClipSetup& s) {
             s.clip.m_KeepOriginalPositionY = true;
             s.clip.m_Level = 0.2f;
         },
         1.0f, 0.1f, 2.0f, 0.0f},
        {"original position kept",
         [](HumanClipSetup& s) {
             s.clip.m_KeepOriginalPositionXZ = true;
             s.clip.m_KeepOriginalPositionY = true;
             s.clip.m_Level = 0.2f;
         },
         0.5f, 0.1f, 2.0f, 0.0f},
        {"orientation offset", [](HumanClipSetup& s) { s.clip.m_OrientationOffsetY = 90.0f; }, 1.0f, 0.9f, 2.0f, 90.0f},
        {"original orientation kept",
         [](HumanClipSetup& s) {
             s.clip.m_StartX.q = HumanClipYaw(kHumanClipQuarter);
             s.clip.m_KeepOriginalOrientation = true;
         },
         1.0f, 0.9f, 2.0f, -90.0f},
        {"height from the lower foot", [](HumanClipSetup& s) { s.clip.m_HeightFromFeet = true; }, 1.0f, 0.05f, 2.0f, 0.0f},
        {"body below its feet",
         [](HumanClipSetup& s) {
             s.clip.m_HeightFromFeet = true;
             s.SetLeftFoot(F4(-0.1f, 0.3f, 0.0f));
         },
         1.0f, 0.9f, 2.0f, 0.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HumanClipSetup setup;
        c.configure(setup);
        setup.Evaluate();
        const xform& m = setup.motion.m_MotionX;
        EXPECT_NEAR(m.t.x, c.x, 1e-4f);
        EXPECT_NEAR(m.t.y, c.y, 1e-4f);
        EXPECT_NEAR(m.t.z, c.z, 1e-4f);
        const float4 expected = HumanClipYaw(c.yawDegrees * 0.017453292f);
        EXPECT_NEAR(std::fabs(Dot4(m.q, expected)), 1.0f, 1e-3f) << "turn " << c.yawDegrees;
        // The pose's body is expressed relative to the motion: composed back it is the sampled body.
        const xform body = XformMulRigid(m, setup.pose.m_RootX);
        EXPECT_NEAR(body.t.x, setup.samples[0], 1e-4f);
    }
}

// The step's motion: delta time from the normalised times, the clip length and the speed; the body's
// travel since the previous evaluation as velocity; baked components removed from it.
TEST(HumanClipEvaluation, TheStepsVelocitiesFollowTheBodyUnlessBakedIntoThePose)
{
    struct Case
    {
        const char* name;
        void (*configure)(HumanClipSetup&);
        float deltaTime;
        float vx, vy, vz;
        float pivotXZ;
    };
    const Case cases[] = {
        {"plain", [](HumanClipSetup&) {}, 0.25f, 4.0f, 0.0f, 8.0f, 1.0f},
        {"two seconds at half speed",
         [](HumanClipSetup& s) {
             s.clip.m_StopTime = 2.0f;
             s.input.direction = 0.5f;
         },
         1.0f, 1.0f, 0.0f, 2.0f, 1.0f},
        {"rising, height baked",
         [](HumanClipSetup& s) {
             s.SetBody(F4(1.0f, 1.4f, 2.0f), QuatIdentity());
             s.clip.m_LoopBlendPositionY = true;
         },
         0.25f, 4.0f, 0.0f, 8.0f, 1.0f},
        {"horizontal position baked", [](HumanClipSetup& s) { s.clip.m_LoopBlendPositionXZ = true; }, 0.25f, 0.0f, 0.0f, 0.0f, 0.0f},
        {"no speed", [](HumanClipSetup& s) { s.input.direction = 0.0f; }, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
        {"no time passed",
         [](HumanClipSetup& s) { s.input.previousNormalizedTime = s.input.normalizedTime; },
         0.0f, 0.0f, 0.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        HumanClipSetup setup;
        c.configure(setup);
        setup.Evaluate();
        EXPECT_NEAR(setup.motion.m_DeltaTime, c.deltaTime, 1e-5f);
        EXPECT_NEAR(setup.motion.m_Velocity.x, c.vx, 1e-3f);
        EXPECT_NEAR(setup.motion.m_Velocity.y, c.vy, 1e-3f);
        EXPECT_NEAR(setup.motion.m_Velocity.z, c.vz, 1e-3f);
        EXPECT_FLOAT_EQ(setup.motion.m_PivotXZWeight, c.pivotXZ);
    }
}

// Turning: the body's turn since the previous evaluation is the angular velocity about the vertical,
// its tilt never is, and a baked orientation leaves none.
TEST(HumanClipEvaluation, OnlyTheTurnAboutTheVerticalIsAngularVelocity)
{
    for (bool baked : {false, true})
    {
        SCOPED_TRACE(baked ? "orientation baked" : "free");
        HumanClipSetup setup;
        setup.SetBody(F4(0.0f, 0.9f, 0.0f), QuatMul(HumanClipYaw(0.25f), QuatAxisAngle(F4(0.0f, 0.0f, 1.0f), 0.3f)));
        setup.clip.m_LoopBlendOrientation = baked;
        setup.Evaluate();
        EXPECT_NEAR(setup.motion.m_AngularVelocity.x, 0.0f, 1e-4f);
        EXPECT_NEAR(setup.motion.m_AngularVelocity.z, 0.0f, 1e-4f);
        // 0.25 rad over 0.25 s; the runtime's polynomial angle is within a few thousandths of a radian.
        EXPECT_NEAR(setup.motion.m_AngularVelocity.y, baked ? 0.0f : 1.0f, 1e-2f);
    }
}

// Target matching at the clip's end (target time 1): the root target is the stop motion and the body
// target the body at the stop, both relative to the motion now; the stop motion keeps only the turn.
TEST(HumanClipEvaluation, TargetsAtTheEndAreTheStopMotionAndTheStopBody)
{
    for (int target : {0, 1})
    {
        SCOPED_TRACE(target);
        HumanClipSetup setup;
        // The clip starts (and, with no change over it, stops) with the body tilted forward.
        setup.clip.m_StartX.q = QuatAxisAngle(F4(1.0f, 0.0f, 0.0f), 0.5f);
        setup.input.targetIndex = target;
        setup.input.targetNormalizedTime = 1.0f;
        setup.Evaluate();
        const xform& x = setup.motion.m_TargetX;
        EXPECT_NEAR(x.t.x, -0.5f, 1e-4f);
        EXPECT_NEAR(x.t.y, 0.1f, 1e-4f);
        EXPECT_NEAR(x.t.z, -2.0f, 1e-4f);
        const float4 expected = target == 0 ? QuatIdentity() : QuatAxisAngle(F4(1.0f, 0.0f, 0.0f), 0.5f);
        EXPECT_NEAR(std::fabs(Dot4(x.q, expected)), 1.0f, 1e-4f);
    }
}
} // namespace
} // namespace animatortest
