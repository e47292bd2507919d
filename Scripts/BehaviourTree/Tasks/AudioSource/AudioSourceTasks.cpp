// The AudioSource tasks: one engine call each on the target's cached audio source.
#include "Scripts/BehaviourTree/Tasks/AudioSource/AudioSourceTasks.h"

#include "Scripts/BehaviourTree/Tasks/Library/Internal/ComponentTaskMembers.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/GameObject.h"

namespace Quarn::BehaviourTree::Tasks::AudioSourceTasks
{
namespace
{
using QuarnEngine::AudioSource;
using scripting::Ref;

// A field's value, or the value a fresh variable holds when tree data left the field out.
template<class Variable>
auto AudioSourceFieldValue(const Ref<Variable>& field) -> decltype(field->ReadValue())
{
    // ReadValue runs only on a non-null field; the decltype uses are never evaluated. An absent
    // variable therefore yields false, 0 or null: SetVolume without one sets the volume to 0,
    // although an editor reset of the same field gives 1.
    return field ? field->ReadValue() : decltype(field->ReadValue()){};
}

// A getter's answer, stored when tree data gave the task a variable for it.
template<class Variable, class Value>
TaskStatus StoreAudioSourceResult(const Ref<Variable>& field, const Value& value)
{
    // Without this test a getter whose result variable was left out would write through a null
    // reference. With it, the property is still read and the answer is dropped.
    if (field)
        field->WriteValue(value);
    // Success does not depend on whether anything was stored. Failing for want of a component is
    // settled before StepOn, which receives a reference and so needs an existing source.
    return TaskStatus::Success;
}

// A setter: the field's value handed to the source's member.
template<class Value, class Variable>
TaskStatus SetAudioSourceProperty(AudioSource& source, void (AudioSource::*set)(Value), const Ref<Variable>& field)
{
    (source.*set)(AudioSourceFieldValue(field));
    // Value is deduced from the setter and Variable from the field, so the two types may differ as
    // long as the value converts implicitly. Enum setters do not fit, as a number does not convert
    // to an enum by itself; those tasks cast and call the setter directly.
    return TaskStatus::Success;
}

// The editor reset of one field. The target is cleared and a plain field or object variable takes
// its initial value again (the one-shot's clip holds no variable afterwards). Any other variable is
// replaced by a new one: like the one the field starts with where it starts with one (the play
// delay and the scheduling times 0, the one-shot's scale 1), else false for a switch and 1 for a
// number, as the source's float and integer properties reset to 1, not 0, in getters and setters
// alike.
template<class T>
void ResetAudioSourceField(T& field, const T& initial)
{
    // Serves whatever has no overload of its own below. T is deduced from both arguments, so the
    // initial value must have exactly the field's type.
    field = initial;
}
// For a SharedBool field this overload and the template match equally well, and the non-template
// function wins. A further kind of variable would need its own overload; otherwise it falls to the
// template and ends up null when it has no initial variable.
void ResetAudioSourceField(Ref<SharedBool>& field, const Ref<SharedBool>& initial)
{
    // A new variable replaces the reference instead of false being written into the old one, so
    // another task holding the old variable keeps its value.
    field = initial != nullptr ? initial : SharedBool::FromBool(false);
}
void ResetAudioSourceField(Ref<SharedFloat>& field, const Ref<SharedFloat>& initial)
{
    // The test asks whether there is an initial variable, not what it holds. A play delay starting
    // at 0 has one and resets to 0, while a volume without one resets to 1.
    field = initial != nullptr ? initial : SharedFloat::FromFloat(1.0f);
}
void ResetAudioSourceField(Ref<SharedInt>& field, const Ref<SharedInt>& initial)
{
    // Follows the same rule as the float overload, so a number resets alike whether it is whole or
    // fractional.
    field = initial != nullptr ? initial : SharedInt::FromInt(1);
}
} // namespace

// Takes its parameters in the order of a FIELD entry and drops the notes through the ellipsis.
// Pasting the access word onto the macro name picks a separate reset rule for public and for
// private fields.
#define AUDIO_SOURCE_RESET_FIELD(access, Type, name, initial, ...) COMPONENT_TASK_RESET_FIELD_##access(ResetAudioSourceField, Type, name, initial)
// Writes everything for a task except StepOn, which follows each use. RestoreDefaults comes from
// running the task's own field list through the reset macro, so a field added to the list is reset
// without further code. FIELDS and Kind must be the ones the class was declared with, or the
// generated members will not match it.
#define AUDIO_SOURCE_TASK(Type, Kind, FIELDS, description)                                                                              \
    COMPONENT_FAMILY_TASK_WITH_OWN_RESET(Type, AudioSource, kAudioSourceMissing, Kind, kAudioSourceTasks, "Basic/AudioSource", false, FIELDS, \
                                         description)                                                                                 \
    void Type::RestoreDefaults() { FIELDS(AUDIO_SOURCE_RESET_FIELD) }

// All getters share one shape: read the property, pass it to StoreAudioSourceResult, succeed. A
// getter leaves the source unchanged.
AUDIO_SOURCE_TASK(GetIgnoreListenerPause, TreeAction, AUDIO_SOURCE_GET_IGNORE_LISTENER_PAUSE_FIELDS, "Stores the ignore listener pause value of the AudioSource. Returns Success.")
TaskStatus GetIgnoreListenerPause::StepOn(AudioSource& source) { return StoreAudioSourceResult(storeResult, source.get_ignoreListenerPause()); }

AUDIO_SOURCE_TASK(GetIgnoreListenerVolume, TreeAction, AUDIO_SOURCE_GET_IGNORE_LISTENER_VOLUME_FIELDS, "Stores the ignore listener volume value of the AudioSource. Returns Success.")
TaskStatus GetIgnoreListenerVolume::StepOn(AudioSource& source) { return StoreAudioSourceResult(storeResult, source.get_ignoreListenerVolume()); }

AUDIO_SOURCE_TASK(GetLoop, TreeAction, AUDIO_SOURCE_GET_LOOP_FIELDS, "Stores the loop value of the AudioSource. Returns Success.")
TaskStatus GetLoop::StepOn(AudioSource& source) { return StoreAudioSourceResult(storeResult, source.get_loop()); }

AUDIO_SOURCE_TASK(GetMaxDistance, TreeAction, AUDIO_SOURCE_GET_MAX_DISTANCE_FIELDS, "Stores the max distance value of the AudioSource. Returns Success.")
TaskStatus GetMaxDistance::StepOn(AudioSource& source) { return StoreAudioSourceResult(storeResult, source.get_maxDistance()); }

AUDIO_SOURCE_TASK(GetMinDistance, TreeAction, AUDIO_SOURCE_GET_MIN_DISTANCE_FIELDS, "Stores the min distance value of the AudioSource. Returns Success.")
TaskStatus GetMinDistance::StepOn(AudioSource& source) { return StoreAudioSourceResult(storeResult, source.get_minDistance()); }

AUDIO_SOURCE_TASK(GetMute, TreeAction, AUDIO_SOURCE_GET_MUTE_FIELDS, "Stores the mute value of the AudioSource. Returns Success.")
TaskStatus GetMute::StepOn(AudioSource& source) { return StoreAudioSourceResult(storeResult, source.get_mute()); }

AUDIO_SOURCE_TASK(GetPitch, TreeAction, AUDIO_SOURCE_GET_PITCH_FIELDS, "Stores the pitch value of the AudioSource. Returns Success.")
TaskStatus GetPitch::StepOn(AudioSource& source) { return StoreAudioSourceResult(storeResult, source.get_pitch()); }

AUDIO_SOURCE_TASK(GetPriority, TreeAction, AUDIO_SOURCE_GET_PRIORITY_FIELDS, "Stores the priority value of the AudioSource. Returns Success.")
TaskStatus GetPriority::StepOn(AudioSource& source) { return StoreAudioSourceResult(storeResult, source.get_priority()); }

AUDIO_SOURCE_TASK(GetSpread, TreeAction, AUDIO_SOURCE_GET_SPREAD_FIELDS, "Stores the spread value of the AudioSource. Returns Success.")
TaskStatus GetSpread::StepOn(AudioSource& source) { return StoreAudioSourceResult(storeResult, source.get_spread()); }

AUDIO_SOURCE_TASK(GetTime, TreeAction, AUDIO_SOURCE_GET_TIME_FIELDS, "Stores the time value of the AudioSource. Returns Success.")
TaskStatus GetTime::StepOn(AudioSource& source) { return StoreAudioSourceResult(storeResult, source.get_time()); }

// The sample position is a whole number but is stored as a float, hence the explicit cast. Floats
// hold whole numbers exactly up to 16,777,216, about 380 seconds at 44,100 samples per second;
// beyond that the stored position is rounded, so 16,777,217 becomes 16,777,216.
AUDIO_SOURCE_TASK(GetTimeSamples, TreeAction, AUDIO_SOURCE_GET_TIME_SAMPLES_FIELDS, "Stores the time samples value of the AudioSource. Returns Success.")
TaskStatus GetTimeSamples::StepOn(AudioSource& source) { return StoreAudioSourceResult(storeResult, static_cast<float>(source.get_timeSamples())); }

AUDIO_SOURCE_TASK(GetVolume, TreeAction, AUDIO_SOURCE_GET_VOLUME_FIELDS, "Stores the volume value of the AudioSource. Returns Success.")
TaskStatus GetVolume::StepOn(AudioSource& source) { return StoreAudioSourceResult(storeResult, source.get_volume()); }

// Setters pass a member pointer, so each one named here must resolve to a single function. The
// value is read from the variable at every Step, so a change made by another task takes effect the
// next time this one runs.
AUDIO_SOURCE_TASK(SetIgnoreListenerVolume, TreeAction, AUDIO_SOURCE_SET_IGNORE_LISTENER_VOLUME_FIELDS, "Sets the ignore listener volume value of the AudioSource. Returns Success.")
TaskStatus SetIgnoreListenerVolume::StepOn(AudioSource& source) { return SetAudioSourceProperty(source, &AudioSource::set_ignoreListenerVolume, ignoreListenerVolume); }

AUDIO_SOURCE_TASK(SetIgnoreListenerPause, TreeAction, AUDIO_SOURCE_SET_IGNORE_LISTENER_PAUSE_FIELDS, "Sets the ignore listener pause value of the AudioSource. Returns Success.")
TaskStatus SetIgnoreListenerPause::StepOn(AudioSource& source) { return SetAudioSourceProperty(source, &AudioSource::set_ignoreListenerPause, ignoreListenerPause); }

// An absent variable reads as false, so the task then switches looping off instead of leaving it
// as it was.
AUDIO_SOURCE_TASK(SetLoop, TreeAction, AUDIO_SOURCE_SET_LOOP_FIELDS, "Sets the loop value of the AudioSource. Returns Success.")
TaskStatus SetLoop::StepOn(AudioSource& source) { return SetAudioSourceProperty(source, &AudioSource::set_loop, loop); }

AUDIO_SOURCE_TASK(SetMaxDistance, TreeAction, AUDIO_SOURCE_SET_MAX_DISTANCE_FIELDS, "Sets the max distance value of the AudioSource. Returns Success.")
TaskStatus SetMaxDistance::StepOn(AudioSource& source) { return SetAudioSourceProperty(source, &AudioSource::set_maxDistance, maxDistance); }

AUDIO_SOURCE_TASK(SetMinDistance, TreeAction, AUDIO_SOURCE_SET_MIN_DISTANCE_FIELDS, "Sets the min distance value of the AudioSource. Returns Success.")
TaskStatus SetMinDistance::StepOn(AudioSource& source) { return SetAudioSourceProperty(source, &AudioSource::set_minDistance, minDistance); }

AUDIO_SOURCE_TASK(SetMute, TreeAction, AUDIO_SOURCE_SET_MUTE_FIELDS, "Sets the mute value of the AudioSource. Returns Success.")
TaskStatus SetMute::StepOn(AudioSource& source) { return SetAudioSourceProperty(source, &AudioSource::set_mute, mute); }

AUDIO_SOURCE_TASK(SetPitch, TreeAction, AUDIO_SOURCE_SET_PITCH_FIELDS, "Sets the pitch value of the AudioSource. Returns Success.")
TaskStatus SetPitch::StepOn(AudioSource& source) { return SetAudioSourceProperty(source, &AudioSource::set_pitch, pitch); }

AUDIO_SOURCE_TASK(SetPriority, TreeAction, AUDIO_SOURCE_SET_PRIORITY_FIELDS, "Sets the priority value of the AudioSource. Returns Success.")
TaskStatus SetPriority::StepOn(AudioSource& source) { return SetAudioSourceProperty(source, &AudioSource::set_priority, priority); }

AUDIO_SOURCE_TASK(SetSpread, TreeAction, AUDIO_SOURCE_SET_SPREAD_FIELDS, "Sets the spread value of the AudioSource. Returns Success.")
TaskStatus SetSpread::StepOn(AudioSource& source) { return SetAudioSourceProperty(source, &AudioSource::set_spread, spread); }

// This time is a position within the clip. The scheduling tasks further down use a field of the
// same name for a moment on the audio clock, so the two are not interchangeable.
AUDIO_SOURCE_TASK(SetTime, TreeAction, AUDIO_SOURCE_SET_TIME_FIELDS, "Sets the time value of the AudioSource. Returns Success.")
TaskStatus SetTime::StepOn(AudioSource& source) { return SetAudioSourceProperty(source, &AudioSource::set_time, time); }

AUDIO_SOURCE_TASK(SetVolume, TreeAction, AUDIO_SOURCE_SET_VOLUME_FIELDS, "Sets the volume value of the AudioSource. Returns Success.")
TaskStatus SetVolume::StepOn(AudioSource& source) { return SetAudioSourceProperty(source, &AudioSource::set_volume, volume); }

// The one task here whose status depends on the source's state: TaskTestStatus turns the bool into
// Success or Failure. The others succeed once they have a source.
AUDIO_SOURCE_TASK(IsPlaying, TreeCondition, AUDIO_SOURCE_IS_PLAYING_FIELDS, "Returns Success if the AudioClip is playing, otherwise Failure.")
TaskStatus IsPlaying::StepOn(AudioSource& source) { return TaskTestStatus(source.get_isPlaying()); }

AUDIO_SOURCE_TASK(Pause, TreeAction, AUDIO_SOURCE_PAUSE_FIELDS, "Pauses the audio clip. Returns Success.")
TaskStatus Pause::StepOn(AudioSource& source)
{
    // This is a static call that takes the source as an argument, so the reference has to be
    // wrapped in a Ref first.
    AudioSource::INTERNAL_CALL_Pause(scripting::Ref<AudioSource>(&source));
    return TaskStatus::Success;
}

AUDIO_SOURCE_TASK(Play, TreeAction, AUDIO_SOURCE_PLAY_FIELDS, "Plays the audio clip. Returns Success.")
TaskStatus Play::StepOn(AudioSource& source)
{
    // Starts with no delay. The cast makes the argument exactly the unsigned 64-bit type, where a
    // bare 0 would be an int and leave the choice to overload resolution.
    source.Play(static_cast<uint64_t>(0));
    return TaskStatus::Success;
}

AUDIO_SOURCE_TASK(Stop, TreeAction, AUDIO_SOURCE_STOP_FIELDS, "Stops playing the audio clip. Returns Success.")
TaskStatus Stop::StepOn(AudioSource& source)
{
    source.Stop();
    return TaskStatus::Success;
}

AUDIO_SOURCE_TASK(PlayDelayed, TreeAction, AUDIO_SOURCE_PLAY_DELAYED_FIELDS, "Plays the audio clip with a delay specified in seconds. Returns Success.")
TaskStatus PlayDelayed::StepOn(AudioSource& source)
{
    // An absent delay reads as 0, which asks for an immediate start. Other values go to the engine
    // unchanged.
    source.PlayDelayed(AudioSourceFieldValue(delay));
    return TaskStatus::Success;
}

AUDIO_SOURCE_TASK(PlayOneShot, TreeAction, AUDIO_SOURCE_PLAY_ONE_SHOT_FIELDS, "Plays an AudioClip, and scales the AudioSource volume by volumeScale. Returns Success.")
TaskStatus PlayOneShot::StepOn(AudioSource& source)
{
    // Anything but an audio clip is played as no clip.
    const scripting::Ref<QuarnEngine::AudioClip> audioClip = scripting::RefCast<QuarnEngine::AudioClip>(AudioSourceFieldValue(clip));
    // The scale multiplies the source's volume: 0.5 on a source at 0.5 plays at 0.25. The field
    // starts at 1, but if its variable is missing at run time the scale is 0.
    source.PlayOneShot(audioClip, AudioSourceFieldValue(volumeScale));
    return TaskStatus::Success;
}

AUDIO_SOURCE_TASK(PlayScheduled, TreeAction, AUDIO_SOURCE_PLAY_SCHEDULED_FIELDS, "Plays the audio clip at a time on the absolute time-line of the audio clock. Returns Success.")
TaskStatus PlayScheduled::StepOn(AudioSource& source)
{
    // The value is a moment on the audio clock, not a delay: to start three seconds from now with
    // the clock at 12, the variable must hold 15. The cast fits the engine's double parameter and
    // adds no precision.
    source.PlayScheduled(static_cast<double>(AudioSourceFieldValue(time)));
    return TaskStatus::Success;
}

AUDIO_SOURCE_TASK(SetClip, TreeAction, AUDIO_SOURCE_SET_CLIP_FIELDS, "Sets the clip value of the AudioSource. Returns Success.")
TaskStatus SetClip::StepOn(AudioSource& source)
{
    // audioClip is read directly and not through AudioSourceFieldValue, because it is a plain
    // reference field and not a variable. An empty one is handed on as it is.
    source.set_clip(audioClip);
    return TaskStatus::Success;
}

AUDIO_SOURCE_TASK(SetRolloffMode, TreeAction, AUDIO_SOURCE_SET_ROLLOFF_MODE_FIELDS, "Sets the rolloff mode of the AudioSource. Returns Success.")
TaskStatus SetRolloffMode::StepOn(AudioSource& source)
{
    // The cast does no range check, so the number in the field must be one of the engine's rolloff
    // modes.
    source.set_rolloffMode(static_cast<QuarnEngine::AudioRolloffMode>(rolloffMode));
    return TaskStatus::Success;
}

AUDIO_SOURCE_TASK(SetScheduledEndTime, TreeAction, AUDIO_SOURCE_SET_SCHEDULED_END_TIME_FIELDS, "Changes the time at which a sound that has already been scheduled to play will end. Notice that depending on the timing not all rescheduling requests can be fulfilled. Returns Success.")
TaskStatus SetScheduledEndTime::StepOn(AudioSource& source)
{
    // Uses the same absolute clock as PlayScheduled: a sound scheduled for 15 with an end time of
    // 17 plays for two seconds.
    source.SetScheduledEndTime(static_cast<double>(AudioSourceFieldValue(time)));
    return TaskStatus::Success;
}

AUDIO_SOURCE_TASK(SetScheduledStartTime, TreeAction, AUDIO_SOURCE_SET_SCHEDULED_START_TIME_FIELDS, "Changes the time at which a sound that has already been scheduled to play will start. Returns Success.")
TaskStatus SetScheduledStartTime::StepOn(AudioSource& source)
{
    // Changes only the start, so the sound must have been scheduled before. An end time is the
    // business of SetScheduledEndTime.
    source.SetScheduledStartTime(static_cast<double>(AudioSourceFieldValue(time)));
    return TaskStatus::Success;
}

AUDIO_SOURCE_TASK(SetVelocityUpdateMode, TreeAction, AUDIO_SOURCE_SET_VELOCITY_UPDATE_MODE_FIELDS, "Sets the velocity update mode of the AudioSource. Returns Success.")
TaskStatus SetVelocityUpdateMode::StepOn(AudioSource& source)
{
    // Cast and set directly for the same reason as the rolloff mode: the shared setter helper
    // takes a variable and relies on implicit conversion.
    source.set_velocityUpdateMode(static_cast<QuarnEngine::AudioVelocityUpdateMode>(velocityUpdateMode));
    return TaskStatus::Success;
}

#undef AUDIO_SOURCE_TASK
#undef AUDIO_SOURCE_RESET_FIELD
} // namespace Quarn::BehaviourTree::Tasks::AudioSourceTasks
