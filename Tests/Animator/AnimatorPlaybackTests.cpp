// A controller playing on real game objects over frames: states, transitions, parameters, blend trees,
// the speed, the update modes and culling.
#include <cmath>

#include <gtest/gtest.h>

#include "AnimatorTestSupport.h"
#include "Runtime/Animator/AnimatorManager.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Object.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/SkeletalAnimation/AnimatorMemory.h"
#include "Runtime/SkeletalAnimation/AnimatorRuntime.h"
#include "Runtime/SkeletalAnimation/AvatarConstant.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/GenericCurveNames.h"
#include "Runtime/SkeletalAnimation/SkeletonPose.h"
#include "Runtime/SkeletalAnimation/XformMath.h"
#include "Runtime/Time/TimeManager.h"

namespace animatortest
{
namespace
{
using skeletaltest::ConditionSpec;
using skeletaltest::ControllerSpec;
using skeletaltest::StateSpec;
using skeletaltest::TransitionSpec;

// Walk moves the arm's x from 0 to 1 in a second, Run from 10 to 12; both loop. Walk goes to Run while
// "Speed" is above 0.5, Run back to Walk on the trigger "Stop".
class AnimatorPlaybackTest : public AnimatorSceneTest
{
protected:
    void Build(float transitionDuration = 0.0f)
    {
        walk = &DenseClip("Walk", {PositionX("Arm", Ramp(0.0f, 1.0f, 11))}, 10.0f, true);
        run = &DenseClip("Run", {PositionX("Arm", Ramp(10.0f, 12.0f, 11))}, 10.0f, true);
        ControllerSpec spec;
        spec.parameters = {{"Speed", kValueTypeFloat}, {"Stop", kValueTypeTrigger}};
        StateSpec walkState{"Walk", 0};
        walkState.loop = true;
        TransitionSpec toRun{1, {ConditionSpec{3, "Speed", 0.5f}}, transitionDuration};
        toRun.name = "WalkToRun";
        walkState.transitions = {toRun};
        StateSpec runState{"Run", 1};
        runState.loop = true;
        TransitionSpec toWalk{0, {ConditionSpec{1, "Stop", 0.0f}}, 0.0f};
        toWalk.name = "RunToWalk";
        runState.transitions = {toWalk};
        spec.stateMachines = {{"Base Layer", {walkState, runState}}};
        controller = &MakeController(spec, {walk, run});
        root = &NewObject("Root");
        arm = &NewObject("Arm", root);
        animator = &AddAnimator(*root, controller);
    }
    AnimatorStateInfo Current()
    {
        AnimatorStateInfo info;
        animator->GetCurrentAnimatorStateInfo(0, info);
        return info;
    }

    AnimationClip* walk = nullptr;
    AnimationClip* run = nullptr;
    AnimatorController* controller = nullptr;
    GameObject* root = nullptr;
    GameObject* arm = nullptr;
    Animator* animator = nullptr;
};

TEST_F(AnimatorPlaybackTest, TheDefaultStatePoseFollowsItsClipFrameByFrame)
{
    Build();
    EXPECT_NE(animator->ManagerIndex(), -1);
    for (int frame = 0; frame < 30; ++frame)
    {
        harness.StepFrame();
        const AnimatorStateInfo info = Current();
        ASSERT_EQ(info.nameHash, skeletaltest::Hash("Walk"));
        const float t = info.normalizedTime - std::floor(info.normalizedTime);
        EXPECT_NEAR(LocalX(*arm), t, 1e-4f) << frame;
    }
    EXPECT_GT(Current().normalizedTime, 0.5f);
    EXPECT_EQ(Current().loop, 1);
}

TEST_F(AnimatorPlaybackTest, ParametersFireTransitionsAndTriggersAreConsumed)
{
    Build();
    harness.StepFrames(5);
    EXPECT_LT(LocalX(*arm), 1.0f);
    EXPECT_EQ(animator->SetFloat(Animator::StringToHash("Speed"), 1.0f), kParameterOK);
    harness.StepFrames(2);
    EXPECT_EQ(Current().nameHash, skeletaltest::Hash("Run"));
    EXPECT_GE(LocalX(*arm), 10.0f);
    EXPECT_LE(LocalX(*arm), 12.0f);
    animator->SetFloat(Animator::StringToHash("Speed"), 0.0f);
    EXPECT_EQ(animator->SetTrigger(Animator::StringToHash("Stop")), kParameterOK);
    harness.StepFrames(2);
    EXPECT_EQ(Current().nameHash, skeletaltest::Hash("Walk"));
    bool stop = true;
    EXPECT_EQ(animator->GetBool(Animator::StringToHash("Stop"), stop), kParameterOK);
    EXPECT_FALSE(stop) << "the transition consumed the trigger";
}

TEST_F(AnimatorPlaybackTest, ACrossFadeBlendsBothStatesByItsProgress)
{
    Build(0.5f);
    harness.StepFrames(3);
    animator->SetFloat(Animator::StringToHash("Speed"), 1.0f);
    harness.StepFrames(5);
    ASSERT_TRUE(animator->IsInTransition(0));
    AnimatorTransitionInfo transition;
    ASSERT_TRUE(animator->GetAnimatorTransitionInfo(0, transition));
    EXPECT_EQ(transition.fullPathHash, skeletaltest::Hash("WalkToRun"));
    EXPECT_GT(transition.normalizedTime, 0.0f);
    EXPECT_LT(transition.normalizedTime, 1.0f);
    AnimatorStateInfo next;
    ASSERT_TRUE(animator->GetNextAnimatorStateInfo(0, next));
    EXPECT_EQ(next.nameHash, skeletaltest::Hash("Run"));
    // Between the walk pose (below 1) and the run pose (at least 10).
    EXPECT_GT(LocalX(*arm), 1.0f);
    EXPECT_LT(LocalX(*arm), 10.0f);
    harness.StepFrames(40);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_EQ(Current().nameHash, skeletaltest::Hash("Run"));
}
// One state whose blend tree mixes a clip holding x at 0 with one holding it at 10 by "Speed"
// (thresholds 0 and 1).
TEST_F(AnimatorSceneTest, ABlendTreeMixesItsClipsByItsParameter)
{
    AnimationClip& still = DenseClip("Still", {PositionX("Arm", Ramp(0.0f, 0.0f, 11))}, 10.0f, true);
    AnimationClip& far = DenseClip("Far", {PositionX("Arm", Ramp(10.0f, 10.0f, 11))}, 10.0f, true);
    ControllerSpec spec;
    spec.parameters = {{"Speed", kValueTypeFloat}};
    StateSpec move{"Move", -1};
    move.loop = true;
    skeletaltest::BlendNodeSpec rootNode;
    rootNode.type = kBlendTree1D;
    rootNode.parameter = "Speed";
    rootNode.children = {1, 2};
    rootNode.thresholds = {0.0f, 1.0f};
    skeletaltest::BlendNodeSpec first;
    first.clip = 0;
    skeletaltest::BlendNodeSpec second;
    second.clip = 1;
    move.tree = {rootNode, first, second};
    spec.stateMachines = {{"Base Layer", {move}}};
    AnimatorController& controller = MakeController(spec, {&still, &far});
    GameObject& root = NewObject("Root");
    GameObject& arm = NewObject("Arm", &root);
    Animator& animator = AddAnimator(root, &controller);
    const struct
    {
        float speed;
        float x;
    } cases[] = {{0.0f, 0.0f}, {0.25f, 2.5f}, {0.5f, 5.0f}, {1.0f, 10.0f}, {3.0f, 10.0f}, {-1.0f, 0.0f}};
    for (const auto& c : cases)
    {
        animator.SetFloat(Animator::StringToHash("Speed"), c.speed);
        harness.StepFrames(2);
        EXPECT_NEAR(LocalX(arm), c.x, 1e-4f) << "Speed " << c.speed;
    }
}

// The Animator's speed scales the time of its states; 0 holds the pose.
TEST_F(AnimatorSceneTest, TheAnimatorsSpeedScalesItsStatesTime)
{
    AnimationClip& walk = DenseClip("Walk", {PositionX("Arm", Ramp(0.0f, 1.0f, 11))}, 10.0f, true);
    ControllerSpec spec;
    StateSpec walkState{"Walk", 0};
    walkState.loop = true;
    spec.stateMachines = {{"Base Layer", {walkState}}};
    AnimatorController& controller = MakeController(spec, {&walk});
    for (const float speed : {0.0f, 1.0f, 2.0f})
    {
        GameObject& root = NewObject("Root");
        GameObject& arm = NewObject("Arm", &root);
        Animator& animator = AddAnimator(root, &controller);
        harness.StepFrame();
        animator.SetSpeed(speed);
        AnimatorStateInfo before;
        animator.GetCurrentAnimatorStateInfo(0, before);
        harness.StepFrames(10);
        AnimatorStateInfo after;
        animator.GetCurrentAnimatorStateInfo(0, after);
        // Ten frames of 0.02 s over a one-second state.
        EXPECT_NEAR(after.normalizedTime - before.normalizedTime, 0.2f * speed, 1e-4f) << "speed " << speed;
        EXPECT_NEAR(LocalX(arm), after.normalizedTime - std::floor(after.normalizedTime), 1e-4f);
    }
}
// A generic avatar whose root-motion bone is "Hips": the clip moves the hips 2 along x over its second
// and its motion curves carry the same move, so the skeleton's root takes the move and the hips stay
// where they are in it. The clip loops with its pose blended: the correction that joins its end to its
// start is the difference of its start and stop values, which must be taken off the bone as well, or
// the blend drags the hips back by what the root already carried.
TEST_F(AnimatorSceneTest, ALoopBlendedClipOnARootMotionBoneLeavesTheBoneToTheRoot)
{
    using namespace skarvel::math;
    auto* avatar = static_cast<Avatar*>(ProduceObject(ClassIDs::Avatar, 0, kMemAnimation, kCreateObjectDefault));
    ASSERT_NE(avatar, nullptr);
    skarvel::memory::Allocator& memory = avatar->GetAllocator();
    auto* skeleton = new (memory.Allocate(sizeof(Skeleton), 16)) Skeleton();
    auto* nodes = new (memory.Allocate(2 * sizeof(SkeletonNode), 16)) SkeletonNode[2];
    auto* ids = static_cast<uint32_t*>(memory.Allocate(2 * sizeof(uint32_t), 16));
    nodes[1].m_ParentId = 0;
    ids[0] = 0;
    ids[1] = ComputeCrc32("Hips", 4);
    skeleton->m_Node.data.Set(nodes);
    skeleton->m_Node.count = 2;
    skeleton->m_ID.data.Set(ids);
    skeleton->m_ID.count = 2;
    auto* pose = new (memory.Allocate(sizeof(SkeletonPose), 16)) SkeletonPose();
    auto* poseValues = new (memory.Allocate(2 * sizeof(xform), 16)) xform[2];
    pose->m_X.data.Set(poseValues);
    pose->m_X.count = 2;
    avatar->SetConstant(CreateAvatarConstant(skeleton, pose, pose, nullptr, skeleton, 1, XformIdentity(), memory));

    std::vector<Track> tracks = {PositionX("Hips", Ramp(0.0f, 2.0f, 11))};
    const std::vector<float> motionStart = {0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    const std::vector<float> motionStop = {2.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f};
    for (int k = 0; k < 7; ++k)
    {
        GenericBinding motion;
        motion.classID = uint16_t(ClassIDs::Animator);
        motion.customType = 8;
        motion.attribute = uint32_t(100 + k);
        tracks.push_back(Track{motion, 1, Ramp(motionStart[size_t(k)], motionStop[size_t(k)], 11)});
    }
    AnimationClip& clip = DenseClip("Stride", tracks, 10.0f, true);
    ClipMuscleConstant& muscle = *clip.GetMuscleClip();
    muscle.m_LoopBlend = true;
    for (int k = 0; k < 7; ++k)
        muscle.m_IndexArray[kGenericCurveMotionT + k] = 3 + k;
    auto* deltas = new (clip.GetClipAllocator().Allocate(10 * sizeof(ValueDelta), 16)) ValueDelta[10];
    deltas[0] = ValueDelta{0.0f, 2.0f};
    for (int k = 0; k < 7; ++k)
        deltas[3 + k] = ValueDelta{motionStart[size_t(k)], motionStop[size_t(k)]};
    muscle.m_ValueArrayDelta.data.Set(deltas);
    muscle.m_ValueArrayDelta.count = 10;

    skeletaltest::ControllerSpec spec;
    skeletaltest::StateSpec stride{"Stride", 0};
    stride.loop = true;
    spec.stateMachines = {{"Base Layer", {stride}}};
    AnimatorController& controller = MakeController(spec, {&clip});
    GameObject& body = NewObject("Body");
    GameObject& hips = NewObject("Hips", &body);
    Animator& animator = AddAnimator(body, &controller, avatar);
    for (int frame = 0; frame < 8; ++frame)
    {
        harness.StepFrame();
        AnimatorStateInfo info;
        ASSERT_TRUE(animator.GetCurrentAnimatorStateInfo(0, info));
        EXPECT_NEAR(LocalX(hips), 0.0f, 1e-3f) << "at normalised time " << info.normalizedTime;
    }
}

// With time stopped (scale 0) only an Animator in unscaled time goes on; one in the physics step moves
// with the fixed steps, which stop too.
TEST_F(AnimatorSceneTest, TheUpdateModeChoosesTheClockTheAnimatorFollows)
{
    AnimationClip& walk = DenseClip("Walk", {PositionX("Arm", Ramp(0.0f, 1.0f, 11))}, 10.0f, true);
    ControllerSpec spec;
    StateSpec walkState{"Walk", 0};
    walkState.loop = true;
    spec.stateMachines = {{"Base Layer", {walkState}}};
    AnimatorController& controller = MakeController(spec, {&walk});
    const struct
    {
        int32_t mode;
        float scaledAdvance;   // over ten frames at time scale 1
        float stoppedAdvance;  // over ten frames at time scale 0
    } cases[] = {{Animator::kUpdateNormal, 0.2f, 0.0f}, {Animator::kUpdateAnimatePhysics, 0.2f, 0.0f}, {Animator::kUpdateUnscaledTime, 0.2f, 0.2f}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.mode);
        GetTimeManager()->SetTimeScale(1.0f);
        GameObject& root = NewObject("Root");
        NewObject("Arm", &root);
        Animator& animator = AddAnimator(root, &controller);
        animator.SetUpdateMode(c.mode);
        harness.StepFrame();
        auto time = [&] {
            AnimatorStateInfo info;
            animator.GetCurrentAnimatorStateInfo(0, info);
            return info.normalizedTime;
        };
        const float before = time();
        harness.StepFrames(10);
        const float running = time();
        EXPECT_NEAR(running - before, c.scaledAdvance, 1e-3f);
        GetTimeManager()->SetTimeScale(0.0f);
        harness.StepFrame();
        const float stopped = time();
        harness.StepFrames(10);
        EXPECT_NEAR(time() - stopped, c.stoppedAdvance, 1e-3f);
        GetTimeManager()->SetTimeScale(1.0f);
    }
}
// Culled completely, an Animator whose renderers have all become invisible holds its state; a renderer
// that becomes visible lets it go on. Always animating, it goes on regardless. Culled without any
// renderer, it counts as unseen from the start.
TEST_F(AnimatorSceneTest, CullingCompletelyHoldsTheStateWhileNoRendererIsVisible)
{
    AnimationClip& walk = DenseClip("Walk", {PositionX("Arm", Ramp(0.0f, 1.0f, 11))}, 10.0f, true);
    ControllerSpec spec;
    StateSpec walkState{"Walk", 0};
    walkState.loop = true;
    spec.stateMachines = {{"Base Layer", {walkState}}};
    AnimatorController& controller = MakeController(spec, {&walk});
    for (const int32_t mode : {Animator::kCullAlwaysAnimate, Animator::kCullCompletely})
    {
        SCOPED_TRACE(mode);
        GameObject& root = NewObject("Root");
        GameObject& arm = NewObject("Arm", &root);
        Component* renderer = AddComponentValidated(arm, ClassIDs::MeshRenderer, nullptr, nullptr);
        ASSERT_NE(renderer, nullptr);
        Animator& animator = AddAnimator(root, &controller);
        animator.SetCullingMode(mode);
        // The renderer reports that no camera sees it (it is in no render scene here).
        InvokeObjectEventCallbacks(renderer, kObjectEventBecameInvisible);
        harness.StepFrames(2);
        auto time = [&] {
            AnimatorStateInfo info;
            animator.GetCurrentAnimatorStateInfo(0, info);
            return info.normalizedTime;
        };
        const float before = time();
        harness.StepFrames(10);
        EXPECT_NEAR(time() - before, mode == Animator::kCullCompletely ? 0.0f : 0.2f, 1e-3f) << "no camera sees the arm";
        InvokeObjectEventCallbacks(renderer, kObjectEventBecameVisible);
        const float seen = time();
        harness.StepFrames(10);
        EXPECT_NEAR(time() - seen, 0.2f, 1e-3f) << "the arm's renderer became visible";
    }
    GameObject& bare = NewObject("Bare");
    NewObject("Arm", &bare);
    Animator& unseen = AddAnimator(bare, &controller);
    unseen.SetCullingMode(Animator::kCullCompletely);
    harness.StepFrames(2);
    AnimatorStateInfo before;
    unseen.GetCurrentAnimatorStateInfo(0, before);
    harness.StepFrames(10);
    AnimatorStateInfo after;
    unseen.GetCurrentAnimatorStateInfo(0, after);
    EXPECT_EQ(after.normalizedTime, before.normalizedTime) << "no renderer: never seen";
}

// Setting the culling mode collects the hierarchy's renderers only when the mode changes: a renderer
// that came in with a reparented child (which announces no added component) joins on the next change.
TEST_F(AnimatorSceneTest, OnlyADifferentCullingModeCollectsTheRenderersAgain)
{
    AnimationClip& walk = DenseClip("Walk", {PositionX("Arm", Ramp(0.0f, 1.0f, 11))}, 10.0f, true);
    ControllerSpec spec;
    spec.stateMachines = {{"Base Layer", {StateSpec{"Walk", 0}}}};
    AnimatorController& controller = MakeController(spec, {&walk});
    GameObject& root = NewObject("Root");
    GameObject& arm = NewObject("Arm", &root);
    ASSERT_NE(AddComponentValidated(arm, ClassIDs::MeshRenderer, nullptr, nullptr), nullptr);
    Animator& animator = AddAnimator(root, &controller);
    animator.SetCullingMode(Animator::kCullUpdateTransforms);
    ASSERT_EQ(animator.GetCullingRenderers().size(), 1u);
    GameObject& hand = NewObject("Hand");
    ASSERT_NE(AddComponentValidated(hand, ClassIDs::MeshRenderer, nullptr, nullptr), nullptr);
    ASSERT_TRUE(TransformOf(hand).SetParent(&TransformOf(root)));
    animator.SetCullingMode(Animator::kCullUpdateTransforms);
    EXPECT_EQ(animator.GetCullingRenderers().size(), 1u) << "the same mode collects nothing";
    animator.SetCullingMode(Animator::kCullCompletely);
    EXPECT_EQ(animator.GetCullingRenderers().size(), 2u) << "a new mode collects the hand's renderer";
}
} // namespace
} // namespace animatortest
