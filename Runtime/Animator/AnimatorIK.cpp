// The Animator's IK goals, look-at, body and target matching.
#include <cmath>

#include "Runtime/Animator/Animator.h"
#include "Runtime/Core/Log.h"
#include "Runtime/SkeletalAnimation/AnimatorRuntime.h"
#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Runtime/SkeletalAnimation/HumanRig.h"
#include "Runtime/SkeletalAnimation/RootMotion.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

namespace
{
using namespace skarvel::math;

constexpr int32_t kGoalCount = 4;
// Target 0 is the avatar's own transform, 1 is the body root, and 2 to 5 are goals 0 to 3, hence
// the "- 2" wherever a target indexes a goal.
constexpr int32_t kTargetCount = 6;

float4 F4Of(const Vector3f& v) { return F4(v.x, v.y, v.z, 0.0f); }
float4 F4Of(const Quaternionf& q) { return F4(q.x, q.y, q.z, q.w); }
Vector3f Vector3Of(const float4& v) { return Vector3f(v.x, v.y, v.z); }
Quaternionf QuaternionOf(const float4& q) { return Quaternionf(q.x, q.y, q.z, q.w); }

bool GoalIndexValid(int32_t goal)
{
    // The unsigned comparison rejects negative values as well: -1 becomes 4294967295, which is not
    // below 4.
    if (uint32_t(goal) < uint32_t(kGoalCount))
        return true;
    ReportMessage("Invalid Goal Index", 0, "", __LINE__, kLogModeError, 0);
    return false;
}
} // namespace

// Gives null unless the avatar is human and the Animator has its memory and step output. The
// output's pose may itself be null, so callers test the result in every case.
HumanPose* Animator::IKPose() const
{
    if (m_AnimatorMemory == nullptr || m_AnimatorStepOutput == nullptr || !AvatarIsHuman(m_AvatarConstant))
        return nullptr;
    return m_AnimatorStepOutput->pose;
}

namespace
{
// The pose the IK operations edit: only inside the IK callback.
HumanGoal* IKGoal(HumanPose* pose, bool inIKPass, int32_t goal)
{
    // The index is tested first, so a bad goal is reported even outside the IK pass. A missing
    // pose or a call outside the pass is silent: getters then return defaults and setters do
    // nothing.
    if (!GoalIndexValid(goal) || pose == nullptr || !inIKPass)
        return nullptr;
    return &pose->m_GoalArray[goal];
}
} // namespace

Vector3f Animator::GetIKPosition(int32_t goal)
{
    const HumanGoal* target = IKGoal(IKPose(), CheckIfInIKPass(), goal);
    return target != nullptr ? Vector3Of(target->m_X.t) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Animator::SetIKPosition(int32_t goal, const Vector3f& position)
{
    if (HumanGoal* target = IKGoal(IKPose(), CheckIfInIKPass(), goal))
        target->m_X.t = F4Of(position);
}

Quaternionf Animator::GetIKRotation(int32_t goal)
{
    const HumanGoal* target = IKGoal(IKPose(), CheckIfInIKPass(), goal);
    // Goals are stored in the rig's own axes, and the goal's axis offset turns them into the
    // rotation callers see.
    return target != nullptr ? QuaternionOf(QuatNormalize(QuatMul(target->m_X.q, GoalAxisOffset(goal)))) : Quaternionf::identity;
}

void Animator::SetIKRotation(int32_t goal, const Quaternionf& rotation)
{
    // Multiplying by the conjugate undoes the offset that GetIKRotation applies, so a rotation set
    // here reads back as the same rotation. Both methods must keep the same side and order of
    // multiplication.
    if (HumanGoal* target = IKGoal(IKPose(), CheckIfInIKPass(), goal))
        target->m_X.q = QuatNormalize(QuatMul(F4Of(rotation), QuatConj(GoalAxisOffset(goal))));
}

float Animator::GetIKPositionWeight(int32_t goal)
{
    const HumanGoal* target = IKGoal(IKPose(), CheckIfInIKPass(), goal);
    return target != nullptr ? target->m_WeightT : 0.0f;
}

void Animator::SetIKPositionWeight(int32_t goal, float weight)
{
    if (HumanGoal* target = IKGoal(IKPose(), CheckIfInIKPass(), goal))
        target->m_WeightT = weight;
}

float Animator::GetIKRotationWeight(int32_t goal)
{
    const HumanGoal* target = IKGoal(IKPose(), CheckIfInIKPass(), goal);
    return target != nullptr ? target->m_WeightR : 0.0f;
}

void Animator::SetIKRotationWeight(int32_t goal, float weight)
{
    if (HumanGoal* target = IKGoal(IKPose(), CheckIfInIKPass(), goal))
        target->m_WeightR = weight;
}

void Animator::SetLookAtPosition(const Vector3f& position)
{
    if (HumanPose* pose = IKPose(); pose != nullptr && CheckIfInIKPass())
        pose->m_LookAtPosition = F4Of(position);
}

void Animator::SetLookAtWeight(float weight, float bodyWeight, float headWeight, float eyesWeight, float clampWeight)
{
    // The lanes are clamp, body, head and eyes. The overall weight scales the last three but not
    // the clamp: weight 0.5 with body 0.4, head 1, eyes 0 and clamp 0.3 stores (0.3, 0.2, 0.5, 0).
    if (HumanPose* pose = IKPose(); pose != nullptr && CheckIfInIKPass())
        pose->m_LookAtWeight = F4(clampWeight, weight * bodyWeight, weight * headWeight, weight * eyesWeight);
}

// ---- body ----

Vector3f Animator::GetBodyPosition() const
{
    // Body access needs a human pose but, unlike the goals and look-at, does not test for the IK
    // pass.
    const HumanPose* pose = IKPose();
    return pose != nullptr ? Vector3Of(pose->m_RootX.t) : Vector3f(0.0f, 0.0f, 0.0f);
}

void Animator::SetBodyPosition(const Vector3f& position)
{
    if (HumanPose* pose = IKPose())
        pose->m_RootX.t = F4Of(position);
}

Quaternionf Animator::GetBodyRotation() const
{
    const HumanPose* pose = IKPose();
    // SetBodyRotation stores the quaternion as given, so it is normalized on the way out.
    return pose != nullptr ? QuaternionOf(QuatNormalize(pose->m_RootX.q)) : Quaternionf::identity;
}

void Animator::SetBodyRotation(const Quaternionf& rotation)
{
    if (HumanPose* pose = IKPose())
        pose->m_RootX.q = F4Of(rotation);
}

Quaternionf Animator::GetTargetRotation() const
{
    // Only goal targets carry an axis offset. For targets 0 and 1, or before the step data exists,
    // the stored rotation is returned unchanged.
    if (m_AnimatorMemory != nullptr && m_AnimatorStepInput != nullptr && m_AnimatorStepInput->targetIndex >= 2 &&
        m_AnimatorStepInput->targetIndex < kTargetCount)
    {
        const float4 q = QuatMul(F4Of(m_TargetRotation), QuatNormalize(GoalAxisOffset(m_AnimatorStepInput->targetIndex - 2)));
        return QuaternionOf(q);
    }
    return m_TargetRotation;
}

// ---- target matching ----

namespace
{
// Finds the state machine of the first layer, both its constant and its running memory. The
// constant is written only on success, so callers must start it at null.
const StateMachineMemory* LayerZeroMachine(const ControllerConstant* controller, const AnimatorMemory* memory, const StateMachineConstant** constant)
{
    if (controller == nullptr || memory == nullptr || memory->m_ControllerMemory.IsNull() || controller->m_LayerArray.count == 0)
        return nullptr;
    const uint32_t index = controller->m_LayerArray[0]->m_StateMachineIndex;
    const ControllerMemory& controllerMemory = *memory->m_ControllerMemory;
    // The index is checked against both sides, because the constant's array and the memory's count
    // are separate and either could be the shorter one.
    if (index >= controller->m_StateMachineArray.count || index >= controllerMemory.GetStateMachineCount())
        return nullptr;
    if (constant != nullptr)
        *constant = controller->m_StateMachineArray[index].Get();
    return controllerMemory.GetStateMachine(index);
}

const StateConstant* CurrentState(const StateMachineConstant* constant, const StateMachineMemory* memory)
{
    // Accepts null inputs, so the result of LayerZeroMachine can be passed on without a test in
    // between.
    if (constant == nullptr || memory == nullptr || memory->m_CurrentStateIndex >= constant->m_StateConstantArray.count)
        return nullptr;
    return constant->m_StateConstantArray[memory->m_CurrentStateIndex].Get();
}
} // namespace

void Animator::MatchTarget(const Vector3f& position, const Quaternionf& rotation, int32_t targetIndex, const float weightMask[4], float startNormalizedTime,
                           float targetNormalizedTime)
{
    if (uint32_t(targetIndex) >= uint32_t(kTargetCount))
    {
        ReportMessage("Invalid Target Index", 0, "", __LINE__, kLogModeError, 0);
        return;
    }
    // A match already running is kept and the new request ignored without a message.
    if (IsMatchingTarget() || !IsInitialized() || m_AnimatorStepInput == nullptr)
        return;
    const StateMachineConstant* constant = nullptr;
    const StateMachineMemory* memory = LayerZeroMachine(m_ControllerConstant, m_AnimatorMemory, &constant);
    const StateConstant* state = CurrentState(constant, memory);
    if (memory == nullptr || state == nullptr || memory->m_InTransition)
        return;
    // Normalized time counts whole loops: 2.3 is 30% into the third pass. The requested window is
    // given within one loop and has to be moved into the loop where it will next be played.
    const float now = memory->m_CurrentStatePreviousTime;
    const float loops = std::floor(now);
    const float fraction = now - loops;
    float start = startNormalizedTime;
    float target = targetNormalizedTime;
    // The window is still ahead in this loop. At 2.3, a window of 0.5 to 0.8 becomes 2.5 to 2.8.
    if (fraction <= start)
    {
        start = loops + start;
        target = loops + target;
    }
    else if (fraction < target)
    {
        // Already inside the window, so matching starts now: at 2.6 the same window becomes 2.6 to
        // 2.8.
        start = loops + fraction;
        target = loops + target;
    }
    else
    {
        // The window has passed, so the next loop is used: at 2.9 it becomes 3.5 to 3.8.
        start = loops + start + 1.0f;
        target = loops + target + 1.0f;
    }
    // A state that does not loop has no later pass to wait for. At 0.9 a window of 0.2 to 0.5
    // moves to a start of 1.2, beyond 0.5, and the request is dropped before any field changes.
    if (!state->m_Loop && start > targetNormalizedTime)
        return;
    m_MatchPositionWeight = Vector3f(weightMask[0], weightMask[1], weightMask[2]);
    m_MatchRotationWeight = weightMask[3];
    m_MatchStartTime = start;
    m_MatchStateID = int32_t(state->m_NameID);
    m_MatchTargetPosition = position;
    const float lengthSquared = rotation.x * rotation.x + rotation.y * rotation.y + rotation.z * rotation.z + rotation.w * rotation.w;
    // An all-zero quaternion has no direction to normalize, so it is taken as identity. Other
    // lengths are kept, since MatchTargetStep normalizes the product.
    m_MatchTargetRotation = lengthSquared > 0.0f ? rotation : Quaternionf::identity;
    m_AnimatorStepInput->targetIndex = targetIndex;
    // A window may wrap past the loop's end: at 2.3, a start of 0.5 and a target of 0.2 give 2.5
    // and 2.2, and the target is moved to 3.2.
    m_AnimatorStepInput->targetNormalizedTime = target < start ? target + 1.0f : target;
}

void Animator::SetTarget(int32_t targetIndex, float targetNormalizedTime)
{
    if (uint32_t(targetIndex) >= uint32_t(kTargetCount))
    {
        ReportMessage("Invalid Target Index", 0, "", __LINE__, kLogModeError, 0);
        return;
    }
    if (m_AnimatorMemory == nullptr || m_AnimatorStepInput == nullptr)
        return;
    // A running match reads its target index and end time from the same step input, so writing
    // them here would redirect it halfway.
    if (IsMatchingTarget())
    {
        ReportMessage("Calling Animator::SetTarget while already Matching Target does not have any effect", 0, "", __LINE__, kLogModeError, 0);
        return;
    }
    m_AnimatorStepInput->targetIndex = targetIndex;
    m_AnimatorStepInput->targetNormalizedTime = targetNormalizedTime;
}

void Animator::InterruptMatchTarget(bool completeMatch)
{
    // Completing only raises a flag, which MatchTargetStep acts on by applying the full
    // correction. Without it the match is forgotten at once and no correction is made.
    if (completeMatch)
    {
        m_MatchComplete = true;
        return;
    }
    m_MatchStartTime = -1.0f;
    m_MatchStateID = -1;
}

void Animator::MatchTargetStep()
{
    // The end test: a transition, or a different current state, completes the match.
    if (IsMatchingTarget())
    {
        const StateMachineConstant* constant = nullptr;
        const StateMachineMemory* memory = IsInitialized() ? LayerZeroMachine(m_ControllerConstant, m_AnimatorMemory, &constant) : nullptr;
        const StateConstant* state = CurrentState(constant, memory);
        const uint32_t id = uint32_t(m_MatchStateID);
        // The stored identifier may name the state by full path, path or plain name, so the state
        // counts as changed only when all three differ.
        if (memory == nullptr || state == nullptr || memory->m_InTransition ||
            (state->m_FullPathID != id && state->m_PathID != id && state->m_NameID != id))
            m_MatchComplete = true;
    }
    if (!IsInitialized() || !IsMatchingTarget() || m_AnimatorStepOutput->motion == nullptr)
        return;
    MotionState& motion = *m_AnimatorStepOutput->motion;
    const HumanRig* human = AvatarHumanRig(m_AvatarConstant);
    // Motion deltas are scaled by the human rig before they move the avatar. Without a rig the
    // factor is 1.
    const float h = human != nullptr ? human->m_Scale : 1.0f;
    const xform& x = m_AnimatorMemory->m_AvatarX;
    const float4 deltaT = MotionStateOps::DeltaPosition(motion);
    const float4 deltaQ = MotionStateOps::DeltaRotation(motion);
    // Where the avatar would end up after this step with no correction. The error to the target is
    // measured from here.
    const float4 predictedT = x.t + QuatRotate(x.q, Mul(x.s, deltaT * h));
    const float4 predictedQ = QuatNormalize(QuatMul(x.q, deltaQ));
    const StateMachineMemory* memory = LayerZeroMachine(m_ControllerConstant, m_AnimatorMemory, nullptr);
    const float d = memory != nullptr ? memory->m_CurrentStatePreviousTime : 0.0f;
    const float length = memory != nullptr ? memory->m_CurrentStateDuration : 1.0f;
    if (d < m_MatchStartTime)
        return;
    const float remaining = std::max(m_AnimatorStepInput->targetNormalizedTime - d, 0.0f);
    // The share of the remaining error to take in this step. With a step of 0.1, a state duration
    // of 2 and 0.2 of normalized time left, it is 0.05 / 0.2 = 0.25. The following steps take 1/3,
    // 1/2 and 1, which spreads the original error evenly. No time left, or a zero duration, takes
    // everything.
    float progress = remaining == 0.0f ? 1.0f : (length != 0.0f ? m_AnimatorStepInput->deltaTime / length / remaining : 1.0f);
    // A negative step or duration would otherwise push the avatar away from the target.
    if (progress < 0.0f)
        progress = 0.0f;
    const int32_t target = m_AnimatorStepInput->targetIndex;
    float4 referenceT = motion.m_TargetX.t;
    float4 referenceQ = motion.m_TargetX.q;
    float b = std::min(progress, 1.0f);
    if (m_MatchComplete)
    {
        // A completing match takes the whole correction now and measures from the limb's place in
        // the current pose, not from the target transform held in the motion. If there is no pose,
        // the motion's transform remains in use for the body and goals.
        b = 1.0f;
        const HumanPose* pose = m_AnimatorStepOutput->pose;
        if (target == 0)
        {
            referenceT = Zero4();
            referenceQ = QuatIdentity();
        }
        else if (target == 1 && pose != nullptr)
        {
            referenceT = pose->m_RootX.t;
            referenceQ = pose->m_RootX.q;
        }
        else if (target >= 2 && target < kTargetCount && pose != nullptr)
        {
            referenceT = pose->m_GoalArray[target - 2].m_X.t;
            referenceQ = pose->m_GoalArray[target - 2].m_X.q;
        }
    }
    // Goal rotations lack their axis offset in both sources, so it is added once here, to compare
    // with the caller's rotation in the same axes.
    if (target >= 2 && target < kTargetCount)
        referenceQ = QuatNormalize(QuatMul(referenceQ, GoalAxisOffset(target - 2)));
    // Solved so that predictedQ * q * referenceQ equals the wanted rotation: q is the extra turn,
    // in the avatar's predicted frame, that brings the limb onto the target.
    float4 q = QuatNormalize(QuatMul(QuatMul(QuatConj(predictedQ), F4Of(m_MatchTargetRotation)), QuatConj(referenceQ)));
    // q and -q are the same rotation. A non-negative w makes the blend from identity below take
    // the shorter way round.
    if (q.w < 0.0f)
        q = -q;
    // A normalized linear blend: a factor of 0 leaves the motion's rotation alone and 1 applies q
    // in full.
    const float4 qb = QuatNormalize(QuatIdentity() + (q - QuatIdentity()) * (b * m_MatchRotationWeight));
    const float4 correctedQ = QuatNormalize(QuatMul(deltaQ, qb));
    // Takes the target point into the avatar's predicted local space and subtracts the reference
    // to get the missing offset. Dividing by h undoes the scaling used in the prediction, because
    // the result is added to an unscaled delta.
    float4 correction = (Div(QuatRotate(QuatConj(predictedQ), F4Of(m_MatchTargetPosition) - predictedT), Vec3(x.s, 1.0f)) - referenceT) * (1.0f / h);
    // Each axis has its own weight, so a zero in the mask leaves the motion untouched along that
    // local axis.
    correction = Mul(correction, F4(b * m_MatchPositionWeight.x, b * m_MatchPositionWeight.y, b * m_MatchPositionWeight.z, 0.0f));
    // The offset was found in the frame after this step's turn, so deltaQ brings it back into the
    // frame of deltaT before the two are added.
    const float4 correctedT = deltaT + QuatRotate(deltaQ, correction);
    MotionStateOps::SetVelocitiesFromDeltaX(motion, MakeXform(correctedT, correctedQ, One4()));
    // The full correction has been applied, so the match ends with the same values that
    // InterruptMatchTarget uses to drop one.
    if (b >= 1.0f)
    {
        m_MatchStartTime = -1.0f;
        m_MatchStateID = -1;
    }
}
