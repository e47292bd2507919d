/*
 * Plays one variation of a sound group through the audio source beside it. Play fills the shared
 * request, sets pitch, blend and priority, and then reaches StartPlayback, at once or when a
 * resource clip has loaded. StartPlayback lists the voice with the group and leaves the delay,
 * fades and following to the updater component. Stop takes the voice off the lists, resets the
 * source, clears the request's playing flag and then tells the finish listeners, which last for
 * one play only. Components are looked up on demand, and most are cached until they die.
 */
#include "Scripts/Engine/Coroutine.h"
#include "Scripts/Kits/Sonvane/SoundGroupVariation.h"

#include "Platform/ScriptRuntime/DeclaredClass.h"
#include "Scripts/Engine/Gizmos.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/AudioResourceLoader.h"
#include "Scripts/Kits/Sonvane/Internal/SonvaneLog.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"
#include "Scripts/Kits/Sonvane/SoundGroup.h"
#include "Scripts/Kits/Sonvane/VariationUpdater.h"

namespace Sonvane
{
using QuarnEngine::AudioSource;
using QuarnEngine::Transform;
using scripting::Ref;

VariationPlayRequest::VariationPlayRequest(std::string groupName, float percentage, std::optional<float> playPitch, Ref<Transform> source,
                                           bool attach, float delay, bool chainLoop, bool singleListener, float groupVolume, bool playing)
    : soundGroupName(std::move(groupName)), volumePercentage(percentage), pitch(playPitch), sourceTransform(std::move(source)),
      attachToSource(attach), delaySoundTime(delay), isChainLoop(chainLoop), singleListenerPlay(singleListener),
      effectiveGroupVolume(groupVolume), isPlaying(playing)
{
}

VariationPlayRequest::~VariationPlayRequest() = default;

// The request exists from construction on and Play overwrites it in place, so the methods below
// use it without a null check.
SoundGroupVariation::SoundGroupVariation() : m_PlayRequest(scripting::MakeRef<VariationPlayRequest>()) {}
SoundGroupVariation::~SoundGroupVariation() = default;

void SoundGroupVariation::Awake()
{
    const Ref<AudioSource>& source = VariationSource();
    if (!source)
        return;
    // These are the values the source was set up with. They have to be read before the first play,
    // because Play changes the pitch, StartPlayback the loop flag, and fades the volume.
    basePitch = source->get_pitch();
    baseVolume = source->get_volume();
    m_BaseLoop = source->get_loop();
    if (source->get_playOnAwake())
    {
        const Ref<SoundGroup> group = ParentGroup();
        KitLog(1, "The audio source of sound group " + Quoted(group ? group->GameObjectName() : std::string()) + ", variation " +
                      Quoted(get_name()) + " is set to play on awake; the kit starts its variations itself, so clear that switch.");
    }
}

void SoundGroupVariation::Start()
{
    const Ref<SoundGroup> group = ParentGroup();
    if (!group)
    {
        KitLog(2, "Variation " + Quoted(get_name()) + " has no sound group as its parent; it cannot play.");
        return;
    }
    // Only status 0 starts a download; a file that has loaded (1) or failed (2) is not fetched
    // again here.
    if (Origin() == ClipOrigin::InternetFile && downloadStatus == 0)
        DownloadClip();
    // Without a bus the source keeps the mixer group it was set up with.
    if (const Ref<SoundBus> bus = group->AssignedBus())
        if (const Ref<AudioSource>& source = VariationSource())
            source->set_outputAudioMixerGroup(bus->outputMixerGroup);
    SetSpatialBlend();
    SetPriority();
    SetupOcclusionFilter();
}

void SoundGroupVariation::OnDisable() { StopIfNotQuitting(); }

void SoundGroupVariation::OnDestroy()
{
    // Stopping comes first because it still needs the finish listeners, which the release below
    // drops. When the application quits, the stop is skipped but the references are released all
    // the same.
    StopIfNotQuitting();
    ReleaseCachedReferences();
}

void SoundGroupVariation::ReleaseCachedReferences()
{
    // The caches that could hold this component alive through the group or its listeners.
    m_SoundFinished = nullptr;
    m_ParentGroup = nullptr;
    m_FollowTarget = nullptr;
    m_TriggerSource = nullptr;
    // The request object itself stays, since other methods use it unchecked; only its link to the
    // source's transform goes.
    m_PlayRequest->sourceTransform = nullptr;
}

void SoundGroupVariation::OnDrawGizmos()
{
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    if (!IsPlaying() || !manager || !manager->showGizmos)
        return;
    QuarnEngine::Vector3 position = OwnTransform()->get_position();
    QuarnEngine::Gizmos::INTERNAL_CALL_DrawIcon(position, Texts::kGizmoIconName, true);
}

// Starts a new play. The pitch argument sets the source's pitch now, while chainPitch is only
// stored in the request. The request is filled before any clip loads, because StartPlayback takes
// no arguments and may run frames later from a load callback.
void SoundGroupVariation::Play(std::optional<float> pitch, const std::string& groupName, std::optional<float> chainPitch,
                               const Ref<Transform>& sourceTransform, bool attach, bool isChaining, bool singleListenerPlay, float maxVolumeValue,
                               float volumePercentage, float playVolume, float delay)
{
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    // The check comes before anything is changed, so a refused play leaves the current request and
    // its listeners as they were. It is skipped while the manager warms up.
    if (!SonvaneManager::IsWarmingUp() && Origin() == ClipOrigin::InternetFile)
    {
        const bool logging = manager && manager->logEverySound;
        if (downloadStatus == 0)
        {
            if (logging)
                SonvaneManager::LogWarning("Variation " + Quoted(get_name()) + " cannot play: its internet file has not loaded yet.");
            return;
        }
        if (downloadStatus == 2)
        {
            if (logging)
                SonvaneManager::LogWarning("Variation " + Quoted(get_name()) + " cannot play: its internet file failed to load.");
            return;
        }
    }
    // Listeners of an earlier play are dropped here without being called, so a caller that waits
    // for this play's end has to subscribe after Play returns.
    m_SoundFinished = nullptr;
    m_Delaying = false;

    const Ref<SoundGroup> group = ParentGroup();
    VariationPlayRequest& request = *m_PlayRequest;
    request.soundGroupName = groupName;
    request.volumePercentage = volumePercentage;
    request.effectiveGroupVolume = playVolume;
    request.pitch = chainPitch;
    request.sourceTransform = sourceTransform;
    request.attachToSource = attach;
    request.delaySoundTime = delay;
    // A chain can be asked for by the caller or follow from the group's play mode; either is
    // enough for StartPlayback to turn looping off.
    request.isChainLoop = isChaining || (group && group->PlayMode() == GroupPlayMode::LoopedChain);
    request.singleListenerPlay = singleListenerPlay;
    request.isPlaying = true;

    SetPriority();
    // A load still running from an earlier play would call StartPlayback when it completes, so it
    // is cancelled. This has to come before the new load starts below, or that one would be
    // cancelled as well.
    if (LoadResourcesAsync())
        StopAllCoroutines();

    const Ref<AudioSource>& source = VariationSource();
    // An explicit pitch wins over a random one, and a random one over the base pitch. With kind 0
    // the random value is an offset: a base of 1.0 and a spread of -0.1 to 0.1 give 0.9 to 1.1.
    // With another kind the spread is the pitch itself.
    float newPitch = BasePitch();
    if (pitch)
    {
        newPitch = *pitch;
    }
    else if (randomPitchOn)
    {
        newPitch = QuarnEngine::Random::Range(pitchSpreadMin, pitchSpreadMax);
        if (randomPitchKind == 0)
            newPitch += BasePitch();
    }
    if (source)
        source->set_pitch(newPitch);
    // Applied again on each play, since the group's, bus's or manager's blend settings may have
    // changed since Start.
    SetSpatialBlend();

    fadeState = VariationFadeState::None;
    endCheckMode = 1;
    maxVolume = maxVolumeValue;

    switch (Origin())
    {
    case ClipOrigin::SourceClip:
    case ClipOrigin::InternetFile:
        StartPlayback();
        break;
    case ClipOrigin::ResourceFile:
        if (LoadResourcesAsync())
        {
            // The references handed over keep this variation in memory until the load ends. Since
            // isPlaying is already true, the failure callback goes through Stop, which clears the
            // flag and tells the listeners.
            StartCoroutine_Auto(AudioResourceLoader::LoadResourceClipIntoSourcesAsync(ClipResourcePath(), Ref<SoundGroupVariation>(this),
                                                                                      SonvaneCallback::Bind<&SoundGroupVariation::StartPlayback>(this),
                                                                                      SonvaneCallback::FromFunction([self = Ref<SoundGroupVariation>(this)]() {
                                                                                          self->Stop(false);
                                                                                      })));
        }
        else if (AudioResourceLoader::LoadResourceClipIntoSources(ClipResourcePath(), *this))
        {
            StartPlayback();
        }
        break;
    default:
        break;
    }
}

// Second half of a play, reached from Play directly or from the callback of an asynchronous load.
// It works from the request and the fields Play has set, and passes the delay on to the updater.
void SoundGroupVariation::StartPlayback()
{
    const Ref<AudioSource>& source = VariationSource();
    if (!source)
        return;
    const Ref<VariationUpdater> updater = GetVariationUpdater();
    // A source that is not playing but stands past 0 was halted part way, and its volume is left
    // alone. In the other cases the fades are set up.
    if (source->get_isPlaying() || source->get_time() <= 0.0f)
    {
        if (fadesOn)
        {
            bool fading = false;
            // A fade-in starts from silence, and fadeMaxVolume keeps the level to reach. With only
            // a fade-out the volume is left as it is, but the updater still has to watch for the
            // time to fade. If both times are 0, no fade starts even with fadesOn set.
            if (fadeInTime > 0.0f)
            {
                fadeMaxVolume = maxVolume;
                source->set_volume(0.0f);
                fading = true;
            }
            else if (fadeOutTime > 0.0f)
            {
                fadeMaxVolume = maxVolume;
                fading = true;
            }
            if (fading && updater)
            {
                updater->set_enabled(true);
                updater->FadeInOut();
            }
        }
    }
    VariationPlayRequest& request = *m_PlayRequest;
    bool loop = SourceLoops();
    // A looping source would not reach its end, and a chain needs that end to go on to its next
    // clip. SourceLoops keeps the original setting, so a later ordinary play of the same variation
    // loops again.
    if (request.isPlaying && (request.isChainLoop || request.singleListenerPlay))
        loop = false;
    source->set_loop(loop);
    // Stop may have run while the clip was still loading. The flag is then false, and the late
    // callback must not list a voice that nobody is playing.
    if (!request.isPlaying)
        return;
    if (const Ref<SoundGroup> group = ParentGroup())
        group->AddPlayingVoice(InstanceId());
    if (updater)
    {
        updater->set_enabled(true);
        updater->WaitUntilPlaying(request.delaySoundTime);
    }
    m_AttachToSource = false;
    bool agePriority = false;
    // Priority by age needs the manager's distance switch first, and then either the manager's
    // setting for all groups or this group's own.
    if (const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull(); manager && manager->prioritizeByDistance)
    {
        const Ref<SoundGroup> group = ParentGroup();
        agePriority = manager->prioritizeAllGroupsByDistance || (group && group->agePriorityOn);
    }
    // The updater is needed for either reason: with age priority alone it is still called, with
    // the attach flag false.
    if (agePriority || request.attachToSource)
    {
        m_AttachToSource = request.attachToSource;
        if (updater)
            updater->TrackFollowTarget(m_AttachToSource, m_FollowTarget, agePriority);
    }
}

// Ends the play and puts the source, the voice lists and the request back to idle. It also runs
// for a variation that is not playing, for example when the component is disabled, so each step
// has to cope with having nothing to undo.
void SoundGroupVariation::Stop(bool stopEndDetection)
{
    const Ref<VariationUpdater> updater = GetVariationUpdater();
    bool endWaitCancelled = false;
    // The end wait is cancelled once per stop, either here or after the fades below. Stop(true),
    // or a stop during the delay, cancels it here; a plain Stop(false) leaves it for later.
    if ((stopEndDetection || m_Delaying) && updater)
    {
        updater->CancelEndWait();
        endWaitCancelled = true;
    }
    m_FollowTarget = nullptr;
    m_TriggerSource = nullptr;
    // The group passes the removal on to its bus, which frees a place under both voice limits.
    if (const Ref<SoundGroup> group = ParentGroup())
        group->RemovePlayingVoice(InstanceId());
    SonvaneManager::RemoveFromOcclusionLists(get_gameObject());
    if (const Ref<AudioSource>& source = VariationSource())
    {
        source->Stop();
        // The rewind matters to later plays: CanPlayNow takes an idle source at exactly 0 as free,
        // and StartPlayback sets up fades for a stopped source only if its time is 0.
        source->set_time(0.0f);
    }
    if (updater)
    {
        updater->StopFollowing();
        updater->StopFading();
        if (!endWaitCancelled)
            updater->CancelEndWait();
    }
    // Cleared before the listeners run. A listener that plays this variation again sets the flag
    // anew, and clearing it afterwards would wipe that out.
    m_PlayRequest->isPlaying = false;
    NotifyFinished();
    // A local position of zero puts the object back where its group is, wherever the last play had
    // left it.
    if (const Ref<Transform>& own = OwnTransform())
        own->set_localPosition(QuarnEngine::Vector3::get_zero());
    UnloadClipIfAllowed();
}

void SoundGroupVariation::NotifyFinished()
{
    if (!m_SoundFinished)
        return;
    // The list is emptied before the listeners run, not after them: a listener that plays this
    // variation again and waits for that play's end subscribes during the notification, and emptying
    // the list afterwards would drop that subscription and leave its waiter waiting for good.
    const Ref<PlayFinishedHandler> listeners = m_SoundFinished;
    m_SoundFinished = nullptr;
    const int32_t frame = QuarnEngine::Time::get_frameCount();
    // Listeners are called at most once per frame. If a variation is stopped in frame 120, played
    // again by a listener and stopped again in frame 120, the second list is dropped without a
    // call. The frame is stored before the call, so a stop made from inside a listener meets this
    // check too.
    if (m_LastFinishedFrame == frame)
        return;
    m_LastFinishedFrame = frame;
    listeners->Invoke();
}

void SoundGroupVariation::UnloadClipIfAllowed()
{
    // The loader decides whether the resource clip is still in use, as several variations may
    // share one path.
    if (Origin() == ClipOrigin::ResourceFile)
        AudioResourceLoader::UnloadResourceClipIfUnused(ClipResourcePath());
    if (const Ref<AudioSource>& source = VariationSource())
        AudioHelpers::UnloadClipData(source->get_clip());
}

void SoundGroupVariation::Pause()
{
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    // A resource clip is stopped outright unless the manager keeps such clips through a pause, so
    // its position is lost. Without a manager it is stopped as well.
    if (Origin() == ClipOrigin::ResourceFile && !(manager && manager->keepResourceClipsOnPause))
    {
        Stop(false);
        return;
    }
    if (const Ref<AudioSource>& source = VariationSource())
        AudioSource::INTERNAL_CALL_Pause(source);
    // Any fade and the wait for the end are given up, but the voice stays on the group's list and
    // the request stays marked as playing, so a paused variation still counts towards voice
    // limits.
    fadeState = VariationFadeState::None;
    if (const Ref<VariationUpdater> updater = GetVariationUpdater())
        updater->CancelEndWait();
    UnloadClipIfAllowed();
}

void SoundGroupVariation::StopIfNotQuitting()
{
    // During shutdown the engine destroys objects in no dependable order, so the group, bus or
    // source that Stop works with may already be gone.
    if (!SonvaneManager::IsQuitting())
        Stop(false);
}

void SoundGroupVariation::FadeToVolume(float newVolume, float fadeTime)
{
    // A volume out of range is refused, not clamped: 1.2 logs an error and leaves the source
    // untouched.
    if (newVolume < 0.0f || newVolume > 1.0f)
    {
        KitLog(2, "Illegal volume " + std::to_string(newVolume) + " passed to fade variation " + Quoted(get_name()) + "; only 0 to 1 is allowed.");
        return;
    }
    const Ref<AudioSource>& source = VariationSource();
    // Fades of 0.1 seconds or less are applied at once. A fade to 0 in 0.05 seconds therefore
    // silences the source and stops it in the same call, while one of 0.5 seconds goes to the
    // updater.
    if (fadeTime <= 0.1f)
    {
        if (source)
            source->set_volume(newVolume);
        if (newVolume <= 0.0f)
            Stop(false);
        return;
    }
    if (const Ref<VariationUpdater> updater = GetVariationUpdater())
        updater->FadeToVolumeOverTime(newVolume, fadeTime);
}

void SoundGroupVariation::BeginFadeOut()
{
    // The fadesOn switch rules only this overload; the one that takes a time fades regardless of
    // it.
    if (!fadesOn)
        return;
    BeginFadeOut(fadeOutTime);
}

void SoundGroupVariation::BeginFadeOut(float fadeTime)
{
    if (SonvaneManager::IsQuitting() || !IsPlaying())
        return;
    if (const Ref<VariationUpdater> updater = GetVariationUpdater())
        updater->FadeOutEarly(fadeTime);
}

void SoundGroupVariation::AdjustVolume(float volumePercentage)
{
    const Ref<AudioSource>& source = VariationSource();
    if (!source || !source->get_isPlaying() || !IsPlaying())
        return;
    // The percentage scales the volume stored at play time, not the current one, so repeated calls
    // do not add up: with 0.8 stored, calling with 0.5 twice gives 0.4 both times.
    source->set_volume(m_PlayRequest->effectiveGroupVolume * volumePercentage);
    m_PlayRequest->volumePercentage = volumePercentage;
}

void SoundGroupVariation::JumpToTime(float seconds)
{
    if (!IsPlaying())
        return;
    if (const Ref<AudioSource>& source = VariationSource())
        source->set_time(seconds);
}

bool SoundGroupVariation::CameFromTransform(const Ref<Transform>& transform)
{
    const Ref<QuarnEngine::Object> target(transform);
    // Matches the transform being followed or the one that triggered the play. The links are
    // checked for life first, since an empty link could otherwise compare equal to an empty
    // argument. Stop clears both, so a stopped variation matches nothing.
    return (IsAlive(m_FollowTarget) && QuarnEngine::Object::OperatorEqual(Ref<QuarnEngine::Object>(m_FollowTarget), target)) ||
           (IsAlive(m_TriggerSource) && QuarnEngine::Object::OperatorEqual(Ref<QuarnEngine::Object>(m_TriggerSource), target));
}

void SoundGroupVariation::AddPlayFinished(const Ref<PlayFinishedHandler>& handler)
{
    // The subscription holds for one play: the next Play drops it, and so does the notification at
    // the end.
    m_SoundFinished = PlayFinishedHandler::Combine(m_SoundFinished, handler);
}

void SoundGroupVariation::RemovePlayFinished(const Ref<PlayFinishedHandler>& handler)
{
    m_SoundFinished = PlayFinishedHandler::Remove(m_SoundFinished, handler);
}

void SoundGroupVariation::StopUpdater()
{
    // StartPlayback enables the updater again on the next play.
    if (const Ref<VariationUpdater> updater = GetVariationUpdater())
        updater->set_enabled(false);
}

void SoundGroupVariation::DownloadClip()
{
    // One of the two callbacks moves downloadStatus on from 0. Until then Play refuses the
    // variation outside warm-up, and SoundGroup::DownloadStatus reports the group as pending
    // unless another file has failed.
    StartCoroutine_Auto(AudioResourceLoader::DownloadClipIntoSources(clipUrl, Ref<SoundGroupVariation>(this),
                                                                    SonvaneCallback::Bind<&SoundGroupVariation::DownloadSucceeded>(this),
                                                                    SonvaneCallback::Bind<&SoundGroupVariation::DownloadFailed>(this)));
}

void SoundGroupVariation::DownloadSucceeded()
{
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    if (manager && manager->logEverySound)
        SonvaneManager::LogWarning("The internet file " + Quoted(clipUrl) + " has loaded.");
    downloadStatus = 1;
}

void SoundGroupVariation::DownloadFailed() { downloadStatus = 2; }

void SoundGroupVariation::SetSpatialBlend()
{
    const Ref<SoundGroup> group = ParentGroup();
    const Ref<AudioSource>& source = VariationSource();
    if (!group || !source)
        return;
    const float blend = group->GroupSpatialBlendValue();
    // An exact comparison is enough, because the group returns this very constant and does no
    // arithmetic on it.
    if (blend != SoundGroup::kLeaveSpatialBlend)
        source->set_spatialBlend(blend);
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    const Ref<SoundBus> bus = group->AssignedBus();
    // The bus comes last so that it wins over the group's blend. Manager mode 0 can be left out,
    // as it has already made the blend 0.
    if (bus && manager && manager->groupSpatialBlendMode != 0 && bus->forceTo2D)
        source->set_spatialBlend(0.0f);
}

void SoundGroupVariation::SetPriority()
{
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    const Ref<AudioSource>& source = VariationSource();
    // Without distance priority the source keeps the priority it was set up with.
    if (!manager || !manager->prioritizeByDistance || !source)
        return;
    const Ref<SoundGroup> group = ParentGroup();
    if (group && group->topPriorityAlways)
        VariationUpdater::SetPriorityHigh(source);
    else
        VariationUpdater::SetPriorityNormal(source);
}

void SoundGroupVariation::SetupOcclusionFilter()
{
    const Ref<VariationUpdater> updater = GetVariationUpdater();
    if (!updater)
        return;
    // The updater's caches are refreshed even when occlusion is off, so this call stays ahead of
    // the check.
    updater->UpdateCachedObjects();
    if (!UsesOcclusion())
        return;
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    // The filter is added if the object has none, and begins at the manager's highest cutoff.
    if (const Ref<QuarnEngine::AudioLowPassFilter> lowPass = LowPassFilterAdding())
        lowPass->set_cutoffFrequency(manager ? manager->occlusionMaxCutoff : 22000.0f);
}

Ref<SoundGroup> SoundGroupVariation::ParentGroup()
{
    // The group is kept until it dies. A failed lookup is not remembered: each call searches
    // again, and logs again if the parent lacks the component. Callers have to expect null.
    if (IsAlive(m_ParentGroup))
        return m_ParentGroup;
    const Ref<Transform> parent = OwnTransform() ? OwnTransform()->get_parent() : Ref<Transform>();
    if (!IsAlive(parent))
        return nullptr;
    m_ParentGroup = parent->get_gameObject()->GetComponent<SoundGroup>();
    if (!m_ParentGroup)
        KitLog(2, "The parent of variation " + Quoted(get_name()) + " has no sound group component.");
    return m_ParentGroup;
}

float SoundGroupVariation::BasePitch()
{
    // Zero stands for not read yet. Play asks for the base pitch before it sets a new one, so this
    // late read still comes ahead of that play's change.
    if (basePitch == 0.0f)
        if (const Ref<AudioSource>& source = VariationSource())
            basePitch = source->get_pitch();
    return basePitch;
}

float SoundGroupVariation::BaseVolume()
{
    // As with the pitch, zero means not read yet, so a source whose volume really is 0 is read
    // again on each call.
    if (baseVolume == 0.0f)
        if (const Ref<AudioSource>& source = VariationSource())
            baseVolume = source->get_volume();
    return baseVolume;
}

const std::string& SoundGroupVariation::SoundGroupName()
{
    // An empty name means not found yet; without a group it stays empty and is looked up again
    // next time.
    if (m_SoundGroupName.empty())
        if (const Ref<SoundGroup> group = ParentGroup())
            m_SoundGroupName = group->GameObjectName();
    return m_SoundGroupName;
}

int32_t SoundGroupVariation::InstanceId()
{
    // The voice lists of the group and the bus use this id as their key, so adding and removing
    // have to see the same value.
    if (m_InstanceId == -1)
        m_InstanceId = GetObjectId();
    return m_InstanceId;
}

const Ref<Transform>& SoundGroupVariation::OwnTransform()
{
    // Once this object is destroyed the engine is no longer asked, and the caller gets the last
    // cached transform, which may be dead or null.
    if (!IsAlive(m_OwnTransform) && QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(this)))
        m_OwnTransform = get_transform();
    return m_OwnTransform;
}

const Ref<QuarnEngine::GameObject>& SoundGroupVariation::GameObj()
{
    if (!IsAlive(m_GameObject))
        m_GameObject = get_gameObject();
    return m_GameObject;
}

const Ref<AudioSource>& SoundGroupVariation::VariationSource()
{
    // The same rule as for the transform. The result refers to the member itself, so a local
    // reference to it sees any later change of the cache.
    if (!IsAlive(m_Source) && QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(this)))
        m_Source = GetComponent<AudioSource>();
    return m_Source;
}

Ref<VariationUpdater> SoundGroupVariation::GetVariationUpdater()
{
    // Not kept: the updater keeps this component, and the two must not keep each other.
    if (!QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(this)))
        return nullptr;
    return GetComponent<VariationUpdater>();
}

bool SoundGroupVariation::SourceLoops()
{
    // The flag is taken once, before StartPlayback writes its own value to the source; read later,
    // a chained play's false would pass for the original setting. A missing source is recorded as
    // not looping.
    if (!m_BaseLoop)
    {
        const Ref<AudioSource>& source = VariationSource();
        m_BaseLoop = source && source->get_loop();
    }
    return *m_BaseLoop;
}

const std::string& SoundGroupVariation::ClipResourcePath()
{
    // Loading and unloading both use this kept path, so they name the same clip even if the
    // localized path would come out differently by then.
    if (m_ResourcePath.empty())
        m_ResourcePath = AudioResourceLoader::LocalizedResourcePath(useLocalization, clipResourcePath);
    return m_ResourcePath;
}

bool SoundGroupVariation::Is2D()
{
    const Ref<AudioSource>& source = VariationSource();
    // A missing source counts as not 2D.
    return source && source->get_spatialBlend() <= 0.0f;
}

bool SoundGroupVariation::HasEnabledFilter()
{
    return (ChorusFilter() && ChorusFilter()->get_enabled()) || (DistortionFilter() && DistortionFilter()->get_enabled()) ||
           (EchoFilter() && EchoFilter()->get_enabled()) || (HighPassFilter() && HighPassFilter()->get_enabled()) ||
           (LowPassFilter() && LowPassFilter()->get_enabled()) || (ReverbFilter() && ReverbFilter()->get_enabled());
}

bool SoundGroupVariation::UsesOcclusion()
{
    if (!GetVariationUpdater())
        return false;
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    // A 2D source is left out because its sound does not depend on where it is.
    if (!manager || !manager->useOcclusion || Is2D())
        return false;
    switch (manager->occlusionScope)
    {
    case 0:
        return true;
    // In this scope the bus or the group can switch occlusion on: a group with its flag off is
    // still occluded if its bus has the flag set. Scopes other than 0 and 1 turn it off.
    case 1:
    {
        const Ref<SoundGroup> group = ParentGroup();
        if (!group)
            return false;
        const Ref<SoundBus> bus = group->AssignedBus();
        if (bus && bus->isUsingOcclusion)
            return true;
        return group->isUsingOcclusion;
    }
    default:
        return false;
    }
}

bool SoundGroupVariation::LoadResourcesAsync()
{
    const Ref<SonvaneManager> manager = SonvaneManager::InstanceOrNull();
    // The manager's switch covers all groups; only when it is off does the group's own flag count.
    if (manager && manager->loadResourceClipsAsync)
        return true;
    const Ref<SoundGroup> group = ParentGroup();
    return group && group->allResourceClipsAsync;
}

bool SoundGroupVariation::CanPlayNow()
{
    // A weight of 0 takes the variation out of play altogether, even when it is idle.
    if (weight == 0)
        return false;
    const Ref<AudioSource>& source = VariationSource();
    if (!IsPlaying() && (!source || source->get_time() == 0.0f))
        return true;
    const Ref<SoundGroup> group = ParentGroup();
    // A busy variation may be started again once enough of its clip has played. With the default
    // of 50, a played share of 49 percent is refused and 50 is accepted. Without a group the
    // threshold is 0.
    return AudioHelpers::PlayedPercent(source) >= static_cast<float>(group ? group->retriggerPercent : 0);
}

Ref<QuarnEngine::AudioChorusFilter> SoundGroupVariation::ChorusFilter()
{
    // A filter that is absent gives null and is searched for again on the next call, so one added
    // later is found. The other filter getters work the same way.
    if (!IsAlive(m_Chorus))
        m_Chorus = GetComponent<QuarnEngine::AudioChorusFilter>();
    return m_Chorus;
}

Ref<QuarnEngine::AudioDistortionFilter> SoundGroupVariation::DistortionFilter()
{
    if (!IsAlive(m_Distortion))
        m_Distortion = GetComponent<QuarnEngine::AudioDistortionFilter>();
    return m_Distortion;
}

Ref<QuarnEngine::AudioEchoFilter> SoundGroupVariation::EchoFilter()
{
    if (!IsAlive(m_Echo))
        m_Echo = GetComponent<QuarnEngine::AudioEchoFilter>();
    return m_Echo;
}

Ref<QuarnEngine::AudioHighPassFilter> SoundGroupVariation::HighPassFilter()
{
    if (!IsAlive(m_HighPass))
        m_HighPass = GetComponent<QuarnEngine::AudioHighPassFilter>();
    return m_HighPass;
}

Ref<QuarnEngine::AudioLowPassFilter> SoundGroupVariation::LowPassFilter()
{
    if (!IsAlive(m_LowPass))
        m_LowPass = GetComponent<QuarnEngine::AudioLowPassFilter>();
    return m_LowPass;
}

Ref<QuarnEngine::AudioReverbFilter> SoundGroupVariation::ReverbFilter()
{
    if (!IsAlive(m_Reverb))
        m_Reverb = GetComponent<QuarnEngine::AudioReverbFilter>();
    return m_Reverb;
}

Ref<QuarnEngine::AudioLowPassFilter> SoundGroupVariation::LowPassFilterAdding()
{
    if (const Ref<QuarnEngine::AudioLowPassFilter> found = LowPassFilter())
        return found;
    // The added filter goes into the cache, so LowPassFilter returns it from now on and a second
    // call adds no second filter.
    m_LowPass = GameObj()->AddComponent<QuarnEngine::AudioLowPassFilter>();
    return m_LowPass;
}
} // namespace Sonvane

SCRIPT_REGISTER_CLASS(Sonvane::VariationPlayRequest, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "VariationPlayRequest")
{
}

SCRIPT_REGISTER_DECLARED_CLASS(Sonvane::SoundGroupVariation, Sonvane::kSonvaneLibrary, "SoundGroupVariation", SOUND_GROUP_VARIATION_FIELDS)
{
    using Sonvane::SoundGroupVariation;
    c.Base<QuarnEngine::ScriptBehaviour>();
    // The engine finds its messages by these strings, so they have to stay as they are even if a
    // C++ method is renamed.
    c.Method<&SoundGroupVariation::Awake>("Awake");
    c.Method<&SoundGroupVariation::Start>("Start");
    c.Method<&SoundGroupVariation::OnDisable>("OnDisable");
    c.Method<&SoundGroupVariation::OnDestroy>("OnDestroy");
    c.Method<&SoundGroupVariation::OnDrawGizmos>("OnDrawGizmos");
    c.Method<&SoundGroupVariation::DownloadSucceeded>("DownloadSucceeded");
    c.Method<&SoundGroupVariation::DownloadFailed>("DownloadFailed");
    c.Method<&SoundGroupVariation::StartPlayback>("StartPlayback");
    c.Method<&SoundGroupVariation::StopUpdater>("StopUpdater");
    c.Method<&SoundGroupVariation::ClearFinishedListeners>("ClearFinishedListeners");
    c.Property<&SoundGroupVariation::CanPlayNow>("CanPlayNow");
}

SCRIPT_REGISTER_CLASS(Sonvane::ClipOrigin, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "ClipOrigin")
{
    using Sonvane::ClipOrigin;
    c.Item("SourceClip", ClipOrigin::SourceClip).Item("ResourceFile", ClipOrigin::ResourceFile).Item("InternetFile", ClipOrigin::InternetFile);
}
