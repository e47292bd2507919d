/*
 * Looks up humanoid names in one flat table, resets human poses and fills them from a clip. Both
 * read functions go through HumanNamesReadPose and differ only in the callable that turns a curve
 * index into a number: one takes it from the caller's samples, the other from the clip's stored
 * start values. HumanNamesValue finds that index for each component and supplies the fallback when
 * there is none.
 */
#include "Runtime/SkeletalAnimation/HumanNames.h"

#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/GenericCurveNames.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

namespace
{
// The five tables back to back: fingers, phalanges, finger values, bones, muscles.
constexpr int kHumanNamesFingerStart = 0;
// Each start is the one before plus the size of that group: 0 + 5 = 5, 5 + 3 = 8, 8 + 4 = 12, 12 +
// 24 = 36, and 36 + 52 muscles end at 88. Adding a name to a group moves all later starts.
constexpr int kHumanNamesPhalangeStart = 5;
constexpr int kHumanNamesFingerDoFStart = 8;
constexpr int kHumanNamesBoneStart = 12;
constexpr int kHumanNamesMuscleStart = 36;

const char* const kHumanNamesTable[88] = {
    "Thumb", "Index", "Middle", "Ring", "Little",
    "Proximal", "Intermediate", "Distal",
    "1 Stretched", "Spread", "2 Stretched", "3 Stretched",
    "Hips", "LeftUpperLeg", "RightUpperLeg", "LeftLowerLeg", "RightLowerLeg", "LeftFoot", "RightFoot", "Spine",
    "Chest", "Neck", "Head", "LeftShoulder", "RightShoulder", "LeftUpperArm", "RightUpperArm", "LeftLowerArm",
    "RightLowerArm", "LeftHand", "RightHand", "LeftToes", "RightToes", "LeftEye", "RightEye", "Jaw",
    "Spine Front-Back", "Spine Left-Right", "Spine Twist Left-Right", "Chest Front-Back", "Chest Left-Right",
    "Chest Twist Left-Right", "Neck Nod Down-Up", "Neck Tilt Left-Right", "Neck Turn Left-Right", "Head Nod Down-Up",
    "Head Tilt Left-Right", "Head Turn Left-Right", "Left Eye Down-Up", "Left Eye In-Out", "Right Eye Down-Up",
    "Right Eye In-Out", "Jaw Close", "Jaw Left-Right", "Left Upper Leg Front-Back", "Left Upper Leg In-Out",
    "Left Upper Leg Twist In-Out", "Left Lower Leg Stretch", "Left Lower Leg Twist In-Out", "Left Foot Up-Down",
    "Left Foot Twist In-Out", "Left Toes Up-Down", "Right Upper Leg Front-Back", "Right Upper Leg In-Out",
    "Right Upper Leg Twist In-Out", "Right Lower Leg Stretch", "Right Lower Leg Twist In-Out", "Right Foot Up-Down",
    "Right Foot Twist In-Out", "Right Toes Up-Down", "Left Shoulder Down-Up", "Left Shoulder Front-Back", "Left Arm Down-Up",
    "Left Arm Front-Back", "Left Arm Twist In-Out", "Left Forearm Stretch", "Left Forearm Twist In-Out", "Left Hand Down-Up",
    "Left Hand In-Out", "Right Shoulder Down-Up", "Right Shoulder Front-Back", "Right Arm Down-Up", "Right Arm Front-Back",
    "Right Arm Twist In-Out", "Right Forearm Stretch", "Right Forearm Twist In-Out", "Right Hand Down-Up", "Right Hand In-Out",
};

// Component e of the generic curve table: the sample (or start value) of the curve that animates it,
// else 0 (1 for a quaternion's w).
template<class Read>
float HumanNamesValue(const ClipMuscleConstant& clip, int e, Read read)
{
    const int32_t curve = clip.m_IndexArray[e];
    // An index of -1 marks a component that no curve animates; the callable is not run for it.
    if (curve != -1)
        return read(curve);
    // Root and goals lie in runs of seven, three translation parts and then x, y, z, w, so offset
    // 6 of a run is a w. The modulo fits the goals only while they start a whole number of sevens
    // after the root.
    const bool isW = (e >= kGenericCurveRootT && e < kGenericCurveMuscles) && (e - kGenericCurveRootT) % 7 == 6;
    return isW ? 1.0f : 0.0f;
}

// A rotation read from four curves, normalised; four zero curves (no rotation at all) read as the identity
// rather than a quaternion of NaNs that would spread through every later blend.
float4 HumanNamesCurveRotation(float x, float y, float z, float w)
{
    using namespace skarvel::math;
    const float4 q = F4(x, y, z, w);
    // A rotation without curves already arrives as 0, 0, 0, 1. The zero case needs curves that
    // exist but yield 0, which includes start values past the end of the delta table, where even w
    // reads 0.
    if (Dot4(q, q) == 0.0f)
        return F4(0.0f, 0.0f, 0.0f, 1.0f);
    return QuatNormalize(q);
}

// Writes only what the curves describe. Look-at, goal weights, hints, goal scales and the hands'
// grab, override, open and in-out values keep what they held, so a fresh pose needs HumanPoseInit
// first.
template<class Read>
void HumanNamesReadPose(const ClipMuscleConstant& clip, HumanPose& pose, Read read)
{
    using namespace skarvel::math;
    auto v = [&](int e) { return HumanNamesValue(clip, e, read); };
    pose.m_RootX.t = F4(v(7), v(8), v(9), 0.0f);
    pose.m_RootX.q = HumanNamesCurveRotation(v(10), v(11), v(12), v(13));
    pose.m_RootX.s = One4();
    for (int i = 0; i < HumanPose::kGoalCount; ++i)
    {
        // Goal 2, for example, starts at kGenericCurveGoals + 14: translation at +14 to +16,
        // quaternion at +17 to +20.
        const int b = kGenericCurveGoals + 7 * i;
        pose.m_GoalArray[i].m_X.t = F4(v(b), v(b + 1), v(b + 2), 0.0f);
        pose.m_GoalArray[i].m_X.q = HumanNamesCurveRotation(v(b + 3), v(b + 4), v(b + 5), v(b + 6));
    }
    for (int k = 0; k < HumanPose::kDoFCount; ++k)
        pose.m_DoFArray[k] = v(kGenericCurveMuscles + k);
    for (int k = 0; k < HandPose::kDoFCount; ++k)
    {
        pose.m_LeftHandPose.m_DoFArray[k] = v(kGenericCurveLeftFingers + k);
        pose.m_RightHandPose.m_DoFArray[k] = v(kGenericCurveRightFingers + k);
    }
}
} // namespace

namespace HumanNames
{
// An index past its group lands in the next one: FingerName(5) returns "Proximal", since 0 + 5 is
// the first phalange. FingerDoFName(1) reads entry 8 + 1 = 9, "Spread".
const char* FingerName(int index) { return kHumanNamesTable[kHumanNamesFingerStart + index]; }
const char* PhalangeName(int index) { return kHumanNamesTable[kHumanNamesPhalangeStart + index]; }
const char* FingerDoFName(int index) { return kHumanNamesTable[kHumanNamesFingerDoFStart + index]; }
const char* BoneName(int index) { return kHumanNamesTable[kHumanNamesBoneStart + index]; }
const char* MuscleName(int index) { return kHumanNamesTable[kHumanNamesMuscleStart + index]; }
} // namespace HumanNames

void HandPoseInit(HandPose& hand)
{
    hand.m_GrabX = xform();
    for (float& value : hand.m_DoFArray)
        value = 0.0f;
    hand.m_Override = 0.0f;
    hand.m_CloseOpen = 0.0f;
    hand.m_InOut = 0.0f;
    hand.m_Grab = 0.0f;
}

void HumanPoseInit(HumanPose& pose)
{
    pose.m_RootX = xform();
    pose.m_LookAtPosition = float4();
    pose.m_LookAtWeight = float4();
    for (HumanGoal& goal : pose.m_GoalArray)
    {
        goal.m_X = xform();
        goal.m_WeightT = 0.0f;
        goal.m_WeightR = 0.0f;
        goal.m_HintT = float4();
        goal.m_HintWeightT = 0.0f;
    }
    HandPoseInit(pose.m_LeftHandPose);
    HandPoseInit(pose.m_RightHandPose);
    for (float& value : pose.m_DoFArray)
        value = 0.0f;
}

// The samples come without a count, so they must reach the highest curve index the clip's table
// names.
void ReadHumanPoseFromCurves(const ClipMuscleConstant& clip, const float* samples, HumanPose& pose)
{
    HumanNamesReadPose(clip, pose, [samples](int32_t curve) { return samples[curve]; });
}

// The unsigned comparison covers both ends: an index of -2 becomes a huge number and reads 0 too.
// With a count of 0 the delta pointer is never read.
void ReadHumanPoseFromDeltas(const ClipMuscleConstant& clip, HumanPose& pose)
{
    const ValueDelta* deltas = clip.m_ValueArrayDelta.data.Get();
    const uint32_t count = clip.m_ValueArrayDelta.count;
    // Stored data may hold fewer start values than curves: a curve past the table reads 0 instead of
    // reading beyond it.
    HumanNamesReadPose(clip, pose, [deltas, count](int32_t curve) { return uint32_t(curve) < count ? deltas[curve].m_Start : 0.0f; });
}
