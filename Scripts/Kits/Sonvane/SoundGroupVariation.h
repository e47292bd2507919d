#pragma once
#include <cstdint>
#include <optional>
#include <string>

#include "Platform/ScriptRuntime/DeclaredFields.h"
#include "Platform/ScriptRuntime/Delegate.h"
#include "Scripts/Engine/AudioEffectFilters.h"
#include "Scripts/Engine/AudioLowPassFilter.h"
#include "Scripts/Engine/AudioSource.h"
#include "Scripts/Engine/ScriptBehaviour.h"
#include "Scripts/Engine/Transform.h"

namespace Sonvane
{
class SoundGroup;
class VariationUpdater;

// Where a variation's clip comes from.
enum class ClipOrigin : int32_t
{
    SourceClip = 0,
    ResourceFile = 1,
    InternetFile = 2,
};

// What the variation's updater fades: nothing, the fades of the play, an early fade-out, a fade to a
// target volume.
enum class VariationFadeState : int32_t
{
    None = 0,
    InOut = 1,
    EarlyFadeOut = 2,
    ToTarget = 3,
};

using PlayFinishedHandler = scripting::Delegate<void()>;

// The parameters of a variation's current play, reused from play to play.
class VariationPlayRequest final : public scripting::ScriptObject
{
public:
    VariationPlayRequest() = default;
    VariationPlayRequest(std::string groupName, float percentage, std::optional<float> playPitch, scripting::Ref<QuarnEngine::Transform> source,
                         bool attach, float delay, bool chainLoop, bool singleListener, float groupVolume, bool playing);
    ~VariationPlayRequest() override;

    std::string soundGroupName;
    float volumePercentage = 1.0f;
    std::optional<float> pitch = 1.0f;
    scripting::Ref<QuarnEngine::Transform> sourceTransform;
    bool attachToSource = false;
    float delaySoundTime = 0.0f;
    bool isChainLoop = false;
    bool singleListenerPlay = false;
    float effectiveGroupVolume = 1.0f;
    bool isPlaying = false;
};

#define SOUND_GROUP_VARIATION_FIELDS(FIELD)                      \
    FIELD(public, int32_t, weight, 1)                            \
    FIELD(public, bool, useLocalization, false)                  \
    FIELD(public, bool, randomPitchOn, false)                    \
    FIELD(public, int32_t, randomPitchKind, 0)                   \
    FIELD(public, float, pitchSpreadMin, 0.0f)                   \
    FIELD(public, float, pitchSpreadMax, 0.0f)                   \
    FIELD(public, bool, randomVolumeOn, false)                   \
    FIELD(public, int32_t, randomVolumeKind, 0)                  \
    FIELD(public, float, volumeSpreadMin, 0.0f)                  \
    FIELD(public, float, volumeSpreadMax, 0.0f)                  \
    FIELD(public, int32_t, clipOrigin, 0)                        \
    FIELD(public, std::string, clipResourcePath, )               \
    FIELD(public, std::string, clipUrl, )                        \
    FIELD(public, int32_t, downloadStatus, 0)                    \
    FIELD(public, float, effectTailSeconds, 0.0f)                \
    FIELD(public, float, basePitch, 0.0f)                        \
    FIELD(public, float, baseVolume, 0.0f)                       \
    FIELD(public, bool, isExpanded, true)                        \
    FIELD(public, bool, isChecked, true)                         \
    FIELD(public, bool, fadesOn, false)                          \
    FIELD(public, float, fadeInTime, 0.0f)                       \
    FIELD(public, float, fadeOutTime, 0.0f)                      \
    FIELD(public, bool, randomStartOn, false)                    \
    FIELD(public, float, startPercentMin, 0.0f)                  \
    FIELD(public, float, startPercentMax, 0.0f)                  \
    FIELD(public, bool, randomDelayOn, false)                    \
    FIELD(public, float, randomDelayMin, 0.0f)                   \
    FIELD(public, float, randomDelayMax, 0.0f)

// The component that sounds: one per variation object of a group, beside its audio source and its
// updater. The manager's play road chooses it and works out its volume; Play applies pitch, blend and
// priority, gets the clip (the source's own, a resource file or an internet file) and hands the
// timing (delay, fades, following, end of play) to the updater. Stop takes the voice off the group's
// and bus's lists, tells the finished listeners once, puts the object back at its group and releases
// a resource clip no longer needed.
class SoundGroupVariation final : public QuarnEngine::ScriptBehaviour
{
    SCRIPT_DECLARE_FIELDS(SoundGroupVariation, SOUND_GROUP_VARIATION_FIELDS);
    SoundGroupVariation();
    ~SoundGroupVariation() override;

    // Engine messages.
    void Awake();
    void Start();
    void OnDisable();
    void OnDestroy();
    void OnDrawGizmos();
    // Drops the cached group, listeners and transforms; the destroy message does this, and the kit
    // does it for variations that never woke (and so never get that message).
    void ReleaseCachedReferences();

    void Play(std::optional<float> pitch, const std::string& groupName, std::optional<float> chainPitch,
              const scripting::Ref<QuarnEngine::Transform>& sourceTransform, bool attach, bool isChaining, bool singleListenerPlay,
              float maxVolumeValue, float volumePercentage, float playVolume, float delay);
    void Stop(bool stopEndDetection);
    void Stop() { Stop(false); }
    void Pause();
    // Outside 0..1 is an error; at most 0.1 seconds sets the volume at once (and stops at 0).
    void FadeToVolume(float newVolume, float fadeTime);
    void BeginFadeOut();
    void BeginFadeOut(float fadeTime);
    void AdjustVolume(float volumePercentage);
    void JumpToTime(float seconds);
    bool CameFromTransform(const scripting::Ref<QuarnEngine::Transform>& transform);
    void AddPlayFinished(const scripting::Ref<PlayFinishedHandler>& handler);
    void RemovePlayFinished(const scripting::Ref<PlayFinishedHandler>& handler);
    void ClearFinishedListeners() { m_SoundFinished = nullptr; }
    void StopUpdater();
    // Starts the internet-file load of clipUrl on this component.
    void DownloadClip();
    void DownloadSucceeded();
    void DownloadFailed();
    // Readies the source and hands over to the updater; the success step of clip loads.
    void StartPlayback();
    void StopIfNotQuitting();
    void SetSpatialBlend();
    void SetPriority();
    void SetupOcclusionFilter();

    scripting::Ref<SoundGroup> ParentGroup();
    float BasePitch();
    float BaseVolume();
    const std::string& SoundGroupName();
    int32_t InstanceId();
    const scripting::Ref<QuarnEngine::Transform>& OwnTransform();
    const scripting::Ref<QuarnEngine::GameObject>& GameObj();
    const scripting::Ref<QuarnEngine::AudioSource>& VariationSource();
    scripting::Ref<VariationUpdater> GetVariationUpdater();
    bool SourceLoops();
    // The resource path in use: with localisation the language folder comes first.
    const std::string& ClipResourcePath();
    const scripting::Ref<VariationPlayRequest>& PlayRequest() const { return m_PlayRequest; }
    bool IsPlaying() const { return m_PlayRequest->isPlaying; }
    bool Is2D();
    bool HasEnabledFilter();
    bool UsesOcclusion();
    bool LoadResourcesAsync();
    bool CanPlayNow();
    ClipOrigin Origin() const { return static_cast<ClipOrigin>(clipOrigin); }

    float GetLastPlayTime() const { return m_LastPlayTime; }
    void SetLastPlayTime(float value) { m_LastPlayTime = value; }
    bool IsDelaying() const { return m_Delaying; }
    void SetDelaying(bool value) { m_Delaying = value; }
    const scripting::Ref<QuarnEngine::Transform>& GetFollowTarget() const { return m_FollowTarget; }
    void SetFollowTarget(scripting::Ref<QuarnEngine::Transform> value) { m_FollowTarget = std::move(value); }
    const scripting::Ref<QuarnEngine::Transform>& GetTriggerSource() const { return m_TriggerSource; }
    void SetTriggerSource(scripting::Ref<QuarnEngine::Transform> value) { m_TriggerSource = std::move(value); }
    float GetEffectiveGroupVolume() const { return m_PlayRequest->effectiveGroupVolume; }
    void SetEffectiveGroupVolume(float value) { m_PlayRequest->effectiveGroupVolume = value; }

    // What the updater reads and writes of the current play.
    float fadeMaxVolume = 0.0f;
    VariationFadeState fadeState = VariationFadeState::None;
    // 1 while the updater watches for the end of the sound.
    int32_t endCheckMode = 0;
    float maxVolume = 1.0f;

    // The six filters, each looked up on first use.
    scripting::Ref<QuarnEngine::AudioChorusFilter> ChorusFilter();
    scripting::Ref<QuarnEngine::AudioDistortionFilter> DistortionFilter();
    scripting::Ref<QuarnEngine::AudioEchoFilter> EchoFilter();
    scripting::Ref<QuarnEngine::AudioHighPassFilter> HighPassFilter();
    scripting::Ref<QuarnEngine::AudioLowPassFilter> LowPassFilter();
    scripting::Ref<QuarnEngine::AudioReverbFilter> ReverbFilter();
    // The low-pass filter, added to the object when it has none.
    scripting::Ref<QuarnEngine::AudioLowPassFilter> LowPassFilterAdding();

private:
    void UnloadClipIfAllowed();
    void NotifyFinished();

    scripting::Ref<QuarnEngine::AudioSource> m_Source;
    scripting::Ref<VariationPlayRequest> m_PlayRequest;
    scripting::Ref<QuarnEngine::AudioChorusFilter> m_Chorus;
    scripting::Ref<QuarnEngine::AudioDistortionFilter> m_Distortion;
    scripting::Ref<QuarnEngine::AudioEchoFilter> m_Echo;
    scripting::Ref<QuarnEngine::AudioHighPassFilter> m_HighPass;
    scripting::Ref<QuarnEngine::AudioLowPassFilter> m_LowPass;
    scripting::Ref<QuarnEngine::AudioReverbFilter> m_Reverb;
    bool m_Delaying = false;
    int32_t m_InstanceId = -1;
    std::optional<bool> m_BaseLoop;
    scripting::Ref<VariationUpdater> m_Updater;
    int32_t m_LastFinishedFrame = -1;
    std::string m_SoundGroupName;
    scripting::Ref<QuarnEngine::Transform> m_OwnTransform;
    scripting::Ref<QuarnEngine::GameObject> m_GameObject;
    scripting::Ref<QuarnEngine::Transform> m_FollowTarget;
    scripting::Ref<QuarnEngine::Transform> m_TriggerSource;
    scripting::Ref<SoundGroup> m_ParentGroup;
    bool m_AttachToSource = false;
    std::string m_ResourcePath;
    scripting::Ref<PlayFinishedHandler> m_SoundFinished;
    float m_LastPlayTime = 0.0f;
};
} // namespace Sonvane
