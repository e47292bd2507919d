/*
 * Fades a source's volume linearly over time and switches the listener's global pause. For both
 * fades, Enter finds the source, notes the start time and fixes a volume change per second. Each
 * Tick then brings elapsed up to date, writes the volume that belongs to that moment and ends the
 * action once fadeTime has passed. The pause action has one step, Work, which Enter and Tick
 * share. The registrations at the end put the three actions in the add-on library.
 */
#include "Scripts/StateMachine/Actions/Audio/AudioFadeActions.h"

#include "Scripts/Engine/AudioListener.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmClock.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
// Takes the source of the resolved object, true; a target that resolves to nothing keeps the source
// found before (and the fade-out its starting volume), false.
bool FindFadedSource(const FsmAction& action, const FsmOwnerOrObject* selector, scripting::Ref<QuarnEngine::AudioSource>& source)
{
    const scripting::Ref<QuarnEngine::GameObject> holder = ResolveTarget(action, selector);
    if (!IsLiveObject(holder))
        return false;
    // A live object without the component replaces source with none and still gives true, so
    // callers test source themselves before using it.
    source = holder->GetComponent<QuarnEngine::AudioSource>();
    return true;
}

// The fade's time so far: real seconds since the start, or the scaled frame times added up.
float AdvanceFade(bool realTime, float startTime, float elapsed)
{
    return realTime ? FsmClock::ElapsedRealtime() - startTime : elapsed + QuarnEngine::Time::get_deltaTime();
}
} // namespace

void AudioFadeToSilence::RestoreDefaults()
{
    gameObject = nullptr;
    fadeTime = FsmFloat::FromFloat(1.0f);
    finishEvent = nullptr;
    realTime = false;
}

void AudioFadeToSilence::Enter()
{
    // startVolume is read only from a live source, before the rate below is worked out from it.
    if (FindFadedSource(*this, gameObject.Get(), source) && IsLiveObject(source))
        startVolume = source->get_volume();
    startTime = FsmClock::ElapsedRealtime();
    elapsed = 0.0f;
    const float seconds = ValueOr(fadeTime, 1.0f);
    // A start volume of 0.8 over 2 seconds gives -0.4 per second, so half a second in, Tick writes
    // 0.6. The test keeps a zero or negative time out of the division.
    rate = seconds > 0.0f ? -startVolume / seconds : 0.0f;
}

void AudioFadeToSilence::Tick()
{
    elapsed = AdvanceFade(realTime, startTime, elapsed);
    // Worked out from the start volume, not the current one, so a volume set elsewhere during the
    // fade is overwritten at the next Tick.
    if (IsLiveObject(source))
        source->set_volume(startVolume + elapsed * rate);
    // Runs without a live source too, so finishEvent still comes on time. The comparison is
    // strict: a Tick landing exactly on fadeTime leaves the fade running for one more.
    if (elapsed > ValueOr(fadeTime, 1.0f))
    {
        RaiseInMachine(*this, finishEvent.Get());
        MarkFinished();
    }
}

void AudioFadeUpToVolume::RestoreDefaults()
{
    gameObject = nullptr;
    volume = FsmFloat::FromFloat(1.0f);
    fadeTime = FsmFloat::FromFloat(1.0f);
    finishEvent = nullptr;
    realTime = false;
}

void AudioFadeUpToVolume::Enter()
{
    FindFadedSource(*this, gameObject.Get(), source);
    startTime = FsmClock::ElapsedRealtime();
    elapsed = 0.0f;
    const float seconds = ValueOr(fadeTime, 1.0f);
    // The climb starts at zero whatever the source's volume is: 0.5 over 2 seconds gives 0.25 per
    // second. Enter writes no volume, so the source keeps its old one until the first Tick.
    rate = seconds > 0.0f ? ValueOr(volume, 1.0f) / seconds : 0.0f;
}

void AudioFadeUpToVolume::Tick()
{
    elapsed = AdvanceFade(realTime, startTime, elapsed);
    if (IsLiveObject(source))
        source->set_volume(elapsed * rate);
    if (elapsed > ValueOr(fadeTime, 1.0f))
    {
        RaiseInMachine(*this, finishEvent.Get());
        MarkFinished();
    }
}

void AudioListenerSetPause::RestoreDefaults()
{
    // With paused left absent, Work falls back to false and resumes the audio.
    paused = nullptr;
    everyFrame = false;
}

FSM_DEFINE_EVERY_FRAME_STEPS(AudioListenerSetPause)

void AudioListenerSetPause::Work()
{
    const bool wanted = ValueOr(paused, false);
    if (QuarnEngine::AudioListener::get_pause() != wanted)
        QuarnEngine::AudioListener::set_pause(wanted);
}
} // namespace Quarn::StateMachine::Actions

// Fixes the base class and category that the three registrations share.
#define AUDIO_FADE_ACTION(Type, FIELDS, tooltip) FSM_REGISTER_ADD_ON_ACTION(Type, FIELDS, FsmAction, FsmActionCategory::Audio, tooltip)
AUDIO_FADE_ACTION(AudioFadeToSilence, AUDIO_FADE_TO_SILENCE_FIELDS, "Fades an AudioSource's volume down to silence.")
AUDIO_FADE_ACTION(AudioFadeUpToVolume, AUDIO_FADE_UP_TO_VOLUME_FIELDS, "Fades an AudioSource's volume up from silence to a volume.")
AUDIO_FADE_ACTION(AudioListenerSetPause, AUDIO_LISTENER_SET_PAUSE_FIELDS, "Pauses or resumes all audio through the AudioListener.")
#undef AUDIO_FADE_ACTION
