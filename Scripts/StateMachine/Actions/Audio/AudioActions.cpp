// The audio source, positional clip and listener volume actions.
#include "Scripts/StateMachine/Actions/Audio/AudioActions.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/AudioListener.h"
#include "Scripts/Engine/GameObject.h"
#include "Scripts/Engine/Transform.h"
#include "Scripts/StateMachine/Actions/Base/ActionSteps.h"
#include "Scripts/StateMachine/FsmActionUtil.h"
#include "Scripts/StateMachine/FsmStoredNames.h"

namespace Quarn::StateMachine::Actions
{
namespace
{
using QuarnEngine::AudioClip;
using QuarnEngine::AudioSource;

// Engine objects are tested with the engine's own bool operator, because a reference can be
// non-null while its object no longer passes. ClipOf and SourceOf turn such an object into a plain
// null, so their callers need only test the reference.
bool IsAlive(const scripting::Ref<QuarnEngine::Object>& object) { return QuarnEngine::Object::OperatorBool(object); }

// The clip a parameter holds, or none when it holds anything else.
scripting::Ref<AudioClip> ClipOf(const scripting::Ref<FsmObject>& parameter)
{
    // The parameter itself may be null, which is how RestoreDefaults leaves the clip parameters,
    // so it is tested before its value is read.
    if (!parameter)
        return nullptr;
    scripting::Ref<AudioClip> clip = scripting::RefCast<AudioClip>(parameter->ReadValue());
    return IsAlive(clip) ? clip : nullptr;
}

// The target's audio source, looked up afresh; none without a target or a source.
scripting::Ref<AudioSource> SourceOf(const FsmAction& action, const FsmOwnerOrObject* selector)
{
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(action, selector);
    if (!IsAlive(target))
        return nullptr;
    // Nothing is kept between calls, so a source added to or removed from the target since the
    // last visit is noticed.
    scripting::Ref<AudioSource> source = target->GetComponent<AudioSource>();
    return IsAlive(source) ? source : nullptr;
}

// Where a positional clip plays: the position when one is given, else the target's position.
bool PlayPosition(const FsmAction& action, const scripting::Ref<FsmVector3>& position, const FsmOwnerOrObject* selector,
                  QuarnEngine::Vector3& where)
{
    // A given position wins outright: the target is not even resolved, so an action with a
    // position needs no game object.
    if (IsGiven(position.Get()))
    {
        where = position->ReadValue();
        return true;
    }
    const scripting::Ref<QuarnEngine::GameObject> target = ResolveTarget(action, selector);
    // On false the output is left as it was, so a caller may use it only after a true result.
    if (!IsAlive(target))
        return false;
    where = target->get_transform()->get_position();
    return true;
}
} // namespace

MuteAudio::~MuteAudio() = default;
void MuteAudio::RestoreDefaults()
{
    gameObject = nullptr;
    mute = FsmBool::FromBool(false);
}
void MuteAudio::Enter()
{
    // Without a source nothing is changed, yet the action still finishes, so a missing component
    // does not hold up the state. With no mute value the fallback is false, which unmutes.
    if (const scripting::Ref<AudioSource> source = SourceOf(*this, gameObject.Get()))
        source->set_mute(ValueOr(mute, false));
    MarkFinished();
}

PauseAudio::~PauseAudio() = default;
void PauseAudio::RestoreDefaults() { gameObject = nullptr; }
void PauseAudio::Enter()
{
    // The pause is a static call that takes the source as its argument, so the test in the
    // condition has to come first.
    if (const scripting::Ref<AudioSource> source = SourceOf(*this, gameObject.Get()))
        AudioSource::INTERNAL_CALL_Pause(source);
    MarkFinished();
}

StopAudio::~StopAudio() = default;
void StopAudio::RestoreDefaults() { gameObject = nullptr; }
void StopAudio::Enter()
{
    if (const scripting::Ref<AudioSource> source = SourceOf(*this, gameObject.Get()))
        source->Stop();
    MarkFinished();
}

PlayAudio::~PlayAudio() = default;
void PlayAudio::RestoreDefaults()
{
    gameObject = nullptr;
    // The volume starts as a real value of 1 and not as none, so an untouched action writes 1 to
    // the source on Play instead of keeping the source's own volume.
    volume = FsmFloat::FromFloat(1.0f);
    oneShotClip = nullptr;
    finishEvent = nullptr;
}
// Picks one of three paths: no source finishes at once, a valid one-shot clip is played through
// the source, and otherwise the source plays its own clip. The last two leave the action active
// for Tick to watch.
void PlayAudio::Enter()
{
    // The source is kept for Tick, which does not resolve the target again, so changing gameObject
    // while the sound plays has no effect until the next entry.
    audio = SourceOf(*this, gameObject.Get());
    if (!audio)
    {
        // This path does not raise finishEvent, so a transition that waits for that event is not
        // taken when the source is missing.
        MarkFinished();
        return;
    }
    if (const scripting::Ref<AudioClip> clip = ClipOf(oneShotClip))
    {
        // The source's own volume is left as it is on entering.
        audio->PlayOneShot(clip, IsGiven(volume.Get()) ? volume->ReadValue() : 1.0f);
        // Returns without finishing, since Tick has to see the source stop before finishEvent may
        // go out.
        return;
    }
    audio->Play(static_cast<uint64_t>(0));
    // With no volume given the source keeps the one it already has.
    if (IsGiven(volume.Get()))
        audio->set_volume(volume->ReadValue());
}
void PlayAudio::Tick()
{
    // The source can disappear between ticks. The stale reference is dropped and the action
    // finishes without finishEvent, because the sound did not play out.
    if (!IsAlive(audio))
    {
        audio = nullptr;
        MarkFinished();
        return;
    }
    // Tick sees only whether the source is playing, not why it stopped. A StopAudio on the same
    // source therefore also leads to finishEvent, and so does a source that is not playing at the
    // first tick.
    if (audio->get_isPlaying())
    {
        // Follows a volume that changes during play and writes only on a difference: with the
        // source at 1 and the parameter at 0.25, one tick sets 0.25 and later ticks find them
        // equal.
        if (IsGiven(volume.Get()) && volume->ReadValue() != audio->get_volume())
            audio->set_volume(volume->ReadValue());
        return;
    }
    // The event goes out before the action is marked finished; Wait does it the other way round
    // when its time is reached in a tick.
    RaiseInMachine(*this, finishEvent.Get());
    MarkFinished();
}

PlayRandomAudioClip::~PlayRandomAudioClip() = default;
void PlayRandomAudioClip::RestoreDefaults()
{
    gameObject = nullptr;
    // None, so that PlayPosition falls back to the target; a real zero vector here would count as
    // given and win over the game object.
    position = NoneOf<FsmVector3>();
    // Three clip slots start empty beside three weights of 1, so the slots are equally weighted
    // and a pick plays nothing until clips are filled in.
    audioClips = scripting::Array<scripting::Ref<AudioClip>>::New(3);
    weights = scripting::Array<scripting::Ref<FsmFloat>>::New(3);
    for (int32_t i = 0; i < 3; ++i)
        (*weights)[i] = FsmFloat::FromFloat(1.0f);
    volume = FsmFloat::FromFloat(1.0f);
}
void PlayRandomAudioClip::Enter()
{
    // Finishing comes first so that each early return below leaves a finished action; there is no
    // Tick to finish it later.
    MarkFinished();
    if (!audioClips || audioClips->Length() == 0)
        return;
    // The index is drawn from the weights alone, without regard to how many clips there are, so it
    // must be checked against the clips. With 3 clips and 4 weights, index 3 is rejected because 3
    // >= 3.
    const int32_t index = FsmActionUtil::WeightedRandomIndex(weights.Get());
    if (index < 0 || index >= audioClips->Length())
        return;
    // An empty slot can be picked like any other; then nothing plays and no second pick is made.
    const scripting::Ref<AudioClip> clip = (*audioClips)[index];
    if (!IsAlive(clip))
        return;
    QuarnEngine::Vector3 where;
    if (PlayPosition(*this, position, gameObject.Get(), where))
        AudioSource::PlayClipAtPosition(clip, where, ValueOr(volume, 1.0f));
}

PlayAudioClipAtPosition::~PlayAudioClipAtPosition() = default;
void PlayAudioClipAtPosition::RestoreDefaults()
{
    gameObject = nullptr;
    position = NoneOf<FsmVector3>();
    clip = nullptr;
    volume = FsmFloat::FromFloat(1.0f);
}
void PlayAudioClipAtPosition::Enter()
{
    // Marked finished up front, so neither a missing clip nor a missing position keeps the action
    // active.
    MarkFinished();
    const scripting::Ref<AudioClip> audioClip = ClipOf(clip);
    if (!audioClip)
    {
        // Only the missing clip is reported; a missing position and target end the action
        // silently.
        WriteWarning(kPlayClipAtPositionNoClip);
        return;
    }
    QuarnEngine::Vector3 where;
    if (PlayPosition(*this, position, gameObject.Get(), where))
        AudioSource::PlayClipAtPosition(audioClip, where, ValueOr(volume, 1.0f));
}

SetAudioClip::~SetAudioClip() = default;
void SetAudioClip::RestoreDefaults()
{
    gameObject = nullptr;
    audioClip = nullptr;
}
// The cached component may be used only after RefreshCache has accepted the current target, so the
// two calls must stay in this order.
void SetAudioClip::Enter()
{
    // Anything but an audio clip clears the source's clip.
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())))
        GetCachedComponent()->set_clip(ClipOf(audioClip));
    MarkFinished();
}

SetAudioLoop::~SetAudioLoop() = default;
void SetAudioLoop::RestoreDefaults()
{
    gameObject = nullptr;
    loop = FsmBool::FromBool(false);
}
void SetAudioLoop::Enter()
{
    // A missing loop value turns looping off instead of leaving the source as it is.
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())))
        GetCachedComponent()->set_loop(ValueOr(loop, false));
    MarkFinished();
}

SetAudioPitch::~SetAudioPitch() = default;
void SetAudioPitch::RestoreDefaults()
{
    gameObject = nullptr;
    pitch = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}
void SetAudioPitch::Apply()
{
    // Both conditions must hold: a usable source on the target and a given pitch. Without a pitch
    // the source is left untouched, unlike the loop setting, which falls back to a value.
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())) && IsGiven(pitch.Get()))
        GetCachedComponent()->set_pitch(pitch->ReadValue());
}
void SetAudioPitch::Enter() { EnterOnceOrEveryFrame(*this, everyFrame, [this] { Apply(); }); }
// Does not look at everyFrame, so it relies on Enter having finished the action when the flag is
// off. The target is resolved again each time, so a changed target is followed.
void SetAudioPitch::Tick() { Apply(); }

SetAudioVolume::~SetAudioVolume() = default;
void SetAudioVolume::RestoreDefaults()
{
    gameObject = nullptr;
    volume = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}
void SetAudioVolume::Apply()
{
    // As with the pitch, no given volume means no write, so the source keeps its current level.
    if (RefreshCache(ResolveTarget(*this, gameObject.Get())) && IsGiven(volume.Get()))
        GetCachedComponent()->set_volume(volume->ReadValue());
}
void SetAudioVolume::Enter() { EnterOnceOrEveryFrame(*this, everyFrame, [this] { Apply(); }); }
void SetAudioVolume::Tick() { Apply(); }

SetGlobalVolume::~SetGlobalVolume() = default;
void SetGlobalVolume::RestoreDefaults()
{
    volume = FsmFloat::FromFloat(1.0f);
    everyFrame = false;
}
void SetGlobalVolume::Enter()
{
    // No target is involved. A missing volume sets the listener to 1, whereas SetAudioVolume would
    // write nothing.
    EnterOnceOrEveryFrame(*this, everyFrame, [this] { QuarnEngine::AudioListener::set_volume(ValueOr(volume, 1.0f)); });
}
// Repeats the step passed to the helper in Enter, fallback included; a change to one must be made
// in the other.
void SetGlobalVolume::Tick() { QuarnEngine::AudioListener::set_volume(ValueOr(volume, 1.0f)); }
} // namespace Quarn::StateMachine::Actions

// Registers one action under its bare class name, taken from the Type token, so renaming a class
// also changes its registered name. FIELDS must be the same list the class body expands.
#define AUDIO_REGISTER_ACTION(Type, BaseType, FIELDS, tooltip)                                                                  \
    SCRIPT_REGISTER_DECLARED_CLASS(Quarn::StateMachine::Actions::Type, FsmStoredNames::kStandardActionsLibrary, #Type, FIELDS) \
    {                                                                                                                          \
        using namespace Quarn::StateMachine;                                                                                   \
        c.Base<BaseType>();                                                                                                    \
        c.ClassAttr<FsmCategoryAttribute>(FsmActionCategory::Audio);                                                           \
        c.ClassAttr<FsmTooltipAttribute>(tooltip);                                                                             \
    }
// Spelled out in full because the registrations stand outside the namespaces, and the using
// directive in the macro opens only Quarn::StateMachine, not Actions.
#define AUDIO_CACHED_BASE Quarn::StateMachine::Actions::CachedComponentAction<QuarnEngine::AudioSource>
// BaseType has to match the base in the class declaration: the four SetAudio actions name the
// cached base, the others FsmAction. The field list is passed as a bare macro name, without
// parentheses, so that the registration can expand it with its own FIELD.
AUDIO_REGISTER_ACTION(MuteAudio, FsmAction, MUTE_AUDIO_FIELDS, "Mute/unmute the Audio Clip played by an Audio Source component on a Game Object.")
AUDIO_REGISTER_ACTION(PauseAudio, FsmAction, PAUSE_AUDIO_FIELDS, "Pauses playing the Audio Clip played by an Audio Source component on a Game Object.")
AUDIO_REGISTER_ACTION(PlayAudio, FsmAction, PLAY_AUDIO_FIELDS,
                      "Plays the Audio Clip set with Set Audio Clip or in the Audio Source inspector on a Game Object. Optionally plays a one shot Audio Clip.")
AUDIO_REGISTER_ACTION(StopAudio, FsmAction, STOP_AUDIO_FIELDS, "Stops playing the Audio Clip played by an Audio Source component on a Game Object.")
AUDIO_REGISTER_ACTION(PlayRandomAudioClip, FsmAction, PLAY_RANDOM_AUDIO_CLIP_FIELDS,
                      "Plays a Random Audio Clip at a position defined by a Game Object or a Vector3. If a position is defined, it takes priority "
                      "over the game object. You can set the relative weight of the clips to control how often they are selected.")
AUDIO_REGISTER_ACTION(PlayAudioClipAtPosition, FsmAction, PLAY_AUDIO_CLIP_AT_POSITION_FIELDS,
                      "Plays an Audio Clip at a position defined by a Game Object or Vector3. If a position is defined, it takes priority over the "
                      "game object. This action doesn't require an Audio Source component, but offers less control than Audio actions.")
AUDIO_REGISTER_ACTION(SetAudioClip, AUDIO_CACHED_BASE, SET_AUDIO_CLIP_FIELDS, "Sets the Audio Clip played by the AudioSource component on a Game Object.")
AUDIO_REGISTER_ACTION(SetAudioLoop, AUDIO_CACHED_BASE, SET_AUDIO_LOOP_FIELDS, "Sets looping on the AudioSource component on a Game Object.")
AUDIO_REGISTER_ACTION(SetAudioPitch, AUDIO_CACHED_BASE, SET_AUDIO_PITCH_FIELDS,
                      "Sets the Pitch of the Audio Clip played by the AudioSource component on a Game Object.")
AUDIO_REGISTER_ACTION(SetAudioVolume, AUDIO_CACHED_BASE, SET_AUDIO_VOLUME_FIELDS,
                      "Sets the Volume of the Audio Clip played by the AudioSource component on a Game Object.")
AUDIO_REGISTER_ACTION(SetGlobalVolume, FsmAction, SET_GLOBAL_VOLUME_FIELDS, "Sets the global sound volume.")
#undef AUDIO_CACHED_BASE
#undef AUDIO_REGISTER_ACTION
