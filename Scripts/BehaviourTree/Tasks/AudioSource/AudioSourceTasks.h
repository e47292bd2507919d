#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/ComponentTask.h"

namespace QuarnEngine
{
class AudioClip;
}

// Tasks of the "Basic/AudioSource" category: read and set the properties of the audio source on the
// task's target, and start, pause, stop and schedule its playback. Delayed, scheduled and one-shot
// playback is handed to the engine: every action succeeds in the Step that runs it. A target without
// an audio source logs kAudioSourceMissing and fails.
namespace Quarn::BehaviourTree::Tasks::AudioSourceTasks
{
inline constexpr const char* kAudioSourceMissing = "Unable to find an AudioSource on the target GameObject.";

// What every AudioSource task shares: its target, component type and warning. Each class declares
// its target first among its fields.
#define AUDIO_SOURCE_TASK_BODY(Type, FIELDS)                                              \
    SCRIPT_DECLARE_FIELDS(Type, FIELDS);                                                  \
    ~Type() override;                                                                     \
    void RestoreDefaults() override;                                                      \
                                                                                          \
protected:                                                                                \
    const scripting::Ref<SharedGameObject>& TargetVariable() const override { return targetGameObject; } \
    const scripting::ScriptClass* ComponentType() const override;                         \
    const char* MissingComponentWarning() const override { return kAudioSourceMissing; }  \
    TaskStatus StepWith(QuarnEngine::Component& component) override;

#define AUDIO_SOURCE_GET_IGNORE_LISTENER_PAUSE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The ignore listener pause value of the AudioSource").Attr<OutputVariableNote>())
class GetIgnoreListenerPause : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(GetIgnoreListenerPause, AUDIO_SOURCE_GET_IGNORE_LISTENER_PAUSE_FIELDS)
};

#define AUDIO_SOURCE_GET_IGNORE_LISTENER_VOLUME_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The ignore listener volume value of the AudioSource").Attr<OutputVariableNote>())
class GetIgnoreListenerVolume : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(GetIgnoreListenerVolume, AUDIO_SOURCE_GET_IGNORE_LISTENER_VOLUME_FIELDS)
};

#define AUDIO_SOURCE_GET_LOOP_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The loop value of the AudioSource").Attr<OutputVariableNote>())
class GetLoop : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(GetLoop, AUDIO_SOURCE_GET_LOOP_FIELDS)
};

#define AUDIO_SOURCE_GET_MAX_DISTANCE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The max distance value of the AudioSource").Attr<OutputVariableNote>())
class GetMaxDistance : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(GetMaxDistance, AUDIO_SOURCE_GET_MAX_DISTANCE_FIELDS)
};

#define AUDIO_SOURCE_GET_MIN_DISTANCE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The min distance value of the AudioSource").Attr<OutputVariableNote>())
class GetMinDistance : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(GetMinDistance, AUDIO_SOURCE_GET_MIN_DISTANCE_FIELDS)
};

#define AUDIO_SOURCE_GET_MUTE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The mute value of the AudioSource").Attr<OutputVariableNote>())
class GetMute : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(GetMute, AUDIO_SOURCE_GET_MUTE_FIELDS)
};

#define AUDIO_SOURCE_GET_PITCH_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The pitch value of the AudioSource").Attr<OutputVariableNote>())
class GetPitch : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(GetPitch, AUDIO_SOURCE_GET_PITCH_FIELDS)
};

#define AUDIO_SOURCE_GET_PRIORITY_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedInt>, storeResult, , .Attr<TooltipNote>("The priority value of the AudioSource").Attr<OutputVariableNote>())
class GetPriority : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(GetPriority, AUDIO_SOURCE_GET_PRIORITY_FIELDS)
};

#define AUDIO_SOURCE_GET_SPREAD_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The spread value of the AudioSource").Attr<OutputVariableNote>())
class GetSpread : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(GetSpread, AUDIO_SOURCE_GET_SPREAD_FIELDS)
};

#define AUDIO_SOURCE_GET_TIME_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The time value of the AudioSource").Attr<OutputVariableNote>())
class GetTime : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(GetTime, AUDIO_SOURCE_GET_TIME_FIELDS)
};

#define AUDIO_SOURCE_GET_TIME_SAMPLES_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The time samples value of the AudioSource").Attr<OutputVariableNote>())
class GetTimeSamples : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(GetTimeSamples, AUDIO_SOURCE_GET_TIME_SAMPLES_FIELDS)
};

#define AUDIO_SOURCE_GET_VOLUME_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The volume value of the AudioSource").Attr<OutputVariableNote>())
class GetVolume : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(GetVolume, AUDIO_SOURCE_GET_VOLUME_FIELDS)
};

#define AUDIO_SOURCE_SET_IGNORE_LISTENER_VOLUME_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedBool>, ignoreListenerVolume, , .Attr<TooltipNote>("The ignore listener volume value of the AudioSource"))
class SetIgnoreListenerVolume : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(SetIgnoreListenerVolume, AUDIO_SOURCE_SET_IGNORE_LISTENER_VOLUME_FIELDS)
};

#define AUDIO_SOURCE_SET_IGNORE_LISTENER_PAUSE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedBool>, ignoreListenerPause, , .Attr<TooltipNote>("The ignore listener pause value of the AudioSource"))
class SetIgnoreListenerPause : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(SetIgnoreListenerPause, AUDIO_SOURCE_SET_IGNORE_LISTENER_PAUSE_FIELDS)
};

#define AUDIO_SOURCE_SET_LOOP_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedBool>, loop, , .Attr<TooltipNote>("The loop value of the AudioSource"))
class SetLoop : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(SetLoop, AUDIO_SOURCE_SET_LOOP_FIELDS)
};

#define AUDIO_SOURCE_SET_MAX_DISTANCE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, maxDistance, , .Attr<TooltipNote>("The max distance value of the AudioSource"))
class SetMaxDistance : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(SetMaxDistance, AUDIO_SOURCE_SET_MAX_DISTANCE_FIELDS)
};

#define AUDIO_SOURCE_SET_MIN_DISTANCE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, minDistance, , .Attr<TooltipNote>("The min distance value of the AudioSource"))
class SetMinDistance : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(SetMinDistance, AUDIO_SOURCE_SET_MIN_DISTANCE_FIELDS)
};

#define AUDIO_SOURCE_SET_MUTE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedBool>, mute, , .Attr<TooltipNote>("The mute value of the AudioSource"))
class SetMute : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(SetMute, AUDIO_SOURCE_SET_MUTE_FIELDS)
};

#define AUDIO_SOURCE_SET_PITCH_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, pitch, , .Attr<TooltipNote>("The pitch value of the AudioSource"))
class SetPitch : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(SetPitch, AUDIO_SOURCE_SET_PITCH_FIELDS)
};

#define AUDIO_SOURCE_SET_PRIORITY_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedInt>, priority, , .Attr<TooltipNote>("The priority value of the AudioSource"))
class SetPriority : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(SetPriority, AUDIO_SOURCE_SET_PRIORITY_FIELDS)
};

#define AUDIO_SOURCE_SET_SPREAD_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, spread, , .Attr<TooltipNote>("The spread value of the AudioSource"))
class SetSpread : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(SetSpread, AUDIO_SOURCE_SET_SPREAD_FIELDS)
};

#define AUDIO_SOURCE_SET_TIME_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, time, , .Attr<TooltipNote>("The time value of the AudioSource"))
class SetTime : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(SetTime, AUDIO_SOURCE_SET_TIME_FIELDS)
};

#define AUDIO_SOURCE_SET_VOLUME_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, volume, , .Attr<TooltipNote>("The volume value of the AudioSource"))
class SetVolume : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(SetVolume, AUDIO_SOURCE_SET_VOLUME_FIELDS)
};

#define AUDIO_SOURCE_IS_PLAYING_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD)
class IsPlaying : public ComponentTask<TreeCondition>
{
    AUDIO_SOURCE_TASK_BODY(IsPlaying, AUDIO_SOURCE_IS_PLAYING_FIELDS)
};

#define AUDIO_SOURCE_PAUSE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD)
class Pause : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(Pause, AUDIO_SOURCE_PAUSE_FIELDS)
};

#define AUDIO_SOURCE_PLAY_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD)
class Play : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(Play, AUDIO_SOURCE_PLAY_FIELDS)
};

#define AUDIO_SOURCE_STOP_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD)
class Stop : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(Stop, AUDIO_SOURCE_STOP_FIELDS)
};

#define AUDIO_SOURCE_PLAY_DELAYED_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, delay, SharedFloat::FromFloat(0.0f), .Attr<TooltipNote>("Delay time specified in seconds"))
class PlayDelayed : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(PlayDelayed, AUDIO_SOURCE_PLAY_DELAYED_FIELDS)
};

#define AUDIO_SOURCE_PLAY_ONE_SHOT_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedObject>, clip, , .Attr<TooltipNote>("The clip being played")) FIELD(public, scripting::Ref<SharedFloat>, volumeScale, SharedFloat::FromFloat(1.0f), .Attr<TooltipNote>("The scale of the volume (0-1)"))
class PlayOneShot : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(PlayOneShot, AUDIO_SOURCE_PLAY_ONE_SHOT_FIELDS)
};

#define AUDIO_SOURCE_PLAY_SCHEDULED_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, time, SharedFloat::FromFloat(0.0f), .Attr<TooltipNote>("Time in seconds on the absolute time-line that AudioSettings.dspTime refers to for when the sound should start playing"))
class PlayScheduled : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(PlayScheduled, AUDIO_SOURCE_PLAY_SCHEDULED_FIELDS)
};

#define AUDIO_SOURCE_SET_CLIP_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<QuarnEngine::AudioClip>, audioClip, , .Attr<TooltipNote>("The AudioSource clip"))
class SetClip : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(SetClip, AUDIO_SOURCE_SET_CLIP_FIELDS)
};

#define AUDIO_SOURCE_SET_ROLLOFF_MODE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, int32_t, rolloffMode, 0, .Attr<TooltipNote>("The rolloff mode of the AudioSource"))
class SetRolloffMode : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(SetRolloffMode, AUDIO_SOURCE_SET_ROLLOFF_MODE_FIELDS)
};

#define AUDIO_SOURCE_SET_SCHEDULED_END_TIME_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, time, SharedFloat::FromFloat(0.0f), .Attr<TooltipNote>("Time in seconds"))
class SetScheduledEndTime : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(SetScheduledEndTime, AUDIO_SOURCE_SET_SCHEDULED_END_TIME_FIELDS)
};

#define AUDIO_SOURCE_SET_SCHEDULED_START_TIME_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, time, SharedFloat::FromFloat(0.0f), .Attr<TooltipNote>("Time in seconds"))
class SetScheduledStartTime : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(SetScheduledStartTime, AUDIO_SOURCE_SET_SCHEDULED_START_TIME_FIELDS)
};

#define AUDIO_SOURCE_SET_VELOCITY_UPDATE_MODE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, int32_t, velocityUpdateMode, 0, .Attr<TooltipNote>("The velocity update mode of the AudioSource"))
class SetVelocityUpdateMode : public ComponentTask<TreeAction>
{
    AUDIO_SOURCE_TASK_BODY(SetVelocityUpdateMode, AUDIO_SOURCE_SET_VELOCITY_UPDATE_MODE_FIELDS)
};

#undef AUDIO_SOURCE_TASK_BODY
} // namespace Quarn::BehaviourTree::Tasks::AudioSourceTasks
