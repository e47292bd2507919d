#pragma once

#include "Scripts/Engine/AudioSource.h"
#include "Scripts/StateMachine/Actions/Base/ActionDeclarations.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// Linear fades of an audio source's volume, on scaled or real time, and the listener's global pause.
// A fade's clock starts at Enter; leaving the state stops it where it stands.
namespace Quarn::StateMachine::Actions
{
#define AUDIO_FADE_TO_SILENCE_FIELDS(FIELD)                                                                              \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::AudioSource>()) FSM_TIP("The GameObject with an AudioSource.")) \
    FIELD(public, scripting::Ref<FsmFloat>, fadeTime, , FSM_TIP("Fade time in seconds."))                               \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , FSM_TIP("Event raised when the fade ends."))             \
    FIELD(public, bool, realTime, false, FSM_TIP("Ignore TimeScale. Useful if the game is paused."))                     \
    FIELD(private, float, startTime, 0.0f)                                                                              \
    FIELD(private, float, elapsed, 0.0f)                                                                                \
    FIELD(private, scripting::Ref<QuarnEngine::AudioSource>, source, )                                                  \
    FIELD(private, float, rate, 0.0f)                                                                                   \
    FIELD(private, float, startVolume, 0.0f)

// From the volume at Enter down to silence over fadeTime. The last tick writes the volume for the time
// that passed fadeTime, so it can overshoot by one frame's step, then raises finishEvent and finishes.
class AudioFadeToSilence : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AudioFadeToSilence, AUDIO_FADE_TO_SILENCE_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
};

#define AUDIO_FADE_UP_TO_VOLUME_FIELDS(FIELD)                                                                            \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, ,                                                       \
          FSM_REQUIRED.Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::AudioSource>()) FSM_TIP("The GameObject with an AudioSource.")) \
    FIELD(public, scripting::Ref<FsmFloat>, volume, , FSM_TIP("The volume to reach."))                                  \
    FIELD(public, scripting::Ref<FsmFloat>, fadeTime, , FSM_TIP("Fade time in seconds."))                               \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , FSM_TIP("Event raised when the fade ends."))             \
    FIELD(public, bool, realTime, false, FSM_TIP("Ignore TimeScale. Useful if the game is paused."))                     \
    FIELD(private, float, startTime, 0.0f)                                                                              \
    FIELD(private, float, elapsed, 0.0f)                                                                                \
    FIELD(private, scripting::Ref<QuarnEngine::AudioSource>, source, )                                                  \
    FIELD(private, float, rate, 0.0f)

// From silence up to volume over fadeTime, ending as the fade to silence does.
class AudioFadeUpToVolume : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AudioFadeUpToVolume, AUDIO_FADE_UP_TO_VOLUME_FIELDS);
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
};

#define AUDIO_LISTENER_SET_PAUSE_FIELDS(FIELD)                                                        \
    FIELD(public, scripting::Ref<FsmBool>, paused, , FSM_REQUIRED FSM_TIP("Pause or resume all audio.")) \
    FIELD(public, bool, everyFrame, false, FSM_TIP("Repeat every frame."))

// The listener's global pause, written only when it differs.
class AudioListenerSetPause : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(AudioListenerSetPause, AUDIO_LISTENER_SET_PAUSE_FIELDS);
    FSM_EVERY_FRAME_ACTION_OPS
};
} // namespace Quarn::StateMachine::Actions
