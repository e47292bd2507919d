/*
 * Builds what the Animator tests run on: clips, controllers, avatars and game objects in a
 * headless player, and script classes that record the messages they receive. Clips are filled in
 * memory, written to bytes and read back, so a test plays a deserialized clip. Objects are made
 * through the script API or the native factory, and helpers cross between a wrapper and its native
 * object. Component scripts keep notes per instance, while state behaviours share one static log
 * and hook, which the fixture resets around each test. The registrations at the end make the
 * recording classes known to the script runtime by name.
 */
#include "AnimatorTestSupport.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/Animation/PropertyBindingCache.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Runtime/Serialize/TransferUtility.h"
#include "Runtime/SkeletalAnimation/ClipMuscleConstant.h"
#include "Runtime/SkeletalAnimation/ControllerConstant.h"
#include "Scripts/Engine/ScriptableObject.h"
#include "Scripts/Engine/Transform.h"
#include "Tests/Support/AnimatorControllerBuilder.h"
#include "Tests/Support/HumanoidRigBuilder.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace animatortest
{
// ---- noting scripts ----

void AnimatorNotes::OnAnimatorMove()
{
    // The note is stored before the hook runs, so a hook that inspects the notes already finds
    // this call among them. The hook is tested first because calling an empty std::function
    // throws.
    notes.push_back({"OnAnimatorMove"});
    if (hook)
        hook(*this, "OnAnimatorMove");
}

void AnimatorNotes::OnAnimatorIK(int32_t layer)
{
    notes.push_back({"OnAnimatorIK", 0, layer});
    if (hook)
        hook(*this, "OnAnimatorIK");
}

void AnimatorNotes::Footstep(float value)
{
    // The event's float goes into the field that state notes use for normalized time; the
    // animation event test reads its 7.5 back from there.
    notes.push_back({"Footstep", 0, 0, value});
    if (hook)
        hook(*this, "Footstep");
}

void AnimatorNotes::OnDidApplyAnimationProperties()
{
    // Records the value of level at the moment of the message, so a note shows what the script's
    // field held when it was told of the change.
    notes.push_back({"OnDidApplyAnimationProperties", 0, 0, level});
    if (hook)
        hook(*this, "OnDidApplyAnimationProperties");
}

// One log serves every StateNotes instance, derived ones included, since a test knows such
// behaviours only by instance ID. It is returned by reference so that tests can clear it between
// steps, and it keeps its content until someone does.
std::vector<Note>& StateNotes::Log()
{
    static std::vector<Note> log;
    return log;
}

std::function<void(const std::string&)>& StateNotes::Hook()
{
    static std::function<void(const std::string&)> hook;
    return hook;
}

namespace
{
void NoteState(const char* method, const QuarnEngine::AnimatorStateInfo& info, int32_t layer)
{
    // info.m_Name is stored as the state hash, and the tests compare it with the hash of the short
    // state name such as "Idle", not of the full path "Base Layer.Idle".
    StateNotes::Log().push_back({method, info.m_Name, layer, info.m_NormalizedTime});
    if (StateNotes::Hook())
        StateNotes::Hook()(method);
}
} // namespace

void StateNotes::OnStateEnter(const Ref<QuarnEngine::Animator>&, QuarnEngine::AnimatorStateInfo info, int32_t layer)
{
    NoteState("OnStateEnter", info, layer);
    // Throws only after the note and the hook, so the log still shows the enter message of a
    // behaviour that fails.
    if (throwOnEnter)
        throw System::InvalidOperationException("thrown by a state behaviour");
}
void StateNotes::OnStateUpdate(const Ref<QuarnEngine::Animator>&, QuarnEngine::AnimatorStateInfo info, int32_t layer) { NoteState("OnStateUpdate", info, layer); }
void StateNotes::OnStateExit(const Ref<QuarnEngine::Animator>&, QuarnEngine::AnimatorStateInfo info, int32_t layer) { NoteState("OnStateExit", info, layer); }
void StateNotes::OnStateMove(const Ref<QuarnEngine::Animator>&, QuarnEngine::AnimatorStateInfo info, int32_t layer) { NoteState("OnStateMove", info, layer); }
void StateNotes::OnStateIK(const Ref<QuarnEngine::Animator>&, QuarnEngine::AnimatorStateInfo info, int32_t layer) { NoteState("OnStateIK", info, layer); }

// ---- clips ----

GenericBinding TransformBinding(const std::string& path, uint32_t channel)
{
    GenericBinding binding;
    // Only the hash of the path is kept, so the text must match the object's path exactly for the
    // curve to find its target.
    binding.path = GenericBindingHash(path.c_str());
    binding.attribute = channel;
    binding.classID = ClassIDs::Transform;
    return binding;
}

// Expands each x into a frame of three curves with y and z at zero: xs {0, 0.5} becomes 0, 0, 0,
// 0.5, 0, 0.
Track PositionX(const std::string& path, const std::vector<float>& xs)
{
    Track track{TransformBinding(path, 1), 3, {}};
    for (float x : xs)
        track.samples.insert(track.samples.end(), {x, 0.0f, 0.0f});
    return track;
}

// Evenly spaced values that include both ends: Ramp(5, 6, 11) gives 5.0, 5.1 and so on up to 6.0.
// The step divides by frames - 1, so frames must be at least 2.
std::vector<float> Ramp(float from, float to, int frames)
{
    std::vector<float> values;
    for (int i = 0; i < frames; ++i)
        values.push_back(from + (to - from) * float(i) / float(frames - 1));
    return values;
}

// Makes a clip whose curves all lie in the dense part, in two stages: a source clip is filled and
// serialized, then a second clip is read from those bytes and returned. Name and events are set on
// the second clip only.
AnimationClip& AnimatorSceneTest::DenseClip(const std::string& name, const std::vector<Track>& tracks, float rate, bool loop,
                                            std::vector<AnimationEvent> events)
{
    auto* source = static_cast<AnimationClip*>(ProduceObject(ClassIDs::AnimationClip, 0, kMemAnimation, kCreateObjectDefault));
    if (source == nullptr)
        throw std::runtime_error("no AnimationClip class");
    source->PostLoad(kPostLoadCreated);
    std::vector<uint8_t> data;
    WriteObjectToVector(*source, data);
    ClipMuscleConstant& muscle = *source->GetMuscleClip();
    Clip& clip = *muscle.m_Clip.Get();
    uint32_t curves = 0;
    size_t frames = 0;
    for (const Track& track : tracks)
    {
        curves += track.curves;
        // The longest track decides the frame count of the whole clip. The inner max avoids
        // dividing by zero for a track without curves.
        frames = std::max(frames, track.samples.size() / std::max<uint32_t>(track.curves, 1));
    }
    auto* samples = static_cast<float*>(source->GetClipAllocator().Allocate(sizeof(float) * std::max<size_t>(curves * frames, 1), 16));
    uint32_t first = 0;
    for (const Track& track : tracks)
    {
        for (size_t f = 0; f < frames; ++f)
            for (uint32_t c = 0; c < track.curves; ++c)
            {
                // A track shorter than the clip holds its last frame: with 2 frames of 3 curves,
                // frame 5 reads from index 1 * 3 + c. Each track with curves needs at least one
                // full frame of samples.
                const size_t from = std::min(f, track.samples.size() / track.curves - 1) * track.curves + c;
                // Samples are stored frame by frame, with the tracks side by side in each frame.
                // With 4 curves in all and a second track starting at curve 3, its frame 2 lands
                // at 2 * 4 + 3 = 11.
                samples[f * curves + first + c] = track.samples[from];
            }
        first += track.curves;
    }
    clip.m_StreamedClip.curveCount = 0;
    clip.m_DenseClip.m_FrameCount = int32_t(frames);
    clip.m_DenseClip.m_CurveCount = curves;
    clip.m_DenseClip.m_SampleRate = rate;
    clip.m_DenseClip.m_BeginTime = 0.0f;
    clip.m_DenseClip.m_SampleArray.data.Set(samples);
    clip.m_DenseClip.m_SampleArray.count = uint32_t(curves * frames);
    muscle.m_StartTime = 0.0f;
    // The last sample marks the end, so 11 frames at a rate of 10 last (11 - 1) / 10 = 1 second; a
    // single frame gives length 0.
    muscle.m_StopTime = frames > 1 ? float(frames - 1) / rate : 0.0f;
    muscle.m_LoopTime = loop;
    // Bindings must follow the same track order as the sample columns, because each binding takes
    // the next curves in line.
    std::vector<GenericBinding> bindings;
    for (const Track& track : tracks)
        bindings.push_back(track.binding);
    source->GetBindingConstant().genericBindings = std::move(bindings);
    WriteObjectToVector(*source, data);
    // The compiled clip's stored size (after the curve-less fields): a loaded clip keeps its compiled
    // clip only when the size is not 0.
    const uint32_t size = 4096;
    // The offset is fixed, so it holds only while the serialized fields ahead of it keep their
    // sizes. A change to that layout has to be matched here.
    std::memcpy(data.data() + 64, &size, 4);
    auto* loaded = static_cast<AnimationClip*>(ProduceObject(ClassIDs::AnimationClip, 0, kMemAnimation, kCreateObjectDefault));
    loaded->PostLoad(kPostLoadCreated);
    ReadObjectFromVector(*loaded, data);
    loaded->SetName(name.c_str());
    if (!events.empty())
        loaded->SetEvents(std::move(events));
    return *loaded;
}

// Returns null when the factory yields no avatar, where the clip and controller helpers throw. The
// constant is built in the avatar's own allocator.
Avatar* AnimatorSceneTest::MakeHumanoidAvatar()
{
    auto* avatar = static_cast<Avatar*>(ProduceObject(ClassIDs::Avatar, 0, kMemAnimation, kCreateObjectDefault));
    if (avatar != nullptr)
        avatar->SetConstant(skeletaltest::BuildHumanoidAvatar(avatar->GetAllocator()));
    return avatar;
}

std::vector<GameObject*> AnimatorSceneTest::MakeHumanoidBody()
{
    const std::vector<skeletaltest::HumanoidNode>& nodes = skeletaltest::HumanoidNodes();
    std::vector<GameObject*> objects(nodes.size(), nullptr);
    // Node 0 becomes a parentless object named "Body"; its listed name and position are not used.
    objects[0] = &NewObject("Body");
    for (size_t i = 1; i < nodes.size(); ++i)
    {
        // Reads the parent from the objects made so far, so the node list must place every parent
        // before its children. The result keeps the list's indices.
        objects[i] = &NewObject(nodes[i].name, objects[size_t(nodes[i].parent)]);
        TransformOf(*objects[i]).SetLocalPosition(Vector3f(nodes[i].x, nodes[i].y, nodes[i].z));
    }
    return objects;
}

AnimatorController& AnimatorSceneTest::MakeController(const skeletaltest::ControllerSpec& spec, const std::vector<AnimationClip*>& clips)
{
    AnimatorController* controller = skeletaltest::MakeAnimatorController(spec, clips);
    if (controller == nullptr)
        throw std::runtime_error("no AnimatorController class");
    return *controller;
}

// ---- scene ----

void AnimatorSceneTest::SetUp()
{
    StateNotes::Log().clear();
    StateNotes::Hook() = nullptr;
    // A fatal failure here skips the frame step and the test body, but GoogleTest still runs
    // TearDown. The scene's AnimatorNotes entry refers to the class whose script object the
    // animated-property test looks up.
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        scene.AddScript(scene.AddGameObject("Scripts"), kTestAssembly, "animatortest", "AnimatorNotes");
    })) << harness.GetError();
    harness.StepFrame();
}

void AnimatorSceneTest::TearDown()
{
    harness.Stop();
    // The hook is static and would otherwise outlive the test along with whatever it captured. The
    // log stays filled until the next SetUp clears it.
    StateNotes::Hook() = nullptr;
}

GameObject& AnimatorSceneTest::NewObject(const std::string& name, GameObject* parent)
{
    Ref<QuarnEngine::GameObject> made = QuarnEngine::GameObject::New(name);
    if (parent != nullptr)
        made->get_transform()->SetParent(WrapperOf(*parent)->get_transform(), false);
    return *static_cast<GameObject*>(made->nativePtr);
}

Transform& AnimatorSceneTest::TransformOf(GameObject& gameObject) { return *QueryTransform(gameObject); }

// The avatar goes in before the controller, so it is already in place when the controller is
// assigned. A null avatar is skipped, while the controller is passed on as given.
Animator& AnimatorSceneTest::AddAnimator(GameObject& gameObject, RuntimeAnimatorController* controller, Avatar* avatar)
{
    auto* animator = static_cast<Animator*>(AddComponentValidated(gameObject, ClassIDs::Animator, nullptr, nullptr));
    if (animator == nullptr)
        throw std::runtime_error("no Animator component");
    if (avatar != nullptr)
        animator->SetAvatar(avatar);
    animator->SetRuntimeAnimatorController(controller);
    return *animator;
}

Ref<QuarnEngine::GameObject> AnimatorSceneTest::WrapperOf(GameObject& gameObject)
{
    return scripting::RefCast<QuarnEngine::GameObject>(Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(&gameObject)));
}

Ref<QuarnEngine::Animator> AnimatorSceneTest::WrapperOf(Animator& animator)
{
    return scripting::RefCast<QuarnEngine::Animator>(Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(&animator)));
}

Ref<AnimatorNotes> AnimatorSceneTest::AddNotes(GameObject& gameObject) { return WrapperOf(gameObject)->AddComponent<AnimatorNotes>(); }

// Returns the instance ID that a controller's behaviour list takes, or 0 when the new object has
// no native side. Both branches convert to the base Ref so that the conditional has a single type.
int32_t AnimatorSceneTest::MakeStateBehaviour(bool shared)
{
    Ref<QuarnEngine::ScriptableObject> made = shared ? Ref<QuarnEngine::ScriptableObject>(QuarnEngine::ScriptableObject::New<SharedStateNotes>())
                                                     : Ref<QuarnEngine::ScriptableObject>(QuarnEngine::ScriptableObject::New<StateNotes>());
    return made->nativePtr != nullptr ? made->nativePtr->GetInstanceID() : 0;
}

float AnimatorSceneTest::LocalX(GameObject& gameObject) { return TransformOf(gameObject).GetLocalPosition().x; }
} // namespace animatortest

// Assembly, namespace and class name must equal those SetUp gives to AddScript. "Footstep" must
// likewise equal the function name set in the animation event.
SCRIPT_REGISTER_CLASS(animatortest::AnimatorNotes, animatortest::kTestAssembly, "animatortest", "AnimatorNotes")
{
    using animatortest::AnimatorNotes;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&AnimatorNotes::OnAnimatorMove>("OnAnimatorMove");
    c.Method<&AnimatorNotes::OnAnimatorIK>("OnAnimatorIK");
    c.Method<&AnimatorNotes::Footstep>("Footstep");
    c.Method<&AnimatorNotes::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties");
    // The animated-property test binds its curve with the CRC-32 of "level", so renaming the field
    // here means changing that string too.
    c.Field("level", &AnimatorNotes::level);
}

SCRIPT_REGISTER_CLASS(animatortest::StateNotes, animatortest::kTestAssembly, "animatortest", "StateNotes")
{
    using animatortest::StateNotes;
    c.Base<QuarnEngine::StateMachineBehaviour>();
    c.Field("throwOnEnter", &StateNotes::throwOnEnter);
    c.Method<&StateNotes::OnStateEnter>("OnStateEnter");
    c.Method<&StateNotes::OnStateUpdate>("OnStateUpdate");
    c.Method<&StateNotes::OnStateExit>("OnStateExit");
    c.Method<&StateNotes::OnStateMove>("OnStateMove");
    c.Method<&StateNotes::OnStateIK>("OnStateIK");
}

// Declares no methods of its own: the messages are handled by the StateNotes base and land in the
// same log. This registration differs from its base by the class attribute.
SCRIPT_REGISTER_CLASS(animatortest::SharedStateNotes, animatortest::kTestAssembly, "animatortest", "SharedStateNotes")
{
    c.Base<animatortest::StateNotes>();
    c.ClassAttr<QuarnEngine::SharedBetweenAnimatorsAttribute>();
}
