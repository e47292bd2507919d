// The playlist controller's choice and start of clips, the transition between its two sources,
// gapless scheduling, the per-frame update, music ducking and the commands it takes.
#include <cmath>

#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Engine/Application.h"
#include "Scripts/Engine/AudioSettings.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/AudioResourceLoader.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/PlaylistController.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"

namespace Sonvane
{
using QuarnEngine::AudioSource;
using QuarnEngine::Time;
using scripting::Ref;

namespace
{
void WarnNoMoreClips(PlaylistController& controller)
{
    KitLog(1, "The playlist controller " + Quoted(controller.ControllerName()) + " has no more clips to play.");
}

bool Loops(const Ref<AudioSource>& source) { return source && source->get_loop(); }
} // namespace

// Chooses from the queue first, then from the shuffle pool, then in list order. In gapless play it
// runs twice per clip: the StartScheduled call chooses, and the StartAlreadyScheduled call goes
// back to the stored position or index.
void PlaylistController::PlayNextOrRandom(ClipStartMode mode)
{
    m_NextClipRequested = true;
    if (m_ClipQueue->Count() > 0)
    {
        const Ref<PlaylistClip> queued = (*m_ClipQueue)[0];
        // Taken out before PlayClip, which can lead back here to schedule the next clip and would
        // find the same entry again. The index moves along, so list order goes on after the queued
        // clip: with clipIndex 5 the next choice is 6, if the list goes that far.
        m_ClipQueue->RemoveAt(0);
        m_NextListIndex = queued->clipIndex;
        PlayClip(queued, mode);
        return;
    }
    if (shuffleOn)
    {
        if (!m_ControllerIsReady)
        {
            LogNotReady();
            return;
        }
        if (m_ClipsRemaining->Count() == 0)
        {
            WarnNoMoreClips(*this);
            return;
        }
        // The crossfade still uses both sources, so none is free to hold a scheduled clip; Update
        // schedules one when the crossfade is over.
        if (mode == ClipStartMode::StartScheduled && m_IsCrossFading)
            return;
        int32_t position = QuarnEngine::Random::RandomRangeInt(0, m_ClipsRemaining->Count());
        bool removes = false;
        if (mode == ClipStartMode::StartNow)
        {
            removes = true;
        }
        else if (mode == ClipStartMode::StartScheduled)
        {
            // Only remembered, not removed. With the pool 4, 7, 9 a draw of position 1 schedules
            // clip 7 and keeps all three entries; the later StartAlreadyScheduled call takes
            // position 1 again and leaves 4, 9.
            m_LastRandomClipIndex = position;
        }
        // A scheduled position the pool has since shrunk below is not taken: reading it would raise an
        // index error with the next-clip request still set, and the controller would never advance again.
        else if (m_LastRandomClipIndex >= 0 && m_LastRandomClipIndex < m_ClipsRemaining->Count())
        {
            position = m_LastRandomClipIndex;
            removes = true;
        }
        const int32_t listIndex = (*m_ClipsRemaining)[position];
        if (removes)
        {
            m_ClipsRemaining->RemoveAt(position);
            if (repeatPlaylist && m_ClipsRemaining->Count() == 0)
                RefillRemainingClips();
        }
        // The pool holds plain numbers, so one that lies beyond the present clip list is dropped
        // here instead of being read past the end.
        if (!m_CurrentPlaylist || listIndex >= m_CurrentPlaylist->clips->Count())
            return;
        PlayClip((*m_CurrentPlaylist->clips)[listIndex], mode);
        return;
    }
    if (!m_CurrentPlaylist)
        return;
    if (mode == ClipStartMode::StartScheduled && m_IsCrossFading)
        return;
    const int32_t count = m_CurrentPlaylist->clips->Count();
    // The index moves only when a new choice is due. With three clips and repeatPlaylist on, the
    // first start finds a count of 0 and plays index 0, the scheduling after it finds 1 and moves
    // to index 1, and the start of that clip leaves it there. From index 2 the step gives 3, which
    // wraps to 0. While a clip is scheduled StartNow keeps the index too, so the next clip is not
    // skipped.
    if (mode != ClipStartMode::StartAlreadyScheduled && PlaylistController::ClipsPlayedCount() > 0 && !m_NextClipScheduled)
    {
        ++m_NextListIndex;
        if (m_NextListIndex >= count && repeatPlaylist)
            m_NextListIndex = 0;
    }
    if (m_NextListIndex >= count)
    {
        WarnNoMoreClips(*this);
        return;
    }
    PlayClip((*m_CurrentPlaylist->clips)[m_NextListIndex], mode);
}

void PlaylistController::PlayClip(const Ref<PlaylistClip>& clip, ClipStartMode mode)
{
    m_IncomingClip = clip;
    if (!m_FrontSource)
    {
        KitLog(2, "The playlist controller " + Quoted(ControllerName()) + " has no audio source to play on.");
        return;
    }
    if (!clip)
        return;
    // With gapless play off m_CurrentClip is still the outgoing clip here. In gapless play it
    // already names the scheduled clip, whose ended event would be wrong at its start.
    if ((mode == ClipStartMode::StartNow || mode == ClipStartMode::StartAlreadyScheduled) && m_CurrentClip && !CanSchedule())
        FireControllerEvent(m_CurrentClip->endedEventEnabled, m_CurrentClip->endedCustomEvent, true);
    // The source got its clip, pitch and loop setting when it was scheduled, so only the swap and
    // its bookkeeping are left; the null clip is not used in this mode.
    if (mode == ClipStartMode::StartAlreadyScheduled)
    {
        FinishPlaylistTransition(nullptr, ClipStartMode::StartAlreadyScheduled);
        return;
    }
    if (IsAlive(m_FrontSource->get_clip()) && clip->DisplayName().empty())
    {
        KitLog(1, "A clip of the playlist of controller " + Quoted(ControllerName()) + " has no name and cannot be played.");
        return;
    }
    // An empty front source, as before the first clip, takes the clip itself; otherwise the back
    // source does, and the front one is left alone until the transition.
    if (!IsAlive(m_FrontSource->get_clip()))
    {
        m_IncomingSource = m_FrontSource;
        m_OtherSource = m_BackSource;
    }
    else
    {
        m_IncomingSource = m_BackSource;
        m_OtherSource = m_FrontSource;
    }
    if (IsAlive(clip->clip))
    {
        m_IncomingSource->set_clip(clip->clip);
        m_IncomingSource->set_pitch(clip->pitch);
    }
    m_IncomingSource->set_loop(ShouldLoopClip(*clip));
    Ref<QuarnEngine::AudioClip> toPlay;
    if (clip->location == static_cast<int32_t>(ClipLocation::ResourceFile))
    {
        if (LoadsResourcesAsync())
        {
            // Returns before the clip is loaded; the loader gets this controller and the mode to
            // carry on with. Until the transition is finished, the incoming source, its
            // counterpart and the incoming clip must keep the values set above.
            StartCoroutine_Auto(AudioResourceLoader::LoadSongFromResourceAsync(clip->resourcePath, PlaylistName(), Ref<PlaylistController>(this),
                                                                               static_cast<int32_t>(mode)));
            return;
        }
        toPlay = AudioResourceLoader::LoadSongFromResource(ControllerName(), clip->resourcePath, PlaylistName());
        if (!toPlay)
            return;
    }
    else if (clip->location == static_cast<int32_t>(ClipLocation::Clip))
    {
        if (!IsAlive(clip->clip))
        {
            SonvaneManager::LogWarning("A clip of the playlist of controller " + Quoted(ControllerName()) + " has no audio clip set.");
            return;
        }
        toPlay = clip->clip;
    }
    else
    {
        return;
    }
    FinishPlaylistTransition(toPlay, mode);
}

// Starts the new clip silent, for Update to raise. A running duck is dropped because both would
// set the volume of a sounding source; StartDucking refuses new ones until the crossfade ends.
void PlaylistController::BeginCrossfade(const Ref<AudioSource>& source)
{
    source->set_volume(0.0f);
    m_IsCrossFading = true;
    m_DuckingMode = DuckState::DuckIdle;
    m_CrossfadeStartTime = Time::get_realtimeSinceStartup();
}

// Turns the readied source into the playing or scheduled one. Seeking comes before the swap of
// front and back, so up to there m_FrontSource is the outgoing source. StartScheduled leaves the
// swap out; it follows with the StartAlreadyScheduled call.
void PlaylistController::FinishPlaylistTransition(const Ref<QuarnEngine::AudioClip>& clip, ClipStartMode mode)
{
    m_NextClipRequested = false;
    if (!m_IncomingSource || !m_IncomingClip)
        return;
    const bool starts = mode == ClipStartMode::StartNow || mode == ClipStartMode::StartAlreadyScheduled;
    if (mode == ClipStartMode::StartNow || mode == ClipStartMode::StartScheduled)
    {
        m_IncomingSource->set_clip(clip);
        m_IncomingSource->set_pitch(m_IncomingClip->pitch);
    }
    if (m_CurrentClip && m_FrontSource)
        m_CurrentClip->lastSamplePosition = m_FrontSource->get_timeSamples();
    if (starts)
    {
        if (CrossfadeSeconds() == 0.0f || !m_OtherSource || !IsAlive(m_OtherSource->get_clip()))
        {
            const Ref<AudioSource> active = ActiveSource();
            // Asked before EndClip, which could change the answer. If nothing was playing and the
            // playlist has fadeInFirstClip, the clip fades in as a crossfade that has nothing on
            // the other source.
            const bool silent = !active || !active->get_isPlaying();
            EndClip(m_OtherSource);
            m_IncomingSource->set_volume(m_IncomingClip->volume * ControllerVolume());
            if (silent && m_CurrentPlaylist && m_CurrentPlaylist->fadeInFirstClip && CrossfadeSeconds() > 0.0f)
                BeginCrossfade(m_IncomingSource);
        }
        else
        {
            BeginCrossfade(m_IncomingSource);
        }
        RememberMusicVolume();
    }
    switch (mode)
    {
    case ClipStartMode::StartNow:
        m_IncomingSource->Play();
        CountClipPlayed();
        break;
    case ClipStartMode::StartScheduled:
        Schedule(m_IncomingSource, NextStartTime());
        m_NextClipScheduled = true;
        // A scheduled clip counts when it is scheduled, and its later start does not count again.
        CountClipPlayed();
        break;
    case ClipStartMode::StartAlreadyScheduled:
        m_NextClipScheduled = false;
        // With the entry gone GaplessCheck no longer takes this source, which now plays, for one
        // still waiting, and does not stop it to schedule it again.
        std::erase_if(m_ScheduledTimeBySource, [&](const auto& entry) { return entry.first == m_IncomingSource; });
        break;
    }

    bool synchronized = false;
    // Takes over the sample position of the first playing controller of the same group. A position
    // past the incoming clip's end is not set: at 441000 a clip of 400000 samples stays where it
    // is, yet the partner counts as found.
    if (syncGroup >= 1 && m_CurrentPlaylist && m_CurrentPlaylist->transitionType == Playlist::kSynchronized)
    {
        for (const Ref<PlaylistController>& other : std::vector(Instances()))
        {
            if (other.Get() == this || other->syncGroup != syncGroup)
                continue;
            const Ref<AudioSource> otherActive = other->ActiveSource();
            if (!otherActive || !otherActive->get_isPlaying())
                continue;
            const int32_t position = other->m_FrontSource->get_timeSamples();
            const Ref<QuarnEngine::AudioClip> incomingClip = m_IncomingSource->get_clip();
            if (IsAlive(incomingClip) && position < incomingClip->get_samples())
                m_IncomingSource->set_timeSamples(position);
            synchronized = true;
            break;
        }
    }
    if (m_CurrentPlaylist)
    {
        const int32_t transition = m_CurrentPlaylist->transitionType;
        // Without the test for synchronized a first clip would be rewound to 0 below, and the
        // position just taken from the partner would be lost.
        if (ClipsPlayedCount() > 1 || synchronized)
        {
            // If the front source already held a clip, m_BackSource is the incoming source here,
            // as the swap is still to come. Without a partner kSynchronized aligns the
            // controller's own two sources.
            if (transition == Playlist::kCustomStart)
                m_IncomingSource->set_timeSamples(0);
            else if (transition == Playlist::kResumeWhereLeft && m_BackSource)
                m_BackSource->set_timeSamples(m_IncomingClip->lastSamplePosition);
            else if (transition == Playlist::kSynchronized && !synchronized && m_BackSource && m_FrontSource)
                m_BackSource->set_timeSamples(m_FrontSource->get_timeSamples());
        }
        else
        {
            m_IncomingSource->set_timeSamples(0);
        }
        // Seconds become samples by the clip's frequency: 2.5 seconds at 44100 Hz is sample
        // 110250. It runs after the rewinds above, which would undo it.
        if (transition == Playlist::kCustomStart && m_IncomingClip->customStartTime > 0.0f)
        {
            const Ref<QuarnEngine::AudioClip> incomingClip = m_IncomingSource->get_clip();
            if (IsAlive(incomingClip))
                m_IncomingSource->set_timeSamples(
                    static_cast<int32_t>(m_IncomingClip->customStartTime * static_cast<float>(incomingClip->get_frequency())));
        }
    }
    const Ref<PlaylistClip> previous = m_CurrentClip;
    if (starts)
    {
        // The swap comes before the notifications, so a listener that asks for the front source
        // gets the new one. The clip's own started event is read from m_CurrentClip and so waits
        // until that is set below.
        m_FrontSource = m_IncomingSource;
        m_BackSource = m_OtherSource;
        FireControllerEvent(clipChangedEventEnabled, clipChangedCustomEvent, true);
        if (m_ClipChanged)
        {
            const Ref<QuarnEngine::AudioClip> playing = m_IncomingSource ? m_IncomingSource->get_clip() : Ref<QuarnEngine::AudioClip>();
            m_ClipChanged->Invoke(IsAlive(playing) ? playing->get_name() : std::string());
        }
    }
    // The volumes the crossfade runs to and from: a clip volume of 0.8 at controller volume 0.5
    // gives a target of 0.4.
    m_FrontTargetVolume = m_IncomingClip->volume * ControllerVolume();
    const float previousVolume = previous ? previous->volume : (m_BackSource ? m_BackSource->get_volume() : 0.0f);
    m_BackStartVolume = previousVolume * ControllerVolume();
    m_CurrentClip = m_IncomingClip;
    if (starts)
        FireControllerEvent(m_CurrentClip->startedEventEnabled, m_CurrentClip->startedCustomEvent, true);
    // A started clip schedules its successor here. Leaving out StartScheduled stops the chain
    // after one clip, or the calls would go on through the playlist. A looping clip has no end to
    // schedule against.
    if (CanSchedule() && mode != ClipStartMode::StartScheduled && !Loops(m_IncomingSource))
        PlayNextOrRandom(ClipStartMode::StartScheduled);
}

// The rest of the clip is divided by pitch because a faster clip ends sooner: 60 seconds long, at
// 50, with pitch 2 and a crossfade of 1, the next one starts in 10 / 2 - 1 = 4 seconds.
double PlaylistController::NextStartTime()
{
    const Ref<QuarnEngine::AudioClip> clip = m_FrontSource ? m_FrontSource->get_clip() : Ref<QuarnEngine::AudioClip>();
    const double length = IsAlive(clip) ? clip->get_length() : 0.0;
    // A pitch of 0 is timed as 1: divided by it the start time would be infinite, which the conversion
    // to DSP clock ticks cannot hold (the cast overflows).
    const double pitch = m_FrontSource && m_FrontSource->get_pitch() != 0.0f ? m_FrontSource->get_pitch() : 1.0f;
    const double time = m_FrontSource ? m_FrontSource->get_time() : 0.0;
    return QuarnEngine::AudioSettings::get_dspTime() + (length - time) / pitch - CrossfadeSeconds();
}

void PlaylistController::Schedule(const Ref<AudioSource>& source, double time)
{
    source->PlayScheduled(time);
    std::erase_if(m_ScheduledTimeBySource, [&](const auto& entry) { return entry.first == source; });
    m_ScheduledTimeBySource.emplace_back(source, time);
}

// Estimates the waiting clip's start anew, because a seek or a pitch change moves the end of the
// playing one. With 40 seconds left, raising the pitch from 1 to 2 brings the end 20 seconds
// nearer, over the 1 second allowed, so the clip is scheduled again.
void PlaylistController::GaplessCheck()
{
    if (!CanSchedule() || !m_FrontSource || m_FrontSource->get_loop())
        return;
    for (auto& entry : m_ScheduledTimeBySource)
    {
        if (entry.first != m_IncomingSource)
            continue;
        const double next = NextStartTime();
        if (std::fabs(next - entry.second) > 1.0)
        {
            const Ref<QuarnEngine::AudioClip> clip = m_IncomingSource->get_clip();
            KitLog(1, "The scheduled start of " + Quoted(IsAlive(clip) ? clip->get_name() : std::string()) + " on playlist controller " +
                          Quoted(ControllerName()) + " drifted by more than 1 second; it is scheduled again.");
            // Schedule erases this entry and appends a new one, which invalidates the loop's
            // reference and iterators; the return after it is therefore needed.
            const Ref<AudioSource> source = m_IncomingSource;
            source->Stop();
            Schedule(source, next);
        }
        return;
    }
}

// Works in a fixed order: schedule check and volume fade, crossfade, end of the clip, ducking. The
// first two need only the manager; the rest also needs a ready controller with both sources.
// Ending or fading out a clip returns early and skips ducking for that frame.
void PlaylistController::Update()
{
    if (SonvaneManager::InstanceOrNull())
    {
        GaplessCheck();
        FadeStep();
    }
    if (m_SuspendUpdates || !m_ControllerIsReady || !m_FrontSource || !m_BackSource)
        return;
    if (m_IsCrossFading)
    {
        // The end is read from the volume, so it is noticed one Update after the target was set.
        // With a target of 0 the first check already passes, and the back clip ends without a
        // fade.
        if (m_FrontSource->get_volume() >= m_FrontTargetVolume)
        {
            EndClip(m_BackSource);
            m_IsCrossFading = false;
            if (CanSchedule() && !m_NextClipScheduled)
                PlayNextOrRandom(ClipStartMode::StartScheduled);
            RememberMusicVolume();
        }
        else
        {
            // The floor of 0.001 avoids a division by 0 if the crossfade time drops to 0 on the
            // way. One second into a crossfade of 4 gives 0.25: a target of 0.8 puts the front at
            // 0.2, a back start of 0.6 puts the back at 0.45.
            const float fraction = (Time::get_realtimeSinceStartup() - m_CrossfadeStartTime) / std::max(CrossfadeSeconds(), 0.001f);
            // Held to [0, 1]: past the crossfade time an unheld fraction would leave the new clip louder
            // than its target volume once the crossfade ends, since nothing sets it back.
            const float t = std::min(std::max(fraction, 0.0f), 1.0f);
            m_FrontSource->set_volume(t * m_FrontTargetVolume);
            m_BackSource->set_volume((1.0f - t) * m_BackStartVolume);
        }
    }
    const Ref<QuarnEngine::AudioClip> clip = m_FrontSource->get_clip();
    if (!m_FrontSource->get_loop() && IsAlive(clip))
    {
        // A controller that does not advance by itself, and a synchronised crossfade, only end a clip
        // that stopped; near its end they still fade the last clip out when the playlist asks.
        const bool advancesItself = AdvancesAutomatically();
        if (!advancesItself && !m_FrontSource->get_isPlaying())
        {
            EndClip(m_FrontSource);
            return;
        }
        if (!AudioHelpers::IsSourcePaused(m_FrontSource))
        {
            const float pitch = m_FrontSource->get_pitch();
            // Counted in seconds of the clip, so the crossfade, given in real seconds, is
            // multiplied by pitch: 3 seconds at pitch 2 use up 6 seconds of the clip.
            const float remaining = (clip->get_length() - m_FrontSource->get_time()) - CrossfadeSeconds() * pitch;
            // Acts up to two frames ahead, 0.04 seconds at 0.02 a frame and pitch 1, so the end
            // does not fall between updates. A source that has already stopped counts too,
            // whatever time it reports.
            const bool nearEnd = State() == ControllerState::Stopped || remaining <= 2.0f * Time::get_unscaledDeltaTime() * pitch;
            if (nearEnd)
            {
                const int32_t count = m_CurrentPlaylist ? m_CurrentPlaylist->clips->Count() : 0;
                // In shuffle an empty pool marks the last clip. In list order the index has passed
                // the end once the choice of a successor has failed; a single clip is always the
                // last.
                const bool lastClip = shuffleOn ? m_ClipsRemaining->Count() == 0 : (m_NextListIndex >= count || count == 1);
                if (m_CurrentPlaylist && m_CurrentPlaylist->fadeOutLastClip && (lastClip || !advancesItself))
                {
                    FadeOutPlaylist();
                    return;
                }
                const float now = Time::get_realtimeSinceStartup();
                // The half second spaces out requests when the end condition holds over several
                // frames; the request flag alone is cleared as soon as a transition is done.
                if (advancesItself && !m_NextClipRequested && now - m_LastAdvanceRequest >= 0.5f)
                {
                    m_LastAdvanceRequest = now;
                    PlayNextOrRandom(CanSchedule() ? ClipStartMode::StartAlreadyScheduled : ClipStartMode::StartNow);
                }
            }
        }
    }
    if (!m_IsCrossFading)
        DuckingStep();
}

// Music ducking.
void PlaylistController::StartDucking(float clipLength, float riseSeconds, float pitch, float riseStartFraction, float cutDecibels)
{
    if (SonvaneManager::IsWarmingUp())
        return;
    if (!m_ControllerIsReady)
    {
        LogNotReady();
        return;
    }
    if (m_IsCrossFading)
        return;
    m_DuckDecibels = cutDecibels;
    // The volume goes to decibels, takes the cut and comes back: 1.0 is 0 dB, and a cut of -20
    // gives 0.1 and a span of 0.9. A volume of 0 becomes minus infinity and returns as 0, so
    // silence stays silent.
    m_DuckStartVolume = std::pow(10.0f, (20.0f * std::log10(m_MusicVolumeBeforeDuck) + cutDecibels) / 20.0f);
    m_DuckSpan = m_MusicVolumeBeforeDuck - m_DuckStartVolume;
    m_DuckingMode = DuckState::DuckPending;
    // At pitch 0 the playing time would be infinite (and the rise start NaN with a fraction of 0): the
    // music would stay ducked for good, also after the sound's pitch is raised and it ends, so the
    // clip's own length stands in.
    const float playing = pitch != 0.0f ? clipLength / pitch : clipLength;
    const float now = Time::get_realtimeSinceStartup();
    // The rise ends with the sound at the latest. For 4 seconds of playing and a fraction of 0.5
    // it starts 2 seconds from now; a rise of 1 second ends at 3, one of 5 seconds is cut to end
    // at 4.
    m_RiseStartTime = now + playing * riseStartFraction;
    m_RiseEndTime = std::min(m_RiseStartTime + riseSeconds, now + playing);
}

void PlaylistController::RememberMusicVolume()
{
    const Ref<AudioSource> active = ActiveSource();
    m_MusicVolumeBeforeDuck = active ? active->get_volume() : 1.0f;
    // The clip's setting is preferred to the source's volume, which may be ducked or in mid-fade
    // at this moment.
    if (m_CurrentClip)
        m_MusicVolumeBeforeDuck = m_CurrentClip->volume * ControllerVolume();
    m_DuckingMode = DuckState::DuckIdle;
}

void PlaylistController::DuckingStep()
{
    const Ref<AudioSource> active = ActiveSource();
    if (!active)
        return;
    if (m_DuckingMode == DuckState::DuckPending)
    {
        active->set_volume(m_DuckStartVolume);
        m_DuckingMode = DuckState::DuckActive;
        return;
    }
    if (m_DuckingMode != DuckState::DuckActive)
        return;
    const float now = Time::get_realtimeSinceStartup();
    // Tested before the rise, so the division below runs only when the end lies after the start,
    // even with a rise time of 0.
    if (now >= m_RiseEndTime)
    {
        active->set_volume(m_MusicVolumeBeforeDuck);
        m_DuckingMode = DuckState::DuckIdle;
    }
    else if (now >= m_RiseStartTime)
    {
        // Linear in volume, not in decibels: from 0.1 with a span of 0.9, halfway gives 0.55.
        active->set_volume(m_DuckStartVolume + m_DuckSpan * (now - m_RiseStartTime) / (m_RiseEndTime - m_RiseStartTime));
    }
}

// Commands.
void PlaylistController::ToggleMutePlaylist()
{
    if (!QuarnEngine::Application::get_isPlaying() || m_ControllerIsReady)
        SetMuted(!isMuted);
    else
        LogNotReady();
}

void PlaylistController::PausePlaylist()
{
    if (!m_ControllerIsReady)
    {
        LogNotReady();
        return;
    }
    if (!m_FrontSource || !m_BackSource)
        return;
    // Both are paused, as both sound in a crossfade, and in gapless play the back one holds the
    // scheduled clip.
    AudioSource::INTERNAL_CALL_Pause(m_FrontSource);
    AudioSource::INTERNAL_CALL_Pause(m_BackSource);
}

bool PlaylistController::UnpausePlaylist()
{
    if (!m_ControllerIsReady)
    {
        LogNotReady();
        return false;
    }
    const ControllerState state = State();
    if (state == ControllerState::Playing || state == ControllerState::Crossfading || !m_FrontSource || !m_BackSource)
        return false;
    const Ref<AudioSource> active = ActiveSource();
    // A source without a clip has nothing to resume, so the current playlist is started again with
    // its first clip.
    if (!active || !IsAlive(active->get_clip()))
    {
        if (!m_CurrentPlaylist)
            return false;
        RestartPlaylistCore(true);
        return true;
    }
    m_FrontSource->Play();
    m_BackSource->Play();
    return true;
}

void PlaylistController::PlayNextClip()
{
    if (!m_ControllerIsReady)
    {
        LogNotReady();
        return;
    }
    // The list-order choice alone: queued clips and the shuffle are not consulted.
    const bool shuffle = shuffleOn;
    const Ref<PlaylistClipList> queue = m_ClipQueue;
    shuffleOn = false;
    m_ClipQueue = PlaylistClipList::New();
    PlayNextOrRandom(ClipStartMode::StartNow);
    shuffleOn = shuffle;
    m_ClipQueue = queue;
}

// Draws from the shuffle pool even with shuffleOn off, so the clip leaves the pool while
// m_NextListIndex stays where it was.
void PlaylistController::PlayRandomClip()
{
    if (!m_ControllerIsReady)
    {
        LogNotReady();
        return;
    }
    const bool shuffle = shuffleOn;
    const Ref<PlaylistClipList> queue = m_ClipQueue;
    shuffleOn = true;
    m_ClipQueue = PlaylistClipList::New();
    PlayNextOrRandom(ClipStartMode::StartNow);
    shuffleOn = shuffle;
    m_ClipQueue = queue;
}

void PlaylistController::RestartPlaylist()
{
    if (!m_ControllerIsReady)
    {
        LogNotReady();
        return;
    }
    RestartPlaylistCore(true);
}

void PlaylistController::EndLoopOfCurrentClip()
{
    if (!m_ControllerIsReady)
    {
        LogNotReady();
        return;
    }
    if (!m_CurrentPlaylist)
    {
        SonvaneManager::LogNoPlaylist(ControllerName(), "EndLoopOfCurrentClip");
        return;
    }
    const Ref<AudioSource> active = ActiveSource();
    if (!active || !active->get_isPlaying())
    {
        KitLog(0, "The playlist controller " + Quoted(ControllerName()) + " plays nothing whose loop could end.");
        return;
    }
    // A looping clip gets no successor when it starts, so one is scheduled now that it will end.
    // With clips in the queue nothing is scheduled here.
    active->set_loop(false);
    if (CanSchedule() && m_ClipQueue->Count() == 0)
        PlayNextOrRandom(ClipStartMode::StartScheduled);
}

void PlaylistController::StartPlaylist(const std::string& playlistName)
{
    if (!m_ControllerIsReady)
    {
        LogNotReady();
        return;
    }
    // SwitchPlaylist turns down the playlist that is already current, so that case goes to a
    // restart.
    if (m_CurrentPlaylist && m_CurrentPlaylist->playlistName == playlistName)
        RestartPlaylist();
    else
        SwitchPlaylist(playlistName, true);
}

void PlaylistController::SwitchPlaylist(const std::string& playlistName, bool playFirstClip)
{
    EnsureInitialized();
    if (m_CurrentPlaylist && m_CurrentPlaylist->playlistName == playlistName)
    {
        KitLog(1, "The playlist controller " + Quoted(ControllerName()) + " plays the playlist " + Quoted(playlistName) + " already.");
        return;
    }
    firstPlaylistName = playlistName;
    RestartPlaylistCore(playFirstClip);
}

// With nothing playing the clip starts at once, by the wider search of PlayPlaylistClipByName. For
// the queue only a resource path or the name of the audio clip matches, not an alias, and the
// first match is taken.
void PlaylistController::EnqueueClip(const std::string& clipName, bool scheduleIfPossible)
{
    if (!m_ControllerIsReady)
    {
        LogNotReady();
        return;
    }
    if (!m_CurrentPlaylist)
    {
        SonvaneManager::LogNoPlaylist(ControllerName(), "EnqueueClip");
        return;
    }
    const Ref<AudioSource> active = ActiveSource();
    if (!active || !active->get_isPlaying())
    {
        PlayPlaylistClipByName(clipName);
        return;
    }
    for (const Ref<PlaylistClip>& song : *m_CurrentPlaylist->clips)
    {
        if (!song)
            continue;
        const bool matches = song->location == static_cast<int32_t>(ClipLocation::ResourceFile) ? song->resourcePath == clipName
                                                                                                : IsAlive(song->clip) && song->clip->get_name() == clipName;
        if (!matches)
            continue;
        // A looping clip would not end and let the queue have its turn.
        active->set_loop(false);
        m_ClipQueue->Add(song);
        if (CanSchedule() && scheduleIfPossible)
            PlayNextOrRandom(ClipStartMode::StartScheduled);
        return;
    }
    KitLog(1, "The playlist of controller " + Quoted(ControllerName()) + " has no clip " + Quoted(clipName) + " to queue.");
}

// Searches in two passes so that an alias beats a clip name wherever it stands: if entry 0 has an
// audio clip called Rain and entry 3 the alias Rain, entry 3 is chosen. The result true means
// found and handed to PlayClip, which can still give up on it.
bool PlaylistController::PlayPlaylistClipByName(const std::string& clipName)
{
    if (!m_ControllerIsReady)
    {
        LogNotReady();
        return false;
    }
    if (!m_CurrentPlaylist)
    {
        SonvaneManager::LogNoPlaylist(ControllerName(), "PlayPlaylistClipByName");
        return false;
    }
    Ref<PlaylistClip> found;
    for (const Ref<PlaylistClip>& song : *m_CurrentPlaylist->clips)
        if (song && song->alias == clipName)
        {
            found = song;
            break;
        }
    if (!found)
    {
        for (const Ref<PlaylistClip>& song : *m_CurrentPlaylist->clips)
        {
            if (!song)
                continue;
            const bool matches = song->location == static_cast<int32_t>(ClipLocation::ResourceFile)
                                     ? (song->resourcePath == clipName || song->clipName == clipName)
                                     : IsAlive(song->clip) && song->clip->get_name() == clipName;
            if (matches)
            {
                found = song;
                break;
            }
        }
    }
    if (!found)
    {
        KitLog(1, "The playlist of controller " + Quoted(ControllerName()) + " has no clip " + Quoted(clipName) + ".");
        return false;
    }
    m_NextListIndex = found->clipIndex;
    PlayClip(found, ClipStartMode::StartNow);
    return true;
}

void PlaylistController::ClearQueue()
{
    if (!m_ControllerIsReady)
    {
        LogNotReady();
        return;
    }
    // A clip already scheduled from the queue has left it and stays scheduled.
    m_ClipQueue->Clear();
}
} // namespace Sonvane
