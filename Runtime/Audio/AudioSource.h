#pragma once
#include <cstdint>
#include <vector>

#include "Platform/SoundKit/SoundKit.h"
#include "Runtime/Audio/AudioBehaviour.h"
#include "Runtime/Audio/AudioListNode.h"
#include "Runtime/Audio/sound/SoundChannel.h"
#include "Runtime/Math/AnimationCurve.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/PPtr.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class AudioClip;
class AudioMixerGroup;

// The component that plays sound: its clip on one main channel, one-shot clips on channels of their own,
// or, without a clip, the first script filter of its game object as the generator. Its channels play
// under two groups of its own (dry: the channels; wet: the filters of its game object), hung under the
// audio manager's groups or a mixer group. Delayed and scheduled starts are fixed on the DSP clock by the
// audio manager's next frame update. Main thread.
class AudioSource : public AudioBehaviour
{
    QUARN_DECLARE_OBJECT_CLASS(AudioSource, AudioBehaviour)
    DECLARE_TRANSFER_PASSES(override)
    explicit AudioSource(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AudioSource() override;

    static void InitializeClass();

    // Object and behaviour operations.
    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;
    void Update() override;
    void FixedUpdate() override;
    void JoinManagers() override;
    void LeaveManagers() override;

    // Playback. The time of Play: 0 at once, > 0 an absolute time on the audio clock, < 0 minus a delay
    // from now (seconds).
    void Play(double time);
    void PlayOneShot(AudioClip& clip, float volumeScale);
    void Stop(bool stopOneShots);
    void Pause();
    void SetScheduledStartTime(double time);
    void SetScheduledEndTime(double time);
    bool IsPlaying();
    float GetTime();
    void SetTime(float seconds);
    uint32_t GetTimeSamples();
    void SetTimeSamples(uint32_t samples);
    void SetAudioClip(AudioClip* clip);
    AudioClip* GetAudioClip() const;
    void UpdatePauseState();
    void ChannelEnded(const SoundChannel& channel);

    // Settings.
    float GetVolume() const { return m_Volume; }
    void SetVolume(float volume);
    float GetPitch() const { return m_Pitch; }
    void SetPitch(float pitch);
    int32_t GetPriority() const { return m_Priority; }
    void SetPriority(int32_t priority);
    float GetMinDistance() const { return m_MinDistance; }
    void SetMinDistance(float distance);
    float GetMaxDistance() const { return m_MaxDistance; }
    void SetMaxDistance(float distance);
    float GetPan() const { return m_Pan2D; }
    void SetPan(float pan);
    float GetDopplerLevel() const { return m_DopplerLevel; }
    void SetDopplerLevel(float level);
    bool GetLoop() const { return m_Loop; }
    void SetLoop(bool loop);
    bool GetMute() const { return m_Mute; }
    void SetMute(bool mute);
    void SetInsideConeAngle(float angle);
    void SetOutsideConeAngle(float angle);
    void SetOutsideConeVolume(float volume);
    int32_t GetRolloffMode() const { return m_RolloffMode; }
    void SetRolloffMode(int32_t mode) { m_RolloffMode = mode; }
    bool GetPlayOnAwake() const { return m_PlayOnAwake; }
    void SetPlayOnAwake(bool play) { m_PlayOnAwake = play; }
    bool GetIgnoreListenerPause() const { return m_IgnoreListenerPause; }
    void SetIgnoreListenerPause(bool ignore);
    bool GetIgnoreListenerVolume() const { return m_IgnoreListenerVolume; }
    void SetIgnoreListenerVolume(bool ignore);
    float GetSpatialBlend() const;
    void SetSpatialBlend(float blend);
    float GetSpread() const;
    void SetSpread(float spread);
    int32_t GetVelocityUpdateMode() const { return m_VelocityUpdateMode; }
    void SetVelocityUpdateMode(int32_t mode) { m_VelocityUpdateMode = mode; }
    bool GetBypassEffects() const { return m_BypassEffects; }
    void SetBypassEffects(bool bypass);
    bool GetBypassListenerEffects() const { return m_BypassListenerEffects; }
    void SetBypassListenerEffects(bool bypass);
    bool GetBypassReverbZones() const { return m_BypassReverbZones; }
    void SetBypassReverbZones(bool bypass) { m_BypassReverbZones = bypass; }
    void SetOutputAudioMixerGroup(AudioMixerGroup* group);
    int32_t GetOutputAudioMixerGroupInstanceID() const { return m_OutputAudioMixerGroup.GetInstanceID(); }
    AnimationCurve& GetCustomRolloffCurve() { return m_RolloffCustomCurve; }
    AnimationCurve& GetSpatialBlendCurve() { return m_PanLevelCustomCurve; }
    AnimationCurve& GetSpreadCurve() { return m_SpreadCustomCurve; }
    AnimationCurve& GetReverbZoneMixCurve() { return m_ReverbZoneMixCustomCurve; }
    bool WasConvertedFromOldData() const { return m_ConvertedFromOldData; }

    // Pushes every setting to every channel.
    void ApplySettings();
    void UpdateAllChannels3D();
    // The distance attenuation at the distance for this source's rolloff settings (0 to 1).
    float GetRolloffGain(float distance);
    static float RolloffCallback(SoundKit::Channel* channel, float distance);

    // Routing.
    void CreateChannelGroups();
    void ReparentChannelGroups();
    bool GetFilterDSPs(std::vector<SoundKit::DSP*>& dsps, bool create);
    void ApplyFilters();
    void ReleaseChannelGroups();
    SoundKit::ChannelGroup* GetDryGroup() const { return m_dryGroup; }
    SoundKit::ChannelGroup* GetWetGroup() const { return m_wetGroup; }

    // What the audio manager reaches.
    AudioListNode& GetPlayingNode() { return m_PlayingNode; }
    AudioListNode& GetScheduledNode() { return m_ScheduledNode; }
    void SetScheduledTime(double time) { m_ScheduledTime = time; }
    double GetScheduledTime() const { return m_ScheduledTime; }
    void MarkScheduledStart() { m_HasScheduledStart = true; }
    bool HasScheduledStart() const { return m_HasScheduledStart; }
    SoundChannelInstance* GetMainChannelInstance() const { return m_Channel.Get(); }
    const SoundChannel& GetMainChannel() const { return m_Channel; }
    int32_t GetOneShotCount() const;
    bool IsPausedByScript() const { return m_PausedByScript; }

    // The legacy rolloff curve of version-1 data, over plain distance.
    void BuildLegacyRolloffCurve(float minVolume, float maxVolume, float rolloffFactor);

private:
    struct OneShot
    {
        AudioListNode node;
        SoundChannel channel;
    };

    void ShiftScheduledDelays(uint64_t ticks);
    bool Update3D(SoundChannelInstance& channel, const Vector3f& position, const Vector3f& velocity);
    void WakeOutputMixers();
    void LoadClipDataIfNeeded(AudioClip* clip);
    // Applies fn (instance, is a one-shot) to the main channel's instance and every one-shot's.
    template<class Fn>
    void ForEachChannel(Fn fn)
    {
        VisitChannels([](SoundChannelInstance& instance, bool oneShot, void* context) { (*static_cast<Fn*>(context))(instance, oneShot); }, &fn);
    }
    void VisitChannels(void (*visit)(SoundChannelInstance& instance, bool oneShot, void* context), void* context);

    // Settings.
    PPtr<AudioMixerGroup> m_OutputAudioMixerGroup;
    PPtr<AudioClip> m_AudioClip;
    bool m_PlayOnAwake = true;
    float m_Volume = 1.0f;
    float m_Pitch = 1.0f;
    bool m_Loop = false;
    bool m_Mute = false;
    int32_t m_Priority = 128;
    float m_DopplerLevel = 1.0f;
    float m_MinDistance = 1.0f;
    float m_MaxDistance = 500.0f;
    float m_Pan2D = 0.0f;
    int32_t m_RolloffMode = 0;
    bool m_BypassEffects = false;
    bool m_BypassListenerEffects = false;
    bool m_BypassReverbZones = false;
    AnimationCurve m_RolloffCustomCurve;
    AnimationCurve m_PanLevelCustomCurve;
    AnimationCurve m_SpreadCustomCurve;
    AnimationCurve m_ReverbZoneMixCustomCurve;
    float m_InsideConeAngle = 360.0f;
    float m_OutsideConeAngle = 360.0f;
    float m_OutsideConeVolume = 1.0f;
    bool m_IgnoreListenerVolume = false;
    bool m_IgnoreListenerPause = false;
    int32_t m_VelocityUpdateMode = 0;

    // Run-time state.
    SoundChannel m_Channel;
    AudioListNode m_OneShots;
    AudioListNode m_PlayingNode{this};
    AudioListNode m_ScheduledNode{this};
    double m_ScheduledTime = 0.0;
    SoundKit::ChannelGroup* m_dryGroup = nullptr;
    SoundKit::ChannelGroup* m_wetGroup = nullptr;
    bool m_HasScheduledStart = false;
    bool m_HasScheduledEnd = false;
    Vector3f m_LastPosition{0.0f, 0.0f, 0.0f};
    uint64_t m_PauseTick = 0;
    uint32_t m_SamplePosition = 0;
    bool m_PausedByScript = true;
    SoundKit::DSP* m_PlayingDSP = nullptr;
    bool m_ConvertedFromOldData = false;
};
