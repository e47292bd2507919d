// The AudioSource tasks: one engine call each on the target's cached audio source.
#include "Scripts/BehaviourTree/Tasks/AudioSource/AudioSourceTasks.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/GameObject.h"

namespace Quarn::BehaviourTree::Tasks::AudioSourceTasks
{
namespace
{
using QuarnEngine::AudioSource;

AudioSource& SourceOf(QuarnEngine::Component& component) { return static_cast<AudioSource&>(component); }

// A field's value, or the value a fresh variable holds when tree data left the field out.
template<class Variable>
auto ValueOf(const scripting::Ref<Variable>& field) -> decltype(field->ReadValue())
{
    return field ? field->ReadValue() : decltype(field->ReadValue()){};
}
template<class Variable, class Value>
void Store(const scripting::Ref<Variable>& field, const Value& value)
{
    if (field)
        field->WriteValue(value);
}
} // namespace

GetIgnoreListenerPause::~GetIgnoreListenerPause() = default;
const scripting::ScriptClass* GetIgnoreListenerPause::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void GetIgnoreListenerPause::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedBool::FromBool(false);
}
TaskStatus GetIgnoreListenerPause::StepWith(QuarnEngine::Component& component)
{
    Store(storeResult, SourceOf(component).get_ignoreListenerPause());
    return TaskStatus::Success;
}

GetIgnoreListenerVolume::~GetIgnoreListenerVolume() = default;
const scripting::ScriptClass* GetIgnoreListenerVolume::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void GetIgnoreListenerVolume::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedBool::FromBool(false);
}
TaskStatus GetIgnoreListenerVolume::StepWith(QuarnEngine::Component& component)
{
    Store(storeResult, SourceOf(component).get_ignoreListenerVolume());
    return TaskStatus::Success;
}

GetLoop::~GetLoop() = default;
const scripting::ScriptClass* GetLoop::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void GetLoop::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedBool::FromBool(false);
}
TaskStatus GetLoop::StepWith(QuarnEngine::Component& component)
{
    Store(storeResult, SourceOf(component).get_loop());
    return TaskStatus::Success;
}

GetMaxDistance::~GetMaxDistance() = default;
const scripting::ScriptClass* GetMaxDistance::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void GetMaxDistance::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(1.0f);
}
TaskStatus GetMaxDistance::StepWith(QuarnEngine::Component& component)
{
    Store(storeResult, SourceOf(component).get_maxDistance());
    return TaskStatus::Success;
}

GetMinDistance::~GetMinDistance() = default;
const scripting::ScriptClass* GetMinDistance::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void GetMinDistance::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(1.0f);
}
TaskStatus GetMinDistance::StepWith(QuarnEngine::Component& component)
{
    Store(storeResult, SourceOf(component).get_minDistance());
    return TaskStatus::Success;
}

GetMute::~GetMute() = default;
const scripting::ScriptClass* GetMute::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void GetMute::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedBool::FromBool(false);
}
TaskStatus GetMute::StepWith(QuarnEngine::Component& component)
{
    Store(storeResult, SourceOf(component).get_mute());
    return TaskStatus::Success;
}

GetPitch::~GetPitch() = default;
const scripting::ScriptClass* GetPitch::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void GetPitch::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(1.0f);
}
TaskStatus GetPitch::StepWith(QuarnEngine::Component& component)
{
    Store(storeResult, SourceOf(component).get_pitch());
    return TaskStatus::Success;
}

GetPriority::~GetPriority() = default;
const scripting::ScriptClass* GetPriority::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void GetPriority::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedInt::FromInt(1);
}
TaskStatus GetPriority::StepWith(QuarnEngine::Component& component)
{
    Store(storeResult, SourceOf(component).get_priority());
    return TaskStatus::Success;
}

GetSpread::~GetSpread() = default;
const scripting::ScriptClass* GetSpread::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void GetSpread::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(1.0f);
}
TaskStatus GetSpread::StepWith(QuarnEngine::Component& component)
{
    Store(storeResult, SourceOf(component).get_spread());
    return TaskStatus::Success;
}

GetTime::~GetTime() = default;
const scripting::ScriptClass* GetTime::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void GetTime::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(1.0f);
}
TaskStatus GetTime::StepWith(QuarnEngine::Component& component)
{
    Store(storeResult, SourceOf(component).get_time());
    return TaskStatus::Success;
}

GetTimeSamples::~GetTimeSamples() = default;
const scripting::ScriptClass* GetTimeSamples::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void GetTimeSamples::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(1.0f);
}
TaskStatus GetTimeSamples::StepWith(QuarnEngine::Component& component)
{
    Store(storeResult, static_cast<float>(SourceOf(component).get_timeSamples()));
    return TaskStatus::Success;
}

GetVolume::~GetVolume() = default;
const scripting::ScriptClass* GetVolume::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void GetVolume::RestoreDefaults()
{
    targetGameObject = nullptr;
    storeResult = SharedFloat::FromFloat(1.0f);
}
TaskStatus GetVolume::StepWith(QuarnEngine::Component& component)
{
    Store(storeResult, SourceOf(component).get_volume());
    return TaskStatus::Success;
}

SetIgnoreListenerVolume::~SetIgnoreListenerVolume() = default;
const scripting::ScriptClass* SetIgnoreListenerVolume::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void SetIgnoreListenerVolume::RestoreDefaults()
{
    targetGameObject = nullptr;
    ignoreListenerVolume = SharedBool::FromBool(false);
}
TaskStatus SetIgnoreListenerVolume::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).set_ignoreListenerVolume(ValueOf(ignoreListenerVolume));
    return TaskStatus::Success;
}

SetIgnoreListenerPause::~SetIgnoreListenerPause() = default;
const scripting::ScriptClass* SetIgnoreListenerPause::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void SetIgnoreListenerPause::RestoreDefaults()
{
    targetGameObject = nullptr;
    ignoreListenerPause = SharedBool::FromBool(false);
}
TaskStatus SetIgnoreListenerPause::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).set_ignoreListenerPause(ValueOf(ignoreListenerPause));
    return TaskStatus::Success;
}

SetLoop::~SetLoop() = default;
const scripting::ScriptClass* SetLoop::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void SetLoop::RestoreDefaults()
{
    targetGameObject = nullptr;
    loop = SharedBool::FromBool(false);
}
TaskStatus SetLoop::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).set_loop(ValueOf(loop));
    return TaskStatus::Success;
}

SetMaxDistance::~SetMaxDistance() = default;
const scripting::ScriptClass* SetMaxDistance::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void SetMaxDistance::RestoreDefaults()
{
    targetGameObject = nullptr;
    maxDistance = SharedFloat::FromFloat(1.0f);
}
TaskStatus SetMaxDistance::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).set_maxDistance(ValueOf(maxDistance));
    return TaskStatus::Success;
}

SetMinDistance::~SetMinDistance() = default;
const scripting::ScriptClass* SetMinDistance::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void SetMinDistance::RestoreDefaults()
{
    targetGameObject = nullptr;
    minDistance = SharedFloat::FromFloat(1.0f);
}
TaskStatus SetMinDistance::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).set_minDistance(ValueOf(minDistance));
    return TaskStatus::Success;
}

SetMute::~SetMute() = default;
const scripting::ScriptClass* SetMute::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void SetMute::RestoreDefaults()
{
    targetGameObject = nullptr;
    mute = SharedBool::FromBool(false);
}
TaskStatus SetMute::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).set_mute(ValueOf(mute));
    return TaskStatus::Success;
}

SetPitch::~SetPitch() = default;
const scripting::ScriptClass* SetPitch::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void SetPitch::RestoreDefaults()
{
    targetGameObject = nullptr;
    pitch = SharedFloat::FromFloat(1.0f);
}
TaskStatus SetPitch::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).set_pitch(ValueOf(pitch));
    return TaskStatus::Success;
}

SetPriority::~SetPriority() = default;
const scripting::ScriptClass* SetPriority::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void SetPriority::RestoreDefaults()
{
    targetGameObject = nullptr;
    priority = SharedInt::FromInt(1);
}
TaskStatus SetPriority::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).set_priority(ValueOf(priority));
    return TaskStatus::Success;
}

SetSpread::~SetSpread() = default;
const scripting::ScriptClass* SetSpread::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void SetSpread::RestoreDefaults()
{
    targetGameObject = nullptr;
    spread = SharedFloat::FromFloat(1.0f);
}
TaskStatus SetSpread::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).set_spread(ValueOf(spread));
    return TaskStatus::Success;
}

SetTime::~SetTime() = default;
const scripting::ScriptClass* SetTime::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void SetTime::RestoreDefaults()
{
    targetGameObject = nullptr;
    time = SharedFloat::FromFloat(1.0f);
}
TaskStatus SetTime::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).set_time(ValueOf(time));
    return TaskStatus::Success;
}

SetVolume::~SetVolume() = default;
const scripting::ScriptClass* SetVolume::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void SetVolume::RestoreDefaults()
{
    targetGameObject = nullptr;
    volume = SharedFloat::FromFloat(1.0f);
}
TaskStatus SetVolume::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).set_volume(ValueOf(volume));
    return TaskStatus::Success;
}

IsPlaying::~IsPlaying() = default;
const scripting::ScriptClass* IsPlaying::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void IsPlaying::RestoreDefaults()
{
    targetGameObject = nullptr;
}
TaskStatus IsPlaying::StepWith(QuarnEngine::Component& component)
{
    return SourceOf(component).get_isPlaying() ? TaskStatus::Success : TaskStatus::Failure;
}

Pause::~Pause() = default;
const scripting::ScriptClass* Pause::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void Pause::RestoreDefaults()
{
    targetGameObject = nullptr;
}
TaskStatus Pause::StepWith(QuarnEngine::Component& component)
{
    AudioSource::INTERNAL_CALL_Pause(scripting::Ref<AudioSource>(&SourceOf(component)));
    return TaskStatus::Success;
}

Play::~Play() = default;
const scripting::ScriptClass* Play::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void Play::RestoreDefaults()
{
    targetGameObject = nullptr;
}
TaskStatus Play::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).Play(static_cast<uint64_t>(0));
    return TaskStatus::Success;
}

Stop::~Stop() = default;
const scripting::ScriptClass* Stop::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void Stop::RestoreDefaults()
{
    targetGameObject = nullptr;
}
TaskStatus Stop::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).Stop();
    return TaskStatus::Success;
}

PlayDelayed::~PlayDelayed() = default;
const scripting::ScriptClass* PlayDelayed::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void PlayDelayed::RestoreDefaults()
{
    targetGameObject = nullptr;
    delay = SharedFloat::FromFloat(0.0f);
}
TaskStatus PlayDelayed::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).PlayDelayed(ValueOf(delay));
    return TaskStatus::Success;
}

PlayOneShot::~PlayOneShot() = default;
const scripting::ScriptClass* PlayOneShot::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void PlayOneShot::RestoreDefaults()
{
    targetGameObject = nullptr;
    // The clip field holds no variable afterwards.
    clip = nullptr;
    volumeScale = SharedFloat::FromFloat(1.0f);
}
TaskStatus PlayOneShot::StepWith(QuarnEngine::Component& component)
{
    // Anything but an audio clip is played as no clip.
    const scripting::Ref<QuarnEngine::AudioClip> audioClip = scripting::RefCast<QuarnEngine::AudioClip>(ValueOf(clip));
    SourceOf(component).PlayOneShot(audioClip, ValueOf(volumeScale));
    return TaskStatus::Success;
}

PlayScheduled::~PlayScheduled() = default;
const scripting::ScriptClass* PlayScheduled::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void PlayScheduled::RestoreDefaults()
{
    targetGameObject = nullptr;
    time = SharedFloat::FromFloat(0.0f);
}
TaskStatus PlayScheduled::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).PlayScheduled(static_cast<double>(ValueOf(time)));
    return TaskStatus::Success;
}

SetClip::~SetClip() = default;
const scripting::ScriptClass* SetClip::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void SetClip::RestoreDefaults()
{
    targetGameObject = nullptr;
    audioClip = nullptr;
}
TaskStatus SetClip::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).set_clip(audioClip);
    return TaskStatus::Success;
}

SetRolloffMode::~SetRolloffMode() = default;
const scripting::ScriptClass* SetRolloffMode::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void SetRolloffMode::RestoreDefaults()
{
    targetGameObject = nullptr;
    rolloffMode = 0;
}
TaskStatus SetRolloffMode::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).set_rolloffMode(static_cast<QuarnEngine::AudioRolloffMode>(rolloffMode));
    return TaskStatus::Success;
}

SetScheduledEndTime::~SetScheduledEndTime() = default;
const scripting::ScriptClass* SetScheduledEndTime::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void SetScheduledEndTime::RestoreDefaults()
{
    targetGameObject = nullptr;
    time = SharedFloat::FromFloat(0.0f);
}
TaskStatus SetScheduledEndTime::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).SetScheduledEndTime(static_cast<double>(ValueOf(time)));
    return TaskStatus::Success;
}

SetScheduledStartTime::~SetScheduledStartTime() = default;
const scripting::ScriptClass* SetScheduledStartTime::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void SetScheduledStartTime::RestoreDefaults()
{
    targetGameObject = nullptr;
    time = SharedFloat::FromFloat(0.0f);
}
TaskStatus SetScheduledStartTime::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).SetScheduledStartTime(static_cast<double>(ValueOf(time)));
    return TaskStatus::Success;
}

SetVelocityUpdateMode::~SetVelocityUpdateMode() = default;
const scripting::ScriptClass* SetVelocityUpdateMode::ComponentType() const { return scripting::ClassOf<AudioSource>(); }
void SetVelocityUpdateMode::RestoreDefaults()
{
    targetGameObject = nullptr;
    velocityUpdateMode = 0;
}
TaskStatus SetVelocityUpdateMode::StepWith(QuarnEngine::Component& component)
{
    SourceOf(component).set_velocityUpdateMode(static_cast<QuarnEngine::AudioVelocityUpdateMode>(velocityUpdateMode));
    return TaskStatus::Success;
}

} // namespace Quarn::BehaviourTree::Tasks::AudioSourceTasks

#define AUDIO_SOURCE_REGISTER_TASK(Type, BaseType, FIELDS, description)                                                                      \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::BehaviourTree::Tasks::AudioSourceTasks::Type, Quarn::BehaviourTree::Tasks::kAudioSourceTasks, #Type, \
                                   FIELDS)                                             \
    {                                                                                                                                           \
        c.Base<Quarn::BehaviourTree::BaseType>();                                                                                        \
        c.ClassAttr<Quarn::BehaviourTree::CategoryNote>("Basic/AudioSource");                                                                    \
        c.ClassAttr<Quarn::BehaviourTree::DescriptionNote>(description);                                                                        \
    }
AUDIO_SOURCE_REGISTER_TASK(GetIgnoreListenerPause, TreeAction, AUDIO_SOURCE_GET_IGNORE_LISTENER_PAUSE_FIELDS, "Stores the ignore listener pause value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(GetIgnoreListenerVolume, TreeAction, AUDIO_SOURCE_GET_IGNORE_LISTENER_VOLUME_FIELDS, "Stores the ignore listener volume value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(GetLoop, TreeAction, AUDIO_SOURCE_GET_LOOP_FIELDS, "Stores the loop value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(GetMaxDistance, TreeAction, AUDIO_SOURCE_GET_MAX_DISTANCE_FIELDS, "Stores the max distance value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(GetMinDistance, TreeAction, AUDIO_SOURCE_GET_MIN_DISTANCE_FIELDS, "Stores the min distance value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(GetMute, TreeAction, AUDIO_SOURCE_GET_MUTE_FIELDS, "Stores the mute value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(GetPitch, TreeAction, AUDIO_SOURCE_GET_PITCH_FIELDS, "Stores the pitch value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(GetPriority, TreeAction, AUDIO_SOURCE_GET_PRIORITY_FIELDS, "Stores the priority value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(GetSpread, TreeAction, AUDIO_SOURCE_GET_SPREAD_FIELDS, "Stores the spread value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(GetTime, TreeAction, AUDIO_SOURCE_GET_TIME_FIELDS, "Stores the time value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(GetTimeSamples, TreeAction, AUDIO_SOURCE_GET_TIME_SAMPLES_FIELDS, "Stores the time samples value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(GetVolume, TreeAction, AUDIO_SOURCE_GET_VOLUME_FIELDS, "Stores the volume value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(SetIgnoreListenerVolume, TreeAction, AUDIO_SOURCE_SET_IGNORE_LISTENER_VOLUME_FIELDS, "Sets the ignore listener volume value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(SetIgnoreListenerPause, TreeAction, AUDIO_SOURCE_SET_IGNORE_LISTENER_PAUSE_FIELDS, "Sets the ignore listener pause value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(SetLoop, TreeAction, AUDIO_SOURCE_SET_LOOP_FIELDS, "Sets the loop value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(SetMaxDistance, TreeAction, AUDIO_SOURCE_SET_MAX_DISTANCE_FIELDS, "Sets the max distance value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(SetMinDistance, TreeAction, AUDIO_SOURCE_SET_MIN_DISTANCE_FIELDS, "Sets the min distance value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(SetMute, TreeAction, AUDIO_SOURCE_SET_MUTE_FIELDS, "Sets the mute value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(SetPitch, TreeAction, AUDIO_SOURCE_SET_PITCH_FIELDS, "Sets the pitch value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(SetPriority, TreeAction, AUDIO_SOURCE_SET_PRIORITY_FIELDS, "Sets the priority value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(SetSpread, TreeAction, AUDIO_SOURCE_SET_SPREAD_FIELDS, "Sets the spread value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(SetTime, TreeAction, AUDIO_SOURCE_SET_TIME_FIELDS, "Sets the time value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(SetVolume, TreeAction, AUDIO_SOURCE_SET_VOLUME_FIELDS, "Sets the volume value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(IsPlaying, TreeCondition, AUDIO_SOURCE_IS_PLAYING_FIELDS, "Returns Success if the AudioClip is playing, otherwise Failure.")
AUDIO_SOURCE_REGISTER_TASK(Pause, TreeAction, AUDIO_SOURCE_PAUSE_FIELDS, "Pauses the audio clip. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(Play, TreeAction, AUDIO_SOURCE_PLAY_FIELDS, "Plays the audio clip. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(Stop, TreeAction, AUDIO_SOURCE_STOP_FIELDS, "Stops playing the audio clip. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(PlayDelayed, TreeAction, AUDIO_SOURCE_PLAY_DELAYED_FIELDS, "Plays the audio clip with a delay specified in seconds. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(PlayOneShot, TreeAction, AUDIO_SOURCE_PLAY_ONE_SHOT_FIELDS, "Plays an AudioClip, and scales the AudioSource volume by volumeScale. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(PlayScheduled, TreeAction, AUDIO_SOURCE_PLAY_SCHEDULED_FIELDS, "Plays the audio clip at a time on the absolute time-line of the audio clock. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(SetClip, TreeAction, AUDIO_SOURCE_SET_CLIP_FIELDS, "Sets the clip value of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(SetRolloffMode, TreeAction, AUDIO_SOURCE_SET_ROLLOFF_MODE_FIELDS, "Sets the rolloff mode of the AudioSource. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(SetScheduledEndTime, TreeAction, AUDIO_SOURCE_SET_SCHEDULED_END_TIME_FIELDS, "Changes the time at which a sound that has already been scheduled to play will end. Notice that depending on the timing not all rescheduling requests can be fulfilled. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(SetScheduledStartTime, TreeAction, AUDIO_SOURCE_SET_SCHEDULED_START_TIME_FIELDS, "Changes the time at which a sound that has already been scheduled to play will start. Returns Success.")
AUDIO_SOURCE_REGISTER_TASK(SetVelocityUpdateMode, TreeAction, AUDIO_SOURCE_SET_VELOCITY_UPDATE_MODE_FIELDS, "Sets the velocity update mode of the AudioSource. Returns Success.")
#undef AUDIO_SOURCE_REGISTER_TASK
