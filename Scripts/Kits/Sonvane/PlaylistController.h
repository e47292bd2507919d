/*
 * Declares the music player and the state that carries a clip from choice to sound.
 * PlayNextOrRandom picks a clip, PlayClip readies it on a source and FinishPlaylistTransition
 * starts or schedules it; on a start the incoming source becomes the front one and the other
 * becomes the back one. In gapless play a clip takes that path twice, first with StartScheduled
 * and then with StartAlreadyScheduled, so the second pass relies on the sources the first one
 * chose. Update drives crossfades, the advance near a clip's end and ducking, frame by frame.
 */
#pragma once
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Platform/ScriptRuntime/List.h"
#include "Scripts/Engine/AudioMixer.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Kits/Sonvane/Playlist.h"
#include "Scripts/Kits/Sonvane/SoundBus.h"

namespace Sonvane
{
// How a clip starts: now, scheduled on the audio clock for the end of the current one (gapless), or
// as the clip scheduled earlier whose time has come.
enum class ClipStartMode : int32_t
{
    StartNow = 0,
    StartScheduled = 1,
    StartAlreadyScheduled = 2,
};

// 0 without both sources; else 1 stopped, 2 playing, 3 paused, 4 crossfading.
enum class ControllerState : int32_t
{
    NotReady = 0,
    Stopped = 1,
    Playing = 2,
    Paused = 3,
    Crossfading = 4,
};

// StartDucking sets DuckPending, the next DuckingStep lowers the music and moves on to DuckActive,
// and the end of the rise returns to DuckIdle. The start of a crossfade and RememberMusicVolume
// also go back to DuckIdle, which ends a duck without a rise.
enum class DuckState : int32_t
{
    DuckIdle = 0,
    DuckPending = 1,
    DuckActive = 2,
};

using ClipNameHandler = scripting::Delegate<void(std::string)>;

// An entry gives access, type, name and default value; an empty last argument names no default.
// The list goes as one macro to SCRIPT_DECLARE_FIELDS in the class, so a declared field is added
// here and not among the private members. With its default of -1 syncGroup matches no group, since
// a transition looks for partners only from 1 up.
#define PLAYLIST_CONTROLLER_FIELDS(FIELD)                                                   \
    FIELD(public, bool, playOnStart, true)                                                  \
    FIELD(public, bool, shuffleOn, false)                                                   \
    FIELD(public, bool, advancesAutomatically, true)                                        \
    FIELD(public, bool, repeatPlaylist, true)                                               \
    FIELD(public, float, controllerVolume, 1.0f)                                            \
    FIELD(public, bool, isMuted, false)                                                     \
    FIELD(public, std::string, firstPlaylistName, )                                         \
    FIELD(public, int32_t, syncGroup, -1)                                                   \
    FIELD(public, scripting::Ref<QuarnEngine::Audio::AudioMixerGroup>, outputMixerGroup, )  \
    FIELD(public, int32_t, spatialBlendType, 0)                                             \
    FIELD(public, float, spatialBlend, 0.0f)                                                \
    FIELD(public, bool, clipChangedEventEnabled, false)                                     \
    FIELD(public, std::string, clipChangedCustomEvent, )                                    \
    FIELD(public, bool, clipEndedEventEnabled, false)                                       \
    FIELD(public, std::string, clipEndedCustomEvent, )

// The music player of the kit: two audio sources on its own object, playing the clips of one
// playlist (taken by name from the manager's list) in order or shuffled, crossfading between them or
// scheduling the next one on the other source without a gap. It fades its own volume, tells its
// clip-changed and clip-ended listeners, and is ducked by sound groups. Scripts and actions command it
// through the manager, by its game object's name. Main thread only.
class PlaylistController final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(PlaylistController, PLAYLIST_CONTROLLER_FIELDS);
    PlaylistController();
    ~PlaylistController() override;

    // Engine messages.
    void Awake();
    void Start();
    void OnEnable();
    void OnDisable();
    void Update();
    void OnDestroy();

    // Every controller of the scene (cached until one is enabled or disabled), and one by name.
    static const std::vector<scripting::Ref<PlaylistController>>& Instances();
    static void ClearInstances();
    static scripting::Ref<PlaylistController> InstanceByName(const std::string& name, bool logIfMissing);
    static void ResetClassState();
    static int32_t ClipsPlayedCount();

    // Set-up and volume.
    void InitializePlaylist();
    void RefillRemainingClips();
    void RestartPlaylistCore(bool playFirstClip);
    void FadeToVolume(float targetVolume, float seconds, const scripting::Ref<SonvaneCallback>& callback = nullptr);
    void FadeOutPlaylist();
    void ApplyVolumes();
    void SetPlaylistVolume(float volume);
    void EndClip(const scripting::Ref<QuarnEngine::AudioSource>& source);
    void SetMuted(bool mute);
    void StopPlaylist(bool onlyFadingClip);
    void EnsureInitialized();
    void RouteToOutputMixerGroup(const scripting::Ref<QuarnEngine::Audio::AudioMixerGroup>& group);
    void ApplySpatialBlend();

    // Playback and transitions.
    void PlayNextOrRandom(ClipStartMode mode);
    void PlayClip(const scripting::Ref<PlaylistClip>& clip, ClipStartMode mode);
    void FinishPlaylistTransition(const scripting::Ref<QuarnEngine::AudioClip>& clip, ClipStartMode mode);
    void ScheduleNextClip() { PlayNextOrRandom(ClipStartMode::StartScheduled); }
    void StartScheduledClip() { PlayNextOrRandom(ClipStartMode::StartAlreadyScheduled); }

    // Commands.
    void MutePlaylist() { SetMuted(true); }
    void UnmutePlaylist() { SetMuted(false); }
    void ToggleMutePlaylist();
    void PausePlaylist();
    bool UnpausePlaylist();
    void PlayNextClip();
    void PlayRandomClip();
    void RestartPlaylist();
    void EndLoopOfCurrentClip();
    void StartPlaylist(const std::string& playlistName);
    void SwitchPlaylist(const std::string& playlistName, bool playFirstClip);
    void EnqueueClip(const std::string& clipName, bool scheduleIfPossible);
    bool PlayPlaylistClipByName(const std::string& clipName);
    void ClearQueue();

    // Music ducking.
    void StartDucking(float clipLength, float riseSeconds, float pitch, float riseStartFraction, float cutDecibels);
    void RememberMusicVolume();
    void DuckingStep();

    // Notifications, each with the clip's name.
    void AddClipChanged(const scripting::Ref<ClipNameHandler>& handler) { m_ClipChanged = ClipNameHandler::Combine(m_ClipChanged, handler); }
    void RemoveClipChanged(const scripting::Ref<ClipNameHandler>& handler) { m_ClipChanged = ClipNameHandler::Remove(m_ClipChanged, handler); }
    void AddClipEnded(const scripting::Ref<ClipNameHandler>& handler) { m_ClipEnded = ClipNameHandler::Combine(m_ClipEnded, handler); }
    void RemoveClipEnded(const scripting::Ref<ClipNameHandler>& handler) { m_ClipEnded = ClipNameHandler::Remove(m_ClipEnded, handler); }

    // Derived values.
    scripting::Ref<QuarnEngine::AudioSource> ActiveSource();
    ControllerState State();
    float ControllerVolume();
    float CrossfadeSeconds();
    bool IsSynchronizedCrossfade();
    bool CanSchedule();
    // Ask this and not the field: a synchronised crossfade turns the advance off even when
    // advancesAutomatically is set.
    bool AdvancesAutomatically() { return !IsSynchronizedCrossfade() && advancesAutomatically; }
    bool ShouldLoopClip(const PlaylistClip& clip);
    bool LoadsResourcesAsync();
    scripting::Ref<Playlist> ActivePlaylist();
    const std::string& ControllerName();
    scripting::Ref<QuarnEngine::AudioClip> ActiveClip();
    // The clip and the source that fade out while a crossfade runs; none otherwise.
    scripting::Ref<QuarnEngine::AudioClip> FadingPlaylistClip();
    scripting::Ref<QuarnEngine::AudioSource> FadingSource();
    bool IsFading() const { return m_IsCrossFading || m_FadeMode != 0; }
    bool HasPlaylist() const { return static_cast<bool>(m_CurrentPlaylist); }
    std::string PlaylistName() const;
    bool IsMuted() const { return isMuted; }
    int32_t RemainingClipCount() const { return m_ClipsRemaining->Count(); }
    bool IsReady() const { return m_ControllerIsReady; }
    bool IsCrossFading() const { return m_IsCrossFading; }
    DuckState DuckingMode() const { return m_DuckingMode; }
    // Runs ahead of the sound in gapless play: scheduling a clip already makes it the current one,
    // while the front source still plays the clip before it.
    const scripting::Ref<PlaylistClip>& CurrentClip() const { return m_CurrentClip; }
    const scripting::Ref<QuarnEngine::AudioSource>& FrontSource() const { return m_FrontSource; }
    const scripting::Ref<QuarnEngine::AudioSource>& BackSource() const { return m_BackSource; }
    bool NextClipScheduled() const { return m_NextClipScheduled; }
    int32_t QueuedClipCount() const { return m_ClipQueue->Count(); }
    // Update still runs GaplessCheck and FadeStep while suspended; crossfades, the advance and
    // ducking stand still. A crossfade's clock runs on, so the volumes jump ahead when updates
    // resume.
    void SetSuspendUpdates(bool value) { m_SuspendUpdates = value; }

private:
    void FadeStep();
    void GaplessCheck();
    void BeginCrossfade(const scripting::Ref<QuarnEngine::AudioSource>& source);
    double NextStartTime();
    void Schedule(const scripting::Ref<QuarnEngine::AudioSource>& source, double time);
    void FireControllerEvent(bool enabled, const std::string& eventName, bool warnOnRepeat);
    void LogNotReady();
    // Shared by every controller: clips started since the last playlist (re)start of any of them.
    static void CountClipPlayed();

    scripting::Ref<QuarnEngine::AudioSource> m_FrontSource;
    scripting::Ref<QuarnEngine::AudioSource> m_BackSource;
    float m_FrontTargetVolume = 0.0f;
    float m_BackStartVolume = 0.0f;
    float m_CrossfadeStartTime = 0.0f;
    // Playlist indices not yet played in shuffle. An entry leaves when its clip starts, not when
    // it is scheduled; with repeatPlaylist the pool is refilled as soon as the last entry goes.
    scripting::Ref<scripting::List<int32_t>> m_ClipsRemaining = scripting::List<int32_t>::New();
    // The index of the clip chosen last, not of the one after it: in list order it is raised just
    // before the next choice.
    int32_t m_NextListIndex = 0;
    DuckState m_DuckingMode = DuckState::DuckIdle;
    float m_RiseStartTime = 0.0f;
    float m_RiseEndTime = 0.0f;
    // The volume a duck starts from and returns to. It is kept apart from the source's volume, so
    // a second duck during a first one does not cut the already lowered volume again.
    float m_MusicVolumeBeforeDuck = 1.0f;
    float m_DuckStartVolume = 0.0f;
    float m_DuckSpan = 0.0f;
    scripting::Ref<PlaylistClip> m_CurrentClip;
    std::string m_ControllerName;
    bool m_NameCached = false;
    int32_t m_FadeMode = 0;
    float m_TargetFadeVolume = 0.0f;
    float m_FadeVolumeStep = 0.0f;
    scripting::Ref<Playlist> m_CurrentPlaylist;
    float m_LastMissingPlaylistLog = -5.0f;
    scripting::Ref<SonvaneCallback> m_FadeCompletedCallback;
    scripting::Ref<PlaylistClipList> m_ClipQueue = PlaylistClipList::New();
    bool m_SuspendUpdates = false;
    // The source being readied or scheduled and its counterpart. PlayClip sets both for StartNow
    // and StartScheduled; StartAlreadyScheduled reuses them as they were left by the scheduling
    // call.
    scripting::Ref<QuarnEngine::AudioSource> m_IncomingSource;
    scripting::Ref<QuarnEngine::AudioSource> m_OtherSource;
    scripting::Ref<PlaylistClip> m_IncomingClip;
    // Set by PlayNextOrRandom and cleared by FinishPlaylistTransition. While it is set Update asks
    // for no further clip, which also covers the time of an asynchronous load and the end of a
    // playlist that does not repeat.
    bool m_NextClipRequested = false;
    bool m_NextClipScheduled = false;
    // A position in m_ClipsRemaining, not a playlist index: the draw made for a scheduled clip,
    // used again when that clip starts.
    int32_t m_LastRandomClipIndex = -1;
    // Starts at -1 so that the half-second gap Update keeps between requests cannot hold back the
    // first one.
    float m_LastAdvanceRequest = -1.0f;
    float m_DuckDecibels = 0.0f;
    // At most one entry per source, as Schedule removes the old one before it adds. GaplessCheck
    // compares the time with a fresh estimate; the entry goes when the clip starts.
    std::vector<std::pair<scripting::Ref<QuarnEngine::AudioSource>, double>> m_ScheduledTimeBySource;
    scripting::Ref<QuarnEngine::AudioSource> m_SourceA;
    scripting::Ref<QuarnEngine::AudioSource> m_SourceB;
    bool m_WillPersist = false;
    scripting::Ref<ClipNameHandler> m_ClipChanged;
    scripting::Ref<ClipNameHandler> m_ClipEnded;
    bool m_ControllerIsReady = false;
    bool m_IsCrossFading = false;
    bool m_Awoken = false;
};
} // namespace Sonvane
