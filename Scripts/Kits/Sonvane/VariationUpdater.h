#pragma once
#include <cstdint>

#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"

namespace Sonvane
{
class SonvaneManager;
class SoundGroup;
class SoundGroupVariation;

// Where a play stands.
enum class UpdaterPhase : int32_t
{
    Idle = 0,
    Delay = 1,
    Start = 2,
    WaitForEnd = 3,
    EndOrRepeat = 4,
    EffectTail = 5,
};

// The per-frame driver of one playing variation, on the variation's object. It stays disabled while
// there is nothing to drive; the variation enables it at each start. Each frame it moves the sound
// with the transform it follows, steps fades, waits out the delay, starts the clip, watches for its
// end (forwards or backwards), chains the next play of a looped chain, re-rates the source's priority
// by its distance to the listener and applies occlusion through a low-pass filter. It disables itself
// once none of that is left.
class VariationUpdater final : public QuarnEngine::ScriptBehaviour
{
public:
    VariationUpdater();
    ~VariationUpdater() override;

    // Engine messages.
    void OnEnable();
    void Update();
    void OnDestroy();

    void FadeInOut();
    void FadeToVolumeOverTime(float targetVolume, float fadeTime);
    void FadeOutEarly(float fadeTime);
    void WaitUntilPlaying(float delay);
    void TrackFollowTarget(bool follow, const scripting::Ref<QuarnEngine::Transform>& target, bool clipAgePriority);
    void StopFading();
    void CancelEndWait();
    void StopFollowing();
    void UpdateCachedObjects();
    void PlayNextInChain();

    UpdaterPhase Phase() const { return m_Phase; }
    bool IsFollowing() const { return m_IsFollowing; }

    // Distance priority: louder (nearer) sounds get numbers nearer 16, silent ones 128.
    static void SetDistancePriority(SoundGroupVariation& variation, bool clipAgePriority);
    static void SetPriorityHigh(const scripting::Ref<QuarnEngine::AudioSource>& source);
    static void SetPriorityNormal(const scripting::Ref<QuarnEngine::AudioSource>& source);
    static void SetPriorityTop(const scripting::Ref<QuarnEngine::AudioSource>& source);
    // The manager and the listener's transform, looked up at most once per frame for all updaters.
    static scripting::Ref<SonvaneManager> ManagerThisFrame();
    static scripting::Ref<QuarnEngine::Transform> ListenerThisFrame();
    // Forgets the per-frame caches and the re-evaluation intervals (a new manager may set others).
    static void ResetClassState();

private:
    SoundGroupVariation* Variation();
    const scripting::Ref<QuarnEngine::AudioSource>& Source();
    scripting::Ref<SoundGroup> Group();
    void PlaySoundAndWait();
    void DetectEnd();
    void StopOrChain();
    void PerformFading();
    void UpdateFollowAndPriority(bool includePriority);
    void UpdateOcclusion();
    void ResetFilter();
    void DisableIfFinished();

    scripting::Ref<QuarnEngine::Transform> m_FollowTarget;
    scripting::Ref<QuarnEngine::GameObject> m_FollowTargetObject;
    bool m_IsFollowing = false;
    scripting::Ref<SoundGroupVariation> m_Variation;
    float m_LastPriorityRefreshTime = -10.0f;
    bool m_OcclusionUsed = false;
    float m_LastOcclusionCheckTime = -10.0f;
    bool m_AgePriorityOn = false;
    UpdaterPhase m_Phase = UpdaterPhase::Idle;
    float m_SoundPlayTime = 0.0f;
    scripting::Ref<QuarnEngine::AudioSource> m_Source;
    int32_t m_FrameNum = -1;
    float m_FadeOutStartTime = -5.0f;
    bool m_FadeOutEnabled = false;
    bool m_FadeInCompleted = false;
    float m_FadeInStep = 0.0f;
    float m_FadeOutStep = 0.0f;
    int32_t m_EarlyFadeFrames = 0;
    float m_EarlyFadeStep = 0.0f;
    int32_t m_EarlyFadeFrame = 0;
    float m_EarlyFadeStartVolume = 0.0f;
    float m_TargetFadeStep = 0.0f;
    int32_t m_TargetFadeFrame = 0;
    float m_TargetFadeStartVolume = 0.0f;
    int32_t m_TargetFadeFrames = 0;
    float m_TargetFadeLevel = 0.0f;
    bool m_NextInChainStarted = false;
    float m_LastPosition = -1.0f;
    float m_EffectTailEnd = -1.0f;
    bool m_IsPlayingBackward = false;
    bool m_HasTriggeredChain = false;
};
} // namespace Sonvane
