#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/Enumerator.h"
#include "Runtime/Scripting/ScriptingWrapper.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/Behaviour.h"

namespace QuarnEngine
{
class AnimationClip;
class AnimationState;
class AnimationStateEnumerator;
class Transform;

// Which states a Play or CrossFade stops or fades: those of the played state's layer, or all.
enum class PlayMode : int32_t
{
    StopSameLayer = 0,
    StopAll = 4,
};

// When a queued animation starts: once the others have finished, or at once.
enum class QueueMode : int32_t
{
    CompleteOthers = 0,
    PlayNow = 1,
};

enum class AnimationBlendMode : int32_t
{
    Blend = 0,
    Additive = 1,
};

// The legacy animation component: plays named clips on its game object with cross-fades, blends and
// queues. Every member reads or writes the native component.
class Animation : public Behaviour
{
public:
    ~Animation() override;

    void set_wrapMode(WrapMode mode);
    void Stop();
    void Stop(const std::string& name);
    void Rewind();
    void Rewind(const std::string& name);
    // Applies the current pose without advancing time.
    void Sample();
    bool get_isPlaying();
    bool IsPlaying(const std::string& name);
    // The state of the name, or null.
    scripting::Ref<AnimationState> get_Item(const std::string& name);

    // Plays the default clip, or the named one.
    bool Play();
    bool Play(PlayMode mode);
    bool Play(const std::string& name);
    bool Play(const std::string& name, PlayMode mode);
    void CrossFade(const std::string& name);
    void CrossFade(const std::string& name, float fadeLength);
    void CrossFade(const std::string& name, float fadeLength, PlayMode mode);
    void Blend(const std::string& name);
    void Blend(const std::string& name, float targetWeight);
    void Blend(const std::string& name, float targetWeight, float fadeLength);
    scripting::Ref<AnimationState> CrossFadeQueued(const std::string& name);
    scripting::Ref<AnimationState> CrossFadeQueued(const std::string& name, float fadeLength);
    scripting::Ref<AnimationState> CrossFadeQueued(const std::string& name, float fadeLength, QueueMode queue);
    scripting::Ref<AnimationState> CrossFadeQueued(const std::string& name, float fadeLength, QueueMode queue, PlayMode mode);
    scripting::Ref<AnimationState> PlayQueued(const std::string& name);
    scripting::Ref<AnimationState> PlayQueued(const std::string& name, QueueMode queue);
    scripting::Ref<AnimationState> PlayQueued(const std::string& name, QueueMode queue, PlayMode mode);
    void AddClip(const scripting::Ref<AnimationClip>& clip, const std::string& newName);
    void AddClip(const scripting::Ref<AnimationClip>& clip, const std::string& newName, int32_t firstFrame, int32_t lastFrame);
    void AddClip(const scripting::Ref<AnimationClip>& clip, const std::string& newName, int32_t firstFrame, int32_t lastFrame, bool addLoopFrame);
    bool PlayDefaultAnimation(PlayMode mode);

    // The states, walked in their current order.
    scripting::Ref<AnimationStateEnumerator> GetEnumerator();
    scripting::Ref<AnimationState> GetStateAtIndex(int32_t index);
    int32_t GetStateCount();
    bool get_animatePhysics();
    void set_animatePhysics(bool value);
};

// One clip's playback in an Animation component. The native state is held through handlePtr; members of
// a state that is gone raise System.NullReferenceException "GetRef".
class AnimationState : public ScriptingHandleObject
{
public:
    bool get_enabled();
    void set_enabled(bool value);
    void set_weight(float value);
    WrapMode get_wrapMode();
    void set_wrapMode(WrapMode mode);
    float get_time();
    void set_time(float seconds);
    // time = length × value.
    void set_normalizedTime(float value);
    void set_speed(float speed);
    float get_length();
    void set_layer(int32_t layer);
    // Limits the transform curves the state drives to the transform (and, recursively, its children).
    void AddMixingTransform(const scripting::Ref<Transform>& mix);
    void AddMixingTransform(const scripting::Ref<Transform>& mix, bool recursive);
    std::string get_name();
    void set_blendMode(AnimationBlendMode mode);
};

// The walk over an Animation component's states; the count is read again at every step.
class AnimationStateEnumerator final : public scripting::ScriptObject, public scripting::IEnumerator
{
public:
    AnimationStateEnumerator() = default;
    explicit AnimationStateEnumerator(scripting::Ref<Animation> walked) : owner(std::move(walked)) {}

    bool MoveNext() override;
    scripting::Value Current() const override;

    scripting::Ref<Animation> owner;
    int32_t index = -1;
};
} // namespace QuarnEngine
