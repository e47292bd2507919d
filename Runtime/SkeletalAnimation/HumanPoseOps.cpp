/*
 * Does part-by-part arithmetic on humanoid poses: the root and goal transforms are composed,
 * differenced, scaled or blended as rigid transforms, while body and hand values are treated as
 * plain numbers. Two helpers walk the parts, optionally through a mask, and hand each destination
 * and source pair to a small function, so copy, blend, lerp and masked add differ mainly in that
 * function. The masked lerp and add leave unselected parts of the destination alone, whereas the
 * masked copy resets them. Nothing is kept between calls; results go straight into the caller's
 * pose.
 */
#include "Runtime/SkeletalAnimation/HumanPoseOps.h"

#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Runtime/SkeletalAnimation/HumanPose.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

using namespace skarvel::math;

namespace
{
// Each range starts where the one before ends: 1 + 52 values = 53, and 53 + 4 goals = 57. A change
// to either count in HumanPose has to move the later bits too.
constexpr int kPoseRootBit = 0;
constexpr int kPoseFirstValueBit = 1;
constexpr int kPoseFirstGoalBit = 53;
constexpr int kPoseLeftHandBit = 57;
constexpr int kPoseRightHandBit = 58;

xform& PoseGoal(HumanPose& pose, int goal) { return pose.m_GoalArray[goal].m_X; }
const xform& PoseGoal(const HumanPose& pose, int goal) { return pose.m_GoalArray[goal].m_X; }

void PoseResetHand(float* values)
{
    for (int k = 0; k < HandPose::kDoFCount; ++k)
        values[k] = 0.0f;
}

// Calls f(dst transform, src transform) for the root and each goal selected by the mask (all with none).
template<class F>
void PoseForTransforms(HumanPose& dst, const HumanPose& src, const HumanPoseMask* mask, F f)
{
    if (mask == nullptr || mask->Test(kPoseRootBit))
        f(dst.m_RootX, src.m_RootX);
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        if (mask == nullptr || mask->Test(kPoseFirstGoalBit + g))
            f(PoseGoal(dst, g), PoseGoal(src, g));
}

// Each body value has a mask bit of its own, but one bit switches all 20 values of a hand. A part
// whose bit is clear is skipped, so f is not called and dst keeps its value.
template<class F>
void PoseForValues(HumanPose& dst, const HumanPose& src, const HumanPoseMask* mask, F f)
{
    for (int k = 0; k < HumanPose::kDoFCount; ++k)
        if (mask == nullptr || mask->Test(kPoseFirstValueBit + k))
            f(dst.m_DoFArray[k], src.m_DoFArray[k]);
    if (mask == nullptr || mask->Test(kPoseLeftHandBit))
        for (int k = 0; k < HandPose::kDoFCount; ++k)
            f(dst.m_LeftHandPose.m_DoFArray[k], src.m_LeftHandPose.m_DoFArray[k]);
    if (mask == nullptr || mask->Test(kPoseRightHandBit))
        for (int k = 0; k < HandPose::kDoFCount; ++k)
            f(dst.m_RightHandPose.m_DoFArray[k], src.m_RightHandPose.m_DoFArray[k]);
}
} // namespace

void HumanPoseReset(HumanPose& pose)
{
    pose.m_RootX = xform();
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        PoseGoal(pose, g) = xform();
    for (float& value : pose.m_DoFArray)
        value = 0.0f;
    PoseResetHand(pose.m_LeftHandPose.m_DoFArray);
    PoseResetHand(pose.m_RightHandPose.m_DoFArray);
}

// With valuesOnly the root and goals of dst survive. RetargetHumanPose relies on this to take
// muscle values from a second pose after it has placed the root and goals.
void HumanPoseCopy(HumanPose& dst, const HumanPose& src, bool valuesOnly)
{
    PoseForValues(dst, src, nullptr, [](float& d, float s) { d = s; });
    if (!valuesOnly)
        PoseForTransforms(dst, src, nullptr, [](xform& d, const xform& s) { d = s; });
}

void HumanPoseCopyMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask)
{
    if (mask.IsFull())
    {
        HumanPoseCopy(dst, src, false);
        return;
    }
    dst.m_RootX = mask.Test(kPoseRootBit) ? src.m_RootX : xform();
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        PoseGoal(dst, g) = mask.Test(kPoseFirstGoalBit + g) ? PoseGoal(src, g) : xform();
    for (int k = 0; k < HumanPose::kDoFCount; ++k)
        dst.m_DoFArray[k] = mask.Test(kPoseFirstValueBit + k) ? src.m_DoFArray[k] : 0.0f;
    for (int k = 0; k < HandPose::kDoFCount; ++k)
    {
        dst.m_LeftHandPose.m_DoFArray[k] = mask.Test(kPoseLeftHandBit) ? src.m_LeftHandPose.m_DoFArray[k] : 0.0f;
        dst.m_RightHandPose.m_DoFArray[k] = mask.Test(kPoseRightHandBit) ? src.m_RightHandPose.m_DoFArray[k] : 0.0f;
    }
}

void HumanPoseAdd(HumanPose& dst, const HumanPose& a, const HumanPose& b)
{
    dst.m_RootX = XformMul(a.m_RootX, b.m_RootX);
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        PoseGoal(dst, g) = XformMul(PoseGoal(a, g), PoseGoal(b, g));
    for (int k = 0; k < HumanPose::kDoFCount; ++k)
        dst.m_DoFArray[k] = a.m_DoFArray[k] + b.m_DoFArray[k];
    for (int k = 0; k < HandPose::kDoFCount; ++k)
    {
        dst.m_LeftHandPose.m_DoFArray[k] = a.m_LeftHandPose.m_DoFArray[k] + b.m_LeftHandPose.m_DoFArray[k];
        dst.m_RightHandPose.m_DoFArray[k] = a.m_RightHandPose.m_DoFArray[k] + b.m_RightHandPose.m_DoFArray[k];
    }
}

void HumanPoseSub(HumanPose& dst, const HumanPose& a, const HumanPose& b)
{
    // Expresses x in the frame of r: the offset is turned back by r's rotation, and r's rotation
    // is taken off from the left. With scales of 1, HumanPoseAdd(b, result) therefore gives a
    // again; swapping the factors would break that.
    auto sub = [](const xform& x, const xform& r) {
        return MakeXform(QuatRotate(QuatConj(r.q), x.t - r.t), QuatNormalize(QuatMul(QuatConj(r.q), x.q)), One4());
    };
    dst.m_RootX = sub(a.m_RootX, b.m_RootX);
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        PoseGoal(dst, g) = sub(PoseGoal(a, g), PoseGoal(b, g));
    for (int k = 0; k < HumanPose::kDoFCount; ++k)
        dst.m_DoFArray[k] = a.m_DoFArray[k] - b.m_DoFArray[k];
    for (int k = 0; k < HandPose::kDoFCount; ++k)
    {
        dst.m_LeftHandPose.m_DoFArray[k] = a.m_LeftHandPose.m_DoFArray[k] - b.m_LeftHandPose.m_DoFArray[k];
        dst.m_RightHandPose.m_DoFArray[k] = a.m_RightHandPose.m_DoFArray[k] - b.m_RightHandPose.m_DoFArray[k];
    }
}

void HumanPoseScale(HumanPose& dst, const HumanPose& src, float w)
{
    // The result's scale is always 1, whatever src holds. With w = 0 the translations and values
    // become 0.
    auto scale = [w](const xform& x) { return MakeXform(x.t * w, QuatScale(x.q, w), One4()); };
    dst.m_RootX = scale(src.m_RootX);
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        PoseGoal(dst, g) = scale(PoseGoal(src, g));
    for (int k = 0; k < HumanPose::kDoFCount; ++k)
        dst.m_DoFArray[k] = w * src.m_DoFArray[k];
    for (int k = 0; k < HandPose::kDoFCount; ++k)
    {
        dst.m_LeftHandPose.m_DoFArray[k] = w * src.m_LeftHandPose.m_DoFArray[k];
        dst.m_RightHandPose.m_DoFArray[k] = w * src.m_RightHandPose.m_DoFArray[k];
    }
}

// Mirroring twice restores the pose apart from rounding: the sign flips and swaps undo themselves,
// and so do the reflection and half turn of each goal.
void HumanPoseMirror(HumanPose& pose)
{
    // Body values 0-17 lie on the midline or are handled in place, so they only change sign. In
    // each triple the first value, which kRetargetMuscles maps to z, stays, and the y and x values
    // flip.
    static constexpr float kSpine[6] = {1.0f, -1.0f, -1.0f, 1.0f, -1.0f, -1.0f};
    static constexpr float kHead[12] = {1.0f, -1.0f, -1.0f, 1.0f, -1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f, 1.0f, -1.0f};
    for (int k = 0; k < 6; ++k)
        pose.m_DoFArray[k] *= kSpine[k];
    for (int k = 0; k < 12; ++k)
        pose.m_DoFArray[6 + k] *= kHead[k];
    // Values 18-25 trade places with 26-33, and below 34-42 with 43-51. No sign changes, as a
    // side's values mean the same on either side.
    for (int k = 0; k < 8; ++k)
        std::swap(pose.m_DoFArray[18 + k], pose.m_DoFArray[26 + k]);
    for (int k = 0; k < 9; ++k)
        std::swap(pose.m_DoFArray[34 + k], pose.m_DoFArray[43 + k]);
    std::swap(PoseGoal(pose, 0), PoseGoal(pose, 1));
    std::swap(PoseGoal(pose, 2), PoseGoal(pose, 3));
    // Reflects in the plane x = 0: a quarter turn about y or z reverses, while one about x stays
    // as it is.
    auto reflect = [](xform& x) {
        x.t.x = -x.t.x;
        x.q = F4(x.q.x, -x.q.y, -x.q.z, x.q.w);
    };
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
    {
        xform& goal = PoseGoal(pose, g);
        reflect(goal);
        // The half turn is multiplied on the right, so it acts about the goal's own axis: y for
        // goals 0 and 1, z for 2 and 3. Both goals of a swapped pair share the same axis.
        goal.q = QuatNormalize(QuatMul(goal.q, g < 2 ? F4(0.0f, 1.0f, 0.0f, 0.0f) : F4(0.0f, 0.0f, 1.0f, 0.0f)));
    }
    reflect(pose.m_RootX);
    for (int k = 0; k < HandPose::kDoFCount; ++k)
        std::swap(pose.m_LeftHandPose.m_DoFArray[k], pose.m_RightHandPose.m_DoFArray[k]);
}

void HumanPoseBlend(HumanPose& dst, const HumanPose* const* poses, const float* weights, uint32_t count)
{
    // Summing into a local pose lets dst be one of the inputs. Translations and rotations start
    // from zero, not identity, so that only weighted inputs count; scales stay 1 and those of the
    // inputs are ignored.
    HumanPose sum;
    sum.m_RootX = MakeXform(Zero4(), Zero4(), One4());
    for (int g = 0; g < HumanPose::kGoalCount; ++g)
        PoseGoal(sum, g) = MakeXform(Zero4(), Zero4(), One4());
    float total = 0.0f;
    for (uint32_t i = 0; i < count; ++i)
    {
        const float w = weights[i];
        PoseForValues(sum, *poses[i], nullptr, [w](float& d, float s) { d += w * s; });
        PoseForTransforms(sum, *poses[i], nullptr, [w](xform& d, const xform& s) {
            d.t = d.t + s.t * w;
            d.q = d.q + QuatAlign(s.q, d.q) * w;
        });
        total += w;
    }
    // Weights 0.25 and 0.5 leave 0.25, which is added to w of each rotation sum. With no poses the
    // rest is 1, giving identity rotations instead of normalising a zero quaternion. Totals above
    // 1 are not scaled back for translations and values.
    const float rest = total >= 1.0f ? 0.0f : total <= 0.0f ? 1.0f : 1.0f - total;
    PoseForTransforms(sum, sum, nullptr, [rest](xform& d, const xform&) { d.q = QuatNormalize(d.q + F4(0.0f, 0.0f, 0.0f, rest)); });
    HumanPoseCopy(dst, sum, false);
}

void HumanPoseLerpMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, float w)
{
    if (w <= 0.0f)
        return;
    // Weights of 1 or more copy outright, so the lerp never overshoots src.
    if (w >= 1.0f)
    {
        PoseForValues(dst, src, &mask, [](float& d, float s) { d = s; });
        PoseForTransforms(dst, src, &mask, [](xform& d, const xform& s) { d = s; });
        return;
    }
    PoseForValues(dst, src, &mask, [w](float& d, float s) { d = (1.0f - w) * d + w * s; });
    PoseForTransforms(dst, src, &mask, [w](xform& d, const xform& s) {
        d.t = d.t + (s.t - d.t) * w;
        d.s = d.s + (s.s - d.s) * w;
        // Aligning first matters because q and -q are the same rotation; without it the
        // interpolation could take the long way round. For values, w = 0.25 takes 0.4 towards 0.8
        // to 0.5.
        d.q = QuatNormalize(d.q + (QuatAlign(s.q, d.q) - d.q) * w);
    });
}

// Unlike the lerp, weights above 1 are not clamped and add more than the whole of src.
void HumanPoseAddMasked(HumanPose& dst, const HumanPose& src, const HumanPoseMask& mask, float w)
{
    if (w <= 0.0f)
        return;
    PoseForValues(dst, src, &mask, [w](float& d, float s) { d += w * s; });
    PoseForTransforms(dst, src, &mask, [w](xform& d, const xform& s) {
        // src is an offset in dst's own frame, so it is scaled and rotated by dst. This has to
        // precede the next line, which changes d.q.
        d.t = d.t + QuatRotate(d.q, Mul(s.t * w, d.s));
        // Weights the added rotation by shrinking its vector part and normalising again. It is
        // exact at w = 1 but not linear in angle: half of a 90 degree turn comes out near 53
        // degrees.
        d.q = QuatNormalize(QuatMul(d.q, QuatNormalize(F4(w * s.q.x, w * s.q.y, w * s.q.z, s.q.w))));
    });
}
