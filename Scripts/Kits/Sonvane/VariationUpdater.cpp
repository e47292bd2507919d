/*
 * Runs one variation's current play frame by frame: it waits out the delay, starts the source,
 * watches the play position for the end, holds through an effect tail and then stops the variation
 * or starts the next chain link. Each Update first handles a vanished follow target, then fading,
 * following with priority, and occlusion, and last takes one step of the phase machine. Fade state
 * and end-check mode live on the variation and are shared with it; together with the follow flag
 * here they decide when the component may disable itself. Manager, listener and check intervals
 * are cached in statics shared by all updaters.
 */
#include "Scripts/Kits/Sonvane/VariationUpdater.h"

#include <algorithm>
#include <cmath>

#include "Platform/ScriptRuntime/ClassBuilder.h"
#include "Scripts/Engine/AudioClip.h"
#include "Scripts/Engine/Color.h"
#include "Scripts/Engine/Debug.h"
#include "Scripts/Engine/Mathf.h"
#include "Scripts/Engine/Physics.h"
#include "Scripts/Engine/Physics2D.h"
#include "Scripts/Engine/Random.h"
#include "Scripts/Engine/Ray.h"
#include "Scripts/Engine/RaycastHit.h"
#include "Scripts/Engine/RaycastHit2D.h"
#include "Scripts/Engine/Time.h"
#include "Scripts/Engine/Vector2.h"
#include "Scripts/Kits/Sonvane/AudioHelpers.h"
#include "Scripts/Kits/Sonvane/SonvaneLibrary.h"
#include "Scripts/Kits/Sonvane/SonvaneManager.h"
#include "Scripts/Kits/Sonvane/SoundGroup.h"
#include "Scripts/Kits/Sonvane/SoundGroupVariation.h"

namespace Sonvane
{
using QuarnEngine::AudioSource;
using QuarnEngine::Time;
using QuarnEngine::Transform;
using QuarnEngine::Vector3;
using scripting::Ref;

namespace
{
// Negative values mean "not yet known": a frame of -1 lies below the current frame count, so the
// first query does a lookup, and an interval below zero is worked out on first use.
struct UpdaterStatics
{
    int32_t managerCacheFrame = -1;
    Ref<SonvaneManager> cachedManager;
    int32_t listenerCacheFrame = -1;
    Ref<Transform> cachedListenerTransform;
    float priorityInterval = -1.0f;
    float occlusionInterval = -1.0f;
};

UpdaterStatics& UpdaterStaticsOf()
{
    static UpdaterStatics statics;
    return statics;
}

constexpr int32_t kPriorityTop = 0;
constexpr int32_t kPriorityHigh = 16;
constexpr int32_t kPriorityNormal = 128;
constexpr float kOpenCutoff = 22000.0f;

// The setting counts from zero in steps of a tenth of a second: 0 gives 0.1 s, 4 gives 0.5 s. The
// result is kept for all updaters, so a later change of the setting has no effect until
// ResetClassState.
float PriorityInterval(const SonvaneManager& manager)
{
    UpdaterStatics& statics = UpdaterStaticsOf();
    if (statics.priorityInterval < 0.0f)
        statics.priorityInterval = static_cast<float>(manager.priorityIntervalSetting + 1) * 0.1f;
    return statics.priorityInterval;
}

// Cached like the priority interval and with the same lifetime; a setting of 1 gives 0.2 s between
// the ray checks of one updater.
float OcclusionInterval(const SonvaneManager& manager)
{
    UpdaterStatics& statics = UpdaterStaticsOf();
    if (statics.occlusionInterval < 0.0f)
        statics.occlusionInterval = static_cast<float>(manager.occlusionIntervalSetting + 1) * 0.1f;
    return statics.occlusionInterval;
}

// Gives 0 when there is no source or no live clip, so callers that divide by a length taken from
// this must guard against zero.
float ClipLength(const Ref<AudioSource>& source)
{
    const Ref<QuarnEngine::AudioClip> clip = source ? source->get_clip() : Ref<QuarnEngine::AudioClip>();
    return IsAlive(clip) ? clip->get_length() : 0.0f;
}
} // namespace

VariationUpdater::VariationUpdater() = default;
VariationUpdater::~VariationUpdater() = default;

// Puts the markers back to "not yet known", which also lets go of the cached manager and listener.
void VariationUpdater::ResetClassState() { UpdaterStaticsOf() = UpdaterStatics(); }

// One lookup serves all updaters in a frame. A manager destroyed within the frame is looked up
// again at once, and while none exists each call repeats the lookup. The result can be null.
Ref<SonvaneManager> VariationUpdater::ManagerThisFrame()
{
    UpdaterStatics& statics = UpdaterStaticsOf();
    const int32_t frame = Time::get_frameCount();
    if (statics.managerCacheFrame < frame || !IsAlive(statics.cachedManager))
    {
        statics.managerCacheFrame = frame;
        statics.cachedManager = SonvaneManager::InstanceOrNull();
    }
    return statics.cachedManager;
}

// Unlike the manager, a missing or destroyed listener is not looked up again before the next
// frame. A dead one is returned as an empty reference, so callers need only a plain null test.
Ref<Transform> VariationUpdater::ListenerThisFrame()
{
    UpdaterStatics& statics = UpdaterStaticsOf();
    const int32_t frame = Time::get_frameCount();
    if (statics.listenerCacheFrame < frame)
    {
        statics.listenerCacheFrame = frame;
        statics.cachedListenerTransform = SonvaneManager::ListenerTransform();
    }
    return IsAlive(statics.cachedListenerTransform) ? statics.cachedListenerTransform : Ref<Transform>();
}

void VariationUpdater::SetPriorityHigh(const Ref<AudioSource>& source)
{
    if (source)
        source->set_priority(kPriorityHigh);
}

void VariationUpdater::SetPriorityNormal(const Ref<AudioSource>& source)
{
    if (source)
        source->set_priority(kPriorityNormal);
}

void VariationUpdater::SetPriorityTop(const Ref<AudioSource>& source)
{
    if (source)
        source->set_priority(kPriorityTop);
}

// Finds the variation on first use and again if the cached one has died, but only while this
// component itself is alive. The raw pointer is owned by m_Variation and must not be kept beyond
// the call that asked for it.
SoundGroupVariation* VariationUpdater::Variation()
{
    if (!IsAlive(m_Variation) && QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(this)))
        m_Variation = GetComponent<SoundGroupVariation>();
    return IsAlive(m_Variation) ? m_Variation.Get() : nullptr;
}

const Ref<AudioSource>& VariationUpdater::Source()
{
    if (!IsAlive(m_Source))
    {
        if (SoundGroupVariation* variation = Variation())
            m_Source = variation->VariationSource();
    }
    return m_Source;
}

Ref<SoundGroup> VariationUpdater::Group()
{
    SoundGroupVariation* variation = Variation();
    return variation ? variation->ParentGroup() : Ref<SoundGroup>();
}

// The component disables itself once a play needs it no more, so being enabled marks a new play.
// Without clearing the chain flag, a reused updater could never start another link. Phase and
// follow data are not reset here; WaitUntilPlaying and TrackFollowTarget set those.
void VariationUpdater::OnEnable()
{
    m_FadeOutEnabled = false;
    m_FadeInCompleted = false;
    m_NextInChainStarted = false;
    m_HasTriggeredChain = false;
}

// The variation also holds a reference to its updater, so this breaks the ring between the two
// from this side.
void VariationUpdater::OnDestroy()
{
    m_Variation = nullptr;
    m_Source = nullptr;
    m_FollowTarget = nullptr;
    m_FollowTargetObject = nullptr;
}

// The two lookups are called only to bring the shared statics up to this frame; their results are
// not needed here.
void VariationUpdater::UpdateCachedObjects()
{
    m_FrameNum = Time::get_frameCount();
    ManagerThisFrame();
    ListenerThisFrame();
}

void VariationUpdater::Update()
{
    UpdateCachedObjects();
    SoundGroupVariation* variation = Variation();
    if (variation == nullptr)
        return;
    const Ref<SoundGroup> group = Group();
    // A target counts as gone when it is destroyed or merely inactive in the hierarchy. The group
    // chooses the reaction: 0 ignores it, 1 stops the sound, 2 fades it out over despawnFadeTime.
    if (m_IsFollowing && group && group->onTargetGone != 0 && (!IsAlive(m_FollowTargetObject) || !m_FollowTargetObject->get_activeInHierarchy()))
    {
        if (group->onTargetGone == 2)
            variation->BeginFadeOut(group->despawnFadeTime);
        else if (group->onTargetGone == 1)
            variation->Stop(false);
        // Ending the follow makes this branch run once per target. The component still stays
        // enabled if a fade or the end check needs it.
        m_AgePriorityOn = false;
        m_IsFollowing = false;
        m_FollowTarget = nullptr;
        m_FollowTargetObject = nullptr;
        DisableIfFinished();
    }
    // Fading comes before priority because the distance priority reads the source's volume and
    // should see this frame's value.
    PerformFading();
    UpdateFollowAndPriority(true);
    UpdateOcclusion();
    // At most one phase step is taken per frame: a delay that runs out now starts the sound in the
    // next Update.
    switch (m_Phase)
    {
    case UpdaterPhase::Delay:
        if (Time::get_realtimeSinceStartup() >= m_SoundPlayTime)
            m_Phase = UpdaterPhase::Start;
        break;
    case UpdaterPhase::Start:
        PlaySoundAndWait();
        break;
    case UpdaterPhase::WaitForEnd:
        DetectEnd();
        break;
    case UpdaterPhase::EndOrRepeat:
        StopOrChain();
        break;
    case UpdaterPhase::EffectTail:
        if (Time::get_realtimeSinceStartup() >= m_EffectTailEnd)
            m_Phase = UpdaterPhase::EndOrRepeat;
        break;
    case UpdaterPhase::Idle:
        break;
    }
}

// Entry into the phase machine. During warm-up the sound starts at once, skipping all delays;
// otherwise Update carries on from the phase set here.
void VariationUpdater::WaitUntilPlaying(float delay)
{
    if (SonvaneManager::IsWarmingUp())
    {
        PlaySoundAndWait();
        return;
    }
    m_Phase = UpdaterPhase::Delay;
    SoundGroupVariation* variation = Variation();
    float randomDelay = 0.0f;
    if (variation && variation->randomDelayOn && variation->randomDelayMax > 0.0f)
        randomDelay = QuarnEngine::Random::Range(variation->randomDelayMin, variation->randomDelayMax);
    // A negative delay counts as none. A delay of 0.5 with a random part of 0.2 waits 0.7 s; a
    // total of exactly 0 skips the wait and leaves the delaying flag alone.
    const float total = delay > 0.0f ? delay + randomDelay : randomDelay;
    if (total == 0.0f)
    {
        m_Phase = UpdaterPhase::Start;
        return;
    }
    m_SoundPlayTime = Time::get_realtimeSinceStartup() + total;
    if (variation)
        variation->SetDelaying(true);
}

void VariationUpdater::PlaySoundAndWait()
{
    SoundGroupVariation* variation = Variation();
    if (variation == nullptr)
        return;
    variation->SetDelaying(false);
    const Ref<AudioSource>& source = Source();
    // Leaving here does not change the phase, so when Update called this from the start phase, it
    // tries again every frame until a clip is there.
    if (!source || !IsAlive(source->get_clip()))
        return;
    source->Play();
    const float length = ClipLength(source);
    if (variation->randomStartOn)
    {
        // The spread is in percent of the clip: 25 on an 8 second clip starts at 2 s.
        const float percent = QuarnEngine::Random::Range(variation->startPercentMin, variation->startPercentMax);
        source->set_time(percent * 0.01f * length);
    }
    variation->SetLastPlayTime(Time::get_time());
    SonvaneManager::DuckMusicFor(variation->SoundGroupName(), source);
    m_IsPlayingBackward = variation->BasePitch() < 0.0f;
    // Starts the last position outside the clip, on the side the sound comes from, so that the
    // first comparison in DetectEnd cannot be taken for the end.
    m_LastPosition = m_IsPlayingBackward ? length + 1.0f : -1.0f;
    m_Phase = UpdaterPhase::WaitForEnd;
}

// The end shows as the position jumping against the play direction: forward, 3.9 followed by 0
// means the clip ran out or wrapped round. An unchanged position is not an end, so a paused sound
// keeps waiting. Loops also arrive here, and StopOrChain tells them apart.
void VariationUpdater::DetectEnd()
{
    const Ref<AudioSource>& source = Source();
    if (!source)
        return;
    const float time = source->get_time();
    const bool ended = m_IsPlayingBackward ? time > m_LastPosition : time < m_LastPosition;
    m_LastPosition = time;
    if (!ended)
        return;
    SoundGroupVariation* variation = Variation();
    if (variation && variation->effectTailSeconds > 0.0f)
    {
        // Keeps the variation from being stopped while its effects, such as an echo, still ring
        // out after the clip.
        m_Phase = UpdaterPhase::EffectTail;
        m_EffectTailEnd = Time::get_realtimeSinceStartup() + variation->effectTailSeconds;
    }
    else
    {
        m_Phase = UpdaterPhase::EndOrRepeat;
    }
}

// The chain decision is taken before Stop, so it cannot depend on what Stop does to the request. A
// looping source outside a chain is left sounding and the phase stays as it is, so the test
// repeats each frame.
void VariationUpdater::StopOrChain()
{
    SoundGroupVariation* variation = Variation();
    if (variation == nullptr)
        return;
    const Ref<VariationPlayRequest>& request = variation->PlayRequest();
    const bool chain = request->isPlaying && request->isChainLoop;
    const Ref<AudioSource>& source = Source();
    if (chain || !source || !source->get_loop())
        variation->Stop(false);
    if (chain)
    {
        // Cancelling must come first: if the next play lands on this same variation, cancelling
        // afterwards would wipe out its new phase and end check.
        CancelEndWait();
        PlayNextInChain();
    }
}

// Reached both from the end of a sound and from the start of its fade-out. The flag is set before
// the other checks, so one enabled period makes a single attempt, even if that attempt finds the
// chain complete.
void VariationUpdater::PlayNextInChain()
{
    if (m_HasTriggeredChain)
        return;
    m_HasTriggeredChain = true;
    SoundGroupVariation* variation = Variation();
    const Ref<SoundGroup> group = Group();
    if (variation == nullptr || !group)
        return;
    // Only mode 1 limits the chain: with a length of 3, nothing more is started once the count is
    // 3.
    if (group->chainMode == 1 && group->GetChainCount() >= group->chainLength)
        return;
    // A copy: the play below reuses the variation's request object.
    const VariationPlayRequest request = *variation->PlayRequest();
    float delay = request.delaySoundTime;
    // The group's random chain delay replaces the delay of the request and is not added to it.
    if (group->chainDelayMin > 0.0f || group->chainDelayMax > 0.0f)
        delay = QuarnEngine::Random::Range(group->chainDelayMin, group->chainDelayMax);
    if (request.attachToSource && request.sourceTransform)
        SonvaneManager::PlaySoundFollowTransformWithResult(request.soundGroupName, request.sourceTransform, request.volumePercentage, request.pitch,
                                                           delay, "", true, false);
    else if (request.sourceTransform)
        SonvaneManager::PlaySoundAtTransformWithResult(request.soundGroupName, request.sourceTransform, request.volumePercentage, request.pitch, delay,
                                                       "", true, false);
    else
        SonvaneManager::PlaySoundWithResult(request.soundGroupName, request.volumePercentage, request.pitch, delay, "", true, false);
}

// Prepares the fades of a play; PerformFading then works out each volume from the play position,
// so these steps are volume per second of clip, not per frame.
void VariationUpdater::FadeInOut()
{
    SoundGroupVariation* variation = Variation();
    const Ref<AudioSource>& source = Source();
    if (variation == nullptr || !source)
        return;
    variation->fadeState = VariationFadeState::InOut;
    const float length = ClipLength(source);
    // The fade-out time is in heard seconds, the position in clip seconds, hence the pitch. A 10 s
    // clip with a 2 s fade at pitch 1.5 starts fading at 7, and the last 3 clip seconds take 2 s
    // to play.
    m_FadeOutStartTime = length - variation->fadeOutTime * source->get_pitch();
    if (variation->fadeInTime > 0.0f)
    {
        source->set_volume(0.0f);
        m_FadeInStep = variation->fadeMaxVolume / variation->fadeInTime;
    }
    else
    {
        m_FadeInStep = 0.0f;
    }
    if (variation->fadeOutTime <= 0.0f)
    {
        m_FadeOutEnabled = false;
        m_FadeOutStep = 0.0f;
        return;
    }
    // A looping source has no last stretch to fade over. The length check also avoids dividing by
    // zero, for example at pitch 0.
    const bool loops = source->get_loop();
    m_FadeOutEnabled = !loops;
    const float fadeLength = length - m_FadeOutStartTime;
    m_FadeOutStep = loops || fadeLength <= 0.0f ? 0.0f : variation->fadeMaxVolume / fadeLength;
}

// Makes ToTarget the one active fade, replacing any other, and turns the time into a number of
// frames.
void VariationUpdater::FadeToVolumeOverTime(float targetVolume, float fadeTime)
{
    SoundGroupVariation* variation = Variation();
    const Ref<AudioSource>& source = Source();
    if (variation == nullptr || !source)
        return;
    variation->fadeState = VariationFadeState::ToTarget;
    const float volume = source->get_volume();
    const float length = ClipLength(source);
    const float time = source->get_time();
    // A clip that would end sooner shortens the fade to what remains, so the target is still
    // reached.
    if (!source->get_loop() && IsAlive(source->get_clip()) && length < time + fadeTime)
        fadeTime = length - time;
    const float frameTime = Time::get_unscaledDeltaTime();
    // At 0.02 s per frame a 1 s fade takes 50 frames, and going from 1.0 to 0.5 gives a step of
    // -0.01. With 0 frames the first PerformFading step sets the target directly.
    m_TargetFadeFrames = frameTime > 0.0f ? static_cast<int32_t>(fadeTime / frameTime) : 0;
    m_TargetFadeStep = m_TargetFadeFrames > 0 ? (targetVolume - volume) / static_cast<float>(m_TargetFadeFrames) : 0.0f;
    m_TargetFadeFrame = 0;
    m_TargetFadeStartVolume = volume;
    m_TargetFadeLevel = targetVolume;
}

// Like the fade to a target, but towards silence and with the frame time taken from AudioHelpers.
void VariationUpdater::FadeOutEarly(float fadeTime)
{
    SoundGroupVariation* variation = Variation();
    const Ref<AudioSource>& source = Source();
    if (variation == nullptr || !source)
        return;
    variation->fadeState = VariationFadeState::EarlyFadeOut;
    const float length = ClipLength(source);
    const float time = source->get_time();
    if (!source->get_loop() && IsAlive(source->get_clip()) && length < time + fadeTime)
        fadeTime = length - time;
    const float frameTime = AudioHelpers::FadeFrameTime();
    const float volume = source->get_volume();
    m_EarlyFadeFrames = frameTime > 0.0f ? static_cast<int32_t>(fadeTime / frameTime) : 0;
    // A fade shorter than one frame reaches silence in its first step.
    m_EarlyFadeStep = m_EarlyFadeFrames > 0 ? -volume / static_cast<float>(m_EarlyFadeFrames) : -volume;
    m_EarlyFadeFrame = 0;
    m_EarlyFadeStartVolume = volume;
}

// Frames in which the source is not playing do not count, so a delay or pause holds a fade where
// it is.
void VariationUpdater::PerformFading()
{
    SoundGroupVariation* variation = Variation();
    const Ref<AudioSource>& source = Source();
    if (variation == nullptr || !source || !source->get_isPlaying())
        return;
    switch (variation->fadeState)
    {
    case VariationFadeState::ToTarget:
        ++m_TargetFadeFrame;
        if (m_TargetFadeFrame < m_TargetFadeFrames)
        {
            // Computed from the start volume each time rather than added to the current one, so
            // rounding errors do not build up; the last frame sets the exact target.
            source->set_volume(m_TargetFadeStartVolume + m_TargetFadeStep * static_cast<float>(m_TargetFadeFrame));
        }
        else
        {
            source->set_volume(m_TargetFadeLevel);
            StopFading();
        }
        break;
    case VariationFadeState::EarlyFadeOut:
        ++m_EarlyFadeFrame;
        source->set_volume(std::max(0.0f, m_EarlyFadeStartVolume + m_EarlyFadeStep * static_cast<float>(m_EarlyFadeFrame)));
        if (m_EarlyFadeFrame >= m_EarlyFadeFrames)
        {
            // The state is cleared before Stop. If the manager does not ask for a stop, the sound
            // plays on at volume 0.
            variation->fadeState = VariationFadeState::None;
            const Ref<SonvaneManager> manager = ManagerThisFrame();
            if (manager && manager->stopAfterEarlyFadeOut)
                variation->Stop(false);
        }
        break;
    case VariationFadeState::InOut:
    {
        const float time = source->get_time();
        const float length = ClipLength(source);
        if (variation->fadeInTime > 0.0f && time < variation->fadeInTime)
        {
            source->set_volume(time * m_FadeInStep);
            break;
        }
        // One frame sets the full volume, even when there is no fade-in. Without a fade-out to
        // come, fading is finished here and the component may disable itself.
        if (time >= variation->fadeInTime && !m_FadeInCompleted)
        {
            source->set_volume(variation->fadeMaxVolume);
            m_FadeInCompleted = true;
            if (!m_FadeOutEnabled)
                StopFading();
            break;
        }
        if (m_FadeOutEnabled && time >= m_FadeOutStartTime)
        {
            // The next link starts as this one begins to fade out, so the two overlap. The flag
            // keeps later frames of the fade from asking again.
            if (variation->PlayRequest()->isChainLoop && !m_NextInChainStarted)
            {
                PlayNextInChain();
                m_NextInChainStarted = true;
            }
            // With a maximum of 0.8 over the last 3 s of a 10 s clip, position 8.5 gives 1.5 *
            // 0.267, about 0.4, and the volume reaches 0 at the clip's end.
            source->set_volume((length - time) * m_FadeOutStep);
        }
        break;
    }
    case VariationFadeState::None:
        break;
    }
}

void VariationUpdater::StopFading()
{
    if (SoundGroupVariation* variation = Variation())
        variation->fadeState = VariationFadeState::None;
    DisableIfFinished();
}

void VariationUpdater::CancelEndWait()
{
    m_Phase = UpdaterPhase::Idle;
    if (SoundGroupVariation* variation = Variation())
        variation->endCheckMode = 0;
    DisableIfFinished();
}

void VariationUpdater::StopFollowing()
{
    m_AgePriorityOn = false;
    m_IsFollowing = false;
    m_FollowTarget = nullptr;
    m_FollowTargetObject = nullptr;
    DisableIfFinished();
}

// Following, the end check and a fade each keep the component enabled. Callers must clear their
// own state before calling, or it stays on. Once disabled, priority and occlusion updates stop as
// well.
void VariationUpdater::DisableIfFinished()
{
    SoundGroupVariation* variation = Variation();
    if (variation == nullptr || m_IsFollowing || variation->endCheckMode == 1 || variation->fadeState != VariationFadeState::None)
        return;
    if (QuarnEngine::Object::OperatorBool(Ref<QuarnEngine::Object>(this)))
        set_enabled(false);
}

void VariationUpdater::TrackFollowTarget(bool follow, const Ref<Transform>& target, bool clipAgePriority)
{
    m_IsFollowing = follow;
    if (IsAlive(target))
    {
        m_FollowTarget = target;
        // The game object is kept beside the transform so that Update can test whether the target
        // is still active.
        m_FollowTargetObject = target->get_gameObject();
    }
    m_AgePriorityOn = clipAgePriority;
    UpdateCachedObjects();
    // Moves the variation to its target right away instead of waiting for the next Update;
    // priority is left out of this first call.
    UpdateFollowAndPriority(false);
}

void VariationUpdater::UpdateFollowAndPriority(bool includePriority)
{
    SoundGroupVariation* variation = Variation();
    if (variation == nullptr)
        return;
    // Done before the manager check, so following works without a manager and every frame, while
    // priority is refreshed only once per interval.
    if (m_IsFollowing && IsAlive(m_FollowTarget))
        variation->OwnTransform()->set_position(m_FollowTarget->get_position());
    const Ref<SonvaneManager> manager = ManagerThisFrame();
    if (!manager || !manager->prioritizeByDistance || !includePriority)
        return;
    const Ref<SoundGroup> group = Group();
    if (group && group->topPriorityAlways)
        return;
    const float now = Time::get_realtimeSinceStartup();
    if (now - m_LastPriorityRefreshTime > PriorityInterval(*manager))
    {
        SetDistancePriority(*variation, m_AgePriorityOn);
        m_LastPriorityRefreshTime = now;
    }
}

// Estimates how loud the sound is at the listener and maps that onto 16 (loud) to 128 (inaudible).
void VariationUpdater::SetDistancePriority(SoundGroupVariation& variation, bool clipAgePriority)
{
    const Ref<Transform> listener = ListenerThisFrame();
    const Ref<AudioSource>& source = variation.VariationSource();
    if (!listener || !source)
        return;
    // A purely 2D sound does not get quieter with distance, so it gets the high priority outright.
    if (source->get_spatialBlend() == 0.0f)
    {
        SetPriorityHigh(source);
        return;
    }
    const float distance = Vector3::Distance(source->get_transform()->get_position(), listener->get_position());
    const float volume = source->get_volume();
    const float minDistance = source->get_minDistance();
    float loudness;
    if (source->get_rolloffMode() == QuarnEngine::AudioRolloffMode::Logarithmic)
    {
        // At volume 1 and minimum distance 1, a listener 11 away gives 1 / 10 = 0.1, which ends as
        // priority 116. The larger of the two divisors keeps a close listener from causing a zero
        // or negative one.
        loudness = volume / std::max(minDistance, distance - minDistance);
    }
    else
    {
        // All other rolloff modes are treated as linear: with a range from 1 to 101, distance 51
        // halves the volume. An empty range counts as fully faded.
        const float range = source->get_maxDistance() - minDistance;
        const float factor = range > 0.0f ? std::max(0.0f, distance - minDistance) / range : 1.0f;
        loudness = QuarnEngine::Mathf::Lerp(volume, 0.0f, factor);
    }
    // The nearer a clip is to its end, the less it matters: half played, 0.8 drops to 0.44, and at
    // the end a tenth is left. Loops have no such end and are left out.
    if (clipAgePriority && !source->get_loop())
        loudness = QuarnEngine::Mathf::Lerp(loudness, 0.1f * loudness, 0.01f * AudioHelpers::PlayedPercent(source));
    const float quietness = std::clamp(1.0f - loudness, 0.0f, 1.0f);
    source->set_priority(static_cast<int32_t>(QuarnEngine::Mathf::Lerp(static_cast<float>(kPriorityHigh), static_cast<float>(kPriorityNormal), quietness)));
}

// Opens the filter instead of removing it, and does not add one to an object that has none.
void VariationUpdater::ResetFilter()
{
    if (SoundGroupVariation* variation = Variation())
        if (const Ref<QuarnEngine::AudioLowPassFilter> lowPass = variation->LowPassFilter())
            lowPass->set_cutoffFrequency(kOpenCutoff);
}

void VariationUpdater::UpdateOcclusion()
{
    SoundGroupVariation* variation = Variation();
    if (variation == nullptr)
        return;
    if (!variation->UsesOcclusion())
    {
        // Occlusion was on until now, so its traces are cleared once: the object leaves the
        // manager's lists and the filter is opened.
        if (m_OcclusionUsed)
        {
            m_OcclusionUsed = false;
            SonvaneManager::RemoveFromOcclusionLists(get_gameObject());
            ResetFilter();
        }
        return;
    }
    m_OcclusionUsed = true;
    const Ref<Transform> listener = ListenerThisFrame();
    const Ref<SonvaneManager> manager = ManagerThisFrame();
    if (!listener || !manager)
        return;
    const float interval = OcclusionInterval(*manager);
    const float now = Time::get_realtimeSinceStartup();
    if (now - m_LastOcclusionCheckTime <= interval)
        return;
    float checkTime = now;
    // First checks of many sounds are spread over most of an interval.
    if (m_LastOcclusionCheckTime == -10.0f)
        checkTime += interval * QuarnEngine::Random::Range(0.0f, 0.9f);
    // The first stamp may lie ahead of now, which delays the second check, not this one: with an
    // interval of 0.5 s it follows after 0.5 to 0.95 s.
    m_LastOcclusionCheckTime = checkTime;

    const Ref<AudioSource>& source = Source();
    const Vector3 from = source->get_transform()->get_position();
    const Vector3 direction = Vector3::Subtract(listener->get_position(), from);
    const float distance = direction.get_magnitude();
    // Beyond the maximum distance the ray is spared and any earlier muffling is lifted.
    if (distance > source->get_maxDistance())
    {
        SonvaneManager::MarkOcclusionOutOfRange(get_gameObject());
        ResetFilter();
        return;
    }
    SonvaneManager::MarkOcclusionInRange(get_gameObject());
    const Ref<QuarnEngine::AudioLowPassFilter> lowPass = variation->LowPassFilterAdding();
    bool hit = false;
    Vector3 hitPoint;
    float hitDistance = 0.0f;
    const int32_t mask = manager->occlusionLayerFilterOn ? manager->occlusionLayerMask : QuarnEngine::Physics::DefaultRaycastLayers;
    // Mode 0 casts against 3D colliders and mode 1 against 2D ones in the x-y plane. With any
    // other mode nothing is hit and the sound counts as unobstructed.
    if (manager->occlusionRayMode == 0)
    {
        QuarnEngine::RaycastHit hitInfo;
        hit = QuarnEngine::Physics::Raycast(QuarnEngine::Ray(from, direction), hitInfo, distance, mask);
        if (hit)
        {
            hitPoint = hitInfo.get_point();
            hitDistance = hitInfo.get_distance();
        }
    }
    else if (manager->occlusionRayMode == 1)
    {
        const QuarnEngine::RaycastHit2D hitInfo =
            QuarnEngine::Physics2D::Raycast(QuarnEngine::Vector2(from.x, from.y), QuarnEngine::Vector2(direction.x, direction.y), distance, mask);
        hit = static_cast<bool>(hitInfo) && hitInfo.get_transform();
        if (hit)
        {
            hitPoint = Vector3(hitInfo.get_point().x, hitInfo.get_point().y, 0.0f);
            hitDistance = hitInfo.get_distance();
        }
    }
    if (manager->drawOcclusionRays)
        QuarnEngine::Debug::DrawLine(from, hit ? hitPoint : listener->get_position(),
                                     hit ? QuarnEngine::Color(1.0f, 0.0f, 0.0f, 1.0f) : QuarnEngine::Color(0.0f, 1.0f, 0.0f, 1.0f), 0.1f);
    SonvaneManager::MarkOccluded(get_gameObject(), hit);
    if (!hit)
    {
        ResetFilter();
        return;
    }
    const float maxDistance = source->get_maxDistance();
    // The nearer the obstacle is to the sound, the stronger the muffling: a hit at 5 with a
    // maximum distance of 20 gives 0.25, and cutoffs of 1000 to 5000 then give 2000.
    const float fraction = maxDistance > 0.0f ? hitDistance / maxDistance : 0.0f;
    if (lowPass)
        lowPass->set_cutoffFrequency(manager->occlusionMinCutoff + fraction * (manager->occlusionMaxCutoff - manager->occlusionMinCutoff));
}
} // namespace Sonvane

// Only the messages the engine sends by name are registered; the other methods are called directly
// from C++.
SCRIPT_REGISTER_CLASS(Sonvane::VariationUpdater, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "VariationUpdater")
{
    using Sonvane::VariationUpdater;
    c.Base<QuarnEngine::ScriptBehaviour>();
    c.Method<&VariationUpdater::OnEnable>("OnEnable");
    c.Method<&VariationUpdater::Update>("Update");
    c.Method<&VariationUpdater::OnDestroy>("OnDestroy");
}

// The registered names carry a Phase prefix that the C++ enumerators lack, so a new phase needs
// its entry here as well.
SCRIPT_REGISTER_CLASS(Sonvane::UpdaterPhase, Sonvane::kSonvaneLibrary.assembly, Sonvane::kSonvaneLibrary.nameSpace, "UpdaterPhase")
{
    using Sonvane::UpdaterPhase;
    c.Item("PhaseIdle", UpdaterPhase::Idle).Item("PhaseDelay", UpdaterPhase::Delay).Item("PhaseStart", UpdaterPhase::Start);
    c.Item("PhaseWaitForEnd", UpdaterPhase::WaitForEnd).Item("PhaseEndOrRepeat", UpdaterPhase::EndOrRepeat).Item("PhaseEffectTail", UpdaterPhase::EffectTail);
}
