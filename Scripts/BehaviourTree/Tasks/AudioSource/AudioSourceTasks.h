/*
 * Builds a family of behaviour tree task classes out of data: a field-list macro states what a
 * task reads and writes, and the COMPONENT_TASK_CLASS line below it turns that list into a class
 * bound to the audio source. Each list begins with the common target field. Getters then add a
 * storeResult variable marked as an output, most setters add a Shared variable to read, and plain
 * commands such as Play or Stop add nothing. SetClip, SetRolloffMode and SetVelocityUpdateMode
 * hold their value in the task itself, not in a Shared variable. IsPlaying is the one
 * TreeCondition here; the other tasks are TreeActions.
 */
#pragma once
#include "Scripts/BehaviourTree/TaskNotes.h"
#include "Scripts/BehaviourTree/Tasks/Library/ComponentTask.h"

namespace QuarnEngine
{
// A declaration is enough because this header only names the two classes: AudioSource as the
// component argument of each class line, AudioClip inside the scripting::Ref that SetClip holds.
// That keeps the engine's audio definitions out of the files that include these tasks, while code
// that calls members of either class needs the full definition. Both must be declared in
// QuarnEngine and before the task namespace opens. A declaration written inside the task namespace
// would introduce a new, unrelated class of the same name, and the fields would no longer refer to
// the engine's type.
class AudioClip;
class AudioSource;
}

// Tasks of the "Basic/AudioSource" category: read and set the properties of the audio source on the
// task's target, and start, pause, stop and schedule its playback. Delayed, scheduled and one-shot
// playback is handed to the engine: every action succeeds in the Step that runs it. A target without
// an audio source logs kAudioSourceMissing and fails.
namespace Quarn::BehaviourTree::Tasks::AudioSourceTasks
{
// One message serves the whole family, so its text names the component that was looked for but
// neither the task nor the object. Being inline constexpr, it can live in a header included by
// many source files and still be a single constant with no separate definition. The task namespace
// keeps it apart from the constants of the other families, such as kBoxColliderMissing and
// kCapsuleColliderMissing. It is a plain pointer to a string literal, which lasts for the whole
// run, so nothing has to own or free it.
inline constexpr const char* kAudioSourceMissing = "Unable to find an AudioSource on the target GameObject.";

// FIELD is itself a macro, handed in by whoever expands the list, so one list can serve several
// uses. Its arguments are access, type, member name, starting value and a chain of .Attr calls. An
// empty fourth argument, as here, gives no starting value; volumeScale in PlayOneShot, by
// contrast, starts as a SharedFloat of 1.0. The preprocessor splits arguments at commas outside
// parentheses, so a type such as Map<A, B> could not be written directly in a list. Macros ignore
// namespaces and these stay defined after the header ends, hence the long AUDIO_SOURCE_ prefix
// that keeps them distinct from other families' lists.
#define AUDIO_SOURCE_GET_IGNORE_LISTENER_PAUSE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The ignore listener pause value of the AudioSource").Attr<OutputVariableNote>())
// The arguments are the class name, its base, the component type and the field list. The list is
// passed by bare name: a function-like macro without parentheses is not expanded, so the class
// macro receives the name and can apply it to a FIELD of its own. The list must therefore be
// defined before the class macro expands. The base decides the task's role in the tree, TreeAction
// for work and TreeCondition for a test such as IsPlaying. Short class names like GetTime or Play
// are possible because the enclosing namespace belongs to this family alone. No semicolon follows
// the invocation.
COMPONENT_TASK_CLASS(GetIgnoreListenerPause, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_GET_IGNORE_LISTENER_PAUSE_FIELDS)

#define AUDIO_SOURCE_GET_IGNORE_LISTENER_VOLUME_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The ignore listener volume value of the AudioSource").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetIgnoreListenerVolume, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_GET_IGNORE_LISTENER_VOLUME_FIELDS)

#define AUDIO_SOURCE_GET_LOOP_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The loop value of the AudioSource").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetLoop, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_GET_LOOP_FIELDS)

#define AUDIO_SOURCE_GET_MAX_DISTANCE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The max distance value of the AudioSource").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetMaxDistance, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_GET_MAX_DISTANCE_FIELDS)

#define AUDIO_SOURCE_GET_MIN_DISTANCE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The min distance value of the AudioSource").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetMinDistance, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_GET_MIN_DISTANCE_FIELDS)

#define AUDIO_SOURCE_GET_MUTE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedBool>, storeResult, , .Attr<TooltipNote>("The mute value of the AudioSource").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetMute, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_GET_MUTE_FIELDS)

#define AUDIO_SOURCE_GET_PITCH_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The pitch value of the AudioSource").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetPitch, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_GET_PITCH_FIELDS)

#define AUDIO_SOURCE_GET_PRIORITY_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedInt>, storeResult, , .Attr<TooltipNote>("The priority value of the AudioSource").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetPriority, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_GET_PRIORITY_FIELDS)

#define AUDIO_SOURCE_GET_SPREAD_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The spread value of the AudioSource").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetSpread, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_GET_SPREAD_FIELDS)

#define AUDIO_SOURCE_GET_TIME_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The time value of the AudioSource").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetTime, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_GET_TIME_FIELDS)

#define AUDIO_SOURCE_GET_TIME_SAMPLES_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The time samples value of the AudioSource").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetTimeSamples, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_GET_TIME_SAMPLES_FIELDS)

#define AUDIO_SOURCE_GET_VOLUME_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, storeResult, , .Attr<TooltipNote>("The volume value of the AudioSource").Attr<OutputVariableNote>())
COMPONENT_TASK_CLASS(GetVolume, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_GET_VOLUME_FIELDS)

#define AUDIO_SOURCE_SET_IGNORE_LISTENER_VOLUME_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedBool>, ignoreListenerVolume, , .Attr<TooltipNote>("The ignore listener volume value of the AudioSource"))
COMPONENT_TASK_CLASS(SetIgnoreListenerVolume, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_SET_IGNORE_LISTENER_VOLUME_FIELDS)

#define AUDIO_SOURCE_SET_IGNORE_LISTENER_PAUSE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedBool>, ignoreListenerPause, , .Attr<TooltipNote>("The ignore listener pause value of the AudioSource"))
COMPONENT_TASK_CLASS(SetIgnoreListenerPause, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_SET_IGNORE_LISTENER_PAUSE_FIELDS)

#define AUDIO_SOURCE_SET_LOOP_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedBool>, loop, , .Attr<TooltipNote>("The loop value of the AudioSource"))
COMPONENT_TASK_CLASS(SetLoop, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_SET_LOOP_FIELDS)

#define AUDIO_SOURCE_SET_MAX_DISTANCE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, maxDistance, , .Attr<TooltipNote>("The max distance value of the AudioSource"))
COMPONENT_TASK_CLASS(SetMaxDistance, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_SET_MAX_DISTANCE_FIELDS)

#define AUDIO_SOURCE_SET_MIN_DISTANCE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, minDistance, , .Attr<TooltipNote>("The min distance value of the AudioSource"))
COMPONENT_TASK_CLASS(SetMinDistance, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_SET_MIN_DISTANCE_FIELDS)

#define AUDIO_SOURCE_SET_MUTE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedBool>, mute, , .Attr<TooltipNote>("The mute value of the AudioSource"))
COMPONENT_TASK_CLASS(SetMute, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_SET_MUTE_FIELDS)

#define AUDIO_SOURCE_SET_PITCH_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, pitch, , .Attr<TooltipNote>("The pitch value of the AudioSource"))
COMPONENT_TASK_CLASS(SetPitch, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_SET_PITCH_FIELDS)

#define AUDIO_SOURCE_SET_PRIORITY_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedInt>, priority, , .Attr<TooltipNote>("The priority value of the AudioSource"))
COMPONENT_TASK_CLASS(SetPriority, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_SET_PRIORITY_FIELDS)

#define AUDIO_SOURCE_SET_SPREAD_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, spread, , .Attr<TooltipNote>("The spread value of the AudioSource"))
COMPONENT_TASK_CLASS(SetSpread, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_SET_SPREAD_FIELDS)

#define AUDIO_SOURCE_SET_TIME_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, time, , .Attr<TooltipNote>("The time value of the AudioSource"))
COMPONENT_TASK_CLASS(SetTime, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_SET_TIME_FIELDS)

#define AUDIO_SOURCE_SET_VOLUME_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, volume, , .Attr<TooltipNote>("The volume value of the AudioSource"))
COMPONENT_TASK_CLASS(SetVolume, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_SET_VOLUME_FIELDS)

#define AUDIO_SOURCE_IS_PLAYING_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD)
COMPONENT_TASK_CLASS(IsPlaying, TreeCondition, QuarnEngine::AudioSource, AUDIO_SOURCE_IS_PLAYING_FIELDS)

#define AUDIO_SOURCE_PAUSE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD)
COMPONENT_TASK_CLASS(Pause, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_PAUSE_FIELDS)

#define AUDIO_SOURCE_PLAY_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD)
COMPONENT_TASK_CLASS(Play, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_PLAY_FIELDS)

#define AUDIO_SOURCE_STOP_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD)
COMPONENT_TASK_CLASS(Stop, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_STOP_FIELDS)

#define AUDIO_SOURCE_PLAY_DELAYED_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, delay, SharedFloat::FromFloat(0.0f), .Attr<TooltipNote>("Delay time specified in seconds"))
COMPONENT_TASK_CLASS(PlayDelayed, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_PLAY_DELAYED_FIELDS)

#define AUDIO_SOURCE_PLAY_ONE_SHOT_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedObject>, clip, , .Attr<TooltipNote>("The clip being played")) FIELD(public, scripting::Ref<SharedFloat>, volumeScale, SharedFloat::FromFloat(1.0f), .Attr<TooltipNote>("The scale of the volume (0-1)"))
COMPONENT_TASK_CLASS(PlayOneShot, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_PLAY_ONE_SHOT_FIELDS)

#define AUDIO_SOURCE_PLAY_SCHEDULED_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, time, SharedFloat::FromFloat(0.0f), .Attr<TooltipNote>("Time in seconds on the absolute time-line that AudioSettings.dspTime refers to for when the sound should start playing"))
COMPONENT_TASK_CLASS(PlayScheduled, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_PLAY_SCHEDULED_FIELDS)

#define AUDIO_SOURCE_SET_CLIP_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<QuarnEngine::AudioClip>, audioClip, , .Attr<TooltipNote>("The AudioSource clip"))
COMPONENT_TASK_CLASS(SetClip, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_SET_CLIP_FIELDS)

#define AUDIO_SOURCE_SET_ROLLOFF_MODE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, int32_t, rolloffMode, 0, .Attr<TooltipNote>("The rolloff mode of the AudioSource"))
COMPONENT_TASK_CLASS(SetRolloffMode, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_SET_ROLLOFF_MODE_FIELDS)

#define AUDIO_SOURCE_SET_SCHEDULED_END_TIME_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, time, SharedFloat::FromFloat(0.0f), .Attr<TooltipNote>("Time in seconds"))
COMPONENT_TASK_CLASS(SetScheduledEndTime, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_SET_SCHEDULED_END_TIME_FIELDS)

#define AUDIO_SOURCE_SET_SCHEDULED_START_TIME_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, scripting::Ref<SharedFloat>, time, SharedFloat::FromFloat(0.0f), .Attr<TooltipNote>("Time in seconds"))
COMPONENT_TASK_CLASS(SetScheduledStartTime, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_SET_SCHEDULED_START_TIME_FIELDS)

#define AUDIO_SOURCE_SET_VELOCITY_UPDATE_MODE_FIELDS(FIELD) COMPONENT_TASK_TARGET_FIELD(FIELD) FIELD(public, int32_t, velocityUpdateMode, 0, .Attr<TooltipNote>("The velocity update mode of the AudioSource"))
COMPONENT_TASK_CLASS(SetVelocityUpdateMode, TreeAction, QuarnEngine::AudioSource, AUDIO_SOURCE_SET_VELOCITY_UPDATE_MODE_FIELDS)

} // namespace Quarn::BehaviourTree::Tasks::AudioSourceTasks
