/*
 * Declares the state-machine actions that treat an animator as a player, each as an FsmAction
 * built from a field-list macro and a macro for its kind of step. A field list is written once and
 * expanded both in the class and in the ANIMATOR_ACTION entry of the source file, so the two stay
 * alike. Most classes here run once; those for speed and playback time carry an everyFrame switch
 * and use the repeating ops. For recorded playback the actions are used in order: start recording,
 * stop recording, start playback, set the playback time, stop playback.
 */
#pragma once
#include <cstdint>

#include "Scripts/StateMachine/Actions/Animator/AnimatorActionSupport.h"

// The animator as a player: playing and cross-fading to states, recording and playing back frames,
// speed and playback time, culling mode and root motion.
namespace Quarn::StateMachine::Actions
{
// FIELD is itself a macro passed in by whoever expands the list. Its arguments are the access, the
// type, the member's name, an initial value that may be left empty, and the attributes, which are
// written side by side without commas. The target field opens the list and the cache field closes
// it, as in the other lists here.
#define ANIMATOR_CROSS_FADE_FIELDS(FIELD)                                                                                 \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                           \
    FIELD(public, scripting::Ref<FsmString>, stateName, , FSM_TIP("The name of the state that will be played."))           \
    FIELD(public, scripting::Ref<FsmFloat>, transitionDuration, , FSM_TIP("The duration of the transition. Value is in source state normalized time.")) \
    FIELD(public, scripting::Ref<FsmInteger>, layer, , FSM_TIP("Layer index containing the destination state. Leave to none to ignore")) \
    FIELD(public, scripting::Ref<FsmFloat>, normalizedTime, , FSM_TIP("Start time of the current destination state. Value is in source state normalized time, should be between 0 and 1.")) \
    ANIMATOR_CACHE_FIELD(FIELD)

// Cross-fades to the state by its name's hash; a None layer is -1 and a None start time negative
// infinity, which the engine reads as not given.
class AnimatorCrossFade : public FsmAction
{
    // Expands the list into the class's members; to add a setting, extend the list and give it a
    // starting value in RestoreDefaults.
    SCRIPT_DECLARE_FIELDS(AnimatorCrossFade, ANIMATOR_CROSS_FADE_FIELDS);
    // Must stay paired with ANIMATOR_ONCE_STEPS's counterpart in the source file,
    // ANIMATOR_DEFINE_ONCE_STEPS, which is given this class's name.
    ANIMATOR_ONCE_OPS
};

// The same settings as for a cross-fade but without a duration, since Play takes none.
#define ANIMATOR_PLAY_FIELDS(FIELD)                                                                                       \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                           \
    FIELD(public, scripting::Ref<FsmString>, stateName, , FSM_TIP("The name of the state that will be played."))           \
    FIELD(public, scripting::Ref<FsmInteger>, layer, , FSM_TIP("The layer where the state is."))                           \
    FIELD(public, scripting::Ref<FsmFloat>, normalizedTime, , FSM_TIP("The normalized time at which the state will play")) \
    ANIMATOR_CACHE_FIELD(FIELD)

// Starts the state directly where AnimatorCrossFade blends into it. A None layer or start time is
// passed on in the same way, through the two request helpers in the source file.
class AnimatorPlay : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorPlay, ANIMATOR_PLAY_FIELDS);
    ANIMATOR_ONCE_OPS
};

// For actions that need nothing but an animator to act on. The start and stop of playback share
// it, so a field added here appears in both.
#define ANIMATOR_TARGET_ONLY_FIELDS(FIELD) \
    ANIMATOR_TARGET_FIELD(FIELD)           \
    ANIMATOR_CACHE_FIELD(FIELD)

// Puts the animator in playback mode, for which a finished recording is needed first.
// AnimatorSetPlaybackTime then chooses the position in the recording.
class AnimatorStartPlayback : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorStartPlayback, ANIMATOR_TARGET_ONLY_FIELDS);
    ANIMATOR_ONCE_OPS
};
// Ends the mode that AnimatorStartPlayback began and hands the avatar back to game logic.
class AnimatorStopPlayback : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorStopPlayback, ANIMATOR_TARGET_ONLY_FIELDS);
    ANIMATOR_ONCE_OPS
};

// Although frameCount is marked as required, Work still covers a missing one with 0, the value
// that sets no frame limit.
#define ANIMATOR_START_RECORDING_FIELDS(FIELD)                                                                   \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmInteger>, frameCount, , FSM_REQUIRED FSM_TIP("The number of frames (updates) that will be recorded. If frameCount is 0, the recording will continue until the user calls StopRecording. The maximum value for frameCount is 10000.")) \
    ANIMATOR_CACHE_FIELD(FIELD)

// Opens a recording that AnimatorStopRecording has to close before playback can start. The frame
// count goes to the engine as it is, with no check here against the limit named in the tip.
class AnimatorStartRecording : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorStartRecording, ANIMATOR_START_RECORDING_FIELDS);
    ANIMATOR_ONCE_OPS
};

// FSM_RESULT marks the fields that Work writes to. Both are outputs here, so the action has no
// input besides its target.
#define ANIMATOR_STOP_RECORDING_FIELDS(FIELD)                                                                    \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmFloat>, recorderStartTime, , FSM_RESULT FSM_TIP("The recorder start time"))   \
    FIELD(public, scripting::Ref<FsmFloat>, recorderStopTime, , FSM_RESULT FSM_TIP("The recorder stop time"))     \
    ANIMATOR_CACHE_FIELD(FIELD)

// Stops recording and reads the recorder's times after stopping.
class AnimatorStopRecording : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorStopRecording, ANIMATOR_STOP_RECORDING_FIELDS);
    ANIMATOR_ONCE_OPS
};

// One output and two events; a run raises the event that fits the flag and passes over the other.
#define ANIMATOR_GET_APPLY_ROOT_MOTION_FIELDS(FIELD)                                                             \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmBool>, rootMotionApplied, , FSM_RESULT FSM_TIP("Is the rootMotionapplied. Useful when the value is subject to change over time.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, rootMotionIsAppliedEvent, , FSM_TIP("Event send if the root motion is applied")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, rootMotionIsNotAppliedEvent, , FSM_TIP("Event send if the root motion is not applied")) \
    ANIMATOR_CACHE_FIELD(FIELD)

// Reads the flag once when it runs. It has no everyFrame switch, so a later change of the flag is
// not followed.
class AnimatorGetApplyRootMotion : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetApplyRootMotion, ANIMATOR_GET_APPLY_ROOT_MOTION_FIELDS);
    ANIMATOR_ONCE_OPS
};

// The flag carries no FSM_RESULT mark because Work reads it, unlike rootMotionApplied in the
// getter's list.
#define ANIMATOR_SET_APPLY_ROOT_MOTION_FIELDS(FIELD)                                                             \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmBool>, applyRootMotion, , FSM_TIP("If true, Root is programmatically controlled. If false, Root is controlled by the animation")) \
    ANIMATOR_CACHE_FIELD(FIELD)

// Writes the flag straight to the animator and raises no event. With the flag missing it writes
// false.
class AnimatorSetApplyRootMotion : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorSetApplyRootMotion, ANIMATOR_SET_APPLY_ROOT_MOTION_FIELDS);
    ANIMATOR_ONCE_OPS
};

// Here alwaysAnimate is an output, while the setter's list uses the same name for an input.
#define ANIMATOR_GET_CULLING_MODE_FIELDS(FIELD)                                                                  \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmBool>, alwaysAnimate, , FSM_RESULT FSM_TIP("If true, always animate the entire character, else animation is culled based on renderers")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, alwaysAnimateEvent, , FSM_TIP("Event send if culling mode is 'AlwaysAnimate'")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, basedOnRenderersEvent, , FSM_TIP("Event send if culling mode is 'BasedOnRenders'")) \
    ANIMATOR_CACHE_FIELD(FIELD)

// Every mode but always-animate counts as based on renderers.
class AnimatorGetCullingMode : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetCullingMode, ANIMATOR_GET_CULLING_MODE_FIELDS);
    ANIMATOR_ONCE_OPS
};

// A single flag stands for the mode, so the setter can choose between two modes: true for
// AlwaysAnimate and false for CullUpdateTransforms.
#define ANIMATOR_SET_CULLING_MODE_FIELDS(FIELD)                                                                  \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmBool>, alwaysAnimate, , FSM_TIP("If true, always animate the entire character, else animation is culled based on renderers")) \
    ANIMATOR_CACHE_FIELD(FIELD)

// The opposite of AnimatorGetCullingMode, but not an exact one: the getter folds several modes
// into false, and this class writes one particular mode for it.
class AnimatorSetCullingMode : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorSetCullingMode, ANIMATOR_SET_CULLING_MODE_FIELDS);
    ANIMATOR_ONCE_OPS
};

// Shared by getters and setters, which is why the value has no FSM_RESULT mark even though the
// getters write to it. The valueName given here must be the one passed to
// ANIMATOR_PLAYBACK_VALUE_STEPS for the same class, since that macro uses the member by name. The
// switch starts as false, so the action does not repeat unless asked to.
#define ANIMATOR_PLAYBACK_VALUE_FIELDS(FIELD, valueName, tip)                                                    \
    ANIMATOR_TARGET_FIELD(FIELD)                                                                                  \
    FIELD(public, scripting::Ref<FsmFloat>, valueName, , FSM_TIP(tip))                                            \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame. Useful when the value is subject to change over time.")) \
    ANIMATOR_CACHE_FIELD(FIELD)
// Used by the four speed actions, so a change to the name or the tip reaches both getters and both
// setters.
#define ANIMATOR_PLAYBACK_SPEED_FIELDS(FIELD) ANIMATOR_PLAYBACK_VALUE_FIELDS(FIELD, playbackSpeed, "The playBack speed of the animator. 1 is normal playback speed")
// Used by the getter and the setter of the playback time, which is a position in seconds within
// the recording and not a state's normalized time.
#define ANIMATOR_PLAYBACK_TIME_FIELDS(FIELD) ANIMATOR_PLAYBACK_VALUE_FIELDS(FIELD, playbackTime, "The playBack time of the animator.")

// The two getters and the two setters of the speed are one behaviour under two names data may use.
class AnimatorGetPlaybackSpeed : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetPlaybackSpeed, ANIMATOR_PLAYBACK_SPEED_FIELDS);
    ANIMATOR_EVERY_FRAME_OPS
};
// Has the same fields and the same Work as AnimatorGetPlaybackSpeed; keep the two in step when
// changing either.
class AnimatorGetSpeed : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetSpeed, ANIMATOR_PLAYBACK_SPEED_FIELDS);
    ANIMATOR_EVERY_FRAME_OPS
};
// Copies the position in the recording to playbackTime, on each frame if everyFrame is set.
class AnimatorGetPlaybackTime : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorGetPlaybackTime, ANIMATOR_PLAYBACK_TIME_FIELDS);
    ANIMATOR_EVERY_FRAME_OPS
};
// With everyFrame set, the speed is written again on each frame, so a variable behind
// playbackSpeed can steer the animator continuously.
class AnimatorSetPlaybackSpeed : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorSetPlaybackSpeed, ANIMATOR_PLAYBACK_SPEED_FIELDS);
    ANIMATOR_EVERY_FRAME_OPS
};
// Does the same as AnimatorSetPlaybackSpeed and, like it, writes 0 when no speed is given.
class AnimatorSetSpeed : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorSetSpeed, ANIMATOR_PLAYBACK_SPEED_FIELDS);
    ANIMATOR_EVERY_FRAME_OPS
};
// Moves through a recording while the animator is in playback mode. Repeating it with a changing
// value scrubs the recording, and a missing value goes to position 0.
class AnimatorSetPlaybackTime : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AnimatorSetPlaybackTime, ANIMATOR_PLAYBACK_TIME_FIELDS);
    ANIMATOR_EVERY_FRAME_OPS
};
} // namespace Quarn::StateMachine::Actions
