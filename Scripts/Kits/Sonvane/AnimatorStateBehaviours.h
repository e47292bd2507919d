#pragma once
#include <cstdint>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Scripts/Engine/Animator.h"
#include "Scripts/Engine/AnimatorInfo.h"

namespace Sonvane
{
#define ANIMATOR_STATE_CUSTOM_EVENTS_FIELDS(FIELD) \
    FIELD(public, std::string, enterCustomEvent, ) \
    FIELD(public, std::string, exitCustomEvent, )

// On an animator state: fires one custom event of the audio manager when the animator enters the
// state and another when it leaves, both from the animator's position.
class AnimatorStateCustomEvents : public QuarnEngine::StateMachineBehaviour
{
    SCRIPT_DECLARE_FIELDS(AnimatorStateCustomEvents, ANIMATOR_STATE_CUSTOM_EVENTS_FIELDS);
    AnimatorStateCustomEvents();
    ~AnimatorStateCustomEvents() override;

    void OnStateEnter(const scripting::Ref<QuarnEngine::Animator>& animator, QuarnEngine::AnimatorStateInfo info, int32_t layer);
    void OnStateExit(const scripting::Ref<QuarnEngine::Animator>& animator, QuarnEngine::AnimatorStateInfo info, int32_t layer);
};

#define ANIMATOR_STATE_SOUNDS_FIELDS(FIELD)            \
    FIELD(public, bool, followAnimatorObject, false)   \
    FIELD(public, std::string, enterSoundGroup, )      \
    FIELD(public, std::string, exitSoundGroup, )

// On an animator state: plays one sound group through the audio manager when the animator enters the
// state and another when it leaves, at the animator's transform or following it.
class AnimatorStateSounds : public QuarnEngine::StateMachineBehaviour
{
    SCRIPT_DECLARE_FIELDS(AnimatorStateSounds, ANIMATOR_STATE_SOUNDS_FIELDS);
    AnimatorStateSounds();
    ~AnimatorStateSounds() override;

    void OnStateEnter(const scripting::Ref<QuarnEngine::Animator>& animator, QuarnEngine::AnimatorStateInfo info, int32_t layer);
    void OnStateExit(const scripting::Ref<QuarnEngine::Animator>& animator, QuarnEngine::AnimatorStateInfo info, int32_t layer);

private:
    void Play(const scripting::Ref<QuarnEngine::Animator>& animator, const std::string& groupName) const;
};
} // namespace Sonvane
