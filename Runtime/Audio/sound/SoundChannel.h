#pragma once
#include <cstdint>

#include "Runtime/Audio/AudioKitSupport.h"
#include "Runtime/Audio/AudioListNode.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/Utilities/WeakPtrSharedData.h"

class AudioSource;
class SoundChannelInstance;

// A weak handle on one playback: reads null as soon as the playback is gone.
class SoundChannel
{
public:
    SoundChannel() = default;
    explicit SoundChannel(WeakPtrSharedDataTpl<SoundChannelInstance>* shared);
    SoundChannel(const SoundChannel& other);
    SoundChannel& operator=(const SoundChannel& other);
    ~SoundChannel();

    static SoundChannel Create(const SoundHandle& sound, bool paused);

    SoundChannelInstance* operator->() const;
    SoundChannelInstance* Get() const;
    bool IsNull() const { return Get() == nullptr; }
    bool IsEmpty() const { return m_Shared == nullptr; }
    void Release();
    bool operator==(const SoundChannel& other) const { return m_Shared == other.m_Shared; }
    bool operator!=(const SoundChannel& other) const { return m_Shared != other.m_Shared; }

    // The playback's setters and getters (see SoundChannelInstance). For a playback that is gone they
    // do nothing and answer 36 (SoundKit::kErrInvalidHandle).
    SoundKit::Result set3DAttributes(const SoundKit::Vector* position, const SoundKit::Vector* velocity) const;
    SoundKit::Result set3DConeOrientation(const SoundKit::Vector* orientation) const;
    SoundKit::Result set3DConeSettings(float insideConeAngle, float outsideConeAngle, float outsideVolume) const;
    SoundKit::Result set3DDopplerLevel(float level) const;
    SoundKit::Result set3DMinMaxDistance(float minDistance, float maxDistance) const;
    SoundKit::Result set3DPanLevel(float level) const;
    SoundKit::Result set3DSpread(float spread) const;
    SoundKit::Result setChannelGroup(SoundKit::ChannelGroup* group) const;
    SoundKit::Result setDelay(int32_t delayType, uint32_t delayHigh, uint32_t delayLow) const;
    SoundKit::Result setMute(bool mute) const;
    SoundKit::Result setPan(float pan) const;
    SoundKit::Result setPriority(int32_t priority) const;
    SoundKit::Result setReverbProperties(const SoundKit::ReverbChannelProperties* properties) const;
    SoundKit::Result SetPositionPCM(uint32_t position) const;
    SoundKit::Result SetPositionMS(uint32_t position) const;
    SoundKit::Result SetLoop(bool loop) const;
    SoundKit::Result isPlaying(bool* playing) const;
    SoundKit::Result GetPositionPCM(uint32_t* position) const;
    SoundKit::Result GetPositionMS(uint32_t* position) const;
    SoundKit::Result getDelay(int32_t delayType, uint32_t* delayHigh, uint32_t* delayLow) const;
    SoundKit::Result getReverbProperties(SoundKit::ReverbChannelProperties* properties) const;

private:
    WeakPtrSharedDataTpl<SoundChannelInstance>* m_Shared = nullptr;
};

class SoundChannelSharedDefs
{
};

// One playback of one sound. Until the kit gives it a channel (its sound still loading, or a stream not
// ready) it records what its player sets and pushes it, in a fixed order, when the channel is attached;
// after that each setter goes straight to the kit. The kit's end destroys it.
// Its setters and getters act on a live instance; called through the SoundChannel, a playback that is
// gone answers 36 (an invalid handle).
class SoundChannelInstance : public SoundChannelSharedDefs
{
public:
    // The values a waiting channel keeps, with one pending mark each.
    struct ParameterBuffer
    {
        enum Pending : uint64_t
        {
            kPosition = 1ull << 0,
            kVelocity = 1ull << 1,
            kConeOrientation = 1ull << 2,
            kInsideAngle = 1ull << 3,
            kOutsideAngle = 1ull << 4,
            kOutsideVolume = 1ull << 5,
            kDopplerLevel = 1ull << 6,
            kMinDistance = 1ull << 7,
            kMaxDistance = 1ull << 8,
            kPanLevel = 1ull << 9,
            kSpread = 1ull << 10,
            kCallback = 1ull << 11,
            kChannelGroup = 1ull << 12,
            kDelayHigh0 = 1ull << 13, // one per delay type, 4 in all
            kDelayLow0 = 1ull << 17,
            kPan = 1ull << 21,
            kPositionPCM = 1ull << 22,
            kPositionMS = 1ull << 23,
            kPriority = 1ull << 24,
            kReverb = 1ull << 25,
            kMute = 1ull << 26,
            kLoop = 1ull << 27,
            kAnyPending = 1ull << 28,
        };

        SoundKit::Vector position;
        SoundKit::Vector velocity;
        SoundKit::Vector coneOrientation;
        float insideConeAngle = 360.0f;
        float outsideConeAngle = 360.0f;
        float outsideVolume = 1.0f;
        float dopplerLevel = 1.0f;
        float minDistance = 1.0f;
        float maxDistance = 500.0f;
        float panLevel = 1.0f;
        float spread = 0.0f;
        SoundKit::ChannelCallback callback = nullptr;
        SoundKit::ChannelGroup* channelGroup = nullptr;
        uint32_t delayHigh[SoundKit::kDelayTypeCount] = {};
        uint32_t delayLow[SoundKit::kDelayTypeCount] = {};
        float pan = 0.0f;
        uint32_t positionPCM = 0;
        uint32_t positionMS = 0;
        int32_t priority = 128;
        SoundKit::ReverbChannelProperties reverbProperties;
        bool mute = false;
        bool loop = false;
        uint64_t pending = 0;

        void Mark(uint64_t bits) { pending |= bits | kAnyPending; }
        bool IsPending(uint64_t bits) const { return (pending & bits) != 0; }
        void Clear(uint64_t bits) { pending &= ~bits; }
        // Sends every pending value to the channel in the fixed order, clearing the marks.
        void Apply(SoundKit::Channel* channel);
    };

    SoundChannelInstance(const SoundHandle& sound, bool paused);
    virtual ~SoundChannelInstance();
    SoundChannelInstance(const SoundChannelInstance&) = delete;
    SoundChannelInstance& operator=(const SoundChannelInstance&) = delete;

    static uint32_t UserDataTag();
    static SoundKit::Result FMODChannelCallback(SoundKit::Channel* channel, int32_t type, void* data1, void* data2);

    void SetFMODChannel(SoundKit::Channel* channel);
    SoundKit::Channel* GetFMODChannel() const { return m_FMODChannel; }
    void ApplyBufferedParameters();

    // Setters: buffered without a kit channel, sent with one (a kit error is logged and returned).
    SoundKit::Result set3DAttributes(const SoundKit::Vector* position, const SoundKit::Vector* velocity);
    SoundKit::Result set3DConeOrientation(const SoundKit::Vector* orientation);
    SoundKit::Result set3DConeSettings(float insideConeAngle, float outsideConeAngle, float outsideVolume);
    SoundKit::Result set3DDopplerLevel(float level);
    SoundKit::Result set3DMinMaxDistance(float minDistance, float maxDistance);
    SoundKit::Result set3DPanLevel(float level);
    SoundKit::Result set3DSpread(float spread);
    SoundKit::Result setChannelGroup(SoundKit::ChannelGroup* group);
    SoundKit::Result setDelay(int32_t delayType, uint32_t delayHigh, uint32_t delayLow);
    SoundKit::Result setMute(bool mute);
    SoundKit::Result setPan(float pan);
    SoundKit::Result setPriority(int32_t priority);
    SoundKit::Result setReverbProperties(const SoundKit::ReverbChannelProperties* properties);
    SoundKit::Result SetPositionPCM(uint32_t position);
    SoundKit::Result SetPositionMS(uint32_t position);
    SoundKit::Result SetLoop(bool loop);

    SoundKit::Result isPlaying(bool* playing);
    SoundKit::Result GetPositionPCM(uint32_t* position);
    SoundKit::Result GetPositionMS(uint32_t* position);
    SoundKit::Result getDelay(int32_t delayType, uint32_t* delayHigh, uint32_t* delayLow);
    SoundKit::Result getReverbProperties(SoundKit::ReverbChannelProperties* properties);

    void UpdateVolume();
    void UpdatePitch();
    void UpdatePauseState();
    // Ends the playback (a waiting one is marked so that it never starts). With a kit channel the kit's
    // end callback destroys this object before Stop returns.
    void Stop();
    void Update();

    SoundChannel GetHandle() const;
    const SoundHandle& GetSound() const { return m_Sound; }
    bool IsInWaitList() const { return m_WaitNode.IsLinked(); }

    ParameterBuffer m_Buffer;
    SoundUserDataGeneric m_UserData;
    SoundKit::Channel* m_FMODChannel = nullptr;
    SoundHandle m_Sound;
    AudioListNode m_InstanceNode{this};
    AudioListNode m_WaitNode{this};
    AudioListNode m_ManagerNode{this};
    float m_Volume = 1.0f;
    float m_OneShotVolumeScale = 1.0f;
    float m_Pitch = 1.0f;
    float m_BaseFrequency = 1.0f;
    bool m_Paused = false;
    bool m_StoppedWhileWaiting = false;
    AudioSource* m_Owner = nullptr;
    static constexpr uint32_t kFlagOneShot = 1;
    uint32_t m_Flags = 0;

private:
    WeakPtrSharedDataTpl<SoundChannelInstance>* m_Shared = nullptr;
};

// Frees a channel instance made by SoundChannel::Create (its destructor tells the owner first).
void DestroySoundChannelInstance(SoundChannelInstance* instance);
