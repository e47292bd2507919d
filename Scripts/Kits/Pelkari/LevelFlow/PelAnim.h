#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/ScriptBehaviour.h"

namespace PelLevelManager
{
enum class PelAnimWrapMode : int32_t
{
    Once = 0,
    Loop = 1,
    PingPong = 2,
    ClampForever = 3,
};

// The easing of an animation: (start, end, progress) -> value.
using PelEasingFunction = std::function<float(float, float, float)>;

// The curve of a new animation: a smooth step from (0, 0) to (1, 1).
scripting::Ref<QuarnEngine::AnimationCurve> PelDefaultAnimCurve();

class PelAnim;
using PelAnimList = scripting::List<scripting::Ref<PelAnim>>;

#define PEL_ANIM_FIELDS(FIELD)                                                                     \
    FIELD(public, std::string, animationName, PelAnim::kDefaultName)                               \
    FIELD(public, int32_t, easing, 4)                                                              \
    FIELD(public, bool, useCustomCurve, false)                                                     \
    FIELD(public, scripting::Ref<QuarnEngine::AnimationCurve>, customCurve, PelDefaultAnimCurve()) \
    FIELD(public, float, duration, 1.0f)                                                           \
    FIELD(public, float, delay, 0.0f)                                                              \
    FIELD(public, float, offset, 0.0f)                                                             \
    FIELD(public, PelAnimWrapMode, wrapMode, PelAnimWrapMode::Once)                                \
    FIELD(public, bool, queue, false)                                                              \
    FIELD(public, bool, playOnStart, false)                                                        \
    FIELD(public, bool, destroyObjectOnFinish, false)                                              \
    FIELD(public, bool, sendMessageOnFinish, false)                                                \
    FIELD(public, scripting::Ref<QuarnEngine::GameObject>, messageReceiver, )                      \
    FIELD(public, std::string, messageName, )                                                      \
    FIELD(public, bool, playAnimationOnFinish, false)                                              \
    FIELD(public, std::string, animationOnFinish, )                                                \
    FIELD(public, bool, resetAnimationOnFinish, false)                                             \
    FIELD(public, bool, ignoreTimeScale, false)                                                    \
    FIELD(protected, float, delayElapsed, 0.0f)                                                    \
    FIELD(protected, float, animationTime, 0.0f)                                                   \
    FIELD(protected, bool, skipNextUpdate, true)                                                   \
    FIELD(protected, bool, startHandled, false)                                                    \
    FIELD(protected, bool, originSaved, false)                                                     \
    FIELD(protected, std::string, playNext, )                                                      \
    FIELD(protected, float, lastRealtime, 0.0f)                                                    \
    FIELD(protected, bool, isPlaying, false)                                                       \
    FIELD(protected, bool, isWaiting, false)

// The base of the level screens' small property animations: a named run of a duration after a delay,
// eased by the tweening library's curves (or a custom curve), once, looped, back and forth or held at
// its end, on scaled or real time. A finished single run can send a message, play other animations by
// name and destroy its object. Several may sit on one object; the statics address them by name.
class PelAnim : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PelAnim, PEL_ANIM_FIELDS);
    using WrapMode = PelAnimWrapMode;
    static constexpr const char* kDefaultName = "Animation";

    PelAnim();
    ~PelAnim() override;

    virtual void Start();
    void Update();

    // Writes the animated property for the progress (0 at the start of a run, 1 at its end).
    virtual void Apply(float progress) = 0;
    // Records the property's value at the start of a run.
    virtual void OnAnimationStart() = 0;
    // Records the property's value before any run.
    virtual void SaveOrigin() { originSaved = true; }

    void Play();
    void PlayNow();
    void Stop() { isPlaying = false; }
    void Reset();
    PelEasingFunction GetEasingFunction();
    float GetDeltaTime();
    void StartAnimation();
    void Finish();

    bool get_isPlaying() const { return isPlaying; }
    void set_isPlaying(bool value) { isPlaying = value; }
    bool get_isWaiting() const { return isWaiting; }
    void set_isWaiting(bool value) { isWaiting = value; }
    float get_animationTime() const { return animationTime; }
    void set_animationTime(float value) { animationTime = value; }
    float get_delayElapsed() const { return delayElapsed; }
    const std::string& get_playNext() const { return playNext; }

    // The animations of the object named so (ordinal comparison), in component order; each static
    // answers how many there were.
    static int32_t PlayAll(const scripting::Ref<QuarnEngine::GameObject>& object, const std::string& name, bool reset);
    static int32_t PlayAllNow(const scripting::Ref<QuarnEngine::GameObject>& object, const std::string& name, bool reset);
    static int32_t StopAll(const scripting::Ref<QuarnEngine::GameObject>& object, const std::string& name);
    static scripting::Ref<PelAnimList> FindAll(const scripting::Ref<QuarnEngine::GameObject>& object, const std::string& name);
    static scripting::Ref<PelAnimList> FindAll(const scripting::Ref<QuarnEngine::GameObject>& object);
    // The first animation of the class (subclasses included) on the object that is playing, or null.
    template<class T>
    static scripting::Ref<T> FindPlaying(const scripting::Ref<QuarnEngine::GameObject>& object)
    {
        const auto all = object->GetComponents<T>();
        for (int32_t i = 0; i < all->Length(); ++i)
            if (const scripting::Ref<T>& anim = (*all)[i]; anim && anim->get_isPlaying())
                return anim;
        return nullptr;
    }

protected:
    // The first other animation of this animation's own class on the object that is playing.
    scripting::Ref<PelAnim> FindPlayingOfOwnClass();

private:
    // A duration of 0 has no time to run through: progress 1 (0 / 0 would apply NaN to the property).
    float Progress(float time) const;
};
} // namespace PelLevelManager
