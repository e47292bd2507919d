// The Animator's steps inside the manager's passes: evaluation (state machines, layers, root motion),
// events and behaviour messages, the root-motion step, the human passes, and the output to the scene.
#include <cmath>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/ControllerBindingSet.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/Internal/ImmediateDestroyBlock.h"
#include "Runtime/Animator/StateMachineBehaviourMessages.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/SkeletalAnimation/AnimatorRuntime.h"
#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/ControllerClipSet.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Runtime/SkeletalAnimation/HumanPasses.h"
#include "Runtime/SkeletalAnimation/RootMotion.h"
#include "Runtime/SkeletalAnimation/SkeletonPose.h"
#include "Runtime/SkeletalAnimation/StateMachine.h"
#include "Runtime/SkeletalAnimation/ValueArray.h"
#include "Runtime/SkeletalAnimation/XformMath.h"

namespace
{
using namespace skarvel::math;

Vector3f ToVector3(const float4& v) { return Vector3f(v.x, v.y, v.z); }
Quaternionf ToQuaternion(const float4& q) { return Quaternionf(q.x, q.y, q.z, q.w); }

// The clip record the animation events of an Animator carry.
struct AnimatorClipInfo
{
    int32_t clipInstanceID = 0;
    float weight = 0.0f;
};
// One 4-byte id and one 4-byte float give 8 bytes with no padding. Both records travel by pointer
// into AnimationClip::FireAnimationEvents, so a field added to either one stops the build here.
static_assert(sizeof(AnimatorClipInfo) == 8);
static_assert(sizeof(AnimatorStateInfo) == 28);

// Short-lived poses for callers off the Animator's own records.
skarvel::memory::SkarvelAllocator& TemporaryPoseAllocator()
{
    // Built on the first call and shared from then on. GetGlobalSkeletonPose allocates from it and
    // ReleaseGlobalSkeletonPose frees to it, so both must keep going through this function.
    static skarvel::memory::SkarvelAllocator allocator(kMemTempAlloc);
    return allocator;
}

// The order in which SendBehaviourMessages delivers messages when several bits are set for one
// state: enter comes before exit, update, move and IK. A one-bit mask picks a single entry.
const uint32_t kSendOrder[] = {kStateMessageEnter, kStateMessageExit, kStateMessageUpdate, kStateMessageMove, kStateMessageIK};
} // namespace

// Recording at negative speed counts as playback, because PrepareStep then seeks backwards in the
// recorded frames instead of simulating. Recording at speed 0 or above is an ordinary step.
bool Animator::IsPlaybackLike() const { return m_RecorderMode == kRecorderPlayback || (m_RecorderMode == kRecorderRecord && m_Speed < 0.0f); }

// Without a controller the count is 0, so a loop over the layers does nothing.
int32_t Animator::GetLayerCountForIK() const { return m_ControllerConstant != nullptr ? int32_t(m_ControllerConstant->m_LayerArray.count) : 0; }

bool Animator::LayerHasIKPass(int32_t layer) const
{
    // The negative test has to stand before the cast to unsigned. With 3 layers the accepted
    // indices are 0 to 2, and the rest report no IK pass.
    if (m_ControllerConstant == nullptr || layer < 0 || uint32_t(layer) >= m_ControllerConstant->m_LayerArray.count)
        return false;
    const LayerConstant* constant = m_ControllerConstant->m_LayerArray[uint32_t(layer)].Get();
    return constant != nullptr && constant->m_IKPass;
}

// Sets up the step input before the state machines and layers run. The first branch does not
// depend on the records being initialized; what follows the IsInitialized check does.
void Animator::PrepareStep(float time)
{
    // Rewinding while recording: at speed -1 and a time of 0.02 the playback position moves back
    // by 0.02. Otherwise the same product becomes the step's delta time, negative for a negative
    // speed.
    if (m_RecorderMode == kRecorderRecord && m_Speed < 0.0f)
        SeekPlayback(m_AvatarPlayback.CurrentTime() + m_Speed * time);
    else if (m_AnimatorStepInput != nullptr)
        m_AnimatorStepInput->deltaTime = m_Speed * time;
    if (!IsInitialized())
        return;
    if (IsPlaybackLike())
    {
        // Replaces the delta written above with the stored playback delta. That value is zeroed
        // once used, so a further step with nothing newly stored advances by 0.
        m_AnimatorStepInput->deltaTime = m_PlaybackDeltaTime;
        m_PlaybackDeltaTime = 0.0f;
    }
    ControllerMemory* controllerMemory = m_AnimatorMemory->m_ControllerMemory.Get();
    // Goes from 0 to 1 on the first step with a non-zero time. SendBehaviourMessages stays silent
    // while it is 0, so a step of zero time alone does not open it.
    if (controllerMemory->m_FirstEval == 0 && time != 0.0f)
        controllerMemory->m_FirstEval = 1;
    m_AnimatorStepInput->linearVelocityBlending = m_LinearVelocityBlending;
}

// Steps the state machines with behaviour callbacks attached. EvaluateAnimator steps them itself
// when m_MultiThreadedStateMachine is set, so running both for one frame would advance the
// machines twice with the same input.
void Animator::StepStateMachinesOnMainThread()
{
    if (!IsInitialized() || m_ControllerClipSetBindings == nullptr)
        return;
    AnimatorBehaviourCallbacks callbacks;
    callbacks.Init(*this);
    // The callbacks object lives on this stack frame, so the pointer must be taken out of the
    // input before returning or it would dangle.
    m_AnimatorStepInput->behaviourCallbacks = &callbacks;
    {
        ImmediateDestroyBlock block;
        StepStateMachines(m_AvatarConstant, *m_AnimatorStepInput, *m_AnimatorStepOutput, *m_AnimatorMemory, *m_AnimatorScratch,
                          m_ControllerConstant, m_ControllerClipSetBindings->clipSet);
    }
    // A behaviour may have released the records.
    if (m_AnimatorStepInput != nullptr)
        m_AnimatorStepInput->behaviourCallbacks = nullptr;
}

void Animator::EvaluateJob(void* animator) { static_cast<Animator*>(animator)->EvaluateAnimator(); }

// Evaluates one Animator: state machines first if they were left to the job, then the layers, then
// root motion. Results stay in the Animator's own records and fields; the scene is written by
// later steps.
void Animator::EvaluateAnimator()
{
    // Cleared before the early returns, so an Animator that cannot be evaluated, or has no root
    // motion, reports no movement instead of the previous frame's.
    m_DeltaPosition = Vector3f(0.0f, 0.0f, 0.0f);
    m_DeltaRotation = Quaternionf::identity;
    if (!IsInitialized() || m_GenericBindings == nullptr || m_ControllerClipSetBindings == nullptr)
        return;
    AnimatorStepInput& input = *m_AnimatorStepInput;
    AnimatorStepOutput& output = *m_AnimatorStepOutput;
    AnimatorMemory& memory = *m_AnimatorMemory;
    if (m_MultiThreadedStateMachine)
    {
        // No behaviour callbacks are attached on this path, since it runs inside the evaluation
        // job.
        input.behaviourCallbacks = nullptr;
        StepStateMachines(m_AvatarConstant, input, output, memory, *m_AnimatorScratch, m_ControllerConstant, m_ControllerClipSetBindings->clipSet);
    }
    EvaluateControllerLayers(m_GenericBindings->memory, input, output, memory, *m_AnimatorScratch, m_ClipKeyCaches);
    MotionState* motion = output.motion;
    const HumanRig* human = AvatarHumanRig(m_AvatarConstant);
    // Root motion needs a motion state plus one source for it: a human rig, a chosen root bone, or
    // clips with root curves.
    const bool rootMotion = motion != nullptr && (human != nullptr || m_AvatarConstant->m_RootMotionBoneIndex != -1 ||
                                                  m_ControllerClipSetBindings->clipSet->hasRootCurves);
    if (!rootMotion)
        return;
    // Human motion is scaled by the rig; for other avatars the factor is 1 and leaves the delta
    // unchanged.
    const float scale = human != nullptr ? human->m_Scale : 1.0f;
    if (human != nullptr)
    {
        // Scaled in place, before MatchTargetStep runs. The target position further down therefore
        // uses m_TargetX.t without multiplying by scale again, while the pivot is still unscaled
        // and gets the factor there.
        motion->m_TargetX.t = motion->m_TargetX.t * scale;
        MatchTargetStep();
        m_MatchComplete = false;
    }
    const xform& avatarX = memory.m_AvatarX;
    // Scales the motion's delta by the avatar scale and the rig scale, then turns it into the
    // avatar's orientation. A delta of (0, 0, 2) with avatar scale 1 and rig scale 0.5 becomes (0,
    // 0, 1); with the avatar turned 90 degrees about Y it ends as (1, 0, 0). This happens before
    // ApplyRootMotion, so it uses the orientation the step began with.
    const float4 delta = Mul(Mul(MotionStateOps::DeltaPosition(*motion), avatarX.s), F4(scale, scale, scale, 0.0f));
    m_DeltaPosition = ToVector3(QuatRotate(QuatNormalize(avatarX.q), delta));
    m_DeltaRotation = ToQuaternion(QuatNormalize(MotionStateOps::DeltaRotation(*motion)));
    ApplyRootMotion(*m_AvatarConstant, input, output, memory, *m_AnimatorScratch);
    if (human == nullptr)
        return;
    // Target and pivot are worked out after ApplyRootMotion, so they use the avatar transform as
    // that call leaves it.
    const xform& x = memory.m_AvatarX;
    m_TargetPosition = ToVector3(x.t + QuatRotate(x.q, Mul(x.s, motion->m_TargetX.t)));
    m_TargetRotation = ToQuaternion(QuatNormalize(QuatMul(x.q, motion->m_TargetX.q)));
    m_PivotPosition = ToVector3(x.t + QuatRotate(x.q, Mul(x.s, memory.m_Pivot * scale)));
}

// Goes through the clip records the last evaluation left in the scratch memory and lets the
// matching clips fire the events between fromTime and toTime.
void Animator::FireAnimationEvents()
{
    if (m_Clips.empty())
        CollectClips();
    const ControllerScratch* scratch = m_AnimatorScratch != nullptr ? m_AnimatorScratch->controllerScratch : nullptr;
    if (scratch == nullptr)
        return;
    // Taken before a receiver runs, so that the lookup in the loop does not have to read the id
    // from this object again.
    const int32_t id = GetInstanceID();
    for (uint32_t i = 0; i < scratch->clipInfoCount; ++i)
    {
        // An event receiver may release the controller (or destroy this Animator's game object).
        if (InstanceIDMapFind(id) != this || !IsInitialized() || m_AnimatorScratch->controllerScratch == nullptr)
            return;
        // Copied by value, so the fields used below do not depend on the scratch array staying as
        // it is.
        const ClipPlaybackInfo info = m_AnimatorScratch->controllerScratch->clipInfos[i];
        // clipId is an index into m_Clips. Negative values and values past the end are skipped,
        // and the remaining records are still processed.
        if (info.clipId < 0 || size_t(info.clipId) >= m_Clips.size())
            continue;
        AnimationClip* clip = m_Clips[size_t(info.clipId)];
        if (clip == nullptr || !clip->HasEvents())
            continue;
        AnimatorStateInfo stateInfo;
        FindStateInfoByFullPath(info.layerIndex, info.stateId, stateInfo);
        AnimatorClipInfo clipInfo{clip->GetInstanceID(), info.weight};
        // The clip is told it plays in reverse when the speed is below 0; a speed of exactly 0
        // counts as forward.
        clip->FireAnimationEvents(*this, &stateInfo, &clipInfo, info.firstEvaluation, info.speed < 0.0f, info.fromTime, info.toTime);
    }
}

// Sends the state messages selected by mask to the state machine behaviours and returns whether a
// send reported success. RootMotionStep uses that result to decide whether the built-in motion is
// still wanted.
bool Animator::SendBehaviourMessages(uint32_t mask)
{
    if (m_StateMachineBehaviours.empty() || !IsInitialized() || m_AnimatorMemory->m_ControllerMemory->m_FirstEval == 0)
        return false;
    const ControllerScratch* scratch = m_AnimatorScratch != nullptr ? m_AnimatorScratch->controllerScratch : nullptr;
    if (scratch == nullptr || m_ControllerConstant == nullptr)
        return false;
    AnimatorBehaviourCallbacks callbacks;
    callbacks.Init(*this);
    const int32_t id = GetInstanceID();
    // Once true it stays true. In the send loop the call stands to the left of the ||, because
    // with handled first the short circuit would suppress the messages after the first success.
    bool handled = false;
    const uint32_t machineCount = scratch->stateMachineCount;
    for (uint32_t machine = 0; machine < machineCount; ++machine)
    {
        for (uint32_t layer = 0; layer < m_ControllerConstant->m_LayerArray.count; ++layer)
        {
            // Several layers may refer to the same state machine. Each layer that does gets its
            // own messages with its own layer index, so layers are matched to the machine here
            // rather than taken one to one.
            const LayerConstant* layerConstant = m_ControllerConstant->m_LayerArray[layer].Get();
            if (layerConstant == nullptr || layerConstant->m_StateMachineIndex != machine)
                continue;
            for (int side = 0; side < 2; ++side)
            {
                // Repeated for both sides because messages sent for the previous side or layer may
                // have released the records. What has been handled so far is still returned.
                if (InstanceIDMapFind(id) != this || !IsInitialized() || m_AnimatorScratch->controllerScratch == nullptr)
                    return handled;
                const StateMachineResult* result = m_AnimatorScratch->controllerScratch->stateMachineResults[machine];
                if (result == nullptr)
                    continue;
                // Side 0 is the current state and side 1 the next one, so during a transition both
                // can receive messages, the current state first.
                const StateSideOutput& output = side == 0 ? result->current : result->next;
                // Keeps the messages that the state raised and the caller asked for. If the state
                // raised enter and move and the mask holds move alone, just move is sent.
                const uint32_t flags = output.flags & mask;
                AnimatorStateInfo info;
                if (flags == 0 || !FindStateInfoByFullPath(int32_t(layer), output.stateId, info))
                    continue;
                // One message at a time, in a fixed order.
                for (uint32_t message : kSendOrder)
                    if ((flags & message) != 0 && callbacks.CanContinue())
                        handled = callbacks.SendStateMessage(info, int32_t(layer), message) || handled;
            }
        }
    }
    return handled;
}

void Animator::RootMotionStep()
{
    Transform* transform = RootTransform();
    GameObject* gameObject = GetGameObjectPtr();
    if (transform == nullptr || gameObject == nullptr)
        return;
    // While this bit is set, ApplyBuiltinRootMotion gets past its first check, including when it
    // is called from inside a move handler. The bit is cleared by hand on both ways out below, so
    // a new return in between must clear it too.
    m_ActivePasses |= kPassRootMotion;
    // Scripts run below (the move message too); one that destroyed this Animator at once would leave the
    // behaviour messages and the root write below running on freed memory.
    ImmediateDestroyBlock block;
    // Playback puts the root where the recorded data says and sends no move messages, so scripts
    // cannot alter the motion being replayed.
    if (IsPlaybackLike())
    {
        if (m_ApplyRootMotion)
            transform->SetPositionAndRotation(GetRootPosition(), GetRootRotation());
        if (IsInitialized() && m_GenericBindings != nullptr && RootTransformBound(*m_GenericBindings, m_ApplyRootMotion))
            WriteRootTransform(*m_GenericBindings, *m_AnimatorStepOutput->values, *transform, m_ApplyRootMotion);
        m_ActivePasses &= ~uint32_t(kPassRootMotion);
        return;
    }
    bool handled = false;
    if (gameObject->AnyComponentHandlesMessage(EngineMessages::OnAnimatorMove))
    {
        MessagePayload none;
        gameObject->SendMessageToComponents(EngineMessages::OnAnimatorMove, none);
        handled = true;
    }
    // Sent even when a component has already handled the move; either kind of receiver is enough
    // to replace the built-in motion.
    if (SendBehaviourMessages(kStateMessageMove))
        handled = true;
    // With a handler present, both the built-in motion and the bound root write are left out, so
    // the position the handler chose is not overwritten.
    if (!handled && IsInitialized())
    {
        if (m_ApplyRootMotion)
            ApplyBuiltinRootMotion();
        // Checked again because ApplyBuiltinRootMotion sends a message, and its receivers may have
        // released the records.
        if (IsInitialized() && m_GenericBindings != nullptr && RootTransformBound(*m_GenericBindings, m_ApplyRootMotion))
            WriteRootTransform(*m_GenericBindings, *m_AnimatorStepOutput->values, *transform, m_ApplyRootMotion);
    }
    if (m_AnimatorMemory != nullptr)
    {
        // Reads the final transform back, whoever moved it. The next evaluation then turns its
        // delta by the orientation the object really has in the scene. The avatar scale is left as
        // it was.
        const Vector3f position = transform->GetPosition();
        const Quaternionf rotation = transform->GetRotation();
        m_AnimatorMemory->m_AvatarX.t = F4(position.x, position.y, position.z, 0.0f);
        m_AnimatorMemory->m_AvatarX.q = F4(rotation.x, rotation.y, rotation.z, rotation.w);
    }
    m_ActivePasses &= ~uint32_t(kPassRootMotion);
}

// Offers the motion to the game object's components first and moves the transform itself if none
// of them claims it. Outside the root motion pass, and during playback, it does nothing.
void Animator::ApplyBuiltinRootMotion()
{
    if ((m_ActivePasses & kPassRootMotion) == 0 || IsPlaybackLike())
        return;
    GameObject* gameObject = GetGameObjectPtr();
    Transform* transform = RootTransform();
    if (gameObject == nullptr || transform == nullptr)
        return;
    const Quaternionf rotation = GetRootRotation();
    // Lives on the stack and is passed by pointer, so a receiver must not keep it after the
    // message returns. The receiver sets applied to claim the motion.
    AnimatorMotionRecord record{};
    record.deltaPosition[0] = m_DeltaPosition.x;
    record.deltaPosition[1] = m_DeltaPosition.y;
    record.deltaPosition[2] = m_DeltaPosition.z;
    record.deltaRotation[0] = rotation.x;
    record.deltaRotation[1] = rotation.y;
    record.deltaRotation[2] = rotation.z;
    record.deltaRotation[3] = rotation.w;
    record.gravityWeight = GetGravityWeight();
    record.applied = false;
    MessagePayload payload;
    payload.type = kMessageParameterAnimatorMotion;
    payload.pointer = &record;
    gameObject->SendMessageToComponents(EngineMessages::OnAnimatorMoveBuiltin, payload);
    // Skipped once a receiver has claimed the motion; setting the transform here as well would
    // override the receiver's result.
    if (!record.applied)
        transform->SetPositionAndRotation(GetRootPosition(), GetRootRotation());
}

void Animator::AnimatorIKCallback(int32_t layer)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr)
        return;
    // Marks the IK pass for as long as the scripts below are running, and is cleared at the end.
    m_ActivePasses |= kPassIK;
    {
        ImmediateDestroyBlock block;
        if (gameObject->AnyComponentHandlesMessage(EngineMessages::OnAnimatorIK))
        {
            MessagePayload payload;
            payload.type = kMessageParameterInt;
            payload.intValue = layer;
            gameObject->SendMessageToComponents(EngineMessages::OnAnimatorIK, payload);
        }
        SendBehaviourMessages(kStateMessageIK);
    }
    m_ActivePasses &= ~uint32_t(kPassIK);
}

// Job entry point; the pointer must be an Animator. It returns early without initialized records,
// because the pass dereferences them all.
void Animator::RetargetJob(void* pointer)
{
    auto* animator = static_cast<Animator*>(pointer);
    if (!animator->IsInitialized())
        return;
    RetargetPass(*animator->m_AvatarConstant, *animator->m_AnimatorStepInput, *animator->m_AnimatorStepOutput, *animator->m_AnimatorMemory,
                 *animator->m_AnimatorScratch, &animator->m_AnimatorMemory->m_ControllerMemory->m_FirstEval);
}

void Animator::IKJob(void* pointer)
{
    auto* animator = static_cast<Animator*>(pointer);
    ControllerScratch* scratch = animator->IsInitialized() ? animator->m_AnimatorScratch->controllerScratch : nullptr;
    if (scratch == nullptr || !scratch->ikRequested)
        return;
    IKPass(*animator->m_AvatarConstant, *animator->m_AnimatorStepOutput, *animator->m_AnimatorMemory, *animator->m_AnimatorScratch, true,
           scratch->recomputeHints);
    // Comes after IKPass and works on the same output, memory and scratch, so that the skeleton is
    // built from the pose with IK applied.
    WriteHumanSkeleton(*animator->m_AvatarConstant, *animator->m_AnimatorStepOutput, *animator->m_AnimatorMemory, *animator->m_AnimatorScratch);
}

// Builds the global skeleton pose for an Animator without a transform hierarchy.
// WriteTransformsOutput is its counterpart for the other case, and one request is served by one of
// the two.
void Animator::WriteOutputJob(void* pointer)
{
    auto* animator = static_cast<Animator*>(pointer);
    ControllerScratch* scratch = animator->IsInitialized() ? animator->m_AnimatorScratch->controllerScratch : nullptr;
    // With a transform hierarchy the pose goes into the scene on the main thread (WriteTransformsOutput):
    // transforms are main-thread only (even a world read writes their caches), and writes from the
    // parallel jobs of one batch would race each other's and the main thread's caches.
    if (scratch == nullptr || !scratch->writeRequested || animator->m_HasTransformHierarchy)
        return;
    // Cleared after the hierarchy test above, not before it. Clearing it earlier would swallow the
    // request that WriteTransformsOutput is waiting for.
    scratch->writeRequested = false;
    const AvatarConstant& avatar = *animator->m_AvatarConstant;
    const Skeleton* skeleton = avatar.m_AvatarSkeleton.Get();
    SkeletonPose* pose = animator->m_AnimatorStepOutput->skeletonPose;
    if (skeleton == nullptr || skeleton->m_Node.count == 0 || pose == nullptr || animator->m_GenericBindings == nullptr)
        return;
    const bool human = AvatarIsHuman(&avatar);
    // The reverse index is used when it has an entry for each skeleton node. With 60 nodes and 58
    // entries the pointer stays null, which avoids reading past the end of the array.
    const int32_t* humanNodes =
        human && avatar.m_HumanSkeletonReverseIndexArray.count >= skeleton->m_Node.count ? avatar.m_HumanSkeletonReverseIndexArray.data.Get() : nullptr;
    const AnimatorBindingMemory& bindings = animator->m_GenericBindings->memory;
    SkeletonPoseFromValues(skeleton->m_Node.count, avatar.m_DefaultPose.Get(), *animator->m_AnimatorStepOutput->values, bindings.skeletonValueIndices,
                           *pose, humanNodes, 1);
    // For a non-human avatar the first node takes the avatar's root transform. This must precede
    // the global conversion, which carries it down to the child nodes.
    if (!human && pose->m_X.count > 0)
        pose->m_X[0] = animator->m_AnimatorMemory->m_AvatarX;
    SkeletonPoseLocalToGlobal(*skeleton, *pose, *pose);
    // Lets GetGlobalSkeletonPose hand out this pose directly instead of building a temporary one.
    animator->m_AnimatorMemory->m_SkeletonPoseOutputReady = true;
}

void Animator::WriteTransformsOutput()
{
    ControllerScratch* scratch = IsInitialized() ? m_AnimatorScratch->controllerScratch : nullptr;
    if (scratch == nullptr || !scratch->writeRequested || !m_HasTransformHierarchy)
        return;
    scratch->writeRequested = false;
    // The human skeleton goes first and the bound values second, so where both reach the same
    // transform the bound value is the one that remains.
    if (AvatarIsHuman(m_AvatarConstant) && m_AnimatorStepOutput->skeletonPose != nullptr && m_AvatarBindings != nullptr)
        WriteSkeletonLocalPose(*m_AvatarBindings, *m_AnimatorStepOutput->skeletonPose);
    if (m_GenericBindings != nullptr && m_AnimatorStepOutput->values != nullptr)
        WriteBoundTransforms(*m_GenericBindings, *m_AnimatorStepOutput->values, RootTransform());
}

// Last step of the frame for one Animator: properties, then transforms, then recording. An
// inactive object leaves at the top, so it records no frame and keeps its m_FirstEval.
void Animator::WriteOutputToScene(float time)
{
    GameObject* gameObject = GetGameObjectPtr();
    if (gameObject == nullptr || !gameObject->IsActiveInHierarchy() || m_AnimatorStepOutput == nullptr)
        return;
    // The property writes reach scripts, which may release the records: each step checks again.
    if (m_GenericBindings != nullptr && m_AnimatorStepOutput->values != nullptr)
        WriteFloatPropertyBindings(*m_GenericBindings, *m_AnimatorStepOutput->values);
    if (IsInitialized() && m_GenericBindings != nullptr && m_AnimatorStepOutput->values != nullptr)
        WriteReferencePropertyBindings(*m_GenericBindings, *m_AnimatorStepOutput->values);
    // With a hierarchy the transforms already hold their new values and only their change messages
    // are still due. Without one, the exposed transforms are filled from the global pose.
    if (m_HasTransformHierarchy)
    {
        if (Transform* root = RootTransform())
            SendPendingTransformChanges(*root);
    }
    else if (m_AvatarConstant != nullptr && m_AvatarBindings != nullptr && m_GenericBindings != nullptr)
    {
        bool owned = false;
        if (SkeletonPose* pose = GetGlobalSkeletonPose(owned))
        {
            WriteExposedTransforms(*m_AvatarBindings, *m_GenericBindings, *pose);
            if (owned)
                ReleaseGlobalSkeletonPose(pose);
        }
    }
    if (m_AnimatorMemory == nullptr)
        return;
    // Recorded with the scaled time: speed 0.5 and time 0.02 store a step of 0.01. Negative speeds
    // are excluded because PrepareStep seeks within the recording then.
    if (m_RecorderMode == kRecorderRecord && m_Speed >= 0.0f)
        m_AvatarPlayback.RecordFrame(*m_AnimatorMemory, m_Speed * time);
    // Stays set through steps of zero time and drops at the first step with a non-zero time. It is
    // separate from the controller memory's field of the same name, which goes from 0 to 1.
    m_AnimatorMemory->m_FirstEval = m_AnimatorMemory->m_FirstEval && time == 0.0f;
}

// Returns the pose in global space, or null when it cannot be built. If owned comes back true the
// caller must pass the pose to ReleaseGlobalSkeletonPose; if false, a returned pose belongs to the
// Animator's output and must not be released.
SkeletonPose* Animator::GetGlobalSkeletonPose(bool& owned)
{
    owned = false;
    if (m_AnimatorMemory == nullptr || m_AvatarConstant == nullptr || m_AnimatorStepOutput == nullptr)
        return nullptr;
    if (m_AnimatorMemory->m_SkeletonPoseOutputReady && m_AnimatorStepOutput->skeletonPose != nullptr)
        return m_AnimatorStepOutput->skeletonPose;
    const Skeleton* skeleton = m_AvatarConstant->m_AvatarSkeleton.Get();
    if (skeleton == nullptr || skeleton->m_Node.count == 0)
        return nullptr;
    SkeletonPose* pose = CreateSkeletonPose(*skeleton, TemporaryPoseAllocator());
    // A pose with fewer transforms than the skeleton has nodes is rejected, since the steps below
    // write node 0 and convert the whole skeleton.
    if (pose == nullptr || pose->m_X.count < skeleton->m_Node.count)
    {
        DestroySkeletonPose(pose, TemporaryPoseAllocator());
        return nullptr;
    }
    // The default pose is preferred, with the avatar's skeleton pose as fallback. It is the base
    // for the animated values, or is copied as it stands when there are no bindings or values.
    const SkeletonPose* base = m_AvatarConstant->m_DefaultPose.IsNull() ? m_AvatarConstant->m_AvatarSkeletonPose.Get() : m_AvatarConstant->m_DefaultPose.Get();
    if (m_GenericBindings != nullptr && m_AnimatorStepOutput->values != nullptr)
        SkeletonPoseFromValues(skeleton->m_Node.count, base, *m_AnimatorStepOutput->values, m_GenericBindings->memory.skeletonValueIndices, *pose,
                               nullptr, 0);
    else if (base != nullptr)
        CopySkeletonPose(*base, *pose);
    // Places the root before the conversion, so that the child nodes come out relative to the
    // avatar's current position and not to the base pose.
    pose->m_X[0] = m_AnimatorMemory->m_AvatarX;
    SkeletonPoseLocalToGlobal(*skeleton, *pose, *pose);
    // Set once the pose is complete; the failure paths above leave it false, so a null result
    // needs no release.
    owned = true;
    return pose;
}

void Animator::ReleaseGlobalSkeletonPose(SkeletonPose* pose) { DestroySkeletonPose(pose, TemporaryPoseAllocator()); }
