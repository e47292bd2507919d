#pragma once
#include <cstdint>
#include <string>

#include "Platform/SoundKit/SoundKit.h"
#include "Runtime/Audio/AudioListNode.h"
#include "Runtime/BaseClasses/GameManager.h"
#include "Runtime/Math/Vector3f.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class AudioListener;
class AudioMixer;
class AudioSource;
class GameObject;
class ScriptAudioBuffers;
class SoundManager;
class WWW;

// The global manager (slot 3) through which the audio layer reaches the sound kit: it starts the kit
// with a fixed tree of channel groups and a pass-through master unit when its settings load, restarts it
// when they change or the output device fails, and keeps the registries of playing and scheduled
// sources, listeners and mixers, the pause state and the audio clock. Main thread.
class AudioManager : public GlobalGameManager
{
    QUARN_DECLARE_OBJECT_CLASS(AudioManager, GlobalGameManager)
    DECLARE_TRANSFER_PASSES(override)
    explicit AudioManager(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AudioManager() override;

    void ReleaseBeforeDestroy() override;
    void PostLoad(int32_t loadMode) override;
    void CheckConsistency() override;
    void ResetToDefaults() override;

    // The kit; null while it does not run (and always while audio is disabled).
    SoundKit::System* GetFMODSystem() const { return m_FMODSystem; }
    SoundKit::ChannelGroup* GetChannelGroup_FMODMaster() const { return m_ChannelGroup_FMODMaster; }
    SoundKit::ChannelGroup* GetChannelGroup_FX_IgnoreVolume() const { return m_ChannelGroup_FX_IgnoreVol; }
    SoundKit::ChannelGroup* GetChannelGroup_FX_UseVolume() const { return m_ChannelGroup_FX_UseVol; }
    SoundKit::ChannelGroup* GetChannelGroup_NoFX_IgnoreVolume() const { return m_ChannelGroup_NoFX_IgnoreVol; }
    SoundKit::ChannelGroup* GetChannelGroup_NoFX_UseVolume() const { return m_ChannelGroup_NoFX_UseVol; }
    SoundManager* GetSoundManager() const { return m_SoundManager; }
    ScriptAudioBuffers& GetScriptAudioBuffers();
    bool IsAudioDisabled() const { return m_DisableAudio; }
    bool IsSoundSystemRunning() const { return m_FMODSystem != nullptr && m_SoundManager != nullptr; }

    // The kit sound of a web download (null when the kit does not run or cannot open it).
    SoundKit::Sound* CreateSound(WWW* download, int32_t type, int32_t format, int32_t frequency, int32_t channels, bool stream, bool compressed);

    bool StartSoundSystem();
    void RestartSoundSystem();
    void StopSoundSystem();

    // Registries.
    void AddSource(AudioSource& source);
    void RemoveSource(AudioSource& source);
    void UnscheduleSource(AudioSource& source);
    void ScheduleSource(AudioSource& source, double time);
    void AddListener(AudioListener& listener);
    void RemoveListener(AudioListener& listener);
    AudioListener* GetLastListener() const;
    void AddMixer(AudioMixer& mixer);
    void RemoveMixer(AudioMixer& mixer);
    void UnloadMixersRoutedTo(AudioMixer& mixer);
    void RerouteAllSources();

    // Per frame and per fixed step.
    void Update();
    void FixedUpdate();

    void SetListenerPause(bool pause);
    bool GetListenerPause() const { return m_ListenerPaused; }
    void SetPlayerPause(bool pause);
    bool IsPaused(bool ignoreListenerPause) const { return m_PlayerPaused || (m_ListenerPaused && !ignoreListenerPause); }
    uint64_t GetDSPClock() const;
    // Seconds on the audio clock: paused time is left out, 0 while the kit does not run.
    double GetDSPTime() const;
    uint64_t GetAccumulatedPauseTicks() const { return m_AccumulatedPauseTicks; }
    void SetListenerVolume(float volume);
    float GetListenerVolume() const { return m_ActiveListenerVolume; }
    void SetListenerAttributes(const Vector3f& position, const Vector3f& velocity, const Vector3f& forward, const Vector3f& up);
    // 1 (fixed step) when the game object or an ancestor has a 3D rigid body, else 2 (every frame).
    static int32_t ResolveVelocityUpdateMode(GameObject& gameObject);

    float GetRolloffScale() const { return m_RolloffScale; }
    float GetDopplerFactor() const { return m_DopplerFactor; }
    float GetVolume() const { return m_Volume; }
    const std::string& GetLastErrorText() const { return m_LastErrorText; }
    int32_t GetLastErrorCode() const { return m_LastErrorCode; }
    int32_t GetActiveSpeakerMode() const { return m_ActiveSpeakerMode; }
    int32_t GetActiveSampleRate() const { return m_ActiveSampleRate; }
    bool IsProfilerEnabled() const { return m_ProfilerEnabled; }
    int32_t GetConfigurationChangedDepth() const { return m_ConfigurationChangedDepth; }

    // The settings as data holds them, for tools and tests.
    void SetDisableAudio(bool disable) { m_DisableAudio = disable; }
    void SetSampleRate(int32_t rate) { m_SampleRate = rate; }
    void SetSpeakerMode(int32_t mode) { m_DefaultSpeakerMode = mode; }
    void SetDSPBufferSize(int32_t size) { m_DSPBufferSize = size; }
    void SetVoiceCounts(int32_t virtualVoices, int32_t realVoices)
    {
        m_VirtualVoiceCount = virtualVoices;
        m_RealVoiceCount = realVoices;
    }
    void SetVolume(float volume) { m_Volume = volume; }
    void SetRolloffScale(float scale) { m_RolloffScale = scale; }
    void SetDopplerFactor(float factor) { m_DopplerFactor = factor; }
    int32_t GetSampleRateSetting() const { return m_SampleRate; }
    int32_t GetRealVoiceCountSetting() const { return m_RealVoiceCount; }

    // The kit's device-change callback; answers as the kit expects.
    static SoundKit::Result SystemCallback(SoundKit::System* system, int32_t type, void* data1, void* data2);
    // Delivers the configuration-changed notification when one is pending.
    void InvokeConfigurationChanged();

    // The manager's lists (members embed their nodes).
    AudioListNode m_PlayingSources;
    AudioListNode m_Listeners;
    AudioListNode m_ScheduledSources;
    AudioListNode m_Mixers;

private:
    bool CheckKitResult(SoundKit::Result result, const char* message);
    bool OpenOutput();
    void RerouteSFXReverb();
    void StartScheduledSources();
    void UpdatePauseState();
    void ApplyListenerVolume(float volume);

    float m_Volume = 1.0f;
    float m_ActiveListenerVolume = 1.0f;
    float m_RolloffScale = 1.0f;
    bool m_ListenerPaused = false;
    bool m_PlayerPaused = false;
    bool m_ProfilerEnabled = false;
    float m_DopplerFactor = 1.0f;
    SoundKit::System* m_FMODSystem = nullptr;
    // Kept after a start-up that failed once the system was made, and reused by the next one.
    SoundKit::System* m_CreatedSystem = nullptr;
    SoundKit::ChannelGroup* m_ChannelGroup_FMODMaster = nullptr;
    SoundKit::ChannelGroup* m_ChannelGroup_FX_IgnoreVol = nullptr;
    SoundKit::ChannelGroup* m_ChannelGroup_FX_UseVol = nullptr;
    SoundKit::ChannelGroup* m_ChannelGroup_NoFX_IgnoreVol = nullptr;
    SoundKit::ChannelGroup* m_ChannelGroup_NoFX_UseVol = nullptr;
    class AudioEffectWrapper* m_MasterDSPWrapper = nullptr;
    int32_t m_DriverCaps = 0;
    int32_t m_DriverSpeakerMode = SoundKit::kSpeakerModeStereo;
    int32_t m_DefaultSpeakerMode = SoundKit::kSpeakerModeStereo;
    int32_t m_SampleRate = 0;
    int32_t m_DSPBufferSize = 0;
    int32_t m_VirtualVoiceCount = 512;
    int32_t m_RealVoiceCount = 32;
    int32_t m_ActiveSpeakerMode = SoundKit::kSpeakerModeStereo;
    int32_t m_ActiveSampleRate = 0;
    int32_t m_ActiveDSPBufferSize = 0;
    int32_t m_ActiveVirtualVoiceCount = 512;
    int32_t m_ActiveRealVoiceCount = 32;
    std::string m_LastErrorText;
    int32_t m_LastErrorCode = 0;
    uint64_t m_AccumulatedPauseTicks = 0;
    uint64_t m_PauseStartTick = 0;
    SoundManager* m_SoundManager = nullptr;
    bool m_DisableAudio = false;
    bool m_ConfigurationChangedPending = false;
    bool m_DeviceWasChanged = false;
    bool m_RestartRequested = false;
    int32_t m_ConfigurationChangedDepth = 0;
    ScriptAudioBuffers* m_ScriptAudioBuffers = nullptr;
};

// The manager in global slot 3 (it must exist), and the slot's content, which may be null.
AudioManager& GetAudioManager();
AudioManager* GetAudioManagerPtr();
