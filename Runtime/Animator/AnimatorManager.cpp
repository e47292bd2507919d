// The Animator manager, its passes, and the Animator's steps inside them.
#include "Runtime/Animator/AnimatorManager.h"

#include <algorithm>
#include <cmath>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimatorBindings.h"
#include "Runtime/Animation/ControllerBindingSet.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Animator/Internal/ImmediateDestroyBlock.h"
#include "Runtime/Animator/StateMachineBehaviourMessages.h"
#include "Runtime/BaseClasses/EngineMessages.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Jobs/JobScheduler.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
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
#include "Runtime/Time/TimeManager.h"

namespace
{
// Set by Create and cleared by Destroy. The pass functions below test it on each call, so the
// player loop may call them while no manager exists.
AnimatorManager* g_AnimatorManager = nullptr;

using namespace skarvel::math;

// Job arrays of up to this many Animators live on the stack.
constexpr size_t kStackJobCount = 124;

// Plain functions, because the hooks in PlayerLoopHooks take function addresses; Destroy compares
// the same addresses to see whether a hook is still the manager's.
void AnimatorFixedFirstPass()
{
    if (g_AnimatorManager != nullptr)
        g_AnimatorManager->FixedEvaluationPass();
}
void AnimatorFixedSecondPass()
{
    if (g_AnimatorManager != nullptr)
        g_AnimatorManager->FixedOutputPass();
}
void AnimatorFrameFirstPass()
{
    if (g_AnimatorManager != nullptr)
        g_AnimatorManager->EvaluationPass();
}
void AnimatorFrameSecondPass()
{
    if (g_AnimatorManager != nullptr)
        g_AnimatorManager->OutputPass();
}

// The Animators of one pass. A script called between the steps may destroy any of them, so each step
// looks its Animator up again by instance ID and skips one that is gone.
class PassList
{
public:
    // The Animator must still be alive here, since its instance ID is read. Pointer and ID are
    // pushed together, so one index names the same Animator in both vectors.
    void Add(Animator* animator)
    {
        m_Animators.push_back(animator);
        m_InstanceIDs.push_back(animator->GetInstanceID());
    }
    size_t Size() const { return m_Animators.size(); }
    // The stored pointer is only compared with what the ID map returns, not dereferenced, so
    // asking for an Animator that has been destroyed yields null.
    Animator* Get(size_t i) const { return InstanceIDMapFind(m_InstanceIDs[i]) == m_Animators[i] ? m_Animators[i] : nullptr; }
    // Also skips an Animator that is alive but no longer initialized, for instance because a
    // script called between two steps released its records.
    Animator* GetInitialized(size_t i) const
    {
        Animator* animator = Get(i);
        return animator != nullptr && animator->IsInitialized() ? animator : nullptr;
    }

private:
    std::vector<Animator*> m_Animators;
    std::vector<int32_t> m_InstanceIDs;
};

// One job per Animator that the filter keeps, run in parallel and waited for.
template<class Filter>
void RunBatch(const PassList& list, JobFunc function, Filter keep)
{
    // A list of 124 Animators still fits this array; the 125th moves the whole list to the heap.
    JobDescriptor stackJobs[kStackJobCount];
    std::vector<JobDescriptor> heapJobs;
    JobDescriptor* jobs = stackJobs;
    if (list.Size() > kStackJobCount)
    {
        // Sized for the whole list before filtering. The filter can only lower the number of jobs,
        // so this is enough room.
        heapJobs.resize(list.Size());
        jobs = heapJobs.data();
    }
    int count = 0;
    // The kept jobs are packed at the front. With five Animators, one of them gone and one refused
    // by the filter, entries 0 to 2 are filled and count is 3.
    for (size_t i = 0; i < list.Size(); ++i)
        if (Animator* animator = list.GetInitialized(i); animator != nullptr && keep(*animator))
            jobs[count++] = JobDescriptor{function, animator};
    if (count == 0)
        return;
    JobFence fence;
    ScheduleJobMultiple(fence, jobs, count, JobFence(), kJobFlagPushAtOnce);
    // The wait ends before the job array leaves scope, and before the caller's next main-thread
    // step reads what the jobs wrote.
    CompleteJobFence(fence);
}

// The batch without a filter: each initialized Animator of the list gets a job.
void RunBatch(const PassList& list, JobFunc function)
{
    RunBatch(list, function, [](Animator&) { return true; });
}

// Unscaled time counts only in play mode; otherwise even an unscaled-time Animator takes
// deltaTime. With 0.01 and 0.02 passed in play mode, an unscaled-time Animator steps by 0.02 and
// the others by 0.01.
float TimeFor(const Animator& animator, float deltaTime, float unscaledDeltaTime)
{
    return animator.GetUpdateMode() == Animator::kUpdateUnscaledTime && IsInPlayMode() ? unscaledDeltaTime : deltaTime;
}

// Null when either the Animator's memory or the controller memory inside it is missing, so callers
// need one test.
ControllerMemory* ControllerMemoryOf(const Animator& animator)
{
    AnimatorMemory* memory = animator.GetAnimatorMemory();
    return memory != nullptr ? memory->m_ControllerMemory.Get() : nullptr;
}

ControllerScratch* ControllerScratchOf(const Animator& animator)
{
    AnimatorScratch* scratch = animator.GetScratch();
    return scratch != nullptr ? scratch->controllerScratch : nullptr;
}

// Alternates main-thread steps with one job batch: prepare, step the single-threaded state
// machines, evaluate in jobs, then call events and behaviour messages, and last apply root motion.
// Each loop finishes for the whole list before the next begins, so no script runs from here while
// the batch is working.
void EvaluationPhase(Animator* const* animators, size_t count, float deltaTime, float unscaledDeltaTime)
{
    PassList list;
    // Parallel to the list: an Animator and its time are pushed together after the last check, so
    // times[i] belongs to entry i even when earlier Animators were skipped.
    std::vector<float> times;
    for (size_t i = 0; i < count; ++i)
    {
        Animator* animator = animators[i];
        animator->EnsureInitialized();
        if (!animator->IsInitialized())
            continue;
        // A completely culled Animator that is not visible is left out, unless its first
        // evaluation is still due.
        if (animator->GetCullingMode() == Animator::kCullCompletely && !animator->GetAnimatorMemory()->m_FirstEval && !animator->IsVisible())
            continue;
        list.Add(animator);
        times.push_back(TimeFor(*animator, deltaTime, unscaledDeltaTime));
    }
    for (size_t i = 0; i < list.Size(); ++i)
    {
        Animator* animator = list.GetInitialized(i);
        if (animator == nullptr)
            continue;
        animator->PrepareStep(times[i]);
        // Work still pending on the Animator's own fence has to end before its memory is changed
        // below and the new batch uses it.
        CompleteJobFence(animator->GetJobFence());
        if (AnimatorMemory* memory = animator->GetAnimatorMemory())
            memory->m_SkeletonPoseOutputReady = false;
    }
    // Animators not set to step their state machines on several threads are stepped here one after
    // another, before the evaluation batch starts.
    for (size_t i = 0; i < list.Size(); ++i)
        if (Animator* animator = list.GetInitialized(i); animator != nullptr && !animator->GetMultiThreadedStateMachine())
            animator->StepStateMachinesOnMainThread();
    RunBatch(list, &Animator::EvaluateJob);
    {
        // Held while events and behaviour messages run and released at the end of this scope,
        // before root motion.
        ImmediateDestroyBlock block;
        for (size_t i = 0; i < list.Size(); ++i)
        {
            if (Animator* animator = list.GetInitialized(i))
                animator->FireAnimationEvents();
            // Looked up again rather than reusing the pointer above: an animation event may just
            // have destroyed this Animator or released its records.
            if (Animator* animator = list.GetInitialized(i))
                animator->SendBehaviourMessages(kStateMessageEnter | kStateMessageExit | kStateMessageUpdate);
        }
    }
    // The Animator's own first-evaluation flag, handled at the end of this loop, survives only a
    // step of zero length. For an unseen, completely culled Animator a step of 0.02 clears it,
    // while a step of 0 leaves it set and the Animator is evaluated again next time.
    for (size_t i = 0; i < list.Size(); ++i)
    {
        if (Animator* animator = list.GetInitialized(i))
            animator->RootMotionStep();
        // The controller memory's m_FirstEval is a number, not a flag: 1 becomes 2 after this
        // evaluation, and other values stay as they are.
        if (Animator* animator = list.GetInitialized(i))
            if (ControllerMemory* memory = ControllerMemoryOf(*animator); memory != nullptr && memory->m_FirstEval == 1)
                memory->m_FirstEval = 2;
        // An Animator culled completely that no camera sees is evaluated once for its first pose; the
        // output pass, which would end its first evaluation, skips it, so the first evaluation ends here:
        // left set, the unseen Animator would go on animating and moving its object by root motion every
        // frame, which is what culling it completely is there to stop.
        if (Animator* animator = list.GetInitialized(i); animator != nullptr && animator->GetCullingMode() == Animator::kCullCompletely &&
                                                         !animator->IsVisible())
            if (AnimatorMemory* memory = animator->GetAnimatorMemory())
                memory->m_FirstEval = memory->m_FirstEval && times[i] == 0.0f;
    }
}

// Poses of visible Animators go out in two groups. Humanoids are retargeted, solved and written
// first, then once more per layer with an IK pass; the remaining Animators are written by the last
// batch. The jobs take no arguments beyond the Animator, so the scratch flags set on the main
// thread tell each job what to do.
void OutputPhase(Animator* const* animators, size_t count, float deltaTime, float unscaledDeltaTime)
{
    PassList list;
    PassList humanoids;
    std::vector<float> times;
    int32_t maxLayers = 0;
    for (size_t i = 0; i < count; ++i)
    {
        Animator* animator = animators[i];
        // Invisible Animators drop out here, even when the evaluation pass has just advanced them.
        if (!animator->EnsureInitialized() || !animator->IsVisible())
            continue;
        ControllerScratch* scratch = ControllerScratchOf(*animator);
        if (scratch == nullptr)
            continue;
        list.Add(animator);
        times.push_back(TimeFor(*animator, deltaTime, unscaledDeltaTime));
        // The largest layer count in the list bounds the IK rounds below, so an Animator with
        // fewer layers sits out the later rounds.
        maxLayers = std::max(maxLayers, animator->GetLayerCountForIK());
        // Both tests must hold for the humanoid path. An Animator that passes only one keeps
        // writeRequested from here and is written by the last batch.
        const bool human = animator->IsHuman() && animator->IsHumanAvatar();
        scratch->recomputeHints = human;
        scratch->ikRequested = human;
        scratch->writeRequested = true;
        if (human)
            humanoids.Add(animator);
    }
    if (humanoids.Size() > 0)
    {
        // Retargeting makes the pose that IK then adjusts, and writing comes after both. The
        // transforms are set before the first IK callback, so a script called there finds them in
        // this frame's pose.
        RunBatch(humanoids, &Animator::RetargetJob);
        RunBatch(humanoids, &Animator::IKJob);
        RunBatch(humanoids, &Animator::WriteOutputJob);
        for (size_t i = 0; i < humanoids.Size(); ++i)
            if (Animator* animator = humanoids.GetInitialized(i))
                animator->WriteTransformsOutput();
        // Each round runs callbacks, IK and writes for one layer before the next layer starts, so
        // a later layer's callback sees the result of the earlier one. With Animators of one and
        // three layers there are three rounds, and the first Animator asks for nothing in the last
        // two.
        for (int32_t layer = 0; layer < maxLayers; ++layer)
        {
            for (size_t i = 0; i < humanoids.Size(); ++i)
            {
                Animator* animator = humanoids.GetInitialized(i);
                ControllerScratch* scratch = animator != nullptr ? ControllerScratchOf(*animator) : nullptr;
                if (scratch == nullptr)
                    continue;
                const bool ik = layer < animator->GetLayerCountForIK() && animator->LayerHasIKPass(layer);
                if (ik)
                    animator->AnimatorIKCallback(layer);
                // The callback may have released the Animator's records.
                scratch = ControllerScratchOf(*animator);
                if (scratch == nullptr)
                    continue;
                // Set to false as well as true: the batches below take in all initialized
                // humanoids, and a request left from the round before would otherwise count again.
                scratch->ikRequested = ik;
                scratch->writeRequested = ik;
                // Hints were asked for only in the first IK run, before the layer rounds.
                scratch->recomputeHints = false;
            }
            RunBatch(humanoids, &Animator::IKJob);
            RunBatch(humanoids, &Animator::WriteOutputJob);
            for (size_t i = 0; i < humanoids.Size(); ++i)
                if (Animator* animator = humanoids.GetInitialized(i))
                    animator->WriteTransformsOutput();
        }
    }
    // Humanoids wrote above; the others write now (a flag cleared by the writes skips the rest).
    for (size_t i = 0; i < list.Size(); ++i)
        if (Animator* animator = list.GetInitialized(i); animator != nullptr && !animator->IsHumanAvatar())
            if (ControllerScratch* scratch = ControllerScratchOf(*animator))
                scratch->writeRequested = true;
    RunBatch(list, &Animator::WriteOutputJob);
    // Here and below Get is used instead of GetInitialized, so only destroyed Animators are
    // skipped.
    for (size_t i = 0; i < list.Size(); ++i)
        if (Animator* animator = list.Get(i))
            animator->WriteTransformsOutput();
    // Every pose is in the scene before the first property write reaches a script.
    ImmediateDestroyBlock block;
    // A separate loop, so that a script reached by one Animator's property writes finds the
    // transforms of the others already set.
    for (size_t i = 0; i < list.Size(); ++i)
        if (Animator* animator = list.Get(i))
            animator->WriteOutputToScene(times[i]);
}
} // namespace

// ---- the manager ----

void AnimatorManager::Create()
{
    // A second call keeps the existing manager and its lists.
    if (g_AnimatorManager != nullptr)
        return;
    g_AnimatorManager = new AnimatorManager();
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    hooks.animatorFixedFirstPass = &AnimatorFixedFirstPass;
    hooks.animatorFixedSecondPass = &AnimatorFixedSecondPass;
    hooks.animatorFrameFirstPass = &AnimatorFrameFirstPass;
    hooks.animatorFrameSecondPass = &AnimatorFrameSecondPass;
}

// Undoes Create and detaches the registered Animators, which may live on after the manager.
void AnimatorManager::Destroy()
{
    if (g_AnimatorManager == nullptr)
        return;
    PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    // Cleared only while it still holds this function, so a hook that other code has put there
    // since stays in place.
    if (hooks.animatorFixedFirstPass == &AnimatorFixedFirstPass)
        hooks.animatorFixedFirstPass = nullptr;
    if (hooks.animatorFixedSecondPass == &AnimatorFixedSecondPass)
        hooks.animatorFixedSecondPass = nullptr;
    if (hooks.animatorFrameFirstPass == &AnimatorFrameFirstPass)
        hooks.animatorFrameFirstPass = nullptr;
    if (hooks.animatorFrameSecondPass == &AnimatorFrameSecondPass)
        hooks.animatorFrameSecondPass = nullptr;
    // -1 means "in no list". Without the reset Register would take these Animators for registered
    // and refuse to add them to a manager created later.
    for (Animator* animator : g_AnimatorManager->m_Normal)
        animator->ManagerIndex() = -1;
    for (Animator* animator : g_AnimatorManager->m_Physics)
        animator->PhysicsManagerIndex() = -1;
    delete g_AnimatorManager;
    g_AnimatorManager = nullptr;
}

AnimatorManager* AnimatorManager::Get() { return g_AnimatorManager; }

// The lists do not own the Animators; only the vectors are freed.
AnimatorManager::~AnimatorManager() = default;

// Does nothing for an Animator that is not ready to be updated, so it can be called again whenever
// one of these conditions may have changed.
void AnimatorManager::Register(Animator& animator)
{
    GameObject* gameObject = animator.GetGameObjectPtr();
    if (!animator.GetEnabled() || gameObject == nullptr || !gameObject->IsActiveInHierarchy() || animator.GetRuntimeAnimatorController() == nullptr)
        return;
    // Being in either list counts as registered, which prevents duplicates. After a change of
    // update mode the Animator has to be unregistered first, or it stays in the list of its old
    // mode.
    if (animator.ManagerIndex() != -1 || animator.PhysicsManagerIndex() != -1)
        return;
    // Only the physics mode goes to the fixed-step list; unscaled-time Animators share the normal
    // list and are told apart later by TimeFor.
    if (animator.GetUpdateMode() == Animator::kUpdateAnimatePhysics)
    {
        animator.PhysicsManagerIndex() = int32_t(m_Physics.size());
        m_Physics.push_back(&animator);
    }
    else
    {
        animator.ManagerIndex() = int32_t(m_Normal.size());
        m_Normal.push_back(&animator);
    }
}

// Removes in constant time by moving the last Animator into the freed slot, so list order is not
// kept. Removing the first of three puts the third at index 0 and leaves the second at 1. The slot
// must really hold this Animator, so calling it for an unregistered one does nothing.
void AnimatorManager::Unregister(Animator& animator)
{
    if (int32_t& index = animator.ManagerIndex(); index >= 0 && size_t(index) < m_Normal.size() && m_Normal[size_t(index)] == &animator)
    {
        m_Normal[size_t(index)] = m_Normal.back();
        m_Normal[size_t(index)]->ManagerIndex() = index;
        m_Normal.pop_back();
        // Must come last: when the Animator is itself the last entry, the move above writes its
        // old index back to it.
        index = -1;
    }
    if (int32_t& index = animator.PhysicsManagerIndex(); index >= 0 && size_t(index) < m_Physics.size() && m_Physics[size_t(index)] == &animator)
    {
        m_Physics[size_t(index)] = m_Physics.back();
        m_Physics[size_t(index)]->PhysicsManagerIndex() = index;
        m_Physics.pop_back();
        index = -1;
    }
}

void AnimatorManager::FixedEvaluationPass()
{
    const TimeManager* time = GetTimeManager();
    const float delta = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    // A missing time manager counts as a step of 0, and then nothing is updated.
    if (m_Physics.empty() || delta == 0.0f)
        return;
    // A copy, because scripts called during the update may register or unregister Animators and so
    // change m_Physics. The fixed step is passed as both times, so the update mode makes no
    // difference here.
    const std::vector<Animator*> animators = m_Physics;
    UpdateAnimators(animators.data(), animators.size(), true, false, delta, delta);
}

void AnimatorManager::FixedOutputPass()
{
    const TimeManager* time = GetTimeManager();
    const float delta = time != nullptr ? time->GetFixedDeltaTime() : 0.0f;
    if (m_Physics.empty() || delta == 0.0f)
        return;
    // Copied afresh from the list, so an Animator that left it since the evaluation pass is not
    // written.
    const std::vector<Animator*> animators = m_Physics;
    UpdateAnimators(animators.data(), animators.size(), false, true, delta, delta);
}

namespace
{
bool FrameWantsUpdate(const TimeManager* time, float& delta, float& unscaled)
{
    delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    unscaled = time != nullptr ? float(time->GetUnscaledDeltaTime()) : 0.0f;
    const float scale = time != nullptr ? time->GetTimeScale() : 1.0f;
    return delta > 0.0f || (std::fabs(scale) <= 1e-6f && unscaled > 0.0f);
}
} // namespace

void AnimatorManager::EvaluationPass()
{
    float delta = 0.0f;
    float unscaled = 0.0f;
    if (m_Normal.empty() || !FrameWantsUpdate(GetTimeManager(), delta, unscaled))
        return;
    // Copied for the same reason as in the fixed passes: scripts may change m_Normal while the
    // update runs.
    const std::vector<Animator*> animators = m_Normal;
    UpdateAnimators(animators.data(), animators.size(), true, false, delta, unscaled);
}

void AnimatorManager::OutputPass()
{
    float delta = 0.0f;
    float unscaled = 0.0f;
    // Tests the same condition as EvaluationPass, so as long as the times stay the same within a
    // frame both passes run or neither does.
    if (m_Normal.empty() || !FrameWantsUpdate(GetTimeManager(), delta, unscaled))
        return;
    const std::vector<Animator*> animators = m_Normal;
    UpdateAnimators(animators.data(), animators.size(), false, true, delta, unscaled);
}

void AnimatorManager::CatchUp(Animator& animator)
{
    const TimeManager* time = GetTimeManager();
    const float delta = time != nullptr ? time->GetDeltaTime() : 0.0f;
    if (delta == 0.0f || !animator.EnsureInitialized())
        return;
    AnimatorMemory* memory = animator.GetAnimatorMemory();
    // Read before the flag is overwritten in the next line. An Animator that is culled less
    // strictly and past its first evaluation has been evaluated while unseen, so it only needs its
    // output written.
    const bool evaluate = animator.GetCullingMode() == Animator::kCullCompletely || memory->m_FirstEval;
    // Also lets a completely culled Animator past the visibility test in EvaluationPhase.
    memory->m_FirstEval = true;
    memory->m_SkeletonPoseOutputReady = false;
    Animator* one = &animator;
    UpdateAnimators(&one, 1, evaluate, true, delta, 0.0f);
}

void AnimatorManager::UpdateAnimators(Animator* const* animators, size_t count, bool evaluate, bool output, float deltaTime, float unscaledDeltaTime)
{
    // The evaluation's scripts may destroy some of them.
    std::vector<int32_t> ids;
    // Taken before the evaluation, because a destroyed Animator can no longer be asked for its ID.
    for (size_t i = 0; i < count; ++i)
        ids.push_back(animators[i]->GetInstanceID());
    if (evaluate)
        EvaluationPhase(animators, count, deltaTime, unscaledDeltaTime);
    if (!output)
        return;
    std::vector<Animator*> alive;
    // As in PassList, the old pointer is compared with the map's answer before anything uses it.
    // Only Animators that survived the evaluation go on to the output.
    for (size_t i = 0; i < count; ++i)
        if (InstanceIDMapFind(ids[i]) == animators[i])
            alive.push_back(animators[i]);
    OutputPhase(alive.data(), alive.size(), deltaTime, unscaledDeltaTime);
}
