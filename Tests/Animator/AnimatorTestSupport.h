#pragma once
// The Animator on the headless player: compiled clips made in code (densely sampled curves), controllers
// from the skeletal tests' controller builder, game objects with an Animator, and a script component
// and a state-machine behaviour that note what reaches them.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/Animator/Avatar.h"
#include "Runtime/Renderers/IAnimationBinding.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Tests/Harness/SceneHarness.h"
#include "Tests/Support/ControllerConstantBuilder.h"

class GameObject;
class Transform;

namespace animatortest
{
using scripting::Ref;

constexpr const char* kTestAssembly = "QuarnEngine.Animator.Tests.dll";

// What a noting script saw: the method, and the state and layer it was told of.
struct Note
{
    std::string method;
    int32_t stateHash = 0;
    int32_t layer = 0;
    float normalizedTime = 0.0f;
};

// A script component on the Animator's game object: root motion and IK callbacks, animation events.
class AnimatorNotes final : public QuarnEngine::ScriptBehaviour
{
public:
    void OnAnimatorMove();
    void OnAnimatorIK(int32_t layer);
    void Footstep(float value);
    void OnDidApplyAnimationProperties();

    // A field a clip may animate.
    float level = 0.0f;
    std::vector<Note> notes;
    std::function<void(AnimatorNotes&, const std::string&)> hook;
};

// A state-machine behaviour that notes every message it gets.
class StateNotes : public QuarnEngine::StateMachineBehaviour
{
public:
    void OnStateEnter(const Ref<QuarnEngine::Animator>& animator, QuarnEngine::AnimatorStateInfo info, int32_t layer);
    void OnStateUpdate(const Ref<QuarnEngine::Animator>& animator, QuarnEngine::AnimatorStateInfo info, int32_t layer);
    void OnStateExit(const Ref<QuarnEngine::Animator>& animator, QuarnEngine::AnimatorStateInfo info, int32_t layer);
    void OnStateMove(const Ref<QuarnEngine::Animator>& animator, QuarnEngine::AnimatorStateInfo info, int32_t layer);
    void OnStateIK(const Ref<QuarnEngine::Animator>& animator, QuarnEngine::AnimatorStateInfo info, int32_t layer);

    // Shared by every instance, so that clones report to the test too.
    static std::vector<Note>& Log();
    static std::function<void(const std::string&)>& Hook();
    bool throwOnEnter = false;
};

// The same behaviour, used directly by every Animator.
class SharedStateNotes final : public StateNotes
{
};

// One densely sampled binding of a compiled clip: `curves` values per frame.
struct Track
{
    GenericBinding binding;
    uint32_t curves = 0;
    std::vector<float> samples;
};

GenericBinding TransformBinding(const std::string& path, uint32_t channel);
// A local position track whose x takes the given values, one per frame (y and z 0).
Track PositionX(const std::string& path, const std::vector<float>& xs);
// The values of x from `from` to `to` at `frames` evenly spaced frames.
std::vector<float> Ramp(float from, float to, int frames);

class AnimatorSceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A compiled clip sampled at `rate` frames a second from time 0 (its length is (frames - 1) / rate).
    static AnimationClip& DenseClip(const std::string& name, const std::vector<Track>& tracks, float rate, bool loop = false,
                                    std::vector<AnimationEvent> events = {});
    // The controller `spec` describes, over the clips; every parameter, layer, machine and state name is named.
    static AnimatorController& MakeController(const skeletaltest::ControllerSpec& spec, const std::vector<AnimationClip*>& clips);
    static GameObject& NewObject(const std::string& name, GameObject* parent = nullptr);
    static Transform& TransformOf(GameObject& gameObject);
    // A new avatar asset holding the humanoid rig's avatar; null when the Avatar class is not registered.
    static Avatar* MakeHumanoidAvatar();
    // The humanoid rig's transforms, each node where the rig puts it under its parent, the root "Body"
    // first; in the rig's node order.
    static std::vector<GameObject*> MakeHumanoidBody();
    static Animator& AddAnimator(GameObject& gameObject, RuntimeAnimatorController* controller, Avatar* avatar = nullptr);
    static Ref<QuarnEngine::GameObject> WrapperOf(GameObject& gameObject);
    static Ref<QuarnEngine::Animator> WrapperOf(Animator& animator);
    static Ref<AnimatorNotes> AddNotes(GameObject& gameObject);
    // A state-machine behaviour object of the class (StateNotes or SharedStateNotes), as a controller holds it.
    static int32_t MakeStateBehaviour(bool shared);
    static float LocalX(GameObject& gameObject);

    SceneHarness harness;
};
} // namespace animatortest
