#pragma once
#include <cstdint>

#include "Scripts/Engine/Behaviour.h"
#include "Scripts/Engine/Vector3.h"

namespace QuarnEngine
{
class AudioClip;
namespace Audio
{
class AudioMixerGroup;
}

// How a 3D sound fades with distance; the values are the native source's.
enum class AudioRolloffMode : int32_t
{
    Logarithmic = 0,
    Linear = 1,
    Custom = 2,
};

// When a source takes its velocity for the Doppler effect: in the frame update, in the fixed step, or
// as the engine decides from the game object.
enum class AudioVelocityUpdateMode : int32_t
{
    Auto = 0,
    Fixed = 1,
    Dynamic = 2,
};

// The component that plays clips at its game object's place.
class AudioSource : public Behaviour
{
public:
    float get_volume();
    void set_volume(float volume);
    float get_pitch();
    // An infinite or NaN pitch is dropped with a warning.
    void set_pitch(float pitch);
    // The playing position, in seconds and in samples.
    float get_time();
    void set_time(float seconds);
    int32_t get_timeSamples();
    void set_timeSamples(int32_t samples);
    scripting::Ref<AudioClip> get_clip();
    // A different clip stops the source first; null or a destroyed clip leaves it without one.
    void set_clip(const scripting::Ref<AudioClip>& clip);
    void set_outputAudioMixerGroup(const scripting::Ref<Audio::AudioMixerGroup>& group);

    // The delay counts samples at 44100 Hz and is reported as deprecated when it is not 0.
    void Play(uint64_t delay);
    void Play();
    void PlayDelayed(float delay);
    // At a time on the audio clock (AudioSettings.dspTime).
    void PlayScheduled(double time);
    void SetScheduledStartTime(double time);
    void SetScheduledEndTime(double time);
    void Stop();
    static void INTERNAL_CALL_Pause(const scripting::Ref<AudioSource>& self);
    void Pause();
    bool get_isPlaying();
    // The clip once over whatever the source plays; a null or destroyed clip plays nothing.
    void PlayOneShot(const scripting::Ref<AudioClip>& clip, float volumeScale);
    void PlayOneShot(const scripting::Ref<AudioClip>& clip);
    // Plays the clip at the position on a new game object that is destroyed when the clip has played
    // (its length scaled by the current time scale).
    static void PlayClipAtPosition(const scripting::Ref<AudioClip>& clip, Vector3 position, float volume);
    static void PlayClipAtPosition(const scripting::Ref<AudioClip>& clip, Vector3 position);

    bool get_loop();
    void set_loop(bool loop);
    bool get_ignoreListenerVolume();
    void set_ignoreListenerVolume(bool ignore);
    bool get_playOnAwake();
    void set_playOnAwake(bool play);
    bool get_ignoreListenerPause();
    void set_ignoreListenerPause(bool ignore);
    void set_velocityUpdateMode(AudioVelocityUpdateMode mode);
    float get_spatialBlend();
    void set_spatialBlend(float blend);
    // Degrees.
    float get_spread();
    void set_spread(float spread);
    int32_t get_priority();
    void set_priority(int32_t priority);
    bool get_mute();
    void set_mute(bool mute);
    float get_minDistance();
    void set_minDistance(float distance);
    float get_maxDistance();
    void set_maxDistance(float distance);
    AudioRolloffMode get_rolloffMode();
    void set_rolloffMode(AudioRolloffMode mode);
};
} // namespace QuarnEngine
