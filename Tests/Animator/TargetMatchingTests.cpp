// Target matching, the IK goal rules outside the IK callback and the feet pivot on a humanoid Animator:
// the match window placed in the current or next loop of layer 0's state, refusals and reported
// indices, the root carried onto the matched position by root motion, and the pivot of two still feet.
#include <cmath>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimatorTestSupport.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Math/Quaternionf.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Memory/MemoryLabels.h"
#include "Runtime/SkeletalAnimation/AnimatorMemory.h"
#include "Runtime/SkeletalAnimation/AnimatorRuntime.h"
#include "Tests/Support/HumanoidRigBuilder.h"

namespace animatortest
{
namespace
{
class TargetMatchingTest : public AnimatorSceneTest
{
protected:
    // The humanoid below "Body" with one state without motion on layer 0, looping or not, one frame
    // played. With a second state, the trigger "Go" starts a transition of half the state to "Walk",
    // also without motion.
    void Build(bool loop, bool withNotes = false, bool withSecondState = false)
    {
        avatar = MakeHumanoidAvatar();
        ASSERT_NE(avatar, nullptr);
        objects = MakeHumanoidBody();
        body = objects[0];
        skeletaltest::ControllerSpec spec;
        spec.layers[0].ikPass = true;
        skeletaltest::StateSpec stand;
        stand.name = "Stand";
        stand.loop = loop;
        skeletaltest::StateMachineSpec machine;
        machine.states = {stand};
        if (withSecondState)
        {
            spec.parameters = {{"Go", kValueTypeTrigger}};
            skeletaltest::TransitionSpec go{1, {skeletaltest::ConditionSpec{1, "Go", 0.0f}}, 0.5f};
            machine.states[0].transitions = {go};
            skeletaltest::StateSpec walk;
            walk.name = "Walk";
            walk.loop = true;
            machine.states.push_back(walk);
        }
        spec.stateMachines = {machine};
        AnimatorController& controller = MakeController(spec, {});
        if (withNotes)
            notes = AddNotes(*body);
        native = &AddAnimator(*body, &controller, avatar);
        native->SetApplyRootMotion(true);
        harness.StepFrame();
        ASSERT_TRUE(native->IsInitialized());
    }

    StateMachineMemory& LayerZero() { return *native->GetAnimatorMemory()->m_ControllerMemory->GetStateMachine(0); }

    void Match(const Vector3f& position, int32_t target, float start, float end, const float mask[4],
               const Quaternionf& rotation = Quaternionf::identity)
    {
        native->MatchTarget(position, rotation, target, mask, start, end);
    }

    Vector3f World(const char* name)
    {
        const std::vector<skeletaltest::HumanoidNode>& nodes = skeletaltest::HumanoidNodes();
        for (size_t i = 0; i < nodes.size(); ++i)
            if (std::string(nodes[i].name) == name)
                return TransformOf(*objects[i]).GetPosition();
        ADD_FAILURE() << "no node " << name;
        return Vector3f(0.0f, 0.0f, 0.0f);
    }

    Avatar* avatar = nullptr;
    GameObject* body = nullptr;
    std::vector<GameObject*> objects;
    Ref<AnimatorNotes> notes;
    Animator* native = nullptr;
};

constexpr float kPositionOnly[4] = {1.0f, 1.0f, 1.0f, 0.0f};

// Where the requested window lands for the state's current normalised time: in this loop, from now when
// it has begun, or in the next loop when it is over; a state that does not loop refuses a window that,
// so placed, starts after the requested target time.
TEST_F(TargetMatchingTest, TheWindowLandsInTheCurrentOrNextLoopOfTheState)
{
    struct Case
    {
        float now;
        bool loop;
        float start;
        float target;
        bool matches;
        float storedTarget;
    };
    const Case cases[] = {
        {1.7f, true, 0.2f, 0.6f, true, 2.6f},  // the window of this loop is over: the next one
        {1.7f, false, 0.2f, 0.6f, false, 0.0f}, // 2.2 is past 0.6 on a state that plays once
        {1.1f, true, 0.2f, 0.6f, true, 1.6f},  // not begun yet in this loop
        {0.1f, false, 0.2f, 0.6f, true, 0.6f},  // the first play, before the window
        {0.4f, false, 0.2f, 0.6f, true, 0.6f},  // inside the window: the match starts now
        {0.1f, true, 0.8f, 0.3f, true, 1.3f},  // a target before the start lies in the loop after
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(testing::Message() << "now " << c.now << (c.loop ? " looping" : " once") << " window " << c.start << ".." << c.target);
        Build(c.loop);
        LayerZero().m_CurrentStatePreviousTime = c.now;
        native->GetStepInput()->targetNormalizedTime = 0.0f;
        Match(Vector3f(1.0f, 0.0f, 0.0f), 0, c.start, c.target, kPositionOnly);
        EXPECT_EQ(native->IsMatchingTarget(), c.matches);
        EXPECT_NEAR(native->GetStepInput()->targetNormalizedTime, c.storedTarget, 1e-5f);
        if (c.matches)
            EXPECT_EQ(native->GetStepInput()->targetIndex, 0);
        native->InterruptMatchTarget(false);
        EXPECT_FALSE(native->IsMatchingTarget());
    }
}

// Refusals: bad target indices are reported and ignored; nothing starts during a transition of layer 0;
// a second match or SetTarget while one runs changes nothing (SetTarget says so).
TEST_F(TargetMatchingTest, BadIndicesTransitionsAndRunningMatchesAreRefused)
{
    Build(true);
    for (int32_t index : {6, 7, -1})
    {
        SCOPED_TRACE(index);
        const size_t before = harness.Log().Count("Invalid Target Index");
        Match(Vector3f(1.0f, 0.0f, 0.0f), index, 0.2f, 0.6f, kPositionOnly);
        native->SetTarget(index, 0.5f);
        EXPECT_EQ(harness.Log().Count("Invalid Target Index"), before + 2);
        EXPECT_FALSE(native->IsMatchingTarget());
    }
    harness.Log().ExpectError("Invalid Target Index");
    EXPECT_TRUE(harness.Log().CheckErrors());

    LayerZero().m_InTransition = true;
    Match(Vector3f(1.0f, 0.0f, 0.0f), 0, 0.2f, 0.6f, kPositionOnly);
    EXPECT_FALSE(native->IsMatchingTarget()) << "no match starts during a transition";
    LayerZero().m_InTransition = false;

    native->SetTarget(3, 0.25f);
    EXPECT_EQ(native->GetStepInput()->targetIndex, 3);
    EXPECT_FLOAT_EQ(native->GetStepInput()->targetNormalizedTime, 0.25f);
    LayerZero().m_CurrentStatePreviousTime = 0.1f;
    Match(Vector3f(1.0f, 0.0f, 0.0f), 1, 0.7f, 0.9f, kPositionOnly);
    ASSERT_TRUE(native->IsMatchingTarget());
    Match(Vector3f(5.0f, 0.0f, 0.0f), 2, 0.3f, 0.5f, kPositionOnly);
    EXPECT_EQ(native->GetStepInput()->targetIndex, 1) << "a second match while one runs does nothing";
    EXPECT_FLOAT_EQ(native->GetStepInput()->targetNormalizedTime, 0.9f);
    native->SetTarget(4, 0.5f);
    EXPECT_EQ(harness.Log().Count("Calling Animator::SetTarget while already Matching Target does not have any effect"), 1u);
    EXPECT_EQ(native->GetStepInput()->targetIndex, 1);
    EXPECT_FLOAT_EQ(native->GetStepInput()->targetNormalizedTime, 0.9f);
    harness.Log().ExpectError("already Matching Target");
    EXPECT_TRUE(harness.Log().CheckErrors());
}

// The main path: root motion carries the root onto the matched position by the end of the window and
// the match then ends; the body keeps the position afterwards.
TEST_F(TargetMatchingTest, RootMotionBringsTheRootOntoTheTargetByTheEndOfTheWindow)
{
    Build(true);
    const Vector3f goal(2.0f, 0.0f, 1.0f);
    Match(goal, 0, 0.0f, 0.5f, kPositionOnly);
    ASSERT_TRUE(native->IsMatchingTarget());
    // The state lasts 1 s: the window ends after 0.5 s of frames of 0.02 s.
    int frames = 0;
    while (native->IsMatchingTarget() && frames < 60)
    {
        harness.StepFrame();
        ++frames;
    }
    EXPECT_FALSE(native->IsMatchingTarget());
    EXPECT_GE(frames, 20);
    EXPECT_LE(frames, 30);
    Vector3f reached = TransformOf(*body).GetPosition();
    EXPECT_NEAR(reached.x, goal.x, 1e-3f);
    EXPECT_NEAR(reached.y, goal.y, 1e-3f);
    EXPECT_NEAR(reached.z, goal.z, 1e-3f);
    harness.StepFrames(5);
    reached = TransformOf(*body).GetPosition();
    EXPECT_NEAR(reached.x, goal.x, 1e-3f) << "a state without motion keeps the root where the match left it";
}

// Interrupting with completion puts the part on the target in the next step, whatever remained of the
// window; a weight of 0 on an axis leaves that axis alone; without completion the match just stops.
TEST_F(TargetMatchingTest, InterruptingCompletesOrAbandonsTheMatch)
{
    Build(true);
    // The window opens at once (the state is past its start) and runs to 0.9.
    LayerZero().m_CurrentStatePreviousTime = 0.05f;
    const float xOnly[4] = {1.0f, 0.0f, 0.0f, 0.0f};
    Match(Vector3f(3.0f, 4.0f, 5.0f), 0, 0.0f, 0.9f, xOnly);
    harness.StepFrame();
    ASSERT_TRUE(native->IsMatchingTarget());
    native->InterruptMatchTarget(true);
    ASSERT_TRUE(native->IsMatchingTarget()) << "completion waits for the next step";
    harness.StepFrame();
    EXPECT_FALSE(native->IsMatchingTarget());
    const Vector3f reached = TransformOf(*body).GetPosition();
    EXPECT_NEAR(reached.x, 3.0f, 1e-3f);
    EXPECT_NEAR(reached.y, 0.0f, 1e-3f);
    EXPECT_NEAR(reached.z, 0.0f, 1e-3f);

    Match(Vector3f(-3.0f, 0.0f, 0.0f), 0, 0.0f, 0.9f, kPositionOnly);
    ASSERT_TRUE(native->IsMatchingTarget());
    native->InterruptMatchTarget(false);
    EXPECT_FALSE(native->IsMatchingTarget());
    harness.StepFrames(3);
    EXPECT_NEAR(TransformOf(*body).GetPosition().x, 3.0f, 1e-3f) << "an abandoned match moves nothing";
}

// A rotation match with a zero quaternion aims at the identity: a body turned a quarter about the
// vertical turns back to it.
TEST_F(TargetMatchingTest, AZeroRotationMatchesTheIdentity)
{
    Build(true);
    const Quaternionf quarter = AxisAngleToQuaternion(Vector3f(0.0f, 1.0f, 0.0f), 1.5707964f);
    TransformOf(*body).SetRotation(quarter);
    harness.StepFrame();
    const float rotationOnly[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    LayerZero().m_CurrentStatePreviousTime = 0.05f;
    Match(Vector3f(0.0f, 0.0f, 0.0f), 0, 0.0f, 0.9f, rotationOnly, Quaternionf(0.0f, 0.0f, 0.0f, 0.0f));
    native->InterruptMatchTarget(true);
    harness.StepFrame();
    EXPECT_FALSE(native->IsMatchingTarget());
    const Quaternionf turned = TransformOf(*body).GetRotation();
    EXPECT_NEAR(std::fabs(turned.w), 1.0f, 1e-3f);
    EXPECT_NEAR(turned.y, 0.0f, 1e-3f);
}

// Outside "OnAnimatorIK" the goal setters do nothing and say nothing; a goal index above 3 is reported
// and gives neutral values; inside the callback the goal reads back what was set.
TEST_F(TargetMatchingTest, IKGoalsAnswerOnlyInsideTheIKCallback)
{
    Build(true, true);
    const size_t logged = harness.Log().Entries().size();
    native->SetIKPosition(0, Vector3f(1.0f, 2.0f, 3.0f));
    native->SetIKPositionWeight(0, 1.0f);
    EXPECT_EQ(harness.Log().Entries().size(), logged) << "no message outside the callback";
    const Vector3f outside = native->GetIKPosition(0);
    EXPECT_EQ(outside.x, 0.0f);
    EXPECT_EQ(native->GetIKPositionWeight(0), 0.0f);

    std::vector<Vector3f> read;
    std::vector<float> readWeights;
    std::vector<Vector3f> bad;
    notes->hook = [&](AnimatorNotes&, const std::string& method) {
        if (method != "OnAnimatorIK")
            return;
        native->SetIKPosition(1, Vector3f(0.1f, 0.2f, 0.3f));
        native->SetIKPositionWeight(1, 0.75f);
        native->SetIKRotationWeight(1, 0.25f);
        read.push_back(native->GetIKPosition(1));
        readWeights.push_back(native->GetIKPositionWeight(1) + native->GetIKRotationWeight(1));
        bad.push_back(native->GetIKPosition(4));
        native->SetIKPosition(-1, Vector3f(9.0f, 9.0f, 9.0f));
    };
    harness.StepFrame();
    notes->hook = nullptr;
    ASSERT_EQ(read.size(), 1u);
    EXPECT_NEAR(read[0].x, 0.1f, 1e-6f);
    EXPECT_NEAR(read[0].z, 0.3f, 1e-6f);
    EXPECT_NEAR(readWeights[0], 1.0f, 1e-6f);
    EXPECT_EQ(bad[0].x, 0.0f);
    EXPECT_EQ(bad[0].y, 0.0f);
    EXPECT_EQ(harness.Log().Count("Invalid Goal Index"), 2u);
    harness.Log().ExpectError("Invalid Goal Index");
    EXPECT_TRUE(harness.Log().CheckErrors());
    EXPECT_FALSE(native->CheckIfInIKPass()) << "the pass flag is cleared after the callback";
}

// Two feet that do not move give the pivot weight 0.5, a pivot between them, under the body.
TEST_F(TargetMatchingTest, TwoStillFeetGiveThePivotWeightOneHalf)
{
    Build(true);
    TransformOf(*body).SetPosition(Vector3f(4.0f, 0.0f, -2.0f));
    harness.StepFrames(3);
    EXPECT_FLOAT_EQ(native->GetPivotWeight(), 0.5f);
    const Vector3f left = World("LeftFoot");
    const Vector3f right = World("RightFoot");
    ASSERT_GT(right.x - left.x, 0.1f);
    const Vector3f pivot = native->GetPivotPosition();
    EXPECT_GT(pivot.x, left.x);
    EXPECT_LT(pivot.x, right.x);
    EXPECT_NEAR(pivot.z, -2.0f, 1e-4f);
}
// A transition of layer 0 that the controller really takes: a running match is completed by the step
// that starts it, the part put exactly on the target; while it lasts no new match starts; once the
// next state is current, one does again.
TEST_F(TargetMatchingTest, ATransitionOfLayerZeroCompletesARunningMatchAndRefusesNewOnes)
{
    Build(true, false, true);
    LayerZero().m_CurrentStatePreviousTime = 0.05f;
    Match(Vector3f(3.0f, 0.0f, 0.0f), 0, 0.0f, 0.9f, kPositionOnly);
    harness.StepFrame();
    ASSERT_TRUE(native->IsMatchingTarget());
    ASSERT_FALSE(native->IsInTransition(0));
    const float partWay = TransformOf(*body).GetPosition().x;
    EXPECT_GT(partWay, 0.0f);
    EXPECT_LT(partWay, 2.0f) << "the window has most of its way to go";

    ASSERT_EQ(native->SetTrigger(Animator::StringToHash("Go")), kParameterOK);
    harness.StepFrame();
    ASSERT_TRUE(native->IsInTransition(0));
    EXPECT_FALSE(native->IsMatchingTarget()) << "the transition completed the match";
    EXPECT_NEAR(TransformOf(*body).GetPosition().x, 3.0f, 1e-3f);

    Match(Vector3f(-2.0f, 0.0f, 0.0f), 0, 0.0f, 0.9f, kPositionOnly);
    EXPECT_FALSE(native->IsMatchingTarget()) << "no match starts during the transition";
    harness.StepFrames(3);
    EXPECT_NEAR(TransformOf(*body).GetPosition().x, 3.0f, 1e-3f) << "and nothing moves the root";

    int frames = 0;
    while (native->IsInTransition(0) && frames < 60)
    {
        harness.StepFrame();
        ++frames;
    }
    ASSERT_FALSE(native->IsInTransition(0));
    Match(Vector3f(-2.0f, 0.0f, 0.0f), 0, 0.0f, 0.9f, kPositionOnly);
    EXPECT_TRUE(native->IsMatchingTarget()) << "after the transition the next state matches";
    native->InterruptMatchTarget(false);
}
} // namespace
} // namespace animatortest
