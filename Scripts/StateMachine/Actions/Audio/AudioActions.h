/*
 * Lets the states of a state machine control sound, with Enter doing the work when a state is
 * entered and Tick carrying it on where needed. Most of the actions finish on entering; PlayAudio
 * stays active to watch its source, and the pitch, volume and global volume actions can repeat
 * through everyFrame. Each action's parameters stand in one field list macro, which is expanded in
 * the class body and again at registration, so a parameter is added in a single place. Sources are
 * reached either by a fresh lookup on entering or through the component cache of
 * CachedComponentAction, which must be refreshed with the target before use.
 */
#pragma once
#include "Platform/ScriptRuntime/Array.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/StateMachine/Actions/Base/CachedComponentAction.h"
#include "Scripts/StateMachine/FsmAction.h"
#include "Scripts/StateMachine/FsmActionAttributes.h"
#include "Scripts/StateMachine/FsmNamedEvent.h"
#include "Scripts/StateMachine/FsmOwnerOrObject.h"
#include "Scripts/StateMachine/FsmVariables.h"

// State actions over the engine's audio: the audio source of a target object (mute, pause, play,
// stop, clip, loop, pitch, volume), clips played at a position without a source, and the listener's
// global volume. A clip parameter counts only when it holds an audio clip. Leaving a state never stops
// a sound these actions started.
namespace Quarn::StateMachine::Actions
{
// Written as a warning by PlayAudioClipAtPosition when its clip parameter yields no audio clip;
// PlayRandomAudioClip stays silent in the like case.
inline constexpr const char* kPlayClipAtPositionNoClip = "No audio clip is set to play at the position.";

// The target parameter shared by the source actions. FIELD takes access, type, name, initial value
// and attribute chain; the initial value is empty here. The component attribute only describes the
// field, so the actions still handle a target without a source when they run.
#define AUDIO_SOURCE_TARGET(FIELD, tooltip)                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>()                \
              .Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::AudioSource>()).Attr<FsmTooltipAttribute>(tooltip))
// The same target parameter without a tooltip; its other attributes must be kept equal to those
// above.
#define AUDIO_SOURCE_TARGET_UNTITLED(FIELD)                                                                        \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , .Attr<FsmRequiredFieldAttribute>()                \
              .Attr<FsmCheckForComponentAttribute>(scripting::ClassOf<QuarnEngine::AudioSource>()))
// Starts with a dot because it is pasted into an attribute chain, either first or behind another
// attribute. The parameter type can hold other objects too, so ClipOf still checks the value when
// the action runs.
#define AUDIO_CLIP_TYPE .Attr<FsmObjectTypeAttribute>(scripting::ClassOf<QuarnEngine::AudioClip>())

#define MUTE_AUDIO_FIELDS(FIELD)                                                                                   \
    AUDIO_SOURCE_TARGET(FIELD, "The GameObject with an Audio Source component.")                                   \
    FIELD(public, scripting::Ref<FsmBool>, mute, , .Attr<FsmRequiredFieldAttribute>().Attr<FsmTooltipAttribute>("Check to mute, uncheck to unmute."))

// Writes the mute flag once. Nothing sets it back when the state is left, so unmuting takes
// another MuteAudio with mute off.
class MuteAudio : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(MuteAudio, MUTE_AUDIO_FIELDS);
    ~MuteAudio() override;
    void RestoreDefaults() override;
    void Enter() override;
};

#define PAUSE_AUDIO_FIELDS(FIELD) AUDIO_SOURCE_TARGET(FIELD, "The GameObject with an Audio Source component.")

// Pauses once on entering and finishes, whether or not a source was found.
class PauseAudio : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PauseAudio, PAUSE_AUDIO_FIELDS);
    ~PauseAudio() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// The source in use is listed as a private field beside the parameters, so it is declared and
// registered with them. RestoreDefaults does not clear it; Enter overwrites it on each visit.
#define PLAY_AUDIO_FIELDS(FIELD)                                                                                   \
    AUDIO_SOURCE_TARGET(FIELD, "The GameObject with an AudioSource component.")                                    \
    FIELD(public, scripting::Ref<FsmFloat>, volume, , .Attr<FsmTooltipAttribute>("Set the volume."))               \
    FIELD(public, scripting::Ref<FsmObject>, oneShotClip, , AUDIO_CLIP_TYPE.Attr<FsmTooltipAttribute>(              \
              "Optionally play a 'one shot' AudioClip. NOTE: Volume cannot be adjusted while playing a 'one shot' AudioClip.")) \
    FIELD(public, scripting::Ref<FsmNamedEvent>, finishEvent, , .Attr<FsmTooltipAttribute>("Event to send when the AudioClip finishes playing.")) \
    FIELD(private, scripting::Ref<QuarnEngine::AudioSource>, audio, )

// Stays active while its source plays; raises finishEvent when the source stops by itself.
class PlayAudio : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PlayAudio, PLAY_AUDIO_FIELDS);
    ~PlayAudio() override;
    void RestoreDefaults() override;
    void Enter() override;
    // Works on the source that Enter stored, so it depends on Enter having run in the same visit.
    void Tick() override;
};

#define STOP_AUDIO_FIELDS(FIELD) AUDIO_SOURCE_TARGET(FIELD, "The GameObject with an AudioSource component.")

// Stops the source itself, whichever action started it; a PlayAudio still watching that source
// then sees it as no longer playing.
class StopAudio : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(StopAudio, STOP_AUDIO_FIELDS);
    ~StopAudio() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// Neither the game object nor the position is marked required, since either one is enough. Clips
// and weights are parallel arrays matched by index. The initial volume of 1 is repeated in
// RestoreDefaults, so a new default has to be set in both.
#define PLAY_RANDOM_AUDIO_CLIP_FIELDS(FIELD)                                                                       \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , )                                                \
    FIELD(public, scripting::Ref<FsmVector3>, position, , )                                                        \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<QuarnEngine::AudioClip>>>, audioClips, ,          \
          .Attr<FsmCompoundArrayAttribute>("Audio Clips", "Audio Clip", "Weight"))                                 \
    FIELD(public, scripting::Ref<scripting::Array<scripting::Ref<FsmFloat>>>, weights, , .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f)) \
    FIELD(public, scripting::Ref<FsmFloat>, volume, FsmFloat::FromFloat(1.0f), .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f))

// A weighted pick among the clips, played at the position (or else the target's); a pick beyond the
// clips (more weights than clips) plays nothing.
class PlayRandomAudioClip : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PlayRandomAudioClip, PLAY_RANDOM_AUDIO_CLIP_FIELDS);
    ~PlayRandomAudioClip() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// Here the clip is required, while the game object and position again stand in for each other,
// with the position taking priority.
#define PLAY_AUDIO_CLIP_AT_POSITION_FIELDS(FIELD)                                                                  \
    FIELD(public, scripting::Ref<FsmOwnerOrObject>, gameObject, , )                                                \
    FIELD(public, scripting::Ref<FsmVector3>, position, , )                                                        \
    FIELD(public, scripting::Ref<FsmObject>, clip, , .Attr<FsmRequiredFieldAttribute>() AUDIO_CLIP_TYPE.Attr<FsmTitleAttribute>("Audio Clip")) \
    FIELD(public, scripting::Ref<FsmFloat>, volume, FsmFloat::FromFloat(1.0f), .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f))

// Finishes on entering and does not wait for the clip to end, so there is no finish event to
// raise.
class PlayAudioClipAtPosition : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(PlayAudioClipAtPosition, PLAY_AUDIO_CLIP_AT_POSITION_FIELDS);
    ~PlayAudioClipAtPosition() override;
    void RestoreDefaults() override;
    void Enter() override;
};

#define SET_AUDIO_CLIP_FIELDS(FIELD)                                                                               \
    AUDIO_SOURCE_TARGET(FIELD, "The GameObject with the AudioSource component.")                                   \
    FIELD(public, scripting::Ref<FsmObject>, audioClip, , AUDIO_CLIP_TYPE.Attr<FsmTooltipAttribute>("The AudioClip to set."))

// Only assigns the clip and does not start it; a PlayAudio without a one-shot clip then plays what
// was set here.
class SetAudioClip : public CachedComponentAction<QuarnEngine::AudioSource>
{
    SCRIPT_DECLARE_FIELDS(SetAudioClip, SET_AUDIO_CLIP_FIELDS);
    ~SetAudioClip() override;
    void RestoreDefaults() override;
    void Enter() override;
};

#define SET_AUDIO_LOOP_FIELDS(FIELD)                                                                               \
    AUDIO_SOURCE_TARGET_UNTITLED(FIELD)                                                                            \
    FIELD(public, scripting::Ref<FsmBool>, loop, , )

// Sets looping once. It matters to PlayAudio, which waits for its source to stop: a looping source
// keeps that action active until something else ends the sound.
class SetAudioLoop : public CachedComponentAction<QuarnEngine::AudioSource>
{
    SCRIPT_DECLARE_FIELDS(SetAudioLoop, SET_AUDIO_LOOP_FIELDS);
    ~SetAudioLoop() override;
    void RestoreDefaults() override;
    void Enter() override;
};

// The pitch is not marked required: left as none, it makes the action leave the source alone.
#define SET_AUDIO_PITCH_FIELDS(FIELD)                                                                              \
    AUDIO_SOURCE_TARGET_UNTITLED(FIELD)                                                                            \
    FIELD(public, scripting::Ref<FsmFloat>, pitch, , )                                                             \
    FIELD(public, bool, everyFrame, false, )

class SetAudioPitch : public CachedComponentAction<QuarnEngine::AudioSource>
{
    SCRIPT_DECLARE_FIELDS(SetAudioPitch, SET_AUDIO_PITCH_FIELDS);
    ~SetAudioPitch() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // The one step behind both Enter and Tick, so a single write and a repeated one follow the
    // same rules.
    void Apply();
};

// The range of 0 to 1 is an attribute on the field; Apply passes the value on without limiting it
// itself.
#define SET_AUDIO_VOLUME_FIELDS(FIELD)                                                                             \
    AUDIO_SOURCE_TARGET_UNTITLED(FIELD)                                                                            \
    FIELD(public, scripting::Ref<FsmFloat>, volume, , .Attr<FsmFloatRangeAttribute>(0.0f, 1.0f))                   \
    FIELD(public, bool, everyFrame, false, )

class SetAudioVolume : public CachedComponentAction<QuarnEngine::AudioSource>
{
    SCRIPT_DECLARE_FIELDS(SetAudioVolume, SET_AUDIO_VOLUME_FIELDS);
    ~SetAudioVolume() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;

private:
    // Shared by Enter and Tick; it refreshes the cached source from the current target before
    // writing the volume.
    void Apply();
};

#define SET_GLOBAL_VOLUME_FIELDS(FIELD)                                                                            \
    FIELD(public, scripting::Ref<FsmFloat>, volume, , .Attr<FsmRequiredFieldAttribute>())                          \
    FIELD(public, bool, everyFrame, false, )

// Sets the listener's volume and not that of a source, so it needs no target, and the value stays
// in force after the state is left.
class SetGlobalVolume : public FsmAction
{
    SCRIPT_DECLARE_FIELDS(SetGlobalVolume, SET_GLOBAL_VOLUME_FIELDS);
    ~SetGlobalVolume() override;
    void RestoreDefaults() override;
    void Enter() override;
    void Tick() override;
};
} // namespace Quarn::StateMachine::Actions
