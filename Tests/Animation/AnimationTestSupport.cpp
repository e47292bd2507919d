/*
 * Starts a small scene on the headless player and gives the tests clips, objects and components
 * made in code. SetUp writes the scene's data, starts the harness and runs one frame, and the
 * factories build on that running player, so they must not be called before it. Game objects are
 * made through their script-side wrappers and handed out as native references, while clips and
 * Animation components are made natively. EventNotes records incoming calls in `calls`, in order
 * of arrival, for tests to compare. The registrations at the end tie its C++ members to the names
 * that events and curves use.
 */
#include "AnimationTestSupport.h"

#include <stdexcept>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/Exception.h"
#include "Runtime/BaseClasses/AddComponent.h"
#include "Runtime/BaseClasses/ClassIDs.h"
#include "Runtime/BaseClasses/ClassRegistry.h"
#include "Runtime/BaseClasses/GameObject.h"
#include "Runtime/BaseClasses/Transform.h"
#include "Runtime/Scripting/ScriptBehaviour.h"
#include "Runtime/Scripting/ScriptManager.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/Object.h"
#include "Scripts/Engine/Transform.h"
#include "Tools/SceneWriter/SceneWriter.h"

namespace animtest
{
void EventNotes::Step()
{
    // The call is noted before the hook runs, so a hook finds its own call as the last entry. The
    // test for a hook is needed because calling an empty std::function throws.
    calls.push_back({"Step"});
    if (hook)
        hook(*this);
}
void EventNotes::TakeFloat(float value)
{
    calls.push_back({"TakeFloat", "", value});
    if (hook)
        hook(*this);
}
void EventNotes::TakeInt(int32_t value)
{
    // The argument shares the float field of Call, so integers beyond 2^24 may be rounded.
    calls.push_back({"TakeInt", "", float(value)});
    if (hook)
        hook(*this);
}
void EventNotes::TakeString(const std::string& value)
{
    calls.push_back({"TakeString", value});
    if (hook)
        hook(*this);
}
void EventNotes::TakeEvent(const Ref<QuarnEngine::AnimationEvent>& event)
{
    // The event comes after the text and number in Call, so it is assigned by name rather than
    // passed through the initializer list.
    Call call{"TakeEvent"};
    call.event = event;
    calls.push_back(call);
    if (hook)
        hook(*this);
}
void EventNotes::TakeObject(const Ref<QuarnEngine::Object>& object)
{
    Call call{"TakeObject"};
    call.object = object;
    calls.push_back(call);
}
// A scoped enum doesn't convert to float by itself, hence the step through int32_t. Angry is noted
// as 3.
void EventNotes::TakeMood(EventMood mood) { calls.push_back({"TakeMood", "", float(int32_t(mood))}); }
void EventNotes::TakeBool(bool) { calls.push_back({"TakeBool"}); }
void EventNotes::TakeTwo(float, float) { calls.push_back({"TakeTwo"}); }
void EventNotes::Throw()
{
    // Noted first, as nothing after the throw would run; a test can then tell a call that threw
    // from one that never came.
    calls.push_back({"Throw"});
    throw System::InvalidOperationException("thrown by an animation event");
}

std::vector<std::string> EventNotes::Methods() const
{
    std::vector<std::string> methods;
    for (const Call& call : calls)
        methods.push_back(call.method);
    return methods;
}

// The points must be in order of strictly increasing time, because equal neighbouring times would
// divide by zero. For (0, 1), (0.5, 3), (1, 2) the middle key gets the in slope 2 / 0.5 = 4 and
// the out slope -1 / 0.5 = -2. The first key's in slope and the last key's out slope stay 0,
// having no neighbour.
AnimationCurve LinearCurve(const std::vector<std::pair<float, float>>& points)
{
    AnimationCurve curve;
    for (size_t i = 0; i < points.size(); ++i)
    {
        float in = 0.0f;
        float out = 0.0f;
        if (i > 0)
            in = (points[i].second - points[i - 1].second) / (points[i].first - points[i - 1].first);
        if (i + 1 < points.size())
            out = (points[i + 1].second - points[i].second) / (points[i + 1].first - points[i].first);
        curve.AddKey(Keyframe(points[i].first, points[i].second, in, out));
    }
    return curve;
}

AnimationCurve ConstantCurve(float time, float value)
{
    AnimationCurve curve;
    curve.AddKey(Keyframe(time, value, 0.0f, 0.0f));
    return curve;
}

void AnimationSceneTest::SetUp()
{
    // The scene holds one script of the tests' assembly, so that the player looks classes up there and
    // has the script asset of EventNotes, which curves on its fields name.
    ASSERT_TRUE(harness.Start([](DataFolderWriter& data) {
        // The assembly, namespace and class name must match the registration of EventNotes at the
        // end, as they are what ties the script asset to the class.
        SceneWriter& scene = data.AddScene("Assets/Main.scene");
        scene.AddScript(scene.AddGameObject("Scripts"), kTestAssembly, "animtest", "EventNotes");
    })) << harness.GetError();
    // The first frame after the scene load restarts the clock at 0; from the next one on, every frame
    // moves it on by the frame time.
    harness.StepFrame();
}

void AnimationSceneTest::TearDown() { harness.Stop(); }

AnimationClip& AnimationSceneTest::MakeClip(const std::string& name, int32_t wrapMode)
{
    // ProduceObject's result is checked before use, so a class that can't be made fails the test
    // with a message instead of a crash.
    auto* clip = static_cast<AnimationClip*>(ProduceObject(ClassIDs::AnimationClip, 0, kMemAnimation, kCreateObjectDefault));
    if (clip == nullptr)
        throw std::runtime_error("no AnimationClip class");
    clip->SetName(name.c_str());
    clip->SetLegacy(true);
    clip->SetWrapMode(wrapMode);
    // PostLoad runs last, when the name, the legacy flag and the wrap mode are already set.
    clip->PostLoad(kPostLoadCreated);
    return *clip;
}

void AnimationSceneTest::AnimateX(AnimationClip& clip, const std::string& path, const std::vector<std::pair<float, float>>& xKeys)
{
    const AnimationCurve x = LinearCurve(xKeys);
    // The zero curve gets its one key at the first x time, not at 0. For keys from 1 to 3, a key
    // at 0 would stretch the clip's range to the front. The list must not be empty, since front()
    // is taken from it.
    const AnimationCurve zero = ConstantCurve(xKeys.front().first, 0.0f);
    clip.SetCurve(path, ClassIDs::Transform, 0, "m_LocalPosition.x", &x, true);
    clip.SetCurve(path, ClassIDs::Transform, 0, "m_LocalPosition.y", &zero, true);
    clip.SetCurve(path, ClassIDs::Transform, 0, "m_LocalPosition.z", &zero, true);
}

AnimationEvent AnimationSceneTest::MakeEvent(float time, const std::string& function)
{
    AnimationEvent event;
    event.time = time;
    event.functionName = function;
    return event;
}

GameObject& AnimationSceneTest::NewObject(const std::string& name, GameObject* parent)
{
    Ref<QuarnEngine::GameObject> made = QuarnEngine::GameObject::New(name);
    if (parent != nullptr)
        made->get_transform()->SetParent(WrapperOf(*parent)->get_transform(), false);
    // The wrapper's nativePtr is untyped here, and the cast holds because the wrapper was just
    // made as a game object.
    return *static_cast<GameObject*>(made->nativePtr);
}

Transform& AnimationSceneTest::TransformOf(GameObject& gameObject) { return *QueryTransform(gameObject); }

Ref<QuarnEngine::GameObject> AnimationSceneTest::WrapperOf(GameObject& gameObject)
{
    return scripting::RefCast<QuarnEngine::GameObject>(Ref<scripting::ScriptObject>(GetOrCreateScriptingWrapper(&gameObject)));
}

int32_t AnimationSceneTest::ScriptOf(QuarnEngine::ScriptBehaviour& component)
{
    // The way goes from the wrapper to its native component, from there to the script class, and
    // then to the asset that the script manager holds for it. With no manager or no asset the
    // result is 0.
    const scripting::ScriptClass* scriptClass = static_cast<ScriptBehaviour*>(component.nativePtr)->GetScriptClass();
    ScriptManager* scripts = GetScriptManager();
    Object* script = scripts != nullptr ? scripts->FindScriptByClass(scriptClass) : nullptr;
    return script != nullptr ? script->GetInstanceID() : 0;
}

Ref<EventNotes> AnimationSceneTest::AddNotes(GameObject& gameObject) { return WrapperOf(gameObject)->AddComponent<EventNotes>(); }

Animation& AnimationSceneTest::AddAnimation(GameObject& gameObject, const std::vector<AnimationClip*>& clips, bool playAutomatically)
{
    auto* animation = static_cast<Animation*>(AddComponentValidated(gameObject, ClassIDs::Animation, nullptr, nullptr));
    if (animation == nullptr)
        throw std::runtime_error("no Animation component");
    animation->SetPlayAutomatically(playAutomatically);
    animation->SetClips(clips);
    // front() on an empty list is undefined, so without clips the component keeps the default clip
    // it was created with.
    if (!clips.empty())
        animation->SetClip(clips.front());
    return *animation;
}
} // namespace animtest

SCRIPT_REGISTER_CLASS(animtest::EventMood, animtest::kTestAssembly, "animtest", "EventMood")
{
    // The names here have to stay in step with the enum's values, since neither is derived from
    // the other.
    c.Item("Calm", animtest::EventMood::Calm).Item("Angry", animtest::EventMood::Angry);
}

SCRIPT_REGISTER_CLASS(animtest::EventNotes, animtest::kTestAssembly, "animtest", "EventNotes")
{
    using animtest::EventNotes;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // These are the fields a curve can name. `calls`, `hook` and `appliedCount` are not registered
    // and stay plain C++ state of the tests.
    c.Field("glow", &EventNotes::glow);
    c.Field("lit", &EventNotes::lit);
    c.Field("offset", &EventNotes::offset);
    c.Field("target", &EventNotes::target);
    // Events name their function as a string, so the string given here is the one that counts. It
    // equals the name the method notes in `calls`, which lets a test compare Methods() with the
    // functions it asked for.
    c.Method<&EventNotes::Step>("Step");
    c.Method<&EventNotes::TakeFloat>("TakeFloat");
    c.Method<&EventNotes::TakeInt>("TakeInt");
    c.Method<&EventNotes::TakeString>("TakeString");
    c.Method<&EventNotes::TakeEvent>("TakeEvent");
    c.Method<&EventNotes::TakeObject>("TakeObject");
    c.Method<&EventNotes::TakeMood>("TakeMood");
    c.Method<&EventNotes::TakeBool>("TakeBool");
    c.Method<&EventNotes::TakeTwo>("TakeTwo");
    c.Method<&EventNotes::Throw>("Throw");
    c.Method<&EventNotes::OnDidApplyAnimationProperties>("OnDidApplyAnimationProperties");
}
