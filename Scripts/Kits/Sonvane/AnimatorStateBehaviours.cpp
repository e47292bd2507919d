/*
 * Turns animator state changes into calls on the audio manager. Entering or leaving a state runs a
 * handler that picks the configured name, resolves the animator's transform and passes both on:
 * one class fires custom events, the other plays sound groups. Neither class keeps anything
 * between calls beyond its configured fields.
 */
#include "Scripts/Kits/Sonvane/AnimatorStateBehaviours.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"

namespace Sonvane
{
namespace
{
// The animator's transform while the animator exists; the engine calls these only for a live one.
scripting::Ref<QuarnEngine::Transform> AnimatorTransformOf(const scripting::Ref<QuarnEngine::Animator>& animator)
{
    // The engine's own test is used rather than a null comparison, as a reference can outlive the
    // object it names.
    if (!QuarnEngine::Object::OperatorBool(animator))
        return nullptr;
    return animator->get_transform();
}

void FireFromAnimator(const scripting::Ref<QuarnEngine::Animator>& animator, const std::string& eventName)
{
    // Only the position at this moment is passed on, so the event does not follow the animator
    // afterwards.
    const scripting::Ref<QuarnEngine::Transform> transform = AnimatorTransformOf(animator);
    if (transform == nullptr)
        return;
    SonvaneManager::FireCustomEvent(eventName, transform->get_position(), true);
}
} // namespace

AnimatorStateCustomEvents::AnimatorStateCustomEvents() = default;
AnimatorStateCustomEvents::~AnimatorStateCustomEvents() = default;

void AnimatorStateCustomEvents::OnStateEnter(const scripting::Ref<QuarnEngine::Animator>& animator, QuarnEngine::AnimatorStateInfo, int32_t)
{
    // State info and layer are ignored: the same event fires on whichever layer the state sits.
    // The name is passed on unchecked, even when empty.
    FireFromAnimator(animator, enterCustomEvent);
}

void AnimatorStateCustomEvents::OnStateExit(const scripting::Ref<QuarnEngine::Animator>& animator, QuarnEngine::AnimatorStateInfo, int32_t)
{
    FireFromAnimator(animator, exitCustomEvent);
}

AnimatorStateSounds::AnimatorStateSounds() = default;
AnimatorStateSounds::~AnimatorStateSounds() = default;

void AnimatorStateSounds::OnStateEnter(const scripting::Ref<QuarnEngine::Animator>& animator, QuarnEngine::AnimatorStateInfo, int32_t)
{
    // Enter and exit share Play and differ only in the group name they hand it.
    Play(animator, enterSoundGroup);
}

void AnimatorStateSounds::OnStateExit(const scripting::Ref<QuarnEngine::Animator>& animator, QuarnEngine::AnimatorStateInfo, int32_t)
{
    Play(animator, exitSoundGroup);
}

void AnimatorStateSounds::Play(const scripting::Ref<QuarnEngine::Animator>& animator, const std::string& groupName) const
{
    const scripting::Ref<QuarnEngine::Transform> transform = AnimatorTransformOf(animator);
    if (transform == nullptr)
        return;
    // Both calls take the same arguments, so the flag decides only whether the sound follows the
    // transform or plays at it. It is false by default, which selects the second call.
    if (followAnimatorObject)
        SonvaneManager::PlaySoundFollowTransform(groupName, transform, 1.0f, std::nullopt, 0.0f, "");
    else
        SonvaneManager::PlaySoundAtTransform(groupName, transform, 1.0f, std::nullopt, 0.0f, "");
}
} // namespace Sonvane

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::AnimatorStateCustomEvents, Sonvane::kSonvaneLibrary, "AnimatorStateCustomEvents",
                               ANIMATOR_STATE_CUSTOM_EVENTS_FIELDS)
{
    c.Base<QuarnEngine::StateMachineBehaviour>();
    // The strings are the names the script runtime sees; renaming the C++ method does not change
    // them.
    c.Method<&Sonvane::AnimatorStateCustomEvents::OnStateEnter>("OnStateEnter");
    c.Method<&Sonvane::AnimatorStateCustomEvents::OnStateExit>("OnStateExit");
}

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::AnimatorStateSounds, Sonvane::kSonvaneLibrary, "AnimatorStateSounds", ANIMATOR_STATE_SOUNDS_FIELDS)
{
    c.Base<QuarnEngine::StateMachineBehaviour>();
    c.Method<&Sonvane::AnimatorStateSounds::OnStateEnter>("OnStateEnter");
    c.Method<&Sonvane::AnimatorStateSounds::OnStateExit>("OnStateExit");
}
