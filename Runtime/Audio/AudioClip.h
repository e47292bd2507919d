#pragma once
#include <cstdint>
#include <string>

#include "Runtime/Audio/AudioListNode.h"
#include "Runtime/Audio/sound/SoundManager.h"
#include "Runtime/BaseClasses/NamedObject.h"
#include "Runtime/Files/StreamedResource.h"
#include "Runtime/Serialize/TransferDeclarations.h"

class SoundChannel;
class WWW;

// The kit's sound-type numbers a clip names.
enum AudioType : int32_t
{
    kAudioTypeUnknown = 0,
    kAudioTypeIT = 10,
    kAudioTypeMOD = 12,
    kAudioTypeMPEG = 13,
    kAudioTypeOggVorbis = 14,
    kAudioTypeRaw = 16,
    kAudioTypeS3M = 17,
    kAudioTypeWAV = 20,
    kAudioTypeXM = 21,
};

// How a clip holds its data.
enum AudioClipLoadType : int32_t
{
    kAudioClipDecompressOnLoad = 0,
    kAudioClipCompressedInMemory = 1,
    kAudioClipStreaming = 2,
};

// The data and sound of a clip: the audio's description, how it is held and loaded, where the encoded
// bytes lie, and the handle on the sound opened from them. Main thread.
class SampleClip : public NamedObject
{
    QUARN_DECLARE_OBJECT_CLASS(SampleClip, NamedObject)
    explicit SampleClip(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~SampleClip() override;

    void ReleaseBeforeDestroy() override;
    void ResetToDefaults() override;

    virtual SoundHandle::LoadState GetLoadState() const;
    // Opens the sound of a clip that is loaded on demand; false when it preloads or is already loaded.
    bool LoadAudioData();
    bool UnloadAudioData();
    bool GetPreloadAudioData() const { return m_PreloadAudioData; }
    bool IsLoadedOnDemand() const { return m_LoadedOnDemand; }
    // A channel on the clip's sound (paused as asked, started at the DSP tick when not 0), or null.
    SoundChannel CreateChannel(bool paused, uint64_t startTime);
    virtual float GetLengthSeconds() const;
    virtual uint32_t GetSampleCount() const;
    virtual uint32_t GetFrequency() const;
    void ReleaseSound();
    // Leaves the modified-clip list and reads the clip again from its file.
    void RevertModifications();
    // Replaces the sound: released, then opened anew (for web clips from the download).
    bool LoadSound();

    const SoundHandle& GetSoundHandle() const { return m_Sound; }
    AudioListNode& GetModifiedClipNode() { return m_ModifiedClipNode; }
    int32_t GetLoadType() const { return m_LoadType; }
    int32_t GetCompressionFormat() const { return m_CompressionFormat; }
    float GetLengthField() const { return m_Length; }
    int32_t GetFrequencyField() const { return m_Frequency; }
    int32_t GetChannelCount() const { return m_Channels; }
    bool IsTrackerFormat() const { return m_IsTrackerFormat; }
    bool GetLegacy3D() const { return m_Legacy3D; }
    const StreamedResource& GetResource() const { return m_Resource; }

    // For tools and tests that make clips in code.
    void SetResource(const StreamedResource& resource) { m_Resource = resource; }
    void SetFormat(int32_t frequency, int32_t channels, int32_t bitsPerSample, float length)
    {
        m_Frequency = frequency;
        m_Channels = channels;
        m_BitsPerSample = bitsPerSample;
        m_Length = length;
    }
    void SetLoadType(int32_t loadType) { m_LoadType = loadType; }
    void SetPreloadAudioData(bool preload) { m_PreloadAudioData = preload; }
    void SetLoadInBackground(bool background) { m_LoadInBackground = background; }
    void SetCompressionFormat(int32_t format) { m_CompressionFormat = format; }
    void SetTrackerFormat(bool tracker) { m_IsTrackerFormat = tracker; }
    void SetLegacy3D(bool legacy) { m_Legacy3D = legacy; }
    void SetSubsoundIndex(int32_t index) { m_SubsoundIndex = index; }

protected:
    // The sound as the clip's kind makes it: from the resource, or (web clips) from the download.
    virtual SoundHandle CreateSoundHandle();
    void OpenResourceSound();

    int32_t m_Frequency = 0;
    int32_t m_Channels = 0;
    int32_t m_BitsPerSample = 0;
    bool m_IsTrackerFormat = false;
    float m_Length = 0.0f;
    int32_t m_LoadType = kAudioClipDecompressOnLoad;
    SoundHandle m_Sound;
    int32_t m_SubsoundIndex = 0;
    bool m_PreloadAudioData = true;
    bool m_LoadInBackground = false;
    bool m_Legacy3D = false;
    StreamedResource m_Resource;
    int32_t m_CompressionFormat = 0;
    AudioListNode m_ModifiedClipNode{this};
    bool m_LoadedOnDemand = false;
};

// The asset audio sources play: the serialized form, and the record of a clip made from a web download.
class AudioClip : public SampleClip
{
    QUARN_DECLARE_OBJECT_CLASS(AudioClip, SampleClip)
    DECLARE_TRANSFER_PASSES(override)
    explicit AudioClip(MemoryLabel label, ObjectCreationMode mode = kCreateObjectDefault);
    ~AudioClip() override;

    void PostLoad(int32_t loadMode) override;
    void PostLoadOnLoadingThread() override;
    void ReleaseBeforeDestroy() override;

    float GetLengthSeconds() const override;
    uint32_t GetSampleCount() const override;
    uint32_t GetFrequency() const override;

    // The web clip's set-up: false (reported) for a type that cannot play from the download.
    bool InitStream(WWW* download, bool stream, bool compressed, int32_t audioType);
    static int32_t AudioTypeFromExtension(const std::string& extension);
    static bool IsSupportedAudioExtension(const std::string& extension);

    struct LegacyData
    {
        int32_t audioType = kAudioTypeUnknown;
        int32_t soundFormat = 0;
        WWW* stream = nullptr;
        bool hasSource = false;
        bool streamed = false;
        bool compressed = false;
    };
    LegacyData& MakeLegacyData();
    const LegacyData* GetLegacyData() const { return m_LegacyData; }
    bool IsWebClip() const { return m_LegacyData != nullptr && m_LegacyData->hasSource; }

protected:
    SoundHandle CreateSoundHandle() override;

private:
    LegacyData* m_LegacyData = nullptr;
};

// The kit file callbacks over a web download (the kit's name argument is the download itself).
SoundKit::Result AudioClipDownloadOpen(const char* name, int unicode, uint32_t* fileSize, void** handle, void** userData);
SoundKit::Result AudioClipDownloadClose(void* handle, void* userData);
SoundKit::Result AudioClipDownloadRead(void* handle, void* buffer, uint32_t size, uint32_t* bytesRead, void* userData);
SoundKit::Result AudioClipDownloadSeek(void* handle, uint32_t position, void* userData);
