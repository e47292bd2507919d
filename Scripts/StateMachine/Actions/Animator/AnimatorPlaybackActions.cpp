/*
 * Drives an animator's playback for state-machine actions: it starts or fades to states, runs the
 * recorder, and reads or writes speed, playback time, culling mode and root motion. For each
 * action, RestoreDefaults puts the settings back to their starting values, a step macro supplies
 * the running steps, and Work makes the engine call and fills the outputs. Work reaches the engine
 * through the cached animator, which RestoreDefaults leaves alone. Run-once actions use that
 * pointer directly, while the speed and time actions test it on each run. The entries at the end
 * tie each class to its field list and description.
 */
#include "Scripts/StateMachine/Actions/Animator/AnimatorPlaybackActions.h"

#include <limits>
#include <string>

namespace Quarn::StateMachine::Actions
{
namespace
{
// The layer and start time of a play request: -1 and negative infinity stand for not given.
int32_t AnimatorRequestLayer(const scripting::Ref<FsmInteger>& layer)
{
    // Zero cannot mean not given, because 0 is itself a layer index: a given 0 asks for layer 0,
    // while a None layer yields -1.
    return IsGiven(layer.Get()) ? layer->ReadValue() : -1;
}
float AnimatorRequestStart(const scripting::Ref<FsmFloat>& normalizedTime)
{
    // A given 0.0 asks for the very start of the state, so the missing case needs a number that no
    // real start time has. For example, 0.5 passes through as 0.5.
    return IsGiven(normalizedTime.Get()) ? normalizedTime->ReadValue() : -std::numeric_limits<float>::infinity();
}
} // namespace

void AnimatorCrossFade::RestoreDefaults()
{
    gameObject = nullptr;
    stateName = nullptr;
    // A fresh action fades over 1.0, which differs from the 0.0 that Work falls back on when the
    // duration is missing.
    transitionDuration = FsmFloat::FromFloat(1.0f);
    // Layer and start time begin as None objects, so a new action sends -1 and negative infinity
    // until they are filled in.
    layer = NoneOf<FsmInteger>();
    normalizedTime = NoneOf<FsmFloat>();
}
// Goes with ANIMATOR_ONCE_OPS in the class declaration; moving an action to another kind of step
// means changing both macros together.
ANIMATOR_DEFINE_ONCE_STEPS(AnimatorCrossFade)
void AnimatorCrossFade::Work()
{
    // The state name is hashed on each run, so a name that changed between runs is picked up. The
    // animator is used without a test, so it must be set before Work runs.
    animator->CrossFade(QuarnEngine::Animator::StringToHash(ValueOr(stateName, std::string())), ValueOr(transitionDuration, 0.0f),
                        AnimatorRequestLayer(layer), AnimatorRequestStart(normalizedTime));
}

void AnimatorPlay::RestoreDefaults()
{
    gameObject = nullptr;
    stateName = nullptr;
    layer = NoneOf<FsmInteger>();
    normalizedTime = NoneOf<FsmFloat>();
}
ANIMATOR_DEFINE_ONCE_STEPS(AnimatorPlay)
void AnimatorPlay::Work()
{
    // With a None layer and a start time of 0.25, the call gets the name's hash, -1 and 0.25.
    animator->Play(QuarnEngine::Animator::StringToHash(ValueOr(stateName, std::string())), AnimatorRequestLayer(layer),
                   AnimatorRequestStart(normalizedTime));
}

void AnimatorStartPlayback::RestoreDefaults() { gameObject = nullptr; }
ANIMATOR_DEFINE_ONCE_STEPS(AnimatorStartPlayback)
void AnimatorStartPlayback::Work() { animator->StartPlayback(); }

void AnimatorStopPlayback::RestoreDefaults() { gameObject = nullptr; }
ANIMATOR_DEFINE_ONCE_STEPS(AnimatorStopPlayback)
void AnimatorStopPlayback::Work() { animator->StopPlayback(); }

void AnimatorStartRecording::RestoreDefaults()
{
    gameObject = nullptr;
    // Zero here matches the fallback in Work, so a fresh action and one whose frameCount is
    // missing ask for the same recording.
    frameCount = FsmInteger::FromInt(0);
}
ANIMATOR_DEFINE_ONCE_STEPS(AnimatorStartRecording)
void AnimatorStartRecording::Work() { animator->StartRecording(ValueOr(frameCount, 0)); }

void AnimatorStopRecording::RestoreDefaults()
{
    gameObject = nullptr;
    recorderStartTime = nullptr;
    recorderStopTime = nullptr;
}
ANIMATOR_DEFINE_ONCE_STEPS(AnimatorStopRecording)
void AnimatorStopRecording::Work()
{
    // The stop comes first so that both times describe the finished recording; read earlier, they
    // would belong to one that is still running.
    animator->StopRecording();
    Store(recorderStartTime, animator->get_recorderStartTime());
    Store(recorderStopTime, animator->get_recorderStopTime());
}

void AnimatorGetApplyRootMotion::RestoreDefaults()
{
    gameObject = nullptr;
    rootMotionApplied = nullptr;
    rootMotionIsAppliedEvent = nullptr;
    rootMotionIsNotAppliedEvent = nullptr;
}
ANIMATOR_DEFINE_ONCE_STEPS(AnimatorGetApplyRootMotion)
void AnimatorGetApplyRootMotion::Work()
{
    // The flag is read once, so the stored output and the chosen event cannot disagree.
    const bool applied = animator->get_applyRootMotion();
    // The output is written before the event is raised, so whatever the event leads to can already
    // read the new value.
    Store(rootMotionApplied, applied);
    RaiseEither(*this, applied, rootMotionIsAppliedEvent.Get(), rootMotionIsNotAppliedEvent.Get());
}

void AnimatorSetApplyRootMotion::RestoreDefaults()
{
    gameObject = nullptr;
    applyRootMotion = nullptr;
}
// A missing flag counts as false, so the action then turns root motion off instead of leaving it
// as it was.
ANIMATOR_DEFINE_ONCE_STEPS(AnimatorSetApplyRootMotion)
void AnimatorSetApplyRootMotion::Work() { animator->set_applyRootMotion(ValueOr(applyRootMotion, false)); }

void AnimatorGetCullingMode::RestoreDefaults()
{
    gameObject = nullptr;
    alwaysAnimate = nullptr;
    alwaysAnimateEvent = nullptr;
    basedOnRenderersEvent = nullptr;
}
ANIMATOR_DEFINE_ONCE_STEPS(AnimatorGetCullingMode)
void AnimatorGetCullingMode::Work()
{
    // The engine's mode is reduced to one yes or no: AlwaysAnimate gives true, and
    // CullUpdateTransforms, for instance, gives false and leads to basedOnRenderersEvent.
    const bool always = animator->get_cullingMode() == QuarnEngine::AnimatorCullingMode::AlwaysAnimate;
    Store(alwaysAnimate, always);
    RaiseEither(*this, always, alwaysAnimateEvent.Get(), basedOnRenderersEvent.Get());
}

void AnimatorSetCullingMode::RestoreDefaults()
{
    gameObject = nullptr;
    alwaysAnimate = nullptr;
}
ANIMATOR_DEFINE_ONCE_STEPS(AnimatorSetCullingMode)
void AnimatorSetCullingMode::Work()
{
    // False, or a missing flag, selects CullUpdateTransforms. Reading a mode with
    // AnimatorGetCullingMode and writing the flag back therefore restores AlwaysAnimate, but turns
    // any other mode into CullUpdateTransforms.
    animator->set_cullingMode(ValueOr(alwaysAnimate, false) ? QuarnEngine::AnimatorCullingMode::AlwaysAnimate
                                                            : QuarnEngine::AnimatorCullingMode::CullUpdateTransforms);
}

// Builds the whole body of an action that has one float and an everyFrame switch. The argument
// valueName must be the member declared in the class's field list, and work is a single expression
// placed under the if. Commas in work must stay inside parentheses, or the preprocessor would
// split it into further arguments. The live test is made on each run, because the animator may be
// destroyed between frames; the run then does nothing.
#define ANIMATOR_PLAYBACK_VALUE_STEPS(Action, valueName, work) \
    void Action::RestoreDefaults()                             \
    {                                                          \
        gameObject = nullptr;                                  \
        valueName = nullptr;                                   \
        everyFrame = false;                                    \
    }                                                          \
    ANIMATOR_DEFINE_EVERY_FRAME_STEPS(Action)                  \
    void Action::Work()                                        \
    {                                                          \
        if (IsLiveObject(animator))                            \
            work;                                              \
    }
// The getters copy from the engine into the float and the setters copy the other way. A setter
// whose float is missing writes 0, not the normal speed of 1.
ANIMATOR_PLAYBACK_VALUE_STEPS(AnimatorGetPlaybackSpeed, playbackSpeed, Store(playbackSpeed, animator->get_speed()))
ANIMATOR_PLAYBACK_VALUE_STEPS(AnimatorGetSpeed, playbackSpeed, Store(playbackSpeed, animator->get_speed()))
ANIMATOR_PLAYBACK_VALUE_STEPS(AnimatorGetPlaybackTime, playbackTime, Store(playbackTime, animator->get_playbackTime()))
ANIMATOR_PLAYBACK_VALUE_STEPS(AnimatorSetPlaybackSpeed, playbackSpeed, animator->set_speed(ValueOr(playbackSpeed, 0.0f)))
ANIMATOR_PLAYBACK_VALUE_STEPS(AnimatorSetSpeed, playbackSpeed, animator->set_speed(ValueOr(playbackSpeed, 0.0f)))
ANIMATOR_PLAYBACK_VALUE_STEPS(AnimatorSetPlaybackTime, playbackTime, animator->set_playbackTime(ValueOr(playbackTime, 0.0f)))
#undef ANIMATOR_PLAYBACK_VALUE_STEPS
} // namespace Quarn::StateMachine::Actions

// Each entry must name the same field list that the class passes to SCRIPT_DECLARE_FIELDS, so that
// both describe the same members. The entries stand outside the namespace and use the bare class
// names.
ANIMATOR_ACTION(AnimatorCrossFade, ANIMATOR_CROSS_FADE_FIELDS, "Create a dynamic transition between the current state and the destination state. Both state as to be on the same layer. note: You cannot change the current state on a synchronized layer, you need to change it on the referenced layer.")
ANIMATOR_ACTION(AnimatorPlay, ANIMATOR_PLAY_FIELDS, "Plays a state. This could be used to synchronize your animation with audio or synchronize an Animator over the network.")
ANIMATOR_ACTION(AnimatorStartPlayback, ANIMATOR_TARGET_ONLY_FIELDS, "Sets the animator in playback mode.")
ANIMATOR_ACTION(AnimatorStopPlayback, ANIMATOR_TARGET_ONLY_FIELDS, "Stops the animator playback mode. When playback stops, the avatar resumes getting control from game logic")
ANIMATOR_ACTION(AnimatorStartRecording, ANIMATOR_START_RECORDING_FIELDS, "Sets the animator in recording mode, and allocates a circular buffer of size frameCount. After this call, the recorder starts collecting up to frameCount frames in the buffer. Note it is not possible to start playback until a call to StopRecording is made")
ANIMATOR_ACTION(AnimatorStopRecording, ANIMATOR_STOP_RECORDING_FIELDS, "Stops the animator record mode. It will lock the recording buffer's contents in its current state. The data get saved for subsequent playback with StartPlayback.")
ANIMATOR_ACTION(AnimatorGetApplyRootMotion, ANIMATOR_GET_APPLY_ROOT_MOTION_FIELDS, "Gets the value of ApplyRootMotion of an avatar. If true, root is controlled by animations")
ANIMATOR_ACTION(AnimatorSetApplyRootMotion, ANIMATOR_SET_APPLY_ROOT_MOTION_FIELDS, "Set Apply Root Motion: If true, Root is controlled by animations")
ANIMATOR_ACTION(AnimatorGetCullingMode, ANIMATOR_GET_CULLING_MODE_FIELDS, "Returns the culling of this Animator component. Optionally sends events.")
ANIMATOR_ACTION(AnimatorSetCullingMode, ANIMATOR_SET_CULLING_MODE_FIELDS, "Sets the culling mode of this Animator component.")
ANIMATOR_ACTION(AnimatorGetPlaybackSpeed, ANIMATOR_PLAYBACK_SPEED_FIELDS, "Gets the playback speed of the Animator. 1 is normal playback speed")
ANIMATOR_ACTION(AnimatorGetSpeed, ANIMATOR_PLAYBACK_SPEED_FIELDS, "Gets the playback speed of the Animator. 1 is normal playback speed")
ANIMATOR_ACTION(AnimatorGetPlaybackTime, ANIMATOR_PLAYBACK_TIME_FIELDS, "Gets the playback position in the recording buffer. When in playback mode, use this value for controlling the current playback position in the buffer (in seconds).")
ANIMATOR_ACTION(AnimatorSetPlaybackSpeed, ANIMATOR_PLAYBACK_SPEED_FIELDS, "Sets the playback speed of the Animator. 1 is normal playback speed")
ANIMATOR_ACTION(AnimatorSetSpeed, ANIMATOR_PLAYBACK_SPEED_FIELDS, "Sets the playback speed of the Animator. 1 is normal playback speed")
ANIMATOR_ACTION(AnimatorSetPlaybackTime, ANIMATOR_PLAYBACK_TIME_FIELDS, "Sets the playback position in the recording buffer. When in playback mode, use this value for controlling the current playback position in the buffer (in seconds).")
