/*
 * Runs one music player on two audio sources, a front one for the current song and a back one for
 * the song fading out. Awake finds the sources, Start loads the first playlist and marks the
 * controller ready, and commands such as StopPlaylist and FadeToVolume are refused with an error
 * until then. Volumes are always derived: song volume times controller volume times the manager's
 * music volume. All controllers share one cached instance list and one count of played clips.
 * Stopping goes through EndClip, which unloads the clip and tells the listeners.
 */
#include "Scripts/Kits/Sonvane/PlaylistController.h"

#include <cmath>

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/AudioResourceLoader.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"

namespace Sonvane
{
using QuarnEngine::AudioSource;
using QuarnEngine::Time;
using scripting::Ref;

namespace
{
// Class-wide state: the instance cache, whether it is filled, and a clip count common to all
// controllers.
struct ControllerStatics
{
    std::vector<Ref<PlaylistController>> allControllers;
    bool cached = false;
    int32_t clipsPlayedCount = 0;
};

ControllerStatics& Statics()
{
    static ControllerStatics statics;
    return statics;
}
} // namespace

PlaylistController::PlaylistController() = default;
PlaylistController::~PlaylistController() = default;

void PlaylistController::ResetClassState() { Statics() = ControllerStatics(); }
int32_t PlaylistController::ClipsPlayedCount() { return Statics().clipsPlayedCount; }
void PlaylistController::CountClipPlayed() { ++Statics().clipsPlayedCount; }

// The scene is searched only when the cache is marked stale, which OnEnable and OnDisable do
// through ClearInstances. The result refers to the shared list, so a caller that may enable,
// disable or destroy controllers while looping should loop over a copy.
const std::vector<Ref<PlaylistController>>& PlaylistController::Instances()
{
    ControllerStatics& statics = Statics();
    if (!statics.cached)
    {
        statics.allControllers.clear();
        if (const auto found = QuarnEngine::Object::FindObjectsOfType<PlaylistController>())
            for (const Ref<PlaylistController>& controller : *found)
                statics.allControllers.push_back(controller);
        statics.cached = true;
    }
    // Destroyed controllers are dropped on each call, since a filled cache can outlive them.
    std::erase_if(statics.allControllers, [](const Ref<PlaylistController>& controller) { return !IsAlive(controller); });
    return statics.allControllers;
}

void PlaylistController::ClearInstances()
{
    Statics().allControllers.clear();
    Statics().cached = false;
}

Ref<PlaylistController> PlaylistController::InstanceByName(const std::string& name, bool logIfMissing)
{
    // Loops over a copy, so the loop stays valid if the shared list changes meanwhile.
    for (const Ref<PlaylistController>& controller : std::vector(Instances()))
        if (controller->ControllerName() == name)
            return controller;
    if (logIfMissing)
        KitLog(2, "Sonvane has no playlist controller " + Quoted(name) + ".");
    return nullptr;
}

void PlaylistController::LogNotReady()
{
    KitLog(2, "The playlist controller " + Quoted(ControllerName()) + " is not initialised yet; it takes commands once it has started.");
}

// Prepares the sources but starts nothing; playing is left to Start. m_Awoken is set before the
// early returns, so EnsureInitialized does not repeat a run that gave up.
void PlaylistController::Awake()
{
    m_Awoken = true;
    set_useGUILayout(false);
    if (m_ControllerIsReady)
        return;
    const std::string ownName = get_gameObject()->get_name();
    int32_t sameName = 0;
    if (const auto found = QuarnEngine::Object::FindObjectsOfType<PlaylistController>())
        for (const Ref<PlaylistController>& controller : *found)
            if (controller->get_gameObject()->get_name() == ownName)
                ++sameName;
    // The search can find this controller too, so one match is normal and only a second one means
    // a duplicate. The duplicate leaves before it touches the shared clip count or its sources.
    if (sameName > 1)
    {
        QuarnEngine::Object::Destroy(get_gameObject());
        KitLog(0, "A second playlist controller named " + Quoted(ownName) + " was found and destroyed itself.");
        return;
    }
    m_DuckingMode = DuckState::DuckIdle;
    m_CurrentClip = nullptr;
    Statics().clipsPlayedCount = 0;
    const auto sources = GetComponents<AudioSource>();
    // With fewer than two sources the front and back references stay unset, and State then reports
    // NotReady.
    if (!sources || sources->Length() < 2)
    {
        KitLog(2, "The playlist controller " + Quoted(ownName) + " needs two audio sources on its object.");
        return;
    }
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    m_WillPersist = manager && manager->persistAcrossScenes;
    m_SourceA = (*sources)[0];
    m_SourceB = (*sources)[1];
    // Clips left on the sources in the scene are removed, because ActiveSource and EndClip take a
    // living clip as the sign that a source is in use.
    m_SourceA->set_clip(nullptr);
    m_SourceB->set_clip(nullptr);
    if (m_SourceA->get_playOnAwake() || m_SourceB->get_playOnAwake())
        KitLog(1, "An audio source of the playlist controller " + Quoted(ownName) + " is set to play on awake; the controller starts its clips itself.");
    m_FrontSource = m_SourceA;
    m_BackSource = m_SourceB;
    RouteToOutputMixerGroup(outputMixerGroup);
    ApplySpatialBlend();
    m_FadeMode = 0;
    m_FadeCompletedCallback = nullptr;
    m_SuspendUpdates = false;
}

// Without a manager this returns before the ready flag is set, so a later EnsureInitialized tries
// again.
void PlaylistController::Start()
{
    if (m_ControllerIsReady)
        return;
    if (!SonvaneManager::InstanceOrNull())
    {
        KitLog(2, "The playlist controller " + Quoted(ControllerName()) + " found no Sonvane manager in the scene.");
        return;
    }
    if (!firstPlaylistName.empty() && !m_CurrentPlaylist)
        InitializePlaylist();
    // Must be set before the first song is played: until then StopPlaylist and FadeToVolume refuse
    // to work, and ApplyVolumes would come back into Start through EnsureInitialized.
    m_ControllerIsReady = true;
    if (m_CurrentPlaylist && playOnStart)
        PlayNextOrRandom(ClipStartMode::StartNow);
    // Passes a mute stored in the field on to the sources, which do not know of it yet.
    if (isMuted)
        SetMuted(true);
}

// Lets a command arrive before the engine has run the start-up callbacks. It does nothing once the
// controller is ready, so the callbacks and this method can run in either order.
void PlaylistController::EnsureInitialized()
{
    if (m_ControllerIsReady)
        return;
    if (!m_Awoken)
        Awake();
    Start();
}

void PlaylistController::OnEnable()
{
    ClearInstances();
    std::vector<Ref<AudioSource>> sources;
    if (m_SourceA)
        sources.push_back(m_SourceA);
    if (m_SourceB)
        sources.push_back(m_SourceB);
    SonvaneManager::AddToAudioSourceRegistry(sources);
}

// Playback is stopped while the sources are still registered. A controller that found a persistent
// manager in Awake keeps its clips when disabled.
void PlaylistController::OnDisable()
{
    ClearInstances();
    const Ref<AudioSource> active = ActiveSource();
    if (active && IsAlive(active->get_clip()) && !m_WillPersist)
        StopPlaylist(false);
    std::vector<Ref<AudioSource>> sources;
    if (m_SourceA)
        sources.push_back(m_SourceA);
    if (m_SourceB)
        sources.push_back(m_SourceB);
    SonvaneManager::RemoveFromAudioSourceRegistry(sources);
}

void PlaylistController::OnDestroy()
{
    // The listeners may hold this controller; the sources are kept by the engine.
    m_ClipChanged = nullptr;
    m_ClipEnded = nullptr;
    m_FadeCompletedCallback = nullptr;
}

// The manager's mode decides first: 0 and 1 force that blend, 2 applies the manager's own value,
// and 3 leaves the choice to this controller's spatialBlendType. Unknown values in either place
// leave the sources as they are.
void PlaylistController::ApplySpatialBlend()
{
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    if (!manager)
        return;
    // The sources are looked up here so that the blend can also be applied before Awake has stored
    // them.
    if (!m_SourceA)
    {
        if (const auto sources = GetComponents<AudioSource>(); sources && sources->Length() >= 2)
        {
            m_SourceA = (*sources)[0];
            m_SourceB = (*sources)[1];
        }
    }
    float blend;
    switch (manager->musicSpatialBlendMode)
    {
    case 0:
        blend = 0.0f;
        break;
    case 1:
        blend = 1.0f;
        break;
    case 2:
        blend = manager->musicSpatialBlend;
        break;
    case 3:
        if (spatialBlendType == 0)
            blend = 0.0f;
        else if (spatialBlendType == 1)
            blend = 1.0f;
        else if (spatialBlendType == 2)
            blend = spatialBlend;
        else
            return;
        break;
    default:
        return;
    }
    if (m_SourceA)
        m_SourceA->set_spatialBlend(blend);
    if (m_SourceB)
        m_SourceB->set_spatialBlend(blend);
}

void PlaylistController::RouteToOutputMixerGroup(const Ref<QuarnEngine::Audio::AudioMixerGroup>& group)
{
    if (m_SourceA)
        m_SourceA->set_outputAudioMixerGroup(group);
    if (m_SourceB)
        m_SourceB->set_outputAudioMixerGroup(group);
}

// Starts the playlist over from its first song. The refill comes first because it also looks up
// m_CurrentPlaylist; the -1 matches no list position, so no song counts as the last random one.
void PlaylistController::InitializePlaylist()
{
    RefillRemainingClips();
    Statics().clipsPlayedCount = 0;
    m_NextListIndex = 0;
    m_NextClipScheduled = false;
    m_LastRandomClipIndex = -1;
}

// Rebuilds the list of positions that can still be played. With a usable clip, a resource song
// with an empty path, a null entry and another usable clip, the remaining list becomes 0, 3. The
// null entry is skipped but still takes up position 2.
void PlaylistController::RefillRemainingClips()
{
    m_ClipsRemaining->Clear();
    // The reserved name leaves the remaining list empty and m_CurrentPlaylist as it was, while a
    // failed lookup below sets it to null.
    if (firstPlaylistName == Texts::kNoPlaylistName)
        return;
    m_CurrentPlaylist = SonvaneManager::FindPlaylist(firstPlaylistName, true);
    if (!m_CurrentPlaylist)
        return;
    for (int32_t i = 0; i < m_CurrentPlaylist->clips->Count(); ++i)
    {
        const Ref<PlaylistClip>& song = (*m_CurrentPlaylist->clips)[i];
        if (!song)
            continue;
        // Set for unusable songs too, so a song's index is its position in the playlist, not in
        // the remaining list.
        song->clipIndex = i;
        const bool unusable = song->location == static_cast<int32_t>(ClipLocation::ResourceFile) ? song->resourcePath.empty()
                                                                                                  : (song->location == 0 && !IsAlive(song->clip));
        if (!unusable)
            m_ClipsRemaining->Add(i);
    }
}

// A running crossfade is ended first, so the old song on the back source does not sound on under
// the restarted list. Outside play mode only the playlist state is rebuilt; the queue is left
// alone and nothing plays.
void PlaylistController::RestartPlaylistCore(bool playFirstClip)
{
    if (m_IsCrossFading)
        StopPlaylist(true);
    InitializePlaylist();
    if (!QuarnEngine::Application::get_isPlaying())
        return;
    m_ClipQueue->Clear();
    if (playFirstClip)
        PlayNextOrRandom(ClipStartMode::StartNow);
}

// Starts a fade that FadeStep carries out, or sets the volume at once for 0.1 seconds or less. In
// the immediate case the callback runs before this method returns. A new fade replaces the target,
// step and callback of a running one.
void PlaylistController::FadeToVolume(float targetVolume, float seconds, const Ref<SonvaneCallback>& callback)
{
    if (!m_ControllerIsReady)
    {
        LogNotReady();
        return;
    }
    if (seconds <= 0.1f)
    {
        controllerVolume = targetVolume;
        ApplyVolumes();
        m_FadeMode = 0;
        if (callback)
            callback->Invoke();
        return;
    }
    m_FadeMode = 1;
    m_TargetFadeVolume = targetVolume;
    // Change per frame, negative when fading down. From 1.0 to 0.0 over 2 seconds, with a frame
    // time of 0.02, that is -1.0 / 100 = -0.01.
    m_FadeVolumeStep = (targetVolume - controllerVolume) / (seconds / AudioHelpers::FadeFrameTime());
    m_FadeCompletedCallback = callback;
}

void PlaylistController::FadeStep()
{
    if (m_FadeMode != 1 || !m_FrontSource)
        return;
    float volume = controllerVolume + m_FadeVolumeStep;
    // Clamping lands exactly on the target, which makes the float comparison below reliable. With
    // -0.3 per step, 0.2 would become -0.1 and is held at 0. A step of 0 takes the max branch and
    // finishes at once.
    volume = m_FadeVolumeStep > 0.0f ? std::min(volume, m_TargetFadeVolume) : std::max(volume, m_TargetFadeVolume);
    controllerVolume = volume;
    ApplyVolumes();
    if (volume != m_TargetFadeVolume)
        return;
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    if (manager && manager->stopPlaylistAtSilence && m_TargetFadeVolume == 0.0f)
        StopPlaylist(false);
    // The callback is taken out and the fade marked finished before the call, so a callback that
    // starts another fade does not have it wiped afterwards.
    const Ref<SonvaneCallback> callback = m_FadeCompletedCallback;
    m_FadeCompletedCallback = nullptr;
    m_FadeMode = 0;
    if (callback)
        callback->Invoke();
}

// Does nothing while a fade is running, so a second call cannot remember a half-faded volume as
// the one to restore.
void PlaylistController::FadeOutPlaylist()
{
    if (m_FadeMode != 0)
        return;
    const float remembered = controllerVolume;
    const Ref<PlaylistController> self(this);
    // The fade leaves controllerVolume at 0, so the remembered value is put back or the next song
    // would be silent. It is restored after the stop and without ApplyVolumes, so the old song
    // does not jump up again. The captured reference keeps this object alive until the callback is
    // released.
    FadeToVolume(0.0f, CrossfadeSeconds(), SonvaneCallback::FromFunction([self, remembered]() {
                     self->StopPlaylist(false);
                     self->controllerVolume = remembered;
                 }));
}

void PlaylistController::SetPlaylistVolume(float volume)
{
    controllerVolume = volume;
    ApplyVolumes();
}

// With a song volume of 0.8, a controller volume of 0.5 and a master volume of 0.5, the front
// source gets 0.2. During a crossfade the source is left alone and only the target is updated, so
// the crossfade does not jump but can still aim for the new level.
void PlaylistController::ApplyVolumes()
{
    if (!QuarnEngine::Application::get_isPlaying())
        return;
    EnsureInitialized();
    if (m_FrontSource && m_CurrentClip && !m_IsCrossFading)
        m_FrontSource->set_volume(m_CurrentClip->volume * ControllerVolume());
    if (m_CurrentClip)
        m_FrontTargetVolume = m_CurrentClip->volume * ControllerVolume();
    RememberMusicVolume();
}

// An event goes out from this controller's position. An empty name and the reserved "[None]" both
// mean that no event was chosen.
void PlaylistController::FireControllerEvent(bool enabled, const std::string& eventName, bool warnOnRepeat)
{
    if (!enabled || eventName.empty() || eventName == Texts::kNoneName)
        return;
    SonvaneManager::FireCustomEvent(eventName, get_transform()->get_position(), warnOnRepeat);
}

// Empties one source and reports the end of its clip. A source without a clip is still stopped and
// cleared but raises no event, so ending it twice reports only once.
void PlaylistController::EndClip(const Ref<AudioSource>& source)
{
    if (!source)
        return;
    // The clip and its name are read first, because the source loses the clip below and its data
    // may be unloaded before the name is needed.
    const Ref<QuarnEngine::AudioClip> clip = source->get_clip();
    const bool hadClip = IsAlive(clip);
    const std::string clipName = hadClip ? clip->get_name() : std::string();
    source->Stop();
    AudioHelpers::UnloadClipData(clip);
    AudioResourceLoader::UnloadSongIfUnused(ControllerName(), clip);
    source->set_clip(nullptr);
    std::erase_if(m_ScheduledTimeBySource, [&](const auto& entry) { return entry.first == m_IncomingSource; });
    if (!hadClip)
        return;
    // Listeners are told last, when the source is already free, so a handler can start something
    // new on it.
    if (!clipName.empty())
        FireControllerEvent(clipEndedEventEnabled, clipEndedCustomEvent, false);
    if (!clipName.empty() && m_ClipEnded)
        m_ClipEnded->Invoke(clipName);
}

// With onlyFadingClip the front source plays on and just the back one is ended.
void PlaylistController::StopPlaylist(bool onlyFadingClip)
{
    if (!m_ControllerIsReady)
    {
        LogNotReady();
        return;
    }
    if (!QuarnEngine::Application::get_isPlaying())
        return;
    m_CurrentClip = nullptr;
    if (!onlyFadingClip)
        EndClip(m_FrontSource);
    EndClip(m_BackSource);
}

// The wish is stored even when there is no source yet, so that Start can apply it.
void PlaylistController::SetMuted(bool mute)
{
    isMuted = mute;
    if (QuarnEngine::Application::get_isPlaying())
    {
        if (m_FrontSource)
            m_FrontSource->set_mute(mute);
        if (m_BackSource)
            m_BackSource->set_mute(mute);
        return;
    }
    // Outside play mode the front and back roles may not be assigned, so the mute goes to every
    // audio source on the object.
    if (const auto sources = GetComponents<AudioSource>())
        for (const Ref<AudioSource>& source : *sources)
            source->set_mute(mute);
}

// Derived values.
Ref<AudioSource> PlaylistController::ActiveSource()
{
    // The front source counts as active while it has a living clip; otherwise the back source is
    // returned, even if it has no clip either. The result can be null.
    if (!m_FrontSource)
        return nullptr;
    if (!IsAlive(m_FrontSource->get_clip()))
        return m_BackSource;
    return m_FrontSource;
}

ControllerState PlaylistController::State()
{
    if (!m_FrontSource || !m_BackSource)
        return ControllerState::NotReady;
    const Ref<AudioSource> active = ActiveSource();
    if (!active)
        return ControllerState::NotReady;
    if (active->get_isPlaying())
        return m_IsCrossFading ? ControllerState::Crossfading : ControllerState::Playing;
    // A source that is not playing counts as paused only if its position has moved from 0, so a
    // song paused right at its start reads as stopped.
    return active->get_time() == 0.0f ? ControllerState::Stopped : ControllerState::Paused;
}

// Without a manager the master factor is 1, which leaves the controller's own volume unchanged.
float PlaylistController::ControllerVolume()
{
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    return (manager ? manager->musicMasterVolume : 1.0f) * controllerVolume;
}

float PlaylistController::CrossfadeSeconds()
{
    // Any mode but 0 means that the playlist brings its own time; mode 0 uses the manager's
    // default.
    if (m_CurrentPlaylist && m_CurrentPlaylist->crossfadeMode != 0)
        return m_CurrentPlaylist->crossfadeTime;
    return SonvaneManager::GetDefaultCrossfadeSeconds();
}

bool PlaylistController::IsSynchronizedCrossfade()
{
    return m_CurrentPlaylist && m_CurrentPlaylist->transitionType == Playlist::kSynchronized && CrossfadeSeconds() > 0.0f;
}

// Songs can be scheduled ahead only with a gapless manager and automatic advance. A synchronized
// crossfade rules it out, since there the songs overlap in step instead of following each other.
bool PlaylistController::CanSchedule()
{
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    return manager && manager->gaplessMusic && !IsSynchronizedCrossfade() && advancesAutomatically;
}

bool PlaylistController::ShouldLoopClip(const PlaylistClip& clip)
{
    // A waiting queue comes before both loop rules, because a looping song would never end and let
    // the queued one in.
    if (m_ClipQueue->Count() > 0)
        return false;
    if (IsSynchronizedCrossfade())
        return true;
    return clip.loop;
}

bool PlaylistController::LoadsResourcesAsync()
{
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    // Either the manager or the playlist can ask for asynchronous loading; one of them is enough.
    return (manager && manager->loadResourceClipsAsync) || (m_CurrentPlaylist && m_CurrentPlaylist->loadResourcesAsync);
}

Ref<Playlist> PlaylistController::ActivePlaylist()
{
    if (!m_CurrentPlaylist)
    {
        const float now = Time::get_realtimeSinceStartup();
        // The warning is written at most once in about two seconds, so callers may ask often
        // without flooding the log. Real time is used, so the pause holds whatever the game's time
        // scale is.
        if (now - m_LastMissingPlaylistLog > 2.0f)
        {
            KitLog(1, "The playlist controller " + Quoted(ControllerName()) + " has no playlist.");
            m_LastMissingPlaylistLog = now;
        }
    }
    return m_CurrentPlaylist;
}

const std::string& PlaylistController::ControllerName()
{
    // The name is read once and kept, so renaming the object has no effect while the flag is set.
    if (!m_NameCached)
    {
        m_ControllerName = get_gameObject()->get_name();
        m_NameCached = true;
    }
    return m_ControllerName;
}

Ref<QuarnEngine::AudioClip> PlaylistController::ActiveClip() { return m_FrontSource ? m_FrontSource->get_clip() : nullptr; }

Ref<QuarnEngine::AudioClip> PlaylistController::FadingPlaylistClip()
{
    // The back source's clip counts as fading only during a crossfade; at other times the result
    // is null.
    return m_IsCrossFading && m_BackSource ? m_BackSource->get_clip() : nullptr;
}

Ref<AudioSource> PlaylistController::FadingSource() { return m_IsCrossFading ? m_BackSource : nullptr; }

std::string PlaylistController::PlaylistName() const { return m_CurrentPlaylist ? m_CurrentPlaylist->playlistName : std::string(); }
} // namespace Sonvane

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::PlaylistController, Sonvane::kSonvaneLibrary, "PlaylistController", PLAYLIST_CONTROLLER_FIELDS)
{
    using Sonvane::PlaylistController;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // Methods are registered under string names, so renaming one also affects whatever looks it up
    // by that string.
    c.Method<&PlaylistController::Awake>("Awake");
    c.Method<&PlaylistController::Start>("Start");
    c.Method<&PlaylistController::OnEnable>("OnEnable");
    c.Method<&PlaylistController::OnDisable>("OnDisable");
    c.Method<&PlaylistController::Update>("Update");
    c.Method<&PlaylistController::OnDestroy>("OnDestroy");
    c.Method<&PlaylistController::ScheduleNextClip>("ScheduleNextClip");
    c.Method<&PlaylistController::StartScheduledClip>("StartScheduledClip");
}

SCRIPT_REGISTER_CLASS(Sonvane::ClipStartMode, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "ClipStartMode")
{
    using Sonvane::ClipStartMode;
    c.Item("StartNow", ClipStartMode::StartNow).Item("StartScheduled", ClipStartMode::StartScheduled);
    c.Item("StartAlreadyScheduled", ClipStartMode::StartAlreadyScheduled);
}
