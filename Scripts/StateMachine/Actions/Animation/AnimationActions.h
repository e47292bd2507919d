/*
 * Declares state machine actions that act on an Animation component, each as a macro listing its
 * fields followed by a class that expands the list. On Enter an action resolves its target from
 * gameObject, obtains the component, finds the named state where it needs one, and applies its
 * settings. Some classes derive from FsmAction and look the component up themselves; the others go
 * through CachedComponentAction, whose cache must be refreshed before the component is used.
 * Actions that wait or repeat continue in Tick, and those with something to undo or stop do it in
 * Leave.
 */
#pragma once
#include <cstdint>

#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/Animation.h"
#include "Scripts/Engine/AnimationClip.h"
#include "Scripts/Engine/AnimationCurve.h"
#include "Scripts/StateMachine/Actions/Base/CachedComponentAction.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmDelayedEvent.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// State actions over the legacy animation component of a target object and its named states: adding
// clips and mixing transforms, playing and cross-fading, blending, enabling, setting a state's speed,
// time, weight and settings, rewinding, stopping, and capturing a hierarchy's pose as a clip.
namespace Quarn::StateMachine::Actions
{
// The warning lead-ins; each is followed by the animation or object name.
inline constexpr const char* kMissingAnimationLeadIn = "Missing animation: ";
// Completed with the target object's name by SetAnimationSettings.
inline constexpr const char* kSettingsMissingComponentLeadIn = "Missing animation component: ";
// The same situation in BlendAnimation, which has its own wording and is also completed with the
// object's name.
inline constexpr const char* kBlendMissingComponentLeadIn = "Missing Animation component on GameObject: ";
// Written as it stands, with no name appended, because the missing name is the problem being
// reported.
inline constexpr const char* kPlayAnimationNoName = "Missing animation name!";
// Also written as it stands, by EnableAnimation, and as an error instead of a warning.
inline constexpr const char* kEnableAnimationNoComponent = "Missing animation component!";
inline constexpr const char* kAddClipNoComponent = "Missing animation component to add the clip to: ";

// The target field shared by the lists below. FIELD takes access, type, name, default value and a
// chain of attributes; an empty default leaves the reference null. The name gameObject must stay
// the same across actions, because the shared templates for playing and for finding a state read
// it by that name.
#define ANIMATION_TARGET(FIELD, tooltip)                                                                           \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>()                \
              .Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Animation>()).Attr<FsmTooltipAttribute>(tooltip))
// The same field without a tooltip, used by the rewind, speed, time, weight and stop actions. A
// change to the target's attributes has to be made in both macros.
#define ANIMATION_TARGET_UNTITLED(FIELD)                                                                           \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>()                \
              .Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::Animation>()))
// Begins with a dot so that it can be placed anywhere in an attribute chain, as the first
// attribute or between others.
#define ANIMATION_NAME_HINT .Attr<FsmUiHintAttribute>(FsmUiHint::Animation)
// Names AnimationClip as the object type of a field whose C++ type is the general FsmObject. It is
// an attribute only, so code that reads such a field still has to cast the value.
#define ANIMATION_CLIP_TYPE .Attr<FsmObjectTypeAttribute>(scripting::ClassOf<QuarnEngine::AnimationClip>())

// The list is expanded in the class and again where the class is registered, so a field is added
// or changed only here. The two frames work as a pair: with both at 0 the clip is added untrimmed
// and addLoopFrame has no effect.
#define ADD_ANIMATION_CLIP_FIELDS(FIELD)                                                                           \
    ANIMATION_TARGET(FIELD, "The GameObject to add the Animation Clip to.")                                        \
    FIELD(public, scripting::Ref<FsmObject>, animationClip, , .Attr<FsmRequiredFieldAttribute>() ANIMATION_CLIP_TYPE \
              .Attr<FsmTooltipAttribute>("The animation clip to add. NOTE: Make sure the clip is compatible with the object's hierarchy.")) \
    FIELD(public, scripting::Ref<FsmString>, animationName, , .Attr<FsmRequiredFieldAttribute>()                    \
              .Attr<FsmTooltipAttribute>("Name the animation. Used by other actions to reference this animation."))  \
    FIELD(public, scripting::Ref<FsmInteger>, firstFrame, ,                                                        \
          .Attr<FsmTooltipAttribute>("Optionally trim the animation by specifying a first and last frame."))        \
    FIELD(public, scripting::Ref<FsmInteger>, lastFrame, ,                                                         \
          .Attr<FsmTooltipAttribute>("Optionally trim the animation by specifying a first and last frame."))        \
    FIELD(public, scripting::Ref<FsmBool>, addLoopFrame, , .Attr<FsmTooltipAttribute>("Add an extra looping frame that matches the first frame."))

// A target without an animation component gets a warning and no clip.
class AddAnimationClip : public FsmAction
{
    // Expands the list above into the members, which is why the fields are not visible in the
    // class body. The other actions do the same with their own lists.
    SCRIPT_DECLARE_FIELDS(AddAnimationClip, ADD_ANIMATION_CLIP_FIELDS);
    ~AddAnimationClip() override;
    // Sets the public fields to the values of a newly added action. Enter copes with the
    // references left null here, so defaults can be entered without being filled in.
    void RestoreDefaults() override;
    void Enter() override;
};

// The transform is given as a path of names separated by slashes and is looked up below the
// target's own transform, so the path does not include the target itself.
#define ADD_MIXING_TRANSFORM_FIELDS(FIELD)                                                                         \
    ANIMATION_TARGET(FIELD, "The GameObject playing the animation.")                                               \
    FIELD(public, scripting::Ref<FsmString>, animationName, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>( \
              "The name of the animation to mix. NOTE: The animation should already be added to the Animation Component on the GameObject.")) \
    FIELD(public, scripting::Ref<FsmString>, transform, ,                                                          \
          .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The mixing transform. E.g., root/upper_body/left_shoulder")) \
    FIELD(public, scripting::Ref<FsmBool>, recursive, ,                                                            \
          .Attr<FsmTooltipAttribute>("If recursive is true all children of the mix transform will also be animated."))

// Restricts a named state to part of the hierarchy. It runs once on entering, and a missing
// component or state is passed over without a message.
class AddMixingTransform : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AddMixingTransform, ADD_MIXING_TRANSFORM_FIELDS);
    ~AddMixingTransform() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// The two modes are plain values and are always applied, while speed and layer are variables that
// can be cleared to leave the state's own value alone. That difference is why only the modes carry
// a default in this list.
#define SET_ANIMATION_SETTINGS_FIELDS(FIELD)                                                                       \
    ANIMATION_TARGET(FIELD, "A GameObject with an Animation Component.")                                           \
    FIELD(public, scripting::Ref<FsmString>, animationName, ,                                                      \
          .Attr<FsmRequiredFieldAttribute>() ANIMATION_NAME_HINT.Attr<FsmTooltipAttribute>("The name of the animation.")) \
    FIELD(public, QuarnEngine::WrapMode, wrapMode, QuarnEngine::WrapMode::Loop,                                    \
          .Attr<FsmTooltipAttribute>("The behavior of the animation when it wraps."))                               \
    FIELD(public, QuarnEngine::AnimationBlendMode, blendMode, QuarnEngine::AnimationBlendMode::Blend,              \
          .Attr<FsmTooltipAttribute>("How the animation is blended with other animations on the Game Object."))     \
    FIELD(public, scripting::Ref<FsmFloat>, speed, ,                                                               \
          .Attr<FsmTooltipAttribute>("The speed of the animation. 1 = normal; 2 = double speed..."))                \
    FIELD(public, scripting::Ref<FsmInteger>, layer, , .Attr<FsmTooltipAttribute>("The animation layer"))

// Applies its settings a single time on entering and has no Tick, so a later change to the speed
// or layer variable is not picked up until the state is entered again.
class SetAnimationSettings : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetAnimationSettings, SET_ANIMATION_SETTINGS_FIELDS);
    ~SetAnimationSettings() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// The time field is the length of the blend only and does not decide when finishEvent is raised.
// The private delayedFinishEvent holds the pending event between Enter and Tick; it is null while
// nothing is pending.
#define BLEND_ANIMATION_FIELDS(FIELD)                                                                              \
    ANIMATION_TARGET(FIELD, "The GameObject to animate.")                                                          \
    FIELD(public, scripting::Ref<FsmString>, animationName, ,                                                      \
          .Attr<FsmRequiredFieldAttribute>() ANIMATION_NAME_HINT.Attr<FsmTooltipAttribute>("The name of the animation to blend.")) \
    FIELD(public, scripting::Ref<FsmFloat>, targetWeight, ,                                                        \
          .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Target weight to blend to."))               \
    FIELD(public, scripting::Ref<FsmFloat>, time, ,                                                                \
          .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("How long should the blend take."))          \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , .Attr<FsmTooltipAttribute>("Event to send when the blend has finished.")) \
    FIELD(private, scripting::Ref<FsmDelayedEvent>, delayedFinishEvent, )

// With a finish event, stays active until the event, delayed by the state's length, has been raised.
class BlendAnimation : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(BlendAnimation, BLEND_ANIMATION_FIELDS);
    ~BlendAnimation() override;
    void RestoreDefaults() override;
    void Enter() override;
    // Needed only while a delayed finish event is pending; it ends the action once that event is
    // done.
    void Tick() override;
};

// The flags choose which of the local properties get curves, for the whole hierarchy alike. By
// default only rotation is captured. The result variable is required because the new clip is
// delivered nowhere else.
#define CAPTURE_POSE_AS_ANIMATION_CLIP_FIELDS(FIELD)                                                               \
    ANIMATION_TARGET(FIELD, "The GameObject root of the hierarchy to capture.")                                    \
    FIELD(public, scripting::Ref<FsmBool>, position, , .Attr<FsmTooltipAttribute>("Capture position keys."))       \
    FIELD(public, scripting::Ref<FsmBool>, rotation, , .Attr<FsmTooltipAttribute>("Capture rotation keys."))       \
    FIELD(public, scripting::Ref<FsmBool>, scale, , .Attr<FsmTooltipAttribute>("Capture scale keys."))             \
    FIELD(public, scripting::Ref<FsmObject>, storeAnimationClip, , .Attr<FsmRequiredFieldAttribute>()              \
              .Attr<FsmUiHintAttribute>(FsmUiHint::Variable) ANIMATION_CLIP_TYPE                                   \
              .Attr<FsmTooltipAttribute>("Store the result in an Object variable of type AnimationClip."))

// Turns the present pose of the transforms below the target into a clip of constant curves. The
// target's own transform is left out, and the paths in the clip are relative to it, so the clip
// fits an object with the same child names.
class CapturePoseAsAnimationClip : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(CapturePoseAsAnimationClip, CAPTURE_POSE_AS_ANIMATION_CLIP_FIELDS);
    ~CapturePoseAsAnimationClip() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// The private state is found on entering and used again on leaving, so that Leave works on the
// state that Enter changed even if the name variable has changed since.
#define ENABLE_ANIMATION_FIELDS(FIELD)                                                                             \
    ANIMATION_TARGET(FIELD, "The GameObject playing the animation.")                                               \
    FIELD(public, scripting::Ref<FsmString>, animationName, ,                                                      \
          .Attr<FsmRequiredFieldAttribute>() ANIMATION_NAME_HINT.Attr<FsmTooltipAttribute>("The name of the animation to enable/disable.")) \
    FIELD(public, scripting::Ref<FsmBool>, enable, ,                                                               \
          .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Set to True to enable, False to disable.")) \
    FIELD(public, scripting::Ref<FsmBool>, resetOnExit, ,                                                          \
          .Attr<FsmTooltipAttribute>("Reset the initial enabled state when exiting the state."))                    \
    FIELD(private, scripting::Ref<QuarnEngine::AnimationState>, state, )

// Finishes on entering but may still act in Leave, where resetOnExit is read. With enable true and
// resetOnExit true, the state is enabled on entering and disabled on leaving, whatever it was
// before.
class EnableAnimation : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(EnableAnimation, ENABLE_ANIMATION_FIELDS);
    ~EnableAnimation() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Leave() override;

private:
    // The component the remembered state belongs to; run-time only.
    scripting::Ref<QuarnEngine::Animation> stateOwner;
};

// Options common to the two playing actions, kept in one macro because shared templates read them
// by these names; a field renamed here must be renamed there too. The private state and startTime
// describe the current run: Enter sets them and Tick compares the state's time with startTime to
// tell a loop from a run that began past the end.
#define ANIMATION_PLAY_OPTIONS(FIELD)                                                                              \
    FIELD(public, QuarnEngine::PlayMode, playMode, QuarnEngine::PlayMode::StopAll,                                 \
          .Attr<FsmTooltipAttribute>("How to treat previously playing animations."))                                \
    FIELD(public, scripting::Ref<FsmFloat>, blendTime, , .Attr<FsmTooltipAttribute>("Time taken to blend to this animation.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , .Attr<FsmTooltipAttribute>(                         \
              "Event to send when the animation is finished playing. NOTE: Not sent with Loop or PingPong wrap modes!")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, loopEvent, , .Attr<FsmTooltipAttribute>(                           \
              "Event to send when the animation loops. If you want to send this event to another FSM use Set Event Target. NOTE: This event is only sent with Loop and PingPong wrap modes.")) \
    FIELD(public, bool, stopOnExit, false, .Attr<FsmTooltipAttribute>("Stop playing the animation when this state is exited.")) \
    FIELD(private, scripting::Ref<QuarnEngine::AnimationState>, state, )                                            \
    FIELD(private, float, startTime, 0.0f)

// The name carries no required attribute. An empty one is caught on entering, with a warning, and
// ends the action.
#define PLAY_ANIMATION_FIELDS(FIELD)                                                                               \
    ANIMATION_TARGET(FIELD, "Game Object to play the animation on.")                                               \
    FIELD(public, scripting::Ref<FsmString>, animationName, , ANIMATION_NAME_HINT.Attr<FsmTooltipAttribute>("The name of the animation to play.")) \
    ANIMATION_PLAY_OPTIONS(FIELD)

// Stays active while its state plays: raises finishEvent when it ends and loopEvent while it loops.
class PlayAnimation : public CachedComponentAction<QuarnEngine::Animation>
{
    SCRIPT_DECLARE_FIELDS(PlayAnimation, PLAY_ANIMATION_FIELDS);
    ~PlayAnimation() override;
    void RestoreDefaults() override;
    // Leaves the action active only if the state was found and started; a missing component, name
    // or state ends it at once.
    void Enter() override;
    // Watches the running state. The action ends when the engine has disabled the state, or, for
    // ClampForever, when its time has passed its length.
    void Tick() override;
    // Stops the named animation only when stopOnExit is set; otherwise it plays on after the state
    // is left.
    void Leave() override;
};

// Names and weights are parallel arrays: weight 0 belongs to name 0, and so on. The compound array
// attribute presents them as one list, but their lengths are still separate, so Enter checks the
// picked index against the names.
#define PLAY_RANDOM_ANIMATION_FIELDS(FIELD)                                                                        \
    ANIMATION_TARGET(FIELD, "Game Object to play the animation on.")                                               \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmString>>>, animations, ,                       \
          .Attr<FsmCompoundArrayAttribute>("Animations", "Animation", "Weight") ANIMATION_NAME_HINT)                \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmFloat>>>, weights, , .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f)) \
    ANIMATION_PLAY_OPTIONS(FIELD)

// A weighted pick among the names, played as PlayAnimation plays its one; a pick beyond the names
// (more weights than names) plays nothing.
class PlayRandomAnimation : public CachedComponentAction<QuarnEngine::Animation>
{
    SCRIPT_DECLARE_FIELDS(PlayRandomAnimation, PLAY_RANDOM_ANIMATION_FIELDS);
    ~PlayRandomAnimation() override;
    void RestoreDefaults() override;
    // Picks anew on each entry, so entering the state repeatedly can play different animations.
    void Enter() override;
    void Tick() override;
    // Stops the animation that was picked, taking its name from the remembered state, since the
    // list alone does not tell which one was chosen.
    void Leave() override;
};

// Unlike the adding action there is no recursive field; the call is always made as recursive.
#define REMOVE_MIXING_TRANSFORM_FIELDS(FIELD)                                                                      \
    ANIMATION_TARGET(FIELD, "The GameObject playing the animation.")                                               \
    FIELD(public, scripting::Ref<FsmString>, animationName, ,                                                      \
          .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("The name of the animation."))              \
    FIELD(public, scripting::Ref<FsmString>, transform, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>( \
              "The mixing transform to remove. E.g., root/upper_body/left_shoulder"))

// Works through the component cache, where AddMixingTransform looks the component up itself. The
// path is resolved below the target in the same way for both.
class RemoveMixingTransform : public CachedComponentAction<QuarnEngine::Animation>
{
    SCRIPT_DECLARE_FIELDS(RemoveMixingTransform, REMOVE_MIXING_TRANSFORM_FIELDS);
    ~RemoveMixingTransform() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// The name has no required attribute, and an empty one makes the action do nothing.
#define REWIND_ANIMATION_FIELDS(FIELD)                                                                             \
    ANIMATION_TARGET_UNTITLED(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmString>, animationName, , ANIMATION_NAME_HINT)

// Rewinds a single named animation once on entering. It does not start or stop it, and the
// component is asked by name without a check that the state exists.
class RewindAnimation : public CachedComponentAction<QuarnEngine::Animation>
{
    SCRIPT_DECLARE_FIELDS(RewindAnimation, REWIND_ANIMATION_FIELDS);
    ~RewindAnimation() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// The name everyFrame, like animationName, is used alike in the speed, time and weight lists. A
// cleared speed variable counts as 1, the normal speed.
#define SET_ANIMATION_SPEED_FIELDS(FIELD)                                                                          \
    ANIMATION_TARGET_UNTITLED(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmString>, animationName, , .Attr<FsmRequiredFieldAttribute>() ANIMATION_NAME_HINT)   \
    FIELD(public, scripting::Ref<FsmFloat>, speed, , )                                                             \
    FIELD(public, bool, everyFrame, false, )

// Sets the speed of one state, on entering and, with everyFrame, on later ticks. The state is not
// remembered between ticks, so there is no reference to clear when the component goes away.
class SetAnimationSpeed : public CachedComponentAction<QuarnEngine::Animation>
{
    SCRIPT_DECLARE_FIELDS(SetAnimationSpeed, SET_ANIMATION_SPEED_FIELDS);
    ~SetAnimationSpeed() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // The single write shared by Enter and Tick, so that both follow the same checks and fallback.
    void Apply();
};

// With normalized set, time is a fraction of the animation's length, 0 being the start and 1 the
// end; otherwise it is a time in the state's own units. A cleared time variable counts as 0 either
// way.
#define SET_ANIMATION_TIME_FIELDS(FIELD)                                                                           \
    ANIMATION_TARGET_UNTITLED(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmString>, animationName, , .Attr<FsmRequiredFieldAttribute>() ANIMATION_NAME_HINT)   \
    FIELD(public, scripting::Ref<FsmFloat>, time, , )                                                              \
    FIELD(public, bool, normalized, false, )                                                                       \
    FIELD(public, bool, everyFrame, false, )

// Places an animation at a chosen time. Unlike the speed and weight actions it also plays the
// animation, so it can be used on one that is not running. With everyFrame it sets the state's
// speed to 0 as well, so that the time comes from the variable alone.
class SetAnimationTime : public CachedComponentAction<QuarnEngine::Animation>
{
    SCRIPT_DECLARE_FIELDS(SetAnimationTime, SET_ANIMATION_TIME_FIELDS);
    ~SetAnimationTime() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // Does its own state lookup instead of using the helper of the speed and weight actions,
    // because the animation has to be played before its state is changed.
    void Apply();
};

// A cleared weight variable counts as 1, the same value as the default.
#define SET_ANIMATION_WEIGHT_FIELDS(FIELD)                                                                         \
    ANIMATION_TARGET_UNTITLED(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmString>, animationName, , .Attr<FsmRequiredFieldAttribute>() ANIMATION_NAME_HINT)   \
    FIELD(public, scripting::Ref<FsmFloat>, weight, , )                                                            \
    FIELD(public, bool, everyFrame, false, )

// Writes the weight directly in one step; for a gradual change over time there is BlendAnimation.
class SetAnimationWeight : public CachedComponentAction<QuarnEngine::Animation>
{
    SCRIPT_DECLARE_FIELDS(SetAnimationWeight, SET_ANIMATION_WEIGHT_FIELDS);
    ~SetAnimationWeight() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // Called from Enter and Tick alike. A state that cannot be found is reported and nothing is
    // written.
    void Apply();
};

// The name is optional here, and leaving it empty widens the action from one animation to all of
// them.
#define STOP_ANIMATION_FIELDS(FIELD)                                                                               \
    ANIMATION_TARGET_UNTITLED(FIELD)                                                                               \
    FIELD(public, scripting::Ref<FsmString>, animationName, ,                                                      \
          ANIMATION_NAME_HINT.Attr<FsmTooltipAttribute>("Leave empty to stop all playing animations."))

// Ends on entering and keeps nothing, so leaving the state does not restart what was stopped.
class StopAnimation : public CachedComponentAction<QuarnEngine::Animation>
{
    SCRIPT_DECLARE_FIELDS(StopAnimation, STOP_ANIMATION_FIELDS);
    ~StopAnimation() override;
    void RestoreDefaults() override;
    void Enter() override;
};
} // namespace Quarn::StateMachine::Actions
