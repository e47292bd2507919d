/*
 * Answers who fired an animation event and describes the event class to the script runtime. The
 * getters compare the recorded source with the one they serve, log an error on a mismatch, then
 * return the stored field either way. The registration binds the public data as fields and the
 * sender as private fields behind get-only properties.
 */
#include "Scripts/Engine/AnimationEvent.h"

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Platform/ScriptRuntime/ObsoleteAttribute.h"
#include "Scripts/Engine/Animation.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Object.h"

namespace QuarnEngine
{
scripting::Ref<AnimationState> AnimationEvent::get_animationState()
{
    // A script-made event has source 0, so it logs here just as an Animator's event with source 2
    // does; only source 1 is quiet.
    if (source != kSourceLegacy)
        Debug::LogError(scripting::Box(std::string("AnimationEvent was not fired by the legacy Animation component: it has no animation state.")));
    return stateSender;
}

AnimatorStateInfo AnimationEvent::get_animatorStateInfo()
{
    // Only source 2 passes quietly. The record returned after the error holds its defaults unless
    // something has filled it.
    if (source != kSourceAnimator)
        Debug::LogError(scripting::Box(std::string("AnimationEvent was not fired by an Animator: it has no animator state information.")));
    return stateInfo;
}

AnimatorClipInfo AnimationEvent::get_animatorClipInfo()
{
    if (source != kSourceAnimator)
        Debug::LogError(scripting::Box(std::string("AnimationEvent was not fired by an Animator: it has no animator clip information.")));
    return clipInfo;
}
} // namespace QuarnEngine

SCRIPT_REGISTER_CLASS(QuarnEngine::AnimationEvent, "QuarnEngine.dll", "QuarnEngine", "AnimationEvent")
{
    using QuarnEngine::AnimationEvent;
    // The fields in the order the native side fills them.
    c.Field("time", &AnimationEvent::time);
    c.Field("functionName", &AnimationEvent::functionName);
    c.Field("stringParameter", &AnimationEvent::stringParameter);
    c.Field("objectReferenceParameter", &AnimationEvent::objectReferenceParameter);
    c.Field("floatParameter", &AnimationEvent::floatParameter);
    c.Field("intParameter", &AnimationEvent::intParameter);
    c.Field("messageOptions", &AnimationEvent::messageOptions);
    // Private to scripts, which learn of the source only through the two firedBy properties.
    c.Field("source", &AnimationEvent::source, scripting::kFieldPrivate);
    c.Field("stateSender", &AnimationEvent::stateSender, scripting::kFieldPrivate);
    c.Field("stateInfo", &AnimationEvent::stateInfo, scripting::kFieldPrivate);
    c.Field("clipInfo", &AnimationEvent::clipInfo, scripting::kFieldPrivate);
    // Shares storage with stringParameter, so a write through either name shows in both.
    c.Property<&AnimationEvent::get_data, &AnimationEvent::set_data>("data").Attr<System::ObsoleteAttribute>(std::string("Use stringParameter instead"));
    c.Property<&AnimationEvent::get_firedByLegacyAnimation>("firedByLegacyAnimation");
    c.Property<&AnimationEvent::get_firedByAnimator>("firedByAnimator");
    c.Property<&AnimationEvent::get_animationState>("animationState");
    c.Property<&AnimationEvent::get_animatorStateInfo>("animatorStateInfo");
    c.Property<&AnimationEvent::get_animatorClipInfo>("animatorClipInfo");
}
