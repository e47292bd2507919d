#pragma once
#include <cstdint>

#include "Runtime/Audio/AudioKitSupport.h"
#include "Runtime/Audio/AudioListNode.h"
#include "Runtime/Files/StreamedResource.h"
#include "Runtime/Utilities/WeakPtrSharedData.h"

class SampleClip;
class SoundChannel;
class SoundManager;

// A weak reference to a loaded kit sound: clips and channels hold one; the sound manager keeps the
// shared record (SoundHandle::Instance) alive until no handle refers to it and no load is in flight.
// Reads through a handle whose instance was disposed give null and 0. Main thread.
class SoundHandle
{
public:
    enum LoadState : int32_t
    {
        None = 0,
        LoadingContainer = 1, // the resource is open; the container (m_FSB) is still opening
        LoadingSubsound = 2,  // the container is open; the wanted subsound is still opening
        Loaded = 3,
        Failed = 4,
    };

    class Instance;

    SoundHandle() = default;
    explicit SoundHandle(Instance* instance);
    SoundHandle(const SoundHandle& other);
    SoundHandle& operator=(const SoundHandle& other);
    ~SoundHandle();

    // The instance, or null for an empty handle or a disposed instance.
    Instance* operator->() const { return GetInstance(); }
    Instance* GetInstance() const;
    bool IsNull() const { return GetInstance() == nullptr; }
    void Release();
    // A channel on the sound (queued while it loads); null for an empty handle, a disposed or a failed one.
    SoundChannel CreateChannel(bool paused);

    // 0 for a null instance, and (but the load state) for any state other than Loaded.
    LoadState GetLoadState() const;
    uint32_t GetLengthPCM() const;
    float GetLengthMS() const;
    float GetFrequency() const;

    bool operator==(const SoundHandle& other) const { return m_Shared == other.m_Shared; }

private:
    WeakPtrSharedDataTpl<Instance>* m_Shared = nullptr;
};

class SoundHandle::Instance
{
public:
    Instance(const StreamedResource& resource, int32_t subsoundIndex, uint32_t mode, uint32_t flags, SampleClip* clip);
    ~Instance();
    Instance(const Instance&) = delete;
    Instance& operator=(const Instance&) = delete;

    static constexpr uint32_t kFlagOnePlaybackPerSound = 2;
    static uint32_t UserDataTag();

    void UpdateLoadState();
    SoundChannel CreateChannel(SoundHandle& handle, bool paused);
    void Dispose();
    void ReleaseIfNotReferenced();
    int32_t GetClipInstanceID() const { return m_ClipInstanceID; }

    AudioListNode m_Node{this}; // the manager's loading, loaded or disposed list
    SoundUserDataGeneric m_UserData;
    int32_t m_SubsoundIndex = -1;
    AudioListNode m_Channels; // SoundChannelInstance::m_InstanceNode
    SoundKit::Sound* m_FSB = nullptr;
    SoundKit::Sound* m_Sound = nullptr;
    LoadState m_LoadState = LoadingContainer;
    uint32_t m_Mode = 0;
    int32_t m_ClipInstanceID = 0;
    SampleClip* m_Clip = nullptr;
    uint32_t m_Flags = 0;
    StreamedResource m_Resource;
    AudioListNode m_WaitingChannels; // SoundChannelInstance::m_WaitNode
    Instance* m_CopyPrevious = this;
    Instance* m_CopyNext = this;
    bool m_Disposed = false;
    WeakPtrSharedDataTpl<Instance>* m_Shared = nullptr;

private:
    void LeaveCopyRing();
    void DropShared();
    bool m_Destroying = false;
};

// The one manager of the kit sounds opened for the engine, made by the audio manager when the kit
// starts and destroyed before the kit is closed. Every operation checks that it runs on the main thread.
class SoundManager
{
public:
    // The kit system the manager's sounds live on; it outlives the manager.
    explicit SoundManager(SoundKit::System* system);
    ~SoundManager();
    SoundManager(const SoundManager&) = delete;
    SoundManager& operator=(const SoundManager&) = delete;

    // A handle on the resource's sound; blocking opens wait for it. forceNew: a copy for another playback.
    SoundHandle GetHandle(const StreamedResource& resource, int32_t subsoundIndex, uint32_t mode, uint32_t flags, SampleClip* clip,
                          bool forceNew = false);
    // A handle on a sound made elsewhere (web clips); null for a null sound.
    SoundHandle GetHandleFromFMODSound(SoundKit::Sound* sound, uint32_t flags, SampleClip* clip);
    // Once per frame: channel updates, background loads and their waiting channels, disposal.
    void Update();
    void UpdateChannels();
    void DisposeSound(SoundHandle::Instance* instance);
    void FlushDisposedSounds();
    bool AwaitLoading(SoundHandle::Instance* instance);
    void RegisterModifiedClip(SampleClip& clip);
    void UnloadDynamicClip(SampleClip& clip);
    void DynamicUnload(SoundHandle::Instance* instance);
    void OnExitPlayMode();
    static void OnExitPlayModeStatic();

    // The manager's lists, in order: every live channel, then the loading, loaded and disposed instances
    // and the clips loaded on demand.
    AudioListNode m_Channels;
    AudioListNode m_Loading;
    AudioListNode m_Loaded;
    AudioListNode m_Disposed;
    AudioListNode m_ModifiedClips;

private:
    // Kept for the shutdown: the audio manager stops its sound system after it has left its slot.
    SoundKit::System* m_System;
    // Starts a queued channel on the loaded sound; false (reported) when the kit refuses.
    bool StartWaitingChannel(SoundHandle::Instance& instance, class SoundChannelInstance& channel);
};

// The audio manager's sound manager; null while the kit does not run.
SoundManager* GetSoundManager();
