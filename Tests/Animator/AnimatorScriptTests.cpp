// What reaches scripts from an Animator on the headless player: state-machine behaviour messages, animation
// events of the playing clips, and the script API's members over their natives; and the module's start-up.
#include <algorithm>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "AnimatorTestSupport.h"
#include "Runtime/Animator/AnimatorModule.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Core/Crc32.h"
#include "Runtime/Core/ModuleInterfaces.h"
#include "Runtime/PlayerLifecycle/PlayerLoopHooks.h"
#include "Runtime/Renderers/SkinnedMeshRenderer.h"
#include "Runtime/Renderers/SkinningPose.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Scripts/Engine/AnimatorInfo.h"

namespace animatortest
{
namespace
{
using skeletaltest::ConditionSpec;
using skeletaltest::ControllerSpec;
using skeletaltest::StateSpec;
using skeletaltest::TransitionSpec;

// Idle and Jump, one second each; Idle goes to Jump on the trigger "Go", Jump back to Idle at its end.
class AnimatorScriptTest : public AnimatorSceneTest
{
protected:
    void Build(std::vector<AnimationEvent> idleEvents = {})
    {
        AnimationClip& idle = DenseClip("Idle", {PositionX("Body", Ramp(0.0f, 1.0f, 11))}, 10.0f, true, std::move(idleEvents));
        AnimationClip& jump = DenseClip("Jump", {PositionX("Body", Ramp(5.0f, 6.0f, 11))}, 10.0f, false);
        ControllerSpec spec;
        spec.parameters = {{"Go", kValueTypeTrigger}};
        StateSpec idleState{"Idle", 0};
        idleState.loop = true;
        idleState.tag = "Calm";
        TransitionSpec go{1, {ConditionSpec{1, "Go", 0.0f}}, 0.0f};
        go.name = "IdleToJump";
        idleState.transitions = {go};
        StateSpec jumpState{"Jump", 1};
        TransitionSpec back{0, {}, 0.0f};
        back.hasExitTime = true;
        back.exitTime = 1.0f;
        jumpState.transitions = {back};
        spec.stateMachines = {{"Base Layer", {idleState, jumpState}}};
        controller = &MakeController(spec, {&idle, &jump});
        root = &NewObject("Root");
        body = &NewObject("Body", root);
    }

    // One behaviour on each state of layer 0.
    void AttachBehaviours()
    {
        const int32_t behaviour = MakeStateBehaviour(false);
        controller->GetBehaviours().emplace_back(behaviour);
        StateMachineBehaviourVectorDescription& description = controller->GetDescription();
        description.m_StateMachineBehaviourIndices = {0};
        for (const char* state : {"Idle", "Jump"})
        {
            StateKey key;
            key.m_StateID = skeletaltest::StateFullPath("Base Layer", state);
            key.m_LayerIndex = 0;
            StateRange range;
            range.m_StartIndex = 0;
            range.m_Count = 1;
            description.m_StateMachineBehaviourRanges.emplace_back(key, range);
        }
        std::sort(description.m_StateMachineBehaviourRanges.begin(), description.m_StateMachineBehaviourRanges.end(),
                  [](const auto& a, const auto& b) { return a.first < b.first; });
    }

    // Enter, update and exit in order, repeats folded (the root-motion and IK messages come between).
    static std::vector<std::string> Methods(int32_t stateHash)
    {
        std::vector<std::string> methods;
        for (const Note& note : StateNotes::Log())
            if (note.stateHash == stateHash && note.method != "OnStateMove" && note.method != "OnStateIK" &&
                (methods.empty() || methods.back() != note.method))
                methods.push_back(note.method);
        return methods;
    }

    AnimatorController* controller = nullptr;
    GameObject* root = nullptr;
    GameObject* body = nullptr;
};

TEST_F(AnimatorScriptTest, StateBehavioursHearEnterUpdateAndExitAsTheStatesChange)
{
    Build();
    AttachBehaviours();
    Animator& animator = AddAnimator(*root, controller);
    harness.StepFrames(3);
    const int32_t idle = int32_t(skeletaltest::Hash("Idle"));
    const int32_t jump = int32_t(skeletaltest::Hash("Jump"));
    EXPECT_EQ(Methods(idle), (std::vector<std::string>{"OnStateEnter", "OnStateUpdate"}));
    EXPECT_TRUE(Methods(jump).empty());
    for (const Note& note : StateNotes::Log())
        EXPECT_EQ(note.layer, 0);

    StateNotes::Log().clear();
    animator.SetTrigger(Animator::StringToHash("Go"));
    harness.StepFrames(3);
    EXPECT_EQ(Methods(idle), (std::vector<std::string>{"OnStateExit"}));
    EXPECT_EQ(Methods(jump), (std::vector<std::string>{"OnStateEnter", "OnStateUpdate"}));

    // Jump ends and hands back to Idle by its exit time.
    StateNotes::Log().clear();
    harness.StepFrames(60);
    EXPECT_EQ(Methods(jump).back(), "OnStateExit");
    EXPECT_EQ(Methods(idle).front(), "OnStateEnter");
}

// A clip that animates a script's field makes the script hear "OnDidApplyAnimationProperties" once the
// pass writes the field. By then every Animator of the pass has put its pose into the scene: the first
// Animator's script sees where the second one put its arm this frame, not the frame before.
TEST_F(AnimatorSceneTest, ScriptsHearOfAnimatedPropertiesAfterEveryPoseIsInTheScene)
{
    GameObject& first = NewObject("First");
    Ref<AnimatorNotes> notes = AddNotes(first);
    const scripting::ScriptClass* notesClass = static_cast<ScriptBehaviour*>(notes->nativePtr)->GetScriptClass();
    Object* script = GetScriptManager() != nullptr ? GetScriptManager()->FindScriptByClass(notesClass) : nullptr;
    ASSERT_NE(script, nullptr);
    GenericBinding level;
    level.classID = uint16_t(ClassIDs::ScriptBehaviour);
    level.script = script->GetInstanceID();
    level.attribute = ComputeCrc32("level", 5);
    AnimationClip& glow = DenseClip("Glow", {Track{level, 1, Ramp(0.0f, 1.0f, 11)}}, 10.0f, true);
    AnimationClip& wave = DenseClip("Wave", {PositionX("Arm", Ramp(0.0f, 1.0f, 11))}, 10.0f, true);
    auto controllerOf = [&](AnimationClip& clip) -> AnimatorController& {
        ControllerSpec spec;
        StateSpec state{clip.GetName(), 0};
        state.loop = true;
        spec.stateMachines = {{"Base Layer", {state}}};
        return MakeController(spec, {&clip});
    };
    AddAnimator(first, &controllerOf(glow));
    GameObject& second = NewObject("Second");
    GameObject& arm = NewObject("Arm", &second);
    AddAnimator(second, &controllerOf(wave));
    std::vector<float> seen;
    notes->hook = [&](AnimatorNotes&, const std::string& method) {
        if (method == "OnDidApplyAnimationProperties")
            seen.push_back(LocalX(arm));
    };
    for (int frame = 0; frame < 6; ++frame)
    {
        seen.clear();
        harness.StepFrame();
        ASSERT_EQ(seen.size(), 1u) << frame;
        EXPECT_GT(LocalX(arm), 0.0f) << frame;
        EXPECT_EQ(seen[0], LocalX(arm)) << frame;
    }
}

TEST_F(AnimatorScriptTest, AnimationEventsOfThePlayingClipCallTheScript)
{
    AnimationEvent step;
    step.time = 0.25f;
    step.functionName = "Footstep";
    step.floatParameter = 7.5f;
    Build({step});
    Ref<AnimatorNotes> notes = AddNotes(*root);
    AddAnimator(*root, controller);
    auto footsteps = [&] {
        size_t steps = 0;
        for (const Note& note : notes->notes)
            if (note.method == "Footstep")
            {
                ++steps;
                EXPECT_EQ(note.normalizedTime, 7.5f) << "the event's float parameter";
            }
        return steps;
    };
    harness.StepFrames(8);
    EXPECT_EQ(footsteps(), 0u) << "not yet at 0.25 s";
    // Each loop of Idle (one second) passes the event once.
    harness.StepFrames(60);
    EXPECT_GE(footsteps(), 1u);
    EXPECT_LE(footsteps(), 2u);
}

TEST_F(AnimatorScriptTest, TheScriptApiReachesTheNativeAnimator)
{
    Build();
    Animator& native = AddAnimator(*root, controller);
    Ref<QuarnEngine::Animator> animator = WrapperOf(native);
    harness.StepFrame();

    // Hashes: 0 for nothing, the CRC-32 of the text otherwise.
    EXPECT_EQ(QuarnEngine::Animator::StringToHash(""), 0);
    EXPECT_EQ(QuarnEngine::Animator::StringToHash("Jump"), int32_t(skeletaltest::Hash("Jump")));
    EXPECT_EQ(QuarnEngine::Animator::StringToHash("Jump"), QuarnEngine::Animator::StringToHash("Jump"));

    QuarnEngine::AnimatorStateInfo info = animator->GetCurrentAnimatorStateInfo(0);
    EXPECT_TRUE(info.MatchesName("Idle"));
    EXPECT_TRUE(info.MatchesName("Base Layer.Idle"));
    EXPECT_FALSE(info.MatchesName("Jump"));
    EXPECT_TRUE(info.MatchesTag("Calm"));
    EXPECT_TRUE(info.get_loop());
    EXPECT_EQ(animator->get_layerCount(), 1);

    // Play by name is Play by the name's hash.
    animator->Play("Jump");
    harness.StepFrame();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).MatchesName("Jump"));
    animator->Play(QuarnEngine::Animator::StringToHash("Idle"));
    harness.StepFrame();
    EXPECT_TRUE(animator->GetCurrentAnimatorStateInfo(0).MatchesName("Idle"));

    // Parameters by name and by hash are one parameter; an unknown name does not throw.
    animator->SetTrigger("Go");
    EXPECT_TRUE(animator->GetBool(QuarnEngine::Animator::StringToHash("Go")));
    animator->ResetTrigger("Go");
    EXPECT_FALSE(animator->GetBool("Go"));
    const size_t before = harness.Log().Entries().size();
    EXPECT_EQ(animator->GetFloat("Missing"), 0.0f);
    EXPECT_GT(harness.Log().Entries().size(), before) << "the missing parameter is named in the log";

    // An IK member outside the IK pass warns once per call and still runs.
    const size_t warnings = harness.Log().CountContaining("outside OnAnimatorIK");
    animator->SetIKPositionWeight(QuarnEngine::AvatarIKGoal::LeftHand, 1.0f);
    EXPECT_EQ(harness.Log().CountContaining("outside OnAnimatorIK"), warnings + 1);
    animator->SetLookAtWeight(0.7f);
    EXPECT_EQ(harness.Log().CountContaining("outside OnAnimatorIK"), warnings + 2) << "the short forms warn once";

    // The controller's parameters, made by the native side with their defaults.
    Ref<QuarnEngine::AnimatorControllerParameterArray> parameters = animator->get_parameters();
    ASSERT_TRUE(parameters.Get() != nullptr);
    ASSERT_EQ(parameters->Length(), 1);
    const Ref<QuarnEngine::AnimatorControllerParameter>& go = (*parameters)[0];
    EXPECT_EQ(go->get_name(), "Go");
    EXPECT_EQ(go->get_type(), int32_t(kValueTypeTrigger));
    EXPECT_EQ(go->get_nameHash(), QuarnEngine::Animator::StringToHash("Go"));
    EXPECT_FALSE(go->get_defaultBool());
    EXPECT_EQ(go->GetHashCode(), animator->get_parameters()->operator[](0)->GetHashCode()) << "the name's hash";

    // Transition types: bit 1 entry, bit 2 exit.
    QuarnEngine::AnimatorTransitionInfo transition;
    transition.m_TransitionType = 6;
    EXPECT_TRUE(transition.get_isEntry() && transition.get_isExit());
    transition.m_TransitionType = 1;
    EXPECT_FALSE(transition.get_isEntry() || transition.get_isExit());
}
// The harness starts the player as the shell does: the Animator's module entry installs its parts.
TEST_F(AnimatorSceneTest, ThePlayerStartsTheAnimatorModuleOnItsStartUpPath)
{
    EXPECT_NE(dynamic_cast<SkarvelAnimation*>(GetIAnimation()), nullptr);
    EXPECT_EQ(GetSkinningPoseCallback(), &SkinningPoseCallbackImpl);
    const PlayerLoopHooks& hooks = GetPlayerLoopHooks();
    EXPECT_NE(hooks.animatorFrameFirstPass, nullptr);
    EXPECT_NE(hooks.animatorFrameSecondPass, nullptr);
    EXPECT_NE(hooks.animatorFixedFirstPass, nullptr);
    EXPECT_NE(hooks.animatorFixedSecondPass, nullptr);
    EXPECT_EQ(hooks.updateSkinnedMeshes, &UpdateSkinnedMeshesForRendering);
    for (int32_t classID : {ClassIDs::Animator, ClassIDs::AnimatorController, ClassIDs::Avatar, ClassIDs::SkinnedMeshRenderer})
    {
        const ClassRTTI* rtti = LookupClassRTTI(classID);
        ASSERT_NE(rtti, nullptr) << classID;
        EXPECT_NE(rtti->factory, nullptr) << classID;
    }
}
} // namespace
} // namespace animatortest
