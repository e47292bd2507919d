/*
 * Builds the tests' animator fixtures in memory. A clip is made by filling in a fresh
 * AnimationClip, writing it to bytes and reading those into a second object; a controller is built
 * from a spec over two such clips. MakeCharacter ties it together: it makes the object with its
 * "Body" child, adds the Animator, gets a new controller, lets the caller's callback change it,
 * hands it over and steps one frame. The clips are made on first need and shared by the
 * controllers of one fixture. Behaviours have to be attached inside that callback if they are to
 * see the first frame.
 */
#include "AnimatorActionTestSupport.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/PropertyBindingCache.h"
#include "Runtime/Animator/Animator.h"
#include "Runtime/Animator/AnimatorController.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/Renderers/IAnimationBinding.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Tests/Support/AnimatorControllerBuilder.h"
#include "Tests/Support/ControllerConstantBuilder.h"

namespace actiontest
{
namespace
{
// A looping one-second clip that moves the object's "Body" child along x, sampled ten times a second.
AnimationClip& AnimatorTestClip(const std::string& name)
{
    auto* source = static_cast<AnimationClip*>(ProduceObject(ClassIDs::AnimationClip, 0, kMemAnimation, kCreateObjectDefault));
    if (source == nullptr)
        throw std::runtime_error("no AnimationClip class");
    source->PostLoad(kPostLoadCreated);
    std::vector<uint8_t> data;
    WriteObjectToVector(*source, data);
    ClipMuscleConstant& muscle = *source->GetMuscleClip();
    Clip& clip = *muscle.m_Clip.Get();
    // Eleven frames have ten gaps, so at 10 samples a second the clip spans exactly the 0 to 1
    // second set as its start and stop times. Change the count, the rate and the stop time
    // together.
    constexpr int kFrames = 11;
    constexpr uint32_t kCurves = 3;
    auto* samples = static_cast<float*>(source->GetClipAllocator().Allocate(sizeof(float) * kCurves * kFrames, 16));
    for (int f = 0; f < kFrames; ++f)
    {
        // Samples are stored frame by frame, three floats each: frame 5 fills samples[15] to
        // samples[17] with 0.5, 0, 0. The last frame divides 10 by 10 and so reaches 1.
        samples[f * kCurves] = float(f) / float(kFrames - 1);
        samples[f * kCurves + 1] = 0.0f;
        samples[f * kCurves + 2] = 0.0f;
    }
    clip.m_DenseClip.m_FrameCount = kFrames;
    clip.m_DenseClip.m_CurveCount = kCurves;
    clip.m_DenseClip.m_SampleRate = 10.0f;
    clip.m_DenseClip.m_BeginTime = 0.0f;
    clip.m_DenseClip.m_SampleArray.data.Set(samples);
    clip.m_DenseClip.m_SampleArray.count = kCurves * kFrames;
    muscle.m_StartTime = 0.0f;
    muscle.m_StopTime = 1.0f;
    muscle.m_LoopTime = true;
    GenericBinding binding;
    // The path is stored as a hash, so it must be the exact name MakeCharacter gives the child
    // object.
    binding.path = GenericBindingHash("Body");
    binding.attribute = 1;
    binding.classID = ClassIDs::Transform;
    source->GetBindingConstant().genericBindings = {binding};
    WriteObjectToVector(*source, data);
    // A loaded clip keeps its compiled clip only when the stored size after the curve-less fields is not 0.
    const uint32_t size = 4096;
    // The offset depends on the byte layout of the written clip: a change to the fields stored
    // before it moves the place to patch. The copy needs at least 68 bytes in data.
    std::memcpy(data.data() + 64, &size, 4);
    auto* loaded = static_cast<AnimationClip*>(ProduceObject(ClassIDs::AnimationClip, 0, kMemAnimation, kCreateObjectDefault));
    loaded->PostLoad(kPostLoadCreated);
    ReadObjectFromVector(*loaded, data);
    // Named after the read, so that nothing in the stored data can replace the name.
    loaded->SetName(name.c_str());
    return *loaded;
}
} // namespace

AnimatorController* AnimatorActionTest::Controller(int extraLayers)
{
    // The order matters: Idle is entry 0 and Run entry 1, the numbers the state specs below use.
    if (m_Clips.empty())
        m_Clips = {&AnimatorTestClip("Idle"), &AnimatorTestClip("Run")};
    skeletaltest::ControllerSpec spec;
    spec.parameters = {{"Speed", kValueTypeFloat}, {"Count", kValueTypeInt}, {"Grounded", kValueTypeBool},
                       {"Go", kValueTypeTrigger},  {"Forward", kValueTypeFloat}, {"Turn", kValueTypeFloat}};
    skeletaltest::StateSpec idle{"Idle", 0};
    idle.loop = true;
    idle.tag = "Calm";
    skeletaltest::TransitionSpec go{1, {skeletaltest::ConditionSpec{1, "Go", 0.0f}}, 0.5f};
    go.name = "Start Running";
    idle.transitions = {go};
    skeletaltest::StateSpec run{"Run", 1};
    run.loop = true;
    skeletaltest::StateMachineSpec machine{"Base Layer", {idle, run}};
    spec.stateMachines = {machine};
    // Layer i uses state machine i, as the base layer's machine already holds index 0. Each extra
    // machine is a copy with the same two states under the layer's name; with extraLayers 2 the
    // list is "Base Layer", "Layer 1", "Layer 2".
    for (int i = 1; i <= extraLayers; ++i)
    {
        skeletaltest::LayerSpec layer;
        layer.name = "Layer " + std::to_string(i);
        layer.stateMachine = uint32_t(i);
        spec.layers.push_back(layer);
        machine.name = layer.name;
        spec.stateMachines.push_back(machine);
    }
    AnimatorController* controller = skeletaltest::MakeAnimatorController(spec, m_Clips);
    if (controller == nullptr)
        throw std::runtime_error("no AnimatorController class");
    return controller;
}

// Appends the behaviour once and then gives each named state its own range of length 1, all
// starting at that one index entry. The states are keyed by their full path on layer 0, so this
// reaches no other layer.
void AnimatorActionTest::AttachToStates(AnimatorController& controller, int32_t behaviour, const std::vector<std::string>& states)
{
    controller.GetBehaviours().emplace_back(behaviour);
    StateMachineBehaviourVectorDescription& description = controller.GetDescription();
    description.m_StateMachineBehaviourIndices.push_back(uint32_t(controller.GetBehaviours().size() - 1));
    for (const std::string& state : states)
    {
        StateKey key;
        key.m_StateID = skeletaltest::StateFullPath("Base Layer", state);
        key.m_LayerIndex = 0;
        StateRange range;
        range.m_StartIndex = uint32_t(description.m_StateMachineBehaviourIndices.size() - 1);
        range.m_Count = 1;
        description.m_StateMachineBehaviourRanges.emplace_back(key, range);
    }
    // Pairs were appended in the order of the caller's list, so they are put back into key order
    // here.
    std::sort(description.m_StateMachineBehaviourRanges.begin(), description.m_StateMachineBehaviourRanges.end(),
              [](const auto& a, const auto& b) { return a.first < b.first; });
}

Ref<QuarnEngine::Animator> AnimatorActionTest::MakeCharacter(const std::string& name, int extraLayers, const CharacterPreparation& prepare)
{
    const GameObjectRef character = Make(name);
    // The child the clips' binding names; it is there before the Animator gets its controller.
    Make("Body", QuarnEngine::Vector3(0.0f, 0.0f, 0.0f), character);
    auto* native = static_cast<GameObject*>(character->nativePtr);
    auto* animator = static_cast<Animator*>(AddComponentValidated(*native, ClassIDs::Animator, nullptr, nullptr));
    if (animator == nullptr)
        throw std::runtime_error("no Animator component");
    AnimatorController* controller = Controller(extraLayers);
    if (prepare)
        prepare(*controller, character);
    animator->SetRuntimeAnimatorController(controller);
    harness.StepFrame();
    return scripting::RefCast<QuarnEngine::Animator>(Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(animator)));
}
} // namespace actiontest
