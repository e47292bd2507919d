#pragma once
// Legacy animation on the headless player: clips made in code (legacy, with curves set through the
// clip's own SetCurve), game objects with an Animation component, and a script component that notes the
// animation events it receives and the values of the fields a clip animates.
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Runtime/Animation/Animation.h"
#include "Runtime/Animation/AnimationClip.h"
#include "Runtime/Animation/AnimationState.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Scripts/Engine/AnimationEvent.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Engine/Vector3.h"
#include "Tests/Harness/SceneHarness.h"

class GameObject;
class Transform;

namespace animtest
{
using scripting::Ref;

constexpr const char* kTestAssembly = "QuarnEngine.Animation.Tests.dll";

enum class EventMood : int32_t
{
    Calm = 0,
    Angry = 3,
};

// The script component events are sent to: each method notes its name and argument; `hook` runs inside
// every noted call, so a test can act from within an event. Its fields are what clips animate.
class EventNotes final : public QuarnEngine::ScriptBehaviour
{
public:
    void Step();
    void TakeFloat(float value);
    void TakeInt(int32_t value);
    void TakeString(const std::string& value);
    void TakeEvent(const Ref<QuarnEngine::AnimationEvent>& event);
    void TakeObject(const Ref<QuarnEngine::Object>& object);
    void TakeMood(EventMood mood);
    void TakeBool(bool value);
    void TakeTwo(float a, float b);
    void Throw();
    void OnDidApplyAnimationProperties() { ++appliedCount; }

    struct Call
    {
        std::string method;
        std::string text{};
        float number = 0.0f;
        Ref<QuarnEngine::AnimationEvent> event{};
        Ref<QuarnEngine::Object> object{};
    };
    std::vector<Call> calls;
    std::function<void(EventNotes&)> hook;
    std::vector<std::string> Methods() const;

    float glow = 0.0f;
    bool lit = false;
    QuarnEngine::Vector3 offset;
    Ref<QuarnEngine::Transform> target;
    int appliedCount = 0;
};

// Key times and values of a float curve, linear between them (tangents from the neighbours).
AnimationCurve LinearCurve(const std::vector<std::pair<float, float>>& points);
AnimationCurve ConstantCurve(float time, float value);

class AnimationSceneTest : public ::testing::Test
{
protected:
    void SetUp() override;
    void TearDown() override;

    // A legacy clip named `name`, with the wrap mode (0 leaves it to the component).
    static AnimationClip& MakeClip(const std::string& name, int32_t wrapMode = 0);
    // Sets the three local-position components of the path from linear keys (x moves, y and z stay 0).
    static void AnimateX(AnimationClip& clip, const std::string& path, const std::vector<std::pair<float, float>>& xKeys);
    static AnimationEvent MakeEvent(float time, const std::string& function);
    // A game object with an Animation component holding the clips (the first as default); playing
    // automatically off unless asked.
    static Animation& AddAnimation(GameObject& gameObject, const std::vector<AnimationClip*>& clips, bool playAutomatically = false);
    static GameObject& NewObject(const std::string& name, GameObject* parent = nullptr);
    static Transform& TransformOf(GameObject& gameObject);
    static Ref<EventNotes> AddNotes(GameObject& gameObject);
    static Ref<QuarnEngine::GameObject> WrapperOf(GameObject& gameObject);
    // The instance ID of the script asset of the component's class, 0 for none.
    static int32_t ScriptOf(QuarnEngine::ScriptBehaviour& component);

    SceneHarness harness;
};
} // namespace animtest
